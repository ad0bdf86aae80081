// 收入支出明细查询 (function 202): the factory's income and expense entries of a date range a page
// at a time, filtered and sorted through the grid's filter bar, with the checked ones deleted.
// Other pages open it on a customer (kind 1) or a supplier and range (kind 2).
#pragma once

#include <memory>

#include "BtnTimeDrop.h"
#include "GridPagedQuery.h"
#include "TabDialog.h"

class CDlgBCGGrid;
struct tagIncomeJumpParam;

class CDlgReceivablesSearch : public CTabDialog {
  DECLARE_DYNAMIC(CDlgReceivablesSearch)

 public:
  static constexpr UINT IDD = 985;
  static constexpr UINT IDC_QUERY = 1911;
  static constexpr UINT IDC_DELETE = 1614;
  static constexpr UINT IDC_RANGE = 2552;

  explicit CDlgReceivablesSearch(CWnd* pParent = nullptr);
  ~CDlgReceivablesSearch() override;

  // The count and the page of entries into the grid (a page beyond the count shows page 1).
  void QueryList(int page);
  void DeleteChecked();
  void OnPageJump(const tagIncomeJumpParam* jump);

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  const CGridPagingBlock& Paging() const { return m_paging; }
  // The bodies of the last count and list and the number of queries run.
  const CString& LastCountBody() const { return m_strCountBody; }
  const CString& LastBody() const { return m_strLastBody; }
  int QueryCount() const { return m_nQueries; }

  CBtnTimeDrop m_btnRange;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnDelete();
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJumpMessage(WPARAM wParam, LPARAM lParam);

 private:
  void CreateGrid();
  void Layout();
  void ShowFilterBar();

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CGridPagingBlock m_paging;
  CString m_strCountBody;
  CString m_strLastBody;
  int m_nQueries = 0;
};

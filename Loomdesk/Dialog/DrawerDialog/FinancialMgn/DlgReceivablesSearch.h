// 收入支出明细查询 (function 202): the factory's income and expense entries of a date range a page
// at a time, filtered and sorted through the grid's filter bar, with the checked ones deleted.
// Other pages open it on a customer (kind 1) or a supplier and range (kind 2).
#pragma once

#include <memory>

#include "BtnTimeDrop.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

class CDlgBCGGrid;
struct tagIncomeJumpParam;

class CDlgReceivablesSearch : public CPagedGridPage {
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
  void QueryPage(int page) override { QueryList(page); }
  void DeleteChecked();
  void OnPageJump(const tagIncomeJumpParam* jump);

  // The bodies of the last count and list and the number of queries run.
  const CString& LastCountBody() const { return m_strCountBody; }
  const CString& LastBody() const { return m_strLastBody; }
  int QueryCount() const { return m_nQueries; }

  CBtnTimeDrop m_btnRange;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnDelete();
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnJumpMessage(WPARAM wParam, LPARAM lParam);

 private:
  void CreateGrid();
  void Layout() override;
  void ShowFilterBar();

  CString m_strCountBody;
  CString m_strLastBody;
  int m_nQueries = 0;
};

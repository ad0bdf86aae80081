// 纱线库存记录 of 物料管理: the yarn stock page by page, per colour number and dye lot or (忽略缸号)
// per colour number, with the movements behind a row, the dye-lot correction, the deletion of stock
// rows, the production stock warning and the way to the colour-number master.
#pragma once

#include <functional>
#include <memory>

#include "BCGPControls.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "SearchEdits.h"

class CDBYarnMgnRecordData;

// Controls of template 3055 (besides the search edit 3746, 查询 1911, 删除库存 1614, 修改缸号 1612).
inline constexpr UINT IDC_YARN_STOCK_COLOR_MGN = 3193;
inline constexpr UINT IDC_YARN_STOCK_IGNORE_LOT = 3194;
inline constexpr UINT IDC_YARN_STOCK_WARNING = 3195;
inline constexpr UINT IDC_YARN_STOCK_DELETE = 1614;
inline constexpr UINT IDC_YARN_STOCK_MODIFY_LOT = 1612;
inline constexpr UINT IDR_YARN_STOCK_MENU = 1238;
inline constexpr UINT ID_YARN_STOCK_DETAIL = 33502;

class CDlgYarnStockRecordSearch : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgYarnStockRecordSearch)

 public:
  static constexpr UINT IDD = 3055;
  // The dye-lot pop-up: shows the record, IDOK when it changed the lot.
  using DyeLotEditor = std::function<INT_PTR(const CDBYarnMgnRecordData& record)>;

  explicit CDlgYarnStockRecordSearch(CWnd* pParent = nullptr);
  ~CDlgYarnStockRecordSearch() override;

  void QueryRecords(int page);
  void QueryPage(int page) override { QueryRecords(page); }
  void ShowStockDetail();
  void DeleteStock();
  void ModifyDyeLot();
  void OpenStockWarning();
  void OnIgnoreDyeLot();
  // The host's keyword: kept, applied now once set up (flag set), else at the next show.
  void ApplyLinkedKeyword(int flag, const CString& text);
  void OnNotifyActivePage(WPARAM wParam) override;
  void SetDyeLotEditor(DyeLotEditor editor) { m_dyeLotEditor = std::move(editor); }

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  CBCGPButton& IgnoreLotBox() { return m_btnIgnoreLot; }
  bool IsSetUpPending() const { return m_bSetUpPending; }
  int LinkedFlag() const { return m_nLinkedFlag; }
  const CString& LinkedText() const { return m_strLinkedText; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnQuery();
  afx_msg void OnColorMgn();
  afx_msg void OnWarningClicked();
  afx_msg void OnIgnoreClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnModifyClicked();
  afx_msg void OnDetailCommand();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridMenu(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();
  void LayoutControls();
  void Layout() override { LayoutControls(); }
  bool IgnoringLots();
  void EnableModifyLot();

  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPButton m_btnIgnoreLot;
  bool m_bSetUpPending = false;
  int m_nLinkedFlag = 0;
  CString m_strLinkedText;
  DyeLotEditor m_dyeLotEditor;
};

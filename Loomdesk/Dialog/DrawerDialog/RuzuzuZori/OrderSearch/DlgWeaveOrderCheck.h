// 加工单检查: the window beside the order search that counts the orders each ticked warning
// rule finds (overdue and not finished, overdue and not shipped, no progress for a while, due
// soon) and hands the same conditions to the order search, which lists the matching orders.
#pragma once

#include <map>
#include <memory>

#include "BCGPControls.h"
#include "GridPage.h"

class CDlgBCGGrid;

// Controls of template 1166.
inline constexpr UINT IDC_ORDER_CHECK_RUN = 2722;
inline constexpr UINT IDC_ORDER_CHECK_EDIT_PARAMS = 1610;
inline constexpr UINT IDC_ORDER_CHECK_SELECT_ALL = 4475;
inline constexpr UINT IDC_ORDER_CHECK_GRID_PLACE = 3505;

// What the window sends its owner page.
inline constexpr UINT UM_ORDERCHECK_FILTER = 0x1499;    // lParam const CString* (the rule members)
inline constexpr UINT UM_ORDERCHECK_CHECKALL = 0x149A;  // lParam const int* (the select-all state)

// One warning rule.
struct WarningParam {
  CString name;
  int days = 0;
};

class CDlgWeaveOrderCheck : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgWeaveOrderCheck)

 public:
  enum { IDD = 1166 };
  explicit CDlgWeaveOrderCheck(CWnd* pParent = nullptr);
  ~CDlgWeaveOrderCheck() override;

  // The condition members of the ticked rules (the days of an unticked one are 0), as the
  // owner page and the query take them.
  static CString BuildConditionText(const int flags[4], const int days[4]);
  static CString BuildQuery(const int flags[4], const int days[4]);

  CDlgBCGGrid* GetGrid() const { return m_pGrid.get(); }
  const std::map<int, WarningParam>& Warnings() const { return m_mapWarnings; }

  CBCGPButton m_btnSelectAll;
  CWnd* m_pOwnerPage = nullptr;  // not owned; receives 5273 and 5274
  int m_bSelectAll = 0;

  afx_msg void OnCheck();
  afx_msg void OnSelectAllOrders();
  afx_msg void OnEditParams();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

 private:
  void InitWarnings();
  void InitGrid();
  void FillWarningGrid();
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  std::map<int, WarningParam> m_mapWarnings;
};

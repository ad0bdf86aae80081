// 客户对账管理 (function 228): per order issuer over a date range its orders, yarn, shipments,
// returns, incomes, balance and receivable, a page at a time; from the selected line its orders,
// settlements, incomes, the yarn issues, the returns and its style-ordering detail.
#pragma once

#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_RECON_RANGE = 2947;
inline constexpr UINT IDC_RECON_REFRESH = 1119;
inline constexpr UINT IDC_RECON_ORDERS = 4504;
inline constexpr UINT IDC_RECON_SETTLEMENTS = 4505;
inline constexpr UINT IDC_RECON_INCOMES = 4506;
inline constexpr UINT IDC_RECON_YARN_ISSUES = 4507;
inline constexpr UINT IDC_RECON_RETURNS = 3412;
inline constexpr UINT IDC_RECON_GRID_PLACE = 4110;
inline constexpr UINT IDC_RECON_PREV_PAGE = 2306;
inline constexpr UINT IDC_RECON_PAGE_LABEL = 2305;
inline constexpr UINT IDC_RECON_NEXT_PAGE = 2307;
inline constexpr UINT IDR_RECON_CONTEXT_MENU = 1320;
inline constexpr UINT ID_RECON_VIEW_DETAIL = 33526;

class CDlgTabReconciliation : public CGridPage {
  DECLARE_DYNAMIC(CDlgTabReconciliation)

 public:
  enum { IDD = 1185 };
  explicit CDlgTabReconciliation(CWnd* pParent = nullptr);
  ~CDlgTabReconciliation() override;

  // Fills the grid with that page (page 1 when it lies beyond the lines).
  void QueryPage(int page);
  // The selected line's code (and name); FALSE, with the red tip, without a selected line.
  BOOL GetSelectedCustomerCode(CString& code);
  BOOL GetSelectedCustomer(CString& code, CString& name);

  CDlgBCGGrid& Grid() { return m_grid; }
  CBtnTimeDrop& RangeButton() { return m_btnRange; }
  const CGridPagingBlock& Paging() const { return m_paging; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  void Layout() override;
  afx_msg void OnDestroy();
  afx_msg void OnRefresh();
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg LRESULT OnRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg void OnViewDetail();
  afx_msg void OnViewOrders();
  afx_msg void OnViewSettleRecords();
  afx_msg void OnViewIncomeRecords();
  afx_msg void OnViewYarnIssueRecords();
  afx_msg void OnViewReturnRecords();

 private:
  void InitGridAndRange();
  void UpdatePageControls();

  CDlgBCGGrid m_grid;
  CBtnTimeDrop m_btnRange;
  CBCGPButton m_btnPrev;
  CBCGPButton m_btnNext;
  CBCGPStatic m_labelPage;
  CGridPagingBlock m_paging;
};

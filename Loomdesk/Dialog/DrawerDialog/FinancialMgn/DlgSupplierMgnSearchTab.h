// 供应商对账管理 (function 236): per supplier over a date range its colour numbers and their
// orders, yarn and accessories bought, opening debt, payments and what is payable; from the
// toolbar the orders and yarn movements of the range, the accessory movements and payments of the
// selected supplier.
#pragma once

#include <memory>

#include "BtnTimeDrop.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_SUPPLIER_RECON_RANGE = 2947;
inline constexpr UINT IDC_SUPPLIER_RECON_ORDERS = 4504;
inline constexpr UINT IDC_SUPPLIER_RECON_YARN = 4560;
inline constexpr UINT IDC_SUPPLIER_RECON_FULIAO = 4562;
inline constexpr UINT IDC_SUPPLIER_RECON_PAYMENTS = 4561;
inline constexpr UINT IDC_SUPPLIER_RECON_REFRESH = 1119;
inline constexpr UINT IDC_SUPPLIER_RECON_GRID_PLACE = 4100;

class CDlgSupplierMgnSearchTab : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgSupplierMgnSearchTab)

 public:
  enum { IDD = 1223 };
  explicit CDlgSupplierMgnSearchTab(CWnd* pParent = nullptr);
  ~CDlgSupplierMgnSearchTab() override;

  void QueryPage(int page) override;
  // The selected line's text of the field; FALSE, with the red tip, without a selected line.
  BOOL GetSelectedSupplier(CString& value, const CString& field);

  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CBtnTimeDrop& RangeButton() { return m_btnRange; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy();
  afx_msg void OnRefresh();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg void OnViewOrders();
  afx_msg void OnViewYarnRecords();
  afx_msg void OnViewFuliaoRecords();
  afx_msg void OnViewPayments();

 private:
  void InitGrid();
  void Layout() override;

  CBtnTimeDrop m_btnRange;
};

// 原料客户对账管理 (function 238): per material customer over a date range the opening debt, the
// yarn sold, what was paid and what is payable; the grid's filters, sort and footer sums go to the
// service with every query. 纱线销售记录 opens the yarn sale records.
#pragma once

#include <memory>

#include "BtnTimeDrop.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_MATCUS_RECON_RANGE = 2947;
inline constexpr UINT IDC_MATCUS_RECON_REFRESH = 1119;
inline constexpr UINT IDC_MATCUS_RECON_SALES = 4679;
inline constexpr UINT IDC_MATCUS_RECON_UNIT = 4678;
inline constexpr UINT IDC_MATCUS_RECON_GRID_PLACE = 4100;

class CDlgMaterialCusMgnSearchTab : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgMaterialCusMgnSearchTab)

 public:
  enum { IDD = 1319 };
  explicit CDlgMaterialCusMgnSearchTab(CWnd* pParent = nullptr);
  ~CDlgMaterialCusMgnSearchTab() override;

  void QueryPage(int page) override;

  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CBtnTimeDrop& RangeButton() { return m_btnRange; }
  const CString& LastBody() const { return m_strLastBody; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy();
  afx_msg void OnRefresh();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg void OnViewYarnSales();

 private:
  void InitGrid();
  void Layout() override;

  CBtnTimeDrop m_btnRange;
  CString m_strLastBody;
};

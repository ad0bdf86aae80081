// 纱线库存详情 (dialog 1236): the movements behind one row of the yarn stock list (who, how much,
// the stock after it, what kind, when, which worker, which place), in the service's order.
#pragma once

#include <memory>

#include "GridPage.h"

class CDlgBCGGrid;

class CDlgYarnKuCunDetail : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgYarnKuCunDetail)

 public:
  static constexpr UINT IDD = 1236;

  explicit CDlgYarnKuCunDetail(CWnd* pParent = nullptr);
  ~CDlgYarnKuCunDetail() override;

  // The stock row: its colour number, dye lot, colour, stock and whether the list ignored lots;
  // called before DoModal. The requests use the three texts.
  void SetDetailKey(const CString& colorName, const CString& cylinder, const CString& colorInfo, double stockWeight,
                    int ignoreCylinder);

  CDlgBCGGrid* GetGridPanel() const { return m_grid.get(); }
  // Loads the rows again (the opening does it once).
  void LoadRows();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;

 private:
  void SetUpGrid();
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_grid;
  CString m_strColorName;
  CString m_strCylinder;
  CString m_strColorInfo;
  double m_fStockWeight = 0.0;
  int m_nIgnoreCylinder = 0;
};

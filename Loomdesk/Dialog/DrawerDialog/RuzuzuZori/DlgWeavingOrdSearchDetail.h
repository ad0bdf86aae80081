// The order detail pop-up (加工单详情): a whole order entry page as its child,
// opening an order, copying it into a new one or entering a new one; its
// title bar shows the order number and, for users allowed to see costs, the
// order's costs and gross profit.
#pragma once

#include <memory>
#include <vector>

#include "DialogExMid.h"

class CDlgWeaveOrderNew;

// One text of the title bar, in window coordinates.
struct COrderDetailCaptionText {
  CString text;
  CRect rect;
  COLORREF colour = 0;
  bool bOrderFont = false;  // the large bold font of the order number
};

// Black on a light caption (luminance above 128), white on a dark one.
COLORREF CaptionLabelColour(COLORREF background);
// Red while the window is active, red at 80 % while it is not.
COLORREF CaptionValueColour(BOOL bActive);
// total − labour − material, each text read as a number (0 for none), "%.2f".
CString GrossProfitText(const CString& total, const CString& labour, const CString& material);
// The title bar's texts for a window of width W and non-client height H whose
// caption text is w wide; costs (labour, material, total, gross profit) only
// with bShowCosts.
std::vector<COrderDetailCaptionText> LayoutOrderDetailCaption(int W, int H, int w, const CString& order,
                                                              bool bShowCosts, const CString (&costs)[4],
                                                              COLORREF label, COLORREF value);

class CDlgWeavingOrdSearchDetail : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgWeavingOrdSearchDetail)

 public:
  static constexpr UINT IDD = 966;
  static constexpr char16_t kCaption[] = u"加工单详情";

  explicit CDlgWeavingOrdSearchDetail(CWnd* pParent = nullptr);
  ~CDlgWeavingOrdSearchDetail() override;

  void SetWeaveOrder(const CString& order) { m_strWeaveOrder = order; }
  void SetOpenMode(int mode) { m_nOpenMode = mode; }
  // Ends the pop-up: IDOK with bOK, else IDCANCEL.
  void CloseWith(BOOL bOK);
  // The loaded order's costs; the gross profit follows and the title bar is repainted.
  void SetCosts(const CString& labour, const CString& material, const CString& total);
  // The texts the title bar shows now.
  std::vector<COrderDetailCaptionText> CaptionTexts(int nCaptionWidth) const;

  CDlgWeaveOrderNew* OrderPage() const { return m_pOrderPage.get(); }
  int OpenMode() const { return m_nOpenMode; }
  const CString& WeaveOrder() const { return m_strWeaveOrder; }
  const CString& LabourCost() const { return m_strLabourCost; }
  const CString& MaterialCost() const { return m_strMaterialCost; }
  const CString& TotalPrice() const { return m_strTotalPrice; }
  const CString& GrossProfit() const { return m_strGrossProfit; }

  int m_bFieldSetChanged = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnNcPaint();
  afx_msg void OnNcDestroy();

 private:
  void CreateOrderPage();
  // The window grows (within the work area) until the page shows all its panels.
  void GrowForOrderPage();
  // Once shown, the frame's edges are known: the whole frame is moved (and if need be
  // narrowed) back inside the work area.
  void KeepInsideWorkArea();
  void FitOrderPage();

  std::unique_ptr<CDlgWeaveOrderNew> m_pOrderPage;
  CString m_strWeaveOrder;
  int m_nOpenMode = 0;
  CString m_strLabourCost = u"0";
  CString m_strMaterialCost = u"0";
  CString m_strTotalPrice = u"0";
  CString m_strGrossProfit = u"0";
};

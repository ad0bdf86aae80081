/*
 * Hosts an order entry page as the child of a pop-up window and paints the order's number and
 * costs into the title bar. The open mode and order number have to be set before the window is
 * created, because OnInitDialog builds the page from them, then grows the window to the page's
 * full size and fits the page to the client area. Later size changes fit the page again, and
 * showing the window brings it back inside the work area. SetCosts keeps the costs as text, and
 * each non-client paint lays them out afresh through CaptionTexts.
 */
#include "DlgWeavingOrdSearchDetail.h"

#include <algorithm>
#include <array>

#include "DlgWeaveOrderNew.h"
#include "Gdi.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgWeavingOrdSearchDetail, CDialogExMid)

namespace ui = loom::ui;

namespace {

// The caption background of the program's theme (the stand-in frame draws a light caption).
constexpr COLORREF kCaptionBackground = RGB(240, 240, 240);
// A mask, not a bit position: it is tested with & against nOperatorPower, so values 2 and 3 show
// the costs while 1 and 4 do not.
constexpr int kCostBit = 2;

void RegisterPopUpTemplate() {
  RegisterPageTemplateOnce(CDlgWeavingOrdSearchDetail::IDD, 573, 335, {}, CString(CDlgWeavingOrdSearchDetail::kCaption),
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
}

}  // namespace

// The weights add up to 1, so the result stays between 0 and 255. The grey 240, 240, 240 gives 240
// and a black label; pure red gives about 76 and a white one.
COLORREF CaptionLabelColour(COLORREF background) {
  const double luminance =
      0.299 * GetRValue(background) + 0.587 * GetGValue(background) + 0.114 * GetBValue(background);
  return luminance > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Multiplying before dividing matters in integer arithmetic: 255 * 80 / 100 is 204, whereas 80 /
// 100 taken first would be 0.
COLORREF CaptionValueColour(BOOL bActive) { return bActive ? RGB(255, 0, 0) : RGB(255 * 80 / 100, 0, 0); }

// Totals of "100", "30" and "20.5" give "49.50". A loss comes out negative: "10" less "30" gives
// "-20.00".
CString GrossProfitText(const CString& total, const CString& labour, const CString& material) {
  CString text;
  text.Format(u"%.2f", _ttof(total) - _ttof(labour) - _ttof(material));
  return text;
}

std::vector<COrderDetailCaptionText> LayoutOrderDetailCaption(int W, int H, int w, const CString& order,
                                                              bool bShowCosts, const CString (&costs)[4],
                                                              COLORREF label, COLORREF value) {
  std::vector<COrderDetailCaptionText> texts;
  texts.push_back({CDlgWeavingOrdSearchDetail::kCaption, CRect(10, 12, 10 + w, H - 12), label, false});
  texts.push_back({order, CRect(w + 15, 8, 3 * w + 30, H), value, true});
  if (!bShowCosts) return texts;
  static constexpr std::array<const char16_t*, 4> kLabels = {u"工价成本", u"物料成本", u"订单总价", u"毛利润"};
  // The four cost blocks are placed from the right edge but start no further left than w + 45.
  // With W 1000 and w 80 they start at 290, 455, 620 and 785, and the last ends at 945, which
  // leaves 55 at the right. With W 700 the left limit applies and they start at 125.
  int x = std::max(w + 45, W - 710);
  // A step of 165 is 80 for the label, 80 for the value and a gap of 5. The costs array must
  // follow the order of kLabels.
  for (size_t k = 0; k < kLabels.size(); ++k, x += 165) {
    texts.push_back({kLabels[k], CRect(x, 12, x + 80, H - 12), label, false});
    texts.push_back({costs[k], CRect(x + 80, 12, x + 160, H - 12), value, false});
  }
  return texts;
}

BEGIN_MESSAGE_MAP(CDlgWeavingOrdSearchDetail, CDialogExMid)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_NCPAINT()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CDlgWeavingOrdSearchDetail::CDlgWeavingOrdSearchDetail(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPopUpTemplate();
  m_strPosName = u"CDlgWeavingOrdSearchDetail";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

// The page's window is destroyed before the unique_ptr member deletes the page object.
CDlgWeavingOrdSearchDetail::~CDlgWeavingOrdSearchDetail() {
  if (m_pOrderPage && m_pOrderPage->GetSafeHwnd()) m_pOrderPage->DestroyWindow();
}

BOOL CDlgWeavingOrdSearchDetail::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // OnNcPaint draws its own texts in the title bar, so the window's own title is emptied to keep
  // the two from overlapping.
  SetWindowText(CString());
  CreateOrderPage();
  GrowForOrderPage();
  FitOrderPage();
  return TRUE;
}

void CDlgWeavingOrdSearchDetail::GrowForOrderPage() {
  if (!m_pOrderPage || !m_pOrderPage->GetSafeHwnd()) return;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const CSize need = m_pOrderPage->FullSize();
  // These values stand if the system call fails. Limiting cx and cy to the work area also keeps
  // the upper bound of each clamp below from falling under its lower one.
  RECT work{0, 0, 1920, 1080};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Window size for that client size (the frame's edges added), within the work area.
  const int cx =
      std::min<int>(std::max<int>(window.Width(), need.cx + window.Width() - client.Width()), work.right - work.left);
  const int cy = std::min<int>(std::max<int>(window.Height(), need.cy + window.Height() - client.Height()),
                               work.bottom - work.top);
  if (cx == window.Width() && cy == window.Height()) return;
  // Half of the growth goes to each side, so the window stays centred where it was unless an edge
  // of the work area stops it. Growing from 600 to 916 moves the left edge 158 to the left.
  const int x = std::clamp<int>(window.left - (cx - window.Width()) / 2, work.left, work.right - cx);
  const int y = std::clamp<int>(window.top - (cy - window.Height()) / 2, work.top, work.bottom - cy);
  SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgWeavingOrdSearchDetail::KeepInsideWorkArea() {
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  RECT work{0, 0, 1920, 1080};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const int edgeX = window.Width() - client.Width();
  const int edgeY = window.Height() - client.Height();
  const int cx = std::min<int>(window.Width(), work.right - work.left);
  const int cy = std::min<int>(window.Height(), work.bottom - work.top);
  // On a work area 1920 wide, a window 600 wide at 1700 moves to 1320. The width is limited first,
  // so the clamp range is valid.
  const int x = std::clamp<int>(window.left, work.left, work.right - cx);
  const int y = std::clamp<int>(window.top, work.top, work.bottom - cy);
  if (cx != window.Width() || cy != window.Height()) {
    // The size given is the client's: the frame adds its edges to it.
    SetWindowPos(nullptr, x, y, cx - edgeX, cy - edgeY, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (x != window.left || y != window.top) {
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CDlgWeavingOrdSearchDetail::CreateOrderPage() {
  if (!m_pOrderPage) m_pOrderPage = std::make_unique<CDlgWeaveOrderNew>(nullptr);
  // Mode 2 enters a new order and passes no number on. Mode 1 passes the source order's number but
  // leaves m_bOpenExisting at 0, so the copy counts as new. Other values, including the default 0,
  // open the order. The flags are set before CreateTab so they are in place while the page's
  // window is created.
  switch (m_nOpenMode) {
    case 2:
      m_pOrderPage->m_bOpenExisting = 0;
      break;
    case 1:
      m_pOrderPage->SetCopyMode(1);
      m_pOrderPage->m_bOpenExisting = 0;
      m_pOrderPage->m_strWeaveOrder = m_strWeaveOrder;
      break;
    default:
      m_pOrderPage->m_bOpenExisting = 1;
      m_pOrderPage->m_strWeaveOrder = m_strWeaveOrder;
      break;
  }
  m_pOrderPage->CreateTab(CDlgWeaveOrderNew::IDD, this, nullptr);
  m_pOrderPage->CDialogExMid::ShowWindow(SW_SHOW);
}

void CDlgWeavingOrdSearchDetail::FitOrderPage() {
  // Size messages can arrive before OnInitDialog has created the page.
  if (!m_pOrderPage || !m_pOrderPage->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pOrderPage->MoveWindow(&client);
}

void CDlgWeavingOrdSearchDetail::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  FitOrderPage();
}

void CDlgWeavingOrdSearchDetail::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialogExMid::OnShowWindow(bShow, nStatus);
  if (bShow) KeepInsideWorkArea();
}

void CDlgWeavingOrdSearchDetail::OnNcDestroy() {
  // Only the window goes here, ahead of the base handler, which detaches this object from its
  // handle. The page object lives on until the destructor, so OrderPage() still returns it.
  if (m_pOrderPage && m_pOrderPage->GetSafeHwnd()) m_pOrderPage->DestroyWindow();
  CDialogExMid::OnNcDestroy();
}

void CDlgWeavingOrdSearchDetail::CloseWith(BOOL bOK) {
  if (bOK)
    OnOK();
  else
    OnCancel();
}

void CDlgWeavingOrdSearchDetail::SetCosts(const CString& labour, const CString& material, const CString& total) {
  m_strLabourCost = labour;
  m_strMaterialCost = material;
  m_strTotalPrice = total;
  m_strGrossProfit = GrossProfitText(total, labour, material);
  // The costs may be set before the window exists; they are kept and drawn at the first paint.
  // Posting leaves the repaint until the current message is done.
  if (GetSafeHwnd()) PostMessage(WM_NCPAINT);
}

std::vector<COrderDetailCaptionText> CDlgWeavingOrdSearchDetail::CaptionTexts(int nCaptionWidth) const {
  CRect window;
  CRect client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const CString costs[4] = {m_strLabourCost, m_strMaterialCost, m_strTotalPrice, m_strGrossProfit};
  const bool showCosts = (PageHost().m_currentUser.nOperatorPower & kCostBit) != 0;
  return LayoutOrderDetailCaption(window.Width(), window.Height() - client.Height(), nCaptionWidth, m_strWeaveOrder,
                                  showCosts, costs, CaptionLabelColour(kCaptionBackground),
                                  CaptionValueColour(CWnd::GetActiveWindow() == this));
}

void CDlgWeavingOrdSearchDetail::OnNcPaint() {
  CDialogExMid::OnNcPaint();
  // A window DC has its origin at the window's top left corner, which is what the layout's
  // coordinates expect. The base handler paints first, since it would otherwise cover these texts.
  CWindowDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  CFont* dialogFont = GetFont();
  CFont* before = dialogFont != nullptr ? dc.SelectObject(dialogFont) : nullptr;
  const CString caption(kCaption);
  // Measured after the dialog font is selected, because the layout places the other texts from
  // this width.
  const int w = dc.GetTextExtent(caption, caption.GetLength()).cx;
  CFont orderFont;
  orderFont.CreateFont(25, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"宋体");
  for (COrderDetailCaptionText& text : CaptionTexts(w)) {
    if (CFont* font = text.bOrderFont ? &orderFont : dialogFont) dc.SelectObject(font);
    dc.SetTextColor(text.colour);
    dc.DrawText(text.text, &text.rect, DT_SINGLELINE);
  }
  // orderFont is declared after dc and so is destroyed first; a font must not be deleted while a
  // DC still has it selected.
  if (before != nullptr) dc.SelectObject(before);
}

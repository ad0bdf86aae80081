/*
 * Shows the updater's dialog from a template built in code and draws its look itself. The
 * constructor registers the template, so it is known before the window is created. OnInitDialog
 * then lays out the controls and fills the label from m_strText, and the message handlers paint
 * the background, the label and both buttons.
 */
#include "LoomrenewDlg.h"

#include "DialogTemplateOnce.h"
#include "DlgProgress.h"
#include "RenewBackground.h"

namespace {

constexpr UINT kText = 1000;

void RegisterBoxTemplate() {
  using namespace loom::ui;
  // These positions are dialog units and only a start, since OnInitDialog moves all three
  // controls. BS_OWNERDRAW is what sends the buttons' drawing to OnDrawItem.
  RegisterDialogTemplateOnce(
      {CLoomrenewDlg::IDD,
       u"",
       287,
       178,
       DS_SETFONT | WS_POPUP,
       WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
       u"MS Shell Dlg",
       8,
       {CText(u"", kText, 0, 90, 287, 88),
        Control(u"确定", IDOK, ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 76, 152, 53, 16),
        Control(u"取消", IDCANCEL, ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 156, 152, 53, 16)}});
}

}  // namespace

IMPLEMENT_DYNAMIC(CLoomrenewDlg, CDialogEx)

BEGIN_MESSAGE_MAP(CLoomrenewDlg, CDialogEx)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CLoomrenewDlg::CLoomrenewDlg(CWnd* pParent) : CDialogEx(IDD, pParent) { RegisterBoxTemplate(); }

void CLoomrenewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Text(pDX, kText, m_strText);
}

BOOL CLoomrenewDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  CreateRenewFont(m_font);
  if (CWnd* text = GetDlgItem(kText)) text->SetFont(&m_font);
  PlaceRenewWindow(*this);
  // Measured after PlaceRenewWindow, so the layout follows the final client size. For 400 by 200
  // the label starts at y 130, and the 80 pixel wide buttons stand at x 100 and 220, y 160, 20
  // pixels either side of the centre.
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  if (CWnd* text = GetDlgItem(kText)) text->SetWindowPos(nullptr, 0, h / 2 + 30, w, h / 2, SWP_NOZORDER);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowPos(nullptr, w / 2 - 100, h - 40, 80, 25, SWP_NOZORDER);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowPos(nullptr, w / 2 + 20, h - 40, 80, 25, SWP_NOZORDER);
  UpdateData(FALSE);
  return TRUE;
}

void CLoomrenewDlg::OnPaint() { PaintRenewWindow(*this); }

HBRUSH CLoomrenewDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) return RenewStaticBrush(*pDC);
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLoomrenewDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (nIDCtl != IDOK && nIDCtl != IDCANCEL) return CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  const bool ok = nIDCtl == IDOK;
  dc->FillSolidRect(&rect, ok ? RGB(74, 134, 232) : RGB(204, 204, 204));
  CString caption;
  if (CWnd* button = GetDlgItem(nIDCtl)) button->GetWindowText(caption);
  dc->SetBkMode(TRANSPARENT);
  // Cancel keeps the text colour the device context already has.
  if (ok) dc->SetTextColor(RGB(255, 255, 255));
  dc->DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

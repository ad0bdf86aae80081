/*
 * Shows how far a download has come, driven by UM_UPDATER_PROGRESS messages. The constructor
 * registers the dialog template, and OnInitDialog sizes the window, lays out its controls and
 * hides it. In the message, wParam 0 starts with the total in lParam, 2 ends, and other values
 * report the amount reached in lParam. Reports are ignored until a positive total has been stored
 * in m_nTotal.
 */
#include "DlgProgress.h"

#include "DialogTemplateOnce.h"
#include "RenewBackground.h"

namespace {

// Pixels, unlike the dialog units in the template, whose size PlaceRenewWindow replaces.
constexpr int kWidth = 430;
constexpr int kHeight = 290;
constexpr UINT kBar = 1001;
constexpr UINT kPercent = 1002;
constexpr UINT kStatus = 1003;

void RegisterProgressTemplate() {
  using namespace loom::ui;
  RegisterDialogTemplateOnce(
      {CDlgProgress::IDD,
       u"",
       287,
       178,
       DS_SETFONT | WS_POPUP,
       WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
       u"MS Shell Dlg",
       8,
       {DefPushButton(u"确定", IDOK, 0, 0, 50, 14).Hidden(),
        PushButton(u"取消", IDCANCEL, 0, 0, 50, 14).Hidden().Disabled(),
        Control(u"", kBar, u"msctls_progress32", PBS_SMOOTH, 13, 100, 260, 25),
        RText(u"100%", kPercent, 220, 130, 53, 19), LText(u"正在下载...", kStatus, 13, 80, 273, 19)}});
}

}  // namespace

void PlaceRenewWindow(CWnd& window) {
  window.ModifyStyleEx(0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  window.SetForegroundWindow();
  // The full screen serves as the fallback if the work area cannot be queried.
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Adding work.left and work.top keeps the window centred when a taskbar takes the left or top
  // edge. A work area of 1920 x 1040 at 0, 0 gives left 745 and top 375.
  const int left = work.left + (work.right - work.left - kWidth) / 2;
  const int top = work.top + (work.bottom - work.top - kHeight) / 2;
  window.SetWindowPos(nullptr, left, top, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

IMPLEMENT_DYNAMIC(CDlgProgress, CDialogEx)

BEGIN_MESSAGE_MAP(CDlgProgress, CDialogEx)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(UM_UPDATER_PROGRESS, &CDlgProgress::OnUpdaterProgress)
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(CWnd* pParent) : CDialogEx(IDD, pParent) { RegisterProgressTemplate(); }

void CDlgProgress::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kBar, m_progress);
}

BOOL CDlgProgress::OnInitDialog() {
  CDialogEx::OnInitDialog();
  CreateRenewFont(m_font);
  if (CWnd* status = GetDlgItem(kStatus)) status->SetFont(&m_font);
  PlaceRenewWindow(*this);
  // Measured after PlaceRenewWindow, because the positions below depend on the final client size.
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  if (CWnd* status = GetDlgItem(kStatus)) status->SetWindowPos(nullptr, 20, h / 2 + 30, w - 20, 30, SWP_NOZORDER);
  if (CWnd* bar = GetDlgItem(kBar)) bar->SetWindowPos(nullptr, 20, h / 2 + 60, w - 40, 40, SWP_NOZORDER);
  if (CWnd* percent = GetDlgItem(kPercent)) percent->SetWindowPos(nullptr, w - 100, h / 2 + 100, 80, 30, SWP_NOZORDER);
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CDlgProgress::PreTranslateMessage(MSG* pMsg) {
  // Swallowed before dialog handling can turn Enter and Escape into IDOK and IDCANCEL, whose
  // handlers are empty as well.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CDlgProgress::OnPaint() { PaintRenewWindow(*this); }

HBRUSH CDlgProgress::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) return RenewStaticBrush(*pDC);
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CDlgProgress::OnUpdaterProgress(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0) {
    // Without a positive total the bar, the percentage and m_nTotal keep their earlier state, but
    // the window still appears.
    if (lParam > 0) {
      m_progress.SetRange32(0, 100);
      m_progress.SetPos(0);
      SetDlgItemText(kPercent, u"0%");
      m_nTotal = static_cast<int>(lParam);
    }
    SetDlgItemText(kStatus, u"正在下载安装包...");
    ShowWindow(SW_SHOW);
  } else if (wParam == 2) {
    SetDlgItemText(kStatus, u"下载完成，正在安装");
    ShowWindow(SW_HIDE);
  } else if (m_nTotal > 0) {
    const long long value = static_cast<long long>(lParam);
    // The product is formed in 64 bits: 30,000,000 of 50,000,000 gives 3,000,000,000 before the
    // division, too much for an int, and then 60. Amounts beyond the total stay at 100.
    const int percent = value >= m_nTotal ? 100 : static_cast<int>(value * 100 / m_nTotal);
    m_progress.SetPos(percent);
    CString text;
    text.Format(u"%d%%", percent);
    SetDlgItemText(kPercent, text);
  }
  return 0;
}

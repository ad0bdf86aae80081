/*
 * Hosts the output page over the whole client area of a resizable window and switches that window
 * between its normal place and full screen. The page asks for the switch by message; the handler
 * tells the page to change its look, then moves the frame, and the resulting size message fits the
 * page to the new client area. m_rcSaved carries the normal frame from entering full screen to
 * leaving it, and m_bFullScreen lifts the size limit meanwhile.
 */
#include "DlgViewEmployeeOutput.h"

#include "DlgEmployeeOutput.h"
#include "PageTemplate.h"

namespace {

void RegisterViewEmployeeOutputTemplate() {
  RegisterPageTemplateOnce(CDlgViewEmployeeOutput::IDD, 755, 318, {}, u"员工产量报表",
                           DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
}

// The screen the window is shown on.
CRect ScreenRect() { return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

}  // namespace

IMPLEMENT_DYNAMIC(CDlgViewEmployeeOutput, CTabDialog)

BEGIN_MESSAGE_MAP(CDlgViewEmployeeOutput, CTabDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_CLOSE()
  ON_MESSAGE(UM_EMPLOYEE_OUTPUT_FULLSCREEN, &CDlgViewEmployeeOutput::OnFullScreenRequest)
END_MESSAGE_MAP()

CDlgViewEmployeeOutput::CDlgViewEmployeeOutput(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterViewEmployeeOutputTemplate();
}

CDlgViewEmployeeOutput::~CDlgViewEmployeeOutput() {
  // While the page still lives, so that it stores its remembered process.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDlgViewEmployeeOutput::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // A page whose window went with an earlier window of this object is made anew.
  if (!m_pOutputPage || !m_pOutputPage->GetSafeHwnd()) {
    m_pOutputPage = std::make_unique<CDlgEmployeeOutput>(this);
    m_pOutputPage->Create(CDlgEmployeeOutput::IDD, this);
    PlacePage();
  }
  GetWindowRect(&m_rcSaved);
  return TRUE;
}

void CDlgViewEmployeeOutput::PlacePage() {
  if (!m_pOutputPage || !m_pOutputPage->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pOutputPage->SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
                              SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgViewEmployeeOutput::PlaceFrame(const CRect& frame) {
  MoveWindow(frame.left, frame.top, frame.Width(), frame.Height(), TRUE);
  // A window system that adds its frame to the size given is corrected once.
  CRect placed;
  GetWindowRect(&placed);
  // For example, a window asked for at left 100 and width 800 but found at 98 and 804 is asked for
  // again at 102 and 796.
  if (placed == frame) return;
  MoveWindow(frame.left - (placed.left - frame.left), frame.top - (placed.top - frame.top),
             frame.Width() - (placed.Width() - frame.Width()), frame.Height() - (placed.Height() - frame.Height()),
             TRUE);
}

void CDlgViewEmployeeOutput::OnSize(UINT nType, int cx, int cy) {
  // A minimized window has no useful client area, so the page keeps its last size.
  if (nType == SIZE_MINIMIZED) return;
  CTabDialog::OnSize(nType, cx, cy);
  PlacePage();
}

void CDlgViewEmployeeOutput::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Windows by default limits a sizable window to about the size of the screen, while the
  // full-screen frame must reach beyond it; twice the screen leaves room for the borders and the
  // caption.
  if (m_bFullScreen && lpMMI) {
    const CRect screen = ScreenRect();
    lpMMI->ptMaxTrackSize.x = screen.Width() * 2;
    lpMMI->ptMaxTrackSize.y = screen.Height() * 2;
  }
  CTabDialog::OnGetMinMaxInfo(lpMMI);
}

void CDlgViewEmployeeOutput::OnClose() {
  if (m_pOutputPage && m_pOutputPage->GetSafeHwnd()) m_pOutputPage->KillTimer(kEmployeeOutputTimer);
  CTabDialog::OnClose();
}

void CDlgViewEmployeeOutput::Refresh() {
  if (m_pOutputPage && m_pOutputPage->GetSafeHwnd()) m_pOutputPage->OnRefresh();
}

void CDlgViewEmployeeOutput::RestartTimer(BOOL restart) {
  if (!m_pOutputPage || !m_pOutputPage->GetSafeHwnd()) return;
  if (restart) m_pOutputPage->KillTimer(kEmployeeOutputTimer);
  // Setting a timer under an id already in use on the window replaces it, so either value of
  // restart leaves one timer with a whole period ahead.
  m_pOutputPage->SetTimer(kEmployeeOutputTimer, kEmployeeOutputPeriod, nullptr);
}

LRESULT CDlgViewEmployeeOutput::OnFullScreenRequest(WPARAM wParam, LPARAM lParam) {
  // Brought to 0 or 1 so that it compares with m_bFullScreen; a repeated request would otherwise
  // save the full-screen frame over the normal one.
  const int request = lParam ? 1 : 0;
  if (reinterpret_cast<CDlgEmployeeOutput*>(wParam) != m_pOutputPage.get() || !m_pOutputPage ||
      request == m_bFullScreen)
    return 0;
  if (request) {
    const CRect screen = ScreenRect();
    m_pOutputPage->SetFullScreen(1);
    GetWindowRect(&m_rcSaved);
    CRect client;
    GetClientRect(&client);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    // Each frame edge lies outside the screen, so that the client area covers it exactly.
    const int left = origin.x - m_rcSaved.left, top = origin.y - m_rcSaved.top;
    const int right = m_rcSaved.Width() - client.Width() - left, bottom = m_rcSaved.Height() - client.Height() - top;
    // With borders of 8, a caption edge of 31 and a 1920 by 1080 screen, the frame becomes -8,
    // -31, 1928, 1088.
    const CRect target(screen.left - left, screen.top - top, screen.right + right, screen.bottom + bottom);
    // Set before the move, because OnGetMinMaxInfo reads it while the window is being resized.
    m_bFullScreen = 1;
    PlaceFrame(target);
  } else {
    m_pOutputPage->SetFullScreen(0);
    m_bFullScreen = 0;
    PlaceFrame(m_rcSaved);
  }
  return 0;
}

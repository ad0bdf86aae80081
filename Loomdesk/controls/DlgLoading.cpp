/*
 * Draws a ring of eight dots whose strongest dot moves one place per painted frame. A timer
 * started in OnInitDialog invalidates the window, and OnPaint draws and counts the frame, so the
 * mark turns only while timer and paint messages are dispatched. ShowLoading and DoModal are the
 * two ways in; OnCancel stops the timer for both.
 */
#include "DlgLoading.h"

#include <cmath>
#include <numbers>

#include "DialogTemplate.h"
#include "Gdi.h"

IMPLEMENT_DYNAMIC(CDlgLoading, CDialogExMid)

namespace {
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kFrameMs = 80;
constexpr int kDots = 8;

void RegisterLoadingTemplate() {
  if (loom::ui::FindDialogTemplate(IDD_LOADING)) return;
  loom::ui::RegisterDialogTemplate(
      {IDD_LOADING, CString(), 80, 60, DS_SETFONT | WS_POPUP | WS_BORDER, 0, CString(u"MS Shell Dlg"), 8, {}});
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgLoading, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgLoading::CDlgLoading(CWnd* pParent) : CDialogExMid(IDD_LOADING, pParent) {
  RegisterLoadingTemplate();
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgLoading::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetTimer(kFrameTimer, kFrameMs);
  return TRUE;
}

BOOL CDlgLoading::ShowLoading(CWnd* pParent) {
  if (!m_hWnd && !Create(IDD_LOADING, pParent)) return FALSE;
  CenterWindow(pParent);
  ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CDlgLoading::DoModal() {
  m_bRunModal = TRUE;
  const INT_PTR result = CDialogExMid::DoModal();
  // Also covers a loop that ended by another way than OnCancel.
  m_bRunModal = FALSE;
  return result;
}

void CDlgLoading::OnCancel() {
  m_bRunModal = FALSE;
  if (m_hWnd) KillTimer(kFrameTimer);
  CDialogExMid::OnCancel();
}

// Closing takes the same path as cancelling, so the mark is cleared and the timer stopped.
void CDlgLoading::OnClose() { OnCancel(); }

void CDlgLoading::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kFrameTimer) return;
  // No background erase is needed, as OnPaint fills the whole client area; this avoids flicker.
  Invalidate(FALSE);
}

void CDlgLoading::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, RGB(255, 255, 255));
  const int cx = rc.Width() / 2, cy = rc.Height() / 2;
  // In a 120 by 90 client area the radius is 30 and the dot 7, reaching 37 of the 45 available.
  const int radius = std::min(cx, cy) * 2 / 3, dot = std::max(3, radius / 4);
  const int lead = m_nFrame % kDots;
  for (int i = 0; i < kDots; ++i) {
    const double a = 2 * std::numbers::pi * i / kDots;
    const int x = cx + static_cast<int>(radius * std::cos(a)), y = cy + static_cast<int>(radius * std::sin(a));
    // Adding kDots keeps the remainder from going negative: i 0 with lead 3 gives 5 and shade 153.
    // The lead dot gets 60, the palest 191.
    const int shade = 60 + 150 * ((i - lead + kDots) % kDots) / kDots;
    const COLORREF colour = m_nStyle == 1 ? RGB(shade, shade, 255) : RGB(255, shade, shade / 2);
    CBrush brush(colour);
    CBrush* old = dc.SelectObject(&brush);
    dc.Ellipse(x - dot, y - dot, x + dot, y + dot);
    // The brush must be deselected before its destructor deletes it.
    dc.SelectObject(old);
  }
  ++m_nFrame;
}

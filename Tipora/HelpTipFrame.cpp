/*
 * Turns mouse positions into frame zones and hands presses to the system's own move or resize,
 * while size messages keep registered controls in place. OnInitDialog records the starting sizes,
 * a derived dialog then registers its controls with AnchorControl, and OnSize lays them out from
 * those records. The object lives as long as its window: OnCancel destroys the window, OnDestroy
 * saves the rectangle, and PostNcDestroy deletes the object.
 */
#include "HelpTipFrame.h"

#include "Cursor.h"
#include "WindowDrag.h"

IMPLEMENT_DYNAMIC(CHelpTipFrame, CDialogEx)

BEGIN_MESSAGE_MAP(CHelpTipFrame, CDialogEx)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kEdge = 2;
constexpr int kCorner = 10;

LPCTSTR CursorOf(FrameZone zone) {
  switch (zone) {
    case FrameZone::Left:
    case FrameZone::Right:
      return IDC_SIZEWE;
    case FrameZone::Top:
    case FrameZone::Bottom:
      return IDC_SIZENS;
    case FrameZone::TopLeft:
    case FrameZone::BottomRight:
      return IDC_SIZENWSE;
    case FrameZone::TopRight:
    case FrameZone::BottomLeft:
      return IDC_SIZENESW;
    default:
      return IDC_ARROW;
  }
}

}  // namespace

// Edges are tested before corners. In a client area of 200 by 100, (1,1) gives Left, (5,5) gives
// TopLeft because it is past the edge strips but within 10 of both sides, and (5,50) gives None.
FrameZone FrameZoneAt(const RECT& r, POINT p) {
  if (p.x <= r.left + kEdge) return FrameZone::Left;
  if (p.x >= r.right - kEdge) return FrameZone::Right;
  if (p.y <= r.top + kEdge) return FrameZone::Top;
  if (p.y >= r.bottom - kEdge) return FrameZone::Bottom;
  if (p.x <= r.left + kCorner && p.y <= r.top + kCorner) return FrameZone::TopLeft;
  if (p.x >= r.right - kCorner && p.y <= r.top + kCorner) return FrameZone::TopRight;
  if (p.x <= r.left + kCorner && p.y >= r.bottom - kCorner) return FrameZone::BottomLeft;
  if (p.x >= r.right - kCorner && p.y >= r.bottom - kCorner) return FrameZone::BottomRight;
  return FrameZone::None;
}

CHelpTipFrame::CHelpTipFrame(UINT nIDTemplate, const CString& title, const tipora::HelpSettingKeys& keys)
    : CDialogEx(nIDTemplate, nullptr), m_strTitle(title), m_keys(keys) {}

BOOL CHelpTipFrame::OnInitDialog() {
  CDialogEx::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  m_nMinWidth = tipora::kTipWindowWidth;
  // The template's height becomes the minimum. A value above 0 also switches on the layout in
  // OnSize, which ignores sizes that arrive earlier.
  m_nMinHeight = window.Height();
  GetClientRect(&m_rcStartClient);
  SetWindowText(m_strTitle);
  return TRUE;
}

void CHelpTipFrame::AnchorControl(int id, Anchor rule) {
  CWnd* control = GetDlgItem(id);
  if (!control) return;
  CRect rect;
  control->GetWindowRect(&rect);
  // Client coordinates, because MoveWindow in OnSize places child controls relative to the client
  // area.
  ScreenToClient(&rect);
  m_anchored.push_back({id, rule, rect});
}

void CHelpTipFrame::OnSize(UINT nType, int cx, int cy) {
  CDialogEx::OnSize(nType, cx, cy);
  if (m_nMinHeight <= 0) return;  // before OnInitDialog
  CRect window;
  GetWindowRect(&window);
  if (window.Width() < m_nMinWidth || window.Height() < m_nMinHeight) {
    // Never smaller than the minimum: the size comes back here once more.
    SetWindowPos(nullptr, 0, 0, std::max(window.Width(), m_nMinWidth), std::max(window.Height(), m_nMinHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const int dx = cx - m_rcStartClient.Width();
  const int dy = cy - m_rcStartClient.Height();
  for (const Anchored& a : m_anchored) {
    CWnd* control = GetDlgItem(a.id);
    if (!control) continue;
    // Starts from the recorded rectangle, not the current one, so repeated sizing adds up no
    // error. With dx 50 and dy 20, GrowBoth turns (2,2,240,300) into (2,2,290,320).
    CRect r = a.start;
    switch (a.rule) {
      case Anchor::GrowBoth:
        r.right += dx;
        r.bottom += dy;
        break;
      case Anchor::GrowWidth:
        r.right += dx;
        break;
      case Anchor::MoveWithCorner:
        r.OffsetRect(dx, dy);
        break;
      case Anchor::MoveWithBottom:
        r.OffsetRect(0, dy);
        break;
    }
    control->MoveWindow(&r, FALSE);
  }
  Invalidate();
}

void CHelpTipFrame::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  m_zone = FrameZoneAt(client, point);
  ::SetCursor(::LoadCursor(nullptr, CursorOf(m_zone)));
  CDialogEx::OnMouseMove(nFlags, point);
}

void CHelpTipFrame::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  m_zone = FrameZoneAt(client, point);
  if (m_zone != FrameZone::None) {
    ::SetCursor(::LoadCursor(nullptr, CursorOf(m_zone)));
    BeginSystemResize(*this, static_cast<UINT>(m_zone));
  } else {
    BeginSystemMove(*this);
  }
  CDialogEx::OnLButtonDown(nFlags, point);
}

// The window is modeless, so it is destroyed here rather than ended as a modal dialog would be.
void CHelpTipFrame::OnCancel() { DestroyWindow(); }

void CHelpTipFrame::OnDestroy() {
  CRect window;
  // Read while the window still exists. A window that was never given a settings path saves
  // nothing.
  GetWindowRect(&window);
  if (!m_strIniPath.IsEmpty()) {
    tipora::WriteSettingInt(m_strIniPath, m_keys.posX, window.left);
    tipora::WriteSettingInt(m_strIniPath, m_keys.posY, window.top);
    tipora::WriteSettingInt(m_strIniPath, m_keys.width, window.Width());
    tipora::WriteSettingInt(m_strIniPath, m_keys.height, window.Height());
  }
  CDialogEx::OnDestroy();
}

void CHelpTipFrame::PostNcDestroy() {
  CDialogEx::PostNcDestroy();
  // Must stay last, and the object must come from new; pointers to it are dead once DestroyWindow
  // returns.
  delete this;
}

/*
 * Base dialog that remembers its position and control values, scrolls content larger than its
 * window, lays out controls in rows and can be dragged by its client area. OnInitDialog fixes the
 * content size, restores or centres the window, fits it to the screen and only then sets up the
 * scroll bars. Each size change runs the row layout and then the scroll bars, and both share the
 * offset m_ptScroll. Placement is saved on the closing paths and on hiding, control values on
 * destruction.
 */
#include "DialogExMid.h"

#include <algorithm>

#include <glog/logging.h>

#include "IniFile.h"
#include "TabStopConfig.h"
#include "UserCtrlDefValue.h"
#include "WindowDrag.h"

IMPLEMENT_DYNAMIC(CDialogExMid, CBCGPDialog)
IMPLEMENT_DYNAMIC(CDialogMiniResizeMid, CDialogExMid)
IMPLEMENT_DYNAMIC(CDialogScrollMid, CDialogExMid)

namespace {

constexpr UINT kVScrollId = 0xEF01;
constexpr UINT kHScrollId = 0xEF02;
constexpr DWORD kSbsVert = 0x1;
constexpr int kScrollBarSize = 16;
constexpr int kLineStep = 16;

CRect WorkArea() {
  CRect work;
  // Falls back to the whole primary screen when the system gives no usable work area.
  if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || work.IsRectEmpty())
    work = CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  return work;
}

// The rectangle moved (and shrunk when it is larger) into the area.
CRect ClampToArea(CRect rc, const CRect& area) {
  // The size is cut first, which keeps the upper bound of each clamp at or above the lower one, as
  // std::clamp requires. In an area from 0 to 1920, a 400 wide window at x 1800 moves to 1520.
  const int cx = std::min(rc.Width(), area.Width());
  const int cy = std::min(rc.Height(), area.Height());
  const int x = std::clamp(static_cast<int>(rc.left), static_cast<int>(area.left), static_cast<int>(area.right) - cx);
  const int y = std::clamp(static_cast<int>(rc.top), static_cast<int>(area.top), static_cast<int>(area.bottom) - cy);
  return CRect(x, y, x + cx, y + cy);
}

bool ReadIniInt(const CString& section, const CString& key, const CString& file, int& out) {
  const CString text = ReadIniValue(section, key, file).Trim();
  if (text.IsEmpty()) return false;
  try {
    // std::stoi throws on text that is no number or too large; the catch turns that into false
    // with out unchanged.
    out = std::stoi(CStringA(text).GetString());
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialogExMid, CBCGPDialog)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_MESSAGE(DM_GETDEFID, &CDialogExMid::OnGetDefId)
END_MESSAGE_MAP()

CDialogExMid::CDialogExMid(UINT nIDTemplate, CWnd* pParent) : CBCGPDialog(nIDTemplate, pParent) {}

CDialogExMid::~CDialogExMid() = default;

// Position keeping also needs m_strPosName as the section name; while either string is empty,
// nothing is read or written.
void CDialogExMid::SetPosIniFile(const CString& strIniPath, BOOL bKeepPos) {
  m_strPosIniPath = strIniPath;
  m_bKeepPos = bKeepPos;
}

BOOL CDialogExMid::RestoreWindowPlacement() {
  if (!m_hWnd || m_strPosIniPath.IsEmpty() || m_strPosName.IsEmpty()) return FALSE;
  int x = 0, y = 0;
  // Both coordinates are required: with one missing or unreadable the window is not moved, and
  // OnInitDialog centres a top-level dialog instead.
  if (!ReadIniInt(m_strPosName, u"PosX", m_strPosIniPath, x) || !ReadIniInt(m_strPosName, u"PosY", m_strPosIniPath, y))
    return FALSE;
  CRect rc;
  GetWindowRect(&rc);
  int cx = rc.Width(), cy = rc.Height();
  if (m_bSaveSize) {
    int w = 0, h = 0;
    // The saved size counts only as a pair of positive numbers, otherwise the current size is
    // kept.
    if (ReadIniInt(m_strPosName, u"SizeCX", m_strPosIniPath, w) &&
        ReadIniInt(m_strPosName, u"SizeCY", m_strPosIniPath, h) && w > 0 && h > 0) {
      cx = w;
      cy = h;
    }
  }
  CRect target(x, y, x + cx, y + cy);
  // A saved place may lie off the present screen, so top-level windows are pulled into the work
  // area. Child positions are relative to the parent and are left as they are.
  if (!(GetStyle() & WS_CHILD)) target = ClampToArea(target, WorkArea());
  MoveWindow(&target);
  int flag = 0;
  // Maximizing comes after the move, so the saved rectangle is what the window returns to when
  // restored.
  if (ReadIniInt(m_strPosName, u"Maximized", m_strPosIniPath, flag) && flag) CBCGPDialog::ShowWindow(SW_SHOWMAXIMIZED);
  return TRUE;
}

void CDialogExMid::SaveWindowPlacement() {
  if (!m_hWnd || !m_bKeepPos || m_strPosIniPath.IsEmpty() || m_strPosName.IsEmpty()) return;
  const BOOL zoomed = IsZoomed();
  const BOOL iconic = IsIconic();
  // A maximized or minimized window has no useful rectangle, so the last normal position stays in
  // the file and only the two flags below are updated.
  if (!zoomed && !iconic) {
    CRect rc;
    GetWindowRect(&rc);
    // MoveWindow takes parent coordinates for a child, so they are saved in that form for
    // RestoreWindowPlacement.
    if (GetStyle() & WS_CHILD) GetParent()->ScreenToClient(&rc);
    CString v;
    v.Format(u"%d", static_cast<int>(rc.left));
    WriteIniValue(m_strPosName, u"PosX", v, m_strPosIniPath);
    v.Format(u"%d", static_cast<int>(rc.top));
    WriteIniValue(m_strPosName, u"PosY", v, m_strPosIniPath);
    if (m_bSaveSize) {
      v.Format(u"%d", rc.Width());
      WriteIniValue(m_strPosName, u"SizeCX", v, m_strPosIniPath);
      v.Format(u"%d", rc.Height());
      WriteIniValue(m_strPosName, u"SizeCY", v, m_strPosIniPath);
    }
  }
  WriteIniValue(m_strPosName, u"Maximized", zoomed ? u"1" : u"0", m_strPosIniPath);
  WriteIniValue(m_strPosName, u"Minimized", iconic ? u"1" : u"0", m_strPosIniPath);
}

BOOL CDialogExMid::OnInitDialog() {
  CBCGPDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // Taken before the window is moved or shrunk: measured later, the content would equal the
  // reduced client area and no scroll bars would appear. A size set earlier by SetDisplaySize is
  // kept.
  if (m_sizeContent.cx <= 0 || m_sizeContent.cy <= 0) m_sizeContent = CSize(client.Width(), client.Height());
  const bool topLevel = !(GetStyle() & WS_CHILD);
  if (!(m_bKeepPos && RestoreWindowPlacement()) && topLevel) CenterWindow();
  if (topLevel) {
    // A dialog larger than the screen is shrunk to it; its content scrolls.
    // The frame may add to what MoveWindow is given: that much comes off.
    CRect rc;
    GetWindowRect(&rc);
    const CRect fitted = ClampToArea(rc, WorkArea());
    if (fitted != rc) {
      MoveWindow(&fitted);
      CRect got;
      GetWindowRect(&got);
      // If 1000 was asked for and the window came out 1016 wide, ex is 16 and the second move asks
      // for 984.
      const int ex = std::max(0, got.Width() - fitted.Width());
      const int ey = std::max(0, got.Height() - fitted.Height());
      if (ex || ey) MoveWindow(fitted.left, fitted.top, fitted.Width() - ex, fitted.Height() - ey);
    }
  }
  UpdateScrollBars();
  GetTabStopConfig().SetFirstFocus(this);
  return TRUE;
}

void CDialogExMid::OnOK() {
  SaveWindowPlacement();
  EndDialog(IDOK);
}

void CDialogExMid::OnCancel() {
  SaveWindowPlacement();
  // In a pop-up the library closes it without a value.
  if (IsPopupDlg()) {
    CBCGPDialog::OnCancel();
    return;
  }
  EndDialog(IDCANCEL);
}

void CDialogExMid::OnClose() {
  SaveWindowPlacement();
  CBCGPDialog::OnClose();
}

// Child windows still exist while the parent handles WM_DESTROY, so the control values can still
// be read here, before the base class runs.
void CDialogExMid::OnDestroy() {
  SaveWindowPlacement();
  if (m_bKeepCtrlValues) SaveCtrlDefValues();
  CBCGPDialog::OnDestroy();
}

BOOL CDialogExMid::ShowWindow(int nCmdShow) {
  // Saves while the window is still visible and in its normal state, because a hidden dialog may
  // be shown again without ever passing through OnOK or OnCancel.
  if (nCmdShow == SW_HIDE && m_hWnd && IsWindowVisible() && !IsZoomed() && !IsIconic()) SaveWindowPlacement();
  return CBCGPDialog::ShowWindow(nCmdShow);
}

BOOL CDialogExMid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // Swallowed here, so Escape never reaches the dialog handling that would turn it into a
    // cancel.
    if (pMsg->wParam == VK_ESCAPE) return TRUE;
    if (GetTabStopConfig().HandleKey(this, pMsg)) return TRUE;
  }
  return CBCGPDialog::PreTranslateMessage(pMsg);
}

// Zero lacks the DC_HASDEFID flag, which tells the asker that the dialog has no default button.
LRESULT CDialogExMid::OnGetDefId(WPARAM, LPARAM) { return 0; }

void CDialogExMid::OnLButtonDown(UINT nFlags, CPoint point) {
  // The system's own window move is tried first; the manual drag with mouse capture starts only
  // when BeginSystemMove returns false.
  if (m_bDragByClient && !(GetStyle() & WS_CHILD) && !IsZoomed() && !BeginSystemMove(*this)) {
    m_bDragging = true;
    m_ptDragCursor = point;
    // Kept in screen coordinates because the window moves under the cursor, which would shift
    // client coordinates during the drag.
    ClientToScreen(&m_ptDragCursor);
    CRect rc;
    GetWindowRect(&rc);
    m_ptDragWindow = rc.TopLeft();
    SetCapture();
  }
  CBCGPDialog::OnLButtonDown(nFlags, point);
}

void CDialogExMid::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging && (nFlags & MK_LBUTTON)) {
    CPoint screen = point;
    ClientToScreen(&screen);
    // Always counted from the starting point, so no rounding or lost moves add up. A window at
    // (100, 100), pressed at (150, 120) and dragged to (170, 125), goes to (120, 105).
    SetWindowPos(nullptr, m_ptDragWindow.x + screen.x - m_ptDragCursor.x,
                 m_ptDragWindow.y + screen.y - m_ptDragCursor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (m_bDragging) {
    m_bDragging = false;  // the button went up elsewhere
  }
  CBCGPDialog::OnMouseMove(nFlags, point);
}

void CDialogExMid::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = false;
    ::ReleaseCapture();
  }
  CBCGPDialog::OnLButtonUp(nFlags, point);
}

// ---- control values ----------------------------------------------------------------------

int CDialogExMid::RegisterCtrlDefValue(UINT nCtrlID, const CString& strDefault) {
  if (nCtrlID == 0 || !m_hWnd) return 0;
  CWnd* ctrl = GetDlgItem(static_cast<int>(nCtrlID));
  if (!ctrl) {
    LOG(WARNING) << "control " << nCtrlID << " of dialog " << m_nIDTemplate << " not found for its remembered value";
    return 0;
  }
  const CString kind = loom::controls::CtrlKindOf(ctrl);
  CUserCtrlDefValueList& list = GetUserCtrlDefValueList();
  CString value;
  // On first use the default is put in the list, so later lookups find a value; a remembered value
  // takes precedence over strDefault.
  if (!list.Find(m_nIDTemplate, nCtrlID, kind, value)) {
    value = strDefault;
    list.SetValue(m_nIDTemplate, nCtrlID, value, kind);
  }
  loom::controls::ApplyCtrlValue(ctrl, kind, value);
  auto same = [&](const RegisteredCtrl& r) { return r.id == nCtrlID; };
  // Registering a control twice applies its value again but keeps one entry. The kind is stored so
  // that SaveCtrlDefValues reads the control the same way.
  if (std::none_of(m_ctrlDefs.begin(), m_ctrlDefs.end(), same)) m_ctrlDefs.push_back({nCtrlID, kind});
  return 1;
}

void CDialogExMid::SaveCtrlDefValues() {
  if (!m_hWnd) return;
  CUserCtrlDefValueList& list = GetUserCtrlDefValueList();
  for (const RegisteredCtrl& r : m_ctrlDefs) {
    CWnd* ctrl = GetDlgItem(static_cast<int>(r.id));
    // Controls that have gone since registration are skipped, and their values in the list stay.
    if (ctrl) list.SetValue(m_nIDTemplate, r.id, loom::controls::ReadCtrlValue(ctrl, r.kind), r.kind);
  }
}

// ---- scrolling -----------------------------------------------------------------------------

void CDialogExMid::SetDisplaySize(int cx, int cy) {
  // Negative sizes become 0, and with either side 0 UpdateScrollBars returns without touching the
  // bars.
  m_sizeContent = CSize(std::max(0, cx), std::max(0, cy));
  UpdateScrollBars();
}

void CDialogExMid::OnSize(UINT nType, int cx, int cy) {
  Invalidate();
  CBCGPDialog::OnSize(nType, cx, cy);
  // The layout places controls using the current scroll offset; UpdateScrollBars may then change
  // that offset and moves them by the difference, so it comes second.
  LayoutResizeCtrls();
  UpdateScrollBars();
}

// ---- the row-and-column layout ---------------------------------------------------------------

void CDialogExMid::AddResizeCtrl(CWnd* pWnd, int nRow, int nCol, int nWidth, int nHeight, int nGap, int, double dScaleX,
                                 double dScaleY) {
  if (!pWnd || !pWnd->m_hWnd) return;
  // Adding a control again replaces its earlier entry, so each window is placed once.
  std::erase_if(m_resizeCtrls, [&](const ResizeCtrl& r) { return r.hwnd == pWnd->m_hWnd; });
  m_resizeCtrls.push_back({pWnd->m_hWnd, nRow, nCol, nWidth, nHeight, nGap, dScaleX, dScaleY});
  // LayoutResizeCtrls walks the list in one pass and needs each row's entries side by side. The
  // stable sort keeps entries with equal row and column in the order they were added.
  std::stable_sort(m_resizeCtrls.begin(), m_resizeCtrls.end(), [](const ResizeCtrl& a, const ResizeCtrl& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
}

void CDialogExMid::LayoutResizeCtrls() {
  if (!m_hWnd || m_resizeCtrls.empty()) return;
  CRect client;
  GetClientRect(&client);
  int rowTop = 0;
  // The outer loop has no step of its own: the inner loop advances i through the row.
  for (size_t i = 0; i < m_resizeCtrls.size();) {
    const int row = m_resizeCtrls[i].row;
    int x = 0, rowHeight = 0;
    for (; i < m_resizeCtrls.size() && m_resizeCtrls[i].row == row; ++i) {
      const ResizeCtrl& r = m_resizeCtrls[i];
      x += r.gap;
      const int top = rowTop + r.gap;
      // A negative width fills the rest of the client area, less the gap: with 300 in the client,
      // x at 100 and a gap of 5 it is 195. Other widths are scaled and rounded, so 75 at 1.5 gives
      // 113.
      const int w = r.cx < 0 ? std::max(0, client.Width() - x - r.gap) : static_cast<int>(r.cx * r.scaleX + 0.5);
      const int h = r.cy < 0 ? std::max(0, client.Height() - top - r.gap) : static_cast<int>(r.cy * r.scaleY + 0.5);
      // Positions are reckoned in content coordinates and shifted by the scroll offset only here,
      // so x and top stay unscrolled for the next control.
      if (CWnd* wnd = CWnd::FromHandle(r.hwnd)) wnd->MoveWindow(x - m_ptScroll.x, top - m_ptScroll.y, w, h);
      x += w;
      // The tallest control with its gap sets the row's height: a gap of 5 and a height of 20 put
      // the next row at 25.
      rowHeight = std::max(rowHeight, r.gap + h);
    }
    rowTop += rowHeight;
  }
}

void CDialogExMid::UpdateScrollBars() {
  // The flag stops a nested call while the bars are being placed. Size messages that arrive before
  // OnInitDialog has set a content size end here too.
  if (!m_hWnd || m_bInLayout || m_sizeContent.cx <= 0 || m_sizeContent.cy <= 0) return;
  m_bInLayout = true;
  CRect client;
  GetClientRect(&client);
  bool needV = m_sizeContent.cy > client.Height();
  bool needH = m_sizeContent.cx > client.Width() - (needV ? kScrollBarSize : 0);
  // Each bar takes room from the other direction, so the vertical need is tested again. With 800 x
  // 600 content in a 700 x 600 client, the horizontal bar leaves 584 of height, so both bars show,
  // with ranges of 116 and 16.
  if (needH && !needV) needV = m_sizeContent.cy > client.Height() - kScrollBarSize;
  const int viewCx = client.Width() - (needV ? kScrollBarSize : 0);
  const int viewCy = client.Height() - (needH ? kScrollBarSize : 0);
  auto place = [&](CScrollBar& bar, UINT id, bool need, DWORD style, const CRect& rc, int range) {
    // A bar is created the first time it is needed and afterwards only shown or hidden.
    if (need && !bar.m_hWnd) bar.Create(WS_CHILD | style, rc, this, id);
    if (!bar.m_hWnd) return;
    bar.MoveWindow(&rc);
    bar.SetScrollRange(0, std::max(0, range));
    bar.CWnd::ShowWindow(need ? SW_SHOW : SW_HIDE);
  };
  place(m_vScroll, kVScrollId, needV, kSbsVert, CRect(viewCx, 0, client.Width(), viewCy), m_sizeContent.cy - viewCy);
  place(m_hScroll, kHScrollId, needH, 0, CRect(0, viewCy, viewCx, client.Height()), m_sizeContent.cx - viewCx);
  m_bInLayout = false;
  // Keep the offset inside the new range.
  ScrollTo(CPoint(needH ? std::min<int>(m_ptScroll.x, m_sizeContent.cx - viewCx) : 0,
                  needV ? std::min<int>(m_ptScroll.y, m_sizeContent.cy - viewCy) : 0));
}

// The one place that changes m_ptScroll. It limits the target to the visible bars' ranges, and a
// direction whose bar is hidden or missing goes back to 0.
void CDialogExMid::ScrollTo(CPoint pt) {
  if (!m_hWnd) return;
  int maxX = 0, maxY = 0, minPos = 0;
  if (m_hScroll.m_hWnd && m_hScroll.IsWindowVisible()) m_hScroll.GetScrollRange(&minPos, &maxX);
  if (m_vScroll.m_hWnd && m_vScroll.IsWindowVisible()) m_vScroll.GetScrollRange(&minPos, &maxY);
  const CPoint target(std::clamp<int>(pt.x, 0, maxX), std::clamp<int>(pt.y, 0, maxY));
  // Old offset less new: scrolling down from 0 to 16 gives -16, which moves the controls up.
  const int dx = m_ptScroll.x - target.x;
  const int dy = m_ptScroll.y - target.y;
  m_ptScroll = target;
  if (m_hScroll.m_hWnd) m_hScroll.SetScrollPos(target.x);
  if (m_vScroll.m_hWnd) m_vScroll.SetScrollPos(target.y);
  if (dx == 0 && dy == 0) return;
  for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    // The bars are children too and must stay at the edges while the content moves.
    if (child == &m_vScroll || child == &m_hScroll) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.OffsetRect(dx, dy);
    child->MoveWindow(&rc);
  }
  Invalidate();
}

// Only proposes a position, which may be negative or beyond the end; ScrollTo brings it into
// range. Codes not listed, such as the end of a scroll, keep the current position.
int CDialogExMid::ScrollStep(UINT code, UINT pos, int current, int page, int limit) {
  switch (code) {
    case SB_LINEUP:
      return current - kLineStep;
    case SB_LINEDOWN:
      return current + kLineStep;
    case SB_PAGEUP:
      return current - page;
    case SB_PAGEDOWN:
      return current + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return static_cast<int>(pos);
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return limit;
    default:
      return current;
  }
}

void CDialogExMid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Other scroll bars in the dialog go to the base class. A null pointer, which stands for the
  // window's own bar, is handled like m_vScroll.
  if (pScrollBar && pScrollBar != &m_vScroll) {
    CBCGPDialog::OnVScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  CRect client;
  GetClientRect(&client);
  ScrollTo(CPoint(m_ptScroll.x, ScrollStep(nSBCode, nPos, m_ptScroll.y, client.Height(), m_sizeContent.cy)));
}

void CDialogExMid::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar && pScrollBar != &m_hScroll) {
    CBCGPDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  CRect client;
  GetClientRect(&client);
  // The content width passed as the limit exceeds the largest offset, and ScrollTo cuts it to the
  // bar's range.
  ScrollTo(CPoint(ScrollStep(nSBCode, nPos, m_ptScroll.x, client.Width(), m_sizeContent.cx), m_ptScroll.y));
}

/*
 * Shows a picture at a zoom factor and lets the user scroll over it. The owner's picture or else
 * the canvas is scaled by ScaledSize, and that size drives the scroll limits and the painting
 * alike. Changes of picture, zoom or window size go through UpdateScrollBars, which brings the
 * offset back into range and requests a repaint; OnPaint then only reads the state.
 */
#include "ViewCtrl.h"

#include <algorithm>

#include "Gdi.h"

IMPLEMENT_DYNAMIC(CViewCtrl, CWnd)

namespace {
constexpr int kLineStep = 20;
}

BEGIN_MESSAGE_MAP(CViewCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

BOOL CViewCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd, nID)) return FALSE;
  UpdateScrollBars();
  return TRUE;
}

// The new canvas replaces the old one only after it was created, so a failure keeps the old one.
// Success destroys the old canvas, and pointers from GetCanvas to it become invalid.
BOOL CViewCtrl::CreateCanvas(int nWidth, int nHeight) {
  auto canvas = std::make_unique<CDib>();
  if (nWidth <= 0 || nHeight <= 0 || !canvas->Create(nWidth, nHeight, 24)) return FALSE;
  m_canvas = std::move(canvas);
  UpdateScrollBars();
  return TRUE;
}

CSize CViewCtrl::ScaledSize() const {
  const CDib* dib = Shown();
  if (!dib || dib->IsEmpty()) return CSize(0, 0);
  // Adding 0.5 rounds to the nearest pixel: 101 pixels at zoom 0.5 give 50.5 + 0.5, so 51.
  return CSize(static_cast<int>(dib->GetWidth() * m_dZoom + 0.5), static_cast<int>(dib->GetHeight() * m_dZoom + 0.5));
}

void CViewCtrl::SetZoom(double dZoom) {
  if (dZoom <= 0) return;
  m_dZoom = dZoom;
  UpdateScrollBars();
}

void CViewCtrl::FitToWindow() {
  const CDib* dib = Shown();
  if (!m_hWnd || !dib || dib->IsEmpty()) return;
  // Fit without the bars: a fitted picture needs none.
  ShowScrollBar(SB_BOTH, FALSE);
  // Measured after the bars are hidden, because they take space from the client area.
  CRect client;
  GetClientRect(&client);
  const double zx = static_cast<double>(client.Width()) / dib->GetWidth();
  const double zy = static_cast<double>(client.Height()) / dib->GetHeight();
  // The smaller ratio makes both sides fit: 1600x900 in a client of 800x600 gives 0.5 and 0.67, so
  // 0.5 is used. The floor of 0.01 keeps the zoom positive when the client area is empty.
  m_dZoom = std::max(0.01, std::min(zx, zy));
  m_ptOffset = CPoint(0, 0);
  UpdateScrollBars();
}

void CViewCtrl::UpdateScrollBars() {
  // Without a window there is nothing to set; Create calls this again once the window exists.
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const CSize size = ScaledSize();
  auto set = [&](int bar, int content, int page, LONG& offset) {
    // For content 1000 and page 300 the offset is held within 0 to 700. Content smaller than the
    // page gives 0.
    offset = std::clamp<LONG>(offset, 0, std::max(0, content - page));
    // The range ends at content - 1 because Windows limits the position to maximum - page + 1: 999
    // - 300 + 1 = 700, the same limit as the clamp.
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, content - 1),
                  static_cast<UINT>(std::max(0, page)),
                  static_cast<int>(offset),
                  0};
    SetScrollInfo(bar, &si, TRUE);
  };
  if (m_bHideScrollBars) {
    ShowScrollBar(SB_BOTH, FALSE);
    m_ptOffset.x = std::clamp<LONG>(m_ptOffset.x, 0, std::max(0, size.cx - client.Width()));
    m_ptOffset.y = std::clamp<LONG>(m_ptOffset.y, 0, std::max(0, size.cy - client.Height()));
  } else {
    set(SB_HORZ, size.cx, client.Width(), m_ptOffset.x);
    set(SB_VERT, size.cy, client.Height(), m_ptOffset.y);
  }
  Invalidate();
}

BOOL CViewCtrl::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint fills everything

void CViewCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Comes before the early return, since the background is not erased elsewhere and old pixels
  // would remain without a picture.
  dc.FillSolidRect(&client, kBackground);
  const CDib* dib = Shown();
  if (!dib || dib->IsEmpty()) return;
  const CSize size = ScaledSize();
  // Centred while smaller than the window, else from the scroll offset.
  const int x = size.cx < client.Width() ? (client.Width() - size.cx) / 2 : -m_ptOffset.x;
  const int y = size.cy < client.Height() ? (client.Height() - size.cy) / 2 : -m_ptOffset.y;
  dib->Draw(&dc, CRect(x, y, x + size.cx, y + size.cy));
}

void CViewCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  UpdateScrollBars();
}

void CViewCtrl::Scroll(int nBar, UINT nSBCode, UINT nPos) {
  CRect client;
  GetClientRect(&client);
  const CSize size = ScaledSize();
  const bool horz = nBar == SB_HORZ;
  // A reference, so the clamped result below goes straight into the offset that OnPaint uses.
  LONG& offset = horz ? m_ptOffset.x : m_ptOffset.y;
  const int page = horz ? client.Width() : client.Height();
  const int limit = std::max(0, (horz ? size.cx : size.cy) - page);
  int next = offset;
  switch (nSBCode) {
    case SB_LINEUP:
      next -= kLineStep;
      break;
    case SB_LINEDOWN:
      next += kLineStep;
      break;
    case SB_PAGEUP:
      next -= page;
      break;
    case SB_PAGEDOWN:
      next += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = static_cast<int>(nPos);
      break;
    case SB_TOP:
      next = 0;
      break;
    case SB_BOTTOM:
      next = limit;
      break;
    default:
      return;
  }
  // One clamp serves the cases above: with limit 700 and page 300, a page down from 500 asks for
  // 800 and stops at 700.
  offset = std::clamp(next, 0, limit);
  SetScrollPos(nBar, offset);
  Invalidate();
}

void CViewCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_HORZ, nSBCode, nPos); }
void CViewCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { Scroll(SB_VERT, nSBCode, nPos); }

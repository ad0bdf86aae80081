// Painting windows: the paint scope, CPaintDC, CClientDC, CWindowDC, CMemDC.
#include <glog/logging.h>

#include "GdiDCImpl.h"

namespace {
// The innermost paint in progress on this thread (paints run on the UI thread
// and nest when a child is painted inside its parent's paint).
thread_local CPaintScope* t_innermost = nullptr;
}  // namespace

CPaintScope::CPaintScope(CWnd* window, QPainter* painter, const QRect& paintRect)
    : m_outer(t_innermost), m_window(window), m_painter(painter), m_paintRect(paintRect) {
  t_innermost = this;
}

CPaintScope::~CPaintScope() { t_innermost = m_outer; }

QPainter* CPaintScope::PainterFor(const CWnd* window, QRect* paintRect) {
  for (CPaintScope* s = t_innermost; s; s = s->m_outer) {
    if (s->m_window == window) {
      if (paintRect) *paintRect = s->m_paintRect;
      return s->m_painter;
    }
  }
  return nullptr;
}

namespace {
QPainter* PainterOrLog(const CWnd* window, const char* kind, QRect* paintRect = nullptr) {
  QPainter* painter = CPaintScope::PainterFor(window, paintRect);
  if (!painter) {
    LOG_FIRST_N(INFO, 3) << kind << " outside a paint of its window: it measures only";
  }
  return painter;
}
}  // namespace

CPaintDC::CPaintDC(CWnd* window) : CDC(PainterOrLog(window, "CPaintDC", nullptr)) {
  QRect area;
  if (CPaintScope::PainterFor(window, &area)) m_ps.rcPaint = RectFromQRect(area);
  m_ps.hdc = m_hDC;
  m_ps.fErase = FALSE;
}

CClientDC::CClientDC(CWnd* window) : CDC(PainterOrLog(window, "CClientDC")) {}
CWindowDC::CWindowDC(CWnd* window) : CDC(PainterOrLog(window, "CWindowDC")) {}

CMemDC::CMemDC(CDC& target, const CRect& rect) : m_target(target), m_rect(rect) {
  m_dc.CreateCompatibleDC(&target);
  if (m_rect.Width() > 0 && m_rect.Height() > 0 &&
      m_bitmap.CreateCompatibleBitmap(&target, m_rect.Width(), m_rect.Height())) {
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    // Drawing at the rectangle's own coordinates lands at the bitmap's origin.
    if (QPainter* p = m_dc.GetPainter()) p->translate(-m_rect.left, -m_rect.top);
    // Start from what the target shows, as the area would look without buffering.
    if (target.GetImage())
      m_dc.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &target, m_rect.left, m_rect.top, SRCCOPY);
  }
}

CMemDC::~CMemDC() {
  if (m_oldBitmap) {
    if (QPainter* p = m_dc.GetPainter()) p->resetTransform();
    m_target.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_dc, 0, 0, SRCCOPY);
    m_dc.SelectObject(m_oldBitmap);
  }
}

/*
 * Shows a column's header item in a small popup of its own. Create stores the grid and column,
 * measures the caption and makes the window hidden; OnPaint then asks the same grid to draw the
 * item, so the grid must outlive the popup.
 */
#include "BCGPHeaderItemDragWnd.h"

#include <QWidget>

#include "BCGPGridCtrl.h"
#include "Cursor.h"
#include "Gdi.h"

IMPLEMENT_DYNAMIC(CBCGPHeaderItemDragWnd, CWnd)

BEGIN_MESSAGE_MAP(CBCGPHeaderItemDragWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CBCGPHeaderItemDragWnd::Create(CBCGPGridCtrl* pGrid, int nColumn) {
  if (!pGrid || !pGrid->GetSafeHwnd() || nColumn < 0 || nColumn >= pGrid->GetColumnCount()) return FALSE;
  m_pGrid = pGrid;
  m_nColumn = nColumn;
  CSize extent;
  {
    CClientDC dc(pGrid);
    // OnPaint selects the same font, so the size measured here suits the text drawn there.
    CFont* old = dc.SelectObject(pGrid->GetGridFont());
    const CString caption = pGrid->GetColumnName(nColumn);
    extent = dc.GetTextExtent(caption, caption.GetLength());
    dc.SelectObject(old);
  }
  // A caption measured as 60 by 16 gives a window of 80 by 26.
  const CRect rect(0, 0, extent.cx + 20, extent.cy + 10);
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_DISABLED, rect, pGrid, 0))
    return FALSE;
  if (QWidget* w = GetWidget()) {
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events go to the widgets beneath as if the popup were not there.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  return TRUE;
}

void CBCGPHeaderItemDragWnd::PostNcDestroy() { delete this; }

// Reports the background as handled, so nothing is filled before OnPaint draws.
BOOL CBCGPHeaderItemDragWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CBCGPHeaderItemDragWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  if (!m_pGrid || m_nColumn < 0) return;
  CFont* old = dc.SelectObject(m_pGrid->GetGridFont());
  // The header item's face and frame, then the caption centred on one line.
  m_pGrid->GetColumnsInfo().DrawColumn(&dc, m_nColumn, rect, 5, 0, FALSE, TRUE, FALSE);
  dc.SelectObject(old);
}

BOOL CBCGPHeaderItemDragWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bDefaultCursor) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  ::SetCursor(nullptr);
  return TRUE;
}

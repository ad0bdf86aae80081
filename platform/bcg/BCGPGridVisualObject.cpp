/*
 * Keeps a child grid window in step with a visual object's rectangle and visibility. CreateGrid
 * needs a container whose owner window already exists; after it, SetRect and OnVisibleChanged both
 * end in PlaceWindow, which does nothing while there is no grid window.
 */
#include "BCGPGridVisualObject.h"

#include "BCGPChart.h"

IMPLEMENT_DYNAMIC(CBCGPGridVisualObject, CBCGPBaseVisualObject)

CBCGPGridVisualObject::CBCGPGridVisualObject() = default;

CBCGPGridVisualObject::~CBCGPGridVisualObject() = default;

BOOL CBCGPGridVisualObject::CreateGrid(std::unique_ptr<CBCGPGridCtrl> pGrid, UINT nID) {
  CBCGPVisualContainer* container = GetParentContainer();
  CWnd* parent = container ? container->GetOwnerCtrl() : nullptr;
  if (!pGrid || !parent || !parent->GetSafeHwnd()) return FALSE;
  const DWORD style = WS_CHILD | WS_BORDER | (IsVisible() && !m_rect.IsRectEmpty() ? WS_VISIBLE : 0);
  if (!pGrid->Create(style, m_rect, parent, nID)) return FALSE;
  // Stored after the window exists, so a failed Create leaves m_pGrid as it was.
  m_pGrid = std::move(pGrid);
  return TRUE;
}

void CBCGPGridVisualObject::SetRect(const CRect& rect, BOOL bRedraw) {
  CBCGPBaseVisualObject::SetRect(rect, bRedraw);
  PlaceWindow();
}

void CBCGPGridVisualObject::OnDraw(CDC*) {}

void CBCGPGridVisualObject::OnVisibleChanged(BOOL) { PlaceWindow(); }

void CBCGPGridVisualObject::PlaceWindow() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  const BOOL shown = IsVisible() && !m_rect.IsRectEmpty();
  // An empty rectangle is not applied; the window keeps its last place and is hidden.
  if (!m_rect.IsRectEmpty()) m_pGrid->MoveWindow(&m_rect, FALSE);
  m_pGrid->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

/*
 * Keeps visual objects in a container that owns them, paints them and finds them by point. A
 * change of rectangle marks an object dirty; the layout is then redone either at once by its
 * Redraw or at the next paint by the container's OnDraw, and both clear the flag. Redraw itself
 * paints nothing: it goes up to the container, which invalidates the owning window if there is
 * one.
 */
#include "BCGPVisualContainer.h"

#include <algorithm>

#include "BCGPChart.h"

IMPLEMENT_DYNAMIC(CBCGPBaseVisualObject, CObject)
IMPLEMENT_DYNCREATE(CBCGPVisualContainer, CObject)

CBCGPBaseVisualObject::~CBCGPBaseVisualObject() = default;

void CBCGPBaseVisualObject::SetRect(const CRect& rect, BOOL bRedraw) {
  m_rect = rect;
  m_bDirty = TRUE;
  if (bRedraw) Redraw();
}

void CBCGPBaseVisualObject::SetVisible(BOOL bVisible, BOOL bRedraw) {
  // The negations compare truth only, so going from 1 to 2 is no change. The flag is stored before
  // the hook runs, so an override already sees the new state.
  const BOOL changed = !m_bVisible != !bVisible;
  m_bVisible = bVisible;
  if (changed) OnVisibleChanged(bVisible);
  if (bRedraw) Redraw();
}

void CBCGPBaseVisualObject::Redraw() {
  if (m_bDirty) {
    AdjustLayout();
    m_bDirty = FALSE;
  }
  if (m_pContainer) m_pContainer->Redraw();
}

BOOL CBCGPBaseVisualObject::OnGetToolTip(const CPoint&, CString&, CString&) { return FALSE; }

CBCGPVisualContainer::~CBCGPVisualContainer() = default;

CBCGPBaseVisualObject* CBCGPVisualContainer::Add(std::unique_ptr<CBCGPBaseVisualObject> pObject) {
  if (!pObject) return nullptr;
  pObject->SetParentContainer(this);
  m_objects.push_back(std::move(pObject));
  return m_objects.back().get();
}

CBCGPBaseVisualObject* CBCGPVisualContainer::operator[](int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_objects[static_cast<size_t>(nIndex)].get() : nullptr;
}

CBCGPBaseVisualObject* CBCGPVisualContainer::GetFromPoint(const CPoint& pt) const {
  // Later objects are painted over earlier ones, so the search runs backwards to find the topmost.
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
    const CRect& r = (*it)->GetRect();
    if ((*it)->IsVisible() && !r.IsRectEmpty() && r.PtInRect(pt)) return it->get();
  }
  return nullptr;
}

void CBCGPVisualContainer::SetFillBrush(COLORREF clrFill, double dblOpacity) {
  m_clrFill = clrFill;
  // The clamp keeps the blend in OnDraw within 0 to 255.
  m_dblFillOpacity = std::clamp(dblOpacity, 0.0, 1.0);
}

void CBCGPVisualContainer::EnableScrollBars(BOOL bEnable, int nStyle) {
  m_bScrollBars = bEnable;
  m_nScrollBarsStyle = nStyle;
}

void CBCGPVisualContainer::SetDirty(BOOL bDirty) {
  for (auto& o : m_objects) o->SetDirty(bDirty);
}

void CBCGPVisualContainer::Redraw() {
  if (m_pCtrl && m_pCtrl->GetSafeHwnd()) m_pCtrl->Invalidate();
}

BOOL CBCGPVisualContainer::OnMouseDblClick(int, const CBCGPPoint&) { return FALSE; }

void CBCGPVisualContainer::OnDraw(CDC* pDC, const CRect& rectClip) {
  if (!pDC) return;
  // The fill over white at its opacity.
  auto blend = [this](int part) { return static_cast<BYTE>(255 - (255 - part) * m_dblFillOpacity); };
  pDC->FillSolidRect(&rectClip,
                     RGB(blend(GetRValue(m_clrFill)), blend(GetGValue(m_clrFill)), blend(GetBValue(m_clrFill))));
  for (auto& o : m_objects) {
    // Objects skipped here keep their dirty flag, so they are laid out when they are first
    // painted.
    if (!o->IsVisible() || o->GetRect().IsRectEmpty()) continue;
    if (o->IsDirty()) {
      o->AdjustLayout();
      o->SetDirty(FALSE);
    }
    o->OnDraw(pDC);
  }
}

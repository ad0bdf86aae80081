// The library's visual objects and the container that holds them: objects
// with an id, a rectangle, a visible and a dirty flag, drawn in the order
// added over the container's fill, found by a point, and a container that
// reports double clicks through a hook of its own.
#pragma once

#include <memory>
#include <vector>

#include "Gdi.h"
#include "Object.h"

class CBCGPVisualContainer;
class CBCGPVisualContainerCtrl;

// A point in real coordinates, as the library keeps them.
struct CBCGPPoint {
  CBCGPPoint() = default;
  CBCGPPoint(double px, double py) : x(px), y(py) {}
  CBCGPPoint(const POINT& pt) : x(pt.x), y(pt.y) {}  // NOLINT: converts as the library's does
  operator CPoint() const { return CPoint(static_cast<int>(x), static_cast<int>(y)); }  // NOLINT
  double x = 0;
  double y = 0;
};

class CBCGPBaseVisualObject : public CObject {
  DECLARE_DYNAMIC(CBCGPBaseVisualObject)

 public:
  CBCGPBaseVisualObject() = default;
  ~CBCGPBaseVisualObject() override;

  void SetID(UINT nID) { m_nID = nID; }
  UINT GetID() const { return m_nID; }
  // The rectangle in the container's coordinates; an empty one takes no room.
  virtual void SetRect(const CRect& rect, BOOL bRedraw = FALSE);
  const CRect& GetRect() const { return m_rect; }
  void SetVisible(BOOL bVisible, BOOL bRedraw = FALSE);
  BOOL IsVisible() const { return m_bVisible; }
  void SetDirty(BOOL bDirty = TRUE) { m_bDirty = bDirty; }
  BOOL IsDirty() const { return m_bDirty; }
  // Lays out again when dirty and has the container's window repainted.
  void Redraw();

  virtual void AdjustLayout() {}
  virtual void OnDraw(CDC* pDC) { (void)pDC; }
  // The tip of a point over the object: its text and a description; FALSE when none.
  virtual BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr);
  // The mouse over the object (container coordinates). A press the object answers TRUE to is
  // its own: the moves and the release up to the button's release go to it alone.
  virtual BOOL OnMouseDown(int nButton, const CBCGPPoint& pt) {
    (void)nButton, (void)pt;
    return FALSE;
  }
  virtual void OnMouseMove(const CBCGPPoint& pt) { (void)pt; }
  virtual void OnMouseUp(int nButton, const CBCGPPoint& pt) { (void)nButton, (void)pt; }
  // A wheel turn over the object; FALSE when it does nothing with it.
  virtual BOOL OnMouseWheel(const CBCGPPoint& pt, short zDelta) {
    (void)pt, (void)zDelta;
    return FALSE;
  }

  CBCGPVisualContainer* GetParentContainer() const { return m_pContainer; }
  void SetParentContainer(CBCGPVisualContainer* pContainer) { m_pContainer = pContainer; }

 protected:
  // After SetVisible changed the flag (an object hosting a window shows or hides it).
  virtual void OnVisibleChanged(BOOL bVisible) { (void)bVisible; }

  CRect m_rect;

 private:
  UINT m_nID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bDirty = TRUE;
  CBCGPVisualContainer* m_pContainer = nullptr;  // not owned
};

class CBCGPVisualContainer : public CObject {
  DECLARE_DYNCREATE(CBCGPVisualContainer)

 public:
  CBCGPVisualContainer() = default;
  ~CBCGPVisualContainer() override;

  // Takes the object over; the pointer stays valid while the container lives.
  CBCGPBaseVisualObject* Add(std::unique_ptr<CBCGPBaseVisualObject> pObject);
  template <class T>
  T* AddNew() {
    return static_cast<T*>(Add(std::make_unique<T>()));
  }
  int GetCount() const { return static_cast<int>(m_objects.size()); }
  CBCGPBaseVisualObject* operator[](int nIndex) const;
  // The last added visible object whose rectangle holds the point; null when none.
  CBCGPBaseVisualObject* GetFromPoint(const CPoint& pt) const;

  void SetRect(const CRect& rect) { m_rect = rect; }
  const CRect& GetRect() const { return m_rect; }
  void SetFillBrush(COLORREF clrFill, double dblOpacity);
  COLORREF GetFillColor() const { return m_clrFill; }
  double GetFillOpacity() const { return m_dblFillOpacity; }
  void SetDrawDynamicObjectsOnTop(BOOL bSet) { m_bDrawDynamicOnTop = bSet; }
  BOOL IsDrawDynamicObjectsOnTop() const { return m_bDrawDynamicOnTop; }
  // Scroll bars over a content larger than the window; the style is the library's number.
  void EnableScrollBars(BOOL bEnable, int nStyle = 0);
  BOOL AreScrollBarsEnabled() const { return m_bScrollBars; }
  int GetScrollBarsStyle() const { return m_nScrollBarsStyle; }
  // Every object dirty (or clean).
  void SetDirty(BOOL bDirty = TRUE);
  // Has the owning window repainted.
  void Redraw();

  // A double click; the base does nothing and returns FALSE.
  virtual BOOL OnMouseDblClick(int nButton, const CBCGPPoint& pt);
  // The fill, then the visible objects with a rectangle, in the order added.
  virtual void OnDraw(CDC* pDC, const CRect& rectClip);

  CBCGPVisualContainerCtrl* GetOwnerCtrl() const { return m_pCtrl; }
  void SetOwnerCtrl(CBCGPVisualContainerCtrl* pCtrl) { m_pCtrl = pCtrl; }

 private:
  std::vector<std::unique_ptr<CBCGPBaseVisualObject>> m_objects;
  CRect m_rect;
  COLORREF m_clrFill = RGB(255, 255, 255);
  double m_dblFillOpacity = 1.0;
  BOOL m_bDrawDynamicOnTop = TRUE;
  BOOL m_bScrollBars = FALSE;
  int m_nScrollBarsStyle = 0;
  CBCGPVisualContainerCtrl* m_pCtrl = nullptr;  // not owned
};

// A visual object that hosts a grid window in its container's window: the window takes the
// object's rectangle and is shown and hidden with the object.
#pragma once

#include <memory>

#include "BCGPGridCtrl.h"
#include "BCGPVisualContainer.h"

class CBCGPGridVisualObject : public CBCGPBaseVisualObject {
  DECLARE_DYNAMIC(CBCGPGridVisualObject)

 public:
  CBCGPGridVisualObject();
  ~CBCGPGridVisualObject() override;

  // Takes the grid over and makes its window, a child of the container's window with the id,
  // shown when the object is; FALSE (and no grid) when the object has no container window yet
  // or the window could not be made.
  BOOL CreateGrid(std::unique_ptr<CBCGPGridCtrl> pGrid, UINT nID);
  CBCGPGridCtrl* GetGridCtrl() const { return m_pGrid.get(); }

  // The window follows the rectangle; an empty one hides it.
  void SetRect(const CRect& rect, BOOL bRedraw = FALSE) override;
  // The window draws itself.
  void OnDraw(CDC* pDC) override;

 protected:
  void OnVisibleChanged(BOOL bVisible) override;

 private:
  void PlaceWindow();
  std::unique_ptr<CBCGPGridCtrl> m_pGrid;
};

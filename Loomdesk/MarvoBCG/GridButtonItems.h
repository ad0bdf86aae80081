// Button cells: a push button with the cell text and an icon button showing
// one image of an image list. A press on the value, Space or Enter sends
// WM_COMMAND with the cell's command id to the grid (the grid panel's
// cells use ID_GRID_CELL_BUTTON, which the program grid turns into
// UM_GRID_BUTTON_CLICKED to its owner). Both are created not editable.
#pragma once

#include "BCGPGridItem.h"
#include "BCGPToolBarImages.h"

class CButtonItem : public CBCGPGridItem {
  DECLARE_DYNCREATE(CButtonItem)

 public:
  CButtonItem(LPCWSTR lpszText, UINT nCommandId);

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  // The hand cursor.
  BOOL OnSetCursor() const override;
  BOOL PushChar(UINT nChar) override;
  BOOL IsPushButton() const override { return TRUE; }

  UINT GetCommandId() const { return m_nCommandId; }

 protected:
  CButtonItem();

  UINT m_nCommandId = 0;
};

class CButtonIconItem : public CBCGPGridItem {
 public:
  // The image list is read here and not kept (null: no image).
  CButtonIconItem(UINT nCommandId, CImageList* pImageList, int nImage);
  ~CButtonIconItem() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  // FALSE: the grid's own cursor.
  BOOL OnSetCursor() const override { return FALSE; }
  BOOL PushChar(UINT nChar) override;
  BOOL IsPushButton() const override { return TRUE; }

  UINT GetCommandId() const { return m_nCommandId; }
  const CBCGPToolBarImages& GetImages() const { return m_images; }

 protected:
  UINT m_nCommandId = 0;
  // Copies of the list's images, transparent where they have the button-face colour, scaled to the screen.
  CBCGPToolBarImages m_images;
  int m_nImage = 0;
};

namespace loom::grid {

// What both button cells do with a press or a key: a left-button press, Space
// or Enter sends the command to the item's grid and is taken (TRUE). A
// disabled cell (or row) sends nothing and leaves the input to the library.
BOOL SendButtonCommand(const CBCGPGridItem& item, UINT nCommandId);
bool IsButtonEnabled(const CBCGPGridItem& item);
bool IsButtonPress(UINT uiMsg);
bool IsButtonKey(UINT nChar);

}  // namespace loom::grid

// Controls that show a picture of the resource table.
#pragma once

#include "Controls.h"
#include "FrameWnd.h"

// A static that paints one picture of the table, scaled into its client area.
class CResourcePicture : public CStatic {
  DECLARE_DYNAMIC(CResourcePicture)
 public:
  void SetResource(UINT id);
  UINT GetResource() const { return m_nId; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();

 private:
  UINT m_nId = 0;
};

// An owner-drawn push button that shows an icon of the table instead of a text.
class CIconButton : public CButton {
  DECLARE_DYNAMIC(CIconButton)
 public:
  explicit CIconButton(UINT id = 0) : m_nId(id) {}
  void SetResource(UINT id) { m_nId = id; }
  UINT GetResource() const { return m_nId; }
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  UINT m_nId;
};

// A toolbar button (or menu button) that draws the toolbar picture of its
// command before its text; without a picture it looks like the plain one.
template <class Base>
class CIconToolbarButtonT : public Base {
 public:
  template <class... Args>
  CIconToolbarButtonT(UINT pictureCommand, Args&&... args)
      : Base(std::forward<Args>(args)...), m_nPicture(pictureCommand) {}
  std::unique_ptr<CBCGPToolbarButton> Clone() const override { return std::make_unique<CIconToolbarButtonT>(*this); }
  int Width(CDC& dc) const override { return Base::Width(dc) + kIconSpace; }
  void OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const override;
  UINT PictureCommand() const { return m_nPicture; }

  static constexpr int kIconSide = 18;
  static constexpr int kIconSpace = kIconSide + 4;

 private:
  UINT m_nPicture;
};
using CIconToolbarButton = CIconToolbarButtonT<CBCGPToolbarButton>;
using CIconToolbarMenuButton = CIconToolbarButtonT<CBCGPToolbarMenuButton>;

// Draws the toolbar picture of a command at the left of a button rectangle,
// vertically centred; FALSE when the table has none.
BOOL DrawToolbarPicture(CDC& dc, const CRect& button, UINT command, int side);

extern template class CIconToolbarButtonT<CBCGPToolbarButton>;
extern template class CIconToolbarButtonT<CBCGPToolbarMenuButton>;

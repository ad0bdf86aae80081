/*
 * Paints pictures of the resource table into a static, an owner-drawn button and toolbar buttons.
 * The first two hand their id to DrawResourceImage; the toolbar template finds its picture by
 * command through DrawToolbarPicture and leaves the rest of the button to its base.
 */
#include "ResourceControls.h"

#include "Gdi.h"
#include "ResourceTable.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CResourcePicture, CStatic)
IMPLEMENT_DYNAMIC(CIconButton, CButton)

BEGIN_MESSAGE_MAP(CResourcePicture, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CResourcePicture::SetResource(UINT id) {
  m_nId = id;
  if (GetSafeHwnd()) Invalidate();
}

void CResourcePicture::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_nId) DrawResourceImage(dc, m_nId, client);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!lpDrawItemStruct) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (!dc) return;
  CRect item(lpDrawItemStruct->rcItem);
  const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(
      &item, loom::ui::GetThemeColour(pressed ? loom::ui::ThemeColour::Accent : loom::ui::ThemeColour::ControlBack));
  CRect icon = item;
  icon.DeflateRect(3, 3);
  DrawResourceImage(*dc, m_nId, icon);
}

BOOL DrawToolbarPicture(CDC& dc, const CRect& button, UINT command, int side) {
  const CString path = ResourcePath(IDR_TOOLBAR_PICTURES, command);
  if (path.IsEmpty()) return FALSE;
  // A 30-high button at top 10 with side 18 puts the picture at 10 + 6 = 16.
  const int top = button.top + (button.Height() - side) / 2;
  return DrawImageFile(dc, path, CRect(button.left, top, button.left + side, top + side));
}

template <class Base>
void CIconToolbarButtonT<Base>::OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const {
  // The base draws right of the 22 reserved pixels, the same amount that Width adds, so its text
  // keeps its full room.
  CRect rest = rect;
  rest.left += kIconSpace;
  if (bHot) {
    CRect hot(rect.left, rect.top, rest.left, rect.bottom);
    hot.DeflateRect(1, 3, 0, 3);
    dc.FillSolidRect(&hot, loom::ui::GetThemeColour(loom::ui::ThemeColour::Accent));
  }
  Base::OnDraw(dc, rest, bHot);
  CRect icon(rect.left + 4, rect.top, rect.left + 4 + kIconSide, rect.bottom);
  DrawToolbarPicture(dc, icon, m_nPicture, kIconSide);
}

// OnDraw is defined in this file, so both instantiations declared extern in the header must be
// produced here.
template class CIconToolbarButtonT<CBCGPToolbarButton>;
template class CIconToolbarButtonT<CBCGPToolbarMenuButton>;

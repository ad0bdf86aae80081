/*
 * Fills a combo box with named colours and draws each entry as a swatch and a label. An entry's
 * colour lives in its item data, and selecting, reading back and drawing work from that value, so
 * the names serve only for display.
 */
#include "BCGPColorComboBox.h"

#include "VisualTheme.h"

IMPLEMENT_DYNCREATE(CBCGPColorComboBox, CBCGPComboBox)

const std::vector<CBCGPColorComboBox::NamedColor>& CBCGPColorComboBox::StandardColors() {
  // Built on the first call and shared from then on, so the returned reference stays valid for
  // callers.
  static const std::vector<NamedColor> colors = {
      {RGB(0, 0, 0), u"黑色"},       {RGB(128, 0, 0), u"深红"},     {RGB(0, 128, 0), u"绿色"},
      {RGB(128, 128, 0), u"橄榄色"}, {RGB(0, 0, 128), u"深蓝"},     {RGB(128, 0, 128), u"紫色"},
      {RGB(0, 128, 128), u"青色"},   {RGB(192, 192, 192), u"银色"}, {RGB(128, 128, 128), u"灰色"},
      {RGB(255, 0, 0), u"红色"},     {RGB(0, 255, 0), u"亮绿"},     {RGB(255, 255, 0), u"黄色"},
      {RGB(0, 0, 255), u"蓝色"},     {RGB(255, 0, 255), u"洋红"},   {RGB(0, 255, 255), u"浅青"},
      {RGB(255, 255, 255), u"白色"},
  };
  return colors;
}

int CBCGPColorComboBox::AddNoColor() { return AddColor(CLR_NONE, u"No color"); }

void CBCGPColorComboBox::AddStandardColors() {
  for (const NamedColor& c : StandardColors()) AddColor(c.color, c.name);
}

int CBCGPColorComboBox::AddColor(COLORREF color, LPCTSTR lpszName) {
  const int index = AddString(lpszName);
  // The data goes to the index AddString returned, which in a sorted list need not be the last; a
  // negative result is an error and gets no data.
  if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(color));
  return index;
}

BOOL CBCGPColorComboBox::SelectColor(COLORREF color) {
  for (int i = 0; i < GetCount(); ++i) {
    if (static_cast<COLORREF>(GetItemData(i)) == color) {
      SetCurSel(i);
      return TRUE;
    }
  }
  SetCurSel(-1);
  return FALSE;
}

COLORREF CBCGPColorComboBox::GetSelectedColor() const {
  const int index = GetCurSel();
  // Callers that must tell "No color" from an empty selection have to look at GetCurSel.
  return index < 0 ? CLR_NONE : static_cast<COLORREF>(GetItemData(index));
}

void CBCGPColorComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct == nullptr) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  using loom::ui::ThemeColour;
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&rect, GetThemeColour(selected ? ThemeColour::Accent : ThemeColour::ControlBack));
  const int index = static_cast<int>(lpDrawItemStruct->itemID);
  // An item id of -1 means there is no item to draw, so only the background is painted.
  if (index < 0 || index >= GetCount()) return;
  const auto color = static_cast<COLORREF>(lpDrawItemStruct->itemData);
  // Twice as wide as high, inset by 3 pixels: a 20 pixel row gives a swatch of 28 by 14.
  CRect swatch(rect.left + 3, rect.top + 3, rect.left + 3 + (rect.Height() - 6) * 2, rect.bottom - 3);
  // "No color" leaves the swatch area blank, but its label still lines up with the others.
  if (color != CLR_NONE) {
    // The grey fill stays visible as a one pixel frame round the colour, which keeps white
    // distinct from the background.
    dc->FillSolidRect(&swatch, RGB(96, 96, 96));
    swatch.DeflateRect(1, 1);
    dc->FillSolidRect(&swatch, color);
  }
  CString text;
  GetLBText(index, text);
  CRect label(swatch.right + 6, rect.top, rect.right - 2, rect.bottom);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetThemeColour(selected ? ThemeColour::AccentText : ThemeColour::ControlText));
  dc->DrawText(text, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

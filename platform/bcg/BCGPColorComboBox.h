// The library's colour list: a drop-down of colour swatches with their names,
// "No color" first when asked for, each item's colour in its data.
#pragma once

#include <vector>

#include "BCGPComboBox.h"
#include "BCGPToolBarImages.h"

class CBCGPColorComboBox : public CBCGPComboBox {
  DECLARE_DYNCREATE(CBCGPColorComboBox)

 public:
  // The standard colours with their names, in list order.
  struct NamedColor {
    COLORREF color;
    const char16_t* name;
  };
  static const std::vector<NamedColor>& StandardColors();

  // Appends "No color" (CLR_NONE); its index.
  int AddNoColor();
  // Appends every standard colour.
  void AddStandardColors();
  int AddColor(COLORREF color, LPCTSTR lpszName);
  // Selects the first entry of that colour; FALSE, nothing selected, when there is none.
  BOOL SelectColor(COLORREF color);
  // The selected entry's colour; CLR_NONE for "No color" or nothing selected.
  COLORREF GetSelectedColor() const;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

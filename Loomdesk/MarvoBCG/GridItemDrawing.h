// Drawing helpers the program's cell classes share: the brightness rule
// that picks a colour against a background, and the push-button face.
#pragma once

#include "Gdi.h"

class CBCGPGridCtrl;

namespace loom::grid {

// 0.299 R + 0.587 G + 0.114 B of the colour.
double Brightness(COLORREF clr);
// Light when its brightness is above 128.
bool IsLightColour(COLORREF clr);

// The classic system colours of buttons.
inline constexpr COLORREF kButtonFace = RGB(240, 240, 240);
inline constexpr COLORREF kButtonHighlight = RGB(255, 255, 255);
inline constexpr COLORREF kButtonLight = RGB(227, 227, 227);
inline constexpr COLORREF kButtonShadow = RGB(160, 160, 160);
inline constexpr COLORREF kButtonDarkShadow = RGB(105, 105, 105);
inline constexpr COLORREF kButtonText = RGB(0, 0, 0);

// Draws a push button over the rectangle and returns the colour its text
// goes in: in the grid's visual-manager look with the theme's colours,
// otherwise the classic face with a 3-D frame.
COLORREF DrawPushButtonFace(CDC* pDC, const CRect& rect, const CBCGPGridCtrl* pGrid);

}  // namespace loom::grid

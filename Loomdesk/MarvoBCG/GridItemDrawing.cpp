/*
 * Provides the brightness test and the button face for cell classes; the face follows the theme or
 * the classic look, and the matching text colour is returned.
 */
#include "GridItemDrawing.h"

#include "BCGPGridCtrl.h"
#include "VisualTheme.h"

namespace loom::grid {

// Pure green gives about 150 and counts as light, pure red about 76 and counts as dark.
double Brightness(COLORREF clr) { return 0.299 * GetRValue(clr) + 0.587 * GetGValue(clr) + 0.114 * GetBValue(clr); }

bool IsLightColour(COLORREF clr) { return Brightness(clr) > 128; }

COLORREF DrawPushButtonFace(CDC* pDC, const CRect& rect, const CBCGPGridCtrl* pGrid) {
  if (pGrid && pGrid->IsVisualManagerColorTheme()) {
    using loom::ui::ThemeColour;
    pDC->FillSolidRect(&rect, loom::ui::GetThemeColour(ThemeColour::CaptionBack));
    pDC->Draw3dRect(&rect, loom::ui::GetThemeColour(ThemeColour::Border),
                    loom::ui::GetThemeColour(ThemeColour::Border));
    return loom::ui::GetThemeColour(ThemeColour::CaptionText);
  }
  pDC->FillSolidRect(&rect, kButtonFace);
  CRect frame = rect;
  pDC->Draw3dRect(&frame, kButtonHighlight, kButtonDarkShadow);
  // The second frame lies one pixel inside the first, which makes the edge two pixels deep.
  frame.DeflateRect(1, 1);
  pDC->Draw3dRect(&frame, kButtonLight, kButtonShadow);
  return kButtonText;
}

}  // namespace loom::grid

// The look of the program's dialogs: one set of theme colours (dialog
// background and text, accent, grid and tip colours), and the notice every
// window gets when the theme changes. Qt-free.
#pragma once

#include <array>

#include "CString.h"
#include "WinTypes.h"

class CWnd;

// Sent to every window (top-level windows and all their children) after the
// theme changed; wParam and lParam 0.
extern const UINT BCGM_CHANGEVISUALMANAGER;

namespace loom::ui {

enum class ThemeColour {
  DialogBack,   // dialog and page background
  DialogText,   // text on it
  ControlBack,  // edit and list background
  ControlText,
  Accent,  // selection, default button, focus
  AccentText,
  Border,
  CaptionBack,  // title strips and headers
  CaptionText,
  GridLine,
  GridAltRow,  // alternating grid rows
  StatusText,
  TipInfo,  // corner tip backgrounds by level
  TipWarning,
  TipError,
  NumberOfColours
};

struct VisualTheme {
  CString name;
  std::array<COLORREF, static_cast<size_t>(ThemeColour::NumberOfColours)> colours{};
  COLORREF& operator[](ThemeColour c) { return colours[static_cast<size_t>(c)]; }
  COLORREF operator[](ThemeColour c) const { return colours[static_cast<size_t>(c)]; }
};

// The light blue look the program starts with.
VisualTheme DefaultVisualTheme();
const VisualTheme& CurrentVisualTheme();
COLORREF GetThemeColour(ThemeColour c);
// Makes the theme current: the application palette follows it, and every
// window gets BCGM_CHANGEVISUALMANAGER and is drawn again.
void SetVisualTheme(const VisualTheme& theme);

// A window takes a new theme: redrawn, and a shown one hidden and shown again so
// that every child repaints in it. A hidden window stays hidden.
void ApplyVisualManagerChange(CWnd& window);

}  // namespace loom::ui

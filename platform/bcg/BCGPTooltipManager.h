// Tooltip controls made for the library's windows by kind of window.
#pragma once

#include <memory>

#include "ControlsEx.h"

// Kinds of windows that ask for a tooltip.
inline constexpr UINT BCGP_TOOLTIP_TYPE_DEFAULT = 1;
inline constexpr UINT BCGP_TOOLTIP_TYPE_GRID = 64;

class CBCGPTooltipManager {
 public:
  // A new tooltip control for the window (one made before is destroyed first); FALSE, and
  // no control, when its window cannot be made.
  static BOOL CreateToolTip(std::unique_ptr<CToolTipCtrl>& pToolTip, CWnd* pWndParent, UINT nType);
  // Destroys the control's window and the control.
  static void DeleteToolTip(std::unique_ptr<CToolTipCtrl>& pToolTip);
};

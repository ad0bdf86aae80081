// The place a template keeps for a window made at run time (a grid, a picture panel, a chart):
// an empty static control whose rectangle the window takes over.
#pragma once

#include "Types.h"

class CWnd;

// The placeholder's rectangle in the page's client coordinates, or `missing` when the page has
// no such control; `hide` hides the placeholder once read.
CRect PlaceholderRect(CWnd& page, UINT id, bool hide = false, const CRect& missing = CRect());

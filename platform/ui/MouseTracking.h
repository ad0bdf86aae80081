// Mouse moves without a pressed button for controls that need them (links
// that change colour under the mouse); other controls do not get them.
#pragma once

class CWnd;

// From now on the window gets WM_MOUSEMOVE whenever the mouse moves over it.
void TrackMouseMoves(CWnd& wnd);

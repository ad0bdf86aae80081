#pragma once
// Bitmap 131, the background picture of the updater's windows: a drawing of our own, stretched
// over the client area.

#include "Gdi.h"
#include "Types.h"

class CWnd;

void DrawRenewBackground(CDC& dc, const RECT& client);
// The window's WM_PAINT: the background over its client area.
void PaintRenewWindow(CWnd& window);
// Static controls of the updater's windows: grey text, transparent, on the hollow brush.
HBRUSH RenewStaticBrush(CDC& dc);
// The labels' font: the installed CJK face for "宋体", 12 pixels, normal weight.
void CreateRenewFont(CFont& font);

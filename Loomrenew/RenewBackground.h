#pragma once
// Bitmap 131, the background picture of the updater's windows: a drawing of our own, stretched
// over the client area.

#include "Types.h"

class CDC;

void DrawRenewBackground(CDC& dc, const RECT& client);

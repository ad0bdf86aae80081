// A context menu of a page from a menu resource: its first pop-up, shown at the cursor.
#pragma once

#include <functional>

#include "Types.h"

class CMenu;
class CWnd;

// The first pop-up of the menu resource `menuId`, readied by `prepare` (items greyed, added), at
// the cursor for `owner`. Nothing when the resource or its pop-up is missing.
void TrackResourceMenuAtCursor(CWnd* owner, UINT menuId, const std::function<void(CMenu& popup)>& prepare = {});

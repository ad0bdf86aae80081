// Messages between the business pages (and their tool windows) and the main frame.
#pragma once

#include "WinTypes.h"

// A tool window -> main frame, posted when its window closes: the frame's box follows.
inline constexpr UINT UM_CHILD_CLOSED_PICTURE = 0x147A;
inline constexpr UINT UM_CHILD_CLOSED_MATERIAL = 0x151A;
inline constexpr UINT UM_CHILD_CLOSED_FZD = 0x1529;
inline constexpr UINT UM_CHILD_CLOSED_SF_SUM = 0x1526;
// Frame -> the scale receiver window, sent: a pointer to the value text; 1 lets the frame show it too.
inline constexpr UINT UM_SCALE_VALUE = 0x147E;
// A page -> main frame, sent: restart the program (unsaved pages are asked about first).
inline constexpr UINT UM_RESTART_PROGRAM = 0x1457;
// A page -> main frame, sent: the home page shows its tiles by the global settings again.
inline constexpr UINT UM_APPLY_HOME_TILES = 0x1459;
// The own factory's profile dialog -> main frame, sent after a save: the frame's title follows the profile.
inline constexpr UINT UM_OWN_FACTORY_SAVED = 0x145A;
// To every open tab after the field display settings were saved.
inline constexpr UINT UM_FIELD_SETTINGS_CHANGED = 0x148E;

// What the staff and permission windows share: the colours of their tips and the duty that
// counts as a manager's.
#pragma once

#include "WinTypes.h"

inline constexpr COLORREF kStaffTipRed = RGB(255, 0, 0);
inline constexpr COLORREF kStaffTipBlue = RGB(0, 0, 255);
// A member of this duty works at every process and needs no scheme.
inline constexpr char16_t kSuperManagerDuty[] = u"超级管理员";

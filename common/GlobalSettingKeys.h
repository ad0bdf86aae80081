// The global settings' names as constants made from the one list (GlobalSettingKeys.def): the
// program writes globalkey::YarnOverStock, loomserve globalkey::utf8::YarnOverStock, never the
// text. Plain and without includes, so that loomserve takes this header too.
#pragma once

namespace globalkey {

#define LOOM_GLOBAL_SETTING(name, text) inline constexpr char16_t name[] = u"" text;
#include "GlobalSettingKeys.def"
#undef LOOM_GLOBAL_SETTING

namespace utf8 {
#define LOOM_GLOBAL_SETTING(name, text) inline constexpr char name[] = text;
#include "GlobalSettingKeys.def"
#undef LOOM_GLOBAL_SETTING
}  // namespace utf8

// Every listed name (UTF-8), in the list's order.
inline constexpr const char* kAllNames[] = {
#define LOOM_GLOBAL_SETTING(name, text) text,
#include "GlobalSettingKeys.def"
#undef LOOM_GLOBAL_SETTING
};

}  // namespace globalkey

// Text from outside (a file or item name from an archive, a server or the user) as it goes into
// the log: one line, its control characters escaped, so that a name cannot forge log lines.
#pragma once

#include <string>
#include <string_view>

// "a\nb" -> "a\\nb"; other control characters (and DEL) as "\\xNN", a backslash as "\\\\";
// everything else, UTF-8 included, as it stands.
std::string EscapedForLog(std::string_view text);

// Names from outside go into the log on one line, their control characters escaped.
#include "LogText.h"

#include <gtest/gtest.h>

namespace {

TEST(LogTextTest, ControlCharactersAreEscaped) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"nl\nname.txt", "nl\\nname.txt"},
      {"a\r\n2026-12-19 forged line", "a\\r\\n2026-12-19 forged line"},
      {"tab\there", "tab\\there"},
      {"bell\a and del\x7F", "bell\\x07 and del\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"色号表.xlsx", "色号表.xlsx"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapedForLog(c.text), c.logged) << c.text;
  EXPECT_EQ(EscapedForLog(std::string_view("nul\0end", 7)), "nul\\x00end");
}

}  // namespace

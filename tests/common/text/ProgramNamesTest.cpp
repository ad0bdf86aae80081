/*
 * Checks that InstalledProgramName cuts one trailing .exe, whatever its case: a.exe.exe gives
 * a.exe, while a bare .exe, another extension or an empty name stays as it is.
 */
#include "ProgramNames.h"

#include <gtest/gtest.h>

namespace {

TEST(InstalledProgramNameTest, ExeNamesAreInstalledWithoutIt) {
  const struct {
    const char16_t* name;
    const char16_t* installed;
  } cases[] = {
      {u"Loomdesk.exe", u"Loomdesk"},
      {u"Loomrenew.EXE", u"Loomrenew"},
      {u"Loomdesk", u"Loomdesk"},
      {u"Loomdesk.dll", u"Loomdesk.dll"},
      {u".exe", u".exe"},
      {u"", u""},
      {u"a.exe.exe", u"a.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(InstalledProgramName(c.name), CString(c.installed)) << CString(c.name);
}

}  // namespace

// The version text of "update.txt".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileHelpers.h"
#include "SwitchAppInfo.h"

namespace fs = std::filesystem;

// Writes each text to "update.txt" under a temp root named by the process id and checks that
// GetSoftVer joins lines two and three, so "any\n1.2\n.3\n" gives "1.2.3".
TEST(SwitchAppInfo, VersionFromTheSecondAndThirdLines) {
  const fs::path root = fs::temp_directory_path() / ("loomdesk-ver-" + std::to_string(::getpid()));
  fs::create_directories(root / "运行库");
  struct Case {
    const char* name;
    const char* text;
    const char* version;
  } const cases[] = {
      {"three lines", "any\n1.2\n.3\n", "1.2.3"},
      {"more lines", "x\n1.2\n.3\nextra\n", "1.2.3"},
      {"crlf", "x\r\n2.0\r\n.1\r\n", "2.0.1"},
      {"two lines", "x\n1.2\n", "1.2"},
      {"one line", "1.2\n", ""},
      {"empty", "", ""},
  };
  const CString work = FromNativePath(root.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the reader opens it; binary mode keeps the CRLF bytes as given.
    std::ofstream(root / "运行库" / "update.txt", std::ios::binary) << c.text;
    EXPECT_EQ(CSwitchAppInfo(work).GetSoftVer(), CString(c.version));
  }
  fs::remove(root / "运行库" / "update.txt");
  EXPECT_EQ(CSwitchAppInfo(work).GetSoftVer(), CString());
  fs::remove_all(root);
}

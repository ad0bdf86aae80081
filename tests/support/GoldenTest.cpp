// Golden files: a match passes, a difference names its first line, a missing
// file says how to write it, and an update writes the actual text.
#include "Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "TempFolder.h"

namespace {

using loom::testing::detail::MatchGolden;

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// caller compares.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(GoldenTest, ComparesWithTheFileAndNamesTheFirstDifference) {
  TempFolder root;
  Write(root.Path() / "area/sheet.txt", "一\ntwo\nthree\n");
  const struct {
    const char* name;
    std::string actual;
    const char* failureHas;  // null: a match
  } cases[] = {
      {"same", "一\ntwo\nthree\n", nullptr},
      {"changed line", "一\nTWO\nthree\n", "line 2:\n  golden: two\n  actual: TWO"},
      {"longer", "一\ntwo\nthree\nfour\n", "line 4:\n  golden: <end of file>\n  actual: four"},
      {"shorter", "一\ntwo\n", "line 3:\n  golden: three\n  actual: <end of text>"},
      {"final newline", "一\ntwo\nthree", "final newline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The update flag is passed as false rather than read from the environment, so these cases
    // compare even when the run is asked to refresh golden files.
    const std::optional<std::string> failure = MatchGolden(root.Path(), "area/sheet.txt", c.actual, false);
    if (!c.failureHas) {
      // The message is evaluated only when the expectation fails, which is when failure holds a
      // value.
      EXPECT_FALSE(failure) << *failure;
    } else {
      ASSERT_TRUE(failure);
      EXPECT_NE(failure->find(c.failureHas), std::string::npos) << *failure;
      EXPECT_NE(failure->find("LOOMDESK_UPDATE_GOLDEN=1"), std::string::npos);
    }
  }
}

TEST(GoldenTest, AMissingFileFailsAndAnUpdateWritesIt) {
  TempFolder root;
  const std::optional<std::string> missing = MatchGolden(root.Path(), "new/area/a.xml", "<a/>", false);
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("no golden file"), std::string::npos);
  // Neither "new" nor "area" exists yet, so the update has to create the folders too.
  EXPECT_FALSE(MatchGolden(root.Path(), "new/area/a.xml", "<a/>", true));
  EXPECT_EQ(root.Read("new/area/a.xml"), "<a/>");
  EXPECT_FALSE(MatchGolden(root.Path(), "new/area/a.xml", "<a/>", false));
  // An update reports no failure though "<b/>" differs from the stored "<a/>"; it replaces the
  // file without comparing.
  EXPECT_FALSE(MatchGolden(root.Path(), "new/area/a.xml", "<b/>", true));
  EXPECT_EQ(root.Read("new/area/a.xml"), "<b/>");
}

TEST(GoldenTest, TheUpdateIsAskedForByTheEnvironment) {
  const char* saved = std::getenv("LOOMDESK_UPDATE_GOLDEN");
  // Copied because setenv may invalidate the pointer from getenv; afterwards saved is only tested
  // for null.
  const std::string keep = saved ? saved : "";
  const struct {
    const char* value;
    bool update;
  } cases[] = {{"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("LOOMDESK_UPDATE_GOLDEN", c.value, 1);
    // EXPECT rather than ASSERT: a fatal failure would leave the test before the variable is put
    // back.
    EXPECT_EQ(loom::testing::detail::UpdateGoldenRequested(), c.update);
  }
  // The loop ends with the variable at "yes". Left so, later golden checks in this process would
  // rewrite their files instead of comparing. A variable that was unset is removed again, not set
  // to empty.
  if (saved) {
    ::setenv("LOOMDESK_UPDATE_GOLDEN", keep.c_str(), 1);
  } else {
    ::unsetenv("LOOMDESK_UPDATE_GOLDEN");
  }
  // Checks that the folder path built into the program leads to the real test data.
  EXPECT_TRUE(std::filesystem::is_directory(loom::testing::TestDataDir()));
  EXPECT_TRUE(std::filesystem::exists(loom::testing::TestDataPath("README.md")));
}

}  // namespace

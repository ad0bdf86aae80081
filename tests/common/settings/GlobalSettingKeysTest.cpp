// The global settings' one list: the program, loomserve's code and its seed name a setting through
// the list's constants, and the seed holds exactly the listed settings.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CString.h"
#include "GlobalSettingKeys.h"

namespace {

namespace fs = std::filesystem;

// The environment variable wins over the path compiled in, so a built test can be pointed at
// another source tree.
fs::path SourceRoot() {
  const char* dir = std::getenv("LOOMDESK_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(LOOMDESK_TEST_SOURCE_DIR);
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, not an error; for
// the seed that then shows up as a parse error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> ListedNames() { return {std::begin(globalkey::kAllNames), std::end(globalkey::kAllNames)}; }

// A column caption that reads as a setting's name is a caption, not the setting.
bool IsColumnCaption(const std::string& line) { return line.find("fPaperTubeWeight") != std::string::npos; }

TEST(GlobalSettingKeys, EveryNameIsListedOnceWithItsOwnConstant) {
  const std::set<std::string> names = ListedNames();
  // The set drops repeats, so its size falls below the array's as soon as one name occurs twice.
  EXPECT_EQ(names.size(), std::size(globalkey::kAllNames)) << "a name listed twice";
  EXPECT_EQ(CString(globalkey::YarnOverStock).ToUtf8(), std::string(globalkey::utf8::YarnOverStock));
  EXPECT_STREQ(globalkey::utf8::YarnOverStock, "允许出库和领用超出纱线库存（根据色号和缸号）");
}

TEST(GlobalSettingKeys, NoSourceSpellsASettingAsAText) {
  const std::set<std::string> names = ListedNames();
  // The program's text literals are u"..."; loomserve's are plain.
  const struct {
    const char* folder;
    // Group 1 is the text between the quotes and must contain no backslash. The pattern for
    // service also looks at the character before the quote, to pass over prefixed literals such as
    // u"...".
    std::regex literal;
  } roots[] = {{"Loomdesk", std::regex(R"re(u"([^"\\]*)")re")},
               {"CommonClass", std::regex(R"re(u"([^"\\]*)")re")},
               {"service", std::regex(R"re((?:^|[^uL8])"([^"\\]*)")re")}};
  std::vector<std::string> found;
  for (const auto& root : roots) {
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / root.folder)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      std::istringstream lines(ReadText(p));
      int number = 0;
      for (std::string line; std::getline(lines, line);) {
        ++number;
        // Skips lines whose first non-blank characters are //. Blank lines go too, since both
        // searches then give npos. A comment behind code is still searched.
        if (line.find("//") == line.find_first_not_of(" \t") || IsColumnCaption(line)) continue;
        // Goes through each match on the line; a literal counts only when its whole text equals a
        // listed name, not when it merely contains one.
        for (auto it = std::sregex_iterator(line.begin(), line.end(), root.literal); it != std::sregex_iterator(); ++it)
          if (names.count((*it)[1].str()))
            found.push_back(fs::relative(p, SourceRoot()).string() + ":" + std::to_string(number) + " " + it->str());
      }
    }
  }
  // All finds are gathered before the one check, so a single failing run lists them all with file
  // and line.
  std::string listed;
  for (const std::string& f : found) listed += "  " + f + "\n";
  EXPECT_TRUE(found.empty()) << "name these settings through globalkey (common/GlobalSettingKeys.h):\n" << listed;
}

TEST(GlobalSettingKeys, TheSeedHoldsExactlyTheListedSettings) {
  rapidjson::Document seed;
  seed.Parse(ReadText(SourceRoot() / "service" / "seed" / "common.json").c_str());
  // Has to stop the test here: indexing a document that failed to parse would run into RapidJSON's
  // own assertions.
  ASSERT_FALSE(seed.HasParseError());
  std::set<std::string> seeded;
  for (const auto& row : seed["masterData"]["global_setting"].GetArray()) seeded.insert(row["myName"].GetString());
  // Equality works both ways: it fails for a listed name without a seed row and for a seed row
  // that is not listed.
  EXPECT_EQ(seeded, ListedNames());
}

}  // namespace

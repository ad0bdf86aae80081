// Every table-style key the program uses is one of the key list: the program's
// sources name keys through the tablekey constants (which only build for a
// listed text) and never hand a bare text to a call that takes a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableKeys.h"

namespace {

namespace fs = std::filesystem;

// The environment variable wins over the path fixed at build time, so one built test can scan a
// tree elsewhere. Both scanned paths and reported names are taken relative to this root.
fs::path SourceRoot() {
  const char* dir = std::getenv("LOOMDESK_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(LOOMDESK_TEST_SOURCE_DIR);
}

// Binary mode keeps the bytes as they are on disk, so match offsets fit the text that LineOf
// counts in. A file that can't be opened yields an empty text.
std::string ReadSourceText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The program's sources, the key list itself left out.
std::vector<fs::path> ProgramSources() {
  std::vector<fs::path> files;
  // This iterator form throws when the folder is absent, so a wrong root fails the test instead of
  // passing with no files scanned.
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / "Loomdesk")) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || p.filename() == "TableKeys.def") continue;
    if (p.extension() == ".cpp" || p.extension() == ".h") files.push_back(p);
  }
  return files;
}

// Joins the keys that have a default builder with those the pages build themselves, as UTF-8
// because the sources are searched as raw bytes.
std::set<std::string> ListedKeysUtf8() {
  std::set<std::string> keys;
  for (const TableDefaultEntry& e : TableDefaultRegistry()) keys.insert(CString(e.key).ToUtf8());
  for (const char16_t* key : PageBuiltTableKeys()) keys.insert(CString(key).ToUtf8());
  return keys;
}

// Turns a zero-based byte offset into a one-based line by counting the newlines before it: offset
// 0 gives 1, an offset after two newlines gives 3. The offset must not exceed the text's length.
int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

TEST(TableKeyUse, ProgramSpellsNoKeyAsABareText) {
  const std::set<std::string> keys = ListedKeysUtf8();
  // The raw string needs its own delimiter because the pattern itself contains a parenthesis
  // followed by a quote. The captured group must equal a key in full, so u"XmlBarCodeMgn" is
  // reported while a longer text that merely contains a key is not.
  const std::regex literal(R"re(u"([^"\\]*)")re");
  std::vector<std::string> found;
  for (const fs::path& file : ProgramSources()) {
    const std::string text = ReadSourceText(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
      if (keys.count((*it)[1].str()))
        found.push_back(fs::relative(file, SourceRoot()).string() + ":" +
                        std::to_string(LineOf(text, static_cast<std::size_t>(it->position()))) + " " + it->str());
    }
  }
  // The message is built only when the expectation fails, so the lambda doesn't run on a pass.
  EXPECT_TRUE(found.empty()) << "name these keys through their tablekey constants (TableKeys.h):\n"
                             << [&] {
                                  std::string s;
                                  for (const std::string& f : found) s += "  " + f + "\n";
                                  return s;
                                }();
}

// Unlike the test above, this one reports a quoted text whether or not it is a listed key, with or
// without the u prefix. GetTableAttr(u"X") is reported, GetTableAttr(tablekey::X) is not, and the
// argument may stand on the next line.
TEST(TableKeyUse, NoCallTakesABareTextAsItsKey) {
  // The calls whose first argument is a key, and the one whose second is.
  const std::regex first(
      R"re(\b(GetTableAttr|LoadTableAttr|GetDefaultTableAttr|MergeWithDefault|SaveDefaultTableAttr|ResetTableAttr|)re"
      R"re(SaveUserTableAttr|SaveProgramTableAttr|SetTableConfigName|LoadGridWithTableStyle|SaveUserTableStyleTo|)re"
      R"re(SetPopupTableName|TableAttrFileName)\(\s*u?"[^"]*")re");
  // Excluding the comma ends the first argument at the first comma, and excluding the semicolon
  // keeps a match from running into a later statement.
  const std::regex second(R"re(\bLoadTableAttrWithDefaults\([^,;]*,\s*u?"[^"]*")re");
  std::vector<std::string> found;
  for (const fs::path& file : ProgramSources()) {
    const std::string text = ReadSourceText(file);
    for (const std::regex* re : {&first, &second}) {
      for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it)
        found.push_back(fs::relative(file, SourceRoot()).string() + ":" +
                        std::to_string(LineOf(text, static_cast<std::size_t>(it->position()))) + " " + it->str());
    }
  }
  std::string list;
  for (const std::string& f : found) list += "  " + f + "\n";
  EXPECT_TRUE(found.empty()) << "a key is a tablekey constant, not a text:\n" << list;
}

TEST(TableKeyUse, OnlyTheTestsAddKeys) {
  std::vector<std::string> found;
  for (const fs::path& file : ProgramSources()) {
    if (file.filename() == "GridCtrlTableAttributeOp.h") continue;
    if (ReadSourceText(file).find("AddTestKey(") != std::string::npos)
      found.push_back(fs::relative(file, SourceRoot()).string());
  }
  // Reading front() is valid here because the message is evaluated only on failure, when the list
  // has an entry.
  EXPECT_TRUE(found.empty()) << found.front();
}

// Checks that the two key lists stay disjoint: a registered key is never page-built, and a
// page-built key is neither registered nor given a default builder. Both sizes are pinned, so
// adding or removing a key means changing the number here as well.
TEST(TableKeyUse, ConstantsAndKeeperAgree) {
  const auto& keeper = *CGridCtrlTableAttributeOp::GetInstance();
  EXPECT_EQ(TableDefaultRegistry().size(), 169u);
  EXPECT_EQ(PageBuiltTableKeys().size(), 6u);
  for (const TableDefaultEntry& e : TableDefaultRegistry()) {
    EXPECT_TRUE(CTableKey::IsListed(e.key)) << CString(e.key);
    EXPECT_FALSE(keeper.IsPageBuiltKey(e.key)) << CString(e.key);
  }
  for (const char16_t* key : PageBuiltTableKeys()) {
    EXPECT_TRUE(keeper.IsPageBuiltKey(key)) << CString(key);
    EXPECT_FALSE(keeper.IsRegisteredKey(key)) << CString(key);
    EXPECT_EQ(keeper.FindDefaultBuilder(key), nullptr) << CString(key);
  }
  // The constants carry the list's texts, the named ones included.
  EXPECT_EQ(CString(tablekey::YarnBatchStockIn), u"纱线批量入库");
  EXPECT_EQ(CString(tablekey::StatementRecords4), u"结算单记录4");
  EXPECT_EQ(CString(tablekey::XML_KANBANGDETAIL_SIZEGRID), u"XML_KANBANGDETAIL_SIZEGRID");
  EXPECT_TRUE(keeper.IsKnownKey(tablekey::XML_KANBANGDETAIL_SIZEGRID));
  // These run at compile time, so a break stops the build rather than failing a test. The first
  // two together show that the lookup is case-sensitive.
  static_assert(CTableKey::IsListed(u"XmlBarCodeMgn"));
  static_assert(!CTableKey::IsListed(u"xmlbarcodemgn"));
  static_assert(!CTableKey::IsListed(u"XML_NOT_A_TABLE"));
}

}  // namespace

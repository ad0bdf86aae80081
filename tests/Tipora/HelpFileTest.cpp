// The tips file: its bytes, reading damaged files, and storing, finding and deleting tips.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Golden.h"
#include "HelpData.h"
#include "HelpFile.h"
#include "HelpOutline.h"
#include "ModalResponder.h"
#include "Path.h"
#include "Screenshot.h"

namespace fs = std::filesystem;

namespace {

// A file that does not exist gives an empty string, so a comparison with expected bytes fails
// instead of stopping the test.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Bytes of the file format, written by hand as the format is described.
struct Bytes {
  // The bytes collected so far. The methods append to it and return the object, so a field can be
  // written as a chain of calls.
  std::string data;
  // Writes four bytes, the lowest first: 300 becomes 2C 01 00 00. The cast to unsigned keeps the
  // shift well defined for negative numbers, so -5 becomes FB FF FF FF.
  Bytes& Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // Writes the marker FF FE FF, the length in characters and then two bytes per character, low
  // byte first: "57" becomes FF FE FF 02 35 00 37 00. From 255 characters on, the length is a byte
  // FF followed by 16 bits, because a single FF would be taken for that escape.
  Bytes& Wide(const std::u16string& text) {
    data += "\xFF\xFE\xFF";
    if (text.size() < 255) {
      data.push_back(static_cast<char>(text.size()));
    } else {
      data.push_back('\xFF');
      data.push_back(static_cast<char>(text.size() & 0xFF));
      data.push_back(static_cast<char>(text.size() >> 8));
    }
    for (char16_t c : text) {
      data.push_back(static_cast<char>(c & 0xFF));
      data.push_back(static_cast<char>(c >> 8));
    }
    return *this;
  }
  Bytes& Narrow(const std::string& text) {  // the single-byte form, without the marker
    data.push_back(static_cast<char>(text.size()));
    data += text;
    return *this;
  }
  // The number in front is the tag's length, so a tag must have exactly eight characters, as those
  // used here do.
  Bytes& Tag(const std::u16string& tag) { return Int(8).Wide(tag); }
  // The size word is the number of characters plus one, not a number of bytes: the value "57" is
  // stored with size 3.
  Bytes& Text(const std::u16string& tag, const std::u16string& value) {
    return Tag(tag).Int(static_cast<std::int32_t>(value.size()) + 1).Wide(value);
  }
  Bytes& End() { return Tag(u"DENDDEND"); }
  // A list field around the elements' bytes.
  Bytes& List(const std::u16string& tag, int count, const std::string& elements) {
    // The size counts the elements' bytes and the four bytes of the count. One wide string "57"
    // takes 8 bytes, so its list has size 12.
    Tag(tag).Int(static_cast<std::int32_t>(elements.size()) + 4).Int(count);
    data += elements;
    return *this;
  }
};

// Builds one tip: its id, a list with the companion text, a list with the tip text and the end tag
// that closes the object.
std::string Item(const std::u16string& id, const std::u16string& companion, const std::u16string& tip) {
  Bytes b;
  b.Text(u"STRSUBID", id)
      .List(u"LISTEXPA", 1, Bytes().Wide(companion).data)
      .List(u"LISTSTEP", 1, Bytes().Wide(tip).data)
      .End();
  return b.data;
}

// The number of items is taken from the vector, so count and content agree; damage is made
// afterwards by cutting the finished bytes.
std::string Page(const std::u16string& id, const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& i : items) all += i;
  return Bytes().Text(u"STRPNTID", id).List(u"SSUBLIST", static_cast<int>(items.size()), all).End().data;
}

std::string Root(const std::vector<std::string>& pages) {
  std::string all;
  for (const std::string& p : pages) all += p;
  return Bytes().List(u"TPNTLIST", static_cast<int>(pages.size()), all).End().data;
}

// Gives each test an empty folder and a context whose path names Loomdesk.help in it. Tests either
// write that file by hand or through the store functions, and read it back through Load() or the
// lookup.
class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();  // message boxes reach the responder
    // The process id and the test name keep test programs that run at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() / ("tipora-help-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    BuildHelpFilePath(context, CString::FromUtf8(folder.string()), u"Loomdesk");
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path File() const { return folder / "Loomdesk.help"; }
  // Returns a copy with the ids filled in, so the fixture's context keeps its path and no ids.
  HelpTipContext At(const char16_t* page, const char16_t* item) const {
    HelpTipContext c = context;
    c.strParentId = page;
    c.strSubId = item;
    return c;
  }
  // Reads the file anew on each call and gives one line per page, such as "1: a=一 b=二", so the
  // order of pages and items is checked together with the texts.
  std::vector<std::string> Load() const {
    CHelpParentDataList list;
    LoadHelpFile(list, CString::FromUtf8(File().string()));
    return HelpOutline(list);
  }
  // The lookup of an id pair gives the tip that the whole file's first page and item of those ids hold.
  void ExpectLookupsAgreeWithTheWholeLoad() const {
    // The file can be read in two ways, loaded whole or searched for one tip, and both must agree
    // on damaged files too. The ids cover pages and items that the tables contain as well as pairs
    // that do not exist, for which an empty tip is expected.
    CHelpParentDataList list;
    LoadHelpFile(list, CString::FromUtf8(File().string()));
    for (const char16_t* page : {u"1", u"2", u"7"}) {
      for (const char16_t* item : {u"a", u"b", u"x"}) {
        const CHelpParentData* p = list.FindPage(page);
        const CHelpSubData* i = p ? p->m_listSubs.FindItem(item) : nullptr;
        CString companion, tip;
        FindHelpTip(At(page, item), companion, tip);
        EXPECT_EQ(i ? i->FirstTip() : CString(), tip) << CString(page).ToUtf8() << "/" << CString(item).ToUtf8();
      }
    }
  }

  fs::path folder;
  HelpTipContext context;
  loom::ui::testing::ModalResponder responder;
};

}  // namespace

// Compares with stored bytes instead of reading the file back, because a mistake made alike in
// writing and reading would cancel itself out.
TEST_F(HelpFileTest, StoringIntoAnEmptyFolderWritesTheFileByteForByte) {
  ASSERT_TRUE(StoreHelpTip(At(u"1002", u"57"), u"保存订单", u"填好款号后点击[保存]。"));
  EXPECT_EQ(loom::testing::ReadTestData("tipora/store-1002-57.golden.help"), ReadBytes(File()));
}

TEST_F(HelpFileTest, TextsOfEveryLengthFormGoBackAsTheyWere) {
  const std::u16string longTip(300, u'长');  // beyond 254 characters: 0xFF and a 16-bit length
  ASSERT_TRUE(StoreHelpTip(At(u"1", u"2"), u"", CString(longTip.c_str())));
  const std::string bytes = ReadBytes(File());
  // 300 is 0x12C, so the marker and the escape byte are followed by 2C and 01.
  const std::string mark =
      std::string("\xFF\xFE\xFF\xFF") + static_cast<char>(300 & 0xFF) + static_cast<char>(300 >> 8);
  EXPECT_NE(std::string::npos, bytes.find(mark));
  CString companion, tip;
  FindHelpTip(At(u"1", u"2"), companion, tip);
  EXPECT_EQ(CString(longTip.c_str()), tip);
  EXPECT_TRUE(companion.IsEmpty());
}

TEST_F(HelpFileTest, ReadsTheSingleByteStringForm) {
  Bytes item;
  // The inner item is written with single-byte strings while the page around it uses the wide
  // form, so the reader has to decide for each string and not once for the file.
  item.Int(8).Narrow("STRSUBID").Int(3).Narrow("57");
  item.Int(8).Narrow("LISTSTEP").Int(9).Int(1).Narrow("tip");
  item.Int(8).Narrow("DENDDEND");
  WriteBytes(File(), Root({Bytes().Text(u"STRPNTID", u"9").List(u"SSUBLIST", 1, item.data).End().data}));
  CString companion, tip;
  FindHelpTip(At(u"9", u"57"), companion, tip);
  EXPECT_EQ(CString(u"tip"), tip);
}

TEST_F(HelpFileTest, DamagedFilesAreReadAsFarAsTheyAreWhole) {
  const std::string two = Root({Page(u"1", {Item(u"a", u"", u"一"), Item(u"b", u"", u"二")}), Page(u"2", {})});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> outline;
  };
  Bytes unknown;  // an unknown field before the known ones is skipped by its size
  unknown.Tag(u"XXXXXXXX").Int(5).data += "12345";
  const std::string withUnknown =
      Bytes()
          .List(u"TPNTLIST", 1,
                Bytes().Tag(u"NEWFIELD").Int(3).data + "abc" +
                    Bytes().Text(u"STRPNTID", u"7").List(u"SSUBLIST", 1, Item(u"x", u"", u"七")).End().data)
          .End()
          .data;
  const std::string repeated = Root({Page(u"1", {Item(u"a", u"", u"一")}), Page(u"1", {Item(u"b", u"", u"二")})});
  // The tag has eight characters but is announced with 7. Reading stops there, so the whole pages
  // that follow it in the table's case are not found.
  Bytes mismatch;  // a tag whose length word disagrees ends the object
  mismatch.Int(7).Wide(u"TPNTLIST");
  // The bytes searched for are the wide string "二", which is the tip of item b. Cutting there
  // leaves b without its tip and end tag, so b is dropped while the finished item a stays. Losing
  // only part of the last end tag costs nothing, because both pages were complete before it.
  const std::vector<Case> cases = {
      {"whole", two, {"1: a=一 b=二", "2:"}},
      {"cut inside the second item", two.substr(0, two.find("\xFF\xFE\xFF\x01\x8C\x4E")), {"1: a=一"}},
      {"cut before the second page", two.substr(0, two.find(Page(u"2", {}))), {"1: a=一 b=二"}},
      {"cut inside the last end tag", two.substr(0, two.size() - 3), {"1: a=一 b=二", "2:"}},
      {"empty", "", {}},
      {"four bytes", two.substr(0, 4), {}},
      {"unknown field before the pages", unknown.data + withUnknown, {"7: x=七"}},
      {"unknown field inside a page", withUnknown, {"7: x=七"}},
      {"length word disagrees", mismatch.data + two, {}},
      {"a page id twice, the first cut", repeated.substr(0, repeated.find("\xFF\xFE\xFF\x01\x8C\x4E")), {"1: a=一"}},
      {"a page id twice", repeated, {"1: a=一", "1: b=二"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    EXPECT_EQ(c.outline, Load());
    // Runs on the same damaged bytes, so the lookup must stop where the whole load stops.
    ExpectLookupsAgreeWithTheWholeLoad();
  }
}

TEST_F(HelpFileTest, HugeCountsAndLengthsInADamagedFileEndTheReadingQuickly) {
  // Counts and lengths that no file of this size can hold: nothing is allocated for them.
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case ends right after the impossible number or shortly behind it, so a reader that
  // believed it would reserve memory or skip far past the end.
  const std::vector<Case> cases = {
      {"page count", Bytes().Tag(u"TPNTLIST").Int(0).Int(0x7FFFFFFF).data},
      {"text length", Bytes().Tag(u"TPNTLIST").Int(0).Int(1).Tag(u"STRPNTID").Int(5).data +
                          "\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"},
      // 2^63 + 1 characters, whose byte count wraps to 2.
      {"wrapping text length",
       Bytes().Tag(u"TPNTLIST").Int(0).Int(1).Tag(u"STRPNTID").Int(5).data +
           std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x80", 18) + "A"},
      {"skip size", Bytes().Tag(u"ZZZZZZZZ").Int(0x7FFFFFFF).data},
      {"negative skip", Bytes().Tag(u"ZZZZZZZZ").Int(-5).data},
      {"string list count", Bytes()
                                .Tag(u"TPNTLIST")
                                .Int(0)
                                .Int(1)
                                .Tag(u"SSUBLIST")
                                .Int(0)
                                .Int(1)
                                .Tag(u"LISTSTEP")
                                .Int(0)
                                .Int(0x7FFFFFFF)
                                .data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    const std::vector<std::string> outline = Load();
    // The page that was begun may be kept or dropped, so up to one line is accepted; the point is
    // that loading returns.
    EXPECT_LE(outline.size(), 1u);
  }
}

TEST_F(HelpFileTest, StoringFindingAndDeletingTips) {
  struct Step {
    const char* name;
    enum { Store, Delete } op;
    const char16_t* page;
    const char16_t* item;
    const char16_t* companion;
    const char16_t* tip;
    std::vector<std::string> outline;
  };
  // The steps run on one file, and each outline is the whole content after that step, so the order
  // matters. Storing always moves the tip to the head of its page, while a new page goes to the
  // head of the file.
  const std::vector<Step> steps = {
      {"a new page goes in", Step::Store, u"1002", u"57", u"", u"甲", {"1002: 57=甲"}},
      {"a new item goes to the head of its page", Step::Store, u"1002", u"58", u"", u"乙", {"1002: 58=乙 57=甲"}},
      {"a stored item replaces its texts and moves to the head",
       Step::Store,
       u"1002",
       u"57",
       u"",
       u"丙",
       {"1002: 57=丙 58=乙"}},
      {"a new page goes to the head", Step::Store, u"2001", u"1", u"", u"丁", {"2001: 1=丁", "1002: 57=丙 58=乙"}},
      {"ids are exact: case counts", Step::Store, u"2001", u"A", u"", u"a", {"2001: A=a 1=丁", "1002: 57=丙 58=乙"}},
      {"an item is deleted alone", Step::Delete, u"1002", u"58", u"", u"乙", {"2001: A=a 1=丁", "1002: 57=丙"}},
      {"a missing item deletes nothing", Step::Delete, u"1002", u"99", u"", u"", {"2001: A=a 1=丁", "1002: 57=丙"}},
      {"\"velk\" as companion text deletes the whole page",
       Step::Delete,
       u"2001",
       u"1",
       u"velk",
       u"丁",
       {"1002: 57=丙"}},
      {"\"VELK\" as tip text deletes the whole page", Step::Delete, u"1002", u"57", u"", u"VELK", {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const HelpTipContext c = At(s.page, s.item);
    // Both functions take the same texts. For a deletion they do not choose the tip, but the word
    // "velk" in either of them, in any case shown here, widens it to the page.
    ASSERT_TRUE(s.op == Step::Store ? StoreHelpTip(c, s.companion, s.tip) : DeleteHelpTip(c, s.companion, s.tip));
    EXPECT_EQ(s.outline, Load());
  }
}

TEST_F(HelpFileTest, OnlyTheFirstPageAndItemOfAnIdAreTouched) {
  WriteBytes(File(), Root({Page(u"1", {Item(u"a", u"甲注", u"甲"), Item(u"a", u"", u"乙")}),
                           Page(u"1", {Item(u"a", u"", u"丙")})}));
  CString companion, tip;
  FindHelpTip(At(u"1", u"a"), companion, tip);
  EXPECT_EQ(CString(u"甲注"), companion);
  EXPECT_EQ(CString(u"甲"), tip);
  // Removes the first of two items with the same id, so the second one, 乙, becomes the one that
  // the next store replaces. The other page with id 1 is left alone in both steps.
  ASSERT_TRUE(DeleteHelpTip(At(u"1", u"a"), u"", u""));
  EXPECT_EQ((std::vector<std::string>{"1: a=乙", "1: a=丙"}), Load());
  ASSERT_TRUE(StoreHelpTip(At(u"1", u"a"), u"", u"丁"));
  EXPECT_EQ((std::vector<std::string>{"1: a=丁", "1: a=丙"}), Load());
}

TEST_F(HelpFileTest, MissingTextsGiveEmptyResults) {
  // The starting texts show that a failed lookup clears both results and does not leave the values
  // of an earlier one.
  CString companion = u"x", tip = u"y";
  FindHelpTip(At(u"1", u"a"), companion, tip);  // no file
  EXPECT_TRUE(companion.IsEmpty() && tip.IsEmpty());
  // An item whose lists are empty.
  const std::string item = Bytes().Text(u"STRSUBID", u"a").List(u"LISTEXPA", 0, "").List(u"LISTSTEP", 0, "").End().data;
  WriteBytes(File(), Root({Page(u"1", {item})}));
  FindHelpTip(At(u"1", u"a"), companion, tip);
  EXPECT_TRUE(companion.IsEmpty() && tip.IsEmpty());
}

TEST_F(HelpFileTest, AFailedWriteKeepsTheOldTipsWholeAndSaysSo) {
  ASSERT_TRUE(StoreHelpTip(At(u"1", u"a"), u"", u"旧"));
  const std::string before = ReadBytes(File());
  // The folder cannot take a new file beside the old one.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  // Permissions do not hold root back, so the first half would fail for the wrong reason when the
  // tests run as root.
  const bool root = ::geteuid() == 0;
  if (!root) {
    EXPECT_FALSE(StoreHelpTip(At(u"1", u"a"), u"", u"新"));
    // Compares the file's bytes, so a half-written or emptied file would be noticed as well as a
    // changed tip.
    EXPECT_EQ(before, ReadBytes(File()));
    ASSERT_EQ(1, responder.Count(loom::ui::ModalKind::MessageBox));
    EXPECT_EQ(context.strFilePath + u"  写文件出现问题", responder.MessageTexts().back());
  }
  // Needed before the next part can create a folder here and before TearDown() can delete
  // everything.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  // Root passes every permission: a folder in the file's place makes the write fail instead.
  HelpTipContext blocked = At(u"1", u"a");
  const fs::path dir = folder / "Blocked.help";
  // The inner folder makes the blocking one non-empty, so it can neither be replaced by a file nor
  // removed by a simple delete, and its survival can be checked.
  fs::create_directories(dir / "inner");
  BuildHelpFilePath(blocked, CString::FromUtf8(folder.string()), u"Blocked");
  EXPECT_FALSE(StoreHelpTip(blocked, u"", u"新"));
  EXPECT_TRUE(fs::is_directory(dir / "inner"));
  ASSERT_FALSE(responder.MessageTexts().empty());
  EXPECT_EQ(blocked.strFilePath + u"  写文件出现问题", responder.MessageTexts().back());
}

TEST(HelpFilePath, FolderAndNameAreTrimmed) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* path;
  };
  // An empty folder gives the bare file name without a separator, and a name that is empty after
  // trimming leaves the path as it was.
  const Case cases[] = {
      {u" /r/tips ", u" Loomdesk ", u"/r/tips\\Loomdesk.help"},
      {u"", u"_Loomdesk", u"_Loomdesk.help"},
      {u"/r/tips", u"  ", u"unchanged"},
  };
  for (const Case& c : cases) {
    HelpTipContext context;
    // A value set beforehand is needed to tell a path left alone from one that was cleared.
    context.strFilePath = u"unchanged";
    BuildHelpFilePath(context, c.folder, c.name);
    EXPECT_EQ(CString(c.path), context.strFilePath) << CString(c.name).ToUtf8();
  }
}

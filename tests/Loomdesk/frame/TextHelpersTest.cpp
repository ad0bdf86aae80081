// The text, date and folder helpers.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "Base64.h"
#include "Collections.h"
#include "TextHelpers.h"

namespace {

TEST(TextHelpersTest, CharacterClasses) {
  struct Case {
    const char16_t* text;
    int charClass;
    bool accepted;
  };
  // Class 2 takes "AbC" but not "Ab1", and class 6 takes "K-12#b" but not "K_12". The full-width １
  // fails class 1, which accepts "0123", so full-width digits do not count as digits there. Empty
  // text passes class 1, so a caller that needs a value must test for emptiness itself.
  const Case cases[] = {
      {u"", 1, true},        {u"abc123", 0, true},      {u"abc_123", 0, false},
      {u"0123", 1, true},    {u"01a", 1, false},        {u"AbC", 2, true},
      {u"Ab1", 2, false},    {u"abc", 3, true},         {u"aBc", 3, false},
      {u"ABC", 4, true},     {u"ABc", 4, false},        {u"09afAF", 5, true},
      {u"0g", 5, false},     {u"K-12#b", 6, true},      {u"K_12", 6, false},
      {u"货号 1", 6, false}, {u"任何_字符 !", 9, true}, {u"全角１", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8() + " class " + std::to_string(c.charClass));
    EXPECT_EQ(CheckCharacterClass(c.text, c.charClass), c.accepted);
  }
  // Empty text counts as numeric here too, while an exponent, a thousands comma or a leading blank
  // makes the text fail.
  const std::pair<const char16_t*, bool> numbers[] = {{u"", true},     {u"12.5", true},   {u"-3", true},
                                                      {u"1e5", false}, {u"1,000", false}, {u" 1", false}};
  for (const auto& [text, numeric] : numbers) EXPECT_EQ(IsNumericText(text), numeric) << CString(text).ToUtf8();
}

TEST(TextHelpersTest, DateTimeTexts) {
  struct Case {
    const char16_t* text;
    int y, mo, d, h, mi, s;
  };
  // Time parts left out read as 0: "2023-12-31 23:59" gives second 0, and a bare date gives
  // midnight.
  const Case cases[] = {{u"2024-01-09 10:33:52", 2024, 1, 9, 10, 33, 52},
                        {u"2024-02-29", 2024, 2, 29, 0, 0, 0},
                        {u"2023-12-31 23:59", 2023, 12, 31, 23, 59, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    const COleDateTime t = ParseDateTimeText(c.text);
    EXPECT_EQ(t.GetYear(), c.y);
    EXPECT_EQ(t.GetMonth(), c.mo);
    EXPECT_EQ(t.GetDay(), c.d);
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetMinute(), c.mi);
    EXPECT_EQ(t.GetSecond(), c.s);
  }
  const COleDateTime now = COleDateTime::GetCurrentTime();
  // Empty text yields the current time; the clock is read twice, hence the five seconds allowed
  // between the two values.
  const COleDateTime parsed = ParseDateTimeText(u"");
  EXPECT_LT(std::abs((parsed - now).GetTotalSeconds()), 5.0);
}

TEST(TextHelpersTest, FolderEntriesByKind) {
  const auto root = std::filesystem::temp_directory_path() / ("loom_text_helpers_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Rpts" / "子目录");
  std::ofstream(root / "Rpts" / "吊牌.repx") << "x";
  std::ofstream(root / "Rpts" / "b.repx") << "y";
  CStringList list;
  // An entry left from before shows that the list is replaced, not extended: kind 1 must give 2
  // entries, not 3.
  list.AddTail(u"旧的");
  const CString folder = CString(u"  ") + CString((root / "Rpts").string()) + u" ";
  struct Case {
    int what;
    int result;
    size_t count;
  };
  // Kinds 1 and 2 match the two files and the one subfolder of Rpts. Kind 3 collects nothing yet
  // returns 1, so a result of 1 does not mean that anything was found.
  for (const Case& c : {Case{1, 1, 2}, Case{2, 1, 1}, Case{3, 1, 0}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CollectFilesRecursive(list, folder, c.what), c.result);
    EXPECT_EQ(static_cast<size_t>(list.GetCount()), c.count);
  }
  EXPECT_EQ(CollectFilesRecursive(list, u"  ", 1), 0);
  EXPECT_EQ(CollectFilesRecursive(list, CString((root / "没有").string()), 1), 0);
  EXPECT_EQ(list.GetCount(), 0);
  std::filesystem::remove_all(root);
}

TEST(TextHelpersTest, Base64LevelsAndEmptyText) {
  EXPECT_EQ(DecodeBase64Text(CString(u" ") + CBase64::EncodeText(u"密码Pass1") + u"\n"), CString(u"密码Pass1"));
  EXPECT_EQ(DecodeBase64Text(u"   "), CString());
  EXPECT_TRUE(GetEmptyText().IsEmpty());
  // Unknown and empty names fall back to 0, which is also the index of 低级, so 0 alone does not
  // prove that the name was known.
  const std::pair<const char16_t*, int> levels[] = {{u"低级", 0}, {u"中级", 1}, {u"高级", 2}, {u"特级", 0}, {u"", 0}};
  for (const auto& [name, index] : levels) EXPECT_EQ(GetLevelIndex(name), index) << CString(name).ToUtf8();
  EXPECT_EQ(GetLevelName(1), CString(u"中级"));
  EXPECT_EQ(GetLevelName(3), CString());
  EXPECT_EQ(GetLevelName(-1), CString());
}

}  // namespace

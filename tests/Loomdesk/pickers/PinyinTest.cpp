// Pinyin search keys: table rows, ASCII, symbols, characters outside the level-1 block.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "Pinyin.h"

namespace {

// The text of GBK bytes.
CString Gbk(std::initializer_list<unsigned char> bytes) {
  // Built from bytes rather than a literal, so a test can choose a character by its GBK code.
  const std::string raw(bytes.begin(), bytes.end());
  const std::u16string wide = CodePageToUtf16(raw, CP_GBK);
  return CString(wide.c_str(), static_cast<int>(wide.size()));
}

struct Case {
  CString text;
  CString initials, initialsOnly, full;
};

// GetPinyinInitials keeps each character that has no syllable; the other two drop it unless it is
// ASCII. So 张，三 gives "z，s" but "zs" and "zhangsan", while the space, hyphen and digits of "款号
// K-01" survive in all three. The ü of 绿 and 女 is written v, but 略 is "lue".
TEST(Pinyin, ConversionsKeepOrDropWhatHasNoSyllable) {
  const Case cases[] = {
      {u"", u"", u"", u""},
      {u"张三", u"zs", u"zs", u"zhangsan"},
      {u"A1张", u"A1z", u"A1z", u"A1zhang"},
      {u"绿", u"l", u"l", u"lv"},
      {u"略", u"l", u"l", u"lue"},
      {u"女", u"n", u"n", u"nv"},
      {u"昨", u"z", u"z", u"zuo"},
      {u"啊", u"a", u"a", u"a"},
      {u"张，三", u"z，s", u"zs", u"zhangsan"},
      {u"【】", u"【】", u"", u""},
      {u"款号 K-01", u"kh K-01", u"kh K-01", u"kuanhao K-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPinyinInitials(c.text), c.initials) << c.text;
    EXPECT_EQ(GetPinyinInitialsOnly(c.text), c.initialsOnly) << c.text;
    EXPECT_EQ(GetFullPinyin(c.text), c.full) << c.text;
  }
}

TEST(Pinyin, OnlyLevelOneCharactersTakeASyllable) {
  // 0xD8A2 (level 2), 0xD7FA (past the block's last character), 0x8140 and 0xB040 (extension
  // characters, one with a level-1 lead byte): no syllable, neither "zuo" nor a neighbour's.
  const CString others[] = {Gbk({0xD8, 0xA2}), Gbk({0x81, 0x40}), Gbk({0xB0, 0x40}), Gbk({0xF7, 0xFE})};
  for (const CString& other : others) {
    // Makes sure the bytes became one character; otherwise the comparisons below would test
    // something else.
    ASSERT_EQ(other.GetLength(), 1);
    EXPECT_EQ(GetPinyinInitials(u"张" + other), CString(u"z") + other);
    EXPECT_EQ(GetPinyinInitialsOnly(u"张" + other), CString(u"z"));
    EXPECT_EQ(GetFullPinyin(u"张" + other), CString(u"zhang"));
  }
  // One code past the last character of the block, 0xD7F9, and below it one before the first,
  // 0xB0A1.
  EXPECT_EQ(FindPinyinSyllable(0xD7FA), nullptr);
  EXPECT_EQ(FindPinyinSyllable(0xB0A0), nullptr);
  ASSERT_NE(FindPinyinSyllable(0xD7F9), nullptr);
  EXPECT_STREQ(FindPinyinSyllable(0xD7F9)->szSyllable, "zuo");
}

TEST(Pinyin, TellingRowsOfTheTable) {
  const auto table = PinyinSyllableTable();
  ASSERT_EQ(table.size(), 396u);
  const struct {
    int row;
    int code;
    const char* syllable;
  } rows[] = {{0, 0xB0A1, "a"},      {1, 0xB0A3, "ai"},     {2, 0xB0B0, "an"},     {3, 0xB0B9, "ang"},
              {4, 0xB0BC, "ao"},     {5, 0xB0C5, "ba"},     {175, 0xC2AB, "lu"},   {176, 0xC2BF, "lv"},
              {177, 0xC2CD, "luan"}, {178, 0xC2D3, "lue"},  {219, 0xC5AE, "nv"},   {221, 0xC5B0, "nue"},
              {223, 0xC5B6, "o"},    {353, 0xD3B4, "yo"},   {389, 0xD7D7, "zong"}, {390, 0xD7DE, "zou"},
              {391, 0xD7E2, "zu"},   {392, 0xD7EA, "zuan"}, {393, 0xD7EC, "zui"},  {394, 0xD7F0, "zun"},
              {395, 0xD7F2, "zuo"}};
  for (const auto& r : rows) {
    // The table stores the codes as negative 16-bit values: 0xB0A1 is 45217, stored as -20319. The
    // lookup takes the positive code.
    EXPECT_EQ(table[r.row].nStartCode, r.code - 65536) << r.row;
    EXPECT_STREQ(table[r.row].szSyllable, r.syllable) << r.row;
    // The row's first character and the one before it.
    EXPECT_EQ(FindPinyinSyllable(r.code), &table[r.row]) << r.row;
    // The code before a row's start belongs to the row above: 0xB0A2 is still "a" because "ai"
    // starts at 0xB0A3. Row 0 has no row above, and a low byte of 0xA1 would step to 0xA0, outside
    // the block.
    if (r.row > 0 && (r.code & 0xFF) > 0xA1) {
      EXPECT_EQ(FindPinyinSyllable(r.code - 1), &table[r.row - 1]) << r.row;
    }
  }
  // A row reaches up to the start of the next, so the starts must rise strictly; two equal ones
  // would leave a row without characters.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].nStartCode, table[i].nStartCode) << i;
}

}  // namespace

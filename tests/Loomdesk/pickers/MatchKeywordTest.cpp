// The search boxes' keyword match and the row filter over it.
#include <gtest/gtest.h>

#include "FilterRows.h"
#include "GridRowCell.h"
#include "MatchKeyword.h"

namespace {

struct MatchCase {
  const char16_t* keyword;
  const char16_t* text;
  bool matches;
};

// The keyword must match a run of neighbouring characters, starting anywhere. "三z" fails on 张三丰
// because f, not z, follows 三. "aab" in "aaab" and "abab" in "abaabab" need a fresh start after a
// partial match. Initials are lower case, so "ZS" finds nothing in 张三丰.
TEST(MatchKeyword, ChineseStandsForItselfEverythingElseForTheInitial) {
  const MatchCase cases[] = {
      {u"", u"张三丰", true},   {u"zs", u"张三丰", true},   {u"张s", u"张三丰", true},   {u"张三", u"张三丰", true},
      {u"sf", u"张三丰", true}, {u"三z", u"张三丰", false}, {u"ZS", u"张三丰", false},   {u"zs", u"", false},
      {u"k-1", u"k-10", true},  {u"aab", u"aaab", true},    {u"abab", u"abaabab", true}, {u"zsf", u"张三", false},
      {u"丰", u"张三丰", true}, {u"a&b", u"a&b中", true},   {u"zz", u"张三张张", true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(CString(c.keyword) + u" / " + c.text);
    EXPECT_EQ(MatchKeyword(c.keyword, c.text) != FALSE, c.matches);
  }
}

GridTableMap Names(std::initializer_list<std::pair<std::int64_t, const char16_t*>> names) {
  GridTableMap rows;
  for (const auto& [key, name] : names) GridRowSetCell(rows[key], u"cUserName", name);
  return rows;
}

// Also checks that the keys run 0, 1, 2 and so on. Each row must have a cUserName cell, since it
// is read without a check.
std::vector<CString> Texts(const GridTableMap& rows) {
  std::vector<CString> texts;
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    EXPECT_EQ(it->first, static_cast<std::int64_t>(texts.size()));  // renumbered without gaps
    texts.push_back(it->second.find(u"cUserName")->second.m_strText);
  }
  return texts;
}

// Keys 3, 5 and 9 match and become 0, 1 and 2. "ZS Knit" shows that capitals in the text match a
// lower-case keyword.
TEST(FilterRowsByText, KeepsMatchingRowsInKeyOrderRenumbered) {
  GridTableMap source = Names({{7, u"王五"}, {3, u"张三丰"}, {5, u"张三"}, {9, u"ZS Knit"}});
  GridRowSetCell(source[11], u"cOther", u"zs");  // no name cell: dropped
  GridTableMap result;
  EXPECT_EQ(Texts(FilterRowsByText(result, u"zs", u"cUserName", source)),
            (std::vector<CString>{u"张三丰", u"张三", u"ZS Knit"}));
  // An empty keyword copies every row with its own key.
  FilterRowsByText(result, u"", u"cUserName", source);
  EXPECT_EQ(result.size(), source.size());
  EXPECT_EQ(result.count(11), 1u);
  // Filtering a map into itself narrows it.
  FilterRowsByText(result, u"zs", u"cUserName", source);
  // Source and result are the same map here, so the rows must be read before the result is
  // replaced.
  FilterRowsByText(result, u"zsf", u"cUserName", result);
  EXPECT_EQ(Texts(result), std::vector<CString>{u"张三丰"});
}

}  // namespace

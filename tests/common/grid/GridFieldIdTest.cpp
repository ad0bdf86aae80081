/*
 * Checks that a field id stands for its text: ids order and compare as the texts do, and equal
 * texts lead to one shared name object. Sharing is tested by comparing the addresses that Name()
 * gives, not the characters, first for different spellings of a text and then for threads that
 * make the same names at once. The last test puts ids to use as the keys of a row, which must
 * iterate in text order and be found by plain text.
 */
#include "GridFieldId.h"

#include <algorithm>
#include <compare>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GridRowCell.h"

namespace {

// Pairs that order differently by case, by prefix, by code unit and by length.
const std::vector<std::pair<const char16_t*, const char16_t*>> kPairs = {{u"ID", u"cAssign"},
                                                                         {u"cMain", u"cMainClr"},
                                                                         {u"cMainClrName", u"cMatchClrName"},
                                                                         {u"颜色", u"z"},
                                                                         {u"", u"a"},
                                                                         {u"nPrint", u"nPrint"},
                                                                         {u"cUserDefine10", u"cUserDefine2"},
                                                                         {u"Ab", u"aB"},
                                                                         {u"abcXefghi", u"abcYefghi"}};

TEST(GridFieldIdTest, IdsOrderAndCompareAsTheirTexts) {
  for (const auto& [a, b] : kPairs) {
    const CString ta(a), tb(b);
    const GridFieldId ia(a), ib(b);
    SCOPED_TRACE(ta.ToUtf8() + " / " + tb.ToUtf8());
    EXPECT_EQ(ia <=> ib, ta <=> tb);
    EXPECT_EQ(ib <=> ia, tb <=> ta);
    EXPECT_EQ(ia <=> tb, ta <=> tb);
    EXPECT_EQ(ia == ib, ta == tb);
    EXPECT_EQ(ia == tb, ta == tb);
    // The comparison must give one answer whether a side is an id, a CString or a raw pointer, or
    // a lookup by text would search a row in another order than the one it is kept in.
    EXPECT_EQ(GridFieldLess()(ia, ib), ta < tb);
    EXPECT_EQ(GridFieldLess()(ia, tb), ta < tb);
    EXPECT_EQ(GridFieldLess()(ta, ib), ta < tb);
    EXPECT_EQ(GridFieldLess()(a, ib), ta < tb);
    EXPECT_EQ(ia.Name(), ta);
  }
}

TEST(GridFieldIdTest, OneTextIsOneIdHoweverItIsSpelled) {
  const CString name(u"cMainClrName");
  // The id is a temporary that is gone after this statement, so the pointer stays usable only
  // because the name lives outside the id.
  const CString* kept = &GridFieldId(name).Name();
  for (const GridFieldId& id : {GridFieldId(u"cMainClrName"), GridFieldId(std::u16string_view(u"cMainClrName")),
                                GridFieldId("cMainClrName"), GridFieldId(CString(u"cMainClr") + u"Name")})
    EXPECT_EQ(&id.Name(), kept);
  EXPECT_EQ(&GridFieldId("颜色").Name(), &GridFieldId(u"颜色").Name());
  EXPECT_EQ(&GridFieldId().Name(), &GridFieldId(u"").Name());
  // A null pointer counts as the empty text and gives the same id as no argument.
  EXPECT_EQ(&GridFieldId(static_cast<const char16_t*>(nullptr)).Name(), &GridFieldId().Name());
  EXPECT_TRUE(GridFieldId().IsEmpty());
  // Texts that differ only where the quick hash does not look stay apart, used in turn.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(GridFieldId(u"abcXefghi").Name(), CString(u"abcXefghi"));
    EXPECT_EQ(GridFieldId(u"abcYefghi").Name(), CString(u"abcYefghi"));
  }
  EXPECT_NE(GridFieldId(u"abcXefghi"), GridFieldId(u"abcYefghi"));
}

TEST(GridFieldIdTest, ThreadsMakingTheSameNamesGetTheSameIds) {
  std::vector<CString> names;
  for (int i = 0; i < 300; ++i) names.push_back(CString("threadField" + std::to_string(i)));
  constexpr int kThreads = 6;
  std::vector<std::vector<const CString*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread writes to its own inner vector, and the outer one has its full size before the
      // first thread starts, so no lock is needed. The results are read only after the joins.
      std::vector<const CString*>& mine = seen[static_cast<std::size_t>(t)];
      mine.resize(names.size());
      // Each thread walks the names from another starting point.
      for (std::size_t k = 0; k < names.size(); ++k) {
        // Thread 1 starts at name 50 and thread 5 at name 250, wrapping at 300. Results go in at
        // the index of the name, so the threads can be compared entry by entry.
        const std::size_t i = (k + static_cast<std::size_t>(t) * 50) % names.size();
        mine[i] = &GridFieldId(names[i]).Name();
      }
    });
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(*seen[0][i], names[i]);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[static_cast<std::size_t>(t)][i], seen[0][i]) << names[i];
  }
}

TEST(GridFieldIdTest, RowsIterateInTextOrderAndFindByText) {
  std::vector<CString> names = {u"nQuantity",     u"ID",           u"cBarCode", u"颜色", u"cBar", u"Z",
                                u"cUserDefine10", u"cUserDefine2", u"_x"};
  GridRowMap row;
  for (const CString& name : names) GridRowSetCell(row, name, name + u"!");
  std::sort(names.begin(), names.end());
  std::vector<CString> walked;
  for (const auto& [field, cell] : row) {
    walked.push_back(field);
    EXPECT_EQ(cell.m_strText, field + u"!");
  }
  EXPECT_EQ(walked, names);
  for (const CString& name : names) {
    ASSERT_NE(row.find(name), row.end()) << name;
    EXPECT_EQ(row.find(name)->first, name);
    EXPECT_EQ(row.count(name.GetString()), 1u);
  }
  // Neither another letter case nor a mere prefix may match: cBa is absent although cBar and
  // cBarCode are there.
  EXPECT_EQ(row.find(CString(u"cbarcode")), row.end());
  EXPECT_EQ(row.count(u"cBa"), 0u);
  // A copied row keeps the ids and the cells.
  const GridRowMap copy = row;
  // With both end iterators given, std::equal also fails on rows of different length.
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), row.begin(), row.end(), [](const auto& a, const auto& b) {
    return &a.first.Name() == &b.first.Name() && a.second.m_strText == b.second.m_strText;
  }));
}

}  // namespace

// Which sizes of a page become columns of the stock-board detail, and in which order.
#include <gtest/gtest.h>

#include "DlgKanBangModeDetail.h"

namespace {

// Calls KanbanSizeColumns directly with a page's set of sizes and a small dictionary, without a
// window or a service, and compares the returned columns in order.
TEST(KanbanSizeColumnsTest, TextOrderWithTheUndividedSizeElseTheDictionarysOrder) {
  // The keys rise from S to XL, so key order gives S, M, L where text order gives L, M, S.
  const std::map<int, CString> dictionary = {{59420, u"S"}, {59421, u"M"}, {59422, u"L"}, {59423, u"XL"}};
  struct Case {
    const char* name;
    std::set<CString> sizes;
    std::vector<CString> columns;
  };
  const Case cases[] = {
      {"dictionary order", {u"L", u"S", u"M"}, {u"S", u"M", u"L"}},
      {"a size the dictionary lacks gets none", {u"M", u"F"}, {u"M"}},
      {"with 不分尺码 every size in text order", {u"S", u"不分尺码", u"F", u"M"}, {u"F", u"M", u"S", u"不分尺码"}},
      {"sizes differing in case are two", {u"m", u"M", u"不分尺码"}, {u"M", u"m", u"不分尺码"}},
      {"only the dictionary's case counts", {u"m"}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KanbanSizeColumns(c.sizes, dictionary), c.columns) << c.name;
}

}  // namespace

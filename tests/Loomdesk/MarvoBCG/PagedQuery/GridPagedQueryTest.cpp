// The paging block after a count, and the filter, sort and sum members the paged pages put into
// their list-request body.
#include <gtest/gtest.h>

#include "DlgBCGGrid.h"
#include "GridPagedQuery.h"

namespace {

// Checks the arithmetic of paging and the JSON of list requests without a grid window. ApplyCount
// turns a found count, the rows per page and the page asked for into a page count and a page to
// show, and leaves both in the block, which also goes to and from the panel's GridPageInfo.
// CGridListQuery holds filters, a sort and sum types and adds them to a body that may already have
// entries, so tests that need a clean result use a new body.
TEST(GridPagingBlockTest, ACountGivesThePageCountAndThePageToShow) {
  struct Case {
    int count, rows, page;
    int pageCount, shown;
  };
  const Case cases[] = {
      {0, 15, 1, 1, 1},    // nothing found: page 1 of 1
      {0, 15, 4, 1, 1},    // and a page asked for falls back
      {15, 15, 1, 1, 1},   // exactly one page
      {16, 15, 2, 2, 2},   // one row on the second page
      {30, 15, 3, 2, 1},   // a page beyond the last: page 1
      {31, 15, 3, 3, 3},   // the last page holds one row
      {100, 50, 0, 2, 1},  // a page before the first
      {7, 0, 2, 7, 2},     // rows a page of 0 count as 1
  };
  // Pages are rounded up: 31 records at 15 give 3. A page outside the range goes to the first page
  // and not to the nearest, so page 3 of 2 shows 1.
  for (const Case& c : cases) {
    CGridPagingBlock block;
    // 9 is none of the counts in the table, so an ApplyCount that wrote the count here would be
    // noticed.
    block.nRecordCount = 9;
    EXPECT_EQ(block.ApplyCount(c.count, c.rows, c.page), c.shown) << c.count << "/" << c.rows << "/" << c.page;
    EXPECT_EQ(block.nPageCount, c.pageCount) << c.count << "/" << c.rows;
    EXPECT_EQ(block.nCurPage, c.shown);
    EXPECT_EQ(block.nRecordCount, 9) << "the record count is the panel's";
  }
}

TEST(GridPagingBlockTest, StartsAtThePanelDefaultsAndTravelsWithThePanel) {
  CGridPagingBlock block;
  EXPECT_EQ(block.nRecordCount, 0);
  EXPECT_EQ(block.nPageRows, 15);
  EXPECT_EQ(block.nCurPage, 1);
  EXPECT_EQ(block.nPageCount, 1);
  EXPECT_EQ(block.PageLabel(), CString(u"第 1/1 页"));
  GridPageInfo info;
  info.nUserValue = 40;
  info.nPageRows = 20;
  info.nCurPage = 2;
  info.nPageCount = 3;
  // The four values differ from each other and from the defaults, so a swapped or forgotten one
  // shows on the way back.
  block.TakeFrom(info);
  const GridPageInfo back = block.ToPageInfo();
  EXPECT_EQ(back.nUserValue, 40);
  EXPECT_EQ(back.nPageRows, 20);
  EXPECT_EQ(back.nCurPage, 2);
  EXPECT_EQ(back.nPageCount, 3);
  EXPECT_EQ(block.PageLabel(), CString(u"第 2/3 页"));
}

TEST(GridListQueryTest, FilterTextsGoByTheirSearchType) {
  struct Case {
    const char* name;
    GridFilterTexts filters;
    const char16_t* json;
  };
  const Case cases[] = {
      {"nothing", {}, u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"},
      {"exact and fuzzy",
       {{u"cChiMa", {1, u"M"}}, {u"cKuanhao", {0, u"K20"}}},
       u"{\"fuzzymatchMap\": {\"cKuanhao\": \"K20\"},\"exactMatchMap\": {\"cChiMa\": \"M\"},\"sortMap\": "
       u"{},\"statisticsMap\": {}}"},
      {"other types and empty texts nowhere",
       {{u"cA", {2, u"x"}}, {u"cB", {0, u""}}, {u"cC", {1, u""}}},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"},
      {"a quote and a backslash arrive whole",
       {{u"cRemark", {0, u"5\" \\ 寸"}}},
       u"{\"fuzzymatchMap\": {\"cRemark\": \"5\\\" \\\\ 寸\"},\"exactMatchMap\": {},\"sortMap\": "
       u"{},\"statisticsMap\": {}}"},
  };
  // Type 0 goes to the fuzzy map and type 1 to the exact one. The whole text is compared, so the
  // spacing and the order of the maps count as well.
  for (const Case& c : cases) {
    CGridListQuery query;
    query.filters = c.filters;
    CDBListRequestBody body;
    query.AddTo(body);
    EXPECT_EQ(body.ToJson(), CString(c.json)) << c.name;
  }
}

TEST(GridListQueryTest, SortAndSumTypesFollowWhatTheBodyHeldAlready) {
  CGridListQuery query;
  query.filters = {{u"cBarCode", {1, u"P01"}}};
  query.sort.emplace(u"nPrint", false);
  query.sumTypes = {{u"nPrint", 1}, {u"ID", 2}};
  CDBListRequestBody body;
  body.AddExact(u"nOrderId", -1);
  query.AddTo(body);
  // The entry the body already had stays in front of the added filter. The sum types come out with
  // ID first, though nPrint was listed first, and a sort of false is written as "d".
  EXPECT_EQ(body.ToJson(),
            CString(u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"nOrderId\": \"-1\",\"cBarCode\": \"P01\"},"
                    u"\"sortMap\": {\"nPrint\": \"d\"},\"statisticsMap\": {\"ID\": \"2\",\"nPrint\": \"1\"}}"));
  // This replaces the sort by nPrint and does not join it: the text searched for closes the map
  // right after cChiMa.
  query.sort.emplace(u"cChiMa", true);
  CDBListRequestBody ascending;
  query.AddTo(ascending);
  EXPECT_NE(ascending.ToJson().Find(u"\"sortMap\": {\"cChiMa\": \"a\"}"), -1);
}

}  // namespace

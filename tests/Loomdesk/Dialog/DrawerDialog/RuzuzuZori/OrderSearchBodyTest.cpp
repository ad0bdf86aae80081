// What the order search sends, byte for byte: the list-request body of the filters, the
// order-check body, the batch body of the state commands and the ids bodies; and the card and
// picture-path arithmetic.
#include <gtest/gtest.h>

#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "StringSplit.h"
#include "WeavSearchPageInfo.h"

namespace {

// The reflected part of a fresh record of factory DEMO01 with the given show option and sort.
CString Reflected(int show, int sort, const char16_t* dates = u"\"startDate\":\"\",\"endDate\":\"\"") {
  // The keys stand in the order the record writes them, because the tests compare whole strings.
  // The closing brace is left off, so a caller appends either a bare brace or the result of Maps.
  CString text;
  text.Format(u"{\"nInvalid\":0,\"nFinished\":0,\"nPage\":1,\"nSize\":50,\"nShowAll\":%d,\"cUCode\":\"DEMO01\",", show);
  CString tail;
  tail.Format(u",\"nDefaultSortType\":%d,\"nFilterDateType\":0", sort);
  return text + dates + tail;
}

// Each argument is the inside of one map, without its braces, so an empty argument gives an empty
// object. The leading comma continues the text of Reflected, and the last of the two final braces
// closes the whole body.
CString Maps(const char16_t* fuzzy, const char16_t* sort, const char16_t* exact, const char16_t* bar,
             const char16_t* statistics) {
  return CString(u",\"fuzzymatchMap\":{") + fuzzy + u"},\"sortMap\":{" + sort + u"},\"exactMatchMap\":{" + exact +
         u"},\"searchBarMap\":{" + bar + u"},\"statisticsMap\":{" + statistics + u"}}";
}

// Sets just the fields that Reflected does not take from a fresh record. Page 1, size 50 and the
// zero flags must come from the record's own defaults, so a changed default fails these tests too.
void Fill(CWeavSearchPageInfo& info, int show, int sort) {
  info.cUCode = u"DEMO01";
  info.nShowAll = show;
  info.nDefaultSortType = sort;
}

// The BYTE of a filter chooses the map: cPihao with 1 lands in the exact map, cCusName with 0 in
// the fuzzy map. The state columns are translated to codes and land in the exact map although
// their BYTE is 0.
TEST(OrderSearchBody, FiltersBecomeTheListRequestBody) {
  using Filters = std::map<CString, std::pair<BYTE, CString>>;
  const struct {
    const char* name;
    Filters filters;
    CString maps;  // empty: the bare object
  } cases[] = {
      {"no filter", {}, CString()},
      {"very urgent", {{u"UI_cWeaveState", {0, u" 特急 "}}}, Maps(u"", u"", u"\"nJiaJi\":\"3\"", u"", u"")},
      {"overdue",
       {{u"UI_cWeaveState", {0, u"超期"}}},
       Maps(u"", u"", u"\"dJiaohuoDate\":\"1\",\"isFinished\":\"1\"", u"", u"")},
      {"locked", {{u"UI_cWeaveState", {0, u"锁定"}}}, Maps(u"", u"", u"\"nLock\":\"1\"", u"", u"")},
      {"an unknown state adds nothing", {{u"UI_cWeaveState", {0, u"待定"}}}, CString()},
      {"labels never printed",
       {{u"nPrPrintState", {0, u"全没打"}}},
       Maps(u"", u"", u"\"nPrPrintState\":\"0\"", u"", u"")},
      {"tickets all printed",
       {{u"nBrPrintState", {0, u"全打完"}}},
       Maps(u"", u"", u"\"nBrPrintState\":\"1\"", u"", u"")},
      {"labels partly printed",
       {{u"nPrPrintState", {0, u"未打完"}}},
       Maps(u"", u"", u"\"nPrPrintState\":\"2\"", u"", u"")},
      {"an unknown print state adds nothing", {{u"nPrPrintState", {0, u"打了"}}}, CString()},
      {"exact and partial columns, keys ascending, quotes escaped",
       {{u"cPihao", {1, u"P\"1"}}, {u"cCusName", {0, u"丝路"}}, {u"cKuanhao", {0, u"K2"}}},
       Maps(u"\"cCusName\":\"丝路\",\"cKuanhao\":\"K2\"", u"", u"\"cPihao\":\"P\\\"1\"", u"", u"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record per case keeps the filters of one case out of the body of the next.
    CWeavSearchPageInfo info;
    Fill(info, 1, 0);
    info.AddFilterBarTexts(c.filters);
    CString body;
    info.ToRequestBody(body);
    // With nothing in the maps, the five map members are absent rather than written as empty
    // objects. An unknown state must therefore give the same body as no filter.
    EXPECT_EQ(body, c.maps.IsEmpty() ? Reflected(1, 0) + u"}" : Reflected(1, 0) + c.maps);
  }
}

// One search text is written under four column keys of the search bar map, in ascending key order.
// The second half covers a column sort together with a sum column.
TEST(OrderSearchBody, SearchTextColumnSortAndSums) {
  // "A01" with show option 1 and the default sort, page 1 of 50 rows, no dates.
  CWeavSearchPageInfo info;
  Fill(info, 1, 0);
  info.SetSearchText(u"A01");
  CString body;
  info.ToRequestBody(body);
  EXPECT_EQ(body, Reflected(1, 0) + Maps(u"", u"", u"",
                                         u"\"cCusName\":\"A01\",\"cKuanhao\":\"A01\",\"cPihao\":\"A01\","
                                         u"\"cWeaveOrder\":\"A01\"",
                                         u""));
  // A column sort replaces the default sort; sum types are written as strings.
  CWeavSearchPageInfo sorted;
  Fill(sorted, 2, 1);
  // FALSE means descending and is written as "d". The default sort type 1 set by Fill must then
  // turn into -1 in the body.
  sorted.SetColumnSort(u"dJiaohuoDate", FALSE);
  sorted.statisticsMap[u"nTotalQuantity"] = 2;
  // The same string is passed again, so the call has to replace the earlier body and not append to
  // it.
  sorted.ToRequestBody(body);
  EXPECT_EQ(body, Reflected(2, -1) + Maps(u"", u"\"dJiaohuoDate\":\"d\"", u"", u"", u"\"nTotalQuantity\":\"2\""));
  for (const char16_t* field : {u"fUsedYarnWeight", u"fYarnRemainingWeight", u"fProcess"})
    EXPECT_TRUE(IsUnsortableOrderField(field));
  EXPECT_FALSE(IsUnsortableOrderField(u"nTotalQuantity"));
}

// This body has its own layout: endDate comes before startDate, the show option and default sort
// are missing, and the maps left empty are not written.
TEST(OrderSearchBody, OrderCheckBodyKeepsTheMemberOrder) {
  CWeavSearchPageInfo info;
  Fill(info, 1, 0);
  info.startDate = u"2026-12-01";
  info.endDate = u"2026-12-31";
  info.nPage = 2;
  info.fuzzymatchMap[u"cKuanhao"] = u"K1";
  info.sortMap[u"dJiaohuoDate"] = u"a";
  // The rules have no comma at either end; ToOrderCheckBody has to supply the one before and the
  // one after them.
  const CString rules =
      u"\"bunfinished\":1,\"unfinishedDay\":3,\"bunshipped\":0,\"unshippeDay\":7,\"bstagnant\":0,\"stagnantDay\":3,"
      u"\"bdelivery\":1,\"deliveryDay\":7";
  EXPECT_EQ(
      info.ToOrderCheckBody(rules),
      u"{\"cUCode\":\"DEMO01\",\"endDate\":\"2026-12-31\",\"startDate\":\"2026-12-01\",\"nPage\":2,\"nSize\":50," +
          rules + u",\"fuzzymatchMap\":{\"cKuanhao\":\"K1\"},\"sortMap\":{\"dJiaohuoDate\":\"a\"}}");
}

TEST(OrderSearchBody, StateCommandBodies) {
  tagOrderBatchParam urgent;
  urgent.cucode = u"DEMO01";
  urgent.cmemo = u"x";
  urgent.ntype = 2;
  urgent.ids = {15};
  // The tabs and blanks between the members belong to the expected text, so a change of white
  // space alone fails here.
  EXPECT_EQ(urgent.ToJson(),
            CString(u"{\t\t\t\t\t\t\"cmemo\": \"x\",  \t\t\t\t\t\t\"cucode\": \"DEMO01\",\t\t\t\t\t\t\t"
                    u"\"ntype\": 2,\t\t\t\t\t\t\t\t\"ids\": [15]\t\t\t\t\t\t\t\t}"));
  tagOrderBatchParam quoted;
  quoted.cmemo = u"a\"b\\";
  quoted.ids = {1, 2};
  EXPECT_NE(quoted.ToJson().Find(u"\"cmemo\": \"a\\\"b\\\\\""), -1);
  EXPECT_NE(quoted.ToJson().Find(u"\"ids\": [1,2]"), -1);
  EXPECT_EQ(OrderIdsBody(u"DEMO01", {15, 16}, u"2026-12-01"),
            CString(u"{\"cucode\":\"DEMO01\",\"ids\":[15,16],\"dDate\":\"2026-12-01\"}"));
  // Without the third argument the dDate member is left out altogether, not sent empty.
  EXPECT_EQ(OrderIdsBody(u"DEMO01", {7}), CString(u"{\"cucode\":\"DEMO01\",\"ids\":[7]}"));
}

TEST(OrderSearchCards, PageSizeAndCellsOfTheCards) {
  EXPECT_EQ(CardPageSize(600, 200, 3), 12);  // (600 / 200 + 1) x 3
  // The division drops the remainder: 599 / 200 is 2, one more row makes 3, and 3 rows of 4 cards
  // are 12.
  EXPECT_EQ(CardPageSize(599, 200, 4), 12);
  // A zero divisor gives a page size of 0 instead of being divided by.
  EXPECT_EQ(CardPageSize(600, 0, 3), 0);
  // 10 orders, 3 a row: 4 rows, the last with one card, its two other cells empty.
  int filled = 0, empty = 0;
  // The conditional yields one of the two counters itself, so the increment applies to the one
  // chosen.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) (CardOrderIndex(row, column, 3, 10) >= 0 ? filled : empty)++;
  EXPECT_EQ(filled, 10);
  EXPECT_EQ(empty, 2);
  EXPECT_EQ(CardOrderIndex(3, 0, 3, 10), 9);
  // Column 3 lies outside 0 to 2. Without a column check 1 x 3 + 3 would give 6, an order that
  // belongs to row 2.
  EXPECT_EQ(CardOrderIndex(1, 3, 3, 10), -1);
}

// The order is the text between the folders 发织单库 and 图片文件, with either kind of slash, and is empty
// when they are missing. It may hold several path parts, as "a/b" shows, so IsSafePathComponent
// has to turn down that, ".." and the empty text.
TEST(OrderSearchPictures, TheOrderOfAPictureAndUnsafeNames) {
  const struct {
    const char16_t* path;
    const char16_t* order;
    bool safe;
  } cases[] = {
      {u"FACTORY/E/DEMO01/发织单库/SO00002/图片文件/SO00002.png", u"SO00002", true},
      {u"C:\\x\\用户文件\\订单\\发织单库\\JG1\\图片文件\\a.png", u"JG1", true},
      {u"FACTORY/E/DEMO01/发织单库/../图片文件/a.png", u"..", false},
      {u"FACTORY/E/DEMO01/发织单库/a/b/图片文件/a.png", u"a/b", false},
      {u"FACTORY/E/DEMO01/order/1/front.jpg", u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    EXPECT_EQ(OrderOfPicturePath(c.path), CString(c.order));
    // The comparison with FALSE turns the BOOL into a bool, so a nonzero value other than 1 still
    // equals true.
    EXPECT_EQ(IsSafePathComponent(OrderOfPicturePath(c.path)) != FALSE, c.safe);
  }
  // The first pair of marks counts. When either mark is missing the result is empty, not the rest
  // of the text.
  EXPECT_EQ(GetStringBetween(u"a[b]c[d]", u"[", u"]"), CString(u"b"));
  EXPECT_EQ(GetStringBetween(u"a[b", u"[", u"]"), CString());
  EXPECT_EQ(GetStringBetween(u"a]b", u"[", u"]"), CString());
}

}  // namespace

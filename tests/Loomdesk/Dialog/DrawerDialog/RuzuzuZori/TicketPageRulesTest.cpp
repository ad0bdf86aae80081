// The bundle-ticket page's own rules: the list-request body of its filters, the paging
// arithmetic, the grid row of one ticket, the deletion's warning line and the split counts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "DlgSplitByPiece.h"
#include "DlgTabBarCodeMgn.h"

namespace {

// Builds the filters of one case; an argument left out keeps the state in which nothing is chosen.
// In `bar` the key is a grid column and the pair holds the match mode and the text: in the cases
// below, mode 1 puts a column in exactMatchMap and mode 0 puts it in fuzzymatchMap.
TicketListFilters Filters(std::map<CString, std::pair<BYTE, CString>> bar = {}, CString colour = {}, CString sort = {},
                          BOOL ascending = TRUE, std::map<CString, BYTE> sums = {}, int flag = 0) {
  TicketListFilters filters;
  filters.filterBar = std::move(bar);
  filters.mainColour = colour;
  filters.sortField = sort;
  filters.ascending = ascending;
  filters.sumTypes = std::move(sums);
  filters.flag1 = flag;
  return filters;
}

// The body is compared as one string, so member order and spacing count too: a space after a
// colon, none after a comma. Bar columns come out in key order, not in the order listed:
// xmlFinished is given first but follows cAssignName and cRemark. The worker column also changes
// its key, from cAssign to cAssignName, and the state text becomes "1" or "0".
TEST(TicketPageRulesTest, TheBodyCarriesTheFiltersInTheirMaps) {
  struct Case {
    const char* name;
    TicketListFilters filters;
    const char16_t* body;
  } cases[] = {
      {"nothing chosen", Filters(),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\": 0}"},
      {"labels not printed", Filters({}, {}, {}, TRUE, {}, 5),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\": 5}"},
      {"全部 adds no colour", Filters({}, u"全部"),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\": 0}"},
      {"a main colour comes first among the exact members", Filters({{u"cChiMa", {1, u"M"}}}, u"C01"),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cMainClrName\": \"C01\",\"cChiMa\": \"M\"},\"sortMap\": {},"
       u"\"statisticsMap\": {},\"nFlag1\": 0}"},
      {"finished states and the worker's name",
       Filters({{u"xmlFinished", {0, u"已完成"}}, {u"cAssign", {0, u"李四"}}, {u"cRemark", {0, u"急"}}}),
       u"{\"fuzzymatchMap\": {\"cAssignName\": \"李四\",\"cRemark\": \"急\",\"xmlFinished\": \"1\"},\"exactMatchMap\": "
       u"{},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\": 0}"},
      {"未完成 and other texts of the state column", Filters({{u"xmlFinished", {0, u"未完成"}}}),
       u"{\"fuzzymatchMap\": {\"xmlFinished\": \"0\"},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},"
       u"\"nFlag1\": 0}"},
      {"another state text adds nothing", Filters({{u"xmlFinished", {0, u"完"}}}),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\": 0}"},
      {"sort descending and sums as quoted numbers", Filters({}, {}, u"nQuantity", FALSE, {{u"nQuantity", 1}}, 3),
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {\"nQuantity\": \"d\"},\"statisticsMap\": "
       u"{\"nQuantity\": \"1\"},\"nFlag1\": 3}"},
      {"a quote stays inside its value", Filters({{u"cRemark", {0, u"a\"b"}}}),
       u"{\"fuzzymatchMap\": {\"cRemark\": \"a\\\"b\"},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},"
       u"\"nFlag1\": 0}"},
  };
  // The case name is printed on failure, since two long bodies alone hardly tell which rule broke.
  for (const auto& c : cases) EXPECT_EQ(TicketListBody(c.filters), CString(c.body)) << c.name;
}

// A partly filled page counts as a page: 23 records at 10 a page make 3, while 20 make exactly 2.
// No records still give one page, so page 1 stays valid on an empty list.
TEST(TicketPageRulesTest, PagesCountFromTheRecordsAndAPagePastTheEndShowsTheFirst) {
  struct Case {
    int count, rows, asked, pages, shown;
  } cases[] = {{23, 10, 1, 3, 1}, {23, 10, 3, 3, 3}, {23, 10, 4, 3, 1}, {0, 10, 1, 1, 1},
               {20, 10, 2, 2, 2}, {20, 10, 3, 2, 1}, {1, 50, 1, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(TicketPageCount(c.count, c.rows), c.pages) << c.count << "/" << c.rows;
    // The arguments run page, rows, count here but count, rows in TicketPageCount; all are ints,
    // so the compiler accepts a swap. Asking for page 4 of 3 shows page 1, not the last page.
    EXPECT_EQ(TicketShownPage(c.asked, c.rows, c.count), c.shown) << c.count << " page " << c.asked;
  }
  EXPECT_EQ(TicketSummaryText(9, 80, 0), CString(u"9包80件 补打0件"));
}

TEST(TicketPageRulesTest, ATicketsRowShowsItsStatesInTextAndColour) {
  auto options = std::make_shared<std::vector<CString>>(std::vector<CString>{u"", u"李四"});
  CDBBarCodeRdMgn_VData ticket;
  ticket.ID = 7;
  ticket.cBarCode = u"JG1P0001";
  ticket.nQuantity = 10;
  ticket.nPrint = 2;
  ticket.cAssign = u"lisi";
  ticket.xmlFinished = 1;
  GridRowMap row;
  // The ticket stores the worker as "lisi"; the name to show is looked up by the caller and passed
  // in separately.
  CDlgTabBarCodeMgn::TicketToRow(row, ticket, options, u"李四");
  EXPECT_EQ(row[u"ID"].m_strText, CString(u"7"));
  EXPECT_EQ(row[u"nQuantity"].m_strText, CString(u"10"));
  EXPECT_EQ(row[u"cAssign"].m_strText, CString(u"李四"));
  EXPECT_EQ(row[u"cAssign"].m_byCellKind, 14);
  EXPECT_EQ(row[u"cAssign"].Options(), options);  // one list for the page
  EXPECT_EQ(row[u"xmlFinished"].m_strText, CString(u"已完成"));
  struct Colour {
    const char16_t* field;
    COLORREF colour;  // 0: the default background
  } coloured[] = {{u"nPrint", kTicketPrintedColour},
                  {u"nProductPrint", 0},
                  {u"cAssign", kTicketAssignedColour},
                  {u"xmlFinished", kTicketFinishedColour},
                  {u"cBarCode", 0}};
  // A background colour is the first entry of the cell's number list. A null list and an empty one
  // both count as the default background.
  for (const auto& c : coloured) {
    const auto& numbers = row[c.field].Numbers();
    if (c.colour == 0)
      EXPECT_TRUE(!numbers || numbers->empty()) << CString(c.field).ToUtf8();
    else
      EXPECT_TRUE(numbers && numbers->front() == static_cast<int>(c.colour)) << CString(c.field).ToUtf8();
  }
  // Unassigned and unfinished: no worker, default backgrounds.
  ticket.cAssign.Empty();
  ticket.xmlFinished = 0;
  // The same row is filled again, so the old name and colours must be overwritten, not just left
  // unset. The name 李四 is still passed, yet the cell must be empty: the ticket's own cAssign
  // decides.
  CDlgTabBarCodeMgn::TicketToRow(row, ticket, options, u"李四");
  EXPECT_EQ(row[u"cAssign"].m_strText, CString());
  EXPECT_FALSE(row[u"cAssign"].Numbers() && !row[u"cAssign"].Numbers()->empty());
  EXPECT_EQ(row[u"xmlFinished"].m_strText, CString(u"未完成"));
}

TEST(TicketPageRulesTest, RowsOfOneFillShareTheirColoursAndEachFillHasItsOwn) {
  CDBBarCodeRdMgn_VList tickets;
  for (int id : {1, 2}) {
    auto ticket = std::make_unique<CDBBarCodeRdMgn_VData>();
    ticket->ID = id;
    ticket->nPrint = 1;
    ticket->cAssign = u"lisi";
    // release() keeps the unique_ptr from deleting the ticket at the end of the pass, which would
    // leave the list with a dangling pointer.
    tickets.AddTail(ticket.release());
  }
  const std::map<CString, CString> staff = {{u"lisi", u"李四"}};
  GridTableMap rows, again;
  // The same map serves as both staff arguments, so this test does not tell their roles apart.
  TicketsToGridRows(rows, tickets, staff, staff);
  TicketsToGridRows(again, tickets, staff, staff);
  ASSERT_EQ(rows.size(), 2u);
  for (const char16_t* field : {u"nPrint", u"cAssign"}) {
    SCOPED_TRACE(CString(field).ToUtf8());
    const auto& first = rows[0][field].Numbers();
    // Stops here on null, because two null lists would pass the equality check below without
    // sharing anything.
    ASSERT_TRUE(first);
    // These compare the pointers, not the colours: both rows of one fill hold the same list, while
    // the second fill has equal colours in a list of its own.
    EXPECT_EQ(first, rows[1][field].Numbers());
    EXPECT_NE(first, again[0][field].Numbers());
  }
  EXPECT_EQ(rows[0][u"cAssign"].Numbers()->front(), static_cast<int>(kTicketAssignedColour));
  EXPECT_EQ(rows[1][u"nPrint"].Numbers()->front(), static_cast<int>(kTicketPrintedColour));
}

// The spaces belong to the part that follows them: one before the second argument, two before each
// later one. Dropping an empty part drops its spaces too, so P2 has two spaces after the colon and
// P3 ends at the colon.
TEST(TicketPageRulesTest, APrintedTicketsWarningLineLeavesEmptyPartsOut) {
  EXPECT_EQ(PrintedTicketLine(u"P1", u"K-1", u"藏青", u"米白", u"M"), CString(u"条码【P1】： K-1  藏青  米白  M"));
  EXPECT_EQ(PrintedTicketLine(u"P2", u"", u"藏青", u"", u"L"), CString(u"条码【P2】：  藏青  L"));
  EXPECT_EQ(PrintedTicketLine(u"P3", u"", u"", u"", u""), CString(u"条码【P3】："));
}

// A split must leave at least one piece on both sides, so typing the full total is refused and a
// ticket of 1 cannot be split. The rest is held between 0 and the total: 12 of 10 leaves 0, not
// -2, and -4 leaves 10, not 14.
TEST(TicketPageRulesTest, SplitCountsStayWithinTheTicket) {
  struct Case {
    const char16_t* typed;
    int total, rest;
    // Empty when the count is accepted.
    const char16_t* refusal;
  } cases[] = {
      {u"3", 10, 7, u""},
      {u"10", 10, 0, u"数量输入错误：应该小于10！"},
      {u"12", 10, 0, u"数量输入错误：应该小于10！"},
      {u"0", 10, 10, u"数量输入错误：应该大于0！"},
      {u"-4", 10, 10, u"数量输入错误：应该大于0！"},
      {u"abc", 10, 10, u"数量输入错误：应该大于0！"},
      {u"1", 1, 0, u"数量输入错误：应该小于1！"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitRestPieces(c.typed, c.total), c.rest) << CString(c.typed).ToUtf8();
    // The refusal takes a number while SplitRestPieces takes the typed text. _wtoi turns "abc"
    // into 0, so text that is no number gets the same refusal as a typed 0.
    EXPECT_EQ(SplitCountRefusal(_wtoi(c.typed), c.total), CString(c.refusal)) << CString(c.typed).ToUtf8();
  }
}

}  // namespace

// 未收回统计 without a service: the request bodies, the paging, the row colours by lateness,
// what is still out, and the print data set of checked rows.
#include <gtest/gtest.h>

#include "DlgWeightReceiveSFSum.h"
#include "Golden.h"

namespace {

// Passes literal values to the functions behind the statistics pop-up and compares what comes
// back, with no window created. The case tables fix the limits of the paging, the lateness colours
// and the outstanding pieces, while the last two tests compare whole texts: the JSON request
// bodies and the print XML. SfSumRow builds the rows for the colour, balance and print tests, so a
// change to its cells can show up in all three.
TEST(SfSumTest, ThePageAskedStaysWithinTheRecords) {
  const struct {
    int page, rows, count, asked, pages;
  } cases[] = {
      {1, 15, 0, 1, 1},   // no records: one empty page
      {5, 15, 30, 1, 2},  // page 5 of 2: page 1
      {2, 15, 30, 2, 2},  // the last full page
      {3, 15, 31, 3, 3},  // one row on the last page
      {2, 0, 5, 2, 5},    // rows a page below 1 count as 1
      {1, -4, 3, 1, 3},
  };
  for (const auto& c : cases) {
    int pages = 0;
    EXPECT_EQ(SfSumPageToAsk(c.page, c.rows, c.count, pages), c.asked) << c.page << "/" << c.count;
    EXPECT_EQ(pages, c.pages) << c.page << "/" << c.count;
  }
}

// Without a date there is no colour, even at a diff of 5. With one, a diff of 1 gives red, 0 down
// to -3 gives amber, and -4 gives none. COLORREF keeps red in its lowest byte, so 0x0000FF is red.
TEST(SfSumTest, RowsAreColouredByHowLateTheProcessIs) {
  const struct {
    const char16_t* date;
    int diff;
    std::optional<COLORREF> colour;
  } cases[] = {{u"2026-03-01", 1, 0x0000FF},      {u"2026-03-01", 0, 0x25C1FF}, {u"2026-03-01", -3, 0x25C1FF},
               {u"2026-03-01", -4, std::nullopt}, {u"", 5, std::nullopt},       {u"", -1, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(SfSumRowColour(c.date, c.diff), c.colour) << c.diff;
    // The row carries its colour in the numbers of the size cell, so the case is checked through
    // the finished row as well.
    const GridRowMap row = SfSumRow({{u"cDeliveryDate", c.date}}, 1, 0, c.diff);
    const auto& numbers = row.at(u"cChiMa").Numbers();
    if (c.colour) {
      ASSERT_TRUE(numbers);
      EXPECT_EQ(static_cast<COLORREF>(numbers->front()), *c.colour);
    } else {
      EXPECT_FALSE(numbers && !numbers->empty());
    }
  }
}

// 10 sent and 12 received must read 0, not -2; 10 sent and 4 received leave 6.
TEST(SfSumTest, WhatIsStillOutIsNeverBelowZero) {
  const struct {
    int sent, received;
    const char16_t* out;
  } cases[] = {{10, 12, u"0"}, {10, 4, u"6"}, {0, 0, u"0"}, {7, 7, u"0"}};
  for (const auto& c : cases) {
    const GridRowMap row = SfSumRow({{u"cWeaveOrder", u"M01"}}, c.sent, c.received, 0);
    EXPECT_EQ(row.at(u"nNotRecvReceiptNum").m_strText, CString(c.out));
    EXPECT_EQ(row.at(u"cWeaveOrder").m_strText, CString(u"M01"));
  }
}

TEST(SfSumTest, TheBodiesCarryTheFiltersAndTheDataOneItsPage) {
  SfSumQuery query;
  query.ignoreSize = 1;
  query.startDate = u"2026-01-01";
  query.endDate = u"2026-01-31";
  query.maps.AddExact(u"cProName", u"横机");
  query.maps.SetSort(u"nSendReceiptNum", false);
  EXPECT_EQ(SfSumRequestBody(query, std::nullopt),
            CString(u"{\"nIgnoreSize\": 1,\"startDate\": \"2026-01-01\",\"endDate\": \"2026-01-31\","
                    u"\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cProName\": \"横机\"},"
                    u"\"sortMap\": {\"nSendReceiptNum\": \"d\"},\"statisticsMap\": {}}"));
  // The page pair adds npage and nsize; the body above, without one, is the form the count request
  // takes. Empty dates and maps are still written out.
  const CString data = SfSumRequestBody(SfSumQuery(), std::make_pair(2, 15));
  EXPECT_EQ(data, CString(u"{\"nIgnoreSize\": 0,\"startDate\": \"\",\"endDate\": \"\",\"npage\": 2,\"nsize\": 15,"
                          u"\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"));
}

// The rows go in under keys 7, 2 and 4, so row order 2, 4, 7 cannot come from the order of
// insertion.
TEST(SfSumTest, ThreeCheckedRowsPrintThreeDetailsInRowOrderAndTheFactory) {
  GridTableMap rows;
  rows[7] = SfSumRow({{u"cProName", u"套口"}, {u"cWeaveOrder", u"M03"}, {u"cUserName", u"李四"}}, 5, 1, 0);
  rows[2] = SfSumRow({{u"cProName", u"横机"},
                      {u"cWeaveOrder", u"M01"},
                      {u"cKuanhao", u"KM-M01"},
                      {u"cDeliveryDate", u"2026-03-01"},
                      {u"cChiMa", u"M"}},
                     12, 2, 1);
  GridRowMap partial;
  GridRowSetCell(partial, u"nSendReceiptNum", u"12");
  rows[4] = partial;  // no 工序交期 cell: an empty element
  const CString text = SfSumPrintDataSet(rows, u"演示针织厂", u"王经理", u"0571-88886666");
  loom::testing::ExpectMatchesGolden("print/sfsum-statistics.xml", text.ToUtf8());
}

}  // namespace

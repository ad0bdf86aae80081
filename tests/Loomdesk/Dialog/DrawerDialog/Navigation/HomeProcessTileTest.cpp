// The rules of the home page's process statistics tile without a service: the reply's elements in
// the order of the process list, the titles, the state series' values, today's columns beside
// yesterday's by pixels, zero points without labels, the custom range choices and the saved content.
#include <gtest/gtest.h>

#include <ctime>

#include "BCGPVisualContainer.h"
#include "ChartUserLabel.h"
#include "NavigationFZDChartHelp.h"
#include "PageJumpParams.h"
#include "StandardResult.h"

namespace {

// The default code is the one the tests use for a reply whose data is to be read. The "refused"
// case below passes another code with a well-formed array, so the code alone has to make the
// result empty.
std::unique_ptr<CStandardResult> Reply(const CString& data, const CString& code = u"000000") {
  auto reply = std::make_unique<CStandardResult>();
  reply->code = code;
  reply->data = data;
  return reply;
}

std::vector<CString> Names(const std::vector<tagProcessStatRow>& rows) {
  std::vector<CString> names;
  for (const auto& row : rows) names.push_back(row.cName);
  return names;
}

// The container is declared before the tile, so it exists when the constructor hands its address
// to CreateChart and is destroyed after the tile. The rectangle gives the chart 800 x 400 to lay
// out, which the pixel checks need.
struct ProcessTile {
  ProcessTile() {
    tile.CreateChart(&container);
    tile.SetRect(CBCGPRect(0, 0, 800, 400));
  }
  CBCGPVisualContainer container;
  CNavigationFZDChartHelp tile{kTileOrderAnalysis, nullptr, 2};
};

// The list asks for 5000000000, 10, 20 and 30. Process 10 has no element in the reply and gets no
// row, 99 is not in the list and is dropped, so three rows remain. An id cut to 32 bits would turn
// 5000000000 into 705032704 and lose its row.
TEST(HomeProcessStatRows, TheReplyComesBackInTheOrderOfTheProcessList) {
  // Out of list order, process 20 twice, 99 not in the list; ids above 32 bits stay whole.
  auto reply = Reply(
      uR"([{"nProcessId":30,"cName":"整烫","nReceiptNum":3},
           {"nProcessId":20,"cName":"套口","nReceiptNum":2,"nSend":9,"nRecv":8,"nQuantity":40,"nYesterdayReceiptNum":1},
           {"nProcessId":99,"cName":"别厂","nReceiptNum":7},
           {"nProcessId":20,"cName":"套口二","nReceiptNum":5},
           {"nProcessId":5000000000,"cName":"大号","nReceiptNum":4}])");
  const auto rows = processstats::RowsInListOrder(reply.get(), {5000000000LL, 10, 20, 30});
  EXPECT_EQ(Names(rows), (std::vector<CString>{u"大号", u"套口", u"整烫"}));
  // Fatal on a wrong count, since the checks below index up to rows[1].
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].nProcessId, 5000000000LL);
  EXPECT_EQ(rows[1].nReceiptNum, 2) << "the first element of a process counts";
  EXPECT_EQ(rows[1].nSend, 9);
  EXPECT_EQ(rows[1].nRecv, 8);
  EXPECT_EQ(rows[1].nQuantity, 40);
  EXPECT_EQ(rows[1].nYesterdayReceiptNum, 1);

  struct Failed {
    const char* name;
    std::unique_ptr<CStandardResult> reply;
  };
  // The processes asked for are {10} in every case, and the refused and object replies do name
  // process 10. A row would therefore appear if the code or the shape of the data were ignored.
  Failed failed[] = {{"no reply", nullptr},
                     {"refused", Reply(u"[{\"nProcessId\":10}]", u"100403")},
                     {"an object", Reply(u"{\"nProcessId\":10}")},
                     {"not JSON", Reply(u"[{")}};
  for (auto& f : failed) EXPECT_TRUE(processstats::RowsInListOrder(f.reply.get(), {10}).empty()) << f.name;
}

TEST(HomeProcessStatRows, TitlesAndStateValues) {
  // The end date is exclusive: 2025-05-01 to 2025-06-01 is shown as 5.1-5.31. 本年 keeps its own
  // text although both dates are given, a missing start date falls back to the text, and with
  // nothing given the brackets stay empty.
  struct Title {
    const char16_t* text;
    const char16_t* start;
    const char16_t* end;
    const char16_t* title;
  } titles[] = {
      {u"", u"", u"", u"工序统计 ()"},
      {u"2025年五月", u"2025-05-01", u"2025-06-01 00:00:00", u"工序统计 (5.1-5.31)"},
      {u"本年", u"2025-01-01", u"2025-06-18", u"工序统计 (本年)"},
      {u"2025年五月", u"", u"2025-06-01", u"工序统计 (2025年五月)"},
  };
  for (const Title& t : titles)
    EXPECT_EQ(processstats::Title(t.text, t.start, t.end), CString(t.title)) << CString(t.text).ToUtf8();

  // The expected numbers agree with: sent = send - receipt, not sent = quantity - the larger of
  // send and recv, both cut off at 0, and done = receipt. Second case: 12 - 5 = 7 and 30 - 12 =
  // 18. Third case: 3 - 1 = 2, and 2 - 3 is raised to 0.
  struct State {
    int send, recv, quantity, receipt;
    int sent, notSent, done;
  } states[] = {
      {5, 8, 10, 7, 0, 2, 7},  // more back than sent: nothing out, the larger count is handled
      {12, 5, 30, 5, 7, 18, 5},
      {3, 3, 2, 1, 2, 0, 1},  // more handled than the orders hold: none left
  };
  for (const State& s : states) {
    tagProcessStatRow row;
    row.nQuantity = s.quantity;
    row.nReceiptNum = s.receipt;
    row.nSend = s.send;
    row.nRecv = s.recv;
    const auto v = processstats::StateOf(row);
    // The send counts 5, 12 and 3 differ, so printing them names the failing case.
    EXPECT_EQ(v.nSent, s.sent) << s.send;
    EXPECT_EQ(v.nNotSent, s.notSent) << s.send;
    EXPECT_EQ(v.nDone, s.done) << s.send;
  }
}

// One tile receives two results in turn, so the second half also checks that the series of the
// first result do not linger.
TEST(HomeProcessTile, TodayStandsBesideYesterdayARangeShowsOnlyTheCompleted) {
  ProcessTile t;
  CBCGPChartVisualObjectUserLabel* chart = t.tile.GetChart();
  std::vector<tagProcessStatRow> rows(2);
  rows[0].nReceiptNum = 12, rows[0].nYesterdayReceiptNum = 9, rows[0].cName = u"横机";
  rows[1].nReceiptNum = 0, rows[1].nYesterdayReceiptNum = 4, rows[1].cName = u"套口";
  tagProcessStatResult today{rows, {}, kProcessStatToday};
  // The result travels as a pointer in the LPARAM and lives on the test's stack, so the tile must
  // not delete it. Calling the handler directly needs no request and no message loop.
  t.tile.OnDataReady(0, reinterpret_cast<LPARAM>(&today));
  ASSERT_EQ(chart->GetSeriesCount(), 2);
  EXPECT_EQ(chart->GetSeries(0)->GetName(), CString(u"昨天已完成"));
  EXPECT_EQ(chart->GetSeries(1)->GetName(), CString(u"已完成"));
  EXPECT_EQ(chart->GetSeries(1)->GetDataPointCategoryName(0), CString(u"横机"));
  EXPECT_EQ(chart->GetChartCategory(), BCGPChartBar);
  EXPECT_EQ(chart->GetChartType(), BCGP_CT_STACKED);
  // Nothing paints the chart here, so the layout is run by hand before the rectangles of points
  // and labels are read.
  chart->AdjustLayout();
  const CRect yesterday = chart->GetSeries(0)->GetDataPointBoundingRect(0),
              done = chart->GetSeries(1)->GetDataPointBoundingRect(0);
  EXPECT_LE(yesterday.right, done.left) << "two groups stand side by side";
  EXPECT_FALSE(yesterday.IsRectEmpty());
  EXPECT_FALSE(done.IsRectEmpty());
  EXPECT_LE(done.Width(), 40) << "columns are at most 40 pixels wide";
  // Point 1 of this series is 套口 with 0 completed today, point 0 is 横机 with 12. The next check on
  // point 0 shows that labels are drawn at all, so the empty rectangle comes from the zero.
  EXPECT_TRUE(chart->GetSeries(1)->GetDataPointLabelRect(1).IsRectEmpty()) << "a zero point has no label";
  EXPECT_FALSE(chart->GetSeries(1)->GetDataPointLabelRect(0).IsRectEmpty());

  tagProcessStatResult range{rows, {}, kProcessStatRange};
  t.tile.OnDataReady(0, reinterpret_cast<LPARAM>(&range));
  // The rows still carry yesterday's 9 and 4. The kind of the result, not its numbers, decides
  // that the second series goes.
  ASSERT_EQ(chart->GetSeriesCount(), 1);
  EXPECT_EQ(chart->GetSeries(0)->GetName(), CString(u"已完成"));
  EXPECT_EQ(chart->GetSeries(0)->GetGroupID(), 0);
  EXPECT_TRUE(chart->GetSeries(0)->IsVisible());
}

// The same two dates go in for every case, so the text alone decides: 当天 gives the today type with
// both series, any other text here the range type with the completed series.
TEST(HomeProcessTile, ACustomRangeChoiceSetsTheTimeTypeAndContent) {
  struct Case {
    const char16_t* text;
    int timeType;
    std::vector<int> content;
  } cases[] = {{u"当天", kProcessTileToday, {ID_FZD_YESTERDAY, ID_FZD_DONE}},
               {u"本月", kProcessTileRangeTime, {ID_FZD_DONE}},
               {u"2025年五月", kProcessTileRangeTime, {ID_FZD_DONE}}};
  for (const Case& c : cases) {
    ProcessTile t;
    t.tile.SetCustomRange(c.text, u"2025-05-01", u"2025-05-31");
    ApplyCustomRangeChoice(&t.tile);
    EXPECT_EQ(t.tile.GetTimeType(), c.timeType) << CString(c.text).ToUtf8();
    EXPECT_EQ(t.tile.GetContent(), c.content) << CString(c.text).ToUtf8();
  }
  // A saved tile of a range keeps only the completed series; today keeps both.
  for (int timeType : {kProcessTileToday, 5}) {
    // No chart is created: loading a saved configuration has to work before CreateChart. Both
    // series are saved for either time type, so the difference in content can come from the time
    // type alone.
    CNavigationFZDChartHelp tile(kTileOrderAnalysis, nullptr, 2);
    tagNavigationChartConfig saved;
    saved.nTimeType = timeType;
    saved.vecContent = {1, 2};
    tile.LoadConfig(saved);
    EXPECT_EQ(tile.GetContent(), timeType == kProcessTileToday ? (std::vector<int>{ID_FZD_YESTERDAY, ID_FZD_DONE})
                                                               : std::vector<int>{ID_FZD_DONE});
  }
}

// The range's dates at the chart's set-up from its text, on a Sunday.
TEST(HomeProcessTile, ThePresetRangesResolveOnAFixedClock) {
  // The clock source is shared by the whole process, so it is copied here and put back at the end.
  // The checks in between are EXPECTs, which do not leave the test early and skip that.
  const JumpRecordClock saved = JumpRecordClockSource();
  std::tm sunday{};
  // tm_year counts from 1900 and tm_mon from 0, so month 5 is June and the fixed day is 22 June
  // 2025.
  sunday.tm_year = 2025 - 1900;
  sunday.tm_mon = 5;
  sunday.tm_mday = 22;
  sunday.tm_hour = 9;
  // A negative value lets mktime work out whether summer time applies, so the hour stays 9 local
  // time in any time zone.
  sunday.tm_isdst = -1;
  // Static, so that the lambda below can read it without a capture.
  static std::time_t at;
  at = std::mktime(&sunday);
  JumpRecordClockSource() = [] { return at; };
  // The week runs from Monday to Sunday: on Sunday the 22nd 本周 starts on the 16th, not on the
  // 22nd. 本月 and 本年 end today rather than at the end of their period. 2025年五月 is no preset and
  // keeps the dates it was given.
  struct Case {
    const char16_t* text;
    const char16_t* start;
    const char16_t* end;
  } cases[] = {{u"本周", u"2025-06-16", u"2025-06-22"},      {u"全部", u"1970-01-01", u"2025-06-22"},
               {u"当天", u"2025-06-22", u"2025-06-22"},      {u"昨日", u"2025-06-21", u"2025-06-21"},
               {u"本月", u"2025-06-01", u"2025-06-22"},      {u"本年", u"2025-01-01", u"2025-06-22"},
               {u"2025年五月", u"2025-05-01", u"2025-06-01"}};
  for (const Case& c : cases) {
    CBCGPVisualContainer container;
    CNavigationFZDChartHelp tile(kTileOrderAnalysis, nullptr, 2);
    // Every case passes the same May dates, so a preset that was not worked out at CreateChart
    // would show them in the check.
    tile.SetCustomRange(c.text, u"2025-05-01", u"2025-06-01");
    tile.CreateChart(&container);
    CString text, start, end;
    tile.GetCustomRange(text, start, end);
    EXPECT_EQ(start, CString(c.start)) << CString(c.text).ToUtf8();
    EXPECT_EQ(end, CString(c.end)) << CString(c.text).ToUtf8();
  }
  JumpRecordClockSource() = saved;
}

}  // namespace

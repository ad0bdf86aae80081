// The rules of the home page's order-list, order output, worker output and yarn loss tiles
// without a service: the replies read into rows, the saved choices restored, the twelve months,
// titles, content toggles, process choices, the long worker axis, loss rates and their labels,
// the yarn tile's menu states; and the chart stand-in's zoomed axis, its dragged scroll bar and
// hidden series; the menus of the tiles with a custom time range.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BCGPVisualContainer.h"
#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "NavigationCustomRange.h"
#include "NavigationFZDChartHelp.h"
#include "NavigationWPSChartHelp.h"
#include "NavigationWYSChartHelp.h"
#include "StandardResult.h"
#include "WeavGridStatisticsHelp.h"
#include "YarnLossRateChartHelp.h"

namespace {

// Builds the reply in memory, so a test picks the result code and the raw JSON itself. The default
// code is the one the readers accept; a test of a refusal passes another. The caller owns the
// reply, and the readers only get its raw pointer.
std::unique_ptr<CStandardResult> Reply(const CString& data, const CString& code = u"000000") {
  auto reply = std::make_unique<CStandardResult>();
  reply->code = code;
  reply->data = data;
  return reply;
}

// Stands for a choice kept from an earlier session. The tiles read the fields in their own way:
// the order list takes its list from nTimeType, while the yarn tile takes its view from
// vecContent.
tagNavigationChartConfig Saved(int timeType, std::vector<int> content, int showType = 8) {
  tagNavigationChartConfig config;
  config.nTimeType = timeType;
  config.nShowType = showType;
  config.vecContent = std::move(content);
  return config;
}

TEST(HomeOrderListRows, ProgressIsCutAndTheExpectedFinishKeepsItsDate) {
  // Both quantities lie above the half, so cutting and rounding give different results: 87.6 must
  // become 87 and not 88, 99.99 must become 99 and not 100. The second row leaves out several
  // fields and must still be read.
  auto nearDue = Reply(
      uR"([{"cWeaveOrder":"A1","cKuanhao":"K1","cCusName":"客","nTotalQuantity":87.6,"overdays":2,"dJiaohuoDate":"2024-05-30"},
           {"cWeaveOrder":"A2","nTotalQuantity":99.99,"overdays":-1}])");
  const auto rows0 = orderlist::ReadRows(nearDue.get(), kOrderListNearDue);
  // The count is asserted rather than expected, because the lines below index the rows and would
  // read past the end if one were missing.
  ASSERT_EQ(rows0.size(), 2u);
  EXPECT_EQ(rows0[0].cWeaveOrder, CString(u"A1"));
  EXPECT_EQ(rows0[0].nTotalQuantity, 87);
  EXPECT_EQ(rows0[0].overdays, 2);
  EXPECT_EQ(rows0[0].dJiaohuoDate, CString(u"2024-05-30"));
  EXPECT_EQ(rows0[1].nTotalQuantity, 99);
  EXPECT_EQ(rows0[1].overdays, -1);

  auto fresh = Reply(
      uR"([{"cWeaveOrder":"B1","nTotalQuantity":120,"expiredate":"2024-05-31 18:00:00"},
                          {"cWeaveOrder":"B2","nTotalQuantity":5,"expiredate":""}])");
  const auto rows1 = orderlist::ReadRows(fresh.get(), kOrderListNew);
  ASSERT_EQ(rows1.size(), 2u);
  // A quantity above 100 is kept as it is and not limited to 100.
  EXPECT_EQ(rows1[0].nTotalQuantity, 120);
  // The time of day is dropped, so 2024-05-31 18:00:00 leaves 2024-05-31. An empty value, as in
  // the second row, stays empty.
  EXPECT_EQ(rows1[0].expiredate, CString(u"2024-05-31"));
  EXPECT_EQ(rows1[1].expiredate, CString());
  // Only list 1 reads the expected finish.
  EXPECT_EQ(orderlist::ReadRows(fresh.get(), kOrderListUnscheduled)[0].expiredate, CString());

  // Replies that must give no rows. The refused one carries a well-formed array, so it is the code
  // alone that rules it out; the object is valid JSON but not an array.
  struct Failed {
    const char* name;
    std::unique_ptr<CStandardResult> reply;
  };
  Failed failed[] = {{"no reply", nullptr},
                     {"refused", Reply(u"[{\"cWeaveOrder\":\"X\"}]", u"100403")},
                     {"an object", Reply(u"{\"cWeaveOrder\":\"X\"}")},
                     {"not JSON", Reply(u"[{")}};
  // Taken by reference because each entry owns its reply through a unique_ptr and cannot be
  // copied.
  for (auto& f : failed) EXPECT_TRUE(orderlist::ReadRows(f.reply.get(), kOrderListNew).empty()) << f.name;
}

TEST(HomeOrderListRows, EachListHasItsPathAndCommand) {
  EXPECT_EQ(CDBHomeStatistics::OrderListPath(kOrderListNearDue), CString(u"/order/report/homepage/close/expire/order"));
  EXPECT_EQ(CDBHomeStatistics::OrderListPath(kOrderListNew), CString(u"/order/report/homepage/new/create/order"));
  EXPECT_EQ(CDBHomeStatistics::OrderListPath(kOrderListUnscheduled),
            CString(u"/order/report/homepage/unscheduled/order"));
  EXPECT_EQ(orderlist::ListOfCommand(ID_ORDERLIST_NEAR_DUE), kOrderListNearDue);
  EXPECT_EQ(orderlist::ListOfCommand(ID_ORDERLIST_NEW), kOrderListNew);
  EXPECT_EQ(orderlist::ListOfCommand(ID_ORDERLIST_UNSCHEDULED), kOrderListUnscheduled);
  // A command that belongs to no list gives -1, which a caller has to tell apart from the list
  // numbers.
  EXPECT_EQ(orderlist::ListOfCommand(ID_ORDERLIST_DETAIL), -1);
}

TEST(HomeOrderListTile, ASavedListComesBackAndAnUnknownOneGivesTheNewOrders) {
  struct Case {
    int saved;
    // 0, 1 and 2 are the lists that can be restored. A number above or below that range, such as 7
    // or -1, falls back to 1, the list of new orders.
    int expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 1}, {-1, 1}};
  for (const Case& c : cases) {
    // A new tile for each case, so a list restored by the case before cannot pass for the
    // fallback.
    CWeavGridStatisticsHelp tile(kTileOrderList, nullptr, 3, nullptr);
    tile.LoadConfig(Saved(c.saved, {}));
    EXPECT_EQ(tile.GetListType(), c.expected) << c.saved;
  }
}

TEST(HomeOrderOutputRows, LastYearAndTheYearBeforeAlwaysHaveTwelveMonths) {
  // Three rows test how a month is matched: by its label 3月, not by a date such as 2024-03, and
  // with a duplicate label the first row wins. March therefore gets 50, neither 7 nor the sum 57.
  auto reply = Reply(
      uR"([{"cShow":"3月","nTotalQuantity":50,"nTotalNumber":2,"dTotalPrice":12.5},
                          {"cShow":"2024-03","nTotalQuantity":9},{"cShow":"3月","nTotalQuantity":7}])");
  // 9 is last year and 10 the year before; both fill a fixed frame of twelve months, whatever the
  // reply holds.
  for (int timeType : {9, 10}) {
    const auto rows = orderoutput::ReadRows(reply.get(), timeType);
    ASSERT_EQ(rows.size(), 12u);
    for (int m = 0; m < 12; ++m) {
      CString label;
      label.Format(u"%d月", m + 1);
      EXPECT_EQ(rows[static_cast<size_t>(m)].cShow, label);
      EXPECT_EQ(rows[static_cast<size_t>(m)].nTotalQuantity, m == 2 ? 50 : 0) << "the first row of 3月 only";
    }
    EXPECT_EQ(rows[2].nTotalNumber, 2);
    EXPECT_DOUBLE_EQ(rows[2].dTotalPrice, 12.5);
    EXPECT_EQ(orderoutput::ReadRows(nullptr, timeType).size(), 12u) << "a failure: twelve months of zeros";
  }
  // Other time types keep the service's rows and order.
  const auto days = orderoutput::ReadRows(reply.get(), 3);
  // Here the duplicate 3月 and the differently written 2024-03 all remain, since no month frame is
  // applied. For the same reason a missing reply gives no rows instead of twelve zeros.
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[1].cShow, CString(u"2024-03"));
  EXPECT_TRUE(orderoutput::ReadRows(nullptr, 3).empty());
}

TEST(HomeOrderOutputRows, TheTitleNamesLastYearOrTheYearBefore) {
  // The year is counted back from the one passed in: type 10 gives 2025 - 2 = 2023, type 9 gives
  // 2025 - 1 = 2024. Other types get the title without a year.
  EXPECT_EQ(orderoutput::Title(10, 2025), CString(u"加工单统计-2023"));
  EXPECT_EQ(orderoutput::Title(9, 2025), CString(u"加工单统计-2024"));
  for (int other : {5, 3, 2}) EXPECT_EQ(orderoutput::Title(other, 2025), CString(u"加工单统计"));
}

TEST(HomeSeriesContent, ToggledItemsLeaveOrJoinAndTheLastOneOffBringsAllBack) {
  const std::vector<int> all = {30053, 30054, 30055};
  // An item that joins goes to the end, so the list keeps the order of the clicks: 30053 added to
  // {30054, 30055} comes last. Only removing the last item restores the full list; adding to an
  // empty one gives just that item.
  struct Case {
    std::vector<int> before;
    int command;
    std::vector<int> after;
  } cases[] = {{all, 30053, {30054, 30055}},
               {{30054, 30055}, 30053, {30054, 30055, 30053}},
               {{30055}, 30055, all},
               {{}, 30054, {30054}}};
  // The toggle changes the list in place, so the loop needs a reference, and before holds the
  // result when it is compared.
  for (auto& c : cases) {
    navseries::ToggleContent(c.before, c.command, all);
    EXPECT_EQ(c.before, c.after) << c.command;
  }
}

// A tile's chart in a container without a window.
template <class Tile>
struct TileOnContainer {
  // The chart is created on the container first and then the tile gets a fixed area of 800 by 400,
  // which gives the layout room to compute bars and scroll bars that the tests can measure.
  template <class... Args>
  explicit TileOnContainer(Args&&... args) : tile(std::forward<Args>(args)...) {
    tile.CreateChart(&container);
    tile.SetRect(CBCGPRect(0, 0, 800, 400));
  }
  // Declared ahead of the tile, so it is built before the tile and destroyed after it. The tile
  // was given its address, so swapping the two members would destroy the container first.
  CBCGPVisualContainer container;
  Tile tile;
};

TEST(HomeOrderOutputTile, AContentItemHidesItsSeriesWithoutARequest) {
  TileOnContainer<CNavigationWPSChartHelp> t(kTileOrderOutput, nullptr, 1);
  CBCGPChartVisualObjectUserLabel* chart = t.tile.GetChart();
  // Each row becomes one point in three series, in the order quantity, number, price. The first
  // row thus puts 10 in series 0, 2 in series 1 and 30.5 in series 2.
  FillOrderOutputChart(chart, {{10, 2, 30.5, u"1月"}, {0, 0, 0, u"2月"}}, BCGPChartBar, t.tile.GetContent());
  ASSERT_EQ(chart->GetSeriesCount(), 3);
  EXPECT_EQ(chart->GetSeries(0)->GetName(), CString(u"总件数"));
  EXPECT_EQ(chart->GetSeries(0)->GetDataPointCategoryName(0), CString(u"1月"));
  EXPECT_DOUBLE_EQ(chart->GetSeries(2)->GetDataPointValue(0).GetValue(), 30.5);
  // Reads the visibility anew at each call, so the same lambda shows the state after every
  // command. The hidden series still count: toggling changes their visibility, not their number.
  auto shown = [chart] {
    std::vector<BOOL> s;
    for (int i = 0; i < chart->GetSeriesCount(); ++i) s.push_back(chart->GetSeries(i)->IsVisible());
    return s;
  };
  EXPECT_TRUE(t.tile.OnCommand(chart, ID_WPS_COUNT));
  EXPECT_EQ(shown(), (std::vector<BOOL>{TRUE, FALSE, TRUE}));
  // With the count already off, this leaves only the price. Switching the price off next would
  // leave nothing, so the full set returns.
  EXPECT_TRUE(t.tile.OnCommand(chart, ID_WPS_PIECES));
  EXPECT_TRUE(t.tile.OnCommand(chart, ID_WPS_PRICE));
  EXPECT_EQ(shown(), (std::vector<BOOL>{TRUE, TRUE, TRUE})) << "the last one off brings all three back";
  // No worker is running after the commands, which shows that toggling works on the data already
  // in the chart.
  EXPECT_EQ(CNavigationChartCtrlBasic::RunningWorkers(), 0);
  // A hidden series takes no place.
  t.tile.OnCommand(chart, ID_WPS_PIECES);
  // The bounding rectangles come from the layout, so it has to run again after the toggle before
  // they are read.
  chart->AdjustLayout();
  EXPECT_TRUE(chart->GetSeries(0)->GetDataPointBoundingRect(0).IsRectNull());
  EXPECT_FALSE(chart->GetSeries(1)->GetDataPointBoundingRect(0).IsRectNull());
}

TEST(HomeWorkerOutputRules, TheProcessChoiceKeepsWhatIsStillOffered) {
  const std::vector<tagProcessChoice> processes = {{u"横机", 11}, {u"套口", 12}, {u"整烫", 13}};
  // The flags run parallel to the processes, and TRUE marks a deleted one. The entry 全部工序 with ID
  // 0 is put in front, so the result is 0, 11, 13 and the positions no longer match those of the
  // input.
  const auto choices = workeroutput::Choices(processes, {FALSE, TRUE, FALSE});
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].strName, CString(u"全部工序"));
  EXPECT_EQ(choices[0].nProcessID, 0);
  EXPECT_EQ(choices[2].nProcessID, 13) << "the deleted 套口 is not offered";
  // A remembered ID of 0 can mean 全部工序 or no choice yet, so hadChoice has to tell them apart: with
  // 0 remembered, FALSE selects position 1 and TRUE position 0. The result is a position in the
  // choices, not a process ID.
  struct Case {
    const char* name;
    std::vector<tagProcessChoice> choices;
    BOOL hadChoice;
    long long remembered;
    int expected;
  } cases[] = {{"the first refresh takes the first process", choices, FALSE, 0, 1},
               {"全部工序 stays chosen", choices, TRUE, 0, 0},
               {"a process still offered stays chosen", choices, TRUE, 13, 2},
               {"a process since deleted gives way to the first", choices, TRUE, 12, 1},
               {"without processes 全部工序", workeroutput::Choices({}, {}), FALSE, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(workeroutput::ChoiceToSelect(c.choices, c.hadChoice, c.remembered), c.expected) << c.name;
}

TEST(HomeWorkerOutputRules, TitleAndDefaultRange) {
  EXPECT_EQ(workeroutput::Title(u"本年", u"2025-01-01", u"2025-06-18"), CString(u"工人产量统计 (本年)"));
  // The end of a custom range is exclusive: midnight of April 1 is shown as 3.31. Months and days
  // lose their leading zeros.
  EXPECT_EQ(workeroutput::Title(u"2025年三月", u"2025-03-01 00:00:00", u"2025-04-01 00:00:00"),
            CString(u"工人产量统计(3.1-3.31)"));
  // Without a start date no range can be written, so the title falls back to the text of the
  // choice.
  EXPECT_EQ(workeroutput::Title(u"2025年三月", u"", u"2025-04-01"), CString(u"工人产量统计 (2025年三月)"));

  // Both ends are whole days and the end is included, so 当天 and 昨日 start and end on the same date.
  // 2025-06-18 is a Wednesday, and its week starts on Monday the 16th. The time 15:30 leaves no
  // trace in the dates.
  struct Case {
    const char* text;
    const char* start;
    const char* end;
  } cases[] = {{"本年", "2025-01-01", "2025-06-18"}, {"本月", "2025-06-01", "2025-06-18"},
               {"本周", "2025-06-16", "2025-06-18"}, {"当天", "2025-06-18", "2025-06-18"},
               {"昨日", "2025-06-17", "2025-06-17"}, {"全部", "1970-01-01", "2025-06-18"}};
  COleDateTime wednesday;
  wednesday.SetDateTime(2025, 6, 18, 15, 30, 0);
  for (const Case& c : cases) {
    CString start, end;
    ASSERT_TRUE(CustomRangeDates(CString::FromUtf8(c.text), wednesday, start, end)) << c.text;
    EXPECT_EQ(start, CString::FromUtf8(c.start)) << c.text;
    EXPECT_EQ(end, CString::FromUtf8(c.end)) << c.text;
  }
  COleDateTime sunday;
  // June 22, 2025 is a Sunday. Its week began on the 16th; a week starting on Sunday would give
  // the 22nd instead.
  sunday.SetDateTime(2025, 6, 22, 9, 0, 0);
  CString start, end;
  ASSERT_TRUE(CustomRangeDates(u"本周", sunday, start, end));
  EXPECT_EQ(start, CString(u"2025-06-16")) << "Sunday counts as the seventh day";
  // These texts are not turned into dates here, and the function reports that with FALSE. That
  // includes a text which already spells out two dates.
  for (const char16_t* other : {u"上季度", u"本季度", u"近一周", u"2025-06-01_2025-06-18"})
    EXPECT_FALSE(CustomRangeDates(other, wednesday, start, end)) << CString(other).ToUtf8();
}

TEST(HomeWorkerOutputTile, ALongWorkerAxisIsZoomedOnceToAboutEightWorkers) {
  // The factor is the number of workers divided by eight and cut to a whole number: 24 gives 3, 17
  // gives 2. With 7 or 8 workers the axis stays at factor 1.
  struct Case {
    int workers;
    bool zoomed;
    double factor;
  } cases[] = {{24, true, 3}, {7, false, 1}, {8, true, 1}, {17, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workers);
    TileOnContainer<CNavigationWYSChartHelp> t(kTileWorkerOutput, nullptr, 4, nullptr);
    CBCGPChartVisualObjectUserLabel* chart = t.tile.GetChart();
    EXPECT_EQ(chart->GetID(), kWorkerOutputChartID);
    std::vector<tagWorkerOutputRow> rows;
    for (int i = 0; i < c.workers; ++i) {
      CString name;
      name.Format(u"工%d", i);
      rows.push_back({10 + i, 1, 2, 3.5, name});
    }
    FillWorkerOutputChart(chart, rows, t.tile.GetContent(), BCGPChartBar);
    chart->AdjustLayout();
    // The tile zooms when it is told of a finished layout, so the chart must have its rows and its
    // layout before this call.
    t.tile.OnChartLayoutChanged(FALSE);
    CBCGPChartAxis* axis = chart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
    // A factor of 1 counts as not zoomed, whatever the flag of the case says; the case with 8
    // workers relies on this.
    EXPECT_EQ(static_cast<bool>(axis->IsZoomed()), c.zoomed && c.factor > 1);
    EXPECT_DOUBLE_EQ(axis->GetZoomFactor(), c.factor);
    EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 0);
    t.tile.OnChartLayoutChanged(FALSE);  // a later layout finds it zoomed and leaves it
    EXPECT_DOUBLE_EQ(axis->GetZoomFactor(), c.factor);
    // Only the case with 24 workers goes on to scrolling. At factor 3 the view holds 24 / 3 = 8
    // workers, positions 0 to 7.
    if (c.factor == 3) {
      chart->AdjustLayout();
      EXPECT_FALSE(chart->GetSeries(0)->GetDataPointBoundingRect(7).IsRectNull());
      EXPECT_TRUE(chart->GetSeries(0)->GetDataPointBoundingRect(8).IsRectNull()) << "the ninth worker is out of view";
      EXPECT_FALSE(axis->GetScrollBarRect().IsRectEmpty());
      axis->SetScrollOffset(100);
      EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 16) << "scrolled no further than the last eight";
      // Back to the start and laid out again, so that the bar and thumb rectangles read next
      // belong to offset 0.
      axis->SetScrollOffset(0);
      chart->AdjustLayout();
      // The thumb dragged four workers' width to the right brings workers 5 to 12 into view;
      // once released, the mouse moves it no more.
      const CRect bar = axis->GetScrollBarRect();
      const CPoint grip = axis->GetScrollThumbRect().CenterPoint();
      // The whole bar stands for all 24 workers, so one worker's share is a 24th of its width. A
      // drag by four shares must scroll by 4.
      const double perLine = bar.Width() / 24.0;
      ASSERT_TRUE(chart->OnMouseDown(0, CBCGPPoint(grip)));
      // The pointer also moves 30 down, away from the grip. Only the horizontal distance may count
      // while the thumb is held.
      chart->OnMouseMove(CBCGPPoint(grip.x + 4 * perLine, grip.y + 30));
      EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 4);
      // At offset 4 the view holds positions 4 to 11, so 3 has just left it and 11 is the last one
      // in it.
      EXPECT_TRUE(chart->GetSeries(0)->GetDataPointBoundingRect(3).IsRectNull());
      EXPECT_FALSE(chart->GetSeries(0)->GetDataPointBoundingRect(11).IsRectNull());
      // One pixel of tolerance, because the rectangles have whole-number edges while perLine is a
      // fraction.
      EXPECT_NEAR(axis->GetScrollThumbRect().left, bar.left + 4 * perLine, 1) << "the thumb follows";
      chart->OnMouseUp(0, CBCGPPoint(grip.x + 4 * perLine, grip.y));
      EXPECT_FALSE(chart->IsScrollThumbDragged());
      chart->OnMouseMove(CBCGPPoint(grip.x + 10 * perLine, grip.y));
      EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 4);
      // Dragged past the end: the last eight.
      ASSERT_TRUE(chart->OnMouseDown(0, CBCGPPoint(axis->GetScrollThumbRect().CenterPoint())));
      // The pointer ends 200 beyond the bar, yet the offset stops at 24 - 8 = 16, which brings the
      // last worker, position 23, into view.
      chart->OnMouseMove(CBCGPPoint(bar.right + 200, grip.y));
      chart->OnMouseUp(0, CBCGPPoint(bar.right + 200, grip.y));
      EXPECT_DOUBLE_EQ(axis->GetScrollOffset(), 16);
      EXPECT_FALSE(chart->GetSeries(0)->GetDataPointBoundingRect(23).IsRectNull());
    }
  }
  // With TRUE as the first argument the answer is 0 even for 24 workers, where FALSE gives 3. This
  // is what keeps a later layout from zooming again.
  EXPECT_EQ(workeroutput::ZoomFactor(TRUE, 24), 0);
  // A factor of 1 changes nothing: no zoom is asked for, so no new layout either.
  const std::pair<int, int> factors[] = {{0, 0}, {7, 0}, {8, 0}, {15, 0}, {16, 2}, {23, 2}, {24, 3}};
  // 0 means that no zoom is asked for. 15 / 8 is cut to 1 and so gives 0; 16 is the first number
  // of workers that gives 2.
  for (const auto& [lines, factor] : factors) EXPECT_EQ(workeroutput::ZoomFactor(FALSE, lines), factor) << lines;
}

TEST(HomeWorkerOutputTile, ContentTogglesAsForTheOrderOutput) {
  TileOnContainer<CNavigationWYSChartHelp> t(kTileWorkerOutput, nullptr, 4, nullptr);
  // Three of the four items go off one by one, which leaves the wages as the last. Switching that
  // off below brings back all four in their fixed order.
  for (UINT id : {ID_WYS_PIECES, ID_WYS_DEFECTS, ID_WYS_REWORKS})
    t.tile.ToggleWorkerOutputContent(static_cast<int>(id));
  EXPECT_EQ(t.tile.GetContent(), (std::vector<int>{ID_WYS_WAGES}));
  t.tile.ToggleWorkerOutputContent(ID_WYS_WAGES);
  EXPECT_EQ(t.tile.GetContent(), (std::vector<int>{ID_WYS_PIECES, ID_WYS_DEFECTS, ID_WYS_REWORKS, ID_WYS_WAGES}));
}

TEST(HomeYarnLossRules, TheRateOfDrawnReturnedAndHandedInWeights) {
  // The loss is what was drawn, less what came back and what was handed in, in per cent of the net
  // amount drawn: (100 - 20 - 76) / (100 - 20) = 4 / 80 = 5. With a net amount of zero, below zero
  // or as small as 0.00005, the rate is 0, which avoids a division by almost nothing.
  struct Case {
    const char* name;
    tagYarnLossRow row;
    double rate;
  } cases[] = {{"drawn 100, returned 20, pieces 76", {u"甲", 100, 20, 76}, 5},
               {"nothing drawn", {u"乙", 0, 0, 0}, 0},
               {"drawn below zero", {u"丙", -5, 0, 1}, 0},
               {"all returned within 0.0001", {u"丁", 50, 49.99995, 10}, 0},
               {"nothing handed in", {u"戊", 10, 0, 0}, 100}};
  for (const Case& c : cases) EXPECT_NEAR(yarnloss::LossRate(c.row), c.rate, 1e-9) << c.name;
  // Goes from the menu command to the view and from there to the query, so both steps are tested
  // together.
  auto query = [](UINT mode, int timeType) {
    return CDBHomeStatistics::YarnLossQuery(yarnloss::ViewOf(mode), timeType);
  };
  EXPECT_EQ(query(ID_YARN_WORKER_IMMEDIATE, 2), CString()) << "the immediate view sends no nTimeType";
  EXPECT_EQ(query(ID_YARN_WORKER_AVERAGE, 5), CString(u"&nTimeType=5"));
  EXPECT_EQ(query(ID_YARN_ORDER, 3), CString(u"&nTimeType=3"));
  EXPECT_EQ(yarnloss::SeriesName(30099), CString(u"损耗率"));
}

TEST(HomeYarnLossTile, TheRateIsLabelledInPerCentInBothChartForms) {
  for (int showType : {BCGPChartBar, BCGPChartLine}) {
    SCOPED_TRACE(showType);
    TileOnContainer<CYarnLossRateChartHelp> t(kTileYarnLoss, nullptr, 5);
    CBCGPChartVisualObjectUserLabel* chart = t.tile.GetChart();
    chart->SetChartType(showType, BCGP_CT_SIMPLE, FALSE, TRUE);
    // The second row has nothing drawn and still gets a point with the value 0, so the points stay
    // in step with the rows.
    FillYarnLossChart(chart, {{u"甲", 100, 20, 76}, {u"乙", 0, 0, 0}}, showType, t.tile.GetContent(), ID_YARN_ORDER);
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    CBCGPChartSeries* series = chart->GetSeries(0);
    EXPECT_EQ(series->GetName(), CString(u"加工单损耗率"));
    EXPECT_DOUBLE_EQ(series->GetDataPointValue(0).GetValue(), 5);
    EXPECT_DOUBLE_EQ(series->GetDataPointValue(1).GetValue(), 0);
    CString label;
    ASSERT_TRUE(series->GetDataPointLabelText(0, label));
    EXPECT_EQ(label, CString(u"5%"));
  }
}

TEST(HomeYarnLossTile, TheSavedViewAndTimeTypeComeBack) {
  // The first content item holds the saved view: 1 is the average, 3 the orders, 7 the immediate
  // view, and -1 leaves the default. Type 8 is today, which the orders' view does not offer, so it
  // becomes 3, seven days.
  struct Case {
    const char* name;
    int timeType;
    std::vector<int> content;
    int mode, expectedTime;
  } cases[] = {{"3 restores the orders' view", 2, {3}, ID_YARN_ORDER, 2},
               {"7 gives the immediate view", 2, {7}, ID_YARN_WORKER_IMMEDIATE, 2},
               {"the orders' view with today takes seven days", 8, {3}, ID_YARN_ORDER, 3},
               {"the average view keeps today", 8, {1}, ID_YARN_WORKER_AVERAGE, 8},
               {"no item keeps the default view", 5, {-1}, ID_YARN_WORKER_IMMEDIATE, 5}};
  for (const Case& c : cases) {
    CYarnLossRateChartHelp tile(kTileYarnLoss, nullptr, 5);
    tile.LoadConfig(Saved(c.timeType, c.content));
    EXPECT_EQ(tile.GetMode(), c.mode) << c.name;
    EXPECT_EQ(tile.GetTimeType(), c.expectedTime) << c.name;
    // After loading, the content holds the command of the view and no longer the saved number.
    EXPECT_EQ(tile.GetContent(), (std::vector<int>{c.mode})) << c.name;
  }
  CYarnLossRateChartHelp tile(kTileYarnLoss, nullptr, 5);
  // The average view keeps today, so the tile really holds type 8 before the switch. The
  // replacement by seven days thus applies to a change by hand as well as to loading.
  tile.LoadConfig(Saved(8, {1}));
  tile.SelectYarnLossMode(ID_YARN_ORDER);
  EXPECT_EQ(tile.GetTimeType(), 3) << "the orders' view asks with seven days instead of today";
}

// The items of a menu in order: command and text, 0 and "" for a separator.
std::vector<std::pair<UINT, CString>> MenuItems(const CMenu& menu) {
  std::vector<std::pair<UINT, CString>> items;
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString text;
    // Read by position, since the separators all share the command 0 and could not be told apart
    // by it.
    menu.GetMenuString(i, text, MF_BYPOSITION);
    items.emplace_back(menu.GetMenuItemID(static_cast<int>(i)), text);
  }
  return items;
}

TEST(HomeRangeTiles, TheMenuHasTheRangeItemsTheTilesOwnAndTheEndItems) {
  TileOnContainer<CNavigationWYSChartHelp> workers(kTileWorkerOutput, nullptr, 4, nullptr);
  TileOnContainer<CNavigationFZDChartHelp> process(kTileOrderAnalysis, nullptr, 2);
  const std::vector<std::pair<UINT, CString>> head = {{ID_NAV_CLOSE, u"关闭"},
                                                      {0, u""},
                                                      {ID_NAV_REFRESH, u"刷新"},
                                                      {0, u""},
                                                      {ID_NAV_CUSTOM_RANGE, u"自定义时间"},
                                                      {0, u""},
                                                      {ID_NAV_CURVE, u"曲线图"},
                                                      {ID_NAV_COLUMN, u"柱状图"},
                                                      {0, u""}};
  const std::vector<std::pair<UINT, CString>> tail = {{ID_NAV_EXPAND, u"最大化"},
                                                      {0, u""},
                                                      {ID_NAV_DETAIL, u"详情跳转"},
                                                      {0, u""},
                                                      {ID_NAV_REFRESH_ALL, u"刷新全部图表"}};
  struct Case {
    const char* tile;
    // A reference to the base class, so both tiles go through the same BuildMenu call without
    // being copied. The tiles are declared above the table and outlive it.
    const CNavigationSeriesChartHelp& chart;
    std::vector<std::pair<UINT, CString>> own;
  } cases[] = {
      {"worker output",
       workers.tile,
       {{ID_WYS_PIECES, u"产量"},
        {ID_WYS_DEFECTS, u"次品"},
        {ID_WYS_REWORKS, u"返工"},
        {ID_WYS_WAGES, u"工价"},
        {0, u""}}},
      {"process", process.tile, {}},
  };
  for (const Case& c : cases) {
    CMenu menu;
    c.chart.BuildMenu(menu);
    // The expected menu is put together as head, own items, tail. The worker tile's own part ends
    // with its own separator; the process tile adds nothing, so the head's last separator stands
    // directly before the tail.
    std::vector<std::pair<UINT, CString>> expected = head;
    expected.insert(expected.end(), c.own.begin(), c.own.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(MenuItems(menu), expected) << c.tile;
  }
}

TEST(HomeYarnLossTile, TheTimeItemsFollowTheView) {
  TileOnContainer<CYarnLossRateChartHelp> t(kTileYarnLoss, nullptr, 5);
  // Each query uses a fresh state, so no earlier answer can remain in it. The tile must also
  // report the command as handled, otherwise the enabled flag would say nothing about its rule.
  auto enabled = [&](UINT id) {
    CCmdUI state;
    state.m_nID = id;
    EXPECT_TRUE(t.tile.OnUpdateCommandUI(t.tile.GetChart(), &state));
    return state.m_bEnabled != FALSE;
  };
  // The flags match what each view can ask for: the immediate view sends no time type, so all time
  // items are off, and the orders' view replaces today by seven days, so only today is off.
  struct Case {
    UINT mode;
    bool ranges, today;
  } cases[] = {
      {ID_YARN_WORKER_AVERAGE, true, true}, {ID_YARN_WORKER_IMMEDIATE, false, false}, {ID_YARN_ORDER, true, false}};
  for (const Case& c : cases) {
    t.tile.SelectYarnLossMode(static_cast<int>(c.mode));
    for (UINT id : {ID_NAV_THIS_YEAR, ID_NAV_8WEEKS, ID_NAV_7DAYS}) EXPECT_EQ(enabled(id), c.ranges) << c.mode;
    EXPECT_EQ(enabled(ID_NAV_TODAY), c.today) << c.mode;
  }
}

}  // namespace

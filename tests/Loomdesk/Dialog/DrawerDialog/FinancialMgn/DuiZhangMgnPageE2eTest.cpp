// 账目管理 through the frame against loomserve: the totals, grid, filter and pies of each grouping,
// the folding of more than seven groups, chart clicks, the open parameters against a set clock,
// a slow chart request of an earlier refresh, the buttons by right and the range kept at close.
#include <gtest/gtest.h>

#include <ctime>

#include "AppHelpers.h"
#include "ChartUserLabel.h"
#include "DBInComeMgn.h"
#include "DlgBCGGrid.h"
#include "DlgDuiZhangMgn.h"
#include "DlgPopUpAddIncome.h"
#include "FinancialMgnPages.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "NavigationEntry.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "PageMessages.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

using Page = CDlgDuiZhangMgn;
using loom::testing::WaitUntil;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Seconds since 1970 of a local time.
std::time_t LocalTime(int y, int m, int d, int h = 10) {
  // Months count from 0 and years from 1900 in struct tm, so both are shifted here. The braces
  // zero the minutes and seconds, so LocalTime(2025, 6, 18) is 10:00:00 on that day. With tm_isdst
  // at -1, mktime works out daylight saving itself; a 0 could move the hour on a summer date.
  struct tm t {};
  t.tm_year = y - 1900, t.tm_mon = m - 1, t.tm_mday = d, t.tm_hour = h, t.tm_isdst = -1;
  return std::mktime(&t);
}

// The test clock's value sits in a function-local static, so the captureless lambda that SetClock
// installs can read it, and a later SetClock changes what that lambda returns.
std::time_t& ClockTime() {
  static std::time_t time = 0;
  return time;
}

// Opens the page inside the real frame and drives it through window messages and its public
// members. The tests fill the store with AddEntry, pick a range or grouping, wait for the chart
// workers, then read back labels, filter, grid and pies as UTF-8 text. The helpers that change
// what the charts show wait for them before returning, so a test can compare right after the call.
// ChooseFilter has no such wait, because the filter touches the grid alone.
class DuiZhangMgnPageE2eTest : public PageE2eTest {
 protected:
  // An office desktop: the pies get room beside the grid.
  DuiZhangMgnPageE2eTest() : PageE2eTest({.screen = "loom_duizhang_screen"}) {}
  // The base set-up runs first; the financial pages are registered after it, before a test opens
  // one by its function number.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
  }
  // Chart workers run beside the test, so they must reach zero before the base tears down the
  // surroundings they use. The clock source is global and is put back to the real time here,
  // otherwise a date set by one test would leak into the next.
  void TearDown() override {
    EXPECT_TRUE(WaitUntil([] { return Page::RunningChartWorkers() == 0; }));
    JumpRecordClockSource() = [] { return std::time(nullptr); };
    PageE2eTest::TearDown();
  }
  // Must run before the page is opened when the test depends on the range the page works out at
  // creation. The installed source reads ClockTime on each call and does not capture the value.
  static void SetClock(std::time_t time) {
    ClockTime() = time;
    JumpRecordClockSource() = [] { return ClockTime(); };
  }

  // ASSERT_TRUE in a helper returns from the helper alone: a refused entry marks the test as
  // failed, but the test body goes on.
  static void AddEntry(int type, const char16_t* group, const char16_t* payer, const char16_t* day, double money) {
    CDBInComeMgnData entry;
    entry.nType = type;
    entry.cType = group;
    entry.cCusName = payer;
    entry.dPayDate = day;
    entry.fMoney = money;
    ASSERT_TRUE(entry.RequestAdd());
  }
  // The charts of the latest refresh: the workers done, and the results they posted handled.
  static bool WaitForCharts() {
    // A count of zero means that the worker threads have finished, not that their results are on
    // the charts. Those arrive as posted messages, so the queue is pumped afterwards; without that
    // step the pies could still show the previous refresh. On a timeout the result is false and
    // the callers assert on it.
    const bool done = WaitUntil([] { return Page::RunningChartWorkers() == 0; });
    loom::testing::PumpEvents();
    return done;
  }
  // Setting the range on the button is followed by an explicit Refresh, and the wait ends once the
  // pies belong to the new range.
  static void ShowRange(Page& page, const COleDateTime& start, const COleDateTime& end) {
    page.m_btnRange.SetDateRange(start, end);
    page.Refresh();
    ASSERT_TRUE(WaitForCharts());
  }
  // Sending WM_COMMAND by hand does not move the check mark as a mouse click would, so the three
  // radio buttons are set first and the page then gets the click notification. A handler that
  // reads the button states therefore sees the same picture as after a real click.
  static void ClickRadio(Page& page, UINT id) {
    for (UINT radio : {Page::IDC_DZ_BY_TYPE, Page::IDC_DZ_BY_PAYER, Page::IDC_DZ_BY_TIME})
      page.CheckDlgButton(radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForCharts());
  }
  // A combo box sends no CBN_SELCHANGE when its selection is set from code, so the notification is
  // sent explicitly. An index counts from 0, which is the entry 全部.
  static void ChooseFilter(Page& page, int index) {
    page.m_comboFilter.SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::IDC_DZ_FILTER, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboFilter.GetSafeHwnd()));
  }
  static std::string Text(Page& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text.ToUtf8();
  }
  static std::vector<std::string> FilterItems(Page& page) {
    std::vector<std::string> items;
    for (int i = 0; i < page.m_comboFilter.GetCount(); ++i) {
      CString item;
      page.m_comboFilter.GetLBText(i, item);
      items.push_back(item.ToUtf8());
    }
    return items;
  }
  static std::string Selected(Page& page) {
    CString item;
    // With nothing selected GetCurSel is negative and the result stays an empty string, which
    // differs from the 全部 entry.
    if (page.m_comboFilter.GetCurSel() >= 0) page.m_comboFilter.GetLBText(page.m_comboFilter.GetCurSel(), item);
    return item.ToUtf8();
  }
  // The grid's rows as (group, day, amount, direction).
  static std::vector<std::vector<std::string>> Rows(Page& page) {
    // The rows come out in the key order of the map that GetTableData fills, so comparing the
    // whole list also checks the sort order of the grid.
    GridTableMap rows;
    page.m_pGridPanel->GetTableData(rows);
    std::vector<std::vector<std::string>> out;
    for (const auto& [key, row] : rows) {
      std::vector<std::string> cells;
      // The grid's field names are crossed against the stored entry: here nType holds the group
      // text and cType the direction 收入 or 支出, while in AddEntry nType is the number of the
      // direction and cType the group.
      for (const char16_t* field : {u"nType", u"dPayDate", u"fMoney", u"cType"}) {
        const auto cell = row.find(CString(field));
        cells.push_back(cell == row.end() ? "<none>" : cell->second.m_strText.ToUtf8());
      }
      out.push_back(cells);
    }
    return out;
  }
  // Reads the first series as (category, value) pairs in slice order. A null chart or one without
  // a series gives an empty list, which is how a test sees a pie with no data.
  static Pairs Points(CBCGPChartVisualObjectUserLabel* chart) {
    Pairs points;
    const CBCGPChartSeries* series = chart && chart->GetSeriesCount() > 0 ? chart->GetSeries(0) : nullptr;
    for (int i = 0; series && i < series->GetDataPointCount(); ++i) {
      CString value;
      // Values are compared as text with two decimals, so binary rounding in a sum such as 250.20
      // + 199.90 does not matter.
      value.Format(u"%.2f", series->GetDataPointValue(i).GetValue());
      points.emplace_back(series->GetDataPointCategoryName(i).ToUtf8(), value.ToUtf8());
    }
    return points;
  }
  // A press on the slice of the index (-1: on the container outside the pie).
  static void ClickSlice(Page& page, CMarvoBCGPVisualContainerCtrl& container, CBCGPChartVisualObjectUserLabel* chart,
                         int index) {
    CRect area;
    container.GetClientRect(&area);
    // The pie's geometry is not computed; the container is probed every 3 pixels until the chart's
    // own hit test reports the wanted slice. For -1 the first probed point off the pie is taken. A
    // slice thinner than the step could be missed, and the failure below then reports the sizes.
    for (int y = area.top + 1; y < area.bottom; y += 3)
      for (int x = area.left + 1; x < area.right; x += 3) {
        BCGPChartHitInfo hit;
        const bool onSlice = chart->HitTest(CPoint(x, y), &hit, BCGPChartHitTestDataPoints);
        if ((index < 0 && !onSlice) || (onSlice && hit.m_nIndex == index)) {
          // Press and release go to the same point, so the pair counts as a click and not a drag.
          // The return keeps it to one click.
          container.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
          container.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
          return;
        }
      }
    // Reached when no probed point matched. The message carries the container size, the chart's
    // rectangle and the number of points, which tells an empty pie from one laid out outside the
    // container.
    const CRect rect = chart->GetRect();
    ADD_FAILURE() << "no point of slice " << index << " in " << area.Width() << "x" << area.Height() << ", chart "
                  << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height() << ", points "
                  << Points(chart).size();
    (void)page;
  }
  // The window's own style bit is tested, not IsWindowVisible, which would also depend on whether
  // the parents are visible.
  static bool IsShown(CWnd* wnd) { return wnd && (wnd->GetStyle() & WS_VISIBLE) != 0; }
};

// Walks one open page through the grouping by type, the filter, slice clicks, saved field settings
// and the grouping by payer. The steps build on each other, so their order matters.
TEST_F(DuiZhangMgnPageE2eTest, TheSeededMonthsTotalGroupAndFilterByEachGrouping) {
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitForCharts());
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "全部");  // no DATACTRL_START in the INI
  EXPECT_EQ(page->m_nGroupBy, 0);
  EXPECT_EQ(page->IsDlgButtonChecked(Page::IDC_DZ_BY_TYPE), BST_CHECKED);

  // The end is given as the last second of 30 November, so the range covers that whole day.
  ShowRange(*page, COleDateTime(2026, 10, 1, 0, 0, 0), COleDateTime(2026, 11, 30, 23, 59, 59));
  // Income is 12000 + 9000 + 1500 = 22500.00, expense 8800 + 4560.50 + 350 = 13710.50, and the
  // profit is their difference, 8789.50.
  EXPECT_EQ(Text(*page, Page::IDC_DZ_INCOME), "22500.00");
  EXPECT_EQ(Text(*page, Page::IDC_DZ_EXPENSE), "13710.50");
  EXPECT_EQ(Text(*page, Page::IDC_DZ_PROFIT), "8789.50");
  // Income rows come before expense rows; within a direction the groups follow the code order of
  // their characters, and the two 货款 rows follow their days.
  const std::vector<std::vector<std::string>> byType = {
      {"纱线销售", "2026-11-03", "1500.00", "收入"}, {"货款", "2026-10-08", "12000.00", "收入"},
      {"货款", "2026-11-20", "9000.00", "收入"},     {"原料款", "2026-10-15", "8800.00", "支出"},
      {"工资", "2026-10-31", "4560.50", "支出"},     {"辅料款", "2026-11-12", "350.00", "支出"}};
  EXPECT_EQ(Rows(*page), byType);
  // 全部, then the groups in ordinal order.
  EXPECT_EQ(FilterItems(*page), (std::vector<std::string>{"全部", "原料款", "工资", "纱线销售", "货款", "辅料款"}));
  // Slices run from the largest amount down, unlike the filter's ordinal order. The two 货款 entries
  // merge into 21000.00 and so come before 纱线销售.
  EXPECT_EQ(Points(page->m_pIncomeChart), (Pairs{{"货款", "21000.00"}, {"纱线销售", "1500.00"}}));
  EXPECT_EQ(Points(page->m_pExpenseChart), (Pairs{{"原料款", "8800.00"}, {"工资", "4560.50"}, {"辅料款", "350.00"}}));
  loom::ui::testing::SaveScreenshot(*page, "income_statistics");

  // The filter narrows the grid only; 全部 brings every row back.
  ChooseFilter(*page, 4);  // 货款
  ASSERT_EQ(Rows(*page).size(), 2u);
  EXPECT_EQ(Rows(*page)[1][1], "2026-11-20");
  EXPECT_EQ(Text(*page, Page::IDC_DZ_INCOME), "22500.00");
  // A click on the 工资 slice picks its group.
  ClickSlice(*page, page->m_expenseContainer, page->m_pExpenseChart, 1);
  EXPECT_EQ(Selected(*page), "工资");
  ASSERT_EQ(Rows(*page).size(), 1u);
  EXPECT_EQ(Rows(*page)[0][2], "4560.50");
  // A click beside the pie shows every row.
  ClickSlice(*page, page->m_expenseContainer, page->m_pExpenseChart, -1);
  EXPECT_EQ(Selected(*page), "全部");
  EXPECT_EQ(Rows(*page).size(), 6u);

  // Saved field settings reload the table style only: the rows stay.
  EXPECT_EQ(page->SendMessage(UM_FIELD_SETTINGS_CHANGED), 1);
  EXPECT_EQ(page->m_pGridPanel->GetDataRowCount(), 6);
  EXPECT_TRUE(page->m_pGridPanel->HasGridWindow());

  // By payer or payee.
  ClickRadio(*page, Page::IDC_DZ_BY_PAYER);
  EXPECT_EQ(page->m_nGroupBy, 1);
  EXPECT_EQ(Points(page->m_pIncomeChart), (Pairs{{"杭州丝路服饰", "21000.00"}, {"临平毛衫店", "1500.00"}}));
  EXPECT_EQ(FilterItems(*page).size(), 6u);  // 全部 and five counterparts
  // Regrouping moves the same entries into other slices, so the profit must equal the one of the
  // grouping by type.
  EXPECT_EQ(Text(*page, Page::IDC_DZ_PROFIT), "8789.50");
}

// The fold applies per pie: with the same range on one page, the eight expense types fold while
// the seven income types do not.
TEST_F(DuiZhangMgnPageE2eTest, MoreThanSevenGroupsFoldIntoOtherWhichShowsEveryRow) {
  // Eight expense types in January 2024, the smallest two 250.20 and 199.90; seven income types.
  const char16_t* expenses[] = {u"E1", u"E2", u"E3", u"E4", u"E5", u"E6", u"E7", u"E8"};
  const double amounts[] = {800, 700, 600, 500, 400, 300, 250.2, 199.9};
  for (int i = 0; i < 8; ++i) AddEntry(1, expenses[i], u"某人", u"2024-01-10", amounts[i]);
  // The income entries reuse the names E1 to E7 with 10 to 70, so one filter entry covers both
  // directions. Their sum is 280.
  for (int i = 0; i < 7; ++i) AddEntry(0, expenses[i], u"某人", u"2024-01-11", 10.0 * (i + 1));
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  ShowRange(*page, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 31, 0, 0, 0));
  const Pairs expense = Points(page->m_pExpenseChart);
  ASSERT_EQ(expense.size(), 7u);
  // Slots 0 to 5 keep the six largest groups; what is left is summed into the seventh.
  EXPECT_EQ(expense[5], (std::pair<std::string, std::string>{"E6", "300.00"}));
  EXPECT_EQ(expense[6], (std::pair<std::string, std::string>{"(其他)", "450.10"}));  // 250.20 + 199.90
  const Pairs income = Points(page->m_pIncomeChart);
  ASSERT_EQ(income.size(), 7u);  // seven stay as they are
  // Largest first: E7 has 70 and E1 has 10, the reverse of the order in which they were added.
  EXPECT_EQ(income[0].first, "E7");
  EXPECT_EQ(income[6].first, "E1");
  // The total counts the folded groups too: 3300 for E1 to E6 plus 450.10 makes 3750.10. The
  // profit is 280 - 3750.10 = -3470.10, so a loss keeps its sign.
  EXPECT_EQ(Text(*page, Page::IDC_DZ_EXPENSE), "3750.10");
  EXPECT_EQ(Text(*page, Page::IDC_DZ_PROFIT), "-3470.10");

  ChooseFilter(*page, 1);
  ASSERT_EQ(Rows(*page).size(), 2u);  // E1 income and expense
  // The folded slice has no entry of its own in the filter, so the click falls back to 全部 and the
  // grid shows the 8 + 7 = 15 rows again.
  ClickSlice(*page, page->m_expenseContainer, page->m_pExpenseChart, 6);
  EXPECT_EQ(Selected(*page), "全部");
  EXPECT_EQ(Rows(*page).size(), 15u);
}

TEST_F(DuiZhangMgnPageE2eTest, ByTimeShowsTwelveMonthsAndAMonthsSliceItsFirstDay) {
  // Set before the page opens, so that the twelve months are counted from June 2025: they start on
  // 1 July 2024 and end on the clock's day, not at the end of June.
  SetClock(LocalTime(2025, 6, 18));
  AddEntry(0, u"货款", u"甲", u"2025-03-05", 100);
  AddEntry(0, u"货款", u"甲", u"2025-03-20", 50.25);
  AddEntry(0, u"货款", u"乙", u"2025-04-02", 20);
  // One day before the first of the twelve months. If the range started a day too early, this 999
  // would show up in the expense pie and the profit.
  AddEntry(1, u"工资", u"丙", u"2024-06-30", 999);  // before the twelve months
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitForCharts());
  ClickRadio(*page, Page::IDC_DZ_BY_TIME);
  CString start, end;
  page->m_btnRange.GetDateRangeText(start, end);
  EXPECT_EQ(start.ToUtf8(), "2024-07-01");
  EXPECT_EQ(end.ToUtf8(), "2025-06-18");
  // The pie sums by month, 100 + 50.25 = 150.25 for March. Unlike the pies of the other groupings
  // it runs in order of time; the amounts fall here as well, so this data alone would not tell the
  // two orders apart.
  EXPECT_EQ(Points(page->m_pIncomeChart), (Pairs{{"2025-03", "150.25"}, {"2025-04", "20.00"}}));
  EXPECT_TRUE(Points(page->m_pExpenseChart).empty());
  EXPECT_EQ(Text(*page, Page::IDC_DZ_PROFIT), "170.25");  // no expense: the income
  // The filter holds the days; the month's slice picks its first day.
  EXPECT_EQ(FilterItems(*page), (std::vector<std::string>{"全部", "2025-03-05", "2025-03-20", "2025-04-02"}));
  // Slice 0 is 2025-03, while the filter lists days. The click selects the first day of that month
  // that has an entry, so the grid shows the 100.00 of 5 March and not the 50.25 of 20 March.
  ClickSlice(*page, page->m_incomeContainer, page->m_pIncomeChart, 0);
  EXPECT_EQ(Selected(*page), "2025-03-05");
  ASSERT_EQ(Rows(*page).size(), 1u);
  EXPECT_EQ(Rows(*page)[0], (std::vector<std::string>{"2025-03", "2025-03-05", "100.00", "收入"}));
}

TEST_F(DuiZhangMgnPageE2eTest, OpenParametersSetGroupingAndRangeOnceAgainstTheClock) {
  SetClock(LocalTime(2026, 12, 16));  // a Wednesday
  // The expected group is a field of its own because a group outside 0 to 2 falls back: the case
  // with 7 opens the page by type. The dates follow from the clock, for example period 3 starts
  // seven days before 16 December and period 4 is that day alone.
  const struct {
    int group, period, expectedGroup;
    const char *start, *end;
  } cases[] = {
      {0, 0, 0, "2023-01-01", "2026-12-31"}, {1, 1, 1, "2025-12-01", "2026-12-31"},
      {2, 2, 2, "2026-10-25", "2026-12-20"},  // 56 days before the coming Sunday to it
      {7, 3, 0, "2026-12-09", "2026-12-16"}, {1, 4, 1, "2026-12-16", "2026-12-16"},
      {0, 5, 0, "2026-11-08", "2026-12-20"}, {2, 6, 2, "2026-06-01", "2026-12-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " period " << c.period);
    // The page gets the address of this local, so it has to stay alive while OpenPage creates the
    // page and delivers the open message.
    tagDuiZhangJumpParam param{c.group, c.period, 0, 1};
    auto* page = OpenPage<Page>(44, reinterpret_cast<LPARAM>(&param));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nGroupBy, c.expectedGroup);
    EXPECT_EQ(page->IsDlgButtonChecked(c.expectedGroup == 0   ? Page::IDC_DZ_BY_TYPE
                                       : c.expectedGroup == 1 ? Page::IDC_DZ_BY_PAYER
                                                              : Page::IDC_DZ_BY_TIME),
              BST_CHECKED);
    CString start, end;
    page->m_btnRange.GetDateRangeText(start, end);
    EXPECT_EQ(start.ToUtf8(), c.start);
    // A count of 2 here would mean that the parameter was applied both at creation and by the
    // message that follows, with the charts requested twice.
    EXPECT_EQ(end.ToUtf8(), c.end);
    // Applied at creation and refreshed once: the open message that follows only clears it.
    EXPECT_EQ(page->RefreshNumber(), 1);
    ASSERT_TRUE(WaitForCharts());
    // The frame is closed so that the next case creates a new page; an already open one would take
    // the parameter by another path, which is tested after the loop.
    CloseFrame();
  }
  // Sent to the open page, a parameter applies and refreshes; a null one does nothing.
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  tagDuiZhangJumpParam param{1, 3, 0, 1};
  // The page is already refreshed once from opening without a parameter, so this message brings
  // the number to 2. The null parameter below must leave it there.
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&param), 0);
  EXPECT_EQ(page->m_nGroupBy, 1);
  EXPECT_EQ(page->RefreshNumber(), 2);
  page->SendMessage(UM_PAGE_OPEN_PARAM, 0, 0);
  EXPECT_EQ(page->RefreshNumber(), 2);
}

// Opens the page by way of the two navigation entries, each carrying its own extra value, and
// records what the pop-up was given while it was up.
TEST_F(DuiZhangMgnPageE2eTest, TheDrawersAddEntriesOpenThePopUpOfTheirKindWithThePagesRange) {
  ASSERT_TRUE(OpenFrame());
  std::vector<std::pair<int, CString>> opened;  // kind, the range handed over
  // Runs while the modal pop-up is open and notes its kind and range at that moment, since the
  // dialog is gone once the call returns. IDCANCEL closes it without storing an entry.
  const auto answer = [&](CWnd& dialog) {
    if (auto* add = dynamic_cast<CDlgPopUpAddIncome*>(&dialog))
      opened.emplace_back(add->GetPageKind(), add->m_strDateStart + u"~" + add->m_strDateEnd);
    return IDCANCEL;
  };
  // Each answer is used once: one per pop-up (the two drawers' and the page's own below).
  for (int i = 0; i < 3; ++i) m_responder.AnswerDialog(u"CDlgPopUpAddIncome", IDCANCEL, answer);
  Page* page = nullptr;
  // Both entries lead to this page; the entry's pExtra decides which pop-up opens. The grouping
  // must stay by type, so the extra value is not taken for an open parameter.
  for (int feature : {22, 23}) {
    const NavigationEntry* entry = FindNavigationItem(GetNavigationEntries(), feature);
    ASSERT_NE(entry, nullptr);
    page = dynamic_cast<Page*>(ShowFunction(entry->nFunctionID, reinterpret_cast<LPARAM>(entry->pExtra)));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nGroupBy, 0);
  }
  CString start, end;
  page->m_btnRange.GetDateRangeText(start, end);
  ASSERT_EQ(opened.size(), 2u);
  // The kinds tell the pop-ups apart: 13 from the first entry and 14 from the second.
  EXPECT_EQ(opened[0].first, 13);
  EXPECT_EQ(opened[1].first, 14);
  EXPECT_EQ(opened[1].second.ToUtf8(), (start + u"~" + end).ToUtf8());
  // Cancelled: no refresh of the statistics.
  const int refreshes = page->RefreshNumber();
  page->AddEntry(FALSE);
  EXPECT_EQ(page->RefreshNumber(), refreshes);
  EXPECT_EQ(opened.size(), 3u);
}

// Two refreshes overlap so that the older reply arrives last. The page must drop it, or May's
// entry would replace June's on the pie.
TEST_F(DuiZhangMgnPageE2eTest, ASlowChartRequestOfAnEarlierRefreshNeverOverwritesTheLatest) {
  AddEntry(0, u"慢", u"甲", u"2023-05-01", 1);
  AddEntry(0, u"快", u"甲", u"2023-06-01", 2);
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(WaitForCharts());
  // The test route holds back the next reply for the chart path by 1500 ms. It has to be set after
  // the opening charts are done, otherwise one of their requests would use up the delay.
  std::unique_ptr<CStandardResult> stall(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/order/financial/income/statistics/chart")) + HttpQueryParam(u"ms", 1500),
      FALSE, u""));
  ASSERT_TRUE(stall && stall->IsSuccess());
  page->m_btnRange.SetDateRange(COleDateTime(2023, 5, 1, 0, 0, 0), COleDateTime(2023, 5, 31, 0, 0, 0));
  page->Refresh();  // its first chart request waits
  page->m_btnRange.SetDateRange(COleDateTime(2023, 6, 1, 0, 0, 0), COleDateTime(2023, 6, 30, 0, 0, 0));
  page->Refresh();
  // Waits for the workers of both refreshes, so the delayed May reply has come in before the pie
  // is read; checking earlier would prove nothing.
  ASSERT_TRUE(WaitForCharts());
  EXPECT_EQ(Points(page->m_pIncomeChart), (Pairs{{"快", "2.00"}}));
}

TEST_F(DuiZhangMgnPageE2eTest, TheButtonsFollowTheRightsAndTheRangeIsKeptAtClose) {
  // Right 26 is in each case and on its own shows none of the three buttons. Adding 22, 23 or 24
  // brings up exactly one.
  const struct {
    std::vector<int> rights;
    bool income, expense, detail;
  } cases[] = {{{26}, false, false, false},
               {{26, 22}, true, false, false},
               {{26, 23}, false, true, false},
               {{26, 24}, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rights " << c.rights.size());
    ASSERT_TRUE(OpenFrame());
    // The signed-in user is changed in place after the frame is up and before the page is created,
    // because the button checks right after opening expect the new rights. The manager flag is set
    // to 0 so that the list of rights decides.
    CDBPersonInfoData& user = theApp().m_currentUser;
    user.cUserID = u"clerk";
    user.cUserDuty = u"文员";
    user.isManager = 0;
    user.m_vecPermitFeatureIds = c.rights;
    auto* page = dynamic_cast<Page*>(ShowFunction(44));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(IsShown(page->GetDlgItem(Page::IDC_DZ_ADD_INCOME)), c.income);
    EXPECT_EQ(IsShown(page->GetDlgItem(Page::IDC_DZ_ADD_EXPENSE)), c.expense);
    EXPECT_EQ(IsShown(page->GetDlgItem(Page::IDC_DZ_DETAIL)), c.detail);
    ASSERT_TRUE(WaitForCharts());
    CloseFrame();
  }
  auto* page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  // The range is set without a Refresh: what is stored at close comes from the button, not from
  // the last query.
  page->m_btnRange.SetDateRange(COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 16, 0, 0, 0));
  ASSERT_TRUE(WaitForCharts());
  CloseFrame();
  CString type, start, end;
  ReadIniString(u"CDlgDuiZhangMgn", u"DATACTRL_TYPE", type);
  ReadIniString(u"CDlgDuiZhangMgn", u"DATACTRL_START", start);
  ReadIniString(u"CDlgDuiZhangMgn", u"DATACTRL_END", end);
  // A range without a name is stored with its two days joined by an underscore as the caption,
  // next to the two days themselves.
  EXPECT_EQ(type.ToUtf8(), "2026-03-01_2026-03-16");
  EXPECT_EQ(start.ToUtf8(), "2026-03-01");
  EXPECT_EQ(end.ToUtf8(), "2026-03-16");
  // Opened again on that range.
  page = OpenPage<Page>(44);
  ASSERT_NE(page, nullptr);
  page->m_btnRange.GetDateRangeText(start, end);
  EXPECT_EQ(start.ToUtf8(), "2026-03-01");
  EXPECT_EQ(end.ToUtf8(), "2026-03-16");
}

TEST(DuiZhangChartFold, EightGroupsBecomeSixAndOtherSevenStay) {
  // The pair numbered i has the value i, so the expected last value shows which pairs were summed:
  // for ten groups it is 7 + 8 + 9 + 10 = 34. The input is ascending, so the fold keeps the first
  // six in the order given and does not sort.
  const struct {
    int groups;
    size_t shown;
    double last;
  } cases[] = {{0, 0, 0}, {7, 7, 7}, {8, 7, 7 + 8}, {10, 7, 7 + 8 + 9 + 10}};
  for (const auto& c : cases) {
    duizhangmgn::ChartPairs pairs;
    for (int i = 1; i <= c.groups; ++i) pairs.emplace_back(CString::FromUtf8(std::to_string(i)), i);
    duizhangmgn::FoldChartPairs(pairs);
    ASSERT_EQ(pairs.size(), c.shown) << c.groups;
    // back() on an empty vector is undefined, so the case of no groups ends after the size check.
    if (c.shown == 0) continue;
    EXPECT_DOUBLE_EQ(pairs.back().second, c.last) << c.groups;
    // Seven and eight groups both give seven entries; the name of the last one shows whether a
    // fold took place.
    EXPECT_EQ(pairs.back().first == CString(u"(其他)"), c.groups > 7) << c.groups;
  }
}

}  // namespace

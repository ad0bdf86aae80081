// The home page's order-list, order output, worker output and yarn loss tiles through the real
// frame against loomserve with a seeded year: the rows and charts against the service's replies,
// the menus and their jumps, a stalled worker-output reply during a timer refresh, and every
// tile empty without a service; the screenshots a person checks.
#include <QWidget>

#include <functional>

#include "AreaWindows.h"
#include "BCGPComboBoxVisualObject.h"
#include "BCGPGridVisualObject.h"
#include "BCGPTextGaugeImpl.h"
#include "ChartUserLabel.h"
#include "DialogTemplate.h"
#include "HomePageE2eFixture.h"
#include "NavigationWPSChartHelp.h"
#include "NavigationWYSChartHelp.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "RecordingPictureViewer.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "WeavGridStatisticsHelp.h"
#include "YarnLossRateChartHelp.h"

using loom::testing::WaitUntil;

namespace {

// Drives the home page's tiles as a user would: a test opens the page, waits until it is idle,
// picks menu commands by right click and compares grids and charts with the service's own replies.
// A recorder page takes the place of the pages the tiles open and passes each jump record to the
// test through a static callback. The request log shows which requests went out, and it is cleared
// just before a step whose requests are counted. Switches and test data must be in place before
// OpenHome, because the tiles load from them.
constexpr const char16_t* kTileSwitches[] = {u"首页显示收入支出图表", u"首页显示加工单产量",   u"首页显示加工单分析",
                                             u"首页显示加工单列表",   u"首页显示工人产量统计", u"首页显示纱线损耗统计"};
constexpr char kHome[] = "/order/report/homepage/";

// A stand-in page for the functions the tiles open: it hands the jump record to the test.
class CJumpRecorderPage : public CTabDialog {
 public:
  static constexpr UINT kTemplate = 1037;
  CJumpRecorderPage() : CTabDialog(kTemplate) {
    using namespace loom::ui;
    // Each new page object runs this, so the template is registered only when the lookup finds
    // none.
    if (!FindDialogTemplate(kTemplate))
      RegisterDialogTemplate({kTemplate, CString(), 200, 100, kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }
  // Static because the page is registered by class name and created elsewhere, so a test never
  // holds the object. The callbacks capture locals of a test by reference, which is why SetUp
  // empties this before the next test opens anything.
  static inline std::function<void(WPARAM)> s_onParam;
  static inline int s_opened = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  LRESULT OnParam(WPARAM wParam, LPARAM) {
    // The count rises even when the message carries no record, while the callback runs only for a
    // non-null one.
    ++s_opened;
    // The parameter is an untyped pointer, so the callback must cast it to the record type that
    // the chosen command sends. The tests copy the record inside the callback and look at the copy
    // afterwards.
    if (s_onParam && wParam) s_onParam(wParam);
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CJumpRecorderPage, CTabDialog)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CJumpRecorderPage::OnParam)
END_MESSAGE_MAP()

class HomeListAndSeriesTilesE2eTest : public HomePageE2eFixture {
 protected:
  void SetUp() override {
    HomePageE2eFixture::SetUp();
    for (const char16_t* name : kTileSwitches) SetSwitch(name, 1);
    // Jumps to these four page names land on the recorder instead of the real pages.
    for (const char16_t* page :
         {u"CDlgWeavingOrderSearch", u"CDlgPayrollReportAct", u"CDlgTabYarnMgn", u"CDlgFZDReport"})
      RegisterPage<CJumpRecorderPage>(page);
    CJumpRecorderPage::s_opened = 0;
    CJumpRecorderPage::s_onParam = {};
    // The worker output tile offers the processes of this list, so it is loaded before a test
    // opens the home page.
    ASSERT_TRUE(PageHost().RefreshProcessList());
  }
  // Only this tile's switch on: it takes the first cell, in view of the clicks.
  void ShowOnly(const char16_t* shown) {
    // SetUp turned all the switches on, so the others are written as 0 here. Wrapping both names
    // in CString compares their text, where the bare pointers would compare addresses. Call this
    // before OpenHome.
    for (const char16_t* name : kTileSwitches) SetSwitch(name, CString(name) == CString(shown) ? 1 : 0);
  }
  void TearDown() override {
    // The clock source is shared by the whole program. A test that pinned it would otherwise leave
    // its fixed date to the tests that follow.
    JumpRecordClockSource() = [] { return std::time(nullptr); };
    HomePageE2eFixture::TearDown();
  }

  template <class Tile>
  static Tile* TileOf(CNavigation_New* page, int kind) {
    // Gives null both when the page has no tile of this kind and when the tile is of another
    // class, so one null check in a test covers both.
    return dynamic_cast<Tile*>(page->FindTile(kind));
  }
  // The categories of the chart's first series.
  static std::vector<CString> Categories(CBCGPChartVisualObject* chart) {
    std::vector<CString> names;
    // A chart without data may have no series at all. The empty list returned here is what the
    // test without a service expects.
    if (chart->GetSeriesCount() == 0) return names;
    for (int i = 0; i < chart->GetSeries(0)->GetDataPointCount(); ++i)
      names.push_back(chart->GetSeries(0)->GetDataPointCategoryName(i));
    return names;
  }
  HttpReply Ask(const std::string& path, const std::string& query = {}) {
    HttpReply reply = m_admin->Call("GET", kHome + path, query);
    // A failed reply is reported but still returned, so the test runs on with it.
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply;
  }
  static CString Cell(CBCGPGridCtrl* grid, int row, int column) {
    return static_cast<CString>(grid->GetRow(row)->GetItem(column)->GetValue());
  }
  // The menu items of the last menu shown.
  std::vector<UINT> LastMenuIds() const {
    std::vector<UINT> ids;
    // Goes backwards to the newest entry that has menu items, since the responder's list also
    // holds entries without them. The result is empty when no menu was shown.
    for (auto it = m_responder.Shown().rbegin(); it != m_responder.Shown().rend(); ++it)
      if (!it->menuItems.empty()) {
        for (const auto& [id, text] : it->menuItems) ids.push_back(id);
        break;
      }
    return ids;
  }
  template <class T>
  static bool Has(const std::vector<T>& items, const T& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
  }

  // Lives as long as the fixture, so requests made while the home page opens are already in it.
  // The yarn loss test reads one of those without clearing the log first.
  ScopedRequestLog m_log;
};

TEST_F(HomeListAndSeriesTilesE2eTest, AllSixTilesShowInTheirPlacesAt1920By1080) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  // In position order.
  const int kinds[] = {kTileIncome,    kTileOrderOutput,  kTileOrderAnalysis,
                       kTileOrderList, kTileWorkerOutput, kTileYarnLoss};
  ASSERT_EQ(page->GetTiles().size(), 6u);
  // Starting at -1 lets position 0 pass. Since each position must be greater than the one before,
  // two tiles in one place would fail.
  int previous = -1;
  for (const auto& tile : page->GetTiles()) {
    EXPECT_GT(tile->GetPosition(), previous);
    previous = tile->GetPosition();
    EXPECT_EQ(tile->GetKind(), kinds[tile->GetPosition()]);
  }
  for (int kind : kinds) EXPECT_NE(page->FindTile(kind), nullptr) << kind;
  EXPECT_TRUE(Idle());
  auto* list = TileOf<CWeavGridStatisticsHelp>(page, kTileOrderList);
  ASSERT_NE(list, nullptr);
  // The layout and the screenshot are looked at only once the list has rows.
  EXPECT_TRUE(WaitUntil([list] { return list->GetGrid(kOrderListNew)->GetRowCount() > 0; }));
  // The order list sits in the second row's right cell: its caption on top, its grid below.
  const CRect caption = list->GetCaption(kOrderListNew)->GetRect(),
              grid = list->GetGridObject(kOrderListNew)->GetRect();
  EXPECT_EQ(caption.Height(), 20);
  // The caption takes 20 of these 39 pixels, which leaves a gap of 19 above the grid.
  EXPECT_EQ(grid.top - caption.top, 39);
  CRect window;
  list->GetGrid(kOrderListNew)->GetWindowRect(&window);
  // The window rectangle comes in screen coordinates and the grid object's in those of the
  // container. Once converted they must be equal, which shows that the real grid window lies
  // exactly on its place in the container.
  page->GetContainer().ScreenToClient(&window);
  EXPECT_EQ(window, grid);
  EXPECT_TRUE(list->GetGrid(kOrderListNew)->IsWindowVisible());
  EXPECT_FALSE(list->GetGrid(kOrderListNearDue)->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_all_tiles");
}

TEST_F(HomeListAndSeriesTilesE2eTest, OrderListsShowTheServicesRowsAndTheRowCommandsOpenTheirPages) {
  // The recording viewer takes the place of the order picture window and notes each order it is
  // asked for. Its list is static, so entries of an earlier test are cleared first.
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CRecordingPictureViewer>(); });
  CRecordingPictureViewer::Requests().clear();
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* list = TileOf<CWeavGridStatisticsHelp>(page, kTileOrderList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetListType(), kOrderListNew);
  ASSERT_TRUE(Idle());
  // Kept for later: after a change to another list this grid must still have the same number of
  // rows.
  const int newRows = list->GetGrid(kOrderListNew)->GetRowCount();
  EXPECT_EQ(newRows, static_cast<int>(Ask("new/create/order").Data().Size()));

  // Choosing the near-due list shows its grid at once and asks for that list only.
  m_log.Clear();
  RightClick(page, list->GetGridObject(kOrderListNew)->GetRect().CenterPoint(), ID_ORDERLIST_NEAR_DUE);
  EXPECT_EQ(list->GetListType(), kOrderListNearDue);
  EXPECT_TRUE(list->GetGrid(kOrderListNearDue)->IsWindowVisible());
  EXPECT_FALSE(list->GetGrid(kOrderListNew)->IsWindowVisible());
  EXPECT_TRUE(list->GetCaption(kOrderListNearDue)->IsVisible());
  EXPECT_EQ(list->GetCaption(kOrderListNearDue)->GetText(), CString(u"近交期加工单"));
  EXPECT_EQ(list->GetCaption(kOrderListNearDue)->GetTextColor(),
            CBCGPChartVisualObject::GetTitleStyle(5, TRUE).clrText);
  // The grid and caption were checked before this wait because they change without the reply. The
  // request counts and rows below need the reply to be in.
  ASSERT_TRUE(Idle());
  EXPECT_EQ(m_log.Count("close/expire/order"), 1);
  EXPECT_EQ(m_log.Count("new/create/order"), 0);
  EXPECT_EQ(list->GetGrid(kOrderListNew)->GetRowCount(), newRows) << "the other lists keep their rows";
  CCmdUI check;
  check.m_nID = ID_ORDERLIST_NEAR_DUE;
  EXPECT_TRUE(list->OnUpdateCommandUI(list->GetGridObject(kOrderListNearDue), &check));
  EXPECT_EQ(check.m_nCheck, 1);
  check.m_nID = ID_ORDERLIST_NEW;
  // The same object is used again with the 1 of the first call still in it, so the tile must write
  // the 0 itself and not just leave an unchecked item alone.
  list->OnUpdateCommandUI(list->GetGridObject(kOrderListNearDue), &check);
  EXPECT_EQ(check.m_nCheck, 0);

  // The rows against the service's: progress with "%", the overdue due dates coloured.
  const HttpReply nearDue = Ask("close/expire/order");
  CBCGPGridCtrl* grid = list->GetGrid(kOrderListNearDue);
  ASSERT_EQ(grid->GetRowCount(), static_cast<int>(nearDue.Data().Size()));
  ASSERT_GT(grid->GetRowCount(), 0) << "the seeded year has orders near or past their due date";
  EXPECT_EQ(grid->GetColumnCount(), 5);
  int overdue = 0;
  for (int r = 0; r < grid->GetRowCount(); ++r) {
    // Grid and reply are compared by index, so the test also fails if the grid shows the service's
    // rows in another order.
    const auto& e = nearDue.Data()[static_cast<unsigned>(r)];
    EXPECT_EQ(Cell(grid, r, 0), CString::FromUtf8(e["cWeaveOrder"].GetString()));
    CString progress;
    // The cast cuts off the fraction, so 45.9 is expected as "45%".
    progress.Format(u"%d%%", static_cast<int>(e["nTotalQuantity"].GetDouble()));
    EXPECT_EQ(Cell(grid, r, 3), progress);
    const bool late = e["overdays"].GetInt() > 0;
    overdue += late;
    // Compares two truth values, so a late row without the colour fails and so does a coloured row
    // that is not late.
    EXPECT_EQ(grid->GetRow(r)->GetItem(4)->GetTextColor() == kOverdueColour, late) << r;
  }
  // Without at least one late row, the loop above would never have seen the colour.
  EXPECT_GT(overdue, 0);
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_order_lists");

  // The row commands come only over a row.
  const CRect area = list->GetGridObject(kOrderListNearDue)->GetRect();
  // Three pixels above the bottom edge is empty space only while the rows don't fill the grid, so
  // the check below is limited to fewer than 8 rows.
  RightClick(page, CPoint(area.CenterPoint().x, area.bottom - 3), ID_NAV_REFRESH);
  if (grid->GetRowCount() < 8) {
    EXPECT_FALSE(Has(LastMenuIds(), static_cast<UINT>(ID_ORDERLIST_DETAIL))) << "below the last row";
  }
  // The refresh picked above loads the list again. Waiting here keeps the selection and the row's
  // rectangle from being taken from rows about to be replaced.
  ASSERT_TRUE(Idle());
  grid->SelectRow(0);
  const CString first = Cell(grid, 0, 0);
  ASSERT_FALSE(CRecordingPictureViewer::Requests().empty()) << "a selection asks for the picture";
  EXPECT_EQ(CRecordingPictureViewer::Requests().back().order, first);
  CRect rowRect = grid->GetRow(0)->GetRect();
  // The row's rectangle is in the grid's client coordinates while RightClick takes a point of the
  // container, so the point goes through screen coordinates.
  CPoint overRow = rowRect.CenterPoint();
  grid->ClientToScreen(&overRow);
  page->GetContainer().ScreenToClient(&overRow);

  tagGridJumpParam search;
  CJumpRecorderPage::s_onParam = [&](WPARAM w) { search = *reinterpret_cast<const tagGridJumpParam*>(w); };
  RightClick(page, overRow, ID_ORDERLIST_SEARCH);
  EXPECT_TRUE(Has(LastMenuIds(), static_cast<UINT>(ID_ORDERLIST_DETAIL)));
  EXPECT_EQ(CJumpRecorderPage::s_opened, 1);
  EXPECT_EQ(search.nKind, 0);
  EXPECT_EQ(search.strText1, first);

  std::vector<CString> progressOrders;
  // This command sends a list of order numbers instead of a jump record. The callback has to be
  // changed before the click, or the earlier one would read the list as a tagGridJumpParam.
  CJumpRecorderPage::s_onParam = [&](WPARAM w) { progressOrders = *reinterpret_cast<const std::vector<CString>*>(w); };
  CRecordingPictureViewer::Requests().clear();
  RightClick(page, overRow, ID_ORDERLIST_PROGRESS);
  // The progress command also asks for the order's picture. The list was cleared before the click,
  // so the one entry comes from this command.
  ASSERT_EQ(CRecordingPictureViewer::Requests().size(), 1u);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].order, first);
  EXPECT_EQ(progressOrders, std::vector<CString>{first});

  // Cleared first, so that the TRUE expected below comes from the detail command, whose window
  // answers IDOK.
  OrdersChangedFlag() = FALSE;
  CString opened;
  // The detail is the order entry's window: the tile asks the page host for it, in view mode.
  int openedMode = -1;
  RegisterAreaWindow<OrderDetailWindow>([&](CWnd*, OrderDetailWindow& detail) -> INT_PTR {
    opened = detail.order;
    openedMode = detail.mode;
    return IDOK;
  });
  RightClick(page, overRow, ID_ORDERLIST_DETAIL);
  // The handler captures locals of this test by reference, so it is taken out as soon as the
  // command is done.
  RegisterAreaWindow<OrderDetailWindow>(nullptr);
  EXPECT_EQ(opened, first);
  EXPECT_EQ(openedMode, 0);
  EXPECT_TRUE(OrdersChangedFlag());
  // The flag is global and would carry over into later tests.
  OrdersChangedFlag() = FALSE;

  // Each list in turn: its grid and caption at once, one request for it alone, the other lists'
  // rows kept, a selection in it asks for the picture, and the menu as shown checks it.
  const struct {
    // Serves both as the list's type and as its index from 0 to 2 in the loops below. The near-due
    // list is current when the loop starts and comes last, so each choice is a real change.
    int list;
    UINT command;
    const char* path;
  } choices[] = {{kOrderListUnscheduled, ID_ORDERLIST_UNSCHEDULED, "unscheduled/order"},
                 {kOrderListNew, ID_ORDERLIST_NEW, "new/create/order"},
                 {kOrderListNearDue, ID_ORDERLIST_NEAR_DUE, "close/expire/order"}};
  // Back on the home tab: the jumps above opened their pages in tabs of their own.
  m_template->GetView()->CloseTabs(2);
  ASSERT_TRUE(page->IsWindowVisible());
  ASSERT_TRUE(Idle());
  for (const auto& c : choices) {
    SCOPED_TRACE(c.path);
    int kept[3];
    for (int l = 0; l < 3; ++l) kept[l] = list->GetGrid(l)->GetRowCount();
    m_log.Clear();
    // The click goes to the current list's grid, the only one visible at this moment.
    RightClick(page, list->GetGridObject(list->GetListType())->GetRect().CenterPoint(), c.command);
    // Checked before waiting, since the change of grid and caption must not depend on the reply.
    // Comparing with FALSE turns each BOOL into a bool that can be held against the expected one.
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(list->GetGrid(l)->IsWindowVisible() != FALSE, l == c.list) << l;
      EXPECT_EQ(list->GetCaption(l)->IsVisible() != FALSE, l == c.list) << l;
    }
    ASSERT_TRUE(Idle());
    // Expects exactly one request for the chosen list and none for the other two, so a tile that
    // loads all three at each change fails.
    for (const auto& other : choices) EXPECT_EQ(m_log.Count(other.path), other.list == c.list ? 1 : 0) << other.path;
    for (int l = 0; l < 3; ++l) {
      if (l == c.list) continue;
      EXPECT_EQ(list->GetGrid(l)->GetRowCount(), kept[l]) << l;
    }
    CBCGPGridCtrl* shown = list->GetGrid(c.list);
    EXPECT_EQ(shown->GetRowCount(), static_cast<int>(Ask(c.path).Data().Size()));
    // The near-due list's selection was asked about above.
    if (c.list != kOrderListNearDue && shown->GetRowCount() > 0) {
      CRecordingPictureViewer::Requests().clear();
      const int last = shown->GetRowCount() - 1;
      shown->SelectRow(last);
      ASSERT_EQ(CRecordingPictureViewer::Requests().size(), 1u) << "a selection asks for the picture";
      EXPECT_EQ(CRecordingPictureViewer::Requests()[0].order, Cell(shown, last, 0));
    }
    CMenu menu;
    // The menu is built and updated here without being shown, so the check marks can be read from
    // its items.
    list->BuildMenu(menu, FALSE);
    page->UpdateMenuItems(menu);
    for (const auto& other : choices)
      EXPECT_EQ((menu.GetMenuState(other.command, MF_BYCOMMAND) & MF_CHECKED) != 0, other.list == c.list) << other.path;
  }
  // Takes the recording viewer out again, so that later tests don't get it as their picture
  // window.
  RegisterToolWindowMaker(kOrderPictureWindowKey, {});
}

TEST_F(HomeListAndSeriesTilesE2eTest, OrderOutputTitlesTheYearAndDrawsTheServicesPeriods) {
  std::tm fixed{};
  // Months count from 0, so 5 is June and the clock stands at 18 June 2025, 10:00. The -1 lets
  // mktime work out whether daylight saving time applies.
  fixed.tm_year = 2025 - 1900, fixed.tm_mon = 5, fixed.tm_mday = 18, fixed.tm_hour = 10, fixed.tm_isdst = -1;
  // Static, so the clock's lambda can use it without a capture and it is still there when the
  // clock is asked after this function has ended.
  static std::time_t s_fixed = std::mktime(&fixed);
  JumpRecordClockSource() = [] { return s_fixed; };
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* output = TileOf<CNavigationWPSChartHelp>(page, kTileOrderOutput);
  ASSERT_NE(output, nullptr);
  CBCGPChartVisualObjectUserLabel* chart = output->GetChart();
  ASSERT_TRUE(Idle());
  // With the clock in 2025 this command means 2023, and the last-year command below means 2024.
  // Both titles are checked before the wait, so they must change without the reply.
  RightClick(page, CentreOf(chart), ID_WPS_YEAR_BEFORE);
  EXPECT_EQ(chart->m_strChartTitle, CString(u"加工单统计-2023"));
  ASSERT_TRUE(Idle());
  std::vector<CString> months;
  // A year's view is expected to have the twelve month labels from "1月" to "12月" in calendar
  // order.
  for (int m = 1; m <= 12; ++m) {
    CString label;
    label.Format(u"%d月", m);
    months.push_back(label);
  }
  EXPECT_EQ(Categories(chart), months);
  RightClick(page, CentreOf(chart), ID_WPS_LAST_YEAR);
  EXPECT_EQ(chart->m_strChartTitle, CString(u"加工单统计-2024"));
  ASSERT_TRUE(Idle());

  m_log.Clear();
  RightClick(page, CentreOf(chart), ID_NAV_7DAYS);
  ASSERT_TRUE(Idle());
  EXPECT_NE(m_log.Last("order/statistics").find("nTimeType=3"), std::string::npos);
  std::vector<CString> days;
  const HttpReply reply = Ask("order/statistics", "nTimeType=3");
  // The labels are compared one by one, the values only by their sum over the first series. The
  // counts are whole numbers, so adding them as doubles brings in no rounding at ordinary sizes.
  long long pieces = 0;
  for (const auto& e : reply.Data().GetArray()) {
    days.push_back(CString::FromUtf8(e["cShow"].GetString()));
    pieces += e["nTotalQuantity"].GetInt64();
  }
  EXPECT_EQ(Categories(chart), days);
  double drawn = 0;
  for (int i = 0; i < chart->GetSeries(0)->GetDataPointCount(); ++i)
    drawn += chart->GetSeries(0)->GetDataPointValue(i).GetValue();
  EXPECT_DOUBLE_EQ(drawn, static_cast<double>(pieces));
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_order_output");

  tagGridJumpParam recent;
  CJumpRecorderPage::s_onParam = [&](WPARAM w) { recent = *reinterpret_cast<const tagGridJumpParam*>(w); };
  RightClick(page, CentreOf(chart), ID_NAV_DETAIL);
  EXPECT_EQ(recent.nKind, 1);
  EXPECT_EQ(recent.dtEnd, JumpRecordNow());
  // The jump covers 56 days although the chart shows seven: from 23 April to 18 June 2025. Exact
  // equality works because the pinned clock gives the tile and the test the same moment.
  EXPECT_EQ(recent.dtBegin, JumpRecordNow() - COleDateTimeSpan(56, 0, 0, 0));
}

TEST_F(HomeListAndSeriesTilesE2eTest, WorkerOutputAsksForTheChosenProcessAndTheYearSoFar) {
  ShowOnly(u"首页显示工人产量统计");
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* workers = TileOf<CNavigationWYSChartHelp>(page, kTileWorkerOutput);
  ASSERT_NE(workers, nullptr);
  CBCGPComboBox* combo = workers->GetProcessCombo()->GetComboBox();
  ASSERT_NE(combo, nullptr);
  // Entry 0 stands for 全部工序, so there must be a second entry for the first real process.
  ASSERT_GT(combo->GetCount(), 1) << "the factory has processes";
  EXPECT_EQ(combo->GetCurSel(), 1) << "the first refresh takes the first process";
  CBCGPChartVisualObjectUserLabel* chart = workers->GetChart();
  EXPECT_EQ(chart->m_strChartTitle, CString(u"工人产量统计 (本年)"));
  const COleDateTime now = JumpRecordNow();
  const std::string start = CString(now.Format(u"%Y-01-01")).ToUtf8(), end = CString(now.Format(u"%Y-%m-%d")).ToUtf8();

  // 全部工序 through the combo: the container reports it and the tile asks with 0.
  m_log.Clear();
  combo->SetCurSel(0);
  // SetCurSel sends no notification of its own, so the test sends the message that a user's choice
  // would cause.
  page->GetContainer().SendMessage(WM_COMMAND, MAKEWPARAM(kWorkerOutputComboID, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  // No wait is needed before reading the log: the tile waits for its reply on the UI thread, so
  // SendMessage returns after the request has ended.
  const std::string line = m_log.Last("worker/output/statistics");
  EXPECT_NE(line.find("nProcessID=0&sDateStart=" + start + "&sDateEnd=" + end), std::string::npos) << line;
  EXPECT_EQ(combo->GetCurSel(), 0) << "全部工序 stays chosen";
  const HttpReply all = Ask("worker/output/statistics", "nProcessID=0&sDateStart=" + start + "&sDateEnd=" + end);
  std::vector<CString> names;
  for (const auto& e : all.Data().GetArray()) names.push_back(CString::FromUtf8(e["cShow"].GetString()));
  EXPECT_EQ(Categories(chart), names);
  ASSERT_EQ(chart->GetSeriesCount(), 4);
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_worker_output");

  // The menu opens over the chart, not over the combo box.
  const size_t shown = m_responder.Shown().size();
  CRect comboRect;
  combo->GetWindowRect(&comboRect);
  // WM_CONTEXTMENU carries the clicked window and a point in screen coordinates, so the combo
  // box's window rectangle is used without conversion.
  page->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(combo->GetSafeHwnd()),
                    MAKELPARAM(comboRect.CenterPoint().x, comboRect.CenterPoint().y));
  EXPECT_EQ(m_responder.Shown().size(), shown);

  tagWorkerOutputJumpParam report;
  // Both fields start with values that differ from the expected ones, so the 1 and the empty text
  // must come from the tile's record.
  report.nType = 0;
  report.strText = u"x";
  CJumpRecorderPage::s_onParam = [&](WPARAM w) { report = *reinterpret_cast<const tagWorkerOutputJumpParam*>(w); };
  RightClick(page, CPoint(CentreOf(chart).x, chart->GetRect().bottom - 30), ID_NAV_DETAIL);
  EXPECT_EQ(CJumpRecorderPage::s_opened, 1);
  EXPECT_EQ(report.nType, 1);
  EXPECT_EQ(report.strText, CString());
}

// Eight workers of a process of the test's own, two of them staff of one name: each keeps a bar
// of its own, and an axis of 8 to 15 workers is shown whole, laid out once (it used to ask for a
// new layout from every layout, without end).
TEST_F(HomeListAndSeriesTilesE2eTest, TwoStaffOfOneNameEachKeepABarOnAnAxisShownWhole) {
  const HttpReply added = m_admin->Call("POST", "/basic/process/insert", "", R"({"cName":"HW-同名工序"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  // The new process's id may come as text or as a number, and both are taken.
  const long long process = added.Data().IsString() ? std::stoll(added.Data().GetString()) : added.Data().GetInt64();
  struct Worker {
    const char* id;
    const char* name;
    // The pieces fall from 80 to 10 and the bars are expected in that same order. Grouped by name,
    // the two 陈明 would become one bar of 140 and leave seven bars instead of eight.
    int pieces;
  } workers[] = {{"hwchena", "陈明", 80}, {"hww1", "同名甲", 70}, {"hwchenb", "陈明", 60}, {"hww2", "同名乙", 50},
                 {"hww3", "同名丙", 40},  {"hww4", "同名丁", 30}, {"hww5", "同名戊", 20},  {"hww6", "同名己", 10}};
  const std::string today = CString(JumpRecordNow().Format(u"%Y-%m-%d")).ToUtf8();
  for (const Worker& w : workers) {
    const std::string staff = std::string(R"({"cUserID":")") + w.id + R"(","cUserName":")" + w.name +
                              R"(","cPermissionScheme":"普通员工","iCanLogin":0,"isManager":0})";
    const HttpReply made = m_admin->Call("POST", "/basic/user/insert", "", staff);
    ASSERT_TRUE(made.Ok()) << w.id << made.body;
    // The record names the worker only by user id, so two staff of one name stay apart in the
    // data. The process id keeps seeded output out of this chart.
    const std::string record = R"({"cWeaveOrder":"HW-SAME","nProcessID":)" + std::to_string(process) +
                               R"(,"cUserID":")" + w.id + R"(","nRecordType":1,"nReceiptNum":)" +
                               std::to_string(w.pieces) + R"(,"fUnitGongJia":1,"dRecordTime":")" + today +
                               " 09:00:00\"}";
    ASSERT_TRUE(m_admin->Call("POST", "/basic/test/trans/record/insert", "", record).Ok()) << w.id;
  }
  // The list loaded in SetUp is older than the new process, so without this the combo box would
  // not offer it.
  ASSERT_TRUE(PageHost().RefreshProcessList());

  ShowOnly(u"首页显示工人产量统计");
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* tile = TileOf<CNavigationWYSChartHelp>(page, kTileWorkerOutput);
  ASSERT_NE(tile, nullptr);
  CBCGPComboBox* combo = tile->GetProcessCombo()->GetComboBox();
  // Each entry carries its process id as item data, so the search does not depend on the order of
  // the list. The -1 stays when the process is missing.
  int choice = -1;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (static_cast<long long>(combo->GetItemData(i)) == process) choice = i;
  ASSERT_GE(choice, 0) << "the test's process is offered";
  combo->SetCurSel(choice);
  page->GetContainer().SendMessage(WM_COMMAND, MAKEWPARAM(kWorkerOutputComboID, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  ASSERT_TRUE(Idle());

  CBCGPChartVisualObjectUserLabel* chart = tile->GetChart();
  const std::vector<CString> shown = Categories(chart);
  ASSERT_EQ(shown.size(), std::size(workers));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i], CString::FromUtf8(workers[i].name)) << i;
    EXPECT_DOUBLE_EQ(chart->GetSeries(0)->GetDataPointValue(static_cast<int>(i)).GetValue(), workers[i].pieces) << i;
  }
  CBCGPChartAxis* axis = chart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
  EXPECT_FALSE(axis->IsZoomed());
  // Lays the chart out again before the bars are measured. A bar outside the visible part of the
  // axis would have a null rectangle.
  chart->AdjustLayout();
  for (int i = 0; i < static_cast<int>(shown.size()); ++i)
    EXPECT_FALSE(chart->GetSeries(0)->GetDataPointBoundingRect(i).IsRectNull()) << "worker " << i << " in view";
}

TEST_F(HomeListAndSeriesTilesE2eTest, YarnLossDrawsTheRatesOfTheMovementsTheTestWrote) {
  // A worker's yarn on an order of this year: drawn 100, returned 20, 76 pieces of 1 kg handed in.
  ASSERT_TRUE(m_admin
                  ->Call("POST", "/order/mgn/add", "",
                         R"({"rd":{"cWeaveOrder":"YL-HOME","cKuanhao":"K","nTotalQuantity":80,"fPerWeight":1.0}})")
                  .Ok());
  // The order's id is read back because the work record below refers to the order by id as well as
  // by number.
  const HttpReply order = m_admin->Call("GET", "/order/mgn/get", "cOrder=YL-HOME");
  const std::string orderId = std::to_string(order.Data()["ID"].GetInt64());
  const std::string today = CString(JumpRecordNow().Format(u"%Y-%m-%d")).ToUtf8();
  for (const auto& [type, weight] : {std::pair{"领用", 100.0}, {"退回", 20.0}})
    ASSERT_TRUE(
        m_admin
            ->Call("POST", "/basic/test/yarn/move/insert", "",
                   std::string(R"({"cWeaveOrder":"YL-HOME","cUserID":"yl-worker","cPersonName":"损耗工","cType":")") +
                       type + R"(","fWeight":)" + std::to_string(weight) + R"(,"dDate":")" + today + "\"}")
            .Ok());
  // At the order's 1.0 per piece, 76 pieces make 76 kg of goods out of the 80 kg of yarn the
  // worker kept.
  ASSERT_TRUE(
      m_admin
          ->Call("POST", "/basic/test/trans/record/insert", "",
                 R"({"cWeaveOrder":"YL-HOME","nOrderId":)" + orderId +
                     R"(,"nProcessID":1,"cUserID":"yl-worker","nRecordType":1,"nReceiptNum":76,"dRecordTime":")" +
                     today + " 09:00:00\"}")
          .Ok());

  ShowOnly(u"首页显示纱线损耗统计");
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* yarn = TileOf<CYarnLossRateChartHelp>(page, kTileYarnLoss);
  ASSERT_NE(yarn, nullptr);
  // The mode is the id of the menu command that selects the view.
  EXPECT_EQ(yarn->GetMode(), static_cast<int>(ID_YARN_WORKER_IMMEDIATE));
  const std::string line = m_log.Last("worker/immediate/lossrate");
  ASSERT_FALSE(line.empty());
  // The view shown at the start asks without a time type, unlike the two views chosen below.
  EXPECT_EQ(line.find("nTimeType"), std::string::npos) << line;
  CBCGPChartVisualObjectUserLabel* chart = yarn->GetChart();
  const std::vector<CString> shown = Categories(chart);
  // Looked up by name, since the seeded year may put other workers into the chart.
  const auto at = std::find(shown.begin(), shown.end(), CString(u"损耗工"));
  ASSERT_NE(at, shown.end());
  const int index = static_cast<int>(at - shown.begin());
  // Drawn 100 less 20 returned is 80 kg used. 76 kg came back as goods, so 4 of 80 is lost, which
  // is 5%. Measured against the 100 drawn it would be 4%.
  EXPECT_DOUBLE_EQ(chart->GetSeries(0)->GetDataPointValue(index).GetValue(), 5);
  CString label;
  ASSERT_TRUE(chart->GetSeries(0)->GetDataPointLabelText(index, label));
  EXPECT_EQ(label, CString(u"5%"));
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_yarn_loss");

  // The orders' view with today asks with seven days; the jump names each view.
  RightClick(page, CentreOf(chart), ID_YARN_WORKER_AVERAGE);
  RightClick(page, CentreOf(chart), ID_NAV_TODAY);
  // The same choice of today is sent as 8 in this view and as 3 in the orders' view.
  EXPECT_NE(m_log.Last("worker/average/lossrate").find("nTimeType=8"), std::string::npos);
  RightClick(page, CentreOf(chart), ID_YARN_ORDER);
  EXPECT_NE(m_log.Last("homepage/order/lossrate").find("nTimeType=3"), std::string::npos);
  EXPECT_TRUE(Has(Categories(chart), CString(u"YL-HOME")));
  struct Jump {
    UINT mode;
    int number;
  } jumps[] = {{ID_YARN_WORKER_AVERAGE, 0}, {ID_YARN_WORKER_IMMEDIATE, 1}, {ID_YARN_ORDER, 2}};
  for (const Jump& j : jumps) {
    RightClick(page, CentreOf(chart), j.mode);
    tagPageJumpParam param;
    // Starts at -1 because the first view's number is 0, which must come from the record.
    param.nNumber = -1;
    // Set again on each pass, since the callback refers to the param of its own pass.
    CJumpRecorderPage::s_onParam = [&](WPARAM w) { param = *reinterpret_cast<const tagPageJumpParam*>(w); };
    RightClick(page, CentreOf(chart), ID_NAV_DETAIL);
    EXPECT_EQ(param.nKind, 2) << j.mode;
    EXPECT_EQ(param.nNumber, j.number) << j.mode;
  }
}

// The worker output waits for its reply on the UI thread; a timer refresh during that wait starts
// no second request of that tile: the tile asks once more after the first reply came.
TEST_F(HomeListAndSeriesTilesE2eTest, ATimerRefreshDuringAStalledWorkerReplyRunsOnceAfterIt) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  auto* workers = TileOf<CNavigationWYSChartHelp>(page, kTileWorkerOutput);
  ASSERT_NE(workers, nullptr);
  // The opening requests must be over before the slow reply is prepared, or one of them could use
  // it up.
  ASSERT_TRUE(Idle());
  // Has the service hold its next worker output reply for 1500 ms and answer with one made-up
  // worker, whose name shows later which reply was drawn.
  ASSERT_TRUE(m_admin
                  ->Call("GET", "/basic/test/next/reply",
                         "path=/order/report/homepage/worker/output/statistics&ms=1500&data=" +
                             ::UrlEscape(std::string(R"([{"cShow":"迟到","nReceiptNum":1}])")))
                  .Ok());
  m_log.Clear();
  // Posted and not sent, so the timer message lies in the queue until the wait inside RefreshData
  // handles messages. Sent, it would run its refresh before the stalled request had begun.
  page->PostMessage(WM_TIMER, kNavAutoRefreshTimer, 0);
  workers->RefreshData();
  // RefreshData comes back only when the repeated request is over too, so nothing is still under
  // way here and the log already has both lines.
  EXPECT_FALSE(workers->IsRequesting());
  const std::vector<std::string> lines = m_log.Lines("worker/output/statistics");
  ASSERT_EQ(lines.size(), 2u);
  // Skips the 7 characters of " time: " and reads the digits after them; stoi stops at the first
  // character that is not a digit.
  auto millis = [](const std::string& l) { return std::stoi(l.substr(l.find(" time: ") + 7)); };
  // The limit is 100 ms under the 1500 ms delay, to leave room for differences in timing.
  EXPECT_GE(millis(lines[0]), 1400) << "the stalled request ended first: the second began after it";
  EXPECT_FALSE(Has(Categories(workers->GetChart()), CString(u"迟到"))) << "drawn once more from the second reply";
  ASSERT_TRUE(Idle());
}

TEST_F(HomeListAndSeriesTilesE2eTest, WithoutTheServiceEveryTileIsEmptyAndThePageStaysUsable) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  // The tiles load from the running service first, so finding them empty later shows that a failed
  // refresh removes old rows and bars.
  ASSERT_TRUE(Idle());
  // Sends the requests that follow to a port where the test service does not answer.
  UsePort(1);
  page->RefreshAll();
  ASSERT_TRUE(Idle());
  auto* list = TileOf<CWeavGridStatisticsHelp>(page, kTileOrderList);
  // Only the current list is looked at, the one a refresh asks for.
  EXPECT_EQ(list->GetGrid(list->GetListType())->GetRowCount(), 0);
  for (CBCGPChartVisualObjectUserLabel* chart : {TileOf<CNavigationWPSChartHelp>(page, kTileOrderOutput)->GetChart(),
                                                 TileOf<CNavigationWYSChartHelp>(page, kTileWorkerOutput)->GetChart(),
                                                 TileOf<CYarnLossRateChartHelp>(page, kTileYarnLoss)->GetChart()}) {
    EXPECT_TRUE(Categories(chart).empty());
  }
  // A menu command on a chart without data must still work and leave the page visible.
  RightClick(page, CentreOf(TileOf<CYarnLossRateChartHelp>(page, kTileYarnLoss)->GetChart()), ID_NAV_COLUMN);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(page->IsWindowVisible());
}

}  // namespace

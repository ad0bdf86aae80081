// The home page through the real frame against loomserve with a seeded year: the first tab, the
// switches and rights, the layout and the expanded tile, the refresh timers and lock, a refused
// tile close (the close per role is a row of tests/e2e's role table), the custom range, the income
// tile's views, replies out of order, failures and a worker outliving its page.
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "ChartUserLabel.h"
#include "ControlsEx.h"
#include "DBGlobalSet.h"
#include "DialogTemplate.h"
#include "DlgTimeDrop.h"
#include "DuiZhangChartHelp.h"
#include "FunctionPageCache.h"
#include "HomePageE2eFixture.h"
#include "HomeTiles.h"
#include "ManualTimerClock.h"
#include "NavigationPages.h"
#include "Navigation_New.h"
#include "PageE2eTest.h"
#include "QCBCGPChartVisualObject.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

using loom::testing::WaitUntil;

namespace {

// The global setting behind the income tile. SetUp writes it as 1, and the refused close reads it
// back from the service to show that nothing was written.
constexpr char16_t kIncomeSwitch[] = u"首页显示收入支出图表";
// ServiceTotals asks this path directly. The canned replies further down spell the same path out
// inside their query strings, so a change here has to be made there too.
constexpr char kIncomePath[] = "/order/report/homepage/income/statistics";

// A stand-in page for a function the test opens: it keeps the jump record it was handed.
class CJumpTargetPage : public CTabDialog {
 public:
  static constexpr UINT kTemplate = 1037;
  // A blank 200 by 100 child template is registered under 1037 unless one is already there, so
  // building the page a second time reuses the first registration.
  CJumpTargetPage() : CTabDialog(kTemplate) {
    using namespace loom::ui;
    if (!FindDialogTemplate(kTemplate))
      RegisterDialogTemplate({kTemplate, CString(), 200, 100, kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }
  // Static, because the frame creates the page itself and the test holds no pointer to it; the
  // values can still be read through the class.
  static inline tagDuiZhangJumpParam s_received;
  static inline int s_opened = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  LRESULT OnParam(WPARAM wParam, LPARAM) {
    // Counted before wParam is looked at, so an open without a record counts too and leaves
    // s_received as it was.
    ++s_opened;
    // The record is copied while the message is being handled; the test reads the copy after the
    // sender has returned.
    if (wParam) s_received = *reinterpret_cast<const tagDuiZhangJumpParam*>(wParam);
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CJumpTargetPage, CTabDialog)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CJumpTargetPage::OnParam)
END_MESSAGE_MAP()

struct Totals {
  double income = 0, expense = 0;
};

class HomePageE2eTest : public HomePageE2eFixture {
 protected:
  void SetUp() override {
    HomePageE2eFixture::SetUp();
    RegisterPage<CJumpTargetPage>(u"CDlgDuiZhangMgn");
    // The service is seeded once per test program, so a switch written by one test is still there
    // for the next. Writing 1 here gives each test of this class the same start.
    SetSwitch(kIncomeSwitch, 1);
  }

  // Null when the page has no income tile or the tile has another type.
  static CDuiZhangChartHelp* Income(CNavigation_New* page) {
    return dynamic_cast<CDuiZhangChartHelp*>(page->FindTile(kTileIncome));
  }
  // The series of a pie once the tile's data came.
  static bool PieFilled(QCBCGPChartVisualObject* pie) {
    // Both conditions matter: the series shows that data was drawn, and the worker count shows
    // that no reply is still on its way to redraw it. Tests empty the chart first when they need
    // proof of a new refresh, since an older series would satisfy the first condition at once.
    return WaitUntil([pie] { return pie->GetSeriesCount() == 1 && CNavigationChartCtrlBasic::RunningWorkers() == 0; });
  }

  // Fetches the statistics as the admin, past the page, so that the chart's title can be compared
  // with the service's own figures. A refused reply is reported here as a failed expectation.
  Totals ServiceTotals(int timeType) {
    HttpReply reply = m_admin->Call("GET", kIncomePath, "nTimeType=" + std::to_string(timeType) + "&nShowType=2");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    Totals totals;
    // Rows with nType 0 add to income, the others to expense: rows of (0, 100), (1, 40) and (0,
    // 20) give income 120 and expense 40.
    for (const auto& e : reply.Data().GetArray())
      (e["nType"].GetInt() == 0 ? totals.income : totals.expense) += e["fMoney"].GetDouble();
    return totals;
  }
};

TEST_F(HomePageE2eTest, TheFirstTabShowsTheContainerAndStaysThroughTabSwitches) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CLoomdeskView* view = m_template->GetView();
  ASSERT_GE(view->GetTabCount(), 1);
  EXPECT_EQ(view->GetTabLabel(0), CString(u"首页"));
  EXPECT_EQ(view->GetTabPage(0), page);
  CRect client, container;
  page->GetClientRect(&client);
  page->GetContainer().GetWindowRect(&container);
  // GetWindowRect answers in screen coordinates, so the rectangle is moved into the page's client
  // coordinates before the two are compared.
  page->ScreenToClient(&container);
  EXPECT_EQ(container, client);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_NE(income, nullptr);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  EXPECT_GT(income->GetIncomeChart()->GetSeries(0)->GetDataPointCount(), 0);
  // The first tab never closes.
  view->CloseTabs(0);
  EXPECT_EQ(view->GetTabPage(0), page);
  // The strip's messages neither hide nor refresh it.
  income->GetIncomeChart()->CleanUpChartData();
  // The chart was emptied just before, so a refresh set off by one of these messages would show up
  // as a series coming back.
  for (UINT message : {5150u, 5244u, 5222u}) EXPECT_EQ(page->SendMessage(message), 0);
  EXPECT_TRUE(page->IsWindowVisible());
  // Waiting for the workers gives an unwanted refresh the time to arrive before the series are
  // counted.
  EXPECT_TRUE(Idle());
  EXPECT_EQ(income->GetIncomeChart()->GetSeriesCount(), 0);
  // An explicit refresh still fills the chart, so the zero above came from the messages starting
  // nothing and not from a tile that had stopped working.
  income->RefreshData();
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  loom::ui::testing::SaveScreenshot(*m_frame, "home_page");
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_income_pies");
}

// Switches x rights, at start and after ApplyTileSettings.
TEST_F(HomePageE2eTest, TheIncomeTileFollowsItsSwitchAndTheRight) {
  // One row gives the switch's value, the user, the lite flag and whether the income tile is
  // expected to show.
  struct Case {
    const char* name;
    int value;
    const char16_t* login;  // empty: admin
    bool lite;
    bool shown;
  };
  // The tile needs three things together: the switch at 1, a user with the right, and lite mode
  // off. The first row has them all, and each of the others takes one away.
  const Case cases[] = {{"1 with 157", 1, u"", false, true},
                        {"1 without 157", 1, u"homeclerk", false, false},
                        {"0", 0, u"", false, false},
                        {"lite mode", 1, u"", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSwitch(kIncomeSwitch, c.value);
    theApp().m_bLiteMode = c.lite ? 1 : 0;
    CNavigation_New page;
    // The shared settings list is requested again after the switch was written and before the page
    // is created, so the page starts from this row's value.
    CDBGlobalSetList::GetShared()->RequestList(CString());
    CDBPersonInfoData& user = theApp().m_currentUser;
    // The user is emptied and loaded again for each row, so the admin's permissions do not carry
    // over to the clerk's row.
    user.Reset();
    user.cUserID = *c.login ? CString(c.login) : CString(Server().AdminUser());
    ASSERT_TRUE(user.RequestByUserId());
    user.RequestPermissions();
    CWnd host;
    // A plain pop-up window stands in for the frame as parent, so the page can be created once per
    // row without opening a document.
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 1000, 600), nullptr, 0));
    ASSERT_TRUE(page.CreateTab(CNavigation_New::IDD, &host));
    EXPECT_EQ(Income(&page)->IsVisible(), c.shown ? TRUE : FALSE);
    // Bit 0 of the mask belongs to the income tile; the other bits depend on switches this test
    // does not set.
    EXPECT_EQ(page.GetShownMask() & 1, c.shown ? 1 : 0);
    // Applying the settings again must give the same answer as the start did, in the shown rows as
    // well as the hidden ones.
    page.ApplyTileSettings(0, TRUE);
    EXPECT_EQ(Income(&page)->IsVisible(), c.shown ? TRUE : FALSE);
    // Requests started by the page have to finish before its window is destroyed, otherwise a
    // worker would run on into the next row.
    EXPECT_TRUE(Idle());
    page.DestroyWindow();
    host.DestroyWindow();
  }
  theApp().m_bLiteMode = 0;
}

// In lite mode the first tab is not the home page. The page object exists but is not initialised
// and has no tiles, and the user's saved tile layout must come through opening and closing the
// frame unchanged.
TEST_F(HomePageE2eTest, LiteModeOpensTheOrderSearchAndLeavesTheSavedTiles) {
  RegisterPage<CJumpTargetPage>(u"CDlgWeavingOrderSearch");
  // The file is compared as a whole string at the end, so even a rewrite with the same meaning but
  // another order or spacing would fail.
  const std::string saved =
      "[NavigationConfig]\nsize=1\ncategory_0=2\nfilterby_0=1\nctrlid_0=4\ncontent_size0=1\n"
      "content_0_0=3\n";
  const std::filesystem::path ini = theApp().m_strUserIniPath.ToUtf8();
  std::filesystem::create_directories(ini.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the frame can read the file.
  std::ofstream(ini) << saved;
  theApp().m_bLiteMode = 1;
  CDBPersonInfoData& user = theApp().m_currentUser;
  user.Reset();
  user.cUserID = CString(Server().AdminUser());
  ASSERT_TRUE(user.RequestByUserId());
  user.RequestPermissions();
  m_frame = std::make_unique<CMainFrame>();
  m_template = std::make_unique<CLoomdeskDocTemplate>(*m_frame);
  m_template->PrepareFrame(user, true);
  // The order is fixed: the frame is prepared for the user, then created, and the document is
  // opened only if the creation succeeded.
  ASSERT_TRUE(m_frame->CreateFrame() && m_template->OpenDocument());
  CLoomdeskView* view = m_template->GetView();
  ASSERT_GE(view->GetTabCount(), 1);
  EXPECT_NE(view->GetTabLabel(0), CString(u"首页"));
  auto* home = dynamic_cast<CNavigation_New*>(view->GetHomePage());
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->IsInitialised());
  EXPECT_TRUE(home->GetTiles().empty());
  // The frame is closed before the file is read back, so anything written on closing is part of
  // the comparison.
  CloseFrame();
  theApp().m_bLiteMode = 0;
  std::ifstream in(ini);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, saved);
}

TEST_F(HomePageE2eTest, ExpandGivesTheWholePageAndRestoreTwoColumns) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // Kept from the two-column layout, to be compared after the tile is restored.
  const CRect normal = income->GetTimeChart()->GetRect();
  CRect client;
  page->GetContainer().GetClientRect(&client);
  const CPoint pie = CentreOf(income->GetIncomeChart());
  RightClick(page, pie, ID_NAV_EXPAND);
  ASSERT_EQ(page->GetExpandedTile(), income);
  // The layout does not shrink below 900 by 450. A client area of 800 by 400 is laid out as 900 by
  // 450, which with the margin of 10 gives (10, 10, 890, 440); one of 1200 by 700 gives (10, 10,
  // 1190, 690).
  const int width = std::max(client.Width(), 900), height = std::max(client.Height(), 450);
  EXPECT_EQ(income->GetTimeChart()->GetRect(), CRect(10, 10, width - 10, height - 10));
  EXPECT_TRUE(Idle());
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_expanded");
  CMenu menu;
  income->BuildMenu(menu);
  // UpdateMenuItems adapts the tile's freshly built menu to the state of the page, here turning
  // the expand entry into the one that restores.
  page->UpdateMenuItems(menu);
  CString caption;
  menu.GetMenuString(ID_NAV_EXPAND, caption, MF_BYCOMMAND);
  EXPECT_EQ(caption, CString(u"最小化"));
  // The same command toggles back. The centre is taken again because the pie moved when the tile
  // grew.
  RightClick(page, CentreOf(income->GetIncomeChart()), ID_NAV_EXPAND);
  EXPECT_EQ(page->GetExpandedTile(), nullptr);
  EXPECT_EQ(income->GetTimeChart()->GetRect(), normal);
  EXPECT_TRUE(Idle());
}

TEST_F(HomePageE2eTest, TimerOneRefreshesAndTheManualLockCountsDown) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // From here on time passes only through Advance, for the timers started while this clock exists;
  // that is why the page is hidden and shown again below.
  loom::win::ManualTimerClock clock;
  // Timers restart on the manual clock: hide and show again (a later show refreshes at once).
  page->ShowWindow(SW_HIDE);
  page->ShowWindow(SW_SHOW);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  income->GetIncomeChart()->CleanUpChartData();
  // The period of timer 1 is 180000 ms. At 179000 the emptied chart must still be empty, and the
  // next 1000 must fill it.
  clock.Advance(179000);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(income->GetIncomeChart()->GetSeriesCount(), 0);
  clock.Advance(1000);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));

  // The same WM_COMMAND that a click on the refresh button sends to its parent.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAV_REFRESH, BN_CLICKED),
                    reinterpret_cast<LPARAM>(page->GetRefreshButton().GetSafeHwnd()));
  // The lock starts at 30 and falls by one a second, so after 1000 ms the button and the menu both
  // show 29.
  EXPECT_EQ(page->GetLockSeconds(), 30);
  clock.Advance(1000);
  CString caption;
  page->GetRefreshButton().GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"刷新(29s)"));
  EXPECT_FALSE(page->GetRefreshButton().IsWindowEnabled());
  CMenu menu;
  income->BuildMenu(menu);
  page->UpdateMenuItems(menu);
  menu.GetMenuString(ID_NAV_REFRESH_ALL, caption, MF_BYCOMMAND);
  EXPECT_EQ(caption, CString(u"刷新全部图表(29s)"));
  EXPECT_TRUE(menu.GetMenuState(ID_NAV_REFRESH_ALL, MF_BYCOMMAND) & MF_GRAYED);
  // A locked 30002 does nothing; timer 1 still refreshes.
  EXPECT_TRUE(Idle());
  // Emptied while the lock holds, so a refresh that slipped through would be seen. It also makes
  // the later fill at 180000 ms a proof of timer 1.
  income->GetIncomeChart()->CleanUpChartData();
  page->SendMessage(WM_COMMAND, ID_NAV_REFRESH_ALL);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(income->GetIncomeChart()->GetSeriesCount(), 0);
  EXPECT_EQ(page->GetLockSeconds(), 29);
  // The remaining 29 seconds bring the lock to 0, and the button gets back its plain caption and
  // its enabled state.
  clock.Advance(29000);
  EXPECT_EQ(page->GetLockSeconds(), 0);
  page->GetRefreshButton().GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"刷新"));
  EXPECT_TRUE(page->GetRefreshButton().IsWindowEnabled());
  // 1000 + 29000 + 150000 makes 180000 ms since the last tick of timer 1, so the next one falls
  // due exactly here.
  clock.Advance(150000);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // Hidden, timer 1 is gone.
  page->ShowWindow(SW_HIDE);
  income->GetIncomeChart()->CleanUpChartData();
  // Longer than one whole period, so a timer that was still running would have fired.
  clock.Advance(200000);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(income->GetIncomeChart()->GetSeriesCount(), 0);
}

// The role x page x action rows of the tile close: the page's outcome and loomserve's answer to
// the same write sent directly by that user.
TEST_F(HomePageE2eTest, ARefusedCloseKeepsTheTileAndEmptySpaceClearsTheClick) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // Tells the service to refuse the next settings update, with no delay and the given message. The
  // close below is the request that meets this answer.
  ASSERT_TRUE(m_admin
                  ->Call("GET", "/basic/test/next/reply",
                         "path=/basic/global/config/update&ms=0&mesg=" + ::UrlEscape(std::string("拒绝")))
                  .Ok());
  RightClick(page, CentreOf(income->GetIncomeChart()), ID_NAV_CLOSE);
  EXPECT_TRUE(income->IsVisible());
  // The tip is waited for rather than read at once.
  EXPECT_TRUE(WaitUntil([] { return LastTip() == CString(u"关闭图表失败！"); }));
  // Read from the service and not from the tile, so a write that went through in spite of the
  // message would be noticed.
  EXPECT_EQ(CDBGlobalSetData::RequestValue(kIncomeSwitch), CString(u"1"));
  // A right click below every tile clears the clicked object; a later close does nothing.
  CRect client;
  page->GetContainer().GetClientRect(&client);
  // Two pixels in from the lower left corner no tile is hit. Command 0 answers the menu without
  // choosing an entry.
  RightClick(page, CPoint(client.left + 2, client.bottom - 2), 0);
  EXPECT_EQ(page->GetClickedObject(), nullptr);
  // With no clicked object the close has no tile to act on, so both the tile and the stored switch
  // stay as they were.
  page->SendMessage(WM_COMMAND, ID_NAV_CLOSE);
  EXPECT_TRUE(income->IsVisible());
  EXPECT_EQ(CDBGlobalSetData::RequestValue(kIncomeSwitch), CString(u"1"));
}

TEST_F(HomePageE2eTest, TheCustomRangePopupOpensPresetAndStoresTheChoice) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // Known values go in first, so the pop-up's caption and both days can be checked against them.
  income->SetCustomRange(u"本月", u"2026-12-01", u"2026-12-31");
  // The income tile's menu has no 自定义时间: the command comes after a right click on the tile.
  RightClick(page, CentreOf(income->GetIncomeChart()), 0);
  page->SendMessage(WM_COMMAND, ID_NAV_CUSTOM_RANGE);
  CDlgTimeDrop* dlg = page->GetRangePopup();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->m_strCaption, CString(u"本月"));
  EXPECT_EQ(dlg->m_dtStart.Format(u"%Y-%m-%d"), CString(u"2026-12-01"));
  EXPECT_EQ(dlg->m_dtEnd.Format(u"%Y-%m-%d"), CString(u"2026-12-31"));
  // Nothing expands while the pop-up is open.
  RightClick(page, CentreOf(income->GetIncomeChart()), ID_NAV_EXPAND);
  EXPECT_EQ(page->GetExpandedTile(), nullptr);
  loom::ui::testing::SaveScreenshot(*dlg, "home_range_popup");
  // Cancel sends nothing.
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(page->GetRangePopup(), nullptr);
  CString caption, start, end;
  // The tile's range is read again after the cancel; the caption set before must still be there.
  income->GetCustomRange(caption, start, end);
  EXPECT_EQ(caption, CString(u"本月"));
  EXPECT_FALSE(page->GetRangeEdit().HasOpenPopup());
  loom::testing::PumpEvents();
  // OK: one day covers 00:00:00 to 23:59:59; the tile keeps the caption and the days and refreshes.
  RightClick(page, CentreOf(income->GetIncomeChart()), 0);
  page->SendMessage(WM_COMMAND, ID_NAV_CUSTOM_RANGE);
  dlg = page->GetRangePopup();
  ASSERT_NE(dlg, nullptr);
  // With the caption emptied, accepting has to build one from the two days, joined with an
  // underscore.
  dlg->m_strCaption.Empty();
  static_cast<CDateTimeCtrl*>(dlg->GetDlgItem(IDC_TIMEDROP_START))->SetTime(COleDateTime(2026, 11, 5, 0, 0, 0));
  static_cast<CDateTimeCtrl*>(dlg->GetDlgItem(IDC_TIMEDROP_END))->SetTime(COleDateTime(2026, 11, 5, 0, 0, 0));
  EXPECT_TRUE(Idle());
  // Emptied after the workers have ended, so the filled pie at the end can come only from the
  // refresh that OK starts.
  income->GetIncomeChart()->CleanUpChartData();
  dlg->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(page->GetRangePopup(), nullptr);
  // The page's range edit holds full times, the end stretched to the last second of the day, while
  // the tile keeps the bare days.
  EXPECT_EQ(page->GetRangeEdit().m_dtStart.Format(u"%Y-%m-%d %H:%M:%S"), CString(u"2026-11-05 00:00:00"));
  EXPECT_EQ(page->GetRangeEdit().m_dtEnd.Format(u"%Y-%m-%d %H:%M:%S"), CString(u"2026-11-05 23:59:59"));
  income->GetCustomRange(caption, start, end);
  EXPECT_EQ(start, CString(u"2026-11-05"));
  EXPECT_EQ(end, CString(u"2026-11-05"));
  EXPECT_EQ(caption, CString(u"2026-11-05_2026-11-05"));
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
}

TEST_F(HomePageE2eTest, TheTimeViewsShowLoomservesTotalsAndTheJumpOpensTheAccount) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // "按类型" with "本日", then a time view: "近7日".
  RightClick(page, CentreOf(income->GetIncomeChart()), ID_NAV_TODAY);
  // The one-day range is type 8. Switching to a time view replaces it with type 3, because the
  // one-day entry is disabled there.
  EXPECT_EQ(income->GetTimeType(), 8);
  EXPECT_TRUE(Idle());
  RightClick(page, CentreOf(income->GetIncomeChart()), ID_INCOME_TIME_CURVE);
  EXPECT_EQ(income->GetTimeType(), 3);
  EXPECT_TRUE(Idle());
  // In a time view the pies give way to the time chart, so the right click has to aim at the
  // centre of that chart.
  RightClick(page, CentreOf(income->GetTimeChart()), ID_NAV_3YEARS);
  CBCGPChartVisualObjectUserLabel* chart = income->GetTimeChart();
  ASSERT_TRUE(WaitUntil([chart] { return chart->GetSeriesCount() == 3; }));
  EXPECT_TRUE(Idle());
  // Type 4 is the three-year range chosen above, asked for directly so that the chart's title is
  // checked against the service.
  const Totals totals = ServiceTotals(4);
  CString title;
  // Profit is not sent by the service but derived here: income 120 and expense 40 give 120.00,
  // 40.00 and 80.00 in the title.
  title.Format(u"财务记录    收入  %.2f    支出  %.2f    利润  %.2f", totals.income, totals.expense,
               totals.income - totals.expense);
  EXPECT_EQ(chart->m_strChartTitle, title);
  EXPECT_EQ(chart->GetSeries(0)->GetName(), CString(u"收入"));
  EXPECT_EQ(chart->GetSeries(0)->m_clrFill, RGB(98, 217, 173));
  EXPECT_EQ(chart->GetSeries(1)->m_clrFill, RGB(91, 110, 150));
  EXPECT_EQ(chart->GetSeries(2)->m_clrFill, RGB(90, 174, 243));
  EXPECT_EQ(chart->GetSeries(0)->GetDataPointCount(), 3);
  EXPECT_EQ(chart->GetSeries(2)->GetDataPointCount(), 3);
  // The curves in their colours on the screen.
  const QImage shot = loom::ui::testing::GrabImage(page->GetContainer().GetWidget());
  const QColor profit(90, 174, 243);
  bool seen = false;
  for (int y = 0; y < shot.height() && !seen; ++y)
    for (int x = 0; x < shot.width() && !seen; ++x) seen = shot.pixelColor(x, y) == profit;
  EXPECT_TRUE(seen);
  loom::ui::testing::SaveScreenshot(page->GetContainer(), "home_income_time");
  // "本日" is disabled in the time views.
  CMenu menu;
  income->BuildMenu(menu);
  page->UpdateMenuItems(menu);
  EXPECT_TRUE(menu.GetMenuState(ID_NAV_TODAY, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(menu.GetMenuState(ID_INCOME_TIME_CURVE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(ID_NAV_3YEARS, MF_BYCOMMAND) & MF_CHECKED);
  // Tips only over the income tile's charts, never over empty space.
  CString tip;
  CRect client;
  page->GetContainer().GetClientRect(&client);
  EXPECT_FALSE(page->GetContainer().GetInfoTip(CPoint(client.left + 1, client.bottom - 1), tip));
  // Index 2 is the last of the three points checked above; the middle of its column must give a
  // tip that names the income series.
  const CRect bar = chart->GetSeries(0)->GetDataPointBoundingRect(2);
  EXPECT_TRUE(page->GetContainer().GetInfoTip(bar.CenterPoint(), tip));
  EXPECT_NE(tip.Find(u"收入"), -1);
  // The menu as a user sees it.
  m_responder.SaveScreenshots("home_tile_menu");
  RightClick(page, CentreOf(chart), 0);
  m_responder.SaveScreenshots("");
  const std::filesystem::path shots = loom::ui::testing::ScreenshotDir();
  // The saved picture's name has an ending after the prefix, so it is renamed to a fixed one. The
  // new name lacks the last underscore and so does not match the prefix again.
  for (const auto& entry : std::filesystem::directory_iterator(shots))
    if (entry.path().filename().string().starts_with("home_tile_menu_"))
      std::filesystem::rename(entry.path(), shots / "home_tile_menu.png");
  // 30073: function 44 with {view, range, 0, 1}.
  CJumpTargetPage::s_opened = 0;
  RightClick(page, CentreOf(chart), ID_NAV_DETAIL);
  EXPECT_EQ(CJumpTargetPage::s_opened, 1);
  EXPECT_EQ(CJumpTargetPage::s_received.nGroupBy, 2);
  // The jump record numbers ranges in its own way: the three years that the service is asked for
  // as 4 arrive here as 0.
  EXPECT_EQ(CJumpTargetPage::s_received.nPeriod, 0);
  EXPECT_EQ(CJumpTargetPage::s_received.nAddKind, 0);
  EXPECT_EQ(CJumpTargetPage::s_received.bApply, 1);
  EXPECT_TRUE(Idle());
}

TEST_F(HomePageE2eTest, RepliesApplyInTheOrderTheyArriveAndAFailureShowsEmptyCharts) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  CDuiZhangChartHelp* income = Income(page);
  ASSERT_TRUE(PieFilled(income->GetIncomeChart()));
  // The first refresh's reply comes late with one slice; the second comes at once: the late one wins.
  ASSERT_TRUE(m_admin
                  ->Call("GET", "/basic/test/next/reply",
                         "path=/order/report/homepage/income/statistics&ms=1500&data=" +
                             ::UrlEscape(std::string(R"([{"fMoney":5,"cShow":"迟到","nType":0}])")))
                  .Ok());
  income->RefreshData();
  income->RefreshData();
  // Waits for both workers, so the chart is judged after the delayed reply has been drawn as well.
  EXPECT_TRUE(Idle());
  QCBCGPChartVisualObject* pie = income->GetIncomeChart();
  ASSERT_EQ(pie->GetSeriesCount(), 1);
  ASSERT_EQ(pie->GetSeries(0)->GetDataPointCount(), 1);
  EXPECT_EQ(pie->GetSeries(0)->GetDataPointCategoryName(0), CString(u"迟到"));
  // A refused request: empty charts, and in a time view totals of 0.00.
  RightClick(page, CentreOf(pie), ID_INCOME_TIME_COLUMN);
  EXPECT_TRUE(Idle());
  ASSERT_TRUE(m_admin
                  ->Call("GET", "/basic/test/next/reply",
                         "path=/order/report/homepage/income/statistics&ms=0&mesg=" + ::UrlEscape(std::string("失败")))
                  .Ok());
  income->RefreshData();
  EXPECT_TRUE(Idle());
  CBCGPChartVisualObjectUserLabel* chart = income->GetTimeChart();
  // The three series stay in place on a failure and lose just their points, so code that reads
  // them by index still finds them.
  ASSERT_EQ(chart->GetSeriesCount(), 3);
  EXPECT_EQ(chart->GetSeries(0)->GetDataPointCount(), 0);
  EXPECT_EQ(chart->m_strChartTitle, CString(u"财务记录    收入  0.00    支出  0.00    利润  0.00"));
  // No service at all: the same, without a freeze.
  RightClick(page, CentreOf(chart), ID_INCOME_BY_TYPE);
  EXPECT_TRUE(Idle());
  ASSERT_EQ(pie->GetSeriesCount(), 1);
  // Points the client at a port where no service answers, which makes the connection itself fail
  // instead of bringing a refusal.
  UsePort(1);
  income->RefreshData();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(pie->GetSeries(0)->GetDataPointCount(), 0);
  EXPECT_EQ(income->GetExpenseChart()->GetSeries(0)->GetDataPointCount(), 0);
}

// A worker whose page has gone: its SendMessage fails and it ends, touching nothing.
TEST_F(HomePageE2eTest, AWorkerOutlivingItsPageEndsQuietly) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PieFilled(Income(page)->GetIncomeChart()));
  ASSERT_TRUE(
      m_admin->Call("GET", "/basic/test/next/reply", "path=/order/report/homepage/income/statistics&ms=1500").Ok());
  Income(page)->RefreshData();
  // Checked before closing: the delayed reply has to be outstanding, or the test would pass
  // without a worker outliving the page.
  EXPECT_EQ(CNavigationChartCtrlBasic::RunningWorkers(), 1);
  CloseFrame();
  EXPECT_TRUE(WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; }));
  // Messages still in the queue are delivered now, with the page gone, so one aimed at it would do
  // its harm inside this test.
  loom::testing::PumpEvents();
}

}  // namespace

namespace {

// A new factory on a loomserve of its own, its switches as loomserve made them.
class HomeOfANewFactoryE2eTest : public PageE2eTest {
 protected:
  HomeOfANewFactoryE2eTest() : PageE2eTest({.screen = "loom_home_screen"}) {}
  // No year is seeded and no switch is written here, so the test sees the settings a new factory
  // starts with.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterNavigationPages();
  }
  void TearDown() override {
    // Workers count across the whole program, so they must end before the base class takes the
    // frame and the service connection down.
    WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    PageE2eTest::TearDown();
    RegisterHomePageClass({});
  }
};

TEST_F(HomeOfANewFactoryE2eTest, EveryTileShowsToAUserWithItsRightAndNoneWithout) {
  HttpsClient admin(Server());
  admin.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
  ASSERT_TRUE(admin
                  .Call("POST", "/basic/user/insert", "",
                        R"({"cUserID":"newclerk","cUserName":"new clerk","cPassword":"Q2xlcmstUGFzczE=",)"
                        R"("cUserDuty":"生产文员","cPermissionScheme":"生产文员","iCanLogin":1,"isManager":0})")
                  .Ok());
  const struct {
    const char16_t* login;  // empty: admin
    // One bit per tile: 63 is 1 + 2 + 4 + 8 + 16 + 32, all six shown, and 0 is none.
    int mask;
  } users[] = {{u"", 63}, {u"newclerk", 0}};
  for (const auto& user : users) {
    SCOPED_TRACE(CString(user.login).ToUtf8());
    CDBGlobalSetList::GetShared()->RequestList(CString());
    ASSERT_TRUE(OpenFrame(user.login));
    auto* page = dynamic_cast<CNavigation_New*>(m_template->GetView()->GetHomePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetShownMask(), user.mask);
    for (int kind :
         {kTileIncome, kTileOrderOutput, kTileOrderAnalysis, kTileOrderList, kTileWorkerOutput, kTileYarnLoss}) {
      // Each tile object exists for both users; the missing right hides a tile but does not keep
      // it from being created.
      ASSERT_NE(page->FindTile(kind), nullptr) << kind;
      EXPECT_EQ(page->FindTile(kind)->IsVisible(), user.mask ? TRUE : FALSE) << kind;
    }
    // The requests end before the frame closes, so the next user's frame starts without workers
    // left over from this one.
    WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    CloseFrame();
  }
}

}  // namespace

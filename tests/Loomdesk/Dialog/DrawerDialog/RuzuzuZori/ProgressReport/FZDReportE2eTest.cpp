// 生产进度图表 through the real frame against loomserve: opened from the drawer over all orders and
// with one order, the processes the combo box lists, a click on a bar, the page's buttons beside the
// panel's pager, the splitter and its remembered ratio, lite mode, the order picture of a row, a
// stale reply dropped, and a service that refuses; the screenshot.
#include <algorithm>
#include <functional>
#include <set>

#include "DlgBCGGrid.h"
#include "DlgFZDReport.h"
#include "DlgViewPicture.h"
#include "IniFile.h"
#include "NavigationChartCtrlBasic.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

using loom::testing::WaitUntil;

namespace {

// The function number with which Open has the frame show the page.
constexpr int kProgressFunction = 48;

// Each test opens its own frame and page over orders that are seeded once. The page fills its
// chart and grid in the background, so a test waits with Loaded after each action that reloads,
// and only then reads the combo box, the cells or the page label. What the page asked of the
// service is read from m_log, while m_admin talks to the service past the application, to seed
// data and to prepare special replies.
class FZDReportE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  FZDReportE2eTest() : RuzuzuZoriFrameE2eFixture("loom_progress_screen") {}

  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    m_admin = std::make_unique<HttpsClient>(Server());
    m_admin->Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    // The service keeps the orders from one test to the next, so the first test seeds them for the
    // whole run.
    static bool seeded = false;
    if (!seeded) {
      // PR-ONE through 套口 then 整烫 with 6 of its S pieces back from 套口; PR-TWO through 横机 then
      // 套口; PR-BIG's 30 sizes through 横机 then 套口 (60 rows, two pages of 50).
      AddOrder("PR-ONE", {"套口", "整烫"}, 2);
      AddOrder("PR-TWO", {"横机", "套口"}, 2);
      AddOrder("PR-BIG", {"横机", "套口"}, 30);
      // Type 0 sends the 10 pieces of S1 out to 套口 and type 1 takes 6 of them back; the tests
      // below count on both numbers.
      Record("PR-ONE", "套口", 0, 10, "S1");
      Record("PR-ONE", "套口", 1, 6, "S1");
      seeded = true;
    }
  }
  void TearDown() override {
    // Workers still under way have to end before the base class takes down the frame their replies
    // are meant for.
    WaitUntil([] { return CNavigationChartCtrlBasic::RunningWorkers() == 0; });
    RuzuzuZoriFrameE2eFixture::TearDown();
  }

  // Looks a process up by name among those not deleted. The 0 for an unknown name is the same
  // value that marks both ends of a chain in AddOrder.
  std::string ProcessId(const std::string& name) {
    for (const auto& p : m_admin->Call("GET", "/basic/process/list", "bDeleted=0").Data().GetArray())
      if (name == p["cName"].GetString()) return std::to_string(p["ID"].GetInt64());
    return "0";
  }
  long long OrderId(const std::string& number) {
    return m_admin->Call("GET", "/order/mgn/get", "cOrder=" + number).Data()["ID"].GetInt64();
  }
  // Sizes S1 ... Sn of 10 pieces each in colour C01, through the chain.
  void AddOrder(const std::string& number, const std::vector<std::string>& chain, int sizes) {
    std::string cells;
    for (int i = 1; i <= sizes; ++i)
      cells += std::string(i > 1 ? "," : "") + R"({"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cChiMa":"S)" +
               std::to_string(i) + "\"}";
    std::string links = R"({"nProcessID":0,"nNextProcessID":)" + ProcessId(chain.front()) + "}";
    for (size_t i = 0; i < chain.size(); ++i)
      links += R"(,{"nProcessID":)" + ProcessId(chain[i]) + R"(,"nNextProcessID":)" +
               (i + 1 < chain.size() ? ProcessId(chain[i + 1]) : "0") + "}";
    const std::string body = R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":"K-)" + number +
                             R"(","cCusName":"杭州丝路服饰","nTotalQuantity":)" + std::to_string(10 * sizes) +
                             R"(,"isChecked":1},"details":[)" + cells + R"(],"prosetWeavList":[)" + links + "]}";
    HttpReply added = m_admin->Call("POST", "/order/mgn/add", "", body);
    ASSERT_TRUE(added.Ok()) << added.body;
  }
  // Enters pieces sent out (type 0) or received back (type 1) for one size. The order's id is
  // looked up by its number, so the order has to be added first.
  void Record(const std::string& number, const std::string& process, int type, int pieces, const std::string& size) {
    const std::string body = R"({"cWeaveOrder":")" + number + R"(","nOrderId":)" + std::to_string(OrderId(number)) +
                             R"(,"nProcessID":)" + ProcessId(process) + R"(,"cUserID":"zhangsan","nRecordType":)" +
                             std::to_string(type) + R"(,"nReceiptNum":)" + std::to_string(pieces) +
                             R"(,"dRecordTime":"2030-01-01 08:00:00","cMainClrName":"C01","cChiMa":")" + size + "\"}";
    ASSERT_TRUE(m_admin->Call("POST", "/basic/test/trans/record/insert", "", body).Ok());
  }

  // Waits for both halves of the page: the chart's workers have ended, and the busy marquee no
  // longer runs. One alone could hold while the other half is still loading.
  static bool Loaded(CDlgFZDReport& page) {
    return WaitUntil(
        [&] { return CNavigationChartCtrlBasic::RunningWorkers() == 0 && !page.m_busy.IsMarqueeStarted(); });
  }
  // The page in a new frame; before it opens, the frame's settings may be changed.
  CDlgFZDReport* Open(const std::vector<CString>* orders = nullptr, const std::function<void()>& before = {}) {
    if (!OpenFrame()) return nullptr;
    EXPECT_TRUE(PageHost().RefreshProcessList());
    if (before) before();
    auto* page = dynamic_cast<CDlgFZDReport*>(ShowFunction(kProgressFunction, reinterpret_cast<LPARAM>(orders)));
    if (page) {
      EXPECT_TRUE(Loaded(*page));
    }
    return page;
  }
  static std::vector<CString> ComboTexts(CDlgFZDReport& page) {
    std::vector<CString> texts;
    for (int i = 0; i < page.m_comboProcess.GetCount(); ++i) {
      CString text;
      page.m_comboProcess.GetLBText(i, text);
      texts.push_back(text);
    }
    return texts;
  }
  static CString SelectedText(CDlgFZDReport& page) {
    CString text;
    // Without a selection GetCurSel is negative, and the text stays empty.
    if (page.m_comboProcess.GetCurSel() >= 0) page.m_comboProcess.GetLBText(page.m_comboProcess.GetCurSel(), text);
    return text;
  }
  static CString Cell(CDlgFZDReport& page, int row, const CString& field) {
    CString text;
    page.GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  // Repeated values fall together, so a set with one element proves that all rows agree in that
  // field.
  static std::set<CString> Column(CDlgFZDReport& page, const CString& field) {
    std::set<CString> values;
    for (int r = 0; r < page.GetGridPanel()->GetDataRowCount(); ++r) values.insert(Cell(page, r, field));
    return values;
  }
  static CString PageLabel(CDlgFZDReport& page) {
    CString text;
    page.m_labelPage.GetWindowText(text);
    return text;
  }
  // Sends the click as a message, so the handler has run on return. This also reaches a disabled
  // button, which the pager test uses for the previous button on page 1.
  static void Click(CDlgFZDReport& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  // SetCurSel does not notify the parent, so the selection change is sent by hand.
  static void Choose(CDlgFZDReport& page, int item) {
    page.m_comboProcess.SetCurSel(item);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FZDREPORT_PROCESS, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboProcess.GetSafeHwnd()));
  }
  // The grid page requests logged so far (the count requests left out).
  std::vector<std::string> PageRequests() {
    std::vector<std::string> pages;
    // The path of the count request begins with that of the grid, so both match here; nPage= picks
    // out the page requests.
    for (const std::string& line : m_log.Lines("production/progress/grid"))
      if (line.find("nPage=") != std::string::npos) pages.push_back(line);
    return pages;
  }

  std::unique_ptr<HttpsClient> m_admin;
  ScopedRequestLog m_log;
};

TEST_F(FZDReportE2eTest, FromTheDrawerItShowsAllOrdersAndTheRowsOfTheFirstListedProcess) {
  CDlgFZDReport* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_checkShowAll.GetCheck(), BST_CHECKED);
  EXPECT_TRUE(page->bShowAll);
  const std::vector<CString> combo = ComboTexts(*page);
  // Fatal, since the entries 0 and 1 are read below.
  ASSERT_GE(combo.size(), 4u);
  EXPECT_EQ(combo[0], CString(u"全部工序"));
  EXPECT_EQ(std::count(combo.begin(), combo.end(), CString(u"包装")), 0) << "no pieces and nothing received today";
  // Entry 0 is 全部工序, so the first real process is at 1.
  EXPECT_EQ(page->m_comboProcess.GetCurSel(), 1) << "the first process";
  EXPECT_EQ(Column(*page, u"cName"), (std::set<CString>{combo[1]}));
  EXPECT_TRUE(Column(*page, u"cWeaveOrder").count(u"PR-TWO")) << "all orders";
  // An empty cWeaveOrders stands for all orders in the request.
  EXPECT_NE(m_log.Last("grid/count").find("cWeaveOrders=&nProcessID="), std::string::npos) << m_log.Last("grid/count");
  EXPECT_EQ(m_log.Last("progress/chart").find("cWeaveOrders=PR"), std::string::npos) << "the chart over all orders";
  const int bars = page->m_chartPane.m_chart.GetChart()->GetSeries(0)->GetDataPointCount();
  EXPECT_EQ(bars, static_cast<int>(page->vecChartRows.size()));
  EXPECT_GE(bars, 3) << "横机, 套口 and 整烫 hold the seeded orders";
  loom::ui::testing::SaveScreenshot(*m_frame, "progress_report");

  // 全部工序 sends process 0.
  Choose(*page, 0);
  ASSERT_TRUE(Loaded(*page));
  EXPECT_NE(PageRequests().back().find("nProcessID=0&"), std::string::npos) << PageRequests().back();
  EXPECT_GE(Column(*page, u"cName").size(), 2u);
}

// The grid is loaded twice on opening: first for process 0, then for the first process the combo
// box lists. The log has to show both in this order, while the combo box and the cells show the
// second.
TEST_F(FZDReportE2eTest, WithOneOrderTheChartAndComboHoldItsProcessesAndTheGridGoesFromAllToTheFirst) {
  const std::vector<CString> one = {u"PR-ONE"};
  CDlgFZDReport* page = Open(&one);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_checkShowAll.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(ComboTexts(*page), (std::vector<CString>{u"全部工序", u"套口", u"整烫"}));
  EXPECT_EQ(SelectedText(*page), CString(u"套口"));
  const std::vector<std::string> chosen = m_log.Lines("GetDetailData nProcessID:");
  ASSERT_GE(chosen.size(), 2u);
  EXPECT_NE(chosen.front().find("nProcessID:0"), std::string::npos) << "all processes first";
  EXPECT_NE(chosen.back().find("nProcessID:" + ProcessId("套口")), std::string::npos) << chosen.back();
  EXPECT_NE(m_log.Last("grid/count").find("cWeaveOrders=PR-ONE&"), std::string::npos);
  EXPECT_EQ(page->vecChartRows.size(), 2u);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 2);
  EXPECT_EQ(Column(*page, u"cName"), (std::set<CString>{u"套口"}));
  // S1: 10 pieces of the order, 6 received back, all 10 sent; S2: nothing yet.
  EXPECT_EQ(Cell(*page, 0, u"ReciveNum"), CString(u"6"));
  // The 10 pieces of the order less the 6 received back.
  EXPECT_EQ(Cell(*page, 0, u"WeavPending"), CString(u"4"));
  EXPECT_EQ(Cell(*page, 0, u"nUnSend"), CString(u"0"));
  EXPECT_EQ(Cell(*page, 1, u"nUnSend"), CString(u"10"));

  // A click on the second bar (整烫) loads its rows; outside a point, or on the shown process, nothing.
  const auto clickBar = [&](int index, int hit) {
    ChartMouseUpInfo info;
    info.hit = {2, index, hit};
    page->SendMessage(GetChartMouseUpMessage(), IDC_FZDREPORT_CHART_AREA, reinterpret_cast<LPARAM>(&info));
  };
  clickBar(1, BCGPChartHitDataPoint);
  ASSERT_TRUE(Loaded(*page));
  EXPECT_EQ(SelectedText(*page), CString(u"整烫"));
  EXPECT_EQ(Column(*page, u"cName"), (std::set<CString>{u"整烫"}));
  EXPECT_EQ(Cell(*page, 0, u"PrevFinish"), CString(u"6")) << "what 套口 handed back";
  // Taken before three clicks that must not load: the bar already shown, a spot outside any point,
  // and index 5 where only two bars exist.
  const size_t asked = PageRequests().size();
  clickBar(1, BCGPChartHitDataPoint);
  clickBar(0, BCGPChartHitNone);
  clickBar(5, BCGPChartHitDataPoint);
  EXPECT_EQ(PageRequests().size(), asked);
  EXPECT_EQ(SelectedText(*page), CString(u"整烫"));

  // A row selection shows its order's picture.
  page->GetGridPanel()->SelectRow(0);
  // Only the row number is filled in; the page has to find the order of that row itself.
  GridCellRecord record;
  record.nRow = 0;
  page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->GetGridPanel()), reinterpret_cast<LPARAM>(&record));
  IOrderPictureViewer* viewer = theApp().GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(dynamic_cast<CDlgViewPicture&>(viewer->Wnd()).Order(), CString(u"PR-ONE"));
}

TEST_F(FZDReportE2eTest, ThePagesButtonsAndThePanelsPagerAgree) {
  const std::vector<CString> big = {u"PR-BIG"};
  CDlgFZDReport* page = Open(&big);
  ASSERT_NE(page, nullptr);
  // One process of PR-BIG has just its 30 sizes, a single page. All processes give 30 x 2 = 60
  // rows, so a second page with 10 rows exists.
  Choose(*page, 0);
  ASSERT_TRUE(Loaded(*page));
  ASSERT_EQ(page->GetGridPanel()->GetPageRows(), 50);
  EXPECT_EQ(PageLabel(*page), CString(u"第 1 / 2 页")) << "60 rows";
  EXPECT_FALSE(page->m_btnPrev.IsWindowEnabled());
  // Previous then next without waiting: the first page's reply may come last and is dropped.
  Click(*page, IDC_FZDREPORT_PREV);
  // Element 2 holds the current page. It is read without waiting, so it changes with the click and
  // not with the reply.
  EXPECT_EQ(page->nPageInfo[2], 1) << "previous on page 1 stays on 1";
  Click(*page, IDC_FZDREPORT_NEXT);
  ASSERT_TRUE(Loaded(*page));
  EXPECT_EQ(PageLabel(*page), CString(u"第 2 / 2 页"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 10);
  EXPECT_EQ(page->GetGridPanel()->GetPageInfo().nCurPage, 2);
  EXPECT_FALSE(page->m_btnNext.IsWindowEnabled());

  // The panel's own pager back to page 1.
  GridPageInfo first{0, 50, 1, 2};
  // The pager's request has to move the page's own label and buttons, just as the buttons above
  // moved the panel's current page to 2.
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&first),
                    reinterpret_cast<LPARAM>(page->GetGridPanel()));
  ASSERT_TRUE(Loaded(*page));
  EXPECT_EQ(PageLabel(*page), CString(u"第 1 / 2 页"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 50);
  EXPECT_TRUE(page->m_btnNext.IsWindowEnabled());
  EXPECT_EQ(page->GetGridPanel()->GetPageInfo().nCurPage, 1);
}

// A stored ratio of 0 counts as none, so the page starts at 50. It is written before the page
// opens, because the page reads its ratio on opening.
TEST_F(FZDReportE2eTest, TheSplitStartsAtHalfAndADragStoresItsRatio) {
  CDlgFZDReport* page = Open(
      nullptr, [] { ASSERT_TRUE(WriteIniValue(kFZDReportSection, u"SplitRatio", u"0", theApp().m_strDlgPosIniPath)); });
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->nSplitRatio, 50);
  CRect client;
  page->GetClientRect(&client);
  const int height = client.Height();
  EXPECT_EQ(page->rcChart.bottom, CDlgFZDReport::LowerTop(height, 50) - kFZDSplitBand);
  // Two pixels under the chart's lower edge lie in the band between chart and grid, where a press
  // begins a drag.
  const CPoint band(client.Width() / 2, page->rcChart.bottom + 2);
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(band.x, band.y));
  EXPECT_TRUE(page->bSplitDrag);
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(band.x, 5));
  EXPECT_FALSE(page->bSplitDrag);
  // The drop at y = 5 counts as 20, and 100 * 20 / height is cut to a whole percentage, 3 for a
  // height of 600.
  EXPECT_EQ(page->nSplitRatio, 2000 / height);
  EXPECT_EQ(ReadIniValue(kFZDReportSection, u"SplitRatio", theApp().m_strDlgPosIniPath),
            CString::FromUtf8(std::to_string(2000 / height)));
  // So small a ratio can put the chart's end above the band's own height, so the bottom is held at
  // kFZDSplitBand at least.
  EXPECT_EQ(page->rcChart.bottom,
            std::max(kFZDSplitBand, CDlgFZDReport::LowerTop(height, 2000 / height) - kFZDSplitBand));
  CRect grid;
  page->GetGridPanel()->GetWindowRect(&grid);
  // GetWindowRect gives screen coordinates, while the heights compared here are the page's own.
  page->ScreenToClient(&grid);
  EXPECT_EQ(grid.bottom, height - 25);
  EXPECT_GE(height - page->rcChart.bottom - kFZDSplitBand, kFZDLowerMinimum);
}

TEST_F(FZDReportE2eTest, InLiteModeTheComboListsTheApplicationsProcesses) {
  CDlgFZDReport* page = Open(nullptr, [] { theApp().m_bLiteMode = 1; });
  // Reset right after opening and before any check, because the flag sits in the application
  // object and would carry over to later tests.
  theApp().m_bLiteMode = 0;
  ASSERT_NE(page, nullptr);
  // 包装 is listed here although it holds no pieces; outside lite mode the combo box leaves it out.
  EXPECT_EQ(ComboTexts(*page), (std::vector<CString>{u"全部工序", u"横机", u"套口", u"整烫", u"包装"}));
  EXPECT_FALSE(page->bFirstLoad) << "the first fill loaded all processes";
  EXPECT_EQ(page->nCurProcessID, 0);
  EXPECT_NE(PageRequests().front().find("nProcessID=0&"), std::string::npos);
}

// The rows of a process chosen earlier come after those of the later choice: they are dropped.
TEST_F(FZDReportE2eTest, AStaleReplyForAnEarlierProcessIsDropped) {
  const std::vector<CString> one = {u"PR-ONE"};
  CDlgFZDReport* page = Open(&one);
  ASSERT_NE(page, nullptr);
  // Holds the next grid reply back for 1500 milliseconds, so the rows of the first choice arrive
  // after those of the second.
  ASSERT_TRUE(
      m_admin->Call("GET", "/basic/test/next/reply", "path=/order/report/production/progress/grid&ms=1500").Ok());
  Choose(*page, 1);  // 套口, held back
  Choose(*page, 2);  // 整烫
  // Waits for the delayed worker too, so the late rows have had their chance to overwrite the
  // newer ones before the grid is read.
  ASSERT_TRUE(Loaded(*page));
  EXPECT_EQ(Column(*page, u"cName"), (std::set<CString>{u"整烫"}));
  EXPECT_EQ(page->nCurProcessID, std::stoll(ProcessId("整烫")));
}

// Every reply refused: no bars, no rows, page 1 of 1; the next refresh fills the page again.
TEST_F(FZDReportE2eTest, ARefusingServiceLeavesAnEmptyButUsablePage) {
  // One reply is refused for each of the four paths, so the refresh further down meets a service
  // that answers again.
  for (const char* path : {"/order/report/homepage/process/statistics", "/order/report/production/progress/chart",
                           "/order/report/production/progress/grid/count", "/order/report/production/progress/grid"})
    ASSERT_TRUE(m_admin->Call("GET", "/basic/test/next/reply", std::string("path=") + path + "&mesg=stopped").Ok());
  const std::vector<CString> one = {u"PR-ONE"};
  CDlgFZDReport* page = Open(&one);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_chartPane.m_chart.GetChart()->GetSeries(0)->GetDataPointCount(), 0);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  // No records still make one page.
  EXPECT_EQ(PageLabel(*page), CString(u"第 1 / 1 页"));
  EXPECT_EQ(ComboTexts(*page), (std::vector<CString>{u"全部工序"}));
  Click(*page, IDC_FZDREPORT_REFRESH);
  ASSERT_TRUE(Loaded(*page));
  EXPECT_EQ(ComboTexts(*page), (std::vector<CString>{u"全部工序", u"套口", u"整烫"}));
  // Two rows and not four: PR-ONE has two sizes in two processes, so the grid has moved on from
  // all processes to a single one.
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 2);
}

}  // namespace

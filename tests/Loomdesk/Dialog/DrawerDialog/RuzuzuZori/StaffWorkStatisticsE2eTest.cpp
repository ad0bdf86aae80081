// 员工任务进度图表 opened from the bundle-ticket page against loomserve with seeded assignments:
// the pages of ten workers, pieces instead of tickets, the flags it sends, its settings and the
// double click on a bar.
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "ChartUserLabel.h"
#include "DBBarCodeRd.h"
#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "DlgStaffWorkInfo.h"
#include "DlgStaffWorkStatitics.h"
#include "DlgTabBarCodeMgn.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "PageE2eTest.h"
#include "RegisterPages.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "StandardResult.h"

namespace {

constexpr int kTicketFunction = 42;
constexpr int kWorkers = 11;

class StaffWorkStatisticsE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterProcessingOrderPages();
    ASSERT_TRUE(OpenFrame());
    SeedAssignments();
  }

  // Eleven staff in all; two orders whose tickets go to the workers: worker k of the added ones
  // holds k tickets of the first order, the first one also a ticket of the second.
  void SeedAssignments() {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    const int existing = static_cast<int>(CDBPersonInfoList::RequestListAssign(FALSE).size());
    ASSERT_LE(existing, kWorkers);
    for (int k = 1; k <= kWorkers - existing; ++k) {
      const std::string id = "w" + std::to_string(k);
      std::unique_ptr<CStandardResult> added(HttpPostGetResult(
          u"/basic/user/insert",
          CString::FromUtf8(R"({"cUserID":")" + id + R"(","cUserName":"工人)" + std::to_string(k) + R"("})"), CString(),
          TRUE));
      ASSERT_TRUE(added && added->IsSuccess());
      m_added.push_back(CString::FromUtf8(id));
    }
    // The page reads the kept staff list; it is to hold the new workers.
    ASSERT_EQ(CDBPersonInfoList::RequestListAssign(FALSE).size(), static_cast<size_t>(kWorkers));
    AddOrder("JG-STAFF-1", 400);
    AddOrder("JG-STAFF-2", 20);
    CDBBarCodeRdList first;
    ASSERT_TRUE(first.RequestListByWeav(u"JG-STAFF-1"));
    ASSERT_GE(first.GetCount(), 40);
    int ticket = 0;
    for (size_t k = 0; k < m_added.size(); ++k) {
      std::vector<int> ids;
      for (size_t n = 0; n <= k; ++n)
        ids.push_back(static_cast<const CDBBarCodeRdData*>(first.GetAtIndex(ticket++))->ID);
      ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(m_added[k], ids));
    }
    CDBBarCodeRdList second;
    ASSERT_TRUE(second.RequestListByWeav(u"JG-STAFF-2"));
    ASSERT_EQ(second.GetCount(), 2);
    ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(m_added.front(),
                                                {static_cast<const CDBBarCodeRdData*>(second.GetAtIndex(0))->ID}));
  }
  static void AddOrder(const std::string& number, int pieces) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString::FromUtf8(R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":"K-STAFF","nTotalQuantity":)" +
                          std::to_string(pieces) + R"(,"nQuantityPerPack":10,"isChecked":1},"details":[)" +
                          R"({"nRowNo":0,"nQuantity":)" + std::to_string(pieces) +
                          R"(,"cMainClrName":"C01","cMainClrInfo":"藏青","cChiMa":"M"}]})"),
        CString(), TRUE));
    ASSERT_TRUE(added && added->IsSuccess());
    CString message;
    ASSERT_TRUE(CDBBarCodeRdData::RequestGenerate(CString::FromUtf8(number), message)) << message.ToUtf8();
  }

  CDlgTabBarCodeMgn* OpenTicketPage(const char16_t* order) {
    return dynamic_cast<CDlgTabBarCodeMgn*>(ShowFunction(kTicketFunction, reinterpret_cast<LPARAM>(order)));
  }
  // What the chart shows: (category, value, label) per bar.
  struct Bar {
    CString name;
    int value;
    CString label;
    bool operator==(const Bar&) const = default;
  };
  static std::vector<Bar> Bars(CDlgStaffWorkStatitics& window) {
    std::vector<Bar> bars;
    CBCGPChartVisualObjectUserLabel* chart = window.Chart();
    if (!chart || chart->GetSeriesCount() == 0) return bars;
    CBCGPChartSeries* series = chart->GetSeries(0);
    for (int i = 0; i < series->GetDataPointCount(); ++i) {
      CString label;
      series->GetDataPointLabelText(i, label);
      bars.push_back(
          {series->GetDataPointCategoryName(i), static_cast<int>(series->GetDataPointValue(i).GetValue()), label});
    }
    return bars;
  }
  static bool Shown(CWnd& window, UINT id) { return window.GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
  static bool Enabled(CWnd& window, UINT id) { return window.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static void Click(CWnd& window, UINT id) { window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  static std::vector<CString> m_added;
};

std::vector<CString> StaffWorkStatisticsE2eTest::m_added;

TEST_F(StaffWorkStatisticsE2eTest, ElevenWorkersFillTwoPagesTheBusiestFirst) {
  CDlgTabBarCodeMgn* page = OpenTicketPage(u"JG-STAFF-1");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  CDlgStaffWorkStatitics* window = page->StaffStatistics();
  ASSERT_NE(window, nullptr);
  // Opened again: the same one window.
  const HWND first = window->GetSafeHwnd();
  page->OnStaffWorkChart();
  EXPECT_EQ(page->StaffStatistics(), window);
  EXPECT_EQ(window->GetSafeHwnd(), first);

  ASSERT_EQ(window->Records().size(), static_cast<size_t>(kWorkers));
  std::vector<Bar> bars = Bars(*window);
  ASSERT_EQ(bars.size(), 10u);
  for (size_t i = 1; i < window->Records().size(); ++i)
    EXPECT_GE(window->Records()[i - 1].PaiZiShu, window->Records()[i].PaiZiShu);
  // The last added worker holds the most tickets: one of the first order per place, and the first
  // one the second order's ticket too (two when he is the only one added).
  const size_t added = m_added.size();
  const int most = static_cast<int>(added) + (added == 1 ? 1 : 0);
  EXPECT_EQ(bars.front().value, most);
  EXPECT_EQ(bars.front().label, CString(std::to_string(most)) + u"包");
  EXPECT_TRUE(Shown(*window, IDC_STAFF_NEXT));
  EXPECT_TRUE(Enabled(*window, IDC_STAFF_NEXT));
  EXPECT_FALSE(Enabled(*window, IDC_STAFF_PREV));
  window->MoveWindow(0, 0, 640, 360);
  loom::ui::testing::SaveScreenshot(*window, "staff_work_chart");

  // Page 2: the last worker, who holds no ticket (0).
  Click(*window, IDC_STAFF_NEXT);
  bars = Bars(*window);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars.front().value, 0);
  EXPECT_FALSE(Enabled(*window, IDC_STAFF_NEXT));
  EXPECT_TRUE(Enabled(*window, IDC_STAFF_PREV));

  // 按件数 relabels the bars from the records it holds: a ticket assigned meanwhile changes nothing.
  Click(*window, IDC_STAFF_PREV);
  const std::vector<StaffWorkRecord> before = window->Records();
  CDBBarCodeRdList second;
  ASSERT_TRUE(second.RequestListByWeav(u"JG-STAFF-2"));
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(m_added.back(),
                                              {static_cast<const CDBBarCodeRdData*>(second.GetAtIndex(1))->ID}));
  Click(*window, IDC_STAFF_BY_PIECES);
  bars = Bars(*window);
  ASSERT_EQ(bars.size(), 10u);
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].name, before[i].cUserName);
    EXPECT_EQ(bars[i].value, before[i].nQuantity);
    EXPECT_EQ(bars[i].label, CString(std::to_string(before[i].nQuantity)) + u"件");
  }
  ASSERT_TRUE(
      CDBBarCodeRdData::RequestAssign(CString(), {static_cast<const CDBBarCodeRdData*>(second.GetAtIndex(1))->ID}));
}

TEST_F(StaffWorkStatisticsE2eTest, TheFlagsNarrowTheFiguresAndTheSettingsSurviveARestart) {
  CDlgTabBarCodeMgn* page = OpenTicketPage(u"JG-STAFF-2");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  CDlgStaffWorkStatitics* window = page->StaffStatistics();
  ASSERT_NE(window, nullptr);
  auto total = [&] {
    int tickets = 0;
    for (const auto& record : window->Records()) tickets += record.PaiZiShu;
    return tickets;
  };
  struct Case {
    const char* name;
    UINT button;
    int tickets;
    bool atLeast;  // other orders' assigned tickets count too
  };
  int all = 0;
  for (size_t k = 0; k < m_added.size(); ++k) all += static_cast<int>(k) + 1;
  const Case cases[] = {
      {"all orders, pending", 0, all + 1, true},
      {"only this order", IDC_STAFF_THIS_ORDER, 1, false},
      {"done", IDC_STAFF_COMPLETED, 0, false},  // none of its tickets is finished
      {"pending again", IDC_STAFF_PENDING, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.button) Click(*window, c.button);
    EXPECT_EQ(static_cast<int>(window->Records().size()), kWorkers);
    if (c.atLeast)
      EXPECT_GE(total(), c.tickets);
    else
      EXPECT_EQ(total(), c.tickets);
  }
  EXPECT_EQ(window->m_bThisOrder, 1);
  EXPECT_EQ(window->m_bCompleted, 0);
  Click(*window, IDC_STAFF_BY_PIECES);
  Click(*window, IDC_STAFF_COMPLETED);
  // Ten workers or fewer: no paging buttons.
  for (size_t count : {size_t{11}, size_t{10}, size_t{0}}) {
    SCOPED_TRACE(count);
    window->m_records.resize(count);
    window->m_nPage = 1;
    window->ShowChartPage();
    EXPECT_EQ(Shown(*window, IDC_STAFF_NEXT), count > 10);
    EXPECT_EQ(Shown(*window, IDC_STAFF_PREV), count > 10);
  }

  // A new window reads the three states back.
  m_frame->DestroyWindow();
  m_template.reset();
  m_frame.reset();
  ASSERT_TRUE(OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template));
  page = OpenTicketPage(u"JG-STAFF-2");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  window = page->StaffStatistics();
  EXPECT_EQ(window->m_bByPieces, 1);
  EXPECT_EQ(window->m_bThisOrder, 1);
  EXPECT_EQ(window->m_bCompleted, 1);
  EXPECT_EQ(window->IsDlgButtonChecked(IDC_STAFF_COMPLETED), BST_CHECKED);
  EXPECT_EQ(window->IsDlgButtonChecked(IDC_STAFF_PENDING), BST_UNCHECKED);
}

TEST_F(StaffWorkStatisticsE2eTest, ADoubleClickOnABarChoosesThatWorker) {
  CDlgTabBarCodeMgn* page = OpenTicketPage(u"JG-STAFF-1");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  CDlgStaffWorkStatitics* window = page->StaffStatistics();
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(window->Records().empty());
  struct Case {
    const char* name;
    CString label;
    CString expected;
  };
  const StaffWorkRecord& busiest = window->Records().front();
  const Case cases[] = {{"a worker's name", busiest.cUserName, busiest.cUserID}, {"no worker's name", u"无此人", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartClickInfo info;
    info.strXLabel = c.label;
    info.ptClick = CPoint(-100, -100);
    window->SendMessage(UM_CHART_DBLCLK, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(window->DetailUserId(), c.expected);
  }
  // On the bar itself: the bar's worker.
  const CBCGPChartSeries* series = window->Chart()->GetSeries(0);
  ChartClickInfo info;
  info.ptClick = series->GetDataPointBoundingRect(1).CenterPoint();
  window->SendMessage(UM_CHART_DBLCLK, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(window->DetailUserId(), window->Records()[1].cUserID);
}

// 员工任务详情 from a double click on a bar: one window for the chart's life, reloaded for each
// worker; 待处理 and 已完成 ask with bCompleted 0 and 1 and the state column follows; "全部" asks from
// 1 January 1970 to today; a table style that cannot be loaded leaves a default grid.
TEST_F(StaffWorkStatisticsE2eTest, TheWorkersTicketsWindowIsOneWindowReloadedForEachWorker) {
  CDlgTabBarCodeMgn* page = OpenTicketPage(u"JG-STAFF-1");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  CDlgStaffWorkStatitics* window = page->StaffStatistics();
  ASSERT_NE(window, nullptr);
  Click(*window, IDC_STAFF_PENDING);
  ASSERT_TRUE(
      loom::testing::WaitUntil([&] { return window->Records().size() >= 2 && window->Records()[1].PaiZiShu > 0; }));
  RequestLogSink requests;
  google::AddLogSink(&requests);
  const auto open = [&](const StaffWorkRecord& worker) {
    ChartClickInfo info;
    info.strXLabel = worker.cUserName;
    info.ptClick = CPoint(-100, -100);
    window->SendMessage(UM_CHART_DBLCLK, 0, reinterpret_cast<LPARAM>(&info));
    return window->DetailWindow();
  };
  const StaffWorkRecord first = window->Records()[0], second = window->Records()[1];
  CDlgStaffWorkInfo* detail = open(first);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->GetSafeHwnd());
  EXPECT_TRUE(detail->IsWindowVisible());
  EXPECT_EQ(detail->Tickets().GetCount(), first.PaiZiShu);
  const std::string today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d").ToUtf8();
  const std::string asked = requests.Last("/order/barcode/staff/work/details");
  EXPECT_NE(asked.find("cUserID=" + first.cUserID.ToUtf8()), std::string::npos) << asked;
  EXPECT_NE(asked.find("cDateStart=1970-01-01&cDateEnd=" + today + "&bCompleted=0"), std::string::npos) << asked;
  CString state;
  detail->GetGridPanel()->GetCellText(state, 0, u"xmlFinished");
  EXPECT_EQ(state, CString(u"未完成"));
  loom::ui::testing::SaveScreenshot(*detail, "staff_work_info");

  const HWND hwnd = detail->GetSafeHwnd();
  EXPECT_EQ(open(second), detail);
  EXPECT_EQ(detail->GetSafeHwnd(), hwnd);
  EXPECT_EQ(detail->m_strUserId, second.cUserID);
  EXPECT_EQ(detail->Tickets().GetCount(), second.PaiZiShu);

  detail->CheckDlgButton(IDC_STAFFINFO_PENDING, BST_UNCHECKED);
  detail->CheckDlgButton(IDC_STAFFINFO_FINISHED, BST_CHECKED);
  Click(*detail, IDC_STAFFINFO_FINISHED);
  EXPECT_NE(requests.Last("/order/barcode/staff/work/details").find("bCompleted=1"), std::string::npos);
  EXPECT_EQ(detail->Tickets().GetCount(), 0);
  google::RemoveLogSink(&requests);

  // Closed, it hides and comes back for the next worker.
  detail->SendMessage(WM_CLOSE);
  EXPECT_EQ(open(first), detail);
  EXPECT_TRUE(detail->IsWindowVisible());
}

TEST_F(StaffWorkStatisticsE2eTest, ATableStyleThatCannotBeLoadedGivesATipAndADefaultGrid) {
  CDlgStaffWorkInfo detail;
  detail.m_strTableKey = u"NoSuchTableStyle";
  detail.ShowWorker(u"zhangsan", 0, {{u"zhangsan", u"张三"}}, m_frame.get());
  ASSERT_TRUE(detail.GetSafeHwnd());
  EXPECT_EQ(LastTip(), CString(u"加载表格样式失败！"));
  ASSERT_NE(detail.GetGridPanel(), nullptr);
  EXPECT_TRUE(detail.GetGridPanel()->GetSafeHwnd());
  detail.DestroyWindow();
}

// The record rules without the service.
TEST(StaffWorkRecords, EveryKnownWorkerOnceWithTheReplysCountsTheBusiestFirst) {
  const std::map<CString, CString> names = {{u"a", u"甲"}, {u"b", u"乙"}, {u"c", u"丙"}, {u"d", u"甲"}};
  const std::map<CString, std::pair<int, int>> counts = {{u"b", {3, 30}}, {u"c", {5, 12}}, {u"x", {9, 90}}};
  const auto records = BuildStaffWorkRecords(names, counts);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].cUserID, CString(u"c"));
  EXPECT_EQ(records[1].cUserID, CString(u"b"));
  EXPECT_EQ(records[2].PaiZiShu + records[3].PaiZiShu, 0);  // a and d hold none; x is unknown
  // The first id of a shared name, in key order.
  EXPECT_EQ(FindStaffUserByName(names, u"甲"), CString(u"a"));
  EXPECT_EQ(FindStaffUserByName(names, u"戊"), CString());
}

TEST_F(StaffWorkStatisticsE2eTest, AnAssignmentByCellAndANewThemeReachTheOpenChart) {
  CDlgTabBarCodeMgn* page = OpenTicketPage(u"JG-STAFF-1");
  ASSERT_NE(page, nullptr);
  page->OnStaffWorkChart();
  CDlgStaffWorkStatitics* window = page->StaffStatistics();
  ASSERT_NE(window, nullptr);
  auto tickets = [&] {
    int total = 0;
    for (const StaffWorkRecord& record : window->Records()) total += record.PaiZiShu;
    return total;
  };
  const int before = tickets();
  // A ticket nobody holds, given to the first added worker in its cell.
  CDlgBCGGrid* grid = page->GetGridPanel();
  int row = -1;
  for (int r = 0; r < grid->GetDataRowCount() && row < 0; ++r) {
    CString text;
    grid->GetCellText(text, r, u"cAssign");
    if (text.IsEmpty()) row = r;
  }
  ASSERT_GE(row, 0);
  CString id;
  ASSERT_TRUE(grid->GetCellText(id, row, u"ID"));
  const auto worker = page->AssignableStaff().find(m_added.front());
  ASSERT_NE(worker, page->AssignableStaff().end());
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"cAssign"));
  grid->SetCellText(worker->second, row, u"cAssign");
  BCGPGRID_ITEM_INFO info;
  info.nRow = row;
  info.nCol = column;
  page->SendMessage(UM_GRID_ITEM_CHANGED, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(&info));
  // The open chart asked again and counts it.
  EXPECT_EQ(tickets(), before + 1);

  // A new theme: the page answers it and the chart stays shown.
  EXPECT_EQ(page->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0), 1);
  EXPECT_TRUE(window->IsWindowVisible());
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(CString(), {_wtoi(id)}));
}

}  // namespace

// 工序待产表 through the real frame against loomserve with a seeded year: opened from the process
// tile's 详情跳转 over the open orders, switched to the completed counts, limited to the orders the
// order search checked, every page of a backlog beyond 200 records, quick option changes, a close
// while the reply stalls, and the remembered check box and column widths; the screenshots.
#include <set>

#include "ChartUserLabel.h"
#include "DlgBCGGrid.h"
#include "DlgReportGx.h"
#include "GridCtrlTableAttributeOp.h"
#include "HomePageE2eFixture.h"
#include "NavigationFZDChartHelp.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "TableAttrXml.h"

using loom::testing::WaitUntil;

namespace {

// Compares what the backlog dialog shows with what the service itself answers: expected orders and
// counts come from direct calls through m_admin, the shown ones from the dialog's grid. The dialog
// runs modally, so its checks sit in an answer queued on m_responder before it opens, and ending
// that answer closes it. Loading happens on workers that a static count keeps track of; a check
// has to wait for Loaded first, and the tear-down waits until no worker is left. m_log records the
// requests, from which the paging is checked.
class ProcessBacklogE2eTest : public HomePageE2eFixture {
 protected:
  void SetUp() override {
    HomePageE2eFixture::SetUp();
    // The tile opens the backlog through the page host: the order entry's registration provides it.
    RegisterRuzuzuZoriPages();
    ShowOnlySwitch(u"首页显示加工单分析");
  }
  void TearDown() override {
    // A worker can outlive its dialog, as the test with the stalled reply shows, so the count has
    // to reach zero before the base takes its part down.
    WaitUntil([] { return CDlgReportGx::RunningWorkers() == 0; });
    HomePageE2eFixture::TearDown();
  }

  static bool Loaded(CDlgReportGx& dialog) {
    // The worker count is shared by the whole class, IsLoading belongs to this one dialog; the
    // rows are ready when both agree.
    return WaitUntil([&] { return CDlgReportGx::RunningWorkers() == 0 && !dialog.IsLoading(); });
  }
  // The backlog shown modally with the orders' filter; act works it once its rows came.
  void ShowBacklog(const CString& orders, const std::function<void(CDlgReportGx&)>& act) {
    // Queued before DoModal, which returns only after the dialog has ended. The lambda returns a
    // value, so it can use EXPECT but not ASSERT, and act runs even when the wait failed.
    m_responder.AnswerDialog(u"CDlgReportGx", IDCANCEL, [&](CWnd& window) {
      auto& dialog = dynamic_cast<CDlgReportGx&>(window);
      EXPECT_TRUE(Loaded(dialog));
      act(dialog);
      return IDCANCEL;
    });
    CDlgReportGx backlog;
    backlog.strWeaveOrders = orders;
    backlog.DoModal();
  }
  static void Click(CDlgReportGx& dialog, UINT id) {
    // SendMessage returns after the handler ran, so a load is already under way for the caller. It
    // only notifies: a check box keeps its state and has to be set beforehand.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  static CString Cell(CDlgReportGx& dialog, int row, const CString& field) {
    CString text;
    dialog.GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  static std::set<CString> Orders(CDlgReportGx& dialog) {
    std::set<CString> orders;
    // The set drops repeats: an order with rows for three processes counts once, so comparisons
    // tell which orders are shown, not how many rows.
    for (int r = 0; r < dialog.GetGridPanel()->GetDataRowCount(); ++r) orders.insert(Cell(dialog, r, u"cWeaveOrder"));
    return orders;
  }
  // The service's elements of the open orders, every page.
  std::vector<std::pair<std::string, std::string>> OpenRecords() {
    std::vector<std::pair<std::string, std::string>> records;
    for (int page = 1;; ++page) {
      // Pages count from 1 and end at the first empty or failed reply: 1500 records take pages 1
      // and 2, and page 3 ends the loop. A failure shortens the result, so callers assert its
      // size.
      HttpReply reply = m_admin->Call("GET", "/order/report/gx/expectant",
                                      "cWeaveOrders=&nPage=" + std::to_string(page) + "&nSize=1000");
      if (!reply.Ok() || reply.Data().Size() == 0) break;
      for (const auto& e : reply.Data().GetArray())
        records.emplace_back(e["cWeaveOrder"].GetString(), e["cur_pro_name"].GetString());
    }
    return records;
  }

  ScopedRequestLog m_log;
};

TEST_F(ProcessBacklogE2eTest, FromTheTileItShowsEveryOpenOrderAndSwitchesToTheCompletedCounts) {
  CNavigation_New* page = OpenHome();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Idle());
  auto* tile = dynamic_cast<CNavigationFZDChartHelp*>(page->FindTile(kTileOrderAnalysis));
  ASSERT_NE(tile, nullptr);
  const auto records = OpenRecords();
  std::set<CString> expected;
  for (const auto& [order, process] : records) expected.insert(CString::FromUtf8(order));
  // With 200 records or fewer a single page would do, and the paging below would go untested.
  ASSERT_GT(records.size(), 200u) << "the seeded year's open orders fill more than one page";
  // Set as the answer's last step. If the dialog never opened, none of the expectations inside
  // would run, and only this flag tells.
  bool shown = false;
  m_responder.AnswerDialog(u"CDlgReportGx", IDCANCEL, [&](CWnd& window) {
    auto& dialog = dynamic_cast<CDlgReportGx&>(window);
    EXPECT_TRUE(Loaded(dialog));
    EXPECT_TRUE(dialog.strWeaveOrders.IsEmpty());
    EXPECT_EQ(Orders(dialog), expected) << "every page of 200 until a short one";
    EXPECT_EQ(dialog.vecProcessNames.size(), m_admin->Call("GET", "/basic/process/list", "bDeleted=0").Data().Size());
    tag_GridCtrl_TableAtrri attr;
    dialog.GetGridPanel()->GetTableAttrFromGrid(attr);
    // Eight fixed columns plus one for each process name: 12 processes make 20.
    EXPECT_EQ(attr.mapColumns.size(), 8u + dialog.vecProcessNames.size());
    loom::ui::testing::SaveScreenshot(dialog, "report_gx");
    Click(dialog, IDC_GX_COMPLETED);
    EXPECT_TRUE(Loaded(dialog));
    EXPECT_EQ(dialog.nBacklogMode, 1);
    EXPECT_EQ(Orders(dialog), expected);
    loom::ui::testing::SaveScreenshot(dialog, "report_gx_completed");
    shown = true;
    return IDCANCEL;
  });
  RightClick(page, CentreOf(tile->GetChart()), ID_NAV_DETAIL);
  EXPECT_TRUE(shown) << "详情跳转 opens the backlog";
  // Two loads, the opening and the switch to the completed counts, of at least two pages each, as
  // 201 records already need a second page.
  EXPECT_GE(m_log.Count("gx/expectant"), 4) << "pages of 200";
  EXPECT_NE(m_log.Last("gx/expectant").find("nSize=200"), std::string::npos);
}

TEST_F(ProcessBacklogE2eTest, TheCheckedOrdersShowOnlyThoseOrders) {
  ASSERT_TRUE(OpenFrame());
  const auto records = OpenRecords();
  ASSERT_GE(records.size(), 2u);
  // If both records belong to the same order, the filter names it twice and the expected set
  // shrinks to one, so the check still holds.
  const std::string a = records.front().first, b = records.back().first;
  ShowBacklog(CString::FromUtf8("'" + a + "','" + b + "'"), [&](CDlgReportGx& dialog) {
    EXPECT_EQ(Orders(dialog), (std::set<CString>{CString::FromUtf8(a), CString::FromUtf8(b)}));
  });
}

// Three option changes without waiting: the grid ends with the last one's rows.
TEST_F(ProcessBacklogE2eTest, QuickOptionChangesShowTheLastOptionsRows) {
  ASSERT_TRUE(OpenFrame());
  const auto records = OpenRecords();
  ASSERT_FALSE(records.empty());
  const CString order = CString::FromUtf8(records.front().first), process = CString::FromUtf8(records.front().second);
  // The filter value carries its own quotes around the order, so it is escaped for the query.
  HttpReply reply = m_admin->Call("GET", "/order/report/gx/expectant",
                                  "cWeaveOrders=" + UrlEscape("'" + records.front().first + "'") + "&nPage=1&nSize=10");
  ASSERT_TRUE(reply.Ok());
  // Stays 0 when the order has no element for this process.
  long long received = 0;
  for (const auto& e : reply.Data().GetArray())
    if (CString::FromUtf8(e["cur_pro_name"].GetString()) == process) received = e["nRecvNum"].GetInt64();
  ShowBacklog(CString::FromUtf8("'" + records.front().first + "'"), [&](CDlgReportGx& dialog) {
    // Nothing waits until the third click, so replies to the earlier ones may still be on their
    // way. The middle click asks for the other option; its rows applied late would replace the
    // ones expected here.
    Click(dialog, IDC_GX_COMPLETED);
    Click(dialog, IDC_GX_PENDING);
    Click(dialog, IDC_GX_COMPLETED);
    EXPECT_TRUE(Loaded(dialog));
    EXPECT_EQ(dialog.nBacklogMode, 1);
    CString text = Cell(dialog, 0, process);
    // The cell may carry more in brackets behind the count: "120(30)" is cut to "120" before the
    // comparison.
    if (text.Find(u'(') >= 0) text = text.Left(text.Find(u'('));
    EXPECT_EQ(text, CString::FromUtf8(std::to_string(received))) << CString(order).ToUtf8();
  });
}

TEST_F(ProcessBacklogE2eTest, ClosingWhileTheReplyStallsAppliesNothingAndEndsQuietly) {
  ASSERT_TRUE(OpenFrame());
  // Has to be set before the dialog sends its first request, which is the one held back.
  ASSERT_TRUE(m_admin->Call("GET", "/basic/test/next/reply", "path=/order/report/gx/expectant&ms=1500").Ok());
  // Unlike ShowBacklog this answer does not wait for the load, so the dialog closes with its
  // request still open.
  m_responder.AnswerDialog(u"CDlgReportGx", IDCANCEL, [](CWnd&) { return IDCANCEL; });
  {
    CDlgReportGx backlog;
    backlog.DoModal();
    // Checked inside the block: the dialog object is destroyed at the closing brace, and the
    // worker then finishes without it.
    EXPECT_EQ(CDlgReportGx::RunningWorkers(), 1) << "the worker still waits for its reply";
  }
  EXPECT_TRUE(WaitUntil([] { return CDlgReportGx::RunningWorkers() == 0; }));
  // Delivers what the ending worker may have posted, so that a late event meets the destroyed
  // dialog within this test and not in a later one.
  QCoreApplication::processEvents();
}

// The check box comes back as the user left it, the process columns as wide as the user's file.
TEST_F(ProcessBacklogE2eTest, TheCheckBoxAndTheProcessColumnWidthsAreTheUsers) {
  ASSERT_TRUE(OpenFrame());
  // The list is needed first, as the name of its head is the key of the saved column.
  ASSERT_TRUE(PageHost().RefreshProcessList());
  const CString first = static_cast<CDBProcessData*>(PageHost().g_processList.GetHead())->cName;
  tag_GridCtrl_TableAtrri saved;
  AddTableColumn(&saved, 1, first, first, CString(), u"ReportGx", 1, 0, 77, 1, 0, 0, 18, 0, 0, CString());
  ASSERT_TRUE(SaveUserTableAttr(u"ReportGx", saved));
  ShowBacklog(CString(), [&](CDlgReportGx& dialog) {
    EXPECT_FALSE(dialog.bShowSent);
    tag_GridCtrl_TableAtrri attr;
    dialog.GetGridPanel()->GetTableAttrFromGrid(attr);
    // Ends only this lambda, not the test. It also guards the next line, where operator[] would
    // insert an empty entry for a missing column.
    ASSERT_TRUE(attr.mapColumns.count(first));
    EXPECT_EQ(attr.mapColumns[first].iColWidth, 77);
    dialog.CheckDlgButton(IDC_GX_SHOW_SENT, BST_CHECKED);
    Click(dialog, IDC_GX_SHOW_SENT);
    EXPECT_TRUE(Loaded(dialog));
    EXPECT_TRUE(dialog.bShowSent);
  });
  // A new dialog object, so a checked box can only come from what the first one stored.
  ShowBacklog(CString(), [&](CDlgReportGx& dialog) {
    EXPECT_TRUE(dialog.bShowSent) << "remembered";
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_GX_SHOW_SENT), BST_CHECKED);
  });
}

}  // namespace

// 员工产量报表 opened from 工序收发's 产量报表 against loomserve: the workers' rows of the chosen
// process against the test's own sums, failed replies emptying the table, the five-second refresh
// on the test clock, closing and reopening, the process remembered across a restart, full screen
// and Escape, and minimising.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>

#include "BCGPGridCtrl.h"
#include "DBEmployeeOutput.h"
#include "DBProcess.h"
#include "DlgEmployeeOutput.h"
#include "DlgViewEmployeeOutput.h"
#include "DlgWeightReceiverNew.h"
#include "HttpUrl.h"
#include "ManualTimerClock.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "WeightReceiverE2eFixture.h"

namespace {

std::string RectText(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

constexpr char kOutputPath[] = "/order/report/employee/output?";  // one line per request

class EmployeeOutputE2eTest : public WeightReceiverPageE2eTest {
 protected:
  void SetUp() override {
    WeightReceiverPageE2eTest::SetUp();
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    WeightReceiverPageE2eTest::TearDown();
  }

  // The process (made once, 0.5 a piece) and today's records of zhangsan and lisi there.
  static long long OutputProcess() {
    CDBProcessList processes;
    processes.RequestList(0);
    if (!processes.FindByName(u"产量窗")) {
      CDBProcessData process;
      process.cName = u"产量窗";
      process.dPrice = 0.5;
      EXPECT_GT(process.RequestAdd(), 0);
      processes.RequestList(0);
    }
    theApp().g_processList.RequestList(0);
    return processes.FindByName(u"产量窗")->ID;
  }
  static void MakeToday(const CString& prefix, int tickets) {
    std::unique_ptr<CStandardResult> made(HttpGetResult(
        u"/basic/test/trans/history",
        HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", 1) + HttpQueryParam(u"tickets", tickets) +
            HttpQueryParam(u"processes", CString(u"产量窗")) + HttpQueryParam(u"workers", CString(u"zhangsan,lisi")) +
            HttpQueryParam(u"days", 1) + HttpQueryParam(u"from", CTime::GetCurrentTime().Format(u"%Y-%m-%d")),
        FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  CDlgViewEmployeeOutput& OpenView() {
    Command(IDC_WR_OUTPUT, BN_CLICKED);
    QCoreApplication::processEvents();
    return *m_page->OutputView();
  }
  static void Choose(CDlgEmployeeOutput& page, const CString& name) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_PROCESS));
    combo->SetCurSel(combo->FindStringExact(-1, name));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EMPLOYEE_OUTPUT_PROCESS, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  }
  // Worker name -> "today_send today_recv month_send month_recv today_output month_output".
  static std::map<std::string, std::string> Shown(CDlgEmployeeOutput& page) {
    GridTableMap rows;
    page.GridPanel()->GetTableData(rows);
    std::map<std::string, std::string> shown;
    for (const auto& [number, row] : rows) {
      std::string line;
      for (const char16_t* cell :
           {u"today_send", u"today_recv", u"month_send", u"month_recv", u"today_output", u"month_output"})
        line += (line.empty() ? "" : " ") + row.at(cell).m_strText.ToUtf8();
      shown[row.at(u"cPersonName").m_strText.ToUtf8()] = line;
    }
    return shown;
  }
  // The service's row of each worker at the process, as the window shows it.
  static std::map<std::string, std::string> Expected(long long process) {
    std::vector<CDBEmployeeOutputData> rows;
    EXPECT_TRUE(RequestEmployeeOutput(process, rows));
    std::map<std::string, std::string> expected;
    for (const auto& r : rows)
      expected[r.cPersonName.ToUtf8()] = std::to_string(r.today_send) + " " + std::to_string(r.today_recv) + " " +
                                         std::to_string(r.month_send) + " " + std::to_string(r.month_recv) + " " +
                                         std::to_string(static_cast<int>(r.today_output)) + " " +
                                         std::to_string(static_cast<int>(r.month_output));
    return expected;
  }

  RequestLogSink m_log;
};

TEST_F(EmployeeOutputE2eTest, TheWindowShowsTheProcessesWorkersAndRefreshesEveryFiveSeconds) {
  const long long process = OutputProcess();
  // Three ten-piece tickets today: zhangsan two, lisi one, each sent and received back.
  MakeToday(u"EW", 3);
  loom::win::ManualTimerClock clock;
  Open();
  CDlgViewEmployeeOutput& view = OpenView();
  ASSERT_TRUE(view.GetSafeHwnd());
  EXPECT_TRUE(view.IsWindowVisible());
  CString caption;
  view.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"员工产量报表"));
  CDlgEmployeeOutput& page = *view.OutputPage();
  Choose(page, u"产量窗");
  EXPECT_EQ(page.ProcessId(), process);
  EXPECT_EQ(page.ProcessName(), CString(u"产量窗"));
  EXPECT_NE(m_log.Last(kOutputPath).find("nProcessID=" + std::to_string(process)), std::string::npos);
  const auto shown = Shown(page);
  ASSERT_EQ(shown.count("张三"), 1u);
  // The test's own sums: zhangsan 20 pieces each way, 20 x 0.5 = 10; lisi half of that.
  EXPECT_EQ(shown.at("张三").substr(0, 5), "20 20");
  EXPECT_EQ(shown.at("李四").substr(0, 5), "10 10");
  EXPECT_EQ(shown.at("张三").substr(shown.at("张三").size() - 5), "10 10");
  EXPECT_EQ(shown, Expected(process));
  CRect client;
  page.GridPanel()->GetClientRect(&client);
  EXPECT_GT(client.Height(), 100);  // the table takes the rest of the page
  loom::ui::testing::SaveScreenshot(view, "employee_output");

  // Every five seconds, on the test clock.
  MakeToday(u"EX", 2);
  const int asked = m_log.Count(kOutputPath);
  clock.Advance(4999);
  EXPECT_EQ(m_log.Count(kOutputPath), asked);
  clock.Advance(1);

  EXPECT_EQ(m_log.Count(kOutputPath), asked + 1);
  EXPECT_EQ(Shown(page).at("张三").substr(0, 5), "30 30");
  EXPECT_EQ(Shown(page), Expected(process));

  // Closing asks nothing and stops the timer; 产量报表 shows the window again and starts it.
  const int open = m_log.Count(kOutputPath);
  view.SendMessage(WM_CLOSE);
  QCoreApplication::processEvents();
  const int closed = m_log.Count(kOutputPath);
  EXPECT_EQ(closed, open);
  clock.Advance(20000);
  EXPECT_EQ(m_log.Count(kOutputPath), closed);
  EXPECT_EQ(&OpenView(), &view);
  EXPECT_TRUE(view.IsWindowVisible());
  const int reopened = m_log.Count(kOutputPath);
  EXPECT_EQ(reopened, closed + 1);  // the opener's refresh
  clock.Advance(5000);
  EXPECT_EQ(m_log.Count(kOutputPath), reopened + 1);
}

TEST_F(EmployeeOutputE2eTest, AFailedReplyEmptiesTheTableUntilTheNextOneSucceeds) {
  OutputProcess();
  MakeToday(u"EY", 1);
  Open();
  CDlgEmployeeOutput& page = *OpenView().OutputPage();
  Choose(page, u"产量窗");
  ASSERT_FALSE(Shown(page).empty());
  const struct {
    const char* name;
    const char16_t* mesg;  // a refusal
    const char16_t* data;  // a success with this data
    bool stopped;
  } cases[] = {
      {"an error code", u"测试拒绝", nullptr, false},
      {"an empty array", nullptr, u"[]", false},
      {"no reply", nullptr, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.OnRefresh();
    ASSERT_FALSE(Shown(page).empty());
    if (c.mesg || c.data) {
      std::unique_ptr<CStandardResult> armed(
          HttpGetResult(u"/basic/test/next/reply",
                        HttpQueryParam(u"path", CString(u"/order/report/employee/output")) +
                            (c.mesg ? HttpQueryParam(u"mesg", c.mesg) : HttpQueryParam(u"data", c.data)),
                        FALSE, u""));
      ASSERT_TRUE(armed && armed->IsSuccess());
    }
    if (c.stopped) UsePort(1);
    page.RefreshData();
    if (c.stopped) UsePort(Server().Port());
    EXPECT_TRUE(Shown(page).empty());
  }
}

TEST_F(EmployeeOutputE2eTest, EachRefreshShowsTheFirstRowsAgain) {
  OutputProcess();
  Open();
  CDlgEmployeeOutput& page = *OpenView().OutputPage();
  // Sixty workers, more than the table shows at once.
  std::string rows = "[";
  for (int i = 0; i < 60; ++i)
    rows += (i ? "," : "") + std::string(R"({"cPersonName":"工)") + std::to_string(i) + R"(","today_send":1})";
  rows += "]";
  auto arm = [&] {
    std::unique_ptr<CStandardResult> armed(
        HttpGetResult(u"/basic/test/next/reply",
                      HttpQueryParam(u"path", CString(u"/order/report/employee/output")) +
                          HttpQueryParam(u"data", CString::FromUtf8(rows)),
                      FALSE, u""));
    ASSERT_TRUE(armed && armed->IsSuccess());
  };
  CBCGPGridCtrl* grid = page.GridPanel()->GetGrid();
  ASSERT_NE(grid, nullptr);
  for (bool timer : {false, true}) {
    SCOPED_TRACE(timer ? "the timer's refresh" : "刷新");
    arm();
    page.RefreshData();
    ASSERT_EQ(grid->GetRowCount(), 60);
    grid->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_GT(grid->GetScrollPos(SB_VERT), 0);
    arm();
    if (timer)
      page.SendMessage(WM_TIMER, kEmployeeOutputTimer, 0);
    else
      page.OnRefresh();
    EXPECT_EQ(grid->GetRowCount(), 60);
    EXPECT_EQ(grid->GetScrollPos(SB_VERT), 0);
  }
}

TEST_F(EmployeeOutputE2eTest, OutputsAreWholeNumbersTruncatedTowardZero) {
  std::vector<CDBEmployeeOutputData> rows(4);
  rows[0].cPersonName = u"a";
  rows[0].today_output = 12.9;
  rows[0].month_output = -0.5;
  rows[1].today_output = 12;  // written as the integer literal 12
  rows[1].month_output = -12.9;
  rows[2].today_output = 1e12;
  rows[3].today_send = 7;
  const GridTableMap table = EmployeeOutputRows(rows);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at(0).at(u"today_output").m_strText, CString(u"12"));
  EXPECT_EQ(table.at(0).at(u"month_output").m_strText, CString(u"0"));
  EXPECT_EQ(table.at(1).at(u"today_output").m_strText, CString(u"12"));
  EXPECT_EQ(table.at(1).at(u"month_output").m_strText, CString(u"-12"));
  EXPECT_EQ(table.at(2).at(u"today_output").m_strText, CString(u"2147483647"));
  EXPECT_EQ(table.at(3).at(u"today_send").m_strText, CString(u"7"));
  EXPECT_EQ(table.at(0).at(u"today_output").m_byValueType, 2);
  EXPECT_EQ(table.at(3).at(u"today_send").m_byValueType, 1);
  // Through the request layer: an integer literal reads as that whole number.
  OutputProcess();
  std::unique_ptr<CStandardResult> armed(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/order/report/employee/output")) +
          HttpQueryParam(u"data", CString(uR"([{"cPersonName":"整数","today_output":12,"month_output":12.9},)"
                                          uR"({"cPersonName":"负","today_output":-0.5,"today_send":"3"}])")),
      FALSE, u""));
  ASSERT_TRUE(armed && armed->IsSuccess());
  std::vector<CDBEmployeeOutputData> read;
  ASSERT_TRUE(RequestEmployeeOutput(0, read));
  const GridTableMap shown = EmployeeOutputRows(read);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.at(0).at(u"today_output").m_strText, CString(u"12"));
  EXPECT_EQ(shown.at(0).at(u"month_output").m_strText, CString(u"12"));
  EXPECT_EQ(shown.at(1).at(u"today_output").m_strText, CString(u"0"));
  EXPECT_EQ(shown.at(1).at(u"today_send").m_strText, CString(u"0"));  // a text where a number belongs
}

TEST_F(EmployeeOutputE2eTest, FullScreenEscapeMinimiseAndTheRememberedProcess) {
  const long long process = OutputProcess();
  MakeToday(u"EZ", 1);
  Open();
  {
    CDlgViewEmployeeOutput& view = OpenView();
    CDlgEmployeeOutput& page = *view.OutputPage();
    Choose(page, u"产量窗");
    CRect normal;
    view.GetWindowRect(&normal);
    EXPECT_TRUE(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_PROCESS)->IsWindowVisible());

    // Escape outside full screen changes nothing.
    MSG escape{};
    escape.hwnd = page.GetSafeHwnd();
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    static_cast<CWnd&>(page).PreTranslateMessage(&escape);
    CRect now;
    view.GetWindowRect(&now);
    EXPECT_EQ(now, normal);
    EXPECT_EQ(view.IsFullScreen(), 0);

    page.OnFullScreen();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.IsFullScreen(), 1);
    EXPECT_FALSE(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_PROCESS)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_REFRESH)->IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_FULLSCREEN)->IsWindowVisible());
    CRect client;
    view.GetClientRect(&client);
    view.ClientToScreen(&client);
    // The client area is the screen's size; the offscreen window system moves a top-level window by
    // its frame margin after the move, so its corner is not checked here.
    EXPECT_EQ(client.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.Height(), GetSystemMetrics(SM_CYSCREEN));
    CRect frame;
    view.GetWindowRect(&frame);
    EXPECT_GT(frame.Width(), client.Width());  // the frame lies outside the client area
    EXPECT_DOUBLE_EQ(page.GridPanel()->GetGrid()->GetScale(), 3.0);
    loom::ui::testing::SaveScreenshot(view, "employee_output_fullscreen");
    // 全屏 again changes nothing.
    page.OnFullScreen();
    view.GetWindowRect(&now);
    EXPECT_EQ(now, frame);

    static_cast<CWnd&>(page).PreTranslateMessage(&escape);
    EXPECT_EQ(view.IsFullScreen(), 0);
    view.GetWindowRect(&now);
    EXPECT_EQ(RectText(now), RectText(normal));
    EXPECT_TRUE(page.GetDlgItem(IDC_EMPLOYEE_OUTPUT_PROCESS)->IsWindowVisible());
    EXPECT_DOUBLE_EQ(page.GridPanel()->GetGrid()->GetScale(), 1.0);

    // Minimising leaves the page's size.
    CRect before;
    page.GetWindowRect(&before);
    view.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    CRect after;
    page.GetWindowRect(&after);
    EXPECT_EQ(after.Size(), before.Size());
  }
  // Another run of the program: the opener, the window and the page made anew find the process
  // again by its name.
  Close();
  Open();
  CDlgEmployeeOutput& again = *OpenView().OutputPage();
  EXPECT_EQ(again.ProcessName(), CString(u"产量窗"));
  EXPECT_EQ(again.ProcessId(), process);
  EXPECT_NE(m_log.Last(kOutputPath).find("nProcessID=" + std::to_string(process)), std::string::npos);
}

}  // namespace

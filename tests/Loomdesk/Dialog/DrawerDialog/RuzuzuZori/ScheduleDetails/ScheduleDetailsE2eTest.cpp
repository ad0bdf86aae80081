// 生产进度明细 and 查看详情 against loomserve with seeded styles, their main pictures and orders:
// the rows in colour-group and size order (the unplaced after), the first query's style filter,
// the bodies, the pictures fetched only when changed, the full-screen picture, the declared count,
// the per-worker view with its process and worker lists, the remembered date range, the order
// search's command and a stopped service.
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppHelpers.h"
#include "DlgFZDReportDetails.h"
#include "DlgFZDShowDetails.h"
#include "DlgFullScreenPicture.h"
#include "DlgModifyGj.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "OrderLibrary.h"
#include "OrderViewE2eFixture.h"
#include "RegisterPages.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

// It has to be a style of the seeded orders. The expected request bodies spell it out as SC-0001,
// so a change here alone breaks them.
constexpr char16_t kStyle[] = u"SC-0001";

// Two seeded styles with main pictures; SC-0001 in two colour groups with a size the dictionary
// lacks and a second row of one group and size (another order), 横机 sent and received.
bool SeedSchedule() {
  // The flag lasts for the whole test program, so the data is added once for all cases. After a
  // failure it stays false and the next case tries both steps again.
  static bool seeded = false;
  if (seeded) return true;
  std::unique_ptr<CStandardResult> styles(
      HttpPostGetResult(u"/basic/test/style/library/seed", CString(), u"count=2&prefix=SC-", TRUE));
  if (!styles || !styles->IsSuccess()) return false;
  // In "trans" the second number tells sent (0) from received (1), the third is the colour group,
  // and size, pieces and worker follow. Group 0 in M therefore has 12 sent and 4 received by
  // zhangsan, and S has 2 sent by lisi.
  const CString orders =
      uR"([{"rd":{"cWeaveOrder":"SC-JG1","cKuanhao":"SC-0001","dRecordDate":"2025-06-10","dOrderDate":"2025-06-10"},)"
      uR"("details":[{"nRowNo":0,"nQuantity":10,"cMainClrName":"C02","cMainClrInfo":"米白","cChiMa":"M"},)"
      uR"({"nRowNo":0,"nQuantity":6,"cMainClrName":"C02","cMainClrInfo":"米白","cChiMa":"S"},)"
      uR"({"nRowNo":0,"nQuantity":3,"cMainClrName":"C02","cMainClrInfo":"米白","cChiMa":"4XL"},)"
      uR"({"nRowNo":1,"nQuantity":8,"cMainClrName":"C01","cMainClrInfo":"藏青","cChiMa":"L"}],)"
      uR"("trans":[["横机",0,0,"M",12,"zhangsan"],["横机",1,0,"M",4,"zhangsan"],["横机",0,0,"S",2,"lisi"]]},)"
      uR"({"rd":{"cWeaveOrder":"SC-JG2","cKuanhao":"SC-0002","dRecordDate":"2025-06-12"},)"
      uR"("details":[{"nRowNo":0,"nQuantity":5,"cMainClrName":"C01","cMainClrInfo":"藏青","cChiMa":"S"}]}])";
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/order/test/schedule/seed", orders, CString(), TRUE));
  seeded = added && added->IsSuccess();
  return seeded;
}

// Each case opens the report as a modeless child of the frame and compares its grid with the
// request bodies kept in LastQuery. One dialog is held at a time. Cell, Rows, RowOf and Select
// work on that one, so Open has to come before them.
class ScheduleDetailsE2eTest : public OrderViewE2eTest {
 protected:
  void SetUp() override {
    OrderViewE2eTest::SetUp();
    // The base has to be set up before this, as seeding goes through the service. A fatal failure
    // here keeps the case's body from running.
    ASSERT_TRUE(SeedSchedule());
  }
  void TearDown() override {
    // The dialog goes before the base's TearDown because the frame is its parent.
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog.reset();
    OrderViewE2eTest::TearDown();
  }
  // Closes the dialog of an earlier call, so a reference from that call is no longer valid. The
  // style is set before Create because the first query, which runs while the window is created,
  // filters by it.
  CDlgFZDReportDetails& Open(const CString& style = kStyle) {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog = std::make_unique<CDlgFZDReportDetails>(m_frame.get());
    m_dialog->m_strStyle = style;
    EXPECT_TRUE(m_dialog->Create(CDlgFZDReportDetails::IDD, m_frame.get()));
    m_dialog->ShowWindow(SW_SHOW);
    return *m_dialog;
  }
  CString Cell(int row, const CString& field) {
    CString text;
    m_dialog->GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  // One key a row, such as "SC-0001/C02/S", in the order of the grid, so that a single comparison
  // checks both the content and the sorting.
  std::vector<CString> Rows() {
    std::vector<CString> rows;
    for (int row = 0; row < m_dialog->GetGridPanel()->GetDataRowCount(); ++row)
      rows.push_back(Cell(row, u"cKuanhao") + u"/" + Cell(row, u"cMainClrName") + u"/" + Cell(row, u"cChiMa"));
    return rows;
  }
  // Gives -1 when no row has the key and the first one when several do. The grid is read afresh on
  // each call, since a query can move the rows.
  int RowOf(const CString& key) {
    const auto rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), key);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  }
  void Select(int row) {
    CDlgBCGGrid* panel = m_dialog->GetGridPanel();
    panel->SetCurSel(row, 0, FALSE);
  }

  std::unique_ptr<CDlgFZDReportDetails> m_dialog;
};

TEST_F(ScheduleDetailsE2eTest, TheOpenersStyleFiltersTheFirstQueryAndRowsComeInGroupAndSizeOrder) {
  CDlgFZDReportDetails& dialog = Open();
  std::map<CString, CString> filters;
  dialog.GetGridPanel()->SaveFilterBarTexts(filters);
  EXPECT_EQ(filters[u"cKuanhao"], CString(kStyle));
  // The style must be in the request itself, not just in the filter bar: the service does the
  // filtering, and the count has to agree with the page.
  EXPECT_NE(dialog.LastQuery().countBody.Find(u"\"fuzzymatchMap\": {\"cKuanhao\": \"SC-0001\"}"), -1)
      << dialog.LastQuery().countBody.ToUtf8();
  EXPECT_NE(dialog.LastQuery().pageBody.Find(u",\"filterItem\": \"\"}"), -1);
  EXPECT_EQ(dialog.LastQuery().pageBody.Find(u"statisticsMap\": {\"n"), -1) << "no footer, no sums";
  // Groups in the order of their keys ("SC-0001米白C02" before "SC-0001藏青C01"); sizes S, M, L..;
  // the 4XL the dictionary lacks after the placed rows.
  EXPECT_EQ(Rows(), (std::vector<CString>{u"SC-0001/C02/S", u"SC-0001/C02/M", u"SC-0001/C01/L", u"SC-0001/C02/4XL"}));
  const int m = RowOf(u"SC-0001/C02/M");
  EXPECT_EQ(Cell(m, u"横机发出"), CString(u"12"));
  EXPECT_EQ(Cell(m, u"横机收回"), CString(u"4"));
  EXPECT_EQ(Cell(m, u"横机未发出"), CString(u"0"));  // 12 sent of 10 pieces
  // Counted from what was sent, 12 - 4 = 8, and not from the 10 pieces ordered, which would give
  // 6.
  EXPECT_EQ(Cell(m, u"横机未收回"), CString(u"8"));
  EXPECT_EQ(Cell(m, u"整烫未发出"), CString(u"10"));  // a process without records: its figures from 0
  EXPECT_EQ(Cell(m, u"nUnFahuoNum"), CString(u"10"));
  EXPECT_EQ(Cell(m, u"cStyleName").IsEmpty(), false);
  // Pictures arrive after the rows, so the screenshot waits until none is outstanding.
  ASSERT_TRUE(WaitUntil([&] { return dialog.PendingPictures() == 0; }));
  loom::ui::testing::SaveScreenshot(dialog, "schedule_details");

  // The style filter is the first query's: cleared and 刷新, every style of the range.
  int column = -1;
  dialog.GetGridPanel()->GetFieldColumn(column, u"cKuanhao");
  // Changing the text alone is not relied on to query; the refresh command below does that.
  // m_strStyle was set at opening, so a body without SC-0001 shows that later queries go by the
  // filter bar.
  dialog.GetGridPanel()->GetGrid()->SetFilterBarText(column, u"");
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FZDRD_REFRESH, BN_CLICKED), 0);
  EXPECT_GE(RowOf(u"SC-0002/C01/S"), 0);
  EXPECT_EQ(dialog.LastQuery().countBody.Find(u"SC-0001"), -1);
}

TEST_F(ScheduleDetailsE2eTest, PicturesAreFetchedWhenMissingOrChangedAndTheirCellsFollow) {
  CDlgFZDReportDetails& dialog = Open();
  ASSERT_TRUE(WaitUntil([&] { return dialog.PendingPictures() == 0; }));
  const int row = RowOf(u"SC-0001/C02/M");
  ASSERT_GE(row, 0);
  const CString path = Cell(row, u"cMainPic");
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_EQ(path.Find(StyleLibraryPictureFolder(kStyle)), 0) << path.ToUtf8();
  ASSERT_TRUE(std::filesystem::exists(DiskPath(path))) << path.ToUtf8();
  // The file's write time is the evidence: if it is the same after another query, the picture was
  // not written again.
  const auto fetched = std::filesystem::last_write_time(DiskPath(path));

  // Unchanged: read, not fetched.
  dialog.QueryPage(1);
  ASSERT_TRUE(WaitUntil([&] { return dialog.PendingPictures() == 0; }));
  EXPECT_EQ(std::filesystem::last_write_time(DiskPath(path)), fetched);

  // Changed on this machine: fetched again over it.
  { std::ofstream(DiskPath(path), std::ios::binary | std::ios::trunc) << "changed"; }
  dialog.QueryPage(1);
  ASSERT_TRUE(WaitUntil([&] { return dialog.PendingPictures() == 0; }));
  std::ifstream back(DiskPath(path), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  // Other bytes than these mean that the file was replaced, and the cell must still name the same
  // path.
  EXPECT_NE(bytes, "changed");
  EXPECT_EQ(Cell(row, u"cMainPic"), path);
}

TEST_F(ScheduleDetailsE2eTest, ADoubleClickOnTheMainPictureOpensItFullScreenAndElsewhereNothing) {
  CDlgFZDReportDetails& dialog = Open();
  ASSERT_TRUE(WaitUntil([&] { return dialog.PendingPictures() == 0; }));
  CDlgBCGGrid* panel = dialog.GetGridPanel();
  QWidget* grid = panel->GetGrid()->GetWidget();
  QCursor::setPos(grid->mapToGlobal(grid->rect().center()));
  int picture = -1, style = -1;
  ASSERT_TRUE(panel->GetFieldColumn(picture, u"cMainPic"));
  ASSERT_TRUE(panel->GetFieldColumn(style, u"cKuanhao"));
  bool shown = false;
  // Registered before the first double click, so that a dialog opened by mistake is answered and
  // counted instead of holding up the case. Shown is read in the callback, while the dialog is
  // still open.
  m_responder.AnswerDialog(u"CDlgFullScreenPicture", IDCANCEL, [&](CWnd& window) {
    shown = dynamic_cast<CDlgFullScreenPicture&>(window).Shown() != nullptr;
    return IDCANCEL;
  });
  const int before = m_responder.Count(loom::ui::ModalKind::Dialog);
  GridCellRecord elsewhere{nullptr, 0, style, 0};
  dialog.SendMessage(UM_GRID_DBLCLK, reinterpret_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&elsewhere));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), before);
  // Row -1 is the header: the picture's column alone is not enough, a data row is needed as well.
  GridCellRecord header{nullptr, -1, picture, 0};
  dialog.SendMessage(UM_GRID_DBLCLK, reinterpret_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), before);
  GridCellRecord onPicture{nullptr, 0, picture, 0};
  dialog.SendMessage(UM_GRID_DBLCLK, reinterpret_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&onPicture));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), before + 1);
  EXPECT_TRUE(shown);
}

TEST_F(ScheduleDetailsE2eTest, TheDeclaredCountIsAskedStoredAndShownOrItsRefusalSaid) {
  CDlgFZDReportDetails& dialog = Open();
  // With no row selected, the command must only show a tip and ask for no count.
  dialog.GetGridPanel()->SetCurSel(-1, -1, FALSE);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FZDRD_MODIFY, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), CString(u"请选择一条数据"));
  // The cases build on each other, so their order matters: 12 is stored, -3 is refused and leaves
  // the 12, and an empty text is stored as 0.
  const struct {
    const char16_t* typed;
    const char16_t* tip;
    const char16_t* shown;
  } cases[] = {
      {u"12", u"修改报单数成功！", u"12"}, {u"-3", u"修改报单数失败！", u"12"}, {u"", u"修改报单数成功！", u"0"}};
  for (const auto& c : cases) {
    // Looked up again on each pass, as the list may have been filled anew after the last change.
    const int row = RowOf(u"SC-0001/C02/S");
    ASSERT_GE(row, 0);
    Select(row);
    // The answer has to be in place before the command, because the command returns only once the
    // modal dialog has closed.
    m_responder.AnswerDialog(u"CDlgModifyGj", IDOK, [&](CWnd& window) {
      window.SetDlgItemText(CDlgModifyGj::IDC_GJ_VALUE, c.typed);
      return IDOK;
    });
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FZDRD_MODIFY, BN_CLICKED), 0);
    EXPECT_EQ(LastTip(), CString(c.tip)) << CString(c.typed).ToUtf8();
    EXPECT_EQ(Cell(RowOf(u"SC-0001/C02/S"), u"nTaxationFormNums"), CString(c.shown)) << CString(c.typed).ToUtf8();
    // Without this, LastTip could return the tip of an earlier pass, and the check after Cancel
    // below would not find it empty.
    CloseTips();
  }
  m_responder.AnswerDialog(u"CDlgModifyGj", IDCANCEL);
  Select(0);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FZDRD_MODIFY, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), CString());
}

TEST_F(ScheduleDetailsE2eTest, ShowDetailsOpensTheWorkersViewOnTheRowsStyle) {
  CDlgFZDReportDetails& dialog = Open();
  Select(RowOf(u"SC-0001/C02/M"));
  CString style, body;
  int rows = -1;
  // The values are copied out while the dialog is open, since the case has no access to it once
  // the command returns.
  m_responder.AnswerDialog(u"CDlgFZDShowDetails", IDCANCEL, [&](CWnd& window) {
    auto& details = dynamic_cast<CDlgFZDShowDetails&>(window);
    style = details.m_strStyle;
    body = details.LastQuery().pageBody;
    rows = details.GetGridPanel()->GetDataRowCount();
    return IDCANCEL;
  });
  dialog.SendMessage(WM_COMMAND, ID_FZDRD_SHOW_DETAILS, 0);
  EXPECT_EQ(style, CString(kStyle));
  // The workers' view asks for exactly this style, whereas the report's own filter is a fuzzy
  // match.
  EXPECT_NE(body.Find(u"\"exactMatchMap\": {\"cKuanhao\": \"SC-0001\"}"), -1) << body.ToUtf8();
  EXPECT_EQ(body.Find(u"filterItem"), -1);
  // One row a worker and process: zhangsan's two records, sent and received, share a row.
  EXPECT_EQ(rows, 2);  // zhangsan and lisi on 横机
}

// Opens the workers' view directly on the style, without the report behind it, so m_dialog stays
// null unless a case also calls Open. The view has the frame as its parent too and is therefore
// destroyed before the base's TearDown.
class ShowDetailsE2eTest : public ScheduleDetailsE2eTest {
 protected:
  void TearDown() override {
    if (m_details && m_details->GetSafeHwnd()) m_details->DestroyWindow();
    m_details.reset();
    ScheduleDetailsE2eTest::TearDown();
  }
  CDlgFZDShowDetails& OpenDetails() {
    if (m_details && m_details->GetSafeHwnd()) m_details->DestroyWindow();
    m_details = std::make_unique<CDlgFZDShowDetails>(m_frame.get());
    m_details->m_strStyle = kStyle;
    EXPECT_TRUE(m_details->Create(CDlgFZDShowDetails::IDD, m_frame.get()));
    m_details->ShowWindow(SW_SHOW);
    return *m_details;
  }
  static void Choose(CDlgFZDShowDetails& details, CBCGPComboBox& combo, UINT id, const CString& text) {
    // A text not in the list gives -1, which clears the selection, and the message is sent all the
    // same. SetCurSel does not notify the dialog by itself.
    combo.SetCurSel(combo.FindStringExact(-1, text));
    details.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
  }
  std::unique_ptr<CDlgFZDShowDetails> m_details;
};

TEST_F(ShowDetailsE2eTest, AProcessChangeResetsTheWorkerAndAWorkerGoesByItsUserId) {
  CDlgFZDShowDetails& details = OpenDetails();
  EXPECT_NE(details.LastQuery().countBody.Find(u"\"exactMatchMap\": {\"cKuanhao\": \"SC-0001\"},"), -1)
      << details.LastQuery().countBody.ToUtf8();
  Choose(details, details.m_comboProcess, IDC_FZDSD_PROCESS, u"横机");
  // Stops the case before begin() of an empty map is dereferenced.
  ASSERT_FALSE(details.Workers().empty());
  // The map leads from the name shown in the list to the user's id. The request carries the id,
  // although its key is cUserName.
  const auto [name, id] = *details.Workers().begin();
  Choose(details, details.m_comboWorker, IDC_FZDSD_WORKER, name);
  EXPECT_NE(details.LastQuery().pageBody.Find(u"\"cProName\": \"横机\",\"cUserName\": \"" + id + u"\""), -1)
      << details.LastQuery().pageBody.ToUtf8();
  loom::ui::testing::SaveScreenshot(details, "schedule_by_worker");
  // Only the process is changed here, yet the worker chosen before must go back to 全部 with it.
  // Both keys are then left out of the body, not sent empty.
  Choose(details, details.m_comboProcess, IDC_FZDSD_PROCESS, u"全部");
  CString worker;
  details.m_comboWorker.GetLBText(details.m_comboWorker.GetCurSel(), worker);
  EXPECT_EQ(worker, CString(u"全部"));
  EXPECT_EQ(details.LastQuery().pageBody.Find(u"cUserName"), -1);
  EXPECT_EQ(details.LastQuery().pageBody.Find(u"cProName"), -1);
}

TEST_F(ShowDetailsE2eTest, TwoWorkersOfOneNameShowOnceWithTheFirstBindingsId) {
  // dupb is added first although dupa sorts before it, so the expected dupb tells the order of
  // binding from the order of the ids.
  for (const char16_t* id : {u"dupb", u"dupa"}) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/basic/user/insert", u"{\"cUserID\": \"" + CString(id) + u"\",\"cUserName\": \"同名工\"}", CString(), TRUE));
    ASSERT_TRUE(added && added->IsSuccess());
    // Binding needs the numeric ID, which is looked up here by the user id just added.
    std::unique_ptr<CStandardResult> info(HttpGetResult(u"/basic/user/info", u"&cUserID=" + CString(id), TRUE, u""));
    ASSERT_TRUE(info && info->ParseData() == 1);
    const CString uid(std::to_string(info->GetDataInt(u"ID")));
    std::unique_ptr<CStandardResult> process(HttpGetResult(u"/basic/process/list", u"&bDeleted=0", TRUE, u""));
    ASSERT_TRUE(process && process->ParseData() == 1 && process->GetDataArray() > 0);
    // Both users are bound to the first process of the list, so they stand side by side among its
    // workers.
    const CString pid(std::to_string(process->GetItemInt64(0, u"ID")));
    std::unique_ptr<CStandardResult> bound(HttpPostGetResult(
        u"/basic/user/insert/bind", u"[{\"UID\": " + uid + u",\"nProcessID\": " + pid + u"}]", u"&nUID=" + uid, TRUE));
    ASSERT_TRUE(bound && bound->IsSuccess()) << (bound ? bound->mesg.ToUtf8() : "");
  }
  // Opened only after both bindings, so that its worker list is loaded with them in place.
  CDlgFZDShowDetails& details = OpenDetails();
  int listed = 0;
  for (int i = 0; i < details.m_comboWorker.GetCount(); ++i) {
    CString text;
    details.m_comboWorker.GetLBText(i, text);
    if (text == u"同名工") ++listed;
  }
  EXPECT_EQ(listed, 1);
  ASSERT_TRUE(details.Workers().count(u"同名工"));
  EXPECT_EQ(details.Workers().at(u"同名工"), CString(u"dupb"));
}

TEST_F(ScheduleDetailsE2eTest, TheDateRangeComesBackWithItsCaption) {
  {
    // An empty style leaves the first query unfiltered, so that the range alone decides which rows
    // come.
    CDlgFZDReportDetails& dialog = Open(CString());
    // The range and its caption are set separately, without a query. Closing the window has to
    // store both for the next one to show them.
    dialog.m_btnDate.SetDateRange(COleDateTime(2025, 6, 1, 0, 0, 0), COleDateTime(2025, 6, 30, 0, 0, 0));
    dialog.m_btnDate.SetWindowText(u"2025-06-01 至 2025-06-30");
    dialog.DestroyWindow();
  }
  CDlgFZDReportDetails& dialog = Open(CString());
  CString caption;
  dialog.m_btnDate.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"2025-06-01 至 2025-06-30"));
  EXPECT_NE(dialog.LastQuery().countBody.Find(u"\"sDateBegin\": \"2025-06-01\",\"sDateEnd\": \"2025-06-30\""), -1);
  EXPECT_EQ(dialog.LastQuery().countBody.Find(u"cKuanhao"), -1) << "no style, no filter";
  EXPECT_GE(RowOf(u"SC-0002/C01/S"), 0);
  dialog.DestroyWindow();  // closing stores the range: a missing start is written after it
  // An empty start counts as no range at all: although an end was stored, the caption becomes 全部
  // and the query begins at 1970-01-01.
  WriteIniString(kFZDReportDetailsSection, u"DATACTRL_START", u"");
  CDlgFZDReportDetails& again = Open(CString());
  again.m_btnDate.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  EXPECT_NE(again.LastQuery().countBody.Find(u"\"sDateBegin\": \"1970-01-01\""), -1);
}

TEST_F(ScheduleDetailsE2eTest, AStoppedServiceSaysNetworkFailureAndLeavesEmptyGrids) {
  // The port is changed after SetUp, which still needed the service for seeding, and before Open,
  // whose first query is the one meant to fail. The short timeouts keep the case from waiting
  // long.
  UsePort(1);
  UseTimeouts(500, 1000);
  CDlgFZDReportDetails& dialog = Open();
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), 0);
  // Paging stays at one page even without rows; it does not drop to 0.
  EXPECT_EQ(dialog.Paging().nPageCount, 1);
  const auto tips = TipTexts();
  // The text is looked for among all tips, so it does not matter whether others were shown as
  // well.
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"网络异常")), tips.end());
  CDlgFZDShowDetails details(m_frame.get());
  ASSERT_TRUE(details.Create(CDlgFZDShowDetails::IDD, m_frame.get()));
  EXPECT_EQ(details.GetGridPanel()->GetDataRowCount(), 0);
  // This dialog lives on the stack and TearDown does not know it, so its window is destroyed
  // before the object goes out of scope.
  details.DestroyWindow();
}

}  // namespace

// 工序管理 (function 216) through the real frame against loomserve, the processes put in place
// with gaps and a tie in their order and one disabled: the grid, adding and editing through the
// process dialog, disabling and restoring, the order editing, the refill after an add elsewhere,
// printing and the help video.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBListHelpers.h"
#include "DBProcess.h"
#include "DlgProcessEdit.h"
#include "DlgTabProcessMgn.h"
#include "FileHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "Menu.h"
#include "PdfPrinterJournal.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "ShellOpen.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "UserCtrlDefValue.h"

namespace {

// Works the process page through sent messages and queued dialog answers, and checks the outcome
// in the grid, in the application's g_processList and in the service's own lists. The set-up puts
// the same five processes in place for each test, and Open fetches the list before it shows the
// page. Answers and refusals have to be queued before the click that uses them up. The derived
// print fixture adds a PDF printer and reads the codes back from the printed page.
constexpr int kProcessFunction = 216;
// All three bytes are equal, so the byte order of COLORREF makes no difference.
constexpr COLORREF kGrey = 0xBFBFBF;

// Stored in this order (ids ascending): 横机 2, 套口 5, 整烫 5 (a tie), 包装 9, 手缝 7 disabled.
constexpr const char* kProcesses =
    R"([{"cName":"横机","dPrice":3.5,"bSendReceive":1,"bDeleted":0,"nFlag":1,"iSort":2,"bCollarYarn":1,"bsfweightMust":1},)"
    R"({"cName":"套口","dPrice":1.2,"bSendReceive":1,"bDeleted":0,"nFlag":0,"iSort":5,"bCollarYarn":0,"bsfweightMust":0},)"
    R"({"cName":"整烫","dPrice":0.8,"bSendReceive":0,"bDeleted":0,"nFlag":0,"iSort":5,"bCollarYarn":0,"bsfweightMust":0},)"
    R"({"cName":"包装","dPrice":0.5,"bSendReceive":0,"bDeleted":0,"nFlag":0,"iSort":9,"bCollarYarn":0,"bsfweightMust":0},)"
    R"({"cName":"手缝","dPrice":1.0,"bSendReceive":0,"bDeleted":1,"nFlag":0,"iSort":7,"bCollarYarn":0,"bsfweightMust":0}])";

using Names = std::vector<CString>;

// Processes are addressed by name throughout, since the service gives the ids; Stored and RowOf
// turn a name into the record or the row.
class ProcessMgnPageE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  ProcessMgnPageE2eTest() : RuzuzuZoriFrameE2eFixture("processmgn") {}

  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    // This list and the flag below are reached through globals and outlive a test, so what an
    // earlier one left would decide how the page starts.
    GetUserCtrlDefValueList().DeleteAll();
    theApp().m_bProcessListChanged = FALSE;
    // Replaces the processes before the page is opened. The result is owned here, and a null one
    // is caught before IsSuccess is called on it.
    std::unique_ptr<CStandardResult> reset(
        HttpPostGetResult(u"/basic/test/process/reset", CString::FromUtf8(kProcesses), CString(), TRUE));
    ASSERT_TRUE(reset && reset->IsSuccess());
  }
  void TearDown() override {
    // The help test's handler holds a reference to a local vector. Dropping it here also covers a
    // test that an assertion ended early.
    loom::ui::SetShellOpenHandler({});
    RuzuzuZoriFrameE2eFixture::TearDown();
  }

  // The frame with the processes in use fetched, as the program's start-up leaves it, then the page.
  CDlgTabProcessMgn* Open(const CString& login = CString()) {
    // A failed login, a failed fetch and a page of another class all end in nullptr, so tests
    // assert the page before using it.
    if (!OpenFrame(login) || !theApp().RefreshProcessList()) return nullptr;
    return dynamic_cast<CDlgTabProcessMgn*>(ShowFunction(kProcessFunction));
  }
  // Goes straight to the page and reaches its handler even when the button is hidden or disabled;
  // whether a user could press it is checked with Visible and Enabled.
  static void Click(CDlgTabProcessMgn& page, UINT id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static void ShowDisabled(CDlgTabProcessMgn& page, bool show) {
    // The message alone does not toggle the box, so the state is set before the page is told.
    page.CheckDlgButton(IDC_PROCESS_SHOW_DISABLED, show ? BST_CHECKED : BST_UNCHECKED);
    Click(page, IDC_PROCESS_SHOW_DISABLED);
  }
  static Names Rows(CDlgTabProcessMgn& page) {
    Names names;
    CProcessDragRowGrid* grid = page.GetGrid();
    for (int r = 0; r < grid->GetRowCount(); ++r) names.push_back(grid->GetRow(r)->GetItem(0)->GetLabel());
    return names;
  }
  // The first row with the name, or -1. Row numbers change with each refill or drag, so look them
  // up again afterwards.
  static int RowOf(CDlgTabProcessMgn& page, const CString& name) {
    const Names names = Rows(page);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  // True only when each column is grey, the hidden ID column included; a single cell of another
  // colour makes it false.
  static bool Grey(CDlgTabProcessMgn& page, int row) {
    CBCGPGridRow* r = page.GetGrid()->GetRow(row);
    for (int c = 0; c < CDlgTabProcessMgn::kColCount; ++c)
      if (r->GetItem(c)->GetBackgroundColor() != kGrey) return false;
    return true;
  }
  // The rows selected as the user does it: a press on the first, Ctrl+presses on the others.
  static void SelectRows(CDlgTabProcessMgn& page, const std::vector<int>& rows) {
    CProcessDragRowGrid* grid = page.GetGrid();
    // Earlier selections would otherwise count along, and an empty list of rows leaves nothing
    // selected.
    grid->ClearSelection();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == 0)
        grid->SetCurSel(CBCGPGridItemID(rows[i], 0));
      else
        grid->SetCurSel(CBCGPGridItemID(rows[i], 0), SM_ADD_SEL_GROUP | SM_SINGLE_ITEM);
    }
  }
  // Asks the service afresh, 0 for the processes in use and 1 for the disabled ones, so it shows
  // what was stored whatever the page or the application holds.
  static Names ServiceNames(int deleted) {
    CDBProcessList list;
    list.RequestList(deleted);
    list.SortBySortIndex();
    return list.GetNames();
  }
  static Names CacheNames() { return theApp().g_processList.GetNames(); }
  // The record belongs to the static list and lives until the next call of Stored, which deletes
  // them all. Use it at once or copy what is needed; null when neither list has the name.
  static CDBProcessData* Stored(const CString& name) {
    static CDBProcessList all;
    all.DeleteAll();
    for (int deleted : {0, 1}) {
      CDBProcessList part;
      part.RequestList(deleted);
      for (POSITION pos = part.GetHeadPosition(); pos != nullptr;) all.AddTail(part.GetNext(pos));
      // The same objects now hang in all, so part lets go of them without deleting before it is
      // destroyed.
      part.RemoveAll();
    }
    return all.FindByName(name);
  }
  // The service refuses the nth request to the path from now on.
  static void RefuseNext(const char16_t* path, int nth = 1) {
    // nth counts from this call on: with 2 the first request to the path passes and the second is
    // refused.
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"n", nth) + HttpQueryParam(u"mesg", u"拒绝"), FALSE,
        u""));
    // A failure here ends only this helper; the test goes on without the refusal.
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // Answers the process dialog with these entries (name, rate), then IDOK.
  void AnswerProcessDialog(const CString& name, const CString& rate, CString* seenName = nullptr) {
    // The answer runs later, at the click, so name and rate are captured by copy. seenName is
    // copied as a pointer, and its target has to live until the dialog has been shown.
    m_responder.AnswerDialog(u"CDlgProcessEdit", IDOK, [=](CWnd& dialog) {
      CString shown;
      dialog.GetDlgItemText(IDC_PROCESS_EDIT_NAME, shown);
      // Taken before the field is overwritten, so it is what the page put into the dialog.
      if (seenName) *seenName = shown;
      dialog.SetDlgItemText(IDC_PROCESS_EDIT_NAME, name);
      dialog.SetDlgItemText(IDC_PROCESS_EDIT_PRICE, rate);
      return 0;
    });
  }
  // Drags the source row's name cell before or after the target row.
  static void Drag(CDlgTabProcessMgn& page, int source, int target, bool after) {
    CProcessDragRowGrid* grid = page.GetGrid();
    // Both rectangles are read before the first message, so the drop point refers to the rows as
    // they stood when the drag began.
    const CRect from = grid->GetRow(source)->GetItem(0)->GetRect();
    const CRect to = grid->GetRow(target)->GetItem(0)->GetRect();
    const int h = from.Height();
    auto mouse = [grid](UINT message, UINT flags, CPoint pt) {
      grid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
    };
    const CPoint start = from.CenterPoint();
    // A quarter of the row height off the centre picks the half of the target row: with a height
    // of 40 and the centre at 100, 110 means after and 90 before.
    const CPoint end(to.CenterPoint().x, to.CenterPoint().y + (after ? h / 4 : -h / 4));
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, start);
    // A first move of one row height towards the target, downwards when source and target are the
    // same, comes ahead of the move to the drop point. A drop onto itself thus leaves the row and
    // returns.
    mouse(WM_MOUSEMOVE, MK_LBUTTON, CPoint(start.x, start.y + (target < source ? -h : h)));
    mouse(WM_MOUSEMOVE, MK_LBUTTON, end);
    mouse(WM_LBUTTONUP, 0, end);
  }
  // IsWindowVisible asks the parents too, so true needs the page itself on the screen.
  static bool Visible(CDlgTabProcessMgn& page, UINT id) { return page.GetDlgItem(id)->IsWindowVisible() != FALSE; }
  static bool Enabled(CDlgTabProcessMgn& page, UINT id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
};

TEST_F(ProcessMgnPageE2eTest, TheGridShowsTheProcessesInTheirOrder) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  CProcessDragRowGrid* grid = page->GetGrid();
  ASSERT_EQ(grid->GetRowCount(), 4);
  const std::array<const char16_t*, 7> captions = {u"工序名", u"工价",         u"收发工序", u"上机",
                                                   u"领纱",   u"收发重量必填", u"ID"};
  ASSERT_EQ(grid->GetColumnCount(), 7);
  for (int c = 0; c < 7; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(grid->GetColumnName(c), CString(captions[static_cast<std::size_t>(c)]));
    // The ID column is hidden but keeps a width of its own, 100 against 220.
    EXPECT_EQ(grid->GetColumnWidth(c), c == 6 ? 100 : 220);
    EXPECT_EQ(grid->GetColumnAlign(c), 2);
    EXPECT_EQ(grid->GetHeaderAlign(c), 2);
    EXPECT_EQ(grid->GetColumnVisible(c), c != 6);
  }
  EXPECT_GE(grid->GetRowHeight(), 25);
  // By iSort, the tie by id; the disabled one hidden.
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"整烫", u"包装"}));
  CBCGPGridRow* first = grid->GetRow(0);
  // Only the first three characters count, so "3.5" and "3.50" both pass.
  EXPECT_EQ(first->GetItem(1)->GetLabel().Left(3), CString(u"3.5"));
  const Names texts = {first->GetItem(2)->GetLabel(), first->GetItem(3)->GetLabel(), first->GetItem(4)->GetLabel(),
                       first->GetItem(5)->GetLabel()};
  // 横机 has all four flags at 1. 整烫 with bSendReceive 0 shows 计件 in the same column below.
  EXPECT_EQ(texts, (Names{u"收发", u"是", u"是", u"是"}));
  EXPECT_EQ(grid->GetRow(2)->GetItem(2)->GetLabel(), CString(u"计件"));
  EXPECT_FALSE(first->GetItem(0)->IsAllowEdit());
  EXPECT_FALSE(Grey(*page, 0));
  // Both buttons of the rights for the administrator; ordering controls hidden.
  EXPECT_TRUE(Enabled(*page, IDC_PROCESS_EDIT));
  EXPECT_TRUE(Enabled(*page, IDC_PROCESS_DISABLE));
  EXPECT_FALSE(Visible(*page, IDC_PROCESS_SAVE_ORDER));
  EXPECT_FALSE(Visible(*page, IDC_PROCESS_HINT));
  EXPECT_EQ(page->GetDlgItem(IDC_PROCESS_HELP)->GetDlgCtrlID(), static_cast<int>(IDC_PROCESS_HELP));

  // The disabled one grey among the others in iSort order.
  ShowDisabled(*page, true);
  // 手缝 has iSort 7 and lands between 整烫 (5) and 包装 (9), in row 3.
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"整烫", u"手缝", u"包装"}));
  EXPECT_TRUE(Grey(*page, 3));
  EXPECT_FALSE(Grey(*page, 4));
  loom::ui::testing::SaveScreenshot(*m_frame, "process_mgn");

  // Remembered per user: the next opening shows them again.
  CloseFrame();
  page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_PROCESS_SHOW_DISABLED), BST_CHECKED);
  EXPECT_EQ(Rows(*page).size(), 5u);
}

TEST_F(ProcessMgnPageE2eTest, AProcessInBothListsShowsOnceGreyAndLeavesTheActiveList) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // The application's list still holds 手缝 as active (an older copy).
  auto stale = std::make_unique<CDBProcessData>();
  // The copy takes over the id, which makes both entries the same process; only the flag then says
  // it is in use.
  stale->Copy(*DBFindById64<CDBProcessData>(page->GetDisabledList(), Stored(u"手缝")->ID));
  stale->bDeleted = 0;
  theApp().g_processList.AddTail(stale.release());  // the list owns it
  ShowDisabled(*page, true);
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"整烫", u"手缝", u"包装"}));
  EXPECT_TRUE(Grey(*page, RowOf(*page, u"手缝")));
  EXPECT_EQ(theApp().g_processList.FindByName(u"手缝"), nullptr);
}

TEST_F(ProcessMgnPageE2eTest, AUserWithoutTheRightsGetsNeitherEditNorDisable) {
  CDlgTabProcessMgn* page = Open(u"wenyuan");  // 生产文员: 工序管理 without 126 and 127
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(Enabled(*page, IDC_PROCESS_EDIT));
  EXPECT_FALSE(Enabled(*page, IDC_PROCESS_DISABLE));
  EXPECT_TRUE(Enabled(*page, IDC_PROCESS_RESTORE));
  EXPECT_TRUE(Enabled(*page, IDC_PROCESS_ADD));
  // With a row selected, the grey entry below comes from the missing right and not from an empty
  // selection.
  SelectRows(*page, {0});
  CMenu bar;
  ASSERT_TRUE(page->PrepareContextMenu(bar));
  EXPECT_TRUE(bar.GetSubMenu(0)->GetMenuState(ID_PROCESS_MENU_DISABLE, MF_BYCOMMAND) & MF_GRAYED);
  // The menu's command does nothing without the right.
  m_responder.AnswerMessageBox(IDOK);
  // The queued IDOK would confirm a question if one came, and 横机 would then turn up among the
  // disabled ones. No message and an unchanged list together show that the command stopped at
  // once.
  page->SendMessage(WM_COMMAND, ID_PROCESS_MENU_DISABLE, 0);
  EXPECT_TRUE(m_responder.MessageTexts().empty());
  EXPECT_EQ(ServiceNames(1), (Names{u"手缝"}));
}

TEST_F(ProcessMgnPageE2eTest, AddingGivesTheNextSortIndexAndSelectsTheNewRow) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  AnswerProcessDialog(u"验针", u"0.35");
  Click(*page, IDC_PROCESS_ADD);
  // Points into the list inside Stored, so there must be no further call of Stored before its last
  // use below.
  const CDBProcessData* added = Stored(u"验针");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->iSort, 5) << "four in use + 1";
  // 5 ties with 套口 and 整烫 and goes after them by its id; 包装 (9) stays last.
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"整烫", u"验针", u"包装"}));
  // Row 3 is where 验针 landed, so the selection follows the new process and not the old position.
  EXPECT_TRUE(page->GetGrid()->IsRowSelected(3, TRUE));
  EXPECT_NE(theApp().g_processList.FindByName(u"验针"), nullptr);
  EXPECT_EQ(DBFindById64<CDBProcessData>(theApp().g_processList, added->ID)->cName, CString(u"验针"));
  EXPECT_FALSE(theApp().m_bProcessListChanged) << "its own add refilled the grid";

  // Refusals reopen the dialog with what was typed; Cancel then ends without a request.
  struct Case {
    const char* name;
    CString typed;
    std::vector<CString> tips;  // the tip shown, its start
  } cases[] = {
      {"empty name", u"  ", {u"工序名称不能为空！"}},
      {"a name the factory has", u"验针", {u"新增工序失败！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the tips of the round before, so that the last one read below belongs to this case.
    CloseTips();
    CString reopened;
    // Two answers for one click: the first confirms and is refused, the second finds the dialog
    // open again, reads the name and cancels.
    AnswerProcessDialog(c.typed, u"0.5");
    m_responder.AnswerDialog(u"CDlgProcessEdit", IDCANCEL, [&](CWnd& dialog) {
      dialog.GetDlgItemText(IDC_PROCESS_EDIT_NAME, reopened);
      return 0;
    });
    Click(*page, IDC_PROCESS_ADD);
    EXPECT_EQ(reopened, c.typed);
    // back() on an empty list would be undefined, so this has to stop the test first.
    ASSERT_FALSE(TipTexts().empty());
    // Only the start is compared, because the service's own message may follow after a line break.
    EXPECT_EQ(TipTexts().back().Left(c.tips[0].GetLength()), c.tips[0]);
  }
  EXPECT_NE(LastTip().Find(u"\n"), -1) << "the service's message follows";
  // The four at the start and 验针: neither refused entry was stored.
  EXPECT_EQ(ServiceNames(0).size(), 5u);
}

TEST_F(ProcessMgnPageE2eTest, ARefusedRefreshKeepsTheApplicationsList) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // Names are copied, not records, since a refresh may replace the records.
  const Names before = CacheNames();
  RefuseNext(u"/basic/process/list", 2);  // the refresh after the add; the first counts for iSort
  AnswerProcessDialog(u"锁眼", u"0.2");
  Click(*page, IDC_PROCESS_ADD);
  // The insert itself went through, so what follows tests the refused refresh alone.
  ASSERT_NE(Stored(u"锁眼"), nullptr);
  EXPECT_EQ(CacheNames(), before) << "no process lost for the other pages";
}

TEST_F(ProcessMgnPageE2eTest, EditingChangesTheCurrentActiveProcess) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  CloseTips();
  // An empty item id takes the current cell away, so the edit has no row to work on.
  page->GetGrid()->SetCurSel(CBCGPGridItemID());
  Click(*page, IDC_PROCESS_EDIT);
  EXPECT_EQ(LastTip(), CString(u"请选择需要修改的工序！"));

  ShowDisabled(*page, true);
  // A disabled process can be selected while shown, but the edit looks among the active ones only
  // and ends with a tip.
  SelectRows(*page, {RowOf(*page, u"手缝")});
  Click(*page, IDC_PROCESS_EDIT);
  EXPECT_EQ(LastTip(), CString(u"找不到相关工序！"));
  // Covers both clicks so far: neither the missing selection nor the disabled process opened the
  // dialog.
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0);

  SelectRows(*page, {RowOf(*page, u"套口")});
  CString shown;
  AnswerProcessDialog(u"套口", u"1.45", &shown);
  Click(*page, IDC_PROCESS_EDIT);
  EXPECT_EQ(shown, CString(u"套口"));
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  // The new rate has to reach the service and the application's list alike, as the other pages
  // read the latter.
  EXPECT_DOUBLE_EQ(Stored(u"套口")->dPrice, 1.45);
  EXPECT_DOUBLE_EQ(theApp().g_processList.FindByName(u"套口")->dPrice, 1.45);
  EXPECT_TRUE(page->GetGrid()->IsRowSelected(RowOf(*page, u"套口"), TRUE));

  // A refused change reopens the dialog with the typed rate.
  RefuseNext(u"/basic/process/update");
  CString reopened;
  // The first answer types 9.99 and confirms, the refusal brings the dialog back, and the second
  // answer reads the rate and cancels.
  AnswerProcessDialog(u"套口", u"9.99");
  m_responder.AnswerDialog(u"CDlgProcessEdit", IDCANCEL, [&](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_PROCESS_EDIT_PRICE, reopened);
    return 0;
  });
  Click(*page, IDC_PROCESS_EDIT);
  EXPECT_EQ(reopened, CString(u"9.99"));
  // The typed 9.99 stayed in the dialog; the stored rate is still that of the successful edit.
  EXPECT_DOUBLE_EQ(Stored(u"套口")->dPrice, 1.45);
}

TEST_F(ProcessMgnPageE2eTest, DisablingAndRestoringMoveTheSelectedRows) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  CloseTips();
  page->GetGrid()->ClearSelection();
  Click(*page, IDC_PROCESS_DISABLE);
  EXPECT_EQ(LastTip(), CString(u"请选择需要禁用的工序！"));

  // Nothing selected: both menu entries grey.
  CMenu none;
  ASSERT_TRUE(page->PrepareContextMenu(none));
  EXPECT_TRUE(none.GetSubMenu(0)->GetMenuState(ID_PROCESS_MENU_DISABLE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(none.GetSubMenu(0)->GetMenuState(ID_PROCESS_MENU_RESTORE, MF_BYCOMMAND) & MF_GRAYED);

  // Two whole rows, one of them already disabled: rows are counted, both ids sent.
  ShowDisabled(*page, true);
  SelectRows(*page, {RowOf(*page, u"整烫"), RowOf(*page, u"手缝")});
  page->GetGrid()->SelectRow(RowOf(*page, u"整烫"), FALSE);
  page->GetGrid()->SetCurSel(CBCGPGridItemID(RowOf(*page, u"手缝"), 0), SM_ADD_SEL_GROUP | SM_SINGLE_ITEM);
  CMenu both;
  ASSERT_TRUE(page->PrepareContextMenu(both));
  // 整烫 can be disabled and 手缝 restored, so a mixed selection leaves both entries available.
  EXPECT_FALSE(both.GetSubMenu(0)->GetMenuState(ID_PROCESS_MENU_DISABLE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(both.GetSubMenu(0)->GetMenuState(ID_PROCESS_MENU_RESTORE, MF_BYCOMMAND) & MF_GRAYED);

  // Only the next state change is refused. The second click further down repeats it with the same
  // rows selected and succeeds.
  RefuseNext(u"/basic/process/update/state");
  m_responder.AnswerMessageBox(IDOK);
  Click(*page, IDC_PROCESS_DISABLE);
  // Two selected rows are counted, although 手缝 is disabled already.
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"确认禁用选中的 2 个工序？"));
  EXPECT_EQ(LastTip(), CString(u"操作失败！"));
  EXPECT_EQ(ServiceNames(1), (Names{u"手缝"}));
  // After the refusal the page's own list still holds 手缝 alone; nothing was moved ahead of the
  // service's answer.
  EXPECT_EQ(page->GetDisabledList().GetCount(), 1);

  m_responder.AnswerMessageBox(IDOK);
  Click(*page, IDC_PROCESS_DISABLE);
  EXPECT_EQ(LastTip(), CString(u"禁用成功！"));
  // Sorted by iSort: 整烫 with 5 comes before 手缝 with 7.
  EXPECT_EQ(ServiceNames(1), (Names{u"整烫", u"手缝"}));
  EXPECT_EQ(page->GetDisabledList().GetNames(), (Names{u"整烫", u"手缝"})) << "not copied twice";
  EXPECT_EQ(theApp().g_processList.FindByName(u"整烫"), nullptr);
  EXPECT_TRUE(Grey(*page, RowOf(*page, u"整烫")));

  // Cancel at the question: nothing sent.
  SelectRows(*page, {RowOf(*page, u"整烫")});
  m_responder.AnswerMessageBox(IDCANCEL);
  Click(*page, IDC_PROCESS_RESTORE);
  EXPECT_EQ(ServiceNames(1).size(), 2u);

  m_responder.AnswerMessageBox(IDOK);
  Click(*page, IDC_PROCESS_RESTORE);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"确认还原选中的 1 个工序？"));
  EXPECT_EQ(LastTip(), CString(u"还原成功！"));
  EXPECT_EQ(ServiceNames(1), (Names{u"手缝"}));
  EXPECT_NE(theApp().g_processList.FindByName(u"整烫"), nullptr);
  EXPECT_FALSE(Grey(*page, RowOf(*page, u"整烫")));
}

TEST_F(ProcessMgnPageE2eTest, OrderEditingSavesTheDraggedOrder) {
  // Both inserts come before Open, so the page's first fetch has them: 验针 with 11 goes last, and
  // the disabled 挑撞 with 3 stays hidden.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/basic/process/insert", u"{\"ID\":0,\"cName\":\"验针\",\"iSort\":11,\"bDeleted\":0}", CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  std::unique_ptr<CStandardResult> hidden(HttpPostGetResult(
      u"/basic/process/insert", u"{\"ID\":0,\"cName\":\"挑撞\",\"iSort\":3,\"bDeleted\":1}", CString(), TRUE));
  ASSERT_TRUE(hidden && hidden->IsSuccess());
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Rows(*page), (Names{u"横机", u"套口", u"整烫", u"包装", u"验针"}));
  const Names disabled = page->GetDisabledList().GetNames();  // 挑撞 (3) before 手缝 (7)
  ASSERT_EQ(disabled, (Names{u"挑撞", u"手缝"}));

  // A header click never sorts.
  CProcessDragRowGrid* grid = page->GetGrid();
  // The horizontal span of column 0 joined with the top and bottom of the header, so the press
  // lands on the first caption.
  const CRect header = grid->GetColumnRect(0, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom);
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(header.CenterPoint().x, header.CenterPoint().y));
  grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(header.CenterPoint().x, header.CenterPoint().y));
  EXPECT_EQ(Rows(*page).front(), CString(u"横机"));
  // Before the mode starts a drag moves nothing.
  Drag(*page, 0, 3, true);
  EXPECT_EQ(Rows(*page).front(), CString(u"横机"));

  Click(*page, IDC_PROCESS_EDIT_ORDER);
  EXPECT_TRUE(page->IsOrdering());
  EXPECT_TRUE(Visible(*page, IDC_PROCESS_SAVE_ORDER));
  EXPECT_TRUE(Visible(*page, IDC_PROCESS_CANCEL_ORDER));
  EXPECT_TRUE(Visible(*page, IDC_PROCESS_HINT));
  // The box cannot be changed while ordering, so the rows to drag stay the ones in use and the
  // disabled ones stay out of the grid.
  EXPECT_FALSE(Visible(*page, IDC_PROCESS_SHOW_DISABLED));
  EXPECT_FALSE(Visible(*page, IDC_PROCESS_EDIT_ORDER));
  for (UINT id : {IDC_PROCESS_ADD, IDC_PROCESS_DISABLE, IDC_PROCESS_RESTORE}) EXPECT_FALSE(Enabled(*page, id)) << id;
  CMenu off;
  EXPECT_FALSE(page->PrepareContextMenu(off)) << "no context menu while ordering";

  // Drops: [source, target, after] and the order after them.
  const struct {
    int source, target;
    bool after;
    Names order;
  } drops[] = {
      {0, 2, true, {u"套口", u"整烫", u"横机", u"包装", u"验针"}},
      {2, 0, false, {u"横机", u"套口", u"整烫", u"包装", u"验针"}},
      {4, 1, true, {u"横机", u"套口", u"验针", u"整烫", u"包装"}},
      {3, 3, false, {u"横机", u"套口", u"验针", u"整烫", u"包装"}},  // onto itself
  };
  // Each drop starts from the rows the last one left. 横机 goes from row 0 behind 整烫 and from row 2
  // back to the top, then 验针 moves from row 4 behind row 1 and becomes row 2; the last drop
  // changes nothing.
  for (const auto& d : drops) {
    SCOPED_TRACE(testing::Message() << d.source << (d.after ? " after " : " before ") << d.target);
    Drag(*page, d.source, d.target, d.after);
    EXPECT_EQ(Rows(*page), d.order);
  }
  loom::ui::testing::SaveScreenshot(*m_frame, "process_mgn_ordering");

  // A refused save keeps the controls and the dragged rows, ends the ordering flag (the context
  // menu works again); a second 保存 sends again.
  RefuseNext(u"/basic/process/set/process/sort");
  Click(*page, IDC_PROCESS_SAVE_ORDER);
  EXPECT_EQ(LastTip(), CString(u"保存顺序失败！"));
  EXPECT_FALSE(page->IsOrdering());
  EXPECT_TRUE(Visible(*page, IDC_PROCESS_SAVE_ORDER));
  // The flag is off but the controls are still those of the ordering, so these buttons stay
  // disabled until a save succeeds.
  for (UINT id : {IDC_PROCESS_ADD, IDC_PROCESS_DISABLE, IDC_PROCESS_RESTORE}) EXPECT_FALSE(Enabled(*page, id)) << id;
  CMenu again;
  EXPECT_TRUE(page->PrepareContextMenu(again));
  EXPECT_EQ(Rows(*page)[2], CString(u"验针"));

  // The body: the five rows 1-5, then the hidden disabled ones 6, 7 in their list's order.
  const Names saved = {u"横机", u"套口", u"验针", u"整烫", u"包装", u"挑撞", u"手缝"};
  // Pairs each id with its position from 1: i = 0 gives 横机 the value 1, i = 6 gives 手缝 the value
  // 7. The ids are read from the service, and the text also fixes the order of the entries.
  std::string golden = "{\"mapDatas\":{";
  for (std::size_t i = 0; i < saved.size(); ++i)
    golden += (i ? ",\"" : "\"") + std::to_string(Stored(saved[i])->ID) + "\":" + std::to_string(i + 1);
  golden += "},\"cucode\":\"" + theApp().g_factoryCode.ToUtf8() + "\"}";
  // Opened after the refused save and the Stored lookups, so the last request to the sort path is
  // the one of the click below.
  ScopedRequestLog requests;
  Click(*page, IDC_PROCESS_SAVE_ORDER);
  EXPECT_NE(requests.Last("/basic/process/set/process/sort").find(golden), std::string::npos)
      << requests.Last("/basic/process/set/process/sort") << "\n"
      << golden;
  EXPECT_EQ(LastTip(), CString(u"编辑顺序成功！"));
  EXPECT_FALSE(page->IsOrdering());
  EXPECT_FALSE(Visible(*page, IDC_PROCESS_SAVE_ORDER));
  EXPECT_TRUE(Visible(*page, IDC_PROCESS_EDIT_ORDER));
  // The positions replace the old values without gaps or ties: 整烫 had 5 and now has 4, 手缝 had 7
  // and keeps it as the seventh.
  for (std::size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(Stored(saved[i])->iSort, static_cast<int>(i) + 1);
  EXPECT_EQ(theApp().g_processList.GetNames(), (Names{u"横机", u"套口", u"验针", u"整烫", u"包装"}));
  ShowDisabled(*page, true);
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"验针", u"整烫", u"包装", u"挑撞", u"手缝"}));

  // The order survives reopening; 取消并返回 and 修改 while ordering go back to the stored order.
  CloseFrame();
  page = Open();
  ASSERT_NE(page, nullptr);
  // The box was checked before the frame closed and is remembered, so it is switched off to see
  // the five in use.
  ShowDisabled(*page, false);
  EXPECT_EQ(Rows(*page), (Names{u"横机", u"套口", u"验针", u"整烫", u"包装"}));
  Click(*page, IDC_PROCESS_EDIT_ORDER);
  Drag(*page, 0, 4, true);
  EXPECT_EQ(Rows(*page).back(), CString(u"横机"));
  Click(*page, IDC_PROCESS_CANCEL_ORDER);
  EXPECT_EQ(Rows(*page).front(), CString(u"横机"));
  EXPECT_FALSE(page->IsOrdering());
  Click(*page, IDC_PROCESS_EDIT_ORDER);
  Drag(*page, 0, 4, true);
  // Selected by name, because the drag has just moved 套口 up from row 1.
  SelectRows(*page, {RowOf(*page, u"套口")});
  AnswerProcessDialog(u"套口", u"1.2");
  Click(*page, IDC_PROCESS_EDIT);
  // The edit refills the grid from the stored order and so drops the unsaved drag, yet the
  // ordering goes on.
  EXPECT_EQ(Rows(*page).front(), CString(u"横机")) << "the stored order again";
  EXPECT_TRUE(page->IsOrdering());
}

TEST_F(ProcessMgnPageE2eTest, AnAddOnTheOrderEntryRefillsTheGridOnActivation) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // An add elsewhere that did not go through the save: the grid stays.
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/basic/process/insert", u"{\"ID\":0,\"cName\":\"洗水\",\"iSort\":20}", CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  // Puts 洗水 into the application's list without raising the changed flag, so the activation below
  // finds no reason to refill.
  theApp().RefreshProcessList();
  page->SendMessage(UM_TAB_ACTIVATED, 0, 0);
  EXPECT_EQ(RowOf(*page, u"洗水"), -1);
  // Through the save, as the order entry page adds one.
  CDBProcessData process;
  process.cName = u"缩水";
  process.iSort = 21;
  // Static, so it works without a page. It stores the process, writes the new id back into the
  // record and raises the flag that the next activation looks at.
  ASSERT_TRUE(CDlgTabProcessMgn::SaveProcess(process, 1));
  EXPECT_GT(process.ID, 0);
  EXPECT_EQ(process.ID, Stored(u"缩水")->ID) << "the id the service answered";
  EXPECT_TRUE(theApp().m_bProcessListChanged);
  page->SendMessage(UM_TAB_ACTIVATED, 0, 0);
  EXPECT_NE(RowOf(*page, u"缩水"), -1);
  // The refill takes the whole list, so the process added around the save appears now as well.
  EXPECT_NE(RowOf(*page, u"洗水"), -1);
  EXPECT_TRUE(theApp().m_bProcessListChanged) << "the flag stays for the order entry";
}

// The print bridge with the PDF printer assigned to the template beside the program.
class ProcessMgnPrintE2eTest : public ProcessMgnPageE2eTest {
 protected:
  void SetUp() override {
    ProcessMgnPageE2eTest::SetUp();
    ASSERT_EQ(loom::testing::RegisterPdfPrinter(m_print), 0);
    const CString path = CDlgTabProcessMgn::TemplatePath();
    ASSERT_TRUE(FileExists(path)) << path.ToUtf8();
    // Keyed by the template's file name, in a file beside the template. The + 1 keeps the
    // backslash: in C:\a\b.repx the last one is at 4, so Left(5) gives the folder with its
    // separator.
    WriteIniValue(u"Printer", u"工序管理.repx", u"PDF打印机", path.Left(path.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  }
  std::vector<std::filesystem::path> Pdfs() const {
    std::vector<std::filesystem::path> files;
    // Iterating a missing folder would throw; before anything is printed the result is simply
    // empty.
    if (std::filesystem::exists(m_print.Disk("out")))
      for (const auto& entry : std::filesystem::directory_iterator(m_print.Disk("out"))) files.push_back(entry.path());
    return files;
  }
  // Returns what the command writes to its standard output, and an empty text when it cannot be
  // started. A tool that fails therefore shows up as missing text in the caller's check.
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    return out;
  }
  // A folder for each test, shared by the printer's journal, the PDFs under out and the page image
  // made from them.
  TempFolder m_print;
};

TEST_F(ProcessMgnPrintE2eTest, PrintingAsksForAllRowsAndPrintsTheList) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // Without a current row the print asks whether to take them all; IDNO ends it before a job is
  // made.
  page->GetGrid()->SetCurSel(CBCGPGridItemID());
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, IDC_PROCESS_PRINT);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"未选择数据是否全部打印?"));
  EXPECT_TRUE(loom::testing::ReadPrintJobs(m_print).empty());

  // The data set: one 主单 per row, its name also as the QR code text.
  const CString all = page->BuildPrintDataSet(TRUE);
  EXPECT_EQ(all.Find(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"), 0);
  // Stops at the opening of the ID element, since the id is given by the service and not known
  // here.
  const CString first =
      u"    <主单>\n        <工序名>横机</工序名>\n        <工价>3.5</工价>\n        <二维码>横机</二维码>\n"
      u"        <收发工序>收发</收发工序>\n        <上机>是</上机>\n        <领纱>是</领纱>\n"
      u"        <收发重量必填>是</收发重量必填>\n        <ID>";
  EXPECT_NE(all.Find(first), -1) << all.ToUtf8();
  int rows = 0;
  // Each search starts one character behind the last hit. The closing tags have a slash after the
  // bracket and do not match, so each row counts once.
  for (int at = all.Find(u"<主单>"); at >= 0; at = all.Find(u"<主单>", at + 1)) ++rows;
  EXPECT_EQ(rows, 4);
  SelectRows(*page, {1});
  // FALSE limits the data set to the selection, so only 套口 from row 1 may appear.
  const CString one = page->BuildPrintDataSet(FALSE);
  EXPECT_NE(one.Find(u"<工序名>套口</工序名>"), -1);
  EXPECT_EQ(one.Find(u"<工序名>横机</工序名>"), -1);

  page->GetGrid()->SetCurSel(CBCGPGridItemID());
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, IDC_PROCESS_PRINT);
  const auto jobs = loom::testing::ReadPrintJobs(m_print);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].first.find("主单:4"), std::string::npos) << jobs[0].first;
  const auto pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string png = m_print.Disk("page").string();
  // Draws the first page as an image at 150 dpi. With -singlefile no page number is added to the
  // name, so the file is page.png, which the next command reads.
  Run("pdftoppm -r 150 -png -f 1 -l 1 -singlefile '" + pdfs[0].string() + "' '" + png + "'");
  const std::string codes = Run("zbarimg -q --raw -Sbinary '" + png + ".png'");
  EXPECT_NE(codes.find("横机"), std::string::npos) << codes;  // the raw bytes of each code, one after the other
}

TEST_F(ProcessMgnPrintE2eTest, AMissingTemplateIsNamedAndNothingPrints) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  const std::filesystem::path shipped = DiskPath(CDlgTabProcessMgn::TemplatePath());
  const std::filesystem::path aside = shipped.string() + ".aside";
  std::filesystem::rename(shipped, aside);
  // With a row selected the question about printing everything does not come; no answer is queued
  // for it here.
  SelectRows(*page, {0});
  CloseTips();
  Click(*page, IDC_PROCESS_PRINT);
  // Put back before the first expectation, so that a failing check cannot leave the template
  // missing for other tests.
  std::filesystem::rename(aside, shipped);
  EXPECT_EQ(LastTip(), CDlgTabProcessMgn::TemplatePath() + u"文件不存在！");
  EXPECT_TRUE(loom::testing::ReadPrintJobs(m_print).empty());
}

TEST_F(ProcessMgnPageE2eTest, TheHelpLinkOpensTheVideoWithTheShell) {
  CDlgTabProcessMgn* page = Open();
  ASSERT_NE(page, nullptr);
  std::vector<CString> opened;
  // Takes the place of the shell, so nothing is really opened; TRUE reports success to the page.
  loom::ui::SetShellOpenHandler([&opened](const CString& target) {
    opened.push_back(target);
    return TRUE;
  });
  // The video is there: a missing one is told, not opened.
  const CString video = theApp().m_strDataRoot + u"\\用户文件\\订单\\HelpVideo\\常用功能-工序管理.mp4";
  std::filesystem::create_directories(DiskPath(video).parent_path());
  // An empty file is enough, since only its being there matters.
  std::fclose(std::fopen(DiskPath(video).c_str(), "wb"));
  CWnd* link = page->GetDlgItem(IDC_PROCESS_HELP);
  CRect r;
  link->GetClientRect(&r);
  // The position is in the link's own client coordinates, so the centre of its client rectangle
  // hits it wherever it sits on the page.
  link->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], video);
}

}  // namespace

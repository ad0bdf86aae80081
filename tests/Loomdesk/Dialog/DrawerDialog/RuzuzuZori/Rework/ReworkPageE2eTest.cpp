// 次品/返工登记 (function 217) opened through the real frame against loomserve: the first opening
// and what it remembers, the entry types, the input grid from the service's field settings, the
// splitter, the record list with its filters, pages and totals, the deletion with its prompts, a
// user without the deletion right and a stopped service.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DBUserBindProcess.h"
#include "DlgFieldSet.h"
#include "DlgStaffInfo.h"
#include "DlgStaffMgnTab.h"
#include "HttpHelpers.h"
#include "LoomdeskView.h"
#include "ReworkPageFixture.h"
#include "StaffPickerFilter.h"
#include "SystemMgnPages.h"

namespace {

class ReworkPageE2eTest : public ReworkPageFixture {
 protected:
  // 字段显示设置 of 更多功能 saved with a field's caption changed in the dialog.
  void SaveCaption(CDlgDefectiveAndRework& page, const char16_t* field, const CString& caption) {
    m_responder.AnswerMenu(ID_REWORK_FIELD_SETTINGS);
    m_responder.AnswerDialog(u"CDlgFieldSet", IDOK, [field, caption](CWnd& dialog) {
      auto& settings = static_cast<CDlgFieldSet&>(dialog);
      EXPECT_EQ(settings.GetScreenIndex(), 15);
      if (CDBGridFieldSet* found = settings.GetSettings().FindByFieldName(field)) found->ShowName = caption;
      return IDOK;
    });
    Click(page, IDC_REWORK_MORE);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
};

// Paints and resizes that reach each widget, counted from its creation or the last Clear.
class WidgetEvents : public QObject {
 public:
  WidgetEvents() { qApp->installEventFilter(this); }
  ~WidgetEvents() override { qApp->removeEventFilter(this); }
  int Count(const CWnd* wnd, QEvent::Type type) const {
    const QObject* widget = wnd ? wnd->GetWidget() : nullptr;
    const auto found = m_counts.find({widget, type});
    return found == m_counts.end() ? 0 : found->second;
  }
  void Clear() { m_counts.clear(); }
  // What is pending on screen delivered.
  static void Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint || e->type() == QEvent::Resize) ++m_counts[{watched, e->type()}];
    return false;
  }

 private:
  std::map<std::pair<const QObject*, QEvent::Type>, int> m_counts;
};

TEST_F(ReworkPageE2eTest, TheFirstOpeningShowsDefectsAndTheRemembersComeBack) {
  Seed(12);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"次品/返工登记"));
  EXPECT_EQ(page->GetEntryType(), 0);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_REWORK_DEFECTIVE), BST_CHECKED);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_REWORK_BY_BUNDLE), BST_UNCHECKED);
  EXPECT_EQ(page->GetSplitPos(), 270);
  CString caption;
  page->GetDateButton()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  CRect input;
  page->GetInputGrid()->GetWindowRect(&input);
  EXPECT_EQ(input.Width(), 260);
  // The administrator holds 131.
  EXPECT_NE(page->GetMoreMenu().GetSubMenu(0)->GetMenuState(ID_REWORK_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
  loom::ui::testing::SaveScreenshot(*m_frame, "rework_page");

  // Released left of 270 the splitter stays at 270; the layout runs once a drag.
  const int layouts = page->GetLayoutRuns();
  Drag(*page, 270, 200);
  EXPECT_EQ(page->GetSplitPos(), 270);
  EXPECT_EQ(page->GetLayoutRuns(), layouts + 1);
  Drag(*page, 270, 400);
  EXPECT_EQ(page->GetSplitPos(), 400);
  page->GetInputGrid()->GetWindowRect(&input);
  EXPECT_EQ(input.Width(), 390);

  // The type switched first: it rebuilds the input empty.
  ChooseType(*page, 1);
  SetInputGridValue(page->GetInputGrid(), u"cUserName", u"张三");
  SetInputGridValue(page->GetInputGrid(), u"cProName", u"套口");
  const CDBProcessData* process = theApp().g_processList.FindByName(u"套口");
  ASSERT_NE(process, nullptr);
  const CString processId(std::to_string(process->ID));
  ClosePage();
  CString stored;
  GetUserCtrlDefValueList().GetValue(stored, CDlgDefectiveAndRework::IDD, kReworkSplitKey, u"CEdit");
  EXPECT_EQ(stored, CString(u"400"));
  GetUserCtrlDefValueList().GetValue(stored, CDlgDefectiveAndRework::IDD, kReworkStaffKey, u"CEdit");
  EXPECT_EQ(stored, CString(u"zhangsan"));
  GetUserCtrlDefValueList().GetValue(stored, CDlgDefectiveAndRework::IDD, kReworkProcessKey, u"CEdit");
  EXPECT_EQ(stored, processId);
  ReadIniString(kSection, u"DATACTRL_TYPE", stored);
  EXPECT_EQ(stored, CString(u"全部"));

  // 2456 remembered unchecked: 返修录入; splitter, staff and process come back.
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetEntryType(), 1);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_REWORK_REWORK), BST_CHECKED);
  EXPECT_EQ(page->GetSplitPos(), 400);
  EXPECT_EQ(GetInputGridValue(page->GetInputGrid(), u"cUserName"), CString(u"张三"));
  EXPECT_EQ(GetInputGridValue(page->GetInputGrid(), u"cProName"), CString(u"套口"));
  EXPECT_NE(page->LastListBody().Find(u"\"ctype\": \"1\""), -1);
}

TEST_F(ReworkPageE2eTest, TheInputGridFollowsTheFieldSettingsAndItsPickLists) {
  for (int i = 1; i <= 7; ++i)
    GetUserTextStore()->AddText(CDlgDefectiveAndRework::IDD, kReworkDefectiveReasons,
                                u"原因" + CString(std::to_string(i)), TRUE);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CJumpGrid* grid = page->GetInputGrid();
  // The entry form of the defaults: the shown fields first, in their order.
  const char16_t* shown[] = {u"cBarCode", u"cUserName", u"cProName", u"cWeaveOrder", u"cKuanhao", u"cMainClrName"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(grid->GetRow(i)->GetItem(kInputGridKeyColumn)->FormatItem(), CString(shown[i]));
  EXPECT_EQ(Caption(*page, u"cBarCode"), CString(u"条码"));
  EXPECT_EQ(Caption(*page, u"nNum"), CString(u"数量 *"));
  EXPECT_TRUE(IsInputGridRowRequired(FindInputGridRow(grid, u"nNum")));
  // A hidden field still has its row.
  EXPECT_NE(FindInputGridRow(grid, u"cUserDefine10"), nullptr);
  EXPECT_NE(FindInputGridRow(grid, u"ID"), nullptr);

  std::vector<CString> reasons;
  page->GetRecentReasons(reasons);
  EXPECT_EQ(reasons, (std::vector<CString>{u"原因7", u"原因6", u"原因5", u"原因4", u"原因3", u"原因2"}));

  // With no process every bound staff member once, with the binding's remark; with one its staff.
  GridTableMap rows;
  page->ListStaffForProcess(rows);
  std::vector<CString> staff;
  for (const auto& [key, row] : rows) staff.push_back(row.at(u"cUserID").m_strText);
  EXPECT_EQ(std::count(staff.begin(), staff.end(), CString(u"zhangsan")), 1);
  EXPECT_TRUE(rows.begin()->second.count(u"cUserMemo"));
  SetInputGridValue(grid, u"cProName", u"套口");
  page->ListStaffForProcess(rows);
  staff.clear();
  for (const auto& [key, row] : rows) staff.push_back(row.at(u"cUserID").m_strText);
  std::sort(staff.begin(), staff.end());
  EXPECT_EQ(staff, (std::vector<CString>{u"lisi", u"zhangsan"}));
  // The order cell offers nothing without a staff member.
  EXPECT_EQ(page->ListReworkOrders(rows), 0);

  // Clearing keeps the staff and the process.
  SetInputGridValue(grid, u"cUserName", u"张三");
  SetInputGridValue(grid, u"cWeaveOrder", u"JG20260001");
  SetInputGridValue(grid, u"cReason", u"破洞");
  SetInputGridInt(grid, u"nNum", 3);
  page->ClearInputOrderValues();
  EXPECT_EQ(GetInputGridValue(grid, u"cWeaveOrder"), CString());
  EXPECT_EQ(GetInputGridValue(grid, u"cReason"), CString());
  EXPECT_EQ(GetInputGridValue(grid, u"nNum"), CString(u"0"));
  EXPECT_EQ(GetInputGridValue(grid, u"cUserName"), CString(u"张三"));
  EXPECT_EQ(GetInputGridValue(grid, u"cProName"), CString(u"套口"));
}

TEST_F(ReworkPageE2eTest, TheProcessAndOrderCellsListTheServicesAndNoSettingsLeaveNoRows) {
  std::unique_ptr<CStandardResult> seeded(
      HttpPostGetResult(u"/basic/test/order/search/seed", CString(), HttpQueryParam(u"count", 80), TRUE));
  ASSERT_TRUE(seeded && seeded->IsSuccess());
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CJumpGrid* grid = page->GetInputGrid();
  // The process cell offers the active processes in the service's order.
  CDBProcessList processes;
  ASSERT_TRUE(processes.RequestList(0));
  std::vector<CString> names;
  for (int i = 0; i < processes.GetCount(); ++i) names.push_back(processes.GetAtIndex(i)->cName);
  ASSERT_GE(names.size(), 2u);
  const CBCGPGridItem* process = FindInputGridRow(grid, u"cProName")->GetItem(1);
  std::vector<CString> options;
  for (int i = 0; i < process->GetOptionCount(); ++i) options.push_back(process->GetOption(i));
  EXPECT_EQ(options, names);

  // A known staff member: at most 50 open orders; a name the staff list does not know: none.
  GridTableMap rows;
  SetInputGridValue(grid, u"cUserName", u"张三");
  EXPECT_EQ(page->ListReworkOrders(rows), 50);
  EXPECT_EQ(rows.size(), 50u);
  SetInputGridValue(grid, u"cUserName", u"无此人");
  EXPECT_EQ(page->ListReworkOrders(rows), 0);

  // The service answers the field settings with none: the input grid has no rows.
  std::unique_ptr<CStandardResult> none(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/basic/grid/field/get/list")) + HttpQueryParam(u"data", CString(u"[]")), FALSE,
      u""));
  ASSERT_TRUE(none && none->IsSuccess());
  page->BuildInputGridRows();
  EXPECT_EQ(grid->GetRowCount(), 0);
}

TEST_F(ReworkPageE2eTest, SwitchingTheTypeRebuildsOnceAndAsksForTheOtherKind) {
  Seed(10);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 5);
  const int rebuilds = page->GetInputRebuilds();
  CDlgBCGGrid* panel = page->GetGridPanel();
  ChooseType(*page, 1);
  EXPECT_EQ(page->GetEntryType(), 1);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds + 1);
  EXPECT_NE(page->GetGridPanel(), panel);
  EXPECT_NE(page->LastListBody().Find(u"\"ctype\": \"1\""), -1);
  EXPECT_EQ(Cell(*page, 0, u"nType"), CString(u"返修录入"));
  loom::ui::testing::SaveScreenshot(*m_frame, "rework_page_rework");
  // The radio already shown: nothing rebuilt, nothing asked.
  panel = page->GetGridPanel();
  const CString body = page->LastListBody();
  ChooseType(*page, 1);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds + 1);
  EXPECT_EQ(page->GetGridPanel(), panel);
}

TEST_F(ReworkPageE2eTest, TheListFollowsTheFiltersAPageAtATimeWithItsRows) {
  Seed(60);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* panel = page->GetGridPanel();
  const int rows = panel->GetPageRows();
  ASSERT_GE(rows, 1);
  EXPECT_EQ(panel->GetDataRowCount(), std::min(30, rows));
  // Newest first: the last one (rework) is not shown; the one before is defective, 4 pieces at 1.15.
  EXPECT_EQ(Cell(*page, 0, u"nType"), CString(u"次品录入"));
  EXPECT_EQ(Cell(*page, 0, u"nNum"), CString(u"4"));
  EXPECT_EQ(Cell(*page, 0, u"fUnitPrice"), CString(u"1.15"));
  EXPECT_EQ(Cell(*page, 0, u"fTotalPrice"), CString(u"4.60"));
  EXPECT_FALSE(Cell(*page, 0, u"cProName").IsEmpty());
  EXPECT_FALSE(Cell(*page, 0, u"cUserName").IsEmpty());

  // A process: its decimal id; the finish state; a picked staff member; a name typed by hand.
  Select(*page, page->GetProcessFilter(), IDC_REWORK_PROCESS, 2);
  const long long processId = static_cast<long long>(page->GetProcessFilter().GetItemData(2));
  EXPECT_NE(page->LastListBody().Find(u"\"cprocessId\": \"" + CString(std::to_string(processId)) + u"\""), -1);
  for (int i = 0; i < panel->GetDataRowCount(); ++i)
    EXPECT_EQ(Cell(*page, i, u"nProcessID"), CString(std::to_string(processId)));
  page->GetProcessFilter().SetCurSel(0);
  Select(*page, page->GetFinishStateFilter(), IDC_REWORK_STATE, 2);
  EXPECT_NE(page->LastListBody().Find(u"\"cprocessId\": \"\",\"cstate\": \"1\""), -1);
  for (int i = 0; i < page->GetGridPanel()->GetDataRowCount(); ++i)
    EXPECT_EQ(Cell(*page, i, u"nFinishState"), CString(u"完成"));
  page->GetFinishStateFilter().SetCurSel(0);

  const CString picked[] = {u"张三", u"zhangsan"};
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->GetStaffFilter()),
                    reinterpret_cast<LPARAM>(picked));
  EXPECT_NE(page->LastListBody().Find(u"\"cuserId\": \"zhangsan\""), -1);
  for (int i = 0; i < page->GetGridPanel()->GetDataRowCount(); ++i)
    EXPECT_EQ(Cell(*page, i, u"cUserName"), CString(u"张三"));
  // Closed without a pick: nothing changes.
  const CString before = page->LastListBody();
  page->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&page->GetStaffFilter()), 0);
  EXPECT_EQ(page->LastListBody(), before);
  page->GetStaffFilter().SetWindowText(u"赵六");
  Click(*page, IDC_REWORK_REFRESH);
  EXPECT_NE(page->LastListBody().Find(u"\"cuserId\": \"\""), -1);

  // A page beyond the last falls back to page 1.
  page->QueryPage(5);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_EQ(page->GetGridPanel()->GetPageInfo().nCurPage, 1);

  // Rows a page stored below 1 count as 1: one row a page, as many pages as registrations.
  for (const int stored : {0, -3}) {
    SCOPED_TRACE(stored);
    ShowRowsAPage(*page, stored);
    EXPECT_NE(page->LastListBody().Find(u"\"nsize\": \"1\""), -1) << page->LastListBody().ToUtf8();
    EXPECT_EQ(page->Paging().nPageCount, 30);
    EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 1);
  }
}

TEST_F(ReworkPageE2eTest, DeletingAsksFirstAndTakesTheCheckedRowsOffTheService) {
  Seed(8, u"RD");
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 4);
  CloseTips();
  // Nothing checked (check boxes on, none ticked).
  Check(*page, {});
  page->OnBtnDelete();
  EXPECT_TRUE(Tipped(u"请选择要删除的数据!"));

  Check(*page, {0, 1});
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDNO);
  page->OnBtnDelete();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(ServiceCount(0), 4);

  // The service refuses: the grid stays.
  CloseTips();
  RefuseNext("/order/rework/del");
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  page->OnBtnDelete();
  EXPECT_TRUE(Tipped(u"删除失败!"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 4);
  EXPECT_EQ(ServiceCount(0), 4);

  CloseTips();
  Check(*page, {0, 1});
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  page->OnBtnDelete();
  EXPECT_TRUE(Tipped(u"删除成功!"));
  EXPECT_EQ(ServiceCount(0), 2);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 2);
  EXPECT_EQ(page->Paging().nCurPage, 1);
}

TEST_F(ReworkPageE2eTest, ThreeHundredBigIdsGoInPartsAndARefusedSecondPartIsListed) {
  constexpr long long kBase = (1LL << 40) + 11;
  RaiseIds(kBase);
  Seed(600, u"RB");  // 300 of each kind
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ShowRowsAPage(*page, 300);
  CDlgBCGGrid* grid = page->GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 300);
  const auto shownIds = [page, grid] {
    std::set<long long> ids;
    for (int i = 0; i < grid->GetDataRowCount(); ++i) ids.insert(std::stoll(Cell(*page, i, u"ID").ToUtf8()));
    return ids;
  };
  const std::set<long long> shown = shownIds();
  ASSERT_EQ(shown.size(), 300u);
  EXPECT_GE(*shown.begin(), kBase);
  std::vector<int> all(300);
  std::iota(all.begin(), all.end(), 0);
  Check(*page, all);

  CloseTips();
  RefuseNext("/order/rework/del", 2);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  m_responder.AnswerMessageBox(IDOK);
  page->OnBtnDelete();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_FALSE(Tipped(u"删除成功!"));
  ASSERT_FALSE(m_responder.Shown().empty());
  const CString listed = m_responder.Shown().back().text;
  EXPECT_EQ(listed.Left(6), CString(u"删除失败!\n"));
  EXPECT_NE(listed.Find(u"已删除 100 条，未删除 200 条"), -1) << listed.ToUtf8();

  // The first part is gone whole; page 1 shows what is left, and the list names exactly that.
  EXPECT_EQ(ServiceCount(0), 200);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  const std::set<long long> kept = shownIds();
  EXPECT_EQ(kept.size(), 200u);
  std::set<CString> lines;
  for (int at = 0; at <= listed.GetLength();) {
    const int end = listed.Find(u'\n', at) < 0 ? listed.GetLength() : listed.Find(u'\n', at);
    lines.insert(listed.Mid(at, end - at));
    at = end + 1;
  }
  for (long long id : shown) EXPECT_EQ(lines.count(u"ID " + CString(std::to_string(id))), kept.count(id)) << id;
}

TEST_F(ReworkPageE2eTest, NoticesSearchPageOneAndSavedFieldSettingsReachTheRecordGridOnly) {
  Seed(6);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const int rebuilds = page->GetInputRebuilds();
  // 0x148E: the record grid takes the settings again; the input grid stays.
  EXPECT_EQ(page->SendMessage(0x148E, 0, 0), 1);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 3);
  // The tab host's notice and the panel's style notice search page 1.
  for (const auto& [message, result] : {std::pair<UINT, LRESULT>(UM_PAGE_OPEN_PARAM, 1), {UM_GRID_REQUERY, 0}}) {
    Seed(2);
    EXPECT_EQ(page->SendMessage(message, 0, 0), result);
    EXPECT_NE(page->LastListBody().Find(u"\"npage\": \"1\""), -1);
  }
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 5);
  // 0x450 is taken and ignored.
  EXPECT_EQ(page->SendMessage(0x450, 0, 0), 0);
}

TEST_F(ReworkPageE2eTest, AUserWithoutTheRightHasNoDeleteItem) {
  CDlgDefectiveAndRework* page = OpenPage(u"wenyuan");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetMoreMenu().GetSubMenu(0)->GetMenuState(ID_REWORK_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(page->GetMoreMenu().GetSubMenu(0)->GetMenuState(ID_REWORK_FIELD_SETTINGS, MF_BYCOMMAND),
            static_cast<UINT>(-1));
}

TEST_F(ReworkPageE2eTest, AStoppedServiceEmptiesTheGridAndKeepsTheFilters) {
  Seed(4, u"RS");
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 2);
  page->GetFinishStateFilter().SetCurSel(1);
  SetInputGridValue(page->GetInputGrid(), u"cReason", u"破洞");
  Server().Stop();
  Click(*page, IDC_REWORK_REFRESH);
  // The request layer reported the failure.
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_EQ(page->Paging().nPageCount, 1);
  EXPECT_EQ(page->GetFinishStateFilter().GetCurSel(), 1);
  EXPECT_EQ(GetInputGridValue(page->GetInputGrid(), u"cReason"), CString(u"破洞"));
  Server().Restart();
}

TEST_F(ReworkPageE2eTest, TheInputGridRebuildsWithOnePaintAndADragLaysOutOnce) {
  Seed(4);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  WidgetEvents events;
  WidgetEvents::Flush();
  // The other type: a new input grid, painted once with its rows.
  events.Clear();
  ChooseType(*page, 1);
  WidgetEvents::Flush();
  EXPECT_EQ(events.Count(page->GetInputGrid(), QEvent::Paint), 1);
  EXPECT_GT(page->GetInputGrid()->GetRowCount(), 0);
  // The same grid's rows rebuilt from the settings: one paint.
  events.Clear();
  page->BuildInputGridRows();
  WidgetEvents::Flush();
  EXPECT_EQ(events.Count(page->GetInputGrid(), QEvent::Paint), 1);

  // A drag: the mouse moves lay out nothing, the release lays out once.
  const struct { int to, split, resizes; } drags[] = {{400, 400, 1}, {200, 270, 1}, {260, 270, 0}};
  int from = page->GetSplitPos();
  for (const auto& d : drags) {
    SCOPED_TRACE(d.to);
    WidgetEvents::Flush();
    events.Clear();
    const int layouts = page->GetLayoutRuns();
    Drag(*page, from, d.to);
    WidgetEvents::Flush();
    EXPECT_EQ(page->GetSplitPos(), d.split);
    EXPECT_EQ(page->GetLayoutRuns(), layouts + 1);
    EXPECT_EQ(events.Count(page->GetInputGrid(), QEvent::Resize), d.resizes);
    EXPECT_EQ(events.Count(page->GetGridPanel(), QEvent::Resize), d.resizes);
    from = page->GetSplitPos();
  }
}

TEST_F(ReworkPageE2eTest, FieldSettingsAddStaffAndStaffManagementFromThePage) {
  RegisterSystemMgnPages();
  Seed(4);
  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const auto fill = [&] {
    SetInputGridValue(page->GetInputGrid(), u"cUserName", u"张三");
    SetInputGridValue(page->GetInputGrid(), u"cProName", u"套口");
    SetInputGridValue(page->GetInputGrid(), u"cWeaveOrder", u"JG20260001");
    SetInputGridValue(page->GetInputGrid(), u"cReason", u"破洞");
  };
  const auto value = [&](const char16_t* key) { return GetInputGridValue(page->GetInputGrid(), key); };
  const auto recordCaption = [&](const char16_t* field) {
    tag_GridCtrl_TableAtrri attr;
    page->GetGridPanel()->GetTableAttrFromGrid(attr);
    const auto column = attr.mapColumns.find(field);
    return column == attr.mapColumns.end() ? CString(u"<none>") : column->second.strColShowName;
  };
  const CString reasonCaption = Caption(*page, u"cReason");

  // 字段显示设置 of 更多功能, cancelled: nothing rebuilt.
  fill();
  const int rebuilds = page->GetInputRebuilds();
  m_responder.AnswerMenu(ID_REWORK_FIELD_SETTINGS);
  m_responder.AnswerDialog(u"CDlgFieldSet", IDCANCEL);
  Click(*page, IDC_REWORK_MORE);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds);
  EXPECT_EQ(value(u"cWeaveOrder"), CString(u"JG20260001"));

  // Saved with a caption changed: the rows rebuilt with it, the order inputs cleared, staff and
  // process kept, the record grid styled with it and its rows kept.
  SaveCaption(*page, u"cReason", u"次品原因");
  EXPECT_EQ(page->GetInputRebuilds(), rebuilds + 1);
  EXPECT_EQ(Caption(*page, u"cReason"), CString(u"次品原因"));
  EXPECT_EQ(value(u"cWeaveOrder"), CString());
  EXPECT_EQ(value(u"cReason"), CString());
  EXPECT_EQ(value(u"cUserName"), CString(u"张三"));
  EXPECT_EQ(value(u"cProName"), CString(u"套口"));
  EXPECT_EQ(recordCaption(u"cReason"), CString(u"次品原因"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 2);
  SaveCaption(*page, u"cReason", reasonCaption);
  EXPECT_EQ(Caption(*page, u"cReason"), reasonCaption);

  // 添加员工 of the staff pop-up: a saved member is in the page's staff list; cancelled, the list stays.
  ASSERT_NE(page->GetStaffList(), nullptr);
  const INT_PTR staffBefore = page->GetStaffList()->GetCount();
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"rework01");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"返工员");
    return 0;
  });
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(page->GetStaffList()->GetCount(), staffBefore + 1);
  GridTableMap rows;
  page->ListStaffForFilter(rows);
  bool offered = false;
  for (const auto& [key, row] : rows) offered = offered || row.at(u"cUserID").m_strText == u"rework01";
  EXPECT_TRUE(offered);
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(page->GetStaffList()->GetCount(), staffBefore + 1);
  EXPECT_TRUE(CDBPersonInfoList::RequestDelete({u"rework01"}));

  // 员工管理: the staff page (function 209) opens beside this one.
  page->SendMessage(UM_STAFF_SELECTED, 0, 2);
  CLoomdeskView* view = m_template->GetView();
  ASSERT_EQ(view->GetTabCount(), 2);
  bool staffPage = false;
  for (int i = 0; i < view->GetTabCount(); ++i)
    staffPage = staffPage || dynamic_cast<CDlgStaffMgnTab*>(view->GetTabPage(i)) != nullptr;
  EXPECT_TRUE(staffPage);
}

// Last of the suite: it leaves a further process on the shared service.
TEST_F(ReworkPageE2eTest, AProcessIdAboveTwoToThe32KeepsItsStaffAndItsFilter) {
  constexpr long long kBase = (1LL << 32) + 21;
  std::unique_ptr<CStandardResult> raised(
      HttpGetResult(u"/basic/test/next/id",
                    HttpQueryParam(u"family", CString(u"process")) + HttpQueryParam(u"next", kBase), FALSE, u""));
  ASSERT_TRUE(raised && raised->IsSuccess());
  CDBProcessData big;
  big.cName = u"大号工序";
  ASSERT_EQ(big.RequestAdd(), 1);
  ASSERT_GE(big.ID, kBase);
  // 张三 bound to it besides his other processes.
  CDBUserBindProcessList bindings;
  bindings.RequestListByUserID(u"zhangsan");
  ASSERT_GT(bindings.GetCount(), 0);
  const int uid = bindings.GetAtIndex(0)->UID;
  auto binding = std::make_unique<CDBUserBindProcessData>();
  binding->nProcessID = big.ID;
  binding->cUserID = u"zhangsan";
  bindings.AddTail(binding.release());
  ASSERT_EQ(bindings.RequestInsertBind(uid), 1);

  CDlgDefectiveAndRework* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The input's process chosen: the staff pop-up searches that process's bindings by its whole id.
  SetInputGridValue(page->GetInputGrid(), u"cProName", big.cName);
  page->OnProcessChosen(big.cName);
  EXPECT_EQ(g_staffPickerFilter, 1);
  EXPECT_EQ(g_staffPickerProcessId, big.ID);
  CDBUserBindProcessList searched;
  searched.RequestListByProcess(g_staffPickerProcessId, CString());
  ASSERT_EQ(searched.GetCount(), 1);
  EXPECT_EQ(searched.GetAtIndex(0)->cUserID, CString(u"zhangsan"));
  GridTableMap rows;
  ASSERT_EQ(page->ListStaffForProcess(rows), 1);
  EXPECT_EQ(rows.at(0).at(u"cUserID").m_strText, CString(u"zhangsan"));

  // The process filter: its item data and the body keep the id.
  CComboBox& filter = page->GetProcessFilter();
  const int item = filter.FindStringExact(-1, big.cName);
  ASSERT_GE(item, 0);
  EXPECT_EQ(static_cast<long long>(filter.GetItemData(item)), big.ID);
  Select(*page, filter, IDC_REWORK_PROCESS, item);
  EXPECT_NE(page->LastListBody().Find(u"\"cprocessId\": \"" + CString(std::to_string(big.ID)) + u"\""), -1);
}

}  // namespace

// A page's staff column opens the staff picker over loomserve's staff:
// typing filters by text or pinyin initials, Enter and a click pick alike,
// the arrows move the selection, the size is kept, and what picks nothing
// leaves the cell as it was.
#include <QCursor>

#include "DBPersonInfo.h"
#include "DBUserBindProcess.h"
#include "EditPopupDlgs.h"
#include "Folders.h"
#include "GridPanelTestSupport.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpsE2eSupport.h"
#include "IniFile.h"
#include "PickerTestSupport.h"

namespace pickerstest {
namespace {

using gridpaneltest::AddColumn;
using gridpaneltest::PumpEvents;
using gridpaneltest::WaitUntil;

const CString kPageKey = u"XML_TEST_PICK_PAGE";
constexpr long long kBoundProcess = 3;  // 整烫 (and 包装 after it) of the seed

class StaffPickerE2e : public gridpaneltest::PanelFixture<httpstest::HttpsE2eTest> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (!CDBPersonInfoData::RequestInfo(u"zhangsanfeng")) {
      CDBPersonInfoData user;
      user.cUCode = u"DEMO01";
      user.cUserID = u"zhangsanfeng";
      user.cUserName = u"张三丰";
      user.cUserDuty = u"挡车工";
      ASSERT_TRUE(user.RequestAdd());
      // Bound to two processes.
      CDBPersonInfoData added;
      added.cUserID = u"zhangsanfeng";
      ASSERT_TRUE(added.RequestByUserId());
      CDBUserBindProcessList bindings;
      for (long long process : {kBoundProcess, kBoundProcess + 1}) {
        auto* binding = new CDBUserBindProcessData;
        binding->nProcessID = process;
        binding->cUserID = u"zhangsanfeng";
        binding->cUserName = u"张三丰";
        bindings.AddTail(binding);
      }
      ASSERT_EQ(bindings.RequestInsertBind(added.ID), 1);
    }
    tag_GridCtrl_TableAtrri picker;
    AddColumn(picker, 1, u"cUserID", u"工号", 100, 1, 0);
    AddColumn(picker, 2, u"cUserName", u"姓名", 120, 1, 0);
    WriteUserStyle(u"XmlPersonInfoSelect", picker);
    tag_GridCtrl_TableAtrri page;
    AddColumn(page, 1, u"cUserName", u"员工", 140);
    AddColumn(page, 2, u"cMemo", u"备注", 140);
    WriteUserStyle(kPageKey, page);
    CEditPopupDlg_PersonInfo::s_nSearchMode = 0;
  }

  // The page's panel: a staff column of kind 14 whose cells the pickers make.
  CDlgBCGGrid& MakeStaffPanel() {
    panels.push_back(MakePopupColumnPanel(page, kPageKey, u"cUserName", RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 2));
    return *panels.back();
  }
  CGridPopupDlgItemUserDlg* Cell(CDlgBCGGrid& panel, int row) {
    int column = -1;
    EXPECT_TRUE(panel.GetFieldColumn(column, u"cUserName"));
    return dynamic_cast<CGridPopupDlgItemUserDlg*>(panel.GetGrid()->GetRow(row)->GetItem(column));
  }
  CEditPopupDlg_PersonInfo* Open(CDlgBCGGrid& panel, CGridPopupDlgItemUserDlg* cell) {
    (void)panel;
    // The cell's drop-down button, as the grid hands it a press on the button.
    cell->OnClickButton(CRect(loom::grid::PopupButtonArea(*cell)).CenterPoint());
    auto* dlg = dynamic_cast<CEditPopupDlg_PersonInfo*>(cell->GetPopupDlg());
    if (dlg) PumpEvents();
    return dlg;
  }
  static void Type(CEditPopupDlg* dlg, const CString& text) {
    dlg->m_editSearch.SetWindowText(text);
    PumpEvents();
  }
  // A key typed in the search box, through the window as the user's keys come.
  static void Key(CEditPopupDlg* dlg, int key) {
    dlg->m_editSearch.SetFocus();
    QTest::keyClick(dlg->m_editSearch.GetWidget()->window()->windowHandle(), static_cast<Qt::Key>(key));
    PumpEvents();
  }
  static std::vector<CString> Shown(CEditPopupDlg* dlg) {
    std::vector<CString> names;
    CDlgBCGGrid* panel = dlg->GetPanel();
    for (auto it = panel->m_mapData.begin(); it != panel->m_mapData.end(); ++it) {
      const auto cell = it->second.find(u"cUserName");
      if (cell != it->second.end()) names.push_back(cell->second.m_strText);
    }
    return names;
  }
};

TEST_F(StaffPickerE2e, TypingFiltersByTextAndInitialsAndBothWaysOfPickingAgree) {
  CDlgBCGGrid& panel = MakeStaffPanel();
  CGridPopupDlgItemUserDlg* cell = Cell(panel, 0);
  ASSERT_NE(cell, nullptr) << "the pickers make the panel's kind-14 cells";
  std::vector<std::pair<CString, int>> picked;  // text of the cell and row told with the pick
  page.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == UM_GRID_POPUP_PICKED && lParam) {
      const auto* record = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
      picked.emplace_back(record->cell.pItem->FormatItem(), record->cell.nRow);
    }
    return CString();
  };

  CEditPopupDlg_PersonInfo* dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  const struct {
    const char16_t* typed;
    std::vector<CString> shown;
  } filters[] = {
      {u"zs", {u"张三", u"张三丰"}}, {u"ZS", {u"张三", u"张三丰"}}, {u"张s", {u"张三", u"张三丰"}}, {u"三z", {}},
      {u"zsf", {u"张三丰"}},
  };
  for (const auto& f : filters) {
    SCOPED_TRACE(CString(f.typed));
    Type(dlg, f.typed);
    EXPECT_EQ(Shown(dlg), f.shown);
  }
  loom::ui::testing::SaveScreenshot(*dlg->GetParent(), "picker_staff");
  // Enter picks the selected row (row 0 after each keystroke).
  Key(dlg, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), CString(u"张三丰"));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].first, CString(u"张三丰"));
  EXPECT_EQ(cell->m_mapPickedRow[u"cUserID"].m_strText, CString(u"zhangsanfeng"));

  // A click on the same row of the second cell's picker gives the same.
  CGridPopupDlgItemUserDlg* second = Cell(panel, 1);
  dlg = Open(panel, second);
  ASSERT_NE(dlg, nullptr);
  Type(dlg, u"zsf");
  CDlgBCGGrid* list = dlg->GetPanel();
  int column = -1;
  ASSERT_TRUE(list->GetFieldColumn(column, u"cUserName"));
  const QPoint at(CellCentre(*list, 0, column).x, CellCentre(*list, 0, column).y);
  QCursor::setPos(list->GetGrid()->GetWidget()->mapToGlobal(at));  // the pick looks where the mouse is
  QTest::mouseClick(list->GetGrid()->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(WaitUntil([&] { return second->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(second->FormatItem(), CString(u"张三丰"));
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[1], std::make_pair(CString(u"张三丰"), 1));
  page.peek = nullptr;
}

TEST_F(StaffPickerE2e, ArrowsMoveTheSelectionAndWhatPicksNothingKeepsTheValue) {
  CDlgBCGGrid& panel = MakeStaffPanel();
  CGridPopupDlgItemUserDlg* cell = Cell(panel, 0);
  ASSERT_NE(cell, nullptr);
  CEditPopupDlg_PersonInfo* dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  CDlgBCGGrid* list = dlg->GetPanel();
  int rows = 0;
  int columns = 0;
  list->GetGridSize(rows, columns);
  ASSERT_GE(rows, 5);
  Key(dlg, Qt::Key_Up);  // nothing or row 0 selected: row 0
  EXPECT_EQ(list->GetCurSelRowId(), 0);
  Key(dlg, Qt::Key_Down);
  Key(dlg, Qt::Key_Down);
  EXPECT_EQ(list->GetCurSelRowId(), 2);
  for (int i = 0; i < rows + 2; ++i) Key(dlg, Qt::Key_Down);
  EXPECT_EQ(list->GetCurSelRowId(), rows - 1);  // stays on the last row
  // After an arrow, Enter in the empty box picks the selected row instead of clearing.
  CString expected;
  ASSERT_TRUE(list->GetCellText(expected, rows - 1, u"cUserName"));
  Key(dlg, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), expected);

  // Text typed that matches nothing, then Enter: the value stays.
  dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  Type(dlg, u"三z");
  Key(dlg, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), expected);
  // A table-style change in the list closes it without a value.
  dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  dlg->SendMessage(UM_GRID_TABLE_STYLE_CHANGED, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), expected);
  // Enter in the empty box without arrows clears the cell.
  dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  Key(dlg, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), CString());
}

TEST_F(StaffPickerE2e, ThePickerReopensAtItsSavedSizeAndStaysUsableWithoutTheService) {
  const CString ini = GetUserOrderFolder() + u"DlgPosSave.ini";
  ASSERT_TRUE(MakeSureDirectoryTree(GetUserOrderFolder()));
  WriteIniValue(u"CEditPopupDlg_PersonInfo", u"width", u"400", ini);
  WriteIniValue(u"CEditPopupDlg_PersonInfo", u"height", u"600", ini);
  CDlgBCGGrid& panel = MakeStaffPanel();
  CGridPopupDlgItemUserDlg* cell = Cell(panel, 0);
  ASSERT_NE(cell, nullptr);
  CEditPopupDlg_PersonInfo* dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  CRect client;
  dlg->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 500);
  EXPECT_EQ(client.Height(), 600);
  Key(dlg, Qt::Key_Escape);
  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  PumpEvents();
  EXPECT_EQ(ReadIniValue(u"CEditPopupDlg_PersonInfo", u"height", ini), CString(u"600"));
  EXPECT_EQ(cell->FormatItem(), CString(u"旧值"));

  Server().Stop();
  dlg = Open(panel, cell);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(Shown(dlg).empty());
  Type(dlg, u"zs");
  EXPECT_TRUE(Shown(dlg).empty());
  Key(dlg, Qt::Key_Return);  // nothing to pick: the value stays
  ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
  EXPECT_EQ(cell->FormatItem(), CString(u"旧值"));
  Server().Restart();
}

TEST_F(StaffPickerE2e, WithThePagesRowsEachKeystrokeAsksTheServiceBySearchMode) {
  CDlgBCGGrid& panel = MakeStaffPanel();
  CGridPopupDlgItemUserDlg* cell = Cell(panel, 0);
  ASSERT_NE(cell, nullptr);
  cell->m_bLoadRows = FALSE;
  const struct {
    int mode;
    int process;
    const char16_t* typed;
    std::vector<CString> shown;
  } cases[] = {
      {1, static_cast<int>(kBoundProcess), u"张", {u"张三丰"}},  // the staff bound to the process
      {1, static_cast<int>(kBoundProcess) + 7, u"张", {}},       // nobody bound there
      {0, 0, u"三丰", {u"张三丰"}},                              // bindings of every process
      {2, 0, u"张三", {u"张三", u"张三丰"}},                     // staff by assignment
      {5, 0, u"张", {}},                                         // another mode asks nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CEditPopupDlg_PersonInfo::s_nSearchMode = c.mode;
    CEditPopupDlg_PersonInfo::s_nProcessID = c.process;
    CEditPopupDlg_PersonInfo* dlg = Open(panel, cell);
    ASSERT_NE(dlg, nullptr);
    Type(dlg, c.typed);
    EXPECT_EQ(Shown(dlg), c.shown);
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5)));
    PumpEvents();
  }
  CEditPopupDlg_PersonInfo::s_nSearchMode = 0;
}

}  // namespace
}  // namespace pickerstest

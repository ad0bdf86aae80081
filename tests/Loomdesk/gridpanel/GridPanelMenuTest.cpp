// The grid panel's header menu: how it is built for the clicked column, and what its commands
// do to the table, the files and the page.
#include <QDesktopServices>
#include <QUrl>
#include <fstream>

#include "BCGPHeaderItemDragWnd.h"
#include "DlgGridBatchEdit.h"
#include "DlgSetPrinter.h"
#include "Golden.h"
#include "GridPanelServices.h"
#include "GridPanelTestSupport.h"
#include "Menu.h"
#include "ResourceTable.h"
#include "TipRecorder.h"
#include "UiHooks.h"
#include "XlsExportCheck.h"

namespace gridpaneltest {
namespace {

// Checks a grid panel's header menu, from building its items to what its commands do to the
// columns, the rows, the written files and the page. MenuTest stores a style under kKey and
// replaces the panel services with recording callbacks before a panel is made, then puts the
// former services back. A panel takes its style when it is made, so a test that needs other
// settings writes them first. Commands arrive as WM_COMMAND with the clicked column set
// beforehand, and answers for modal dialogs are queued before the command that opens them.
// Exported and printed files are read back with outside programs.
const CString kKey = u"XML_TEST_GRIDPANEL_MENU";

// cA..cE shown and unfrozen, cHidden hidden.
tag_GridCtrl_TableAtrri MenuAttr() {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"cA", u"款号");
  AddColumn(attr, 2, u"cB", u"颜色");
  AddColumn(attr, 3, u"cC", u"尺码");
  AddColumn(attr, 4, u"cD", u"数量");
  AddColumn(attr, 5, u"cE", u"备注");
  AddColumn(attr, 6, u"cHidden", u"隐藏", 90, 0);
  // With this flag on the rows have check boxes, and print and export take the checked rows alone.
  // Tests that expect all three rows in the output set it to 0 first.
  attr.isMultiRowSelect = 1;
  attr.isShowSumBar = 1;
  return attr;
}

// Rows keyed by large record ids.
constexpr std::int64_t kBigKey = 9'000'000'000'123;
// Record i gets the key kBigKey + i and so lands at grid row i. The keys do not fit in 32 bits, so
// a place that narrowed them to int would lose the record.
GridTableMap MenuRows() {
  GridTableMap rows;
  const char16_t* codes[] = {u"K01", u"K02", u"K03"};
  for (int i = 0; i < 3; ++i) {
    GridRowMap& row = rows[kBigKey + i];
    GridRowSetCell(row, u"cA", codes[i], 6);
    // The ampersand and angle brackets have a meaning in XML, so they must be escaped in the print
    // data sets and still come back unchanged from the Excel file.
    GridRowSetCell(row, u"cB", u"红&<白>", 6);
    GridRowSetCell(row, u"cC", u"", 6);
    // Both texts look like something else: 001 would lose its zeros as a number, and 2026-01-05
    // could turn into a date. The export test expects them back character for character.
    GridRowSetCell(row, u"cD", i == 0 ? u"001" : u"2026-01-05", 6);
    GridRowSetCell(row, u"cE", u"备注", 6);
    GridRowSetCell(row, u"cHidden", u"x", 6);
    // MenuAttr has no cPass column, so this value sits in the row data without being shown. The
    // masking test adds the column and expects asterisks in place of the text.
    GridRowSetCell(row, u"cPass", u"Secret#1", 6, kGridCellKindSecret);
  }
  return rows;
}

// Holds the arguments of one printGridReport call, so that the preview test can compare them with
// what GetPrintDataSets returned.
struct PrintCall {
  CString title, columns, rows, statistics;
  bool landscape = false;
};

class MenuTest : public GridPanelTest {
 protected:
  void SetUp() override {
    GridPanelTest::SetUp();
    GridPanelServices services;
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending WM_COMMAND, so
    // the callback sends it to the owner itself. A result of 0 means nothing was chosen, and then
    // no command goes out.
    services.trackMenu = [this](CWnd* owner, CMenu* menu, int x, int y) {
      ++menusShown;
      const UINT command = static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD, x, y, owner));
      if (command) owner->SendMessage(WM_COMMAND, command, 0);
      return 1;
    };
    services.showLoading = [](int) {};
    services.hideLoading = [] {};
    // The answer starts as a copy of editorAnswer. The panel's attributes are copied in and
    // changed by editorEdit only when the answer is confirmed and an edit is set; a cancelled
    // answer leaves them out.
    services.runStyleEditor = [this](CDlgBCGGrid&, const tag_GridCtrl_TableAtrri& attr) {
      GridStyleEditorResult result = editorAnswer;
      if (result.bConfirmed && editorEdit) {
        result.attr = attr;
        editorEdit(result.attr);
      }
      return result;
    };
    services.printGridReport = [this](CString title, CString columns, CString rows, CString statistics,
                                      bool landscape) {
      prints.push_back({title, columns, rows, statistics, landscape});
    };
    // The folder is worked out at each call from the fixture's root, so files written below the
    // data root end up in the test's own install folder.
    services.dataRoot = [this] { return CString((root / "install").string()); };
    previous = SetGridPanelServices(services);
    WriteUserStyle(kKey, MenuAttr());
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they must be out of the global services before it is
    // destroyed.
    SetGridPanelServices(previous);
    GridPanelTest::TearDown();
  }

  // Makes a panel under kKey with the style last written there. A test that changes the style
  // therefore calls WriteUserStyle first and Panel afterwards.
  CDlgBCGGrid& Panel(const PanelOptions& options = {}) { return MakePanel(kKey, MenuRows(), options); }
  // Answers the grid's column number, or -1 when the field is not found. BuildHeaderMenu and
  // m_nMenuColumn use the same -1 for a click beside the columns.
  static int Column(CDlgBCGGrid& panel, const CString& field) {
    int column = -1;
    panel.GetFieldColumn(column, field);
    return column;
  }
  // Sets the clicked column by hand, as a right click on the header would, because WM_COMMAND
  // carries the command id alone. An empty field stands for no column. SendMessage returns after
  // the command has run, and PumpEvents then delivers posted notices, so a caller can count them
  // straight away.
  void Command(CDlgBCGGrid& panel, UINT id, const CString& field = CString()) {
    panel.m_nMenuColumn = field.IsEmpty() ? -1 : Column(panel, field);
    panel.SendMessage(WM_COMMAND, id, 0);
    PumpEvents();
  }
  static tag_GridCtrl_TableAtrri Attr(CDlgBCGGrid& panel) {
    tag_GridCtrl_TableAtrri attr;
    panel.GetTableAttrFromGrid(attr);
    return attr;
  }
  // The shown columns' ids in index order with their locks ("cA", "cD|1").
  static std::vector<CString> Order(const tag_GridCtrl_TableAtrri& attr) {
    // The map sorts the shown columns by iColIndex. Two columns with the same index would
    // overwrite each other, so a duplicate index shows up as an id missing from the list. Lock 0
    // gives the bare id, while lock 2 on cB gives cB|2.
    std::map<int, CString> byIndex;
    for (const auto& [id, column] : attr.mapColumns)
      if (column.isShow)
        byIndex[column.iColIndex] = column.iLock ? id + u"|" + CString(std::to_string(column.iLock)) : id;
    std::vector<CString> order;
    for (const auto& [index, id] : byIndex) order.push_back(id);
    return order;
  }

  GridPanelServices previous;
  GridStyleEditorResult editorAnswer;
  // Changes the attributes that a confirmed style editor hands back. While it is empty the editor
  // returns editorAnswer as it is.
  std::function<void(tag_GridCtrl_TableAtrri&)> editorEdit;
  std::vector<PrintCall> prints;
  int menusShown = 0;
};

// ---- building the menu ---------------------------------------------------------------------

struct MenuCase {
  const char* name;
  // Runs on the style before it is stored and the panel made, whereas the panel function below
  // changes the finished panel just before its menu is built. Either may be empty.
  std::function<void(tag_GridCtrl_TableAtrri&)> attr;
  std::function<void(CDlgBCGGrid&)> panel;
  const char16_t* column;  // null: not on a column
  // Command ids sorted by the state expected of them. An id found in none of the lists is not
  // checked for that case.
  std::vector<UINT> missing, present, checked, unchecked, grey, enabled;
};

TEST_F(MenuTest, BuildsTheMenuForTheClickedColumn) {
  auto attrOf = [](auto fn) { return std::function<void(tag_GridCtrl_TableAtrri&)>(fn); };
  const std::vector<MenuCase> cases = {
      {"right frozen, average",
       attrOf([](auto& a) {
         // The numbers choose the ticked items: lock 2 ticks the freeze-right item and sum type 3
         // the average. The next case does the same for sum type 2 and the count item.
         a.mapColumns[u"cC"].iLock = 2;
         a.mapColumns[u"cC"].enColSumType = 3;
       }),
       {},
       u"cC",
       {ID_GRID_UPDATE_STYLE, ID_GRID_SAVE_SERVER_STYLE, ID_GRID_SERVER_STYLE, ID_GRID_SAVE_BATCH, ID_GRID_BATCH_EDIT},
       {ID_GRID_INVERT_CHECKS},
       {ID_GRID_LOCK_RIGHT, ID_GRID_SUM_AVERAGE, ID_GRID_SHOW_COLUMN, ID_GRID_SUM_BAR, ID_GRID_MULTI_ROW},
       {ID_GRID_LOCK_NONE, ID_GRID_SUM_NONE, ID_GRID_SUM_TOTAL, ID_GRID_FILTER_BAR},
       {},
       {ID_GRID_FILTER_BAR, ID_GRID_MULTI_ROW}},
      {"sum and count map to their items",
       attrOf([](auto& a) { a.mapColumns[u"cD"].enColSumType = 2; }),
       {},
       u"cD",
       {},
       {},
       {ID_GRID_SUM_COUNT, ID_GRID_LOCK_NONE},
       {ID_GRID_SUM_TOTAL},
       {},
       {}},
      {"merged ranges",
       {},
       [](CDlgBCGGrid& p) { p.m_bHasMergedRanges = TRUE; },
       u"cA",
       {ID_GRID_INVERT_CHECKS},
       {},
       {},
       {},
       {ID_GRID_FILTER_BAR, ID_GRID_ALLOW_SORT, ID_GRID_WHOLE_ROW, ID_GRID_TITLE_FILTER, ID_GRID_MULTI_ROW,
        ID_GRID_MULTI_ROW_CLICK},
       {ID_GRID_SUM_BAR, ID_GRID_DRAG_COLUMNS, ID_GRID_LANDSCAPE}},
      {"no multi-row selection",
       attrOf([](auto& a) { a.isMultiRowSelect = 0; }),
       {},
       u"cA",
       {ID_GRID_INVERT_CHECKS},
       {},
       {},
       {ID_GRID_MULTI_ROW},
       {},
       {}},
      {"batch-editable column",
       attrOf([](auto& a) { a.mapColumns[u"cB"].batchEdit = 1; }),
       [](CDlgBCGGrid& p) {
         // The batch edit item needs this panel flag as well as the column's batchEdit; the case
         // after this one leaves the flag off and expects the item gone. The pending edit added
         // below is what brings the save item, which the first case expects to be missing.
         p.m_bBatchEdit = TRUE;
         p.m_mapBatchEdits[kBigKey][u"cB"] = u"蓝";
       },
       u"cB",
       {},
       {ID_GRID_BATCH_EDIT, ID_GRID_SAVE_BATCH},
       {},
       {},
       {},
       {}},
      {"batch edit off on the panel",
       attrOf([](auto& a) { a.mapColumns[u"cB"].batchEdit = 1; }),
       {},
       u"cB",
       {ID_GRID_BATCH_EDIT},
       {},
       {},
       {},
       {},
       {}},
      {"landscape flag",
       {},
       [](CDlgBCGGrid& p) { p.m_tableAttr.isPrintLandscape = 1; },
       u"cA",
       {},
       {},
       {ID_GRID_LANDSCAPE},
       {},
       {},
       {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    tag_GridCtrl_TableAtrri attr = MenuAttr();
    if (c.attr) c.attr(attr);
    WriteUserStyle(kKey, attr);
    CDlgBCGGrid& panel = Panel();
    if (c.panel) c.panel(panel);
    CMenu menu;
    ASSERT_TRUE(panel.BuildHeaderMenu(menu, c.column ? Column(panel, c.column) : -1));
    auto state = [&](UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND); };
    // GetMenuState answers -1 for an id the menu does not have. That value has all bits set, so an
    // absent id also fails the unchecked and enabled checks below.
    for (UINT id : c.missing) EXPECT_EQ(state(id), static_cast<UINT>(-1)) << id;
    for (UINT id : c.present) EXPECT_NE(state(id), static_cast<UINT>(-1)) << id;
    for (UINT id : c.checked) EXPECT_TRUE(state(id) & MF_CHECKED) << id;
    for (UINT id : c.unchecked) EXPECT_FALSE(state(id) & MF_CHECKED) << id;
    for (UINT id : c.grey) EXPECT_TRUE(state(id) & MF_GRAYED) << id;
    for (UINT id : c.enabled) EXPECT_FALSE(state(id) & MF_GRAYED) << id;
    // The old panel goes before the next case writes its style. Panels store their layout under
    // the same key, and a late write by the old one would replace the new style.
    panels.clear();
  }
}

TEST_F(MenuTest, OffAColumnTheColumnItemsAreGreyed) {
  CDlgBCGGrid& panel = Panel();
  CMenu menu;
  ASSERT_TRUE(panel.BuildHeaderMenu(menu, -1));
  CString text;
  // These items are addressed by position, counted from zero. Position 2 is the show item, whose
  // text is checked below without a column caption. The export item concerns the whole table and
  // stays enabled.
  for (UINT position : {2u, 3u, 4u}) EXPECT_TRUE(menu.GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) << position;
  menu.GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(text, u"显示");
  EXPECT_FALSE(menu.GetMenuState(ID_GRID_EXPORT_EXCEL, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MenuTest, HeaderRightClickShowsTheMenuUnlessThePageTurnedItOff) {
  CDlgBCGGrid& panel = Panel();
  const CString shot = CString(loom::ui::testing::ScreenshotDir() + "/grid_menu.png");
  // Stands at the place where the user would pick an item. Requests other than a pop-up menu get
  // false and are left unanswered here. The menu is moved over the grid and shown just for the
  // screenshot.
  responder->AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != loom::ui::ModalKind::PopupMenu) return false;
    if (request.widget) {
      request.widget->adjustSize();
      request.widget->move(panel.GetGrid()->GetWidget()->mapToGlobal(QPoint(120, 30)));
      request.widget->show();
      PumpEvents();
      loom::ui::testing::SaveScreenshot(request.widget, "grid_menu");
    }
    // Result 0 means no item was picked, so trackMenu counts the menu but sends no command.
    answer.result = 0;
    return true;
  });
  panel.GetGrid()->OnHeaderColumnRClick(Column(panel, u"cB"));  // as a right click on the caption
  PumpEvents();
  EXPECT_EQ(menusShown, 1);
  EXPECT_TRUE(panel.m_bMenuShown);
  ASSERT_EQ(responder->Count(loom::ui::ModalKind::PopupMenu), 1);
  const auto& items = responder->Shown().back().menuItems;
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i.second == u"导出Excel"; }));
  (void)shot;

  panel.m_bContextMenu = FALSE;
  // With the context menu off the count stays at 1, yet the clicked column must still be stored.
  // The right click therefore has to set m_nMenuColumn whether or not a menu follows.
  panel.SendMessage(UM_GRID_HEADER_RCLICK, 0, Column(panel, u"cD"));
  EXPECT_EQ(menusShown, 1);
  EXPECT_EQ(panel.m_nMenuColumn, Column(panel, u"cD"));
}

// ---- commands -----------------------------------------------------------------------------------

TEST_F(MenuTest, FreezingMovesTheColumnToItsBlock) {
  struct Case {
    const char* name;
    std::function<void(tag_GridCtrl_TableAtrri&)> start;
    UINT command;
    const char16_t* field;
    std::vector<CString> order;
  };
  // Freezing left puts the column behind those already frozen there: with cA frozen, cD becomes
  // second. Freezing right puts it last. Unfreezing keeps it beside the block it leaves, so with
  // cA and cB frozen left, cA lands just after cB, and with cD and cE frozen right, cE lands just
  // before cD.
  const std::vector<Case> cases = {
      {"fourth unfrozen to the left block",
       [](auto& a) { a.mapColumns[u"cA"].iLock = 1; },
       ID_GRID_LOCK_LEFT,
       u"cD",
       {u"cA|1", u"cD|1", u"cB", u"cC", u"cE"}},
      {"to the far right", {}, ID_GRID_LOCK_RIGHT, u"cB", {u"cA", u"cC", u"cD", u"cE", u"cB|2"}},
      {"left back next to the left block",
       [](auto& a) {
         a.mapColumns[u"cA"].iLock = 1;
         a.mapColumns[u"cB"].iLock = 1;
       },
       ID_GRID_LOCK_NONE,
       u"cA",
       {u"cB|1", u"cA", u"cC", u"cD", u"cE"}},
      {"right back next to the right block",
       [](auto& a) {
         a.mapColumns[u"cD"].iLock = 2;
         a.mapColumns[u"cE"].iLock = 2;
       },
       ID_GRID_LOCK_NONE,
       u"cE",
       {u"cA", u"cB", u"cC", u"cE", u"cD|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_GridCtrl_TableAtrri attr = MenuAttr();
    if (c.start) c.start(attr);
    // The three freeze commands have consecutive ids, so the distance from ID_GRID_LOCK_NONE is
    // the lock value itself: 0 for none, 1 for left and 2 for right. Renumbering the ids would
    // break this.
    EXPECT_TRUE(FreezeTableColumn(attr, c.field, static_cast<int>(c.command - ID_GRID_LOCK_NONE)));
    EXPECT_EQ(Order(attr), c.order);
    // The moves renumber the five shown columns among the indexes 1 to 5, and the hidden column
    // has to keep index 6.
    EXPECT_EQ(attr.mapColumns[u"cHidden"].iColIndex, 6);
    EXPECT_TRUE(IsTableColumnOrderSound(attr));
  }

  // Through the menu: freezing right twice applies once.
  CDlgBCGGrid& panel = Panel();
  Command(panel, ID_GRID_LOCK_RIGHT, u"cB");
  EXPECT_EQ(Order(Attr(panel)), (std::vector<CString>{u"cA", u"cC", u"cD", u"cE", u"cB|2"}));
  const int rebuiltRows = panel.GetGrid()->GetRowCount();
  // Takes one row out behind the panel's back. A rebuild would bring it back from the row data, so
  // a count that stays one short proves the repeated command left the grid alone.
  panel.GetGrid()->RemoveRow(0, FALSE);
  Command(panel, ID_GRID_LOCK_RIGHT, u"cB");
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), rebuiltRows - 1) << "the second freeze rebuilt the grid";
}

TEST_F(MenuTest, SumTypesAndTheSumBarAskForANewQueryOnlyUnderServicePaging) {
  struct Case {
    BOOL paging;
    UINT command;
    BYTE sumBarBefore;
    int requeries;
    // Used as a yes or no: 1 means the message must carry the panel's address, 0 that it must
    // carry zero. It has no effect in cases that expect no re-query.
    WPARAM wParam;  // of the re-query
    BYTE sumBarAfter;
    int layouts;  // UM_GRID_LAYOUT_CHANGED posted
  };
  // A changed sum type re-queries with the panel's address, and a totals row switched on
  // re-queries with zero, both under paging alone. Switching the row off asks for nothing.
  // Choosing a total or a count while the row is off also switches it on and posts a layout
  // change; choosing no sum leaves it off.
  const Case cases[] = {
      {FALSE, ID_GRID_SUM_TOTAL, 1, 0, 0, 1, 0},
      {TRUE, ID_GRID_SUM_TOTAL, 1, 1, 1, 1, 0},
      {TRUE, ID_GRID_SUM_AVERAGE, 1, 1, 1, 1, 0},
      {TRUE, ID_GRID_SUM_BAR, 0, 1, 0, 1, 1},
      {TRUE, ID_GRID_SUM_BAR, 1, 0, 0, 0, 1},
      {FALSE, ID_GRID_SUM_BAR, 0, 0, 0, 1, 1},
      // A total chosen while the totals row is off brings the row.
      {TRUE, ID_GRID_SUM_TOTAL, 0, 1, 1, 1, 1},
      {FALSE, ID_GRID_SUM_COUNT, 0, 0, 0, 1, 1},
      {TRUE, ID_GRID_SUM_NONE, 0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " paging " << c.paging << " bar " << int(c.sumBarBefore));
    tag_GridCtrl_TableAtrri attr = MenuAttr();
    attr.isShowSumBar = c.sumBarBefore;
    WriteUserStyle(kKey, attr);
    PanelOptions options;
    options.paging = c.paging;
    CDlgBCGGrid& panel = Panel(options);
    // Making the panel may already have sent messages to the page, so the list is emptied to count
    // those of the command alone.
    page.notes.clear();
    Command(panel, c.command, u"cD");
    EXPECT_EQ(page.Count(UM_GRID_REQUERY), c.requeries);
    if (c.requeries) {
      const WPARAM expected = c.wParam ? reinterpret_cast<WPARAM>(&panel) : 0;
      for (const Note& note : page.notes) {
        if (note.message == UM_GRID_REQUERY) {
          EXPECT_EQ(note.wParam, expected);
        }
      }
    }
    EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), c.layouts);
    EXPECT_EQ(panel.m_tableAttr.isShowSumBar, c.sumBarAfter);
    if (c.command == ID_GRID_SUM_TOTAL) {
      EXPECT_EQ(panel.m_tableAttr.mapColumns[u"cD"].enColSumType, 1);
    }
    panels.clear();
  }
}

TEST_F(MenuTest, TableFlagsToggleAndApply) {
  struct Case {
    UINT command;
    // A pointer to member lets one loop read the flag that belongs to each command, without a
    // branch per flag.
    BYTE tag_GridCtrl_TableAtrri::*flag;
    bool layoutPosted;
  };
  const Case cases[] = {
      {ID_GRID_FILTER_BAR, &tag_GridCtrl_TableAtrri::isShowSortBar, true},
      {ID_GRID_ALLOW_SORT, &tag_GridCtrl_TableAtrri::isAllowSort, false},
      {ID_GRID_WHOLE_ROW, &tag_GridCtrl_TableAtrri::isWholeRowSelect, false},
      {ID_GRID_DRAG_COLUMNS, &tag_GridCtrl_TableAtrri::isEnableDragCol, false},
      {ID_GRID_LANDSCAPE, &tag_GridCtrl_TableAtrri::isPrintLandscape, false},
      {ID_GRID_TITLE_FILTER, &tag_GridCtrl_TableAtrri::isShowTitleFilter, false},
      {ID_GRID_MULTI_ROW, &tag_GridCtrl_TableAtrri::isMultiRowSelect, false},
      {ID_GRID_MULTI_ROW_CLICK, &tag_GridCtrl_TableAtrri::IsMultiRowSelectNoLoseFocus, false},
  };
  CDlgBCGGrid& panel = Panel();
  // Marks the panel as sitting in a pop-up. In this state each flag command is expected to send
  // the page exactly one UM_GRID_POPUP_STYLE_CHANGED, while only the filter bar also posts a
  // layout change.
  panel.m_bInPopup = TRUE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The same panel serves all cases and flags stay as the earlier commands left them, so the
    // expected value comes from the state just before the command.
    const BYTE before = panel.m_tableAttr.*c.flag;
    page.notes.clear();
    Command(panel, c.command, u"cA");
    EXPECT_EQ(panel.m_tableAttr.*c.flag, before ? 0 : 1);
    EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), c.layoutPosted ? 1 : 0);
    EXPECT_EQ(page.Count(UM_GRID_POPUP_STYLE_CHANGED), 1);
  }
  Command(panel, ID_GRID_SHOW_COLUMN, u"cB");
  EXPECT_FALSE(panel.GetGrid()->GetColumnVisible(Column(panel, u"cB")));
}

TEST_F(MenuTest, StyleFilesLoadAndSave) {
  TipRecorder tips;
  CDlgBCGGrid& panel = Panel();
  const std::filesystem::path folder = root / "styles";
  std::filesystem::create_directories(folder);

  // Cancelled load still tells the page; cancelled save tells it nothing.
  page.notes.clear();
  // No file answer is queued, so the dialog counts as cancelled. The load brings the count of
  // style notices to 1, and the cancelled save after it must leave it there.
  Command(panel, ID_GRID_LOAD_STYLE, u"cA");
  EXPECT_EQ(page.Count(UM_GRID_TABLE_STYLE_CHANGED), 1);
  Command(panel, ID_GRID_SAVE_STYLE, u"cA");
  EXPECT_EQ(page.Count(UM_GRID_TABLE_STYLE_CHANGED), 1);

  // "mystyle" becomes mystyle.XML, which loads back.
  Command(panel, ID_GRID_SHOW_COLUMN, u"cC");
  responder->AnswerFileDialog({CString((folder / "mystyle").string())});
  Command(panel, ID_GRID_SAVE_STYLE, u"cA");
  ASSERT_TRUE(std::filesystem::exists(folder / "mystyle.XML"));
  EXPECT_EQ(page.Count(UM_GRID_TABLE_STYLE_CHANGED), 2);
  // The command toggles. The column was hidden when the file was saved and is shown again here, so
  // finding it hidden after the load proves the state came from the file.
  Command(panel, ID_GRID_SHOW_COLUMN, u"cC");
  EXPECT_TRUE(panel.m_tableAttr.mapColumns[u"cC"].isShow);
  responder->AnswerFileDialog({CString((folder / "mystyle.XML").string())});
  page.notes.clear();
  Command(panel, ID_GRID_LOAD_STYLE, u"cA");
  EXPECT_FALSE(panel.m_tableAttr.mapColumns[u"cC"].isShow);
  EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), 1);

  // A bad file, a missing file, an unwritable folder.
  std::ofstream(folder / "bad.XML") << "not xml <";
  responder->AnswerFileDialog({CString((folder / "bad.XML").string())});
  Command(panel, ID_GRID_LOAD_STYLE, u"cA");
  responder->AnswerFileDialog({CString((folder / "gone.XML").string())});
  Command(panel, ID_GRID_LOAD_STYLE, u"cA");
  // A path that leads through a plain file cannot be created, whatever rights the test runs with.
  // This makes the write failure dependable, where a read-only folder would not stop a privileged
  // user.
  std::ofstream(folder / "afile") << "x";
  responder->AnswerFileDialog({CString((folder / "afile" / "style").string())});
  Command(panel, ID_GRID_SAVE_STYLE, u"cA");
  const auto texts = tips.TipTexts();
  // The recorder has been running since the start of the test, so exactly three tips also means
  // that the cancelled dialogs and the successful save and load showed none.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "样式读取失败！");
  EXPECT_EQ(texts[1], "请选择需要打开的表格样式文件！");
  EXPECT_NE(texts[2].find("失败"), std::string::npos);
}

TEST_F(MenuTest, StyleEditorResultsReachThePage) {
  TipRecorder tips;
  CDlgBCGGrid& panel = Panel();
  page.notes.clear();
  editorAnswer.bConfirmed = FALSE;
  Command(panel, ID_GRID_TABLE_STYLE, u"cA");
  EXPECT_EQ(page.Count(UM_GRID_TABLE_STYLE_CHANGED), 1) << "a cancelled editor still tells the page";

  // The confirmed answer hides cE through editorEdit and reports a saved field set. The grid must
  // follow the edited attributes, and the page gets one notice for the field set and one for the
  // layout.
  editorAnswer.bConfirmed = TRUE;
  editorAnswer.bFieldSetSaved = TRUE;
  editorEdit = [](tag_GridCtrl_TableAtrri& a) { a.mapColumns[u"cE"].isShow = 0; };
  page.notes.clear();
  Command(panel, ID_GRID_TABLE_STYLE, u"cA");
  EXPECT_FALSE(panel.GetGrid()->GetColumnVisible(Column(panel, u"cE")));
  EXPECT_EQ(page.Count(UM_GRID_FIELDSET_CHANGED), 1);
  EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), 1);
}

TEST_F(MenuTest, ResetGoesBackToTheProgramsStyle) {
  TipRecorder tips;
  // This key has a default style of the program's own, which a reset needs. The test writes no
  // user style for it, and the count check below guards the use of begin() on the column index
  // map.
  const CString key = u"XmlWeavingRd2";
  CDlgBCGGrid& panel = MakePanel(key, {});
  const int columns = static_cast<int>(panel.m_tableAttr.mapColumns.size());
  ASSERT_GT(columns, 2);
  const CString first = panel.m_tableAttr.mapColIndex.begin()->second;
  Command(panel, ID_GRID_SHOW_COLUMN, first);
  EXPECT_FALSE(panel.m_tableAttr.mapColumns[first].isShow);
  page.notes.clear();
  Command(panel, ID_GRID_RESET_STYLE, first);
  ASSERT_EQ(tips.TipTexts().size(), 1u);
  EXPECT_EQ(tips.TipTexts()[0], "初始化用户表格样式成功！");
  EXPECT_EQ(tips.Tips()[0].level, 0);
  EXPECT_TRUE(panel.m_tableAttr.mapColumns[first].isShow);
  EXPECT_EQ(panel.m_tableAttr.isShowSortBar, 1);
  EXPECT_EQ(panel.m_tableAttr.isShowSumBar, 1);
  EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), 1);

  // A table without a default of the program cannot be reset.
  CDlgBCGGrid& other = Panel();
  Command(other, ID_GRID_RESET_STYLE, u"cA");
  ASSERT_EQ(tips.TipTexts().size(), 2u);
  EXPECT_EQ(tips.TipTexts()[1], "初始化用户表格样式失败！");
}

TEST_F(MenuTest, InvertAndBatchEditByRecordKeys) {
  tag_GridCtrl_TableAtrri attr = MenuAttr();
  attr.mapColumns[u"cB"].batchEdit = 1;
  WriteUserStyle(kKey, attr);
  CDlgBCGGrid& panel = Panel();
  panel.m_bBatchEdit = TRUE;
  int saved = 0;
  // The handler empties the pending edits itself. The menu built at the end relies on that,
  // because the save item is there only while edits are pending.
  panel.m_fnSaveBatchEdits = [&] {
    ++saved;
    panel.m_mapBatchEdits.clear();
  };
  Command(panel, ID_GRID_INVERT_CHECKS, u"cA");
  EXPECT_EQ(panel.CountCheckedRows(), 3);
  // The rows start unchecked, so the inversion checked all three. Unchecking row 1 leaves rows 0
  // and 2 as the ones a batch edit may touch.
  panel.GetGrid()->GetRow(1)->SetCheck(0);

  // One input mode of the dialog: the radio button that selects it, how its field is filled in,
  // and how the text that reaches the cell is checked.
  struct Mode {
    int radio;
    std::function<void(CWnd&)> fill;
    std::function<void(const CString&)> expect;
  };
  const Mode modes[] = {
      {CDlgGridBatchEdit::kStandard,
       [](CWnd& d) { d.GetDlgItem(CDlgGridBatchEdit::kValueCombo)->SetWindowText(u"蓝"); },
       [](const CString& v) { EXPECT_EQ(v, u"蓝"); }},
      {CDlgGridBatchEdit::kText, [](CWnd& d) { d.GetDlgItem(CDlgGridBatchEdit::kTextEdit)->SetWindowText(u"字符值"); },
       [](const CString& v) { EXPECT_EQ(v, u"字符值"); }},
      {CDlgGridBatchEdit::kDate, [](CWnd&) {},
       [](const CString& v) {
         // The date field keeps its initial value, so just the shape can be checked. A text such
         // as 2026-01-05 08:30:00 has 19 characters and a dash at index 4.
         EXPECT_EQ(v.GetLength(), 19) << v.ToUtf8();
         EXPECT_EQ(v.Mid(4, 1), u"-");
       }},
  };
  bool shot = false;
  for (const Mode& mode : modes) {
    // The rebuild after an edit starts the rows unchecked.
    panel.GetGrid()->GetRow(0)->SetCheck(1);
    panel.GetGrid()->GetRow(2)->SetCheck(1);
    // The answer is queued before the command because the dialog runs inside Command. Clicking the
    // radio button comes before filling, since each mode has its own field and the combo box is
    // enabled in the standard mode alone.
    responder->AnswerDialog(u"CDlgGridBatchEdit", IDOK, [&](CWnd& dialog) {
      dialog.GetDlgItem(mode.radio)->SendMessage(BM_CLICK);
      mode.fill(dialog);
      const bool comboOn = dialog.GetDlgItem(CDlgGridBatchEdit::kValueCombo)->IsWindowEnabled();
      EXPECT_EQ(comboOn, mode.radio == CDlgGridBatchEdit::kStandard);
      if (!shot) {
        loom::ui::testing::SaveScreenshot(dialog, "grid_batch_edit");
        shot = true;
      }
      return 0;
    });
    Command(panel, ID_GRID_BATCH_EDIT, u"cB");
    GridRowCell cell;
    ASSERT_TRUE(panel.GetCellData(cell, 0, u"cB"));
    mode.expect(cell.m_strText);
    // Pending edits are kept by record key, not by row position: row 0 is kBigKey and row 2 is
    // kBigKey + 2. Counting first matters, as operator[] would create a missing entry.
    ASSERT_TRUE(panel.m_mapBatchEdits.count(kBigKey));
    EXPECT_EQ(panel.m_mapBatchEdits[kBigKey][u"cB"], cell.m_strText) << "the second edit replaces the first";
    EXPECT_FALSE(panel.m_mapBatchEdits.count(kBigKey + 1)) << "an unchecked row is not edited";
    EXPECT_TRUE(panel.m_mapBatchEdits.count(kBigKey + 2));
  }
  CString text;
  panel.GetCellText(text, 1, u"cB");
  EXPECT_EQ(text, u"红&<白>");

  // Cancel changes nothing; the save runs the page's handler.
  const auto before = panel.m_mapBatchEdits;
  // Copied before the cancelled dialog, so the comparison covers every record and field and not
  // just the edited column.
  responder->AnswerDialog(u"CDlgGridBatchEdit", IDCANCEL);
  Command(panel, ID_GRID_BATCH_EDIT, u"cB");
  EXPECT_EQ(panel.m_mapBatchEdits, before);
  Command(panel, ID_GRID_SAVE_BATCH, u"cB");
  EXPECT_EQ(saved, 1);
  CMenu menu;
  panel.BuildHeaderMenu(menu, Column(panel, u"cB"));
  EXPECT_EQ(menu.GetMenuState(ID_GRID_SAVE_BATCH, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, ClosingAndReopeningThePageRestoresTheLayout) {
  {
    CDlgBCGGrid& panel = Panel();
    Command(panel, ID_GRID_SHOW_COLUMN, u"cC");
    Command(panel, ID_GRID_LOCK_LEFT, u"cE");
    // The window is destroyed before its object goes. The next panel under kKey must then find cC
    // hidden, and cE frozen left at index 1 because no other column is frozen there.
    panel.DestroyWindow();
    panels.clear();
  }
  CDlgBCGGrid& again = Panel();
  EXPECT_FALSE(again.m_tableAttr.mapColumns[u"cC"].isShow);
  EXPECT_EQ(again.m_tableAttr.mapColumns[u"cE"].iLock, 1);
  EXPECT_EQ(again.m_tableAttr.mapColumns[u"cE"].iColIndex, 1);

  // A panel without a key writes nothing.
  auto bare = std::make_unique<CDlgBCGGrid>(nullptr);
  ASSERT_TRUE(bare->CreateTab(CDlgBCGGrid::IDD, &page, &page));
  EXPECT_FALSE(bare->SaveUserTableStyle());
  bare->DestroyWindow();
}

// ---- print data sets and the preview ---------------------------------------------------------

TEST_F(MenuTest, PrintDataSetsMatchTheirGoldenFiles) {
  tag_GridCtrl_TableAtrri attr = MenuAttr();
  // The blank makes this id invalid as an XML name, so the golden files also pin down how such a
  // column is treated in the data sets.
  AddColumn(attr, 7, u"c 1", u"无效名");
  attr.mapColumns[u"cD"].enColSumType = 2;
  attr.isMultiRowSelect = 0;
  WriteUserStyle(kKey, attr);
  CDlgBCGGrid& panel = Panel();
  // The footer is brought up to date before the data sets are read, since the row count chosen for
  // cD belongs in the statistics.
  panel.UpdateFooter(panel.GetGrid(), TRUE);
  CString header, rows, statistics;
  ASSERT_TRUE(panel.GetPrintDataSets(header, rows, statistics));
  loom::testing::ExpectMatchesGolden("gridpanel/print-header.xml", header.ToUtf8());
  loom::testing::ExpectMatchesGolden("gridpanel/print-rows.xml", rows.ToUtf8());
  loom::testing::ExpectMatchesGolden("gridpanel/print-statistics.xml", statistics.ToUtf8());

  // The preview hands exactly those texts and the landscape flag to the bridge.
  Command(panel, ID_GRID_LANDSCAPE, u"cA");
  Command(panel, ID_GRID_PRINT_PREVIEW, u"cA");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].title, u"打印预览");
  EXPECT_EQ(prints[0].columns, header);
  EXPECT_EQ(prints[0].rows, rows);
  EXPECT_TRUE(prints[0].landscape);
}

TEST_F(MenuTest, PrintDataSetsFollowTheOutputRule) {
  TipRecorder tips;
  CDlgBCGGrid& panel = Panel();
  // Check-box mode: checked and shown rows only.
  panel.GetGrid()->GetRow(0)->SetCheck(1);
  panel.GetGrid()->GetRow(2)->SetCheck(1);
  // A visible index of -1 marks a row that the filter hides. Rows 0 and 2 are both checked, so K01
  // alone may be printed.
  panel.GetGrid()->GetRow(2)->m_nVisibleIndex = -1;
  CString rows;
  ASSERT_TRUE(panel.GetPrintRowDataSet(rows));
  EXPECT_NE(rows.Find(u"K01"), -1);
  EXPECT_EQ(rows.Find(u"K03"), -1) << "a checked row the filter hides is not printed";
  panel.GetGrid()->GetRow(0)->SetCheck(0);
  // Emptied so that text from the first call cannot be mistaken for the result of the second.
  // Having no checked row is not a failure here: the call answers TRUE and writes no dt1 element.
  rows.Empty();
  ASSERT_TRUE(panel.GetPrintRowDataSet(rows));
  EXPECT_EQ(rows.Find(u"<dt1>"), -1);

  // No rows: the preview says so and hands nothing to the bridge.
  panel.SetTableData({});
  panel.RefreshGrid(TRUE);
  CString header, none, statistics;
  EXPECT_FALSE(panel.GetPrintDataSets(header, none, statistics));
  Command(panel, ID_GRID_PRINT_PREVIEW, u"cA");
  EXPECT_TRUE(prints.empty());
  ASSERT_FALSE(tips.TipTexts().empty());
  EXPECT_EQ(tips.TipTexts().back(), "表格没有数据，不能打印！");
}

// ---- Excel export and print ----------------------------------------------------------------------

// Reads an .xls back with xlrd: one line per row of tab-separated cells, then the border and width facts.
std::string ReadXls(const std::filesystem::path& file) {
  const std::filesystem::path out = file.string() + ".txt";
  // formatting_info is needed to read borders and column widths. The borders line is True only if
  // each cell has line style 1 on its left and bottom edge and is empty, text or blank, so one
  // number cell makes it False. Widths are stored in 1/256 of a character and divided down to
  // whole characters.
  const std::string script =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "s = b.sheet_by_name('Sheet1')\n"
      "o = open(sys.argv[2], 'w', encoding='utf-8')\n"
      "for r in range(s.nrows):\n"
      "    o.write('\\t'.join(str(s.cell_value(r, c)) for c in range(s.ncols)) + '\\n')\n"
      "ok = all(b.xf_list[s.cell_xf_index(r, c)].border.left_line_style == 1 and "
      "b.xf_list[s.cell_xf_index(r, c)].border.bottom_line_style == 1 and "
      "s.cell(r, c).ctype in (0, 1, 6) for r in range(s.nrows) for c in range(s.ncols))\n"
      "o.write('borders %s\\n' % ok)\n"
      "o.write('widths %s\\n' % ' '.join(str(s.colinfo_map[c].width // 256) for c in range(s.ncols)))\n";
  const std::filesystem::path py = file.string() + ".py";
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before Python starts.
  std::ofstream(py) << script;
  const std::string command = "/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' '" + out.string() + "'";
  // A failed run comes back as a text no table can equal, so the caller's comparison fails and
  // shows the reason.
  if (std::system(command.c_str()) != 0) return "<xlrd failed>";
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// QDesktopServices calls a URL handler through a slot found by its name, which needs Q_OBJECT and
// the moc file included at the end. It records the address instead of opening the file.
class DesktopOpener : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(MenuTest, ExportIsReadBackByAnIndependentReader) {
  TipRecorder tips;
  tag_GridCtrl_TableAtrri attr = MenuAttr();
  attr.isMultiRowSelect = 0;
  attr.mapColumns[u"cE"].enColSumType = 2;
  WriteUserStyle(kKey, attr);
  CDlgBCGGrid& panel = Panel();
  panel.UpdateFooter(panel.GetGrid(), TRUE);
  DesktopOpener opener;
  // The handler is registered for the file scheme and points to a local object, so it has to be
  // unset before that object ends.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
  // Says yes to the question whether to open the written file and OK to other boxes. The yes is
  // what leads to the one recorded URL.
  const auto previousBox = UiHooks::SetMessageBox(
      [](const CString& text, const CString&, unsigned) { return text.Find(u"是否打开文件") >= 0 ? IDYES : IDOK; });

  const std::filesystem::path target = root / "data.txt";
  responder->AnswerFileDialog({CString(target.string())});
  page.notes.clear();
  Command(panel, ID_GRID_EXPORT_EXCEL, u"cA");
  UiHooks::SetMessageBox(previousBox);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  // The chosen name does not end in an Excel extension, so one is appended to the whole name:
  // data.txt becomes data.txt.XLS.
  const std::filesystem::path written = root / "data.txt.XLS";
  ASSERT_TRUE(std::filesystem::exists(written));
  EXPECT_EQ(page.Count(UM_GRID_TABLE_STYLE_CHANGED), 1);
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), written.string());
  const std::string table = ReadXls(written);
  EXPECT_EQ(table,
            "款号\t颜色\t尺码\t数量\t备注\n"
            "K01\t红&<白>\t\t001\t备注\n"
            "K02\t红&<白>\t\t2026-01-05\t备注\n"
            "K03\t红&<白>\t\t2026-01-05\t备注\n"
            "\t\t\t\t计数=3\n"
            "borders True\n"
            "widths 6 9 6 12 8\n");

  // A table beyond one sheet is refused with the limit named, and the old file stays.
  const auto before = std::filesystem::file_size(written);
  CExcelTableWriter writer;
  // One row more than the 65536 a sheet of this format can hold. The size taken before shows that
  // the refusal comes without touching the file already there.
  GridExportTable large(65537, std::vector<CString>{u"a"});
  EXPECT_FALSE(writer.SaveRowsAsXls(CString(written.string()), large));
  EXPECT_NE(writer.LastError().Find(u"65536"), -1);
  EXPECT_EQ(std::filesystem::file_size(written), before);
  // A write that fails answers FALSE after the tip.
  std::ofstream(root / "afile") << "x";
  responder->AnswerFileDialog({CString((root / "afile" / "t.xls").string())});
  panel.m_nMenuColumn = 0;
  // Called directly and not through the menu, because Command does not hand back the result. The
  // path leads through a plain file, so the write must fail.
  EXPECT_FALSE(panel.ExportToExcel());
  ASSERT_FALSE(tips.TipTexts().empty());
  EXPECT_NE(tips.TipTexts().back().find("保存失败"), std::string::npos);

  // No rows.
  panel.SetTableData({});
  panel.RefreshGrid(TRUE);
  EXPECT_FALSE(panel.ExportToExcel());
  EXPECT_EQ(tips.TipTexts().back(), "表格没有数据，不能导出！");
}

// Every column kind in the file: counts and amounts as numbers with the grid's decimals (the
// service's "48.000000" shown as 48.00), badges as their words, texts and check boxes as text,
// captions without their blanks.
TEST_F(MenuTest, ExportedNumbersAreNumberCellsWithTheGridsDecimals) {
  const CString key = u"XML_TEST_GRIDPANEL_EXPORT_KINDS";
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"cCode", u"款号");
  AddColumn(attr, 2, u"nCount", u"件数");
  AddColumn(attr, 3, u"fPrice", u"单价");
  AddColumn(attr, 4, u"fWeight", u"重量");
  AddColumn(attr, 5, u"cState", u"加工单状态");
  AddColumn(attr, 6, u"dDate", u"承制日期 ");
  AddColumn(attr, 7, u"bDone", u"完结");
  WriteUserStyle(key, attr);
  GridTableMap rows;
  for (int i = 0; i < 2; ++i) {
    GridRowMap& row = rows[i];
    GridRowSetCell(row, u"cCode", i ? u"K02" : u"001", 6);
    GridRowSetCell(row, u"nCount", i ? u"-3" : u"70", 1);
    GridRowSetCell(row, u"fPrice", i ? u"0" : u"48.000000", 2);
    GridRowSetCell(row, u"fWeight", u"1.250000", 4);
    // Three badge texts per cell. The empty third one is dropped and the others are joined by a
    // blank, giving 审核 加急; a cell with only empty texts becomes a blank cell.
    GridRowSetCell(row, u"cState", u"", 7, 7, {-1, 255, 255, -1},
                   i ? std::vector<CString>{u"", u"", u""} : std::vector<CString>{u"审核", u"加急", u""});
    GridRowSetCell(row, u"dDate", u"2026-12-19", 6);
    GridRowSetCell(row, u"bDone", u"1", 1, 1);
  }
  CDlgBCGGrid& panel = MakePanel(key, rows, {});
  GridExportTable table;
  GridExportNumberColumns numbers;
  ASSERT_TRUE(panel.GetExportRows(table, &numbers));
  // One entry per column: the number of decimals for a number column, or -1 for a text column. The
  // check box column is -1 although its value is 1, so it is written as text.
  EXPECT_EQ(numbers, (GridExportNumberColumns{-1, 0, 2, 4, -1, -1, -1}));
  // One caption row and two data rows. There is no totals row, as this style does not switch it
  // on.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1][2], CString(u"48.00"));
  const std::filesystem::path file = root / "kinds.xls";
  CExcelTableWriter writer;
  ASSERT_TRUE(writer.SaveRowsAsXls(CString(file.string()), table, numbers));
  std::string read;
  for (const auto& row : xlsexport::ReadWithXlrd(file)) {
    // Each cell is joined as type, value and format. In xlrd's numbering type 1 is text, 2 a
    // number and 6 a blank cell with formatting, so 70 with no decimals reads as 2|70.0|0.
    for (const auto& cell : row) read += std::to_string(cell.type) + "|" + cell.value + "|" + cell.format + " ";
    read += "\n";
  }
  EXPECT_EQ(read,
            "1|款号|@ 1|件数|@ 1|单价|@ 1|重量|@ 1|加工单状态|@ 1|承制日期|@ 1|完结|@ \n"
            "1|001|@ 2|70.0|0 2|48.0|0.00 2|1.25|0.0000 1|审核 加急|@ 1|2026-12-19|@ 1|1|@ \n"
            "1|K02|@ 2|-3.0|0 2|0.0|0.00 2|1.25|0.0000 6||@ 1|2026-12-19|@ 1|1|@ \n");
}

TEST_F(MenuTest, WithCheckBoxesAnExportOfNoTickedRowIsRefusedAndOfTickedRowsHasThemAlone) {
  TipRecorder tips;
  CDlgBCGGrid& panel = Panel();
  for (int i = 0; i < panel.GetGrid()->GetRowCount(FALSE); ++i) panel.GetGrid()->GetRow(i)->SetCheck(0);
  // Nothing is asked: no file dialog opens.
  EXPECT_FALSE(panel.ExportToExcel());
  ASSERT_FALSE(tips.TipTexts().empty());
  EXPECT_EQ(tips.TipTexts().back(), "请先勾选要导出的行！");
  EXPECT_FALSE(std::filesystem::exists(root / "ticked.XLS"));
  panel.GetGrid()->GetRow(1)->SetCheck(1);
  // Answers no to the question whether to open the file, so this test needs no URL handler. The
  // former box is put back right after the export.
  const auto previousBox = UiHooks::SetMessageBox([](const CString&, const CString&, unsigned) { return IDNO; });
  responder->AnswerFileDialog({CString((root / "ticked.xls").string())});
  EXPECT_TRUE(panel.ExportToExcel());
  UiHooks::SetMessageBox(previousBox);
  const std::string table = ReadXls(root / "ticked.xls");
  EXPECT_NE(table.find("K02"), std::string::npos) << table;
  EXPECT_EQ(table.find("K01"), std::string::npos) << table;
}

TEST_F(MenuTest, ExcelPrintWritesPrintXlsAndPrintsTheCells) {
  TipRecorder tips;
  CDlgBCGGrid& panel = Panel();
  panel.GetGrid()->GetRow(0)->SetCheck(1);
  const std::filesystem::path pdf = root / "print.pdf";
  // Sends the printout to a PDF file, whose text can be read back. The workbook itself is still
  // written below the data root, which is checked separately.
  panel.m_strPrintTarget = CString(pdf.string());
  Command(panel, ID_GRID_EXCEL_PRINT, u"cA");
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(tips.TipTexts().empty()) << tips.TipTexts().front();
  EXPECT_TRUE(std::filesystem::exists(root / "install" / "用户文件" / "订单" / "temp" / "print.xls"));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string command = "pdftotext '" + pdf.string() + "' '" + pdf.string() + ".txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(pdf.string() + ".txt");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("K01"), std::string::npos);
  EXPECT_NE(text.find("款号"), std::string::npos);
  EXPECT_EQ(text.find("K02"), std::string::npos) << "only the checked row is printed";
}

TEST_F(MenuTest, SecretCellsAreMaskedInTheExportAndFailedPrintsSaySo) {
  TipRecorder tips;
  tag_GridCtrl_TableAtrri attr = MenuAttr();
  AddColumn(attr, 7, u"cPass", u"密码");
  // With check boxes off all rows are exported without ticking. The caption must appear and the
  // stored password text must not, in any of them.
  attr.isMultiRowSelect = 0;
  WriteUserStyle(kKey, attr);
  CDlgBCGGrid& panel = Panel();
  GridExportTable table;
  ASSERT_TRUE(panel.GetExportRows(table));
  const std::filesystem::path file = root / "secret.xls";
  CExcelTableWriter writer;
  ASSERT_TRUE(writer.SaveRowsAsXls(CString(file.string()), table));
  const std::string text = ReadXls(file);
  EXPECT_NE(text.find("密码"), std::string::npos) << text;
  EXPECT_NE(text.find("******"), std::string::npos) << text;
  EXPECT_EQ(text.find("Secret#1"), std::string::npos) << text;

  // excel打印: a print file that cannot be written, then a printer that fails; each says so in red.
  std::ofstream(root / "afile") << "x";
  // A copy of the services in use with dataRoot alone replaced. The root is now a plain file, so
  // no folder or print file can be made below it.
  GridPanelServices services = GetGridPanelServices();
  services.dataRoot = [this] { return CString((root / "afile").string()); };
  const GridPanelServices kept = SetGridPanelServices(services);
  EXPECT_FALSE(panel.PrintWithExcel());
  ASSERT_FALSE(tips.TipTexts().empty());
  EXPECT_EQ(tips.TipTexts().back().rfind("打印数据保存失败！", 0), 0u) << tips.TipTexts().back();
  // The working data root has to be back before the second attempt. Otherwise saving would fail
  // again and the printing step would not be reached.
  SetGridPanelServices(kept);
  panel.m_strPrintTarget = CString((root / "afile" / "print.pdf").string());
  EXPECT_FALSE(panel.PrintWithExcel());
  // rfind with position 0 finds the text only at the very start, so this checks how the tip begins
  // and leaves the detail after it open.
  EXPECT_EQ(tips.TipTexts().back().rfind("打印失败！", 0), 0u) << tips.TipTexts().back();
}

// Dialog 826 on its own: OK at once, and a mode switched back.
TEST_F(MenuTest, BatchEditDialogReturnsTheChosenModesText) {
  struct Case {
    const char* name;
    std::function<void(CWnd&)> act;
    const char16_t* value;
  };
  // Without any action the dialog is in combo box mode with an empty field, so OK gives an empty
  // text. In the second case the typed text must be ignored, as the mode in force at OK decides
  // which field is read.
  const Case cases[] = {
      {"OK at once", [](CWnd&) {}, u""},
      {"text typed, then back to the combo box",
       [](CWnd& d) {
         d.GetDlgItem(CDlgGridBatchEdit::kText)->SendMessage(BM_CLICK);
         d.GetDlgItem(CDlgGridBatchEdit::kTextEdit)->SetWindowText(u"打字");
         d.GetDlgItem(CDlgGridBatchEdit::kStandard)->SendMessage(BM_CLICK);
         d.GetDlgItem(CDlgGridBatchEdit::kValueCombo)->SetWindowText(u"选项");
         EXPECT_FALSE(d.GetDlgItem(CDlgGridBatchEdit::kTextEdit)->IsWindowEnabled());
       },
       u"选项"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    responder->AnswerDialog(u"CDlgGridBatchEdit", IDOK, [&](CWnd& d) {
      c.act(d);
      return 0;
    });
    CDlgGridBatchEdit dialog(nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetValue(), c.value);
  }
}

// Dialog 902: the names sorted, a typed name kept, nothing chosen gives an empty name.
TEST_F(MenuTest, PrinterDialogOffersSortedNamesAndKeepsATypedOne) {
  struct Case {
    const char16_t* typed;  // null: pick nothing
    const char16_t* name;
  };
  const Case cases[] = {{nullptr, u""}, {u"不在列表的打印机", u"不在列表的打印机"}};
  bool shot = false;
  for (const Case& c : cases) {
    std::vector<CString> offered;
    responder->AnswerDialog(u"CDlgSetPrinter", IDOK, [&](CWnd& d) {
      auto* combo = static_cast<CComboBox*>(d.GetDlgItem(IDC_PRINTER_COMBO));
      for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        offered.push_back(text);
      }
      // No printer is selected beforehand. That is why OK without a choice gives an empty name and
      // not the first one in the list.
      EXPECT_EQ(combo->GetCurSel(), CB_ERR);
      if (c.typed) combo->SetWindowText(c.typed);
      if (!shot) {
        loom::ui::testing::SaveScreenshot(d, "set_printer");
        shot = true;
      }
      return 0;
    });
    CDlgSetPrinter dialog(nullptr);
    // Given out of order on purpose; the list must show Brother, Canon and Zebra first and the
    // Chinese name after them.
    dialog.SetPrinterNames({u"Zebra", u"仓库PDF", u"Brother", u"Canon"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPrinterName(), c.name);
    EXPECT_EQ(offered, (std::vector<CString>{u"Brother", u"Canon", u"Zebra", u"仓库PDF"}));
  }
}

// Dragging a column shows the program's floating caption, sized to the caption's text.
TEST_F(MenuTest, ColumnDragShowsTheCaptionWindow) {
  CDlgBCGGrid& panel = Panel();
  CMarvoBCGGridCtrl* grid = panel.GetGrid();
  const int column = Column(panel, u"cB");
  // The rectangle passed in is 90 wide and 30 high, but only its top left corner is kept. The size
  // has to come from the caption text.
  CWnd* floating = grid->OnCreateHeaderDragWnd(column, CRect(40, 40, 130, 70));
  auto* caption = dynamic_cast<CBCGPHeaderItemDragWnd*>(floating);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->m_nColumn, column);
  EXPECT_TRUE(caption->IsWindowVisible());
  CRect rect;
  caption->GetWindowRect(&rect);
  CSize extent;
  {
    CClientDC dc(grid);
    CFont* old = dc.SelectObject(grid->GetGridFont());
    extent = dc.GetTextExtent(u"颜色", 2);
    // The former font goes back before the device context is released, since a context should not
    // end with a borrowed font still selected.
    dc.SelectObject(old);
  }
  // The text is measured in the grid's own font, which the window must use too. The window adds 20
  // to the width and 10 to the height.
  EXPECT_EQ(rect.Width(), extent.cx + 20);
  EXPECT_EQ(rect.Height(), extent.cy + 10);
  EXPECT_EQ(rect.TopLeft(), CPoint(40, 40));
  caption->DestroyWindow();  // deletes itself
  // There is no column 99, so no window is made and the caller gets null.
  EXPECT_EQ(grid->OnCreateHeaderDragWnd(99, CRect(0, 0, 10, 10)), nullptr);
}

// Columns count from 1 and the letters have no zero, so Z is followed by AA. Column 256, the last
// one an .xls sheet has, is 9 * 26 + 22, which gives IV; 702 is 26 * 26 + 26, which gives ZZ.
TEST(ExcelTableWriterTest, ColumnLetters) {
  const std::pair<int, const char16_t*> cases[] = {{1, u"A"},   {26, u"Z"},   {27, u"AA"},
                                                   {52, u"AZ"}, {256, u"IV"}, {702, u"ZZ"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(CExcelTableWriter::ColumnLetters(column), letters) << column;
}

}  // namespace
}  // namespace gridpaneltest

#include "GridPanelMenuTest.moc"

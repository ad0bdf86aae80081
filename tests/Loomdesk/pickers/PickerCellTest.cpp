// Every picker opened from a page's pop-up cell: the table key and columns it
// shows, its fields and buttons, and whether the cell hands it the page's row
// provider; then the cell itself: its button area, what a pick, a cancel and a
// second click tell the page, where the pop-up opens, and the grid-menu
// commands in the pop-up's list that must leave the cell as it was.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "EditPopupDlgs.h"
#include "GridPanelServices.h"
#include "GridPanelTestSupport.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"
#include "PickerTestSupport.h"
#include "ResourceTable.h"

namespace pickerstest {
namespace {

using gridpaneltest::AddColumn;
using gridpaneltest::PumpEvents;
using gridpaneltest::WaitUntil;

// Drives picker pop-ups through a real grid cell and reads back what the cell, its pop-up and the
// page recorded. SetUp stores a two-column page style, PickPanel builds a panel from it for a
// given picker class, Cell finds the pop-up cell in a row, and Open presses its button. A test
// then acts on the dialog and calls Closes before it reads the cell again, because the pop-up may
// outlast the message that ends it. Messages to the page gather in page.notes, which Picks counts
// over the whole test.
const CString kPageKey = u"XML_TEST_PICK_CELL_PAGE";
const CString& kOld = kPickerOldValue;

class PickerCellTest : public gridpaneltest::PanelFixture<::testing::Test> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // This local is a table style and hides, inside SetUp only, the fixture's page whose notes
    // Picks reads.
    tag_GridCtrl_TableAtrri page;
    AddColumn(page, 1, u"cPick", u"选择", 160);
    AddColumn(page, 2, u"cMemo", u"备注", 160);
    WriteUserStyle(kPageKey, page);
  }

  // A page panel whose "cPick" column is a kind-14 column of the picker class.
  CDlgBCGGrid& PickPanel(CRuntimeClass* picker, int rowCount = 2) {
    // The panel stays in the fixture's list, so the returned reference remains good while later
    // calls add more panels, as the loop over all pickers does.
    panels.push_back(MakePopupColumnPanel(page, kPageKey, u"cPick", picker, rowCount));
    return *panels.back();
  }
  // Finds the column by field name instead of a fixed index. The check is an EXPECT because
  // gtest's ASSERT macros need a function returning void. The cast gives null when the item is of
  // another class, so callers assert the result before using it.
  static CGridPopupDlgItemUserDlg* Cell(CDlgBCGGrid& panel, int row = 0) {
    int column = -1;
    EXPECT_TRUE(panel.GetFieldColumn(column, u"cPick"));
    return dynamic_cast<CGridPopupDlgItemUserDlg*>(panel.GetGrid()->GetRow(row)->GetItem(column));
  }
  // Calls the cell's click handler directly with the centre of the button area, without going
  // through the mouse. Returns null when no pop-up came up or it is no CEditPopupDlg; events are
  // pumped only for an open dialog, so that it is laid out and filled before the test looks at it.
  static CEditPopupDlg* Open(CGridPopupDlgItemUserDlg* cell) {
    cell->OnClickButton(CRect(loom::grid::PopupButtonArea(*cell)).CenterPoint());
    auto* dlg = dynamic_cast<CEditPopupDlg*>(cell->GetPopupDlg());
    if (dlg) PumpEvents();
    return dlg;
  }
  // Polls for up to five seconds until the cell has let go of its pop-up, then pumps once more so
  // that events still queued are handled before the caller checks values. After a true result,
  // dialog pointers from Open must not be used again.
  static bool Closes(CGridPopupDlgItemUserDlg* cell) {
    const bool closed = WaitUntil([&] { return cell->GetPopupDlg() == nullptr; }, std::chrono::seconds(5));
    PumpEvents();
    return closed;
  }
  // The key goes to the top-level window, and Qt passes it on to the widget with the focus.
  // Without SetFocus first, Return could reach another control and test something else.
  static void Enter(CEditPopupDlg* dlg) {
    dlg->m_editSearch.SetFocus();
    QTest::keyClick(dlg->m_editSearch.GetWidget()->window()->windowHandle(), Qt::Key_Return);
    PumpEvents();
  }
  // A running total for the test: nothing here resets page.notes, so a zero at the end covers
  // every pop-up opened before it.
  int Picks() const {
    return static_cast<int>(std::count_if(page.notes.begin(), page.notes.end(),
                                          [](const auto& n) { return n.message == UM_GRID_POPUP_PICKED; }));
  }
  // Candidate rows with the fields the pickers show or key by.
  static GridTableMap Candidates() {
    // Each value joins a row mark to its field name, so a wrong row or a wrong field shows in the
    // text: field cMainClrName holds 甲cMainClrName in row 0 and 乙cMainClrName in row 1. Spellings
    // such as cCusName and cCusname are both listed because different pickers ask for each.
    GridTableMap rows;
    const char16_t* fields[] = {
        u"cCusName",         u"cCusCode", u"cMainClrName", u"cWeaveOrder",   u"cUserName",     u"cUserID",
        u"cColorName",       u"CusCode",  u"cFuliaoNo",    u"cSupplierCode", u"cSupplierName", u"cMaterialCusCode",
        u"cMaterialCusName", u"cStyleNo", u"cKuanhao",     u"cType",         u"cCusname",      u"cCuscode"};
    for (int r = 0; r < 2; ++r)
      for (const char16_t* f : fields) GridRowSetCell(rows[r], f, CString(r == 0 ? u"甲" : u"乙") + f, 6);
    return rows;
  }
};

TEST_F(PickerCellTest, EveryPickerFromACellShowsItsTableFieldsButtonsAndTakesTheProviderWhereItShould) {
  // One line per picker: the four field strings are compared with the dialog's members, add and
  // manage with the button captions, help with the visibility of the link, and provider with
  // whether the cell's callback was asked for rows. A new picker class needs its own line here to
  // be covered.
  const struct {
    CRuntimeClass* cls;
    const char16_t *key, *filter, *show, *keyField, *add, *manage;
    bool help, provider;
  } pickers[] = {
      {RUNTIME_CLASS(CEditPopupDlg_FaDanFang), u"FaDanFangSelect", u"cCusName", u"cCusName", u"cCusCode", u"添加发单方",
       u"发单方管理", true, false},
      {RUNTIME_CLASS(CEditPopupDlg_SizeColor), u"XmlReceiver", u"cMainClrName", u"cMainClrName", u"cMainClrName", u"",
       u"", false, false},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), u"XmlWeavingRd2", u"cWeaveOrder", u"cWeaveOrder", u"cWeaveOrder", u"",
       u"", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Fahuo), u"XmlWeavingRd2", u"cWeaveOrder", u"cWeaveOrder", u"cWeaveOrder",
       u"", u"", false, false},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Ck), u"XmlWeavingRd2", u"cWeaveOrder", u"cWeaveOrder", u"cWeaveOrder",
       u"", u"", false, false},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Rk), u"XmlWeavingRd2", u"cWeaveOrder", u"cWeaveOrder", u"cWeaveOrder",
       u"", u"", false, false},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Tuihuo), u"XmlWeavingRd2", u"cWeaveOrder", u"cWeaveOrder", u"cWeaveOrder",
       u"", u"", false, false},
      {RUNTIME_CLASS(CEditPopupDlg_PersonInfo), u"XmlPersonInfoSelect", u"cUserName", u"cUserName", u"cUserID",
       u"添加员工", u"员工管理", true, true},
      {RUNTIME_CLASS(CEditPopupDlg_Yarn), u"XmlPersonInfoSelect", u"cUserName", u"cCusName", u"cCusCode", u"", u"",
       true, true},
      {RUNTIME_CLASS(CEditPopupDlg_Color), u"SeHaoSelect", u"cColorName", u"cColorName", u"cColorName", u"添加色号",
       u"", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect), u"SeHaoMultiSelect", u"cColorName", u"cColorName", u"cColorName",
       u"确定", u"", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_Style), u"XML_TABLE_BF_STYLE", u"CusCode", u"CusCode", u"CusCode", u"", u"", false,
       false},
      {RUNTIME_CLASS(CEditPopupDlg_FuliaoInfo), u"XML_TABLE_FuliaoMgn", u"cFuliaoNo", u"cFuliaoNo", u"cFuliaoNo", u"",
       u"", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_Supplier), u"XML_SUPPLIER_MGN", u"cSupplierCode", u"cSupplierName", u"cSupplierCode",
       u"添加", u"供应商管理", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_MaterialCus), u"XML_MATERIALCUS_MGN", u"cMaterialCusCode", u"cMaterialCusName",
       u"cMaterialCusCode", u"添加", u"原料客户管理", false, true},
      {RUNTIME_CLASS(CEditPopupDlg_KuanhaoSel), u"XML_KUANHAO_SEL", u"cStyleNo", u"cStyleNo", u"cStyleNo", u"", u"",
       false, true},
      {RUNTIME_CLASS(CEditPopupDlg_KcKuanhao), u"XML_KCKUANHAO_SEL", u"cKuanhao", u"cKuanhao", u"cKuanhao", u"", u"",
       false, true},
      {RUNTIME_CLASS(CEditPopupDlg_PayInput), u"TABLE_PAYINPUT_SEL", u"cUserID", u"cUserName", u"cUserID", u"", u"",
       false, true},
      {RUNTIME_CLASS(CEditPopupDlg_FukuanRen), u"FukuanRenSelect", u"cCusname", u"cCusname", u"cCuscode", u"", u"",
       false, false},
  };
  // The cells are given the address of this map, so it is declared ahead of the loop and outlives
  // every pass.
  const GridTableMap candidates = Candidates();
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.cls->m_lpszClassName);
    CDlgBCGGrid& panel = PickPanel(p.cls, 1);
    CGridPopupDlgItemUserDlg* cell = Cell(panel);
    ASSERT_NE(cell, nullptr) << "the panel's kind-14 cell is the pickers' cell";
    // Set before opening. With this flag off and a map supplied, the list is filled from the map;
    // the last test reads a map value back after a pick.
    cell->m_bLoadRows = FALSE;
    cell->SetPopupMap(&candidates);
    int provided = 0;
    // Only calls with lParam 0 count as requests for rows. The check below asks for more than
    // zero, so a picker may ask repeatedly.
    cell->SetPopupCallback([&](UINT_PTR, LPARAM lParam) {
      if (lParam == 0) ++provided;
      return 0;
    });
    std::vector<LPARAM> commands;
    // This lambda and the callback above write to locals of the current pass, so the pop-up has to
    // be closed before the pass ends.
    cell->SetPopupOptions(TRUE, TRUE, [&](UINT_PTR, LPARAM lParam) { commands.push_back(lParam); });
    CEditPopupDlg* dlg = Open(cell);
    ASSERT_NE(dlg, nullptr);

    EXPECT_EQ(dlg->m_strPopupName, CString(p.key));
    EXPECT_EQ(dlg->m_strFilterField, CString(p.filter));
    EXPECT_EQ(dlg->m_strShowField, CString(p.show));
    EXPECT_EQ(dlg->m_strKeyField, CString(p.keyField));
    // The list shows the built-in columns of the picker's key.
    CDlgBCGGrid* list = dlg->GetPanel();
    ASSERT_NE(list, nullptr);
    tag_GridCtrl_TableAtrri builtIn;
    ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(p.key, &builtIn, 0));
    // Counts only columns marked as shown. The check after the loop needs at least one, or a key
    // with nothing to show would pass without any column being looked up.
    int shown = 0;
    for (const auto& [id, column] : builtIn.mapColumns) {
      if (!column.isShow) continue;
      ++shown;
      int at = -1;
      EXPECT_TRUE(list->GetFieldColumn(at, id)) << CString(id);
    }
    EXPECT_GT(shown, 0);
    // The grid holds hidden columns too: with five columns in the style and two of them hidden,
    // shown is 3 but the grid must still report 5.
    EXPECT_EQ(list->GetGrid()->GetColumnCount(), static_cast<int>(builtIn.mapColumns.size()));
    // The cell's buttons with the picker's captions; the help link where the picker has one.
    EXPECT_TRUE(dlg->m_btnAdd.IsWindowVisible());
    // Both buttons must be visible for each picker, even where the expected caption is empty,
    // because the options passed by the cell decide this and not the caption.
    EXPECT_TRUE(dlg->m_btnManage.IsWindowVisible());
    CString caption;
    dlg->m_btnAdd.GetWindowText(caption);
    EXPECT_EQ(caption, CString(p.add));
    dlg->m_btnManage.GetWindowText(caption);
    EXPECT_EQ(caption, CString(p.manage));
    EXPECT_EQ(dlg->m_linkHelpVideo.IsWindowVisible() != FALSE, p.help);
    EXPECT_EQ(provided > 0, p.provider);

    // Manage closes without a value and tells the page (the multi-colour picker's 4105 is its "确定").
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_POPUP_MANAGE, BN_CLICKED), 0);
    ASSERT_TRUE(Closes(cell));
    EXPECT_EQ(cell->FormatItem(), kOld);
    // Compares the whole list, so a second notification, or one with another value, fails as well
    // as a missing one.
    EXPECT_EQ(commands, std::vector<LPARAM>{2});
  }
  EXPECT_EQ(Picks(), 0);
}

// Checks the area by calculation first, then after painting, and then uses it for cursor and
// mouse. The grid must be painted before GetButtonArea is compared, since the cell stores its area
// only once it has been laid out.
TEST_F(PickerCellTest, TheButtonAreaOpensTheCellNotBeingEditedWithTheArrowCursorOverIt) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CGridPopupDlgItemUserDlg* cell = Cell(panel);
  ASSERT_NE(cell, nullptr);
  cell->m_bLoadRows = FALSE;
  const CRect area = CRect(loom::grid::PopupButtonArea(*cell));
  ASSERT_FALSE(area.IsRectEmpty());
  EXPECT_EQ(area.right, cell->GetRect().right);
  EXPECT_EQ(area.top, cell->GetRect().top + 1);
  QWidget* grid = panel.GetGrid()->GetWidget();
  Grab(panel);  // painted: the cells know where they are
  EXPECT_EQ(CRect(cell->GetButtonArea()), area);
  // The arrow over the area, the library's answer elsewhere in the cell.
  QCursor::setPos(grid->mapToGlobal(QPoint(area.CenterPoint().x, area.CenterPoint().y)));
  EXPECT_TRUE(cell->OnSetCursor());
  // Three pixels from the left edge is inside the cell but well away from the button at its right
  // end. OnSetCursor takes no point, so the real cursor has to be moved before each call.
  QCursor::setPos(grid->mapToGlobal(QPoint(cell->GetRect().left + 3, area.CenterPoint().y)));
  EXPECT_FALSE(cell->OnSetCursor());
  // A press elsewhere in the cell is the library's; one in the area opens the pop-up at once.
  EXPECT_FALSE(cell->OnClickValue(WM_LBUTTONDOWN, CPoint(cell->GetRect().left + 3, area.CenterPoint().y)));
  EXPECT_EQ(cell->GetPopupDlg(), nullptr);
  // A real click on the grid widget, unlike Open, so this also covers the way from the mouse press
  // through the grid to the cell.
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(area.CenterPoint().x, area.CenterPoint().y));
  PumpEvents();
  ASSERT_NE(dynamic_cast<CEditPopupDlg_SizeColor*>(cell->GetPopupDlg()), nullptr);
  // A second press while it is open closes it without a value.
  EXPECT_FALSE(cell->CreatePopupDlg(area));
  ASSERT_TRUE(Closes(cell));
  EXPECT_EQ(cell->FormatItem(), kOld);
  EXPECT_EQ(Picks(), 0);
}

TEST_F(PickerCellTest, TheButtonIsDrawnWhileTheCellIsNotEdited) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CGridPopupDlgItemUserDlg* cell = Cell(panel);
  ASSERT_NE(cell, nullptr);
  int memo = -1;
  ASSERT_TRUE(panel.GetFieldColumn(memo, u"cMemo"));
  const QImage image = Grab(panel);
  // The same strip at the right of the pop-up cell and of the plain cell beside it.
  const CRect area = CRect(loom::grid::PopupButtonArea(*cell));
  const CRect plain = panel.GetGrid()->GetRow(0)->GetItem(memo)->GetRect();
  ASSERT_FALSE(area.IsRectEmpty());
  // Compares the button area with an equally wide strip at the right end of the plain cell in the
  // same row. Two pixels are left out on each side so that borders do not count. With an area 20
  // wide starting at 140 and a plain cell ending at 320, x = 2 compares column 142 with column
  // 302. One differing pixel is enough.
  int differing = 0;
  for (int y = area.top + 2; y < area.bottom - 2; ++y)
    for (int x = 2; x < area.Width() - 2; ++x)
      differing += Pixel(image, CPoint(area.left + x, y)) != Pixel(image, CPoint(plain.right - area.Width() + x, y));
  EXPECT_GT(differing, 0);
}

TEST_F(PickerCellTest, OpeningAnotherCellsPopupClosesTheFirstWithoutAValue) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CGridPopupDlgItemUserDlg* first = Cell(panel, 0);
  CGridPopupDlgItemUserDlg* second = Cell(panel, 1);
  ASSERT_TRUE(first && second);
  first->m_bLoadRows = second->m_bLoadRows = FALSE;
  ASSERT_NE(Open(first), nullptr);
  ASSERT_NE(Open(second), nullptr);
  ASSERT_TRUE(Closes(first));
  // Checked after the first pop-up has gone, so closing it must not take the newer one along.
  EXPECT_NE(second->GetPopupDlg(), nullptr);
  EXPECT_EQ(first->FormatItem(), kOld);
  second->GetPopupDlg()->SendMessage(WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(Closes(second));
  // The first cell opens again with one press.
  EXPECT_NE(Open(first), nullptr);
  first->GetPopupDlg()->SendMessage(WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(Closes(first));
  EXPECT_EQ(Picks(), 0);
}

TEST_F(PickerCellTest, AMergedCellHasItsButtonAtTheRightOfTheBlockAndACellWithoutAPickerDoesNothing) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CBCGPGridCtrl* grid = panel.GetGrid();
  int pick = -1;
  int memo = -1;
  ASSERT_TRUE(panel.GetFieldColumn(pick, u"cPick"));
  ASSERT_TRUE(panel.GetFieldColumn(memo, u"cMemo"));
  // The block spans both columns and rows 0 to 1. Taking the smaller and larger index keeps the
  // range valid whichever column comes first.
  ASSERT_TRUE(grid->MergeRange(CBCGPGridRange(std::min(pick, memo), 0, std::max(pick, memo), 1)));
  PumpEvents();
  CGridPopupDlgItemUserDlg* cell = Cell(panel);
  ASSERT_NE(cell, nullptr);
  // Makes the cell work out its button area again from the merged block before that area is read.
  cell->OnPosSizeChanged(cell->GetRect());
  const CRect block = cell->GetMergedRect();
  EXPECT_EQ(CRect(cell->GetButtonArea()).right, block.right);
  // The button is three pixels narrower than the grid's button width: with a block ending at 320
  // and a width of 20, it starts at 303 and is 17 wide.
  EXPECT_EQ(CRect(cell->GetButtonArea()).left, block.right - grid->GetButtonWidth() + 3);
  // The merge covers row 1 as well, so it is undone before an item in that row is replaced.
  grid->UnMergeAll();

  // No picker class: the button opens nothing.
  CBCGPGridRow* row = grid->GetRow(1);
  // The null second argument stands where the picker class goes. The item is handed to the row and
  // not deleted here.
  auto* bare = new CGridPopupDlgItemUserDlg(kOld, nullptr, IDD_EDIT_POPUP, 1);
  row->ReplaceItem(memo, bare);
  PumpEvents();
  EXPECT_FALSE(bare->CreatePopupDlg(CRect(loom::grid::PopupButtonArea(*bare))));
  EXPECT_EQ(bare->GetPopupDlg(), nullptr);
  EXPECT_EQ(bare->FormatItem(), kOld);
}

TEST_F(PickerCellTest, APickTellsThePageEvenWhenItEmptiesTheCellAndACancelTellsNothing) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CGridPopupDlgItemUserDlg* cell = Cell(panel, 1);
  ASSERT_NE(cell, nullptr);
  cell->m_bLoadRows = FALSE;
  const GridTableMap candidates = Candidates();
  cell->SetPopupMap(&candidates);
  std::vector<std::pair<int, CString>> told;  // row and the cell's text at the notification
  // Runs while the page receives the message and copies the row and text at once. Reading the text
  // here, not after closing, shows that the cell already holds its new value when the page is
  // told.
  page.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == UM_GRID_POPUP_PICKED && lParam) {
      const auto* record = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
      told.emplace_back(record->cell.nRow, record->cell.pItem->FormatItem());
    }
    return CString();
  };
  int changed = 0;
  page.answers[UM_GRID_ITEM_CHANGED] = 0;

  // "×" and the library's cancel (a press outside) keep the value and tell nothing.
  CEditPopupDlg* dlg = Open(cell);
  ASSERT_NE(dlg, nullptr);
  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(Closes(cell));
  ASSERT_NE(Open(cell), nullptr);
  QTest::mouseClick(frame.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(890, 510));
  ASSERT_TRUE(Closes(cell));
  EXPECT_EQ(cell->FormatItem(), kOld);
  EXPECT_TRUE(told.empty());

  // The add button: no value, but the row selected then is kept as the picked row.
  dlg = Open(cell);
  ASSERT_NE(dlg, nullptr);
  // Row 1 is the 乙 row of the candidates, which is the row the check on m_mapPickedRow expects.
  dlg->GetPanel()->SetCurSel(1, 1, TRUE);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_POPUP_ADD, BN_CLICKED), 0);
  ASSERT_TRUE(Closes(cell));
  EXPECT_EQ(cell->FormatItem(), kOld);
  EXPECT_EQ(cell->m_mapPickedRow[u"cMainClrName"].m_strText, CString(u"乙cMainClrName"));
  EXPECT_TRUE(told.empty());

  // Enter in the empty box empties the cell and still tells the page.
  dlg = Open(cell);
  ASSERT_NE(dlg, nullptr);
  Enter(dlg);
  ASSERT_TRUE(Closes(cell));
  EXPECT_EQ(cell->FormatItem(), CString());
  ASSERT_EQ(told.size(), 1u);
  // Row 1 because this test uses the cell of the second row; the text is already empty at the time
  // of the message.
  EXPECT_EQ(told[0], std::make_pair(1, CString()));
  for (const auto& n : page.notes) changed += n.message == UM_GRID_ITEM_CHANGED;
  EXPECT_GE(changed, 1);
  // The same pick twice is still told twice.
  dlg = Open(cell);
  ASSERT_NE(dlg, nullptr);
  Enter(dlg);
  ASSERT_TRUE(Closes(cell));
  // The cell goes from empty to empty here, so a notification sent only on a changed text would
  // leave the count at 1.
  EXPECT_EQ(told.size(), 2u);
  // The hook refers to the local told, and the page outlives this function, so it is taken off
  // before returning.
  page.peek = nullptr;
}

TEST_F(PickerCellTest, ThePopupOpensFourPixelsLeftOfTheCellPlusTheOffset) {
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  panel.MoveWindow(250, 0, 600, 300);  // room on the screen for each offset
  PumpEvents();
  CGridPopupDlgItemUserDlg* cell = Cell(panel);
  ASSERT_NE(cell, nullptr);
  cell->m_bLoadRows = FALSE;
  // The first pair is not passed to SetPopupOffset, which tests the cell's default. The others are
  // set on the same cell, and each call replaces the former offset; they do not add up.
  const struct { int x, y; } offsets[] = {{0, 0}, {-200, 0}, {-50, 12}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(o.x);
    if (o.x || o.y) cell->SetPopupOffset(o.x, o.y);
    CRect place = cell->GetRect();
    // Turned into screen coordinates because GetWindowRect reports those.
    panel.GetGrid()->ClientToScreen(&place);
    CEditPopupDlg* dlg = Open(cell);
    ASSERT_NE(dlg, nullptr);
    CRect window;
    dlg->GetParent()->GetWindowRect(&window);
    // For a cell starting at screen x 300, the offsets 0, -200 and -50 give left edges of 296, 96
    // and 246. The top is the cell's lower edge plus the vertical offset, so only the last pair
    // moves it, by 12.
    EXPECT_EQ(window.left, place.left - 4 + o.x);
    EXPECT_EQ(window.top, place.bottom + o.y);
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(Closes(cell));
  }
}

// Wherever its cell is, the pop-up stays on the screen's free area with its buttons inside it.
TEST_F(PickerCellTest, ThePopupFitsTheScreenWithItsBottomButtonsShown) {
  // The available geometry leaves out areas reserved by the desktop, such as a task bar, so it can
  // be smaller than the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_FaDanFang));
  const struct {
    const char* where;
    int x, y;
  } places[] = {{"top left", 0, 0}, {"right edge", screen.width() - 200, 0}, {"bottom edge", 0, screen.height() - 60}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.where);
    frame.GetWidget()->move(p.x, p.y);  // the page's window, partly past the screen's edge
    PumpEvents();
    CGridPopupDlgItemUserDlg* cell = Cell(panel);
    ASSERT_NE(cell, nullptr);
    cell->m_bLoadRows = FALSE;
    CEditPopupDlg* dlg = Open(cell);
    ASSERT_NE(dlg, nullptr);
    CRect window;
    dlg->GetParent()->GetWindowRect(&window);
    EXPECT_TRUE(screen.contains(QRect(window.left, window.top, window.Width(), window.Height())))
        << window.left << "," << window.top << " " << window.Width() << "x" << window.Height();
    CRect shown;
    dlg->GetParent()->GetClientRect(&shown);
    // The client area is moved to screen coordinates to match the controls' window rectangles.
    // Controls may touch its edges but not cross them.
    dlg->GetParent()->ClientToScreen(&shown);
    for (CWnd* button : {dlg->GetDlgItem(IDCANCEL), static_cast<CWnd*>(&dlg->m_editSearch),
                         static_cast<CWnd*>(&dlg->m_btnAdd), static_cast<CWnd*>(&dlg->m_btnManage)}) {
      ASSERT_NE(button, nullptr);
      // Hidden controls take no part in the fit check.
      if (!button->IsWindowVisible()) continue;
      CRect r;
      button->GetWindowRect(&r);
      EXPECT_TRUE(r.left >= shown.left && r.top >= shown.top && r.right <= shown.right && r.bottom <= shown.bottom)
          << "button " << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " in " << shown.left << ","
          << shown.top << "-" << shown.right << "," << shown.bottom;
    }
    loom::ui::testing::SaveScreenshot(*dlg->GetParent(), std::string("picker_popup_") + p.where);
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The pop-up must be gone before the next place is tried, since a press on a cell whose pop-up
    // is open closes it instead of opening one.
    ASSERT_TRUE(Closes(cell));
  }
}

// The grid-menu commands in the pop-up's list pick nothing: the cell keeps its value.
TEST_F(PickerCellTest, TableStyleCommandsAndTheClickAfterTheListsMenuCloseWithoutAValue) {
  GridPanelServices services;
  services.showLoading = [](int) {};
  services.hideLoading = [] {};
  // The loading callbacks become empty functions for this test. The call returns the services in
  // force before, which the last line puts back because they are shared beyond this test.
  const GridPanelServices previous = SetGridPanelServices(services);
  CDlgBCGGrid& panel = PickPanel(RUNTIME_CLASS(CEditPopupDlg_SizeColor));
  CGridPopupDlgItemUserDlg* cell = Cell(panel);
  ASSERT_NE(cell, nullptr);
  cell->m_bLoadRows = FALSE;
  const GridTableMap candidates = Candidates();
  cell->SetPopupMap(&candidates);
  const struct {
    const char* road;
    std::function<void(CDlgBCGGrid&)> act;
  } roads[] = {
      // 2034 and 2038: a style loaded from a file (cancelled), a column frozen.
      {"load style", [](CDlgBCGGrid& list) { list.SendMessage(WM_COMMAND, ID_GRID_LOAD_STYLE, 0); }},
      {"freeze column",
       [](CDlgBCGGrid& list) {
         // Writes the column index straight into the list's menu column, which a real right click
         // would otherwise have set, so the freeze command has a column to act on.
         list.GetFieldColumn(list.m_nMenuColumn, u"cMainClrName");
         list.SendMessage(WM_COMMAND, ID_GRID_LOCK_LEFT, 0);
       }},
      // 2035: the first click on a row after the list's menu was shown.
      {"click after the menu",
       [](CDlgBCGGrid& list) {
         int column = -1;
         list.GetFieldColumn(column, u"cMainClrName");
         const CPoint centre = list.GetGrid()->GetRow(0)->GetItem(column)->GetRect().CenterPoint();
         const QPoint at(centre.x, centre.y);
         // Stands in for showing the menu. The click that follows is the same as the one at the
         // end of the test, so this flag alone makes the difference between closing and picking.
         list.m_bMenuShown = TRUE;
         QCursor::setPos(list.GetGrid()->GetWidget()->mapToGlobal(at));
         QTest::mouseClick(list.GetGrid()->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    CEditPopupDlg* dlg = Open(cell);
    ASSERT_NE(dlg, nullptr);
    r.act(*dlg->GetPanel());
    ASSERT_TRUE(Closes(cell));
    EXPECT_EQ(cell->FormatItem(), kOld);
  }
  EXPECT_EQ(Picks(), 0);
  // Without the menu the same click picks the row.
  CEditPopupDlg* dlg = Open(cell);
  ASSERT_NE(dlg, nullptr);
  CDlgBCGGrid& list = *dlg->GetPanel();
  int column = -1;
  // Looked up again by field name, because this is a newly opened list and a column was frozen
  // earlier in the test.
  ASSERT_TRUE(list.GetFieldColumn(column, u"cMainClrName"));
  const CPoint centre = list.GetGrid()->GetRow(0)->GetItem(column)->GetRect().CenterPoint();
  QCursor::setPos(list.GetGrid()->GetWidget()->mapToGlobal(QPoint(centre.x, centre.y)));
  QTest::mouseClick(list.GetGrid()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
  ASSERT_TRUE(Closes(cell));
  EXPECT_EQ(cell->FormatItem(), CString(u"甲cMainClrName"));
  // The total was zero just before, so the one pick belongs to this click.
  EXPECT_EQ(Picks(), 1);
  SetGridPanelServices(previous);
}

}  // namespace
}  // namespace pickerstest

// The built-in cells (check box, date-time, pop-up dialog) and the header's
// column dragging and resizing.
#include <QDateTimeEdit>

#include "BCGPGridItems.h"
#include "BCGPGridPopupDlgItem.h"
#include "DialogTemplate.h"
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// RegisterDialogTemplate in GridPopupTest::SetUp and the constructor of CConfiguringPopupItem both
// use this id, so the cell's dialog class is built from the template registered there.
constexpr UINT kPickDialog = 9879;
constexpr int kPickEdit = 3678;

// A pick dialog of the program: OK hands its edit's text back to the cell.
class CTestPickDlg : public CBCGPDialog {
  DECLARE_DYNCREATE(CTestPickDlg)

 public:
  // Counts the dialogs that were already configured when OnInitDialog ran. It is static because
  // the grid item creates the dialog, so a test has no instance to prepare; GridPopupTest::SetUp
  // sets it back to 0 since it outlives a test.
  static int s_configuredBeforeInit;
  BOOL m_bConfigured = FALSE;
  BOOL OnInitDialog() override {
    CBCGPDialog::OnInitDialog();
    if (m_bConfigured) ++s_configuredBeforeInit;
    return TRUE;
  }
  // The base OnOK is not called: ClosePopupDlg ends the dialog and carries the text. Its TRUE
  // marks the text as a value to take, where the cancel test passes FALSE with a null text.
  void OnOK() override {
    CString text;
    GetDlgItemText(kPickEdit, text);
    ClosePopupDlg(text, TRUE, 0);
  }
};
// The item is given RUNTIME_CLASS(CTestPickDlg) and no object, so the dialog class must be
// creatable through its runtime class.
IMPLEMENT_DYNCREATE(CTestPickDlg, CBCGPDialog)
int CTestPickDlg::s_configuredBeforeInit = 0;

class CConfiguringPopupItem : public CBCGPGridPopupDlgItem {
 public:
  CConfiguringPopupItem() : CBCGPGridPopupDlgItem(CString(u"旧"), RUNTIME_CLASS(CTestPickDlg), kPickDialog) {}
  // Sets the flag through the hook that hands over the created dialog. Were the hook called after
  // OnInitDialog, s_configuredBeforeInit would stay 0 and the popup test would fail.
  void OnBeforeShowPopupDlg(CBCGPDialog* pDlg) override {
    if (auto* dlg = dynamic_cast<CTestPickDlg*>(pDlg)) dlg->m_bConfigured = TRUE;
  }
};

class GridItemsTest : public GridFixture<> {
 protected:
  // Four columns of 100 pixels and four rows are the base for the widths and cell positions in the
  // tests below. The grid takes the focus here so that typed keys reach it.
  void SetUp() override {
    GridFixture::SetUp();
    AddColumns(4, 100);
    AddRows(4);
    grid->SetFocus();
    PumpEvents();
  }
};

TEST_F(GridItemsTest, CheckCellsToggleByClickAndSpace) {
  auto* check = new CBCGPGridCheckItem(false);
  // The row takes the item over, so the test keeps a plain pointer and does not delete it.
  grid->GetRow(1)->ReplaceItem(1, check);
  // The new cell is laid out first, because the click point comes from its check rectangle.
  grid->AdjustLayout();
  EXPECT_FALSE(check->GetCheck());
  Click(check->GetCheckRect().CenterPoint());
  EXPECT_TRUE(check->GetCheck());
  EXPECT_EQ(check->GetValue().vt, VT_BOOL);
  ASSERT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  // A true VT_BOOL is stored as -1, and that is the text the owner is told.
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_CHANGED)->value, CString(u"-1"));
  EXPECT_FALSE(grid->IsInPlaceEditing());
  // The tick is drawn: dark pixels inside the box.
  const QImage image = Grab();
  const CRect box = check->GetCheckRect();
  int dark = 0;
  // Adds one for each pixel whose red part is below 80. Two pixels are left out on each side so
  // that the frame of the box is not taken for the tick.
  for (int x = box.left + 2; x < box.right - 2; ++x)
    for (int y = box.top + 2; y < box.bottom - 2; ++y) dark += GetRValue(Pixel(image, x, y)) < 80;
  EXPECT_GT(dark, 3);
  Type(QStringLiteral(" "));
  EXPECT_FALSE(check->GetCheck());
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 2);
  // Read-only must stop both ways of toggling, so the key and the click are each tried again and
  // the count stays at the 2 reached before.
  check->SetReadOnly(TRUE);
  Type(QStringLiteral(" "));
  Click(check->GetCheckRect().CenterPoint());
  EXPECT_FALSE(check->GetCheck());
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 2);
}

TEST_F(GridItemsTest, DateCellsFormatByTheirFlagsAndEditInADateControl) {
  const COleDateTime when(2024, 5, 1, 13, 59, 0);
  auto* dateOnly = new CBCGPGridDateTimeItem(when, 0, CBCGPDateTimeCtrl::DTM_DATE);
  // Without flags the item shows date and time; DTM_DATE above limits the other one to the date,
  // although both hold the same moment.
  auto* full = new CBCGPGridDateTimeItem(when);
  grid->GetRow(0)->ReplaceItem(0, dateOnly);
  grid->GetRow(0)->ReplaceItem(1, full);
  EXPECT_EQ(dateOnly->FormatItem(), CString(u"2024-05-01"));
  EXPECT_EQ(full->FormatItem(), CString(u"2024-05-01 13:59:00"));
  // Text that is no date is refused and the old value stays, as the next check shows.
  EXPECT_FALSE(dateOnly->TextToVar(CString(u"not a date")));
  EXPECT_EQ(dateOnly->FormatItem(), CString(u"2024-05-01"));
  // The limit is set before F2 opens the editor, which is then expected to carry it as its minimum
  // date.
  dateOnly->SetMinDate(COleDateTime(2024, 1, 1, 0, 0, 0));
  grid->SetCurSel(CBCGPGridItemID(0, 0), 0x8A);
  Key(Qt::Key_F2);
  auto* ctrl = dynamic_cast<CBCGPDateTimeCtrl*>(grid->GetInPlaceEditWnd());
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->GetDate().GetDay(), 1);
  auto* edit = qobject_cast<QDateTimeEdit*>(ctrl->GetWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->minimumDate(), QDate(2024, 1, 1));
  // The date is changed in the control alone; Return then ends the editing and writes it to the
  // cell, with one notice to the owner.
  ctrl->SetDate(COleDateTime(2024, 6, 15, 0, 0, 0));
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(dateOnly->FormatItem(), CString(u"2024-06-15"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
}

class GridPopupTest : public GridItemsTest {
 protected:
  void SetUp() override {
    GridItemsTest::SetUp();
    loom::ui::RegisterDialogTemplate(
        {kPickDialog,
         CString(),
         120,
         60,
         loom::ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {loom::ui::EditText(kPickEdit, 5, 5, 110, 14), loom::ui::DefPushButton(u"确定", IDOK, 5, 30, 50, 14)}});
    item = new CConfiguringPopupItem;
    grid->GetRow(2)->ReplaceItem(2, item);
    grid->AdjustLayout();
    // The counter is static, so a popup opened by an earlier test would otherwise still be
    // counted.
    CTestPickDlg::s_configuredBeforeInit = 0;
  }
  // The button belongs to the cell being edited, so the cell is selected and F2 pressed before its
  // rectangle is read. A failed ASSERT here leaves this helper but not the calling test, which is
  // why the callers check IsPopupDlgOpen themselves.
  void OpenPopup() {
    grid->SetCurSel(CBCGPGridItemID(2, 2), 0x8A);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsInPlaceEditing());
    const CRect button = item->GetButtonRect();
    ASSERT_FALSE(button.IsRectEmpty());
    Click(button.CenterPoint());
  }
  // Owned by its row after ReplaceItem; valid while that row keeps it.
  CConfiguringPopupItem* item = nullptr;
};

TEST_F(GridPopupTest, ThePopupDialogHandsItsTextBackAsTheValue) {
  OpenPopup();
  ASSERT_TRUE(item->IsPopupDlgOpen());
  CBCGPDialog* dlg = item->GetPopupDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu() != nullptr, true);
  EXPECT_EQ(CTestPickDlg::s_configuredBeforeInit, 1);  // set up before it initialised
  EXPECT_NE(dlg->GetParentPopupLink(), nullptr);
  dlg->SetDlgItemText(kPickEdit, u"新值");
  // Sends the command that the OK button would send, which leads to CTestPickDlg::OnOK. Events are
  // pumped before the closed state is checked.
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  PumpEvents();
  EXPECT_FALSE(item->IsPopupDlgOpen());
  EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr);
  EXPECT_EQ(item->FormatItem(), CString(u"新值"));
  ASSERT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_CHANGED)->value, CString(u"新值"));
  // The editor still open shows the picked text; Enter tells nothing more.
  Key(Qt::Key_Return);
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
}

TEST_F(GridPopupTest, ACancelledPopupLeavesTheValue) {
  OpenPopup();
  ASSERT_TRUE(item->IsPopupDlgOpen());
  item->GetPopupDlg()->ClosePopupDlg(nullptr, FALSE, 0);
  PumpEvents();
  EXPECT_FALSE(item->IsPopupDlgOpen());
  EXPECT_EQ(item->FormatItem(), CString(u"旧"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
  // Cancelling closes the dialog but not the cell's editor, so the button can be clicked again
  // below.
  ASSERT_TRUE(grid->IsInPlaceEditing());
  // A second click on the button while it is open closes it without a value.
  const CRect button = item->GetButtonRect();
  Click(button.CenterPoint());
  ASSERT_TRUE(item->IsPopupDlgOpen());
  EXPECT_FALSE(item->CreatePopupDlg(button));
  PumpEvents();
  EXPECT_FALSE(item->IsPopupDlgOpen());
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
}

// With a null runtime class there is nothing to create, so CreatePopupDlg returns FALSE and no
// popup counts as open.
TEST_F(GridPopupTest, ACellWithoutADialogClassOpensNothing) {
  auto* bare = new CBCGPGridPopupDlgItem(CString(u"x"), nullptr, 0);
  grid->GetRow(1)->ReplaceItem(1, bare);
  EXPECT_FALSE(bare->CreatePopupDlg(CRect()));
  EXPECT_FALSE(bare->IsPopupDlgOpen());
}

TEST_F(GridItemsTest, HeaderDragMovesAColumnButNotAFrozenOne) {
  grid->FreezeColumns(1, TRUE);
  const CRect header = grid->GetHeaderRect();
  const int y = header.CenterPoint().y;
  // Presses in the middle of a column's header, moves 10 pixels, then goes on to toX and releases
  // there. The rectangle is read on each call because an earlier drag may have moved the column;
  // fromColumn is the column's index, not its place on screen.
  auto drag = [&](int fromColumn, int toX) {
    const CRect from = grid->GetColumnRect(fromColumn, header.top, header.bottom);
    QWidget* w = grid->GetWidget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(from.CenterPoint().x, y));
    QTest::mouseMove(w, QPoint(from.CenterPoint().x + 10, y));
    QTest::mouseMove(w, QPoint(toX, y));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(toX, y));
    PumpEvents();
  };
  // Column 1 dropped past the middle of column 3 goes after it.
  drag(1, grid->GetColumnRect(3, 0, 1).right - 10);
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_FALSE(grid->IsColumnDragging());
  // The frozen column does not move, and nothing is dropped onto it.
  drag(0, grid->GetColumnRect(3, 0, 1).right - 10);
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{0, 2, 3, 1}));
  drag(3, grid->GetColumnRect(0, 0, 1).left + 10);
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{0, 2, 3, 1}));
  // Without the switch nothing moves.
  grid->EnableDragHeaderItems(FALSE);
  // Column 2 is dropped past the middle of column 1, now the last one. With dragging enabled this
  // would give 0, 3, 1, 2, so the unchanged order does show that the switch works.
  drag(2, grid->GetColumnRect(1, 0, 1).right - 10);
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{0, 2, 3, 1}));
}

// The border is gripped one pixel inside the column, at right - 1, and released at right + 30.
// That is a move of 31 pixels: the width grows from 100 to 131, and column 2 starts 31 pixels
// further right.
TEST_F(GridItemsTest, DraggingAHeaderBorderResizesTheColumn) {
  const CRect header = grid->GetHeaderRect();
  const CRect cell = grid->GetColumnRect(1, header.top, header.bottom);
  QWidget* w = grid->GetWidget();
  const int y = header.CenterPoint().y;
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(cell.right - 1, y));
  QTest::mouseMove(w, QPoint(cell.right + 30, y));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(cell.right + 30, y));
  PumpEvents();
  EXPECT_EQ(grid->GetColumnWidth(1), 131);
  EXPECT_EQ(grid->GetColumnRect(2, 0, 1).left, cell.right + 31);
}

}  // namespace

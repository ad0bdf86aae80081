// In-place editing: opening editors by click, key and typed character; Enter
// commits once, Escape cancels, a hook refuses; Tab and arrows move on; list
// cells pick from their options; Delete clears.
#include <QComboBox>
#include <QLineEdit>

#include "Controls.h"
#include "GdiQt.h"
#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// A quantity cell of the program: more than 100 pieces are refused.
class CQuantityItem : public CBCGPGridItem {
 public:
  CQuantityItem() : CBCGPGridItem(_variant_t(10)) {}
  int m_nRefused = 0;
  // Runs when an edit is to be stored and reads the text from the editor, since the item still
  // holds the old value. FALSE refuses the text and leaves the editor open. Without an editor the
  // text is empty, _wtoi gives 0, and the base class decides.
  BOOL OnUpdateValue() override {
    CWnd* editor = GetInPlaceWnd();
    CString text;
    if (editor) editor->GetWindowText(text);
    if (_wtoi(text.GetString()) > 100) {
      ++m_nRefused;
      return FALSE;
    }
    return CBCGPGridItem::OnUpdateValue();
  }
};

// Starts each test with five rows of four text cells and the focus on the grid. A cell's text
// names its place, such as "r1c2" for row 1, column 2.
class GridEditTest : public GridFixture<> {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    AddColumns(4, 90);
    AddRows(5);
    grid->SetFocus();
    PumpEvents();
  }
  // Null when no editor is open or when it is not a plain edit box, as for a list cell. LineEdit()
  // then gives null as well.
  CEdit* Editor() const { return dynamic_cast<CEdit*>(grid->GetInPlaceEditWnd()); }
  QLineEdit* LineEdit() const { return Editor() ? qobject_cast<QLineEdit*>(Editor()->GetWidget()) : nullptr; }
  // Selects the cell and presses F2. It does not check that an editor opened, because some tests
  // expect none.
  void Open(int row, int column) {
    grid->SetCurSel(CBCGPGridItemID(row, column), 0x8A);
    Key(Qt::Key_F2);
  }
  // Gives the text the cell shows, whatever type its value has.
  CString ValueText(int row, int column) const { return grid->GetRow(row)->GetItem(column)->FormatItem(); }
};

TEST_F(GridEditTest, AnEditEndedWithEnterTellsTheOwnerOnceWithTheNewValue) {
  Open(1, 2);
  ASSERT_TRUE(grid->IsInPlaceEditing());
  ASSERT_NE(LineEdit(), nullptr);
  EXPECT_EQ(LineEdit()->text(), QStringLiteral("r1c2"));
  EXPECT_EQ(LineEdit()->selectedText(), QStringLiteral("r1c2"));  // F2 selects the whole text
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_BEGININPLACEEDIT), 1);
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_BEGININPLACEEDIT)->code, BeginEdit_F2);
  Type(QStringLiteral("new"));
  // Typing replaced the old text because F2 had selected all of it.
  EXPECT_EQ(LineEdit()->text(), QStringLiteral("new"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(ValueText(1, 2), CString(u"new"));
  ASSERT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  const gridtest::Note* changed = owner.Last(BCGM_GRID_ITEM_CHANGED);
  EXPECT_EQ(changed->wParam, gridtest::kGridId);
  EXPECT_EQ(changed->row, 1);
  EXPECT_EQ(changed->column, 2);
  EXPECT_EQ(changed->value, CString(u"new"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_ENDINPLACEEDIT), 1);
  // The end code is a set of flags, so it is masked before the comparison; other bits may be set
  // as well.
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_ENDINPLACEEDIT)->code & EndEdit_Return, EndEdit_Return);
  EXPECT_TRUE(grid->GetRow(1)->GetItem(2)->IsChanged());
  // Enter without a change tells nothing.
  Open(1, 2);
  Key(Qt::Key_Return);
  // The count is still 1: the second edit left the text as it was, so the owner was not told
  // again.
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
}

TEST_F(GridEditTest, EscapeCancelsTheEdit) {
  Open(2, 0);
  Type(QStringLiteral("zz"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(ValueText(2, 0), CString(u"r2c0"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
  ASSERT_EQ(owner.Count(BCGM_GRID_ITEM_ENDINPLACEEDIT), 1);
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_ENDINPLACEEDIT)->code & EndEdit_Cancel, EndEdit_Cancel);
}

// The first Enter offers 250, which the item refuses: the value stays 10 and the owner hears
// neither of a change nor of an end. The second offers 99, which passes and closes the editor.
TEST_F(GridEditTest, AHookThatRefusesTheEditKeepsTheOldValue) {
  auto* item = new CQuantityItem;
  grid->GetRow(0)->ReplaceItem(1, item);
  Open(0, 1);
  LineEdit()->setText(QStringLiteral("250"));
  Key(Qt::Key_Return);
  EXPECT_EQ(item->m_nRefused, 1);
  EXPECT_TRUE(grid->IsInPlaceEditing());  // the editor stays for a correction
  EXPECT_EQ(item->FormatItem(), CString(u"10"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_ENDINPLACEEDIT), 0);
  LineEdit()->setText(QStringLiteral("99"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(item->FormatItem(), CString(u"99"));
  // The editor yields text, yet the value is an integer again, as it was before the edit.
  EXPECT_EQ(item->GetValue().vt, VT_INT);
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
}

TEST_F(GridEditTest, ANumberCellRefusesLettersAndKeepsItsValue) {
  grid->GetRow(0)->GetItem(0)->SetValue(_variant_t(12.5));
  Open(0, 0);
  // setText puts the whole text in without any key presses, so what is tested is the check made on
  // Enter and not a filter on typing.
  LineEdit()->setText(QStringLiteral("12,5kg"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(grid->IsInPlaceEditing());
  // Enter left the editor open, so the edit has to be given up before the old value is compared.
  Key(Qt::Key_Escape);
  EXPECT_EQ(ValueText(0, 0), CString(u"12.5"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
}

TEST_F(GridEditTest, ATypedCharacterOpensTheEditorWithIt) {
  grid->SetCurSel(CBCGPGridItemID(3, 1), 0x8A);
  Type(QStringLiteral("7"));
  ASSERT_TRUE(grid->IsInPlaceEditing());
  // The typed character takes the place of the old text "r3c1" and is not added to it. The next
  // one goes into the open editor and gives "75".
  EXPECT_EQ(LineEdit()->text(), QStringLiteral("7"));
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_BEGININPLACEEDIT)->code, BeginEdit_Char);
  Type(QStringLiteral("5"));
  EXPECT_EQ(LineEdit()->text(), QStringLiteral("75"));
  Key(Qt::Key_Return);
  EXPECT_EQ(ValueText(3, 1), CString(u"75"));
}

TEST_F(GridEditTest, ClicksOpenTheEditorOnTheSecondClickOrTheFirstWhenAsked) {
  // The first click only selects the cell; the second, on the cell already selected, opens the
  // editor.
  Click(CellCentre(2, 2));
  EXPECT_FALSE(grid->IsInPlaceEditing());
  Click(CellCentre(2, 2));
  EXPECT_TRUE(grid->IsInPlaceEditing());
  EXPECT_EQ(grid->GetEditedItem(), grid->GetRow(2)->GetItem(2));
  // A click on another cell ends the edit.
  Click(CellCentre(4, 0));
  EXPECT_FALSE(grid->IsInPlaceEditing());
  // From here on a single click is enough, even on a cell that was not selected before.
  grid->SetEditFirstClick(TRUE);
  Click(CellCentre(0, 3));
  EXPECT_TRUE(grid->IsInPlaceEditing());
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_BEGININPLACEEDIT)->code, BeginEdit_MouseClick);
}

TEST_F(GridEditTest, CellsThatMayNotBeEditedOpenNoEditor) {
  struct Case {
    const char* name;
    // Changes one thing that should forbid editing, on the grid, the item or the item's row.
    std::function<void(CBCGPGridCtrl&, CBCGPGridItem&)> setUp;
  };
  const Case cases[] = {
      {"read-only grid", [](CBCGPGridCtrl& g, CBCGPGridItem&) { g.SetReadOnly(TRUE); }},
      {"read-only item", [](CBCGPGridCtrl&, CBCGPGridItem& i) { i.SetReadOnly(TRUE); }},
      {"not editable", [](CBCGPGridCtrl&, CBCGPGridItem& i) { i.AllowEdit(FALSE); }},
      {"disabled item", [](CBCGPGridCtrl&, CBCGPGridItem& i) { i.Enable(FALSE); }},
      {"disabled row", [](CBCGPGridCtrl&, CBCGPGridItem& i) { i.GetParentRow()->Enable(FALSE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New rows and a writable grid undo what the case before has set, so each case is tested
    // alone.
    grid->RemoveAll();
    grid->SetReadOnly(FALSE);
    AddRows(2);
    CBCGPGridItem* item = grid->GetRow(1)->GetItem(1);
    c.setUp(*grid, *item);
    // Each case tries the three ways in: F2, a direct EditItem call and a typed character.
    Open(1, 1);
    EXPECT_FALSE(grid->IsInPlaceEditing());
    EXPECT_FALSE(grid->EditItem(grid->GetRow(1)));
    Type(QStringLiteral("x"));
    EXPECT_FALSE(grid->IsInPlaceEditing());
  }
}

TEST_F(GridEditTest, TabAndArrowsCommitAndMoveOn) {
  Open(1, 1);
  Type(QStringLiteral("a"));
  Key(Qt::Key_Tab);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(ValueText(1, 1), CString(u"a"));
  // Tab stores the text and moves the selection one column on. Open() then has to start the next
  // edit, since moving does not open an editor.
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(1, 2));
  Open(1, 2);
  Type(QStringLiteral("b"));
  Key(Qt::Key_Down);
  EXPECT_EQ(ValueText(1, 2), CString(u"b"));
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(2, 2));
  Open(2, 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(1, 2));
  Open(1, 2);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(1, 1));
  // Four edits, but only two notes: the ones ended with Up and Shift+Tab typed nothing, so there
  // was no change to tell.
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 2);
}

TEST_F(GridEditTest, ListCellsPickFromTheirOptions) {
  CBCGPGridItem* item = grid->GetRow(2)->GetItem(3);
  item->SetValue(_variant_t(CString(u"红")));
  for (const char16_t* o : {u"红", u"黄", u"蓝"}) item->AddOption(o);
  // A read-only item without options opens no editor, as the test above shows. With options the
  // list may still open.
  item->SetReadOnly(TRUE);  // a pick list: no typing
  grid->SetCurSel(CBCGPGridItemID(2, 3), 0x8A);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(grid->IsInPlaceEditing());
  auto* combo = dynamic_cast<CComboBox*>(grid->GetInPlaceEditWnd());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  // The start code combines two flags here, one for the keyboard and one for the Down key.
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_BEGININPLACEEDIT)->code, BeginEdit_Keyboard | BeginEdit_Down);
  auto* q = qobject_cast<QComboBox*>(combo->GetWidget());
  // Qt sends activated() only when a user picks an entry, not when the index is set by code. The
  // signal is therefore sent by hand after the index has been set to the third option.
  q->hidePopup();
  q->setCurrentIndex(2);
  emit q->activated(2);  // what a pick in the list does
  PumpEvents();
  EXPECT_EQ(item->FormatItem(), CString(u"蓝"));
  // The pick itself stores the value and tells the owner. Enter afterwards only closes the editor.
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  Key(Qt::Key_Return);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);  // once
}

TEST_F(GridEditTest, DeleteClearsAFilledCell) {
  grid->SetCurSel(CBCGPGridItemID(0, 0), 0x8A);
  Key(Qt::Key_Delete);
  // Delete works on the selected cell without opening an editor, and the owner is told as after an
  // edit.
  EXPECT_EQ(ValueText(0, 0), CString(u""));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  Key(Qt::Key_Delete);  // empty already: nothing more to tell
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
}

TEST_F(GridEditTest, ValidCharactersLimitTyping) {
  CBCGPGridItem* item = grid->GetRow(0)->GetItem(1);
  item->SetValue(_variant_t(0));
  item->SetValidChars(u"0123456789");
  Open(0, 1);
  // The box is emptied first, so the result holds only what was typed. Of "1a2" the letter is
  // dropped and "12" is left.
  LineEdit()->clear();
  Type(QStringLiteral("1a2"));
  EXPECT_EQ(LineEdit()->text(), QStringLiteral("12"));
  Key(Qt::Key_Return);
  EXPECT_EQ(item->FormatItem(), CString(u"12"));
}

}  // namespace

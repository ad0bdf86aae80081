// The entry grids: a form of field settings shown as an input grid in a
// dialog with controls before and after it; Enter walks down the form and
// leaves it for the next control; editors end on Tab and the arrows; drop-
// down cells open on one click; values are set and read by field key.
#include <QComboBox>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "AppHelpers.h"
#include "BCGPGridItems.h"
#include "Controls.h"
#include "DBDataDic.h"
#include "DBGridFieldSet.h"
#include "DBTreeClassSet.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DlgDesktop.h"
#include "GridDateTimeExtItem.h"
#include "GridPopupDlgItemDic.h"
#include "InputGrid.h"
#include "InputGridDictionary.h"
#include "JumpGrid.h"
#include "UiTest.h"

namespace ui = loom::ui;

void AfxSetMainWnd(CWnd* pWnd);  // FrameWnd.h: its menu stand-in clashes with the grid pop-up's

namespace {

constexpr UINT IDD_FORM = 9741;
constexpr int IDC_BEFORE = 3101, IDC_AFTER = 3102;
// Arbitrary id that the stubbed category service hands out; the dictionary cell must carry the
// same 57, which shows that its category came from the service.
constexpr int kColorCategory = 57;

// The cell record is copied by value, because the pointer in lParam is only read while the
// notification is being handled and the tests look at the record later.
struct Note {
  UINT message;
  WPARAM wParam;
  GridCellRecord record;
};

// A dialog that records what its grid tells it and answers as told.
class CFormDialog : public CDialog {
 public:
  CFormDialog() : CDialog(IDD_FORM) {}
  std::vector<Note> notes;
  // Reply by message; a message without an entry is answered with 0.
  std::map<UINT, LRESULT> answers;
  int Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message;
    return n;
  }

 protected:
  // The five grid notifications stop here: they are recorded and answered without reaching
  // CDialog. Everything else takes the normal path, so the dialog otherwise behaves as usual.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_GRID_ENTER || message == UM_GRID_ENTER_LAST_ROW || message == UM_GRID_CLICK ||
        message == UM_GRID_RCLICK || message == UM_GRID_SCROLLED) {
      // For a scroll, lParam is not taken as a record pointer; zeroing it keeps the code below
      // from dereferencing it and leaves the note with an empty record.
      if (message == UM_GRID_SCROLLED) lParam = 0;
      Note note{message, wParam, {}};
      if (lParam) note.record = *reinterpret_cast<const GridCellRecord*>(lParam);
      notes.push_back(note);
      const auto answer = answers.find(message);
      return answer == answers.end() ? 0 : answer->second;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

// A jump grid that records how it was asked to move.
class CRecordingJumpGrid : public CJumpGrid {
 public:
  std::vector<DWORD> moves;
  // The flags are stored before the base class acts, so a request counts even if the base class
  // then moves nowhere. The real move still happens, which the row checks rely on.
  BOOL GoToNextItem(DWORD dwFlags) override {
    moves.push_back(dwFlags);
    return CJumpGrid::GoToNextItem(dwFlags);
  }
};

// Builds one field setting. The defaults give an optional field on level 0 that is shown; a show
// of 0 or a level of 1 makes the row a hidden one.
std::unique_ptr<CDBGridFieldSet> Field(const char16_t* key, const char16_t* caption, int type, int mustFill = 0,
                                       int level = 0, int show = 1) {
  auto field = std::make_unique<CDBGridFieldSet>(key, caption, show, 0);
  field->FieldType = type;
  field->MustFill = mustFill;
  field->nLevel = level;
  // Only dictionary fields name a category; this is the text that the category service is later
  // asked for.
  field->TreeCate = type == kFieldDictionary ? u"颜色" : u"";
  return field;
}

// Each test starts from a live dialog with an edit box, the grid and a button, and with the row
// number of a field equal to its place in `fields`. Tests address rows by that number, so a new
// field belongs at the end, or the numbers in the tests must follow.
class EntryGridTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The template has no controls of its own; all three are created by hand below, so that their
    // order and ids are known.
    ui::RegisterDialogTemplate(
        {IDD_FORM, CString(u"订单录入"), 260, 230, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
    // The services must be in place before the rows are built, since initialising the dictionary
    // row asks for its category id.
    InputGridServices services;
    services.newDictionaryItem = [](int id) { return NewInputGridDictionaryItem(id); };
    services.ensureTreeCategory = [this](const CString& name) {
      asked.push_back(name);
      return static_cast<long long>(kColorCategory);
    };
    // The services in force before are kept, to be put back in TearDown. The new ones hold a
    // lambda that captures this fixture and so must not stay installed after it.
    previous = SetInputGridServices(std::move(services));
    fields.push_back(Field(u"cCustomer", u"客户", kFieldText, 1));
    fields.push_back(Field(u"nCount", u"数量", kFieldInteger, 1));
    fields.push_back(Field(u"fPrice", u"单价", kFieldNumber));
    fields.push_back(Field(u"cColor", u"颜色", kFieldDictionary));
    // The second of the decimal types: its cell shows two places, so an untouched cell reads 0.00
    // and 3.14159 reads back as 3.14.
    fields.push_back(Field(u"fWeight", u"重量", kFieldDecimal1 + 1));
    fields.push_back(Field(u"dDate", u"交期", kFieldDate, 1));
    // The last two fields make hidden rows, one by its show flag and one by its level. They stand
    // at the end so that row 5, the date, is the last one shown.
    fields.push_back(Field(u"cNoShow", u"不显示", kFieldText, 0, 0, 0));
    fields.push_back(Field(u"cInner", u"内部", kFieldText, 0, 1));
    ASSERT_TRUE(dlg.Create(IDD_FORM, nullptr));
    // The edit box, the grid and the button are created in the order in which the focus should
    // pass through them; Enter on the last shown row is expected to end at the button.
    before.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 8, 200, 30), &dlg, IDC_BEFORE);
    // No id is chosen here: with -1 the grid comes up as kInputGridId, which the first test checks
    // and which the Enter notifications carry.
    CreateInputGrid(&grid, &dlg, &dlg, CRect(10, 36, 330, 300), static_cast<UINT>(-1), 28, 90, 200);
    // Each row is filled from its setting before it joins the grid. Hidden fields get a row too,
    // so the grid holds 8 rows of which 6 show. The settings stay owned by `fields`; the calls get
    // plain pointers.
    for (const auto& field : fields) {
      CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
      InitInputGridRowFromField(row, field.get(), 0);
      SetRowBackgroundFromGrid(row, field.get());
      AddGridRow(&grid, row, field.get(), FALSE);
    }
    // One layout after all rows are in; cell rectangles read by the tests depend on it.
    grid.AdjustLayout();
    after.Create(u"保存", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(240, 310, 330, 336), &dlg, IDC_AFTER);
    dlg.MoveWindow(0, 0, 350, 380);
    dlg.ShowWindow(SW_SHOW);
    // Qt gives keyboard focus only within the active window, so the dialog is activated before any
    // test sends keys or asks for the focus.
    if (QWidget* w = dlg.GetWidget()) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
    }
    PumpEvents();
  }
  void TearDown() override {
    // The dialog goes first, while the services its cells were built with are still installed;
    // only then are the former ones put back.
    dlg.DestroyWindow();
    SetInputGridServices(std::move(previous));
    UiTest::TearDown();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The key goes to the window and not to a chosen widget, so Qt passes it to whatever has the
    // focus: the grid, or the in-place editor when one is open.
    QTest::keyClick(dlg.GetWidget()->windowHandle(), key, mods);
    PumpEvents();
  }
  // Cell 0 of a row holds the caption and cell 1 the value.
  CString Caption(int row) const { return grid.GetRow(row)->GetItem(0)->GetLabel(); }
  // -1 when nothing is selected, so it cannot be mistaken for row 0.
  int CurrentRow() const { return grid.GetCurSel() ? grid.GetCurSel()->GetRowIndex() : -1; }
  // Row `row`'s value cell current, the grid focused.
  void Select(int row) {
    grid.SetFocus();
    grid.SetCurSel(CBCGPGridItemID(row, 1));
    PumpEvents();
  }
  static int FocusId() {
    CWnd* f = CWnd::GetFocus();
    return f ? f->GetDlgCtrlID() : 0;
  }

  InputGridServices previous;
  std::vector<CString> asked;
  // Declared before the grid and therefore destroyed after it: the settings outlive the rows made
  // from them.
  std::vector<std::unique_ptr<CDBGridFieldSet>> fields;
  CFormDialog dlg;
  CEdit before;
  CRecordingJumpGrid grid;
  CButton after;
};

TEST_F(EntryGridTest, FieldSettingsMakeTheRows) {
  ASSERT_EQ(grid.GetRowCount(), 8);
  EXPECT_EQ(grid.GetDlgCtrlID(), static_cast<int>(kInputGridId));
  EXPECT_FALSE(grid.GetColumnVisible(kInputGridKeyColumn));
  // Expected caption, caption colour and shown text. A required field has " *" after its caption
  // and a red caption. A null text skips the label check: the price is checked by its value type
  // only, and the date is compared with today further down.
  const struct {
    int row;
    const char16_t* caption;
    bool red;
    const char16_t* shown;
  } rows[] = {
      {0, u"客户 *", true, u""}, {1, u"数量 *", true, u"0"},   {2, u"单价", false, nullptr},
      {3, u"颜色", false, u""},  {4, u"重量", false, u"0.00"}, {5, u"交期", false, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(Caption(r.row), CString(r.caption));
    EXPECT_EQ(grid.GetRow(r.row)->GetItem(0)->GetTextColor() == RGB(255, 0, 0), r.red);
    EXPECT_FALSE(grid.GetRow(r.row)->GetItem(0)->IsAllowEdit());
    EXPECT_TRUE(grid.GetRow(r.row)->GetItem(1)->IsAllowEdit());
    if (r.shown) {
      EXPECT_EQ(grid.GetRow(r.row)->GetItem(1)->GetLabel(), CString(r.shown));
    }
  }
  // The cell kinds of the field types.
  EXPECT_EQ(grid.GetRow(1)->GetItem(1)->GetValidChars(), CString(u"0123456789"));
  const VARTYPE integer = grid.GetRow(1)->GetItem(1)->GetValue().vt;
  // Either of the two integer types will do; what matters is that the count is held as a number
  // and not as text.
  EXPECT_TRUE(integer == VT_INT || integer == VT_I4) << integer;
  EXPECT_EQ(grid.GetRow(2)->GetItem(1)->GetValidChars(), CString(u"0123456789."));
  EXPECT_EQ(grid.GetRow(2)->GetItem(1)->GetValue().vt, VT_R8);
  auto* dictionary = dynamic_cast<CGridPopupDlgItemDic*>(grid.GetRow(3)->GetItem(1));
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(dictionary->m_nCategoryID, kColorCategory);
  EXPECT_TRUE(dictionary->m_bAllowEdit);
  // The service was asked exactly once, since only one of the eight fields is a dictionary field.
  EXPECT_EQ(asked, std::vector<CString>{u"颜色"});
  auto* date = dynamic_cast<CBCGPGridDateTimeExtItem*>(grid.GetRow(5)->GetItem(1));
  ASSERT_NE(date, nullptr);
  // A date field without a value starts at today, which is why the required date never counts as
  // missing in the required-fields test.
  EXPECT_EQ(date->GetLabel(), COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d"));
  EXPECT_FALSE(date->m_bMinDateNow);
  // bShow 0 and level 1 are hidden; every other row shows.
  EXPECT_EQ(grid.GetRowCount(TRUE), 6);
  EXPECT_FALSE(grid.GetRow(6)->IsItemVisible());
  EXPECT_FALSE(grid.GetRow(7)->IsItemVisible());
  // The grid's background went into the settings.
  EXPECT_EQ(fields[0]->nClrBackground, static_cast<int>(grid.GetBkColor()));
}

TEST_F(EntryGridTest, ValuesAreSetAndReadByKeyInAnyCase) {
  // The keys are written in another case than in the settings, and the reads below use yet another
  // mix, so both directions have to ignore case.
  SetInputGridValue(&grid, u"CCUSTOMER", u"华美针织");
  SetInputGridInt(&grid, u"ncount", 120);
  SetInputGridDouble(&grid, u"FWEIGHT", 3.14159);
  SetInputGridValue(&grid, u"nobody", u"x");  // no such row: nothing happens
  const struct {
    const char16_t* key;
    const char16_t* value;
  } reads[] = {{u"cCustomer", u"华美针织"}, {u"NCOUNT", u"120"}, {u"fweight", u"3.14"}, {u"nobody", u""}};
  // For an unknown key the read gives an empty text, just as the write did nothing; a caller
  // cannot tell it from an empty cell by the text and has to ask for the item, which is null.
  for (const auto& r : reads) {
    SCOPED_TRACE(CString(r.key));
    EXPECT_EQ(GetInputGridValue(&grid, r.key), CString(r.value));
  }
  EXPECT_EQ(GetInputGridValueItem(&grid, u"nobody"), nullptr);
  EXPECT_EQ(FindInputGridRow(&grid, u"DDATE"), grid.GetRow(5));

  SetInputGridOptions(&grid, u"cCustomer", {u"甲", u"乙"});
  EXPECT_EQ(GetInputGridValueItem(&grid, u"cCustomer")->GetOptionCount(), 2);

  // Date cells keep the date only, both ways.
  CBCGPGridItem* date = GetInputGridValueItem(&grid, u"dDate");
  // The time of day is dropped on the way in, so 17:45 does not come back.
  SetGridItemDateText(date, u"2026-03-09 17:45:00");
  CString text;
  GetGridItemDateText(date, text);
  EXPECT_EQ(text, CString(u"2026-03-09"));
  // An empty text does not clear a date cell; it falls back to today.
  SetGridItemDateText(date, u"");
  GetGridItemDateText(date, text);
  EXPECT_EQ(text, COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d"));
  // On a cell that is not a date cell the same two helpers hand the text through unchanged, even
  // when it is no date.
  CBCGPGridItem* customer = GetInputGridValueItem(&grid, u"cCustomer");
  SetGridItemDateText(customer, u"不是日期");
  GetGridItemDateText(customer, text);
  EXPECT_EQ(text, CString(u"不是日期"));
}

TEST_F(EntryGridTest, EnterWalksDownTheFormAndLeavesForTheNextControl) {
  Select(0);
  // Five presses lead from row 0 to row 5. Each one must tell the owner once and then move one
  // row, so after the press on row 2 there are 3 notes, the last naming row 2, and row 3 is
  // current.
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    Key(Qt::Key_Return);
    ASSERT_EQ(dlg.Count(UM_GRID_ENTER), row + 1);
    const Note& note = dlg.notes.back();
    EXPECT_EQ(note.wParam, kInputGridId);
    EXPECT_EQ(note.record.nRow, row) << "the cell selected before the move";
    EXPECT_EQ(note.record.nReserved, 16);
    EXPECT_EQ(CurrentRow(), row + 1);
  }
  // Five entries and no more: one request to move for each Enter, all with the same flags.
  EXPECT_EQ(grid.moves, std::vector<DWORD>(5, NI_DOWN | NI_FORWARD));
  ui::testing::SaveScreenshot(grid, "input_grid");
  // The last shown row (the hidden rows after it do not count): the button gets the focus.
  Key(Qt::Key_Return);
  // The sixth press sends no further Enter note; the count stays at the five from the loop.
  EXPECT_EQ(dlg.Count(UM_GRID_ENTER), 5);
  EXPECT_EQ(FocusId(), IDC_AFTER);
}

TEST_F(EntryGridTest, OnTheLastRowTheOwnerMayTakeEnter) {
  // With this off, Enter on the last shown row no longer passes the focus on but asks the owner
  // through a notification of its own.
  grid.m_bEnterLeavesGrid = FALSE;
  // Whichever way the owner answers, row 5 stays current and no ordinary Enter note is sent.
  for (const LRESULT answer : {0, 1}) {
    SCOPED_TRACE(answer);
    dlg.answers[UM_GRID_ENTER_LAST_ROW] = answer;
    // Both rounds use the same dialog, so the notes of the first must go before the second is
    // counted.
    dlg.notes.clear();
    Select(5);
    Key(Qt::Key_Return);
    ASSERT_EQ(dlg.Count(UM_GRID_ENTER_LAST_ROW), 1);
    // Unlike the ordinary Enter note, this one does not carry the grid's id.
    EXPECT_EQ(dlg.notes.back().wParam, 0u);
    EXPECT_EQ(dlg.Count(UM_GRID_ENTER), 0);
    EXPECT_EQ(CurrentRow(), 5);
  }
}

TEST_F(EntryGridTest, EditorsEndOnTabAndTheArrows) {
  // The flags each key must pass to GoToNextItem. They are compared as a whole, so one bit too
  // many or too few fails the case.
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    DWORD flags;
  } cases[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, 34},
               {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, 17},
               {"Up", Qt::Key_Up, Qt::NoModifier, 257},
               {"Down", Qt::Key_Down, Qt::NoModifier, 514}};
  // Opens the editor on the first value cell and gives it the focus; otherwise the key would go to
  // the grid and not test the editor.
  const auto open = [this] {
    Select(0);
    ASSERT_TRUE(grid.EditItem(grid.GetRow(0)));
    grid.GetInPlaceEditWnd()->SetFocus();
    PumpEvents();
    ASSERT_TRUE(grid.IsInPlaceEditing());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    // Cleared after opening, so that only moves caused by the key itself are compared.
    grid.moves.clear();
    Key(c.key, c.mods);
    EXPECT_FALSE(grid.IsInPlaceEditing());
    EXPECT_EQ(grid.moves, std::vector<DWORD>{c.flags});
  }
  // Left and Right stay in the editor, which is the jump grid's own.
  open();
  EXPECT_TRUE(dynamic_cast<CJumpItemEdit*>(grid.GetInPlaceEditWnd()) != nullptr);
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
    Key(key);
    EXPECT_TRUE(grid.IsInPlaceEditing());
  }
  // Left and Right leave the editor open, so it is closed here before the dialog is taken down.
  grid.EndEditItem(FALSE);
}

TEST_F(EntryGridTest, DropDownCellOpensOnOneClick) {
  // Turns the plain customer row into a drop-down row with three choices; the layout that follows
  // gives its button a rectangle.
  InitInputGridComboRow(grid.GetRow(0), u"客户", u"cCustomer", {u"甲", u"乙", u"丙"}, FALSE, TRUE, TRUE);
  grid.AdjustLayout();
  PumpEvents();
  auto* combo = dynamic_cast<CJumpGridItem*>(grid.GetRow(0)->GetItem(1));
  auto* plain = dynamic_cast<CJumpGridItem*>(grid.GetRow(1)->GetItem(0));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(combo->m_rectButton.IsRectEmpty());
  EXPECT_TRUE(plain->m_rectButton.IsRectEmpty()) << "a cell without options has no button";
  // Another row is current: one click on the button opens the list at once.
  Select(2);
  // The middle of the button, in the grid's client coordinates, as the mouse messages need it.
  const CPoint click(static_cast<int>((combo->m_rectButton.left + combo->m_rectButton.right) / 2),
                     static_cast<int>((combo->m_rectButton.top + combo->m_rectButton.bottom) / 2));
  grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
  grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
  PumpEvents();
  // The click is reported once and with the row that was hit, 0, not with row 2 that was current
  // before.
  ASSERT_EQ(dlg.Count(UM_GRID_CLICK), 1);
  EXPECT_EQ(dlg.notes.back().record.nRow, 0);
  ASSERT_TRUE(grid.IsInPlaceEditing());
  auto* list = dynamic_cast<CComboBox*>(grid.GetInPlaceEditWnd());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetDlgCtrlID(), static_cast<int>(kJumpGridComboId));
  EXPECT_TRUE(list->GetDroppedState());
  EXPECT_EQ(list->GetCount(), 3);
  grid.EndEditItem(FALSE);

  // A list near the bottom of a short grid still shows five rows.
  grid.MoveWindow(10, 36, 320, 90);
  auto* weight = grid.GetRow(4)->GetItem(1);
  // Two options turn the number cell into a drop-down one; SetFlags comes after them so that the
  // cell takes them into account.
  weight->AddOption(u"1.00");
  weight->AddOption(u"2.00");
  weight->SetFlags();
  grid.EnsureVisible(grid.GetRow(4));
  grid.AdjustLayout();
  grid.SetCurSel(CBCGPGridItemID(4, 1));
  ASSERT_TRUE(grid.EditItem(grid.GetRow(4)));
  auto* low = dynamic_cast<CComboBox*>(grid.GetInPlaceEditWnd());
  ASSERT_NE(low, nullptr);
  // The Qt widget behind the combo box holds the limit on visible entries. It must be at least 5
  // although this list has just two.
  auto* q = qobject_cast<QComboBox*>(low->GetWidget());
  ASSERT_NE(q, nullptr);
  EXPECT_GE(q->maxVisibleItems(), 5);
  grid.EndEditItem(FALSE);
}

TEST_F(EntryGridTest, DictionaryRowOpensItsDropDown) {
  // The cell knows only the id 57; the shared list gets a category with that id, so that there is
  // one to find when the drop-down opens.
  auto* category = new CDBTreeClassSet;
  category->ID = kColorCategory;
  category->cTreeCate = u"颜色";
  CDBTreeClassSetList::GetShared()->AddTail(category);
  auto* dictionary = dynamic_cast<CGridPopupDlgItemDic*>(grid.GetRow(3)->GetItem(1));
  ASSERT_NE(dictionary, nullptr);
  Select(0);
  const CRect cell = dictionary->GetRect();
  // Four pixels inside the right edge of the cell, at mid height; the current row is another one,
  // so this is a first click on the cell.
  const CPoint click(cell.right - 4, cell.CenterPoint().y);
  grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
  grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
  PumpEvents();
  EXPECT_TRUE(dictionary->IsPopupDlgOpen());
  // Closed only if it did open, so that a failed check above does not lead to a call through a
  // null pop-up.
  if (dictionary->GetPopupDlg()) dictionary->ClosePopupDlg(nullptr, FALSE, 0);
}

TEST_F(EntryGridTest, ClicksAndScrollsReachTheOwner) {
  const CRect cell = grid.GetRow(2)->GetItem(1)->GetRect();
  grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
  ASSERT_EQ(dlg.Count(UM_GRID_RCLICK), 1);
  EXPECT_EQ(dlg.notes.back().record.nRow, 2);
  EXPECT_EQ(dlg.notes.back().record.nColumn, 1);
  // A right click that hits no cell is still reported. Its row reads 0 like that of a real first
  // row, so an owner has to look at pItem to tell the two apart.
  grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, 250));  // below the rows
  ASSERT_EQ(dlg.Count(UM_GRID_RCLICK), 2);
  EXPECT_EQ(dlg.notes.back().record.pItem, nullptr);
  EXPECT_EQ(dlg.notes.back().record.nRow, 0);
  // Minus 120 is one wheel notch towards the user; it travels in the high word of wParam, hence
  // the cast to 16 bits. The wheel and the scroll bar line must each give one note.
  grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned short>(-120)), 0);
  grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(dlg.Count(UM_GRID_SCROLLED), 2);
}

TEST_F(EntryGridTest, RowHeadersShowTheirNames) {
  // The names are keyed by row id, not by position. A row without an entry falls back to its
  // number, counted from 1.
  grid.m_mapLineText[grid.GetRow(1)->GetRowId()] = u"第二行";
  EXPECT_EQ(grid.GetRowHeaderText(grid.GetRow(1)), CString(u"第二行"));
  EXPECT_EQ(grid.GetRowHeaderText(grid.GetRow(0)), CString(u"1"));
}

TEST_F(EntryGridTest, RequiredFieldsAreReadFromTheGrid) {
  // The dialog serves as main window while alerts are shown and is withdrawn at the end, before
  // TearDown destroys it.
  AfxSetMainWnd(&dlg);
  CDBGridFieldSetList list;
  for (const auto& field : fields) list.AddCopy(*field);
  // Closes the newest alert until none is left; the loop ends because a destroyed alert leaves the
  // list. Without this, the next check could read an old text.
  const auto closeTips = [] {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  };
  // Text of the newest alert, or empty if there is none or its content is another kind of dialog.
  const auto tipText = []() -> CString {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  };
  // The check stops at the first gap in list order and names only that one: customer and count are
  // both missing here, but the alert speaks of the customer.
  EXPECT_EQ(CheckRequiredFields(list, &grid), 0);
  EXPECT_EQ(tipText(), CString(u"有必填项[客户]未填或值为空，请填写！"));
  closeTips();
  SetInputGridValue(&grid, u"cCustomer", u"华美");
  EXPECT_EQ(CheckRequiredFields(list, &grid), 0) << "the integer 0 is missing";
  EXPECT_EQ(tipText(), CString(u"有必填项[数量]未填或值为空，请填写！"));
  closeTips();
  SetInputGridInt(&grid, u"nCount", 3);
  // Customer and count are filled now and the date has held today from the start, so all three
  // required fields pass and no alert appears.
  EXPECT_EQ(CheckRequiredFields(list, &grid), 1);
  EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
  AfxSetMainWnd(nullptr);
}

TEST_F(EntryGridTest, FieldFontAndRowHeightReachTheGrid) {
  CDBGridFieldSet& field = *fields[0];
  // Pairs of the size in the setting and the height expected in the grid's font: 120 comes out as
  // 12, while 14 stays 14.
  for (const auto& [size, height] : {std::pair{120, 12}, {14, 14}}) {
    SCOPED_TRACE(size);
    field.nFontSize = size;
    SetGridFont(&grid, grid.GetRow(0), &field);
    LOGFONT font{};
    auto* handle = reinterpret_cast<HFONT>(grid.SendMessage(WM_GETFONT));
    ASSERT_NE(handle, nullptr);
    CFont::FromHandle(handle)->GetLogFont(&font);
    // LOGFONT gives a character height as a negative number, so only its size is compared.
    EXPECT_EQ(std::abs(font.lfHeight), height);
    EXPECT_EQ(CString(font.lfFaceName), CString(u"宋体"));
  }
  field.nItemRowHeight = 40;
  SetGridRowHeight(&grid, grid.GetRow(0), &field);
  EXPECT_EQ(grid.m_nFixedRowHeight, 40);
  EXPECT_EQ(grid.m_nMinRowHeight, 40);
  EXPECT_EQ(grid.m_nSecondHeight, 20);
  SetGridRowHeight(&grid, nullptr, &field);  // no row: nothing
}

TEST(GridTextHelpersTest, TimeTextByFormat) {
  // This is midnight UTC at the start of 2026. West of UTC the local month is still December 2025,
  // so the expected text is built from local time and not written out.
  const std::time_t moment = 1767225600;
  EXPECT_TRUE(FormatTimeText(moment, u"").IsEmpty());
  std::tm local{};
  localtime_r(&moment, &local);
  CString expected;
  // tm_year counts from 1900 and tm_mon from 0: 126 and 0 give year 2026 and month 01.
  expected.Format(u"%04d年%02d月", local.tm_year + 1900, local.tm_mon + 1);
  EXPECT_EQ(FormatTimeText(moment, u"%Y年%m月"), expected);
}

}  // namespace

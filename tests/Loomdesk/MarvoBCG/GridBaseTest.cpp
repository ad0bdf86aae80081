// The grid base, its cells and rows: filter-bar rules by search type and
// paging mode, the owner's take-over of filtering, header check box veto,
// row numbers of paged lists, list cells stepped by typed letters, appended
// list choices, and number formats.
#include "BCGPGridItemMid.h"
#include "BCGPGridRowMid.h"
#include "Controls.h"
#include "GridCtrlTableAttri.h"
#include "MarvoGridTestSupport.h"
#include "RegisteredMessages.h"

using marvotest::MarvoGridFixture;
using marvotest::PumpEvents;

namespace {

// Turns pairs of literals into the two-cell rows that Fill takes.
std::vector<std::vector<CString>> Rows(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
  std::vector<std::vector<CString>> out;
  for (const auto& r : rows) out.push_back({r.first, r.second});
  return out;
}

// A table attribute whose two columns have the given search types.
tag_GridCtrl_TableAtrri AttrWithSearchTypes(int first, int second) {
  // The two columns differ in id, key, caption and search type only, so a different filter result
  // can be put down to the search type.
  tag_GridCtrl_TableAtrri attr;
  AddTableColumn(&attr, 1, u"cName", u"名称", u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, first, u"");
  AddTableColumn(&attr, 2, u"cCode", u"编号", u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, second, u"");
  return attr;
}

class GridBaseTest : public MarvoGridFixture<> {
 protected:
  // The codes are chosen to tell the rules apart: AB and ab differ in case only, ABC and XAB
  // contain AB at either end, and Z matches none of them. The first column names the row in the
  // results.
  void FillCodes() {
    Fill(Rows({{u"A1", u"AB"}, {u"A2", u"ABC"}, {u"A3", u"ab"}, {u"A4", u"XAB"}, {u"A5", u"Z"}}));
    grid->EnableFilterBar(TRUE);
  }
};

}  // namespace

TEST_F(GridBaseTest, FilterBarContainsOrEqualsBySearchTypeAndHidesNothingWhileTheServicePages) {
  struct Case {
    const char* name;
    BYTE paging;
    int mode;
    int searchType;
    const char16_t* text;
    std::vector<CString> shown;
  } cases[] = {
      {"contains, case ignored", 0, 0, 0, u"ab", {u"A1", u"A2", u"A3", u"A4"}},
      {"exact match", 0, 0, 1, u"AB", {u"A1", u"A3"}},
      {"exact text that no cell equals", 0, 0, 1, u"A", {}},
      {"service paging: the service filters", 1, 2, 0, u"ab", {u"A1", u"A2", u"A3", u"A4", u"A5"}},
      {"paging mode 0: no local filtering", 1, 0, 1, u"AB", {u"A1", u"A2", u"A3", u"A4", u"A5"}},
  };
  // For "ab" the contains rule keeps A1 to A4. The exact rule keeps A1 and A3 for "AB", since case
  // is ignored there too, and nothing for "A", although four codes contain it. With paging on, all
  // five rows stay.
  FillCodes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Paging and search type are set before the text, because the filter is applied when the text
    // changes.
    grid->SetPaging(c.paging, c.mode);
    grid->m_tableAttr = AttrWithSearchTypes(0, c.searchType);
    grid->OnFilterBarTextChanged(1, c.text);
    EXPECT_EQ(ShownFirstColumn(), c.shown);
    // The grid is shared by all cases; clearing brings the five rows back and makes the next text
    // count as a change, even if it is the same one.
    grid->ClearFilterBar();
    EXPECT_EQ(grid->GetRowCount(TRUE), 5);
  }
}

TEST_F(GridBaseTest, FilterBarChangeReachesTheOwnerWhichMayTakeItOver) {
  FillCodes();
  CString seen;
  // Neither a column number nor -1, so the check below proves that the notification really set it.
  int seenColumn = -2;
  owner.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message != BCGM_GRID_FILTER_BAR_CHANGED) return;
    const auto* info = reinterpret_cast<const BCGP_FILTER_COLUMN_INFO*>(lParam);
    // Copied while the notification runs; the pointer in lParam is not kept.
    seen = info->strFilter;
    seenColumn = info->nCol;
  };
  // A reply of 1 tells the grid that the owner does the filtering itself.
  owner.answers[BCGM_GRID_FILTER_BAR_CHANGED] = 1;
  grid->OnFilterBarTextChanged(1, u"XAB");
  EXPECT_EQ(seenColumn, 1);
  EXPECT_EQ(seen, CString(u"xab"));  // lower-cased: the filter bar ignores case
  EXPECT_EQ(grid->GetRowCount(TRUE), 5) << "the owner filters, the grid shows every row";

  // From here on the owner answers 0 and leaves the filtering to the grid, which then hides all
  // rows but A5 for "Z".
  owner.answers.clear();
  grid->OnFilterBarTextChanged(1, u"XAB");
  EXPECT_EQ(owner.Count(BCGM_GRID_FILTER_BAR_CHANGED), 1) << "an unchanged text is not reported again";
  grid->OnFilterBarTextChanged(1, u"Z");
  EXPECT_EQ(ShownFirstColumn(), std::vector<CString>{u"A5"});

  grid->OnFilterBarTextChanged(1, u"");
  EXPECT_EQ(seen, CString()) << "clearing reports an empty text";
  EXPECT_EQ(grid->GetRowCount(TRUE), 5);
  // The count so far; neither of the two calls below may raise it.
  const int reports = owner.Count(BCGM_GRID_FILTER_BAR_CHANGED);
  grid->OnFilterBarTextChanged(1, u"");
  EXPECT_EQ(owner.Count(BCGM_GRID_FILTER_BAR_CHANGED), reports) << "nothing to clear, nothing reported";
  grid->OnFilterBarTextChanged(7, u"A");
  EXPECT_EQ(owner.Count(BCGM_GRID_FILTER_BAR_CHANGED), reports) << "a column outside the grid is ignored";
}

TEST_F(GridBaseTest, ClearingTheFilterBarPostsTheClearNotificationForAllColumns) {
  FillCodes();
  grid->OnFilterBarTextChanged(0, u"A5");
  ASSERT_EQ(grid->GetRowCount(TRUE), 1);
  grid->ClearFilterBar();
  EXPECT_EQ(grid->GetRowCount(TRUE), 5);
  EXPECT_EQ(owner.Count(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN), 0) << "posted, not sent";
  // The posted message reaches the owner only when the queue is run, so the note is looked up
  // after this. Its lParam of -1 stands for all columns.
  PumpEvents();
  const auto* note = owner.Last(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->wParam, marvotest::kGridId);
  EXPECT_EQ(note->lParam, -1);
}

TEST_F(GridBaseTest, HiddenItemsRowIsLeftOutOfTheLayout) {
  FillCodes();
  // The flag alone changes nothing on screen; the layout has to run again to leave out the third
  // row, A3.
  grid->GetRowMid(2)->m_bShowItems = FALSE;
  grid->AdjustLayout();
  EXPECT_EQ(ShownFirstColumn(), (std::vector<CString>{u"A1", u"A2", u"A4", u"A5"}));
}

TEST_F(GridBaseTest, RowNumbersOfAPagedListStartAtTheOffset) {
  FillCodes();
  // The header shows offset plus position plus one: 50 + 0 + 1 = 51 for the first row and 50 + 4 +
  // 1 = 55 for the last.
  grid->SetRowNumberOffset(50);
  EXPECT_EQ(grid->GetRowHeaderText(grid->GetRow(0)), CString(u"51"));
  EXPECT_EQ(grid->GetRowHeaderText(grid->GetRow(4)), CString(u"55"));
  // Never added to the grid, so it has no id.
  CBCPGridRowMid loose;
  EXPECT_EQ(grid->GetRowHeaderText(&loose), CString()) << "a row without id has no number";
}

TEST_F(GridBaseTest, HeaderCheckBoxVetoedByTheOwnerKeepsItsState) {
  FillCodes();
  struct Case {
    LRESULT veto;
    int stateAfter;
    // A reply of 1 stops the click: the box stays at 0 and no end note follows. A reply of 0 lets
    // it go to 1 and the end note is sent once.
    int endNotes;
  } cases[] = {{1, 0, 0}, {0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.veto);
    owner.notes.clear();
    // Each case starts from an unchecked box, as the case before may have checked it.
    grid->SetHeaderCheckBoxState(0);
    owner.answers[BCGM_GRID_HEADERCHECKBOX_CLICK] = c.veto;
    grid->OnHeaderCheckBoxClick(0);
    EXPECT_EQ(grid->GetHeaderCheckBoxState(), c.stateAfter);
    EXPECT_EQ(owner.Count(BCGM_GRID_HEADERCHECKBOX_CLICK), 1);
    EXPECT_EQ(owner.Count(BCGM_GRID_HEADERCHECKBOX_CLICK_END), c.endNotes);
  }
}

TEST_F(GridBaseTest, MinimumRowHeightAppliesAndTheSecondHeightIsKeptApart) {
  FillCodes();
  // The height that follows from the font alone; the minimum is set 20 above it so that it must
  // win.
  const int natural = grid->GetRowHeight();
  grid->m_bMinRowHeight = TRUE;
  grid->m_nMinRowHeight = natural + 20;
  grid->m_bSecondHeight = TRUE;
  grid->m_nSecondHeight = 17;
  // The fields take effect only when the height is worked out again.
  grid->RecalcRowHeight();
  EXPECT_EQ(grid->GetRowHeight(), natural + 20);
  EXPECT_EQ(grid->GetLargeRowHeight(), natural + 20);
  // The second height sets the button width and leaves the row height alone.
  EXPECT_EQ(grid->GetButtonWidth(), 17);
  grid->m_nMinRowHeight = 1;
  grid->RecalcRowHeight();
  EXPECT_EQ(grid->GetRowHeight(), natural) << "a minimum below the font's height changes nothing";
}

TEST_F(GridBaseTest, DoubleClickAsksTheOwnerFirst) {
  FillCodes();
  CBCGPGridItem* hitItem = nullptr;
  owner.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == BCGM_GRID_ITEM_DBLCLICK) hitItem = reinterpret_cast<CBCGPGridItem*>(lParam);
  };
  // With a reply of 1 the double click counts as handled: OnDblClick returns true and no editor
  // opens.
  owner.answers[BCGM_GRID_ITEM_DBLCLICK] = 1;
  CBCGPGridItem* item = grid->GetRow(1)->GetItem(1);
  EXPECT_TRUE(grid->GetRow(1)->OnDblClick(item->GetRect().CenterPoint()));
  EXPECT_EQ(hitItem, item);
  EXPECT_FALSE(grid->IsInPlaceEditing());
}

// ---- cells ---------------------------------------------------------------------------------

namespace {

class GridCellTest : public MarvoGridFixture<> {
 protected:
  // One list cell with the options in column 0 of a single row.
  CBCGPGridItemMid* ListCell(std::initializer_list<const char16_t*> options, const char16_t* text, bool readOnly) {
    // The cell's text is set apart from its options, so a test can start from a text that is not
    // in the list. The cell is made current because typing and editing act on the selected row.
    grid->InsertColumn(0, u"颜色", 150);
    CBCGPGridRow* row = grid->CreateNewRow();
    auto* item = new CBCGPGridItemMid(_variant_t(CString(text)));
    for (const char16_t* o : options) item->AddOption(o);
    item->SetReadOnly(readOnly);
    row->AddItem(item);
    grid->AddRow(row, TRUE);
    grid->SetCurSel(CBCGPGridItemID(0, 0));
    return item;
  }
};

}  // namespace

// The search starts after the current option and wraps round: from Avocado an "a" leads back to
// Apple. Case is ignored. Cherry is not in the list, so the search starts at the top, and with no
// match for "x" the text stays.
TEST_F(GridCellTest, TypedLetterStepsToTheNextOptionWithThatInitial) {
  struct Case {
    const char16_t* text;
    char16_t typed;
    const char16_t* expected;
  } cases[] = {
      {u"Apple", u'a', u"Avocado"}, {u"Avocado", u'a', u"Apple"}, {u"Apple", u'B', u"Banana"},
      {u"Cherry", u'a', u"Apple"},  {u"Banana", u'x', u"Banana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // ListCell inserts its column and row anew, so those of the last case have to go first.
    grid->RemoveAll();
    grid->DeleteAllColumns();
    CBCGPGridItemMid* item = ListCell({u"Apple", u"Avocado", u"Banana"}, c.text, true);
    item->PushChar(c.typed);
    EXPECT_EQ(item->GetLabel(), CString(c.expected));
    EXPECT_FALSE(grid->IsInPlaceEditing());
  }
}

TEST_F(GridCellTest, AppendedChoicesAreJoinedOnceWithSemicolons) {
  CBCGPGridItemMid* item = ListCell({u"A", u"B"}, u"", false);
  item->SetAppendSelection(TRUE);
  // Goes the way of a user: open the editor, pick the entry, take it over, commit. Setting the
  // selection from code sends no change notification, so OnSelectCombo is called by hand.
  auto choose = [&](const char16_t* entry) {
    ASSERT_TRUE(grid->EditItem(grid->GetRow(0)));
    auto* combo = dynamic_cast<CComboBox*>(grid->GetInPlaceEditWnd());
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(combo->FindStringExact(-1, entry));
    item->OnSelectCombo();
    grid->EndEditItem(TRUE);
  };
  // The text grows from empty to A and then to A;B; choosing A again adds nothing, because it is
  // already in the list.
  choose(u"A");
  choose(u"B");
  EXPECT_EQ(item->GetLabel(), CString(u"A;B"));
  choose(u"A");
  EXPECT_EQ(item->GetLabel(), CString(u"A;B"));
  // Without appending, the choice replaces the whole text, so A;B becomes B.
  item->SetAppendSelection(FALSE);
  choose(u"B");
  EXPECT_EQ(item->GetLabel(), CString(u"B"));
}

TEST_F(GridCellTest, OwnRealFormatsAndLeadingIntegers) {
  CBCGPGridItemMid real(_variant_t(12.345));
  // The cell's own format rounds 12.345 to 12.3; once switched off, the same format string must no
  // longer be used.
  real.SetNumberFormat(TRUE, u"%.1f", _variant_t(0.0));
  EXPECT_EQ(real.FormatItem(), CString(u"12.3"));
  real.SetNumberFormat(FALSE, u"%.1f", _variant_t(0.0));
  EXPECT_NE(real.FormatItem(), CString(u"12.3"));

  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so "+15.9" gives 15. A text without a leading number gives 0 and still counts as
  // converted.
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {{u"42", 42}, {u"  -7kg", -7}, {u"+15.9", 15}, {u"abc", 0}, {u"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Starts at 1, so that an expected 0 can only come from the conversion.
    CBCGPGridItemMid number(_variant_t(1));
    EXPECT_TRUE(number.TextToVar(c.text));
    EXPECT_EQ(number.GetValue().vt, VT_INT);
    EXPECT_EQ(static_cast<int>(number.GetValue()), c.value);
  }
}

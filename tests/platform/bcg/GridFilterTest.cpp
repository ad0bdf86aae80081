// The filter bar and its edits, row filtering by filter-bar texts and by the
// value filter, the column values, and sorting with its hooks.
#include <QLineEdit>
#include <QListWidget>

#include "BCGPGridFilterPopup.h"

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// Rows of a style list: style number, colour, pieces.
struct StyleRow {
  const char16_t* style;
  const char16_t* colour;
  int pieces;
};
// Rows are added in this order and get ids 0 to 5, which the id checks below rely on. The values
// overlap on purpose of the checks: K-100 is a prefix of K-1000, m-201 differs from M-200 in case,
// and two rows share 12 pieces, so sorting meets a tie. Changing a row changes the expected
// strings of many tests.
constexpr StyleRow kStyles[] = {
    {u"K-100", u"Red", 30},  {u"K-101", u"red wine", 5}, {u"M-200", u"Blue", 12},
    {u"m-201", u"Navy", 12}, {u"K-1000", u"Green", 100}, {u"X-1", u"", 0},
};

// Starts each test with the kStyles rows, unfiltered and unsorted, so a row's index equals its
// place in the table until a test sorts.
class GridFilterTest : public GridFixture<> {
 protected:
  void SetUp() override {
    GridFixture<>::SetUp();
    grid->InsertColumn(0, u"款号", 90);
    grid->InsertColumn(1, u"颜色", 90);
    grid->InsertColumn(2, u"件数", 90);
    // Drawing stays off while the rows go in one by one; it has to be on again before the tests
    // read pixels or take pictures.
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (const StyleRow& s : kStyles) {
      CBCGPGridRow* row = grid->CreateRow(3);
      row->GetItem(0)->SetValue(_variant_t(s.style), FALSE);
      row->GetItem(1)->SetValue(_variant_t(s.colour), FALSE);
      // Stored as a number, not as text: sorting then puts 12 before 100, while the filter bar
      // still matches the cell's label "12".
      row->GetItem(2)->SetValue(_variant_t(static_cast<long>(s.pieces)), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  // The first column's texts of the shown rows, joined by ",".
  CString Shown() {
    // Filter and sort changes may still be waiting for a layout, so lay out before reading the
    // shown rows. Tests that read GetRowCount(TRUE) after Shown() profit from this too.
    grid->AdjustLayout();
    CString out;
    for (CBCGPGridRow* row : grid->GetShownRows()) {
      // An empty result means no row has been written yet, which holds because every style is a
      // non-empty text.
      if (!out.IsEmpty()) out += u",";
      out += row->GetItem(0)->GetLabel();
    }
    return out;
  }
};

TEST_F(GridFilterTest, FilterBarTextsHideRowsWhoseCellDoesNotContainThem) {
  struct Case {
    const char* name;
    DWORD flags;
    int column;
    const char16_t* text;
    const char16_t* shown;
  };
  // The text may stand anywhere in the cell's label. With case ignored "RED" finds both "Red" and
  // "red wine"; with flags 0 "red" finds only "red wine", so K-101 alone is left.
  const Case cases[] = {
      {"contains, any case", BCGP_GRID_FILTERBAR_IGNORECASE, 0, u"k-10", u"K-100,K-101,K-1000"},
      {"upper-case text, any case", BCGP_GRID_FILTERBAR_IGNORECASE, 1, u"RED", u"K-100,K-101"},
      {"case kept", 0, 1, u"red", u"K-101"},
      {"numbers by their label", BCGP_GRID_FILTERBAR_IGNORECASE, 2, u"12", u"M-200,m-201"},
      {"no match", BCGP_GRID_FILTERBAR_IGNORECASE, 0, u"zz", u""},
      {"empty text shows all", BCGP_GRID_FILTERBAR_IGNORECASE, 0, u"", u"K-100,K-101,M-200,m-201,K-1000,X-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->EnableFilterBar(TRUE, u"<all>", c.flags);
    // Drops the text of the case before. Texts of different columns combine, so a leftover "RED"
    // on column 1 would also narrow the cases on columns 0 and 2.
    grid->ClearFilterBar();
    grid->SetFilterBarText(c.column, c.text);
    EXPECT_EQ(Shown(), CString(c.shown));
    // GetRowCount(TRUE) counts the rows that pass the filter and has to agree with the list of
    // shown rows, also when that list is empty.
    EXPECT_EQ(grid->GetRowCount(TRUE), static_cast<int>(grid->GetShownRows().size()));
  }
}

TEST_F(GridFilterTest, TextsOfSeveralColumnsMustAllMatchAndClearingShowsEverything) {
  grid->EnableFilterBar(TRUE);
  grid->SetFilterBarText(0, u"K");
  // "K" alone leaves K-100, K-101 and K-1000 with 30, 5 and 100 pieces; of these labels only "100"
  // contains "10".
  grid->SetFilterBarText(2, u"10");
  EXPECT_EQ(Shown(), CString(u"K-1000"));
  ASSERT_EQ(grid->GetFilterBarEntries().size(), 2u);
  grid->SetFilterBarText(2, u"");  // an emptied edit drops its entry
  EXPECT_EQ(grid->GetFilterBarEntries().size(), 1u);
  EXPECT_EQ(Shown(), CString(u"K-100,K-101,K-1000"));
  grid->ClearFilterBar();
  EXPECT_TRUE(grid->GetFilterBarEntries().empty());
  EXPECT_EQ(grid->GetFilterBarText(0), CString());
  EXPECT_EQ(grid->GetFilterBarFocusedColumn(), -1);
  // Read without Shown(), so the count must be right after ClearFilterBar with no layout call from
  // the test.
  EXPECT_EQ(grid->GetRowCount(TRUE), 6);
}

TEST_F(GridFilterTest, AnEntryChangesOnlyWhenItsTextDoes) {
  grid->EnableFilterBar(TRUE);
  // The steps build on each other: each one is compared with the entry the step before left
  // behind, so their order matters.
  const struct {
    const char16_t* text;
    BOOL changed;
    size_t entries;
  } steps[] = {
      {u"", FALSE, 0},                     // nothing to remove
      {u"Red", TRUE, 1},                   // stored lower-cased
      {u"red", FALSE, 1},                  // the same filter
      {u"re", TRUE, 1},   {u"", TRUE, 0},  // the filter went away
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << '"' << QString::fromUtf16(step.text).toStdString() << '"');
    // The return value tells whether the filter really changed. "red" after "Red" gives FALSE
    // because the stored text is already "red".
    EXPECT_EQ(grid->UpdateFilterBarEntry(1, step.text), step.changed);
    EXPECT_EQ(grid->GetFilterBarEntries().size(), step.entries);
  }
  // The last step removed the entry, so the same text counts as a change again and front() has
  // exactly one entry to return.
  EXPECT_TRUE(grid->UpdateFilterBarEntry(1, u"Red"));
  EXPECT_EQ(grid->GetFilterBarEntries().front().strFilter, CString(u"red"));
}

TEST_F(GridFilterTest, EditsSitUnderTheirColumnsWithThePromptAndReportTyping) {
  grid->EnableFilterBar(TRUE, u"<all>");
  // A column whose filter bar is turned off gets no edit at all, so GetFilterBarEdit returns null
  // for it and callers must check.
  grid->EnableColumnFilterBar(2, FALSE);
  grid->AdjustLayout();
  PumpEvents();
  const CRect bar = grid->GetFilterBarRect();
  ASSERT_FALSE(bar.IsRectEmpty());
  // The bar lies between header and list without a gap: it begins where the header ends, and the
  // list begins where the bar ends.
  EXPECT_EQ(bar.top, grid->GetHeaderRect().bottom);
  EXPECT_EQ(grid->GetListRect().top, bar.bottom);
  EXPECT_EQ(grid->GetFilterBarEdit(2), nullptr);
  CBCGPGridFilterEdit* edit = grid->GetFilterBarEdit(1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetCueBanner(), CString(u"<all>"));
  CRect r;
  edit->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates while GetColumnRect works in the grid's own, so convert
  // before comparing the two.
  grid->ScreenToClient(&r);
  const CRect column = grid->GetColumnRect(1, bar.top, bar.bottom);
  EXPECT_EQ(r.left, column.left);
  EXPECT_LE(r.right, column.right);
  EXPECT_TRUE(edit->IsWindowVisible());
  // Typing into the edit filters as the text grows.
  auto* line = qobject_cast<QLineEdit*>(edit->GetWidget());
  ASSERT_NE(line, nullptr);
  // The keys go to the Qt widget itself, not through SetFilterBarText, so this covers the way from
  // the edit's text change to the grid's filter. The focus set here is also what
  // GetFilterBarFocusedColumn reports below.
  line->setFocus();
  QTest::keyClicks(line, QStringLiteral("blu"));
  PumpEvents();
  EXPECT_EQ(grid->GetFilterBarFocusedColumn(), 1);
  EXPECT_EQ(Shown(), CString(u"M-200"));
  // Its clear button empties it, and every row comes back.
  edit->OnClickClearButton();
  PumpEvents();
  EXPECT_EQ(grid->GetFilterBarText(1), CString());
  EXPECT_EQ(grid->GetRowCount(TRUE), 6);
  loom::ui::testing::SaveScreenshot(owner, "grid_filter_bar");
}

TEST_F(GridFilterTest, MatchingTextIsMarkedWhileTheFilterHolds) {
  grid->EnableFilterBar(TRUE, u"<all>", BCGP_GRID_FILTERBAR_IGNORECASE | BCGP_GRID_FILTERBAR_HIGHLIGHT);
  // Counts the pixels of a row's colour cell that have exactly the marking colour. The cell's
  // rectangle is read anew on each call because hiding other rows moves the row: K-101 is the
  // first shown row under the "wine" filter and the second without it.
  auto marked = [&](int row) {
    PumpEvents();
    const QImage image = Grab();
    const CRect cell = grid->GetRow(row)->GetItem(1)->GetRect();
    int n = 0;
    // A CRect excludes its right and bottom edges, hence the strict comparisons.
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) n += Pixel(image, x, y) == RGB(255, 236, 110);
    return n;
  };
  grid->SetFilterBarText(1, u"wine");
  grid->AdjustLayout();
  // GetRow counts hidden rows too, so index 1 is K-101 with and without the filter.
  EXPECT_GT(marked(1), 20);  // "red wine": the word is marked
  grid->SetFilterBarText(1, u"");
  grid->AdjustLayout();
  EXPECT_EQ(marked(1), 0);
}

TEST_F(GridFilterTest, NarrowColumnsHideTheirEdits) {
  grid->EnableFilterBar(TRUE);
  grid->SetColumnWidth(1, grid->GetBaseHeight());  // under one and a half times the base height
  grid->AdjustLayout();
  PumpEvents();
  // Unlike a column with its filter bar turned off, a narrow column keeps its edit, which is only
  // made invisible.
  ASSERT_NE(grid->GetFilterBarEdit(1), nullptr);
  EXPECT_FALSE(grid->GetFilterBarEdit(1)->IsWindowVisible());
  EXPECT_TRUE(grid->GetFilterBarEdit(0)->IsWindowVisible());
}

TEST_F(GridFilterTest, ValueFilterLetsThroughTheChosenValuesOnly) {
  grid->EnableFilter();
  CBCGPGridFilterParams* params = grid->GetFilterParams();
  ASSERT_NE(params, nullptr);
  EXPECT_TRUE(params->IsEmpty());
  // The entry for column 1 belongs to the grid's parameters, so changing it through this pointer
  // changes the filter itself.
  BCGP_FILTER_COLUMN_INFO* colour = params->GetColumnInfo(1);
  // With bAll off, lstValues is the list of values let through, compared as whole cell texts:
  // "Blue" passes M-200.
  colour->bAll = FALSE;
  colour->lstValues.AddTail(u"Blue");
  colour->lstValues.AddTail(u"");
  // The entry is plain data and the grid does not notice the edit. Without this mark the layout in
  // Shown() could keep the old rows.
  grid->MarkRowsForRebuild();
  EXPECT_EQ(Shown(), CString(u"M-200,X-1"));
  // Without the sort state, picture 0 stands for a filtered column and picture 3 for an unfiltered
  // one.
  EXPECT_EQ(grid->GetHeaderMenuButtonImageIndex(1, FALSE), 0);
  EXPECT_EQ(grid->GetHeaderMenuButtonImageIndex(0, FALSE), 3);
  // An empty list with bAll still off is a filter that nothing passes, not the absence of a
  // filter; ClearAll below is what lifts it.
  colour->lstValues.RemoveAll();  // none chosen: no row passes
  grid->MarkRowsForRebuild();
  EXPECT_EQ(Shown(), CString());
  params->ClearAll();
  grid->MarkRowsForRebuild();
  EXPECT_EQ(Shown(), CString(u"K-100,K-101,M-200,m-201,K-1000,X-1"));
  grid->RemoveFilter();
  // GetFilterParams is null while no filter is enabled, so code that may run in that state has to
  // check it.
  EXPECT_EQ(grid->GetFilterParams(), nullptr);
}

// wParam carries the row and lParam the address of the caller's counter, which must outlive the
// filter's use. A nonzero result hides the row: ids 0, 2 and 4 go, while 1, 3 and 5 (K-101, m-201,
// X-1) stay.
LRESULT HideEvenIds(WPARAM wParam, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return reinterpret_cast<CBCGPGridRow*>(wParam)->GetRowId() % 2 == 0;
}

TEST_F(GridFilterTest, AFilterCallbackDecidesPerRowAfterTheFilterBar) {
  int asked = 0;
  grid->EnableFilter(&HideEvenIds, reinterpret_cast<LPARAM>(&asked));
  EXPECT_EQ(Shown(), CString(u"K-101,m-201,X-1"));
  EXPECT_EQ(asked, 6);
  grid->EnableFilterBar(TRUE);
  grid->SetFilterBarText(0, u"k");
  // Reset just before Shown() so that only the pass made there is counted. "k" lets through ids 0,
  // 1 and 4; the callback is asked about these three and hides 0 and 4.
  asked = 0;
  EXPECT_EQ(Shown(), CString(u"K-101"));
  EXPECT_EQ(asked, 3);  // rows the filter bar hid are not asked
}

TEST_F(GridFilterTest, ColumnValuesAreDistinct) {
  // K-101 goes from 5 to 12 pieces, so the column holds 30, 12, 12, 12, 100 and 0: four distinct
  // values from six rows.
  grid->GetRow(1)->GetItem(2)->SetValue(_variant_t(12L), FALSE);
  CStringList values;
  // The third argument asks for sorted values, the fourth leaves out empty ones.
  grid->GetColumnValuesList(2, values, TRUE, FALSE);
  ASSERT_EQ(values.GetCount(), 4);
  EXPECT_EQ(values.GetHead(), CString(u"0"));
  // The list still holds four values from the call before; a count of 5 shows that it is emptied
  // first, not appended to.
  grid->GetColumnValuesList(1, values, FALSE, TRUE);
  EXPECT_EQ(values.GetCount(), 5);  // without the empty colour, in row order
  EXPECT_EQ(values.GetHead(), CString(u"Red"));
  // A column that does not exist yields an empty list and also clears what the list held.
  grid->GetColumnValuesList(9, values);
  EXPECT_TRUE(values.IsEmpty());
}

// ---- sorting ------------------------------------------------------------------------------------

TEST_F(GridFilterTest, SortingOrdersRowsByValueAndKeepsTheirIds) {
  struct Case {
    const char* name;
    int column;
    BOOL ascending;
    const char16_t* shown;
  };
  // Ties keep id order in both directions, so M-200 (id 2) stands before m-201 (id 3) even when
  // descending. Styles compare as text: K-1000 comes before K-101 because the fifth characters are
  // 0 and 1. Case is ignored, or m-201 would land after X-1.
  const Case cases[] = {
      {"numbers ascending", 2, TRUE, u"X-1,K-101,M-200,m-201,K-100,K-1000"},
      {"numbers descending, ties by id", 2, FALSE, u"K-1000,K-100,M-200,m-201,K-101,X-1"},
      {"texts ascending, case aside", 0, TRUE, u"K-100,K-1000,K-101,M-200,m-201,X-1"},
      {"texts descending", 1, FALSE, u"K-101,K-100,m-201,K-1000,M-200,X-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a third argument the new column replaces the one sorted by before, so the cases do
    // not influence each other.
    grid->SetSortColumn(c.column, c.ascending);
    EXPECT_EQ(Shown(), CString(c.shown));
    EXPECT_EQ(grid->GetSortColumn(), c.column);
    EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(c.column), c.ascending ? 1 : -1);
    // Sorting moves the rows themselves: GetRow(i) follows the sorted order and the row indexes
    // are renumbered to match, while ids stay. An index kept from before a sort may therefore name
    // another row; an id does not.
    for (int i = 0; i < grid->GetRowCount(); ++i) EXPECT_EQ(grid->GetRow(i)->GetRowIndex(), i);
  }
  EXPECT_EQ(grid->FindRowById(4)->GetItem(0)->GetLabel(), CString(u"K-1000"));
}

TEST_F(GridFilterTest, ASecondSortColumnBreaksTiesAndNewRowsAreSortedIn) {
  grid->SetSortColumn(2, TRUE);
  // TRUE adds the column as a second key. The rows with 12 pieces are now ordered by style,
  // descending, which puts m-201 before M-200.
  grid->SetSortColumn(0, FALSE, TRUE);
  EXPECT_EQ(Shown(), CString(u"X-1,K-101,m-201,M-200,K-100,K-1000"));
  CBCGPGridRow* row = grid->CreateRow(3);
  row->GetItem(0)->SetValue(_variant_t(u"N-7"), FALSE);
  row->GetItem(2)->SetValue(_variant_t(7L), FALSE);
  // Seven pieces belong between K-101 with 5 and m-201 with 12, and the row lands there with no
  // further SetSortColumn call.
  grid->AddRow(row, TRUE);
  EXPECT_EQ(Shown(), CString(u"X-1,K-101,N-7,m-201,M-200,K-100,K-1000"));
}

TEST_F(GridFilterTest, HeaderClicksSortWithTheSortFlagAndToggle) {
  grid->EnableHeader(TRUE, BCGP_GRID_HEADER_SORT);
  grid->AdjustLayout();
  // Taken once for all clicks, as sorting moves rows and leaves the columns where they are.
  const CRect header = grid->GetColumnRect(2, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom);
  Click(CPoint(header.left + 10, header.CenterPoint().y));
  EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(2), 1);
  Click(CPoint(header.left + 10, header.CenterPoint().y));
  EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(2), -1);
  EXPECT_EQ(Shown(), CString(u"K-1000,K-100,M-200,m-201,K-101,X-1"));
  loom::ui::testing::SaveScreenshot(owner, "grid_sorted_descending");
  // Without the flag a click only reports the column.
  grid->EnableHeader(TRUE, 0);
  Click(CPoint(header.left + 10, header.CenterPoint().y));
  // The state is still -1 from the second click; had this click sorted, the direction would have
  // turned to ascending.
  EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(2), -1);
}

// A grid whose owner takes sorting over: the mark changes, the rows stay.
class COwnerSortedGrid : public gridtest::CProgramGrid {
 public:
  // While TRUE both overrides below keep the grid from sorting; switched to FALSE, they hand over
  // to the base class.
  BOOL m_bOwnerSorts = TRUE;
  int m_nAsked = 0;
  void SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) override {
    ++m_nAsked;
    if (!m_bOwnerSorts) {
      CBCGPGridCtrl::SetSortColumn(nColumn, bAscending, bAdd);
      return;
    }
    // Changes only the recorded sort state, from which the header draws its mark. The base method
    // is not called, so the rows are not reordered, and the repaint has to be requested here.
    GetColumnsInfo().SetSortColumn(nColumn, bAscending, bAdd);
    Invalidate(FALSE);
  }
  // Must agree with SetSortColumn: the column info does hold a sort column, and the next rebuild
  // would sort by it if this did not answer FALSE.
  BOOL HasSortColumn() const override { return !m_bOwnerSorts && CBCGPGridCtrl::HasSortColumn(); }
};

class GridOwnerSortTest : public GridFixture<COwnerSortedGrid> {};

TEST_F(GridOwnerSortTest, AnOwnerThatSortsKeepsTheRowOrderButShowsTheMark) {
  AddColumns(2, 80);
  AddRows(3);
  grid->GetRow(0)->GetItem(0)->SetValue(_variant_t(u"z"), FALSE);
  grid->EnableHeader(TRUE, BCGP_GRID_HEADER_SORT);
  grid->AdjustLayout();
  const CRect header = grid->GetColumnRect(0, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom);
  Click(CPoint(header.left + 10, header.CenterPoint().y));
  EXPECT_EQ(grid->m_nAsked, 1);
  EXPECT_EQ(grid->GetColumnsInfo().GetColumnState(0), 1);
  // Forces a rebuild, the moment at which a grid with a sort column would reorder. "z" has to stay
  // first although the mark says ascending.
  grid->MarkRowsForRebuild();
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetShownRows().front()->GetItem(0)->GetLabel(), CString(u"z"));
  // No new sort is requested: the mark left by the click is enough for the next rebuild to sort,
  // which moves "z" to the end.
  grid->m_bOwnerSorts = FALSE;
  grid->MarkRowsForRebuild();
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetShownRows().back()->GetItem(0)->GetLabel(), CString(u"z"));
}

}  // namespace

namespace {

// A grid that takes the commands of its value filter pop-up.
class CPopupGrid : public gridtest::CProgramGrid {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Menu commands come with lParam 0, whereas control notifications carry a window handle there
    // and go on to the base class. The bound of 500 takes in every id used here: 556, 559 and
    // 59401.
    if (lParam == 0 && LOWORD(wParam) >= 500) {
      commands.push_back(LOWORD(wParam));
      // The pop-up has changed the filter entry by the time its command arrives, so the rows are
      // rebuilt here and the tests can read the count right away.
      MarkRowsForRebuild();
      AdjustLayout();
      return TRUE;
    }
    return CBCGPGridCtrl::OnCommand(wParam, lParam);
  }
};

class GridFilterPopupTest : public GridFixture<CPopupGrid> {
 protected:
  void SetUp() override {
    GridFixture<CPopupGrid>::SetUp();
    grid->InsertColumn(0, u"颜色", 100);
    // "Red" occurs twice, so the checklist has three values for four rows and filtering by "Red"
    // leaves two rows.
    for (const char16_t* colour : {u"Red", u"Blue", u"Red", u"Green"}) {
      CBCGPGridRow* row = grid->CreateRow(1);
      row->GetItem(0)->SetValue(_variant_t(colour), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->EnableFilter();
    grid->AdjustLayout();
  }
  // Opens the pop-up over the grid. The tests never delete the returned object and must not use it
  // once OK, cancel or a command has closed it.
  CBCGPGridFilterPopupMenu* Open() {
    CStringList values;
    grid->GetColumnValuesList(0, values);
    // 59401 is the command that OK sends to the grid. The pop-up gets the grid's own entry for
    // column 0, so OK writes the choice straight into the filter.
    auto* popup = new CBCGPGridFilterPopupMenu(59401, values, grid->GetFilterParams()->GetColumnInfo(0), grid.get());
    popup->AddCommand(556, u"&Sort A to Z");
    popup->AddCommand(0, nullptr);
    popup->AddCommand(559, u"&Clear Filter");
    CPoint at(10, 30);
    grid->ClientToScreen(&at);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(popup->Create(at));
    PumpEvents();
    return popup;
  }
};

TEST_F(GridFilterPopupTest, TheChecklistStartsFromTheEntryAndOkAppliesIt) {
  CBCGPGridFilterPopupMenu* popup = Open();
  ASSERT_EQ(grid->GetActiveFilterPopup(), popup);
  ASSERT_EQ(popup->GetValueCount(), 3);  // Blue, Green, Red
  // List row 0 is "(Select All)"; the values follow as 1 Blue, 2 Green and 3 Red. GetCheck gives 0
  // for unchecked, 1 for checked and 2 for partly checked.
  EXPECT_EQ(popup->GetList().GetCheck(0), 1);
  loom::ui::testing::SaveScreenshot(*popup, "grid_filter_popup");
  // Clicks in the list: a value makes "(Select All)" partly checked, "(Select All)" sets every value.
  auto* list = qobject_cast<QListWidget*>(popup->GetList().GetWidget());
  ASSERT_NE(list, nullptr);
  list->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(popup->GetList().GetCheck(0), 2);
  list->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(popup->GetList().GetCheck(2), 1);
  list->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(popup->GetList().GetCheck(3), 0);
  popup->CheckAll(TRUE);
  // CheckValue counts values without the "(Select All)" row, so 1 is Green here, which is row 2 of
  // the list. With Blue (0) unchecked as well, only Red remains.
  popup->CheckValue(1, FALSE);
  EXPECT_EQ(popup->GetList().GetCheck(0), 2);
  popup->CheckValue(0, FALSE);
  popup->OnOK();
  PumpEvents();
  EXPECT_EQ(grid->commands, std::vector<UINT>{59401});
  EXPECT_EQ(grid->GetActiveFilterPopup(), nullptr);
  const BCGP_FILTER_COLUMN_INFO* entry = grid->GetFilterParams()->FindColumnInfo(0);
  EXPECT_FALSE(entry->bAll);
  ASSERT_EQ(entry->lstValues.GetCount(), 1);
  EXPECT_EQ(entry->lstValues.GetHead(), CString(u"Red"));
  EXPECT_EQ(grid->GetRowCount(TRUE), 2);
  // Opened again it shows what is filtered; checking every value means no filter at all.
  popup = Open();
  EXPECT_EQ(popup->GetList().GetCheck(0), 2);
  // Red is still row 3, so the values are collected from all rows, including those the filter
  // hides. Otherwise a hidden value could never be chosen again.
  EXPECT_EQ(popup->GetList().GetCheck(3), 1);
  EXPECT_EQ(popup->GetList().GetCheck(1), 0);
  popup->CheckAll(TRUE);
  popup->OnOK();
  PumpEvents();
  EXPECT_TRUE(grid->GetFilterParams()->IsEmpty());
  EXPECT_EQ(grid->GetRowCount(TRUE), 4);
}

TEST_F(GridFilterPopupTest, CommandsAndCancelCloseItWithoutTouchingTheEntry) {
  CBCGPGridFilterPopupMenu* popup = Open();
  // If applied, this would hide every row; cancelling must leave the entry as it was and send no
  // command.
  popup->CheckAll(FALSE);
  popup->OnCancel();
  PumpEvents();
  EXPECT_TRUE(grid->GetFilterParams()->IsEmpty());
  EXPECT_TRUE(grid->commands.empty());
  popup = Open();
  popup->OnCommandItem(556);
  PumpEvents();
  EXPECT_EQ(grid->commands, std::vector<UINT>{556});
  // A second pop-up replaces the first.
  CBCGPGridFilterPopupMenu* first = Open();
  CBCGPGridFilterPopupMenu* second = Open();
  EXPECT_NE(first, second);
  EXPECT_EQ(grid->GetActiveFilterPopup(), second);
  PumpEvents();
}

}  // namespace

namespace {

using GridFilterFreezeTest = GridFixture<>;

TEST_F(GridFilterFreezeTest, ARightFrozenColumnsEditStaysAtTheRightEdgeWhileTheRestScrolls) {
  AddColumns(6, 150);
  grid->GetColumnsInfo().SetColumnRightFrozen(5, TRUE);
  grid->FreezeRightColumns(1, FALSE);
  grid->EnableFilterBar(TRUE);
  AddRows(5);
  PumpEvents();
  auto editRect = [&](int column) {
    CRect r;
    grid->GetFilterBarEdit(column)->GetWindowRect(&r);
    grid->ScreenToClient(&r);
    return r;
  };
  const CRect list = grid->GetListRect();
  // Left edge of the frozen strip, where the scrolling columns have to end: the list's right edge
  // less the 150 of column 5.
  const int stripRight = list.right - grid->GetColumnWidth(5);
  // Start, one page on, and the end. The order matters for the check after the loop, which needs
  // the grid scrolled fully to the right.
  for (UINT code : {SB_TOP, SB_PAGEDOWN, SB_BOTTOM}) {
    SCOPED_TRACE(code);
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), 0);
    PumpEvents();
    EXPECT_EQ(editRect(5).left, stripRight);
    for (int c = 0; c < 5; ++c) {
      CBCGPGridFilterEdit* edit = grid->GetFilterBarEdit(c);
      // Edits scrolled out of view are hidden, and only visible ones have to keep within the
      // bounds.
      if (!edit->IsWindowVisible()) continue;
      EXPECT_LE(editRect(c).right, stripRight) << c;  // clipped before the frozen strip
      EXPECT_GE(editRect(c).left, list.left) << c;
    }
  }
  EXPECT_FALSE(grid->GetFilterBarEdit(0)->IsWindowVisible());  // scrolled away
  loom::ui::testing::SaveScreenshot(owner, "grid_filter_bar_right_frozen");
}

}  // namespace

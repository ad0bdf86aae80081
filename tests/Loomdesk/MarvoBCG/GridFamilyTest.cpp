// The entry grid and the filterable header grid: dropped-row positions,
// header and row check boxes in step, opening a cell by program, the value
// filter's row and value limits, cached value lists, custom filters that
// filter the rows and describe themselves, Enter and Tab, saved text colours
// and header heights.
#include "BCGPGridCtrlEx.h"
#include "BCGPGridFilterPopup.h"
#include "Controls.h"
#include "FilterDialogs.h"
#include "MarvoBCGGridCtrl.h"
#include "MarvoGridTestSupport.h"
#include "RegisteredMessages.h"

using marvotest::MarvoGridFixture;
using marvotest::PumpEvents;
using marvotest::WaitUntil;

namespace {

// The first column is unique and names the row; the others repeat every three rows. Row 4 reads
// a4, b1, c1. Expected results follow from this: a filter on b1 leaves a1 and a4 out of six rows.
std::vector<std::vector<CString>> NumberedRows(int count, int columns = 3) {
  std::vector<std::vector<CString>> rows;
  for (int r = 0; r < count; ++r) {
    std::vector<CString> row;
    for (int c = 0; c < columns; ++c) {
      CString text;
      // The column gives the letter. Column 0 takes the row number itself and later columns the
      // remainder by 3, so each of them has at most three distinct values.
      text.Format(u"%c%d", static_cast<char16_t>(u'a' + c), c == 0 ? r : r % 3);
      row.push_back(text);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The place is counted after the moved row has left its old position. Moving row 2 before row 5
// reports 4, because the rows behind it have moved up by one; moving row 5 after row 2 reports 3,
// because nothing in front of the target has changed. A row dropped on itself keeps its place.
TEST(DroppedRows, TargetIsTheMovedRowsFinalPlace) {
  struct Case {
    int source, target;
    BOOL after;
    int reported;
  } cases[] = {{5, 2, TRUE, 3}, {5, 2, FALSE, 2}, {2, 5, FALSE, 4}, {2, 5, TRUE, 5}, {3, 3, TRUE, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target << (c.after ? " after" : " before"));
    EXPECT_EQ(DroppedRowPosition(c.source, c.target, c.after), c.reported);
    // The parameter carries the source in the low word and the final place, not the target under
    // the mouse, in the high word. Each has 16 bits.
    const LPARAM param = MakeRowsDroppedParam(c.source, c.target, c.after);
    EXPECT_EQ(LOWORD(param), c.source);
    EXPECT_EQ(HIWORD(param), c.reported);
  }
}

// ---- entry grid -----------------------------------------------------------------------------

namespace {
class EntryGridTest : public MarvoGridFixture<CBCGPGridCtrlEx> {};
}  // namespace

TEST_F(EntryGridTest, HeaderCheckBoxFollowsTheRowsAndHiddenRowsKeepItClear) {
  Fill(NumberedRows(10));
  grid->EnableCheckBoxes(TRUE);
  // Set directly on the rows, which sends the owner nothing; the count of 1 below belongs to the
  // click on row 9 alone.
  for (int r = 0; r < 9; ++r) grid->GetRow(r)->SetCheck(1);
  grid->OnRowCheckBoxClick(grid->GetRow(9));
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 1) << "the last unchecked row checked";
  EXPECT_EQ(owner.Count(BCGM_GRID_ROW_CHECKBOX_CLICK), 1);
  // The handler flips the row it is given: row 9 went from clear to checked above, and row 4 now
  // goes back to clear, which clears the header box.
  grid->OnRowCheckBoxClick(grid->GetRow(4));
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 0) << "any row unchecked";

  grid->EnableFilterBar(TRUE);
  grid->OnFilterBarTextChanged(0, u"a1");  // a1 only
  // This checks row 4 again, so all ten rows are checked. The header still stays clear, because
  // nine of them are hidden by the filter.
  grid->OnRowCheckBoxClick(grid->GetRow(4));
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 0) << "rows hidden by the filter are not counted as checked";
}

TEST_F(EntryGridTest, HeaderCheckBoxChecksOnlyTheRowsTheFilterShows) {
  Fill(NumberedRows(10));
  grid->EnableCheckBoxes(TRUE);
  grid->EnableFilterBar(TRUE);
  grid->OnFilterBarTextChanged(0, u"a1");  // shows a1
  // Unlike a click on a row box, a click on the header sets the header box itself, so it ends up
  // checked although nine hidden rows are not.
  grid->OnHeaderCheckBoxClick(0);
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 1);
  EXPECT_EQ(owner.Count(BCGM_GRID_HEADERCHECKBOX_CLICK_END), 1);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid->GetRow(r)->GetCheck(), r == 1 ? 1 : 0);
  }
}

TEST_F(EntryGridTest, ClickCellOpensOnlyAShownExistingCell) {
  Fill(NumberedRows(5));
  grid->SetColumnVisible(2, FALSE);
  grid->AdjustLayout();
  struct Case {
    int row, column;
    // A hidden column, a row past the last of five and a column past the last of three are
    // refused. The case that opens an editor stands at the end, since the check after the loop
    // needs that editor still open.
    BOOL opens;
  } cases[] = {{1, 2, FALSE}, {9, 0, FALSE}, {1, 7, FALSE}, {1, 1, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    EXPECT_EQ(grid->ClickCell(c.row, c.column), c.opens);
    EXPECT_EQ(grid->IsInPlaceEditing(), c.opens);
  }
  EXPECT_FALSE(grid->ClickCell(1, 1)) << "a cell already editing";
}

TEST_F(EntryGridTest, FixedRowHeightWins) {
  Fill(NumberedRows(3));
  grid->SetFixedRowHeight(44);
  // The recalculation would normally derive the heights; it must leave both the normal and the
  // large height at the fixed value.
  grid->RecalcRowHeight();
  EXPECT_EQ(grid->GetRowHeight(), 44);
  EXPECT_EQ(grid->GetLargeRowHeight(), 44);
}

// ---- filterable header grid ------------------------------------------------------------------------

namespace {

class FilterGridTest : public MarvoGridFixture<CMarvoBCGGridCtrl> {
 protected:
  // How many dialogs of the class were shown.
  int Dialogs(const char16_t* className) const {
    // The responder's list covers every dialog shown, so it is narrowed down by class name.
    int n = 0;
    for (const auto& shown : responder->Shown()) n += shown.className == CString(className);
    return n;
  }
};

}  // namespace

// Both limits are 1000 inclusive. Rows and values are limited separately, each with its own
// message, and a refusal shows that message instead of the filter.
TEST_F(FilterGridTest, ValueFilterOpensWithinTheRowAndValueLimits) {
  struct Case {
    const char* name;
    int rows;
    int cachedValues;
    const char16_t* message;  // null: the filter opens
  } cases[] = {
      {"1000 rows", 1000, 0, nullptr},
      {"1001 rows", 1001, 0, u"数据数量超出了全局设置上限!"},
      {"1000 cached values", 10, 1000, nullptr},
      {"1001 cached values", 10, 1001, u"过滤列表项数量超出了全局设置上限!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->RemoveAll();
    grid->DeleteAllColumns();
    // The cached values are kept by column number in a map of their own, so they are cleared apart
    // from the rows and columns. Left in place, values from one case would count towards the next.
    grid->m_mapColumnValues.clear();
    Fill(NumberedRows(c.rows));
    grid->EnableColumnFilter(TRUE);
    for (int v = 0; v < c.cachedValues; ++v) {
      CString text;
      text.Format(u"v%d", v);
      grid->ColumnValues(1).AddTail(text);
    }
    // The responder collects messages over all cases, so only the growth since here matters.
    const size_t messagesBefore = responder->MessageTexts().size();
    grid->OnHeaderMenuButtonClick(1, CRect());
    // The menu column is noted even when the filter is then refused.
    EXPECT_EQ(grid->m_nMenuColumn, 1);
    const auto messages = responder->MessageTexts();
    CBCGPGridFilterPopupMenu* popup = grid->GetActiveFilterPopup();
    if (c.message) {
      ASSERT_EQ(messages.size(), messagesBefore + 1);
      EXPECT_EQ(messages.back(), CString(c.message));
      EXPECT_EQ(popup, nullptr);
    } else {
      EXPECT_EQ(messages.size(), messagesBefore);
      ASSERT_NE(popup, nullptr);
      // Cached values take the place of the column's own: 1000 cached entries give 1000 lines, and
      // without a cache the 1000 rows yield just b0, b1 and b2.
      EXPECT_EQ(popup->GetValueCount(), c.cachedValues ? c.cachedValues : 3);
      // Closed before the next case takes away the rows and columns the pop-up belongs to.
      popup->OnCancel();
      PumpEvents();
    }
  }
}

TEST_F(FilterGridTest, ValueListIsTheCachedOneUnlessItIsEmpty) {
  Fill(NumberedRows(6));
  CStringList list;
  grid->ColumnValues(1).AddTail(u"甲");
  grid->ColumnValues(1).AddTail(u"乙");
  grid->BuildColumnValueList(list, 1);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), CString(u"甲"));
  // Merely asking for the list creates an empty entry. Such an entry must count as no cache, so
  // the values c0, c1 and c2 are taken from the rows.
  grid->ColumnValues(2);  // cached but empty
  grid->BuildColumnValueList(list, 2);
  ASSERT_EQ(list.GetCount(), 3) << "the column's distinct values";
  EXPECT_EQ(list.GetHead(), CString(u"c0"));
}

TEST_F(FilterGridTest, ValueFilterPopUpHidesTheUncheckedValuesAndTellsTheOwner) {
  Fill(NumberedRows(6));
  grid->EnableColumnFilter(TRUE);
  grid->OnHeaderMenuButtonClick(1, CRect());
  CBCGPGridFilterPopupMenu* popup = grid->GetActiveFilterPopup();
  ASSERT_NE(popup, nullptr);
  // Everything is cleared first, so the one value checked next is the whole choice. Here index 0
  // is already a value, whereas the list dialog further down keeps its first line for select all.
  popup->CheckAll(FALSE);
  popup->CheckValue(1, TRUE);  // b1 only
  popup->OnOK();
  PumpEvents();
  EXPECT_EQ(ShownFirstColumn(), (std::vector<CString>{u"a1", u"a4"}));
  EXPECT_FALSE(grid->IsColumnFilterEmpty());
  EXPECT_EQ(grid->GetHeaderMenuButtonImageIndex(1, FALSE), 0) << "filtered";
  EXPECT_EQ(grid->GetHeaderMenuButtonImageIndex(2, FALSE), 3) << "plain";
  PumpEvents();
  EXPECT_EQ(owner.Count(UM_GRID_FILTER_APPLIED), 1);

  grid->ClearColumnFilters();
  // The cleared filter takes effect on the rows with the layout, so this comes before they are
  // counted.
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetRowCount(TRUE), 6);
}

TEST_F(FilterGridTest, CustomFilterFiltersTheRowsAndDescribesItself) {
  Fill(NumberedRows(6));
  EXPECT_EQ(grid->GetHeaderMenuButtonTooltip(1), CString(u"通过(C1)过滤"));
  EXPECT_EQ(grid->GetHeaderMenuButtonTooltipDescription(1), CString(u"点击当前按钮进行列标题过滤设置"));

  // Column 0: a text the cells must contain.
  responder->AnswerDialog(u"CFilterStringDlg", IDOK, [](CWnd& dlg) {
    dlg.SetDlgItemText(IDC_FILTER_TEXT, u"A2");
    return IDOK;
  });
  // The custom filter command carries no column; it works on the one noted here, as a click on the
  // header button would have noted it.
  grid->m_nMenuColumn = 0;
  grid->SendMessage(WM_COMMAND, ID_GRID_CUSTOM_FILTER, 0);
  // The typed A2 finds the cell a2, so the match ignores case, while the description keeps the
  // spelling of the user.
  EXPECT_EQ(ShownFirstColumn(), std::vector<CString>{u"a2"}) << "the rows are filtered, not only the tooltip";
  EXPECT_EQ(grid->GetHeaderMenuButtonTooltipDescription(0), CString(u"Contains \"A2\""));
  EXPECT_EQ(grid->GetHeaderMenuButtonTooltipDescription(1), CString(u"点击当前按钮进行列标题过滤设置"));

  // Column 1: a value list.
  responder->AnswerDialog(u"CFilterListDlg", IDOK, [](CWnd& dlg) {
    CCheckListBox& list = static_cast<CFilterListDlg&>(dlg).m_wndList;
    list.SetCheck(0, 0);
    for (int i = 1; i < list.GetCount(); ++i) list.SetCheck(i, i != 2 ? 1 : 0);  // b0 and b2
    return IDOK;
  });
  grid->m_nMenuColumn = 1;
  grid->SendMessage(WM_COMMAND, ID_GRID_CUSTOM_FILTER, 0);
  // Rows 0 and 3 hold b0, rows 2 and 5 hold b2. That a0 is back also shows that the new filter
  // replaces the one on column 0 and is not added to it.
  EXPECT_EQ(ShownFirstColumn(), (std::vector<CString>{u"a0", u"a2", u"a3", u"a5"}));
  EXPECT_EQ(grid->GetHeaderMenuButtonTooltipDescription(1), CString(u"Contains \"b0, b2\""));

  grid->SendMessage(WM_COMMAND, ID_GRID_CLEAR_FILTER, 0);
  EXPECT_EQ(grid->GetRowCount(TRUE), 6);
  EXPECT_EQ(grid->m_customFilter.nColumn, -1);
}

// Fills the filter by hand and looks at the wording alone. An empty filter reads as showing none,
// two values are joined by a comma, and show all brings back the general hint. What counts depends
// on the column: the value b1 yields an empty description on columns 4 and 6, while column 5 lists
// its values.
TEST_F(FilterGridTest, CustomFilterTooltipByColumn) {
  struct Case {
    int column;
    BOOL showAll;
    std::vector<CString> values;
    const char16_t* text;
    const char16_t* description;
  } cases[] = {
      {0, FALSE, {}, u"x", u"Contains \"x\""},
      {3, FALSE, {}, u"", u"(Showing None)"},
      {4, FALSE, {}, u"", u"(Showing None)"},
      {4, FALSE, {u"b1"}, u"", u""},
      {5, FALSE, {u"b1", u"b2"}, u"", u"Contains \"b1, b2\""},
      {6, FALSE, {u"b1"}, u"", u""},
      {2, TRUE, {}, u"", u"点击当前按钮进行列标题过滤设置"},
  };
  Fill(NumberedRows(2, 7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Reset for each case, since the values are appended to the list and would pile up otherwise.
    grid->m_customFilter.Reset();
    grid->m_customFilter.nColumn = c.column;
    grid->m_customFilter.bShowAll = c.showAll;
    grid->m_customFilter.strText = c.text;
    for (const CString& v : c.values) grid->m_customFilter.lstValues.AddTail(v);
    EXPECT_EQ(grid->GetHeaderMenuButtonTooltipDescription(c.column), CString(c.description));
  }
}

TEST_F(FilterGridTest, CustomFilterBeyondColumnFiveOpensNothingButLaysOut) {
  Fill(NumberedRows(4, 8));
  grid->SetCurSel(CBCGPGridItemID(1, 1));
  // Column 7 has no dialog, so the command has nothing to ask. It still clears the selection made
  // above and leaves the filter unset.
  grid->m_nMenuColumn = 7;
  grid->SendMessage(WM_COMMAND, ID_GRID_CUSTOM_FILTER, 0);
  EXPECT_EQ(Dialogs(u"CFilterListDlg") + Dialogs(u"CFilterStringDlg"), 0);
  EXPECT_EQ(grid->GetSelectionCount(), 0);
  EXPECT_EQ(grid->m_customFilter.nColumn, -1) << "cancelled dialogs keep the filter";
  // Clearing must also work when no column has been chosen and no filter is set; all four rows
  // stay visible.
  grid->m_nMenuColumn = -1;
  grid->SendMessage(WM_COMMAND, ID_GRID_CLEAR_FILTER, 0);
  EXPECT_EQ(grid->GetRowCount(TRUE), 4);
}

// A click saves the item's text colour and then gives the item 0x010101. The first click therefore
// saves white; the second finds 0x010101 already there and saves that, so the white is gone from
// the saved field.
TEST_F(FilterGridTest, WhiteTextSavedOnlyFromTheFirstClick) {
  Fill(NumberedRows(3));
  CBCGPGridItem* item = grid->GetRow(1)->GetItem(1);
  item->SetTextColor(RGB(255, 255, 255), FALSE);
  const CPoint at = item->GetRect().CenterPoint();
  for (COLORREF expected : {RGB(255, 255, 255), static_cast<COLORREF>(0x010101)}) {
    QTest::mouseClick(grid->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    PumpEvents();
    EXPECT_EQ(grid->m_clrSavedText, expected);
    EXPECT_EQ(item->GetTextColor(), static_cast<COLORREF>(0x010101));
  }
  EXPECT_EQ(owner.Count(UM_GRID_CLICK), 2);
}

TEST_F(FilterGridTest, EnterAndTabNotifyTheOwnerUnlessTabIsSwallowedWhileEditing) {
  Fill(NumberedRows(3));
  grid->SetCurSel(CBCGPGridItemID(0, 0));
  grid->SetFocus();
  PumpEvents();
  // Hands the key straight to PreTranslateMessage without a message loop, so the result tells
  // whether the grid consumed it.
  auto send = [&](UINT key) {
    MSG msg{};
    msg.hwnd = grid->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return grid->PreTranslateMessage(&msg);
  };
  // Consumed and reported to the owner, yet the current cell stays at 0,0, as no jump is switched
  // on.
  EXPECT_TRUE(send(VK_RETURN)) << "Enter is consumed with the jump off";
  EXPECT_EQ(owner.Count(UM_GRID_ENTER), 1);
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(0, 0));

  grid->m_bTabJump = TRUE;
  EXPECT_TRUE(send(VK_TAB));
  EXPECT_EQ(owner.Count(UM_GRID_ENTER), 2);
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(0, 1)) << "Tab moves on";

  // With the editor open Tab is still consumed, but the owner's count stays at 2.
  ASSERT_TRUE(grid->EditItem(grid->GetRow(0)));
  EXPECT_TRUE(send(VK_TAB));
  EXPECT_EQ(owner.Count(UM_GRID_ENTER), 2) << "swallowed while editing";
}

TEST_F(FilterGridTest, HeaderAndFilterBarHeights) {
  Fill(NumberedRows(3));
  grid->EnableFilterBar(TRUE);
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetHeaderRect().Height(), 39);
  EXPECT_EQ(grid->GetFilterBarRect().Height(), 37);
  // The requested heights are not taken as they are: 20 becomes 24 for the header and 28 becomes
  // 30 for the filter bar. The rectangles are read after the layout has been redone.
  grid->SetHeaderHeight(20);
  grid->SetFilterBarHeight(28);
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetHeaderRect().Height(), 24);
  EXPECT_EQ(grid->GetFilterBarRect().Height(), 30);
}

TEST_F(FilterGridTest, PopUpCommandsSortByTheMenuColumn) {
  Fill(NumberedRows(6));
  grid->EnableColumnFilter(TRUE);
  struct Case {
    UINT command;
    // Sorting is by column 1, and the first column shows which rows went where. Descending puts b2
    // first, that is rows 2 and 5, then b1 and b0. Rows with equal values keep their lower number
    // first in both directions.
    std::vector<CString> firstColumn;
  } cases[] = {
      {ID_GRID_SORT_DESCENDING, {u"a2", u"a5", u"a1", u"a4", u"a0", u"a3"}},
      {ID_GRID_SORT_ASCENDING, {u"a0", u"a3", u"a1", u"a4", u"a2", u"a5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The sort commands carry no column either; this click notes column 1 for them.
    grid->OnHeaderMenuButtonClick(1, CRect());
    CBCGPGridFilterPopupMenu* popup = grid->GetActiveFilterPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnCommandItem(c.command);
    PumpEvents();
    EXPECT_EQ(ShownFirstColumn(), c.firstColumn);
  }
}

TEST_F(FilterGridTest, MouseAndScrollNotificationsReachTheOwner) {
  // Sixty rows, so there is something to scroll for the last part of the test.
  Fill(NumberedRows(60));
  const CPoint cell = grid->GetRow(2)->GetItem(1)->GetRect().CenterPoint();
  const CPoint header = grid->GetColumnRect(1, grid->GetHeaderRect().top, grid->GetHeaderRect().bottom).CenterPoint();
  // Asked from the grid, so the expected number is the one the grid itself gives for that point.
  const int headerColumn = grid->HitTestColumn(header);
  // The bottom right corner of the list, beyond the three columns; a double click there must
  // report row and column as -1.
  const CPoint empty(grid->GetListRect().right - 2, grid->GetListRect().bottom - 2);
  QWidget* w = grid->GetWidget();
  auto at = [](CPoint p) { return QPoint(p.x, p.y); };

  struct Case {
    const char* name;
    std::function<void()> act;
    UINT message;
    int row, column;  // of the cell record; column only for the header
  } cases[] = {
      {"right click on a cell", [&] { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, at(cell)); },
       UM_GRID_RCLICK, 2, 1},
      {"double click on a cell", [&] { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at(cell)); },
       UM_GRID_DBLCLK, 2, 1},
      {"double click on nothing", [&] { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at(empty)); },
       UM_GRID_DBLCLK, -1, -1},
      {"right click on the header", [&] { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, at(header)); },
       UM_GRID_HEADER_RCLICK, -2, headerColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridCellRecord seen;
    LPARAM seenParam = -99;
    // For the header the lParam is the column number itself, for the others a pointer to a cell
    // record. The header message is therefore kept out of the cast, which would read from an
    // address such as 1.
    owner.peek = [&](UINT message, WPARAM, LPARAM lParam) {
      if (message != c.message) return;
      seenParam = lParam;
      if (message != UM_GRID_HEADER_RCLICK && lParam) seen = *reinterpret_cast<const GridCellRecord*>(lParam);
    };
    const int before = owner.Count(c.message);
    c.act();
    // Waits instead of pumping once, so a notification that takes a little longer still counts.
    ASSERT_TRUE(WaitUntil([&] { return owner.Count(c.message) > before; }));
    if (c.message == UM_GRID_HEADER_RCLICK) {
      EXPECT_EQ(seenParam, c.column);
    } else {
      EXPECT_EQ(seen.nRow, c.row);
      EXPECT_EQ(seen.nColumn, c.column);
      EXPECT_EQ(seen.nReserved, 0);
    }
    // The lambda refers to variables of this pass of the loop, so it is taken off before they go
    // out of scope.
    owner.peek = nullptr;
  }

  // Both notifications are posted, so the owner has nothing until the events are pumped. The wheel
  // message carries its distance in the high word, and the owner receives it in the low word,
  // where the cast to short restores the sign of -120.
  grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(owner.Count(UM_GRID_VSCROLL) + owner.Count(UM_GRID_SCROLLED), 0) << "posted";
  PumpEvents();
  const auto* vscroll = owner.Last(UM_GRID_VSCROLL);
  const auto* wheel = owner.Last(UM_GRID_SCROLLED);
  ASSERT_NE(vscroll, nullptr);
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(LOWORD(vscroll->wParam), SB_LINEDOWN);
  EXPECT_EQ(static_cast<short>(wheel->wParam), -120);
}

// The select-all line has three states: 1 for everything, 0 for nothing and 2 for a part. Checking
// the last missing value by hand leaves it at 2, yet OK then reports show all with an empty list.
// Clearing the line itself gives neither show all nor any value.
TEST_F(FilterGridTest, ValueListDialogKeepsSelectAllInStepWithTheValues) {
  struct Case {
    const char* name;
    BOOL showAll;
    std::vector<CString> chosen;
    int selectAllOnOpen;
    // Items count from the select-all line, so item 2 is the value b; unchecking it leaves a and
    // c.
    std::vector<std::pair<int, int>> clicks;  // item, new check
    int selectAllAfter;
    BOOL showAllOnOk;
    std::vector<CString> chosenOnOk;
  } cases[] = {
      {"all shown", TRUE, {}, 1, {}, 1, TRUE, {}},
      {"one chosen", FALSE, {u"b"}, 2, {}, 2, FALSE, {u"b"}},
      {"select all cleared", TRUE, {}, 1, {{0, 0}}, 0, FALSE, {}},
      {"one value unchecked", TRUE, {}, 1, {{2, 0}}, 2, FALSE, {u"a", u"c"}},
      {"every value checked one by one", FALSE, {u"a"}, 2, {{2, 1}, {3, 1}}, 2, TRUE, {}},
  };
  CStringList values;
  for (const char16_t* v : {u"a", u"b", u"c"}) values.AddTail(v);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new one for each case, because OK writes the result back into the object the dialog was
    // given.
    CustomFilterParam param;
    param.nColumn = 1;
    param.bShowAll = c.showAll;
    for (const CString& v : c.chosen) param.lstValues.AddTail(v);
    int openState = -1, afterState = -1;
    responder->AnswerDialog(u"CFilterListDlg", IDOK, [&](CWnd& dlg) {
      CCheckListBox& list = static_cast<CFilterListDlg&>(dlg).m_wndList;
      openState = list.GetCheck(0);
      for (const auto& [item, check] : c.clicks) {
        list.SetCheck(item, check);
        // Setting a check by program does not raise the notification a click would, so it is sent
        // by hand; the dialog updates the select-all line in answer to it.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_CHECKLIST, CLBN_CHKCHANGE),
                        reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
      }
      afterState = list.GetCheck(0);
      return IDOK;
    });
    CFilterListDlg dlg(values, param, grid.get());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(openState, c.selectAllOnOpen);
    EXPECT_EQ(afterState, c.selectAllAfter);
    EXPECT_EQ(param.bShowAll, c.showAllOnOk);
    std::vector<CString> chosen;
    // GetNext returns the current value and moves the position on; the loop ends when the position
    // becomes null.
    for (POSITION pos = param.lstValues.GetHeadPosition(); pos;) chosen.push_back(param.lstValues.GetNext(pos));
    EXPECT_EQ(chosen, c.chosenOnOk);
  }
}

TEST_F(FilterGridTest, KeysLeaveAnOpenEditorToTheNextCell) {
  Fill(NumberedRows(3));
  struct Case {
    UINT key;
    CBCGPGridItemID to;
  } cases[] = {{VK_LEFT, {1, 0}}, {VK_RIGHT, {1, 2}}, {VK_UP, {0, 1}}, {VK_DOWN, {2, 1}}, {VK_TAB, {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // EditItem is given just the row, so the column to edit comes from the selection. It is set
    // again in each case because the previous key moved it.
    grid->SetCurSel(CBCGPGridItemID(1, 1));
    ASSERT_TRUE(grid->EditItem(grid->GetRow(1)));
    MSG msg{};
    // Addressed to the editor's window, as a real key press would be while editing; the grid has
    // to recognise the key there and close the editor.
    msg.hwnd = grid->GetInPlaceEditWnd()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = c.key;
    EXPECT_TRUE(grid->PreTranslateMessage(&msg));
    EXPECT_FALSE(grid->IsInPlaceEditing());
    EXPECT_EQ(grid->GetCurSelItemID(), c.to);
  }
}

TEST_F(FilterGridTest, ForwardedEnterReachesTheOwnerAsAKeyDown) {
  Fill(NumberedRows(3));
  grid->SetCurSel(CBCGPGridItemID(0, 0));
  MSG msg{};
  msg.hwnd = grid->GetSafeHwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_RETURN;
  msg.lParam = 0x1C0001;
  // The first Enter goes out with forwarding off: the owner gets the grid's own Enter notice but
  // no key message. That notice is the first of the two counted at the end.
  grid->PreTranslateMessage(&msg);
  EXPECT_EQ(owner.Count(WM_KEYDOWN), 0);
  grid->m_bForwardEnter = TRUE;
  grid->m_bEnterJump = TRUE;
  grid->m_dwEnterJumpFlags = 514;  // down
  grid->PreTranslateMessage(&msg);
  const auto* forwarded = owner.Last(WM_KEYDOWN);
  ASSERT_NE(forwarded, nullptr);
  // Key and flags arrive unchanged, so the owner can treat the message as its own key press.
  // Forwarding does not replace the jump, which still moves one row down.
  EXPECT_EQ(forwarded->wParam, VK_RETURN);
  EXPECT_EQ(forwarded->lParam, 0x1C0001);
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(1, 0)) << "the Enter jump";
  EXPECT_EQ(owner.Count(UM_GRID_ENTER), 2);
}

// With paging on in mode 1 the grid leaves its rows alone and just tells the owner, so all six
// stay. In the other two cases it filters for itself, and b0 keeps rows 0 and 3. The owner is told
// exactly once in each case.
TEST_F(FilterGridTest, AppliedFilterLaysOutUnlessTheOwnerHasTheDataAndButtonCellsReport) {
  struct Case {
    BYTE paging;
    int mode;
    bool filtersLocally;
  } cases[] = {{FALSE, 0, true}, {TRUE, 2, true}, {TRUE, 1, false}};
  Fill(NumberedRows(6));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.paging) << " " << c.mode);
    grid->SetPaging(c.paging, c.mode);
    grid->EnableColumnFilter(TRUE);
    BCGP_FILTER_COLUMN_INFO* entry = grid->GetFilterParams()->GetColumnInfo(1);
    // Show all is switched off along with the new list, so that the single value b0 decides.
    entry->bAll = FALSE;
    entry->lstValues.RemoveAll();
    entry->lstValues.AddTail(u"b0");
    // Emptied right before the command, so the count of 1 covers this case alone.
    owner.notes.clear();
    grid->SendMessage(WM_COMMAND, ID_APPLY_FILTER, 0);
    PumpEvents();
    EXPECT_EQ(owner.Count(UM_GRID_FILTER_APPLIED), 1);
    EXPECT_EQ(grid->GetRowCount(TRUE), c.filtersLocally ? 2 : 6);
    // Takes the case's filter away, so the next one starts with all rows.
    grid->EnableColumnFilter(FALSE);
  }

  grid->SetPaging(FALSE, 0);
  // The button command names no cell; the record sent to the owner is made from the current one.
  // It is read straight after SendMessage with no pumping, so it must be sent and not posted.
  grid->SetCurSel(CBCGPGridItemID(2, 1));
  GridCellRecord seen;
  owner.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == UM_GRID_BUTTON_CLICKED) seen = *reinterpret_cast<const GridCellRecord*>(lParam);
  };
  grid->SendMessage(WM_COMMAND, ID_GRID_CELL_BUTTON, 0);
  EXPECT_EQ(seen.nRow, 2);
  EXPECT_EQ(seen.nColumn, 1);
  EXPECT_EQ(seen.pItem, grid->GetRow(2)->GetItem(1));
  owner.peek = nullptr;
}

TEST_F(EntryGridTest, EndDragRowsRestoresSelectionAndForgetsTheDrag) {
  Fill(NumberedRows(5));
  grid->SetCurSel(CBCGPGridItemID(3, 1));
  // Puts the grid by hand into the state of a running drag: selection and highlight off, marker
  // and frame shown, row 3 noted as the dragged range. EndDragRows has to undo each of these and
  // keep the cell 3,1 current and selected.
  grid->EnableDragSelection(FALSE);
  grid->SetHighlightActiveItem(FALSE);
  grid->ShowDragInsertMarker(TRUE);
  grid->ShowDragFrame(TRUE);
  grid->GetSerializeManager()->SetRows(3, 3);
  grid->EndDragRows();
  EXPECT_TRUE(grid->IsDragSelectionEnabled());
  EXPECT_TRUE(grid->IsHighlightActiveItem());
  EXPECT_FALSE(grid->IsDragInsertMarkerVisible());
  EXPECT_FALSE(grid->IsDragFrameVisible());
  EXPECT_TRUE(grid->GetSerializeManager()->IsEmpty());
  EXPECT_EQ(grid->GetCurSelItemID(), CBCGPGridItemID(3, 1));
  EXPECT_TRUE(grid->IsItemSelected(CBCGPGridItemID(3, 1)));
}

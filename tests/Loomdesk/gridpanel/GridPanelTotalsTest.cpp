// The grid panel's footer totals, check boxes and selection count, click-to-check,
// paste, field lists and the row data accessors.
#include "BCGPGridItemMid.h"
#include "ClipboardHelpers.h"
#include "DataMid.h"
#include "GridPanelTestSupport.h"
#include "UiHooks.h"

namespace gridpaneltest {
namespace {

// These tests build a panel from a saved column style and a small table of rows, act on it through
// its methods, grid or messages, and compare footers, checks, labels and data. The style is
// written to the user's settings before a panel is made, because MakePanel reads it back by key; a
// test that needs another style writes it first. Rows have a data key and a grid position, equal
// until a sort, and several tests check which of the two a method answers with. Panels stay alive
// on the page until TearDown, and the page's notes are cleared just before an action whose
// notifications are counted.
const CString kKey = u"XML_TEST_GRIDPANEL_TOTALS";

// cCode, nQty (sum), fPrice (sum), fAvg (average), cFrac (fraction), nCount (count), cPass (secret); cHidden hidden.
// With bHiddenSecond the hidden column comes second, before the others.
tag_GridCtrl_TableAtrri TotalsAttr(bool bHiddenSecond = false) {
  // Column indexes run from 1 to 8 without a gap in both layouts. With the hidden column second,
  // shift moves nQty from 2 to 3 and cPass from 7 to 8; otherwise cHidden takes 8 at the end.
  tag_GridCtrl_TableAtrri attr;
  const int shift = bHiddenSecond ? 1 : 0;
  AddColumn(attr, 1, u"cCode", u"编号", 100);
  if (bHiddenSecond) AddColumn(attr, 2, u"cHidden", u"隐藏", 90, 0);
  AddColumn(attr, 2 + shift, u"nQty", u"数量");
  AddColumn(attr, 3 + shift, u"fPrice", u"金额");
  AddColumn(attr, 4 + shift, u"fAvg", u"平均");
  AddColumn(attr, 5 + shift, u"cFrac", u"比例");
  AddColumn(attr, 6 + shift, u"nCount", u"件数");
  AddColumn(attr, 7 + shift, u"cPass", u"密码");
  if (!bHiddenSecond) AddColumn(attr, 8, u"cHidden", u"隐藏", 90, 0);
  attr.mapColumns[u"nQty"].enColSumType = 1;
  attr.mapColumns[u"fPrice"].enColSumType = 1;
  attr.mapColumns[u"fAvg"].enColSumType = 3;
  attr.mapColumns[u"cFrac"].enColSumType = 5;
  attr.mapColumns[u"nCount"].enColSumType = 2;
  // The hidden column gets a sum type on purpose: its empty footer then comes from being hidden
  // and not from having nothing to sum.
  attr.mapColumns[u"cHidden"].enColSumType = 1;
  // Tests lean on these switches: without the sum bar GetColumnSumTypes fails, without the sort
  // bar a new panel has no filter bar, and without multi-row select SetCheckedRows is refused.
  attr.isShowSumBar = 1;
  attr.isShowSortBar = 1;
  attr.isMultiRowSelect = 1;
  attr.isWholeRowSelect = 1;
  attr.IsMultiRowSelectNoLoseFocus = 1;
  return attr;
}

// The texts of the four columns whose totals vary between tests. They are plain pointers, so they
// must outlive the call to TotalsRows, as string literals do.
struct RowValues {
  const char16_t* qty;
  const char16_t* price;
  const char16_t* avg;
  const char16_t* frac;
};

GridTableMap TotalsRows(const std::vector<RowValues>& values, BYTE priceType = 2, BYTE avgType = 3) {
  GridTableMap rows;
  int r = 0;
  for (const RowValues& v : values) {
    GridRowMap& row = rows[r];
    CString code;
    code.Format(u"K%02d", r + 1);
    GridRowSetCell(row, u"cCode", code, 6);
    GridRowSetCell(row, u"nQty", v.qty, 1);
    GridRowSetCell(row, u"fPrice", v.price, priceType);
    GridRowSetCell(row, u"fAvg", v.avg, avgType);
    GridRowSetCell(row, u"cFrac", v.frac, 6);
    GridRowSetCell(row, u"nCount", u"1", 1);
    // The plain text goes into the data under the secret kind, so a test can tell the stored value
    // from the mask the grid shows.
    GridRowSetCell(row, u"cPass", u"Secret#1", 6, kGridCellKindSecret);
    GridRowSetCell(row, u"cHidden", u"5", 1);
    ++r;
  }
  return rows;
}

class TotalsTest : public GridPanelTest {
 protected:
  // The base set-up must come first: it points the settings at the test's own temporary folder,
  // and the style written afterwards lands there and goes away with it.
  void SetUp() override {
    GridPanelTest::SetUp();
    WriteUserStyle(kKey, TotalsAttr());
  }
  static CString Footer(CDlgBCGGrid& panel, const CString& field) {
    int column = -1;
    if (!panel.GetFieldColumn(column, field)) return u"<none>";
    return panel.GetGrid()->GetColumnsInfo().GetColumnFooterText(column);
  }
  // Takes a grid position, not a data key, and reads what the cell displays. The field must have a
  // column and the row must exist, as neither is checked here.
  static CString Label(CDlgBCGGrid& panel, int row, const CString& field) {
    int column = -1;
    panel.GetFieldColumn(column, field);
    return panel.GetGrid()->GetRow(row)->GetItem(column)->GetLabel();
  }
  static int Column(CDlgBCGGrid& panel, const CString& field) {
    int column = -1;
    panel.GetFieldColumn(column, field);
    return column;
  }
  // Collects grid positions in ascending order, so the result can be compared directly with a list
  // such as 1, 2, 3 whatever the order of checking.
  static std::vector<int> Checked(CDlgBCGGrid& panel) {
    std::vector<int> rows;
    for (int r = 0; r < panel.GetGrid()->GetRowCount(); ++r)
      if (panel.GetGrid()->GetRow(r)->GetCheck() == 1) rows.push_back(r);
    return rows;
  }
  // Lays the grid out at once, so the count of shown rows is right on return. The footer lags
  // behind, and a caller that reads totals has to wait for them.
  static void TypeFilter(CDlgBCGGrid& panel, const CString& field, const CString& text) {
    panel.GetGrid()->SetFilterBarText(Column(panel, field), text);
    panel.GetGrid()->AdjustLayout();
    PumpEvents();
  }
};

// ---- footer ------------------------------------------------------------------------------------------

TEST_F(TotalsTest, TheFooterTotalsTheShownRowsByTheFirstRowsNumberFormat) {
  // In the first case the quantities make 101 and the average is 101/4 = 25.25. Fractions add up
  // by parts: 3/5 and 2/4 give 5 over 9, a plain 7 adds only to the lower part, and an empty text
  // adds nothing, hence 5/16. With plain numbers alone, 1 and 2, the upper part is zero and just 3
  // is shown. The integer format cuts 7/2 = 3.5 to 3 instead of rounding, and without rows there
  // is no format to take, so the price total is 0 and not 0.00.
  const struct Case {
    const char* what;
    std::vector<RowValues> rows;
    BYTE priceType, avgType;
    const char16_t *qty, *price, *avg, *frac;
  } cases[] = {
      {"two decimals",
       {{u"10", u"1000.25", u"10", u"3/5"},
        {u"20", u"234.25", u"20", u"2/4"},
        {u"30", u"0", u"30", u"7"},
        {u"41", u"0", u"41", u""}},
       2,
       3,
       u"101",
       u"1234.50",
       u"平均=25.250",
       u"5/16"},
      {"integers truncate",
       {{u"1", u"1000.25", u"3", u"1"}, {u"2", u"234.25", u"4", u"2"}},
       1,
       1,
       u"3",
       u"1234",
       u"平均=3",
       u"3"},
      {"no format trims",
       {{u"1", u"1.5", u"1", u"1"}, {u"2", u"1.25", u"2", u"2"}},
       6,
       6,
       u"3",
       u"2.75",
       u"平均=1.5",
       u"3"},
      {"no rows", {}, 2, 1, u"0", u"0", u"平均=0", u"0"},
  };
  for (const Case& c : cases) {
    CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows(c.rows, c.priceType, c.avgType));
    EXPECT_EQ(Footer(panel, u"nQty"), CString(c.qty)) << c.what;
    EXPECT_EQ(Footer(panel, u"fPrice"), CString(c.price)) << c.what;
    EXPECT_EQ(Footer(panel, u"fAvg"), CString(c.avg)) << c.what;
    EXPECT_EQ(Footer(panel, u"cFrac"), CString(c.frac)) << c.what;
    CString count;
    // The count comes from the number of rows, not from the cells, and carries its own caption.
    // For the empty table it must read zero instead of staying blank.
    count.Format(u"计数=%d", static_cast<int>(c.rows.size()));
    EXPECT_EQ(Footer(panel, u"nCount"), count) << c.what;
    // A hidden column and a column without a sum type get nothing.
    EXPECT_EQ(Footer(panel, u"cHidden"), CString()) << c.what;
    EXPECT_EQ(Footer(panel, u"cPass"), CString()) << c.what;
  }
}

TEST_F(TotalsTest, FilteredRowsLeaveTheTotalsAndTheAverageDividesByTheRowsSummed) {
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"10", u"1", u"10", u"1/2"},
                                                   {u"20", u"2", u"20", u"1/2"},
                                                   {u"30", u"3", u"30", u"1/2"},
                                                   {u"40", u"4", u"40", u"1/2"}}));
  EXPECT_EQ(Footer(panel, u"fAvg"), CString(u"平均=25.000"));
  // The filter matches part of a quantity: 3 finds only 30, while 0 is found in 10, 20, 30 and 40.
  // Four halves total 4/8, not reduced. With no row shown the average is 0.000, so the three
  // decimals survive and nothing is divided by zero.
  const struct {
    const char16_t* filter;  // on the quantity
    int shown;
    const char16_t *qty, *avg, *frac, *count;
  } cases[] = {{u"3", 1, u"30", u"平均=30.000", u"1/2", u"计数=1"},
               {u"0", 4, u"100", u"平均=25.000", u"4/8", u"计数=4"},
               {u"99", 0, u"0", u"平均=0.000", u"0", u"计数=0"},
               {u"", 4, u"100", u"平均=25.000", u"4/8", u"计数=4"}};
  for (const auto& c : cases) {
    // The footer follows the filter bar half a second after the last key.
    TypeFilter(panel, u"nQty", c.filter);
    ASSERT_EQ(panel.GetGrid()->GetRowCount(TRUE), c.shown);
    // Waiting on the quantity works because its total changes from case to case: 100, then 30,
    // 100, 0 and 100. If two neighbouring cases shared a total, the wait could end on the old
    // footer and the checks below would read stale texts.
    EXPECT_TRUE(WaitUntil([&] { return Footer(panel, u"nQty") == CString(c.qty); }, std::chrono::milliseconds(3000)))
        << Footer(panel, u"nQty");
    EXPECT_EQ(Footer(panel, u"fAvg"), CString(c.avg));
    EXPECT_EQ(Footer(panel, u"cFrac"), CString(c.frac));
    EXPECT_EQ(Footer(panel, u"nCount"), CString(c.count));
  }
}

TEST_F(TotalsTest, TheServicesTotalsAreFormattedAndAColumnWithoutOneKeepsItsFooter) {
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"10", u"1", u"10", u"1"}, {u"20", u"2", u"20", u"2"}}),
                                 PanelOptions{.paging = TRUE});
  EXPECT_EQ(Footer(panel, u"nQty"), CString(u"30"));
  // nQty is left out so that its own total of 30 must survive, and cPass is put in although it has
  // no sum type, so its text must be ignored. The texts reach the footer with the RefreshGrid that
  // follows.
  panel.SetFieldTextMap({{u"fPrice", u"1530.5"}, {u"fAvg", u"12.3456"}, {u"nCount", u"120"}, {u"cPass", u"x"}});
  panel.RefreshGrid(TRUE);
  EXPECT_EQ(Footer(panel, u"fPrice"), CString(u"1530.50"));
  // 12.3456 is rounded to the column's three decimals, 12.346, and gets the same caption as an
  // average worked out by the panel.
  EXPECT_EQ(Footer(panel, u"fAvg"), CString(u"平均=12.346"));
  EXPECT_EQ(Footer(panel, u"nCount"), CString(u"计数=120"));
  EXPECT_EQ(Footer(panel, u"nQty"), CString(u"30"));
  EXPECT_EQ(Footer(panel, u"cPass"), CString());
}

// ---- checks and the selection count --------------------------------------------------------------------

TEST_F(TotalsTest, CheckedRowsShowTheirCountInFrontOfTheFirstColumnsFooter) {
  CDlgBCGGrid& panel = MakePanel(
      kKey,
      TotalsRows(
          {{u"1", u"1", u"1", u"1"}, {u"2", u"2", u"2", u"2"}, {u"3", u"3", u"3", u"3"}, {u"4", u"4", u"4", u"4"}}));
  const int code = Column(panel, u"cCode");
  CBCGPGridColumnsInfo& info = panel.GetGrid()->GetColumnsInfo();
  info.SetColumnFooterText(Column(panel, u"nQty"), u"10");
  // One checked row gives no prefix; it starts at two. The last case checks nothing straight after
  // four rows, so it also shows that an old prefix is taken away.
  const struct {
    std::vector<int> checked;
    const char16_t* first;
  } cases[] = {{{1}, u""}, {{0, 2}, u"选中(2) "}, {{0, 1, 2, 3}, u"选中(4) "}, {{}, u""}};
  for (const auto& c : cases) {
    // The checks are cleared between cases, so the rows of one case can't add to the count of the
    // next.
    panel.CheckAllRows(FALSE, FALSE);
    std::vector<int> rows = c.checked;
    EXPECT_TRUE(panel.SetCheckedRows(rows, TRUE));
    panel.UpdateSelectionCount(panel.CountCheckedRows());
    EXPECT_EQ(CString(info.GetColumnFooterText(code)), CString(c.first)) << c.checked.size();
  }
  // With a total in the first column: 选中(2),total; dragging the column away moves the prefix.
  std::vector<int> two{0, 3};
  panel.SetCheckedRows(two, TRUE);
  // With a total in the footer the prefix ends in a comma, without one in a space.
  info.SetColumnFooterText(code, u"1250.00");
  panel.UpdateSelectionCount(panel.CountCheckedRows());
  EXPECT_EQ(CString(info.GetColumnFooterText(code)), CString(u"选中(2),1250.00"));
  const int qty = Column(panel, u"nQty");
  std::vector<int> order(panel.GetGrid()->GetColumnCount());
  panel.GetGrid()->GetColumnOrderArray(order.data(), static_cast<int>(order.size()));
  // Only the display order changes; the column indexes code and qty stay valid. The prefix belongs
  // to the column displayed first, so it must leave cCode with its 1250.00 intact and go in front
  // of the 10 under nQty.
  std::swap(order[0], order[1]);
  panel.GetGrid()->SetColumnOrderArray(static_cast<int>(order.size()), order.data());
  panel.UpdateSelectionCount(2);
  EXPECT_EQ(CString(info.GetColumnFooterText(code)), CString(u"1250.00"));
  EXPECT_EQ(CString(info.GetColumnFooterText(qty)), CString(u"选中(2),10"));
  // All, none, inverted.
  EXPECT_TRUE(panel.CheckAllRows(TRUE, FALSE));
  EXPECT_EQ(panel.m_nCheckedCount, 4);
  EXPECT_EQ(panel.GetGrid()->GetHeaderCheckBoxState(), 1);
  // With all four rows checked, clearing row 0 leaves 1, 2 and 3, and inverting that leaves just
  // row 0.
  std::vector<int> first{0};
  panel.SetCheckedRows(first, FALSE);
  EXPECT_TRUE(panel.InvertChecks());
  EXPECT_EQ(Checked(panel), std::vector<int>{0});
  EXPECT_EQ(panel.CountCheckedRows(), 1);
  std::vector<int> keys;
  EXPECT_EQ(panel.GetCheckedRows(keys), 1);
  EXPECT_EQ(keys, std::vector<int>{0});
}

TEST_F(TotalsTest, AClickSelectedBlockChecksExactlyItsRows) {
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"},
                                                   {u"2", u"2", u"2", u"2"},
                                                   {u"3", u"3", u"3", u"3"},
                                                   {u"4", u"4", u"4", u"4"},
                                                   {u"5", u"5", u"5", u"5"}}));
  // Rows 0 and 4 lie outside the block selected next. They must lose their checks, which shows
  // that a click replaces the checks and doesn't add to them.
  std::vector<int> stale{0, 4};
  panel.SetCheckedRows(stale, TRUE);
  panel.GetGrid()->SetCurSel(CBCGPGridItemID(1, 0), 0x8A, TRUE);
  panel.GetGrid()->SetCurSel(CBCGPGridItemID(3, 0), 0x142, TRUE);
  page.notes.clear();
  // The record lives on the stack and travels as a pointer, which works because SendMessage
  // returns only after the panel has handled the message.
  GridCellRecord record;
  record.nRow = 3;
  record.nColumn = 0;
  panel.SendMessage(UM_GRID_CLICK, IDC_GRID_PANEL_GRID, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Checked(panel), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(panel.m_nCheckedCount, 3);
  EXPECT_EQ(CString(panel.GetGrid()->GetColumnsInfo().GetColumnFooterText(Column(panel, u"cCode"))),
            CString(u"选中(3) "));
  EXPECT_EQ(page.Count(BCGM_GRID_ROW_CHECKBOX_CLICK), 1);
  EXPECT_EQ(page.Count(UM_GRID_CLICK), 1);
  std::vector<int> indexes;
  EXPECT_EQ(panel.GetCheckedRowIndexes(indexes), 3);
  GridTableMap checked;
  EXPECT_EQ(panel.GetCheckedRowsData(checked), 3);
  ASSERT_EQ(checked.size(), 3u);
  // Nothing is sorted here, so position 1 is also data key 1, the row with code K02.
  EXPECT_EQ(checked[1][u"cCode"].m_strText, CString(u"K02"));
}

// ---- selection, cells and row data ---------------------------------------------------------------------

TEST_F(TotalsTest, SelectionAndRowDataWithAndWithoutCheckBoxes) {
  for (const BOOL checkBoxes : {TRUE, FALSE}) {
    tag_GridCtrl_TableAtrri attr = TotalsAttr();
    attr.isMultiRowSelect = checkBoxes;
    // The style has to be saved before MakePanel, which reads the attributes back from the
    // settings; changing attr alone would not reach the panel.
    WriteUserStyle(kKey, attr);
    CDlgBCGGrid& panel =
        MakePanel(kKey, TotalsRows({{u"3", u"1", u"1", u"1"}, {u"1", u"2", u"2", u"2"}, {u"2", u"3", u"3", u"3"}}));
    CDlgBCGGrid::DataMap rows;
    std::vector<int> keys;
    // Nothing selected or checked.
    EXPECT_EQ(panel.GetCheckedRowsData(rows), 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(panel.GetCheckedRows(keys), 0);
    // A dummy entry goes in so that a failed read can be seen to leave the caller's map alone.
    GridRowMap selected{{u"x", GridRowCell()}};
    EXPECT_FALSE(panel.GetCurSelRowData(selected));
    EXPECT_EQ(selected.size(), 1u);
    // Sorted by quantity: row 0 now holds K02 (id 1).
    panel.GetGrid()->SetSortColumn(Column(panel, u"nQty"), TRUE);
    panel.GetGrid()->AdjustLayout();
    ASSERT_EQ(Label(panel, 0, u"cCode"), CString(u"K02"));
    // A column beyond the end is moved to the last one, but a row beyond the end is refused:
    // position 3 doesn't exist in three rows, and the selection stays on row 0, as the ids below
    // show.
    EXPECT_TRUE(panel.SetCurSel(0, 99, FALSE));
    EXPECT_EQ(panel.GetGrid()->GetCurSelItemID().m_nColumn, panel.GetGrid()->GetColumnCount() - 1);
    EXPECT_FALSE(panel.SetCurSel(3, 0, FALSE));
    // Quantities 3, 1, 2 sort to keys 1, 2, 0, so grid position 0 stands for data key 1.
    EXPECT_EQ(panel.GetCurSelRowId(), 1);
    EXPECT_EQ(panel.GetCurSelDataKey(), 1);
    EXPECT_TRUE(panel.GetCurSelRowData(selected));
    EXPECT_EQ(selected[u"cCode"].m_strText, CString(u"K02"));
    CString text;
    EXPECT_TRUE(panel.GetCurSelCellText(text, u"cPass"));
    // The cell text of a secret field is the mask, even when asked for by field name.
    EXPECT_EQ(text, CString(kGridSecretMask));
    if (checkBoxes) {
      std::vector<int> first{0};
      panel.SetCheckedRows(first, TRUE);
      EXPECT_EQ(panel.GetCheckedRowsData(rows), 1);
      // Keyed by the grid position, 0, while its key in the data is 1.
      ASSERT_EQ(rows.count(0), 1u);
      EXPECT_EQ(rows[0][u"cCode"].m_strText, CString(u"K02"));
      EXPECT_EQ(panel.GetCheckedRows(keys), 1);
      EXPECT_EQ(keys, std::vector<int>{1});
    } else {
      // Without check boxes the selected row stands in for the checked ones, and the map is keyed
      // by row id, 1, where the check-box branch uses the grid position, 0.
      EXPECT_EQ(panel.GetCheckedRowsData(rows), 1);
      ASSERT_EQ(rows.count(1), 1u);  // by row id
      EXPECT_EQ(panel.GetCheckedRows(keys), 1);
      EXPECT_EQ(keys, std::vector<int>{1});
      EXPECT_FALSE(panel.SetCheckedRows(keys, TRUE));
    }
    // Visible rows: a filter that hides every row leaves the map as it was and still counts all.
    CDlgBCGGrid::DataMap visible{{7, {}}};
    TypeFilter(panel, u"cCode", u"zzz");
    EXPECT_EQ(panel.GetVisibleRowsData(visible), 3);
    EXPECT_EQ(visible.size(), 1u);
    TypeFilter(panel, u"cCode", u"");
    EXPECT_EQ(panel.GetVisibleRowsData(visible), 3);
    EXPECT_EQ(visible.size(), 4u);
    EXPECT_EQ(panel.GetColumnFieldId(panel.GetGrid()->GetColumnCount()), CString(u"ERROR"));
    CString field;
    EXPECT_FALSE(panel.TryGetColumnFieldId(field, panel.GetGrid()->GetColumnCount()));
    // A successful search also moves the selection to the row found, here key 2. The secret's
    // plain text finds nothing.
    EXPECT_TRUE(panel.FindRowByFieldValue(u"cCode", u"K03"));
    EXPECT_EQ(panel.GetCurSelRowId(), 2);
    EXPECT_FALSE(panel.FindRowByFieldValue(u"cPass", u"Secret#1"));
    EXPECT_FALSE(panel.FindRowByFieldValue(u"cNoSuch", u"K03"));
  }
}

TEST_F(TotalsTest, AReadOnlyCellIsTheFieldsOwnAfterHiddenColumnsAndTheShownColumnsSetUp) {
  // With the hidden column second, the place of cFrac among all columns differs from its place
  // among the shown ones. Mixing up the two numberings would lock a neighbouring cell in one of
  // the two set-ups.
  WriteUserStyle(kKey, TotalsAttr(true));
  for (const BOOL shownOnly : {FALSE, TRUE}) {
    CDlgBCGGrid& panel =
        MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"}}), PanelOptions{.shownColumnsOnly = shownOnly});
    EXPECT_TRUE(panel.SetCellReadOnlyByField(0, u"cFrac"));
    for (int c = 0; c < panel.GetGrid()->GetColumnCount(); ++c) {
      CBCGPGridItem* item = panel.GetGrid()->GetRow(0)->GetItem(c);
      if (c == Column(panel, u"cPass")) continue;  // the mask is read-only anyway
      // Checks the whole row, so a lock on the wrong cell fails twice: once for the cell locked
      // and once for cFrac left open.
      EXPECT_EQ(item->IsReadOnly() && !item->IsAllowEdit(), c == Column(panel, u"cFrac")) << c << shownOnly;
    }
    // The table has a single row, so row 5 must be refused.
    EXPECT_FALSE(panel.SetCellReadOnlyByField(5, u"cFrac"));
  }
}

// ---- paste -------------------------------------------------------------------------------------------

TEST_F(TotalsTest, PasteFillsEditableCellsFromTheSelectedCell) {
  // Two tabs in a row count as one separator, so in 7, tab, tab, 8 the 8 lands in fPrice. A tab
  // that closes the line does yield an empty value, which clears the cell after fAvg. The last
  // case has eight values from cFrac on, where only nCount, cPass and the hidden cHidden follow;
  // the surplus must not wrap into the next row.
  const struct Case {
    const char* what;
    CString clip;
    int startColumnOffset;                       // from nQty
    std::vector<std::vector<CString>> expected;  // rows 0, 1: nQty, fPrice, fAvg, cFrac
  } cases[] = {
      {"two lines", u"7\t8\n9\t10\n", 0, {{u"7", u"8.00", u"1.000", u"1"}, {u"9", u"10.00", u"2.000", u"2"}}},
      {"CR LF", u"7\t8\r\n9\t10\r\n", 0, {{u"7", u"8.00", u"1.000", u"1"}, {u"9", u"10.00", u"2.000", u"2"}}},
      {"double tab", u"7\t\t8", 0, {{u"7", u"8.00", u"1.000", u"1"}, {u"2", u"2.00", u"2.000", u"2"}}},
      {"closing tab", u"5\t", 2, {{u"1", u"1.00", u"5.000", u""}, {u"2", u"2.00", u"2.000", u"2"}}},
      {"past the last column",
       u"x\ty\tz\tw\tv\tu\tt\ts",
       3,
       {{u"1", u"1.00", u"1.000", u"x"}, {u"2", u"2.00", u"2.000", u"2"}}},
  };
  for (const Case& c : cases) {
    CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"}, {u"2", u"2", u"2", u"2"}}));
    // The style selects whole rows, but a paste starts from one cell, so this is switched off
    // before that cell is selected.
    panel.GetGrid()->SetWholeRowSel(FALSE);
    panel.GetGrid()->SetCurSel(CBCGPGridItemID(0, Column(panel, u"nQty") + c.startColumnOffset), 0x8A, TRUE);
    CopyTextToClipboard(c.clip);
    panel.PasteFromClipboard();
    const CString fields[] = {u"nQty", u"fPrice", u"fAvg", u"cFrac"};
    for (int r = 0; r < 2; ++r) {
      for (int f = 0; f < 4; ++f) EXPECT_EQ(Label(panel, r, fields[f]), c.expected[r][f]) << c.what << r << f;
    }
    // Reads the table back to show that the paste changed the panel's data and not just the
    // labels.
    GridTableMap data;
    panel.GetTableData(data);
    EXPECT_EQ(data[0][u"nQty"].m_strText, c.expected[0][0]) << c.what;
    EXPECT_EQ(data[1][u"cFrac"].m_strText, c.expected[1][3]) << c.what;
    // The secret and the cells beyond the grid took nothing.
    EXPECT_EQ(data[0][u"cPass"].m_strText, CString(u"Secret#1")) << c.what;
  }
}

TEST_F(TotalsTest, ALongBlockIsPastedAndSkipsHiddenReadOnlyAndSecretCells) {
  std::vector<RowValues> values(30, RowValues{u"1", u"1", u"1", u"1"});
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows(values));
  panel.GetGrid()->SetWholeRowSel(FALSE);
  // Hidden and read-only cells are skipped differently. The hidden fPrice uses up no value, so 200
  // goes on to fAvg in row 0. The read-only fAvg in row 1 uses up its 201, so cFrac still gets
  // 1/9.
  panel.GetGrid()->SetColumnVisible(Column(panel, u"fPrice"), FALSE);
  panel.SetCellReadOnlyByField(1, u"fAvg");
  // 30 lines of "n\tavg\tfrac\tcount\tpass\t", more than 259 characters in all.
  CString block;
  for (int r = 0; r < 30; ++r) {
    CString line;
    line.Format(u"%d\t%d\t%d/9\t5\tLeaked\r\n", 100 + r, 200 + r, r);
    block += line;
  }
  // The block is 680 characters: ten lines of 22 and twenty of 23, as the row number grows to two
  // digits.
  ASSERT_GT(block.GetLength(), 300);
  CopyTextToClipboard(block);
  panel.GetGrid()->SetCurSel(CBCGPGridItemID(0, Column(panel, u"nQty")), 0x8A, TRUE);
  page.notes.clear();
  // Ctrl+V through the panel's filter: the log line, the paste, and the key-down for the page.
  CWnd& window = panel;
  for (const auto& [message, key] :
       {std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'V'}, {WM_KEYUP, VK_CONTROL}}) {
    MSG msg{};
    msg.hwnd = panel.GetSafeHwnd();
    msg.message = message;
    msg.wParam = key;
    window.PreTranslateMessage(&msg);
  }
  // The page records key-downs but not key-ups, so Ctrl and V make two. The key-up is sent last to
  // show that the panel drops its Ctrl state.
  EXPECT_EQ(page.Count(WM_KEYDOWN), 2);
  EXPECT_EQ(page.Last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('V'));
  EXPECT_FALSE(panel.m_bCtrlDown);
  // The last line has to arrive whole: 100 + 29 = 129 here, and 29/9 in the data below.
  EXPECT_EQ(Label(panel, 29, u"nQty"), CString(u"129"));
  EXPECT_EQ(Label(panel, 0, u"fPrice"), CString(u"1.00"));  // hidden: the next value went on
  EXPECT_EQ(Label(panel, 0, u"fAvg"), CString(u"200.000"));
  EXPECT_EQ(Label(panel, 1, u"fAvg"), CString(u"1.000"));  // read-only
  EXPECT_EQ(Label(panel, 1, u"cFrac"), CString(u"1/9"));
  EXPECT_EQ(Label(panel, 2, u"nCount"), CString(u"5"));
  GridTableMap data;
  panel.GetTableData(data);
  EXPECT_EQ(data[29][u"cFrac"].m_strText, CString(u"29/9"));
  for (const auto& [key, row] : data) EXPECT_EQ(row.at(u"cPass").m_strText, CString(u"Secret#1")) << key;
  EXPECT_EQ(Label(panel, 0, u"cPass"), CString(kGridSecretMask));
}

TEST_F(TotalsTest, CtrlCCopiesTheSelectedCellsWithTheMaskAndReachesThePage) {
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"}, {u"2", u"2", u"2", u"2"}}));
  panel.GetGrid()->SetCurSel(CBCGPGridItemID(1, 0), 0x8A, TRUE);
  page.notes.clear();
  // Overwrites what an earlier test left on the clipboard, so the text read below must come from
  // this Ctrl+C.
  CopyTextToClipboard(u"");
  CWnd& window = panel;
  for (const auto& [message, key] :
       {std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_KEYUP, VK_CONTROL}}) {
    MSG msg{};
    msg.hwnd = panel.GetSafeHwnd();
    msg.message = message;
    msg.wParam = key;
    window.PreTranslateMessage(&msg);
  }
  CString copied;
  GetClipboardText(copied);
  EXPECT_GE(copied.Find(u"K02"), 0) << copied;
  EXPECT_GE(copied.Find(kGridSecretMask), 0) << copied;
  EXPECT_LT(copied.Find(u"Secret"), 0) << copied;
  EXPECT_EQ(page.Count(WM_KEYDOWN), 2);
  EXPECT_EQ(page.Last(WM_KEYDOWN)->wParam, static_cast<WPARAM>('C'));
}

TEST_F(TotalsTest, FilterByColumnShowsHiddenColumnsWithTheFilterBar) {
  tag_GridCtrl_TableAtrri attr = TotalsAttr();
  attr.isShowSortBar = 0;
  WriteUserStyle(kKey, attr);
  for (const BOOL shownOnly : {FALSE, TRUE}) {
    CDlgBCGGrid& panel =
        MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"}}), PanelOptions{.shownColumnsOnly = shownOnly});
    ASSERT_FALSE(panel.GetGrid()->IsFilterBarEnabled());
    page.notes.clear();
    // Fields without a column: the filter bar comes, nothing is set up again.
    const int columns = panel.GetGrid()->GetColumnCount();
    // Turning on the filter bar posts one layout notification, hence the wait. A field unknown to
    // the table must not add or remove columns.
    panel.ApplyFilterByColumn({u"cNoSuch"}, shownOnly);
    EXPECT_TRUE(panel.GetGrid()->IsFilterBarEnabled());
    EXPECT_EQ(panel.GetGrid()->GetColumnCount(), columns);
    EXPECT_TRUE(WaitUntil([&] { return page.Count(UM_GRID_LAYOUT_CHANGED) == 1; }, std::chrono::milliseconds(2000)));
    // A hidden column is shown; with the bar already on nothing is posted.
    panel.ApplyFilterByColumn({u"cHidden"}, shownOnly);
    EXPECT_EQ(panel.m_tableAttr.mapColumns[u"cHidden"].isShow, 1);
    ASSERT_GE(Column(panel, u"cHidden"), 0);
    EXPECT_TRUE(panel.GetGrid()->GetColumnVisible(Column(panel, u"cHidden")));
    // Lets a posted message arrive before counting; without it a second notification could still
    // be waiting in the queue and go unnoticed.
    PumpEvents();
    EXPECT_EQ(page.Count(UM_GRID_LAYOUT_CHANGED), 1);
  }
  std::map<int, std::unique_ptr<CStringList>> values;
  EXPECT_FALSE(SetColumnValueText(values, -1, u"x"));
  EXPECT_TRUE(SetColumnValueText(values, 2, u"甲"));
  // A second text for the same column replaces the first, so the list keeps one entry. A negative
  // column is refused.
  EXPECT_TRUE(SetColumnValueText(values, 2, u"乙"));
  ASSERT_EQ(values[2]->GetCount(), 1);
  EXPECT_EQ(values[2]->GetHead(), CString(u"乙"));
}

// ---- field lists and sum types ---------------------------------------------------------------------------

class CTotalsRecord : public CDataMid {
  // Gives the class the run-time information that RUNTIME_CLASS needs below; it works only
  // together with IMPLEMENT_DYNCREATE and a constructor without arguments.
  DECLARE_DYNCREATE(CTotalsRecord)

 public:
  CTotalsRecord() { RegisterFields(); }
  void RegisterFields() override {
    // The type names decide what may be totalled: fAvg is registered as a string and its average
    // is refused. cFrac and nCount are not registered at all, yet they pass.
    RegisterField(&nQty, u"nQty", u"int");
    RegisterField(&fPrice, u"fPrice", u"double");
    RegisterField(&fAvg, u"fAvg", u"string");
  }
  int nQty = 0;
  double fPrice = 0;
  CString fAvg;
};
IMPLEMENT_DYNCREATE(CTotalsRecord, CDataMid)

TEST_F(TotalsTest, SumTypesRefuseATextFieldAndFieldListsFollowTheColumns) {
  CDlgBCGGrid& panel = MakePanel(kKey, TotalsRows({{u"1", u"1", u"1", u"1"}}));
  std::vector<std::pair<CString, CString>> boxes;
  // The hook answers OK in place of a real box and keeps text and caption. It holds a reference to
  // boxes, so the previous hook must be put back before that vector goes out of scope.
  const auto previous = UiHooks::SetMessageBox([&](const CString& text, const CString& caption, unsigned) {
    boxes.emplace_back(text, caption);
    return IDOK;
  });
  std::map<CString, BYTE> types;
  // The call still succeeds when a field is refused: fAvg gets a message and is left out, the
  // others are returned. The hidden cHidden is left out without a message.
  EXPECT_TRUE(panel.GetColumnSumTypes(types, RUNTIME_CLASS(CTotalsRecord)));
  UiHooks::SetMessageBox(previous);
  EXPECT_EQ(types, (std::map<CString, BYTE>{{u"cFrac", 5}, {u"fPrice", 1}, {u"nCount", 2}, {u"nQty", 1}}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, CString(u"fAvg字段无法求和/求平均值,请重新选择合计方式！"));
  EXPECT_EQ(boxes[0].second, CString(u"操作失败："));
  types.clear();
  // Without a record class there are no field types to check against, so fAvg is listed as well.
  EXPECT_TRUE(panel.GetColumnSumTypes(types, nullptr));
  EXPECT_EQ(types.count(u"fAvg"), 1u);
  panel.m_tableAttr.isShowSumBar = 0;
  types.clear();
  EXPECT_FALSE(panel.GetColumnSumTypes(types, nullptr));
  EXPECT_TRUE(types.empty());

  // Shown and key fields: a key that is a shown column stays at its place; the list is kept until rebuilt.
  panel.SetKeyFields({u"ID", u"cCode", u"cHidden"});
  std::vector<CString> fields;
  EXPECT_TRUE(panel.GetShownAndKeyFields(fields, TRUE));
  EXPECT_EQ(fields, (std::vector<CString>{u"cCode", u"cFrac", u"cPass", u"fAvg", u"fPrice", u"nCount", u"nQty", u"ID",
                                          u"cHidden"}));
  panel.m_tableAttr.mapColumns[u"cPass"].isShow = 0;
  // FALSE returns the list built earlier, still nine long although cPass is now hidden; TRUE
  // rebuilds it to eight. The caller's vector is replaced, not added to.
  EXPECT_TRUE(panel.GetShownAndKeyFields(fields, FALSE));
  EXPECT_EQ(fields.size(), 9u);
  EXPECT_TRUE(panel.GetShownAndKeyFields(fields, TRUE));
  EXPECT_EQ(fields.size(), 8u);

  // Filter texts: only visible columns with a field, with their search type.
  panel.m_tableAttr.mapColumns[u"cCode"].enSerchType = 1;
  panel.GetGrid()->SetFilterBarText(Column(panel, u"cCode"), u"K01");
  panel.GetGrid()->SetFilterBarText(Column(panel, u"nQty"), u"1");
  // nQty keeps its filter text but is hidden, so it must not appear in the result.
  panel.GetGrid()->SetColumnVisible(Column(panel, u"nQty"), FALSE);
  std::map<CString, std::pair<BYTE, CString>> texts;
  EXPECT_TRUE(panel.GetFilterBarTexts(texts));
  EXPECT_EQ(texts, (std::map<CString, std::pair<BYTE, CString>>{{u"cCode", {1, u"K01"}}}));
  // Unlike the field list above, this call appends: the x stays in front, and a caption at i
  // therefore belongs to the id at i + 1.
  std::vector<CString> ids{u"x"}, captions;
  EXPECT_TRUE(panel.GetVisibleColumnFields(ids, captions));
  EXPECT_EQ(ids.front(), CString(u"x"));
  ASSERT_EQ(ids.size(), captions.size() + 1);
  for (size_t i = 0; i < captions.size(); ++i)
    EXPECT_EQ(panel.GetGrid()->GetColumnName(Column(panel, ids[i + 1])), captions[i]);

  // Options for the row that carries the id.
  std::vector<CString> options{u"甲", u"乙"};
  EXPECT_TRUE(panel.SetCellOptions(options, 0, u"cFrac"));
  GridRowCell cell;
  EXPECT_TRUE(panel.GetCellData(cell, 0, u"cFrac"));
  ASSERT_TRUE(cell.Options());
  EXPECT_EQ(*cell.Options(), options);
  // An unknown field and a row id without a row are both refused; the one row has id 0.
  EXPECT_FALSE(panel.SetCellOptions(options, 0, u"cNoSuch"));
  EXPECT_FALSE(panel.SetCellOptions(options, 1, u"cFrac"));
}

}  // namespace
}  // namespace gridpaneltest

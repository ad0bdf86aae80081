// The size-chart grid without a service: pasted text cut into cells, pastes,
// collection back into the chart, the part menu, row drags, the part picker's
// text and the label layout.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "DlgAddParts.h"
#include "DlgChildLabel.h"
#include "SizeChartGrid.h"
#include "UiTest.h"

namespace {

// Tests the size chart's text cutting, label layout and grid without a service, largely in tables
// of named cases. For the grid tests, Chart fills m_scheme and the part order, and Fill shows them
// in m_grid; a test then edits cells, pastes or runs a command and reads the result from the grid
// or collects it through a CSchemeChart. m_state carries the dictionary sizes, the part order and
// the new part names between these calls, so a case that needs a clean start has to reset it.
TEST(SizePaste, TextIsCutIntoCells) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<CString> cells;
    int rows, columns;
  };
  const std::string longCell(2000, 'x');
  // The widest line gives the columns. A TAB at the very end of the text opens no further cell:
  // "A\t1\r\nB\t" gives 3 cells at 2 columns, which is 1 full row, while "A\t1\r\nB\t2" gives 4
  // cells and 2 rows. A line ends at CR LF together; either character alone is part of the cell.
  const Case cases[] = {
      {"two lines", "A\t1\t2\r\nB\t3\t4\r\n", {u"A", u"1", u"2", u"B", u"3", u"4"}, 2, 3},
      {"last line without CR LF", "A\t1\r\nB\t2", {u"A", u"1", u"B", u"2"}, 2, 2},
      {"last line ends with a TAB", "A\t1\r\nB\t", {u"A", u"1", u"B"}, 1, 2},
      {"lone LF stays in its cell", "A\nB\t1\r\n", {u"A\nB", u"1"}, 1, 2},
      {"lone CR stays in its cell", "A\rB\r\n", {u"A\rB"}, 1, 1},
      {"one cell", "5", {u"5"}, 1, 1},
      {"a cell of 2000 bytes", longCell + "\r\n", {CString::FromUtf8(longCell.c_str())}, 1, 1},
      {"GBK text", Utf16ToCodePage(u"胸围\t领高\r\n", 936), {u"胸围", u"领高"}, 1, 2},
      {"nothing", "", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PastedCells cut = SplitPastedText(c.text);
    EXPECT_EQ(cut.cells, c.cells);
    EXPECT_EQ(cut.rows, c.rows);
    EXPECT_EQ(cut.columns, c.columns);
  }
}

TEST(SizePartPicker, TextIsSplitAtCommas) {
  struct Case {
    const char* name;
    CString text;
    std::vector<CString> names;
  };
  // Blanks are trimmed from the text as a whole and not from the single names, so " 衣长" after a
  // comma keeps its blank. Two commas in a row give an empty name, but a comma at the end gives
  // none.
  const Case cases[] = {
      {"full-width comma", u"胸围，衣长", {u"胸围", u"衣长"}},
      {"two commas", u"胸围,,衣长", {u"胸围", CString(), u"衣长"}},
      {"blank after a comma, trailing comma", u"胸围, 衣长,", {u"胸围", u" 衣长"}},
      {"blanks around", u"  胸围  ", {u"胸围"}},
      {"blank text", u"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitPickedPartNames(c.text), c.names);
  }
}

TEST(SizePartPicker, LabelsKeepNameOrderAndTheirWidths) {
  std::map<CString, bool> labels{{u"衣长", true}, {u"胸围", true}, {u"肩宽", false}};
  // Code-unit order, not the order of the clicks.
  EXPECT_EQ(JoinSelectedLabels(labels), CString(u"胸围,衣长"));
  // Each name is the beginning of the next, so the map sorts them from short to long and the
  // places below can be read by index.
  labels = {{u"ABCDE", false}, {u"ABCDEF", false}, {u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", false}};
  const LabelPlaces places = LayoutLabels(labels, 400, 0);
  ASSERT_EQ(places.labels.size(), 3u);
  // Five letters give 80 pixels and six give 90. Forty letters would run past the view of 400, so
  // that label has to end at 390.
  EXPECT_EQ(places.labels[0].second.Width(), 80);
  EXPECT_EQ(places.labels[1].second.Width(), 90);
  EXPECT_LE(places.labels[2].second.right, 390);  // capped at the right margin

  std::map<CString, bool> builtIn;
  // emplace skips a name already held, so equal sizes below prove that no built-in name occurs
  // twice.
  for (const CString& name : BuiltInPartNames()) builtIn.emplace(name, false);
  EXPECT_EQ(BuiltInPartNames().size(), 64u);
  EXPECT_EQ(builtIn.size(), 64u);  // "前身长 " and "前身长" are two labels
  // Scrolled to the end the "+" button is inside a view of 200 pixels.
  const LabelPlaces top = LayoutLabels(builtIn, 600, 0);
  // The content must be higher than the view, or the scroll offset computed next would not be
  // positive and the check would show nothing.
  ASSERT_GT(top.contentHeight, 200);
  const LabelPlaces bottom = LayoutLabels(builtIn, 600, top.contentHeight - 200);
  EXPECT_LE(bottom.add.bottom, 200);
  EXPECT_GE(bottom.add.top, 0);
}

// Puts a real grid over a popup owner window and keeps the scheme and state that feed it. The
// helpers below address cells by row and column, where column 0 is the part, the sizes follow and
// the remark comes last.
class SizeChartGridTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP, CRect(0, 0, 900, 600), nullptr, 0);
    CSizeChartGrid::Options options;
    options.firstCaption = u"部位/尺码";
    options.remarkCaption = u"尺码说明";
    options.bRowDrag = TRUE;
    ASSERT_TRUE(m_grid.CreateOver(&m_owner, options));
    m_grid.MoveWindow(0, 0, 800, 500);
    // The dictionary has L, which Chart does not put into the scheme; a size needs to be in both
    // to get a column.
    m_state.m_dictSizes = {u"S", u"M", u"L"};
    m_scheme.cName = u"甲";
  }
  void TearDown() override {
    // The grid lies over the owner, so it is destroyed first, and both go before the base class
    // cleans up.
    m_grid.DestroyWindow();
    m_owner.DestroyWindow();
    UiTest::TearDown();
  }
  // Parts with their values per size S and M (value = base + size index).
  void Chart(const std::vector<std::pair<CString, double>>& parts) {
    m_scheme.Reset();
    m_scheme.m_sizes = {u"S", u"M"};
    CSchemeChart chart(m_scheme);
    for (const auto& [part, base] : parts) {
      m_scheme.m_parts.emplace_back(part, part + u"说明");
      chart.AddRow(part, u"S", base, part + u"说明");
      chart.AddRow(part, u"M", base + 1, part + u"说明");
    }
    BuildPartOrder(m_state.m_partOrder, &m_scheme);
    Fill();
  }
  void Fill() {
    CSchemeChart chart(m_scheme);
    m_grid.FillGrid(chart, m_scheme.m_sizes, m_state);
  }
  CString Cell(int row, int column) {
    return loom::bcg::VariantToText(m_grid.GetRow(row)->GetItem(column)->GetValue());
  }
  double Number(int row, int column) {
    return loom::bcg::VariantToDouble(m_grid.GetRow(row)->GetItem(column)->GetValue());
  }
  // Pastes with the given cell as the top left corner. FALSE means that the paste was refused.
  BOOL PasteAt(int row, int column, const std::string& text) {
    m_grid.SetCurSel(CBCGPGridItemID(row, column));
    return m_grid.PasteCells(SplitPastedText(text), m_state);
  }
  std::vector<CString> Parts() {
    std::vector<CString> parts;
    for (int r = 0; r < m_grid.GetRowCount(); ++r) parts.push_back(m_grid.PartAt(r));
    return parts;
  }

  CWnd m_owner;
  CSizeChartGrid m_grid;
  SizeChartState m_state;
  CSizeMgnData m_scheme;
};

TEST_F(SizeChartGridTest, FillShowsTheShownDictionarySizesInDictionaryOrder) {
  Chart({{u"A", 80}, {u"C", 60}});
  // The scheme names M before S, but the columns come out as S, M.
  m_scheme.m_sizes = {u"M", u"XXL", u"S"};  // XXL is no dictionary size: no column
  Fill();
  ASSERT_EQ(m_grid.GetColumnCount(), 4);
  EXPECT_EQ(m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"M"}));
  EXPECT_EQ(Cell(0, 0), CString(u"A"));
  // Column 2 is M, so the value is 80 + 1.
  EXPECT_DOUBLE_EQ(Number(0, 2), 81);
  EXPECT_EQ(Cell(1, 3), CString(u"C说明"));
  // A's entries for S and M come first in the order, so C starts at 3.
  EXPECT_EQ(m_grid.GetRow(1)->GetData(), 3u);  // C's first entry in the part order
}

TEST_F(SizeChartGridTest, PastesAsTheTableOfCasesSays) {
  struct Case {
    const char* name;
    std::vector<std::pair<CString, double>> parts;
    int row, column;
    std::string text;
    BOOL pasted;
    std::vector<CString> partsAfter;
  };
  // Column 0 holds part names, so a paste there renames rows: in the first case row 1 turns from C
  // into B. A name that would then stand twice refuses the whole paste, whether the other one is
  // in the text or in a row outside the pasted range. From column 1 on there are no names, so
  // lines beyond the last row are dropped. In the last case "A\t5\r\nZ\t" is 3 cells at 2 columns,
  // hence 1 row, and Z never reaches C.
  const Case cases[] = {
      {"two lines replace C and add B", {{u"A", 1}, {u"C", 1}}, 0, 0, "A\t1\t2\r\nB\t3\t4\r\n", TRUE, {u"A", u"B"}},
      {"a pasted part held by another row",
       {{u"A", 1}, {u"D", 1}, {u"C", 1}},
       0,
       0,
       "A\t1\t2\r\nC\t3\t4\r\n",
       FALSE,
       {u"A", u"D", u"C"}},
      {"the same part twice", {{u"A", 1}, {u"C", 1}}, 0, 0, "A\t1\r\nA\t2\r\n", FALSE, {u"A", u"C"}},
      {"rows appended below the last", {{u"A", 1}}, 0, 0, "A\t1\r\nB\t2\r\nE\t3\r\n", TRUE, {u"A", u"B", u"E"}},
      {"at column 1 no rows are added", {{u"A", 1}}, 0, 1, "7\t8\r\n9\t10\r\n", TRUE, {u"A"}},
      {"a row without CR LF ending with a TAB", {{u"A", 1}, {u"C", 1}}, 0, 0, "A\t5\r\nZ\t", TRUE, {u"A", u"C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left new parts and their order behind. The reset clears the
    // dictionary sizes too, and without them FillGrid would make no size columns.
    m_state = {};
    m_state.m_dictSizes = {u"S", u"M", u"L"};
    Chart(c.parts);
    EXPECT_EQ(PasteAt(c.row, c.column, c.text), c.pasted);
    EXPECT_EQ(Parts(), c.partsAfter);
  }
}

TEST_F(SizeChartGridTest, PastedValuesAndTheNewPartsNumbers) {
  Chart({{u"A", 10}, {u"C", 20}});
  ASSERT_TRUE(PasteAt(0, 0, "A\t1\t2\r\nB\t3\t4\r\n"));
  EXPECT_DOUBLE_EQ(Number(0, 1), 1);
  EXPECT_DOUBLE_EQ(Number(1, 2), 4);
  // A was known already, so B is the one new part.
  EXPECT_EQ(m_state.m_newParts, (std::vector<CString>{u"B"}));
  EXPECT_NE(PartOrderNumber(m_state.m_partOrder, u"B"), 0);
  // The row that held C now carries B's number; row data and part order have to agree, or later
  // row drags would start from wrong numbers.
  EXPECT_EQ(m_grid.GetRow(1)->GetData(), static_cast<DWORD_PTR>(PartOrderNumber(m_state.m_partOrder, u"B")));

  ASSERT_TRUE(PasteAt(0, 1, "5\tx\r\n"));
  EXPECT_DOUBLE_EQ(Number(0, 1), 5);
  EXPECT_DOUBLE_EQ(Number(0, 2), 0);  // a letter in a value cell is 0
}

TEST_F(SizeChartGridTest, CollectionStopsAtADuplicateOrAValueThatIsNoNumber) {
  Chart({{u"A", 10}, {u"B", 20}, {u"C", 30}});
  m_grid.GetRow(1)->GetItem(0)->SetValue(_variant_t(CString(u"A")), FALSE);
  // Collection writes into a copy. It stops in the middle on an error, which would leave m_scheme
  // half filled.
  CSizeMgnData target;
  target.CopyAll(&m_scheme);
  CSchemeChart chart(target);
  EXPECT_FALSE(m_grid.CollectGrid(chart, target.m_sizes));
  EXPECT_EQ(target.m_parts.size(), 1u);  // what was collected before the duplicate

  Chart({{u"A", 10}, {u"B", 20}});
  m_grid.GetRow(1)->GetItem(2)->SetValue(_variant_t(CString(u"abc")), FALSE);
  // The failed collection cut the target short, so it is copied afresh before each further try.
  // chart works on target itself and sees the new content.
  target.CopyAll(&m_scheme);
  EXPECT_FALSE(m_grid.CollectGrid(chart, target.m_sizes));
  // Blanks around a number are accepted; letters, as in the try before, are not.
  m_grid.GetRow(1)->GetItem(2)->SetValue(_variant_t(CString(u" 12.5 ")), FALSE);
  target.CopyAll(&m_scheme);
  ASSERT_TRUE(m_grid.CollectGrid(chart, target.m_sizes));
  double value = 0;
  ASSERT_TRUE(chart.FindValue(u"B", u"M", value));
  EXPECT_DOUBLE_EQ(value, 12.5);
}

TEST_F(SizeChartGridTest, CollectionKeepsSizesTheDictionaryLacksAndDropsRemovedOnes) {
  Chart({{u"A", 10}});
  CSchemeChart source(m_scheme);
  source.AddRow(u"A", u"XXL", 99, CString());  // no dictionary size: no column
  m_scheme.m_sizes = {u"S", u"M", u"XXL"};
  Fill();
  // Column 1 is S, so A/S changes from 10 to 11 while 99 for XXL stays out of sight of the grid.
  m_grid.GetRow(0)->GetItem(1)->SetValue(_variant_t(11.0), FALSE);
  CSizeMgnData target;
  target.CopyAll(&m_scheme);
  CSchemeChart chart(target);
  ASSERT_TRUE(m_grid.CollectGrid(chart, target.m_sizes));
  double value = 0;
  ASSERT_TRUE(chart.FindValue(u"A", u"XXL", value));
  EXPECT_DOUBLE_EQ(value, 99);
  ASSERT_TRUE(chart.FindValue(u"A", u"S", value));
  EXPECT_DOUBLE_EQ(value, 11);

  // The user took M away: its values go.
  target.m_sizes = {u"S", u"XXL"};
  CSchemeChart again(target);
  m_grid.FillGrid(again, target.m_sizes, m_state);
  ASSERT_TRUE(m_grid.CollectGrid(again, target.m_sizes));
  EXPECT_FALSE(again.FindValue(u"A", u"M", value));
  EXPECT_TRUE(again.FindValue(u"A", u"XXL", value));
}

TEST_F(SizeChartGridTest, PartCommands) {
  Chart({{u"A", 10}, {u"B", 20}});
  CSchemeChart chart(m_scheme);
  // B is held already and the second 新 repeats the first, so two names are added to A and B. The
  // empty name counts as a part of its own.
  CSizeChartGrid::AddPartNames(chart, {u"B", u"新", CString(), u"新"}, m_state);
  ASSERT_EQ(m_scheme.m_parts.size(), 4u);
  EXPECT_EQ(m_state.m_newParts, (std::vector<CString>{u"新", CString()}));
  // A and B take 1 to 4 with their two sizes each, so the first new name gets 5.
  EXPECT_EQ(PartOrderNumber(m_state.m_partOrder, u"新"), 5);
  Fill();
  // Column -1 selects the whole row 0, which is part A.
  m_grid.SetCurSel(CBCGPGridItemID(0, -1), SM_ROW | SM_SINGLE_ITEM);
  m_grid.DeleteSelectedParts(chart);
  // The command changes the scheme; the grid is filled again to show it.
  Fill();
  EXPECT_EQ(Parts(), (std::vector<CString>{u"B", u"新", CString()}));
  double value = 0;
  EXPECT_FALSE(chart.FindValue(u"A", u"S", value));
  CSizeChartGrid::ClearParts(chart);
  Fill();
  EXPECT_EQ(m_grid.GetRowCount(), 0);
  // Clearing the parts takes their values along and leaves no rows without a part.
  EXPECT_TRUE(m_scheme.m_rows.IsEmpty());
}

TEST_F(SizeChartGridTest, MenusOfThePageAndOfTheEditor) {
  Chart({{u"A", 10}});
  using Items = std::vector<UINT>;
  auto commands = [&](BOOL fromRClick, BOOL rowHit) {
    Items out;
    for (const auto& item : m_grid.MenuItems(fromRClick, rowHit)) out.push_back(item.first);
    return out;
  };
  const Items all{ID_SIZE_ADD_PARTS, ID_SIZE_DELETE_PARTS, ID_SIZE_CLEAR_PARTS, ID_SIZE_PASTE};
  // From a right click, deleting is offered even when no row was hit; otherwise it takes a row
  // under the cursor, as the next two checks show.
  EXPECT_EQ(commands(TRUE, FALSE), all);
  EXPECT_EQ(commands(FALSE, TRUE), all);
  EXPECT_EQ(commands(FALSE, FALSE), (Items{ID_SIZE_ADD_PARTS, ID_SIZE_CLEAR_PARTS, ID_SIZE_PASTE}));
  EXPECT_EQ(m_grid.MenuItems(FALSE, TRUE)[0].second, CString(u"添加"));

  CSizeChartGrid editor;
  CSizeChartGrid::Options options;
  options.bEditorMenu = TRUE;
  ASSERT_TRUE(editor.CreateOver(&m_owner, options));
  CSchemeChart chart(m_scheme);
  // The menu depends on the number of rows, so the grid is filled before it is asked for.
  editor.FillGrid(chart, m_scheme.m_sizes, m_state);
  Items one;
  for (const auto& item : editor.MenuItems(FALSE, TRUE)) one.push_back(item.first);
  EXPECT_EQ(one, (Items{ID_SIZE_ADD_PARTS, ID_SIZE_DELETE_PARTS, ID_SIZE_PASTE}));  // one row: no 清空部位
  EXPECT_EQ(editor.MenuItems(FALSE, TRUE)[1].second, CString(u"删除部位"));
  // A second part brings 清空部位 back, so three commands remain although deleting is not among them.
  m_scheme.m_parts.emplace_back(u"B", CString());
  editor.FillGrid(chart, m_scheme.m_sizes, m_state);
  EXPECT_EQ(editor.MenuItems(FALSE, FALSE).size(), 3u);  // no row under the cursor: no 删除部位
  // TearDown knows m_grid alone, so this second grid is destroyed here, before its owner.
  editor.DestroyWindow();
}

TEST_F(SizeChartGridTest, ADragKeepsTheNumbersOfTheRowsBetweenItsEnds) {
  struct Case {
    const char* name;
    std::vector<CString> gridOrder;  // the rows after the drag
    int from, to;
    std::vector<DWORD_PTR> numbers;  // the rows' data afterwards
  };
  // The numbers belong to the places, not to the parts. When A (2) moves from row 0 to row 2, the
  // rows B, C, A, D would read 4, 6, 2, 8; afterwards they read 2, 4, 6, 8 again, so B has 2, C
  // has 4 and A has 6. The gaps show that held numbers are reused and not counted anew from 1.
  const Case cases[] = {
      {"dropped on itself", {u"A", u"B", u"C", u"D"}, 1, 1, {2, 4, 6, 8}},
      {"first row moved down two", {u"B", u"C", u"A", u"D"}, 0, 2, {2, 4, 6, 8}},
      {"last row moved to the top", {u"D", u"A", u"B", u"C"}, 3, 0, {2, 4, 6, 8}},
      {"two neighbours swapped", {u"A", u"C", u"B", u"D"}, 2, 1, {2, 4, 6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_scheme.m_parts.clear();
    // The grid is filled in the order after the drag, because OnRowsDropped expects rows that have
    // already moved and just deals out the numbers.
    for (const CString& part : c.gridOrder) m_scheme.m_parts.emplace_back(part, CString());
    m_state.m_partOrder = {{u"A", 2}, {u"B", 4}, {u"C", 6}, {u"D", 8}};
    Fill();
    // The low word is the row the drag started from and the high word the row it ended on.
    const BOOL changed = m_grid.OnRowsDropped(IDC_SIZE_CHART_GRID, MAKELONG(c.from, c.to), m_state);
    EXPECT_EQ(changed, c.from != c.to ? TRUE : FALSE);
    for (size_t r = 0; r < c.numbers.size(); ++r) {
      EXPECT_EQ(m_grid.GetRow(static_cast<int>(r))->GetData(), c.numbers[r]) << r;
      EXPECT_EQ(PartOrderNumber(m_state.m_partOrder, c.gridOrder[r]), static_cast<int>(c.numbers[r]));
    }
  }
  EXPECT_FALSE(m_grid.OnRowsDropped(999, MAKELONG(0, 2), m_state));  // another grid's notice
}

}  // namespace

namespace {

// Uses the panel without a window, through its label map. Clicks change the selection and the
// joined text but do not mark the labels as changed; adding does. Adding 衣长 again makes no second
// label and resets the held one to unselected. Deleting or toggling a name that is not held
// returns FALSE.
TEST(SizePartPicker, AddingAHeldNameUnselectsItAndDeletingKeepsTheSelectedText) {
  CDlgChildLabel panel;
  panel.m_labels = {{u"胸围", false}, {u"衣长", false}};
  ASSERT_TRUE(panel.ToggleLabel(u"衣长"));
  ASSERT_TRUE(panel.ToggleLabel(u"胸围"));
  EXPECT_EQ(panel.m_strSelected, CString(u"胸围,衣长"));
  EXPECT_FALSE(panel.m_bLabelsChanged);
  panel.AddLabel(u"衣长");
  EXPECT_EQ(panel.m_labels.size(), 2u);
  EXPECT_FALSE(panel.m_labels.at(u"衣长"));
  EXPECT_TRUE(panel.m_bLabelsChanged);
  ASSERT_TRUE(panel.DeleteLabel(u"胸围"));
  EXPECT_EQ(panel.m_strSelected, CString(u"胸围,衣长"));  // until the next click on a label
  EXPECT_FALSE(panel.DeleteLabel(u"胸围"));
  EXPECT_FALSE(panel.ToggleLabel(u"领高"));
}

}  // namespace

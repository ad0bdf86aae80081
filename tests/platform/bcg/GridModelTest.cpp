// The grid's model: rows built through the program's row class, item
// classes per grid and per column, row ids and indexes, the redraw
// suspension with one layout, columns and their order, freezing and footer
// texts, item values and their texts.
#include "GridFixture.h"

using gridtest::CProgramGrid;
using gridtest::CProgramRow;
using gridtest::GridFixture;

namespace {

// A program item class, as the program's cells derive from the library's.
class CProgramItem : public CBCGPGridItem {
  // Gives the class the runtime information by which the grid can create its items from
  // RUNTIME_CLASS and the tests can tell them apart.
  DECLARE_DYNCREATE(CProgramItem)
};
IMPLEMENT_DYNCREATE(CProgramItem, CBCGPGridItem)

class CColumnItem : public CProgramItem {
  DECLARE_DYNCREATE(CColumnItem)
};
IMPLEMENT_DYNCREATE(CColumnItem, CProgramItem)

using GridModelTest = GridFixture<>;

TEST_F(GridModelTest, RowsAreBuiltThroughTheProgramRowClassWithTheItemClasses) {
  AddColumns(3, 80);
  grid->SetDefaultItemRTC(RUNTIME_CLASS(CProgramItem));
  // A class set for one column goes before the grid's default, so columns 0 and 1 get CProgramItem
  // and column 2 gets CColumnItem.
  grid->SetItemRTC(2, RUNTIME_CLASS(CColumnItem));
  CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
  ASSERT_NE(dynamic_cast<CProgramRow*>(row), nullptr);
  EXPECT_EQ(static_cast<CProgramRow*>(row)->m_nBuiltAs, 0);
  ASSERT_EQ(row->GetItemCount(), 3);
  // "Exactly this class" and "derived from" tell the two apart.
  EXPECT_EQ(row->GetItem(0)->GetRuntimeClass(), RUNTIME_CLASS(CProgramItem));
  EXPECT_EQ(row->GetItem(2)->GetRuntimeClass(), RUNTIME_CLASS(CColumnItem));
  EXPECT_TRUE(row->GetItem(2)->IsKindOf(RUNTIME_CLASS(CProgramItem)));
  EXPECT_FALSE(row->GetItem(0)->IsKindOf(RUNTIME_CLASS(CColumnItem)));
  // Items know their column and row as soon as CreateRow returns; the owning grid is checked after
  // AddRow.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(row->GetItem(c)->GetColumnId(), c);
    EXPECT_EQ(row->GetItem(c)->GetParentRow(), row);
  }
  EXPECT_EQ(grid->AddRow(row, TRUE), 0);
  EXPECT_EQ(row->GetItem(1)->GetOwnerList(), grid.get());
}

TEST_F(GridModelTest, RowIdsStayWithTheirRowsWhileIndexesFollowThePlace) {
  AddColumns(2, 80);
  AddRows(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid->GetRow(i)->GetRowId(), i);
  int data = 0;
  // The address of a local serves as a unique mark to follow the row by; it is compared and not
  // read through.
  grid->GetRow(3)->SetData(reinterpret_cast<DWORD_PTR>(&data));
  // Rows below the removed one move up: the row with id 3 goes from index 3 to index 2, while its
  // id and its data stay with it.
  ASSERT_TRUE(grid->RemoveRow(1));
  ASSERT_EQ(grid->GetRowCount(), 4);
  EXPECT_EQ(grid->GetRow(2)->GetRowId(), 3);  // the row that was at index 3
  EXPECT_EQ(grid->GetRow(2)->GetRowIndex(), 2);
  EXPECT_EQ(grid->GetRow(2)->GetData(), reinterpret_cast<DWORD_PTR>(&data));
  EXPECT_EQ(grid->FindRowById(3), grid->GetRow(2));
  EXPECT_EQ(grid->FindRowById(1), nullptr);
  // An item id names the row first and then the column, where CBCGPGridRange takes the column
  // first. It follows the present index, not the row id.
  EXPECT_EQ(grid->GetRow(2)->GetItem(1)->GetGridItemID(), CBCGPGridItemID(2, 1));
  // Four rows are left, so 4 is the first index past the end; it is refused like a negative one.
  EXPECT_FALSE(grid->RemoveRow(4));
  EXPECT_FALSE(grid->RemoveRow(-1));
  // A row added now takes the row count as its id.
  CBCGPGridRow* row = grid->CreateRow(2);
  EXPECT_EQ(grid->AddRow(row), 4);
  EXPECT_EQ(row->GetRowId(), 4);
  grid->RemoveAll();
  EXPECT_EQ(grid->GetRowCount(), 0);
  EXPECT_EQ(grid->GetRowCount(TRUE), 0);
}

TEST_F(GridModelTest, RowsAddedWithoutRedrawShowAfterTheOneLayout) {
  AddColumns(2, 80);
  grid->SendMessage(WM_SETREDRAW, FALSE);
  // AddRow is passed TRUE here, yet while redrawing is off the rows are only stored and no layout
  // is made for them.
  for (int i = 0; i < 30; ++i) grid->AddRow(grid->CreateRow(2), TRUE);
  EXPECT_TRUE(grid->IsRedrawSuspended());
  EXPECT_EQ(grid->GetRowCount(), 30);
  EXPECT_EQ(grid->GetRowCount(TRUE), 0);  // not laid out while redrawing is off
  grid->SendMessage(WM_SETREDRAW, TRUE);
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetRowCount(TRUE), 30);
  EXPECT_GT(grid->GetScrollLimit(SB_VERT), 0);
  // A row the program hides is left out of the layout.
  static_cast<CProgramRow*>(grid->GetRow(4))->m_bShown = FALSE;
  grid->AdjustLayout();
  EXPECT_EQ(grid->GetRowCount(TRUE), 29);
  EXPECT_TRUE(grid->GetRow(4)->GetRect().IsRectEmpty());
  // A hidden row keeps its index but takes no visible one: rows 0-3 have 0-3, row 4 is skipped and
  // row 5 gets 4.
  EXPECT_EQ(grid->GetRow(5)->m_nVisibleIndex, 4);
}

TEST_F(GridModelTest, ReplaceItemTakesTheItemAndRefusesColumnsOutsideTheRow) {
  AddColumns(2, 80);
  AddRows(1);
  CBCGPGridRow* row = grid->GetRow(0);
  auto* item = new CBCGPGridItem(_variant_t(CString(u"新")));
  // On success the row owns the item and gives it its column and parent, which a new item does not
  // have yet.
  ASSERT_TRUE(row->ReplaceItem(1, item, TRUE, FALSE));
  EXPECT_EQ(row->GetItem(1), item);
  EXPECT_EQ(item->GetColumnId(), 1);
  EXPECT_EQ(item->GetParentRow(), row);
  EXPECT_FALSE(row->ReplaceItem(5, new CBCGPGridItem(), TRUE, FALSE));  // deleted, not leaked
  EXPECT_EQ(row->GetItemCount(), 2);
}

// The item lives on the stack with no row or grid, so its state, options and colours must work
// without an owner.
TEST_F(GridModelTest, ItemStateOptionsAndColours) {
  CBCGPGridItem item(_variant_t(CString(u"甲")));
  EXPECT_FALSE(item.IsReadOnly());
  EXPECT_TRUE(item.IsAllowEdit());
  EXPECT_TRUE(item.IsEnabled());
  item.SetReadOnly();
  item.AllowEdit(FALSE);
  item.Enable(FALSE);
  EXPECT_TRUE(item.IsReadOnly());
  EXPECT_FALSE(item.IsAllowEdit());
  EXPECT_FALSE(item.IsEnabled());
  // FlagHasList follows the option list: clear with no options, set once there are some, and clear
  // again after RemoveAllOptions.
  EXPECT_EQ(item.GetFlags() & CBCGPGridItem::FlagHasList, 0u);
  EXPECT_TRUE(item.AddOption(u"甲", TRUE, 0));
  EXPECT_FALSE(item.AddOption(u"甲", TRUE, 0));  // no duplicates
  EXPECT_TRUE(item.AddOption(u"乙", TRUE, 7));
  EXPECT_TRUE(item.AddOption(u"乙", FALSE, 0));  // duplicates when asked for
  // One of the four calls was refused, so three options remain, with the value 7 at index 1, the
  // first of the two equal texts.
  EXPECT_EQ(item.GetOptionCount(), 3);
  EXPECT_EQ(item.GetOptionData(1), 7u);
  EXPECT_EQ(item.GetFlags() & CBCGPGridItem::FlagHasList, CBCGPGridItem::FlagHasList);
  item.RemoveAllOptions();
  EXPECT_EQ(item.GetOptionCount(), 0);
  EXPECT_EQ(item.GetFlags() & CBCGPGridItem::FlagHasList, 0u);
  // kDefaultColor stands for a cell without a colour of its own.
  EXPECT_EQ(item.GetBackgroundColor(), kDefaultColor);
  item.SetBackgroundColor(RGB(1, 2, 3), FALSE);
  item.SetTextColor(RGB(4, 5, 6), FALSE);
  EXPECT_EQ(item.GetBackgroundColor(), RGB(1, 2, 3));
  EXPECT_EQ(item.GetTextColor(), RGB(4, 5, 6));
  item.SetData(99);
  EXPECT_EQ(item.GetData(), 99u);
  // A plain cell stays small: value, flags, place and data, the rest on demand.
  EXPECT_LE(sizeof(CBCGPGridItem), 64u);
}

struct FormatCase {
  const char* name;
  _variant_t value;
  const char16_t* floatFormat;
  const char16_t* doubleFormat;
  const char16_t* text;
};

// The formats are static members of CBCGPGridRow, so they apply to items outside any grid too.
// Each real type reads its own format: 2.5f with only "%.2f" set for doubles stays "2.5".
TEST_F(GridModelTest, FormatItemUsesTheGlobalFormatsForReals) {
  const FormatCase cases[] = {
      {"double without format", _variant_t(3.14159), u"", u"", u"3.14159"},
      {"double with format", _variant_t(3.14159), u"", u"%.2f", u"3.14"},
      {"float with format", _variant_t(2.5f), u"%.3f", u"", u"2.500"},
      {"float ignores the double format", _variant_t(2.5f), u"", u"%.2f", u"2.5"},
      {"integer ignores them", _variant_t(12), u"%.2f", u"%.2f", u"12"},
      {"text", _variant_t(CString(u"abc")), u"%.2f", u"%.2f", u"abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBCGPGridRow::m_strFormatFloat = c.floatFormat;
    CBCGPGridRow::m_strFormatDouble = c.doubleFormat;
    CBCGPGridItem item(c.value);
    EXPECT_EQ(item.FormatItem(), CString(c.text));
  }
  // Cleared at the end because the formats are shared by all rows and would change the texts in
  // later tests.
  CBCGPGridRow::m_strFormatFloat.Empty();
  CBCGPGridRow::m_strFormatDouble.Empty();
}

// The last member is the text expected after the call, whether it was accepted or refused; a
// refused "4x" leaves the integer at "1".
struct TextToVarCase {
  const char* name;
  _variant_t value;
  const char16_t* text;
  bool ok;
  const char16_t* after;
};

TEST_F(GridModelTest, TextToVarKeepsTheTypeOrRefusesTheText) {
  const TextToVarCase cases[] = {
      {"integer", _variant_t(1), u"42", true, u"42"},
      {"integer refuses letters", _variant_t(1), u"4x", false, u"1"},
      {"empty number is zero", _variant_t(5.5), u"", true, u"0"},
      {"real", _variant_t(1.0), u" 2.25 ", true, u"2.25"},
      {"text takes anything", _variant_t(CString(u"a")), u"规格", true, u"规格"},
      {"empty value takes text", _variant_t(), u"x", true, u"x"},
      {"bool", _variant_t(false), u"1", true, u"-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBCGPGridItem item(c.value);
    // An empty value has no type to keep and becomes a string when it takes text. In the other
    // cases the type must be the same afterwards, also when the text is refused.
    const VARTYPE type = c.value.vt == VT_EMPTY ? static_cast<VARTYPE>(VT_BSTR) : c.value.vt;
    // TextToVar returns a BOOL, so it is turned into a bool before it is compared with the
    // expected result.
    EXPECT_EQ(item.TextToVar(CString(c.text)) != FALSE, c.ok);
    EXPECT_EQ(item.GetValue().vt, type);
    EXPECT_EQ(item.FormatItem(), CString(c.after));
  }
}

TEST_F(GridModelTest, ColumnsKeepCaptionsWidthsAlignmentAndDisplayOrder) {
  AddColumns(4, 80);
  AddRows(2);
  EXPECT_EQ(grid->GetColumnCount(), 4);
  EXPECT_EQ(grid->GetColumnName(2), CString(u"C2"));
  EXPECT_TRUE(grid->SetColumnName(2, u"数量"));
  EXPECT_EQ(grid->GetColumnName(2), CString(u"数量"));
  EXPECT_TRUE(grid->SetColumnAlign(2, HDF_RIGHT));
  EXPECT_TRUE(grid->SetHeaderAlign(2, HDF_CENTER));
  EXPECT_EQ(grid->GetColumnAlign(2), HDF_RIGHT);
  EXPECT_EQ(grid->GetHeaderAlign(2), HDF_CENTER);
  EXPECT_FALSE(grid->SetColumnWidth(9, 10));
  int order[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(grid->GetColumnOrderArray(order, 4));
  EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{0, 1, 2, 3}));
  int wanted[4] = {3, -1, 0, -1};  // -1: the columns not named, in index order
  // The named columns come first in the order given, 3 and 0, and the rest follow by index, 1 and
  // 2, which makes 3, 0, 1, 2.
  ASSERT_TRUE(grid->SetColumnOrderArray(4, wanted));
  ASSERT_TRUE(grid->GetColumnOrderArray(order, 4));
  EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{3, 0, 1, 2}));
  int twice[2] = {1, 1};
  // A column named twice makes the whole call fail, and the order set before stays.
  EXPECT_FALSE(grid->SetColumnOrderArray(2, twice));
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{3, 0, 1, 2}));
  // Hiding takes the column out of the shown order and the visible count, but the rows keep their
  // items for it, with an empty rectangle.
  ASSERT_TRUE(grid->SetColumnVisible(0, FALSE));
  EXPECT_EQ(grid->GetShownColumns(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(grid->GetColumnCount(TRUE), 3);
  EXPECT_TRUE(grid->GetRow(0)->GetItem(0)->GetRect().IsRectEmpty());
  // Columns left of others in the display order are left of them on screen.
  EXPECT_LT(grid->GetRow(0)->GetItem(3)->GetRect().left, grid->GetRow(0)->GetItem(1)->GetRect().left);
  // Inserting a column gives the rows an item there.
  grid->InsertColumn(1, u"新列", 50);
  // The new column pushes the old column 1 to index 2 together with its items, so their texts and
  // column ids move along. DeleteColumn(1) below brings them back.
  EXPECT_EQ(grid->GetRow(0)->GetItemCount(), 5);
  EXPECT_EQ(grid->GetRow(0)->GetItem(2)->FormatItem(), CString(u"r0c1"));
  EXPECT_EQ(grid->GetRow(0)->GetItem(2)->GetColumnId(), 2);
  ASSERT_TRUE(grid->DeleteColumn(1));
  EXPECT_EQ(grid->GetRow(0)->GetItem(1)->FormatItem(), CString(u"r0c1"));
}

TEST_F(GridModelTest, ZoomScalesWidthsAndReadsThemBack) {
  AddColumns(2, 100);
  EXPECT_EQ(grid->GetColumnWidth(0), 100);
  const int rowHeight = grid->GetRowHeight();
  // The range is set before the scales, since SetScale clamps to it; 4.0 is the limit that the 9.0
  // below runs into.
  grid->SetScalingRange(0.1, 4.0);
  ASSERT_TRUE(grid->SetScale(1.25, TRUE));
  EXPECT_EQ(grid->GetColumnWidth(0), 125);
  EXPECT_GT(grid->GetRowHeight(), rowHeight);
  // A width set at a zoom is stored unzoomed: 100 pixels read back at 1.0 as 80.
  grid->SetColumnWidth(1, 100);
  grid->SetScale(1.0, TRUE);
  EXPECT_EQ(grid->GetColumnWidth(1), 80);
  grid->SetScale(9.0, TRUE);  // clamped to the range
  EXPECT_DOUBLE_EQ(grid->GetScale(), 4.0);
}

TEST_F(GridModelTest, FooterTextsAndRightFreezingRefuseColumnsOutside) {
  AddColumns(5, 60);
  CBCGPGridColumnsInfo& info = grid->GetColumnsInfo();
  EXPECT_TRUE(info.SetColumnFooterText(1, u"1250.00"));
  EXPECT_FALSE(info.SetColumnFooterText(5, u"x"));
  EXPECT_FALSE(info.SetColumnFooterText(-1, u"x"));
  // The function returns a pointer, so the text is wrapped in a CString to compare contents. A
  // column without a footer text gives an empty string, a column outside the grid gives null.
  EXPECT_EQ(CString(info.GetColumnFooterText(1)), CString(u"1250.00"));
  EXPECT_EQ(CString(info.GetColumnFooterText(0)), CString(u""));
  EXPECT_EQ(info.GetColumnFooterText(7), nullptr);
  EXPECT_FALSE(info.SetColumnRightFrozen(5, TRUE));
  EXPECT_FALSE(info.SetColumnHeaderFilter(-2, TRUE));
  // Two flagged columns at the right, counted from the right edge.
  info.SetColumnRightFrozen(3, TRUE);
  info.SetColumnRightFrozen(4, TRUE);
  grid->FreezeRightColumns(2, TRUE);
  EXPECT_TRUE(info.IsRightFreezeColumnsEnabled());
  // Two columns of 60 pixels make 120. The offset of one column counts its own width and those to
  // its right: 60 for column 4 and 120 for column 3.
  EXPECT_EQ(info.GetRightFreezeOffset(), 120);
  EXPECT_EQ(info.GetRightFreezeColumnOffset(4), 60);
  EXPECT_EQ(info.GetRightFreezeColumnOffset(3), 120);
  // A count of one keeps only the rightmost.
  grid->FreezeRightColumns(1, TRUE);
  EXPECT_FALSE(info.IsColumnRightFrozen(3));
  EXPECT_TRUE(info.IsColumnRightFrozen(4));
  EXPECT_EQ(info.GetRightFreezeOffset(), 60);
  // A count of -1 switches right freezing off, and its offset goes back to 0.
  grid->FreezeRightColumns(-1, TRUE);
  EXPECT_FALSE(info.IsRightFreezeColumnsEnabled());
  EXPECT_EQ(info.GetRightFreezeOffset(), 0);
  // The number is a count, not an index: columns 0 and 1 are frozen, 120 pixels together, and
  // column 2 is not.
  grid->FreezeColumns(2, TRUE);
  EXPECT_TRUE(info.IsColumnFrozen(1));
  EXPECT_FALSE(info.IsColumnFrozen(2));
  EXPECT_EQ(info.GetFreezeOffset(), 120);
  grid->UnfreezeColumns(TRUE);
  EXPECT_FALSE(info.IsFreezeColumnsEnabled());
}

TEST_F(GridModelTest, AFontSetWithWmSetFontSizesTheRows) {
  AddColumns(2, 80);
  AddRows(3);
  const int before = grid->GetRowHeight();
  CFont font;
  // Zeroed first, because the copy below writes the face name without a terminator and relies on
  // the zeros after it.
  LOGFONT lf{};
  lf.lfHeight = -24;
  lf.lfCharSet = 134;
  std::u16string face = u"宋体";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  grid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), TRUE);
  // The margin of 8 pixels makes sure that the rows really grew with the larger font, and not by a
  // rounding difference.
  EXPECT_GT(grid->GetRowHeight(), before + 8);
  LOGFONT back{};
  ASSERT_TRUE(grid->GetFont() != nullptr);
  grid->GetFont()->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -24);
  EXPECT_EQ(std::u16string(back.lfFaceName), face);
  // The rows follow: the second row starts one new row height below the first.
  EXPECT_EQ(grid->GetRow(1)->GetRect().top - grid->GetRow(0)->GetRect().top, grid->GetRowHeight());
}

// The number is the row id plus one, so id 0 shows "1" and id 2 shows "3".
TEST_F(GridModelTest, RowHeaderShowsLineNumbersFromTheRowId) {
  AddColumns(2, 80);
  AddRows(3);
  EXPECT_EQ(grid->GetRowHeaderText(grid->GetRow(0)), CString(u"1"));
  EXPECT_EQ(grid->GetRowHeaderText(grid->GetRow(2)), CString(u"3"));
  // An id of -1 marks a row without a number, so its header stays blank.
  grid->GetRow(1)->SetRowId(-1);
  EXPECT_EQ(grid->GetRowHeaderText(grid->GetRow(1)), CString(u""));
}

}  // namespace

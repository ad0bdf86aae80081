// The table-style editor's column list: rows from an attribute and the way
// back, above all the column order after OK.
#include <gtest/gtest.h>

#include <functional>

#include "TableStyleRows.h"

namespace {

using tablestyle::ApplyStyleRows;
using tablestyle::BuildStyleRows;

// Lock is 0 for unlocked, 1 for left and 2 for right.
struct Col {
  const char16_t* id;
  int show;
  int lock;
};

// Columns in the order given, indexes from 1.
tag_GridCtrl_TableAtrri Attr(std::initializer_list<Col> cols) {
  tag_GridCtrl_TableAtrri attr;
  int index = 1;
  for (const Col& c : cols)
    AddTableColumn(&attr, index++, c.id, CString(c.id) + u"名", u"", u"", c.show, 1, 80, 1, c.lock, 0, 18, 0, 0, u"");
  return attr;
}

// Reads the order from the index map, not from the column map, which is keyed by id.
std::vector<CString> Order(const tag_GridCtrl_TableAtrri& attr) {
  std::vector<CString> ids;
  for (const auto& [index, id] : attr.mapColIndex) ids.push_back(id);
  return ids;
}

// Picks the row by id, so a case need not know row numbers. An unknown id changes nothing.
void SetCell(GridTableMap& rows, const char16_t* id, const char16_t* field, const char16_t* text) {
  for (auto& [n, row] : rows)
    if (row[u"strColID"].m_strText == id) row[CString(field)].m_strText = text;
}

// One column for each group the ordering knows: b locked left, a and c unlocked, e locked right, d
// hidden.
tag_GridCtrl_TableAtrri Abcde() { return Attr({{u"a", 1, 0}, {u"b", 1, 1}, {u"c", 1, 0}, {u"d", 0, 0}, {u"e", 1, 2}}); }

TEST(TableStyleRows, ColumnOrderAfterApply) {
  struct Case {
    const char* name;
    tag_GridCtrl_TableAtrri attr;
    std::function<void(GridTableMap&)> edit;
    std::vector<CString> order;
  };
  // Apply sorts into left-locked, unlocked, right-locked and hidden columns. With no edits, a b c
  // d e therefore becomes b a c e d. A column that changes group goes to the end of its new one: c
  // locked left lands after b, and d when shown lands after c but before e.
  const std::vector<Case> cases = {
      {"no edits", Abcde(), [](GridTableMap&) {}, {u"b", u"a", u"c", u"e", u"d"}},
      {"c locked left",
       Abcde(),
       [](GridTableMap& r) { SetCell(r, u"c", u"iLock", u"锁定在左侧"); },
       {u"b", u"c", u"a", u"e", u"d"}},
      {"d shown", Abcde(), [](GridTableMap& r) { SetCell(r, u"d", u"isShow", u"1"); }, {u"b", u"a", u"c", u"d", u"e"}},
      {"two shown in one apply go last in old order",
       Attr({{u"x", 0, 0}, {u"a", 1, 0}, {u"y", 0, 0}, {u"b", 1, 0}}),
       [](GridTableMap& r) {
         // y is edited before x, yet x comes first in the result: the old column order decides,
         // not the order of the edits.
         SetCell(r, u"y", u"isShow", u"1");
         SetCell(r, u"x", u"isShow", u"1");
       },
       {u"a", u"b", u"x", u"y"}},
      {"hidden by id, capitals first",
       Attr({{u"ca", 1, 0}, {u"k", 1, 0}, {u"cA", 1, 0}}),
       [](GridTableMap& r) {
         // Hidden columns are sorted by id in character order. "A" comes before "a", so cA
         // precedes ca although ca was listed first.
         SetCell(r, u"ca", u"isShow", u"0");
         SetCell(r, u"cA", u"isShow", u"0");
       },
       {u"k", u"cA", u"ca"}},
      {"right-locked moved left",
       Abcde(),
       [](GridTableMap& r) { SetCell(r, u"e", u"iLock", u"锁定在左侧"); },
       {u"b", u"e", u"a", u"c", u"d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Apply changes the attribute in place, so each case works on a copy.
    tag_GridCtrl_TableAtrri attr = c.attr;
    GridTableMap rows;
    BuildStyleRows(attr, rows);
    c.edit(rows);
    std::map<CString, CString> captions;
    ASSERT_TRUE(ApplyStyleRows(attr, rows, captions));
    EXPECT_EQ(Order(attr), c.order);
    // The order is stored twice, as the key of the index map and as iColIndex in the column. Both
    // must agree after the renumbering.
    for (const auto& [index, id] : attr.mapColIndex) EXPECT_EQ(attr.mapColumns[id].iColIndex, index);
  }
}

TEST(TableStyleRows, CellValuesRoundTrip) {
  tag_GridCtrl_TableAtrri attr = Attr({{u"a", 0, 0}, {u"b", 1, 0}});
  attr.mapColumns[u"a"].isPower = 0;       // never shown, even when ticked
  attr.mapColumns[u"b"].enColSumType = 7;  // out of the summary list
  attr.mapColumns[u"b"].strColFormat = u"N2";
  GridTableMap rows;
  BuildStyleRows(attr, rows);
  // Row 1 is b, as rows count from 0. The out-of-range 7 is shown as the "none" text, and the next
  // check shows that building the rows also resets it to 0 in the attribute itself.
  EXPECT_EQ(rows[1][u"enColSumType"].m_strText, u"无");
  EXPECT_EQ(attr.mapColumns[u"b"].enColSumType, 0);
  for (auto& [n, row] : rows) row[u"isShow"].m_strText = u"1";  // "显示全选"
  tablestyle::SetRowsFont(rows, 12);
  // An emptied cell must clear the stored N2, not be taken as "no change".
  SetCell(rows, u"b", u"strColFormat", u"");
  SetCell(rows, u"b", u"enSerchType", u"相等");
  // The leading digits count and the rest is dropped, giving 120.
  SetCell(rows, u"b", u"iColWidth", u"120px");
  SetCell(rows, u"b", u"strColShowName", u"新名");
  SetCell(rows, u"a", u"strColShowName", u"a名");  // typed back unchanged
  std::map<CString, CString> captions;
  ASSERT_TRUE(ApplyStyleRows(attr, rows, captions));
  // The ticked cell says 1, but isPower is 0, so the column stays hidden.
  EXPECT_EQ(attr.mapColumns[u"a"].isShow, 0);
  EXPECT_EQ(attr.mapColumns[u"b"].strColFormat, u"");
  EXPECT_EQ(attr.mapColumns[u"b"].enSerchType, 1);
  EXPECT_EQ(attr.mapColumns[u"b"].iColWidth, 120);
  for (const auto& [id, col] : attr.mapColumns) EXPECT_EQ(col.iColFont, 12) << id.ToUtf8();
  // The map collects changed captions alone: b is in it, while a was given the name it already
  // had.
  EXPECT_EQ(captions, (std::map<CString, CString>{{u"b", u"新名"}}));
}

TEST(TableStyleRows, RowLackingACellLeavesColumns) {
  tag_GridCtrl_TableAtrri attr = Abcde();
  // Taken before the rows are built, so the final comparison covers both the build and the failed
  // apply.
  const tag_GridCtrl_TableAtrri before = attr;
  GridTableMap rows;
  BuildStyleRows(attr, rows);
  // One missing cell in the row of a makes the whole apply fail, and not even the intact rows may
  // alter the attribute.
  rows[0].erase(u"iLock");
  std::map<CString, CString> captions;
  EXPECT_FALSE(ApplyStyleRows(attr, rows, captions));
  EXPECT_EQ(attr, before);
}

// Edits of rows the visibility filter hides are carried, not dropped.
TEST(TableStyleRows, FilteredEditsSurvive) {
  tag_GridCtrl_TableAtrri attr = Abcde();
  GridTableMap all;
  BuildStyleRows(attr, all);
  // The two switches stand for shown and hidden columns. Shown alone leaves a, b, c and e.
  GridTableMap listed = tablestyle::FilterRowsByShown(all, true, false);
  ASSERT_EQ(listed.size(), 4u);
  SetCell(listed, u"c", u"iColWidth", u"99");
  // The filtered list is a separate copy, so without this step the 99 would never reach the full
  // set that is applied below.
  tablestyle::CarryRowEdits(all, listed);
  GridTableMap hiddenOnly = tablestyle::FilterRowsByShown(all, false, true);
  ASSERT_EQ(hiddenOnly.size(), 1u);
  // The filtered rows are numbered anew from 0: d is row 3 in the full set and row 0 here.
  EXPECT_EQ(hiddenOnly[0][u"strColID"].m_strText, u"d");
  EXPECT_EQ(tablestyle::FilterRowsByShown(all, true, true).size(), 5u);
  std::map<CString, CString> captions;
  ASSERT_TRUE(ApplyStyleRows(attr, all, captions));
  EXPECT_EQ(attr.mapColumns[u"c"].iColWidth, 99);
}

// An unknown text and a missing list both give 0, the same as a match on the first option, so a
// caller cannot tell them apart by the result.
TEST(TableStyleRows, FindOptionIndex) {
  const std::vector<CString> options = {u"包含", u"相等"};
  EXPECT_EQ(tablestyle::FindOptionIndex(u"相等", &options), 1);
  EXPECT_EQ(tablestyle::FindOptionIndex(u"其他", &options), 0);
  EXPECT_EQ(tablestyle::FindOptionIndex(u"相等", nullptr), 0);
}

TEST(TableStyleRows, FileTitleFromPath) {
  // Just the last extension is cut, so "b.c.xml" gives "b.c". A dot in a folder name does not
  // count, as "v1.2" shows, and a bare name comes back unchanged.
  const std::vector<std::pair<CString, CString>> cases = {
      {u"C:\\styles\\订单\\order.xml", u"order"},
      {u"a\\b.c.xml", u"b.c"},
      {u"订单表", u"订单表"},
      {u"d:\\v1.2\\table", u"table"},
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(GetFileTitleFromPath(path), title) << path.ToUtf8();
}

}  // namespace

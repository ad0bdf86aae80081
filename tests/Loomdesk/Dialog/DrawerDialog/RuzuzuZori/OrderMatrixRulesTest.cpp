// The order entry matrix as data: size fields, the size panel's columns, built rows and their
// bars, the row and page totals, the colour checks, the clipboard tables and the pastes, and
// the process-name check of the process edit dialog.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "DlgProcessEdit.h"
#include "StringSplit.h"
#include "WeaveOrderMatrix.h"

namespace {

// Picks columns by IsSizeField alone and doesn't read isShow. The result comes in the order
// mapColIndex is walked, so comparing it with a vector checks column order as well as membership.
std::vector<CString> ShownSizes(const tag_GridCtrl_TableAtrri& attr) {
  std::vector<CString> shown;
  for (const auto& [index, field] : attr.mapColIndex)
    if (IsSizeField(field)) shown.push_back(field);
  return shown;
}

// Colours are taken as main, match, main number, match number. Row number, weight, remark and
// record ids are never set here, so these rows carry the defaults of MatrixRowValues; a test that
// needs those fields fills the struct itself.
GridRowMap Row(std::map<CString, CString> sizes, CString main = {}, CString match = {}, CString mainNo = {},
               CString matchNo = {}, BOOL copy = FALSE) {
  MatrixRowValues values;
  values.strMainColor = main;
  values.strMatchColor = match;
  values.strMainColorNo = mainNo;
  values.strMatchColorNo = matchNo;
  values.mapSizes = std::move(sizes);
  GridRowMap row;
  BuildMatrixRow(values, copy, row);
  return row;
}

GridTableMap Table(std::vector<GridRowMap> rows) {
  GridTableMap table;
  // The key is the table's size before the insertion, so rows are numbered 0, 1, 2 without gaps,
  // and the tests address them by those keys.
  for (auto& row : rows) table.emplace(static_cast<std::int64_t>(table.size()), std::move(row));
  return table;
}

// The pair "sumnum" and "SumNum" pins a case-sensitive match: a size whose name differs from a
// fixed field only in case still counts as a size.
TEST(OrderMatrixRulesTest, SizeFieldsAreEveryFieldButTheFixedOnes) {
  const struct {
    const char16_t* field;
    BOOL size;
  } cases[] = {{u"S", TRUE},      {u"XL", TRUE},       {u"sumnum", TRUE},         {u"SumNum", FALSE},
               {u"RowNo", FALSE}, {u"gWeight", FALSE}, {u"MainColorInfo", FALSE}, {u"SizeInfo", FALSE}};
  for (const auto& c : cases) EXPECT_EQ(IsSizeField(c.field), c.size) << CString(c.field).ToUtf8();
}

TEST(OrderMatrixRulesTest, SizeColumnsFollowTheDictionaryThenTheText) {
  const MatrixSizeOrder order = {{1, u"3XL"}, {2, u"S"}, {3, u"M"}};
  tag_GridCtrl_TableAtrri attr;
  // 3XL is in the dictionary but not among the sizes asked for, so it gets no column. S (2) comes
  // before M (3) by dictionary number, and XL, which the dictionary lacks, goes last.
  BuildMatrixColumns(order, {u"M", u"S", u"XL"}, attr);
  EXPECT_EQ(ShownSizes(attr), (std::vector<CString>{u"S", u"M", u"XL"}));
  // Colour columns before the sizes, weight, total and remark after them; only sizes and total shown.
  EXPECT_EQ(attr.mapColIndex.at(1), CString(u"MainColor"));
  // The sizes stand between the colour columns and gWeight, so positions 11, 12 and 13 hold for
  // this list of three sizes.
  EXPECT_EQ(attr.mapColIndex.at(11), CString(u"gWeight"));
  EXPECT_EQ(attr.mapColIndex.at(12), CString(u"SumNum"));
  EXPECT_EQ(attr.mapColIndex.at(13), CString(u"Marks"));
  EXPECT_EQ(attr.mapColumns.at(u"SumNum").isShow, 1);
  EXPECT_EQ(attr.mapColumns.at(u"SumNum").isEdit, 0);
  EXPECT_EQ(attr.mapColumns.at(u"MainColor").isShow, 0);
  // Reading the columns back must give the sizes that went in, without the fixed fields. The
  // comparison is between sets, so the dictionary order plays no part here.
  MatrixSizeSet back;
  CollectSizeColumns(attr, back);
  EXPECT_EQ(back, (MatrixSizeSet{u"M", u"S", u"XL"}));
}

// A bar is the done share in percent: 3/10 gives 30. In the total, a plain 5 adds only to the
// ordered side, so 3/10 and 5 make 3/15 and a bar of 20. Plain quantities give 0, but a plain zero
// gives 1. A copy shows "0" in its cells and total yet keeps the bars worked out from the source
// quantities.
TEST(OrderMatrixRulesTest, BuiltRowsCarryBarsTotalsAndCopyZeros) {
  const struct {
    const char* name;
    std::map<CString, CString> sizes;
    BOOL copy;
    const char16_t* total;
    int totalBar;
    const char16_t* cellS;
    int barS;
  } cases[] = {
      {"piece numbers", {{u"S", u"3/10"}, {u"M", u"5"}}, FALSE, u"3/15", 20, u"3/10", 30},
      {"plain", {{u"S", u"10"}, {u"M", u"5"}}, FALSE, u"15", 0, u"10", 0},
      {"zero", {{u"S", u"0"}}, FALSE, u"0", 1, u"0", 1},
      {"copy", {{u"S", u"3/10"}, {u"M", u"5"}}, TRUE, u"0", 20, u"0", 30},
  };
  for (const auto& c : cases) {
    const GridRowMap row = Row(c.sizes, {}, {}, {}, {}, c.copy);
    EXPECT_EQ(MatrixCellText(row, u"SumNum"), CString(c.total)) << c.name;
    EXPECT_EQ(row.at(u"SumNum").m_nValue1, c.totalBar) << c.name;
    EXPECT_EQ(row.at(u"SumNum").m_byCellKind, 8) << c.name;
    EXPECT_EQ(MatrixCellText(row, u"S"), CString(c.cellS)) << c.name;
    EXPECT_EQ(row.at(u"S").m_nValue1, c.barS) << c.name;
    EXPECT_EQ(row.at(u"S").m_byCellKind, 15) << c.name;
    // Row never sets nRowNo, so -1 is what a row without a number of its own shows.
    EXPECT_EQ(MatrixCellText(row, u"RowNo"), CString(u"-1")) << c.name;
  }
}

TEST(OrderMatrixRulesTest, NormalisingKeepsValuesDropsRemovedSizesAndForgetsRecordIds) {
  MatrixRowValues values;
  values.strMainColor = u"C01";
  values.strMarks = u"备注";
  values.nRowNo = 3;
  values.dWeight = 0.33;
  values.mapSizes = {{u"S", u"10"}, {u"M", u"20"}};
  values.mapCellIds = {{u"S", 41}};
  GridRowMap row;
  BuildMatrixRow(values, FALSE, row);
  // The id given for a size in mapCellIds travels in the cell's m_nValue3; M, absent from that
  // map, has none to carry.
  EXPECT_EQ(row.at(u"S").m_nValue3, 41);
  // The new size list decides the cells: S stays with its 10, L is added as 0 and M disappears.
  // The 0.0 passed here doesn't replace the row's weight of 0.33, which is shown with four
  // decimals.
  NormaliseRow({u"S", u"L"}, row, FALSE, 0.0, FALSE);
  EXPECT_EQ(MatrixCellText(row, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(MatrixCellText(row, u"Marks"), CString(u"备注"));
  EXPECT_EQ(MatrixCellText(row, u"RowNo"), CString(u"3"));
  EXPECT_EQ(MatrixCellText(row, u"gWeight"), CString(u"0.3300"));
  EXPECT_EQ(MatrixCellText(row, u"S"), CString(u"10"));
  EXPECT_EQ(MatrixCellText(row, u"L"), CString(u"0"));
  EXPECT_FALSE(row.contains(u"M"));
  // The text survives but the id 41 does not: the rebuilt cell holds -1 and no longer points to
  // the earlier record.
  EXPECT_EQ(row.at(u"S").m_nValue3, -1);
  // A copy's rebuilt sizes read 0.
  NormaliseRow({u"S"}, row, FALSE, 0.0, TRUE);
  EXPECT_EQ(MatrixCellText(row, u"S"), CString(u"0"));
  EXPECT_EQ(MatrixCellText(row, u"SumNum"), CString(u"0"));
}

TEST(OrderMatrixRulesTest, TotalsCountTheOrderedPieces) {
  // A row total counts each cell's quantity after the slash.
  EXPECT_EQ(MatrixRowTotal(Row({{u"S", u"3/10"}, {u"M", u"5"}, {u"L", u""}})), 15);
  // The page total counts the ordered B of an "A/B" total, not the done A.
  EXPECT_EQ(MatrixTotalPieces(Table({Row({{u"S", u"3/10"}}), Row({{u"S", u"5"}})})), 15);
  GridTableMap three = Table({Row({}), Row({}), Row({})});
  const char16_t* totals[] = {u"10", u"", u"5"};
  // The rows have no sizes, so a sum of 15 can only come from the SumNum texts: 10, nothing for
  // the empty one, and 5.
  for (int i = 0; i < 3; ++i) three[i][u"SumNum"].m_strText = totals[i];
  EXPECT_EQ(MatrixTotalPieces(three), 15);
  EXPECT_EQ(MatrixTotalPieces({}), 0);
}

// An empty text is accepted and leading zeros do no harm, but a sign, a letter or an inner space
// is refused.
TEST(OrderMatrixRulesTest, QuantityTextsAreDigitsOrEmpty) {
  const struct {
    const char16_t* text;
    BOOL accepted;
  } cases[] = {{u"12", TRUE}, {u"", TRUE}, {u"12a", FALSE}, {u"-3", FALSE}, {u"1 2", FALSE}, {u"007", TRUE}};
  for (const auto& c : cases) EXPECT_EQ(IsQuantityText(c.text), c.accepted) << CString(c.text).ToUtf8();
  EXPECT_EQ(StripCountPrefix(u"12/40"), CString(u"40"));
  EXPECT_EQ(StripCountPrefix(u"40"), CString(u"40"));
}

TEST(OrderMatrixRulesTest, SplittingKeepsInnerEmptyPiecesButNoTrailingOne) {
  const struct {
    const char16_t* text;
    const char16_t* separator;
    std::vector<CString> pieces;
  } cases[] = {{u"a,,b,", u",", {u"a", u"", u"b"}},
               {u",a", u",", {u"", u"a"}},
               {u"", u",", {}},
               {u"S\tM\r\n10\t20\r\n", u"\r\n", {u"S\tM", u"10\t20"}}};
  for (const auto& c : cases) {
    std::vector<CString> pieces;
    // The return value is the number of pieces, 0 for an empty text. A closing separator adds no
    // piece, so a clipboard text ending in a line break yields no extra row.
    EXPECT_EQ(SplitText(pieces, c.text, c.separator), static_cast<int>(c.pieces.size()));
    EXPECT_EQ(pieces, c.pieces) << CString(c.text).ToUtf8();
  }
  std::vector<CString> parts;
  // The full-width comma separates here too.
  SplitByComma(u"A，B", parts);
  EXPECT_EQ(parts, (std::vector<CString>{u"A", u"B"}));
}

// Result 1 means a match colour is repeated within its own list, 2 that one equals the main
// colour, 0 that neither holds. Case matters, so "a" and "A" differ, and the empty piece in "A,,B"
// is no repeat.
TEST(OrderMatrixRulesTest, MatchColourChecks) {
  const struct {
    const char16_t* main;
    const char16_t* match;
    int result;
  } cases[] = {{u"A", u"", 0},    {u"A", u"B，C", 0}, {u"X", u"A,A", 1},
               {u"A", u"B,A", 2}, {u"a", u"A", 0},    {u"X", u"A,,B", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CheckMatchColors(c.main, c.match), c.result)
        << CString(c.main).ToUtf8() << " " << CString(c.match).ToUtf8();
}

TEST(OrderMatrixRulesTest, DuplicateColourGroups) {
  const GridTableMap two = Table({Row({}, u"C01", u"C02", u"G1", u"G2"), Row({}, u"C01", u"C02", u"G1", u"G2")});
  const GridTableMap one = Table({Row({}, u"C01", u"C02", u"G1", u"G2")});
  const struct {
    const char* name;
    // A null pointer stands for the empty table; the loop puts none in its place.
    const GridTableMap* rows;
    // The key of the row left out of the search, so a row isn't reported as its own duplicate.
    // With 0 skipped, row 1 still matches; a key that isn't in the table, such as 7, excludes
    // nothing.
    int skip;
    BOOL found;
  } cases[] = {{"two alike, first skipped", &two, 0, TRUE},
               {"two alike, missing row skipped", &two, 7, TRUE},
               {"one, itself skipped", &one, 0, FALSE},
               {"empty", nullptr, 0, FALSE}};
  const GridTableMap none;
  for (const auto& c : cases)
    EXPECT_EQ(FindDuplicateColorGroup(c.rows ? *c.rows : none, u"C01", u"C02", u"G1", u"G2", c.skip), c.found)
        << c.name;
  // Three equal fields are not enough: "g2" against "G2" makes the groups differ.
  EXPECT_FALSE(FindDuplicateColorGroup(two, u"C01", u"C02", u"G1", u"g2", -1));
}

TEST(OrderMatrixRulesTest, PastingPiecesStartsEveryLineEmpty) {
  MatrixSizeSet sizes{u"L"};
  // The first line names the sizes and replaces the set passed in, so L goes and S and M come.
  // Each later line becomes one row.
  GridTableMap rows = PastePiecesRows(SplitClipboardTable(u"S\tM\r\n10\t20\r\n7\r\n"), sizes, FALSE);
  EXPECT_EQ(sizes, (MatrixSizeSet{u"M", u"S"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(MatrixCellText(rows[0], u"S"), CString(u"10"));
  EXPECT_EQ(MatrixCellText(rows[0], u"M"), CString(u"20"));
  EXPECT_EQ(MatrixRowTotal(rows[0]), 30);
  // The short line's missing size is 0, not the line before's 20.
  EXPECT_EQ(MatrixCellText(rows[1], u"S"), CString(u"7"));
  EXPECT_EQ(MatrixCellText(rows[1], u"M"), CString(u"0"));
  EXPECT_TRUE(MatrixCellText(rows[1], u"MainColor").IsEmpty());
  // An empty clipboard: one empty row for the sizes there were.
  MatrixSizeSet kept{u"S"};
  rows = PastePiecesRows(SplitClipboardTable(CString()), kept, FALSE);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(MatrixCellText(rows[0], u"S"), CString(u"0"));
  EXPECT_EQ(kept, (MatrixSizeSet{u"S"}));
}

TEST(OrderMatrixRulesTest, PastingInformationWritesFromTheClickedCell) {
  tag_GridCtrl_TableAtrri attr;
  BuildMatrixColumns({}, {u"S"}, attr);
  const GridTableMap current = Table({Row({{u"S", u"5"}}, u"A"), Row({{u"S", u"6"}}, u"B")});
  // From row 1, after column 1 (MainColor): MainColorInfo, MainColorNo, ...
  const GridTableMap rows =
      PasteInfoRows(SplitClipboardTable(u"红\tG1\r\n蓝\r\n绿"), current, attr, {u"S"}, 1, 1, FALSE);
  // Three pasted lines starting at row 1 reach row 3, so two rows are appended to the two existing
  // ones.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(MatrixCellText(rows.at(0), u"MainColor"), CString(u"A"));
  EXPECT_TRUE(MatrixCellText(rows.at(0), u"MainColorInfo").IsEmpty());
  EXPECT_EQ(MatrixCellText(rows.at(1), u"MainColor"), CString(u"B"));
  EXPECT_EQ(MatrixCellText(rows.at(1), u"MainColorInfo"), CString(u"红"));
  EXPECT_EQ(MatrixCellText(rows.at(1), u"MainColorNo"), CString(u"G1"));
  // The paste changes only the cells it covers, so row 1 keeps its quantity; appended rows start
  // their sizes at 0.
  EXPECT_EQ(MatrixCellText(rows.at(1), u"S"), CString(u"6"));
  EXPECT_EQ(MatrixCellText(rows.at(2), u"MainColorInfo"), CString(u"蓝"));
  EXPECT_EQ(MatrixCellText(rows.at(3), u"MainColorInfo"), CString(u"绿"));
  EXPECT_EQ(MatrixCellText(rows.at(3), u"S"), CString(u"0"));
}

TEST(OrderMatrixRulesTest, ClearingRemovingAndQuoting) {
  GridTableMap rows = Table({Row({{u"S", u"5"}}, u"A"), Row({{u"S", u"6"}}, u"B"), Row({}, u"C"), Row({}, u"D")});
  // The remaining rows are renumbered from 0 to close the gap, and rows itself keeps all four for
  // the checks below.
  const GridTableMap removed = RemoveMatrixRow(rows, 1);
  ASSERT_EQ(removed.size(), 3u);
  const char16_t* colours[] = {u"A", u"C", u"D"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(MatrixCellText(removed.at(i), u"MainColor"), CString(colours[i]));
  EXPECT_TRUE(RemoveMatrixRow(Table({Row({})}), 0).empty());
  // Works in place: quantities and total go to 0 while the colours stay.
  ClearMatrixPieces(rows);
  EXPECT_EQ(MatrixCellText(rows[0], u"S"), CString(u"0"));
  EXPECT_EQ(MatrixCellText(rows[0], u"SumNum"), CString(u"0"));
  EXPECT_EQ(MatrixCellText(rows[0], u"MainColor"), CString(u"A"));
  // An inner single quote is doubled, as in an SQL literal, so it can't end the quoted item early.
  EXPECT_EQ(QuotedList({u"a", u"b'c"}), CString(u"'a','b''c'"));
  EXPECT_TRUE(QuotedList({}).IsEmpty());
}

// Slash, backslash, double quote, full-width comma and enumeration comma are refused, while a
// space, a digit or a full-width colon passes.
TEST(OrderMatrixRulesTest, ProcessNamesRefuseTheMarks) {
  const struct {
    const char16_t* name;
    BOOL allowed;
  } cases[] = {{u"套口/整烫", FALSE},  {u"套口 整烫", TRUE},  {u"横机2", TRUE}, {u"套口，整烫", FALSE},
               {u"套口、整烫", FALSE}, {u"套口：整烫", TRUE}, {u"a\\b", FALSE}, {u"a\"b", FALSE}};
  for (const auto& c : cases) EXPECT_EQ(IsProcessNameAllowed(c.name), c.allowed) << CString(c.name).ToUtf8();
}

}  // namespace

// Appending pieces to an entered order: the rows the dialog shows, the typed pieces taken into
// the matrix rows, the loaded cells and the records, and two confirmations before a save.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WeaveOrderAppendPieces.h"

namespace {

using Cells = std::map<CString, CString>;

// The key is the table's size before the new row goes in, so rows are numbered 0, 1, 2 in the
// order given. Every cell, colours and sizes alike, starts with the same two options, so a test
// can tell which cells lost them later.
GridTableMap Rows(const std::vector<Cells>& rows) {
  GridTableMap table;
  for (const Cells& cells : rows) {
    GridRowMap& row = table[static_cast<std::int64_t>(table.size())];
    for (const auto& [field, text] : cells) GridRowSetCell(row, field, text, 0, 0, {}, {u"1", u"2"});
  }
  return table;
}

// Row 0: C01 with M 10, L 20, S 5; row 1: C03 with M -4 and L 12 of 30 done.
GridTableMap PageRows() {
  // Each SumNum agrees with its sizes: 10 + 20 + 5 = 35, and -4 + 30 = 26, where "12/30" counts
  // with its 30 and not its 12. Row 1 has no S cell and no match colour, which is why its records
  // read "C03/" with nothing after the slash.
  return Rows({{{u"MainColor", u"C01"},
                {u"MainColorInfo", u"藏青"},
                {u"MainColorNo", u"G1"},
                {u"MatchColor", u"C02"},
                {u"MatchColorInfo", u"米白"},
                {u"MatchColorNo", u"G2"},
                {u"M", u"10"},
                {u"L", u"20"},
                {u"S", u"5"},
                {u"SumNum", u"35"},
                {u"Marks", u""}},
               {{u"MainColor", u"C03"}, {u"M", u"-4"}, {u"L", u"12/30"}, {u"SumNum", u"26"}, {u"Marks", u"旧"}}});
}

// The typed rows: the page's colours with the given size texts (and remark).
GridTableMap Typed(const Cells& row0, const Cells& row1 = {}) {
  // Starting from the prepared rows leaves each size cell empty, so a size that a case does not
  // name counts as nothing typed.
  GridTableMap typed = PrepareAppendRows(PageRows());
  // An empty row1 runs the inner loop zero times, so typed[key] is not touched and no row is
  // created by accident.
  for (auto [key, cells] : std::map<int, Cells>{{0, row0}, {1, row1}})
    for (const auto& [field, text] : cells) typed[key][field].m_strText = text;
  return typed;
}

// The same order as PageRows, in the form of one loaded cell per row and size. The two must be
// changed together, since the cases expect a size to grow by the same number in both.
std::unique_ptr<CDBWeavingOrderDetailList> LoadedCells() {
  auto list = std::make_unique<CDBWeavingOrderDetailList>();
  CDBWeavingOrderDetailData row;
  row.nRowNo = 0;
  row.cMainClrName = u"C01";
  row.cMainClrInfo = u"藏青";
  row.cMainClrCylinder = u"G1";
  row.cMatchClrName = u"C02";
  row.cMatchClrInfo = u"米白";
  row.cMatchClrCylinder = u"G2";
  row.m_quantities = {{u"M", u"10"}, {u"L", u"20"}, {u"S", u"5"}};
  CDBWeavingOrderDetailList rows;
  rows.AddCopy(row);
  // The list holds its own copy of row 0, so the variable is reused. Each colour field has to be
  // set again here, or C03 would inherit C01's match colour and cylinders.
  row.nRowNo = 1;
  row.cMainClrName = u"C03";
  row.cMainClrInfo = row.cMainClrCylinder = row.cMatchClrName = row.cMatchClrInfo = row.cMatchClrCylinder = u"";
  // L is 30 here while the page shows "12/30": the loaded cell carries the full count without the
  // done part.
  row.m_quantities = {{u"M", u"-4"}, {u"L", u"30"}};
  rows.AddCopy(row);
  EXPECT_EQ(ExpandColorRowsToCells(rows, *list), 1);
  return list;
}

// The key is "row size", such as "0 M", the same form the cases use. Two cells with the same row
// and size would show up as one, with the later quantity.
std::map<std::string, int> Quantities(const CDBWeavingOrderDetailList& cells) {
  std::map<std::string, int> out;
  for (int i = 0; i < cells.GetCount(); ++i)
    if (const CDBWeavingOrderDetailData* c = cells.GetAtIndex(i))
      out[std::to_string(c->nRowNo) + " " + c->cChiMa.ToUtf8()] = c->nQuantity;
  return out;
}

// Gives "main colour/match cylinder size pieces reason" in list order, so comparing the vectors
// checks the order of the records as well as their content.
std::vector<std::string> RecordTexts(const CDBAddJianshuRecordsList& records) {
  std::vector<std::string> out;
  for (int i = 0; i < records.GetCount(); ++i)
    if (const CDBAddJianshuRecords* r = records.GetAtIndex(i))
      out.push_back((r->cMainClrName + u"/" + r->cMatchClrCylinder + u" " + r->cChiMa).ToUtf8() + " " +
                    std::to_string(r->nAddNum) + " " + r->cReason.ToUtf8());
  return out;
}

// Deliberately unlike alphabetical order (L, M, S): records that come out as S, M, L can only have
// taken their order from this list.
const std::vector<CString> kSizeOrder = {u"S", u"M", u"L"};

// A record's reason is chosen in steps: the row's remark if it has one, else the dialog's reason,
// else 追加. A typed remark also replaces the row's Marks, but the dialog's reason does not, so
// Marks stays empty in the last case. Totals follow the signed counts: -4 + 2 = -2 and 30 + 5 = 35
// give a SumNum of 33.
TEST(OrderAppendPiecesTest, TypedPiecesGrowTheCellsTotalsLoadedCellsAndRecords) {
  const struct {
    const char* name;
    GridTableMap typed;
    const char16_t* reason;
    std::map<std::string, CString> page;  // "row field" -> text afterwards
    int appended;
    std::vector<std::string> records;
    std::map<std::string, int> loaded;  // loaded cells that changed
  } cases[] = {
      {"5 in M and 3 in L",
       Typed({{u"M", u"5"}, {u"L", u"3"}}),
       u"",
       {{"0 M", u"15"}, {"0 L", u"23"}, {"0 S", u"5"}, {"0 SumNum", u"43"}, {"0 Marks", u""}},
       8,
       {"C01/G2 M 5 追加", "C01/G2 L 3 追加"},
       {{"0 M", 15}, {"0 L", 23}}},
      {"negative, non-numeric and empty entries change nothing",
       Typed({{u"M", u"-2"}, {u"L", u"abc"}, {u"S", u""}}, {{u"M", u"0"}}),
       u"",
       {{"0 M", u"10"}, {"0 L", u"20"}, {"0 SumNum", u"35"}, {"1 M", u"-4"}},
       0,
       {},
       {}},
      {"signed values: -4 and 2 give -2; 12 of 30 done and 5 give 35; the row's remark is the reason",
       Typed({}, {{u"M", u"2"}, {u"L", u"5"}}),
       u"",
       {{"1 M", u"-2"}, {"1 L", u"35"}, {"1 SumNum", u"33"}, {"1 Marks", u"旧"}},
       7,
       {"C03/ M 2 旧", "C03/ L 5 旧"},
       {{"1 M", -2}, {"1 L", 35}}},
      {"leading digits count; records in column order",
       Typed({{u"L", u"4件"}, {u"S", u"1"}}),
       u"",
       {{"0 L", u"24"}, {"0 S", u"6"}, {"0 SumNum", u"40"}},
       5,
       {"C01/G2 S 1 追加", "C01/G2 L 4 追加"},
       {{"0 S", 6}, {"0 L", 24}}},
      {"a typed remark becomes the row's Marks and its records' reason",
       Typed({{u"M", u"2"}, {u"S", u"1"}, {u"Marks", u"客户加单"}}, {{u"M", u"1"}, {u"Marks", u"改单"}}),
       u"补单",
       {{"0 Marks", u"客户加单"}, {"1 Marks", u"改单"}, {"0 M", u"12"}, {"1 M", u"-3"}},
       4,
       {"C01/G2 S 1 客户加单", "C01/G2 M 2 客户加单", "C03/ M 1 改单"},
       {{"0 S", 6}, {"0 M", 12}, {"1 M", -3}}},
      {"a row without a remark takes the dialog's reason",
       Typed({{u"M", u"1"}}),
       u"补单",
       {{"0 Marks", u""}, {"0 M", u"11"}},
       1,
       {"C01/G2 M 1 补单"},
       {{"0 M", 11}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Page, records and loaded cells are built anew for each case, because the call changes all
    // three.
    GridTableMap page = PageRows();
    CDBAddJianshuRecordsList records;
    auto loaded = LoadedCells();
    std::map<std::string, int> expected = Quantities(*loaded);
    // The expectation is the full set of loaded quantities with the case's changes laid over it,
    // so a write to a wrong cell fails the comparison too.
    for (const auto& [key, value] : c.loaded) expected[key] = value;
    // The result counts pieces, not records: 5 in M and 3 in L return 8 with two records.
    EXPECT_EQ(ApplyAppendedPieces(page, c.typed, c.reason, kSizeOrder, records, *loaded), c.appended);
    for (const auto& [key, text] : c.page) {
      // "0 SumNum" splits at the first space into row 0 and field SumNum. Both lookups use at(),
      // so a missing row or field throws instead of being added as an empty one.
      const auto space = key.find(' ');
      const GridRowCell& cell = page.at(std::stoi(key.substr(0, space))).at(CString::FromUtf8(key.substr(space + 1)));
      EXPECT_EQ(cell.m_strText, text) << key;
    }
    EXPECT_EQ(RecordTexts(records), c.records);
    EXPECT_EQ(Quantities(*loaded), expected);
  }
}

// The second call works on what the first one left: M goes 10, 15, 17 and L 20, 23, so SumNum is
// 17 + 23 + 5 = 45. The two entries for M stay separate records of 5 and 2 and are not merged into
// one of 7.
TEST(OrderAppendPiecesTest, ASecondConfirmationAddsItsRecordsToTheFirstOnes) {
  GridTableMap page = PageRows();
  CDBAddJianshuRecordsList records;
  auto loaded = LoadedCells();
  EXPECT_EQ(ApplyAppendedPieces(page, Typed({{u"M", u"5"}}), CString(), kSizeOrder, records, *loaded), 5);
  EXPECT_EQ(ApplyAppendedPieces(page, Typed({{u"M", u"2"}, {u"L", u"3"}}), CString(), kSizeOrder, records, *loaded), 5);
  EXPECT_EQ(page.at(0).at(u"M").m_strText, CString(u"17"));
  EXPECT_EQ(page.at(0).at(u"SumNum").m_strText, CString(u"45"));
  EXPECT_EQ(RecordTexts(records), (std::vector<std::string>{"C01/G2 M 5 追加", "C01/G2 M 2 追加", "C01/G2 L 3 追加"}));
  EXPECT_EQ(Quantities(*loaded).at("0 M"), 17);
}

TEST(OrderAppendPiecesTest, TheWalkEndsWithTheShorterRowsAndSizeCellsLoseTheirOptions) {
  GridTableMap page = PageRows();
  // Only the typed rows have a row 1 now. Its 9 pieces must be left out of the result and must not
  // bring the row back.
  page.erase(1);
  GridTableMap typed = Typed({{u"M", u"1"}, {u"S", u"x"}}, {{u"M", u"9"}});
  GridRowSetCell(typed[0], u"XL", u"4");  // a size the page row lacks
  CDBAddJianshuRecordsList records;
  // The list is empty on purpose: a typed piece with no loaded cell to grow is still counted and
  // recorded.
  CDBWeavingOrderDetailList loaded;
  EXPECT_EQ(ApplyAppendedPieces(page, typed, CString(), kSizeOrder, records, loaded), 1);
  EXPECT_EQ(page.size(), 1u);
  EXPECT_FALSE(page.at(0).count(u"XL"));
  // S loses its options although its "x" added nothing, so this does not depend on a valid entry.
  for (const char16_t* size : {u"M", u"S"}) EXPECT_FALSE(page.at(0).at(size).Options()) << CString(size).ToUtf8();
  EXPECT_TRUE(page.at(0).at(u"MainColor").Options());
  EXPECT_EQ(records.GetCount(), 1);
}

// Preparing the rows clears the size cells, even one reading "12/30", and drops their options.
// Colours and SumNum keep their text; the total is kept out of sight by hiding its column.
TEST(OrderAppendPiecesTest, TheDialogGetsEmptySizeCellsEditableSizesAndNoRowTotal) {
  const GridTableMap prepared = PrepareAppendRows(PageRows());
  EXPECT_EQ(prepared.at(0).at(u"M").m_strText, CString());
  EXPECT_FALSE(prepared.at(0).at(u"M").Options());
  EXPECT_EQ(prepared.at(1).at(u"L").m_strText, CString());
  EXPECT_EQ(prepared.at(0).at(u"MainColor").m_strText, CString(u"C01"));
  EXPECT_EQ(prepared.at(0).at(u"SumNum").m_strText, CString(u"35"));
  EXPECT_TRUE(prepared.at(0).at(u"SumNum").Options());

  tag_GridCtrl_TableAtrri attr;
  int index = 0;
  for (const char16_t* id : {u"MainColor", u"M", u"L", u"SumNum", u"Marks", u"sumnum"}) {
    tag_GridCtrl_FieldData column;
    column.strColID = id;
    column.iColIndex = static_cast<SHORT>(++index);
    // All columns start hidden and read-only, so each 1 found below was set by
    // PrepareAppendColumns.
    column.isEdit = 0;
    column.isShow = 0;
    attr.mapColumns[id] = column;
    attr.mapColIndex[index] = id;
  }
  PrepareAppendColumns(attr);
  // The order is that of the column indexes, 2, 3 and 6, not that of the names, which would put L
  // before M. "sumnum" passes as a size because only the exact spelling "SumNum" is taken for the
  // total.
  EXPECT_EQ(SizeColumnOrder(attr), (std::vector<CString>{u"M", u"L", u"sumnum"}));  // the test is case-sensitive
  for (const auto& [id, column] : attr.mapColumns) {
    SCOPED_TRACE(id.ToUtf8());
    // Everything but the total is shown, while only the sizes become editable; Marks keeps its
    // isEdit of 0.
    EXPECT_EQ(column.isShow, id == u"SumNum" ? 0 : 1);
    EXPECT_EQ(column.isEdit, id == u"M" || id == u"L" || id == u"sumnum" ? 1 : 0);
  }
}

}  // namespace

// The transfer pages' rules without windows: the rows of the transfer grid, the check before a
// save and the bodies of the transfer lists.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "DBProinvtrans.h"
#include "TransferRows.h"

namespace {

// The lookup uses at(), which throws on an absent row number, so the tests that read cells assert
// the row count first.
CString Cell(const GridTableMap& rows, std::int64_t row, const char16_t* field) {
  return TransferCellText(rows.at(row), field);
}

// The stock lookup's field names differ from the transfer grid's: the size is under cChiMa and the
// stock count under nJianshu, while the grid has cChima and nStockNum. The merge has to translate
// them, so 7 pieces here must come out as nStockNum 7.
GridRowMap StockRow(const char16_t* warehouse, const char16_t* size, const char16_t* pieces) {
  GridRowMap row;
  GridRowSetCell(row, u"cKuanhao", u"KT-1");
  GridRowSetCell(row, u"cMainClrName", u"C01");
  GridRowSetCell(row, u"cCangKu", warehouse);
  GridRowSetCell(row, u"cChiMa", size);
  GridRowSetCell(row, u"nJianshu", pieces);
  GridRowSetCell(row, u"cMainPic", u"a.jpg", 0, 13);
  return row;
}

// A filled row: style, size, source, target and pieces against a stock.
GridRowMap Line(const char16_t* style, const char16_t* size, const char16_t* source, const char16_t* target, int pieces,
                int stock) {
  CDBProinvtransRecords line;
  line.cKuanhao = style;
  line.cChima = size;
  line.cCangKu = source;
  line.cCangKuNew = target;
  line.nJianshu = pieces;
  line.nStockNum = stock;
  // Going through TransferLineRow gives the tests the same cells that the code under test writes
  // and later reads back.
  return TransferLineRow(line);
}

TEST(TransferRows, BlankRowsAreFiveAtFirstThenOneAtATime) {
  GridTableMap rows;
  // An empty map gets rows 0 to 4. The second call below finds rows and adds only number 5, which
  // makes 6 and not 10.
  AppendTransferBlankRows(rows);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.rbegin()->first, 4);
  EXPECT_EQ(Cell(rows, 0, u"nJianshu"), CString(u"0"));
  EXPECT_EQ(Cell(rows, 0, u"nStockNum"), CString(u"0"));
  EXPECT_EQ(rows.at(0).at(u"cKuanhao").m_byCellKind, 14);
  EXPECT_EQ(rows.at(0).at(u"cCangKuNew").m_byCellKind, 14);
  EXPECT_EQ(rows.at(0).at(u"cMainPic").m_byCellKind, 13);
  EXPECT_EQ(rows.at(0).at(u"nJianshu").m_byValueType, 1);
  AppendTransferBlankRows(rows);
  EXPECT_EQ(rows.size(), 6u);
}

// The merged table holds the kept rows, then the chosen ones, then a blank row, and is filled up
// to at least five. So 6 + 1 + 1 gives 8 and 3 + 1 + 1 gives 5, while 0 + 2 + 1 is only 3 and is
// filled to 5.
TEST(TransferRows, ALookupKeepsTheRowsWithASourceAndEndsWithABlankRow) {
  struct Case {
    const char* what;
    int withSource;  // current rows with a source warehouse (one typed row without follows them)
    int chosen;
    size_t rows;
  } cases[] = {
      {"two chosen into a new page", 0, 2, 5},
      {"six with a source, one chosen", 6, 1, 8},
      {"four with a source, one chosen", 4, 1, 6},
      {"three with a source, one chosen", 3, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridTableMap current, chosen;
    for (int i = 0; i < c.withSource; ++i) current.emplace(i, Line(u"KT-0", u"S", u"A仓", u"B仓", 1, 5));
    // This row has no source, so the merge must drop it and put the first chosen row in its place.
    // Both carry style KT-1, so it is the cCangKu check below that tells them apart.
    current.emplace(c.withSource, Line(u"KT-1", u"", u"", u"", 0, 0));  // the row where the style was typed
    // The warehouses alternate so that the order of two chosen rows can be checked.
    for (int i = 0; i < c.chosen; ++i) chosen.emplace(i, StockRow(i % 2 ? u"B仓" : u"A仓", u"M", u"7"));
    const GridTableMap rows = MergeTransferLookupRows(current, chosen);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.rbegin()->first, static_cast<std::int64_t>(c.rows - 1));
    const auto first = static_cast<std::int64_t>(c.withSource);
    EXPECT_EQ(Cell(rows, first, u"cKuanhao"), CString(u"KT-1"));
    EXPECT_EQ(Cell(rows, first, u"cCangKu"), CString(u"A仓"));
    EXPECT_EQ(Cell(rows, first, u"cChima"), CString(u"M"));
    EXPECT_EQ(Cell(rows, first, u"nStockNum"), CString(u"7"));
    // A chosen row arrives with no pieces and no target. Both must be filled in before a save,
    // since CollectTransferLines refuses 0 pieces.
    EXPECT_EQ(Cell(rows, first, u"nJianshu"), CString(u"0"));
    EXPECT_EQ(Cell(rows, first, u"cCangKuNew"), CString());
    EXPECT_EQ(Cell(rows, first, u"cMainPic"), CString(u"a.jpg"));
    EXPECT_EQ(rows.at(first).at(u"cCangKuNew").m_byCellKind, 14);
    if (c.chosen == 2) {
      EXPECT_EQ(Cell(rows, first + 1, u"cCangKu"), CString(u"B仓"));
    }
    EXPECT_EQ(Cell(rows, static_cast<std::int64_t>(c.rows - 1), u"cKuanhao"), CString()) << "a blank row at the end";
  }
}

TEST(TransferRows, DeletedRowsAreNumberedAgain) {
  GridTableMap rows;
  AppendTransferBlankRows(rows);
  rows[1] = Line(u"KT-2", u"S", u"A仓", u"B仓", 1, 1);
  rows[3] = Line(u"KT-4", u"S", u"A仓", u"B仓", 1, 1);
  // Without row 1, the rows 2, 3 and 4 move down by one, so KT-4 goes from 3 to 2. The set holds
  // the numbers from before the removal.
  const GridTableMap kept = WithoutTransferRows(rows, {1});
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept.rbegin()->first, 3);
  EXPECT_EQ(Cell(kept, 2, u"cKuanhao"), CString(u"KT-4"));
  EXPECT_EQ(WithoutTransferRows(rows, {0, 4}).size(), 3u);
}

// CollectTransferLines walks the rows by number, skips blank ones, adds each good row to the list
// and stops at the first bad one. Pieces are checked before the target: a row with 0 pieces and no
// target reports InvalidPieces.
TEST(TransferRows, TheCheckStopsAtTheFirstFailingRowInItsOrder) {
  // The last four cases settle what a duplicate is. The same style, size, source and target twice
  // fails at row 1, but another source, another target or a size differing only in letter case (s
  // and S) makes a separate line.
  struct Case {
    const char* what;
    std::vector<GridRowMap> rows;
    TransferRowsCheck check;
    // The number of the failing row, or -1 when no single row is to blame, which covers both Ok
    // and NoLines.
    std::int64_t failed;
    // Lines accepted before the stop stay in the list: a failure at row 1 still leaves one. A
    // caller must therefore look at the result before using the list.
    int lines;
  } cases[] = {
      {"blank rows only", {TransferBlankRow(), TransferBlankRow()}, TransferRowsCheck::NoLines, -1, 0},
      {"blank rows are skipped",
       {TransferBlankRow(), Line(u"K", u"S", u"A", u"B", 2, 3), TransferBlankRow()},
       TransferRowsCheck::Ok,
       -1,
       1},
      {"no pieces before no target", {Line(u"K", u"S", u"A", u"", 0, 3)}, TransferRowsCheck::InvalidPieces, 0, 0},
      {"negative pieces", {Line(u"K", u"S", u"A", u"B", -1, 3)}, TransferRowsCheck::InvalidPieces, 0, 0},
      {"above the stock", {Line(u"K", u"S", u"A", u"B", 4, 3)}, TransferRowsCheck::AboveStock, 0, 0},
      {"no target",
       {Line(u"K", u"S", u"A", u"B", 1, 3), Line(u"K", u"M", u"A", u"", 1, 3)},
       TransferRowsCheck::NoTarget,
       1,
       1},
      {"target equal to source", {Line(u"K", u"S", u"A", u"A", 1, 3)}, TransferRowsCheck::SameWarehouse, 0, 0},
      {"one stock row twice to one target",
       {Line(u"K", u"S", u"A", u"C", 1, 3), Line(u"K", u"S", u"A", u"C", 1, 3)},
       TransferRowsCheck::Duplicate,
       1,
       1},
      {"two stock rows of one style to one target",
       {Line(u"K", u"S", u"A", u"C", 1, 3), Line(u"K", u"S", u"B", u"C", 1, 3)},
       TransferRowsCheck::Ok,
       -1,
       2},
      {"the same stock to two targets",
       {Line(u"K", u"S", u"A", u"C", 1, 3), Line(u"K", u"S", u"A", u"D", 1, 3)},
       TransferRowsCheck::Ok,
       -1,
       2},
      {"case counts in the key",
       {Line(u"K", u"s", u"A", u"C", 1, 3), Line(u"K", u"S", u"A", u"C", 1, 3)},
       TransferRowsCheck::Ok,
       -1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridTableMap rows;
    // The size before the insertion is the next free number, so the rows are numbered 0, 1, 2 in
    // the case's order.
    for (const GridRowMap& row : c.rows) rows.emplace(static_cast<std::int64_t>(rows.size()), row);
    CDBProinvtransRecordsList lines;
    // Neither -1 nor a row number, so a call that leaves the value unwritten fails even where -1
    // is expected.
    std::int64_t failed = -2;
    EXPECT_EQ(CollectTransferLines(rows, u"DB1", lines, &failed), c.check);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(static_cast<int>(lines.GetCount()), c.lines);
    // The transfer code passed in is stamped on the collected lines; an empty list has no first
    // line to look at.
    if (c.lines > 0) {
      EXPECT_EQ(lines.GetAtIndex(0)->cTransferCode, CString(u"DB1"));
    }
  }
  EXPECT_EQ(TransferRowsCheckText(TransferRowsCheck::NoTarget), CString(u"【调拨仓库】字段不能为空，请返回填写！"));
  EXPECT_EQ(TransferRowsCheckText(TransferRowsCheck::Duplicate),
            CString(u"相同库存新仓库只允许调拨一次，请返回修改数据！"));
}

TEST(TransferRows, BodiesKeepTheTemplatesAndStayValidJson) {
  TransferQueryBody body;
  body.factory = u"F1";
  body.dateBegin = u"2026-12-01";
  body.dateEnd = u"2026-12-17";
  // The whole text is compared, so spacing and key order count too. Empty maps are written as {}
  // and not left out.
  EXPECT_EQ(body.CountBody(),
            CString(u"{\"cucode\": \"F1\",\"sDateBegin\": \"2026-12-01\",\"sDateEnd\": \"2026-12-17\","
                    u"\"ndefaultSortType\": 0,\"fuzzymatchMap\": {},\"sortMap\": {}}"));
  // The quote inside the value must come out escaped, or it would end the JSON string early.
  body.fuzzy = {{u"cMemo", u"a\"b"}};
  body.sort = {{u"dDate", u"d"}};
  // This adds isCheck with the number 1 behind the user's own entries in fuzzymatchMap.
  body.auditedOnly = true;
  EXPECT_EQ(body.PageBody(2, 15),
            CString(u"{\"cucode\": \"F1\",\"nPage\": 2,\"nSize\": 15,\"sDateBegin\": \"2026-12-01\",\"sDateEnd\": "
                    u"\"2026-12-17\",\"ndefaultSortType\": 0,\"fuzzymatchMap\": {\"cMemo\": \"a\\\"b\",\"isCheck\": 1},"
                    u"\"sortMap\": {\"dDate\": \"d\"}}"));
  TransferQueryBody lines;
  lines.factory = u"F1";
  // With this set, exactMatchMap appears between fuzzymatchMap and sortMap; the first body has no
  // such key.
  lines.withExact = true;
  lines.exact = {{u"cKuanhao", u"K1"}};
  EXPECT_EQ(lines.CountBody(),
            CString(u"{\"cucode\": \"F1\",\"sDateBegin\": \"\",\"sDateEnd\": \"\",\"ndefaultSortType\": "
                    u"0,\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cKuanhao\": \"K1\"},\"sortMap\": {}}"));
  // Printing asks for page 1 with all 12 rows in it. Here nPage and nSize stand at the end,
  // whereas PageBody puts them right after cucode.
  EXPECT_EQ(lines.PrintBody(12),
            CString(u"{\"cucode\": \"F1\",\"sDateBegin\": \"\",\"sDateEnd\": \"\",\"ndefaultSortType\": "
                    u"0,\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cKuanhao\": \"K1\"},\"sortMap\": "
                    u"{},\"nPage\": 1,\"nSize\": 12}"));
  // Parsing catches a template that matches its expected text but is broken JSON. The text is
  // converted because a rapidjson Document reads UTF-8 by default.
  for (const CString& text : {body.CountBody(), body.PageBody(1, 1), lines.PrintBody(1)}) {
    rapidjson::Document parsed;
    const std::string utf8 = text.ToUtf8();
    parsed.Parse(utf8.c_str());
    EXPECT_FALSE(parsed.HasParseError()) << utf8;
  }
}

}  // namespace

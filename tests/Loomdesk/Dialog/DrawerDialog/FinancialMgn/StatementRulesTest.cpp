// The piece-rate statement's rules without windows: the rows of the three views and the records
// behind them, the ticked rows' sums to the cent, the items, the save body and the print data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DBQuerySettle.h"
#include "DBSalary.h"
#include "Golden.h"
#include "SalaryStatementRows.h"
#include "StatementItem.h"
#include "StatementPrintDataSet.h"

namespace {

// Comparing as std::string lets the expectations be plain UTF-8 literals.
std::string Utf8(const CString& text) { return text.ToUtf8(); }

// One piece-rate record as a literal. The cases below fill it by position, so the order of the
// fields is part of those literals; reordering them would change the data without touching a
// single case. The texts are UTF-8 and become CString in AddRecord.
struct Record {
  long long id;
  const char* order;
  const char* size;
  const char* colour;
  int pieces;
  double rate;
};

// The style and the colour name are derived from the order and the colour, so two records with the
// same order and colour agree on both. Records therefore differ in their matching data only where
// their literals differ.
void AddRecord(CDBQuerySettleLists& lists, const Record& r) {
  CDBQuerySettleData1 record;
  record.ID = r.id;
  record.cWeaveOrder = CString::FromUtf8(r.order);
  record.cKuanhao = u"K-" + record.cWeaveOrder;
  record.cChiMa = CString::FromUtf8(r.size);
  record.cMainClrInfo = CString::FromUtf8(r.colour);
  record.cMainClrName = u"C-" + record.cMainClrInfo;
  record.nReceiptNum = r.pieces;
  record.fUnitGongJia = r.rate;
  lists.list1.AddCopy(record);
}

// The total is passed in rather than computed, because an order group mixes rates: A1 has 10
// pieces at a shown rate of 0.99, while its 9.90 is really 3.45 + 5.75 + 0.70. An empty colour
// leaves the colour name empty too, not "C-", since an order group stands for no single colour.
void AddGroup(CDBQuerySettleLists& lists, const char* order, const char* size, const char* colour, int pieces,
              double rate, double total) {
  CDBQuerySettleData2 group;
  group.cWeaveOrder = CString::FromUtf8(order);
  group.cKuanhao = u"K-" + group.cWeaveOrder;
  group.cChiMa = CString::FromUtf8(size);
  group.cMainClrInfo = CString::FromUtf8(colour);
  group.cMainClrName = group.cMainClrInfo.IsEmpty() ? CString() : u"C-" + group.cMainClrInfo;
  group.nReceiptNum = pieces;
  group.fUnitGongJia = rate;
  group.fTotalGongJia = total;
  lists.list2.AddCopy(group);
}

// The payroll: A1 (S 红 3 and M 红 5 at 1.15, S 蓝 2 at 0.35), B2 (500 records of 3 at 1.15), C3 (4 at 12.35).
void AddPayrollRecords(CDBQuerySettleLists& lists) {
  // The order of the additions matters: the record view is expected to number its rows by it, so
  // id 3 is at row 2 and id 900 at row 503 (3 + 500 records come before it).
  AddRecord(lists, {1, "A1", "S", "红", 3, 1.15});
  AddRecord(lists, {2, "A1", "M", "红", 5, 1.15});
  AddRecord(lists, {3, "A1", "S", "蓝", 2, 0.35});
  // The ids run from 100 to 599, clear of A1's 1 to 3 and C3's 900. Together they make 1500
  // pieces.
  for (int i = 0; i < 500; ++i) AddRecord(lists, {100 + i, "B2", "L", "黑", 3, 1.15});
  AddRecord(lists, {900, "C3", "M", "白", 4, 12.35});
}

// Three groups without size or colour over the same 504 records: 10 + 1500 + 4 = 1514 pieces and
// 9.90 + 1725.00 + 49.40 = 1784.30.
void PayrollByOrder(CDBQuerySettleLists& lists) {
  AddPayrollRecords(lists);
  AddGroup(lists, "A1", "", "", 10, 0.99, 9.90);
  AddGroup(lists, "B2", "", "", 1500, 1.15, 1725.00);
  AddGroup(lists, "C3", "", "", 4, 12.35, 49.40);
}

// The same payroll with A1 split in three by size and colour. 3.45 + 5.75 + 0.70 is again 9.90, so
// the grand totals must equal those of PayrollByOrder.
void PayrollByColourSize(CDBQuerySettleLists& lists) {
  AddPayrollRecords(lists);
  AddGroup(lists, "A1", "S", "红", 3, 1.15, 3.45);
  AddGroup(lists, "A1", "M", "红", 5, 1.15, 5.75);
  AddGroup(lists, "A1", "S", "蓝", 2, 0.35, 0.70);
  AddGroup(lists, "B2", "L", "黑", 1500, 1.15, 1725.00);
  AddGroup(lists, "C3", "M", "白", 4, 12.35, 49.40);
}

// The lists end with this function, so callers work only with what the returned StatementRows
// holds itself.
StatementRows Built(int view, void (*fill)(CDBQuerySettleLists&)) {
  CDBQuerySettleLists lists;
  fill(lists);
  return BuildStatementRows(view, lists);
}

// Stands in for the user's ticks. The rows keep the keys they had in the full table, because the
// full recordIds is passed along with the picked rows and has to line up with them. A key the
// table lacks throws from at(), so a mistyped case fails instead of passing with fewer rows.
GridTableMap Pick(const GridTableMap& rows, const std::vector<std::int64_t>& keys) {
  GridTableMap picked;
  for (std::int64_t key : keys) picked.emplace(key, rows.at(key));
  return picked;
}

// One payroll goes through the three views and must give the same pieces, money and set of
// records. The record view is fed with PayrollByOrder as well: its 504 rows come from list1, and
// the three groups in list2 add none.
TEST(StatementRows, EveryViewTotalsThePayrollToTheCent) {
  struct Case {
    int view;
    void (*fill)(CDBQuerySettleLists&);
    size_t rows;
  } cases[] = {{kStatementViewOrder, PayrollByOrder, 3},
               {kStatementViewColourSize, PayrollByColourSize, 5},
               {kStatementViewRecord, PayrollByOrder, 504}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    CDBQuerySettleLists lists;
    c.fill(lists);
    const StatementRows built = BuildStatementRows(c.view, lists);
    ASSERT_EQ(built.rows.size(), c.rows);
    const TickedSums all = SumTickedRows(c.view, built.rows);
    EXPECT_EQ(all.pieces, 1514);
    EXPECT_EQ(all.amount.Text(), "1784.30");
    // Zero here means that no record was left without a row to belong to.
    EXPECT_EQ(built.untiedRecords, 0);
    // Every record is settled once whichever view ticks all rows.
    const std::string ids = Utf8(TickedRecordIdText(c.view, built.rows, built.recordIds));
    // Ids are joined by commas, so 503 commas stand for 504 ids. A record named twice or left out
    // would change the count.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ',') + 1, 504);
  }
  const StatementRows byOrder = Built(kStatementViewOrder, PayrollByOrder);
  // Row keys start at 0 and follow the order in which the groups were added: A1, B2, C3.
  EXPECT_EQ(Utf8(StatementCellText(byOrder.rows.at(0), u"fZongGongJia")), "9.90");
  EXPECT_EQ(Utf8(StatementCellText(byOrder.rows.at(1), u"fZongGongJia")), "1725.00");
  EXPECT_EQ(Utf8(StatementCellText(byOrder.rows.at(2), u"fZongGongJia")), "49.40");
  // Ticking the A1 row stands for its three records, although the row itself carries no id, size
  // or colour.
  EXPECT_EQ(Utf8(TickedRecordIdText(kStatementViewOrder, Pick(byOrder.rows, {0}), byOrder.recordIds)), "1,2,3");
  const StatementRows byRecord = Built(kStatementViewRecord, PayrollByOrder);
  // Row 503 is the C3 record: 4 pieces at 12.35 make 49.40.
  EXPECT_EQ(Utf8(StatementCellText(byRecord.rows.at(503), u"fZongGongJia")), "49.40");
  EXPECT_EQ(Utf8(TickedRecordIdText(kStatementViewRecord, Pick(byRecord.rows, {2, 503}), byRecord.recordIds)), "3,900");
}

TEST(StatementRows, FiveHundredRowsOfThreeAtOneFifteenSumExactly) {
  CDBQuerySettleLists lists;
  // A row is worth 3 x 1.15 = 3.45 and the rows are not grouped in this view, so an error in a
  // single row would be added up 500 times before it is compared with 1725.00.
  for (int i = 0; i < 500; ++i) AddRecord(lists, {1 + i, "B2", "L", "黑", 3, 1.15});
  const StatementRows built = BuildStatementRows(kStatementViewRecord, lists);
  EXPECT_EQ(SumTickedRows(kStatementViewRecord, built.rows).amount.Text(), "1725.00");  // floats give 1724.99
}

// An empty selection still gives a printable amount, "0.00", while the id text is empty rather
// than "0".
TEST(StatementRows, NothingTickedSumsToNothing) {
  const TickedSums none = SumTickedRows(kStatementViewOrder, GridTableMap());
  EXPECT_EQ(none.pieces, 0);
  EXPECT_EQ(none.rework, 0);
  EXPECT_EQ(none.amount.Text(), "0.00");
  EXPECT_TRUE(TickedRecordIdText(kStatementViewOrder, GridTableMap(), {}).IsEmpty());
}

TEST(StatementRows, ReworkCountsInTheOrderViewAndOrdersAreNamedInTheOthers) {
  const StatementRows rows = Built(kStatementViewColourSize, PayrollByColourSize);
  // Rows 0, 1 and 4 are A1 S, A1 M and C3 M. The orders are named once per ticked row, so A1
  // appears twice; unlike record ids, order names are not reduced to one.
  EXPECT_EQ(Utf8(SumTickedRows(kStatementViewColourSize, Pick(rows.rows, {0, 1, 4})).orders), "A1,A1,C3");
  CDBQuerySettleLists byOrder;
  AddGroup(byOrder, "A1", "", "", 10, 0.99, 9.90);
  // Set on the stored group after it was added, since AddGroup has no parameter for it. The order
  // view must report it as the rework sum.
  byOrder.list2.GetAtIndex(0)->nNum = 2;
  const StatementRows orderRows = BuildStatementRows(kStatementViewOrder, byOrder);
  EXPECT_EQ(SumTickedRows(kStatementViewOrder, orderRows.rows).rework, 2);
}

// The colour-and-size rows and the records tied to them.
TEST(StatementRows, ColourSizeRowsTakeTheirRecords) {
  struct Case {
    const char* name;
    std::vector<int> rowPieces;  // rows of A1 S 红 at 1.15, all equal
    std::vector<Record> records;
    std::vector<const char*> idsOfRow;  // per row
    int untied;
  } cases[] = {
      {"one row takes its records", {8}, {{1, "A1", "S", "红", 3, 1.15}, {2, "A1", "S", "红", 5, 1.15}}, {"1,2"}, 0},
      {"equal rows share them by their pieces",
       {3, 3},
       {{1, "A1", "S", "红", 3, 1.15}, {2, "A1", "S", "红", 3, 1.15}},
       {"1", "2"},
       0},
      {"a record beyond the rows' pieces goes to the first",
       {3, 3},
       {{1, "A1", "S", "红", 3, 1.15}, {2, "A1", "S", "红", 3, 1.15}, {3, "A1", "S", "红", 3, 1.15}},
       {"1,3", "2"},
       0},
      {"another rate ties to no row", {3}, {{1, "A1", "S", "红", 3, 1.15}, {2, "A1", "S", "红", 3, 1.20}}, {"1"}, 1},
      {"colours compare exactly", {3}, {{1, "A1", "S", "红", 3, 1.15}, {2, "A1", "s", "红", 3, 1.15}}, {"1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBQuerySettleLists lists;
    for (const Record& r : c.records) AddRecord(lists, r);
    // All the groups share one order, size, colour and rate, so only the pieces can decide which
    // row takes which record.
    for (int pieces : c.rowPieces) AddGroup(lists, "A1", "S", "红", pieces, 1.15, pieces * 1.15);
    const StatementRows built = BuildStatementRows(kStatementViewColourSize, lists);
    // An untied record is counted here and appears in no row's ids. In the last case the texts
    // differ in the size, "S" against "s", and the colour is the same; the letter case alone keeps
    // record 2 out.
    EXPECT_EQ(built.untiedRecords, c.untied);
    // With rows of 3 and 3 pieces and three records of 3, record 1 fills row 0 and record 2 fills
    // row 1. Record 3 finds no room left and falls back to row 0, which gives "1,3" and "2".
    for (size_t row = 0; row < c.idsOfRow.size(); ++row)
      EXPECT_EQ(Utf8(TickedRecordIdText(kStatementViewColourSize, Pick(built.rows, {static_cast<int>(row)}),
                                        built.recordIds)),
                c.idsOfRow[row])
          << "row " << row;
  }
}

// A second C3 group makes rows 2 and 3 alike, and both lead to record 900. The id must still be
// listed once, otherwise one record would stand in the settlement twice.
TEST(StatementRows, AnOrderTickedTwiceNamesItsRecordsOnce) {
  CDBQuerySettleLists lists;
  PayrollByOrder(lists);
  AddGroup(lists, "C3", "", "", 4, 12.35, 49.40);
  const StatementRows built = BuildStatementRows(kStatementViewOrder, lists);
  EXPECT_EQ(Utf8(TickedRecordIdText(kStatementViewOrder, Pick(built.rows, {2, 3}), built.recordIds)), "900");
}

// The typed text is read as a decimal and rounded half up: "1.005" gives 1.01. Going through a
// double would give 1.00, because the nearest double lies just below 1.005. Text that is no
// number, and empty text, count as 0.00.
TEST(StatementItems, AmountsAreReadAsDecimals) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"-50", "-50.00"}, {"abc", "0.00"}, {"12.5", "12.50"}, {"20", "20.00"}, {"1.005", "1.01"}, {"", "0.00"}};
  for (const Case& c : cases) {
    const StatementItem item = MakeStatementItem(u"扣款", u"2024-3-5", CString::FromUtf8(c.typed), u"");
    EXPECT_EQ(item.amount.Text(), c.shown) << c.typed;
    EXPECT_EQ(Utf8(StatementCellText(StatementItemRows({item}).at(0), u"JE")), c.shown) << c.typed;
  }
  const std::vector<StatementItem> items = {MakeStatementItem(u"扣款", u"2024-3-5", u"-50", u""),
                                            MakeStatementItem(u"补贴", u"2024-3-5", u"20", u"")};
  EXPECT_EQ(StatementItemsSum(items).Text(), "-30.00");
  EXPECT_EQ(StatementItemsSum({}).Text(), "0.00");
}

// Rows carry no identity of their own, so a ticked row removes one item equal to it. With two
// twins, ticking one row must leave the other twin in place, and ticking both must remove two
// items, not the same one twice.
TEST(StatementItems, TickedRowsRemoveTheFirstEqualItemEach) {
  const StatementItem twin = MakeStatementItem(u"扣款", u"2024-3-5", u"-5", u"迟到");
  const StatementItem other = MakeStatementItem(u"补贴", u"2024-3-6", u"20", u"");
  struct Case {
    const char* name;
    std::vector<std::int64_t> ticked;
    size_t left;
  } cases[] = {{"both twins", {0, 1}, 1}, {"one twin", {1}, 2}, {"everything", {0, 1, 2}, 0}};
  for (const Case& c : cases) {
    // Built again for each case, because RemoveStatementItems shrinks the vector it is given.
    std::vector<StatementItem> items = {twin, twin, other};
    const GridTableMap rows = StatementItemRows(items);
    EXPECT_EQ(RemoveStatementItems(items, Pick(rows, c.ticked)), static_cast<int>(c.ticked.size())) << c.name;
    EXPECT_EQ(items.size(), c.left) << c.name;
  }
  // A row that matches no item removes nothing.
  std::vector<StatementItem> items = {other};
  // The row describes the twin, while the list holds just the other item, as when the table is
  // older than the list.
  GridTableMap stale = StatementItemRows({twin});
  EXPECT_EQ(RemoveStatementItems(items, stale), 0);
  EXPECT_EQ(items.size(), 1u);
}

// JE is zgj with the sample items applied: 1784.30 - 50 + 20 = 1754.30. The ID, the deletion
// fields, sfje and cSFMgnCode are left alone on purpose, so the save test also pins their defaults
// (-1, 0, 0.0 and empty texts). dDate holds an SQL expression as ordinary text.
void FillSample(CDBSalarySettle& settle) {
  settle.nFgNum = 2;
  settle.nTotalNum = 1514;
  settle.zgj = 1784.30;
  settle.JE = 1754.30;
  settle.cCode = u"1,2,3";
  settle.DateStart = u"2026-3-1";
  settle.DateEnd = u"2026-3-31";
  settle.cCusName = u"计件员工";
  settle.cCusCode = u"W1";
  settle.cUCode = u"DEMO01";
  settle.dDate = u"CONVERT(varchar(50), GETDATE(), 20)";
  settle.Operator = u"管理员";
  settle.cType = u"工价结算单";
  settle.cGroupType = u"0";
  settle.cGxName = u"--全部--";
  settle.Remark = u"三月";
}

TEST(StatementSaveBody, KeepsTheMemberOrderTheBlanksAndAnEmptyItemList) {
  CDBSalarySettle settle;
  FillSample(settle);
  // The body is compared as text, so member order and number form count: 1784.30 is written as
  // 1784.3 and a zero double as 0.0. The dDate line needs the R"x( delimiter because its value
  // ends in a bracket followed by a quote, which would close a plain raw string early.
  const std::string settleJson =
      R"({"ID":-1,"nFgNum":2,"nTotalNum":1514,"bIsDeleted":0,"zgj":1784.3,"sfje":0.0,"JE":1754.3,"cCode":"1,2,3",)"
      R"("DateStart":"2026-3-1","DateEnd":"2026-3-31","cCusName":"计件员工","cCusCode":"W1","cUCode":"DEMO01",)"
      R"x("dDate":"CONVERT(varchar(50), GETDATE(), 20)","Operator":"管理员","cType":"工价结算单","cGroupType":"0",)x"
      R"("cGxName":"--全部--","cSFMgnCode":"","cDeletedMan":"","cDeletedDate":"","Remark":"三月"})";
  // The two blanks before "itemList" belong to the expected text, and an empty list is written as
  // [] instead of being left out.
  EXPECT_EQ(Utf8(StatementSaveBody(settle, {})), R"({"settle":)" + settleJson + R"(,  "itemList":[]})");
  // The arguments are name, date, amount and remark, while the body lists date, amount, name and
  // remark. The quotes in the first remark check that item texts are escaped.
  const std::vector<StatementItem> items = {MakeStatementItem(u"扣款", u"2026-3-5", u"-50", u"迟到\"两次\""),
                                            MakeStatementItem(u"补贴", u"2026-3-6", u"20", u"")};
  EXPECT_EQ(Utf8(StatementSaveBody(settle, items)),
            R"({"settle":)" + settleJson +
                R"(,  "itemList":[{"ddate":"2026-3-5","itemJe":-50.0,"itemName":"扣款","remark":"迟到\"两次\""},)"
                R"({"ddate":"2026-3-6","itemJe":20.0,"itemName":"补贴","remark":""}]})");
}

TEST(StatementPrintDataSet, EachViewAndTheShippingMapping) {
  CDBSalarySettle settle;
  FillSample(settle);
  settle.ID = 41;
  const std::vector<StatementItem> items = {MakeStatementItem(u"扣款", u"2026-3-5", u"-50", u"迟到"),
                                            MakeStatementItem(u"补贴", u"2026-3-6", u"20", u"")};
  // Resolves the one code W1 and returns an empty text for others, so a wrong code shows up as a
  // missing name in the golden file.
  auto lookup = [](const CString& id) { return id == u"W1" ? CString(u"计件员工") : CString(); };
  struct Case {
    int view;
    void (*fill)(CDBQuerySettleLists&);
    std::vector<std::int64_t> ticked;
    const char* golden;
  } cases[] = {
      {kStatementViewOrder, PayrollByOrder, {0, 2}, "statement/piece-rate-by-order.golden.xml"},
      {kStatementViewColourSize, PayrollByColourSize, {0, 1}, "statement/piece-rate-by-colour-size.golden.xml"},
      {kStatementViewRecord, PayrollByOrder, {0, 503}, "statement/piece-rate-by-record.golden.xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Pick copies the rows, so the temporary from Built may end here. The keys keep their gaps, 0
    // and 2 or 0 and 503, as they do when a user ticks rows that are not adjacent.
    const GridTableMap ticked = Pick(Built(c.view, c.fill).rows, c.ticked);
    StatementPrintInput input;
    // The input holds plain pointers to the settlement, the rows and the items, so these must live
    // until BuildStatementDataSet returns.
    input.settle = &settle;
    input.tickedRows = &ticked;
    input.items = &items;
    input.userName = lookup;
    input.now = u"2026-03-31 18:00:00";
    loom::testing::ExpectMatchesGolden(c.golden, Utf8(BuildStatementDataSet(input)));
  }
  // The shipping page's rows print under their own names; its customer is the name itself.
  GridTableMap shipped;
  GridRowMap& row = shipped[0];
  // Each cell holds "v-" and its own field name, so the golden file shows which field was printed
  // under which name.
  for (const char16_t* field : {u"cSFMgnCode", u"cCode", u"fPriceSingle", u"fPrice", u"nJianshu", u"cKuanhao",
                                u"cChiMa", u"cMainClrName", u"dFinishedDate", u"cMatchClrName", u"ID"})
    GridRowSetCell(row, field, CString(u"v-") + field);
  CDBSalarySettle shipping;
  FillSample(shipping);
  shipping.cType = u"发货结算单";
  // W1 is a code the lookup can resolve. If the shipping print looked its customer up, the result
  // would read 计件员工 instead of W1.
  shipping.cCusName = u"W1";
  StatementPrintInput input;
  input.kind = StatementKind::Shipping;
  input.settle = &shipping;
  input.tickedRows = &shipped;
  input.userName = lookup;
  input.now = u"2026-03-31 18:00:00";
  loom::testing::ExpectMatchesGolden("statement/shipping.golden.xml", Utf8(BuildStatementDataSet(input)));
}

TEST(StatementPrintDataSet, TemplatesByView) {
  EXPECT_EQ(Utf8(StatementTemplatePath(u"D:\\程序", StatementKind::PieceRate, 0)),
            "D:\\程序\\Rpts\\结算单\\按加工单.repx");
  EXPECT_EQ(Utf8(StatementTemplatePath(u"D:\\程序", StatementKind::PieceRate, 1)),
            "D:\\程序\\Rpts\\结算单\\按颜色尺码.repx");
  // A view number other than 0 and 1, here 7, takes the template of the record view.
  EXPECT_EQ(Utf8(StatementTemplatePath(u"D:\\程序", StatementKind::PieceRate, 7)),
            "D:\\程序\\Rpts\\结算单\\按收发明细.repx");
  EXPECT_EQ(Utf8(StatementTemplatePath(u"D:\\程序", StatementKind::Shipping, 0)),
            "D:\\程序\\Rpts\\结算单\\发货结算单.repx");
}

}  // namespace

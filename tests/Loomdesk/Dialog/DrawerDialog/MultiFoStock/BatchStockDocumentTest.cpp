// The batch stock document as data: the lines of the entry table, the stock and order rules,
// the saved lines as rows, the submit's id and the line-delete body.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MultiCountGrid.h"
#include "MultiForStockDocument.h"
#include "MultiForStockLogic.h"
#include "MultiForStockScan.h"
#include "Wnd.h"

namespace {

// Builds a row of the entry table for one fixed colour pair. The caller's cells are applied last,
// so they can add to the defaults or replace them. Cells of a size are named by the size followed
// by nJianshu or fWeight, as in SnJianshu for S.
GridRowMap EntryRow(std::vector<std::pair<const char16_t*, const char16_t*>> cells) {
  GridRowMap row;
  GridRowReplaceCell(row, u"MainColor", u"C01");
  GridRowReplaceCell(row, u"MainColorInfo", u"藏青");
  GridRowReplaceCell(row, u"MatchColor", u"C02");
  GridRowReplaceCell(row, u"MatchColorInfo", u"米白");
  GridRowReplaceCell(row, u"MatahClrCylinder", u"G2");
  for (const auto& [field, text] : cells) GridRowReplaceCell(row, field, text);
  return row;
}

// A line of the colour pair C01 藏青 / C02 米白 (pieces also as its not-yet-handled figure).
struct L {
  const char16_t* size;
  int pieces;
  // The default lets most cases give just size and pieces; a case about the colour name overrides
  // it.
  const char16_t* mainInfo = u"藏青";
};

// The pieces go into both nJianshu and nunSend, so the same helper can build lines to save, stock
// rows and an order's open figures, whichever of the two fields a rule reads.
std::unique_ptr<CDBSFMgnRecordsList> List(const std::vector<L>& wanted) {
  auto list = std::make_unique<CDBSFMgnRecordsList>();
  for (const L& want : wanted) {
    CDBSFMgnRecordsData line;
    line.cMainClrName = u"C01";
    line.cMainClrInfo = want.mainInfo;
    line.cMatchClrName = u"C02";
    line.cMatchClrInfo = u"米白";
    line.cChiMa = want.size;
    line.nJianshu = want.pieces;
    line.nunSend = want.pieces;
    list->AddCopy(line);
  }
  return list;
}

struct Got {
  CString size;
  int pieces;
};
// Reduces the lines to size and pieces, so a test can check order and counts without the other
// fields.
std::vector<Got> Lines(const CDBSFMgnRecordsList& list) {
  std::vector<Got> got;
  for (int i = 0; i < static_cast<int>(list.GetCount()); ++i)
    got.push_back({list.GetAtIndex(i)->cChiMa, list.GetAtIndex(i)->nJianshu});
  return got;
}

// Row 0 has S 2 and M 1, row 1 has S 4 and M 0. Going through the sizes first and the rows second
// gives M 1, S 2, S 4; the M of 0 gives no line.
TEST(BatchStockDocumentLinesTest, TheEntryTableGivesLinesBySizeThenRow) {
  CDBSFMgnRecordsData model;
  model.cSFMgnCode = u"CK001";
  model.fPriceSingle = 1.5;
  GridTableMap rows;
  rows.emplace(0, EntryRow({{u"SnJianshu", u"2"}, {u"MnJianshu", u"1"}, {u"SfWeight", u"0.5"}}));
  rows.emplace(1, EntryRow({{u"SnJianshu", u"4"}, {u"MnJianshu", u"0"}}));
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(CollectEntryLines(rows, {u"M", u"S"}, FALSE, model, nullptr, lines), EntryLinesResult::Collected);
  const std::vector<Got> got = Lines(lines);
  ASSERT_EQ(got.size(), 3u) << "a count of 0 gives no line";
  EXPECT_EQ(got[0].size, u"M");
  EXPECT_EQ(got[1].size, u"S");
  EXPECT_EQ(got[1].pieces, 2);
  EXPECT_EQ(got[2].pieces, 4) << "within a size, row order";
  // Index 1 is size S of row 0. Its code and unit price come from the model, its weight from
  // SfWeight, and its amount is 2 x 1.5 = 3.0.
  const CDBSFMgnRecordsData* first = lines.GetAtIndex(1);
  EXPECT_EQ(first->cSFMgnCode, u"CK001");
  EXPECT_EQ(first->cMatchClrCylinder, u"G2") << "the entry table's own key spelling";
  EXPECT_DOUBLE_EQ(first->fWeight, 0.5);
  EXPECT_DOUBLE_EQ(first->fPrice, 3.0);

  // Without sizes, one line per row of its totals.
  rows.clear();
  rows.emplace(0, EntryRow({{u"nAllJianshu", u"3"}, {u"fAllWeight", u"1.2"}}));
  rows.emplace(1, EntryRow({{u"nAllJianshu", u"0"}}));
  // The list still holds the three lines from before, so the single line expected next also shows
  // that collecting replaces the old content. With TRUE the passed size S plays no part and the
  // line is marked 不分尺码.
  ASSERT_EQ(CollectEntryLines(rows, {u"S"}, TRUE, model, nullptr, lines), EntryLinesResult::Collected);
  ASSERT_EQ(Lines(lines).size(), 1u);
  EXPECT_EQ(lines.GetAtIndex(0)->cChiMa, u"不分尺码");
  EXPECT_EQ(lines.GetAtIndex(0)->nJianshu, 3);
}

// The heavy weight stands in the second row, after a row that is fine by itself. The list must
// still come back empty, so that a refused save leaves no partial lines. 999.99 is accepted, and
// so is row 0, which has no weight cell.
TEST(BatchStockDocumentLinesTest, AThousandKilosStopsTheWholeSave) {
  const struct {
    const char16_t* weight;
    EntryLinesResult result;
  } cases[] = {{u"1000", EntryLinesResult::TooHeavy}, {u"999.99", EntryLinesResult::Collected}};
  for (const auto& c : cases) {
    GridTableMap rows;
    rows.emplace(0, EntryRow({{u"SnJianshu", u"1"}}));
    rows.emplace(1, EntryRow({{u"SnJianshu", u"1"}, {u"SfWeight", c.weight}}));
    CDBSFMgnRecordsList lines;
    EXPECT_EQ(CollectEntryLines(rows, {u"S"}, FALSE, CDBSFMgnRecordsData(), nullptr, lines), c.result);
    EXPECT_EQ(lines.GetCount(), c.result == EntryLinesResult::TooHeavy ? 0u : 2u);
  }
}

// The entry has 5 pieces, and what is already recorded is taken off: 3 recorded leave 2 and none
// leave 5. With 5 or 7 recorded nothing is left, and there is no line rather than one with zero or
// negative pieces.
TEST(BatchStockDocumentLinesTest, AScannedEntryAddsOnlyWhatIsNotRecordedYet) {
  const struct {
    int recorded;
    int pieces;  // 0: no line
  } cases[] = {{5, 0}, {3, 2}, {7, 0}, {0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    CDBSFMgnRecordsData model;
    model.fPriceSingle = 2.5;
    GridTableMap rows;
    rows.emplace(0, EntryRow({{u"SnJianshu", u"5"}, {u"SfWeight", u"2"}}));
    CString askedSize;
    // The lookup receives the main colour number, the matching colour and the size. It is passed
    // by pointer; the tests above pass nullptr, and there the counts are taken as typed.
    const RecordedLookup recorded = [&](const CString& main, const CString&, const CString& size) {
      EXPECT_EQ(main, u"C01");
      askedSize = size;
      return RecordedPieces{c.recorded, 0.5};
    };
    CDBSFMgnRecordsList lines;
    CollectEntryLines(rows, {u"S"}, FALSE, model, &recorded, lines);
    EXPECT_EQ(askedSize, u"S");
    if (c.pieces == 0) {
      EXPECT_EQ(lines.GetCount(), 0u);
      continue;
    }
    ASSERT_EQ(lines.GetCount(), 1u);
    EXPECT_EQ(lines.GetAtIndex(0)->nJianshu, c.pieces);
    // The amount follows the remaining pieces, not the typed ones: 2 x 2.5 = 5.0 when 3 are
    // recorded. The weight is reduced separately, 2 - 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(lines.GetAtIndex(0)->fPrice, c.pieces * 2.5);
    EXPECT_DOUBLE_EQ(lines.GetAtIndex(0)->fWeight, 1.5);
  }
}

// With an order, a line has to stay within both its stock row and the order's figure, and each
// limit has its own message. Six pieces against a figure of 5 are refused even though the stock is
// 9. The case with a bad second line makes sure that a line is compared with the row of its own
// size, not with the first row.
TEST(BatchStockDocumentRulesTest, StockOutLinesMeetTheirOwnStockRowAndFigure) {
  const struct {
    const char* name;
    std::vector<L> lines, stock, figures;
    bool withOrder;
    const char16_t* refusal;
  } cases[] = {
      {"neither stock nor figure", {L{u"S", 1}}, {}, {}, true, u"库存不足！"},
      {"a figure without a stock row", {L{u"S", 1}}, {}, {L{u"S", 5}}, true, u"出库件数不允许超过入库件数！"},
      {"above the figure", {L{u"S", 6}}, {L{u"S", 9}}, {L{u"S", 5}}, true, u"库存不足！"},
      {"the second line above its stock",
       {L{u"S", 2}, L{u"M", 4}},
       {L{u"S", 9}, L{u"M", 3}},
       {L{u"S", 9}, L{u"M", 9}},
       true,
       u"出库件数不允许超过入库件数！"},
      {"within both", {L{u"S", 2}, L{u"M", 3}}, {L{u"S", 2}, L{u"M", 3}}, {L{u"S", 5}, L{u"M", 5}}, true, u""},
      {"without an order, above its stock",
       {L{u"S", 4}},
       {L{u"S", 3}},
       {},
       false,
       u"主色藏青 配色米白 尺码S的库存不足！"},
      {"without an order, no stock row", {L{u"L", 1}}, {L{u"S", 3}}, {}, false, u"主色藏青 配色米白 尺码L的库存不足！"},
      {"without an order, two dye lots together", {L{u"S", 5}}, {L{u"S", 3}, L{u"S", 2}}, {}, false, u""},
      {"the colour name must agree",
       {L{u"S", 1, u"酒红"}},
       {L{u"S", 3}},
       {},
       false,
       u"主色酒红 配色米白 尺码S的库存不足！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto figures = List(c.figures);
    // A null figure list, not an empty one, selects the rule without an order. That rule names the
    // colours and the size in its message and adds up matching stock rows, so 3 + 2 covers a line
    // of 5. The figures are kept in a variable because a raw pointer to them is passed.
    EXPECT_EQ(StockOutRefusal(*List(c.lines), *List(c.stock), c.withOrder ? figures.get() : nullptr),
              CString(c.refusal));
  }
}

// Reaching the figure is allowed (2 of 2) and exceeding it is refused with the size named (M, 6 of
// 5).
TEST(BatchStockDocumentRulesTest, AnOrdersRangeNamesTheSizeAbove) {
  EXPECT_EQ(OrderRangeRefusal(*List({L{u"S", 2}, L{u"M", 6}}), *List({L{u"S", 2}, L{u"M", 5}})),
            u"尺码M的输入件数不允许超出范围！");
  EXPECT_EQ(OrderRangeRefusal(*List({L{u"S", 2}}), *List({L{u"S", 2}})), u"");
  EXPECT_EQ(OrderRangeRefusal(*List({L{u"XL", 9}}), *List({L{u"S", 2}})), u"") << "no figure, no range";
}

TEST(BatchStockDocumentSavedTest, MergedRowsSumByStyleColoursAndSize) {
  const auto owned = List({{u"S", 2}, {u"S", 3}, {u"M", 1}});
  CDBSFMgnRecordsList& lines = *owned;
  CDBSFMgnRecordsData& a = *lines.GetAtIndex(0);
  CDBSFMgnRecordsData& b = *lines.GetAtIndex(1);
  // These references point into the list, so no line is added after them.
  CDBSFMgnRecordsData& c = *lines.GetAtIndex(2);
  a.ID = 11;
  a.cCode = u"JG1";
  a.fPrice = 2.0;
  a.fWeight = 0.5;
  a.cType = u"RK";
  b.ID = 12;
  b.cCode = u"JG2";
  b.fPrice = 3.0;
  b.fWeight = 0.75;
  c.ID = 13;
  // The type starts with the letters of RK, and its row is expected to show the text of RK.
  // Changing the order in which types are tried would change this result.
  c.cType = u"RKTH";

  // The two S lines become one row: 2 + 3 pieces, 2.0 + 3.0 in amount, 0.5 + 0.75 in weight. The M
  // line stays a row of its own.
  const GridTableMap merged = SavedLineRows(lines, TRUE);
  ASSERT_EQ(merged.size(), 2u);
  const GridRowMap& first = merged.at(0);
  EXPECT_EQ(CountCellText(first, u"nJianshu"), u"5");
  EXPECT_EQ(CountCellText(first, u"fPrice"), u"5.00");
  EXPECT_EQ(CountCellText(first, u"fWeight"), u"1.25");
  // A merged row stands for several saved lines, so it has no cell at all for the document code
  // and the id, rather than an empty one or the first line's value.
  EXPECT_EQ(first.count(GridFieldId(u"cCode")), 0u);
  EXPECT_EQ(first.count(GridFieldId(u"ID")), 0u);
  EXPECT_EQ(CountCellText(first, u"cType"), u"入库");

  const GridTableMap apart = SavedLineRows(lines, FALSE);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_EQ(CountCellText(apart.at(1), u"ID"), u"12");
  EXPECT_EQ(CountCellText(apart.at(1), u"cCode"), u"JG2");
  EXPECT_EQ(CountCellText(apart.at(2), u"cType"), u"入库") << "RK found first";

  // A type that is not known shows an empty text instead of its raw code.
  const auto none = List({{u"S", 1}});
  none->GetAtIndex(0)->cType = u"ZZ";
  EXPECT_EQ(CountCellText(SavedLineRows(*none, FALSE).at(0), u"cType"), u"");
}

TEST(BatchStockDocumentRequestsTest, TheSubmitsFirstIdAndTheDeleteBody) {
  // The reply may be an array or a bare number. Zero means that there is no id, which covers both
  // an empty array and an empty text.
  const struct {
    const char16_t* data;
    long long id;
  } ids[] = {{u"[57]", 57}, {u"[57,58]", 57}, {u"57", 57}, {u"[]", 0}, {u"", 0}};
  for (const auto& c : ids) EXPECT_EQ(CDBSFMgnRecordsList::FirstSubmittedId(c.data), c.id) << CString(c.data).ToUtf8();

  // The body is compared as text, including the blank after the opening brace. Texts must be
  // escaped, while the ids stand unquoted in an array.
  EXPECT_EQ(
      CDBSFMgnRecordsList::DeleteLinesBody(u"admin", u"a\"b", u"RK1", u"3,4", u"F01"),
      u"{ \"cmemo\": \"a\\\"b\",\"coperator\": \"admin\",\"csfcode\": \"RK1\",\"cucode\": \"F01\",\"ids\": [3,4]}");
  // A line break and a backslash in the memo stay inside its text; blanks around the ids go.
  EXPECT_EQ(
      CDBSFMgnRecordsList::DeleteLinesBody(u"admin", u"退\n\\", u"RK1", u" 3 , 4", u"F01"),
      u"{ \"cmemo\": \"退\\n\\\\\",\"coperator\": \"admin\",\"csfcode\": \"RK1\",\"cucode\": \"F01\",\"ids\": [3,4]}");
  // The ids go into the body without quotes, so a text that would break out of the array gives an
  // empty body instead of a request. An empty id text is valid and gives an empty array.
  EXPECT_EQ(CDBSFMgnRecordsList::DeleteLinesBody(u"admin", u"m", u"RK1", u"1]}", u"F01"), u"");
  EXPECT_EQ(CDBSFMgnRecordsList::DeleteLinesBody(u"admin", u"m", u"RK1", u"", u"F01"),
            u"{ \"cmemo\": \"m\",\"coperator\": \"admin\",\"csfcode\": \"RK1\",\"cucode\": \"F01\",\"ids\": []}");
}

}  // namespace

namespace {

ScannedTicket Ticket(const char16_t* code, int pieces, double weight = 0.0) {
  ScannedTicket ticket;
  ticket.code = code;
  ticket.pieces = pieces;
  ticket.weight = weight;
  return ticket;
}

// Add takes the order, its total, its unsent figure and the ticket. The scanned pieces add up
// within an order (10 + 10 for JG1), while the unsent figure is that of the latest call, 20 and
// not 30.
TEST(BatchStockScanRecordsTest, CodesMatchInAnyCaseAndADeletionLowersItsOwnOrder) {
  ScanRecords records;
  records.Add(u"JG1", 40, 30, Ticket(u"ab01", 10, 1.5));
  records.Add(u"JG1", 40, 20, Ticket(u"AB02", 10, 1.0));
  records.Add(u"JG2", 25, 15, Ticket(u"cd01", 5, 0.5));
  EXPECT_TRUE(records.Scanned(u"AB01"));
  // A blank in front of the code is ignored as well as its letter case.
  EXPECT_TRUE(records.Scanned(u" Ab02"));
  EXPECT_EQ(records.TotalPieces(), 25);
  EXPECT_EQ(records.Counters().at(u"JG1").scanned, 20);
  EXPECT_EQ(records.Counters().at(u"JG1").total, 40);
  EXPECT_EQ(records.Counters().at(u"JG1").unsent, 20);

  // The rows run in sequence on the same records, so the expected totals build on the row before:
  // 25 - 10 = 15, unchanged, 15 - 5 = 10, unchanged. Reordering them would break the figures.
  const struct {
    const char16_t* code;
    bool removed;
    const char16_t* order;
    int total, jg1, jg2;
  } deletions[] = {
      {u"AB01", true, u"JG1", 15, 10, 5},  // the scanned code in another case
      {u"ab01", false, u"", 15, 10, 5},    // gone already
      {u"CD01", true, u"JG2", 10, 10, 0},  // an order that is not the last one
      {u"ZZ99", false, u"", 10, 10, 0},
  };
  for (const auto& d : deletions) {
    SCOPED_TRACE(CString(d.code).ToUtf8());
    const auto removed = records.Remove(d.code);
    EXPECT_EQ(removed.has_value(), d.removed);
    if (removed) {
      EXPECT_EQ(removed->first, CString(d.order));
    }
    EXPECT_EQ(records.TotalPieces(), d.total);
    EXPECT_EQ(records.Counters().at(u"JG1").scanned, d.jg1);
    EXPECT_EQ(records.Counters().at(u"JG2").scanned, d.jg2);
  }
  EXPECT_FALSE(records.Scanned(u"ab01")) << "a deleted code may be scanned again";
  // JG1 had 1.5 + 1.0, and removing AB01 takes off that ticket's own weight.
  EXPECT_DOUBLE_EQ(records.Counters().at(u"JG1").weight, 1.0);

  // A verification starts the counters again; the codes stay scanned.
  records.ResetCounters();
  EXPECT_EQ(records.TotalPieces(), 0);
  // The order keeps its entry with a count of 0; at() would throw if the reset had dropped it.
  EXPECT_EQ(records.Counters().at(u"JG1").scanned, 0);
  EXPECT_TRUE(records.Scanned(u"ab02"));
}

// Catches the finished codes through OnScanInput, so a test sees what a scan hands over without a
// page behind it.
class Collector : public CMultiForStockLogic {
 public:
  explicit Collector(CWnd* owner) : CMultiForStockLogic(owner) {}
  void OnScanInput(const CString& text) override { codes.push_back(text); }
  std::vector<CString> codes;
};

TEST(BatchStockScanKeysTest, KeysAreCollectedAsTypedUntilEnterOrAPause) {
  CWnd owner;
  Collector collector(&owner);
  // The characters gather until "\r" passes them on as one code; the Enter itself is not part of
  // it.
  for (const char16_t* key : {u"a", u"b", u"-", u"1", u"\r"}) collector.OnScanKey(key);
  ASSERT_EQ(collector.codes.size(), 1u);
  EXPECT_EQ(collector.codes[0], u"ab-1") << "the key's text, not its key code";
  // A pause (timer 10) drops what was collected; another timer does not.
  for (const char16_t* key : {u"1", u"2"}) collector.OnScanKey(key);
  collector.OnScanTimer(11);
  EXPECT_EQ(collector.CollectedText(), u"12");
  collector.OnScanTimer(CMultiForStockLogic::kScanTimer);
  EXPECT_EQ(collector.CollectedText(), u"");
  // The tab adds nothing to the collected text, so the Enter after it hands over an empty code.
  collector.OnScanKey(u"\t");
  collector.OnScanKey(u"\r");
  ASSERT_EQ(collector.codes.size(), 2u);
  EXPECT_EQ(collector.codes[1], u"") << "Enter alone passes an empty code";
  // Without an owner nothing is collected.
  Collector orphan(nullptr);
  orphan.OnScanKey(u"1");
  orphan.OnScanKey(u"\r");
  EXPECT_TRUE(orphan.codes.empty());
}

}  // namespace

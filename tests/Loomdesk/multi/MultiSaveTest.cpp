// The save of typed input as data: which amounts of a kept order go out, the limit lines,
// the amount checks before a save, the yarn rows and records, and the unsent pieces.
#include <gtest/gtest.h>

#include <optional>

#include "MultiCountGrid.h"
#include "MultiSave.h"
#include "MultiYarn.h"

namespace {

// The sizes map keeps the row totals under the empty size and one entry for each named size. The
// tests below depend on that difference between the totals entry and the others.
ColourRowInput Row(int rowNo, std::map<CString, SizeAmount> sizes) {
  ColourRowInput row;
  row.RowNo = rowNo;
  row.MainColor = u"C01";
  row.MainColorInfo = u"藏青";
  row.MatchColorInfo = u"米白";
  row.sizes = std::move(sizes);
  return row;
}

// Scanned tickets and saved count entries share this record type. With saved left at 0 it stands
// for a scanned ticket; the count entries below carry a record id such as 41.
ScanRecord Ticket(const CString& code, int rowNo, const CString& size, int pieces, double weight, int saved = 0) {
  ScanRecord t;
  t.code = code;
  t.nSeZu = rowNo;
  t.cChiMa = size;
  t.pieces = pieces;
  t.weight = weight;
  t.savedRecordId = saved;
  return t;
}

// A saved count entry as the save leaves it.
ScanRecord Saved(int rowNo, const CString& size, int pieces, double weight, int id) {
  // The code stays empty because the cases file such an entry under CountEntryKey of its row and
  // size, not under a ticket code.
  ScanRecord t = Ticket(CString(), rowNo, size, pieces, weight, id);
  return t;
}

// Input counts as unsaved when the typed amount differs from what the tickets and the saved entry
// already cover. 10 typed against a ticket of 10 leaves nothing to do, but 0 typed against a saved
// 5 is still unsaved, because the earlier record no longer matches.
TEST(MultiSaveTest, KeptInputIsUnsavedWhileAnAmountOrYarnIsNotOnTheService) {
  const struct {
    const char* name;
    std::map<CString, SizeAmount> sizes;
    std::vector<std::pair<CString, ScanRecord>> tickets;
    double yarnWeight;
    bool unsaved;
  } cases[] = {
      {"nothing kept", {}, {}, 0.0, false},
      {"typed pieces", {{u"M", {5, 1.5}}}, {}, 0.0, true},
      {"as many as scanned", {{u"M", {10, 3.0}}}, {{u"T1", Ticket(u"T1", 1, u"M", 10, 3.0)}}, 0.0, false},
      {"saved before and unchanged",
       {{u"M", {5, 1.5}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}},
       0.0,
       false},
      {"lowered to 0 after a save",
       {{u"M", {0, 0.0}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}},
       0.0,
       true},
      {"yarn weighed", {}, {}, 1.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<CString, OrderInputData> inputs;
    OrderInputData& entry = inputs[u"A"];
    // Without sizes the order entry exists but has no row, so the first and the last case also
    // cover an order that was opened and not filled in.
    if (!c.sizes.empty()) entry.rows[1] = Row(1, c.sizes);
    for (const auto& [key, ticket] : c.tickets) entry.tickets[key] = ticket;
    std::map<CString, YarnRowMap> yarn;
    // The yarn row is created in every case, also with weight 0.0, so the cases that expect false
    // show that a yarn row alone is not unsaved input.
    yarn[u"A"][u"C01"].fWeight = c.yarnWeight;
    EXPECT_EQ(KeptInputUnsaved(inputs, yarn, FALSE), c.unsaved);
  }
}

// The rest of a size is the typed pieces less the scanned tickets of the same row and size, and it
// is then compared with the saved entry. An amount is left out when pieces and weight both match
// that entry, and is marked as replacing it when either differs.
TEST(MultiSaveTest, AmountsToSaveTakeOnlyWhatIsNotOnTheServiceYet) {
  struct Case {
    const char* name;
    BOOL ignoreSize;
    std::map<CString, SizeAmount> sizes;
    // Both kinds of record go into one map: scanned tickets under their code, saved entries under
    // CountEntryKey. A saved entry is compared with the rest and not subtracted from it.
    std::vector<std::pair<CString, ScanRecord>> tickets;
    // (size, rest, replaces) of each amount, in order
    std::vector<std::tuple<CString, int, bool>> expected;
  };
  // In the ticket case 25 typed less T1 and T2 gives 15: the size "m" matches "M", while T3
  // belongs to row 2 and stays out. In the unchanged case 15 less the ticket of 10 is 5 pieces,
  // and 4.5 less 3.0 is 1.5 kg, the same as record 41, so nothing is listed. A size with a saved
  // record is listed with rest 0 even when the typed row no longer has it.
  const std::vector<Case> cases = {
      {"sizes only, the totals entry left out",
       FALSE,
       {{u"", {8, 2.4}}, {u"M", {5, 1.5}}, {u"S", {3, 0.9}}},
       {},
       {{u"M", 5, false}, {u"S", 3, false}}},
      {"without sizes only the totals entry", TRUE, {{u"", {8, 2.4}}, {u"M", {5, 1.5}}}, {}, {{u"", 8, false}}},
      {"scanned tickets of the size come off",
       FALSE,
       {{u"M", {25, 7.5}}},
       {{u"T1", Ticket(u"T1", 1, u"M", 10, 3.0)},
        {u"T2", Ticket(u"T2", 1, u"m", 10, 3.0)},
        {u"T3", Ticket(u"T3", 2, u"M", 10, 3.0)}},
       {{u"M", 15, false}}},
      {"typed as many as scanned sends nothing",
       FALSE,
       {{u"M", {10, 3.0}}},
       {{u"T1", Ticket(u"T1", 1, u"M", 10, 3.0)}},
       {{u"M", 0, false}}},
      {"unchanged since the last save",
       FALSE,
       {{u"M", {15, 4.5}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}, {u"T1", Ticket(u"T1", 1, u"M", 10, 3.0)}},
       {}},
      {"changed: the earlier record is replaced",
       FALSE,
       {{u"M", {7, 2.1}}, {u"S", {4, 1.2}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}, {CountEntryKey(1, u"S"), Saved(1, u"S", 4, 1.2, 42)}},
       {{u"M", 7, true}}},
      {"lowered to 0: the earlier record goes",
       FALSE,
       {{u"S", {0, 0.0}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}},
       {{u"M", 0, true}}},
      {"weights alone count as changed",
       FALSE,
       {{u"M", {5, 1.6}}},
       {{CountEntryKey(1, u"M"), Saved(1, u"M", 5, 1.5, 41)}},
       {{u"M", 5, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderInputData entry;
    entry.rows[1] = Row(1, c.sizes);
    for (const auto& [key, ticket] : c.tickets) entry.tickets[key] = ticket;
    const std::vector<SaveAmount> amounts = AmountsToSave(entry, c.ignoreSize);
    // This must be an ASSERT, since the loop indexes c.expected by the position in amounts and a
    // longer result would read past its end. A fully scanned size is listed with rest 0, so a list
    // that is not empty does not prove there are pieces to send.
    ASSERT_EQ(amounts.size(), c.expected.size());
    for (size_t i = 0; i < amounts.size(); ++i) {
      EXPECT_EQ(amounts[i].size, std::get<0>(c.expected[i]));
      EXPECT_EQ(amounts[i].rest, std::get<1>(c.expected[i]));
      EXPECT_EQ(amounts[i].ReplacesSaved(), std::get<2>(c.expected[i]));
      // New and replacing amounts must both carry the key of their own row and size, the same key
      // under which the cases file the saved entries.
      EXPECT_EQ(amounts[i].key, CountEntryKey(amounts[i].rowNo, amounts[i].size));
    }
  }
}

// Row and size follow the marker with no separator, so row 3 and size XL end the key in "3XL".
TEST(MultiSaveTest, CountEntryKeysCarryTheMarkerTheRowAndTheSize) {
  EXPECT_EQ(CountEntryKey(3, u"XL"), CString(u"4E3B4588-A6AD-4903-928A-36FE5825AC2A3XL"));
  // The empty size is the totals entry. Its key must be recognised too, so the test for a count
  // entry cannot depend on a size being there.
  EXPECT_TRUE(IsCountEntryKey(CountEntryKey(1, CString())));
}

// The amount checked is what is already booked plus the rest: sent + rest in mode 0, received +
// rest in mode 1. A limit that is passed gives a refusal or, when its switch allows it, a question
// in the warn list.
TEST(MultiSaveTest, LimitLinesFollowTheSwitches) {
  // The 100 in the label is only text that is put in front of each line; the comparison uses the
  // limit set in base.
  const CString label = u"[藏青 米白 M 总件数:100]";
  struct Case {
    const char* name;
    LimitCheck check;
    std::vector<CString> forbid;
    std::vector<CString> warn;
  };
  auto base = [&](int mode, int sent, int received, int rest) {
    LimitCheck c;
    c.mode = mode;
    c.sent = sent;
    c.received = received;
    c.rest = rest;
    c.limit = 100;
    c.label = label;
    return c;
  };
  // 90 sent + 15 rest = 105, which is 5 over the limit of 100.
  LimitCheck overTotal = base(0, 90, 0, 15);
  LimitCheck overTotalAllowed = overTotal;
  overTotalAllowed.allowOverOrderTotal = 1;
  // 90 + 10 = 100 reaches the limit exactly and must stay silent; only a larger amount is over.
  LimitCheck within = base(0, 90, 0, 10);
  // 40 + 20 = 60 stays below the order total of 100 but is 10 over the 50 received from the
  // previous process, so only that limit speaks.
  LimitCheck overPrevious = base(0, 40, 0, 20);
  overPrevious.checkPrevious = true;
  overPrevious.previousReceived = 50;
  LimitCheck overPreviousAllowed = overPrevious;
  overPreviousAllowed.allowOverPreviousProcess = 1;
  // In mode 1 the received pieces count: 40 + 20 = 60 against 50 is again 10 over. The sent value
  // of 60 plays no part in this line.
  LimitCheck recvOverPrevious = base(1, 60, 40, 20);
  recvOverPrevious.checkPrevious = true;
  recvOverPrevious.previousReceived = 50;
  recvOverPrevious.allowOverPreviousProcess = 1;
  // 20 received + 15 rest = 35 against 30 sent is 5 over. receiveOverSentMode is not set here, and
  // the copies below set 1 for a question and 2 for a refusal.
  LimitCheck overSent = base(1, 30, 20, 15);
  overSent.checkReceivedOverSent = true;
  LimitCheck overSentWarn = overSent;
  overSentWarn.receiveOverSentMode = 1;
  LimitCheck overSentForbid = overSent;
  overSentForbid.receiveOverSentMode = 2;
  // The same 105 passes two limits at once, 100 by 5 and 95 by 10. Both go into one line that
  // names the amount once, not into two lines.
  LimitCheck both = base(0, 90, 0, 15);
  both.checkPrevious = true;
  both.previousReceived = 95;
  const std::vector<Case> cases = {
      {"over the size total", overTotal, {label + u" 发出(105),超出总件数(5) ,禁止操作！"}, {}},
      {"over the total, allowed", overTotalAllowed, {}, {label + u" 发出(105),超出总件数(5) ,是否继续？"}},
      {"within every limit", within, {}, {}},
      {"over the previous process", overPrevious, {label + u" 发出(60)上道收回(50),超出上道(10) ,禁止操作！"}, {}},
      {"over the previous process, allowed on the send page",
       overPreviousAllowed,
       {},
       {label + u" 发出(60)上道收回(50),超出上道(10),是否继续？,是否继续？"}},
      {"over the previous process, allowed on the receive page",
       recvOverPrevious,
       {},
       {label + u" 收回(60)上道收回(50),超出上道(10) ,是否继续？"}},
      {"received over sent, mode 0 says nothing", overSent, {}, {}},
      {"received over sent, mode 1 warns",
       overSentWarn,
       {},
       {label + u" 收回(35)本道发出(30),超过发出(5) ,是否继续？"}},
      {"received over sent, mode 2 refuses",
       overSentForbid,
       {label + u" 收回(35)本道发出(30),超过发出(5) ,禁止操作！"},
       {}},
      {"two limits on one line", both, {label + u" 发出(105),超出总件数(5) 上道收回(95),超出上道(10) ,禁止操作！"}, {}},
  };
  // The texts are compared character by character, spaces and punctuation included, so a change to
  // the wording in AddLimitLines has to be made here as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CString> forbid;
    std::vector<CString> warn;
    AddLimitLines(c.check, forbid, warn);
    EXPECT_EQ(forbid, c.forbid);
    EXPECT_EQ(warn, c.warn);
  }
}

// The weight limit applies to each entry by itself: two sizes of 600 kg pass although they add up
// to 1200. Which entries count depends on ignoreSize: the named sizes when it is FALSE, the totals
// entry when it is TRUE.
TEST(MultiSaveTest, AmountChecksLookAtTheEntriesThatAreSaved) {
  struct Case {
    const char* name;
    BOOL ignoreSize;
    int mode;
    BOOL yarn;
    std::map<CString, SizeAmount> sizes;
    AmountCheckResult expected;
    // The number of calls shows which entries reach the tolerance hook. In the receive case the
    // totals entry also weighs 0.3 kg a piece, so only the count of 2 instead of 3 shows that it
    // was skipped.
    int toleranceCalls;
  };
  const std::vector<Case> cases = {
      {"999.9999 kg passes", FALSE, 0, FALSE, {{u"M", {5, 999.9999}}}, AmountCheckResult::Passed, 0},
      {"1000.0 kg is refused", FALSE, 0, FALSE, {{u"M", {5, 1000.0}}}, AmountCheckResult::TooHeavy, 0},
      {"row totals over 1000 kg with sizes below",
       FALSE,
       0,
       FALSE,
       {{u"", {10, 1200.0}}, {u"M", {5, 600.0}}, {u"S", {5, 600.0}}},
       AmountCheckResult::Passed,
       0},
      {"without sizes the totals entry counts", TRUE, 0, FALSE, {{u"", {10, 1000.0}}}, AmountCheckResult::TooHeavy, 0},
      {"no pieces", FALSE, 0, FALSE, {{u"M", {0, 0.5}}}, AmountCheckResult::NoData, 0},
      {"no pieces but yarn to save", FALSE, 0, TRUE, {{u"M", {0, 0.5}}}, AmountCheckResult::Passed, 0},
      {"pieces only in the totals entry with sizes", FALSE, 0, FALSE, {{u"", {5, 1.5}}}, AmountCheckResult::NoData, 0},
      {"receive page: tolerance once per size entry",
       FALSE,
       1,
       FALSE,
       {{u"", {10, 3.0}}, {u"M", {5, 1.5}}, {u"S", {5, 1.5}}},
       AmountCheckResult::Passed,
       2},
      {"send page: no tolerance", FALSE, 0, FALSE, {{u"M", {5, 1.5}}}, AmountCheckResult::Passed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<CString, OrderInputData> inputs;
    inputs[u"A1"].rows[1] = Row(1, c.sizes);
    int calls = 0;
    AmountCheckHooks hooks;
    // A fixed reference of 0.3 kg a piece matches the typed weights of the receive case, where 1.5
    // kg / 5 pieces = 0.3. The hook below therefore gets the weight of one piece, not that of the
    // entry.
    hooks.reference = [](int, const CString&) { return 0.3; };
    hooks.tolerance = [&](double actual, double reference) {
      ++calls;
      EXPECT_DOUBLE_EQ(actual, 0.3);
      EXPECT_DOUBLE_EQ(reference, 0.3);
      return TRUE;
    };
    EXPECT_EQ(CheckSaveAmounts(inputs, c.ignoreSize, c.mode, c.yarn, hooks), c.expected);
    EXPECT_EQ(calls, c.toleranceCalls);
  }
  // A refusal of the tolerance stops the checks.
  std::map<CString, OrderInputData> inputs;
  inputs[u"A1"].rows[1] = Row(1, {{u"M", {5, 1.5}}});
  AmountCheckHooks refuse;
  refuse.tolerance = [](double, double) { return FALSE; };
  // Mode 1 is needed here, because in mode 0 the hook is not asked and its refusal could not show.
  EXPECT_EQ(CheckSaveAmounts(inputs, FALSE, 1, FALSE, refuse), AmountCheckResult::Refused);
}

// The net weight is a fixed text that fits a weight of 3.0 only: 3.0 - 3 × 0.1 = 2.7. Rows made
// with another weight carry a net weight that does not belong to it.
GridRowMap YarnGridRow(const CString& colour, const CString& lot, const CString& weight, const CString& stock) {
  GridRowMap row;
  GridRowSetCell(row, u"cColorName", colour);
  GridRowSetCell(row, u"cColorCylinder", lot);
  GridRowSetCell(row, u"cColorInfo", u"藏青");
  GridRowSetCell(row, u"fWeight", weight);
  GridRowSetCell(row, u"YarnCurrentStock", stock);
  GridRowSetCell(row, u"fPaperTubeWeight", u"0.1");
  GridRowSetCell(row, u"nPaperTubeNum", u"3");
  GridRowSetCell(row, u"fNetWeight", u"2.7");
  return row;
}

// Grid rows are gathered into a map by colour number, and the weight check, the stock check and
// the records all work from that map. A row that loses its place there is therefore also missing
// from the shortage text and the records.
TEST(MultiSaveTest, YarnRowsByColourNumberTheirStockAndTheirRecords) {
  GridTableMap grid;
  grid[1] = YarnGridRow(u"C01", u"G1", u"1.0000", u"20.0000");
  grid[2] = YarnGridRow(u"C02", u"G1", u"0.0000", u"12.0000");
  grid[3] = YarnGridRow(u"C01", u"G2", u"3.0000", u"2.5000");  // the later row of C01 wins
  // This row has an empty colour and no other cells. It is still collected, under the empty key,
  // and its missing weight reads as 0.
  GridRowMap bare;
  GridRowSetCell(bare, u"cColorName", u"");
  grid[4] = bare;
  YarnRowMap rows;
  CollectYarnRows(grid, rows);
  // Four grid rows give three entries, because both C01 rows share one key.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[u"C01"].cColorCylinder, CString(u"G2"));
  EXPECT_DOUBLE_EQ(rows[u"C01"].fWeight, 3.0);
  EXPECT_EQ(rows[u"C01"].nPaperTubeNum, 3);
  EXPECT_DOUBLE_EQ(rows[u""].fWeight, 0.0);
  EXPECT_TRUE(YarnRowsHoldWeight(rows));
  // Only C01 is short, with 3.0 wanted and 2.5 in stock. C02 wants 0 and gets no line.
  EXPECT_EQ(YarnStockShortage(rows), CString(u"C01的G2缸号库存量(2.5000)不够\n"));

  for (int mode : {0, 1}) {
    CDBYarnRecipientsRecordList records;
    // The checks below tie the values in braces to the record: the first becomes cWeaveOrder, the
    // fourth cMaker and the last cPersonID. Swapping two of these texts would still compile.
    MakeYarnRecords(rows, {u"M01", mode, u"F01", u"admin", u"zhangsan"}, records);
    // Rows without a weight give no record.
    ASSERT_EQ(records.GetCount(), 1);
    const CDBYarnRecipientsRecordData& r = *records.GetAtIndex(0);
    // The mode only changes the type: 0 writes a withdrawal, 1 a return. The weights stay positive
    // in both, so the direction is in cType alone.
    EXPECT_EQ(r.cType, CString(mode == 0 ? u"领用" : u"退回"));
    EXPECT_EQ(r.cColorName, CString(u"C01"));
    EXPECT_EQ(r.cColorCylinder, CString(u"G2"));
    EXPECT_EQ(r.cPersonID, CString(u"zhangsan"));
    EXPECT_EQ(r.cMaker, CString(u"admin"));
    EXPECT_EQ(r.cWeaveOrder, CString(u"M01"));
    EXPECT_DOUBLE_EQ(r.fNetWeight, 2.7);
    EXPECT_DOUBLE_EQ(r.fPaperTubeWeight, 0.1);
  }
  YarnRowMap none;
  // Weight 0 against stock 0 is no shortage; the weight has to be greater than the stock.
  CollectYarnRows({{1, YarnGridRow(u"C01", u"G1", u"0", u"0")}}, none);
  EXPECT_FALSE(YarnRowsHoldWeight(none));
  EXPECT_TRUE(YarnStockShortage(none).IsEmpty());
}

// Each element gives its size the first number less the second, but not below 0, and the weight is
// those pieces times the weight of one piece from the callback. The row totals are then built from
// the sizes that were filled.
TEST(MultiSaveTest, UnsentPiecesFillTheSizesTheServiceNames) {
  GridTableMap rows;
  for (int group : {1, 2}) {
    // Grid rows are keyed from 0 while groups count from 1, so group 1 is row 0 in the checks
    // below.
    GridRowMap& row = rows[group - 1];
    GridRowSetCell(row, u"RowNo", CString(group == 1 ? u"1" : u"2"));
    for (const char16_t* size : {u"S", u"M"}) {
      // The cells start with 7 pieces and 2.1 kg so that a cell left alone can be told from one
      // written with 0.
      GridRowSetCell(row, PiecesKey(size), u"7");
      GridRowSetCell(row, WeightKey(size), u"2.1000");
    }
    GridRowSetCell(row, u"nAllJianshu", u"14");
    GridRowSetCell(row, u"fAllWeight", u"4.2000");
  }
  // Size S gives 10 - 0 = 10 pieces and 10 × 0.3 = 3.0 kg. Size M gives 30 - 40, which is held at
  // 0, so the row total is 10 and not 0. Group 3 has no row in the grid and must be passed over.
  const std::vector<UnsentElement> elements = {{1, u"S", 10, 0}, {1, u"M", 30, 40}, {3, u"S", 5, 0}};
  FillUnsentRows(rows, elements, [](int, const CString& size) { return size == u"S" ? 0.3 : 0.25; });
  const struct {
    int row;
    const char16_t* field;
    const char16_t* text;
  } expected[] = {
      {0, u"SnJianshu", u"10"},
      {0, u"SfWeight", u"3.0000"},
      {0, u"MnJianshu", u"0"},
      {0, u"MfWeight", u"0.0000"},
      {0, u"nAllJianshu", u"10"},
      {0, u"fAllWeight", u"3.0000"},
      // No element names group 2: its sizes stay, its totals become 0.
      {1, u"SnJianshu", u"7"},
      {1, u"MfWeight", u"2.1000"},
      {1, u"nAllJianshu", u"0"},
      {1, u"fAllWeight", u"0.0000"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(CountCellText(rows[e.row], e.field), CString(e.text)) << e.row << " " << CString(e.field).ToUtf8();
  // 10 pieces × 0.1234 kg keeps four decimals.
  FillUnsentRows(rows, {{1, u"S", 10, 0}}, [](int, const CString&) { return 0.1234; });
  EXPECT_EQ(CountCellText(rows[0], u"SfWeight"), CString(u"1.2340"));
}

}  // namespace

namespace {

// The starting values matter for the steps below: weight 3.0, tube weight 0.2, no tubes, and a
// stock of 9 that differs from each stock the tests expect.
GridRowMap StockRow(const CString& colour, const CString& lot) {
  GridRowMap row;
  for (const auto& [field, text] : std::vector<std::pair<const char16_t*, CString>>{{u"cColorName", colour},
                                                                                    {u"cColorCylinder", lot},
                                                                                    {u"fWeight", u"3.0000"},
                                                                                    {u"YarnCurrentStock", u"9"},
                                                                                    {u"YarnEstimateWeight", u"0"},
                                                                                    {u"fPaperTubeWeight", u"0.2"},
                                                                                    {u"fNetWeight", u"0"},
                                                                                    {u"nPaperTubeNum", u"0"}})
    GridRowSetCell(row, field, text);
  return row;
}

// An edit of the lot looks up the stock again, and an edit of weight, tube weight or tube count
// works out the net weight again. Other fields, such as cLocation, leave both cells as they were.
TEST(MultiYarnTest, ACommittedYarnCellRewritesItsRow) {
  // Only C01 with lot G2 has a stock. For G9 the lookup returns no value, and the cell must then
  // show 0.0000 instead of keeping the 2.5 from the step before.
  const auto stock = [](const CString& colour, const CString& lot) -> std::optional<double> {
    if (colour == u"C01" && lot == u"G2") return 2.5;
    return std::nullopt;
  };
  struct Step {
    const char16_t* field;
    const char16_t* text;
    const char16_t* stock;  // YarnCurrentStock after
    const char16_t* net;    // fNetWeight after
  };
  // A tube count of 2.5 subtracts 2.5 tubes; a later weight change reads 2 tubes.
  const Step steps[] = {
      {u"cColorCylinder", u"G2", u"2.5000", u"0"},         {u"cColorCylinder", u"G9", u"0.0000", u"0"},
      {u"nPaperTubeNum", u"2.5", u"0.0000", u"2.5000"},    {u"fWeight", u"3.0000", u"0.0000", u"2.6000"},
      {u"fPaperTubeWeight", u"0.1", u"0.0000", u"2.8000"}, {u"cLocation", u"A-9", u"0.0000", u"2.8000"},
  };
  // One row goes through all the steps, so each expected value builds on the edits before it and
  // the steps cannot be reordered.
  GridRowMap row = StockRow(u"C01", u"G1");
  for (const Step& step : steps) {
    SCOPED_TRACE(CString(step.field).ToUtf8());
    // The new text has to be in the cell first, because ApplyYarnCellEdit is given only the field
    // name and reads the value from the row.
    SetCountCellText(row, step.field, step.text);
    ApplyYarnCellEdit(row, step.field, stock);
    EXPECT_EQ(CountCellText(row, u"YarnCurrentStock"), CString(step.stock));
    EXPECT_EQ(CountCellText(row, u"fNetWeight"), CString(step.net));
  }
  // No colour number asks nothing and shows no stock.
  GridRowMap empty = StockRow(CString(), u"G2");
  bool asked = false;
  // The callback would return 5.0, so a lookup made by mistake would show both in the flag and in
  // the stock cell.
  ApplyYarnCellEdit(empty, u"cColorCylinder", [&](const CString&, const CString&) -> std::optional<double> {
    asked = true;
    return 5.0;
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ(CountCellText(empty, u"YarnCurrentStock"), CString(u"0.0000"));
}

void AddShare(CDBWeavingOrderColorScaleWeightList& list, int group, const CString& size, const CString& colour,
              const CString& lot, double percent, double weight) {
  CDBWeavingOrderColorScaleWeight share;
  share.nRowNo = group;
  share.cChiMa = size;
  share.cSehao = colour;
  share.cCylinder = lot;
  share.fPercent = percent;
  share.fWeight = weight;
  list.AddCopy(share);
}

// A yarn row's estimate is found by its colour and lot among the shares of the count row's group,
// and only colours that the row names as main or match colour count.
TEST(MultiYarnTest, EstimatesShareTheTypedPiecesOutByTheRowsColours) {
  // Group 1: 10 M pieces of 0.3 kg net, shared A 40 %, B 30 %, C (main) 20 %, D 10 % (not the row's).
  CDBWeavingOrderColorScaleWeightList shares;
  AddShare(shares, 1, u"M", u"A", u"G1", 40, 0.12);
  AddShare(shares, 1, u"M", u"B", u"G1", 30, 0.09);
  AddShare(shares, 1, u"M", u"C", u"G1", 20, 0.06);
  AddShare(shares, 1, u"M", u"D", u"G1", 10, 0.03);
  // Group 2 has no count row. If its share were counted, the estimate for A with lot G1 would rise
  // above 1.2.
  AddShare(shares, 2, u"M", u"A", u"G1", 50, 0.5);
  GridTableMap counts;
  GridRowMap& row = counts[0];
  GridRowSetCell(row, u"RowNo", u"1");
  GridRowSetCell(row, u"MainColor", u"C");
  GridRowSetCell(row, u"MatchColor", u"A,B");
  GridRowSetCell(row, u"fWeightSingle", u"0");
  // The size cell and the row total both hold 10, so the calculation with sizes and the one
  // without give the same 1.2 for A.
  GridRowSetCell(row, u"MnJianshu", u"10");
  GridRowSetCell(row, u"nAllJianshu", u"10");
  GridTableMap yarn;
  yarn[1] = StockRow(u"A", u"G1");
  yarn[2] = StockRow(u"B", u"G1");
  yarn[3] = StockRow(u"C", u"G1");
  yarn[4] = StockRow(u"D", u"G1");
  yarn[5] = StockRow(u"A", u"G2");
  yarn[6] = StockRow(u"A", u"G1");  // the same key shows the whole estimate again
  RecalcYarnEstimateRows(counts, yarn, {u"M"}, FALSE, u"M", shares);
  // Ten pieces give 10 × 0.12 = 1.2 for A, 0.9 for B and 0.6 for C. D has a share but is not a
  // colour of the row, and A with lot G2 has no share, so both show 0.
  const char16_t* expected[] = {u"1.2000", u"0.9000", u"0.6000", u"0.0000", u"0.0000", u"1.2000"};
  // The yarn rows are keyed from 1 and the expected texts from 0.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CountCellText(yarn[i + 1], u"YarnEstimateWeight"), CString(expected[i])) << i;

  // Without sizes only the base size's shares count, by the row total.
  RecalcYarnEstimateRows(counts, yarn, {u"M"}, TRUE, u"S", shares);
  EXPECT_EQ(CountCellText(yarn[1], u"YarnEstimateWeight"), CString(u"0.0000"));
  // The call before left 0.0000 for base size S, which has no shares. With M the estimate must
  // come back, so each call writes the cell anew.
  RecalcYarnEstimateRows(counts, yarn, {u"M"}, TRUE, u"M", shares);
  EXPECT_EQ(CountCellText(yarn[1], u"YarnEstimateWeight"), CString(u"1.2000"));
  // No count rows: every estimate 0.
  RecalcYarnEstimateRows({}, yarn, {u"M"}, FALSE, u"M", shares);
  EXPECT_EQ(CountCellText(yarn[1], u"YarnEstimateWeight"), CString(u"0.0000"));
}

}  // namespace

// The count grid as data: its columns and header groups, its rows, what a
// committed cell changes, tickets in and out, totals and colour-row records,
// the kept input written back, planned pieces and the two small utilities.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Decimal.h"
#include "DlgTabMultiNew.h"
#include "ListPathUtils.h"
#include "MultiCountGrid.h"
#include "PlannedPieces.h"

namespace {

// The order here is what the expected captions and ids below rest on. 3XL and 4XL are left out on
// purpose of the cases: they reach the grid as sizes the dictionary does not know.
const std::vector<CString> kDictionary{u"S", u"M", u"L", u"XL", u"XXL"};

// The ids come in the order of mapColIndex, so a comparison checks position as well as presence.
// With shownOnly a column whose isShow is 0 is left out, while its place in the index remains. An
// index entry that names an unknown column makes at() throw.
std::vector<CString> ColumnIds(const tag_GridCtrl_TableAtrri& attr, bool shownOnly) {
  std::vector<CString> ids;
  for (const auto& [index, id] : attr.mapColIndex)
    if (!shownOnly || attr.mapColumns.at(id).isShow) ids.push_back(id);
  return ids;
}

std::vector<CString> Captions(const std::vector<CountHeaderGroup>& groups) {
  std::vector<CString> captions;
  for (const auto& group : groups) captions.push_back(group.caption);
  return captions;
}

// The four colour columns lead in each case, and the cases differ in what follows them. The sums
// in allColumns start from the 7 columns common to the cases and add the size columns, the unit
// weight and the no-size group, hidden ones included. In the first case five sizes with two
// columns each give 10, the unit weight 1 and the hidden no-size group 2, so 20 in all.
TEST(MultiCountGridTest, ColumnsFollowTheDictionaryAndTheTwoSwitches) {
  const std::vector<CString> colours{u"MainColor", u"MainColorInfo", u"MatchColor", u"MatchColorInfo"};
  auto with = [&](std::vector<CString> tail) {
    std::vector<CString> ids = colours;
    ids.insert(ids.end(), tail.begin(), tail.end());
    return ids;
  };
  const struct {
    const char* name;
    std::set<CString> sizes;
    BOOL noSizes, withWeight;
    std::vector<CString> shown;
    std::vector<CString> groups;
    size_t allColumns;
  } cases[] = {
      {"dictionary order, then the others in text order",
       {u"L", u"M", u"S", u"4XL", u"3XL"},
       FALSE,
       TRUE,
       with({u"SnJianshu", u"SfWeight", u"MnJianshu", u"MfWeight", u"LnJianshu", u"LfWeight", u"3XLnJianshu",
             u"3XLfWeight", u"4XLnJianshu", u"4XLfWeight", u"fWeightSingle"}),
       {u"S", u"M", u"L", u"3XL", u"4XL", u"不分尺码"},
       7 + 10 + 1 + 2},
      {"no weights: one column a size, no unit weight",
       {u"M", u"S"},
       FALSE,
       FALSE,
       with({u"SnJianshu", u"MnJianshu"}),
       {u"S", u"M", u"不分尺码"},
       7 + 2 + 1},
      {"sizes ignored: the no-size group shown, the sizes hidden after it",
       {u"M", u"S", u"3XL"},
       TRUE,
       TRUE,
       with({u"nAllJianshu", u"fAllWeight", u"fWeightSingle"}),
       {u"不分尺码", u"S", u"M", u"3XL"},
       7 + 2 + 1 + 6},
      {"a size named 不分尺码 is an ordinary size",
       {u"M", u"不分尺码"},
       FALSE,
       TRUE,
       with({u"MnJianshu", u"MfWeight", u"不分尺码nJianshu", u"不分尺码fWeight", u"fWeightSingle"}),
       {u"M", u"不分尺码"},
       7 + 4 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tag_GridCtrl_TableAtrri attr;
    // A column is put in before the build, so the shown ids and the exact column count are checked
    // on a table that was not empty.
    AddTableColumn(&attr, 1, u"old", u"old", u"", u"", 1, 1, 10, 1, 0, 0, 18, 0, 0, u"");
    const auto groups = BuildCountGridColumns(kDictionary, c.sizes, c.noSizes, c.withWeight, attr);
    EXPECT_EQ(ColumnIds(attr, true), c.shown);
    EXPECT_EQ(Captions(groups), c.groups);
    EXPECT_EQ(attr.mapColumns.size(), c.allColumns);
    // A right list of shown ids says nothing about the hidden columns, so the order of the whole
    // table is checked separately.
    EXPECT_TRUE(IsTableColumnOrderSound(attr));
    EXPECT_EQ(attr.DataRowHeight, 32);
    EXPECT_EQ(attr.iDataRowFont, 20);
    // The groups returned include the hidden ones, and each carries pieces plus weight, or pieces
    // alone when weights are off.
    for (const auto& group : groups) EXPECT_EQ(group.fields.size(), c.withWeight ? 2u : 1u);
  }
  // Hidden sizes stay editable; the row total weight and the unit weight are not.
  tag_GridCtrl_TableAtrri attr;
  // The sizes are ignored here, so M is built but hidden. Its cells must still take values, which
  // is why isEdit and isShow are checked apart from each other.
  BuildCountGridColumns(kDictionary, {u"M"}, TRUE, TRUE, attr);
  EXPECT_EQ(attr.mapColumns.at(u"MnJianshu").isEdit, 1);
  EXPECT_EQ(attr.mapColumns.at(u"MnJianshu").isShow, 0);
  EXPECT_EQ(attr.mapColumns.at(u"fAllWeight").isEdit, 0);
  EXPECT_EQ(attr.mapColumns.at(u"fWeightSingle").isEdit, 0);
}

// M is a size of the order that the group has no entry for. GroupSizeTexts fills it in as "0", and
// FillCountGridRow turns that "0" into a dash in both the pieces and the weight cell. S has an
// entry, so its pieces cell starts empty and ready for input; an empty cell and a dash therefore
// mean different things.
TEST(MultiCountGridTest, ARowShowsGreyDashesForSizesItsGroupLacks) {
  const std::set<CString> sizes{u"L", u"M", u"S"};
  const auto texts = GroupSizeTexts({{u"S", u"5"}, {u"L", u"15"}}, sizes);
  EXPECT_EQ(texts.at(u"M"), CString(u"0"));
  GridRowMap row;
  // The six colour texts are taken by position: the second one, G3, has to arrive in MainColorNo.
  // The unit weight 0.25 is written with four decimals.
  FillCountGridRow(2, {u"C03", u"G3", u"C02", u"G2", u"酒红", u"米白"}, texts, 0.25, row);
  EXPECT_EQ(row.at(u"RowNo").m_strText, CString(u"2"));
  EXPECT_EQ(row.at(u"MainColorNo").m_strText, CString(u"G3"));
  EXPECT_EQ(row.at(u"fWeightSingle").m_strText, CString(u"0.2500"));
  EXPECT_EQ(row.at(u"fWeightSingle").m_byValueType, 4);
  for (const char16_t* field : {u"MnJianshu", u"MfWeight"}) {
    SCOPED_TRACE(CString(field).ToUtf8());
    EXPECT_EQ(row.at(field).m_strText, CString(u"-"));
    // The assertion stops the test here when the cell has no numbers, as the next line reads the
    // first of them.
    ASSERT_TRUE(row.at(field).Numbers());
    EXPECT_EQ(row.at(field).Numbers()->front(), static_cast<int>(kMissingSizeColour));
  }
  // The dash cell has value type 0 although it stands in a weight column, whereas the weight cell
  // of S has type 4.
  EXPECT_EQ(row.at(u"MfWeight").m_byValueType, 0);
  EXPECT_EQ(row.at(u"SfWeight").m_byValueType, 4);
  EXPECT_EQ(row.at(u"SfWeight").m_byCellKind, 15);
  EXPECT_TRUE(row.at(u"SnJianshu").m_strText.IsEmpty());
}

// Group 1 with S, M and 3XL; the order's net weights as the service gives them.
class CountRowsFixture : public testing::Test {
 protected:
  // Some tests call this again between cases to get fresh rows, so it clears them first. It leaves
  // the tickets as they are. The map keys count from 0 and the row numbers from 1: rows[0] is
  // group 1 and rows[1] is group 2. Group 2 has an entry for S alone, so its M and 3XL cells hold
  // dashes.
  void SetUp() override {
    rows.clear();
    FillCountGridRow(1, {u"C01", u"", u"C02", u"", u"", u""},
                     GroupSizeTexts({{u"S", u"5"}, {u"M", u"20"}, {u"3XL", u"5"}}, sizes), 0.3, rows[0]);
    FillCountGridRow(2, {u"C03", u"", u"C02", u"", u"", u""}, GroupSizeTexts({{u"S", u"5"}}, sizes), 0.3, rows[1]);
  }
  // The first function gives the weight per piece by group and size: 0.3 for M and 0.26 for S in
  // group 1, and 0 for 3XL and for other groups. The second gives the weight used for the row
  // total. S differs from the row's 0.3, so a result shows which of the weights was taken.
  CountEditContext Context() {
    return {sizes, tickets,
            [](int g, const CString& s, const CString&, const CString&) {
              return g == 1 && s == u"M" ? 0.3 : g == 1 && s == u"S" ? 0.26 : 0.0;
            },
            [](int g) { return g == 1 ? 0.3 : 0.0; }};
  }
  // A row that does not exist makes at() throw, where the index operator would quietly add an
  // empty one.
  CString Cell(int row, const CString& field) { return CountCellText(rows.at(row), field); }
  // A ticket of group 1.
  static ScanRecord Ticket(const CString& size, int pieces, double weight = 0.0) {
    ScanRecord ticket;
    ticket.code = u"T1";
    ticket.nSeZu = 1;
    ticket.cChiMa = size;
    ticket.pieces = pieces;
    ticket.weight = weight;
    return ticket;
  }

  std::set<CString> sizes{u"3XL", u"M", u"S"};
  TicketMap tickets;
  GridTableMap rows;
};

// Pieces typed below the number already on tickets are raised to that number, and the weight
// follows from the raised value: 2 typed against a ticket of 4 gives 4 pieces and 4 x 0.3 = 1.2.
// The cases share one row without a new SetUp, so their order matters: the last one expects the 4
// pieces of M that the second one left.
TEST_F(CountRowsFixture, TypedPiecesTakeTheirWeightAndNeverFallBelowTheTickets) {
  const ScanRecord ticket = Ticket(u"M", 4);
  tickets[ticket.code] = ticket;
  ScanRecord count = ticket;
  count.pieces = 50;
  // Were this entry included, the floor for M would be at least 50, and the typed 10 in the first
  // case could not stand.
  tickets[CString(countEntryMarker) + u"1M"] = count;  // entries by count do not count
  const struct {
    const char* name;
    const char16_t* field;
    const char16_t* typed;
    BOOL totals;
    const char16_t* pieces;
    const char16_t* weightField;
    const char16_t* weight;
  } cases[] = {
      {"10 of M", u"MnJianshu", u"10", TRUE, u"10", u"MfWeight", u"3.0000"},
      {"fewer than its tickets", u"MnJianshu", u"2", TRUE, u"4", u"MfWeight", u"1.2000"},
      {"a size without weights", u"3XLnJianshu", u"7", TRUE, u"7", u"3XLfWeight", u"0.0000"},
      {"the row total takes the base size's weight", u"nAllJianshu", u"3", TRUE, u"4", u"fAllWeight", u"1.2000"},
      {"a weight cell changes nothing else", u"MfWeight", u"9.9", FALSE, u"4", u"MfWeight", u"9.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCountCellText(rows[0], c.field, c.typed);
    // The return value is TRUE for the pieces cells and FALSE for the weight cell, matching
    // whether the edit touches the piece totals.
    EXPECT_EQ(ApplyCountCellEdit(rows[0], c.field, Context()), c.totals);
    // A weight cell has no pieces of its own to compare, so its case looks at the pieces of M
    // beside it.
    const CString piecesField = CString(c.field).Find(u"fWeight") >= 0 ? CString(u"MnJianshu") : CString(c.field);
    EXPECT_EQ(Cell(0, piecesField), CString(c.pieces));
    EXPECT_EQ(Cell(0, c.weightField), CString(c.weight));
  }
  // A unit weight edit weighs every size and the row total again, the lacking sizes left grey.
  SetCountCellText(rows[0], u"SnJianshu", u"2");
  SetCountCellText(rows[0], u"MnJianshu", u"10");
  // S gets 2 x 0.26 = 0.52 and M 10 x 0.3 = 3.0, so the weights come from the context by size and
  // not from the one unit weight in the row. The 9.9 typed into M earlier is overwritten. The row
  // total keeps its 4 pieces and weighs 1.2.
  EXPECT_FALSE(ApplyCountCellEdit(rows[0], u"fWeightSingle", Context()));
  EXPECT_EQ(Cell(0, u"SfWeight"), CString(u"0.5200"));
  EXPECT_EQ(Cell(0, u"MfWeight"), CString(u"3.0000"));
  EXPECT_EQ(Cell(0, u"fAllWeight"), CString(u"1.2000"));
  SetCountCellText(rows[1], u"SnJianshu", u"1");
  ApplyCountCellEdit(rows[1], u"fWeightSingle", Context());
  EXPECT_EQ(Cell(1, u"MfWeight"), CString(u"-"));
}

// The weight passed to AddTicketToCountRows goes in as measured and comes out as entered. Without
// weighing, the size cell gets 2 x 0.25 = 0.5 from the context's unit weight, while the row total
// gets 2 x 0.3 = 0.6 from the unit weight set in the row. The measured 0.61 is then dropped.
TEST_F(CountRowsFixture, TicketsAddAndComeOffWithAndWithoutWeighing) {
  ScanRecord ticket = Ticket(u"M", 2, 0.61);
  const struct {
    const char* name;
    BOOL inputWeight;
    double handedIn;
    double entered;
    const char16_t* sizeWeight;
    const char16_t* rowWeight;
  } cases[] = {
      {"weighed: the weight handed in", TRUE, 0.61, 0.61, u"0.6100", u"0.6100"},
      {"not weighed: pieces x unit weights", FALSE, 0.61, 0.5, u"0.5000", u"0.6000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TicketEntryContext context;
    context.inputWeight = c.inputWeight;
    context.unitWeight = 0.25;
    double weight = c.handedIn;
    // The start value is no row key, so the 0 expected below shows that the call reported the
    // changed row.
    std::int64_t changed = -1;
    EXPECT_TRUE(AddTicketToCountRows(rows, weight, ticket, context, &changed));
    EXPECT_EQ(changed, 0);
    EXPECT_DOUBLE_EQ(weight, c.entered);
    EXPECT_EQ(Cell(0, u"MnJianshu"), CString(u"2"));
    EXPECT_EQ(Cell(0, u"nAllJianshu"), CString(u"2"));
    EXPECT_EQ(Cell(0, u"MfWeight"), CString(c.sizeWeight));
    EXPECT_EQ(Cell(0, u"fAllWeight"), CString(c.rowWeight));
    // Removal takes the weight from the ticket, so the ticket must carry the weight that was
    // entered, not the one handed in. The cells then end at 0 and 0.0000, not at the empty text
    // they had before.
    ticket.weight = weight;
    EXPECT_TRUE(RemoveTicketFromCountRows(rows, ticket));
    EXPECT_EQ(Cell(0, u"MnJianshu"), CString(u"0"));
    EXPECT_EQ(Cell(0, u"MfWeight"), CString(u"0.0000"));
  }
  // A group without a row: accepted, nothing changed, no weight entered.
  ScanRecord stray = ticket;
  // Adding and removing answer differently for such a group: adding reports TRUE and sets the
  // weight to 0, removing reports FALSE.
  stray.nSeZu = 9;
  const GridTableMap before = rows;
  double weight = 0.5;
  EXPECT_TRUE(AddTicketToCountRows(rows, weight, stray, TicketEntryContext{}));
  EXPECT_EQ(weight, 0.0);
  EXPECT_FALSE(RemoveTicketFromCountRows(rows, stray));
  EXPECT_EQ(CountGridTotal(rows, sizes, FALSE), CountGridTotal(before, sizes, FALSE));
}

// The rule is given the weight per piece, not the weight of the ticket: 1.4 for 4 pieces makes
// 0.35 against the expected 0.3. Its answer becomes the result of the call, and it has to be asked
// before a cell is written, because after a refusal the pieces cell must still be empty.
TEST_F(CountRowsFixture, TheRuleSeesThePerPieceWeightAndARefusalChangesNothing) {
  const ScanRecord ticket = Ticket(u"M", 4);
  for (BOOL answer : {FALSE, TRUE}) {
    SCOPED_TRACE(answer);
    SetUp();
    // Neither value can be a real weight, so a rule that was not called shows up in the
    // comparisons below.
    double seenActual = -1, seenExpected = -1;
    TicketEntryContext context;
    context.check = TRUE;
    context.expected = [](const ScanRecord&) { return 0.3; };
    context.rule = [&](double actual, double expected) {
      seenActual = actual;
      seenExpected = expected;
      return answer;
    };
    double weight = 1.4;
    EXPECT_EQ(AddTicketToCountRows(rows, weight, ticket, context), answer);
    EXPECT_DOUBLE_EQ(seenActual, 0.35);
    EXPECT_DOUBLE_EQ(seenExpected, 0.3);
    EXPECT_EQ(Cell(0, u"MnJianshu"), answer ? CString(u"4") : CString());
  }
}

// 0.1234 has no exact form as a double, so plain adding could build up a small error over a
// thousand steps. The cells must show exactly 1000 x 0.1234 = 123.4000 and return to exactly
// 0.0000. The default context enters the weight as handed in.
TEST_F(CountRowsFixture, AThousandTicketsInAndOutLeaveNoDrift) {
  const ScanRecord ticket = Ticket(u"M", 1, 0.1234);
  for (int i = 0; i < 1000; ++i) {
    double weight = 0.1234;
    ASSERT_TRUE(AddTicketToCountRows(rows, weight, ticket, TicketEntryContext{}));
  }
  EXPECT_EQ(Cell(0, u"MfWeight"), CString(u"123.4000"));
  EXPECT_EQ(Cell(0, u"fAllWeight"), CString(u"123.4000"));
  EXPECT_EQ(Cell(0, u"MnJianshu"), CString(u"1000"));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(RemoveTicketFromCountRows(rows, ticket));
  EXPECT_EQ(Cell(0, u"MfWeight"), CString(u"0.0000"));
  EXPECT_EQ(Cell(0, u"fAllWeight"), CString(u"0.0000"));
  // A tiny negative remainder rounds to zero and must lose its sign with it; a real negative
  // weight keeps its sign.
  EXPECT_EQ(ExactWeightText(-0.00001), CString(u"0.0000"));
  EXPECT_EQ(ExactWeightText(-1.25), CString(u"-1.2500"));
}

// The switch chooses one source and ignores the other: the size cells give 10 + 3 = 13, the row
// total cell gives 7. The two are never added together, which would count pieces twice.
TEST_F(CountRowsFixture, TotalsCountTheSizesOrTheRowTotalsAndTheWageHasTwoDecimals) {
  SetCountCellText(rows[0], u"MnJianshu", u"10");
  SetCountCellText(rows[1], u"SnJianshu", u"3");
  SetCountCellText(rows[0], u"nAllJianshu", u"7");
  EXPECT_EQ(CountGridTotal(rows, sizes, FALSE), 13);
  EXPECT_EQ(CountGridTotal(rows, sizes, TRUE), 7);
  EXPECT_EQ(TotalWage(0.333, 10), 3.33);
  // The product is what gets rounded. Rounding the price to two decimals first would turn 1.005
  // into 1.00 or 1.01 and miss 1005 by 5.
  EXPECT_EQ(TotalWage(1.005, 1000), 1005.0);
  EXPECT_EQ(TotalWage(0.0, 13), 0.0);
}

// An entry is kept when its pieces or its weight are not zero. S stays with 0 pieces because it
// weighs 0.5, M goes because both are 0, and the empty 3XL goes too. The row total is stored
// beside the sizes under the empty size name, which makes two entries. The records are keyed by
// row number, so rows[0] is found under 1.
TEST_F(CountRowsFixture, CollectedRecordsKeepAmountsAndRowsWithAUnitWeight) {
  SetCountCellText(rows[0], u"SnJianshu", u"0");
  SetCountCellText(rows[0], u"SfWeight", u"0.5000");
  SetCountCellText(rows[0], u"MnJianshu", u"0");
  SetCountCellText(rows[0], u"MfWeight", u"0.0000");
  SetCountCellText(rows[0], u"nAllJianshu", u"3");
  SetCountCellText(rows[0], u"fAllWeight", u"0.9000");
  std::map<int, ColourRowInput> out;
  CollectCountRows(rows, sizes, out, TRUE);
  ASSERT_EQ(out.size(), 1u);
  const ColourRowInput& first = out.at(1);
  EXPECT_EQ(first.MainColor, CString(u"C01"));
  EXPECT_EQ(first.sizes.size(), 2u);
  EXPECT_EQ(first.sizes.at(u"S").pieces, 0);
  EXPECT_DOUBLE_EQ(first.sizes.at(u"S").weight, 0.5);
  EXPECT_EQ(first.sizes.at(u"").pieces, 3);
  // Without onlyWithAmounts the empty row stays while its unit weight is set.
  out.clear();
  CollectCountRows(rows, sizes, out, FALSE);
  ASSERT_EQ(out.count(2), 1u);
  EXPECT_TRUE(out.at(2).sizes.empty());
  // The unit weight was the last thing that held this row; with it at zero the row is left out
  // altogether.
  SetCountCellText(rows[1], u"fWeightSingle", u"0.0000");
  out.clear();
  CollectCountRows(rows, sizes, out, FALSE);
  EXPECT_EQ(out.count(2), 0u);
}

// This is the way back from the collected records: they are matched by row number, and the empty
// size name leads to the row total cells. Group 9 has no row and XL no column, so both are passed
// over without a new row or cell. Group 2 has nothing kept and stays empty.
TEST_F(CountRowsFixture, KeptAmountsComeBackIntoTheCellsTheRowsHave) {
  std::map<int, ColourRowInput> kept;
  kept[1].fWeightSingle = 0.31;
  kept[1].sizes[u"M"] = {10, 3.0};
  kept[1].sizes[u"XL"] = {2, 0.6};  // not a column of the order
  kept[1].sizes[u""] = {4, 1.2};
  kept[9].sizes[u"M"] = {1, 0.3};
  RestoreCountRows(rows, kept);
  EXPECT_EQ(Cell(0, u"MnJianshu"), CString(u"10"));
  EXPECT_EQ(Cell(0, u"MfWeight"), CString(u"3.0000"));
  EXPECT_EQ(Cell(0, u"nAllJianshu"), CString(u"4"));
  EXPECT_EQ(Cell(0, u"fWeightSingle"), CString(u"0.3100"));
  EXPECT_EQ(rows.at(0).count(u"XLnJianshu"), 0u);
  EXPECT_TRUE(Cell(1, u"SnJianshu").IsEmpty());
}

// A question arises where a weight stands beside 0 pieces. Each further question repeats the text
// before it and adds its own part, so the second one names both C01 and C03.
TEST_F(CountRowsFixture, WeightsWithoutPiecesAskRowByRowAndEndAtTheFirstPieces) {
  SetCountCellText(rows[0], u"SnJianshu", u"0");
  SetCountCellText(rows[0], u"SfWeight", u"0.5000");
  SetCountCellText(rows[1], u"SnJianshu", u"0");
  SetCountCellText(rows[1], u"SfWeight", u"0.2000");
  WeightWithoutPieces walk = WalkWeightsWithoutPieces(rows, sizes, FALSE, u"M01");
  ASSERT_EQ(walk.questions.size(), 2u);
  const CString first = u"加工单M01 C01/S 有重量数据但件数为0;\n是否继续操作？";
  EXPECT_EQ(walk.questions[0], first);
  EXPECT_EQ(walk.questions[1], first + u"加工单M01 C03/S 有重量数据但件数为0;\n是否继续操作？");
  EXPECT_TRUE(walk.anyWeight);
  EXPECT_FALSE(walk.anyPieces);
  // Pieces in the first row end the walk before the second is looked at.
  SetCountCellText(rows[0], u"MnJianshu", u"3");
  // No question is left even for S of the first row, whose weight of 0.5 is still in its cell.
  walk = WalkWeightsWithoutPieces(rows, sizes, FALSE, u"M01");
  EXPECT_TRUE(walk.questions.empty());
  EXPECT_TRUE(walk.anyPieces);
  // Sizes ignored: the row totals only.
  walk = WalkWeightsWithoutPieces(rows, sizes, TRUE, u"M01");
  EXPECT_TRUE(walk.questions.empty());
  EXPECT_FALSE(walk.anyWeight);
  SetCountCellText(rows[1], u"nAllJianshu", u"0");
  SetCountCellText(rows[1], u"fAllWeight", u"0.2000");
  // The question for a row total names the colour without a size. The size weights set earlier are
  // still there but play no part.
  walk = WalkWeightsWithoutPieces(rows, sizes, TRUE, u"M01");
  EXPECT_EQ(walk.questions, std::vector<CString>{u"加工单M01 C03 有重量数据但件数为0;\n是否继续操作？"});
}

// The rows of an order are fetched once and then serve its other groups and sizes. A failed
// request is not remembered: two calls for BAD make two requests, and the first success ends them.
// An empty result tells a failure apart from 0, which means that the group has no planned pieces.
TEST(PlannedPiecesTest, OneRequestPerOrderAndAFailureAskedAgain) {
  int requests = 0;
  bool fail = true;
  // The function captures by reference, so setting fail to false further down changes the answers
  // of a cache that already exists.
  PlannedPiecesCache cache([&](const CString& order) -> std::optional<std::vector<PlannedRow>> {
    ++requests;
    if (order == u"BAD" && fail) return std::nullopt;
    return std::vector<PlannedRow>{{1, 10, u"S"}, {1, 20, u"M"}, {2, 5, u"S"}};
  });
  int sizePieces = 0;
  EXPECT_EQ(cache.GetPlannedPiecesOfSize(u"M01", 1, u"M", sizePieces), 30);
  EXPECT_EQ(sizePieces, 20);
  EXPECT_EQ(cache.GetPlannedPieces(u"M01", 2), 5);
  EXPECT_EQ(requests, 1);
  // The 7 is a mark: for a group without rows the output argument must be left as the caller set
  // it.
  sizePieces = 7;
  EXPECT_EQ(cache.GetPlannedPiecesOfSize(u"M01", 3, u"S", sizePieces), 0);
  EXPECT_EQ(sizePieces, 7);
  sizePieces = 0;
  // Sizes compare with case here, so "m" does not find the 20 pieces of "M". The group's total of
  // 10 + 20 does not depend on the size and is returned all the same.
  EXPECT_EQ(cache.GetPlannedPiecesOfSize(u"M01", 1, u"m", sizePieces), 30);
  EXPECT_EQ(sizePieces, 0);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(cache.GetPlannedPieces(u"BAD", 1), std::nullopt);
  EXPECT_EQ(cache.GetPlannedPieces(u"BAD", 1), std::nullopt);
  EXPECT_EQ(requests, 3);
  fail = false;
  EXPECT_EQ(cache.GetPlannedPieces(u"BAD", 1), 30);
  EXPECT_EQ(cache.GetPlannedPieces(u"BAD", 2), 5);
  EXPECT_EQ(requests, 4);
}

// Without an extension the text from the last dot on is cut, so a.b.repx gives a.b. A given
// extension is cut only where the name ends with it, dot included and case ignored: "repx" without
// its dot cuts nothing. The dot in the folder tpl.v2 must not be taken for the start of an
// extension.
TEST(ListPathUtilsTest, FileTitles) {
  const struct {
    const char16_t* path;
    const char16_t* ext;
    const char16_t* title;
  } cases[] = {
      {u"C:/a/b/report.repx", u"", u"report"},
      {u"C:\\a\\b\\report.repx", u"", u"report"},
      {u"bare", u"", u"bare"},
      {u"a.b.repx", u"", u"a.b"},
      {u"C:/tpl.v2/file", u".repx", u"file"},
      {u"C:/x/a.REPX", u".repx", u"a"},
      {u"C:/x/a.repx", u"repx", u"a.repx"},
      {u"C:/x/a.repx", u".frx", u"a.repx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    EXPECT_EQ(FileTitleFromPath(c.path, c.ext), CString(c.title));
  }
}

// A record that counts its destruction.
class CountedRecord : public CObject {
 public:
  // The counter is held by reference and must outlive the record; the test below declares it
  // before the list.
  explicit CountedRecord(int& deleted) : m_deleted(deleted) {}
  ~CountedRecord() override { ++m_deleted; }
  int& m_deleted;
};

// The list receives raw pointers through release(), and ObListDeleteAt both unlinks an element and
// destroys it. The indexes -1 and 3 lie just outside the three elements. After each removal the
// later elements move up, which is why index 0 is deleted twice.
TEST(ListPathUtilsTest, DeleteAtOwnsAndSkipsOutOfRange) {
  int deleted = 0;
  CObList list;
  for (int i = 0; i < 2; ++i) list.AddTail(std::make_unique<CountedRecord>(deleted).release());
  list.AddTail(static_cast<CObject*>(nullptr));
  for (int index : {-1, 3}) {
    ObListDeleteAt(list, index);
    EXPECT_EQ(list.GetCount(), 3);
  }
  ObListDeleteAt(list, 2);  // the null element goes, nothing is destroyed
  EXPECT_EQ(deleted, 0);
  ObListDeleteAt(list, 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.GetCount(), 1);
  ObListDeleteAt(list, 0);
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(list.IsEmpty());
}

// Each panel gets half the height, rounded down, less 3. For 201 that is 100 - 3 = 97, so the
// upper one runs from 20 to 117 and the lower one from 123 to 220. The odd pixel stays free at the
// bottom, which keeps the two heights equal.
TEST(MultiCountGridTest, ThePanelsShareThePlaceholderHalfLessThreeEach) {
  const struct {
    CRect placeholder;
    CRect upper, lower;
  } cases[] = {
      {CRect(10, 20, 310, 221), CRect(10, 20, 310, 117), CRect(10, 123, 310, 220)},  // odd: 201 high
      {CRect(0, 0, 100, 200), CRect(0, 0, 100, 97), CRect(0, 103, 100, 200)},
  };
  for (const auto& c : cases) {
    const auto [upper, lower] = SplitPanelArea(c.placeholder);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper.Height(), lower.Height());
    EXPECT_EQ(lower.top - upper.bottom, 6);
  }
}

}  // namespace

// The colour proportions arithmetic on small tables: shares and weights of the simple table, the
// detailed table's loss, totals, prices and "+" copy, the display suffixes and the records built
// back on OK.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "ColorScaleCalc.h"
#include "DlgColorScale.h"

namespace {

using Cells = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

// Only the fields listed become cells. A field left out is absent from the row, which is not the
// same as a cell holding empty text, and the tests rely on that difference.
GridRowMap Row(Cells cells) {
  GridRowMap row;
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  return row;
}

// Rows get the keys 0, 1, 2 in the order written, because the size is read before the new key goes
// in. The tests address rows by these keys.
GridTableMap Table(std::initializer_list<Cells> rows) {
  GridTableMap table;
  for (const Cells& cells : rows) table[static_cast<std::int64_t>(table.size())] = Row(cells);
  return table;
}

// Reads one field of each row in the order of the map, so the expected lists are written in row
// order. A missing cell and an empty one both come out as empty text here; to tell them apart a
// test has to look into the row itself.
std::vector<CString> Column(const GridTableMap& rows, const CString& field) {
  std::vector<CString> texts;
  for (const auto& [key, row] : rows) texts.push_back(CellText(row, field));
  return texts;
}

// The group is the zero-based nRowNo of the record, while the keys of a ColorGroupMap in these
// tests start at 1: group 0 here belongs to key 1 there. The weight passed already contains the
// loss. The loss is in percent, and sizeShare goes to fPercent2, not to fPercent.
void AddWeight(CDBWeavingOrderColorScaleWeightList& list, int group, const char16_t* position, const char16_t* colour,
               const char16_t* size, double weight, double loss = 0.0, double sizeShare = 0.0) {
  CDBWeavingOrderColorScaleWeight record;
  record.nRowNo = group;
  record.cSewei = position;
  record.cSehao = colour;
  record.cChiMa = size;
  record.fWeight = weight;
  record.cSunhao = loss;
  record.fPercent2 = sizeShare;
  list.AddCopy(record);
}

// The set sorts its sizes as text, L before M before S, which is not the order of a size
// dictionary.
const std::set<CString> kSizes{u"L", u"M", u"S"};

// Each share is cut to two decimals and the first row takes what is missing to 100. Three weights
// of 1 give 33.33 each, 99.99 together, so the first row becomes 33.34. With 0.71 and 0.29 nothing
// is missing, and binary rounding must not turn 71.00 into 70.99.
TEST(ColorScaleCalcTest, SharesFollowTheWeightsInWholeHundredths) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> weights;
    std::vector<CString> shares;
  } cases[] = {
      {"three equal weights: the first row takes the rest", {u"1", u"1", u"1"}, {u"33.34", u"33.33", u"33.33"}},
      {"an exact quotient is not cut a hundredth short", {u"0.71", u"0.29"}, {u"71.00", u"29.00"}},
      {"one weight 0 among three", {u"1", u"0", u"1"}, {u"50.00", u"0.00", u"50.00"}},
      {"the first weight 0", {u"0", u"0.3", u"0.1"}, {u"0.00", u"75.00", u"25.00"}},
      {"suffixed weights read by their number", {u"0.5000(50)", u"0.5000(50)"}, {u"50.00", u"50.00"}},
  };
  for (const Case& c : cases) {
    GridTableMap rows;
    for (const char16_t* weight : c.weights)
      rows[static_cast<std::int64_t>(rows.size())] = Row({{u"weight", weight}, {u"cPercent", u""}});
    SharesFollowWeights(rows);
    EXPECT_EQ(Column(rows, u"cPercent"), c.shares) << c.name;
  }
  // With a total of 0 there is nothing to divide by, so the shares already in the cells must
  // survive untouched.
  GridTableMap none = Table({{{u"weight", u"0"}, {u"cPercent", u"40"}}, {{u"weight", u""}, {u"cPercent", u"60"}}});
  SharesFollowWeights(none);
  EXPECT_EQ(Column(none, u"cPercent"), (std::vector<CString>{u"40", u"60"})) << "weights adding up to 0";
}

TEST(ColorScaleCalcTest, SharesMustAddUpToExactlyOneHundred) {
  struct Case {
    std::vector<const char16_t*> shares;
    bool passes;
  } cases[] = {
      {{u"33.33", u"33.33", u"33.34"}, true},
      {{u"68.24", u"13.52", u"18.24"}, true},
      {{u"100"}, true},
      {{u"50.1", u"49.8"}, false},
      {{u"50", u""}, false},
      {{u"99.99", u"0.02"}, false},
  };
  for (const Case& c : cases) {
    GridTableMap rows;
    for (const char16_t* share : c.shares) rows[static_cast<std::int64_t>(rows.size())] = Row({{u"cPercent", share}});
    EXPECT_EQ(SharesAddUpTo100(rows), c.passes) << CString(c.shares.front()).ToUtf8();
  }
}

// The weight is the share of the weight per piece, at four decimals: 70 % of 0.33 is 0.2310. An
// empty share or a weight per piece of 0 gives 0.0000, not an empty cell.
TEST(ColorScaleCalcTest, ATypedShareGivesItsWeight) {
  struct Case {
    const char16_t* share;
    double perWeight;
    const char16_t* weight;
  } cases[] = {{u"70", 0.33, u"0.2310"}, {u"25", 0.4, u"0.1000"}, {u"", 0.4, u"0.0000"}, {u"30", 0.0, u"0.0000"}};
  for (const Case& c : cases) {
    // The 9 stands in the cell beforehand to show that the old weight is overwritten and plays no
    // part in the result.
    GridRowMap row = Row({{u"cPercent", c.share}, {u"weight", u"9"}});
    WeightFromShare(row, c.perWeight);
    EXPECT_EQ(CellText(row, u"weight"), CString(c.weight)) << CString(c.share).ToUtf8();
  }
}

// The weights contain the loss, so a new loss first takes the old factor out: weight x (100 + new)
// / (100 + old). From 5 to 10 that is 0.2100 x 1.10 / 1.05 = 0.2200. The steps share one row, each
// starting from the weight the step before left, and the last must return to 0.2000.
TEST(ColorScaleCalcTest, ALossEditRescalesTheRowFromTheOldLoss) {
  GridRowMap row = Row({{u"weightM", u"0.2000"}, {u"weightS", u""}, {u"cSunhao", u"0"}});
  struct Step {
    const char16_t* from;
    const char16_t* to;
    const char16_t* weight;
  } steps[] = {{u"0", u"5", u"0.2100"}, {u"5", u"10", u"0.2200"}, {u"10", u"0", u"0.2000"}};
  for (const Step& s : steps) {
    // The cell holds the new loss before the call, so the row can no longer tell the old one; that
    // is why it is passed separately.
    PutCell(row, u"cSunhao", s.to);
    ApplyLossChange(row, s.from, kSizes);
    EXPECT_EQ(CellText(row, u"weightM"), CString(s.weight)) << CString(s.to).ToUtf8();
    EXPECT_EQ(CellText(row, u"weightS"), CString()) << "an empty weight stays empty";
  }
}

TEST(ColorScaleCalcTest, ColourTotalsAndPricesCoverEveryGroupOfTheColourWithoutASecondLossFactor) {
  // C02 stands in both groups, which separates a row's own total from the total of its colour.
  ColorGroupMap groups{{1, {{u"C01", u"藏青", u"", {{u"S", 10}}}, {u"C02", u"米白", u"", {{u"S", 10}, {u"M", 20}}}}},
                       {2, {{u"C02", u"米白", u"", {{u"S", 5}}}}}};
  CDBWeavingOrderColorScaleWeightList weights;
  AddWeight(weights, 0, u"主色", u"C01", u"S", 0.3, 5);
  AddWeight(weights, 0, u"配色1", u"C02", u"S", 0.1, 5);
  AddWeight(weights, 0, u"配色1", u"C02", u"M", 0.2, 5);
  AddWeight(weights, 1, u"主色", u"C02", u"S", 0.1, 5);
  CDBColorInfoDataList colours;
  CDBColorInfoData price;
  price.cColorName = u"C02";
  price.fUnitPrice = 60.0;
  colours.AddCopy(price);
  GridTableMap rows;
  GroupRanges ranges;
  std::vector<ColorScaleEntry> distinct;
  FillDetailRows(rows, groups, {u"M", u"S"}, weights, colours, ranges, distinct);
  // At opening each row's own pieces x weight (10 x 0.1 + 20 x 0.2 = 5.0) x 60, the loss already in the weights.
  EXPECT_EQ(Column(rows, u"fSumPrice"), (std::vector<CString>{u"", u"300.00", u"30.00"}));
  EXPECT_EQ(Column(rows, u"fPrice"), (std::vector<CString>{u"", u"60.00", u"60.00"})) << "C01 has no price";
  // A range holds the first and the last row key of a group, both included.
  EXPECT_EQ(ranges, (GroupRanges{{0, 1}, {2, 2}}));
  EXPECT_EQ(distinct.size(), 2u);
  // After an edit the total covers both groups: 10 x 0.1 + 20 x 0.2 + 5 x 0.1 = 5.5.
  EXPECT_DOUBLE_EQ(ColourTotal(rows, 2, {u"M", u"S"}), 5.5);
  // Any row of the colour can be named; the total is gathered from all its rows, and 5.5 x 60
  // gives 330.00.
  UpdateColourTotal(rows, 2, {u"M", u"S"});
  EXPECT_EQ(CellText(rows[2], u"fSumPrice"), CString(u"330.00"));
  UpdateColourTotal(rows, 0, {u"M", u"S"});
  EXPECT_EQ(rows[0].count(u"fSumPrice"), 0u) << "a colour without a price gets no total price";
}

// The source is the first size by the dictionary, S with 0.2500. It overwrites the filled M as
// well as the empty L. Taking the first entry of the sorted set instead would pick the empty L.
TEST(ColorScaleCalcTest, PlusCopiesTheFirstSizeInDictionaryOrder) {
  const std::vector<CString> dictionary{u"XS", u"S", u"M", u"L"};
  GridRowMap row = Row({{u"weightS", u"0.2500"}, {u"weightM", u"0.3000"}, {u"weightL", u""}});
  CopyFirstSizeWeight(row, dictionary, kSizes);
  EXPECT_EQ(CellText(row, u"weightM"), CString(u"0.2500"));
  EXPECT_EQ(CellText(row, u"weightL"), CString(u"0.2500"));
  GridRowMap single = Row({{u"weightS", u"0.2500"}, {u"weightM", u"0.3000"}});
  // M is the only size of the order here, so there is no other size to copy to, although the row
  // has a cell for S.
  CopyFirstSizeWeight(single, dictionary, {u"M"});
  EXPECT_EQ(CellText(single, u"weightM"), CString(u"0.3000")) << "one size: nothing";
}

// The share is taken within a group and size: 0.3 of 0.3 + 0.1 is 75.00, and a row alone in its
// group has 100.00. The loss part is weight x loss / (100 + loss), so 0.3 x 5 / 105 = 0.0143.
// Without a loss there is no suffix.
TEST(ColorScaleCalcTest, SuffixesShowShareOrLossAndNeverPileUp) {
  const std::set<CString> sizes{u"M"};
  struct Case {
    const char* name;
    bool detailed;
    int mode;
    std::vector<CString> weights;
  } cases[] = {
      {"detailed, share of the group's weight",
       true,
       kShowWeightAndRatio,
       {u"0.3000(75.00)", u"0.1000(25.00)", u"0.2000(100.00)"}},
      {"detailed, the loss part of the weight",
       true,
       kShowWeightAndLoss,
       {u"0.3000(0.0143)", u"0.1000(0.0048)", u"0.2000"}},
      {"detailed, weight only", true, kShowWeight, {u"0.3000", u"0.1000", u"0.2000"}},
  };
  for (const Case& c : cases) {
    GridTableMap rows = Table({{{u"nRowNo", u"0"}, {u"weightM", u"0.3000(9)"}, {u"cSunhao", u"5.00"}},
                               {{u"nRowNo", u"0"}, {u"weightM", u"0.1000"}, {u"cSunhao", u"5.00"}},
                               {{u"nRowNo", u"1"}, {u"weightM", u"0.2000"}, {u"cSunhao", u""}}});
    // Going through the other modes first shows that each refresh drops the previous suffix,
    // including the (9) the table starts with, and works from the bare number.
    for (int mode : {kShowWeightAndLoss, kShowWeightAndRatio, c.mode}) RefreshAllSuffixes(rows, mode, true, sizes);
    EXPECT_EQ(Column(rows, u"weightM"), c.weights) << c.name;
  }
  GridTableMap simple =
      Table({{{u"cPercent", u"70.00"}, {u"weight", u"0.2310"}}, {{u"cPercent", u""}, {u"weight", u""}}});
  for (int mode : {kShowWeightAndRatio, kShowWeightAndLoss, kShowWeightAndRatio})
    RefreshAllSuffixes(simple, mode, false, sizes);
  EXPECT_EQ(Column(simple, u"weight"), (std::vector<CString>{u"0.2310(70.00)", u""}));
  RefreshAllSuffixes(simple, kShowWeightAndLoss, false, sizes);
  EXPECT_EQ(Column(simple, u"weight"), (std::vector<CString>{u"0.2310", u""})) << "the simple table has no loss";
}

// Here the share comes from the simple table, from the row with the same colour and position, and
// not from the weights of the group. The call changes only the row named.
TEST(ColorScaleCalcTest, ARowRefreshTakesTheShareOrLossOfItsColour) {
  const std::set<CString> sizes{u"M"};
  const GridTableMap simple = Table({{{u"cSehao", u"C01"}, {u"cSewei", u"主色"}, {u"cPercent", u"70.00"}},
                                     {{u"cSehao", u"C02"}, {u"cSewei", u"配色1"}, {u"cPercent", u"30.00"}}});
  GridTableMap detail =
      Table({{{u"cSehao", u"C02"}, {u"cSewei", u"配色1"}, {u"weightM", u"0.1050(1)"}, {u"cSunhao", u"5"}},
             {{u"cSehao", u"C02"}, {u"cSewei", u"配色1"}, {u"weightM", u"0.2100"}, {u"cSunhao", u"10"}}});
  RefreshRowSuffixes(detail, simple, 0, kShowWeightAndRatio, true, sizes);
  EXPECT_EQ(CellText(detail[0], u"weightM"), CString(u"0.1050(30.00)"));
  // The row's own loss is 10, but the 5 of the first C02 row counts: 0.2100 x 5 / 105 = 0.0100.
  // Its own loss would give 0.0191.
  RefreshRowSuffixes(detail, simple, 1, kShowWeightAndLoss, true, sizes);
  EXPECT_EQ(CellText(detail[1], u"weightM"), CString(u"0.2100(0.0100)")) << "the loss of the colour's first row";
  RefreshRowSuffixes(detail, simple, 1, kShowWeight, true, sizes);
  EXPECT_EQ(CellText(detail[1], u"weightM"), CString(u"0.2100(0.0100)")) << "mode 0 changes nothing";
}

// The main colour comes first as 主色, the matching colours follow as 配色1, 配色2 and so on. Empty
// pieces are dropped without using up a number, and a colour without a name of its own keeps an
// empty one.
TEST(ColorScaleCalcTest, TheFirstRowsColoursAndTheSimpleRows) {
  struct Case {
    const char* name;
    const char16_t* match;
    const char16_t* names;
    std::vector<CString> positions;
    std::vector<CString> colours;
    std::vector<CString> colourNames;
  } cases[] = {
      {"no matching colours", u"", u"", {u"主色"}, {u"C01"}, {u"藏青"}},
      {"an empty piece between commas",
       u"C02,,C03",
       u"米白",
       {u"主色", u"配色1", u"配色2"},
       {u"C01", u"C02", u"C03"},
       {u"藏青", u"米白", u""}},
      {"full-width commas",
       u"C02，C03",
       u"米白，酒红",
       {u"主色", u"配色1", u"配色2"},
       {u"C01", u"C02", u"C03"},
       {u"藏青", u"米白", u"酒红"}},
  };
  for (const Case& c : cases) {
    const auto colours = BuildFirstRowColours(u"C01", c.match, u"藏青", c.names);
    GridTableMap rows;
    FillSimpleRows(rows, colours, u"C01", u"藏青", {}, 0.33);
    EXPECT_EQ(Column(rows, u"cSewei"), c.positions) << c.name;
    EXPECT_EQ(Column(rows, u"cSehao"), c.colours) << c.name;
    EXPECT_EQ(Column(rows, u"cSeMing"), c.colourNames) << c.name;
  }
  GridTableMap single;
  // Without any colours the main colour still gets a row, with the full share and the whole weight
  // per piece.
  FillSimpleRows(single, {}, u"C01", u"藏青", {}, 0.33);
  EXPECT_EQ(CellText(single[0], u"cPercent"), CString(u"100"));
  EXPECT_EQ(CellText(single[0], u"weight"), CString(u"0.3300"));
  ColorScaleList scales;
  scales.push_back(std::make_unique<CDBWeavingOrderColorScale>());
  scales.back()->cPercent = 70.0;
  GridTableMap matched;
  // One stored share for two colours: the first row gets 70 % of 0.33, the second has neither
  // share nor weight and stays empty rather than 0.
  FillSimpleRows(matched, BuildFirstRowColours(u"C01", u"C02", u"", u""), u"C01", u"", scales, 0.33);
  EXPECT_EQ(Column(matched, u"cPercent"), (std::vector<CString>{u"70.00", u""})) << "shares by position";
  EXPECT_EQ(Column(matched, u"weight"), (std::vector<CString>{u"0.2310", u""}));
}

// The cells show four decimals, so 0.24255 or 0.1 / 3 read back from the text would lose digits
// with each OK. A cell that still shows its stored weight therefore gives back the stored value,
// and only an edited one is read from its text.
TEST(ColorScaleCalcTest, OkKeepsTheStoredWeightsOfUnchangedCellsBitForBit) {
  ColorGroupMap groups{{1, {{u"C01", u"藏青", u"G1", {{u"M", 20}}}, {u"C02", u"米白", u"", {{u"M", 20}}}}},
                       {2, {{u"C03", u"酒红", u"", {{u"S", 5}}}}}};
  CDBWeavingOrderColorScaleWeightList stored;
  AddWeight(stored, 0, u"主色", u"C01", u"M", 0.24255, 5.0, 70.0);
  AddWeight(stored, 0, u"主色", u"C01", u"S", 0.1 / 3, 5.0);
  AddWeight(stored, 0, u"配色1", u"C02", u"M", 0.10395, 3.3, 30.0);
  GridTableMap rows;
  GroupRanges ranges;
  std::vector<ColorScaleEntry> distinct;
  FillDetailRows(rows, groups, {u"M", u"S"}, stored, CDBColorInfoDataList(), ranges, distinct);
  // The suffixes are put on before the records are built, so a suffix alone must not make a cell
  // count as edited.
  RefreshAllSuffixes(rows, kShowWeightAndLoss, true, {u"M", u"S"});
  CDBWeavingOrderColorScaleWeightList out;
  WeightsFromDetailRows(rows, {u"M", u"S"}, stored, out);
  ASSERT_EQ(out.GetCount(), 6) << "one record per row and size, also without a stored one";
  for (int i = 0; i < out.GetCount(); ++i) {
    const CDBWeavingOrderColorScaleWeight& record = *out.GetAtIndex(i);
    const CDBWeavingOrderColorScaleWeight* before = FindSizeWeight(stored, record.cSewei, record.nRowNo, record.cChiMa);
    // The comparison is exact on purpose; a tolerance would hide a weight rounded to its four
    // decimals.
    EXPECT_EQ(record.fWeight, before ? before->fWeight : 0.0) << CString(record.cSewei + record.cChiMa).ToUtf8();
  }
  // The records run row by row and size by size, M before S, so index 2 is C02 in M, and 4 and 5
  // are C03.
  EXPECT_EQ(out.GetAtIndex(2)->cSunhao, 3.3);
  EXPECT_EQ(out.GetAtIndex(2)->nJianshu, 20);
  for (const char16_t* field : {u"cPercent", u"cSunhao", u"weightM", u"weightS", u"cPercentTotalM"})
    EXPECT_EQ(CellText(rows[2], field), CString()) << "the group without records shows empty cells";
  EXPECT_EQ(out.GetAtIndex(4)->cSehao, CString(u"C03")) << "the group without records";
  EXPECT_EQ(out.GetAtIndex(4)->fWeight, 0.0);
  EXPECT_EQ(out.GetAtIndex(5)->nRowNo, 1);
  // An edited cell is stored as it stands.
  PutCell(rows[0], u"weightM", u"0.2500(0.0119)");
  // The same list is passed again; its earlier records are replaced, so index 0 is again C01 in M.
  WeightsFromDetailRows(rows, {u"M", u"S"}, stored, out);
  EXPECT_EQ(out.GetAtIndex(0)->fWeight, 0.25);
  // Its share of the group's size weight in the cells (0.25 of 0.25 + 0.1040: 70.62 %) with the loss.
  EXPECT_DOUBLE_EQ(out.GetAtIndex(0)->fPercent, 70.62 * 1.05);
}

// The loss must equal the typed text as a double to the last bit. A detour through float would
// already change 3.3 and 0.1.
TEST(ColorScaleCalcTest, TheLossComesBackAsTyped) {
  CDlgColorScale dialog;
  for (const char16_t* typed : {u"3.3", u"5.00", u"0.1"}) {
    dialog.m_strSunhao = typed;
    EXPECT_EQ(dialog.GetSunhao(), _wtof(typed)) << CString(typed).ToUtf8();
  }
  // The dialog still holds the last text of the loop; this checks it against a literal,
  // independent of _wtof.
  EXPECT_EQ(dialog.GetSunhao(), 0.1);
}

}  // namespace

// The batch yarn rows without windows: colour lists, the yarn lines of order details, extra
// dye-lot lines, merged cells, sizes, net weights, the page's reading of returned rows and the
// stock check in decimals.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "DBColorInfo.h"
#include "DBWeavingOrderDetail.h"
#include "YarnBatchRows.h"

namespace {

std::vector<CString> Split(const CString& text) {
  // The output starts with a stale entry, so the cases also prove that SplitColourNumbers replaces
  // what the vector held. The empty text must come back as an empty list, not as "left over".
  std::vector<CString> pieces{u"left over"};
  SplitColourNumbers(text, pieces);
  return pieces;
}

// Rows 1, 2, 3 ... of colour number, dye lot and weight.
struct Line {
  const char16_t* colour;
  const char16_t* lot;
  // Cases that leave the weight out get a zero weight, which the collapse check treats as nothing
  // to lose.
  const char16_t* weight = u"0.0000";
};
// Keys come from the map's size before the insert, so the rows are numbered from 1 without gaps,
// as Pairs expects.
GridTableMap Lines(const std::vector<Line>& lines) {
  GridTableMap rows;
  for (const Line& line : lines) {
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", line.colour);
    GridRowSetCell(row, u"cColorCylinder", line.lot);
    GridRowSetCell(row, u"fWeight", line.weight);
    // Every built row has a stock, so a row added later with an empty stock cell can be told from
    // a plain copy.
    GridRowSetCell(row, u"YarnCurrentStock", u"1.0000");
    rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
  }
  return rows;
}
// "colour/lot" of each row in order.
std::vector<CString> Pairs(const GridTableMap& rows) {
  std::vector<CString> pairs;
  std::int64_t expected = 1;
  for (const auto& [key, row] : rows) {
    // A gap or a wrong first key fails here without ending the test, so the pairs are still
    // collected and compared by the caller.
    EXPECT_EQ(key, expected++) << "rows are numbered from 1";
    pairs.push_back(BatchCell(row, u"cColorName") + u"/" + BatchCell(row, u"cColorCylinder"));
  }
  return pairs;
}

// Only one separator is used per text: "A/B,C" is cut at the slash and keeps "B,C" whole. Empty
// pieces are dropped, so "A,,B," gives just A and B.
TEST(YarnBatchRows, SplitColourNumbersUsesTheFirstSeparatorFound) {
  const struct {
    const char16_t* text;
    std::vector<CString> pieces;
  } cases[] = {
      {u"A/B,C", {u"A", u"B,C"}}, {u"A、B", {u"A", u"B"}}, {u"A，B", {u"A", u"B"}}, {u"A,,B,", {u"A", u"B"}},
      {u"A//B", {u"A", u"B"}},    {u"A B", {u"A", u"B"}},  {u"A", {u"A"}},          {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.pieces) << CString(c.text).ToUtf8();
}

class YarnLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDBColorInfoData c1;
    c1.cColorName = u"C1";
    c1.cChengfen = u"羊毛";
    c1.cShazhi = u"2/48";
    c1.cYarnFactoryName = u"恒丰";
    c1.cLocation = u"A-01";
    m_colours.AddCopy(c1);
    // The lookups capture the fixture, not copies of its maps, so lots and stock entered after
    // SetUp are still seen when the rows are built.
    m_sources.findColour = [this](const CString& colour) -> const CDBColorInfoData* {
      return m_colours.FindByName(colour);
    };
    m_sources.dyeLots = [this](const CString& colour) {
      ++m_lotAsks[colour];
      // The count check keeps a question about an unknown colour from adding an empty entry to
      // m_lots.
      return m_lots.count(colour) ? m_lots[colour] : std::vector<CString>();
    };
    m_sources.stock = [this](const CString& colour, const CString& lot) {
      // Stock is keyed "colour/lot", the same form Pairs prints. A missing pair counts as 0.0,
      // which the rows show as "0.0000".
      const auto found = m_stock.find(colour + u"/" + lot);
      return found == m_stock.end() ? 0.0 : found->second;
    };
    m_sources.tubeWeight = 0.25;
  }
  // The match arguments may be lists such as "C1/A/B" with lots "G9/G7", paired by position. The
  // main colour's description is derived from its number: C1 becomes "C1色".
  void Detail(const char16_t* main, const char16_t* mainLot, const char16_t* match, const char16_t* matchLot,
              const char16_t* matchInfo, const char16_t* size = u"M") {
    CDBWeavingOrderDetailData detail;
    detail.cMainClrName = main;
    detail.cMainClrCylinder = mainLot;
    detail.cMainClrInfo = CString(main) + u"色";
    detail.cMatchClrName = match;
    detail.cMatchClrCylinder = matchLot;
    detail.cMatchClrInfo = matchInfo;
    detail.cChiMa = size;
    m_details.AddCopy(detail);
  }

  CDBColorInfoDataList m_colours;
  CDBWeavingOrderDetailList m_details;
  std::map<CString, std::vector<CString>> m_lots;
  std::map<CString, double> m_stock;
  std::map<CString, int> m_lotAsks;
  YarnLineSources m_sources;
};

TEST_F(YarnLinesTest, OneLinePerColourAtItsFirstMentionWithLotsStockAndTheColourRecord) {
  Detail(u"C1", u"G1", u"C2", u"", u"白");
  // C1 again inside a match list, and two match colours with one dye lot.
  Detail(u"C2", u"", u"C1/A/B", u"G9/G7", u"红/黄/黑");
  m_lots[u"B"] = {u"B1", u"B2"};
  m_lots[u"C1"] = {u"G1", u"G5"};
  m_stock[u"C1/G1"] = 12.5;
  m_stock[u"B/B1"] = 3;
  const GridTableMap rows = BuildYarnLineRows(m_details, 0.0, m_sources, false);
  // The second detail adds only A and B, because C1 and C2 already have lines. C1 keeps G1 from
  // its first mention, and the G9 listed for it later is ignored. A stands second in the list and
  // so takes the second lot, G7.
  EXPECT_EQ(Pairs(rows), (std::vector<CString>{u"C1/G1", u"C2/", u"A/G7", u"B/B1"}));
  const GridRowMap& c1 = rows.at(1);
  EXPECT_EQ(BatchCell(c1, u"cColorInfo"), CString(u"C1色"));
  EXPECT_EQ(BatchCell(c1, u"cChengfen") + BatchCell(c1, u"cShazhi") + BatchCell(c1, u"cYarnFactory") +
                BatchCell(c1, u"cLocation"),
            CString(u"羊毛2/48恒丰A-01"));
  EXPECT_EQ(BatchCell(c1, u"YarnCurrentStock"), CString(u"12.5000"));
  EXPECT_EQ(BatchCell(c1, u"fWeight"), CString(u"0.0000"));
  EXPECT_EQ(BatchCell(c1, u"fPaperTubeWeight"), CString(u"0.2500"));
  EXPECT_EQ(BatchCell(c1, u"nPaperTubeNum"), CString(u"0"));
  // This must be an ASSERT: the next line dereferences the choices, and a missing list has to end
  // the test first.
  ASSERT_TRUE(c1.at(u"cColorCylinder").Options());
  // The cell offers every lot the source returned for C1, while its own text stays the order's lot
  // G1.
  EXPECT_EQ(*c1.at(u"cColorCylinder").Options(), (std::vector<CString>{u"G1", u"G5"}));
  EXPECT_EQ(c1.at(u"cColorCylinder").m_byCellKind, 5);
  // A colour without record or stock: empty texts, no choices, "0.0000".
  const GridRowMap& c2 = rows.at(2);
  EXPECT_EQ(BatchCell(c2, u"cChengfen"), CString());
  EXPECT_EQ(BatchCell(c2, u"YarnCurrentStock"), CString(u"0.0000"));
  EXPECT_FALSE(c2.at(u"cColorCylinder").Options());
  // The match colours take their names by position; B had no lot of its own, so its first lot in stock.
  EXPECT_EQ(BatchCell(rows.at(3), u"cColorInfo"), CString(u"黄"));
  EXPECT_EQ(BatchCell(rows.at(4), u"cColorInfo"), CString(u"黑"));
  EXPECT_EQ(BatchCell(rows.at(4), u"YarnCurrentStock"), CString(u"3.0000"));
  // The dye lots are asked once per colour number.
  for (const auto& [colour, asks] : m_lotAsks) EXPECT_EQ(asks, 1) << colour.ToUtf8();
  // The four are C1, C2, A and B. The count also shows that the loop above had entries to check,
  // and that colours with a lot in the order are asked for as well.
  EXPECT_EQ(m_lotAsks.size(), 4u);
}

TEST_F(YarnLinesTest, MultiLotModeAddsAnEmptyLineAfterEachColourWithALotAndNoDetailsGiveNoLines) {
  Detail(u"C1", u"G1", u"C2", u"", u"");
  // C1 has lot G1 and gets a second line with an empty lot. C2 has no lot yet, so its own line is
  // still free to take one and none is added.
  EXPECT_EQ(Pairs(BuildYarnLineRows(m_details, 0.0, m_sources, true)),
            (std::vector<CString>{u"C1/G1", u"C1/", u"C2/"}));
  EXPECT_TRUE(BuildYarnLineRows(CDBWeavingOrderDetailList(), 0.0, m_sources, true).empty());
}

// Expanding adds one empty-lot line after the last line of a colour that has a lot; collapsing
// keeps the first line of each colour. The two compare differently: "a" and "A" share one added
// line when expanding but stay two lines when collapsing.
TEST(YarnBatchRows, ExpandingAndCollapsingDyeLotLines) {
  const struct {
    const char* name;
    std::vector<Line> lines;
    std::vector<CString> expanded;
    std::vector<CString> collapsed;
  } cases[] = {
      {"no line with a lot adds none", {{u"A", u""}, {u"B", u""}}, {u"A/", u"B/"}, {u"A/", u"B/"}},
      {"every line with a lot, the last colour included",
       {{u"A", u"1"}, {u"B", u"2"}},
       {u"A/1", u"A/", u"B/2", u"B/"},
       {u"A/1", u"B/2"}},
      {"colours differing only in case are one colour when expanding",
       {{u"a", u"1"}, {u"A", u"2"}},
       {u"a/1", u"A/2", u"A/"},
       {u"a/1", u"A/2"}},
      {"further lots of a colour go when collapsing, leading empty colours too",
       {{u"", u"9"}, {u"A", u"1"}, {u"A", u"2"}, {u"B", u"3"}},
       {u"/9", u"/", u"A/1", u"A/2", u"A/", u"B/3", u"B/"},
       {u"A/1", u"B/3"}},
  };
  for (const auto& c : cases) {
    GridTableMap expanded = Lines(c.lines);
    ExpandLotRows(expanded);
    EXPECT_EQ(Pairs(expanded), c.expanded) << c.name;
    // Collapsing starts from the original lines again, not from the expanded ones, so each
    // expectation stands on its own.
    GridTableMap collapsed = Lines(c.lines);
    CollapseLotRows(collapsed);
    EXPECT_EQ(Pairs(collapsed), c.collapsed) << c.name;
  }
  // The added line has no lot and no stock.
  GridTableMap rows = Lines({{u"A", u"1", u"3"}});
  ExpandLotRows(rows);
  EXPECT_EQ(BatchCell(rows.at(2), u"YarnCurrentStock"), CString());
  // The added line is a copy of the one above and keeps its weight of 3; only lot and stock are
  // emptied. InsertLotRowAfter differs here and starts the weight at "0.0000".
  EXPECT_EQ(BatchCell(rows.at(2), u"fWeight"), CString(u"3"));
}

TEST(YarnBatchRows, CollapsingAsksOnlyWhenADroppedLineHoldsAWeight) {
  EXPECT_TRUE(CollapseDropsWeights(Lines({{u"A", u"1"}, {u"A", u"2", u"0.5"}})));
  // The 3 sits on A's first line and the 2 on B's only line, and both lines stay. The one line
  // dropped is A/2 with weight zero, so nothing would be lost.
  EXPECT_FALSE(CollapseDropsWeights(Lines({{u"A", u"1", u"3"}, {u"A", u"2", u"0.0000"}, {u"B", u"", u"2"}})));
}

TEST(YarnBatchRows, MergedColourCellsCoverRunsOfOneColourNumberExactly) {
  const std::vector<int> columns{0, 2};
  auto spans = [&](const std::vector<Line>& lines) {
    std::vector<CString> out;
    // Ranges count rows from 0 while the map's keys start at 1, so the row with key 1 appears as
    // row 0. Each run yields one range per listed column, here 0 and 2.
    for (const CBCGPGridRange& r : ColourMergeRanges(Lines(lines), columns)) {
      CString text;
      text.Format(u"%d:%d-%d", r.m_nLeft, r.m_nTop, r.m_nBottom);
      out.push_back(text);
    }
    return out;
  };
  // A run followed by another colour gets its ranges, one line included; the last run only over two lines.
  EXPECT_EQ(spans({{u"A", u"1"}, {u"A", u""}, {u"B", u"2"}}), (std::vector<CString>{u"0:0-1", u"2:0-1"}));
  EXPECT_EQ(spans({{u"A", u"1"}, {u"B", u"2"}, {u"B", u""}}),
            (std::vector<CString>{u"0:0-0", u"2:0-0", u"0:1-2", u"2:1-2"}));
  EXPECT_EQ(spans({{u"a", u"1"}, {u"A", u"2"}, {u"A", u""}}),
            (std::vector<CString>{u"0:0-0", u"2:0-0", u"0:1-2", u"2:1-2"}));
  // Rows without a colour number form no range, even when another colour follows them.
  EXPECT_EQ(spans({{u"", u""}, {u"A", u"1"}, {u"A", u""}}), (std::vector<CString>{u"0:1-2", u"2:1-2"}));
  EXPECT_TRUE(spans({{u"A", u"1"}}).empty());
}

TEST(YarnBatchRows, ALotLineInsertedAfterTheChangedLine) {
  GridTableMap rows = Lines({{u"A", u"1", u"3"}, {u"B", u"2", u"4"}});
  // The position counts from 0, so 0 means the row with key 1. The new line takes key 2 with the
  // same colour, the given stock and no lot, and B moves to key 3 with its weight intact.
  ASSERT_TRUE(InsertLotRowAfter(rows, 0, 7.0));
  EXPECT_EQ(Pairs(rows), (std::vector<CString>{u"A/1", u"A/", u"B/2"}));
  EXPECT_EQ(BatchCell(rows.at(2), u"YarnCurrentStock"), CString(u"7.0000"));
  EXPECT_EQ(BatchCell(rows.at(2), u"fWeight"), CString(u"0.0000"));
  EXPECT_EQ(BatchCell(rows.at(3), u"fWeight"), CString(u"4"));
  // Three rows now exist at positions 0 to 2, so position 3 is refused.
  EXPECT_FALSE(InsertLotRowAfter(rows, 3, 0.0));
}

TEST(YarnBatchRows, SizeRowsAndColumnsFollowTheDictionaryThenTheOrder) {
  CDBWeavingOrderDetailList details;
  const struct {
    const char16_t* main;
    const char16_t* match;
    const char16_t* size;
  } cells[] = {{u"A", u"X", u"L"}, {u"A", u"X", u"S"}, {u"B", u"", u"均码"}, {u"A", u"X", u"L"}};
  for (const auto& c : cells) {
    CDBWeavingOrderDetailData detail;
    detail.cMainClrName = c.main;
    detail.cMatchClrName = c.match;
    detail.cChiMa = c.size;
    details.AddCopy(detail);
  }
  std::vector<CString> sizes;
  GridTableMap rows;
  // Sizes are gathered in order of first appearance, and rows are made one per pair of main and
  // match colour. The fourth detail repeats the first and adds neither.
  BuildOrderSizeRows(details, sizes, rows);
  EXPECT_EQ(sizes, (std::vector<CString>{u"L", u"S", u"均码"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(BatchCell(rows.at(1), u"L") + BatchCell(rows.at(1), u"S"), CString(u"00"));
  // A row has cells only for the sizes ordered in its own colours. 均码 belongs to B alone, so
  // readers of the A row must cope with the missing cell.
  EXPECT_FALSE(rows.at(1).count(u"均码"));
  EXPECT_EQ(BatchCell(rows.at(2), u"cMainClrName"), CString(u"B"));
  // The dictionary sets the order, which puts S before L. Its unused XS and M are left out, and
  // 均码, which it lacks, goes to the end.
  EXPECT_EQ(OrderedSizeColumns({u"XS", u"S", u"M", u"L"}, sizes), (std::vector<CString>{u"S", u"L", u"均码"}));
  EXPECT_EQ(OrderedSizeColumns({}, sizes), sizes);
  GridRowMap& first = rows.at(1);
  first.at(u"L").m_strText = u"3";
  first.at(u"S").m_strText = u"abc";
  // "abc" and the missing 均码 cell both count as 0, leaving only the 3 from L.
  EXPECT_EQ(SizeRowTotal(first, {u"S", u"L", u"均码"}), CString(u"3"));
}

// The net is weight minus tube weight times count: 10 - 1 × 2 = 8, with 2.5 cut to 2. In binary
// doubles 0.3 - 0.1 × 3 falls just below zero and would print as "-0.0000".
TEST(YarnBatchRows, NetWeightIsTheWeightLessTheTubes) {
  const struct {
    const char16_t* weight;
    const char16_t* tube;
    const char16_t* count;
    const char16_t* net;
  } cases[] = {
      {u"10", u"1", u"2.5", u"8.0000"},      // the count is read as a whole number
      {u"100", u"0.25", u"10", u"97.5000"},  //
      {u"100", u"0.25", u"0", u"100.0000"},  // a count of 0 gives the weight again
      {u"1", u"0.5", u"3", u"-0.5000"},      // nothing clamps it
      {u"abc", u"0.5", u"2", u"-1.0000"},    // a non-number counts 0
      {u"0.3", u"0.1", u"3", u"0.0000"},     // decimals: no -0.0000 and no drift
  };
  for (const auto& c : cases)
    EXPECT_EQ(NetWeightText(c.weight, c.tube, c.count), CString(c.net)) << CString(c.weight).ToUtf8();
}

TEST(YarnBatchRows, MergeRowsByColorAndColourGroupRanges) {
  GridTableMap rows;
  const struct {
    const char16_t* group;
    const char16_t* colour;
  } preset[] = {{u"色组1", u"A"}, {u"色组1", u"B"},    {u"色组2", u"A"},
                {u"色组3", u"C"}, {u"色组3", nullptr}, {u"色组3", u"B"}};
  for (const auto& p : preset) {
    GridRowMap row;
    GridRowSetCell(row, u"YarnColorGroup", p.group);
    // A null colour leaves the cell out of the row altogether, which is a different input from an
    // empty text.
    if (p.colour) GridRowSetCell(row, u"cColorName", p.colour);
    rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
  }
  std::vector<CString> ranges;
  for (const CBCGPGridRange& r : ColourGroupRanges(rows)) {
    CString text;
    text.Format(u"%d:%d-%d", r.m_nLeft, r.m_nTop, r.m_nBottom);
    ranges.push_back(text);
  }
  // 色组2 has a single row and gets no range, although another group follows it; ColourMergeRanges
  // does give a range in that position. The last group is closed at the end of the rows.
  EXPECT_EQ(ranges, (std::vector<CString>{u"0:0-1", u"0:3-5"}));
  MergeRowsByColor(rows);
  std::vector<CString> colours;
  for (const auto& [key, row] : rows) colours.push_back(BatchCell(row, u"cColorName"));
  // The first row of each colour stays, wherever its repeats stand. The second A, the second B and
  // the row without a colour go.
  EXPECT_EQ(colours, (std::vector<CString>{u"A", u"B", u"C"}));
  // The three rows left are renumbered 1 to 3, so no gaps remain from the dropped ones.
  EXPECT_EQ(rows.rbegin()->first, 3);
}

// Rows with weight, tube weight, tube count and net weight.
GridTableMap Weighed(const std::vector<std::vector<const char16_t*>>& lines) {
  GridTableMap rows;
  for (const auto& l : lines) {
    GridRowMap row;
    // The order of these names fixes what each position in a test line means.
    const char16_t* fields[] = {u"cColorName",       u"cColorCylinder", u"fWeight",
                                u"fPaperTubeWeight", u"nPaperTubeNum",  u"fNetWeight"};
    // A short line leaves its later cells missing rather than empty. A line may hold at most six
    // texts, one per field name.
    for (size_t i = 0; i < l.size(); ++i) GridRowSetCell(row, fields[i], l[i]);
    rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
  }
  return rows;
}

TEST(YarnBatchRows, TheGeneralBatchCountsRowsWithColourAndWeight) {
  // None of the three rows counts: the first has no colour, the second weighs 0, and "abc" reads
  // as 0.
  const auto none = ReadGeneralBatchRows(Weighed({{u"", u"", u"3"}, {u"A", u"1", u"0"}, {u"A", u"1", u"abc"}}));
  EXPECT_TRUE(none.noRows);
  // The second row has a weight of 5 but no colour, so it is skipped without raising a flag or
  // spoiling the first row.
  const auto good = ReadGeneralBatchRows(Weighed({{u"A", u"1", u"3", u"0.25", u"2", u"2.5"}, {u"", u"", u"5"}}));
  EXPECT_FALSE(good.noRows || good.zeroTubes || !good.negative.empty());
  const auto tubes = ReadGeneralBatchRows(Weighed({{u"A", u"1", u"3", u"0.25", u"0", u"3"}}));
  EXPECT_TRUE(tubes.zeroTubes);
  const auto negative = ReadGeneralBatchRows(Weighed({{u"A", u"1", u"1", u"0.5", u"3", u"-0.5"}}));
  // A negative net weight is reported by colour and lot, in the wording meant for the user.
  EXPECT_EQ(negative.negative, (std::vector<CString>{u"A的1缸号"}));
}

TEST(YarnBatchRows, TheOrderBatchStopsAtTheFirstRowWithoutColour) {
  const struct {
    const char* name;
    std::vector<std::vector<const char16_t*>> lines;
    // The flags are separate and can be set together. An empty table sets noRows alone, while a
    // first row without colour sets noWeight too, because reading stops before the 3 on the next
    // row. One weighed row is enough to keep noWeight off.
    bool noRows, emptyColour, noWeight;
  } cases[] = {
      {"no rows", {}, true, false, false},
      {"the first row without colour: no weight met either",
       {{u""}, {u"A", u"1", u"3", u"1", u"1"}},
       false,
       true,
       true},
      {"a later row without colour", {{u"A", u"1", u"3", u"1", u"1"}, {u""}}, false, true, false},
      {"every weight 0", {{u"A", u"1", u"0"}, {u"B", u"", u"0.0000"}}, false, false, true},
      {"complete", {{u"A", u"1", u"3", u"1", u"1"}, {u"B", u"", u"0"}}, false, false, false},
  };
  for (const auto& c : cases) {
    const auto verdict = ReadOrderBatchRows(Weighed(c.lines));
    EXPECT_EQ(verdict.noRows, c.noRows) << c.name;
    EXPECT_EQ(verdict.emptyColour, c.emptyColour) << c.name;
    EXPECT_EQ(verdict.noWeight, c.noWeight) << c.name;
  }
}

// Weights are summed per colour and lot before comparing: 3 + 3 = 6 exceeds 5, though each row
// alone would fit. As doubles, 0.1 + 0.2 comes out slightly above 0.3 and would report a false
// shortage.
TEST(YarnBatchRows, TheStockCheckSumsAndComparesDecimals) {
  const struct {
    const char* name;
    std::vector<std::vector<const char16_t*>> lines;
    YarnStockWeightMap stock;
    const char16_t* shortage;
  } cases[] = {
      {"two rows of one lot above its stock",
       {{u"A", u"1", u"3"}, {u"A", u"1", u"3"}},
       {{u"A", {{u"1", 5.0}}}},
       u"A的1缸号库存量(5.0000)不够\n请修改重量"},
      {"0.1 + 0.2 against 0.3", {{u"A", u"1", u"0.1"}, {u"A", u"1", u"0.2"}}, {{u"A", {{u"1", 0.3}}}}, u""},
      {"an empty lot is a key of its own, pairs in colour then lot order",
       {{u"B", u"2", u"1"}, {u"A", u"", u"2"}, {u"A", u"1", u"2"}, {u"A", u"0", u"-4"}},
       {{u"A", {{u"", 2.0}, {u"1", 1.0}}}, {u"B", {{u"2", 0.5}}}},
       u"A的1缸号库存量(1.0000)不够\nB的2缸号库存量(0.5000)不够\n请修改重量"},
      {"a pair the stock lacks has none", {{u"C", u"9", u"0.0001"}}, {}, u"C的9缸号库存量(0.0000)不够\n请修改重量"},
  };
  for (const auto& c : cases) {
    const BatchWeightSums sums = SumBatchWeights(Weighed(c.lines));
    // Each short pair gives one line, followed by a single closing request; enough stock gives an
    // empty text. A's empty lot needs 2 of 2 and is not listed, since equal is enough.
    EXPECT_EQ(BatchStockShortage(sums, c.stock), CString(c.shortage)) << c.name;
  }
  // Rows of weight 0 or less are not summed at all.
  EXPECT_TRUE(SumBatchWeights(Weighed({{u"A", u"1", u"0"}, {u"A", u"1", u"-1"}})).empty());
}

}  // namespace

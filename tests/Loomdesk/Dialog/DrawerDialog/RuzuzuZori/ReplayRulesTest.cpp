// The re-issue dialogs' rules without widgets: an order's colour groups and sizes, the typed
// counts and their limits, the request bodies (golden), the codes of new labels, the
// match-colour split and the re-issued tickets' print data set (golden).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBProductInfo.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "Golden.h"
#include "ReplayRules.h"
#include "TableAttrXml.h"
#include "TicketDataSet.h"

namespace {

// Checks the re-issue rules as plain functions, on cells and records built in memory. Cells pass
// through LoadReplayColorGroups into groups, sizes and an order id; typed texts become
// ReplayCounts, and counts feed the request bodies, the label jobs and the guessed ticket codes.
// The fixture further down builds print data sets, for which the shared colour list and the base
// folder are process-wide state, set before a test and reset after it. Long outputs are compared
// with golden files, short ones by value.
struct OrderCell {
  int row;
  const char16_t* size;
  int pieces;
  const char16_t* mainName;
};

// The order's groups and sizes from these cells.
void Load(const std::vector<OrderCell>& given, const std::vector<CString>& dictionary, ReplayColorGroups& groups,
          std::vector<CString>& sizes, int& orderId, int cellOrderId = 7) {
  CDBWeavingOrderDetailList cells;
  for (const auto& one : given) {
    auto cell = std::make_unique<CDBWeavingOrderDetailData>();
    cell->nOrderId = cellOrderId;
    cell->nRowNo = one.row;
    cell->cChiMa = one.size;
    cell->nQuantity = one.pieces;
    cell->cMainClrName = one.mainName;
    cell->cMainClrInfo = u"藏青";
    cell->cMainClrCylinder = u"G1";
    // The colours are joined by a slash and their lots by a blank, so a cell text copied unsplit
    // can be told apart from one cut into parts.
    cell->cMatchClrName = u"C02/C03";
    cell->cMatchClrInfo = u"米白";
    cell->cMatchClrCylinder = u"G2 G3";
    // release() gives up the unique_ptr's hold, which leaves the list as the one to own the cell.
    cells.AddTail(cell.release());
  }
  LoadReplayColorGroups(cells, dictionary, groups, sizes, orderId);
}

// The dictionary's order differs from text order, which would be L, M, S, XL, so a test can see
// which of the two a rule follows.
const std::vector<CString> kDictionary = {u"S", u"M", u"L", u"XL"};

// Two groups: 0 has S 10, M 20, L 30; 1 has S 5 and M 15 but no L.
struct Order {
  ReplayColorGroups groups;
  std::vector<CString> sizes;
  int orderId = 0;
  // The members have their defaults before this body runs, so the load starts from empty groups
  // and sizes and an order id of 0.
  Order() {
    Load({{0, u"S", 10, u"C01"},
          {0, u"M", 20, u"C01"},
          {0, u"L", 30, u"C01"},
          {1, u"S", 5, u"C04"},
          {1, u"M", 15, u"C04"}},
         kDictionary, groups, sizes, orderId);
  }
  // The counts of the typed cells (row, size) -> text.
  ReplayCounts Typed(const std::map<std::pair<int, CString>, CString>& typed) const {
    // CollectReplayCounts asks back for the text of a row and size. A pair missing from the map
    // answers with an empty text, which counts as nothing typed, so a case need name only the
    // cells it fills.
    return CollectReplayCounts(groups, sizes, [&](int row, const CString& size) {
      const auto cell = typed.find({row, size});
      return cell != typed.end() ? cell->second : CString();
    });
  }
};

// One load is followed through the groups, the grid rows and the column layout, then a second,
// empty load goes into the same variables.
TEST(ReplayRulesTest, ColourGroupsTakeTheFirstCellOfAGroupAndTheDictionarysSizesInItsOrder) {
  ReplayColorGroups groups;
  std::vector<CString> sizes;
  int orderId = 0;
  // The cells come L before S; 均码 is not in the dictionary; group 0 names M twice.
  Load({{0, u"L", 30, u"C01"},
        {0, u"M", 20, u"C01"},
        {0, u"M", 99, u"C09"},
        {1, u"均码", 5, u"C04"},
        {1, u"S", 5, u"C04"}},
       kDictionary, groups, sizes, orderId, 42);
  // XL is in the dictionary but no cell has it, and 均码 has a cell but is not in the dictionary:
  // neither becomes a column.
  EXPECT_EQ(sizes, (std::vector<CString>{u"S", u"M", u"L"}));
  EXPECT_EQ(orderId, 42);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].cMainClrName, CString(u"C01"));
  // The first cell of group 0 and size M wins: 20 stays and the later 99 is neither added nor put
  // in its place.
  EXPECT_EQ(groups[0].mapSizes.at(u"M"), 20);
  // A size outside the dictionary loses its column but stays in its group's map, so its pieces are
  // still known there.
  EXPECT_EQ(groups[1].mapSizes.count(u"均码"), 1u);

  // Rows: "-" where the group has no pieces of a size; the 色组 column only when asked.
  const GridTableMap rows = ColorGroupRows(groups, sizes, true);
  ASSERT_EQ(rows.size(), 2u);
  // Group 0 has no S, hence the dash; it does have M, so that cell is empty and ready for a count.
  EXPECT_EQ(rows.at(0).at(u"S").m_strText, CString(u"-"));
  EXPECT_EQ(rows.at(0).at(u"M").m_strText, CString());
  EXPECT_EQ(rows.at(1).at(u"L").m_strText, CString(u"-"));
  EXPECT_EQ(rows.at(1).at(u"RowNo").m_strText, CString(u"1"));
  EXPECT_EQ(rows.at(1).at(u"MatchColorNo").m_strText, CString(u"G2 G3"));
  EXPECT_EQ(ColorGroupRows(groups, sizes, false).at(0).count(u"RowNo"), 0u);

  tag_GridCtrl_TableAtrri attr;
  BuildColorGroupTableAttr(sizes, true, attr);
  // Three sizes and seven other columns. The sizes begin at index 1, so with S, M and L at 1 to 3
  // the RowNo column lands on 4.
  ASSERT_EQ(attr.mapColumns.size(), 10u);
  EXPECT_EQ(attr.mapColIndex.at(1), CString(u"S"));
  EXPECT_EQ(attr.mapColIndex.at(4), CString(u"RowNo"));
  EXPECT_EQ(attr.mapColumns.at(u"RowNo").isShow, 0);
  EXPECT_EQ(attr.mapColumns.at(u"S").isEdit, 1);
  EXPECT_EQ(attr.mapColumns.at(u"MainColor").isEdit, 0);
  EXPECT_EQ(attr.DataRowHeight, 32);
  EXPECT_EQ(attr.iDataRowFont, 20);
  EXPECT_EQ(attr.isKeepHeaderOption, 0);

  // An order without cells: no sizes, no rows, and nothing to send.
  Load({}, kDictionary, groups, sizes, orderId);
  // The variables still held three sizes and two groups from the first load, so this holds only if
  // loading replaces their content.
  EXPECT_TRUE(sizes.empty());
  EXPECT_TRUE(ColorGroupRows(groups, sizes, false).empty());
  // The callback offers 5 for whatever it is asked, yet without groups and sizes no cell exists to
  // take it.
  EXPECT_TRUE(CollectReplayCounts(groups, sizes, [](int, const CString&) { return CString(u"5"); }).Empty());
}

// Reads each text twice: directly through ReplayCountValue, and as the typed count of a cell that
// has pieces.
TEST(ReplayRulesTest, TypedCountsReadTheLeadingNumberAndOnlyPositiveOnesCount) {
  // The two threes differ in their sign character: the ASCII hyphen gives -3, while the
  // typographic minus is no sign to the reader and gives 0. Leading blanks and tabs are skipped,
  // and reading stops at the first character that is no digit, so 5abc is 5.
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {{u"", 0},   {u"-", 0},  {u"abc", 0},  {u"0", 0},  {u"-3", -3},
               {u"−3", 0}, {u" 5", 5}, {u"5abc", 5}, {u"+7", 7}, {u"\t12 ", 12}};
  const Order order;
  for (const auto& c : cases) {
    EXPECT_EQ(ReplayCountValue(c.text), c.value) << CString(c.text).ToUtf8();
    // Row 0 has 20 pieces of M and the greatest value here is 12, so the upper limit plays no part
    // in these cases.
    const ReplayCounts counts = order.Typed({{{0, u"M"}, c.text}});
    if (c.value > 0) {
      ASSERT_FALSE(counts.Empty()) << CString(c.text).ToUtf8();
      EXPECT_EQ(counts.rows.at(0).at(u"M"), c.value);
    } else {
      // A zero or negative value is dropped like an empty cell. It is no refusal, so -3 blocks
      // nothing.
      EXPECT_TRUE(counts.Empty() && !counts.Refused()) << CString(c.text).ToUtf8();
    }
  }
}

// The limit is inclusive and belongs to one group and size: M allows 20 in row 0 but 15 in row 1.
TEST(ReplayRulesTest, ACountMayReachTheGroupsPiecesOfThatSizeAndASizeTheGroupLacksBlocksOnlyWhenTyped) {
  const Order order;
  const struct {
    const char* name;
    // Two cells break their limit in the third case, 31 of 30 for L in row 0 and 16 of 15 for M in
    // row 1. The refusal names L, because row 0 is looked at first.
    std::map<std::pair<int, CString>, CString> typed;
    const char16_t* refused;  // nullptr: accepted
  } cases[] = {
      {"equal to the pieces", {{{0, u"M"}, u"20"}, {{1, u"S"}, u"5"}}, nullptr},
      {"one more", {{{0, u"M"}, u"21"}}, u"M"},
      {"the first refusal in row then size order", {{{1, u"M"}, u"16"}, {{0, u"L"}, u"31"}}, u"L"},
      // Group 1 has no L: that blocks nothing while its cell holds no count ...
      {"a lacking size left empty", {{{0, u"L"}, u"3"}, {{1, u"L"}, u"-"}}, nullptr},
      // ... and refuses a count typed there.
      {"a count in a lacking size", {{{0, u"S"}, u"1"}, {{1, u"L"}, u"1"}}, u"L"},
  };
  for (const auto& c : cases) {
    const ReplayCounts counts = order.Typed(c.typed);
    if (c.refused) {
      EXPECT_EQ(counts.refusedSize, CString(c.refused)) << c.name;
      // A refusal leaves no counts at all, not even valid ones: in the last case S 1 in row 0 is
      // within its 5 pieces, yet the result is empty.
      EXPECT_TRUE(counts.Empty()) << c.name;
    } else {
      EXPECT_FALSE(counts.Refused()) << c.name;
      EXPECT_FALSE(counts.Empty()) << c.name;
    }
  }
}

// The counts are filled by hand here, without CollectReplayCounts, so that a row without a group
// can reach the body builder too.
TEST(ReplayRulesTest, TheBodiesListRowsAscendingAndSizesInTextOrderEscaped) {
  // Row 0 with XL and L (a size that escaping changes in row 1): L before XL.
  ReplayColorGroups groups;
  std::vector<CString> sizes;
  int orderId = 0;
  Load({{0, u"XL", 10, u"C01"}, {0, u"L", 10, u"C01"}, {1, u"S&M 1", 10, u"C 04"}}, {u"S&M 1", u"L", u"XL"}, groups,
       sizes, orderId);
  ReplayCounts tickets;
  tickets.rows[0] = {{u"XL", 2}, {u"L", 1}};
  tickets.rows[1] = {{u"S&M 1", 4}};
  tickets.rows[5] = {{u"L", 1}};  // no group 5: nothing
  loom::testing::ExpectMatchesGolden("reissue/ticket-body.golden.json", ReplayTicketBody(tickets, groups).ToUtf8());

  // Labels: M 2 and L 1 in row 0, M 1 in row 1 -> row 0 L, row 0 M, row 1 M.
  const Order order;
  ReplayCounts labels;
  // Text order puts L before M while the order's dictionary has M before L, so the expected
  // sequence shows that the sizes go by text.
  labels.rows[0] = {{u"M", 2}, {u"L", 1}};
  labels.rows[1] = {{u"M", 1}};
  // ReplayLabelItems gives the bare items; the brackets are added here to make them one JSON
  // array.
  loom::testing::ExpectMatchesGolden("reissue/label-items.golden.json",
                                     (u"[" + ReplayLabelItems(labels, order.groups) + u"]").ToUtf8());
  // Printed in that order too, one job per row, numbered on from the start serial.
  const auto jobs = ReissuedLabelJobs(labels, u"A1", {}, 13);
  ASSERT_EQ(jobs.size(), 2u);
  // Two M and one L make three labels: a job holds one entry per piece, not one per size.
  ASSERT_EQ(jobs[0].size(), 3u);
  EXPECT_EQ(jobs[0][0].code, CString(u"A1X00013"));
  EXPECT_EQ(jobs[0][0].size, CString(u"L"));
  EXPECT_EQ(jobs[0][2].code, CString(u"A1X00015"));
  // The bar index is the serial again with three digits, where the code has five: 15 gives 015 and
  // X00015.
  EXPECT_EQ(jobs[0][2].barIndex, CString(u"015"));
  ASSERT_EQ(jobs[1].size(), 1u);
  // The serial runs on across jobs: row 0 used 13, 14 and 15, so the single label of row 1 gets
  // 16.
  EXPECT_EQ(jobs[1][0].code, CString(u"A1X00016"));
}

// The start serial comes first, from the labels already there; then come the codes made from it or
// taken from the service's answer.
TEST(ReplayRulesTest, NewLabelsTakeTheAnsweredCodesAndOtherwiseNumberOnFromTheLabelWithTheGreatestId) {
  const struct {
    const char* name;
    // In the second case the label with id 41 decides although id 40 has the higher serial: 12 + 1
    // gives 13, not 21. A code without a readable serial starts at 1 again, like an empty list.
    std::vector<std::pair<int, const char16_t*>> labels;  // id, code
    int start;
  } cases[] = {
      {"no labels", {}, 1},
      {"after X00012", {{40, u"A123X00020"}, {41, u"A123X00012"}}, 13},
      {"no digits after the X", {{3, u"A123Xabc"}}, 1},
      {"an empty code", {{3, u""}}, 1},
  };
  for (const auto& c : cases) {
    CDBProductInfoList list;
    for (const auto& [id, code] : c.labels) {
      auto label = std::make_unique<CDBProductInfo>();
      label->ID = id;
      label->cProductCode = code;
      list.AddTail(label.release());
    }
    EXPECT_EQ(ReissuedLabelStartSerial(list, u"A123"), c.start) << c.name;
  }

  ReplayCounts one;
  one.rows[0] = {{u"M", 1}};
  const auto first = ReissuedLabelJobs(one, u"A123", {}, 1);
  EXPECT_EQ(first.at(0).at(0).code, CString(u"A123X00001"));
  EXPECT_EQ(first.at(0).at(0).barIndex, CString(u"001"));
  // The service's codes win over the guess.
  ReplayCounts two;
  two.rows[0] = {{u"M", 2}};
  const auto answered = ReissuedLabelJobs(two, u"A123", {u"A123X00013", u"A123X00014"}, 1);
  EXPECT_EQ(answered.at(0).at(1).code, CString(u"A123X00014"));
  // The index follows the answered code, so it is 014 and not the 002 that the start serial of 1
  // would give.
  EXPECT_EQ(answered.at(0).at(1).barIndex, CString(u"014"));
  // Tickets without answered codes: the order's own rule, 1, 2 ... per item.
  EXPECT_EQ(ReissuedTicketCodesGuessed(two, u"A1"), (std::vector<CString>{u"A1P0001"}));
}

// A slash is looked for first and a blank only when no slash is left. C01/C02 C03 gives C01, then
// C02 C03 is cut at its blank; A B/C gives A B whole and then C.
TEST(ReplayRulesTest, MatchColoursSplitAtTheSlashBeforeTheBlankIntoFiveParts) {
  const struct {
    const char16_t* text;
    // The parts beyond the text are empty, a sixth colour is dropped, and a double slash gives an
    // empty part that keeps its place.
    std::vector<CString> parts;
  } cases[] = {
      {u"C01/C02 C03", {u"C01", u"C02", u"C03", u"", u""}}, {u"A B/C", {u"A B", u"C", u"", u"", u""}},
      {u"1/2/3/4/5/6", {u"1", u"2", u"3", u"4", u"5"}},     {u"", {u"", u"", u"", u"", u""}},
      {u"C01//C02", {u"C01", u"", u"C02", u"", u""}},
  };
  for (const auto& c : cases) {
    // The result interleaves the two texts: colour k stands at 2k and its lot at 2k + 1, so G1 is
    // at 1 and G2 at 3.
    const auto split = SplitMatchColors(c.text, u"G1 G2");
    for (int k = 0; k < 5; ++k) EXPECT_EQ(split[2 * k], c.parts[k]) << CString(c.text).ToUtf8() << " part " << k;
    EXPECT_EQ(split[1], CString(u"G1"));
    EXPECT_EQ(split[3], CString(u"G2"));
  }
  CString text = u"", token = u"kept";
  NextColorToken(text, token);
  // An empty text yields no token and leaves the caller's variable as it was, so a caller must not
  // take the old value for a new part.
  EXPECT_EQ(token, CString(u"kept"));
}

// The shared colour list with two colours, the own factory and an order record.
class ReissueDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTableConfigUserBaseFolder(u"ROOT");  // picture paths the same on every machine
    // Only C01 and C03 are put in the list. The tests also print C02 and C04, which have no entry,
    // so both a found and an unknown colour reach the data sets.
    CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
    colours->DeleteAll();
    CDBColorInfoData colour;
    colour.cColorName = u"C01";
    colour.cChengfen = u"羊毛80% 锦纶20%";
    colour.cShazhi = u"2/48";
    colour.cYarnFactory = u"新澳纱线";
    colours->AddCopy(colour);
    colour.cColorName = u"C03";
    colour.cChengfen = u"棉100%";
    colour.cShazhi = u"32S";
    // The same object is reused for the second colour, so the factory has to be emptied or C03
    // would carry the one of C01.
    colour.cYarnFactory = u"";
    colours->AddCopy(colour);
    factory.cName = u"演示针织厂";
    factory.cContactPerson = u"王芳";
    factory.cContactPhone = u"0571-88886666";
    order.cWeaveOrder = u"JG1";
    order.cCusName = u"杭州丝路服饰";
    order.cCusCode = u"HZ01";
    order.cKuanhao = u"K-01";
    order.fUnitPrice = 12.5;
    order.nQuantityPerPack = 10;
    order.nTotalQuantity = 80;
    order.isChecked = 1;
    order.nJiaJi = 3;
    order.cMainPic = u"main.jpg";
  }
  // Both settings outlive the fixture object, so they are reset for the tests that run later in
  // the same process.
  void TearDown() override {
    CDBColorInfoDataList::GetShared()->DeleteAll();
    SetTableConfigUserBaseFolder(CString());
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character after a hit. A part such as <部位 matches opening tags of any
    // number, but not closing ones, which begin with a slash.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  CDBFactoryListData factory;
  CDBViewWeavingOrderData order;
};

TEST_F(ReissueDataSetTest, TheReissuedTicketsRowsSplitTheMatchColoursAndAlwaysWriteTheOrder) {
  GridTableMap rows;
  // rows[key] creates the row at its first cell, and the following calls add to it.
  auto row = [&](int key, const char16_t* code, const char16_t* match, const char16_t* lots) {
    GridRowSetCell(rows[key], u"cBarCode", code);
    GridRowSetCell(rows[key], u"cChiMa", u"M");
    GridRowSetCell(rows[key], u"cMainClrName", u"C01");
    GridRowSetCell(rows[key], u"cMainClrInfo", u"藏青");
    GridRowSetCell(rows[key], u"cMainClrCylinder", u"G1");
    GridRowSetCell(rows[key], u"cMatchClrName", match);
    GridRowSetCell(rows[key], u"cMatchClrInfo", u"米白");
    GridRowSetCell(rows[key], u"cMatchClrCylinder", lots);
    GridRowSetCell(rows[key], u"nQuantity", u"3");
  };
  // Three match colours with as many lots, parted by a slash and then a blank; the next row has
  // one colour and no lot.
  row(0, u"JG1P0010", u"C02/C03 C04", u"G2/G3 G4");
  row(1, u"JG1P0011", u"C03", u"");
  loom::testing::ExpectMatchesGolden("print/reissue-tickets.golden.xml",
                                     BuildReissuedTicketDataSet(u"JG1", rows, order, factory).ToUtf8());
  // Without an order record the order's elements are written all the same, empty.
  const std::string bare = BuildReissuedTicketDataSet(u"JG1", rows, CDBViewWeavingOrderData(), factory).ToUtf8();
  EXPECT_NE(bare.find("<客户编号></客户编号>"), std::string::npos);
  // The urgency is a word and not a copied text, so an empty record still gives 不加急.
  EXPECT_NE(bare.find("<加急状态>不加急</加急状态>"), std::string::npos);
}

TEST_F(ReissueDataSetTest, NewLabelsHaveTheirSerialAndAnOrderBlockEachAndACheckedLabelItsMeasuresToFourteen) {
  // The values go by position: code, serial, the main colour's number, name and lot, the match
  // colours, their lots, and the size.
  const std::vector<ReissuedLabelPrint> made = {
      {u"JG1X00013", u"013", u"C01", u"藏青", u"G1", u"C03/C02", u"G3 G2", u"L"},
      {u"JG1X00014", u"014", u"C01", u"藏青", u"G1", u"C03/C02", u"G3 G2", u"M"}};
  const std::string generated = BuildReissuedLabelsDataSet(u"JG1", made, order, factory).ToUtf8();
  loom::testing::ExpectMatchesGolden("print/reissue-labels.golden.xml", generated);
  EXPECT_EQ(Count(generated, "<发织信息>"), 2);
  // New labels carry neither measures nor the urgency, unlike the checked label and the tickets.
  EXPECT_EQ(Count(generated, "<部位"), 0);
  EXPECT_EQ(Count(generated, "<加急状态>"), 0);

  CDBWeavSizeList chart;
  auto measure = [&](const char16_t* size, const char16_t* position, double value) {
    CDBWeavSizeDatas data;
    data.cSize = size;
    data.cPosition = position;
    data.fData = value;
    chart.AddCopy(data);
  };
  // The L row between the two M rows must be skipped without using up a number: for size M, 衣长 is
  // position 1 and 胸围 position 2.
  measure(u"M", u"衣长", 62.5);
  measure(u"L", u"衣长", 64);
  measure(u"M", u"胸围", 50.25);
  const ReissuedLabelPrint checked{u"JG1X00002", u"", u"C01", u"藏青", u"G1", u"C03", u"G3", u"M"};
  const std::string one = BuildCheckedLabelDataSet(u"JG1", checked, order, factory, chart).ToUtf8();
  loom::testing::ExpectMatchesGolden("print/reissue-label-checked.golden.xml", one);
  EXPECT_EQ(Count(one, "<烟治单>"), 1);
  // Two measures of size M still give fourteen position elements, so the count of elements does
  // not depend on the chart.
  EXPECT_EQ(Count(one, "<部位"), 14);
  EXPECT_NE(one.find("<部位2>胸围</部位2>"), std::string::npos);
  // Measures are written with two decimals, 62.5 as 62.50.
  EXPECT_NE(one.find("<尺寸1>62.50</尺寸1>"), std::string::npos);
}

}  // namespace

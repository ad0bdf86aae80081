// The order save's steps that need no service: the totals, the added-piece records of a grown
// order and the yarn weights rebuilt from colour rows, shares, size factors and loss.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "DBSizePart.h"
#include "OrderSaveSteps.h"

namespace {

// Feeds in-memory order cells to the save's calculations and reads the resulting record lists
// back. Cells turns short literals into a detail list, and Items turns a result list into typed
// pointers that the tests compare by index, so the order of the records counts too. YarnFixture
// holds the inputs and output of the yarn calculation and counts how often dye-lot stock is asked
// for. A last test fills a size chart from a scheme list.
struct Cell {
  int row;
  const char16_t* size;
  int pieces;
  const char16_t* memo = u"";
  const char16_t* main = u"C01";
  const char16_t* match = u"";
  const char16_t* matchLots = u"";
  double gWeight = 0.0;
};

// The main dye lot is G1 in every cell, which is why the results below expect G1. Used as
// *Cells(...) in a call, the list lives only until that full expression ends.
std::unique_ptr<CDBWeavingOrderDetailList> Cells(const std::vector<Cell>& cells) {
  auto list = std::make_unique<CDBWeavingOrderDetailList>();
  for (const Cell& c : cells) {
    CDBWeavingOrderDetailData cell;
    cell.nRowNo = c.row;
    cell.cChiMa = c.size;
    cell.nQuantity = c.pieces;
    cell.cMemo = c.memo;
    cell.cMainClrName = c.main;
    cell.cMainClrCylinder = u"G1";
    cell.cMatchClrName = c.match;
    cell.cMatchClrCylinder = c.matchLots;
    cell.dGWeight = c.gWeight;
    list->AddCopy(cell);
  }
  return list;
}

// The pointers belong to the list, which must outlive the vector. An entry of another type would
// appear as null, not be left out.
template <class Record, class List>
std::vector<const Record*> Items(const List& list) {
  std::vector<const Record*> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    out.push_back(dynamic_cast<const Record*>(list.GetNext(pos)));
  return out;
}

TEST(OrderSaveSteps, TotalsAndTicketsWithoutCells) {
  EXPECT_EQ(SumQuantities(nullptr), 0);
  EXPECT_EQ(SumQuantities(Cells({}).get()), 0);
  const auto cells = Cells({{0, u"M", 30}, {1, u"L", 12}, {1, u"S", 0}});
  EXPECT_EQ(SumQuantities(cells.get()), 42);
  // No cells: no request is made at all.
  EXPECT_EQ(GetTicketedPieces(nullptr), 0);
  const auto none = Cells({});
  EXPECT_EQ(GetTicketedPieces(none.get()), 0);
}

TEST(OrderSaveSteps, AddedPiecesOfAGrownOrder) {
  struct Expect {
    int pieces;
    const char16_t* size;
    const char16_t* reason;
  };
  struct Case {
    const char* name;
    std::vector<Cell> current;
    std::vector<Expect> added;
  };
  // Loaded: groups 0 and 1 (last loaded group 1).
  const auto loaded = Cells({{0, u"M", 10}, {1, u"M", 30}, {1, u"L", 8}});
  // Group 1 size M grows from 30 to 45, giving 15 pieces with the reason 追加; group 2 was not
  // loaded, so all its 20 pieces count as 新增. A remark replaces either reason: 31 against 30 gives
  // 1 piece with 补单.
  const Case cases[] = {
      {"grown and new",
       {{0, u"M", 10}, {1, u"M", 45}, {1, u"L", 8}, {2, u"M", 20}},
       {{15, u"M", u"追加"}, {20, u"M", u"新增"}}},
      {"reduced", {{0, u"M", 10}, {1, u"M", 25}, {1, u"L", 8}}, {}},
      {"remarks are the reasons",
       {{1, u"M", 31, u"补单"}, {3, u"S", 4, u"客户加单"}},
       {{1, u"M", u"补单"}, {4, u"S", u"客户加单"}}},
      {"a new group without pieces", {{2, u"M", 0}}, {}},
      {"a size new to a loaded group gives nothing", {{1, u"XL", 6}}, {}},
      {"sizes compared exactly", {{1, u"m", 50}}, {}},
  };
  for (const Case& c : cases) {
    CDBAddJianshuRecordsList added;
    // The 1 is the last loaded group. Rows above it are new as a whole; rows up to it are compared
    // with the loaded cell of the same row and size, and give nothing when no such cell exists.
    BuildAddedPieces(*Cells(c.current), *loaded, 1, added);
    const auto records = Items<CDBAddJianshuRecords>(added);
    // Both vectors are indexed with the same k below, so a different length has to end the test
    // here.
    ASSERT_EQ(records.size(), c.added.size()) << c.name;
    for (size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k]->nAddNum, c.added[k].pieces) << c.name;
      EXPECT_EQ(records[k]->cChiMa, CString(c.added[k].size)) << c.name;
      EXPECT_EQ(records[k]->cReason, CString(c.added[k].reason)) << c.name;
      EXPECT_EQ(records[k]->cMainClrName, CString(u"C01"));
      EXPECT_EQ(records[k]->cMainClrCylinder, CString(u"G1"));
    }
  }
}

// Sizes missing from factors are part of the tests: they give 0 percent, not a default factor of
// 1. The asked map is written by the function that Stock returns.
struct YarnFixture {
  CDBWeavingOrderBase base;
  CDBWeavingOrderColorScaleList scales;
  std::map<CString, float> factors{{u"S", 0.9F}, {u"M", 1.0F}, {u"L", 1.1F}};
  CDBWeavingOrderColorScaleWeightList weights;
  std::map<CString, int> asked;

  // Each share is a position name with its percentage; loss is a percentage as well, so 5.0 raises
  // the yarn by a factor of 1.05.
  YarnFixture(std::initializer_list<std::pair<const char16_t*, double>> shares, double loss) {
    base.cSunhao = loss;
    for (const auto& [position, share] : shares) {
      CDBWeavingOrderColorScale s;
      s.cSewei = position;
      s.cPercent = share;
      scales.AddCopy(s);
    }
  }
  // The returned function copies the stock table but keeps a pointer to this fixture, so it must
  // not outlive it. A colour without an entry yields an empty list and is still counted.
  DyeLotsInStock Stock(std::map<CString, std::vector<CString>> stock) {
    return [this, stock](const CString& colour) {
      ++asked[colour];
      auto it = stock.find(colour);
      return it != stock.end() ? it->second : std::vector<CString>{};
    };
  }
};

TEST(OrderSaveSteps, YarnWeightOfTheBaseSize) {
  YarnFixture f({{u"主色", 60.0}}, 5.0);
  RecalcYarnWeights(*Cells({{0, u"M", 10, u"", u"C01", u"", u"", 0.4}}), f.base, f.scales, 0, f.factors, {}, f.weights);
  const auto weights = Items<CDBWeavingOrderColorScaleWeight>(f.weights);
  ASSERT_EQ(weights.size(), 1U);
  // Pins the single-precision sum that the next two values rest on. 60 × 1.05 comes to 62.999996
  // instead of 63, and exact comparison would reveal a change to double.
  EXPECT_EQ(static_cast<double>(1.0F + static_cast<float>(5.0) / 100.0F), 1.0499999523162842);
  EXPECT_EQ(weights[0]->fPercent, 62.999996185302734);
  // 0.4 × 62.999996 / 100 gives about 0.252. The 10 pieces are not multiplied in.
  EXPECT_EQ(weights[0]->fWeight, 0.25199998474121094);
  EXPECT_EQ(weights[0]->nJianshu, 10);
  EXPECT_EQ(weights[0]->cSewei, CString(u"主色"));
  EXPECT_EQ(weights[0]->cSehao, CString(u"C01"));
  EXPECT_EQ(weights[0]->cCylinder, CString(u"G1"));
  EXPECT_DOUBLE_EQ(weights[0]->cSunhao, 5.0);
}

TEST(OrderSaveSteps, YarnWeightsPerColourSizeAndDyeLot) {
  YarnFixture f({{u"主色", 50.0}, {u"配色1", 30.0}, {u"配色2", 20.0}}, 0.0);
  const auto rows = Cells({{0, u"L", 4, u"", u"C01", u"C02，C03", u"G7,G8", 1.0},
                           {1, u"XXL", 2, u"", u"C04", u"C02", u"G8", 1.0},
                           {2, u"S", 0, u"", u"C05", u"C02", u"", 1.0}});
  // Match colours and lots pair by position. In row 0, C02 keeps G7 because stock lists it, while
  // C03 gets an empty lot because its stock has G9 and not G8. Size L makes the main share 50 ×
  // 1.1, about 55 percent. Row 1 has one match colour, so it gives two records and no 配色2.
  RecalcYarnWeights(*rows, f.base, f.scales, 0, f.factors, f.Stock({{u"C02", {u"G8", u"G7"}}, {u"C03", {u"G9"}}}),
                    f.weights);
  struct Expect {
    int row;
    const char16_t *position, *colour, *lot;
    double percent;
  };
  // Size XXL is not among the factors: 0 %. A row without pieces gives nothing.
  const Expect expected[] = {{0, u"主色", u"C01", u"G1", static_cast<double>(50.0F * 1.1F)},
                             {0, u"配色1", u"C02", u"G7", static_cast<double>(30.0F * 1.1F)},
                             {0, u"配色2", u"C03", u"", static_cast<double>(20.0F * 1.1F)},
                             {1, u"主色", u"C04", u"G1", 0.0},
                             {1, u"配色1", u"C02", u"G8", 0.0}};
  const auto weights = Items<CDBWeavingOrderColorScaleWeight>(f.weights);
  ASSERT_EQ(weights.size(), std::size(expected));
  for (size_t k = 0; k < weights.size(); ++k) {
    EXPECT_EQ(weights[k]->nRowNo, expected[k].row) << k;
    EXPECT_EQ(weights[k]->cSewei, CString(expected[k].position)) << k;
    EXPECT_EQ(weights[k]->cSehao, CString(expected[k].colour)) << k;
    EXPECT_EQ(weights[k]->cCylinder, CString(expected[k].lot)) << k;
    EXPECT_EQ(weights[k]->fPercent, expected[k].percent) << k;
    EXPECT_DOUBLE_EQ(weights[k]->fWeight, expected[k].percent / 100) << k;
  }
  // Stock asked once per distinct match colour.
  EXPECT_EQ(f.asked, (std::map<CString, int>{{u"C02", 1}, {u"C03", 1}}));
}

TEST(OrderSaveSteps, DyeLotStockAskedOncePerMatchColourOfABigOrder) {
  YarnFixture f({{u"主色", 60.0}, {u"配色1", 25.0}, {u"配色2", 15.0}}, 3.0);
  std::vector<Cell> cells;
  const char16_t* sizes[] = {u"XS", u"S", u"M", u"L", u"XL", u"2XL", u"3XL", u"4XL"};
  for (int row = 0; row < 20; ++row)
    for (const char16_t* size : sizes) cells.push_back({row, size, 5, u"", u"C01", u"C02,C03", u"G2", 0.3});
  RecalcYarnWeights(*Cells(cells), f.base, f.scales, 0, f.factors, f.Stock({{u"C02", {u"G2"}}}), f.weights);
  // 20 rows with 8 sizes and 3 positions give 480 records; sizes without a factor still produce
  // theirs.
  EXPECT_EQ(Items<CDBWeavingOrderColorScaleWeight>(f.weights).size(), 20U * 8U * 3U);
  // C03 has no stock here, so an empty answer must be remembered as well, or it would be asked for
  // again with each cell.
  EXPECT_EQ(f.asked, (std::map<CString, int>{{u"C02", 1}, {u"C03", 1}}));
}

TEST(OrderSaveSteps, WeightsEnteredPerSizeStay) {
  YarnFixture f({{u"主色", 100.0}}, 5.0);
  CDBWeavingOrderColorScaleWeight entered;
  entered.fWeight = 0.123;
  f.weights.AddCopy(entered);
  // The argument 1, where the other calls pass 0, keeps the entered list. A recalculation would
  // give about 0.42 here, from 0.4 × 1.05.
  RecalcYarnWeights(*Cells({{0, u"M", 10, u"", u"C01", u"", u"", 0.4}}), f.base, f.scales, 1, f.factors, {}, f.weights);
  const auto weights = Items<CDBWeavingOrderColorScaleWeight>(f.weights);
  ASSERT_EQ(weights.size(), 1U);
  EXPECT_DOUBLE_EQ(weights[0]->fWeight, 0.123);
}

}  // namespace

namespace {

TEST(OrderSaveSteps, DefaultSizeSchemeForAChartWithoutRows) {
  CDBSizeSchemeInfoList scheme;
  struct SchemeRow {
    const char16_t *name, *position, *size;
    double data;
    int sort;
  };
  const SchemeRow rows[] = {{u"默认方案", u"胸围", u"S", 88, 1},
                            {u"其他方案", u"袖长", u"S", 50, 9},
                            {u"默认方案", u"胸围", u"M", 92, 2},
                            {u"默认方案", u"衣长", u"M", 62, 3}};
  for (const SchemeRow& r : rows) {
    CDBSizeSchemeInfoData row;
    row.cSchemeName = r.name;
    row.cPosition = r.position;
    row.cSize = r.size;
    row.fData = r.data;
    row.iSort = r.sort;
    row.cRemark = CString(r.position) + u"说明";
    auto copy = std::make_unique<CDBSizeSchemeInfoData>();
    copy->CopyFrom(&row);
    scheme.AddTail(copy.release());
  }
  CWeavSizeMgnData chart;
  // Three rows of 默认方案 are copied and 其他方案 is passed over. L is not in the scheme, so it gets one
  // zero row per position, with that position's sort number. M needs no additions, and the
  // scheme's own gap, 衣长 in size S, is not filled.
  ApplyDefaultSizeScheme(chart, scheme, {u"L", u"M"}, 41);
  EXPECT_EQ(chart.m_schemeName, CString(u"默认方案"));
  EXPECT_EQ(chart.m_sizes, (std::vector<CString>{u"S", u"M"}));  // L gets rows, not a column
  // 胸围 occurs in two scheme rows but gives one part; each part pairs the position with its remark.
  ASSERT_EQ(chart.m_parts.size(), 2U);
  EXPECT_EQ(chart.m_parts[1], (std::pair<CString, CString>{u"衣长", u"衣长说明"}));
  struct Expect {
    const char16_t *position, *size;
    double data;
    int sort;
  };
  const Expect expected[] = {{u"胸围", u"S", 88, 1},
                             {u"胸围", u"M", 92, 2},
                             {u"衣长", u"M", 62, 3},
                             {u"胸围", u"L", 0, 1},
                             {u"衣长", u"L", 0, 3}};
  const auto chartRows = Items<CDBWeavSizeDatas>(chart.m_rows);
  ASSERT_EQ(chartRows.size(), std::size(expected));
  for (size_t k = 0; k < chartRows.size(); ++k) {
    EXPECT_EQ(chartRows[k]->cPosition, CString(expected[k].position)) << k;
    EXPECT_EQ(chartRows[k]->cSize, CString(expected[k].size)) << k;
    EXPECT_DOUBLE_EQ(chartRows[k]->fData, expected[k].data) << k;
    EXPECT_EQ(chartRows[k]->iSort, expected[k].sort) << k;
    EXPECT_EQ(chartRows[k]->nWeavID, 41) << k;
    EXPECT_EQ(chartRows[k]->cScheme, CString(u"默认方案")) << k;
  }

  // A chart with rows stays as it is; a factory without the scheme gets the name and no rows.
  ApplyDefaultSizeScheme(chart, CDBSizeSchemeInfoList(), {u"XL"}, 41);
  // The scheme list passed here is empty, so rebuilding the chart from it would have lost these
  // five rows.
  EXPECT_EQ(Items<CDBWeavSizeDatas>(chart.m_rows).size(), std::size(expected));
  CWeavSizeMgnData empty;
  ApplyDefaultSizeScheme(empty, CDBSizeSchemeInfoList(), {u"M"}, 41);
  EXPECT_EQ(empty.m_schemeName, CString(u"默认方案"));
  EXPECT_TRUE(empty.m_rows.IsEmpty());
}

}  // namespace

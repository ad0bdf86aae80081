// The garment-label print data set of one ticket: its golden text, the rows of the print job and
// of the page builder, the label's piece number, the colour total, the measures and the due
// dates.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBProsetWeav.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "DlgTabBarCodeMgn.h"
#include "Golden.h"
#include "LabelDataSet.h"
#include "PrintDataSetRows.h"

namespace {

// Fixture with one ticket, three labels and one colour record. Job and Page return sources that
// only point at the fixture's members, so a test may change a member after asking for the sources
// and Build still sees the change.
class LabelPrintDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ticket.ID = 7;
    ticket.cWeaveOrder = u"JG1";
    ticket.cBarCode = u"JG1P0001";
    ticket.cBarIndex = u"001";
    ticket.cAssign = u"U01";
    ticket.cMainClrName = u"C01";
    ticket.cMainClrInfo = u"藏青";
    ticket.cMainClrCylinder = u"G7";
    ticket.cMatchClrName = u"C02,C09";
    ticket.cMatchClrInfo = u"白,灰";
    ticket.cMatchClrCylinder = u"G8,G9";
    ticket.cChiMa = u"M";
    ticket.nQuantity = 3;
    ticket.dDate = u"2026-03-01 08:30:00";
    ticket.nPrint = 1;
    // Only C01 gets a colour record; the two match colours C02 and C09 have none here.
    CDBColorInfoData colour;
    colour.cColorName = u"C01";
    colour.cChengfen = u"羊毛80% 锦纶20%";
    colour.cShazhi = u"2/48";
    colour.cYarnFactory = u"新澳";
    colours.AddCopy(colour);
    factory.cName = u"演示针织厂";
    factory.cContactPerson = u"王芳";
    factory.cContactPhone = u"0571-88886666";
    order.cWeaveOrder = u"JG1";
    order.cCusName = u"杭州丝路服饰";
    order.fUnitPrice = 12.5;
    order.nTotalQuantity = 80;
    AddLabel(u"JG1X00001", 0, u"M");
    AddLabel(u"JG1-2026-00002", 0, u"M");  // 14 characters: its last three
    AddLabel(u"JG1-2026-M-00003", 1, u"M");
  }
  void AddLabel(const char16_t* code, int group, const char16_t* size) {
    auto label = std::make_unique<CDBProductInfo>();
    // The count is read before the label is added, so the IDs run 100, 101, 102 and start at 100
    // again after DeleteAll.
    label->ID = 100 + static_cast<int>(labels.GetCount());
    label->cProductCode = code;
    label->nSeZu = group;
    label->cChiMa = size;
    labels.AddTail(label.release());
  }
  void AddMeasure(const char16_t* size, const char16_t* position, double value) {
    auto measure = std::make_unique<CDBWeavSizeDatas>();
    measure->cSize = size;
    measure->cPosition = position;
    measure->fData = value;
    sizeChart.AddTail(measure.release());
  }
  // The sources of a print job: the colour total comes in as finished text and is written
  // unchanged into every label row.
  LabelDataSetSources Job() {
    LabelDataSetSources in;
    in.factory = &factory;
    in.staffNames = &staff;
    in.colours = &colours;
    in.order = &order;
    in.sizeChart = &sizeChart;
    in.colourTotal = u"20";
    return in;
  }
  // The page builder's sources start from the job's. The total text is emptied and the detail
  // cells are given instead, so 颜色总数量 has to come from the cells.
  LabelDataSetSources Page() {
    LabelDataSetSources in = Job();
    in.pageRow = true;
    in.colourTotal.Empty();
    in.details = &details;
    return in;
  }
  CString Build(const LabelDataSetSources& in) { return BuildTicketLabelDataSet(ticket, labels, in); }

  static std::vector<std::vector<std::string>> Rows(const CString& text) { return loom::testing::DataSetRows(text); }
  static std::string Column(const CString& text, int row, const char* name) {
    return loom::testing::DataSetColumn(text, row, name);
  }

  CDBBarCodeRdMgn_VData ticket;
  CDBProductInfoList labels;
  CDBColorInfoDataList colours;
  CDBFactoryListData factory;
  CDBViewWeavingOrderData order;
  CDBWeavSizeList sizeChart;
  CDBWeavingOrderDetailList details;
  std::map<CString, CString> staff{{u"U01", u"李娟"}};
};

TEST_F(LabelPrintDataSetTest, PageBuilderWritesLabelsOrderDueDatesAndOwnFactory) {
  AddMeasure(u"M", u"衣长", 62.5);
  AddMeasure(u"L", u"衣长", 64);
  CDBWeavingOrderDetailData cell;
  // Row 1 belongs to the label of group 1. Label 2 (group 1, size M) therefore gets 15, while
  // labels 0 and 1 (group 0) find no cell and stay empty.
  cell.nRowNo = 1;
  cell.cChiMa = u"M";
  cell.nQuantity = 15;
  details.AddCopy(cell);
  CDBProcessList processes;
  // The spaces round the first name must be gone in the column name: the test expects 交期套口. Only
  // process 3 gets a date in the chain below.
  for (auto [id, name] : {std::pair{3, u" 套口 "}, std::pair{4, u"洗水"}}) {
    auto process = std::make_unique<CDBProcessData>();
    process->ID = id;
    process->cName = name;
    processes.AddTail(process.release());
  }
  CDBProset_WeavList chain;
  auto setting = std::make_unique<CDBProset_WeavData>();
  setting->nProcessID = 3;
  setting->cDeliveryDate = u"2026-03-20";
  chain.AddTail(setting.release());
  LabelDataSetSources in = Page();
  in.processChain = &chain;
  in.processes = &processes;
  const CString text = Build(in);
  loom::testing::ExpectMatchesGolden("print/label-ticket.golden.xml", text.ToUtf8());

  const auto rows = Rows(text);
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i][0], "烟治单");
    // One entry for the row's name, 52 fixed columns, then 28 for the measures: 14 pairs of 部位 and
    // 尺寸.
    EXPECT_EQ(rows[i].size(), 1u + 52 + 28) << i;
    EXPECT_EQ(Column(text, i, "序号"), std::to_string(i));
  }
  EXPECT_EQ(rows[3].size(), 1u + 30);
  EXPECT_EQ(rows[4], (std::vector<std::string>{"交期信息", "交期套口", "交期洗水"}));
  EXPECT_EQ(Column(text, 4, "交期套口"), "2026-03-20");
  EXPECT_EQ(Column(text, 4, "交期洗水"), "");  // not in the order's chain: no date
  EXPECT_EQ(rows[5], (std::vector<std::string>{"本厂信息", "工厂名称", "联系人", "联系电话"}));
  EXPECT_EQ(Column(text, 0, "颜色总数量"), "");  // group 0 has no M row
  EXPECT_EQ(Column(text, 2, "颜色总数量"), "15");
  EXPECT_EQ(Column(text, 0, "指派人"), "李娟");
  EXPECT_EQ(Column(text, 0, "主色纱支"), "2/48");
  // In the 总 column the comma of "C02,C09" is written as two spaces.
  EXPECT_NE(text.Find(u"<配色色号_总>C02  C09</配色色号_总>"), -1);
  EXPECT_EQ(Column(text, 0, "配色颜色2"), "灰");
}

// Without a process chain there is no 交期信息 row, and the label rows have 46 fixed columns where the
// page builder's have 52.
TEST_F(LabelPrintDataSetTest, JobRowsCarryTheServiceTotalAndNoNamesOrPieceNumber) {
  const CString text = Build(Job());
  const auto rows = Rows(text);
  ASSERT_EQ(rows.size(), 5u);  // three labels, 发织信息, 本厂信息: no 交期信息
  EXPECT_EQ(rows[0].size(), 1u + 46 + 28);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Column(text, i, "颜色总数量"), "20");
  EXPECT_EQ(text.Find(u"烟治所属第几件"), -1);
  EXPECT_EQ(text.Find(u"配色颜色1"), -1);
  EXPECT_EQ(rows[3][0], "发织信息");
}

TEST_F(LabelPrintDataSetTest, PieceNumberIsTheCodeAfterItsFirstElevenCharacters) {
  const struct {
    const char16_t* code;
    // "JG1-2026-M-" is eleven characters, which leaves "00003". A code of exactly eleven
    // characters, a shorter one and an empty one all give an empty piece number.
    const char* piece;
  } cases[] = {{u"JG1-2026-M-00003", "00003"}, {u"JG1-2026-00", ""}, {u"JG1X0001", ""}, {u"", ""}};
  for (const auto& c : cases) {
    labels.DeleteAll();
    AddLabel(c.code, 0, u"M");
    EXPECT_EQ(Column(Build(Page()), 0, "烟治所属第几件"), c.piece) << CString(c.code).ToUtf8();
  }
}

TEST_F(LabelPrintDataSetTest, MeasuresOfTheTicketSizeThenEmptyPairsUpToFourteen) {
  const struct {
    int records;
    // Fourteen pairs is the least, not the limit: three records are filled up with eleven empty
    // pairs, while fifteen records give fifteen pairs, so the row has 1 + 46 + 30 entries.
    int pairs;
  } cases[] = {{0, 14}, {3, 14}, {14, 14}, {15, 15}};
  for (const auto& c : cases) {
    sizeChart.DeleteAll();
    // Were this record not left out for its size, it would come first and 尺寸1 would read 58.00
    // instead of 12.50.
    AddMeasure(u"L", u"袖长", 58);  // another size
    for (int i = 0; i < c.records; ++i) AddMeasure(u"M", u"衣长", 12.5 + i);
    const CString text = Build(Job());
    const auto row = Rows(text)[0];
    EXPECT_EQ(row.size(), 1u + 46 + 2 * c.pairs) << c.records;
    // The measures close the row and 尺寸 follows 部位 in each pair, so the last name tells how many
    // pairs were written.
    EXPECT_EQ(row.back(), "尺寸" + std::to_string(c.pairs)) << c.records;
    if (c.records >= 3) {
      EXPECT_EQ(Column(text, 0, "尺寸1"), "12.50");
      EXPECT_EQ(Column(text, 0, "部位3"), "衣长");
    }
    if (c.records < 14) {
      EXPECT_EQ(Column(text, 0, "部位14"), "") << c.records;
    }
  }
}

// The order row and the factory row do not depend on the labels. Without an order the order row
// goes too, and the factory row alone remains.
TEST_F(LabelPrintDataSetTest, TicketWithoutLabelsOrOrderRow) {
  labels.DeleteAll();
  LabelDataSetSources in = Job();
  const auto rows = Rows(Build(in));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "发织信息");
  EXPECT_EQ(rows[1][0], "本厂信息");
  in.order = nullptr;
  EXPECT_EQ(Rows(Build(in)), (std::vector<std::vector<std::string>>{{"本厂信息", "工厂名称", "联系人", "联系电话"}}));
}

// The result is flat, three entries per colour: colour i has its number at 3i, its name at 3i + 1
// and its batch at 3i + 2. The sixth number F is dropped.
TEST(LabelMatchColourTest, FiveItemsOfEachListTakenLikeTicketItems) {
  const auto items = CDlgTabBarCodeMgn::SplitMatchColorFields(u"A,B,C,D,E,F", u"白 灰", u"G1,,G3");
  const std::vector<CString> numbers{items[0], items[3], items[6], items[9], items[12]};
  const std::vector<CString> names{items[1], items[4], items[7], items[10], items[13]};
  const std::vector<CString> batches{items[2], items[5], items[8], items[11], items[14]};
  EXPECT_EQ(numbers, (std::vector<CString>{u"A", u"B", u"C", u"D", u"E"}));
  EXPECT_EQ(names, (std::vector<CString>{u"白", u"灰", u"", u"", u""}));
  // The empty item between the two commas keeps its place; otherwise G3 would move up to the
  // second colour.
  EXPECT_EQ(batches, (std::vector<CString>{u"G1", u"", u"G3", u"", u""}));
}

}  // namespace

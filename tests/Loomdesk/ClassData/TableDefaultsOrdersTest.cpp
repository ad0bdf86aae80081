/*
 * Checks the column layouts that the default builders give to grid tables keyed by name. A
 * parameterised sweep takes each row of kDefaults, confirms that the keeper binds the key to the
 * expected builder, then runs that builder on an empty attribute and tests the numbering, the ids
 * and the column values shared by these tables. The named cases below it mostly go through
 * Default(), which asks the keeper for a finished attribute, and pin down single captions, widths,
 * flags and field tables. Two of them call a builder directly on an attribute that already holds
 * something, to show what is kept.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

// One row of the sweep. The column count is compared with the size of both maps, so it is also the
// last display index the builder must reach.
struct DefaultCase {
  const char16_t* key;
  CGridCtrlTableAttributeOp::Builder builder;
  std::size_t columns;
};

// XmlStaffWorkInfo names the builder of XmlBarCodeMgn on purpose: the two keys share one layout,
// which KeysSharingABuilderAreIdentical compares column by column.
const DefaultCase kDefaults[] = {
    {u"XmlConfigWeavingOrderSearch", &BuildXmlConfigWeavingOrderSearch, 55},
    {u"XmlConfigWeavingOrderSearch_ForBF", &BuildXmlConfigWeavingOrderSearch_ForBF, 57},
    {u"XmlAdvancedWeavingOrder", &BuildXmlAdvancedWeavingOrder, 28},
    {u"XmlWeavingRd2", &BuildXmlWeavingRd2, 5},
    {u"XmlWeavingRd_ProductS", &BuildXmlWeavingRd_ProductS, 6},
    {u"XmlBarCodeMgn", &BuildXmlBarCodeMgn, 17},
    {u"XmlStaffWorkInfo", &BuildXmlBarCodeMgn, 17},
    {u"XmlAdvancedBarCode", &BuildXmlAdvancedBarCode, 14},
    {u"XmlAdvancedWeavingXsm", &BuildXmlAdvancedWeavingXsm, 11},
    {u"XmlTableWeightReceiver", &BuildXmlTableWeightReceiver, 37},
    {u"XmlConfigWeightReceiverSearch", &BuildXmlConfigWeightReceiverSearch, 45},
    {u"XmlConfigWeightReceiverSearch_Merage", &BuildXmlConfigWeightReceiverSearch_Merage, 10},
    {u"XmlConfigWeightReceiverSearch_Merage2", &BuildXmlConfigWeightReceiverSearch_Merage2, 13},
    {u"XmlConfigWeightReceiverSearch_Merage3", &BuildXmlConfigWeightReceiverSearch_Merage3, 8},
    {u"XmlConfigWeightReceiverSearch_Merage4", &BuildXmlConfigWeightReceiverSearch_Merage4, 6},
    {u"XmlConfigWeightReceiverSearch_Merage5", &BuildXmlConfigWeightReceiverSearch_Merage5, 15},
    {u"StaffCurWork", &BuildStaffCurWork, 8},
    {u"SalaryReportSum", &BuildSalaryReportSum, 17},
    {u"GonghaoAndName", &BuildGonghaoAndName, 2},
    {u"XmlCustomMgn", &BuildXmlCustomMgn, 17},
    {u"CustomerNewSelect", &BuildCustomerNewSelect, 4},
    {u"KeHuDuiZhang", &BuildKeHuDuiZhang, 8},
    {u"XmlKHDZ_FahuoDetail", &BuildXmlKHDZ_FahuoDetail, 27},
    {u"FahuoRecords", &BuildFahuoRecords, 3},
};

class OrderTableDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(OrderTableDefaults, ColumnsAreNumberedWithoutGapsAndUniqueIds) {
  const DefaultCase& c = GetParam();
  EXPECT_EQ(CGridCtrlTableAttributeOp::GetInstance()->FindDefaultBuilder(c.key), c.builder);
  tag_GridCtrl_TableAtrri a;
  c.builder(a);  // as the builder leaves it, before any repair
  // A map holds one entry per key, so a repeated id would shrink mapColumns and a repeated index
  // mapColIndex. Checking both sizes against one count catches either slip.
  EXPECT_EQ(a.mapColumns.size(), c.columns);
  EXPECT_EQ(a.mapColIndex.size(), c.columns);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  std::set<CString> ids;
  // mapColIndex is walked in ascending order, so the counter exposes a gap at once: indexes 1, 2,
  // 4 would fail on the third entry, where 3 is expected.
  int expected = 1;
  for (const auto& [index, id] : a.mapColIndex) {
    EXPECT_EQ(index, expected++);
    EXPECT_TRUE(ids.insert(id).second) << id;
    const tag_GridCtrl_FieldData& col = a.mapColumns.at(id);
    EXPECT_FALSE(col.strColShowName.IsEmpty()) << id;
    EXPECT_FALSE(col.strColDestribution.IsEmpty()) << id;
    // These values hold for the columns of all the tables listed above. Width, isShow and isEdit
    // differ between tables and are therefore left to the named cases.
    EXPECT_EQ(col.batchEdit, 0);
    EXPECT_EQ(col.isPower, 1);
    EXPECT_EQ(col.isEnableFilter, 1);
    EXPECT_EQ(col.iLock, 0);
    EXPECT_EQ(col.enColSumType, 0);
    EXPECT_EQ(col.iColFont, 18);
    EXPECT_TRUE(col.strColFormat.IsEmpty());
  }
}

// The key becomes the last part of the test name. GoogleTest accepts only letters, digits and
// underscores there and wants names without duplicates, so a new key has to meet both conditions.
INSTANTIATE_TEST_SUITE_P(Keys, OrderTableDefaults, ::testing::ValuesIn(kDefaults),
                         [](const auto& info) { return CString(info.param.key).ToUtf8(); });

// Starts from a newly constructed attribute, so the result mixes the builder's values with the
// attribute's initial ones. EXPECT is used because a fatal assertion needs a void function; after
// a failure the caller still goes on with the attribute.
tag_GridCtrl_TableAtrri Default(const CString& key) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetDefaultTableAttr(key, &a));
  return a;
}

// The order search has 55 columns and this list 57, so index 55 must still hold the last user
// field and the two extra ids must follow at 56 and 57.
TEST(OrderTableDefaultsCases, LiteModeListAddsTwoColumnsAfterTheOrderSearch) {
  const tag_GridCtrl_TableAtrri a = Default(u"XmlConfigWeavingOrderSearch_ForBF");
  EXPECT_EQ(a.mapColIndex.at(55), u"cUserDefine10");
  EXPECT_EQ(a.mapColIndex.at(56), u"cImportCusStyle");
  EXPECT_EQ(a.mapColIndex.at(57), u"cImportStyle");
  EXPECT_EQ(a.isAllowSort, 0);
  EXPECT_EQ(a.DataRowHeight, 60);
  const tag_GridCtrl_FieldData& date = a.mapColumns.at(u"dOrderDate");
  EXPECT_EQ(date.strColShowName, u"承制日期 ");  // the blank belongs to the caption
  // The same id without the blank in another table shows that captions belong to each table.
  // Trimming captions somewhere on the way would break the check above while this one still
  // passed.
  EXPECT_EQ(Default(u"XmlAdvancedWeavingOrder").mapColumns.at(u"dOrderDate").strColShowName, u"承制日期");
  EXPECT_EQ(a.mapColumns.at(u"UI_cWeaveState").iColWidth, 210);
  EXPECT_EQ(a.mapColumns.at(u"isFinished").isShow, 0);
  EXPECT_EQ(a.mapColumns.at(u"cMainClrName").isShow, 1);
  EXPECT_EQ(a.mapColumns.at(u"cUserDefine1").isShow, 0);
}

TEST(OrderTableDefaultsCases, CustomerStatementNumbersAfterColumnsAlreadyThere) {
  tag_GridCtrl_TableAtrri a;
  // Columns 1 to 3 are taken before the builder runs, so its eight columns must land on 4 to 11.
  // On the fresh attribute further down the same eight get 1 to 8.
  AddPlainColumn(a, 1, u"x", u"x");
  AddPlainColumn(a, 2, u"y", u"y");
  AddPlainColumn(a, 3, u"z", u"z");
  BuildKeHuDuiZhang(a);
  EXPECT_EQ(a.mapColumns.at(u"客户编码").iColIndex, 4);
  EXPECT_EQ(a.mapColumns.at(u"本期余额").iColIndex, 11);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  const tag_GridCtrl_TableAtrri fresh = Default(u"KeHuDuiZhang");
  EXPECT_EQ(fresh.mapColumns.at(u"客户编码").iColIndex, 1);
  EXPECT_EQ(fresh.mapColumns.at(u"本期余额").iColIndex, 8);
  EXPECT_EQ(fresh.mapColumns.at(u"本期余额").iColWidth, 120);
  EXPECT_EQ(fresh.isAllowSort, 1);
  EXPECT_EQ(fresh.isWholeRowSelect, 1);
}

TEST(OrderTableDefaultsCases, KeysSharingABuilderAreIdentical) {
  // std::pair decays the literals to pointers, which gives both pairs one type although the keys
  // differ in length. SalaryReport has no row in kDefaults, so this is where its layout is
  // checked.
  for (auto [a, b] : {std::pair{u"XmlBarCodeMgn", u"XmlStaffWorkInfo"},
                      std::pair{u"XmlConfigWeightReceiverSearch", u"SalaryReport"}}) {
    const tag_GridCtrl_TableAtrri x = Default(a), y = Default(b);
    // Fatal, because the loop below looks up ids of x in y with at(), which throws for an id that
    // y lacks.
    ASSERT_EQ(OrderOf(x), OrderOf(y));
    for (const auto& [id, column] : x.mapColumns) {
      EXPECT_EQ(column.strColShowName, y.mapColumns.at(id).strColShowName);
      EXPECT_EQ(column.iColWidth, y.mapColumns.at(id).iColWidth);
      EXPECT_EQ(column.isShow, y.mapColumns.at(id).isShow);
      EXPECT_EQ(column.strTableID, y.mapColumns.at(id).strTableID);
    }
    EXPECT_EQ(x.isMultiRowSelect, y.isMultiRowSelect);
  }
}

TEST(OrderTableDefaultsCases, DescriptionsAndFieldTables) {
  const tag_GridCtrl_TableAtrri advanced = Default(u"XmlAdvancedWeavingOrder");
  // Caption, description and field table are three separate values: here the description has a
  // group prefix and even another final word than the caption, so neither can be derived from the
  // other.
  const tag_GridCtrl_FieldData& mainColour = advanced.mapColumns.at(u"cMainClrName");
  EXPECT_EQ(mainColour.strColShowName, u"主色色号");
  EXPECT_EQ(mainColour.strColDestribution, u"发织信息-主色色名");
  EXPECT_EQ(mainColour.strTableID, u"BarCodeRd");
  EXPECT_EQ(advanced.mapColumns.at(u"cPihao").strTableID, u"WeavingOrderRd");
  EXPECT_EQ(advanced.mapColumns.at(u"cPihao").strColDestribution, u"批号");  // the caption serves
  EXPECT_EQ(advanced.isEnableEdit, 0);
  EXPECT_EQ(advanced.isShowSortBar, 1);

  const tag_GridCtrl_TableAtrri tickets = Default(u"XmlBarCodeMgn");
  EXPECT_EQ(tickets.mapColumns.at(u"xmlFinished").strColDestribution, u"牌仔管理-完成状态");
  // The field table is set per column: this one has none, while cRemark in the same list names
  // BarCodeRd.
  EXPECT_TRUE(tickets.mapColumns.at(u"xmlFinished").strTableID.IsEmpty());
  EXPECT_EQ(tickets.mapColumns.at(u"cRemark").strTableID, u"BarCodeRd");
  EXPECT_EQ(Default(u"XmlAdvancedBarCode").mapColumns.at(u"nWavDetailID").isShow, 0);
  EXPECT_EQ(Default(u"XmlTableWeightReceiver").mapColumns.at(u"cEstimatedWeight").strTableID, u"");
  EXPECT_EQ(Default(u"XmlConfigWeightReceiverSearch_Merage5").mapColumns.at(u"cUserID").isShow, 0);
}

TEST(OrderTableDefaultsCases, EditableColumnsAndChineseIds) {
  const tag_GridCtrl_TableAtrri pay = Default(u"SalaryReportSum");
  EXPECT_EQ(pay.mapColumns.at(u"cUserName").isEdit, 1);
  EXPECT_EQ(pay.mapColumns.at(u"nDefectiveNum").isEdit, 0);
  EXPECT_EQ(pay.mapColumns.at(u"nDefectiveNum").iColWidth, 110);
  EXPECT_EQ(pay.mapColumns.at(u"剩余纱线").strColShowName, u"剩余纱线");
  EXPECT_EQ(pay.mapColIndex.at(17), u"剩余纱线");
  EXPECT_EQ(pay.isShowTitleFilter, 1);
  // The loop binds to a data member of the returned temporary, which keeps the whole attribute
  // alive until the loop ends.
  for (const auto& [id, column] : Default(u"StaffCurWork").mapColumns) EXPECT_EQ(column.isEdit, 1) << id;
}

TEST(OrderTableDefaultsCases, TableSettings) {
  const tag_GridCtrl_TableAtrri staff = Default(u"GonghaoAndName");
  for (BYTE off : {staff.isAllowSort, staff.isShowSortBar, staff.isShowTitleFilter, staff.isShowSumBar,
                   staff.isMultiRowSelect, staff.isEnableDragCol, staff.isEnableEdit})
    EXPECT_EQ(off, 0);
  EXPECT_EQ(staff.isWholeRowSelect, 1);

  EXPECT_EQ(Default(u"XmlConfigWeightReceiverSearch").isMultiRowSelect, 1);
  EXPECT_EQ(Default(u"CustomerNewSelect").isShowSortBar, 1);
  EXPECT_EQ(Default(u"XmlWeavingRd_ProductS").isEnableEdit, 1);
  const tag_GridCtrl_TableAtrri records = Default(u"FahuoRecords");
  EXPECT_EQ(records.isMultiRowSelect, 1);
  EXPECT_EQ(records.isShowSumBar, 1);
  EXPECT_EQ(records.isEnableEdit, 0);
  EXPECT_EQ(records.mapColumns.at(u"FHWeight").iColWidth, 120);
  const tag_GridCtrl_TableAtrri shipped = Default(u"XmlKHDZ_FahuoDetail");
  EXPECT_EQ(shipped.isShowTitleFilter, 1);
  EXPECT_EQ(shipped.isMultiRowSelect, 0);
  // The 1 therefore comes from the attribute's initial state, so changing that initial value would
  // change this table too.
  EXPECT_EQ(shipped.isEnableDragCol, 1);  // not set by its builder
  // Fields a builder does not name keep what the attribute had.
  tag_GridCtrl_TableAtrri preset;
  preset.iPageRows = 200;
  BuildXmlTableWeightReceiver(preset);
  EXPECT_EQ(preset.iPageRows, 200);
}

}  // namespace

#include <gtest/gtest.h>

#include "GridCtrlTableAttri.h"
#include "TableTestSupport.h"

namespace {

TEST(TableAttrRecord, FreshAttributeHasTheDefaults) {
  const tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(a.mapColumns.empty());
  EXPECT_TRUE(a.mapColIndex.empty());
  EXPECT_EQ(a.iPageRows, 50);
  EXPECT_EQ(a.iPageRowsIndex, 1);
  EXPECT_EQ(a.DataRowHeight, 65);
  EXPECT_EQ(a.iDataRowFont, 18);
  EXPECT_EQ(a.TitleFont, 18);
  EXPECT_EQ(a.FooterFont, 18);
  EXPECT_EQ(a.TitleHeight, 35);
  EXPECT_EQ(a.FilterHeight, 35);
  EXPECT_EQ(a.FooterHeight, 35);
  EXPECT_EQ(a.isEnableHideCol, 1);
  EXPECT_EQ(a.isEnableDragCol, 1);
  EXPECT_EQ(a.isEnableEdit, 1);
  for (BYTE flag : {a.isShowTitleFilter, a.isShowSortBar, a.isAllowSort, a.isWholeRowSelect, a.isShowSumBar,
                    a.isMultiRowSelect, a.IsMultiRowSelectNoLoseFocus, a.isPrintLandscape, a.isNoUpdateServerStyle,
                    a.isMainSortDesc, a.isSecondSortDesc})
    EXPECT_EQ(flag, 0);
  EXPECT_TRUE(a.mainSortField.IsEmpty());
  EXPECT_TRUE(a.secondSortField.IsEmpty());
  EXPECT_TRUE(a.UpdateDateTime.IsEmpty());
}

TEST(TableAttrRecord, FreshColumnHasTheDefaults) {
  const tag_GridCtrl_FieldData c;
  EXPECT_EQ(c.iColWidth, 75);
  EXPECT_EQ(c.iColIndex, -1);
  EXPECT_EQ(c.iColFont, 18);
  EXPECT_EQ(c.IsFontWeight, 0);
  EXPECT_EQ(c.isEnableFilter, 1);
  EXPECT_EQ(c.isShow, 1);
  EXPECT_EQ(c.batchEdit, 0);
  EXPECT_EQ(c.isEdit, 1);
  EXPECT_EQ(c.isPower, 1);
  EXPECT_EQ(c.iLock, 0);
  EXPECT_EQ(c.enColSumType, 0);
  EXPECT_EQ(c.enSerchType, 0);
  EXPECT_TRUE(c.strColID.IsEmpty() && c.strColShowName.IsEmpty() && c.strColFormat.IsEmpty() &&
              c.strColDestribution.IsEmpty() && c.strTableID.IsEmpty());
}

TEST(TableAttrRecord, AddTableColumnStoresEveryArgument) {
  tag_GridCtrl_TableAtrri a;
  AddTableColumn(&a, 3, u"cName", u"名称", u"", u"BarCodeRd", 0, 1, 120, 0, 2, 3, 20, 1, 1, u"N2");
  AddTableColumn(&a, 4, u"cCode", u"编码", u"牌仔管理-编码", u"", 1, 0, 70000, 1, 0, 0, 300, 0, 0, u"");
  ASSERT_EQ(a.mapColumns.size(), 2u);
  const tag_GridCtrl_FieldData& name = a.mapColumns.at(u"cName");
  EXPECT_EQ(name.iColIndex, 3);
  EXPECT_EQ(name.strColShowName, u"名称");
  EXPECT_EQ(name.strColDestribution, u"名称");  // empty description takes the caption
  EXPECT_EQ(name.strTableID, u"BarCodeRd");
  EXPECT_EQ(name.isShow, 0);
  EXPECT_EQ(name.isEdit, 1);
  EXPECT_EQ(name.iColWidth, 120);
  EXPECT_EQ(name.isEnableFilter, 0);
  EXPECT_EQ(name.iLock, 2);
  EXPECT_EQ(name.enColSumType, 3);
  EXPECT_EQ(name.iColFont, 20);
  EXPECT_EQ(name.IsFontWeight, 1);
  EXPECT_EQ(name.enSerchType, 1);
  EXPECT_EQ(name.strColFormat, u"N2");
  EXPECT_EQ(name.batchEdit, 0);
  EXPECT_EQ(name.isPower, 1);
  const tag_GridCtrl_FieldData& code = a.mapColumns.at(u"cCode");
  EXPECT_EQ(code.strColDestribution, u"牌仔管理-编码");
  EXPECT_EQ(code.iColWidth, static_cast<SHORT>(70000));  // low 16 bits
  EXPECT_EQ(code.iColFont, 44);                          // low 8 bits of 300
  EXPECT_EQ(a.mapColIndex.at(3), u"cName");
  EXPECT_EQ(a.mapColIndex.at(4), u"cCode");
}

TEST(TableAttrRecord, FirstColumnOfAnIdOrIndexStays) {
  tag_GridCtrl_TableAtrri a;
  AddPlainColumn(a, 1, u"cName", u"名称", 100);
  AddPlainColumn(a, 2, u"cName", u"另一个", 50);  // same id, new index: only an order entry
  AddPlainColumn(a, 1, u"cCode", u"编码", 60);    // new id, taken index: no place in the order
  AddPlainColumn(a, 3, u"cname", u"小写", 70);    // ids compare with letter case
  EXPECT_EQ(a.mapColumns.size(), 3u);
  EXPECT_EQ(a.mapColumns.at(u"cName").strColShowName, u"名称");
  EXPECT_EQ(a.mapColumns.at(u"cName").iColWidth, 100);
  EXPECT_EQ(a.mapColIndex.at(1), u"cName");
  EXPECT_EQ(a.mapColIndex.at(2), u"cName");
  EXPECT_EQ(a.mapColIndex.at(3), u"cname");
  EXPECT_FALSE(IsTableColumnOrderSound(a));
}

TEST(TableAttrRecord, TextsOfTheFileAreDecodedFromUtf8) {
  EXPECT_EQ(CStringFromUtf8("\xE7\xBA\xB8\xE7\xAD\x92\xE9\x87\x8D\xE9\x87\x8F"), u"纸筒重量");
  EXPECT_EQ(CStringFromUtf8(""), CString());
  EXPECT_EQ(CStringFromUtf8(nullptr), CString());
}

TEST(TableAttrRecord, CopyIsIndependent) {
  tag_GridCtrl_TableAtrri a;
  AddPlainColumn(a, 1, u"cName", u"名称");
  a.iPageRows = 100;
  a.isPrintLandscape = 1;
  tag_GridCtrl_TableAtrri copy(a);
  copy.mapColumns.at(u"cName").strColShowName = u"改";
  AddPlainColumn(copy, 2, u"cCode", u"编码");
  EXPECT_EQ(a.mapColumns.size(), 1u);
  EXPECT_EQ(a.mapColumns.at(u"cName").strColShowName, u"名称");
  EXPECT_EQ(copy.iPageRows, 100);
  EXPECT_EQ(copy.isPrintLandscape, 1);

  tag_GridCtrl_TableAtrri five;
  for (int i = 1; i <= 5; ++i) AddPlainColumn(five, i, CString(std::to_string(i)), u"x");
  five = a;
  EXPECT_EQ(OrderOf(five), OrderOf(a));
  tag_GridCtrl_TableAtrri& self = five;
  five = self;
  EXPECT_EQ(five.mapColumns.size(), 1u);
}

struct RepairCase {
  const char* name;
  std::vector<std::pair<int, const char16_t*>> adds;  // index, id (caption = id)
  std::vector<const char16_t*> order;                 // expected order after the repair
  bool changed;
};

class TableAttrRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(TableAttrRepair, KeepsTheInvariant) {
  const RepairCase& c = GetParam();
  tag_GridCtrl_TableAtrri a;
  for (const auto& [index, id] : c.adds) AddPlainColumn(a, index, id, id);
  EXPECT_EQ(RepairTableColumnOrder(a), c.changed);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  std::vector<CString> expected(c.order.begin(), c.order.end());
  EXPECT_EQ(OrderOf(a), expected);
  for (const auto& [index, id] : a.mapColIndex) EXPECT_EQ(a.mapColumns.at(id).iColIndex, index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableAttrRepair,
    ::testing::Values(
        RepairCase{"sound", {{1, u"a"}, {2, u"b"}, {3, u"c"}}, {u"a", u"b", u"c"}, false},
        RepairCase{"id_twice", {{1, u"a"}, {2, u"d"}, {3, u"b"}, {4, u"d"}, {5, u"c"}}, {u"a", u"d", u"b", u"c"}, true},
        RepairCase{"gap", {{1, u"a"}, {3, u"b"}, {7, u"c"}}, {u"a", u"b", u"c"}, true},
        RepairCase{"index_taken", {{1, u"a"}, {2, u"b"}, {2, u"x"}, {3, u"c"}}, {u"a", u"b", u"c", u"x"}, true},
        RepairCase{"from_zero", {{0, u"a"}, {1, u"b"}}, {u"a", u"b"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableAttrRepair, DropsOrderEntriesWithoutAColumn) {
  tag_GridCtrl_TableAtrri a;
  AddPlainColumn(a, 1, u"a", u"A");
  a.mapColIndex.emplace(2, u"gone");
  EXPECT_TRUE(RepairTableColumnOrder(a));
  EXPECT_EQ(OrderOf(a), std::vector<CString>{u"a"});
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableTestSupport.h"

namespace {

struct Column {
  const char16_t* id;
  int width = 100;
  int show = 1;
  int edit = 0;
  int lock = 0;
  int sum = 0;
};

struct MergeCase {
  const char* name;
  std::vector<Column> def;
  std::vector<Column> loaded;
  std::vector<Column> merged;  // in the merged order, with the values expected
};

tag_GridCtrl_TableAtrri Build(const std::vector<Column>& columns, const char16_t* captionPrefix) {
  tag_GridCtrl_TableAtrri a;
  int index = 1;
  for (const Column& c : columns) {
    AddTableColumn(&a, index++, c.id, CString(captionPrefix) + c.id, CString(u"说明-") + c.id, u"BarCodeRd", c.show,
                   c.edit, c.width, 1, c.lock, c.sum, 18, 0, 0, u"");
  }
  return a;
}

class TableAttrMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TableAttrMerge, FollowsTheDefaultAndKeepsTheUsersLayout) {
  const MergeCase& c = GetParam();
  const tag_GridCtrl_TableAtrri def = Build(c.def, u"默认");
  tag_GridCtrl_TableAtrri loaded = Build(c.loaded, u"用户");
  for (auto& [id, column] : loaded.mapColumns) {
    column.strColDestribution.Empty();  // as read from a file
    column.strTableID.Empty();
  }
  loaded.iPageRows = 100;
  loaded.isAllowSort = 1;

  CGridCtrlTableAttributeOp::MergeTableAttr(&loaded, &def);

  EXPECT_TRUE(IsTableColumnOrderSound(loaded));
  std::vector<CString> expectedOrder;
  for (const Column& m : c.merged) expectedOrder.push_back(m.id);
  EXPECT_EQ(OrderOf(loaded), expectedOrder);
  for (const Column& m : c.merged) {
    SCOPED_TRACE(CString(m.id).ToUtf8());
    ASSERT_TRUE(loaded.mapColumns.count(m.id));
    const tag_GridCtrl_FieldData& r = loaded.mapColumns.at(m.id);
    EXPECT_EQ(r.strColID, m.id);
    EXPECT_EQ(r.iColWidth, m.width);
    EXPECT_EQ(r.isShow, m.show);
    EXPECT_EQ(r.isEdit, m.edit);
    EXPECT_EQ(r.iLock, m.lock);
    EXPECT_EQ(r.enColSumType, m.sum);
    // Description and field table always come from the default.
    const tag_GridCtrl_FieldData& d = def.mapColumns.at(m.id);
    EXPECT_EQ(r.strColDestribution, d.strColDestribution);
    EXPECT_EQ(r.strTableID, u"BarCodeRd");
  }
  // Table-level settings of the loaded attribute stay.
  EXPECT_EQ(loaded.iPageRows, 100);
  EXPECT_EQ(loaded.isAllowSort, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableAttrMerge,
    ::testing::Values(MergeCase{"new_column_between_kept_ones",
                                {{u"A", 100}, {u"B", 90}, {u"C", 100}},
                                {{u"C", 120, 0}, {u"A", 150}},
                                {{u"A", 150}, {u"B", 90}, {u"C", 120, 0}}},
                      MergeCase{"letter_case_takes_the_defaults_id",
                                {{u"cName", 100}, {u"cCode", 100}},
                                {{u"ccode", 60}, {u"CNAME", 70}},
                                {{u"cCode", 60}, {u"cName", 70}}},
                      MergeCase{"column_the_default_lacks_goes",
                                {{u"A"}, {u"B"}},
                                {{u"B", 80}, {u"Gone", 80}, {u"A", 90}},
                                {{u"B", 80}, {u"A", 90}}},
                      MergeCase{"locks_and_hidden_columns_group",
                                {{u"A"}, {u"B"}, {u"C"}, {u"D"}, {u"E"}},
                                {{u"E", 100, 1, 0, 2}, {u"D", 100, 0, 0, 1}, {u"C"}, {u"B", 100, 1, 0, 1}, {u"A"}},
                                {{u"B", 100, 1, 0, 1}, {u"C"}, {u"A"}, {u"E", 100, 1, 0, 2}, {u"D", 100, 0, 0, 1}}},
                      MergeCase{"new_column_keeps_the_defaults_settings",
                                {{u"A", 100, 1, 1, 0, 1}, {u"B", 130, 1, 1, 0, 1}},
                                {{u"A", 110, 1, 0, 0, 0}},
                                {{u"A", 110, 1, 0, 0, 0}, {u"B", 130, 1, 1, 0, 1}}},
                      MergeCase{"new_hidden_and_locked_columns_join_their_groups",
                                {{u"A"}, {u"H", 100, 0}, {u"L", 100, 1, 0, 1}, {u"B"}},
                                {{u"B", 80}, {u"A", 90}},
                                {{u"L", 100, 1, 0, 1}, {u"B", 80}, {u"A", 90}, {u"H", 100, 0}}},
                      MergeCase{"unknown_lock_goes_with_the_unlocked",
                                {{u"A"}, {u"B"}},
                                {{u"A", 100, 1, 0, 5}, {u"B", 100, 1, 0, 2}},
                                {{u"A", 100, 1, 0, 5}, {u"B", 100, 1, 0, 2}}},
                      MergeCase{"two_user_columns_of_one_id",
                                {{u"cName"}, {u"B"}},
                                {{u"cname", 61}, {u"CNAME", 62}, {u"B", 63}},
                                {{u"cName", 61}, {u"B", 63}}},
                      MergeCase{"empty_default_leaves_no_columns", {}, {{u"A"}, {u"B"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableAttrMergeCaption, NewColumnTakesTheDefaultsCaptionAndKeptOnesTheUsers) {
  tag_GridCtrl_TableAtrri def = Build({{u"A"}, {u"B"}}, u"默认");
  tag_GridCtrl_TableAtrri loaded = Build({{u"A"}}, u"用户");
  CGridCtrlTableAttributeOp::MergeTableAttr(&loaded, &def);
  EXPECT_EQ(loaded.mapColumns.at(u"A").strColShowName, u"用户A");
  EXPECT_EQ(loaded.mapColumns.at(u"B").strColShowName, u"默认B");
}

}  // namespace

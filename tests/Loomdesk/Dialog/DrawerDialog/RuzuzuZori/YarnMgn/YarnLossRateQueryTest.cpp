// The loss-rate tab's request bodies, the ids its checked left rows give and the staff and order
// filters of each view.
#include <gtest/gtest.h>

#include "YarnLossRateQuery.h"

namespace {

using namespace yarnloss;

// The two grid bodies share four maps and differ in their tail: a bare number in nFlag1 for one,
// three quoted date members for the other. An empty query still writes each map as {}.
TEST(YarnLossRateQueryTest, BodiesKeepTheMembersInOrderAndEscapeTheFilterTexts) {
  CGridListQuery empty;
  EXPECT_EQ(
      RightGridBody(empty, 1),
      CString(u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},\"nFlag1\":1}"));
  EXPECT_EQ(OrderGridBody(empty, u"dRecordDate", u"2026-12-01", u"2026-12-31"),
            CString(u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},"
                    u"\"sDateField\": \"dRecordDate\",\"sDateBegin\": \"2026-12-01\",\"sDateEnd\": \"2026-12-31\"}"));

  // A filter text with a quote and a backslash stays inside its value.
  CGridListQuery query;
  // The first member picks the map: 0 puts cPersonName under fuzzymatchMap, 1 puts cWeaveOrder
  // under exactMatchMap. The empty cMemo appears in neither, and the descending sort and the sum
  // type go out as the strings "d" and "1".
  query.filters[u"cPersonName"] = {0, u"王\"五\\"};
  query.filters[u"cWeaveOrder"] = {1, u"JG1"};
  query.filters[u"cMemo"] = {0, u""};
  query.sort.emplace(u"dDate", false);
  query.sumTypes[u"fWeight"] = 1;
  EXPECT_EQ(RightGridBody(query, 0),
            CString(u"{\"fuzzymatchMap\": {\"cPersonName\": \"王\\\"五\\\\\"},\"exactMatchMap\": {\"cWeaveOrder\": "
                    u"\"JG1\"},\"sortMap\": {\"dDate\": \"d\"},\"statisticsMap\": {\"fWeight\": \"1\"},\"nFlag1\":0}"));
  // Pasted in raw, this end date would close its string and open a member x; with its quotes
  // escaped it remains one value.
  EXPECT_EQ(OrderGridBody(CGridListQuery(), u"dFinishedDate", u"", u"\"},\"x\": {"),
            CString(u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {},"
                    u"\"sDateField\": \"dFinishedDate\",\"sDateBegin\": \"\",\"sDateEnd\": \"\\\"},\\\"x\\\": {\"}"));
}

TEST(YarnLossRateQueryTest, CheckedRowsJoinTheirSelectingCellInRowOrder) {
  GridTableMap rows;
  // The rows are filled as 2, 0, 1, so wangwu before zhaoliu proves that the row key decides the
  // order.
  GridRowSetCell(rows[2], u"cUserID", u"zhaoliu");
  GridRowSetCell(rows[0], u"cUserID", u"wangwu");
  GridRowSetCell(rows[1], u"cPersonName", u"无编号");  // no id: skipped
  EXPECT_EQ(JoinRowTexts(rows, SelectingField(kByStaff)), CString(u"wangwu,zhaoliu"));
  EXPECT_EQ(JoinRowTexts(rows, SelectingField(kImmediateByStaff)), CString(u"wangwu,zhaoliu"));
  EXPECT_EQ(JoinRowTexts(rows, SelectingField(kByOrder)), CString());
  EXPECT_EQ(JoinRowTexts(GridTableMap(), u"cUserID"), CString());
}

TEST(YarnLossRateQueryTest, EachViewFiltersByStaffOrOrderAsTheCurrentOrderSays) {
  // Here a,b are the checked rows and JG9 the current order. The immediate view ignores JG9, the
  // staff view adds it to the persons, and the order view puts it in place of the checked orders.
  const struct {
    int mode;
    bool useOrder;
    const char16_t* persons;
    const char16_t* orders;
  } cases[] = {
      {kImmediateByStaff, false, u"a,b", u""}, {kImmediateByStaff, true, u"a,b", u""}, {kByStaff, false, u"a,b", u""},
      {kByStaff, true, u"a,b", u"JG9"},        {kByOrder, false, u"", u"a,b"},         {kByOrder, true, u"", u"JG9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " current order " << c.useOrder);
    const RightFilter filter = RightFilterOf(c.mode, u"a,b", c.useOrder, u"JG9");
    EXPECT_EQ(filter.persons, CString(c.persons));
    EXPECT_EQ(filter.orders, CString(c.orders));
  }
}

}  // namespace

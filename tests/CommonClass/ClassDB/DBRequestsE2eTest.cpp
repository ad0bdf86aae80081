// The record request shapes against loomserve's test item family.
#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpsE2eSupport.h"

namespace {

using httpstest::CTestItem;

class CTestItemList : public CTDataListMid<CTestItemList, CTestItem> {};

class DBRequestsE2e : public httpstest::HttpsE2eTest {
 protected:
  static CString CodeQuery(const char16_t* code) { return HttpQueryParam(u"cCode", code); }
};

TEST_F(DBRequestsE2e, ListEmptiesFirstAndRefusalLeavesItEmptyButTrue) {
  CTestItemList list;
  ASSERT_TRUE(DBRequestList(u"/basic/test/item/list", &list, CTestItemList::GetElementClass(), CodeQuery(u"SEED1")));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAtIndex(0)->ID, seedId_);
  EXPECT_EQ(list.GetAtIndex(0)->cName, u"种子");

  // A path the service does not know answers another code: the list is
  // emptied, and the request itself went through.
  EXPECT_TRUE(DBRequestList(u"/basic/test/item/nolist", &list, CTestItemList::GetElementClass(), u""));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(HttpLastReplyRefused());

  EXPECT_FALSE(DBRequestList(u"", &list, CTestItemList::GetElementClass(), u""));
}

TEST_F(DBRequestsE2e, SaveFindCountAndDelete) {
  CTestItem item;
  item.cCode = u"DBR-1";
  item.cName = u"甲 & 乙";
  item.nQty = 3;
  ASSERT_TRUE(DBRequestSave(u"/basic/test/item/insert", item));
  // A second record with the same unique code is refused.
  EXPECT_FALSE(DBRequestSave(u"/basic/test/item/insert", item));

  CTestItemList list;
  ASSERT_TRUE(DBRequestList(u"/basic/test/item/list", &list, CTestItemList::GetElementClass(), CodeQuery(u"DBR-1")));
  ASSERT_EQ(list.GetCount(), 1);
  CTestItem* stored = DBFindByText<CTestItem>(list, &CTestItem::cCode, u"DBR-1");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->cName, u"甲 & 乙");

  stored->nQty = 9;
  ASSERT_TRUE(DBRequestSave(u"/basic/test/item/update", *stored));
  CTestItem fetched;
  ASSERT_TRUE(DBRequestInto(u"/basic/test/item/info", &fetched, HttpQueryParam(u"ID", stored->ID)));
  EXPECT_EQ(fetched.nQty, 9);
  EXPECT_EQ(fetched.cCode, u"DBR-1");

  const int before = DBRequestCount(u"/basic/test/item/count", u"");
  EXPECT_GE(before, 2);
  CString id;
  id.Format(u"%lld", stored->ID);
  EXPECT_FALSE(DBRequestDelete(u"/basic/test/item/delete", {}));
  ASSERT_TRUE(DBRequestDelete(u"/basic/test/item/delete", {id}));
  EXPECT_EQ(DBRequestCount(u"/basic/test/item/count", u""), before - 1);

  // The record is gone: nothing comes back and the target keeps its values.
  CTestItem missing;
  EXPECT_FALSE(DBRequestInto(u"/basic/test/item/info", &missing, HttpQueryParam(u"ID", stored->ID)));
  EXPECT_EQ(missing.ID, -1);
  EXPECT_EQ(DBRequestCount(u"/basic/test/item/nocount", u""), -1);
}

}  // namespace

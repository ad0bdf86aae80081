// Navigation entries: the lookups by menu id and feature id, and the
// requests against loomserve (the seeded navigation, scenes).
#include "DBNavigationInfo.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "LoomserveSession.h"

namespace {

CDBNavigationInfoData* Add(CDBNavigationInfoList& list, long long menuId, int feature, int owner) {
  auto* entry = new CDBNavigationInfoData;  // owned by the list
  entry->menuId = menuId;
  entry->nFeatureID = feature;
  entry->nOwnFeatureID = owner;
  list.AddTail(entry);
  return entry;
}

TEST(NavigationInfoTest, LookupsKeepGroupsAndFunctionsApart) {
  CDBNavigationInfoList list;
  CDBNavigationInfoData* group = Add(list, 10000, 10000, 0);
  CDBNavigationInfoData* function = Add(list, 10000, 7, 10000);  // same menu id as the group
  CDBNavigationInfoData* functionAsGroupId = Add(list, 31, 10004, 10006);
  CDBNavigationInfoData* wide = Add(list, 0xFFFFFFFFll, 9, 10002);
  EXPECT_EQ(list.FindShownById(10000), function);
  EXPECT_EQ(list.FindByID(10000), group);
  EXPECT_EQ(list.FindByID(10004), nullptr);  // a function with that feature id is no group
  EXPECT_EQ(list.FindShownById(31), functionAsGroupId);
  EXPECT_EQ(list.FindShownById(-1), wide);  // the argument taken as unsigned 32 bits
  EXPECT_EQ(list.FindShownById(12345), nullptr);
}

TEST(NavigationInfoTest, ReadsTheServiceFieldsAndWritesThemBack) {
  rapidjson::Document doc;
  doc.Parse(R"([{"menuId":4,"menuClientType":1,"nFeatureID":4,"nOwnFeatureID":10002,"bShow":1,"orderNum":19,
                 "menuName":"牌仔管理","menuType":"C","perms":"p"}])");
  CDBNavigationInfoList list;
  ASSERT_EQ(list.AddFromJsonArray(doc, CDBNavigationInfoList::GetElementClass()), 1);
  const CDBNavigationInfoData* entry = list.At(0);
  EXPECT_EQ(entry->menuId, 4);
  EXPECT_EQ(entry->menuClientType, 1);
  EXPECT_EQ(entry->nOwnFeatureID, 10002);
  EXPECT_EQ(entry->bShow, 1);
  EXPECT_EQ(entry->orderNum, 19);
  EXPECT_EQ(entry->menuName, CString(u"牌仔管理"));
  EXPECT_EQ(entry->menuType, CString(u"C"));
  EXPECT_EQ(list.ToJson(),
            CString(u"[{\"bShow\":1,\"menuClientType\":1,\"menuId\":4,\"menuName\":\"牌仔管理\",\"menuType\":\"C\","
                    u"\"nFeatureID\":4,\"nOwnFeatureID\":10002,\"orderNum\":19,\"perms\":\"p\"}]"));
}

using NavigationServiceTest = classdbtest::LoomserveSuite;

TEST_F(NavigationServiceTest, TheSeededNavigationComesInItsOrder) {
  CDBNavigationInfoList list;
  Add(list, 1, 1, 1);  // emptied first
  ASSERT_TRUE(list.RequestList());
  ASSERT_EQ(list.GetCount(), 101);
  EXPECT_EQ(list.At(0)->menuName, CString(u"主功能模块"));
  const CDBNavigationInfoData* finance = list.FindByID(10004);
  ASSERT_NE(finance, nullptr);
  EXPECT_EQ(finance->menuName, CString(u"财务管理"));
  const CDBNavigationInfoData* expense = list.FindShownById(23);
  ASSERT_NE(expense, nullptr);
  EXPECT_EQ(expense->nOwnFeatureID, 10004);
  EXPECT_EQ(expense->menuType, CString(u"C"));
}

TEST_F(NavigationServiceTest, SceneMarksOnlyItsEntries) {
  CDBNavigationInfoList list;
  ASSERT_TRUE(list.RequestSceneNavigation(12));  // an empty list is filled first
  ASSERT_EQ(list.GetCount(), 101);
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.At(i)->bShow, 0) << i;  // scene 12 shows nothing

  // Saving the list back keeps it whole.
  list.At(0)->bShow = 1;
  EXPECT_TRUE(list.RequestAdd());
  CDBNavigationInfoList again;
  ASSERT_TRUE(again.RequestList());
  EXPECT_EQ(again.GetCount(), 101);
  EXPECT_EQ(again.At(0)->bShow, 1);
}

}  // namespace

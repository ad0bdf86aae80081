// The size schemes against loomserve: the seed as the size dialogs load it, the
// parts a save adds and numbers, and the one reset that replaces every scheme's rows.
#include <memory>

#include "DBListHelpers.h"
#include "HttpsE2eSupport.h"
#include "SizeMgnData.h"

namespace {

// Runs the size scheme classes against the test service, first on the seed as it stands and then
// through changes to parts, rows and schemes. After the parts are added or sorted, the rows reset
// or a scheme added, the list is loaded again, so the expectations judge what the service stored
// and not the local objects.
class SizeSchemeE2e : public httpstest::HttpsE2eTest {};

TEST_F(SizeSchemeE2e, TheSeededSchemesLoadWithTheirPartsSizesAndRemarks) {
  CSizeMgnList schemes;
  schemes.LoadSchemes();
  ASSERT_EQ(schemes.GetCount(), 3);
  EXPECT_EQ(schemes.GetAtIndex(0)->cName, CString(u"标准女款"));
  const CSizeMgnData* fallback = schemes.FindByName(u"默认方案");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->cMark, CString(u"平铺测量"));
  EXPECT_FALSE(fallback->dSaveTime.IsEmpty());
  EXPECT_EQ(fallback->m_sizes, (std::vector<CString>{u"S", u"M", u"L"}));
  ASSERT_EQ(fallback->m_parts.size(), 2u);
  EXPECT_EQ(fallback->m_parts[0].first, CString(u"胸围"));
  EXPECT_FALSE(fallback->m_parts[0].second.IsEmpty());
  EXPECT_EQ(fallback->m_rows.GetCount(), 6);
  const CSizeMgnData* child = schemes.FindByName(u"童装&小");
  ASSERT_NE(child, nullptr);
  SizePartOrder order;
  // The numbers start at 1, so the last of the six parts carries 6, not 5.
  BuildPartOrder(order, child);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order.front(), (std::pair<CString, int>{u"衣长", 1}));
  EXPECT_EQ(order.back(), (std::pair<CString, int>{u"胸围", 6}));
}

TEST_F(SizeSchemeE2e, InsertingPartsKeepsHeldNamesAndSortingSkipsUnknownOnes) {
  CDBSizePartList parts;
  // 胸围 is already held, so just the other name is new. The single 胸围 counted below shows that a
  // held name is skipped, not stored twice.
  NewPartRecords(parts, {u"胸围", u"下摆\"宽"}, u"DEMO01");
  ASSERT_TRUE(parts.RequestAdd());
  CDBSizePartList all;
  ASSERT_TRUE(all.RequestList());
  EXPECT_EQ(all.GetCount(), 5);
  int chest = 0;
  for (int i = 0; i < all.GetCount(); ++i) chest += all.GetAtIndex(i)->cName == CString(u"胸围") ? 1 : 0;
  EXPECT_EQ(chest, 1);

  CDBSizePartList changes;
  // The names are looked up in all, which therefore has to be loaded after the add. The third name
  // matches no row there and must not be created by the sorting.
  ASSERT_TRUE(PartSortChanges(changes, {{u"下摆\"宽", 1}, {u"胸围", 2}, {u"没有的部位", 3}}, all, u"DEMO01"));
  ASSERT_TRUE(changes.RequestUpdateSort());
  ASSERT_TRUE(all.RequestList());
  EXPECT_EQ(all.GetAtIndex(0)->cName, CString(u"下摆\"宽"));
  EXPECT_EQ(all.FindByName(u"胸围")->iSort, 2);
  EXPECT_EQ(all.FindByName(u"没有的部位"), nullptr);
}

TEST_F(SizeSchemeE2e, OneResetReplacesTheRowsOfEverySchemeAndStampsTheSavedOnes) {
  CSizeMgnList schemes;
  schemes.LoadSchemes();
  // Kept as a copy because LoadSchemes refills the list before the two times are compared.
  const CString savedBefore = schemes.FindByName(u"默认方案")->dSaveTime;
  // Only the default scheme keeps rows.
  for (int i = 0; i < schemes.GetCount(); ++i)
    if (schemes.GetAtIndex(i)->cName != CString(u"默认方案")) schemes.GetAtIndex(i)->m_rows.DeleteAll();
  CSizeMgnList kept;
  auto only = std::make_unique<CSizeMgnData>();
  only->CopyAll(schemes.FindByName(u"默认方案"));
  kept.AddTail(only.release());
  CDBSizeSchemeDataList rows;
  CString empty;
  // Only one scheme's rows are collected, yet the reset covers the others too: they stay as
  // schemes, so the count is still three, but end without rows.
  ASSERT_TRUE(CollectSchemeRows(rows, kept, u"DEMO01", empty));
  ASSERT_TRUE(rows.RequestReset());
  schemes.LoadSchemes();
  ASSERT_EQ(schemes.GetCount(), 3);
  EXPECT_TRUE(schemes.FindByName(u"标准女款")->m_rows.IsEmpty());
  EXPECT_TRUE(schemes.FindByName(u"童装&小")->m_rows.IsEmpty());
  EXPECT_EQ(schemes.FindByName(u"默认方案")->m_rows.GetCount(), 6);
  EXPECT_NE(schemes.FindByName(u"默认方案")->dSaveTime, savedBefore);

  // A scheme name with "&" and a quote travels escaped.
  const CString tricky = u"新\"方案&1";
  ASSERT_TRUE(CDBSizeScheme::RequestAdd(tricky));
  // The name is taken by the add above, so the same call must now fail.
  EXPECT_FALSE(CDBSizeScheme::RequestAdd(tricky));
  schemes.LoadSchemes();
  EXPECT_NE(schemes.FindByName(tricky), nullptr);
  ASSERT_TRUE(CDBSizeScheme::RequestDelete(tricky));
}

}  // namespace

// The start-up data against loomserve: after the login every list the pages read from memory
// holds the seed; with the service gone the lists stay empty and the load ends.
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "DBDataDic.h"
#include "DBGlobalSet.h"
#include "DBNavigationInfo.h"
#include "DBPersonInfo.h"
#include "DBSizePart.h"
#include "DBSupplierMgn.h"
#include "DBTreeClassSet.h"
#include "FileHelpers.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskApp.h"
#include "NavigationContext.h"
#include "WizardsDlg.h"

namespace {

// Signs the seeded administrator into the one application object and gives it an empty data root,
// then lets each test load, read and clear the start-up data. LoadMenuTree fills both members of
// the application and lists shared by the process; Counts reads the two kinds side by side, and
// ClearSessionLists empties them. Since that state outlives a test, lite mode is reset at both
// ends and the lists are cleared on the way out. The base SetUp has to run first, because the
// factory code and user come from its server.
class StartupDataE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    httpstest::HttpsE2eTest::SetUp();
    CLoomdeskApp& app = theApp();
    app.g_factoryCode = CString(Server().FactoryCode());
    app.m_bLiteMode = 0;
    CDBPersonInfoData& user = app.m_currentUser;
    user.Reset();
    user.cUserID = CString(Server().AdminUser());
    user.cUCode = app.g_factoryCode;
    // The process id keeps test programs running at the same time apart; what an earlier process
    // with the same id left is removed next.
    root_ = std::filesystem::temp_directory_path() / ("loom_startup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    app.m_strDataRoot = CString::FromUtf8(root_.string());
  }
  void TearDown() override {
    theApp().ClearSessionLists();
    theApp().m_bLiteMode = 0;
    std::filesystem::remove_all(root_);
    httpstest::HttpsE2eTest::TearDown();
  }
  // Every list of the start-up, as counts.
  static std::vector<long long> Counts() {
    CLoomdeskApp& app = theApp();
    // The order matters: the tests address persons as index 5 and global settings as index 8. The
    // last entry counts the kinds of menu in the tree, not the menus.
    return {app.m_faDanFangList.GetCount(),
            CDBDataDicList::GetShared()->GetCount(),
            CDBDicTreeItemList::GetShared()->GetCount(),
            app.g_processList.GetCount(),
            CDBTreeClassSetList::GetShared()->GetCount(),
            CDBPersonInfo_VList::GetShared()->GetCount(),
            CDBSizePartList::GetShared()->GetCount(),
            CDBSupplierMgnList::GetShared()->GetCount(),
            CDBGlobalSetList::GetShared()->GetCount(),
            static_cast<long long>(app.m_menuTree.size())};
  }

  std::filesystem::path root_;
};

TEST_F(StartupDataE2e, EveryListHoldsTheSeedAfterTheLogin) {
  CLoomdeskApp& app = theApp();
  app.LoadMenuTree();
  const std::vector<long long> counts = Counts();
  // The dictionary: sizes, warehouses, customer classes and the income types (收支类型).
  // Suppliers: three of the demo and three of the accessory movements.
  const std::vector<long long> seeded = {3, 16, 4, 4, 4, counts[5], 4, 6, counts[8], 2};
  EXPECT_EQ(counts, seeded);
  EXPECT_GE(counts[5], 5);   // the administrator and the four staff
  EXPECT_GE(counts[8], 40);  // every setting name the pages read
  EXPECT_TRUE(app.m_liteProcessNames.empty()) << "filled in lite mode only";
  // Checked with count() first, because operator[] would itself insert an empty entry for a
  // missing kind.
  ASSERT_EQ(app.m_menuTree.count(kMenuKindPc), 1u);
  EXPECT_FALSE(app.m_menuTree[kMenuKindPc].empty());
  EXPECT_FALSE(app.m_menuTree[kMenuKindWx].empty());
  EXPECT_EQ(app.m_ownFactory.cName + u"Loomdesk", CString(u"演示针织厂Loomdesk"));
  EXPECT_EQ(CDBGlobalSetList::GetShared()->GetIntValue(u"每包件数", 0), 10);
  // The order table's field settings, the demo's required field among them.
  ASSERT_NE(app.m_gridFieldSet.FindByFieldName(u"cWeaveOrder"), nullptr);
  EXPECT_EQ(app.m_gridFieldSet.FindByFieldName(u"cWeaveOrder")->MustFill, 1);

  // Loading again in the same session with lite mode on must fill the process names, in exactly
  // this order.
  app.m_bLiteMode = 1;
  app.LoadMenuTree();
  const std::vector<CString> names = {u"横机", u"套口", u"整烫", u"包装"};
  EXPECT_EQ(app.m_liteProcessNames, names);

  app.ClearSessionLists();
  EXPECT_EQ(app.m_faDanFangList.GetCount(), 0);
  EXPECT_TRUE(app.m_menuTree.empty());
  EXPECT_TRUE(app.m_liteProcessNames.empty());
}

TEST_F(StartupDataE2e, CategoriesAndSettingsThroughTheApplication) {
  CLoomdeskApp& app = theApp();
  app.LoadMenuTree();
  const long long sizes = app.EnsureTreeCategory(u"成衣尺码");
  EXPECT_GT(sizes, 0);
  EXPECT_EQ(FindTreeCategory(sizes), CString(u"成衣尺码"));
  EXPECT_EQ(FindTreeCategory(987654321), CString());

  // The name holds a quote, an ampersand and a backslash, which must survive the trip to the
  // service unchanged: otherwise the second call would not find the category and would not return
  // the same id.
  const long long created = app.EnsureTreeCategory(u"颜色\"&\\列表");
  ASSERT_GT(created, 0);
  EXPECT_EQ(app.EnsureTreeCategory(u"颜色\"&\\列表"), created) << "created once";
  EXPECT_EQ(app.EnsureTreeCategory(CString()), 0) << "a category the service refuses";

  // With the shared list emptied first, the 16 entries can only come from the refresh. The
  // category created above adds none to them.
  CDBDataDicList::GetShared()->DeleteAll();
  RefreshTreeCategoryCache();
  EXPECT_EQ(CDBDataDicList::GetShared()->GetCount(), 16);
  ASSERT_NE(CDBDicTreeItemList::GetShared()->FindByCategory(u"仓库列表"), nullptr);

  // The fallback 99 differs from the stored 3, so the result tells whether the setting was found.
  EXPECT_EQ(GetGlobalSettingInt(u"距交期提醒", 99), 3);
  EXPECT_EQ(GetGlobalSettingInt(u"没有的设置", 99), 99);
  ASSERT_TRUE(app.SetGlobalSettingInt(u"纸筒重量", 0));
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(u"纸筒重量", app.g_factoryCode, u"0.25", CString()));
  EXPECT_DOUBLE_EQ(GetGlobalSettingText(u"纸筒重量", 1.0), 0.25);
  EXPECT_DOUBLE_EQ(GetGlobalSettingText(u"没有的设置", 1.5), 1.5);

  // The drawer's switch comes from the shared settings.
  ASSERT_TRUE(app.SetGlobalSettingInt(u"简化导航", 1));
  // GetIntValue reads the list in memory, so the list is requested again after the change to the
  // service.
  CDBGlobalSetList::GetShared()->RequestList(CString());
  EXPECT_EQ(CDBGlobalSetList::GetShared()->GetIntValue(u"简化导航", 0), 1);
  ASSERT_TRUE(app.SetGlobalSettingInt(u"简化导航", 0));
}

TEST_F(StartupDataE2e, RecentMenusAreKeptAcrossRuns) {
  CLoomdeskApp& app = theApp();
  CDBNavigationInfoList& navigation = GetAppNavigationList();
  navigation.DeleteAll();
  for (int i = 1; i <= 10; ++i) {
    auto item = std::make_unique<CDBNavigationInfoData>();
    item->menuId = 100 + i;
    item->nOwnFeatureID = 1;
    item->nFeatureID = i;
    item->menuName.Format(u"功能%d", i);
    // release() hands the item over to the list; DeleteAll at the end of the test empties it.
    navigation.AddTail(item.release());
  }
  for (int i = 1; i <= 9; ++i) {
    CString name;
    name.Format(u"功能%d", i);
    app.RememberRecentMenu(name);
  }
  // The list keeps eight names. After nine calls 功能1 has dropped out, leaving 2 to 9; 功能.3 is then
  // matched as 功能3 and moves from second place to the end, giving 2, 4, 5, 6, 7, 8, 9, 3. The
  // unknown name that follows changes nothing.
  app.RememberRecentMenu(u"功能.3");  // dots removed: moves to the end
  app.RememberRecentMenu(u"没有的功能");
  auto names = [](const CDBMenusInfoList& list) {
    std::vector<CString> out;
    // GetNext returns the current entry and moves pos on to the next, so the loop has no step of
    // its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      out.push_back(dynamic_cast<const CDBMenusInfo*>(list.GetNext(pos))->m_strItemName);
    return out;
  };
  const std::vector<CString> expected = {u"功能2", u"功能4", u"功能5", u"功能6",
                                         u"功能7", u"功能8", u"功能9", u"功能3"};
  EXPECT_EQ(names(app.m_recentMenus), expected);

  app.SaveUserFiles();
  // Emptied between saving and loading, so that the names and their order can only come from the
  // saved files.
  app.m_recentMenus.DeleteAll();
  app.LoadUserFiles();
  EXPECT_EQ(names(app.m_recentMenus), expected);
  navigation.DeleteAll();
}

TEST_F(StartupDataE2e, WithTheServiceGoneTheListsStayEmpty) {
  CLoomdeskApp& app = theApp();
  // A first load that succeeds fills the lists, so the zeros below show that a failed load also
  // drops the earlier data rather than leaving it in place.
  app.LoadMenuTree();
  UsePort(1);  // nothing listens there
  UseTimeouts(500, 1000);
  const auto start = std::chrono::steady_clock::now();
  app.LoadMenuTree();
  // Bounds the whole load, not one request: with the short timeouts above, a service that is gone
  // must not hold up the start.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  for (long long count : Counts()) EXPECT_EQ(count, 0);
  EXPECT_TRUE(app.m_currentUser.m_vecPermitFeatureIds.empty());
}

}  // namespace

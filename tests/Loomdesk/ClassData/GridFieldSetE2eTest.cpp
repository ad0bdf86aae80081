// The grid field settings against loomserve: the record's requests (64-bit ids
// found back, every table by an empty name, grouping, shared captions, imports)
// and the manager writing them into the users' table files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DBGridFieldSet.h"
#include "DBListHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "HttpsE2eSupport.h"
#include "TableAttrXml.h"
#include "TempFolder.h"

namespace {

class GridFieldSetE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    SetTableConfigUserBaseFolder(CString(folder_.Path().string() + "/user"));
    SetTableConfigProgramFolder(CString(folder_.Path().string() + "/program/"));
    ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
  }
  // Changes one stored setting through the record's own save.
  static void Change(int index, const CString& field, const std::function<void(CDBGridFieldSet&)>& edit) {
    CDBGridFieldSetList list;
    ASSERT_TRUE(list.RequestListByIndex(index));
    CDBGridFieldSet* setting = list.FindByFieldName(field);
    ASSERT_NE(setting, nullptr) << field.ToUtf8();
    edit(*setting);
    ASSERT_TRUE(list.RequestUpdate());
  }
  static tag_GridCtrl_TableAtrri Load(const CString& key) {
    tag_GridCtrl_TableAtrri attr;
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr);
    return attr;
  }
  static CString Caption(const CString& key, const CString& field) {
    const tag_GridCtrl_TableAtrri attr = Load(key);
    const auto found = attr.mapColumns.find(field);
    return found != attr.mapColumns.end() ? found->second.strColShowName : CString(u"(none)");
  }
  std::filesystem::path UserFile(const CString& key) const {
    CString path = GetUserTableConfigDir() + key + u".XML";
    path.Replace(u'\\', u'/');
    return std::filesystem::path(path.ToUtf8());
  }

  TempFolder folder_;
};

TEST_F(GridFieldSetE2e, RequestsKeepLargeIdsGroupTablesAndImport) {
  CDBGridFieldSetList styles;
  ASSERT_TRUE(styles.RequestList(u"StyleMgn"));
  ASSERT_EQ(styles.GetCount(), 20);  // the style's ten own fields and ten user-defined ones
  const long long id = styles.GetAtIndex(1)->ID;
  ASSERT_GT(id, 2147483647LL);
  styles.GetAtIndex(1)->ShowName = u"大\"号&1";
  ASSERT_TRUE(styles.RequestUpdate());
  ASSERT_TRUE(styles.RequestListByIndex(18));
  const CDBGridFieldSet* found = DBFindByNumber<CDBGridFieldSet>(styles, &CDBGridFieldSet::ID, id);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ShowName, CString(u"大\"号&1"));

  CDBGridFieldSetList all, byEmptySlot;
  ASSERT_TRUE(all.RequestList(CString()));
  ASSERT_TRUE(byEmptySlot.RequestListByIndex(33));
  EXPECT_EQ(all.GetCount(), byEmptySlot.GetCount());
  EXPECT_GT(all.GetCount(), styles.GetCount());

  GridFieldSetMap tables;
  auto kept = std::make_unique<CDBGridFieldSetList>();
  kept->AddCopy(CDBGridFieldSet(u"mine", u"我的", 1, 1));
  tables[u"StyleMgn"] = kept.release();
  ASSERT_TRUE(CDBGridFieldSetList::RequestAllTables(tables));
  EXPECT_EQ(tables.size(), 33u);
  EXPECT_EQ(tables[u"StyleMgn"]->GetCount(), 21);  // appended to the list already there
  EXPECT_EQ(tables[u"StyleMgn"]->GetAtIndex(0)->FieldName, CString(u"mine"));
  EXPECT_EQ(tables[u"WeavingOrderRd"]->GetAtIndex(0)->TableName, CString(u"WeavingOrderRd"));
  for (auto& [name, list] : tables) delete list;

  // Import: the list replaces the table's settings.
  CDBGridFieldSetList file;
  file.AddCopy(CDBGridFieldSet(u"cKuanhao", u"款号", 1, 1));
  file.AddCopy(CDBGridFieldSet(u"cStyleName", u"款名", 0, 2));
  ASSERT_TRUE(file.RequestImport(u"StyleMgn"));
  ASSERT_TRUE(styles.RequestList(u"StyleMgn"));
  EXPECT_EQ(styles.GetCount(), 2);
  // Each shown field of the first table -> the field of the second with its caption.
  std::map<CString, CString> same = CDBGridFieldSetList::RequestSameFieldNames(u"StyleMgn", u"WeavingOrderRd");
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[u"cKuanhao"], CString(u"cKuanhao"));
  EXPECT_TRUE(CDBGridFieldSetList::RequestSameFieldNames(u"NoSuchTable", u"WeavingOrderRd").empty());
  EXPECT_FALSE(file.RequestImport(u"NoSuchTable"));
}

TEST_F(GridFieldSetE2e, ManagerWritesTheTablesEachServerTableServes) {
  CGridFieldSetMgr* manager = CGridFieldSetMgr::GetGridFieldSetCache();
  // Yarn stock-in: the record table takes the date's caption, its search table keeps its own.
  const CString searchDate = Caption(u"XmlYarnRkOrCkRecordsSearch", u"dDate");
  Change(6, u"dDate", [](CDBGridFieldSet& s) { s.ShowName = u"到货日期"; });
  EXPECT_TRUE(manager->ApplyToTableByKey(6, nullptr, nullptr));
  EXPECT_EQ(Caption(u"XmlYarnMgnRecordRK", u"dDate"), CString(u"到货日期"));
  EXPECT_EQ(Caption(u"XmlYarnRkOrCkRecordsSearch", u"dDate"), searchDate);

  // Nothing new: no change, no file written again.
  const auto written = std::filesystem::last_write_time(UserFile(u"XmlYarnMgnRecordRK"));
  EXPECT_FALSE(manager->ApplyToTableByKey(6, nullptr, nullptr));
  EXPECT_EQ(std::filesystem::last_write_time(UserFile(u"XmlYarnMgnRecordRK")), written);

  // Income and payments share one table and keep the code's caption in the caller's set.
  Change(13, u"cMemo", [](CDBGridFieldSet& s) { s.ShowName = u"摘要"; });
  GridKeepCaptionSet keep;
  EXPECT_TRUE(manager->ApplyToTableByKey(13, nullptr, &keep));
  EXPECT_EQ(keep.count(u"cCode"), 1u);
  EXPECT_EQ(Caption(u"XmlInComeMgnSearch", u"cMemo"), CString(u"摘要"));

  // Tables without a local grid merge nothing.
  for (int index : {5, 20}) EXPECT_FALSE(manager->ApplyToTableByKey(index, nullptr, nullptr)) << index;

  // A level above the user's hides the column for that user only.
  Change(0, u"cSalesCode", [](CDBGridFieldSet& s) {
    s.nLevel = 2;
    s.bShow = 0;
  });
  manager->SetUserLevel(2);
  manager->ApplyToTableByKey(0, nullptr, nullptr);
  EXPECT_EQ(Load(u"XmlConfigWeavingOrderSearch").mapColumns.at(u"cSalesCode").isPower, 1);
  manager->SetUserLevel(0);
  EXPECT_TRUE(manager->ApplyToTableByKey(0, nullptr, nullptr));
  const tag_GridCtrl_TableAtrri order = Load(u"XmlConfigWeavingOrderSearch");
  EXPECT_EQ(order.mapColumns.at(u"cSalesCode").isShow, 0);
  EXPECT_EQ(order.mapColumns.at(u"cSalesCode").isPower, 0);
}

TEST_F(GridFieldSetE2e, ColumnMapsAreComparedWithTheShownCaptions) {
  CGridFieldSetMgr* manager = CGridFieldSetMgr::GetGridFieldSetCache();
  Change(6, u"cMaker", [](CDBGridFieldSet& s) { s.ShowName = u"经手人"; });
  Change(6, u"cKuanhao", [](CDBGridFieldSet& s) {
    s.ShowName = u"款式号";
    s.bShow = 0;
  });
  struct Case {
    const char* name;
    const char16_t* key;
    std::map<CString, CString> captions;
    bool differs;
  } cases[] = {
      {"an empty map", u"XmlYarnMgnRecordRK", {}, false},
      {"a key no server table serves", u"XML_TABLE_SHMGN", {{u"cMaker", u"x"}}, false},
      {"a kept field differs", u"XmlYarnMgnRecordRK", {{u"cMaker", u"操作人"}}, false},
      {"a hidden setting differs", u"XmlYarnMgnRecordRK", {{u"cKuanhao", u"款号"}}, false},
      {"a shown caption differs", u"XmlYarnMgnRecordRK", {{u"cColorName", u"颜色号"}}, true},
      {"the same captions", u"XmlYarnMgnRecordRK", {{u"cColorName", u"色号"}}, false},
      {"two server tables: the second differs", u"XmlInComeMgnSearch", {{u"fMoney", u"金额"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager->ApplyToColumnMap(c.key, c.captions) != FALSE, c.differs);
  }
  Change(14, u"fMoney", [](CDBGridFieldSet& s) { s.ShowName = u"支出金额"; });
  EXPECT_TRUE(manager->ApplyToColumnMap(u"XmlInComeMgnSearch", {{u"fMoney", u"金额"}}));
}

}  // namespace

// The master-data records against loomserve: the seed as the start-up reads it and round trips
// with names that need escaping (quotes, a backslash, "&").
#include <algorithm>
#include <string>
#include <vector>

#include "Base64.h"
#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBListHelpers.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBSizePart.h"
#include "DBSupplierMgn.h"
#include "DBTreeClassSet.h"
#include "HttpsE2eSupport.h"
#include "HttpsTestItem.h"

namespace {

// Runs the master-data classes against a live service and compares what comes back with the
// service's seed. A write is typically followed by a new request, so that the checks see what the
// service stored and not what the object still holds. Refused calls are part of the tests: a
// duplicate name, a system entry or a user without the rights must yield false. The constant below
// is used as a name in several tests; its quote, backslash and ampersand would break a body or a
// query that was put together without escaping.
constexpr char16_t kTricky[] = u"名\"称\\A&B";

// Adds a dictionary look-up to the shared end-to-end fixture.
class MasterDataE2e : public httpstest::HttpsE2eTest {
 protected:
  // Compares the category as well as the name, since a name is only distinct within its category.
  // The tests call it again after each new RequestList instead of reusing a pointer into the
  // earlier contents.
  static CDBDataDicData* Find(CDBDataDicList& list, const CString& category, const CString& name) {
    return DBFindFirst<CDBDataDicData>(
        list, [&](const CDBDataDicData& entry) { return entry.cTreeCate == category && entry.cTreeName == name; });
  }
};

TEST_F(MasterDataE2e, TheSeedHoldsWhatThePagesPickFrom) {
  CDBTreeClassSetList categories;
  ASSERT_TRUE(categories.RequestList());
  // An assertion and not an expectation, because the next line dereferences the result.
  ASSERT_NE(categories.FindByCategory(u"成衣尺码"), nullptr);
  EXPECT_EQ(categories.FindByCategory(u"成衣尺码")->bSystem, 1);
  EXPECT_NE(categories.FindByCategory(u"仓库列表"), nullptr);
  EXPECT_NE(categories.FindByCategory(u"客户分类"), nullptr);

  CDBDataDicList sizes;
  ASSERT_TRUE(sizes.RequestList(u"成衣尺码", CString()));
  ASSERT_EQ(sizes.GetCount(), 5);
  // Index 4 is the last of the five, so these two checks pin both ends of the size order.
  EXPECT_EQ(sizes.GetAtIndex(0)->cTreeName, CString(u"S"));
  EXPECT_EQ(sizes.GetAtIndex(4)->cTreeName, CString(u"XXL"));
  // The factory code given goes instead of the session's; the service serves the session's.
  ASSERT_TRUE(sizes.RequestList(u"成衣尺码", u"DEMO01"));
  EXPECT_EQ(sizes.GetCount(), 5);

  CDBFaDanFangList issuers;
  ASSERT_TRUE(issuers.RequestList());
  ASSERT_TRUE(issuers.RequestList());  // twice: each issuer once
  EXPECT_EQ(issuers.GetCount(), 3);
  CString name, code;
  // The code itself is not compared with a literal; it is only passed on to IsOurFactoryCode,
  // which has to recognise it and reject another one.
  CDBFaDanFangList::GetOurFactory(name, code);
  EXPECT_EQ(name, CString(u"本厂库存"));
  EXPECT_EQ(CDBFaDanFangList::IsOurFactoryCode(code), 1);
  EXPECT_EQ(CDBFaDanFangList::IsOurFactoryCode(u"bc001"), 0);

  CDBProcessList processes;
  ASSERT_TRUE(processes.RequestList(0));
  ASSERT_EQ(processes.GetCount(), 4);
  EXPECT_EQ(processes.GetAtIndex(0)->cName, CString(u"横机"));
  EXPECT_EQ(processes.GetAtIndex(0)->nFlag, 1);
  // The same list object is used again: a count of 1, and not 5, shows that the second reply
  // replaces the first four processes.
  ASSERT_TRUE(processes.RequestList(1));
  EXPECT_EQ(processes.GetCount(), 1);

  CDBSupplierMgnList suppliers;
  ASSERT_TRUE(suppliers.RequestList());
  EXPECT_EQ(suppliers.GetCount(), 6);  // GY001–GY003, FS901–FS903

  CDBGlobalSetList settings;
  ASSERT_TRUE(settings.RequestList(CString()));
  // In these three calls the default differs from the expected value (7 against 0, 0 against 10, 0
  // against 3), so falling back to the default cannot pass for a value that was read.
  EXPECT_EQ(settings.GetIntValue(u"简化导航", 7), 0);
  EXPECT_EQ(settings.GetIntValue(u"每包件数", 0), 10);
  EXPECT_EQ(settings.GetIntValue(u"距交期提醒", 0), 3);

  CDBFactoryListData factory;
  ASSERT_TRUE(factory.RequestInfo());
  EXPECT_EQ(factory.cName, CString(u"演示针织厂"));
}

// The profile goes back whole: every field, in the record's order, and the invoice fields read back.
TEST_F(MasterDataE2e, TheFactoryProfileKeepsItsInvoiceFields) {
  CDBFactoryListData factory;
  ASSERT_TRUE(factory.RequestInfo());
  CDBFactoryListData before;
  // A copy of the seeded profile, taken before the edits, so that the last line can write it back.
  before.Copy(factory);
  factory.cInvoiceHeader = kTricky;
  factory.cDutyParagraph = u"91330100MA2XXXXX0Q";
  factory.isDrawABill = 1;
  // Registration order makes the members come out in the sequence in which the record declares
  // them, which is what the position check below relies on.
  const std::string json = factory.ToJson(CObjectReflectJson::MemberOrder::Registration).ToUtf8();
  std::vector<std::size_t> at;
  // Each key is searched for with its quotes and colon, so that cUnit cannot be found inside
  // cUnitNum.
  for (const char* key :
       {"ID", "cucode", "cName", "cContactPhone", "cContactPerson", "cGxName", "cUnit", "cUnitNum",
        "nUseSendAndReceive", "cInvoiceHeader", "cDutyParagraph", "isDrawABill", "bCustomWelcomePic", "cCusWelcomePic"})
    at.push_back(json.find("\"" + std::string(key) + "\":"));
  // A missing key gives npos, the largest value. In the middle it breaks the ascending order, but
  // as the last position it would still look sorted, hence the separate check of the end.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos) << json;
  ASSERT_TRUE(factory.RequestUpdate());
  // A second object, so that the values compared come from the service and not from the one just
  // edited.
  CDBFactoryListData stored;
  ASSERT_TRUE(stored.RequestInfo());
  EXPECT_EQ(stored.cInvoiceHeader, CString(kTricky));
  EXPECT_EQ(stored.cDutyParagraph, CString(u"91330100MA2XXXXX0Q"));
  EXPECT_EQ(stored.isDrawABill, 1);
  EXPECT_EQ(stored.cName, before.cName);
  ASSERT_TRUE(before.RequestUpdate());
}

TEST_F(MasterDataE2e, DictionaryEntriesAreAddedRenamedMovedAndDeleted) {
  CDBDataDicData parent;
  parent.cTreeCate = u"客户分类";
  parent.cTreeName = kTricky;
  parent.cUCode = u"DEMO01";
  // No code is set on the entry, which makes it a first-level one; the service assigns the code,
  // and the test reads it from the list.
  ASSERT_TRUE(parent.RequestAddChild());
  EXPECT_FALSE(parent.RequestAddChild()) << "the same name on the same level";
  CDBDataDicList list;
  ASSERT_TRUE(list.RequestList(u"客户分类", CString()));
  CDBDataDicData* added = Find(list, u"客户分类", kTricky);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->cTreeCodeNew, CString(u"0003"));  // after the seeded 0001 and 0002

  CDBDataDicData child;
  child.cTreeCate = u"客户分类";
  // For adding a child this field carries the code of the parent, not a code of the new entry.
  child.cTreeCodeNew = added->cTreeCodeNew;
  child.cTreeName = u"子&项";
  child.cUCode = u"DEMO01";
  ASSERT_TRUE(child.RequestAddChild());
  ASSERT_TRUE(list.RequestList(u"客户分类", CString()));
  // The list has been fetched again, so the parent has to be looked up in the new contents before
  // its code is used.
  added = Find(list, u"客户分类", kTricky);
  const CDBDataDicData* grandchild = Find(list, u"客户分类", u"子&项");
  ASSERT_NE(grandchild, nullptr);
  // A level adds four digits to the code of its parent: 0003 followed by 0001 gives 00030001.
  EXPECT_EQ(grandchild->cTreeCodeNew, CString(u"00030001"));
  EXPECT_TRUE(list.HasChildren(u"客户分类", added->cTreeCodeNew, added->cTreeCodeNew.GetLength()));
  EXPECT_TRUE(list.Exists(u"客户分类", u"子&项", added->cTreeCodeNew));

  CDBDataDicData renamed;
  // The rename works on a copy, so the entry in the list keeps its old name until the next fetch.
  renamed.Copy(*grandchild);
  renamed.cTreeName = u"改\"名";
  ASSERT_TRUE(renamed.RequestUpdateName());
  // An empty name must be refused; the check after the move shows that the earlier rename is still
  // in force.
  renamed.cTreeName.Empty();
  EXPECT_FALSE(renamed.RequestUpdateName());

  // Move: the new entry and the seeded 内销 exchange their places.
  ASSERT_TRUE(list.RequestList(u"客户分类", CString()));
  CDBDataDicData* first = Find(list, u"客户分类", u"内销");
  added = Find(list, u"客户分类", kTricky);
  ASSERT_TRUE(first && added);
  // An exchange needs both entries; with one missing the call reports failure.
  EXPECT_FALSE(CDBDataDicData::RequestMove(added, nullptr));
  ASSERT_TRUE(CDBDataDicData::RequestMove(added, first));
  ASSERT_TRUE(list.RequestList(u"客户分类", CString()));
  // The new entry had come after the seeded ones, so finding it at index 0 proves the exchange.
  EXPECT_EQ(list.GetAtIndex(0)->cTreeName, CString(kTricky));
  // The renamed child is still there after its parent has changed places. This is also the first
  // look-up that confirms the stored new name.
  EXPECT_NE(Find(list, u"客户分类", u"改\"名"), nullptr);

  // Delete takes the descendants along; a system entry stays.
  added = Find(list, u"客户分类", kTricky);
  // Only the parent is deleted here; the child is never named, yet must be gone below.
  ASSERT_TRUE(added->RequestDelete());
  ASSERT_TRUE(list.RequestList(u"客户分类", CString()));
  EXPECT_EQ(Find(list, u"客户分类", kTricky), nullptr);
  EXPECT_EQ(Find(list, u"客户分类", u"改\"名"), nullptr);
  // The arguments are category, code and factory code. This one is a system entry and is refused,
  // while the ordinary warehouse entry on the next line can go.
  EXPECT_FALSE(CDBDataDicData::RequestDeleteByCode(u"成衣尺码", u"0001", u"DEMO01"));
  ASSERT_TRUE(CDBDataDicData::RequestDeleteByCode(u"仓库列表", u"0002", u"DEMO01"));
  ASSERT_TRUE(list.RequestList(u"仓库列表", CString()));
  EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(MasterDataE2e, OneCategoryIsRefetchedWithoutLosingTheOthers) {
  CDBDataDicList all;
  ASSERT_TRUE(all.RequestAll());
  CDBDicTreeItemList tree;
  // Sorts the flat list into one group per category; the number of groups is remembered to show
  // that the later refetch neither drops nor adds one.
  tree.AddEntries(all);
  const int groups = tree.GetCount();
  ASSERT_GE(groups, 3);
  ASSERT_TRUE(tree.RequestCategory(u"成衣尺码"));
  EXPECT_EQ(tree.GetCount(), groups);
  EXPECT_NE(tree.FindByCategory(u"仓库列表"), nullptr);
  ASSERT_NE(tree.FindByCategory(u"成衣尺码"), nullptr);
  // Five entries and not ten: the refetched entries take the place of the old ones in the group
  // instead of being appended.
  EXPECT_EQ(tree.FindByCategory(u"成衣尺码")->m_entries.GetCount(), 5);
}

TEST_F(MasterDataE2e, CategoriesAreAddedOnceAndSystemOnesStay) {
  ASSERT_TRUE(CDBTreeClassSet::RequestAddRoot(kTricky, u"DEMO01"));
  EXPECT_FALSE(CDBTreeClassSet::RequestAddRoot(kTricky, u"DEMO01"));
  // Answers whether the category exists at the service, without a list having been fetched.
  EXPECT_TRUE(CDBTreeClassSet::RequestByCategory(kTricky));
  EXPECT_FALSE(CDBTreeClassSet::RequestByCategory(u"没有的类别"));
  CDBTreeClassSetList list;
  ASSERT_TRUE(list.RequestList());
  const CDBTreeClassSet* added = list.FindByCategory(kTricky);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->bShow, 1);
  EXPECT_TRUE(list.RequestDeleteRoot(static_cast<int>(added->ID)));
  // The ID comes from the fetched list, so this is a refusal for a system category and not the one
  // for an ID the list does not know.
  EXPECT_FALSE(list.RequestDeleteRoot(static_cast<int>(list.FindByCategory(u"成衣尺码")->ID)));
  ASSERT_TRUE(list.RequestList());
  EXPECT_EQ(list.FindByCategory(kTricky), nullptr);
  EXPECT_NE(list.FindByCategory(u"成衣尺码"), nullptr);
}

TEST_F(MasterDataE2e, SettingsAreWrittenByAdministratorsOnly) {
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"工序收发类型", u"DEMO01", 2, u"0:按条码,1:按件数,2:按重量"));
  // The number was written as an integer but comes back as text.
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"工序收发类型"), CString(u"2"));
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(kTricky, u"DEMO01", u"3 ", CString()));
  // The trailing blank has to survive here, unlike in the list's GetValue, which trims the stored
  // value.
  EXPECT_EQ(CDBGlobalSetData::RequestValue(kTricky), CString(u"3 "));  // untrimmed
  // An unknown name yields an empty string.
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"没有的设置"), CString());
  CDBGlobalSetList one;
  ASSERT_TRUE(one.RequestList(u"工序收发类型"));
  ASSERT_EQ(one.GetCount(), 1);
  EXPECT_EQ(one.GetAtIndex(0)->myMemo, CString(u"0:按条码,1:按件数,2:按重量"));
  EXPECT_TRUE(CDBGlobalSetData::RequestById(one.GetAtIndex(0)->ID));

  CDBPersonInfoData staff;
  staff.cUserID = u"e2esettingstaff";
  staff.cUserName = u"员工";
  staff.cUCode = u"DEMO01";
  staff.cUserDuty = u"挡车工";
  staff.iCanLogin = 1;
  // The password is sent Base64-encoded in the record, whereas the login below takes it as plain
  // text.
  staff.cPassword = CBase64::EncodeText(u"Staff-Pass9");
  ASSERT_TRUE(staff.RequestAdd());
  // From here on the requests run as the staff user, so whatever needs the administrator has to
  // come before this line.
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("e2esettingstaff", "Staff-Pass9"));
  EXPECT_FALSE(CDBGlobalSetData::RequestUpdateInt(u"工序收发类型", u"DEMO01", 0, CString()));
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"工序收发类型"), CString(u"2"));  // staff may read
  EXPECT_FALSE(CDBFactoryListData().RequestUpdate());
}

TEST_F(MasterDataE2e, IssuersKeepUniqueNamesAndHiddenPasswords) {
  CDBFaDanFangData issuer;
  issuer.cCusName = kTricky;
  issuer.cCusCode = u"KH-E2E";
  issuer.iAllowLogin = 1;
  issuer.cLoginAccount = u"e2ekehu";
  issuer.cLoginPassword = CBase64::EncodeText(u"Kehu-Pass2");
  ASSERT_TRUE(issuer.RequestAdd());
  // Adding writes the new ID back into the object. The next check needs it to tell the issuer's
  // own row from a duplicate.
  EXPECT_GT(issuer.ID, 0);
  EXPECT_FALSE(issuer.NameExists()) << "its own name is no duplicate";
  CDBFaDanFangData other;
  other.cCusName = kTricky;
  // This object has no ID of its own, so the same name now counts as taken, and the add is
  // refused.
  EXPECT_TRUE(other.NameExists());
  EXPECT_FALSE(other.RequestAdd());

  CDBFaDanFangData fetched;
  ASSERT_TRUE(fetched.RequestByName(kTricky));
  EXPECT_EQ(fetched.cLoginPassword, CString(u"******")) << "a marker, never the password or its hash";
  issuer.cCusMemo = u"改&备注";
  issuer.cLoginPassword = fetched.cLoginPassword;  // the marker keeps the stored one
  ASSERT_TRUE(issuer.RequestUpdate());
  ASSERT_TRUE(fetched.RequestByName(kTricky));
  EXPECT_EQ(fetched.cCusMemo, CString(u"改&备注"));
  EXPECT_EQ(fetched.cLoginPassword, CString(u"******"));
  issuer.cLoginPassword.Empty();  // an empty one removes it
  ASSERT_TRUE(issuer.RequestUpdate());
  ASSERT_TRUE(fetched.RequestByName(kTricky));
  EXPECT_TRUE(fetched.cLoginPassword.IsEmpty());
  EXPECT_FALSE(fetched.RequestByName(u"没有"));

  ASSERT_TRUE(CDBFaDanFangList::RequestSetInvalid({issuer.ID}, 1));
  CDBFaDanFangList list;
  GridTableMap rows;
  // The second argument picks the issuers by their invalid flag: 0 for the valid ones, 1 for the
  // invalidated ones.
  ASSERT_TRUE(list.RequestTableRows(rows, 0));
  EXPECT_EQ(rows.size(), 2u);  // the seeded valid ones
  for (auto& [number, row] : rows) EXPECT_EQ(row[u"cLoginPassword"].m_byCellKind, kGridCellKindSecret);
  ASSERT_TRUE(list.RequestTableRows(rows, 1));
  // The issuer invalidated above and one that already was.
  EXPECT_EQ(rows.size(), 2u);
  ASSERT_TRUE(CDBFaDanFangList::RequestSetInvalid({issuer.ID}, 0));
}

TEST_F(MasterDataE2e, SizePartsAndSchemes) {
  CDBSizePartList parts;
  ASSERT_TRUE(parts.RequestList());
  ASSERT_EQ(parts.GetCount(), 4);
  CSizePartNameMap names;
  ASSERT_TRUE(CDBSizePartList::RequestPartNames(names));
  EXPECT_EQ(names.size(), 4u);
  // The reset is given the complete set of names, so the new part is added to the four fetched
  // ones instead of being sent alone.
  names.emplace(u"领高", FALSE);
  ASSERT_TRUE(CDBSizePartList::RequestReset(u"DEMO01", names, &parts));
  CDBSizePartList after;
  ASSERT_TRUE(after.RequestList());
  ASSERT_EQ(after.GetCount(), 5);
  // The old parts keep their places because the list in use was passed along; the new one follows
  // at index 4.
  for (int i = 0; i < parts.GetCount(); ++i) EXPECT_EQ(after.GetAtIndex(i)->cName, parts.GetAtIndex(i)->cName);
  EXPECT_EQ(after.GetAtIndex(4)->cName, CString(u"领高"));

  const CString scheme = u"女款 A&B";
  ASSERT_TRUE(CDBSizeScheme::RequestAdd(scheme));
  EXPECT_FALSE(CDBSizeScheme::RequestAdd(scheme));
  CDBSizeSchemeDatasList datas;
  auto measurement = std::make_unique<CDBSizeSchemeDatas>();
  measurement->cSchemeName = scheme;
  measurement->cPosition = u"胸围";
  measurement->cSize = u"M";
  measurement->fData = 92.5;
  // release() hands the measurement over to the list, so the unique_ptr must not delete it as
  // well.
  datas.AddTail(measurement.release());
  ASSERT_TRUE(datas.RequestSave());
  ASSERT_TRUE(CDBSizeScheme::RequestUpdateRemark(scheme, u"备\"注"));
  CDBSizeSchemeInfoList info;
  ASSERT_TRUE(info.RequestList());
  // One row brings together the measurement saved through the list and the remark set on the
  // scheme, so both writes are checked on it.
  const CDBSizeSchemeInfoData* row =
      DBFindFirst<CDBSizeSchemeInfoData>(info, [&](const CDBSizeSchemeInfoData& r) { return r.cName == scheme; });
  ASSERT_NE(row, nullptr);
  EXPECT_DOUBLE_EQ(row->fData, 92.5);
  EXPECT_EQ(row->cMark, CString(u"备\"注"));
  ASSERT_TRUE(CDBSizeScheme::RequestDelete(scheme));
  // Deleting a second time fails, which shows that the first call really removed the scheme.
  EXPECT_FALSE(CDBSizeScheme::RequestDelete(scheme));
}

}  // namespace

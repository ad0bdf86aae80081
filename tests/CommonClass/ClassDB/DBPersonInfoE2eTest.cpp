// Users and staff against loomserve.
#include "DBPersonInfo.h"
#include "HttpsE2eSupport.h"

namespace {

class DBPersonInfoE2e : public httpstest::HttpsE2eTest {
 protected:
  // Saves a user with just the id, name and factory code, and turns the BOOL reply into a bool for
  // the assertions.
  static bool AddUser(const char16_t* id, const char16_t* name) {
    CDBPersonInfoData user;
    user.cUserID = id;
    user.cUserName = name;
    user.cUCode = u"DEMO01";
    return user.RequestAdd() != FALSE;
  }
};

TEST_F(DBPersonInfoE2e, AddFindUpdateAndDelete) {
  CDBPersonInfoData user;
  user.cUserID = u"e2ezhao";
  user.cUserName = u"赵";
  user.cUCode = u"DEMO01";
  user.cUserDuty = u"挡车工";
  ASSERT_TRUE(user.RequestAdd());
  EXPECT_TRUE(CDBPersonInfoData::RequestInfo(u"e2ezhao"));
  EXPECT_FALSE(CDBPersonInfoData::RequestInfo(u"e2enobody"));

  CDBPersonInfoData fetched;
  // The user id set on the record is the key of the request; the reply fills in the other fields.
  fetched.cUserID = u"e2ezhao";
  ASSERT_TRUE(fetched.RequestByUserId());
  EXPECT_EQ(fetched.cUserName, u"赵");
  // A new record starts with ID -1, so a positive ID shows that the stored one was taken over.
  EXPECT_GT(fetched.ID, 0);
  EXPECT_TRUE(fetched.cPassword.IsEmpty());  // never sent back

  fetched.cUserMemo = u"夜班";
  ASSERT_TRUE(fetched.RequestUpdate());
  CDBPersonInfoList list;
  // The argument -1 lists managers too, while 0 leaves them out, as the second call shows with
  // admin.
  ASSERT_TRUE(list.RequestList(-1));
  ASSERT_NE(list.FindByUserID(u"e2ezhao"), nullptr);
  EXPECT_EQ(list.FindByUserID(u"e2ezhao")->cUserMemo, u"夜班");
  EXPECT_NE(list.FindByUserID(u"admin"), nullptr);
  // Without managers the administrator is left out.
  ASSERT_TRUE(list.RequestList(0));
  EXPECT_EQ(list.FindByUserID(u"admin"), nullptr);

  ASSERT_TRUE(CDBPersonInfoList::RequestDelete({u"e2ezhao"}));
  EXPECT_FALSE(CDBPersonInfoData::RequestInfo(u"e2ezhao"));
}

TEST_F(DBPersonInfoE2e, PermissionsOfAnOrdinaryUser) {
  CDBPersonInfoData user;
  user.cUserID = u"e2eqian";
  user.cUserName = u"钱";
  user.cUCode = u"DEMO01";
  ASSERT_TRUE(user.RequestAdd());
  // A made-up id is planted first, so an empty list afterwards proves that RequestPermissions
  // replaces the old ids and does not add to them.
  user.m_vecPermitFeatureIds = {12345};
  user.RequestPermissions();  // the seeded default scheme grants nothing
  EXPECT_TRUE(user.m_vecPermitFeatureIds.empty());
  EXPECT_FALSE(user.HasPermission(31));
  EXPECT_FALSE(user.RequestCheckPermission(31));

  CDBPersonInfoData admin;
  admin.cUserID = u"admin";
  EXPECT_TRUE(admin.RequestCheckPermission(31));
}

TEST_F(DBPersonInfoE2e, AssignableUsersCacheFiveSeconds) {
  long long now = 1000000;
  // Replaces the clock of the cache with `now`, so the test passes seconds without waiting for
  // them.
  CDBPersonInfoList::SetTickSource([&now] { return now; });
  ASSERT_TRUE(AddUser(u"e2esun", u"孙"));
  CAssignUserMap first = CDBPersonInfoList::RequestListAssign(TRUE);
  ASSERT_EQ(first.count(u"e2esun"), 1u);
  EXPECT_EQ(first[u"e2esun"], u"孙");

  ASSERT_TRUE(AddUser(u"e2eli", u"李"));
  // The list was fetched at 1,000,000. The call at 1,004,000 is a hit, and so is the one at
  // 1,008,000, which is 8 seconds after the fetch but 4 after the last hit. At 1,014,000 the last
  // hit is 6 seconds old and the list is fetched again.
  now += 4000;
  EXPECT_EQ(CDBPersonInfoList::RequestListAssign(TRUE).count(u"e2eli"), 0u) << "served from the cache";
  now += 4000;
  EXPECT_EQ(CDBPersonInfoList::RequestListAssign(TRUE).count(u"e2eli"), 0u) << "a hit extends the cache";
  now += 6000;
  EXPECT_EQ(CDBPersonInfoList::RequestListAssign(TRUE).count(u"e2eli"), 1u) << "fetched again";

  // Added right after a fresh fetch with the clock standing still, so the cache would still
  // answer; FALSE has to go past it.
  ASSERT_TRUE(AddUser(u"e2ezhou", u"周"));
  EXPECT_EQ(CDBPersonInfoList::RequestListAssign(FALSE).count(u"e2ezhou"), 1u) << "no cache asked for";
  // Takes the lambda out again, because it refers to the local `now`.
  CDBPersonInfoList::SetTickSource(nullptr);
}

TEST_F(DBPersonInfoE2e, SeededStaffFillTheSharedStaffList) {
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  ASSERT_TRUE(staff->RequestList(-1));
  const CDBPersonInfo_VData* zhang = staff->FindByUserName(u"张三");
  ASSERT_NE(zhang, nullptr);
  EXPECT_EQ(zhang->m_vecBindProcess, (std::vector<CString>{u"横机", u"套口"}));
  EXPECT_NE(staff->FindByUserName(u"赵六"), nullptr);
  ASSERT_TRUE(staff->RequestList(0));
  EXPECT_EQ(staff->FindByUserName(u"赵六"), nullptr) << "a manager";
  EXPECT_NE(staff->FindByUserName(u"李四"), nullptr);
  // The shared list would otherwise carry these rows into later tests.
  staff->DeleteAll();
}

TEST_F(DBPersonInfoE2e, StaffListsSplitBoundProcesses) {
  CDBPersonInfo_VData worker;
  worker.cUserID = u"e2ewu";
  worker.cUserName = u"吴";
  worker.cUCode = u"DEMO01";
  // The doubled comma makes an empty part, which the split drops: two processes remain.
  worker.cbindPro = u"横机,,套口";
  ASSERT_TRUE(worker.RequestAdd());

  CDBPersonInfo_VList staff;
  ASSERT_TRUE(staff.RequestList(-1));
  CDBPersonInfo_VData* found = staff.FindByUserName(u"吴");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->m_vecBindProcess, (std::vector<CString>{u"横机", u"套口"}));

  // The last argument narrows the list to one name. The split of the bound processes has to happen
  // on this road as well, not just in RequestList.
  ASSERT_TRUE(staff.RequestListAssign(-1, 0, 0, u"吴"));
  ASSERT_EQ(staff.GetCount(), 1);
  EXPECT_EQ(staff.GetAtIndex(0)->cUserID, u"e2ewu");
  EXPECT_EQ(staff.GetAtIndex(0)->m_vecBindProcess.size(), 2u);
}

}  // namespace

/*
 * Checks the user and staff records and their lists without a service. Records are filled by hand
 * or from JSON and then asked for permissions, written back as JSON, copied, or put into lists for
 * lookups and grid rows. The permission ids and the split processes are kept beside the JSON
 * fields, so copies are compared for them separately. Requests appear only where they have to be
 * decided locally: refused for want of a key, or answered from the record itself.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "DBPersonInfo.h"

namespace {

TEST(DBPersonInfo, PermissionTest) {
  // Four things grant a feature: the user id admin in any case, a duty that contains 管理员, a
  // manager flag other than 0, or the feature's id in this list. Feature 0 is no free pass: an
  // ordinary user is refused it.
  const std::vector<int> listed = {5, 31};
  struct Case {
    const char* name;
    const char16_t* userId;
    const char16_t* duty;
    int isManager;
    int featureId;
    bool held;
  } cases[] = {
      {"admin in capitals, feature 0", u"ADMIN", u"", 0, 0, true},
      {"admin mixed case, unlisted", u"Admin", u"", 0, 999, true},
      {"admin with spaces is an ordinary user", u" admin", u"", 0, 999, false},
      {"duty containing the word", u"li", u"超级管理员", 0, 0, true},
      {"duty exactly the word", u"li", u"管理员", 0, 999, true},
      {"other duty", u"li", u"管理", 0, 999, false},
      {"manager flag", u"li", u"", 1, 0, true},
      {"manager flag other value", u"li", u"", -1, 7, true},
      {"ordinary user, feature 0", u"li", u"", 0, 0, false},
      {"ordinary user, listed", u"li", u"", 0, 31, true},
      {"ordinary user, unlisted", u"li", u"", 0, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBPersonInfoData user;
    user.cUserID = c.userId;
    user.cUserDuty = c.duty;
    user.isManager = c.isManager;
    user.m_vecPermitFeatureIds = listed;
    EXPECT_EQ(user.HasPermission(c.featureId) != FALSE, c.held);
    // The static check takes the same five inputs as plain arguments and must agree with the
    // member in every case.
    EXPECT_EQ(CDBPersonInfoData::CheckPermission(c.userId, c.duty, c.isManager, listed, c.featureId) != FALSE, c.held);
  }
  CDBPersonInfoData noList;
  noList.cUserID = u"li";
  EXPECT_FALSE(noList.HasPermission(31));
}

TEST(DBPersonInfo, NewUserAndJsonRoundTrip) {
  CDBPersonInfoData fresh;
  EXPECT_EQ(fresh.ID, -1);
  EXPECT_EQ(fresh.GetDataType(), 10);
  EXPECT_EQ(fresh.GetFieldCount(), 27);

  CDBPersonInfoData user;
  user.ID = 12;
  user.cUserID = u"zhang";
  user.cPassword = u"pw";
  user.cUserName = u"张三";
  user.cUserDuty = u"挡车工";
  user.nLevel = 2;
  user.cUCode = u"DEMO01";
  user.iCanLogin = 1;
  user.isManager = 0;
  user.cUserDefine[0] = u"d1";
  user.cUserDefine[9] = u"d10";
  user.cType = u"t";
  user.m_vecPermitFeatureIds = {1, 2};
  const CString json = user.ToJson();
  // The array counts from 0 and the JSON keys from 1, so cUserDefine[9] is written as
  // cUserDefine10.
  EXPECT_GE(json.Find(u"\"cUserDefine10\":\"d10\""), 0);
  EXPECT_LT(json.Find(u"\"cUserDefine1\":"), json.Find(u"\"cUserDefine10\":"));

  rapidjson::Document doc;
  doc.Parse(json.ToUtf8().c_str());
  CDBPersonInfoData back;
  ASSERT_TRUE(back.FromJson(doc));
  // Comparing the text written again covers every field on the wire at once, including those left
  // at their defaults.
  EXPECT_EQ(back.ToJson(), json);
  EXPECT_TRUE(back.m_vecPermitFeatureIds.empty());  // not on the wire

  CDBPersonInfoData copy;
  // Unlike the trip through JSON, Copy also carries the permission ids.
  copy.Copy(user);
  EXPECT_EQ(copy.ToJson(), json);
  EXPECT_EQ(copy.m_vecPermitFeatureIds, user.m_vecPermitFeatureIds);

  // The staff record writes both sets merged in name order.
  CDBPersonInfo_VData staff;
  staff.cbindPro = u"横机,套口";
  const CString staffJson = staff.ToJson();
  // The 27 fields of the user plus cbindPro.
  EXPECT_EQ(staff.GetFieldCount(), 28);
  // The name order ignores case: b comes before D here, while by character code the capital D
  // would come first.
  EXPECT_LT(staffJson.Find(u"\"cbindPro\""), staffJson.Find(u"\"cDefaultTabName\""));
}

TEST(DBPersonInfo, BoundProcessesFromJson) {
  struct Case {
    const char* name;
    const char* json;
    std::vector<CString> processes;
  } cases[] = {
      {"two", R"({"cbindPro":"横机,套口"})", {u"横机", u"套口"}},
      {"doubled and edge commas", R"({"cbindPro":",横机,,套口,"})", {u"横机", u"套口"}},
      {"full-width commas are no separators", R"({"cbindPro":"横机，套口"})", {u"横机，套口"}},
      {"empty text keeps none", R"({"cbindPro":""})", {}},
      {"missing", R"({"cUserID":"a"})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rapidjson::Document doc;
    doc.Parse(c.json);
    CDBPersonInfo_VData staff;
    ASSERT_TRUE(staff.FromJson(doc));
    EXPECT_EQ(staff.m_vecBindProcess, c.processes);
  }
  CDBPersonInfo_VData from;
  from.m_vecBindProcess = {u"x"};
  from.m_vecPermitFeatureIds = {3};
  CDBPersonInfo_VData to;
  // cbindPro is empty in `from`, so the processes in the copy can only come from the vector
  // itself, not from splitting the text again.
  to.Copy(from);
  EXPECT_EQ(to.m_vecBindProcess, from.m_vecBindProcess);
  EXPECT_EQ(to.m_vecPermitFeatureIds, from.m_vecPermitFeatureIds);
}

// The returned pointer stays the list's property; callers must not delete it.
CDBPersonInfo_VData* AddStaff(CDBPersonInfo_VList& list, const char16_t* id, const char16_t* name) {
  auto* staff = new CDBPersonInfo_VData;  // owned by the list
  staff->cUserID = id;
  staff->cUserName = name;
  list.AddTail(staff);
  return staff;
}

TEST(DBPersonInfo, FindsMapsAndRows) {
  CDBPersonInfoList users;
  CDBPersonInfoData one;
  one.ID = 4;
  one.cUserID = u"wang";
  one.cUserName = u"王";
  one.m_vecPermitFeatureIds = {9};
  users.AddCopy(one);
  // The lookup by user id trims its argument, and one of blanks only finds nothing. The lookup by
  // user name further down does not trim.
  ASSERT_NE(users.FindByUserID(u"  wang "), nullptr);
  EXPECT_EQ(users.FindByUserID(u"  wang ")->m_vecPermitFeatureIds, std::vector<int>{9});
  EXPECT_EQ(users.FindByUserID(u"   "), nullptr);
  EXPECT_EQ(users.FindByID(4)->cUserID, u"wang");
  EXPECT_EQ(users.FindByID(0), nullptr);

  GridTableMap rows;
  users.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][u"ID"].m_strText, u"4");
  EXPECT_EQ(rows[0][u"ID"].m_byValueType, 1);
  EXPECT_EQ(rows[0].size(), 8u);

  CDBPersonInfo_VList staff;
  AddStaff(staff, u"a1", u"李");
  AddStaff(staff, u"a2", u"李");
  AddStaff(staff, u"a3", u"周");
  EXPECT_EQ(staff.FindByUserName(u" 李"), nullptr);
  EXPECT_EQ(staff.FindByUserName(u"李")->cUserID, u"a1");
  EXPECT_EQ(staff.FindByUserName(u""), nullptr);
  std::map<CString, CString> names;
  staff.ToNameIdMap(names);
  // Two staff share the name 李. The map keeps the first one's id, a1, in line with FindByUserName.
  EXPECT_EQ(names, (std::map<CString, CString>{{u"李", u"a1"}, {u"周", u"a3"}}));
  staff.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][u"cUserID"].m_strText, u"a3");
  EXPECT_EQ(rows[2].size(), 3u);

  EXPECT_EQ(CDBPersonInfoList::GetShared(), CDBPersonInfoList::GetShared());
  EXPECT_NE(static_cast<void*>(CDBPersonInfoList::GetShared()), static_cast<void*>(CDBPersonInfo_VList::GetShared()));
}

TEST(DBPersonInfo, RefusedLocallyWithoutRequiredKeys) {
  CDBPersonInfoData user;
  user.cUserName = u"张";
  EXPECT_FALSE(user.RequestAdd());  // no factory code
  user.cUCode = u"DEMO01";
  // The factory code is set by now, so the refusal of the update comes from the emptied user name.
  user.cUserName.Empty();
  EXPECT_FALSE(user.RequestUpdate());
  user.cUserID = u"z";
  EXPECT_FALSE(user.RequestModifyPassword());  // no password
  EXPECT_FALSE(CDBPersonInfoData::RequestInfo(u""));
  CDBPersonInfoData noId;
  EXPECT_FALSE(noId.RequestByUserId());
  EXPECT_FALSE(CDBPersonInfoList::RequestDelete({}));
  // The local passes of the live check need no service.
  CDBPersonInfoData admin;
  admin.cUserID = u"admin";
  // Feature 77 is on no list; the user id admin alone is enough.
  EXPECT_TRUE(admin.RequestCheckPermission(77));
  CDBPersonInfoData plain;
  plain.cUserID = u"li";
  EXPECT_FALSE(plain.RequestCheckPermission(0));
}

}  // namespace

// What the staff and permission tests against loomserve share: the frame as start-up opens it
// with the menu tree and the processes, accounts of a scheme and duty made by the administrator,
// and the request layer logged in as one of them.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "Base64.h"
#include "DBMenuTree.h"
#include "DBPersonInfo.h"
#include "DBRoleScheme.h"
#include "HttpHelpers.h"
#include "PageE2eTest.h"
#include "StandardResult.h"

class StaffE2eTest : public PageE2eTest {
 protected:
  static constexpr const char* kPassword = "Staff-Pass1";

  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(RequestMenuTree(theApp().m_menuTree));
    theApp().g_processList.RequestList(0);
  }
  void TearDown() override {
    theApp().m_menuTree.clear();
    PageE2eTest::TearDown();
  }

  // A login of the scheme and duty, made by the administrator unless it is there; its id.
  static int AddLogin(const std::string& login, const std::string& scheme, const std::string& duty, int manager = 0) {
    CDBPersonInfoData found;
    found.cUserID = CString(login);
    if (found.RequestByUserId()) return found.ID;
    const std::string body = "{\"cUserID\":\"" + login + "\",\"cUserName\":\"" + login + "\",\"cPassword\":\"" +
                             CBase64::EncodeText(CString(kPassword)).ToUtf8() + "\",\"cPermissionScheme\":\"" + scheme +
                             "\",\"cUserDuty\":\"" + duty +
                             "\",\"iCanLogin\":1,\"isManager\":" + std::to_string(manager) + ",\"cUCode\":\"DEMO01\"}";
    std::unique_ptr<CStandardResult> reply(HttpPostGetResult(u"/basic/user/insert", CString(body), u"", TRUE));
    EXPECT_TRUE(reply && reply->IsSuccess()) << (reply ? reply->mesg.ToUtf8() : "no reply");
    return reply ? std::atoi(reply->data.ToUtf8().c_str()) : 0;
  }
  // The request layer as the login (kPassword), or as the administrator.
  static bool LoginAs(const std::string& login) { return httpstest::LoginThroughRequestLayer(login, kPassword); }
  static bool LoginAsAdministrator() {
    return httpstest::LoginThroughRequestLayer(Server().AdminUser(), Server().AdminPassword());
  }
  // The scheme's id, -1 when there is none.
  static int SchemeId(const CString& name) {
    CDBRoleSchemeList schemes;
    schemes.RequestList();
    for (int i = 0; i < schemes.GetCount(); ++i) {
      const auto* scheme = static_cast<const CDBRoleSchemeData*>(schemes.GetAtIndex(i));
      if (scheme->roleName == name) return scheme->roleId;
    }
    return -1;
  }
  // A scheme of the name holding the menus (made when missing); its id.
  static int MakeScheme(const CString& name, const CString& menuIds) {
    int id = SchemeId(name);
    if (id < 0) {
      CDBRoleSchemeData scheme;
      scheme.roleName = name;
      scheme.cUCode = u"DEMO01";
      EXPECT_TRUE(scheme.RequestAdd());
      id = SchemeId(name);
    }
    EXPECT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(id, menuIds));
    return id;
  }
};

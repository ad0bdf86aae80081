// The staff and scheme rules of loomserve's route table: the fixed schemes, a rename that carries
// the staff along and a delete that leaves them on 普通员工, who may make or change an
// administrator, which scheme may be given, the login id's characters and a login's password,
// and the bindings after an insert.
#include "SharedServer.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <string>

using loomserve::Base64Encode;

namespace {

// Drives the role and user routes over HTTP as callers of different standing and checks both the
// reply codes and what the user records hold afterwards. Seed creates the logins srhead and
// srclerk, which the second test signs in with. The helpers look up role ids and a member's scheme
// through the list and info routes, and build JSON bodies by joining text. The steps within each
// test depend on order: srworker1 and srboss3 come from the insert table and are then bound,
// updated, signed in with or deleted.
class StaffRulesRoutesTest : public SharedServerTest<StaffRulesRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    for (const char* login : {"srhead", "srclerk"}) {
      // Both logins get the duty 部门主管 and differ in their scheme, so when srclerk is later refused
      // a delete, the cause lies in the scheme and not in the duty.
      const std::string scheme = std::string(login) == "srhead" ? "部门主管" : "生产文员";
      const std::string body = std::string("{\"cUserID\":\"") + login + "\",\"cUserName\":\"" + login +
                               "\",\"cPassword\":\"" + Base64Encode("Rule-Pass1") + "\",\"cPermissionScheme\":\"" +
                               scheme + "\",\"cUserDuty\":\"部门主管\",\"iCanLogin\":1}";
      ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", body).Ok());
    }
  }

 protected:
  // Reads the role list anew on each call, so a role added a moment ago is found. The name must
  // match exactly; 0 means that no role bears it, which is what the check against "0" in the first
  // test relies on.
  long long RoleId(const std::string& name) {
    for (const auto& role : client_.Call("GET", "/basic/role/list").Data().GetArray())
      if (name == role["roleName"].GetString()) return role["roleId"].GetInt64();
    return 0;
  }
  std::string SchemeOf(const std::string& login) {
    HttpReply info = client_.Call("GET", "/basic/user/info", "cUserID=" + login);
    return info.Data().IsObject() ? info.Data()["cPermissionScheme"].GetString() : "<none>";
  }
  // The extra text is pasted in after the name as it stands, so it must be empty or begin with a
  // comma. Member("sr w", "") gives {"cUserID":"sr w","cUserName":"sr w"}. Nothing is escaped, so
  // neither argument may bring a stray quote.
  static std::string Member(const std::string& id, const std::string& extra) {
    return "{\"cUserID\":\"" + id + "\",\"cUserName\":\"" + id + "\"" + extra + "}";
  }
};

TEST_F(StaffRulesRoutesTest, TheFixedSchemesStayAndTheStaffFollowARenameOrADelete) {
  const std::string admin = std::to_string(RoleId("管理员")), ordinary = std::to_string(RoleId("普通员工"));
  ASSERT_NE(admin, "0");
  // Each row must be refused with code 100409 and its own message. The first one puts blanks
  // around 管理员, so a name padded that way has to be recognised as a fixed scheme too.
  const struct {
    const char* name;
    const char* path;
    std::string body;
    const char* mesg;
  } refused[] = {
      {"add 管理员", "/basic/role/add", "{\"roleName\":\" 管理员 \"}", "禁止添加系统方案名称"},
      {"add 普通员工 in another case", "/basic/role/add", "{\"roleName\":\"普通员工\"}", "禁止添加系统方案名称"},
      {"rename 管理员", "/basic/role/update", "{\"roleId\":" + admin + ",\"roleName\":\"老板\"}", "禁止重命名系统方案"},
      {"delete 普通员工", "/basic/role/del", "[" + ordinary + "]", "禁止删除系统方案"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, "", c.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
    EXPECT_EQ(reply.Text("mesg"), c.mesg);
  }
  ASSERT_TRUE(client_.Call("POST", "/basic/role/add", "", "{\"roleName\":\"样衣\"}").Ok());
  // The id is looked up by name after the add. The rename keeps it, so the same id serves the
  // rename and the delete even though the name has changed by then.
  const std::string id = std::to_string(RoleId("样衣"));
  ASSERT_TRUE(client_.Call("POST", "/basic/user/insert", "", Member("yangyi", ",\"cPermissionScheme\":\"样衣\"")).Ok());
  // Renaming an ordinary scheme to a fixed name is answered with the message for adding one, not
  // the one for renaming a fixed scheme. It is tried before the real rename, while yangyi still
  // holds 样衣.
  HttpReply toSystem =
      client_.Call("POST", "/basic/role/update", "", "{\"roleId\":" + id + ",\"roleName\":\"管理员\"}");
  EXPECT_EQ(toSystem.Text("mesg"), "禁止添加系统方案名称");
  ASSERT_TRUE(client_.Call("POST", "/basic/role/update", "", "{\"roleId\":" + id + ",\"roleName\":\"样衣间\"}").Ok());
  EXPECT_EQ(SchemeOf("yangyi"), "样衣间");
  ASSERT_TRUE(client_.Call("POST", "/basic/role/del", "", "[" + id + "]").Ok());
  EXPECT_EQ(SchemeOf("yangyi"), "普通员工");
}

TEST_F(StaffRulesRoutesTest, StaffWritesHoldToTheRulesOfThePages) {
  // Each client carries its own login, so three callers can take turns in one table: client_ as
  // the administrator, head and clerk with their schemes.
  HttpsClient head(*server_), clerk(*server_);
  ASSERT_EQ(head.Login("srhead", "Rule-Pass1", "DEMO01").status, 200);
  ASSERT_EQ(clerk.Login("srclerk", "Rule-Pass1", "DEMO01").status, 200);
  const struct {
    const char* name;
    HttpsClient* as;
    std::string body;
    const char* code;
  } inserts[] = {
      {"a worker by anyone", &clerk, Member("srworker1", ",\"iCanLogin\":0"), "000000"},
      {"a login id with a blank", &client_, Member("sr w", ""), "100409"},
      {"a login id in Chinese", &client_, Member("张三丰", ""), "100409"},
      {"a login without a password", &client_, Member("srnopass", ",\"iCanLogin\":1"), "100409"},
      {"a manager by a department head", &head, Member("srboss", ",\"isManager\":1"), "100409"},
      {"the scheme 管理员 by a department head", &head, Member("srboss2", ",\"cPermissionScheme\":\"管理员\""),
       "100409"},
      {"a scheme with features one lacks", &head, Member("srclerk2", ",\"cPermissionScheme\":\"生产文员\""), "100409"},
      {"a manager by an administrator", &client_,
       Member("srboss3", ",\"isManager\":1,\"iCanLogin\":1,\"cPassword\":\"" + Base64Encode("Boss-Pass1") + "\""),
       "000000"},
  };
  // EXPECT lets the loop go on after a failing row. The rows for srworker1 and srboss3 must
  // succeed, though, because the steps below read their records.
  for (const auto& c : inserts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.as->Call("POST", "/basic/user/insert", "", c.body).Code(), c.code);
  }
  HttpReply worker = client_.Call("GET", "/basic/user/info", "cUserID=srworker1");
  // Binding and updating address a member by the numeric ID, whereas info and delete take the
  // login id, so the number is read back here.
  const std::string workerId = std::to_string(worker.Data()["ID"].GetInt64());
  // Takes the first process listed, which must therefore exist and be the one named 横机, since that
  // is the text expected in cbindPro below.
  const std::string process =
      std::to_string(client_.Call("GET", "/basic/process/list", "bDeleted=0").Data().GetArray()[0]["ID"].GetInt64());
  // The bindings after the insert are its own user's; another user without 141 may not.
  EXPECT_TRUE(
      clerk.Call("POST", "/basic/user/insert/bind", "nUID=" + workerId, "[{\"nProcessID\":" + process + "}]").Ok());
  HttpsClient other(*server_);
  // The administrator inserts srother, so srworker1 was created by neither of them acting as
  // srother, and the bindings are not srother's to change.
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/user/insert", "",
                        Member("srother", ",\"iCanLogin\":1,\"cPermissionScheme\":\"普通员工\",\"cPassword\":\"" +
                                              Base64Encode("Rule-Pass1") + "\""))
                  .Ok());
  ASSERT_EQ(other.Login("srother", "Rule-Pass1", "DEMO01").status, 200);
  // The refused call carries an empty list, so the read that follows would show it if the bindings
  // had been touched all the same.
  EXPECT_EQ(other.Call("POST", "/basic/user/insert/bind", "nUID=" + workerId, "[]").Code(), "100409");
  // Wrapped in std::string so that the texts are compared; two C strings in EXPECT_EQ would be
  // compared by address.
  EXPECT_EQ(client_.Call("GET", "/basic/user/info", "cUserID=srworker1").Data()["cbindPro"].GetString(),
            std::string("横机"));
  // Updates: 141 for another member; an empty password keeps the stored one; never an administrator.
  EXPECT_TRUE(head.Call("POST", "/basic/user/update", "", "{\"ID\":" + workerId + ",\"cUserMemo\":\"改\"}").Ok());
  // The bound processes follow the bindings alone: an update carrying an older list keeps them.
  EXPECT_TRUE(client_.Call("POST", "/basic/user/update", "", "{\"ID\":" + workerId + ",\"cbindPro\":\"\"}").Ok());
  EXPECT_EQ(client_.Call("GET", "/basic/user/info", "cUserID=srworker1").Data()["cbindPro"].GetString(),
            std::string("横机"));
  const std::string bossId =
      std::to_string(client_.Call("GET", "/basic/user/info", "cUserID=srboss3").Data()["ID"].GetInt64());
  // The same kind of memo change that head could make on srworker1 is refused here, so the
  // difference lies in the target being a manager.
  EXPECT_EQ(head.Call("POST", "/basic/user/update", "", "{\"ID\":" + bossId + ",\"cUserMemo\":\"改\"}").Code(),
            "100409");
  // The login below with the password given at the insert proves that the empty one did not
  // replace it.
  EXPECT_TRUE(client_.Call("POST", "/basic/user/update", "", "{\"ID\":" + bossId + ",\"cPassword\":\"\"}").Ok());
  HttpsClient boss(*server_);
  EXPECT_EQ(boss.Login("srboss3", "Boss-Pass1", "DEMO01").status, 200);
  EXPECT_EQ(boss.token.empty(), false);
  // Deletes: 140 and the duty; never admin, never oneself.
  const struct {
    const char* name;
    HttpsClient* as;
    std::string body;
    const char* code;
  } deletes[] = {
      {"admin", &head, "[\"ADMIN\"]", "100409"},
      {"oneself", &head, "[\"srhead\"]", "100409"},
      {"without 140", &clerk, "[\"srworker1\"]", "100403"},
      {"a worker by a department head", &head, "[\"srworker1\"]", "000000"},
  };
  // The order matters for srworker1: the clerk's refused attempt comes first, while the worker
  // still exists, and the head's delete that succeeds comes last.
  for (const auto& c : deletes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.as->Call("POST", "/basic/user/delete", "", c.body).Code(), c.code);
  }
}

}  // namespace

// Sessions that end with their account (deleted, barred from logging in, a new password), the
// last administrator kept, and the per-account limit on wrong passwords — over real HTTPS.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using loomserve::Base64Encode;
using loomserve::testing::LoomserveProcess;

namespace {

// Lets an administrator, client_, and freshly made accounts act on one server and watches which
// sessions go on working. Create adds an account through client_, Session logs it in with a client
// that holds its own token, and Alive asks whether that token is still accepted. Sessions have to
// be open before the change that is meant to end them, so the tests log in first and act
// afterwards. Each test uses login names of its own, as the accounts it makes are not removed
// afterwards.
class AccountSessionsTest : public SharedServerTest<AccountSessionsTest> {
 protected:
  // A user who may log in, and two of their sessions.
  struct Account {
    std::string login, password;
    long long id = 0;
  };
  Account Create(const std::string& login) {
    Account a{login, "Pass-" + login};
    // The password travels as Base64, and iCanLogin has to be 1 or Session could not log the
    // account in.
    HttpReply reply = client_.Call("POST", "/basic/user/insert", "",
                                   "{\"cUserID\":\"" + login + "\",\"cUserName\":\"" + login + "\",\"cPassword\":\"" +
                                       Base64Encode(a.password) + "\",\"iCanLogin\":1}");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // The reply's data is the bare id of the new row. The update route goes by this id, while
    // delete and the password route go by the login name.
    a.id = reply.Data().GetInt64();
    return a;
  }
  HttpsClient Session(const Account& a) {
    HttpsClient c(*server_);
    HttpReply reply = c.Login(a.login, a.password, "DEMO01");
    EXPECT_FALSE(c.token.empty()) << reply.body;
    return c;
  }
  static bool Alive(HttpsClient& c) { return c.Call("POST", "/order/login/heart").status == 200; }
};

TEST_F(AccountSessionsTest, AccountChangesEndItsSessions) {
  // Each change is a function of the administrator's client and the account, so one loop can run
  // all of them against a new account each.
  struct Case {
    const char* name;
    std::function<HttpReply(HttpsClient& admin, const Account&)> change;
  } cases[] = {
      {"deleted",
       [](HttpsClient& admin, const Account& a) {
         return admin.Call("POST", "/basic/user/delete", "", "[\"" + a.login + "\"]");
       }},
      {"barred from logging in",
       [](HttpsClient& admin, const Account& a) {
         return admin.Call("POST", "/basic/user/update", "", "{\"ID\":" + std::to_string(a.id) + ",\"iCanLogin\":0}");
       }},
      {"new password by update",
       [](HttpsClient& admin, const Account& a) {
         return admin.Call("POST", "/basic/user/update", "",
                           "{\"ID\":" + std::to_string(a.id) + ",\"cPassword\":\"" + Base64Encode("Other-1") + "\"}");
       }},
      {"new password by the administrator",
       [](HttpsClient& admin, const Account& a) {
         // Base64 may contain +, / and =, which mean something else in a query, so it is escaped
         // here; in the JSON body of the case above it is not.
         return admin.Call("POST", "/basic/user/modify/passwd",
                           "cUserID=" + a.login + "&cPasswd=" + UrlEscape(Base64Encode("Other-2")));
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Account a = Create("ended" + std::to_string(n++));
    HttpsClient first = Session(a), second = Session(a);
    // n has already gone up, so the first round makes ended0 and bystander1; the names stay
    // distinct over the rounds.
    Account bystander = Create("bystander" + std::to_string(n));
    HttpsClient other = Session(bystander);
    ASSERT_TRUE(c.change(client_, a).Ok());
    for (HttpsClient* s : {&first, &second}) {
      // A write instead of the heartbeat: an ended session must be turned away from changing data
      // with 401, not merely counted as gone.
      HttpReply write =
          s->Call("POST", "/basic/user/update", "", "{\"ID\":" + std::to_string(a.id) + ",\"cDefaultTabName\":\"x\"}");
      EXPECT_EQ(write.status, 401) << write.body;
      EXPECT_EQ(write.Code(), "100401");
    }
    EXPECT_TRUE(Alive(other)) << "another account keeps its session";
    EXPECT_TRUE(Alive(client_)) << "the administrator who made the change keeps its session";
  }
}

TEST_F(AccountSessionsTest, OwnPasswordChangeKeepsTheSessionThatMadeIt) {
  Account a = Create("changer");
  // Two sessions of one account, so that the one making the change can be told from the other,
  // which has to end.
  HttpsClient making = Session(a), elsewhere = Session(a);
  HttpReply reply = making.Call("POST", "/basic/user/modify/passwd",
                                "cUserID=changer&cPasswd=" + UrlEscape(Base64Encode("New-Pass-1")));
  ASSERT_TRUE(reply.Ok()) << reply.body;
  EXPECT_TRUE(Alive(making));
  EXPECT_FALSE(Alive(elsewhere));
  HttpsClient again(*server_);
  again.Login("changer", "New-Pass-1", "DEMO01");
  // Logging in with the new password shows that it was really stored, not just that the sessions
  // were treated differently.
  EXPECT_FALSE(again.token.empty());
}

TEST_F(AccountSessionsTest, TheLastAdministratorWhoCanLogInStays) {
  // The update route takes the numeric id, so it is looked up by login name first.
  HttpReply admin = client_.Call("GET", "/basic/user/info", "cUserID=admin");
  const std::string id = std::to_string(admin.Data()["ID"].GetInt64());
  struct Case {
    const char* name;
    std::string path, body;
  } cases[] = {
      {"delete", "/basic/user/delete", "[\"admin\"]"},
      {"bar from logging in", "/basic/user/update", "{\"ID\":" + id + ",\"iCanLogin\":0}"},
      {"take every administrator mark", "/basic/user/update",
       "{\"ID\":" + id + ",\"cUserID\":\"chief\",\"cUserDuty\":\"厂长\",\"isManager\":0}"},
  };
  // The last case changes the login name, the duty and the manager flag in one post, so that no
  // single mark is left to keep the account an administrator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, "", c.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
    EXPECT_NE(reply.Text("mesg").find("管理员"), std::string::npos) << reply.body;
    // Looking the account up as "admin" also shows that the refused rename to "chief" did not go
    // through.
    HttpReply still = client_.Call("GET", "/basic/user/info", "cUserID=admin");
    EXPECT_NE(still.body.find("\"isManager\":1"), std::string::npos) << still.body;
    EXPECT_TRUE(Alive(client_));
  }
  // With a second administrator the first one may go.
  Account second = Create("secondadmin");
  ASSERT_TRUE(
      client_.Call("POST", "/basic/user/update", "", "{\"ID\":" + std::to_string(second.id) + ",\"isManager\":1}")
          .Ok());
  HttpsClient other = Session(second);
  // The second administrator makes this change, because barring admin ends the sessions of admin,
  // client_ among them.
  EXPECT_TRUE(other.Call("POST", "/basic/user/update", "", "{\"ID\":" + id + ",\"iCanLogin\":0}").Ok());
  // The right to log in is given back, so that admin can be used again on this server.
  EXPECT_TRUE(other.Call("POST", "/basic/user/update", "", "{\"ID\":" + id + ",\"iCanLogin\":1}").Ok());
}

TEST_F(AccountSessionsTest, WrongPasswordsLockOnlyThatAccountForAWhile) {
  Account target = Create("guessed"), neighbour = Create("neighbour");
  // Each of the five tries still gets the plain answer for a wrong password; the lock shows from
  // the sixth login on, even with the right one.
  for (int i = 0; i < 5; ++i) {
    HttpsClient guess(*server_);
    // Login replies carry their text under "message", unlike the "mesg" of the other routes.
    EXPECT_EQ(guess.Login("guessed", "wrong-" + std::to_string(i), "DEMO01").Text("message"), "账户或密码错误");
  }
  HttpsClient right(*server_);
  HttpReply locked = right.Login("guessed", target.password, "DEMO01");
  EXPECT_TRUE(right.token.empty()) << "the right password is refused too while locked";
  EXPECT_NE(locked.Text("message").find("锁定"), std::string::npos) << locked.body;
  EXPECT_NE(locked.Text("message").find("30 秒"), std::string::npos) << locked.body;
  Session(neighbour);  // another account logs in as ever

  // Moving the service's clock 31 seconds on, one past the 30 in the message, ends the lock
  // without a real wait.
  AdvanceServiceClock(*server_, std::chrono::seconds(31));
  // The check is inside Session, which expects a token.
  Session(target);
}

}  // namespace

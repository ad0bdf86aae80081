// Login, keep-alive, logout, token expiry, permissions, the menu tree and the route table's
// answers for unknown paths, over real HTTPS.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <chrono>

using loomserve::testing::LoomserveConfig;
using loomserve::testing::LoomserveProcess;

namespace {

// Each test sends requests through an HttpsClient and judges the HTTP status and the JSON reply
// apart, since many failures arrive with status 200. Fixture tests use the server behind server_,
// and most start from LoggedIn(), which gives them an administrator's client; State() reads the
// login replies. A client carries its own token and factory, so two clients are two sessions even
// for one user. Tests insert the users they need under names no other test here inserts, while
// "nobody" and "ghost" must stay uninserted because they stand for unknown users. The expiry and
// test-route tests start their own processes, as they move the clock or change the configuration.
class SessionTest : public SharedServerTest<SessionTest> {
 protected:
  // Checks with EXPECT because GoogleTest's ASSERT macros need a function returning void. A failed
  // login is therefore reported here, but the calling test runs on with a client that has no valid
  // token.
  HttpsClient LoggedIn() {
    HttpsClient client(*server_);
    HttpReply reply = client.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    EXPECT_EQ(client.token.size(), 32u) << reply.body;
    return client;
  }
};

// Gives -1 for a body that is no JSON object or has no integer "state", so a broken reply fails
// the comparison instead of tripping a rapidjson assertion. The object test must come first, since
// HasMember may only be asked of an object.
int State(const HttpReply& reply) {
  return reply.json.IsObject() && reply.json.HasMember("state") && reply.json["state"].IsInt()
             ? reply.json["state"].GetInt()
             : -1;
}

TEST_F(SessionTest, LoginAnswersStateTokenAndUserWithoutPassword) {
  HttpsClient client(*server_);
  HttpReply reply = client.Login("admin", server_->AdminPassword(), "demo01");  // factory code in any case
  ASSERT_EQ(State(reply), 1) << reply.body;
  std::string token = reply.Text("message");
  ASSERT_EQ(token.size(), 32u);
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
  for (char c : token) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << token;
  const auto& user = reply.json["data"]["userInfo"];
  EXPECT_STREQ(user["cUserID"].GetString(), "admin");
  EXPECT_STREQ(user["cUCode"].GetString(), "DEMO01");
  EXPECT_STREQ(user["cPassword"].GetString(), "");
  EXPECT_GT(user["ID"].GetInt(), 0);
  EXPECT_FALSE(reply.json.HasMember("code"));  // login has its own reply shape

  // A second login of the same user must open a session of its own rather than hand out the first
  // token again.
  HttpsClient second(*server_);
  second.Login("admin", server_->AdminPassword(), "DEMO01");
  EXPECT_NE(second.token, client.token);
}

TEST_F(SessionTest, RefusedLoginsNameTheirState) {
  HttpsClient admin = LoggedIn();
  // The account gets a correct password and only iCanLogin is 0, so the 601 expected below can
  // come from that flag and not from the credentials.
  std::string barred = "{\"cUserID\":\"barred\",\"cUserName\":\"停用\",\"cPassword\":\"" +
                       loomserve::Base64Encode("secret1") + "\",\"iCanLogin\":0}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", barred).Ok());

  // An empty body means the row logs in through Login() with its user, password and factory. A row
  // with a body posts that text as it stands, and its user and password are not used. A wrong
  // password and an unknown user share state 2, so the state does not tell which of them was
  // wrong.
  struct Case {
    const char* name;
    std::string user, password, factory, body;
    int state;
  } cases[] = {
      {"wrong password", "admin", "wrong", "DEMO01", "", 2},
      {"unknown user", "nobody", server_->AdminPassword(), "DEMO01", "", 2},
      {"unknown factory", "admin", server_->AdminPassword(), "NOPE99", "", 605},
      {"empty factory", "admin", server_->AdminPassword(), "", "", 605},
      {"user may not log in", "barred", "secret1", "DEMO01", "", 601},
      {"password not Base64", "", "", "DEMO01", "{\"cUserId\":\"admin\",\"cPassword\":\"@@@\",\"cWechatId\":\"\"}", 2},
      {"malformed body", "", "", "DEMO01", "{\"cUserId\":", 400},
      {"unknown member", "", "", "DEMO01", "{\"cUserId\":\"admin\",\"cPassword\":\"\",\"x\":1}", 400},
      {"password of wrong type", "", "", "DEMO01", "{\"cUserId\":\"admin\",\"cPassword\":5}", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsClient client(*server_);
    HttpReply reply;
    if (c.body.empty()) {
      reply = client.Login(c.user, c.password, c.factory);
    } else {
      client.factory = c.factory;
      reply = client.Call("POST", "/order/login/login/v1", "", c.body);
    }
    // The refusal is told by the state alone: even the rows expecting state 400 arrive with HTTP
    // status 200.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(State(reply), c.state) << reply.body;
    EXPECT_FALSE(reply.Text("message").empty());
    EXPECT_TRUE(client.token.empty());
  }
}

TEST_F(SessionTest, PasswordsTravelAsBase64OfGbkText) {
  HttpsClient admin = LoggedIn();
  // The literal is split because a hex escape takes every hex digit that follows: "\xEB88" would
  // be read as one oversized escape, not as a byte and the text "88". The UTF-8 password further
  // down is split for the same reason.
  const std::string gbkPassword =
      "\xC3\xDC\xC2\xEB"
      "88";  // "密码88" in GBK
  std::string body = "{\"cUserID\":\"li\",\"cUserName\":\"李\",\"cPassword\":\"" +
                     loomserve::Base64Encode(gbkPassword) + "\",\"iCanLogin\":1}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", body).Ok());
  HttpsClient li(*server_);
  EXPECT_EQ(State(li.Login("li", gbkPassword, "DEMO01")), 1);
  EXPECT_EQ(State(li.Login("li",
                           "\xE5\xAF\x86\xE7\xA0\x81"
                           "88",
                           "DEMO01")),
            2);  // the UTF-8 bytes are another password
}

TEST_F(SessionTest, TokenRoutesNeedAValidToken) {
  HttpsClient client(*server_);
  client.factory = "DEMO01";
  // No token, one of the wrong length, and one with the 32 characters of a real token that no
  // login issued: looking right must not be enough.
  for (const char* token : {"", "short", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}) {
    SCOPED_TRACE(token);
    client.token = token;
    HttpReply reply = client.Call("GET", "/basic/user/list");
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(client.Call("POST", "/order/login/heart", "", "&t=" + client.token).status, 401);
  }
}

TEST_F(SessionTest, HeartKeepsAndLogoutEndsTheSession) {
  HttpsClient client = LoggedIn();
  HttpReply heart = client.Call("POST", "/order/login/heart", "", "&t=" + client.token);
  EXPECT_TRUE(heart.Ok()) << heart.body;
  EXPECT_TRUE(client.Call("POST", "/order/login/logout").Ok());
  // The ended token is tried on both kinds of route, the heartbeat, which gets it in the request
  // body, and an ordinary one.
  EXPECT_EQ(client.Call("POST", "/order/login/heart", "", "&t=" + client.token).status, 401);
  EXPECT_EQ(client.Call("GET", "/basic/user/list").status, 401);
  EXPECT_TRUE(client.Call("POST", "/order/login/logout").Ok());  // logging out twice is no fault
}

TEST(SessionExpiryTest, IdleTokensExpireAndUseKeepsThemAlive) {
  using namespace std::chrono_literals;
  LoomserveConfig config;
  config.tokenTtlSeconds = 60;
  LoomserveProcess server(config);
  // Both sessions belong to the same user, so this also shows that use of one does not prolong the
  // other.
  HttpsClient idle(server), busy(server);
  idle.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  busy.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // Each use restarts the idle time: 80 s in steps of 20 keep the busy session.
  for (int i = 0; i < 4; ++i) {
    loom::testing::LoomserveSuite::AdvanceServiceClock(server, 20s);
    ASSERT_TRUE(busy.Call("POST", "/order/login/heart", "", "&t=" + busy.token).Ok()) << i;
  }
  // The idle session was last used at its login, 80 s ago on the moved clock and past the limit of
  // 60, while the busy one was used at 20, 40, 60 and 80 s.
  EXPECT_EQ(idle.Call("POST", "/order/login/heart", "", "&t=" + idle.token).status, 401);
  EXPECT_EQ(idle.Call("GET", "/basic/user/list").status, 401);
  // Just under the idle time a session still holds; at it, it has ended.
  loom::testing::LoomserveSuite::AdvanceServiceClock(server, 59s);
  // This heartbeat is itself a use and restarts the count, so the 60 s added next are measured
  // from here and land exactly on the limit.
  EXPECT_TRUE(busy.Call("POST", "/order/login/heart", "", "&t=" + busy.token).Ok());
  loom::testing::LoomserveSuite::AdvanceServiceClock(server, 60s);
  EXPECT_EQ(busy.Call("GET", "/basic/user/list").status, 401);
  // a new login works again
  idle.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  EXPECT_TRUE(idle.Call("GET", "/basic/user/list").Ok());
}

TEST_F(SessionTest, MenuTreeAndNavigationAreSeeded) {
  HttpsClient client = LoggedIn();
  HttpReply tree = client.Call("GET", "/basic/menu/treeAll");
  ASSERT_TRUE(tree.Ok()) << tree.body;
  const auto& data = tree.Data();
  ASSERT_TRUE(data.IsObject());
  ASSERT_TRUE(data["PC"].IsArray());
  ASSERT_TRUE(data["WX"].IsArray());
  EXPECT_EQ(data["PC"].Size(), 7u);
  const auto& first = data["PC"][0];
  EXPECT_EQ(first["id"].GetInt(), 10000);
  EXPECT_STREQ(first["name"].GetString(), "加工单管理");
  EXPECT_TRUE(first["children"].IsArray());
  EXPECT_GT(first["children"].Size(), 0u);

  HttpReply nav = client.Call("GET", "/basic/navigation/menu/list/nav");
  ASSERT_TRUE(nav.Ok());
  // Has to be an ASSERT, since entries 0 and 13 are read by index below.
  ASSERT_EQ(nav.Data().Size(), 101u);
  EXPECT_STREQ(nav.Data()[0]["menuName"].GetString(), "主功能模块");
  // The same number as the id of the first PC menu above, so the navigation list and the tree must
  // agree on it.
  EXPECT_EQ(nav.Data()[13]["nOwnFeatureID"].GetInt(), 10000);

  // The double slash leaves one path segment empty, and the route must still match.
  HttpReply scene = client.Call("GET", "/basic/navigation/menu/list/scene/navigation//12");
  ASSERT_TRUE(scene.Ok()) << scene.body;
  EXPECT_TRUE(scene.Data().IsArray());
}

TEST_F(SessionTest, PermissionsFollowTheUsersStanding) {
  HttpsClient admin = LoggedIn();
  std::string worker = "{\"cUserID\":\"worker\",\"cUserName\":\"工人\",\"cPassword\":\"" +
                       loomserve::Base64Encode("pw1") + "\",\"iCanLogin\":1}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", worker).Ok());
  // The administrator asks about others: cUserId names the user looked up, not the caller. "ghost"
  // does not exist, and the answer must be a successful reply holding false, not an error.
  struct Case {
    const char* user;
    int feature;
    bool held;
  } cases[] = {
      {"admin", 0, true}, {"admin", 31, true}, {"worker", 0, false}, {"worker", 31, false}, {"ghost", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.feature));
    HttpReply reply = admin.Call("GET", "/order/login/check/user/perm",
                                 "cUserId=" + std::string(c.user) + "&nFeatureId=" + std::to_string(c.feature));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(reply.Data().GetBool(), c.held);
  }
  HttpReply list = admin.Call("GET", "/order/login/list/user/perm", "cUserId=worker");
  ASSERT_TRUE(list.Ok());
  EXPECT_TRUE(list.Data().IsArray());
}

TEST_F(SessionTest, PasswordChangeIsOwnOrAnAdministrators) {
  HttpsClient admin = LoggedIn();
  std::string body = "{\"cUserID\":\"wang\",\"cUserName\":\"王\",\"cPassword\":\"" + loomserve::Base64Encode("old1") +
                     "\",\"iCanLogin\":1}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", body).Ok());
  body = "{\"cUserID\":\"zhao\",\"cUserName\":\"赵\",\"cPassword\":\"" + loomserve::Base64Encode("zz1") +
         "\",\"iCanLogin\":1}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", body).Ok());

  HttpsClient wang(*server_);
  ASSERT_EQ(State(wang.Login("wang", "old1", "DEMO01")), 1);
  // The client passed in decides who is asking, and cUserID whose password changes. Base64 can
  // contain "+", "/" and "=", so it is escaped for the query, where a bare "+" may be read as a
  // space.
  auto change = [](HttpsClient& c, const std::string& user, const std::string& password) {
    return c.Call("POST", "/basic/user/modify/passwd",
                  "cUserID=" + user + "&cPasswd=" + UrlEscape(loomserve::Base64Encode(password)));
  };
  EXPECT_TRUE(change(wang, "wang", "new2").Ok());
  EXPECT_FALSE(change(wang, "zhao", "hijack").Ok());  // not an administrator
  EXPECT_TRUE(change(admin, "zhao", "set3").Ok());
  HttpsClient check(*server_);
  // A fresh client proves the change by logging in: the old password must stop working as well as
  // the new one start.
  EXPECT_EQ(State(check.Login("wang", "old1", "DEMO01")), 2);
  EXPECT_EQ(State(check.Login("wang", "new2", "DEMO01")), 1);
  EXPECT_EQ(State(check.Login("zhao", "set3", "DEMO01")), 1);
  // Being an administrator does not help when the user does not exist.
  EXPECT_FALSE(change(admin, "nobody", "x1").Ok());
}

TEST_F(SessionTest, UnknownPathsAnswerAFailureNamingThem) {
  HttpsClient client = LoggedIn();
  HttpReply reply = client.Call("GET", "/basic/no/such/route");
  // An unknown path is no HTTP 404: the failure shows in the code, which differs from the "000000"
  // of success, and in the message.
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.Code(), "000000");
  EXPECT_NE(reply.Text("mesg").find("/basic/no/such/route"), std::string::npos) << reply.body;

  // the prefix is part of the URL: "/basic/user/list" alone is not a service path
  HttpReply single = client.Raw("GET", "/basic/user/list?t=" + client.token);
  // The token is put into the query by hand, so a missing login is not what makes this fail.
  EXPECT_NE(single.Code(), "000000");
  EXPECT_NE(single.Text("mesg").find("/basic/user/list"), std::string::npos);
}

TEST(TestRoutesTest, AreOffByDefaultAndBehaveWhenOn) {
  LoomserveConfig plain;
  plain.testRoutes = false;
  LoomserveProcess off(plain);
  HttpsClient offClient(off);
  HttpReply none = offClient.Call("GET", "/basic/test/status400");
  // With the routes off, the path is answered like any unknown one, with 200 and its name in the
  // message, though the route itself would give 400.
  EXPECT_EQ(none.status, 200);
  EXPECT_NE(none.Text("mesg").find("/basic/test/status400"), std::string::npos);

  LoomserveProcess on;
  HttpsClient client(on);
  EXPECT_EQ(client.Call("GET", "/basic/test/status400").status, 400);
  HttpReply malformed = client.Call("GET", "/basic/test/malformed");
  EXPECT_EQ(malformed.status, 200);
  // The status is fine but the body does not parse, which leaves the client's json null.
  EXPECT_TRUE(malformed.json.IsNull());
  HttpReply noCode = client.Call("GET", "/basic/test/nocode");
  EXPECT_TRUE(noCode.json.IsObject());
  EXPECT_FALSE(noCode.json.HasMember("code"));
  EXPECT_TRUE(noCode.json.HasMember("mesg"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(client.Call("GET", "/basic/test/stall", "ms=300").Ok());
  // Only the lower bound is checked, as an upper one would depend on how busy the machine is.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // The escaped bytes E4 B8 AD are the UTF-8 form of "中", so the echo shows that the query is
  // decoded. The "module" checked below is not among the arguments given here, yet must come back
  // as "0".
  HttpReply echo = client.Call("GET", "/basic/test/echo", "a=%E4%B8%AD&b=2", "{\"x\":1}");
  ASSERT_TRUE(echo.Ok()) << echo.body;
  EXPECT_STREQ(echo.Data()["method"].GetString(), "GET");
  EXPECT_STREQ(echo.Data()["body"].GetString(), "{\"x\":1}");
  EXPECT_STREQ(echo.Data()["query"]["a"].GetString(), "中");
  EXPECT_STREQ(echo.Data()["query"]["module"].GetString(), "0");
}

TEST(CertificateTest, VerifiesForBothLoopbackNames) {
  LoomserveProcess server;
  for (std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    HttpsClient client("https://" + host + ":" + std::to_string(server.Port()), server.CaCertPath());
    HttpReply reply = client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // Zero is libcurl's success code, so the certificate was accepted for this host name; the
    // state then shows that the login worked too.
    EXPECT_EQ(reply.curlCode, 0);
    EXPECT_EQ(State(reply), 1);
  }
  // The same server is met with the system's CA bundle instead of its own CA certificate. The
  // connection must fail in the transfer itself, so the wrong password never comes into play.
  HttpsClient untrusted(server.BaseUrl(), "/etc/ssl/certs/ca-certificates.crt");
  EXPECT_NE(untrusted.Login("admin", "x", "DEMO01").curlCode, 0);  // verification stays on
}

}  // namespace

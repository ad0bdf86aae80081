// The 全局配置 page's writes on loomserve: only the duty 超级管理员 adds settings, changes them as a
// list and sets the demo data's reset time; a name held already, an unknown or foreign id, a time
// that is not a time of day and a factory that is not the demo's are refused with nothing changed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::Base64Encode;

// These tests write global settings through the HTTP endpoints as users of different duties and
// factories, then read the stored list back to see what took effect. Seed must run first: it
// creates the two accounts that As later logs in with, and the second factory whose administrator
// owns the foreign setting. Settings turns the stored list into a map by name, so a test can take
// an id from it for a later update and compare values after a refusal. Users outside the home
// factory's administrator work through clients of their own, so their sessions stay apart from
// client_.
constexpr const char* kOther = "GSET2";
constexpr const char* kOtherPassword = "Gset-Other-1";

// The password is derived from the id, and As builds the same text again to log in: "gclerk" gets
// "gclerk-Pass1", sent here in Base64. Changing the pattern in one place breaks the logins. The id
// and duty go into the JSON unescaped, so they must hold no quotes or backslashes.
std::string Account(const std::string& id, const std::string& duty) {
  return "{\"cUserID\":\"" + id + "\",\"cUserName\":\"" + id + "\",\"cPassword\":\"" + Base64Encode(id + "-Pass1") +
         "\",\"cUserDuty\":\"" + duty + "\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,\"isManager\":0}";
}

class GlobalSettingRoutesTest : public SharedServerTest<GlobalSettingRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // Both accounts hold a duty other than 超级管理员. The 管理员 one is the closer case: being an
    // administrator by duty is not enough to write settings.
    for (const auto& [id, duty] : {std::pair{"gmanager", "管理员"}, std::pair{"gclerk", "文员"}})
      ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", Account(id, duty)).Ok());
    HttpsClient setup(server);
    ASSERT_TRUE(
        setup.Call("POST", "/basic/test/factory/create", std::string("code=") + kOther + "&password=" + kOtherPassword)
            .Ok());
  }

 protected:
  // Checking the token matters for the refusal tests: a client that failed to log in could be
  // turned away for that reason and hide whether the duty was looked at.
  std::unique_ptr<HttpsClient> As(const std::string& id) {
    auto client = std::make_unique<HttpsClient>(*server_);
    client->Login(id, id + "-Pass1", server_->FactoryCode());
    EXPECT_FALSE(client->token.empty()) << id;
    return client;
  }
  // Maps a setting's name to its id and value. Looking up an absent name with [] yields id 0 and
  // an empty value, so a test that must prove absence uses count instead.
  std::map<std::string, std::pair<long long, std::string>> Settings(HttpsClient& client) {
    std::map<std::string, std::pair<long long, std::string>> out;
    HttpReply reply = client.Call("GET", "/basic/global/config/get/list", "Name=");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    for (const auto& s : reply.Data().GetArray())
      out[s["myName"].GetString()] = {s["ID"].GetInt64(), s["myValue"].GetString()};
    return out;
  }
};

TEST_F(GlobalSettingRoutesTest, OnlyTheSuperAdministratorWritesTheSettings) {
  const struct {
    const char* who;
    bool passes;
  } users[] = {{"admin", true}, {"gmanager", false}, {"gclerk", false}};
  for (const auto& user : users) {
    // A null own means the administrator, who uses the fixture's client_. For the others own keeps
    // the client alive while the reference below points to it.
    std::unique_ptr<HttpsClient> own = std::string(user.who) == "admin" ? nullptr : As(user.who);
    HttpsClient& client = own ? *own : client_;
    // The user is part of the name so that the administrator's successful add does not turn the
    // later adds into duplicates, which would be refused for another reason.
    const std::string name = std::string("测试配置-") + user.who;
    // All three requests are well formed, so the user's duty decides the outcome. The empty list
    // is a valid update that changes nothing, and 03%3A30 is 03:30 with its colon escaped.
    const struct {
      const char* path;
      std::string query, body;
    } calls[] = {
        {"/basic/global/config/add", "", "{\"myName\":\"" + name + "\",\"myValue\":\"1\",\"myMemo\":\"\"}"},
        {"/basic/global/config/update/list", "", "[]"},
        {"/basic/global/config/resettime", "cTime=03%3A30", ""},
    };
    for (const auto& call : calls) {
      HttpReply reply = client.Call("POST", call.path, call.query, call.body);
      EXPECT_EQ(reply.Ok(), user.passes) << user.who << " " << call.path << ": " << reply.body;
      // Finding the required duty in the message shows that the refusal came from the duty check
      // and not from some other error.
      if (!user.passes) {
        EXPECT_NE(reply.Text("mesg").find("职务【超级管理员】"), std::string::npos) << reply.body;
      }
    }
  }
  EXPECT_EQ(Settings(client_).count("测试配置-gmanager"), 0u);
}

TEST_F(GlobalSettingRoutesTest, RefusalsChangeNothing) {
  ASSERT_TRUE(client_.Call("POST", "/basic/global/config/add", "", R"({"myName":"每包件数X","myValue":"10"})").Ok());
  HttpReply twice = client_.Call("POST", "/basic/global/config/add", "", R"({"myName":"每包件数X","myValue":"12"})");
  // The second add carries another value, 12, so the later check for 10 also shows that a
  // duplicate name does not overwrite the stored setting.
  EXPECT_EQ(twice.Code(), "100409") << twice.body;
  const long long id = Settings(client_)["每包件数X"].first;

  // The same administrator name logs in to the second factory with that factory's password, which
  // gives a session whose settings are separate from client_'s.
  HttpsClient other(*server_);
  other.Login(server_->AdminUser(), kOtherPassword, kOther);
  ASSERT_TRUE(other.Call("POST", "/basic/global/config/add", "", R"({"myName":"外厂配置","myValue":"1"})").Ok());
  const long long foreign = Settings(other)["外厂配置"].first;

  const std::string mine = "{\"ID\":" + std::to_string(id) + ",\"myName\":\"每包件数X\",\"myValue\":\"20\"}";
  // The valid entry stands first in the list and would change 10 to 20. A server that wrote
  // entries one by one would leave 20 behind before reaching the bad id.
  for (const std::string& alien : {std::to_string(foreign), std::string("987654321")}) {
    HttpReply refused = client_.Call("POST", "/basic/global/config/update/list", "",
                                     "[" + mine + ",{\"ID\":" + alien + ",\"myValue\":\"9\"}]");
    EXPECT_FALSE(refused.Ok()) << refused.body;
  }
  EXPECT_EQ(Settings(client_)["每包件数X"].second, "10") << "the whole list was refused";
  EXPECT_EQ(Settings(other)["外厂配置"].second, "1");
  // The same entry passes when sent alone, so the refusals above were due to the id beside it.
  ASSERT_TRUE(client_.Call("POST", "/basic/global/config/update/list", "", "[" + mine + "]").Ok());
  EXPECT_EQ(Settings(client_)["每包件数X"].second, "20");

  // The values fail in different ways: hour 25, no minutes, minute 60, four parts, letters, and a
  // lone space once %20 is decoded.
  for (const char* bad : {"25:00", "9", "12:60", "1:2:3:4", "ab:cd", "%20"}) {
    HttpReply reply = client_.Call("POST", "/basic/global/config/resettime", std::string("cTime=") + bad);
    EXPECT_FALSE(reply.Ok()) << bad << ": " << reply.body;
  }
  HttpReply set = client_.Call("POST", "/basic/global/config/resettime", "cTime=9%3A05");
  ASSERT_TRUE(set.Ok()) << set.body;
  // A one-digit hour is accepted. Searching for 9:05 matches the answer whether or not it pads the
  // hour to 09:05.
  EXPECT_NE(std::string(set.Data().GetString()).find("9:05"), std::string::npos);
  // The time is valid and the user is the administrator of his own factory, so what remains to
  // refuse is the factory itself.
  HttpReply notDemo = other.Call("POST", "/basic/global/config/resettime", "cTime=03%3A30");
  EXPECT_EQ(notDemo.Code(), "100409") << notDemo.body;
}

}  // namespace

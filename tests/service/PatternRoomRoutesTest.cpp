// The pattern room on loomserve: a seeded account answers its style only with its own password,
// refusals name no reason beyond a wrong account, guessing locks the account for a while, another
// factory sees nothing; and the style update without an id keeps one style per number.
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>

using loomserve::testing::LoomserveProcess;

namespace {

// Runs one loomserve process for the whole suite and drives it over HTTPS as two factories, DEMO01
// and OTHER6, whose administrators log in afresh before each test. A test first plants accounts
// and styles through the test seed route, then asks the pattern room routes for them and compares
// reply codes, messages and data. What one test stores stays on the server for the next, so the
// tests keep apart by using their own user names, style numbers or room.
class PatternRoomRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new LoomserveProcess;
    // This client has not logged in: the factory is created before any token exists, and SetUp
    // relies on its password for the OTHER6 login.
    HttpsClient setup(*server_);
    ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=OTHER6&password=other-pw").Ok());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    demo_.Login("admin", server_->AdminPassword(), "DEMO01");
    other_.Login("admin", "other-pw", "OTHER6");
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an empty
    // token.
    ASSERT_FALSE(demo_.token.empty());
    ASSERT_FALSE(other_.token.empty());
  }
  // The arguments are spliced into the JSON as they stand, so they must hold no quote or
  // backslash. Routes that need no style get an empty one.
  static std::string Ask(const std::string& room, const std::string& user, const std::string& password,
                         const std::string& style) {
    return R"({"cUCode": ")" + room + R"(","cUserID": ")" + user + R"(","cPassword": ")" + password +
           R"(","cStyleNo": ")" + style + R"("})";
  }
  // Stores the room in lower case while most questions ask for BF01, so those answers also depend
  // on case being ignored. The assertion returns from this helper only; the calling test is marked
  // failed but runs on.
  void Seed(const std::string& user, const std::string& password, const std::string& style) {
    const std::string body = R"({"cUCode":"bf01","cUserID":")" + user + R"(","cPassword":")" + password +
                             R"(","cStyleNo":")" + style +
                             R"(","data":{"sizeList":["M","L"],"kuanshi":[{"c1":"说明"}]},)" +
                             R"("objects":{"FACTORY/ENV/DEMO01/bf/p1.png":"aGVsbG8="}})";
    ASSERT_TRUE(demo_.Call("POST", "/basic/test/bf/seed/style", "", body).Ok());
  }

  static inline LoomserveProcess* server_ = nullptr;
  // gtest builds a new fixture object for each test after SetUpTestSuite has run, so server_ is
  // already set when these initializers dereference it.
  HttpsClient demo_{*server_}, other_{*server_};
};

TEST_F(PatternRoomRoutesTest, TheStyleComesOnlyWithTheAccountsOwnPassword) {
  Seed("banfang", "right-pw", "BF-1");
  const HttpReply ok = demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "banfang", "right-pw", "BF-1"));
  ASSERT_TRUE(ok.Ok()) << ok.body;
  ASSERT_TRUE(ok.Data().IsObject());
  EXPECT_EQ(ok.Data()["sizeList"].Size(), 2u);
  EXPECT_STREQ(ok.Data()["kuanshi"][0]["c1"].GetString(), "说明");
  // The room code is read without regard to case; the seed's object is stored.
  EXPECT_TRUE(demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("bf01", "banfang", "right-pw", "BF-1")).Ok());
  // The path is /oss/ followed by the key used in Seed, with the asking client's token in the
  // query.
  EXPECT_EQ(demo_.Raw("GET", "/oss/FACTORY/ENV/DEMO01/bf/p1.png?t=" + demo_.token).body, "hello");

  // The first three rows must give the same message, so a caller cannot tell whether the room, the
  // user or the password was wrong. A missing style is named only once the password is right. That
  // last row also shows that the failures before it have not locked banfang.
  const struct {
    const char* name;
    std::string body;
    const char* mesg;
  } refused[] = {
      {"wrong password", Ask("BF01", "banfang", "wrong", "BF-1"), "版房账号或密码错误"},
      {"unknown user", Ask("BF01", "nobody", "right-pw", "BF-1"), "版房账号或密码错误"},
      {"unknown room", Ask("BF99", "banfang", "right-pw", "BF-1"), "版房账号或密码错误"},
      {"no password", Ask("BF01", "banfang", "", "BF-1"), "版房账号、用户名和密码不能为空"},
      {"unknown style", Ask("BF01", "banfang", "right-pw", "BF-9"), "版房款式不存在: BF-9"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const HttpReply reply = demo_.Call("POST", "/basic/bf/style/get/style", "", r.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
    EXPECT_EQ(reply.Text("mesg"), r.mesg);
    EXPECT_TRUE(reply.Data().IsNull());
  }
  // Another factory has no such account.
  EXPECT_EQ(other_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "banfang", "right-pw", "BF-1")).Code(),
            "100409");
  // The seed's objects stay in the factory's own folder and are its own.
  EXPECT_EQ(other_.Raw("GET", "/oss/FACTORY/ENV/DEMO01/bf/p1.png?t=" + other_.token).status, 403);
  // Another factory's folder, a folder outside FACTORY, and a key that starts with the own folder
  // but climbs out through "..", which a plain prefix comparison would accept.
  const char* outside[] = {"FACTORY/ENV/OTHER6/bf/x.png", "resources/x.png", "FACTORY/ENV/DEMO01/../x.png"};
  for (const char* key : outside) {
    const std::string body = R"({"cUCode":"BF01","cUserID":"banfang","cPassword":"right-pw","cStyleNo":"BF-1",)"
                             R"("data":{},"objects":{")" +
                             std::string(key) + R"(":"aGVsbG8="}})";
    EXPECT_EQ(demo_.Call("POST", "/basic/test/bf/seed/style", "", body).Code(), "100400") << key;
  }
  // A malformed body is refused as such.
  EXPECT_EQ(demo_.Call("POST", "/basic/bf/style/get/style", "", "[1]").Code(), "100400");
}

// The client sends the user id URL-escaped; the room reads it unescaped.
TEST_F(PatternRoomRoutesTest, AnEscapedUserIdNamesItsAccount) {
  // The seed sends the name raw, with its space and "&"; the questions below send the same name as
  // %20 and %26.
  Seed("王 五&1", "pw-e", "BF-E");
  EXPECT_TRUE(
      demo_.Call("POST", "/basic/bf/style/check/account", "", Ask("BF01", "%e7%8e%8b%20%e4%ba%94%261", "pw-e", ""))
          .Ok());
  EXPECT_TRUE(
      demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "%e7%8e%8b%20%e4%ba%94%261", "pw-e", "BF-E"))
          .Ok());
  // Only the beginning of the escaped name above: a partial name must not match, even with the
  // right password.
  EXPECT_EQ(demo_.Call("POST", "/basic/bf/style/check/account", "", Ask("BF01", "%e7%8e%8b", "pw-e", "")).Code(),
            "100409");
}

TEST_F(PatternRoomRoutesTest, GuessingLocksTheAccountTheRightPasswordIncluded) {
  Seed("guess", "guess-pw", "BF-2");
  // The fifth wrong answer still gets the ordinary message; the lock shows from the sixth request
  // on.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "guess", "no", "BF-2")).Text("mesg"),
              "版房账号或密码错误");
  // The password is right this time, so only the lock can cause the refusal.
  const HttpReply locked =
      demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "guess", "guess-pw", "BF-2"));
  EXPECT_EQ(locked.Code(), "100409");
  EXPECT_NE(locked.Text("mesg").find("错误次数过多"), std::string::npos) << locked.body;
  // Another account of the room is not affected.
  Seed("banfang2", "pw-2", "BF-2");
  // Same room and same style number as the locked account, so the lock must be held per user and
  // not per room or style.
  EXPECT_TRUE(demo_.Call("POST", "/basic/bf/style/get/style", "", Ask("BF01", "banfang2", "pw-2", "BF-2")).Ok());
}

TEST_F(PatternRoomRoutesTest, AStyleUpdateWithoutAnIdKeepsOneStylePerNumber) {
  // An ID of 0 counts as no id, just like the missing ID in the second call.
  const HttpReply added =
      demo_.Call("POST", "/basic/style/update", "", R"({"ID":0,"cStyleNo":"KS-RT-1","cNeedleType":"9针"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  const std::string id = added.Text("data");
  ASSERT_FALSE(id.empty());
  const HttpReply again =
      demo_.Call("POST", "/basic/style/update", "", R"({"cStyleNo":"KS-RT-1","cNeedleType":"7针"})");
  ASSERT_TRUE(again.Ok()) << again.body;
  // The same id shows that the second call changed the stored row instead of adding another; the
  // needle type read back below confirms the new value.
  EXPECT_EQ(again.Text("data"), id);
  const HttpReply info = demo_.Call("GET", "/basic/style/get/info", "cStyleNo=KS-RT-1");
  ASSERT_TRUE(info.Ok());
  EXPECT_STREQ(info.Data()["cNeedleType"].GetString(), "7针");
  // Neither id nor number: refused; another factory's number is its own style.
  EXPECT_EQ(demo_.Call("POST", "/basic/style/update", "", R"({"cNeedleType":"x"})").Code(), "100409");
  const HttpReply theirs = other_.Call("POST", "/basic/style/update", "", R"({"cStyleNo":"KS-RT-1"})");
  ASSERT_TRUE(theirs.Ok());
  EXPECT_NE(theirs.Text("data"), id);
}

}  // namespace

namespace {

TEST_F(PatternRoomRoutesTest, TheAccountCheckAndTheEditionsOfTheAccount) {
  // Uses room bf02, which no other test seeds, so the list below holds only these rows. The lambda
  // must return void for ASSERT_TRUE to compile in it.
  const auto seed = [&](const char* user, const char* style, const char* cusNo, const char* edition) {
    const std::string body = std::string(R"({"cUCode":"bf02","cUserID":")") + user +
                             R"(","cPassword":"pw-2","cStyleNo":")" + style + R"(","cCusKuanhao":")" + cusNo +
                             R"(","cEdition":")" + edition + R"(","data":{}})";
    ASSERT_TRUE(demo_.Call("POST", "/basic/test/bf/seed/style", "", body).Ok());
  };
  seed("ed", "S-1", "C-1", "V1");
  seed("ed", "S-2", "C-1", "V1");
  seed("ed", "S-1", "C-1", "V2");
  // The same number and edition again replaces its row.
  seed("ed", "S-2", "C-7", "V1");
  seed("someone", "S-9", "C-9", "V1");

  EXPECT_TRUE(demo_.Call("POST", "/basic/bf/style/check/account", "", Ask("BF02", "ed", "pw-2", "")).Ok());
  // This and the list request with the same wrong password make two failures for the account,
  // fewer than the five the lock test needs, so the right password still works afterwards.
  const HttpReply wrong = demo_.Call("POST", "/basic/bf/style/check/account", "", Ask("BF02", "ed", "nope", ""));
  EXPECT_EQ(wrong.Code(), "100409");
  EXPECT_EQ(wrong.Text("mesg"), "版房账号或密码错误");
  EXPECT_EQ(demo_.Call("POST", "/basic/bf/style/get/edition/list", "", Ask("BF02", "ed", "nope", "")).Code(), "100409");

  const HttpReply list = demo_.Call("POST", "/basic/bf/style/get/edition/list", "", Ask("BF02", "ed", "pw-2", ""));
  ASSERT_TRUE(list.Ok()) << list.body;
  ASSERT_TRUE(list.Data().IsArray());
  // Five seeds leave three rows: S-2 V1 was written twice and S-9 belongs to another user. The
  // check is fatal because the loop indexes up to 2.
  ASSERT_EQ(list.Data().Size(), 3u) << list.body;
  // Ordered by number and then edition, not by time of seeding: S-1 V2 was stored after S-2 V1 but
  // comes before it. C-7 shows that the customer number was overwritten and is no part of the
  // row's key.
  const char* expected[][3] = {{"S-1", "C-1", "V1"}, {"S-1", "C-1", "V2"}, {"S-2", "C-7", "V1"}};
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(list.Data()[i]["cKuanhao"].GetString(), expected[i][0]);
    EXPECT_STREQ(list.Data()[i]["cCusKuanhao"].GetString(), expected[i][1]);
    EXPECT_STREQ(list.Data()[i]["cEdition"].GetString(), expected[i][2]);
  }
  // Another factory lists nothing of this room.
  EXPECT_EQ(other_.Call("POST", "/basic/bf/style/get/edition/list", "", Ask("BF02", "ed", "pw-2", "")).Code(),
            "100409");
}

}  // namespace

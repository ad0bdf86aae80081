// A list read again while nothing was written is answered from what was kept: after every kind
// of write (another connection's too), for another session, user or factory and for another
// query the reply is the one a fresh read makes, and its time is the time of the reply.
#include "Database.h"
#include "Text.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using loomserve::Base64Encode;
using loomserve::testing::LoomserveProcess;

namespace {

constexpr const char* kList = "/basic/test/item/list";
// With the eight records of SetUp, this page holds K1 to K5 and leaves K6 to K8 for page 2.
constexpr const char* kPage = "nPage=1&nSize=5";

// The reply without its time.
std::string Timeless(const HttpReply& reply) {
  // Only the value of the first time member is cut, its name stays, so two replies still differ if
  // one lacks the member. A body without it comes back whole.
  std::string body = reply.body;
  const std::string member = "\"time\":\"";
  const size_t at = body.find(member);
  if (at != std::string::npos) body.erase(at + member.size(), body.find('"', at + member.size()) - at - member.size());
  return body;
}

// GoogleTest builds the fixture anew for each test, so each test has its own server and store and
// no kept reply passes from one test to the next.
class KeptListRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_.Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
    // A failed insert ends SetUp, and GoogleTest then skips the test body.
    for (int i = 1; i <= 8; ++i)
      ASSERT_TRUE(admin_
                      .Call("POST", "/basic/test/item/insert", "",
                            "{\"cCode\":\"K" + std::to_string(i) + "\",\"cName\":\"原" + std::to_string(i) +
                                "\",\"nQty\":" + std::to_string(i) + "}")
                      .Ok());
  }
  // Asks the server at the moment of the call, so the id is that of the record listed first right
  // then. At least one record must be listed.
  long long FirstId() { return admin_.Call("POST", kList, kPage, "{}").Data()[0]["ID"].GetInt64(); }
  // What a session that never asked makes of the request: nothing kept can answer it.
  HttpReply Fresh(const std::string& query, const std::string& body = "{}") {
    // The same user and factory as admin_ with a new login, so a difference between the two
    // replies can't come from rights or data.
    HttpsClient fresh(server_);
    fresh.Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
    return fresh.Call("POST", kList, query, body);
  }

  LoomserveProcess server_;
  HttpsClient admin_{server_};
};

// The cases share one store and run in order, each on what the earlier ones left. A case that
// needs a listed record, such as the delete, has to stand where the list still holds one.
TEST_F(KeptListRepliesTest, EveryWriteShowsInTheNextRead) {
  struct Case {
    const char* name;
    // The write is held as a function so that it runs between the two reads, and FirstId() inside
    // it sees the list as it is then.
    std::function<HttpReply()> write;
    bool changesThePage;
  } cases[] = {
      {"save of a listed record",
       [&] {
         return admin_.Call("POST", "/basic/test/item/save", "",
                            "{\"ID\":" + std::to_string(FirstId()) + ",\"cName\":\"改\"}");
       },
       true},
      {"insert", [&] { return admin_.Call("POST", "/basic/test/item/insert", "", "{\"cCode\":\"A0\"}"); }, true},
      {"delete",
       [&] { return admin_.Call("POST", "/basic/test/item/delete", "", "[" + std::to_string(FirstId()) + "]"); }, true},
      {"replace of the family",
       [&] { return admin_.Call("POST", "/basic/test/item/replace", "", "[{\"cCode\":\"B1\"},{\"cCode\":\"B2\"}]"); },
       true},
      {"write of another family",
       [&] { return admin_.Call("POST", "/basic/treeclass/add/root/node", "", "{\"cTreeCate\":\"新类别\"}"); }, false},
  };
  const std::string all = "nPage=1&nSize=50";  // every record: an insert shows too
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply before = admin_.Call("POST", kList, all, "{}");
    ASSERT_TRUE(before.Ok()) << before.body;
    // This repeat makes sure the query has been asked twice before the write, so a reply kept from
    // before would be there to show up wrongly afterwards.
    EXPECT_EQ(Timeless(admin_.Call("POST", kList, all, "{}")), Timeless(before));  // read again: the same
    const HttpReply written = c.write();
    ASSERT_TRUE(written.Ok()) << written.body;
    const HttpReply after = admin_.Call("POST", kList, all, "{}");
    EXPECT_EQ(Timeless(after), Timeless(Fresh(all)));
    // Matching a fresh read is not enough: a write without effect would pass that too. Four cases
    // must alter the reply, and the write of the other family must leave it as it was.
    EXPECT_EQ(Timeless(after) != Timeless(before), c.changesThePage);
  }
}

// As a password reset run beside the serving loomserve writes to its store.
TEST_F(KeptListRepliesTest, AWriteOfAnotherConnectionShowsInTheNextRead) {
  // Two equal reads come first, so that a reply can be kept before the store changes.
  const HttpReply before = admin_.Call("POST", kList, kPage, "{}");
  ASSERT_EQ(Timeless(admin_.Call("POST", kList, kPage, "{}")), Timeless(before));
  {
    // Opens the server's own database file, so the write passes no route of the server. The block
    // ends the connection before the next read.
    loomserve::Connection other(server_.DataDir() + "/loomserve.db");
    // FirstId() is answered by the server before Exec runs, so the record changed is the one
    // looked at in row 0 below.
    other.Exec("UPDATE f_test_item SET doc = json_set(doc, '$.cName', '外改') WHERE id = " + std::to_string(FirstId()));
  }
  const HttpReply after = admin_.Call("POST", kList, kPage, "{}");
  ASSERT_TRUE(after.Ok()) << after.body;
  EXPECT_STREQ(after.Data()[0]["cName"].GetString(), "外改");
  EXPECT_EQ(Timeless(after), Timeless(Fresh(kPage)));
}

// Three sessions ask the same path: the admin, a clerk of the same factory and the admin of a
// second factory.
TEST_F(KeptListRepliesTest, AnotherQueryUserOrFactoryGetsItsOwnReply) {
  ASSERT_TRUE(admin_
                  .Call("POST", "/basic/user/insert", "",
                        "{\"cUserID\":\"clerk\",\"cUserName\":\"clerk\",\"cPassword\":\"" +
                            Base64Encode("Clerk-Pass1") +
                            "\",\"cUserDuty\":\"文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,"
                            "\"isManager\":0,\"nLevel\":0,\"nOperatorPower\":0}")
                  .Ok());
  HttpsClient setup(server_);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=OTHER2&password=other-pw").Ok());
  HttpsClient other(server_);
  other.Login("admin", "other-pw", "OTHER2");
  // A record of its own lets the second factory's reply be told from both an empty list and the
  // first factory's K records.
  ASSERT_TRUE(other.Call("POST", "/basic/test/item/insert", "", "{\"cCode\":\"O1\"}").Ok());
  HttpsClient clerk(server_);
  clerk.Login("clerk", "Clerk-Pass1", "DEMO01");
  // A clerk without a token would make the later case fail for the wrong reason, so the login is
  // checked here.
  ASSERT_FALSE(clerk.token.empty());

  struct Case {
    const char* name;
    // A reference, not a copy: the case uses the logged-in session itself, and the address test in
    // the loop depends on it.
    HttpsClient& client;
    std::string query, body;
    // The codes in the order expected. With five to a page, nPage=2 gives K6, K7, K8, and so does
    // nPage=2 followed by a second nPage=1.
    std::vector<std::string> codes;
  } cases[] = {
      {"the kept page", admin_, kPage, "{}", {"K1", "K2", "K3", "K4", "K5"}},
      {"the next page", admin_, "nPage=2&nSize=5", "{}", {"K6", "K7", "K8"}},
      {"a key given twice: the first counts", admin_, "nPage=2&nSize=5&nPage=1", "{}", {"K6", "K7", "K8"}},
      {"a filter in the body", admin_, kPage, "{\"exactMatchMap\":{\"cCode\":\"K7\"}}", {"K7"}},
      {"a user with other rights", clerk, kPage, "{}", {"K1", "K2", "K3", "K4", "K5"}},
      {"another factory", other, kPage, "{}", {"O1"}},
  };
  const HttpReply kept = admin_.Call("POST", kList, kPage, "{}");
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int read = 0; read < 2; ++read) {  // the second read may be the kept one
      const HttpReply reply = c.client.Call("POST", kList, c.query, c.body);
      ASSERT_TRUE(reply.Ok()) << reply.body;
      std::vector<std::string> codes;
      for (const auto& row : reply.Data().GetArray()) codes.emplace_back(row["cCode"].GetString());
      EXPECT_EQ(codes, c.codes);
      // Fresh() logs in as the admin of the first factory, so only the cases of admin_ can be held
      // against it.
      if (&c.client == &admin_) {
        EXPECT_EQ(Timeless(reply), Timeless(Fresh(c.query, c.body)));
      }
    }
  }
  // After all the other queries and sessions, the first query must still get its own reply.
  EXPECT_EQ(Timeless(admin_.Call("POST", kList, kPage, "{}")), Timeless(kept));
}

// Nothing is written between the reads, so the time is the only thing that may move.
TEST_F(KeptListRepliesTest, AKeptReplyCarriesTheTimeOfItsReply) {
  const std::string first = admin_.Call("POST", kList, kPage, "{}").Text("time");
  ASSERT_FALSE(first.empty());
  // The time has whole seconds: within a few, a read again shows a later one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string later = first;
  // Asks until the time changes. If ten seconds pass without a change, later still equals first
  // and the check below fails.
  while (later == first && std::chrono::steady_clock::now() < deadline)
    later = admin_.Call("POST", kList, kPage, "{}").Text("time");
  EXPECT_GT(later, first);
}

}  // namespace

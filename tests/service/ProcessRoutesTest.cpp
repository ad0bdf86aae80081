// The process routes on loomserve: an insert answers its id and refuses a name the factory has;
// the rights of the changes (127 to change one, 126 to disable, restoring open to the page's
// feature); disabling, restoring and the new order change every listed process or none.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using loomserve::Base64Encode;

namespace {

// Checks the process routes by comparing the whole factory's processes before and after a call, so
// a change to a process the request did not list shows up too. Seed prepares a clerk with limited
// rights and a second factory, PROCO; the tests act through client_ as administrator, through
// Clerk, or through a client of that factory. Names must be unique within a factory, so each test
// adds processes under names of its own.
class ProcessRoutesTest : public SharedServerTest<ProcessRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // 生产文员 holds 工序管理 (6) but neither 126 nor 127.
    const std::string clerk =
        "{\"cUserID\":\"prclerk\",\"cUserName\":\"prclerk\",\"cPassword\":\"" + Base64Encode("Clerk-Pass1") +
        "\",\"cUserDuty\":\"文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,\"isManager\":0}";
    // The insert takes the password in Base64, while Clerk logs in with the plain text.
    ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", clerk).Ok());
    ASSERT_TRUE(admin.Call("POST", "/basic/test/factory/create", "code=PROCO&password=Other-pass-1").Ok());
  }

 protected:
  // Each added process starts with iSort 90, which the tests use to recognise an untouched order.
  // A refused insert marks the test failed and gives 0.
  long long Add(HttpsClient& client, const std::string& name) {
    HttpReply added = client.Call("POST", "/basic/process/insert", "",
                                  "{\"ID\":0,\"cName\":\"" + name + "\",\"dPrice\":1.5,\"iSort\":90}");
    EXPECT_TRUE(added.Ok()) << added.body;
    if (!added.Ok()) return 0;
    // The id may arrive as a JSON string or as a number; both are read as 64 bits.
    return added.Data().IsString() ? std::stoll(added.Data().GetString()) : added.Data().GetInt64();
  }
  // id → [bDeleted, iSort] of every process of the factory.
  std::map<long long, std::pair<int, int>> States() {
    std::map<long long, std::pair<int, int>> states;
    // The list route takes one bDeleted value per request, so two requests are merged into one
    // map; a process that was disabled keeps its key and only its pair changes.
    for (int deleted : {0, 1}) {
      HttpReply list = client_.Call("GET", "/basic/process/list", "bDeleted=" + std::to_string(deleted));
      EXPECT_TRUE(list.Ok()) << list.body;
      for (const auto& p : list.Data().GetArray())
        states[p["ID"].GetInt64()] = {static_cast<int>(p["bDeleted"].GetInt64()),
                                      static_cast<int>(p["iSort"].GetInt64())};
    }
    return states;
  }
  HttpsClient Clerk() {
    HttpsClient clerk(*server_);
    clerk.Login("prclerk", "Clerk-Pass1", server_->FactoryCode());
    EXPECT_FALSE(clerk.token.empty());
    return clerk;
  }
  // Meant for one call per server: the name is fixed, so a second insert into PROCO would be
  // refused as a duplicate.
  long long ForeignProcess() {
    HttpsClient other(*server_);
    other.Login("admin", "Other-pass-1", "PROCO");
    EXPECT_FALSE(other.token.empty());
    return Add(other, "外厂工序");
  }
};

TEST_F(ProcessRoutesTest, AnInsertAnswersItsIdAndADuplicateNameIsRefused) {
  const long long id = Add(client_, "验针");
  ASSERT_GT(id, 0);
  // Indexing the map with an id that is not listed would give {0, 0}, so the 90 also proves that
  // the process is there.
  EXPECT_EQ(States()[id], std::make_pair(0, 90));
  HttpReply again = client_.Call("POST", "/basic/process/insert", "", "{\"ID\":0,\"cName\":\"验针\"}");
  EXPECT_EQ(again.Code(), "100409") << again.body;
  // The other factory may use the name.
  HttpsClient other(*server_);
  other.Login("admin", "Other-pass-1", "PROCO");
  HttpReply theirs = other.Call("POST", "/basic/process/insert", "", "{\"ID\":0,\"cName\":\"验针\"}");
  EXPECT_TRUE(theirs.Ok()) << theirs.body;
}

TEST_F(ProcessRoutesTest, ChangingNeeds127DisablingNeeds126AndRestoringStaysOpen) {
  const long long id = Add(client_, "烫平");
  const std::string ids = "[" + std::to_string(id) + "]";
  HttpsClient clerk = Clerk();
  struct Case {
    const char* name;
    const char* path;
    std::string query, body;
    const char* clerkCode;
  } cases[] = {
      {"change", "/basic/process/update", "", "{\"ID\":" + std::to_string(id) + ",\"dPrice\":2.5}", "100403"},
      {"disable", "/basic/process/update/state", "bDeleted=1", ids, "100403"},
      {"restore", "/basic/process/update/state", "bDeleted=0", ids, "000000"},
      {"add", "/basic/process/insert", "", "{\"ID\":0,\"cName\":\"文员工序\"}", "000000"},
  };
  // The order of the rows matters. The clerk's disabling is refused, then the administrator's
  // succeeds, so the clerk's restore in the next row meets a process that really is disabled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = States();
    HttpReply reply = clerk.Call("POST", c.path, c.query, c.body);
    EXPECT_EQ(reply.Code(), c.clerkCode) << reply.body;
    if (std::string(c.clerkCode) != "000000") {
      EXPECT_EQ(States(), before);
    }
    // Only the missing right is ruled out here, not every failure: in the last row the clerk has
    // already added the name, so the administrator's repeat is a duplicate.
    EXPECT_TRUE(client_.Call("POST", c.path, c.query, c.body).Code() != "100403") << "the administrator may";
  }
  EXPECT_EQ(States()[id].first, 0) << "restored last";
}

TEST_F(ProcessRoutesTest, StateAndOrderChangeEveryListedProcessOrNone) {
  const long long a = Add(client_, "拷边"), b = Add(client_, "钉扣");
  const long long foreign = ForeignProcess();
  const std::string ab = std::to_string(a) + "," + std::to_string(b);
  // Values are spliced in unquoted, so a case can send the number 1 or, with its own quotes, the
  // text "2". A vector keeps the entries in the order given, which lets a case put its bad entry
  // last.
  auto sortBody = [](const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body = "{\"mapDatas\":{";
    for (std::size_t i = 0; i < entries.size(); ++i)
      body += (i ? ",\"" : "\"") + entries[i].first + "\":" + entries[i].second;
    return body + "},\"cucode\":\"DEMO01\"}";
  };
  const std::string sa = std::to_string(a), sb = std::to_string(b);
  // Valid entries come first in each case, so a server that wrote row by row without undoing it
  // would leave a visible change. The padded key equals a real id as a number and must still be
  // refused as written; for the text index the message names the key whose value is wrong.
  struct Case {
    const char* name;
    const char* path;
    std::string query, body, named;  // named: what the refusal's mesg names
  } refused[] = {
      {"state, an unknown id last", "/basic/process/update/state", "bDeleted=1", "[" + ab + ",987654321]", "987654321"},
      {"state, another factory's id", "/basic/process/update/state", "bDeleted=1",
       "[" + ab + "," + std::to_string(foreign) + "]", std::to_string(foreign)},
      {"order, an unknown id last", "/basic/process/set/process/sort", "",
       sortBody({{sa, "1"}, {sb, "2"}, {"987654321", "3"}}), "987654321"},
      {"order, another factory's id", "/basic/process/set/process/sort", "",
       sortBody({{sa, "1"}, {sb, "2"}, {std::to_string(foreign), "3"}}), std::to_string(foreign)},
      {"order, a key that is no decimal id", "/basic/process/set/process/sort", "",
       sortBody({{sa, "1"}, {"0x10", "2"}}), "0x10"},
      {"order, a padded key", "/basic/process/set/process/sort", "", sortBody({{sa, "1"}, {"0" + sb, "2"}}), "0" + sb},
      {"order, a text index", "/basic/process/set/process/sort", "", sortBody({{sa, "1"}, {sb, "\"2\""}}), sb},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a change is reported under the case that made it.
    const auto before = States();
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    EXPECT_FALSE(reply.Ok()) << reply.body;
    EXPECT_NE(reply.Text("mesg").find(c.named), std::string::npos) << reply.body;
    EXPECT_EQ(States(), before) << "nothing changed";
  }
  // Whole 64-bit ids and every listed one changed.
  ASSERT_TRUE(client_.Call("POST", "/basic/process/set/process/sort", "", sortBody({{sb, "1"}, {sa, "2"}})).Ok());
  ASSERT_TRUE(client_.Call("POST", "/basic/process/update/state", "bDeleted=1", "[" + ab + "]").Ok());
  auto after = States();
  // The pairs are {bDeleted, iSort}: b was sent with 1 and a with 2, replacing the 90 of Add, and
  // both were then disabled.
  EXPECT_EQ(after[b], std::make_pair(1, 1));
  EXPECT_EQ(after[a], std::make_pair(1, 2));
  ASSERT_TRUE(client_.Call("POST", "/basic/process/update/state", "bDeleted=0", "[" + ab + "]").Ok());
}

}  // namespace

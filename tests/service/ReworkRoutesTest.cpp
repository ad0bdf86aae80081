// The rework page's routes on loomserve: the search's filter members and maps counted and
// listed (dates inclusive, states, kinds, staff, process, totals, pages), what they refuse, and
// the deletion of listed ids, all or none, under right 131.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using loomserve::Base64Encode;

namespace {

// Six registrations: [kind, state, worker, day, pieces, process (0 the first, 1 the second)].
struct Registration {
  // State 1 is finished; the filter for unfinished rows takes both 0 and 2.
  int type, state;
  const char* user;
  const char* date;
  // The process is a place in the service's process list, not an id; Seed() turns it into one.
  int pieces, process;
};
// The piece counts all differ, so a count identifies its row and the tests can name expected rows
// by pieces alone. Changing a row, or the order of rows, changes the expected lists, pages and
// totals below.
constexpr Registration kRegistrations[] = {
    {0, 1, "zhangsan", "2026-11-30 23:10:00", 3, 0}, {0, 0, "zhangsan", "2026-12-01 08:00:00", 2, 1},
    {0, 2, "lisi", "2026-12-15 09:00:00", 5, 0},     {1, 0, "lisi", "2026-12-01 10:00:00", 1, 0},
    {1, 1, "wangwu", "2026-12-31 18:00:00", 4, 1},   {0, 0, "wangwu", "2026-12-02", 7, 1},
};

// The six seeded rows carry the order RW-T, which Body() searches by default. The deletion test
// works on rows of RW-DEL, so it leaves the six as the other tests expect them.
class ReworkRoutesTest : public SharedServerTest<ReworkRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply processes = admin.Call("GET", "/basic/process/list", "bDeleted=0");
    // The seeded rows use places 0 and 1 of this list.
    ASSERT_GE(processes.Data().Size(), 2u);
    for (const auto& r : kRegistrations) {
      const long long process = processes.Data()[static_cast<rapidjson::SizeType>(r.process)]["ID"].GetInt64();
      const std::string body = "{\"nType\":" + std::to_string(r.type) + ",\"nFinishState\":" + std::to_string(r.state) +
                               ",\"cUserID\":\"" + r.user + "\",\"dDate\":\"" + r.date +
                               "\",\"nNum\":" + std::to_string(r.pieces) +
                               ",\"nProcessID\":" + std::to_string(process) +
                               ",\"fUnitPrice\":1.15,\"cWeaveOrder\":\"RW-T\",\"cReason\":\"破洞\"}";
      // The rows go in through the test route because they need chosen dates and states, while a
      // registration through /order/rework/add gets the service's time and starts unfinished.
      HttpReply added = admin.Call("POST", "/basic/test/rework/insert", "", body);
      ASSERT_TRUE(added.Ok()) << added.body;
    }
    // A clerk (生产文员) without right 131.
    const std::string clerk =
        "{\"cUserID\":\"rwclerk\",\"cUserName\":\"rwclerk\",\"cPassword\":\"" + Base64Encode("Clerk-Pass1") +
        "\",\"cUserDuty\":\"文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,\"isManager\":0}";
    ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", clerk).Ok());
    // The second factory lets the deletion test offer an id that exists but belongs to someone
    // else.
    ASSERT_TRUE(admin.Call("POST", "/basic/test/factory/create", "code=RWOTHER&password=other-pw1").Ok());
  }

 protected:
  // Returned as text because the search takes its cprocessId as a JSON string.
  std::string ProcessId(int index) {
    HttpReply list = client_.Call("GET", "/basic/process/list", "bDeleted=0");
    return std::to_string(list.Data()[static_cast<rapidjson::SizeType>(index)]["ID"].GetInt64());
  }
  // The suite's registrations only (order RW-T) unless the maps say otherwise.
  static std::string Body(const std::string& members, std::string maps = {}) {
    // A caller that passes maps of its own replaces this default entirely, so it must name
    // cWeaveOrder itself to stay within the suite's rows.
    if (maps.empty()) maps = R"("exactMatchMap": {"cWeaveOrder": "RW-T"})";
    std::string body = "{\"cucode\": \"DEMO01\"," + members;
    // Without members the comma after the factory already leads into the maps, and a second one
    // would break the JSON. With members, as in "ctype": "0", one more is needed before the maps.
    if (!members.empty() && !maps.empty()) body += ",";
    return body + maps + "}";
  }
  long long Count(const std::string& body) {
    HttpReply reply = client_.Call("POST", "/order/rework/get/count", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // The count may come as a JSON string or as a number.
    return reply.Data().IsString() ? std::stoll(reply.Data().GetString()) : reply.Data().GetInt64();
  }
  // The pieces of the listed rows in list order.
  std::vector<int> Pieces(const std::string& body) {
    HttpReply reply = client_.Call("POST", "/order/rework/get/list", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<int> pieces;
    // A reply whose data is no array gives an empty list, the same as no match.
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray()) pieces.push_back(static_cast<int>(row["nNum"].GetInt64()));
    return pieces;
  }
  // The ids of one order's registrations (of the client's factory).
  std::vector<std::string> Ids(const std::string& order) { return Ids(client_, order); }
  // The client is a parameter so that another factory's rows can be listed too. Body() names
  // DEMO01 for either client, yet the deletion test expects the RWOTHER login to see only its own
  // row, so the login's factory has to win over the body's.
  static std::vector<std::string> Ids(HttpsClient& client, const std::string& order) {
    HttpReply reply = client.Call(
        "POST", "/order/rework/get/list", "",
        Body("\"npage\": \"1\",\"nsize\": \"100\"", "\"exactMatchMap\": {\"cWeaveOrder\": \"" + order + "\"}"));
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> ids;
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray()) ids.push_back(std::to_string(row["ID"].GetInt64()));
    return ids;
  }
};

TEST_F(ReworkRoutesTest, TheFiltersCountAndListTheMatchingRegistrations) {
  // Members and maps go to Body() as they are, so empty maps stand for the suite's order. The
  // expected pieces are a multiset because order is the next test's matter.
  struct Case {
    std::string name, members, maps;
    std::multiset<int> pieces;
  } cases[] = {
      {"nothing but the factory", "", "", {3, 2, 5, 1, 4, 7}},
      {"every member empty or all",
       R"("cprocessId": "","cstate": "-1","cuserId": "","startDate": "","endDate": "")",
       "",
       {3, 2, 5, 1, 4, 7}},
      {"defective", "\"ctype\": \"0\"", "", {3, 2, 5, 7}},
      {"rework", "\"ctype\": \"1\"", "", {1, 4}},
      {"finished", "\"cstate\": \"1\"", "", {3, 4}},
      {"not finished takes every other state", "\"cstate\": \"0\"", "", {2, 5, 1, 7}},
      {"one worker", "\"cuserId\": \"lisi\"", "", {5, 1}},
      {"the second process", "\"cprocessId\": \"" + ProcessId(1) + "\"", "", {2, 4, 7}},
      {"one day, its late hour included", R"("startDate": "2026-11-30","endDate": "2026-11-30")", "", {3}},
      {"a month, both ends included", R"("startDate": "2026-12-01","endDate": "2026-12-31")", "", {2, 5, 1, 4, 7}},
      {"only a start", R"("startDate": "2026-12-15","endDate": "")", "", {5, 4}},
      {"the maps filter too",
       "\"ctype\": \"0\"",
       R"("exactMatchMap": {"cUserID": "wangwu","cWeaveOrder": "RW-T"})",
       {7}},
      {"a quote is text, no member",
       "",
       R"("fuzzymatchMap": {"cReason": "\",\"cucode\": \"X"},"exactMatchMap": {"cWeaveOrder": "RW-T"})",
       {}},
  };
  // For example, "only a start" on 2026-12-15 leaves that day's row with 5 pieces and the one of
  // 2026-12-31 with 4. In the last case the quoted text must stay inside the cReason value, where
  // it matches no row, and must not turn into a second cucode.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = Body(c.members, c.maps);
    const std::vector<int> listed = Pieces(body);
    EXPECT_EQ(std::multiset<int>(listed.begin(), listed.end()), c.pieces);
    // The same body goes to both routes, so a filter read by one and missed by the other shows up
    // here.
    EXPECT_EQ(Count(body), static_cast<long long>(c.pieces.size()));
  }
}

TEST_F(ReworkRoutesTest, PagesComeNewestFirstWithTotalsOfEveryMatch) {
  // Newest means last registered, not latest dated: the rows were inserted as 3, 2, 5, 1, 4, 7,
  // and the pages read that backwards, though 4 has the latest date.
  EXPECT_EQ(Pieces(Body(R"("npage": "1","nsize": "4")")), (std::vector<int>{7, 4, 1, 5}));
  EXPECT_EQ(Pieces(Body(R"("npage": "2","nsize": "4")")), (std::vector<int>{2, 3}));
  EXPECT_EQ(Pieces(Body(R"("npage": "1","nsize": "2")",
                        R"("exactMatchMap": {"cWeaveOrder": "RW-T"},"sortMap": {"nNum": "a"})")),
            (std::vector<int>{1, 2}));
  // The page holds one row, but the total must cover every defective one: 3 + 2 + 5 + 7 = 17.
  HttpReply reply = client_.Call("POST", "/order/rework/get/list", "",
                                 Body(R"("ctype": "0","npage": "1","nsize": "1")",
                                      R"("exactMatchMap": {"cWeaveOrder": "RW-T"},"statisticsMap": {"nNum": "1"})"));
  ASSERT_TRUE(reply.Ok()) << reply.body;
  EXPECT_EQ(reply.Data().Size(), 1u);
  // No row has 17 pieces, so this text in the body can only be the total.
  EXPECT_NE(reply.body.find("\"nNum\":17"), std::string::npos) << reply.body;
}

// A page asked after its count (as the page asks them) is the slice of the whole list, in the
// later half too, where the service reads from the end: each order, ties on the sorted member
// included, at every page size.
TEST_F(ReworkRoutesTest, EachPageAfterItsCountIsTheSliceOfTheWholeList) {
  // Compares ids in exact order, so two rows that tie on the sorted member and swap places between
  // pages are noticed.
  const auto ids = [this](const std::string& body) {
    HttpReply reply = client_.Call("POST", "/order/rework/get/list", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<long long> listed;
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray()) listed.push_back(row["ID"].GetInt64());
    return listed;
  };
  // Each sort text begins with its own comma, so the empty one leaves the maps valid. Staff and
  // state repeat among the six rows and give the ties.
  for (const char* sort : {"", R"(,"sortMap": {"dDate": "a"})", R"(,"sortMap": {"cUserID": "d"})",
                           R"(,"sortMap": {"nFinishState": "a"})"}) {
    const std::string maps = std::string(R"("exactMatchMap": {"cWeaveOrder": "RW-T"})") + sort;
    const std::vector<long long> whole = ids(Body(R"("npage": "1","nsize": "100")", maps));
    // The slices below are cut from this list, so it must hold all six rows on its one page.
    ASSERT_EQ(whole.size(), std::size(kRegistrations)) << sort;
    // Sizes 1 and 2 divide six evenly, while 4 leaves a short last page of two.
    for (const std::size_t size : {1u, 2u, 4u}) {
      for (std::size_t first = 0; first < whole.size(); first += size) {
        SCOPED_TRACE(std::string(sort) + " size " + std::to_string(size) + " from " + std::to_string(first));
        const std::string body =
            Body("\"npage\": \"" + std::to_string(first / size + 1) + "\",\"nsize\": \"" + std::to_string(size) + "\"",
                 maps);
        // The count has to come before the list, with the same body; asked the other way round,
        // the page would not follow its count.
        EXPECT_EQ(Count(body), static_cast<long long>(whole.size()));
        // The end is held at the last row: from 4 with size 4 it is min(6, 8) = 6, so page 2 is
        // expected to hold rows 4 and 5.
        const auto end = whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), first + size));
        EXPECT_EQ(ids(body), std::vector<long long>(whole.begin() + static_cast<std::ptrdiff_t>(first), end));
      }
    }
  }
}

TEST_F(ReworkRoutesTest, BadMembersAreRefused) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"a date of another form", Body(R"("startDate": "2026/12/01")")},
      {"an unknown state", Body(R"("cstate": "5")")},
      {"a process that is no number", Body(R"("cprocessId": "套口")")},
      {"an unknown field in a map", Body("", R"("exactMatchMap": {"cNoSuchField": "1"})")},
      {"an unknown member", Body(R"("cWhatever": "1")")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counting and listing must refuse the same body alike, or the page could show a count for a
    // list it cannot get.
    for (const char* path : {"/order/rework/get/count", "/order/rework/get/list"}) {
      HttpReply reply = client_.Call("POST", path, "", c.body);
      EXPECT_EQ(reply.Code(), "100400") << path << ": " << reply.body;
    }
  }
}

TEST_F(ReworkRoutesTest, DeletionTakesEveryIdOrNone) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(client_.Call("POST", "/basic/test/rework/insert", "", R"({"cWeaveOrder":"RW-DEL","nNum":1})").Ok());
  HttpsClient clerk(*server_);
  clerk.Login("rwclerk", "Clerk-Pass1", server_->FactoryCode());
  // Ids come newest first, so ids[2] is the registration inserted first.
  const std::vector<std::string> ids = Ids("RW-DEL");
  ASSERT_EQ(ids.size(), 3u);
  // Another factory's registration of the same order number.
  HttpsClient other(*server_);
  other.Login("admin", "other-pw1", "RWOTHER");
  ASSERT_TRUE(other.Call("POST", "/basic/test/rework/insert", "", R"({"cWeaveOrder":"RW-DEL","nNum":1})").Ok());
  const std::vector<std::string> foreign = Ids(other, "RW-DEL");
  ASSERT_EQ(foreign.size(), 1u);
  // The id is valid and of the clerk's own factory, so only the missing right can cause this
  // refusal.
  HttpReply refused = clerk.Call("POST", "/order/rework/del", "Ids=" + ids[0]);
  EXPECT_EQ(refused.Code(), "100403") << refused.body;

  // The last member is the id the message must name; where it is empty the message is not checked.
  struct Case {
    const char* name;
    std::string ids, code, named;
  } cases[] = {
      {"an unknown id after known ones", ids[0] + "," + ids[1] + ",987654321", "100409", "987654321"},
      {"another factory's id", ids[0] + "," + foreign[0], "100409", foreign[0]},
      {"no ids", "", "100400", ""},
      {"not numbers", ids[0] + ",x", "100400", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", "/order/rework/del", "Ids=" + c.ids);
    EXPECT_EQ(reply.Code(), c.code) << reply.body;
    if (!c.named.empty()) {
      EXPECT_NE(reply.Text("mesg").find(c.named), std::string::npos) << reply.body;
    }
    // The first id is good in every case that lists any, so a deletion made before the bad id was
    // noticed would leave fewer than three.
    EXPECT_EQ(Ids("RW-DEL").size(), 3u);
  }
  HttpReply deleted = client_.Call("POST", "/order/rework/del", "Ids=" + ids[0] + "," + ids[1]);
  ASSERT_TRUE(deleted.Ok()) << deleted.body;
  EXPECT_EQ(Ids("RW-DEL"), std::vector<std::string>{ids[2]});
  // The row with the same order number in the other factory must outlast both the refused and the
  // successful deletion.
  EXPECT_EQ(Ids(other, "RW-DEL"), foreign);
}

}  // namespace

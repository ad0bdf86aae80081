// List paging, counts and the four maps; save, update and delete round trips; factory scoping;
// users; restart — over real HTTPS against the test-item family and the user routes.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <set>

using loomserve::testing::LoomserveProcess;

namespace {

// Builds the JSON of one item by plain formatting, without escaping, so a code or name holding a
// quote or backslash would break the body. The ID of -1 stands for a record not stored yet, and
// the factory code is fixed to DEMO01, which matters when a session of another factory sends it.
std::string Item(const std::string& code, const std::string& name, int qty, double price, bool done,
                 const std::string& date) {
  char buffer[512];
  // The size limit keeps the write inside the buffer, but a longer text would be cut and no longer
  // be valid JSON. The price is written with two decimals, enough for the halves used in the seed:
  // item 3 gives 1.50.
  std::snprintf(
      buffer, sizeof buffer,
      "{\"ID\":-1,\"cCode\":\"%s\",\"cName\":\"%s\",\"nQty\":%d,\"fPrice\":%.2f,\"bDone\":%s,\"dDate\":\"%s\","
      "\"cUCode\":\"DEMO01\"}",
      code.c_str(), name.c_str(), qty, price, done ? "true" : "false", date.c_str());
  return buffer;
}

// Each argument is the inside of a JSON object, such as "nQty": "2" with its quotes, and is pasted
// between braces as it is. An empty argument gives an empty map, so all four maps are present in
// the body even when just one is used.
std::string ListBody(const std::string& fuzzy, const std::string& exact, const std::string& sort,
                     const std::string& statistics) {
  return "{\"fuzzymatchMap\": {" + fuzzy + "},\"exactMatchMap\": {" + exact + "},\"sortMap\": {" + sort +
         "},\"statisticsMap\": {" + statistics + "}}";
}

// Reduces a reply to its item codes in reply order, so one comparison checks which rows came, how
// many, and how they were sorted.
std::vector<std::string> Codes(const HttpReply& reply) {
  std::vector<std::string> out;
  // Data that is no array gives an empty list instead of a failed access in the JSON library.
  // Callers that care about success check Ok() first.
  if (!reply.Data().IsArray()) return out;
  for (const auto& r : reply.Data().GetArray()) out.emplace_back(r["cCode"].GetString());
  return out;
}

// Passing the class itself to the base template lets the base reach the static Seed below. The
// tests take their counts and page contents from that data, so a change to the seed means
// recalculating them.
class RecordRoutesTest : public SharedServerTest<RecordRoutesTest> {
 public:
  static void Seed(LoomserveProcess& server) {
    HttpsClient client(server);
    // The items are inserted through the insert route, which needs the session. The factory must
    // be the one that Item writes into each record, because a record naming another factory is
    // refused.
    client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // 25 items: codes A01..A25; names 红 for odd, 蓝 for even; qty = number; price = number / 2
    for (int i = 1; i <= 25; ++i) {
      // Two digits keep text order equal to number order, A02 before A10, which the sort by cCode
      // relies on. The same digits make the date below: code + 1 skips the letter, so A07 gets
      // 2024-01-07.
      char code[8];
      std::snprintf(code, sizeof code, "A%02d", i);
      std::string name = std::string(i % 2 ? "红色" : "蓝色") + "毛衣_" + std::to_string(i);
      HttpReply reply = client.Call("POST", "/basic/test/item/insert", "",
                                    Item(code, name, i, i / 2.0, i % 5 == 0, "2024-01-" + std::string(code + 1)));
      // A fatal assertion returns from the enclosing function, which is why Seed has to return
      // void. The reply body is printed to show which rule refused the item.
      ASSERT_TRUE(reply.Ok()) << reply.body;
    }
  }
};

// Each case is one body sent to both the list and the count route. The expected values follow from
// the seed: the even numbers up to 25 give 12 blue items, the multiples of 5 give 5 finished ones,
// and the digit 2 occurs in 2, 12 and 20 to 25, which makes 8. Without a sort map the rows are
// expected in the order they were inserted.
TEST_F(RecordRoutesTest, ListMapsPagingAndCounts) {
  struct Case {
    const char* name;
    std::string body, query;
    long long count;                 // count of all matches
    std::vector<std::string> codes;  // the page
  } cases[] = {
      {"everything, first page of 10",
       ListBody("", "", "", ""),
       "nPage=1&nSize=10",
       25,
       {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10"}},
      {"last partial page", ListBody("", "", "", ""), "nPage=3&nSize=10", 25, {"A21", "A22", "A23", "A24", "A25"}},
      {"page past the end", ListBody("", "", "", ""), "nPage=9&nSize=10", 25, {}},
      {"fuzzy text", ListBody("\"cName\": \"蓝色\"", "", "", ""), "nPage=1&nSize=3", 12, {"A02", "A04", "A06"}},
      {"fuzzy on a number",
       ListBody("\"nQty\": \"2\"", "", "", ""),
       "",
       8,
       {"A02", "A12", "A20", "A21", "A22", "A23", "A24", "A25"}},
      {"fuzzy is literal (_ and %)", ListBody("\"cName\": \"%_\"", "", "", ""), "", 0, {}},
      {"exact number as text", ListBody("", "\"nQty\": \"15\"", "", ""), "", 1, {"A15"}},
      {"exact flag", ListBody("", "\"bDone\": \"1\"", "", ""), "", 5, {"A05", "A10", "A15", "A20", "A25"}},
      {"exact text and fuzzy together",
       ListBody("\"cName\": \"红\"", "\"dDate\": \"2024-01-07\"", "", ""),
       "",
       1,
       {"A07"}},
      {"sort descending", ListBody("", "", "\"nQty\": \"d\"", ""), "nPage=1&nSize=3", 25, {"A25", "A24", "A23"}},
      {"sort ascending by text",
       ListBody("\"cName\": \"蓝\"", "", "\"cCode\": \"a\"", ""),
       "nPage=2&nSize=5",
       12,
       {"A12", "A14", "A16", "A18", "A20"}},
      {"field names ignore case", ListBody("", "\"NQTY\": \"3\"", "", ""), "", 1, {"A03"}},
      {"empty body lists all", "", "nPage=1&nSize=2", 25, {"A01", "A02"}},
  };
  // Paging reaches the list call alone. For the blue items sorted by code, page 2 of size 5 skips
  // A02 to A10 and starts at A12, while the count stays 12. A page past the end is a success with
  // no rows, not an error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply page = client_.Call("POST", "/basic/test/item/list", c.query, c.body);
    ASSERT_TRUE(page.Ok()) << page.body;
    EXPECT_EQ(Codes(page), c.codes);
    // The count gets the same filters but no page or size, so it must give the full number of
    // matches whatever page was asked for above.
    HttpReply count = client_.Call("GET", "/basic/test/item/count", "", c.body);
    ASSERT_TRUE(count.Ok()) << count.body;
    EXPECT_EQ(count.Data().GetInt64(), c.count);
  }
}

// The page holds two rows while 13 red items match, so totals taken from the page alone would give
// 1 + 3 = 4 instead of the expected sum.
TEST_F(RecordRoutesTest, StatisticsGoIntoData2AsTotalsOfAllMatches) {
  HttpReply reply = client_.Call("GET", "/basic/test/item/list", "nPage=1&nSize=2",
                                 ListBody("\"cName\": \"红\"", "", "", "\"nQty\": \"1\",\"fPrice\": \"2\""));
  ASSERT_TRUE(reply.Ok()) << reply.body;
  EXPECT_EQ(reply.Data().Size(), 2u);
  const auto& data2 = reply.json["data2"];
  // The type and size are asserted before the element is read, because indexing a missing or empty
  // array would fail inside the JSON library and not as a test failure.
  ASSERT_TRUE(data2.IsArray());
  ASSERT_EQ(data2.Size(), 1u);
  EXPECT_EQ(data2[0]["nQty"].GetInt64(), 169);  // 1 + 3 + ... + 25
  // Each price is half the quantity, so the total is 169 / 2 = 84.5, which a double holds exactly.
  EXPECT_DOUBLE_EQ(data2[0]["fPrice"].GetDouble(), 84.5);
  // With an empty statistics map the member must be absent altogether, not present as an empty
  // array.
  EXPECT_FALSE(client_.Call("GET", "/basic/test/item/list", "", ListBody("", "", "", "")).json.HasMember("data2"));
}

// Takes three records through their whole life and removes them again, so the count is back at the
// seeded 25 before the refusals are tried. A record left behind by a new step here would break
// both count checks.
TEST_F(RecordRoutesTest, SaveUpdateDeleteRoundTrip) {
  HttpReply inserted = client_.Call("POST", "/basic/test/item/insert", "", Item("R1", "往返", 7, 1.25, false, "d"));
  ASSERT_TRUE(inserted.Ok()) << inserted.body;
  long long id = inserted.Data().GetInt64();
  // The item was sent with ID -1, so a positive answer shows that the server assigned its own id.
  // The later steps address the record by it.
  ASSERT_GT(id, 0);

  HttpReply info = client_.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(id));
  ASSERT_TRUE(info.Ok());
  EXPECT_EQ(info.Data()["ID"].GetInt64(), id);
  EXPECT_STREQ(info.Data()["cName"].GetString(), "往返");
  // The flag was sent as the JSON value false and comes back as the number 0. The update below
  // sends it as the number 1, so both forms are accepted on input.
  EXPECT_EQ(info.Data()["bDone"].GetInt(), 0);
  EXPECT_DOUBLE_EQ(info.Data()["fPrice"].GetDouble(), 1.25);
  EXPECT_STREQ(info.Data()["cUCode"].GetString(), "DEMO01");

  // an update changes the members it names and keeps the others
  std::string update = "{\"ID\":" + std::to_string(id) + ",\"nQty\":9,\"bDone\":1}";
  ASSERT_TRUE(client_.Call("POST", "/basic/test/item/update", "", update).Ok());
  info = client_.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(id));
  EXPECT_EQ(info.Data()["nQty"].GetInt(), 9);
  EXPECT_EQ(info.Data()["bDone"].GetInt(), 1);
  EXPECT_STREQ(info.Data()["cName"].GetString(), "往返");

  // save inserts without an id and updates with one
  HttpReply saved = client_.Call("POST", "/basic/test/item/save", "", Item("R2", "保存", 1, 0, false, ""));
  ASSERT_TRUE(saved.Ok());
  long long id2 = saved.Data().GetInt64();
  // R2 was sent with ID -1, which save treats as a new record. The second save names the id it
  // received, and must answer that same id.
  EXPECT_NE(id2, id);
  std::string resave = "{\"ID\":" + std::to_string(id2) + ",\"cName\":\"再存\"}";
  EXPECT_EQ(client_.Call("POST", "/basic/test/item/save", "", resave).Data().GetInt64(), id2);

  // This route answers the whole stored record, where the plain insert answers just the id, so the
  // new id is read from the record's ID member.
  HttpReply record = client_.Call("POST", "/basic/test/item/insert/record", "", Item("R3", "整条", 3, 0, true, ""));
  ASSERT_TRUE(record.Ok());
  EXPECT_STREQ(record.Data()["cCode"].GetString(), "R3");
  long long id3 = record.Data()["ID"].GetInt64();

  // delete by ids (as texts, the way the client sends them) and by key
  HttpReply removed = client_.Call("POST", "/basic/test/item/delete", "",
                                   "[\"" + std::to_string(id) + "\"," + std::to_string(id3) + ",\"999999\"]");
  ASSERT_TRUE(removed.Ok()) << removed.body;
  // Three ids are sent, one of them as a number and one that matches nothing. The unknown one is
  // passed over without an error and the answer counts the two records really deleted.
  EXPECT_EQ(removed.Data().GetInt(), 2);
  EXPECT_TRUE(client_.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(id)).Data().IsNull());
  EXPECT_EQ(client_.Call("POST", "/basic/test/item/delete/code", "", "[\"R2\"]").Data().GetInt(), 1);
  // The three inserted records are gone by now: R1 and R3 by id, R2 by its code.
  EXPECT_EQ(client_.Call("GET", "/basic/test/item/count").Data().GetInt(), 25);

  // refusals write nothing
  EXPECT_EQ(client_.Call("POST", "/basic/test/item/update", "", "{\"ID\":999999,\"nQty\":1}").Code(), "100409");
  EXPECT_EQ(client_.Call("POST", "/basic/test/item/insert", "", Item("A01", "重复", 1, 0, false, "")).Code(), "100409");
  // An empty list is refused with 100400, unlike a list of unknown ids, which simply adds nothing
  // to the number deleted.
  EXPECT_EQ(client_.Call("POST", "/basic/test/item/delete", "", "[]").Code(), "100400");
  EXPECT_EQ(client_.Call("GET", "/basic/test/item/count").Data().GetInt(), 25);
}

// The cases build on each other and must stay in this order. The refused second case leaves U2 as
// it was, the third renames it to u1, and U1 is still held by the first record when the fourth
// tries to take it. The two records are not deleted at the end, so a test counting all items on
// the same server has to run earlier.
TEST_F(RecordRoutesTest, AUniqueCodeIsCheckedAgainstTheOtherRecordsOnly) {
  const long long u1 =
      client_.Call("POST", "/basic/test/item/insert", "", Item("U1", "甲", 1, 0, false, "")).Data().GetInt64();
  const long long u2 =
      client_.Call("POST", "/basic/test/item/insert", "", Item("U2", "乙", 1, 0, false, "")).Data().GetInt64();
  struct Case {
    const char* name;
    long long id;
    const char* code;
    const char* replyCode;
  };
  const Case cases[] = {
      {"its own code again", u1, "U1", "000000"},
      {"another record's code", u2, "U1", "100409"},
      {"the same code in other letter case", u2, "u1", "000000"},
      {"a new record with a taken code", 0, "U1", "100409"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An id of 0 is the table's mark for a new record: the ID member is left out, and save then
    // inserts instead of updating.
    const std::string id = c.id ? "\"ID\":" + std::to_string(c.id) + "," : "";
    EXPECT_EQ(client_.Call("POST", "/basic/test/item/save", "", "{" + id + "\"cCode\":\"" + c.code + "\"}").Code(),
              c.replyCode);
  }
}

TEST_F(RecordRoutesTest, ValuesRouteAnswersOneFieldWithAPathPlaceholder) {
  HttpReply list = client_.Call("GET", "/basic/test/item/list", "nPage=1&nSize=1");
  // With no sort given, the first row must be the first seeded item, A01. Its id goes into the
  // middle of the path in the next call, not into the query.
  long long id = list.Data()[0]["ID"].GetInt64();
  HttpReply values = client_.Call("GET", "/basic/test/item/" + std::to_string(id) + "/codes");
  ASSERT_TRUE(values.Ok()) << values.body;
  ASSERT_EQ(values.Data().Size(), 1u);
  EXPECT_STREQ(values.Data()[0].GetString(), "A01");
}

// Starts its own server because it adds a second factory. Both factories have a user named admin,
// so the factory code given at login decides whose records a session reaches.
TEST(FactoryScopeTest, OneFactoryNeverSeesOrChangesAnothersRecords) {
  LoomserveProcess server;
  HttpsClient setup(server);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=OTHER2&password=other-pw").Ok());
  HttpsClient demo(server), other(server);
  demo.Login("admin", server.AdminPassword(), "DEMO01");
  other.Login("admin", "other-pw", "OTHER2");
  // An empty token would mean the login failed, and the later checks for null and refused replies
  // could then pass for the wrong reason.
  ASSERT_FALSE(other.token.empty());

  long long demoId =
      demo.Call("POST", "/basic/test/item/insert", "", Item("S1", "演示", 1, 0, false, "")).Data().GetInt64();
  // the same unique code is free in the other factory
  HttpReply otherInsert =
      other.Call("POST", "/basic/test/item/insert", "", "{\"cCode\":\"S1\",\"cName\":\"其他\",\"nQty\":2}");
  ASSERT_TRUE(otherInsert.Ok()) << otherInsert.body;

  EXPECT_EQ(Codes(other.Call("GET", "/basic/test/item/list")), std::vector<std::string>{"S1"});
  EXPECT_EQ(other.Call("GET", "/basic/test/item/count").Data().GetInt(), 1);
  // A foreign id behaves like one that does not exist: info answers null, the update is refused,
  // and the delete succeeds with 0 records deleted.
  EXPECT_TRUE(other.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(demoId)).Data().IsNull());
  EXPECT_FALSE(
      other.Call("POST", "/basic/test/item/update", "", "{\"ID\":" + std::to_string(demoId) + ",\"cName\":\"篡改\"}")
          .Ok());
  EXPECT_EQ(other.Call("POST", "/basic/test/item/delete", "", "[" + std::to_string(demoId) + "]").Data().GetInt(), 0);
  // a record naming another factory's code is refused
  EXPECT_EQ(other.Call("POST", "/basic/test/item/insert", "", Item("S2", "x", 1, 0, false, "")).Code(), "100409");
  // the users are apart too
  HttpReply otherUsers = other.Call("GET", "/basic/user/list");
  ASSERT_EQ(otherUsers.Data().Size(), 1u);
  EXPECT_STREQ(otherUsers.Data()[0]["cUCode"].GetString(), "OTHER2");

  // Read back through the owner's session, since the replies to the other factory alone do not
  // prove that the record was left untouched.
  HttpReply demoInfo = demo.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(demoId));
  EXPECT_STREQ(demoInfo.Data()["cName"].GetString(), "演示");
}

TEST(UserRoutesTest, InsertListUpdateDeleteKeepPasswordsHashed) {
  LoomserveProcess server;
  HttpsClient admin(server);
  admin.Login("admin", server.AdminPassword(), "DEMO01");
  // The password travels in Base64 inside the user record, while Login further down takes the
  // plain text.
  std::string user = "{\"ID\":-1,\"cUserID\":\"zhang\",\"cPassword\":\"" + loomserve::Base64Encode("pw-1") +
                     "\",\"cUserName\":\"张三\",\"cUserDuty\":\"工人\",\"nLevel\":0,\"cUCode\":\"DEMO01\","
                     "\"iCanLogin\":1,\"isManager\":0,\"message\":\"TOKENTOKEN\",\"cbindPro\":\"横机,套口\"}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", user).Ok());
  EXPECT_EQ(admin.Call("POST", "/basic/user/insert", "", user).Code(), "100409");  // cUserID taken

  HttpReply info = admin.Call("GET", "/basic/user/info", "cUserID=zhang");
  ASSERT_TRUE(info.Data().IsObject()) << info.body;
  // The stored record is answered with the password and message blanked, although both were sent
  // with content. The process list comes back as sent.
  EXPECT_STREQ(info.Data()["cPassword"].GetString(), "");
  EXPECT_STREQ(info.Data()["message"].GetString(), "");
  EXPECT_STREQ(info.Data()["cbindPro"].GetString(), "横机,套口");
  EXPECT_TRUE(admin.Call("GET", "/basic/user/info", "cUserID=nobody").Data().IsNull());
  long long id = info.Data()["ID"].GetInt64();

  // The seed holds the administrator, seven staff (one of them a manager, three bound to no process,
  // two of one name), the demo clerk and the demo department head.
  constexpr unsigned kSeeded = 10, kSeededNonManagers = 8;
  EXPECT_EQ(admin.Call("GET", "/basic/user/list").Data().Size(), kSeeded + 1);
  // Leaving nIncludeManager out or sending -1 lists everyone, and 0 drops the managers. Two of the
  // ten seeded users are managers and zhang is not, so the lists hold 11 and 9.
  EXPECT_EQ(admin.Call("GET", "/basic/user/list", "nIncludeManager=0").Data().Size(), kSeededNonManagers + 1);
  EXPECT_EQ(admin.Call("POST", "/basic/user/list/view", "nIncludeManager=-1").Data().Size(), kSeeded + 1);
  HttpReply assign = admin.Call("GET", "/basic/user/list/view/assign", "",
                                "{\"nIncludeManager\":1,\"bCollarYarn\":0,\"nFlag\":0,\"filter\":\"张三丰\"}");
  ASSERT_TRUE(assign.Ok()) << assign.body;
  // The user is still named 张三 at this point, so a filter with one more character must find
  // nobody. The update further down gives him that longer name.
  EXPECT_EQ(assign.Data().Size(), 0u);
  assign = admin.Call("GET", "/basic/user/list/view/assign", "",
                      "{\"nIncludeManager\":1,\"bCollarYarn\":0,\"nFlag\":0,\"filter\":\"zhang\"}");
  ASSERT_TRUE(assign.Ok()) << assign.body;
  EXPECT_EQ(assign.Data().Size(), 2u);  // zhang and the seeded zhangsan

  // an update with an empty password keeps the password
  std::string update =
      "{\"ID\":" + std::to_string(id) + ",\"cUserID\":\"zhang\",\"cPassword\":\"\",\"cUserName\":\"张三丰\"}";
  ASSERT_TRUE(admin.Call("POST", "/basic/user/update", "", update).Ok());
  HttpsClient zhang(server);
  zhang.Login("zhang", "pw-1", "DEMO01");
  // Logging in with the first password is the proof that the empty one in the update was not
  // stored, since info never shows the password.
  EXPECT_FALSE(zhang.token.empty());

  ASSERT_TRUE(admin.Call("POST", "/basic/user/delete", "", "[\"zhang\"]").Ok());
  EXPECT_TRUE(admin.Call("GET", "/basic/user/info", "cUserID=zhang").Data().IsNull());

  // the password is nowhere in the store in clear
  std::string dump;
  // SQLite may hold recent writes in the write-ahead log before they reach the main file, so both
  // are searched. A file that is absent is skipped, and the check for a non-empty dump catches the
  // case where neither could be read.
  for (const char* file : {"/loomserve.db", "/loomserve.db-wal"}) {
    std::FILE* f = std::fopen((server.DataDir() + file).c_str(), "rb");
    if (!f) continue;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) dump.append(buffer, n);
    std::fclose(f);
  }
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(dump.find("pw-1"), std::string::npos);
  // The Base64 form is searched for as well, because that is how the password arrived and it is as
  // readable as the plain text.
  EXPECT_EQ(dump.find(loomserve::Base64Encode("pw-1")), std::string::npos);
  EXPECT_EQ(dump.find(server.AdminPassword()), std::string::npos);
}

TEST(RestartTest, KeepsTheDataAndEndsTheSessions) {
  LoomserveProcess server;
  HttpsClient client(server);
  client.Login("admin", server.AdminPassword(), "DEMO01");
  long long id =
      client.Call("POST", "/basic/test/item/insert", "", Item("K1", "持久", 5, 2.5, true, "")).Data().GetInt64();
  ASSERT_GT(id, 0);
  ASSERT_TRUE(client
                  .Call("POST", "/basic/navigation/menu/insert", "",
                        "[{\"menuId\":1,\"menuName\":\"唯一\",\"bShow\":1,\"orderNum\":1}]")
                  .Ok());
  // The item and the menu were both written before this point, so finding them afterwards shows
  // they were on disk and not just in memory.
  server.Restart();
  HttpsClient again(server);
  EXPECT_EQ(again.Call("GET", "/basic/test/item/count").status, 401);
  // The session must exist before the reads below, as the count request without one was answered
  // with status 401.
  again.Login("admin", server.AdminPassword(), "DEMO01");
  HttpReply info = again.Call("GET", "/basic/test/item/info", "ID=" + std::to_string(id));
  ASSERT_TRUE(info.Data().IsObject()) << info.body;
  EXPECT_STREQ(info.Data()["cName"].GetString(), "持久");
  EXPECT_EQ(again.Call("GET", "/basic/navigation/menu/list/nav").Data().Size(), 1u);
  EXPECT_NE(server.Output().find("created factory DEMO01"), std::string::npos);
}

}  // namespace

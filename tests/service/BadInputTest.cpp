// Bad input gets a clear failure (an envelope or a 4xx), never a crash and never a partial write.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

using loomserve::testing::LoomserveProcess;

namespace {

// Sends malformed, mistyped, oversized and misdirected requests to a running server and checks the
// form of each refusal. Seed stores three items, and ExpectUnchanged compares the listed items
// with them after each refused body, so a partial write shows up in the case that caused it. The
// tests rely on these same rows, so a test added here must leave no item behind and change none.
// The last test mixes good and broken requests to show that a failure does not spoil the next
// reply.
class BadInputTest : public SharedServerTest<BadInputTest> {
 public:
  static void Seed(LoomserveProcess& server) {
    HttpsClient client(server);
    client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // All three get the same name and quantity, so ExpectUnchanged can check each row against two
    // constants, whatever order the list comes in.
    for (const char* code : {"B1", "B2", "B3"})
      ASSERT_TRUE(client
                      .Call("POST", "/basic/test/item/insert", "",
                            std::string("{\"cCode\":\"") + code + "\",\"cName\":\"原样\",\"nQty\":1}")
                      .Ok());
  }

 protected:
  // The three items as they were: nothing was written.
  void ExpectUnchanged() {
    // The ASSERTs below leave only this helper, not the calling test, so the remaining bad inputs
    // are still tried after a mismatch.
    HttpReply list = client_.Call("GET", "/basic/test/item/list");
    ASSERT_TRUE(list.Ok()) << list.body;
    // The count comes first because the loop below would pass on an empty list. A replace that
    // kept its two good records would give 2 rows, or 5 if the old ones also stayed.
    ASSERT_EQ(list.Data().Size(), 3u);
    for (const auto& r : list.Data().GetArray()) {
      EXPECT_STREQ(r["cName"].GetString(), "原样");
      EXPECT_EQ(r["nQty"].GetInt(), 1);
    }
  }
};

TEST_F(BadInputTest, RefusedBodiesAnswerAFailureAndWriteNothing) {
  // A real id lets the update and delete cases aim at a stored row, so a write that slips through
  // hits something ExpectUnchanged can see.
  long long id = client_.Call("GET", "/basic/test/item/list").Data()[0]["ID"].GetInt64();
  std::string idText = std::to_string(id);
  struct Case {
    const char* name;
    const char* path;
    // These are std::string because some bodies are built at run time. The nested case is 200000
    // opening and 200000 closing brackets, balanced, so only its depth is unusual; 9u << 20 is
    // 9437184 characters of name. In the invalid text, C3 announces a two-byte UTF-8 character but
    // 28 cannot be its second byte.
    std::string query, body;
  } cases[] = {
      {"malformed JSON", "/basic/test/item/insert", "", "{\"cCode\": \"X1\","},
      {"trailing garbage", "/basic/test/item/insert", "", "{\"cCode\": \"X1\"} x"},
      {"not an object", "/basic/test/item/insert", "", "[1,2]"},
      {"empty body", "/basic/test/item/insert", "", ""},
      {"unknown field", "/basic/test/item/insert", "", "{\"cCode\":\"X1\",\"cColour\":\"红\"}"},
      {"text for a number", "/basic/test/item/insert", "", "{\"cCode\":\"X1\",\"nQty\":\"5\"}"},
      {"number for a text", "/basic/test/item/insert", "", "{\"cCode\":7}"},
      {"fraction for an int", "/basic/test/item/insert", "", "{\"cCode\":\"X1\",\"nQty\":1.5}"},
      {"null value", "/basic/test/item/insert", "", "{\"cCode\":\"X1\",\"cName\":null}"},
      {"flag out of range", "/basic/test/item/insert", "", "{\"cCode\":\"X1\",\"bDone\":2}"},
      {"required field empty", "/basic/test/item/insert", "", "{\"cCode\":\" \",\"cName\":\"x\"}"},
      {"invalid UTF-8", "/basic/test/item/insert", "", "{\"cCode\":\"\xC3\x28\"}"},
      {"update naming a bad field", "/basic/test/item/update", "", "{\"ID\":" + idText + ",\"nQty\":9,\"zzz\":1}"},
      {"update without id", "/basic/test/item/update", "", "{\"nQty\":9}"},
      {"id of wrong type", "/basic/test/item/update", "", "{\"ID\":\"" + idText + "\",\"nQty\":9}"},
      {"replace with one bad record", "/basic/test/item/replace", "",
       "[{\"cCode\":\"N1\"},{\"cCode\":\"N2\"},{\"cCode\":\"N3\",\"nQty\":\"x\"}]"},
      {"replace with a duplicate", "/basic/test/item/replace", "", "[{\"cCode\":\"N1\"},{\"cCode\":\"N1\"}]"},
      {"delete with a bad id", "/basic/test/item/delete", "", "[\"" + idText + "\",\"abc\"]"},
      {"delete with an object", "/basic/test/item/delete", "", "{\"ID\":" + idText + "}"},
      {"list: unknown map field", "/basic/test/item/list", "", "{\"fuzzymatchMap\": {\"cNope\": \"1\"}}"},
      {"list: unknown member", "/basic/test/item/list", "", "{\"fuzzymatchMap\": {},\"evil\": 1}"},
      {"list: map not an object", "/basic/test/item/list", "", "{\"exactMatchMap\": [1]}"},
      {"list: value of wrong kind", "/basic/test/item/list", "", "{\"exactMatchMap\": {\"cCode\": {\"a\":1}}}"},
      {"list: exact value not a number", "/basic/test/item/list", "", "{\"exactMatchMap\": {\"nQty\": \"1 OR 1=1\"}}"},
      {"list: SQL in a field name", "/basic/test/item/list", "",
       "{\"sortMap\": {\"nQty; DROP TABLE f_test_item\": \"a\"}}"},
      {"list: bad sort direction", "/basic/test/item/list", "", "{\"sortMap\": {\"nQty\": \"up\"}}"},
      {"list: two sort fields", "/basic/test/item/list", "", "{\"sortMap\": {\"nQty\": \"a\",\"cCode\": \"d\"}}"},
      {"list: totals of a text", "/basic/test/item/list", "", "{\"statisticsMap\": {\"cName\": \"1\"}}"},
      {"list: bad page", "/basic/test/item/list", "nPage=0&nSize=10", ""},
      {"list: page without size", "/basic/test/item/list", "nPage=1", ""},
      {"list: huge page size", "/basic/test/item/list", "nPage=1&nSize=99999999", ""},
      {"deeply nested JSON", "/basic/test/item/insert", "", std::string(200000, '[') + std::string(200000, ']')},
      {"JSON over the size limit", "/basic/test/item/insert", "",
       "{\"cCode\":\"X9\",\"cName\":\"" + std::string(9u << 20, 'a') + "\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    // A refused body is still answered with HTTP status 200; the failure is told by the code
    // inside the envelope. Only 300 characters of the reply go to the log.
    EXPECT_EQ(reply.status, 200) << reply.body.substr(0, 300);
    EXPECT_TRUE(reply.json.IsObject()) << reply.body.substr(0, 300);
    EXPECT_NE(reply.Code(), "000000");
    // An empty code also differs from "000000", so the check above would not notice it.
    EXPECT_FALSE(reply.Code().empty());
    EXPECT_FALSE(reply.Text("mesg").empty());
    ExpectUnchanged();
  }
}

TEST_F(BadInputTest, PathsThatLeaveTheirPlaceAreRefused) {
  // The loop variable is a std::string because two plain literals could not be joined with +
  // below. %2e decodes to a dot, %2F to a slash and %00 to a zero byte, so plain and encoded forms
  // are both tried.
  for (std::string path :
       {"/basic/basic/../basic/user/list", "/basic/basic/%2e%2e/basic/user/list", "/oss/FACTORY/../loomserve.db",
        "/oss/%2e%2e/loomserve.db", "/oss/..%2Floomserve.db", "/oss/FACTORY/.staging/x", "/oss/a%00b"}) {
    SCOPED_TRACE(path);
    HttpReply reply = client_.Raw("GET", path + "?t=" + client_.token);
    // Here the HTTP status itself carries the refusal: 400 to 499 passes, while 200 or 500 fails.
    EXPECT_GE(reply.status, 400);
    EXPECT_LT(reply.status, 500);
    // An SQLite database file begins with the text "SQLite format 3", so this word in a reply
    // would betray database content or a raw database error.
    EXPECT_EQ(reply.body.find("SQLite"), std::string::npos);
  }
  EXPECT_TRUE(client_.Call("GET", "/basic/test/item/count").Ok());  // still serving
}

TEST_F(BadInputTest, KeptAliveConnectionSurvivesGetBodiesAndFailures) {
  // GET with a body on one kept-alive connection: each reply must belong to its request.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // The code cycles B1, B2, B3, B1, so neighbouring rounds never ask for the same item and a
    // reply left over from the round before has the wrong code.
    std::string exact = "{\"exactMatchMap\": {\"cCode\": \"B" + std::to_string(i % 3 + 1) + "\"}}";
    HttpReply reply = client_.Call("GET", "/basic/test/item/list", "", exact);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ASSERT_EQ(reply.Data().Size(), 1u);
    EXPECT_EQ(std::string(reply.Data()[0]["cCode"].GetString()), "B" + std::to_string(i % 3 + 1));
    // The cut-off JSON sits between two good requests: were part of its body left unread on the
    // connection, the next round would be misread.
    EXPECT_FALSE(client_.Call("GET", "/basic/test/item/list", "", "{\"bad\"").Ok());
  }
}

}  // namespace

// The order pick list without finished orders leaves an order out exactly when its isFinished
// member is a whole number other than 0 (a real, a text, true or false, null or a missing member
// read as 0): an order written straight into the store with each kind of member is in the list
// with the finished ones, and in the list without them as that reading says, the same record in
// both.
#include "Database.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

class OrderPickFinishedTest : public ::testing::Test {
 protected:
  void SetUp() override { client_.Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode()); }

  // The orders of the list whose number holds "AWK-", by number, each as JSON text.
  std::map<std::string, std::string> Listed(bool withFinished) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/list/common",
                                   std::string("cUCode=") + server_.FactoryCode() +
                                       "&bIncludeOA=0&bNeedCheck=0&bIncludeFinished=" + (withFinished ? "1" : "0") +
                                       "&bIncludeInvalid=0&bIncludeLocked=0&cCode=AWK-");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, std::string> orders;
    if (!reply.Data().IsArray()) return orders;
    std::string previous;
    for (const auto& order : reply.Data().GetArray()) {
      const std::string number = order["cWeaveOrder"].GetString();
      EXPECT_LT(previous, number) << "in the order of the numbers";
      previous = number;
      rapidjson::StringBuffer text;
      rapidjson::Writer<rapidjson::StringBuffer> writer(text);
      order.Accept(writer);
      orders[number] = text.GetString();
    }
    return orders;
  }

  loomserve::testing::LoomserveProcess server_;
  HttpsClient client_{server_};
};

TEST_F(OrderPickFinishedTest, AnOrderIsLeftOutAsItsMemberReadsAsAWholeNumber) {
  const struct {
    const char* name;
    const char* members;  // after the number
    bool kept;
  } cases[] = {
      {"missing", "", true},
      {"null", R"(,"isFinished":null)", true},
      {"zero", R"(,"isFinished":0)", true},
      {"one", R"(,"isFinished":1)", false},
      {"two", R"(,"isFinished":2)", false},
      {"negative", R"(,"isFinished":-1)", false},
      {"minus zero", R"(,"isFinished":-0)", true},
      {"a text of one", R"(,"isFinished":"1")", true},
      {"a text of zero", R"(,"isFinished":"0")", true},
      {"an empty text", R"(,"isFinished":"")", true},
      {"true", R"(,"isFinished":true)", true},
      {"false", R"(,"isFinished":false)", true},
      {"a half", R"(,"isFinished":0.5)", true},
      {"minus a half", R"(,"isFinished":-0.5)", true},
      {"one and a half", R"(,"isFinished":1.5)", true},
      {"one as a real", R"(,"isFinished":1.0)", true},
      {"zero as a real", R"(,"isFinished":0.0)", true},
      {"an exponent", R"(,"isFinished":1e2)", true},
      {"a small exponent", R"(,"isFinished":1e-3)", true},
      {"the largest whole number", R"(,"isFinished":9223372036854775807)", false},
      {"the smallest whole number", R"(,"isFinished":-9223372036854775808)", false},
      {"a huge real", R"(,"isFinished":1e18)", true},
      {"beyond the whole numbers", R"(,"isFinished":9223372036854775808)", true},
      {"an array", R"(,"isFinished":[1])", true},
      {"an object", R"(,"isFinished":{"isFinished":1})", true},
      {"true elsewhere, finished", R"(,"cMemo":"true","bShangjiSuccess":true,"isFinished":1)", false},
      {"true elsewhere, unfinished", R"(,"cMemo":"true","isFinished":0)", true},
      {"twice, first zero", R"(,"isFinished":0,"isFinished":1)", true},
      {"twice, first one", R"(,"isFinished":1,"isFinished":0)", false},
  };
  {
    loomserve::Connection db(server_.DataDir() + "/loomserve.db");
    int n = 0;
    for (const auto& c : cases) {
      char number[16];
      std::snprintf(number, sizeof number, "AWK-%02d", ++n);
      db.Exec("INSERT INTO f_order (ucode, doc) VALUES ('" + server_.FactoryCode() + R"(', '{"cWeaveOrder":")" +
              number + "\"" + c.members + "}')");
    }
  }
  const std::map<std::string, std::string> all = Listed(true), unfinished = Listed(false);
  ASSERT_EQ(all.size(), std::size(cases));
  int n = 0;
  for (const auto& c : cases) {
    char number[16];
    std::snprintf(number, sizeof number, "AWK-%02d", ++n);
    SCOPED_TRACE(c.name);
    const auto found = unfinished.find(number);
    EXPECT_EQ(found != unfinished.end(), c.kept);
    if (found != unfinished.end()) {
      EXPECT_EQ(found->second, all.at(number)) << "the same record";
    }
  }
}

}  // namespace

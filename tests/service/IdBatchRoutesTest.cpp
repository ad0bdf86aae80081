// Id arrays of the batch routes: each id counts once, more than the limit is refused at once (a
// huge array of one repeated id no longer holds every other write of every factory), an unknown
// id refuses the whole batch, and the costs an account may not see stay hidden with the fields
// that would give them away.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

class IdBatchRoutesTest : public SharedServerTest<IdBatchRoutesTest> {
 protected:
  long long OrderId() {
    HttpReply order = client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001");
    EXPECT_TRUE(order.Ok()) << order.body;
    return order.Data()["ID"].GetInt64();
  }
  long long PrintCount() {
    return client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001").Data()["nPrintCount"].GetInt64();
  }
  long long RecordId() {
    HttpReply records = client_.Call("GET", "/order/trans/get/list/2", "cCode=JG20260001");
    EXPECT_TRUE(records.Ok() && records.Data().Size() > 0) << records.body;
    return records.Data()[0]["ID"].GetInt64();
  }
  // count copies of the id, joined by ",".
  static std::string Copies(long long id, std::size_t count) {
    std::string out;
    out.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(id);
    return out;
  }
  std::string StateBody(const std::string& ids) {
    return R"({"cmemo":"","cucode":"DEMO01","ntype":2,"ids":[)" + ids + "]}";
  }
};

TEST_F(IdBatchRoutesTest, ABatchOverTheLimitIsRefusedWhileOtherWritesAreAnswered) {
  const long long order = OrderId();
  const long long record = RecordId();
  const std::string huge = Copies(order, 200000);
  struct Case {
    const char* path;
    std::string query, body;
  } cases[] = {
      {"/order/mgn/check", "", StateBody(huge)},
      {"/order/mgn/urgent", "", StateBody(huge)},
      {"/order/mgn/update/order/printcount", "", "[" + huge + "]"},
      {"/order/trans/change/price", "fPrice=9.99", "[" + Copies(record, 200000) + "]"},
      {"/order/trans/change/transmemo", "cTransmemo=x", "[" + Copies(record, 1001) + "]"},
      {"/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + Copies(record, 1001), ""},
  };
  const long long printsBefore = PrintCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A small write of another client while the batch is sent.
    HttpsClient big(*server_);
    big.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    auto batch = std::async(std::launch::async, [&] { return big.Call("POST", c.path, c.query, c.body); });
    HttpReply small =
        client_.Call("POST", "/basic/test/item/insert", "", R"({"cCode":"B-)" + std::string(c.path) + "\"}");
    EXPECT_TRUE(small.Ok()) << small.body;
    HttpReply reply = batch.get();
    EXPECT_EQ(reply.Code(), "100400") << reply.body.substr(0, 300);
    EXPECT_NE(reply.Text("mesg").find("一次最多处理 1000 个 id"), std::string::npos) << reply.Text("mesg");
  }
  EXPECT_EQ(PrintCount(), printsBefore);
  HttpReply kept = client_.Call("GET", "/order/trans/get/list/2", "cCode=JG20260001");
  for (const auto& row : kept.Data().GetArray()) {
    if (row["ID"].GetInt64() == record && row.HasMember("fUnitGongJia")) {
      EXPECT_NE(row["fUnitGongJia"].GetDouble(), 9.99);
    }
  }
}

TEST_F(IdBatchRoutesTest, RepeatedIdsCountOnceAndAnUnknownIdChangesNothing) {
  const long long order = OrderId();
  const long long before = PrintCount();
  // Up to the limit, a repeated id is one id: one print more, one order rushed.
  ASSERT_TRUE(client_.Call("POST", "/order/mgn/update/order/printcount", "", "[" + Copies(order, 1000) + "]").Ok());
  EXPECT_EQ(PrintCount(), before + 1);
  HttpReply rushed = client_.Call("POST", "/order/mgn/urgent", "", StateBody(Copies(order, 3)));
  ASSERT_TRUE(rushed.Ok()) << rushed.body;
  EXPECT_EQ(client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001").Data()["nJiaJi"].GetInt64(), 2);
  const long long record = RecordId();
  HttpReply changed =
      client_.Call("POST", "/order/trans/change/transmemo", "cTransmemo=once", "[" + Copies(record, 5) + "]");
  ASSERT_TRUE(changed.Ok()) << changed.body;
  EXPECT_EQ(changed.Data().GetInt64(), 1);

  // An unknown id among known ones: refused whole, nothing changed.
  HttpReply refused = client_.Call("POST", "/order/mgn/unurgent", "", StateBody(std::to_string(order) + ",987654321"));
  EXPECT_EQ(refused.Code(), "100409") << refused.body;
  EXPECT_NE(refused.Text("mesg").find("987654321"), std::string::npos) << refused.body;
  EXPECT_EQ(client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001").Data()["nJiaJi"].GetInt64(), 2);
  EXPECT_EQ(client_.Call("POST", "/order/mgn/update/order/printcount", "", "[" + std::to_string(order) + ",987654321]")
                .Code(),
            "100409");
  EXPECT_EQ(PrintCount(), before + 1);
  EXPECT_EQ(client_.Call("POST", "/order/trans/change/transmemo", "cTransmemo=x", "[987654321]").Code(), "100409");
}

// The order's total is its unit price times its pieces: who may not see the total sees no unit
// price either, and a save of such an account keeps the stored prices.
TEST_F(IdBatchRoutesTest, HiddenCostsHideTheUnitPriceAndSavesKeepIt) {
  const long long order = OrderId();
  ASSERT_TRUE(client_
                  .Call("POST", "/order/mgn/update", "",
                        R"({"rd":{"ID":)" + std::to_string(order) + R"(,"fUnitPrice":12.5,"fSumPrice":0}})")
                  .Ok());
  const std::string account = R"({"cUserID":"nocost","cUserName":"nocost","cPassword":")" +
                              loomserve::Base64Encode("NoCost-Pass1") +
                              R"(","cPermissionScheme":"生产文员","iCanLogin":1,"isManager":0,"nOperatorPower":1})";
  ASSERT_TRUE(client_.Call("POST", "/basic/user/insert", "", account).Ok());
  HttpsClient clerk(*server_);
  clerk.Login("nocost", "NoCost-Pass1", server_->FactoryCode());
  ASSERT_FALSE(clerk.token.empty());

  HttpReply seen = clerk.Call("GET", "/order/mgn/get/detail", "cOrder=JG20260001");
  ASSERT_TRUE(seen.Ok()) << seen.body;
  EXPECT_EQ(seen.Data()["orderTotalPrice"].GetDouble(), 0.0);
  EXPECT_EQ(seen.Data()["rd"]["fUnitPrice"].GetDouble(), 0.0);
  EXPECT_EQ(seen.Data()["rd"]["fSumPrice"].GetDouble(), 0.0);
  // The clerk saves the header as read (prices 0) with a new remark: the prices stay.
  ASSERT_TRUE(clerk
                  .Call("POST", "/order/mgn/update", "",
                        R"({"rd":{"ID":)" + std::to_string(order) + R"(,"fUnitPrice":0,"cMemo":"文员改"}})")
                  .Ok());
  HttpReply stored = client_.Call("GET", "/order/mgn/get/detail", "cOrder=JG20260001");
  EXPECT_EQ(stored.Data()["rd"]["fUnitPrice"].GetDouble(), 12.5);
  EXPECT_STREQ(stored.Data()["rd"]["cMemo"].GetString(), "文员改");
  EXPECT_GT(stored.Data()["orderTotalPrice"].GetDouble(), 0.0);
}

// Another factory's order number is answered exactly as a number no factory holds.
TEST_F(IdBatchRoutesTest, AnotherFactorysOrderNumberAnswersAsAnUnknownOne) {
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=BATCHO&password=Other-pass-1").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "Other-pass-1", "BATCHO");
  ASSERT_FALSE(other.token.empty());
  const struct {
    const char* path;
    const char* parameter;
  } reads[] = {{"/order/mgn/get/detail", "cOrder"},
               {"/order/mgn/get", "cOrder"},
               {"/order/mgn/get/info/for/trans", "cWeaveOrder"},
               {"/order/mgn/check/belongto", "cWeaveOrder"}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read.path);
    HttpReply theirs = other.Call("GET", read.path, std::string(read.parameter) + "=JG20260001");
    HttpReply unknown = other.Call("GET", read.path, std::string(read.parameter) + "=JG-NO-SUCH");
    // The number asked may come back; nothing else may differ.
    std::string expected = unknown.Text("mesg");
    if (auto at = expected.find("JG-NO-SUCH"); at != std::string::npos) expected.replace(at, 10, "JG20260001");
    EXPECT_EQ(theirs.Code(), unknown.Code()) << theirs.body;
    EXPECT_EQ(theirs.Text("mesg"), expected) << theirs.body;
  }
}

}  // namespace

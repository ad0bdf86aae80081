// Bindings, settlements, loss rates and material preparation on loomserve: what the replacing
// and changing routes refuse (and leave as it was), the user's bound process names, a factory's
// data kept from another, rates without drawn yarn, and material rows merged over two orders.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Posts requests to the binding, rate and report routes from the seed factory, and once from a
// second one, compares the reply codes with the expected ones, and reads the state back through
// the listing routes to see what a request left behind. The helpers turn logins and process names
// into the ids that the bodies need and fold a user's bindings into one text. Seed has to run
// first, because the tests log in to the factory and weigh the order it adds.
class ProductionRoutesTest : public SharedServerTest<ProductionRoutesTest> {
 public:
  // The weights of the new order give the material test its figures: 10 pieces at 0.5 make 5.0 of
  // C01 without a dye lot, and 10 at 0.25 make 2.5 of C01 in G7.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(admin.Call("POST", "/basic/test/factory/create", "code=PRODOTHER&password=other-pw1").Ok());
    // A second order sharing the seed order's main colour C01, with another dye lot too.
    HttpReply added = admin.Call(
        "POST", "/order/mgn/add", "",
        R"({"rd":{"cWeaveOrder":"JG-P2","cKuanhao":"K-P2","nTotalQuantity":10},"weights":[)"
        R"({"nRowNo":0,"nJianshu":10,"cSehao":"C01","cSewei":"主色","cChiMa":"S","cCylinder":"","fWeight":0.5},)"
        R"({"nRowNo":0,"nJianshu":10,"cSehao":"C01","cSewei":"主色","cChiMa":"M","cCylinder":"G7","fWeight":0.25}]})");
    ASSERT_TRUE(added.Ok()) << added.body;
  }

 protected:
  long long UserId(const std::string& login) {
    HttpReply info = client_.Call("GET", "/basic/user/info", "cUserID=" + login);
    EXPECT_TRUE(info.Ok()) << info.body;
    return info.Data()["ID"].GetInt64();
  }
  // Matches the whole name and gives the id as text, ready to be pasted into a query or a JSON
  // body; a name that is not listed gives "0".
  std::string ProcessId(const std::string& name) {
    HttpReply list = client_.Call("GET", "/basic/process/list", "bDeleted=0");
    for (const auto& process : list.Data().GetArray())
      if (name == process["cName"].GetString()) return std::to_string(process["ID"].GetInt64());
    return "0";
  }
  // Each name is followed by a semicolon in the order of the reply, so a comparison with this text
  // also notices a changed order or a double; no bindings give an empty text.
  std::string Bindings(const std::string& login) {
    HttpReply reply = client_.Call("GET", "/basic/user/user/bind/2", "cUserID=" + login);
    std::string names;
    for (const auto& binding : reply.Data().GetArray()) names += std::string(binding["cProcessName"].GetString()) + ";";
    return names;
  }
};

TEST_F(ProductionRoutesTest, BindingReplacementsRefusedAsAWholeOrStoredWithTheUsersProcessNames) {
  const std::string uid = std::to_string(UserId("wangwu"));
  const std::string pressing = ProcessId("整烫"), knitting = ProcessId("横机");
  ASSERT_EQ(Bindings("wangwu"), "整烫;包装;");
  // A body of the wrong shape gets 100400 (an id on an element, no process, no array), while a
  // readable one that names a wrong user or an unknown process gets 100409.
  struct Case {
    const char* name;
    std::string query, body, code;
  } refused[] = {
      {"an element with an id", "nUID=" + uid, "[{\"id\":1,\"nProcessID\":" + pressing + "}]", "100400"},
      {"another user's id", "nUID=" + uid, "[{\"UID\":1,\"nProcessID\":" + pressing + "}]", "100409"},
      {"an unknown process after a good one", "nUID=" + uid,
       "[{\"nProcessID\":" + knitting + "},{\"nProcessID\":987654}]", "100409"},
      {"no process", "nUID=" + uid, "[{\"UID\":" + uid + "}]", "100400"},
      {"an unknown user", "nUID=987654", "[]", "100409"},
      {"not an array", "nUID=" + uid, "{\"nProcessID\":" + pressing + "}", "100400"},
  };
  for (const auto& c : refused) {
    HttpReply reply = client_.Call("POST", "/basic/user/insert/bind", c.query, c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    // In the case of a good process followed by an unknown one, 横机 would appear here if elements
    // were stored one at a time before all were checked.
    EXPECT_EQ(Bindings("wangwu"), "整烫;包装;") << c.name;
  }
  // Replaces the two bindings by one: both elements name the same process, one with the user's own
  // UID and a made-up name, the other without either.
  HttpReply stored = client_.Call("POST", "/basic/user/insert/bind", "nUID=" + uid,
                                  "[{\"UID\":" + uid + ",\"nProcessID\":" + knitting + ",\"cUserName\":\"冒名\"}," +
                                      "{\"nProcessID\":" + knitting + "}]");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  EXPECT_EQ(Bindings("wangwu"), "横机;");  // a process named twice is bound once
  HttpReply user = client_.Call("GET", "/basic/user/info", "cUserID=wangwu");
  EXPECT_EQ(std::string(user.Data()["cbindPro"].GetString()), "横机");
  // The filter 王 matches 王五 but not the 冒名 sent in the body, so a row is found only if the user's
  // own name is the one listed.
  HttpReply byProcess = client_.Call("POST", "/basic/user/list/process/bind", "nProcessID=" + knitting,
                                     R"({"fuzzymatchMap": {"cUserName": "王"}})");
  ASSERT_TRUE(byProcess.Ok());
  ASSERT_EQ(byProcess.Data().Size(), 1u);
  EXPECT_EQ(std::string(byProcess.Data()[0]["cUserName"].GetString()), "王五");  // the user's, not the body's
  EXPECT_EQ(client_.Call("POST", "/basic/user/list/fr/bind", "", R"({"fuzzymatchMap": {"cRemark": "x"}})").Code(),
            "100400");
  // An empty array is a valid replacement and clears the user, whereas the same body for an
  // unknown user was refused above.
  ASSERT_TRUE(client_.Call("POST", "/basic/user/insert/bind", "nUID=" + uid, "[]").Ok());
  EXPECT_EQ(Bindings("wangwu"), "");

  // Another factory sees none of them.
  HttpsClient other(*server_);
  other.Login("admin", "other-pw1", "PRODOTHER");
  HttpReply foreign = other.Call("POST", "/basic/user/list/fr/bind", "", "{}");
  ASSERT_TRUE(foreign.Ok()) << foreign.body;
  EXPECT_EQ(foreign.Data().Size(), 0u);
}

TEST_F(ProductionRoutesTest, RateChangesRefuseForeignFactoriesBadRatesAndUnknownIds) {
  HttpReply records = client_.Call("GET", "/order/trans/get/list/2", "cCode=JG20260001");
  const std::string id = std::to_string(records.Data()[0]["ID"].GetInt64());
  const double before = records.Data()[0]["fUnitGongJia"].GetDouble();
  // The list with a valid id followed by 0 must be refused whole, or the first record would
  // already carry the new rate when it is read again after the loop.
  struct Case {
    const char* path;
    std::string body, code;
  } refused[] = {
      {"/order/financial/settle/modify/gj/trans", R"({"cucode": "PRODOTHER","funitGongJia": 2.00,"ids": [)" + id + "]}",
       "100409"},
      {"/order/financial/settle/modify/gj/trans", R"({"cucode": "DEMO01","funitGongJia": -1.00,"ids": [)" + id + "]}",
       "100400"},
      {"/order/financial/settle/modify/gj/trans", R"({"cucode": "DEMO01","funitGongJia": 2.00,"ids": [")" + id + "\"]}",
       "100400"},
      {"/order/financial/settle/modify/gj/trans", R"({"cucode": "DEMO01","funitGongJia": 2.00,"ids": [)" + id + ",0]}",
       "100409"},
      {"/order/financial/settle/modify/gj/order",
       R"({"cucode": "DEMO01","funitGongJia": 2.00,"orderList": ["JG20260001"]})", "100400"},
      {"/order/financial/settle/modify/gj/color2",
       R"([{"cucode": "PRODOTHER","cuserID": "zhangsan","funitGongJia": 2}])", "100409"},
      {"/order/financial/settle/modify/unitprice", R"({"cucode": "DEMO01","fprice": "x","ids": [] })", "100400"},
  };
  for (const auto& c : refused) {
    HttpReply reply = client_.Call("POST", c.path, "", c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.body << ": " << reply.body;
  }
  records = client_.Call("GET", "/order/trans/get/list/2", "cCode=JG20260001");
  EXPECT_EQ(records.Data()[0]["fUnitGongJia"].GetDouble(), before);
  EXPECT_EQ(client_.Call("GET", "/order/financial/settle/get/gj/jsd", "cUserId=zhangsan&nSortType=3").Code(), "100400");
}

TEST_F(ProductionRoutesTest, RatesWithoutDrawnYarnAreZeroAndMaterialRowsStayPerOrder) {
  // Books only a return, so nothing is drawn on JG-P2 and a rate divided by the drawn weight would
  // have no divisor.
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/test/yarn/move/insert", "",
                        R"({"cWeaveOrder":"JG-P2","cUserID":"lisi","cColorName":"C01","cColorCylinder":"G7",)"
                        R"("cType":"退回","fWeight":1.5,"dDate":"2026-01-01"})")
                  .Ok());
  HttpReply rate = client_.Call("GET", "/order/report/all/weaveorder/loss/rate", "cWeaveOrders=JG-P2");
  ASSERT_TRUE(rate.Ok()) << rate.body;
  ASSERT_EQ(rate.Data().Size(), 1u);
  EXPECT_EQ(rate.Data()[0]["LossRate"].GetDouble(), 0.0);

  HttpReply apart = client_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=JG-P2&nType=1");
  ASSERT_TRUE(apart.Ok()) << apart.body;
  ASSERT_EQ(apart.Data().Size(), 2u);  // C01 without a dye lot, C01 of G7
  EXPECT_DOUBLE_EQ(apart.Data()[0]["fWeightAll"].GetDouble(), 5.0);
  EXPECT_DOUBLE_EQ(apart.Data()[0]["fWeightUsed"].GetDouble(), 0.0);  // G7 is the other weight's
  // With nType=1 the returned yarn is taken off the drawn: 0 - 1.5 = -1.5, so the used weight may
  // be negative.
  EXPECT_DOUBLE_EQ(apart.Data()[1]["fWeightUsed"].GetDouble(), -1.5);
  HttpReply received = client_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=JG-P2&nType=0");
  ASSERT_TRUE(received.Ok()) << received.body;
  EXPECT_DOUBLE_EQ(received.Data()[1]["fWeightUsed"].GetDouble(), 0.0);  // nothing received yet
  // JG-NONE adds no row and does not make the request fail.
  HttpReply orders =
      client_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=JG20260001,JG-P2,JG-NONE&nType=1");
  ASSERT_TRUE(orders.Ok()) << orders.body;
  const auto& first = orders.Data()[0];
  EXPECT_EQ(std::string(first["cColorName"].GetString()), "C01");
  EXPECT_EQ(std::string(first["cWeaveOrder"].GetString()), "JG20260001");
  EXPECT_EQ(std::string(first["cKuanhao"].GetString()), "K2026-01");
  // The sizes add up to 2.205 + 4.852 + 7.938 = 14.995; merged with the 5.0 of JG-P2's C01 it
  // would be 19.995.
  EXPECT_NEAR(first["fWeightAll"].GetDouble(), 10 * 0.2205 + 20 * 0.2426 + 30 * 0.2646, 1e-9);
  EXPECT_EQ(orders.Data().Size(), 5u);  // C01, C02, C03 of the first; C01 and C01 of G7 of the second
}

}  // namespace

// Material preparation, the yarn stock warning and the purchase stock-ins on loomserve, in a
// factory of their own: two orders needing C1 in two dye lots, C2 and C3; stock of C1 and C2;
// issues and returns and a weighed receive of the first order.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

namespace {

// Seed creates the factory with this code and password, and SetUp logs in with the same pair, so
// they must stay in step.
constexpr const char* kFactory = "MATPREP";
constexpr const char* kPassword = "matprep-pw1";

std::string Weight(const char* colour, const char* lot, int pieces, double weight) {
  return std::string(R"({"nRowNo":0,"nJianshu":)") + std::to_string(pieces) + R"(,"cSehao":")" + colour +
         R"(","cSewei":"主色","cChiMa":"M","cCylinder":")" + lot + R"(","fWeight":)" + std::to_string(weight) + "}";
}

// All tests read one seeded factory, and their expected numbers are worked out from Seed, so
// changing a weight there means recalculating them. A test that adds stock must take it out again,
// and one that depends on settings must set them itself. Rows and Warned index a reply for lookup
// by key, while Stock and Setting go through the same routes a client would use.
class MaterialReportRoutesTest : public SharedServerTest<MaterialReportRoutesTest> {
 public:
  // The order matters: the server's administrator creates the factory before anyone can log in to
  // it, and the orders are added before the yarn movements that name them. An ASSERT leaves only
  // this function, so it guards the steps that follow it here.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(
        admin.Call("POST", "/basic/test/factory/create", std::string("code=") + kFactory + "&password=" + kPassword)
            .Ok());
    HttpsClient own(server);
    own.Login("admin", kPassword, kFactory);
    // Name, price and location come back in the preparation rows, so each colour has values of its
    // own.
    for (const char* colour : {R"({"cColorName":"C1","cColorInfo":"红","fUnitPrice":10,"cLocation":"A-1"})",
                               R"({"cColorName":"C2","cColorInfo":"蓝","fUnitPrice":20,"cLocation":"B-2"})",
                               R"({"cColorName":"C3","cColorInfo":"绿","fUnitPrice":30,"cLocation":"C-3"})"})
      ASSERT_TRUE(own.Call("POST", "/basic/color/add/color", "", colour).Ok());
    // Stock becomes 6 of C1 G1, 1 of C1 G2 and 2 of C2, so C1 holds 7 over both lots. C3 gets no
    // record at all, to cover a colour without stock.
    for (const char* in : {R"({"cType":"入库","cColorName":"C1","cColorCylinder":"G1","fWeight":6})",
                           R"({"cType":"入库","cColorName":"C1","cColorCylinder":"G2","fWeight":1})",
                           R"({"cType":"入库","cColorName":"C2","cColorCylinder":"","fWeight":2})"})
      ASSERT_TRUE(own.Call("POST", "/basic/yarn/add/inout", "", in).Ok());
    // Needs in kg: MP1 takes 5 of C1 G1, 3 of C1 G2 and 2 of C2; MP2 takes 2 of C1 G1 and 4 of C3.
    // MP3 would need 10 of C3 but is finished, so it must not count as open. Only MP1 has a
    // colorMap, which lets the tests tell the order's colour name from the colour record's.
    const std::string orders[] = {
        R"({"rd":{"cWeaveOrder":"MP1","cKuanhao":"K-1","nTotalQuantity":10},"weights":[)" +
            Weight("C1", "G1", 10, 0.5) + "," + Weight("C1", "G2", 10, 0.3) + "," + Weight("C2", "", 10, 0.2) +
            R"(],"colorMap":{"C1":"大红","C2":"蓝"}})",
        R"({"rd":{"cWeaveOrder":"MP2","cKuanhao":"K-2","nTotalQuantity":10},"weights":[)" + Weight("C1", "G1", 4, 0.5) +
            "," + Weight("C3", "", 10, 0.4) + "]}",
        R"({"rd":{"cWeaveOrder":"MP3","cKuanhao":"K-3","nTotalQuantity":10,"isFinished":1},"weights":[)" +
            Weight("C3", "", 10, 1.0) + "]}",
    };
    for (const std::string& order : orders) {
      HttpReply added = own.Call("POST", "/order/mgn/add", "", order);
      ASSERT_TRUE(added.Ok()) << added.body;
    }
    // MP1: 4 kg of C1 G1 issued, 1 returned; one receive weighed 1 kg of C1 G1 with C2.
    for (const char* move :
         {R"({"cWeaveOrder":"MP1","cUserID":"w1","cColorName":"C1","cColorCylinder":"G1","cType":"领用","fWeight":4})",
          R"({"cWeaveOrder":"MP1","cUserID":"w1","cColorName":"C1","cColorCylinder":"G1","cType":"退回","fWeight":1})"})
      ASSERT_TRUE(own.Call("POST", "/basic/test/yarn/move/insert", "", move).Ok());
    // The receive names C1 G1 and C2 but not G2, so MP1's other C1 lot must get no share of this 1
    // kg.
    ASSERT_TRUE(own.Call("POST", "/basic/test/trans/record/insert", "",
                         R"({"cWeaveOrder":"MP1","nRecordType":1,"nReceiptNum":2,"fReceiptWeight":1.0,)"
                         R"("cMainClrName":"C1","cMainClrCylinder":"G1","cMatchClrName":"C2","cMatchClrCylinder":""})")
                    .Ok());
  }

 protected:
  void SetUp() override { own_.Login("admin", kPassword, kFactory); }

  using Key = std::tuple<std::string, std::string, std::string>;  // order, colour, lot
  // The pointers lead into the reply's document, so the reply must outlive the map; taking it by
  // non-const reference keeps a temporary from being passed. Two rows with the same key would
  // leave only the later one.
  std::map<Key, const rapidjson::Value*> Rows(HttpReply& reply) {
    std::map<Key, const rapidjson::Value*> rows;
    for (const auto& row : reply.Data().GetArray())
      rows[{row["cWeaveOrder"].GetString(), row["cColorName"].GetString(), row["cCylinder"].GetString()}] = &row;
    return rows;
  }
  // A lot with no row counts as 0, so a missing lot and an empty one look the same to the caller.
  double Stock(const char* colour, const char* lot) {
    HttpReply rows =
        own_.Call("GET", "/basic/yarn/get/stock/list3", std::string("cSehao=") + colour + "&cGanghao=" + lot);
    return rows.Data().Size() ? rows.Data()[0]["fStockWeight"].GetDouble() : 0.0;
  }
  // The -1 makes the server find the setting by name, so this both creates and overwrites. A
  // failed ASSERT is recorded but returns only from here; the calling test goes on.
  void Setting(const char* name, const char* value) {
    ASSERT_TRUE(own_.Call("POST", "/basic/global/config/update", "",
                          std::string(R"({"ID":-1,"myName":")") + name + R"(","myValue":")" + value +
                              R"(","myMemo":"","cUCode":")" + kFactory + "\"}")
                    .Ok());
  }
  // Keyed by colour alone, since the warning adds the lots together. As with Rows, the reply must
  // stay alive while the map is used.
  std::map<std::string, const rapidjson::Value*> Warned(HttpReply& reply) {
    std::map<std::string, const rapidjson::Value*> rows;
    for (const auto& row : reply.Data().GetArray()) rows[row["cColorName"].GetString()] = &row;
    return rows;
  }

  HttpsClient own_{*server_};
};

TEST_F(MaterialReportRoutesTest, PreparationRowsCarryStockPriceAndUsedYarnOfEachKind) {
  HttpReply issued = own_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=MP1,MP2,NONE,MP1&nType=1");
  ASSERT_TRUE(issued.Ok()) << issued.body;
  ASSERT_EQ(issued.Data().Size(), 5u);  // MP1 three rows, MP2 two; the unknown and the repeat add none
  // Rows follow the order in which the orders were asked for: MP1 fills indexes 0 to 2, so MP2
  // starts at 3.
  EXPECT_EQ(std::string(issued.Data()[0]["cWeaveOrder"].GetString()), "MP1");
  EXPECT_EQ(std::string(issued.Data()[3]["cWeaveOrder"].GetString()), "MP2");
  auto rows = Rows(issued);
  // With nType=1 the used weight is issues less returns: for MP1 C1 G1 that is 4 - 1 = 3, against
  // a need of 10 x 0.5 = 5. Stock belongs to the factory and not to the order, so both orders show
  // the same 6 for C1 G1.
  const struct {
    Key key;
    double all, used, stock, price;
    const char *name, *place;
  } cases[] = {
      {{"MP1", "C1", "G1"}, 5.0, 3.0, 6.0, 10, "大红", "A-1"},  // the order's colour name
      {{"MP1", "C1", "G2"}, 3.0, 0.0, 1.0, 10, "大红", "A-1"}, {{"MP1", "C2", ""}, 2.0, 0.0, 2.0, 20, "蓝", "B-2"},
      {{"MP2", "C1", "G1"}, 2.0, 0.0, 6.0, 10, "红", "A-1"},  // no colour map: the colour record's
      {{"MP2", "C3", ""}, 4.0, 0.0, 0.0, 30, "绿", "C-3"},    // no stock at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::get<0>(c.key) + " " + std::get<1>(c.key) + " " + std::get<2>(c.key));
    // Stops before at(), which would throw on a missing key.
    ASSERT_TRUE(rows.count(c.key));
    const auto& row = *rows.at(c.key);
    // Weights are sums and products of doubles, so they are compared with a tolerance; the price
    // is handed through and must match exactly.
    EXPECT_NEAR(row["fWeightAll"].GetDouble(), c.all, 1e-9);
    EXPECT_NEAR(row["fWeightUsed"].GetDouble(), c.used, 1e-9);
    EXPECT_NEAR(row["fStockWeight"].GetDouble(), c.stock, 1e-9);
    EXPECT_EQ(row["fUnitPrice"].GetDouble(), c.price);
    EXPECT_EQ(std::string(row["cColorInfo"].GetString()), c.name);
    EXPECT_EQ(std::string(row["cLocation"].GetString()), c.place);
  }

  // By send and receive: the weighed receive shared by need, 5 : 2.
  HttpReply received = own_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=MP1&nType=0");
  ASSERT_TRUE(received.Ok()) << received.body;
  // The map is refilled from the new reply. With nType=0 the 3 kg issued no longer count, only the
  // receive.
  rows = Rows(received);
  // C1 G1 needs 5 and C2 needs 2, so the 1 kg splits into 5/7 and 2/7.
  EXPECT_NEAR(rows.at({"MP1", "C1", "G1"})->operator[]("fWeightUsed").GetDouble(), 5.0 / 7.0, 1e-9);
  EXPECT_NEAR(rows.at({"MP1", "C2", ""})->operator[]("fWeightUsed").GetDouble(), 2.0 / 7.0, 1e-9);
  EXPECT_NEAR(rows.at({"MP1", "C1", "G2"})->operator[]("fWeightUsed").GetDouble(), 0.0, 1e-9);

  // No orders: every order neither finished nor void; a finished one named is given.
  HttpReply all = own_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=&nType=0");
  ASSERT_TRUE(all.Ok()) << all.body;
  // Three rows of MP1 and two of MP2; the next check makes sure that MP3 is not among them.
  EXPECT_EQ(all.Data().Size(), 5u);
  EXPECT_EQ(Rows(all).count({"MP3", "C3", ""}), 0u);
  HttpReply finished = own_.Call("GET", "/order/report/material/preparation", "cWeaveOrder=MP3&nType=0");
  EXPECT_EQ(finished.Data().Size(), 1u);
}

TEST_F(MaterialReportRoutesTest, AStockInListIsStoredWholeOrNotAtAll) {
  // Starting weights are read and not written as constants, so the checks below test only the
  // change.
  const double g1 = Stock("C1", "G1"), g2 = Stock("C1", "G2");
  // The first entry is valid and the second fails on its weight of 0. G1 keeping its old stock
  // shows that the valid entry was not stored either.
  HttpReply refused = own_.Call("POST", "/basic/yarn/add/inout/list", "",
                                R"([{"cType":"入库","cColorName":"C1","cColorCylinder":"G1","fWeight":1.5},)"
                                R"({"cType":"入库","cColorName":"C1","cColorCylinder":"G2","fWeight":0}])");
  EXPECT_FALSE(refused.Ok()) << refused.body;
  EXPECT_EQ(Stock("C1", "G1"), g1);
  EXPECT_FALSE(own_.Call("POST", "/basic/yarn/add/inout/list", "", "[]").Ok());
  // A single object is refused even though the fields belong to an entry: the body must be an
  // array.
  EXPECT_FALSE(own_.Call("POST", "/basic/yarn/add/inout/list", "", R"({"cType":"入库"})").Ok());

  HttpReply stored =
      own_.Call("POST", "/basic/yarn/add/inout/list", "",
                R"([{"ID":0,"cType":"入库","cColorName":"C1","cColorCylinder":"G1","fWeight":1.5,)"
                R"("cMemo":"物料准备入库"},{"ID":0,"cType":"入库","cColorName":"C1","cColorCylinder":"G2",)"
                R"("fWeight":0.25,"cMemo":"物料准备入库"}])");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  // The reply holds one record for each entry, and the clean-up below needs their IDs to delete
  // them.
  ASSERT_EQ(stored.Data().Size(), 2u);
  // The entries were sent with ID 0, so a positive one was given by the server.
  EXPECT_GT(stored.Data()[0]["ID"].GetInt64(), 0);
  EXPECT_NEAR(Stock("C1", "G1"), g1 + 1.5, 1e-9);
  EXPECT_NEAR(Stock("C1", "G2"), g2 + 0.25, 1e-9);
  // Undo, so the other cases keep their figures.
  for (const auto& record : stored.Data().GetArray())
    ASSERT_TRUE(own_.Call("POST", "/basic/yarn/delete/records", "",
                          std::string(R"({"cMaker":"admin","cUCode":")") + kFactory + R"(","ids":[)" +
                              std::to_string(record["ID"].GetInt64()) + "]}")
                    .Ok());
}

TEST_F(MaterialReportRoutesTest, TheWarningListsLowStockAndColoursTheOrdersOutrun) {
  // C1: stock 7 against 10 needed, 5/7 used by receive; C2: stock 2; C3: none against 4. `warning`:
  // what /basic/yarn/get/stock/warning warns of among C1 and C2 by the weight alone.
  const struct {
    // The first three are stored as settings: the warning weight, whether a colour short of the
    // open need is listed, and how used yarn is counted (0 by receive, 1 by issue). In the first
    // row C1 has 10 - 5/7, about 9.3, still open against 7 in stock and is listed, while C2 has 2
    // - 2/7, about 1.7, open against 2 and is not. "3e5" must be read as 300000; taken as 3 it
    // would leave out C1 with its 7.
    const char *limit, *shortFlag, *usage;
    std::vector<std::string> listed, warning;
  } cases[] = {
      {"0", "1", "0", {"C1", "C3"}, {}},        // short of the open need
      {"2.5", "0", "0", {"C2"}, {"C2"}},        // at or below the warning weight (C3 keeps no stock)
      {"2.5", "1", "1", {"C2", "C3"}, {"C2"}},  // both; C1 issued 3 of 10 leaves 7 open, not more than its stock
      {"0", "0", "0", {}, {}},
      {"100000", "0", "0", {"C1", "C2"}, {"C1", "C2"}},  // every colour keeping stock
      {"3e5", "0", "0", {"C1", "C2"}, {"C1", "C2"}},
      {"abc", "", "0", {"C1", "C3"}, {}},  // an unset flag counts as 1; a weight that is no number as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + "/" + c.shortFlag + "/" + c.usage);
    // All three settings are written for every row, because they stay stored and would otherwise
    // carry over from the row before.
    Setting("生产库存预警重量", c.limit);
    Setting("订单生产不够用", c.shortFlag);
    Setting("纱线用量计算类型", c.usage);
    HttpReply reply = own_.Call("GET", "/order/report/yarn/stock/warn", "");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> listed;
    for (const auto& row : reply.Data().GetArray()) listed.push_back(row["cColorName"].GetString());
    // Comparing vectors checks the order of the colours too, not only which ones are listed.
    EXPECT_EQ(listed, c.listed);
    std::vector<std::string> warning;
    for (const char* colour : {"C1", "C2"}) {
      HttpReply one = own_.Call("GET", "/basic/yarn/get/stock/warning", std::string("cSehao=") + colour);
      ASSERT_TRUE(one.Ok()) << one.body;
      // A warned colour gives exactly one row, even C1 with its two lots; any other number counts
      // as not warned.
      if (one.Data().Size() == 1) warning.push_back(colour);
    }
    EXPECT_EQ(warning, c.warning);
  }
  // The last row of the table left the flag empty, so both settings are given plain values before
  // the figures are checked.
  Setting("纱线用量计算类型", "0");
  Setting("订单生产不够用", "1");
  HttpReply reply = own_.Call("GET", "/order/report/yarn/stock/warn", "");
  auto rows = Warned(reply);
  ASSERT_TRUE(rows.count("C1"));
  // Both lots together: 6 of G1 and 1 of G2.
  EXPECT_NEAR((*rows.at("C1"))["fStockWeight"].GetDouble(), 7.0, 1e-9);
  EXPECT_NEAR((*rows.at("C1"))["fWeightAll"].GetDouble(), 10.0, 1e-9);        // MP1 8, MP2 2; MP3 finished
  EXPECT_NEAR((*rows.at("C1"))["fWeightUsed"].GetDouble(), 5.0 / 7.0, 1e-9);  // its share of the receive
  EXPECT_EQ(std::string((*rows.at("C1"))["cColorInfo"].GetString()), "红");
  // Settings outlast the test in the shared factory, so the unreadable weight from the last row is
  // replaced by a plain 0.
  Setting("纱线用量计算类型", "0");
  Setting("生产库存预警重量", "0");
}

}  // namespace

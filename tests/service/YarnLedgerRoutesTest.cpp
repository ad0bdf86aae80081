// The yarn ledger on loomserve: weights in whole 0.0001 kg, two offices issuing one lot at once
// (one passes, the other is refused), and eight sessions of mixed movements after which every
// lot's stock equals its movements and none is below zero.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <latch>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "SharedServer.h"
#include "Text.h"
#include "YarnLedger.h"
#include "testing/LoomserveProcess.h"

namespace {

// The table holds kilograms against the expected whole units of 0.0001 kg. The half is judged on
// the decimal as written, not on the binary double near it: 2.67445 kg is 26744.5 units and must
// give 26745. The sign mirrors, so -0.00005 gives -1, while 0.00004999 is 0.4999 of a unit and
// falls to 0.
TEST(YarnUnits, RoundsTheShortestDecimalHalfAwayFromZero) {
  const struct {
    double kg;
    long long units;
  } cases[] = {{1.5, 15000},
               {0.00005, 1},
               {-0.00005, -1},
               {0.00004999, 0},
               {1.15, 11500},
               {2.67445, 26745},
               {1e-7, 0},
               {123456.78915, 1234567892},
               {0, 0},
               // written with an exponent ("1e+05", "1e-04"): read within the digits written
               {100000, 1000000000},
               {300000, 3000000000},
               {1e6, 10000000000},
               {-2e5, -2000000000},
               {0.0001, 1},
               {1e10, 100000000000000}};
  for (const auto& c : cases) EXPECT_EQ(loomserve::YarnUnits(c.kg), c.units) << c.kg;
  // Neither input has a unit count to return: NaN is no number, and 1e20 kg would be 1e24 units,
  // past the roughly 9.22e18 a long long holds. The largest good case above, 1e10 kg, is 1e14
  // units and fits.
  EXPECT_THROW(loomserve::YarnUnits(std::numeric_limits<double>::quiet_NaN()), loomserve::RequestError);
  EXPECT_THROW(loomserve::YarnUnits(1e20), loomserve::RequestError);
  // The way back is compared exactly: 42000 units must give the very double that the literal 4.2
  // gives, with no tolerance.
  EXPECT_EQ(loomserve::YarnKg(42000), 4.2);
}

// Helpers that post movements through the HTTP routes and read the stock back in whole units, so
// that the tests compare integers and not doubles. The tests that write movements use colour
// numbers of their own (R0 to R49, MIX, DEL1, PG1 and so on); a new test should do the same, or
// its movements enter the figures another one expects.
class YarnLedgerRoutesTest : public SharedServerTest<YarnLedgerRoutesTest> {
 protected:
  // Logs a separate client in as the administrator. The concurrent tests give each thread its own,
  // so no two threads talk through client_ at once.
  HttpsClient Session() {
    HttpsClient client(*server_);
    client.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    return client;
  }
  // 领用 (issue) and 退回 (return) form one family, with its own add route and a person in the body.
  // The other types used here, 入库 (stock-in), 出库 (stock-out) and 销售 (sale), take the inout route.
  static bool IsIssueFamily(const char* type) { return std::string(type) == "领用" || std::string(type) == "退回"; }
  // Builds the JSON body by joining texts without escaping, so colour and lot must hold no quote
  // or backslash. The weight is written with four decimals, the ledger's unit: 0.7 kg of 领用 ends
  // in "fWeight":0.7000,"cPersonID":"zhangsan"}.
  static std::string Move(const std::string& colour, const std::string& lot, const char* type, double kg) {
    char weight[32];
    std::snprintf(weight, sizeof weight, "%.4f", kg);
    return R"({"cColorName":")" + colour + R"(","cColorCylinder":")" + lot + R"(","cType":")" + type +
           R"(","fWeight":)" + weight + (IsIssueFamily(type) ? R"(,"cPersonID":"zhangsan"})" : "}");
  }
  // Picks the route by the same family test that Move uses for the person, so route and body
  // agree. It is static and works only on the client passed in, which lets the threads call it
  // without sharing the fixture's state.
  static HttpReply Post(HttpsClient& client, const std::string& colour, const std::string& lot, const char* type,
                        double kg) {
    return client.Call("POST", IsIssueFamily(type) ? "/basic/yarn/add/recipient" : "/basic/yarn/add/inout", "",
                       Move(colour, lot, type, kg));
  }
  // The movements of both families (filtered by the keyword) in units: (colour, lot) -> type -> units.
  using Moves = std::map<std::pair<std::string, std::string>, std::map<std::string, long long>>;
  // Reads one page of up to 10000 records from each family's route and sums them per lot and type.
  // A test that writes more than that under one keyword would need further pages, or the sums come
  // out short.
  Moves Moved(const std::string& keyword) {
    Moves moved;
    for (const char* path : {"/basic/yarn/get/inout/records", "/basic/yarn/get/recipient/records"}) {
      HttpReply page = client_.Call("GET", path, "nCurPage=1&nSize=10000&sFilter=" + keyword);
      // An EXPECT, since gtest's ASSERT macros return without a value and so cannot stand in a
      // function that returns one.
      EXPECT_TRUE(page.Ok()) << page.body;
      if (!page.Data().IsArray()) continue;
      for (const auto& m : page.Data().GetArray())
        moved[{m["cColorName"].GetString(), m["cColorCylinder"].GetString()}][m["cType"].GetString()] +=
            std::llround(m["fWeight"].GetDouble() * 10000);
    }
    return moved;
  }
  // Checks a stock row's five totals and its balance against the summed movements. The map is
  // taken by value because m[...] inserts a zero for a type the lot never had, and the caller's
  // map must not grow. Stock-ins of 10000, issues of 7000 and returns of 2000 units must leave
  // 10000 - 7000 + 2000 = 5000.
  static void ExpectStockIs(const rapidjson::Value& row, std::map<std::string, long long> m) {
    // Rounding to the nearest unit removes the binary error of the decimal weights, so the sums
    // below can be compared with plain equality.
    auto units = [&row](const char* name) { return std::llround(row[name].GetDouble() * 10000); };
    EXPECT_EQ(units("fRkWeight"), m["入库"]);
    EXPECT_EQ(units("fCkWeight"), m["出库"]);
    EXPECT_EQ(units("fSalesWeight"), m["销售"]);
    EXPECT_EQ(units("fRecipientsWeight"), m["领用"]);
    EXPECT_EQ(units("fReturnWeight"), m["退回"]);
    EXPECT_EQ(units("fStockWeight"), m["入库"] - m["出库"] - m["销售"] - m["领用"] + m["退回"]);
  }
  // The stock of one lot in units. A lot without a row gives 0, the same as a lot whose stock is
  // used up; tests that must tell the two apart look up the row's ID instead.
  long long StockUnits(const std::string& colour, const std::string& lot) {
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list3", "cSehao=" + colour + "&cGanghao=" + lot);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // Comes before the index below, because RapidJSON asserts on an element that is not there.
    if (!reply.Data().IsArray() || reply.Data().Empty()) return 0;
    return std::llround(reply.Data()[0]["fStockWeight"].GetDouble() * 10000);
  }
  // A page of the stock list as colour/lot/stock/ID texts, and the list's count.
  std::vector<std::string> StockListPage(bool perColour, const std::string& keyword, long long page, long long size) {
    // An empty keyword is left out of the query altogether rather than sent as an empty parameter.
    const std::string query = "nCurPage=" + std::to_string(page) + "&nSize=" + std::to_string(size) +
                              "&bIgnoreCylinder=" + (perColour ? "true" : "false") +
                              (keyword.empty() ? "" : "&keyword=" + keyword);
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list", query);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> rows;
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray()) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%.4f", row["fStockWeight"].GetDouble());
        // A row becomes a text such as PG1/L3/2.0000/17. Colour and lot come first so that sorting
        // the texts sorts by them; the ID comes last so that it can be cut off after the final
        // slash.
        rows.push_back(std::string(row["cColorName"].GetString()) + "/" + row["cColorCylinder"].GetString() + "/" +
                       weight + "/" + std::to_string(row["ID"].GetInt64()));
      }
    return rows;
  }
  // The count route takes ignoreCylinder as 1 or 0, where the list route takes bIgnoreCylinder as
  // true or false. A reply that is no integer gives -1, which can equal no list's length.
  long long StockListCount(bool perColour, const std::string& keyword) {
    HttpReply reply = client_.Call(
        "GET", "/basic/yarn/get/stock/counts",
        std::string("ignoreCylinder=") + (perColour ? "1" : "0") + (keyword.empty() ? "" : "&keyword=" + keyword));
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Data().IsInt64() ? reply.Data().GetInt64() : -1;
  }
};

// Each round stocks 5 kg and lets two sessions ask for 4 kg at the same moment. Only one issue
// fits; if both read the stock before either wrote it, 8 kg would leave a lot of 5.
TEST_F(YarnLedgerRoutesTest, TwoOfficesIssuingOneLotAtOnceCannotBothPass) {
  HttpsClient first = Session(), second = Session();
  // A race may not show in a single try, hence 50 rounds. Each has a colour number of its own, so
  // it starts from exactly 5 kg.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    const std::string colour = "R" + std::to_string(round);
    ASSERT_TRUE(Post(client_, colour, "L1", "入库", 5).Ok());
    // Holds both threads until the second arrives, so that the two requests overlap. A std::latch
    // counts down only once, so each round needs a new one.
    std::latch start(2);
    // Each thread writes only the element of its own index, and the array is read after both
    // joins, so it needs no lock.
    HttpReply replies[2];
    HttpsClient* clients[2] = {&first, &second};
    std::vector<std::thread> offices;
    for (int i = 0; i < 2; ++i)
      offices.emplace_back([&, i] {
        start.arrive_and_wait();
        replies[i] = Post(*clients[i], colour, "L1", "领用", 4);
      });
    for (auto& office : offices) office.join();
    // The two outcomes must differ: exactly one passed. Both passing and both refused fail alike.
    EXPECT_NE(replies[0].Ok(), replies[1].Ok()) << replies[0].body << replies[1].body;
    for (const HttpReply& reply : replies) {
      if (reply.Ok()) continue;
      EXPECT_EQ(reply.Code(), "100409");
      // The refusal quotes 1.0000, the 5 kg less the 4 kg just issued. So the refused request was
      // judged on the stock after the other one, not on the 5 kg both started from.
      EXPECT_EQ(reply.Text("mesg"), colour + "的L1缸号库存量(1.0000)不够");
    }
    // 10000 units are the 1 kg left over: the refused issue took nothing.
    EXPECT_EQ(StockUnits(colour, "L1"), 10000);
  }
}

// Which movements pass depends on how the threads interleave, so no fixed totals can be expected.
// The test reads back the movements that were recorded and holds the stock rows to their sums.
TEST_F(YarnLedgerRoutesTest, EightSessionsOfMixedMovementsKeepEveryLotEqualToItsMovements) {
  const char* lots[] = {"L1", "L2", "L3"};
  const struct {
    const char* type;
    double kg;
  } kinds[] = {{"入库", 1.0}, {"领用", 0.7}, {"退回", 0.2}, {"出库", 0.3}, {"销售", 0.1}};
  std::vector<std::thread> sessions;
  for (int t = 0; t < 8; ++t)
    sessions.emplace_back([&, t] {
      HttpsClient client = Session();
      // A fixed seed per session repeats that session's choices from run to run; only the
      // interleaving of the eight varies.
      std::mt19937 random(static_cast<unsigned>(t + 1));
      for (int i = 0; i < 30; ++i) {
        // The 5 here and the 3 below are the lengths of kinds and lots, and must change with them.
        const auto& kind = kinds[random() % 5];
        const HttpReply reply = Post(client, "MIX", lots[random() % 3], kind.type, kind.kg);
        // Being short of stock is a normal outcome, for instance an issue before the first
        // stock-in, so 100409 is accepted. Another refusal, or a failure under load, is not.
        if (!reply.Ok()) {
          EXPECT_EQ(reply.Code(), "100409") << reply.body;
        }
      }
    });
  // The reads below need the final state, so they wait until the last session has ended.
  for (auto& session : sessions) session.join();

  const auto moved = Moved("MIX");
  for (const char* lot : lots) {
    SCOPED_TRACE(lot);
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list3", std::string("cSehao=MIX&cGanghao=") + lot);
    ASSERT_TRUE(reply.Ok());
    const auto m = moved.find({"MIX", lot});
    // A lot without a stock row is right only if no movement was recorded for it either; movements
    // without a row would mean stock was lost.
    if (reply.Data().Empty()) {
      EXPECT_EQ(m, moved.end());
      continue;
    }
    ASSERT_NE(m, moved.end());
    ExpectStockIs(reply.Data()[0], m->second);
    EXPECT_GE(std::llround(reply.Data()[0]["fStockWeight"].GetDouble() * 10000), 0);
  }
}

// The seed's stock rows are written by hand beside its movements (the stock-ins and sales): every
// lot of the first start is its movements.
TEST_F(YarnLedgerRoutesTest, EverySeededLotIsItsMovements) {
  // The empty filter narrows nothing. The map is not const, so moved[lot] gives an empty entry for
  // a stock row without movements, and ExpectStockIs then demands zeros of it.
  auto moved = Moved("");
  HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list", "nCurPage=1&nSize=10000&bIgnoreCylinder=false");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  // The rows are counted because the loop below would pass without checking anything if the list
  // were empty.
  size_t rows = 0;
  for (const auto& row : reply.Data().GetArray()) {
    const std::pair<std::string, std::string> lot{row["cColorName"].GetString(), row["cColorCylinder"].GetString()};
    SCOPED_TRACE(lot.first + "/" + lot.second);
    ExpectStockIs(row, moved[lot]);
    ++rows;
  }
  EXPECT_GE(rows, 9u);
  EXPECT_GT((moved[{"C1", "G1"}]["入库"]), 0) << "the colour the import replaces";
  EXPECT_GT((moved[{"XS01", "L1"}]["销售"]), 0);
  // This lot must have movements of these four types, so that the comparison above is not merely
  // zeros against zeros.
  for (const char* type : {"入库", "出库", "领用", "退回"}) EXPECT_GT((moved[{"YL01", "G1"}][type]), 0) << type;
}

// The seed's issue with paper tubes: its net weight is the gross less the tubes.
TEST_F(YarnLedgerRoutesTest, TheSeededIssueWithTubesWeighsItsGrossLessTheTubes) {
  HttpReply page = client_.Call("GET", "/basic/yarn/get/recipient/records", "nCurPage=1&nSize=10000&sFilter=YL01");
  ASSERT_TRUE(page.Ok()) << page.body;
  int withTubes = 0;
  for (const auto& m : page.Data().GetArray()) {
    // Issues without tubes may lack the member or hold 0; both are skipped.
    if (!m.HasMember("nPaperTubeNum") || m["nPaperTubeNum"].GetInt() == 0) continue;
    ++withTubes;
    const auto units = [&m](const char* name) { return std::llround(m[name].GetDouble() * 10000); };
    EXPECT_EQ(std::string(m["cType"].GetString()), "领用");
    // Worked in units: gross less the number of tubes times the weight of one. The tube's weight
    // is rounded before it is multiplied, so it must itself be whole in 0.0001 kg.
    EXPECT_EQ(units("fNetWeight"), units("fWeight") - m["nPaperTubeNum"].GetInt() * units("fPaperTubeWeight"));
    EXPECT_EQ(units("fNetWeight"), 30000);
    EXPECT_EQ(std::string(m["cWeaveOrder"].GetString()), "JG20260003");
    EXPECT_EQ(std::string(m["cUserID"].GetString()), "zhangsan");
  }
  // Proves that the checks in the loop ran, and on one record only.
  EXPECT_EQ(withTubes, 1);
}

// 李四 (lisi) of the seed returned more yarn in October and November than he drew: the worker
// output of those months shows both. A send record of his own lists him whatever else is seeded.
TEST_F(YarnLedgerRoutesTest, TheWorkerOutputShowsTheSeededWorkerReturningMoreThanHeDrew) {
  // The record's date, 2026-11-10, lies within the report's range of 1 October to 30 November;
  // outside it, the record could not serve to list him.
  HttpReply sent =
      client_.Call("POST", "/basic/test/trans/record/insert", "",
                   R"({"cWeaveOrder":"JG20260003","cUserID":"lisi","cProName":"套口","nRecordType":0,"nReceiptNum":0,)"
                   R"("dRecordTime":"2026-11-10 10:00:00","cMaker":"admin"})");
  ASSERT_TRUE(sent.Ok()) << sent.body;
  HttpReply reply =
      client_.Call("GET", "/order/report/worker/output", "sDateStart=2026-10-01&sDateEnd=2026-11-30&cProName=");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  // Points into the document held by reply, so it may be used only while reply lives and is not
  // reassigned.
  const rapidjson::Value* lisi = nullptr;
  for (const auto& row : reply.Data().GetArray())
    if (std::string(row["cUserID"].GetString()) == "lisi") lisi = &row;
  ASSERT_NE(lisi, nullptr) << reply.body;
  EXPECT_DOUBLE_EQ((*lisi)["ly"].GetDouble(), 1.5);
  EXPECT_DOUBLE_EQ((*lisi)["th"].GetDouble(), 2.0);
}

// A delete must name ids of the caller's factory that exist, in an array, and must not leave the
// lot below zero. After each kind of refusal the stock is read again to see that it did not move.
TEST_F(YarnLedgerRoutesTest, DeletionsOfAnotherFactoryOrUnknownIdsAreRefused) {
  HttpReply added = Post(client_, "DEL1", "L1", "入库", 2);
  ASSERT_TRUE(added.Ok());
  const std::string id = std::to_string(added.Data()["ID"].GetInt64());
  // The first case sends a good id under a foreign cUCode, so only the factory can be the reason.
  // An id that cannot be found is a conflict (100409), while ids of the wrong JSON type are a bad
  // request (100400).
  const struct {
    const char* what;
    std::string body, code;
  } cases[] = {{"another factory", R"({"cMaker":"admin","cUCode":"OTHER","ids":[)" + id + "]}", "100409"},
               {"an unknown id", R"({"cMaker":"admin","cUCode":"DEMO01","ids":[987654321]})", "100409"},
               {"ids not an array", R"({"cMaker":"admin","cUCode":"DEMO01","ids":")" + id + "\"}", "100400"}};
  for (const auto& c : cases) {
    HttpReply reply = client_.Call("POST", "/basic/yarn/delete/records", "", c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.what << ": " << reply.body;
  }
  EXPECT_EQ(StockUnits("DEL1", "L1"), 20000);
  // Takes 1.5 of the 2 kg out. Deleting the stock-in would now leave 0 - 1.5 kg, so the same id
  // that is good by itself must be refused.
  ASSERT_TRUE(Post(client_, "DEL1", "L1", "出库", 1.5).Ok());
  HttpReply refused = client_.Call("POST", "/basic/yarn/delete/records", "",
                                   R"({"cMaker":"admin","cUCode":"DEMO01","ids":[)" + id + "]}");
  EXPECT_EQ(refused.Code(), "100409");
  // This route puts the shortage text in data, where a refused issue carries it in mesg. It quotes
  // the 0.5 kg in stock at the time.
  EXPECT_EQ(refused.Text("data"), "DEL1的L1缸号库存量(0.5000)不够");
  EXPECT_EQ(StockUnits("DEL1", "L1"), 5000);
}

// The right to delete follows each record's type: stock-ins and stock-outs need 111 or 113, sales
// 115 or 117; a batch with one record the user may not delete deletes nothing.
TEST_F(YarnLedgerRoutesTest, DeletingNeedsTheRightOfEachRecordsType) {
  // Two roles with one right each, so that each user may delete one kind of record and not the
  // other.
  const struct {
    const char* role;
    const char* login;
    const char* menus;
  } users[] = {{"销售删除", "saledeleter", "[115]"}, {"出入库删除", "inoutdeleter", "[111]"}};
  // The order matters: the role is added, its id is looked up by name in the role list, the menus
  // are tied to that id, and then the account is created naming the role.
  for (const auto& u : users) {
    ASSERT_TRUE(client_.Call("POST", "/basic/role/add", "", std::string(R"({"roleName":")") + u.role + "\"}").Ok());
    HttpReply roles = client_.Call("GET", "/basic/role/list");
    for (const auto& role : roles.Data().GetArray()) {
      if (std::string(role["roleName"].GetString()) != u.role) continue;
      // menus is already the text of a JSON array, such as [115], so it goes in without quotes.
      const std::string menus =
          "{\"roleId\":" + std::to_string(role["roleId"].GetInt64()) + ",\"menuIds\":" + u.menus + "}";
      ASSERT_TRUE(client_.Call("POST", "/basic/menu/save/role/menu", "", menus).Ok());
    }
    // The password travels in the body as Base64 of its text, while the logins below pass the
    // plain text to Login.
    const std::string account = std::string(R"({"cUserID":")") + u.login + R"(","cUserName":")" + u.login +
                                R"(","cPassword":")" + loomserve::Base64Encode("Delete-Pass1") +
                                R"(","cUserDuty":"文员","cPermissionScheme":")" + u.role +
                                R"(","iCanLogin":1,"isManager":0,"nLevel":0})";
    HttpReply added = client_.Call("POST", "/basic/user/insert", "", account);
    ASSERT_TRUE(added.Ok()) << added.body;
  }
  auto idOf = [](const HttpReply& reply) { return std::to_string(reply.Data()["ID"].GetInt64()); };
  HttpReply in = Post(client_, "RIGHT1", "L1", "入库", 3);
  ASSERT_TRUE(in.Ok()) << in.body;
  HttpReply sale = Post(client_, "RIGHT1", "L1", "销售", 1);
  ASSERT_TRUE(sale.Ok()) << sale.body;
  // cMaker says admin whoever sends the request. The refusals below therefore show that the rights
  // come from the session and not from this field.
  auto body = [](const std::string& ids) { return R"({"cMaker":"admin","cUCode":"DEMO01","ids":[)" + ids + "]}"; };
  HttpsClient seller(*server_), keeper(*server_);
  seller.Login("saledeleter", "Delete-Pass1", server_->FactoryCode());
  keeper.Login("inoutdeleter", "Delete-Pass1", server_->FactoryCode());
  // The second batch mixes a sale, which this user may not delete, with a stock-in he may. It must
  // be refused whole, and the message names the right that is missing.
  const struct {
    const char* what;
    HttpsClient* user;
    std::string ids, code, data;
  } cases[] = {
      {"a sale deleter, a stock-in", &seller, idOf(in), "100403", "缺少权限: 删除出入库记录"},
      {"a stock-in deleter, a sale and a stock-in", &keeper, idOf(sale) + "," + idOf(in), "100403",
       "缺少权限: 删除销售记录"},
  };
  for (const auto& c : cases) {
    HttpReply reply = c.user->Call("POST", "/basic/yarn/delete/records", "", body(c.ids));
    EXPECT_EQ(reply.Code(), c.code) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.Text("data"), c.data) << c.what;
  }
  // 3 kg in less 1 kg sold is 20000 units, so the stock-in of the mixed batch is still there too.
  EXPECT_EQ(StockUnits("RIGHT1", "L1"), 20000) << "nothing deleted";
  // The sale goes first, bringing the stock back to 3 kg, and then the stock-in takes it to 0. The
  // other way round, removing the stock-in would leave -1 kg and be refused.
  EXPECT_TRUE(seller.Call("POST", "/basic/yarn/delete/records", "", body(idOf(sale))).Ok());
  EXPECT_TRUE(keeper.Call("POST", "/basic/yarn/delete/records", "", body(idOf(in))).Ok());
  EXPECT_EQ(StockUnits("RIGHT1", "L1"), 0);
}

// Pages of the stock list, per lot and per colour number, with and without a keyword: each page
// is its slice of the whole list, and the counts hold, also after a lot merged into another and
// a colour number deleted.
TEST_F(YarnLedgerRoutesTest, EveryPageOfTheStockListIsItsSliceOfTheWholeList) {
  // PG3 gets L2 before L1, so a list in order of entry would fail the sort check, and PG4 has a
  // lot with an empty name.
  const struct {
    const char* colour;
    std::vector<const char*> lots;
  } stock[] = {{"PG1", {"L1", "L2", "L3"}}, {"PG2", {"L1"}}, {"PG3", {"L2", "L1"}}, {"PG4", {"", "L9"}}};
  for (const auto& s : stock)
    for (const char* lot : s.lots) ASSERT_TRUE(Post(client_, s.colour, lot, "入库", 2).Ok());
  const auto list = [this](bool perColour, const std::string& keyword, long long page, long long size) {
    return StockListPage(perColour, keyword, page, size);
  };
  const auto count = [this](bool perColour, const std::string& keyword) { return StockListCount(perColour, keyword); };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const bool perColour : {false, true})
      for (const std::string keyword : {"", "pg", "L1"}) {
        SCOPED_TRACE(std::string(perColour ? "per colour, " : "per lot, ") + "keyword " + keyword);
        // One page large enough for the whole list serves as the reference that the small pages
        // are cut from.
        const auto whole = list(perColour, keyword, 1, 100000);
        EXPECT_EQ(count(perColour, keyword), static_cast<long long>(whole.size()));
        EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end()));  // colour number, then lot
        for (const long long size : {1, 3, 7})
          for (long long page = 1; page <= static_cast<long long>(whole.size()) / size + 2; ++page) {
            // Clamping keeps both iterators within the list. For page 4 of that example, from is
            // min(7, 9) = 7 and to is 7, an empty slice.
            const auto from = std::min(whole.size(), static_cast<size_t>((page - 1) * size));
            const auto to = std::min(whole.size(), from + static_cast<size_t>(size));
            ASSERT_EQ(list(perColour, keyword, page, size),
                      std::vector<std::string>(whole.begin() + from, whole.begin() + to))
                << "page " << page << " of " << size;
          }
      }
  };
  check("as stored");
  const auto lots = list(false, "PG1", 1, 100);
  ASSERT_EQ(lots.size(), 3u);
  // The list is sorted, so the third row is L3; its ID is the text after the last slash.
  const std::string l3 = lots[2].substr(lots[2].rfind('/') + 1);
  // L1 already exists under PG1, so giving L3 that name joins the two rows, 2 + 2 = 4 kg, and the
  // list becomes one shorter.
  ASSERT_TRUE(client_.Call("POST", "/basic/yarn/update/stock/cylinder", "id=" + l3 + "&sCylinder=L1", "").Ok());
  // Deleting the colour number takes its two lots off the list. Of the 3 + 1 + 2 + 2 = 8 lots
  // stored, the merge removes one and this removes two, which leaves the 5 expected below.
  ASSERT_TRUE(client_.Call("POST", "/basic/color/add/color", "", R"({"cColorName":"PG3","bAutoCode":0})").Ok());
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/color/delete/color", "",
                        R"([{"cColorName":"PG3","cucode":")" + server_->FactoryCode() + R"("}])")
                  .Ok());
  EXPECT_EQ(list(false, "PG", 1, 100).size(), 5u);  // PG1 L1 (4 kg), L2; PG2 L1; PG4 "", L9
  EXPECT_EQ(list(true, "PG", 1, 100).size(), 3u);
  check("after a merge and a colour deleted");
}

// The list's counts and page starts are kept between requests; every write that adds, moves or
// takes away a lot, read around, leaves each count the whole list's length and each page of two
// rows (per lot and per colour number) its slice of the whole list.
TEST_F(YarnLedgerRoutesTest, TheListsCountsAndPagesFollowEveryWriteOfItsLots) {
  // Reads both counts and the pages in both groupings. Since it runs before the first write and
  // after each one, the server has already answered these same questions when the next write
  // comes, and an answer kept too long would show.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const bool perColour : {false, true}) {
      SCOPED_TRACE(perColour ? "per colour" : "per lot");
      const auto whole = StockListPage(perColour, "", 1, 100000);
      EXPECT_EQ(StockListCount(perColour, ""), static_cast<long long>(whole.size()));
      // The bound is inclusive: a list of even length also gets the empty page after its last row,
      // and one of odd length ends in a page of one row.
      for (size_t from = 0; from <= whole.size(); from += 2) {
        const auto to = std::min(whole.size(), from + 2);
        ASSERT_EQ(StockListPage(perColour, "", static_cast<long long>(from / 2 + 1), 2),
                  std::vector<std::string>(whole.begin() + from, whole.begin() + to))
            << "row " << from;
      }
    }
  };
  // A lot without a row gives "0", so the write that uses it names an id of no row and fails its
  // own assertion.
  const auto rowId = [&](const std::string& colour, const std::string& lot) -> std::string {
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list3", "cSehao=" + colour + "&cGanghao=" + lot);
    return reply.Ok() && reply.Data().IsArray() && !reply.Data().Empty()
               ? std::to_string(reply.Data()[0]["ID"].GetInt64())
               : std::string("0");
  };
  // The writes are stored as functions because they look up row IDs when called, after the earlier
  // ones have run. They build on each other: the merge needs both KPB lots, and the deletion needs
  // the merged one.
  const struct {
    const char* what;
    std::function<HttpReply()> write;
  } writes[] = {
      {"a lot of a new colour number", [&] { return Post(client_, "KPB", "L1", "入库", 3); }},
      {"a second lot of it", [&] { return Post(client_, "KPB", "L2", "入库", 1); }},
      {"a colour number listed before every other", [&] { return Post(client_, "!KP", "L1", "入库", 2); }},
      {"an issue moving a lot to an order",
       [&] {
         return client_.Call("POST", "/basic/yarn/add/recipient", "",
                             R"({"cColorName":"KPB","cColorCylinder":"L1","cType":"领用","fWeight":1,)"
                             R"("cPersonID":"zhangsan","cWeaveOrder":"JG-KP1"})");
       }},
      {"a lot merged into another",
       [&] {
         return client_.Call("POST", "/basic/yarn/update/stock/cylinder", "id=" + rowId("KPB", "L2") + "&sCylinder=L1",
                             "");
       }},
      {"a stock row deleted",
       [&] { return client_.Call("POST", "/basic/yarn/del/stock", "", "[" + rowId("KPB", "L1") + "]"); }},
      {"a colour number deleted",
       [&] {
         HttpReply added = client_.Call("POST", "/basic/color/add/color", "", R"({"cColorName":"!KP","bAutoCode":0})");
         // A failed add is returned as it is, so the assertion below prints its body and not that
         // of a later request.
         if (!added.Ok()) return added;
         return client_.Call("POST", "/basic/color/delete/color", "",
                             R"([{"cColorName":"!KP","cucode":")" + server_->FactoryCode() + R"("}])");
       }},
      {"a bulk feed",
       [&] {
         return client_.Call("POST", "/basic/test/yarn/ledger/feed", "colours=3&lots=2&movesPerLot=1&prefix=KPF");
       }},
  };
  check("as seeded");
  for (const auto& w : writes) {
    // Taken before the write, to tell afterwards whether it changed the list at all.
    const long long lots = StockListCount(false, ""), colours = StockListCount(true, "");
    HttpReply written = w.write();
    ASSERT_TRUE(written.Ok()) << w.what << ": " << written.body;
    check(w.what);
    // Guards against a write that succeeds but does nothing, after which the checks would pass for
    // no reason. A change in one count is enough, since a second lot adds a lot but no colour
    // number. The issue to an order moves a row and changes neither.
    EXPECT_TRUE(StockListCount(false, "") != lots || StockListCount(true, "") != colours ||
                std::string_view(w.what) == "an issue moving a lot to an order")
        << w.what << " changed no count";
  }
}

// The lot table beside the stock rows, read from the store: after every kind of write each stock
// row has its lot row (keys as texts, weights in units) and each colour number the count of its
// lots. Issues naming an order move the row to new keys, as renames do.
TEST_F(YarnLedgerRoutesTest, TheLotTableFollowsEveryWriteOfTheStockRows) {
  // Opens the server's database file directly while it runs, because the lot and colour tables are
  // to be compared as stored, not as a route presents them.
  loomserve::Connection db(server_->DataDir() + "/loomserve.db");
  // Rebuilds from the JSON documents of the stock rows what the two derived tables should hold,
  // then compares them whole.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::map<long long, std::string> expected, actual;
    std::map<std::string, long long> lots, counted;
    auto rows = db.Prepare("SELECT id, ucode, doc FROM f_yarn_stock");
    while (rows.Step()) {
      rapidjson::Document doc;
      doc.Parse(rows.Text(2).c_str());
      // A missing or non-text member counts as an empty text, and a missing weight below as 0.
      const auto text = [&doc](const char* name) {
        return doc.HasMember(name) && doc[name].IsString() ? std::string(doc[name].GetString()) : std::string();
      };
      const auto units = [&doc](const char* name) {
        return std::to_string(doc.HasMember(name) ? std::llround(doc[name].GetDouble() * 10000) : 0);
      };
      const std::string colour = text("cColorName"), lot = text("cColorCylinder"), order = text("cWeaveCode");
      // The parts stand in the order of the columns selected from yarn_lot below, and both must
      // change together. The fifth is colour, lot and order in lower case with a \x01 between
      // them, so that LKT, L1 and JG-LK1 give lkt, l1 and jg-lk1 in one text.
      expected[rows.Int(0)] = rows.Text(1) + "|" + colour + "|" + lot + "|" + order + "|" +
                              loomserve::AsciiLower(colour + '\x01' + lot + '\x01' + order) + "|" + units("fRkWeight") +
                              "|" + units("fCkWeight") + "|" + units("fRecipientsWeight") + "|" +
                              units("fReturnWeight") + "|" + units("fSalesWeight");
      ++lots[rows.Text(1) + "|" + colour];
    }
    auto lotRows = db.Prepare("SELECT id, ucode, colour, lot, ord, kw, rk, ck, rec, ret, sales FROM yarn_lot");
    while (lotRows.Step()) {
      std::string row = lotRows.Text(1);
      for (int i = 2; i <= 10; ++i) row += "|" + lotRows.Text(i);
      actual[lotRows.Int(0)] = row;
    }
    auto colours = db.Prepare("SELECT ucode, colour, lots FROM yarn_colour");
    while (colours.Step()) counted[colours.Text(0) + "|" + colours.Text(1)] = colours.Int(2);
    // Comparing whole maps catches both directions: a stock row without its lot row, and a lot row
    // left behind by a stock row that is gone.
    EXPECT_EQ(actual, expected);
    // A colour number that has lost its last lot must have no row here; a row with a count of 0
    // would fail.
    EXPECT_EQ(counted, lots);
  };
  // The weight is passed as text and goes into the JSON just as written, as a number without
  // quotes.
  const auto issue = [&](const std::string& lot, const char* type, const char* kg, const char* order) {
    return client_.Call("POST", "/basic/yarn/add/recipient", "",
                        R"({"cColorName":"LKT","cColorCylinder":")" + lot + R"(","cType":")" + type +
                            R"(","fWeight":)" + kg + R"(,"cPersonID":"zhangsan","cWeaveOrder":")" + order + "\"}");
  };
  const auto rowId = [&](const std::string& lot) -> std::string {
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list3", "cSehao=LKT&cGanghao=" + lot);
    return reply.Ok() && reply.Data().IsArray() && !reply.Data().Empty()
               ? std::to_string(reply.Data()[0]["ID"].GetInt64())
               : std::string("0");
  };
  // The lot's ID is looked up at each call, because earlier steps may have moved or merged its
  // row.
  const auto rename = [&](const std::string& from, const char* to) {
    return client_.Call("POST", "/basic/yarn/update/stock/cylinder", "id=" + rowId(from) + "&sCylinder=" + to, "");
  };
  ASSERT_TRUE(Post(client_, "LKT", "L1", "入库", 5).Ok());
  check("a new lot");
  ASSERT_TRUE(issue("L1", "领用", "1.5", "JG-LK1").Ok());
  check("an issue naming an order");
  ASSERT_TRUE(issue("L1", "退回", "0.25", "").Ok());
  check("a return naming none");
  ASSERT_TRUE(issue("L1", "领用", "0.5", "jg-lk2").Ok());
  check("an issue naming another order");
  ASSERT_TRUE(rename("L1", "L2").Ok());
  check("a lot renamed");
  ASSERT_TRUE(Post(client_, "LKT", "L3", "入库", 2).Ok());
  // The lot L1 of LKT2 must be counted for LKT2 alone, although its colour number begins with LKT.
  ASSERT_TRUE(Post(client_, "LKT2", "L1", "入库", 1).Ok());
  check("two more lots, one of another colour number");
  ASSERT_TRUE(rename("L3", "L2").Ok());
  check("a lot merged into another");
  // L2 holds 5 - 1.5 + 0.25 - 0.5 = 3.25 kg plus the 2 kg merged in, so 100 kg cannot be issued.
  // The check after it shows that the refused issue, which named a new order, left the tables in
  // step.
  ASSERT_EQ(issue("L2", "领用", "100", "JG-LK3").Code(), "100409");
  check("a refused issue");
  // L2 is the last lot of LKT, so its entry in the colour table must go as well.
  ASSERT_TRUE(client_.Call("POST", "/basic/yarn/del/stock", "", "[" + rowId("L2") + "]").Ok());
  check("a stock row deleted");
}

// The stock list's own routes: the movements behind a row with the stock after each (pages keep
// the running stock of the rows before them), and a stock row deleted with its lot's movements,
// all or nothing; per colour number a row stands for every lot.
TEST_F(YarnLedgerRoutesTest, AStockRowGoesWithItsMovementsAndItsDetailRunsTheStockOn) {
  ASSERT_TRUE(Post(client_, "SDEL", "L1", "入库", 5).Ok());
  ASSERT_TRUE(Post(client_, "SDEL", "L1", "出库", 1.25).Ok());
  ASSERT_TRUE(Post(client_, "SDEL", "L1", "领用", 0.5).Ok());
  ASSERT_TRUE(Post(client_, "SDEL", "L2", "入库", 2).Ok());
  // Gives 0 for a lot without a row, which is how the checks below see that a row is gone.
  auto rowId = [&](const std::string& lot) -> long long {
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/list3", "cSehao=SDEL&cGanghao=" + lot);
    return reply.Ok() && reply.Data().IsArray() && !reply.Data().Empty() ? reply.Data()[0]["ID"].GetInt64() : 0;
  };
  auto count = [&](const std::string& lot) {
    HttpReply reply =
        client_.Call("GET", "/basic/yarn/get/stock/detail/count", "cSehao=SDEL&cColorInfo=&cColorCylinder=" + lot);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // The count is accepted as a text or as a number; something else gives -1, which matches no
    // expected count.
    return reply.Data().IsString() ? std::stoi(reply.Data().GetString())
           : reply.Data().IsInt()  ? reply.Data().GetInt()
                                   : -1;
  };
  EXPECT_EQ(count("L1"), 3);
  EXPECT_EQ(count(""), 4) << "an empty lot takes every lot";
  // The stock runs 5, then 5 - 1.25 = 3.75, then 3.75 - 0.5 = 3.25. Page 2 of size 2 holds only
  // the third movement and must still show 3.2500; a sum begun afresh on that page would show
  // -0.5.
  const struct {
    const char* paging;
    std::vector<std::string> after;
  } pages[] = {{"nCurPage=1&nSize=10", {"5.0000", "3.7500", "3.2500"}}, {"nCurPage=2&nSize=2", {"3.2500"}}};
  for (const auto& p : pages) {
    HttpReply reply = client_.Call("GET", "/basic/yarn/get/stock/detail/list",
                                   std::string(p.paging) + "&cSehao=SDEL&cColorInfo=&cColorCylinder=L1");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> after;
    // In this list fStockWeight is a text with four decimals, unlike the number in the stock list,
    // so it is compared as text.
    for (const auto& item : reply.Data().GetArray()) after.push_back(item["fStockWeight"].GetString());
    EXPECT_EQ(after, p.after) << p.paging;
  }
  const long long l1 = rowId("L1"), l2 = rowId("L2");
  // Without a real ID the later checks would mean little: 0 would also equal the 0 that rowId
  // gives for a missing row.
  ASSERT_GT(l1, 0);
  // The middle case puts a good id after an unknown one: the good row must survive, which the
  // check after the loop confirms.
  const struct {
    const char* what;
    std::string body, code;
  } refused[] = {{"no ids", "[]", "100400"},
                 {"an unknown id beside a good one", "[987654321," + std::to_string(l1) + "]", "100409"},
                 {"not an array", "{}", "100400"}};
  for (const auto& c : refused) {
    HttpReply reply = client_.Call("POST", "/basic/yarn/del/stock", "", c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.what << ": " << reply.body;
  }
  EXPECT_EQ(rowId("L1"), l1) << "a refused batch deletes nothing";
  ASSERT_TRUE(client_.Call("POST", "/basic/yarn/del/stock", "", "[" + std::to_string(l1) + "]").Ok());
  EXPECT_EQ(rowId("L1"), 0);
  EXPECT_EQ(count("L1"), 0) << "the lot's movements went with it";
  EXPECT_EQ(StockUnits("SDEL", "L2"), 20000);
  // A second lot that the next request does not name. With ignoreCylinder=1 the ID of L2 stands
  // for the whole colour number, so L3 must go too.
  ASSERT_TRUE(Post(client_, "SDEL", "L3", "入库", 1).Ok());
  ASSERT_TRUE(client_.Call("POST", "/basic/yarn/del/stock", "ignoreCylinder=1", "[" + std::to_string(l2) + "]").Ok());
  EXPECT_EQ(count(""), 0) << "per colour number the row stood for every lot";
  EXPECT_EQ(rowId("L3"), 0);
}

}  // namespace

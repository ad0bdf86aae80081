// The staff work statistics on loomserve: per worker the tickets and pieces assigned, of one
// order or of all, still to do or done; workers without tickets are not listed.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

// Checks the per-worker statistics against orders whose tickets are dealt out by hand. Seed adds
// each order, generates its tickets, lists their ids and only then assigns them, each step needing
// the one before. Figures turns a statistics reply into a map by worker, which the test compares
// with the expected one, exactly for a single order and as a lower bound across orders.
class StaffStatisticsRoutesTest : public SharedServerTest<StaffStatisticsRoutesTest> {
 public:
  // Two orders of 30 and 20 pieces at 10 a package: lisi holds two tickets of the first and
  // one of the second, wangwu one of the first.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    for (const auto& [number, pieces] : {std::pair{"JG-S1", 30}, std::pair{"JG-S2", 20}}) {
      // The same count fills the order's total and its single detail line, so the two agree. 30
      // pieces at 10 a package should give 3 tickets, and 20 should give 2.
      const std::string count = std::to_string(pieces);
      ASSERT_TRUE(admin
                      .Call("POST", "/order/mgn/add", "",
                            std::string(R"({"rd":{"cWeaveOrder":")") + number + R"(","nTotalQuantity":)" + count +
                                R"(,"nQuantityPerPack":10,"isChecked":1},"details":[{"nRowNo":0,"nQuantity":)" + count +
                                R"(,"cMainClrName":"C01","cChiMa":"M"}]})")
                      .Ok());
      ASSERT_TRUE(admin.Call("POST", "/order/barcode/generate", std::string("cWeave=") + number).Ok());
    }
    // The lambda returns a value, so it cannot use ASSERT; the sizes are checked after the calls
    // instead.
    auto ids = [&](const char* order) {
      std::vector<long long> found;
      HttpReply reply = admin.Call("GET", "/order/barcode/list/by/weav", std::string("cWeave=") + order);
      for (const auto& t : reply.Data().GetArray()) found.push_back(t["ID"].GetInt64());
      return found;
    };
    const auto first = ids("JG-S1"), second = ids("JG-S2");
    // Guards the indexing below, which reaches first[2] and second[0].
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 2u);
    auto assign = [&](const char* worker, const std::string& list) {
      ASSERT_TRUE(
          admin.Call("POST", "/order/barcode/update/assign/by/id", std::string("cAssignUserID=") + worker, list).Ok());
    };
    // Gives lisi 2 tickets and 20 pieces in JG-S1, 1 and 10 in JG-S2, hence 3 and 30 over both.
    // The second ticket of JG-S2 stays unassigned and must appear in no figure.
    assign("lisi",
           "[" + std::to_string(first[0]) + "," + std::to_string(first[1]) + "," + std::to_string(second[0]) + "]");
    assign("wangwu", "[" + std::to_string(first[2]) + "]");
  }

 protected:
  // Worker -> (tickets, pieces) of the reply.
  std::map<std::string, std::pair<long long, long long>> Figures(const std::string& query) {
    HttpReply reply = client_.Call("GET", "/order/barcode/staff/work/statitics", query);
    // A failed call also ends in an empty map, which would equal the expectation of the row for
    // finished work, so this check is what reveals it.
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, std::pair<long long, long long>> figures;
    if (!reply.Ok() || !reply.Data().IsArray()) return figures;
    for (const auto& item : reply.Data().GetArray())
      figures[item["cUserID"].GetString()] = {item["PaiZiShu"].GetInt64(), item["nQuantity"].GetInt64()};
    return figures;
  }
};

TEST_F(StaffStatisticsRoutesTest, TheFlagsChooseTheOrderAndTheState) {
  using FigureMap = std::map<std::string, std::pair<long long, long long>>;
  struct Case {
    const char* name;
    std::string query;
    FigureMap expected;
    bool atLeast;  // the program's seed may hold assigned tickets of other orders
  };
  const Case cases[] = {
      {"one order, pending",
       "cWeaveOrder=JG-S1&bThisOrder=1&bCompleted=0",
       {{"lisi", {2, 20}}, {"wangwu", {1, 10}}},
       false},
      {"the other order", "cWeaveOrder=JG-S2&bThisOrder=1&bCompleted=0", {{"lisi", {1, 10}}}, false},
      {"done: none finished", "cWeaveOrder=JG-S1&bThisOrder=1&bCompleted=1", {}, false},
      {"all orders", "cWeaveOrder=JG-S1&bThisOrder=0&bCompleted=0", {{"lisi", {3, 30}}, {"wangwu", {1, 10}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FigureMap got = Figures(c.query);
    // An exact comparison also catches a worker who should not be listed, such as wangwu in JG-S2.
    if (!c.atLeast) {
      EXPECT_EQ(got, c.expected);
      continue;
    }
    for (const auto& [worker, figures] : c.expected) {
      // Stops the test when the worker is missing, since at() would throw on the next line.
      ASSERT_TRUE(got.count(worker)) << worker;
      EXPECT_GE(got.at(worker).first, figures.first);
      EXPECT_GE(got.at(worker).second, figures.second);
    }
  }
}

}  // namespace

// The home page's income statistics on loomserve: the periods of every time type in order with
// their zeros, sums per type and per counterpart, deleted and out-of-range entries left out, and
// what it refuses. Entries are added and the answers compared before and after. The test seed
// of a year: what it writes and that a seed number gives the same data again.
#include "SharedServer.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// These tests ask the income statistics for different time and show types and check the rows that
// come back, then seed whole years of data and compare two servers. Ask turns an answer into
// Elements, and Of picks one sum out of them. As the server may already hold entries, the sums are
// checked as differences: ask, Add entries, ask again, subtract. SeededYear starts a separate
// server, logs in and seeds it in its constructor, so two of them with one number can be compared
// by the text of their answers.
constexpr char kPath[] = "/order/report/homepage/income/statistics";

// Counts back in steps of 86400 seconds and formats in local time. The default format suits the
// dPayDate of a new entry, while "%m-%d" gives the label of a day period: two days before 12 March
// is "03-10".
std::string DayText(int daysBack, const char* format = "%Y-%m-%d") {
  std::time_t t = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// One row of the answer: a sum, its label and its side, where 0 is income and 1 is expense. The
// label is a period, a type or a counterpart, depending on the show type asked for.
struct Element {
  double money;
  std::string show;
  int side;
};

class HomeStatisticsRoutesTest : public SharedServerTest<HomeStatisticsRoutesTest> {
 protected:
  std::vector<Element> Ask(int timeType, int showType) {
    HttpReply reply =
        client_.Call("GET", kPath, "nTimeType=" + std::to_string(timeType) + "&nShowType=" + std::to_string(showType));
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<Element> out;
    // An answer without an array gives an empty list, so a refused request fails the caller's size
    // check instead of an assertion inside RapidJSON.
    if (!reply.Data().IsArray()) return out;
    for (const auto& e : reply.Data().GetArray())
      out.push_back({e["fMoney"].GetDouble(), e["cShow"].GetString(), e["nType"].GetInt()});
    return out;
  }
  // Returns the new entry's id, which the delete request needs; the server's answer may hold it as
  // a number or as text, and both are read. std::to_string writes six decimals, so 100.25 is sent
  // as 100.250000.
  long long Add(int type, const std::string& kind, const std::string& who, const std::string& day, double money) {
    const std::string body = "{\"nType\":" + std::to_string(type) + ",\"cType\":\"" + kind + "\",\"cCusName\":\"" +
                             who + "\",\"cCusCode\":\"HS\",\"nCusType\":0,\"dPayDate\":\"" + day +
                             "\",\"fMoney\":" + std::to_string(money) + "}";
    HttpReply reply = client_.Call("POST", "/order/financial/income/add", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Data().IsInt64() ? reply.Data().GetInt64() : std::stoll(reply.Data().GetString());
  }
  // A label that is absent counts as 0, so a type or counterpart that first appears after the adds
  // still gives the right difference.
  static double Of(const std::vector<Element>& elements, const std::string& show, int side) {
    for (const Element& e : elements)
      if (e.show == show && e.side == side) return e.money;
    return 0;
  }
};

TEST_F(HomeStatisticsRoutesTest, EveryTimeTypeListsItsPeriodsInOrderOnBothSides) {
  struct Case {
    int timeType;
    size_t periods;
    std::string last;
  };
  const std::string thisYear = DayText(0, "%Y"), thisMonth = DayText(0, "%Y-%m"), today = DayText(0, "%m-%d");
  // Each case holds the time type, the number of periods and the label of the last one. An empty
  // label means that the last one is not checked.
  const Case cases[] = {{4, 3, thisYear},   {1, 12, thisMonth}, {5, 12, thisYear + "-12"},
                        {21, 6, thisMonth}, {2, 8, ""},         {20, 6, ""},
                        {3, 7, today},      {8, 1, today}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeType);
    const std::vector<Element> elements = Ask(c.timeType, 2);
    // The income periods fill the first half and the expense periods the second. For 7 days there
    // are 14 rows, and row 0 pairs with row 7. The loop indexes both halves, so a wrong size has
    // to end the test here.
    ASSERT_EQ(elements.size(), 2 * c.periods);
    for (size_t i = 0; i < c.periods; ++i) {
      EXPECT_EQ(elements[i].side, 0);
      EXPECT_EQ(elements[c.periods + i].side, 1);
      EXPECT_EQ(elements[i].show, elements[c.periods + i].show);  // the profit pairs the same periods
      if (i) {
        // The labels are compared as text. Being strictly smaller also rules out a period listed
        // twice.
        EXPECT_LT(elements[i - 1].show, elements[i].show);
      }
    }
    if (!c.last.empty()) {
      EXPECT_EQ(elements[c.periods - 1].show, c.last);
    }
  }
}

TEST_F(HomeStatisticsRoutesTest, SumsGoToTheirPeriodTypeAndCounterpart) {
  // The baselines must be taken before the first Add, since everything below is measured against
  // them.
  const auto days = Ask(3, 2), types = Ask(3, 1), payers = Ask(3, 3);
  Add(0, "首页测试收入", "首页测试客户", DayText(0), 100.25);
  Add(0, "首页测试收入", "首页测试客户", DayText(0), 50);
  Add(1, "首页测试支出", "首页测试供应商", DayText(2), 40.5);
  // Deleted, and older than the range: left out.
  const long long gone = Add(0, "首页测试收入", "首页测试客户", DayText(1), 999);
  ASSERT_TRUE(
      client_
          .Call("POST", "/order/financial/income/del", "",
                "{\"cmaker\":\"admin\",\"cmemo\":\"测\",\"cucode\":\"DEMO01\",\"ids\":[" + std::to_string(gone) + "]}")
          .Ok());
  // The range is seven days ending today, so an entry nine days back falls before its first
  // period.
  Add(0, "首页测试收入", "首页测试客户", DayText(9), 7);

  const auto daysAfter = Ask(3, 2);
  ASSERT_EQ(daysAfter.size(), days.size());
  // Every period on both sides is compared, not just the two that received money: the others must
  // have grown by 0. Today's income grows by 100.25 + 50 = 150.25.
  for (size_t i = 0; i < days.size(); ++i) {
    double added = 0;
    if (days[i].side == 0 && days[i].show == DayText(0, "%m-%d")) added = 150.25;
    if (days[i].side == 1 && days[i].show == DayText(2, "%m-%d")) added = 40.5;
    // The sums are binary floating point, so their difference is compared with a small tolerance.
    EXPECT_NEAR(daysAfter[i].money - days[i].money, added, 1e-6) << days[i].show << " side " << days[i].side;
  }
  const auto typesAfter = Ask(3, 1);
  // Had the deleted 999 and the old 7 been counted, the difference would be 1156.25 instead of
  // 150.25.
  EXPECT_NEAR(Of(typesAfter, "首页测试收入", 0) - Of(types, "首页测试收入", 0), 150.25, 1e-6);
  EXPECT_NEAR(Of(typesAfter, "首页测试支出", 1) - Of(types, "首页测试支出", 1), 40.5, 1e-6);
  const auto payersAfter = Ask(3, 3);
  EXPECT_NEAR(Of(payersAfter, "首页测试客户", 0) - Of(payers, "首页测试客户", 0), 150.25, 1e-6);
  EXPECT_NEAR(Of(payersAfter, "首页测试供应商", 1) - Of(payers, "首页测试供应商", 1), 40.5, 1e-6);
  // By type the larger sums come first on each side.
  for (size_t i = 1; i < typesAfter.size(); ++i)
    if (typesAfter[i].side == typesAfter[i - 1].side) {
      // The order starts again where the side changes, so rows are compared with a neighbour of
      // their own side.
      EXPECT_GE(typesAfter[i - 1].money, typesAfter[i].money);
    }
}

TEST_F(HomeStatisticsRoutesTest, UnknownTimeOrShowTypesAreRefused) {
  // The first two queries each pair one valid type with one that is not known; the last two leave
  // a parameter out, which is refused and not replaced by a default.
  for (const char* query : {"nTimeType=6&nShowType=1", "nTimeType=3&nShowType=4", "nShowType=1", "nTimeType=3"}) {
    HttpReply reply = client_.Call("GET", kPath, query);
    EXPECT_EQ(reply.Code(), "100400") << query << " " << reply.body;
  }
}

// A loomserve of its own with a small year seeded from the number.
struct SeededYear {
  // The seeding reply is kept and not judged here, because GoogleTest's ASSERT macros cannot be
  // used in a constructor. The test has to check answer before it relies on the data.
  explicit SeededYear(int seed) : server(std::make_unique<loomserve::testing::LoomserveProcess>()), client(*server) {
    client.Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    answer = client.Call(
        "POST", "/basic/test/seed/year",
        "seed=" + std::to_string(seed) + "&incomes=400&orders=120&records=1500&tickets=360&yarn=200&rework=90");
  }
  // The answer's data and data2 as text (the envelope's time left out).
  std::string Data(const std::string& path, const std::string& query) {
    // Takes out the two members that hold content and joins them as compact JSON, so equal data
    // gives equal text. A member that is absent adds nothing.
    const HttpReply reply = client.Call("GET", path, query);
    std::string text;
    for (const char* member : {"data", "data2"}) {
      if (!reply.json.IsObject() || !reply.json.HasMember(member)) continue;
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      reply.json[member].Accept(writer);
      text += buffer.GetString();
    }
    return text;
  }
  std::string Order(const std::string& number) { return Data("/order/mgn/get/3", "cOrder=" + number); }
  std::string Tickets(const std::string& number) { return Data("/order/barcode/list/by/weav", "cWeave=" + number); }
  // The order of these members matters: the client is built from the running server, so the server
  // must be declared first. It is also destroyed last, after the client.
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  HttpsClient client;
  HttpReply answer;
};

TEST(YearSeedTest, WritesEveryPartAndTheSameNumberGivesTheSameYear) {
  // Two separate servers are seeded with the same number, so equal answers come from the number
  // and not from shared storage.
  SeededYear first(7), again(7);
  ASSERT_TRUE(first.answer.Ok()) << first.answer.body;
  const rapidjson::Value& counts = first.answer.Data();
  ASSERT_TRUE(counts.IsObject()) << first.answer.body;
  const std::map<std::string, long long> expected = {{"incomes", 400}, {"orders", 120}, {"records", 1500},
                                                     {"tickets", 360}, {"yarn", 200},   {"rework", 90}};
  for (const auto& [name, count] : expected) EXPECT_EQ(counts[name.c_str()].GetInt64(), count) << name;

  // An order with its cells, its chain and assigned tickets of its own.
  HttpReply order = first.client.Call("GET", "/order/mgn/get/3", "cOrder=NY000001");
  ASSERT_TRUE(order.Ok() && order.Data().IsObject()) << order.body;
  EXPECT_GT(order.Data()["nTotalQuantity"].GetInt64(), 0);
  HttpReply tickets = first.client.Call("GET", "/order/barcode/list/by/weav", "cWeave=NY000001");
  ASSERT_TRUE(tickets.Ok() && tickets.Data().IsArray()) << tickets.body;
  ASSERT_EQ(tickets.Data().Size(), 3u);  // 360 tickets over 120 orders
  // A set drops repeated codes, so three entries at the end prove that the three tickets have
  // distinct barcodes.
  std::set<std::string> codes;
  for (const auto& ticket : tickets.Data().GetArray()) {
    codes.insert(ticket["cBarCode"].GetString());
    EXPECT_STRNE(ticket["cAssign"].GetString(), "");
  }
  EXPECT_EQ(codes.size(), 3u);
  // Its first process has sends and receives of its cells.
  ASSERT_TRUE(order.json.HasMember("data2") && order.json["data2"].IsArray() && !order.json["data2"].Empty())
      << order.body;
  // The order names its processes, while the pieces query wants an id, so the name is looked up in
  // the process list. The id stays 0 if no process has that name.
  const std::string firstProcess = order.json["data2"][0].GetString();
  long long processId = 0;
  for (const auto& process : first.client.Call("GET", "/basic/process/list").Data().GetArray())
    if (firstProcess == process["cName"].GetString()) processId = process["ID"].GetInt64();
  HttpReply pieces = first.client.Call("GET", "/order/trans/list/weav/pieces",
                                       "cWeav=NY000001&nProcessID=" + std::to_string(processId));
  ASSERT_TRUE(pieces.Ok() && pieces.Data().IsArray()) << pieces.body;
  EXPECT_EQ(pieces.Data().Size(), 2u) << pieces.body;

  // The first, a middle and the last of the 120 orders are compared, so a sequence that drifts
  // apart partway through the seeding would show.
  for (const char* number : {"NY000001", "NY000060", "NY000120"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(first.Order(number), again.Order(number));
    EXPECT_EQ(first.Tickets(number), again.Tickets(number));
  }
  const std::string stats = "nTimeType=1&nShowType=1";
  EXPECT_EQ(first.Data(kPath, stats), again.Data(kPath, stats));
  // A second seed of a store numbers its orders after the first one's; another number, other orders.
  for (auto [year, seed] : {std::pair{&first, 9}, {&again, 7}}) {
    HttpReply more =
        year->client.Call("POST", "/basic/test/seed/year",
                          "seed=" + std::to_string(seed) + "&incomes=0&orders=2&records=10&tickets=4&yarn=0&rework=0");
    ASSERT_TRUE(more.Ok()) << more.body;
    EXPECT_TRUE(year->client.Call("GET", "/order/mgn/get/3", "cOrder=NY000122").Data().IsObject());
  }
  EXPECT_NE(first.Order("NY000121"), again.Order("NY000121"));
  // The first year's order is compared once more: the different second seeds must not have altered
  // orders already written.
  EXPECT_EQ(first.Order("NY000001"), again.Order("NY000001"));
  // Counts outside their bounds are refused.
  for (const char* query : {"orders=-1", "records=3000001", "incomes=1000001"})
    EXPECT_EQ(first.client.Call("POST", "/basic/test/seed/year", query).Code(), "100400") << query;
}

}  // namespace

// The home page's income statistics on loomserve: the periods of every time type in order with
// their zeros, sums per type and per counterpart, deleted and out-of-range entries left out, and
// what it refuses. Entries are added and the answers compared before and after.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kPath[] = "/order/report/homepage/income/statistics";

std::string DayText(int daysBack, const char* format = "%Y-%m-%d") {
  std::time_t t = std::time(nullptr) - static_cast<std::time_t>(daysBack) * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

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
    if (!reply.Data().IsArray()) return out;
    for (const auto& e : reply.Data().GetArray())
      out.push_back({e["fMoney"].GetDouble(), e["cShow"].GetString(), e["nType"].GetInt()});
    return out;
  }
  long long Add(int type, const std::string& kind, const std::string& who, const std::string& day, double money) {
    const std::string body = "{\"nType\":" + std::to_string(type) + ",\"cType\":\"" + kind + "\",\"cCusName\":\"" +
                             who + "\",\"cCusCode\":\"HS\",\"nCusType\":0,\"dPayDate\":\"" + day +
                             "\",\"fMoney\":" + std::to_string(money) + "}";
    HttpReply reply = client_.Call("POST", "/order/financial/income/add", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Data().IsInt64() ? reply.Data().GetInt64() : std::stoll(reply.Data().GetString());
  }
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
  const Case cases[] = {{4, 3, thisYear},   {1, 12, thisMonth}, {5, 12, thisYear + "-12"},
                        {21, 6, thisMonth}, {2, 8, ""},         {20, 6, ""},
                        {3, 7, today},      {8, 1, today}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeType);
    const std::vector<Element> elements = Ask(c.timeType, 2);
    ASSERT_EQ(elements.size(), 2 * c.periods);
    for (size_t i = 0; i < c.periods; ++i) {
      EXPECT_EQ(elements[i].side, 0);
      EXPECT_EQ(elements[c.periods + i].side, 1);
      EXPECT_EQ(elements[i].show, elements[c.periods + i].show);  // the profit pairs the same periods
      if (i) {
        EXPECT_LT(elements[i - 1].show, elements[i].show);
      }
    }
    if (!c.last.empty()) {
      EXPECT_EQ(elements[c.periods - 1].show, c.last);
    }
  }
}

TEST_F(HomeStatisticsRoutesTest, SumsGoToTheirPeriodTypeAndCounterpart) {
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
  Add(0, "首页测试收入", "首页测试客户", DayText(9), 7);

  const auto daysAfter = Ask(3, 2);
  ASSERT_EQ(daysAfter.size(), days.size());
  for (size_t i = 0; i < days.size(); ++i) {
    double added = 0;
    if (days[i].side == 0 && days[i].show == DayText(0, "%m-%d")) added = 150.25;
    if (days[i].side == 1 && days[i].show == DayText(2, "%m-%d")) added = 40.5;
    EXPECT_NEAR(daysAfter[i].money - days[i].money, added, 1e-6) << days[i].show << " side " << days[i].side;
  }
  const auto typesAfter = Ask(3, 1);
  EXPECT_NEAR(Of(typesAfter, "首页测试收入", 0) - Of(types, "首页测试收入", 0), 150.25, 1e-6);
  EXPECT_NEAR(Of(typesAfter, "首页测试支出", 1) - Of(types, "首页测试支出", 1), 40.5, 1e-6);
  const auto payersAfter = Ask(3, 3);
  EXPECT_NEAR(Of(payersAfter, "首页测试客户", 0) - Of(payers, "首页测试客户", 0), 150.25, 1e-6);
  EXPECT_NEAR(Of(payersAfter, "首页测试供应商", 1) - Of(payers, "首页测试供应商", 1), 40.5, 1e-6);
  // By type the larger sums come first on each side.
  for (size_t i = 1; i < typesAfter.size(); ++i)
    if (typesAfter[i].side == typesAfter[i - 1].side) {
      EXPECT_GE(typesAfter[i - 1].money, typesAfter[i].money);
    }
}

TEST_F(HomeStatisticsRoutesTest, UnknownTimeOrShowTypesAreRefused) {
  for (const char* query : {"nTimeType=6&nShowType=1", "nTimeType=3&nShowType=4", "nShowType=1", "nTimeType=3"}) {
    HttpReply reply = client_.Call("GET", kPath, query);
    EXPECT_EQ(reply.Code(), "100400") << query << " " << reply.body;
  }
}

}  // namespace

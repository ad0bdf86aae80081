// 收入支出明细查询's pages on loomserve: pages of entries sharing their payment days give every live
// entry of the range once, newest day first and by id within a day, in every page size and in
// the order asked; the count agrees. Pages asked after the count (the later ones then found from
// the end) give the same.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kEntries = 23;

class IncomeSearchPagesTest : public SharedServerTest<IncomeSearchPagesTest> {
 public:
  // Entries over four days, several on each.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    for (int i = 0; i < kEntries; ++i) {
      const HttpReply added = admin.Call(
          "POST", "/order/financial/income/add", "",
          R"({"nType":0,"cType":"分页","cCusName":"分页客户","cCusCode":"FY01","nCusType":0,"dPayDate":"2023-03-0)" +
              std::to_string(1 + i % 4) + R"(","fMoney":)" + std::to_string(i + 1) + "}");
      ASSERT_TRUE(added.Ok()) << added.body;
    }
  }

 protected:
  static constexpr const char* kByCode = R"({"cCusCode":"FY01"})";

  HttpReply Page(int page, int size, const std::string& sort, const std::string& exact = kByCode) {
    return client_.Call("POST", "/order/financial/income/detail", "",
                        R"({"cucode":"DEMO01","startDate":"2023-03-01","endDate":"2023-03-31","npage":)" +
                            std::to_string(page) + R"(,"nsize":)" + std::to_string(size) + R"(,"sortMap":)" + sort +
                            R"(,"exactMatchMap":)" + exact + R"(,"fuzzymatchMap":{},"statisticsMap":{}})");
  }
  HttpReply Count(const std::string& exact = kByCode) {
    return client_.Call(
        "POST", "/order/financial/income/detail/count", "",
        R"({"cucode":"DEMO01","startDate":"2023-03-01","endDate":"2023-03-31","exactMatchMap":)" + exact + "}");
  }
  // Every page's "day/money" in turn; with countFirst the count is asked before each page, as
  // the page does.
  std::vector<std::string> Walk(int size, const std::string& sort, const std::string& exact = kByCode,
                                bool countFirst = false) {
    std::vector<std::string> seen;
    for (int page = 1; page <= (kEntries + size - 1) / size; ++page) {
      if (countFirst) {
        EXPECT_TRUE(Count(exact).Ok());
      }
      const HttpReply reply = Page(page, size, sort, exact);
      EXPECT_TRUE(reply.Ok()) << reply.body;
      if (!reply.Ok()) break;
      for (const auto& e : reply.Data().GetArray())
        seen.push_back(std::string(e["dPayDate"].GetString()).substr(0, 10) + "/" +
                       std::to_string(static_cast<int>(e["fMoney"].GetDouble())));
    }
    return seen;
  }
};

TEST_F(IncomeSearchPagesTest, PagesGiveEveryEntryOnceInTheOrderAsked) {
  // Newest day first; within a day in the order stored (by money here).
  std::vector<std::string> newest, oldest;
  for (int day = 4; day >= 1; --day)
    for (int i = day - 1; i < kEntries; i += 4)
      newest.push_back("2023-03-0" + std::to_string(day) + "/" + std::to_string(i + 1));
  for (int day = 1; day <= 4; ++day)
    for (int i = day - 1; i < kEntries; i += 4)
      oldest.push_back("2023-03-0" + std::to_string(day) + "/" + std::to_string(i + 1));
  const struct {
    const char* sort;
    int size;
    const std::vector<std::string>& expected;
  } cases[] = {
      {"{}", 1, newest},
      {"{}", 5, newest},
      {"{}", 50, newest},
      {R"({"dPayDate":"a"})", 4, oldest},
      {R"({"dPayDate":"d"})", 7, newest},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.size, c.sort), c.expected) << c.sort << " by " << c.size;
  const HttpReply count = Count();
  ASSERT_TRUE(count.Ok()) << count.body;
  EXPECT_EQ(count.Data().IsString() ? std::stoll(count.Data().GetString()) : count.Data().GetInt64(), kEntries);
  // A page beyond the last is empty.
  const HttpReply beyond = Page(10, 5, "{}");
  ASSERT_TRUE(beyond.Ok()) << beyond.body;
  EXPECT_EQ(beyond.Data().Size(), 0u);
}

TEST_F(IncomeSearchPagesTest, PagesAfterTheCountMatchThePagesWalkedFromTheStart) {
  // By the counterpart's code the count kept by the count request tells where a page lies; by
  // its name the kept day figures do.
  const char* filters[] = {kByCode, R"({"cCusName":"分页客户"})"};
  const char* sorts[] = {"{}", R"({"dPayDate":"a"})", R"({"fMoney":"d"})", R"({"cType":"a"})", R"({"cType":"d"})"};
  const int sizes[] = {1, 4, 5, 7, 12, 22, 23};
  for (const char* exact : filters)
    for (const char* sort : sorts) {
      const std::vector<std::string> whole = Walk(kEntries, sort, exact);
      ASSERT_EQ(whole.size(), static_cast<size_t>(kEntries)) << exact << " " << sort;
      for (const int size : sizes)
        EXPECT_EQ(Walk(size, sort, exact, true), whole) << exact << " " << sort << " by " << size;
    }
}

}  // namespace

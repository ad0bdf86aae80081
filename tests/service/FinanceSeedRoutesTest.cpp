// The demo factory's finance figures as seeded: two staff of one name told apart by their codes,
// the worker output of October and November 2026 (李四's pieces and pay, 张三 paid above what
// he earned) and statements of both kinds listed per counterpart, the piece-rate ones holding
// their receipts.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class FinanceSeedRoutesTest : public SharedServerTest<FinanceSeedRoutesTest> {
 protected:
  // Worker id -> his worker-output row over the range.
  std::map<std::string, const rapidjson::Value*> Outputs(const HttpReply& reply) {
    std::map<std::string, const rapidjson::Value*> rows;
    for (const auto& row : reply.Data().GetArray()) rows[row["cUserID"].GetString()] = &row;
    return rows;
  }
  static long long Cents(const rapidjson::Value& row, const char* member) {
    return std::llround(row[member].GetDouble() * 100.0);
  }
};

TEST_F(FinanceSeedRoutesTest, TwoStaffOfOneNameAreTwoPayeesWithTheirOwnCodes) {
  HttpReply staff = client_.Call("GET", "/basic/user/list");
  ASSERT_TRUE(staff.Ok()) << staff.body;
  std::vector<std::string> codes;
  for (const auto& user : staff.Data().GetArray())
    if (std::string(user["cUserName"].GetString()) == "陈明") codes.emplace_back(user["cUserID"].GetString());
  EXPECT_EQ(codes, (std::vector<std::string>{"chenming", "chenming2"}));

  HttpReply payees = client_.Call("GET", "/order/financial/income/payout/user/list");
  ASSERT_TRUE(payees.Ok()) << payees.body;
  std::vector<std::string> named;
  for (const auto& payee : payees.Data().GetArray())
    if (std::string(payee["cUserName"].GetString()) == "陈明") {
      EXPECT_STREQ(payee["cType"].GetString(), "员工");
      named.emplace_back(payee["cUserID"].GetString());
    }
  EXPECT_EQ(named, codes) << "a name shared by two staff: the expense pop-up asks which one";
}

TEST_F(FinanceSeedRoutesTest, WorkerOutputOfTwoMonthsCountsPiecesPayAndPaidStatements) {
  struct Case {
    const char* name;
    const char *start, *end;
    const char* worker;
    long long pieces, pay, paid, rank;  // money in cents
  } cases[] = {
      // 套口 at 1.30: 18 in October, 2 + 20 + 10 in November; his two statements paid 23.40 and 40.00.
      {"李四 over both months", "2026-10-01", "2026-11-30", "lisi", 50, 6500, 6340, 1},
      {"李四 in October", "2026-10-01", "2026-10-31", "lisi", 18, 2340, 2340, 1},
      // 横机 at 3.60: 20 + 20 in October, 10 in November; October's statement paid 200.00.
      {"张三 over both months", "2026-10-01", "2026-11-30", "zhangsan", 50, 18000, 20000, 1},
      {"张三 in November, his statement outside", "2026-11-01", "2026-11-30", "zhangsan", 10, 3600, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply =
        client_.Call("GET", "/order/report/worker/output", std::string("sDateStart=") + c.start + "&sDateEnd=" + c.end);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    const auto rows = Outputs(reply);
    ASSERT_TRUE(rows.count(c.worker));
    const rapidjson::Value& row = *rows.at(c.worker);
    EXPECT_EQ(row["cJianShu"].GetInt64(), c.pieces);
    EXPECT_EQ(Cents(row, "iZongjia"), c.pay);
    EXPECT_EQ(Cents(row, "fMoney"), c.paid);
    EXPECT_EQ(row["nSort"].GetInt64(), c.rank);
  }

  // 张三's unpaid amount over both months is below nothing: 180.00 earned, 200.00 paid.
  HttpReply reply =
      client_.Call("GET", "/order/report/worker/output", "sDateStart=2026-10-01&sDateEnd=2026-11-30&cProName=横机");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  const auto rows = Outputs(reply);
  ASSERT_TRUE(rows.count("zhangsan"));
  EXPECT_FALSE(rows.count("lisi")) << "李四 works at 套口";
  const rapidjson::Value& zhangsan = *rows.at("zhangsan");
  EXPECT_EQ(zhangsan["cUserName"].GetString(), std::string("张三"));
  EXPECT_EQ(Cents(zhangsan, "iZongjia") - Cents(zhangsan, "fMoney") - Cents(zhangsan, "fDefPrice") -
                Cents(zhangsan, "fReworkPrice"),
            -2000);
}

TEST_F(FinanceSeedRoutesTest, StatementsOfBothKindsAreListedPerCounterpart) {
  struct Case {
    const char* name;
    std::string query;
    size_t count;
    long long total;  // Σ JE in cents
  } cases[] = {
      {"the issuer's shipping statements", "cType=" + UrlEscape("发货结算单") + "&cCusCode=KH001", 2, 2160000},
      {"a worker's piece-rate statements", "cType=" + UrlEscape("工价结算单") + "&cCusCode=lisi", 2, 6500},
      {"by name when the code is empty",
       "cType=" + UrlEscape("工价结算单") + "&cCusCode=&cCusName=" + UrlEscape("张三"), 1, 14400},
      {"a kind the counterpart has none of", "cType=" + UrlEscape("工价结算单") + "&cCusCode=KH001", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("GET", "/order/financial/settle/list", c.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ASSERT_EQ(reply.Data().Size(), c.count);
    long long total = 0;
    for (const auto& statement : reply.Data().GetArray()) total += Cents(statement, "JE");
    EXPECT_EQ(total, c.total);
  }

  // 张三's October statement holds his two October receipts: only November's is left to settle.
  HttpReply statement =
      client_.Call("GET", "/order/financial/settle/list", "cType=" + UrlEscape("工价结算单") + "&cCusCode=zhangsan");
  ASSERT_TRUE(statement.Ok()) << statement.body;
  ASSERT_EQ(statement.Data().Size(), 1u);
  const std::string held = statement.Data()[0]["cCode"].GetString();  // the record ids, "12,13"
  EXPECT_EQ(std::count(held.begin(), held.end(), ','), 1);
  HttpReply free = client_.Call("GET", "/order/financial/settle/get/gj/jsd",
                                "cUserId=zhangsan&cDateStart=2026-10-01&cDateEnd=2026-11-30");
  ASSERT_TRUE(free.Ok()) << free.body;
  ASSERT_EQ(free.Data()["list1"].Size(), 1u);
  EXPECT_EQ(free.Data()["list1"][0]["nReceiptNum"].GetInt64(), 10);
}

}  // namespace

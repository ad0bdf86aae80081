// The year seed's money parts on loomserve: the workers' monthly piece-rate statements hold every
// receipt of their month and add up to it, the shipped rows the shipping statements take are the
// verified shipments and returns the customer reconciliation sums, a year that names neither part
// is as before, and the same seed number gives the same statements and rows.
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Only orders and records are asked for here. The money parts are left unnamed so that each test
// can add them or leave them out; the text has no "&" at either end, so callers put one in
// between.
constexpr char kYear[] = "incomes=0&orders=80&records=4000&tickets=0&yarn=0&rework=0";

// The text keeps the members in the order they arrived, so comparing two texts checks names,
// values and order at once.
std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// Rounding matters: 0.29 * 100.0 is slightly under 29 as a double and a cast would cut it to 28.
// Whole cents can then be summed and compared exactly. The member must exist and be a number.
long long Cents(const rapidjson::Value& object, const char* name) {
  return std::llround(object[name].GetDouble() * 100.0);
}

// A loomserve of its own, its year seeded with the money parts asked.
struct MoneyYear {
  // The order is fixed: log in, take both snapshots, then seed, so that before and linesBefore
  // hold the state the seed started from. The seed's answer is not checked here; each test asserts
  // it first.
  explicit MoneyYear(const std::string& query)
      : server(std::make_unique<loomserve::testing::LoomserveProcess>()), client(*server) {
    client.Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    client.timeoutSeconds = 300;
    before = PieceRateStatements();
    linesBefore = CustomerLines();
    answer = client.Call("POST", "/basic/test/seed/year", query);
  }
  // The live piece-rate statements of every save day, in id order.
  std::vector<std::string> PieceRateStatements() {
    const HttpReply listed = client.Call("GET", "/order/financial/settle/list/2",
                                         "cType=工价结算单&cDateStart=2000-01-01&cDateEnd=2099-12-31");
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the same condition is tested again before the array is walked.
    EXPECT_TRUE(listed.Ok() && listed.Data().IsArray()) << listed.body;
    std::vector<std::string> texts;
    if (listed.Data().IsArray())
      for (const auto& statement : listed.Data().GetArray()) texts.push_back(JsonText(statement));
    return texts;
  }
  // The customer reconciliation's lines of all time, by issuer.
  std::map<std::string, std::string> CustomerLines() {
    const HttpReply listed = client.Call("GET", "/order/report/client/reconciliation/records", "nPage=1&nSize=1000");
    EXPECT_TRUE(listed.Ok() && listed.Data().IsArray()) << listed.body;
    std::map<std::string, std::string> lines;
    if (listed.Data().IsArray())
      for (const auto& line : listed.Data().GetArray()) lines[line["cCusCode"].GetString()] = JsonText(line);
    return lines;
  }
  // Asks the service anew on each call, so after the seed it includes issuers the seed brought in.
  // The set's sorted order keeps texts joined over it comparable between servers.
  std::set<std::string> Issuers() {
    std::set<std::string> codes;
    for (const auto& [code, line] : CustomerLines()) codes.insert(code);
    return codes;
  }
  HttpReply ShippedRows(const std::string& issuer) {
    return client.Call("GET", "/order/financial/settle/get/fh/jsd", "cCusCode=" + issuer);
  }
  // Must stay declared before client: members are built in this order and destroyed in reverse, so
  // the client is made from a live server and goes before it.
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  HttpsClient client;
  std::vector<std::string> before;
  std::map<std::string, std::string> linesBefore;
  HttpReply answer;
};

TEST(YearSeedMoneyTest, AYearThatNamesNeitherMoneyPartWritesNoneAndOutOfBoundsCountsAreRefused) {
  MoneyYear year(std::string("seed=3&") + kYear);
  ASSERT_TRUE(year.answer.Ok()) << year.answer.body;
  EXPECT_EQ(year.answer.Data()["statements"].GetInt64(), 0);
  EXPECT_EQ(year.answer.Data()["shipped"].GetInt64(), 0);
  // Whole texts are compared, so a changed old statement fails as well as an added one.
  EXPECT_EQ(year.PieceRateStatements(), year.before);
  for (const std::string& issuer : year.Issuers()) {
    const HttpReply rows = year.ShippedRows(issuer);
    ASSERT_TRUE(rows.Ok()) << rows.body;
    // rfind with position 0 looks at the start only: it gives 0 for a code beginning with "NY",
    // the mark of the year's orders, and npos otherwise. Rows with other codes may be present.
    for (const auto& row : rows.Data().GetArray()) EXPECT_NE(std::string(row["cCode"].GetString()).rfind("NY", 0), 0u);
  }
  // Each count is sent alone after the same parts, so a refusal can be laid to that count: two too
  // large, one negative, one not a number.
  for (const char* counts : {"statements=100001", "statements=-1", "shipped=1000001", "shipped=x"})
    EXPECT_EQ(year.client.Call("POST", "/basic/test/seed/year", std::string(kYear) + "&" + counts).Code(), "100400")
        << counts;
}

TEST(YearSeedMoneyTest, StatementsHoldTheirMonthsReceiptsAndTheShippedRowsAreWhatTheReconciliationSums) {
  MoneyYear year(std::string("seed=5&") + kYear + "&statements=12&shipped=600");
  ASSERT_TRUE(year.answer.Ok()) << year.answer.body;
  EXPECT_EQ(year.answer.Data()["statements"].GetInt64(), 12);
  EXPECT_EQ(year.answer.Data()["shipped"].GetInt64(), 600);
  const std::vector<std::string> after = year.PieceRateStatements();
  // The list is in id order, so the new statements are the last 12 and the loop starts at the old
  // size. The assertion stops the test before a wrong size could make that range meaningless.
  ASSERT_EQ(after.size(), year.before.size() + 12);
  for (size_t i = year.before.size(); i < after.size(); ++i) {
    rapidjson::Document statement;
    statement.Parse(after[i].c_str());
    const std::string worker = statement["cCusCode"].GetString(), start = statement["DateStart"].GetString(),
                      end = statement["DateEnd"].GetString();
    SCOPED_TRACE(worker + " " + start + " " + end);
    // A whole month.
    EXPECT_EQ(start.substr(8), "01");
    // In a date such as 2024-03-01 the first seven characters are 2024-03, so start and end must
    // share year and month.
    EXPECT_EQ(start.substr(0, 7), end.substr(0, 7));
    // Its lines add up to its pieces and amount.
    const HttpReply lines = year.client.Call("POST", "/order/financial/settle/list/3-2", "",
                                             "[" + std::to_string(statement["ID"].GetInt64()) + "]");
    ASSERT_TRUE(lines.Ok() && lines.Data().HasMember("listByOrder")) << lines.body;
    long long pieces = 0, cents = 0;
    for (const auto& line : lines.Data()["listByOrder"].GetArray())
      pieces += line["nReceiptNum"].GetInt64(), cents += Cents(line, "fTotalGongJia");
    // Without this, a statement with no lines and zero totals would pass the two sums below.
    EXPECT_GT(pieces, 0);
    EXPECT_EQ(pieces, statement["nTotalNum"].GetInt64());
    EXPECT_EQ(cents, Cents(statement, "zgj"));
    // No receipt of the year's orders in its month is left for another statement.
    const HttpReply free = year.client.Call("GET", "/order/financial/settle/get/gj/jsd",
                                            "cUserId=" + worker + "&cDateStart=" + start + "&cDateEnd=" + end);
    ASSERT_TRUE(free.Ok() && free.Data().HasMember("list1")) << free.body;
    // Receipts of orders without the "NY" prefix may still be free, so only the year's own count
    // as left over.
    for (const auto& receipt : free.Data()["list1"].GetArray())
      EXPECT_NE(std::string(receipt["cWeaveOrder"].GetString()).rfind("NY", 0), 0u) << JsonText(receipt);
  }
  // Each issuer's shipped rows of the year's orders are what its verified shipments and returns
  // grew by.
  size_t rows = 0, returns = 0;
  for (const auto& [issuer, text] : year.CustomerLines()) {
    SCOPED_TRACE(issuer);
    rapidjson::Document line, before;
    line.Parse(text.c_str());
    // An issuer with no line before the seed is compared with its own new line. Its growth is then
    // 0, so the checks below hold only if it has no net seeded amounts or pieces.
    before.Parse(year.linesBefore.count(issuer) ? year.linesBefore.at(issuer).c_str() : text.c_str());
    const HttpReply shipped = year.ShippedRows(issuer);
    ASSERT_TRUE(shipped.Ok()) << shipped.body;
    long long sent = 0, back = 0, sentPieces = 0, backPieces = 0;
    for (const auto& row : shipped.Data().GetArray()) {
      if (std::string(row["cCode"].GetString()).rfind("NY", 0) != 0) continue;
      ++rows;
      // A document code starting with "TH" is a return; any other counts as sent. The conditionals
      // below pick the variable to add to, so each row goes into one pair of sums only.
      const bool isReturn = std::string(row["cSFMgnCode"].GetString()).rfind("TH", 0) == 0;
      returns += isReturn ? 1 : 0;
      (isReturn ? back : sent) += Cents(row, "fPrice");
      (isReturn ? backPieces : sentPieces) += row["nJianshu"].GetInt64();
    }
    // Growth is taken in cents: a line going from 100.00 to 130.50 gives 13050 - 10000 = 3050,
    // which the sent rows must add up to.
    EXPECT_EQ(Cents(line, "dJE") - Cents(before, "dJE"), sent);
    EXPECT_EQ(Cents(line, "THMoney") - Cents(before, "THMoney"), back);
    EXPECT_EQ(line["nTimeFH"].GetInt64() - before["nTimeFH"].GetInt64(), sentPieces);
    EXPECT_EQ(line["nPiece"].GetInt64() - before["nPiece"].GetInt64(), backPieces);
  }
  // With no returns, the comparisons of returned money and pieces would hold as 0 = 0 and show
  // nothing.
  EXPECT_GT(returns, 0u);
  // Rows are counted over the issuers the reconciliation lists, so a seeded row under an unlisted
  // issuer would leave the total short of 600.
  EXPECT_EQ(rows, 600u);
}

TEST(YearSeedMoneyTest, TheSameSeedNumberGivesTheSameStatementsAndShippedRows) {
  const std::string parts = std::string(kYear) + "&statements=8&shipped=300";
  // Three separate servers, so no run sees another's rows; the third differs in its seed number
  // alone.
  MoneyYear first("seed=9&" + parts), again("seed=9&" + parts), other("seed=10&" + parts);
  for (MoneyYear* year : {&first, &again, &other}) ASSERT_TRUE(year->answer.Ok()) << year->answer.body;
  // The issuer code goes before its rows, so the same rows under another issuer give a different
  // text.
  const auto shipped = [](MoneyYear& year) {
    std::string text;
    for (const std::string& issuer : year.Issuers()) text += issuer + JsonText(year.ShippedRows(issuer).Data());
    return text;
  };
  EXPECT_EQ(first.PieceRateStatements(), again.PieceRateStatements());
  EXPECT_EQ(shipped(first), shipped(again));
  // Shows that the number has an effect: a seed that ignored it would still pass the two
  // equalities above.
  EXPECT_NE(shipped(first), shipped(other));
}

}  // namespace

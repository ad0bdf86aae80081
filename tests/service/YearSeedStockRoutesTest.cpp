// The year seed's stock parts on loomserve: yarn lots over 2,000 colour numbers, accessories and
// finished-goods documents with transfers and takings, each booked into its stock as the pages'
// own writes would; the same number gives the same stock, and a request without the parts seeds
// none of them.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr const char* kWithoutYear = "incomes=0&orders=0&records=0&tickets=0&yarn=0&rework=0";

struct StockYear {
  explicit StockYear(const std::string& query)
      : server(std::make_unique<loomserve::testing::LoomserveProcess>()), client(*server) {
    client.Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    answer = client.Call("POST", "/basic/test/seed/year", query);
  }
  long long Count(const std::string& path, const std::string& query) {
    const HttpReply reply = client.Call("GET", path, query);
    EXPECT_TRUE(reply.Ok()) << path << " " << reply.body;
    return reply.Ok() && reply.Data().IsInt64() ? reply.Data().GetInt64() : -1;
  }
  // The answer's data as text; the stock rows' time of their last booking (the seed's own time)
  // left out.
  std::string Text(const std::string& path, const std::string& query) {
    HttpReply reply = client.Call("GET", path, query);
    EXPECT_TRUE(reply.Ok()) << path << " " << reply.body;
    if (!reply.Ok()) return {};
    rapidjson::Value& data = reply.json["data"];
    if (data.IsObject() && data.HasMember("sfMgnInventoryDTOList"))
      for (auto& row : data["sfMgnInventoryDTOList"].GetArray()) row.RemoveMember("dDate");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    data.Accept(writer);
    return buffer.GetString();
  }
  // Pieces of the style's stock rows as "warehouse colour size issuer".
  std::map<std::string, long long> FgStock(const std::string& style) {
    const HttpReply reply =
        client.Call("GET", "/order/cy/inv/list", "cKuanhao=" + style + "&cCangku=&bFDF=0&nPage=1&nSize=100");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, long long> pieces;
    if (!reply.Ok()) return pieces;
    for (const auto& row : reply.Data()["sfMgnInventoryDTOList"].GetArray())
      pieces[std::string(row["cCangKu"].GetString()) + " " + row["cMainClrName"].GetString() + " " +
             row["cChiMa"].GetString() + " " + row["cCusCode"].GetString()] += row["nJianshu"].GetInt64();
    return pieces;
  }
  // The seeded documents of a type (their memo names a seeded style).
  int Documents(const std::string& type) {
    const HttpReply reply = client.Call("GET", "/order/cy/get/main",
                                        "cType=" + type + "&startDate=&endDate=&nIncludeUnCheck=1&nPage=1&nSize=5000");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    int seeded = 0;
    if (reply.Ok())
      for (const auto& doc : reply.Data().GetArray())
        seeded += std::string(doc["cMemo"].GetString()).find(" CP") != std::string::npos;
    return seeded;
  }
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  HttpsClient client;
  HttpReply answer;
};

const std::string kStockQuery =
    std::string("seed=5&") + kWithoutYear + "&yarnStock=4500&accessoryMoves=2500&fgDocuments=4000";

TEST(YearSeedStockTest, BooksEachStockPartThroughItsLedger) {
  StockYear year(kStockQuery);
  ASSERT_TRUE(year.answer.Ok()) << year.answer.body;
  const std::map<std::string, long long> counts = {
      {"yarnStock", 4500}, {"accessoryMoves", 2500}, {"fgDocuments", 4000}};
  for (const auto& [name, count] : counts) EXPECT_EQ(year.answer.Data()[name.c_str()].GetInt64(), count) << name;

  // Yarn: the 2,000 colour numbers in the master and in the stock list, every lot in stock.
  EXPECT_EQ(year.Count("/basic/yarn/get/stock/counts", "ignoreCylinder=1&keyword=YC"), 2000);
  const HttpReply lots =
      year.client.Call("GET", "/basic/yarn/get/stock/list", "bIgnoreCylinder=0&keyword=YC&nCurPage=1&nSize=100000");
  ASSERT_TRUE(lots.Ok() && lots.Data().IsArray()) << lots.body.substr(0, 300);
  EXPECT_GT(lots.Data().Size(), 2000u);  // some colour numbers hold more than one lot
  for (const auto& lot : lots.Data().GetArray()) EXPECT_GE(lot["fStockWeight"].GetDouble(), 0.0);
  const HttpReply colours = year.client.Call("GET", "/basic/color/get/color/list", "");
  ASSERT_TRUE(colours.Ok() && colours.Data().IsArray()) << colours.body.substr(0, 300);
  int seededColours = 0;
  for (const auto& colour : colours.Data().GetArray())
    seededColours += std::string(colour["cColorName"].GetString()).starts_with("YC");
  EXPECT_EQ(seededColours, 2000);

  // Accessories: 1,000 numbers, none below zero, most with stock.
  const HttpReply accessories = year.client.Call("GET", "/basic/material/get/stock/records", "nCurPage=1&nSize=5000");
  ASSERT_TRUE(accessories.Ok() && accessories.Data().IsArray()) << accessories.body.substr(0, 300);
  int numbers = 0, held = 0;
  for (const auto& row : accessories.Data().GetArray()) {
    if (!std::string(row["cFuliaoNo"].GetString()).starts_with("YF")) continue;
    ++numbers;
    EXPECT_GE(row["fstockNum"].GetDouble(), 0.0) << row["cFuliaoNo"].GetString();
    held += row["fstockNum"].GetDouble() > 0;
  }
  EXPECT_EQ(numbers, 1000);
  EXPECT_GT(held, 900);

  // Finished goods: a thousand rounds of four documents; the first style's round took two pieces
  // out, shipped three and took one back, and moved two to the next warehouse.
  for (const char* type : {"RK", "CK", "FH", "TH"}) EXPECT_EQ(year.Documents(type), 1000) << type;
  const std::map<std::string, long long> firstStyle = {{"成品仓 C01 S BC001", 8},
                                                       {"成品仓 C01 M BC001", 13},
                                                       {"成品仓 C01 L BC001", 12},
                                                       {"成品仓 C01 XL BC001", 16},
                                                       {"一号仓 C01 L BC001", 2}};
  EXPECT_EQ(year.FgStock("CP0001"), firstStyle);
  const HttpReply takings = year.client.Call("GET", "/order/cy/inv/get/main/list", "");
  ASSERT_TRUE(takings.Ok() && takings.Data().IsArray()) << takings.body.substr(0, 300);
  int seededTakings = 0;
  for (const auto& taking : takings.Data().GetArray())
    seededTakings += std::string(taking["cMemo"].GetString()) == "月度盘点" && taking["dDateEnd"].GetStringLength() > 0;
  EXPECT_EQ(seededTakings, 2);
  EXPECT_EQ(year.Count("/order/cy/inv/check/state", ""), 0);  // no taking left open
}

TEST(YearSeedStockTest, TheSameNumberGivesTheSameStockAndOldRequestsSeedNone) {
  StockYear first(kStockQuery), again(kStockQuery);
  ASSERT_TRUE(first.answer.Ok() && again.answer.Ok()) << first.answer.body << again.answer.body;
  const std::pair<const char*, const char*> views[] = {
      {"/basic/yarn/get/stock/list", "bIgnoreCylinder=0&keyword=YC&nCurPage=7&nSize=50"},
      {"/basic/material/get/stock/records", "nCurPage=3&nSize=50"},
      {"/order/cy/inv/list", "cKuanhao=CP0500&cCangku=&bFDF=0&nPage=1&nSize=100"}};
  for (const auto& [path, query] : views) EXPECT_EQ(first.Text(path, query), again.Text(path, query)) << path;

  // A request that names none of the stock parts writes none of them and answers 0 for each.
  HttpReply old = first.client.Call("POST", "/basic/test/seed/year", std::string("seed=5&") + kWithoutYear);
  ASSERT_TRUE(old.Ok()) << old.body;
  for (const char* name : {"yarnStock", "accessoryMoves", "fgDocuments"}) EXPECT_EQ(old.Data()[name].GetInt64(), 0);
  EXPECT_EQ(first.Count("/basic/yarn/get/stock/counts", "ignoreCylinder=1&keyword=YC"), 2000);
  for (const char* query : {"yarnStock=1000001", "accessoryMoves=-1", "fgDocuments=200001"})
    EXPECT_EQ(first.client.Call("POST", "/basic/test/seed/year", std::string(kWithoutYear) + "&" + query).Code(),
              "100400")
        << query;
}

}  // namespace

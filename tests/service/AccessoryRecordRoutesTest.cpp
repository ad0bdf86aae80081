// What 辅料出入库记录 asks of loomserve: the movements seeded at the first start of two accessory suppliers over two
// months (and a yarn supplier of the same name as one of them), filtered by cSupplierName in the
// list body and by a range whose end date is the day after it, and the unit price of checked
// movements: fPrice = nNumber x price to the cent, the stock's money following, the whole post
// refused for one bad or foreign id.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

namespace {

// Compares the movement list, its count, the unit price route and the stock rows with one another
// on a seeded server. Body builds the JSON filter that Count and Page send along with a query,
// while Movements and StockMoney reduce the replies to the figures compared before and after a
// price change. Replies carry money as doubles, so it is compared in whole cents through Cents.
// Price posts go to FLM-02 and FLM-03, and the stock test works out its expectation from the
// movements as they stand, so it also holds after a price change.
constexpr const char* kRecords = "/basic/material/get/records";
constexpr const char* kCounts = "/basic/material/get/record/counts";
constexpr const char* kPrice = "/basic/material/modify/unitprice";
constexpr const char* kOther = "ACR2";
constexpr const char* kOtherPassword = "Acr-Other-1";

class AccessoryRecordRoutesTest : public SharedServerTest<AccessoryRecordRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    // The factory is created through an administrator's session, so the login has to come first.
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(
        admin.Call("POST", "/basic/test/factory/create", std::string("code=") + kOther + "&password=" + kOtherPassword)
            .Ok());
  }

 protected:
  // Each argument is the raw inside of a JSON object, such as "cSupplierName": "盛达"; an empty one
  // gives {} and filters nothing.
  static std::string Body(const std::string& fuzzy, const std::string& exact = "", const std::string& sums = "") {
    return "{\"fuzzymatchMap\": {" + fuzzy + "},\"exactMatchMap\": {" + exact +
           "},\"sortMap\": {},\"statisticsMap\": {" + sums + "}}";
  }
  int Count(const std::string& query, const std::string& body) {
    HttpReply reply = client_.Call("GET", kCounts, query, body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // A reply without an integer gives -1, which no expected count equals.
    return reply.Data().IsInt() ? reply.Data().GetInt() : -1;
  }
  // The movements of the query and body, newest first.
  HttpReply Page(const std::string& query, const std::string& body) {
    // A page of 100 holds the 40 seeded FLM- movements at once, so callers need not turn pages.
    HttpReply reply = client_.Call("GET", kRecords, "nCurPage=1&nSize=100&" + query, body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply;
  }
  // type 1 is a stock-out; unitPrice is for one piece and price is the amount of the whole
  // movement.
  struct Movement {
    long long id = 0;
    int number = 0;
    int type = 0;
    double unitPrice = 0, price = 0;
    std::string accessory;
  };
  std::vector<Movement> Movements(const std::string& accessory) {
    std::vector<Movement> out;
    // The reply stays in a named variable because the loop reads from its document; the entries
    // keep the page's order, newest first, which the tests index by.
    HttpReply page = Page("sFilter=" + accessory, Body(""));
    for (const auto& r : page.Data().GetArray())
      out.push_back({r["ID"].GetInt64(), r["nNumber"].GetInt(), r["nType"].GetInt(), r["fUnitPrice"].GetDouble(),
                     r["fPrice"].GetDouble(), r["cFuliaoNo"].GetString()});
    return out;
  }
  double StockMoney(const std::string& accessory) {
    HttpReply reply = client_.Call("GET", "/basic/material/get/stock/records", "nCurPage=&nSize=&sFilter=" + accessory);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    for (const auto& row : reply.Data().GetArray())
      if (row["cFuliaoNo"].GetString() == accessory) return row["fstockMoney"].GetDouble();
    return -1;
  }
  // Rounding matters, as 0.29 * 100 is a little under 29 in a double and plain truncation would
  // give 28.
  static long long Cents(double money) { return std::llround(money * 100.0); }
};

TEST_F(AccessoryRecordRoutesTest, TheSeedHasTwoAccessorySuppliersOverTwoMonthsAndAYarnSupplierOfTheSameName) {
  EXPECT_EQ(Count("sFilter=FLM-", Body("")), 40);
  // The end date is left out of the range, so October ends at 1 November and the two months share
  // no movement: 20 and 20 make the 40 above.
  EXPECT_EQ(Count("sFilter=FLM-&startDate=2026-10-01&endDate=2026-11-01", Body("")), 20);
  EXPECT_EQ(Count("sFilter=FLM-&startDate=2026-11-01&endDate=2026-12-01", Body("")), 20);
  HttpReply suppliers = client_.Call("GET", "/basic/supplier/get/list", "");
  ASSERT_TRUE(suppliers.Ok()) << suppliers.body;
  // Names are not unique among suppliers, so a lookup by name alone meets two rows here.
  int sameName = 0;
  for (const auto& s : suppliers.Data().GetArray())
    if (std::string(s["cSupplierName"].GetString()) == "嘉兴盛达辅料") ++sameName;
  EXPECT_EQ(sameName, 2) << "an accessory supplier and a yarn supplier";
}

// The stock rows are written at the first start by the ledger, from the seeded movements: each
// accessory's quantity and money are its stock-ins less its stock-outs.
TEST_F(AccessoryRecordRoutesTest, EveryAccessorysStockIsItsMovements) {
  std::map<std::string, std::pair<long long, long long>> moved;  // number -> count, cents
  // No sFilter and a very large page, so that movements of every accessory number are added up.
  HttpReply page = client_.Call("GET", kRecords, "nCurPage=1&nSize=10000", Body(""));
  ASSERT_TRUE(page.Ok()) << page.body;
  for (const auto& r : page.Data().GetArray()) {
    // Stock-outs count negative: 10 in for 5.00 and 4 out for 2.00 leave 6 pieces and 300 cents.
    const int sign = r["nType"].GetInt() == 1 ? -1 : 1;
    // A number met for the first time starts at zero and zero; the reference is needed so that the
    // sums land in the map.
    auto& [count, cents] = moved[r["cFuliaoNo"].GetString()];
    count += sign * r["nNumber"].GetInt();
    // Each amount is turned into cents before it is added, so errors of doubles cannot build up
    // over the sum.
    cents += sign * Cents(r["fPrice"].GetDouble());
  }
  EXPECT_GE(moved.size(), 5u) << "FL00001, FL00002 and the three FLM- accessories";
  HttpReply stock = client_.Call("GET", "/basic/material/get/stock/records", "nCurPage=&nSize=&sFilter=");
  ASSERT_TRUE(stock.Ok()) << stock.body;
  for (const auto& row : stock.Data().GetArray()) {
    const std::string number = row["cFuliaoNo"].GetString();
    // A stock row without movements finds a new entry of zeros, so it must show no quantity and no
    // money.
    const auto [count, cents] = moved[number];
    EXPECT_EQ(std::llround(row["fstockNum"].GetDouble()), count) << number;
    EXPECT_EQ(Cents(row["fstockMoney"].GetDouble()), cents) << number;
  }
}

TEST_F(AccessoryRecordRoutesTest, TheEndDateIsTheDayAfterTheRange) {
  // The page asks for the day after the range's end: that day itself is not listed.
  struct Case {
    const char* query;
    int count;
  } cases[] = {
      {"startDate=2026-10-01&endDate=2026-10-02", 1},  // 1 October
      {"startDate=2026-10-01&endDate=2026-10-01", 0},  // an empty range
      {"startDate=2026-10-20&endDate=2026-11-02", 2},  // 20 October and 1 November
      {"startDate=2026-11-20&endDate=", 1},            // open end
      {"startDate=&endDate=2026-10-03", 2},            // open start
  };
  // Both keys are sent each time, and an empty value leaves that end open. Seen against each
  // other, the first two rows show that moving the end from 2 to 1 October drops the movement of 1
  // October.
  for (const Case& c : cases) EXPECT_EQ(Count(std::string("sFilter=FLM-&") + c.query, Body("")), c.count) << c.query;
}

TEST_F(AccessoryRecordRoutesTest, TheSupplierNameInTheListBodyFilters) {
  // A fuzzy match takes a part of the name, whereas the exact match below needs the full one.
  EXPECT_EQ(Count("sFilter=FLM-", Body(R"("cSupplierName": "盛达")")), 20);
  EXPECT_EQ(Count("sFilter=FLM-", Body("", R"("cSupplierName": "义乌恒美辅料")")), 20);
  EXPECT_EQ(Count("sFilter=FLM-", Body("", R"("cSupplierName": "恒美")")), 0) << "exact means the whole name";
  HttpReply page = Page("sFilter=FLM-", Body(R"("cSupplierName": "盛达")"));
  // Two suppliers share the matched name, so the code tells which of them the movements belong to.
  for (const auto& r : page.Data().GetArray()) EXPECT_STREQ(r["cSupplier"].GetString(), "FS901");
}

TEST_F(AccessoryRecordRoutesTest, ANewUnitPriceSetsEachAmountToTheCentAndTheStockFollows) {
  std::vector<Movement> before = Movements("FLM-02");
  // The ids at 0, 1 and 2 are used below, so fewer than three movements must stop the test.
  ASSERT_GE(before.size(), 3u);
  const double moneyBefore = StockMoney("FLM-02");
  // The price goes out as text and unitCents is what has to be stored: a half cent goes up, 12.345
  // to 12.35 and 0.125 to 0.13.
  struct Case {
    const char* price;
    long long unitCents;
  } cases[] = {{"0.35", 35}, {"12.345", 1235}, {"0.125", 13}, {"7", 700}, {"0.00", 0}};
  for (const Case& c : cases) {
    // The third id is sent as a string, as in [7,8,"9"], so both ways of writing an id have to be
    // accepted in one post.
    const std::string ids = "[" + std::to_string(before[0].id) + "," + std::to_string(before[1].id) + ",\"" +
                            std::to_string(before[2].id) + "\"]";
    HttpReply reply = client_.Call("POST", kPrice, std::string("fPrice=") + c.price, ids);
    ASSERT_TRUE(reply.Ok()) << c.price << ": " << reply.body;
    // The reply's data is the number of movements changed, which covers the quoted id too.
    EXPECT_NE(reply.body.find("\"data\":3"), std::string::npos) << reply.body;
    // The list is fetched anew for each price and matched by id, so the check does not rest on the
    // order staying the same.
    for (const Movement& m : Movements("FLM-02")) {
      const bool changed = m.id == before[0].id || m.id == before[1].id || m.id == before[2].id;
      if (!changed) continue;
      EXPECT_EQ(Cents(m.unitPrice), c.unitCents) << c.price;
      // The amount comes from the rounded unit price: 4 pieces at 12.345 must give 4 x 1235 = 4940
      // cents, not the 4938 of the unrounded price.
      EXPECT_EQ(Cents(m.price), m.number * c.unitCents) << c.price << " x " << m.number;
    }
  }
  // The stock's money is the stock-ins' amounts less the stock-outs' again.
  long long cents = 0;
  // The last price was 0.00, so the three changed movements add nothing here and the rest make up
  // the stock's money.
  for (const Movement& m : Movements("FLM-02")) cents += (m.type == 1 ? -1 : 1) * Cents(m.price);
  EXPECT_EQ(Cents(StockMoney("FLM-02")), cents);
  // With three movements now worth nothing, a figure equal to the first one would mean that the
  // stock was not touched.
  EXPECT_NE(Cents(StockMoney("FLM-02")), Cents(moneyBefore));
}

TEST_F(AccessoryRecordRoutesTest, OneBadOrForeignIdRefusesTheWholePost) {
  // FLM-03 is used because the test above changes the prices of FLM-02.
  std::vector<Movement> before = Movements("FLM-03");
  ASSERT_FALSE(before.empty());
  HttpsClient other(*server_);
  other.Login(server_->AdminUser(), kOtherPassword, kOther);
  ASSERT_FALSE(other.token.empty());
  ASSERT_TRUE(other.Call("POST", "/basic/material/add", "", R"({"cFuliaoNo":"WX-ACR","cName":"外厂纽扣"})").Ok());
  // A real movement of the second factory, 3 pieces for 3.00 in total; its id exists on the server
  // but not for client_.
  HttpReply foreign = other.Call("POST", "/basic/material/add/record", "",
                                 R"({"cFuliaoNo":"WX-ACR","nType":0,"nNumber":3,"fPrice":3})");
  ASSERT_TRUE(foreign.Ok()) << foreign.body;
  const std::string foreignId = std::to_string(foreign.Data()["ID"].GetInt64());
  const std::string own = std::to_string(before[0].id);
  // A valid id of the factory's own stands in every case but the one without ids, so a post
  // carried out in part, or despite its bad price, would show on that movement.
  struct Case {
    const char* what;
    std::string query, body;
  } cases[] = {
      {"an unknown id", "fPrice=9.99", "[" + own + ",987654321]"},
      {"another factory's movement", "fPrice=9.99", "[" + own + "," + foreignId + "]"},
      {"an id that is no number", "fPrice=9.99", "[" + own + ",\"x1\"]"},
      {"no ids", "fPrice=9.99", "[]"},
      {"a body that is no array", "fPrice=9.99", "{\"ids\":[" + own + "]}"},
      {"a negative price", "fPrice=-1", "[" + own + "]"},
      {"a price that is no number", "fPrice=1.2.3", "[" + own + "]"},
      {"no price", "", "[" + own + "]"},
  };
  for (const Case& c : cases) {
    HttpReply reply = client_.Call("POST", kPrice, c.query, c.body);
    EXPECT_FALSE(reply.Ok()) << c.what << ": " << reply.body;
    // Read after each case, so that a change is reported with the case that caused it.
    const std::vector<Movement> after = Movements("FLM-03");
    // The loop below indexes before by the size of after, so a different length has to stop the
    // test.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Cents(after.back().price), Cents(before.back().price)) << c.what;
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(Cents(after[i].unitPrice), Cents(before[i].unitPrice)) << c.what << " changed " << after[i].id;
  }
  // The other factory's movement is untouched too.
  HttpReply theirs = other.Call("GET", kRecords, "nCurPage=1&nSize=10&sFilter=WX-ACR", Body(""));
  ASSERT_TRUE(theirs.Ok()) << theirs.body;
  // The next line takes the first row, so there must be exactly one.
  ASSERT_EQ(theirs.Data().Size(), 1u);
  // Still the 3.00 it was added with; at the refused price of 9.99 its three pieces would come to
  // 2997 cents.
  EXPECT_EQ(Cents(theirs.Data()[0]["fPrice"].GetDouble()), 300);
}

}  // namespace

// What the yarn record searches ask of loomserve: the test route's stock-in/out and issue/return
// records counted and paged alike under every filter, beside the records of the first start, the list body's sort and
// totals, and the unit price of checked records (weight x price to the cent, the whole post refused for one bad id,
// rights 114 and 113 for a forced request).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

using loomserve::Base64Encode;

namespace {

constexpr const char* kInout = "/basic/yarn/get/inout/records";
constexpr const char* kMoves = "/basic/yarn/get/recipient/records";

// The arguments are bare JSON members without their braces, so an empty one gives an empty map.
// The four maps are sent in each body, filled or not.
std::string Body(const std::string& fuzzy, const std::string& exact, const std::string& sort = "",
                 const std::string& sums = "") {
  return "{\"fuzzymatchMap\": {" + fuzzy + "},\"exactMatchMap\": {" + exact + "},\"sortMap\": {" + sort +
         "},\"statisticsMap\": {" + sums + "}}";
}

// The count route is the list route's path with /counts behind it. A reply that is no integer
// gives -1, which no page's size can equal.
int Count(HttpsClient& client, const std::string& path, const std::string& query, const std::string& body) {
  HttpReply reply = client.Call("GET", path + "/counts", query, body);
  EXPECT_TRUE(reply.Ok()) << reply.body;
  return reply.Data().IsInt() ? reply.Data().GetInt() : -1;
}

struct SearchCase {
  const char* name;
  const char* path;
  std::string query, body;
  int added;  // the test route's records among them; -1: only that count and page agree
};

// Seed and the first test both walk this list, and before_ is filled in its order. The checks on
// before_[0] and before_[6] rely on the places of "stock-outs" and "issues only".
const std::vector<SearchCase>& SearchCases() {
  static const std::vector<SearchCase> cases = {
      {"stock-outs", kInout, "", Body("", R"("ctype": "出库")"), 10},
      {"the supplier without statements", kInout, "", Body("", R"("ctype": "入库","cYarnFactory": "GY009")"), 10},
      {"one whole day", kInout, "startDate=2026-10-01&endDate=2026-10-01", Body("", R"("ctype": "入库")"), 1},
      {"two months of one supplier", kInout, "startDate=2026-10-01&endDate=2026-11-30",
       Body("", R"("cYarnFactory": "GY009")"), 20},
      {"a keyword", kInout, "sFilter=JG20260002", Body("", R"("ctype": "出库")"), -1},
      {"a filter-bar text", kInout, "", Body(R"("cColorName": "C0")", R"("ctype": "入库","cColorCylinder": "S1")"), -1},
      {"issues only", kMoves, "", Body("", R"("cType": "领用")"), 8},
      {"returns by the filter bar's loose match", kMoves, "", Body(R"("cType": "退回")", ""), 4},
      {"the memo with & and a quote", kMoves, "sFilter=%26%20%22", Body("", ""), 1},
  };
  return cases;
}

class YarnRecordSearchRoutesTest : public SharedServerTest<YarnRecordSearchRoutesTest> {
 public:
  // Static, so it runs without a fixture object and leaves its counts in the static before_. They
  // must be taken before the seed post, or the differences checked later would be 0.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // What the first start stored under each filter, before the test route adds its records.
    for (const SearchCase& c : SearchCases()) before_.push_back(Count(admin, c.path, c.query, c.body));
    before_.push_back(StockOutUnits(admin));
    HttpReply seeded = admin.Call("POST", "/basic/test/yarn/record/search/seed");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
    // The added numbers in SearchCases belong to a seed of 52 records, so another number stops the
    // seeding here.
    ASSERT_EQ(seeded.body.find("\"data\":52") != std::string::npos, true) << seeded.body;
    // A viewer of the records (108) without their delete (113) and unit price (114), and one with both.
    for (const auto& [role, menus] : {std::pair{"出入库查看", "[108]"}, std::pair{"出入库改价", "[108,113,114]"}}) {
      ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", std::string("{\"roleName\":\"") + role + "\"}").Ok());
      // The new role's id is found by its name in the list.
      HttpReply roles = admin.Call("GET", "/basic/role/list");
      for (const auto& r : roles.Data().GetArray())
        if (std::string(r["roleName"].GetString()) == role) {
          const std::string body =
              "{\"roleId\":" + std::to_string(r["roleId"].GetInt64()) + ",\"menuIds\":" + menus + "}";
          ASSERT_TRUE(admin.Call("POST", "/basic/menu/save/role/menu", "", body).Ok());
        }
    }
    for (const auto& [id, role] : {std::pair{"viewer", "出入库查看"}, std::pair{"pricer", "出入库改价"}}) {
      // cPermissionScheme names the role, so the roles are made first. The password goes out in
      // Base64 here, and As has to log in with the same one.
      const std::string account = std::string("{\"cUserID\":\"") + id + "\",\"cUserName\":\"" + id +
                                  "\",\"cPassword\":\"" + Base64Encode("Yarn-Pass1") +
                                  "\",\"cUserDuty\":\"文员\",\"cPermissionScheme\":\"" + role +
                                  "\",\"iCanLogin\":1,\"isManager\":0,\"nLevel\":0,\"nOperatorPower\":0}";
      ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", account).Ok());
    }
  }

 protected:
  // The stock-outs' total weight in 0.0001 kg, as the page's totals give it.
  static int StockOutUnits(HttpsClient& client) {
    // One row is enough, as the totals come beside the rows in data2. Whole units instead of
    // kilograms make the later comparison exact: 0.5 kg is 5000. A missing total gives -1.
    HttpReply page =
        client.Call("GET", kInout, "nCurPage=1&nSize=1", Body("", R"("ctype": "出库")", "", R"("fWeight": "1")"));
    EXPECT_TRUE(page.Ok()) << page.body;
    const rapidjson::Value* totals =
        page.json.IsObject() && page.json.HasMember("data2") ? &page.json["data2"] : nullptr;
    if (!totals || !totals->IsArray() || totals->Empty() || !(*totals)[0].HasMember("fWeight")) return -1;
    return static_cast<int>(std::lround((*totals)[0]["fWeight"].GetDouble() * 10000));
  }
  // The size of 100 has to stay at or above each case's count, since the first test expects the
  // whole result on this one page.
  HttpReply Page(const std::string& path, const std::string& query, const std::string& body, int size = 100) {
    HttpReply reply = client_.Call(
        "GET", path, "nCurPage=1&nSize=" + std::to_string(size) + (query.empty() ? "" : "&" + query), body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply;
  }
  HttpsClient As(const char* user) {
    HttpsClient client(*server_);
    client.Login(user, "Yarn-Pass1", server_->FactoryCode());
    return client;
  }
  // The seed's stock-in ids with their weights.
  std::vector<std::pair<long long, double>> StockIns(int n) {
    // Sorted by id, so that calls with the same n give the same records. The result can be shorter
    // than n, which is why the callers check its size.
    HttpReply page = Page(kInout, "", Body("", R"("ctype": "入库","cYarnFactory": "GY009")", R"("ID": "a")"));
    std::vector<std::pair<long long, double>> ids;
    for (const auto& r : page.Data().GetArray())
      if (static_cast<int>(ids.size()) < n) ids.emplace_back(r["ID"].GetInt64(), r["fWeight"].GetDouble());
    return ids;
  }
  // The pointer leads into last_ and is good until the next call of Record, which overwrites that
  // reply. It is null unless exactly one record came back.
  const rapidjson::Value* Record(long long id) {
    last_ = client_.Call("GET", std::string(kInout) + "/ids", "sID=" + std::to_string(id));
    return last_.Data().IsArray() && last_.Data().Size() == 1 ? &last_.Data()[0] : nullptr;
  }

  static inline std::vector<int> before_;  // per search case, then the stock-outs' weight
  HttpReply last_;
};

TEST_F(YarnRecordSearchRoutesTest, CountAndPageAgreeUnderEveryFilterThePagesSend) {
  // One count per case and the weight behind them; a seed that broke off early shows here and not
  // as a read past the end.
  ASSERT_EQ(before_.size(), SearchCases().size() + 1);
  for (size_t i = 0; i < SearchCases().size(); ++i) {
    const SearchCase& c = SearchCases()[i];
    SCOPED_TRACE(c.name);
    const int count = Count(client_, c.path, c.query, c.body);
    HttpReply page = Page(c.path, c.query, c.body);
    ASSERT_TRUE(page.Data().IsArray());
    EXPECT_EQ(static_cast<int>(page.Data().Size()), count);
    // The difference is checked instead of the count itself, so the number of records from the
    // first start need not be known.
    if (c.added >= 0) {
      EXPECT_EQ(count, before_[i] + c.added);
    }
    // Without this a filter that matches nothing would pass, as an empty page agrees with a count
    // of 0.
    EXPECT_GT(count, 0);
  }
  // The first start's stock-out and issues are among them.
  EXPECT_GE(before_[0], 1);
  EXPECT_GE(before_[6], 1);
}

TEST_F(YarnRecordSearchRoutesTest, TheBodysSortAndTotalsReachThePage) {
  HttpReply page = Page(kInout, "", Body("", R"("ctype": "出库")", R"("dDate": "d")", R"("fWeight": "1")"), 3);
  ASSERT_EQ(page.Data().Size(), 3u);
  // Dates written year first compare as text in time order. The strict comparison needs the first
  // two rows on different dates.
  EXPECT_GT(std::string(page.Data()[0]["dDate"].GetString()), std::string(page.Data()[1]["dDate"].GetString()));
  // The test route's ten stock-outs of 0.5 kg beside the first start's.
  ASSERT_GE(before_.back(), 0);
  // 10 x 0.5 kg x 10000 = 50000 units.
  EXPECT_EQ(StockOutUnits(client_), before_.back() + 50000);
}

TEST_F(YarnRecordSearchRoutesTest, AUnitPriceMakesEachAmountWeightTimesPriceInCentsHalfUp) {
  const auto ids = StockIns(2);
  ASSERT_EQ(ids.size(), 2u);
  const std::string body = "[" + std::to_string(ids[0].first) + "," + std::to_string(ids[1].first) + "]";
  HttpReply reply = client_.Call("POST", "/basic/yarn/modify/unitprice", "fPrice=3.33", body);
  ASSERT_TRUE(reply.Ok()) << reply.body;
  for (const auto& [id, weight] : ids) {
    const rapidjson::Value* record = Record(id);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ((*record)["fUnitPrice"].GetDouble(), 3.33);
    // In whole numbers, to keep binary fractions out of the rounding: the weight in 0.0001 kg
    // times 333 cents, plus half of 10000. A weight of 12.5 gives 125000 x 333 + 5000 = 41630000
    // and so 4163 cents; 41.625 has gone up to 41.63. This holds for weights from 0 on.
    const long long cents = (std::llround(weight * 10000) * 333 + 5000) / 10000;
    EXPECT_DOUBLE_EQ((*record)["fAmount"].GetDouble(), static_cast<double>(cents) / 100.0) << weight;
  }
}

TEST_F(YarnRecordSearchRoutesTest, OneBadIdRefusesTheWholePost) {
  const auto ids = StockIns(1);
  ASSERT_EQ(ids.size(), 1u);
  const rapidjson::Value* before = Record(ids[0].first);
  ASSERT_NE(before, nullptr);
  // Copied out now, because the next Record call replaces the reply that before points into.
  const double amount = (*before)["fAmount"].GetDouble();
  const std::string id = std::to_string(ids[0].first);
  // In the first two cases the good id comes first, so a post that changed records one by one
  // would show in its amount. The price 9.99 differs from those the other tests set.
  const struct {
    const char* name;
    std::string query, body;
  } cases[] = {{"an unknown id", "fPrice=9.99", "[" + id + ",987654321]"},
               {"a text", "fPrice=9.99", "[" + id + ",\"x\"]"},
               {"no price", "", "[" + id + "]"},
               {"a price that is no number", "fPrice=abc", "[" + id + "]"},
               {"no ids", "fPrice=9.99", "[]"},
               {"an object", "fPrice=9.99", "{\"ids\":[" + id + "]}"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(client_.Call("POST", "/basic/yarn/modify/unitprice", c.query, c.body).Ok());
    const rapidjson::Value* after = Record(ids[0].first);
    ASSERT_NE(after, nullptr);
    // Compared with the amount from before the first case, so a change that slipped through stays
    // visible in the later cases too.
    EXPECT_DOUBLE_EQ((*after)["fAmount"].GetDouble(), amount);
  }
}

TEST_F(YarnRecordSearchRoutesTest, AForcedRequestWithoutTheRightIsRefused) {
  const auto ids = StockIns(1);
  ASSERT_EQ(ids.size(), 1u);
  const std::string list = "[" + std::to_string(ids[0].first) + "]";
  HttpsClient viewer = As("viewer");
  EXPECT_EQ(viewer.Call("POST", "/basic/yarn/modify/unitprice", "fPrice=1.00", list).Code(), "100403");
  EXPECT_NE(Record(ids[0].first), nullptr);
  HttpsClient pricer = As("pricer");
  // The same request from a user whose role also has 113 and 114 goes through, so the refusal
  // above came from the missing right and not from the request.
  EXPECT_TRUE(pricer.Call("POST", "/basic/yarn/modify/unitprice", "fPrice=1.00", list).Ok());
}

}  // namespace

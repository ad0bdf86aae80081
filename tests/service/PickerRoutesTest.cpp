// The routes the search-and-pick pop-ups ask per keystroke, on the pickers' test seed: the order
// pick lists' search code (a text with "&" and Chinese, any ASCII case) and approval flag, the
// warehouse stock's count and page (kept between them, never past a write), and the yarn customers.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PickerRoutesTest : public SharedServerTest<PickerRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply seeded = admin.Call("POST", "/basic/test/picker/seed");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
    ASSERT_EQ(seeded.Data().GetInt64(), 8);
    // A second call adds nothing.
    ASSERT_EQ(admin.Call("POST", "/basic/test/picker/seed").Data().GetInt64(), 0);
  }

 protected:
  std::vector<std::string> Numbers(const std::string& path, const std::string& query) {
    HttpReply reply = client_.Call("GET", path, query);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> numbers;
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray()) numbers.push_back(row["cWeaveOrder"].GetString());
    return numbers;
  }
};

const std::string kFlags = "bIncludeOA=0&bIncludeFinished=0&bIncludeInvalid=0&bIncludeLocked=0&";

TEST_F(PickerRoutesTest, OrderPickListsSearchTheCodeWhateverItsCase) {
  const std::string code = "cCode=" + UrlEscape("zz&针织");
  const struct {
    const char* path;
    std::string query;
    std::vector<std::string> numbers;
  } cases[] = {
      // Neither finished, void nor locked; with approval only the audited ones.
      {"/order/mgn/get/list/common",
       kFlags + "bNeedCheck=0&" + code,
       {"ZZ&针织-01", "ZZ&针织-02", "ZZ&针织-06", "ZZ&针织-07"}},
      {"/order/mgn/get/list/common", kFlags + "bNeedCheck=1&" + code, {"ZZ&针织-01", "ZZ&针织-06"}},
      {"/order/mgn/get/list/common", kFlags + "bNeedCheck=1&cCode=" + UrlEscape("针织-06"), {"ZZ&针织-06"}},
      // The stock pick lists: neither void nor locked, newest first; one customer; styles in stock.
      {"/order/mgn/get/list/fh", "cCusCode=KH003&" + code, {"ZZ&针织-08", "ZZ&针织-06", "ZZ&针织-02"}},
      {"/order/mgn/get/list/ck",
       "cCangku=" + UrlEscape("样品仓") + "&" + code,
       {"ZZ&针织-08", "ZZ&针织-02", "ZZ&针织-01"}},
      {"/order/mgn/get/list/rk", "cCode=" + UrlEscape("款&b"), {"ZZ&针织-07", "ZZ&针织-06", "ZZ&针织-03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "?" + c.query);
    EXPECT_EQ(Numbers(c.path, c.query), c.numbers);
  }
}

TEST_F(PickerRoutesTest, WarehouseStockIsCountedAndPagedWithTheSearchsStatistics) {
  const std::string warehouse = "cCangku=" + UrlEscape("样品仓") + "&nSort=0&bFDF=1&";
  const struct {
    std::string query;
    long long count;
  } counts[] = {
      {warehouse + "bShowZero=0", 4},  // the size of no pieces left out
      {warehouse + "bShowZero=1", 5},
      {warehouse + "bShowZero=0&cKuanhao=" + UrlEscape("款&"), 3},
      {"cCangku=" + UrlEscape("无此仓") + "&bShowZero=0&bFDF=1", 0},
  };
  for (const auto& c : counts) {
    SCOPED_TRACE(c.query);
    HttpReply reply = client_.Call("GET", "/order/cy/inv/count", c.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(reply.Data().GetInt64(), c.count);
  }

  HttpReply page = client_.Call("GET", "/order/cy/inv/list", warehouse + "bShowZero=0&nPage=2&nSize=3");
  ASSERT_TRUE(page.Ok()) << page.body;
  const auto& data = page.Data();
  ASSERT_EQ(data["sfMgnInventoryDTOList"].Size(), 1u);
  const auto& row = data["sfMgnInventoryDTOList"][0];
  EXPECT_EQ(row["cKuanhao"].GetString(), std::string("KS-2024-001"));
  EXPECT_GT(row["nStyleID"].GetInt64(), 0) << "a style the factory keeps gives its id";
  EXPECT_FALSE(row.HasMember("bAuto"));
  // Over the whole search, reals written as reals.
  EXPECT_EQ(data["nStyleNums"].GetInt64(), 2);
  EXPECT_EQ(data["nStyleJianshu"].GetInt64(), 26);
  EXPECT_TRUE(data["dStyleAllAmount"].IsDouble());
  EXPECT_TRUE(data["dStyleAllWeight"].IsDouble());

  HttpReply first = client_.Call("GET", "/order/cy/inv/list", warehouse + "bShowZero=0&nPage=1&nSize=3");
  ASSERT_TRUE(first.Ok());
  EXPECT_EQ(first.Data()["sfMgnInventoryDTOList"][0]["nStyleID"].GetInt64(), 0) << "款&A is no stored style";
  HttpReply none = client_.Call("GET", "/order/cy/inv/list", warehouse + "bShowZero=0&nPage=1&nSize=0");
  ASSERT_TRUE(none.Ok());
  EXPECT_EQ(none.Data()["sfMgnInventoryDTOList"].Size(), 0u);

  for (const std::string bad : {"nSize=-1", "nSize=10001", "nPage=0", "bFDF=2", "bShowZero=x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(client_.Call("GET", "/order/cy/inv/list", "cCangku=" + UrlEscape("样品仓") + "&" + bad).Code(), "100400");
  }
  EXPECT_EQ(client_.Call("GET", "/order/cy/inv/count", warehouse, R"({"fuzzymatchMap":{"cNope":"x"}})").Code(),
            "100400");
}

// A search's groups are kept from its count for its pages; a write to the stock, or another search
// in between, never leaves a page with figures from before.
TEST_F(PickerRoutesTest, WarehouseStockPagesFollowEveryWriteAndEverySearch) {
  const std::string warehouse = UrlEscape("周转仓");
  const auto book = [&](const std::string& code, const std::string& issuer, int pieces) {
    const std::string document = R"([{"header":{"cCode":")" + code + R"(","cType":"RK","cCangKu":"周转仓",)" +
                                 R"("dDate":"2026-01-05 08:00:00","cMaker":"admin","bIsCheck":1},"lines":[)" +
                                 R"({"cKuanhao":"周转款","cCusCode":")" + issuer +
                                 R"(","cMainClrName":"C01","cChiMa":"M",)" + R"("nJianshu":)" + std::to_string(pieces) +
                                 "}]}]";
    HttpReply stored = client_.Call("POST", "/basic/test/stock/documents/insert", "", document);
    ASSERT_TRUE(stored.Ok()) << stored.body;
  };
  // The count, then the pieces of the first page's rows and the search's pieces.
  const auto page = [&](int bFDF) {
    const std::string query = "cKuanhao=&cCangku=" + warehouse + "&bShowZero=0&bFDF=" + std::to_string(bFDF);
    HttpReply count = client_.Call("GET", "/order/cy/inv/count", query);
    HttpReply list = client_.Call("GET", "/order/cy/inv/list", query + "&nPage=1&nSize=15");
    EXPECT_TRUE(count.Ok() && list.Ok()) << count.body << list.body;
    std::vector<long long> figures;
    if (!count.Ok() || !list.Ok()) return figures;
    figures.push_back(count.Data().GetInt64());
    for (const auto& row : list.Data()["sfMgnInventoryDTOList"].GetArray())
      figures.push_back(row["nJianshu"].GetInt64());
    figures.push_back(list.Data()["nStyleJianshu"].GetInt64());
    return figures;
  };
  EXPECT_EQ(page(1), (std::vector<long long>{0, 0}));
  book("RK20260105901", "BC001", 5);
  EXPECT_EQ(page(1), (std::vector<long long>{1, 5, 5})) << "a new row after the empty search";
  EXPECT_EQ(page(1), (std::vector<long long>{1, 5, 5})) << "asked again";
  book("RK20260105902", "BC001", 3);
  EXPECT_EQ(page(1), (std::vector<long long>{1, 8, 8})) << "more pieces in the same row";
  book("RK20260105903", "KH001", 2);
  EXPECT_EQ(page(0), (std::vector<long long>{2, 8, 2, 10})) << "per issuer";
  EXPECT_EQ(page(1), (std::vector<long long>{1, 10, 10})) << "merged again after the other search";
}

// The list's figures are added in cents and 0.0001 (three lines of 0.1 and 0.35 add up to 0.3
// and 1.05, not 0.30000000000000004 and 1.0499999999999998), the same whether the search is read
// from the groups kept beside the stock (filters and sorts by the groups' keys) or from the rows.
TEST_F(PickerRoutesTest, WarehouseStockFiguresAreExactWhicheverWayTheSearchIsRead) {
  std::string lines;
  for (const char* size : {"S", "M", "L"})
    lines += std::string(lines.empty() ? "" : ",") +
             R"({"cKuanhao":"零头款","cCusCode":"BC001","cMainClrName":"C01",)" + R"("cChiMa":")" + size +
             R"(","nJianshu":1,"fPrice":0.1,"fWeight":0.35})";
  HttpReply stored = client_.Call("POST", "/basic/test/stock/documents/insert", "",
                                  R"([{"header":{"cCode":"RK20260105911","cType":"RK","cCangKu":"零头仓",)"
                                  R"("dDate":"2026-01-05 08:00:00","cMaker":"admin","bIsCheck":1},"lines":[)" +
                                      lines + "]}]");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  const std::string query = "cKuanhao=&cCangku=" + UrlEscape("零头仓") + "&bShowZero=0&nPage=1&nSize=15&bFDF=";
  for (const char* body : {R"({"sortMap":{"cChiMa":"d"}})", R"({"sortMap":{"nJianshu":"a"}})",
                           R"({"fuzzymatchMap":{"cMainClrInfo":""}})"}) {
    for (const char* bFDF : {"0", "1"}) {
      SCOPED_TRACE(std::string(body) + " bFDF=" + bFDF);
      HttpReply list = client_.Call("GET", "/order/cy/inv/list", query + bFDF, body);
      ASSERT_TRUE(list.Ok()) << list.body;
      EXPECT_NE(list.body.find(R"("dStyleAllAmount":0.3,"dStyleAllWeight":1.05})"), std::string::npos) << list.body;
      std::vector<std::string> sizes;
      for (const auto& row : list.Data()["sfMgnInventoryDTOList"].GetArray()) {
        sizes.push_back(row["cChiMa"].GetString());
        EXPECT_EQ(row["fAllAmount"].GetDouble(), 0.1);
        EXPECT_EQ(row["fAllWeight"].GetDouble(), 0.35);
      }
      EXPECT_EQ(sizes.size(), 3u);
      if (std::string(body).find("cChiMa") != std::string::npos) {
        EXPECT_EQ(sizes, (std::vector<std::string>{"S", "M", "L"}));
      }
    }
  }
}

TEST_F(PickerRoutesTest, YarnCustomersAreListedVoidedOnesIncluded) {
  HttpReply reply = client_.Call("GET", "/basic/material/cus/get/list");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  std::vector<std::pair<std::string, long long>> customers;
  for (const auto& row : reply.Data().GetArray())
    customers.emplace_back(row["cMaterialCusCode"].GetString(), row["bInvalid"].GetInt64());
  EXPECT_EQ(customers, (std::vector<std::pair<std::string, long long>>{{"YK001", 0}, {"YK002", 0}, {"YK003", 1}}));
}

TEST_F(PickerRoutesTest, DictionaryRefusesAnUnknownParentAndAnotherFactorysEntry) {
  const std::string category = R"("ctreeCate":"挑选字典")";
  auto child = [&](const std::string& parent, const std::string& name, int length) {
    return "{" + category + R"(,"cparentCode":")" + parent + R"(","ctreeName":")" + name + R"(","ntreeCodeLen":)" +
           std::to_string(length) + "}";
  };
  auto remove = [&](const std::string& codes, const std::string& factory) {
    return "{" + category + R"(,"ctreeCode":")" + codes + R"(","cucode":")" + factory + R"("})";
  };
  // Another factory with an entry of a category of the same name.
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=PICK02&password=pick-02").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "pick-02", "PICK02");
  ASSERT_FALSE(other.token.empty());
  ASSERT_TRUE(other.Call("POST", "/basic/treeclass/add/root/node", "", R"({"cTreeCate":"挑选字典"})").Ok());
  ASSERT_TRUE(other.Call("POST", "/basic/treeclass/add/child/node", "", child("", "外厂", 4)).Ok());

  ASSERT_TRUE(client_.Call("POST", "/basic/treeclass/add/root/node", "", R"({"cTreeCate":"挑选字典"})").Ok());
  EXPECT_EQ(client_.Call("POST", "/basic/treeclass/add/child/node", "", child("9999", "无上级", 8)).Code(), "100409");
  // The other factory's entry is not this factory's to delete, whatever the body's factory says.
  EXPECT_EQ(client_.Call("POST", "/basic/treeclass/delete/child/node", "", remove("0001", "PICK02")).Code(), "100409");
  HttpReply kept = other.Call("GET", "/basic/treeclass/get/treecate/list", "cTreeCate=" + UrlEscape("挑选字典"));
  ASSERT_TRUE(kept.Ok());
  EXPECT_EQ(kept.Data().Size(), 1u);

  // Ticked entries go in one request, their codes joined by ","; one unknown code keeps them all.
  for (const char* name : {"甲", "乙", "丙"})
    ASSERT_TRUE(client_.Call("POST", "/basic/treeclass/add/child/node", "", child("", name, 4)).Ok());
  EXPECT_EQ(client_.Call("POST", "/basic/treeclass/delete/child/node", "", remove("0001,0099", "DEMO01")).Code(),
            "100409");
  HttpReply removed = client_.Call("POST", "/basic/treeclass/delete/child/node", "", remove("0001,0003", "DEMO01"));
  ASSERT_TRUE(removed.Ok()) << removed.body;
  HttpReply left = client_.Call("GET", "/basic/treeclass/get/treecate/list", "cTreeCate=" + UrlEscape("挑选字典"));
  ASSERT_EQ(left.Data().Size(), 1u);
  EXPECT_EQ(left.Data()[0]["cTreeName"].GetString(), std::string("乙"));
}

}  // namespace

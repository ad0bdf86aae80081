// Saves and answers that tell the truth: a save from a stale copy of a transfer or of a stock
// document is refused, the factory's profile is written under the writers' lock and logged, a
// request that would do nothing is refused as the other batch routes refuse it, and the test
// seeds have upper bounds.
#include "EmbeddedData.h"
#include "RouteTable.h"
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class HonestAnswerRoutesTest : public SharedServerTest<HonestAnswerRoutesTest> {
 protected:
  static std::string TransferSave(const std::string& code, int version, const std::string& to, int pieces) {
    return R"({"info":{"cTransferCode":")" + code + R"(","isCheck":0,"nVersion":)" + std::to_string(version) +
           R"(},"listRecords":[{"cKuanhao":"KS001","cMainClrName":"C01","cChima":"M","cCangKu":"A仓","cCangKuNew":")" +
           to + R"(","nJianshu":)" + std::to_string(pieces) + "}]}";
  }
  static std::string DocumentSubmit(const std::string& code, int version, const std::string& warehouse) {
    return R"({"sfMgnRecordDTO":{"cCode":")" + code + R"(","cCangKu":")" + warehouse + R"(","nVersion":)" +
           std::to_string(version) +
           R"(},"sfMgnRecordsDTOList":[{"cType":"RK","cKuanhao":"KS-HA","cMainClrName":"C01","cChiMa":"M","nJianshu":1}]})";
  }
};

TEST_F(HonestAnswerRoutesTest, AStaleTransferSaveIsRefusedAndTheFirstSaveStays) {
  HttpReply opened = client_.Call("GET", "/order/proinvtrans/get/code");
  ASSERT_TRUE(opened.Ok()) << opened.body;
  const std::string code = opened.Data()["cTransferCode"].GetString();
  ASSERT_EQ(opened.Data()["nVersion"].GetInt64(), 0);
  // Both users opened version 0; the first save wins, the second is told.
  ASSERT_TRUE(client_.Call("POST", "/order/proinvtrans/save", "", TransferSave(code, 0, "B仓", 2)).Ok());
  HttpReply stale = client_.Call("POST", "/order/proinvtrans/save", "", TransferSave(code, 0, "C仓", 5));
  EXPECT_EQ(stale.Code(), "100409") << stale.body;
  EXPECT_NE(stale.Text("mesg").find("已被他人修改"), std::string::npos) << stale.body;
  HttpReply reopened = client_.Call("GET", "/order/proinvtrans/get/code");
  ASSERT_TRUE(reopened.Ok()) << reopened.body;
  EXPECT_EQ(std::string(reopened.Data()["cTransferCode"].GetString()), code);
  EXPECT_EQ(reopened.Data()["nVersion"].GetInt64(), 1);
  // The copy read back saves again.
  EXPECT_TRUE(client_.Call("POST", "/order/proinvtrans/save", "", TransferSave(code, 1, "C仓", 5)).Ok());
}

TEST_F(HonestAnswerRoutesTest, AStaleStockDocumentHeaderIsRefused) {
  HttpReply opened = client_.Call("GET", "/order/cy/get/main/info", "cType=RK&cUserId=admin&cCusCode=HA");
  ASSERT_TRUE(opened.Ok()) << opened.body;
  const std::string code = opened.Data()["cCode"].GetString();
  ASSERT_TRUE(client_.Call("POST", "/order/cy/submit", "", DocumentSubmit(code, 0, "A仓")).Ok());
  HttpReply stale = client_.Call("POST", "/order/cy/submit", "", DocumentSubmit(code, 0, "B仓"));
  EXPECT_EQ(stale.Code(), "100409") << stale.body;
  EXPECT_NE(stale.Text("mesg").find("已被他人修改"), std::string::npos) << stale.body;
  HttpReply reopened = client_.Call("GET", "/order/cy/get/main/info", "cType=RK&cUserId=admin&cCusCode=HA");
  ASSERT_TRUE(reopened.Ok()) << reopened.body;
  EXPECT_EQ(std::string(reopened.Data()["cCangKu"].GetString()), "A仓") << "the first submit's header stays";
  EXPECT_EQ(reopened.Data()["nSumJianshu"].GetInt64(), 1);
  EXPECT_EQ(reopened.Data()["nVersion"].GetInt64(), 1);
  EXPECT_TRUE(client_.Call("POST", "/order/cy/submit", "", DocumentSubmit(code, 1, "B仓")).Ok());
}

// The profile is written beside other writers without "database is locked", and each change is
// in the operation log.
TEST_F(HonestAnswerRoutesTest, TheFactoryProfileIsWrittenUnderTheWritersLockAndLogged) {
  const long long id = client_.Call("GET", "/basic/factory/info").Data()["ID"].GetInt64();
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      HttpsClient own(*server_);
      own.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
      for (int i = 0; i < 10; ++i) {
        const HttpReply reply =
            t % 2 == 0 ? own.Call("POST", "/basic/factory/update", "",
                                  "{\"ID\":" + std::to_string(id) + ",\"cContactPerson\":\"联系人" +
                                      std::to_string(t * 100 + i) + "\"}")
                       : own.Call("POST", "/basic/yarn/add/inout", "",
                                  R"({"cType":"入库","cColorName":"HA1","cColorCylinder":"G1","fWeight":0.5})");
        if (!reply.Ok()) ++failed;
      }
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(failed.load(), 0);
  HttpReply page = client_.Call("GET", "/meslog/get/logs/v1", "",
                                R"({"fuzzymatchMap": {"cMemo2": "/basic/factory/update"},"npage": 1,"nsize": 100})");
  ASSERT_TRUE(page.Ok()) << page.body;
  EXPECT_EQ(page.Data().Size(), 20u);
}

TEST_F(HonestAnswerRoutesTest, ARequestThatWouldDoNothingIsRefused) {
  const struct {
    const char* name;
    const char* path;
    std::string query, body;
  } cases[] = {
      {"an unknown account", "/basic/user/delete", "", R"(["nobody"])"},
      {"an unknown template", "/order/file/del/file/repx", "bIsPic=0", "[987654321]"},
      {"an unknown worker's rate", "/order/financial/settle/modify/gj/order", "",
       R"({"cucode":"DEMO01","cuserID":"nobody","funitGongJia":1.00,"orderList":["JG20260001"]})"},
      {"an unknown order's rate", "/order/financial/settle/modify/gj/order", "",
       R"({"cucode":"DEMO01","cuserID":"zhangsan","funitGongJia":1.00,"orderList":["NOPE"]})"},
      {"an unknown order's automatic stock-ins", "/order/cy/delete/auto/rk/weave", "cWeaveOrder=NOPE", ""},
      {"an unknown order's records re-rated", "/order/trans/change/price2", "cCode=NOPE&nProId=1&fPrice=3.50", ""},
      {"an unknown ticket's duplicates", "/order/trans/del/data/for/duplicate/barcode",
       "cBarCode=NOPE&nProcessId=1&nRecordType=0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
  }
  // What names something that is there still succeeds.
  EXPECT_TRUE(client_.Call("POST", "/order/cy/delete/auto/rk/weave", "cWeaveOrder=JG20260001").Ok());
  EXPECT_TRUE(client_.Call("POST", "/order/trans/change/price2", "cCode=JG20260001&nProId=1&fPrice=3.50").Ok());
}

// Making a document is a write: a GET makes none (the client posts it).
TEST_F(HonestAnswerRoutesTest, AGetMakesNoStockDocument) {
  const auto count = [this] {
    HttpReply counted =
        client_.Call("GET", "/order/cy/get/main/count", "cType=CK&startDate=&endDate=&nIncludeUnCheck=1");
    EXPECT_TRUE(counted.Ok()) << counted.body;
    return counted.Data().IsInt64() ? counted.Data().GetInt64() : std::stoll(counted.Data().GetString());
  };
  const long long before = count();
  for (int i = 0; i < 3; ++i) {
    HttpReply read = client_.Call("GET", "/order/cy/get/code", "cType=CK&cCusCode=HA-GET");
    EXPECT_EQ(read.Code(), "100400") << read.body;
  }
  EXPECT_EQ(count(), before);
  HttpReply made = client_.Call("POST", "/order/cy/get/code", "cType=CK&cCusCode=HA-GET");
  ASSERT_TRUE(made.Ok()) << made.body;
  EXPECT_EQ(count(), before + 1);
  // The document in progress is made once, by the first read that finds none; later reads reopen it.
  long long openId = 0;
  for (int i = 0; i < 5; ++i) {
    HttpReply open = client_.Call("GET", "/order/cy/get/main/info", "cType=CK&cCusCode=HA-OPEN");
    ASSERT_TRUE(open.Ok()) << open.body;
    if (i == 0) openId = open.Data()["ID"].GetInt64();
    EXPECT_EQ(open.Data()["ID"].GetInt64(), openId) << "read " << i;
  }
  EXPECT_EQ(count(), before + 2);
}

TEST_F(HonestAnswerRoutesTest, TheTestSeedsHaveUpperBounds) {
  const struct {
    const char* name;
    const char* path;
    std::string query, body;
  } cases[] = {
      {"too many transfers", "/basic/test/fg/transfer/bulk", "", R"({"documents":100001,"lines":1})"},
      {"too many transfer lines", "/basic/test/fg/transfer/bulk", "", R"({"documents":1,"lines":1000001})"},
      {"a year without its counts", "/basic/test/seed/year", "", "{\"garbage\""},
      {"a year short of one count", "/basic/test/seed/year", "seed=3&incomes=1&orders=1&records=1&tickets=1&yarn=1",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    EXPECT_EQ(reply.Code(), "100400") << reply.body;
  }
  EXPECT_TRUE(client_.Call("POST", "/basic/test/fg/transfer/bulk", "", R"({"documents":2,"lines":3})").Ok());
}

// Every route answers a bare request without a fault of loomserve: a handler registered as
// reading that wrote would be answered with HTTP 500 (and what it wrote rolled back).
class BareRequestRoutesTest : public SharedServerTest<BareRequestRoutesTest> {};

TEST_F(BareRequestRoutesTest, NoRouteAnswersABareRequestWithAFault) {
  const auto table = loomserve::RouteTable::Parse(loomserve::EmbeddedRouteFiles(), false);
  int asked = 0;
  for (const auto& route : table.Routes()) {
    if (route.path.find('{') != std::string::npos || route.path.find("logout") != std::string::npos ||
        route.path.find("/login/") != std::string::npos || route.auth != loomserve::AuthKind::Token)
      continue;
    SCOPED_TRACE(route.path);
    HttpReply reply = client_.Call("GET", route.path);
    EXPECT_NE(reply.status, 500) << reply.body;
    ++asked;
  }
  EXPECT_GT(asked, 300);
}

}  // namespace

// Counts and amounts as they enter loomserve: values no factory reaches are refused (100400) on
// every route that takes them and change nothing, half cents round the same way everywhere, sums
// stay in cents, and an accessory stock-out takes no more than the stock holds.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <list>
#include <string>

namespace {

// The largest signed 64-bit value, kept as text so it can be pasted into a JSON body digit for
// digit. One of them still fits a 64-bit count, but adding two overflows it, which is why one case
// below sends two such lines in a single document.
constexpr char kHuge[] = "9223372036854775807";

// The server's date fields take local days, so the day is formed from local time as YYYY-MM-DD;
// ten characters and the terminator fit the buffer.
std::string Today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

class EntryRangeRoutesTest : public SharedServerTest<EntryRangeRoutesTest> {
 protected:
  // The data of a reply that must succeed.
  const rapidjson::Value& Ok(const std::string& method, const std::string& path, const std::string& query = "",
                             const std::string& body = "") {
    // The reply is stored before its data is handed out, because the returned reference points
    // into the stored reply. A failed call is only reported by EXPECT, so the test goes on with
    // whatever data came back.
    replies_.push_back(client_.Call(method, path, query, body));
    EXPECT_TRUE(replies_.back().Ok()) << path << ": " << replies_.back().body;
    return replies_.back().Data();
  }
  // The admin's open stock-in document of the issuer (each test its own).
  const rapidjson::Value& OpenStockIn(const std::string& issuer = "") {
    return Ok("GET", "/order/cy/get/main/info", "cType=RK&cUserId=admin&cCusCode=" + issuer);
  }
  // Builds the body only and sends nothing. The lines are JSON objects already joined by commas,
  // without brackets.
  std::string Submit(const std::string& code, const std::string& lines) {
    return R"({"sfMgnRecordDTO":{"cCode":")" + code + R"(","cCangKu":"A仓"},"sfMgnRecordsDTOList":[)" + lines + "]}";
  }
  // Pieces and amount are text pasted in unquoted, so "1e10" or 2^63-1 reaches the server as a
  // JSON number without first passing through a C++ number type.
  static std::string Line(const std::string& pieces, const std::string& amount = "0") {
    return R"({"cType":"RK","cKuanhao":"KS-ER","cMainClrName":"C01","cChiMa":"M","nJianshu":)" + pieces +
           R"(,"fPrice":)" + amount + "}";
  }
  // The exact comparison picks the row whatever else the filter lets through. The pointer leads
  // into one stored reply, so it shows the stock at the time of the call; ask again after a write.
  // Null when no row has the number.
  const rapidjson::Value* Accessory(const std::string& number) {
    for (const auto& row :
         Ok("GET", "/basic/material/get/stock/records", "sFilter=" + number + "&nCurPage=&nSize=").GetArray())
      if (number == row["cFuliaoNo"].GetString()) return &row;
    return nullptr;
  }
  std::string Receipt(const std::string& pieces) {
    return R"({"cWeaveOrder":"JG20260001","nProcessID":1,"cProName":"横机","nRecordType":1,"nSeZu":0,)"
           R"("cChiMa":"S","cUserID":"zhangsan","nReceiptNum":)" +
           pieces + "}";
  }
  // The day is a parameter so that accepted incomes can be put in a period of their own, away from
  // those dated today.
  std::string Income(const std::string& money, const std::string& day) {
    return R"({"nType":0,"cType":"货款ER","cCusName":"ER客户","cCusCode":"ER","nCusType":0,"dPayDate":")" + day +
           R"(","fMoney":)" + money + "}";
  }

  // A list, since its elements stay in place as more are added; a vector could move them and leave
  // earlier references from Ok dangling.
  std::list<HttpReply> replies_;
};

TEST_F(EntryRangeRoutesTest, CountsAndAmountsNoFactoryReachesAreRefusedAndChangeNothing) {
  // The accessory must exist first, so that the refused stock-ins name a real one and its stock
  // can be read afterwards.
  ASSERT_TRUE(Ok("POST", "/basic/material/add", "", R"({"cFuliaoNo":"ER-HUGE","cName":"纽扣"})").IsObject());
  const std::string code = OpenStockIn()["cCode"].GetString();
  const struct {
    const char* name;
    const char* path;
    std::string query, body;
  } cases[] = {
      {"two stock-document lines of 2^63-1 pieces", "/order/cy/submit", "",
       Submit(code, Line(kHuge) + "," + Line(kHuge))},
      {"a stock-document line of 10^7+1 pieces", "/order/cy/submit", "", Submit(code, Line("10000001"))},
      {"a stock-document line of 10^10 yuan", "/order/cy/submit", "", Submit(code, Line("1", "1e10"))},
      {"an accessory stock-in of 2^63-1", "/basic/material/add/record", "",
       std::string(R"({"cFuliaoNo":"ER-HUGE","nType":0,"nNumber":)") + kHuge + "}"},
      {"an accessory stock-in at 10^10 yuan", "/basic/material/add/record", "",
       R"({"cFuliaoNo":"ER-HUGE","nType":0,"nNumber":1,"fPrice":1e10})"},
      {"a receipt of 2^63-1 pieces", "/order/trans/save/data", "", Receipt(kHuge)},
      {"a declared count of 2^63-1", "/order/mgn/modify/TaxationForm", "",
       std::string(R"({"ckuanhao":"KS001","cMainClrName":"C01","cChiMa":"M","ntaxationFormNums":)") + kHuge + "}"},
      {"an income of 5 trillion", "/order/financial/income/add", "", Income("5000000000000", Today())},
      {"a piece rate of 10^10", "/order/trans/change/price", "fPrice=10000000000", "[1]"},
      {"a yarn unit price of 10^10", "/basic/yarn/modify/unitprice", "fPrice=10000000000", "[1]"},
  };
  // Read before the loop, for comparison once all the refusals are over.
  const std::string stockBefore =
      replies_.emplace_back(client_.Call("GET", "/order/cy/inv/list", "cKuanhao=KS-ER")).body;
  // Called on the client directly, since Ok would report each expected refusal as a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    EXPECT_EQ(reply.Code(), "100400") << reply.body;
    EXPECT_FALSE(reply.Text("mesg").empty()) << reply.body;
  }
  // The total may be absent or zero while the document has no lines; testing for the member first
  // keeps GetInt64 off a missing one.
  EXPECT_FALSE(OpenStockIn().HasMember("nSumJianshu") && OpenStockIn()["nSumJianshu"].GetInt64() != 0);
  EXPECT_EQ(client_.Call("GET", "/order/cy/inv/list", "cKuanhao=KS-ER").body.substr(0, 20), stockBefore.substr(0, 20));
  const rapidjson::Value* accessory = Accessory("ER-HUGE");
  ASSERT_NE(accessory, nullptr);
  EXPECT_EQ((*accessory)["fstockNum"].GetDouble(), 0.0);
  // The edge of the range is taken, and its sums hold.
  ASSERT_TRUE(Ok("POST", "/order/cy/submit", "", Submit(code, Line("10000000") + "," + Line("10000000"))).IsArray());
  // The limit holds for a line, not for the document: two lines of 10,000,000 are both taken and
  // add up to 20,000,000.
  EXPECT_EQ(OpenStockIn()["nSumJianshu"].GetInt64(), 20000000);
  // Both incomes lie in January 2020, the only period the grid is asked for, so incomes dated
  // today stay out and the single row must be 2 × 10^9.
  for (int i = 0; i < 2; ++i) Ok("POST", "/order/financial/income/add", "", Income("1000000000", "2020-01-02"));
  const rapidjson::Value& grid =
      Ok("GET", "/order/financial/income/statistics/grid", "nType=0&dateStart=2020-01-01&dateEnd=2020-01-31");
  ASSERT_TRUE(grid.IsArray() && grid.Size() == 1) << replies_.back().body;
  EXPECT_EQ(grid[0]["fMoney"].GetDouble(), 2e9);
}

// 1.005 has no exact binary form: the nearest double lies just below it, and multiplied by 100
// gives 100.49999999999999, which plain rounding turns into 1.00. Expecting 1.01 therefore shows
// that the decimal half cent is what gets rounded.
TEST_F(EntryRangeRoutesTest, HalfACentRoundsUpOnEveryRouteAndInEverySum) {
  // A piece rate through the records' correction.
  const long long record = [&] {
    const rapidjson::Value& id = Ok("POST", "/order/trans/save/data", "", Receipt("3"));
    // The id is accepted as a number or as text.
    return id.IsInt64() ? id.GetInt64() : std::stoll(id.GetString());
  }();
  Ok("POST", "/order/trans/change/price", "fPrice=1.005", "[" + std::to_string(record) + "]");
  // Stays 0 if the record is not in the list, so a missing record fails the check too.
  double rate = 0;
  for (const auto& r : Ok("GET", "/order/trans/get/list/2", "cCode=JG20260001").GetArray())
    if (r["ID"].GetInt64() == record) rate = r["fUnitGongJia"].GetDouble();
  EXPECT_EQ(rate, 1.01);
  // A yarn stock-in's unit price, given at entry and corrected.
  const long long yarn =
      Ok("POST", "/basic/yarn/add/inout", "",
         R"({"cType":"入库","cColorName":"C01","cColorCylinder":"G1","fWeight":2,"fUnitPrice":1.005})")["ID"]
          .GetInt64();
  EXPECT_EQ(Ok("GET", "/basic/yarn/get/inout/records/ids", "sID=" + std::to_string(yarn))[0]["fUnitPrice"].GetDouble(),
            1.01);
  Ok("POST", "/basic/yarn/modify/unitprice", "fPrice=1.005", "[" + std::to_string(yarn) + "]");
  const rapidjson::Value& repriced = Ok("GET", "/basic/yarn/get/inout/records/ids", "sID=" + std::to_string(yarn))[0];
  EXPECT_EQ(repriced["fUnitPrice"].GetDouble(), 1.01);
  // The amount comes from the rounded price: 2 × 1.01 = 2.02, where the unrounded one would give 2
  // × 1.005 = 2.01.
  EXPECT_EQ(repriced["fAmount"].GetDouble(), 2.02);
  // A stock-document line's amount and the document's total.
  const std::string code = OpenStockIn("ER-CENT")["cCode"].GetString();
  Ok("POST", "/order/cy/submit", "", Submit(code, Line("1", "1.005") + "," + Line("1", "12345678.91")));
  for (const auto& line : Ok("GET", "/order/cy/get/list/by/sfcode", "cSFCode=" + code)["child"].GetArray())
    if (line["fPrice"].GetDouble() < 2) {
      // Only the 1.005 line is below 2; the other line is there for the total.
      EXPECT_EQ(line["fPrice"].GetDouble(), 1.01);
    }
  // 1.01 + 12345678.91, compared exactly, so a sum off by the last bit of a double fails.
  EXPECT_EQ(OpenStockIn("ER-CENT")["fSumJE"].GetDouble(), 12345679.92);
  // An accessory movement's amount and the stock money.
  Ok("POST", "/basic/material/add", "", R"({"cFuliaoNo":"ER-CENT","cName":"拉链"})");
  const rapidjson::Value& move =
      Ok("POST", "/basic/material/add/record", "", R"({"cFuliaoNo":"ER-CENT","nType":0,"nNumber":1,"fPrice":1.005})");
  EXPECT_EQ(move["fPrice"].GetDouble(), 1.01);
  const rapidjson::Value* accessory = Accessory("ER-CENT");
  ASSERT_NE(accessory, nullptr);
  EXPECT_EQ((*accessory)["fstockMoney"].GetDouble(), 1.01);
}

// Each income is rounded before it is added: 0.1 + 0.2 + 0.7 + 1.01 + 12345678.91 = 12345680.92.
// The type and customer code are used by no other test here, so both totals hold these five
// incomes alone.
TEST_F(EntryRangeRoutesTest, IncomeSumsAreExactCents) {
  const std::string today = Today();
  for (const char* money : {"0.1", "0.2", "0.7", "1.005", "12345678.91"})
    Ok("POST", "/order/financial/income/add", "",
       R"({"nType":0,"cType":"分账","cCusName":"分客户","cCusCode":"FEN","nCusType":0,"dPayDate":")" + today +
           R"(","fMoney":)" + money + "}");
  double tile = 0;
  for (const auto& e : Ok("GET", "/order/report/homepage/income/statistics", "nTimeType=8&nShowType=1").GetArray())
    if (std::string(e["cShow"].GetString()) == "分账") tile = e["fMoney"].GetDouble();
  EXPECT_EQ(tile, 12345680.92);
  HttpReply detail =
      client_.Call("POST", "/order/financial/income/detail", "",
                   R"({"cucode":"DEMO01","startDate":")" + today + R"(","endDate":")" + today +
                       R"(","npage":1,"nsize":100,"sortMap":{},"exactMatchMap":{"cCusCode":"FEN"},"fuzzymatchMap":{},)"
                       R"("statisticsMap":{"fMoney":"1"}})");
  ASSERT_TRUE(detail.Ok()) << detail.body;
  // The totals stand beside the reply's data, not in it, and are accepted as an array or as a
  // single object.
  const rapidjson::Value& totals = detail.json["data2"];
  const rapidjson::Value& total = totals.IsArray() ? totals[0] : totals;
  ASSERT_TRUE(total.HasMember("fMoney")) << detail.body;
  EXPECT_EQ(total["fMoney"].GetDouble(), 12345680.92) << detail.body;
}

TEST_F(EntryRangeRoutesTest, AnAccessoryStockOutTakesNoMoreThanTheStock) {
  Ok("POST", "/basic/material/add", "", R"({"cFuliaoNo":"ER-OUT","cName":"线"})");
  Ok("POST", "/basic/material/add/record", "", R"({"cFuliaoNo":"ER-OUT","nType":0,"nNumber":2,"fPrice":2})");
  HttpReply refused =
      client_.Call("POST", "/basic/material/add/record", "", R"({"cFuliaoNo":"ER-OUT","nType":1,"nNumber":5})");
  // A conflict with the stock has its own code, unlike the 100400 of a value out of range.
  EXPECT_EQ(refused.Code(), "100409") << refused.body;
  EXPECT_NE(refused.Text("mesg").find("库存不足"), std::string::npos) << refused.body;
  const rapidjson::Value* accessory = Accessory("ER-OUT");
  ASSERT_NE(accessory, nullptr);
  EXPECT_EQ((*accessory)["fstockNum"].GetDouble(), 2.0);
  // The whole stock may go out; deleting the stock-in under it then is refused too.
  const long long out =
      Ok("POST", "/basic/material/add/record", "", R"({"cFuliaoNo":"ER-OUT","nType":1,"nNumber":2})")["ID"].GetInt64();
  EXPECT_EQ((*Accessory("ER-OUT"))["fstockNum"].GetDouble(), 0.0);
  // The stock-in's id was not kept when it was added, so it is looked up among the accessory's
  // movements by type 0.
  long long in = 0;
  for (const auto& m : Ok("GET", "/basic/material/get/records", "sFilter=ER-OUT&nCurPage=1&nSize=10").GetArray())
    if (m["nType"].GetInt64() == 0) in = m["ID"].GetInt64();
  ASSERT_NE(in, 0);
  // With both pieces already out, removing the stock-in would leave 0 - 2 = -2.
  EXPECT_EQ(client_
                .Call("POST", "/basic/material/delete/record", "",
                      R"({"cmaker":"","cucode":"DEMO01","ids":[)" + std::to_string(in) + "]}")
                .Code(),
            "100409");
  // Deleting the stock-out is allowed, as it only gives its two pieces back.
  Ok("POST", "/basic/material/delete/record", "",
     R"({"cmaker":"","cucode":"DEMO01","ids":[)" + std::to_string(out) + "]}");
  EXPECT_EQ((*Accessory("ER-OUT"))["fstockNum"].GetDouble(), 2.0);
}

}  // namespace

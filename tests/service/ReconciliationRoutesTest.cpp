// The reconciliations on loomserve: exact sums of many small amounts and of many documents, the range's ends (start in,
// end out), pages that give the whole list in code order again after a restart, the yarn-customer
// statements reading their end day as excluded, the suppliers of one page each with its own
// colours, orders, money and payments, the bodies the style detail refuses, and the style
// detail's pages of every line against the same lines read and cut one by one.
#include "Database.h"
#include "SharedServer.h"
#include "StoreRowsText.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Compares the reconciliation replies with figures worked out by hand, and the tables kept beside
// the records with the same figures computed from the records. The fixture's tests read the
// issuers that Seed stores, finding a line by its code, so records added to those issuers change
// the expected totals. The two tests after it start a server each, since they seed a year and
// write to its database over a connection of their own. Both run a list of SQL steps in which a
// later step may match values written by an earlier one, and repeat the whole comparison after
// each step.
constexpr int kManyDocuments = 1300;

// Codes keep the cases apart: RT01 has one shipment of many lines, RT02 many shipments of one
// line, RT03 the orders of the style detail, and RTP the issuers that fill the pages. The supplier
// test adds its records under RS codes of its own.
class ReconciliationRoutesTest : public SharedServerTest<ReconciliationRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // A thousand lines of 0.1 are telling because 0.1 has no exact binary form: added up one by
    // one as doubles they give slightly less than 100, so the exact comparison with 100.0 would
    // fail on such a sum.
    std::string lines;
    for (int i = 0; i < 1000; ++i)
      lines +=
          std::string(lines.empty() ? "" : ",") + R"({"cSFMgnCode":"RTFH1","cCode":"RT-O1","nJianshu":1,"fPrice":0.1})";
    // The order and the shipment share the day 2024-05-10, so one range decides both the orders
    // counted and the money shipped; the 1000 pieces ordered equal the 1000 shipped.
    const std::string records = R"({"issuer":[{"cCusCode":"RT01","cCusName":"路由对账"}],
      "order":[{"cWeaveOrder":"RT-O1","cCusCode":"RT01","cKuanhao":"RTK","dRecordDate":"2024-05-10","nTotalQuantity":1000}],
      "sf_document":[{"cCode":"RTFH1","cType":"FH","cCusCode":"RT01","dDate":"2024-05-10 08:00:00","bIsCheck":1}],
      "sf_line":[)" + lines + "]}";
    HttpReply stored = admin.Call("POST", "/basic/test/reconciliation/records", "", records);
    ASSERT_TRUE(stored.Ok()) << stored.body;
    // An issuer with more verified shipments than one query part holds (1,300 documents of one
    // line of 0.10 each).
    std::string documents, documentLines;
    // Builds one document and one line per number, from RTM10000 to RTM11299, all dated the day
    // after RT01's shipment.
    for (int i = 0; i < kManyDocuments; ++i) {
      const std::string code = "RTM" + std::to_string(10000 + i);
      documents += std::string(documents.empty() ? "" : ",") + R"({"cCode":")" + code +
                   R"(","cType":"FH","cCusCode":"RT02","dDate":"2024-05-11 08:00:00","bIsCheck":1})";
      documentLines += std::string(documentLines.empty() ? "" : ",") + R"({"cSFMgnCode":")" + code +
                       R"(","cCode":"RT-O2","nJianshu":1,"fPrice":0.1})";
    }
    HttpReply many = admin.Call("POST", "/basic/test/reconciliation/records", "",
                                R"({"issuer":[{"cCusCode":"RT02","cCusName":"多单对账"}],"sf_document":[)" + documents +
                                    R"(],"sf_line":[)" + documentLines + "]}");
    ASSERT_TRUE(many.Ok()) << many.body;
    // An issuer's orders stored out of number order, one voided, their cells out of row order (one
    // without a row number).
    HttpReply styled = admin.Call("POST", "/basic/test/reconciliation/records", "", R"({
      "issuer":[{"cCusCode":"RT03","cCusName":"款序对账"}],
      "order":[{"cWeaveOrder":"RT-S2","cCusCode":"RT03","cKuanhao":"K2"},
               {"cWeaveOrder":"RT-S1","cCusCode":"RT03","cKuanhao":"K1"},
               {"cWeaveOrder":"RT-S3","cCusCode":"RT03","cKuanhao":"K3","bInvalid":1},
               {"cWeaveOrder":"RT-S0","cCusCode":"RT04","cKuanhao":"K0"}],
      "order_cell":[{"cWeaveOrder":"RT-S2","nRowNo":2,"cMainClrName":"红","cMainClrInfo":"R1","cChiMa":"M","nQuantity":5},
                    {"cWeaveOrder":"RT-S2","nRowNo":1,"cMainClrName":"红","cMainClrInfo":"R1","cChiMa":"S","nQuantity":3},
                    {"cWeaveOrder":"RT-S1","nRowNo":1,"cMainClrName":"蓝","cMatchClrName":"白","cChiMa":"L","nQuantity":7},
                    {"cWeaveOrder":"RT-S1","cMainClrName":"蓝","cMatchClrInfo":"W","cChiMa":"XL","nQuantity":4},
                    {"cWeaveOrder":"RT-S3","nRowNo":1,"cMainClrName":"黑","cChiMa":"S","nQuantity":9},
                    {"cWeaveOrder":"RT-S0","nRowNo":1,"cMainClrName":"蓝","cChiMa":"S","nQuantity":2}]})");
    // Of the six cells, four belong to valid orders of RT03: 4 and 7 pieces of style K1, 3 and 5
    // of K2, 19 in all. RT-S3 is voided and RT-S0 belongs to RT04, so their 9 and 2 pieces must
    // not show up.
    ASSERT_TRUE(styled.Ok()) << styled.body;
    // Twenty-five more issuers, so that the list needs at least three pages of ten and a row lost
    // or repeated at a page border can be seen.
    HttpReply issuers = admin.Call("POST", "/basic/test/reconciliation/issuers", "count=25&prefix=RTP");
    ASSERT_TRUE(issuers.Ok()) << issuers.body;
  }

 protected:
  // The line of the issuer over the range; null when the page has none.
  const rapidjson::Value* Line(HttpReply& reply, const std::string& code) {
    // The pointer leads into the reply's own document, so the reply must outlive it; the non-const
    // reference keeps a temporary from being passed.
    if (!reply.Ok()) return nullptr;
    for (const auto& line : reply.Data().GetArray())
      if (code == line["cCusCode"].GetString()) return &line;
    return nullptr;
  }
  // An empty start or end leaves that side of the range open. The default page of 1000 rows lets a
  // test find its issuer without turning pages.
  HttpReply Records(const std::string& start, const std::string& end, int page = 1, int size = 1000) {
    return client_.Call("GET", "/order/report/client/reconciliation/records",
                        "sDateStart=" + start + "&sDateEnd=" + end + "&nPage=" + std::to_string(page) +
                            "&nSize=" + std::to_string(size));
  }
  // Walks the open range page by page and gives the issuer codes in the order received. The count
  // is asked first and decides how many pages are read, so the check at the end ties the two
  // routes together.
  std::vector<std::string> AllCodes(int size) {
    HttpReply count = client_.Call("GET", "/order/report/client/reconciliation/count", "sDateStart=&sDateEnd=");
    EXPECT_TRUE(count.Ok()) << count.body;
    const long long n = count.Ok() ? std::stoll(count.Data().IsString() ? count.Data().GetString()
                                                                        : std::to_string(count.Data().GetInt64()))
                                   : 0;
    std::vector<std::string> codes;
    // Goes on while the pages already read hold fewer than n rows: 28 rows at 10 a page give pages
    // 1 to 3, as 20 is below 28 and 30 is not.
    for (int page = 1; (page - 1) * size < n; ++page) {
      HttpReply reply = Records("", "", page, size);
      EXPECT_TRUE(reply.Ok()) << reply.body;
      if (!reply.Ok()) break;
      for (const auto& line : reply.Data().GetArray()) codes.push_back(line["cCusCode"].GetString());
    }
    EXPECT_EQ(static_cast<long long>(codes.size()), n);
    return codes;
  }
};

TEST_F(ReconciliationRoutesTest, AThousandLinesOfTenCentsShipExactlyAHundred) {
  HttpReply reply = Records("2024-05-01", "2024-06-01");
  const rapidjson::Value* line = Line(reply, "RT01");
  ASSERT_NE(line, nullptr) << reply.body;
  EXPECT_EQ((*line)["dJE"].GetDouble(), 100.0);
  EXPECT_EQ((*line)["nTimeFH"].GetInt64(), 1000);
  // 1000 pieces ordered less 1000 shipped leave 0, and with no payment or return stored the
  // balance is the shipped money with a minus sign.
  EXPECT_EQ((*line)["nUnFHTotal"].GetInt64(), 0);
  EXPECT_EQ((*line)["fBalance"].GetDouble(), -100.0);
}

TEST_F(ReconciliationRoutesTest, AnIssuersManyDocumentsAreEachCountedOnce) {
  HttpReply reply = Records("2024-05-01", "2024-06-01");
  const rapidjson::Value* line = Line(reply, "RT02");
  ASSERT_NE(line, nullptr) << reply.body.substr(0, 300);
  // 1300 documents of 0.10 make 130.0; a part of the documents read twice or left out would change
  // the money and the pieces alike.
  EXPECT_EQ((*line)["dJE"].GetDouble(), kManyDocuments / 10.0);
  EXPECT_EQ((*line)["nTimeFH"].GetInt64(), kManyDocuments);
  EXPECT_EQ((*line)["fBalance"].GetDouble(), -kManyDocuments / 10.0);
  // The other issuer of the page keeps its own.
  const rapidjson::Value* other = Line(reply, "RT01");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ((*other)["dJE"].GetDouble(), 100.0);
}

TEST_F(ReconciliationRoutesTest, TheStartDayCountsAndTheEndDayDoesNot) {
  // RT01's shipment is dated 08:00 on 2024-05-10 and its order is recorded that day. A range from
  // 05-10 to 05-11 holds both, while one ending on 05-10 holds neither, although the shipment's
  // hour lies within that day.
  const struct {
    const char* start;
    const char* end;
    double shipped;
    int orders;
  } cases[] = {
      {"2024-05-10", "2024-05-11", 100.0, 1},
      {"2024-05-01", "2024-05-10", 0.0, 0},
      {"2024-05-11", "", 0.0, 0},
      {"", "", 100.0, 1},
      {"", "2024-05-11", 100.0, 1},
  };
  for (const auto& c : cases) {
    HttpReply reply = Records(c.start, c.end);
    const rapidjson::Value* line = Line(reply, "RT01");
    // The issuer keeps its line, with zeros, when nothing falls in the range.
    ASSERT_NE(line, nullptr) << c.start << ".." << c.end << " " << reply.body;
    EXPECT_EQ((*line)["dJE"].GetDouble(), c.shipped) << c.start << ".." << c.end;
    EXPECT_EQ((*line)["nWeavCount"].GetInt64(), c.orders) << c.start << ".." << c.end;
  }
}

TEST_F(ReconciliationRoutesTest, PagesGiveTheWholeListInCodeOrderAgainAfterARestart) {
  const std::vector<std::string> byTen = AllCodes(10);
  EXPECT_TRUE(std::is_sorted(byTen.begin(), byTen.end()));
  // A set drops doubles, so equal sizes show that no issuer came on two pages.
  EXPECT_EQ(std::set<std::string>(byTen.begin(), byTen.end()).size(), byTen.size());
  EXPECT_EQ(AllCodes(50), byTen);
  HttpReply before = Records("2024-05-01", "2024-06-01", 1, 50);
  server_->Restart();
  client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  HttpReply after = Records("2024-05-01", "2024-06-01", 1, 50);
  ASSERT_TRUE(after.Ok()) << after.body;
  // Only the part from the data member on is compared; what comes before it in the body is left
  // out.
  EXPECT_EQ(after.body.substr(after.body.find("\"data\"")), before.body.substr(before.body.find("\"data\"")));
  EXPECT_EQ(AllCodes(10), byTen);
}

TEST_F(ReconciliationRoutesTest, YarnCustomerStatementsLeaveTheirEndDayOut) {
  // YK002 bought 2 kg on 2026-11-20; the page sends the day after the chosen end.
  const std::string body =
      R"({"fuzzymatchMap": {},"exactMatchMap": {"cMaterialCusCode": "YK002"},"sortMap": {},"statisticsMap": {}})";
  // Bought on 2026-11-20, the yarn is missing with that day as the end and there with the next, so
  // a caller who wants a day included must send the day after it.
  for (const auto& [end, weight] :
       std::vector<std::pair<std::string, double>>{{"2026-11-20", 0.0}, {"2026-11-21", 2.0}}) {
    HttpReply reply = client_.Call("GET", "/order/financial/get/material/cus/statements",
                                   "cDateStart=2026-11-01&cDateEnd=" + end + "&nPage=1&nSize=50", body);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // The customer keeps its single line even when no purchase falls in the range.
    ASSERT_EQ(reply.Data().Size(), 1u) << reply.body;
    EXPECT_EQ(reply.Data()[0]["fYarnTotalWeight"].GetDouble(), weight) << end;
  }
}

TEST_F(ReconciliationRoutesTest, SupplierLinesOfOnePageEachCountTheirOwnColoursOrdersMoneyAndPayments) {
  // Two suppliers of one page: RS01 dyes C1 and C2 (three order weights over two orders), RS02 C3
  // (one order also weighing C1); each with yarn in and out before and in March, an accessory
  // stock-in and payments, one of them deleted and one to a customer of the same code.
  HttpReply stored = client_.Call("POST", "/basic/test/reconciliation/records", "", R"({
    "supplier":[{"cSupplierCode":"RS01","cSupplierName":"一号纱厂","fOpeningArrears":10,"bInvalid":0},
                {"cSupplierCode":"RS02","cSupplierName":"二号纱厂","fOpeningArrears":0,"bInvalid":0}],
    "color":[{"cColorName":"RSC1","cYarnFactory":"RS01"},{"cColorName":"RSC2","cYarnFactory":"RS01"},
             {"cColorName":"RSC3","cYarnFactory":"RS02"}],
    "order":[{"cWeaveOrder":"RS-O1","cCusCode":"RS-K"},{"cWeaveOrder":"RS-O2","cCusCode":"RS-K"}],
    "order_weight":[{"cWeaveOrder":"RS-O1","cSehao":"RSC1","fWeight":2.5},{"cWeaveOrder":"RS-O1","cSehao":"RSC2","fWeight":1},
                    {"cWeaveOrder":"RS-O2","cSehao":"RSC1","fWeight":0.5},{"cWeaveOrder":"RS-O2","cSehao":"RSC3","fWeight":4}],
    "yarn_inout":[{"cType":"入库","cYarnFactory":"RS01","fAmount":100,"dDate":"2024-02-10"},
                  {"cType":"入库","cYarnFactory":"RS01","fWeight":2,"fUnitPrice":12.5,"dDate":"2024-03-02"},
                  {"cType":"出库","cYarnFactory":"RS01","fAmount":7,"dDate":"2024-03-03"},
                  {"cType":"入库","cYarnFactory":"RS02","fAmount":40,"dDate":"2024-03-04"},
                  {"cType":"销售","cYarnFactory":"RS02","fAmount":999,"dDate":"2024-03-04"}],
    "accessory_movement":[{"cFuliaoNo":"RSF1","cSupplier":"RS02","nType":0,"fPrice":30,"cOperateTime":"2024-03-05 10:00:00"},
                          {"cFuliaoNo":"RSF1","cSupplier":"RS02","nType":1,"fPrice":99,"cOperateTime":"2024-03-05 10:00:00"}],
    "income":[{"nType":1,"nCusType":2,"cCusCode":"RS01","fMoney":20,"dPayDate":"2024-01-05","bDeleted":0},
              {"nType":1,"nCusType":2,"cCusCode":"RS01","fMoney":15,"dPayDate":"2024-03-06","bDeleted":0},
              {"nType":1,"nCusType":2,"cCusCode":"RS02","fMoney":5,"dPayDate":"2024-03-06","bDeleted":1},
              {"nType":0,"nCusType":0,"cCusCode":"RS02","fMoney":8,"dPayDate":"2024-03-06","bDeleted":0}]})");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  // March is asked for as 03-01 up to but not including 04-01. What is dated before it does not
  // vanish but goes into the opening arrears.
  HttpReply reply = client_.Call("GET", "/order/report/supplier/reconciliation/records",
                                 "sDateStart=2024-03-01&sDateEnd=2024-04-01&nPage=1&nSize=1000");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  // For RS01 the colours RSC1 and RSC2 weigh 2.5 + 1 + 0.5 = 4.0 over two orders; for RS02 only
  // the 4 of RSC3 count, although its order also weighs RSC1. The March yarn of RS01 has no
  // amount, so it is worked out as 2 x 12.5 = 25. RS02 leaves out the sale of 999, the accessory
  // movement of nType 1, the deleted payment of 5 and the 8 booked for a customer.
  struct Expected {
    const char* code;
    long long colours, orders;
    double weight, yarn, sentBack, accessories, opening, paid;
  };
  // RS01: opening 10 + 100 yarn before March - 20 paid before it; in March 25 in, 7 back, 15 paid.
  for (const Expected& e :
       {Expected{"RS01", 2, 2, 4.0, 25, 7, 0, 90, 15}, Expected{"RS02", 1, 1, 4.0, 40, 0, 30, 0, 0}}) {
    SCOPED_TRACE(e.code);
    const rapidjson::Value* line = nullptr;
    for (const auto& item : reply.Data().GetArray())
      if (std::string(e.code) == item["cSupplierCode"].GetString()) line = &item;
    ASSERT_NE(line, nullptr) << reply.body;
    EXPECT_EQ((*line)["nColorTotalNum"].GetInt64(), e.colours);
    EXPECT_EQ((*line)["nColorWeavNum"].GetInt64(), e.orders);
    EXPECT_DOUBLE_EQ((*line)["fWeavTotalColorWeight"].GetDouble(), e.weight);
    EXPECT_DOUBLE_EQ((*line)["fYarnTotalAmount"].GetDouble(), e.yarn);
    EXPECT_DOUBLE_EQ((*line)["fRealPayDiff"].GetDouble(), -e.sentBack);
    EXPECT_DOUBLE_EQ((*line)["fFuLiaoTotalAmount"].GetDouble(), e.accessories);
    EXPECT_DOUBLE_EQ((*line)["fBeginArrears"].GetDouble(), e.opening);
    EXPECT_DOUBLE_EQ((*line)["fPay"].GetDouble(), e.paid);
  }
}

// Lines as "style colour/info match/info size pieces".
std::vector<std::string> StyleLinesOf(const HttpReply& reply) {
  // In "K1 蓝/ /W XL 4" the main colour 蓝 has no info, the match colour has only the info W, the
  // size is XL and the pieces are 4; an empty text leaves its place empty, so the slashes stay.
  std::vector<std::string> lines;
  if (!reply.Ok() || !reply.Data().IsArray()) return lines;
  for (const auto& l : reply.Data().GetArray())
    lines.push_back(std::string(l["cKuanhao"].GetString()) + " " + l["cMainClrName"].GetString() + "/" +
                    l["cMainClrInfo"].GetString() + " " + l["cMatchClrName"].GetString() + "/" +
                    l["cMatchClrInfo"].GetString() + " " + l["cChiMa"].GetString() + " " +
                    std::to_string(l["nJianshu"].GetInt64()));
  return lines;
}

TEST_F(ReconciliationRoutesTest, TheStyleDetailListsTheIssuersOrdersByNumberAndTheirCellsByRow) {
  using Lines = std::vector<std::string>;
  // The count is the number of lines on all pages after the filters, or of merged rows when nFlag1
  // is 1, and styles is the number of different styles among them. Neither depends on the page, so
  // a page beyond the end still has 4 and 2. A pieces value of -1 marks a body that asks for no
  // sum, whose total is not compared.
  const struct {
    const char* name;
    const char* body;
    // Pages are cut across the orders: at 3 a page the first holds both lines of K1 and one of K2,
    // and the second starts with K2's next line.
    const char* paging;
    // Merged by style, K1 has 4 + 7 = 11 pieces and K2 3 + 5 = 8, which still add up to 19.
    Lines lines;
    long long count, styles, pieces;
  } cases[] = {
      {"every line",
       R"({"nFlag1":0,"statisticsMap":{"nJianshu":"sum"}})",
       "nPage=1&nSize=10",
       {"K1 蓝/ /W XL 4", "K1 蓝/ 白/ L 7", "K2 红/R1 / S 3", "K2 红/R1 / M 5"},
       4,
       2,
       19},
      {"a first page across two orders",
       R"({"nFlag1":0})",
       "nPage=1&nSize=3",
       {"K1 蓝/ /W XL 4", "K1 蓝/ 白/ L 7", "K2 红/R1 / S 3"},
       4,
       2,
       -1},
      {"the second page", R"({"nFlag1":0})", "nPage=2&nSize=3", {"K2 红/R1 / M 5"}, 4, 2, -1},
      {"a page within an order",
       R"({"nFlag1":0,"statisticsMap":{"nJianshu":"sum"}})",
       "nPage=2&nSize=1",
       {"K1 蓝/ 白/ L 7"},
       4,
       2,
       19},
      {"a page beyond the lines", R"({"nFlag1":0})", "nPage=3&nSize=3", {}, 4, 2, -1},
      {"no body",
       "",
       "nPage=1&nSize=10",
       {"K1 蓝/ /W XL 4", "K1 蓝/ 白/ L 7", "K2 红/R1 / S 3", "K2 红/R1 / M 5"},
       4,
       2,
       -1},
      {"a filter of the customer's own column",
       R"({"nFlag1":0,"filterItem":"","fuzzymatchMap":{"cCusName":"无"}})",
       "nPage=1&nSize=10",
       {"K1 蓝/ /W XL 4", "K1 蓝/ 白/ L 7", "K2 红/R1 / S 3", "K2 红/R1 / M 5"},
       4,
       2,
       -1},
      {"merged by style",
       R"({"nFlag1":1,"statisticsMap":{"nJianshu":"sum"}})",
       "nPage=1&nSize=10",
       {"K1 / /  11", "K2 / /  8"},
       2,
       2,
       19},
      {"the search box",
       R"({"nFlag1":0,"filterItem":"R1"})",
       "nPage=1&nSize=10",
       {"K2 红/R1 / S 3", "K2 红/R1 / M 5"},
       2,
       1,
       -1},
      {"a fuzzy colour, pieces sorted down",
       R"({"nFlag1":0,"fuzzymatchMap":{"cMainClrName":"蓝"},"sortMap":{"nJianshu":"d"}})",
       "nPage=1&nSize=10",
       {"K1 蓝/ 白/ L 7", "K1 蓝/ /W XL 4"},
       2,
       1,
       -1},
      {"an exact style, sorted by size",
       R"({"nFlag1":0,"exactMatchMap":{"cKuanhao":"K2"},"sortMap":{"cChiMa":"a"}})",
       "nPage=1&nSize=10",
       {"K2 红/R1 / M 5", "K2 红/R1 / S 3"},
       2,
       1,
       -1},
  };
  // The cell without a row number comes first.
  for (const auto& c : cases) {
    HttpReply reply = client_.Call("GET", "/order/report/client/style/ordering/details",
                                   std::string("cCusCode=RT03&") + c.paging, c.body);
    ASSERT_TRUE(reply.Ok()) << c.name << ": " << reply.body;
    EXPECT_EQ(StyleLinesOf(reply), c.lines) << c.name;
    // The count route gets the same body, as its number must follow the same filters, but no page.
    HttpReply count = client_.Call("GET", "/order/report/client/style/ordering/details/count", "cCusCode=RT03", c.body);
    ASSERT_TRUE(count.Ok()) << c.name << ": " << count.body;
    EXPECT_EQ(count.Data().IsString() ? std::stoll(count.Data().GetString()) : count.Data().GetInt64(), c.count)
        << c.name;
    ASSERT_TRUE(reply.json.HasMember("data2")) << c.name << ": " << reply.body;
    const rapidjson::Value& totals = reply.json["data2"][0];
    EXPECT_EQ(totals["nStyleNum"].GetInt64(), c.styles) << c.name;
    if (c.pieces >= 0) {
      EXPECT_EQ(totals["nJianshu"].GetInt64(), c.pieces) << c.name;
    }
  }
}

TEST_F(ReconciliationRoutesTest, TheStyleDetailRefusesBodiesItCannotRead) {
  // Each body fails on one point alone: a wrong type, a wrong top level, an unknown direction or
  // an object where a text is due. Each must be refused rather than read as if it held no filter.
  const struct {
    const char* name;
    const char* body;
  } cases[] = {
      {"nFlag1 as a text",
       R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {},"nFlag1": "1"})"},
      {"an array", R"([1,2])"},
      {"a sort direction", R"({"sortMap": {"cKuanhao": "z"},"nFlag1": 0})"},
      {"a filter of an object", R"({"fuzzymatchMap": {"cKuanhao": {}},"nFlag1": 0})"},
  };
  for (const auto& c : cases) {
    HttpReply reply =
        client_.Call("GET", "/order/report/client/style/ordering/details", "cCusCode=RT01&nPage=1&nSize=10", c.body);
    EXPECT_EQ(reply.Code(), "100400") << c.name << ": " << reply.body;
  }
  // The JSON escape puts a double quote into the search text; the route has to treat it as an
  // ordinary character and answer.
  HttpReply quoted = client_.Call("GET", "/order/report/client/style/ordering/details/count", "cCusCode=RT01",
                                  R"({"filterItem": "RT\"K","nFlag1": 0})");
  ASSERT_TRUE(quoted.Ok()) << quoted.body;
}

// What the reconciliations keep per order, document, order's yarn, document's lines and order's
// cells, against the same read from the records (a missing weight, price or piece count as none), after
// every kind of write.
TEST(ReconciliationSumsTest, KeptAtWriteTimeEqualTheRecordsAfterEveryWrite) {
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // Several records lack what the sums need: a line without a document, yarn without an order,
  // yarn without a weight, a cell without a quantity and a line without a price. They must count
  // as nothing without spoiling the sum of the others.
  const HttpReply stored = client.Call("POST", "/basic/test/reconciliation/records", "", R"({
    "issuer":[{"cCusCode":"RS1","cCusName":"一号"},{"cCusCode":"RS2","cCusName":"二号"}],
    "order":[{"cWeaveOrder":"RS-A","cCusCode":"RS1","cKuanhao":"RSK","dRecordDate":"2025-02-03","nTotalQuantity":40,
              "fUnitPrice":2.35,"fWages":0.8},
             {"cWeaveOrder":"RS-B","cCusCode":"RS1","dRecordDate":"2025-03-01 10:00:00","nTotalQuantity":7},
             {"cWeaveOrder":"RS-C","cCusCode":"RS2","dRecordDate":"2025-02-28","nTotalQuantity":5,"bInvalid":1},
             {"cWeaveOrder":"RS-D","cCusCode":"RS2","nTotalQuantity":3}],
    "sf_document":[{"cCode":"RSF1","cType":"FH","cCusCode":"RS1","dDate":"2025-02-10 08:00:00","bIsCheck":1},
                   {"cCode":"RST1","cType":"TH","cCusCode":"RS1","dDate":"2025-02-11","bIsCheck":1},
                   {"cCode":"RSF2","cType":"FH","cCusCode":"RS2","dDate":"2025-02-12","bIsCheck":0},
                   {"cCode":"RSF3","cType":"FH","cCusCode":"RS2","dDate":"2025-02-13","bIsCheck":1,"bIsDelete":1}],
    "sf_line":[{"cSFMgnCode":"RSF1","nJianshu":3,"fPrice":10.25},{"cSFMgnCode":"RSF1","nJianshu":2,"fPrice":0.1},
               {"cSFMgnCode":"RST1","nJianshu":1,"fPrice":4.5},{"cSFMgnCode":"RSF2","nJianshu":4},
               {"cSFMgnCode":"RSF3","fPrice":1},{"nJianshu":9,"fPrice":9}],
    "order_cell":[{"cWeaveOrder":"RS-A","nRowNo":1,"nQuantity":5},{"cWeaveOrder":"RS-A","nRowNo":2,"nQuantity":3},
                  {"cWeaveOrder":"RS-B","nRowNo":1,"nQuantity":4},{"cWeaveOrder":"RS-B","nRowNo":2}],
    "yarn_move":[{"cWeaveOrder":"RS-A","cType":"领用","fWeight":1.23456},
                 {"cWeaveOrder":"RS-A","cType":"领用","fWeight":0.5},
                 {"cWeaveOrder":"RS-A","cType":"退回","fWeight":0.25},
                 {"cWeaveOrder":"RS-B","cType":"领用"},{"cType":"领用","fWeight":3}]})");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  // Opens the database file that the server is using, so that the steps can write without it and
  // the kept tables can be read as they stand.
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  const auto member = [](const char* name) { return std::string("json_extract(doc, '$.") + name + "')"; };
  // Both queries must give the same columns in the same order and sort alike, since the rows are
  // compared as one text; columns is the number read from each.
  struct Kept {
    std::string kept, records;
    int columns;
  };
  // An order's yarn of one type and a document's lines, summed from the records.
  const auto yarn = [](const char* type) {
    // Each weight is rounded to ten-thousandths before it is added: 1.23456 becomes 12346 and 0.5
    // becomes 5000, together 17346, which the page shows as 1.7346. A missing weight counts 0, but
    // an order with no yarn at all gives NULL and not 0, because SUM over no rows is NULL; the
    // kept column has to do the same.
    return std::string(
               "(SELECT SUM(IFNULL(CAST(ROUND(y.s_fWeight * 10000) AS INTEGER), 0)) FROM f_yarn_move AS y "
               "WHERE y.ucode = o.ucode AND y.s_cWeaveOrder = CAST(json_extract(o.doc, '$.cWeaveOrder') AS "
               "TEXT) AND y.s_cType = '") +
           type + "')";
  };
  const auto lines = [](const std::string& sum) {
    // The expression passed in is summed over the document's lines. The money is rounded to cents
    // line by line and is not multiplied by the pieces: 10.25 for 3 pieces and 0.1 for 2 make 1035
    // cents.
    return "(SELECT SUM(" + sum +
           ") FROM f_sf_line AS l WHERE l.ucode = d.ucode AND l.s_cSFMgnCode = CAST(json_extract(d.doc, '$.cCode') AS "
           "TEXT))";
  };
  // The first five entries compare a row for each order or document, also those with nothing to
  // sum. The last three compare the sums by key; GROUP BY gives no row for a key without records,
  // so a kept sum must go when its last record does. Of a cell's quantity an integer counts whole,
  // a real is cut to its integer part (2.9 counts 2) and a text counts 0. HAVING turns a count of
  // zero cells into NULL, and the plus before o.id keeps the column's affinity from converting a
  // cell's order id.
  const std::vector<Kept> tables = {
      {"SELECT id, ucode, issuer, number, recorded, pieces, price, wages, invalid, style FROM recon_order ORDER BY id",
       "SELECT id, ucode, " + member("cCusCode") + ", " + member("cWeaveOrder") + ", " + member("dRecordDate") + ", " +
           member("nTotalQuantity") + ", " + member("fUnitPrice") + ", " + member("fWages") + ", " +
           member("bInvalid") + ", " + member("cKuanhao") + " FROM f_order ORDER BY id",
       10},
      {"SELECT id, ucode, issuer, code, type, day, checked, deleted FROM recon_document ORDER BY id",
       "SELECT id, ucode, " + member("cCusCode") + ", " + member("cCode") + ", " + member("cType") + ", " +
           member("dDate") + ", " + member("bIsCheck") + ", " + member("bIsDelete") + " FROM f_sf_document ORDER BY id",
       8},
      {"SELECT id, drawn, returned FROM recon_order ORDER BY id",
       "SELECT o.id, " + yarn("领用") + ", " + yarn("退回") + " FROM f_order AS o ORDER BY o.id", 3},
      {"SELECT id, cells, cell_pieces FROM recon_order ORDER BY id",
       "SELECT o.id, (SELECT COUNT(*) FROM f_order_cell AS c WHERE c.ucode = o.ucode AND c.s_nOrderId = +o.id HAVING "
       "COUNT(*) > 0), (SELECT SUM(CASE typeof(c.s_nQuantity) WHEN 'integer' THEN c.s_nQuantity WHEN 'real' THEN "
       "CAST(c.s_nQuantity AS INTEGER) ELSE 0 END) FROM f_order_cell AS c WHERE c.ucode = o.ucode AND c.s_nOrderId = "
       "+o.id) FROM f_order AS o ORDER BY o.id",
       3},
      {"SELECT id, cents, pieces FROM recon_document ORDER BY id",
       "SELECT d.id, " + lines("IFNULL(CAST(ROUND(l.s_fPrice * 100) AS INTEGER), 0)") + ", " +
           lines("IFNULL(l.s_nJianshu, 0)") + " FROM f_sf_document AS d ORDER BY d.id",
       3},
      {"SELECT ucode, order_id, pieces, n FROM recon_order_cells ORDER BY 1, 2",
       "SELECT ucode, s_nOrderId, SUM(CASE typeof(s_nQuantity) WHEN 'integer' THEN s_nQuantity WHEN 'real' THEN "
       "CAST(s_nQuantity AS INTEGER) ELSE 0 END), COUNT(*) FROM f_order_cell WHERE s_nOrderId IS NOT NULL GROUP BY 1, "
       "2 ORDER BY 1, 2",
       4},
      {"SELECT ucode, number, type, units, n FROM recon_order_yarn ORDER BY 1, 2, 3",
       "SELECT ucode, s_cWeaveOrder, s_cType, SUM(IFNULL(CAST(ROUND(s_fWeight * 10000) AS INTEGER), 0)), COUNT(*) "
       "FROM "
       "f_yarn_move WHERE s_cWeaveOrder IS NOT NULL AND s_cType IS NOT NULL GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
       5},
      {"SELECT ucode, code, cents, pieces, n FROM recon_document_lines ORDER BY 1, 2",
       "SELECT ucode, s_cSFMgnCode, SUM(IFNULL(CAST(ROUND(s_fPrice * 100) AS INTEGER), 0)), SUM(IFNULL(s_nJianshu, "
       "0)), "
       "COUNT(*) FROM "
       "f_sf_line WHERE s_cSFMgnCode IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2",
       5}};
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (const Kept& table : tables) {
      const std::string kept = RowsText(db, table.kept, table.columns);
      // Two empty results would be equal, so a table that was never filled is caught here.
      EXPECT_FALSE(kept.empty()) << table.kept;
      EXPECT_EQ(kept, RowsText(db, table.records, table.columns)) << table.kept;
    }
  };
  same("records added");
  // The page reads them: RS1 over February has its one order, its yarn and its verified documents.
  const auto line = [&](const char* code) {
    HttpReply reply = client.Call("GET", "/order/report/client/reconciliation/records",
                                  "sDateStart=2025-02-01&sDateEnd=2025-03-01&nPage=1&nSize=100");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // Whole numbers and reals are told apart by their JSON type, and a real is written with six
    // decimals, so a change of type shows as well.
    std::string found;
    for (const auto& item : reply.Data().GetArray())
      if (std::string(item["cCusCode"].GetString()) == code)
        for (const char* name : {"nWeavCount", "nWeavPiece", "dWeavPrice", "dTotalWages", "dWeight", "dRecvWeight",
                                 "dJE", "nTimeFH", "THMoney", "nPiece", "nUnFHTotal", "fBalance"})
          found +=
              std::string(name) + "=" +
              (item[name].IsInt64() ? std::to_string(item[name].GetInt64()) : std::to_string(item[name].GetDouble())) +
              " ";
    return found;
  };
  // RS-A alone is dated in February: 40 x 2.35 = 94 and 40 x 0.8 = 32. The shipment has 10.25 +
  // 0.1 = 10.35 for 5 pieces and the return 4.50 for 1, so the balance is 4.50 - 10.35 = -5.85.
  // The pieces still to ship are not bound to the range: 40 + 7 of RS-A and RS-B less 5 shipped
  // leave 42.
  EXPECT_EQ(line("RS1"),
            "nWeavCount=1 nWeavPiece=40 dWeavPrice=94.000000 dTotalWages=32.000000 dWeight=1.734600 "
            "dRecvWeight=0.250000 dJE=10.350000 nTimeFH=5 THMoney=4.500000 nPiece=1 nUnFHTotal=42 "
            "fBalance=-5.850000 ");
  // Writes from outside the routes: an order moved to the other issuer and into March, a yarn
  // movement to another order, a line to another document, a document verified.
  for (const auto& [step, sql] : std::vector<std::pair<const char*, std::string>>{
           {"an order's issuer, date and style changed",
            "UPDATE f_order SET doc = json_set(doc, '$.cCusCode', 'RS2', '$.dRecordDate', '2025-03-02', '$.cKuanhao', "
            "'RSK2') WHERE "
            "json_extract(doc, '$.cWeaveOrder') = 'RS-A'"},
           {"a yarn movement's order and weight changed",
            "UPDATE f_yarn_move SET doc = json_set(doc, '$.cWeaveOrder', 'RS-B', '$.fWeight', 2.5) WHERE "
            "json_extract(doc, '$.fWeight') = 0.5"},
           {"a line moved to another document",
            "UPDATE f_sf_line SET doc = json_set(doc, '$.cSFMgnCode', 'RSF2') WHERE json_extract(doc, '$.fPrice') = "
            "4.5"},
           {"a document verified and its type changed",
            "UPDATE f_sf_document SET doc = json_set(doc, '$.bIsCheck', 1, '$.cType', 'TH') WHERE json_extract(doc, "
            "'$.cCode') = 'RSF2'"},
           {"a cell's quantity and order changed",
            "UPDATE f_order_cell SET doc = json_set(doc, '$.nQuantity', 7, '$.nOrderId', (SELECT id FROM f_order WHERE "
            "json_extract(doc, '$.cWeaveOrder') = 'RS-B')) WHERE json_extract(doc, '$.nQuantity') = 5"},
           {"a cell's quantity made a fraction and another's a text",
            "UPDATE f_order_cell SET doc = json_set(doc, '$.nQuantity', CASE json_extract(doc, '$.nQuantity') WHEN 3 "
            "THEN 2.9 ELSE '4' END) WHERE json_extract(doc, '$.nQuantity') IN (3, 4)"},
           {"movements added to an order's yarn, to a new order and type, and to none",
            "INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_set(doc, '$.fWeight', 0.75) FROM f_yarn_move "
            "WHERE json_extract(doc, '$.cWeaveOrder') = 'RS-A' AND json_extract(doc, '$.cType') = '领用' LIMIT 1; "
            "INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_set(doc, '$.cWeaveOrder', 'RS-D', '$.cType', "
            "'退回') FROM f_yarn_move WHERE json_extract(doc, '$.cWeaveOrder') = 'RS-A' LIMIT 1; "
            "INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_remove(doc, '$.cWeaveOrder') FROM f_yarn_move "
            "WHERE json_extract(doc, '$.cWeaveOrder') = 'RS-A' LIMIT 1; "
            "INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_remove(doc, '$.cType') FROM f_yarn_move "
            "WHERE json_extract(doc, '$.cWeaveOrder') = 'RS-A' LIMIT 1"},
           {"lines added to a document's and to none, cells to an order's",
            "INSERT INTO f_sf_line(ucode, doc) SELECT ucode, json_set(doc, '$.fPrice', 0.35) FROM f_sf_line WHERE "
            "json_extract(doc, '$.cSFMgnCode') = 'RSF2' LIMIT 1; "
            "INSERT INTO f_sf_line(ucode, doc) SELECT ucode, json_remove(doc, '$.cSFMgnCode') FROM f_sf_line LIMIT 1; "
            "INSERT INTO f_order_cell(ucode, doc) SELECT ucode, json_set(doc, '$.nQuantity', 6) FROM f_order_cell "
            "WHERE json_extract(doc, '$.nOrderId') IS NOT NULL LIMIT 1"},
           {"an order's yarn key renamed in the sums",
            "UPDATE recon_order_yarn SET number = 'RS-D' WHERE number = 'RS-B' AND type = '领用'; "
            "UPDATE recon_order_yarn SET number = 'RS-B' WHERE number = 'RS-D' AND type = '领用'"},
           {"an order voided",
            "UPDATE f_order SET doc = json_set(doc, '$.bInvalid', 1) WHERE json_extract(doc, "
            "'$.cWeaveOrder') = 'RS-B'"},
           {"records deleted",
            "DELETE FROM f_sf_line WHERE json_extract(doc, '$.fPrice') = 0.1; DELETE FROM f_yarn_move WHERE "
            "json_extract(doc, '$.cType') = '退回'; DELETE FROM f_sf_document WHERE json_extract(doc, '$.cCode') = "
            "'RSF3'; DELETE FROM f_order_cell WHERE json_extract(doc, '$.nQuantity') = 2.9; DELETE FROM f_order "
            "WHERE json_extract(doc, '$.cWeaveOrder') = 'RS-C'"}}) {
    // The step is compared with no request to loomserve in between, so the kept tables have to
    // follow within the database, as part of the write. The steps build on each other: one turns
    // the quantity 3 into 2.9, and the last deletes by that 2.9.
    db.Exec(sql);
    // The step that renames a yarn key writes to the sums' own table, there and back, so the drawn
    // weights of RS-B and RS-D in recon_order must afterwards still be what the records give.
    same(step);
  }
  // RS-A now belongs to RS2 and RS-B is voided, so RS1 has no order left to count. Its shipment
  // lost the line of 0.1, leaving 10.25 for 3 pieces, and nothing ordered less 3 shipped gives -3.
  // The return's line went to RSF2, a document of RS2, so THMoney is 0.
  EXPECT_EQ(line("RS1"),
            "nWeavCount=0 nWeavPiece=0 dWeavPrice=0.000000 dTotalWages=0.000000 dWeight=0.000000 "
            "dRecvWeight=0.000000 dJE=10.250000 nTimeFH=3 THMoney=0.000000 nPiece=0 nUnFHTotal=-3 "
            "fBalance=-10.250000 ");
  // Repeats the comparison on many records written through loomserve, where no figures are known
  // beforehand and only the two readings can be held against each other.
  HttpReply year = client.Call("POST", "/basic/test/seed/year",
                               "seed=3&orders=40&records=200&tickets=0&yarn=300&rework=0&incomes=10&shipped=200");
  ASSERT_TRUE(year.Ok()) << year.body;
  same("a year seeded");
}

// A member of a reply as JSON text ("" when absent).
std::string MemberText(const HttpReply& reply, const char* name) {
  if (!reply.json.IsObject() || !reply.json.HasMember(name)) return "";
  // The writer keeps the order of the members and writes a real, an integer and a text
  // differently, so equal texts mean equal values of equal types.
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  reply.json[name].Accept(writer);
  return buffer.GetString();
}

// Every page of the style detail of bodies that keep every line, for several page sizes, against
// the same lines read, cut and summed one by one (a sort on the customer's own column, which the
// lines do not hold, takes that way and leaves their order), on a small year and on orders whose
// numbers, styles, voided flags and cells are of every kind, again after writes from outside the
// routes.
TEST(ReconciliationStyleDetailTest, PagesOfEveryLineEqualTheLinesReadOneByOne) {
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // The longer limit is set before the year is seeded and stays for the later requests of this
  // client.
  client.timeoutSeconds = 300;
  const HttpReply year = client.Call("POST", "/basic/test/seed/year",
                                     "seed=7&orders=60&records=0&tickets=0&yarn=0&rework=0&incomes=0&shipped=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  // The orders differ in what they lack: RE-F has no style, RE-A2, RE-D and RE-E have no cells
  // yet, and RE-G has a blank before its customer code. RE-B's cells are stored out of row order,
  // one without a row number.
  const HttpReply stored = client.Call("POST", "/basic/test/reconciliation/records", "", R"({
    "issuer":[{"cCusCode":"RE01","cCusName":"边界对账"}],
    "order":[{"cWeaveOrder":"RE-B","cCusCode":"RE01","cKuanhao":"KB"},
             {"cWeaveOrder":"RE-A","cCusCode":"RE01","cKuanhao":"KA1"},
             {"cWeaveOrder":"RE-A2","cCusCode":"RE01","cKuanhao":"KA2","bInvalid":0},
             {"cWeaveOrder":"RE-C","cCusCode":"RE01","cKuanhao":"KC"},
             {"cWeaveOrder":"RE-D","cCusCode":"RE01","cKuanhao":"KD"},
             {"cWeaveOrder":"RE-E","cCusCode":"RE01","cKuanhao":"KE"},
             {"cWeaveOrder":"RE-F","cCusCode":"RE01"},
             {"cWeaveOrder":"RE-G","cCusCode":" RE01","cKuanhao":"KG"}],
    "order_cell":[{"cWeaveOrder":"RE-B","nRowNo":2,"cMainClrName":"红","cChiMa":"M","nQuantity":2},
                  {"cWeaveOrder":"RE-B","cMainClrName":"红","cMainClrInfo":"R","cChiMa":"S","nQuantity":5},
                  {"cWeaveOrder":"RE-B","nRowNo":1,"cMatchClrName":"白","cChiMa":"L","nQuantity":4},
                  {"cWeaveOrder":"RE-A","nRowNo":1,"cMainClrName":"蓝","cChiMa":"S","nQuantity":1},
                  {"cWeaveOrder":"RE-C","nRowNo":1,"cMainClrName":"黑","cChiMa":"S","nQuantity":9},
                  {"cWeaveOrder":"RE-F","nRowNo":1,"cMainClrName":"紫","cChiMa":"XL","nQuantity":6},
                  {"cWeaveOrder":"RE-G","nRowNo":1,"cMainClrName":"灰","cChiMa":"S","nQuantity":8}]})");
  ASSERT_TRUE(stored.Ok()) << stored.body;
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  // Members the routes would refuse: a number twice, a style that is a number, voided flags of every type, a
  // quantity that is a fraction or a text, a colour that is a number; then the cells of an order
  // whose number is no text and of the second order of a number, and a cell that names an order
  // by the text of its id (no line of that order: nor in the count).
  db.Exec(
      "UPDATE f_order SET doc = json_set(doc, '$.cWeaveOrder', 'RE-A') WHERE json_extract(doc, '$.cKuanhao') = 'KA2'; "
      "UPDATE f_order SET doc = json_set(doc, '$.cKuanhao', 7) WHERE json_extract(doc, '$.cKuanhao') = 'KA1'; "
      "UPDATE f_order SET doc = json_set(doc, '$.bInvalid', CASE json_extract(doc, '$.cWeaveOrder') WHEN 'RE-C' THEN "
      "1.0 WHEN 'RE-D' THEN '1' ELSE 2 END) WHERE json_extract(doc, '$.cWeaveOrder') IN ('RE-C', 'RE-D', 'RE-F'); "
      "UPDATE f_order_cell SET doc = json_set(doc, '$.nQuantity', CASE json_extract(doc, '$.nQuantity') WHEN 2 THEN "
      "2.7 ELSE '5' END) WHERE json_extract(doc, '$.nQuantity') IN (2, 5) AND json_extract(doc, '$.cMainClrName') = "
      "'红'; UPDATE f_order_cell SET doc = json_set(doc, '$.cMainClrName', 3) WHERE json_extract(doc, "
      "'$.cMainClrName') = '紫'; "
      "INSERT INTO f_order(ucode, doc) VALUES ('" +
      server.FactoryCode() +
      R"(', '{"cWeaveOrder":123,"cCusCode":"RE01","cKuanhao":"KN"}'); )"
      "INSERT INTO f_order_cell(ucode, doc) SELECT ucode, json_object('nOrderId', id, 'nRowNo', 1, 'cMainClrName', "
      "'绿', 'cChiMa', 'M', 'nQuantity', 3) FROM f_order WHERE json_extract(doc, '$.cKuanhao') IN ('KN', 'KA2'); "
      "INSERT INTO f_order_cell(ucode, doc) SELECT ucode, json_object('nOrderId', CAST(id AS TEXT), 'nRowNo', 1, "
      "'cChiMa', 'S', 'nQuantity', 2) FROM f_order WHERE json_extract(doc, '$.cWeaveOrder') = 'RE-E'");

  // None of these bodies may leave out or reorder a line, as each is compared with the same body
  // plus a sort that changes nothing. The filter on cCusName names a column the lines do not hold
  // and so removes none.
  const struct {
    const char* name;
    const char* body;
  } bodies[] = {
      {"the pop-up's body",
       R"({"fuzzymatchMap":{},"exactMatchMap":{},"sortMap":{},"statisticsMap":{},"filterItem":"","nFlag1":0})"},
      {"the pieces summed", R"({"statisticsMap":{"nJianshu":"sum"},"nFlag1":0})"},
      {"a filter of the customer's own column", R"({"fuzzymatchMap":{"cCusName":"边"},"nFlag1":0})"},
      {"no body", ""},
  };
  // Gives the body with a sort on cCusName added. An empty body becomes an object with the sort
  // alone; an empty sortMap is replaced in place, its text being 12 characters long; otherwise the
  // sort goes in front and substr(1) drops the body's own opening brace. A body with a filled
  // sortMap would end up with two, so the bodies above must not have one.
  const auto reference = [](std::string body) {
    const std::string sort = R"("sortMap":{"cCusName":"a"})";
    if (body.empty()) return "{" + sort + "}";
    const auto at = body.find(R"("sortMap":{})");
    return at == std::string::npos ? "{" + sort + "," + body.substr(1) : body.replace(at, 12, sort);
  };
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    // Pages of 1 put a border after every line of RE01, pages of 4 can cut through an order, and
    // 50 rows take many orders together. NOBODY stands for a customer without orders, for whom
    // both ways must agree on an empty list.
    const std::vector<std::pair<const char*, std::vector<int>>> customers = {
        {"KH001", {7, 50}}, {"BC001", {50}}, {"RE01", {1, 4, 50}}, {"NOBODY", {50}}};
    for (const auto& [customer, sizes] : customers)
      for (const auto& body : bodies)
        for (const int size : sizes) {
          SCOPED_TRACE(std::string(customer) + ", " + body.name + ", pages of " + std::to_string(size));
          const std::string code = std::string("cCusCode=") + customer;
          const HttpReply count =
              client.Call("GET", "/order/report/client/style/ordering/details/count", code, body.body);
          const HttpReply counted =
              client.Call("GET", "/order/report/client/style/ordering/details/count", code, reference(body.body));
          ASSERT_TRUE(count.Ok() && counted.Ok()) << count.body << counted.body;
          EXPECT_EQ(MemberText(count, "data"), MemberText(counted, "data"));
          const long long lines =
              count.Data().IsString() ? std::stoll(count.Data().GetString()) : count.Data().GetInt64();
          // With no lines the pages would agree without comparing anything, so every customer but
          // NOBODY must have some.
          if (std::string(customer) != "NOBODY") {
            EXPECT_GT(lines, 0);
          }
          // Goes one page past the end: 9 lines at 4 a page fill (9 + 3) / 4 = 3 pages, and page 4
          // must agree too. With 0 lines only page 1 is read.
          for (long long page = 1; page <= (lines + size - 1) / size + 1; ++page) {
            const std::string query = code + "&nPage=" + std::to_string(page) + "&nSize=" + std::to_string(size);
            const HttpReply kept = client.Call("GET", "/order/report/client/style/ordering/details", query, body.body);
            const HttpReply read =
                client.Call("GET", "/order/report/client/style/ordering/details", query, reference(body.body));
            ASSERT_TRUE(kept.Ok() && read.Ok()) << "page " << page << ": " << kept.body << read.body;
            EXPECT_EQ(MemberText(kept, "data"), MemberText(read, "data")) << "page " << page;
            // The totals in data2 cover all lines and not only those of the page, so they are
            // compared on each page, also on the one past the end.
            EXPECT_EQ(MemberText(kept, "data2"), MemberText(read, "data2")) << "page " << page;
          }
        }
  };
  same("records added");
  // The steps change what the pages are built from: the style and the voided flag, then the
  // customer and number of one order, then the cells. RE-0 sorts before RE-A, so the moved order
  // pushes RE-A and those after it to later places, while KH001 loses that order.
  for (const auto& [step, sql] : std::vector<std::pair<const char*, std::string>>{
           {"a style changed and an order voided",
            "UPDATE f_order SET doc = json_set(doc, '$.cKuanhao', 'KB2') WHERE json_extract(doc, '$.cWeaveOrder') = "
            "'RE-B'; UPDATE f_order SET doc = json_set(doc, '$.bInvalid', 1) WHERE json_extract(doc, "
            "'$.cWeaveOrder') = 'RE-D'"},
           {"an order moved to the other issuer and its number changed",
            "UPDATE f_order SET doc = json_set(doc, '$.cCusCode', 'RE01', '$.cWeaveOrder', 'RE-0') WHERE id = (SELECT "
            "MIN(id) FROM f_order WHERE json_extract(doc, '$.cCusCode') = 'KH001')"},
           {"cells deleted and an order's style removed",
            "DELETE FROM f_order_cell WHERE json_extract(doc, '$.nQuantity') = 4; UPDATE f_order SET doc = "
            "json_remove(doc, '$.cKuanhao') WHERE json_extract(doc, '$.cKuanhao') = 'KA2'"}}) {
    db.Exec(sql);
    same(step);
  }
}

}  // namespace

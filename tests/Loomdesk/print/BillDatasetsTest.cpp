// The bill print data sets: the reply of "/order/printer/sf" read into the stock-document lists,
// the simple shipping bill, the stock bill from the service and the one of a page's document,
// against a stub service (golden files and the rules one at a time) and against loomserve.
#include <map>
#include <memory>

#include "BillDatasets.h"
#include "DBFaDanFang.h"
#include "DBPersonInfo.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "Golden.h"
#include "HttpsE2eSupport.h"
#include "PrintStub.h"
#include "StandardResult.h"
#include "TableAttrXml.h"

using printtest::DataRow;
using printtest::RecordingStub;
using printtest::Rows;
using printtest::TableOrder;

namespace {

using Fields = std::map<std::string, std::string>;

// One line of a stock document as JSON; numbers are written as given, texts quoted.
std::string LineJson(const Fields& changes) {
  // Each value is a raw JSON fragment, so an override has to bring its own quotes for a text, as
  // in {"cChiMa", "\"M\""} against {"nJianshu", "3"}. Leaving out the inner quotes of a text makes
  // the whole reply unparsable.
  Fields fields = {{"cSFMgnCode", "\"RK1\""},
                   {"cCode", "\"JG1\""},
                   {"cCusCode", "\"KH001\""},
                   {"cKuanhao", "\"K1\""},
                   {"cKuanMemo", "\"套衫\""},
                   {"cBarCode", "\"\""},
                   {"cMainClrName", "\"C01\""},
                   {"cMainClrInfo", "\"藏青\""},
                   {"cMainClrCylinder", "\"G1\""},
                   {"cMatchClrName", "\"C02\""},
                   {"cMatchClrInfo", "\"米白\""},
                   {"cMatchClrCylinder", "\"\""},
                   {"cChiMa", "\"S\""},
                   {"nJianshu", "1"},
                   {"fWeight", "0.3"},
                   {"fPriceSingle", "45"},
                   {"fPrice", "45"},
                   {"cYarnChengfen", "\"羊毛\""},
                   {"cPihao", "\"P1\""},
                   {"cNeedleType", "\"12G\""},
                   {"dRecordDate", "\"2026-12-01\""},
                   {"dJiaohuoDate", "\"2026-12-20\""},
                   {"nJiaJi", "0"},
                   {"cJiaJiMemo", "\"\""},
                   {"cMainPic", "\"m.jpg\""},
                   {"cUserDefine1", "\"U1\""}};
  // The assignment replaces a default and would equally add a field the defaults lack.
  for (const auto& [name, value] : changes) fields[name] = value;
  std::string json = "{";
  // The text is longer than its opening brace once a field has been written, so every field but
  // the first gets a comma in front. The map yields its keys in sorted order, not in the order
  // they are listed above.
  for (const auto& [name, value] : fields) json += (json.size() > 1 ? ",\"" : "\"") + name + "\":" + value;
  return json + "}";
}

// The code and the customer are pasted in without escaping, so neither may hold a quote or a
// backslash. The sum 1350 and the arrears 200.5 are fixed and do not follow from the lines a test
// adds.
std::string HeaderJson(const std::string& code, const std::string& customer = "KH001") {
  return R"({"cCode":")" + code +
         R"(","dDate":"2026-12-01 09:00:00","cMaker":"admin","cUserName":"管理员",)"
         R"("cType":"RK","cMemo":"备注","cCangKu":"成品仓","cCusCode":")" +
         customer + R"(","fSumJE":1350,"fArrears":200.5})";
}

// Gives only the "data" part of a reply. BillPrintReplyTest puts the code around it by hand, while
// the stub tests pass it bare to AnswerData. An empty list becomes [], so both arrays are present
// in the text.
std::string Bill(const std::vector<std::string>& headers, const std::vector<std::string>& lines) {
  auto join = [](const std::vector<std::string>& parts) {
    std::string out = "[";
    for (const auto& part : parts) out += (out.size() > 1 ? "," : "") + part;
    return out + "]";
  };
  return R"({"mainData":)" + join(headers) + R"(,"childData":)" + join(lines) + "}";
}

// Builds the size dictionary's reply. The order of the names matters, as the size columns of the
// bills follow it: {"S", "M"} gives S the column before M.
std::string Sizes(const std::vector<std::string>& names) {
  std::string out = "[";
  for (const auto& name : names) out += (out.size() > 1 ? "," : "") + std::string(R"({"cTreeName":")") + name + "\"}";
  return out + "]";
}

// Works on process-wide state: the issuer list, the staff list, the size-name cache and the
// picture base folder. SetUp leaves one known issuer, KH001, and TearDown clears it all again, so
// the tests do not depend on their order. A test calls UseStub before it builds a bill, unless it
// wants loomserve or a dead port.
class BillDatasetsTest : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    SetTableConfigUserBaseFolder(u"ROOT");  // picture paths the same on every machine
    // The cache is a global, so names loaded by an earlier test would otherwise still be there
    // when this one starts.
    g_garmentSizeNames.clear();
    auto* issuers = CDBFaDanFangList::GetShared();
    issuers->DeleteAll();
    auto issuer = std::make_unique<CDBFaDanFangData>();
    // The same code is the default customer of HeaderJson and LineJson, so a bill finds this
    // issuer unless the test changes the code.
    issuer->cCusCode = u"KH001";
    issuer->cCusName = u"杭州丝路服饰";
    issuer->cCusPhone = u"0571-1";
    issuer->cAddr = u"杭州";
    // release() gives the list a raw pointer and ends the ownership here; the fixture empties the
    // list through DeleteAll and does not delete the record itself.
    issuers->AddTail(issuer.release());
  }
  void TearDown() override {
    // The stub was built on Server() of the base fixture, so it is destroyed while that fixture is
    // still set up.
    stub.reset();
    CDBFaDanFangList::GetShared()->DeleteAll();
    CDBPersonInfoList::GetShared()->DeleteAll();
    g_garmentSizeNames.clear();
    SetTableConfigUserBaseFolder(CString());
    HttpsE2eTest::TearDown();
  }
  // May be called again within one test: the new stub is created before the old one is destroyed,
  // and the port then moves to the new one. Only three paths get an answer here; a test that needs
  // "/order/mgn/get" adds it itself.
  void UseStub(const std::string& bill, const std::vector<std::string>& sizes = {"S", "M", "L"}) {
    stub = std::make_unique<RecordingStub>(Server());
    // Without this the requests would still go to the port set before, and the stub would record
    // nothing.
    UsePort(stub->Port());
    stub->AnswerData("/order/printer/sf", bill);
    stub->AnswerData("/basic/treeclass/get/treecate/list", Sizes(sizes));
    stub->AnswerData("/basic/factory/info", R"({"cName":"演示针织厂","cContactPerson":"陈","cContactPhone":"123"})");
  }

  // Null until UseStub runs; the tests against loomserve leave it so.
  std::unique_ptr<RecordingStub> stub;
};

// ---- the reply ---------------------------------------------------------------------------

TEST(BillPrintReplyTest, OnlyASuccessWithADataObjectIsRead) {
  // The code has to be the text "000000", as the number 0 is not accepted. The two arrays are
  // judged separately: when mainData is an object there are no headers, yet the one entry of
  // childData is still read.
  const struct {
    const char* name;
    std::string reply;
    int headers, lines;
  } cases[] = {
      {"headers and lines", R"({"code":"000000","data":)" + Bill({HeaderJson("RK1")}, {LineJson({})}) + "}", 1, 1},
      {"lines without headers", R"({"code":"000000","data":{"childData":[{"cChiMa":"S"},{"cChiMa":"M"}]}})", 0, 2},
      {"data as an array", R"({"code":"000000","data":[{"mainData":[{}]}]})", 0, 0},
      {"code as the number 0", R"({"code":0,"data":)" + Bill({HeaderJson("RK1")}, {LineJson({})}) + "}", 0, 0},
      {"a refusal", R"({"code":"100409","data":)" + Bill({HeaderJson("RK1")}, {}) + "}", 0, 0},
      {"no data", R"({"code":"000000"})", 0, 0},
      {"headers not an array", R"({"code":"000000","data":{"mainData":{},"childData":[{}]}})", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rapidjson::Document reply;
    reply.Parse(c.reply.c_str());
    CDBSFMgnRecordList headers;
    CDBSFMgnRecordsList lines, linesOnly;
    // The result is 0 for refused and malformed replies too, so a caller learns from the list
    // counts, not from the return value, whether anything was read.
    EXPECT_EQ(ParseBillPrintReply(reply, headers, lines), 0);
    // The lines-only reader has to accept and reject the same replies as the full one, hence the
    // shared expected count.
    EXPECT_EQ(ParseBillPrintLines(reply, linesOnly), 0);
    EXPECT_EQ(static_cast<int>(headers.GetCount()), c.headers);
    EXPECT_EQ(static_cast<int>(lines.GetCount()), c.lines);
    EXPECT_EQ(static_cast<int>(linesOnly.GetCount()), c.lines);
  }
  // The counts above do not show that fields are filled. This reply has 7 pieces where LineJson's
  // default is 1, so the 7 can only come from the override in the JSON.
  rapidjson::Document reply;
  reply.Parse(
      (R"({"code":"000000","data":)" + Bill({HeaderJson("RK1")}, {LineJson({{"nJianshu", "7"}})}) + "}").c_str());
  CDBSFMgnRecordList headers;
  CDBSFMgnRecordsList lines;
  ParseBillPrintReply(reply, headers, lines);
  EXPECT_EQ(headers.GetAtIndex(0)->cCode, CString(u"RK1"));
  EXPECT_DOUBLE_EQ(headers.GetAtIndex(0)->fArrears, 200.5);
  EXPECT_EQ(lines.GetAtIndex(0)->nJianshu, 7);
  EXPECT_EQ(lines.GetAtIndex(0)->cUserDefine1, CString(u"U1"));
}

TEST(BillPrintReplyTest, TheBodyListsTheCodesAsJsonStrings) {
  // No codes still give a valid JSON array, not an empty text.
  EXPECT_EQ(BillPrintBody({}), CString(u"[]"));
  // The quote inside the second code must come out escaped, or it would end the JSON string after
  // FH.
  EXPECT_EQ(BillPrintBody({u"RK1", u"FH\"2"}), CString(u"[\"RK1\",\"FH\\\"2\"]"));
}

// The tallies are the three maps from size to pieces, weight and amount. Reset clears the plain
// fields but leaves the maps, so code that reuses a record for another group has to replace or
// clear them itself.
TEST(StockDocumentRecordTest, CopiesKeepTheTalliesAndResetKeepsThem) {
  CDBSFMgnRecordsData line;
  line.cChiMa = u"M";
  line.cType = u"FH";
  line.mapChiMaJianshu[u"M"] = 3;
  line.mapChiMaWeight[u"M"] = 0.9;
  line.mapChiMaAmount[u"M"] = 135;
  CDBSFMgnRecordsList list;
  list.AddCopy(line);
  const CDBSFMgnRecordsData* copy = list.GetAtIndex(0);
  EXPECT_EQ(copy->cChiMa, CString(u"M"));
  EXPECT_EQ(copy->mapChiMaJianshu.at(u"M"), 3);
  EXPECT_DOUBLE_EQ(copy->mapChiMaAmount.at(u"M"), 135);
  // The code FH becomes the word 发货 in the grid row only.
  const GridRowMap row = line.ToTableRow();
  EXPECT_EQ(row.find(u"cType")->second.m_strText, CString(u"发货"));
  EXPECT_EQ(line.cType, CString(u"FH"));  // the record keeps its code
  line.Reset();
  EXPECT_TRUE(line.cChiMa.IsEmpty());
  EXPECT_EQ(line.mapChiMaWeight.size(), 1u);
  EXPECT_EQ(SFMgnTypeLabel(u""), CString());
  // RK is recognised inside a longer code as well, so the label does not need an exact match.
  EXPECT_EQ(SFMgnTypeLabel(u"XRKX"), CString(u"入库"));
}

TEST_F(BillDatasetsTest, TheRequestIsSentAlsoWithoutCodesWithTheFactoryCode) {
  UseStub(Bill({}, {}));
  // An empty list of codes is no shortcut: exactly one request still goes out, and the bill has no
  // tables because the reply has no lines.
  const CString bill = BuildShipBillDataset({});
  // (The stub does not read bodies of GET requests: the body's text is BillPrintBody's.)
  const auto seen = stub->Seen("/order/printer/sf");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].params.count("cUCode"), 1u);
  EXPECT_TRUE(TableOrder(bill).empty());
}

TEST_F(BillDatasetsTest, TheEmptyDictionaryLeavesNoSizes) {
  UseStub(Bill({}, {}), {});
  // The stale name shows that loading replaces the cache instead of adding to it, even when the
  // service returns an empty list.
  g_garmentSizeNames = {u"旧"};
  LoadGarmentSizeNamesCache();
  EXPECT_TRUE(g_garmentSizeNames.empty());
  // A new answer for the same path takes the place of the first, and the next load picks it up, so
  // an empty result is not kept for good.
  stub->AnswerData("/basic/treeclass/get/treecate/list", Sizes({"S", "M"}));
  LoadGarmentSizeNamesCache();
  EXPECT_EQ(g_garmentSizeNames, (std::list<CString>{u"S", u"M"}));
}

// ---- the simple shipping bill ------------------------------------------------------------

TEST_F(BillDatasetsTest, TheShippingBillHasOneRowPerPiece) {
  // The piece counts are 3, 0, -1, 1 and 1. The last two lines differ from the issuer's code KH001
  // by blanks and by letter case.
  UseStub(Bill({}, {LineJson({{"nJianshu", "3"}, {"cChiMa", "\"M\""}}), LineJson({{"nJianshu", "0"}}),
                    LineJson({{"nJianshu", "-1"}}), LineJson({{"nJianshu", "1"}, {"cCusCode", "\" KH001 \""}}),
                    LineJson({{"nJianshu", "1"}, {"cCusCode", "\"kh001\""}})}));
  const CString bill = BuildShipBillDataset({u"FH1"});
  loom::testing::ExpectMatchesGolden("print/ship-simple.golden.xml", bill.ToUtf8());
  const auto rows = Rows(bill, "发货单");
  // A line gives as many rows as it has pieces, and none for zero or a negative count: 3 + 0 + 0 +
  // 1 + 1 = 5.
  ASSERT_EQ(rows.size(), 5u);
  // The pieces of one line are identical rows, without a running number to tell them apart.
  EXPECT_EQ(rows[0].columns, rows[2].columns);
  EXPECT_EQ(rows[0]["尺码"], "M");
  EXPECT_EQ(rows[3]["客户名称"], "杭州丝路服饰");  // blanks around the code do not matter
  EXPECT_EQ(rows[4]["客户名称"], "");              // its letter case does
  // Each line brings its own style description, so no order has to be fetched.
  EXPECT_TRUE(stub->Seen("/order/mgn/get").empty());
}

TEST_F(BillDatasetsTest, AnEmptyStyleDescriptionComesFromTheOrderOncePerLine) {
  UseStub(Bill({}, {LineJson({{"cKuanMemo", "\"\""}}), LineJson({{"cKuanMemo", "\"\""}, {"nJianshu", "2"}}),
                    LineJson({{"cKuanMemo", "\"\""}, {"cCode", "\"\""}})}));
  stub->AnswerData("/order/mgn/get", R"({"cWeaveOrder":"JG1","cKuanMemo":"V领开衫"})");
  const auto rows = Rows(BuildShipBillDataset({u"FH1"}), "发货单");
  // The lines have 1, 2 and 1 pieces. Rows 1 and 2 both belong to the second line, and row 3 is
  // the line without an order number.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["款式说明"], "V领开衫");
  EXPECT_EQ(rows[2]["款式说明"], "V领开衫");
  EXPECT_EQ(rows[3]["款式说明"], "");
  const auto fetches = stub->Seen("/order/mgn/get");
  // The lookup runs once for a line, not for each piece: the second line has two pieces but sends
  // one request. The result is not shared between lines either, as JG1 is asked for twice.
  ASSERT_EQ(fetches.size(), 2u);  // the line without an order number asks nothing
  EXPECT_EQ(fetches[0].params.find("cOrder")->second, "JG1");
}

// ---- the stock bill from the service ------------------------------------------------------

std::string TwoOrdersBill() {
  // Style K1 appears under JG1 in three sizes and under JG2 in one, and K2 under JG1. Kept apart
  // by order this makes three groups, joined by style two. Size F is not in the stub's dictionary
  // S, M, L, and customer KH404 is not among the issuers.
  return Bill({HeaderJson("RK1"), HeaderJson("RK2", "KH404")},
              {LineJson({{"cChiMa", "\"M\""}, {"nJianshu", "10"}, {"fWeight", "3.3"}, {"fPrice", "450"}}),
               LineJson({{"cChiMa", "\"S\""}, {"nJianshu", "4"}, {"fWeight", "1.2"}, {"fPrice", "180"}}),
               LineJson({{"cChiMa", "\"F\""}, {"nJianshu", "2"}, {"fWeight", "0.7"}, {"fPrice", "90"}}),
               LineJson({{"cCode", "\"JG2\""},
                         {"cSFMgnCode", "\"RK2\""},
                         {"cChiMa", "\"M\""},
                         {"nJianshu", "5"},
                         {"fWeight", "1.5"},
                         {"fPrice", "240"},
                         {"nJiaJi", "3"},
                         {"cPihao", "\"P2\""}}),
               LineJson({{"cKuanhao", "\"K2\""}, {"cSFMgnCode", "\"RK2\""}, {"nJiaJi", "2"}})});
}

TEST_F(BillDatasetsTest, StockBillsMatchTheirGoldenFiles) {
  UseStub(TwoOrdersBill());
  // Both calls get the same reply, so the two golden files differ only by what the merge flag
  // changes.
  loom::testing::ExpectMatchesGolden("print/stock-bill.golden.xml",
                                     BuildStockBillDataset({u"RK1", u"RK2"}, false).ToUtf8());
  loom::testing::ExpectMatchesGolden("print/stock-bill-merged.golden.xml",
                                     BuildStockBillDataset({u"RK1", u"RK2"}, true).ToUtf8());
}

TEST_F(BillDatasetsTest, MergingByStyleJoinsOrdersAndDropsTheirColumns) {
  UseStub(TwoOrdersBill());
  const CString apart = BuildStockBillDataset({u"RK1", u"RK2"}, false);
  // The headers come before the groups. The five lines make three groups because the sizes M, S
  // and F of JG1 with K1 share one row.
  EXPECT_EQ(TableOrder(apart), (std::vector<std::string>{"主单", "主单", "子单", "子单", "子单"}));
  const auto rows = Rows(apart, "子单");
  EXPECT_EQ(rows[0]["加工单号"], "JG1");
  EXPECT_EQ(rows[1]["加工单号"], "JG2");
  EXPECT_EQ(rows[1]["主单号"], "RK2");
  EXPECT_EQ(rows[1]["序号"], "2");
  EXPECT_EQ(rows[1]["加工单-加急状态"], "特急");

  const auto merged = Rows(BuildStockBillDataset({u"RK1", u"RK2"}, true), "子单");
  ASSERT_EQ(merged.size(), 2u);
  const DataRow& row = merged[0];
  EXPECT_EQ(row["主单号"], "RK1");  // the first line's
  // S comes before M although the reply lists M first. L has no line and takes no column, so F
  // moves up to the third.
  EXPECT_EQ(row["尺码1"], "S");
  EXPECT_EQ(row["尺码2"], "M");
  EXPECT_EQ(row["尺码3"], "F");  // the size the dictionary lacks takes the next column
  // M is added up over both orders: 10 + 5 = 15 pieces, 3.3 + 1.5 = 4.8 in weight and 450 + 240 =
  // 690 in amount.
  EXPECT_EQ(row["尺码2件数"], "15");
  EXPECT_EQ(row["尺码2重量"], "4.8000");
  EXPECT_EQ(row["尺码2金额"], "690.00");
  EXPECT_EQ(row["尺码3件数"], "2");
  // The columns run to ten even when fewer sizes occur, and the spare ones are present but empty.
  EXPECT_EQ(row["尺码4"], "");
  EXPECT_EQ(row["尺码10金额"], "");
  EXPECT_FALSE(row.Has("尺码11"));
  // The size F counts in the totals: 10 + 4 + 2 + 5 = 21 pieces, 3.3 + 1.2 + 0.7 + 1.5 = 6.7 and
  // 450 + 180 + 90 + 240 = 960.
  EXPECT_EQ(row["总件数"], "21");
  EXPECT_EQ(row["总重量"], "6.7000");
  EXPECT_EQ(row["总金额"], "960.00");
  // A merged row can stand for several orders, here JG1 with P1 and JG2 with P2, so there is no
  // single value to print in these columns.
  for (const char* absent : {"批号", "针种", "加工单号", "发织日期", "完成日期"})
    EXPECT_FALSE(row.Has(absent)) << absent;
  // The urgency is that of the first line too: JG1 has 0, and the 3 of JG2 is lost in the merge.
  EXPECT_EQ(row["加工单-加急状态"], "不加急");
  EXPECT_EQ(merged[1]["序号"], "2");
  EXPECT_EQ(merged[1]["加工单-加急状态"], "加急");
}

TEST_F(BillDatasetsTest, CustomersAndTheOwnFactoryOfTheHeaders) {
  UseStub(TwoOrdersBill());
  const auto headers = Rows(BuildStockBillDataset({u"RK1", u"RK2"}, false), "主单");
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]["客户地址"], "杭州");
  EXPECT_EQ(headers[0]["客户"], "杭州丝路服饰");
  EXPECT_EQ(headers[0]["累计欠款"], "200.50");
  EXPECT_EQ(headers[0]["本厂信息-工厂名称"], "演示针织厂");
  // For a customer missing from the issuers the address and phone columns are left out altogether,
  // while the two name columns stay and are empty.
  EXPECT_FALSE(headers[1].Has("客户地址"));
  EXPECT_FALSE(headers[1].Has("客户电话"));
  EXPECT_EQ(headers[1]["客户名称"], "");
  EXPECT_EQ(headers[1]["客户"], "");
}

TEST_F(BillDatasetsTest, SizeColumnsFollowTheDictionaryAndCountEverySize) {
  const std::vector<std::string> eleven = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"};
  // The columns are the expected size headings. There are at least ten, padded with empty ones,
  // and more when more sizes occur, as with the eleven. Without a dictionary the sizes keep the
  // order of first appearance: M, S, M gives M, then S.
  const struct {
    const char* name;
    std::vector<std::string> dictionary, lineSizes, columns;
    const char* total;
  } cases[] = {
      {"all known", {"S", "M", "L"}, {"L", "S", "M"}, {"S", "M", "L", "", "", "", "", "", "", ""}, "3"},
      {"eleven known", eleven, eleven, eleven, "11"},
      {"an empty dictionary", {}, {"M", "S", "M"}, {"M", "S", "", "", "", "", "", "", "", ""}, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    // Each line has the default of one piece, so the expected total equals the number of lines;
    // the repeated M makes it 3 for two columns.
    for (const auto& size : c.lineSizes) lines.push_back(LineJson({{"cChiMa", "\"" + size + "\""}}));
    // The dictionary differs from case to case, so each gets a stub of its own.
    UseStub(Bill({HeaderJson("RK1")}, lines), c.dictionary);
    const auto rows = Rows(BuildStockBillDataset({u"RK1"}, false), "子单");
    ASSERT_EQ(rows.size(), 1u);
    for (size_t i = 0; i < c.columns.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      EXPECT_EQ(rows[0]["尺码" + n], c.columns[i]) << n;
      EXPECT_EQ(rows[0]["尺码" + n + "件数"], c.columns[i].empty() ? "" : rows[0]["尺码" + n + "件数"]);
    }
    EXPECT_FALSE(rows[0].Has("尺码" + std::to_string(c.columns.size() + 1)));
    EXPECT_EQ(rows[0]["总件数"], c.total);
  }
}

TEST_F(BillDatasetsTest, UrgencyWords) {
  const std::pair<const char*, const char*> cases[] = {{"1", "急"},     {"2", "加急"},   {"3", "特急"},
                                                       {"0", "不加急"}, {"4", "不加急"}, {"-1", "不加急"}};
  std::vector<std::string> lines;
  // Every line gets its own style, K1, K2 and so on. The bill is merged by style, so equal styles
  // would collapse into one row showing only the first urgency.
  for (const auto& [number, word] : cases)
    lines.push_back(LineJson({{"nJiaJi", number}, {"cKuanhao", std::string("\"K") + number + "\""}}));
  // There are no headers here, and the groups are built from the lines all the same.
  UseStub(Bill({}, lines));
  const auto rows = Rows(BuildStockBillDataset({u"RK1"}, true), "子单");
  ASSERT_EQ(rows.size(), std::size(cases));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]["加工单-加急状态"], cases[i].second) << cases[i].first;
}

TEST_F(BillDatasetsTest, AStoppedServiceGivesTheRootAlone) {
  // Nothing answers on this port and no stub is started, so every request fails; the short
  // timeouts keep the test quick.
  UsePort(9);
  UseTimeouts(300, 300);
  EXPECT_TRUE(TableOrder(BuildStockBillDataset({u"RK1"}, false)).empty());
  EXPECT_TRUE(TableOrder(BuildShipBillDataset({u"RK1"})).empty());
  // The text is more than an empty string: the root element is written even when there is nothing
  // to put in it.
  EXPECT_NE(BuildShipBillDataset({}).Find(u"<NewDataSet"), -1);
}

// ---- the stock bill of a page's document --------------------------------------------------

class PageBillTest : public BillDatasetsTest {
 protected:
  void SetUp() override {
    BillDatasetsTest::SetUp();
    // The groups come from the page here, so the bill reply stays empty; the size dictionary is
    // what the stub has to supply.
    UseStub(Bill({}, {}), {"S", "M", "L"});
    header.cCode = u"FH9";
    // This is a user ID. The staff record added below turns it into the name 张三 on the bill.
    header.cMaker = u"zhangsan";
    header.cType = u"FH";
    header.cCusCode = u"KH001";
    header.cCusName = u"杭州丝路服饰";
    header.dDate = u"2026-12-05";
    auto person = std::make_unique<CDBPersonInfoData>();
    person->cUserID = u"zhangsan";
    person->cUserName = u"张三";
    CDBPersonInfoList::GetShared()->AddTail(person.release());
    CDBSFMgnRecordsData group;
    // The blanks are deliberate: the order JG1 in the list must still be found for this group.
    group.cCode = u" JG1 ";
    group.cKuanhao = u"K1";
    group.cCusCode = u"KH001";
    group.fPriceSingle = 45;
    group.mapChiMaJianshu = {{u"M", 3}, {u"X9", 1}};
    group.mapChiMaWeight = {{u"M", 0.9}, {u"X9", 0.35}};
    groups.AddCopy(group);
    // AddCopy stored a copy, so the record can be reused for a second group. Its maps are assigned
    // as a whole, so M and X9 do not carry over. JG404 has no order in the list.
    group.cCode = u"JG404";
    group.mapChiMaJianshu = {{u"S", 2}};
    group.mapChiMaWeight = {{u"S", 0.6}};
    groups.AddCopy(group);
    auto order = std::make_unique<CDBViewWeavingOrderData>();
    order->cWeaveOrder = u"JG1";
    order->cNeedleType = u"12G";
    order->fUnitPrice = 45;
    order->nJiaJi = 1;
    order->cMainPic = u"m.jpg";
    orders.AddTail(order.release());
    factory.cName = u"演示针织厂";
  }
  CDBSFMgnRecordData header;
  CDBSFMgnRecordsList groups;
  CDBViewWeavingOrderList orders;
  CDBFactoryListData factory;
};

TEST_F(PageBillTest, TheShippingKindAddsTheCustomerColumnsAndOrdersAddTheirColumns) {
  // The 0 is printed as 历史金额 0.00, and the last argument is the word for the kind of document.
  const CString bill = BuildStockBillDatasetWithOrder(header, groups, &factory, orders, 0, u"发货");
  loom::testing::ExpectMatchesGolden("print/page-bill.golden.xml", bill.ToUtf8());
  const auto main = Rows(bill, "主单").at(0);
  EXPECT_EQ(main["操作人2"], "张三");
  // The issuer list has 杭州 for KH001, but this bill does not take the address from there, unlike
  // the one read from the service.
  EXPECT_EQ(main["客户地址"], "");
  EXPECT_EQ(main["历史金额"], "0.00");
  const auto rows = Rows(bill, "子单");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["加工单-针种"], "12G");
  EXPECT_EQ(rows[0]["加工单-加急状态"], "急");
  // The columns are shared by all groups: this group has no pieces in S, but the second one does.
  // L occurs in neither and is skipped, which puts X9 third.
  EXPECT_EQ(rows[0]["尺码1"], "S");
  EXPECT_EQ(rows[0]["尺码2件数"], "3");
  EXPECT_EQ(rows[0]["尺码3"], "X9");  // outside the dictionary, still counted
  // 3 + 1 = 4 pieces, at 45 each 180.00, and 0.9 + 0.35 = 1.25 in weight.
  EXPECT_EQ(rows[0]["总件数"], "4");
  EXPECT_EQ(rows[0]["金额"], "180.00");
  EXPECT_EQ(rows[0]["总重量"], "1.2500");
  EXPECT_FALSE(rows[1].Has("加工单-针种"));  // its order is not in the list
  EXPECT_FALSE(rows[1].Has("加工单-主图"));
  EXPECT_EQ(rows[1]["客户名称"], "杭州丝路服饰");
}

TEST_F(PageBillTest, OtherKindsLeaveTheCustomerColumnsOutAndAnUnknownOperatorIsEmpty) {
  header.cMaker = u"nobody";
  // The header still has the type FH, so it is the word 入库 that leaves out the customer columns,
  // and the 12.5 is not printed. The null factory removes the factory columns.
  const auto main = Rows(BuildStockBillDatasetWithOrder(header, groups, nullptr, orders, 12.5, u"入库"), "主单").at(0);
  for (const char* absent : {"客户地址", "客户电话", "历史金额", "本厂信息-工厂名称"})
    EXPECT_FALSE(main.Has(absent)) << absent;
  EXPECT_EQ(main["操作人2"], "");
  // The customer's code is printed here although the header has a name as well.
  EXPECT_EQ(main["客户"], "KH001");
}

// ---- against loomserve -------------------------------------------------------------------

class BillDatasetsE2eTest : public BillDatasetsTest {};

TEST_F(BillDatasetsE2eTest, TheSeededStockInDocumentPrintsAsItsGoldenFile) {
  CDBFaDanFangList::GetShared()->DeleteAll();  // the bill loads the issuers itself
  // The second code names no document. It is passed over without failing the bill, which leaves
  // one header.
  const CString bill = BuildStockBillDataset({u"RK20261201001", u"没有这张单"}, false);
  loom::testing::ExpectMatchesGolden("print/stock-in-loomserve.golden.xml", bill.ToUtf8());
  const auto headers = Rows(bill, "主单");
  ASSERT_EQ(headers.size(), 1u);
  // The fixture's own issuer had only 杭州, so this longer address proves that the list was loaded
  // from the service.
  EXPECT_EQ(headers[0]["客户地址"], "杭州市余杭区");
  const auto ship = Rows(BuildShipBillDataset({u"FH20261205001"}), "发货单");
  ASSERT_EQ(ship.size(), 3u);
  EXPECT_EQ(ship[0]["款式说明"], "圆领套衫");  // from the order of the line
}

TEST_F(BillDatasetsE2eTest, TheRouteBindsCodesAndBooksTheStockIn) {
  // The route takes an array of texts. Anything else in the body is refused with 100400, but an
  // empty body succeeds with no documents. A code with quotes in it is compared as a plain value
  // and matches nothing.
  const struct {
    const char* body;
    const char* code;
    int headers;
  } cases[] = {
      {R"(["RK20261201001","RK20261201001"])", "000000", 1},  // a code given twice counts once
      {R"(["RK20261201001' OR '1'='1"])", "000000", 0},      {R"([1])", "100400", 0},
      {R"({"cCode":"RK20261201001"})", "100400", 0},         {"", "000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::unique_ptr<CStandardResult> result(HttpGetResult(u"/order/printer/sf", CString(), TRUE, CString(c.body)));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->code, CString(c.code));
    if (result->IsSuccess()) {
      // The data is a text until ParseData has returned 1, so this has to hold before GetData is
      // dereferenced.
      ASSERT_EQ(result->ParseData(), 1);
      EXPECT_EQ(static_cast<int>((*result->GetData())["mainData"].Size()), c.headers);
    }
  }
  // The stock-in put the style into the warehouse's stock: the stock-out order pick offers it.
  std::unique_ptr<CStandardResult> picks(
      HttpGetResult(u"/order/mgn/get/list/ck", uR"(cCode=&cCangku=成品仓&nTopNum=50)", TRUE, CString()));
  ASSERT_NE(picks, nullptr);
  EXPECT_NE(picks->data.Find(u"JG20260001"), -1);
}

// The test route stores documents only when every one of them is sound; a stored one prints
// with its order's fields.
TEST_F(BillDatasetsE2eTest, TheTestRouteStoresWholeDocumentsOnly) {
  const std::string line = R"({"cCode":"JG20260001","cKuanhao":"KT-1","cKuanMemo":"","cChiMa":"S","nJianshu":2})";
  auto document = [&line](const std::string& code, const std::string& lines) {
    return R"({"header":{"cCode":")" + code + R"(","cType":"RK","cCangKu":"成品仓","cCusCode":"KH001"},"lines":)" +
           lines + "}";
  };
  // The order of the cases matters. The second puts a sound RK-T1 in front of a bad document; had
  // it been stored on its own, the last case would be refused because the code is already taken.
  const struct {
    std::string body;
    int stored;  // 0: refused
  } cases[] = {
      {R"({"header":{}})", 0},                                                   // not an array
      {"[" + document("RK-T1", "[" + line + "]") + ",{\"lines\":[]}]", 0},       // a document without header
      {"[" + document("RK-T1", R"([{"cChiMa":"S"}])") + "]", 0},                 // a line without pieces
      {"[" + document("RK-T1", "[]") + "," + document("RK-T1", "[]") + "]", 0},  // one code twice
      {"[" + document("RK20261201001", "[]") + "]", 0},                          // a stored code
      {"[" + document("RK-T1", "[" + line + "," + line + "]") + "]", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(HttpPostGetData(u"/basic/test/stock/documents/insert", CString(c.body), CString(), TRUE), c.stored);
  }
  CDBFaDanFangList::GetShared()->DeleteAll();
  const auto headers = Rows(BuildStockBillDataset({u"RK-T1"}, false), "主单");
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0]["单号"], "RK-T1");
  const auto groups = Rows(BuildStockBillDataset({u"RK-T1"}, false), "子单");
  ASSERT_EQ(groups.size(), 1u);
  // The last case stored the same line twice, and the two join in one group: 2 + 2 = 4.
  EXPECT_EQ(groups[0]["总件数"], "4");
  EXPECT_EQ(groups[0]["款式说明"], "圆领套衫");  // the order's, as the line has none
  EXPECT_EQ(groups[0]["批号"], "P001");
}

// A return document stored on the service prints as its golden file (the return template's
// data set).
TEST_F(BillDatasetsE2eTest, AStoredReturnDocumentPrintsAsItsGoldenFile) {
  // The text stops after a comma with its brace still open. Each use below adds the size, pieces,
  // weight and amount and closes it.
  const std::string line =
      R"({"cCode":"JG20260001","cCusCode":"KH001","cKuanhao":"K2026-01","cMainClrName":"C01",)"
      R"("cMainClrInfo":"藏青","cMainClrCylinder":"G1","cMatchClrName":"C02","cMatchClrInfo":"米白",)"
      R"("cMatchClrCylinder":"G2","fPriceSingle":45.0,"cYarnChengfen":"羊毛70% 腈纶30%",)";
  // The figures agree with each other: 2 × 45 = 90 and 3 × 45 = 135 make the sum of 225 in the
  // header.
  const std::string body =
      R"([{"header":{"cCode":"TH20261208001","cType":"TH","cCangKu":"成品仓","cCusCode":"KH001",)"
      R"("dDate":"2026-12-08 10:30:00","cMaker":"admin","cUserName":"管理员","cMemo":"退回返修","fSumJE":225,)"
      R"("fArrears":0},"lines":[)" +
      line + R"("cChiMa":"S","nJianshu":2,"fWeight":0.66,"fPrice":90.0},)" + line +
      R"("cChiMa":"M","nJianshu":3,"fWeight":0.99,"fPrice":135.0}]}])";
  ASSERT_EQ(HttpPostGetData(u"/basic/test/stock/documents/insert", CString(body), CString(), TRUE), 1);
  CDBFaDanFangList::GetShared()->DeleteAll();
  loom::testing::ExpectMatchesGolden("print/return-bill-loomserve.golden.xml",
                                     BuildStockBillDataset({u"TH20261208001"}, false).ToUtf8());
}

}  // namespace

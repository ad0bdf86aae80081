// The schedule details by style and by worker, the declared counts and the operation log on
// loomserve: rows per style, colour and size with their stock, declared, shipped and process
// figures, exact filters, a refused negative count, the log entry of every write (never a
// password), its factory scope, its range with an exclusive end and its paging.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Drives the running server over HTTPS and checks the JSON replies of its schedule and log routes
// against data seeded once. Seed stores styles first and then orders with their process movements;
// the expected figures below are sums over those movements. A test builds a request from the June
// template through Body, or writes its own text, sends it with client_ and reads the reply through
// CountOf, Rows or LogCount. Several tests also write declared counts or log entries to the same
// store, so they keep to cells, codes or makers that the others do not count.
constexpr const char* kBody = R"({"fuzzymatchMap": {},"exactMatchMap": {%s},"sortMap": {},"statisticsMap": {},)"
                              R"("sDateBegin": "2025-06-01","sDateEnd": "2025-06-30"%s})";

// A count's data, a number or its text.
std::string CountOf(const HttpReply& reply) {
  // A count may arrive as text or as an integer, and both become text so that one comparison
  // serves either. Other data, such as null or an object, gives an empty string, which equals no
  // expected number and so fails the comparison.
  const rapidjson::Value& data = reply.Data();
  return data.IsString() ? data.GetString() : data.IsInt64() ? std::to_string(data.GetInt64()) : "";
}

// The exact filters go inside the braces of exactMatchMap and bring no comma of their own at the
// ends; the tail follows sDateEnd and must begin with a comma. Body("", R"(,"nPage": 1)") thus
// leaves the filters empty and adds one member at the end. The text must stay below 1024 bytes,
// since snprintf would cut it and leave broken JSON.
std::string Body(const std::string& exact, const std::string& tail = "") {
  char text[1024];
  std::snprintf(text, sizeof text, kBody, exact.c_str(), tail.c_str());
  return text;
}

class ScheduleAndLogRoutesTest : public SharedServerTest<ScheduleAndLogRoutesTest> {
 public:
  // In a movement the second value is the direction, 0 for sent and 1 for received back, followed
  // by the group, the size, the pieces and the worker's id. The June, July and August orders lie
  // in separate months, so a test picks its orders by the range alone. Changing a quantity here
  // changes the sums expected in several tests.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // The prefix and count give the styles SD-0001 and SD-0002 that the orders below name, so this
    // call comes before them.
    ASSERT_TRUE(admin.Call("POST", "/basic/test/style/library/seed", "count=2&prefix=SD-").Ok());
    // SD-0001: two colour groups over S and M; 横机 sends 8 of group 1 S to zhangsan and gets 3 back.
    HttpReply seeded = admin.Call(
        "POST", "/order/test/schedule/seed", "",
        R"([{"rd":{"cWeaveOrder":"SD-JG1","cKuanhao":"SD-0001","dRecordDate":"2025-06-10","dOrderDate":"2025-06-10",)"
        R"("nTotalQuantity":30},"details":[)"
        R"({"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"S"},)"
        R"({"nRowNo":0,"nQuantity":5,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"M"},)"
        R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMainClrInfo":"酒红","cMatchClrName":"","cMatchClrInfo":"","cChiMa":"S"}],)"
        R"("trans":[["横机",0,0,"S",8,"zhangsan"],["横机",1,0,"S",3,"zhangsan"],["横机",0,0,"S",2,"lisi"]]},)"
        R"({"rd":{"cWeaveOrder":"SD-JG2","cKuanhao":"SD-0002","dRecordDate":"2025-07-02","nTotalQuantity":4},)"
        R"("details":[{"nRowNo":0,"nQuantity":4,"cMainClrName":"C01","cChiMa":"L"}]},)"
        // SD-JG3 in August: wangwu gets 2 of S back, then is sent 6 of M and 4 of S.
        R"({"rd":{"cWeaveOrder":"SD-JG3","cKuanhao":"SD-0002","dRecordDate":"2025-08-04","dOrderDate":"2025-08-04",)"
        R"("nTotalQuantity":12},"details":[{"nRowNo":0,"nQuantity":7,"cMainClrName":"C05","cChiMa":"S"},)"
        R"({"nRowNo":0,"nQuantity":5,"cMainClrName":"C05","cChiMa":"M"}],)"
        R"("trans":[["横机",1,0,"S",2,"wangwu"],["横机",0,0,"M",6,"wangwu"],["横机",0,0,"S",4,"wangwu"]]}])");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }

 protected:
  // The rows of a page keyed "<style>/<main colour>/<size>".
  std::map<std::string, const rapidjson::Value*> Rows(const HttpReply& reply) {
    std::map<std::string, const rapidjson::Value*> rows;
    // The key leaves out the matching colour, and a later row with the same key replaces the
    // earlier one. The size of the map is therefore the number of distinct style, main colour and
    // size cells, not necessarily the number of rows.
    for (const auto& row : reply.Data().GetArray())
      rows[std::string(row["ckuanhao"].GetString()) + "/" + row["cmainClrName"].GetString() + "/" +
           row["cchiMa"].GetString()] = &row;
    return rows;
  }
  std::string LogCount(const std::string& body) {
    // The filters travel as a JSON body although the method is GET. The check is an EXPECT because
    // the ASSERT macros return without a value and cannot stand in a function that returns a
    // string.
    HttpReply count = client_.Call("GET", "/meslog/get/logs/count/v1", "", body);
    EXPECT_TRUE(count.Ok()) << count.body;
    return CountOf(count);
  }
};

TEST_F(ScheduleAndLogRoutesTest, StyleRowsCarryPiecesDeclaredStockAndProcessFiguresOfTheRange) {
  HttpReply count = client_.Call("GET", "/order/report/production/schedule/details/count", "", Body(""));
  ASSERT_TRUE(count.Ok()) << count.body;
  // SD-JG1 has three detail lines in June: C01 in S, C01 in M and C03 in S.
  EXPECT_EQ(CountOf(count), "3");
  HttpReply page = client_.Call("GET", "/order/report/production/schedule/details", "",
                                Body("", R"(,"nPage": 1,"nSize": 100,"filterItem": "")"));
  ASSERT_TRUE(page.Ok()) << page.body;
  auto rows = Rows(page);
  EXPECT_EQ(rows.size(), 3u);  // the July order lies outside the range
  // Checked before the lookup below, because operator[] on a missing key would insert a null
  // pointer, which the next line would dereference.
  ASSERT_TRUE(rows.count("SD-0001/C01/S"));
  const rapidjson::Value& s = *rows["SD-0001/C01/S"];
  EXPECT_EQ(s["nquantity"].GetInt64(), 10);
  EXPECT_EQ(s["ndeliveryNum"].GetInt64(), 0);
  EXPECT_GT(s["sID"].GetInt64(), 0);
  EXPECT_STRNE(s["cMainPic"].GetString(), "");
  // Without this flag a reply that lacks the process would pass, since the loop would then check
  // nothing. The figures are summed over the workers: 8 sent to zhangsan and 2 to lisi make 10,
  // and 3 came back.
  bool knitting = false;
  for (const auto& step : s["transInfo"].GetArray())
    if (std::string(step["cProName"].GetString()) == "横机") {
      knitting = true;
      EXPECT_EQ(step["nSend"].GetInt64(), 10);
      EXPECT_EQ(step["nRecv"].GetInt64(), 3);
    }
  EXPECT_TRUE(knitting);

  // Two exact filters must both hold: SD-0001 alone has three rows, and size M leaves the one of
  // C01.
  HttpReply one = client_.Call("GET", "/order/report/production/schedule/details/count", "",
                               Body(R"("ckuanhao": "SD-0001","cchiMa": "M")"));
  EXPECT_EQ(CountOf(one), "1");
}

// The count and the pages of one body after each other, as the page asks them: the pages split
// the whole list in its order, a second range is answered on its own, and a write between two
// requests shows in the next one.
TEST_F(ScheduleAndLogRoutesTest, CountAndPagesOfABodyAgreeAndFollowAWriteBetweenThem) {
  // A list instead of the map of Rows, so that the order of the rows counts too. The declared
  // count ends each key, which makes an outdated figure visible as a different key.
  const auto keys = [](const HttpReply& reply) {
    std::vector<std::string> out;
    for (const auto& row : reply.Data().GetArray())
      out.push_back(std::string(row["ckuanhao"].GetString()) + "/" + row["cmainClrName"].GetString() + "/" +
                    row["cchiMa"].GetString() + "/" + std::to_string(row["ntaxationFormNums"].GetInt64()));
    return out;
  };
  const auto page = [&](int number, int size, const std::string& exact = "") {
    return client_.Call("GET", "/order/report/production/schedule/details", "",
                        Body(exact, R"(,"nPage": )" + std::to_string(number) + R"(,"nSize": )" + std::to_string(size) +
                                        R"(,"filterItem": "")"));
  };
  // A body without nPage and nSize answers the full list, which serves as the reference for the
  // pages below.
  const std::vector<std::string> whole =
      keys(client_.Call("GET", "/order/report/production/schedule/details", "", Body("")));
  // An ASSERT, because the cases below index whole[0] to whole[2].
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(CountOf(client_.Call("GET", "/order/report/production/schedule/details/count", "", Body(""))), "3");
  struct Case {
    int page, size;
    std::vector<std::string> rows;
  };
  // Three rows at two a page give rows 0 and 1, then row 2, then an empty page. A page past the
  // end is still a successful reply with an empty list, and a size above the total gives the whole
  // list.
  const Case cases[] = {{1, 2, {whole[0], whole[1]}}, {2, 2, {whole[2]}}, {3, 2, {}}, {1, 100, whole}};
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " of " + std::to_string(c.size));
    const HttpReply reply = page(c.page, c.size);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(keys(reply), c.rows);
    EXPECT_TRUE(reply.json.HasMember("data2"));
  }
  // Another filter between the count and the page of the first.
  EXPECT_EQ(
      CountOf(client_.Call("GET", "/order/report/production/schedule/details/count", "", Body(R"("cchiMa": "M")"))),
      "1");
  // The first body must get its own rows again, although the count asked just before used another
  // filter and had one row.
  EXPECT_EQ(keys(page(1, 100)), whole);

  const std::string cell = R"("cchiMa": "S","ckuanhao": "SD-0001","cmainClrInfo": "酒红","cmainClrName": "C03",)"
                           R"("cmatchClrInfo": "","cmatchClrName": "","cucode": "DEMO01",)";
  // The first round changes the declared count from nothing to 4, the second back to 0, so a zero
  // must replace a stored number as well. The number of rows stays at three, as declaring pieces
  // adds no cell, and the cell ends at 0 for the tests that follow.
  for (int declared : {4, 0}) {
    ASSERT_TRUE(client_
                    .Call("POST", "/order/mgn/modify/TaxationForm", "",
                          "{" + cell + "\"ntaxationFormNums\": " + std::to_string(declared) + "}")
                    .Ok());
    EXPECT_EQ(CountOf(client_.Call("GET", "/order/report/production/schedule/details/count", "", Body(""))), "3");
    const std::vector<std::string> now = keys(page(1, 100));
    EXPECT_NE(std::find(now.begin(), now.end(), "SD-0001/C03/S/" + std::to_string(declared)), now.end())
        << "the declared count written between the requests";
  }
}

TEST_F(ScheduleAndLogRoutesTest, DeclaredCountsAreStoredPerStyleColourAndSizeAndANegativeOneIsRefused) {
  const std::string cell = R"("cchiMa": "M","ckuanhao": "SD-0001","cmainClrInfo": "藏青","cmainClrName": "C01",)"
                           R"("cmatchClrInfo": "米白","cmatchClrName": "C02","cucode": "DEMO01",)";
  HttpReply refused =
      client_.Call("POST", "/order/mgn/modify/TaxationForm", "", "{" + cell + R"("ntaxationFormNums": -1})");
  EXPECT_EQ(refused.Code(), "100409") << refused.body;
  // The second count replaces the first for the same cell: 12 and then 7 must read as 7, not as
  // the sum 19.
  for (int count : {12, 7}) {
    HttpReply stored = client_.Call("POST", "/order/mgn/modify/TaxationForm", "",
                                    "{" + cell + "\"ntaxationFormNums\": " + std::to_string(count) + "}");
    ASSERT_TRUE(stored.Ok()) << stored.body;
  }
  auto rows = Rows(client_.Call("GET", "/order/report/production/schedule/details", "", Body("")));
  EXPECT_EQ((*rows["SD-0001/C01/M"])["ntaxationFormNums"].GetInt64(), 7);
  EXPECT_EQ((*rows["SD-0001/C01/S"])["ntaxationFormNums"].GetInt64(), 0);
}

TEST_F(ScheduleAndLogRoutesTest, WorkerRowsPerProcessOrderColourAndSizeFilterByTheWorkersId) {
  // The workers' route spells its filter fields differently from the style route, cKuanhao here
  // against ckuanhao there. Its count is 2 because zhangsan and lisi each have a row for the same
  // process, order, colour and size, while zhangsan's two movements share one.
  HttpReply all =
      client_.Call("GET", "/order/report/production/schedule/details2/count", "", Body(R"("cKuanhao": "SD-0001")"));
  EXPECT_EQ(CountOf(all), "2");
  HttpReply page = client_.Call(
      "GET", "/order/report/production/schedule/details2", "",
      Body(R"("cKuanhao": "SD-0001","cProName": "横机","cUserName": "zhangsan")", R"(,"nPage": 1,"nSize": 15)"));
  ASSERT_TRUE(page.Ok()) << page.body;
  ASSERT_EQ(page.Data().Size(), 1u);
  const rapidjson::Value& row = page.Data()[0];
  EXPECT_STREQ(row["cWeaveOrder"].GetString(), "SD-JG1");
  // The quantity is that of the order's cell, 10, and not the share of the worker, who was sent 8
  // and returned 3.
  EXPECT_EQ(row["nQuantity"].GetInt64(), 10);
  EXPECT_EQ(row["nSend"].GetInt64(), 8);
  EXPECT_EQ(row["nRecv"].GetInt64(), 3);
  EXPECT_STRNE(row["cUserName"].GetString(), "zhangsan");  // the worker's name, found by the id
}

// Rows come in the order of their first records, with or without the worker named, and each sums
// both directions of its cell.
TEST_F(ScheduleAndLogRoutesTest, WorkerRowsComeInTheOrderOfTheirFirstRecords) {
  // A template of its own, as the shared one is fixed to June. Its paging members also go to the
  // count request below, which must still answer the total.
  const std::string august = R"({"fuzzymatchMap": {},"exactMatchMap": {%s},"sortMap": {},"statisticsMap": {},)"
                             R"("sDateBegin": "2025-08-01","sDateEnd": "2025-08-31","nPage": 1,"nSize": 15})";
  // wangwu is the only worker with movements in August, so the unfiltered and the filtered request
  // must give the same two rows.
  for (const char* exact : {"", R"("cUserName": "wangwu")"}) {
    SCOPED_TRACE(exact);
    char body[1024];
    std::snprintf(body, sizeof body, august.c_str(), exact);
    HttpReply page = client_.Call("GET", "/order/report/production/schedule/details2", "", body);
    ASSERT_TRUE(page.Ok()) << page.body;
    ASSERT_EQ(page.Data().Size(), 2u);
    // The movements were seeded as S received 2, M sent 6, S sent 4. S comes first because of its
    // first record, even though its sending is the last, and both of its records fold into one row
    // with 4 sent and 2 received.
    const rapidjson::Value& small = page.Data()[0];
    const rapidjson::Value& m = page.Data()[1];
    EXPECT_STREQ(small["cChiMa"].GetString(), "S");
    EXPECT_EQ(small["nQuantity"].GetInt64(), 7);
    EXPECT_EQ(small["nSend"].GetInt64(), 4);
    EXPECT_EQ(small["nRecv"].GetInt64(), 2);
    EXPECT_STREQ(m["cChiMa"].GetString(), "M");
    EXPECT_EQ(m["nSend"].GetInt64(), 6);
    EXPECT_EQ(m["nRecv"].GetInt64(), 0);
    EXPECT_EQ(CountOf(client_.Call("GET", "/order/report/production/schedule/details2/count", "", body)), "2");
  }
}

TEST_F(ScheduleAndLogRoutesTest, EveryWriteLeavesOneEntryWithoutThePassword) {
  HttpReply added = client_.Call("POST", "/basic/user/insert", "",
                                 R"({"cUserID": "logged1","cUserName": "记录员","cPassword": "c2VjcmV0LXB3"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  // The negative count makes the server refuse this write, and X is a code that only this request
  // uses, so a count of entries for X tells whether the refusal was logged.
  HttpReply refused =
      client_.Call("POST", "/order/mgn/modify/TaxationForm", "", R"({"ckuanhao": "X","ntaxationFormNums": -5})");
  ASSERT_FALSE(refused.Ok());
  HttpReply page = client_.Call("GET", "/meslog/get/logs/v1", "",
                                R"({"fuzzymatchMap": {},"exactMatchMap": {"cCode": "logged1"},"sortMap": {},)"
                                R"("sDateBegin": "","sDateEnd": "","cUCode": "DEMO01","npage": 1,"nsize": 100})");
  ASSERT_TRUE(page.Ok()) << page.body;
  ASSERT_EQ(page.Data().Size(), 1u);
  const rapidjson::Value& entry = page.Data()[0];
  EXPECT_STREQ(entry["cCate"].GetString(), "员工");
  EXPECT_STREQ(entry["cType"].GetString(), "新增");
  EXPECT_STREQ(entry["cMaker"].GetString(), server_->AdminUser().c_str());
  // The search is for the beginning of the password as it was sent, so a shortened copy is found
  // too. The next check repeats it over the whole reply, which covers the fields other than
  // cMemo2.
  EXPECT_EQ(std::string(entry["cMemo2"].GetString()).find("c2VjcmV0"), std::string::npos);
  EXPECT_EQ(page.body.find("c2VjcmV0"), std::string::npos);
  // The refused write left none.
  EXPECT_EQ(LogCount(R"({"exactMatchMap": {"cCode": "X"}})"), "0");
}

// A body that names no code takes the new id the reply answers; a reply answering the stored
// record gives none. Reals show in their shortest form.
TEST_F(ScheduleAndLogRoutesTest, AnEntryTakesItsCodeFromTheReplyOnlyWhenTheReplyIsAnId) {
  HttpReply colour = client_.Call("POST", "/basic/color/add/color", "", R"({"bAutoCode":1,"cColorInfo":"日志色"})");
  ASSERT_TRUE(colour.Ok()) << colour.body;
  ASSERT_TRUE(colour.Data().IsInt64()) << colour.body;
  // The request held no code, only a colour text, so the entry can be found by the new id as its
  // cCode, here turned from a number into text.
  EXPECT_EQ(LogCount(R"({"exactMatchMap": {"cCode": ")" + std::to_string(colour.Data().GetInt64()) + R"("}})"), "1");

  HttpReply stockIn = client_.Call("POST", "/basic/yarn/add/inout", "",
                                   R"({"cColorName":"LOG1","cColorCylinder":"L1","cType":"入库","fWeight":0.1})");
  ASSERT_TRUE(stockIn.Ok()) << stockIn.body;
  ASSERT_TRUE(stockIn.Data().IsObject()) << "the stored record";
  // This entry has an empty code, so it is looked up by the route's path, which the description in
  // cMemo2 contains.
  HttpReply page = client_.Call("GET", "/meslog/get/logs/v1", "",
                                R"({"fuzzymatchMap": {"cMemo2": "/basic/yarn/add/inout"},"npage": 1,"nsize": 10})");
  ASSERT_TRUE(page.Ok()) << page.body;
  ASSERT_EQ(page.Data().Size(), 1u);
  EXPECT_STREQ(page.Data()[0]["cCode"].GetString(), "");
  const std::string memo = page.Data()[0]["cMemo2"].GetString();
  EXPECT_NE(memo.find("fWeight=0.1"), std::string::npos) << memo;
  // The check before this one would also accept 0.1000, because that text begins with 0.1; this
  // one rules out the padded form.
  EXPECT_EQ(memo.find("0.1000"), std::string::npos) << memo;
}

// Entries wait and join the log in batches: past a batch every write has its one entry, in the
// order of the writes, and an entry added between them stays in its place.
TEST_F(ScheduleAndLogRoutesTest, EntriesOfManyWritesReachTheLogOnceEachInTheirOrder) {
  constexpr int kWrites = 520;
  std::vector<std::string> codes;
  for (int i = 0; i < kWrites; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "LG-%04d", i);
    codes.push_back(code);
    HttpReply added = client_.Call("POST", "/basic/fadanfang/add", "", std::string(R"({"cCusName": ")") + code + "\"}");
    ASSERT_TRUE(added.Ok()) << added.body;
    // The added entry follows LG-0010 and comes before LG-0011, so it must be the twelfth of 521.
    // Its date in 2023 is older than the writes around it, which is why the list below is sorted
    // by ID and not by date.
    if (i == 10) {
      ASSERT_TRUE(
          client_
              .Call("POST", "/meslog/test/logs/add", "",
                    R"([{"cCate":"测试","cType":"新增","cCode":"LG-added","cMemo2":"","dDate":"2023-01-01 09:00:00",)"
                    R"("cMaker":"lg"}])")
              .Ok());
      codes.push_back("LG-added");
    }
  }
  // The closing brace is left off so that the count can close the object at once and the page can
  // add its sorting and paging first. The page size of 1000 holds all 521 entries.
  const std::string filter = R"({"fuzzymatchMap": {"cCode": "LG-"})";
  EXPECT_EQ(LogCount(filter + "}"), std::to_string(codes.size()));
  HttpReply page =
      client_.Call("GET", "/meslog/get/logs/v1", "", filter + R"(,"sortMap": {"ID": "a"},"npage": 1,"nsize": 1000})");
  ASSERT_TRUE(page.Ok()) << page.body;
  std::vector<std::string> listed;
  for (const auto& entry : page.Data().GetArray()) listed.push_back(entry["cCode"].GetString());
  // Comparing the full lists finds a lost, a doubled and a misplaced entry alike, where the count
  // alone would miss a wrong order.
  EXPECT_EQ(listed, codes);
}

TEST_F(ScheduleAndLogRoutesTest, TheLogIsTheFactorysOwnNewestFirstWithAnExclusiveEnd) {
  ASSERT_TRUE(
      client_
          .Call(
              "POST", "/meslog/test/logs/add", "",
              R"([{"cCate":"测试","cType":"修改","cCode":"R1","cMemo2":"一","dDate":"2024-05-01 09:00:00","cMaker":"m"},)"
              R"({"cCate":"测试","cType":"修改","cCode":"R2","cMemo2":"二","dDate":"2024-05-02 23:59:59","cMaker":"m"},)"
              R"({"cCate":"测试","cType":"修改","cCode":"R3","cMemo2":"三","dDate":"2024-05-03 00:00:00","cMaker":"m"}])")
          .Ok());
  // The maker m sets these three entries apart from those that other tests leave. R2, one second
  // before midnight, is inside the range, and R3, at the first moment of the end date, is outside,
  // so two remain.
  const std::string range = R"({"exactMatchMap": {"cMaker": "m"},"sDateBegin": "2024-05-01","sDateEnd": "2024-05-03")";
  EXPECT_EQ(LogCount(range + "}"), "2");
  HttpReply page = client_.Call("GET", "/meslog/get/logs/v1", "", range + R"(,"npage": 1,"nsize": 1})");
  ASSERT_EQ(page.Data().Size(), 1u);
  EXPECT_STREQ(page.Data()[0]["cCode"].GetString(), "R2");
  // With one entry a page, R2 is on page 1 by default as the newest, and on page 2 when the dates
  // ascend, after R1.
  HttpReply sorted =
      client_.Call("GET", "/meslog/get/logs/v1", "", range + R"(,"sortMap": {"dDate": "a"},"npage": 2,"nsize": 1})");
  EXPECT_STREQ(sorted.Data()[0]["cCode"].GetString(), "R2");
  // The keyword in code or description: either holds it.
  EXPECT_EQ(LogCount(R"({"fuzzymatchMap": {"cCode": "二","cMemo2": "二"}})"), "1");
  EXPECT_EQ(client_.Call("GET", "/meslog/get/logs/v1", "", R"({"npage": 0,"nsize": 10})").Code(), "100400");

  // The second factory must exist before its administrator can log in. The same filter on the
  // maker then finds nothing there, although the first factory has three such entries.
  HttpsClient other(*server_);
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=LOGOTHER&password=other-pw1").Ok());
  other.Login("admin", "other-pw1", "LOGOTHER");
  HttpReply theirs = other.Call("GET", "/meslog/get/logs/count/v1", "", R"({"exactMatchMap": {"cMaker": "m"}})");
  EXPECT_EQ(CountOf(theirs), "0");
}

}  // namespace

// Every yarn loss-rate route on a small store with the awkward cases (a movement of an order that
// does not exist, a worker named neither in the movements nor among the staff, numbers stored as
// text, a send among the receipts, two workers on one order, an order without a number and one
// number on two orders, weights whose sum hangs on the order of the additions) answers to the
// byte what tests/data/service/yarn-loss-replies.golden.txt holds, also across a write between
// two pages.
#include "Database.h"
#include "Golden.h"
#include "StoreRowsText.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// The days near today written as "{today-N}", so that the expected text does not move with the date.
std::string WithoutRecentDays(std::string text) {
  // Ten days are looked for, today and the nine before it; the movements below go back four at
  // most. The search goes on behind the inserted token, so replaced text is not looked at again.
  // Fixed dates such as 2025-03-01 stay as written.
  for (int back = 0; back <= 9; ++back) {
    const std::string day = DayText(-back), token = "{today-" + std::to_string(back) + "}";
    for (size_t at = text.find(day); at != std::string::npos; at = text.find(day, at + token.size()))
      text.replace(at, day.size(), token);
  }
  return text;
}

// Takes the id from one of three reply shapes: a bare integer, digits as text, or an object with
// an integer ID. Another shape marks the test failed and gives 0, because gtest's ASSERT macros
// cannot be used in a function that returns a value.
long long IdOf(const HttpReply& reply) {
  const rapidjson::Value& data = reply.Data();
  if (data.IsInt64()) return data.GetInt64();
  if (data.IsString()) return std::stoll(data.GetString());
  if (data.IsObject() && data.HasMember("ID") && data["ID"].IsInt64()) return data["ID"].GetInt64();
  ADD_FAILURE() << "no id in " << reply.body;
  return 0;
}

// The strings go into AddMove's JSON unescaped, so a quote or backslash in them would break the
// body.
struct Move {
  const char* order;
  const char* worker;
  const char* name;
  const char* type;
  double weight;
  std::string day;
  std::string extra;  // further members, each with its leading comma
};

// type 1 is a receipt and 0 a send; process is a name, which AddReceipt turns into the id that the
// record holds.
struct Receipt {
  const char* order;
  const char* worker;
  int type;
  int pieces;
  const char* process;
};

// gtest builds a new fixture for each test, so each has its own server process. server_ stands
// before client_ so that the client is destroyed first, while the server it talks to still exists.
class YarnLossRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override { LogIn(); }
  // Also called after the restart, to replace the old client. The ASSERT leaves only this method:
  // after a failure in SetUp gtest skips the test body, but a call from the body would carry on.
  void LogIn() {
    client_ = std::make_unique<HttpsClient>(server_);
    HttpReply login = client_->Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
    ASSERT_FALSE(client_->token.empty()) << login.body;
  }

  // Gives the id as text, ready to be pasted into JSON. A name that is not in the list gives "0",
  // which goes into the record without a failure here.
  std::string ProcessId(const std::string& name) {
    HttpReply list = client_->Call("GET", "/basic/process/list", "bDeleted=0");
    for (const auto& process : list.Data().GetArray())
      if (name == process["cName"].GetString()) return std::to_string(process["ID"].GetInt64());
    return "0";
  }
  // The single detail row has the same 10 pieces as nTotalQuantity. std::to_string writes six
  // decimals, so 0.25 goes out as 0.250000 and a finer fraction would be rounded.
  void AddOrder(const std::string& number, const std::string& style, double perWeight) {
    HttpReply added = client_->Call("POST", "/order/mgn/add", "",
                                    R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":")" + style +
                                        R"(","nTotalQuantity":10,"fPerWeight":)" + std::to_string(perWeight) +
                                        R"(,"dRecordDate":"2025-02-01"},"details":[)" +
                                        R"({"nRowNo":0,"nQuantity":10,"cChiMa":"S","cMainClrName":"C01"}]})");
    ASSERT_TRUE(added.Ok()) << added.body;
  }
  // The test keeps the returned id, because the later edits in the store address a movement by it.
  long long AddMove(const Move& m) {
    std::string body = R"({"cWeaveOrder":")" + std::string(m.order) + R"(","cUserID":")" + m.worker +
                       R"(","cPersonName":")" + m.name + R"(","cColorName":"C01","cType":")" + m.type +
                       R"(","fWeight":)" + std::to_string(m.weight) + R"(,"dDate":")" + m.day + "\"" + m.extra + "}";
    HttpReply added = client_->Call("POST", "/basic/test/yarn/move/insert", "", body);
    EXPECT_TRUE(added.Ok()) << added.body;
    return IdOf(added);
  }
  long long AddReceipt(const Receipt& r) {
    const std::string body = R"({"cWeaveOrder":")" + std::string(r.order) + R"(","nProcessID":)" +
                             ProcessId(r.process) + R"(,"cUserID":")" + r.worker + R"(","nRecordType":)" +
                             std::to_string(r.type) + R"(,"nReceiptNum":)" + std::to_string(r.pieces) +
                             R"(,"fUnitGongJia":1.0,"dRecordTime":"2025-03-02 08:00:00"})";
    HttpReply added = client_->Call("POST", "/basic/test/trans/record/insert", "", body);
    EXPECT_TRUE(added.Ok()) << added.body;
    return IdOf(added);
  }
  // The route's reply as one block of the expected text, without the time of the answer.
  std::string Asked(const std::string& path, const std::string& query, const std::string& body) {
    // An empty body makes the call a GET, so a POST without filters has to pass "{}".
    HttpReply reply = client_->Call(body.empty() ? "GET" : "POST", path, query, body);
    EXPECT_EQ(reply.status, 200) << path;
    std::string text = reply.body;
    const std::string time = "\"time\":\"";
    // The value between the quotes goes, the member stays. In "time":"12:00" at the start of a
    // text the value begins at 8 and its closing quote is at 13, so 13 - 0 - 8 = 5 characters are
    // erased. Just the first such member is treated.
    if (const size_t at = text.find(time); at != std::string::npos)
      text.erase(at + time.size(), text.find('"', at + time.size()) - at - time.size());
    return path + "?" + query + " " + body + "\n" + text + "\n";
  }

  loomserve::testing::LoomserveProcess server_;
  std::unique_ptr<HttpsClient> client_;
};

// Fills the store through the routes, edits the documents by hand while the server is stopped, and
// then strings the replies into one text for a single comparison. The order of the calls is
// therefore part of the expected text.
TEST_F(YarnLossRepliesTest, EveryRouteAnswersAsBeforeOnTheAwkwardCases) {
  AddOrder("JG-L1", "K-L1", 0.3);
  AddOrder("JG-L2", "K-L2", 0.25);
  AddOrder("JG-L3", "K-L3", 0.2);
  const std::string today = DayText(0), old = "2025-03-01";
  // id order 0.1, 0.2, 0.3 but day order 0.2, 0.3, 0.1: the sums differ in the last bit.
  const Move moves[] = {
      {"JG-L1", "zhangsan", "张三", "领用", 0.1, DayText(-1), ""},
      {"JG-L1", "zhangsan", "", "领用", 0.2, DayText(-3), ""},
      {"JG-L1", "zhangsan", "张三", "领用", 0.3, DayText(-2), ""},
      {"JG-L1", "lisi", "李四", "领用", 5, old, ""},
      {"JG-L1", "lisi", "李四", "退回", 1.25, "2025-03-05", ""},
      {"JG-L1", "wangwu", "", "领用", 2.5, DayText(-4), ""},  // named by the staff
      {"JG-NONE", "ghost", "", "领用", 4, DayText(-1), ""},   // no order, no staff
      {"JG-L2", "zhangsan", "张三", "领用", 3, "2025-06-01", R"(,"cKuanhao":"K-OWN","cUserName":"别名")"},
      {"JG-L2", "lisi", "李四", "退回", 0.5, "2025-06-02", ""},    // nothing drawn
      {"JG-L2", "zhangsan", "张三", "调拨", 1, "2025-06-03", ""},  // neither kind
      {"", "zhangsan", "张三", "领用", 0.7, "2025-07-01", ""},     // no order number
      {"JG-L2", "", "无名", "领用", 1.1, "2025-08-01", ""},        // no staff number
      {"JG-L3", "wangwu", "", "领用", 9, "2025-9-9", ""},          // fWeight "12.5" below
      {"JG-L3", "wangwu", "", "退回", 1, "2025-09-10", ""},        // fWeight " 3" below
      {"JG-L3", "zhangsan", "张三", "领用", 6, "2025-09-11", ""},  // fWeight "abc" below
      {"JG-L3", "zhangsan", "张三", "退回", 1, "2025-09-12", ""},  // fWeight "" below
      {"777", "lisi", "李四", "领用", 2, "2025-10-01", ""},        // order 777 is a number
      {"JG-L1", "zhaoliu", "赵六", "领用", 1.5, today, ""},
      {"JG-L1", "42", "", "领用", 1, old, ""},  // receipts of staff number 42 as a number below
  };
  // Ids in the order of moves: moveIds[12] below is the movement with weight 9. A row put into the
  // middle of the array shifts the indexes that the store edits use.
  std::vector<long long> moveIds;
  for (const Move& m : moves) moveIds.push_back(AddMove(m));
  const Receipt receipts[] = {
      {"JG-L1", "zhangsan", 1, 10, "横机"}, {"JG-L1", "zhangsan", 1, 5, "套口"},
      {"JG-L1", "zhangsan", 0, 20, "横机"},                                       // a send
      {"JG-L1", "lisi", 1, 8, "横机"},      {"JG-L1", "wangwu", 1, 4, "横机"},    // "12" below
      {"JG-L2", "zhangsan", 1, 2, "横机"},  {"JG-L2", "zhangsan", 1, 1, "横机"},  // 2.7 and true below
      {"JG-NONE", "ghost", 1, 6, "横机"},   {"jg-l1", "zhangsan", 1, 50, "横机"},
      {"JG-L1", "zhaoliu", 1, 3, "横机"},  // nRecordType "1" below
      {"JG-L3", "zhangsan", 1, 7, "横机"},  {"", "zhangsan", 1, 2, "横机"},
      {"JG-L2", "", 1, 4, "横机"},          {"JG-L1", "42", 1, 9, "横机"},
  };
  // Parallel to receipts in the same way: receiptIds[9] is zhaoliu's row and receiptIds[13] that
  // of staff number 42. The row for jg-l1 shows whether order numbers are matched with regard to
  // case.
  std::vector<long long> receiptIds;
  for (const Receipt& r : receipts) receiptIds.push_back(AddReceipt(r));

  // What the routes refuse to store but an older store may hold: numbers as text, true, an object, an
  // order without a number, an order number taken twice and one stored as a number.
  server_.Stop();
  {
    // Opened after Stop and gone at the end of this block, before Restart, so that the test and
    // the server do not work on the file at once.
    loomserve::Connection db(server_.DataDir() + "/loomserve.db");
    // json(?1) turns the bound text into a JSON value: true becomes a boolean, "12" with its
    // quotes a string and 2.7 a number. Bound without json(), each would be stored as a string.
    // Table and member are pasted into the statement, so they must be plain names.
    auto set = [&](const char* table, long long id, const char* member, const char* json) {
      db.Prepare(std::string("UPDATE ") + table + " SET doc = json_set(doc, '$." + member +
                 "', json(?1)) WHERE id = ?2")
          .Bind(1, json)
          .Bind(2, id)
          .Run();
    };
    set("f_yarn_move", moveIds[12], "fWeight", R"("12.5")");
    set("f_yarn_move", moveIds[13], "fWeight", R"(" 3")");
    set("f_yarn_move", moveIds[14], "fWeight", R"("abc")");
    set("f_yarn_move", moveIds[15], "fWeight", R"("")");
    set("f_yarn_move", moveIds[16], "fWeight", "true");
    set("f_yarn_move", moveIds[6], "cPersonName", R"({"name":"鬼"})");
    set("f_yarn_move", moveIds[3], "cPersonName", R"("{李四")");
    set("f_trans_record", receiptIds[4], "nReceiptNum", R"("12")");
    set("f_trans_record", receiptIds[5], "nReceiptNum", "2.7");
    set("f_trans_record", receiptIds[6], "nReceiptNum", "true");
    set("f_trans_record", receiptIds[9], "nRecordType", R"("1")");
    set("f_trans_record", receiptIds[13], "cUserID", "42");
    // Here '0.4' is SQL text, so json_set stores a string and not a number. The order is found by
    // its number because AddOrder returns no id.
    db.Exec(
        R"(UPDATE f_order SET doc = json_set(doc, '$.fPerWeight', '0.4') WHERE json_extract(doc, '$.cWeaveOrder') = 'JG-L3')");
    // JG-L2 now exists twice, with piece weights 0.25 and 9, and 777 is an integer while the
    // movement names it as text. The document without a number also has its finishing day as an
    // integer.
    for (const char* doc :
         {R"({"cKuanhao":"K-BLANK","fPerWeight":0.5,"dRecordDate":"2025-01-05","dFinishedDate":20250106})",
          R"({"cWeaveOrder":"JG-L2","cKuanhao":"K-TWICE","fPerWeight":9})",
          R"({"cWeaveOrder":777,"cKuanhao":"K-777","fPerWeight":1})"})
      db.Prepare("INSERT INTO f_order(ucode, doc) VALUES(?1, ?2)").Bind(1, server_.FactoryCode()).Bind(2, doc).Run();
  }
  server_.Restart();
  LogIn();

  const std::string rates[] = {"/order/report/all/person/immediate/lossrate/statistics",
                               "/order/report/all/person/loss/rate/statistics",
                               "/order/report/all/weaveorder/loss/rate/statistics"};
  struct Ask {
    const char* path;
    std::string query, body;
  };
  // Used with small pages, so that a reply shows which rows the sort put on that page beside the
  // totals.
  const std::string sorted = R"({"sortMap":{"LossRate":"d"},"statisticsMap":{"fDrawnWeight":"s","fWeight":"s"}})";
  const std::string shortForm = R"({"nFlag1":1})";
  const std::string fuzzy = R"({"fuzzymatchMap":{"cWeaveOrder":"JG-L"},"exactMatchMap":{"cType":"领用"}})";
  // The name and order lists also hold an order that does not exist, the number 777 and, in
  // zhangsan,,lisi, an empty entry. Adding or moving a row here changes the expected text.
  const Ask asks[] = {
      {"/order/report/immediate/person/lossrate/by/weaveorder", "", ""},
      {"/order/report/immediate/person/lossrate/by/weaveorder", "cPersonNames=zhangsan,wangwu", ""},
      {"/order/report/person/loss/rate/by/weaveorder", "", ""},
      {"/order/report/person/loss/rate/by/weaveorder", "cWeaveOrders=JG-L1", ""},
      {"/order/report/person/loss/rate/by/weaveorder", "cPersonNames=lisi,ghost&cWeaveOrders=JG-L1,JG-NONE,777", ""},
      {"/order/report/all/weaveorder/loss/rate", "", "{}"},
      {"/order/report/all/weaveorder/loss/rate", "nPage=2&nSize=2", sorted},
      {"/order/report/all/weaveorder/loss/rate", "cWeaveOrders=JG-L1,JG-NONE", fuzzy},
      {"/order/report/all/weaveorder/count/loss/rate", "", "{}"},
      {"/order/report/all/weaveorder/count/loss/rate", "", fuzzy},
      {"/order/report/immediate/lossrate/by/persons", "", "{}"},
      {"/order/report/immediate/lossrate/by/persons", "cPersonNames=zhangsan", shortForm},
      {"/order/report/immediate/lossrate/count/by/persons", "", "{}"},
      {"/order/report/loss/rate/info/by/persons", "nPage=1&nSize=5", sorted},
      {"/order/report/loss/rate/info/by/persons", "cPersonNames=zhangsan,,lisi",
       R"({"nFlag1":1,"sortMap":{"fWeight":"a"}})"},
      {"/order/report/loss/rate/info/by/persons", "cWeaveOrders=JG-L2", shortForm},
      {"/order/report/loss/rate/info/count/by/persons", "cPersonNames=wangwu", shortForm},
      {"/order/report/all/loss/rate/info/by/weaveorder", "", "{}"},
      {"/order/report/all/loss/rate/info/by/weaveorder", "cWeaveOrders=JG-L1,JG-NONE&cPersonNames=lisi", fuzzy},
      {"/order/report/all/loss/rate/info/by/weaveorder", "nPage=3&nSize=4", sorted},
      {"/order/report/all/loss/rate/info/count/by/weaveorder", "cWeaveOrders=JG-L3", "{}"},
  };
  std::string replies;
  for (const std::string& path : rates) replies += Asked(path, "", "");
  for (const Ask& a : asks) replies += Asked(a.path, a.query, a.body);

  // A write between two pages: the second page and the counts see it.
  replies += Asked("/order/report/all/weaveorder/loss/rate", "nPage=1&nSize=3", "{}");
  // Pages of 6 here and of 3 above; the second pages below use the same sizes, as otherwise they
  // would not follow on from these.
  replies += Asked("/order/report/all/loss/rate/info/by/weaveorder", "nPage=1&nSize=6", "{}");
  // zhaoliu had no movement on JG-L3 so far, so this adds a new pair of order and worker. The
  // receipt after it goes to lisi on JG-L2, who has just a return there.
  AddMove({"JG-L3", "zhaoliu", "赵六", "领用", 0.75, today, ""});
  AddReceipt({"JG-L2", "lisi", 1, 3, "横机"});
  replies += Asked("/order/report/all/weaveorder/loss/rate", "nPage=2&nSize=3", "{}");
  replies += Asked("/order/report/all/weaveorder/count/loss/rate", "", "{}");
  replies += Asked("/order/report/all/loss/rate/info/by/weaveorder", "nPage=2&nSize=6", "{}");
  replies += Asked("/order/report/all/loss/rate/info/count/by/weaveorder", "", "{}");
  for (const std::string& path : rates) replies += Asked(path, "", "");
  replies += Asked("/order/report/person/loss/rate/by/weaveorder", "", "");

  loom::testing::ExpectMatchesGolden("service/yarn-loss-replies.golden.txt", WithoutRecentDays(replies));
}

}  // namespace

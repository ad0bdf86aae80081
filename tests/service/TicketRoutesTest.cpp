// Bundle tickets on loomserve: after generation, update, merge, split and deletion the regular
// tickets' pieces still equal the order's cells per colour group and size; the refusals of the
// split, merge and deletion change nothing; the ticket view's display filters and package summary.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compares what a running loomserve reports for an order with what it reports for that order's
// tickets. Seed adds orders holding the cells below, and a test that works on another order than
// JG-T1 sets order_ before calling the helpers, which read it at each call. Cells and
// TicketedPieces reduce both sides to pieces per colour group and size, so one comparison after a
// change shows whether they still agree. The cells hold 80 pieces; at 10 a package they make 9
// tickets, 1 + 2 + 3 in group 0 and 1 + 2 in group 1.
const char kCells[] = R"([{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"S"},)"
                      R"({"nRowNo":0,"nQuantity":20,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"M"},)"
                      R"({"nRowNo":0,"nQuantity":30,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"L"},)"
                      R"({"nRowNo":1,"nQuantity":5,"cMainClrName":"C03","cMatchClrName":"C02","cChiMa":"S"},)"
                      R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMatchClrName":"C02","cChiMa":"M"}])";

using CellKey = std::pair<long long, std::string>;

class TicketRoutesTest : public SharedServerTest<TicketRoutesTest> {
 public:
  // Separate orders keep one test's ticket changes out of another's counts. JG-T2 is also read by
  // the test of the cell pieces as text, which expects the cells as seeded, so no test may change
  // the cells of that order. JG-T5 is not added here but by the test that uses it.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // One order of the same cells for each test.
    for (const char* number : {"JG-T1", "JG-T2", "JG-T3", "JG-T4"}) {
      // The total of 80 has to match the sum of kCells, and the package size of 10 decides the
      // ticket counts expected throughout; changing either means working out those counts again.
      HttpReply added = admin.Call("POST", "/order/mgn/add", "",
                                   std::string(R"({"rd":{"cWeaveOrder":")") + number +
                                       R"(","cKuanhao":"K-T","nTotalQuantity":80,"nQuantityPerPack":10,"isChecked":1},)"
                                       R"("details":)" +
                                       kCells + "}");
      ASSERT_TRUE(added.Ok()) << added.body;
    }
  }

 protected:
  // GoogleTest builds a new fixture object for each test, so setting this in one test does not
  // carry over to the next.
  std::string order_ = "JG-T1";  // the order of the test
  // Reads the order's side of the comparison, keyed by row number and size. Cells with 0 pieces
  // are left out because TicketedPieces has a key only where a ticket exists, and the two maps
  // must be equal key for key.
  std::map<CellKey, long long> Cells() {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/detail/jianshu2", "cCode=" + order_);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<CellKey, long long> cells;
    for (const auto& cell : reply.Data().GetArray())
      if (cell["nQuantity"].GetInt64() > 0)
        cells[{cell["nRowNo"].GetInt64(), cell["cChiMa"].GetString()}] = cell["nQuantity"].GetInt64();
    return cells;
  }
  // The order's tickets: code -> (id, pieces, colour group, size).
  struct Ticket {
    // The order of the members matters: Tickets fills them by position, with the size last.
    // reissued takes the reply's bd, or 0 when the member is absent.
    long long id = 0, pieces = 0, group = 0, reissued = 0;
    std::string size;
  };
  // Asks the server anew at each call, so the result is the state after the latest change. The map
  // sorts by ticket code, and CodesOf gets its order from that.
  std::map<std::string, Ticket> Tickets() {
    HttpReply reply = client_.Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order_);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, Ticket> tickets;
    for (const auto& t : reply.Data().GetArray())
      tickets[t["cBarCode"].GetString()] = {t["ID"].GetInt64(), t["nQuantity"].GetInt64(), t["nSeZu"].GetInt64(),
                                            t.HasMember("bd") ? t["bd"].GetInt64() : 0, t["cChiMa"].GetString()};
    return tickets;
  }
  // Sums the tickets' side of the comparison: two M tickets of 10 in group 0 give {0, "M"} -> 20.
  // Tickets with a nonzero reissued are skipped here, though they still count in Tickets().size().
  std::map<CellKey, long long> TicketedPieces() {
    std::map<CellKey, long long> pieces;
    for (const auto& [code, t] : Tickets())
      if (t.reissued == 0) pieces[{t.group, t.size}] += t.pieces;
    return pieces;
  }
  // Gives the id as text because callers paste it into queries and JSON bodies.
  std::string OrderId() {
    HttpReply order = client_.Call("GET", "/order/mgn/get", "cOrder=" + order_);
    return std::to_string(order.Data()["ID"].GetInt64());
  }
  // The codes of the tickets of a cell, in code order.
  std::vector<std::string> CodesOf(long long group, const std::string& size) {
    std::vector<std::string> codes;
    // Reissued tickets are skipped as in TicketedPieces. The result is empty when the cell has no
    // ticket, so callers that use front(), back() or an index need a cell known to have enough of
    // them.
    for (const auto& [code, t] : Tickets())
      if (t.group == group && t.size == size && t.reissued == 0) codes.push_back(code);
    return codes;
  }
  // Counts the tickets the view shows under a display flag. members is pasted into fuzzymatchMap
  // as it stands, so it must be complete JSON members such as "cRemark": "x". A reply that is not
  // an integer gives -1, which no expected count equals.
  long long ViewCount(int flag, const std::string& members = "") {
    HttpReply reply = client_.Call("GET", "/order/barcode/list/view/count/by/weav", "cWeave=" + order_,
                                   R"({"fuzzymatchMap": {)" + members +
                                       R"(},"exactMatchMap": {},"sortMap": {},"statisticsMap": {},"nFlag1": )" +
                                       std::to_string(flag) + "}");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Data().IsInt64() ? reply.Data().GetInt64() : -1;
  }
};

// The steps run on one order and build on each other: each ticket count holds only after the steps
// before it, so they cannot be reordered or dropped alone.
TEST_F(TicketRoutesTest, EveryChangeKeepsTheRegularTicketsEqualToTheOrdersCells) {
  // The order has its 9 tickets before the steps begin, so the first step generates a second time
  // and must end with 9 again, not 18.
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_).Ok());
  const std::string id = OrderId();
  auto split = [&](const std::string& code, int first, int second) {
    return client_.Call(
        "POST", "/order/barcode/split",
        "cBarCode=" + code + "&nPackage1Num=" + std::to_string(first) + "&nPackage2Num=" + std::to_string(second));
  };
  struct Step {
    const char* name;
    // Run only when its step comes up, so the codes and ids it looks up are those left by the
    // previous step.
    std::function<HttpReply()> run;
    size_t tickets;  // tickets of the order afterwards
  } steps[] = {
      {"generate", [&] { return client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_); }, 9},
      {"update after appended pieces",
       [&] {
         std::string cells = kCells;
         // The first match is the M cell of group 0, and 14 is the length of the text replaced. M
         // grows from 20 to 25, which needs a third ticket for the extra 5 pieces: 9 tickets
         // become 10.
         cells.replace(cells.find("\"nQuantity\":20"), 14, "\"nQuantity\":25");
         // The total is sent along with the cells and has to fit them: 80 + 5 = 85.
         HttpReply saved = client_.Call("POST", "/order/mgn/update", "",
                                        R"({"rd":{"ID":)" + id + R"(,"cWeaveOrder":")" + order_ +
                                            R"(","nTotalQuantity":85,)"
                                            R"("nQuantityPerPack":10},"details":)" +
                                            cells + "}");
         EXPECT_TRUE(saved.Ok()) << saved.body;
         return client_.Call("POST", "/order/barcode/update", "nWeavID=" + id);
       },
       10},
      {"merge",
       [&] {
         // After the update this cell has three tickets, so the first two codes exist; joining
         // them takes the order from 10 tickets to 9.
         const auto codes = CodesOf(0, "M");
         return client_.Call("GET", "/order/barcode/merge/barcode", "cWeav=" + order_,
                             "[\"" + codes[0] + "\",\"" + codes[1] + "\"]");
       },
       9},
      {"split 3 and 7", [&] { return split(CodesOf(0, "L").front(), 3, 7); }, 10},
      {"delete",
       [&] {
         // This cell has a single ticket of 5 pieces, so deleting it empties the cell. That is
         // what the checks after the loop rely on.
         return client_.Call("POST", "/order/barcode/delete/by/id", "nWeavID=" + id,
                             "[" + std::to_string(Tickets()[CodesOf(1, "S").front()].id) + "]");
       },
       9},
  };
  for (auto& step : steps) {
    HttpReply reply = step.run();
    // Stops at the first failed step, since the later ones would start from the wrong tickets.
    ASSERT_TRUE(reply.Ok()) << step.name << ": " << reply.body;
    EXPECT_EQ(TicketedPieces(), Cells()) << step.name;
    EXPECT_EQ(Tickets().size(), step.tickets) << step.name;
  }
  // The deleted cell is gone from the order and its pieces from the order's total.
  EXPECT_EQ(Cells().count({1, "S"}), 0u);
  HttpReply order = client_.Call("GET", "/order/mgn/get", "cOrder=" + order_);
  // 85 after the update less the 5 pieces deleted.
  EXPECT_EQ(order.Data()["nTotalQuantity"].GetInt64(), 80);
}

TEST_F(TicketRoutesTest, RefusedSplitsMergesAndDeletionsChangeNothing) {
  order_ = "JG-T2";
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_).Ok());
  const std::string id = OrderId();
  // M has two tickets of 10 pieces, so front and back are different ones: ten stays without
  // records while other is sent and received below. small differs from ten only in its size, which
  // leaves the size as the ground for refusing the merge.
  const std::string ten = CodesOf(0, "M").front(), other = CodesOf(0, "M").back(), small = CodesOf(0, "S").front();
  // One ticket is sent out and received back at the first process.
  HttpReply processes = client_.Call("GET", "/basic/process/list", "bDeleted=0");
  const std::string process = std::to_string(processes.Data()[0]["ID"].GetInt64());
  // Type 0 is the send and 1 the receipt, so the order of the list matters.
  for (const char* type : {"0", "1"}) {
    HttpReply saved = client_.Call("POST", "/order/trans/save/data", "",
                                   R"({"cWeaveOrder":")" + order_ + R"(","nProcessID":)" + process +
                                       R"(,"nRecordType":)" + type + R"(,"cBarCode":")" + other +
                                       R"(","cChiMa":"M","nSeZu":0,"nReceiptNum":10,"cUserID":"zhangsan"})");
    ASSERT_TRUE(saved.Ok()) << saved.body;
  }
  // Taken after the send and receipt, so the comparisons below see only what the refused requests
  // do.
  const auto before = Tickets();
  struct Case {
    const char* name;
    const char* method;
    // code is the expected reply code: 100409 for well-formed requests that are refused, 100400
    // for a number that cannot be read. The splits 0 + 10 and -1 + 11 both add up to the ticket's
    // 10 pieces, so the sum alone would not refuse them; 4 + 5 = 9 fails on the sum.
    std::string path, query, body, code;
  } refused[] = {
      {"split 0 and 10", "POST", "/order/barcode/split", "cBarCode=" + ten + "&nPackage1Num=0&nPackage2Num=10", "",
       "100409"},
      {"split not summing to the pieces", "POST", "/order/barcode/split",
       "cBarCode=" + ten + "&nPackage1Num=4&nPackage2Num=5", "", "100409"},
      {"split negative", "POST", "/order/barcode/split", "cBarCode=" + ten + "&nPackage1Num=-1&nPackage2Num=11", "",
       "100409"},
      {"split letters", "POST", "/order/barcode/split", "cBarCode=" + ten + "&nPackage1Num=a&nPackage2Num=7", "",
       "100400"},
      {"split a received ticket", "POST", "/order/barcode/split",
       "cBarCode=" + other + "&nPackage1Num=3&nPackage2Num=7", "", "100409"},
      {"merge of two sizes", "GET", "/order/barcode/merge/barcode", "cWeav=" + order_,
       "[\"" + ten + "\",\"" + small + "\"]", "100409"},
      {"delete with a received ticket", "POST", "/order/barcode/delete/by/id", "nWeavID=" + id,
       "[" + std::to_string(before.at(ten).id) + "," + std::to_string(before.at(other).id) + "]", "100409"},
      {"regeneration after a receive", "POST", "/order/barcode/generate", "cWeave=" + order_, "", "100409"},
  };
  for (const auto& c : refused) {
    HttpReply reply = client_.Call(c.method, c.path, c.query, c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    // Checked after each case, so a change is reported under the request that made it. For the
    // deletion this also shows that ten, which has no records, was not removed alongside the
    // received ticket.
    EXPECT_EQ(Tickets().size(), before.size()) << c.name;
    EXPECT_EQ(Tickets().at(ten).pieces, 10) << c.name;
  }
  EXPECT_EQ(TicketedPieces(), Cells());
  // Printing the ticket makes the split check answer with a text.
  HttpReply check = client_.Call("POST", "/order/barcode/check/split", "cBarCode=" + ten);
  ASSERT_TRUE(check.Ok()) << check.body;
  EXPECT_EQ(std::string(check.Data().GetString()), "");
  ASSERT_TRUE(client_
                  .Call("POST", "/order/barcode/increase/print/time", "nWeavID=" + id,
                        "[" + std::to_string(before.at(ten).id) + "]")
                  .Ok());
  check = client_.Call("POST", "/order/barcode/check/split", "cBarCode=" + ten);
  EXPECT_NE(std::string(check.Data().GetString()), "");
}

TEST_F(TicketRoutesTest, TheViewsDisplayFiltersAndPackageSummaryFollowTheTicketStates) {
  order_ = "JG-T3";
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_).Ok());
  const std::string id = OrderId();
  const auto tickets = Tickets();
  // The print, the assignment and the remark below all go to this one ticket, so each filter on
  // them splits the 9 tickets into 1 and 8.
  const std::string printed = std::to_string(tickets.begin()->second.id);
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/increase/print/time", "nWeavID=" + id, "[" + printed + "]").Ok());
  ASSERT_TRUE(
      client_.Call("POST", "/order/barcode/update/assign/by/id", "cAssignUserID=lisi", "[" + printed + "]").Ok());
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/set/remark", "cRemark=加急", "[" + printed + "]").Ok());
  struct Case {
    const char* name;
    int flag;
    std::string members;
    // Printing the ticket lowers the count for flag 1 to 8 but leaves flag 5, the labels, at 9. No
    // send or receipt is saved for this order, so all 9 tickets are unfinished and none finished.
    long long count;
  } cases[] = {
      {"all", 0, "", 9},
      {"tickets not printed", 1, "", 8},
      {"labels not printed", 5, "", 9},
      {"unfinished", 2, "", 9},
      {"unassigned", 3, "", 8},
      {"finished", 4, "", 0},
      {"filter bar 未完成", 0, R"("xmlFinished": "0")", 9},
      {"filter bar 已完成", 0, R"("xmlFinished": "1")", 0},
      {"assigned worker's name", 0, R"("cAssignName": "李四")", 1},
      {"remark", 0, R"("cRemark": "加急")", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ViewCount(c.flag, c.members), c.count) << c.name;
  // The exact filter takes size M of both colour groups: 20 pieces in 2 packages and 15 in 2 more,
  // which gives the 4 packages and 35 pieces expected below.
  HttpReply summary = client_.Call("GET", "/order/barcode/get/package/quantity", "cWeave=" + order_,
                                   R"({"fuzzymatchMap": {},"exactMatchMap": {"cChiMa": "M"},"sortMap": {},)"
                                   R"("statisticsMap": {},"nFlag1": 0})");
  ASSERT_TRUE(summary.Ok()) << summary.body;
  EXPECT_EQ(summary.Data()[0]["nPackage"].GetInt64(), 4);
  EXPECT_EQ(summary.Data()[0]["nQuantity"].GetInt64(), 35);
  EXPECT_EQ(summary.Data()[0]["replayNum"].GetInt64(), 0);
}

TEST_F(TicketRoutesTest, TheCellPiecesOfAColourAndSizeComeAsText) {
  const struct {
    const char* name;
    std::string query;
    const char* code;
    // Null where the request is refused and there are no pieces to compare.
    const char* pieces;
  } cases[] = {
      {"main C01, M", "cCode=JG-T2&cMainClrName=C01&cMatchClrName=C02&cChiMa=M", "000000", "20"},
      {"main C03, S", "cCode=JG-T2&cMainClrName=C03&cMatchClrName=C02&cChiMa=S", "000000", "5"},
      {"a size the group lacks", "cCode=JG-T2&cMainClrName=C03&cMatchClrName=C02&cChiMa=L", "000000", "0"},
      {"another dye batch", "cCode=JG-T2&cMainClrName=C01&cMainClrCylinder=G9&cMatchClrName=C02&cChiMa=M", "000000",
       "0"},
      {"an unknown order", "cCode=JG-NONE&cMainClrName=C01&cMatchClrName=C02&cChiMa=M", "100409", nullptr},
  };
  for (const auto& c : cases) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/detail/jianshu", c.query);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    if (c.pieces) {
      // The number comes as JSON text, and RapidJSON's GetString must not be called on a value of
      // another type.
      ASSERT_TRUE(reply.Data().IsString()) << c.name << ": " << reply.body;
      EXPECT_EQ(std::string(reply.Data().GetString()), c.pieces) << c.name;
    }
  }
}

// Seed adds none of the order, style and batch used here; the test needs them in the server's data
// already.
TEST_F(TicketRoutesTest, TheEntryPagesBatchCheckAndHeaderReloadReadTheirOwnParameters) {
  // The batch check asks by style and batch; the older form by batch alone still answers.
  const struct {
    const char* query;
    // 1 when the batch is found under the given style, 0 when either of the two does not match.
    long long used;
  } checks[] = {{"cStyleNo=K2026-01&sSerialNum=P001", 1},
                {"cStyleNo=K-OTHER&sSerialNum=P001", 0},
                {"cStyleNo=K2026-01&sSerialNum=P999", 0},
                {"cPihao=P001", 1}};
  for (const auto& c : checks) {
    SCOPED_TRACE(c.query);
    HttpReply reply = client_.Call("GET", "/order/mgn/check/serial", c.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(reply.Data().GetInt64(), c.used);
  }
  // The header by its id, named ID as the page sends it, or nId.
  const long long id = client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001").Data()["ID"].GetInt64();
  for (const char* name : {"ID", "nId"}) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/by/id", std::string(name) + "=" + std::to_string(id));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_STREQ(reply.Data()["cWeaveOrder"].GetString(), "JG20260001") << name;
  }
}

TEST_F(TicketRoutesTest, TheOrderForTransNamesEachAssignedWorkerOnceInTicketOrder) {
  order_ = "JG-T4";
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_).Ok());
  std::vector<long long> ids;
  for (const auto& [code, t] : Tickets()) ids.push_back(t.id);
  // Tickets comes in code order; sorting by id makes the indexes given to assign mean places in id
  // order.
  std::sort(ids.begin(), ids.end());
  // The assignments below use indexes up to 3.
  ASSERT_GE(ids.size(), 4u);
  // Builds the JSON array of the chosen ids; the comma is added once something follows the opening
  // bracket. An ASSERT needs a function returning void, and on failure it leaves only this lambda,
  // not the test.
  const auto assign = [&](const std::string& worker, std::initializer_list<std::size_t> which) {
    std::string body = "[";
    for (std::size_t i : which) body += (body.size() > 1 ? "," : "") + std::to_string(ids[i]);
    ASSERT_TRUE(client_.Call("POST", "/order/barcode/update/assign/by/id", "cAssignUserID=" + worker, body + "]").Ok());
  };
  // Keeps the names in the reply's order, since that order is what the test checks. It returns a
  // value, so it uses EXPECT, as ASSERT would not compile here.
  const auto assignees = [&] {
    HttpReply reply =
        client_.Call("GET", "/order/mgn/get/info/for/trans", "cWeaveOrder=" + order_ + "&nProcessID=1&nRecordType=1");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> workers;
    for (const auto& worker : reply.Data()["assignList"].GetArray()) workers.push_back(worker.GetString());
    return workers;
  };
  EXPECT_TRUE(assignees().empty());
  assign("zhangsan", {1});
  // lisi is assigned later but gets the first ticket and three in all. The expected list therefore
  // tells ticket order from order of assignment, and shows that a name is not repeated.
  assign("lisi", {0, 2, 3});
  EXPECT_EQ(assignees(), (std::vector<std::string>{"lisi", "zhangsan"}));
}

}  // namespace

namespace {

// Two pages show the same tickets: the first sets a remark, the second then sets its own with
// the versions it read. That is refused whole and changes nothing; read again, it saves. A client
// that sends no versions is not asked; versions that do not fit the ids are a bad request.
TEST_F(TicketRoutesTest, ARemarkOverAnOlderCopyOfTheTicketsIsRefused) {
  order_ = "JG-T5";
  HttpReply added = client_.Call("POST", "/order/mgn/add", "",
                                 R"({"rd":{"cWeaveOrder":"JG-T5","nTotalQuantity":80,"nQuantityPerPack":10,)"
                                 R"("isChecked":1},"details":)" +
                                     std::string(kCells) + "}");
  ASSERT_TRUE(added.Ok()) << added.body;
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/generate", "cWeave=" + order_).Ok());
  // id -> (remark, version) as the ticket list gives them.
  auto read = [&] {
    // A ticket listed without nVersion is taken as version 0.
    std::map<long long, std::pair<std::string, long long>> shown;
    for (const auto& t : client_.Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order_).Data().GetArray())
      shown[t["ID"].GetInt64()] = {t.HasMember("cRemark") ? t["cRemark"].GetString() : "",
                                   t.HasMember("nVersion") ? t["nVersion"].GetInt64() : 0};
    return shown;
  };
  // Kept unchanged as the second page's old copy; its versions are sent again after the first page
  // has saved.
  const auto opened = read();
  ASSERT_GE(opened.size(), 2u);
  const long long a = opened.begin()->first, b = std::next(opened.begin())->first;
  // The versions are matched to the ids by position, and the parameter is left out altogether when
  // none are given.
  auto setRemark = [&](const std::string& remark, const std::string& ids, const std::string& versions) {
    return client_.Call("POST", "/order/barcode/set/remark",
                        "cRemark=" + UrlEscape(remark) + (versions.empty() ? "" : "&cVersions=" + versions),
                        "[" + ids + "]");
  };
  const std::string both = std::to_string(a) + "," + std::to_string(b);
  // Lists a before b, the same order as in both.
  auto versionsOf = [&](const std::map<long long, std::pair<std::string, long long>>& shown) {
    return std::to_string(shown.at(a).second) + "," + std::to_string(shown.at(b).second);
  };
  // Only a is changed, so in the next request a's version is old while b's is still current: one
  // outdated ticket must be enough to refuse both.
  ASSERT_TRUE(setRemark("第一位", std::to_string(a), std::to_string(opened.at(a).second)).Ok());

  HttpReply stale = setRemark("第二位", both, versionsOf(opened));
  EXPECT_EQ(stale.Code(), "100409") << stale.body;
  EXPECT_EQ(stale.Text("mesg"), "牌仔已被他人修改，请刷新后再设置备注");
  auto now = read();
  EXPECT_EQ(now.at(a).first, "第一位");
  EXPECT_EQ(now.at(b).first, opened.at(b).first) << "a refused remark changes no ticket";

  EXPECT_TRUE(setRemark("第二位", both, versionsOf(now)).Ok());
  EXPECT_EQ(read().at(a).first, "第二位");
  EXPECT_TRUE(setRemark("旧客户端", both, "").Ok());
  EXPECT_EQ(read().at(b).first, "旧客户端");

  // Two ids are sent with each of these: one version too few, one that is not a number, one too
  // many, and an empty second entry.
  for (const std::string& bad : {std::string("1"), std::string("1,x"), std::string("1,2,3"), std::string("1,")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(setRemark("坏的", both, bad).Code(), "100400");
  }
  EXPECT_EQ(read().at(a).first, "旧客户端");
}

}  // namespace

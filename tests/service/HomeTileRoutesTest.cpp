// The home page's order lists, order output, process statistics, worker output and yarn loss routes, the
// process backlog and the production progress page on loomserve:
// which orders each list takes and leaves, the progress, overdue days and expected finish, the
// periods of the order output, a worker's pieces, defects, reworks and wages at a process and
// over all, and a worker's and an order's yarn weights against the movements and receipts the
// test wrote, and on a seeded year against the same sums over the documents; what the routes refuse.
#include "Database.h"
#include "SharedServer.h"
#include "StoreRowsText.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Gives the ID as text because callers splice it into JSON bodies and query strings. An unknown
// name gives "0", which is not an error in those places: in a chain 0 marks the start or the end,
// and in a query such as nProcessID=0 it stands for every process. A misspelt or missing process
// therefore shows only in the expectations further on.
std::string ProcessIdOf(HttpsClient& client, const std::string& name) {
  HttpReply list = client.Call("GET", "/basic/process/list", "bDeleted=0");
  for (const auto& process : list.Data().GetArray())
    if (name == process["cName"].GetString()) return std::to_string(process["ID"].GetInt64());
  return "0";
}

// An order of two cells (`pieces` each) through 横机 then 套口.
long long AddOrder(HttpsClient& client, const std::string& number, const std::string& extra, int pieces) {
  // Two processes take three links: 0 to 横机, 横机 to 套口, 套口 to 0. The text in extra is spliced into
  // the header behind a comma and before its closing brace, so it must hold at least one member
  // and carry no comma at either end. With pieces = 500 the header's total is 1000, the sum of
  // both cells.
  const std::string knit = ProcessIdOf(client, "横机"), join = ProcessIdOf(client, "套口");
  const std::string body =
      R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":"K-)" + number + R"(","cCusName":"首页客户",)" +
      R"("nTotalQuantity":)" + std::to_string(2 * pieces) + "," + extra + R"(},"details":[)" +
      R"({"nRowNo":0,"nQuantity":)" + std::to_string(pieces) + R"(,"cChiMa":"S","cMainClrName":"C01"},)" +
      R"({"nRowNo":1,"nQuantity":)" + std::to_string(pieces) + R"(,"cChiMa":"M","cMainClrName":"C01"}],)" +
      R"("prosetWeavList":[{"nProcessID":0,"nNextProcessID":)" + knit + "},{\"nProcessID\":" + knit +
      ",\"nNextProcessID\":" + join + "},{\"nProcessID\":" + join + ",\"nNextProcessID\":0}]}";
  // The ID is not taken from the reply to the add but read back by order number, so a number must
  // be used once per server. The checks are EXPECT and not ASSERT because gtest's fatal checks
  // cannot be used in a function that returns a value.
  HttpReply added = client.Call("POST", "/order/mgn/add", "", body);
  EXPECT_TRUE(added.Ok()) << added.body;
  HttpReply found = client.Call("GET", "/order/mgn/get", "cOrder=" + number);
  // The members are tested before they are read because rapidjson asserts on a missing one. A
  // failed read gives 0, and the test goes on to fail where it uses the ID.
  return found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID") ? found.Data()["ID"].GetInt64() : 0;
}

// A type of 0 is a send and 1 is a receipt. Neither colour nor size is written, so a test that
// needs pieces in one cell builds its own record. The rate goes through std::to_string with six
// decimals, 0.3333 becoming 0.333300, and the time is written exactly as given.
void AddRecord(HttpsClient& client, long long orderId, const std::string& number, const std::string& process,
               const std::string& worker, int type, int pieces, double rate, const std::string& time) {
  const std::string body = R"({"cWeaveOrder":")" + number + R"(","nOrderId":)" + std::to_string(orderId) +
                           R"(,"nProcessID":)" + process + R"(,"cUserID":")" + worker + R"(","nRecordType":)" +
                           std::to_string(type) + R"(,"nReceiptNum":)" + std::to_string(pieces) +
                           R"(,"fUnitGongJia":)" + std::to_string(rate) + R"(,"dRecordTime":")" + time + "\"}";
  HttpReply reply = client.Call("POST", "/basic/test/trans/record/insert", "", body);
  EXPECT_TRUE(reply.Ok()) << reply.body;
}

// The tests add orders to the server that holds the seeded ones, so expectations pick rows by
// order number, compare a before with an after, name the orders they ask for, or use a date range
// of their own such as March 2001. A new test needs order numbers and dates that do not fall into
// the ranges of the others.
class HomeTileRoutesTest : public SharedServerTest<HomeTileRoutesTest> {
 public:
  // The days are counted from today through DayText, so that overdue days and list windows come
  // out alike on whichever day the tests run. Each order is set up so that a given list has a
  // particular reason to take it or leave it.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    const std::string join = ProcessIdOf(admin, "套口");
    // Overdue by 2 with 876 of 1000 pieces received at the last process (and some at the first).
    const long long late = AddOrder(
        admin, "HT-LATE", R"("dOrderDate":")" + DayText(-2) + R"(","dJiaohuoDate":")" + DayText(-2) + "\"", 500);
    AddRecord(admin, late, "HT-LATE", join, "zhangsan", 1, 876, 1.0, DayText(-1) + " 10:00:00");
    // These receipts are at the first process of the chain and must not count as progress. If the
    // list added them, HT-LATE would stand at 1876 of 1000 pieces instead of 876.
    AddRecord(admin, late, "HT-LATE", ProcessIdOf(admin, "横机"), "zhangsan", 1, 1000, 1.0, DayText(-1) + " 09:00:00");
    // HT-SOON and HT-FAR mirror each other. The first is due tomorrow but was ordered ten days
    // ago, so it belongs to the near due list and not to the new orders; the second was ordered
    // yesterday but is due in thirty days, so it belongs the other way round.
    AddOrder(admin, "HT-SOON", R"("dOrderDate":")" + DayText(-10) + R"(","dJiaohuoDate":")" + DayText(1) + "\"", 5);
    AddOrder(admin, "HT-FAR", R"("dOrderDate":")" + DayText(-1) + R"(","dJiaohuoDate":")" + DayText(30) + "\"", 5);
    // Both dates are today, which would put the order on the near due and the new list; the void
    // flag alone has to keep it off.
    AddOrder(admin, "HT-VOID",
             R"("bInvalid":1,"dOrderDate":")" + DayText(0) + R"(","dJiaohuoDate":")" + DayText(0) + "\"", 5);
    // Due yesterday and not voided, so on the near due list only the finished flag can keep this
    // order out.
    AddOrder(admin, "HT-DONE",
             R"("isFinished":1,"dFinishedDate":")" + DayText(0) + R"(","dOrderDate":")" + DayText(-20) +
                 R"(","dJiaohuoDate":")" + DayText(-1) + "\"",
             5);
  }

 protected:
  // The fields are copied out of the reply, whose document is gone once List returns. hasExpire is
  // kept apart from expire because the lists differ there: some leave the member out altogether,
  // while the new orders send it as an empty string when no finish can be reckoned.
  struct ListRow {
    std::string number;
    double quantity = 0;
    long long overdays = 0;
    std::string due, expire;
    bool hasExpire = false;
  };
  // The meaning of quantity depends on the path: the near due list sends the percentage done
  // there, the new orders send the pieces ordered. A reply whose data is no array gives an empty
  // vector after its failed check, so the caller's search for an order fails instead of the
  // parsing.
  std::vector<ListRow> List(const std::string& path) {
    HttpReply reply = client_.Call("GET", "/order/report/homepage/" + path);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<ListRow> rows;
    if (!reply.Data().IsArray()) return rows;
    for (const auto& e : reply.Data().GetArray()) {
      ListRow row;
      row.number = e["cWeaveOrder"].GetString();
      row.quantity = e["nTotalQuantity"].GetDouble();
      row.overdays = e["overdays"].GetInt64();
      row.due = e["dJiaohuoDate"].GetString();
      if (e.HasMember("expiredate")) row.hasExpire = true, row.expire = e["expiredate"].GetString();
      rows.push_back(row);
    }
    return rows;
  }
  // The pointer leads into the vector passed in and lasts only as long as that vector stays
  // unchanged, so callers keep the list in a named variable. Null means the order is not listed,
  // and the tests assert against that before they read a field.
  static const ListRow* Find(const std::vector<ListRow>& rows, const std::string& number) {
    for (const auto& row : rows)
      if (row.number == number) return &row;
    return nullptr;
  }
};

TEST_F(HomeTileRoutesTest, EachOrderListTakesItsOrdersWithProgressOverdueDaysAndExpectedFinish) {
  const auto nearDue = List("close/expire/order");
  ASSERT_NE(Find(nearDue, "HT-LATE"), nullptr);
  EXPECT_NEAR(Find(nearDue, "HT-LATE")->quantity, 87.6, 1e-9);  // 876 of 1000 at the last process
  // Overdue days are today less the due day, with the sign kept: due two days ago gives 2, and
  // HT-SOON, due tomorrow, gives -1.
  EXPECT_EQ(Find(nearDue, "HT-LATE")->overdays, 2);
  ASSERT_NE(Find(nearDue, "HT-SOON"), nullptr);
  EXPECT_EQ(Find(nearDue, "HT-SOON")->overdays, -1);
  EXPECT_EQ(Find(nearDue, "HT-SOON")->quantity, 0.0);
  for (const char* left : {"HT-FAR", "HT-VOID", "HT-DONE"}) EXPECT_EQ(Find(nearDue, left), nullptr) << left;
  // The due days are year-month-day texts, so comparing them as strings compares them as dates.
  // Equal days may stand next to each other.
  for (size_t i = 1; i < nearDue.size(); ++i) EXPECT_LE(nearDue[i - 1].due, nearDue[i].due);
  EXPECT_LE(nearDue.size(), 100u);
  EXPECT_FALSE(Find(nearDue, "HT-LATE")->hasExpire);

  const auto fresh = List("new/create/order");
  ASSERT_NE(Find(fresh, "HT-LATE"), nullptr);
  EXPECT_EQ(Find(fresh, "HT-LATE")->quantity, 1000.0);
  // Two days in and 87.6 % done: about 2.3 days after the order day's noon.
  const std::string expire = Find(fresh, "HT-LATE")->expire;
  // Nineteen characters are a date, a space and a time to the second. The length is asserted first
  // because the substr calls below take the date from the front.
  ASSERT_EQ(expire.size(), 19u) << expire;
  // Two days divided by 0.876 is about 2.28, which from an order day two days back lands around
  // today. The hour at which the test runs moves the result, so a day on either side is allowed.
  EXPECT_GE(expire.substr(0, 10), DayText(-1));
  EXPECT_LE(expire.substr(0, 10), DayText(1));
  ASSERT_NE(Find(fresh, "HT-FAR"), nullptr);
  EXPECT_EQ(Find(fresh, "HT-FAR")->expire, "");  // nothing received yet
  for (const char* left : {"HT-SOON", "HT-VOID", "HT-DONE"}) EXPECT_EQ(Find(fresh, left), nullptr) << left;

  // This list goes by the work recorded: HT-SOON and HT-FAR have no record at any process and are
  // taken whatever their dates, while HT-LATE has receipts and is left out.
  const auto unscheduled = List("unscheduled/order");
  EXPECT_NE(Find(unscheduled, "HT-SOON"), nullptr);
  EXPECT_NE(Find(unscheduled, "HT-FAR"), nullptr);
  for (const char* left : {"HT-LATE", "HT-VOID", "HT-DONE"}) EXPECT_EQ(Find(unscheduled, left), nullptr) << left;
  EXPECT_FALSE(Find(unscheduled, "HT-SOON")->hasExpire);
}

TEST_F(HomeTileRoutesTest, OrderOutputListsEveryPeriodAndCountsAnOrderInItsDay) {
  struct Case {
    int timeType;
    size_t periods;
    std::string first, last;
  };
  // Months are labelled by number whichever year the type stands for, and the seven days run from
  // six days ago to today. Type 2 has its eight periods counted but leaves first empty, which
  // skips the label checks below.
  const Case cases[] = {{5, 12, "1月", "12月"},
                        {9, 12, "1月", "12月"},
                        {10, 12, "1月", "12月"},
                        {3, 7, DayText(-6, "%m-%d"), DayText(0, "%m-%d")},
                        {2, 8, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeType);
    HttpReply reply =
        client_.Call("GET", "/order/report/homepage/order/statistics", "nTimeType=" + std::to_string(c.timeType));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ASSERT_EQ(reply.Data().Size(), c.periods);
    if (!c.first.empty()) {
      EXPECT_EQ(std::string(reply.Data()[0]["cShow"].GetString()), c.first);
      EXPECT_EQ(std::string(reply.Data()[static_cast<unsigned>(c.periods - 1)]["cShow"].GetString()), c.last);
    }
  }
  // Element 6 is the last of the seven days, that is today. The three values are returned by copy
  // because the reply they are read from ends with the call.
  auto today = [this] {
    HttpReply reply = client_.Call("GET", "/order/report/homepage/order/statistics", "nTimeType=3");
    const auto& last = reply.Data()[6];
    return std::tuple(last["nTotalQuantity"].GetInt64(), last["nTotalNumber"].GetInt64(),
                      last["dTotalPrice"].GetDouble());
  };
  // Other orders dated today may already be on the server, so the test measures the increase and
  // not the totals.
  const auto before = today();
  AddOrder(client_, "HT-OUT", R"("fUnitPrice":2.5,"dOrderDate":")" + DayText(0) + "\"", 4);
  AddOrder(client_, "HT-OUT-VOID", R"("bInvalid":1,"fUnitPrice":2.5,"dOrderDate":")" + DayText(0) + "\"", 4);
  const auto after = today();
  // The valid order adds two cells of 4, so 8 pieces, one order and 8 times 2.5 = 20.0 in money.
  // Had the voided one been counted too, the differences would be 16, 2 and 40.
  EXPECT_EQ(std::get<0>(after) - std::get<0>(before), 8);
  EXPECT_EQ(std::get<1>(after) - std::get<1>(before), 1);
  EXPECT_NEAR(std::get<2>(after) - std::get<2>(before), 20.0, 1e-9);
  EXPECT_EQ(client_.Call("GET", "/order/report/homepage/order/statistics", "nTimeType=7").Code(), "100400");
}

TEST_F(HomeTileRoutesTest, WorkerOutputSumsPiecesDefectsReworksAndWagesInTheRangeAtTheProcess) {
  // The records lie in March 2001 so that no other worker's output falls into the range, which is
  // what lets the test assert exactly one row below.
  const long long id = AddOrder(client_, "HT-WORK", R"("dOrderDate":"2001-03-01")", 50);
  const std::string knit = ProcessIdOf(client_, "横机"), join = ProcessIdOf(client_, "套口");
  AddRecord(client_, id, "HT-WORK", knit, "ht-worker", 1, 30, 1.5, "2001-03-05 08:00:00");
  AddRecord(client_, id, "HT-WORK", knit, "ht-worker", 1, 20, 1.5, "2001-03-06 17:00:00");
  AddRecord(client_, id, "HT-WORK", knit, "ht-worker", 0, 99, 1.5, "2001-03-05 08:00:00");  // a send
  AddRecord(client_, id, "HT-WORK", join, "ht-worker", 1, 10, 2.0, "2001-03-05 09:00:00");  // another process
  AddRecord(client_, id, "HT-WORK", knit, "ht-worker", 1, 7, 1.5, "2001-03-07 08:00:00");   // after the range
  // Type 0 is a defect and 1 a rework. All three are dated 10:00 on the last day, before the noon
  // end used in one of the cases, so that case loses a receipt but none of these.
  for (const auto& [type, num, process] : {std::tuple{0, 2, knit}, {1, 3, knit}, {0, 4, join}}) {
    const std::string body = R"({"cWeaveOrder":"HT-WORK","cUserID":"ht-worker","nType":)" + std::to_string(type) +
                             R"(,"nNum":)" + std::to_string(num) + R"(,"nProcessID":)" + process +
                             R"(,"dDate":"2001-03-06 10:00:00"})";
    ASSERT_TRUE(client_.Call("POST", "/basic/test/rework/insert", "", body).Ok());
  }
  // A plain end date takes in its whole day, an end with a time stops there, and process 0 adds up
  // all processes. At 横机, 30 + 20 pieces at 1.5 pay 75.0; 套口 adds 10 at 2.0, giving 60 pieces and
  // 95.0. With the end at noon on the 6th the receipt of 17:00 drops out, leaving 30 pieces and
  // 45.0.
  struct Case {
    std::string process, end;
    long long pieces, defects, reworks;
    double wages;
  } cases[] = {{knit, "2001-03-06", 50, 2, 3, 75.0},
               {"0", "2001-03-06", 60, 6, 3, 95.0},
               {knit, "2001-03-06 12:00:00", 30, 2, 3, 45.0},
               {join, "2001-03-06", 10, 4, 0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process + " to " + c.end);
    HttpReply reply = client_.Call("GET", "/order/report/homepage/worker/output/statistics",
                                   "nProcessID=" + c.process + "&sDateStart=2001-03-05&sDateEnd=" + UrlEscape(c.end));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ASSERT_EQ(reply.Data().Size(), 1u) << reply.body;
    const auto& row = reply.Data()[0];
    EXPECT_EQ(std::string(row["cShow"].GetString()), "ht-worker");  // no staff member of that id
    EXPECT_EQ(row["nReceiptNum"].GetInt64(), c.pieces);
    EXPECT_EQ(row["nDefective"].GetInt64(), c.defects);
    EXPECT_EQ(row["nRework"].GetInt64(), c.reworks);
    EXPECT_NEAR(row["fZGJ"].GetDouble(), c.wages, 1e-9);
  }
  // Without a range the request is refused, not answered over all time.
  EXPECT_EQ(client_.Call("GET", "/order/report/homepage/worker/output/statistics", "nProcessID=0").Code(), "100400");
}

// A process of the test's own on open, finished and voided orders: the range's sends and receipts,
// yesterday's receipts and the open orders' pieces; other processes keep their own sums.
TEST_F(HomeTileRoutesTest, ProcessStatisticsSumTheRangeYesterdayAndTheOpenOrdersOfTheChain) {
  // No other test writes records at this new process, so its sums can be checked exactly although
  // the route reports on the whole server.
  HttpReply added = client_.Call("POST", "/basic/process/insert", "", R"({"cName":"HT-定型"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  // The new ID is accepted as a string or as a number, and kept as text for splicing.
  const std::string process =
      added.Data().IsString() ? added.Data().GetString() : std::to_string(added.Data().GetInt64());
  // The chain is the one process alone, from 0 to it and from it to 0. Unlike in AddOrder, extra
  // stands directly after a value here, so it must begin with its own comma and may be empty.
  auto order = [&](const std::string& number, const std::string& extra, int pieces) {
    const std::string body = R"({"rd":{"cWeaveOrder":")" + number + R"(","nTotalQuantity":)" + std::to_string(pieces) +
                             extra + R"(},"details":[{"nRowNo":0,"nQuantity":)" + std::to_string(pieces) +
                             R"(,"cChiMa":"S"}],"prosetWeavList":[{"nProcessID":0,)" + R"("nNextProcessID":)" +
                             process + R"(},{"nProcessID":)" + process + R"(,"nNextProcessID":0}]})";
    EXPECT_TRUE(client_.Call("POST", "/order/mgn/add", "", body).Ok()) << number;
    HttpReply found = client_.Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Data()["ID"].GetInt64();
  };
  // The three sizes are far apart so that a wrongly counted order can be told from the sum: 60 is
  // right, 160 would include the finished order and 1060 the voided one.
  const long long open = order("HT-PS-OPEN", "", 60);
  order("HT-PS-DONE", R"(,"isFinished":1)", 100);
  order("HT-PS-VOID", R"(,"bInvalid":1)", 1000);
  AddRecord(client_, open, "HT-PS-OPEN", process, "ht-ps", 0, 40, 1.0, DayText(0) + " 08:00:00");
  // A receipt in the last second of today checks that a range ending on a date reaches to the end
  // of that day.
  AddRecord(client_, open, "HT-PS-OPEN", process, "ht-ps", 1, 30, 1.0, DayText(0) + " 23:59:59");
  AddRecord(client_, open, "HT-PS-OPEN", process, "ht-ps", 1, 5, 1.0, DayText(-1) + " 12:00:00");
  AddRecord(client_, open, "HT-PS-OPEN", process, "ht-ps", 0, 9, 1.0, "2001-01-02 12:00:00");
  // An empty start or end leaves that side open. Both empty gives 40 + 9 = 49 sent and 30 + 5 = 35
  // received; an end in January 2001 leaves only the 9. A range that starts tomorrow has no
  // records, yet the process must still be listed, with zeros.
  struct Case {
    std::string start, end;
    long long send, recv;
  } cases[] = {{DayText(0), DayText(0), 40, 30},
               {DayText(-1), DayText(0), 40, 35},
               {"", "", 49, 35},
               {"", "2001-01-02", 9, 0},
               {DayText(1), "", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " to " + c.end);
    HttpReply reply = client_.Call("GET", "/order/report/homepage/process/statistics",
                                   "sDateStart=" + c.start + "&sDateEnd=" + c.end);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    const rapidjson::Value* row = nullptr;
    for (const auto& e : reply.Data().GetArray())
      if (std::to_string(e["nProcessId"].GetInt64()) == process) row = &e;
    ASSERT_NE(row, nullptr) << reply.body;
    EXPECT_EQ(std::string((*row)["cName"].GetString()), "HT-定型");
    EXPECT_EQ((*row)["nSend"].GetInt64(), c.send);
    EXPECT_EQ((*row)["nRecv"].GetInt64(), c.recv);
    EXPECT_EQ((*row)["nReceiptNum"].GetInt64(), c.recv);
    // Yesterday's receipts and the open pieces do not follow the range asked for: they stay 5 and
    // 60 in every case, even where the range holds nothing.
    EXPECT_EQ((*row)["nYesterdayReceiptNum"].GetInt64(), 5);
    EXPECT_EQ((*row)["nQuantity"].GetInt64(), 60) << "the open order only";
  }
  // A word in place of a date and a thirteenth month are both refused; an empty value beside them
  // is not what is at fault, since empty bounds are accepted above.
  for (const char* bad : {"sDateStart=yesterday&sDateEnd=", "sDateStart=&sDateEnd=2001-13-01"})
    EXPECT_EQ(client_.Call("GET", "/order/report/homepage/process/statistics", bad).Code(), "100400") << bad;
}

// The backlog: one element per order and link of its chain with the pieces sent and received at
// that process, the open orders or the quoted list's, a page at a time; a malformed list refused.
TEST_F(HomeTileRoutesTest, TheBacklogListsEachOrdersChainForTheOpenOrListedOrdersAPageAtATime) {
  const long long id = AddOrder(client_, "HT-GX1", R"("dJiaohuoDate":"2031-01-01")", 10);
  AddOrder(client_, "HT-GX2", R"("isFinished":1)", 10);
  const std::string knit = ProcessIdOf(client_, "横机");
  AddRecord(client_, id, "HT-GX1", knit, "ht-gx", 0, 12, 1.0, "2030-01-01 08:00:00");
  AddRecord(client_, id, "HT-GX1", knit, "ht-gx", 1, 7, 1.0, "2030-01-02 08:00:00");
  auto ask = [&](const std::string& orders, int page, int size) {
    return client_.Call(
        "GET", "/order/report/gx/expectant",
        "cWeaveOrders=" + UrlEscape(orders) + "&nPage=" + std::to_string(page) + "&nSize=" + std::to_string(size));
  };
  auto numbers = [](const HttpReply& reply) {
    std::vector<std::string> found;
    for (const auto& e : reply.Data().GetArray()) found.push_back(e["cWeaveOrder"].GetString());
    return found;
  };
  // Two orders of two processes give four elements. The chain's start record, with process 0,
  // gives none, or there would be six. The numbers are quoted, and blanks after the comma are
  // allowed.
  HttpReply listed = ask("'HT-GX1', 'HT-GX2'", 1, 200);
  ASSERT_TRUE(listed.Ok()) << listed.body;
  EXPECT_EQ(numbers(listed), (std::vector<std::string>{"HT-GX1", "HT-GX1", "HT-GX2", "HT-GX2"}))
      << "the listed orders, finished or not, each process of the chain";
  const auto& first = listed.Data()[0];
  EXPECT_EQ(std::string(first["cur_pro_name"].GetString()), "横机");
  EXPECT_EQ(first["nSendNum"].GetInt64(), 12);
  EXPECT_EQ(first["nRecvNum"].GetInt64(), 7);
  // The order's pieces are both cells together, 2 times 10. The next element is the same order at
  // 套口, where nothing was recorded, so the 12 sent at 横机 must not appear there.
  EXPECT_EQ(first["nTotalQuantity"].GetInt64(), 20);
  EXPECT_EQ(first["nShipNum"].GetInt64(), 0);
  EXPECT_EQ(std::string(first["dJiaohuoDate"].GetString()), "2031-01-01");
  EXPECT_EQ(listed.Data()[1]["nSendNum"].GetInt64(), 0);
  // Pages of the list: 3 elements on the first, 1 on the second, none after.
  EXPECT_EQ(ask("'HT-GX1','HT-GX2'", 1, 3).Data().Size(), 3u);
  // With four elements and pages of three, page 2 holds only the fourth, which is the last process
  // of HT-GX2. A page after the end is an empty list and not an error.
  EXPECT_EQ(numbers(ask("'HT-GX1','HT-GX2'", 2, 3)), (std::vector<std::string>{"HT-GX2"}));
  EXPECT_EQ(ask("'HT-GX1','HT-GX2'", 3, 3).Data().Size(), 0u);
  // All open orders: HT-GX1 but not the finished HT-GX2.
  HttpReply open = ask("", 1, 1000);
  ASSERT_TRUE(open.Ok()) << open.body;
  const auto all = numbers(open);
  EXPECT_EQ(std::count(all.begin(), all.end(), "HT-GX1"), 2);
  EXPECT_EQ(std::count(all.begin(), all.end(), "HT-GX2"), 0);
  // One way each to break the form: no quotes, a comma with nothing after it, no comma between
  // numbers, an empty number, a quote left open, and a quote inside a number.
  for (const char* bad : {"HT-GX1", "'HT-GX1',", "'HT-GX1' 'HT-GX2'", "''", "'HT-GX1", "'a'b'"})
    EXPECT_EQ(ask(bad, 1, 10).Code(), "100400") << bad;
  // A quote cannot reach the statement: the text stays one number.
  EXPECT_TRUE(ask("'HT-GX1'') OR 1=1 --'", 1, 10).Code() == "100400");
  // Pages are counted from 1, so page 0 is refused even with a well-formed list.
  EXPECT_EQ(ask("'HT-GX1', 'HT-GX2'", 0, 10).Code(), "100400");
}

// The backlog's chain as the order keeps it: the link's own process name before the process's, the
// latest due day of the chain (its start record's too) as the expected finish unless the order
// has its finishing day; and a page read after a write (a receipt, a new order) shows it, however
// the pages before were read.
TEST_F(HomeTileRoutesTest, TheBacklogReadsTheChainsNamesAndDueDaysAndFollowsEveryWrite) {
  const std::string knit = ProcessIdOf(client_, "横机"), join = ProcessIdOf(client_, "套口");
  const auto addOrder = [&](const std::string& number, const std::string& extra) {
    // The latest due day sits on the start record: 2031-05-09 against 05-01 and 05-03 on the
    // links. Reading only the links that carry a process would give 05-03. Just the 横机 link has a
    // name of its own, so 套口 has to fall back on the process's name. extra needs a leading comma.
    const std::string body =
        R"({"rd":{"cWeaveOrder":")" + number + R"(","nTotalQuantity":8)" + extra +
        R"(},"details":[{"nRowNo":0,"nQuantity":8,"cChiMa":"S","cMainClrName":"C01"}],"prosetWeavList":[)" +
        R"({"nProcessID":0,"nNextProcessID":)" + knit + R"(,"cDeliveryDate":"2031-05-09"},)" + R"({"nProcessID":)" +
        knit + R"(,"nNextProcessID":)" + join + R"(,"cProcessName":"机织","cDeliveryDate":"2031-05-01"},)" +
        R"({"nProcessID":)" + join + R"(,"nNextProcessID":0,"cDeliveryDate":"2031-05-03"}]})";
    EXPECT_TRUE(client_.Call("POST", "/order/mgn/add", "", body).Ok()) << number;
    HttpReply found = client_.Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Ok() && found.Data().IsObject() ? found.Data()["ID"].GetInt64() : 0;
  };
  const long long open = addOrder("HT-GXD1", "");
  // The finishing day, 2031-04-30, is earlier than every due day of the chain, so it can appear as
  // the expected finish only if it takes precedence and is not merely one more date in the
  // maximum.
  addOrder("HT-GXD2", R"(,"dFinishedDate":"2031-04-30")");
  const auto ask = [&](const std::string& orders, int page, int size) {
    return client_.Call(
        "GET", "/order/report/gx/expectant",
        "cWeaveOrders=" + UrlEscape(orders) + "&nPage=" + std::to_string(page) + "&nSize=" + std::to_string(size));
  };
  struct Case {
    int element;
    const char *number, *process, *expected;
  } cases[] = {{0, "HT-GXD1", "机织", "2031-05-09"},
               {1, "HT-GXD1", "套口", "2031-05-09"},
               {2, "HT-GXD2", "机织", "2031-04-30"},
               {3, "HT-GXD2", "套口", "2031-04-30"}};
  HttpReply listed = ask("'HT-GXD1','HT-GXD2'", 1, 10);
  ASSERT_TRUE(listed.Ok()) << listed.body;
  ASSERT_EQ(listed.Data().Size(), 4u) << listed.body;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const auto& e = listed.Data()[c.element];
    EXPECT_EQ(std::string(e["cWeaveOrder"].GetString()), c.number);
    EXPECT_EQ(std::string(e["cur_pro_name"].GetString()), c.process);
    EXPECT_EQ(std::string(e["cExpectedDate"].GetString()), c.expected);
  }
  // The first page read, a receipt written, the second page: it shows the receipt.
  ASSERT_EQ(ask("'HT-GXD1','HT-GXD2'", 1, 1).Data()[0]["nRecvNum"].GetInt64(), 0);
  AddRecord(client_, open, "HT-GXD1", join, "ht-gx", 1, 6, 1.0, "2030-01-03 08:00:00");
  // With pages of one element, page 2 is HT-GXD1 at 套口, the process the 6 pieces were just
  // received at.
  HttpReply second = ask("'HT-GXD1','HT-GXD2'", 2, 1);
  ASSERT_EQ(second.Data().Size(), 1u);
  EXPECT_EQ(second.Data()[0]["nRecvNum"].GetInt64(), 6);
  // All open orders: a new one shows on the page read after it was written.
  const auto openNumbers = [&] {
    std::vector<std::string> found;
    for (const auto& e : ask("", 1, 1000).Data().GetArray()) found.push_back(e["cWeaveOrder"].GetString());
    return found;
  };
  const auto before = openNumbers();
  EXPECT_EQ(std::count(before.begin(), before.end(), "HT-GXD3"), 0);
  addOrder("HT-GXD3", "");
  const auto after = openNumbers();
  EXPECT_EQ(std::count(after.begin(), after.end(), "HT-GXD3"), 2) << "one element per process of its chain";
  // This page would begin about a billion elements in, and still has to come back as an empty
  // list.
  EXPECT_EQ(ask("", 1000000, 1000).Data().Size(), 0u) << "a page past the end";
}

// The production progress page: per process the pieces of the listed orders, and one grid row per
// order, cell and link, the previous process's receipts as what waits at the next one.
TEST_F(HomeTileRoutesTest, ProgressChartAndGridSumTheListedOrdersPerCellAndLinkAPageAtATime) {
  const long long id = AddOrder(client_, "HT-PG1", "\"nLock\":0", 10);
  AddOrder(client_, "HT-PG2", R"("isFinished":1)", 5);
  AddOrder(client_, "HT-PGV", R"("bInvalid":1)", 5);
  const std::string knit = ProcessIdOf(client_, "横机"), join = ProcessIdOf(client_, "套口");
  // Colour and size are written here, which AddRecord leaves out, because the grid sets the pieces
  // of a record against one cell. Everything recorded is in size S, so the M rows must stay at
  // zero.
  auto record = [&](const std::string& process, int type, int pieces, const std::string& size) {
    const std::string body = R"({"cWeaveOrder":"HT-PG1","nOrderId":)" + std::to_string(id) + R"(,"nProcessID":)" +
                             process + R"(,"cUserID":"ht-pg","nRecordType":)" + std::to_string(type) +
                             R"(,"nReceiptNum":)" + std::to_string(pieces) +
                             R"(,"dRecordTime":"2030-02-01 08:00:00","cMainClrName":"C01","cChiMa":")" + size + "\"}";
    EXPECT_TRUE(client_.Call("POST", "/basic/test/trans/record/insert", "", body).Ok());
  };
  record(knit, 0, 10, "S");
  record(knit, 1, 8, "S");
  record(join, 1, 3, "S");
  // Type 1 is a rework of 2 pieces and type 0 a defect of 5, both in the same cell and process.
  // The grid's rework must be 2; a sum that ignored the type would give 7.
  for (const auto& [type, pieces] : {std::pair{1, 2}, std::pair{0, 5}}) {
    const std::string body = R"({"cWeaveOrder":"HT-PG1","nProcessID":)" + join + R"(,"nType":)" + std::to_string(type) +
                             R"(,"nNum":)" + std::to_string(pieces) + R"(,"cMainClrName":"C01","cChiMa":"S"})";
    EXPECT_TRUE(client_.Call("POST", "/basic/test/rework/insert", "", body).Ok());
  }
  // These routes take plain numbers split by commas, without the quotes the backlog asks for, and
  // the chart is sent the page and process parameters as well.
  auto ask = [&](const std::string& path, const std::string& orders, const std::string& process, int page, int size) {
    return client_.Call("GET", "/order/report/production/progress/" + path,
                        "cWeaveOrders=" + UrlEscape(orders) + "&nProcessID=" + process +
                            "&nPage=" + std::to_string(page) + "&nSize=" + std::to_string(size));
  };

  HttpReply chart = ask("chart", "HT-PG1", "0", 1, 50);
  ASSERT_TRUE(chart.Ok()) << chart.body;
  ASSERT_EQ(chart.Data().Size(), 2u) << "only the processes of the order's chain: " << chart.body;
  // The quantity is the pieces ordered, 2 times 10, at each process of the chain, however many
  // have arrived there. Only sends and receipts differ: 10 and 8 at 横机, none and 3 at 套口.
  struct Bar {
    std::string process, name;
    long long quantity, send, recv;
  } bars[] = {{knit, "横机", 20, 10, 8}, {join, "套口", 20, 0, 3}};
  for (rapidjson::SizeType i = 0; i < 2; ++i) {
    const auto& e = chart.Data()[i];
    EXPECT_EQ(std::to_string(e["nProcessID"].GetInt64()), bars[i].process);
    // The reply carries the process ID under two spellings that differ in the last letter, and
    // both must hold the same value.
    EXPECT_EQ(std::to_string(e["nProcessId"].GetInt64()), bars[i].process);
    EXPECT_EQ(std::string(e["cName"].GetString()), bars[i].name);
    EXPECT_EQ(e["nQuantity"].GetInt64(), bars[i].quantity);
    EXPECT_EQ(e["nSend"].GetInt64(), bars[i].send);
    EXPECT_EQ(e["nRecv"].GetInt64(), bars[i].recv);
  }

  // Cells times links: 2 x 2 an order, the voided one never.
  const struct {
    std::string orders, process;
    std::string count;
  } counts[] = {{"HT-PG1,HT-PG2", "0", "8"}, {" HT-PG1 , ,HT-PG2", knit, "4"}, {"HT-PGV", "0", "0"}};
  // Two orders give 8 rows, the finished one included, and naming a process halves that to 4.
  // Blanks around a number and an empty entry between commas are passed over, while a voided order
  // gives 0 and not an error.
  for (const auto& c : counts) {
    HttpReply count = ask("grid/count", c.orders, c.process, 1, 50);
    ASSERT_TRUE(count.Ok()) << count.body;
    // The count may arrive as a string or a number, so both are turned into text before the
    // comparison.
    EXPECT_EQ(count.Data().IsString() ? std::string(count.Data().GetString()) : std::to_string(count.Data().GetInt64()),
              c.count)
        << c.orders << " at " << c.process;
  }

  HttpReply grid = ask("grid", "HT-PG1", "0", 1, 50);
  ASSERT_TRUE(grid.Ok()) << grid.body;
  ASSERT_EQ(grid.Data().Size(), 4u) << grid.body;
  // Rows run by process along the chain and then by cell. At 横机 the quantity is the cell's 10. At
  // 套口 it is what 横机 has handed back in that size: 8 for S and 0 for M, where nothing was
  // received.
  struct Row {
    std::string name, size;
    long long quantity, send, recv, rework;
  } rows[] = {
      {"横机", "S", 10, 10, 8, 0}, {"横机", "M", 10, 0, 0, 0}, {"套口", "S", 8, 0, 3, 2}, {"套口", "M", 0, 0, 0, 0}};
  for (rapidjson::SizeType i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& e = grid.Data()[i];
    EXPECT_EQ(std::string(e["cWeaveOrder"].GetString()), "HT-PG1");
    EXPECT_EQ(std::string(e["cName"].GetString()), rows[i].name);
    EXPECT_EQ(std::string(e["cChiMa"].GetString()), rows[i].size);
    EXPECT_EQ(std::string(e["cMainClrName"].GetString()), "C01");
    EXPECT_EQ(std::string(e["cKuanhao"].GetString()), "K-HT-PG1");
    EXPECT_EQ(std::string(e["cCusName"].GetString()), "首页客户");
    EXPECT_EQ(e["nTotalQuantity"].GetInt64(), 10);
    EXPECT_EQ(e["nQuantity"].GetInt64(), rows[i].quantity)
        << "the previous process's receipts, the cell's at the first";
    EXPECT_EQ(e["nSend"].GetInt64(), rows[i].send);
    EXPECT_EQ(e["nRecv"].GetInt64(), rows[i].recv);
    EXPECT_EQ(e["nRework"].GetInt64(), rows[i].rework) << "reworks only, not defects";
  }

  // Pages of 3 over both orders: the rows in the same order as one page of all.
  std::vector<std::string> whole, paged;
  for (const auto& e : ask("grid", "HT-PG1,HT-PG2", "0", 1, 50).Data().GetArray())
    whole.push_back(std::string(e["cWeaveOrder"].GetString()) + e["cName"].GetString() + e["cChiMa"].GetString());
  ASSERT_EQ(whole.size(), 8u);
  for (int page = 1; page <= 4; ++page) {
    HttpReply part = ask("grid", "HT-PG1,HT-PG2", "0", page, 3);
    ASSERT_TRUE(part.Ok()) << part.body;
    // Eight rows in pages of three come as 3, 3, 2 and then 0. Page 4 is asked for so that reading
    // past the end is covered too.
    EXPECT_EQ(part.Data().Size(), page < 3 ? 3u : page == 3 ? 2u : 0u) << page;
    for (const auto& e : part.Data().GetArray())
      paged.push_back(std::string(e["cWeaveOrder"].GetString()) + e["cName"].GetString() + e["cChiMa"].GetString());
  }
  // Comparing the joined pages with the single page finds a row repeated or lost at a page edge,
  // which the sizes alone would not show.
  EXPECT_EQ(paged, whole);
  EXPECT_EQ(ask("grid", "HT-PG1", join, 1, 50).Data().Size(), 2u);

  // The loop runs from 0 to 1000 inclusive and so makes 1001 numbers. The comma at the end adds
  // only an empty entry, which these routes pass over, so it is the length of the list that is
  // refused.
  std::string tooMany;
  for (int i = 0; i <= 1000; ++i) tooMany += "N" + std::to_string(i) + ",";
  for (const char* path : {"chart", "grid/count", "grid"})
    EXPECT_EQ(ask(path, tooMany, "0", 1, 50).Code(), "100400") << path;
  EXPECT_EQ(ask("grid", "HT-PG1", "0", 0, 50).Code(), "100400");
  EXPECT_EQ(ask("grid", "HT-PG1", "0", 1, 1001).Code(), "100400");
}

// The chart over a chain that passes a process twice, records at a process outside the chain, and
// the chain changed afterwards: the links' stored process columns follow the change.
TEST_F(HomeTileRoutesTest, ProgressChartCountsAnOrderOncePerProcessAndFollowsAChangedChain) {
  const std::string knit = ProcessIdOf(client_, "横机"), join = ProcessIdOf(client_, "套口"),
                    iron = ProcessIdOf(client_, "整烫");
  // Builds the chain's JSON array from pairs of process and next process, putting a comma before
  // each link but the first. The caller supplies the links from and to 0 itself.
  const auto chain = [](const std::vector<std::pair<std::string, std::string>>& links) {
    std::string text;
    for (const auto& [process, next] : links)
      text +=
          std::string(text.empty() ? "" : ",") + R"({"nProcessID":)" + process + R"(,"nNextProcessID":)" + next + "}";
    return "[" + text + "]";
  };
  const std::string cells = R"("details":[{"nRowNo":0,"nQuantity":6,"cChiMa":"S","cMainClrName":"C01"},)"
                            R"({"nRowNo":1,"nQuantity":6,"cChiMa":"M","cMainClrName":"C01"}])";
  const std::string header = R"("cWeaveOrder":"HT-PG3","cKuanhao":"K-HT-PG3","nTotalQuantity":12)";
  // The chain runs 横机, 套口, 横机, so 横机 appears in two links of the same order. That is where
  // counting per link and counting per order come apart.
  ASSERT_TRUE(client_
                  .Call("POST", "/order/mgn/add", "",
                        "{\"rd\":{" + header + "}," + cells + R"(,"prosetWeavList":)" +
                            chain({{"0", knit}, {knit, join}, {join, knit}, {knit, "0"}}) + "}")
                  .Ok());
  HttpReply found = client_.Call("GET", "/order/mgn/get", "cOrder=HT-PG3");
  ASSERT_TRUE(found.Ok() && found.Data().HasMember("ID")) << found.body;
  const long long id = found.Data()["ID"].GetInt64();
  AddRecord(client_, id, "HT-PG3", knit, "ht-pg3", 0, 6, 1.0, "2030-02-01 08:00:00");
  // 整烫 is in no link of this order, so the record is the only thing that can bring the process
  // into the chart.
  AddRecord(client_, id, "HT-PG3", iron, "ht-pg3", 1, 4, 1.0, "2030-02-01 09:00:00");
  // Each process becomes its name followed by quantity, sends and receipts, so one string
  // comparison covers values, order and the absence of further processes.
  const auto bars = [&] {
    HttpReply chart = client_.Call("GET", "/order/report/production/progress/chart", "cWeaveOrders=HT-PG3");
    EXPECT_TRUE(chart.Ok()) << chart.body;
    std::string text;
    if (chart.Data().IsArray())
      for (const auto& e : chart.Data().GetArray())
        text += std::string(e["cName"].GetString()) + " " + std::to_string(e["nQuantity"].GetInt64()) + "/" +
                std::to_string(e["nSend"].GetInt64()) + "/" + std::to_string(e["nRecv"].GetInt64()) + "; ";
    return text;
  };
  const auto count = [&](const std::string& process) {
    // The grid has a row for each cell and link, so this number follows the links, where the chart
    // follows the order. A failed reply gives -1, which cannot be taken for a true count of 0.
    HttpReply reply = client_.Call("GET", "/order/report/production/progress/grid/count",
                                   "cWeaveOrders=HT-PG3&nProcessID=" + process);
    EXPECT_TRUE(reply.Ok() && reply.Data().IsInt64()) << reply.body;
    return reply.Data().IsInt64() ? reply.Data().GetInt64() : -1;
  };
  // The order has 12 pieces, and 横机 must show 12 and not 24 although the chain passes it twice. 整烫
  // has no ordered pieces, only its 4 received.
  EXPECT_EQ(bars(), "横机 12/6/0; 套口 12/0/0; 整烫 0/0/4; ") << "the order once at 横机, 整烫 by its record alone";
  EXPECT_EQ(count(knit), 4) << "two cells times two links at 横机";

  // The update sends the same ID, header and cells again with a chain of 套口 alone, so any
  // difference afterwards comes from the chain.
  ASSERT_TRUE(client_
                  .Call("POST", "/order/mgn/update", "",
                        "{\"rd\":{\"ID\":" + std::to_string(id) + "," + header + "}," + cells +
                            R"(,"prosetWeavList":)" + chain({{"0", join}, {join, "0"}}) + "}")
                  .Ok());
  // 横机 keeps a bar because of its 6 sent pieces, but its quantity drops to 0. 套口 is unchanged at
  // 12, and the grid now has its two cells on one link.
  EXPECT_EQ(bars(), "横机 0/6/0; 套口 12/0/0; 整烫 0/0/4; ") << "横机 left the chain, its record stays";
  EXPECT_EQ(count(knit), 0);
  EXPECT_EQ(count(join), 2);
}

TEST_F(HomeTileRoutesTest, YarnLossWeightsEqualTheMovementsAndReceiptsOfTheWorkerAndTheOrder) {
  // Ordered and finished today, so the order falls into the period of the worker averages, which
  // go by the finishing day, and of the order loss, which goes by the order day. At a weight of
  // 1.0 per piece, 76 pieces handed back weigh 76.0.
  const long long id = AddOrder(
      client_, "HT-LOSS",
      R"("fPerWeight":1.0,"isFinished":1,"dFinishedDate":")" + DayText(0) + R"(","dOrderDate":")" + DayText(0) + "\"",
      40);
  // Two drawings and one return show that each kind is added up on its own: 60 + 40 = 100 drawn
  // and 20 returned, not a net 80.
  for (const auto& [type, weight] : {std::pair{"领用", 60.0}, {"领用", 40.0}, {"退回", 20.0}}) {
    const std::string body = R"({"cWeaveOrder":"HT-LOSS","cUserID":"ht-yarn","cPersonName":"纱线工","cType":")" +
                             std::string(type) + R"(","fWeight":)" + std::to_string(weight) + R"(,"dDate":")" +
                             DayText(0) + "\"}";
    ASSERT_TRUE(client_.Call("POST", "/basic/test/yarn/move/insert", "", body).Ok());
  }
  AddRecord(client_, id, "HT-LOSS", ProcessIdOf(client_, "横机"), "ht-yarn", 1, 76, 1.0, DayText(0) + " 08:00:00");
  AddRecord(client_, id, "HT-LOSS", ProcessIdOf(client_, "横机"), "someone-else", 1, 5, 1.0, DayText(0) + " 08:00:00");
  // One worker and one order make the same weights appear under each route; only the label
  // changes, the person's name for the worker routes and the order number for the order route. The
  // immediate rate takes no period.
  struct Case {
    std::string path, query, show;
  } cases[] = {{"worker/average/lossrate", "nTimeType=8", "纱线工"},
               {"worker/immediate/lossrate", "", "纱线工"},
               {"order/lossrate", "nTimeType=3", "HT-LOSS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpReply reply = client_.Call("GET", "/order/report/homepage/" + c.path, c.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    const rapidjson::Value* row = nullptr;
    for (const auto& e : reply.Data().GetArray())
      if (c.show == e["cShow"].GetString()) row = &e;
    ASSERT_NE(row, nullptr) << reply.body;
    EXPECT_NEAR((*row)["LYWeight"].GetDouble(), 100.0, 1e-9);
    EXPECT_NEAR((*row)["THWeight"].GetDouble(), 20.0, 1e-9);
    EXPECT_NEAR((*row)["SFWeight"].GetDouble(), 76.0, 1e-9);  // the other worker drew no yarn on it
  }
  // The order route needs a period, and the worker average refuses one it does not know.
  EXPECT_EQ(client_.Call("GET", "/order/report/homepage/order/lossrate", "").Code(), "100400");
  EXPECT_EQ(client_.Call("GET", "/order/report/homepage/worker/average/lossrate", "nTimeType=6").Code(), "100400");
}

// The yarn loss sums as the routes' statement before the movements had stored columns gives them
// (drawn and returned per worker and order from the documents, read in the order they were written
// so that each pair adds its movements in that order, and the pieces the worker handed back on the
// order), in the reply's form. A worker's pairs are added by order number and an order's by worker,
// so that the weights' last bits do not hang on the plan SQLite picks.
std::string LossOverDocuments(loomserve::Connection& db, bool perOrder, const std::string& scope,
                              const std::vector<std::string>& binds) {
  // pair sums the movements per worker and order, taken keeps the pairs whose order passes scope
  // and adds the weight per piece, and handed sums the receipts for those orders. The left join
  // keeps a pair with yarn but no receipts, at weight 0. NOT INDEXED, CROSS JOIN and the unary
  // plus hold SQLite to a plan: no index on the movements, pairs as the outer loop, no index on
  // the record type. Changing them can change the last bits of the sums.
  const std::string sql =
      "WITH pair AS (SELECT json_extract(m.doc, '$.cUserID') AS w, json_extract(m.doc, '$.cWeaveOrder') AS ord, "
      "SUM(CASE WHEN json_extract(m.doc, '$.cType') = '领用' THEN IFNULL(json_extract(m.doc, '$.fWeight'), 0) ELSE 0 "
      "END) AS drawn, SUM(CASE WHEN json_extract(m.doc, '$.cType') = '退回' THEN IFNULL(json_extract(m.doc, "
      "'$.fWeight'), 0) ELSE 0 END) AS returned, MAX(substr(json_extract(m.doc, '$.dDate'), 1, 10)) AS newest, "
      "MAX(NULLIF(json_extract(m.doc, '$.cPersonName'), '')) AS person FROM f_yarn_move m NOT INDEXED WHERE m.ucode = "
      "?1 GROUP BY w, ord), taken AS (SELECT pair.*, (o.id + 0) AS oid, IFNULL(json_extract(o.doc, '$.fPerWeight'), 0) "
      "AS "
      "perWeight FROM pair CROSS JOIN f_order o ON o.ucode = ?1 AND json_extract(o.doc, '$.cWeaveOrder') = pair.ord "
      "WHERE "
      "IFNULL(pair.w, '') <> '' AND " +
      scope +
      "), handed AS (SELECT t.s_cUserID AS w, t.s_nOrderId AS oid, SUM(t.s_nReceiptNum) AS pieces FROM "
      "f_trans_record t WHERE t.ucode = ?1 AND +t.s_nRecordType = 1 AND t.s_nOrderId IN (SELECT oid FROM taken) "
      "GROUP BY t.s_cUserID, t.s_nOrderId) SELECT " +
      std::string(perOrder ? "taken.ord AS k, taken.ord"
                           : "taken.w AS k, IFNULL(MAX(taken.person), IFNULL(NULLIF((SELECT json_extract(u.doc, "
                             "'$.cUserName') FROM f_user u WHERE u.ucode = ?1 AND json_extract(u.doc, '$.cUserID') = "
                             "taken.w LIMIT 1), ''), taken.w))") +
      ", SUM(taken.drawn), SUM(taken.returned), SUM(IFNULL(handed.pieces, 0) * taken.perWeight) FROM taken LEFT JOIN "
      "handed ON handed.w = taken.w AND handed.oid = taken.oid GROUP BY k ORDER BY k";
  // SQLite counts parameters from 1, so binds[0] is ?1, the factory code that every part of the
  // statement filters by. The rest must match the placeholders used in scope, which is spliced in
  // as SQL.
  auto stmt = db.Prepare(sql);
  for (size_t i = 0; i < binds.size(); ++i) stmt.Bind(static_cast<int>(i) + 1, binds[i]);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  while (stmt.Step()) {
    rapidjson::Value row(rapidjson::kObjectType);
    // The result is compared as text, so the names and order of the members must be exactly those
    // of the reply. The label is copied into the document's allocator because the row's text does
    // not outlive the step.
    row.AddMember("cShow", rapidjson::Value(stmt.Text(1).c_str(), alloc), alloc);
    row.AddMember("LYWeight", stmt.Real(2), alloc);
    row.AddMember("THWeight", stmt.Real(3), alloc);
    row.AddMember("SFWeight", stmt.Real(4), alloc);
    out.PushBack(row, alloc);
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  out.Accept(writer);
  return text.GetString();
}

// The reply's data as loomserve wrote it.
std::string DataText(const HttpReply& reply) {
  // The text looked for is 8 characters long, so the data begins at at + 8, and taking size - at -
  // 9 characters leaves off the reply's closing brace. This holds only while data is the last
  // member. Without it the result is empty, which never equals an expected text, since that is at
  // least a pair of brackets.
  const size_t at = reply.body.find(",\"data\":");
  return at == std::string::npos ? std::string() : reply.body.substr(at + 8, reply.body.size() - at - 9);
}

// On a seeded year with several movements per worker and order (so that the order of the
// additions shows in the last bits), every yarn loss reply holds to the byte what the sums over
// the documents give.
TEST(YarnLossOnTheSeedTest, EveryReplyIsTheSumsOverTheDocumentsToTheByte) {
  // A server of its own, since the seeded year would otherwise fill the lists that the shared
  // tests look at.
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // The fixed seed makes a failure repeatable. There are 3000 movements over 150 orders, so pairs
  // collect several weights each; kinds of document that the loss does not use are set to 0 or
  // kept few.
  HttpReply seeded = client.Call("POST", "/basic/test/seed/year",
                                 "seed=5&incomes=0&orders=150&records=3000&tickets=150&yarn=3000&rework=0");
  ASSERT_TRUE(seeded.Ok()) << seeded.body;
  // Opens the running server's own database file, so the expected sums come from what the routes
  // stored and not through any route.
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  // tm_wday counts from Sunday as 0, so this is the number of days since Monday: Monday gives 0,
  // Wednesday 2 and Sunday 6.
  const int sinceMonday = (local.tm_wday + 6) % 7;
  const std::string year = DayText(0, "%Y"), today = DayText(0);
  // The worker averages choose orders by their finishing day and the finished flag. The
  // placeholders begin at ?2 because ?1 is the factory code.
  const std::string finished =
      "IFNULL(json_extract(o.doc, '$.isFinished'), 0) = 1 AND substr(json_extract(o.doc, '$.dFinishedDate'), 1, 10) "
      "BETWEEN ?2 AND ?3";
  // The order loss goes by the order day, and by the record date where the order day is empty or
  // absent.
  const std::string made =
      "substr(IFNULL(NULLIF(json_extract(o.doc, '$.dOrderDate'), ''), json_extract(o.doc, '$.dRecordDate')), 1, 10) "
      "BETWEEN ?2 AND ?3";
  // Type 2 covers eight weeks from a Monday: on a Wednesday the range starts 2 + 49 = 51 days ago.
  // Type 3 is today and the six days before. The immediate rate instead takes pairs whose newest
  // movement is at most thirty days old, so it has one bound and leaves last empty.
  struct Case {
    std::string path, query;
    bool perOrder;
    std::string scope, first, last;
  } cases[] = {
      {"worker/average/lossrate", "nTimeType=5", false, finished, year + "-01-01", year + "-12-31"},
      {"worker/average/lossrate", "nTimeType=2", false, finished, DayText(-sinceMonday - 49), today},
      {"worker/average/lossrate", "nTimeType=3", false, finished, DayText(-6), today},
      {"order/lossrate", "nTimeType=5", true, made, year + "-01-01", year + "-12-31"},
      {"order/lossrate", "nTimeType=2", true, made, DayText(-sinceMonday - 49), today},
      {"order/lossrate", "nTimeType=3", true, made, DayText(-6), today},
      {"worker/immediate/lossrate", "", false, "pair.newest >= ?2", DayText(-30), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + "?" + c.query);
    HttpReply reply = client.Call("GET", "/order/report/homepage/" + c.path, c.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // The last day is bound only where there is one, because the immediate rate's scope has no ?3
    // to receive it.
    std::vector<std::string> binds{server.FactoryCode(), c.first};
    if (!c.last.empty()) binds.push_back(c.last);
    const std::string expected = LossOverDocuments(db, c.perOrder, c.scope, binds);
    // An empty array is two characters long, and two empty lists would agree without proving
    // anything. Only the year must have rows; the weeks and days may be empty depending on the
    // date of the run.
    if (c.query == "nTimeType=5") {
      EXPECT_GT(expected.size(), 2u);  // the year has rows
    }
    EXPECT_EQ(DataText(reply), expected);
  }
}

// On a seeded year, the order output of this year's and last year's months holds what the sums over
// the orders' documents give (the money to the order of its additions, which SQLite picks).
TEST(OrderOutputOnTheSeedTest, EveryMonthIsTheSumsOverTheDocumentsOfItsOrders) {
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // Only orders and records are seeded here. 3000 orders put many additions into a month, so an
  // error in the sums has room to show.
  HttpReply seeded = client.Call("POST", "/basic/test/seed/year",
                                 "seed=7&incomes=0&orders=3000&records=3000&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(seeded.Ok()) << seeded.body;
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  // The same day the order output goes by: the order day, or the record date when that is empty,
  // cut to its ten date characters so that the bounds compare as text.
  const std::string date =
      "substr(IFNULL(NULLIF(json_extract(o.doc, '$.dOrderDate'), ''), json_extract(o.doc, '$.dRecordDate')), 1, 10)";
  const int year = std::stoi(DayText(0, "%Y"));
  // Type 5 is this year by month and type 9 the year before, each with twelve elements even where
  // a month has no orders.
  for (const auto& [timeType, shown] : {std::pair{5, year}, {9, year - 1}}) {
    SCOPED_TRACE(timeType);
    HttpReply reply =
        client.Call("GET", "/order/report/homepage/order/statistics", "nTimeType=" + std::to_string(timeType));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ASSERT_EQ(reply.Data().Size(), 12u);
    // Voided orders are left out. A missing quantity or price counts as 0, so such an order adds
    // nothing to the money but is still one order in the count.
    auto sums = db.Prepare("SELECT substr(" + date +
                           ", 1, 7) AS k, IFNULL(SUM(json_extract(o.doc, '$.nTotalQuantity')), 0), COUNT(*), "
                           "IFNULL(SUM(IFNULL(json_extract(o.doc, '$.nTotalQuantity'), 0) * IFNULL(json_extract(o.doc, "
                           "'$.fUnitPrice'), 0)), 0.0) FROM f_order o WHERE o.ucode = ?1 AND "
                           "IFNULL(json_extract(o.doc, '$.bInvalid'), 0) = 0 AND " +
                           date + " >= ?2 AND " + date + " <= ?3 GROUP BY k");
    sums.Bind(1, server.FactoryCode())
        .Bind(2, std::to_string(shown) + "-01-01")
        .Bind(3, std::to_string(shown) + "-12-31");
    int months = 0;
    while (sums.Step()) {
      // The key is a year and month, so the text from position 5 is the month: 2024-03 gives 03,
      // which is element 2. Months without orders make no row in this query and are therefore not
      // compared.
      const auto& row = reply.Data()[static_cast<rapidjson::SizeType>(std::stoi(sums.Text(0).substr(5)) - 1)];
      SCOPED_TRACE(row["cShow"].GetString());
      EXPECT_EQ(row["nTotalQuantity"].GetInt64(), sums.Int(1));
      EXPECT_EQ(row["nTotalNumber"].GetInt64(), sums.Int(2));
      // The allowance grows with the sum, because adding the same products in another order shifts
      // only the last digits. For a month worth nothing it is 0, and the two must be equal.
      EXPECT_NEAR(row["dTotalPrice"].GetDouble(), sums.Real(3), 1e-9 * sums.Real(3));
      ++months;
    }
    if (timeType == 5) {
      EXPECT_GT(months, 0);  // the year has orders
    }
  }
}

}  // namespace

namespace {

// The rows of a query as text, one line each, fields split by '|'.
std::string RowsText(loomserve::Connection& db, const std::string& sql) {
  auto stmt = db.Prepare(sql);
  std::string text;
  while (stmt.Step()) {
    // Six columns are read whatever the query, so each statement passed in must select six. NULL
    // is written out as a word so that it cannot be mistaken for an empty text.
    for (int i = 0; i < 6; ++i) text += (stmt.IsNull(i) ? std::string("NULL") : stmt.Text(i)) + "|";
    text += "\n";
  }
  return text;
}

// The tiles' sums kept per day against the same sums over the records, both ordered by key.
struct KeptSums {
  // Both sides are whole tables as text. One comparison therefore also finds a kept row whose
  // records are all gone, since summing again makes no group for it.
  std::string kept, records;
};

// Sends and receipts go into separate columns of a row per factory, day and process. Records of
// other types, without a process or without a time as text are left out. The count of records must
// agree as well, which shows a slip that cancels out in the pieces.
KeptSums ProcessDays(loomserve::Connection& db) {
  return {
      RowsText(db, "SELECT ucode, day, process, sent, received, n FROM home_process_day ORDER BY ucode, day, process"),
      RowsText(db,
               "SELECT ucode, substr(s_dRecordTime, 1, 10) AS d, CAST(s_nProcessID AS INTEGER) AS p, "
               "SUM(CASE WHEN CAST(s_nRecordType AS INTEGER) = 0 THEN CAST(IFNULL(s_nReceiptNum, 0) AS INTEGER) "
               "ELSE 0 END), SUM(CASE WHEN CAST(s_nRecordType AS INTEGER) = 1 THEN CAST(IFNULL(s_nReceiptNum, 0) "
               "AS INTEGER) ELSE 0 END), COUNT(*) FROM f_trans_record WHERE typeof(s_dRecordTime) = 'text' AND "
               "s_nProcessID IS NOT NULL AND CAST(s_nRecordType AS INTEGER) IN (0, 1) GROUP BY 1, 2, 3 ORDER BY "
               "1, 2, 3")};
}

// Per day (10 characters of the time) or per month (7).
KeptSums WorkerSums(loomserve::Connection& db, const std::string& table, const std::string& key, int length) {
  // Only receipts with a worker count, and a missing process is grouped under an empty text and
  // not dropped. Pay is kept in whole ten-thousandths, rounded for each record: 4 pieces at 0.3333
  // are 13332. Integers can be added and taken away again without drift, which kept sums need. The
  // caller must pair table, key and length: 10 with the day table, 7 with the month table.
  return {
      RowsText(db, "SELECT ucode, " + key + ", worker, process, pieces, pay FROM " + table + " ORDER BY ucode, " + key +
                       ", worker, process"),
      RowsText(db,
               "SELECT ucode, substr(s_dRecordTime, 1, " + std::to_string(length) +
                   "), s_cUserID, IFNULL(s_nProcessID, ''), "
                   "SUM(CAST(IFNULL(s_nReceiptNum, 0) AS INTEGER)), SUM(CAST(ROUND(IFNULL(s_nReceiptNum, 0) * "
                   "IFNULL(s_fUnitGongJia, 0) * 1e4) AS INTEGER)) FROM f_trans_record WHERE typeof(s_dRecordTime) = "
                   "'text' AND s_nRecordType = 1 AND IFNULL(s_cUserID, '') <> '' GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, "
                   "4")};
}

}  // namespace

// The sums per day of the process statistics and the worker output are kept by triggers: after
// every kind of write they equal the records summed again, and the worker output over whole days
// (read from them) equals the same range ending at the next midnight (read from the records).
TEST(HomeTileSumsTest, KeptAtWriteTimeEqualTheRecordsSummedAfterEveryWrite) {
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  const std::string knit = ProcessIdOf(client, "横机"), join = ProcessIdOf(client, "套口");
  const long long order = AddOrder(client, "HS-1", R"("dOrderDate":"2026-04-01")", 50);
  // Several times sit on the edges of the long range used below. The first second of 1 February,
  // the last of 31 March and the last of 10 May belong to it; 31 January 23:00 and 11 May 00:00:00
  // do not. Sends are mixed in, which count for the processes but not for a worker's output.
  for (const auto& [process, worker, type, pieces, rate, time] :
       {std::tuple{knit, "zhangsan", 0, 30, 0.5, "2026-04-02 08:00:00"},
        {knit, "zhangsan", 1, 28, 0.5, "2026-04-02 17:00:00"},
        {knit, "lisi", 1, 12, 0.35, "2026-04-02 18:00:00"},
        {join, "zhangsan", 1, 9, 1.25, "2026-04-03 09:00:00"},
        {join, "lisi", 0, 7, 1.25, "2026-04-03 10:00:00"},
        {knit, "lisi", 1, 4, 0.3333, "2026-04-04 10:00:00"},
        {knit, "lisi", 1, 6, 0.5, "2026-02-01 00:00:00"},
        {join, "zhangsan", 1, 8, 0.5, "2026-03-31 23:59:59"},
        {knit, "zhangsan", 1, 3, 0.5, "2026-05-10 23:59:59"},
        {knit, "zhangsan", 1, 5, 0.5, "2026-05-11 00:00:00"},
        {knit, "zhangsan", 1, 2, 0.5, "2026-01-31 23:00:00"}})
    AddRecord(client, order, "HS-1", process, worker, type, pieces, rate, time);
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  // Run after each write, this first compares the three kept tables with the records and then asks
  // the route for the same range in its two forms. The step's name is traced so that a failure
  // tells which write left the sums behind.
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    const KeptSums processes = ProcessDays(db), days = WorkerSums(db, "home_worker_day", "day", 10),
                   months = WorkerSums(db, "home_worker_month", "month", 7);
    // Guards against two empty texts passing as equal.
    EXPECT_FALSE(processes.records.empty());
    EXPECT_EQ(processes.kept, processes.records);
    EXPECT_EQ(days.kept, days.records);
    EXPECT_EQ(months.kept, months.records);
    // Within a month, and over whole months with a part of a month at either end.
    for (const auto& [from, to, after] : {std::tuple{"2026-04-02", "2026-04-03", "2026-04-04 00:00:00"},
                                          {"2026-02-01", "2026-05-10", "2026-05-11 00:00:00"}})
      for (const std::string& process : {std::string("0"), knit, join}) {
        // The range ends either on a whole day or at the midnight after it, which must mean the
        // same span. The receipt at 2026-05-11 00:00:00 lies exactly on that midnight, so an end
        // with a time has to exclude its own second.
        const std::string query = "nProcessID=" + process + "&sDateStart=" + from + "&sDateEnd=";
        HttpReply kept = client.Call("GET", "/order/report/homepage/worker/output/statistics", query + to);
        HttpReply records =
            client.Call("GET", "/order/report/homepage/worker/output/statistics", query + UrlEscape(after));
        ASSERT_TRUE(kept.Ok() && records.Ok()) << kept.body << records.body;
        // The row counts must agree before rows are compared by position, since indexing past the
        // end of a rapidjson array asserts.
        ASSERT_EQ(kept.Data().Size(), records.Data().Size()) << kept.body << records.body;
        for (rapidjson::SizeType i = 0; i < kept.Data().Size(); ++i) {
          SCOPED_TRACE("process " + process + ", row " + std::to_string(i));
          const auto &a = kept.Data()[i], &b = records.Data()[i];
          EXPECT_STREQ(a["cShow"].GetString(), b["cShow"].GetString());
          for (const char* count : {"nReceiptNum", "nDefective", "nRework"})
            EXPECT_EQ(a[count].GetInt64(), b[count].GetInt64()) << count;
          // The records' pay is summed in binary fractions, the kept one to the rate's four places.
          EXPECT_NEAR(a["fZGJ"].GetDouble(), b["fZGJ"].GetDouble(), 1e-6);
        }
      }
  };
  same("records inserted");
  HttpReply all = client.Call("GET", "/order/trans/get/list/2", "cCode=HS-1");
  // All eleven records written above. The list is read once and held, so id(i) means the same
  // record through all later steps, whatever has since been changed.
  ASSERT_EQ(all.Data().Size(), 11u) << all.body;
  const auto id = [&](rapidjson::SizeType i) { return std::to_string(all.Data()[i]["ID"].GetInt64()); };
  // A new rate changes the pay and no piece count, so the kept pay has to be corrected by the
  // difference between old and new.
  ASSERT_TRUE(client.Call("POST", "/order/trans/change/price", "fPrice=0.41", "[" + id(1) + "," + id(2) + "]").Ok());
  same("a rate changed");
  // Pieces and pay must leave the old worker's row and join the new one's, in the day table and
  // the month table alike, while the process sums stay as they are.
  HttpReply moved = client.Call("POST", "/order/trans/change/userid", "cUserId=lisi", "[" + id(1) + "," + id(3) + "]");
  ASSERT_TRUE(moved.Ok()) << moved.body;
  same("records moved to another worker");
  // A write from outside the routes: a record's time, process, type and pieces changed at once.
  db.Exec("UPDATE f_trans_record SET doc = json_set(doc, '$.dRecordTime', '2026-04-03 07:00:00', '$.nProcessID', " +
          join + ", '$.nRecordType', 0, '$.nReceiptNum', 5) WHERE id = " + id(2));
  // The record changes its keys and its amount in one update and stops being a receipt. The sums
  // must take away what the old values gave and add the new ones, and the worker's output loses
  // the record entirely.
  same("a record's day, process, type and pieces changed");
  ASSERT_TRUE(client.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + id(0) + "," + id(4)).Ok());
  same("records deleted");
  // With a null time a record is in none of the kept sums. The second one has a time but no
  // process, so it counts in the worker sums under an empty process and not in the process sums.
  const std::string bare = R"({"cWeaveOrder":"HS-1","nRecordType":1,"nReceiptNum":3,"cUserID":"zhangsan"})";
  ASSERT_TRUE(client.Call("POST", "/basic/test/trans/record/insert", "", bare).Ok());
  const std::string noProcess =
      R"({"cWeaveOrder":"HS-1","nRecordType":1,"nReceiptNum":2,"cUserID":"zhangsan","dRecordTime":"2026-04-02 11:00:00"})";
  ASSERT_TRUE(client.Call("POST", "/basic/test/trans/record/insert", "", noProcess).Ok());
  same("records without a time or a process");
  // The bulk seed writes many rows at once, and the kept sums must cover those too, alongside the
  // records already there.
  HttpReply year = client.Call("POST", "/basic/test/seed/year",
                               "seed=5&incomes=100000&orders=4&records=300&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  same("a bulk year seeded");
  // A single change after the bulk seed shows that the upkeep still runs then. Record 5 is used
  // because records 0 and 4 have been deleted.
  ASSERT_TRUE(client.Call("POST", "/order/trans/change/price", "fPrice=0.27", "[" + id(5) + "]").Ok());
  same("a rate changed after the bulk seed");
}

namespace {

// The kept income sums (per date, kind and type, or payer/payee) against the entries summed
// again, both ordered by key.
KeptSums IncomeSums(loomserve::Connection& db, const std::string& table, const char* group) {
  // The money is rounded to cents for each entry before it is added, so 0.1 and 0.2 give 10 + 20 =
  // 30 exactly. Entries without a date or marked deleted are left out. A missing kind counts as 0
  // and a missing type or payer as an empty text, so such entries still have a row.
  const std::string g = group;
  return {
      RowsText(db, "SELECT ucode, day, kind, grp, cents, n FROM " + table + " ORDER BY ucode, day, kind, grp"),
      RowsText(db, "SELECT ucode, s_dPayDate, IFNULL(s_nType, 0), IFNULL(" + g +
                       ", ''), SUM(CAST(ROUND(IFNULL(s_fMoney, 0) * 100) AS INTEGER)), COUNT(*) FROM f_income WHERE "
                       "s_dPayDate IS NOT NULL AND IFNULL(s_bDeleted, 0) = 0 GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, "
                       "4")};
}

}  // namespace

// The income and expense entries' cents per date are kept by triggers: after every kind of write
// they equal the entries summed again, per type and per payer or payee.
TEST(HomeTileSumsTest, IncomeSumsKeptAtWriteTimeEqualTheEntriesSummedAfterEveryWrite) {
  loomserve::testing::LoomserveProcess server;
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // The first two share date, kind, type and payer and so fall into one row with a count of 2. The
  // others vary one thing or another: a time after the date, the same payer under the other kind,
  // no type, and no payer.
  const char* entries[] = {
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2021-03-01","fMoney":0.1})",
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2021-03-01","fMoney":0.2})",
      R"({"nType":0,"cType":"货款","cCusName":"乙","dPayDate":"2021-03-01 08:30:00","fMoney":1.005})",
      R"({"nType":1,"cType":"工资","cCusName":"甲","dPayDate":"2021-03-02","fMoney":7.5})",
      R"({"nType":0,"cCusName":"丙","dPayDate":"2021-03-02","fMoney":3})",
      R"({"nType":1,"cType":"工资","dPayDate":"2021-03-03","fMoney":4.25})",
  };
  for (const char* entry : entries) ASSERT_TRUE(client.Call("POST", "/order/financial/income/add", "", entry).Ok());
  loomserve::Connection db(server.DataDir() + "/loomserve.db");
  // The same entries are kept in two tables, grouped by type and by payer or payee. Each write has
  // to reach both, so both are compared after every step.
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (const auto& [table, group] : {std::pair{"income_type_day", "s_cType"}, {"income_party_day", "s_cCusName"}}) {
      SCOPED_TRACE(table);
      const KeptSums sums = IncomeSums(db, table, group);
      EXPECT_FALSE(sums.records.empty());
      EXPECT_EQ(sums.kept, sums.records);
    }
  };
  same("entries added");
  std::vector<long long> ids;
  {
    // The entries written above are the ones dated 2021, and ordering by id puts ids[i] beside
    // entries[i]. They are collected before any change, as later steps move dates out of reach of
    // this filter, and the block ends the statement before the writes begin.
    auto found = db.Prepare("SELECT id FROM f_income WHERE json_extract(doc, '$.dPayDate') LIKE '2021-%' ORDER BY id");
    while (found.Step()) ids.push_back(found.Int(0));
  }
  ASSERT_EQ(ids.size(), std::size(entries));
  // The two deletions differ for the sums. Entry 1 shares its row with entry 0, so that row falls
  // from 30 cents to 10. Entry 3 is alone in its row, which must disappear and not stay behind at
  // zero.
  ASSERT_TRUE(client
                  .Call("POST", "/order/financial/income/del", "",
                        "{\"cmaker\":\"\",\"cmemo\":\"错\",\"cucode\":\"\",\"ids\":[" + std::to_string(ids[1]) + "," +
                            std::to_string(ids[3]) + "]}")
                  .Ok());
  same("entries deleted");
  // Writes from outside the routes: an entry's date, kind, type, payer and money at once, and a
  // deleted entry brought back.
  db.Exec(
      "UPDATE f_income SET doc = json_set(doc, '$.dPayDate', '2021-04-01', '$.nType', 1, '$.cType', '利息', "
      "'$.cCusName', '丁', '$.fMoney', 2.675) WHERE id = " +
      std::to_string(ids[0]));
  // With entry 1 deleted, entry 0 was the last in its row. Moving it must remove the row in both
  // tables and open a new one under the new date, kind and name.
  same("an entry's every key and its money changed");
  // Clearing the flag has to add the entry's 20 cents again, to a row that no longer exists since
  // entry 0 moved away, so the row must be made anew.
  db.Exec("UPDATE f_income SET doc = json_set(doc, '$.bDeleted', 0) WHERE id = " + std::to_string(ids[1]));
  same("a deleted entry back");
  // Taking the date away excludes the entry from the sums although it is still stored and not
  // deleted, the same as if it had been removed.
  db.Exec("UPDATE f_income SET doc = json_remove(doc, '$.dPayDate') WHERE id = " + std::to_string(ids[2]));
  same("an entry without a date");
  // Here the row itself is deleted, not flagged, which is a different kind of write for the upkeep
  // to follow.
  db.Exec("DELETE FROM f_income WHERE id = " + std::to_string(ids[4]));
  same("an entry removed");
  // Only income entries are seeded, 3000 of them, so the last comparison covers many dates and
  // groups in both tables.
  HttpReply year =
      client.Call("POST", "/basic/test/seed/year", "seed=5&incomes=3000&orders=0&records=0&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  same("a year of entries seeded");
}

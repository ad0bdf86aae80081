// A worker's piece-rate statement on loomserve: the three views exact to the cent, a save that
// checks every total and record against the stored ones, and settled records never listed or
// re-rated again.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class SalarySettleRoutesTest : public SharedServerTest<SalarySettleRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply seeded = admin.Call("POST", "/basic/test/salary/seed");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
    for (const char* worker : {"W7", "W8"}) {
      HttpReply twoProcesses = admin.Call("POST", "/basic/test/salary/rework/seed", std::string("cUserID=") + worker);
      ASSERT_TRUE(twoProcesses.Ok()) << twoProcesses.body;
    }
  }

 protected:
  HttpReply Statement(int view, const std::string& start = "2026-3-1", const std::string& end = "2026-3-5") {
    return client_.Call("GET", "/order/financial/settle/get/gj/jsd",
                        "cUserId=W1&cDateStart=" + start + "&cDateEnd=" + end + "&nSortType=" + std::to_string(view));
  }
  // Record id -> (order, pieces) of W1's listed records.
  std::map<long long, std::string> Records() {
    std::map<long long, std::string> records;
    HttpReply reply = Statement(2);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    for (const auto& record : reply.Data()["list1"].GetArray())
      records[record["ID"].GetInt64()] = record["cWeaveOrder"].GetString();
    return records;
  }
  std::vector<long long> IdsOf(const std::string& order) {
    std::vector<long long> ids;
    for (const auto& [id, of] : Records())
      if (of == order) ids.push_back(id);
    return ids;
  }
  static std::string Join(const std::vector<long long>& ids) {
    std::string text;
    for (long long id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  }
  static std::string Body(const std::string& type, const std::string& code, const std::string& pieces,
                          const std::string& zgj, const std::string& je, const std::string& items) {
    return R"x({"settle":{"ID":-1,"nFgNum":0,"nTotalNum":)x" + pieces + R"x(,"bIsDeleted":0,"zgj":)x" + zgj +
           R"x(,"sfje":0.0,"JE":)x" + je + R"x(,"cCode":")x" + code +
           R"x(","DateStart":"2026-3-1","DateEnd":"2026-3-5","cCusName":"计件员工","cCusCode":"W1",)x"
           R"x("cUCode":"DEMO01","dDate":"CONVERT(varchar(50), GETDATE(), 20)","Operator":"冒名","cType":")x" +
           type +
           R"x(","cGroupType":"2","cGxName":"--全部--","cSFMgnCode":"","cDeletedMan":"","cDeletedDate":"",)x"
           R"x("Remark":""},  "itemList":[)x" +
           items + "]}";
  }
  // The worker's April statement rows in the view.
  HttpReply April(const std::string& worker, int view, const std::string& start = "2026-4-1") {
    return client_.Call(
        "GET", "/order/financial/settle/get/gj/jsd",
        "cUserId=" + worker + "&cDateStart=" + start + "&cDateEnd=2026-12-31&nSortType=" + std::to_string(view));
  }
  // The ids of the worker's April records, those at the rate only when one is given.
  std::string AprilIds(const std::string& worker, double rate = 0) {
    std::vector<long long> ids;
    HttpReply reply = April(worker, 2);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    for (const auto& record : reply.Data()["list1"].GetArray())
      if (rate == 0 || record["fUnitGongJia"].GetDouble() == rate) ids.push_back(record["ID"].GetInt64());
    return Join(ids);
  }
  HttpReply SaveApril(const std::string& worker, const std::string& ids, const std::string& pieces,
                      const std::string& amount) {
    const std::string body =
        R"x({"settle":{"ID":-1,"nFgNum":5,"nTotalNum":)x" + pieces + R"x(,"bIsDeleted":0,"zgj":)x" + amount +
        R"x(,"sfje":0.0,"JE":)x" + amount + R"x(,"cCode":")x" + ids +
        R"x(","DateStart":"2026-4-1","DateEnd":"2026-12-31","cCusName":"两序员工","cCusCode":")x" + worker +
        R"x(","cUCode":"DEMO01","dDate":"","Operator":"","cType":"工价结算单","cGroupType":"2",)x"
        R"x("cGxName":"--全部--","cSFMgnCode":"","cDeletedMan":"","cDeletedDate":"","Remark":""},)x"
        R"x(  "itemList":[]})x";
    return client_.Call("POST", "/order/financial/settle/save/jsd/gj", "", body);
  }
  static std::vector<long long> ReworkOf(const rapidjson::Value& lines) {
    std::vector<long long> rework;
    for (const auto& line : lines.GetArray()) rework.push_back(line["nNum"].GetInt64());
    return rework;
  }
};

// W7 received D4 at 横机 and at 套口; 5 pieces were registered at 横机.
TEST_F(SalarySettleRoutesTest, ReworkCountsOnceAtTheProcessItWasRegisteredAt) {
  HttpReply byOrder = April("W7", 0);
  ASSERT_TRUE(byOrder.Ok()) << byOrder.body;
  EXPECT_EQ(ReworkOf(byOrder.Data()["list2"]), std::vector<long long>({5}));
  // By colours, size and rate: 横机 S, 横机 M, 套口 S, 套口 M.
  HttpReply byColour = April("W7", 1);
  ASSERT_TRUE(byColour.Ok()) << byColour.body;
  const auto& lines = byColour.Data()["list2"];
  ASSERT_EQ(lines.Size(), 4u);
  EXPECT_EQ(lines[0]["fUnitGongJia"].GetDouble(), 1.15);
  EXPECT_EQ(lines[2]["fUnitGongJia"].GetDouble(), 1.25);
  EXPECT_EQ(ReworkOf(lines), std::vector<long long>({3, 2, 0, 0}));

  // The footer's count of the ticked rows' orders, an order once per ticked row.
  struct Case {
    const char* orders;
    long long pieces;
  } counts[] = {{"D4", 5}, {"D4,D4,D4,D4", 5}, {"D4,A1", 5}, {"A1", 0}, {"", 0}};
  for (const auto& c : counts) {
    HttpReply reply =
        client_.Call("GET", "/order/rework/get/user/work/nums",
                     std::string("cWeaveOrder=") + c.orders + "&cUserID=W7&cDateStart=2026-4-1&cDateEnd=2026-12-31");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    EXPECT_EQ(reply.Data().GetInt64(), c.pieces) << c.orders << ": " << reply.body;
  }

  // The saved statement's lines on 结算记录 carry the 5 once, on the 横机 lines.
  HttpReply saved = SaveApril("W7", AprilIds("W7"), "32", "38.4");
  ASSERT_TRUE(saved.Ok()) << saved.body;
  HttpReply details =
      client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + std::to_string(saved.Data().GetInt64()) + "]");
  ASSERT_TRUE(details.Ok()) << details.body;
  EXPECT_EQ(ReworkOf(details.Data()["listByOrder"]), std::vector<long long>({3, 2, 0, 0}));
  HttpReply reprint =
      client_.Call("GET", "/order/financial/settle/list/5", "IDs=" + std::to_string(saved.Data().GetInt64()));
  ASSERT_TRUE(reprint.Ok()) << reprint.body;
  EXPECT_EQ(ReworkOf(reprint.Data()["list0"]), std::vector<long long>({5}));
  EXPECT_EQ(ReworkOf(reprint.Data()["list1"]), std::vector<long long>({3, 2, 0, 0}));
}

// W8's 横机 work is settled up to the end of the year; his 套口 work of April is not.
TEST_F(SalarySettleRoutesTest, TheLastStatementDayNeverPassesUnsettledWork) {
  HttpReply saved = SaveApril("W8", AprilIds("W8", 1.15), "16", "18.4");
  ASSERT_TRUE(saved.Ok()) << saved.body;
  HttpReply last = client_.Call("GET", "/order/financial/settle/get/last/date", "cType=工价结算单&cCusCode=W8");
  ASSERT_TRUE(last.Ok()) << last.body;
  EXPECT_EQ(std::string(last.Data().GetString()), "2026-04-02");
  HttpReply rest = April("W8", 2, last.Data().GetString());
  ASSERT_TRUE(rest.Ok()) << rest.body;
  EXPECT_EQ(rest.Data()["list1"].Size(), 2u);

  // With everything settled the day is the statement's end.
  HttpReply all = SaveApril("W8", AprilIds("W8"), "16", "20");
  ASSERT_TRUE(all.Ok()) << all.body;
  last = client_.Call("GET", "/order/financial/settle/get/last/date", "cType=工价结算单&cCusCode=W8");
  EXPECT_EQ(std::string(last.Data().GetString()), "2026-12-31");
}

TEST_F(SalarySettleRoutesTest, ViewsTotalThePayrollToTheCentOverUnpaddedDates) {
  HttpReply byOrder = Statement(0);
  ASSERT_TRUE(byOrder.Ok()) << byOrder.body;
  const auto& rows = byOrder.Data()["list2"];
  ASSERT_EQ(rows.Size(), 3u);
  struct Expected {
    const char* order;
    long long pieces;
    double total, rate;
  } expected[] = {{"A1", 10, 9.90, 0.99}, {"B2", 1500, 1725.00, 1.15}, {"C3", 4, 49.40, 12.35}};
  for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
    EXPECT_EQ(std::string(rows[i]["cWeaveOrder"].GetString()), expected[i].order);
    EXPECT_EQ(rows[i]["nReceiptNum"].GetInt64(), expected[i].pieces);
    EXPECT_EQ(rows[i]["fTotalGongJia"].GetDouble(), expected[i].total) << expected[i].order;
    EXPECT_EQ(rows[i]["fUnitGongJia"].GetDouble(), expected[i].rate) << expected[i].order;
  }
  EXPECT_EQ(byOrder.Data()["list1"].Size(), 504u);
  // By order, colours, size and rate: A1 has three rows.
  HttpReply byColour = Statement(1);
  ASSERT_TRUE(byColour.Ok());
  EXPECT_EQ(byColour.Data()["list2"].Size(), 5u);
  EXPECT_EQ(Statement(2, "2026-3-6", "2026-3-9").Data()["list1"].Size(), 0u);
  EXPECT_EQ(Statement(2, "2026-03-05", "2026-03-05").Data()["list1"].Size(), 504u);
}

TEST_F(SalarySettleRoutesTest, SavesRefuseEveryTotalOrRecordThatIsNotTheWorkers) {
  const std::vector<long long> c3 = IdsOf("C3");
  ASSERT_EQ(c3.size(), 1u);
  const std::string id = Join(c3);
  HttpReply others = client_.Call("GET", "/order/trans/get/list/2", "cCode=JG20260001");
  ASSERT_TRUE(others.Ok() && others.Data().Size() > 0) << others.body;
  const std::string foreign = std::to_string(others.Data()[0]["ID"].GetInt64());
  const std::string items = R"({"ddate":"2026-3-5","itemJe":-50.0,"itemName":"扣款","remark":""})";
  struct Case {
    const char* name;
    std::string body, code, mesg;
  } refused[] = {
      {"another type", Body("发货结算单", id, "4", "49.4", "49.4", ""), "100409", "cType"},
      {"ids that are no numbers", Body("工价结算单", "a,b", "4", "49.4", "49.4", ""), "100409", "cCode"},
      {"no ids", Body("工价结算单", "", "0", "0", "0", ""), "100409", "cCode"},
      {"an id twice", Body("工价结算单", id + "," + id, "8", "98.8", "98.8", ""), "100409", "cCode"},
      {"another worker's record", Body("工价结算单", foreign, "4", "49.4", "49.4", ""), "100409", foreign},
      {"an unknown record", Body("工价结算单", "987654", "4", "49.4", "49.4", ""), "100409", "987654"},
      {"pieces off", Body("工价结算单", id, "5", "49.4", "49.4", ""), "100409", "nTotalNum"},
      {"a cent short", Body("工价结算单", id, "4", "49.39", "49.39", ""), "100409", "zgj"},
      {"items left out of JE", Body("工价结算单", id, "4", "49.4", "49.4", items), "100409", "JE"},
      {"no item list", R"({"settle":{"cType":"工价结算单"}})", "100400", "itemList"},
  };
  for (const auto& c : refused) {
    HttpReply reply = client_.Call("POST", "/order/financial/settle/save/jsd/gj", "", c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    EXPECT_NE(reply.Text("mesg").find(c.mesg), std::string::npos) << c.name << ": " << reply.body;
  }
  EXPECT_EQ(IdsOf("C3"), c3);  // nothing was settled
}

TEST_F(SalarySettleRoutesTest, ASavedStatementHoldsItsRecordsForGood) {
  const std::vector<long long> b2 = IdsOf("B2");
  ASSERT_EQ(b2.size(), 500u);
  const std::vector<long long> one = {b2.front()};
  const std::string items = R"({"ddate":"2026-3-5","itemJe":-50.0,"itemName":"扣款","remark":""},)"
                            R"({"ddate":"2026-3-5","itemJe":20.0,"itemName":"补贴","remark":""})";
  HttpReply saved = client_.Call("POST", "/order/financial/settle/save/jsd/gj", "",
                                 Body("工价结算单", Join(one), "3", "3.45", "-26.55", items));
  ASSERT_TRUE(saved.Ok()) << saved.body;
  ASSERT_TRUE(saved.Data().IsInt64());
  EXPECT_GT(saved.Data().GetInt64(), 0);

  HttpReply again = client_.Call("POST", "/order/financial/settle/save/jsd/gj", "",
                                 Body("工价结算单", Join(one), "3", "3.45", "3.45", ""));
  EXPECT_EQ(again.Code(), "100409") << again.body;
  EXPECT_EQ(IdsOf("B2").size(), 499u);
  HttpReply last = client_.Call("GET", "/order/financial/settle/get/last/date", "cType=工价结算单&cCusCode=W1");
  ASSERT_TRUE(last.Ok()) << last.body;
  EXPECT_EQ(std::string(last.Data().GetString()), "2026-03-05");

  // A rate change leaves the settled record alone.
  HttpReply rerate = client_.Call("POST", "/order/financial/settle/modify/gj/trans", "",
                                  R"({"cucode": "DEMO01","funitGongJia": 1.00,"ids": [)" + Join(one) + "]}");
  ASSERT_TRUE(rerate.Ok()) << rerate.body;
  EXPECT_EQ(rerate.body.find("\"data\":\"1\""), std::string::npos) << rerate.body;
  HttpReply records = client_.Call("GET", "/order/trans/get/list/2", "cCode=B2");
  ASSERT_TRUE(records.Ok()) << records.body;
  for (const auto& record : records.Data().GetArray())
    if (record["ID"].GetInt64() == one.front()) {
      EXPECT_EQ(record["fUnitGongJia"].GetDouble(), 1.15);
    }
}

}  // namespace

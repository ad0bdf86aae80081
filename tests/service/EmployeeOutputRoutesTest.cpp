// 员工生产日报's route on loomserve: each worker's pieces sent and received at a process today and
// this month and the pay of his receipts, workers bound to the process with zeros, every process
// at 0, outputs always reals, the whole 64-bit process id, and what it refuses.
#include "LocalDayText.h"
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace {

class EmployeeOutputRoutesTest : public SharedServerTest<EmployeeOutputRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(admin.Call("POST", "/basic/process/insert", "", R"({"cName":"产量测","dPrice":0.35})").Ok());
    // Ten-piece tickets that zhangsan and lisi take in turn: four today (the last, lisi's, not
    // back yet), two on the first of the month, two on the last day of last month.
    const struct {
      const char* prefix;
      std::string day;
      int tickets, open;
    } batches[] = {{"EOA", LocalDay(-1), 4, 1}, {"EOB", LocalDay(1), 2, 0}, {"EOC", LocalDay(0), 2, 0}};
    for (const auto& batch : batches) {
      HttpReply made =
          admin.Call("GET", "/basic/test/trans/history",
                     std::string("prefix=") + batch.prefix + "&orders=1&tickets=" + std::to_string(batch.tickets) +
                         "&open=" + std::to_string(batch.open) +
                         "&processes=产量测&workers=zhangsan,lisi&days=1&from=" + batch.day);
      ASSERT_TRUE(made.Ok()) << made.body;
    }
  }

 protected:
  std::string ProcessId(const std::string& name) {
    HttpReply list = client_.Call("GET", "/basic/process/list", "bDeleted=0");
    for (const auto& process : list.Data().GetArray())
      if (name == process["cName"].GetString()) return std::to_string(process["ID"].GetInt64());
    return "0";
  }
  // Worker id -> the row of the process.
  std::map<std::string, const rapidjson::Value*> RowsOf(const HttpReply& reply, const std::string& process) {
    std::map<std::string, const rapidjson::Value*> rows;
    for (const auto& row : reply.Data().GetArray())
      if (process == row["cName"].GetString()) rows[row["cUserID"].GetString()] = &row;
    return rows;
  }
};

TEST_F(EmployeeOutputRoutesTest, EachWorkersPiecesAndPayTodayAndThisMonth) {
  HttpReply reply = client_.Call("GET", "/order/report/employee/output", "nProcessID=" + ProcessId("产量测"));
  ASSERT_TRUE(reply.Ok()) << reply.body;
  ASSERT_TRUE(reply.Data().IsArray());
  const auto rows = RowsOf(reply, "产量测");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows.begin()->first, "lisi");  // by staff number
  // The test's own sums: today two tickets each, one of lisi's not back; on the first one each
  // (today's too when today is the first); last month's not at all.
  const int first = LocalDay(-1) == LocalDay(1) ? 10 : 0;
  const struct {
    const char* worker;
    int todaySend, todayRecv, monthSend, monthRecv;
  } expected[] = {
      {"zhangsan", 20 + first, 20 + first, 30, 30},
      {"lisi", 20 + first, 10 + first, 30, 20},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.worker);
    const rapidjson::Value& row = *rows.at(e.worker);
    EXPECT_STRNE(row["cPersonName"].GetString(), "");
    EXPECT_EQ(row["today_send"].GetInt64(), e.todaySend);
    EXPECT_EQ(row["today_recv"].GetInt64(), e.todayRecv);
    EXPECT_EQ(row["month_send"].GetInt64(), e.monthSend);
    EXPECT_EQ(row["month_recv"].GetInt64(), e.monthRecv);
    // The pay of the receipts, ten pieces at 0.35 each: always a real.
    ASSERT_TRUE(row["today_output"].IsDouble());
    ASSERT_TRUE(row["month_output"].IsDouble());
    EXPECT_DOUBLE_EQ(row["today_output"].GetDouble(), e.todayRecv * 0.35);
    EXPECT_DOUBLE_EQ(row["month_output"].GetDouble(), e.monthRecv * 0.35);
  }
}

TEST_F(EmployeeOutputRoutesTest, BoundWorkersWithoutRecordsEveryProcessAndUnknownIds) {
  // wangwu is bound to 整烫 in the seed and has no records there.
  HttpReply pressing = client_.Call("GET", "/order/report/employee/output", "nProcessID=" + ProcessId("整烫"));
  ASSERT_TRUE(pressing.Ok()) << pressing.body;
  const auto bound = RowsOf(pressing, "整烫");
  ASSERT_EQ(bound.count("wangwu"), 1u);
  EXPECT_EQ((*bound.at("wangwu"))["month_recv"].GetInt64(), 0);
  EXPECT_TRUE((*bound.at("wangwu"))["month_output"].IsDouble());

  // 0 and no parameter: every process, a row per worker and process.
  for (const char* query : {"nProcessID=0", ""}) {
    HttpReply all = client_.Call("GET", "/order/report/employee/output", query);
    ASSERT_TRUE(all.Ok()) << all.body;
    EXPECT_EQ(RowsOf(all, "产量测").size(), 2u) << query;
    EXPECT_EQ(RowsOf(all, "整烫").count("wangwu"), 1u) << query;
  }
  // An id beyond 32 bits is taken whole: no process of its low bits answers for it.
  const long long id = std::stoll(ProcessId("产量测"));
  HttpReply wide =
      client_.Call("GET", "/order/report/employee/output", "nProcessID=" + std::to_string(id + (1LL << 32)));
  ASSERT_TRUE(wide.Ok()) << wide.body;
  EXPECT_EQ(wide.Data().Size(), 0u);
  HttpReply bad = client_.Call("GET", "/order/report/employee/output", "nProcessID=abc");
  EXPECT_FALSE(bad.Ok());
}

// The sums follow every write of the records, a bulk one and a deletion included, and the names
// follow the writes of the processes, while the records' sums are kept across those.
TEST_F(EmployeeOutputRoutesTest, SumsFollowEveryWriteOfTheRecordsAndNamesEveryOtherWrite) {
  ASSERT_TRUE(client_.Call("POST", "/basic/process/insert", "", R"({"cName":"写后测","dPrice":0.35})").Ok());
  const std::string process = ProcessId("写后测");
  const std::string today = LocalDay(-1);
  // Two ten-piece tickets sent and received back today.
  const auto history = [&](const char* prefix, const char* processName, const char* worker) {
    return client_.Call("GET", "/basic/test/trans/history",
                        std::string("prefix=") + prefix + "&orders=1&tickets=2&processes=" + processName +
                            "&workers=" + worker + "&days=1&from=" + today);
  };
  ASSERT_TRUE(history("EOW", "写后测", "zhangsan").Ok());
  std::string added;  // the id of the record added by hand
  const struct {
    const char* write;
    std::function<HttpReply()> make;
    const char* name;          // the process's name in the rows
    long long zhangsan, lisi;  // pieces received this month; -1 no row
    double zhangsanPay;
  } steps[] = {
      {"none", nullptr, "写后测", 20, -1, 7.0},
      {"another process", [&] { return client_.Call("POST", "/basic/process/insert", "", R"({"cName":"写后另"})"); },
       "写后测", 20, -1, 7.0},
      {"the process renamed",
       [&] {
         return client_.Call("POST", "/basic/process/update", "",
                             R"({"ID":)" + process + R"(,"cName":"写后测名","dPrice":0.35})");
       },
       "写后测名", 20, -1, 7.0},
      {"a receipt added",
       [&] {
         HttpReply made = client_.Call(
             "POST", "/basic/test/trans/record/insert", "",
             R"({"cUserID":"zhangsan","nProcessID":)" + process +
                 R"(,"cProName":"写后测名","nRecordType":1,"nReceiptNum":5,"fUnitGongJia":1.005,"dRecordTime":")" +
                 today + R"( 10:00:00"})");
         if (made.Ok()) added = made.body.substr(made.body.find("\"data\":") + 7, std::string::npos);
         return made;
       },
       "写后测名", 25, -1, 12.05},
      {"a bulk of records", [&] { return history("EOX", "写后测名", "lisi"); }, "写后测名", 25, 20, 12.05},
      {"the receipt deleted",
       [&] {
         return client_.Call("GET", "/order/trans/del/data/by/ids",
                             "IDs=" + added.substr(0, added.find_first_of(",}")));
       },
       "写后测名", 20, 20, 7.0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.write);
    if (step.make) {
      HttpReply made = step.make();
      ASSERT_TRUE(made.Ok()) << made.body;
    }
    for (int ask = 0; ask < 2; ++ask) {  // afresh, then as kept
      HttpReply reply = client_.Call("GET", "/order/report/employee/output", "nProcessID=" + process);
      ASSERT_TRUE(reply.Ok()) << reply.body;
      const auto rows = RowsOf(reply, step.name);
      EXPECT_EQ(rows.size(), reply.Data().Size());
      ASSERT_EQ(rows.count("zhangsan"), 1u);
      EXPECT_EQ((*rows.at("zhangsan"))["month_recv"].GetInt64(), step.zhangsan);
      EXPECT_EQ((*rows.at("zhangsan"))["today_recv"].GetInt64(), step.zhangsan);
      EXPECT_DOUBLE_EQ((*rows.at("zhangsan"))["month_output"].GetDouble(), step.zhangsanPay);
      if (step.lisi < 0) {
        EXPECT_EQ(rows.count("lisi"), 0u);
        continue;
      }
      ASSERT_EQ(rows.count("lisi"), 1u);
      EXPECT_EQ((*rows.at("lisi"))["month_recv"].GetInt64(), step.lisi);
    }
  }
}

}  // namespace

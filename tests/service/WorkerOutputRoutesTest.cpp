// 工人产量's report over sums kept at write time: for every range (open, whole months, parts of
// months on either side, one day) and with or without a process, the report of the kept sums is
// the report of the records grouped by query (an order text that every record's order holds),
// after every kind of write to the records; and an order text (a prefix, a middle, none matching,
// a typed % or _, one held by orders apart) sums the records of the orders that hold it, and narrows the defects,
// reworks and yarn movements to the orders whose number holds it as typed.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Encoded(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
      out += static_cast<char>(ch);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      out += hex;
    }
  }
  return out;
}

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

class WorkerOutputRoutesTest : public SharedServerTest<WorkerOutputRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess&) {}

 protected:
  HttpReply Report(const std::string& start, const std::string& end, const std::string& process,
                   const std::string& order) {
    return client_.Call("GET", "/order/report/worker/output",
                        "sDateStart=" + start + "&sDateEnd=" + end + "&cProName=" + Encoded(process) +
                            "&cWeaveOrder=" + Encoded(order));
  }
  // Every order number of the test holds a "0".
  void Same(const std::string& step) {
    SCOPED_TRACE(step);
    const struct {
      const char* start;
      const char* end;
    } ranges[] = {{"", ""},
                  {"1970-01-01", "2099-12-31"},
                  {"2026-03-01", "2026-04-30"},
                  {"2026-03-25", "2026-04-03"},
                  {"2026-04-01", "2026-04-30"},
                  {"", "2026-03-31"},
                  {"2026-04-02", ""},
                  {"2026-04-05", "2026-04-05"},
                  {"2026-03-15", "2026-04-20"},
                  {"2026-03-22", "2026-04-25"},
                  {"2026-04-06", "2026-04-02"}};
    bool some = false;
    for (const auto& r : ranges) {
      for (const char* process : {"", "横机"}) {
        SCOPED_TRACE(std::string(r.start) + " to " + r.end + " at " + process);
        HttpReply kept = Report(r.start, r.end, process, ""), grouped = Report(r.start, r.end, process, "0");
        ASSERT_TRUE(kept.Ok() && grouped.Ok()) << kept.body << grouped.body;
        EXPECT_EQ(JsonText(kept.Data()), JsonText(grouped.Data()));
        some = some || kept.Data().Size() > 0;
      }
    }
    EXPECT_TRUE(some);
    ExpectTextsSumTheirOrders();
  }
  // The pieces and weight received of each worker over the records of the orders, by day (both
  // ends included; empty = open), as the records list them.
  struct Received {
    long long pieces = 0;
    double weight = 0;
  };
  std::map<std::string, Received> ReceivedOf(const std::vector<std::string>& orders, const std::string& start,
                                             const std::string& end) {
    std::map<std::string, Received> workers;
    for (const std::string& order : orders) {
      HttpReply listed = client_.Call("GET", "/order/trans/get/list/2", "cCode=" + Encoded(order));
      EXPECT_TRUE(listed.Ok() && listed.Data().IsArray()) << listed.body;
      if (!listed.Data().IsArray()) continue;
      for (const auto& row : listed.Data().GetArray()) {
        const auto text = [&](const char* name) {
          return row.HasMember(name) && row[name].IsString() ? std::string(row[name].GetString()) : std::string();
        };
        const auto number = [&](const char* name) {
          return row.HasMember(name) && row[name].IsNumber() ? row[name].GetDouble() : 0.0;
        };
        const std::string worker = text("cUserID"), day = text("dRecordTime").substr(0, 10);
        if (worker.empty()) continue;
        if ((!start.empty() || !end.empty()) && (!row.HasMember("dRecordTime") || row["dRecordTime"].IsNull()))
          continue;
        if ((!start.empty() && day < start) || (!end.empty() && day > end)) continue;
        Received& sum = workers[worker];
        if (number("nRecordType") != 1) continue;
        sum.pieces += static_cast<long long>(number("nReceiptNum"));
        sum.weight += number("fReceiptWeight");
      }
    }
    return workers;
  }
  // Defects (nType 0) and reworks (1) and yarn movements of the workers of the records, of
  // orders the text holds or not, of orders without records, and on days in and out of the ranges;
  // every order number holds a "0".
  struct Registration {
    const char* order;
    const char* worker;
    int type;
    int count;
    double price;
    const char* day;
  };
  static constexpr Registration kRegistrations[] = {{"W001", "zhangsan", 0, 2, 1.25, "2026-04-01 10:00:00"},
                                                    {"W001", "lisi", 1, 3, 0.5, "2026-03-21 10:00:00"},
                                                    {"W003", "lisi", 1, 5, 0.75, "2026-03-28"},
                                                    {"W0%1", "zhangsan", 0, 7, 0.1, "2026-04-02"},
                                                    {"W0_1", "lisi", 0, 11, 0.2, "2026-03-30 08:00:00"},
                                                    {"WX01", "zhaoliu", 1, 13, 1, "2026-04-02"},
                                                    {"w003", "lisi", 0, 17, 0.3, "2026-04-03"},
                                                    {"V0_9", "zhangsan", 1, 19, 0.05, "2026-04-20"},
                                                    {"NY000001", "zhangsan", 0, 23, 2, "2026-04-04"}};
  struct Movement {
    const char* order;
    const char* worker;
    const char* type;
    double weight;
    const char* day;
  };
  static constexpr Movement kMovements[] = {{"W001", "zhangsan", "领用", 10.5, "2026-03-26 09:00:00"},
                                            {"W001", "zhangsan", "退回", 1.25, "2026-04-10"},
                                            {"W002", "lisi", "领用", 4, "2026-04-01"},
                                            {"W003", "lisi", "退回", 0.5, "2026-03-20"},
                                            {"W0%1", "zhangsan", "领用", 2.5, "2026-04-01"},
                                            {"W0_1", "lisi", "领用", 3.75, "2026-03-30"},
                                            {"W0_1", "lisi", "入库", 100, "2026-03-30"},
                                            {"WX01", "zhaoliu", "退回", 6, "2026-04-02"},
                                            {"w001", "zhangsan", "领用", 8, "2026-04-02"},
                                            {"V0%9", "lisi", "退回", 0.25, "2026-04-21"}};
  void InsertRegistrationsAndMovements() {
    char row[512];
    for (const Registration& r : kRegistrations) {
      std::snprintf(row, sizeof row,
                    R"({"cWeaveOrder":"%s","cUserID":"%s","nType":%d,"nNum":%d,"fUnitPrice":%.2f,"dDate":"%s"})",
                    r.order, r.worker, r.type, r.count, r.price, r.day);
      HttpReply added = client_.Call("POST", "/basic/test/rework/insert", "", row);
      ASSERT_TRUE(added.Ok()) << added.body;
    }
    for (const Movement& m : kMovements) {
      std::snprintf(row, sizeof row, R"({"cWeaveOrder":"%s","cUserID":"%s","cType":"%s","fWeight":%.2f,"dDate":"%s"})",
                    m.order, m.worker, m.type, m.weight, m.day);
      HttpReply added = client_.Call("POST", "/basic/test/yarn/move/insert", "", row);
      ASSERT_TRUE(added.Ok()) << added.body;
    }
  }
  // What the registrations and movements add to each worker's row for the text, by the order
  // number holding the text as typed (letters' case kept) and the day in the range.
  struct Deducted {
    long long defects = 0, reworks = 0;
    double defectPay = 0, reworkPay = 0, drawn = 0, returned = 0;
  };
  static std::map<std::string, Deducted> DeductedOf(const std::string& text, const std::string& start,
                                                    const std::string& end) {
    const auto counts = [&](const char* order, const char* day) {
      const std::string d = std::string(day).substr(0, 10);
      return std::string(order).find(text) != std::string::npos && (start.empty() || d >= start) &&
             (end.empty() || d <= end);
    };
    std::map<std::string, Deducted> workers;
    for (const Registration& r : kRegistrations) {
      if (!counts(r.order, r.day)) continue;
      Deducted& w = workers[r.worker];
      (r.type == 1 ? w.reworks : w.defects) += r.count;
      (r.type == 1 ? w.reworkPay : w.defectPay) += r.count * r.price;
    }
    for (const Movement& m : kMovements) {
      if (!counts(m.order, m.day)) continue;
      if (std::string(m.type) == "领用") workers[m.worker].drawn += m.weight;
      if (std::string(m.type) == "退回") workers[m.worker].returned += m.weight;
    }
    return workers;
  }
  // An order text narrows the report to the records of the orders whose number holds it (ASCII
  // letters of either case; its % and _ as typed), and the registrations and movements of the
  // workers listed to the orders whose number holds it as typed.
  void ExpectTextsSumTheirOrders() {
    const std::vector<std::string> ours = {"W001", "W002", "W003"};
    const struct {
      const char* text;
      std::vector<std::string> orders;
    } texts[] = {{"W00", ours},
                 {"w0", {"W001", "W002", "W003", "W0%1", "W0_1"}},
                 {"W003", {"W003"}},
                 {"0%1", {"W0%1"}},
                 {"0_1", {"W0_1"}},
                 {"%", {"W0%1"}},
                 {"_", {"W0_1"}},
                 {"X0", {"WX01"}},
                 {"NY00000", {"NY000001", "NY000002", "NY000003", "NY000004"}},
                 {"W0_1", {"W0_1"}},
                 {"0_", {"W0_1"}},
                 // Matching orders with orders that do not match between them by their texts (the
                 // demo's orders among them).
                 {"01", {"JG20260001", "JG20261001", "M01", "NY000001", "W001", "WX01"}},
                 {"ZZ", {}}};
    const struct {
      const char* start;
      const char* end;
    } ranges[] = {{"", ""},
                  {"2026-03-25", "2026-04-03"},
                  {"2026-04-01", "2026-04-30"},
                  // Months cut by the range with no record on the days out of it, at one end or both.
                  {"2026-03-15", "2026-04-20"},
                  {"2026-03-22", "2026-04-25"},
                  {"2026-03-10", "2026-04-05"}};
    for (const auto& t : texts) {
      for (const auto& r : ranges) {
        SCOPED_TRACE(std::string(t.text) + " from " + r.start + " to " + r.end);
        HttpReply report = Report(r.start, r.end, "", t.text);
        ASSERT_TRUE(report.Ok() && report.Data().IsArray()) << report.body;
        const auto expected = ReceivedOf(t.orders, r.start, r.end);
        const auto deducted = DeductedOf(t.text, r.start, r.end);
        std::map<std::string, Received> answered;
        std::map<std::string, const rapidjson::Value*> rows;
        for (const auto& row : report.Data().GetArray()) {
          answered[row["cUserID"].GetString()] = {row["cJianShu"].GetInt64(), row["sh"].GetDouble()};
          rows[row["cUserID"].GetString()] = &row;
        }
        ASSERT_EQ(answered.size(), expected.size()) << report.body;
        for (const auto& [worker, sum] : expected) {
          SCOPED_TRACE(worker);
          ASSERT_TRUE(answered.count(worker));
          EXPECT_EQ(answered[worker].pieces, sum.pieces);
          EXPECT_NEAR(answered[worker].weight, sum.weight, 0.0051);
          const auto found = deducted.find(worker);
          const Deducted d = found != deducted.end() ? found->second : Deducted{};
          const rapidjson::Value& row = *rows[worker];
          EXPECT_EQ(row["nDefectiveNum"].GetInt64(), d.defects);
          EXPECT_EQ(row["nReworkNum"].GetInt64(), d.reworks);
          EXPECT_NEAR(row["fDefPrice"].GetDouble(), d.defectPay, 0.0051);
          EXPECT_NEAR(row["fReworkPrice"].GetDouble(), d.reworkPay, 0.0051);
          EXPECT_NEAR(row["ly"].GetDouble(), d.drawn, 0.0051);
          EXPECT_NEAR(row["th"].GetDouble(), d.returned, 0.0051);
        }
      }
    }
  }
  void Insert(const std::string& record) {
    HttpReply added = client_.Call("POST", "/basic/test/trans/record/insert", "", record);
    ASSERT_TRUE(added.Ok()) << added.body;
  }
  std::vector<long long> Ids(const std::string& order) {
    std::vector<long long> ids;
    for (const auto& row : client_.Call("GET", "/order/trans/get/list/2", "cCode=" + order).Data().GetArray())
      ids.push_back(row["ID"].GetInt64());
    return ids;
  }
};

TEST_F(WorkerOutputRoutesTest, SumsKeptAtWriteTimeEqualTheRecordsGroupedAfterEveryWrite) {
  HttpReply made =
      client_.Call("GET", "/basic/test/trans/history",
                   "prefix=W0&orders=3&tickets=4&days=20&from=2026-03-20&processes=" + Encoded("横机,套口") +
                       "&workers=zhangsan,lisi");
  ASSERT_TRUE(made.Ok()) << made.body;
  InsertRegistrationsAndMovements();
  Same("saved");
  // Rates, weights and waste yarn of a few decimals, and records whose time is no plain day.
  const char* records[] = {
      R"({"cWeaveOrder":"W001","cUserID":"zhangsan","cProName":"横机","nRecordType":1,"nReceiptNum":7,)"
      R"("fUnitGongJia":1.23456,"fReceiptWeight":2.34567,"fWasteYarnWeight":0.00125,"dRecordTime":"2026-03-31 23:59:00"})",
      R"({"cWeaveOrder":"W002","cUserID":"lisi","cProName":"套口","nRecordType":1,"nReceiptNum":3,)"
      R"("fUnitGongJia":0.35,"fReceiptWeight":0.1,"dRecordTime":"2026-04"})",
      R"({"cWeaveOrder":"W003","cUserID":"lisi","cProName":"横机","nRecordType":1,"nReceiptNum":2,"fUnitGongJia":2})",
      R"({"cWeaveOrder":"W003","cUserID":"wangwu","cProName":"套口","nRecordType":0,"nReceiptNum":5,)"
      R"("dRecordTime":"2026-04-05 08:00:00"})",
      // Order numbers holding a % or an _, and one that either taken as a wildcard would match.
      R"({"cWeaveOrder":"W0%1","cUserID":"zhangsan","cProName":"横机","nRecordType":1,"nReceiptNum":11,)"
      R"("fReceiptWeight":1.5,"dRecordTime":"2026-04-01 09:00:00"})",
      R"({"cWeaveOrder":"W0_1","cUserID":"lisi","cProName":"横机","nRecordType":1,"nReceiptNum":13,)"
      R"("dRecordTime":"2026-03-30 09:00:00"})",
      R"({"cWeaveOrder":"WX01","cUserID":"zhaoliu","cProName":"套口","nRecordType":1,"nReceiptNum":17,)"
      R"("dRecordTime":"2026-04-02 09:00:00"})"};
  for (const char* record : records) Insert(record);
  Same("records of odd days, decimals and a send alone");
  std::vector<long long> ids = Ids("W001");
  ASSERT_GE(ids.size(), 6u);
  const auto joined = [](const std::vector<long long>& some) {
    std::string text;
    for (long long id : some) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
  };
  const auto list = [&](const std::vector<long long>& some) { return "[" + joined(some) + "]"; };
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/price", "fPrice=0.37", list({ids[0], ids[1]})).Ok());
  Same("a rate changed");
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/weight", "fWeight=2.3457", list({ids[2]})).Ok());
  Same("a weight changed");
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/userid", "cUserId=lisi", list({ids[0], ids[3]})).Ok());
  Same("records moved to another worker");
  HttpReply removed =
      client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + joined({ids[4], ids[5]}));
  ASSERT_TRUE(removed.Ok()) << removed.body;
  Same("records deleted");
  // Every record of a worker at a process goes: his groups go with them.
  std::vector<long long> wangwu;
  for (const auto& row : client_.Call("GET", "/order/trans/get/list/2", "cCode=W003").Data().GetArray())
    if (row.HasMember("cUserID") && std::string(row["cUserID"].GetString()) == "wangwu")
      wangwu.push_back(row["ID"].GetInt64());
  ASSERT_EQ(wangwu.size(), 1u);
  ASSERT_TRUE(client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + joined(wangwu)).Ok());
  Same("a worker's last record deleted");
  // A seed large enough to write without the triggers: its records join the sums kept so far, and
  // the triggers hold for the writes after it.
  HttpReply year = client_.Call("POST", "/basic/test/seed/year",
                                "seed=5&incomes=100000&orders=4&records=300&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  Same("a bulk year seeded");
  ids = Ids("W002");
  ASSERT_FALSE(ids.empty());
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/price", "fPrice=0.41", list({ids[0]})).Ok());
  Same("a rate changed after the bulk seed");
}

}  // namespace

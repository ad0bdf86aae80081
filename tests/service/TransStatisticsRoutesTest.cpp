// 未收回统计 on loomserve: over every record it reads the groups kept at write time, over other days
// it groups the days' records; both answer the same count, rows, order and totals, also after
// records are added, moved to another worker and deleted, and a page of every group anywhere is
// its slice of the whole.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

const rapidjson::Value& Data2(const HttpReply& reply) {
  static const rapidjson::Value none;
  const auto it = reply.json.IsObject() ? reply.json.FindMember("data2") : reply.json.MemberEnd();
  return reply.json.IsObject() && it != reply.json.MemberEnd() ? it->value : none;
}

// The pop-up's body; `days` the start and end members.
std::string Body(const std::string& days, int merge, const std::string& fuzzy, const std::string& exact,
                 const std::string& sort, int page, int size) {
  std::string body = "{\"nIgnoreSize\": " + std::to_string(merge) + "," + days + ",";
  if (page > 0) body += "\"npage\": " + std::to_string(page) + ",\"nsize\": " + std::to_string(size) + ",";
  return body + "\"fuzzymatchMap\":{" + fuzzy + "},\"exactMatchMap\":{" + exact + "},\"sortMap\":{" + sort +
         "},\"statisticsMap\":{\"nSendReceiptNum\":\"1\",\"nRecvReceiptNum\":\"1\",\"nNotRecvReceiptNum\":\"1\"}}";
}

// Every day: the kept groups; from 2021 on: the records of those days (one record of 2020 lies
// outside), which every case narrows to zhangsan, whom that record does not name.
const std::string kEvery = "\"startDate\": \"\",\"endDate\": \"\"";
const std::string kAll = "\"startDate\": \"1970-01-01\",\"endDate\": \"2099-12-31\"";
const std::string kFrom2021 = "\"startDate\": \"2021-01-01\",\"endDate\": \"2099-12-31\"";

class TransStatisticsRoutesTest : public SharedServerTest<TransStatisticsRoutesTest> {
 public:
  // 40,000 records of 4,000 orders over crews of the factory's staff (more than 1,000 groups of zhangsan),
  // and one receipt of lisi dated 2020.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    admin.timeoutSeconds = 300;
    HttpReply seeded = admin.Call("POST", "/basic/test/seed/year",
                                  "seed=7&incomes=0&orders=4000&records=40000&tickets=0&yarn=0&rework=0");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }

 protected:
  // A record of the seed: its order number and process.
  std::string SomeRecord() {
    HttpReply listed = client_.Call("POST", "/order/trans/get/list", "", "{\"npage\":1,\"nsize\":1}");
    EXPECT_TRUE(listed.Ok() && listed.Data().IsArray() && listed.Data().Size() == 1) << listed.body;
    const auto& record = listed.Data()[0];
    return "\"cWeaveOrder\":\"" + std::string(record["cWeaveOrder"].GetString()) +
           "\",\"nProcessID\":" + std::to_string(record["nProcessID"].GetInt64()) + ",\"cProName\":\"" +
           record["cProName"].GetString() + "\"";
  }
  long long Save(const std::string& record, const std::string& worker, const std::string& time, int type) {
    HttpReply saved = client_.Call("POST", "/order/trans/save/data", "",
                                   "{" + record + ",\"nRecordType\":" + std::to_string(type) +
                                       ",\"nSeZu\":1,\"cMainClrName\":\"ZZ\",\"cChiMa\":\"XL\",\"cUserID\":\"" +
                                       worker + "\",\"nReceiptNum\":7,\"dRecordTime\":\"" + time + "\"}");
    EXPECT_TRUE(saved.Ok()) << saved.body;
    return saved.Data().IsInt64() ? saved.Data().GetInt64() : std::stoll(saved.Data().GetString());
  }
  // The count, the page and the totals of the body as one text.
  std::string Answer(const std::string& days, int merge, const std::string& fuzzy, const std::string& exact,
                     const std::string& sort, int page, int size) {
    HttpReply count =
        client_.Call("GET", "/order/trans/get/stastic/data/count", "", Body(days, merge, fuzzy, exact, sort, 0, 0));
    HttpReply data =
        client_.Call("GET", "/order/trans/get/stastic/data", "", Body(days, merge, fuzzy, exact, sort, page, size));
    EXPECT_TRUE(count.Ok() && data.Ok()) << count.body << data.body;
    return JsonText(count.Data()) + "\n" + JsonText(data.Data()) + "\n" + JsonText(Data2(data));
  }
  // Every case answers alike from the kept groups and from the records.
  void ExpectKeptAsGrouped() {
    const std::string worker = "\"cUserID\":\"zhangsan\"";
    const struct {
      const char* name;
      int merge;
      std::string fuzzy, exact, sort;
      int page, size;
    } cases[] = {
        {"the first page", 0, "", worker, "", 1, 50},
        {"a page after the first thousand groups", 0, "", worker, "", 21, 50},
        {"a page across the thousandth group", 0, "", worker, "", 34, 30},
        {"the last page and beyond", 0, "", worker, "", 60, 50},
        {"sizes merged", 1, "", worker, "", 2, 40},
        {"sizes merged, filtered on the empty size", 1, "", worker + ",\"cChiMa\":\"\"", "", 1, 20},
        {"a fuzzy colour and an exact count", 0, "\"cMainClrInfo\":\"红\"", worker + ",\"nRecvReceiptNum\":\"0\"", "",
         1, 50},
        {"what is still out", 0, "\"nNotRecvReceiptNum\":\"1\"", worker, "", 1, 50},
        {"sorted by pieces sent, descending", 0, "", worker, "\"nSendReceiptNum\":\"d\"", 3, 25},
        {"sorted by order", 0, "", worker, "\"cWeaveOrder\":\"a\"", 2, 25},
        {"the style looked up and filtered", 0, "\"cKuanhao\":\"1\"", worker, "", 1, 50},
        {"sorted by delivery date", 0, "", worker, "\"cDeliveryDate\":\"d\"", 2, 50},
        {"the worker's name", 0, "\"cUserName\":\"张\"", worker, "", 1, 50},
        {"every group, the first page", 0, "", "", "", 1, 50},
        {"every group, sizes merged", 1, "", "", "", 1, 50},
        {"every group, a late page", 0, "", "", "", 45, 50},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string kept = Answer(kAll, c.merge, c.fuzzy, c.exact, c.sort, c.page, c.size);
      EXPECT_EQ(kept, Answer(kEvery, c.merge, c.fuzzy, c.exact, c.sort, c.page, c.size));
      // lisi's receipt of 2020 lies before those days.
      if (!c.exact.empty()) {
        EXPECT_EQ(kept, Answer(kFrom2021, c.merge, c.fuzzy, c.exact, c.sort, c.page, c.size));
      }
    }
    ExpectEveryPageASliceOfTheWhole();
  }
  // A page of every group anywhere, the sizes merged or not, is its slice of every group read as
  // one page from the first, with the same totals.
  void ExpectEveryPageASliceOfTheWhole() {
    for (const int merge : {0, 1}) {
      SCOPED_TRACE(merge ? "sizes merged" : "by size");
      HttpReply whole =
          client_.Call("GET", "/order/trans/get/stastic/data", "", Body(kEvery, merge, "", "", "", 1, 1000000));
      ASSERT_TRUE(whole.Ok() && whole.Data().IsArray()) << whole.body.substr(0, 300);
      const auto& rows = whole.Data().GetArray();
      const long long groups = rows.Size();
      ASSERT_GT(groups, 3000);
      const struct {
        const char* name;
        long long size, page;
      } pages[] = {
          {"the second", 50, 2},
          {"past the first thousand", 50, 25},
          {"the middle, a page below it", 50, groups / 100},
          {"the middle, a page above it", 50, groups / 100 + 1},
          {"the middle of pages of 37", 37, groups / 74 + 1},
          {"the last but one", 50, (groups + 49) / 50 - 1},
          {"the last", 50, (groups + 49) / 50},
          {"the last of pages of 37", 37, (groups + 36) / 37},
          {"one page of all but the first", groups - 1, 2},
          {"one page of all", groups, 1},
          {"past the last", 50, (groups + 49) / 50 + 1},
      };
      for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        HttpReply page =
            client_.Call("GET", "/order/trans/get/stastic/data", "",
                         Body(kEvery, merge, "", "", "", static_cast<int>(p.page), static_cast<int>(p.size)));
        ASSERT_TRUE(page.Ok() && page.Data().IsArray()) << page.body.substr(0, 300);
        rapidjson::Document slice(rapidjson::kArrayType);
        for (long long i = (p.page - 1) * p.size; i < std::min(groups, p.page * p.size); ++i)
          slice.PushBack(rapidjson::Value(rows[static_cast<rapidjson::SizeType>(i)], slice.GetAllocator()),
                         slice.GetAllocator());
        EXPECT_EQ(JsonText(slice), JsonText(page.Data()));
        EXPECT_EQ(JsonText(Data2(whole)), JsonText(Data2(page)));
      }
    }
  }
};

TEST_F(TransStatisticsRoutesTest, TheKeptGroupsAnswerAsTheRecordsGroupedFollowingEveryWrite) {
  const std::string record = SomeRecord();
  Save(record, "lisi", "2020-01-01 08:00:00", 1);
  // Thousands of groups, more than a thousand of them zhangsan's.
  ASSERT_GT(std::stoll(Answer(kAll, 0, "", "\"cUserID\":\"zhangsan\"", "", 1, 1)), 1000);
  ExpectKeptAsGrouped();

  // A send and a receipt joining one group, then a receipt moved to zhangsan and back, and one
  // deleted with its group left empty.
  const long long sent = Save(record, "zhangsan", "2026-06-01 08:00:00", 0);
  const long long received = Save(record, "zhangsan", "2026-06-02 08:00:00", 1);
  const long long moved = Save(record, "wangwu", "2026-06-03 08:00:00", 1);
  ExpectKeptAsGrouped();
  ASSERT_TRUE(
      client_.Call("POST", "/order/trans/change/userid", "cUserId=zhangsan", "[" + std::to_string(moved) + "]").Ok());
  ExpectKeptAsGrouped();
  HttpReply deleted = client_.Call("POST", "/order/trans/del/data/by/ids",
                                   "IDs=" + std::to_string(received) + "," + std::to_string(moved));
  ASSERT_TRUE(deleted.Ok()) << deleted.body;
  ExpectKeptAsGrouped();
  ASSERT_TRUE(client_.Call("POST", "/order/trans/del/data/by/ids", "IDs=" + std::to_string(sent)).Ok());
  ExpectKeptAsGrouped();
}

TEST_F(TransStatisticsRoutesTest, RowsCarryTheLookedUpFieldsAndTheTotalsCoverEveryGroup) {
  HttpReply data = client_.Call("GET", "/order/trans/get/stastic/data", "", Body(kEvery, 0, "", "", "", 1, 100000));
  ASSERT_TRUE(data.Ok() && data.Data().IsArray() && data.Data().Size() > 1000) << data.body.substr(0, 300);
  std::string previous;
  long long sent = 0, received = 0, out = 0;
  for (const auto& row : data.Data().GetArray()) {
    // In the groups' order: process, order, worker, colours, size.
    std::string key;
    for (const char* field : {"cProName", "cWeaveOrder", "cUserID", "cMainClrName", "cMainClrInfo", "cMatchClrName",
                              "cMatchClrInfo", "cChiMa"})
      key += std::string(row[field].GetString()) + '\x01';
    EXPECT_LT(previous, key);
    previous = key;
    EXPECT_STRNE(row["cUserName"].GetString(), "") << JsonText(row);
    EXPECT_STRNE(row["cKuanhao"].GetString(), "") << JsonText(row);
    EXPECT_STRNE(row["cDeliveryDate"].GetString(), "") << JsonText(row);
    sent += row["nSendReceiptNum"].GetInt64();
    received += row["nRecvReceiptNum"].GetInt64();
    out += std::max(0LL, static_cast<long long>(row["nSendReceiptNum"].GetInt64() - row["nRecvReceiptNum"].GetInt64()));
  }
  const auto& totals = Data2(data)[0];
  EXPECT_EQ(totals["nSendReceiptNum"].GetString(), std::to_string(sent));
  EXPECT_EQ(totals["nRecvReceiptNum"].GetString(), std::to_string(received));
  EXPECT_EQ(totals["nNotRecvReceiptNum"].GetString(), std::to_string(out));
}

}  // namespace

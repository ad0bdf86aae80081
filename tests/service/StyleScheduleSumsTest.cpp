// The schedule details by style read from the sums kept at write time answer, page by page and
// with their count, exactly what the same rows computed from the cells and records themselves
// answer, over ranges within a month, across months and quarters and of a day, after every kind
// of write that changes them: records sent, received and deleted, an order's cells saved again
// under another style and day, an order moved within its month and to another, an order added, an
// order's cells removed, a bulk seed. The rows by worker, read from the kept orders and cells,
// answer the same as from every order and cell, after the same writes.
#include "Database.h"
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kDetails = "/order/report/production/schedule/details";
constexpr const char* kScanned = "/order/test/schedule/details/scanned";
constexpr const char* kWorkers = "/order/report/production/schedule/details2";
constexpr const char* kWorkersScanned = "/order/test/schedule/details2/scanned";

// A reply's text without the time it was made at.
std::string Timeless(const std::string& body) {
  std::string text = body;
  const std::string member = "\"time\":\"";
  if (const auto at = text.find(member); at != std::string::npos)
    text.erase(at, text.find('"', at + member.size()) + 1 - at);
  return text;
}

class StyleScheduleSumsTest : public SharedServerTest<StyleScheduleSumsTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(admin.Call("POST", "/basic/test/style/library/seed", "count=2&prefix=PS-").Ok());
    // Two orders of PS-0001 share a cell; PS-JG3 of PS-0002 comes in August.
    HttpReply seeded = admin.Call(
        "POST", "/order/test/schedule/seed", "",
        R"([{"rd":{"cWeaveOrder":"PS-JG1","cKuanhao":"PS-0001","dRecordDate":"2025-06-10","nTotalQuantity":30},)"
        R"("details":[{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02",)"
        R"("cMatchClrInfo":"米白","cChiMa":"S"},{"nRowNo":0,"nQuantity":5,"cMainClrName":"C01","cMainClrInfo":"藏青",)"
        R"("cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":"M"},)"
        R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMainClrInfo":"酒红","cChiMa":"S"}],)"
        R"("trans":[["横机",0,0,"S",8,"zhangsan"],["横机",1,0,"S",3,"zhangsan"],["套口",0,1,"S",2,"lisi"]]},)"
        R"({"rd":{"cWeaveOrder":"PS-JG2","cKuanhao":"PS-0001","dRecordDate":"2025-07-02","nTotalQuantity":9},)"
        R"("details":[{"nRowNo":0,"nQuantity":4,"cMainClrName":"C03","cMainClrInfo":"酒红","cChiMa":"S"},)"
        R"({"nRowNo":0,"nQuantity":5,"cMainClrName":"C01","cChiMa":"L"}],)"
        R"("trans":[["横机",0,0,"S",4,"wangwu"],["横机",1,0,"S",4,"wangwu"]]},)"
        R"({"rd":{"cWeaveOrder":"PS-JG3","cKuanhao":"PS-0002","dRecordDate":"2025-08-04","nTotalQuantity":12},)"
        R"("details":[{"nRowNo":0,"nQuantity":7,"cMainClrName":"C05","cChiMa":"S"},)"
        R"({"nRowNo":0,"nQuantity":5,"cMainClrName":"C05","cChiMa":"M"}],)"
        R"("trans":[["横机",1,0,"S",2,"wangwu"],["横机",0,0,"M",6,"wangwu"],["套口",0,0,"S",4,"wangwu"]]},)"
        // PS-JG5 shares PS-JG1's day and one of its cells; PS-JG6 is recorded with a time, PS-JG7
        // with its day written another way.
        R"({"rd":{"cWeaveOrder":"PS-JG5","cKuanhao":"PS-0001","dRecordDate":"2025-06-10","nTotalQuantity":6},)"
        R"("details":[{"nRowNo":0,"nQuantity":6,"cMainClrName":"C03","cMainClrInfo":"酒红","cChiMa":"S"}],)"
        R"("trans":[["横机",0,0,"S",6,"lisi"],["横机",1,0,"S",1,"lisi"]]},)"
        R"({"rd":{"cWeaveOrder":"PS-JG6","cKuanhao":"PS-0002","dRecordDate":"2025-07-31 18:30:00","nTotalQuantity":3},)"
        R"("details":[{"nRowNo":0,"nQuantity":3,"cMainClrName":"C05","cChiMa":"S"}],)"
        R"("trans":[["横机",0,0,"S",3,"lisi"]]},)"
        R"({"rd":{"cWeaveOrder":"PS-JG7","cKuanhao":"PS-0002","dRecordDate":"2025/7/5","nTotalQuantity":4},)"
        R"("details":[{"nRowNo":0,"nQuantity":4,"cMainClrName":"C06","cChiMa":"L"}],)"
        R"("trans":[["套口",0,0,"L",4,"lisi"]]}])");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }

 protected:
  long long OrderId(const std::string& number) {
    HttpReply found = client_.Call("GET", "/order/mgn/get", "cOrder=" + number);
    EXPECT_TRUE(found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID")) << found.body;
    return found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID") ? found.Data()["ID"].GetInt64() : 0;
  }
  // The ids of the order's records of these pieces, as "1,2".
  std::string RecordIds(const std::string& number, const std::vector<long long>& pieces) {
    std::string ids;
    HttpReply all = client_.Call("GET", "/order/trans/get/list/2", "cCode=" + number);
    EXPECT_TRUE(all.Ok()) << all.body;
    if (all.Ok() && all.Data().IsArray())
      for (const auto& row : all.Data().GetArray())
        if (std::find(pieces.begin(), pieces.end(), row["nReceiptNum"].GetInt64()) != pieces.end())
          ids += (ids.empty() ? "" : ",") + std::to_string(row["ID"].GetInt64());
    return ids;
  }
  void AddRecord(long long order, const std::string& number, const std::string& cell, int type, int pieces) {
    const std::string body = R"({"cWeaveOrder":")" + number + R"(","nOrderId":)" + std::to_string(order) +
                             R"(,"nProcessID":1,"cUserID":"zhangsan","nRecordType":)" + std::to_string(type) +
                             R"(,"nReceiptNum":)" + std::to_string(pieces) + "," + cell +
                             R"(,"dRecordTime":"2025-06-20 09:00:00"})";
    HttpReply added = client_.Call("POST", "/basic/test/trans/record/insert", "", body);
    ASSERT_TRUE(added.Ok()) << added.body;
  }

  // The pieces sent and received per order and process the chart reads, kept, and summed from the
  // records' own columns: "factory order process sent received records" lines.
  std::vector<std::string> KeptFlows() {
    return Lines("SELECT ucode, order_id, process, sent, recv, n FROM progress_flow");
  }
  std::vector<std::string> RecordFlows() {
    return Lines(
        "SELECT ucode, s_nOrderId, CAST(s_nProcessID AS INTEGER) AS p, SUM(CASE WHEN s_nRecordType = 0 THEN "
        "CAST(IFNULL(s_nReceiptNum, 0) AS INTEGER) ELSE 0 END), SUM(CASE WHEN s_nRecordType = 1 THEN "
        "CAST(IFNULL(s_nReceiptNum, 0) AS INTEGER) ELSE 0 END), COUNT(*) FROM f_trans_record WHERE s_nOrderId IS NOT "
        "NULL AND s_nProcessID IS NOT NULL GROUP BY ucode, s_nOrderId, p");
  }
  std::vector<std::string> Lines(const std::string& sql) {
    loomserve::Connection db(server_->DataDir() + "/loomserve.db");
    auto rows = db.Prepare(sql);
    std::vector<std::string> lines;
    while (rows.Step()) {
      std::string line;
      for (int i = 0; i < 6; ++i) line += (i ? " " : "") + (rows.IsNull(i) ? std::string("NULL") : rows.Text(i));
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // Every page (two rows a page, and one beyond the last) and the count of each body, kept and
  // computed, for ranges cutting across the orders, months and quarters, and for every day.
  void Same(const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(KeptFlows(), RecordFlows());
    struct Range {
      const char* begin;
      const char* end;
    };
    const Range ranges[] = {{"2025-06-01", "2025-08-31"},
                            {"2025-06-15", "2025-12-31"},
                            {"", ""},
                            // Both ends within a month, one month whole, months whole between two part ones, a year.
                            {"2025-06-05", "2025-06-25"},
                            {"2025-07-01", "2025-07-31"},
                            {"2025-06-11", "2025-08-03"},
                            {"2024-08-11", "2025-08-10"},
                            {"2025-06-10", "2025-08-04"},
                            // A whole quarter between two part ones, one quarter whole, both ends in one quarter.
                            {"2025-02-10", "2025-07-05"},
                            {"2025-04-01", "2025-06-30"},
                            {"2025-07-02", "2025-09-30"},
                            // A day, the last day of a month, a range with one end, one written another way.
                            {"2025-06-10", "2025-06-10"},
                            {"2025-07-31", "2025-07-31"},
                            {"", "2025-07-05"},
                            {"2025-07-05", ""},
                            {"2025/6/10", "2025/7/5"},
                            {"2025-08-04", "2025-06-10"}};
    const char* sorts[] = {"", R"("nquantity": "d")"};
    // Each worker's rows (and everyone's, and a worker of no records), paged by three.
    const char* workers[] = {"", "zhangsan", "lisi", "wangwu", "nobody"};
    for (const Range& range : ranges)
      for (const char* worker : workers) {
        SCOPED_TRACE(std::string("worker ") + worker + " " + range.begin + ".." + range.end);
        const std::string exact = *worker ? std::string(R"("cUserName": ")") + worker + "\"" : std::string();
        const std::string body = R"({"fuzzymatchMap": {},"exactMatchMap": {)" + exact +
                                 R"(},"sortMap": {},"statisticsMap": {"nQuantity": "1"},"sDateBegin": ")" +
                                 range.begin + R"(","sDateEnd": ")" + range.end + "\"";
        HttpReply kept = client_.Call("GET", std::string(kWorkers) + "/count", "", body + "}");
        HttpReply scanned = client_.Call("GET", std::string(kWorkersScanned) + "/count", "", body + "}");
        ASSERT_TRUE(kept.Ok() && scanned.Ok()) << kept.body << scanned.body;
        EXPECT_EQ(Timeless(kept.body), Timeless(scanned.body));
        const long long rows = kept.Data().IsInt64() ? kept.Data().GetInt64() : 0;
        if (!*worker && !*range.begin && !*range.end) {
          EXPECT_GT(rows, 0);
        }
        for (long long page = 1; page <= rows / 3 + 2; ++page) {
          const std::string paged = body + R"(,"nPage": )" + std::to_string(page) + R"(,"nSize": 3})";
          HttpReply a = client_.Call("GET", kWorkers, "", paged), b = client_.Call("GET", kWorkersScanned, "", paged);
          ASSERT_TRUE(a.Ok() && b.Ok()) << a.body << b.body;
          EXPECT_EQ(Timeless(a.body), Timeless(b.body)) << "page " << page;
        }
      }
    for (const Range& range : ranges)
      for (const char* sort : sorts) {
        SCOPED_TRACE(std::string(range.begin) + ".." + range.end + " " + sort);
        const std::string body = std::string(R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {)") + sort +
                                 R"(},"statisticsMap": {"nquantity": "1"},"sDateBegin": ")" + range.begin +
                                 R"(","sDateEnd": ")" + range.end + "\"";
        HttpReply kept = client_.Call("GET", std::string(kDetails) + "/count", "", body + "}");
        HttpReply scanned = client_.Call("GET", std::string(kScanned) + "/count", "", body + "}");
        ASSERT_TRUE(kept.Ok() && scanned.Ok()) << kept.body << scanned.body;
        EXPECT_EQ(Timeless(kept.body), Timeless(scanned.body));
        const long long rows = std::stoll(kept.Data().IsString() ? kept.Data().GetString() : "0");
        for (long long page = 1; page <= rows / 2 + 2; ++page) {
          const std::string paged = body + R"(,"nPage": )" + std::to_string(page) + R"(,"nSize": 2,"filterItem": ""})";
          HttpReply a = client_.Call("GET", kDetails, "", paged), b = client_.Call("GET", kScanned, "", paged);
          ASSERT_TRUE(a.Ok() && b.Ok()) << a.body << b.body;
          EXPECT_EQ(Timeless(a.body), Timeless(b.body)) << "page " << page;
        }
      }
  }
};

TEST_F(StyleScheduleSumsTest, KeptSumsEqualTheCellsAndRecordsComputedAfterEveryWrite) {
  HttpReply rows = client_.Call("GET", kDetails, "",
                                R"({"sDateBegin": "2025-06-01","sDateEnd": "2025-08-31","nPage": 1,"nSize": 50})");
  ASSERT_TRUE(rows.Ok() && rows.Data().IsArray()) << rows.body;
  EXPECT_EQ(rows.Data().Size(), 7u);
  Same("seeded");

  const long long first = OrderId("PS-JG1"), third = OrderId("PS-JG3");
  ASSERT_GT(first, 0);
  ASSERT_GT(third, 0);
  const std::string navy = R"("cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白",)"
                           R"("cChiMa":"M")";
  AddRecord(first, "PS-JG1", navy, 0, 5);
  AddRecord(first, "PS-JG1", navy, 1, 4);
  // A cell its own order lacks, of a style cell another order of the style has.
  AddRecord(first, "PS-JG1", R"("cMainClrName":"C01","cChiMa":"L")", 0, 3);
  // One of no cell of the range, and one with no order.
  AddRecord(first, "PS-JG1", R"("cMainClrName":"C09","cChiMa":"S")", 0, 1);
  ASSERT_TRUE(client_.Call("POST", "/basic/test/trans/record/insert", "", R"({"nProcessID":1,"nReceiptNum":3})").Ok());
  Same("records sent and received");

  // The receipt of 4 of navy M and the send of 1 of no cell of the range.
  const std::string ids = RecordIds("PS-JG1", {4, 1});
  ASSERT_EQ(std::count(ids.begin(), ids.end(), ','), 1) << ids;
  HttpReply removed = client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + ids);
  ASSERT_TRUE(removed.Ok() && removed.Data().IsInt64() && removed.Data().GetInt64() == 2) << removed.body;
  Same("records deleted");

  // PS-JG3 becomes an order of PS-0001 in June with other cells (its records keep theirs).
  HttpReply saved = client_.Call(
      "POST", "/order/mgn/update", "",
      R"({"rd":{"ID":)" + std::to_string(third) +
          R"(,"cWeaveOrder":"PS-JG3","cKuanhao":"PS-0001","dRecordDate":"2025-06-20","nTotalQuantity":20},)"
          R"("details":[{"nRowNo":0,"nQuantity":20,"cMainClrName":"C05","cChiMa":"M"},)"
          R"({"nRowNo":1,"nQuantity":3,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02",)"
          R"("cMatchClrInfo":"米白","cChiMa":"S"}]})");
  ASSERT_TRUE(saved.Ok()) << saved.body;
  Same("an order saved again under another style and day");

  // PS-JG2 goes to another day of its month, then to another month; PS-JG5's cell gets more pieces.
  const long long second = OrderId("PS-JG2"), fifth = OrderId("PS-JG5");
  ASSERT_GT(second, 0);
  ASSERT_GT(fifth, 0);
  for (const char* day : {"2025-07-20", "2025-08-04"}) {
    HttpReply moved =
        client_.Call("POST", "/order/mgn/update", "",
                     R"({"rd":{"ID":)" + std::to_string(second) +
                         R"(,"cWeaveOrder":"PS-JG2","cKuanhao":"PS-0001","dRecordDate":")" + day +
                         R"(","nTotalQuantity":9},"details":[{"nRowNo":0,"nQuantity":4,"cMainClrName":"C03",)"
                         R"("cMainClrInfo":"酒红","cChiMa":"S"},{"nRowNo":0,"nQuantity":5,"cMainClrName":"C01",)"
                         R"("cChiMa":"L"}]})");
    ASSERT_TRUE(moved.Ok()) << moved.body;
    Same(std::string("an order moved to ") + day);
  }
  HttpReply more = client_.Call("POST", "/order/mgn/update", "",
                                R"({"rd":{"ID":)" + std::to_string(fifth) +
                                    R"(,"cWeaveOrder":"PS-JG5","cKuanhao":"PS-0001","dRecordDate":"2025-06-10",)"
                                    R"("nTotalQuantity":9},"details":[{"nRowNo":0,"nQuantity":9,"cMainClrName":"C03",)"
                                    R"("cMainClrInfo":"酒红","cChiMa":"S"}]})");
  ASSERT_TRUE(more.Ok()) << more.body;
  Same("an order's cell of more pieces");

  HttpReply added = client_.Call(
      "POST", "/order/test/schedule/seed", "",
      R"([{"rd":{"cWeaveOrder":"PS-JG4","cKuanhao":"PS-0002","dRecordDate":"2025-06-01","nTotalQuantity":2},)"
      R"("details":[{"nRowNo":0,"nQuantity":2,"cMainClrName":"C05","cChiMa":"S"}],)"
      R"("trans":[["横机",0,0,"S",2,"lisi"]]}])");
  ASSERT_TRUE(added.Ok()) << added.body;
  Same("an order added");

  HttpReply emptied = client_.Call("POST", "/order/mgn/update", "",
                                   R"({"rd":{"ID":)" + std::to_string(first) +
                                       R"(,"cWeaveOrder":"PS-JG1","cKuanhao":"PS-0001","dRecordDate":"2025-06-10"},)"
                                       R"("details":[]})");
  ASSERT_TRUE(emptied.Ok()) << emptied.body;
  Same("an order's cells removed");

  // The first order of a shared cell goes on its day and in its month.
  HttpReply restyled =
      client_.Call("POST", "/order/mgn/update", "",
                   R"({"rd":{"ID":)" + std::to_string(fifth) +
                       R"(,"cWeaveOrder":"PS-JG5","cKuanhao":"PS-0002","dRecordDate":"2025-06-10"},"details":[]})");
  ASSERT_TRUE(restyled.Ok()) << restyled.body;
  Same("an order of a shared day emptied and restyled");
  // All the records of an order deleted.
  const std::string sixth = RecordIds("PS-JG6", {3});
  ASSERT_FALSE(sixth.empty());
  ASSERT_TRUE(client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + sixth).Ok());
  Same("an order's every record deleted");

  // A seed large enough to write without the triggers (its entries pass the bulk size): the sums
  // are made again after it, and the triggers hold for the writes after it.
  HttpReply year = client_.Call("POST", "/basic/test/seed/year",
                                "seed=5&incomes=100000&orders=4&records=300&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  Same("a bulk year seeded");
  AddRecord(third, "PS-JG3", R"("cMainClrName":"C05","cChiMa":"M")", 1, 6);
  Same("a record after the bulk seed");

  // Records rewritten in place: one moved to another process and type, one to another order, one
  // left without a process.
  const std::string moved = RecordIds("PS-JG3", {6}), other = RecordIds("PS-JG5", {6}), bare = RecordIds("PS-JG3", {4});
  ASSERT_FALSE(moved.empty() || other.empty() || bare.empty());
  server_->Stop();
  {
    loomserve::Connection db(server_->DataDir() + "/loomserve.db");
    db.Exec(
        "UPDATE f_trans_record SET doc = json_set(doc, '$.nProcessID', 2, '$.nRecordType', 0, '$.nReceiptNum', "
        "9) WHERE id IN (" +
        moved + ")");
    db.Exec("UPDATE f_trans_record SET doc = json_set(doc, '$.nOrderId', " + std::to_string(third) + ") WHERE id IN (" +
            other + ")");
    db.Exec("UPDATE f_trans_record SET doc = json_remove(doc, '$.nProcessID') WHERE id IN (" + bare + ")");
  }
  server_->Restart();
  client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  Same("records rewritten in place");
}

// A store of a loomserve that kept no sums, or only the sums by order, gets them, made from its
// rows, when it opens.
TEST_F(StyleScheduleSumsTest, AStoreWithoutTheSumsHasThemMadeFromItsRowsWhenItOpens) {
  struct Case {
    const char* name;
    std::vector<const char*> dropped;
  };
  const Case cases[] = {
      {"no sums", {"progress_step", "progress_cell", "progress_text", "progress_order"}},
      {"no sums by month and day",
       {"progress_month_cell", "progress_month_step", "progress_day_cell", "progress_day_step"}},
      {"no sums by order and process", {"progress_flow"}},
  };
  int pieces = 7;
  for (const Case& store : cases) {
    SCOPED_TRACE(store.name);
    server_->Stop();
    {
      loomserve::Connection db(server_->DataDir() + "/loomserve.db");
      for (const char* table : store.dropped) db.Exec(std::string("DROP TABLE ") + table);
    }
    server_->Restart();
    client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    Same("opened without the sums");
    const long long first = OrderId("PS-JG2");
    ASSERT_GT(first, 0);
    AddRecord(first, "PS-JG2", R"("cMainClrName":"C03","cMainClrInfo":"酒红","cChiMa":"S")", 0, pieces++);
    Same("a record after the sums were made");
  }
}

}  // namespace

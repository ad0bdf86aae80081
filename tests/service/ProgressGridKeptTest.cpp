// What the production progress grid keeps of the order cells, the orders' process links and the
// orders (per order id its cells, its links at a process and whether a live order has that id; per
// process each order id's links) equals the same read from the documents after every kind of
// write, through the routes, straight into the store and by the year seed; and the grid's count
// and pages, for all orders and listed ones, at every process, equal those counted afresh from
// every order's cells and links, and those of the same store once the kept tables are filled
// afresh; the chart of all orders, read from the kept links, equals that of every order listed.
#include <functional>
#include <string>
#include <vector>

#include "KeptTablesTest.h"

namespace {

std::string Member(const char* name) { return std::string("json_extract(doc, '$.") + name + "')"; }

// The statement that sets the member of the documents of `where` to the JSON text.
std::string Edit(const char* table, const std::string& where, const std::string& member, const std::string& json) {
  return std::string("UPDATE ") + table + " SET doc = json_set(doc, '$." + member + "', json('" + json + "')) WHERE " +
         where;
}

// Per factory and order id (as the cells and links hold it) the cells, the links at a process and
// whether a live order of the factory has the id, from the documents.
const char* kOrderCountsFromDocuments =
    "SELECT x.ucode, x.k, SUM(x.c), SUM(x.l), typeof(x.k) IN ('integer', 'real') AND EXISTS (SELECT 1 FROM f_order o "
    "WHERE o.id = x.k AND o.ucode = x.ucode AND IFNULL(json_extract(o.doc, '$.bInvalid'), 0) = 0) FROM (SELECT "
    "ucode, json_extract(doc, '$.nOrderId') AS k, 1 AS c, 0 AS l FROM f_order_cell UNION ALL SELECT ucode, "
    "json_extract(doc, '$.nWeavID'), 0, 1 FROM f_order_proset WHERE IFNULL(json_extract(doc, '$.nProcessID'), 0) <> "
    "0) AS x WHERE x.k IS NOT NULL GROUP BY x.ucode, x.k ORDER BY 1, 2";
const char* kLinkCountsFromDocuments =
    "SELECT ucode, json_extract(doc, '$.nProcessID') AS p, json_extract(doc, '$.nWeavID') AS k, COUNT(*) FROM "
    "f_order_proset WHERE k IS NOT NULL AND IFNULL(p, 0) <> 0 GROUP BY ucode, p, k ORDER BY 1, 2, 3";

class ProgressGridKeptTest : public KeptTablesTest {
 protected:
  // The order's body: `cells` cells of `pieces` each (sizes S, M, L, ...), through the processes of
  // `chain` in turn.
  static std::string OrderBody(const std::string& number, const std::string& extra, int cells, int pieces,
                               const std::vector<std::string>& chain) {
    std::string details, links;
    for (int i = 0; i < cells; ++i)
      details += std::string(i ? "," : "") + R"({"nRowNo":)" + std::to_string(i) + R"(,"nQuantity":)" +
                 std::to_string(pieces) + R"(,"cChiMa":"S)" + std::to_string(i) + R"(","cMainClrName":"C01"})";
    std::string previous = "0";
    for (std::size_t i = 0; i <= chain.size(); ++i) {
      const std::string next = i < chain.size() ? chain[i] : "0";
      links += std::string(i ? "," : "") + R"({"nProcessID":)" + previous + R"(,"nNextProcessID":)" + next + "}";
      previous = next;
    }
    return R"({"cWeaveOrder":")" + number + R"(","cKuanhao":"K-)" + number + R"(","cCusName":"进度客户",)" +
           R"("nTotalQuantity":)" + std::to_string(cells * pieces) + extra + R"(},"details":[)" + details +
           R"(],"prosetWeavList":[)" + links + "]}";
  }
  long long AddOrder(const std::string& number, const std::string& extra, int cells, int pieces,
                     const std::vector<std::string>& chain) {
    HttpReply added =
        client_->Call("POST", "/order/mgn/add", "", R"({"rd":)" + OrderBody(number, extra, cells, pieces, chain));
    EXPECT_TRUE(added.Ok()) << added.body;
    HttpReply found = client_->Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID") ? found.Data()["ID"].GetInt64() : 0;
  }
  void UpdateOrder(long long id, const std::string& number, int cells, int pieces,
                   const std::vector<std::string>& chain) {
    const std::string body =
        R"({"rd":{"ID":)" + std::to_string(id) + "," + OrderBody(number, "", cells, pieces, chain).substr(1);
    HttpReply updated = client_->Call("POST", "/order/mgn/update", "", body);
    EXPECT_TRUE(updated.Ok()) << updated.body;
  }
  // The record's id.
  long long AddRecord(long long order, const std::string& number, const std::string& process, int type, int pieces) {
    const std::string body = R"({"cWeaveOrder":")" + number + R"(","nOrderId":)" + std::to_string(order) +
                             R"(,"nProcessID":)" + process + R"(,"cUserID":"pg","nRecordType":)" +
                             std::to_string(type) + R"(,"nReceiptNum":)" + std::to_string(pieces) +
                             R"(,"cMainClrName":"C01","cChiMa":"S0","dRecordTime":"2030-02-01 08:00:00"})";
    HttpReply added = client_->Call("POST", "/basic/test/trans/record/insert", "", body);
    EXPECT_TRUE(added.Ok()) << added.body;
    return added.Ok() && added.Data().IsInt64() ? added.Data().GetInt64() : 0;
  }

  // The count and pages (of 3 rows, one beyond the last, and all in one) of every order and of a
  // list, at every process, each equal to the reply counted afresh; their texts.
  std::string Replies() {
    std::vector<std::string> processes = {"0", ProcessId("横机"), ProcessId("套口"), ProcessId("整烫"), "99"};
    std::string text;
    for (const char* orders : {"", "PG-1,PG-3,PG-4,NONE,PG-1"})
      for (const std::string& process : processes) {
        const std::string query = std::string("cWeaveOrders=") + orders + "&nProcessID=" + process;
        std::vector<std::string> asks = {query};
        for (const char* page :
             {"nPage=1&nSize=3", "nPage=2&nSize=3", "nPage=5&nSize=3", "nPage=40&nSize=3", "nPage=1&nSize=1000"})
          asks.push_back(query + "&" + page);
        for (std::size_t i = 0; i < asks.size(); ++i) {
          const std::string path = i == 0 ? "grid/count" : "grid";
          HttpReply kept = client_->Call("GET", "/order/report/production/progress/" + path, asks[i]);
          HttpReply scanned = client_->Call(
              "GET", "/order/test/production/progress/" + path.substr(0, 4) + "/scanned" + path.substr(4), asks[i]);
          EXPECT_TRUE(kept.Ok()) << path << " " << asks[i] << " " << kept.body;
          EXPECT_EQ(Untimed(kept), Untimed(scanned)) << path << " " << asks[i];
          text += path + " " + asks[i] + "\n" + Untimed(kept) + "\n";
        }
      }
    // The chart of all orders, read from the kept links, equals the chart of every order listed by
    // number, read from the links themselves.
    std::string numbers;
    {
      loomserve::Connection db(server_.DataDir() + "/loomserve.db");
      auto stmt = db.Prepare("SELECT DISTINCT " + Member("cWeaveOrder") + " FROM f_order WHERE ucode = 'DEMO01'");
      while (stmt.Step()) numbers += (numbers.empty() ? "" : ",") + stmt.Text(0);
    }
    HttpReply all = client_->Call("GET", "/order/report/production/progress/chart", "cWeaveOrders=");
    HttpReply listed =
        client_->Call("GET", "/order/report/production/progress/chart", "cWeaveOrders=" + UrlEscape(numbers));
    EXPECT_TRUE(all.Ok() && all.Data().IsArray() && all.Data().Size() > 0) << all.body;
    EXPECT_EQ(Untimed(all), Untimed(listed)) << numbers;
    return text + "chart\n" + Untimed(all) + "\n";
  }
  // The backlog of the open orders (every page of 2 elements, and all in one) and the chart of all
  // orders, which loomserve keeps across writes.
  std::string BacklogAndChart() {
    std::string text;
    for (const char* page : {"nPage=1&nSize=2", "nPage=2&nSize=2", "nPage=3&nSize=2", "nPage=4&nSize=2",
                             "nPage=5&nSize=2", "nPage=6&nSize=2", "nPage=1&nSize=1000"}) {
      HttpReply reply = client_->Call("GET", "/order/report/gx/expectant", std::string("cWeaveOrders=&") + page);
      EXPECT_TRUE(reply.Ok()) << reply.body;
      text += std::string("backlog ") + page + "\n" + Untimed(reply) + "\n";
    }
    HttpReply chart = client_->Call("GET", "/order/report/production/progress/chart", "cWeaveOrders=");
    EXPECT_TRUE(chart.Ok()) << chart.body;
    return text + "chart\n" + Untimed(chart) + "\n";
  }
  void ExpectKeptAsRecomputed(const std::string& step) {
    KeptTablesTest::ExpectKeptAsRecomputed(
        step,
        {{"SELECT ucode, order_id, cells, links, live FROM progress_grid_order ORDER BY 1, 2",
          kOrderCountsFromDocuments, 5},
         {"SELECT ucode, process, order_id, n FROM progress_grid_link ORDER BY 1, 2, 3", kLinkCountsFromDocuments, 4}},
        {"progress_grid_order", "progress_grid_link"}, [this] { return Replies(); });
  }
};

TEST_F(ProgressGridKeptTest, KeptAtWriteTimeEqualTheDocumentsAndTheScanAfterEveryWrite) {
  const std::string knit = ProcessId("横机"), join = ProcessId("套口"), iron = ProcessId("整烫");
  const long long first = AddOrder("PG-1", "", 3, 10, {knit, join, iron});
  const long long second = AddOrder("PG-2", "", 2, 5, {knit, join, knit});
  const long long third = AddOrder("PG-3", R"(,"isFinished":1)", 1, 4, {join});
  AddOrder("PG-V", R"(,"bInvalid":1)", 2, 6, {knit});
  const long long fourth = AddOrder("PG-4", "", 4, 2, {knit, iron});
  ASSERT_TRUE(first > 0 && second > 0 && third > 0 && fourth > 0);
  AddRecord(first, "PG-1", knit, 0, 10);
  AddRecord(first, "PG-1", knit, 1, 8);
  AddRecord(second, "PG-2", join, 1, 3);
  ExpectKeptAsRecomputed("orders and records added through the routes");

  const std::string firstId = std::to_string(first), secondId = std::to_string(second),
                    fourthId = std::to_string(fourth);
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const auto store = [&](std::vector<std::string> statements) {
    return [this, statements] { WriteStore(statements); };
  };
  const std::string firstCell =
      "id = (SELECT MIN(id) FROM f_order_cell WHERE " + Member("nOrderId") + " = " + firstId + ")";
  const std::string firstLink = "id = (SELECT MIN(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " +
                                firstId + " AND " + Member("nProcessID") + " <> 0)";
  const Step steps[] = {
      {"an order saved with other cells and chain",
       [&] {
         UpdateOrder(second, "PG-2", 3, 4, {join, iron});
       }},
      {"an order saved with fewer cells",
       [&] {
         UpdateOrder(first, "PG-1", 2, 10, {knit, join, iron});
       }},
      {"records added and one deleted",
       [&] {
         AddRecord(fourth, "PG-4", knit, 0, 8);
         AddRecord(fourth, "PG-4", iron, 1, 2);
         WriteStore({"DELETE FROM f_trans_record WHERE id = (SELECT MIN(id) FROM f_trans_record)"});
       }},
      {"an order voided", store({Edit("f_order", "id = " + fourthId, "bInvalid", "1")})},
      {"a voided order taken back", store({Edit("f_order", "id = " + fourthId, "bInvalid", "0")})},
      {"a cell moved to another order", store({Edit("f_order_cell", firstCell, "nOrderId", secondId)})},
      {"a cell's order id as a text and as a real",
       store({Edit("f_order_cell", firstCell, "nOrderId", "\"" + secondId + "\""),
              "INSERT INTO f_order_cell(ucode, doc) SELECT ucode, json_set(doc, '$.nOrderId', " + fourthId +
                  ".0) FROM f_order_cell WHERE " + Member("nOrderId") + " = " + fourthId + " LIMIT 1"})},
      {"a cell without an order id, one deleted",
       store({"UPDATE f_order_cell SET doc = json_remove(doc, '$.nOrderId') WHERE id = (SELECT MAX(id) FROM "
              "f_order_cell WHERE " +
                  Member("nOrderId") + " = " + secondId + ")",
              "DELETE FROM f_order_cell WHERE id = (SELECT MIN(id) FROM f_order_cell WHERE " + Member("nOrderId") +
                  " = " + fourthId + ")"})},
      {"a link moved to another process, to none and to a text",
       store({Edit("f_order_proset", firstLink, "nProcessID", iron),
              Edit("f_order_proset",
                   "id = (SELECT MAX(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " + secondId + ")",
                   "nProcessID", "0"),
              Edit("f_order_proset",
                   "id = (SELECT MAX(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " + fourthId + ")",
                   "nProcessID", "\"" + knit + "\"")})},
      {"a link added straight, one moved to another order and one deleted",
       store({"INSERT INTO f_order_proset(ucode, doc) SELECT ucode, json_set(doc, '$.nProcessID', " + join +
                  ") FROM f_order_proset WHERE " + firstLink,
              Edit("f_order_proset", firstLink, "nWeavID", fourthId),
              "DELETE FROM f_order_proset WHERE id = (SELECT MIN(id) FROM f_order_proset WHERE " + Member("nWeavID") +
                  " = " + secondId + " AND " + Member("nProcessID") + " <> 0)"})},
      {"cells and links of another factory",
       store({"INSERT INTO f_order_cell(ucode, doc) SELECT 'OTHER', doc FROM f_order_cell WHERE " + Member("nOrderId") +
                  " = " + firstId,
              "INSERT INTO f_order_proset(ucode, doc) SELECT 'OTHER', doc FROM f_order_proset WHERE " +
                  Member("nWeavID") + " = " + firstId})},
      {"an order deleted", store({"DELETE FROM f_order WHERE id = " + secondId})},
      {"an order inserted with the deleted one's id",
       store({"INSERT INTO f_order(id, ucode, doc) VALUES (" + secondId +
              ", 'DEMO01', '{\"cWeaveOrder\":\"PG-2\",\"cKuanhao\":\"K-PG-2\",\"nTotalQuantity\":9}')"})},
      {"an order moved to another factory", store({"UPDATE f_order SET ucode = 'OTHER' WHERE id = " + firstId})},
      {"a year seeded record by record",
       [&] {
         client_->timeoutSeconds = 300;  // the two seeds are long on a loaded machine
         HttpReply seeded = client_->Call("POST", "/basic/test/seed/year",
                                          "seed=4&incomes=0&orders=12&records=600&tickets=0&yarn=900&rework=0");
         EXPECT_TRUE(seeded.Ok()) << seeded.body;
       }},
      {"a year seeded in bulk",
       [&] {
         HttpReply seeded = client_->Call("POST", "/basic/test/seed/year",
                                          "seed=6&incomes=97000&orders=12&records=600&tickets=0&yarn=900&rework=0");
         EXPECT_TRUE(seeded.Ok()) << seeded.body;
       }},
  };
  for (const Step& step : steps) {
    step.write();
    ExpectKeptAsRecomputed(step.name);
  }
}

// The backlog and the chart kept across writes, each write taken in for the orders it touched,
// equal those read afresh (by a new start) after every kind of write that changes them, through
// the routes and straight into the store while loomserve runs.
TEST_F(ProgressGridKeptTest, TheKeptBacklogAndChartTakeInEveryWriteAsReadAfresh) {
  const std::string knit = ProcessId("横机"), join = ProcessId("套口"), iron = ProcessId("整烫");
  const long long first = AddOrder("BK-1", "", 2, 10, {knit, join, iron});
  const long long second = AddOrder("BK-2", "", 1, 6, {knit, iron});
  AddOrder("BK-3", "", 1, 4, {join});
  ASSERT_TRUE(first > 0 && second > 0);
  const long long record = AddRecord(first, "BK-1", knit, 0, 10);
  AddRecord(second, "BK-2", knit, 1, 3);
  ASSERT_GT(record, 0);
  const std::string firstId = std::to_string(first), secondId = std::to_string(second);
  int items = 0;
  // Straight into the store while loomserve runs, as another program writes; then a write of its
  // own, after which nothing it kept while nothing was written answers (it does not see the other
  // program's write), while what it keeps across writes takes in the orders the log names.
  const auto store = [this, &items](std::vector<std::string> statements) {
    return [this, &items, statements] {
      {
        loomserve::Connection db(server_.DataDir() + "/loomserve.db");
        for (const std::string& sql : statements) db.Exec(sql);
      }
      EXPECT_TRUE(
          client_->Call("POST", "/basic/test/item/insert", "", R"({"cCode":"bk-)" + std::to_string(++items) + R"("})")
              .Ok());
    };
  };
  const std::string firstLink = "id = (SELECT MIN(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " +
                                firstId + " AND " + Member("nProcessID") + " <> 0)";
  const auto state = [this](const char* path, const std::string& body) {
    return [this, path, body] {
      HttpReply changed = client_->Call("POST", path, "", body);
      EXPECT_TRUE(changed.Ok()) << path << " " << changed.body;
    };
  };
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"an order added",
       [&] {
         AddOrder("BK-4", "", 2, 3, {knit, join});
       }},
      {"an order saved with another chain",
       [&] {
         UpdateOrder(second, "BK-2", 2, 5, {join, iron, knit});
       }},
      {"records added", [&] { AddRecord(second, "BK-2", join, 0, 4), AddRecord(first, "BK-1", iron, 1, 2); }},
      {"a record edited", store({Edit("f_trans_record", "id = " + std::to_string(record), "nReceiptNum", "7")})},
      {"a record moved to another order and process",
       store({Edit("f_trans_record", "id = " + std::to_string(record), "nOrderId", secondId),
              Edit("f_trans_record", "id = " + std::to_string(record), "nProcessID", iron)})},
      {"a record deleted",
       [&] {
         HttpReply deleted = client_->Call("POST", "/order/trans/del/data/by/ids", "IDs=" + std::to_string(record), "");
         EXPECT_TRUE(deleted.Ok()) << deleted.body;
       }},
      {"an order finished", state("/order/mgn/finished", R"({"ids":[)" + firstId + R"(],"dDate":"2030-03-01"})")},
      {"a finished order taken back", state("/order/mgn/unfinished", R"({"ids":[)" + firstId + "]}")},
      {"an order voided", state("/order/mgn/invalid", R"({"ids":[)" + secondId + "]}")},
      {"a voided order taken back", state("/order/mgn/uninvalid", R"({"ids":[)" + secondId + "]}")},
      {"an order's pieces, number and dates edited",
       store({Edit("f_order", "id = " + firstId, "nTotalQuantity", "99"),
              Edit("f_order", "id = " + firstId, "cWeaveOrder", "\"BK-1X\""),
              Edit("f_order", "id = " + firstId, "dFinishedDate", "\"2030-04-04\"")})},
      {"a link moved to another process, renamed and given a due day",
       store({Edit("f_order_proset", firstLink, "nProcessID", iron),
              Edit("f_order_proset", firstLink, "cProcessName", "\"烫\""),
              Edit("f_order_proset", firstLink, "cDeliveryDate", "\"2031-02-02\"")})},
      {"a link moved to another order, one added and one deleted",
       store({Edit("f_order_proset", firstLink, "nWeavID", secondId),
              "INSERT INTO f_order_proset(ucode, doc) SELECT ucode, json_set(doc, '$.nProcessID', " + join +
                  ") FROM f_order_proset WHERE " + Member("nWeavID") + " = " + secondId + " LIMIT 1",
              "DELETE FROM f_order_proset WHERE id = (SELECT MAX(id) FROM f_order_proset WHERE " + Member("nWeavID") +
                  " = " + firstId + ")"})},
      {"a link's order id as a text and as a real",
       store({Edit("f_order_proset",
                   "id = (SELECT MIN(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " + secondId + " AND " +
                       Member("nProcessID") + " <> 0)",
                   "nWeavID", "\"" + secondId + "\""),
              Edit("f_order_proset",
                   "id = (SELECT MAX(id) FROM f_order_proset WHERE " + Member("nWeavID") + " = " + firstId + ")",
                   "nWeavID", firstId + ".0")})},
      {"a shipment of an order", store({"INSERT INTO f_sf_document(ucode, doc) VALUES ('DEMO01', "
                                        "'{\"cCode\":\"FH-BK\",\"cType\":\"FH\"}')",
                                        "INSERT INTO f_sf_line(ucode, doc) VALUES ('DEMO01', "
                                        "'{\"cSFMgnCode\":\"FH-BK\",\"cCode\":\"BK-2\",\"nJianshu\":5}')"})},
      {"the shipment's line edited", store({Edit("f_sf_line", Member("cSFMgnCode") + " = 'FH-BK'", "nJianshu", "8")})},
      {"the shipment's document of another kind",
       store({Edit("f_sf_document", Member("cCode") + " = 'FH-BK'", "cType", "\"SF\"")})},
      {"a process renamed", store({Edit("f_process", "id = " + knit, "cName", "\"横机二\"")})},
      // What was kept is read afresh whole when the log no longer holds it or names more orders
      // than are read one by one.
      {"the log's entries dropped, then an order edited",
       store({"DELETE FROM progress_touch", Edit("f_order", "id = " + secondId, "nTotalQuantity", "41")})},
      {"thousands of orders touched",
       store({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) INSERT INTO "
              "progress_touch(ucode, order_id) SELECT 'DEMO01', i + 100000 FROM n",
              Edit("f_order", "id = " + secondId, "nTotalQuantity", "42")})},
      {"an order deleted", store({"DELETE FROM f_order WHERE id = " + secondId})},
      {"an order moved to another factory", store({"UPDATE f_order SET ucode = 'OTHER' WHERE id = " + firstId})},
  };
  std::string before = BacklogAndChart();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.write();
    const std::string kept = BacklogAndChart();
    EXPECT_NE(kept, before) << "the write changes the backlog or the chart";
    server_.Restart();
    LogIn();
    EXPECT_EQ(kept, BacklogAndChart());
    // Kept again from that start, for the next write to be taken in.
    before = kept;
  }
}

}  // namespace

// 工资明细 and 收入支出明细查询 read their counts, totals and merged groups off sums kept at write
// time: on a seeded year, through every kind of write (added, edited, moved to another worker or
// day, retyped, deleted, written straight into the store), each reply holds to the byte what the
// same search answers over the records themselves (the same search with a condition every record
// meets, which the kept sums do not hold).
#include "Database.h"
#include "StoreRowsText.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives the text from the data member to the end of the body, so whatever stands before it, is not
// compared. Without the member the result is empty, and two such replies would compare equal,
// which is why callers check Ok() first.
std::string DataText(const HttpReply& reply) {
  const size_t at = reply.body.find(",\"data\":");
  return at == std::string::npos ? std::string() : reply.body.substr(at + 8);
}

// Each test seeds its own server, then alternates a write with a full round of searches. Every
// search is sent twice, once plain and once with the extra condition, and the two data texts must
// agree.
class KeptSalaryIncomeTest : public ::testing::Test {
 protected:
  // A seed of 100,000 rows, written in bulk with the triggers dropped and the kept sums made after.
  void SetUp() override {
    client_.Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
    // 97,000 incomes and 3,000 records make up the 100,000 rows.
    const HttpReply seeded = client_.Call("POST", "/basic/test/seed/year",
                                          "seed=3&incomes=97000&orders=60&records=3000&tickets=0&yarn=0&rework=0");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }

  // Every salary search of the table, kept and over the records, each count and page alike.
  void ExpectSalaryAsRecords(const std::string& after) {
    // Day -20 is also the day the tests add and move records to, so the one-day range meets the
    // changed sums directly.
    const std::string year = DayText(-366), today = DayText(0), month = DayText(-40), day = DayText(-20);
    // Whole year, part of it, a single day, no bounds at all, and two ranges narrowed to one
    // worker. The range without bounds matters for records that have lost their time.
    const struct {
      std::string from, to, user;
    } ranges[] = {{year, today, ""}, {month, day, ""},      {day, day, ""},
                  {"", "", ""},      {year, today, "lisi"}, {month, today, "zhangsan"}};
    for (const auto& range : ranges)
      for (const int merge : {0, 1})
        for (const char* stats : {R"("nReceiptNum":"1","fZongGongJia":"1")", R"("fZongGongJia":"1")", ""}) {
          const std::string query = "sDateStart=" + range.from + "&sDateEnd=" + range.to +
                                    "&nMerge=" + std::to_string(merge) + "&sUserID=" + range.user;
          SCOPED_TRACE(after + ": " + query + " " + stats);
          // The argument lands in exactMatchMap and is the only difference between the two
          // requests of a pair.
          const auto body = [&](const std::string& exact) {
            return R"({"fuzzymatchMap":{},"exactMatchMap":{)" + exact + R"(},"sortMap":{},"statisticsMap":{)" + stats +
                   "}}";
          };
          for (const char* path : {"count", "records"})
            for (const char* page : {"&nPage=1&nSize=50", "&nPage=3&nSize=7"}) {
              const std::string route = std::string("/order/report/employee/salary/details/") + path;
              const HttpReply kept = client_.Call("GET", route, query + std::string(page), body(""));
              // The writes of this test never set cTransMemo. One that did would take its records
              // out of this search alone, and the pair would differ without any fault in the sums.
              const HttpReply recorded =
                  client_.Call("GET", route, query + std::string(page), body(R"("cTransMemo":"")"));
              // A failed assertion leaves this function only; the calling test goes on with its
              // next write.
              ASSERT_TRUE(kept.Ok()) << kept.body;
              ASSERT_TRUE(recorded.Ok()) << recorded.body;
              EXPECT_EQ(DataText(kept), DataText(recorded)) << path << page;
            }
        }
  }

  // Nine searches on two routes, 18 comparisons a call, with the first 15 rows as the only page.
  // As with the salaries, the extra condition has to stay true for every entry the test writes.
  void ExpectIncomeAsEntries(const std::string& after) {
    const std::string year = DayText(-366), today = DayText(0), month = DayText(-40), day = DayText(-20);
    // The exact and fuzzy parts are ready JSON members without outer braces. The customers and
    // kinds named here are also ones the writes below put in or take away, so entries move in and
    // out of these results.
    const struct {
      std::string from, to, exact, fuzzy;
    } searches[] = {
        {year, today, "", ""},
        {"", "", "", ""},
        {month, day, R"("nType":"1")", ""},
        {day, day, R"("nType":"0")", ""},
        {year, today, "", R"("cCusName":"丝路")"},
        {year, today, R"("nType":"0","cCusName":"张三")", ""},
        {month, today, R"("cType":"利息")", ""},
        {year, today, "", R"("cType":"收入")"},
        {year, today, R"("cType":"")", ""},
    };
    for (const auto& s : searches) {
      SCOPED_TRACE(after + ": " + s.from + ".." + s.to + " " + s.exact + " " + s.fuzzy);
      const auto body = [&](const std::string& more) {
        // The comma is set only when both sides hold something: "nType":"1" and "cDeletedMemo":""
        // are joined by one, while either alone gets none, which keeps the JSON valid.
        const std::string exact = s.exact + (s.exact.empty() || more.empty() ? "" : ",") + more;
        return R"({"cucode":"DEMO01","startDate":")" + s.from + R"(","endDate":")" + s.to +
               R"(","npage":1,"nsize":15,"sortMap":{},"exactMatchMap":{)" + exact + R"(},"fuzzymatchMap":{)" + s.fuzzy +
               R"(},"statisticsMap":{"fMoney":"1"}})";
      };
      for (const char* route : {"/order/financial/income/detail/count", "/order/financial/income/detail"}) {
        const HttpReply kept = client_.Call("POST", route, "", body(""));
        const HttpReply entries = client_.Call("POST", route, "", body(R"("cDeletedMemo":"")"));
        ASSERT_TRUE(kept.Ok()) << kept.body;
        ASSERT_TRUE(entries.Ok()) << entries.body;
        EXPECT_EQ(DataText(kept), DataText(entries)) << route;
      }
    }
  }

  // A write straight into the store, under the triggers alone.
  void Straight(const std::string& sql) {
    // Opened for this one statement and gone on return, before any reply is asked for.
    loomserve::Connection db(server_.DataDir() + "/loomserve.db");
    db.Exec(sql);
  }

  // Declared before client_, which is built from it and is destroyed first.
  loomserve::testing::LoomserveProcess server_;
  HttpsClient client_{server_};
};

// The writes pile up on one store, so each round also checks the sums left by all the writes
// before it.
TEST_F(KeptSalaryIncomeTest, SalaryRepliesAreTheRecordsOwnThroughEveryWrite) {
  const std::string day = DayText(-20);
  // The first entry writes nothing, which has the seed itself compared before any change. The
  // functions refer to day, so it must outlive the list.
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"seeded", [] {}},
      {"added",
       [&] {
         // The raw string stops after dRecordTime so that the day can be joined in; the new record
         // falls at nine o'clock on the day of the one-day range.
         Straight(
             R"(INSERT INTO f_trans_record (ucode, doc) VALUES ('DEMO01', '{"cWeaveOrder":"KS-NEW","cProName":"横机",)"
             R"("cUserID":"lisi","dRecordTime":")" +
             day + R"( 09:00:00","nRecordType":1,"nReceiptNum":12,"fUnitGongJia":1.2345}'))");
       }},
      {"edited",
       [&] {
         // The remainder picks a fixed scatter of rows, here ids 5, 102, 199 and so on, the same
         // in each run.
         Straight(
             "UPDATE f_trans_record SET doc = json_set(doc, '$.nReceiptNum', 37, '$.fUnitGongJia', 0.3333) WHERE id % "
             "97 = 5");
       }},
      {"moved to a day",
       [&] {
         // The last second of the day, so a range ending on that day has to reach up to its very
         // end.
         Straight("UPDATE f_trans_record SET doc = json_set(doc, '$.dRecordTime', '" + day +
                  " 23:59:59') WHERE id % 89 = 3");
       }},
      {"without a time",
       [&] { Straight("UPDATE f_trans_record SET doc = json_remove(doc, '$.dRecordTime') WHERE id % 211 = 7"); }},
      {"moved to a worker",
       [&] { Straight("UPDATE f_trans_record SET doc = json_set(doc, '$.cUserID', 'lisi') WHERE id % 53 = 1"); }},
      {"without a worker",
       [&] { Straight("UPDATE f_trans_record SET doc = json_remove(doc, '$.cUserID') WHERE id % 151 = 2"); }},
      {"retyped",
       [&] {
         // Swaps 0 and 1. A missing type counts as 0 and so becomes 1.
         Straight(
             "UPDATE f_trans_record SET doc = json_set(doc, '$.nRecordType', 1 - IFNULL(json_extract(doc, "
             "'$.nRecordType'), 0)) WHERE id % 31 = 4");
       }},
      {"deleted",
       [&] {
         // Deletes by both ways: up to four records through the service, then a scatter straight
         // in the store.
         std::string ids;
         {
           // The block ends the query and its connection before the service is asked to delete the
           // same rows.
           loomserve::Connection db(server_.DataDir() + "/loomserve.db");
           auto receipts = db.Prepare("SELECT id FROM f_trans_record WHERE s_nRecordType = 1 ORDER BY id LIMIT 4");
           while (receipts.Step()) ids += (ids.empty() ? "" : ",") + std::to_string(receipts.Int(0));
         }
         const HttpReply deleted = client_.Call("POST", "/order/trans/del/data/by/ids", "IDs=" + ids);
         // On failure this leaves only the function of this write, so the straight delete below is
         // skipped while the comparison still runs.
         ASSERT_TRUE(deleted.Ok()) << deleted.body;
         Straight("DELETE FROM f_trans_record WHERE id % 41 = 6");
       }},
  };
  for (const auto& [name, write] : writes) {
    // The write has to be complete before the searches start, since both replies of a pair must
    // see the same rows.
    write();
    ExpectSalaryAsRecords(name);
  }
}

// Goes the same way as the salary test, with every round building on the earlier writes.
TEST_F(KeptSalaryIncomeTest, IncomeRepliesAreTheEntriesOwnThroughEveryWrite) {
  const std::string day = DayText(-20);
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"seeded", [] {}},
      {"added",
       [&] {
         // This entry goes through the service, with a plain day as its date; the one written
         // straight further down carries a time of day as well.
         const HttpReply added =
             client_.Call("POST", "/order/financial/income/add", "",
                          R"({"nType":1,"cType":"利息","cCusName":"张三","nCusType":1,"dPayDate":")" + day +
                              R"(","fMoney":123.45})");
         ASSERT_TRUE(added.Ok()) << added.body;
       }},
      {"edited",
       [&] {
         // The new name contains 丝路, so these entries enter the fuzzy customer search whatever
         // name they had before.
         Straight(
             "UPDATE f_income SET doc = json_set(doc, '$.fMoney', 0.07, '$.cCusName', '杭州丝路') WHERE id % 37 = 3");
       }},
      {"retyped",
       [&] {
         // Type and kind change in one update, so an entry leaves one pair of values and joins
         // another at once. A missing nType becomes 1.
         Straight(
             "UPDATE f_income SET doc = json_set(doc, '$.nType', 1 - IFNULL(json_extract(doc, '$.nType'), 0), "
             "'$.cType', '利息') WHERE id % 29 = 1");
       }},
      {"without a date, kind or type",
       [&] {
         // First entries without a date, then others without type, kind and customer. The searches
         // without bounds and with an empty cType are the ones closest to these.
         Straight("UPDATE f_income SET doc = json_remove(doc, '$.dPayDate') WHERE id % 101 = 5");
         Straight("UPDATE f_income SET doc = json_remove(doc, '$.nType', '$.cType', '$.cCusName') WHERE id % 103 = 6");
       }},
      {"written straight",
       [&] {
         Straight(
             R"(INSERT INTO f_income (ucode, doc) VALUES ('DEMO01', '{"nType":0,"cType":"加工费","cCusName":"丝路",)"
             R"("dPayDate":")" +
             day + R"( 10:30:00","fMoney":9.99,"bDeleted":0}'))");
       }},
      {"deleted",
       [&] {
         // Of these ids, 3 and 40 were changed by the edit (both leave 3 when divided by 37) and 1
         // by the retyping, so the delete has to take off their present values and not the seeded
         // ones.
         const HttpReply deleted = client_.Call("POST", "/order/financial/income/del", "",
                                                R"({"cmaker":"admin","cmemo":"","cucode":"DEMO01","ids":[1,2,3,40]})");
         ASSERT_TRUE(deleted.Ok()) << deleted.body;
         // Takes ids 8, 51, 94 and so on, none of them among the four deleted through the service.
         Straight("DELETE FROM f_income WHERE id % 43 = 8");
       }},
  };
  for (const auto& [name, write] : writes) {
    write();
    ExpectIncomeAsEntries(name);
  }
}

}  // namespace

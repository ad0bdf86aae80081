// The lines kept for the saved statements' line routes (the records kept with the statements, with
// their orders' styles and issuers, and each statement's lines of them, the workers' rework
// registrations, the orders' styles and issuers and the statements' heads) equal the lines made
// afresh from the records, after every kind of write: the statements' seed, a seeded year,
// statements added with odd members, registrations added, finished and deleted, a statement
// deleted, and records and orders added, changed, removed and moved to another factory in the
// store itself; and the lines answer the members as the records and their orders hold them.
#include "Database.h"
#include "SettleRecordLines.h"
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each kept table with what is compared of it: a statement's row takes the next free id when it
// is made again.
constexpr std::pair<const char*, const char*> kKeptTables[] = {
    {"settle_record_line", "*"},
    {"settle_rework_line", "*"},
    {"settle_order_line", "*"},
    {"settle_statement_head", "*"},
    {"settle_statement_line", "ucode, stated, run, settle, lines"}};

// A worker's statement of March whose records hold texts to escape, a rate on a half cent and
// members left out.
constexpr const char* kOddStatement =
    R"([{"cType":"工价结算单","cCusCode":"W9","cCusName":"九号","DateStart":"2026-3-1","DateEnd":"2026-3-31",)"
    R"("dDate":"2026-03-31 10:00:00","bIsDeleted":0,"records":[)"
    R"({"cWeaveOrder":"Q\"1","cChiMa":"S\\","cMainClrName":"红\n\u0001","cMainClrInfo":"tab\there",)"
    R"("nReceiptNum":3,"fUnitGongJia":1.005,"nProcessID":2},)"
    R"({"cWeaveOrder":"Q\"1","fUnitGongJia":2},)"
    R"({"cWeaveOrder":"Q2","cChiMa":"M","nReceiptNum":2,"fUnitGongJia":2,"nProcessID":1}]}])";

class SettleRecordLinesTest : public SharedServerTest<SettleRecordLinesTest> {
 protected:
  // The kept lines of the store against the lines a copy of it makes again from its records when
  // it opens without them; each table holds `least` rows at least.
  void SameAsRecomputed(const std::string& stage, long long least) {
    SCOPED_TRACE(stage);
    server_->Stop();
    const std::filesystem::path live = server_->DataDir() + "/loomserve.db";
    const std::filesystem::path fresh = server_->DataDir() + "-recomputed.db";
    loomserve::Connection(live).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::copy_file(live, fresh, std::filesystem::copy_options::overwrite_existing);
    {
      loomserve::Connection made(fresh);
      for (const auto& [table, compared] : kKeptTables) made.Exec(std::string("DROP TABLE ") + table);
      loomserve::EnsureSettleRecordLines(made);
    }
    {
      loomserve::Connection db(live);
      db.Exec("ATTACH DATABASE '" + fresh.string() + "' AS fresh");
      for (const auto& [name, compared] : kKeptTables) {
        const std::string table = name, columns = compared;
        const auto count = [&db](const std::string& sql) {
          auto query = db.Prepare(sql);
          return query.Step() ? query.Int(0) : -1;
        };
        EXPECT_GE(count("SELECT COUNT(*) FROM main." + table), least) << table;
        EXPECT_EQ(count("SELECT COUNT(*) FROM main." + table), count("SELECT COUNT(*) FROM fresh." + table)) << table;
        EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT " + columns + " FROM main." + table + " EXCEPT SELECT " +
                        columns + " FROM fresh." + table + ")"),
                  0)
            << table;
      }
      db.Exec("DETACH DATABASE fresh");
    }
    std::filesystem::remove(fresh);
    server_->Restart();
    client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  }

  // Changes the store itself while its loomserve is stopped, as any writer of the records would.
  void ChangeStore(const std::vector<std::string>& statements) {
    server_->Stop();
    {
      loomserve::Connection db(server_->DataDir() + "/loomserve.db");
      for (const std::string& sql : statements) db.Exec(sql);
    }
    server_->Restart();
    client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  }

  std::string AddRework(const std::string& worker, const std::string& members) {
    HttpReply added = client_.Call("POST", "/basic/test/rework/insert", "",
                                   R"({"cUserID":")" + worker + R"(","cWeaveOrder":"A1",)" + members + "}");
    EXPECT_TRUE(added.Ok()) << added.body;
    return added.Ok() && added.Data().IsInt64() ? std::to_string(added.Data().GetInt64()) : std::string();
  }
};

TEST_F(SettleRecordLinesTest, KeptLinesEqualTheLinesMadeFromTheRecordsAfterEveryWrite) {
  ASSERT_TRUE(client_.Call("POST", "/basic/test/settle/records/seed").Ok());
  AddRework("W1", R"("dDate":"2026-3-5","nProcessID":1,"nNum":2,"cMainClrName":"C-红","cChiMa":"S")");
  SameAsRecomputed("statements seeded", 1);
  HttpReply year = client_.Call("POST", "/basic/test/seed/year",
                                "seed=7&workers=3&orders=4&records=60&statements=6&tickets=0&labels=0&yarn=0&"
                                "rework=6&incomes=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  SameAsRecomputed("a year seeded", 4);

  HttpReply odd = client_.Call("POST", "/basic/test/settle/bulk", "", kOddStatement);
  ASSERT_TRUE(odd.Ok()) << odd.body;
  const std::string second = AddRework("W1", R"("dDate":"2026/03/06 08:00:00","nProcessID":1,"nNum":3)");
  const std::string third = AddRework("W9", R"("dDate":"2026-3-7","nNum":1)");
  ASSERT_FALSE(second.empty());
  ASSERT_FALSE(third.empty());
  SameAsRecomputed("odd members added", 3);

  HttpReply finished =
      client_.Call("POST", "/order/rework/finish", "", R"({"cmemo":"好","cuserId":"admin","ids":[)" + second + "]}");
  ASSERT_TRUE(finished.Ok()) << finished.body;
  HttpReply deleted = client_.Call("POST", "/order/rework/del", "Ids=" + third);
  ASSERT_TRUE(deleted.Ok()) << deleted.body;
  SameAsRecomputed("registrations finished and deleted", 2);

  HttpReply dropped =
      client_.Call("GET", "/order/financial/settle/del/jsd", "ID=" + std::to_string(odd.Data()[0].GetInt64()));
  ASSERT_TRUE(dropped.Ok()) << dropped.body;
  SameAsRecomputed("a statement deleted", 2);

  // Members the routes would refuse: pieces and a rate as texts, a process and a statement with a
  // fraction, a worker as a number.
  ChangeStore(
      {"UPDATE f_salary_settle_record SET doc = json_set(doc, '$.nReceiptNum', 9, '$.cKuanhao', 'K-新') "
       "WHERE id = (SELECT MIN(id) FROM f_salary_settle_record)",
       "UPDATE f_salary_settle_record SET doc = json_set(doc, '$.nReceiptNum', '4', '$.fUnitGongJia', '2', "
       "'$.nProcessID', 2.5) WHERE id = (SELECT MIN(id) + 1 FROM f_salary_settle_record)",
       "UPDATE f_rework SET doc = json_set(doc, '$.cUserID', 'W2', '$.nNum', 4.5, '$.nProcessID', '1') "
       "WHERE id = " +
           second,
       "UPDATE f_rework SET doc = json_set(doc, '$.cUserID', 7) WHERE id = (SELECT MIN(id) FROM f_rework)",
       "DELETE FROM f_salary_settle_record WHERE id = (SELECT MAX(id) FROM f_salary_settle_record)",
       "UPDATE f_salary_settle_record SET ucode = 'OTHER' WHERE id = (SELECT MAX(id) FROM "
       "f_salary_settle_record)",
       // An order's style and issuer changed, a number kept as no text, an order removed and one
       // moved to another factory.
       "UPDATE f_order SET doc = json_set(doc, '$.cKuanhao', 'K-改', '$.cCusName', '新客户') "
       "WHERE id = (SELECT MIN(id) FROM f_order)",
       "UPDATE f_order SET doc = json_set(doc, '$.cWeaveOrder', 12) WHERE id = (SELECT MIN(id) + 1 FROM f_order)",
       "DELETE FROM f_order WHERE id = (SELECT MAX(id) FROM f_order)",
       "UPDATE f_order SET ucode = 'OTHER' WHERE id = (SELECT MAX(id) FROM f_order)",
       // Two orders of a number the odd records hold and no order had, the first then removed.
       "INSERT INTO f_order (ucode, doc) VALUES ('DEMO01', '{\"cWeaveOrder\":\"Q2\",\"cKuanhao\":\"K-甲\"}')",
       "INSERT INTO f_order (ucode, doc) VALUES ('DEMO01', '{\"cWeaveOrder\":\"Q2\",\"cCusName\":\"乙\"}')",
       "INSERT INTO f_order (ucode, doc) VALUES ('DEMO01', '{\"cWeaveOrder\":\"Q\\\"1\",\"cKuanhao\":\"K-Q\"}')",
       "DELETE FROM f_order WHERE id = (SELECT MAX(id) - 2 FROM f_order)"});
  SameAsRecomputed("records and orders added, changed, removed and moved", 2);
}

// The odd statement's lines by order, colours, size and rate: texts as written, a half cent
// rounded up, members left out empty.
TEST_F(SettleRecordLinesTest, LinesAnswerTheMembersAsTheRecordsHoldThem) {
  HttpReply odd = client_.Call("POST", "/basic/test/settle/bulk", "", kOddStatement);
  ASSERT_TRUE(odd.Ok() && odd.Data().IsArray() && odd.Data().Size() == 1) << odd.body;
  const std::string id = std::to_string(odd.Data()[0].GetInt64());
  HttpReply reprint = client_.Call("GET", "/order/financial/settle/list/5", "IDs=" + id);
  ASSERT_TRUE(reprint.Ok()) << reprint.body;
  const auto& lines = reprint.Data()["list1"];
  ASSERT_TRUE(lines.IsArray()) << reprint.body;
  struct Line {
    const char* order;
    const char* size;
    const char* mainName;
    const char* mainInfo;
    long long pieces;
    double rate;
  };
  const Line expected[] = {
      {"Q\"1", "S\\", "红\n\x01", "tab\there", 3, 1.01}, {"Q\"1", "", "", "", 0, 2}, {"Q2", "M", "", "", 2, 2}};
  ASSERT_EQ(lines.Size(), std::size(expected)) << reprint.body;
  for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
    SCOPED_TRACE(i);
    const Line& want = expected[i];
    EXPECT_EQ(std::string(lines[i]["cWeaveOrder"].GetString()), want.order);
    EXPECT_EQ(std::string(lines[i]["cChiMa"].GetString()), want.size);
    EXPECT_EQ(std::string(lines[i]["cMainClrName"].GetString()), want.mainName);
    EXPECT_EQ(std::string(lines[i]["cMainClrInfo"].GetString()), want.mainInfo);
    EXPECT_EQ(lines[i]["nReceiptNum"].GetInt64(), want.pieces);
    EXPECT_DOUBLE_EQ(lines[i]["fUnitGongJia"].GetDouble(), want.rate);
  }
}

// A statement's lines by order, colours, size and rate give each order number the style (where
// the record has none) and issuer of the factory's first order of that number, as its orders are
// added, edited, removed, renumbered and moved to another factory.
TEST_F(SettleRecordLinesTest, LinesGiveTheStyleAndIssuerOfTheNumbersFirstOrder) {
  HttpReply added = client_.Call(
      "POST", "/basic/test/settle/bulk", "",
      R"([{"cType":"工价结算单","cCusCode":"W8","DateStart":"2026-3-1","DateEnd":"2026-3-31","bIsDeleted":0,)"
      R"("records":[{"cWeaveOrder":"N1","nReceiptNum":1},{"cWeaveOrder":"N1","cKuanhao":"K-own","cChiMa":"L"},)"
      R"({"cWeaveOrder":"N2","nReceiptNum":1}]}])");
  ASSERT_TRUE(added.Ok() && added.Data().IsArray() && added.Data().Size() == 1) << added.body;
  const std::string id = std::to_string(added.Data()[0].GetInt64());
  const std::string firstN1 =
      "(SELECT MIN(id) FROM f_order WHERE ucode = 'DEMO01' AND json_extract(doc, '$.cWeaveOrder') = 'N1')";
  struct Stage {
    const char* name;
    std::vector<std::string> writes;
    std::array<std::pair<const char*, const char*>, 3> lines;  // style and issuer of N1, N1 size L, N2
  };
  const Stage stages[] = {
      {"no orders", {}, {{{"", ""}, {"K-own", ""}, {"", ""}}}},
      {"two orders of N1",
       {"INSERT INTO f_order (ucode, doc) VALUES ('DEMO01', '{\"cWeaveOrder\":\"N1\",\"cKuanhao\":\"K-甲\","
        "\"cCusName\":\"甲\"}')",
        "INSERT INTO f_order (ucode, doc) VALUES ('DEMO01', '{\"cWeaveOrder\":\"N1\",\"cKuanhao\":\"K-乙\","
        "\"cCusName\":\"乙\"}')"},
       {{{"K-甲", "甲"}, {"K-own", "甲"}, {"", ""}}}},
      {"the first edited",
       {"UPDATE f_order SET doc = json_set(doc, '$.cCusName', '丙', '$.cKuanhao', 7) WHERE id = " + firstN1},
       {{{"", "丙"}, {"K-own", "丙"}, {"", ""}}}},
      {"the first removed",
       {"DELETE FROM f_order WHERE id = " + firstN1},
       {{{"K-乙", "乙"}, {"K-own", "乙"}, {"", ""}}}},
      {"renumbered",
       {"UPDATE f_order SET doc = json_set(doc, '$.cWeaveOrder', 'N2') WHERE id = " + firstN1},
       {{{"", ""}, {"K-own", ""}, {"K-乙", "乙"}}}},
      {"moved to another factory",
       {"UPDATE f_order SET ucode = 'OTHER' WHERE json_extract(doc, '$.cWeaveOrder') = 'N2'"},
       {{{"", ""}, {"K-own", ""}, {"", ""}}}},
  };
  const char* orders[] = {"N1", "N1", "N2"};
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    if (!stage.writes.empty()) ChangeStore(stage.writes);
    HttpReply reprint = client_.Call("GET", "/order/financial/settle/list/5", "IDs=" + id);
    ASSERT_TRUE(reprint.Ok() && reprint.Data()["list1"].IsArray()) << reprint.body;
    const auto& lines = reprint.Data()["list1"];
    ASSERT_EQ(lines.Size(), stage.lines.size()) << reprint.body;
    for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::string(lines[i]["cWeaveOrder"].GetString()), orders[i]);
      EXPECT_EQ(std::string(lines[i]["cKuanhao"].GetString()), stage.lines[i].first);
      EXPECT_EQ(std::string(lines[i]["cCusName"].GetString()), stage.lines[i].second);
    }
  }
}

// The lines of each statement as kept, read back record by record: texts holding the packing's
// own separators, digits, quotes or characters of several bytes come back as the records hold
// them, in id order over a statement's rows, whether kept at the start or by the triggers since,
// and without the records deleted; a damaged line is refused.
TEST(KeptStatementLines, LinesReadBackAsTheRecordsHoldThem) {
  loomserve::Connection db(std::filesystem::path(":memory:"));
  db.Exec(
      "CREATE TABLE f_salary_settle_record (id INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL, doc TEXT NOT "
      "NULL, secret TEXT)");
  const auto add = [&db](long long id, long long statement, const std::string& order, const std::string& more) {
    db.Exec("INSERT INTO f_salary_settle_record (id, ucode, doc) VALUES (" + std::to_string(id) + ", 'F', '" +
            R"({"SalarySettleId":)" + std::to_string(statement) + R"(,"cWeaveOrder":)" + order + more + "}')");
  };
  // Orders of two of the numbers, the first of "Z" giving its style and issuer.
  db.Exec("CREATE TABLE f_order (id INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL, doc TEXT NOT NULL)");
  db.Exec(R"(INSERT INTO f_order (id, ucode, doc) VALUES (1, 'F', '{"cWeaveOrder":"JG,1;2","cKuanhao":"款;1"}'), )"
          R"((2, 'F', '{"cWeaveOrder":"Z","cKuanhao":"Z1","cCusName":"客,户"}'), )"
          R"((3, 'F', '{"cWeaveOrder":"Z","cKuanhao":"Z2","cCusName":"别"}'), )"
          R"((4, 'G', '{"cWeaveOrder":"a\"b","cKuanhao":"G"}'))");
  add(3, 7, R"("JG,1;2")",
      R"(,"cKuanhao":"K","cChiMa":"M","cMainClrName":"藏青","nReceiptNum":4,"fUnitGongJia":3.6,"nProcessID":2)");
  add(1, 7, R"("a\"b")", R"(,"fUnitGongJia":-0.5)");
  loomserve::EnsureSettleRecordLines(db);
  add(2, 7, "12", R"(,"cMatchClrInfo":"米白\n\u0001","nReceiptNum":1,"fUnitGongJia":2)");
  add(4, 8, '"' + std::string(300, 'x') + '"', R"(,"cChiMa":";","cMatchClrName":",","nReceiptNum":9)");
  add(5, 8, R"("Q")", "");
  add(40, 7, R"("Z")", R"(,"nProcessID":1)");
  db.Exec("DELETE FROM f_salary_settle_record WHERE id = 5");

  struct Line {
    long long statement, id, pieces, process;
    std::array<std::string, 8> texts;       // order, style, size, the four colours, rate
    std::array<std::string, 2> order = {};  // its order's style and issuer
  };
  const std::vector<Line> expected = {
      {7, 1, 0, 0, {"a\"b", "", "", "", "", "", "", "-0.5"}},
      {7, 2, 1, 0, {"", "", "", "", "", "", "米白\n\x01", "2"}},
      {7, 3, 4, 2, {"JG,1;2", "K", "M", "藏青", "", "", "", "3.6"}, {"款;1", ""}},
      {7, 40, 0, 1, {"Z", "", "", "", "", "", "", "0"}, {"Z1", "客,户"}},
      {8, 4, 9, 0, {std::string(300, 'x'), "", ";", "", "", ",", "", "0"}},
  };
  std::vector<Line> read;
  auto rows = db.Prepare("SELECT settle, lines FROM settle_statement_line WHERE ucode = 'F' ORDER BY settle, run");
  while (rows.Step()) {
    std::string_view lines = rows.TextView(1);
    loomserve::KeptRecordLine line;
    while (!lines.empty()) {
      ASSERT_TRUE(loomserve::UnpackRecordLine(lines, line)) << lines;
      Line& got = read.emplace_back(Line{rows.Int(0), line.id, line.pieces, line.process, {}});
      for (size_t i = 0; i < line.texts.size(); ++i) got.texts[i] = line.texts[i];
      for (size_t i = 0; i < line.order.size(); ++i) got.order[i] = line.order[i];
    }
  }
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].statement, expected[i].statement);
    EXPECT_EQ(read[i].id, expected[i].id);
    EXPECT_EQ(read[i].pieces, expected[i].pieces);
    EXPECT_EQ(read[i].process, expected[i].process);
    for (size_t t = 0; t < expected[i].texts.size(); ++t) EXPECT_EQ(read[i].texts[t], expected[i].texts[t]) << t;
    EXPECT_EQ(read[i].order, expected[i].order);
  }

  db.Exec("DELETE FROM f_salary_settle_record WHERE id = 4");
  auto left = db.Prepare("SELECT COUNT(*) FROM settle_statement_line WHERE settle = 8");
  ASSERT_TRUE(left.Step());
  EXPECT_EQ(left.Int(0), 0);

  loomserve::KeptRecordLine line;
  // Numbers of every length a long long holds, either sign; one beyond it is damage.
  const struct {
    const char* text;
    long long id, pieces, process;
  } numbers[] = {{"-7,-0,007,0,0,0,0,0,0,0,0;0,0;", -7, 0, 7},
                 {"123456789012345678,9223372036854775807,-9223372036854775808,0,0,0,0,0,0,0,0;0,0;",
                  123456789012345678LL, 9223372036854775807LL, -9223372036854775807LL - 1},
                 {"1234567890123456789,-1234567890123456789,1,0,0,0,0,0,0,0,0;0,0;", 1234567890123456789LL,
                  -1234567890123456789LL, 1}};
  for (const auto& number : numbers) {
    std::string_view lines = number.text;
    ASSERT_TRUE(loomserve::UnpackRecordLine(lines, line)) << number.text;
    EXPECT_EQ(line.id, number.id);
    EXPECT_EQ(line.pieces, number.pieces);
    EXPECT_EQ(line.process, number.process);
    EXPECT_TRUE(lines.empty());
  }
  for (const char* damaged :
       {"9223372036854775808,0,0,0,0,0,0,0,0,0,0;0,0;", "-,0,0,0,0,0,0,0,0,0,0;0,0;", "+1,0,0,0,0,0,0,0,0,0,0;0,0;", "",
        "1,2,3", "1,2,3,0,0,0,0,0,0,0,0", "1,2,3,0,0,0,0,0,0,0,1;0,0;", "1,2,3,0,0,0,0,0,0,0,-1;0,0;",
        "1,2,3,0,0,0,0,0,0,0,x;0,0;", "1,2,3,0,0,0,0,0,0,0;0,0;",
        // The order's texts: left out, cut short, too long or of a negative length.
        "1,2,3,0,0,0,0,0,0,0,0;", "1,2,3,0,0,0,0,0,0,0,0;0;", "1,2,3,0,0,0,0,0,0,0,0;1,0;",
        "1,2,3,0,0,0,0,0,0,0,0;0,-1;", "1,2,3,0,0,0,0,0,0,0,0;0,0,0;"}) {
    std::string_view lines = damaged;
    EXPECT_FALSE(loomserve::UnpackRecordLine(lines, line)) << damaged;
  }
}

}  // namespace

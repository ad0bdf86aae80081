// What the yarn loss rates keep of the receipts, the orders and the movements (the pieces per
// order number and worker, each order's number, style, dates and piece weight, each movement's
// day, order, worker, kind, weight and name, and per pair moved its pieces and its movements'
// count, weights added in their order, last day and first name) equals the same read from the
// documents after every kind of write, through the routes, straight into the store and by the
// year seed (saved movements taken in by the next loss read, however many readers come at once);
// and every loss reply (the pages and the home tiles) equals the reply of the same store once the
// kept tables are filled afresh.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "KeptTablesTest.h"

namespace {

// These helpers build SQL text that reads a member of the current row's doc; name is pasted into
// the path and must be a plain name. json_extract gives 1 for true, and NULL both for null and for
// a missing member, so where the kind matters json_type is asked as well.
std::string Member(const char* name) { return std::string("json_extract(doc, '$.") + name + "')"; }
std::string TypeOf(const char* name) { return std::string("json_type(doc, '$.") + name + "')"; }
// A text key read from the document: missing or null as '', another kind NULL.
std::string TextKey(const char* name) {
  // The text "wa" stays, null or no member gives '' and 42 gives NULL. The receipts' recount drops
  // rows with a NULL key, so a receipt with a numeric staff number is left out while one without a
  // staff number counts under ''.
  return "CASE WHEN " + TypeOf(name) + " IS NULL OR " + TypeOf(name) + " = 'null' THEN '' WHEN " + TypeOf(name) +
         " = 'text' THEN " + Member(name) + " END";
}
std::string TextOrNull(const char* name) {
  return "CASE " + TypeOf(name) + " WHEN 'text' THEN " + Member(name) + " END";
}

// A movement's key read from the document: its text up to a first NUL, else ''.
std::string MoveKey(const char* name) {
  // The search runs over the bytes because SQLite's text functions may stop at a NUL. In 'wb',
  // NUL, 'x' the NUL is at 3, so bytes 1 to 2 remain: 'wb'. A NUL in front leaves ''. A number or
  // a list gives '' and not NULL, so that the movement stays in the recount.
  const std::string bytes = "CAST(" + Member(name) + " AS BLOB)";
  return "CASE " + TypeOf(name) + " WHEN 'text' THEN CASE WHEN instr(" + bytes + ", x'00') > 0 THEN CAST(substr(" +
         bytes + ", 1, instr(" + bytes + ", x'00') - 1) AS TEXT) ELSE " + Member(name) + " END ELSE '' END";
}
// The weight a movement of that kind draws or returns: its number, else 0 (a real).
std::string MoveWeight(const char* kind) {
  // The 0.0 + makes an integer 5 the real 5.0. A weight stored as text or true gives 0.0, as does
  // a movement of another kind.
  return "CASE WHEN " + MoveKey("cType") + " = '" + kind + "' AND " + TypeOf("fWeight") +
         " IN ('integer', 'real') THEN 0.0 + " + Member("fWeight") + " ELSE 0.0 END";
}
// The pieces of the receipts of a factory's order number and worker as the loss pages weigh them.
std::string ReceiptPieces() {
  // CAST cuts towards zero, so 2.5 pieces count as 2. The text "12" and true give 0.
  return "CASE " + TypeOf("nReceiptNum") + " WHEN 'integer' THEN " + Member("nReceiptNum") + " WHEN 'real' THEN CAST(" +
         Member("nReceiptNum") + " AS INTEGER) ELSE 0 END";
}

// Per pair kept: the movements' count, drawn and returned weight, last day and first name.
std::string KeptPairUsages(loomserve::Connection& db) {
  // Rows with n = 0 have no movement behind them and so no line in the recount. Factory, worker,
  // number is also the order of the map's keys in PairUsagesFromDocuments; sorted otherwise, equal
  // contents would give different texts.
  auto pairs = db.Prepare(
      "SELECT ucode, worker, number, n, drawn, returned, last, name FROM yarn_move_pieces WHERE n > 0 ORDER BY 1, 2, "
      "3");
  std::string text;
  while (pairs.Step())
    text += pairs.Text(0) + "|" + pairs.Text(1) + "|" + pairs.Text(2) + "|" + std::to_string(pairs.Int(3)) + "|" +
            ExactText(pairs.Real(4)) + "|" + ExactText(pairs.Real(5)) + "|" + pairs.Text(6) + "|" + pairs.Text(7) +
            "\n";
  return text;
}

// The same from the movements' documents, each weight added to its pair's in the movements' order
// (by day, then id).
std::string PairUsagesFromDocuments(loomserve::Connection& db) {
  // Summed in C++ because SQL's SUM promises no order of additions, and with doubles the order can
  // change the last bit of the result.
  struct Sums {
    long long n = 0;
    double drawn = 0, returned = 0;
    std::string last, name;
  };
  std::map<std::tuple<std::string, std::string, std::string>, Sums> pairs;
  // The sort by s_dDate and id fixes both the order of the additions and which name is the first.
  // That column is itself checked against the documents' days in KeptTables.
  auto moves = db.Prepare("SELECT ucode, " + MoveKey("cUserID") + ", " + MoveKey("cWeaveOrder") + ", " +
                          MoveKey("cType") + ", CASE WHEN " + TypeOf("fWeight") + " IN ('integer', 'real') THEN " +
                          Member("fWeight") + " ELSE 0 END, " + MoveKey("dDate") + ", " + MoveKey("cPersonName") +
                          " FROM f_yarn_move ORDER BY ucode, s_dDate, id");
  while (moves.Step()) {
    Sums& sums = pairs[{moves.Text(0), moves.Text(1), moves.Text(2)}];
    ++sums.n;
    // A movement of neither kind adds no weight, though it has been counted in n.
    if (moves.Text(3) == "领用") sums.drawn += moves.Real(4);
    if (moves.Text(3) == "退回") sums.returned += moves.Real(4);
    // The day is text with the year first, so the greater text is the later day; ten characters
    // drop a time behind it. A day stored as a number reads as '' and cannot become the last.
    sums.last = std::max(sums.last, moves.Text(5).substr(0, 10));
    if (sums.name.empty()) sums.name = moves.Text(6);
  }
  std::string text;
  for (const auto& [key, sums] : pairs)
    text += std::get<0>(key) + "|" + std::get<1>(key) + "|" + std::get<2>(key) + "|" + std::to_string(sums.n) + "|" +
            ExactText(sums.drawn) + "|" + ExactText(sums.returned) + "|" + sums.last + "|" + sums.name + "\n";
  return text;
}

using Kept = KeptTablesTest::Kept;

// Each entry pairs a query on what is kept with one that works the same rows out from the
// documents, and gives the number of columns both return. The two sides have to sort alike, and a
// column added to one belongs in the other and in the number.
const std::vector<Kept>& KeptTables() {
  // In the movements' entry a flag tells a missing day from a day stored as 0, since IFNULL turns
  // both into 0. In the last entry IFNULL gives 0 pieces for a pair without receipts, where SUM
  // alone gives NULL.
  static const std::vector<Kept> tables = {
      {"SELECT ucode, number, worker, pieces, n FROM yarn_receipt_pieces ORDER BY 1, 2, 3",
       "SELECT ucode, " + TextKey("cWeaveOrder") + " AS k1, " + TextKey("cUserID") + " AS k2, SUM(" + ReceiptPieces() +
           "), COUNT(*) FROM f_trans_record WHERE " + Member("nRecordType") +
           " = 1 AND k1 IS NOT NULL AND k2 IS NOT NULL GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
       5},
      {"SELECT id, ucode, number, style, finished, recorded, per_weight FROM yarn_order ORDER BY id",
       "SELECT id, ucode, " + Member("cWeaveOrder") + ", " + TextOrNull("cKuanhao") + ", " +
           TextOrNull("dFinishedDate") + ", " + TextOrNull("dRecordDate") + ", CASE WHEN " + TypeOf("fPerWeight") +
           " IN ('integer', 'real') THEN " + Member("fPerWeight") + " END FROM f_order ORDER BY id",
       7},
      {"SELECT ucode, worker, number, has_day, day, id, drawn, returned, last, name FROM yarn_move_usage ORDER BY 1, "
       "2, 3, 4, 5, 6",
       "SELECT ucode, " + MoveKey("cUserID") + ", " + MoveKey("cWeaveOrder") + ", " + Member("dDate") +
           " IS NOT NULL, IFNULL(" + Member("dDate") + ", 0), id, " + MoveWeight("领用") + ", " + MoveWeight("退回") +
           ", substr(" + MoveKey("dDate") + ", 1, 10), NULLIF(" + MoveKey("cPersonName") +
           ", '') FROM f_yarn_move ORDER BY 1, 2, 3, 4, 5, 6",
       10},
      // A factory's movements in the loss pages' order off the movements' day column: by day as the
      // document holds it, NULL first, then id.
      {"SELECT ucode, id FROM f_yarn_move ORDER BY ucode, s_dDate, id",
       "SELECT ucode, id FROM f_yarn_move ORDER BY ucode, " + Member("dDate") + " IS NOT NULL, IFNULL(" +
           Member("dDate") + ", 0), id",
       2},
      {"SELECT ucode, worker, number, pieces FROM yarn_move_pieces WHERE (ucode, worker, number) IN (SELECT ucode, "
       "worker, number FROM yarn_move_usage) ORDER BY 1, 2, 3",
       "SELECT m.ucode, m.worker, m.number, (SELECT IFNULL(SUM(" + ReceiptPieces() +
           "), 0) FROM f_trans_record AS r WHERE r.ucode = m.ucode AND " + Member("nRecordType") + " = 1 AND " +
           TextKey("cWeaveOrder") + " = m.number AND " + TextKey("cUserID") + " = m.worker) FROM (SELECT DISTINCT " +
           "ucode, " + MoveKey("cUserID") + " AS worker, " + MoveKey("cWeaveOrder") +
           " AS number FROM f_yarn_move) AS m ORDER BY 1, 2, 3",
       4}};
  return tables;
}

class YarnUsageKeptTest : public KeptTablesTest {
 protected:
  // The id is fetched by the order's number after the add. 0 means that it was not found, which
  // the test checks before it builds statements with the id.
  long long AddOrder(const std::string& number, double perWeight) {
    const std::string today = DayText(0);
    HttpReply added =
        client_->Call("POST", "/order/mgn/add", "",
                      R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":"K-)" + number +
                          R"(","nTotalQuantity":10,"isFinished":1,"fPerWeight":)" + std::to_string(perWeight) +
                          R"(,"dRecordDate":")" + today + R"(","dOrderDate":")" + today + R"(","dFinishedDate":")" +
                          today + R"("},"details":[{"nRowNo":0,"nQuantity":10,"cChiMa":"S","cMainClrName":"C01"}]})");
    EXPECT_TRUE(added.Ok()) << added.body;
    HttpReply found = client_->Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID") ? found.Data()["ID"].GetInt64() : 0;
  }
  // day counts from today: -1 is yesterday, 1 tomorrow. The weight goes out with six decimals, so
  // 0.1 * 3 is sent as 0.300000 and not with the product's last bit.
  void AddMove(const std::string& order, const std::string& worker, const char* type, double weight, int day = -1) {
    const std::string body = R"({"cWeaveOrder":")" + order + R"(","cUserID":")" + worker + R"(","cPersonName":"P-)" +
                             worker + R"(","cColorName":"C01","cType":")" + type + R"(","fWeight":)" +
                             std::to_string(weight) + R"(,"dDate":")" + DayText(day) + "\"}";
    EXPECT_TRUE(client_->Call("POST", "/basic/test/yarn/move/insert", "", body).Ok());
  }
  void AddReceipt(long long orderId, const std::string& order, const std::string& worker, int type, int pieces) {
    const std::string body = R"({"cWeaveOrder":")" + order + R"(","nOrderId":)" + std::to_string(orderId) +
                             R"(,"nProcessID":)" + ProcessId("横机") + R"(,"cUserID":")" + worker +
                             R"(","nRecordType":)" + std::to_string(type) + R"(,"nReceiptNum":)" +
                             std::to_string(pieces) + R"(,"fUnitGongJia":1.0,"dRecordTime":")" + DayText(-1) +
                             " 08:00:00\"}";
    EXPECT_TRUE(client_->Call("POST", "/basic/test/trans/record/insert", "", body).Ok());
  }
  void Seed(const std::string& query) {
    HttpReply seeded = client_->Call("POST", "/basic/test/seed/year", query);
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }
  // The third column is the query of a GET and the body of a POST. The loss reads here also take
  // saved movements into the kept tables, so a call is more than a look at the store.
  std::string Replies() {
    const char* const asks[][3] = {
        {"GET", "/order/report/all/person/loss/rate/statistics", ""},
        {"GET", "/order/report/all/person/immediate/lossrate/statistics", ""},
        {"GET", "/order/report/person/loss/rate/by/weaveorder", ""},
        {"POST", "/order/report/all/weaveorder/loss/rate", "{}"},
        {"POST", "/order/report/loss/rate/info/by/persons", R"({"nFlag1":1})"},
        {"POST", "/order/report/all/loss/rate/info/by/weaveorder", "{}"},
        {"GET", "/order/report/homepage/worker/average/lossrate", "nTimeType=8"},
        {"GET", "/order/report/homepage/worker/immediate/lossrate", ""},
        {"GET", "/order/report/homepage/order/lossrate", "nTimeType=3"},
    };
    std::string text;
    for (const auto& ask : asks) {
      const bool post = std::string(ask[0]) == "POST";
      HttpReply reply = client_->Call(ask[0], ask[1], post ? "" : ask[2], post ? ask[2] : "");
      EXPECT_TRUE(reply.Ok()) << ask[1] << " " << reply.body;
      text += std::string(ask[1]) + "\n" + Untimed(reply) + "\n";
    }
    return text;
  }
  // The kept tables against the documents, and the replies against those of tables filled afresh.
  void ExpectKeptAsRecomputed(const std::string& step) {
    // The base class gets the query pairs, the kept tables' names, the way to ask for the replies
    // and one more check. That last one covers the sums that depend on the order of the additions,
    // which the SQL pairs leave out.
    KeptTablesTest::ExpectKeptAsRecomputed(
        step, KeptTables(), {"yarn_receipt_pieces", "yarn_order", "yarn_move_usage", "yarn_move_pieces"},
        [this] { return Replies(); },
        [](loomserve::Connection& db) { EXPECT_EQ(KeptPairUsages(db), PairUsagesFromDocuments(db)); });
  }
};

// Starts from a small set of records and applies the steps one after another to the same store,
// with a full check after each.
TEST_F(YarnUsageKeptTest, KeptAtWriteTimeEqualTheDocumentsAfterEveryWrite) {
  const long long first = AddOrder("YK-1", 0.3), second = AddOrder("YK-2", 0.25);
  ASSERT_TRUE(first > 0 && second > 0);
  for (const char* worker : {"wa", "wb"}) {
    AddMove("YK-1", worker, "领用", 5);
    AddMove("YK-1", worker, "退回", 1);
    AddMove("YK-2", worker, "领用", 3);
  }
  // wa has 4 + 3 = 7 pieces on YK-1, as the send of 9 does not count. On YK-2 wa has no receipt
  // yet, so that pair's movements stand beside 0 pieces.
  AddReceipt(first, "YK-1", "wa", 1, 4);
  AddReceipt(first, "YK-1", "wa", 1, 3);
  AddReceipt(first, "YK-1", "wa", 0, 9);  // a send
  AddReceipt(first, "YK-1", "wb", 1, 2);
  AddReceipt(second, "YK-2", "wb", 1, 5);
  ExpectKeptAsRecomputed("records added through the routes");

  // Gives a bracketed subselect and not an id: the record is looked up when the statement runs.
  // Once a step has changed a member named in the condition, the same text can pick another
  // record.
  const auto idOf = [&](const std::string& where) {
    return "(SELECT id FROM f_trans_record WHERE " + where + " ORDER BY id LIMIT 1)";
  };
  const std::string waFirst = idOf(Member("cUserID") + " = 'wa' AND " + Member("nRecordType") + " = 1");
  const std::string send = idOf(Member("nRecordType") + " = 0");
  const std::string wbSecond = idOf(Member("cUserID") + " = 'wb' AND " + Member("cWeaveOrder") + " = 'YK-2'");
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  // The inner lambda copies the statements, because the parameter is gone by the time the step
  // runs.
  const auto store = [&](std::vector<std::string> statements) {
    return [this, statements] { WriteStore(statements); };
  };
  // json() makes the pasted text a JSON value, so "12" in quotes is stored as text and true as a
  // boolean. The value stands between single quotes and must hold none itself.
  const auto edit = [&](const std::string& id, const std::string& member, const std::string& json) {
    return "UPDATE f_trans_record SET doc = json_set(doc, '$." + member + "', json('" + json + "')) WHERE id = " + id;
  };
  // Building the array makes just the SQL texts and the functions; the writes happen in the loop
  // at the end. Many statements pick their row by MIN(id) or MAX(id), so a step moved or put in
  // between can change which rows the later ones hit.
  const Step steps[] = {
      {"a receipt added", [&] { AddReceipt(second, "YK-2", "wa", 1, 6); }},
      {"a receipt's pieces edited", store({edit(waFirst, "nReceiptNum", "7")})},
      {"a receipt moved to another worker and order",
       store({edit(wbSecond, "cUserID", R"("wa")"), edit(wbSecond, "cWeaveOrder", R"("YK-1")"),
              edit(wbSecond, "nOrderId", std::to_string(first))})},
      {"a send retyped to a receipt", store({edit(send, "nRecordType", "1")})},
      {"a receipt retyped to a send", store({edit(waFirst, "nRecordType", "0")})},
      {"pieces as a text, a real and true",
       store({edit(send, "nReceiptNum", R"("12")"), edit(wbSecond, "nReceiptNum", "2.5"),
              edit(waFirst, "nRecordType", "1"), edit(waFirst, "nReceiptNum", "true")})},
      {"a receipt without a worker or an order id",
       store({edit(send, "cUserID", "null"),
              "UPDATE f_trans_record SET doc = json_remove(doc, '$.nOrderId') WHERE id = " + wbSecond})},
      {"a record inserted as a bare document",
       store({"INSERT INTO f_trans_record(ucode, doc) SELECT ucode, json_set(doc, '$.nReceiptNum', 11) FROM "
              "f_trans_record WHERE id = " +
              waFirst})},
      {"a receipt deleted through the route",
       [&] {
         // The route wants the record's number, so it is read from the store first; substr takes
         // off the outer brackets to turn the subselect into a statement.
         loomserve::Connection db(server_.DataDir() + "/loomserve.db");
         auto id = db.Prepare(waFirst.substr(1, waFirst.size() - 2));
         ASSERT_TRUE(id.Step());
         EXPECT_TRUE(
             client_->Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + std::to_string(id.Int(0)))
                 .Ok());
       }},
      {"a receipt deleted in the store", store({"DELETE FROM f_trans_record WHERE id = " + wbSecond})},
      {"a movement edited and one deleted",
       store({"UPDATE f_yarn_move SET doc = json_set(doc, '$.fWeight', 8.5) WHERE id = (SELECT MIN(id) FROM "
              "f_yarn_move)",
              "DELETE FROM f_yarn_move WHERE id = (SELECT MAX(id) FROM f_yarn_move)"})},
      {"a movement added", [&] { AddMove("YK-2", "wa", "退回", 0.5); }},
      {"a movement added before its pair's last day", [&] { AddMove("YK-1", "wa", "领用", 0.1, -30); }},
      {"movements added last in their pair one by one",
       [&] {
         // Two today and one tomorrow: on the same day the higher id comes later, so each of the
         // three goes to the end of its pair's order.
         AddMove("YK-1", "wa", "领用", 0.2, 0);
         AddMove("YK-1", "wa", "退回", 0.3, 0);
         AddMove("YK-1", "wa", "领用", 0.7, 1);
       }},
      {"a movement without a day added after dated ones",
       store({"INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_remove(doc, '$.dDate') FROM f_yarn_move WHERE "
              "id = (SELECT MAX(id) FROM f_yarn_move)"})},
      {"a movement moved to another day, worker and order, retyped and reweighed",
       store({"UPDATE f_yarn_move SET doc = json_set(doc, '$.dDate', '2020-01-01', '$.cUserID', 'wb', "
              "'$.cWeaveOrder', 'YK-2', '$.cType', '领用', '$.fWeight', 2.25) WHERE id = (SELECT MIN(id) FROM "
              "f_yarn_move)"})},
      {"members of other kinds on a movement",
       store({"UPDATE f_yarn_move SET doc = json_set(doc, '$.fWeight', json('true'), '$.cPersonName', 7, "
              "'$.cWeaveOrder', json('[1]')) WHERE id = (SELECT MAX(id) FROM f_yarn_move)",
              "UPDATE f_yarn_move SET doc = json_remove(doc, '$.dDate', '$.cUserID') WHERE id = (SELECT MIN(id) "
              "FROM f_yarn_move)"})},
      // The pages read a staff number or name as a C string.
      {"a movement's staff number and another's name holding a NUL",
       store({"UPDATE f_yarn_move SET doc = json_set(doc, '$.cUserID', 'wb' || char(0) || 'x', '$.cPersonName', 'P' || "
              "char(0) || 'x') WHERE id = (SELECT MIN(id) FROM f_yarn_move)",
              "UPDATE f_yarn_move SET doc = json_set(doc, '$.cPersonName', char(0) || 'x') WHERE id = (SELECT MAX(id) "
              "FROM f_yarn_move)"})},
      {"a movement inserted as a bare document",
       store({"INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_set(doc, '$.fWeight', '3') FROM f_yarn_move "
              "WHERE id = (SELECT MIN(id) FROM f_yarn_move)"})},
      {"an order's style and piece weight edited",
       store({"UPDATE f_order SET doc = json_set(doc, '$.cKuanhao', 'K-NEW', '$.fPerWeight', 0.5) WHERE id = " +
              std::to_string(first)})},
      {"an order renumbered",
       store({"UPDATE f_order SET doc = json_set(doc, '$.cWeaveOrder', 'YK-9') WHERE id = " + std::to_string(second)})},
      {"an order deleted", store({"DELETE FROM f_order WHERE id = " + std::to_string(second)})},
      // Added in their days' order 0.1 + 0.2 + 0.3 is not 0.3 + 0.2 + 0.1.
      {"movements added after later days",
       [&] {
         // Saved as 0.3, 0.2, 0.1, which sums to 0.6, while by day it is 0.1, 0.2, 0.3 and
         // 0.6000000000000001. Adding each new weight at the end would therefore differ from the
         // recount. The return, dated earlier still, goes into its own sum.
         AddMove("YK-1", "wc", "领用", 0.3, -1);
         AddMove("YK-1", "wc", "领用", 0.2, -2);
         AddMove("YK-1", "wc", "领用", 0.1, -3);
         AddMove("YK-1", "wc", "退回", 0.3, -4);
       }},
      {"an early movement deleted", store({"DELETE FROM f_yarn_move WHERE id = (SELECT id FROM f_yarn_move WHERE " +
                                           Member("cUserID") + " = 'wc' ORDER BY s_dDate LIMIT 1)"})},
      // The newest movement is not the last of its pair: a number sorts before every text day,
      // and on one day a lower id comes first; each takes its pair's first name.
      {"a movement dated by a number added after text days",
       store({"INSERT INTO f_yarn_move(ucode, doc) SELECT ucode, json_set(doc, '$.dDate', 20991231, '$.cPersonName', "
              "'P-number', '$.fWeight', 0.7) FROM f_yarn_move WHERE " +
              Member("cUserID") + " = 'wc' ORDER BY id DESC LIMIT 1"})},
      {"a movement stored with a lower id on its pair's only day",
       [&] {
         // The copy with id -1 comes before the first on their common day, so the pair's name
         // becomes P-early and the weights add as 0.2 + 0.4. Because of this row later steps say
         // id > 0 where they want the lowest of the others.
         AddMove("YK-1", "wd", "领用", 0.4, 0);
         WriteStore(
             {"INSERT INTO f_yarn_move(id, ucode, doc) SELECT -1, ucode, json_set(doc, '$.cPersonName', "
              "'P-early', '$.fWeight', 0.2) FROM f_yarn_move WHERE " +
              Member("cUserID") + " = 'wd'"});
       }},
      // Saved movements wait for the next loss read; edits and deletes before it, of movements
      // taken in and of movements waiting, come out as in a recount.
      {"movements saved, edited and deleted between two reads",
       [&] {
         // With consecutive ids MAX(id) - 3 is the first of these four, whose weight becomes 0.45,
         // and MAX(id) - 1 the third, which is deleted. Both are still waiting; the statements
         // with MIN(id) reach movements that earlier checks have taken in.
         AddMove("YK-2", "we", "领用", 0.6, -2);
         AddMove("YK-2", "we", "退回", 0.1, -1);
         AddMove("YK-1", "we", "领用", 0.3, -5);
         AddMove("YK-2", "wa", "领用", 0.9, -6);
         WriteStore(
             {"UPDATE f_yarn_move SET doc = json_set(doc, '$.fWeight', 0.45) WHERE id = (SELECT MAX(id) - 3 "
              "FROM f_yarn_move)",
              "DELETE FROM f_yarn_move WHERE id = (SELECT MAX(id) - 1 FROM f_yarn_move)",
              "UPDATE f_yarn_move SET doc = json_set(doc, '$.cUserID', 'we') WHERE id = (SELECT MIN(id) FROM "
              "f_yarn_move)",
              "DELETE FROM f_yarn_move WHERE id = (SELECT MIN(id) FROM f_yarn_move WHERE id > 0)"});
         // Called for its effect: this read takes in the waiting movements. The next one is saved
         // and given an earlier day before the check reads again.
         Replies();
         AddMove("YK-2", "we", "领用", 0.2, -3);
         WriteStore(
             {"UPDATE f_yarn_move SET doc = json_set(doc, '$.dDate', '2021-05-05') WHERE id = (SELECT MAX(id) "
              "FROM f_yarn_move)"});
       }},
      // A movement taken in given an id above all, and a waiting one an id below all.
      {"movements renumbered across the highest taken in",
       [&] {
         // If the new movement has id N, the first statement gives the lowest positive one N + 5.
         // MAX(id) - 5 is then N, so the second statement moves the new one below the lowest id.
         AddMove("YK-1", "wf", "领用", 0.8, -1);
         WriteStore(
             {"UPDATE f_yarn_move SET id = (SELECT MAX(id) + 5 FROM f_yarn_move) WHERE id = (SELECT MIN(id) "
              "FROM f_yarn_move WHERE id > 0)",
              "UPDATE f_yarn_move SET id = (SELECT MIN(id) - 1 FROM f_yarn_move) WHERE id = (SELECT MAX(id) - 5 "
              "FROM f_yarn_move)"});
       }},
      // Readers at once after saves: one of them takes the movements in, the others find them.
      {"movements saved, then read by several clients at once",
       [&] {
         // Each movement is dated a day before the one saved ahead of it, so it sorts before those
         // its pair already has. Numbers 0 and 3 are returns, the other four are drawn.
         for (int i = 0; i < 6; ++i) AddMove(i % 2 ? "YK-1" : "YK-2", "wg", i % 3 ? "领用" : "退回", 0.1 * (i + 1), -i);
         std::vector<std::thread> readers;
         std::vector<std::string> replies(4);
         // replies has its full size before the first thread starts and each thread writes its own
         // element, so no lock is needed. i is captured by value because the loop goes on changing
         // it.
         for (std::size_t i = 0; i < replies.size(); ++i)
           readers.emplace_back([&, i] {
             HttpsClient client(server_);
             client.Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
             replies[i] = Untimed(client.Call("GET", "/order/report/all/person/loss/rate/statistics"));
           });
         // Joined before the replies are read and before the locals captured by reference go away.
         for (auto& reader : readers) reader.join();
         for (const std::string& reply : replies) {
           // Without this, four equal error replies would pass the comparison below.
           EXPECT_NE(reply.find("\"code\":\"000000\""), std::string::npos) << reply;
           EXPECT_EQ(reply, replies.front());
         }
       }},
      {"a year seeded record by record",
       [&] { Seed("seed=4&incomes=0&orders=12&records=600&tickets=0&yarn=900&rework=0"); }},
      {"a year seeded in bulk",
       [&] { Seed("seed=6&incomes=97000&orders=12&records=600&tickets=0&yarn=900&rework=0"); }},
  };
  for (const Step& step : steps) {
    step.write();
    // The name tells which write a difference came from. The check itself reads the loss pages, so
    // what one step saved is taken in before the next begins.
    ExpectKeptAsRecomputed(step.name);
  }
}

}  // namespace

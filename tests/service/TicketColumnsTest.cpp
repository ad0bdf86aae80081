// The tickets' stored columns equal the same members read from their documents after every kind
// of write, through the ticket routes and straight into the store; and a store of the layout
// before the columns (no columns, the order's index over the documents) answers the ticket view
// as before once the next start has added and filled them.
#include <functional>
#include <string>
#include <vector>

#include "KeptTablesTest.h"

namespace {

// The position in this list is the column position in both queries below, so stored and document
// values line up. A name added here also adds a stored column that the older layout must drop.
const char* const kMembers[] = {"nOrderId", "cMainClrName",  "nbarIndex",   "bd",     "nQuantity",
                                "nPrint",   "nProductPrint", "xmlFinished", "cAssign"};
// id and ucode come before the members, so the width is 2 + 9 = 11; a column added to the two
// queries by hand has to be counted here too.
constexpr int kColumns = 2 + static_cast<int>(std::size(kMembers));

// Reads the stored side: member nOrderId becomes column s_nOrderId. Ordering by id gives both
// queries the same row order, so they can be compared row by row.
std::string KeptRows() {
  std::string columns = "id, ucode";
  for (const char* member : kMembers) columns += std::string(", s_") + member;
  return "SELECT " + columns + " FROM f_barcode ORDER BY id";
}
// Reads the same columns from the JSON. json_extract yields NULL for a member the document lacks,
// so a removed member must show as NULL in its stored column as well.
std::string DocumentRows() {
  std::string columns = "id, ucode";
  for (const char* member : kMembers) columns += std::string(", json_extract(doc, '$.") + member + "')";
  return "SELECT " + columns + " FROM f_barcode ORDER BY id";
}

// The ticket table as a store made before its members were stored: no columns, no triggers or
// indexes over them, the order's and the worker's indexes over the documents.
void MakeOlderLayout(loomserve::Connection& db) {
  // The statements are only collected here and run after the inner block has ended both queries,
  // because SQLite refuses to drop an index while a query on the connection is still being read.
  std::vector<std::string> statements;
  {
    // Indexes and triggers come first, since SQLite refuses to drop a column that one of them
    // still uses. The escaped underscore is literal; unescaped, LIKE takes it as any character and
    // the pattern would match an s followed by anything. Automatic indexes have NULL sql and so
    // are not selected.
    auto kept = db.Prepare(
        "SELECT 'DROP ' || type || ' \"' || name || '\"' FROM sqlite_master WHERE tbl_name = 'f_barcode' AND "
        "((type = 'index' AND sql LIKE '%s\\_%' ESCAPE '\\') OR (type = 'trigger' AND name LIKE "
        "'f\\_barcode\\_stored\\_%' ESCAPE '\\'))");
    while (kept.Step()) statements.push_back(kept.Text(0));
    auto columns = db.Prepare("SELECT name FROM pragma_table_info('f_barcode') WHERE name LIKE 's\\_%' ESCAPE '\\'");
    while (columns.Step()) statements.push_back("ALTER TABLE f_barcode DROP COLUMN " + columns.Text(0));
  }
  // Nine column drops plus four index and trigger drops make 13. The assertion returns from this
  // function before anything has run, so a table with another count of these is left unchanged. A
  // new member moves the count by itself; a new index or trigger over the columns needs the 4
  // changed.
  ASSERT_EQ(statements.size(), 4 + std::size(kMembers));
  // Queued after the drops, so a name that a dropped index held is free again when these run.
  statements.push_back("CREATE INDEX f_barcode_nOrderId ON f_barcode(ucode, json_extract(doc, '$.nOrderId'))");
  statements.push_back("CREATE INDEX f_barcode_cAssign ON f_barcode(ucode, json_extract(doc, '$.cAssign'))");
  for (const std::string& sql : statements) db.Exec(sql);
}

// Each write is followed by a comparison of the stored columns with the documents, and the ticket
// view's replies are handed over with it as a function, together with the step back to the older
// layout.
class TicketColumnsTest : public KeptTablesTest {
 protected:
  // An order of `groups` colour groups (colours C0..C2 in turn) of three sizes, 25 pieces a
  // cell at 10 a ticket.
  static std::string Cells(int groups, int raised = -1) {
    // `raised` is the index of the one group whose cells get 35 pieces; the default -1 matches no
    // group.
    std::string cells;
    // Row numbers differ per group while colours repeat after three: with four groups, group 3 has
    // colour C0 again, so a colour filter can span two groups.
    for (int group = 0; group < groups; ++group)
      for (const char* size : {"S", "M", "L"})
        cells += std::string(cells.empty() ? "" : ",") + R"({"nRowNo":)" + std::to_string(group) + R"(,"nQuantity":)" +
                 (group == raised ? "35" : "25") + R"(,"cMainClrName":"C)" + std::to_string(group % 3) +
                 R"(","cChiMa":")" + size + "\"}";
    return "[" + cells + "]";
  }
  // Three sizes of 25 pieces give 75 a group, so four groups total 300. A lookup that finds no
  // order returns 0, which the test asserts against before it uses the id.
  long long AddOrder(const std::string& number, int groups) {
    HttpReply added =
        client_->Call("POST", "/order/mgn/add", "",
                      R"({"rd":{"cWeaveOrder":")" + number + R"(","nTotalQuantity":)" + std::to_string(groups * 75) +
                          R"(,"nQuantityPerPack":10},"details":)" + Cells(groups) + "}");
    EXPECT_TRUE(added.Ok()) << added.body;
    HttpReply found = client_->Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Ok() && found.Data().IsObject() ? found.Data()["ID"].GetInt64() : 0;
  }
  // The order's tickets as the page's full list gives them.
  std::vector<std::pair<long long, std::string>> Tickets(const std::string& order) {
    HttpReply list = client_->Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order);
    std::vector<std::pair<long long, std::string>> tickets;
    // A reply without an array leaves the list empty rather than failing here.
    if (list.Data().IsArray())
      for (const auto& t : list.Data().GetArray()) tickets.emplace_back(t["ID"].GetInt64(), t["cBarCode"].GetString());
    return tickets;
  }
  // Builds a JSON array of ticket ids by position in the list as it stands at the call, taking
  // every `step`-th from `from` up to but excluding `to`. Ids(order, 1, 10, 4) takes positions 1,
  // 5 and 9; a shorter list just ends the array early.
  std::string Ids(const std::string& order, size_t from, size_t to, size_t step) {
    const auto tickets = Tickets(order);
    std::string ids;
    for (size_t i = from; i < to && i < tickets.size(); i += step)
      ids += (ids.empty() ? "" : ",") + std::to_string(tickets[i].first);
    return "[" + ids + "]";
  }
  // The view's requests over both orders: each display filter, a colour, a sort each way, sums;
  // the count, the first, a middle, the last and a later-half page, and the package summary.
  std::string Replies() {
    // Ten bodies for each of two orders, each sent to the count, four pages and the package
    // summary, make 120 replies in one text.
    std::vector<std::string> bodies;
    const auto body = [](const std::string& exact, const std::string& sort, int flag) {
      return R"({"fuzzymatchMap": {},"exactMatchMap": {)" + exact + R"(},"sortMap": {)" + sort +
             R"(},"statisticsMap": {"nQuantity": "1","nPrint": "1"},"nFlag1": )" + std::to_string(flag) + "}";
    };
    for (int flag = 0; flag <= 5; ++flag) bodies.push_back(body("", "", flag));
    bodies.push_back(body(R"("cMainClrName": "C1")", "", 0));
    bodies.push_back(body(R"("cMainClrName": "C2")", R"("nQuantity": "d")", 1));
    bodies.push_back(body("", R"("nbarIndex": "d")", 0));
    bodies.push_back(body("", R"("cAssign": "a")", 3));
    std::string text;
    for (const char* order : {"JG-COL1", "JG-COL2"})
      for (const std::string& b : bodies) {
        const std::string query = std::string("cWeave=") + order;
        // The request body goes in ahead of its replies, so a difference in the text can be traced
        // to its request.
        text += b + "\n" + Untimed(client_->Call("GET", "/order/barcode/list/view/count/by/weav", query, b)) + "\n";
        for (const char* page : {"1", "2", "4", "5"})
          text += Untimed(client_->Call("GET", "/order/barcode/list/view/by/weav",
                                        query + "&nPage=" + page + "&nSize=7", b)) +
                  "\n";
        text += Untimed(client_->Call("GET", "/order/barcode/get/package/quantity", query, b)) + "\n";
      }
    return text;
  }
  // Replies is passed as a callable, so the view can be asked again at a later moment instead of
  // comparing one text taken now.
  void ExpectColumnsAsDocuments(const std::string& step) {
    ExpectKeptAsRecomputed(
        step, {{KeptRows(), DocumentRows(), kColumns}}, {}, [this] { return Replies(); }, MakeOlderLayout);
  }
};

// All steps work on the same two orders and run in table order, so later ones rely on the tickets
// that earlier ones left.
TEST_F(TicketColumnsTest, StoredColumnsEqualTheDocumentsAfterEveryWriteAndAnOlderStoreAnswersAlike) {
  const long long first = AddOrder("JG-COL1", 4), second = AddOrder("JG-COL2", 2);
  ASSERT_TRUE(first > 0 && second > 0);
  const std::string one = "JG-COL1", firstId = std::to_string(first);
  const auto ok = [](const HttpReply& reply) { EXPECT_TRUE(reply.Ok()) << reply.body; };
  const auto generate = [&](const std::string& order) {
    ok(client_->Call("POST", "/order/barcode/generate", "cWeave=" + order));
  };
  // The statements are captured by value because the step runs long after this call's argument is
  // gone.
  const auto store = [this](std::vector<std::string> statements) {
    return [this, statements] { WriteStore(statements); };
  };
  // The subquery does not depend on the outer row, so the tickets are chosen before their
  // documents change, even where the change rewrites nbarIndex itself. The conditions overlap:
  // index 16 satisfies both % 5 = 1 and % 7 = 2.
  const auto edit = [](const std::string& change, const std::string& where) {
    return "UPDATE f_barcode SET doc = " + change + " WHERE id IN (SELECT id FROM f_barcode " + where + ")";
  };
  // Writes are held as functions so that ids and bar codes are looked up when the step runs, not
  // when the table is built.
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"tickets generated",
       [&] {
         generate(one);
         generate("JG-COL2");
       }},
      {"tickets and labels printed",
       [&] {
         // Positions 0, 3, 6 and on are printed here and 2, 6, 10 and on below, so position 6 gets
         // both kinds of print while others get one or none.
         ok(client_->Call("POST", "/order/barcode/increase/print/time", "nWeavID=" + firstId, Ids(one, 0, 40, 3)));
         ok(client_->Call("POST", "/order/barcode/increase/production/print/time", "nWeavID=" + firstId,
                          Ids(one, 2, 40, 4)));
       }},
      {"tickets assigned and remarked",
       [&] {
         ok(client_->Call("POST", "/order/barcode/update/assign/by/id", "cAssignUserID=admin", Ids(one, 1, 30, 2)));
         // Positions 1, 5 and 9 were among the odd ones just assigned, so this covers an assignee
         // replaced by an empty one.
         ok(client_->Call("POST", "/order/barcode/update/assign/by/id", "cAssignUserID=", Ids(one, 1, 10, 4)));
         ok(client_->Call("POST", "/order/barcode/set/remark", "cRemark=x", Ids(one, 0, 5, 1)));
       }},
      {"tickets merged and split",
       [&] {
         // The list is read once before the merge; the split uses position 4, which the merge of
         // positions 0 and 1 does not name. Its 4 and 6 pieces add up to a full ticket of ten.
         const auto tickets = Tickets(one);
         ok(client_->Call("GET", "/order/barcode/merge/barcode", "cWeav=" + one,
                          "[\"" + tickets[0].second + "\",\"" + tickets[1].second + "\"]"));
         ok(client_->Call("POST", "/order/barcode/split",
                          "cBarCode=" + tickets[4].second + "&nPackage1Num=4&nPackage2Num=6"));
       }},
      {"tickets reissued and one of them deleted",
       [&] {
         HttpReply made = client_->Call("POST", "/order/barcode/add/bd/list", "nWeavID=" + firstId,
                                        R"([{"nseZu":"1","nquantity":"7","cchiMa":"M"},)"
                                        R"({"nseZu":"2","nquantity":"3","cchiMa":"S"}])");
         ok(made);
         // Only the first of the two new bar codes is deleted, so one reissued ticket stays for
         // the later steps.
         ok(client_->Call("POST", "/order/barcode/delete/by/barcode",
                          std::string("cBarCode='") + made.Data()[0].GetString() + "'"));
       }},
      {"tickets deleted",
       [&] { ok(client_->Call("POST", "/order/barcode/delete/by/id", "nWeavID=" + firstId, Ids(one, 6, 12, 1))); }},
      {"tickets made for raised cells",
       [&] {
         // Group 2 goes from 25 to 35 pieces in three sizes, which lifts the total from 300 to
         // 330. The order must be saved before the ticket update below, which sends only its id.
         ok(client_->Call("POST", "/order/mgn/update", "",
                          R"({"rd":{"ID":)" + firstId +
                              R"(,"cWeaveOrder":"JG-COL1","nTotalQuantity":330,)"
                              R"("nQuantityPerPack":10},"details":)" +
                              Cells(4, 2) + "}"));
         ok(client_->Call("POST", "/order/barcode/update", "nWeavID=" + firstId));
       }},
      {"tickets generated again", [&] { generate("JG-COL2"); }},
      {"members of other kinds, removed or set straight in the store",
       store({edit("json_set(doc, '$.nQuantity', '7', '$.nPrint', 2.0, '$.bd', json('true'))",
                   "WHERE s_nbarIndex % 5 = 1"),
              edit("json_remove(doc, '$.cMainClrName', '$.xmlFinished', '$.cAssign')", "WHERE s_nbarIndex % 7 = 2"),
              edit("json_set(doc, '$.xmlFinished', 1, '$.nbarIndex', '3')", "WHERE s_nbarIndex % 9 = 4")})},
      {"a ticket inserted as a bare document",
       store({"INSERT INTO f_barcode(ucode, doc) SELECT ucode, json_set(doc, '$.cBarCode', 'JG-COL1-X', '$.nbarIndex', "
              "999) FROM f_barcode WHERE id = (SELECT MAX(id) FROM f_barcode)"})},
      {"a ticket moved to another factory",
       store({"UPDATE f_barcode SET ucode = 'OTHER' WHERE id = (SELECT MIN(id) FROM f_barcode)"})},
  };
  // Checking between writes ties a mismatch to the step that caused it, before a later write can
  // cover it.
  for (const Step& step : steps) {
    step.write();
    ExpectColumnsAsDocuments(step.name);
  }
}

}  // namespace

// What the shipping statement keeps of every shipped line (shipped_line_columns) equals the same
// read afresh from the lines, the statements' copies and the statements after every kind of
// write: lines added, repriced, changed, moved and deleted, statements saved, deleted, restored,
// voided, retyped and removed, copies changed and removed, orders saved and deleted; and the
// statement's replies equal those of the same store once the kept tables are filled afresh.
#include <functional>
#include <string>
#include <vector>

#include "KeptTablesTest.h"

namespace {

// The position in this list is the column's number: cCode is t0, cMatchClrName is t9. Both queries
// walk the list in this order, so a change here has to go with the columns of
// shipped_line_columns.
const char* const kTexts[] = {"cCode", "cKuanhao",   "cMainClrInfo", "cMainClrName",  "cChiMa",
                              "dDate", "cSFMgnCode", "cCusName",     "cMatchClrInfo", "cMatchClrName"};
// Five leading columns (id, ucode, issuer, held, plain), the ten texts, then pieces and price: 5 +
// 10 + 2 = 17. It has to follow any column added to the two queries.
constexpr int kColumns = 5 + static_cast<int>(std::size(kTexts)) + 2;

// One side of the comparison: the rows as the server has kept them. Columns and sorting must match
// DocumentRows place for place, as the two results are compared with each other.
std::string KeptRows() {
  std::string columns = "id, ucode, issuer, held, plain";
  for (std::size_t i = 0; i < std::size(kTexts); ++i) columns += ", t" + std::to_string(i);
  return "SELECT " + columns + ", pieces, price FROM shipped_line_columns ORDER BY id";
}

// The lines as the statement reads them: texts (else ""), whole pieces, the price's own text, and
// held when a copy names the line under a statement of the kind that is not deleted.
std::string DocumentRows() {
  // The other side: the same values worked out from the JSON documents, without reading the kept
  // tables. Were it to use them, an error in keeping them would show up on both sides and go
  // unseen.
  const auto member = [](const char* name) { return std::string("json_extract(r.doc, '$.") + name + "')"; };
  const auto type = [](const char* name) { return std::string("json_type(r.doc, '$.") + name + "')"; };
  // The copy, the statement and the line must share one ucode, so a statement moved to another
  // factory stops holding its lines. A missing bIsDeleted counts as 0, not deleted. A line id
  // stored as text holds nothing, while a real such as 12.0 is cast to 12 and does.
  std::string columns = "r.id, r.ucode, " + member("cCusCode") +
                        ", r.id IN (SELECT CAST(json_extract(c.doc, '$.nLineId') AS INTEGER) FROM "
                        "f_salary_settle_fh_line AS c JOIN f_salary_settle AS s ON s.id = "
                        "CAST(json_extract(c.doc, '$.SalarySettleId') AS INTEGER) WHERE c.ucode = r.ucode AND "
                        "s.ucode = r.ucode AND json_extract(s.doc, '$.cType') = '发货结算单' AND "
                        "IFNULL(json_extract(s.doc, '$.bIsDeleted'), 0) = 0 AND "
                        "json_type(c.doc, '$.nLineId') IN ('integer', 'real'))";
  // A day of ten characters "YYYY-MM-DD" with no digit after them.
  columns += ", IFNULL(json_type(r.doc, '$.dDate') = 'text' AND length(" + member("dDate") + ") >= 10 AND substr(" +
             member("dDate") + ", 1, 10) GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' " + "AND substr(" +
             member("dDate") + ", 11, 1) NOT GLOB '[0-9]', 0)";
  // A member that is missing or not a text gives an empty text: a cKuanhao of 7 or a dDate of
  // 20260401, both written by a step below, come out as ''.
  for (const char* text : kTexts)
    columns += ", CASE " + type(text) + " WHEN 'text' THEN " + member(text) + " ELSE '' END";
  // The cast cuts the fraction off, so 2.9 pieces count as 2. A count stored as the text "3" is no
  // number here and gives 0.
  columns += ", CASE WHEN " + type("nJianshu") + " IN ('integer', 'real') THEN CAST(" + member("nJianshu") +
             " AS INTEGER) ELSE 0 END";
  // The operator -> returns the JSON text of the value, while json_extract would return a number.
  // The price is thus compared by its digits, 2.005 staying "2.005". A price stored as a text
  // gives '0'.
  columns +=
      ", CASE WHEN " + type("fPriceSingle") + " IN ('integer', 'real') THEN r.doc -> '$.fPriceSingle' ELSE '0' END";
  return "SELECT " + columns + " FROM f_shipped_row AS r ORDER BY r.id";
}

class ShippedLineColumnsTest : public KeptTablesTest {
 protected:
  // The base's SetUp has to come first, since the seed is sent through the client_ that the base
  // provides.
  void SetUp() override {
    KeptTablesTest::SetUp();
    ASSERT_TRUE(client_->Call("POST", "/basic/test/settle/records/seed").Ok());
  }
  // The price is passed as text and pasted in as a JSON number, so its digits reach the server
  // unchanged. The document code FH9 doesn't begin with TH, so Settle counts these lines as
  // positive. A failure gives 0, which the test checks before it uses the ids in SQL.
  long long AddLine(const std::string& issuer, const std::string& day, int pieces, const char* price) {
    const HttpReply added =
        client_->Call("POST", "/basic/test/shipped/row/insert", "",
                      R"({"cCusCode":")" + issuer +
                          R"(","cCusName":"客户","cSFMgnCode":"FH9","cCode":"A1","cKuanhao":"K-A1",)"
                          R"("cChiMa":"L","cMainClrName":"C-绿","cMainClrInfo":"绿","dDate":")" +
                          day + R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fPriceSingle":)" + price + "}");
    EXPECT_TRUE(added.Ok()) << added.body;
    return added.Ok() && added.Data().IsInt64() ? added.Data().GetInt64() : 0;
  }
  // The issuer's free lines: ids and the reply.
  HttpReply Free(const std::string& issuer, const std::string& range = {}) {
    // range is pasted straight behind the issuer, so a range has to begin with "&". Empty, it asks
    // for the issuer's free lines of any day.
    return client_->Call("GET", "/order/financial/settle/get/fh/jsd", "cCusCode=" + issuer + range);
  }
  // A shipping statement of the issuer's first two free lines; its id.
  std::string Settle(const std::string& issuer) {
    // Saves what the server will accept: pieces and amount are added up from the server's own
    // reply, because a sum that doesn't match the lines is refused. The issuer needs at least two
    // free lines.
    const HttpReply free = Free(issuer);
    EXPECT_TRUE(free.Ok() && free.Data().IsArray() && free.Data().Size() >= 2) << free.body;
    // Checks again what was just expected, because ASSERT can't be used in a function that returns
    // a value. The "0" keeps SQL that is built with the id well formed.
    if (!free.Ok() || !free.Data().IsArray() || free.Data().Size() < 2) return "0";
    long long pieces = 0, cents = 0;
    std::string ids;
    for (rapidjson::SizeType i = 0; i < 2; ++i) {
      const auto& line = free.Data()[i];
      pieces += line["nJianshu"].GetInt64();
      // Rounded to whole cents before adding, so that the errors of doubles don't pile up in the
      // sum.
      const long long amount = std::llround(line["fPrice"].GetDouble() * 100);
      // The amount of a return is positive in the reply; the TH at the start of its document's
      // code is what makes it count against the sum. rfind with position 0 tests for the prefix
      // only.
      cents += std::string(line["cSFMgnCode"].GetString()).rfind("TH", 0) == 0 ? -amount : amount;
      ids += (ids.empty() ? "" : ",") + std::to_string(line["ID"].GetInt64());
    }
    // Writes the cents with two decimals: 705 gives 705 / 100 = 7, then 5 / 10 = 0, then 705 % 10
    // = 5, together "7.05".
    const std::string money = std::to_string(cents / 100) + "." + std::to_string(std::llabs(cents) % 100 / 10) +
                              std::to_string(std::llabs(cents) % 10);
    const HttpReply saved =
        client_->Call("POST", "/order/financial/settle/save/jsd/fh", "",
                      R"({"settle":{"nFgNum":0,"nTotalNum":)" + std::to_string(pieces) + R"(,"bIsDeleted":0,"zgj":)" +
                          money + R"(,"sfje":0,"JE":)" + money + R"(,"cCode":")" + ids +
                          R"(","DateStart":"2026-4-1","DateEnd":"2026-4-30",)"
                          R"("cCusName":"客户","cCusCode":")" +
                          issuer + R"(","cType":"发货结算单"},"itemList":[]})");
    EXPECT_TRUE(saved.Ok()) << saved.body;
    return saved.Ok() ? saved.Data().IsString() ? saved.Data().GetString() : std::to_string(saved.Data().GetInt64())
                      : "0";
  }
  // The free lines of three issuers under five ranges each, as one text: no range, both ends, a
  // start alone, an end alone, and May, where the added lines of C3 lie. Issuer and range stand
  // before each reply, so a difference can be traced to its request.
  std::string Replies() {
    std::string text;
    for (const char* issuer : {"C1", "C2", "C3"})
      for (const char* range : {"", "&cDateStart=2026-4-3&cDateEnd=2026-4-4", "&cDateStart=2026-04-04",
                                "&cDateEnd=2026-4-2", "&cDateStart=2026-5-1&cDateEnd=2026-5-31"}) {
        HttpReply reply = Free(issuer, range);
        EXPECT_TRUE(reply.Ok()) << issuer << range << " " << reply.body;
        text += std::string(issuer) + range + "\n" + Untimed(reply) + "\n";
      }
    return text;
  }
  // Hands the base this test's pair of queries, the two tables that are kept, and Replies as a
  // function, so that the base can ask for the replies itself at the moments it needs them.
  void ExpectKeptAsRecomputed(const std::string& step) {
    KeptTablesTest::ExpectKeptAsRecomputed(step, {{KeptRows(), DocumentRows(), kColumns}},
                                           {"shipped_line_columns", "shipped_line_holds"},
                                           [this] { return Replies(); });
  }
};

// The steps build on each other: each starts from the store the one before it left, and the full
// comparison runs after each. Moving or removing a step changes what the later ones test.
TEST_F(ShippedLineColumnsTest, KeptAtWriteTimeEqualTheDocumentsAfterEveryWrite) {
  ExpectKeptAsRecomputed("the seed's lines and statements");
  // early and late belong to different issuers and are the two lines the later steps change. C3
  // gets a second line next, so Settle finds the two free lines it needs. "2026-04-0312" has a
  // digit after its tenth character and is not plain; the day followed by a time is.
  const long long early = AddLine("C1", "2026-4-1", 4, "1.25"), late = AddLine("C3", "2026-05-02", 7, "2.005");
  AddLine("C3", "2026-05-01", 2, "3");
  AddLine("C1", "2026-04-0312", 1, "0.5");
  AddLine("C1", "2026-04-04 09:00:00", 1, "0.5");
  ASSERT_TRUE(early > 0 && late > 0);
  ExpectKeptAsRecomputed("lines added through the route");

  // Empty until the step "lines settled" fills it. The steps that use it are lambdas that build
  // their SQL when they run and so see the id.
  std::string statement;
  // Its arguments are built when the table of steps is, before any step has run. It therefore
  // suits SQL on early and late, whose ids are known by then, but not SQL that contains statement.
  const auto store = [this](std::vector<std::string> statements) {
    return [this, statements] { WriteStore(statements); };
  };
  // json is JSON text inside an SQL string: a number is written as 0, a text needs its own double
  // quotes, as in "发货结算单". The update goes straight to the store and skips the checks of the
  // routes.
  const auto settle = [&](const std::string& member, const std::string& json) {
    return "UPDATE f_salary_settle SET doc = json_set(doc, '$." + member + "', json('" + json +
           "')) WHERE id = " + statement;
  };
  const auto line = [](long long id, const std::string& member, const std::string& json) {
    return "UPDATE f_shipped_row SET doc = json_set(doc, '$." + member + "', json('" + json +
           "')) WHERE id = " + std::to_string(id);
  };
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"a price changed through the route",
       [&] {
         // Both lines are still free at this step, and have to be, since a settled line keeps its
         // price.
         EXPECT_TRUE(client_
                         ->Call("POST", "/order/financial/settle/modify/unitprice", "",
                                R"({"cucode":"DEMO01","fprice":"2.35","ids":[)" + std::to_string(early) + "," +
                                    std::to_string(late) + "]}")
                         .Ok());
       }},
      {"lines settled",
       [&] {
         // C1's statement is the one the following steps delete, restore and move. C3's is left
         // alone, so there are also held lines that should not change.
         statement = Settle("C1");
         Settle("C3");
       }},
      {"a statement deleted",
       [&] {
         EXPECT_TRUE(client_->Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + statement).Ok());
       }},
      {"a statement restored", [&] { WriteStore({settle("bIsDeleted", "0")}); }},
      {"a statement voided behind the page's back",
       [&] { EXPECT_TRUE(client_->Call("POST", "/basic/test/settle/drop", "ID=" + statement).Ok()); }},
      {"a statement's mark removed",
       [&] {
         // Removes the member altogether instead of setting it to 0. The statement then counts as
         // not deleted and holds its lines again.
         WriteStore({"UPDATE f_salary_settle SET doc = json_remove(doc, '$.bIsDeleted') WHERE id = " + statement});
       }},
      {"a statement of another kind", [&] { WriteStore({settle("cType", R"("工价结算单")")}); }},
      {"statements stored with copies, some of odd members",
       [&] {
         // The first statement names early but is stored as deleted, so its copy must hold
         // nothing. The second is live and has no lines yet; it gets its copies by SQL below.
         const HttpReply stored =
             client_->Call("POST", "/basic/test/settle/bulk", "",
                           R"([{"cType":"发货结算单","cCusCode":"C1","bIsDeleted":1,"lines":[{"nLineId":)" +
                               std::to_string(early) + R"(}]},{"cType":"发货结算单","cCusCode":"C3","bIsDeleted":0}])");
         ASSERT_TRUE(stored.Ok() && stored.Data().IsArray() && stored.Data().Size() == 2u) << stored.body;
         const std::string live = std::to_string(stored.Data()[1].GetInt64());
         const auto copy = [&](const std::string& line) {
           return "INSERT INTO f_salary_settle_fh_line(ucode, doc) VALUES ('DEMO01', json_object('SalarySettleId', " +
                  live + ", 'nLineId', " + line + "))";
         };
         // Two copies under the live statement: late's id as a real, which holds the line, and
         // early's id as a quoted text, which doesn't.
         WriteStore({copy(std::to_string(late) + ".0"), copy("'" + std::to_string(early) + "'")});
       }},
      {"a statement of the kind again, a copy moved to another line",
       [&] {
         // Two writes in one step: the statement holds lines again, and its first copy now names
         // early. The line that copy named before must be let go, not just the new one taken.
         WriteStore({settle("cType", R"("发货结算单")"),
                     "UPDATE f_salary_settle_fh_line SET doc = json_set(doc, '$.nLineId', " + std::to_string(early) +
                         ") WHERE id = (SELECT MIN(id) FROM f_salary_settle_fh_line WHERE json_extract(doc, "
                         "'$.SalarySettleId') = " +
                         statement + ")"});
       }},
      {"a copy removed, a statement moved to another factory",
       [&] {
         // MAX(id) picks the copy added last. The statement's own lines become free because its
         // ucode no longer matches theirs, although neither the copies nor the lines were touched.
         WriteStore({"DELETE FROM f_salary_settle_fh_line WHERE id = (SELECT MAX(id) FROM f_salary_settle_fh_line)",
                     "UPDATE f_salary_settle SET ucode = 'OTHER' WHERE id = " + statement});
       }},
      {"a statement back in its factory",
       [&] { WriteStore({"UPDATE f_salary_settle SET ucode = 'DEMO01' WHERE id = " + statement}); }},
      {"a statement removed", [&] { WriteStore({"DELETE FROM f_salary_settle WHERE id = " + statement}); }},
      {"lines of other kinds, issuers and members",
       store({line(early, "cKuanhao", "7"), line(early, "nJianshu", R"("3")"), line(late, "nJianshu", "2.9"),
              line(late, "fPriceSingle", R"("1.5")"), line(early, "dDate", "20260401"),
              line(early, "cCusCode", R"("C2")"),
              "UPDATE f_shipped_row SET doc = json_remove(doc, '$.cChiMa') WHERE id = " + std::to_string(late)})},
      {"a line inserted as a bare document, another moved to another factory",
       store({"INSERT INTO f_shipped_row(ucode, doc) SELECT ucode, json_set(doc, '$.dDate', '2026-04-03') FROM "
              "f_shipped_row WHERE id = " +
                  std::to_string(late),
              "UPDATE f_shipped_row SET ucode = 'OTHER' WHERE id = " + std::to_string(late)})},
      {"a line deleted", store({"DELETE FROM f_shipped_row WHERE id = " + std::to_string(early)})},
      {"orders saved and deleted",
       [&] {
         // Neither query reads f_order, so saving and deleting an order must leave the kept rows
         // as they were.
         EXPECT_TRUE(
             client_
                 ->Call(
                     "POST", "/order/mgn/add", "",
                     R"({"rd":{"cWeaveOrder":"SL-1","cKuanhao":"K-1","cCusCode":"C1","cCusName":"一号客户",)"
                     R"("nTotalQuantity":5},"details":[{"nRowNo":0,"nQuantity":5,"cChiMa":"S","cMainClrName":"C01"}]})")
                 .Ok());
         WriteStore({"DELETE FROM f_order WHERE json_extract(doc, '$.cWeaveOrder') = 'SL-1'"});
       }},
  };
  // Comparing after each write, and not once at the end, shows which kind of write broke the kept
  // rows; a later write could also cover up the error.
  for (const Step& step : steps) {
    step.write();
    ExpectKeptAsRecomputed(step.name);
  }
}

// An issuer's lines come by their day's text and then by id, the days that are not plain among the
// plain ones; a range takes a day that is not plain by its padded day.
TEST_F(ShippedLineColumnsTest, FreeLinesComeByDayTextAndIdWithOddDaysAmongThem) {
  // By text these sort as 2026-04-02 twice, the same with a time, 2026-04-021, 2026-04-03,
  // 2026-04-1 and 2026-4-2. The two equal days, at places 3 and 6, are there to check that the id
  // decides between them.
  const char* const days[] = {"2026-04-03", "2026-4-2",    "2026-04-02 08:00:00", "2026-04-02",
                              "2026-04-1",  "2026-04-021", "2026-04-02"};
  std::vector<long long> ids;
  for (const char* day : days) ids.push_back(AddLine("C9", day, 1, "1.5"));
  // Turns places in days into the ids the server gave, so that the cases can be read against the
  // list above.
  const auto order = [&](std::initializer_list<int> lines) {
    std::vector<long long> made;
    for (const int line : lines) made.push_back(ids[static_cast<std::size_t>(line)]);
    return made;
  };
  // The range of April 2 also takes "2026-4-2", which pads to that day, but leaves out
  // "2026-04-021", which comes in with the range starting at April 3. The result stays sorted by
  // the text as written: place 1 is last in the second case, and 5 comes before 0 in the third.
  const struct {
    const char* range;
    std::vector<long long> expected;
  } cases[] = {{"", order({3, 6, 2, 5, 0, 4, 1})},
               {"&cDateStart=2026-04-02&cDateEnd=2026-04-02", order({3, 6, 2, 1})},
               {"&cDateStart=2026-4-3", order({5, 0})},
               {"&cDateEnd=2026-04-01", order({4})}};
  // Compares the whole sequence of ids, so a line too many, one missing and one out of order each
  // fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const HttpReply reply = Free("C9", c.range);
    ASSERT_TRUE(reply.Ok() && reply.Data().IsArray()) << reply.body;
    std::vector<long long> found;
    for (const auto& line : reply.Data().GetArray()) found.push_back(line["ID"].GetInt64());
    EXPECT_EQ(found, c.expected);
  }
}

}  // namespace

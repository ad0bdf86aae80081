// What the order search keeps of every order (order_search_columns) equals the same read from the
// documents after every kind of write, through the routes and straight into the store; and the
// search's counts and pages equal those of the same store once the kept table is filled afresh.
#include <functional>
#include <string>
#include <vector>

#include "KeptTablesTest.h"

namespace {

// KeptRows and DocumentRows both walk this list in order, so column k of one query stands for the
// same member as column k of the other. Each name needs a column called s_ plus the name in
// order_search_columns.
const char* const kMembers[] = {"cWeaveOrder", "cPihao",       "cKuanhao",      "cCusCode",       "cCusName",
                                "isChecked",   "bInvalid",     "isFinished",    "nTotalQuantity", "dRecordDate",
                                "dOrderDate",  "dJiaohuoDate", "dFinishedDate", "nJiaJi",         "nLock"};
// The 2 stands for id and ucode, which both queries select ahead of the members; with the 15
// members above that makes 17. It has to equal the number of columns each query returns.
constexpr int kColumns = 2 + static_cast<int>(std::size(kMembers));

std::string KeptRows() {
  std::string columns = "id, ucode";
  for (const char* member : kMembers) columns += std::string(", s_") + member;
  return "SELECT " + columns + " FROM order_search_columns ORDER BY id";
}
// Reads the same columns straight from the documents. json_extract gives NULL both for a missing
// member and for a JSON null, and keeps a number apart from a text, so the kept columns have to do
// the same. Ordering by id lines the two row sets up.
std::string DocumentRows() {
  std::string columns = "id, ucode";
  for (const char* member : kMembers) columns += std::string(", json_extract(doc, '$.") + member + "')";
  return "SELECT " + columns + " FROM f_order ORDER BY id";
}

// The searches the page sends: each sort member and direction, the default sorts, search texts,
// exact filters, date bounds and the show options.
std::vector<std::string> SearchBodies() {
  // The loops below give 10 column sorts (5 members, 2 directions), 12 pairs of default sort and
  // show option, and 4 search texts: 26 bodies.
  std::vector<std::string> bodies;
  // The fixed text ends in a comma, so the members passed in must not be empty and must bring
  // nShowAll, the sort and the remaining maps.
  const auto body = [](const std::string& members) {
    return R"({"nPage":1,"nSize":50,"cUCode":"DEMO01","startDate":"","endDate":"","nFilterDateType":0,)"
           R"("fuzzymatchMap":{},"statisticsMap":{"nTotalQuantity":"1"},)" +
           members + "}";
  };
  for (const char* sort : {"cKuanhao", "cWeaveOrder", "nTotalQuantity", "dJiaohuoDate", "isChecked"})
    for (const char* way : {"a", "d"})
      bodies.push_back(body(std::string(R"("nShowAll":1,"nDefaultSortType":0,"exactMatchMap":{},"searchBarMap":{},)") +
                            R"("sortMap":{")" + sort + R"(":")" + way + R"("})"));
  for (const char* type : {"0", "1", "2"})
    for (const char* show : {"0", "1", "2", "3"})
      bodies.push_back(body(std::string(R"("nShowAll":)") + show + R"(,"nDefaultSortType":)" + type +
                            R"(,"exactMatchMap":{},"searchBarMap":{},"sortMap":{})"));
  // Each text goes into four search bar fields at once, beside an exact customer code that Header
  // gives to each order it writes. 丝 stands in the customer name and 9 in a style such as K-99.
  for (const char* text : {"SC-", "k-2", "丝", "9"})
    bodies.push_back(body(std::string(R"("nShowAll":1,"nDefaultSortType":0,"sortMap":{},)") +
                          R"("exactMatchMap":{"cCusCode":"KH001"},"searchBarMap":{"cCusName":")" + text +
                          R"(","cKuanhao":")" + text + R"(","cPihao":")" + text + R"(","cWeaveOrder":")" + text +
                          R"("})"));
  return bodies;
}

class OrderSearchColumnsTest : public KeptTablesTest {
 protected:
  // Returns bare members without braces, so that the edit step can put an ID in front of them. The
  // dates follow from the pieces: 30 pieces pass -30 % 7 = -2 and 30 % 5 = 0 to DayText, 12 pass
  // -5 and 2, which spreads the orders over different days.
  std::string Header(const std::string& number, const std::string& style, int pieces) {
    return R"("cWeaveOrder":")" + number + R"(","cKuanhao":")" + style + R"(","cPihao":"PH-)" + number +
           R"(","cCusCode":"KH001","cCusName":"杭州丝路服饰","nTotalQuantity":)" + std::to_string(pieces) +
           R"(,"dRecordDate":")" + DayText(-pieces % 7) + R"(","dJiaohuoDate":")" + DayText(pieces % 5) + "\"";
  }
  // One detail row holding the whole quantity; callers pass the same pieces to Header so that the
  // total and the row agree.
  std::string Cells(int pieces) {
    return R"("details":[{"nRowNo":0,"nQuantity":)" + std::to_string(pieces) +
           R"(,"cChiMa":"S","cMainClrName":"C01"}])";
  }
  // The id is read back by number after the add. A failed read gives 0, which the test rules out
  // for the two orders its later steps name by id.
  long long AddOrder(const std::string& number, const std::string& style, int pieces) {
    HttpReply added = client_->Call("POST", "/order/mgn/add", "",
                                    "{\"rd\":{" + Header(number, style, pieces) + "}," + Cells(pieces) + "}");
    EXPECT_TRUE(added.Ok()) << added.body;
    HttpReply found = client_->Call("GET", "/order/mgn/get", "cOrder=" + number);
    return found.Ok() && found.Data().IsObject() && found.Data().HasMember("ID") ? found.Data()["ID"].GetInt64() : 0;
  }
  // Puts each request body in front of its reply, so that two differing texts show which of the 52
  // calls (26 bodies, 2 routes) went apart.
  std::string Replies() {
    std::string text;
    for (const std::string& body : SearchBodies())
      for (const char* path : {"/order/mgn/get/count", "/order/mgn/get/list"}) {
        HttpReply reply = client_->Call("POST", path, "", body);
        EXPECT_TRUE(reply.Ok()) << path << " " << body << " " << reply.body;
        text += body + "\n" + Untimed(reply) + "\n";
      }
    return text;
  }
  // The kept table against the documents, and the replies against those of a table filled afresh.
  void ExpectKeptAsRecomputed(const std::string& step) {
    // The base class name is needed because this method hides the base method of the same name.
    // The replies are passed as a callable, not as text, so that they can be asked for again.
    KeptTablesTest::ExpectKeptAsRecomputed(step, {{KeptRows(), DocumentRows(), kColumns}}, {"order_search_columns"},
                                           [this] { return Replies(); });
  }
};

TEST_F(OrderSearchColumnsTest, KeptAtWriteTimeEqualTheDocumentsAfterEveryWrite) {
  const long long first = AddOrder("SC-1", "K-20", 30), second = AddOrder("SC-2", "K-10", 12);
  ASSERT_TRUE(first > 0 && second > 0);
  // Shares its style with SC-1, so a sort by cKuanhao meets a tie.
  AddOrder("SC-3", "K-20", 9);
  ExpectKeptAsRecomputed("orders added through the routes");

  // The value passes through json(), so 7 is stored as a number and "12" in quotes as a text; a
  // plain SQL string would always become a text. The value is spliced between single quotes and
  // must hold none itself.
  const auto edit = [](long long id, const std::string& member, const std::string& json) {
    return "UPDATE f_order SET doc = json_set(doc, '$." + member + "', json('" + json +
           "')) WHERE id = " + std::to_string(id);
  };
  // Returns a closure with its own copy of the statements, since the parameter is gone by the time
  // the step runs.
  const auto store = [this](std::vector<std::string> statements) {
    return [this, statements] { WriteStore(statements); };
  };
  struct Step {
    const char* name;
    std::function<void()> write;
  };
  // The steps run in this order on one store and build on each other: SC-9 is copied from the
  // first order after its renumbering, and before that order is deleted.
  const Step steps[] = {
      {"an order added", [&] { AddOrder("SC-4", "K-05", 21); }},
      {"an order edited through the route",
       [&] {
         EXPECT_TRUE(client_
                         ->Call("POST", "/order/mgn/update", "",
                                "{\"rd\":{\"ID\":" + std::to_string(second) + "," + Header("SC-2", "K-99", 40) + "}," +
                                    Cells(40) + "}")
                         .Ok());
       }},
      {"orders audited and voided",
       [&] {
         const std::string ids = R"({"ids":[)" + std::to_string(first) + "," + std::to_string(second) + "]}";
         EXPECT_TRUE(client_->Call("POST", "/order/mgn/check", "", ids).Ok());
         EXPECT_TRUE(client_->Call("POST", "/order/mgn/invalid", "", ids).Ok());
       }},
      {"an order renumbered", store({edit(first, "cWeaveOrder", R"("SC-1R")")})},
      {"a style and pieces of other kinds",
       store(
           {edit(first, "cKuanhao", "7"), edit(second, "nTotalQuantity", R"("12")"), edit(second, "cPihao", "null")})},
      {"a member removed",
       store({"UPDATE f_order SET doc = json_remove(doc, '$.cKuanhao') WHERE id = " + std::to_string(second)})},
      {"an order inserted as a bare document",
       store({"INSERT INTO f_order(ucode, doc) SELECT ucode, json_set(doc, '$.cWeaveOrder', 'SC-9') FROM f_order "
              "WHERE id = " +
              std::to_string(first)})},
      {"an order moved to another factory",
       store({"UPDATE f_order SET ucode = 'OTHER' WHERE id = " + std::to_string(second)})},
      {"an order deleted", store({"DELETE FROM f_order WHERE id = " + std::to_string(first)})},
  };
  // Comparing after each write, not once at the end, ties a difference to the step that caused it
  // and keeps a later write from covering it up.
  for (const Step& step : steps) {
    step.write();
    ExpectKeptAsRecomputed(step.name);
  }
}

}  // namespace

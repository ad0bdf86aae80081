// The order search routes against the 60-order test seed: the show options, date kinds, sorts,
// search bar and states of the list; projected dates and warning rules; the state changes and
// their refusals.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives the local date as YYYY-MM-DD, so comparing two of these texts compares the days. Negative
// arguments lie in the past: Day(-10) is ten days ago.
std::string Day(int fromToday) {
  const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(fromToday) * 86400;
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The tests work on the same seeded orders, so one that changes an order puts it back: the state
// changes run in pairs that undo each other, and the repeated search reads the order's state
// before it flips it and flips it back.
class OrderSearchRoutesTest : public SharedServerTest<OrderSearchRoutesTest> {
 public:
  // The tests count on exactly 60 orders from this call, on their numbers starting with SO, and on
  // SO00011 being one of them.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply seeded = admin.Call("POST", "/basic/test/order/search/seed", "count=60");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
  }

 protected:
  // The body the page sends: its members, then the maps given (each an object text).
  static std::string Body(const std::string& members, const std::string& maps = "") {
    // A page of 500 holds both seeds' orders at once, so the rows of a list can be compared with
    // its count. SortsPagesAndTotals looks for the nPage and nSize text exactly as written here
    // and replaces it, so the two must change together.
    std::string body = "{\"nInvalid\":0,\"nFinished\":0,\"nPage\":1,\"nSize\":500,\"cUCode\":\"DEMO01\"";
    // Empty parts are skipped so that no stray comma breaks the JSON.
    if (!members.empty()) body += "," + members;
    if (!maps.empty()) body += "," + maps;
    return body + "}";
  }
  // The test seed's orders of the list (the program seed's orders left out).
  std::vector<const rapidjson::Value*> SeedRows(HttpReply& reply) {
    // The pointers lead into the reply's own document, so the reply must outlive them; taking it
    // by non-const reference keeps a temporary from being passed.
    std::vector<const rapidjson::Value*> rows;
    for (const auto& row : reply.Data().GetArray())
      if (std::string(row["cWeaveOrder"].GetString()).rfind("SO", 0) == 0) rows.push_back(&row);
    return rows;
  }
  // The reply is not checked, so the number must belong to an order that exists.
  long long IdOf(const std::string& number) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get", "cOrder=" + number);
    return reply.Data()["ID"].GetInt64();
  }
  HttpReply Row(const std::string& number) { return client_.Call("GET", "/order/mgn/get", "cOrder=" + number); }
};

TEST_F(OrderSearchRoutesTest, EachFilterKeepsOnlyTheOrdersItNames) {
  using Check = std::function<bool(const rapidjson::Value&)>;
  auto i = [](const rapidjson::Value& r, const char* f) { return r[f].GetInt64(); };
  auto s = [](const rapidjson::Value& r, const char* f) { return std::string(r[f].GetString()); };
  const std::string today = Day(0);
  // Each case pairs a search with a test that a returned row must pass. The search bar case, for
  // example, accepts SO00011 but not SO00001. Date cases compare texts, with both ends of the
  // range included.
  const struct {
    const char* name;
    std::string body;
    Check keeps;
  } cases[] = {
      {"in production", Body("\"nShowAll\":0"),
       [&](const auto& r) { return i(r, "bInvalid") == 0 && i(r, "isFinished") == 0; }},
      {"all", Body("\"nShowAll\":1"), [](const auto&) { return true; }},
      {"not void", Body("\"nShowAll\":2"), [&](const auto& r) { return i(r, "bInvalid") == 0; }},
      {"void only", Body("\"nShowAll\":3"), [&](const auto& r) { return i(r, "bInvalid") == 1; }},
      {"very urgent", Body("\"nShowAll\":1", "\"exactMatchMap\":{\"nJiaJi\":\"3\"}"),
       [&](const auto& r) { return i(r, "nJiaJi") == 3; }},
      {"overdue, its unfinished flag not applied",
       Body("\"nShowAll\":1", "\"exactMatchMap\":{\"dJiaohuoDate\":\"1\",\"isFinished\":\"1\"}"),
       [&](const auto& r) { return i(r, "isFinished") == 0 && s(r, "dJiaohuoDate") < today; }},
      {"search bar", Body("\"nShowAll\":1", "\"searchBarMap\":{\"cWeaveOrder\":\"SO0001\",\"cPihao\":\"SO0001\"}"),
       [&](const auto& r) { return s(r, "cWeaveOrder").rfind("SO0001", 0) == 0; }},
      {"fuzzy and exact together",
       Body("\"nShowAll\":1", "\"fuzzymatchMap\":{\"cCusName\":\"丝路\"},\"exactMatchMap\":{\"isChecked\":\"1\"}"),
       [&](const auto& r) { return s(r, "cCusCode") == "KH001" && i(r, "isChecked") == 1; }},
      {"entry dates", Body("\"nShowAll\":1,\"startDate\":\"" + Day(-10) + "\",\"endDate\":\"" + Day(-5) + "\""),
       [&](const auto& r) { return s(r, "dRecordDate") >= Day(-10) && s(r, "dRecordDate") <= Day(-5); }},
      {"due dates",
       Body("\"nShowAll\":1,\"nFilterDateType\":2,\"startDate\":\"" + Day(0) + "\",\"endDate\":\"" + Day(3) + "\""),
       [&](const auto& r) { return s(r, "dJiaohuoDate") >= Day(0) && s(r, "dJiaohuoDate") <= Day(3); }},
      {"labels never printed", Body("\"nShowAll\":1", "\"exactMatchMap\":{\"nPrPrintState\":\"0\"}"),
       [&](const auto& r) { return i(r, "nPrPrintState") == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply list = client_.Call("POST", "/order/mgn/get/list", "", c.body);
    ASSERT_TRUE(list.Ok()) << list.body;
    HttpReply count = client_.Call("POST", "/order/mgn/get/count", "", c.body);
    ASSERT_TRUE(count.Ok()) << count.body;
    // The count takes in the program seed's orders too, so it is held against the whole list and
    // not against the SO rows picked out below.
    EXPECT_EQ(count.Data().GetInt64(), static_cast<long long>(list.Data().Size()));
    auto rows = SeedRows(list);
    // Without this a filter that finds nothing would pass, as the loop below would have no row to
    // judge.
    EXPECT_FALSE(rows.empty());
    for (const auto* row : rows) EXPECT_TRUE(c.keeps(*row)) << s(*row, "cWeaveOrder");
  }
  // Together the show options part the seed: in production + finished = not void; void + not void = all.
  auto seedCount = [&](int show) {
    // The size is taken while the reply is still alive; the row pointers are not handed out of the
    // lambda.
    HttpReply list = client_.Call("POST", "/order/mgn/get/list", "", Body("\"nShowAll\":" + std::to_string(show)));
    return SeedRows(list).size();
  };
  EXPECT_EQ(seedCount(2) + seedCount(3), seedCount(1));
  EXPECT_EQ(seedCount(1), 60u);
}

TEST_F(OrderSearchRoutesTest, SortsPagesAndTotals) {
  // inOrder judges two neighbouring rows. Ids are unique, so newest first has to fall strictly;
  // due date, pieces and style can repeat, so equal neighbours are accepted there.
  const struct {
    const char* name;
    std::string members, maps;
    std::function<bool(const rapidjson::Value&, const rapidjson::Value&)> inOrder;
  } cases[] = {
      {"newest first", "\"nDefaultSortType\":0", "",
       [](const auto& a, const auto& b) { return a["ID"].GetInt64() > b["ID"].GetInt64(); }},
      {"due date", "\"nDefaultSortType\":1", "",
       [](const auto& a, const auto& b) {
         return std::string(a["dJiaohuoDate"].GetString()) <= b["dJiaohuoDate"].GetString();
       }},
      {"most pieces", "\"nDefaultSortType\":2", "",
       [](const auto& a, const auto& b) { return a["nTotalQuantity"].GetInt64() >= b["nTotalQuantity"].GetInt64(); }},
      {"a column", "\"nDefaultSortType\":-1", "\"sortMap\":{\"cKuanhao\":\"a\"}",
       [](const auto& a, const auto& b) {
         return std::string(a["cKuanhao"].GetString()) <= b["cKuanhao"].GetString();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply list = client_.Call("POST", "/order/mgn/get/list", "", Body("\"nShowAll\":1," + c.members, c.maps));
    ASSERT_TRUE(list.Ok()) << list.body;
    const auto& rows = list.Data();
    // Starts at 1 because each row is compared with the one before it; if all neighbours are in
    // order, so is the whole list.
    for (rapidjson::SizeType k = 1; k < rows.Size(); ++k) EXPECT_TRUE(c.inOrder(rows[k - 1], rows[k])) << k;
  }
  // Page 2 of 50 rows holds what follows page 1; data2 totals the whole search.
  auto page = [&](int n) {
    std::string body = Body("\"nShowAll\":1", "\"statisticsMap\":{\"nTotalQuantity\":\"1\"}");
    // 21 is the length of the text being replaced, from the quote before nPage to the last digit
    // of 500. If Body's wording changed, find would give npos and replace would throw.
    body.replace(body.find("\"nPage\":1,\"nSize\":500"), 21, "\"nPage\":" + std::to_string(n) + ",\"nSize\":50");
    return client_.Call("POST", "/order/mgn/get/list", "", body);
  };
  HttpReply first = page(1), second = page(2);
  ASSERT_TRUE(first.Ok() && second.Ok()) << first.body << second.body;
  EXPECT_EQ(first.Data().Size(), 50u);
  EXPECT_EQ(second.Data().Size(), 20u);  // 60 of the test seed and the 10 of the program's seed
  // Asked with Body's page size of 500, so it returns the 70 orders on one page and their pieces
  // can be added up by hand.
  HttpReply all = client_.Call("POST", "/order/mgn/get/list", "", Body("\"nShowAll\":1"));
  long long total = 0;
  for (const auto& row : all.Data().GetArray()) total += row["nTotalQuantity"].GetInt64();
  // data2 stands beside data at the top level of the reply, so the body is parsed again as a
  // whole. Taking it from page 2, which has only 20 rows, shows that the total does not depend on
  // the page.
  rapidjson::Document whole;
  whole.Parse(second.body.c_str());
  EXPECT_EQ(whole["data2"][0]["nTotalQuantity"].GetInt64(), total);
}

// A newest-first search with no per-order filter is answered from the store's columns: it finds
// the same orders in the same order, with the same totals, as the search that reads every header
// (the same order asked by its id column), for each date kind and each bound, orders without
// the date left out.
TEST_F(OrderSearchRoutesTest, ANewestFirstSearchAnswersAsTheSearchThatReadsEveryHeader) {
  // The four cases are no bound, a start alone, an end alone, and both.
  const std::string bounds[] = {"", "\"startDate\":\"" + Day(-7) + "\"", "\"endDate\":\"" + Day(2) + "\"",
                                "\"startDate\":\"" + Day(-7) + "\",\"endDate\":\"" + Day(2) + "\""};
  // Folds count, row ids in order and totals into one text, so a single comparison covers them
  // all. With two rows found it ends like "rows 12 9 totals 300 45.000000".
  const auto answer = [&](const std::string& members, const std::string& sort) {
    const std::string body =
        Body(members, "\"statisticsMap\":{\"nTotalQuantity\":\"1\",\"fSumPrice\":\"1\"},\"sortMap\":" + sort);
    HttpReply list = client_.Call("POST", "/order/mgn/get/list", "", body);
    HttpReply count = client_.Call("POST", "/order/mgn/get/count", "", body);
    EXPECT_TRUE(list.Ok() && count.Ok()) << list.body << count.body;
    // Drops what comes before the data member. The closing quote in the search text keeps data2
    // from matching.
    std::string seen = "count " + count.body.substr(count.body.find("\"data\"")) + " rows";
    for (const auto& row : list.Data().GetArray()) seen += " " + std::to_string(row["ID"].GetInt64());
    rapidjson::Document whole;
    whole.Parse(list.body.c_str());
    seen += " totals " + std::to_string(whole["data2"][0]["nTotalQuantity"].GetInt64()) + " " +
            std::to_string(whole["data2"][0]["fSumPrice"].GetDouble());
    return seen;
  };
  std::size_t withRows = 0;
  // Four date kinds, four show options and four bounds make 64 searches, each asked both ways.
  for (int dateType = 0; dateType < 4; ++dateType)
    for (int show = 0; show < 4; ++show)
      for (const std::string& bound : bounds) {
        std::string members =
            "\"nShowAll\":" + std::to_string(show) + ",\"nFilterDateType\":" + std::to_string(dateType);
        if (!bound.empty()) members += "," + bound;
        SCOPED_TRACE(members);
        const std::string plain = answer(members, "{}");
        EXPECT_EQ(plain, answer(members, "{\"ID\":\"d\"}"));
        // An id, if there is one, stands between "rows" and "totals", so finding the two side by
        // side means that no row was found. The comparison adds 1 for a search with rows and 0
        // otherwise.
        withRows += plain.find(" rows totals") == std::string::npos;
      }
  // Two empty answers are equal as well, so more than half of the 64 searches must find something
  // for the comparison to mean much.
  EXPECT_GT(withRows, 32u);  // most searches find orders
}

TEST_F(OrderSearchRoutesTest, RefusesUnknownFieldsAndMembers) {
  // One body for each kind of refusal: an unknown field inside a map, an unknown member of the
  // body itself, a show option outside 0 to 3, and a sort direction other than a or d.
  for (const std::string& body :
       {Body("\"nShowAll\":1", "\"fuzzymatchMap\":{\"cNoSuchField\":\"x\"}"), Body("\"cDropTable\":\"x\""),
        Body("\"nShowAll\":9"), Body("\"nShowAll\":1", "\"sortMap\":{\"cKuanhao\":\"up\"}")}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(client_.Call("POST", "/order/mgn/get/list", "", body).Code(), "100400");
  }
  // A quote stays inside its value.
  HttpReply quoted = client_.Call("POST", "/order/mgn/get/count", "",
                                  Body("\"nShowAll\":1", "\"fuzzymatchMap\":{\"cKuanhao\":\"' OR 1=1 --\"}"));
  ASSERT_TRUE(quoted.Ok()) << quoted.body;
  // If the quote ended the value, OR 1=1 would match the orders of the seed; 0 shows that the text
  // was looked for as it stands.
  EXPECT_EQ(quoted.Data().GetInt64(), 0);
}

TEST_F(OrderSearchRoutesTest, StateChangesShowInTheRowAndRefuseWhatIsNotTheFactorys) {
  const std::string id = std::to_string(IdOf("SO00011"));
  // The ids are spliced in as text, so the same helper can send one id, a list with commas, or the
  // empty list that the refusals need.
  auto batch = [&](const std::string& memo, int type, const std::string& ids) {
    return "{\"cmemo\": \"" + memo + "\",\"cucode\": \"DEMO01\",\"ntype\": " + std::to_string(type) + ",\"ids\": [" +
           ids + "]}";
  };
  // The rows run in order on one order, each change followed by its undoing, so SO00011 ends
  // unchecked, not urgent, unlocked, not void and unfinished. Urgent and finished are sent twice
  // to look at a second field each, so repeating them must succeed too.
  const struct {
    const char* path;
    std::string body;
    const char* field;
    std::string value;
  } cases[] = {
      {"/order/mgn/check", batch("", 0, id), "isChecked", "1"},
      {"/order/mgn/uncheck", batch("", 0, id), "isChecked", "0"},
      {"/order/mgn/urgent", batch("赶货", 2, id), "nJiaJi", "2"},
      {"/order/mgn/urgent", batch("赶货", 2, id), "cJiaJiMemo", "赶货"},
      {"/order/mgn/unurgent", batch("", 0, id), "nJiaJi", "0"},
      {"/order/mgn/lock", batch("待确认", 0, id), "nLock", "1"},
      {"/order/mgn/unlock", batch("", 0, id), "nLock", "0"},
      {"/order/mgn/invalid", "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "]}", "bInvalid", "1"},
      {"/order/mgn/uninvalid", batch("", 0, id), "bInvalid", "0"},
      {"/order/mgn/finished", "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "],\"dDate\":\"2026-12-01\"}", "dFinishedDate",
       "2026-12-01"},
      {"/order/mgn/finished", "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "],\"dDate\":\"2026-12-01\"}", "isFinished",
       "1"},
      {"/order/mgn/unfinished", "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "]}", "isFinished", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.field);
    HttpReply reply = client_.Call("POST", c.path, "", c.body);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    HttpReply row = Row("SO00011");
    const auto& value = row.Data()[c.field];
    // Fields come back as text or as whole numbers; both are turned into text so that one table
    // can hold the expected values.
    EXPECT_EQ(value.IsString() ? std::string(value.GetString()) : std::to_string(value.GetInt64()), c.value);
  }
  // Two codes are told apart: 100400 where the request itself is incomplete or out of range (no
  // ids, urgency 4, no date), and 100409 where it is well formed but cannot be carried out. A lock
  // reason of two blanks counts as none.
  const struct {
    const char* name;
    const char* path;
    std::string body;
    const char* code;
  } refusals[] = {
      {"an unknown id", "/order/mgn/check", batch("", 0, "999999"), "100409"},
      {"a lock without reason", "/order/mgn/lock", batch("  ", 0, id), "100409"},
      {"no ids", "/order/mgn/check", batch("", 0, ""), "100400"},
      {"an urgency out of range", "/order/mgn/urgent", batch("x", 4, id), "100400"},
      {"a finish without date", "/order/mgn/finished", "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "]}", "100400"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(client_.Call("POST", r.path, "", r.body).Code(), r.code);
  }
  // Another factory's session cannot touch this factory's order.
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=SEARCHO&password=Other-pass-1").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "Other-pass-1", "SEARCHO");
  // Without a session the check below would fail for want of a login and would say nothing about
  // factories.
  ASSERT_FALSE(other.token.empty());
  // The body still names DEMO01, so the refusal has to come from the factory of the session and
  // not from the one in the request.
  EXPECT_EQ(other.Call("POST", "/order/mgn/check", "", batch("", 0, id)).Code(), "100409");
  // The cases above left the order unchecked, so a 1 here would mean that the refused call had
  // written all the same.
  EXPECT_EQ(Row("SO00011").Data()["isChecked"].GetInt64(), 0);
}

// The count and the page of one search asked again: what was written since shows in both, and
// another factory's same search finds only its own orders.
TEST_F(OrderSearchRoutesTest, ASearchAskedAgainSeesWhatChangedSince) {
  // SO00011 matches the number part of this search, so whether it is found depends on its
  // isChecked alone, which the steps below flip.
  const std::string body =
      Body("\"nShowAll\":1", "\"exactMatchMap\":{\"isChecked\":\"1\"},\"searchBarMap\":{\"cWeaveOrder\":\"SO0001\"}");
  const std::string id = std::to_string(IdOf("SO00011"));
  // Takes the client so that the other factory can ask the very same body. A failed reply gives
  // -1, which no real count equals.
  auto count = [&](HttpsClient& who) {
    HttpReply reply = who.Call("POST", "/order/mgn/get/count", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Ok() ? reply.Data().GetInt64() : -1;
  };
  // The page's size and whether SO00011 is on it.
  auto page = [&] {
    HttpReply reply = client_.Call("POST", "/order/mgn/get/list", "", body);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    bool listed = false;
    long long rows = 0;
    if (reply.Ok())
      for (const auto& row : reply.Data().GetArray()) {
        ++rows;
        listed = listed || std::string(row["cWeaveOrder"].GetString()) == "SO00011";
      }
    return std::make_pair(rows, listed);
  };
  // Read instead of assumed, so that the test works whichever state the order is in.
  const bool checked = Row("SO00011").Data()["isChecked"].GetInt64() == 1;
  const long long start = count(client_);
  EXPECT_EQ(page(), std::make_pair(start, checked));
  const std::string ids = "{\"cucode\":\"DEMO01\",\"ids\":[" + id + "]}";
  // The changes are measured from the starting count, not from the step before. If the order
  // starts unchecked, check gives +1 and lists it, then uncheck gives 0 and takes it off; if it
  // starts checked, the signs turn round. The second step restores the order.
  const struct {
    const char* path;
    long long change;
    bool listed;
  } steps[] = {
      {checked ? "/order/mgn/uncheck" : "/order/mgn/check", checked ? -1 : 1, !checked},
      {checked ? "/order/mgn/check" : "/order/mgn/uncheck", 0, checked},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.path);
    ASSERT_TRUE(client_.Call("POST", step.path, "", ids).Ok());
    // The same body was already answered before the write, so an answer kept from then would show
    // up here as the old number.
    EXPECT_EQ(count(client_), start + step.change);
    EXPECT_EQ(page(), std::make_pair(start + step.change, step.listed));
  }
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=SEARCHK&password=Other-pass-1").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "Other-pass-1", "SEARCHK");
  ASSERT_FALSE(other.token.empty());
  EXPECT_EQ(count(client_), start);
  // The other factory asks right after this one got its answer, with a body that names DEMO01; it
  // must get neither that answer nor DEMO01's orders.
  EXPECT_EQ(count(other), 0);
}

TEST_F(OrderSearchRoutesTest, WarningRulesAndProjectedDates) {
  // The rules come as bare members without braces, since they are spliced into the middle of the
  // object.
  auto checkBody = [](const std::string& rules) {
    return "{\"cUCode\":\"DEMO01\",\"endDate\":\"\",\"startDate\":\"\",\"nPage\":1,\"nSize\":500," + rules +
           ",\"fuzzymatchMap\":{},\"sortMap\":{}}";
  };
  // Only the delivery rule is ticked. The other rules carry day limits as well, but with their
  // flags at 0 these must add no orders.
  const std::string soon = checkBody(
      "\"bunfinished\":0,\"unfinishedDay\":3,\"bunshipped\":0,\"unshippeDay\":7,\"bstagnant\":0,"
      "\"stagnantDay\":3,\"bdelivery\":1,\"deliveryDay\":7");
  HttpReply records = client_.Call("POST", "/order/mgn/get/ordercheck/records", "", soon);
  ASSERT_TRUE(records.Ok()) << records.body;
  HttpReply count = client_.Call("POST", "/order/mgn/get/ordercheck/count", "", soon);
  EXPECT_EQ(count.Data().GetInt64(), static_cast<long long>(records.Data().Size()));
  EXPECT_GT(records.Data().Size(), 0u);
  for (const auto& row : records.Data().GetArray()) {
    const std::string due = row["dJiaohuoDate"].GetString();
    // Both ends belong to the range: an order due today and one due in exactly 7 days are each
    // found.
    EXPECT_TRUE(due >= Day(0) && due <= Day(7)) << due;
    EXPECT_EQ(row["isFinished"].GetInt64(), 0);
    EXPECT_EQ(row["bInvalid"].GetInt64(), 0);
  }
  const std::string none = checkBody("\"bunfinished\":0,\"bunshipped\":0,\"bstagnant\":0,\"bdelivery\":0");
  // With no rule ticked nothing is found; the search must not fall back to listing the factory's
  // orders.
  EXPECT_EQ(client_.Call("POST", "/order/mgn/get/ordercheck/count", "", none).Data().GetInt64(), 0);

  // Nothing received at the chains' last processes yet: no projected dates, and no failure.
  HttpReply dates = client_.Call("POST", "/order/mgn/get/orders/expire/date", "", "[\"JG20260001\",\"SO00001\"]");
  ASSERT_TRUE(dates.Ok()) << dates.body;
  EXPECT_TRUE(dates.Data().IsArray());
  EXPECT_EQ(dates.Data().Size(), 0u);
  // The route takes order numbers as texts, so a number in the array is refused.
  EXPECT_EQ(client_.Call("POST", "/order/mgn/get/orders/expire/date", "", "[1]").Code(), "100400");
}

// The warning rules on orders of a factory of their own: void and finished orders never, the
// due-day rules at their boundaries, no progress by the entry day and the newest send/receive
// record's day, whatever other records say; the counts each rule finds alone, the orders of all
// ticked together newest first, paged, within an entry-day range and sorted.
TEST_F(OrderSearchRoutesTest, WarningRulesJudgeEachOrderByItsDaysAndRecords) {
  // The counts below are exact, so the seeded orders of DEMO01 must not be able to mix in.
  ASSERT_TRUE(client_.Call("POST", "/basic/test/factory/create", "code=CHECKK&password=Check-pass-1").Ok());
  HttpsClient check(*server_);
  check.Login("admin", "Check-pass-1", "CHECKK");
  ASSERT_FALSE(check.token.empty());
  // The orders are added from top to bottom, so newest first lists them from the bottom up.
  // Several sit right at a limit: OC-EDGE3 is due exactly 3 days ago, OC-SOON in 7 days and
  // OC-SOON8 in 8.
  const struct {
    const char* number;
    int entered, due;  // days from today; due 99: none
    std::string extra;
    std::vector<std::string> records;  // times of its send/receive records
  } orders[] = {
      {"OC-LATE3", -10, -4, "", {}},
      {"OC-EDGE3", 0, -3, "", {}},
      {"OC-LATE8", -20, -8, "", {Day(-3) + " 00:00:00"}},
      {"OC-OLDREC", -20, 30, "", {Day(-4) + " 23:59:59", Day(-9) + " 08:00:00"}},
      {"OC-SOON", -1, 7, "", {}},
      {"OC-SOON8", -3, 8, "", {}},
      {"OC-TODAY", -2, 0, "", {}},
      {"OC-VOID", -30, -10, ",\"bInvalid\":1", {}},
      {"OC-DONE", -30, -10, ",\"isFinished\":1,\"dFinishedDate\":\"" + Day(-1) + "\"", {}},
      {"OC-NODUE", -5, 99, "", {}},
      {"OC-NEWREC", -30, 20, "", {Day(-40) + " 08:00:00", Day(-1) + " 10:00:00"}},
  };
  for (const auto& o : orders) {
    const std::string due = o.due == 99 ? "" : Day(o.due);
    const std::string body = std::string(R"({"rd":{"cWeaveOrder":")") + o.number + R"(","cKuanhao":"K-)" + o.number +
                             R"(","nTotalQuantity":10,"dRecordDate":")" + Day(o.entered) + R"(","dJiaohuoDate":")" +
                             due + "\"" + o.extra + R"(},"details":[],"prosetWeavList":[]})";
    ASSERT_TRUE(check.Call("POST", "/order/mgn/add", "", body).Ok()) << o.number;
    // The send/receive records name their order by id as well as by number, so the id is fetched
    // before they are inserted.
    const long long id = check.Call("GET", "/order/mgn/get", std::string("cOrder=") + o.number).Data()["ID"].GetInt64();
    for (const std::string& time : o.records)
      ASSERT_TRUE(check
                      .Call("POST", "/basic/test/trans/record/insert", "",
                            std::string(R"({"cWeaveOrder":")") + o.number + R"(","nOrderId":)" + std::to_string(id) +
                                R"(,"nRecordType":1,"nReceiptNum":5,"dRecordTime":")" + time + "\"}")
                      .Ok());
  }
  // Builds the flag and day limit of each rule, with letters A to D standing for the rows of keys
  // in order. For "C" and the usual days only bstagnant is 1, while the four limits 3, 7, 3 and 7
  // are still sent.
  const auto rules = [](const std::string& ticked, const std::array<int, 4>& days) {
    std::string text;
    const char* keys[4][2] = {{"bunfinished", "unfinishedDay"},
                              {"bunshipped", "unshippeDay"},
                              {"bstagnant", "stagnantDay"},
                              {"bdelivery", "deliveryDay"}};
    for (int i = 0; i < 4; ++i)
      text += std::string(i ? "," : "") + "\"" + keys[i][0] +
              "\":" + (ticked.find("ABCD"[i]) != std::string::npos ? "1" : "0") + ",\"" + keys[i][1] +
              "\":" + std::to_string(days[static_cast<std::size_t>(i)]);
    return text;
  };
  const std::array<int, 4> usual = {3, 7, 3, 7};
  // Each rule alone, as the order check's grid counts them.
  const struct {
    std::array<int, 4> days;
    std::array<long long, 4> counts;
  } alone[] = {{usual, {2, 1, 3, 2}}, {{0, 0, 0, 0}, {3, 3, 8, 1}}, {{9, 9, 50, 30}, {0, 0, 0, 5}}};
  for (const auto& c : alone) {
    std::string query;
    // Turns the JSON members into a query string, giving bunfinished=1&unfinishedDay=3 and so on.
    // This works because neither the keys nor the numbers contain a comma, colon or quote.
    for (char q : rules("ABCD", c.days)) query += q == ',' ? '&' : q == ':' ? '=' : q;
    std::erase(query, '"');
    HttpReply counts = check.Call("GET", "/order/mgn/get/order/check", query);
    ASSERT_TRUE(counts.Ok()) << counts.body;
    const rapidjson::Value& row = counts.Data()[0];
    EXPECT_EQ(row["A"].GetInt64(), c.counts[0]) << query;
    EXPECT_EQ(row["B"].GetInt64(), c.counts[1]) << query;
    EXPECT_EQ(row["C"].GetInt64(), c.counts[2]) << query;
    EXPECT_EQ(row["D"].GetInt64(), c.counts[3]) << query;
  }
  // The orders found, newest first, as the count and the pages give them.
  const auto listed = [&](const std::string& ticked, const std::array<int, 4>& days, const std::string& more, int page,
                          int size) {
    // The extra members must end in a comma, as the page follows them directly. They bring both
    // maps or neither: finding sortMap in them leaves out the empty defaults, which would
    // otherwise appear twice.
    const std::string body = "{\"cUCode\":\"CHECKK\"," + more + "\"nPage\":" + std::to_string(page) +
                             ",\"nSize\":" + std::to_string(size) + "," + rules(ticked, days) +
                             (more.find("sortMap") == std::string::npos ? ",\"fuzzymatchMap\":{},\"sortMap\":{}" : "") +
                             "}";
    HttpReply count = check.Call("POST", "/order/mgn/get/ordercheck/count", "", body);
    HttpReply records = check.Call("POST", "/order/mgn/get/ordercheck/records", "", body);
    EXPECT_TRUE(count.Ok() && records.Ok()) << count.body << records.body;
    // The number before the colon counts the whole search, while the names are those of the page,
    // so a page past the end reads "6:".
    std::string numbers = std::to_string(count.Data().GetInt64()) + ":";
    for (const auto& row : records.Data().GetArray()) numbers += std::string(" ") + row["cWeaveOrder"].GetString();
    return numbers;
  };
  // With ABCD an order that meets two rules, such as OC-LATE8 under A and B, is listed once, which
  // makes 6. Page 2 of size 4 then holds the fifth and sixth. The entry range from -20 to -4 drops
  // OC-SOON and OC-TODAY, entered 1 and 2 days ago, and keeps the two entered exactly 20 days ago.
  // Sorted by falling due date, OC-NODUE comes last.
  const struct {
    const char* ticked;
    std::array<int, 4> days;
    std::string more;  // members before the page's
    int page, size;
    const char* found;
  } cases[] = {
      {"ABCD", usual, "", 1, 20, "6: OC-NODUE OC-TODAY OC-SOON OC-OLDREC OC-LATE8 OC-LATE3"},
      {"ABCD", usual, "", 2, 4, "6: OC-LATE8 OC-LATE3"},
      {"ABCD", usual, "", 3, 4, "6:"},  // past the end
      {"C", usual, "", 1, 20, "3: OC-NODUE OC-OLDREC OC-LATE3"},
      {"C", {3, 7, 0, 7}, "", 1, 20, "8: OC-NEWREC OC-NODUE OC-TODAY OC-SOON8 OC-SOON OC-OLDREC OC-LATE8 OC-LATE3"},
      {"C", {3, 7, 1, 7}, "", 1, 20, "6: OC-NODUE OC-TODAY OC-SOON8 OC-OLDREC OC-LATE8 OC-LATE3"},
      {"D", usual, "", 1, 20, "2: OC-TODAY OC-SOON"},
      {"", usual, "", 1, 20, "0:"},
      {"ABCD", usual, "\"startDate\":\"" + Day(-20) + "\",\"endDate\":\"" + Day(-4) + "\",", 1, 20,
       "4: OC-NODUE OC-OLDREC OC-LATE8 OC-LATE3"},
      {"ABCD", usual, "\"fuzzymatchMap\":{\"cWeaveOrder\":\"LATE\"},\"sortMap\":{\"dJiaohuoDate\":\"a\"},", 1, 20,
       "2: OC-LATE8 OC-LATE3"},
      {"ABCD", usual, "\"fuzzymatchMap\":{},\"sortMap\":{\"dJiaohuoDate\":\"d\"},", 1, 20,
       "6: OC-OLDREC OC-SOON OC-TODAY OC-LATE3 OC-LATE8 OC-NODUE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listed(c.ticked, c.days, c.more, c.page, c.size), c.found) << c.ticked << " " << c.more << c.page;
}

}  // namespace

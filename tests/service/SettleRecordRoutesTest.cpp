// Saved statements on loomserve: listed by kind and save day or by customer, their kept lines in
// the shape of their kind, their items, their reprint lines in three views, and a deletion that
// keeps the statement as deleted and frees its records.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The seeded statements, in the seed's order.
enum Seeded { kWorker1March, kWorker1Late, kWorker2, kIssuer1First, kIssuer1Second, kIssuer2, kMaterial, kSeeded };

// Tests run against one loomserve shared by the suite: the base's SetUpTestSuite starts it and
// calls Seed, and SetUp logs a new client_ in for each test. What a test writes stays in the store
// for the tests after it, so a test that adds statements deletes them at its end and works with
// workers and days the other tests don't count.
class SettleRecordRoutesTest : public SharedServerTest<SettleRecordRoutesTest> {
 public:
  // Takes the place of the base's empty Seed, which the base calls as Suite::Seed, so it has to be
  // a public static function. It runs before a fixture object exists and therefore logs in a
  // client of its own instead of using client_.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply seeded = admin.Call("POST", "/basic/test/settle/records/seed");
    ASSERT_TRUE(seeded.Ok()) << seeded.body;
    // The seed route answers with one string of ids parted by commas, such as "11,12,13", not with
    // a JSON array, so it is split here.
    std::stringstream ids(seeded.Data().GetString());
    for (std::string id; std::getline(ids, id, ',');) Ids().push_back(id);
    // kSeeded stands last in the enum and so equals the number of statements before it, 7. A
    // statement added to the seed needs its enumerator at the same place, or the names below point
    // at the wrong ids.
    ASSERT_EQ(Ids().size(), static_cast<size_t>(kSeeded));
  }
  // A function's static outlives the single fixture objects, so the ids that Seed stores once are
  // there for each test of the suite.
  static std::vector<std::string>& Ids() {
    static std::vector<std::string> ids;
    return ids;
  }

 protected:
  // The index is not checked: it relies on Seed having filled the list and on a real statement
  // being asked for, not kSeeded.
  static std::string Id(Seeded which) { return Ids()[which]; }
  // Gives the request body the list routes take, the ids as bare numbers in the order named:
  // Array({kWorker2, kMaterial}) becomes "[13,17]" if those are their ids. Some routes read this
  // order as meaningful, so it is kept.
  static std::string Array(std::initializer_list<Seeded> which) {
    std::string text;
    for (Seeded one : which) text += (text.empty() ? "" : ",") + Id(one);
    return "[" + text + "]";
  }
  // The ids come back in the order the route lists them, and the callers compare that order too.
  // Dates go into the query as written, so a test can pass "2026-3-1", "2026-03-01" or an empty
  // text.
  std::vector<std::string> Listed(const std::string& type, const std::string& start, const std::string& end) {
    HttpReply reply = client_.Call("GET", "/order/financial/settle/list/2",
                                   "cType=" + type + "&cDateStart=" + start + "&cDateEnd=" + end);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> ids;
    // RapidJSON asserts when GetArray is called on something that is no array. With this check a
    // refused request gives an empty list and a failed expectation, and the suite goes on.
    if (reply.Data().IsArray())
      for (const auto& statement : reply.Data().GetArray()) ids.push_back(std::to_string(statement["ID"].GetInt64()));
    return ids;
  }
  // A piece-rate statement of the worker for one day holding the records (JSON objects, comma
  // separated), added; its id, empty when refused.
  std::string AddDayStatement(const std::string& worker, const std::string& day, const std::string& records) {
    // The period's two ends and the save day are the same day, so one value places the statement
    // both in its period and in listings by save day. The texts are pasted into the JSON
    // unescaped: a caller must pass records that are already valid JSON.
    HttpReply added = client_.Call("POST", "/basic/test/settle/bulk", "",
                                   R"([{"cType":"工价结算单","cCusCode":")" + worker + R"(","cCusName":")" + worker +
                                       R"(","DateStart":")" + day + R"(","DateEnd":")" + day + R"(","dDate":")" + day +
                                       R"( 10:00:00","Operator":"admin","bIsDeleted":0,"records":[)" + records + "]}]");
    // The order of the checks matters, since Size may only be asked of an array. The route answers
    // with one id for each statement sent, here exactly one.
    const bool one = added.Ok() && added.Data().IsArray() && added.Data().Size() == 1u;
    EXPECT_TRUE(one) << added.body;
    // The function returns a value, so ASSERT macros can't be used in it. The empty text tells the
    // caller to stop, which the callers do with ASSERT_FALSE(id.empty()).
    return one ? std::to_string(added.Data()[0].GetInt64()) : std::string();
  }
};

// Covers the two listings: list/2 takes a kind with a range of save days, list takes a kind with a
// customer. The exact vectors also prove that no other kind slips in and that the order is the
// seed's.
TEST_F(SettleRecordRoutesTest, StatementsAreListedByKindAndSaveDayOrByCustomer) {
  EXPECT_EQ(Listed("工价结算单", "2026-3-1", "2026-3-31"),
            (std::vector<std::string>{Id(kWorker1March), Id(kWorker1Late), Id(kWorker2)}));
  // The save day counts, padded or not, each end the whole day.
  EXPECT_EQ(Listed("工价结算单", "2026-03-20", "2026-3-31"),
            (std::vector<std::string>{Id(kWorker1Late), Id(kWorker2)}));
  // With the same day as start and end the range still holds that day, so both ends are inclusive.
  EXPECT_EQ(Listed("发货结算单", "2026-3-10", "2026-3-10"), (std::vector<std::string>{Id(kIssuer1First)}));
  // Two empty dates set no limit, and the one material statement is found whatever its save day.
  EXPECT_EQ(Listed("原料结算单", "", ""), (std::vector<std::string>{Id(kMaterial)}));
  // A kind the server doesn't know is refused with a code of its own. An empty list would look the
  // same as a kind without statements.
  HttpReply unknown = client_.Call("GET", "/order/financial/settle/list/2", "cType=其它");
  EXPECT_EQ(unknown.Code(), "100400") << unknown.body;

  HttpReply customer = client_.Call("GET", "/order/financial/settle/list", "cType=发货结算单&cCusCode=C1&cCusName=");
  ASSERT_TRUE(customer.Ok()) << customer.body;
  // Exactly two, so a test that saves a statement for C1 has to delete it again, or the result
  // here would hang on the order in which the tests run.
  ASSERT_EQ(customer.Data().Size(), 2u);
  // The two amounts are added up so that the check doesn't depend on which statement comes first.
  EXPECT_EQ(customer.Data()[0]["JE"].GetDouble() + customer.Data()[1]["JE"].GetDouble(), 18.0);
}

// The first id asked decides the shape of the reply: an object with listByOrder for piece-rate, a
// plain array for shipping. Statements of another kind in the same request add no lines, which is
// why each request here mixes one in.
TEST_F(SettleRecordRoutesTest, LinesComeInTheShapeOfTheFirstStatementsKind) {
  // Piece-rate: by order, colours, size and rate, exact to the cent.
  HttpReply pieceRate =
      client_.Call("POST", "/order/financial/settle/list/3-2", "", Array({kWorker1March, kWorker1Late, kIssuer1First}));
  ASSERT_TRUE(pieceRate.Ok()) << pieceRate.body;
  const auto& byOrder = pieceRate.Data()["listByOrder"];
  ASSERT_TRUE(byOrder.IsArray());
  // Lines are parted by rate as well: A1 in size S stands twice, 3 pieces at 1.15 and 2 at 1.20,
  // and must not be merged to 5. The totals follow from pieces times rate, for example 6 x 1.15 =
  // 6.90.
  struct Line {
    const char* order;
    const char* size;
    long long pieces;
    double rate, total;
  } expected[] = {
      {"A1", "S", 3, 1.15, 3.45}, {"A1", "M", 5, 1.15, 5.75}, {"B2", "L", 6, 1.15, 6.90}, {"A1", "S", 2, 1.20, 2.40}};
  // Fatal on purpose, because the loop indexes expected by the reply's size and would run past its
  // end if there were more lines.
  ASSERT_EQ(byOrder.Size(), std::size(expected));
  for (rapidjson::SizeType i = 0; i < byOrder.Size(); ++i) {
    EXPECT_EQ(std::string(byOrder[i]["cWeaveOrder"].GetString()), expected[i].order);
    EXPECT_EQ(std::string(byOrder[i]["cChiMa"].GetString()), expected[i].size);
    EXPECT_EQ(byOrder[i]["nReceiptNum"].GetInt64(), expected[i].pieces);
    EXPECT_EQ(byOrder[i]["fUnitGongJia"].GetDouble(), expected[i].rate);
    // Compared with no tolerance. In doubles 3 * 1.15 falls just below the double nearest to 3.45,
    // so a total made by plain multiplication would fail here; it has to be worked out in exact
    // cents or rounded to them.
    EXPECT_EQ(byOrder[i]["fTotalGongJia"].GetDouble(), expected[i].total);
    EXPECT_EQ(std::string(byOrder[i]["cKuanhao"].GetString()), std::string("K-") + expected[i].order);
  }
  // Shipping: the lines as kept, a return positive under its TH document; other kinds left out.
  HttpReply shipping =
      client_.Call("POST", "/order/financial/settle/list/3-2", "", Array({kIssuer1First, kWorker1March, kIssuer2}));
  ASSERT_TRUE(shipping.Ok()) << shipping.body;
  ASSERT_TRUE(shipping.Data().IsArray());
  ASSERT_EQ(shipping.Data().Size(), 5u);
  // A returned line keeps a positive count and price, here 1 piece at 1.50. The sign is nowhere in
  // the numbers, so whoever adds up these lines has to look at the TH at the start of the
  // document's code.
  EXPECT_EQ(std::string(shipping.Data()[3]["cSFMgnCode"].GetString()), "TH001");
  EXPECT_EQ(shipping.Data()[3]["nJianshu"].GetInt64(), 1);
  EXPECT_EQ(shipping.Data()[3]["fPrice"].GetDouble(), 1.50);
  EXPECT_EQ(std::string(shipping.Data()[4]["cCusName"].GetString()), "二号客户");
  // Unknown ids are left out; ids that are no numbers are refused.
  HttpReply unknown = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[987654]");
  // An id that matches nothing is no error: the reply is a success with an empty array, unlike an
  // id that isn't a number.
  ASSERT_TRUE(unknown.Ok()) << unknown.body;
  EXPECT_EQ(unknown.Data().Size(), 0u);
  // The element is a JSON string holding more than digits. It has to be turned down while the ids
  // are read, before it can become part of a query.
  EXPECT_EQ(client_.Call("POST", "/order/financial/settle/list/3-2", "", R"(["1 OR 1=1"])").Code(), "100400");
  // A material statement has no lines.
  EXPECT_EQ(client_.Call("POST", "/order/financial/settle/list/3-2", "", Array({kMaterial})).Data().Size(), 0u);
}

// Statements asked together are read together: their lines follow the order asked, a statement
// asked twice counts once, and unknown ones add nothing.
TEST_F(SettleRecordRoutesTest, StatementsAskedTogetherKeepTheOrderAsked) {
  // One request and what it must give: the statements in the order asked, and the order and pieces
  // of each line expected in that same sequence.
  struct Case {
    std::vector<Seeded> asked;
    std::vector<std::pair<const char*, long long>> lines;  // order, pieces
  };
  // The first two cases ask for the same statements in opposite order, so a result sorted by id
  // would fail one of them. The third names kWorker2 again at the end: its line C3 stays at its
  // first place and is neither repeated nor doubled to 8 pieces.
  const Case cases[] = {
      {{kWorker2, kWorker1March}, {{"C3", 4}, {"A1", 3}, {"A1", 5}}},
      {{kWorker1March, kWorker2}, {{"A1", 3}, {"A1", 5}, {"C3", 4}}},
      {{kWorker2, kWorker1March, kWorker2}, {{"C3", 4}, {"A1", 3}, {"A1", 5}}},
      {{kWorker1Late, kWorker2}, {{"B2", 6}, {"A1", 2}, {"C3", 4}}},
  };
  for (const Case& one : cases) {
    std::string ids;
    for (Seeded which : one.asked) ids += (ids.empty() ? "" : ",") + Id(which);
    SCOPED_TRACE(ids);
    // An id that belongs to no statement is added to each request. It must change neither the
    // number of lines nor their order.
    HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + ids + ",987654]");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    const auto& lines = reply.Data()["listByOrder"];
    ASSERT_EQ(lines.Size(), one.lines.size()) << reply.body;
    for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
      // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare their
      // addresses.
      EXPECT_STREQ(lines[i]["cWeaveOrder"].GetString(), one.lines[i].first) << i;
      EXPECT_EQ(lines[i]["nReceiptNum"].GetInt64(), one.lines[i].second) << i;
      EXPECT_EQ(std::string(lines[i]["cKuanhao"].GetString()), std::string("K-") + one.lines[i].first) << i;
    }
  }
}

// Amounts whose cents differ by a multiple of 1024, and amounts met again after others, each
// come out as its own number, line after line.
TEST_F(SettleRecordRoutesTest, EachLinesAmountsAreItsOwn) {
  // In cents, 1.15 is 115, 11.39 is 115 + 1024 and 21.63 is 115 + 2048, while 0 and 10.24 differ
  // by 1024 too. If amounts were told apart by their cents modulo 1024 alone, these would come out
  // as one another. 1.15 and 11.39 return after others to check an amount met before. The rate is
  // a text so that the JSON carries its digits as written.
  const struct {
    const char* rate;
    long long pieces;
    double shownRate, total;
  } lines[] = {{"1.15", 1, 1.15, 1.15},    {"11.39", 1, 11.39, 11.39}, {"1.15", 2, 1.15, 2.30},
               {"21.63", 1, 21.63, 21.63}, {"0", 4, 0.0, 0.0},         {"11.39", 3, 11.39, 34.17},
               {"1.15", 1, 1.15, 1.15},    {"10.24", 1, 10.24, 10.24}, {"0.01", 1024, 0.01, 10.24}};
  std::string records;
  // Each record gets an order of its own, AM0 to AM8. Without that, lines alike in rate, colour
  // and size, such as the first and the seventh, would be grouped into one and the rows could no
  // longer be compared one by one.
  for (size_t i = 0; i < std::size(lines); ++i)
    records += std::string(i ? "," : "") + R"({"nRecordId":0,"cWeaveOrder":"AM)" + std::to_string(i) +
               R"(","cKuanhao":"K","cMainClrName":"C","cMainClrInfo":"红","cMatchClrName":"","cMatchClrInfo":"",)" +
               R"("cChiMa":"M","nReceiptNum":)" + std::to_string(lines[i].pieces) + R"(,"fUnitGongJia":)" +
               lines[i].rate + R"(,"dRecordTime":"2025-01-05"})";
  const std::string statement =
      R"([{"cType":"工价结算单","cCusCode":"WAM","cCusName":"WAM","DateStart":"2025-01-05","DateEnd":"2025-01-05",)"
      R"("dDate":"2025-01-05 10:00:00","Operator":"admin","bIsDeleted":0,"records":[)" +
      records + "]}]";
  HttpReply added = client_.Call("POST", "/basic/test/settle/bulk", "", statement);
  ASSERT_TRUE(added.Ok() && added.Data().IsArray() && added.Data().Size() == 1u) << added.body;
  const std::string id = std::to_string(added.Data()[0].GetInt64());
  HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + id + "]");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  const auto& byOrder = reply.Data()["listByOrder"];
  // One line per record is expected, in the order the records were sent, so row i of the reply
  // answers to lines[i].
  ASSERT_EQ(byOrder.Size(), std::size(lines)) << reply.body;
  for (rapidjson::SizeType i = 0; i < byOrder.Size(); ++i) {
    EXPECT_EQ(byOrder[i]["fUnitGongJia"].GetDouble(), lines[i].shownRate) << i;
    EXPECT_EQ(byOrder[i]["fTotalGongJia"].GetDouble(), lines[i].total) << i;
  }
  // Takes the statement out of the listings again, since the server is shared with the other
  // tests.
  EXPECT_TRUE(client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + id).Ok());
}

// Records group by each colour and the size on their own: colours that only split one text at
// another place are lines of their own, and a text met in several members comes out in each,
// escaped as it was stored.
TEST_F(SettleRecordRoutesTest, LinesGroupByEachColourAndKeepTheirTexts) {
  const struct {
    const char* main;
    const char* info;
    const char* size;
    long long pieces;
  } records[] = {{R"(a\u001f)", "b", "M", 1},
                 {"a", R"(\u001fb)", "M", 2},
                 {R"(a\u001f)", "b", "M", 4},
                 {R"(引\"号\\)", R"(换\n行)", R"(引\"号\\)", 8}};
  std::string copies;
  for (const auto& r : records)
    copies += std::string(copies.empty() ? "" : ",") + R"({"nRecordId":0,"cWeaveOrder":"GC1","cKuanhao":"K",)" +
              R"("cMainClrName":")" + r.main + R"(","cMainClrInfo":")" + r.info +
              R"(","cMatchClrName":"","cMatchClrInfo":"","cChiMa":")" + r.size + R"(","nReceiptNum":)" +
              std::to_string(r.pieces) + R"(,"fUnitGongJia":1,"dRecordTime":"2025-02-05"})";
  const std::string id = AddDayStatement("WGC", "2025-02-05", copies);
  ASSERT_FALSE(id.empty());
  HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + id + "]");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  // The first and third records are one group, 1 + 4 = 5 pieces, standing where the first was met;
  // the second stays alone with 2. The literal "\x1f" "b" is written in two parts because a hex
  // escape takes in as many hex digits as follow, and b is one.
  const struct {
    std::string main, info, size;
    long long pieces;
  } lines[] = {{"a\x1f", "b", "M", 5},
               {"a",
                "\x1f"
                "b",
                "M", 2},
               {"引\"号\\", "换\n行", "引\"号\\", 8}};
  const auto& byOrder = reply.Data()["listByOrder"];
  ASSERT_EQ(byOrder.Size(), std::size(lines)) << reply.body;
  for (rapidjson::SizeType i = 0; i < byOrder.Size(); ++i) {
    SCOPED_TRACE(i);
    // One side is a std::string, so this compares contents and not pointers.
    EXPECT_EQ(byOrder[i]["cMainClrName"].GetString(), lines[i].main);
    EXPECT_EQ(byOrder[i]["cMainClrInfo"].GetString(), lines[i].info);
    EXPECT_EQ(byOrder[i]["cChiMa"].GetString(), lines[i].size);
    EXPECT_EQ(byOrder[i]["nReceiptNum"].GetInt64(), lines[i].pieces);
  }
  EXPECT_TRUE(client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + id).Ok());
}

// A worker's rework registrations count on the statements whose period holds their day, however
// the day is written, whichever statements are asked together.
TEST_F(SettleRecordRoutesTest, ReworkCountsInThePeriodsOfTheStatementsAsked) {
  // The names index both periods and the ids the server returns, so enum and array must keep the
  // same order.
  enum Period { kJanuary, kMarch, kFromApril, kTo2024 };
  // Covers a padded period, an unpadded one, one without an end and one without a start. The gap
  // in February belongs to none of them, which gives a registration that must never be counted.
  const struct {
    const char *start, *end, *rate;
  } periods[] = {{"2025-01-01", "2025-01-31", "1"},
                 {"2025-3-1", "2025-3-31", "2"},
                 {"2025-04-01", "", "3"},
                 {"", "2024-12-31", "4"}};
  std::string statements;
  // The four statements are of one worker and hold the same record but for the rate. The period is
  // thus what decides which registrations count.
  for (const auto& period : periods)
    statements += std::string(statements.empty() ? "" : ",") +
                  R"({"cType":"工价结算单","cCusCode":"WRB","cCusName":"WRB","DateStart":")" + period.start +
                  R"(","DateEnd":")" + period.end +
                  R"(","dDate":"2025-05-05 10:00:00","Operator":"admin","bIsDeleted":0,"records":[)"
                  R"({"nRecordId":0,"cWeaveOrder":"RB","cKuanhao":"K","cMainClrName":"C","cMainClrInfo":"红",)"
                  R"("cMatchClrName":"","cMatchClrInfo":"","cChiMa":"M","nReceiptNum":1,"fUnitGongJia":)" +
                  period.rate + R"(,"dRecordTime":"2025-01-05"}]})";
  HttpReply added = client_.Call("POST", "/basic/test/settle/bulk", "", "[" + statements + "]");
  ASSERT_TRUE(added.Ok() && added.Data().IsArray() && added.Data().Size() == std::size(periods)) << added.body;
  // The pieces are powers of two, so a sum shows exactly which registrations were counted. A time
  // after the day, slashes, a leading space, missing zeros and a trailing letter don't keep a day
  // from being read. "2025-13-01" is no real day, yet it is expected to count in the period open
  // after April 1.
  const struct {
    const char* day;
    long long pieces;
  } registrations[] = {{"2025-01-10", 1},   {"2025-01-31 23:00:00", 2}, {"2025/3/5", 4},    {"2025-3-31", 8},
                       {"2025-02-15", 16},  {"2024-12-31", 32},         {"2025-04-01", 64}, {" 2025-03-02", 128},
                       {"2025-13-01", 256}, {"2025-1-31x", 512}};
  for (const auto& registration : registrations) {
    HttpReply rework =
        client_.Call("POST", "/basic/test/rework/insert", "",
                     std::string(R"({"cUserID":"WRB","cWeaveOrder":"RB","cMainClrName":"C","cChiMa":"M","dDate":")") +
                         registration.day + R"(","nNum":)" + std::to_string(registration.pieces) + "}");
    ASSERT_TRUE(rework.Ok()) << rework.body;
  }
  // January holds 1 + 2 + 512 = 515. The four periods together give 1023 - 16 = 1007, since the 16
  // pieces of February fall in no period. Asking for several statements must give the sum of their
  // own periods, not one span from the earliest start to the latest end: January and from April
  // must leave out the 140 of March.
  const struct {
    std::vector<Period> asked;
    long long rework;
  } cases[] = {{{kJanuary}, 1 + 2 + 512},
               {{kMarch}, 4 + 8 + 128},
               {{kFromApril}, 64 + 256},
               {{kTo2024}, 32},
               {{kJanuary, kMarch}, 1 + 2 + 512 + 4 + 8 + 128},
               {{kJanuary, kFromApril}, 1 + 2 + 512 + 64 + 256},
               {{kTo2024, kMarch}, 32 + 4 + 8 + 128},
               {{kMarch, kJanuary, kTo2024, kFromApril}, 1023 - 16}};
  for (const auto& one : cases) {
    std::string ids;
    // The server returns the ids in the order the statements were sent, so the Period value serves
    // as index into its reply.
    for (Period period : one.asked)
      ids +=
          (ids.empty() ? "" : ",") + std::to_string(added.Data()[static_cast<rapidjson::SizeType>(period)].GetInt64());
    SCOPED_TRACE(ids);
    HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + ids + "]");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // Summed over the lines, because this test is about which registrations count and not about
    // the line they are put on.
    long long rework = 0;
    for (const auto& line : reply.Data()["listByOrder"].GetArray()) rework += line["nNum"].GetInt64();
    EXPECT_EQ(rework, one.rework) << reply.body;
  }
  // The period statements were needed by each case above, so they are deleted only now, one
  // request for each id.
  for (const auto& id : added.Data().GetArray())
    EXPECT_TRUE(
        client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + std::to_string(id.GetInt64()))
            .Ok());
}

// Texts come back as held wherever in them a character to escape stands, up to a NUL.
TEST_F(SettleRecordRoutesTest, LinesKeepLongTextsAsHeldUpToANul) {
  // The characters to escape stand after eight plain ones, in the middle and at the very end, and
  // other texts have exactly 8 or 16 characters with none to escape. This catches code that
  // handles text in blocks and misses a character at a block's edge. The NUL in cKuanhao is sent
  // as an escape and cuts the text there: "K" is what remains.
  const std::string record =
      R"({"nRecordId":0,"cWeaveOrder":"GCLONG-ORDER-0001","cKuanhao":"K\u0000hidden","cChiMa":"abcdefgh",)"
      R"("cMainClrName":"01234567\"ab\\c\td","cMainClrInfo":"长长长颜色\u0001","cMatchClrName":"abcdefghijklmnop",)"
      R"("cMatchClrInfo":"abcdefgh\u001f","nReceiptNum":3,"fUnitGongJia":1,"dRecordTime":"2025-02-06"})";
  const std::string id = AddDayStatement("WLT", "2025-02-06", record);
  ASSERT_FALSE(id.empty());
  HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + id + "]");
  ASSERT_TRUE(reply.Ok()) << reply.body;
  const auto& byOrder = reply.Data()["listByOrder"];
  ASSERT_EQ(byOrder.Size(), 1u) << reply.body;
  const std::pair<const char*, std::string> expected[] = {{"cWeaveOrder", "GCLONG-ORDER-0001"},
                                                          {"cKuanhao", "K"},
                                                          {"cChiMa", "abcdefgh"},
                                                          {"cMainClrName", "01234567\"ab\\c\td"},
                                                          {"cMainClrInfo", "长长长颜色\x01"},
                                                          {"cMatchClrName", "abcdefghijklmnop"},
                                                          {"cMatchClrInfo", "abcdefgh\x1f"}};
  // The string is built with the reply's own length. From the pointer alone it would end at the
  // first NUL, and a reply that still held "hidden" would pass as "K".
  for (const auto& [member, text] : expected)
    EXPECT_EQ(std::string(byOrder[0][member].GetString(), byOrder[0][member].GetStringLength()), text) << member;
  EXPECT_TRUE(client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + id).Ok());
}

// A registration counts on the first line asked of its order, main colour and size, whoever's
// statement holds it; one whose order no line has counts nowhere.
TEST_F(SettleRecordRoutesTest, ReworkCountsOnTheFirstLineOfItsPlaceAmongTheStatementsAsked) {
  // Two workers with the same order, colour and size but different rates and statements, so a
  // registration could fit the line of either one.
  std::string statements;
  for (const auto& [worker, rate] : {std::pair{"WXA", "1"}, std::pair{"WXB", "2"}})
    statements += std::string(statements.empty() ? "" : ",") + R"({"cType":"工价结算单","cCusCode":")" + worker +
                  R"(","cCusName":"X","DateStart":"2025-06-01","DateEnd":"2025-06-30","dDate":"2025-07-01 10:00:00",)"
                  R"("Operator":"admin","bIsDeleted":0,"records":[{"nRecordId":0,"cWeaveOrder":"XO","cKuanhao":"K",)"
                  R"("cMainClrName":"C","cMainClrInfo":"红","cMatchClrName":"","cMatchClrInfo":"","cChiMa":"M",)"
                  R"("nReceiptNum":1,"fUnitGongJia":)" +
                  rate + R"(,"dRecordTime":"2025-06-05"}]})";
  HttpReply added = client_.Call("POST", "/basic/test/settle/bulk", "", "[" + statements + "]");
  ASSERT_TRUE(added.Ok() && added.Data().IsArray() && added.Data().Size() == 2u) << added.body;
  // The ids are in the order of the statements sent: first is WXA's, second WXB's.
  const std::string first = std::to_string(added.Data()[0].GetInt64()),
                    second = std::to_string(added.Data()[1].GetInt64());
  // Both registrations are WXB's. The 8 pieces name an order that stands in no line, so an 8 or a
  // 12 in a result would show that they were counted wrongly.
  for (const auto& [order, pieces] : {std::pair{"XO", 4}, std::pair{"XNONE", 8}}) {
    HttpReply rework = client_.Call("POST", "/basic/test/rework/insert", "",
                                    std::string(R"({"cUserID":"WXB","cWeaveOrder":")") + order +
                                        R"(","cMainClrName":"C","cChiMa":"M","dDate":"2025-06-10","nNum":)" +
                                        std::to_string(pieces) + "}");
    ASSERT_TRUE(rework.Ok()) << rework.body;
  }
  // Asked together, the 4 pieces go to whichever line comes first, even WXA's, and the other line
  // shows 0, so they are never counted twice. With WXA's statement alone the result is 0: a
  // registration is considered only when a statement of its own worker is among those asked.
  const struct {
    std::string asked;
    std::vector<long long> rework;  // by line
  } cases[] = {{first + "," + second, {4, 0}}, {second + "," + first, {4, 0}}, {second, {4}}, {first, {0}}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.asked);
    HttpReply reply = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + one.asked + "]");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    std::vector<long long> rework;
    for (const auto& line : reply.Data()["listByOrder"].GetArray()) rework.push_back(line["nNum"].GetInt64());
    EXPECT_EQ(rework, one.rework) << reply.body;
  }
  for (const std::string& id : {first, second})
    EXPECT_TRUE(client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + id).Ok());
}

// Items come in the order of the statements asked, whatever their kind: here a piece-rate and a
// shipping statement are mixed, which the line route would not allow. Three statements give two
// items, so one without items adds no empty entry. An item that lowers the amount is kept
// negative, as -5.0.
TEST_F(SettleRecordRoutesTest, ItemsOfTheStatements) {
  HttpReply items =
      client_.Call("POST", "/order/financial/settle/list/4-2", "", Array({kWorker1March, kIssuer1Second, kWorker2}));
  ASSERT_TRUE(items.Ok()) << items.body;
  ASSERT_EQ(items.Data().Size(), 2u);
  EXPECT_EQ(std::string(items.Data()[0]["itemName"].GetString()), "扣款");
  EXPECT_EQ(items.Data()[0]["itemJe"].GetDouble(), -5.0);
  EXPECT_EQ(std::string(items.Data()[1]["itemName"].GetString()), "运费");
}

// This route takes the ids as text in the query, parted by commas, and not as a JSON body.
// Piece-rate statements give an object with list0, list1 and list2; shipping statements give a
// plain array.
TEST_F(SettleRecordRoutesTest, ReprintLinesInTheThreeViewsAndAsShipped) {
  HttpReply reprint =
      client_.Call("GET", "/order/financial/settle/list/5", "IDs=" + Id(kWorker1March) + "," + Id(kWorker1Late));
  ASSERT_TRUE(reprint.Ok()) << reprint.body;
  const auto& byOrder = reprint.Data()["list0"];
  // Here the rates of an order are merged, so the two statements come down to two lines, one for
  // A1 and one for B2, where the listing by rate has four.
  ASSERT_EQ(byOrder.Size(), 2u);
  // A1: 3 + 5 at 1.15 and 2 at 1.20 = 11.60 over 10 pieces, shown at 1.16.
  EXPECT_EQ(byOrder[0]["nReceiptNum"].GetInt64(), 10);
  // The total is the sum of the exact amounts, 3.45 + 5.75 + 2.40. The shown rate is derived from
  // it as 11.60 / 10, so the total must not be worked out again from a shown rate.
  EXPECT_EQ(byOrder[0]["fTotalGongJia"].GetDouble(), 11.60);
  EXPECT_EQ(byOrder[0]["fUnitGongJia"].GetDouble(), 1.16);
  EXPECT_EQ(reprint.Data()["list1"].Size(), 4u);
  EXPECT_EQ(reprint.Data()["list2"].Size(), 5u);  // one line per kept record

  HttpReply shipping =
      client_.Call("GET", "/order/financial/settle/list/5", "IDs=" + Id(kIssuer1First) + "," + Id(kIssuer1Second));
  ASSERT_TRUE(shipping.Ok()) << shipping.body;
  EXPECT_EQ(shipping.Data().Size(), 5u);
  // Only commas part the ids; with another sign the whole request is refused, and the 1 in front
  // is not looked up.
  EXPECT_EQ(client_.Call("GET", "/order/financial/settle/list/5", "IDs=1;2").Code(), "100400");
}

// Follows one receipt through its states: free, held by a saved statement, free again after the
// deletion. The statement itself must leave the normal listing but stay in the store with who
// deleted it and when.
TEST_F(SettleRecordRoutesTest, ADeletionKeepsTheStatementAsDeletedAndFreesItsRecords) {
  // A statement of real receipts: saving holds the record, deleting frees it.
  ASSERT_TRUE(client_.Call("POST", "/basic/test/salary/seed").Ok());
  // The receipts of W1 on March 5 that can still be settled, narrowed to order C3. It asks the
  // server anew at each call, so the same lambda shows the state before saving, after saving and
  // after deleting.
  auto receipts = [this] {
    HttpReply reply = client_.Call("GET", "/order/financial/settle/get/gj/jsd",
                                   "cUserId=W1&cDateStart=2026-3-5&cDateEnd=2026-3-5&nSortType=2");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<long long> ids;
    for (const auto& record : reply.Data()["list1"].GetArray())
      if (std::string(record["cWeaveOrder"].GetString()) == "C3") ids.push_back(record["ID"].GetInt64());
    return ids;
  };
  const std::vector<long long> c3 = receipts();
  ASSERT_EQ(c3.size(), 1u);
  // cCode carries the id of the receipt to be held, and ID -1 goes with a statement that is not
  // stored yet. With no items, JE equals zgj, 49.4.
  HttpReply saved = client_.Call(
      "POST", "/order/financial/settle/save/jsd/gj", "",
      R"({"settle":{"ID":-1,"nFgNum":0,"nTotalNum":4,"bIsDeleted":0,"zgj":49.4,"sfje":0.0,"JE":49.4,"cCode":")" +
          std::to_string(c3.front()) +
          R"(","DateStart":"2026-3-5","DateEnd":"2026-3-5","cCusName":"计件员工","cCusCode":"W1","cType":"工价结算单"},"itemList":[]})");
  ASSERT_TRUE(saved.Ok()) << saved.body;
  const std::string id = std::to_string(saved.Data().GetInt64());
  EXPECT_TRUE(receipts().empty());

  // cMaker names somebody other than the user logged in, to show that the server doesn't take the
  // name from the request.
  HttpReply deleted = client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=冒名&ID=" + id);
  ASSERT_TRUE(deleted.Ok()) << deleted.body;
  // The same id must return, not merely some receipt of C3, which shows that the record was freed
  // and not made anew.
  EXPECT_EQ(receipts(), c3);
  // Kept, marked deleted by the session's user whatever cMaker says, and no longer listed.
  HttpReply all = client_.Call("GET", "/order/financial/settle/list/2", "cType=工价结算单");
  for (const auto& statement : all.Data().GetArray()) EXPECT_NE(std::to_string(statement["ID"].GetInt64()), id);
  HttpReply kept = client_.Call("GET", "/basic/test/settle/list", "bIsDeleted=1");
  ASSERT_TRUE(kept.Ok()) << kept.body;
  // The flag is needed because the expectations stand inside the loop: if the statement were
  // missing from the list, none of them would run and the test would pass.
  bool found = false;
  for (const auto& statement : kept.Data().GetArray()) {
    if (std::to_string(statement["ID"].GetInt64()) != id) continue;
    found = true;
    const std::string man = statement["cDeletedMan"].GetString();
    EXPECT_FALSE(man.empty());
    EXPECT_NE(man, "冒名");
    EXPECT_FALSE(std::string(statement["cDeletedDate"].GetString()).empty());
  }
  EXPECT_TRUE(found);

  // A statement that can't be deleted, because it is deleted already or doesn't exist, gives
  // 100409, a conflict with the store. An ID that is no number gives 100400 for the request
  // itself; %20 is a space in the query.
  struct Refusal {
    const char* name;
    std::string query, code;
  } refused[] = {{"deleted again", "cMaker=admin&ID=" + id, "100409"},
                 {"unknown", "cMaker=admin&ID=987654", "100409"},
                 {"no number", "cMaker=admin&ID=1%20OR%201", "100400"}};
  for (const Refusal& r : refused)
    EXPECT_EQ(client_.Call("POST", "/order/financial/settle/del/jsd", r.query).Code(), r.code) << r.name;
}

// Settles three of C1's six lines of April, first with wrong sums and then with the right ones.
// Afterwards it checks the lines left, a price change, the stored statement and that a deletion
// brings the six lines back.
TEST_F(SettleRecordRoutesTest, ShippedLinesAreSettledOnceWithReturnsLoweringTheAmount) {
  // The lines of C1 still free in a period, each with its document and id. The ids are needed to
  // settle them, and the count shows how many a statement holds.
  auto lines = [this](const std::string& start, const std::string& end) {
    HttpReply reply = client_.Call("GET", "/order/financial/settle/get/fh/jsd",
                                   "cCusCode=C1&cDateStart=" + start + "&cDateEnd=" + end);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::pair<std::string, long long>> found;  // document, id
    if (reply.Data().IsArray())
      for (const auto& line : reply.Data().GetArray())
        found.emplace_back(line["cSFMgnCode"].GetString(), line["ID"].GetInt64());
    return found;
  };
  const auto april = lines("2026-4-1", "2026-4-30");
  ASSERT_EQ(april.size(), 6u);
  EXPECT_EQ(lines("2026-04-03", "2026-04-03").size(), 1u);
  // In this listing fPrice is the amount of the whole line, pieces times unit price, and not the
  // price of one piece.
  HttpReply first =
      client_.Call("GET", "/order/financial/settle/get/fh/jsd", "cCusCode=C1&cDateStart=2026-4-2&cDateEnd=2026-4-2");
  ASSERT_TRUE(first.Ok());
  EXPECT_EQ(first.Data()[0]["fPrice"].GetDouble(), 4.50);  // 3 x 1.50
  // Without dates the customer's free lines come from any day. C2's single line serves below as
  // one that C1 must not settle.
  HttpReply other = client_.Call("GET", "/order/financial/settle/get/fh/jsd", "cCusCode=C2");
  ASSERT_TRUE(other.Ok() && other.Data().Size() == 1u) << other.body;
  const std::string foreign = std::to_string(other.Data()[0]["ID"].GetInt64());

  // FH101 twice and the return TH101: 6 pieces, 4.50 + 3.00 - 1.50 = 6.00, with 2.00 of items 8.00.
  const std::string ids =
      std::to_string(april[0].second) + "," + std::to_string(april[1].second) + "," + std::to_string(april[3].second);
  // Builds the save request from texts, so that amounts reach the server with the digits written
  // here. Apart from the arguments it is the same valid statement of C1 for April, and a refusal
  // therefore comes from the argument that was changed.
  auto body = [](const std::string& code, const std::string& pieces, const std::string& zgj, const std::string& je,
                 const std::string& items) {
    return R"({"settle":{"ID":-1,"nFgNum":0,"nTotalNum":)" + pieces + R"(,"bIsDeleted":0,"zgj":)" + zgj +
           R"(,"sfje":0.0,"JE":)" + je + R"(,"cCode":")" + code +
           R"(","DateStart":"2026-4-1","DateEnd":"2026-4-30","cCusName":"一号客户","cCusCode":"C1","cType":"发货结算单"},"itemList":[)" +
           items + "]}";
  };
  const std::string freight = R"({"ddate":"2026-4-30","itemJe":2.0,"itemName":"运费","remark":""})";
  // Each case breaks one rule. Adding the return gives 4.50 + 3.00 + 1.50 = 9.00 and, with the
  // item, 11.00: sums that agree with each other but not with the lines. The second has the right
  // 6.00 but leaves the 2.00 of the item out of JE. mesg is what the message must name, so a
  // refusal for another reason fails too.
  struct Refusal {
    const char* name;
    std::string body, mesg;
  } refused[] = {{"the return added", body(ids, "6", "9.00", "11.00", freight), "zgj"},
                 {"items left out", body(ids, "6", "6.00", "6.00", freight), "JE"},
                 {"another issuer's line", body(foreign, "4", "12.00", "12.00", ""), foreign},
                 {"another type", R"({"settle":{"cType":"工价结算单","cCusCode":"C1"},"itemList":[]})", "cType"}};
  for (const Refusal& r : refused) {
    HttpReply reply = client_.Call("POST", "/order/financial/settle/save/jsd/fh", "", r.body);
    EXPECT_EQ(reply.Code(), "100409") << r.name << ": " << reply.body;
    EXPECT_NE(reply.Text("mesg").find(r.mesg), std::string::npos) << r.name << ": " << reply.body;
  }
  // Uses the same lines as the refused requests. That it succeeds also shows that a refused save
  // holds no lines.
  HttpReply saved =
      client_.Call("POST", "/order/financial/settle/save/jsd/fh", "", body(ids, "6", "6.00", "8.00", freight));
  ASSERT_TRUE(saved.Ok()) << saved.body;
  const std::string id = std::to_string(saved.Data().GetInt64());
  EXPECT_EQ(lines("2026-4-1", "2026-4-30").size(), 3u);
  // A unit price change leaves the settled lines alone.
  HttpReply price =
      client_.Call("POST", "/order/financial/settle/modify/unitprice", "",
                   R"({"cucode":"DEMO01","fprice":"9.99","ids":[)" + std::to_string(april[0].second) + "]}");
  ASSERT_TRUE(price.Ok()) << price.body;
  EXPECT_TRUE(price.Data().IsInt64() && price.Data().GetInt64() == 0) << price.body;
  // The saved statement: no rework, nothing paid; its lines as kept.
  HttpReply listed = client_.Call("GET", "/order/financial/settle/list", "cType=发货结算单&cCusCode=C1");
  bool found = false;
  for (const auto& statement : listed.Data().GetArray()) {
    if (std::to_string(statement["ID"].GetInt64()) != id) continue;
    found = true;
    EXPECT_EQ(statement["nFgNum"].GetInt64(), 0);
    EXPECT_EQ(statement["sfje"].GetDouble(), 0.0);
    EXPECT_EQ(statement["JE"].GetDouble(), 8.0);
  }
  EXPECT_TRUE(found);
  // The kept lines still show 1.50 and not the 9.99 sent above.
  HttpReply kept = client_.Call("POST", "/order/financial/settle/list/3-2", "", "[" + id + "]");
  ASSERT_EQ(kept.Data().Size(), 3u);
  EXPECT_EQ(kept.Data()[0]["fPriceSingle"].GetDouble(), 1.50);

  // A statement of items alone.
  HttpReply itemsOnly =
      client_.Call("POST", "/order/financial/settle/save/jsd/fh", "", body("", "0", "0", "2.00", freight));
  ASSERT_TRUE(itemsOnly.Ok()) << itemsOnly.body;
  // Deleted, both free their lines and leave the customer's list as it was.
  for (const std::string& one : {id, std::to_string(itemsOnly.Data().GetInt64())})
    ASSERT_TRUE(client_.Call("POST", "/order/financial/settle/del/jsd", "cMaker=admin&ID=" + one).Ok());
  EXPECT_EQ(lines("2026-4-1", "2026-4-30").size(), 6u);
}

}  // namespace

// The batch stock page's booked lookups on loomserve. Per colour and size of the order (the
// order's cells first, then the colours and sizes only lines name, each where it first occurs)
// the pieces booked of the type — of verified documents unless unverified ones are included, of
// the warehouse when one is given — and the ordered pieces less every line of the type. And the
// pieces and weight booked of one colour (and size) of an order or a style.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the stock lookups against figures worked out by hand from a small set of orders,
// documents and lines. Seed stores the raw records in one request and then books the stock of one
// style through the ledger; the tests query the lookup routes and compare pieces, weights, sizes
// and row order. Each topic has its own order or style codes, so a line added for one does not
// shift the sums of another. A new line under an existing code changes the expected numbers of the
// cases that read it.
class BatchStockLookupRoutesTest : public SharedServerTest<BatchStockLookupRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // Builds one booked line as JSON. The match colour is always W, so the lines can differ only
    // in main colour, size, pieces, document, type and order.
    auto line = [](const char* document, const char* type, const char* order, const char* main, const char* info,
                   const char* size, int pieces) {
      std::string text = std::string(R"({"cSFMgnCode":")") + document + R"(","cType":")" + type + R"(","cCode":")" +
                         order + R"(","cMatchClrName":"W","nJianshu":)" + std::to_string(pieces);
      // An empty argument leaves the member out altogether instead of sending empty text. The
      // colour's info goes along only with a colour, so "Y" with empty info sends an empty
      // cMainClrInfo.
      if (*main) text += std::string(R"(,"cMainClrName":")") + main + R"(","cMainClrInfo":")" + info + '"';
      if (*size) text += std::string(R"(,"cChiMa":")") + size + '"';
      return text + "}";
    };
    // The cells add up to the order's total: 10 + 20 + 30 + 5 = 65. Colour B comes before A, and L
    // before S, so sorted output could not pass for output in order of first occurrence. B in size
    // M has two cells that must merge into 15.
    const std::string records =
        R"({"order":[{"cWeaveOrder":"BL-1","cKuanhao":"BLK","dRecordDate":"2026-11-01","nTotalQuantity":65}],
      "order_cell":[
        {"cWeaveOrder":"BL-1","cMainClrName":"B","cMainClrInfo":"蓝","cMatchClrName":"W","cChiMa":"M","nQuantity":10},
        {"cWeaveOrder":"BL-1","cMainClrName":"A","cMainClrInfo":"红","cMatchClrName":"W","cChiMa":"L","nQuantity":20},
        {"cWeaveOrder":"BL-1","cMainClrName":"A","cMainClrInfo":"红","cMatchClrName":"W","cChiMa":"S","nQuantity":30},
        {"cWeaveOrder":"BL-1","cMainClrName":"B","cMainClrInfo":"蓝","cMatchClrName":"W","cChiMa":"M","nQuantity":5}],
      "sf_document":[{"cCode":"BL-D1","cType":"RK","cCangKu":"A仓","bIsCheck":1},
                     {"cCode":"BL-D2","cType":"RK","cCangKu":"B仓","bIsCheck":0},
                     {"cCode":"BL-D3","cType":"CK","cCangKu":"A仓","bIsCheck":1}],
      "sf_line":[)" +
        line("BL-D1", "RK", "BL-1", "A", "红", "S", 4) + "," + line("BL-D2", "RK", "BL-1", "A", "红", "S", 7) + "," +
        line("BL-D1", "RK", "BL-1", "Z", "紫", "XL", 2) + "," + line("BL-D9", "RK", "BL-1", "B", "蓝", "M", 1) +
        "," +  // a document that is not there
        line("BL-D2", "RK", "BL-1", "Y", "", "M", 3) + "," + line("BL-D3", "CK", "BL-1", "A", "红", "L", 6) + "," +
        line("BL-D1", "RK", "BL-1", "Z", "紫", "XL", 5) + "," + line("BL-D1", "RK", "BL-1", "", "", "", 2) +
        "," +  // no colour nor size
        line("BL-D1", "RK", "BL-2", "A", "红", "S", 100) + "," + WeightLines() + "]}";
    HttpReply stored = admin.Call("POST", "/basic/test/reconciliation/records", "", records);
    ASSERT_TRUE(stored.Ok()) << stored.body;
    // Runs only once the records are stored, since a failed ASSERT above returns from Seed.
    StockOfStyle(admin);
  }

  // Stock of style CSK booked through the ledger: stock-ins to A仓 and B仓, and a stock-out that
  // takes one colour's size of A仓 to none.
  static void StockOfStyle(HttpsClient& admin) {
    // The documents are stored before the bookings, which refer to them by code.
    HttpReply documents = admin.Call("POST", "/basic/test/reconciliation/records", "",
                                     R"({"sf_document":[{"cCode":"CS-D1","cType":"RK","cCangKu":"A仓","bIsCheck":1},
                                        {"cCode":"CS-D2","cType":"RK","cCangKu":"B仓","bIsCheck":1},
                                        {"cCode":"CS-D3","cType":"CK","cCangKu":"A仓","bIsCheck":1}]})");
    ASSERT_TRUE(documents.Ok()) << documents.body;
    auto line = [](const char* main, const char* info, const char* size, int pieces) {
      return std::string(R"({"cCode":"CS-1","cKuanhao":"CSK","cMainClrName":")") + main + R"(","cMainClrInfo":")" +
             info + R"(","cMatchClrName":"W","cMatchClrInfo":"白","cChiMa":")" + size + R"(","nJianshu":)" +
             std::to_string(pieces) + R"(,"fWeight":1})";
    };
    // The order of bookings matters: CS-D3 takes out the 5 pieces of A in size L that CS-D1
    // brought in, so it must come later. A仓 then holds B 2 + 4 = 6 and A 3 + 1 = 4; B仓 holds A 6
    // and B 7.
    const std::pair<const char*, std::string> bookings[] = {
        {"CS-D1", line("B", "蓝", "L", 2) + "," + line("A", "红", "M", 3) + "," + line("B", "蓝", "S", 4) + "," +
                      line("A", "红", "S", 1) + "," + line("A", "红", "L", 5)},
        {"CS-D2", line("A", "红", "XL", 6) + "," + line("B", "蓝", "L", 7)},
        {"CS-D3", line("A", "红", "L", 5)},
    };
    for (const auto& [document, lines] : bookings) {
      HttpReply booked = admin.Call("POST", "/basic/test/fg/lines/book", "",
                                    std::string(R"({"cCode":")") + document + R"(","lines":[)" + lines + "]}");
      ASSERT_TRUE(booked.Ok()) << booked.body;
    }
  }

  // Lines of style BWK, colour A/W.
  static std::string WeightLines() {
    // The extra argument is raw JSON with its own leading comma, so a line can carry a weight, a
    // weight and a warehouse, or neither.
    auto line = [](const char* document, const char* type, const char* order, const char* size, int pieces,
                   const char* extra) {
      std::string text = std::string(R"({"cSFMgnCode":")") + document + R"(","cType":")" + type + R"(","cCode":")" +
                         order + R"(","cKuanhao":"BWK","cMainClrName":"A","cMatchClrName":"W","nJianshu":)" +
                         std::to_string(pieces);
      if (*size) text += std::string(R"(,"cChiMa":")") + size + '"';
      return text + extra + "}";
    };
    // The verified RK lines of BW-1 in size S hold 1 + 2 + 4 + 1 = 8 pieces. The last of them has
    // no weight and must count in the pieces while adding nothing to the weight, which stays 0.1 +
    // 0.2 + 0.7.
    return line("BL-D1", "RK", "BW-1", "S", 1, R"(,"fWeight":0.1)") + "," +
           line("BL-D1", "RK", "BW-1", "S", 2, R"(,"fWeight":0.2)") + "," +
           line("BL-D2", "RK", "BW-1", "M", 3, R"(,"fWeight":0.3)") + "," +
           line("BL-D1", "RK", "BW-1", "S", 4, R"(,"fWeight":0.7,"cCangKu":"C仓")") + "," +
           line("BL-D1", "RK", "BW-1", "", 1, R"(,"fWeight":0.05)") + "," +
           line("BL-D3", "CK", "BW-1", "S", 5, R"(,"fWeight":1.5)") + "," +
           line("BL-D1", "RK", "BW-2", "S", 6, R"(,"fWeight":0.25)") + "," + line("BL-D1", "RK", "BW-1", "S", 1, "");
  }

 protected:
  // Each row as "main info match size booked/unsent".
  std::vector<std::string> Booked(const std::string& order, const std::string& type, const std::string& warehouse,
                                  bool includeUnchecked) {
    // Order and warehouse are escaped because the warehouse names are not ASCII. An empty type or
    // warehouse is still sent, and means no filter on it.
    HttpReply reply = client_.Call("GET", "/order/cy/sf/multiinput/jianshu2",
                                   "cCode=" + UrlEscape(order) + "&cType=" + type + "&cCangKu=" + UrlEscape(warehouse) +
                                       "&bIncludeUnCheck=" + (includeUnchecked ? "1" : "0"));
    std::vector<std::string> rows;
    // EXPECT is used because ASSERT cannot return from a function that yields a value; the next
    // line leaves by hand before the rows are read.
    EXPECT_TRUE(reply.Ok()) << reply.body;
    if (!reply.Ok()) return rows;
    for (const auto& row : reply.Data().GetArray()) {
      EXPECT_EQ(std::string(row["cCode"].GetString()), order);
      // Empty parts keep their separating spaces, so a line without colour or size reads "  W
      // 2/-2" with doubled blanks. The expected rows must be typed with exactly these blanks.
      rows.push_back(std::string(row["cMainClrName"].GetString()) + " " + row["cMainClrInfo"].GetString() + " " +
                     row["cMatchClrName"].GetString() + " " + row["cChiMa"].GetString() + " " +
                     std::to_string(row["nJianshu"].GetInt64()) + "/" + std::to_string(row["nUnSend"].GetInt64()));
    }
    return rows;
  }
};

TEST_F(BatchStockLookupRoutesTest, BookedAndUnsentPiecesPerColourAndSize) {
  const struct {
    const char* what;
    const char* order;
    const char* type;
    const char* warehouse;
    bool includeUnchecked;
    // For A in size S the stock-ins are 4 verified and 7 unverified: booked is 11 with both and 4
    // with verified only, yet unsent stays 30 - 11 = 19. Filters on warehouse and verification
    // therefore change only the first number. The line of the absent document BL-D9 counts as
    // unverified, and colours no cell orders go negative, as Z does with 0 - 7.
    std::vector<std::string> rows;
  } cases[] = {
      {"stock-ins, unverified included",
       "BL-1",
       "RK",
       "",
       true,
       {"B 蓝 W M 1/14", "A 红 W L 0/20", "A 红 W S 11/19", "Z 紫 W XL 7/-7", "Y  W M 3/-3", "  W  2/-2"}},
      {"stock-ins of B仓, verified only: B仓's document waits",
       "BL-1",
       "RK",
       "B仓",
       false,
       {"B 蓝 W M 0/14", "A 红 W L 0/20", "A 红 W S 0/19", "Z 紫 W XL 0/-7", "Y  W M 0/-3", "  W  0/-2"}},
      {"stock-ins of B仓, unverified included",
       "BL-1",
       "RK",
       "B仓",
       true,
       {"B 蓝 W M 0/14", "A 红 W L 0/20", "A 红 W S 7/19", "Z 紫 W XL 0/-7", "Y  W M 3/-3", "  W  0/-2"}},
      {"every type of A仓, verified only",
       "BL-1",
       "",
       "A仓",
       false,
       {"B 蓝 W M 0/14", "A 红 W L 6/14", "A 红 W S 4/19", "Z 紫 W XL 7/-7", "Y  W M 0/-3", "  W  2/-2"}},
      {"stock-outs: only the order's cells",
       "BL-1",
       "CK",
       "",
       false,
       {"B 蓝 W M 0/15", "A 红 W L 6/14", "A 红 W S 0/30"}},
      {"lines of an order that is not there", "BL-2", "RK", "", false, {"A 红 W S 100/-100"}},
      {"nothing of that order", "BL-9", "", "", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole vectors are compared, so the order of the rows is checked along with their content.
    EXPECT_EQ(Booked(c.order, c.type, c.warehouse, c.includeUnchecked), c.rows);
  }
}

// Per colour pair of the style's stock with pieces, in the order the stock rows come: its pieces
// and its sizes in the order they first occur, of one warehouse or of every one.
TEST_F(BatchStockLookupRoutesTest, ColoursAndSizesOfAStylesStock) {
  const struct {
    const char* what;
    const char* warehouse;
    // Over every warehouse B has 2 + 4 + 7 = 13 pieces, and A has 3 + 1 + 6 = 10 with L gone,
    // because its 5 pieces were booked out again. In B仓 A comes first, as CS-D2 books it first.
    std::vector<std::string> rows;
  } cases[] = {
      {"every warehouse", "", {"B 蓝 W 白 13 L/S", "A 红 W 白 10 M/S/XL"}},
      {"A仓: a size without pieces left out", "A仓", {"B 蓝 W 白 6 L/S", "A 红 W 白 4 M/S"}},
      {"B仓", "B仓", {"A 红 W 白 6 XL", "B 蓝 W 白 7 L"}},
      {"a warehouse without the style", "C仓", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply reply =
        client_.Call("GET", "/order/cy/sf/multiinput/colorsize", "cKuanhao=CSK&cCangKu=" + UrlEscape(c.warehouse));
    ASSERT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> rows;
    for (const auto& row : reply.Data().GetArray()) {
      // The member names here have a small letter after the c, unlike the cKuanhao used when
      // booking. RapidJSON looks names up by exact case, so the spelling matters.
      EXPECT_EQ(std::string(row["ckuanhao"].GetString()), "CSK");
      rows.push_back(std::string(row["cmainClrName"].GetString()) + " " + row["cmainClrInfo"].GetString() + " " +
                     row["cmatchClrName"].GetString() + " " + row["cmatchClrInfo"].GetString() + " " +
                     std::to_string(row["nquantity"].GetInt64()) + " " + row["cchiMaList"].GetString());
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(BatchStockLookupRoutesTest, BookedPiecesAndWeightOfOneColour) {
  const struct {
    const char* what;
    // Queries leave the colour out unless the case is about the colour; the loop adds the usual
    // one.
    std::string query;
    long long pieces;
    // Weights are written as sums of the seeded lines, so each shows which lines should count. In
    // A仓 the 4 pieces weighing 0.7 drop out, since that line names C仓 itself, leaving 1 + 2 + 1 =
    // 4 pieces.
    double weight;
  } cases[] = {
      {"an order's size, verified, any warehouse", "cCode=BW-1&cType=RK&cChiMa=S", 8, 0.1 + 0.2 + 0.7},
      {"in A仓: a line's own warehouse counts over its document's",
       "cCode=BW-1&cType=RK&cChiMa=S&bIncludeCangKu=1&cCangku=" + UrlEscape("A仓"), 4, 0.1 + 0.2},
      {"every size, unverified included", "cCode=BW-1&cType=RK&bIgnoreSize=1&bIncludeUnCheck=1", 12,
       0.1 + 0.2 + 0.3 + 0.7 + 0.05},
      {"a style: both of its orders", "cKuanhao=BWK&cType=RK&cChiMa=S", 14, 0.1 + 0.2 + 0.7 + 0.25},
      {"stock-outs", "cCode=BW-1&cType=CK&cChiMa=S", 5, 1.5},
      {"an empty size is a line without one", "cCode=BW-1&cType=RK&cChiMa=", 1, 0.05},
      {"B仓's only document waits", "cCode=BW-1&cType=RK&bIgnoreSize=1&bIncludeCangKu=1&cCangku=" + UrlEscape("B仓"), 0,
       0.0},
      {"B仓, unverified included",
       "cCode=BW-1&cType=RK&bIgnoreSize=1&bIncludeUnCheck=1&bIncludeCangKu=1&cCangku=" + UrlEscape("B仓"), 3, 0.3},
      {"another colour", "cCode=BW-1&cType=RK&cChiMa=S&cMainClrName=Q&cMatchClrName=W", 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string query = c.query;
    // Adds colour A/W only when the case names none, so the case asking for colour Q keeps its
    // own.
    if (query.find("cMainClrName") == std::string::npos) query += "&cMainClrName=A&cMatchClrName=W";
    HttpReply reply = client_.Call("GET", "/order/cy/sf/jianshu/weight", query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // One row is expected even when no line matches; it then holds 0 pieces and 0.0 weight.
    ASSERT_EQ(reply.Data().Size(), 1u) << reply.body;
    EXPECT_EQ(reply.Data()[0]["jianshu"].GetInt64(), c.pieces);
    // Sums such as 0.1 + 0.2 are not exact in binary and depend on the order of adding, hence the
    // small tolerance.
    EXPECT_NEAR(reply.Data()[0]["fWeight"].GetDouble(), c.weight, 1e-9) << reply.body;
  }
  // With neither an order, a style nor a colour named, the lookup must be refused rather than
  // answered with a total.
  EXPECT_FALSE(client_.Call("GET", "/order/cy/sf/jianshu/weight", "cType=RK").Ok());
}

// The stock document page's count: the same rule as one number; an empty order or style filters
// nothing, so the pieces of an order take the style's lines of every order when both are empty.
TEST_F(BatchStockLookupRoutesTest, DocumentPiecesAreTheDoneRuleAsANumber) {
  const struct {
    const char* what;
    std::string query;
    // The style alone gives 8 pieces of BW-1 plus 6 of BW-2, so 14; naming the order brings it
    // back to 8, with or without the style.
    long long pieces;
  } cases[] = {
      {"an order's size, verified, any warehouse", "cCode=BW-1&cKuanhao=BWK&cType=RK&cChiMa=S", 8},
      {"in A仓, unverified excluded",
       "cCode=BW-1&cKuanhao=BWK&cType=RK&cChiMa=S&bIncludeCangKu=1&cCangku=" + UrlEscape("A仓"), 4},
      {"a style without an order: both of its orders", "cCode=&cKuanhao=BWK&cType=RK&cChiMa=S", 14},
      {"an order without a style", "cCode=BW-1&cKuanhao=&cType=RK&cChiMa=S", 8},
      {"stock-outs", "cCode=BW-1&cKuanhao=BWK&cType=CK&cChiMa=S&bIncludeUnCheck=1", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HttpReply reply = client_.Call("GET", "/order/cy/sf/jianshu", c.query + "&cMainClrName=A&cMatchClrName=W");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // The data is the bare number, not a list of rows. Its type is checked first because
    // RapidJSON's GetInt64 requires an integer.
    ASSERT_TRUE(reply.Data().IsInt64()) << reply.body;
    EXPECT_EQ(reply.Data().GetInt64(), c.pieces) << reply.body;
  }
}

// A document's totals are the sums of its lines, the amount summed in whole cents.
TEST_F(BatchStockLookupRoutesTest, ADocumentsSumsFollowItsLines) {
  // Fetches the RK document header for the user admin, once before and once after the submit, so
  // the two can be compared.
  const auto open = [this] {
    HttpReply header = client_.Call("GET", "/order/cy/get/main/info", "cType=RK&cUserId=admin&cCusCode=");
    EXPECT_TRUE(header.Ok()) << header.body;
    return header;
  };
  HttpReply before = open();
  ASSERT_TRUE(before.Data().IsObject());
  const std::string code = before.Data()["cCode"].GetString();
  // A sum that is missing or not a number is read as 0, so a document without totals still gives a
  // starting value.
  const auto number = [](const rapidjson::Value& header, const char* name) {
    return header.HasMember(name) && header[name].IsNumber() ? header[name].GetDouble() : 0.0;
  };
  // The starting totals are kept so that only the growth is tested and the document need not be
  // empty beforehand.
  const double pieces = number(before.Data(), "nSumJianshu");
  const double amount = number(before.Data(), "fSumJE");
  std::string lines;
  // A thousand lines at 0.1 make 100.00, but adding 0.1 a thousand times in floating point drifts
  // off that value. The order SUM-1 is used nowhere else, so these lines leave the other lookups
  // alone.
  for (int i = 0; i < 1000; ++i)
    lines += std::string(i ? "," : "") + R"({"cType":"RK","cCode":"SUM-1","nJianshu":1,"fPrice":0.1})";
  HttpReply submitted = client_.Call(
      "POST", "/order/cy/submit", "",
      R"({"sfMgnRecordDTO":{"cCode":")" + code + R"(","cCangKu":"A仓"},"sfMgnRecordsDTOList":[)" + lines + "]}");
  ASSERT_TRUE(submitted.Ok()) << submitted.body;
  HttpReply after = open();
  // Both calls must give the same document, or the two sets of totals would not belong together.
  EXPECT_EQ(after.Data()["cCode"].GetString(), code);
  // Piece counts are whole numbers, which a double holds exactly at this size, so plain equality
  // is enough.
  EXPECT_EQ(number(after.Data(), "nSumJianshu"), pieces + 1000);
  // Both amounts are rounded to whole cents before comparing; the growth of 100.00 is 10000 cents.
  EXPECT_EQ(std::llround(number(after.Data(), "fSumJE") * 100), std::llround(amount * 100) + 10000);
}

}  // namespace

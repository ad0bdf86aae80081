// The stock search by parts of a stock row's texts (fuzzymatchMap), as the transfer page asks the
// stock of each stored line and its style pop-up lists the styles: a member matches when its text
// holds the given one, ASCII letters in either case, "%" and "_" as themselves; the rows of one
// position are summed in the order of its first row; the count agrees with the list; and a stock
// change shows in the next search.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Books a handful of stock lines into one stock-in document and searches them through the list and
// count routes. Seed must store the document under this code before Book can add lines to it. Line
// builds one line as JSON, Body wraps the search members, and Rows and Count send the same search
// to the two routes so that their answers can be held against each other. The second test books
// again and repeats its search to see the change.
constexpr char kDocument[] = "RKLOOKUP";

// Books stock-in lines into the lookup document (one stock row each, or more pieces on a row).
void Book(HttpsClient& client, const std::string& lines) {
  // The lines arrive as JSON objects already joined by commas and are put into the array
  // unchanged.
  const HttpReply reply = client.Call("POST", "/basic/test/fg/lines/book", "",
                                      std::string("{\"cCode\":\"") + kDocument + "\",\"lines\":[" + lines + "]}");
  ASSERT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
}

// Order code, matching colour and weight are the same in each line, so rows differ by style,
// colour, size and cylinder alone. The texts are not escaped and must hold no quotes.
std::string Line(const char* style, const char* colour, const char* colourName, const char* size, int pieces,
                 const char* cylinder = "") {
  return std::string("{\"cCode\":\"BO1\",\"cKuanhao\":\"") + style + "\",\"cMainClrName\":\"" + colour +
         "\",\"cMainClrInfo\":\"" + colourName + "\",\"cMainClrCylinder\":\"" + cylinder +
         "\",\"cMatchClrName\":\"M1\",\"cChiMa\":\"" + size + "\",\"nJianshu\":" + std::to_string(pieces) +
         ",\"fWeight\":1}";
}

class StockLookupRoutesTest : public SharedServerTest<StockLookupRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient client(server);
    client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // Writes the document record directly, with the warehouse 查找仓 that the cCangKu member "查找" is
    // later matched against.
    const HttpReply document = client.Call(
        "POST", "/basic/test/reconciliation/records", "",
        std::string("{\"sf_document\":[{\"cCode\":\"") + kDocument +
            "\",\"cType\":\"RK\",\"cCangKu\":\"查找仓\",\"dDate\":\"2026-11-02 08:00:00\",\"bIsCheck\":1}]}");
    ASSERT_TRUE(document.Ok()) << document.body.substr(0, 300);
    // Six lines make five rows: the first and the last share style, colour and size, so they show
    // as 3 + 6 = 9 pieces at the place of the first. The styles differ in letter case and in "_"
    // against "%" to tell literal matching from wildcards.
    Book(client, Line("LK-Ab_1", "C1", "藏青", "S", 3) + "," + Line("LK-Ab_1", "C1", "藏青", "M", 2) + "," +
                     Line("LK-AB%1", "C1", "藏青", "S", 4) + "," + Line("LK-Ab_1", "C2", "酒红", "S", 5, "G7") + "," +
                     Line("lk-ab_1x", "C1", "藏青蓝", "XL", 1) + "," + Line("LK-Ab_1", "C1", "藏青", "S", 6));
  }

 protected:
  // Takes the members without their braces, as in "cKuanhao":"LK", and leaves the other three maps
  // empty.
  static std::string Body(const std::string& fuzzy) {
    return "{\"fuzzymatchMap\":{" + fuzzy + "},\"exactMatchMap\":{},\"sortMap\":{},\"statisticsMap\":{}}";
  }
  // The rows as "style colour size pieces", in the reply's order.
  std::vector<std::string> Rows(const std::string& fuzzy, int page = 1, int size = 200) {
    // The style in the query stays empty, so the choice of styles is left to the map in the body.
    // The default size of 200 holds all the rows seeded here on one page.
    const HttpReply reply =
        client_.Call("GET", "/order/cy/inv/list",
                     "cKuanhao=&cCangku=%E5%85%A8%E9%83%A8&nSort=0&bShowZero=0&bFDF=1&nPage=" + std::to_string(page) +
                         "&nSize=" + std::to_string(size),
                     Body(fuzzy));
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    std::vector<std::string> rows;
    if (!reply.Ok()) return rows;
    for (const auto& row : reply.Data()["sfMgnInventoryDTOList"].GetArray())
      rows.push_back(std::string(row["cKuanhao"].GetString()) + " " + row["cMainClrName"].GetString() + " " +
                     row["cChiMa"].GetString() + " " + std::to_string(row["nJianshu"].GetInt64()));
    return rows;
  }
  long long Count(const std::string& fuzzy) {
    const HttpReply reply = client_.Call(
        "GET", "/order/cy/inv/count", "cKuanhao=&cCangku=%E5%85%A8%E9%83%A8&nSort=0&bShowZero=0&bFDF=1", Body(fuzzy));
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    // Reads the number straight from the reply text: "data": with its quotes and colon is 7
    // characters long, and stoll stops at the first character that is no digit. A failed call
    // gives -1, which no list size can equal.
    return reply.Ok() ? std::stoll(reply.body.substr(reply.body.find("\"data\":") + 7)) : -1;
  }
};

// Were "_" a wildcard, lk-AB_1 would also bring up LK-AB%1; were "%" one, ab% would bring up every
// seeded style. The expected rows leave those out, and they are compared in order, so a changed
// sequence fails as well.
TEST_F(StockLookupRoutesTest, AMemberMatchesWhenItsTextHoldsTheGivenOne) {
  struct Case {
    const char* what;
    std::string fuzzy;
    std::vector<std::string> rows;
  } cases[] = {
      {"either case, _ as itself",
       R"("cKuanhao":"lk-AB_1")",
       {"LK-Ab_1 C1 S 9", "LK-Ab_1 C1 M 2", "LK-Ab_1 C2 S 5", "lk-ab_1x C1 XL 1"}},
      {"% as itself", R"("cKuanhao":"ab%")", {"LK-AB%1 C1 S 4"}},
      {"either case beside a colour name",
       R"("cKuanhao":"lk-AB_1","cMainClrInfo":"藏")",
       {"LK-Ab_1 C1 S 9", "LK-Ab_1 C1 M 2", "lk-ab_1x C1 XL 1"}},
      {"% as itself beside a colour name", R"("cKuanhao":"ab%","cMainClrInfo":"青")", {"LK-AB%1 C1 S 4"}},
      {"a colour name inside a longer one",
       R"("cKuanhao":"LK","cMainClrInfo":"藏青","cChiMa":"XL")",
       {"lk-ab_1x C1 XL 1"}},
      {"every member must match",
       R"("cKuanhao":"LK-Ab_1","cMainClrName":"C1","cMainClrInfo":"藏青","cMainClrCylinder":"","cMatchClrName":"M1","cChiMa":"S","cCangKu":"查找")",
       {"LK-Ab_1 C1 S 9"}},
      {"a dye lot", R"("cKuanhao":"LK","cMainClrCylinder":"g7")", {"LK-Ab_1 C2 S 5"}},
      {"the rows of several styles in stored order",
       R"("cKuanhao":"lk-ab")",
       {"LK-Ab_1 C1 S 9", "LK-Ab_1 C1 M 2", "LK-AB%1 C1 S 4", "LK-Ab_1 C2 S 5", "lk-ab_1x C1 XL 1"}},
      {"the rows of two colour names in stored order",
       R"("cKuanhao":"k-ab","cMainClrInfo":"藏青")",
       {"LK-Ab_1 C1 S 9", "LK-Ab_1 C1 M 2", "LK-AB%1 C1 S 4", "lk-ab_1x C1 XL 1"}},
      {"a part most styles hold beside rarer ones",
       R"("cKuanhao":"-","cChiMa":"xl","cMainClrInfo":"藏青蓝")",
       {"lk-ab_1x C1 XL 1"}},
      {"a dye lot in either case", R"("cKuanhao":"lk","cMainClrCylinder":"G")", {"LK-Ab_1 C2 S 5"}},
      {"a member the rows lack", R"("cKuanhao":"LK","cMatchClrInfo":"米")", {}},
      {"no such style", R"("cKuanhao":"LK-NONE")", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rows(c.fuzzy), c.rows) << c.what;
    // Holds as long as the expected rows fit on one page, because the count covers the whole
    // search.
    EXPECT_EQ(Count(c.fuzzy), static_cast<long long>(c.rows.size())) << c.what;
  }
}

TEST_F(StockLookupRoutesTest, APageOfTheSearchAndAStockChangeInTheNextSearch) {
  // The whole search gives four rows, 9, 2, 5 and 1 pieces. Pages count from 1, so page 2 of size
  // 2 holds the third and fourth.
  EXPECT_EQ(Rows(R"("cKuanhao":"LK-Ab_1")", 2, 2), (std::vector<std::string>{"LK-Ab_1 C2 S 5", "lk-ab_1x C1 XL 1"}));
  const std::string search = R"("cKuanhao":"LK-Ab_1","cMainClrInfo":"藏青","cChiMa":"M")";
  // Searching once before the booking matters: an answer kept from this call would show up as 2
  // pieces again below.
  EXPECT_EQ(Rows(search), std::vector<std::string>{"LK-Ab_1 C1 M 2"});
  // Same style, colour and size as a seeded line, so the pieces join that row: 2 + 10 = 12, and
  // the count stays at 1.
  Book(client_, Line("LK-Ab_1", "C1", "藏青", "M", 10));
  EXPECT_EQ(Rows(search), std::vector<std::string>{"LK-Ab_1 C1 M 12"});
  EXPECT_EQ(Count(search), 1);
}

}  // namespace

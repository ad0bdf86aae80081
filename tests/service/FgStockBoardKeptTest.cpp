// What the stock board keeps of the stock rows (per style its first and last row, rows, pieces,
// amount and weight added row by row in the rows' order, and its colour pairs and sizes) equals
// the same read from the documents after every kind of write: stock documents booked, a transfer
// into another warehouse, a taking ended with a difference, and straight into the store (a row
// inserted among a style's rows, documents changed, a row moved to another style or factory, rows
// of no style, rows deleted); and the board's replies equal those of the pass over the stock rows
// (asked in the board's own order by a sort, which the kept board leaves to the pass) and those of
// the board filled afresh.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KeptTablesTest.h"

namespace {

constexpr const char* kBoardTables[] = {"fg_stock_board", "fg_stock_board_colours", "fg_stock_board_sizes"};

// A member of a stock row's document as the board reads it: its text, else "".
std::string TextKey(const char* name) {
  return std::string("CASE json_type(doc, '$.") + name + "') WHEN 'text' THEN json_extract(doc, '$." + name +
         "') ELSE '' END";
}

// Per factory and style, from the stock rows' documents in id order: first and last row, rows,
// pieces, amount and weight added one by one, and the numbers of colour pairs and sizes.
std::string BoardFromDocuments(loomserve::Connection& db) {
  struct Style {
    long long first = 0, last = 0, rows = 0, pieces = 0;
    double amount = 0, weight = 0;
    std::set<std::string> colours, sizes;
  };
  std::map<std::pair<std::string, std::string>, Style> styles;
  auto rows = db.Prepare("SELECT ucode, id, " + TextKey("cKuanhao") +
                         ", json_extract(doc, '$.nJianshu'), json_extract(doc, '$.fAllAmount'), json_extract(doc, "
                         "'$.fAllWeight'), " +
                         TextKey("cMainClrName") + ", " + TextKey("cMatchClrName") + ", " + TextKey("cChiMa") +
                         " FROM f_fg_stock ORDER BY id");
  while (rows.Step()) {
    Style& s = styles[{rows.Text(0), rows.Text(2)}];
    if (s.rows++ == 0) s.first = rows.Int(1);
    s.last = rows.Int(1);
    s.pieces += rows.Int(3);
    s.amount += rows.Real(4);
    s.weight += rows.Real(5);
    s.colours.insert(rows.Text(6) + '\x1f' + rows.Text(7));
    s.sizes.insert(rows.Text(8));
  }
  std::string text;
  for (const auto& [key, s] : styles)
    text += key.first + "|" + key.second + "|" + std::to_string(s.first) + "|" + std::to_string(s.last) + "|" +
            std::to_string(s.rows) + "|" + std::to_string(s.pieces) + "|" + ExactText(s.amount) + "|" +
            ExactText(s.weight) + "|" + std::to_string(s.colours.size()) + "|" + std::to_string(s.sizes.size()) + "\n";
  return text;
}

std::string KeptBoard(loomserve::Connection& db) {
  auto rows = db.Prepare(
      "SELECT ucode, s_cKuanhao, id, last, rows, pieces, amount, weight, colours, sizes FROM fg_stock_board ORDER BY "
      "ucode, s_cKuanhao");
  std::string text;
  while (rows.Step())
    text += rows.Text(0) + "|" + rows.Text(1) + "|" + std::to_string(rows.Int(2)) + "|" + std::to_string(rows.Int(3)) +
            "|" + std::to_string(rows.Int(4)) + "|" + std::to_string(rows.Int(5)) + "|" + ExactText(rows.Real(6)) +
            "|" + ExactText(rows.Real(7)) + "|" + std::to_string(rows.Int(8)) + "|" + std::to_string(rows.Int(9)) +
            "\n";
  return text;
}

class FgStockBoardKeptTest : public KeptTablesTest {
 protected:
  // The admin's open document of the kind and issuer.
  std::string Open(const std::string& type, const std::string& issuer) {
    const HttpReply reply =
        client_->Call("GET", "/order/cy/get/main/info", "cType=" + type + "&cUserId=admin&cCusCode=" + issuer);
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    return reply.Ok() ? reply.Data()["cCode"].GetString() : "";
  }
  static std::string Line(const std::string& type, const std::string& style, const std::string& colour,
                          const std::string& size, int pieces, const std::string& price, const std::string& weight) {
    return R"({"cType":")" + type + R"(","cKuanhao":")" + style + R"(","cMainClrName":")" + colour +
           R"(","cMatchClrName":"M1","cChiMa":")" + size + R"(","nJianshu":)" + std::to_string(pieces) +
           R"(,"fPrice":)" + price + R"(,"fWeight":)" + weight + "}";
  }
  // A document of the lines into warehouse A仓, verified (its lines booked); the new lines' ids.
  std::vector<long long> Book(const std::string& type, const std::string& issuer,
                              const std::vector<std::string>& lines) {
    const std::string opened = Open(type, issuer);
    std::string list;
    for (const std::string& line : lines) list += (list.empty() ? "" : ",") + line;
    const HttpReply reply = client_->Call(
        "POST", "/order/cy/submit", "",
        R"({"sfMgnRecordDTO":{"cCode":")" + opened + R"(","cCangKu":"A仓"},"sfMgnRecordsDTOList":[)" + list + "]}");
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    const HttpReply verified = client_->Call("POST", "/order/cy/verify", "cSFCode=" + UrlEscape(opened), "");
    EXPECT_TRUE(verified.Ok()) << verified.body.substr(0, 300);
    std::vector<long long> ids;
    if (reply.Ok() && reply.Data().IsArray())
      for (const auto& id : reply.Data().GetArray()) ids.push_back(id.GetInt64());
    return ids;
  }

  std::string Board(const std::string& query, const std::string& body = "") {
    const HttpReply count = client_->Call("GET", "/order/cy/inv/count/board", query, body);
    const HttpReply page = client_->Call("GET", "/order/cy/inv/list/board", query + "&nPage=1&nSize=10000", body);
    EXPECT_TRUE(count.Ok()) << count.body.substr(0, 300);
    EXPECT_TRUE(page.Ok()) << page.body.substr(0, 300);
    return Untimed(count) + "\n" + Untimed(page) + "\n";
  }
  // The board's replies; those the kept board answers against the pass over the rows (sorted by
  // id, the board's own order, which the kept board does not answer).
  std::string Replies() {
    std::string text;
    const auto maps = [](const std::string& exact, const std::string& sort) {
      return R"({"fuzzymatchMap":{},"exactMatchMap":{)" + exact + R"(},"sortMap":{)" + sort + "}}";
    };
    for (const char* zero : {"0", "1"})
      for (const char* style : {"", "BK", "bk-2"})
        for (const std::string exact : {"", R"("cKuanhao":"BK-1")"}) {
          const std::string query =
              std::string("cKuanhao=") + style + "&nSort=0&bShowZero=" + zero + "&cCangku=" + UrlEscape("全部");
          const std::string kept = Board(query, maps(exact, ""));
          EXPECT_EQ(kept, Board(query, maps(exact, R"("ID":"a")"))) << query << " " << exact;
          text += kept;
        }
    return text + Board("cKuanhao=&cCangku=&bShowZero=0");
  }
  void ExpectKept(const std::string& step) {
    ExpectKeptAsRecomputed(
        step,
        {{"SELECT ucode, s_cKuanhao, k FROM fg_stock_board_colours ORDER BY 1, 2, 3",
          "SELECT DISTINCT ucode, " + TextKey("cKuanhao") + ", " + TextKey("cMainClrName") + " || char(31) || " +
              TextKey("cMatchClrName") + " FROM f_fg_stock ORDER BY 1, 2, 3",
          3},
         {"SELECT ucode, s_cKuanhao, k FROM fg_stock_board_sizes ORDER BY 1, 2, 3",
          "SELECT DISTINCT ucode, " + TextKey("cKuanhao") + ", " + TextKey("cChiMa") +
              " FROM f_fg_stock ORDER BY 1, 2, 3",
          3}},
        {std::begin(kBoardTables), std::end(kBoardTables)}, [this] { return Replies(); },
        [](loomserve::Connection& db) { EXPECT_EQ(KeptBoard(db), BoardFromDocuments(db)); });
  }
};

TEST_F(FgStockBoardKeptTest, TheBoardKeptEqualsTheStockRowsAfterEveryKindOfWrite) {
  // The demo's own stock rows are in other warehouses: the board's test starts without them.
  WriteStore({"DELETE FROM f_fg_stock"});
  // New positions: each row the last of its style.
  const std::vector<long long> first =
      Book("RK", "BC001",
           {Line("RK", "BK-1", "C1", "S", 3, "0.1", "0.1"), Line("RK", "BK-1", "C2", "M", 2, "0.2", "0.2"),
            Line("RK", "BK-2", "C1", "S", 1, "0.7", "0.3"), Line("RK", "BK-1", "C1", "L", 5, "0.3", "0.7"),
            Line("RK", "BK-3", "C3", "XL", 4, "1.1", "0.1")});
  ASSERT_EQ(first.size(), 5u);
  ExpectKept("stock-ins of new positions");
  // Pieces onto the first rows of their styles, and a new issuer's rows.
  Book("RK", "BC001", {Line("RK", "BK-1", "C1", "S", 2, "0.1", "0.2"), Line("RK", "BK-2", "C1", "S", 6, "0.3", "0.1")});
  Book("RK", "KH001", {Line("RK", "BK-1", "C2", "M", 1, "0.2", "0.3")});
  ExpectKept("stock-ins onto rows among their styles'");
  // A style's pieces all taken out (kept on the board with bShowZero 1).
  Book("CK", "BC001", {Line("CK", "BK-3", "C3", "XL", 4, "1.1", "0.1")});
  ExpectKept("a stock-out of a style's pieces");
  // A transfer of pieces into another warehouse: a new row, the last of its style, and pieces
  // off a row among the style's.
  const HttpReply moved = client_->Call(
      "POST", "/basic/test/fg/transfer", "",
      R"({"header":{"cTransferCode":"DB-BOARD-1","dDate":"2026-12-16","isCheck":2},"lines":[{"cKuanhao":"BK-1",)"
      R"("cMainClrName":"C1","cMatchClrName":"M1","cChima":"S","nJianshu":2,"cCangKu":"A仓","cCangKuNew":"B仓"}]})");
  ASSERT_TRUE(moved.Ok()) << moved.body.substr(0, 300);
  ExpectKept("a transfer into another warehouse");

  // A taking that counts one position short and ends.
  const HttpReply started = client_->Call("POST", "/order/cy/inv/start/check", "", "");
  ASSERT_TRUE(started.Ok()) << started.body.substr(0, 300);
  const std::string taking =
      started.Data().IsInt64() ? std::to_string(started.Data().GetInt64()) : started.Data().GetString();
  const HttpReply lines = client_->Call("GET", "/order/cy/inv/get/child/list", "id=" + taking);
  ASSERT_TRUE(lines.Ok() && lines.Data().IsArray() && !lines.Data().Empty()) << lines.body.substr(0, 300);
  const std::string counted =
      R"([{"ID":)" + std::to_string(lines.Data()[0]["ID"].GetInt64()) + R"(,"nJianshu_real":1,"cReason":""}])";
  const HttpReply saved = client_->Call("POST", "/order/cy/inv/save/list", "id=" + taking, counted);
  ASSERT_TRUE(saved.Ok()) << saved.body.substr(0, 300);
  const HttpReply ended = client_->Call("POST", "/order/cy/inv/end/check", "Id=" + taking, "");
  ASSERT_TRUE(ended.Ok()) << ended.body.substr(0, 300);
  ExpectKept("a taking ended with a difference");

  // Straight into the store: a row put back among its style's rows under a free id, documents
  // changed (amount, style, factory), rows with no style or a style of another kind, one of them
  // (of another factory) with no member the board reads.
  WriteStore({"DELETE FROM f_fg_stock WHERE id = (SELECT MIN(id) FROM f_fg_stock WHERE s_cKuanhao = 'BK-1')"});
  ExpectKept("a style's first row deleted");
  WriteStore(
      {"INSERT INTO f_fg_stock(id, ucode, doc) SELECT MIN(id) - 1, ucode, json_set(doc, '$.fAllAmount', 0.1, "
       "'$.cChiMa', 'XXL') FROM f_fg_stock WHERE s_cKuanhao = 'BK-1'",
       "UPDATE f_fg_stock SET doc = json_set(doc, '$.fAllAmount', 0.7, '$.fAllWeight', 0.1) WHERE id = (SELECT "
       "MAX(id) FROM f_fg_stock WHERE s_cKuanhao = 'BK-2')"});
  ExpectKept("a row inserted among its style's and a document's sums changed");
  WriteStore(
      {"UPDATE f_fg_stock SET doc = json_set(doc, '$.cKuanhao', 'BK-2', '$.cMainClrName', 'C9') WHERE id = "
       "(SELECT MAX(id) FROM f_fg_stock WHERE s_cKuanhao = 'BK-1')",
       "INSERT INTO f_fg_stock(ucode, doc) VALUES('DEMO01', "
       "'{\"cCangKu\":\"A仓\",\"nJianshu\":2,\"fAllAmount\":0.2}'), ('OTHER1', '{}'), ('DEMO01', "
       "'{\"cCangKu\":\"A仓\",\"cKuanhao\":7,\"nJianshu\":1,\"fAllWeight\":0.3}')"});
  ExpectKept("a row moved to another style and rows of no style");
  WriteStore(
      {"UPDATE f_fg_stock SET ucode = 'OTHER1' WHERE id = (SELECT MIN(id) FROM f_fg_stock WHERE s_cKuanhao = "
       "'BK-2')",
       "DELETE FROM f_fg_stock WHERE s_cKuanhao IS NULL AND json_extract(doc, '$.nJianshu') = 2"});
  ExpectKept("a row moved to another factory and a row of no style deleted");
  // A new style stocked again through the routes after the store's own writes.
  Book("RK", "BC001", {Line("RK", "BK-4", "C1", "S", 1, "0.1", "0.1"), Line("RK", "BK-1", "C1", "S", 1, "0.2", "0.2")});
  ExpectKept("stock-ins after the store's own writes");
}

}  // namespace

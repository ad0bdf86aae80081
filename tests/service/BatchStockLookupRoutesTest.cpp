// The batch stock page's booked-pieces lookup on loomserve: per colour and size of the order (the
// order's cells first, then the colours and sizes only lines name, each where it first occurs)
// the pieces booked of the type — of verified documents unless unverified ones are included, of
// the warehouse when one is given — and the ordered pieces less every line of the type.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BatchStockLookupRoutesTest : public SharedServerTest<BatchStockLookupRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    auto line = [](const char* document, const char* type, const char* order, const char* main, const char* info,
                   const char* size, int pieces) {
      std::string text = std::string(R"({"cSFMgnCode":")") + document + R"(","cType":")" + type + R"(","cCode":")" +
                         order + R"(","cMatchClrName":"W","nJianshu":)" + std::to_string(pieces);
      if (*main) text += std::string(R"(,"cMainClrName":")") + main + R"(","cMainClrInfo":")" + info + '"';
      if (*size) text += std::string(R"(,"cChiMa":")") + size + '"';
      return text + "}";
    };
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
        line("BL-D1", "RK", "BL-2", "A", "红", "S", 100) + "]}";
    HttpReply stored = admin.Call("POST", "/basic/test/reconciliation/records", "", records);
    ASSERT_TRUE(stored.Ok()) << stored.body;
  }

 protected:
  // Each row as "main info match size booked/unsent".
  std::vector<std::string> Booked(const std::string& order, const std::string& type, const std::string& warehouse,
                                  bool includeUnchecked) {
    HttpReply reply = client_.Call("GET", "/order/cy/sf/multiinput/jianshu2",
                                   "cCode=" + UrlEscape(order) + "&cType=" + type + "&cCangKu=" + UrlEscape(warehouse) +
                                       "&bIncludeUnCheck=" + (includeUnchecked ? "1" : "0"));
    std::vector<std::string> rows;
    EXPECT_TRUE(reply.Ok()) << reply.body;
    if (!reply.Ok()) return rows;
    for (const auto& row : reply.Data().GetArray()) {
      EXPECT_EQ(std::string(row["cCode"].GetString()), order);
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
    EXPECT_EQ(Booked(c.order, c.type, c.warehouse, c.includeUnchecked), c.rows);
  }
}

}  // namespace

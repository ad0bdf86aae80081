// A stock taking on loomserve: its start writes one line per stock position with pieces (the
// rows of the issuers of a position summed, the texts of its first row, counted 0), in the order
// of each position's first row; a second start waits for the open one, and a cancelled taking
// leaves no line behind.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kLineTexts[] = {"cKuanhao",      "cCangKu",           "cMainClrName",
                                      "cMainClrInfo",  "cMainClrCylinder",  "cMatchClrName",
                                      "cMatchClrInfo", "cMatchClrCylinder", "cChiMa"};

class StockTakingRoutesTest : public SharedServerTest<StockTakingRoutesTest> {
 public:
  // Stock rows of two issuers over shared positions beside the demo's own.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient client(server);
    client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    const HttpReply bulk = client.Call("POST", "/basic/test/fg/stock/bulk", "", R"({"rows":600})");
    ASSERT_TRUE(bulk.Ok()) << bulk.body;
  }

 protected:
  // A line as "texts | book pieces | counted pieces".
  static std::string LineText(const rapidjson::Value& line, const char* booked, const char* counted) {
    std::string text;
    for (const char* name : kLineTexts) {
      const auto member = line.FindMember(name);
      text +=
          (member != line.MemberEnd() && member->value.IsString() ? member->value.GetString() : "") + std::string(" ");
    }
    text += "| " + std::to_string(line[booked].GetInt64());
    if (counted) text += " | " + std::to_string(line[counted].GetInt64());
    return text;
  }
  // The stock positions with pieces as the merged list shows them, first row first, as the
  // taking's lines should read.
  std::vector<std::string> PositionsWithPieces() {
    const HttpReply reply =
        client_.Call("GET", "/order/cy/inv/list", "cKuanhao=&cCangku=&bFDF=1&bShowZero=1&nPage=1&nSize=10000");
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    std::vector<std::pair<long long, std::string>> rows;
    if (reply.Ok())
      for (const auto& row : reply.Data()["sfMgnInventoryDTOList"].GetArray())
        if (row["nJianshu"].GetInt64() > 0) rows.emplace_back(row["ID"].GetInt64(), LineText(row, "nJianshu", nullptr));
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (const auto& [id, text] : rows) out.push_back(text + " | 0");
    return out;
  }
  long long Start() {
    const HttpReply started = client_.Call("POST", "/order/cy/inv/start/check", "", "");
    EXPECT_TRUE(started.Ok()) << started.body.substr(0, 300);
    if (!started.Ok()) return 0;
    return started.Data().IsInt64() ? started.Data().GetInt64() : std::stoll(started.Data().GetString());
  }
  // The taking's lines in id order; each holds exactly the taking's members.
  std::vector<std::string> Lines(long long taking) {
    const HttpReply reply = client_.Call("GET", "/order/cy/inv/get/child/list", "id=" + std::to_string(taking));
    EXPECT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
    std::vector<std::pair<long long, std::string>> lines;
    if (reply.Ok())
      for (const auto& line : reply.Data().GetArray()) {
        EXPECT_EQ(line["id_Inventory"].GetInt64(), taking);
        EXPECT_STREQ(line["cReason"].GetString(), "");
        EXPECT_EQ(line.MemberCount(), 15u) << "ID, the factory, the taking, ten texts and two counts";
        lines.emplace_back(line["ID"].GetInt64(), LineText(line, "nJianshu_kc", "nJianshu_real"));
      }
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    std::vector<std::string> out;
    for (const auto& [id, text] : lines) out.push_back(text);
    return out;
  }
  void Cancel(long long taking) {
    EXPECT_TRUE(client_.Call("POST", "/order/cy/inv/cancel/check", "Id=" + std::to_string(taking), "").Ok());
  }
};

TEST_F(StockTakingRoutesTest, StartingWritesALinePerPositionWithPiecesInTheOrderOfItsFirstRow) {
  const std::vector<std::string> positions = PositionsWithPieces();
  ASSERT_GT(positions.size(), 300u);
  const long long taking = Start();
  ASSERT_GT(taking, 0);
  EXPECT_EQ(Lines(taking), positions);
  Cancel(taking);
}

TEST_F(StockTakingRoutesTest, AnOpenTakingRefusesASecondStartAndACancelledOneLeavesNoLine) {
  const long long first = Start();
  ASSERT_GT(first, 0);
  const size_t lines = Lines(first).size();
  ASSERT_GT(lines, 0u);
  const HttpReply again = client_.Call("POST", "/order/cy/inv/start/check", "", "");
  EXPECT_FALSE(again.Ok());
  EXPECT_NE(again.body.find("请结束上次盘点记录后重新开始盘点"), std::string::npos) << again.body;
  Cancel(first);
  EXPECT_TRUE(Lines(first).empty());
  const long long second = Start();
  ASSERT_GT(second, first);
  EXPECT_EQ(Lines(second).size(), lines);
  EXPECT_TRUE(Lines(first).empty());
  Cancel(second);
}

}  // namespace

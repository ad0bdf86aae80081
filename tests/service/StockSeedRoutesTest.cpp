// The seed's finished-goods series on loomserve: sixty documents of each kind over three months,
// verified and open, stock that equals the booked lines, the styles with their main pictures, and
// a stock-in a deletion can take back beside one it cannot.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class StockSeedRoutesTest : public SharedServerTest<StockSeedRoutesTest> {
 protected:
  struct Document {
    long long id = 0;
    std::string date;
    bool verified = false;
  };
  // The series' documents of the type (codes ending in 101), open ones included, by code.
  std::map<std::string, Document> Series(const std::string& type) {
    HttpReply reply = client_.Call("GET", "/order/cy/get/main",
                                   "cType=" + type + "&startDate=&endDate=&nIncludeUnCheck=1&nPage=1&nSize=1000");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, Document> series;
    if (!reply.Ok()) return series;
    for (const auto& doc : reply.Data().GetArray()) {
      const std::string code = doc["cCode"].GetString();
      if (code.size() == 13 && code.ends_with("101"))
        series[code] = {doc["ID"].GetInt64(), doc["dDate"].GetString(), doc["bIsCheck"].GetInt64() == 1};
    }
    return series;
  }
  // Pieces of the style's stock rows per issuer, in stored order, as "warehouse colour size issuer".
  std::map<std::string, long long> Stock(const std::string& style) {
    HttpReply reply =
        client_.Call("GET", "/order/cy/inv/list", "cKuanhao=" + style + "&cCangku=&bFDF=0&nPage=1&nSize=100");
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, long long> pieces;
    if (!reply.Ok()) return pieces;
    for (const auto& row : reply.Data()["sfMgnInventoryDTOList"].GetArray())
      pieces[std::string(row["cCangKu"].GetString()) + " " + row["cMainClrName"].GetString() + " " +
             row["cChiMa"].GetString() + " " + row["cCusCode"].GetString()] = row["nJianshu"].GetInt64();
    return pieces;
  }
  HttpReply Delete(const std::string& code, long long id) {
    return client_.Call("POST", "/order/cy/del/main", "",
                        R"({"cucode":")" + server_->FactoryCode() + R"(","cmemo":"","mapSFCode":{")" +
                            std::to_string(id) + R"(":")" + code + R"("}})");
  }
};

TEST_F(StockSeedRoutesTest, EachKindHasSixtyDocumentsOverThreeMonthsVerifiedAndOpen) {
  for (const char* type : {"RK", "CK", "FH", "TH"}) {
    SCOPED_TRACE(type);
    const auto series = Series(type);
    ASSERT_EQ(series.size(), 60u);
    std::set<std::string> months;
    int open = 0;
    for (const auto& [code, doc] : series) {
      months.insert(doc.date.substr(0, 7));
      open += doc.verified ? 0 : 1;
    }
    EXPECT_EQ(months, (std::set<std::string>{"2025-09", "2025-10", "2025-11", "2025-12"}));
    EXPECT_EQ(open, 8);
  }
}

TEST_F(StockSeedRoutesTest, StockIsTheSumOfTheBookedLines) {
  // KC-2026-02, A仓 under BC001, both rounds verified: 2 × (10 − 2), 2 × (12 + 1), 2 × 14; the shipping
  // lines move nothing.
  EXPECT_EQ(Stock("KC-2026-02"), (std::map<std::string, long long>{
                                     {"A仓 C03 M BC001", 16}, {"A仓 C05 L BC001", 26}, {"A仓 C01 XL BC001", 28}}));
  // KC-2026-05, A仓 under KH001, its second round open: one round's stock only.
  EXPECT_EQ(Stock("KC-2026-05"), (std::map<std::string, long long>{
                                     {"A仓 C03 S KH001", 8}, {"A仓 C05 M KH001", 13}, {"A仓 C01 L KH001", 14}}));
  // KC-2026-07: its first round open, the second verified.
  EXPECT_EQ(Stock("KC-2026-07").size(), 3u);
}

TEST_F(StockSeedRoutesTest, AStockInWhoseGoodsRemainIsDeletedAndALoneOneIsNot) {
  const auto series = Series("RK");
  // The second stock-in of KC-2026-02 (round 31, 2025-11-03): the first round's stock remains.
  const auto second = series.find("RK20251103101");
  ASSERT_NE(second, series.end());
  HttpReply deleted = Delete(second->first, second->second.id);
  EXPECT_TRUE(deleted.Ok()) << deleted.body;
  EXPECT_EQ(Stock("KC-2026-02"), (std::map<std::string, long long>{
                                     {"A仓 C03 M BC001", 6}, {"A仓 C05 L BC001", 14}, {"A仓 C01 XL BC001", 14}}));
  // The only verified stock-in of KC-2026-05 (round 4, 2025-09-23): its stock-out took 2 of 10.
  const auto lone = series.find("RK20250923101");
  ASSERT_NE(lone, series.end());
  HttpReply refused = Delete(lone->first, lone->second.id);
  EXPECT_FALSE(refused.Ok()) << refused.body;
  EXPECT_EQ(Stock("KC-2026-05").at("A仓 C03 S KH001"), 8);
}

TEST_F(StockSeedRoutesTest, TheStylesAreInTheLibraryWithTheirMainPictures) {
  HttpReply count = client_.Call("GET", "/basic/style/get/count", "cStyleNo=KC-2026-");
  ASSERT_TRUE(count.Ok()) << count.body;
  ASSERT_TRUE(count.Data().IsInt64()) << count.body;
  EXPECT_EQ(count.Data().GetInt64(), 30);
  // The series' first and last style, the seed order's style and the transfer style: the main
  // picture of each (the first with its digest in upper case, the last with a climbing path).
  const struct {
    const char* style;
    const char* picture;  // "" for none
    const char* path;     // a part of the key
    bool upperDigest;
  } cases[] = {{"KC-2026-01", "KC-2026-01.png", "/款式库/KC-2026-01/图片文件/", true},
               {"KC-2026-30", "KC-2026-30.png", "/款式库/KC-2026-30/../图片文件/", false},
               {"KT-2026-DB", "kt-db-front.jpg", "/款式库/KT-2026-DB/图片文件/", true},
               {"K2026-01", "", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    HttpReply info = client_.Call("GET", "/basic/style/get/info", std::string("cStyleNo=") + c.style);
    ASSERT_TRUE(info.Ok() && info.Data().IsObject()) << info.body;
    const long long id = info.Data()["ID"].GetInt64();
    HttpReply pictures = client_.Call("GET", "/order/file/get/styles/main/pic", "Ids=" + std::to_string(id));
    ASSERT_TRUE(pictures.Ok() && pictures.Data().IsArray()) << pictures.body;
    if (!*c.picture) {
      EXPECT_EQ(pictures.Data().Size(), 0u);
      continue;
    }
    ASSERT_EQ(pictures.Data().Size(), 1u);
    const auto& picture = pictures.Data()[0];
    EXPECT_EQ(std::string(picture["cFileName"].GetString()), c.picture);
    EXPECT_NE(std::string(picture["cRelativePath"].GetString()).find(c.path), std::string::npos);
    const std::string digest = picture["cFileMD5"].GetString();
    EXPECT_EQ(digest.find_first_of(c.upperDigest ? "abcdef" : "ABCDEF"), std::string::npos) << digest;
  }
}

}  // namespace

// The stock query's lookups and the stock taking against loomserve: the orders behind a stock
// position with either issuer flag, the stock change statistics per period from the movements,
// and a stock taking started, saved (all lines or none), ended and cancelled, while every movement
// is refused and no stock row changes.
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBInventoryRecord.h"
#include "DBListBody.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// This year's date of the month ("YYYY-MM-15 09:00:00"), and the current month.
std::string MonthDate(int month) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-15 09:00:00", local.tm_year + 1900, month);
  return text;
}
int ThisMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mon + 1;
}

// One verified document of one line for the style: its JSON in the seed's form.
std::string Document(const std::string& code, const std::string& type, const std::string& date,
                     const std::string& style, const std::string& size, int pieces, double amount,
                     const std::string& order = "", const std::string& customer = "BC001",
                     const std::string& warehouse = "统计仓") {
  return R"({"header":{"cCode":")" + code + R"(","cType":")" + type + R"(","cCangKu":")" + warehouse +
         R"(","dDate":")" + date + R"(","cMaker":"admin","bIsCheck":1},"lines":[{"cKuanhao":")" + style +
         R"(","cCode":")" + order + R"(","cCusCode":")" + customer +
         R"(","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":")" +
         size + R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fPrice":)" + std::to_string(amount) + "}]}";
}

// Stores the documents and books them; fails unless all were stored.
void Insert(const std::string& documents, int count) {
  ASSERT_EQ(
      HttpPostGetData(u"/basic/test/stock/documents/insert", CString(("[" + documents + "]").c_str()), CString(), TRUE),
      count);
}

class StockTakingE2e : public httpstest::HttpsE2eTest {
 protected:
  void TearDown() override {
    // No test leaves a taking open for the next.
    CDBInventoryRecordDataList takings;
    takings.RequestList(CString());
    for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i)
      if (takings.GetAtIndex(i)->dDateEnd.IsEmpty()) CDBInventoryRecordData::RequestCancel(takings.GetAtIndex(i)->ID);
    httpstest::HttpsE2eTest::TearDown();
  }
  static int OpenTaking() {
    CDBInventoryRecordDataList takings;
    takings.RequestList(CString());
    for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i)
      if (takings.GetAtIndex(i)->dDateEnd.IsEmpty()) return takings.GetAtIndex(i)->ID;
    return 0;
  }
  static std::unique_ptr<CDBSFMgnInventoryList> AllStock() {
    auto stock = std::make_unique<CDBSFMgnInventoryList>();
    stock->RequestPage(CString(), u"全部", 1, 1, 1, 10000, CDBListRequestBody());
    return stock;
  }
  static std::vector<std::pair<CString, int>> StockRows() {
    std::vector<std::pair<CString, int>> rows;
    const auto stock = AllStock();
    for (int i = 0; i < static_cast<int>(stock->GetCount()); ++i) {
      const CDBSFMgnInventory* row = stock->GetAtIndex(i);
      rows.emplace_back(row->cKuanhao + u"|" + row->cCangKu + u"|" + row->cMainClrName + u"|" + row->cChiMa,
                        row->nJianshu);
    }
    return rows;
  }
  static std::unique_ptr<CStandardResult> Save(int id, const CString& body) {
    return CDBInventoryRecordsDataList::RequestSave(id, body);
  }
};

TEST_F(StockTakingE2e, TheOrdersBehindAPositionFollowTheIssuerFlag) {
  Insert(Document("RK-WO-1", "RK", MonthDate(1), "KS-WO", "M", 3, 30, "WO-B", "BC001") + "," +
             Document("RK-WO-2", "RK", MonthDate(1), "KS-WO", "M", 2, 20, "WO-A", "KH001") + "," +
             Document("RK-WO-3", "RK", MonthDate(1), "KS-WO", "M", 1, 10, "WO-B", "BC001") + "," +
             Document("RK-WO-4", "RK", MonthDate(1), "KS-WO", "L", 1, 10, "WO-C", "BC001"),
         4);
  struct Case {
    const char16_t* warehouse;
    const char16_t* customer;
    int bFDF;
    std::vector<CString> orders;
  };
  // The page sends bFDF 1 for a row counted per issuer, 0 for a row merged over the issuers.
  const Case cases[] = {
      {u"统计仓", u"BC001", 1, {u"WO-B"}},
      {u"统计仓", u"KH001", 1, {u"WO-A"}},
      {u"统计仓", u"BC001", 0, {u"WO-B", u"WO-A"}},
      {u"全部", u"", 0, {u"WO-B", u"WO-A"}},
      {u"另一仓", u"", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.warehouse).ToUtf8() << " " << c.bFDF);
    EXPECT_EQ(
        CDBSFMgnInventoryList::RequestOrdersOfStock(u"KS-WO", c.warehouse, u"C01", u"C02", u"M", c.customer, c.bFDF),
        c.orders);
  }
  // The detail reads "全部" as every warehouse too.
  CDBSFMgnRecordsList lines;
  ASSERT_TRUE(lines.RequestStockDetail(u"KS-WO", u"全部", u"C01", u"C02", u"M", CString(), 0));
  EXPECT_EQ(lines.GetCount(), 3);
}

TEST_F(StockTakingE2e, TheStatisticsAreTheStockAtEachPeriodsEndFromTheMovements) {
  const int month = ThisMonth();
  const auto before = CDBSFMgnInventoryList::RequestChangeStatistics(2);
  ASSERT_EQ(static_cast<int>(before.size()), month);
  // Movements of a style of its own in January and this month: in, in, out.
  Insert(Document("RK-ST-1", "RK", MonthDate(1), "KS-STAT", "S", 10, 100.5) + "," +
             Document("RK-ST-2", "RK", MonthDate(month), "KS-STAT", "M", 4, 40) + "," +
             Document("CK-ST-3", "CK", MonthDate(month), "KS-STAT", "S", 3, 30.25),
         3);
  const auto after = CDBSFMgnInventoryList::RequestChangeStatistics(2);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [number, period] : after) {
    SCOPED_TRACE(number);
    const CStockChangePeriod& was = before.at(number);
    const bool current = number == month;
    EXPECT_EQ(period.nAllJianshu - was.nAllJianshu, current ? 11 : 10);
    EXPECT_NEAR(period.fAllJE - was.fAllJE, current ? 110.25 : 100.5, 0.001);
    EXPECT_EQ(period.nAllCount - was.nAllCount, 1);
  }
  // The last period is the stock the rows hold.
  const auto stock = AllStock();
  EXPECT_EQ(after.rbegin()->second.nAllJianshu, stock->nStyleJianshu);
  EXPECT_NEAR(after.rbegin()->second.fAllJE, stock->dStyleAllAmount, 0.005);
  // Quarters and halves number the periods up to today's.
  EXPECT_EQ(static_cast<int>(CDBSFMgnInventoryList::RequestChangeStatistics(0).size()), (month + 2) / 3);
  EXPECT_EQ(static_cast<int>(CDBSFMgnInventoryList::RequestChangeStatistics(1).size()), (month + 5) / 6);
  EXPECT_TRUE(CDBSFMgnInventoryList::RequestChangeStatistics(7).empty());
}

TEST_F(StockTakingE2e, ATakingStartsWithEveryStockRowAndRefusesMovementsUntilItEnds) {
  const auto rowsBefore = StockRows();
  const std::unique_ptr<CStandardResult> started = CDBInventoryRecordData::RequestStart();
  ASSERT_TRUE(started && started->IsSuccess()) << (started ? started->mesg.ToUtf8() : "no reply");
  const int id = OpenTaking();
  ASSERT_GT(id, 0);
  CDBInventoryRecordsDataList lines;
  lines.RequestList(id);
  std::map<CString, int> book;
  for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
    const CDBInventoryRecordsData* line = lines.GetAtIndex(i);
    EXPECT_EQ(line->nJianshu_real, 0);
    EXPECT_GT(line->nJianshu_kc, 0);
    book[line->cKuanhao + u"|" + line->cCangKu + u"|" + line->cMainClrName + u"|" + line->cChiMa] += line->nJianshu_kc;
  }
  std::map<CString, int> stock;
  for (const auto& [key, pieces] : rowsBefore)
    if (pieces > 0) stock[key] += pieces;
  EXPECT_EQ(book, stock);

  // A second start, and any movement, is refused while it is open.
  const std::unique_ptr<CStandardResult> again = CDBInventoryRecordData::RequestStart();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->code, u"100409");
  EXPECT_EQ(HttpPostGetData(u"/basic/test/stock/documents/insert",
                            CString(("[" + Document("RK-TK-1", "RK", MonthDate(1), "KS-TK", "S", 1, 1) + "]").c_str()),
                            CString(), TRUE),
            0);

  // A save goes whole or not at all: a foreign line id refuses the new line beside it.
  CDBInventoryRecordsData added;
  added.ID = 0;
  added.id_Inventory = id;
  added.cKuanhao = u"KS-2024-001";
  added.cCangKu = u"二号仓";
  added.cMainClrName = u"C01";
  added.cMainClrCylinder = u"G1";
  added.cMatchClrName = u"C02";
  added.cMatchClrCylinder = u"G2";
  added.cChiMa = u"S";
  added.nJianshu_real = 5;
  CDBInventoryRecordsData foreign;
  foreign.Copy(added);
  foreign.ID = 999999;
  const CString addedJson = CDBInventoryRecordsDataList::LineJson(added);
  const auto refused = Save(id, u"[" + addedJson + u"," + CDBInventoryRecordsDataList::LineJson(foreign) + u"]");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->IsSuccess());
  CDBInventoryRecordsDataList unchanged;
  unchanged.RequestList(id);
  EXPECT_EQ(unchanged.GetCount(), lines.GetCount());

  // A negative count is refused; a count and a new line are stored, the new line's book pieces
  // from the stock of its position.
  CDBInventoryRecordsData first;
  first.Copy(*lines.GetAtIndex(0));
  first.nJianshu_real = -1;
  EXPECT_FALSE(Save(id, u"[" + CDBInventoryRecordsDataList::LineJson(first) + u"]")->IsSuccess());
  first.nJianshu_real = 7;
  first.cReason = u"少\"一件";
  const auto saved = Save(id, u"[" + CDBInventoryRecordsDataList::LineJson(first) + u"," + addedJson + u"]");
  ASSERT_TRUE(saved && saved->IsSuccess()) << (saved ? saved->mesg.ToUtf8() : "no reply");
  CDBInventoryRecordsDataList after;
  after.RequestList(id);
  ASSERT_EQ(after.GetCount(), lines.GetCount() + 1);
  const CDBInventoryRecordsData* counted = after.FindByID(first.ID);
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->nJianshu_real, 7);
  EXPECT_EQ(counted->cReason, u"少\"一件");
  EXPECT_EQ(counted->nJianshu_kc, lines.GetAtIndex(0)->nJianshu_kc);
  const CDBInventoryRecordsData* newLine = after.GetAtIndex(static_cast<int>(after.GetCount()) - 1);
  EXPECT_GT(newLine->ID, 0);
  EXPECT_EQ(newLine->nJianshu_kc, stock[u"KS-2024-001|二号仓|C01|S"]);
  EXPECT_EQ(newLine->nJianshu_real, 5);

  // Ending books the counted differences: each counted position moves by its count less its book
  // pieces, every position left uncounted stays; the ended taking takes no save, no end and no cancel.
  const auto bySize = [](const std::vector<std::pair<CString, int>>& rows) {
    std::map<CString, int> sums;
    for (const auto& [key, pieces] : rows) sums[key] += pieces;
    std::erase_if(sums, [](const auto& sum) { return sum.second == 0; });
    return sums;
  };
  auto expected = bySize(rowsBefore);
  const auto keyOf = [](const CDBInventoryRecordsData& line) {
    return line.cKuanhao + u"|" + line.cCangKu + u"|" + line.cMainClrName + u"|" + line.cChiMa;
  };
  expected[keyOf(*counted)] += counted->nJianshu_real - counted->nJianshu_kc;
  expected[keyOf(*newLine)] += newLine->nJianshu_real - newLine->nJianshu_kc;
  std::erase_if(expected, [](const auto& sum) { return sum.second == 0; });
  const auto ended = CDBInventoryRecordData::RequestEnd(id);
  ASSERT_TRUE(ended && ended->IsSuccess());
  EXPECT_EQ(OpenTaking(), 0);
  EXPECT_EQ(bySize(StockRows()), expected);
  for (const auto& reply : {Save(id, u"[" + CDBInventoryRecordsDataList::LineJson(first) + u"]"),
                            CDBInventoryRecordData::RequestEnd(id), CDBInventoryRecordData::RequestCancel(id)}) {
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, u"100409");
  }
  EXPECT_FALSE(Save(999999, u"[]")->IsSuccess());
}

TEST_F(StockTakingE2e, ACancelledTakingGoesWithItsLines) {
  ASSERT_TRUE(CDBInventoryRecordData::RequestStart()->IsSuccess());
  const int id = OpenTaking();
  ASSERT_GT(id, 0);
  const auto cancelled = CDBInventoryRecordData::RequestCancel(id);
  ASSERT_TRUE(cancelled && cancelled->IsSuccess());
  EXPECT_EQ(OpenTaking(), 0);
  CDBInventoryRecordsDataList lines;
  lines.RequestList(id);
  EXPECT_EQ(lines.GetCount(), 0);
  CDBInventoryRecordDataList takings;
  takings.RequestList(CString());
  for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i) EXPECT_NE(takings.GetAtIndex(i)->ID, id);
  // The seed's ended taking keeps its lines.
  bool ended = false;
  for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i) ended |= !takings.GetAtIndex(i)->dDateEnd.IsEmpty();
  EXPECT_TRUE(ended);
}

}  // namespace

// Finished-goods stock against loomserve: after each booking, deletion and transfer the stock rows
// and the statistics equal the sums of the booked lines read back; documents, stock takings and
// transfers through their records; no stale rows once the service is gone.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DBInventoryRecord.h"
#include "DBKanBanKC.h"
#include "DBListBody.h"
#include "DBProcess.h"
#include "DBProinvtrans.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "DBShouhuoRecord.h"
#include "DBTransceiveRecords.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"
#include "StockDetailSigns.h"

namespace {

// The session's factory code as the service holds it.
CString Factory() {
  // The conversion works on a local copy, so the session keeps the code as it was entered. Request
  // bodies and the deletion calls below pass this upper-case form as the user's own factory.
  CString code = GetHttpSessionValues().strFactoryCode;
  code.MakeUpper();
  return code;
}

// Default style of LineJson, BookedLines and Stock, so the cases that use the defaults book onto
// one shared style. The board case swaps this text for its own style with Replace, so it must not
// turn up in another member of a line.
constexpr const char16_t* kStyle = u"FG-E2E";
constexpr const char16_t* kWarehouse = u"测试仓";

// One flat JSON object for Book; several are joined with commas by the caller. Values go in
// unescaped, so they must hold no quotes or backslashes. The object has exactly one closing brace,
// which the first case counts to know how many lines it booked. The price is the amount of the
// whole line, not of one piece: 10 pieces are booked with 100.0.
CString LineJson(const char16_t* size, int pieces, double price, double weight, const char16_t* issuer = u"KH001",
                 const char16_t* style = kStyle) {
  CString line;
  line.Format(
      u"{\"cKuanhao\":\"%s\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\",\"cMainClrCylinder\":\"G1\","
      u"\"cMatchClrName\":\"C02\",\"cMatchClrInfo\":\"米白\",\"cMatchClrCylinder\":\"G2\",\"cChiMa\":\"%s\","
      u"\"cCusCode\":\"%s\",\"cCusName\":\"客户\",\"nJianshu\":%d,\"fPrice\":%.2f,\"fWeight\":%.4f}",
      style, size, issuer, pieces, price, weight);
  return line;
}

// The helpers give two separate readings of the same stock: BookedLines adds up the document lines
// with their signs, and Stock asks the service for its stock page. A case gets a code from
// NewDocument, books onto it with Book, then compares the two readings.
class FinishedStockE2e : public httpstest::HttpsE2eTest {
 protected:
  // A new document of the type in the test warehouse; its code.
  CString NewDocument(const char16_t* type) {
    // The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed request the case therefore goes on with whatever code the
    // header holds, possibly an empty one.
    CDBSFMgnRecordData header;
    EXPECT_EQ(CDBSFMgnRecordData::RequestNewCode(header, type, u"KH001", u"e2e", kWarehouse, 1, 0, u"admin"), 1);
    EXPECT_EQ(header.cType, CString(type));
    return header.cCode;
  }
  // Books the lines onto the document; the service's answer.
  std::unique_ptr<CStandardResult> Book(const CString& code, const CString& lines) {
    // The returned pointer is owned by the caller and may be null when no reply came, so callers
    // test the pointer before IsSuccess. The lines are placed between the brackets as they stand:
    // they must already be comma-separated objects without brackets of their own.
    return std::unique_ptr<CStandardResult>(HttpPostGetResult(
        u"/basic/test/fg/lines/book", u"{\"cCode\":\"" + code + u"\",\"lines\":[" + lines + u"]}", CString(), TRUE));
  }
  // Starts at zero, so an empty list of lines gives a stock of nothing.
  struct Sums {
    int pieces = 0;
    double amount = 0, weight = 0;
  };
  // The signed sums of the booked lines behind the stock of a size, every issuer's
  // (RequestStockDetail as the list merged over the issuers asks it).
  Sums BookedLines(const char16_t* size, const char16_t* warehouse = kWarehouse) {
    // The empty issuer with flag 0 asks for the lines of all issuers. A failed request is reported
    // but does not stop the case; what is left in the list is then added up.
    CDBSFMgnRecordsList lines;
    EXPECT_TRUE(lines.RequestStockDetail(kStyle, warehouse, u"C01", u"C02", size, CString(), 0));
    Sums s;
    for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
      const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
      // By the figures expected in this file, stock-ins (RK) and returns (TH) count up, stock-outs
      // (CK) count down and shipments (FH) count nothing. Size S after the first three steps of
      // the next case: 10 + 5 - 4 + 2 = 13 pieces. The price is added without multiplying by
      // pieces, since it is the line's amount: 100 + 50 - 40 + 20 = 130.
      const int sign = StockSign(line->cType);
      s.pieces += sign * line->nJianshu;
      s.amount += sign * line->fPrice;
      s.weight += sign * line->fWeight;
    }
    return s;
  }
  // The stock page of the style in the warehouse, per issuer (bFDF 0) or merged (1).
  std::unique_ptr<CDBSFMgnInventoryList> Stock(int bFDF, int showZero = 1, const char16_t* warehouse = kWarehouse) {
    // RequestPage gives no result here, so a failure shows as an empty list with zero statistics.
    // One page of 100 rows is read; a case that adds up the rows relies on its position having no
    // more than that.
    auto stock = std::make_unique<CDBSFMgnInventoryList>();
    stock->RequestPage(kStyle, warehouse, showZero, bFDF, 1, 100, CDBListRequestBody());
    return stock;
  }
};

// The steps build on each other, so each one's expected stock holds only after those before it.
// The total over the style also needs S and XL to be the only sizes of this style booked in this
// warehouse.
TEST_F(FinishedStockE2e, StockEqualsTheBookedLinesAfterEveryStep) {
  const CString in = NewDocument(u"RK"), out = NewDocument(u"CK"), back = NewDocument(u"TH"), ship = NewDocument(u"FH"),
                emptied = NewDocument(u"CK");
  ASSERT_FALSE(in.IsEmpty());
  EXPECT_NE(in, out);
  // Both are stock-out documents for the same issuer and user, yet RequestNewCode gives each its
  // own code. RequestMainInfo differs: asked twice, it returns the same open document, as a later
  // case checks.
  EXPECT_NE(out, emptied);
  // Size S runs 15, 15 - 4 = 11, 11 + 2 = 13, then stays at 13 through the shipment and the XL
  // stock-out. XL holds its 3 pieces until the last step takes them all.
  struct Step {
    const char* what;
    CString code;
    CString lines;
    int pieces;      // the stock of size S afterwards, all issuers
    bool xlNothing;  // size XL (one issuer) holds no pieces afterwards
  } steps[] = {
      {"stock-in", in,
       LineJson(u"S", 10, 100.0, 3.0) + u"," + LineJson(u"S", 5, 50.0, 1.5, u"KH003") + u"," +
           LineJson(u"XL", 3, 30.0, 0.9),
       15, false},
      {"stock-out", out, LineJson(u"S", 4, 40.0, 1.2), 11, false},
      {"return", back, LineJson(u"S", 2, 20.0, 0.6), 13, false},
      {"shipping moves nothing", ship, LineJson(u"S", 6, 60.0, 1.8), 13, false},
      {"a size taken to nothing", emptied, LineJson(u"XL", 3, 30.0, 0.9), 13, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto booked = Book(step.code, step.lines);
    ASSERT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : "no reply");
    CDBSFMgnRecordsList document;
    ASSERT_EQ(document.RequestByDocument(step.code), 1);
    // Each line object closes with one brace and nests nothing, so counting closing braces counts
    // the lines. The first step has 3, the others 1.
    EXPECT_EQ(static_cast<int>(document.GetCount()), std::count(step.lines.str().begin(), step.lines.str().end(), u'}'))
        << "every booked line read back";
    // Holds S first, to be checked on its own, and is then widened with XL below to the total of
    // the whole style, which is what the page statistics report.
    Sums sums = BookedLines(u"S");
    EXPECT_EQ(sums.pieces, step.pieces);
    const Sums xl = BookedLines(u"XL");
    EXPECT_EQ(xl.pieces, step.xlNothing ? 0 : 3);
    sums.pieces += xl.pieces;
    sums.amount += xl.amount;
    sums.weight += xl.weight;
    for (int bFDF : {0, 1})
      for (int showZero : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "bFDF " << bFDF << " bShowZero " << showZero);
        const auto stock = Stock(bFDF, showZero);
        int pieces = 0;
        double amount = 0, weight = 0;
        for (int i = 0; i < static_cast<int>(stock->GetCount()); ++i) {
          pieces += stock->GetAtIndex(i)->nJianshu;
          amount += stock->GetAtIndex(i)->fAllAmount;
          weight += stock->GetAtIndex(i)->fAllWeight;
        }
        // Size S of two issuers apart or merged, and the XL row unless it is empty and hidden.
        const bool xlShown = !step.xlNothing || showZero == 1;
        // The flag decides whether the S rows of KH001 and KH003 stay apart. After the stock-in
        // there are 2 + 1 = 3 rows per issuer and 1 + 1 = 2 merged. After the last step, with
        // empty rows hidden, the merged list is down to the single S row.
        EXPECT_EQ(stock->GetCount(), (bFDF == 0 ? 2 : 1) + (xlShown ? 1 : 0));
        // With empty rows shown, the XL row must still be there with 0 pieces, and as the last
        // row, after size S.
        if (step.xlNothing && xlShown) {
          EXPECT_EQ(stock->GetAtIndex(static_cast<int>(stock->GetCount()) - 1)->nJianshu, 0);
        }
        // The rows, the page statistics and the booked lines must agree with one another. Amounts
        // and weights are compared with a small tolerance because sums of doubles need not match
        // to the last bit.
        EXPECT_EQ(pieces, sums.pieces);
        EXPECT_NEAR(amount, sums.amount, 1e-6);
        EXPECT_NEAR(weight, sums.weight, 1e-6);
        EXPECT_EQ(stock->nStyleJianshu, sums.pieces);
        // One style is counted once, however many sizes and issuers have rows.
        EXPECT_EQ(stock->nStyleNums, 1);
        EXPECT_NEAR(stock->dStyleAllAmount, sums.amount, 1e-6);
        EXPECT_NEAR(stock->dStyleAllWeight, sums.weight, 1e-6);
        // Each row per issuer is the sum of that issuer's booked lines of its size.
        if (bFDF == 0)
          for (int i = 0; i < static_cast<int>(stock->GetCount()); ++i) {
            const CDBSFMgnInventory* row = stock->GetAtIndex(i);
            CDBSFMgnRecordsList behind;
            // The page asks the detail of a row counted per issuer with bFDF 1.
            ASSERT_TRUE(behind.RequestStockDetail(kStyle, kWarehouse, u"C01", u"C02", row->cChiMa, row->cCusCode, 1));
            // After the return, KH001 has 10 - 4 + 2 = 8 pieces of S and KH003 has 5, which
            // together make the 13 of the merged row. An emptied XL row still has its lines behind
            // it: 3 - 3 = 0.
            int issuerPieces = 0;
            for (int j = 0; j < static_cast<int>(behind.GetCount()); ++j) {
              EXPECT_EQ(behind.GetAtIndex(j)->cCusCode, row->cCusCode);
              issuerPieces += StockSign(behind.GetAtIndex(j)->cType) * behind.GetAtIndex(j)->nJianshu;
            }
            EXPECT_EQ(issuerPieces, row->nJianshu) << row->cCusCode.ToUtf8() << " " << row->cChiMa.ToUtf8();
          }
      }
  }

  // A booked line stays: the stock-out's and the shipping line's deletions are refused and move
  // nothing (only lines waiting for their verification are deleted).
  const int held = Stock(1)->nStyleJianshu;
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestByDocument(out), 1);
  ASSERT_EQ(lines.GetCount(), 1);
  CString ids, message;
  // The deletion takes ids as text, so the 64-bit record id is printed with the long long format.
  ids.Format(u"%lld", lines.GetAtIndex(0)->ID);
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"e2e", out, ids, Factory(), message), 0);
  EXPECT_NE(message.Find(u"已审核"), -1) << message.ToUtf8();
  EXPECT_EQ(Stock(1)->nStyleJianshu, held);
  ASSERT_EQ(lines.RequestByDocument(ship), 1);
  ids.Format(u"%lld", lines.GetAtIndex(0)->ID);
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"e2e", ship, ids, Factory(), message), 0);
  EXPECT_EQ(Stock(1)->nStyleJianshu, held);
  // Another factory's code, a quote in the memo, ids that are not numbers, an empty list.
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"a\"b", out, u"", u"OTHER", message), 0);
  // The ids are text, so a value that is not a number can be passed; the call must give 0 for it.
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"e2e", out, u"1]}", Factory(), message), 0);
  // This is the first of the three calls again with only the factory code changed to the user's
  // own. It gives 1, so the 0 above came from the factory and not from the quote in the memo or
  // the empty id list.
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"a\"b", out, u"", Factory(), message), 1);

  // A transfer moves pieces from one warehouse to another.
  CString transfer = u"{\"header\":{\"cTransferCode\":\"DB-E2E-1\",\"dDate\":\"2026-12-16\",\"isCheck\":2},\"lines\":[";
  // Seven pieces of S leave the test warehouse for the second one. The size member is spelled
  // cChima in a transfer line, while booked lines use cChiMa.
  transfer +=
      u"{\"cKuanhao\":\"FG-E2E\",\"cMainClrName\":\"C01\",\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"C02\","
      u"\"cMatchClrCylinder\":\"G2\",\"cChima\":\"S\",\"nJianshu\":7,\"cCangKu\":\"测试仓\",\"cCangKuNew\":\"二仓\"}]}";
  std::unique_ptr<CStandardResult> moved(HttpPostGetResult(u"/basic/test/fg/transfer", transfer, CString(), TRUE));
  ASSERT_TRUE(moved && moved->IsSuccess()) << (moved ? moved->mesg.ToUtf8() : "");
  // The pieces change place but not number: 13 - 7 = 6 stay here and 7 appear in the target
  // warehouse.
  EXPECT_EQ(Stock(1)->nStyleJianshu, held - 7);
  EXPECT_EQ(Stock(1, 1, u"二仓")->nStyleJianshu, 7);
  // One search body serves the header page, the line page and the line count. The code is a fuzzy
  // match, so DB-E2E finds DB-E2E-1; any other transfer with that text in its code would break the
  // exact counts of 1 below.
  const CString body = u"{\"cucode\":\"" + Factory() +
                       u"\",\"nPage\":1,\"nSize\":10,\"sDateBegin\":\"\",\"sDateEnd\":\"\",\"ndefaultSortType\":0,"
                       u"\"fuzzymatchMap\":{\"cTransferCode\":\"DB-E2E\"},\"sortMap\":{}}";
  CDBProinvtransRecordList headers;
  ASSERT_TRUE(headers.RequestPage(body));
  ASSERT_EQ(headers.GetCount(), 1);
  GridTableMap rows;
  headers.ToTableRows(rows);
  // The transfer was sent with isCheck 2 and its cell still reads as approved.
  EXPECT_EQ(rows.at(0).at(u"isCheck").m_strText.ToUtf8(), "已审核");
  CDBProinvtransRecordsList transferLines;
  ASSERT_TRUE(transferLines.RequestPage(body));
  ASSERT_EQ(transferLines.GetCount(), 1);
  EXPECT_EQ(transferLines.GetAtIndex(0)->cCangKuNew, u"二仓");
  EXPECT_EQ(CDBProinvtransRecordsList::RequestCount(body), 1);
  // AddCopy takes over the booked pieces but not the stock figure: the copy has nJianshu 7 and
  // nStockNum 0 although the source was set to 9.
  transferLines.GetAtIndex(0)->nStockNum = 9;
  transferLines.AddCopy(*transferLines.GetAtIndex(0));
  EXPECT_EQ(transferLines.GetAtIndex(1)->nStockNum, 0);
  EXPECT_EQ(transferLines.GetAtIndex(1)->nJianshu, 7);
  // The same search under another factory's code is refused, and the header read before is dropped
  // from the list rather than left standing.
  CString otherFactory = body;
  otherFactory.Replace(Factory(), u"OTHER");
  EXPECT_FALSE(headers.RequestPage(otherFactory));
  EXPECT_EQ(headers.GetCount(), 0);
}

// The detail of a stock position lists every booked line behind it, shipments too, and its
// stock-ins, stock-outs and returns make up the position's pieces: every issuer's lines for a row
// of the list merged over the issuers (the detail's bFDF 0), one issuer's for a row counted per
// issuer (bFDF 1). Lines of another size or warehouse stay out.
TEST_F(FinishedStockE2e, TheDetailListsEveryKindOfLineOfItsPosition) {
  // A style of its own, because this case compares complete lists of lines and another case's
  // bookings would lengthen them.
  constexpr const char16_t* style = u"FG-DETAIL";
  constexpr const char16_t* other = u"别的仓";
  struct Booking {
    const char16_t* type;
    const char16_t* warehouse;
    const char16_t* size;
    int pieces;
    const char16_t* issuer;
  };
  // Each booking gets a document of its own. Size L and the other warehouse are there to be left
  // out: their 7 and 2 pieces must not reach the M position of the test warehouse.
  const Booking bookings[] = {
      {u"RK", kWarehouse, u"M", 12, u"KH001"}, {u"RK", kWarehouse, u"M", 5, u"KH003"},
      {u"CK", kWarehouse, u"M", 4, u"KH001"},  {u"FH", kWarehouse, u"M", 3, u"KH001"},
      {u"TH", kWarehouse, u"M", 1, u"KH001"},  {u"RK", kWarehouse, u"L", 7, u"KH001"},
      {u"RK", other, u"M", 2, u"KH001"},
  };
  for (const Booking& b : bookings) {
    CDBSFMgnRecordData header;
    ASSERT_EQ(CDBSFMgnRecordData::RequestNewCode(header, b.type, u"KH001", u"e2e", b.warehouse, 1, 0, u"admin"), 1);
    // The header is always made out to KH001 while the line carries its own issuer. The detail
    // goes by the line, since the 5 pieces of KH003 are listed under KH003.
    const auto booked =
        Book(header.cCode, LineJson(b.size, b.pieces, 10.0 * b.pieces, 0.3 * b.pieces, b.issuer, style));
    ASSERT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : "no reply");
  }
  // Holds the detail's arguments and the exact lines expected back. The pieces are not given a
  // total here; the loop compares their signed sum with the stock row instead.
  struct Case {
    const char16_t* warehouse;
    const char16_t* issuer;  // the row's issuer cell; a merged row shows the own factory's
    int bFDF;
    std::vector<std::pair<CString, int>> lines;  // type and pieces, in booking order
  };
  // Signed sums of these cases: 12 + 5 - 4 + 1 = 14 for the merged row, 12 - 4 + 1 = 9 for KH001,
  // 5 for KH003, 14 + 2 = 16 over all warehouses and 2 in the other one. In the first case the
  // issuer BC001 is passed with flag 0 and must not narrow the list.
  const Case cases[] = {
      {kWarehouse, u"BC001", 0, {{u"RK", 12}, {u"RK", 5}, {u"CK", 4}, {u"FH", 3}, {u"TH", 1}}},
      {kWarehouse, u"KH001", 1, {{u"RK", 12}, {u"CK", 4}, {u"FH", 3}, {u"TH", 1}}},
      {kWarehouse, u"KH003", 1, {{u"RK", 5}}},
      {u"全部", u"", 0, {{u"RK", 12}, {u"RK", 5}, {u"CK", 4}, {u"FH", 3}, {u"TH", 1}, {u"RK", 2}}},
      {other, u"KH001", 1, {{u"RK", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.warehouse).ToUtf8() << " " << CString(c.issuer).ToUtf8() << " "
                                    << c.bFDF);
    CDBSFMgnRecordsList lines;
    ASSERT_TRUE(lines.RequestStockDetail(style, c.warehouse, u"C01", u"C02", u"M", c.issuer, c.bFDF));
    // Compared as a sequence, so the order of booking is checked along with types and pieces.
    std::vector<std::pair<CString, int>> listed;
    int pieces = 0;
    for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
      const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
      EXPECT_EQ(line->cChiMa, CString(u"M"));
      if (c.bFDF == 1) {
        EXPECT_EQ(line->cCusCode, CString(c.issuer));
      }
      listed.emplace_back(line->cType, line->nJianshu);
      pieces += StockSign(line->cType) * line->nJianshu;
    }
    EXPECT_EQ(listed, c.lines);
    // The row the page opened the detail from: the list asks with the opposite flag.
    CDBSFMgnInventoryList stock;
    // The flag means opposite things in the two requests: the stock page counts per issuer with 0,
    // the detail with 1. Empty rows are shown so that a position is found even at 0 pieces.
    stock.RequestPage(style, c.warehouse, 1, 1 - c.bFDF, 1, 100, CDBListRequestBody());
    int rowPieces = 0;
    for (int i = 0; i < static_cast<int>(stock.GetCount()); ++i) {
      const CDBSFMgnInventory* row = stock.GetAtIndex(i);
      // The page also holds the L row, which is skipped. For a merged row the issuer cell says
      // nothing about the lines behind it, so it is compared only when the detail was asked for
      // one issuer.
      if (row->cChiMa == u"M" && (c.bFDF == 0 || row->cCusCode == c.issuer)) rowPieces += row->nJianshu;
    }
    EXPECT_EQ(pieces, rowPieces);
  }
}

TEST_F(FinishedStockE2e, AnOpenStockTakingRefusesBookings) {
  // The document is created before the stock taking opens, so the refusal below concerns the
  // booking itself and not the creation of the document.
  const CString in = NewDocument(u"RK");
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 0);
  std::unique_ptr<CStandardResult> opened(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/open", CString(), CString(), TRUE));
  ASSERT_TRUE(opened && opened->IsSuccess());
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 1);
  const auto refused = Book(in, LineJson(u"M", 1, 1.0, 1.0));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code.ToUtf8(), "100409");
  EXPECT_EQ(refused->mesg.ToUtf8(), "正在盘点中，不可操作！");
  CDBInventoryRecordDataList takings;
  takings.RequestList(Factory());
  // The checks below read the first and the last row, which must be two different records.
  ASSERT_GE(takings.GetCount(), 2) << "the seed's closed one and the open one";
  GridTableMap rows;
  takings.ToTableRows(rows);
  // The list is newest first, so row 0 is the taking just opened. Numbers() may be null, so it is
  // tested before it is dereferenced; without numbers the comparison fails with an empty vector
  // instead of crashing.
  const auto& start = rows.at(0).at(u"dDateStart");
  EXPECT_EQ(start.Numbers() ? *start.Numbers() : std::vector<int>{}, std::vector<int>{255}) << "newest first, open";
  const auto& closedStart = rows.at(static_cast<std::int64_t>(rows.size()) - 1).at(u"dDateStart");
  EXPECT_FALSE(closedStart.Numbers() && !closedStart.Numbers()->empty());
  std::unique_ptr<CStandardResult> closed(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/close", CString(), CString(), TRUE));
  ASSERT_TRUE(closed && closed->IsSuccess());
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), 0);
  // The same document and the same line as in the refusal: once the taking is closed, they go
  // through.
  const auto booked = Book(in, LineJson(u"M", 1, 1.0, 1.0));
  EXPECT_TRUE(booked && booked->IsSuccess());

  // The seed's closed stock taking and its lines.
  takings.RequestList(Factory());
  // As the newest comes first, the seed's taking is the last row.
  const CDBInventoryRecordData* seeded = takings.GetAtIndex(static_cast<int>(takings.GetCount()) - 1);
  ASSERT_NE(seeded, nullptr);
  CDBInventoryRecordsDataList lines;
  lines.RequestList(seeded->ID);
  // RequestList adds to the rows already held: the seed's 2 lines read twice make 4. Most document
  // reads in this file replace their rows, so a caller reusing this list must clear it first.
  lines.RequestList(seeded->ID);
  ASSERT_EQ(lines.GetCount(), 4) << "read twice, held twice";
  // The id now occurs twice in the list. FindByID must return the first holder, and the pointer
  // comparison tells it from the equal record read later.
  EXPECT_EQ(lines.FindByID(lines.GetAtIndex(0)->ID), lines.GetAtIndex(0));
  EXPECT_EQ(lines.FindByID(-5), nullptr);
}

// What came back at the seed order's last process for colour group 0, size L, and the pieces of
// its style in stock; -1 when unreadable.
std::pair<long long, int> ReceivedAndStocked() {
  // Stays -1 when the reply fails or has no such cell, so a caller can tell this from a cell where
  // 0 pieces came back.
  long long received = -1;
  std::unique_ptr<CStandardResult> whole(
      HttpGetResult(u"/order/mgn/get/detail", HttpQueryParam(u"cOrder", u"JG20260001"), TRUE, u""));
  if (whole && whole->ParseData() && whole->IsDataObject())
    for (const auto& cell : (*whole->GetData())["details"].GetArray())
      if (cell["nRowNo"].GetInt() == 0 && std::string(cell["cChiMa"].GetString()) == "L")
        received = cell["nReceiptNum"].GetInt64();
  CDBSFMgnInventoryList stock;
  // No warehouse is given, so the stock is counted wherever the receipt puts it.
  stock.RequestPage(u"K2026-01", u"", 1, 1, 1, 100, CDBListRequestBody());
  return {received, stock.nStyleJianshu};
}

TEST_F(FinishedStockE2e, AnOpenStockTakingRefusesTheReceiptThatWouldStockIn) {
  CDBProcessList processes;
  ASSERT_TRUE(processes.RequestList(0));
  // The process is looked up by name because its id is set by the service. The pointer belongs to
  // the list, which must outlive its use.
  const CDBProcessData* last = processes.FindByName(u"整烫");
  ASSERT_NE(last, nullptr);
  CDBTransceiveRecordsData record;
  record.cWeaveOrder = u"JG20260001";
  record.cProName = u"整烫";
  record.nProcessID = last->ID;
  record.nRecordType = 1;
  record.nReceiptNum = 4;
  // Colour group 0 and size L are the cell that ReceivedAndStocked reads; with another cell the
  // final comparison would miss the receipt.
  record.nSeZu = 0;
  record.cChiMa = u"L";
  record.cUserID = u"zhangsan";
  record.nOperatype = kOperaTypePieces;
  record.cOperatype = TransOperaTypeText(kOperaTypePieces);
  const auto before = ReceivedAndStocked();
  // Needed because a failed reading gives -1 both times, and the comparison after the refusal
  // would then pass without having read anything.
  ASSERT_GE(before.first, 0);

  std::unique_ptr<CStandardResult> opened(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/open", CString(), CString(), TRUE));
  ASSERT_TRUE(opened && opened->IsSuccess());
  CString message;
  EXPECT_LE(record.RequestSave(message), 0);
  EXPECT_EQ(message.ToUtf8(), "正在盘点中，不可操作！");
  // Saving a receipt at this process also books stock. Both figures are read again to show that
  // the refusal leaves neither half behind.
  EXPECT_EQ(ReceivedAndStocked(), before) << "neither the receipt nor its stock is kept";

  std::unique_ptr<CStandardResult> closed(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/close", CString(), CString(), TRUE));
  ASSERT_TRUE(closed && closed->IsSuccess());
  // The same record object is sent again after its refusal. Now both figures rise together by the
  // 4 pieces received.
  EXPECT_GT(record.RequestSave(message), 0) << message.ToUtf8();
  EXPECT_EQ(ReceivedAndStocked(), std::make_pair(before.first + 4, before.second + 4));
}

TEST_F(FinishedStockE2e, ALongDocumentIsReadWholeAndANewDocumentIsTheUsersOpenOne) {
  const CString code = NewDocument(u"RK");
  CString many;
  // Zero price and weight keep the lines short in meaning: only their number matters here. The
  // commas go before each line but the first, as Book needs them.
  for (int i = 0; i < 10050; ++i) {
    if (i) many += u",";
    many += LineJson(u"L", 1, 0.0, 0.0);
  }
  // Ten thousand lines take the service a while on a loaded machine.
  UseTimeouts(5000, 60000);
  const auto booked = Book(code, many);
  ASSERT_TRUE(booked);
  ASSERT_TRUE(booked->IsSuccess()) << booked->code.ToUtf8() << " " << booked->mesg.ToUtf8();
  CDBSFMgnRecordsList lines;
  EXPECT_EQ(lines.RequestByDocument(code), 1);
  EXPECT_EQ(lines.GetCount(), 10050);
  // Its second page refused: no part of the document is kept.
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/cy/get/child") + HttpQueryParam(u"n", 2) + HttpQueryParam(u"mesg", u"拒绝"),
      FALSE, u""));
  // The service is told to refuse the second reply on the child-line path. The first page then
  // arrives and the next one fails, in the middle of one RequestByDocument.
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  EXPECT_EQ(lines.RequestByDocument(code), 0);
  // Not even the first page's rows remain, nor those of the complete read before. A partly read
  // document would look like a short one to the caller.
  EXPECT_EQ(lines.GetCount(), 0);
  // The refusal applied to one reply, so the next read gets the whole document again.
  EXPECT_EQ(lines.RequestByDocument(code), 1);
  EXPECT_EQ(lines.GetCount(), 10050);

  CDBSFMgnRecordData first, again;
  // An issuer used nowhere else in these cases, so that both calls concern a document of this pair
  // alone. The first call obtains it, the second must return the same code.
  ASSERT_EQ(CDBSFMgnRecordData::RequestMainInfo(Factory(), u"CK", u"admin", u"KH009", first), 1);
  EXPECT_FALSE(first.cCode.IsEmpty());
  ASSERT_EQ(CDBSFMgnRecordData::RequestMainInfo(Factory(), u"CK", u"admin", u"KH009", again), 1);
  EXPECT_EQ(again.cCode, first.cCode) << "the open unverified document comes back";

  CDBSFMgnRecordsList unsent;
  ASSERT_TRUE(unsent.RequestUnsentNum(u"JG20260001", u"FH"));
  EXPECT_GT(unsent.GetCount(), 0);
}

TEST_F(FinishedStockE2e, WithTheServiceGoneEveryRequestFailsWithoutStaleRows) {
  CDBSFMgnInventoryList stock;
  stock.RequestPage(u"", u"成品仓", 1, 1, 1, 100, CDBListRequestBody());
  // Shows that this search has rows and pieces while the service runs; the same search giving none
  // below is then due to the lost service.
  ASSERT_GT(stock.GetCount(), 0) << "the seed's stock";
  ASSERT_GT(stock.nStyleJianshu, 0);
  UsePort(1);
  CDBSFMgnInventoryList gone;
  // A planted value: a list that skipped its reset on failure would still report 99.
  gone.nStyleJianshu = 99;
  gone.RequestPage(u"", u"成品仓", 1, 1, 1, 100, CDBListRequestBody());
  EXPECT_EQ(gone.GetCount(), 0);
  EXPECT_EQ(gone.nStyleJianshu, 0) << "statistics are reset at each page request";
  CDBSFMgnRecordsList lines;
  EXPECT_EQ(lines.RequestByDocument(u"RK20261201001"), 0);
  EXPECT_EQ(lines.GetCount(), 0);
  // A failed request gives -1, apart from 0 for no open stock taking and 1 for an open one, so
  // that a lost connection is not taken for permission to book.
  EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), -1);
  CDBSFMgnRecordData header;
  EXPECT_EQ(CDBSFMgnRecordData::RequestMainInfo(Factory(), u"RK", u"admin", u"", header), 0);
  EXPECT_TRUE(header.cCode.IsEmpty());
  EXPECT_EQ(CDBProinvtransRecordList::RequestCount(u"{}"), 0);
}

// Replies loomserve never gives, from a stub: the statistics, style ids, the own factory's
// issuer, the warehouse merge, the stock-taking state and refusals.
TEST_F(FinishedStockE2e, RepliesAreReadAsTheyComeWhateverTheNumberKind) {
  httpstest::StubServer stub(Server());
  UsePort(stub.Port());
  // The pages are read one after another into the same list, so the second, which has no
  // statistics, also shows that the 3 styles and 10 pieces of the first are gone. Of the style ids
  // 5, 0, none and 7 only the real ones are joined: 5,7.
  const struct {
    const char* what;
    const char* data;
    int styles, pieces;
    double amount;
    const char* ids;
  } pages[] = {
      {"all statistics",
       R"({"sfMgnInventoryDTOList":[{"ID":1,"nStyleID":5},{"ID":2,"nStyleID":0},{"ID":3},{"ID":4,"nStyleID":7}],"nStyleNums":3,"nStyleJianshu":10,"dStyleAllAmount":1.5,"dStyleAllWeight":2.5})",
       3, 10, 1.5, "5,7"},
      {"missing statistics are 0, not the last page's", R"({"sfMgnInventoryDTOList":[]})", 0, 0, 0.0, ""},
      {"0 for 0.0 and 3.0 for 3",
       R"({"sfMgnInventoryDTOList":[],"nStyleNums":3.0,"nStyleJianshu":4,"dStyleAllAmount":2})", 3, 4, 2.0, ""},
  };
  CDBSFMgnInventoryList list;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.what);
    stub.Answer("/order/order/cy/inv/list", std::string(R"({"code":"000000","mesg":"","data":)") + page.data + "}");
    // The rows are removed by the caller before each page, as in the stopped-service case further
    // down, while the statistics are reset by the request itself.
    list.DeleteAll();
    list.RequestPage(u"", u"", 0, 1, 1, 10, CDBListRequestBody());
    EXPECT_EQ(list.nStyleNums, page.styles);
    EXPECT_EQ(list.nStyleJianshu, page.pieces);
    EXPECT_DOUBLE_EQ(list.dStyleAllAmount, page.amount);
    EXPECT_EQ(list.cStyleIDs.ToUtf8(), page.ids);
  }
  // The refusal carries a row and a statistic on purpose: the reply code must be judged before the
  // data is read.
  stub.Answer("/order/order/cy/inv/list",
              R"({"code":"100409","mesg":"no","data":{"sfMgnInventoryDTOList":[{"ID":1}],"nStyleNums":3}})");
  list.RequestPage(u"", u"", 0, 1, 1, 10, CDBListRequestBody());
  EXPECT_EQ(list.GetCount(), 0) << "a refusal adds nothing";
  EXPECT_EQ(list.nStyleNums, 0);

  // Rows without an issuer name take the own factory's (the last marked), the record keeps them.
  stub.Answer(
      "/basic/basic/fadanfang/get/list",
      R"({"code":"000000","mesg":"","data":[{"cCusName":"甲","cCusCode":"A","bOurFactory":1},{"cCusName":"乙","cCusCode":"B","bOurFactory":1},{"cCusName":"丙","cCusCode":"C","bOurFactory":0}]})");
  stub.Answer(
      "/order/order/cy/inv/list",
      R"({"code":"000000","mesg":"","data":{"sfMgnInventoryDTOList":[{"ID":1,"cCusName":"客户","cCusCode":"K"},{"ID":2,"cCusCode":"OWN"},{"ID":3,"fAllAmount":3}]}})");
  list.RequestPage(u"", u"", 0, 1, 1, 10, CDBListRequestBody());
  // Row 0 has an issuer name and keeps it. Rows 1 and 2 have none and take the own factory's. Two
  // factories are marked as own, and the later one, B, wins over A.
  GridTableMap rows = list.ToTableRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.at(0).at(u"cCusName").m_strText.ToUtf8(), "客户");
  EXPECT_EQ(rows.at(1).at(u"cCusName").m_strText.ToUtf8(), "乙");
  EXPECT_EQ(rows.at(1).at(u"cCusCode").m_strText.ToUtf8(), "B") << "an own code is replaced too";
  // ToTableRows also writes the issuer into the records, so building the rows changes the list and
  // is not a plain read.
  EXPECT_EQ(list.GetAtIndex(1)->cCusCode.ToUtf8(), "B");
  EXPECT_EQ(rows.at(2).at(u"fAllAmount").m_strText.ToUtf8(), "3.00");
  EXPECT_EQ(rows.at(2).at(u"cMainPic").m_byCellKind, 13);
  stub.Answer("/basic/basic/fadanfang/get/list",
              R"({"code":"000000","mesg":"","data":[{"cCusName":"丙","cCusCode":"C","bOurFactory":0}]})");
  // The earlier call stored the own factory's name in this record. It has to be emptied again, or
  // the row would count as named and keep its code. The code X is set to show that it is
  // overwritten by the empty one.
  list.GetAtIndex(2)->cCusName.Empty();
  list.GetAtIndex(2)->cCusCode = u"X";
  rows = list.ToTableRows();
  EXPECT_EQ(rows.at(2).at(u"cCusCode").m_strText.ToUtf8(), "") << "no own factory: an empty code";

  // The warehouse table: sizes of one style and colours in one row, dye lots added.
  stub.Answer("/order/order/cy/inv/count", R"({"code":"000000","mesg":"","data":"4"})");
  // The four stock rows give two table rows, one per style and colour. For C1 the S pieces of
  // cylinders 1 and 2 are added, 3 + 4 = 7, and M gives 2; C2 has a single S piece.
  stub.Answer("/order/order/cy/inv/list", R"({"code":"000000","mesg":"","data":{"sfMgnInventoryDTOList":[
      {"cKuanhao":"K","cMainClrName":"C1","cChiMa":"S","cMainClrCylinder":"1","nJianshu":3},
      {"cKuanhao":"K","cMainClrName":"C1","cChiMa":"M","nJianshu":2},
      {"cKuanhao":"K","cMainClrName":"C1","cChiMa":"S","cMainClrCylinder":"2","nJianshu":4},
      {"cKuanhao":"K","cMainClrName":"C2","cChiMa":"S","nJianshu":1}]}})");
  CDBSFMgnInventoryList table;
  GridTableMap cells;
  // The cells are keyed by the size followed by nJianshu, so S becomes SnJianshu and each size
  // forms its own column.
  table.RequestWarehouseStockRows(cells, u"W");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells.at(0).at(u"SnJianshu").m_strText.ToUtf8(), "7");
  EXPECT_EQ(cells.at(0).at(u"MnJianshu").m_strText.ToUtf8(), "2");
  EXPECT_EQ(cells.at(1).at(u"SnJianshu").m_strText.ToUtf8(), "1");
  // A size the colour does not have gets no cell at all, so readers must look it up before using
  // it; at() would throw.
  EXPECT_EQ(cells.at(1).count(u"MnJianshu"), 0u);

  // The stock-taking state: a number other than 0 is 1; 0, empty and text are 0.
  const struct {
    const char* data;
    // The state arrives as text. These are all successful replies, so even unreadable text gives
    // 0; the -1 is kept for a request that failed.
    int state;
  } states[] = {{"1", 1}, {"2", 1}, {"0", 0}, {"", 0}, {"x", 0}};
  for (const auto& c : states) {
    SCOPED_TRACE(c.data);
    stub.Answer("/order/order/cy/inv/check/state",
                std::string(R"({"code":"000000","mesg":"","data":")") + c.data + "\"}");
    EXPECT_EQ(CDBInventoryRecordData::RequestCheckState(), c.state);
  }

  // A refused document read gives 0; the lines of the header in progress need a record.
  stub.AnswerAll(R"({"code":"100409","mesg":"拒绝","data":""})");
  CDBSFMgnRecordsList lines;
  EXPECT_EQ(lines.RequestByDocument(u"RK1"), 0);
  CDBSFMgnRecordData header;
  // Planted before the refused request to show that the caller's header is left as it was and not
  // cleared or half filled.
  header.cCode = u"KEEP";
  EXPECT_EQ(CDBSFMgnRecordData::RequestMainInfo(CString(), u"RK", u"admin", u"", header), 0);
  EXPECT_EQ(header.cCode.ToUtf8(), "KEEP");
  EXPECT_EQ(CDBSFMgnRecordData::RequestNewCode(header, u"RK", u"", u"", u"", 0, 0, u"admin"), 0);
  EXPECT_EQ(CDBProinvtransRecordList::RequestCount(u"{}"), 0);
}

TEST_F(FinishedStockE2e, BoardPagesKeepTheReplysOrderAndItsIds) {
  httpstest::StubServer stub(Server());
  UsePort(stub.Port());
  // Style A comes twice, B has an id of -1, and C has no id. The second list carries the colour
  // and size numbers per style and is matched to the rows by cKuanhao.
  stub.Answer("/order/order/cy/inv/list/board", R"({"code":"000000","mesg":"","data":[
      {"iD":7,"cKuanhao":"A"},{"iD":-1,"cKuanhao":"B"},{"iD":9,"cKuanhao":"A"},{"cKuanhao":"C"}],
      "data2":[{"cKuanhao":"A","colorNum":2,"sizeNum":3},{"cKuanhao":"C","colorNum":3.5,"sizeNum":1}]})");
  CDBKanBanKCDataList board;
  ASSERT_TRUE(board.RequestBoardPage(u"", u"", 0, 1, 10, CDBListRequestBody()));
  ASSERT_EQ(board.GetCount(), 4);
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(board.GetAtIndex(i)->iD);
  EXPECT_EQ(ids, (std::vector<int>{7, -1, 9, 0})) << "appended in reply order; no id member is 0";
  // The -1 is left out but the 0 of the row without an id is kept, unlike the stock list, whose id
  // text leaves out 0.
  EXPECT_EQ(board.cStyleIDs.ToUtf8(), "7,9,0");
  EXPECT_EQ(board.GetAtIndex(0)->colorNum, 2) << "the first row of a style takes its numbers";
  EXPECT_EQ(board.GetAtIndex(2)->colorNum, 0);
  EXPECT_EQ(board.GetAtIndex(3)->colorNum, 0) << "3.5 is not a count";
  // Each number is judged by itself: the size count of the same entry is taken although its colour
  // count is not a whole number.
  EXPECT_EQ(board.GetAtIndex(3)->sizeNum, 1);

  // The refused reply holds a row, and the list still holds four from before. Neither may be left
  // afterwards, and the id text goes with the rows.
  stub.Answer("/order/order/cy/inv/list/board", R"({"code":"100409","mesg":"no","data":[{"iD":7,"cKuanhao":"A"}]})");
  EXPECT_FALSE(board.RequestBoardPage(u"", u"", 0, 1, 10, CDBListRequestBody()));
  EXPECT_EQ(board.GetCount(), 0);
  EXPECT_TRUE(board.cStyleIDs.IsEmpty());
}

TEST(FinishedStockRecords, RowsAndCopiesOfLinesTakingsAndTransfers) {
  CDBSFMgnRecordsData line;
  line.cType = u"FH";
  line.mapChiMaJianshu[u"S"] = 3;
  GridRowMap row = line.ToTableRow();
  EXPECT_EQ(row.at(u"cType").m_strText.ToUtf8(), "发货");
  EXPECT_EQ(line.cType.ToUtf8(), "FH") << "the record keeps its code";
  line.cType.Empty();
  EXPECT_EQ(line.ToTableRow().at(u"cType").m_strText.ToUtf8(), "");
  line.nJianshu = 4;
  // Reset clears the plain fields but not the map filled above, so a record that is used again
  // must have its size map cleared separately.
  line.Reset();
  EXPECT_EQ(line.nJianshu, 0);
  EXPECT_EQ(line.mapChiMaJianshu.size(), 1u) << "reset keeps the size maps";

  CDBInventoryRecordsDataList takings;
  EXPECT_EQ(takings.FindByID(1), nullptr);
  // One record is added twice with its reason changed in between. Reading back the first reason
  // shows that the list holds copies, that it accepts a repeated id, and that FindByID returns the
  // earliest.
  CDBInventoryRecordsData a;
  a.ID = 1;
  a.cReason = u"first";
  takings.AddCopy(a);
  a.cReason = u"second";
  takings.AddCopy(a);
  EXPECT_EQ(takings.FindByID(2), nullptr);
  ASSERT_NE(takings.FindByID(1), nullptr);
  EXPECT_EQ(takings.FindByID(1)->cReason.ToUtf8(), "first");

  CDBInventoryRecordDataList documents;
  // release() hands the record to the list, which owns it from then on. A start date without an
  // end date makes an open taking, whose cell carries the numbers; the second record has an end
  // date and carries none.
  auto open = std::make_unique<CDBInventoryRecordData>();
  open->dDateStart = u"2026-12-01";
  documents.AddTail(open.release());
  auto closed = std::make_unique<CDBInventoryRecordData>();
  closed->dDateEnd = u"2026-12-02";
  documents.AddTail(closed.release());
  GridTableMap rows;
  // A leftover row under key 9. The size of 2 below shows that ToTableRows empties the map it is
  // given before filling it.
  rows[9];
  documents.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows.at(0).at(u"dDateStart").Numbers());
  EXPECT_EQ(*rows.at(0).at(u"dDateStart").Numbers(), std::vector<int>{255});
  EXPECT_FALSE(rows.at(1).at(u"dDateStart").Numbers());

  CDBProinvtransRecordList headers;
  // The two approval texts: 2 reads as approved and 0 as not approved.
  for (int check : {2, 0}) {
    auto header = std::make_unique<CDBProinvtransRecord>();
    header->isCheck = check;
    headers.AddTail(header.release());
  }
  GridTableMap headerRows;
  headers.ToTableRows(headerRows);
  EXPECT_EQ(headerRows.at(0).at(u"isCheck").m_strText.ToUtf8(), "已审核");
  EXPECT_EQ(headerRows.at(1).at(u"isCheck").m_strText.ToUtf8(), "未审核");
  CDBProinvtransRecordsList transferLines;
  CDBProinvtransRecords moved;
  // As with the transfer read from the service, AddCopy drops the stock figure: 5 in the source, 0
  // in the copy.
  moved.nStockNum = 5;
  moved.cCangKuNew = u"二仓";
  transferLines.AddCopy(moved);
  GridTableMap lineRows;
  transferLines.ToTableRows(lineRows);
  EXPECT_EQ(lineRows.at(0).count(u"ID"), 0u) << "a line row has no id cell";
  EXPECT_EQ(transferLines.GetAtIndex(0)->nStockNum, 0);
}

TEST(FinishedStockRecords, StockRowCellsAreWrittenAsTheFormatsPrintThem) {
  CDBSFMgnInventory stock;
  stock.cKuanhao = u"K-1";
  stock.cChiMa = u"XL";
  stock.cCusName = u"客户";
  stock.cMainPic = u"/p.jpg";
  for (const long long id : {0LL, -3LL, 5000000000LL})
    for (const int pieces : {0, -2, 123456})
      for (const double amount : {0.0, 2.675, -0.004, 1234567.891, 1e-9}) {
        // The values cover what a hand-written number printer tends to get wrong: an id beyond 32
        // bits, negative pieces, an amount near a rounding edge (2.675), small amounts that round
        // to zero and a negative zero. The expected text comes from Format itself, so each cell
        // must match it character by character, the sign of a rounded zero included.
        stock.ID = id;
        stock.nJianshu = pieces;
        stock.fAllAmount = amount;
        stock.fAllWeight = -amount;
        const GridRowMap row = stock.ToTableRow(u"本厂", u"BC");
        CString text;
        text.Format(u"%lld", id);
        EXPECT_EQ(row.at(u"ID").m_strText, text);
        text.Format(u"%d", pieces);
        EXPECT_EQ(row.at(u"nJianshu").m_strText, text);
        text.Format(u"%.2f", amount);
        EXPECT_EQ(row.at(u"fAllAmount").m_strText, text);
        text.Format(u"%.2f", -amount);
        EXPECT_EQ(row.at(u"fAllWeight").m_strText, text);
      }
  const GridRowMap row = stock.ToTableRow(u"本厂", u"BC");
  // Fixes the number of cells, so a cell added or lost by the row writer shows here.
  EXPECT_EQ(row.size(), 17u);
  EXPECT_EQ(row.at(u"cKuanhao").m_strText.ToUtf8(), "K-1");
  EXPECT_EQ(row.at(u"cChiMa").m_strText.ToUtf8(), "XL");
  // The own factory's name was passed in, but the record has an issuer name, which takes
  // precedence.
  EXPECT_EQ(row.at(u"cCusName").m_strText.ToUtf8(), "客户");
  EXPECT_EQ(row.at(u"cMainPic").m_strText.ToUtf8(), "/p.jpg");
  EXPECT_EQ(row.at(u"cMainPic").m_byCellKind, 13);
  EXPECT_EQ(row.at(u"cChiMa").m_byCellKind, 0);
}

TEST(FinishedStockRecords, GoodsReceiptAndStockRecordsAreCreatableAndCarryNoFields) {
  for (const char* name : {"CDBShouhuoRecordData", "CDBShouhuoRecords", "CDBKuCunData", "CDBShouhuoRecordList",
                           "CDBShouhuoRecordsList", "CDBKuCunList"}) {
    SCOPED_TRACE(name);
    // The classes are found by their name text at run time, so nothing but the registration links
    // these strings to the types.
    const CRuntimeClass* runtime = CRuntimeClass::FromName(name);
    ASSERT_NE(runtime, nullptr);
    std::unique_ptr<CObject> made(runtime->CreateObject());
    ASSERT_NE(made, nullptr);
    // Objects not derived from CDataMid, for which the cast gives null, are checked for creation
    // alone. For the others a false result at index 0 means that the field table is empty.
    if (const auto* record = dynamic_cast<const CDataMid*>(made.get())) {
      CString field;
      ObjectReflect::FieldType type{};
      EXPECT_FALSE(record->GetFieldAt(0, field, type)) << "no field is registered";
    }
  }
  CDBKuCunData stock;
  // Reset must clear these members even though the class registers no fields to walk through.
  stock.nJianshu = 3;
  stock.cKuanhao = u"K";
  stock.Reset();
  EXPECT_EQ(stock.nJianshu, 0);
  EXPECT_TRUE(stock.cKuanhao.IsEmpty());
  EXPECT_EQ(CString(kShouHuoRecordsTable), CString(u"ShouHuoRecords"));
}

TEST_F(FinishedStockE2e, TheBoardGivesOneRowPerStyleAndTheColourRowsOfOneStyle) {
  const CDBListRequestBody body;
  EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(u"KS-2024", u"", 0, body), 2);
  EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(u"KS-2024", u"二号仓", 0, body), 2);
  EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(u"KS-2024", u"成品仓", 0, body), 1) << "the seed's transfer";
  CDBKanBanKCDataList board;
  ASSERT_TRUE(board.RequestBoardPage(u"KS-2024", u"", 0, 1, 10, body));
  ASSERT_EQ(board.GetCount(), 2);
  const CDBKanBanKCData* first = board.GetAtIndex(0);
  EXPECT_EQ(first->cKuanhao.ToUtf8(), "KS-2024-001") << "the service's order is kept";
  EXPECT_EQ(first->nJianshu, 35);
  EXPECT_GT(first->iD, 0) << "the style library's id";
  EXPECT_EQ(first->cStyleName.ToUtf8(), "圆领套头衫");
  EXPECT_EQ(first->colorNum, 2);
  EXPECT_EQ(first->sizeNum, 4);
  CString ids;
  // Built from the rows themselves: the id text follows the order of the rows, joined with commas.
  ids.Format(u"%d,%d", first->iD, board.GetAtIndex(1)->iD);
  EXPECT_EQ(board.cStyleIDs, ids);
  // With one row per page, the second page is the second style. The count of 1 also shows that a
  // board page replaces the two rows held before.
  ASSERT_TRUE(board.RequestBoardPage(u"KS-2024", u"", 0, 2, 1, body));
  ASSERT_EQ(board.GetCount(), 1);
  EXPECT_EQ(board.GetAtIndex(0)->cKuanhao.ToUtf8(), "KS-2024-002");

  EXPECT_EQ(CDBKanBanKCDataList::RequestStyleDetailCount(u"KS-2024-001", body.ToJson()), 2);
  CDBKanBanKCDataList style;
  ASSERT_TRUE(style.RequestStyleDetailPage(u"KS-2024-001", body.ToJson(), 1, 10));
  ASSERT_EQ(style.GetCount(), 2);
  EXPECT_EQ(style.GetAtIndex(0)->mapChiMaJianshu, (std::map<CString, int>{{u"L", 5}, {u"M", 8}, {u"S", 12}}));
  // The set gathers the sizes over all colour rows: the size-free entry is not in the first row's
  // map and comes from the other. Its 4 entries match the size count of the style's card above.
  EXPECT_EQ(style.setChiMa, (std::set<CString>{u"L", u"M", u"S", u"不分尺码"}));

  UsePort(1);
  EXPECT_FALSE(board.RequestBoardPage(u"KS-2024", u"", 0, 1, 10, body));
  EXPECT_EQ(board.GetCount(), 0);
  EXPECT_TRUE(board.cStyleIDs.IsEmpty());
  EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(u"", u"", 0, body), 0);
}

TEST_F(FinishedStockE2e, TheBoardFollowsEveryBookingWhileItsPagesAreReadAgain) {
  // A style of its own: the other cases book onto the shared one.
  constexpr const char16_t* style = u"FG-BOARD";
  // LineJson writes the shared style by default, so it is replaced in each line's own copy. The
  // result is comma-joined as Book expects.
  const auto lines = [&](std::initializer_list<CString> each) {
    CString joined;
    for (CString line : each) {
      line.Replace(kStyle, style);
      joined += (joined.IsEmpty() ? u"" : u",") + line;
    }
    return joined;
  };
  const CDBListRequestBody body;
  const CString in = NewDocument(u"RK"), more = NewDocument(u"RK"), out = NewDocument(u"CK");
  // Cumulative again: 10, 10 + 3 = 13, then 13 - 13 = 0. A size that was emptied still counts
  // towards the card's sizes when empty stock is shown, so the last step keeps 2.
  struct Step {
    const char* what;
    CString code;
    CString lines;
    int pieces, sizes;  // the style's card afterwards
  } steps[] = {
      {"stock-in", in, lines({LineJson(u"S", 10, 100.0, 3.0)}), 10, 1},
      {"a second size", more, lines({LineJson(u"XL", 3, 30.0, 0.9)}), 13, 2},
      {"all taken out", out, lines({LineJson(u"S", 10, 100.0, 3.0), LineJson(u"XL", 3, 30.0, 0.9)}), 0, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto booked = Book(step.code, step.lines);
    ASSERT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : "no reply");
    // Each read twice, the stock list between: what a page keeps answers only its own search.
    for (int again = 0; again < 2; ++again) {
      // The third argument decides whether a style without pieces is counted. After the last step
      // this count falls to 0, while the next one still finds the card.
      EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(style, kWarehouse, 0, body), step.pieces > 0 ? 1 : 0);
      EXPECT_EQ(CDBKanBanKCDataList::RequestBoardCount(style, kWarehouse, 1, body), 1);
      CDBSFMgnInventoryList stock;
      stock.RequestPage(style, kWarehouse, 1, 1, 1, 100, body);
      EXPECT_EQ(static_cast<int>(stock.GetCount()), step.sizes);
      CDBKanBanKCDataList board;
      ASSERT_TRUE(board.RequestBoardPage(style, kWarehouse, 1, 1, 10, body));
      ASSERT_EQ(board.GetCount(), 1);
      EXPECT_EQ(board.GetAtIndex(0)->nJianshu, step.pieces);
      EXPECT_EQ(board.GetAtIndex(0)->sizeNum, step.sizes);
      EXPECT_EQ(board.GetAtIndex(0)->colorNum, 1);
    }
  }
}

// The transfer body of the records page: the factory, no dates, the fuzzy and exact maps.
CString TransferBody(const CString& fuzzy, const CString& exact = CString()) {
  // Both arguments are the inside of a JSON object without its braces; an empty text gives an
  // empty map, which filters nothing. Passing "isCheck":0 as exact gives
  // "exactMatchMap":{"isCheck":0}.
  return u"{\"cucode\":\"" + Factory() +
         u"\",\"nPage\":1,\"nSize\":100,\"sDateBegin\":\"\",\"sDateEnd\":\"\",\"ndefaultSortType\":0,"
         u"\"fuzzymatchMap\":{" +
         fuzzy + u"},\"exactMatchMap\":{" + exact + u"},\"sortMap\":{}}";
}

TEST_F(FinishedStockE2e, TransfersAreFoundByTheirCodeAndApproval) {
  // An unapproved transfer beside the seed's approved one (isCheck 1).
  const CString open =
      u"{\"header\":{\"cTransferCode\":\"DB-E2E-OPEN\",\"dDate\":\"2026-12-17\",\"isCheck\":0},\"lines\":["
      u"{\"cKuanhao\":\"KS-2024-002\",\"cMainClrName\":\"C01\",\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"C02\","
      u"\"cMatchClrCylinder\":\"G2\",\"cChima\":\"S\",\"nJianshu\":1,\"cCangKu\":\"二号仓\",\"cCangKuNew\":\"成品仓\"}]"
      u"}";
  std::unique_ptr<CStandardResult> moved(HttpPostGetResult(u"/basic/test/fg/transfer", open, CString(), TRUE));
  ASSERT_TRUE(moved && moved->IsSuccess()) << (moved ? moved->mesg.ToUtf8() : "");

  // The same state is asked as text in the fuzzy map and as a number in the exact map, and both
  // must find the open transfer. The last case joins two conditions that each match one of the two
  // transfers but not the same one, so neither is found.
  const struct {
    const char* what;
    CString fuzzy, exact;
    std::set<std::string> codes;  // of the two transfers, those found
    const char* state;            // every header row's isCheck cell; "" for either
  } cases[] = {
      {"by code", u"\"cTransferCode\":\"DB20261206001\"", u"", {"DB20261206001"}, "已审核"},
      {"approved", u"\"isCheck\":\"1\"", u"", {"DB20261206001"}, "已审核"},
      {"any other number is approved too", u"\"isCheck\":\"2\"", u"", {"DB20261206001"}, "已审核"},
      {"not approved", u"\"isCheck\":\"0\"", u"", {"DB-E2E-OPEN"}, "未审核"},
      {"exact, as a number", u"", u"\"isCheck\":0", {"DB-E2E-OPEN"}, "未审核"},
      {"an empty state filters nothing", u"\"isCheck\":\"\"", u"", {"DB20261206001", "DB-E2E-OPEN"}, ""},
      {"code and state", u"\"cTransferCode\":\"DB-E2E\",\"isCheck\":\"1\"", u"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CString body = TransferBody(c.fuzzy, c.exact);
    CDBProinvtransRecordList headers;
    ASSERT_TRUE(headers.RequestPage(body));
    // Holds as long as all matches fit on the one page of 100; the count is over all pages, the
    // list over one.
    EXPECT_EQ(CDBProinvtransRecordList::RequestCount(body), static_cast<int>(headers.GetCount()));
    GridTableMap rows;
    headers.ToTableRows(rows);
    // Other transfers may match a search too, for example one booked by another case, so the
    // expectation looks at the two known codes in found. The complete set in all is kept for the
    // comparison with the lines.
    std::set<std::string> found, all;
    for (const auto& [at, row] : rows) {
      const std::string code = row.at(u"cTransferCode").m_strText.ToUtf8();
      all.insert(code);
      if (code == "DB20261206001" || code == "DB-E2E-OPEN") found.insert(code);
      if (*c.state) {
        EXPECT_EQ(row.at(u"isCheck").m_strText.ToUtf8(), c.state) << code;
      }
    }
    EXPECT_EQ(found, c.codes);
    // The lines are those of the headers found.
    CDBProinvtransRecordsList lines;
    ASSERT_TRUE(lines.RequestPage(body));
    EXPECT_EQ(CDBProinvtransRecordsList::RequestCount(body), static_cast<int>(lines.GetCount()));
    std::set<std::string> lineCodes;
    for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i)
      lineCodes.insert(lines.GetAtIndex(i)->cTransferCode.ToUtf8());
    // Works both ways: no line may belong to a header the search left out, and no header may come
    // without a line.
    EXPECT_EQ(lineCodes, all);
  }
  CDBProinvtransRecordList headers;
  // A state that is not a number is refused, unlike the empty state above, which finds both
  // transfers.
  EXPECT_FALSE(headers.RequestPage(TransferBody(u"\"isCheck\":\"yes\"")));
  EXPECT_EQ(headers.GetCount(), 0);
}

TEST_F(FinishedStockE2e, TheUnsentPiecesOfTheSeedOrderAreItsCellsLessItsShippedLines) {
  // The key is main colour and size, the value the ordered and the unsent pieces. The map is
  // cleared only after a successful request. Rows sharing colour and size would overwrite each
  // other, which is why the second order below is keyed by its match colour.
  const auto unsent = [](std::map<std::string, std::pair<int, int>>& cells) {
    CDBSFMgnRecordsList lines;
    if (!lines.RequestUnsentNum(u"JG20260001", u"FH")) return false;
    cells.clear();
    for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
      const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
      cells[(line->cMainClrName + u"/" + line->cChiMa).ToUtf8()] = {line->nJianshu, line->nunSend};
    }
    return true;
  };
  std::map<std::string, std::pair<int, int>> before, after;
  ASSERT_TRUE(unsent(before));
  std::map<std::string, int> ordered;
  for (const auto& [cell, figures] : before) ordered[cell] = figures.first;
  // Only the ordered pieces are fixed here. The unsent ones depend on what has been shipped
  // already, so they are compared below by their change.
  EXPECT_EQ(ordered,
            (std::map<std::string, int>{{"C01/L", 30}, {"C01/M", 20}, {"C01/S", 10}, {"C03/M", 15}, {"C03/S", 5}}));

  // Shipped pieces of one cell lower only its unsent pieces; a stock-in of the order does not.
  const CString ship = NewDocument(u"FH"), in = NewDocument(u"RK");
  // The cCode inside a line is the production order it belongs to, while the cCode that Book puts
  // around the lines is the stock document.
  const CString line =
      u"{\"cCode\":\"JG20260001\",\"cKuanhao\":\"K2026-01\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
      u"\"cMatchClrName\":\"C02\",\"cMatchClrInfo\":\"米白\",\"cChiMa\":\"M\",\"nJianshu\":3}";
  for (const CString& code : {ship, in}) {
    const auto booked = Book(code, line);
    ASSERT_TRUE(booked && booked->IsSuccess()) << (booked ? booked->mesg.ToUtf8() : "no reply");
  }
  ASSERT_TRUE(unsent(after));
  for (const auto& [cell, figures] : before) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(after.at(cell).first, figures.first);
    // The line was booked twice, as a shipment and as a stock-in, yet C01/M falls by 3 and not by
    // 6 or 0: the shipment alone counts.
    EXPECT_EQ(after.at(cell).second, figures.second - (cell == "C01/M" ? 3 : 0));
  }

  // Two colour rows of one main colour number apart by their match colour: each keeps its own.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"JG-FG-2\",\"cKuanhao\":\"K-FG2\",\"nTotalQuantity\":30},\"details\":["
      u"{\"nRowNo\":0,\"nQuantity\":10,\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\",\"cMatchClrName\":\"C02\","
      u"\"cChiMa\":\"S\"},{\"nRowNo\":1,\"nQuantity\":20,\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
      u"\"cMatchClrName\":\"C05\",\"cChiMa\":\"S\"}]}",
      u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "no reply");
  const auto shipped = Book(ship,
                            u"{\"cCode\":\"JG-FG-2\",\"cKuanhao\":\"K-FG2\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":"
                            u"\"藏青\",\"cMatchClrName\":\"C05\",\"cChiMa\":\"S\",\"nJianshu\":4}");
  ASSERT_TRUE(shipped && shipped->IsSuccess());
  const auto stocked = Book(in,
                            u"{\"cCode\":\"JG-FG-2\",\"cKuanhao\":\"K-FG2\",\"cMainClrName\":\"C01\",\"cMatchClrName\":"
                            u"\"C05\",\"cChiMa\":\"S\",\"nJianshu\":1}");
  ASSERT_TRUE(stocked && stocked->IsSuccess());
  CDBSFMgnRecordsList rows;
  ASSERT_TRUE(rows.RequestUnsentNum(u"JG-FG-2", u"FH"));
  std::map<std::string, std::pair<int, int>> byMatch;
  for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i)
    byMatch[rows.GetAtIndex(i)->cMatchClrName.ToUtf8()] = {rows.GetAtIndex(i)->nJianshu, rows.GetAtIndex(i)->nunSend};
  // The two rows differ in their match colour only. The 4 shipped pieces name C05, so 20 - 4 = 16
  // remain there and C02 keeps its 10. The single piece stocked in changes neither.
  EXPECT_EQ(byMatch, (std::map<std::string, std::pair<int, int>>{{"C02", {10, 10}}, {"C05", {20, 16}}}));

  // A style of the library carries its id onto its stock rows; one outside it the id 0, which no
  // id text holds.
  for (const char16_t* style : {u"KS-2024-001", u"K-FG2"}) {
    CDBSFMgnInventoryList stock;
    stock.RequestPage(style, u"", 1, 1, 1, 100, CDBListRequestBody());
    ASSERT_GT(stock.GetCount(), 0) << CString(style).ToUtf8();
    // K-FG2 has stock through the one piece booked in above, so its row is there to be checked
    // although the library does not know the style.
    EXPECT_EQ(stock.cStyleIDs.IsEmpty(), CString(style) == u"K-FG2") << stock.cStyleIDs.ToUtf8();
  }

  CDBSFMgnRecordsList none;
  // An unknown order is a successful answer without rows, which callers must tell apart from the
  // false of a failed request.
  ASSERT_TRUE(none.RequestUnsentNum(u"NO-SUCH-ORDER", u"FH"));
  EXPECT_EQ(none.GetCount(), 0);
}

// With loomserve stopped each request gives its failure result and leaves no rows or figures of
// an earlier answer.
TEST_F(FinishedStockE2e, WithTheServiceStoppedEachRequestFailsAndKeepsNothingOld) {
  // The lists are filled while the service still runs and must not be empty; otherwise their being
  // empty after the failure would prove nothing.
  const CDBListRequestBody body;
  CDBSFMgnInventoryList stock;
  stock.RequestPage(u"", u"", 1, 1, 1, 100, body);
  CDBSFMgnRecordsList lines;
  ASSERT_TRUE(lines.RequestStockPieces(u"KS-2024-001", u"二号仓"));
  CDBKanBanKCDataList board, style;
  ASSERT_TRUE(board.RequestBoardPage(u"", u"", 0, 1, 10, body));
  ASSERT_TRUE(style.RequestStyleDetailPage(u"KS-2024-001", body.ToJson(), 1, 10));
  CDBInventoryRecordDataList takings;
  takings.RequestList(Factory());
  CDBProinvtransRecordList transfers;
  ASSERT_TRUE(transfers.RequestPage(TransferBody(u"")));
  CDBProinvtransRecordsList transferLines;
  ASSERT_TRUE(transferLines.RequestPage(TransferBody(u"")));
  ASSERT_GT(stock.GetCount(), 0);
  ASSERT_GT(lines.GetCount(), 0);
  ASSERT_GT(board.GetCount(), 0);
  ASSERT_GT(style.GetCount(), 0);
  ASSERT_GT(takings.GetCount(), 0);
  ASSERT_GT(transfers.GetCount(), 0);
  ASSERT_GT(transferLines.GetCount(), 0);

  UsePort(1);
  CString message;
  CDBSFMgnRecordData header;
  // Each call folds all it can observe into one number, so that a leftover figure or id text makes
  // it differ from the expected result. A null left marks a call that fills no list.
  const struct {
    const char* what;
    std::function<long long()> call;
    // Where 0 is a valid answer, as for a style's pieces and the stock-taking state, failure is
    // -1; the counts simply give 0.
    long long failed;
    std::function<size_t()> left;  // what the list holds afterwards
  } cases[] = {
      {"stock count", [&] { return CDBSFMgnInventoryList::RequestCount(u"", u"", 1, 1, body); }, 0, nullptr},
      {"stock page",
       [&] {
         // The rows are removed by hand first, so this case is about the statistics and the id
         // text, which the failed request itself must bring back to zero.
         stock.DeleteAll();
         stock.RequestPage(u"", u"", 1, 1, 1, 100, body);
         return stock.nStyleNums + stock.nStyleJianshu + static_cast<long long>(stock.dStyleAllAmount) +
                static_cast<long long>(stock.dStyleAllWeight) + stock.cStyleIDs.GetLength();
       },
       0, [&] { return stock.GetCount(); }},
      {"style's pieces", [&] { return CDBSFMgnInventoryList::RequestStyleStockCount(u"KS-2024-001"); }, -1, nullptr},
      {"main info", [&] { return CDBSFMgnRecordData::RequestMainInfo(Factory(), u"RK", u"admin", u"", header); }, 0,
       nullptr},
      {"new code", [&] { return CDBSFMgnRecordData::RequestNewCode(header, u"RK", u"", u"", u"", 0, 0, u"admin"); }, 0,
       nullptr},
      {"document lines", [&] { return lines.RequestByDocument(u"RK20261130001"); }, 0,
       [&] { return lines.GetCount(); }},
      {"unsent pieces", [&] { return lines.RequestUnsentNum(u"JG20260001", u"FH"); }, FALSE,
       [&] { return lines.GetCount(); }},
      {"stock detail",
       [&] { return lines.RequestStockDetail(u"KS-2024-001", u"二号仓", u"C01", u"C02", u"S", u"", 1); }, FALSE,
       [&] { return lines.GetCount(); }},
      {"stock pieces", [&] { return lines.RequestStockPieces(u"KS-2024-001", u"二号仓"); }, FALSE,
       [&] { return lines.GetCount(); }},
      {"line deletion",
       [&] { return CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"", u"RK1", u"1", Factory(), message); }, 0,
       nullptr},
      {"stock-taking state", [&] { return CDBInventoryRecordData::RequestCheckState(); }, -1, nullptr},
      {"stock takings",
       [&] {
         // RequestList has no result to compare, so the call returns the expected 0 itself and the
         // row count afterwards does the checking.
         takings.RequestList(Factory());
         return 0LL;
       },
       0, [&] { return takings.GetCount(); }},
      {"board count", [&] { return CDBKanBanKCDataList::RequestBoardCount(u"", u"", 0, body); }, 0, nullptr},
      {"board page", [&] { return board.RequestBoardPage(u"", u"", 0, 1, 10, body) + board.cStyleIDs.GetLength(); },
       FALSE, [&] { return board.GetCount(); }},
      {"one-style count", [&] { return CDBKanBanKCDataList::RequestStyleDetailCount(u"KS-2024-001", body.ToJson()); },
       0, nullptr},
      {"one-style page",
       [&] {
         return style.RequestStyleDetailPage(u"KS-2024-001", body.ToJson(), 1, 10) +
                static_cast<long long>(style.setChiMa.size());
       },
       FALSE, [&] { return style.GetCount(); }},
      {"transfer count", [&] { return CDBProinvtransRecordList::RequestCount(TransferBody(u"")); }, 0, nullptr},
      {"transfer page", [&] { return transfers.RequestPage(TransferBody(u"")); }, FALSE,
       [&] { return transfers.GetCount(); }},
      {"transfer line count", [&] { return CDBProinvtransRecordsList::RequestCount(TransferBody(u"")); }, 0, nullptr},
      {"transfer line page", [&] { return transferLines.RequestPage(TransferBody(u"")); }, FALSE,
       [&] { return transferLines.GetCount(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.failed);
    // An empty std::function tests false; calling it would throw.
    if (c.left) {
      EXPECT_EQ(c.left(), 0u);
    }
  }
  GridTableMap rows;
  CDBSFMgnInventoryList table;
  table.RequestWarehouseStockRows(rows, u"二号仓");
  EXPECT_TRUE(rows.empty()) << "no reply, no rows";
}

}  // namespace

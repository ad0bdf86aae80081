// Batch stock documents against loomserve: a submit stores its lines unbooked and all or none,
// a verification books them (refused whole below 0), an automatic stock-out books at once and
// can be withdrawn until a saved line names it, and a line deletion refuses a foreign id.
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "DBSFMgnRecord.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

constexpr const char16_t* kWarehouse = u"单据仓";

CString Factory() {
  CString code = GetHttpSessionValues().strFactoryCode;
  code.MakeUpper();
  return code;
}

// A line of the colour pair C01 藏青 / C02 米白.
struct L {
  const char16_t* size;
  int pieces;
  int boundTo = 0;  // nSFRecordsID
};

void Fill(CDBSFMgnRecordsData& line, const CString& style, const L& want) {
  line.cKuanhao = style;
  line.cMainClrName = u"C01";
  line.cMainClrInfo = u"藏青";
  line.cMatchClrName = u"C02";
  line.cMatchClrInfo = u"米白";
  line.cChiMa = want.size;
  line.nJianshu = want.pieces;
  line.fPrice = want.pieces * 2.0;
  line.nSFRecordsID = want.boundTo;
  line.cUCode = Factory();
}

class FinishedStockDocumentsE2e : public httpstest::HttpsE2eTest {
 protected:
  using Header = std::unique_ptr<CDBSFMgnRecordData>;
  static Header NewDocument(const char16_t* type, const char16_t* warehouse = kWarehouse) {
    auto header = std::make_unique<CDBSFMgnRecordData>();
    EXPECT_EQ(CDBSFMgnRecordData::RequestNewCode(*header, type, u"KH001", CString(), warehouse, 0, 0, u"admin"), 1);
    header->cCangKu = warehouse;
    return header;
  }
  static std::unique_ptr<CStandardResult> Submit(const CDBSFMgnRecordData& header, const CString& style,
                                                 const std::vector<L>& lines) {
    CDBSFMgnRecordsList list;
    for (const L& want : lines) {
      CDBSFMgnRecordsData line;
      Fill(line, style, want);
      list.AddCopy(line);
    }
    return list.RequestSubmit(header);
  }
  // The stock pieces of the style's size in the warehouse.
  static int Stock(const CString& style, const char16_t* size, const char16_t* warehouse = kWarehouse) {
    CDBSFMgnRecordsList rows;
    EXPECT_TRUE(rows.RequestStockPieces(style, warehouse));
    int pieces = 0;
    for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i)
      if (rows.GetAtIndex(i)->cChiMa == size) pieces += rows.GetAtIndex(i)->nJianshu;
    return pieces;
  }
  static int Lines(const CString& code) {
    CDBSFMgnRecordsList lines;
    EXPECT_EQ(lines.RequestLinesOfDocument(code), 1);
    return static_cast<int>(lines.GetCount());
  }
  // A verified stock-in of the pieces.
  static void StockIn(const CString& style, const char16_t* size, int pieces) {
    const Header in = NewDocument(u"RK");
    const auto saved = Submit(*in, style, {{size, pieces}});
    ASSERT_TRUE(saved && saved->IsSuccess()) << (saved ? saved->mesg.ToUtf8() : "no reply");
    const auto verified = CDBSFMgnRecordsList::RequestVerify(in->cCode);
    ASSERT_TRUE(verified && verified->IsSuccess()) << (verified ? verified->mesg.ToUtf8() : "no reply");
  }
  static bool Delete(const CString& code, long long id) {
    CString ids, message;
    ids.Format(u"%lld", id);
    return CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"测试", code, ids, Factory(), message) == 1;
  }
};

TEST_F(FinishedStockDocumentsE2e, ASubmitWaitsForItsVerificationAndGoesWholeOrNotAtAll) {
  const CString style = u"FG-DOC-A";
  const Header in = NewDocument(u"RK");
  // A line without pieces refuses the whole submit.
  auto refused = Submit(*in, style, {{u"S", 4}, {u"M", 0}});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->IsSuccess());
  EXPECT_EQ(Lines(in->cCode), 0);

  auto saved = Submit(*in, style, {{u"S", 4}, {u"M", 2}});
  ASSERT_TRUE(saved && saved->IsSuccess()) << saved->mesg.ToUtf8();
  EXPECT_GT(CDBSFMgnRecordsList::FirstSubmittedId(saved->data), 0);
  EXPECT_EQ(saved->data.Left(1), u"[");
  EXPECT_EQ(Stock(style, u"S"), 0) << "saved, not yet booked";
  // A second save adds to the same document.
  ASSERT_TRUE(Submit(*in, style, {{u"S", 1}})->IsSuccess());
  EXPECT_EQ(Lines(in->cCode), 3);

  auto verified = CDBSFMgnRecordsList::RequestVerify(in->cCode);
  ASSERT_TRUE(verified && verified->IsSuccess()) << verified->mesg.ToUtf8();
  EXPECT_EQ(verified->data, u"审核成功");
  EXPECT_EQ(Stock(style, u"S"), 5);
  EXPECT_EQ(Stock(style, u"M"), 2);
  // Verified: neither verified again nor added to.
  EXPECT_FALSE(CDBSFMgnRecordsList::RequestVerify(in->cCode)->IsSuccess());
  EXPECT_FALSE(Submit(*in, style, {{u"S", 1}})->IsSuccess());
  // An empty document, and another factory's (unknown here) document, are refused.
  EXPECT_FALSE(CDBSFMgnRecordsList::RequestVerify(NewDocument(u"RK")->cCode)->IsSuccess());
  const Header foreign = NewDocument(u"RK");
  foreign->cCode = u"RK-OTHER-FACTORY";
  EXPECT_FALSE(Submit(*foreign, style, {{u"S", 1}})->IsSuccess());
}

TEST_F(FinishedStockDocumentsE2e, AStockOutBelowZeroIsRefusedWholeAndNamesTheLine) {
  const CString style = u"FG-DOC-B";
  StockIn(style, u"S", 3);
  StockIn(style, u"M", 5);
  const Header out = NewDocument(u"CK");
  ASSERT_TRUE(Submit(*out, style, {{u"M", 2}, {u"S", 2}})->IsSuccess());
  ASSERT_TRUE(Submit(*out, style, {{u"S", 2}})->IsSuccess());
  auto refused = CDBSFMgnRecordsList::RequestVerify(out->cCode);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->IsSuccess());
  EXPECT_NE(refused->mesg.Find(u"尺码S"), -1) << refused->mesg.ToUtf8();
  EXPECT_EQ(Stock(style, u"M"), 5) << "nothing of the document moved";
  EXPECT_EQ(Stock(style, u"S"), 3);

  // The saved line taken off again (nothing to reverse): the rest verifies.
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestLinesOfDocument(out->cCode), 1);
  ASSERT_EQ(lines.GetCount(), 3u);
  EXPECT_TRUE(Delete(out->cCode, lines.GetAtIndex(2)->ID));
  EXPECT_EQ(Stock(style, u"S"), 3);
  ASSERT_TRUE(CDBSFMgnRecordsList::RequestVerify(out->cCode)->IsSuccess());
  EXPECT_EQ(Stock(style, u"S"), 1);
  EXPECT_EQ(Stock(style, u"M"), 3);
}

TEST_F(FinishedStockDocumentsE2e, AnAutomaticStockOutIsBookedAtOnceAndWithdrawnUntilAShipmentNamesIt) {
  const CString style = u"FG-DOC-C";
  StockIn(style, u"S", 6);
  CDBSFMgnRecordsData line;
  Fill(line, style, {u"S", 7});
  auto shortOf = CDBSFMgnRecordsList::RequestAutoStockOut(line, kWarehouse, u"admin");
  EXPECT_TRUE(shortOf.answered);
  EXPECT_FALSE(shortOf.booked) << "the warehouse holds 6";
  EXPECT_EQ(Stock(style, u"S"), 6);

  line.nJianshu = 4;
  line.cMainClrInfo = u"藏\"青&x";  // every value travels escaped
  auto first = CDBSFMgnRecordsList::RequestAutoStockOut(line, kWarehouse, u"admin");
  ASSERT_TRUE(first.booked) << first.mesg.ToUtf8();
  EXPECT_FALSE(first.documentCode.IsEmpty());
  EXPECT_EQ(Stock(style, u"S"), 2);
  CDBSFMgnRecordsList made;
  ASSERT_EQ(made.RequestLinesOfDocument(first.documentCode), 1);
  ASSERT_GE(made.GetCount(), 1u);
  EXPECT_EQ(made.GetAtIndex(static_cast<int>(made.GetCount()) - 1)->cMainClrInfo, u"藏\"青&x");
  // Withdrawn while no saved line names it.
  EXPECT_TRUE(Delete(first.documentCode, first.lineId));
  EXPECT_EQ(Stock(style, u"S"), 6);

  line.cMainClrInfo = u"藏青";
  line.nJianshu = 3;
  auto second = CDBSFMgnRecordsList::RequestAutoStockOut(line, kWarehouse, u"admin");
  ASSERT_TRUE(second.booked);
  const Header ship = NewDocument(u"FH", u"");
  const int bound = static_cast<int>(second.lineId);
  // Not a stock-out line, and the same stock-out twice, are refused.
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, 987654}})->IsSuccess());
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, bound}, {u"S", 3, bound}})->IsSuccess());
  ASSERT_TRUE(Submit(*ship, style, {{u"S", 3, bound}})->IsSuccess());
  EXPECT_FALSE(Delete(second.documentCode, second.lineId)) << "shipped: no longer withdrawn";
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, bound}})->IsSuccess()) << "bound already";
  ASSERT_TRUE(CDBSFMgnRecordsList::RequestVerify(ship->cCode)->IsSuccess());
  EXPECT_EQ(Stock(style, u"S"), 3) << "the shipment books nothing of its own";
}

TEST_F(FinishedStockDocumentsE2e, ALineDeletionWithAForeignIdDeletesNothing) {
  const CString style = u"FG-DOC-D";
  const Header a = NewDocument(u"RK"), b = NewDocument(u"RK");
  ASSERT_TRUE(Submit(*a, style, {{u"S", 1}})->IsSuccess());
  ASSERT_TRUE(Submit(*b, style, {{u"S", 1}})->IsSuccess());
  CDBSFMgnRecordsList ofA, ofB;
  ASSERT_EQ(ofA.RequestLinesOfDocument(a->cCode), 1);
  ASSERT_EQ(ofB.RequestLinesOfDocument(b->cCode), 1);
  CString ids, message;
  ids.Format(u"%lld,%lld", ofA.GetAtIndex(0)->ID, ofB.GetAtIndex(0)->ID);
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"测试", a->cCode, ids, Factory(), message), 0);
  EXPECT_EQ(Lines(a->cCode), 1);
  EXPECT_EQ(Lines(b->cCode), 1);
}

// A generated run (fixed seed) of saves, verifications, deletions and automatic stock-outs with
// refusals among them: after every step each stock row equals the booked lines read back behind
// it (stock-ins and returns plus, stock-outs minus) and none is below 0.
TEST_F(FinishedStockDocumentsE2e, StockAlwaysEqualsItsBookedLines) {
  const CString style = u"FG-DOC-RUN";
  const char16_t* const warehouses[] = {u"甲库", u"乙库"};
  const char16_t* const sizes[] = {u"S", u"M"};
  const char16_t* const types[] = {u"RK", u"CK", u"TH"};
  std::mt19937 random(89);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct Open {
    CString code;
    CString warehouse;
  };
  std::vector<Open> open;
  std::vector<std::pair<CString, long long>> stockOuts;  // automatic ones not yet withdrawn
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const char16_t* warehouse = warehouses[pick(2)];
    const L line{sizes[pick(2)], 1 + pick(6)};
    switch (pick(5)) {
      case 0: {  // a new document saved
        const Header header = NewDocument(types[pick(3)], warehouse);
        ASSERT_TRUE(Submit(*header, style, {line})->IsSuccess());
        open.push_back({header->cCode, warehouse});
        break;
      }
      case 1:  // verified (refused whole when short)
        if (!open.empty()) {
          const size_t at = static_cast<size_t>(pick(static_cast<int>(open.size())));
          if (CDBSFMgnRecordsList::RequestVerify(open[at].code)->IsSuccess())
            open.erase(open.begin() + static_cast<long>(at));
        }
        break;
      case 2:  // a saved line deleted
        if (!open.empty()) {
          CDBSFMgnRecordsList lines;
          const Open& document = open[static_cast<size_t>(pick(static_cast<int>(open.size())))];
          ASSERT_EQ(lines.RequestLinesOfDocument(document.code), 1);
          if (lines.GetCount() > 0) {
            EXPECT_TRUE(Delete(document.code, lines.GetAtIndex(0)->ID));
          }
        }
        break;
      case 3: {  // an automatic stock-out (refused when short)
        CDBSFMgnRecordsData out;
        Fill(out, style, line);
        const auto reply = CDBSFMgnRecordsList::RequestAutoStockOut(out, warehouse, u"admin");
        if (reply.booked) stockOuts.emplace_back(reply.documentCode, reply.lineId);
        break;
      }
      default:  // an automatic stock-out withdrawn
        if (!stockOuts.empty()) {
          EXPECT_TRUE(Delete(stockOuts.back().first, stockOuts.back().second));
          stockOuts.pop_back();
        }
        break;
    }
    for (const char16_t* w : warehouses)
      for (const char16_t* size : sizes) {
        CDBSFMgnRecordsList booked;
        ASSERT_TRUE(booked.RequestStockDetail(style, w, u"C01", u"C02", size, CString(), 1));
        int sum = 0;
        for (int i = 0; i < static_cast<int>(booked.GetCount()); ++i)
          sum += (booked.GetAtIndex(i)->cType == u"CK" ? -1 : 1) * booked.GetAtIndex(i)->nJianshu;
        const int stock = Stock(style, size, w);
        ASSERT_EQ(stock, sum) << CString(w).ToUtf8() << " " << CString(size).ToUtf8();
        ASSERT_GE(stock, 0);
      }
  }
}

}  // namespace

// Batch stock documents against loomserve: a submit stores its lines unbooked and all or none,
// a verification books them (refused whole below 0), an automatic stock-out books at once and
// can be withdrawn until a saved line names it, and a line deletion refuses a foreign id.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "DBInventoryRecord.h"
#include "DBListBody.h"
#include "DBProinvtrans.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"
#include "StockDetailSigns.h"

namespace {

constexpr const char16_t* kWarehouse = u"单据仓";

// The factory code of the logged-in session in capitals, the form in which these tests put it on
// lines, transfers and deletion requests.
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

// Fills one line so that lines of the same style and size share a colour pair and add up to one
// stock. The price follows the pieces, for example 7 pieces give 14.0. A boundTo of 0 names no
// stock-out; a shipment line puts the line id of its automatic stock-out there.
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
  // Fetches a new document code from the service and sets the warehouse on the header afterwards.
  // Shipments pass an empty warehouse, since their pieces leave through stock-outs that have one.
  // A failed request is reported but the header is still returned, as a function with a result
  // cannot use ASSERT.
  static Header NewDocument(const char16_t* type, const char16_t* warehouse = kWarehouse) {
    auto header = std::make_unique<CDBSFMgnRecordData>();
    EXPECT_EQ(CDBSFMgnRecordData::RequestNewCode(*header, type, u"KH001", CString(), warehouse, 0, 0, u"admin"), 1);
    header->cCangKu = warehouse;
    return header;
  }
  // Sends the lines in the given order as one save of the document. The header is not const: a
  // successful save has to leave it fit for the next one, which the stale copy test relies on.
  // Callers that test the pointer allow for a missing reply.
  static std::unique_ptr<CStandardResult> Submit(CDBSFMgnRecordData& header, const CString& style,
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
    // Adds up all rows of the size, so a style without stock there gives 0 and not an error.
    CDBSFMgnRecordsList rows;
    EXPECT_TRUE(rows.RequestStockPieces(style, warehouse));
    int pieces = 0;
    for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i)
      if (rows.GetAtIndex(i)->cChiMa == size) pieces += rows.GetAtIndex(i)->nJianshu;
    return pieces;
  }
  // Counts the saved lines, whether the document is verified or still waiting.
  static int Lines(const CString& code) {
    CDBSFMgnRecordsList lines;
    EXPECT_EQ(lines.RequestLinesOfDocument(code), 1);
    return static_cast<int>(lines.GetCount());
  }
  // A verified stock-in of the pieces.
  static void StockIn(const CString& style, const char16_t* size, int pieces) {
    // Goes the whole way of save and verification, because a save alone moves no stock. A failing
    // ASSERT leaves just this helper; the calling test goes on.
    const Header in = NewDocument(u"RK");
    const auto saved = Submit(*in, style, {{size, pieces}});
    ASSERT_TRUE(saved && saved->IsSuccess()) << (saved ? saved->mesg.ToUtf8() : "no reply");
    const auto verified = CDBSFMgnRecordsList::RequestVerify(in->cCode);
    ASSERT_TRUE(verified && verified->IsSuccess()) << (verified ? verified->mesg.ToUtf8() : "no reply");
  }
  // True when the service deleted the line. The memo 测试 and the operator admin are what the
  // deletion test later reads back from the kept line.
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
  // The S line with 4 pieces was valid, yet it is not stored either.
  EXPECT_EQ(Lines(in->cCode), 0);

  auto saved = Submit(*in, style, {{u"S", 4}, {u"M", 2}});
  ASSERT_TRUE(saved && saved->IsSuccess()) << saved->mesg.ToUtf8();
  EXPECT_GT(CDBSFMgnRecordsList::FirstSubmittedId(saved->data), 0);
  EXPECT_EQ(saved->data.Left(1), u"[");
  EXPECT_EQ(Stock(style, u"S"), 0) << "saved, not yet booked";
  // A second save adds to the same document.
  ASSERT_TRUE(Submit(*in, style, {{u"S", 1}})->IsSuccess());
  // Two lines of the first save and one of the second; the refused submit left none.
  EXPECT_EQ(Lines(in->cCode), 3);

  auto verified = CDBSFMgnRecordsList::RequestVerify(in->cCode);
  ASSERT_TRUE(verified && verified->IsSuccess()) << verified->mesg.ToUtf8();
  EXPECT_EQ(verified->data, u"审核成功");
  // Size S had 4 pieces from the first save and 1 from the second, and both are booked by the one
  // verification.
  EXPECT_EQ(Stock(style, u"S"), 5);
  EXPECT_EQ(Stock(style, u"M"), 2);
  // Verified: neither verified again nor added to.
  EXPECT_FALSE(CDBSFMgnRecordsList::RequestVerify(in->cCode)->IsSuccess());
  EXPECT_FALSE(Submit(*in, style, {{u"S", 1}})->IsSuccess());
  // An empty document, and another factory's (unknown here) document, are refused.
  EXPECT_FALSE(CDBSFMgnRecordsList::RequestVerify(NewDocument(u"RK")->cCode)->IsSuccess());
  // The header itself is a valid new one; replacing its code is what makes the submit fail.
  const Header foreign = NewDocument(u"RK");
  foreign->cCode = u"RK-OTHER-FACTORY";
  EXPECT_FALSE(Submit(*foreign, style, {{u"S", 1}})->IsSuccess());
}

// Two copies of one document or transfer: the first save counts the version on, the other copy is
// refused with the service's message, and the copy that saved saves again.
TEST_F(FinishedStockDocumentsE2e, AStaleCopyIsRefusedWithTheServicesMessage) {
  const CString style = u"FG-DOC-STALE";
  const Header mine = NewDocument(u"RK");
  CDBSFMgnRecordData theirs;
  // Copied before any save, so both headers start from the same version.
  theirs.Copy(*mine);
  ASSERT_TRUE(Submit(theirs, style, {{u"S", 1}})->IsSuccess());
  const auto stale = Submit(*mine, style, {{u"S", 2}});
  ASSERT_TRUE(stale);
  // `mine` still carries the version from before the save of `theirs`, and its line of 2 pieces
  // must not be stored.
  EXPECT_FALSE(stale->IsSuccess());
  EXPECT_NE(stale->mesg.Find(u"已被他人修改"), -1) << stale->mesg.ToUtf8();
  ASSERT_TRUE(Submit(theirs, style, {{u"S", 1}})->IsSuccess());
  // One line from each save of `theirs` and none from the stale copy.
  EXPECT_EQ(Lines(mine->cCode), 2);

  CDBProinvtransRecord first;
  first.cUCode = Factory();
  ASSERT_TRUE(first.RequestNewCode());
  CDBProinvtransRecord second;
  // The transfer repeats the pattern: two headers with one version, of which the first to save
  // goes on.
  second.CopyFrom(&first);
  CDBProinvtransRecordsList lines;
  CDBProinvtransRecords line;
  line.cTransferCode = first.cTransferCode;
  line.cKuanhao = style;
  line.cChima = u"S";
  line.nJianshu = 1;
  line.cCangKu = kWarehouse;
  line.cCangKuNew = u"调入仓";
  lines.AddCopy(line);
  CString message;
  ASSERT_TRUE(CDBProinvtransRecordsList::RequestSave(first, lines, &message)) << message.ToUtf8();
  EXPECT_FALSE(CDBProinvtransRecordsList::RequestSave(second, lines, &message));
  EXPECT_NE(message.Find(u"已被他人修改"), -1) << message.ToUtf8();
  EXPECT_TRUE(CDBProinvtransRecordsList::RequestSave(first, lines, &message)) << message.ToUtf8();
  // RequestNewCode hands a saved, unconfirmed transfer back to its user, as the transfer test
  // below shows. Cancelling ends this one, so it is not handed out again.
  EXPECT_TRUE(first.RequestCancel());
}

TEST_F(FinishedStockDocumentsE2e, AStockOutBelowZeroIsRefusedWholeAndNamesTheLine) {
  const CString style = u"FG-DOC-B";
  StockIn(style, u"S", 3);
  StockIn(style, u"M", 5);
  const Header out = NewDocument(u"CK");
  // Size M comes first and is in stock, so a verification that booked line by line would already
  // have moved it before it reached S.
  ASSERT_TRUE(Submit(*out, style, {{u"M", 2}, {u"S", 2}})->IsSuccess());
  // Each S line alone fits the 3 pieces in stock, but together they ask for 4. The refusal
  // therefore depends on adding up the lines of a document.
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
  // Index 2 is the S line of the second save. Without it the document asks for 2 of S and 2 of M,
  // which leaves 3 - 2 = 1 and 5 - 2 = 3.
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
  // A refusal still counts as answered; `booked` alone tells whether pieces left the warehouse.
  EXPECT_TRUE(shortOf.answered);
  EXPECT_FALSE(shortOf.booked) << "the warehouse holds 6";
  EXPECT_EQ(Stock(style, u"S"), 6);

  line.nJianshu = 4;
  // A quote would break a JSON body and an ampersand a query, so reading the text back unchanged
  // further down covers both.
  line.cMainClrInfo = u"藏\"青&x";  // every value travels escaped
  auto first = CDBSFMgnRecordsList::RequestAutoStockOut(line, kWarehouse, u"admin");
  ASSERT_TRUE(first.booked) << first.mesg.ToUtf8();
  EXPECT_FALSE(first.documentCode.IsEmpty());
  EXPECT_EQ(Stock(style, u"S"), 2);
  CDBSFMgnRecordsList made;
  ASSERT_EQ(made.RequestLinesOfDocument(first.documentCode), 1);
  ASSERT_GE(made.GetCount(), 1u);
  // Automatic stock-outs of a warehouse gather in one document, so the newest line is looked for
  // at the end.
  EXPECT_EQ(made.GetAtIndex(static_cast<int>(made.GetCount()) - 1)->cMainClrInfo, u"藏\"青&x");
  // Withdrawn while no saved line names it.
  EXPECT_TRUE(Delete(first.documentCode, first.lineId));
  EXPECT_EQ(Stock(style, u"S"), 6);

  line.cMainClrInfo = u"藏青";
  line.nJianshu = 3;
  auto second = CDBSFMgnRecordsList::RequestAutoStockOut(line, kWarehouse, u"admin");
  ASSERT_TRUE(second.booked);
  // The shipment has no warehouse of its own; its lines point at the stock-out that already took
  // the pieces.
  const Header ship = NewDocument(u"FH", u"");
  // The line id is a long long, but the field that binds a shipment line to it is an int.
  const int bound = static_cast<int>(second.lineId);
  // Not a stock-out line, and the same stock-out twice, are refused.
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, 987654}})->IsSuccess());
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, bound}, {u"S", 3, bound}})->IsSuccess());
  ASSERT_TRUE(Submit(*ship, style, {{u"S", 3, bound}})->IsSuccess());
  // From the submit on, the stock-out belongs to the shipment: it can be neither withdrawn
  // directly nor bound a second time.
  EXPECT_FALSE(Delete(second.documentCode, second.lineId)) << "shipped: no longer withdrawn";
  EXPECT_FALSE(Submit(*ship, style, {{u"S", 3, bound}})->IsSuccess()) << "bound already";
  ASSERT_TRUE(CDBSFMgnRecordsList::RequestVerify(ship->cCode)->IsSuccess());
  // The 6 pieces went down to 3 with the stock-out. Were the verified shipment to book as well, 0
  // would be left.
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
  // The first id does belong to document a, the second to b. Deleting the matching one and
  // skipping the other would be wrong: the request goes through whole or not at all.
  ids.Format(u"%lld,%lld", ofA.GetAtIndex(0)->ID, ofB.GetAtIndex(0)->ID);
  EXPECT_EQ(CDBSFMgnRecordsList::RequestDeleteLines(u"admin", u"测试", a->cCode, ids, Factory(), message), 0);
  EXPECT_EQ(Lines(a->cCode), 1);
  EXPECT_EQ(Lines(b->cCode), 1);
}

// Only lines that wait for their verification are deleted; each is kept with the memo, the
// operator and the time, and a shipment line gives its automatic stock-out back.
TEST_F(FinishedStockDocumentsE2e, ADeletionTakesOnlyWaitingLinesAndKeepsThem) {
  const CString style = u"FG-DOC-E";
  StockIn(style, u"S", 8);
  const Header in = NewDocument(u"RK");
  ASSERT_TRUE(Submit(*in, style, {{u"S", 2}})->IsSuccess());
  CDBSFMgnRecordsList lines;
  ASSERT_EQ(lines.RequestLinesOfDocument(in->cCode), 1);
  const long long waiting = lines.GetAtIndex(0)->ID;
  const Header done = NewDocument(u"RK");
  ASSERT_TRUE(Submit(*done, style, {{u"S", 3}})->IsSuccess());
  ASSERT_TRUE(CDBSFMgnRecordsList::RequestVerify(done->cCode)->IsSuccess());
  ASSERT_EQ(lines.RequestLinesOfDocument(done->cCode), 1);
  const long long booked = lines.GetAtIndex(0)->ID;
  CDBSFMgnRecordsData out;
  Fill(out, style, {u"S", 4});
  const auto stockOut = CDBSFMgnRecordsList::RequestAutoStockOut(out, kWarehouse, u"admin");
  ASSERT_TRUE(stockOut.booked) << stockOut.mesg.ToUtf8();
  const Header ship = NewDocument(u"FH", u"");
  ASSERT_TRUE(Submit(*ship, style, {{u"S", 4, static_cast<int>(stockOut.lineId)}})->IsSuccess());
  ASSERT_EQ(lines.RequestLinesOfDocument(ship->cCode), 1);
  const long long shipped = lines.GetAtIndex(0)->ID;
  // 8 stocked in, plus 3 from the verified document, less the 4 stocked out for the shipment. The
  // 2 waiting pieces do not count.
  ASSERT_EQ(Stock(style, u"S"), 7);

  struct Case {
    const char* what;
    CString code;
    long long id;
    bool deleted;
    int stockAfter;
  };
  // The cases run in this order on the same stock, so each stockAfter builds on the one before;
  // the last adds the 4 shipped pieces to 7.
  const Case cases[] = {
      {"a line of a verified document stays", done->cCode, booked, false, 7},
      {"a waiting line goes and moves nothing", in->cCode, waiting, true, 7},
      {"a waiting shipment line takes its stock-out back", ship->cCode, shipped, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Delete(c.code, c.id), c.deleted);
    EXPECT_EQ(Stock(style, u"S"), c.stockAfter);
    // Reads the deleted lines kept for the document through a test path of the service. The
    // returned object is owned here.
    std::unique_ptr<CStandardResult> kept(
        HttpGetResult(u"/basic/test/fg/lines/deleted", HttpQueryParam(u"cSFCode", c.code), TRUE, CString()));
    ASSERT_TRUE(kept && kept->ParseData() && kept->IsDataArray());
    ASSERT_EQ(kept->GetDataArray(), c.deleted ? 1 : 0);
    // A refused deletion has kept nothing, so there is no row to look at.
    if (!c.deleted) continue;
    EXPECT_EQ(kept->GetItemInt64(0, u"nLineID"), c.id);
    EXPECT_EQ(kept->GetItemString(0, u"cDelMemo"), u"测试");
    EXPECT_EQ(kept->GetItemString(0, u"cDelOperator"), u"admin");
    EXPECT_FALSE(kept->GetItemString(0, u"dDelTime").IsEmpty());
  }
  EXPECT_EQ(Lines(done->cCode), 1);
  std::unique_ptr<CStandardResult> withdrawn(HttpGetResult(
      u"/basic/test/fg/lines/deleted", HttpQueryParam(u"cSFCode", stockOut.documentCode), TRUE, CString()));
  ASSERT_TRUE(withdrawn && withdrawn->ParseData() && withdrawn->IsDataArray());
  // Deleting the shipment line withdrew its stock-out as a second deletion, kept under the
  // stock-out's own document and with the service's memo in place of the operator's.
  EXPECT_EQ(withdrawn->GetItemString(withdrawn->GetDataArray() - 1, u"cDelMemo"), u"撤回自动出库");
}

// A generated run (fixed seed) of saves, verifications, deletions of lines and of whole documents
// (verified or open, as the document page and the search page delete them) and automatic
// stock-outs with refusals among them: after every step each stock row equals the booked lines
// read back behind it (stock-ins and returns plus, stock-outs minus) and none is below 0.
TEST_F(FinishedStockDocumentsE2e, StockAlwaysEqualsItsBookedLines) {
  const CString style = u"FG-DOC-RUN";
  const char16_t* const warehouses[] = {u"甲库", u"乙库"};
  const char16_t* const sizes[] = {u"S", u"M"};
  const char16_t* const types[] = {u"RK", u"CK", u"TH"};
  // With a fixed seed the step number in a failure message is enough to find the same step again.
  std::mt19937 random(89);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct Open {
    CString code;
    CString warehouse;
  };
  std::vector<Open> open;
  // Holds open and verified documents alike, while `open` holds those still to be verified. A
  // document can be in both.
  std::vector<std::pair<CString, long long>> documents;  // every one saved and not deleted: code, ID
  std::vector<std::pair<CString, long long>> stockOuts;  // automatic ones not yet withdrawn
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    // Warehouse, size and pieces are drawn in every step, also when the chosen action has no use
    // for them.
    const char16_t* warehouse = warehouses[pick(2)];
    const L line{sizes[pick(2)], 1 + pick(6)};
    switch (pick(6)) {
      case 0: {  // a new document saved
        const Header header = NewDocument(types[pick(3)], warehouse);
        ASSERT_TRUE(Submit(*header, style, {line})->IsSuccess());
        open.push_back({header->cCode, warehouse});
        documents.emplace_back(header->cCode, header->ID);
        break;
      }
      case 5:  // a whole document deleted (refused when its stock-in went out)
        if (!documents.empty()) {
          const size_t at = static_cast<size_t>(pick(static_cast<int>(documents.size())));
          CString id;
          id.Format(u"%lld", documents[at].second);
          const auto reply =
              CDBSFMgnRecordData::RequestDeleteDocument(u"", u"admin", Factory(), id, documents[at].first);
          ASSERT_TRUE(reply);
          if (reply->IsSuccess()) {
            // Has to run before the erase below, because the lambda reads documents[at], which
            // would by then be another document or past the end.
            std::erase_if(open, [&](const Open& o) { return o.code == documents[at].first; });
            documents.erase(documents.begin() + static_cast<long>(at));
          } else {
            // A shortage is the one accepted reason: taking back a verified stock-in whose pieces
            // have left would put the stock below 0.
            EXPECT_NE(reply->mesg.Find(u"库存不足"), -1) << reply->mesg.ToUtf8();
          }
        }
        break;
      case 1:  // verified (refused whole when short)
        if (!open.empty()) {
          const size_t at = static_cast<size_t>(pick(static_cast<int>(open.size())));
          // A refused document stays in `open` and can be tried again once more stock has come in.
          if (CDBSFMgnRecordsList::RequestVerify(open[at].code)->IsSuccess())
            open.erase(open.begin() + static_cast<long>(at));
        }
        break;
      case 2:  // a saved line deleted
        if (!open.empty()) {
          CDBSFMgnRecordsList lines;
          const Open& document = open[static_cast<size_t>(pick(static_cast<int>(open.size())))];
          ASSERT_EQ(lines.RequestLinesOfDocument(document.code), 1);
          // Earlier steps may have deleted all lines of a document that is still open.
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
        // No shipment is made in this run, so nothing binds a stock-out and every withdrawal has
        // to succeed.
        if (!stockOuts.empty()) {
          EXPECT_TRUE(Delete(stockOuts.back().first, stockOuts.back().second));
          stockOuts.pop_back();
        }
        break;
    }
    for (const char16_t* w : warehouses)
      for (const char16_t* size : sizes) {
        CDBSFMgnRecordsList booked;
        // Two independent readings are compared: the booked lines with the sign of their type, and
        // the stock rows themselves. All four pairs of warehouse and size are checked after each
        // step, so a failure points at the step that caused it.
        ASSERT_TRUE(booked.RequestStockDetail(style, w, u"C01", u"C02", size, CString(), 0));
        int sum = 0;
        for (int i = 0; i < static_cast<int>(booked.GetCount()); ++i)
          sum += StockSign(booked.GetAtIndex(i)->cType) * booked.GetAtIndex(i)->nJianshu;
        const int stock = Stock(style, size, w);
        ASSERT_EQ(stock, sum) << CString(w).ToUtf8() << " " << CString(size).ToUtf8();
        ASSERT_GE(stock, 0);
      }
  }
}

// Transfers keep stock equal to the booked lines and the confirmed transfer lines read back: a
// confirm moves the pieces, a save, a cancel and every refusal move nothing.
TEST_F(FinishedStockDocumentsE2e, TransfersMoveStockOnlyWhenConfirmed) {
  const CString style = u"FG-DOC-TRANSFER";
  const char16_t* const from = u"调出库";
  const char16_t* const to = u"调入库";
  const Header in = NewDocument(u"RK", from);
  ASSERT_TRUE(Submit(*in, style, {{u"S", 10}, {u"M", 4}})->IsSuccess());
  ASSERT_TRUE(CDBSFMgnRecordsList::RequestVerify(in->cCode)->IsSuccess());
  struct T {
    const char16_t* size;
    int pieces;
    const char16_t* source;
    const char16_t* target;
  };
  // Empties the list and fills it with lines of the one colour pair that the stock-in above used,
  // so a transfer finds the stock row it takes from.
  auto lines = [&](const CString& code, const std::vector<T>& wanted, CDBProinvtransRecordsList& list) {
    list.DeleteAll();
    for (const T& t : wanted) {
      CDBProinvtransRecords line;
      line.cTransferCode = code;
      line.cKuanhao = style;
      line.cMainClrName = u"C01";
      line.cMainClrInfo = u"藏青";
      line.cMatchClrName = u"C02";
      line.cMatchClrInfo = u"米白";
      line.cChima = t.size;
      line.nJianshu = t.pieces;
      line.cCangKu = t.source;
      line.cCangKuNew = t.target;
      list.AddCopy(line);
    }
  };
  // Pieces of a size in a warehouse: the booked document lines plus the confirmed transfers in, less those out.
  auto expected = [&](const char16_t* size, const char16_t* warehouse) {
    CDBSFMgnRecordsList booked;
    EXPECT_TRUE(booked.RequestStockDetail(style, warehouse, u"C01", u"C02", size, CString(), 0));
    int sum = 0;
    for (int i = 0; i < static_cast<int>(booked.GetCount()); ++i)
      sum += StockSign(booked.GetAtIndex(i)->cType) * booked.GetAtIndex(i)->nJianshu;
    // Asks for the confirmed transfers of this style alone, through isCheck 1. The page size of
    // 1000 is far above what the steps create, so one page holds them all.
    const CString body =
        u"{\"cucode\": \"" + Factory() +
        u"\",\"nPage\": 1,\"nSize\": 1000,\"sDateBegin\": \"\",\"sDateEnd\": \"\",\"ndefaultSortType\": 0,"
        u"\"fuzzymatchMap\": {\"cKuanhao\": \"FG-DOC-TRANSFER\",\"isCheck\": 1},\"exactMatchMap\": {},\"sortMap\": {}}";
    CDBProinvtransRecordsList moved;
    EXPECT_TRUE(moved.RequestPage(body));
    for (int i = 0; i < static_cast<int>(moved.GetCount()); ++i) {
      const CDBProinvtransRecords* line = moved.GetAtIndex(i);
      if (line->cChima != size) continue;
      // Two separate tests, since the same line is a loss for one warehouse and a gain for the
      // other.
      if (line->cCangKu == warehouse) sum -= line->nJianshu;
      if (line->cCangKuNew == warehouse) sum += line->nJianshu;
    }
    return sum;
  };
  struct Step {
    const char* what;
    enum { kSave, kConfirm, kCancel, kConfirmAgain, kCancelConfirmed } action;
    std::vector<T> wanted;
    bool succeeds;
    // These are running totals: every step starts from the stock the step before it left behind.
    int fromS, toS;  // the stock of size S in both warehouses afterwards
    const char* refusal = "";
  } steps[] = {
      {"a save moves nothing", Step::kSave, {{u"S", 3, from, to}}, true, 10, 0},
      {"above the stock", Step::kConfirm, {{u"S", 11, from, to}}, false, 10, 0, "库存不足"},
      {"to the source warehouse", Step::kConfirm, {{u"S", 1, from, from}}, false, 10, 0, "相同"},
      {"one stock row twice to one target",
       Step::kConfirm,
       {{u"S", 1, from, to}, {u"S", 2, from, to}},
       false,
       10,
       0,
       "只允许调拨一次"},
      {"no pieces", Step::kConfirm, {{u"S", 0, from, to}}, false, 10, 0, "无效件数"},
      {"the saved transfer confirmed", Step::kConfirm, {{u"S", 3, from, to}, {u"M", 4, from, to}}, true, 7, 3},
      {"a confirmed transfer is read-only", Step::kConfirmAgain, {{u"S", 1, from, to}}, false, 7, 3, "已确认"},
      {"a confirmed transfer is not cancelled", Step::kCancelConfirmed, {}, false, 7, 3, "已确认"},
      {"a new transfer saved, then cancelled", Step::kCancel, {{u"S", 2, from, to}}, true, 7, 3},
  };
  // Filled by the one confirm that succeeds; the two steps on a confirmed transfer work on copies
  // of it.
  CDBProinvtransRecord confirmed;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    CDBProinvtransRecord header;
    if (step.action == Step::kConfirmAgain || step.action == Step::kCancelConfirmed) {
      header.CopyFrom(&confirmed);
    } else {
      header.cUCode = Factory();
      // While a saved transfer is open, this returns its code and no new one. The later steps
      // therefore work on the transfer saved in the first step until it is confirmed.
      ASSERT_TRUE(header.RequestNewCode());
      ASSERT_FALSE(header.cTransferCode.IsEmpty());
    }
    // Confirming is a save with isCheck set to 1; there is no separate request for it.
    header.isCheck = step.action == Step::kConfirm || step.action == Step::kConfirmAgain ? 1 : 0;
    CString message;
    BOOL done = FALSE;
    if (step.action == Step::kCancelConfirmed) {
      done = header.RequestCancel();
      // RequestCancel returns no message, so the refusal text is taken from the last reply and
      // must be read before another request is sent.
      message = HttpLastReplyStatus().strMesg;
    } else {
      CDBProinvtransRecordsList list;
      lines(header.cTransferCode, step.wanted, list);
      done = CDBProinvtransRecordsList::RequestSave(header, list, &message);
      if (done && step.action == Step::kCancel) {
        CDBProinvtransRecord again;
        ASSERT_TRUE(again.RequestNewCode());
        EXPECT_EQ(again.cTransferCode, header.cTransferCode) << "the saved transfer is the user's open one";
        EXPECT_TRUE(header.RequestCancel());
        CDBProinvtransRecord next;
        ASSERT_TRUE(next.RequestNewCode());
        EXPECT_NE(next.cTransferCode, header.cTransferCode) << "a cancelled transfer is no longer open";
      }
    }
    EXPECT_EQ(done != FALSE, step.succeeds) << message.ToUtf8();
    if (!step.succeeds) {
      EXPECT_NE(message.Find(CString::FromUtf8(step.refusal)), -1) << message.ToUtf8();
    }
    // Copied after the save, so it includes whatever the save changed in the header. An older copy
    // could be refused as stale instead of as confirmed.
    if (done && step.action == Step::kConfirm) confirmed.CopyFrom(&header);
    EXPECT_EQ(Stock(style, u"S", from), step.fromS);
    EXPECT_EQ(Stock(style, u"S", to), step.toS);
    // Covers size M as well, which the step table has no column for.
    for (const char16_t* warehouse : {from, to})
      for (const char16_t* size : {u"S", u"M"}) EXPECT_EQ(Stock(style, size, warehouse), expected(size, warehouse));
  }
}

// The stock against the movements the test reads back, through every road of the batch page's
// documents: saves of each kind, shipments with and without automatic stock-outs (their
// stock-outs taken back when the shipment is not saved), deletions of waiting and of verified
// lines, verifications, refusals of auto/ck, submit and verify, and a restart of loomserve.
class StockMovementsRun : public FinishedStockDocumentsE2e {
 protected:
  // The order matters. The generated run casts a number from 0 to 11 to this type, which leaves
  // out kRestart at the end, and it treats everything up to kShip as an action that submits a
  // document.
  enum Action {
    kSaveRk,
    kSaveCk,
    kSaveTh,
    kShipPlain,
    kShip,
    kVerify,
    kDeleteWaiting,
    kDeleteBooked,
    kStartTaking,
    kSaveTaking,
    kEndTaking,
    kCancelTaking,
    kRestart
  };
  // The tables fill the steps by position, so a new field belongs at the end or every table has to
  // change.
  struct Step {
    Action action;
    int warehouse = 0, size = 0, pieces = 1, lines = 1;
    int pick = -1;                      // which open or verified document (-1 the newest)
    const char16_t* refused = nullptr;  // a path refused once
    int nth = 1;                        // at its n-th request
  };
  // What the test believes about a document. `booked` stays unset while the document waits for its
  // verification; the warehouse is kept here because a shipment's header has none.
  struct Doc {
    CString code, type, warehouse;
    std::optional<std::vector<std::pair<CString, int>>> booked;  // (size, pieces) once verified
    bool adjustment = false;  // this style's lines in one warehouse of a taking's adjustment
  };

  const CString style_ = u"FG-DOC-INV";
  const char16_t* const warehouses_[2] = {u"丙库", u"丁库"};
  const char16_t* const sizes_[2] = {u"S", u"M"};
  std::vector<Doc> docs_;
  // Decides what is expected of nearly every action: while it is not 0, saves and deletions have
  // to be refused.
  int taking_ = 0;          // the open stock taking, 0 when none
  int chartBaseline_ = -1;  // the chart's last period before the run (the seed's stock)

  // Arranges for the service to refuse the n-th coming request to the path with a message, so the
  // caller's way back can be tested without a real shortage.
  static void Refuse(const char16_t* path, int nth) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", u"测试拒绝") + HttpQueryParam(u"n", nth),
        FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // Neighbouring lines alternate the size and grow by a piece: size 0 with 1 piece and 2 lines
  // gives S 1 and M 2.
  std::vector<L> LinesOf(const Step& s) const {
    std::vector<L> lines;
    for (int i = 0; i < s.lines; ++i) lines.push_back({sizes_[(s.size + i) % 2], s.pieces + i});
    return lines;
  }
  // The list must not be empty. A pick beyond its length wraps around: 7 among 3 documents takes
  // index 1.
  static size_t Chosen(const std::vector<size_t>& at, int pick) {
    return pick < 0 ? at.back() : at[static_cast<size_t>(pick) % at.size()];
  }
  // Indexes into docs_ in the order of saving, so the last one is the newest.
  std::vector<size_t> Docs(bool verified) const {
    std::vector<size_t> at;
    for (size_t i = 0; i < docs_.size(); ++i)
      if (docs_[i].booked.has_value() == verified) at.push_back(i);
    return at;
  }
  // The automatic stock-out lines of the style in the warehouse: (size, pieces).
  std::vector<std::pair<CString, int>> StockOuts(const char16_t* warehouse) const {
    CDBSFMgnRecordsList lines;
    // Each warehouse has one document for automatic stock-outs, with the warehouse in its code. It
    // can hold other styles too, hence the filter. The result is not checked: without such a
    // document the list is empty and so is the answer.
    lines.RequestLinesOfDocument(CString(u"ZDCK-") + warehouse);
    std::vector<std::pair<CString, int>> outs;
    for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i)
      if (lines.GetAtIndex(i)->cKuanhao == style_)
        outs.emplace_back(lines.GetAtIndex(i)->cChiMa, lines.GetAtIndex(i)->nJianshu);
    return outs;
  }
  void Save(const char16_t* type, const Step& s) {
    const Header header = NewDocument(type, warehouses_[s.warehouse]);
    if (s.refused) Refuse(s.refused, s.nth);
    const bool saved = Submit(*header, style_, LinesOf(s))->IsSuccess();
    // Success is not demanded in general, as a refusal may have been arranged. What must not
    // happen is a save during a stock taking.
    EXPECT_FALSE(saved && taking_ != 0) << "a save while a stock taking is open";
    if (saved) docs_.push_back({header->cCode, type, header->cCangKu, {}});
  }
  // The open taking's id from the service, 0 when none is open.
  static int OpenTaking() {
    CDBInventoryRecordDataList takings;
    takings.RequestList(CString());
    // A taking without an end date is the open one.
    for (int i = 0; i < static_cast<int>(takings.GetCount()); ++i)
      if (takings.GetAtIndex(i)->dDateEnd.IsEmpty()) return takings.GetAtIndex(i)->ID;
    return 0;
  }
  void RunTaking(const Step& s) {
    switch (s.action) {
      case kStartTaking: {
        const auto started = CDBInventoryRecordData::RequestStart();
        ASSERT_TRUE(started);
        if (taking_ != 0) {
          EXPECT_EQ(started->code, u"100409") << "a second start is refused";
          return;
        }
        ASSERT_TRUE(started->IsSuccess()) << started->mesg.ToUtf8();
        // The id is looked up in the list of takings, which also shows that the start was stored.
        taking_ = OpenTaking();
        ASSERT_GT(taking_, 0);
        return;
      }
      case kSaveTaking: {
        if (taking_ == 0) return;
        CDBInventoryRecordsDataList lines;
        lines.RequestList(taking_);
        CString body;
        // Corrects the first listed line, which may be one of the seed's, and adds one for this
        // run's style. Ending the taking can therefore move stock outside the run, which
        // TakeInAdjustments accounts for.
        if (lines.GetCount() > 0) {
          lines.GetAtIndex(0)->nJianshu_real = s.pieces;
          body = CDBInventoryRecordsDataList::LineJson(*lines.GetAtIndex(0)) + u",";
        }
        CDBInventoryRecordsData added;
        added.cKuanhao = style_;
        added.cCangKu = warehouses_[s.warehouse];
        added.cMainClrName = u"C01";
        added.cMatchClrName = u"C02";
        added.cChiMa = sizes_[s.size];
        added.nJianshu_real = s.pieces;
        body += CDBInventoryRecordsDataList::LineJson(added);
        const auto saved = CDBInventoryRecordsDataList::RequestSave(taking_, u"[" + body + u"]");
        ASSERT_TRUE(saved && saved->IsSuccess()) << (saved ? saved->mesg.ToUtf8() : "no reply");
        return;
      }
      case kEndTaking:
      case kCancelTaking: {
        if (taking_ == 0) return;
        const auto done = s.action == kEndTaking ? CDBInventoryRecordData::RequestEnd(taking_)
                                                 : CDBInventoryRecordData::RequestCancel(taking_);
        ASSERT_TRUE(done && done->IsSuccess()) << (done ? done->mesg.ToUtf8() : "no reply");
        // Needs the taking's id for the document codes, so it comes before taking_ is set to 0. A
        // cancelled taking books nothing and skips it.
        if (s.action == kEndTaking) TakeInAdjustments(taking_);
        taking_ = 0;
        EXPECT_EQ(OpenTaking(), 0);
        return;
      }
      default:
        return;
    }
  }
  // What ending a taking booked, its counted differences as the verified lines of its two
  // adjustment documents, joins the movements: this style's by warehouse, the others' (the seed's
  // positions the taking also lists) in the baseline of the whole stock.
  void TakeInAdjustments(int taking) {
    for (const char16_t* type : {u"RK", u"CK"}) {
      CString code;
      // For taking 3 the codes are PDRK-3 for pieces found in excess and PDCK-3 for missing ones.
      code.Format(u"PD%s-%d", type, taking);
      CDBSFMgnRecordsList lines;
      // Without differences in one direction there is no such document to take in.
      if (lines.RequestLinesOfDocument(code) != 1) continue;
      std::map<CString, std::vector<std::pair<CString, int>>> byWarehouse;
      for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
        const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
        const bool modelled =
            line->cKuanhao == style_ && std::any_of(std::begin(warehouses_), std::end(warehouses_),
                                                    [&](const char16_t* w) { return line->cCangKu == w; });
        if (modelled)
          byWarehouse[line->cCangKu].emplace_back(line->cChiMa, line->nJianshu);
        else if (chartBaseline_ >= 0)
          chartBaseline_ += FgSign(type) * line->nJianshu;
      }
      // One adjustment document becomes one entry per warehouse, all with the same code. The flag
      // tells the reading after a restart to pick out each entry's own lines again.
      for (auto& [warehouse, booked] : byWarehouse) docs_.push_back({code, type, warehouse, std::move(booked), true});
    }
  }
  // A shipment as the page makes it: with `automatic` each line stocked out first, then the
  // shipment submitted naming them; a refusal on the way takes back what was stocked out.
  void Ship(const Step& s, bool automatic) {
    const char16_t* warehouse = warehouses_[s.warehouse];
    // Counted first, so a shipment that fails on the way can be shown to leave as many stock-outs
    // as there were.
    const size_t before = StockOuts(warehouse).size();
    if (s.refused) Refuse(s.refused, s.nth);
    std::vector<L> lines = LinesOf(s);
    std::vector<std::pair<CString, long long>> made;
    bool shipped = true;
    for (L& line : lines) {
      // A plain shipment leaves every line unbound and takes nothing out of stock.
      if (!automatic) break;
      CDBSFMgnRecordsData out;
      Fill(out, style_, line);
      const auto reply = CDBSFMgnRecordsList::RequestAutoStockOut(out, warehouse, u"admin");
      if (!reply.booked) {
        // Stops at the first refusal. The stock-outs made until then are in `made` and are taken
        // back below.
        shipped = false;
        break;
      }
      made.emplace_back(reply.documentCode, reply.lineId);
      line.boundTo = static_cast<int>(reply.lineId);
    }
    const Header header = NewDocument(u"FH", u"");
    if (shipped) shipped = Submit(*header, style_, lines)->IsSuccess();
    if (shipped) {
      // Recorded with the warehouse of its stock-outs, since the header was made with an empty
      // one.
      docs_.push_back({header->cCode, u"FH", warehouse, {}});
      return;
    }
    for (const auto& [code, id] : made) EXPECT_TRUE(Delete(code, id));
    EXPECT_EQ(StockOuts(warehouse).size(), before) << "a shipment not saved left no stock-out";
  }
  void Run(const Step& s) {
    switch (s.action) {
      case kSaveRk:
        return Save(u"RK", s);
      case kSaveCk:
        return Save(u"CK", s);
      case kSaveTh:
        return Save(u"TH", s);
      case kShipPlain:
        return Ship(s, false);
      case kShip:
        return Ship(s, true);
      case kVerify: {
        const std::vector<size_t> open = Docs(false);
        if (open.empty()) return;
        Doc& doc = docs_[Chosen(open, s.pick)];
        if (s.refused) Refuse(s.refused, s.nth);
        // Refused for shortage, an open taking or an arranged refusal, the document stays unbooked
        // and the stock check that follows proves that nothing moved.
        if (!CDBSFMgnRecordsList::RequestVerify(doc.code)->IsSuccess()) return;
        CDBSFMgnRecordsList lines;
        ASSERT_EQ(lines.RequestLinesOfDocument(doc.code), 1);
        // The booked lines are read back from the service and not taken from the step, because
        // some may have been deleted since the save.
        doc.booked.emplace();
        for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i)
          doc.booked->emplace_back(lines.GetAtIndex(i)->cChiMa, lines.GetAtIndex(i)->nJianshu);
        return;
      }
      case kDeleteWaiting:
      case kDeleteBooked: {
        const std::vector<size_t> chosen = Docs(s.action == kDeleteBooked);
        if (chosen.empty()) return;
        const Doc& doc = docs_[Chosen(chosen, s.pick)];
        CDBSFMgnRecordsList lines;
        ASSERT_EQ(lines.RequestLinesOfDocument(doc.code), 1);
        if (lines.GetCount() == 0) return;
        // Succeeds for a waiting line while no taking is open. A shipment's stock-out then goes
        // too, without any change here, since StockOuts reads the service each time.
        EXPECT_EQ(Delete(doc.code, lines.GetAtIndex(0)->ID), s.action == kDeleteWaiting && taking_ == 0);
        return;
      }
      case kStartTaking:
      case kSaveTaking:
      case kEndTaking:
      case kCancelTaking:
        return RunTaking(s);
      case kRestart:
        // The port and the session may not outlive the restart, so both are renewed before the
        // next request. taking_ is kept: an open taking is expected to survive.
        Server().Restart();
        UsePort(Server().Port());
        ASSERT_TRUE(Login(Server().AdminPassword()));
        // What is verified is read back again from the restarted service.
        for (Doc& doc : docs_) {
          if (!doc.booked) continue;
          CDBSFMgnRecordsList lines;
          ASSERT_EQ(lines.RequestLinesOfDocument(doc.code), 1);
          doc.booked->clear();
          for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
            const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
            // A taking's adjustment document holds several warehouses and styles.
            if (doc.adjustment && (line->cKuanhao != style_ || line->cCangKu != doc.warehouse)) continue;
            doc.booked->emplace_back(line->cChiMa, line->nJianshu);
          }
        }
        return;
    }
  }
  // Each stock row (inv/jianshu per warehouse and size, inv/list per warehouse) equals verified
  // stock-ins and returns less verified stock-outs and automatic stock-outs; none below 0. The
  // chart's last period and the list over every warehouse are the seed's stock and the run's.
  void ExpectStockEqualsMovements() {
    int run = 0;
    for (const char16_t* w : warehouses_) {
      // Sizes without movements count as 0. Stocking in 6 and out 2 gives 4; shipments add 0
      // through FgSign, as their pieces are subtracted as automatic stock-outs.
      std::map<CString, int> sums;
      for (const Doc& doc : docs_)
        if (doc.booked && doc.warehouse == w)
          for (const auto& [size, pieces] : *doc.booked) sums[size] += FgSign(doc.type) * pieces;
      for (const auto& [size, pieces] : StockOuts(w)) sums[size] -= pieces;
      int all = 0;
      for (const char16_t* size : sizes_) {
        const int stock = Stock(style_, size, w);
        ASSERT_EQ(stock, sums[size]) << CString(w).ToUtf8() << " " << CString(size).ToUtf8();
        ASSERT_GE(stock, 0);
        all += stock;
      }
      CDBSFMgnInventoryList list;
      // The total over the style has to match the sum of its sizes, so the page's own figure is
      // checked against the rows.
      list.RequestPage(style_, w, 1, 1, 1, 100, CDBListRequestBody());
      ASSERT_EQ(list.nStyleJianshu, all) << CString(w).ToUtf8();
      run += all;
    }
    const auto chart = CDBSFMgnInventoryList::RequestChangeStatistics(2);
    ASSERT_FALSE(chart.empty());
    // The first call derives the seed's stock as the chart's total less the run's. From the second
    // call on, the comparison below has something to prove.
    if (chartBaseline_ < 0) chartBaseline_ = chart.rbegin()->second.nAllJianshu - run;
    EXPECT_EQ(chart.rbegin()->second.nAllJianshu, chartBaseline_ + run);
    CDBSFMgnInventoryList everywhere;
    // The list over all warehouses has to give the same total as the chart.
    everywhere.RequestPage(CString(), u"全部", 1, 1, 1, 0, CDBListRequestBody());
    EXPECT_EQ(everywhere.nStyleJianshu, chartBaseline_ + run);
  }
  // Returns and stock-ins add, stock-outs subtract, and any other type, such as a shipment, counts
  // 0.
  static int FgSign(const CString& type) {
    if (type == u"RK" || type == u"TH") return 1;
    return type == u"CK" ? -1 : 0;
  }
};

TEST_F(StockMovementsRun, TablesOfSequencesAndAGeneratedRunKeepStockEqualToItsMovements) {
  // The sequences share one stock and run in this order: the stock-out of 50 is above stock
  // because the returned 3 are all that was booked in that warehouse and size before.
  const struct {
    const char* what;
    std::vector<Step> steps;
  } sequences[] = {
      {"in, out, both verified; the verified lines stay",
       {{kSaveRk, 0, 0, 6}, {kVerify}, {kSaveCk, 0, 0, 2}, {kVerify}, {kDeleteBooked}, {kDeleteBooked, 0, 0, 1, 1, 0}}},
      {"a shipment whose second stock-out is refused, then one whose submit is refused",
       {{kShip, 0, 0, 1, 2, -1, u"/order/cy/auto/ck", 2}, {kShip, 0, 0, 1, 1, -1, u"/order/cy/submit", 1}}},
      {"a saved shipment's line deleted gives its stock-out back", {{kShip, 0, 0, 2, 1}, {kDeleteWaiting}}},
      {"a refused verification books nothing; the next one books",
       {{kSaveTh, 1, 1, 3}, {kVerify, 0, 0, 1, 1, -1, u"/order/cy/verify", 1}, {kVerify}}},
      {"a stock-out above the stock is refused whole at its verification", {{kSaveCk, 1, 1, 50}, {kVerify}}},
      {"an open taking refuses every movement until it ends; a second start is refused",
       {{kSaveRk, 0, 1, 4},
        {kStartTaking},
        {kVerify},
        {kSaveCk, 0, 1, 1},
        {kShip, 0, 1, 1},
        {kShipPlain, 0, 1, 1},
        {kDeleteWaiting},
        {kStartTaking},
        {kSaveTaking, 0, 1, 3},
        {kEndTaking},
        {kVerify},
        {kSaveCk, 0, 1, 1}}},
      {"a cancelled taking frees the movements",
       {{kStartTaking}, {kSaveTaking, 1, 0, 2}, {kCancelTaking}, {kSaveTh, 1, 0, 2}, {kVerify}}},
  };
  for (const auto& sequence : sequences) {
    SCOPED_TRACE(sequence.what);
    for (const Step& step : sequence.steps) {
      Run(step);
      ExpectStockEqualsMovements();
      // An ASSERT inside Run or the check leaves just that function, so the test has to stop
      // itself before later steps fail on a wrong model.
      if (HasFatalFailure()) return;
    }
  }

  std::mt19937 random(89);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(testing::Message() << "step " << n);
    // Braces evaluate their values from left to right, so the seed yields the same steps with
    // every compiler; constructor parentheses would not promise that. Step 150 is the restart,
    // halfway through.
    Step step{
        n == 150 ? kRestart : static_cast<Action>(pick(12)), pick(2), pick(2), 1 + pick(6), 1 + pick(2), pick(1000)};
    // Now and then the service refuses the step's own request: a stock-out of a shipment, the
    // submit of a save or shipment, or a verification.
    if (pick(5) == 0) {
      if (step.action == kShip && pick(2) == 0) {
        step.refused = u"/order/cy/auto/ck";
        // With two lines the refusal can hit the second stock-out, when the first has been made
        // and has to be taken back.
        step.nth = 1 + pick(step.lines);
      } else if (step.action <= kShip) {
        step.refused = u"/order/cy/submit";
      } else if (step.action == kVerify) {
        step.refused = u"/order/cy/verify";
      }
    }
    // No outcome is predicted here: Run records what the service accepted, and the check then
    // holds the stock against it.
    Run(step);
    ExpectStockEqualsMovements();
    if (HasFatalFailure()) return;
  }
}

}  // namespace

// Send/receive records against loomserve: records saved, corrected for several ids, deleted and
// cleaned of duplicates; the counts per ticket, colour group, size and process; the order's
// send/receive information with the seed's counts; the record search with its totals; and
// what refusals, odd replies and a stopped service give.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBListBody.h"
#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBTransceiveRecords.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavFileInfo.h"
#include "DBWeavingOrderAllData.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"
#include "TransRecordIds.h"

namespace {

// Drives the client classes for records, labels, order rows, pick lists and order files against
// the test service, nearly always on this one seeded order. The first fixture holds the helpers
// that look up processes and tickets and build and save records; the later fixtures derive from it
// to reuse them. A typical test saves or changes something and then reads it back through a
// different request. Many expected counts are exact figures of the seed, so they hold only while a
// test starts from unchanged seed data.
constexpr char16_t kSeedOrder[] = u"JG20260001";

// The helpers keep no state between calls; what one step hands to the next travels in the record
// objects and the IDs that Save writes into them.
class TransceiveRecordsE2e : public httpstest::HttpsE2eTest {
 protected:
  // Makes the service refuse the next request for the path, with mesg as its message. The path is
  // given without the first /order that the stub server sees: /order/trans/send/out/pieces2 here
  // is /order/order/trans/send/out/pieces2 there.
  static void NextReply(const char* path, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    // A failed ASSERT leaves just this helper, and the calling test carries on.
    ASSERT_TRUE(set && set->IsSuccess());
  }

  // Loads the process list on every call, so it needs a service that answers. An unknown name
  // gives 0 without failing the test here.
  static long long ProcessId(const char16_t* name) {
    CDBProcessList processes;
    EXPECT_TRUE(processes.RequestList(0));
    const CDBProcessData* process = processes.FindByName(name);
    return process ? static_cast<long long>(process->ID) : 0;
  }

  // A record of the seed order's colour group 0, size L, at the process.
  static std::unique_ptr<CDBTransceiveRecordsData> Record(const char16_t* process, int type, int pieces,
                                                          const CString& code) {
    auto owner = std::make_unique<CDBTransceiveRecordsData>();
    CDBTransceiveRecordsData& record = *owner;
    record.cWeaveOrder = kSeedOrder;
    record.cProName = process;
    // Taken from the same name as cProName, so the two agree. The refusal test later overwrites
    // the id alone to make them differ.
    record.nProcessID = ProcessId(process);
    record.nRecordType = type;
    record.nReceiptNum = pieces;
    record.nSeZu = 0;
    record.cChiMa = u"L";
    record.cBarCode = code;
    record.cUserID = u"zhangsan";
    // The default kind of record. The test that sends no ticket code switches nOperatype to
    // kOperaTypePieces itself.
    record.nOperatype = kOperaTypeTicket;
    record.cOperatype = TransOperaTypeText(kOperaTypeTicket);
    return owner;
  }

  // Writes the new id back into the record and returns it. The id must be above 1, so a bare
  // success value of 1 cannot pass for an id; the check is not fatal, so the caller still gets the
  // value.
  static long long Save(CDBTransceiveRecordsData& record) {
    CString message;
    const long long id = record.RequestSave(message);
    EXPECT_GT(id, 1) << message.ToUtf8();
    record.ID = id;
    return id;
  }

  // Gives the code of the n-th ticket of group 0, size L, counting from 0, or an empty string if
  // there are too few. n goes down only when group and size match, because && stops earlier for
  // other tickets. With n = 1 the first match lowers n to 0 and the second one is returned.
  static CString TicketOfSizeL(int n) {
    CDBBarCodeRdList tickets;
    EXPECT_TRUE(tickets.RequestListByWeav(kSeedOrder));
    for (POSITION pos = tickets.GetHeadPosition(); pos != nullptr;) {
      const auto* ticket = dynamic_cast<const CDBBarCodeRdData*>(tickets.GetNext(pos));
      if (ticket && ticket->nSeZu == 0 && ticket->cChiMa == u"L" && n-- == 0) return ticket->cBarCode;
    }
    return CString();
  }

  // The result points into the list, so it must not be used after the list is loaded again. An id
  // that is not in the list gives nullptr.
  static const CDBTransceiveRecordsData* Find(const CDBTransceiveRecordsList& list, long long id) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* record = dynamic_cast<const CDBTransceiveRecordsData*>(list.GetNext(pos));
      if (record && record->ID == id) return record;
    }
    return nullptr;
  }
};

TEST_F(TransceiveRecordsE2e, RecordsSavedCorrectedForTwoIdsAndDeleted) {
  const CString code = TicketOfSizeL(2);
  ASSERT_FALSE(code.IsEmpty());
  // Ids beyond 32 bits come back whole from the save and reach every correction.
  RaiseTransRecordIds(u"BIGID", u"整烫", u"zhangsan");
  auto sent = Record(u"整烫", 0, 10, code);
  auto received = Record(u"整烫", 1, 9, code);
  // Declarators are initialised from left to right, so the sent record is stored first; the check
  // that b is above a depends on that order.
  const long long a = Save(*sent), b = Save(*received);
  EXPECT_GT(a, kTransIdsAbove32Bits);
  EXPECT_GT(b, a);
  const CString ids = CString(std::to_string(a) + "," + std::to_string(b));

  // The results do not all mean the same: for these two ids the price, user and remark calls
  // answer 1, while the weight call answers 2, the number of records, as the delete does further
  // down.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangePrice(2.345, ids), 1);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangeWeight(1.23456, ids), 2);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangeUser(u"lisi", ids), 1);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangeTransMemo(u"复核 & 备注=1", ids), 1);
  CDBTransceiveRecordsList list;
  ASSERT_TRUE(list.RequestList2(u"", code));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestCount2(u"", code), 2);
  for (long long id : {a, b}) {
    const auto* record = Find(list, id);
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(record->fUnitGongJia, 2.35, 1e-9);  // sent with two decimals
    // The weight keeps four decimals, so 1.23456 comes back as 1.2346.
    EXPECT_NEAR(record->fReceiptWeight, 1.2346, 1e-9);
    EXPECT_EQ(record->cUserID, CString(u"lisi"));
  }
  // The search row shows the remark with the ticket's and the order's fields.
  CDBViewWeightReceiveDetailList rows;
  HttpData2Map totals;
  ASSERT_EQ(rows.RequestList(CDBListRequestBody().AddExact(u"cBarCode", code).ToJson(), &totals), 1);
  ASSERT_NE(rows.FindByID(a), nullptr);
  EXPECT_EQ(rows.FindByID(a)->cTransMemo, CString(u"复核 & 备注=1"));
  // Neither the batch number nor the user's name was set on the record, so these fields show that
  // the search row is filled from other tables. The name belongs to the corrected user, not to the
  // one first saved.
  EXPECT_EQ(rows.FindByID(a)->cPihao, CString(u"P001"));
  EXPECT_EQ(rows.FindByID(a)->cUserName, CString(u"李四"));

  // An id text that is not a list of numbers is refused before any request.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestDeleteByIds(ids + u"&IDs=1", u"admin"), 0);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangePrice(1.0, u"1 OR 1=1"), 0);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestDeleteByIds(ids, u"admin"), 2);
  ASSERT_TRUE(list.RequestList2(u"", code));
  EXPECT_EQ(list.GetCount(), 0);
  // Deleting the same ids again answers 0, so 0 can mean that nothing was left to delete as well
  // as that the list was refused.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestDeleteByIds(ids, u"admin"), 0);
}

TEST_F(TransceiveRecordsE2e, DuplicatesCleanedAndCountsPerTicketGroupSizeAndProcess) {
  const CString code = TicketOfSizeL(1);
  ASSERT_FALSE(code.IsEmpty());
  // Repeated records of a code are stored only while re-scans replace.
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(u"工序收发条码重复行为", CString(Server().FactoryCode()), u"0", u""));
  const long long pressing = ProcessId(u"整烫");
  for (int pieces : {10, 10, 10}) {
    auto record = Record(u"整烫", 0, pieces, code);
    Save(*record);
  }
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(code, u"整烫", 0), 3);
  // The answer is the number of records removed, not kept: of three equal ones, 3 - 1 = 2 go and
  // one stays.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestDeleteDuplicateBarCode(code, pressing, 0), 2);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(code, u"整烫", 0), 1);
  // All three records were saved with type 0, so the count for type 1 is 0.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(code, u"整烫", 1), 0);

  // The seed: 套口 sent 20 and received 12 of group 0, size L; 横机 received all 30.
  int pieces = -1, sent = -1, received = -1;
  // The return value tells only whether an answer came; the count arrives through the reference
  // argument. It starts at -1, so a call that writes nothing cannot pass.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces(kSeedOrder, 0, u"L", u"套口", 0, pieces), 1);
  EXPECT_EQ(pieces, 20);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces2(kSeedOrder, 0, u"L", u"套口", sent, received), 1);
  EXPECT_EQ(sent, 20);
  EXPECT_EQ(received, 12);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestWeavProcessPieces(kSeedOrder, ProcessId(u"横机"), sent, received), 1);
  EXPECT_EQ(sent, 40);
  // These are sums over the sizes: 30 received of size L and 7 of size M make 37. The progress
  // test below sees the same figures as 30/30 and 7/20.
  EXPECT_EQ(received, 37);
  // The answer is read one process back: 套口 gets the 30 received at 横机, and 整烫 gets the 12
  // received at 套口. 横机 has no process before it, so its answer is the ordered quantity, 20 for
  // size M.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestPreProcessRecvNum(kSeedOrder, 0, u"L", u"套口"), 30);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestPreProcessRecvNum(kSeedOrder, 0, u"L", u"整烫"), 12);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestPreProcessRecvNum(kSeedOrder, 0, u"M", u"横机"), 20);  // the cell
  // Ticket state: what came back at the process before the current one (none at 套口 for it).
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransState(code, static_cast<int>(ProcessId(u"套口"))), 0);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransState(code, static_cast<int>(ProcessId(u"横机"))), 10);
  // The setting is stored on the service and not in a local object, so it has to be put back once
  // the repeated records are done with.
  ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(u"工序收发条码重复行为", CString(Server().FactoryCode()), u"1", u""));
}

TEST_F(TransceiveRecordsE2e, InfoForTransCarriesTheRecordedCounts) {
  const int knitting = static_cast<int>(ProcessId(u"横机"));
  CDBWeavingOrderAllDataInfo info;
  // Captures info by reference, so it reads whatever the latest RequestInfoForTrans loaded. count
  // is asked before at, which would throw for a size without an entry; such a size, or a missing
  // row, gives "none".
  auto progress = [&](int group, const char16_t* size) {
    for (POSITION pos = info.colorRowsWithCounts.GetHeadPosition(); pos != nullptr;) {
      const auto* row = dynamic_cast<const CDBWeavingOrderDetailData*>(info.colorRowsWithCounts.GetNext(pos));
      if (row && row->nRowNo == group && row->m_progress.count(size)) return row->m_progress.at(size).ToUtf8();
    }
    return std::string("none");
  };
  // The last argument chooses the record type. With 1 the left figure is the pieces received, 7 of
  // 20 for size M; with 0 it is the pieces sent, 10 of 20.
  ASSERT_TRUE(info.RequestInfoForTrans(kSeedOrder, knitting, 1));
  EXPECT_EQ(progress(0, u"M"), "7/20");
  EXPECT_EQ(progress(0, u"L"), "30/30");
  // A size without records still shows 0 of its quantity when its group has records elsewhere. A
  // group without any has no entry at all, as the next line shows.
  EXPECT_EQ(progress(0, u"S"), "0/10");
  EXPECT_EQ(progress(1, u"S"), "none");  // nothing recorded for the group
  ASSERT_TRUE(info.RequestInfoForTrans(kSeedOrder, knitting, 0));
  EXPECT_EQ(progress(0, u"M"), "10/20");
  EXPECT_EQ(info.sizeColorJianshuList.GetCount(), 2);
  ASSERT_TRUE(info.RequestInfoForTrans(kSeedOrder, static_cast<int>(ProcessId(u"套口")), 1));
  EXPECT_EQ(progress(0, u"L"), "12/30");
}

TEST_F(TransceiveRecordsE2e, ReceivingAtTheLastProcessStocksThePiecesIn) {
  auto record = Record(u"整烫", 1, 4, u"");
  // The record carries no ticket code, so it cannot stay of the ticket kind that Record sets.
  record->nOperatype = kOperaTypePieces;
  Save(*record);
  // The order's cells carry what came back at the last process.
  std::unique_ptr<CStandardResult> whole(
      HttpGetResult(u"/order/mgn/get/detail", HttpQueryParam(u"cOrder", kSeedOrder), TRUE, u""));
  // ParseData comes first in the chain because the object check and GetData below work on the
  // parsed reply.
  ASSERT_TRUE(whole && whole->ParseData() && whole->IsDataObject());
  long long received = -1;
  for (const auto& cell : (*whole->GetData())["details"].GetArray())
    if (cell["nRowNo"].GetInt() == 0 && std::string(cell["cChiMa"].GetString()) == "L")
      received = cell["nReceiptNum"].GetInt64();
  // A lower bound, so it also holds if the cell carries other pieces besides these 4. The start
  // value of -1 makes the test fail if no cell of group 0, size L is found.
  EXPECT_GE(received, 4);
}

TEST_F(TransceiveRecordsE2e, TheSearchPagesRowsWithTotals) {
  CDBListRequestBody body;
  body.AddExact(u"cWeaveOrder", kSeedOrder).AddExact(u"cProName", u"横机").SetSort(u"nReceiptNum", true);
  body.AddStatistic(u"nReceiptNum", 1);
  CString text = body.ToJson();
  // ToJson returns a closed object, so its last brace is cut off, the page number and page size
  // are appended, and the object is closed again.
  text = text.Left(text.GetLength() - 1) + u",\"npage\": 1,\"nsize\": 3}";
  CDBViewWeightReceiveDetailList rows;
  HttpData2Map totals;
  ASSERT_EQ(rows.RequestList(text, &totals), 1);
  ASSERT_EQ(rows.GetCount(), 3);  // four records, one page of three
  // The sort is ascending, so the smallest quantity, the 7 received of size M, comes first.
  EXPECT_EQ(dynamic_cast<CDBViewWeightReceiveDetailData*>(rows.GetHead())->nReceiptNum, 7);
  // The total covers all four records and not just the page: 40 sent and 37 received make 77,
  // while the three rows shown add up to 7 + 10 + 30 = 47. Only the first two characters are
  // compared, so decimals after them do not matter.
  EXPECT_EQ(totals[u"nReceiptNum"].ToUtf8().substr(0, 2), "77");
  // A second search replaces the rows of the first.
  ASSERT_EQ(rows.RequestList(CDBListRequestBody()
                                 .AddExact(u"cWeaveOrder", kSeedOrder)
                                 .AddExact(u"cUserID", u"lisi")
                                 .AddExact(u"cProName", u"套口")
                                 .ToJson(),
                             &totals),
            1);
  EXPECT_EQ(rows.GetCount(), 2);
  EXPECT_EQ(rows.FindByID(dynamic_cast<CDBViewWeightReceiveDetailData*>(rows.GetHead())->ID)->cKuanhao,
            CString(u"K2026-01"));
}

TEST_F(TransceiveRecordsE2e, RefusalsOddRepliesAndAStoppedService) {
  CString message;
  // Built now although it is saved only in the last line of the test: Record asks the service for
  // the process id, which would fail once the service is out of reach.
  auto unanswered = Record(u"横机", 0, 1, u"");
  auto unknown = Record(u"横机", 0, 1, u"");
  unknown->cWeaveOrder = u"NO-SUCH";
  EXPECT_EQ(unknown->RequestSave(message), 0);
  EXPECT_NE(message.Find(u"加工单不存在"), -1);
  auto noProcess = Record(u"横机", 0, 1, u"");
  // The process name is still a valid one, so the refusal rests on the id alone.
  noProcess->nProcessID = 999999;
  EXPECT_EQ(noProcess->RequestSave(message), 0);

  // A refusal is no answer, whatever its data says.
  NextReply("/order/trans/get/pre/process/trans/recv/num", u"测试拒绝");
  // The same call gives 30 when it is not refused, so 0 here cannot be the normal answer.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestPreProcessRecvNum(kSeedOrder, 0, u"L", u"套口"), 0);
  int sent = -1, received = -1;
  NextReply("/order/trans/send/out/pieces2", u"测试拒绝");
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces2(kSeedOrder, 0, u"L", u"套口", sent, received), 0);
  // Both counts were -1 before the call, so a refusal has to set them to 0 and not leave them as
  // they were.
  EXPECT_EQ(sent + received, 0);

  // From here requests go to the stub's port and get exactly the texts set on it, which allows
  // replies that do not depend on stored data.
  httpstest::StubServer stub(*server_);
  UsePort(stub.Port());
  // Two sends: the second wins. An empty array: pieces2 had a reply, the order's pieces had none.
  stub.Answer("/order/order/trans/send/out/pieces2",
              R"({"code":"000000","mesg":"","data":[{"nRecordType":0,"nReceiptNum":3},)"
              R"({"nRecordType":0,"nReceiptNum":5},{"nRecordType":7,"nReceiptNum":9}]})");
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces2(kSeedOrder, 0, u"L", u"套口", sent, received), 1);
  // The later entry of type 0 replaces the 3 and is not added to it, which would give 8. The 9 of
  // type 7 lands in neither count, and received is 0 because there is no entry of type 1.
  EXPECT_EQ(sent, 5);
  EXPECT_EQ(received, 0);
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces2(kSeedOrder, 0, u"L", u"套口", sent, received), 1);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestWeavProcessPieces(kSeedOrder, 1, sent, received), 0);
  EXPECT_EQ(sent + received, 0);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransState(u"X", 1), 0);
  // Had these been sent, the stub's 5 would come back.
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":5})");
  EXPECT_EQ(CDBTransceiveRecordsData::RequestDeleteDuplicateBarCode(u"", 1, 0), 0);
  // A gap between two commas makes the whole list invalid, so nothing is sent for 1 and 2 either.
  // An empty text, in contrast, is sent.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangeWeight(1.0, u"1,,2"), 0);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestChangeWeight(1.0, u""), 5);  // the empty list is an empty array
  EXPECT_EQ(CDBTransceiveRecordsData::RequestCount2(kSeedOrder, u""), 5);

  // Nothing is expected to listen on this port, so the calls below fail to connect. They must
  // return 0 or false and clear their outputs, with no old value left behind.
  UsePort(1);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestCount2(kSeedOrder, u""), 0);
  int pieces = -1;
  EXPECT_EQ(CDBTransceiveRecordsData::RequestSendOutPieces(kSeedOrder, 0, u"L", u"套口", 0, pieces), 0);
  EXPECT_EQ(pieces, 0);
  CDBTransceiveRecordsList list;
  // Puts a row in beforehand, so the count of 0 shows that a failed load empties the list too.
  list.AddTail(new CDBTransceiveRecordsData);
  EXPECT_FALSE(list.RequestList2(kSeedOrder, u""));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(unanswered->RequestSave(message), 0);
}

}  // namespace

namespace {

// Derives from the record fixture because the last step has to send a ticket with Record and Save.
class GarmentLabelsE2e : public TransceiveRecordsE2e {};

TEST_F(GarmentLabelsE2e, PagedCountedReadByCodeAndReissued) {
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(kSeedOrder));
  const CDBBarCodeRdData* ticket = nullptr;
  // There is no break, so the last matching ticket is the one used. The checks below therefore
  // work from its nQuantity and not from a fixed number.
  for (int i = 0; i < tickets.GetCount(); ++i)
    if (tickets.GetAtIndex(i)->cChiMa == u"M" && tickets.GetAtIndex(i)->nSeZu == 1) ticket = tickets.GetAtIndex(i);
  ASSERT_NE(ticket, nullptr);  // fifteen pieces of group 1, size M: ten and five
  // There is one label for each piece of the ticket.
  EXPECT_EQ(CDBProductInfoList::RequestCountByBarCodeID(ticket->ID), ticket->nQuantity);
  CDBProductInfoList labels;
  labels.RequestPageByBarCodeID(ticket->ID, 2, 3);
  // Page 2 with three rows a page starts at the fourth label. A ticket of five pieces leaves
  // min(3, 5 - 3) = 2 rows, one of ten pieces gives min(3, 7) = 3, and one of three or fewer gives
  // none.
  ASSERT_EQ(labels.GetCount(), ticket->nQuantity > 3 ? std::min(3, ticket->nQuantity - 3) : 0);
  const CDBProductInfo* label = labels.GetAtIndex(0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->cBarCode, ticket->cBarCode);
  EXPECT_EQ(label->nSeZu, 1);
  EXPECT_EQ(label->bTrans, 0);
  // Compares addresses: FindByID returns the list's own element and not a copy.
  EXPECT_EQ(labels.FindByID(label->ID), label);

  CDBProductInfo byCode;
  ASSERT_EQ(byCode.RequestByCode(label->cProductCode, 0), 1);
  EXPECT_EQ(byCode.ID, label->ID);
  EXPECT_EQ(CDBBarCodeRdData::RequestBarCodeOfProduct(label->cProductCode), ticket->cBarCode);

  // Re-issued labels: bd 1, of the same ticket; the order now has them too.
  CDBProductInfoList ofOrder;
  ASSERT_TRUE(ofOrder.RequestListByWeavID(ticket->nOrderId));
  const int before = static_cast<int>(ofOrder.GetCount());
  // One label for each of the 80 pieces of the order, the same figure as nTotalQuantity in the
  // view row test.
  EXPECT_EQ(before, 80);
  // The last argument of BdItemJson is the number of labels, so the two items ask for 2 + 1 = 3.
  // They are joined with a comma here because RequestAddBdList takes them as one text.
  const CString items = CDBProductInfo::BdItemJson(1, u"M", u"G3", u"酒红", u"C03", u"G2", u"米白", u"C02", 2) + u"," +
                        CDBProductInfo::BdItemJson(1, u"M", u"G3", u"酒红", u"C03", u"G2", u"米白", u"C02", 1);
  EXPECT_EQ(CDBProductInfo::RequestAddBdList(ticket->nOrderId, 0, items), 1);
  ASSERT_TRUE(ofOrder.RequestListByWeavID(ticket->nOrderId));
  ASSERT_EQ(ofOrder.GetCount(), before + 3);
  // New labels come after the existing ones, so the old count is the index of the first new one.
  const CDBProductInfo* reissued = ofOrder.GetAtIndex(before);
  EXPECT_EQ(reissued->bd, 1);
  EXPECT_EQ(reissued->cChiMa, CString(u"M"));
  CDBProductInfo filtered;
  EXPECT_EQ(filtered.RequestByCode(reissued->cProductCode, 1), 0);  // only original labels
  EXPECT_EQ(filtered.RequestByCode(reissued->cProductCode, 0), 1);
  EXPECT_EQ(CDBProductInfo::RequestAddBdList(ticket->nOrderId, 0,
                                             CDBProductInfo::BdItemJson(7, u"XL", u"", u"", u"", u"", u"", u"", 1)),
            0);  // no ticket of that group and size

  // Once its ticket is sent, the label says so and the busy check of its code answers for the ticket.
  auto sent = Record(u"横机", 0, ticket->nQuantity, ticket->cBarCode);
  Save(*sent);
  // Read again because byCode still holds the values from before the send; bTrans was 0 for this
  // label then.
  ASSERT_EQ(byCode.RequestByCode(label->cProductCode, 0), 1);
  EXPECT_EQ(byCode.bTrans, 1);
  std::unique_ptr<CStandardResult> busy(
      HttpGetResult(u"/order/barcode/check/busy3",
                    HttpQueryParam(u"nOrderId", ticket->nOrderId) + HttpQueryParam(u"bCheckSend", 1) +
                        HttpQueryParam(u"cCode", label->cProductCode) + HttpQueryParam(u"nType", 1),
                    TRUE, u""));
  ASSERT_TRUE(busy && busy->IsSuccess());
  EXPECT_EQ(busy->data, CString(u"1"));
}

}  // namespace

namespace {

// Needs Record and Save from the record fixture to bring pieces back at the last process.
class OrderViewRowsE2e : public TransceiveRecordsE2e {};

TEST_F(OrderViewRowsE2e, ViewRowsOfSeveralOrdersInOneRequestAndPrintCounts) {
  CDBViewWeavingOrderData one;
  ASSERT_EQ(one.RequestOne(kSeedOrder), 1);
  EXPECT_EQ(one.nTotalQuantity, 80);
  EXPECT_EQ(one.nQuantityFahuo, 2);              // the seed's verified shipment FH20261205001
  EXPECT_EQ(one.cMainClrName, CString(u"C01"));  // the first cell's colours
  EXPECT_EQ(one.nBrPrintState, 0);
  EXPECT_NEAR(one.fProcess, 0.0, 1e-9);  // nothing came back at the last process yet

  auto pressed = Record(u"整烫", 1, 8, u"");
  Save(*pressed);
  CDBViewWeavingOrderList rows;
  // The empty, unknown and specially spelled numbers produce no row and do not spoil the request.
  // The "&", "=" and space in the last one must not break the list apart, so exactly the seeded
  // order comes back.
  ASSERT_TRUE(rows.RequestListByOrders({kSeedOrder, u"", u"NO-SUCH", u"A&B=C D"}));
  ASSERT_EQ(rows.GetCount(), 1);
  const CDBViewWeavingOrderData* row = rows.FindByWeaveOrder(kSeedOrder);
  ASSERT_NE(row, nullptr);
  // fProcess is a percentage and not a fraction: 8 / 80 is given as 10.0, not 0.1.
  EXPECT_NEAR(row->fProcess, 10.0, 1e-9);  // 8 of 80

  rows.RequestUpdatePrintCount(CString(std::to_string(row->ID)));
  rows.RequestUpdatePrintCount(CString(std::to_string(row->ID)) + u"]");  // not a list of ids: not sent
  CDBViewWeavingOrderData again;
  ASSERT_TRUE(CDBViewWeavingOrderData::RequestByOrder(kSeedOrder, &again));
  // One and not two, although the update was called twice: the second text was not a valid list
  // and changed nothing.
  EXPECT_EQ(again.nPrintCount, 1);
  EXPECT_FALSE(CDBViewWeavingOrderData::RequestByOrder(u"NO-SUCH", &again));
  EXPECT_EQ(again.nPrintCount, 1);  // unchanged
  // The order exists, but without an object to fill the call must return false.
  EXPECT_FALSE(CDBViewWeavingOrderData::RequestByOrder(kSeedOrder, nullptr));
}

}  // namespace

namespace {

class OrderPickListsE2e : public TransceiveRecordsE2e {
 protected:
  // Stores an order through the service. The number and the customer go into the JSON text as they
  // are, so they must not contain quotes or backslashes.
  static void AddOrder(const std::string& number, const std::string& customer, int locked) {
    const std::string body = "{\"rd\":{\"cWeaveOrder\":\"" + number + "\",\"cCusCode\":\"" + customer +
                             "\",\"cKuanhao\":\"PK-1\",\"nLock\":" + std::to_string(locked) + "}}";
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/order/mgn/add", CString(body), u"", TRUE));
    ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "no reply");
  }
  // Collects the order numbers in the order in which the map is walked, which the newest-first
  // expectations depend on. at throws if a row lacks the column.
  static std::vector<std::string> Numbers(const GridTableMap& rows) {
    std::vector<std::string> numbers;
    for (const auto& [n, row] : rows) numbers.push_back(row.at(u"cWeaveOrder").m_strText.ToUtf8());
    return numbers;
  }
};

TEST_F(OrderPickListsE2e, CandidatesNewestFirstSearchTextWholeAndDroppedKeys) {
  // The three orders differ in customer and lock so that each filter has something to leave out.
  // They are added in this sequence, which makes PK-2 newer than the first one.
  AddOrder("PK A&B=1", "KH001", 0);
  AddOrder("PK-2", "KH009", 0);
  AddOrder("PK-LOCKED", "KH001", 1);
  CDBWeavingOrderRdList list;
  GridTableMap rows;
  // The search text has to arrive as one value. If it were cut at "&" or "=", the service would
  // search for something else.
  list.RequestShipPickTableRows(u"KH001", rows, u"A&B=1");
  EXPECT_EQ(Numbers(rows), std::vector<std::string>({"PK A&B=1"}));
  EXPECT_EQ(rows.at(0).size(), 36u);

  CDBWeavingOrderRdList all;
  all.RequestShipPickTableRows(u"", rows, u"PK");
  EXPECT_EQ(Numbers(rows), std::vector<std::string>({"PK-2", "PK A&B=1"}));  // newest first, no locked one

  // Without a warehouse the search text is not sent: every candidate comes (the eight seeded
  // orders that are neither voided nor locked, and the two added).
  CDBWeavingOrderRdList out;
  out.RequestStockOutPickTableRows(u"", rows, u"NOTHING-MATCHES");
  EXPECT_EQ(rows.size(), 10u);
  CDBWeavingOrderRdList returns;
  returns.RequestReturnPickTableRows(u"KH009", rows, u"");
  EXPECT_EQ(Numbers(rows), std::vector<std::string>({"PK-2"}));
  CDBWeavingOrderRdList rework;
  rework.RequestReworkPickTableRows(u"admin", 1, rows);
  // A limit of 1 keeps just the newest candidate. PK-LOCKED was added later but is locked, so PK-2
  // is the one returned.
  EXPECT_EQ(Numbers(rows), std::vector<std::string>({"PK-2"}));
  CDBWeavingOrderRdList refused;
  // rows still holds PK-2 from the call before, so the empty map shows that a refused request
  // clears old rows.
  refused.RequestReworkPickTableRows(u"admin", 0, rows);  // the service refuses nTopNum 0
  EXPECT_TRUE(rows.empty());
  CDBWeavingOrderRdList common;
  const GridTableMap found = common.RequestCommonListByCode(TRUE, FALSE, TRUE, TRUE, TRUE, u"");
  // The returned map and the list's own records must describe the same number of orders.
  EXPECT_EQ(found.size(), static_cast<std::size_t>(common.GetCount()));
  EXPECT_EQ(found.at(0).size(), 37u);
}

}  // namespace

namespace {

class OrderFilesE2e : public TransceiveRecordsE2e {};

TEST_F(OrderFilesE2e, TheSeedOrdersFilesListedPicturedAndOneDeleted) {
  CDBViewWeavingOrderData order;
  // The file requests take the numeric order id and not the order number, so the order is read
  // first.
  ASSERT_EQ(order.RequestOne(kSeedOrder), 1);
  CDBWeav_FileInfo_VList files;
  ASSERT_TRUE(files.RequestOrderFileList(order.ID, kOrderFileDocument));
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_EQ(files.GetAtIndex(0)->cFileName, CString(u"design.pdf"));
  EXPECT_EQ(files.GetAtIndex(0)->nFileType, kOrderFileDocument);
  EXPECT_EQ(files.GetAtIndex(0)->nFileSize, 12);
  EXPECT_EQ(files.GetAtIndex(0)->cFileMD5.GetLength(), 32);
  EXPECT_TRUE(files.GetAtIndex(0)->cParam_Size.IsEmpty());

  // The second id adds no row and does not make the request fail, so the count stays at one.
  ASSERT_TRUE(files.RequestOrdersMainPic(CString(std::to_string(order.ID)) + u",999"));
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_EQ(files.GetAtIndex(0)->cFileName, CString(u"front.jpg"));
  // Without ids the call answers 0 and also drops the row left from the request before.
  EXPECT_EQ(files.RequestOrdersMainPic(u""), 0);
  EXPECT_EQ(files.GetCount(), 0);

  ASSERT_TRUE(files.RequestOrderFileList(order.ID, kOrderFilePicture));
  const int picture = files.GetAtIndex(0)->ID;
  files.RequestDeleteOrderFiles(order.ID, CString(std::to_string(picture)) + u"&nOrderId=2");  // refused whole
  ASSERT_TRUE(files.RequestOrderFileList(order.ID, kOrderFilePicture));
  EXPECT_EQ(files.GetCount(), 1);
  files.RequestDeleteOrderFiles(order.ID, CString(std::to_string(picture)));
  // The delete empties the local list itself, so this count says nothing about the service. The
  // fresh load below shows that the picture is gone there as well.
  EXPECT_EQ(files.GetCount(), 0);
  ASSERT_TRUE(files.RequestOrderFileList(order.ID, kOrderFilePicture));
  EXPECT_EQ(files.GetCount(), 0);
  ASSERT_TRUE(files.RequestOrderFileList(order.ID, kOrderFileDocument));
  EXPECT_EQ(files.GetCount(), 1);  // the document stays
}

}  // namespace

// The order records against loomserve: the seed order read with and without its state checks,
// the whole order with its costs, an order added and updated, processes, chains and tickets, and
// what a refusal or a stopped service leaves (nothing stale).
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Base64.h"
#include "DBBarCodeRd.h"
#include "DBListBody.h"
#include "DBProcess.h"
#include "DBProsetWeav.h"
#include "DBWeavingOrderAllData.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// Drives orders, process chains and bundle tickets through the HTTP layer against loomserve and
// checks what each request leaves in its object. Most checks start from the seed order named here,
// whose id is looked up by number; others add an order from a hand-built JSON body. The fixture
// can also queue a refusal for the next request to a path or log in as a user without the cost
// right. A change of user, factory or port lasts for the rest of the test, so checks that need the
// former state come first.
constexpr char16_t kSeedOrder[] = u"JG20260001";

class OrderRecordsE2e : public httpstest::HttpsE2eTest {
 protected:
  // Matches a part of the text, so the wording around it may vary. Any tip held by tips_ counts,
  // not just the latest.
  bool TipShown(const std::string& text) {
    const auto texts = tips_.TipTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
  }

  // The next request to the path (without its prefix) waits `ms` and, with a message, is refused.
  static void NextReply(const char* path, int ms, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"ms", ms) + HttpQueryParam(u"mesg", mesg), FALSE,
        u""));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(set && set->IsSuccess());
  }

  // A new order from a save body of the header's JSON and the given parts; its id.
  static long long AddOrder(const CDBWeavingOrderRd& rd, const CString& parts) {
    // The parts are appended directly after the header's JSON, so a non-empty text must begin with
    // a comma. An empty one still gives a valid body with the header alone.
    std::unique_ptr<CStandardResult> added(
        HttpPostGetResult(u"/order/mgn/add", u"{\"rd\":" + rd.ToJson() + parts + u"}", u"", TRUE));
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. A
    // failure gives id 0, which callers catch by asking for an id above 0.
    EXPECT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "no reply");
    return added && added->IsSuccess() ? std::atoll(added->data.ToUtf8().c_str()) : 0;
  }

  static long long SeedOrderId() {
    CDBWeavingOrderRd rd;
    EXPECT_TRUE(rd.RequestOne(kSeedOrder));
    return rd.ID;
  }

  // Logs in as a new user of the 生产文员 scheme (no cost right), for the rest of the test.
  static void LoginAsClerk(const char* login) {
    // The login name is put into the JSON unescaped, so it must not contain quotes or backslashes.
    // The password travels as Base64 here, while the login below takes it plain.
    const std::string body =
        std::string("{\"cUserID\":\"") + login + "\",\"cUserName\":\"文员\",\"cPassword\":\"" +
        CBase64::EncodeText(u"Clerk-Pass1").ToUtf8() +
        "\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,\"isManager\":0,\"nOperatorPower\":1}";
    ASSERT_TRUE(HttpPost(u"/basic/user/insert", CString(body), u"", TRUE));
    ASSERT_TRUE(httpstest::LoginThroughRequestLayer(login, "Clerk-Pass1"));
  }
};

TEST_F(OrderRecordsE2e, TheSeedOrderWithAndWithoutItsStateChecks) {
  CDBWeavingOrderRd rd;
  ASSERT_TRUE(rd.RequestOne(kSeedOrder));
  EXPECT_GT(rd.ID, 0);
  EXPECT_EQ(rd.cCusName, CString(u"杭州丝路服饰"));
  EXPECT_EQ(rd.nQuantityPerPack, 10);
  EXPECT_EQ(rd.isChecked, 1);

  // An order that is neither approved nor unlocked.
  CDBWeavingOrderRd locked;
  locked.cWeaveOrder = u"E2E-LOCK";
  locked.nLock = 1;
  locked.cUCode = u"DEMO01";
  ASSERT_GT(AddOrder(locked, u""), 0);

  // E2E-LOCK walks through the checks: with both active the missing approval is reported, without
  // needCheck the lock is, and with includeLocked as well the order is accepted. An unknown number
  // is refused even with the mildest flags.
  struct Case {
    const char16_t* order;
    BOOL needCheck, includeLocked;
    BOOL accepted;
    const char16_t* message;
  } cases[] = {
      {kSeedOrder, TRUE, FALSE, TRUE, u""},
      {u"E2E-LOCK", TRUE, FALSE, FALSE, u"加工单未审核！"},  // the approval is checked first
      {u"E2E-LOCK", FALSE, FALSE, FALSE, u"加工单已锁定！"},
      {u"E2E-LOCK", FALSE, TRUE, TRUE, u""},
      {u"NO-SUCH", FALSE, TRUE, FALSE, u"加工单不存在！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.order).ToUtf8() + (c.needCheck ? " checked" : "") + (c.includeLocked ? " locked ok" : ""));
    // Both request variants run over the same table and have to agree on the result and on the
    // message.
    for (bool third : {false, true}) {
      CDBWeavingOrderRd got;
      got.nLock = 7;  // a previous order's state does not survive
      CString message;
      const BOOL accepted =
          third ? got.RequestOneChecked3(c.order, u"DEMO01", FALSE, c.needCheck, TRUE, TRUE, c.includeLocked, message)
                : got.RequestOneChecked(c.order, u"DEMO01", FALSE, c.needCheck, TRUE, TRUE, c.includeLocked, message);
      EXPECT_EQ(accepted, c.accepted) << (third ? "get/3" : "get/2");
      EXPECT_EQ(message, CString(c.message)) << (third ? "get/3" : "get/2");
      if (c.accepted) {
        EXPECT_EQ(got.cWeaveOrder, CString(c.order));
      }
      // The process names are compared for the third variant only.
      if (third && CString(c.order) == kSeedOrder) {
        EXPECT_EQ(got.GetProcessNames(), (std::vector<CString>{u"横机", u"套口", u"整烫"}));
      }
    }
  }
  // rd still holds the seed order here, so the id of 0 shows that a failed read clears the former
  // content.
  EXPECT_FALSE(rd.RequestOne(u"NO-SUCH"));
  EXPECT_EQ(rd.ID, 0);  // reset

  CDBWeavingOrderRdList common;
  common.RequestCommonList(FALSE, TRUE, FALSE, FALSE, FALSE);
  EXPECT_NE(common.FindByWeaveOrder(kSeedOrder), nullptr);
  EXPECT_EQ(common.FindByWeaveOrder(u"E2E-LOCK"), nullptr);
  // The same list is filled again with the second flag off and the last one on, which brings in
  // the order that was left out before.
  common.RequestCommonList(FALSE, FALSE, FALSE, FALSE, TRUE);
  EXPECT_NE(common.FindByWeaveOrder(u"E2E-LOCK"), nullptr);
  EXPECT_EQ(CDBWeavingOrderRd::RequestCheckBelongTo(kSeedOrder, u"KH001"), 1);
  EXPECT_EQ(CDBWeavingOrderRd::RequestCheckBelongTo(kSeedOrder, u"KH002"), 0);
}

TEST_F(OrderRecordsE2e, TheWholeOrderWithItsPartsAndCosts) {
  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(kSeedOrder));
  EXPECT_EQ(order.rd.cWeaveOrder, CString(kSeedOrder));
  ASSERT_EQ(order.colorRows.GetCount(), 2);
  // Quantities are texts keyed by size, one map per colour row. This row adds up to 60 pieces and
  // the second to 5 + 15 = 20, which gives the 80 pieces behind the costs below.
  EXPECT_EQ(order.colorRows.GetAtIndex(0)->m_quantities,
            (CDBWeavingOrderDetailData::SizeMap{{u"L", u"30"}, {u"M", u"20"}, {u"S", u"10"}}));
  EXPECT_EQ(order.colorRows.GetAtIndex(1)->m_progress,
            (CDBWeavingOrderDetailData::SizeMap{{u"M", u"0/15"}, {u"S", u"0/5"}}));
  EXPECT_EQ(order.sizes, (std::vector<CString>{u"S", u"M", u"L"}));
  EXPECT_EQ(order.processNames, (std::vector<CString>{u"横机", u"套口", u"整烫"}));
  // Three processes give four links, because the chain also has a start record with process id 0.
  ASSERT_EQ(order.prosetWeavList.GetCount(), 4);
  EXPECT_EQ(order.prosetWeavList.GetAtIndex(3)->nProcessID, 0);  // the start record last
  EXPECT_EQ(order.sizeChart.m_rows.GetCount(), 6);
  EXPECT_EQ(order.sizeChart.m_schemeName, CString(u"标准女款"));
  EXPECT_EQ(order.scales.GetCount(), 2);
  EXPECT_EQ(order.weights.GetCount(), 10);
  EXPECT_EQ(order.base.cBaseSize, CString(u"M"));
  // The expected weight is a sum of two decimal fractions, which binary floating point holds
  // inexactly, hence the tolerance.
  EXPECT_NEAR(order.weights.SumWeight(0, u"M", TRUE), 0.2426 + 0.104, 1e-9);
  // 80 pieces at 3.50 + 1.20 + 0.80; no fixed total, so 80 at 45.00.
  EXPECT_DOUBLE_EQ(order.wagesCost, 440.0);
  EXPECT_DOUBLE_EQ(order.orderTotalPrice, 3600.0);
  EXPECT_GT(order.materialCost, 0.0);

  CDBWeavingOrderAllDataInfo trans;
  ASSERT_TRUE(trans.RequestInfoForTrans(kSeedOrder, 1, 0));
  // Here the details stay flat, one per colour and size: 3 + 2 = 5, where the whole order above
  // merges them into two colour rows.
  EXPECT_EQ(trans.details.GetCount(), 5);
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(kSeedOrder));
  EXPECT_GT(tickets.GetCount(), 0);
  // Compared with a separate ticket request and not with a fixed number, so the check holds for
  // however many tickets the order has.
  EXPECT_EQ(trans.barCodeList.GetCount(), tickets.GetCount());
  EXPECT_EQ(trans.sizeSet.size(), 3u);
  EXPECT_TRUE(trans.sizeChart.m_rows.GetCount() == 0 && trans.wagesCost == 0.0);

  // Without the cost right the costs are withheld by the service.
  LoginAsClerk("nocost");
  // Read into the object that still holds the costs from before, so the zeros prove that they were
  // replaced and not just left unset.
  ASSERT_TRUE(order.RequestDetail(kSeedOrder));
  EXPECT_EQ(order.colorRows.GetCount(), 2);
  EXPECT_EQ(order.wagesCost, 0.0);
  EXPECT_EQ(order.materialCost, 0.0);
  EXPECT_EQ(order.orderTotalPrice, 0.0);

  // A refusal and a missing order: FALSE and nothing of the order before.
  EXPECT_FALSE(order.RequestDetail(u"NO-SUCH"));
  EXPECT_TRUE(order.rd.cWeaveOrder.IsEmpty());
  EXPECT_EQ(order.colorRows.GetCount(), 0);
}

TEST_F(OrderRecordsE2e, AnOrderAddedAndUpdatedReadsBackFieldForField) {
  CDBWeavingOrderRd rd;
  rd.cUCode = u"DEMO01";
  // The quote, ampersand and equals sign here and the percent sign in the memo would break a body
  // that was not escaped properly on its way.
  rd.cKuanhao = u"K\"引号&=";
  rd.cMemo = u"100% 羊毛";
  rd.fUnitPrice = 12.5;
  rd.nQuantityPerPack = 4;
  rd.dJiaohuoDate = u"2026-03-01";
  // Each of the ten texts is different, so two swapped fields would show in the comparison.
  for (int i = 0; i < 10; ++i) rd.cUserDefine[i] = CString(u"自定义") + CString(std::to_string(i + 1));
  CDBWeavingOrderDetailList cells;
  for (const char16_t* size : {u"S", u"M"}) {
    CDBWeavingOrderDetailData cell;
    cell.cChiMa = size;
    cell.nQuantity = 6;
    cell.cMainClrName = u"C9";
    cells.AddCopy(cell);
  }
  // A chain whose process ids lie above 2^32 travels whole.
  constexpr long long kBig = 5000000123LL;
  CDBProset_WeavList chain;
  // Builds two links that point at each other: the process leads to 0, and the start record with
  // process 0 leads to the process.
  for (long long process : {kBig, 0LL}) {
    auto link = std::make_unique<CDBProset_WeavData>();
    link->nProcessID = process;
    link->nNextProcessID = process == 0 ? kBig : 0;
    link->dPrice = process == 0 ? 0.0 : 1.25;
    // release() hands the link over to the list; until then the unique_ptr would free it.
    chain.AddTail(link.release());
  }
  const long long id = AddOrder(rd, u",\"details\":" + cells.ToJson() + u",\"prosetWeavList\":" + chain.ToJson() +
                                        u",\"colorMap\":{\"C9\": \"灰\"}");
  ASSERT_GT(id, 0);
  CDBProset_WeavList stored;
  ASSERT_TRUE(stored.RequestList(static_cast<int>(id)));
  ASSERT_EQ(stored.GetCount(), 2);
  EXPECT_EQ(stored.GetAtIndex(0)->nProcessID, kBig);
  EXPECT_EQ(stored.GetAtIndex(1)->nNextProcessID, kBig);
  // The links were sent without an order id, so the service has to fill it in.
  EXPECT_EQ(stored.GetAtIndex(0)->nWeavID, id);
  EXPECT_NE(stored.FindByProcessID(kBig), nullptr);

  CDBWeavingOrderRdList all;
  all.RequestCommonList(TRUE, FALSE, TRUE, TRUE, TRUE);
  const CDBWeavingOrderRd* added = nullptr;
  // Searched by id, because the order was sent without a number and the number is needed for the
  // detail request.
  for (int i = 0; i < all.GetCount(); ++i)
    if (all.GetAtIndex(i)->ID == id) added = all.GetAtIndex(i);
  ASSERT_NE(added, nullptr);
  ASSERT_FALSE(added->cWeaveOrder.IsEmpty());  // numbered by the service
  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(added->cWeaveOrder));
  // Starts from the header as sent and takes over only what the service assigns: id, number, maker
  // and record date. Any other field that changed on the way shows up in the one JSON comparison.
  CDBWeavingOrderRd expected;
  expected.Copy(rd);
  expected.ID = static_cast<int>(id);
  expected.cWeaveOrder = order.rd.cWeaveOrder;
  expected.cMaker = order.rd.cMaker;
  expected.dRecordDate = order.rd.dRecordDate;
  EXPECT_EQ(order.rd.ToJson(), expected.ToJson());
  EXPECT_EQ(order.sizes, (std::vector<CString>{u"S", u"M"}));

  // A number already used is refused.
  CDBWeavingOrderRd twice;
  twice.cWeaveOrder = kSeedOrder;
  std::unique_ptr<CStandardResult> refused(
      HttpPostGetResult(u"/order/mgn/add", u"{\"rd\":" + twice.ToJson() + u"}", u"", TRUE));
  // A refusal still arrives as a reply object with its own code; the check for null protects the
  // dereference that follows.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, CString(u"100409"));

  // The update replaces the header and the parts and adds the added pieces to the history.
  order.rd.cMemo = u"改过";
  CDBAddJianshuRecordsList more;
  CDBAddJianshuRecords piece;
  piece.nAddNum = 3;
  piece.cChiMa = u"M";
  piece.cReason = u"补数";
  more.AddCopy(piece);
  CString message;
  EXPECT_TRUE(HttpPostGetText(u"/order/mgn/update",
                              u"{\"rd\":" + order.rd.ToJson() + u",\"details\":" + cells.ToJson() + u",\"ajsrList\":" +
                                  more.ToJson() + u",\"bUpdateBarCode\":0}",
                              &message, u"", TRUE));
  EXPECT_EQ(message, CString(u"处理成功"));
  CDBWeavingOrderAllDataInfo again;
  ASSERT_TRUE(again.RequestDetail(order.rd.cWeaveOrder));
  EXPECT_EQ(again.rd.cMemo, CString(u"改过"));
  // The same two cells were sent again. Had the update added to the stored parts instead of
  // replacing them, the quantities would not come from these cells alone.
  EXPECT_EQ(again.colorRows.GetAtIndex(0)->m_quantities.size(), 2u);
  ASSERT_EQ(again.ajsrList.GetCount(), 1);
  // Operator and time were left empty in the sent record; the service enters the logged-in user
  // and its own time.
  EXPECT_EQ(again.ajsrList.GetAtIndex(0)->cOperator, CString(u"admin"));
  EXPECT_FALSE(again.ajsrList.GetAtIndex(0)->cDateTime.IsEmpty());
}

TEST_F(OrderRecordsE2e, ProcessesAddedDisabledAndSorted) {
  CDBProcessData process;
  // A preset id has to give way to the one the service answers. The comparison with the id listed
  // under the same name shows that it did.
  process.ID = 7;
  process.cName = u"E2E工序";
  process.dPrice = 0.75;
  ASSERT_EQ(process.RequestAdd(), 1);
  EXPECT_GT(process.ID, 0) << "the id the service answered";
  CDBProcessList inUse;
  ASSERT_TRUE(inUse.RequestList(0));
  CDBProcessData* added = inUse.FindByName(u"E2E工序");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->ID, process.ID);
  added->dPrice = 0.9;
  ASSERT_EQ(added->RequestUpdate(), 1);
  // Copied out because added points into inUse, which is filled anew further down; the pointer
  // must not be used after that.
  const long long id = added->ID;

  ASSERT_EQ(CDBProcessData::RequestUpdateState({id}, u"DEMO01", 1), 1);
  CDBProcessList disabled;
  ASSERT_TRUE(disabled.RequestList(1));
  ASSERT_NE(disabled.FindByName(u"E2E工序"), nullptr);
  // The new price in the other list shows that the update was stored before the state changed.
  EXPECT_DOUBLE_EQ(disabled.FindByName(u"E2E工序")->dPrice, 0.9);
  // A disabled process counts as not found by name, although it still exists.
  EXPECT_EQ(CDBProcessList::LookUpByName(u"DEMO01", u"E2E工序"), 0);
  EXPECT_EQ(CDBProcessList::LookUpByName(u"DEMO01", u"横机"), 1);
  // Enabled again, since the sorting below works on the list of processes in use.
  ASSERT_EQ(CDBProcessData::RequestUpdateState({id}, u"DEMO01", 0), 1);

  // The new process first, the others after it in their order.
  ASSERT_TRUE(inUse.RequestList(0));
  // The new process gets 0 and the others their index + 1, so none of them shares its place. If it
  // stood at index 3 of five, the others would get 1, 2, 3 and 5: a gap, but the same order.
  std::vector<std::pair<long long, int>> sorts = {{id, 0}};
  for (int i = 0; i < inUse.GetCount(); ++i)
    if (inUse.GetAtIndex(i)->ID != id) sorts.emplace_back(inUse.GetAtIndex(i)->ID, i + 1);
  ASSERT_EQ(CDBProcessData::RequestSetSort(sorts, u"DEMO01"), 1);
  ASSERT_TRUE(inUse.RequestList(0));
  EXPECT_EQ(inUse.GetAtIndex(0)->cName, CString(u"E2E工序"));

  // The seed chain and its rates.
  const long long order = SeedOrderId();
  CDBProset_WeavList chain;
  ASSERT_TRUE(chain.RequestList(static_cast<int>(order)));
  ASSERT_EQ(chain.GetCount(), 4);
  const CDBProset_WeavData* knitting = chain.GetAtIndex(0);
  EXPECT_EQ(knitting->cProcessName, CString(u"横机"));
  double price = -1;
  EXPECT_EQ(CDBProset_WeavData::RequestPrice(static_cast<int>(order), knitting->nProcessID, price), 1);
  EXPECT_DOUBLE_EQ(price, 3.5);
  // Set to a value that is no price, so the check after the call shows that a process outside the
  // chain leaves the output untouched.
  price = -1;
  EXPECT_EQ(CDBProset_WeavData::RequestPrice(static_cast<int>(order), id, price), 0);  // not in the chain
  EXPECT_EQ(price, -1);
  CDBProset_WeavData one;
  EXPECT_EQ(CDBProset_WeavData::RequestOne(static_cast<int>(order), knitting->nProcessID, one), 1);
  EXPECT_EQ(one.nNextProcessID, chain.GetAtIndex(1)->nProcessID);
}

TEST_F(OrderRecordsE2e, TicketsGeneratedMergedPagedAndPrinted) {
  const long long order = SeedOrderId();
  CString message;
  // 10, 20, 30 and 5, 15 pieces at ten a bundle.
  EXPECT_EQ(CDBBarCodeRdData::RequestGenerate(kSeedOrder, message), 9);
  // The answer is a flag and not a number: 1 although there are nine tickets.
  EXPECT_EQ(CDBBarCodeRdData::RequestWeavBarCodeCount(static_cast<int>(order)), 1);
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(kSeedOrder));
  ASSERT_EQ(tickets.GetCount(), 9);
  // Collects the tickets of the second colour, counted from 0, in size M. Its 15 pieces lie in one
  // bundle of ten and one of five, hence two codes.
  std::vector<CString> lastColour;
  for (int i = 0; i < tickets.GetCount(); ++i)
    if (tickets.GetAtIndex(i)->nSeZu == 1 && tickets.GetAtIndex(i)->cChiMa == u"M")
      lastColour.push_back(tickets.GetAtIndex(i)->cBarCode);
  ASSERT_EQ(lastColour.size(), 2u);

  EXPECT_TRUE(CDBBarCodeRdData::RequestMerge(kSeedOrder, lastColour, message));
  CDBBarCodeRdData merged;
  // The first code given survives with 10 + 5 = 15 pieces, and the second ceases to exist.
  ASSERT_EQ(merged.RequestOne(lastColour[0]), 1);
  EXPECT_EQ(merged.nQuantity, 15);
  EXPECT_EQ(merged.RequestOne(lastColour[1]), 0);
  // One unknown code among the given ones is enough for a refusal, and the message then says
  // something.
  EXPECT_FALSE(CDBBarCodeRdData::RequestMerge(kSeedOrder, {lastColour[0], u"NO-SUCH"}, message));
  EXPECT_FALSE(message.IsEmpty());

  // Pages of the view with their totals; a filter and the printed flag.
  const CString all = CDBListRequestBody().SetFlag1(0).ToJson();
  // Nine tickets less the one merged away.
  EXPECT_EQ(CDBBarCodeRdMgn_VList::RequestCount(kSeedOrder, all), 8);
  CDBBarCodeRdMgn_VList page;
  HttpData2Map totals;
  // Asks for page 2 at three rows a page, with pages counted from 1, so the first row is the
  // fourth ticket. The totals cover all rows of the filter: 80 pieces, not just those of this
  // page.
  ASSERT_TRUE(page.RequestPage(kSeedOrder, 2, 3, all, totals));
  ASSERT_EQ(page.GetCount(), 3);
  EXPECT_EQ(page.GetAtIndex(0)->nbarIndex, 4);
  EXPECT_EQ(totals[u"HasBarCodeCount"], CString(u"80"));
  const CString sizeL =
      CDBListRequestBody().AddExact(u"cChiMa", u"L").AddStatistic(u"nQuantity", 1).SetFlag1(0).ToJson();
  // The 30 pieces of L lie in three bundles of ten. The sum asked for with AddStatistic comes back
  // in the totals under its field name.
  ASSERT_TRUE(page.RequestPage(kSeedOrder, 1, 20, sizeL, totals));
  EXPECT_EQ(page.GetCount(), 3);
  EXPECT_EQ(totals[u"nQuantity"], CString(u"30"));

  // Printing: the rows by id, then one count per ticket; the busy checks before and after.
  BOOL asked = FALSE;
  // asked starts as FALSE and has to be set by the call. It tells a real "not busy" from a request
  // that got no answer.
  EXPECT_FALSE(CDBWeavingOrderRd::RequestCheckBusy2(static_cast<int>(order), TRUE, FALSE, FALSE, &asked));
  EXPECT_TRUE(asked);
  CDBBarCodeRdMgn_VList chosen;
  ASSERT_TRUE(chosen.RequestListByIds(
      {CString(std::to_string(tickets.GetAtIndex(0)->ID)), CString(std::to_string(tickets.GetAtIndex(1)->ID))}));
  ASSERT_EQ(chosen.GetCount(), 2);
  // 1 means that every row was counted; it is not the number of rows, which is two here.
  EXPECT_EQ(chosen.RequestIncreasePrintTime(), 1);
  EXPECT_TRUE(CDBWeavingOrderRd::RequestCheckBusy(static_cast<int>(order)));
  EXPECT_TRUE(CDBWeavingOrderRd::RequestCheckBusy2(static_cast<int>(order), TRUE, FALSE, FALSE));
  // With the first flag off, the prints just counted no longer make the order busy.
  EXPECT_FALSE(CDBWeavingOrderRd::RequestCheckBusy2(static_cast<int>(order), FALSE, TRUE, TRUE));
  // This variant looks at a single ticket: the first was printed and is busy, the third was not.
  EXPECT_TRUE(CDBWeavingOrderRd::RequestCheckBusy3(static_cast<int>(order), 0, tickets.GetAtIndex(0)->cBarCode, TRUE,
                                                   FALSE, FALSE));
  EXPECT_FALSE(CDBWeavingOrderRd::RequestCheckBusy3(static_cast<int>(order), 0, tickets.GetAtIndex(2)->cBarCode, TRUE,
                                                    FALSE, FALSE));
  CDBBarCodeRdData printed;
  ASSERT_EQ(printed.RequestOne(tickets.GetAtIndex(0)->cBarCode), 1);
  EXPECT_EQ(printed.nPrint, 1);

  // Assigned to a worker; tickets added for pieces without one (none now).
  std::vector<int> ids = {tickets.GetAtIndex(0)->ID};
  EXPECT_EQ(CDBBarCodeRdData::RequestAssign(u"zhangsan", ids), 1);
  EXPECT_EQ(CDBBarCodeRdData::RequestAssignCount(ids), 1);
  CDBBarCodeRdMgn_VList work;
  ASSERT_TRUE(work.RequestStaffWorkDetails(u"zhangsan", u"", u"", FALSE));
  // With the ticket of M01 the seed assigns to zhangsan.
  EXPECT_EQ(work.GetCount(), 2);
  EXPECT_EQ(CDBBarCodeRdData::RequestUpdate(static_cast<int>(order), message), 0);

  // A ticket that fails to be counted makes the whole count fail, the others still counted.
  auto gone = std::make_unique<CDBBarCodeRdMgn_VData>();
  gone->ID = 999999;
  gone->nOrderId = static_cast<int>(order);
  // Put at the head so that the failing ticket comes first. The print count of 2 below then proves
  // that the loop went on to the tickets after it.
  chosen.AddHead(gone.release());
  EXPECT_EQ(chosen.RequestIncreasePrintTime(), 0);
  ASSERT_EQ(printed.RequestOne(tickets.GetAtIndex(0)->cBarCode), 1);
  EXPECT_EQ(printed.nPrint, 2);
}

TEST_F(OrderRecordsE2e, RefusalsAndAStoppedServiceLeaveNothingStale) {
  const long long order = SeedOrderId();
  // A refused busy check is "not busy" but tells that the service did not answer.
  BOOL asked = TRUE;
  NextReply("/order/barcode/check/busy", 0, u"测试拒绝");
  EXPECT_FALSE(CDBWeavingOrderRd::RequestCheckBusy(static_cast<int>(order), &asked));
  EXPECT_FALSE(asked);

  CDBWeavingOrderDetailList cells;
  ASSERT_TRUE(cells.RequestDetail2(kSeedOrder, FALSE));
  EXPECT_EQ(cells.GetCount(), 5);
  NextReply("/order/mgn/get/detail/2", 0, u"测试拒绝");
  // A refused request still returns TRUE here, with an empty list. The caller can tell it from an
  // order without details only by the last reply's state.
  EXPECT_TRUE(cells.RequestDetail2(kSeedOrder, FALSE));
  EXPECT_EQ(cells.GetCount(), 0);
  EXPECT_TRUE(HttpLastReplyRefused());
  EXPECT_TRUE(TipShown("测试拒绝"));

  // Differs from the seed prices, so a price written despite the refusal would be noticed.
  double price = 2.25;
  NextReply("/order/proset/get/price", 0, u"测试拒绝");
  EXPECT_EQ(CDBProset_WeavData::RequestPrice(static_cast<int>(order), 1, price), 0);
  EXPECT_EQ(price, 2.25);

  CDBWeavingOrderAllDataInfo whole;
  // Filled first, so that rows left over after the refusal would be seen.
  ASSERT_TRUE(whole.RequestDetail(kSeedOrder));
  NextReply("/order/mgn/get/detail", 0, u"测试拒绝");
  EXPECT_FALSE(whole.RequestDetail(kSeedOrder));
  EXPECT_EQ(whole.colorRows.GetCount(), 0);

  // Sizes come from the orders as a whole and not from the seed order, which has only S, M and L.
  std::set<CString> sizes = CDBWeavingOrderDetailList::RequestOrderSizes();
  // M07 of the program seed adds 3XL and 4XL.
  EXPECT_EQ(sizes, (std::set<CString>{u"3XL", u"4XL", u"L", u"M", u"S"}));

  // A service that does not answer.
  UsePort(1);
  CString message;
  CDBWeavingOrderRd rd;
  rd.cWeaveOrder = u"OLD";
  EXPECT_FALSE(rd.RequestOne(kSeedOrder));
  EXPECT_TRUE(rd.cWeaveOrder.IsEmpty());
  // The most lenient flags, which accept even a locked order without approval, so that only the
  // missing answer can make this fail.
  EXPECT_FALSE(rd.RequestOneChecked3(kSeedOrder, u"DEMO01", FALSE, FALSE, TRUE, TRUE, TRUE, message));
  EXPECT_TRUE(TipShown("网络异常"));
  EXPECT_FALSE(whole.RequestDetail(kSeedOrder));
  EXPECT_FALSE(cells.RequestJianshu2(kSeedOrder));
  EXPECT_EQ(cells.GetCount(), 0);
  // 0 also stands for no answer, so on its own it does not prove that the order has no tickets.
  EXPECT_EQ(CDBBarCodeRdData::RequestWeavBarCodeCount(static_cast<int>(order)), 0);
  asked = TRUE;
  EXPECT_FALSE(CDBWeavingOrderRd::RequestCheckBusy(static_cast<int>(order), &asked));
  EXPECT_FALSE(asked);
  CDBBarCodeRdMgn_VList rows;
  // Gives the call one ticket to count, so that the 0 comes from the failed request.
  rows.AddTail(new CDBBarCodeRdMgn_VData);
  EXPECT_EQ(rows.RequestIncreasePrintTime(), 0);
  EXPECT_TRUE(CDBWeavingOrderDetailList::RequestOrderSizes().empty());
}

TEST_F(OrderRecordsE2e, AnotherFactorysOrderIsRefused) {
  std::unique_ptr<CStandardResult> made(
      HttpPostGetResult(u"/basic/test/factory/create", u"", u"&code=ORD2&password=ord2-pass", FALSE));
  ASSERT_TRUE(made && made->IsSuccess());
  // The current session is copied and only the factory code changed, so the other values stay as
  // they were. The login then has to follow under the new code.
  CHttpSessionValues session = GetHttpSessionValues();
  session.strFactoryCode = u"ORD2";
  SetHttpSessionValues(session);
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("admin", "ord2-pass"));

  // Answered exactly as a number that no factory holds.
  CDBWeavingOrderRd rd;
  EXPECT_FALSE(rd.RequestOne(kSeedOrder));
  // Kept as a copy, because the next request replaces the last reply's status.
  const CHttpReplyStatus theirs = HttpLastReplyStatus();
  EXPECT_FALSE(rd.RequestOne(u"NO-SUCH-ORDER"));
  EXPECT_EQ(theirs.strCode, HttpLastReplyStatus().strCode);
  EXPECT_EQ(theirs.strMesg, HttpLastReplyStatus().strMesg);
  CDBWeavingOrderAllDataInfo whole;
  EXPECT_FALSE(whole.RequestDetail(kSeedOrder));
  CDBBarCodeRdList tickets;
  // The ticket list of another factory's order is no refusal: the request succeeds and brings no
  // rows, unlike the reads of the order itself.
  ASSERT_TRUE(tickets.RequestListByWeav(kSeedOrder));
  EXPECT_EQ(tickets.GetCount(), 0);
  CDBWeavingOrderRdList orders;
  // The same flags with which the list found the newly added order in an earlier test, so the
  // empty result is due to the factory and not to the filter.
  orders.RequestCommonList(TRUE, FALSE, TRUE, TRUE, TRUE);
  EXPECT_EQ(orders.GetCount(), 0);
}

}  // namespace

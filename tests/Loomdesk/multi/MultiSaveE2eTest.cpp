// 保存 and 输入未发出 on the batch pages against loomserve: the refusals before a save,
// the factory's limits, every kept order saved at once, a refused yarn save that keeps the
// yarn and later sends only what changed, yarn stock moved by issues and returns, and the
// count grid filled with the pieces still to send.
#include "DBBarCodeRd.h"
#include "DBTransceiveRecords.h"
#include "DlgMessageBox.h"
#include "MultiPageE2eFixture.h"
#include "MultiSave.h"
#include "ProgressDialogImplement.h"
#include "WaitUntil.h"

namespace {

constexpr char kSave[] = "/order/trans/save/data";
constexpr char kYarnSave[] = "/basic/yarn/add/recipient/list";
constexpr char kDelete[] = "/order/trans/del/data/by/ids";

class MultiSaveE2eTest : public MultiSwitchesE2eTest {
 protected:
  // Pieces recorded at 横机 for the order's group 1 and size, as the service counts them.
  static int Recorded(const CString& order, const CString& size, int mode) {
    int sent = 0;
    int received = 0;
    CDBTransceiveRecordsData::RequestSendOutPieces2(order, 1, size, u"横机", sent, received);
    return mode == 0 ? sent : received;
  }
  // A record of pieces sent at the page's process, as another session would have saved it.
  static void SaveElsewhere(CDlgTabMultiNew& page, const CString& order, const CString& size, int pieces) {
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nSeZu = 1;
    record.cChiMa = size;
    record.nReceiptNum = pieces;
    record.nRecordType = 0;
    record.nProcessID = page.ProcessId();
    record.cProName = u"横机";
    record.cUserID = page.WorkerId();
    record.cMainClrName = u"C01";
    CString mesg;
    ASSERT_GT(record.RequestSave(mesg), 0) << mesg.ToUtf8();
  }
  static double Stock(const CString& colour, const CString& lot) {
    std::unique_ptr<CStandardResult> reply(
        HttpGetResult(u"/basic/yarn/get/stock/list3",
                      HttpQueryParam(u"cSehao", colour) + HttpQueryParam(u"cGanghao", lot), TRUE, u""));
    if (!reply || !reply->ParseData() || reply->GetDataArray() == 0) return -1.0;
    return reply->GetItemDouble(0, u"fStockWeight");
  }
  // One typed yarn row in the yarn grid.
  static void TypeYarn(CDlgTabMultiNew& page, const CString& colour, const CString& lot, const CString& weight,
                       const CString& stock) {
    GridTableMap rows;
    GridRowMap& row = rows[1];
    GridRowSetCell(row, u"cColorName", colour);
    GridRowSetCell(row, u"cColorCylinder", lot);
    GridRowSetCell(row, u"cColorInfo", u"藏青");
    GridRowSetCell(row, u"fWeight", weight);
    GridRowSetCell(row, u"YarnCurrentStock", stock);
    GridRowSetCell(row, u"fPaperTubeWeight", u"0");
    GridRowSetCell(row, u"fNetWeight", u"0");
    GridRowSetCell(row, u"nPaperTubeNum", u"0");
    page.YarnGrid()->SetTableData(rows);
    page.SetInputDirty(TRUE);
  }
  static void CommitYarn(CDlgTabMultiNew& page, int row, const CString& field, const CString& text) {
    CommitPanelCell(page.YarnGrid(), row, field, text);
  }
  // The page at the first order with S pieces typed, left with No (the count kept), and at the
  // second order with M pieces typed; null when the page did not get there.
  CDlgTabMultiNew* TypeTwoOrders(const CString& first, int small, const CString& second, int medium) {
    CDlgTabMultiNew* page = OpenAtMachine(50, first);
    if (!page) return nullptr;
    CString pieces;
    pieces.Format(u"%d", small);
    CommitCount(*page, 0, u"SnJianshu", pieces);
    m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
    Commit(*page, u"cWeaveOrder", second);
    pieces.Format(u"%d", medium);
    CommitCount(*page, 0, u"MnJianshu", pieces);
    return page->CurrentOrder() == second ? page : nullptr;
  }
  // The save's wait box closed and its polling ended.
  static bool WaitBoxGone() {
    return loom::testing::WaitUntil(
        [] { return loom::waitbox::CurrentBox() == nullptr && loom::waitbox::RunningPollThreads() == 0; });
  }
  // The newest box's text, split into its header and lines.
  std::vector<CString> LastBoxLines() {
    std::vector<CString> lines;
    if (m_responder.MessageTexts().empty()) return lines;
    CString text = m_responder.MessageTexts().back();
    int at = 0;
    while ((at = text.Find(u"\n")) >= 0) {
      lines.push_back(text.Left(at));
      text = text.Mid(at + 1);
    }
    lines.push_back(text);
    return lines;
  }
};

TEST_F(MultiSaveE2eTest, NoWorkerNothingTypedAndTheAmountChecks) {
  // No worker.
  CDlgTabMultiNew* bare = Open(50);
  ASSERT_NE(bare, nullptr);
  Press(*bare, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"请选择员工！"));
  ASSERT_FALSE(bare->SpokenWords().empty());
  EXPECT_EQ(bare->SpokenWords().back(), CString(u"员工错误"));
  View().CloseTabs(0);
  CloseTips();

  MakeOrders(u"SVA", 1);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVA01");
  ASSERT_NE(page, nullptr);
  // Nothing typed: success without a save request, the order fetched again.
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 0);
  EXPECT_EQ(m_requests.Count(kInfoForTrans), 1);
  EXPECT_EQ(page->CurrentOrder(), CString(u"SVA01"));
  CloseTips();

  const struct {
    const char* name;
    const char16_t* pieces;
    const char16_t* weight;
    const char16_t* tip;  // null: a box
    const char16_t* box;
    int saved;
  } cases[] = {
      {"a tonne is refused", u"5", u"1000.0", nullptr, u"收发重量数额过大，请重新检查！", 0},
      {"no pieces", u"0", u"0.5", u"无有效数据！", nullptr, 0},
      {"just under a tonne passes", u"5", u"999.9999", u"提交成功", nullptr, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    m_requests.Clear();
    const size_t boxes = m_responder.MessageTexts().size();
    m_responder.AnswerMessageBoxContaining(u"是否继续", IDYES);
    CommitCount(*page, 0, u"MnJianshu", c.pieces);
    CommitCount(*page, 0, u"MfWeight", c.weight);
    Press(*page, IDC_MULTI_SAVE);
    if (c.tip) {
      EXPECT_TRUE(HasTip(c.tip));
    }
    if (c.box) {
      ASSERT_GT(m_responder.MessageTexts().size(), boxes);
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(c.box));
    }
    EXPECT_EQ(m_requests.Count(kSave), c.saved ? 1 : 0);
    EXPECT_EQ(Recorded(u"SVA01", u"M", 0), c.saved);
  }
  // After the save the grid is empty again and nothing is kept.
  EXPECT_EQ(Total(*page), CString(u"0"));
  EXPECT_TRUE(page->orderInputs.empty());
}

TEST_F(MultiSaveE2eTest, TheSizeLimitRefusesWarnsOrPasses) {
  MakeOrders(u"SVB", 1);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVB01");
  ASSERT_NE(page, nullptr);
  SaveElsewhere(*page, u"SVB01", u"M", 90);
  m_requests.Clear();

  CommitCount(*page, 0, u"MnJianshu", u"15");
  Press(*page, IDC_MULTI_SAVE);
  std::vector<CString> lines = LastBoxLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], CString(u"以下数据不允许保存，请返回修改！"));
  EXPECT_EQ(lines[1], CString(u"[藏青 米白 M 总件数:100] 发出(105),超出总件数(5) ,禁止操作！"));
  EXPECT_EQ(m_requests.Count(kSave), 0);
  EXPECT_EQ(Recorded(u"SVB01", u"M", 0), 90);

  // A count that cannot be asked stops the save rather than counting 0.
  RefuseNext(u"/order/trans/send/out/pieces2", u"测试拒绝");
  CloseTips();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_FALSE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 0);

  // Allowed over the total: asked, and No saves nothing.
  CMultiDatasIns::GetInstance()->allowOverOrderTotal = 1;
  m_responder.AnswerMessageBoxContaining(u"件数超出", IDNO);
  Press(*page, IDC_MULTI_SAVE);
  lines = LastBoxLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], CString(u"件数超出，是否继续保存？"));
  EXPECT_EQ(lines[1], CString(u"[藏青 米白 M 总件数:100] 发出(105),超出总件数(5) ,是否继续？"));
  EXPECT_EQ(m_requests.Count(kSave), 0);

  // Within the limit it is saved as typed pieces.
  CMultiDatasIns::GetInstance()->allowOverOrderTotal = 0;
  CommitCount(*page, 0, u"MnJianshu", u"10");
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 1);
  EXPECT_EQ(Recorded(u"SVB01", u"M", 0), 100);
}

TEST_F(MultiSaveE2eTest, OneSaveSavesEveryKeptOrder) {
  MakeOrders(u"SVC", 2);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVC01");
  ASSERT_NE(page, nullptr);
  CommitCount(*page, 0, u"SnJianshu", u"4");
  // Leaving the order: not saved now, kept.
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
  Commit(*page, u"cWeaveOrder", u"SVC02");
  ASSERT_EQ(page->CurrentOrder(), CString(u"SVC02"));
  ASSERT_EQ(page->orderInputs.count(u"SVC01"), 1u);
  CommitCount(*page, 0, u"LnJianshu", u"6");
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  // The save of two orders ran under the page's wait box, gone once it ended.
  EXPECT_TRUE(WaitBoxGone());
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 2);
  EXPECT_EQ(Recorded(u"SVC01", u"S", 0), 4);
  EXPECT_EQ(Recorded(u"SVC02", u"L", 0), 6);
  EXPECT_EQ(page->CurrentOrder(), CString(u"SVC02"));
  EXPECT_TRUE(page->orderInputs.empty());

  // Yes to the question when leaving saves before the other order comes.
  CloseTips();
  CommitCount(*page, 0, u"MnJianshu", u"2");
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDYES);
  Commit(*page, u"cWeaveOrder", u"SVC01");
  EXPECT_EQ(page->CurrentOrder(), CString(u"SVC01"));
  EXPECT_EQ(Recorded(u"SVC02", u"M", 0), 2);
  EXPECT_FALSE(page->IsInputDirty());
  // Nothing of SVC02 goes twice.
  m_requests.Clear();
  CommitCount(*page, 0, u"MnJianshu", u"1");
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_EQ(m_requests.Count(kSave), 1);
  EXPECT_EQ(Recorded(u"SVC02", u"M", 0), 2);
  EXPECT_EQ(Recorded(u"SVC01", u"M", 0), 1);
}

TEST_F(MultiSaveE2eTest, TwoTypedOrdersAndAScannedOneShowInTheOrderViewsAndTheUnreceivedStatistics) {
  MakeOrders(u"SVT", 3);
  CDlgTabMultiNew* page = TypeTwoOrders(u"SVT01", 3, u"SVT02", 4);
  ASSERT_NE(page, nullptr);
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
  Commit(*page, u"cWeaveOrder", u"SVT03");
  ASSERT_EQ(page->CurrentOrder(), CString(u"SVT03"));
  CDBBarCodeRdList tickets;
  tickets.RequestListByWeav(u"SVT03");
  ASSERT_GT(tickets.GetCount(), 0);
  page->Settings().m_bScanWeight = FALSE;  // not weighed: a cancelled weighing books nothing
  ASSERT_TRUE(page->HandleScanCode(tickets.GetAtIndex(0)->cBarCode));
  const int scanned = tickets.GetAtIndex(0)->nQuantity;
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(WaitBoxGone());
  EXPECT_TRUE(HasTip(u"提交成功"));
  // The typed orders go out by count, the scanned ticket not a second time.
  EXPECT_EQ(m_requests.Count(kSave), 2);
  for (const char16_t* order : {u"SVT01", u"SVT02"}) {
    CDBTransceiveRecordsList records;
    ASSERT_TRUE(records.RequestList2(order, CString()));
    ASSERT_EQ(records.GetCount(), 1) << CString(order).ToUtf8();
    const auto* record = static_cast<const CDBTransceiveRecordsData*>(records.GetAtIndex(0));
    EXPECT_EQ(record->cOperatype, CString(u"按件数"));
    EXPECT_EQ(record->nOperatype, 2);
  }
  const struct {
    const char16_t* order;
    int sent;
  } views[] = {{u"SVT01", 3}, {u"SVT02", 4}, {u"SVT03", scanned}};
  for (const auto& v : views) {
    SCOPED_TRACE(CString(v.order).ToUtf8());
    // The order's view: pieces sent and received at the process.
    int sent = 0, received = 0;
    CDBTransceiveRecordsData::RequestWeavProcessPieces(v.order, page->ProcessId(), sent, received);
    EXPECT_EQ(sent, v.sent);
    EXPECT_EQ(received, 0);
    // 未收回统计: the worker's pieces still out on the order.
    std::unique_ptr<CStandardResult> stats(
        HttpPostGetResult(u"/order/trans/get/stastic/data",
                          u"{\"nIgnoreSize\": 1,\"startDate\": \"\",\"endDate\": \"\",\"npage\": 1,\"nsize\": 50,"
                          u"\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cWeaveOrder\": \"" +
                              CString(v.order) + u"\"},\"sortMap\": {},\"statisticsMap\": {}}",
                          CString(), TRUE));
    ASSERT_TRUE(stats && stats->ParseData());
    ASSERT_EQ(stats->GetDataArray(), 1);
    EXPECT_EQ(stats->GetItemInt(0, u"nSendReceiptNum"), v.sent);
    EXPECT_EQ(stats->GetItemInt(0, u"nRecvReceiptNum"), 0);
    EXPECT_EQ(stats->GetItemString(0, u"cUserID"), page->WorkerId());
  }
  EXPECT_TRUE(page->orderInputs.empty());
}

// Closing the tab with typed counts: No closes without saving, Yes saves and closes, and a save the
// service refuses keeps the tab open with the counts.
TEST_F(MultiSaveE2eTest, ClosingWithTypedCountsSavesOnYesOnly) {
  struct Case {
    const char* name;
    int answer;
    bool refused;
    int recorded;
    bool closed;
  };
  const Case cases[] = {
      {"no", IDNO, false, 0, true},
      {"yes", IDYES, false, 4, true},
      {"yes, save refused", IDYES, true, 0, false},
  };
  MakeOrders(u"SVK", 3);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString order;
    order.Format(u"SVK%02d", ++number);
    CDlgTabMultiNew* page = OpenAtMachine(50, order);
    ASSERT_NE(page, nullptr);
    CommitCount(*page, 0, u"SnJianshu", u"4");
    ASSERT_TRUE(page->IsInputDirty());
    if (c.refused) RefuseNext(u"/order/trans/save/data", u"测试拒绝");
    m_requests.Clear();
    m_responder.AnswerMessageBoxContaining(u"有未保存数据", c.answer);
    View().CloseTabs(0);
    PumpEvents();
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(m_requests.Count(kSave), c.answer == IDYES ? 1 : 0);
    EXPECT_EQ(Recorded(order, u"S", 0), c.recorded);
    EXPECT_EQ(TabIndex(page) == -1, c.closed);
    if (!c.closed) {
      EXPECT_TRUE(page->IsInputDirty());
      m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
      View().CloseTabs(0);
      EXPECT_EQ(TabIndex(page), -1);
    }
    CloseTips();
  }
}

// A tab closed with Yes over two kept orders saves both under the wait box; the box is gone
// with the tab, and the next save's box closes too.
TEST_F(MultiSaveE2eTest, ClosingWithTwoKeptOrdersLeavesNoWaitBoxOpen) {
  MakeOrders(u"SVW", 3);
  CDlgTabMultiNew* page = TypeTwoOrders(u"SVW01", 4, u"SVW02", 3);
  ASSERT_NE(page, nullptr);
  m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDYES);
  View().CloseTabs(0);
  EXPECT_EQ(TabIndex(page), -1);
  EXPECT_EQ(Recorded(u"SVW01", u"S", 0), 4);
  EXPECT_EQ(Recorded(u"SVW02", u"M", 0), 3);
  EXPECT_TRUE(WaitBoxGone());

  page = TypeTwoOrders(u"SVW03", 2, u"SVW01", 1);
  ASSERT_NE(page, nullptr);
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(Recorded(u"SVW03", u"S", 0), 2);
  EXPECT_EQ(Recorded(u"SVW01", u"M", 0), 1);
  EXPECT_TRUE(WaitBoxGone());
}

TEST_F(MultiSaveE2eTest, ARefusedYarnSaveKeepsTheYarnAndTheNextSaveSendsOnlyWhatChanged) {
  MakeOrders(u"SVD", 1);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVD01");
  ASSERT_NE(page, nullptr);
  const double before = Stock(u"C03", u"G1");
  ASSERT_GT(before, 2.0);
  CommitCount(*page, 0, u"MnJianshu", u"5");
  CommitCount(*page, 0, u"SnJianshu", u"3");
  TypeYarn(*page, u"C03", u"G1", u"1.5000", u"8.0000");
  RefuseNext(u"/basic/yarn/add/recipient/list", u"测试拒绝");
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"工序收发成功！ 纱线收发失败:测试拒绝"));
  EXPECT_FALSE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 2);
  EXPECT_EQ(Recorded(u"SVD01", u"M", 0), 5);
  EXPECT_EQ(Recorded(u"SVD01", u"S", 0), 3);
  EXPECT_EQ(page->yarnRows.count(u"SVD01"), 1u);
  EXPECT_TRUE(page->IsInputDirty());
  EXPECT_DOUBLE_EQ(Stock(u"C03", u"G1"), before);

  // M changed but its earlier record cannot be deleted: nothing more is saved, no pieces twice.
  CloseTips();
  CommitCount(*page, 0, u"MnJianshu", u"7");
  RefuseNext(u"/order/trans/del/data/by/ids", u"测试拒绝");
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"网络异常数据提交失败！测试拒绝"));
  EXPECT_EQ(m_requests.Count(kSave), 0);
  EXPECT_EQ(m_requests.Count(kYarnSave), 0);
  EXPECT_EQ(Recorded(u"SVD01", u"M", 0), 5);

  // Again, with S cleared: M's record is replaced, S's deleted, the yarn goes now.
  CloseTips();
  CommitCount(*page, 0, u"SnJianshu", u"0");
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kDelete), 2);
  EXPECT_EQ(m_requests.Count(kSave), 1);
  EXPECT_EQ(m_requests.Count(kYarnSave), 1);
  EXPECT_EQ(Recorded(u"SVD01", u"M", 0), 7);
  EXPECT_EQ(Recorded(u"SVD01", u"S", 0), 0);
  EXPECT_NEAR(Stock(u"C03", u"G1"), before - 1.5, 1e-9);
  EXPECT_TRUE(page->yarnRows.empty());
}

TEST_F(MultiSaveE2eTest, YarnStockRefusesAnIssueAboveItAndReturnsComeBack) {
  MakeOrders(u"SVE", 1);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVE01");
  ASSERT_NE(page, nullptr);
  const double stock = Stock(u"C01", u"G2");
  ASSERT_DOUBLE_EQ(stock, 2.5);
  // The grid's stock falls short: the page says so and saves nothing.
  CommitCount(*page, 0, u"MnJianshu", u"2");
  TypeYarn(*page, u"C01", u"G2", u"3.0000", u"2.5000");
  m_requests.Clear();
  const size_t boxes = m_responder.MessageTexts().size();
  Press(*page, IDC_MULTI_SAVE);
  ASSERT_GT(m_responder.MessageTexts().size(), boxes);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"C01的G2缸号库存量(2.5000)不够\n请修改重量"));
  EXPECT_EQ(m_requests.Count(kSave), 0);
  EXPECT_EQ(m_requests.Count(kYarnSave), 0);

  // A grid that believes in more stock: the service refuses the issue, the counts are saved.
  TypeYarn(*page, u"C01", u"G2", u"3.0000", u"9.0000");
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"工序收发成功！ 纱线收发失败:C01的G2缸号库存量(2.5000)不够"));
  EXPECT_EQ(Recorded(u"SVE01", u"M", 0), 2);
  EXPECT_DOUBLE_EQ(Stock(u"C01", u"G2"), 2.5);

  // Allowed above stock, the issue goes and the stock goes below nothing.
  SetGlobal(u"允许出库和领用超出纱线库存（根据色号和缸号）", u"1");
  CloseTips();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_NEAR(Stock(u"C01", u"G2"), -0.5, 1e-9);
  SetGlobal(u"允许出库和领用超出纱线库存（根据色号和缸号）", u"0");

  // A return on the receive page brings it back.
  CDlgTabMultiNew* receive = OpenAtMachine(51, u"SVE01");
  ASSERT_NE(receive, nullptr);
  CommitCount(*receive, 0, u"MnJianshu", u"1");
  CommitCount(*receive, 0, u"MfWeight", u"0.3");
  TypeYarn(*receive, u"C01", u"G2", u"1.0000", u"0");
  m_responder.AnswerMessageBoxContaining(u"是否继续", IDYES);
  CloseTips();
  Press(*receive, IDC_MULTI_SAVE);
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_NEAR(Stock(u"C01", u"G2"), 0.5, 1e-9);
}

TEST_F(MultiSaveE2eTest, InputUnsentFillsWhatIsStillToSend) {
  MakeOrders(u"SVF", 1);
  CDlgTabMultiNew* bare = Open(50);
  ASSERT_NE(bare, nullptr);
  // Without process, then without order.
  Press(*bare, IDC_MULTI_INPUT_UNSENT);
  EXPECT_TRUE(HasTip(u"请选择工序！"));
  Commit(*bare, u"cProName", u"横机");
  CloseTips();
  Press(*bare, IDC_MULTI_INPUT_UNSENT);
  EXPECT_TRUE(HasTip(u"请先选择加工单！"));
  View().CloseTabs(0);
  CloseTips();

  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVF01");
  ASSERT_NE(page, nullptr);
  SaveElsewhere(*page, u"SVF01", u"M", 90);
  SaveElsewhere(*page, u"SVF01", u"L", 100);
  Press(*page, IDC_MULTI_INPUT_UNSENT);
  EXPECT_EQ(CountCell(*page, 0, u"SnJianshu"), CString(u"100"));
  EXPECT_EQ(CountCell(*page, 0, u"MnJianshu"), CString(u"10"));
  EXPECT_EQ(CountCell(*page, 0, u"LnJianshu"), CString(u"0"));
  EXPECT_EQ(CountCell(*page, 0, u"MfWeight"), CString(u"0.0000"));
  EXPECT_EQ(CountCell(*page, 0, u"nAllJianshu"), CString(u"110"));
  EXPECT_TRUE(page->IsInputDirty());

  // A second press asks before clearing; No keeps the grid.
  const size_t boxes = m_responder.MessageTexts().size();
  m_responder.AnswerMessageBoxContaining(u"将清除", IDNO);
  CommitCount(*page, 0, u"SnJianshu", u"3");
  Press(*page, IDC_MULTI_INPUT_UNSENT);
  ASSERT_GT(m_responder.MessageTexts().size(), boxes);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"将清除当前发织单录入的界面数据及条码记录，是否继续？"));
  EXPECT_EQ(CountCell(*page, 0, u"SnJianshu"), CString(u"3"));

  // A refused request shows its tip and still rewrites the totals.
  m_responder.AnswerMessageBoxContaining(u"将清除", IDYES);
  RefuseNext(u"/order/trans/get/multi/stastic/data2", u"测试拒绝");
  CloseTips();
  Press(*page, IDC_MULTI_INPUT_UNSENT);
  bool refusedTip = false;
  for (const CString& tip : TipTexts()) refusedTip = refusedTip || tip.Find(u"mesg: 测试拒绝") >= 0;
  EXPECT_TRUE(refusedTip);
  EXPECT_EQ(CountCell(*page, 0, u"nAllJianshu"), CString(u"0"));
}

TEST_F(MultiSaveE2eTest, TheOrdersYarnComesWithItsDyeLotsStockAndTubeWeight) {
  SetGlobal(u"纸筒重量", u" 0.05 ");
  CDlgTabMultiNew* page = OpenAtMachine(50, u"M01");
  ASSERT_NE(page, nullptr);
  page->LoadYarnData();
  const GridTableMap& rows = page->YarnRows();
  ASSERT_EQ(rows.size(), 3u);
  const char16_t* colours[] = {u"C01", u"C02", u"C03"};
  int i = 0;
  for (const auto& [key, row] : rows) {
    SCOPED_TRACE(CString(colours[i]).ToUtf8());
    EXPECT_EQ(key, i + 1);
    EXPECT_EQ(row.at(u"cColorName").m_strText, CString(colours[i]));
    EXPECT_EQ(row.at(u"fWeight").m_strText, CString(u"0.0000"));
    EXPECT_EQ(row.at(u"fNetWeight").m_strText, CString(u"0"));
    EXPECT_EQ(row.at(u"nPaperTubeNum").m_strText, CString(u"0"));
    EXPECT_EQ(row.at(u"fPaperTubeWeight").m_strText, CString(u"0.05"));
    ASSERT_TRUE(row.at(u"cColorCylinder").Options());
    EXPECT_EQ(*row.at(u"cColorCylinder").Options(), (std::vector<CString>{u"G1", u"G2"}));
    ++i;
  }
  EXPECT_EQ(rows.at(1).at(u"cChengfen").m_strText, CString(u"羊毛50% 腈纶50%"));
  SetGlobal(u"纸筒重量", u"0");

  // A dye-lot change shows that lot's stock; a lot without stock shows 0.0000.
  page->YarnGrid()->SetTableData(rows);
  page->YarnGrid()->RefreshGrid(TRUE);
  const struct {
    const char16_t* lot;
    const char16_t* stock;
  } lots[] = {{u"G2", u"6.0000"}, {u"G9", u"0.0000"}, {u"G1", u"12.0000"}};
  for (const auto& l : lots) {
    CommitYarn(*page, 1, u"cColorCylinder", l.lot);  // C02
    GridRowCell cell;
    page->YarnGrid()->GetCellData(cell, 1, u"YarnCurrentStock");
    EXPECT_EQ(cell.m_strText, CString(l.stock)) << CString(l.lot).ToUtf8();
  }
  EXPECT_TRUE(page->IsInputDirty());
}

TEST_F(MultiSaveE2eTest, AServiceStoppedAtTheSaveAfterScanningKeepsTheTicketsAndTheCountsForTheNextSave) {
  MakeOrders(u"SVX", 1);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SVX01");
  ASSERT_NE(page, nullptr);
  CDBBarCodeRdList tickets;
  tickets.RequestListByWeav(u"SVX01");
  const CDBBarCodeRdData* ticket = nullptr;
  for (int i = 0; i < tickets.GetCount() && !ticket; ++i)
    if (tickets.GetAtIndex(i)->cChiMa == u"S") ticket = tickets.GetAtIndex(i);
  ASSERT_NE(ticket, nullptr);
  ASSERT_TRUE(page->HandleScanCode(ticket->cBarCode));
  SaveElsewhere(*page, u"SVX01", u"M", 90);
  CommitCount(*page, 0, u"MnJianshu", u"15");
  // Over the total the page asks right before the save; the service stops while it asks.
  CMultiDatasIns::GetInstance()->allowOverOrderTotal = 1;
  m_responder.AnswerWith([this](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != loom::ui::ModalKind::MessageBox || request.text.Find(u"件数超出") < 0) return false;
    UsePort(1);
    answer.result = IDYES;
    return true;
  });
  CloseTips();
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(WaitBoxGone());
  UsePort(Server().Port());
  EXPECT_EQ(m_requests.Count(kSave), 1);
  EXPECT_FALSE(HasTip(u"提交成功"));
  const auto tips = TipTexts();
  EXPECT_NE(std::find_if(tips.begin(), tips.end(), [](const CString& t) { return t.Find(kMultiSaveFailed) == 0; }),
            tips.end());
  // The scanned ticket stays listed and the typed count stays to be saved.
  ASSERT_EQ(page->ActiveTicketList().TicketRows().size(), 1u);
  EXPECT_EQ(page->ActiveTicketList().TicketRows().front().code, ticket->cBarCode);
  EXPECT_TRUE(page->IsInputDirty());
  EXPECT_EQ(Recorded(u"SVX01", u"M", 0), 90);

  // The next save sends the count once; the scanned ticket is not sent again.
  m_responder.AnswerMessageBoxContaining(u"件数超出", IDYES);
  CloseTips();
  m_requests.Clear();
  Press(*page, IDC_MULTI_SAVE);
  EXPECT_TRUE(WaitBoxGone());
  EXPECT_TRUE(HasTip(u"提交成功"));
  EXPECT_EQ(m_requests.Count(kSave), 1);
  EXPECT_EQ(Recorded(u"SVX01", u"M", 0), 105);
  EXPECT_EQ(Recorded(u"SVX01", u"S", 0), ticket->nQuantity);
  CMultiDatasIns::GetInstance()->allowOverOrderTotal = 0;
}

}  // namespace

// Scanning on 批量发出 and 批量收回 against loomserve: tickets generated for the
// order, typed as key events into the ticket lists, each checked, weighed,
// saved at once and listed; refusals leave the service and the page as they
// were; a replacement and a delete keep the service's records and the counts
// in step.
#include <QWindow>

#include "DBBarCodeRd.h"
#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DlgInputWeight.h"
#include "MultiPageE2eFixture.h"
#include "WaitUntil.h"

namespace {

class MultiScanE2eTest : public MultiPageE2eTest {
 protected:
  void SetUp() override {
    MultiPageE2eTest::SetUp();
    CMultiDatasIns::GetInstance()->ResetToDefaults();
  }
  void TearDown() override {
    CMultiDatasIns::GetInstance()->ResetToDefaults();
    MultiPageE2eTest::TearDown();
  }
  struct Ticket {
    CString cBarCode;
    int nQuantity = 0;
  };
  // Fresh orders prefix01, prefix02 ... of that many ten-piece tickets, made by the test route.
  static void MakeOrders(const CString& prefix, int orders, int tickets, const CString& process = CString(),
                         const CString& worker = CString(), int type = 0) {
    CString query = HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) +
                    HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"process", process) +
                    HttpQueryParam(u"worker", worker) + HttpQueryParam(u"type", type);
    std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  // The order's tickets as the bundle-ticket routes give them; code order.
  static std::vector<Ticket> Tickets(const CString& order) {
    CDBBarCodeRdList list;
    list.RequestListByWeav(order);
    std::vector<Ticket> tickets;
    for (int i = 0; i < list.GetCount(); ++i)
      tickets.push_back({list.GetAtIndex(i)->cBarCode, list.GetAtIndex(i)->nQuantity});
    std::sort(tickets.begin(), tickets.end(),
              [](const Ticket& a, const Ticket& b) { return a.cBarCode.Compare(b.cBarCode.GetString()) < 0; });
    return tickets;
  }
  // The codes the service holds for the order at the page's process and type.
  static std::map<CString, int> Recorded(CDlgTabMultiNew& page, const CString& order) {
    std::map<CString, int> codes;
    CMultiForChild::LoadTransCodes(codes, order, page.ProcessId(), page.Mode());
    return codes;
  }
  // The page of that mode at 横机 with zhangsan (the one bound there) and the order.
  CDlgTabMultiNew* OpenAtMachine(int function, const CString& order) {
    CDlgTabMultiNew* page = Open(function);
    if (!page) return nullptr;
    Commit(*page, u"cProName", u"横机");
    Commit(*page, u"cWeaveOrder", order);
    return page->CurrentOrder() == order && page->WorkerId() == u"zhangsan" ? page : nullptr;
  }
  // A scanner: the code's keys and Enter in one burst into the list's code edit.
  static void ScanInto(CDlgMultiBarCode& list, const CString& code) {
    CWnd* edit = list.GetDlgItem(IDC_BARCODE_EDIT);
    edit->SetFocus();
    QWindow* window = list.GetWidget()->window()->windowHandle();
    for (char ch : code.ToUtf8()) QTest::keyClick(window, ch);
    QTest::keyClick(window, Qt::Key_Return);
  }
  static std::vector<CString> RowCodes(CDlgMultiBarCode& list) {
    std::vector<CString> codes;
    for (const auto& row : list.TicketRows()) codes.push_back(row.code);
    return codes;
  }
  static GridTableMap OrderRows(CDlgMultiBarCode& list) {
    GridTableMap rows;
    list.OrderList()->GetTableData(rows);
    return rows;
  }
  static CString LastWord(CDlgTabMultiNew& page) {
    return page.SpokenWords().empty() ? CString() : page.SpokenWords().back();
  }
  static bool HasTip(const CString& text) {
    const auto tips = TipTexts();
    return std::find(tips.begin(), tips.end(), text) != tips.end();
  }
};

TEST_F(MultiScanE2eTest, ABurstIntoEitherListLandsOnceEachNewestOnTop) {
  // Twenty codes of three orders: seven, seven and six.
  const auto burst = [&](const CString& prefix) {
    MakeOrders(prefix, 3, 7);
    std::vector<Ticket> codes;
    for (int n = 1; n <= 3; ++n) {
      CString order;
      order.Format(u"%s%02d", prefix.GetString(), n);
      auto tickets = Tickets(order);
      tickets.resize(n == 3 ? 6 : 7);
      codes.insert(codes.end(), tickets.begin(), tickets.end());
    }
    return codes;
  };
  const auto framedCodes = burst(u"SA");
  ASSERT_EQ(framedCodes.size(), 20u);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SA01");
  ASSERT_NE(page, nullptr);
  theApp().m_sysSet.sys_AudioTip = 1;
  CDlgMultiBarCode& framed = page->FramedTicketList();
  ASSERT_EQ(&page->ActiveTicketList(), &framed);
  page->TicketListFrame().ShowWindow(SW_SHOW);
  for (const auto& ticket : framedCodes) ScanInto(framed, ticket.cBarCode);
  // Every code once on the service, once in the list, the newest on top.
  EXPECT_EQ(Recorded(*page, u"SA01").size() + Recorded(*page, u"SA02").size() + Recorded(*page, u"SA03").size(), 20u);
  const auto rows = RowCodes(framed);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.front(), framedCodes.back().cBarCode);
  EXPECT_EQ(rows.back(), framedCodes.front().cBarCode);
  EXPECT_EQ(framed.FooterText(4), CString(u"200"));
  EXPECT_EQ(framed.FooterText(5), CString(u"0.00"));
  const auto orders = OrderRows(framed);
  ASSERT_EQ(orders.size(), 3u);
  const struct {
    std::int64_t row;
    const char16_t *order, *pieces;
  } totals[] = {{1, u"SA01", u"70"}, {2, u"SA02", u"70"}, {3, u"SA03", u"60"}};
  for (const auto& t : totals) {
    EXPECT_EQ(orders.at(t.row).at(u"cWeaveOrder").m_strText, CString(t.order));
    EXPECT_EQ(orders.at(t.row).at(u"InputPiece").m_strText, CString(t.pieces));
    EXPECT_EQ(orders.at(t.row).at(u"nTotalQuantity").m_strText, CString(u"70"));
    EXPECT_EQ(orders.at(t.row).at(u"nTotalWeight").m_strText, CString(u"0.0000"));
  }
  EXPECT_EQ(page->CurrentOrder(), CString(u"SA03"));
  EXPECT_EQ(page->OrderSent(), 60);
  EXPECT_EQ(LastWord(*page), CString(u" 60 件"));
  EXPECT_EQ(page->LastScanText(), framedCodes.back().cBarCode);
  loom::ui::testing::SaveScreenshot(page->TicketListFrame(), "multi_ticket_list");

  // A code again: refused once, nothing more on the service.
  CloseTips();
  ScanInto(framed, framedCodes.back().cBarCode);
  EXPECT_TRUE(HasTip(u"该条码已扫过！"));
  EXPECT_EQ(LastWord(*page), CString(u"重复扫描"));
  EXPECT_EQ(Recorded(*page, u"SA03").size(), 6u);
  EXPECT_EQ(RowCodes(framed).size(), 20u);

  // The embedded list while the count grid is hidden.
  const auto embeddedCodes = burst(u"SB");
  page->Settings().m_bShowCountGrid = FALSE;
  page->LayoutPage(FALSE);
  CDlgMultiBarCode& embedded = page->EmbeddedTicketList();
  ASSERT_EQ(&page->ActiveTicketList(), &embedded);
  EXPECT_TRUE(embedded.IsWindowVisible());
  for (const auto& ticket : embeddedCodes) ScanInto(embedded, ticket.cBarCode);
  EXPECT_EQ(Recorded(*page, u"SB01").size() + Recorded(*page, u"SB02").size() + Recorded(*page, u"SB03").size(), 20u);
  EXPECT_EQ(RowCodes(embedded).size(), 20u);
  EXPECT_EQ(RowCodes(embedded).front(), embeddedCodes.back().cBarCode);
  EXPECT_EQ(embedded.FooterText(4), CString(u"200"));
  EXPECT_EQ(page->OrderSent(), 60);
}

TEST_F(MultiScanE2eTest, KeysTooFarApartFormNoScanAndEnterInAnEditingCellReachesNoHandler) {
  MakeOrders(u"SC", 1, 10);
  const CString order = u"SC01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  CDlgMultiBarCode& framed = page->FramedTicketList();
  page->TicketListFrame().ShowWindow(SW_SHOW);
  framed.GetDlgItem(IDC_BARCODE_EDIT)->SetFocus();
  QWindow* window = framed.GetWidget()->window()->windowHandle();
  QTest::keyClick(window, 'M');
  EXPECT_EQ(framed.ScanBuffer(), CString(u"M"));
  // The list's timer drops a lone key.
  EXPECT_TRUE(WaitUntil([&] { return framed.ScanBuffer().IsEmpty(); }));
  // Typed by hand: Enter hands the edit's text over instead.
  framed.SetDlgItemText(IDC_BARCODE_EDIT, tickets[0].cBarCode);
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  CString left;
  framed.GetDlgItemText(IDC_BARCODE_EDIT, left);
  EXPECT_TRUE(left.IsEmpty());
  // An empty edit and an empty buffer hand nothing over.
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(Recorded(*page, order).size(), 1u);

  // Enter while a count-grid cell is edited belongs to the cell: no scan, no refusal.
  const size_t spoken = page->SpokenWords().size();
  CDlgBCGGrid* panel = page->CountGrid();
  int column = -1;
  ASSERT_TRUE(panel->GetFieldColumn(column, u"MnJianshu"));
  CBCGPGridCtrl* grid = panel->GetGrid();
  grid->SetCurSel(CBCGPGridItemID(0, column));
  ASSERT_TRUE(grid->EditItem(grid->GetRow(0)));
  ASSERT_TRUE(panel->IsInPlaceEditing());
  QWindow* main = m_frame->GetWidget()->windowHandle();
  QTest::keyClick(main, '5');
  QTest::keyClick(main, Qt::Key_Return);
  EXPECT_EQ(page->SpokenWords().size(), spoken);
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_TRUE(page->ScanBuffer().IsEmpty());
}

TEST_F(MultiScanE2eTest, RefusalsShowTheirTipSpeakTheirWordAndSaveNothing) {
  MakeOrders(u"SD", 1, 10);
  const CString order = u"SD01";
  const auto tickets = Tickets(order);
  ASSERT_GE(tickets.size(), 4u);
  // Another workstation sent tickets[1]; a label of tickets[2] was sent.
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  const auto saveOutside = [&](const CString& code, int pieces) {
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nProcessID = page->ProcessId();
    record.cProName = u"横机";
    record.nRecordType = 0;
    record.cUserID = u"zhangsan";
    record.cBarCode = code;
    record.nReceiptNum = pieces;
    record.nSeZu = 1;
    record.cChiMa = u"M";
    CString message;
    return record.RequestSave(message);
  };
  ASSERT_GT(saveOutside(tickets[1].cBarCode, tickets[1].nQuantity), 0);
  const CString label = tickets[2].cBarCode + u"-01";
  ASSERT_GT(saveOutside(label, 1), 0);
  const struct {
    const char* name;
    CString code;
    const char16_t* tip;
    const char16_t* word;
  } cases[] = {
      {"unknown code", u"NOPE0001", u"条码不存在！", u"条码不存在"},
      {"ticket sent elsewhere", tickets[1].cBarCode, u"该牌仔已收发，禁止重复收发！", u"错误牌崽已收发"},
      {"a label of the ticket sent", tickets[2].cBarCode, u"该牌仔的烟治已收发！", u"错误烟治已收发"},
      {"a label of a sent ticket", tickets[1].cBarCode + u"-02", u"该烟治的牌仔已收发！", u"错误牌崽已收发"},
      {"the label itself again", label, u"该烟治已收发，禁止重复收发！", u"错误烟治已收发"},
  };
  const int sentBefore = page->OrderSent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    EXPECT_FALSE(page->HandleScanCode(c.code));
    EXPECT_TRUE(HasTip(c.tip));
    EXPECT_EQ(LastWord(*page), CString(c.word));
    EXPECT_EQ(Recorded(*page, order).size(), 2u);
    EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
    EXPECT_EQ(page->OrderSent(), sentBefore);
  }
  // A single label of a ticket none of whose codes was sent is one piece.
  EXPECT_TRUE(page->HandleScanCode(tickets[3].cBarCode + u"-01"));
  EXPECT_EQ(page->ActiveTicketList().TicketRows().front().pieces, 1);

  // A page with no process yet, then a process whose worker was emptied.
  CDlgTabMultiNew* receive = Open(51);
  ASSERT_NE(receive, nullptr);
  const struct {
    const char* name;
    const char16_t* tip;
    const char16_t* word;
  } missing[] = {{"no process", u"请选择工序！", u"工序错误"}, {"no worker", u"请选择员工！", u"员工错误"}};
  for (const auto& c : missing) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "no worker") {
      Commit(*receive, u"cProName", u"横机");
      receive->PrepareWorkerCell(u"套口", u"", 0);
    }
    CloseTips();
    EXPECT_FALSE(receive->HandleScanCode(tickets[0].cBarCode));
    EXPECT_TRUE(HasTip(c.tip));
    EXPECT_EQ(LastWord(*receive), CString(c.word));
  }
  EXPECT_EQ(Recorded(*page, order).size(), 3u);
}

TEST_F(MultiScanE2eTest, TheServiceRefusesASecondRecordOfACodeUnlessReScansReplace) {
  MakeOrders(u"SE", 1, 10);
  const CString order = u"SE01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  CDBTransceiveRecordsData record;
  record.cWeaveOrder = order;
  record.nProcessID = page->ProcessId();
  record.cProName = u"横机";
  record.nRecordType = 0;
  record.cBarCode = tickets[0].cBarCode;
  record.nReceiptNum = tickets[0].nQuantity;
  CString message;
  ASSERT_GT(record.RequestSave(message), 0);
  EXPECT_EQ(record.RequestSave(message), 0);
  EXPECT_EQ(message, CString(u"该牌仔已收发，禁止重复收发！"));
  // Receiving it is another record type.
  record.nRecordType = 1;
  EXPECT_GT(record.RequestSave(message), 0);
  SetGlobal(u"工序收发条码重复行为", u"0");
  record.nRecordType = 0;
  EXPECT_GT(record.RequestSave(message), 0);
  SetGlobal(u"工序收发条码重复行为", u"1");
}

TEST_F(MultiScanE2eTest, AReScanReplacesItsRecordAndADeleteUndoesEveryCount) {
  SetGlobal(u"工序收发条码重复行为", u"0");
  MakeOrders(u"SF", 1, 10);
  const CString order = u"SF01";
  const auto tickets = Tickets(order);
  // tickets[2] was sent from another workstation before the page opened.
  CDBTransceiveRecordsData outside;
  outside.cWeaveOrder = order;
  CDBProcessList processes;
  processes.RequestList(0);
  ASSERT_NE(processes.FindByName(u"横机"), nullptr);
  outside.nProcessID = processes.FindByName(u"横机")->ID;
  outside.cProName = u"横机";
  outside.nRecordType = 0;
  outside.cBarCode = tickets[2].cBarCode;
  outside.nReceiptNum = tickets[2].nQuantity;
  CString message;
  ASSERT_GT(outside.RequestSave(message), 0);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->OrderSent(), tickets[2].nQuantity);
  CDlgMultiBarCode& list = page->ActiveTicketList();
  const CString code = tickets[1].cBarCode;
  ASSERT_TRUE(page->HandleScanCode(code));
  ASSERT_TRUE(page->HandleScanCode(code));
  EXPECT_EQ(Recorded(*page, order).size(), 2u);
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(code, u"横机", 0), 1);
  EXPECT_EQ(RowCodes(list), std::vector<CString>{code});
  EXPECT_EQ(page->OrderSent(), tickets[2].nQuantity + tickets[1].nQuantity);
  EXPECT_EQ(page->ScanPieceCount(), tickets[1].nQuantity);
  EXPECT_EQ(OrderRows(list).at(1).at(u"InputPiece").m_strText, list.FooterText(4));

  // A ticket recorded before the page opened is replaced on the service, its total kept.
  ASSERT_TRUE(page->HandleScanCode(tickets[2].cBarCode));
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(tickets[2].cBarCode, u"横机", 0), 1);
  EXPECT_EQ(page->OrderSent(), tickets[1].nQuantity + tickets[2].nQuantity);

  // A refused delete keeps the row and every count.
  std::unique_ptr<CStandardResult> set(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/trans/del/data/by/ids") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  CloseTips();
  EXPECT_FALSE(page->DeleteTicket(code));
  EXPECT_TRUE(HasTip(u"条码删除失败！"));
  EXPECT_EQ(RowCodes(list).size(), 2u);
  EXPECT_EQ(Recorded(*page, order).size(), 2u);
  const int both = tickets[1].nQuantity + tickets[2].nQuantity;
  EXPECT_EQ(page->OrderSent(), both);

  // The trash cell: the record goes, then the row and every count.
  list.TicketGrid().SetCurSel(CBCGPGridItemID(1, 0));
  list.TicketGrid().SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
  EXPECT_EQ(RowCodes(list), std::vector<CString>{tickets[2].cBarCode});
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_EQ(page->OrderSent(), tickets[2].nQuantity);
  EXPECT_EQ(page->ScanPieceCount(), tickets[2].nQuantity);
  ASSERT_TRUE(page->DeleteTicket(tickets[2].cBarCode));
  EXPECT_TRUE(list.TicketRows().empty());
  EXPECT_EQ(list.FooterText(4), CString(u"0"));
  EXPECT_EQ(list.FooterText(5), CString(u"0.00"));
  EXPECT_EQ(page->OrderSent(), 0);
  EXPECT_EQ(Total(*page), CString(u"0"));
  EXPECT_TRUE(Recorded(*page, order).empty());
  SetGlobal(u"工序收发条码重复行为", u"1");
}

TEST_F(MultiScanE2eTest, TheWeighingPopUpTakesTheScaleAndRefusesATonne) {
  MakeOrders(u"SG", 1, 10);
  const CString order = u"SG01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  theApp().m_sysSet.sys_AudioTip = 1;
  theApp().m_sysSet.m_serial.strFilter = u" kg";
  page->Settings().m_bScanWeight = TRUE;
  // A reading of the scale while the pop-up is open fills it; Enter saves it.
  CString shown;
  m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_INPUT_WEIGHT_EDIT, shown);
    for (char ch : std::string(" 12.500kg\r\n"))
      m_frame->SendMessage(UM_SERIAL_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)),
                           theApp().m_sysSet.m_serial.nPort);
    return IDOK;
  });
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(shown, CString(u"0.00"));
  EXPECT_DOUBLE_EQ(page->ActiveTicketList().TicketRows().front().weight, 12.5);
  const auto& words = page->SpokenWords();
  EXPECT_NE(std::find(words.begin(), words.end(), CString(u"12.5公斤")), words.end());

  // Cancelled: the start weight (none without the machine weight).
  m_responder.AnswerDialog(u"CDlgInputWeight", IDCANCEL);
  ASSERT_TRUE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_DOUBLE_EQ(page->ActiveTicketList().TicketRows().front().weight, 0.0);

  const struct {
    const char16_t* typed;
    bool taken;
  } weights[] = {{u"1000", false}, {u"999.99", true}, {u"2.00", true}};
  size_t next = 2;
  for (const auto& w : weights) {
    SCOPED_TRACE(CString(w.typed).ToUtf8());
    m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, w.typed);
      return IDOK;
    });
    const size_t before = Recorded(*page, order).size();
    EXPECT_EQ(page->HandleScanCode(tickets[next].cBarCode), w.taken ? TRUE : FALSE);
    EXPECT_EQ(Recorded(*page, order).size(), before + (w.taken ? 1 : 0));
    if (w.taken) {
      ++next;
    } else {
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"收发重量数额过大，请重新检查！"));
    }
  }
  const auto& all = page->SpokenWords();
  EXPECT_NE(std::find(all.begin(), all.end(), CString(u"2公斤")), all.end());
}

}  // namespace

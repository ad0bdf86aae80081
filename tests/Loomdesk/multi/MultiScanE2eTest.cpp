// Scanning on 批量发出 and 批量收回 against loomserve: tickets generated for the
// order, typed as key events into the ticket lists, each checked, weighed,
// saved at once and listed; refusals leave the service and the page as they
// were; a replacement and a delete keep the service's records and the counts
// in step.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <QPaintEvent>
#include <QWindow>

#include <optional>

#include "DBBarCodeRd.h"
#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DlgInputWeight.h"
#include "DlgWeightWarningSet.h"
#include "MultiPageE2eFixture.h"
#include "PseudoTerminalPort.h"
#include "TransRecordIds.h"
#include "TransRefusals.h"
#include "VoiceRecorder.h"
#include "WaitUntil.h"

namespace {

class MultiScanE2eTest : public MultiSwitchesE2eTest {
 protected:
  struct Ticket {
    CString cBarCode;
    int nQuantity = 0;
    int ID = -1;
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
      tickets.push_back({list.GetAtIndex(i)->cBarCode, list.GetAtIndex(i)->nQuantity, list.GetAtIndex(i)->ID});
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
    // Scans are weighed only where a case asks for it: a cancelled weighing books nothing.
    page->Settings().m_bScanWeight = FALSE;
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
  // The framed ticket list shown with its code edit focused: the window that keys go to.
  static QWindow* TypeIntoFramedList(CDlgTabMultiNew& page) {
    page.TicketListFrame().ShowWindow(SW_SHOW);
    page.FramedTicketList().GetDlgItem(IDC_BARCODE_EDIT)->SetFocus();
    return page.FramedTicketList().GetWidget()->window()->windowHandle();
  }
  static std::vector<CString> RowCodes(CDlgMultiBarCode& list) {
    std::vector<CString> codes;
    for (const auto& row : list.TicketRows()) codes.push_back(row.code);
    return codes;
  }
  static GridTableMap OrderRows(CDlgMultiBarCode& list) {
    GridTableMap rows;
    list.OrderPanel()->GetTableData(rows);
    return rows;
  }
  // A record made elsewhere: by count (no code) or of a code, at 横机.
  static void SaveAtMachine(const CString& order, int type, const CString& size, int pieces,
                            const CString& code = CString()) {
    CDBProcessList processes;
    processes.RequestList(0);
    ASSERT_NE(processes.FindByName(u"横机"), nullptr);
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nProcessID = processes.FindByName(u"横机")->ID;
    record.cProName = u"横机";
    record.nRecordType = type;
    record.cUserID = u"zhangsan";
    record.nSeZu = 1;
    record.cChiMa = size;
    record.nReceiptNum = pieces;
    record.cBarCode = code;
    CString message;
    ASSERT_GT(record.RequestSave(message), 0) << message.ToUtf8();
  }
  static void Switch(const CString& name, const CString& value) {
    SetGlobal(name, value);
    CMultiDatasIns::GetInstance()->LoadSwitches();
  }
  static CString LastWord(CDlgTabMultiNew& page) {
    return page.SpokenWords().empty() ? CString() : page.SpokenWords().back();
  }

  void TearDown() override {
    if (m_frame) m_frame->ScalePort().ClosePort();
    theApp().m_sysSet.m_serial = ScaleSerialSettings();
    MultiSwitchesE2eTest::TearDown();
  }
  // The scale behind the frame's port, for the cases that weigh with it.
  std::optional<PseudoTerminalPort> m_scale;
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
  VoiceRecorder voice;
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
  // The voice says the running count after each scan, the page goes on at once.
  const auto spoken = voice.SpokenEntries();
  ASSERT_EQ(spoken.size(), 20u);
  EXPECT_EQ(spoken.back().text, CString(u" 60 件"));
  for (const auto& entry : spoken) EXPECT_TRUE(entry.async);
  EXPECT_EQ(page->LastScanText(), framedCodes.back().cBarCode);
  loom::ui::testing::SaveScreenshot(page->TicketListFrame(), "multi_ticket_list");

  // A code again: refused once, nothing more on the service.
  CloseTips();
  voice.Clear();
  ScanInto(framed, framedCodes.back().cBarCode);
  EXPECT_TRUE(HasTip(u"该条码已扫过！"));
  EXPECT_EQ(LastWord(*page), CString(u"重复扫描"));
  EXPECT_EQ(voice.Spoken(), std::vector<CString>{u"重复扫描"});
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
  QWindow* window = TypeIntoFramedList(*page);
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
  const CString label = tickets[2].cBarCode + u"-01";
  SaveAtMachine(order, 0, u"M", tickets[1].nQuantity, tickets[1].cBarCode);
  SaveAtMachine(order, 0, u"M", 1, label);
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

// The service owns the repeat rule: a ticket that another workstation sends while the page
// weighs it passes the page's early check and is refused by the save, with the same text.
TEST_F(MultiScanE2eTest, ATicketSentElsewhereDuringTheWeighingIsRefusedByTheServicesSave) {
  MakeOrders(u"SJ", 1, 4);
  const CString order = u"SJ01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = TRUE;
  m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& dialog) {
    SaveAtMachine(order, 0, u"S", tickets[0].nQuantity, tickets[0].cBarCode);
    dialog.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, u"2.5");
    return IDOK;
  });
  const int sentBefore = page->OrderSent();
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_TRUE(HasTip(CString(u"条码提交错误！") + CString(kRepeatedCodeRefused)));
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
  EXPECT_EQ(page->OrderSent(), sentBefore);
  // Scanned again, the page refuses it itself before any weighing.
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_TRUE(HasTip(CString(kRepeatedCodeRefused)));
  EXPECT_EQ(LastWord(*page), CString(u"错误牌崽已收发"));
}

TEST_F(MultiScanE2eTest, AReScanReplacesItsRecordAndADeleteUndoesEveryCount) {
  SetGlobal(u"工序收发条码重复行为", u"0");
  // Record ids beyond 32 bits: the replaced and the deleted records are found by them.
  RaiseTransRecordIds(u"SFBIG", u"横机", u"zhangsan");
  MakeOrders(u"SF", 1, 10);
  const CString order = u"SF01";
  const auto tickets = Tickets(order);
  // tickets[2] was sent from another workstation before the page opened.
  SaveAtMachine(order, 0, u"S", tickets[2].nQuantity, tickets[2].cBarCode);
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
  MakeOrders(u"SG", 1, 10, u"横机", u"zhangsan", 0);
  const CString order = u"SG01";
  const auto tickets = Tickets(order);
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  serial.nPort = 3;
  serial.strFilter = u" kg";
  m_scale.emplace(serial.nPort);
  ASSERT_TRUE(m_scale->IsOpen());
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  theApp().m_sysSet.sys_AudioTip = 1;
  page->Settings().m_bScanWeight = TRUE;
  // The scale's reading while the pop-up is open fills it; Enter in it saves the weight.
  CString shown;
  CString filled;
  m_responder.AnswerDialog(u"CDlgInputWeight", 0, [&](CWnd& dialog) {
    dialog.GetDlgItemText(IDC_INPUT_WEIGHT_EDIT, shown);
    // The port drops what arrived before its watch began: the reading comes once it watches.
    EXPECT_TRUE(m_frame->ScalePort().IsOpen());
    EXPECT_TRUE(WaitUntil([&] { return m_frame->ScalePort().IsMonitoring() != FALSE; }));
    EXPECT_TRUE(m_scale->Send(" 12.500kg\r\n"));
    EXPECT_TRUE(WaitUntil([&] {
      dialog.GetDlgItemText(IDC_INPUT_WEIGHT_EDIT, filled);
      return filled == CString(u"12.500");
    })) << filled.ToUtf8();
    QTest::keyClick(dialog.GetWidget()->windowHandle(), Qt::Key_Return);
    return IDCANCEL;  // pressed only if Enter left the pop-up open
  });
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(shown, CString(u"0.00"));
  EXPECT_DOUBLE_EQ(page->ActiveTicketList().TicketRows().front().weight, 12.5);
  const auto& words = page->SpokenWords();
  EXPECT_NE(std::find(words.begin(), words.end(), CString(u"12.5公斤")), words.end());

  // Cancelled: nothing is booked for the scan.
  m_responder.AnswerDialog(u"CDlgInputWeight", IDCANCEL);
  EXPECT_FALSE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_EQ(Recorded(*page, order).count(tickets[1].cBarCode), 0u);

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

TEST_F(MultiScanE2eTest, TheOrderLimitsRefuseAskOrPassAndAFirstProcessAsksNoPreviousOne) {
  // One colour group of S, M, L, ten pieces each: thirty planned over all sizes.
  MakeOrders(u"SL", 1, 3);
  const CString order = u"SL01";
  const auto tickets = Tickets(order);  // S, M, L
  ASSERT_EQ(tickets.size(), 3u);
  SaveAtMachine(order, 0, u"S", 20);
  SaveAtMachine(order, 0, u"M", 21);
  SaveAtMachine(order, 0, u"L", 21);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  const CString refused = u"总件数:30 [主:C01 配:C02 码:M 件数:10],发出(21),当前(10),将超出(1),禁止操作！";
  const CString asked = u"总件数:30 [主:C01 配:C02 码:L 件数:10],发出(21),当前(10),将超出(1),是否继续？";
  const struct {
    const char* name;
    size_t ticket;
    const char16_t* allowOver;
    int answer;  // to a question; 0: none asked
    const CString* box;
    bool taken;
  } cases[] = {
      {"an exact fill passes", 0, u"0", 0, nullptr, true},
      {"excess refused with the defaults", 1, u"0", 0, &refused, false},
      {"excess asked: No", 2, u"1", IDNO, &asked, false},
      {"excess asked: Yes", 2, u"1", IDYES, &asked, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Switch(u"允许收发管理总件数超过发织单总件数", c.allowOver);
    if (c.answer) m_responder.AnswerMessageBoxContaining(u"是否继续", c.answer);
    const size_t boxes = m_responder.MessageTexts().size();
    const int sent = page->OrderSent();
    m_requests.Clear();
    EXPECT_EQ(page->HandleScanCode(tickets[c.ticket].cBarCode), c.taken ? TRUE : FALSE);
    if (c.box) {
      ASSERT_GT(m_responder.MessageTexts().size(), boxes);
      EXPECT_EQ(m_responder.MessageTexts().back(), *c.box);
    } else {
      EXPECT_EQ(m_responder.MessageTexts().size(), boxes);
    }
    EXPECT_EQ(page->OrderSent(), sent + (c.taken ? 10 : 0));
    // 横机 is the order's first process: no previous process is asked.
    EXPECT_EQ(m_requests.Count("/order/trans/get/pre/process/trans/recv/num"), 0);
  }
  Switch(u"允许收发管理总件数超过发织单总件数", u"0");

  // A save refused by the service: its message after the tip; the ticket stays out.
  MakeOrders(u"SR", 1, 3);
  const auto more = Tickets(u"SR01");
  CDlgTabMultiNew* other = page;
  ASSERT_TRUE(other->SelectOrder(u"SR01"));
  const size_t rows = other->ActiveTicketList().TicketRows().size();
  std::unique_ptr<CStandardResult> set(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/trans/save/data") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  CloseTips();
  EXPECT_FALSE(other->HandleScanCode(more[0].cBarCode));
  EXPECT_TRUE(HasTip(u"条码提交错误！测试拒绝"));
  EXPECT_EQ(other->ActiveTicketList().TicketRows().size(), rows);
  EXPECT_TRUE(other->currentTickets.empty());
  EXPECT_EQ(other->OrderSent(), 0);
  EXPECT_EQ(Total(*other), CString(u"0"));
  EXPECT_TRUE(Recorded(*other, u"SR01").empty());
}

TEST_F(MultiScanE2eTest, ReceivingMoreThanWasSentFollowsTheFactorysMode) {
  MakeOrders(u"SV", 1, 4, u"横机", u"zhangsan", 0);
  const CString order = u"SV01";
  const auto tickets = Tickets(order);  // S S M L, all sent
  SaveAtMachine(order, 1, u"S", 15);    // S: 20 sent, 15 back already
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = FALSE;  // no weight asked for
  const CString refused = u"[主:C01 配:C02 码:S 件数:20] 发出(20),收回(25),超出(5),禁止操作！";
  const struct {
    const char* name;
    const char16_t* mode;
    int answer;
    const char16_t* box;
    bool taken;
  } cases[] = {
      {"mode 2 refuses", u"2", 0, u"禁止操作！", false},
      {"mode 1 asks: No", u"1", IDNO, u"是否继续？", false},
      {"mode 1 asks: Yes", u"1", IDYES, u"是否继续？", true},
      {"any other mode does not check", u"0", 0, nullptr, true},
  };
  size_t next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Switch(u"允许当前工序收回超过发出件数", c.mode);
    if (c.answer) m_responder.AnswerMessageBoxContaining(u"是否继续", c.answer);
    const size_t boxes = m_responder.MessageTexts().size();
    EXPECT_EQ(page->HandleScanCode(tickets[next].cBarCode), c.taken ? TRUE : FALSE);
    if (c.box) {
      ASSERT_GT(m_responder.MessageTexts().size(), boxes);
      EXPECT_NE(m_responder.MessageTexts().back().Find(c.box), -1);
    } else {
      EXPECT_EQ(m_responder.MessageTexts().size(), boxes);
    }
    if (std::string(c.name) == "mode 2 refuses") {
      EXPECT_EQ(m_responder.MessageTexts().back(), refused);
    }
    if (c.taken) ++next;
  }
  Switch(u"允许当前工序收回超过发出件数", u"0");
}

TEST_F(MultiScanE2eTest, AnAssigneeIsTakenOnlyWhenBoundToTheMachineProcess) {
  MakeOrders(u"SP", 1, 4);
  const CString order = u"SP01";
  const auto tickets = Tickets(order);
  // Every ticket assigned to 李四, who is bound to 套口 only.
  std::vector<int> ids;
  for (const auto& t : tickets) ids.push_back(t.ID);
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(u"lisi", ids));
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  // 按当前 keeps the worker shown.
  m_responder.AnswerMessageBoxContaining(u"当前员工与指派人不符", IDNO);
  EXPECT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(page->WorkerId(), CString(u"zhangsan"));
  const auto& words = page->SpokenWords();
  EXPECT_NE(std::find(words.begin(), words.end(), CString(u"员工不一致")), words.end());
  // 按指派: the assignee is not bound to 横机, so the process is emptied and the scan ends.
  m_responder.AnswerMessageBoxContaining(u"当前员工与指派人不符", IDYES);
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_TRUE(HasTip(u"该条码的指派人未绑定上机工序！"));
  EXPECT_EQ(LastWord(*page), CString(u"收发失败！"));
  EXPECT_TRUE(page->InputGrid().GetInputValue(u"cProName").IsEmpty());
  EXPECT_TRUE(page->LastProcess().IsEmpty());
  EXPECT_EQ(Recorded(*page, order).size(), 1u);  // the ticket taken by the worker shown
  // 自动切换指派人: no question at all.
  Commit(*page, u"cProName", u"横机");
  page->Settings().m_bAutoChangeAssignee = TRUE;
  const size_t boxes = m_responder.MessageTexts().size();
  EXPECT_FALSE(page->HandleScanCode(tickets[2].cBarCode));
  EXPECT_EQ(m_responder.MessageTexts().size(), boxes);
  EXPECT_TRUE(HasTip(u"该条码的指派人未绑定上机工序！"));
}

TEST_F(MultiScanE2eTest, LabelsCountSinglyOrAsTheirPackage) {
  MakeOrders(u"SK", 1, 3);
  const CString order = u"SK01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bAsPackage = TRUE;
  // A label stands for its whole ticket.
  ASSERT_TRUE(page->HandleScanCode(tickets[1].cBarCode + u"-03"));
  EXPECT_EQ(page->ActiveTicketList().TicketRows().front().code, tickets[1].cBarCode);
  EXPECT_EQ(page->ActiveTicketList().TicketRows().front().pieces, 10);
  // The first ticket's last label is a reprint.
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[0].cBarCode + u"-10"));
  EXPECT_EQ(LastWord(*page), CString(u"收发错误"));
  // A single label recorded: its other labels are refused as the package, taken singly.
  page->Settings().m_bAsPackage = FALSE;
  ASSERT_TRUE(page->HandleScanCode(tickets[2].cBarCode + u"-01"));
  page->Settings().m_bAsPackage = TRUE;
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[2].cBarCode + u"-02"));
  EXPECT_TRUE(HasTip(u"该牌仔其他烟治已收发，禁止按包收发！"));
  page->Settings().m_bAsPackage = FALSE;
  EXPECT_TRUE(page->HandleScanCode(tickets[2].cBarCode + u"-02"));
  EXPECT_EQ(page->OrderSent(), 12);
}

TEST_F(MultiScanE2eTest, AProcessChangeRebuildsTheTicketListOfTheCurrentOrder) {
  MakeOrders(u"PW", 1, 2);
  const auto tickets = Tickets(u"PW01");
  CDlgTabMultiNew* page = OpenAtMachine(50, u"PW01");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  ASSERT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{tickets[0].cBarCode});
  // At 套口 nothing of the order is entered yet: the list no longer shows 横机's ticket.
  page->ChangeProcess(u"套口", FALSE);
  ASSERT_EQ(page->Process().cName, CString(u"套口"));
  EXPECT_EQ(page->CurrentOrder(), CString(u"PW01"));
  EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
  EXPECT_EQ(OrderRows(page->ActiveTicketList()).size(), 0u);
}

TEST_F(MultiScanE2eTest, DeletingAnotherOrdersLastTicketErasesItsKeptEntryAndLeavesTheCurrentTotals) {
  MakeOrders(u"SO", 2, 2);
  const auto first = Tickets(u"SO01");
  const auto second = Tickets(u"SO02");
  CDlgTabMultiNew* page = OpenAtMachine(50, u"SO01");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(first[0].cBarCode));
  ASSERT_TRUE(page->HandleScanCode(second[0].cBarCode));  // switches to SO02
  ASSERT_EQ(page->CurrentOrder(), CString(u"SO02"));
  ASSERT_EQ(page->orderInputs.count(u"SO01"), 1u);
  const int sent = page->OrderSent();
  ASSERT_TRUE(page->DeleteTicket(first[0].cBarCode));
  EXPECT_EQ(page->orderInputs.count(u"SO01"), 0u);
  EXPECT_EQ(page->OrderSent(), sent);
  EXPECT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{second[0].cBarCode});
  EXPECT_TRUE(Recorded(*page, u"SO01").empty());
  EXPECT_EQ(page->scanTotals[u"SO01"].InputPiece, 0);
}

TEST_F(MultiScanE2eTest, TheFactorysWeightWarningIsReadAndWrittenByItsDialog) {
  OpenFrame();  // the dialog's loading box belongs to the main window
  SetGlobal(u"重量预警_类型", u"2");
  SetGlobal(u"重量预警_比例", u"12.345");
  SetGlobal(u"重量预警_数值", u"0.1");
  SetGlobal(u"重量预警_权限", u"0");
  CDlgWeightWarningSet dialog;
  CString ratio;
  bool ratioChecked = false, unitDisabled = false;
  m_responder.AnswerDialog(u"CDlgWeightWarningSet", IDOK, [&](CWnd& w) {
    w.GetDlgItemText(IDC_WW_RATIO, ratio);
    ratioChecked = w.IsDlgButtonChecked(IDC_WW_TYPE_RATIO) == BST_CHECKED;
    unitDisabled = !w.GetDlgItem(IDC_WW_UNIT_WEIGHT)->IsWindowEnabled();
    w.CheckDlgButton(IDC_WW_ENFORCE, BST_CHECKED);
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(ratioChecked);  // a stored type 2 reads as the ratio
  EXPECT_TRUE(unitDisabled);
  EXPECT_EQ(ratio, CString(u"12.3"));
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"重量预警_比例"), CString(u"12.3"));
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"重量预警_类型"), CString(u"0"));
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"重量预警_权限"), CString(u"1"));
  EXPECT_EQ(CDBGlobalSetData::RequestValue(u"重量预警_数值"), CString(u"0.1000"));
  SetGlobal(u"重量预警_比例", u"0");
  SetGlobal(u"重量预警_权限", u"0");
}

TEST_F(MultiScanE2eTest, TheCellUnderTheCursorShowsItsCountsAndAsksOnlyForANewCell) {
  MakeOrders(u"SU", 1, 6, u"横机", u"zhangsan", 0);  // S, M, L two tickets each, all sent
  CDlgTabMultiNew* page = OpenAtMachine(51, u"SU01");
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* panel = page->CountGrid();
  const auto select = [&](const CString& field) {
    int column = -1;
    EXPECT_TRUE(panel->GetFieldColumn(column, field)) << field.ToUtf8();
    panel->GetGrid()->SetCurSel(CBCGPGridItemID(0, column));
    page->SendMessage(UM_GRID_SEL_CHANGED, reinterpret_cast<WPARAM>(panel), 0);
  };
  const struct {
    const char* name;
    const char16_t* field;
    int requests;
    bool shown;
  } cases[] = {
      {"M pieces fetch", u"MnJianshu", 1, true},
      {"M weight of the same cell asks nothing", u"MfWeight", 0, true},
      {"L fetches", u"LnJianshu", 1, true},
      {"the colour column hides the cell part", u"MainColor", 0, false},
      {"the row total fetches with no size", u"nAllJianshu", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_requests.Clear();
    select(c.field);
    EXPECT_EQ(m_requests.Count("/order/trans/send/out/pieces2"), c.requests);
    EXPECT_EQ(page->StatusShowsCell() != FALSE, c.shown);
  }
  EXPECT_EQ(page->StatusCell().cellPieces, 60);  // the row total of the colour group
  select(u"MnJianshu");
  EXPECT_EQ(page->StatusCell().cellPieces, 20);
  EXPECT_EQ(page->StatusCell().cellSent, 20);
  EXPECT_NE(Status(*page).Find(u"已发出:20"), -1);
}

TEST_F(MultiScanE2eTest, TheServicesViewsFollowAReceivedTicket) {
  MakeOrders(u"SW", 1, 3, u"横机", u"zhangsan", 0);
  const CString order = u"SW01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = FALSE;
  CDBProcessList processes;
  processes.RequestList(0);
  const long long linking = processes.FindByName(u"套口")->ID;
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransState(tickets[0].cBarCode, static_cast<int>(linking)), 0);
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  int sent = 0, received = 0;
  ASSERT_TRUE(CDBTransceiveRecordsData::RequestWeavProcessPieces(order, page->ProcessId(), sent, received));
  EXPECT_EQ(sent, 30);
  EXPECT_EQ(received, 10);
  EXPECT_EQ(page->OrderReceived(), 10);
  // The ticket is back from 横机: 套口 may take it.
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransState(tickets[0].cBarCode, static_cast<int>(linking)), 10);
  CDBTransceiveRecordsData::RequestSendOutPieces2(order, 1, u"S", u"横机", sent, received);
  EXPECT_EQ(received, 10);
}

TEST_F(MultiScanE2eTest, AReplacementRefusedByALimitOrAnUnaskedCountKeepsTheEarlierRecord) {
  SetGlobal(u"工序收发条码重复行为", u"0");
  MakeOrders(u"SX", 1, 3);  // thirty planned in the colour group
  const CString order = u"SX01";
  const auto tickets = Tickets(order);
  SaveAtMachine(order, 0, u"S", 20);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));  // S: 20 + 10 fills the thirty
  // Scanned again, the ticket would count twice against the limit: refused, the record kept.
  EXPECT_FALSE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(CDBTransceiveRecordsData::RequestBarCodeTransNum(tickets[0].cBarCode, u"横机", 0), 1);
  EXPECT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{tickets[0].cBarCode});
  EXPECT_EQ(page->currentTickets.count(tickets[0].cBarCode), 1u);
  EXPECT_EQ(page->OrderSent(), 30);
  EXPECT_EQ(Total(*page), CString(u"10"));
  // A count the service would not give stops the scan: nothing is saved.
  std::unique_ptr<CStandardResult> set(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/trans/send/out/pieces2") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  EXPECT_FALSE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_EQ(page->OrderSent(), 30);
  EXPECT_EQ(Total(*page), CString(u"10"));
  SetGlobal(u"工序收发条码重复行为", u"1");
}

TEST_F(MultiScanE2eTest, WithTheMachineWeightTheWeighingPopUpStartsFromTheTicketsMachineWeight) {
  MakeOrders(u"MW", 1, 4, u"横机", u"zhangsan", 0);
  const CString order = u"MW01";
  const auto tickets = Tickets(order);
  ASSERT_GE(tickets.size(), 2u);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = TRUE;
  // The ticket as the service gives it, with the weight received at the machine process.
  const auto answerWithMachineWeight = [](const CString& code, double weight) {
    std::unique_ptr<CStandardResult> got(
        HttpGetResult(u"/order/barcode/get/data/by/code", HttpQueryParam(u"code", code), FALSE, u""));
    ASSERT_TRUE(got && got->IsSuccess() && got->ParseData() && got->IsDataObject());
    rapidjson::Document ticket;
    ticket.CopyFrom(*got->GetData(), ticket.GetAllocator());
    ticket.RemoveMember("dSJGXWeight");
    ticket.AddMember("dSJGXWeight", weight, ticket.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    ticket.Accept(writer);
    std::unique_ptr<CStandardResult> set(HttpGetResult(u"/basic/test/next/reply",
                                                       HttpQueryParam(u"path", u"/order/barcode/get/data/by/code") +
                                                           HttpQueryParam(u"data", CString(text.GetString())),
                                                       FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  };
  const struct {
    BOOL useMachineWeight;
    const char16_t* shown;
    double kept;
  } cases[] = {{TRUE, u"3.25", 3.25}, {FALSE, u"0.00", 0.0}};
  size_t next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.useMachineWeight);
    page->Settings().m_bUseMachineWeight = c.useMachineWeight;
    answerWithMachineWeight(tickets[next].cBarCode, 3.25);
    // Taken as shown: the start weight stands.
    CString shown;
    m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& dialog) {
      dialog.GetDlgItemText(IDC_INPUT_WEIGHT_EDIT, shown);
      return IDOK;
    });
    ASSERT_TRUE(page->HandleScanCode(tickets[next].cBarCode));
    EXPECT_EQ(shown, CString(c.shown));
    const auto& row = page->ActiveTicketList().TicketRows().front();
    EXPECT_EQ(row.code, tickets[next].cBarCode);
    EXPECT_DOUBLE_EQ(row.weight, c.kept);
    ++next;
  }
}

TEST_F(MultiScanE2eTest, AServiceStoppedAtTheSaveOfAScanLeavesTheTicketOutAndTheNextScanSavesIt) {
  // Ticket M goes over the planned pieces, so the page asks right before the save; the service
  // stops while the question is open.
  MakeOrders(u"MX", 1, 3);
  const CString order = u"MX01";
  const auto tickets = Tickets(order);  // S, M, L
  ASSERT_EQ(tickets.size(), 3u);
  SaveAtMachine(order, 0, u"M", 21);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  VoiceRecorder voice;
  theApp().m_sysSet.sys_AudioTip = 1;
  Switch(u"允许收发管理总件数超过发织单总件数", u"1");
  const auto stopAtTheQuestion = [&](bool stop) {
    m_responder.AnswerWith([this, stop](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.kind != loom::ui::ModalKind::MessageBox || request.text.Find(u"是否继续") < 0) return false;
      if (stop) UsePort(1);
      answer.result = IDYES;
      return true;
    });
  };
  const int sent = page->OrderSent();
  const int scanned = page->ScanPieceCount();
  stopAtTheQuestion(true);
  CloseTips();
  m_requests.Clear();
  EXPECT_FALSE(page->HandleScanCode(tickets[1].cBarCode));
  UsePort(Server().Port());
  EXPECT_EQ(m_requests.Count("/order/trans/save/data"), 1);
  EXPECT_EQ(TipTexts(), std::vector<CString>{u"条码提交错误！网络异常数据提交失败！"});
  EXPECT_EQ(LastWord(*page), CString(u"发出失败"));
  // Nothing saved, nothing listed, no count moved.
  EXPECT_TRUE(Recorded(*page, order).empty());
  EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
  EXPECT_EQ(page->OrderSent(), sent);
  EXPECT_EQ(page->ScanPieceCount(), scanned);

  // Back again: the same ticket is taken once.
  stopAtTheQuestion(false);
  EXPECT_TRUE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{tickets[1].cBarCode});
  EXPECT_EQ(page->OrderSent(), sent + tickets[1].nQuantity);
  EXPECT_EQ(page->ScanPieceCount(), scanned + tickets[1].nQuantity);
  Switch(u"允许收发管理总件数超过发织单总件数", u"0");
}

// Another order's ticket scanned while the page holds typed input: the page asks about the input
// first. No ends the scan silently: nothing switched, saved, spoken or listed, the input kept.
// Yes saves the input, switches to the ticket's order and takes the ticket.
TEST_F(MultiScanE2eTest, AnotherOrdersTicketOverTypedInputAsksFirstAndANoEndsTheScanSilently) {
  MakeOrders(u"SY", 4, 2);
  VoiceRecorder voice;
  theApp().m_sysSet.sys_AudioTip = 1;
  const struct {
    const char* name;
    int answer;
    const char16_t *typed, *scanned;
  } cases[] = {{"no", IDNO, u"SY01", u"SY02"}, {"yes", IDYES, u"SY03", u"SY04"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString typed = c.typed;
    const CString scanned = c.scanned;
    const Ticket ticket = Tickets(scanned).front();
    CDlgTabMultiNew* page = OpenAtMachine(50, typed);
    ASSERT_NE(page, nullptr);
    CommitCount(*page, 0, u"SnJianshu", u"4");
    ASSERT_TRUE(page->IsInputDirty());
    const size_t words = page->SpokenWords().size();
    const int scannedPieces = page->ScanPieceCount();
    CloseTips();
    m_responder.AnswerMessageBoxContaining(u"有未保存数据", c.answer);
    const bool taken = page->HandleScanCode(ticket.cBarCode);
    EXPECT_EQ(m_responder.Pending(), 0u);
    ASSERT_FALSE(m_responder.MessageTexts().empty());
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"有未保存数据，是否保存?"));
    int typedSent = 0, scannedSent = 0, received = 0;
    CDBTransceiveRecordsData::RequestWeavProcessPieces(typed, page->ProcessId(), typedSent, received);
    CDBTransceiveRecordsData::RequestWeavProcessPieces(scanned, page->ProcessId(), scannedSent, received);
    if (c.answer == IDNO) {
      EXPECT_FALSE(taken);
      EXPECT_EQ(page->CurrentOrder(), typed);
      EXPECT_TRUE(page->IsInputDirty());
      EXPECT_EQ(typedSent, 0);
      EXPECT_EQ(scannedSent, 0);
      EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
      EXPECT_EQ(page->ScanPieceCount(), scannedPieces);
      EXPECT_EQ(page->SpokenWords().size(), words);
      EXPECT_TRUE(TipTexts().empty());
      // The page is left as it was: leaving it asks about the typed count again.
      m_responder.AnswerMessageBoxContaining(u"有未保存数据", IDNO);
    } else {
      EXPECT_TRUE(taken);
      EXPECT_EQ(page->CurrentOrder(), scanned);
      EXPECT_FALSE(page->IsInputDirty());
      EXPECT_EQ(typedSent, 4);
      EXPECT_EQ(scannedSent, ticket.nQuantity);
      EXPECT_EQ(Recorded(*page, scanned).count(ticket.cBarCode), 1u);
      EXPECT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{ticket.cBarCode});
      CString count;
      count.Format(u" %d 件", ticket.nQuantity);
      EXPECT_EQ(LastWord(*page), count);
    }
    View().CloseTabs(0);
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(TabIndex(page), -1);
  }
}

TEST_F(MultiScanE2eTest, ATicketNeverSentAtTheProcessIsNotReceivedThereByThePageOrTheService) {
  MakeOrders(u"UA", 1, 5);
  const CString order = u"UA01";
  const auto tickets = Tickets(order);  // S S M M L
  CDlgTabMultiNew* send = OpenAtMachine(50, order);
  ASSERT_NE(send, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(send->HandleScanCode(tickets[i].cBarCode));
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = FALSE;
  // tickets[3] is of a size sent before (M, by tickets[2]), yet never went out itself.
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[3].cBarCode));
  EXPECT_TRUE(HasTip(u"该条码在本工序未发出，禁止收回！"));
  EXPECT_EQ(LastWord(*page), CString(u"收发错误"));
  EXPECT_TRUE(Recorded(*page, order).empty());
  EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
  EXPECT_EQ(page->OrderReceived(), 0);
  // A sent ticket, and a single label of one, come back.
  EXPECT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_TRUE(page->HandleScanCode(tickets[1].cBarCode + u"-01"));
  EXPECT_EQ(page->OrderReceived(), 11);

  // The service keeps to the same rule for any client: 横机 sends and receives, 整烫 only counts.
  CDBProcessList processes;
  processes.RequestList(0);
  const struct {
    const char* name;
    const char16_t* process;
    CString code;
    bool stored;
  } cases[] = {
      {"never sent at 横机", u"横机", tickets[3].cBarCode, false},
      {"a label of a ticket never sent", u"横机", tickets[3].cBarCode + u"-02", false},
      {"a label of a sent ticket", u"横机", tickets[2].cBarCode + u"-03", true},
      {"a piece-count process takes it without a send", u"整烫", tickets[3].cBarCode, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(processes.FindByName(c.process), nullptr);
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nProcessID = processes.FindByName(c.process)->ID;
    record.cProName = c.process;
    record.nRecordType = 1;
    record.cUserID = u"zhangsan";
    record.nSeZu = 1;
    record.cChiMa = u"S";
    record.nReceiptNum = 1;
    record.cBarCode = c.code;
    CString message;
    if (c.stored) {
      EXPECT_GT(record.RequestSave(message), 0) << message.ToUtf8();
    } else {
      EXPECT_EQ(record.RequestSave(message), 0);
      EXPECT_EQ(message, CString(u"该条码在本工序未发出，禁止收回！"));
    }
  }
  int sent = 0, received = 0;
  ASSERT_TRUE(CDBTransceiveRecordsData::RequestWeavProcessPieces(order, page->ProcessId(), sent, received));
  EXPECT_EQ(sent, 30);
  EXPECT_EQ(received, 12);
}

TEST_F(MultiScanE2eTest, ACancelledWeighingBooksNothingAndSaysSo) {
  MakeOrders(u"UB", 1, 3, u"横机", u"zhangsan", 0);
  const CString order = u"UB01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = TRUE;
  const CString cellBefore = CountCell(*page, 0, u"SnJianshu");
  CloseTips();
  m_responder.AnswerDialog(u"CDlgInputWeight", IDCANCEL);
  EXPECT_FALSE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_TRUE(HasTip(u"已取消称重，本次扫描未保存！"));
  EXPECT_TRUE(Recorded(*page, order).empty());
  EXPECT_TRUE(page->ActiveTicketList().TicketRows().empty());
  EXPECT_EQ(page->OrderReceived(), 0);
  EXPECT_EQ(CountCell(*page, 0, u"SnJianshu"), cellBefore);
  // Scanned again and weighed, it is received.
  m_responder.AnswerDialog(u"CDlgInputWeight", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, u"3.2");
    return IDOK;
  });
  EXPECT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_DOUBLE_EQ(page->ActiveTicketList().TicketRows().front().weight, 3.2);
}

// 条码记录 opens the scan window beside the page's input rows: the order, process and 员工 boxes stay
// in sight and can be clicked.
TEST_F(MultiScanE2eTest, TheScanWindowOpensBesideThePagesInputRows) {
  MakeOrders(u"UZ", 1, 2, u"横机", u"zhangsan", 0);
  CDlgTabMultiNew* page = OpenAtMachine(50, u"UZ01");
  ASSERT_NE(page, nullptr);
  // A frame not maximised, its input rows where a centred window would stand.
  m_frame->ShowWindow(SW_RESTORE);
  m_frame->MoveWindow(300, 0, 1600, 800);
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    CRect moved;
    page->InputGrid().GetWindowRect(&moved);
    return moved.left >= 300;
  }));
  auto* check = static_cast<CButton*>(page->GetDlgItem(IDC_MULTI_BARCODE_RECORD));
  check->SetCheck(BST_CHECKED);
  Press(*page, IDC_MULTI_BARCODE_RECORD);
  CDlgComFrameDoModal& window = page->TicketListFrame();
  ASSERT_TRUE(window.IsWindowVisible());
  CRect scan, rows, overlap;
  window.GetWindowRect(&scan);
  page->InputGrid().GetWindowRect(&rows);
  EXPECT_FALSE(overlap.IntersectRect(&scan, &rows))
      << "scan window " << scan.left << "," << scan.top << " " << scan.Width() << "x" << scan.Height()
      << ", input rows " << rows.left << "," << rows.top << " " << rows.Width() << "x" << rows.Height();
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_send_scan_window");
}

TEST_F(MultiScanE2eTest, TheSendScanWindowGoesAndComesWithItsTab) {
  MakeOrders(u"UC", 1, 3, u"横机", u"zhangsan", 0);
  CDlgTabMultiNew* send = OpenAtMachine(50, u"UC01");
  ASSERT_NE(send, nullptr);
  auto* check = static_cast<CButton*>(send->GetDlgItem(IDC_MULTI_BARCODE_RECORD));
  check->SetCheck(BST_CHECKED);
  Press(*send, IDC_MULTI_BARCODE_RECORD);
  CDlgComFrameDoModal& window = send->TicketListFrame();
  ASSERT_TRUE(window.IsWindowVisible());
  CDlgTabMultiNew* receive = OpenAtMachine(51, u"UC01");
  ASSERT_NE(receive, nullptr);
  CCloseMFCTabCtrl& tabs = View().GetTabControl();
  EXPECT_EQ(tabs.GetActiveTab(), TabIndex(receive));
  EXPECT_FALSE(window.IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_recv_without_send_scan_window");
  // A scan on 批量收回 goes to its own page.
  receive->Settings().m_bScanWeight = FALSE;
  receive->TicketListFrame().ShowWindow(SW_SHOW);
  ScanInto(receive->FramedTicketList(), Tickets(u"UC01").front().cBarCode);
  EXPECT_EQ(receive->OrderReceived(), 10);
  EXPECT_EQ(send->OrderSent(), 30);
  receive->TicketListFrame().ShowWindow(SW_HIDE);
  tabs.SetActiveTab(TabIndex(send));
  EXPECT_TRUE(window.IsWindowVisible());
  // Turned off on its page, it stays away when the tab comes back.
  check->SetCheck(BST_UNCHECKED);
  Press(*send, IDC_MULTI_BARCODE_RECORD);
  tabs.SetActiveTab(TabIndex(receive));
  tabs.SetActiveTab(TabIndex(send));
  EXPECT_FALSE(window.IsWindowVisible());
}

TEST_F(MultiScanE2eTest, KeysHeldWithCtrlOrAltNeverEnterTheScan) {
  MakeOrders(u"UD", 1, 4);
  const CString order = u"UD01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  CDlgMultiBarCode& framed = page->FramedTicketList();
  QWindow* window = TypeIntoFramedList(*page);
  const Qt::KeyboardModifier held[] = {Qt::ControlModifier, Qt::AltModifier};
  for (size_t i = 0; i < std::size(held); ++i) {
    SCOPED_TRACE(i);
    CloseTips();
    // Ctrl+A (or Alt+A) in the field, then at once a scanner burst.
    QTest::keyClick(window, Qt::Key_A, held[i]);
    EXPECT_TRUE(framed.ScanBuffer().IsEmpty());
    ScanInto(framed, tickets[i].cBarCode);
    EXPECT_FALSE(HasTip(u"条码不存在！"));
    EXPECT_EQ(Recorded(*page, order).count(tickets[i].cBarCode), 1u);
  }
}

TEST_F(MultiScanE2eTest, TheStatusLineShowsThePlannedAndSentPiecesOfTheScannedTicketsCell) {
  MakeOrders(u"UE", 1, 6, u"横机", u"zhangsan", 0);  // S S M M L L, all sent
  const CString order = u"UE01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  page->Settings().m_bScanWeight = FALSE;
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_NE(Status(*page).Find(u"色号:C01  S码件数:20 已发出:20 已收回:10"), -1) << Status(*page).ToUtf8();
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_recv_status_line");

  MakeOrders(u"UF", 1, 6);
  CDlgTabMultiNew* send = OpenAtMachine(50, u"UF01");
  ASSERT_NE(send, nullptr);
  const auto fresh = Tickets(u"UF01");
  m_requests.Clear();
  ASSERT_TRUE(send->HandleScanCode(fresh[2].cBarCode));
  EXPECT_NE(Status(*send).Find(u"色号:C01  M码件数:20 已发出:10 已收回:0"), -1) << Status(*send).ToUtf8();
  // The cell's counts are asked once, for the limits; the status line takes them from the save.
  EXPECT_EQ(m_requests.Count("/order/trans/send/out/pieces2"), 1);
}

// The limits count the ticket's cell afresh at every scan: what another workstation sent since
// the page's last scan of that cell counts against the order's total.
TEST_F(MultiScanE2eTest, ASendMadeElsewhereSinceTheLastScanCountsAgainstTheLimit) {
  MakeOrders(u"UG", 1, 6);  // S S M M L L: sixty planned in the colour group
  const CString order = u"UG01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(50, order);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(page->StatusCell().cellSent, 10);
  SaveAtMachine(order, 0, u"S", 45);
  const size_t boxes = m_responder.MessageTexts().size();
  EXPECT_FALSE(page->HandleScanCode(tickets[1].cBarCode));
  ASSERT_GT(m_responder.MessageTexts().size(), boxes);
  EXPECT_EQ(m_responder.MessageTexts().back(),
            CString(u"总件数:60 [主:C01 配:C02 码:S 件数:20],发出(55),当前(10),将超出(5),禁止操作！"));
  EXPECT_EQ(Recorded(*page, order).size(), 1u);
  EXPECT_EQ(RowCodes(page->ActiveTicketList()), std::vector<CString>{tickets[0].cBarCode});
}

// 批量收回 keeps the codes sent at the process between scans: a ticket sent elsewhere since is
// looked for again and taken; one whose send was deleted elsewhere passes the kept list and is
// refused by the service's save, and the next scan of it asks afresh and refuses it itself.
// The send of the code at the process taken back from another workstation.
void DeleteSendOf(const CString& code, long long processId) {
  CDBTransceiveRecordsList records;
  ASSERT_TRUE(records.RequestList2(CString(), code));
  for (int i = 0; i < records.GetCount(); ++i) {
    const auto* record = dynamic_cast<const CDBTransceiveRecordsData*>(records.GetAtIndex(i));
    if (!record || record->nRecordType != 0 || record->nProcessID != processId) continue;
    CString id;
    id.Format(u"%lld", record->ID);
    ASSERT_GT(CDBTransceiveRecordsData::RequestDeleteByIds(id, u"zhangsan"), 0);
    return;
  }
  FAIL() << "no send of " << code.ToUtf8();
}

TEST_F(MultiScanE2eTest, TheReceivePageKeepsTheCodesSentAndTheServiceRefusesWhatTheyMiss) {
  MakeOrders(u"UH", 1, 4, u"横机", u"zhangsan", 0);  // S S M L, all sent
  const CString order = u"UH01";
  const auto tickets = Tickets(order);
  CDlgTabMultiNew* page = OpenAtMachine(51, order);
  ASSERT_NE(page, nullptr);
  // tickets[3]'s send is taken back before the first scan; it is sent again below.
  const long long machine = page->ProcessId();
  DeleteSendOf(tickets[3].cBarCode, machine);
  m_requests.Clear();
  ASSERT_TRUE(page->HandleScanCode(tickets[0].cBarCode));
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 2) << "the codes received, then those sent";
  m_requests.Clear();
  ASSERT_TRUE(page->HandleScanCode(tickets[1].cBarCode));
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 1) << "the codes sent are kept";

  // Sent elsewhere since: the kept list lacks it, so it is asked again.
  SaveAtMachine(order, 0, u"L", tickets[3].nQuantity, tickets[3].cBarCode);
  m_requests.Clear();
  ASSERT_TRUE(page->HandleScanCode(tickets[3].cBarCode));
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 2);

  // Its send deleted elsewhere: the kept list still holds it; the service's save refuses it.
  DeleteSendOf(tickets[2].cBarCode, machine);
  const int received = page->OrderReceived();
  CloseTips();
  EXPECT_FALSE(page->HandleScanCode(tickets[2].cBarCode));
  EXPECT_TRUE(HasTip(CString(u"条码提交错误！") + CString(kNotSentAtProcessRefused)));
  EXPECT_EQ(page->OrderReceived(), received);
  EXPECT_EQ(Recorded(*page, order).size(), 3u);
  CloseTips();
  m_requests.Clear();
  EXPECT_FALSE(page->HandleScanCode(tickets[2].cBarCode));
  EXPECT_TRUE(HasTip(CString(kNotSentAtProcessRefused)));
  EXPECT_EQ(LastWord(*page), CString(u"收发错误"));
  EXPECT_EQ(m_requests.Count("/order/trans/save/data"), 0);
}

// A scan that switches 批量收回 to another order asks the service afresh for the codes sent and
// the codes received there, though the order it fetched lists them too: a ticket received
// elsewhere before the switch is refused by the page itself, and so on the next scan.
TEST_F(MultiScanE2eTest, ASwitchingScanAsksTheCodesRecordedAtTheProcessAfresh) {
  MakeOrders(u"XW", 2, 3, u"横机", u"zhangsan", 0);  // every ticket sent at 横机
  const auto first = Tickets(u"XW01");
  const auto second = Tickets(u"XW02");
  CDlgTabMultiNew* page = OpenAtMachine(51, u"XW01");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(first[0].cBarCode));
  // Received elsewhere, before the page meets XW02.
  SaveAtMachine(u"XW02", 1, u"S", second[0].nQuantity, second[0].cBarCode);
  m_requests.Clear();
  ASSERT_TRUE(page->HandleScanCode(second[1].cBarCode));
  EXPECT_EQ(page->CurrentOrder(), CString(u"XW02"));
  EXPECT_EQ(m_requests.Count("/order/mgn/get/info/for/trans"), 1);
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 2) << "the codes sent and the codes received";
  CloseTips();
  m_requests.Clear();
  EXPECT_FALSE(page->HandleScanCode(second[0].cBarCode));
  EXPECT_TRUE(HasTip(CString(kRepeatedCodeRefused)));
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 1) << "the codes received, asked afresh";
  EXPECT_EQ(m_requests.Count("/order/trans/save/data"), 0);
  EXPECT_EQ(RowCodes(page->ActiveTicketList()), (std::vector<CString>{second[1].cBarCode, first[0].cBarCode}));
}

// The area of the widget's paints while it listens.
class PaintedArea : public QObject {
 public:
  explicit PaintedArea(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
  ~PaintedArea() override { m_widget->removeEventFilter(this); }
  PaintedArea(const PaintedArea&) = delete;
  PaintedArea& operator=(const PaintedArea&) = delete;
  QRect Area() const { return m_area; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == m_widget && e->type() == QEvent::Paint) m_area |= static_cast<QPaintEvent*>(e)->rect();
    return false;
  }

 private:
  QWidget* m_widget;
  QRect m_area;
};

TEST_F(MultiScanE2eTest, ASwitchingScanRedrawsTheInputGridsValuesAndNotItsCaptions) {
  MakeOrders(u"XP", 2, 2, u"横机", u"zhangsan", 0);
  CDlgTabMultiNew* page = OpenAtMachine(51, u"XP01");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->HandleScanCode(Tickets(u"XP01")[0].cBarCode));
  PumpEvents();
  CMultiInputGrid& grid = page->InputGrid();
  const int orderRow = grid.FindRowByKey(u"cWeaveOrder");
  ASSERT_GE(orderRow, 0);
  const CRect value = grid.GetRow(orderRow)->GetItem(CMultiInputGrid::ValueColumn)->GetRect();
  PaintedArea painted(grid.GetWidget());
  ASSERT_TRUE(page->HandleScanCode(Tickets(u"XP02")[0].cBarCode));
  PumpEvents();
  EXPECT_EQ(grid.GetInputValue(u"cWeaveOrder"), CString(u"XP02"));
  // The new order's cells are drawn; the captions beside them stay as drawn.
  EXPECT_TRUE(painted.Area().contains(QRect(value.left, value.top, value.Width(), value.Height())));
  EXPECT_GE(painted.Area().left(), value.left);
}

}  // namespace

// 次品/返工登记 (function 217) against loomserve: scanning tickets and labels in key bursts on the
// test clock, the entry fields' rules, registering, a registration loaded back from the list,
// finishing with the 完成任务 pop-up and the detail print.
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <iterator>

#include "BCGPGridCtrl.h"
#include "DBBarCodeRd.h"
#include "DlgFinishRework.h"
#include "IniFile.h"
#include "LoomdeskApp.h"
#include "ManualTimerClock.h"
#include "Path.h"
#include "PdfPrinterJournal.h"
#include "RecordingPictureViewer.h"
#include "RequestLogSink.h"
#include "ReworkPageFixture.h"
#include "TempFolder.h"
#include "VoiceRecorder.h"
#include "WaitUntil.h"

namespace {

// Drives the entry page by keys, clicks and grid notices, and judges it by cell values, tips and
// the logged requests. Input sets a cell's value, Edit also sends the grid's change notice, and
// Burst types a code while moving the test clock, since the gap between keys decides what is a
// scan. A scan that is to be accepted needs Choose before it, because a worker and a process are
// demanded. Tips and log entries pile up within a test, so they are cleared right before the step
// that is judged.
class ReworkEntryE2eTest : public ReworkPageFixture {
 protected:
  CDlgDefectiveAndRework* Open() {
    CDlgDefectiveAndRework* page = OpenPage();
    // Empties whatever worker and process the page starts with, so that a test begins without a
    // choice. A null page goes back to the caller, which has to check it.
    if (page) Input(*page, u"cUserName", CString()), Input(*page, u"cProName", CString());
    return page;
  }
  static CJumpGrid& Grid(CDlgDefectiveAndRework& page) { return *page.GetInputGrid(); }
  static CString Value(CDlgDefectiveAndRework& page, const char16_t* key) {
    return GetInputGridValue(page.GetInputGrid(), key);
  }
  static void Input(CDlgDefectiveAndRework& page, const char16_t* key, const CString& value) {
    SetInputGridValue(page.GetInputGrid(), key, value);
  }
  // A value typed into a cell: its change notified as the grid does.
  static void Edit(CDlgDefectiveAndRework& page, const char16_t* key, const CString& value) {
    CBCGPGridRow* row = FindInputGridRow(page.GetInputGrid(), key);
    // The assertion ends this helper but not the test that called it.
    ASSERT_NE(row, nullptr) << CString(key).ToUtf8();
    row->GetItem(1)->SetValue(_variant_t(value), TRUE);
    BCGPGRID_ITEM_INFO info;
    info.pItem = row->GetItem(1);
    info.nRow = row->GetRowId();
    info.nCol = 1;
    // SendMessage returns after the page has handled the notice, so the pointer to the local info
    // stays valid for as long as it is used.
    page.SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_REWORK_INPUT, reinterpret_cast<LPARAM>(&info));
  }
  // Sends the end-of-edit notice alone, with the given result code; no editor has to be open for
  // it.
  static void EndEdit(CDlgDefectiveAndRework& page, const char16_t* key, DWORD result) {
    CBCGPGridRow* row = FindInputGridRow(page.GetInputGrid(), key);
    BCGPGRID_ITEM_INFO info;
    info.pItem = row->GetItem(1);
    info.nRow = row->GetRowId();
    info.nCol = 1;
    info.dwResultCode = result;
    page.SendMessage(BCGM_GRID_ITEM_ENDINPLACEEDIT, IDC_REWORK_INPUT, reinterpret_cast<LPARAM>(&info));
  }
  // The row's value cell clicked open, its editor holding the keyboard.
  static void OpenEditor(CDlgDefectiveAndRework& page, CBCGPGridRow* row) {
    // The grid takes the focus and selects the value cell before the edit starts, and the click
    // point lies 10 pixels inside the cell.
    Grid(page).SetFocus();
    Grid(page).SetCurSel(CBCGPGridItemID(row->GetRowId(), 1), 0xA8, TRUE);
    const CRect cell = row->GetItem(1)->GetRect();
    CPoint point(cell.left + 10, cell.top + 10);
    ASSERT_TRUE(Grid(page).EditItem(row, &point));
    ASSERT_TRUE(Grid(page).IsInPlaceEditing());
    // The keys of a test go to the widget with the focus, so the editor must have it or they would
    // reach the grid instead.
    if (CWnd* editor = row->GetItem(1)->GetInPlaceWnd()) editor->SetFocus();
  }
  // A worker and a process chosen as the user picks them.
  static void Choose(CDlgDefectiveAndRework& page, const CString& worker, const CString& process) {
    // Set without change notices, so the rules that bind workers to processes do not replace one
    // choice because of the other.
    Input(page, u"cProName", process);
    Input(page, u"cUserName", worker);
  }
  // The keys of a scanner: one every `gapMs` on the test clock, then Enter.
  void Burst(CDlgDefectiveAndRework& page, const CString& code, DWORD gapMs = 5) {
    QWindow* window = page.GetWidget()->window()->windowHandle();
    // The focus goes to a button first, so that the keys do not land in a cell's editor left open
    // by an earlier step.
    if (CWnd* neutral = page.GetDlgItem(IDC_REWORK_REFRESH)) neutral->SetFocus();
    for (int i = 0; i < code.GetLength(); ++i) {
      // The cast keeps one byte of the character, so the code must be plain ASCII.
      QTest::keyClick(window, static_cast<char>(code[i]));
      // The clock moves on after every key, the last one included, so Enter arrives gapMs after
      // the final character.
      m_clock.Advance(gapMs);
    }
    QTest::keyClick(window, Qt::Key_Return);
  }
  static CString TicketOf(const char* order, int index = 0) {
    CDBBarCodeRdList tickets;
    std::unique_ptr<CStandardResult> reply(
        HttpGetResult(u"/order/barcode/list/by/weav", HttpQueryParam(u"cWeave", CString(order)), TRUE, CString()));
    rapidjson::Document doc;
    // Without a reply an empty array is parsed. Its size 0 is not above any index, so the helper
    // returns an empty code, as it does for an order with too few tickets.
    doc.Parse(reply ? reply->data.ToUtf8().c_str() : "[]");
    if (!doc.IsArray() || doc.Size() <= static_cast<rapidjson::SizeType>(index)) return CString();
    return CString::FromUtf8(doc[static_cast<rapidjson::SizeType>(index)]["cBarCode"].GetString());
  }
  struct TicketTexts {
    CString cMainClrName, cMatchClrInfo, cChiMa;
    int nQuantity = 0;
  };
  // Reads the ticket from the service, so that a test compares the page with the stored texts and
  // not with copies of them in the code.
  static TicketTexts Ticket(const CString& code) {
    CDBBarCodeRdData ticket;
    ticket.RequestOne(code);
    return {ticket.cMainClrName, ticket.cMatchClrInfo, ticket.cChiMa, ticket.nQuantity};
  }
  // Has the service set up bookings, such as a ticket received by some worker, through its test
  // route and not through the page under test.
  static void Scene(const CString& query) {
    std::unique_ptr<CStandardResult> done(HttpPostGetResult(u"/basic/test/rework/scene", CString(), query, TRUE));
    ASSERT_TRUE(done && done->IsSuccess()) << (done ? done->mesg.ToUtf8() : std::string("no reply"));
  }
  // The setting lives in the service and not in the page, so a test that turns it on has to turn
  // it off again.
  static void Approval(const char* value) {
    std::unique_ptr<CStandardResult> set(
        HttpPostGetResult(u"/basic/global/config/update",
                          u"{\"myName\":\"加工单需要审核\",\"myValue\":\"" + CString(value) + u"\"}", CString(), TRUE));
    ASSERT_TRUE(set && set->IsSuccess());
  }

  // The body of a request's log line.
  static std::string BodyOf(const std::string& line) {
    const std::size_t start = line.find("body: {");
    // Skips the 6 characters of the word body, its colon and the blank but keeps the brace, and
    // ends before the status. The result is the JSON alone, ready to be parsed.
    return start == std::string::npos ? std::string() : line.substr(start + 6, line.find(" status:") - start - 6);
  }

  // Moves only when a test advances it, so gaps of 5 or 40 ms do not depend on the speed of the
  // machine.
  loom::win::ManualTimerClock m_clock;
  ScopedRequestLog m_log;
};

TEST_F(ReworkEntryE2eTest, ATicketFillsTheEntryAndLoadsItsOrderOnce) {
  // The maker swaps the picture window for one that records its requests. The record is static,
  // hence the clearing on the next line.
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CRecordingPictureViewer>(); });
  CRecordingPictureViewer::Requests().clear();
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"横机");
  const CString first = TicketOf("JG20260001", 0), second = TicketOf("JG20260001", 1);
  const TicketTexts ticket = Ticket(first);
  // Opening the page has sent requests of its own; from here on the log holds those of the scan.
  m_log.Clear();
  Burst(*page, first);
  EXPECT_EQ(Value(*page, u"cBarCode"), first);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"JG20260001"));
  EXPECT_EQ(Value(*page, u"cKuanhao"), CString(u"K2026-01"));
  EXPECT_EQ(Value(*page, u"cMainClrName"), ticket.cMainClrName);
  EXPECT_EQ(Value(*page, u"cMatchClrInfo"), ticket.cMatchClrInfo);
  EXPECT_EQ(Value(*page, u"cChiMa"), ticket.cChiMa);
  EXPECT_EQ(Value(*page, u"nNum"), CString(std::to_string(ticket.nQuantity)));
  EXPECT_EQ(page->CurrentOrder().rd.cWeaveOrder, CString(u"JG20260001"));
  // One request each: what the code is, its ticket, its records, its labels, and the order once.
  EXPECT_EQ(m_log.Count("/order/product/get/code/info"), 1);
  EXPECT_EQ(m_log.Count("/order/barcode/get/one/data"), 1);
  EXPECT_EQ(m_log.Count("/order/trans/get/list/2"), 1);
  EXPECT_EQ(m_log.Count("/order/product/get/barcode/state"), 1);
  EXPECT_EQ(m_log.Count("/order/mgn/get/detail"), 1);
  // The loaded order's picture is shown, with its header's picture, code and id.
  ASSERT_EQ(CRecordingPictureViewer::Requests().size(), 1u);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].order, CString(u"JG20260001"));
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].pictureFile, page->CurrentOrder().rd.cMainPic);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].uCode, page->CurrentOrder().rd.cUCode);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].orderId, page->CurrentOrder().rd.ID);
  EXPECT_GT(CRecordingPictureViewer::Requests()[0].orderId, 0);
  m_log.Clear();
  Burst(*page, second);
  EXPECT_EQ(Value(*page, u"cBarCode"), second);
  // The second ticket is looked up itself, but its order is already the current one and is not
  // loaded again.
  EXPECT_EQ(m_log.Count("/order/mgn/get/detail"), 0);
  // The same order: no picture again.
  EXPECT_EQ(CRecordingPictureViewer::Requests().size(), 1u);
  // The maker is registered for the whole process, so the recording one is taken out again at the
  // end.
  RegisterToolWindowMaker(kOrderPictureWindowKey, {});
}

TEST_F(ReworkEntryE2eTest, AScanBooksTheColoursOfItsTicketNeverOnesLeftFromTheEntryBefore) {
  // M01's colour groups: 1 C01 藏青, 2 C03 酒红; a ticket of each.
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"M01"));
  // Indexed by the colour group itself, 1 or 2; slot 0 stays unused.
  CString ofGroup[3];
  // Keeps the first ticket with pieces for each of the two groups; later ones find their slot
  // filled.
  for (int i = 0; i < tickets.GetCount(); ++i)
    if (const auto* t = tickets.GetAtIndex(i); t && t->nQuantity > 0 && (t->nSeZu == 1 || t->nSeZu == 2))
      if (ofGroup[t->nSeZu].IsEmpty()) ofGroup[t->nSeZu] = t->cBarCode;
  ASSERT_FALSE(ofGroup[1].IsEmpty());
  ASSERT_FALSE(ofGroup[2].IsEmpty());
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"李四", u"套口");
  // Two scans of one order: the second ticket's group, not the first's.
  Burst(*page, ofGroup[1]);
  EXPECT_EQ(page->GetColourGroup(), 1);
  Burst(*page, ofGroup[2]);
  EXPECT_EQ(page->GetColourGroup(), 2);
  EXPECT_EQ(Value(*page, u"cMainClrName"), CString(u"C03"));
  loom::ui::testing::SaveScreenshot(*page, "rework_after_scan");
  struct Case {
    int group;
    const char* colour;
    const char* info;
  };
  // The groups go 2, 1, 2, so the second and third registration each follow one of the other
  // group. Colours left over from it would show up in the body sent.
  for (const Case& c : {Case{2, "C03", "酒红"}, Case{1, "C01", "藏青"}, Case{2, "C03", "酒红"}}) {
    SCOPED_TRACE(c.group);
    Burst(*page, ofGroup[c.group]);
    EXPECT_EQ(Value(*page, u"cMainClrName"), CString(c.colour));
    CloseTips();
    m_log.Clear();
    Click(*page, IDC_REWORK_REGISTER);
    EXPECT_TRUE(Tipped(u"保存成功!"));
    rapidjson::Document doc;
    // The body is checked besides the cells, because the group number and the colour texts have to
    // agree in what is stored.
    doc.Parse(BodyOf(m_log.Last("/order/rework/add")).c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["nSeZu"].GetInt64(), c.group);
    EXPECT_STREQ(doc["cMainClrName"].GetString(), c.colour);
    EXPECT_STREQ(doc["cMainClrInfo"].GetString(), c.info);
    EXPECT_EQ(CString::FromUtf8(doc["cBarCode"].GetString()), ofGroup[c.group]);
  }
}

TEST_F(ReworkEntryE2eTest, ALabelCountsOneOrItsWholeTicketByBundle) {
  const CString ticketCode = TicketOf("M01", 0);
  const CString label = ticketCode + u"-01";
  const TicketTexts ticket = Ticket(ticketCode);
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"李四", u"套口");
  m_log.Clear();
  Burst(*page, label);
  // A label stands for one piece, whatever the quantity of its ticket.
  EXPECT_EQ(Value(*page, u"nNum"), CString(u"1"));
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"M01"));
  // The colour number, not its name.
  EXPECT_EQ(Value(*page, u"cMainClrName"), ticket.cMainClrName);
  // For a single label, the ticket's records and the state of its labels do not matter and are not
  // asked for.
  EXPECT_EQ(m_log.Count("/order/trans/get/list/2"), 0);
  EXPECT_EQ(m_log.Count("/order/product/get/barcode/state"), 0);

  page->CheckDlgButton(IDC_REWORK_BY_BUNDLE, BST_CHECKED);
  Click(*page, IDC_REWORK_BY_BUNDLE);
  m_log.Clear();
  Burst(*page, label);
  EXPECT_EQ(Value(*page, u"nNum"), CString(std::to_string(ticket.nQuantity)));
  // By bundle the label stands for its whole ticket, so the state of the ticket's labels has to be
  // known first.
  EXPECT_EQ(m_log.Count("/order/product/get/barcode/state"), 1);

  // One label of the ticket registered alone: the bundle is refused.
  Scene(u"cLabel=" + ticketCode + u"-02&nType=0&cProName=套口&cUserID=lisi");
  CloseTips();
  Burst(*page, label);
  EXPECT_TRUE(Tipped(u"部分烟治已单独扫描，无法按包或按牌仔处理！"));
  // Label 02 was booked alone, so a bundle would count that piece twice. The scan of label 01 is
  // refused and leaves no code behind.
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
}

// The demands are met one by one: without a worker the first tip comes, with a worker but no
// process the second, and only then does an unknown code get its own message.
TEST_F(ReworkEntryE2eTest, AScanNeedsAWorkerAProcessAndAKnownCode) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  const CString code = TicketOf("JG20260001", 0);
  Burst(*page, code);
  EXPECT_TRUE(Tipped(u"请选择员工！"));
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
  CloseTips();
  Input(*page, u"cUserName", u"张三");
  Burst(*page, code);
  EXPECT_TRUE(Tipped(u"请选择工序！"));
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
  CloseTips();
  Input(*page, u"cProName", u"横机");
  Burst(*page, u"NOSUCH-77");
  EXPECT_TRUE(Tipped(u"获取烟治码数据失败"));
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
}

TEST_F(ReworkEntryE2eTest, AnotherLastReceiverIsAskedAbout) {
  const CString code = TicketOf("JG20260001", 2);
  // Makes 李四 the last receiver of this ticket for 套口, while the page will scan it as 张三.
  Scene(u"cBarCode=" + code + u"&cUserID=lisi&cProName=套口");
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"套口");
  m_responder.AnswerMessageBoxContaining(u"员工不一致是否继续？", IDNO);
  Burst(*page, code);
  // The prepared answer has been used up, which proves that the question was really asked.
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
  // A No drops the whole scan: neither the code nor its order reaches the fields.
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString());
  m_responder.AnswerMessageBoxContaining(u"员工不一致是否继续？", IDYES);
  Burst(*page, code);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"JG20260001"));
  // The worker who received it is asked nothing.
  Input(*page, u"cUserName", u"李四");
  // No answer is prepared for this scan, as worker and last receiver are now the same.
  Burst(*page, code);
  EXPECT_EQ(m_responder.Pending(), 0u);
}

TEST_F(ReworkEntryE2eTest, ARefusedOrderIsSpokenAndLeavesNoCurrentOrder) {
  VoiceRecorder voice;
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"横机");
  // A good order is loaded first, so that the refusal below has a current order to take away.
  Edit(*page, u"cWeaveOrder", u"JG20260001");
  ASSERT_EQ(page->CurrentOrder().rd.cWeaveOrder, CString(u"JG20260001"));
  Edit(*page, u"cWeaveOrder", u"M05");
  EXPECT_TRUE(Tipped(u"加工单已锁定！"));
  EXPECT_NE(std::find(voice.Spoken().begin(), voice.Spoken().end(), CString(u"加工单已锁定！")), voice.Spoken().end());
  // An id of 0 means no current order. The one loaded before must not stay behind the refused
  // number, or a registration would book it.
  EXPECT_EQ(page->CurrentOrder().rd.ID, 0);
  EXPECT_TRUE(page->ColourGroupRows().empty());
  CloseTips();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"请选择加工单!"));

  // Unapproved: refused only while the setting is 1.
  Edit(*page, u"cWeaveOrder", u"M02");
  EXPECT_EQ(page->CurrentOrder().rd.cWeaveOrder, CString(u"M02"));
  Approval("1");
  CloseTips();
  // The same order is entered a second time and now refused, so the approval is checked at every
  // load and not remembered from the first.
  Edit(*page, u"cWeaveOrder", u"M02");
  EXPECT_TRUE(Tipped(u"加工单未审核！"));
  EXPECT_EQ(page->CurrentOrder().rd.ID, 0);
  Approval("0");
}

TEST_F(ReworkEntryE2eTest, OnlyAQuickBurstIsACodeAndItsCharactersArriveAsTyped) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"横机");
  // 40 ms apart: every key alone, Enter processes at most one.
  Burst(*page, u"ABC", 40);
  // With 40 ms between them the keys do not join into a code, so Enter finds nothing that could
  // fill the barcode cell.
  EXPECT_EQ(Value(*page, u"cBarCode"), CString());
  // Keypad digits, "-" and "." as typed.
  QWindow* window = page->GetWidget()->window()->windowHandle();
  page->GetDlgItem(IDC_REWORK_REFRESH)->SetFocus();
  QTest::keyClick(window, Qt::Key_7, Qt::KeypadModifier);
  m_clock.Advance(5);
  QTest::keyClick(window, Qt::Key_Minus);
  m_clock.Advance(5);
  QTest::keyClick(window, Qt::Key_Period, Qt::KeypadModifier);
  m_clock.Advance(5);
  QTest::keyClick(window, 'x');
  // Looked at before Enter, which empties the buffer. The small x stays small, and keypad keys
  // give the same characters as the main ones.
  EXPECT_EQ(page->ScanBuffer(), CString(u"7-.x"));
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(page->ScanBuffer(), CString());

  // A burst into an open editor: that cell ends empty, the code goes to the barcode cell.
  const CString ticket = TicketOf("JG20260001", 0);
  const struct {
    const char16_t* key;
    // The reason starts with a text, to show that the cell loses its old content as well as the
    // scanned keys.
    const char16_t* before;
  } edited[] = {{u"cReason", u"破"}, {u"cBarCode", u""}};
  for (const auto& c : edited) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    CBCGPGridRow* row = FindInputGridRow(&Grid(*page), c.key);
    ASSERT_NE(row, nullptr);
    Input(*page, c.key, c.before);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(*page, row));
    // Typed here and not through Burst, which would move the focus away from the open editor.
    for (int i = 0; i < ticket.GetLength(); ++i) {
      QTest::keyClick(window, static_cast<char>(ticket[i]));
      m_clock.Advance(5);
    }
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(Grid(*page).IsInPlaceEditing());
    EXPECT_EQ(Value(*page, u"cBarCode"), ticket);
    // The barcode cell is the one that receives the code, so the check for an empty cell does not
    // apply to it.
    if (CString(c.key) != u"cBarCode") {
      EXPECT_EQ(Value(*page, c.key), CString());
    }
    EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"JG20260001"));
    EXPECT_EQ(page->ScanBuffer(), CString());
  }
}

TEST_F(ReworkEntryE2eTest, ACountTypedQuicklyAfterAScanKeepsTheScannedCodeAndTheCount) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"横机");
  const CString ticket = TicketOf("JG20260001", 0);
  Burst(*page, ticket);
  ASSERT_EQ(Value(*page, u"cBarCode"), ticket);
  // "12" and Enter typed into 数量 as fast as a scanner: looked up, not found, and nothing lost.
  QWindow* window = page->GetWidget()->window()->windowHandle();
  CBCGPGridRow* count = FindInputGridRow(&Grid(*page), u"nNum");
  ASSERT_NE(count, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenEditor(*page, count));
  // The editor opens with the ticket's count in it; emptied first, it ends up with 12 and not with
  // digits added to the old number.
  if (CWnd* editor = count->GetItem(1)->GetInPlaceWnd()) editor->SetWindowText(CString());
  CloseTips();
  for (char key : {'1', '2'}) {
    QTest::keyClick(window, key);
    m_clock.Advance(5);
  }
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_TRUE(Tipped(u"获取烟治码数据失败"));
  // The failed lookup of 12 must not touch the earlier scan: the ticket's code stays, and the
  // digits stay as the count they were meant to be.
  EXPECT_EQ(Value(*page, u"cBarCode"), ticket);
  EXPECT_EQ(Value(*page, u"nNum"), CString(u"12"));
  CloseTips();
  m_log.Clear();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"保存成功!"));
  rapidjson::Document doc;
  doc.Parse(BodyOf(m_log.Last("/order/rework/add")).c_str());
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(CString::FromUtf8(doc["cBarCode"].GetString()), ticket);
  // The typed count is sent together with the scanned ticket, so both survived up to the request
  // and not just in the cells.
  EXPECT_EQ(doc["nNum"].GetInt64(), 12);
}

TEST_F(ReworkEntryE2eTest, AFailedScanTypedIntoTheBarcodeCellEmptiesOnlyItAndGivesItsEditorBack) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  Choose(*page, u"张三", u"横机");
  const CString ticket = TicketOf("JG20260001", 0);
  Burst(*page, ticket);
  ASSERT_EQ(page->CurrentOrder().rd.cWeaveOrder, CString(u"JG20260001"));
  Input(*page, u"cReason", u"漏针");
  // The process is not in this list, since the cases below set it themselves.
  const char16_t* kept[] = {u"cWeaveOrder", u"cKuanhao", u"cMainClrName", u"cChiMa", u"nNum", u"cUserName", u"cReason"};
  std::vector<CString> before;
  for (const char16_t* key : kept) before.push_back(Value(*page, key));
  const int registered = ServiceCount(0);

  // The first failure is an unknown code, the second a known ticket without a process. An empty
  // code stands for the ticket, whose number is known only at run time.
  const struct {
    const char* code;
    const char16_t* process;
    const char16_t* tip;
  } failures[] = {{"nosuch-9", u"横机", u"获取烟治码数据失败"}, {"", u"", u"请选择工序！"}};
  QWindow* window = page->GetWidget()->window()->windowHandle();
  CBCGPGridRow* barcode = FindInputGridRow(&Grid(*page), u"cBarCode");
  ASSERT_NE(barcode, nullptr);
  for (const auto& f : failures) {
    const CString code = *f.code ? CString(f.code) : ticket;
    SCOPED_TRACE(code.ToUtf8());
    Input(*page, u"cProName", f.process);
    // The cell is emptied without a notice, so that the typed characters are its whole content and
    // nothing is looked up early.
    Input(*page, u"cBarCode", CString());
    CloseTips();
    m_log.Clear();
    // Typed by hand into the cell's editor, keys 40 ms apart, then Enter.
    ASSERT_NO_FATAL_FAILURE(OpenEditor(*page, barcode));
    for (int i = 0; i < code.GetLength(); ++i) {
      QTest::keyClick(window, static_cast<char>(code[i]));
      // Too slow for a scan, so the code comes in as an ordinary edit of the cell and not through
      // the scan buffer.
      m_clock.Advance(40);
    }
    QTest::keyClick(window, Qt::Key_Return);

    EXPECT_TRUE(Tipped(f.tip));
    // Holds for the missing process too: the code is looked up first and the process demanded
    // after it.
    EXPECT_EQ(m_log.Count("/order/product/get/code/info"), 1);
    // Only the barcode cell is emptied; no order is loaded and nothing is registered.
    EXPECT_EQ(Value(*page, u"cBarCode"), CString());
    for (std::size_t i = 0; i < std::size(kept); ++i)
      EXPECT_EQ(Value(*page, kept[i]), before[i]) << CString(kept[i]).ToUtf8();
    EXPECT_EQ(m_log.Count("/order/mgn/get/detail"), 0);
    // The order loaded by the earlier scan stays current, so correcting the code does not mean
    // loading it again.
    EXPECT_EQ(page->CurrentOrder().rd.cWeaveOrder, CString(u"JG20260001"));
    EXPECT_EQ(m_log.Count("/order/rework/add"), 0);
    EXPECT_EQ(ServiceCount(0), registered);
    // The barcode cell's editor comes back, with the keyboard, for the next code.
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return Grid(*page).GetEditedItem() == barcode->GetItem(1); }));
    CWnd* editor = barcode->GetItem(1)->GetInPlaceWnd();
    // Checked before its use below, since the grid may have an edited item without an editor
    // window.
    ASSERT_NE(editor, nullptr);
    // The widget of its window that has the keyboard (a tip may hold the active window meanwhile).
    EXPECT_EQ(editor->GetWidget()->window()->focusWidget(), editor->GetWidget());
    CString shown;
    editor->GetWindowText(shown);
    EXPECT_EQ(shown, CString());
    // Closes the editor that came back, so the next failure starts from a closed cell.
    Grid(*page).EndEditItem(FALSE);
  }
}

TEST_F(ReworkEntryE2eTest, TheFieldRulesKeepWorkerProcessReasonAndTotalsSound) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  // 整烫 is bound to 王五 only: 张三 gives way to the bound worker with the lowest id.
  Input(*page, u"cUserName", u"张三");
  // The process is changed with a notice, as that is what makes the page check the pair; the
  // worker before it was only set.
  Edit(*page, u"cProName", u"整烫");
  EXPECT_EQ(Value(*page, u"cUserName"), CString(u"王五"));
  // 李四 is not bound to 整烫: the process becomes his first bound one; 孙七 has none.
  Edit(*page, u"cUserName", u"李四");
  EXPECT_EQ(Value(*page, u"cProName"), CString(u"套口"));
  Edit(*page, u"cUserName", u"孙七");
  // A worker without any bound process empties the field instead of keeping a process that does
  // not fit.
  EXPECT_EQ(Value(*page, u"cProName"), CString());

  const struct {
    const char16_t* count;
    const char16_t* price;
    const char16_t* total;
  } totals[] = {{u"3", u"1.15", u"3.45"}, {u"abc", u"1.15", u"0.00"}};
  for (const auto& t : totals) {
    // The price is set silently and then the count is edited, so the total is worked out once,
    // with both values in place: 3 x 1.15 = 3.45. A count that is no number counts as 0.
    Input(*page, u"fUnitPrice", t.price);
    Edit(*page, u"nNum", t.count);
    EXPECT_EQ(Value(*page, u"fTotalPrice"), CString(t.total)) << CString(t.count).ToUtf8();
  }

  // Exactly 50 characters pass without a tip; the 51st brings the tip and is cut off, which leaves
  // the first 50.
  const CString fifty(u'破', 50);
  Edit(*page, u"cReason", fifty);
  EXPECT_FALSE(Tipped(u"原因填写超过50字符，将截取"));
  Edit(*page, u"cReason", fifty + u"洞");
  EXPECT_TRUE(Tipped(u"原因填写超过50字符，将截取"));
  EXPECT_EQ(Value(*page, u"cReason"), fifty);

  // A colour pick that matches no group, then a scan: the group is refused.
  Choose(*page, u"张三", u"横机");
  Edit(*page, u"cWeaveOrder", u"JG20260001");
  ASSERT_EQ(page->ColourGroupRows().size(), 2u);
  // The pick is the group's number as text. Group 1 of this order has the colour C03, and 99
  // matches none, which leaves -1.
  page->OnColourPicked(u"1");
  EXPECT_EQ(page->GetColourGroup(), 1);
  EXPECT_EQ(Value(*page, u"cMainClrName"), CString(u"C03"));
  page->OnColourPicked(u"99");
  EXPECT_EQ(page->GetColourGroup(), -1);
  CloseTips();
  Burst(*page, TicketOf("JG20260001", 0));
  EXPECT_TRUE(Tipped(u"读取色组信息错误！"));

  // After an edit of the main colour its dye batch and the match colour are locked.
  EndEdit(*page, u"cMainClrName", 0x1);
  for (const char16_t* key : {u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrCylinder"})
    EXPECT_FALSE(GetInputGridValueItem(page->GetInputGrid(), key)->IsAllowEdit()) << CString(key).ToUtf8();

  // A failed scan from the barcode cell brings its editor back until an end of edit.
  Edit(*page, u"cBarCode", u"NOSUCH-1");
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return Grid(*page).IsInPlaceEditing(); }));
  Grid(*page).EndEditItem(FALSE);
  EndEdit(*page, u"cBarCode", 0x1);
  Input(*page, u"cBarCode", CString());
  // WM_NULL asks for nothing itself; it gives the page one more message to handle before the check
  // that no editor has come back.
  page->SendMessage(WM_NULL);
  EXPECT_FALSE(Grid(*page).IsInPlaceEditing());
}

TEST_F(ReworkEntryE2eTest, RegisteringSendsTheWholeRecordAndClearsTheOrderFields) {
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  CloseTips();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"请选择加工单!"));

  Choose(*page, u"张三", u"横机");
  Edit(*page, u"cWeaveOrder", u"JG20260001");
  Input(*page, u"fUnitPrice", u"1.15");
  Input(*page, u"cReason", u"漏针");
  // The order has filled the count by now; it is emptied to reach the check of required fields,
  // which comes after the one for an order.
  Input(*page, u"nNum", CString());
  CloseTips();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"有必填项[数量]未填或值为空，请填写！"));

  Input(*page, u"nNum", u"3");
  // Makes the service refuse the next request to this route; the click after it goes through.
  RefuseNext("/order/rework/add");
  CloseTips();
  m_log.Clear();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"保存失败!"));
  const std::string refused = BodyOf(m_log.Last("/order/rework/add"));
  // After a refusal the entry stays filled in, so it can be sent again without typing.
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString(u"JG20260001"));
  EXPECT_EQ(Value(*page, u"cReason"), CString(u"漏针"));

  CloseTips();
  m_log.Clear();
  Click(*page, IDC_REWORK_REGISTER);
  EXPECT_TRUE(Tipped(u"保存成功!"));
  const std::string sent = m_log.Last("/order/rework/add");
  // The same record again, whole: id -1, the colour group, empty date, the process id whole.
  const std::string body = BodyOf(sent);
  // Equal bodies show that the failed attempt changed nothing in the fields or in the record made
  // from them.
  EXPECT_EQ(refused, body);
  rapidjson::Document doc;
  doc.Parse(body.c_str());
  ASSERT_TRUE(doc.IsObject()) << sent;
  const char* order[] = {"ID", "nNum", "nProcessID", "nType", "cBarCode", "dDate", "cChiMa"};
  // The members are walked in the order they were written, which is compared for the first seven.
  auto member = doc.MemberBegin();
  for (const char* name : order) EXPECT_STREQ((member++)->name.GetString(), name);
  // The id -1 marks a record that the service has yet to number.
  EXPECT_EQ(doc["ID"].GetInt64(), -1);
  EXPECT_EQ(doc["nSeZu"].GetInt64(), 0);
  EXPECT_STREQ(doc["dDate"].GetString(), "");
  EXPECT_TRUE(doc["fUnitPrice"].IsDouble());
  EXPECT_DOUBLE_EQ(doc["fUnitPrice"].GetDouble(), 1.15);
  EXPECT_EQ(doc["nProcessID"].GetInt64(), PageHost().g_processList.FindByName(u"横机")->ID);
  EXPECT_STREQ(doc["cMainClrName"].GetString(), "C01");
  EXPECT_EQ(ServiceCount(0), 1);
  std::vector<CString> reasons;
  page->GetRecentReasons(reasons);
  // Stops the test when the list is empty, before front() is called on it.
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.front(), CString(u"漏针"));
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), CString());
  // The order's fields are emptied while the worker stays, ready for the next piece.
  EXPECT_EQ(Value(*page, u"cUserName"), CString(u"张三"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 1);
  CloseTips();
  Click(*page, IDC_REWORK_REGISTER);
  // Registering also drops the current order, so a second click cannot book the same entry twice.
  EXPECT_TRUE(Tipped(u"请选择加工单!"));
}

// Goes past the page and its own order check, so the refusal has to come from the service.
TEST_F(ReworkEntryE2eTest, AServiceRefusesAVoidOrderSentDirectly) {
  ASSERT_NE(Open(), nullptr);
  CDBDefectiveAndReworkRdData record;
  record.cWeaveOrder = u"M04";
  record.cUserID = u"zhangsan";
  record.nProcessID = PageHost().g_processList.GetAtIndex(0)->ID;
  EXPECT_FALSE(record.RequestAdd());
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100409"));
}

TEST_F(ReworkEntryE2eTest, ARegistrationOfTheListFillsTheFieldsAndRegistersAsNew) {
  Seed(4, u"RL");
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  // Rows 2 and 1 are checked, and the fields take row 1: the upper checked row counts, not the one
  // named first.
  Check(*page, {2, 1});
  // The selection notice is sent by hand, with the panel that it comes from.
  page->SendMessage(UM_GRID_SEL_CHANGED, reinterpret_cast<WPARAM>(page->GetGridPanel()), 0);
  EXPECT_EQ(Value(*page, u"cWeaveOrder"), Cell(*page, 1, u"cWeaveOrder"));
  EXPECT_EQ(Value(*page, u"cChiMa"), Cell(*page, 1, u"cChiMa"));
  EXPECT_EQ(Value(*page, u"cUserName"), Cell(*page, 1, u"cUserName"));
  EXPECT_EQ(Value(*page, u"cProName"), Cell(*page, 1, u"cProName"));
  // Notices while a search fills the grid change nothing.
  Input(*page, u"cChiMa", u"XL");
  Check(*page, {3});
  page->QueryPage(1);
  // XL was put in as a mark: had the notices of the refill been followed, the size of a list row
  // would stand here.
  EXPECT_EQ(Value(*page, u"cChiMa"), CString(u"XL"));
  // The order named is not loaded: registering needs a current order.
  CloseTips();
  Click(*page, IDC_REWORK_REGISTER);
  // The fields were filled from the list without loading the order, and a number in the cell alone
  // is not enough to register.
  EXPECT_TRUE(Tipped(u"请选择加工单!"));
}

TEST_F(ReworkEntryE2eTest, FinishingAsksWhoAndFinishesEveryCheckedRowInOneRequest) {
  Seed(6, u"RF");
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  CloseTips();
  Check(*page, {});
  page->OnFinish();
  EXPECT_TRUE(Tipped(u"请先选中需要完成的数据！"));

  Check(*page, {0, 2});
  const CString firstWorker = Cell(*page, 0, u"cUserID");
  CString firstProcess;
  CDlgBCGGrid::DataMap checked;
  page->GetGridPanel()->GetCheckedRowsData(checked);
  ASSERT_EQ(checked.size(), 2u);
  // The map is sorted by row, so its first entry is the upper checked row, whose process the
  // pop-up should offer. The id is read as a 64-bit number.
  const long long firstProcessId = std::atoll(checked.begin()->second.at(u"nProcessID").m_strText.ToUtf8().c_str());
  for (int i = 0; i < PageHost().g_processList.GetCount(); ++i)
    if (PageHost().g_processList.GetAtIndex(i)->ID == firstProcessId)
      firstProcess = PageHost().g_processList.GetAtIndex(i)->cName;
  // A process no longer listed (the seed's deleted one): the pop-up takes its first entry.
  if (firstProcess.IsEmpty()) firstProcess = PageHost().g_processList.GetAtIndex(0)->cName;
  CString presetWorker, presetProcess, shown;
  // Runs while the pop-up is open: it takes down what is preset, tries a remark that is too long,
  // and then fills in a good one.
  m_responder.AnswerDialog(u"CDlgFinishRework", IDOK, [&](CWnd& wnd) {
    auto& dialog = dynamic_cast<CDlgFinishRework&>(wnd);
    dialog.GetStaffEdit().GetWindowText(shown);
    dialog.GetProcessCombo().GetLBText(dialog.GetProcessCombo().GetCurSel(), presetProcess);
    presetWorker = dialog.m_strUserId;
    loom::ui::testing::SaveScreenshot(dialog, "finish_rework");
    // 51 Chinese characters are refused, the pop-up stays.
    dialog.GetDlgItem(IDC_FINISH_REWORK_REMARK)->SetWindowText(CString(u'补', 51));
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    // Had the long remark been accepted, the pop-up would be closed by now. IDCANCEL then ends the
    // attempt, and the checks after it do not find their results.
    if (!dialog.GetSafeHwnd() || !dialog.IsWindowVisible()) return IDCANCEL;
    // The outer blanks are to be trimmed, while the quotes inside have to come through the request
    // unchanged.
    dialog.GetDlgItem(IDC_FINISH_REWORK_REMARK)->SetWindowText(u"  补好 \"两针\"  ");
    return IDOK;
  });
  m_log.Clear();
  page->OnFinish();
  EXPECT_EQ(presetWorker, firstWorker);
  EXPECT_EQ(presetProcess, firstProcess);
  EXPECT_EQ(shown, Cell(*page, 0, u"cUserName"));
  EXPECT_TRUE(Tipped(u"操作成功！"));
  // Two rows are checked but one request goes out.
  EXPECT_EQ(m_log.Count("/order/rework/finish"), 1);
  EXPECT_EQ(Cell(*page, 0, u"nFinishState"), CString(u"完成"));
  EXPECT_EQ(Cell(*page, 0, u"cFinishRemark"), CString(u"补好 \"两针\""));
  EXPECT_FALSE(Cell(*page, 0, u"cFinishDate").IsEmpty());
  // Row 1 was not checked and stays unfinished beside its finished neighbour.
  EXPECT_EQ(Cell(*page, 1, u"nFinishState"), CString(u"未完成"));

  // A refusal finishes none.
  Check(*page, {1});
  RefuseNext("/order/rework/finish");
  m_responder.AnswerDialog(u"CDlgFinishRework", IDOK);
  CloseTips();
  page->OnFinish();
  EXPECT_TRUE(Tipped(u"操作失败！"));
  EXPECT_EQ(Cell(*page, 1, u"nFinishState"), CString(u"未完成"));
}

// The remark's limit counts widths: a Chinese character takes 2 and a Latin one 1, up to 100. So
// 50 x 2 and 100 x 1 pass, while 51 x 2 = 102 and 101 do not.
TEST_F(ReworkEntryE2eTest, ThePopUpsRemarkAndProcessRules) {
  ASSERT_NE(Open(), nullptr);
  const struct {
    CString remark;
    bool accepted;
  } cases[] = {{CString(u'补', 50), true},
               {CString(u'补', 51), false},
               {CString(u'a', 100), true},
               {CString(u'a', 101), false},
               {u"  " + CString(u'补', 50) + u"  ", true}};
  for (const auto& c : cases) {
    CDlgFinishRework dialog(nullptr);
    dialog.m_nProcessId = PageHost().g_processList.FindByName(u"套口")->ID;
    dialog.m_strUserId = u"lisi";
    std::size_t offered = 0;
    m_responder.AnswerDialog(u"CDlgFinishRework", IDOK, [&](CWnd& wnd) {
      auto& shown = dynamic_cast<CDlgFinishRework&>(wnd);
      GridTableMap rows;
      offered = static_cast<std::size_t>(shown.ListStaffOfProcess(rows, 0));
      shown.GetDlgItem(IDC_FINISH_REWORK_REMARK)->SetWindowText(c.remark);
      shown.SendMessage(WM_COMMAND, IDOK, 0);
      // Matters only when the remark was refused and the pop-up is still open. An accepted one has
      // already closed with IDOK, so the result of DoModal tells the two apart.
      return IDCANCEL;
    });
    CloseTips();
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(result == IDOK, c.accepted) << c.remark.GetLength();
    EXPECT_EQ(Tipped(u"备注限制50个中文字符长度！"), !c.accepted) << c.remark.GetLength();
    if (c.accepted) {
      EXPECT_EQ(dialog.m_strRemark, CString(c.remark).Trim());
    }
    // The staff offered depend on the process and not on the remark, so the count is the same in
    // every case.
    EXPECT_EQ(offered, 2u);
  }
  // A process change empties the worker; 确定 then asks for one.
  CDlgFinishRework dialog(nullptr);
  dialog.m_strUserId = u"lisi";
  m_responder.AnswerDialog(u"CDlgFinishRework", IDOK, [&](CWnd& wnd) {
    auto& shown = dynamic_cast<CDlgFinishRework&>(wnd);
    // Setting the selection from code sends no CBN_SELCHANGE, so the notice that a user's choice
    // would cause is sent by hand after it.
    shown.GetProcessCombo().SetCurSel(1);
    shown.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FINISH_REWORK_PROCESS, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(shown.GetProcessCombo().GetSafeHwnd()));
    // The worker chosen for the old process may not fit the new one, so he is dropped and has to
    // be picked again.
    EXPECT_TRUE(shown.m_strUserId.IsEmpty());
    shown.SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  CloseTips();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(Tipped(u"请先选择完成任务的员工！"));
}

TEST_F(ReworkEntryE2eTest, ThePrintGoesToThePrinterOnlyWithCheckedRowsAndItsTemplate) {
  TempFolder print;
  // Registers a PDF printer that leaves its jobs in the temporary folder, where the test can count
  // them.
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  Seed(4, u"RP");
  CDlgDefectiveAndRework* page = Open();
  ASSERT_NE(page, nullptr);
  const CString templatePath = page->DetailTemplatePath();
  // The installed layout: the program's Rpts below the data root.
  const std::filesystem::path installed = ToNativePath(templatePath.str());
  // The template is copied to the path the page itself names, so the lookup of the page is tested
  // and not replaced.
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::copy_file(
      loom::testing::BuildFolder() / "data" / "运行库" / "订单模块" / "Rpts" / "返工次品录入" / "返工明细.repx",
      installed, std::filesystem::copy_options::overwrite_existing);
  // Assigns the PDF printer to this report, so the print finds its printer without asking.
  WriteIniValue(u"Printer", u"返工明细.repx", u"PDF打印机",
                templatePath.Left(templatePath.ReverseFind(u'\\')) + u"PrinterInfo.ini");
  Check(*page, {});
  CloseTips();
  page->PrintDetail(FALSE);
  EXPECT_TRUE(Tipped(u"请先勾选订单数据"));
  // Without checked rows the tip is the whole result; nothing may reach the printer.
  EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());

  Check(*page, {0, 1, 2, 3});
  CString dataSet;
  ASSERT_TRUE(page->BuildDetailDataSet(dataSet));
  EXPECT_GE(dataSet.Find(u"<类型>次品</类型>"), 0);
  page->PrintDetail(FALSE);
  const auto jobs = loom::testing::ReadPrintJobs(print);
  // Four checked rows go into one job, not one job per row.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].first.find("明细"), std::string::npos);
  // 打印预览: the report's preview of the same rows, nothing sent to the printer.
  int previews = 0, pages = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    // Returning false leaves other windows to be answered elsewhere; this handler takes the
    // preview alone.
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    pages = request.widget->property("pageCount").toInt();
    loom::ui::testing::SaveScreenshot(request.widget, "rework_print");
    answer.result = IDCANCEL;
    return true;
  });
  // The menu's answer is prepared before the click, because the click opens the menu and waits for
  // a choice.
  m_responder.AnswerMenu(ID_REWORK_PREVIEW);
  Click(*page, IDC_REWORK_MORE);
  EXPECT_EQ(previews, 1);
  EXPECT_GE(pages, 1);
  // The single job is the one printed before, so the preview added none.
  EXPECT_EQ(loom::testing::ReadPrintJobs(print).size(), 1u);

  const CString root = theApp().m_strDataRoot;
  // Points the data root to a folder that does not exist, so the template is missing although rows
  // are checked.
  theApp().m_strDataRoot = root + u"\\nowhere";
  CloseTips();
  page->PrintDetail(FALSE);
  CString missing;
  // The path is asked for while the root is moved, so the expected message names the file the page
  // looked for.
  missing.Format(u"模板 %s 不存在！", page->DetailTemplatePath().GetString());
  EXPECT_TRUE(Tipped(missing));
  // The root belongs to the application and not to this test, so it is put back for what runs
  // afterwards.
  theApp().m_strDataRoot = root;
}

}  // namespace

// 工序收发 saving against loomserve: tickets of M01 scanned and posted, the
// duplicate rules, the record grid and its corrections, the settings menu and
// the scale's weights.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBProsetWeav.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DlgChangGongJia.h"
#include "DlgSelectPopUser.h"
#include "DlgSerialPortConfigure.h"
#include "DlgStaffInfo.h"
#include "DlgWeightWarningSet.h"
#include "DlgWorkerChoice.h"
#include "FunctionPageCache.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "KeyboardLayout.h"
#include "PseudoTerminalPort.h"
#include "RegisteredMessages.h"
#include "Screenshot.h"
#include "SerialDevice.h"
#include "StaffPickerFilter.h"
#include "StandardResult.h"
#include "SystemMgnPages.h"
#include "TransRecordIds.h"
#include "VoiceRecorder.h"
#include "WaitUntil.h"
#include "WeightReceiverE2eFixture.h"

namespace {

constexpr char16_t kOrder[] = u"M01";
constexpr char16_t kSendReceive[] = u"横机";
using Dlg = CDlgSerialPortConfigure;

// Each test starts from the same three settings: a repeated ticket is refused, a scan does not
// save, and the mode is 0, entry by ticket. A test that needs others writes them with SetGlobal
// before it opens the page. The voice recorder notes the sounds played and the phrases spoken.
class WeightReceiverSaveE2eTest : public WeightReceiverPageE2eTest {
 protected:
  void SetUp() override {
    WeightReceiverPageE2eTest::SetUp();
    // The sound switch is on because the tests check sounds and phrases; TearDown sets it back to
    // 0.
    theApp().m_sysSet.sys_AudioTip = 1;
    m_voice = std::make_unique<VoiceRecorder>();
    VoiceRecorder::PlaceSoundFiles(theApp().m_strDataRoot + u"\\运行库\\订单模块\\res\\Audio",
                                   {u"Pass.wav", u"Fail.wav", u"Error.wav"});
    SetGlobal(u"工序收发条码重复行为", u"1");
    SetGlobal(u"工序收发扫条码自动保存", u"0");
    SetGlobal(u"工序收发类型", u"0");
  }
  void TearDown() override {
    m_voice.reset();
    theApp().m_sysSet.sys_AudioTip = 0;
    WeightReceiverPageE2eTest::TearDown();
  }

  // The tickets of M01, made once for the suite; each test takes its own.
  static CString Ticket() {
    // Both statics live as long as the process, so no two calls give the same ticket. The service
    // keeps its records between the tests, and a ticket already sent in one test would count as a
    // repeat in another.
    static std::vector<CString> codes;
    static size_t next = 0;
    if (codes.empty()) {
      CString message;
      CDBBarCodeRdData::RequestGenerate(kOrder, message);
      CDBBarCodeRdList list;
      EXPECT_TRUE(list.RequestListByWeav(kOrder));
      for (int i = 0; i < list.GetCount(); ++i)
        if (const auto* t = list.GetAtIndex(i); t && t->nQuantity > 0) codes.push_back(t->cBarCode);
    }
    EXPECT_LT(next, codes.size());
    // When the tickets are used up the expectation above fails, and the empty code keeps the test
    // from reading past the end.
    return next < codes.size() ? codes[next++] : CString();
  }
  // Tells the test service to refuse the next request to this path with the given message. It
  // holds for one request, so a test calls it directly before the action that should fail and can
  // repeat the action afterwards with success.
  static void NextReply(const char* path, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // Asks the service rather than the page's grid, so it shows what was really recorded for the
  // ticket at a process. Type 0 is 发出 and type 1 is 收回.
  static int Recorded(const CString& code, const char16_t* process, int type) {
    return CDBTransceiveRecordsData::RequestBarCodeTransNum(code, process, type);
  }

  // The page opened with no cell editor open: the first cell's editor, opened at start, would
  // write its text back over the cells the test sets.
  CDlgWeightReceiverNew& OpenToSet() {
    CDlgWeightReceiverNew& page = Open();
    // The opening of the first editor is still waiting in the queue after Open(). It has to happen
    // before EndEditItem, or the editor would appear later, in the middle of the test.
    PumpEvents();
    page.InputGrid()->EndEditItem(FALSE);
    return page;
  }
  // Opens the page with a process and the worker 张三, which a save needs. The cell is set first and
  // the handler called after it, as when an edit is committed. The page opened before is deleted,
  // so a reference to it must not be used any more.
  CDlgWeightReceiverNew& OpenAt(const char16_t* process, bool editorClosed = false) {
    CDlgWeightReceiverNew& page = editorClosed ? OpenToSet() : Open();
    page.SetInputValue(u"cProName", process);
    page.OnProcessChanged(process);
    // The worker as the user picks one (a remembered process fetches no staff again).
    page.SetInputValue(u"cUserID", u"张三");
    page.OnInputEdited(u"cUserID", u"张三");
    return page;
  }
  // A scan as the ticket cell's editor commits it.
  void Scan(const CString& code) {
    CloseTips();
    PumpEvents();  // the cell's editor reopens after the scan before
    // FALSE closes the editor without taking its text, which would otherwise overwrite the code
    // set in the next line.
    m_page->InputGrid()->EndEditItem(FALSE);
    m_page->SetInputValue(u"cBarCode", code);
    m_page->OnInputEdited(u"cBarCode", code);
  }
  void Save() {
    CloseTips();
    Command(IDC_WR_SAVE, BN_CLICKED);
  }
  // A row or field that is not there gives a marker text instead of an empty string, so it cannot
  // pass for an empty cell and the failure message names the cause.
  CString Cell(int row, const char16_t* field) const {
    const auto& rows = m_page->RecordRows();
    const auto r = rows.find(row);
    if (r == rows.end()) return u"<no row>";
    const auto c = r->second.find(field);
    return c == r->second.end() ? CString(u"<no cell>") : c->second.m_strText;
  }
  // The logged-in user as a plain member of staff while it lives.
  struct PlainUser {
    PlainUser() {
      user.cUserID = u"zhangsan";
      user.cUserDuty = u"员工";
      user.isManager = 0;
    }
    // Restoring in the destructor also works when a failed ASSERT leaves the test early, so no
    // later test runs as the plain user.
    ~PlainUser() {
      user.cUserID = id;
      user.cUserDuty = duty;
      user.isManager = manager;
    }
    // The members are initialised in this order before the constructor's body runs: first the
    // reference, then through it the old id, duty and manager flag. The body can then overwrite
    // the user without losing what the destructor puts back.
    CDBPersonInfoData& user = theApp().m_currentUser;
    const CString id = user.cUserID, duty = user.cUserDuty;
    const int manager = user.isManager;
  };
  // The entry mode picked from the list, as the user picks it.
  void ChooseMode(int mode) {
    // Selecting an entry in code raises no notification, so the change of mode would not reach the
    // page without the command that follows.
    static_cast<CComboBox*>(m_page->GetDlgItem(IDC_WR_MODE))->SetCurSel(mode);
    Command(IDC_WR_MODE, CBN_SELCHANGE);
  }
  bool Played(const char16_t* file) const { return m_voice->HasPlayed(file); }
  std::vector<CString> Spoken() const { return m_voice->Spoken(); }

  std::unique_ptr<VoiceRecorder> m_voice;
};

// The same ticket is scanned three times under auto-save. Nothing is recorded at first, so it is
// sent; then it has a send but no receive, so it is received; then it has both and the refuse rule
// stops it. Every step depends on the records of the one before.
TEST_F(WeightReceiverSaveE2eTest, AutoSaveRecordsSendThenReceiveThenRefuses) {
  SetGlobal(u"工序收发扫条码自动保存", u"1");
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());  // auto-save in mode 0
  const CString code = Ticket();
  // First scan sends, the second receives (the duplicate test asks with the type the ticket gets).
  Scan(code);
  EXPECT_EQ(LastTip(), CString(u"收发成功！"));
  EXPECT_TRUE(Played(u"Pass.wav"));
  Scan(code);
  EXPECT_EQ(LastTip(), CString(u"收发成功！"));
  // Both types hold the same count, so the second scan received all that was sent.
  EXPECT_EQ(Recorded(code, kSendReceive, 0), Recorded(code, kSendReceive, 1));
  EXPECT_GT(Recorded(code, kSendReceive, 1), 0);
  ASSERT_EQ(page.RecordRows().size(), 2u);
  EXPECT_EQ(Cell(0, u"cResiverState"), CString(u"发出"));
  EXPECT_EQ(Cell(1, u"cResiverState"), CString(u"收回"));
  EXPECT_EQ(Cell(1, u"cBarCode"), code);
  EXPECT_EQ(Cell(1, u"cUserName"), CString(u"张三"));
  const double pieces = DBLeadingReal(Cell(0, u"nReceiptNum"));
  CString estimated;
  // The estimate is the pieces times the real unit weight with four decimals: 10 pieces at 0.25
  // would read 2.5000.
  estimated.Format(u"%.4f", pieces * DBLeadingReal(Cell(0, u"fUnitWeightReal")));
  EXPECT_EQ(Cell(0, u"cEstimatedWeight"), estimated);
  // The point stands three characters before the end, which means two decimals: in 35.00 it is at
  // index 2 of 5 characters.
  EXPECT_EQ(Cell(0, u"WeightReceive_fZongGongJia").Find(u'.'), Cell(0, u"WeightReceive_fZongGongJia").GetLength() - 3);
  // The third scan: the refuse rule stops it for a second, spoken.
  m_voice->Clear();
  Scan(code);
  EXPECT_EQ(LastTip(), CString(u"此条码已收回,禁止重收！"));
  EXPECT_EQ(Spoken(), std::vector<CString>{u"条码已收发"});
  EXPECT_EQ(page.RecordRows().size(), 2u);
  loom::ui::testing::SaveScreenshot(page, "piecework_records");
}

TEST_F(WeightReceiverSaveE2eTest, ScanWithoutAutoSaveOnlyFillsAndTheWeightLimitHolds) {
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  const CString code = Ticket();
  Scan(code);
  EXPECT_EQ(page.InputValue(u"cWeaveOrder"), CString(kOrder));
  // Without auto-save the scan has only filled the cells; nothing reaches the service until 保存 is
  // pressed.
  EXPECT_EQ(Recorded(code, kSendReceive, 0), 0);
  // The ticket cell is ready for the next scan.
  EXPECT_TRUE(WaitUntil([&] { return page.InputGrid()->IsInPlaceEditing() != FALSE; }));
  EXPECT_TRUE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());
  // The unit weight is the order's yarn weights of the ticket's group and size; a size without
  // weights has 0.
  EXPECT_GT(page.GetUnitWeight(page.m_barCodeRd.cChiMa), 0.0);
  // A size the order does not have gives 0 instead of an error, and the callers take 0 as "no unit
  // weight known".
  EXPECT_EQ(page.GetUnitWeight(u"XXL"), 0.0);
  struct Case {
    const char16_t* weight;
    bool saved;
  };
  // The limit is 1000: a weight of 1000.0 is refused and 999.9999 is saved. The refused one comes
  // first, because a refusal leaves the ticket in the cells for the next save, while a save takes
  // the entry out of them.
  for (const Case& c : {Case{u"1000.0", false}, Case{u"999.9999", true}}) {
    SCOPED_TRACE(CString(c.weight).ToUtf8());
    page.SetInputValue(u"fReceiptWeight", c.weight);
    // The boxes shown so far are counted, so that the check below sees just the ones this save
    // adds.
    const size_t boxes = m_responder.Shown().size();
    Save();
    ASSERT_EQ(m_responder.Shown().size(), boxes + (c.saved ? 0 : 1)) << LastTip().ToUtf8();
    if (!c.saved) {
      EXPECT_EQ(m_responder.Shown().back().text, CString(u"收发重量数额过大，请重新检查！"));
    }
    // The service is asked as well as the message box, since a save that warned and still recorded
    // would pass the check on the box alone.
    EXPECT_EQ(Recorded(code, kSendReceive, 0) > 0, c.saved);
    EXPECT_TRUE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());
  }
  ASSERT_EQ(page.RecordRows().size(), 1u);
  EXPECT_EQ(Cell(0, u"fReceiptWeight"), CString(u"999.9999"));
}

// A save can fail in two places: the service may refuse the record, or the counts asked before it
// may not be had at all. Both leave the cells as they were and add no row, so the user can press
// 保存 again without a new scan.
TEST_F(WeightReceiverSaveE2eTest, RefusedAndUnreachableSavesKeepTheInput) {
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  const CString code = Ticket();
  Scan(code);
  const CString order = page.InputValue(u"cWeaveOrder");
  // The service's own message ends up behind the page's text, which is why the tip below ends with
  // it.
  NextReply("/order/trans/save/data", u"库存已结账");
  Save();
  EXPECT_EQ(LastTip(), CString(u"收发失败！库存已结账"));
  EXPECT_TRUE(Played(u"Fail.wav"));
  EXPECT_EQ(page.InputValue(u"cWeaveOrder"), order);
  EXPECT_TRUE(page.RecordRows().empty());
  EXPECT_EQ(Recorded(code, kSendReceive, 0), 0);
  // Then the empty and unknown scans.
  m_voice->Clear();
  // An empty scan and an unknown ticket have different tips and different phrases. The recorder
  // was cleared just before, so the two phrases stand alone and in this order.
  Scan(CString());
  EXPECT_EQ(LastTip(), CString(u"请输入条码"));
  Scan(u"NO-SUCH-TICKET");
  EXPECT_EQ(LastTip(), CString(u"条码不存在！"));
  EXPECT_EQ(Spoken(), (std::vector<CString>{u"请输入条码", u"条码不存在"}));
  // With the service out of reach the counts of the checks cannot be had: refused, input kept.
  Scan(code);
  // The port is changed after the scan, while the ticket is already in the cells. So it is the
  // save's own requests that fail, and not the reading of the ticket.
  UsePort(9);
  m_voice->Clear();
  Save();
  EXPECT_EQ(LastTip(), CString(kTransCountFailed));
  EXPECT_TRUE(Played(u"Error.wav"));
  EXPECT_EQ(page.InputValue(u"cWeaveOrder"), order);
  EXPECT_TRUE(page.RecordRows().empty());
}

// Under the replace rule a repeated ticket first has its earlier record deleted and is then saved
// anew. If the delete fails the save must not go on, or the ticket would be counted twice.
TEST_F(WeightReceiverSaveE2eTest, ReplaceRuleKeepsOneRecordAndAFailedDeleteKeepsTheEarlier) {
  SetGlobal(u"工序收发条码重复行为", u"0");
  SetGlobal(u"工序收发扫条码自动保存", u"1");
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  const CString code = Ticket();
  Scan(code);  // sent
  Scan(code);  // received
  ASSERT_EQ(LastTip(), CString(u"收发成功！"));
  // The received count after one receive is the reference. A second record beside the first would
  // make it larger, and a lost one would make it 0.
  const int once = Recorded(code, kSendReceive, 1);
  ASSERT_GT(once, 0);
  // A failed delete stops the save: the earlier record stays.
  NextReply("/order/trans/del/data/for/duplicate/barcode", u"拒绝");
  Scan(code);
  EXPECT_EQ(LastTip(), CString(u"重复扫描更新失败！"));
  // Still the first count: the refused delete removed nothing and no new record was added to it.
  EXPECT_EQ(Recorded(code, kSendReceive, 1), once);
  // The replacement: one record of the ticket at this process and type.
  Scan(code);
  EXPECT_EQ(LastTip(), CString(u"收发成功！"));
  EXPECT_EQ(Recorded(code, kSendReceive, 1), once);
  // The replacement is limited to the type it saves, so the send of the ticket is untouched when
  // its receive is replaced.
  EXPECT_EQ(Recorded(code, kSendReceive, 0), once);
  // The grid has a row for each accepted save of this page, here one send and two receives,
  // although the service holds one receive.
  EXPECT_EQ(page.RecordRows().size(), 3u);
  // Without auto-save a re-scan deletes nothing: the scan only fills the grid.
  SetGlobal(u"工序收发扫条码自动保存", u"0");
  // OpenAt deletes the page that "page" refers to, so the rest of the test uses the new reference.
  CDlgWeightReceiverNew& manual = OpenAt(kSendReceive);
  Scan(code);
  EXPECT_EQ(manual.InputValue(u"cBarCode"), code);
  // The scan alone must not delete. Otherwise the earlier record would be gone if the user never
  // pressed 保存.
  EXPECT_EQ(Recorded(code, kSendReceive, 1), once);
  // A save refused by the service after the delete was not reached keeps the earlier one too.
  NextReply("/order/trans/del/data/for/duplicate/barcode", u"拒绝");
  Save();
  EXPECT_EQ(LastTip(), CString(u"重复扫描更新失败！"));
  EXPECT_EQ(Recorded(code, kSendReceive, 1), once);
}

TEST_F(WeightReceiverSaveE2eTest, AGarmentLabelCountsOnePiece) {
  SetGlobal(u"工序收发扫条码自动保存", u"1");
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  // The suffix makes the code a single garment's label of the ticket. It counts as 1 piece,
  // whatever the quantity of the ticket is, and the record is marked as one made by label.
  const CString label = Ticket() + u"-01";
  Scan(label);
  ASSERT_EQ(LastTip(), CString(u"收发成功！"));
  ASSERT_EQ(page.RecordRows().size(), 1u);
  EXPECT_EQ(Cell(0, u"nReceiptNum"), CString(u"1"));
  EXPECT_EQ(Cell(0, u"cResiverType"), CString(u"按条码-烟治"));
}

// Each correction asks the service first and changes the grid only after it has agreed. The test
// therefore pairs accepted corrections with refused ones and looks at the cells after each. The
// steps build on each other: three rows are recorded, changed, and then cut down to one.
TEST_F(WeightReceiverSaveE2eTest, RecordCorrectionsActOnTheServiceFirst) {
  SetGlobal(u"工序收发扫条码自动保存", u"1");
  // Record ids beyond 32 bits: every correction below finds its records by them.
  RaiseTransRecordIds(u"WRBIG", kSendReceive, u"zhangsan");
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  // The factory's table style with check boxes (several rows chosen at once).
  tag_GridCtrl_TableAtrri attr;
  // The style is read, changed and set again, so that everything but the selection of several rows
  // stays as the factory has it.
  ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(u"XmlTableWeightReceiver", attr));
  attr.isMultiRowSelect = 1;
  page.RecordGrid()->SetTableAttr(attr, 2);
  // A ticket of a size without yarn weights asks whether to save a weight below the unit weight.
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDYES);
  for (int i = 0; i < 3; ++i) {
    Scan(Ticket());
    EXPECT_EQ(LastTip(), CString(u"收发成功！")) << i;
  }
  ASSERT_EQ(page.RecordRows().size(), 3u);
  // Compared as 64-bit numbers, since an id beyond 32 bits would be cut by a narrower conversion
  // and the check would mean nothing.
  EXPECT_GT(_wtoi64(Cell(0, u"ID")), kTransIdsAbove32Bits);
  CDlgBCGGrid* grid = page.RecordGrid();
  auto check = [&](std::vector<int> rows) {
    // The old marks are removed first. SetCheckedRows is then given the whole choice, and rows
    // from an earlier step cannot take part in the next correction.
    grid->CheckAllRows(FALSE, FALSE);
    grid->SetCheckedRows(rows, TRUE);
  };
  // Rate: the rate and the total wage change, the weights stay.
  const CString weight = Cell(0, u"fReceiptWeight");
  check({0});
  // The answer is laid down before the action, because OnChangeRate returns only after its dialog
  // has closed. The function types the new rate into the dialog and closes it with OK.
  m_responder.AnswerDialog(u"CDlgChangGongJia", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(2657, u"2.5");
    return IDOK;
  });
  CloseTips();
  page.OnChangeRate();
  EXPECT_EQ(LastTip(), CString(u"修改工价成功!"));
  EXPECT_EQ(Cell(0, u"fUnitGongJia"), CString(u"2.50"));
  CString wage;
  // The wage is the pieces at the new rate with two decimals: 10 pieces at 2.5 would be 25.00.
  wage.Format(u"%.2f", DBLeadingInt(Cell(0, u"nReceiptNum")) * 2.5);
  EXPECT_EQ(Cell(0, u"WeightReceive_fZongGongJia"), wage);
  EXPECT_EQ(Cell(0, u"fReceiptWeight"), weight);
  // Worker: the pop-up of the last row's process; the names in the cells.
  check({1, 2});
  m_responder.AnswerDialog(u"CDlgSelectPopUser", IDOK, [](CWnd& dialog) {
    static_cast<CComboBox*>(dialog.GetDlgItem(CDlgSelectPopUser::IDC_STAFF))->SetCurSel(0);
    return IDOK;
  });
  CloseTips();
  page.OnChangeWorker();
  EXPECT_EQ(LastTip(), CString(u"修改员工成功!"));
  // Both rows were changed to the one member picked, so their names have to agree, whoever comes
  // first in the list.
  EXPECT_EQ(Cell(1, u"cUserName"), Cell(2, u"cUserName"));
  // A refused change of worker says so and leaves the grid.
  NextReply("/order/trans/change/userid", u"拒绝");
  m_responder.AnswerDialog(u"CDlgSelectPopUser", IDOK, [](CWnd& dialog) {
    static_cast<CComboBox*>(dialog.GetDlgItem(CDlgSelectPopUser::IDC_STAFF))->SetCurSel(0);
    return IDOK;
  });
  CloseTips();
  page.OnChangeWorker();
  EXPECT_EQ(LastTip(), CString(u"修改员工失败!"));
  // Delete: refused leaves the rows; accepted numbers the rest again from 0.
  const CString third = Cell(2, u"ID");
  // The first two rows are chosen and the id of the third is kept, so that the row left after the
  // delete can be recognised by its id and not by its place.
  check({0, 1});
  NextReply("/order/trans/del/data/by/ids", u"拒绝");
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Command(IDC_WR_DELETE, BN_CLICKED);
  EXPECT_EQ(LastTip(), CString(u"删除失败！"));
  // The refused delete has left all three rows. The same two are then marked again and deleted
  // with a service that agrees.
  EXPECT_EQ(page.RecordRows().size(), 3u);
  check({0, 1});
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  Command(IDC_WR_DELETE, BN_CLICKED);
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  ASSERT_EQ(page.RecordRows().size(), 1u);
  // The former row 2 is now row 0. The rows are numbered again without a gap, since they are
  // looked up by their number.
  EXPECT_EQ(Cell(0, u"ID"), third);
  // The context menu of the records: 修改员工 and 修改工价 (the user holds permission 128).
  CRect rect;
  grid->GetWindowRect(&rect);
  const int menus = m_responder.Count(loom::ui::ModalKind::PopupMenu);
  // The point lies in the middle of the record grid in screen coordinates, as WM_CONTEXTMENU
  // carries them.
  page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid->GetSafeHwnd()),
                   MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), menus + 1);
  // Nothing chosen.
  grid->CheckAllRows(FALSE, FALSE);
  CloseTips();
  page.OnChangeRate();
  EXPECT_EQ(LastTip(), CString(u"请选择数据!"));
  // 字段显示设置 rebuilds the input rows and styles the records again; the rows stay.
  m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
  // The new field settings rebuild the input rows. The process and the worker have to be put back
  // into the new rows, and the one record left has to be shown again.
  page.RunMoreSetting(IDC_WR_MORE);
  EXPECT_EQ(page.InputValue(u"cProName"), CString(kSendReceive));
  EXPECT_EQ(page.InputValue(u"cUserID"), CString(u"张三"));
  GridTableMap shown;
  grid->GetTableData(shown);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WeightReceiverSaveE2eTest, CaptureTellsBadgesFromTicketsAndBurstsFromTyping) {
  // Opened with no editor: one opened at start, whenever its turn comes, would take the bursts.
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive, true);
  // The key codes of letters and digits equal their capital ASCII characters, so the strings here
  // are written in capitals. Other characters need their own key code, as the minus below.
  auto type = [&](const char* keys) {
    for (const char* k = keys; *k; ++k) page.CaptureKey(static_cast<UINT>(*k));
  };
  // A badge outside an editor makes that member the worker; no ticket handling follows.
  page.SetInputValue(u"cBarCode", CString());
  // The prefix YG marks a staff badge. The rest is compared without regard to case, so ZHANGSAN
  // finds the member zhangsan, and the ticket cell stays empty.
  type("YGZHANGSAN");
  page.CaptureKey(VK_RETURN);
  EXPECT_EQ(page.m_strWorkerID, CString(u"zhangsan"));
  EXPECT_EQ(page.InputValue(u"cUserID"), CString(u"张三"));
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString());
  CloseTips();
  type("YGNOBODY");
  page.CaptureKey(VK_RETURN);
  EXPECT_EQ(LastTip(), CString(u"员工不存在！"));
  // The burst timer ends a burst: only what follows it is kept.
  type("AB");
  // The message stands for the timer running out, so the test does not have to wait. AB is
  // dropped, and T, the minus and the keypad's 9 then make up T-9 alone.
  page.SendMessage(WM_TIMER, kScanBurstTimer);
  page.CaptureKey('T');
  page.CaptureKey(0xBD);  // the minus key
  page.CaptureKey(105);   // keypad 9
  EXPECT_EQ(page.ScanBuffer(), CString(u"T-9"));
  page.CaptureKey(VK_RETURN);
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString(u"T-9"));
  // A burst while a cell's editor is open is the editor's.
  page.SetInputValue(u"cBarCode", CString());
  // With the ticket cell's editor open the same string must not be handled a second time by the
  // page, as the editor receives the keys itself.
  page.EditBarcodeCell(u"cBarCode");
  ASSERT_TRUE(page.InputGrid()->IsInPlaceEditing());
  page.HandleInputString(u"ZZ9");
  // Closed without taking the text, so that a value in the cell could come only from
  // HandleInputString.
  page.InputGrid()->EndEditItem(FALSE);
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString());
  // Modes 1 and 2 ignore a ticket.
  auto* modes = static_cast<CComboBox*>(page.GetDlgItem(IDC_WR_MODE));
  modes->SetCurSel(1);
  // In mode 1 the ticket cell is not an input, so a scan caught by the page is thrown away there.
  Command(IDC_WR_MODE, CBN_SELCHANGE);
  page.SetInputValue(u"cBarCode", CString());
  type("T1");
  page.CaptureKey(VK_RETURN);
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString());
}

// The page must not take a scan while any of its grids has an editor open. Here it is the record
// grid's, and the same string is handed in twice, with the editor open and then closed, so the
// editor is the one difference between the two results.
TEST_F(WeightReceiverSaveE2eTest, AScanWhileARecordCellIsEditedIsIgnored) {
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive);
  // A table style that lets the records be edited in place, and a record row in the grid.
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(u"XmlTableWeightReceiver", attr));
  attr.isEnableEdit = 1;
  CDlgBCGGrid* grid = page.RecordGrid();
  grid->SetTableAttr(attr, 2);
  std::vector<CString> fields, captions;
  // The test takes the first visible column, whichever the factory shows first, and gives the row
  // a value in it; so it does not depend on one field being shown.
  ASSERT_TRUE(grid->GetVisibleColumnFields(fields, captions));
  ASSERT_FALSE(fields.empty());
  GridTableMap rows;
  GridRowSetCell(rows[0], fields.front(), u"1");
  grid->SetTableData(rows);
  grid->RefreshGrid();
  int row = 0, column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, fields.front()));
  CBCGPGridItem* item = grid->GetGrid()->GetRow(0)->GetItem(column);
  // The style alone is not relied on: the cell itself is also opened for editing, or EditCell
  // would have nothing to open.
  item->SetReadOnly(FALSE);
  item->AllowEdit(TRUE);
  PumpEvents();  // the ticket cell's editor opens at start
  page.InputGrid()->EndEditItem(FALSE);
  ASSERT_TRUE(grid->EditCell(row, column));
  ASSERT_TRUE(grid->IsInPlaceEditing());
  // The input grid's editor is known to be closed, so the refusal below is due to the record
  // grid's editor and not to the case already tested for the input grid.
  ASSERT_FALSE(page.InputGrid()->IsInPlaceEditing());
  page.SetInputValue(u"cBarCode", CString());
  page.HandleInputString(u"ZZ9");
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString());
  // Once the editor is closed the same scan is taken.
  grid->GetGrid()->EndEditItem(FALSE);
  ASSERT_FALSE(grid->IsInPlaceEditing());
  page.HandleInputString(u"ZZ9");
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString(u"ZZ9"));
}

TEST_F(WeightReceiverSaveE2eTest, WeightWarningSettingsAreSavedAndTakenByThePage) {
  CDlgWeightReceiverNew& page = Open();
  m_responder.AnswerDialog(u"CDlgWeightWarningSet", IDOK, [](CWnd& d) {
    d.CheckDlgButton(IDC_WW_TYPE_RATIO, BST_UNCHECKED);
    d.CheckDlgButton(IDC_WW_TYPE_VALUE, BST_CHECKED);
    // CheckDlgButton only changes the mark. The click is sent by hand, so that the dialog follows
    // the change of type before the value is entered.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WW_TYPE_VALUE, BN_CLICKED), 0);
    d.SetDlgItemText(IDC_WW_VALUE, u"0.5");
    d.CheckDlgButton(IDC_WW_ENFORCE, BST_CHECKED);
    return 0;
  });
  page.RunMoreSetting(ID_WR_WEIGHT_WARNING);
  // The setting is checked in both places: on the service, for other stations and later openings,
  // and in the open page, which has to use the new limits without being opened again.
  EXPECT_EQ(ServiceValue(u"重量预警_类型"), CString(u"1"));
  EXPECT_EQ(page.WeightWarning().type, 1);
  EXPECT_DOUBLE_EQ(page.WeightWarning().tolerance, 0.5);
  EXPECT_EQ(page.WeightWarning().enforcement, 1);
  // Set back to 0, so that the following tests save without a weight warning.
  for (const char16_t* name : {u"重量预警_类型", u"重量预警_数值", u"重量预警_权限"}) SetGlobal(name, u"0");
}

// Each item of the menu is picked through RunMoreSetting and its effect compared in every place
// that shows it: the menu's mark, the control on the page and the value on the service. Items are
// picked a second time or reset, so that the next step and the next test start from the usual
// state.
TEST_F(WeightReceiverSaveE2eTest, MoreSettingsItems) {
  SetGlobal(u"工序收发使用电子秤", u"0");
  CDlgWeightReceiverNew& page = Open();
  // The items in order, 重量预警设置 for the administrator.
  const UINT autoSave = CDlgWeightReceiverNew::AutoSaveMenuId();
  EXPECT_TRUE(page.HasMenuItem(ID_WR_WEIGHT_WARNING));
  EXPECT_TRUE(page.IsMenuItemEnabled(autoSave));
  // Auto-save disables 保存 in mode 0 at once, and enables it again.
  page.RunMoreSetting(autoSave);
  EXPECT_TRUE(page.IsMenuChecked(autoSave));
  EXPECT_EQ(ServiceValue(u"工序收发扫条码自动保存"), CString(u"1"));
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());
  page.RunMoreSetting(autoSave);
  EXPECT_EQ(ServiceValue(u"工序收发扫条码自动保存"), CString(u"0"));
  EXPECT_TRUE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());
  // A write the service refuses leaves the switch and its mark as they were.
  const BOOL remind = page.IsMenuChecked(ID_WR_OVER_ORDER_REMIND);
  NextReply("/basic/global/config/update", u"拒绝");
  // The service must agree before the switch changes. Otherwise the page would show and use a
  // value that no other station has.
  page.RunMoreSetting(ID_WR_OVER_ORDER_REMIND);
  EXPECT_EQ(page.IsMenuChecked(ID_WR_OVER_ORDER_REMIND), remind);
  EXPECT_EQ(page.m_bOverOrderRemind, remind);
  // The scale twice: the box follows the mark and ends cleared.
  page.RunMoreSetting(IDC_WR_SCALE);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SCALE), BST_CHECKED);
  // While the scale is in use the application keeps the page's window handle, to which the weights
  // are sent.
  EXPECT_EQ(theApp().m_hScaleReceiver, page.GetSafeHwnd());
  page.RunMoreSetting(IDC_WR_SCALE);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SCALE), BST_UNCHECKED);
  EXPECT_EQ(ServiceValue(u"工序收发使用电子秤"), CString(u"0"));
  // The handle belongs to a page that is closed further down, so it is cleared before anything can
  // be sent to a window that is gone.
  theApp().m_hScaleReceiver = nullptr;
  // The application's switches flip and show their marks.
  struct Local {
    UINT id;
    // A pointer to member lets one loop handle the three switches, which differ only in their
    // field, menu item and key.
    int CSysSetData::*member;
    const char* key;  // in the local settings' section "SysSetData"
  };
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "piecework_switches.ini";
  for (const Local& l : {Local{ID_WR_SOUND, &CSysSetData::sys_AudioTip, "sys_AudioTip"},
                         Local{ID_WR_SEND_BY_LABEL, &CSysSetData::sys_SendByBarCode, "sys_SendByBarCode"},
                         Local{ID_WR_RECV_BY_LABEL, &CSysSetData::sys_RecvByBarCode, "sys_RecvByBarCode"}}) {
    const int before = theApp().m_sysSet.*l.member;
    page.RunMoreSetting(l.id);
    EXPECT_EQ(theApp().m_sysSet.*l.member, before ? 0 : 1) << l.id;
    EXPECT_EQ(page.IsMenuChecked(l.id), theApp().m_sysSet.*l.member ? TRUE : FALSE) << l.id;
    // What the application writes at exit.
    CSysSetData written = theApp().m_sysSet;
    written.SetIniPath(CString(ini.string().c_str()));
    written.Save();
    std::ifstream file(ini);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file has the new state as a word: a switch that was on before the pick is written as
    // FALSE, one that was off as TRUE.
    EXPECT_NE(text.find(std::string(l.key) + "=" + (before ? "FALSE" : "TRUE")), std::string::npos) << l.key;
    // A second pick puts the switch back to what it was before the loop came to it.
    page.RunMoreSetting(l.id);
  }
  std::filesystem::remove(ini);
  // The machine weight box, remembered with the page.
  page.RunMoreSetting(ID_WR_USE_MACHINE_WEIGHT);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_MACHINE_WEIGHT), BST_CHECKED);
  EXPECT_TRUE(page.IsMenuChecked(ID_WR_USE_MACHINE_WEIGHT));
  Close();
  EXPECT_EQ(Open().IsDlgButtonChecked(IDC_WR_MACHINE_WEIGHT), BST_CHECKED);
  // The box is remembered when the page closes, so it is cleared here or the next test would open
  // with the machine weight in use.
  m_page->RunMoreSetting(ID_WR_USE_MACHINE_WEIGHT);
  // In mode 1 the auto-save item is greyed and picking it changes nothing.
  Close();
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& weighing = Open();
  EXPECT_FALSE(weighing.IsMenuItemEnabled(autoSave));
  // The command is run although its item is greyed. The page itself has to refuse it, and the
  // service still holds the 0.
  weighing.RunMoreSetting(autoSave);
  EXPECT_EQ(ServiceValue(u"工序收发扫条码自动保存"), CString(u"0"));
}

// The switches belong to the application and not to the page, so closing the page must not undo
// them. The exit and the next start are played through with two settings objects: one copy writes
// the file and a fresh object reads it.
TEST_F(WeightReceiverSaveE2eTest, TheApplicationSwitchesOutliveThePageAndAreReadBackAfterExit) {
  using Switch = int CSysSetData::*;
  const std::vector<std::pair<UINT, Switch>> switches = {{ID_WR_SOUND, &CSysSetData::sys_AudioTip},
                                                         {ID_WR_SEND_BY_LABEL, &CSysSetData::sys_SendByBarCode},
                                                         {ID_WR_RECV_BY_LABEL, &CSysSetData::sys_RecvByBarCode}};
  const CSysSetData saved = theApp().m_sysSet;
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "piecework_exit.ini";
  std::filesystem::remove(ini);
  // Each switch both ways: flipped on the page, the page closed, the settings written as at exit.
  for (int start : {0, 1}) {
    // All three switches start from the same known value, so each expected result is simply 1 -
    // start: 1 after a start at 0, and 0 after a start at 1.
    for (const auto& [id, member] : switches) theApp().m_sysSet.*member = start;
    CDlgWeightReceiverNew& page = Open();
    for (const auto& [id, member] : switches) page.RunMoreSetting(id);
    Close();
    CSysSetData atExit = theApp().m_sysSet;
    atExit.SetIniPath(CString(ini.string().c_str()));
    atExit.Save();
    // The object is new and knows nothing of the running application, so its values can come only
    // from the file or its own defaults. Testing both directions keeps a default from passing for
    // a value that was read.
    CSysSetData next;
    next.SetIniPath(CString(ini.string().c_str()));
    next.Load();
    for (const auto& [id, member] : switches) {
      EXPECT_EQ(theApp().m_sysSet.*member, 1 - start) << id;
      EXPECT_EQ(next.*member, 1 - start) << id;
    }
  }
  std::filesystem::remove(ini);
  // The whole settings object is put back, including the switches the loop has left changed.
  theApp().m_sysSet = saved;
}

// The page is opened with a settings list that has no entry and then with one where each entry is
// the word 是. A missing entry gives the fallback in the table, while a text that is no number
// counts as 0, also where the fallback is 1.
TEST_F(WeightReceiverSaveE2eTest, AFactoryWithoutSettingsTakesTheDefaultsAndAYesCountsZero) {
  using Member = int CDlgWeightReceiverNew::*;
  struct Switch {
    const char16_t* name;
    Member member;
    int fallback;
  };
  const std::vector<Switch> switches = {
      {u"加工单需要审核", &CDlgWeightReceiverNew::m_bOrderNeedsAudit, 0},
      {u"允许当前工序收回超过发出件数", &CDlgWeightReceiverNew::m_nRecvOverSentRule, 0},
      {u"工序收发:当前工序收回件数超过上一工序允许收发", &CDlgWeightReceiverNew::m_bAllowOverPrevProcess, 1},
      {u"(扫码)前道工序未收回时", &CDlgWeightReceiverNew::m_nScanPrevNotReceivedRule, 1},
      {u"工序收发条码重复行为", &CDlgWeightReceiverNew::m_nBarcodeRepeatRule, 1},
      {u"允许收发管理总件数超过发织单总件数", &CDlgWeightReceiverNew::m_bAllowOverOrderTotal, 0},
      {u"工序收发使用电子秤", &CDlgWeightReceiverNew::m_bUseScale, 0},
      {u"工序收发超过加工单件数提醒", &CDlgWeightReceiverNew::m_bOverOrderRemind, 0},
      {u"工序收发扫条码自动保存", &CDlgWeightReceiverNew::m_bAutoSaveByBarCode, 0}};
  CDBGlobalSetList* settings = CDBGlobalSetList::GetShared();
  // No setting at all, then every setting "是".
  for (const char16_t* value : {static_cast<const char16_t*>(nullptr), u"是"}) {
    // The list is changed in memory alone. The service keeps its settings, and they are loaded
    // again at the end of the test.
    settings->DeleteAll();
    if (value) {
      for (const Switch& s : switches) {
        CDBGlobalSetData setting;
        setting.myName = s.name;
        setting.myValue = value;
        settings->AddCopy(setting);
      }
    }
    CDlgWeightReceiverNew& page = Open();
    // 是 gives 0 for all nine, so the three switches with a fallback of 1 tell the two rounds
    // apart: 工序收发条码重复行为 is 1 without an entry and 0 with 是.
    for (const Switch& s : switches) EXPECT_EQ(page.*s.member, value ? 0 : s.fallback) << CString(s.name).ToUtf8();
    EXPECT_EQ(page.ReceiveType(), 0);
    EXPECT_FALSE(page.IsMenuChecked(CDlgWeightReceiverNew::AutoSaveMenuId()));
    EXPECT_FALSE(page.IsMenuChecked(IDC_WR_SCALE));
    Close();
  }
  settings->RequestList(CString());
}

TEST_F(WeightReceiverSaveE2eTest, APlainUserSeesTheMarksButChangesNoFactorySetting) {
  // Switched on first, so that the plain user has a mark to see and an attempt to turn it off
  // would show on the service.
  SetGlobal(u"工序收发超过加工单件数提醒", u"1");
  // Declared before the page is opened, since the page's menu and buttons are set up for the user
  // who is logged in at that time.
  const PlainUser plain;
  CDlgWeightReceiverNew& page = Open();
  EXPECT_TRUE(page.IsMenuChecked(ID_WR_OVER_ORDER_REMIND));
  EXPECT_FALSE(page.HasMenuItem(ID_WR_WEIGHT_WARNING));
  // Without permission 128 the records cannot be deleted and have no context menu.
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_DELETE)->IsWindowEnabled());
  CRect rect;
  page.RecordGrid()->GetWindowRect(&rect);
  const int menus = m_responder.Count(loom::ui::ModalKind::PopupMenu);
  // The same kind of click that opens the menu for a user with the permission. Here the number of
  // menus shown must stay as it was.
  page.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), menus);
  for (UINT id : std::vector<UINT>{ID_WR_OVER_ORDER_REMIND, CDlgWeightReceiverNew::AutoSaveMenuId(), IDC_WR_SCALE}) {
    CloseTips();
    // The items are present and can be picked, but each pick ends with the tip. Mark and service
    // are then compared with their state before the picks.
    page.RunMoreSetting(id);
    EXPECT_EQ(LastTip(), CString(u"只有管理员可以修改工厂的收发设置！")) << id;
  }
  EXPECT_TRUE(page.IsMenuChecked(ID_WR_OVER_ORDER_REMIND));
  EXPECT_EQ(ServiceValue(u"工序收发超过加工单件数提醒"), CString(u"1"));
  EXPECT_EQ(ServiceValue(u"工序收发扫条码自动保存"), CString(u"0"));
  // Closed here, while the user is still the plain one. The user is restored at the end of the
  // test body, before TearDown would close the page.
  Close();
}

TEST_F(WeightReceiverSaveE2eTest, APlainUsersModeChangeSetsTheRowsAndWritesNothing) {
  SetGlobal(u"工序收发类型", u"1");
  const PlainUser plain;
  CDlgWeightReceiverNew& page = Open();
  EXPECT_EQ(page.ReceiveType(), 1);
  // Another mode: the rows are cleared and set for it, the factory's setting stays.
  page.SetInputValue(u"cBarCode", u"T1");
  auto* modes = static_cast<CComboBox*>(page.GetDlgItem(IDC_WR_MODE));
  modes->SetCurSel(2);
  Command(IDC_WR_MODE, CBN_SELCHANGE);
  EXPECT_EQ(page.ReceiveType(), 2);
  EXPECT_EQ(page.InputValue(u"cBarCode"), CString());
  EXPECT_TRUE(GetInputGridValueItem(page.InputGrid(), u"nReceiptNum")->IsAllowEdit());
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_SCALE)->IsWindowEnabled());
  // The page works in mode 2 now, but the factory's mode 1 is untouched on the service.
  EXPECT_EQ(ServiceValue(u"工序收发类型"), CString(u"1"));
  Close();
}

// A reading is handed to the page as the frame would send it. The page answers 1 when it has taken
// the weight and 0 when it has not, which is the case with the scale box cleared or in mode 2. A
// reading in grams becomes kilograms: 12500 g gives 12.5.
TEST_F(WeightReceiverSaveE2eTest, ScaleWeightsReachTheWeightCellInModesZeroAndOne) {
  struct Case {
    const char16_t* mode;
    bool box;
    const char16_t* unit;
    const char16_t* reading;
    LRESULT answer;
    const char16_t* weight;  // null: unchanged
  };
  const Case cases[] = {
      {u"1", true, u"kg", u"12.500", 1, u"12.5"}, {u"1", true, u"g", u"12500", 1, u"12.5"},
      {u"0", true, u"kg", u"3.25", 1, u"3.25"},   {u"1", false, u"kg", u"12.500", 0, nullptr},
      {u"2", true, u"kg", u"12.500", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.mode).ToUtf8() + " " + CString(c.reading).ToUtf8());
    SetGlobal(u"工序收发类型", c.mode);
    // With no mode applied yet, each case starts like the first opening of a run and not as a
    // change from the last case.
    CDlgWeightReceiverNew::LastAppliedMode() = -1;
    CDlgWeightReceiverNew& page = Open();
    theApp().m_sysSet.m_serial.strWeightUnit = c.unit;
    page.SetInputValue(u"fReceiptWeight", u"0");
    page.CheckDlgButton(IDC_WR_SCALE, c.box ? BST_CHECKED : BST_UNCHECKED);
    CString reading(c.reading);
    // The message carries the address of a local string. SendMessage returns only after the page
    // has handled it, so the string is still there when it is read.
    EXPECT_EQ(page.SendMessage(UM_SCALE_VALUE, reinterpret_cast<WPARAM>(&reading)), c.answer);
    if (c.weight) {
      EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), DBLeadingReal(c.weight));
    } else {
      EXPECT_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), 0.0);
    }
  }
  theApp().m_sysSet.m_serial.strWeightUnit.Empty();
}

TEST_F(WeightReceiverSaveE2eTest, OrderLoadFillsTheOrderCellsAndAnOrderWithoutSizesHasNoEstimate) {
  SetGlobal(u"工序收发类型", u"2");
  // This order is posted without details, so it exists but has no sizes, colours or yarn weights.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"NS01\",\"cCusCode\":\"KH001\",\"cKuanhao\":\"NS-K\",\"isChecked\":1}}", u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  CDlgWeightReceiverNew& page = Open();
  struct Case {
    const char16_t* order;
    const char16_t* style;  // null: refused
    bool sizes;
  };
  // The unknown order comes last, after one was loaded. So the empty order code shows that a
  // refusal also removes the order loaded before.
  for (const Case& c : {Case{kOrder, u"KM-M01", true}, Case{u"NS01", u"NS-K", false}, Case{u"NONE", nullptr, false}}) {
    SCOPED_TRACE(CString(c.order).ToUtf8());
    CloseTips();
    page.SetInputValue(u"cWeaveOrder", c.order);
    page.OnInputEdited(u"cWeaveOrder", c.order);
    if (!c.style) {
      EXPECT_EQ(LastTip(), CString(u"加工单不存在！"));
      EXPECT_EQ(page.m_strOrderCode, CString());
      continue;
    }
    EXPECT_EQ(page.m_strOrderCode, CString(c.order));
    EXPECT_EQ(page.InputValue(u"cKuanhao"), CString(c.style));
    EXPECT_EQ(page.m_orderInfo.sizes.empty(), !c.sizes);
  }
  // M01's colour groups are 1 and 2: the cells show the first, then the group chosen by its number.
  page.OnInputEdited(u"cWeaveOrder", kOrder);
  EXPECT_EQ(page.InputValue(u"cMainClrName"), CString(u"C01"));
  EXPECT_EQ(ColorPopupRows(page.m_orderInfo.colorRows).size(), 2u);
  // The argument is the group's number in the order and not a row index: group 2 is the second of
  // the two groups and brings the colour C03.
  page.SelectColorGroup(2);
  EXPECT_EQ(page.m_nColorGroup, 2);
  EXPECT_EQ(page.InputValue(u"cMainClrName"), CString(u"C03"));
  EXPECT_EQ(page.InputValue(u"cMainClrInfo"), CString(u"酒红"));
  // The staff pop-up offers the process's staff once each.
  page.OnProcessChanged(kSendReceive);
  GridTableMap staff;
  EXPECT_GT(page.FillStaffPopupRows(staff), 0);
  EXPECT_EQ(staff.at(0).at(u"cUserID").m_strText.IsEmpty(), false);
}

// The ticket belongs to 李四 while 张三 is at work. Where the process sends and receives, the page
// asks whose work it is and puts the chosen one into the cell. At the receive-only 整烫 it does not
// ask and keeps 张三. Auto-save is off, so one ticket can be scanned in all three cases.
TEST_F(WeightReceiverSaveE2eTest, AnAssignedTicketAsksWhichWorkerOnlyWhereTheProcessSendsAndReceives) {
  const CString code = Ticket();
  CDBBarCodeRdData ticket;
  ASSERT_TRUE(ticket.RequestByCode(code));
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(u"lisi", {ticket.ID}));
  struct Case {
    const char16_t* process;
    int answer;  // 0: not asked
    const char16_t* worker;
  };
  for (const Case& c : {Case{kSendReceive, CDlgWorkerChoice::kAssignee, u"李四"},
                        Case{kSendReceive, CDlgWorkerChoice::kCurrent, u"张三"}, Case{u"整烫", 0, u"张三"}}) {
    SCOPED_TRACE(CString(c.process).ToUtf8() + std::to_string(c.answer));
    CDlgWeightReceiverNew& page = Open();
    page.SetInputValue(u"cProName", c.process);
    page.OnProcessChanged(c.process);
    page.SetInputValue(u"cUserID", u"张三");
    bool asked = false;
    // An answer is laid down only where a question is expected. In the last case a question would
    // be seen by neither "asked" nor a chosen worker, so the spoken phrase is compared too.
    if (c.answer)
      m_responder.AnswerDialog(u"CDlgWorkerChoice", c.answer, [&](CWnd&) {
        asked = true;
        return c.answer;
      });
    m_voice->Clear();
    Scan(code);
    EXPECT_EQ(asked, c.answer != 0);
    EXPECT_EQ(Spoken(), c.answer ? std::vector<CString>{u"员工不一致"} : std::vector<CString>{});
    EXPECT_EQ(page.InputValue(u"cUserID"), CString(c.worker));
  }
}

TEST_F(WeightReceiverSaveE2eTest, CorrectionPopupsReadTheirInput) {
  // An empty or non-numeric rate is refused and the pop-up stays open; 0 is a rate.
  struct Rate {
    const char16_t* typed;
    double rate;
    bool accepted;
  };
  for (const Rate& c :
       {Rate{u"", 0.0, false}, Rate{u"2.75", 2.75, true}, Rate{u"x", 0.0, false}, Rate{u"0", 0.0, true}}) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CDlgChangGongJia ask(nullptr);
    CString tip;
    m_responder.AnswerDialog(u"CDlgChangGongJia", IDCANCEL, [&](CWnd& dialog) {
      dialog.SetDlgItemText(CDlgChangGongJia::IDC_RATE, c.typed);
      // An accepted rate closes the dialog with OK. For a refused one the button is clicked inside
      // the dialog, the tip is read while it is open, and the dialog is then cancelled.
      if (c.accepted) return IDOK;
      CloseTips();
      static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
      tip = LastTip();
      return IDCANCEL;
    });
    EXPECT_EQ(ask.DoModal(), c.accepted ? IDOK : IDCANCEL);
    // A refused rate leaves the price at 0.0. The typed 0 gives the same number but closes with
    // OK, so a caller has to look at the result of DoModal and not at the price.
    EXPECT_DOUBLE_EQ(ask.m_fPrice, c.rate);
    EXPECT_EQ(tip, c.accepted ? CString() : CString(u"请输入正确的工价！"));
  }
  // The staff of the process in the service's order; OK without a choice keeps the pop-up open.
  CDBProcessList& processes = theApp().g_processList;
  // The list may not have been loaded yet when this test runs first or alone.
  if (processes.IsEmpty()) processes.RequestList(0);
  const CDBProcessData* process = processes.FindByName(kSendReceive);
  ASSERT_NE(process, nullptr);
  CDlgSelectPopUser pick(nullptr);
  pick.m_nProcessId = process->ID;
  int items = 0;
  bool open = false;
  CString tip;
  m_responder.AnswerDialog(u"CDlgSelectPopUser", IDCANCEL, [&](CWnd& dialog) {
    items = static_cast<CComboBox*>(dialog.GetDlgItem(CDlgSelectPopUser::IDC_STAFF))->GetCount();
    CloseTips();
    static_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
    tip = LastTip();
    // Read after the click on OK and before the cancel, so it tells whether the click without a
    // choice has left the dialog open.
    open = dialog.GetSafeHwnd() != nullptr && dialog.IsWindowVisible();
    return IDCANCEL;
  });
  EXPECT_EQ(pick.DoModal(), IDCANCEL);
  EXPECT_EQ(items, static_cast<int>(pick.Entries().size()));
  EXPECT_GT(items, 0);
  EXPECT_EQ(tip, CString(u"请先选择员工！"));
  EXPECT_TRUE(open);
  EXPECT_EQ(pick.GetSelectedUser(), CString());
}

// The scale as a pseudo-terminal behind COM3.
class WeightReceiverScaleE2eTest : public WeightReceiverSaveE2eTest {
 protected:
  // The port number 3 matches the pseudo-terminal made for this class, so the program opens the
  // test's end of the line when it asks for COM3.
  void SetUp() override {
    WeightReceiverSaveE2eTest::SetUp();
    ASSERT_TRUE(m_scale.IsOpen());
    theApp().m_sysSet.m_serial = ScaleSerialSettings();
    theApp().m_sysSet.m_serial.nPort = 3;
  }
  void TearDown() override {
    // The port is closed while the pseudo-terminal still exists, and the page's handle is cleared
    // before the page goes. The frame can be missing if SetUp failed early.
    if (m_frame) m_frame->ScalePort().ClosePort();
    theApp().m_hScaleReceiver = nullptr;
    theApp().m_sysSet.m_serial = ScaleSerialSettings();
    WeightReceiverSaveE2eTest::TearDown();
  }
  PseudoTerminalPort m_scale{3};
};

TEST_F(WeightReceiverScaleE2eTest, ScaleOverAPseudoTerminalFillsTheWeightCellAndTheDisplay) {
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  // The filter lists characters to leave out of a reading: without the blank, k and g, " 12.500kg"
  // becomes 12.500.
  serial.strFilter = u" kg";
  serial.strWeightUnit = u"kg";
  SetGlobal(u"工序收发类型", u"1");
  SetGlobal(u"工序收发使用电子秤", u"0");
  CDlgWeightReceiverNew& page = Open();
  CStatic display;
  ASSERT_TRUE(display.Create(u"", WS_CHILD, CRect(0, 0, 80, 20), m_frame.get(), 4713));
  // 使用电子秤 opens the port and makes the page the receiver of the weights.
  page.RunMoreSetting(IDC_WR_SCALE);
  ASSERT_TRUE(m_frame->ScalePort().IsOpen());
  // The port is read in the background. Bytes sent before the reading has begun might be missed,
  // so the test waits for it.
  ASSERT_TRUE(WaitUntil([&] { return m_frame->ScalePort().IsMonitoring() != FALSE; }));
  m_frame->SetScaleDisplay(display.m_hWnd, u"0", CString());
  // The reading takes the whole way: terminal, port, frame, then the frame's display and the page.
  // The line end closes it, and the display keeps the text 12.500 while the page's cell counts as
  // 12.5.
  ASSERT_TRUE(m_scale.Send(" 12.500kg\r\n"));
  CString shown;
  EXPECT_TRUE(WaitUntil([&] {
    display.GetWindowText(shown);
    return shown == CString(u"12.500");
  }));
  EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), 12.5);
  // Picked again: the box clears, the port stays open, and the weights no longer reach the page.
  page.RunMoreSetting(IDC_WR_SCALE);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SCALE), BST_UNCHECKED);
  EXPECT_TRUE(m_frame->ScalePort().IsOpen());
  ASSERT_TRUE(m_scale.Send("3\r"));
  // Waits until the frame has the second reading. Without this the unchanged cell could simply
  // mean that the 3 had not arrived yet.
  ASSERT_TRUE(WaitUntil([&] { return m_frame->m_strLastWeight == CString(u"3"); }));
  EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), 12.5);
}

TEST_F(WeightReceiverScaleE2eTest, ScaleConfigurationByCommand33101) {
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  serial.strWeightUnit = u"kg";
  auto list = [](CWnd& dialog, int id) { return static_cast<CComboBox*>(dialog.GetDlgItem(id)); };
  // A list without a selection gives an empty text. GetLBText is not called with the index -1,
  // which names no entry.
  auto selected = [&](CWnd& dialog, int id) {
    CString text;
    if (list(dialog, id)->GetCurSel() >= 0) list(dialog, id)->GetLBText(list(dialog, id)->GetCurSel(), text);
    return text;
  };
  // The lists in their order, the device found under its COM name; the user changes the line.
  std::vector<CString> bauds;
  // The checks and the changes run inside the open dialog. What it shows is collected here and
  // compared after it has closed, and OK then stores the new line settings.
  m_responder.AnswerDialog(u"CDlgSerialPortConfigure", IDOK, [&](CWnd& dialog) {
    for (int i = 0; i < list(dialog, Dlg::IDC_BAUD)->GetCount(); ++i) {
      CString text;
      list(dialog, Dlg::IDC_BAUD)->GetLBText(i, text);
      bauds.push_back(text);
    }
    EXPECT_EQ(selected(dialog, Dlg::IDC_PORT), CString(u"COM3"));
    EXPECT_EQ(selected(dialog, Dlg::IDC_BAUD), CString(u"9600"));
    EXPECT_EQ(list(dialog, Dlg::IDC_STOP)->GetCount(), 3);
    EXPECT_EQ(selected(dialog, Dlg::IDC_UNIT), CString(u"kg"));
    loom::ui::testing::SaveScreenshot(dialog, "scale_config");
    list(dialog, Dlg::IDC_BAUD)->SelectString(-1, u"19200");
    list(dialog, Dlg::IDC_STOP)->SelectString(-1, u"2");
    list(dialog, Dlg::IDC_UNIT)->SetCurSel(-1);
    dialog.SetDlgItemText(Dlg::IDC_FILTER, u" + ");
    return IDOK;
  });
  CloseTips();
  m_frame->SendMessage(WM_COMMAND, 33101, 0);
  // The thirteen rates run from 300 to 256000. With the first, the last and the count fixed, a
  // missing or added rate shows.
  EXPECT_EQ(bauds.size(), 13u);
  EXPECT_EQ(bauds.front(), CString(u"300"));
  EXPECT_EQ(bauds.back(), CString(u"256000"));
  EXPECT_EQ(LastTip(), CString(u"保存成功!"));
  EXPECT_EQ(serial.nBaud, 19200);
  EXPECT_DOUBLE_EQ(serial.fStop, 2.0);
  // The blanks around the plus were cut off when the filter was stored.
  EXPECT_EQ(serial.strFilter, CString(u"+"));
  EXPECT_EQ(serial.strWeightUnit, CString());  // no unit: the frame weighs in kilograms
  // 确定 reopened the port with the new line settings.
  ASSERT_TRUE(m_frame->ScalePort().IsOpen());
  termios line{};
  // The line settings are read from the terminal itself, so they prove that the port was opened
  // again and not merely that the numbers were stored.
  ASSERT_EQ(::tcgetattr(m_scale.Master(), &line), 0);
  EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B19200));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & PARENB, 0u);
  // CSTOPB set means two stop bits; CS8 and no PARENB are eight data bits without parity.
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
  // COM0 selects no port; a list left empty shows the incomplete tip, keeps the old values and
  // does not say it saved.
  serial.nPort = 0;
  m_responder.AnswerDialog(u"CDlgSerialPortConfigure", IDOK, [&](CWnd& dialog) {
    EXPECT_EQ(list(dialog, Dlg::IDC_PORT)->GetCurSel(), -1);
    // The rate was 19200. With its list emptied the dialog is incomplete, so OK must change
    // nothing: the port stays 0 and the rate stays 19200.
    list(dialog, Dlg::IDC_BAUD)->SetCurSel(-1);
    return IDOK;
  });
  CloseTips();
  m_frame->SendMessage(WM_COMMAND, 33101, 0);
  EXPECT_EQ(LastTip(), CString(u"电子称信息不完整，可能导致电子称不能用!"));
  EXPECT_EQ(serial.nPort, 0);
  EXPECT_EQ(serial.nBaud, 19200);
  // 1.5 stop bits are kept and shown again; the line then has two.
  serial.nPort = 3;
  m_responder.AnswerDialog(u"CDlgSerialPortConfigure", IDOK, [&](CWnd& dialog) {
    list(dialog, Dlg::IDC_STOP)->SelectString(-1, u"1.5");
    return IDOK;
  });
  m_frame->SendMessage(WM_COMMAND, 33101, 0);
  EXPECT_DOUBLE_EQ(serial.fStop, 1.5);
  CString shownStop;
  // The dialog is opened a second time to see that the stored 1.5 is found again in the list, and
  // cancelled so that nothing else is stored.
  m_responder.AnswerDialog(u"CDlgSerialPortConfigure", IDCANCEL, [&](CWnd& dialog) {
    shownStop = selected(dialog, Dlg::IDC_STOP);
    return IDCANCEL;
  });
  m_frame->SendMessage(WM_COMMAND, 33101, 0);
  EXPECT_EQ(shownStop, CString(u"1.5"));
  ASSERT_TRUE(m_frame->ScalePort().IsOpen());
  ASSERT_EQ(::tcgetattr(m_scale.Master(), &line), 0);
  // The terminal interface has a single flag for one or two stop bits and none for one and a half,
  // so 1.5 is set as two while the setting keeps 1.5.
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
}

TEST_F(WeightReceiverScaleE2eTest, WithoutAnyPortDeviceTheListIsEmptyAndTheTipSaysSo) {
  constexpr unsigned kPorts = 32;
  // Every port is pointed at a path that does not exist, so the result does not depend on the
  // serial devices of the machine that runs the test.
  for (unsigned port = 1; port <= kPorts; ++port) loom::win::SetSerialDevicePath(port, u"/nonexistent/ttyLoom");
  ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  const ScaleSerialSettings before = serial;
  int ports = -1;
  CString tip;
  m_responder.AnswerDialog(u"CDlgSerialPortConfigure", IDCANCEL, [&](CWnd& dialog) {
    ports = static_cast<CComboBox*>(dialog.GetDlgItem(Dlg::IDC_PORT))->GetCount();
    // The tip appears as the dialog fills its lists, so it is read inside the dialog. CloseTips()
    // before the command makes sure that it is this dialog's.
    tip = LastTip();
    return IDCANCEL;
  });
  CloseTips();
  m_frame->SendMessage(WM_COMMAND, 33101, 0);
  for (unsigned port = 1; port <= kPorts; ++port) loom::win::SetSerialDevicePath(port, CString());
  EXPECT_EQ(ports, 0);
  EXPECT_EQ(tip, CString(u"在HKEY_LOCAL_MACHINE:\nHardware\\DeviceMap\\SerialComm里找不到串口！"));
  // Cancelled: the settings stay as they were.
  EXPECT_EQ(serial.nPort, before.nPort);
  EXPECT_EQ(serial.nBaud, before.nBaud);
}

}  // namespace

TEST_F(WeightReceiverSaveE2eTest, OrderStateRefusalsAreShownAndSpoken) {
  CDlgWeightReceiverNew& page = Open();
  // Set on the page itself. Without this switch an order that is not audited would be accepted and
  // the first case would not be refused.
  page.m_bOrderNeedsAudit = TRUE;
  struct Case {
    int checked, finished, invalid, lock;
    const char16_t* text;  // null: accepted
  };
  // Each refused header has one reason, so the text names that reason and no second one can stand
  // in for it. The last header is audited and neither finished, invalid nor locked, and passes
  // without a tip or a phrase.
  for (const Case& c :
       {Case{0, 0, 0, 0, u"加工单未审核！"}, Case{1, 1, 0, 0, u"加工单已完结！"}, Case{1, 0, 1, 0, u"加工单已作废！"},
        Case{1, 0, 0, 1, u"加工单已锁定！"}, Case{1, 0, 0, 0, nullptr}}) {
    SCOPED_TRACE(c.text ? CString(c.text).ToUtf8() : std::string("accepted"));
    CloseTips();
    m_voice->Clear();
    CDBWeavingOrderRd header;
    header.isChecked = c.checked;
    header.isFinished = c.finished;
    header.bInvalid = c.invalid;
    header.nLock = c.lock;
    EXPECT_EQ(page.CheckOrderState(header), c.text ? FALSE : TRUE);
    if (c.text) {
      EXPECT_EQ(LastTip(), CString(c.text));
      // The phrase is the same text as the tip, and it is spoken once.
      EXPECT_EQ(Spoken(), std::vector<CString>{c.text});
    } else {
      EXPECT_TRUE(Spoken().empty());
    }
  }
}

// The staff management page, standing in for it.
class CStaffManagementStandIn : public CTabDialog {
 public:
  CStaffManagementStandIn() : CTabDialog(1015) {}
};

TEST_F(WeightReceiverSaveE2eTest, TheStaffPopUpFollowsTheProcessAndItsButtonsAddOrManageStaff) {
  CDlgWeightReceiverNew& page = Open();
  const CDBProcessData* process = theApp().g_processList.FindByName(kSendReceive);
  ASSERT_NE(process, nullptr);
  struct Case {
    const char16_t* name;
    int filter;
    int processId;
  } cases[] = {{kSendReceive, 1, static_cast<int>(process->ID)}, {u"", 0, -5}, {u"没有此工序", 7, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // 7 and -5 are marks that no process gives. The known process sets both values; an empty name
    // sets the filter to 0 and leaves the process id; an unknown name leaves both. Setting the
    // marks before each case shows what was left alone.
    g_staffPickerFilter = 7;
    g_staffPickerProcessId = -5;
    page.OnProcessChanged(c.name);
    EXPECT_EQ(g_staffPickerFilter, c.filter);
    EXPECT_EQ(g_staffPickerProcessId, c.processId);
  }
  // 员工管理 opens staff management; 添加员工 the staff editor, whose new member is known at once.
  RegisterSystemMgnPages();
  // Registered after the system pages and under the same name, so that opening staff management
  // creates this light page.
  ASSERT_TRUE(RegisterPage<CStaffManagementStandIn>(u"CDlgStaffMgnTab"));
  CLoomdeskView* view = m_template->GetView();
  const int tabs = view->GetTabCount();
  // The last argument tells which button was used: 2 opens staff management in a new tab, 3 opens
  // no tab, and 1 further down opens the staff editor.
  page.SendMessage(UM_STAFF_SELECTED, 0, 2);
  ASSERT_EQ(view->GetTabCount(), tabs + 1);
  EXPECT_EQ(view->GetTabLabel(tabs), FunctionTitle(209));
  page.SendMessage(UM_STAFF_SELECTED, 0, 3);
  EXPECT_EQ(view->GetTabCount(), tabs + 1);
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"wangxin");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"王新");
    return 0;
  });
  page.SendMessage(UM_STAFF_SELECTED, 0, 1);
  // No answer is left over, so the editor really was opened; otherwise the check of the new name
  // could fail for an unclear reason.
  EXPECT_EQ(m_responder.Pending(), 0u);
  const auto known = page.m_mapStaffNames.find(u"wangxin");
  ASSERT_NE(known, page.m_mapStaffNames.end());
  EXPECT_EQ(known->second, CString(u"王新"));
}

// In mode 1 the pieces come from the weight: the weight divided by the unit weight, rounded to a
// whole number. The real unit weight is then the weight divided by those pieces, so it differs
// from the one entered by what was rounded away.
TEST_F(WeightReceiverSaveE2eTest, ModeOneCountsThePiecesByTheUnitWeightTypedOrWeighed) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew::LastAppliedMode() = -1;
  CDlgWeightReceiverNew& page = Open();
  // The factory's field settings give the page its unit-weight row.
  ASSERT_NE(GetInputGridValueItem(page.InputGrid(), u"WeightReceive_fUnitWeight"), nullptr);
  struct Case {
    const char16_t* unit;
    const char16_t* weight;
    int pieces;
    double real;
    bool tip;  // no unit weight: the red tip, nothing changes
  };
  // 1.12 / 0.25 = 4.48 gives 4 pieces and 1.12 / 4 = 0.28. 0.1 / 0.25 = 0.4 gives 0 pieces, and
  // the weight itself is taken. 12.5 / 0.3 = 41.67 gives 42. Without a unit weight there is no
  // division, and the 7 and the 9 set before stay.
  for (const Case& c : {Case{u"0.25", u"1.12", 4, 0.28, false}, Case{u"0.25", u"0.1", 0, 0.1, false},
                        Case{u"0.3", u"12.5", 42, 12.5 / 42, false}, Case{u"", u"1.12", 7, 9.0, true}}) {
    SCOPED_TRACE(CString(c.unit).ToUtf8() + " " + CString(c.weight).ToUtf8());
    CloseTips();
    page.SetInputValue(u"nReceiptNum", u"7");
    page.SetInputValue(u"fUnitWeightReal", u"9");
    page.SetInputValue(u"WeightReceive_fUnitWeight", c.unit);
    page.SetInputValue(u"fReceiptWeight", c.weight);
    page.OnInputEdited(u"fReceiptWeight", c.weight);
    EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), c.pieces);
    // The cell holds a text with a limited number of decimals, so 12.5 / 42 can be met only within
    // a tolerance.
    EXPECT_NEAR(DBLeadingReal(page.InputValue(u"fUnitWeightReal")), c.real, 1e-4);
    EXPECT_EQ(LastTip(), c.tip ? CString(u"单件重量不存在或不能为零!") : CString());
  }
  // A weighed reading runs the same flow.
  page.CheckDlgButton(IDC_WR_SCALE, BST_CHECKED);
  page.SetInputValue(u"WeightReceive_fUnitWeight", u"0.25");
  CString reading(u"12.500");
  EXPECT_EQ(page.SendMessage(UM_SCALE_VALUE, reinterpret_cast<WPARAM>(&reading)), 1);
  EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), 12.5);
  // 12.5 at 0.25 a piece is 50 pieces, counted without any edit in the grid.
  EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), 50);
}

// The keyboard layout is switched at the start only if both hold: the user's settings ask for it
// and the page opens in mode 0, whose first cell takes the ticket. In the other modes the first
// cell is the worker's, where the usual layout is needed.
TEST_F(WeightReceiverSaveE2eTest, TheStartUpStylesTheLinkSizesTheModeItemsAndFocusesTheFirstCell) {
  struct Case {
    const char16_t* mode;
    const char16_t* keyboard;
    bool switched;
  };
  for (const Case& c : {Case{u"0", u"TRUE", true}, Case{u"0", u"FALSE", false}, Case{u"1", u"TRUE", false}}) {
    SCOPED_TRACE(CString(c.mode).ToUtf8() + " " + CString(c.keyboard).ToUtf8());
    SetGlobal(u"工序收发类型", c.mode);
    CDlgWeightReceiverNew::LastAppliedMode() = -1;
    WriteIniValue(u"AUTO_CHANGE_KEYBOARD", u"AUTO_CHANGE_KEYBOARD", c.keyboard, theApp().m_strUserIniPath);
    // The counter runs on for the whole process, so the test compares the difference and not the
    // count itself.
    const int before = KeyboardLayoutActivations();
    CDlgWeightReceiverNew& page = Open();
    EXPECT_EQ(KeyboardLayoutActivations() - before, c.switched ? 1 : 0);
    EXPECT_FALSE(IsLoadingDialogShown());
    EXPECT_EQ(page.HelpLink().CurrentColour(), static_cast<COLORREF>(0xE48627));
    auto* modes = static_cast<CComboBox*>(page.GetDlgItem(IDC_WR_MODE));
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(modes->GetItemHeight(i), 20);
    // The first entry's cell is the one being edited.
    CBCGPGridItem* first = GetInputGridValueItem(page.InputGrid(), c.mode[0] == u'0' ? u"cBarCode" : u"cUserID");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.InputGrid()->GetCurSelItem(), first);
  }
}

// A click switches the layout when it is on the input grid, in the ticket's row, in a real column,
// and the user's settings ask for it. The first case meets all four conditions and each later case
// breaks one of them.
TEST_F(WeightReceiverSaveE2eTest, AClickOnTheTicketCellSwitchesTheKeyboardLayoutAsTheUserAsks) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = Open();
  CJumpGrid* grid = page.InputGrid();
  // A key without a row gives -1, so that the ASSERT below can stop the test before clicks are
  // sent for a row that does not exist.
  const auto rowOf = [&](const char16_t* key) {
    CBCGPGridItem* item = GetInputGridValueItem(grid, key);
    return item ? item->GetParentRow()->GetRowId() : -1;
  };
  struct Case {
    const char* name;
    int control;  // 0: the input grid's
    int row;
    int column;
    const char16_t* keyboard;
    bool switched;
  };
  const int ticket = rowOf(u"cBarCode"), worker = rowOf(u"cUserID");
  ASSERT_GE(ticket, 0);
  for (const Case& c :
       {Case{"ticket", 0, ticket, 1, u"TRUE", true}, Case{"ticket, no switch asked", 0, ticket, 1, u"", false},
        Case{"worker", 0, worker, 1, u"TRUE", false}, Case{"another grid", 4711, ticket, 1, u"TRUE", false},
        Case{"no column", 0, ticket, -1, u"TRUE", false}}) {
    SCOPED_TRACE(c.name);
    WriteIniValue(u"AUTO_CHANGE_KEYBOARD", u"AUTO_CHANGE_KEYBOARD", c.keyboard, theApp().m_strUserIniPath);
    GridCellRecord cell;
    // The item is the ticket's in every case. The worker case therefore shows that the page goes
    // by the row number.
    cell.pItem = GetInputGridValueItem(grid, u"cBarCode");
    cell.nRow = c.row;
    cell.nColumn = c.column;
    const int before = KeyboardLayoutActivations();
    page.SendMessage(UM_GRID_CLICK, static_cast<WPARAM>(c.control ? c.control : grid->GetDlgCtrlID()),
                     reinterpret_cast<LPARAM>(&cell));
    EXPECT_EQ(KeyboardLayoutActivations() - before, c.switched ? 1 : 0);
  }
}

TEST_F(WeightReceiverSaveE2eTest, WithoutTheScaleBoxThePageTakesTheFramesDisplayAwayAtStartAndInModeTwo) {
  CStatic display;
  ASSERT_TRUE(display.Create(u"", WS_CHILD, CRect(0, 0, 80, 20), m_frame.get(), 4714));
  // The bytes are sent to the frame one by one, as a serial port delivers them, and the carriage
  // return ends the reading. The frame has handled them all when the loop ends, so the display's
  // text can be read at once.
  const auto weigh = [&](const char* bytes) {
    for (const char* p = bytes; *p; ++p)
      m_frame->SendMessage(UM_SERIAL_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)),
                           theApp().m_sysSet.m_serial.nPort);
    CString shown;
    display.GetWindowText(shown);
    return shown;
  };
  SetGlobal(u"工序收发使用电子秤", u"0");
  // The frame writes into its display until a page says otherwise.
  m_frame->SetScaleDisplay(display.m_hWnd, u"-", CString());
  EXPECT_EQ(weigh("4.5\r"), CString(u"4.5"));
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = Open();
  // The display still shows the 4.5: opening the page with the scale switched off has taken the
  // display from the frame, so the 5.5 is not written into it.
  EXPECT_EQ(weigh("5.5\r"), CString(u"4.5"));
  // Mode 2 clears the box and takes the display away again.
  m_frame->SetScaleDisplay(display.m_hWnd, u"-", CString());
  // The box is checked by hand, so that it is the change to mode 2 that has to clear it.
  page.CheckDlgButton(IDC_WR_SCALE, BST_CHECKED);
  auto* modes = static_cast<CComboBox*>(page.GetDlgItem(IDC_WR_MODE));
  modes->SetCurSel(2);
  Command(IDC_WR_MODE, CBN_SELCHANGE);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SCALE), BST_UNCHECKED);
  // The display shows the 5.5 that the frame had read before it got the display back. The 6.5
  // comes after the change to mode 2 and does not reach it.
  EXPECT_EQ(weigh("6.5\r"), CString(u"5.5"));
}

// A plain user's choice is kept in the application for the rest of the run, and the factory's
// setting is not written. It applies to plain users only, which is why the administrator and the
// start of a new run are tested after it.
TEST_F(WeightReceiverSaveE2eTest, APlainUsersChosenModeHoldsForTheRestOfTheRun) {
  SetGlobal(u"工序收发类型", u"1");
  {
    // The block ends the plain user's time: after it the administrator is logged in again and the
    // same run goes on.
    const PlainUser plain;
    ASSERT_EQ(Open().ReceiveType(), 1);
    ChooseMode(2);
    Close();
    // The next opening in this run takes the chosen mode; the factory's stays as it was.
    CDlgWeightReceiverNew& again = Open();
    // The page is new, so the 2 can only come from the choice kept in the application.
    EXPECT_EQ(again.ReceiveType(), 2);
    EXPECT_EQ(static_cast<CComboBox*>(again.GetDlgItem(IDC_WR_MODE))->GetCurSel(), 2);
    EXPECT_TRUE(GetInputGridValueItem(again.InputGrid(), u"nReceiptNum")->IsAllowEdit());
    EXPECT_FALSE(again.GetDlgItem(IDC_WR_SCALE)->IsWindowEnabled());
    EXPECT_EQ(ServiceValue(u"工序收发类型"), CString(u"1"));
    Close();
  }
  // The administrator works in the factory's mode.
  EXPECT_EQ(Open().ReceiveType(), 1);
  Close();
  // A new run has no chosen mode: the factory's again.
  theApp().m_runReceiveType.reset();
  // Together with the reset above this is the state of a program just started, so the plain user
  // gets the factory's 1 again.
  CDlgWeightReceiverNew::LastAppliedMode() = -1;
  const PlainUser plain;
  EXPECT_EQ(Open().ReceiveType(), 1);
  Close();
}

// The program's own settings list says 2 while the service says 1, which makes a write visible.
// The first opening of a run by the administrator writes the mode it opens with. A plain user's
// opening and a later one leave the service at 1, though the page opens in mode 2 in all three
// cases.
TEST_F(WeightReceiverSaveE2eTest, TheFirstOpeningInARunWritesTheModeOnlyForTheAdministrator) {
  struct Case {
    const char* name;
    bool plain;
    bool firstInRun;
    const char16_t* stored;  // on the service afterwards
  };
  for (const Case& c :
       {Case{"administrator, first opening", false, true, u"2"}, Case{"plain user, first opening", true, true, u"1"},
        Case{"administrator, a later opening", false, false, u"1"}}) {
    SCOPED_TRACE(c.name);
    SetGlobal(u"工序收发类型", u"1");
    // The settings the program holds say 2.
    CDBGlobalSetData* held = CDBGlobalSetList::GetShared()->FindByName(u"工序收发类型");
    ASSERT_NE(held, nullptr);
    // Changed in the shared list alone, with no request to the service.
    held->myValue = u"2";
    CDlgWeightReceiverNew::LastAppliedMode() = c.firstInRun ? -1 : 2;
    // The optional lets one loop run with and without the plain user. It ends with each turn, so
    // the next case starts as the administrator again.
    std::optional<PlainUser> plain;
    if (c.plain) plain.emplace();
    EXPECT_EQ(Open().ReceiveType(), 2);
    EXPECT_EQ(ServiceValue(u"工序收发类型"), CString(c.stored));
    // Closed before the turn ends and the user is restored, so the page closes under the user who
    // opened it.
    Close();
  }
  SetGlobal(u"工序收发类型", u"0");
}

// One page goes through the modes 0, 1, 2, 1, 0. Before each choice everything the mode should set
// is put into the opposite state, so a row, box or button that the mode forgets to set is found
// and does not pass by chance.
TEST_F(WeightReceiverSaveE2eTest, EachEntryModeSetsItsRowsTheScaleBoxTheRadiosAndTheAutoSaveItem) {
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive, true);
  const std::vector<CString> colourDetails = {u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
                                              u"cMatchClrCylinder"};
  // Takes the first list by value and adds to that copy, so the shared list of colour details can
  // go into several cases unchanged.
  const auto with = [](std::vector<CString> keys, const std::vector<CString>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    int mode;
    std::vector<CString> editable, readOnly;
    bool scale, radios;
  };
  const Case mode0{0,
                   {u"cBarCode", u"fReceiptWeight", u"cProName", u"cUserID", u"cJihao", u"fUnitGongJia",
                    u"WeightReceive_fUnitWeight"},
                   with({u"nReceiptNum", u"cChiMa", u"cWeaveOrder"}, colourDetails),
                   true,
                   false};
  const Case mode1{
      1,
      with({u"fReceiptWeight", u"cChiMa", u"cWeaveOrder", u"WeightReceive_fUnitWeight", u"nReceiptNum"}, colourDetails),
      {u"cBarCode"},
      true,
      true};
  const Case mode2{
      2,
      with({u"nReceiptNum", u"cChiMa", u"cWeaveOrder", u"WeightReceive_fUnitWeight", u"fReceiptWeight"}, colourDetails),
      {u"cBarCode"},
      false,
      true};
  // The page opened in mode 0: the first choice is the applied mode.
  int applied = 0;
  // The first choice repeats the mode the page opened in, which must still set the rows but
  // neither clear nor write. The others are real changes, and mode 1 is reached from below and
  // from above.
  for (const Case* c : {&mode0, &mode1, &mode2, &mode1, &mode0}) {
    SCOPED_TRACE(c->mode);
    // Every named row in the other state, a value in the order cell, a mark the write would replace.
    for (const auto& [keys, editable] : {std::pair{&c->editable, true}, std::pair{&c->readOnly, false}})
      for (const CString& key : *keys) {
        CBCGPGridItem* item = GetInputGridValueItem(page.InputGrid(), key);
        ASSERT_NE(item, nullptr) << key.ToUtf8();
        // Read-only where the mode should make it editable, and editable where the mode should
        // lock it.
        item->SetReadOnly(editable);
        item->AllowEdit(editable ? FALSE : TRUE);
      }
    page.SetInputValue(u"cWeaveOrder", u"KEEP");
    // 7 is no mode, so it can come from nowhere else. If it is still on the service after the
    // choice, the page has written nothing.
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(u"工序收发类型", CString(Server().FactoryCode()), u"7", u"测试"));
    page.CheckDlgButton(IDC_WR_SCALE, BST_CHECKED);
    ChooseMode(c->mode);
    for (const CString& key : c->editable) {
      CBCGPGridItem* item = GetInputGridValueItem(page.InputGrid(), key);
      EXPECT_FALSE(item->IsReadOnly()) << key.ToUtf8();
      EXPECT_TRUE(item->IsAllowEdit()) << key.ToUtf8();
    }
    for (const CString& key : c->readOnly) {
      CBCGPGridItem* item = GetInputGridValueItem(page.InputGrid(), key);
      EXPECT_TRUE(item->IsReadOnly()) << key.ToUtf8();
      EXPECT_FALSE(item->IsAllowEdit()) << key.ToUtf8();
    }
    // The colour is picked from its pop-up in every mode, never typed.
    EXPECT_FALSE(GetInputGridValueItem(page.InputGrid(), u"cMainClrName")->IsAllowEdit());
    EXPECT_EQ(page.GetDlgItem(IDC_WR_SCALE)->IsWindowEnabled() != FALSE, c->scale);
    // The box was checked before the choice. Modes 0 and 1 leave it checked, while mode 2, which
    // has no use for the scale, clears it.
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SCALE), c->scale ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_TRUE(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled());
    for (UINT radio : {IDC_WR_SEND, IDC_WR_RECEIVE})
      EXPECT_EQ(page.GetDlgItem(static_cast<int>(radio))->IsWindowEnabled() != FALSE, c->radios) << radio;
    EXPECT_EQ(page.IsMenuItemEnabled(CDlgWeightReceiverNew::AutoSaveMenuId()) != FALSE, c->mode == 0);
    // Another mode clears the rows and is written; the applied one again neither.
    const bool changed = c->mode != applied;
    // KEEP is lost with a real change of mode and survives when the applied mode is chosen again,
    // so a repeated choice cannot cost the user the entry.
    EXPECT_EQ(page.InputValue(u"cWeaveOrder"), changed ? CString() : CString(u"KEEP"));
    CString written;
    written.Format(u"%d", c->mode);
    EXPECT_EQ(ServiceValue(u"工序收发类型"), changed ? written : CString(u"7"));
    applied = c->mode;
  }
  SetGlobal(u"工序收发类型", u"0");
}

// Two rules meet at the radios: modes 1 and 2 enable them, and a receive-only process disables
// them. The process has to win, both when it is chosen and after each later change of mode.
TEST_F(WeightReceiverSaveE2eTest, AReceiveOnlyProcessForcesReceiveAndDisablesTheRadiosInEveryMode) {
  for (const char16_t* mode : {u"0", u"1", u"2"}) {
    SCOPED_TRACE(CString(mode).ToUtf8());
    SetGlobal(u"工序收发类型", mode);
    CDlgWeightReceiverNew& page = Open();
    page.OnProcessChanged(u"整烫");
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_RECEIVE), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SEND), BST_UNCHECKED);
    // Also after the mode is changed the ticket's process decides.
    for (int next : {0, 1, 2}) {
      // The three modes are gone through on the open page, so every starting mode is followed by
      // every other. Changing the mode must not enable 发出 for a process that cannot send.
      ChooseMode(next);
      for (UINT radio : {IDC_WR_SEND, IDC_WR_RECEIVE})
        EXPECT_FALSE(page.GetDlgItem(static_cast<int>(radio))->IsWindowEnabled()) << next << " " << radio;
    }
    Close();
  }
  SetGlobal(u"工序收发类型", u"0");
}

TEST_F(WeightReceiverSaveE2eTest, AProcessChangeKeepsABoundWorkerAndTakesTheStaffBoundToIt) {
  // A process nobody is bound to.
  CDBProcessList& processes = theApp().g_processList;
  // The service keeps the process between tests, so it is added only once. The list is then loaded
  // again to get the id the service has given it.
  if (!processes.FindByName(u"缝盘")) {
    CDBProcessData sewing;
    sewing.cName = u"缝盘";
    sewing.bSendReceive = 1;
    ASSERT_NE(sewing.RequestAdd(), 0);
    processes.DeleteAll();
    processes.RequestList(0);
  }
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenToSet();
  struct Case {
    const char* name;
    const char16_t* workerId;
    const char16_t* workerName;
    const char16_t* process;
    const char16_t* wantName;
  };
  // A worker bound to the new process stays, another gives way to the one bound, and where nobody
  // is bound the cell is emptied. The last case relies on the one before it: the process is
  // already 缝盘, so nothing is looked up and 李四 stays, though not bound to it.
  for (const Case& c : {Case{"a bound worker stays", u"zhangsan", u"张三", u"套口", u"张三"},
                        Case{"another worker gives way to the one bound", u"zhangsan", u"张三", u"整烫", u"王五"},
                        Case{"nobody bound empties the worker", u"wangwu", u"王五", u"缝盘", u""},
                        Case{"the same process again changes nothing", u"lisi", u"李四", u"缝盘", u"李四"}}) {
    SCOPED_TRACE(c.name);
    page.SetInputValue(u"cUserID", c.workerName);
    // The worker is set directly and without the handler, so that no earlier handling can change
    // the starting state of the case.
    page.m_strWorkerID = c.workerId;
    page.m_strWorkerName = c.workerName;
    page.SetInputValue(u"cProName", c.process);
    page.OnProcessChanged(c.process);
    EXPECT_EQ(page.InputValue(u"cUserID"), CString(c.wantName));
    EXPECT_EQ(page.m_strWorkerName, CString(c.wantName));
    EXPECT_EQ(page.m_strProcessName, CString(c.process));
    EXPECT_EQ(Text(IDC_WR_PROCESS), CString(c.process));
  }
}

// The typed name is compared as a whole and without regard to case. AMY LIN finds amy, while Amy
// alone is just part of the name and ends with no worker.
TEST_F(WeightReceiverSaveE2eTest, AWorkerTypedInAnyCaseIsFound) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenToSet();
  page.m_mapStaffNames.emplace(u"amy", u"Amy Lin");
  struct Case {
    const char16_t* typed;
    const char16_t* wantId;
  };
  for (const Case& c : {Case{u"Amy Lin", u"amy"}, Case{u"AMY LIN", u"amy"}, Case{u"amy lin", u"amy"},
                        Case{u"张三", u"zhangsan"}, Case{u"Amy", u""}}) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    page.SetInputValue(u"cUserID", c.typed);
    page.OnInputEdited(u"cUserID", c.typed);
    EXPECT_EQ(page.m_strWorkerID, CString(c.wantId));
  }
}

// The options have an order of precedence: a loaded order gives its processes, without an order
// the worker's bindings count, and with neither all processes are offered. An unknown worker gets
// none, which is different from having no worker at all.
TEST_F(WeightReceiverSaveE2eTest, TheProcessOptionsComeFromTheOrderOrTheWorkersBindingsOrAllProcesses) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenToSet();
  const auto options = [&] {
    std::vector<CString> texts;
    CBCGPGridItem* item = GetInputGridValueItem(page.InputGrid(), u"cProName");
    for (int i = 0; item && i < item->GetOptionCount(); ++i) texts.push_back(item->GetOption(i));
    return texts;
  };
  struct Case {
    const char* name;
    const char16_t* order;
    const char16_t* workerId;
    const char16_t* workerText;  // in the cell
    bool all;                    // every process
    std::vector<CString> want;
  };
  const Case cases[] = {
      {"no order, no worker", u"", u"", u"", true, {}},
      {"the worker's bindings", u"", u"zhangsan", u"张三", false, {u"横机", u"套口"}},
      {"a worker's code typed", u"", u"", u"zhangsan", false, {u"横机", u"套口"}},
      {"a worker nobody knows", u"", u"", u"nobody", false, {}},
      {"the order's processes", kOrder, u"wangwu", u"王五", false, {u"横机", u"套口", u"整烫"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.SetInputValue(u"cWeaveOrder", c.order);
    // The order cases run last, since an order once loaded would decide the options of the cases
    // after it.
    if (*c.order) page.OnInputEdited(u"cWeaveOrder", c.order);
    page.SetInputValue(u"cUserID", c.workerText);
    // In the third case only the cell has a text and no id is set, so the page has to find the
    // worker from the code typed there.
    page.m_strWorkerID = c.workerId;
    page.SetInputValue(u"cProName", u"包装");
    page.RefreshProcessOptions();
    const std::vector<CString> want = c.all ? theApp().g_processList.GetNames() : c.want;
    EXPECT_EQ(options(), want);
    // A process outside the options gives way to the first of them; without options the cell is empty.
    const bool kept = std::find(want.begin(), want.end(), CString(u"包装")) != want.end();
    const CString process = kept ? CString(u"包装") : want.empty() ? CString() : want.front();
    EXPECT_EQ(page.InputValue(u"cProName"), process);
    if (!kept) {
      EXPECT_EQ(page.m_strProcessName, process);
    }
  }
}

TEST_F(WeightReceiverSaveE2eTest, PiecesAtARateAndAUnitWeightGiveTheWageAndTheWeight) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenToSet();
  struct Case {
    const char16_t* rate;
    const char16_t* unit;
    const char16_t* pieces;
    double wage, weight;
  };
  // 10 pieces at 1.5 are a wage of 15 and at 0.3 a weight of 3. With 0 pieces both are 0. Without
  // a rate the wage is 0, but the weight still follows: 4 at 0.25 is 1.
  for (const Case& c : {Case{u"1.5", u"0.3", u"10", 15.0, 3.0}, Case{u"1.5", u"0.3", u"0", 0.0, 0.0},
                        Case{u"", u"0.25", u"4", 0.0, 1.0}}) {
    SCOPED_TRACE(CString(c.pieces).ToUtf8());
    page.SetInputValue(u"fUnitGongJia", c.rate);
    page.SetInputValue(u"WeightReceive_fUnitWeight", c.unit);
    page.SetInputValue(u"nReceiptNum", c.pieces);
    page.OnInputEdited(u"nReceiptNum", c.pieces);
    EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"WeightReceive_fZongGongJia")), c.wage);
    EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), c.weight);
  }
}

// The rate comes from the order's chain and belongs to the process chosen, so it has to be looked
// up again when either changes. The wage follows each time from the 12 pieces, first 12 at 1.25 =
// 15.
TEST_F(WeightReceiverSaveE2eTest, TheRateIsTheChosenProcesssRateOfTheOrder) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenAt(u"套口", true);
  auto number = [&](const char16_t* key) { return DBLeadingReal(page.InputValue(key)); };
  // M01's chain: 横机 3.5, 套口 1.25, 整烫 0.8.
  page.SetInputValue(u"cWeaveOrder", kOrder);
  page.OnInputEdited(u"cWeaveOrder", kOrder);
  ASSERT_EQ(page.m_strOrderCode, CString(kOrder));
  EXPECT_DOUBLE_EQ(number(u"fUnitGongJia"), 1.25);
  page.SetInputValue(u"nReceiptNum", u"12");
  page.OnInputEdited(u"nReceiptNum", u"12");
  EXPECT_DOUBLE_EQ(number(u"WeightReceive_fZongGongJia"), 15.0);
  // Scrolls the rate's row into view for the screenshot.
  if (CBCGPGridRow* rate = FindInputGridRow(page.InputGrid(), u"fUnitGongJia")) page.InputGrid()->EnsureVisible(rate);
  loom::ui::testing::SaveScreenshot(page, "piecework_rate");
  struct Case {
    const char16_t* process;
    double rate;
  };
  // None of the cases repeats the process chosen before it, so every one is a real change. The
  // last one returns to 套口 and must find its 1.25 again.
  for (const Case& c : {Case{u"整烫", 0.8}, Case{u"横机", 3.5}, Case{u"套口", 1.25}}) {
    SCOPED_TRACE(CString(c.process).ToUtf8());
    page.SetInputValue(u"cProName", c.process);
    page.OnInputEdited(u"cProName", c.process);
    EXPECT_DOUBLE_EQ(number(u"fUnitGongJia"), c.rate);
    EXPECT_DOUBLE_EQ(number(u"WeightReceive_fZongGongJia"), 12 * c.rate);
  }
  // A worker change that keeps the process keeps its rate; a typed rate stays until then.
  page.SetInputValue(u"fUnitGongJia", u"2");
  page.OnInputEdited(u"fUnitGongJia", u"2");
  // 12 pieces at the typed rate of 2: the wage follows a typed rate as it does one from the order.
  EXPECT_DOUBLE_EQ(number(u"WeightReceive_fZongGongJia"), 24.0);
  // Another order without the process: no rate of the last one is left.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"NR01\",\"cCusCode\":\"KH001\",\"cKuanhao\":\"NR-K\",\"isChecked\":1}}", u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  page.SetInputValue(u"cWeaveOrder", u"NR01");
  page.OnInputEdited(u"cWeaveOrder", u"NR01");
  // The new order has no chain. The rate falls to 0, because the typed 2 would otherwise be paid
  // for an order it was not meant for.
  EXPECT_DOUBLE_EQ(number(u"fUnitGongJia"), 0.0);
}

// A size looks up its unit weight in the chosen colour group. In mode 1 the weighed weight is the
// fact and the pieces are counted from it; in mode 2 the pieces are the fact and the weight is
// estimated. So the same pick changes different cells in the two modes.
TEST_F(WeightReceiverSaveE2eTest, ASizePickedKeepsWhatWasTypedOrWeighed) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = OpenAt(kSendReceive, true);
  auto number = [&](const char16_t* key) { return DBLeadingReal(page.InputValue(key)); };
  page.SetInputValue(u"cWeaveOrder", kOrder);
  page.OnInputEdited(u"cWeaveOrder", kOrder);
  ASSERT_EQ(page.m_strOrderCode, CString(kOrder));
  const auto pick = [&](const char16_t* size) {
    page.SetInputValue(u"cChiMa", size);
    page.OnInputEdited(u"cChiMa", size);
  };
  // By weight, a size whose unit weight is not known (no group picked yet, or none for it) keeps both.
  page.SetInputValue(u"WeightReceive_fUnitWeight", u"0.5");
  page.SetInputValue(u"fReceiptWeight", u"2");
  // S is picked while no group is chosen, and XL after group 1 is chosen but without a weight for
  // that size. Both ways of not knowing the unit weight must leave the typed 0.5 and the weighed 2
  // alone.
  for (const char16_t* size : {u"S", u"XL"}) {
    if (CString(size) == u"XL") page.SelectColorGroup(1);
    pick(size);
    EXPECT_DOUBLE_EQ(number(u"WeightReceive_fUnitWeight"), 0.5);
    EXPECT_DOUBLE_EQ(number(u"fReceiptWeight"), 2.0);
  }
  // A known one gives its unit weight; the weighed weight stays and the pieces follow from it.
  pick(u"S");  // group 1, S: 0.189 + 0.084
  EXPECT_NEAR(number(u"WeightReceive_fUnitWeight"), 0.273, 1e-9);
  EXPECT_DOUBLE_EQ(number(u"fReceiptWeight"), 2.0);
  // 2 / 0.273 = 7.33, rounded to 7 pieces.
  EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), 7);
  // By count the estimate is the pieces at the size's unit weight.
  SetGlobal(u"工序收发类型", u"2");
  // The page that "page", "number" and "pick" refer to is deleted here, so the rest of the test
  // works with the new page directly.
  CDlgWeightReceiverNew& counted = OpenAt(kSendReceive, true);
  counted.SetInputValue(u"cWeaveOrder", kOrder);
  counted.OnInputEdited(u"cWeaveOrder", kOrder);
  counted.SelectColorGroup(1);
  counted.SetInputValue(u"nReceiptNum", u"10");
  counted.SetInputValue(u"cChiMa", u"M");
  counted.OnInputEdited(u"cChiMa", u"M");
  // 10 pieces come to 3.15, which is a unit weight of 0.315 for size M in group 1.
  EXPECT_NEAR(DBLeadingReal(counted.InputValue(u"fReceiptWeight")), 3.15, 1e-9);
}

TEST_F(WeightReceiverSaveE2eTest, ATicketFillsTheCellsWithOrWithoutTheMachineWeight) {
  CDlgWeightReceiverNew& page = OpenToSet();
  page.m_nColorGroup = 2;
  // The unit weights are laid down here by group and size. Size M has a weight only in group 1,
  // while group 2 is the chosen one, so the 9.0 must not be used for it.
  page.m_mapUnitWeights = {{2, {{u"S", 0.25}}}, {1, {{u"M", 9.0}}}};
  struct Case {
    const char16_t* size;
    BOOL machine;
    double unit, weight;
  };
  // Without the machine weight the weight is the pieces at the unit weight: 10 at 0.25 is 2.5, and
  // 0 where no unit weight is known. With it the ticket's own 4.2 is taken in both cases, and the
  // unit weight is not changed by that.
  for (const Case& c : {Case{u"S", FALSE, 0.25, 2.5}, Case{u"S", TRUE, 0.25, 4.2}, Case{u"M", FALSE, 0.0, 0.0},
                        Case{u"M", TRUE, 0.0, 4.2}}) {
    SCOPED_TRACE(CString(c.size).ToUtf8() + (c.machine ? " with" : " without") + " the machine weight");
    CDBBarCodeRdData ticket;
    ticket.cWeaveOrder = kOrder;
    ticket.cChiMa = c.size;
    ticket.nQuantity = 10;
    ticket.dSJGXWeight = 4.2;
    ticket.cMainClrName = u"C03";
    ticket.cMatchClrInfo = u"米白";
    page.m_bUseMachineWeight = c.machine;
    page.FillInputFromTicket(ticket);
    EXPECT_EQ(page.InputValue(u"cWeaveOrder"), CString(kOrder));
    EXPECT_EQ(page.InputValue(u"cChiMa"), CString(c.size));
    EXPECT_EQ(page.InputValue(u"cMainClrName"), CString(u"C03"));
    EXPECT_EQ(page.InputValue(u"cMatchClrInfo"), CString(u"米白"));
    EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), 10);
    EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"WeightReceive_fUnitWeight")), c.unit);
    EXPECT_DOUBLE_EQ(DBLeadingReal(page.InputValue(u"fReceiptWeight")), c.weight);
  }
}

// Choosing a group the order does not have must not leave the colours of the group before in the
// cells, or a record would be saved with the wrong colour.
TEST_F(WeightReceiverSaveE2eTest, AColourGroupTheOrderDoesNotHaveEmptiesTheColours) {
  // An order of three colour groups, 0 to 2.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"TG3\",\"cKuanhao\":\"TG3-K\",\"cCusCode\":\"KH001\",\"isChecked\":1},\"details\":["
      u"{\"nRowNo\":0,\"nQuantity\":10,\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
      u"\"cMatchClrName\":\"C02\",\"cChiMa\":\"S\"},"
      u"{\"nRowNo\":1,\"nQuantity\":10,\"cMainClrName\":\"C03\",\"cMainClrInfo\":\"酒红\","
      u"\"cMatchClrName\":\"C02\",\"cChiMa\":\"S\"},"
      u"{\"nRowNo\":2,\"nQuantity\":10,\"cMainClrName\":\"C05\",\"cMainClrInfo\":\"墨绿\","
      u"\"cMatchClrName\":\"C06\",\"cChiMa\":\"S\"}]}",
      u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = OpenToSet();
  page.SetInputValue(u"cWeaveOrder", u"TG3");
  page.OnInputEdited(u"cWeaveOrder", u"TG3");
  ASSERT_EQ(page.m_strOrderCode, CString(u"TG3"));
  EXPECT_EQ(ColorPopupRows(page.m_orderInfo.colorRows).size(), 3u);
  struct Case {
    int group;
    const char16_t* main;
    const char16_t* info;
    const char16_t* match;
  };
  // Groups with and without colours take turns, so each empty result follows a filled one. Group 0
  // is a real group here, so 0 cannot be used to mean that none was chosen.
  for (const Case& c : {Case{2, u"C05", u"墨绿", u"C06"}, Case{5, u"", u"", u""}, Case{0, u"C01", u"藏青", u"C02"},
                        Case{-1, u"", u"", u""}}) {
    SCOPED_TRACE(c.group);
    page.SelectColorGroup(c.group);
    // The number is kept as it was given, even when the order has no such group.
    EXPECT_EQ(page.m_nColorGroup, c.group);
    EXPECT_EQ(page.InputValue(u"cMainClrName"), CString(c.main));
    EXPECT_EQ(page.InputValue(u"cMainClrInfo"), CString(c.info));
    EXPECT_EQ(page.InputValue(u"cMatchClrName"), CString(c.match));
    // The order was posted without these three details, so they are empty for every group and must
    // not show anything left over.
    for (const char16_t* key : {u"cMainClrCylinder", u"cMatchClrInfo", u"cMatchClrCylinder"})
      EXPECT_EQ(page.InputValue(key), CString()) << CString(key).ToUtf8();
  }
}

TEST_F(WeightReceiverSaveE2eTest, TheMoreSettingsMenuHasItsItemsInOrderWithTheirMarks) {
  SetGlobal(u"工序收发使用电子秤", u"1");
  SetGlobal(u"工序收发超过加工单件数提醒", u"1");
  const CSysSetData saved = theApp().m_sysSet;
  theApp().m_sysSet.sys_AudioTip = 1;
  theApp().m_sysSet.sys_SendByBarCode = 0;
  theApp().m_sysSet.sys_RecvByBarCode = 1;
  struct Item {
    UINT id;
    const char16_t* text;
    bool checked;
  };
  const UINT autoSave = CDlgWeightReceiverNew::AutoSaveMenuId();
  struct User {
    const char16_t* id;
    int manager;
    bool warning;  // 重量预警设置 shown
  };
  // Two things give the right to the warning settings: the id admin, in any case, or the manager
  // flag. The first three users have one of them, and zhangsan has neither.
  for (const User& u :
       {User{u"admin", 0, true}, User{u"Admin", 0, true}, User{u"zhaoliu", 1, true}, User{u"zhangsan", 0, false}}) {
    SCOPED_TRACE(CString(u.id).ToUtf8());
    // Used here for its destructor, which restores the user at the end of the turn. The plain user
    // it sets is overwritten at once by the user of the case.
    const PlainUser restore;
    theApp().m_currentUser.cUserID = u.id;
    theApp().m_currentUser.isManager = u.manager;
    std::vector<Item> want = {
        {ID_WR_REWORK, u"次品/返工登记", false},      {IDC_WR_SCALE, u"使用电子秤", true},
        {ID_WR_SOUND, u"收发声音提示", true},         {ID_WR_OVER_ORDER_REMIND, u"收发超过加工单件数提醒", true},
        {autoSave, u"扫牌仔条码自动保存", false},     {ID_WR_SEND_BY_LABEL, u"烟治按包发出", false},
        {ID_WR_RECV_BY_LABEL, u"烟治按包收回", true}, {IDC_WR_MORE, u"字段显示设置", false}};
    if (u.warning) want.push_back({ID_WR_WEIGHT_WARNING, u"重量预警设置", false});
    want.push_back({ID_WR_USE_MACHINE_WEIGHT, u"使用上机工序收发重量", false});
    // The menu belongs to the open page, so the reference is good until Close() at the end of the
    // turn.
    const CMenu& menu = Open().MoreSettingsMenu();
    // Checked before the loop, so that an item too many is noticed, which a loop over the expected
    // items alone would miss.
    ASSERT_EQ(menu.GetMenuItemCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(CString(want[i].text).ToUtf8());
      EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), want[i].id);
      CString text;
      menu.GetMenuString(want[i].id, text, MF_BYCOMMAND);
      EXPECT_EQ(text, CString(want[i].text));
      EXPECT_EQ(m_page->IsMenuChecked(want[i].id) != FALSE, want[i].checked);
    }
    Close();
  }
  theApp().m_sysSet = saved;
  SetGlobal(u"工序收发使用电子秤", u"0");
  SetGlobal(u"工序收发超过加工单件数提醒", u"0");
}

// The unit weight entered is compared with the 0.3 the order gives for the size, and may differ by
// 0.05. Beyond that the enforcement setting decides: 1 refuses with the fail sound, 0 asks the
// user.
TEST_F(WeightReceiverSaveE2eTest, AUnitWeightBeyondTheToleranceIsRefusedWithTheFailSound) {
  SetGlobal(u"工序收发类型", u"2");
  SetGlobal(u"重量预警_类型", u"1");
  SetGlobal(u"重量预警_数值", u"0.05");
  // The order's planned pieces are not what this test is about.
  SetGlobal(u"允许收发管理总件数超过发织单总件数", u"1");
  // Other questions of the save are answered with Yes, so that only the answer about the tolerance
  // decides a case.
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDYES);
  const CString refused = u"收发重量误差超过最大值，收发失败！", asked = u"收发重量误差超过最大值，继续收发？";
  struct Case {
    const char* name;
    const char16_t* enforced;
    const char16_t* unit;  // M01 weighs 0.3 a piece
    int answer;            // to the question, 0: none asked
    bool fail;
    const CString* box;  // null: none
    bool saved;
  };
  // 0.5 is 0.2 above the 0.3 and 0.2 is 0.1 below it, both beyond 0.05. 0.32 is off by 0.02 and is
  // saved without a question even under enforcement.
  for (const Case& c : {Case{"beyond, refused", u"1", u"0.5", 0, true, &refused, false},
                        Case{"beyond, asked, No", u"0", u"0.5", IDNO, false, &asked, false},
                        Case{"beyond, asked, Yes", u"0", u"0.2", IDYES, false, &asked, true},
                        Case{"within", u"1", u"0.32", 0, false, nullptr, true}}) {
    SCOPED_TRACE(c.name);
    SetGlobal(u"重量预警_权限", c.enforced);
    CDlgWeightReceiverNew& page = OpenAt(kSendReceive, true);
    page.SetInputValue(u"cWeaveOrder", kOrder);
    page.OnInputEdited(u"cWeaveOrder", kOrder);
    page.SelectColorGroup(1);
    page.SetInputValue(u"cChiMa", u"L");
    page.SetInputValue(u"nReceiptNum", u"1");
    page.SetInputValue(u"WeightReceive_fUnitWeight", c.unit);
    // Bound to the text of the question, so that the answer is not used up by another message box.
    if (c.answer) m_responder.AnswerMessageBoxContaining(u"收发重量误差", c.answer);
    m_voice->Clear();
    const size_t before = m_responder.Shown().size();
    Save();
    EXPECT_EQ(Played(u"Fail.wav"), c.fail);
    std::vector<CString> tolerance;
    // Only the boxes about the tolerance are collected, counted from before the save. Others may
    // appear without making the case fail.
    for (size_t i = before; i < m_responder.Shown().size(); ++i)
      if (m_responder.Shown()[i].text.Find(u"收发重量误差") >= 0) tolerance.push_back(m_responder.Shown()[i].text);
    EXPECT_EQ(tolerance, c.box ? std::vector<CString>{*c.box} : std::vector<CString>{});
    EXPECT_EQ(page.RecordRows().size(), c.saved ? 1u : 0u) << LastTip().ToUtf8();
    // A saved entry leaves the worker and the process for the next; a refused one stays whole.
    EXPECT_EQ(page.InputValue(u"cProName"), CString(kSendReceive));
    EXPECT_EQ(page.InputValue(u"cUserID"), CString(u"张三"));
    // After a save the order, size and pieces are emptied for the next entry. After a refusal or a
    // No they all stay, so the user can correct the weight and save again.
    EXPECT_EQ(page.InputValue(u"cWeaveOrder"), c.saved ? CString() : CString(kOrder));
    EXPECT_EQ(page.InputValue(u"cChiMa"), c.saved ? CString() : CString(u"L"));
    EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), c.saved ? 0 : 1);
    Close();
  }
  for (const char16_t* name :
       {u"重量预警_类型", u"重量预警_数值", u"重量预警_权限", u"允许收发管理总件数超过发织单总件数"})
    SetGlobal(name, u"0");
}

// The page decides from the service's counts whether a ticket is sent, received or refused, also
// when the same entry is used again without a new scan. The order is the test's own, so no record
// of another test can change its counts.
TEST_F(WeightReceiverSaveE2eTest, InTheTicketModeTheServiceCountsDecideEveryRecord) {
  // An order of its own, 100 pieces in packs of 10 along 横机 → 套口 → 整烫, with its tickets.
  CDBProcessList& processes = theApp().g_processList;
  if (processes.IsEmpty()) processes.RequestList(0);
  const std::vector<CString> names = {kSendReceive, u"套口", u"整烫"};
  for (const CString& name : names) ASSERT_NE(processes.FindByName(name), nullptr) << name.ToUtf8();
  CDBProset_WeavList chain;
  // The loop runs once more than there are processes. That last turn makes the start of the chain,
  // a link from no process to 横机. The others lead from 横机 to 套口, from 套口 to 整烫, and from 整烫 to
  // none.
  for (size_t i = 0; i <= names.size(); ++i) {
    const bool start = i == names.size();
    auto link = std::make_unique<CDBProset_WeavData>();
    link->nProcessID = start ? 0 : processes.FindByName(names[i])->ID;
    link->cProcessName = start ? CString() : names[i];
    const CString next = start ? names.front() : i + 1 < names.size() ? names[i + 1] : CString();
    link->nNextProcessID = next.IsEmpty() ? 0 : processes.FindByName(next)->ID;
    link->cNextProcessName = next;
    // release() hands the link over to the list, so the unique_ptr must not delete it as well.
    chain.AddTail(link.release());
  }
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"TZ1\",\"cKuanhao\":\"TZ-K\",\"cCusCode\":\"KH001\",\"isChecked\":1,"
      u"\"nTotalQuantity\":100,\"nQuantityPerPack\":10},\"details\":[{\"nRowNo\":1,\"nQuantity\":100,"
      u"\"cMainClrName\":\"C01\",\"cChiMa\":\"S\"}],\"prosetWeavList\":" +
          chain.ToJson() + u"}",
      u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  CString message;
  CDBBarCodeRdData::RequestGenerate(u"TZ1", message);
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"TZ1"));
  // The steps need two tickets with separate histories. Without them the test stops here, before
  // GetAtIndex is asked for a ticket that is not there.
  ASSERT_GE(tickets.GetCount(), 2);
  const CString first = tickets.GetAtIndex(0)->cBarCode, second = tickets.GetAtIndex(1)->cBarCode;
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDYES);
  // A step on the entry of the step before (the page holds its ticket), or a new scan.
  struct Step {
    const char* name;
    bool again;
    const char16_t* process;
    const char16_t* worker;
    const CString* code;
    const char16_t* previousRule;  // (扫码)前道工序未收回时
    const char* refusedPath;       // a count the service refuses
    int want;
    int type;             // of an accepted record, posted
    const char16_t* tip;  // of a refusal
  };
  // The first ticket is sent and received at 横机, so it may go on to 套口 in the last step. The
  // second is received at 整烫 alone, so 套口 refuses it while the rule about the previous process is
  // 0. The refused count in between uses the first ticket and leaves no record.
  const Step steps[] = {
      {"a ticket's first record sends", false, kSendReceive, u"张三", &first, u"1", nullptr, 1, 0, nullptr},
      {"its second receives", true, kSendReceive, u"张三", &first, u"1", nullptr, 1, 1, nullptr},
      {"its third is refused", true, kSendReceive, u"张三", &first, u"1", nullptr, 0, 0, u"条码已收发！"},
      {"a receive-only process receives", false, u"整烫", u"王五", &second, u"1", nullptr, 1, 1, nullptr},
      {"and only once", true, u"整烫", u"王五", &second, u"1", nullptr, 0, 0, u"条码已收发！"},
      {"not received at the previous process", false, u"套口", u"张三", &second, u"0", nullptr, 0, 0,
       u"此条码上一道工序没有收回，禁止收发！"},
      {"a count the service refuses", false, u"套口", u"张三", &first, u"0", "/order/trans/get/barcode/trans/num", 0, 0,
       kTransCountFailed},
      {"received at the previous process", false, u"套口", u"张三", &first, u"0", nullptr, 1, 0, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SetGlobal(u"(扫码)前道工序未收回时", step.previousRule);
    // A step with "again" keeps the page and its ticket, so the page has to ask the service anew
    // and not rely on what it learned at the scan.
    if (!step.again) {
      OpenToSet();
      m_page->SetInputValue(u"cProName", step.process);
      m_page->OnProcessChanged(step.process);
      m_page->SetInputValue(u"cUserID", step.worker);
      m_page->OnInputEdited(u"cUserID", step.worker);
      Scan(*step.code);
    }
    CDlgWeightReceiverNew& page = *m_page;
    ASSERT_EQ(page.m_strOrderCode, CString(u"TZ1")) << LastTip().ToUtf8();
    ASSERT_EQ(page.m_strProcessName, CString(step.process));
    // Laid down after the scan, so that a request of the scan does not use it up and the refusal
    // meets the building of the record.
    if (step.refusedPath) NextReply(step.refusedPath, u"拒绝");
    CloseTips();
    CDBTransceiveRecordsData record;
    // 1 means that the record is complete and may be saved; 0 means that it was refused with a
    // tip.
    ASSERT_EQ(page.BuildTransRecord(record), step.want) << LastTip().ToUtf8();
    if (step.want != 1) {
      EXPECT_EQ(LastTip(), CString(step.tip));
      continue;
    }
    EXPECT_EQ(record.nRecordType, step.type);
    EXPECT_EQ(record.cBarCode, *step.code);
    // The order is packed in tens, so each ticket stands for 10 pieces.
    EXPECT_EQ(record.nReceiptNum, 10);
    CString refusal;
    // BuildTransRecord only fills the record. The test saves it, so that the next step finds it in
    // the counts.
    ASSERT_NE(record.RequestSave(refusal), 0) << refusal.ToUtf8();
    EXPECT_GT(Recorded(*step.code, step.process, step.type), 0);
  }
  SetGlobal(u"(扫码)前道工序未收回时", u"1");
}

TEST_F(WeightReceiverSaveE2eTest, TheEntryTipsStayForTheirTimes) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = OpenToSet();
  struct Case {
    const char* name;
    // Each action is a function run inside the loop, after the old tips are closed, so the tip and
    // its time belong to this action.
    std::function<void()> act;
    const char16_t* tip;
    int ms;
  };
  const Case cases[] = {
      {"a weight without a unit weight",
       [&] {
         page.SetInputValue(u"WeightReceive_fUnitWeight", CString());
         page.SetInputValue(u"nReceiptNum", u"7");
         page.OnInputEdited(u"fReceiptWeight", u"1.12");
       },
       u"单件重量不存在或不能为零!", 3000},
      {"an unknown process", [&] { page.OnProcessChanged(u"不存在的工序"); }, u"获取工序信息失败，请重试！", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    c.act();
    ASSERT_EQ(LastTip(), CString(c.tip));
    // The most recent alert is the last one in the list. Its time is in milliseconds, so the tips
    // stay for 3 and 2 seconds.
    EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().back()->GetAutoCloseTime(), c.ms);
  }
  // Nothing changed with the tip.
  EXPECT_EQ(DBLeadingInt(page.InputValue(u"nReceiptNum")), 7);
}

// The auto-save setting applies to mode 0 alone but is kept in the others. The item stays marked
// while greyed, and the return to mode 0 at the end finds it working again without another pick.
TEST_F(WeightReceiverSaveE2eTest, OutsideTheTicketModeTheAutoSaveItemIsGreyedButKeepsItsMark) {
  SetGlobal(u"工序收发扫条码自动保存", u"1");
  CDlgWeightReceiverNew& page = Open();
  const UINT autoSave = CDlgWeightReceiverNew::AutoSaveMenuId();
  // Mode 0 comes last, because the page opened in it: this way each choice is a real change, and
  // the last one shows that item and button return to their first state.
  for (int mode : {1, 2, 0}) {
    SCOPED_TRACE(mode);
    ChooseMode(mode);
    EXPECT_EQ(page.IsMenuItemEnabled(autoSave) != FALSE, mode == 0);
    EXPECT_TRUE(page.IsMenuChecked(autoSave));
    // 保存 is off only where the ticket saves itself.
    EXPECT_EQ(page.GetDlgItem(IDC_WR_SAVE)->IsWindowEnabled() != FALSE, mode != 0);
  }
  SetGlobal(u"工序收发扫条码自动保存", u"0");
  SetGlobal(u"工序收发类型", u"0");
}

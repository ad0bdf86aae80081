// The urgent and lock dialogs in the program's frame against loomserve: the level and the
// remembered note or reason they hand back, the refused empty reason, and loomserve setting the
// orders' flags from the requests built of their results.
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "DBRequests.h"
#include "DBWeavingOrderRd.h"
#include "DlgDesktop.h"
#include "DlgSetJiaJi.h"
#include "DlgSetLock.h"
#include "HttpHelpers.h"
#include "LoomdeskApp.h"
#include "ModalResponder.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "UserText.h"

namespace {

using loom::ui::testing::ModalResponder;

// Each test gets a fresh logged-in frame and an empty list of remembered texts for both dialogs,
// so the expected lists can be counted from nothing. A test then runs a dialog modally, reads its
// result members and the text store, and passes the results through Send to loomserve, where
// Stored reads the order back.
class OrderUrgentLockDialogsE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    ASSERT_TRUE(OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template));
    ASSERT_NE(GetUserTextStore(), nullptr);
    // The first pair of ids is where the urgent test looks for its notes, the second where the
    // lock test looks for its reasons. A text left there would prefill the edit and lengthen the
    // expected lists. The inner loop walks a local vector, so removing from the store does not
    // disturb it.
    for (auto [dialog, control] : {std::pair{1038, 4166}, std::pair{1040, 4167}}) {
      std::vector<CString> texts;
      GetUserTextStore()->GetTexts(dialog, control, texts);
      for (const CString& text : texts) GetUserTextStore()->RemoveText(dialog, control, text);
    }
  }
  static std::vector<CString> Remembered(int dialog, int control) {
    std::vector<CString> texts;
    GetUserTextStore()->GetTexts(dialog, control, texts);
    return texts;
  }
  // The control the dialog's focus is in (offscreen the window itself need not be active).
  static bool HasFocus(CWnd& dialog, CWnd& control) {
    // The focus may sit in a child of the control's widget, so descendants count as well; the
    // equality test is still needed because isAncestorOf is false for the widget itself.
    const QWidget* focus = dialog.GetWidget()->focusWidget();
    return focus && (focus == control.GetWidget() || control.GetWidget()->isAncestorOf(focus));
  }
  static CString Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
  }
  // The number is pasted into the JSON unescaped, so it must hold no quote or backslash. Gives the
  // new order's id out of the reply's data, or 0 when no result came back, which the callers stop
  // on with ASSERT_GT.
  static long long AddOrder(const std::string& number) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString::FromUtf8(R"({"rd":{"cWeaveOrder":")" + number +
                          R"(","cKuanhao":"K-UL","nTotalQuantity":10},"details":[{"nRowNo":0,"nQuantity":10,)"
                          R"("cMainClrName":"C01","cChiMa":"M"}]})"),
        CString(), TRUE));
    EXPECT_TRUE(added && added->IsSuccess());
    return added ? _wtoi(added->data) : 0;
  }
  // The batch body the order search sends with a dialog's results.
  static BOOL Send(const CString& path, const CString& memo, int type, long long id) {
    // Just the numbers go through Format; the note is joined on afterwards, so a percent sign in
    // it is not read as a format. Type 2 and id 7 give ,"ntype":2,"ids":[7]} whose last brace
    // closes the object opened in the body below.
    CString numbers;
    numbers.Format(u",\"ntype\":%d,\"ids\":[%lld]}", type, id);
    const CString body =
        u"{\"cmemo\":" + DBJsonQuoted(memo) + u",\"cucode\":" + DBJsonQuoted(theApp().g_factoryCode) + numbers;
    CString reply;
    return HttpPostGetText(path, body, &reply, CString(), TRUE);
  }
  static CString Stored(const std::string& number, const CString& field) {
    CDBWeavingOrderRd rd;
    return rd.RequestOne(CString::FromUtf8(number)) ? rd.GetValue(field) : CString(u"<none>");
  }
};

// The rows must run in this order, because the store is not cleared between them: each row opens
// with the first text remembered by the row before it.
TEST_F(OrderUrgentLockDialogsE2eTest, TheUrgentDialogGivesTheLevelAndTheTrimmedRememberedNote) {
  const struct {
    const char* name;
    int pick;               // level index chosen, -1 untouched
    const char16_t* typed;  // null: left as opened
    const char16_t* opened;
    // One more than the list index: picking index 2 gives 3, and an untouched list stays at index
    // 0 and gives 1.
    int level;
    const char16_t* memo;
    // Newest first and without duplicates: accepting 赶货 again in the third row still leaves one
    // entry.
    std::vector<CString> remembered;
    const char* screenshot;
  } runs[] = {
      {"OK at once without remembered notes", -1, nullptr, u"", 1, u"", {}, nullptr},
      {"a note typed with blanks", 2, u"  赶货  ", u"", 3, u"赶货", {u"赶货"}, nullptr},
      {"OK at once takes the first remembered note", -1, nullptr, u"赶货", 1, u"赶货", {u"赶货"}, "set_jiaji"},
      {"a later note comes first", 1, u"客户催单 ", u"赶货", 2, u"客户催单", {u"客户催单", u"赶货"}, nullptr},
      {"an empty note is accepted and not remembered", 0, u"   ", u"客户催单", 1, u"", {u"客户催单", u"赶货"}, nullptr},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    CDlgSetJiaJi dialog(m_frame.get());
    // Has to be set up before DoModal, which does not return until the dialog closes. The callback
    // sees the open dialog, so it checks the opening state first and changes the controls after
    // that.
    m_responder.AnswerDialog("CDlgSetJiaJi", IDOK, [&](CWnd& window) {
      auto& d = dynamic_cast<CDlgSetJiaJi&>(window);
      EXPECT_EQ(d.m_comboLevel.GetCount(), 3);
      EXPECT_EQ(d.m_comboLevel.GetCurSel(), 0);
      EXPECT_EQ(Text(d.m_editMemo), CString(run.opened));
      EXPECT_TRUE(HasFocus(d, d.m_editMemo));
      if (run.pick >= 0) d.m_comboLevel.SetCurSel(run.pick);
      // In the last row the blanks replace the prefilled 客户催单, so the empty result shows that a
      // cleared note does not fall back to the remembered one.
      if (run.typed) d.m_editMemo.SetWindowText(run.typed);
      if (run.screenshot) loom::ui::testing::SaveScreenshot(d, run.screenshot);
      return 0;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nJiaJi, run.level);
    EXPECT_EQ(dialog.m_strJiaJiMemo, CString(run.memo));
    EXPECT_EQ(Remembered(1038, 4166), run.remembered);
  }

  // The order search's request with the last useful results: loomserve sets the flags.
  const long long id = AddOrder("JG-E2E-UL1");
  ASSERT_GT(id, 0);
  ASSERT_TRUE(Send(u"/order/mgn/urgent", u"客户催单", 2, id));
  // The ntype sent is stored as the level itself, here the 2 that the fourth row handed back.
  EXPECT_EQ(Stored("JG-E2E-UL1", u"nJiaJi"), CString(u"2"));
  EXPECT_EQ(Stored("JG-E2E-UL1", u"cJiaJiMemo"), CString(u"客户催单"));
}

TEST_F(OrderUrgentLockDialogsE2eTest, TheLockDialogRefusesABlankReasonAndRemembersTheTrimmedOne) {
  CDlgSetLock first(m_frame.get());
  m_responder.AnswerDialog("CDlgSetLock", IDOK, [&](CWnd& window) {
    auto& d = dynamic_cast<CDlgSetLock&>(window);
    EXPECT_EQ(Text(d.m_editMemo), CString());
    EXPECT_TRUE(HasFocus(d, d.m_editMemo));
    // Three blanks are not an empty string, so the refusal depends on the text being trimmed
    // before it is tested.
    d.m_editMemo.SetWindowText(u"   ");
    // Clears tips already open, so one found below must come from this click.
    CloseTips();
    // SendMessage returns after the handler has run, so the tip can be looked for straight away.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    bool tipped = false;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog()))
        tipped = tipped || tip->m_strText == u"锁定原因不能为空，请填写";
    EXPECT_TRUE(tipped);
    EXPECT_TRUE(d.IsWindowVisible());  // the dialog stays
    // Replaces the refused blanks, so that the IDOK which ends the dialog is accepted this time.
    d.m_editMemo.SetWindowText(u"  待确认 ");
    return 0;
  });
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.m_strLockMemo, CString(u"待确认"));
  EXPECT_EQ(Remembered(1040, 4167), (std::vector<CString>{u"待确认"}));

  // Next time the reason comes back; Cancel hands back nothing new.
  CDlgSetLock second(m_frame.get());
  m_responder.AnswerDialog("CDlgSetLock", IDOK, [&](CWnd& window) {
    auto& d = dynamic_cast<CDlgSetLock&>(window);
    EXPECT_EQ(Text(d.m_editMemo), CString(u"待确认"));
    loom::ui::testing::SaveScreenshot(d, "set_lock");
    return 0;
  });
  ASSERT_EQ(second.DoModal(), IDOK);
  EXPECT_EQ(second.m_strLockMemo, CString(u"待确认"));
  CDlgSetLock cancelled(m_frame.get());
  m_responder.AnswerDialog("CDlgSetLock", IDCANCEL, [&](CWnd& window) {
    dynamic_cast<CDlgSetLock&>(window).m_editMemo.SetWindowText(u"不要");
    return 0;
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // 不要 was typed before Cancel and is absent here, so the reason is remembered on OK and not while
  // typing.
  EXPECT_EQ(Remembered(1040, 4167), (std::vector<CString>{u"待确认"}));

  const long long id = AddOrder("JG-E2E-UL2");
  ASSERT_GT(id, 0);
  ASSERT_TRUE(Send(u"/order/mgn/lock", second.m_strLockMemo, 0, id));
  // Here ntype 0 goes with a stored flag of 1, unlike the urgent request, where the number sent is
  // the number stored.
  EXPECT_EQ(Stored("JG-E2E-UL2", u"nLock"), CString(u"1"));
  EXPECT_EQ(Stored("JG-E2E-UL2", u"cLockmemo"), CString(u"待确认"));
  // A blank reason is refused by loomserve too.
  EXPECT_FALSE(Send(u"/order/mgn/lock", u"  ", 0, id));
}

}  // namespace

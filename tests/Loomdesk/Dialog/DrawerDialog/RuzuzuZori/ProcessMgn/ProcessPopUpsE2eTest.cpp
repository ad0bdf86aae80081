// The pop-ups that weigh, set the weight warnings and assign tasks, opened over the real frame
// against loomserve, and the scan lists' grid passing its row buttons' command on.
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BarCodeGridCtrl.h"
#include "ColorControls.h"
#include "DBGlobalSet.h"
#include "DlgAssignBarCode.h"
#include "DlgInputWeight.h"
#include "DlgWeightWarningSet.h"
#include "FunctionPageCache.h"
#include "HttpUrl.h"
#include "RegisteredMessages.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "StandardResult.h"
#include "TabDialog.h"

namespace {

using loom::ui::testing::SaveScreenshot;

// Holds what the pop-up tests share: a frame opened before every test, to serve as the dialogs'
// parent, and helpers that write and read the stored settings, have a coming request refused and
// hand a key to a control. DoModal blocks, so a test first queues a callback with AnswerDialog.
// The callback works on the open dialog's controls, and the results are checked there or once
// DoModal has returned.
class ProcessPopUpsE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  ProcessPopUpsE2eTest() : RuzuzuZoriFrameE2eFixture("processpopups") {}
  // A frame that does not open is a fatal failure here, and GoogleTest then skips the test body,
  // so the tests use m_frame without checking it.
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    ASSERT_TRUE(OpenFrame());
  }
  // Has the test service refuse the nth request to the path. Call it right before the action under
  // test, so that no request of the test's own preparation to the same path uses up the count.
  static void RefuseNth(const char16_t* path, int nth) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"n", nth) + HttpQueryParam(u"mesg", u"拒绝"), FALSE,
        u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // Writes the settings one by one under the application's factory code. A failed write ends this
  // helper only: the calling test goes on with the failure recorded.
  static void Store(const std::vector<std::pair<const char16_t*, const char16_t*>>& settings) {
    for (const auto& [name, value] : settings)
      ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, theApp().g_factoryCode, value, CString()));
  }
  // Reads the settings in the order of kWeightWarningSettings, so the expected lists in the tests
  // run type, ratio, value, permission.
  static std::vector<CString> Stored() {
    std::vector<CString> values;
    for (const char16_t* name : kWeightWarningSettings) values.push_back(CDBGlobalSetData::RequestValue(name));
    return values;
  }
  // Hands a key press straight to PreTranslateMessage, as the message loop would. Nothing is
  // queued, so neither focus nor a running loop matters, and the result tells whether the dialog
  // consumed the key.
  static BOOL Press(CWnd& dialog, UINT target, UINT key) {
    MSG msg{};
    msg.hwnd = dialog.GetDlgItem(static_cast<int>(target))->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return static_cast<CWnd&>(dialog).PreTranslateMessage(&msg);
  }
  static CString Text(CWnd& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
};

// The weight travels through the edit as text. A preset of 1.2345 is shown as 1.23, and confirming
// it untouched returns 1.23, so the further decimals are gone. Typed text keeps its four decimals,
// and text that is no number gives 0, not the preset of 3.
TEST_F(ProcessPopUpsE2eTest, TheWeighingPopUpReturnsTheConfirmedWeight) {
  const struct {
    const char* name;
    double preset;
    const char16_t* typed;  // null: confirmed as shown
    // Return is pressed in the edit during the callback and has to be consumed.
    bool byEnter;
    double returned;
  } cases[] = {
      {"a preset shown with two decimals is returned so", 1.2345, nullptr, false, 1.23},
      {"typed with four decimals", 0.0, u"1.2345", false, 1.2345},
      {"Enter in the edit confirms", 0.0, u"2.5", true, 2.5},
      {"text that is no number", 3.0, u"abc", false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loom::ui::testing::ModalResponder responder;
    CDlgInputWeight dialog(m_frame.get());
    dialog.m_fWeight = c.preset;
    CString shown;
    bool closedByEnter = false;
    // The callback runs inside DoModal below, so the locals it captures by reference are still
    // alive then.
    responder.AnswerDialog(u"CDlgInputWeight", IDOK, [&](CWnd& wnd) {
      shown = Text(wnd, IDC_INPUT_WEIGHT_EDIT);
      if (c.typed) wnd.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, c.typed);
      // Escape does nothing.
      Press(wnd, IDC_INPUT_WEIGHT_EDIT, VK_ESCAPE);
      EXPECT_TRUE(wnd.IsWindowVisible());
      if (c.byEnter) {
        closedByEnter = Press(wnd, IDC_INPUT_WEIGHT_EDIT, VK_RETURN) != FALSE;
      }
      if (c.preset == 1.2345) SaveScreenshot(wnd, "input_weight");
      return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Comparing doubles with == is exact here, because the table holds the same literal.
    if (c.preset == 1.2345) {
      EXPECT_EQ(shown, CString(u"1.23"));
    }
    if (c.byEnter) {
      EXPECT_TRUE(closedByEnter);
    }
    EXPECT_DOUBLE_EQ(dialog.GetWeight(), c.returned);
  }
}

// Walks one round trip. The stored texts are reformatted for display, the ratio with one decimal
// (12.345 becomes 12.3) and the value with four (0.05 becomes 0.0500). OK then stores all four
// settings as shown, including those the user did not touch.
TEST_F(ProcessPopUpsE2eTest, TheGlobalWarningSettingsAreReadAndStoredWhole) {
  Store(
      {{u"重量预警_类型", u"2"}, {u"重量预警_比例", u"12.345"}, {u"重量预警_数值", u"0.05"}, {u"重量预警_权限", u"1"}});
  CDlgWeightWarningSet dialog(m_frame.get());
  dialog.m_nUseUnitWeight = 1;
  dialog.m_fUnitWeight = 0.4;
  m_responder.AnswerDialog(u"CDlgWeightWarningSet", IDOK, [&](CWnd& wnd) {
    // Type 0 selects the ratio button and type 1 the value button; the stored 2 is neither and
    // falls back to the ratio.
    EXPECT_EQ(wnd.IsDlgButtonChecked(IDC_WW_TYPE_RATIO), BST_CHECKED) << "type 2 reads as 0";
    EXPECT_EQ(Text(wnd, IDC_WW_RATIO), CString(u"12.3"));
    EXPECT_EQ(Text(wnd, IDC_WW_VALUE), CString(u"0.0500"));
    EXPECT_EQ(wnd.IsDlgButtonChecked(IDC_WW_ENFORCE), BST_CHECKED);
    // The unit-weight group is off in this mode whatever the members hold.
    for (UINT id :
         {IDC_WW_USE_UNIT, IDC_WW_UNIT_CAPTION, IDC_WW_UNIT_WEIGHT, IDC_WW_UNIT_WEIGHT_UNIT, IDC_WW_UNIT_GROUP})
      EXPECT_FALSE(wnd.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    EXPECT_TRUE(wnd.GetDlgItem(IDC_WW_UNIT_WEIGHT)->GetStyle() & ES_READONLY);
    // The unit labels follow the type.
    auto* percent = dynamic_cast<CColorStatic*>(wnd.GetDlgItem(IDC_WW_RATIO_UNIT));
    auto* kg = dynamic_cast<CColorStatic*>(wnd.GetDlgItem(IDC_WW_VALUE_UNIT));
    EXPECT_TRUE(percent->IsWindowEnabled());
    EXPECT_FALSE(kg->IsWindowEnabled());
    // All three bytes are 0x96, a grey of 150, 150, 150, so the blue-green-red order of a COLORREF
    // makes no difference.
    EXPECT_EQ(kg->GetTextColour(), static_cast<COLORREF>(0x969696));
    SaveScreenshot(wnd, "weight_warning");
    wnd.CheckDlgButton(IDC_WW_TYPE_RATIO, BST_UNCHECKED);
    wnd.CheckDlgButton(IDC_WW_TYPE_VALUE, BST_CHECKED);
    // CheckDlgButton changes the state without notifying the dialog, so the click is sent by hand;
    // the dialog switches its unit labels on it.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WW_TYPE_VALUE, BN_CLICKED), 0);
    EXPECT_FALSE(percent->IsWindowEnabled());
    EXPECT_EQ(percent->GetTextColour(), static_cast<COLORREF>(0x969696));
    EXPECT_TRUE(kg->IsWindowEnabled());
    wnd.CheckDlgButton(IDC_WW_ENFORCE, BST_UNCHECKED);
    return 0;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Type 1 for the value button, and 0 for the box unchecked above. The ratio has lost its last
  // two decimals, though nobody edited it.
  EXPECT_EQ(Stored(), (std::vector<CString>{u"1", u"12.3", u"0.0500", u"0"}));
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  EXPECT_FALSE(IsLoadingDialogShown());
}

// OK stores the settings one after another. When one is refused, those already stored are written
// back to their earlier values, the failure tip appears and the dialog stays open. In the case of
// the second store, type 1 goes through, the next store is refused and type 0 is written again;
// that write passes because just one request is refused.
TEST_F(ProcessPopUpsE2eTest, ARefusedStorePutsTheEarlierOnesBackAndStaysOpen) {
  const struct {
    const char* name;
    int refused;  // which store of the OK
    std::vector<CString> after;
  } cases[] = {
      // The type went out first and is put back; the ones after it never went.
      {"the second store", 2, {u"0", u"5.0", u"0.0200", u"0"}},
      // A refused first store (a user who may not change them) stores nothing.
      {"the first store", 1, {u"0", u"5.0", u"0.0200", u"0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in the form the dialog itself uses (5.0, 0.0200), so the stored texts can be
    // compared whole after a put-back.
    Store({{u"重量预警_类型", u"0"},
           {u"重量预警_比例", u"5.0"},
           {u"重量预警_数值", u"0.0200"},
           {u"重量预警_权限", u"0"}});
    // The failure tip of the case before has the same text and could otherwise satisfy the LastTip
    // check below.
    CloseTips();
    CDlgWeightWarningSet dialog(m_frame.get());
    bool stayedOpen = false;
    std::vector<CString> whileOpen;
    // The refused OK leaves the dialog open, so Cancel is what ends DoModal.
    m_responder.AnswerDialog(u"CDlgWeightWarningSet", IDCANCEL, [&](CWnd& wnd) {
      wnd.CheckDlgButton(IDC_WW_TYPE_RATIO, BST_UNCHECKED);
      wnd.CheckDlgButton(IDC_WW_TYPE_VALUE, BST_CHECKED);
      wnd.SetDlgItemText(IDC_WW_RATIO, u"8");
      wnd.CheckDlgButton(IDC_WW_ENFORCE, BST_CHECKED);
      RefuseNth(u"/basic/global/config/update", c.refused);
      wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      // SendMessage returns once the OK has been handled, so the state read here is its outcome.
      stayedOpen = wnd.IsWindowVisible() != FALSE;
      // Read before the Cancel, so the values show what the OK itself left behind.
      whileOpen = Stored();
      return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(whileOpen, c.after);
    EXPECT_EQ(LastTip(), CString(u"保存失败！"));
    EXPECT_FALSE(IsLoadingDialogShown());
  }
}

// In this mode the dialog takes its settings from the members and puts the confirmed ones back
// there. A checked unit weight of 0 is refused, and so is an unchecked one of 0.5. An unchecked
// -0.5 passes, so that rule asks for a weight above 0, not for one that differs from 0.
TEST_F(ProcessPopUpsE2eTest, ThePerOrderModeChecksTheUnitWeightAndSendsNothing) {
  const struct {
    const char* name;
    bool useUnit;
    const char16_t* unitWeight;
    const char16_t* prompt;  // null: accepted
  } cases[] = {
      {"checked without a weight", true, u"0", u"收发核算单件重量不允许为0，请返回修改"},
      {"a weight without the check", false, u"0.5", u"收发核算单件重量有填写但并未勾选，请返回修改"},
      {"a negative weight without the check", false, u"-0.5", nullptr},
      {"checked with a weight", true, u"0.3", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass, so the count at its end covers this dialog from opening to closing.
    ScopedRequestLog requests;
    // A new responder for each pass, since the accepted cases require that no message box was
    // shown.
    loom::ui::testing::ModalResponder responder;
    CDlgWeightWarningSet dialog(m_frame.get());
    dialog.m_bPerOrder = 1;
    dialog.m_nType = 1;
    dialog.m_fRatio = 5;
    dialog.m_fValue = 0.02;
    dialog.m_nPermission = 1;
    bool stayedOpen = false;
    // Cancel closes only a dialog that refused the OK. In the accepted cases the OK sent below has
    // already ended it, so DoModal returns IDOK.
    responder.AnswerDialog(u"CDlgWeightWarningSet", IDCANCEL, [&](CWnd& wnd) {
      EXPECT_EQ(wnd.IsDlgButtonChecked(IDC_WW_TYPE_VALUE), BST_CHECKED);
      wnd.CheckDlgButton(IDC_WW_USE_UNIT, c.useUnit ? BST_CHECKED : BST_UNCHECKED);
      wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WW_USE_UNIT, BN_CLICKED), 0);
      EXPECT_EQ(wnd.GetDlgItem(IDC_WW_UNIT_WEIGHT)->IsWindowEnabled() != FALSE, c.useUnit);
      // Setting the text works on a disabled edit too, which is how a weight without the check
      // comes about.
      wnd.SetDlgItemText(IDC_WW_UNIT_WEIGHT, c.unitWeight);
      // Two decimals on purpose: the global mode would cut the ratio to one.
      wnd.SetDlgItemText(IDC_WW_RATIO, u"7.25");
      wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      stayedOpen = wnd.IsWindowVisible() != FALSE;
      return 0;
    });
    const int result = dialog.DoModal();
    if (c.prompt) {
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(result, IDCANCEL);
      // Fatal, because back() on an empty list is undefined.
      ASSERT_FALSE(responder.MessageTexts().empty());
      EXPECT_EQ(responder.MessageTexts().back(), CString(c.prompt));
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(responder.MessageTexts().empty());
      EXPECT_DOUBLE_EQ(dialog.m_fRatio, 7.25) << "not rounded";
      EXPECT_EQ(dialog.m_nUseUnitWeight, c.useUnit ? 1 : 0);
    }
    EXPECT_EQ(requests.Count("/basic/"), 0) << "no request in this mode";
  }
}

// The staff edit reports a pick with UM_EDIT_PICKED, and the id counts only as long as the edit
// still shows the picked name. The ids are collected during the callback, one after each step, and
// compared after DoModal.
TEST_F(ProcessPopUpsE2eTest, TheAssignmentReturnsOnlyAPickedStaffMember) {
  CDlgAssignBarCode dialog(m_frame.get());
  CString first, afterTyping, afterClosedList, final;
  bool refusedWithoutPick = false;
  m_responder.AnswerDialog(u"CDlgAssignBarCode", IDOK, [&](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgAssignBarCode&>(wnd);
    // Plays the part of the pick list: name first, id second. The array lives on the stack, which
    // is enough because SendMessage returns only after the dialog has handled it.
    const auto pick = [&](const CString& name, const CString& id) {
      CString picked[2] = {name, id};
      d.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&d.m_editStaff), reinterpret_cast<LPARAM>(picked));
    };
    // OK before any pick: refused with the tip, still open.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    refusedWithoutPick = d.IsWindowVisible() && LastTip() == CString(u"请先选择员工！");
    pick(u"张三", u"zhangsan");
    first = d.GetSelectedUserID();
    // Typed over: the text no longer names the picked one.
    d.m_editStaff.SetWindowText(u"张");
    afterTyping = d.GetSelectedUserID();
    pick(u"李四", u"lisi");
    // The pick list closed without a pick: text and id stay.
    d.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&d.m_editStaff), 0);
    afterClosedList = d.GetSelectedUserID();
    CString shown;
    d.m_editStaff.GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"李四"));
    SaveScreenshot(wnd, "assign_barcode");
    return 0;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(refusedWithoutPick);
  EXPECT_EQ(first, CString(u"zhangsan"));
  EXPECT_EQ(afterTyping, CString());
  EXPECT_EQ(afterClosedList, CString(u"lisi"));
  // Asked again after the dialog has closed: the id must not depend on the edit's window.
  EXPECT_EQ(dialog.GetSelectedUserID(), CString(u"lisi"));
}

// The staff management page, standing in for it.
class CStaffPageStandIn : public CTabDialog {
 public:
  CStaffPageStandIn() : CTabDialog(1015) {}
};

// The lParam of UM_STAFF_SELECTED tells the buttons apart, 1 for the staff entry and 2 for the
// management page. The responder is set to answer OK, yet DoModal returns IDCANCEL, because the
// message has closed the dialog before that answer.
TEST_F(ProcessPopUpsE2eTest, TheStaffButtonsCloseTheAssignmentFirst) {
  ASSERT_TRUE(RegisterPage<CStaffPageStandIn>(u"CDlgStaffMgnTab"));
  // 添加员工: the assignment closes as Cancel, then the staff entry dialog opens.
  {
    CDlgAssignBarCode dialog(m_frame.get());
    m_responder.AnswerDialog(u"CDlgAssignBarCode", IDOK, [&](CWnd& wnd) {
      wnd.SendMessage(UM_STAFF_SELECTED, 0, 1);
      return 0;
    });
    // Queued ahead as well, because the entry dialog has already come and gone when DoModal
    // returns.
    m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::vector<CString> classes;
    for (const auto& shown : m_responder.Shown()) classes.push_back(shown.className);
    // Guards the index size() - 2 below. Only the last two dialogs are compared, so others shown
    // earlier do not matter.
    ASSERT_GE(classes.size(), 2u);
    EXPECT_EQ(classes[classes.size() - 2], CString(u"CDlgAssignBarCode"));
    EXPECT_EQ(classes.back(), CString(u"CDlgStaffInfo"));
  }
  // 员工管理: closed as Cancel, the staff management page (209) opened.
  {
    CDlgAssignBarCode dialog(m_frame.get());
    m_responder.AnswerDialog(u"CDlgAssignBarCode", IDOK, [&](CWnd& wnd) {
      wnd.SendMessage(UM_STAFF_SELECTED, 0, 2);
      return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CLoomdeskView* view = m_template->GetView();
    ASSERT_EQ(view->GetTabCount(), 1);
    EXPECT_EQ(view->GetTabLabel(0), CString(u"员工管理"));
  }
  RegisterFunctionPageClass(u"CDlgStaffMgnTab", {});
}

// A window that counts the commands it gets.
class CommandCounter : public CWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  // Records the command before passing it on, so it counts whether or not the base class handles
  // it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// CWnd::GetOwner gives the parent as long as no owner is set. The first command therefore lands at
// the parent, the second at the owner alone, and the parent's count stays at 1.
TEST_F(ProcessPopUpsE2eTest, TheRowDeleteCommandReachesTheGridsOwnerOnce) {
  CommandCounter parent, owner;
  ASSERT_TRUE(parent.CreateEx(0, u"STATIC", u"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  ASSERT_TRUE(owner.CreateEx(0, u"STATIC", u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CBarCodeGridCtrl grid;
  ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3001));
  grid.SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
  EXPECT_EQ(parent.commands, (std::vector<WPARAM>{ID_TICKET_ROW_DELETE})) << "the parent without an owner";
  grid.SetOwner(&owner);
  grid.SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
  EXPECT_EQ(owner.commands, (std::vector<WPARAM>{ID_TICKET_ROW_DELETE}));
  EXPECT_EQ(parent.commands.size(), 1u);
  // The windows go while the objects are whole, the child first. Once a CommandCounter's
  // destructor has run, messages would no longer reach its WindowProc.
  grid.DestroyWindow();
  owner.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

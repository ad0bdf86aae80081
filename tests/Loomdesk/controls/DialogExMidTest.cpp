// The dialog base: placement kept in DlgPosSave.ini across runs and clamped
// to the screen, a dialog larger than the screen scrolling its content, the
// focus order of TabStop.xml and per-user control values.
#include <fstream>

#include "Controls.h"
#include "ControlsTestSupport.h"
#include "DialogExMid.h"
#include "IniFile.h"
#include "TabStopConfig.h"
#include "UserCtrlDefValue.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_POS = 9701;
constexpr UINT IDD_BIG = 9702;
// The TabStop XML strings below spell out 9703 and the control ids from 3001 to 3005 as text, so a
// change here has to be repeated there.
constexpr UINT IDD_STOPS = 9703;
constexpr int IDC_A = 3001, IDC_B = 3002, IDC_C = 3003, IDC_D = 3004, IDC_E = 3005;
constexpr int IDC_CHECK = 4546, IDC_COMBO = 4463, IDC_EDIT = 4219;
constexpr int IDC_BOTTOM = 3100;

// Registers the templates anew for each test. The fixture does this before a test body runs,
// because creating a dialog looks its template up by id.
void RegisterTemplates() {
  ui::RegisterDialogTemplate(
      {IDD_POS,
       CString(u"位置"),
       200,
       100,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {ui::CheckBox(u"同步", IDC_CHECK, 10, 10, 60, 10), ui::ComboBox(IDC_COMBO, 10, 25, 80, 60),
        ui::EditText(IDC_EDIT, 10, 45, 80, 14), ui::PushButton(u"确定", IDOK, 10, 70, 50, 14)}});
  // Made larger than the work area on purpose, with one edit close to the bottom edge, so that
  // scrolling is needed to bring that edit into view.
  ui::RegisterDialogTemplate({IDD_BIG,
                              CString(u"大对话框"),
                              900,
                              700,
                              ui::kPopupDialogStyle,
                              0,
                              CString(u"MS Shell Dlg"),
                              8,
                              {ui::EditText(IDC_A, 10, 10, 80, 14), ui::EditText(IDC_BOTTOM, 10, 670, 80, 14)}});
  // B starts disabled and D hidden, which gives the focus walk two stops to pass over, for
  // different reasons.
  ui::RegisterDialogTemplate({IDD_STOPS,
                              CString(u"焦点"),
                              200,
                              120,
                              ui::kPopupDialogStyle,
                              0,
                              CString(u"MS Shell Dlg"),
                              8,
                              {ui::EditText(IDC_A, 10, 10, 80, 14), ui::EditText(IDC_B, 10, 30, 80, 14).Disabled(),
                               ui::EditText(IDC_C, 10, 50, 80, 14), ui::EditText(IDC_D, 10, 70, 80, 14).Hidden(),
                               ui::EditText(IDC_E, 100, 10, 80, 14)}});
}

// A dialog whose placement goes to the given ini file under the section "CDlgTestPos". The
// settings are made in the constructor because Create already applies a stored placement. The two
// flags switch off keeping altogether, or just the size.
class CDlgTestPos : public CDialogExMid {
 public:
  explicit CDlgTestPos(const CString& ini, BOOL keep = TRUE, BOOL size = TRUE) : CDialogExMid(IDD_POS) {
    m_strPosName = u"CDlgTestPos";
    SetPosIniFile(ini, keep);
    SetSaveSize(size);
  }
};

class DialogExMidTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterTemplates();
    // Both objects are reached through global accessors and consulted by dialogs on their own, so
    // they are emptied first; stops or values left by one test could otherwise steer the dialogs
    // of the next.
    GetTabStopConfig().Clear();
    GetUserCtrlDefValueList().DeleteAll();
  }
  static CRect Work() {
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
  }
  static CRect WindowRect(const CWnd& w) {
    CRect rc;
    w.GetWindowRect(&rc);
    return rc;
  }
  // Gives the control's place in client coordinates, so results can be compared before and after
  // scrolling even though the dialog itself sits elsewhere on the screen.
  static CRect ChildRect(const CWnd& dlg, int id) {
    CRect rc;
    dlg.GetDlgItem(id)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    return rc;
  }
  // Sends the key to the dialog's native window instead of a chosen control, so it takes the route
  // of real typing to whatever has the focus. The window handle is null until Qt has made a native
  // window, so show the dialog first.
  static void Key(CWnd& dlg, Qt::Key key) { QTest::keyClick(dlg.GetWidget()->windowHandle(), key); }
  // Returns 0 when no window has the focus, which matches none of the control ids used here.
  static int FocusId() {
    CWnd* f = CWnd::GetFocus();
    return f ? f->GetDlgCtrlID() : 0;
  }
};

// Runs the dialog three times against one ini file: the first writes the placement, the second
// reads back position and size, the third reads back the position alone.
TEST_F(DialogExMidTest, PlacementIsKeptAcrossRunsInDlgPosSaveIni) {
  const CString ini = UserFile("DlgPosSave.ini");
  {
    CDlgTestPos dlg(ini);
    ASSERT_TRUE(dlg.Create(IDD_POS));
    dlg.MoveWindow(120, 90, 320, 210);
    // The OK command is sent the way a button press would send it, so the placement is saved on
    // the dialog's normal way out.
    dlg.SendMessage(WM_COMMAND, IDOK);
    dlg.DestroyWindow();
  }
  EXPECT_EQ(CString(u"120"), ReadIniValue(u"CDlgTestPos", u"PosX", ini));
  EXPECT_EQ(CString(u"90"), ReadIniValue(u"CDlgTestPos", u"PosY", ini));
  // The file holds width and height, not the right and bottom edges. The second run therefore gets
  // its rectangle from 120 + 320 = 440 and 90 + 210 = 300.
  EXPECT_EQ(CString(u"320"), ReadIniValue(u"CDlgTestPos", u"SizeCX", ini));
  EXPECT_EQ(CString(u"210"), ReadIniValue(u"CDlgTestPos", u"SizeCY", ini));
  // The next run finds it there.
  CDlgTestPos again(ini);
  ASSERT_TRUE(again.Create(IDD_POS));
  EXPECT_EQ(CRect(120, 90, 440, 300), WindowRect(again));
  again.DestroyWindow();
  // Without the size flag only the position comes back.
  CDlgTestPos posOnly(ini, TRUE, FALSE);
  ASSERT_TRUE(posOnly.Create(IDD_POS));
  EXPECT_EQ(CPoint(120, 90), WindowRect(posOnly).TopLeft());
  // The stored width of 320 must not come back; the dialog keeps the width its template gives it.
  EXPECT_NE(320, WindowRect(posOnly).Width());
  posOnly.DestroyWindow();
}

TEST_F(DialogExMidTest, StoredPlacementOutsideTheScreenIsClamped) {
  const CString ini = UserFile("DlgPosSave.ini");
  struct Case {
    const char16_t* x;
    const char16_t* y;
    const char16_t* cx;
    const char16_t* cy;
  };
  // One case lies past the far corner, one before the near corner, and one starts on the screen
  // but is far too large. The last can pass the edge checks only if the size is reduced, since
  // moving it would not be enough.
  const Case cases[] = {
      {u"100000", u"100000", u"300", u"200"}, {u"-5000", u"-300", u"300", u"200"}, {u"10", u"10", u"99999", u"99999"}};
  const CRect work = Work();
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(CString(c.x)).GetString());
    // All four keys are written in each round, so no value from the case before can slip into this
    // one.
    WriteIniValue(u"CDlgTestPos", u"PosX", c.x, ini);
    WriteIniValue(u"CDlgTestPos", u"PosY", c.y, ini);
    WriteIniValue(u"CDlgTestPos", u"SizeCX", c.cx, ini);
    WriteIniValue(u"CDlgTestPos", u"SizeCY", c.cy, ini);
    CDlgTestPos dlg(ini);
    ASSERT_TRUE(dlg.Create(IDD_POS));
    const CRect rc = WindowRect(dlg);
    EXPECT_GE(rc.left, work.left);
    EXPECT_GE(rc.top, work.top);
    EXPECT_LE(rc.right, work.right);
    EXPECT_LE(rc.bottom, work.bottom);
    dlg.DestroyWindow();
  }
}

// Two ways to end up without a file: keeping switched off although a section is named, and keeping
// switched on without a section. They leave by Cancel and by WM_CLOSE, so both exits are covered.
TEST_F(DialogExMidTest, NoSectionOrNoKeepWritesNothing) {
  const CString ini = UserFile("DlgPosSave.ini");
  CDlgTestPos notKept(ini, FALSE);
  ASSERT_TRUE(notKept.Create(IDD_POS));
  notKept.SendMessage(WM_COMMAND, IDCANCEL);
  notKept.DestroyWindow();
  CDialogExMid login(IDD_POS);  // sets no section
  login.SetPosIniFile(ini, TRUE);
  ASSERT_TRUE(login.Create(IDD_POS));
  login.SendMessage(WM_CLOSE);
  login.DestroyWindow();
  EXPECT_FALSE(std::filesystem::exists(m_root / "用户文件" / "订单" / "DlgPosSave.ini"));
  CDlgTestPos restored(ini);
  ASSERT_TRUE(restored.Create(IDD_POS));
  // With keeping on and a section named but no file there, restoring reports FALSE and has nothing
  // to apply.
  EXPECT_FALSE(restored.RestoreWindowPlacement());
  restored.DestroyWindow();
}

TEST_F(DialogExMidTest, DialogLargerThanTheScreenScrollsItsContent) {
  CDialogScrollMid dlg(IDD_BIG);
  ASSERT_TRUE(dlg.Create(IDD_BIG));
  dlg.ShowWindow(SW_SHOW);
  const CRect work = Work();
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_LE(client.Width(), work.Width());
  EXPECT_LE(client.Height(), work.Height());
  // An assertion that stops the test, because the scrolling steps below mean nothing if the
  // content already fits.
  ASSERT_GT(dlg.GetDisplaySize().cy, client.Height());
  // Taken before any scrolling, this rectangle is the reference for the rest of the test: first
  // for the shift, at the end for the return to the template position.
  const CRect bottom = ChildRect(dlg, IDC_BOTTOM);
  EXPECT_GT(bottom.top, client.Height());  // out of sight at first

  dlg.SendMessage(WM_VSCROLL, SB_BOTTOM);
  const CPoint pos = dlg.GetScrollPosition();
  EXPECT_GT(pos.y, 0);
  // Scrolling moves the controls themselves: with the position at pos.y, the edit sits exactly
  // that many pixels higher than before.
  EXPECT_EQ(bottom.top - pos.y, ChildRect(dlg, IDC_BOTTOM).top);
  EXPECT_LE(ChildRect(dlg, IDC_BOTTOM).bottom, client.Height());
  loom::ui::testing::SaveScreenshot(dlg, "controls_CDialogScrollMid_scrolled");

  dlg.SendMessage(WM_VSCROLL, SB_LINEUP);
  // One line step is 16 pixels, counted back from the bottom position.
  EXPECT_EQ(pos.y - 16, dlg.GetScrollPosition().y);
  dlg.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(0, dlg.GetScrollPosition().y);

  // Grown past its content: no scrolling, the controls where the template put them.
  dlg.SendMessage(WM_VSCROLL, SB_BOTTOM);
  // The content is now 20 pixels smaller than the client area each way, so there is nothing left
  // to scroll. Going to the bottom first matters: it gives the reset to (0, 0) an offset to undo.
  dlg.SetDisplaySize(client.Width() - 20, client.Height() - 20);
  EXPECT_EQ(CPoint(0, 0), dlg.GetScrollPosition());
  EXPECT_EQ(bottom, ChildRect(dlg, IDC_BOTTOM));
  dlg.DestroyWindow();
}

// ---- TabStop.xml --------------------------------------------------------------------------

TEST_F(DialogExMidTest, DraggingTheClientAreaMovesATopLevelDialog) {
  struct Case {
    const char* what;
    BOOL drag;
    CPoint moved;
  };
  const Case cases[] = {
      {"dragging on", TRUE, CPoint(30, 20)},
      {"switched off by the dialog", FALSE, CPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDialogExMid dlg(IDD_POS);
    // Set before Create, so the dialog has the choice from its first message on.
    dlg.m_bDragByClient = c.drag;
    ASSERT_TRUE(dlg.Create(IDD_POS));
    dlg.ShowWindow(SW_SHOW);
    dlg.MoveWindow(100, 100, 300, 200);
    CRect before;
    dlg.GetWindowRect(&before);
    // The press at (10, 10) and the move to (40, 30) differ by (30, 20), so the window goes from
    // (100, 100) to (130, 120). With dragging off the same messages must leave it where it was.
    dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    dlg.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
    dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));  // released: no more moving
    CRect after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(before.TopLeft() + c.moved, after.TopLeft());
    EXPECT_EQ(before.Size(), after.Size());
    dlg.DestroyWindow();
  }
}

// Adds the focus list to the dialog fixture: a test writes TabStop.xml into the temporary folder,
// loads it into the shared configuration and then walks the stops dialog with real key presses.
class TabStopTest : public DialogExMidTest {
 protected:
  // Writes through the disk path and returns the same file as a program path for Load. Each call
  // replaces the earlier content, and the stream is closed before the function returns.
  CString WriteStops(const std::string& xml) {
    const CString path = UserFile("TabStop.xml");
    std::ofstream(m_root / "用户文件" / "订单" / "TabStop.xml") << xml;
    return path;
  }
  // The list A, B, D, C, E of the stops dialog, opened with the focus on A.
  void OpenFiveStops(CDialogExMid& dlg) {
    // Loaded before Create, since the dialog already uses the list when it is created. A failed
    // ASSERT leaves just this helper, not the calling test.
    ASSERT_TRUE(GetTabStopConfig().Load(
        WriteStops("<?xml version=\"1.0\"?><TabStop><Dialog id=\"9703\">"
                   "<Ctrl id=\"3001\"/><Ctrl id=\"3002\"/><Ctrl id=\"3004\"/><Ctrl id=\"3003\"/><Ctrl id=\"3005\"/>"
                   "</Dialog></TabStop>")));
    ASSERT_TRUE(dlg.Create(IDD_STOPS));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(IDC_A)->SetFocus();
    // Lets the pending show and focus events run, so that the first key press finds A focused.
    PumpEvents();
  }
};

// Enter and Tab walk the same list. B joins the round as soon as it is enabled, which shows that a
// stop's state is looked at when the key is pressed and not when the list is loaded.
TEST_F(TabStopTest, EnterAndTabFollowTheListSkippingDisabledAndHidden) {
  CDialogExMid dlg(IDD_STOPS);
  OpenFiveStops(dlg);
  ASSERT_EQ(IDC_A, FocusId());
  Key(dlg, Qt::Key_Return);
  EXPECT_EQ(IDC_C, FocusId());  // 3002 disabled, 3004 hidden
  Key(dlg, Qt::Key_Tab);
  EXPECT_EQ(IDC_E, FocusId());
  Key(dlg, Qt::Key_Return);
  EXPECT_EQ(IDC_A, FocusId());  // round to the first
  // Enabled now, the control takes its turn.
  dlg.GetDlgItem(IDC_B)->EnableWindow(TRUE);
  Key(dlg, Qt::Key_Return);
  EXPECT_EQ(IDC_B, FocusId());
  // Escape never closes the dialog.
  Key(dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
}

TEST_F(TabStopTest, ShiftTabGoesBackwardsThroughTheList) {
  CDialogExMid dlg(IDD_STOPS);
  OpenFiveStops(dlg);
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int focus;
  };
  // The rows form one walk, each starting from the focus the last one left, so their order
  // matters. Going back from C, the list offers D and then B; hidden and disabled, they are passed
  // over and A is reached.
  const Case cases[] = {
      {"Shift+Tab from the first wraps to the last", Qt::Key_Tab, Qt::ShiftModifier, IDC_E},
      {"Shift+Tab again", Qt::Key_Tab, Qt::ShiftModifier, IDC_C},
      {"skipping hidden and disabled", Qt::Key_Tab, Qt::ShiftModifier, IDC_A},
      {"Tab alone goes on", Qt::Key_Tab, Qt::NoModifier, IDC_C},
      {"Shift+Enter still goes on", Qt::Key_Return, Qt::ShiftModifier, IDC_E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::keyClick(dlg.GetWidget()->windowHandle(), c.key, c.mods);
    EXPECT_EQ(c.focus, FocusId());
  }
  dlg.DestroyWindow();
}

TEST_F(TabStopTest, LeaveConditionKeepsTheFocusAndEnterActionRuns) {
  // With just two stops listed, leaving 3001 leads straight to 3005. The kind attribute picks the
  // handler, and the leave or enter attribute is the text that handler receives.
  ASSERT_TRUE(GetTabStopConfig().Load(
      WriteStops("<TabStop><Dialog id=\"9703\"><Ctrl id=\"3001\" kind=\"CEditMyPop\" leave=\"EmptyDropDown\"/>"
                 "<Ctrl id=\"3005\" kind=\"Probe\" enter=\"0,1\"/></Dialog></TabStop>")));
  std::vector<CString> seen;
  GetTabStopConfig().SetLeaveConditionHandler(u"CEditMyPop", [&](CWnd* ctrl, const CString& text) {
    CString value;
    ctrl->GetWindowText(value);
    seen.push_back(text);
    // Returning false keeps the focus in place. That happens for the first Enter, while the edit
    // is empty; once it holds "K-01" the result is true and the focus moves on.
    return !(text == u"EmptyDropDown" && value.IsEmpty());
  });
  GetTabStopConfig().SetOnEnterHandler(u"Probe", [&](CWnd*, const CString& text) {
    seen.push_back(text);
    return true;
  });
  CDialogExMid dlg(IDD_STOPS);
  ASSERT_TRUE(dlg.Create(IDD_STOPS));  // the first stop gets the focus
  dlg.ShowWindow(SW_SHOW);
  PumpEvents();
  ASSERT_EQ(IDC_A, FocusId());
  Key(dlg, Qt::Key_Return);
  EXPECT_EQ(IDC_A, FocusId());
  dlg.SetDlgItemText(IDC_A, u"K-01");
  Key(dlg, Qt::Key_Return);
  EXPECT_EQ(IDC_E, FocusId());
  // The order of calls is part of the check: the leave condition is asked on both Enter presses,
  // and the enter action runs once, after the second was let through.
  EXPECT_EQ((std::vector<CString>{u"EmptyDropDown", u"EmptyDropDown", u"0,1"}), seen);
  dlg.DestroyWindow();
  // The handlers capture the local vector by reference, so they are taken out of the shared
  // configuration before it goes out of scope.
  GetTabStopConfig().SetLeaveConditionHandler(u"CEditMyPop", {});
  GetTabStopConfig().SetOnEnterHandler(u"Probe", {});
}

TEST_F(TabStopTest, MalformedOrMissingFileIsIgnored) {
  for (const char* xml : {("<TabStop><Dialog id=\"9703\"><Ctrl id=\"3001\">"), "not xml"}) {
    SCOPED_TRACE(xml);
    EXPECT_FALSE(GetTabStopConfig().Load(WriteStops(xml)));
    // A failed load leaves no partial list: the first text names a dialog and a control before it
    // breaks off, yet no stops are found for that dialog.
    EXPECT_EQ(nullptr, GetTabStopConfig().Stops(IDD_STOPS));
  }
  EXPECT_FALSE(GetTabStopConfig().Load(UserFile("missing.xml")));
  // Entries without a usable id are dropped, the rest kept.
  ASSERT_TRUE(GetTabStopConfig().Load(WriteStops(
      "<TabStop><Dialog id=\"x\"><Ctrl id=\"1\"/></Dialog><Dialog id=\"9703\"><Ctrl id=\"-3\"/><Ctrl id=\"3003\"/>"
      "</Dialog></TabStop>")));
  ASSERT_NE(nullptr, GetTabStopConfig().Stops(IDD_STOPS));
  // The dialog with id "x" and the control with id -3 are dropped, which leaves 3003 as the one
  // stop.
  EXPECT_EQ(1u, GetTabStopConfig().Stops(IDD_STOPS)->size());
}

// ---- control values per user -----------------------------------------------------------------

TEST_F(DialogExMidTest, ControlValuesAreSavedAndRestoredPerUser) {
  const CString userA = UserFile("UserDef.dat");
  std::filesystem::create_directories(m_root / "b");
  const CString userB = CString((m_root / "b" / "UserDef.dat").string());
  auto open = [](CDialogExMid& dlg) {
    EXPECT_TRUE(dlg.Create(IDD_POS));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO));
    // The entries must be there before the combo is registered, because registering puts the saved
    // choice back and a missing entry could not be selected.
    for (const char16_t* t : {u"模板一", u"模板二", u"模板三"}) combo->AddString(t);
    EXPECT_EQ(1, dlg.RegisterCtrlDefValue(IDC_CHECK, u"0"));
    EXPECT_EQ(1, dlg.RegisterCtrlDefValue(IDC_COMBO));
    EXPECT_EQ(1, dlg.RegisterCtrlDefValue(IDC_EDIT, u"12"));
    // Id 0 names no control and is refused with 0, while the real controls above return 1.
    EXPECT_EQ(0, dlg.RegisterCtrlDefValue(0));
  };
  {
    CDialogExMid dlg(IDD_POS);
    open(dlg);
    EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
    CString text;
    dlg.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(CString(u"12"), text);
    dlg.CheckDlgButton(IDC_CHECK, BST_CHECKED);
    static_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO))->SetCurSel(2);
    dlg.SetDlgItemText(IDC_EDIT, u"  3.5 ");
    // By the time the dialog is destroyed, its current values have gone into the shared list,
    // which SaveTo then writes out.
    dlg.DestroyWindow();
  }
  ASSERT_EQ(1, GetUserCtrlDefValueList().SaveTo(userA));
  // Emptying the list before saving gives user B a valid file without entries; an empty list still
  // counts as a successful save.
  GetUserCtrlDefValueList().DeleteAll();
  ASSERT_EQ(1, GetUserCtrlDefValueList().SaveTo(userB));  // user B has none

  ASSERT_EQ(1, GetUserCtrlDefValueList().LoadFrom(userA));
  CString out;
  EXPECT_EQ(CString(u"3.5"), GetUserCtrlDefValueList().GetValue(out, IDD_POS, IDC_EDIT, u"CEdit"));
  // The control kind is part of the key, so the same dialog and control asked for as a CButton
  // give an empty text.
  EXPECT_EQ(CString(u""), GetUserCtrlDefValueList().GetValue(out, IDD_POS, IDC_EDIT, u"CButton"));
  {
    CDialogExMid dlg(IDD_POS);
    open(dlg);
    EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
    EXPECT_EQ(2, static_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO))->GetCurSel());
    CString text;
    dlg.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(CString(u"3.5"), text);
    dlg.ShowWindow(SW_SHOW);
    loom::ui::testing::SaveScreenshot(dlg, "controls_CDialogExMid_restored_values");
    // With the flag off, closing must not collect the values, so the 99 typed next is lost and the
    // list still answers 3.5.
    dlg.m_bKeepCtrlValues = FALSE;
    dlg.SetDlgItemText(IDC_EDIT, u"99");
    dlg.DestroyWindow();
  }
  EXPECT_EQ(CString(u"3.5"), GetUserCtrlDefValueList().GetValue(out, IDD_POS, IDC_EDIT, u"CEdit"));

  // Loading replaces the list instead of adding to it. If user A's entries survived, the check box
  // would come up ticked here.
  ASSERT_EQ(1, GetUserCtrlDefValueList().LoadFrom(userB));
  CDialogExMid dlg(IDD_POS);
  open(dlg);
  EXPECT_EQ(BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
  dlg.DestroyWindow();
}

// Uses a list of its own, not the shared one. The second value for 4020 as CEdit replaces the
// first, so four calls leave three entries; the CButton entry has a different key and goes in at
// index 0.
TEST_F(DialogExMidTest, SetValueTrimsReplacesAndAddsInFront) {
  CUserCtrlDefValueList list;
  list.SetValue(1013, 4020, u" 1 ", u"CEdit");
  list.SetValue(1013, 1130, u"a", u"CEdit");
  list.SetValue(1013, 4020, u"2", u"CEdit");
  list.SetValue(1013, 4020, u"x", u"CButton");
  ASSERT_EQ(3, list.GetCount());
  EXPECT_EQ(4020, list.GetAtIndex(0)->nCtrlID);
  EXPECT_EQ(CString(u"CButton"), list.GetAtIndex(0)->cCtrlKind);
  CString out;
  EXPECT_EQ(CString(u"2"), list.GetValue(out, 1013, 4020, u"CEdit"));
  EXPECT_EQ(CString(u""), list.GetValue(out, 1014, 4020, u"CEdit"));
}

}  // namespace

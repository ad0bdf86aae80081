// Message maps: routing order (control, dialog, owner), return values,
// registered messages, notifications, and base maps.
#include <vector>

#include "Controls.h"
#include "Dialog.h"
#include "UiTest.h"

namespace {

constexpr int IDC_BUTTON = 1001;
constexpr int IDC_OTHER = 1002;
// Both menu ids have bit 0x8000 set, the mark of a command id in MFC; 1001 and 1002 do not. A
// dialog passes only ids with that bit on to its owner.
constexpr UINT ID_MENU_COMMAND = 33268;
constexpr UINT ID_FRAME_ONLY = 33191;
constexpr UINT UM_QUERY_CLOSE = 0x15D7;
// The number is handed out at run time, so this is const and not constexpr, and its handler is
// mapped with ON_REGISTERED_MESSAGE instead of ON_MESSAGE.
const UINT UM_TEST_REGISTERED = RegisterWindowMessage(u"测试注册消息");

// The handlers append their names here in the order they run; the tests compare the whole list, so
// clear it before a second step.
std::vector<std::string> g_trail;

// A button that sees its own clicks first.
class CReflectingButton : public CButton {
 public:
  BOOL m_bConsume = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg BOOL OnReflectedClick() {
    g_trail.push_back("control");
    return m_bConsume;
  }
};
// The EX form takes a BOOL handler: TRUE ends the routing at the control, FALSE lets the parent's
// BN_CLICKED handler run as well.
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingButton::OnReflectedClick)
END_MESSAGE_MAP()

// The owner: a plain window standing for the frame.
class CTestFrame : public CWnd {
 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnMenuCommand() { g_trail.push_back("frame:menu"); }
  afx_msg void OnFrameOnly() { g_trail.push_back("frame:only"); }
  afx_msg void OnButton() { g_trail.push_back("frame:button"); }
};
// The frame also maps ID_MENU_COMMAND and IDC_OTHER, so a command that travelled too far would
// leave "frame:menu" or "frame:button" in the trail.
BEGIN_MESSAGE_MAP(CTestFrame, CWnd)
  ON_COMMAND(ID_MENU_COMMAND, &CTestFrame::OnMenuCommand)
  ON_COMMAND(ID_FRAME_ONLY, &CTestFrame::OnFrameOnly)
  ON_BN_CLICKED(IDC_OTHER, &CTestFrame::OnButton)
END_MESSAGE_MAP()

class CBaseDlg : public CDialog {
 public:
  explicit CBaseDlg(CWnd* parent) : CDialog(9001, parent) {}

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnQueryClose(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 100; }
  afx_msg void OnBaseSize(UINT, int, int) { g_trail.push_back("base:size"); }
  afx_msg void OnSize(UINT t, int cx, int cy) { OnBaseSize(t, cx, cy); }
};
// CRoutingDlg has no entry of its own for these two messages, so they reach it only if the lookup
// goes on from the derived map to this one.
BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
  ON_MESSAGE(UM_QUERY_CLOSE, &CBaseDlg::OnQueryClose)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class CRoutingDlg : public CBaseDlg {
 public:
  explicit CRoutingDlg(CWnd* parent) : CBaseDlg(parent) {}
  CReflectingButton m_button;
  BOOL m_bMenuDisabled = FALSE;
  UINT m_lastRange = 0;
  LRESULT m_notifyResult = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_BUTTON, m_button); }
  afx_msg void OnButton() { g_trail.push_back("dialog"); }
  afx_msg void OnMenuCommand() { g_trail.push_back("dialog:menu"); }
  // Asked before the command runs: a command left disabled here never gets to OnMenuCommand.
  afx_msg void OnUpdateMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bMenuDisabled); }
  // Weighs the two parameters differently so that a swap shows: 4 and 2 give 42, the other way
  // round 24.
  afx_msg LRESULT OnRegistered(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w * 10 + l); }
  afx_msg void OnRange(UINT id) { m_lastRange = id; }
  afx_msg void OnClickNotify(NMHDR* hdr, LRESULT* result) {
    g_trail.push_back("notify:" + std::to_string(hdr->idFrom));
    *result = 77;
  }
};
// Both ends of the command range belong to it: 2000 and 2009 reach OnRange, 2010 does not.
BEGIN_MESSAGE_MAP(CRoutingDlg, CBaseDlg)
  ON_BN_CLICKED(IDC_BUTTON, &CRoutingDlg::OnButton)
  ON_COMMAND(ID_MENU_COMMAND, &CRoutingDlg::OnMenuCommand)
  ON_UPDATE_COMMAND_UI(ID_MENU_COMMAND, &CRoutingDlg::OnUpdateMenu)
  ON_REGISTERED_MESSAGE(UM_TEST_REGISTERED, &CRoutingDlg::OnRegistered)
  ON_COMMAND_RANGE(2000, 2009, &CRoutingDlg::OnRange)
  ON_NOTIFY(NM_CLICK, IDC_OTHER, &CRoutingDlg::OnClickNotify)
END_MESSAGE_MAP()

class MessageRoutingTest : public UiTest {
 protected:
  // The template must be registered before Create looks up 9001, and the frame must exist before
  // the dialog it owns.
  void SetUp() override {
    UiTest::SetUp();
    loom::ui::RegisterDialogTemplate({9001,
                                      CString(u"路由"),
                                      200,
                                      100,
                                      loom::ui::kPopupDialogStyle,
                                      0,
                                      CString(u"MS Shell Dlg"),
                                      8,
                                      {loom::ui::PushButton(u"按钮", IDC_BUTTON, 10, 10, 50, 14),
                                       loom::ui::PushButton(u"其他", IDC_OTHER, 70, 10, 50, 14)}});
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"框架", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    dlg = std::make_unique<CRoutingDlg>(&frame);
    ASSERT_TRUE(dlg->Create(9001, &frame));
    // Creating the dialog can already record "base:size", so the trail is emptied last.
    g_trail.clear();
  }
  void TearDown() override {
    // The dialog goes first, while the frame it points to as its parent still exists.
    dlg.reset();
    frame.DestroyWindow();
    UiTest::TearDown();
  }
  // Clicks through the control's own object. For IDC_BUTTON that is m_button, attached by
  // DDX_Control, so its reflected handler takes part.
  void Click(int id) {
    CWnd* b = dlg->GetDlgItem(id);
    ASSERT_NE(b, nullptr);
    static_cast<CButton*>(b)->Click();
  }

  CTestFrame frame;
  std::unique_ptr<CRoutingDlg> dlg;
};

TEST_F(MessageRoutingTest, ClickGoesToTheControlFirstThenTheDialog) {
  Click(IDC_BUTTON);
  EXPECT_EQ(g_trail, (std::vector<std::string>{"control", "dialog"}));
  g_trail.clear();
  dlg->m_button.m_bConsume = TRUE;  // the control keeps it
  Click(IDC_BUTTON);
  EXPECT_EQ(g_trail, (std::vector<std::string>{"control"}));
}

TEST_F(MessageRoutingTest, ControlIdsStayInTheDialogMenuCommandsGoOnToTheOwner) {
  // IDC_OTHER has no handler in the dialog; a control id does not travel on.
  Click(IDC_OTHER);
  EXPECT_TRUE(g_trail.empty());
  // A menu command the dialog handles stops there; one it lacks reaches the frame.
  dlg->SendMessage(WM_COMMAND, ID_MENU_COMMAND, 0);
  // The zero lParam marks a menu command; a control's notification would carry its window handle
  // there.
  dlg->SendMessage(WM_COMMAND, ID_FRAME_ONLY, 0);
  EXPECT_EQ(g_trail, (std::vector<std::string>{"dialog:menu", "frame:only"}));
}

TEST_F(MessageRoutingTest, DisabledCommandDoesNotRun) {
  dlg->m_bMenuDisabled = TRUE;
  dlg->SendMessage(WM_COMMAND, ID_MENU_COMMAND, 0);
  // The frame maps this command too, so an empty trail also shows that a disabled command is not
  // offered to the owner.
  EXPECT_TRUE(g_trail.empty());
}

TEST_F(MessageRoutingTest, ReturnValuesComeBackThroughSend) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM w;
    LPARAM l;
    LRESULT expected;
  };
  const Case cases[] = {
      {"fixed message from the base map", UM_QUERY_CLOSE, 5, 0, 105},
      {"registered message", UM_TEST_REGISTERED, 4, 2, 42},
      {"message nobody handles", WM_USER + 999, 1, 1, 0},
  };
  // Each message goes once through the CWnd member and once through the handle; both ways must
  // give the same result, for example 5 + 100 = 105 from OnQueryClose.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, dlg->SendMessage(c.message, c.w, c.l));
    EXPECT_EQ(c.expected, ::SendMessage(dlg->m_hWnd, c.message, c.w, c.l));
  }
}

TEST_F(MessageRoutingTest, NotifyResultAndCommandRange) {
  // The handler is found by the code and the id together; the 77 it stores in *result becomes the
  // return value of SendMessage.
  NMHDR hdr{dlg->GetDlgItem(IDC_OTHER)->m_hWnd, IDC_OTHER, NM_CLICK};
  EXPECT_EQ(77, dlg->SendMessage(WM_NOTIFY, IDC_OTHER, reinterpret_cast<LPARAM>(&hdr)));
  EXPECT_EQ(g_trail, (std::vector<std::string>{"notify:1002"}));
  NMHDR other{nullptr, IDC_OTHER, NM_DBLCLK};
  // The same id with another code matches no entry, so the result stays 0.
  EXPECT_EQ(0, dlg->SendMessage(WM_NOTIFY, IDC_OTHER, reinterpret_cast<LPARAM>(&other)));
  dlg->SendMessage(WM_COMMAND, 2005, 0);
  EXPECT_EQ(2005u, dlg->m_lastRange);
  dlg->SendMessage(WM_COMMAND, 2010, 0);
  EXPECT_EQ(2005u, dlg->m_lastRange);
}

TEST_F(MessageRoutingTest, BaseHandlersServeDerivedClassesAndPostedMessagesArrive) {
  dlg->MoveWindow(0, 0, 300, 200);
  // Searched for rather than compared as a whole, since one move may report its size more than
  // once.
  EXPECT_NE(std::find(g_trail.begin(), g_trail.end(), "base:size"), g_trail.end());
  g_trail.clear();
  EXPECT_TRUE(dlg->PostMessage(WM_COMMAND, ID_FRAME_ONLY, 0));
  // Still empty right after the post: the command is queued, and runs only when WaitUntil lets
  // events through.
  EXPECT_TRUE(g_trail.empty());
  EXPECT_TRUE(WaitUntil([] { return !g_trail.empty(); }));
  EXPECT_EQ(g_trail, (std::vector<std::string>{"frame:only"}));
}

TEST_F(MessageRoutingTest, DestroyedWindowsLoseTheirHandles) {
  // The handles are copied first because destroying the window clears m_hWnd.
  HWND dialog = dlg->m_hWnd;
  HWND button = dlg->m_button.m_hWnd;
  ASSERT_TRUE(IsWindow(button));
  EXPECT_EQ(dlg->m_button.GetParent(), dlg.get());
  EXPECT_EQ(dlg->GetParent(), &frame);
  dlg->DestroyWindow();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(nullptr, dlg->m_button.m_hWnd);
  // A live dialog would answer 101 here; a destroyed handle gives 0.
  EXPECT_EQ(0, ::SendMessage(dialog, UM_QUERY_CLOSE, 1, 0));
}

}  // namespace

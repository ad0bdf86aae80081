// Keys through PreTranslateMessage and the dialog keys; window timers;
// posted and sent messages to windows across threads; the UI-thread wait.
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <thread>

#include "Controls.h"
#include "Cursor.h"
#include "Dialog.h"
#include "ManualTimerClock.h"
#include "UiSetup.h"
#include "UiTest.h"
#include "UiThreadWait.h"

namespace ui = loom::ui;

namespace {

// Sends key events, timer ticks and window messages to a small modeless dialog and records what
// reaches its handlers. A key goes to the dialog's native window, passes the application filter
// and then PreTranslateMessage, and ends as an OnOK or OnCancel count or as text in the edit. Each
// test starts with a new dialog whose edit has the focus. The recorded lists belong to the UI
// thread; a worker reads only the atomic timer count.
constexpr int IDC_NAME = 5001;

class CKeyDlg : public CDialog {
 public:
  CKeyDlg() : CDialog(9600) {}
  BOOL m_bSwallowEscape = FALSE;
  int m_ok = 0;
  int m_cancel = 0;
  std::vector<UINT> m_timerIds;
  std::atomic<size_t> m_timerCount{0};  // what a worker may read
  std::vector<UINT> m_chars;
  UINT m_defId = IDOK;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Returning TRUE ends the key's handling, so the base class never turns Escape into OnCancel.
    if (m_bSwallowEscape && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    if (pMsg->message == WM_CHAR) m_chars.push_back(static_cast<UINT>(pMsg->wParam));
    return CDialog::PreTranslateMessage(pMsg);
  }
  // Neither this nor OnCancel calls the base class, so the dialog stays open and can count further
  // keys.
  void OnOK() override { ++m_ok; }
  void OnCancel() override { ++m_cancel; }
  afx_msg void OnTimer(UINT_PTR id) {
    m_timerIds.push_back(static_cast<UINT>(id));
    // Raised after the id is stored, so a count of 5 means that five ids are in the list.
    ++m_timerCount;
  }
  // The reply holds the button id in the low word and DC_HASDEFID in the high word; 0 says that
  // there is no default button.
  afx_msg LRESULT OnGetDefId(WPARAM, LPARAM) { return m_defId ? MAKELRESULT(m_defId, DC_HASDEFID) : 0; }
};
BEGIN_MESSAGE_MAP(CKeyDlg, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(DM_GETDEFID, &CKeyDlg::OnGetDefId)
END_MESSAGE_MAP()

// An edit that takes only digits, as number edits do through WM_CHAR.
class CDigitsEdit : public CEdit {
 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A character reaches the edit only by being passed on to the base class, so an 'x' simply
    // disappears. Backspace arrives as a character too and has to be let through.
    if ((nChar >= '0' && nChar <= '9') || nChar == VK_BACK) CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
};
BEGIN_MESSAGE_MAP(CDigitsEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

class KeysAndTimersTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterDialogTemplate(
        {9600,
         CString(u"按键"),
         150,
         60,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {ui::EditText(IDC_NAME, 10, 10, 100, 14), ui::DefPushButton(u"确定", IDOK, 10, 35, 50, 14),
          ui::PushButton(u"取消", IDCANCEL, 70, 35, 50, 14)}});
    ASSERT_TRUE(dlg.Create(9600));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(IDC_NAME)->SetFocus();
  }
  void TearDown() override {
    dlg.DestroyWindow();
    UiTest::TearDown();
  }
  // Sent to the window rather than to the edit, so that Qt's focus decides who receives the key.
  void Key(Qt::Key key) { QTest::keyClick(dlg.GetWidget()->windowHandle(), key); }

  CKeyDlg dlg;
};

TEST_F(KeysAndTimersTest, EscapeAndEnterAreDialogKeysUnlessSwallowed) {
  ASSERT_EQ(dlg.GetDlgItem(IDC_NAME)->GetWidget(), dlg.GetWidget()->windowHandle()->focusObject());
  Key(Qt::Key_Escape);
  EXPECT_EQ(1, dlg.m_cancel);
  Key(Qt::Key_Return);
  EXPECT_EQ(1, dlg.m_ok);
  dlg.m_bSwallowEscape = TRUE;
  Key(Qt::Key_Escape);
  EXPECT_EQ(1, dlg.m_cancel);
  dlg.m_defId = 0;  // no default button: Enter presses nothing
  Key(Qt::Key_Return);
  EXPECT_EQ(1, dlg.m_ok);
}

TEST_F(KeysAndTimersTest, ApplicationFilterSeesKeysFirst) {
  std::vector<UINT> seen;
  auto old = ui::SetAppMessageFilter([&](MSG* m) {
    if (m->message == WM_KEYDOWN) seen.push_back(static_cast<UINT>(m->wParam));
    // TRUE swallows Escape before the dialog sees it, which keeps m_cancel at 0; 'A' goes on to
    // the edit.
    return m->wParam == VK_ESCAPE ? TRUE : FALSE;
  });
  Key(Qt::Key_Escape);
  Key(Qt::Key_A);
  // The filter refers to the local list, so it must be taken out before the test ends.
  ui::SetAppMessageFilter(old);
  EXPECT_EQ(seen, (std::vector<UINT>{VK_ESCAPE, 'A'}));
  EXPECT_EQ(0, dlg.m_cancel);
  CString text;
  dlg.GetDlgItemText(IDC_NAME, text);
  // The key message carries the key code 'A', while the edit receives the typed character, a
  // lower-case "a" without Shift.
  EXPECT_EQ(CString(u"a"), text);
}

TEST_F(KeysAndTimersTest, CharHandlerDecidesWhatTheEditGets) {
  CDigitsEdit digits;
  ASSERT_TRUE(digits.SubclassDlgItem(IDC_NAME, &dlg));
  for (char c : {'1', 'x', '2'}) QTest::keyClick(dlg.GetWidget()->windowHandle(), c);
  CString text;
  digits.GetWindowText(text);
  EXPECT_EQ(CString(u"12"), text);
  Key(Qt::Key_Backspace);
  digits.GetWindowText(text);
  EXPECT_EQ(CString(u"1"), text);
}

// A scanner page reads the characters the keys make: keypad digits, "-" and "." as typed, not
// their virtual-key codes; Enter and Escape make none.
TEST_F(KeysAndTimersTest, PreTranslateSeesTheCharactersOfTheKeys) {
  QWindow* window = dlg.GetWidget()->windowHandle();
  QTest::keyClick(window, Qt::Key_1, Qt::KeypadModifier);
  QTest::keyClick(window, Qt::Key_Minus);
  QTest::keyClick(window, Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClick(window, 'b');
  EXPECT_EQ(dlg.m_chars, (std::vector<UINT>{'1', '-', '.', 'b'}));
  CString text;
  dlg.GetDlgItemText(IDC_NAME, text);
  EXPECT_EQ(CString(u"1-.b"), text);
}

TEST_F(KeysAndTimersTest, WindowTimerReachesOnTimerUntilKilled) {
  loom::win::ManualTimerClock clock;
  EXPECT_EQ(7u, dlg.SetTimer(7, 5));
  // Time moves only through Advance, so the count is exact: 15 ms at a 5 ms period gives three
  // ticks.
  clock.Advance(15);
  EXPECT_EQ(dlg.m_timerIds, (std::vector<UINT>{7, 7, 7}));
  EXPECT_TRUE(dlg.KillTimer(7));
  clock.Advance(40);
  EXPECT_EQ(dlg.m_timerIds.size(), 3u);
  // A destroyed window's timers stop with it.
  dlg.SetTimer(8, 5);
  // The handle is saved first because m_hWnd no longer names the window once it is destroyed.
  HWND h = dlg.m_hWnd;
  dlg.DestroyWindow();
  EXPECT_FALSE(::KillTimer(h, 8));
}

// A synchronous request on the UI thread: the window's timer keeps firing,
// and the worker's send to the dialog is handled meanwhile.
TEST_F(KeysAndTimersTest, BlockingWorkOnTheUiThreadKeepsTimersAndSendsGoing) {
  dlg.SetTimer(3, 10);
  LRESULT fromWorker = 0;
  bool sawTimers = false;
  ui::testing::ModalResponder responder;
  loom::win::RunBlockingOffUiThread([&] {
    sawTimers = WaitUntil([&] { return dlg.m_timerCount >= 5; });
    // The send blocks the worker until the UI thread answers, so it can return only if that thread
    // handles sent messages while it waits. The results are read after the blocking call is over.
    fromWorker = ::SendMessage(dlg.m_hWnd, DM_GETDEFID, 0, 0);
  });
  EXPECT_TRUE(sawTimers);
  dlg.KillTimer(3);
  EXPECT_GE(dlg.m_timerIds.size(), 5u);
  EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), fromWorker);
}

TEST_F(KeysAndTimersTest, WaitCursorWhileACommandWorks) {
  ASSERT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), old);
  ASSERT_NE(nullptr, QGuiApplication::overrideCursor());
  EXPECT_EQ(Qt::WaitCursor, QGuiApplication::overrideCursor()->shape());
  // Setting the arrow again removes Qt's override cursor instead of adding an arrow on top.
  SetCursor(old);
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
  {
    CWaitCursor wait;
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), GetCursor());
  }
  EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
  // An integer id passed as a name pointer, for which no cursor is registered, gives null.
  EXPECT_EQ(nullptr, LoadCursor(nullptr, reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(101))));
}

}  // namespace

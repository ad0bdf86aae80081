// The updater's progress window and confirmation box, offscreen.
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "DlgProgress.h"
#include "LoomrenewDlg.h"
#include "LoomrenewUi.h"
#include "UiTest.h"

namespace {

// Reads a control's text by its number, so the tests see what the window shows and not what the
// code meant to set.
CString Text(CWnd& window, int id) {
  CString text;
  window.GetDlgItemText(id, text);
  return text;
}

// Creates the progress window without a parent for each test. It starts hidden, and the messages
// sent to it decide when it appears.
class RenewWindowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(progress.Create(CDlgProgress::IDD, nullptr));
  }
  void TearDown() override {
    progress.DestroyWindow();
    UiTest::TearDown();
  }
  int Position() { return progress.m_progress.GetPos(); }
  // SendMessage returns after the window has handled the message, so a test can check the result
  // on its next line.
  void Send(int wParam, int lParam) { progress.SendMessage(UM_UPDATER_PROGRESS, wParam, lParam); }

  CDlgProgress progress;
};

TEST_F(RenewWindowsTest, ProgressMessagesDriveBarLabelsAndVisibility) {
  CRect rect;
  progress.GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 430);
  EXPECT_EQ(rect.Height(), 290);
  EXPECT_FALSE(progress.IsWindowVisible());
  // The steps build on each other, because the window keeps its total and status between messages.
  // Without a total, a value of 50 leaves the bar at 0 and the label at 100%; with total 100, a
  // value of 250 is held at 100.
  struct Step {
    const char* name;
    int wParam, lParam;
    bool visible;
    int position;
    const char16_t* percent;
    const char16_t* status;
  } steps[] = {
      {"a value before any start", 1, 50, false, 0, u"100%", u"正在下载..."},
      {"a start with total 0", 0, 0, true, 0, u"100%", u"正在下载安装包..."},
      {"still no total", 1, 50, true, 0, u"100%", u"正在下载安装包..."},
      {"a start with total 100", 0, 100, true, 0, u"0%", u"正在下载安装包..."},
      {"20", 1, 20, true, 20, u"20%", u"正在下载安装包..."},
      {"a third", 1, 33, true, 33, u"33%", u"正在下载安装包..."},
      {"above the total", 1, 250, true, 100, u"100%", u"正在下载安装包..."},
      {"done", 2, 0, false, 100, u"100%", u"下载完成，正在安装"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Send(s.wParam, s.lParam);
    EXPECT_EQ(progress.IsWindowVisible() != FALSE, s.visible);
    EXPECT_EQ(Position(), s.position);
    EXPECT_EQ(Text(progress, 1002), CString(s.percent));
    EXPECT_EQ(Text(progress, 1003), CString(s.status));
  }
  Send(0, 100);
  Send(1, 70);
  loom::ui::testing::SaveScreenshot(progress, "loomrenew_progress");
}

TEST_F(RenewWindowsTest, EscapeAndEnterDoNotCloseTheProgressWindow) {
  Send(0, 100);
  ASSERT_TRUE(progress.IsWindowVisible());
  // A dialog normally treats these keys as Cancel and OK and would close, which must not happen
  // while files are being replaced.
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(progress.GetWidget()->windowHandle(), key);
    EXPECT_TRUE(progress.IsWindowVisible());
  }
}

TEST_F(RenewWindowsTest, TheBoxOffersTheVersionAndAnswersOkOrCancel) {
  loom::ui::testing::ModalResponder responder;
  CString shown;
  // The two prepared answers are used in order, so the first Confirm() gets OK and the second
  // IDCANCEL. The callback runs while the box is open, the only time its label can be read.
  responder.AnswerDialog(u"CLoomrenewDlg", IDOK, [&](CWnd& box) {
    shown = Text(box, 1000);
    CRect rect;
    box.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 430);
    EXPECT_EQ(rect.Height(), 290);
    loom::ui::testing::SaveScreenshot(box, "loomrenew_confirm");
    return 0;
  });
  responder.AnswerDialog(u"CLoomrenewDlg", IDCANCEL);
  CLoomrenewUi ui;
  EXPECT_TRUE(ui.Confirm(UpgradeOfferText(u"1.0.2.8")));
  EXPECT_EQ(shown, UpgradeOfferText(u"1.0.2.8"));
  // Position 0 means that the label begins with this text; more may follow it.
  EXPECT_EQ(shown.Find(u"有新版本(v1.0.2.8)待升级：\r\n\n<确定>立即执行升级；  <取消>放弃升级；"), 0);
  EXPECT_FALSE(ui.Confirm(UpgradeOfferText(u"1.0.2.8")));
  ui.Message(u"升级成功，即将自动重启程序", u"下载完成");
  ASSERT_FALSE(responder.Shown().empty());
  EXPECT_EQ(responder.Shown().back().caption, CString(u"下载完成"));
  EXPECT_EQ(responder.Shown().back().text, CString(u"升级成功，即将自动重启程序"));
}

}  // namespace

// Message boxes: MB_ flags to buttons, ID answers, texts recorded; the corner tip.
#include <QAbstractButton>
#include <QMessageBox>

#include "MessageBox.h"

#include <thread>

#include "UiTest.h"
#include "UiThreadWait.h"

using loom::ui::ModalAnswer;
using loom::ui::ModalKind;
using loom::ui::ModalRequest;
using loom::ui::testing::ModalResponder;

namespace {

class MessageBoxTest : public UiTest {};

TEST_F(MessageBoxTest, ButtonsFollowTheFlagsAndTheAnswerIsTheirId) {
  struct Case {
    const char* name;
    UINT type;
    int answer;
    int expected;
    std::vector<QString> buttons;
  };
  const std::vector<Case> cases = {
      {"ok", MB_OK | MB_ICONINFORMATION, IDOK, IDOK, {"确定"}},
      {"yes/no, no", MB_YESNO | MB_ICONQUESTION, IDNO, IDNO, {"是(&Y)", "否(&N)"}},
      {"ok/cancel, cancel", MB_OKCANCEL, IDCANCEL, IDCANCEL, {"确定", "取消"}},
      {"yes/no/cancel, yes", MB_YESNOCANCEL, IDYES, IDYES, {"是(&Y)", "否(&N)", "取消"}},
      {"retry/cancel, retry", MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY, IDRETRY, {"重试(&R)", "取消"}},
      // An answer that is none of the box's buttons takes its default button.
      {"yes/no answered OK", MB_YESNO | MB_DEFBUTTON2, IDOK, IDNO, {"是(&Y)", "否(&N)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh responder for each case keeps Count at 1 and makes Shown()[0] this case's box.
    ModalResponder responder;
    std::vector<QString> seen;
    // Runs while the box is up, so the buttons are read from the live widget; their texts are
    // copied into seen because the box is gone once MessageBox returns.
    responder.AnswerWith([&](const ModalRequest& r, ModalAnswer& a) {
      for (QAbstractButton* b : static_cast<QMessageBox*>(r.widget)->buttons()) seen.push_back(b->text());
      a.result = c.answer;
      return true;
    });
    EXPECT_EQ(c.expected, MessageBox(nullptr, u"确定要删除吗？", u"提示", c.type));
    // Both lists are sorted, so the check covers which buttons there are, not the order in which
    // the box lays them out.
    std::sort(seen.begin(), seen.end());
    std::vector<QString> want = c.buttons;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, seen);
    // ASSERT rather than EXPECT, since Shown()[0] is indexed next.
    ASSERT_EQ(1, responder.Count(ModalKind::MessageBox));
    EXPECT_EQ(CString(u"提示"), responder.Shown()[0].caption);
    EXPECT_EQ(c.type, responder.Shown()[0].style);
  }
}

TEST_F(MessageBoxTest, AfxMessageBoxUsesTheAppTitleAndTheTextIsRecorded) {
  ModalResponder responder;
  responder.SaveScreenshots("message_box");
  // Matches part of the text: "网络异常" answers "网络异常-28" but not "保存成功".
  responder.AnswerMessageBoxContaining(CString(u"网络异常"), IDOK);
  EXPECT_EQ(IDOK, AfxMessageBox(u"网络异常-28", MB_OK | MB_ICONERROR));
  // Nothing queued: the default answer.
  EXPECT_EQ(IDOK, AfxMessageBox(u"保存成功"));
  EXPECT_EQ(responder.MessageTexts(), (std::vector<CString>{CString(u"网络异常-28"), CString(u"保存成功")}));
  // AfxMessageBox takes no caption, so the recorded one has to be the application title.
  EXPECT_EQ(loom::ui::GetAppTitle(), responder.Shown()[0].caption);
}

TEST_F(MessageBoxTest, WithoutAResponderOffscreenTheBoxTakesItsCancel) {
  ASSERT_EQ(nullptr, loom::ui::GetModalResponder());
  // A Yes/No box has no Cancel, so No is expected, here also the default through MB_DEFBUTTON2.
  // The next box expects Cancel although OK is its default.
  EXPECT_EQ(IDNO, MessageBox(nullptr, u"无人应答", nullptr, MB_YESNO | MB_DEFBUTTON2));
  EXPECT_EQ(IDCANCEL, MessageBox(nullptr, u"无人应答", nullptr, MB_OKCANCEL));
}

// A worker's message box (a request's error) is shown by the UI thread while
// it waits on that worker; the worker gets the answer. A worker's tip is
// posted to the UI thread.
TEST_F(MessageBoxTest, BoxesAndTipsFromAWorkerAreShownByTheUiThread) {
  ModalResponder responder;
  responder.AnswerMessageBox(IDRETRY);
  int answer = 0;
  // The lambda writes answer by reference; the blocking call makes it valid to read on the next
  // line.
  loom::win::RunBlockingOffUiThread([&] { answer = MessageBox(nullptr, u"网络异常-28", u"提示", MB_RETRYCANCEL); });
  EXPECT_EQ(IDRETRY, answer);
  EXPECT_EQ(responder.MessageTexts(), (std::vector<CString>{CString(u"网络异常-28")}));

  // Counts are compared with this starting value, so tips already open do not matter.
  const int before = loom::ui::CornerTipCount();
  std::thread worker([] { loom::ui::ShowCornerTip(CString(u"来自工作线程"), 1, 2000); });
  worker.join();
  EXPECT_TRUE(WaitUntil([&] { return loom::ui::CornerTipCount() == before + 1; }));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Qt::ToolTip is made of several bits, some shared with other window types such as Qt::Popup,
    // so the whole mask is compared. Closing the tip here saves waiting for its time to run out.
    if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip) w->close();
  }
  EXPECT_TRUE(WaitUntil([&] { return loom::ui::CornerTipCount() == before; }));
}

TEST_F(MessageBoxTest, CornerTipShowsAndClosesByItself) {
  const int before = loom::ui::CornerTipCount();
  loom::ui::ShowCornerTip(CString(u"登录超时！"), 2, 150);
  loom::ui::ShowCornerTip(CString(u"保存成功"), 0, 150);
  // Called on the UI thread, both tips count at once, with no wait as for the worker's tip.
  EXPECT_EQ(before + 2, loom::ui::CornerTipCount());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip) {
      loom::ui::testing::SaveScreenshot(w, "corner_tip");
      break;
    }
  }
  // Nothing closes these tips by hand; the count falls back only as their own 150 runs out.
  EXPECT_TRUE(WaitUntil([&] { return loom::ui::CornerTipCount() == before; }));
}

}  // namespace

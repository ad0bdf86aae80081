// What the application hands the request layer and the layers below the windows: transfers off
// the UI thread, session renewal through the registered main window, message boxes and tips.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

#include "HttpSession.h"
#include "LoomdeskApp.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ModalResponder.h"
#include "RegisteredMessages.h"
#include "Screenshot.h"
#include "UiHooks.h"
#include "WaitUntil.h"
#include "WindowTable.h"

namespace {

// A main window that counts the session-expired messages it handles and on which thread.
class MainWindowDouble : public IWindowTarget {
 public:
  MainWindowDouble() : hwnd(loom::win::RegisterWindowTarget(this)) {}
  ~MainWindowDouble() override { loom::win::UnregisterWindowTarget(hwnd); }
  LRESULT DispatchWindowMessage(UINT message, WPARAM, LPARAM) override {
    if (message == UM_SESSION_EXPIRED) {
      ++renewals;
      onUiThread = QCoreApplication::instance()->thread() == QThread::currentThread();
    }
    return 0;
  }
  bool IsTopLevelTarget() const override { return true; }
  HWND hwnd;
  std::atomic<int> renewals{0};
  std::atomic<bool> onUiThread{false};
};

class WindowHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    app_.InstallWindowHooks();
  }
  void TearDown() override {
    SetHttpTransferRunner(nullptr);
    SetHttpSessionExpiredSender(nullptr);
    UiHooks::SetMessageBox({});
    UiHooks::SetTip({});
    loom::win::SetMainWindowHandle(nullptr);
  }
  CLoomdeskApp app_;
};

TEST_F(WindowHooksTest, SessionRenewalGoesToTheRegisteredMainWindow) {
  const HttpSessionExpiredSender send = GetHttpSessionExpiredSender();
  ASSERT_TRUE(send);
  MainWindowDouble main;
  send();  // none registered yet: logged, nothing sent
  EXPECT_EQ(main.renewals, 0);

  loom::win::SetMainWindowHandle(main.hwnd);
  send();
  EXPECT_EQ(main.renewals, 1);
  // From a request's worker thread it waits until the UI thread has handled it.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    send();
    done = true;
  });
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(main.renewals, 2);
  EXPECT_TRUE(main.onUiThread);
}

TEST_F(WindowHooksTest, TransfersRunOffTheUiThread) {
  std::thread::id transferThread;
  RunHttpTransfer([&] { transferThread = std::this_thread::get_id(); });
  EXPECT_NE(transferThread, std::this_thread::get_id());
}

TEST_F(WindowHooksTest, MessageBoxesAndTipsOfTheWindowLayer) {
  loom::ui::testing::ModalResponder responder;
  responder.AnswerMessageBox(IDYES);
  EXPECT_EQ(UiHooks::MessageBox(u"网络异常", u"温馨提示", MB_YESNO | MB_ICONWARNING), IDYES);
  ASSERT_EQ(responder.MessageTexts().size(), 1u);
  EXPECT_EQ(responder.MessageTexts()[0], u"网络异常");
  EXPECT_EQ(responder.Shown()[0].caption, u"温馨提示");

  // From a worker thread the box is shown on the UI thread.
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = UiHooks::MessageBox(u"来自工作线程", u"", MB_OK); });
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return answer != 0; }));
  worker.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(responder.MessageTexts().size(), 2u);

  const int before = loom::ui::CornerTipCount();
  UiHooks::Tip(u"已保存", 0, 2000);
  EXPECT_EQ(loom::ui::CornerTipCount(), before + 1);
}

}  // namespace

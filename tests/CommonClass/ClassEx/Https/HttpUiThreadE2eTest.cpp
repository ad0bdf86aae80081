// The request layer with the window layer's hooks: transfers off the UI
// thread while it keeps handling messages, and UM_SESSION_EXPIRED sent to a
// main window from the UI thread and from workers without a deadlock, also
// from requests sent side by side.
#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "HttpSideBySide.h"
#include "HttpTransport.h"
#include "HttpsE2eSupport.h"
#include "RegisteredMessages.h"
#include "StandardResult.h"
#include "UiThreadWait.h"
#include "WaitUntil.h"
#include "WinMessages.h"
#include "WindowTable.h"

namespace httpstest {
namespace {

constexpr UINT kPing = WM_USER + 77;

// The main window double: answers UM_SESSION_EXPIRED by logging in again.
class MainWindow : public IWindowTarget {
 public:
  explicit MainWindow(std::function<bool()> relogin) : relogin_(std::move(relogin)) {
    hwnd = loom::win::RegisterWindowTarget(this);
  }
  ~MainWindow() override { loom::win::UnregisterWindowTarget(hwnd); }
  LRESULT DispatchWindowMessage(UINT message, WPARAM, LPARAM) override {
    if (message == kPing) {
      ++pings;
      pingDuringRequest = pingDuringRequest || requestRunning;
    }
    if (message == UM_SESSION_EXPIRED) {
      ++expired;
      onUiThread = loom::win::IsUiThread();
      if (relogin_()) g_bSessionRenewed = 1;
    }
    return 0;
  }
  bool IsTopLevelTarget() const override { return true; }

  HWND hwnd = nullptr;
  std::atomic<int> pings{0};
  std::atomic<int> expired{0};
  std::atomic<bool> requestRunning{false};
  std::atomic<bool> pingDuringRequest{false};
  std::atomic<bool> onUiThread{false};

 private:
  std::function<bool()> relogin_;
};

class HttpUiThreadTest : public HttpsE2eTest {
 protected:
  void SetUp() override {
    loom::testing::CoreApplication();
    HttpsE2eTest::SetUp();
    window_ = std::make_unique<MainWindow>([this] { return Login(Server().AdminPassword()); });
    SetHttpTransferRunner([this](const std::function<void()>& transfer) {
      loom::win::RunBlockingOffUiThread([&] {
        transferOffUi_ = transferOffUi_ || !loom::win::IsUiThread();
        transfer();
      });
    });
    const HWND hwnd = window_->hwnd;
    SetHttpSessionExpiredSender([hwnd] { SendMessage(hwnd, UM_SESSION_EXPIRED, 0, 0); });
  }
  void TearDown() override {
    HttpsE2eTest::TearDown();
    window_.reset();
  }

  CStandardResult* ReadSeed() {
    return HttpGetResult(u"/basic/test/item/info", HttpQueryParam(u"ID", seedId_), TRUE, u"");
  }

  std::unique_ptr<MainWindow> window_;
  std::atomic<bool> transferOffUi_{false};
};

TEST_F(HttpUiThreadTest, ARequestOnTheUiThreadKeepsMessagesFlowing) {
  ASSERT_TRUE(loom::win::IsUiThread());
  PostMessage(window_->hwnd, kPing);
  window_->requestRunning = true;
  std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/test/stall", u"&ms=300", TRUE, u""));
  window_->requestRunning = false;
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsSuccess());
  EXPECT_TRUE(transferOffUi_);
  EXPECT_EQ(window_->pings, 1);
  EXPECT_TRUE(window_->pingDuringRequest);
}

TEST_F(HttpUiThreadTest, A401OnTheUiThreadIsRenewedByTheMainWindow) {
  ExpireSession();
  std::unique_ptr<CStandardResult> result(ReadSeed());
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsSuccess());
  EXPECT_EQ(window_->expired, 1);
  EXPECT_TRUE(window_->onUiThread);
}

TEST_F(HttpUiThreadTest, A401OnAWorkerIsRenewedWhileTheUiThreadWaitsInItsLoop) {
  ExpireSession();
  std::unique_ptr<CStandardResult> result;
  loom::win::RunBlockingOffUiThread([&] { result.reset(ReadSeed()); });
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsSuccess());
  EXPECT_EQ(window_->expired, 1);
  EXPECT_TRUE(window_->onUiThread);
}

TEST_F(HttpUiThreadTest, A401OnAWorkerDoesNotDeadlockAUiThreadThatBlocksOnIt) {
  const auto previous = loom::win::SetSendPickupBound(std::chrono::milliseconds(300));
  ExpireSession();
  std::unique_ptr<CStandardResult> result;
  QElapsedTimer clock;
  clock.start();
  std::thread tile([&] { result.reset(ReadSeed()); });
  tile.join();  // the UI thread runs no events meanwhile
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(result, nullptr);
  // The abandoned message never reaches the window afterwards.
  loom::testing::PumpEvents();
  EXPECT_EQ(window_->expired, 0);
  loom::win::SetSendPickupBound(previous);

  // The next request renews the session as usual.
  std::unique_ptr<CStandardResult> again(ReadSeed());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(window_->expired, 1);
}

// Side by side from the UI thread: messages keep flowing while they wait, and an expired session
// is renewed once by the main window on the UI thread for both.
TEST_F(HttpUiThreadTest, RequestsSideBySideKeepMessagesFlowingAndRenewTheSessionOnce) {
  ASSERT_TRUE(loom::win::IsUiThread());
  ExpireSession();
  PostMessage(window_->hwnd, kPing);
  window_->requestRunning = true;
  std::unique_ptr<CStandardResult> stalled, seed;
  const std::function<bool()> requests[] = {[&] {
                                              stalled.reset(HttpGetResult(u"/basic/test/stall", u"&ms=300", TRUE, u""));
                                              return stalled != nullptr;
                                            },
                                            [&] {
                                              seed.reset(ReadSeed());
                                              return seed != nullptr;
                                            }};
  EXPECT_TRUE(HttpRunSideBySide(requests));
  window_->requestRunning = false;
  ASSERT_NE(stalled, nullptr);
  ASSERT_NE(seed, nullptr);
  EXPECT_TRUE(stalled->IsSuccess());
  EXPECT_TRUE(seed->IsSuccess());
  EXPECT_EQ(window_->expired, 1);
  EXPECT_TRUE(window_->onUiThread);
  EXPECT_TRUE(window_->pingDuringRequest);
}

}  // namespace
}  // namespace httpstest

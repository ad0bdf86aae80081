/*
 * Feeds transport results to the check that follows a request and watches what it decides: whether
 * the caller may go on, which tip appears, and whether the session was renewed. A 401 runs the
 * installed sender, which stands for the main window's login and reports success through
 * g_bSessionRenewed. The session generation tells a request sent before a renewal from one sent
 * after it, so that several 401s lead to one login. Count, flag, sender and settings outlive a
 * test, so the fixture resets or restores them.
 */
#include "HttpCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "TipRecorder.h"
#include "WaitUntil.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HttpCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpResetTimeoutCount();
    g_bSessionRenewed = 0;
    savedSettings_ = GetHttpSettings();
  }
  void TearDown() override {
    // The sender captures the fixture's `this`, so it must be gone before the fixture is
    // destroyed.
    SetHttpSessionExpiredSender(nullptr);
    SetHttpSettings(savedSettings_);
    g_bSessionRenewed = 0;
  }

  // A main window that logs in again: renews when `succeed`, once `during` (the re-login's own work) returns.
  void InstallSender(bool succeed, std::function<void()> during = {}) {
    SetHttpSessionExpiredSender([this, succeed, during] {
      // Counted before `during` runs, so a test can see that a login has begun while it is still
      // held up. The flag comes last, as a real login would set it when done.
      ++sent_;
      if (during) during();
      if (succeed) g_bSessionRenewed = 1;
    });
  }

  TipRecorder tips_;
  std::atomic<int> sent_{0};

 private:
  CHttpSettings savedSettings_;
};

TEST_F(HttpCheckTest, TimeoutsInARowPassSilentlyThreeTimesThenShowTheNetworkTip) {
  // The 400 shows its own tip but leaves the count alone, so the next time-out is the third and
  // still passes; the fourth and fifth fail with a tip. OK resets the count, and so does -7, which
  // is why the count ends at 1 and not 2.
  struct Step {
    int result;
    BOOL passes;
    int tipsSoFar;
  } steps[] = {
      {HTTP_RESULT_TIMEOUT, TRUE, 0}, {HTTP_RESULT_TIMEOUT, TRUE, 0},  {HTTP_RESULT_BAD_REQUEST, FALSE, 1},
      {HTTP_RESULT_TIMEOUT, TRUE, 1}, {HTTP_RESULT_TIMEOUT, FALSE, 2}, {HTTP_RESULT_TIMEOUT, FALSE, 3},
      {HTTP_RESULT_OK, TRUE, 3},      {HTTP_RESULT_TIMEOUT, TRUE, 3},  {-7, TRUE, 3},
      {HTTP_RESULT_TIMEOUT, TRUE, 3},
  };
  int index = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(HttpCheckReply(u"", step.result), step.passes);
    EXPECT_EQ(static_cast<int>(tips_.Tips().size()), step.tipsSoFar);
  }
  EXPECT_THAT(tips_.TipTexts(), ElementsAre("服务器异常-400", "网络异常-28", "网络异常-28"));
  EXPECT_EQ(HttpTimeoutsInRow(), 1);
  for (const auto& tip : tips_.Tips()) EXPECT_EQ(tip.closeMs, 2000);
}

TEST_F(HttpCheckTest, OtherResultsPassWithoutMessage) {
  // Passing doesn't mean success: these failures go through without a tip and are left to the
  // caller.
  for (int result : {static_cast<int>(HTTP_RESULT_OK), -7, -60, -403, -404, -500}) {
    SCOPED_TRACE(result);
    EXPECT_TRUE(HttpCheckReply(u"", result));
  }
  EXPECT_THAT(tips_.Tips(), IsEmpty());
}

TEST_F(HttpCheckTest, UnauthorizedAsksTheMainWindowAndReportsARenewal) {
  // Starts TRUE to show that the check writes the flag even when it can't renew. The check returns
  // FALSE even after a renewal, because this request still failed and has to be sent again.
  BOOL renewed = TRUE;
  EXPECT_FALSE(HttpCheckReply(u"", HTTP_RESULT_UNAUTHORIZED, &renewed));
  EXPECT_FALSE(renewed);  // no main window yet

  InstallSender(true);
  EXPECT_FALSE(HttpCheckReply(u"", HTTP_RESULT_UNAUTHORIZED, &renewed));
  EXPECT_TRUE(renewed);
  EXPECT_EQ(sent_, 1);
  EXPECT_EQ(g_bSessionRenewed, 0);  // taken by this request

  InstallSender(false);
  EXPECT_FALSE(HttpCheckReply(u"", HTTP_RESULT_UNAUTHORIZED, &renewed));
  EXPECT_FALSE(renewed);
  EXPECT_THAT(tips_.Tips(), IsEmpty());
}

TEST_F(HttpCheckTest, ARequestSentBeforeAFinishedRenewalResendsWithoutAnotherLogin) {
  InstallSender(true);
  // Both calls carry the generation from before the login. The first one renews; the second is
  // then known to be out of date and is told to resend at once.
  const std::uint64_t before = GetHttpSessionGeneration();
  bool renewed = false;
  HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, before, true, &renewed);
  ASSERT_TRUE(renewed);
  HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, before, true, &renewed);  // sent with the old token
  EXPECT_TRUE(renewed);
  EXPECT_EQ(sent_, 1);
}

TEST_F(HttpCheckTest, WithoutRenewalAllowedA401OnlyFails) {
  InstallSender(true);
  bool renewed = true;
  EXPECT_FALSE(HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, GetHttpSessionGeneration(), false, &renewed));
  EXPECT_FALSE(renewed);
  EXPECT_EQ(sent_, 0);
}

TEST_F(HttpCheckTest, ConcurrentUnauthorizedRequestsShareOneRenewal) {
  // The re-login lasts until every request has met its 401 (those that come after it resend).
  std::atomic<int> started{0};
  InstallSender(true, [&] { loom::testing::WaitUntil([&] { return started == 4; }); });
  const std::uint64_t generation = GetHttpSessionGeneration();
  std::atomic<int> renewedCount{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      bool renewed = false;
      ++started;
      HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, generation, true, &renewed);
      if (renewed) ++renewedCount;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sent_, 1);
  EXPECT_EQ(renewedCount, 4);
}

TEST_F(HttpCheckTest, WaitingForAnotherRenewalIsBounded) {
  CHttpSettings settings = GetHttpSettings();
  settings.nRenewalWaitMs = 50;
  SetHttpSettings(settings);
  // The first re-login hangs until the test lets it go: the second request gives up waiting for it.
  std::promise<void> release;
  // A std::function needs a copyable callable, and a lambda holding a plain std::future is not.
  std::shared_future<void> released = release.get_future().share();
  InstallSender(true, [released] { released.wait(); });
  const std::uint64_t generation = GetHttpSessionGeneration();
  bool firstRenewed = false;
  std::thread first([&] { HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, generation, true, &firstRenewed); });
  // Without this wait the main thread could meet its 401 first, run the sender itself and block on
  // the promise that it alone fulfils.
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return sent_ > 0; }));
  bool renewed = true;
  HttpCheckReplyFor(HTTP_RESULT_UNAUTHORIZED, generation, true, &renewed);
  EXPECT_FALSE(renewed);
  EXPECT_FALSE(firstRenewed);
  // Must come before join, as the first thread sits in the sender until the promise is fulfilled.
  release.set_value();
  first.join();
  EXPECT_TRUE(firstRenewed);
}

TEST_F(HttpCheckTest, AFailingSenderCountsAsNoRenewal) {
  // The exception must not leave the check: it ends there and counts as a login that failed.
  SetHttpSessionExpiredSender([] { throw std::runtime_error("no frame"); });
  BOOL renewed = TRUE;
  EXPECT_FALSE(HttpCheckReply(u"", HTTP_RESULT_UNAUTHORIZED, &renewed));
  EXPECT_FALSE(renewed);
}

}  // namespace

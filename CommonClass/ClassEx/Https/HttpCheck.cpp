/*
 * Turns the transport result of a request into pass or fail and, on a 401, runs the session
 * renewal. A process-wide counter follows the time-outs, and one shared renewal object lets a
 * single thread run the re-login while others wait for it. The session generation links the two
 * sides: the caller passes the one its request was sent under, and a higher current one means the
 * session has been renewed since.
 */
#include "HttpCheck.h"

#include <glog/logging.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "UiHooks.h"

namespace {

constexpr int kSilentTimeouts = 3;
constexpr int kTipLevelWarning = 2;
constexpr int kTipCloseMs = 2000;

std::atomic<int> g_timeoutsInRow{0};

// One re-login at a time. A request that meets 401 while another one's
// re-login runs waits for its outcome (bounded) instead of starting a second
// one; a request sent before a finished renewal just resends.
class SessionRenewal {
 public:
  bool Renew(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    // Sent under generation 4 with 5 now current: the newer session is already there, so no second
    // re-login starts.
    if (GetHttpSessionGeneration() > generation) return true;
    if (running_) {
      const auto bound = std::chrono::milliseconds(GetHttpSettings().nRenewalWaitMs);
      if (!changed_.wait_for(lock, bound, [this] { return !running_; })) {
        LOG(WARNING) << "HttpCheckReply: gave up waiting for the re-login of another request";
        return false;
      }
      // The wait also ends after a failed re-login, so the generation, not the wake-up, tells the
      // outcome.
      return GetHttpSessionGeneration() > generation;
    }
    running_ = true;
    // The handler runs without the mutex; otherwise other threads would block on the lock and
    // never reach the bounded wait above.
    lock.unlock();

    bool renewed = false;
    if (HttpSessionExpiredSender sender = GetHttpSessionExpiredSender()) {
      try {
        sender();
      } catch (const std::exception& e) {
        LOG(ERROR) << "UM_SESSION_EXPIRED handler failed: " << e.what();
      }
      // Reads and clears the flag in one step, so one renewal can't be counted again for a later
      // 401.
      renewed = g_bSessionRenewed.exchange(0) != 0;
    } else {
      LOG(ERROR) << "HttpCheckReply: 401, and no main window takes UM_SESSION_EXPIRED";
    }
    // Must come before running_ is cleared: a woken waiter compares generations at once and would
    // otherwise report failure.
    if (renewed) AdvanceHttpSessionGeneration();

    lock.lock();
    running_ = false;
    changed_.notify_all();
    return renewed;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
};

SessionRenewal& Renewal() {
  static SessionRenewal renewal;
  return renewal;
}

}  // namespace

BOOL HttpCheckReplyFor(int result, std::uint64_t generation, bool allowRenewal, bool* sessionRenewed) {
  if (sessionRenewed) *sessionRenewed = false;
  switch (result) {
    case HTTP_RESULT_TIMEOUT: {
      // Counts 1 to 3 pass with a log line, 4 and above fail with the tip. HTTP 400 and 401 leave
      // the count as it is.
      int count = ++g_timeoutsInRow;
      if (count <= kSilentTimeouts) {
        LOG(WARNING) << "checktkovertime:" << count;
        return TRUE;
      }
      UiHooks::Tip(u"网络异常-28", kTipLevelWarning, kTipCloseMs);
      return FALSE;
    }
    case HTTP_RESULT_BAD_REQUEST:
      UiHooks::Tip(u"服务器异常-400", kTipLevelWarning, kTipCloseMs);
      return FALSE;
    case HTTP_RESULT_UNAUTHORIZED: {
      if (!allowRenewal) return FALSE;
      bool renewed = Renewal().Renew(generation);
      if (sessionRenewed) *sessionRenewed = renewed;
      // Fails even after a renewal, because this reply is still a 401; sessionRenewed is what
      // tells the caller to resend.
      return FALSE;
    }
    default:
      g_timeoutsInRow = 0;
      return TRUE;
  }
}

BOOL HttpCheckReply(const CString& /*reply*/, int result, BOOL* pbSessionRenewed) {
  bool renewed = false;
  BOOL passed = HttpCheckReplyFor(result, GetHttpSessionGeneration(), true, &renewed);
  if (pbSessionRenewed) *pbSessionRenewed = renewed ? TRUE : FALSE;
  return passed;
}

int HttpTimeoutsInRow() { return g_timeoutsInRow.load(); }
void HttpResetTimeoutCount() { g_timeoutsInRow = 0; }

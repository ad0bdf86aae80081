// The keep-alive: one POST per interval with "&t=" + the current token, failures ignored.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Heartbeat.h"

using namespace std::chrono_literals;

namespace {

// Collects the posts arriving from the heartbeat while the test waits for them; the mutex guards
// posts on both sides.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<CString, CString>> posts;
  // Posts made before the call count too, since the condition is tested before waiting. After five
  // seconds without enough posts it returns false instead of hanging.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return posts.size() >= count; });
  }
  void Add(const CString& path, const CString& body) {
    std::lock_guard lock(mutex);
    posts.emplace_back(path, body);
    changed.notify_all();
  }
};

TEST(Heartbeat, PostsTheTokenEveryIntervalAndIgnoresFailures) {
  Recorder recorder;
  std::atomic<int> calls{0};
  // The token is read by the heartbeat's callback while the test replaces it, so both take this
  // lock.
  std::mutex tokenMutex;
  CString token("tok1");
  CHeartbeat heartbeat;
  heartbeat.Start(
      [&](const CString& path, const CString& body) {
        // Recorded before the throw, so the failed first post is counted as well.
        recorder.Add(path, body);
        if (++calls == 1) throw std::runtime_error("network down");
      },
      [&] {
        std::lock_guard lock(tokenMutex);
        return token;
      },
      20ms);
  ASSERT_TRUE(recorder.WaitFor(2));  // the first one failed, the beat goes on
  {
    std::lock_guard lock(tokenMutex);
    token = CString("tok2");
  }
  // A post under way during the change may still carry tok1, so the new token is looked for in the
  // last post.
  ASSERT_TRUE(recorder.WaitFor(4));
  // Stopped before recorder.mutex is taken, because a post in progress needs that lock in Add.
  heartbeat.Stop();
  std::lock_guard lock(recorder.mutex);
  EXPECT_EQ(recorder.posts.front().first, CString("/order/login/heart"));
  EXPECT_EQ(recorder.posts.front().second, CString("&t=tok1"));
  EXPECT_EQ(recorder.posts.back().second, CString("&t=tok2"));
}

TEST(Heartbeat, NothingBeforeTheFirstIntervalAndStopEndsIt) {
  std::atomic<int> calls{0};
  CHeartbeat heartbeat;
  // With an interval of one hour a call could only come from Start itself, and Stop has to return
  // without waiting the hour out.
  heartbeat.Start([&](const CString&, const CString&) { ++calls; }, [] { return CString(); }, 1h);
  EXPECT_TRUE(heartbeat.IsRunning());
  heartbeat.Stop();
  EXPECT_FALSE(heartbeat.IsRunning());
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(CHeartbeat::Body(CString()), CString("&t="));
  EXPECT_EQ(CHeartbeat::kInterval, 120s);
}

}  // namespace

/*
 * Exercises registered message names, window handles with their properties, and posting and
 * sending messages from the UI thread and from workers. A RecordingTarget stands for the window:
 * it logs each message it gets with the thread it ran on, and its optional handler supplies the
 * result. Posted messages wait until the event loop runs, through WaitUntil or PumpEvents, while a
 * send from a worker needs the UI thread to handle events before it can return a result. The test
 * thread is the UI thread, so the order of joining a worker and running the loop decides what each
 * test shows.
 */
#include "WinMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "UiThreadWait.h"
#include "WinTestSupport.h"
#include "WindowTable.h"

using namespace std::chrono_literals;
using loom::testing::WaitUntil;
using loom::win::testing::CoreApplication;
using loom::win::testing::RecordingTarget;

namespace {

// Makes sure the application object exists before the test body; RecordingTarget compares the
// delivering thread with that object's thread.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { CoreApplication(); }
};

TEST_F(MessagesTest, RegisteredIdsAreStableByName) {
  const UINT a = RegisterWindowMessage(u"文件下载消息");
  const UINT b = RegisterWindowMessage(u"切换标签页");
  EXPECT_GE(a, 0xC000u);
  EXPECT_GE(b, 0xC000u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, RegisterWindowMessage(u"文件下载消息"));
  EXPECT_EQ(b, RegisterWindowMessage(u"切换标签页"));
  // An empty or null name registers nothing and gives 0, which is outside the registered range.
  EXPECT_EQ(0u, RegisterWindowMessage(u""));
  EXPECT_EQ(0u, RegisterWindowMessage(nullptr));
}

TEST_F(MessagesTest, RegisteredIdsAgreeAcrossThreads) {
  std::vector<UINT> ids(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Each thread writes only its own element of a vector that is already full size, so the
    // results need no lock. No other test here uses this name, so the threads may race to register
    // it first.
    threads.emplace_back([&ids, i] { ids[i] = RegisterWindowMessage(u"BCGM_GRID_HEADER_SORT_threads"); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), 1u);
}

TEST_F(MessagesTest, HandlesPropertiesAndEnumeration) {
  // Held by pointer so that the test can destroy the window halfway through, while the child lives
  // on.
  auto top = std::make_unique<RecordingTarget>(true);
  RecordingTarget child(false);
  EXPECT_TRUE(IsWindow(top->hwnd));
  EXPECT_NE(top->hwnd, child.hwnd);
  EXPECT_FALSE(IsWindow(nullptr));

  int value = 7;
  EXPECT_TRUE(SetProp(top->hwnd, u"Owner", &value));
  EXPECT_EQ(&value, GetProp(top->hwnd, u"Owner"));
  EXPECT_EQ(nullptr, GetProp(top->hwnd, u"Other"));
  EXPECT_EQ(&value, RemoveProp(top->hwnd, u"Owner"));
  EXPECT_EQ(nullptr, GetProp(top->hwnd, u"Owner"));
  // A property needs a live window, so the null handle is refused.
  EXPECT_FALSE(SetProp(nullptr, u"Owner", &value));

  std::vector<HWND> seen;
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        // The callback can't capture, so the vector travels through the LPARAM. Returning TRUE
        // carries the enumeration on to the next window.
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_NE(std::find(seen.begin(), seen.end(), top->hwnd), seen.end());
  // Only top-level targets are enumerated; this one was made with false.
  EXPECT_EQ(std::find(seen.begin(), seen.end(), child.hwnd), seen.end());

  // A handle, once gone, is never valid again, even for a new window.
  HWND old = top->hwnd;
  top.reset();
  EXPECT_FALSE(IsWindow(old));
  RecordingTarget next;
  EXPECT_NE(old, next.hwnd);
  EXPECT_EQ(nullptr, GetProp(old, u"Owner"));
}

TEST_F(MessagesTest, PostedMessagesArriveOnTheUiThreadInOrder) {
  RecordingTarget target;
  std::thread worker([&] {
    // The index goes out as wParam and its negative as lParam, so a swapped, lost or reordered
    // message shows up below.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(PostMessage(target.hwnd, WM_USER + 1, i, -i));
  });
  worker.join();
  // Nothing runs before the loop does.
  EXPECT_TRUE(target.Snapshot().empty());
  ASSERT_TRUE(WaitUntil([&] { return target.Snapshot().size() == 50; }));
  auto got = target.Snapshot();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(got[i].wParam, WPARAM(i));
    EXPECT_EQ(got[i].lParam, LPARAM(-i));
    EXPECT_TRUE(got[i].onUiThread);
  }
}

TEST_F(MessagesTest, PostToAGoneWindowIsRefusedOrDropped) {
  EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
  auto target = std::make_unique<RecordingTarget>();
  HWND h = target->hwnd;
  // The window still exists, so the post is accepted; the message is dropped later, when the loop
  // finds its window gone.
  EXPECT_TRUE(PostMessage(h, WM_USER, 0, 0));
  target.reset();  // gone before delivery
  loom::testing::PumpEvents();
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
}

TEST_F(MessagesTest, SendOnTheUiThreadReturnsTheResultAtOnce) {
  RecordingTarget target;
  target.handler = [](UINT m, WPARAM w, LPARAM l) -> LRESULT { return m == 0x15D7 ? LRESULT(w + l) : 0; };
  EXPECT_EQ(5, SendMessage(target.hwnd, 0x15D7, 2, 3));
  EXPECT_EQ(0, SendMessage(nullptr, 0x15D7, 2, 3));
  // Only the first send is recorded, because the one to a null handle reached no window.
  ASSERT_EQ(target.Snapshot().size(), 1u);
  EXPECT_TRUE(target.Snapshot()[0].onUiThread);
}

TEST_F(MessagesTest, SendFromAWorkerWaitsForTheUiThread) {
  RecordingTarget target;
  target.handler = [](UINT, WPARAM w, LPARAM) -> LRESULT { return LRESULT(w * 2); };
  // Serves as the "not finished" mark: the handler returns 21 * 2 = 42, so -1 can't be mistaken
  // for the result.
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(target.hwnd, WM_USER + 5, 21, 0); });
  // The loop has to run before the join. Joining first would block the UI thread while the worker
  // waits for it to handle the message.
  ASSERT_TRUE(WaitUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(42, result.load());
  ASSERT_EQ(target.Snapshot().size(), 1u);
  EXPECT_TRUE(target.Snapshot()[0].onUiThread);
}

// The UI thread waits on the worker through the blocking helper, and the
// worker sends to a window meanwhile: the local loop handles the send.
TEST_F(MessagesTest, SendFromAWorkerTheUiThreadWaitsOnDoesNotDeadlock) {
  RecordingTarget target;
  int onStack = 0;  // the handler writes through a pointer to the sender's stack
  target.handler = [](UINT, WPARAM w, LPARAM) -> LRESULT {
    *reinterpret_cast<int*>(w) = 99;
    return 1;
  };
  LRESULT result = 0;
  auto start = std::chrono::steady_clock::now();
  loom::win::RunBlockingOffUiThread([&] { result = SendMessage(target.hwnd, WM_USER + 6, WPARAM(&onStack), 0); });
  // The handler's own result and the 99 below show that the message was really handled; an
  // abandoned send returns 0.
  EXPECT_EQ(1, result);
  EXPECT_EQ(99, onStack);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// The UI thread is blocked outright (no event loop): the send gives up after
// the pick-up bound, and the abandoned message never runs afterwards.
TEST_F(MessagesTest, SendToABlockedUiThreadGivesUpAfterTheBound) {
  // The bound is shared by the whole process, so the old value is kept and put back below, before
  // the checks.
  auto previous = loom::win::SetSendPickupBound(200ms);
  RecordingTarget target;
  target.handler = [](UINT, WPARAM, LPARAM) -> LRESULT { return 5; };
  // Differs from the handler's 5 and from the 0 of an abandoned send, so the check shows which way
  // the call ended.
  LRESULT result = -1;
  auto start = std::chrono::steady_clock::now();
  std::thread worker([&] { result = SendMessage(target.hwnd, WM_USER + 7, 0, 0); });
  worker.join();  // blocks the UI thread on the sender
  auto waited = std::chrono::steady_clock::now() - start;
  loom::win::SetSendPickupBound(previous);
  EXPECT_EQ(0, result);
  // The lower limit leaves some slack under the 200 ms bound, and the upper one allows for a slow
  // machine.
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 3s);
  // Runs the loop to give a message still in the queue its chance to be delivered; the empty
  // record shows that none was.
  loom::testing::PumpEvents();
  EXPECT_TRUE(target.Snapshot().empty());
}

TEST_F(MessagesTest, SendFromAWorkerToAGoneWindowReturnsZero) {
  HWND gone;
  {
    RecordingTarget target;
    // The handle is copied out because the target unregisters itself at the end of this block.
    gone = target.hwnd;
  }
  LRESULT result = -1;
  std::thread worker([&] { result = SendMessage(gone, WM_USER, 0, 0); });
  worker.join();
  EXPECT_EQ(0, result);
}

}  // namespace

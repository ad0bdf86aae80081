/*
 * Exercises the hooks through which message boxes and tips reach the user interface. The hooks are
 * shared by the whole process, so each test holds a HookReset that removes them at its end. Calls
 * go to the hook installed at that moment, except that a TipCapture holds back the tips of its own
 * thread until they are replayed.
 */
#include "UiHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Being a destructor, this also runs when a failed assertion leaves the test early, so no hook
// stays behind to be called in the next test.
struct HookReset {
  ~HookReset() {
    UiHooks::SetMessageBox(nullptr);
    UiHooks::SetTip(nullptr);
  }
};

TEST(UiHooksTest, WithoutHooksAMessageBoxAnswersOk) {
  HookReset reset;
  EXPECT_EQ(UiHooks::MessageBox(u"text", u"caption", MB_OK), IDOK);
  UiHooks::Tip(u"tip", 1, 2000);  // only logged
}

TEST(UiHooksTest, InstalledHooksGetTheCallsAndCanBeReplaced) {
  HookReset reset;
  CString seenText, seenCaption;
  unsigned seenFlags = 0;
  // Setting a hook returns the one it replaces. None was installed, so the result is empty and
  // tests as false.
  EXPECT_FALSE(UiHooks::SetMessageBox([&](const CString& t, const CString& c, unsigned f) {
    seenText = t;
    seenCaption = c;
    seenFlags = f;
    return IDCANCEL;
  }));
  EXPECT_EQ(UiHooks::MessageBox(u"路径  写文件出现问题：", u"Loomdesk", MB_OK | MB_ICONERROR), IDCANCEL);
  EXPECT_EQ(seenText, CString(u"路径  写文件出现问题："));
  EXPECT_EQ(seenCaption, CString(u"Loomdesk"));
  EXPECT_EQ(seenFlags, static_cast<unsigned>(MB_OK | MB_ICONERROR));

  CString tipText;
  int tipLevel = 0, tipMs = 0;
  UiHooks::SetTip([&](const CString& t, int level, int ms) {
    tipText = t;
    tipLevel = level;
    tipMs = ms;
  });
  UiHooks::Tip(u"保存成功", 1, 2000);
  EXPECT_EQ(tipText, CString(u"保存成功"));
  EXPECT_EQ(tipLevel, 1);
  EXPECT_EQ(tipMs, 2000);

  EXPECT_TRUE(UiHooks::SetMessageBox(nullptr));  // the previous hook comes back
  EXPECT_EQ(UiHooks::MessageBox(u"t", u"c", MB_OK), IDOK);
}

TEST(UiHooksTest, CallsAndInstallsFromManyThreads) {
  HookReset reset;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&calls, t] {
      for (int i = 0; i < 200; ++i) {
        // Thread 0 replaces the hook 20 times (i = 0, 10 ... 190) while the other threads may be
        // calling it.
        if (t == 0 && i % 10 == 0) UiHooks::SetTip([&calls](const CString&, int, int) { calls.fetch_add(1); });
        UiHooks::Tip(u"x", 1, 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  // The exact count depends on timing, since other threads may send tips before a hook exists.
  // Thread 0 installs one before its own first tip, so the count cannot stay at zero.
  EXPECT_GT(calls.load(), 0);
}

// A capture holds its own thread's tips only, an inner one holds them while it lives, and a
// replay shows them through the hook in order.
TEST(UiHooksTest, ACaptureHoldsItsThreadsTipsUntilTheyAreReplayed) {
  HookReset reset;
  std::vector<std::string> shown;
  UiHooks::SetTip([&shown](const CString& text, int level, int ms) {
    shown.push_back(text.ToUtf8() + "/" + std::to_string(level) + "/" + std::to_string(ms));
  });
  std::vector<UiHooks::HeldTip> outer, inner;
  {
    UiHooks::TipCapture capture;
    UiHooks::Tip(u"一", 1, 2000);
    // Joined at once, so this tip reaches the hook before anything that follows.
    std::thread([] { UiHooks::Tip(u"other thread", 2, 0); }).join();
    {
      UiHooks::TipCapture nested;
      UiHooks::Tip(u"二", 2, 3000);
      // The held tips are taken out while the capture still lives; the outer one resumes when this
      // scope ends.
      inner = nested.Take();
    }
    UiHooks::Tip(u"三", 1, 0);
    outer = capture.Take();
  }
  EXPECT_EQ(shown, std::vector<std::string>{"other thread/2/0"});
  UiHooks::Tip(u"after", 0, 0);
  UiHooks::TipCapture::Replay(outer);
  UiHooks::TipCapture::Replay(inner);
  UiHooks::TipCapture::Replay({});
  // "二" went to the inner capture alone, so it comes last, with the second replay.
  EXPECT_EQ(shown, (std::vector<std::string>{"other thread/2/0", "after/0/0", "一/1/2000", "三/1/0", "二/2/3000"}));
}

}  // namespace

// The library's marquee window through its exports, with the test program's event loop as the
// UI thread: shown by its own thread, closed by a hide, one window for two shows, and a hide that
// comes before the window keeps it from showing.
#include <gtest/gtest.h>

#include "FerrilinkApi.h"
#include "FerrilinkTestHooks.h"
#include "Screenshot.h"
#include "ThreadHandle.h"
#include "WaitUntil.h"
#include "WindowTable.h"
#include "Wnd.h"

namespace {

using loom::testing::WaitUntil;

HWND Marquee() { return HandleFromValue<HWND>(reinterpret_cast<std::uintptr_t>(ferrilink_test_marquee_window())); }

// Waits until a marquee other than `other` is on the screen; that window.
HWND WaitForMarquee(HWND other = nullptr) {
  HWND shown = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    shown = Marquee();
    return shown && shown != other && IsWindowVisible(shown);
  }));
  return shown;
}

bool Ended(HANDLE thread) {
  return WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
}

class MarqueeTest : public testing::Test {
 protected:
  void SetUp() override { loom::ui::testing::TestApplication(); }
};

TEST_F(MarqueeTest, AHideOnceVisibleClosesTheWindowAndEndsItsThread) {
  HANDLE thread = FT_ShowMarquee();
  ASSERT_NE(thread, nullptr);
  const HWND window = WaitForMarquee();
  ASSERT_NE(window, nullptr);
  CWnd* shown = CWnd::FromHandle(window);
  ASSERT_NE(shown, nullptr);
  CRect rect;
  shown->GetWindowRect(&rect);
  EXPECT_GT(rect.Width(), 4 * rect.Height());  // 226 x 42 dialog units
  EXPECT_EQ(shown->GetWindowTextLength(), 0);
  loom::ui::testing::SaveScreenshot(*shown, "ferrilink_marquee");
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // waits while it is shown
  FT_HideMarquee();
  EXPECT_TRUE(Ended(thread));
  EXPECT_EQ(Marquee(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(CloseHandle(thread));
}

TEST_F(MarqueeTest, TwoShowsLeaveOneWindow) {
  HANDLE first = FT_ShowMarquee();
  const HWND firstWindow = WaitForMarquee();
  HANDLE second = FT_ShowMarquee();
  const HWND secondWindow = WaitForMarquee(firstWindow);
  ASSERT_NE(secondWindow, nullptr);
  EXPECT_TRUE(Ended(first));  // the first window was ended by the second show
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_TRUE(IsWindowVisible(secondWindow));
  FT_HideMarquee();
  EXPECT_TRUE(Ended(second));
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(MarqueeTest, AHideWithoutAWindowDoesNothingAndIsNotRemembered) {
  FT_HideMarquee();
  HANDLE thread = FT_ShowMarquee();
  EXPECT_NE(WaitForMarquee(), nullptr);
  FT_HideMarquee();
  EXPECT_TRUE(Ended(thread));
  CloseHandle(thread);
}

TEST_F(MarqueeTest, AHideBeforeTheWindowExistsKeepsItFromShowing) {
  // The window is made on this thread's event loop, which has not run yet.
  HANDLE thread = FT_ShowMarquee();
  FT_HideMarquee();
  bool everShown = false;
  EXPECT_TRUE(WaitUntil([&] {
    everShown = everShown || Marquee() != nullptr;
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  }));
  EXPECT_FALSE(everShown);
  CloseHandle(thread);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), static_cast<DWORD>(WAIT_FAILED));
}

}  // namespace

// The circular busy indicator offscreen: hidden until its marquee starts, its bright dot running
// round while it spins and still once stopped, and its colours the theme's unless it was given its
// own, also after the theme changed.
#include <QImage>

#include "BCGPCircularProgressIndicatorCtrl.h"
#include "Screenshot.h"
#include "UiTest.h"
#include "VisualTheme.h"
#include "WaitUntil.h"

using loom::testing::WaitUntil;
using loom::ui::GetThemeColour;
using loom::ui::ThemeColour;

namespace {

// Holds a 32 by 32 indicator inside a parent window that is already shown, so whether the
// indicator is visible depends on the control alone.
class CircularProgressIndicatorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"page", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    m_parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(m_busy.Create(CRect(10, 10, 42, 42), &m_parent, 4148));
  }
  void TearDown() override {
    // The theme is shared beyond this fixture, so it is put back even for tests that did not
    // change it. The child window is destroyed before its parent.
    loom::ui::SetVisualTheme(loom::ui::DefaultVisualTheme());
    m_busy.DestroyWindow();
    m_parent.DestroyWindow();
    UiTest::TearDown();
  }
  // Pixels of the colour in the control's picture.
  int PixelsOf(COLORREF colour) {
    const QImage image = loom::ui::testing::GrabImage(m_busy.GetWidget());
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Only exact matches count. Pixels blended at the edge of a dot are left out, so the tests
        // ask for more than 0 and not for a certain number.
        if (RGB(qRed(p), qGreen(p), qBlue(p)) == colour) ++n;
      }
    return n;
  }

  CWnd m_parent;
  CBCGPCircularProgressIndicatorCtrl m_busy;
};

TEST_F(CircularProgressIndicatorTest, ItSpinsOnlyWhileTheMarqueeRunsAndIsHiddenOtherwise) {
  EXPECT_FALSE(m_busy.IsWindowVisible()) << "hidden until something loads";
  m_busy.SetOptions({.nDots = 8, .nStepInterval = 20});
  m_busy.StartMarquee();
  EXPECT_TRUE(m_busy.IsWindowVisible());
  EXPECT_TRUE(m_busy.IsMarqueeStarted());
  const int first = m_busy.GetStep();
  ASSERT_TRUE(WaitUntil([&] { return m_busy.GetStep() != first; })) << "the bright dot moves on";
  // Eight dots give the steps 0 to 7, so reaching 7 shows that the dot gets as far as the last
  // one.
  ASSERT_TRUE(WaitUntil([&] { return m_busy.GetStep() == 7; })) << "round all eight dots";
  EXPECT_GT(PixelsOf(GetThemeColour(ThemeColour::Accent)), 0) << "the running dot in the accent colour";

  m_busy.StopMarquee();
  EXPECT_FALSE(m_busy.IsWindowVisible());
  EXPECT_FALSE(m_busy.IsMarqueeStarted());
  const int stopped = m_busy.GetStep();
  loom::testing::PumpEvents();
  // Here the wait is meant to run out: for 200 ms, ten times the step interval of 20 given above,
  // the step must stay where it was.
  EXPECT_FALSE(WaitUntil([&] { return m_busy.GetStep() != stopped; }, std::chrono::milliseconds(200)));
}

TEST_F(CircularProgressIndicatorTest, ItsColoursAreTheThemesUnlessItWasGivenItsOwn) {
  EXPECT_EQ(m_busy.GetRunningColor(), GetThemeColour(ThemeColour::Accent));
  EXPECT_EQ(m_busy.GetOtherColor(), GetThemeColour(ThemeColour::Border));
  m_busy.SetColors(RGB(200, 0, 0), RGB(0, 0, 200));
  EXPECT_EQ(m_busy.GetRunningColor(), RGB(200, 0, 0));
  EXPECT_EQ(m_busy.GetOtherColor(), RGB(0, 0, 200));
  m_busy.StartMarquee();
  // Both colours must really be painted, not just returned by the getters.
  EXPECT_GT(PixelsOf(RGB(200, 0, 0)), 0);
  EXPECT_GT(PixelsOf(RGB(0, 0, 200)), 0);

  loom::ui::VisualTheme dark = loom::ui::DefaultVisualTheme();
  // Only the accent differs from the default theme, so a change in the running colour can come
  // from nowhere else.
  dark[ThemeColour::Accent] = RGB(10, 200, 10);
  loom::ui::SetVisualTheme(dark);
  // Drops the control's own colours so that it takes the theme's again. The marquee is still
  // running, so the pixel counts below show that the new colour reached the screen and the old red
  // is gone.
  m_busy.ResetColors();
  EXPECT_EQ(m_busy.GetRunningColor(), RGB(10, 200, 10)) << "the new theme's accent";
  EXPECT_GT(PixelsOf(RGB(10, 200, 10)), 0);
  EXPECT_EQ(PixelsOf(RGB(200, 0, 0)), 0);
  m_busy.StopMarquee();
}

}  // namespace

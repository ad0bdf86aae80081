// The library's tab strip: tabs past its right edge stay reachable.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QToolButton>
#include <memory>
#include <vector>

#include "BCGPTabWnd.h"
#include "UiTest.h"

namespace {

// Fills a strip 400 wide with two or fourteen labelled pages and looks at the Qt tab bar
// underneath to see whether scroll arrows appear. The arrows must follow from the overflow alone,
// whatever HideScrollButtons was told.
class TabWndTest : public UiTest {};

// The arrows of the strip that are shown.
int ShownArrows(CBCGPTabWnd& tabs) {
  auto* bar = tabs.GetWidget()->findChild<QTabBar*>();
  // -1 tells a missing bar from one without arrows in the failure message.
  if (!bar) return -1;
  int shown = 0;
  // isVisible also depends on the parents being shown, hence the WS_VISIBLE host in the test.
  for (QToolButton* arrow : bar->findChildren<QToolButton*>()) shown += arrow->isVisible() ? 1 : 0;
  return shown;
}

TEST_F(TabWndTest, TabsPastTheEdgeGetScrollArrowsEvenWithTheButtonsHidden) {
  const struct {
    const char* what;
    int tabs;
    bool hideButtons;
    bool arrows;
  } cases[] = {
      {"all fit", 2, true, false},
      {"overflow, buttons hidden", 14, true, true},
      {"overflow, buttons kept", 14, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"页面", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    CBCGPTabWnd tabs;
    ASSERT_TRUE(tabs.Create(CBCGPTabWnd::STYLE_3D, CRect(0, 0, 400, 200), &host, 2207, CBCGPTabWnd::LOCATION_TOP));
    tabs.HideScrollButtons(c.hideButtons);
    // Holding pointers keeps each page at a fixed address while the vector grows, which the
    // strip's tabs rely on.
    std::vector<std::unique_ptr<CWnd>> pages;
    for (int i = 0; i < c.tabs; ++i) {
      pages.push_back(std::make_unique<CWnd>());
      ASSERT_TRUE(pages.back()->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &tabs, 100 + i));
      CString label;
      label.Format(u"加工单查询%d", i);
      tabs.AddTab(pages.back().get(), label);
    }
    loom::testing::PumpEvents();
    EXPECT_EQ(ShownArrows(tabs) > 0, c.arrows) << ShownArrows(tabs);
    // Tab indexes start at 0, so of 14 tabs the last is 13.
    tabs.SetActiveTab(c.tabs - 1);  // the last tab can be reached
    EXPECT_EQ(c.tabs - 1, tabs.GetActiveTab());
    tabs.DestroyWindow();
    host.DestroyWindow();
  }
}

}  // namespace

// The frame window and its bars: layout of toolbar, status bar, left pane
// and view; toolbar buttons and their reset; status panes; the pane that
// hides itself to a strip; the last-input time.
#include <QTest>
#include <QWidget>

#include "Controls.h"
#include "FrameWnd.h"
#include "IdleTime.h"
#include "UiTest.h"

namespace {

// Builds one frame with a toolbar, a status bar, a docked pane and a view for each frame test,
// then drives them with calls, window messages and mouse clicks. The fixture registers the
// templates before loading the toolbar from them, and places the bars before naming the active
// view. The frame is parent and probe at once: commands and toolbar resets reach it, and it stores
// them in vectors that tests clear before the step they measure. The last test needs no frame and
// reads the last-input time, first from real input and then from a substitute clock.
constexpr UINT kToolRes = 7001;
constexpr UINT kMenuRes = 7002;

// A frame that records the commands and toolbar resets it gets.
class TestFrame : public CBCGPFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The high word of wParam holds the notification code, so LOWORD leaves the bare command id,
    // such as 3782 for the check box in the status bar.
    commands.push_back(LOWORD(wParam));
    return CBCGPFrameWnd::OnCommand(wParam, lParam);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BCGM_RESETTOOLBAR) {
      resets.push_back(static_cast<UINT>(wParam));
      // The owner adds its button while the reset is under way. At index 0 it moves the template's
      // entries up by one: 601 to 1, the separator to 2 and 602 to 3.
      toolBar.InsertButton(CBCGPToolbarButton(501, -1, u"&甲"), 0);
    }
    return CBCGPFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> commands;
  std::vector<UINT> resets;
  CBCGPToolBar toolBar;
  CBCGPStatusBar statusBar;
  CBCGPDockingControlBar pane;
  CWnd view;
};

class FrameWndTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The 0 between the two ids becomes a separator, so the bar starts with three entries and 602
    // at index 2.
    loom::ui::RegisterToolBarTemplate(kToolRes, {601, 0, 602});
    loom::ui::RegisterMenuTemplate(kMenuRes, {loom::ui::MenuCommand(u"一", 701), loom::ui::MenuSeparator(),
                                              loom::ui::MenuPopup(u"更多", {loom::ui::MenuCommand(u"二", 702)})});
    // A failed ASSERT in SetUp keeps the test body from running, but TearDown still runs.
    ASSERT_TRUE(frame.LoadFrame(u"测试框架"));
    frame.MoveWindow(0, 0, 1000, 700);
    ASSERT_TRUE(frame.toolBar.CreateEx(&frame, TBSTYLE_FLAT, WS_VISIBLE, CRect(1, 1, 1, 1), 0xE800));
    ASSERT_TRUE(frame.toolBar.LoadToolBar(kToolRes));
    ASSERT_TRUE(frame.statusBar.Create(&frame, WS_VISIBLE | CBRS_BOTTOM, 0xE801));
    ASSERT_TRUE(frame.pane.Create(u"导航栏", &frame, CRect(0, 0, 220, 200), TRUE, 151, WS_VISIBLE | WS_CHILD));
    // The view starts as a 1 by 1 rectangle, so any larger size a test reads must come from the
    // frame's layout.
    ASSERT_TRUE(frame.view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE900));
    frame.DockControlBar(&frame.toolBar);
    frame.SetStatusBar(&frame.statusBar);
    frame.DockControlBar(&frame.pane);
    frame.SetActiveView(&frame.view);
  }
  void TearDown() override {
    // The window goes while the bars and the view, members of the frame object, still exist.
    frame.DestroyWindow();
    UiTest::TearDown();
  }
  // GetWindowRect answers in screen coordinates. Converting to the frame's client area makes the
  // result comparable with GetViewRect and independent of where the frame stands on the screen.
  CRect ViewRect() const {
    CRect rect;
    frame.view.GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
  }
  TestFrame frame;
};

TEST_F(FrameWndTest, BarsAndPaneLeaveTheViewTheRest) {
  CRect client;
  frame.GetClientRect(&client);
  struct Case {
    const char* name;
    std::function<void()> change;
    int left;  // of the view
    int paneWidth;
  };
  // The rows build on each other: each change acts on the state the row above left, so they can't
  // be reordered or run alone. The click at x = 500, for example, needs the pane to be slid out
  // already, and lies beyond its 220 units.
  const Case cases[] = {
      {"pane docked", [] {}, 220, 220},
      {"pane hides itself to a strip", [&] { frame.pane.SetAutoHideMode(TRUE); }, 24, 24},
      {"slid out it covers the view", [&] { frame.pane.Slide(TRUE); }, 24, 220},
      {"a click beside it slides it back", [&] { frame.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(500, 300)); }, 24, 24},
      {"pinned again", [&] { frame.pane.SetAutoHideMode(FALSE); }, 220, 220},
      {"hidden", [&] { frame.pane.ShowControlBar(FALSE, FALSE, FALSE); }, 0, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const CRect view = ViewRect();
    EXPECT_EQ(view, frame.GetViewRect());
    EXPECT_EQ(view.left, c.left);
    EXPECT_EQ(view.top, CBCGPToolBar::kRowHeight);
    EXPECT_EQ(view.bottom, client.bottom - CBCGPStatusBar::kHeight);
    EXPECT_EQ(view.right, client.right);
    CRect pane;
    frame.pane.GetWindowRect(&pane);
    // A hidden pane has no width worth checking, so the paneWidth of the "hidden" row matters only
    // if the pane still counts as visible.
    if (frame.pane.IsVisible()) {
      EXPECT_EQ(pane.Width(), c.paneWidth);
    }
  }
  // A click on the strip slides the pane out, one on its caption back.
  frame.pane.ShowControlBar(TRUE, FALSE, FALSE);
  frame.pane.SetAutoHideMode(TRUE);
  // MAKELPARAM packs x, then y. Both clicks use x = 10; the height decides, with y = 100 on the
  // strip and y = 10 on the caption.
  frame.pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 100));
  EXPECT_TRUE(frame.pane.IsSlidOut());
  frame.pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(frame.pane.IsSlidOut());
}

// A slid-out pane goes back to its strip when the user clicks a control of the page beside it, and
// leaves the page's controls uncovered.
TEST_F(FrameWndTest, AClickOnThePageSendsASlidOutPaneBack) {
  // Positions are relative to the view. With the view starting at 24, the box begins at 424 in the
  // frame, clear of the 220 wide pane.
  CButton check;
  ASSERT_TRUE(
      check.Create(u"已审核", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(400, 100, 500, 124), &frame.view, 9));
  frame.pane.SetAutoHideMode(TRUE);
  frame.pane.Slide(TRUE);
  ASSERT_TRUE(frame.pane.IsSlidOut());
  // This click enters through Qt at the child widget, whereas the layout test sends its message
  // straight to the frame.
  QTest::mouseClick(check.GetWidget(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !frame.pane.IsSlidOut(); }));
  CRect pane;
  frame.pane.GetWindowRect(&pane);
  EXPECT_EQ(pane.Width(), CBCGPDockingControlBar::kStripWidth);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);  // the click reached the check box too
  // A click on the pane's own content keeps it out.
  CButton item;
  ASSERT_TRUE(item.Create(u"加工单查询", WS_CHILD | WS_VISIBLE, CRect(10, 50, 200, 80), &frame.pane, 10));
  frame.pane.Slide(TRUE);
  QTest::mouseClick(item.GetWidget(), Qt::LeftButton);
  // Pending events are handled first, so that a slide back that was merely delayed would show up
  // in the check below.
  loom::testing::PumpEvents();
  EXPECT_TRUE(frame.pane.IsSlidOut());
  item.DestroyWindow();
  check.DestroyWindow();
}

TEST_F(FrameWndTest, StatusPanesKeepTheirWidthsAndStretch) {
  const UINT ids[] = {11, 12, 13};
  ASSERT_TRUE(frame.statusBar.SetIndicators(ids, 3));
  EXPECT_FALSE(frame.statusBar.SetIndicators(ids, 0));
  struct Case {
    int barWidth;
    UINT styles[3];
    int widths[3];    // set
    int expected[3];  // laid out
  };
  // Row two: the fixed pane takes 200 of 600 and the two stretching panes share the other 400, 200
  // each. Row three: set widths add up to 400 in a bar of 200, so each is halved. In row one
  // nothing stretches and 200 stay unused.
  const Case cases[] = {
      {600, {SBPS_NORMAL, SBPS_NORMAL, SBPS_NORMAL}, {100, 200, 100}, {100, 200, 100}},
      {600, {SBPS_STRETCH, SBPS_NORMAL, SBPS_STRETCH}, {100, 200, 100}, {200, 200, 200}},
      {200, {SBPS_STRETCH, SBPS_STRETCH, SBPS_STRETCH}, {100, 200, 100}, {50, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barWidth);
    frame.statusBar.MoveWindow(0, 0, c.barWidth, CBCGPStatusBar::kHeight);
    int x = 0;
    for (int i = 0; i < 3; ++i) {
      frame.statusBar.SetPaneInfo(i, ids[i], c.styles[i], c.widths[i]);
      UINT id = 0, style = 0;
      int width = 0;
      frame.statusBar.GetPaneInfo(i, id, style, width);
      // The bar reports the width that was set, even when the layout gives the pane another one.
      EXPECT_EQ(width, c.widths[i]);
    }
    // Measuring waits until all three panes are set, because one pane's width depends on the
    // styles of the others. x carries the right edge forward, so a gap or an overlap fails.
    for (int i = 0; i < 3; ++i) {
      CRect rect;
      frame.statusBar.GetItemRect(i, &rect);
      EXPECT_EQ(rect.left, x) << i;
      EXPECT_EQ(rect.Width(), c.expected[i]) << i;
      x = rect.right;
    }
  }
  EXPECT_TRUE(frame.statusBar.SetPaneText(1, u"用户：admin"));
  EXPECT_EQ(frame.statusBar.GetPaneText(1), CString(u"用户：admin"));
  EXPECT_FALSE(frame.statusBar.SetPaneText(3, u"x"));
  EXPECT_EQ(frame.statusBar.CommandToIndex(13), 2);
  EXPECT_EQ(frame.statusBar.CommandToIndex(99), -1);
  // A control in a pane talks to the frame.
  CButton box;
  ASSERT_TRUE(
      box.Create(u"勾选", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &frame.statusBar, 3782));
  box.Click();
  // Calling back() on an empty vector is undefined, so an empty list has to end the test here.
  ASSERT_FALSE(frame.commands.empty());
  EXPECT_EQ(frame.commands.back(), 3782u);
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
}

TEST_F(FrameWndTest, ToolbarButtonsResetAndClick) {
  CBCGPToolBar& bar = frame.toolBar;
  EXPECT_FALSE(bar.LoadToolBar(9999));
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_TRUE(bar.GetButton(1)->IsSeparator());
  EXPECT_EQ(bar.CommandToIndex(602), 2);
  // A reset goes back to the resource and lets the owner add its buttons.
  bar.InsertButton(CBCGPToolbarButton(650, -1, u"多余"));
  // The extra button 650 is dropped by the reset, and the frame adds 501, which makes 3 + 1 = 4
  // entries.
  CBCGPToolBar::ResetAll();
  EXPECT_EQ(frame.resets, std::vector<UINT>{kToolRes});
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetButton(0)->m_nID, 501u);
  EXPECT_EQ(bar.CommandToIndex(650), -1);

  // A menu button keeps its own copy of the menu.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenuRes));
  // The result is the number of buttons replaced: 1 for the known id 601, 0 for the unknown 4242.
  EXPECT_EQ(bar.ReplaceButton(601, CBCGPToolbarMenuButton(static_cast<UINT>(-1), menu.m_hMenu, 0, u"&菜单")), 1);
  EXPECT_EQ(bar.ReplaceButton(4242, CBCGPToolbarButton(1, -1)), 0);
  // The source menu is destroyed before the button's items are read, so a button that kept only
  // the handle would fail.
  menu.DestroyMenu();
  auto* menuButton = dynamic_cast<CBCGPToolbarMenuButton*>(bar.GetButton(1));
  ASSERT_NE(menuButton, nullptr);
  ASSERT_EQ(menuButton->Items().size(), 3u);
  EXPECT_EQ(menuButton->Items()[2].popup.at(0).id, 702u);

  loom::ui::testing::ModalResponder responder;
  // The queued answer picks 702 when the click on button 1 opens its menu; button 0 then sends its
  // own 501.
  responder.AnswerMenu(702);
  frame.commands.clear();
  bar.ClickButton(1);
  bar.ClickButton(0);
  bar.ClickButton(2);  // a separator does nothing
  EXPECT_EQ(frame.commands, (std::vector<UINT>{702, 501}));
  // Buttons sit at the right end, in order, and a click on one runs it.
  CRect first, last, client;
  bar.GetItemRect(0, &first);
  bar.GetItemRect(bar.GetCount() - 1, &last);
  bar.GetClientRect(&client);
  EXPECT_LT(first.left, last.left);
  EXPECT_LE(last.right, client.right);
  // Even the leftmost button starts past the middle of the bar, which shows that the row is packed
  // to the right.
  EXPECT_GT(first.left, client.Width() / 2);
  frame.commands.clear();
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.CenterPoint().x, first.CenterPoint().y));
  EXPECT_EQ(frame.commands, std::vector<UINT>{501});
  EXPECT_TRUE(bar.RemoveButton(0));
  EXPECT_FALSE(bar.RemoveButton(40));
}

TEST_F(FrameWndTest, TheMainWindowAndTheMenuBar) {
  AfxSetMainWnd(&frame);
  EXPECT_EQ(AfxGetMainWnd(), &frame);
  CBCGPMenuBar menuBar;
  ASSERT_TRUE(menuBar.Create(&frame, 0, 0xE806));
  EXPECT_FALSE(menuBar.CreateFromMenu(nullptr));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenuRes));
  EXPECT_TRUE(menuBar.CreateFromMenu(menu.m_hMenu));
  EXPECT_EQ(menuBar.Menu().GetMenuItemCount(), 3u);
  // The frame goes before the local menu bar does. TearDown calls DestroyWindow once more, so a
  // repeated call must stay harmless.
  frame.DestroyWindow();
  // The main window pointer is global and would otherwise outlive the fixture's frame.
  AfxSetMainWnd(nullptr);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

class LastInputTest : public UiTest {};

TEST_F(LastInputTest, InputMovesTheLastInputTimeAndAClockCanStandIn) {
  loom::win::StartInputWatch();
  QWidget widget;
  widget.show();
  LASTINPUTINFO before{sizeof(LASTINPUTINFO), 0};
  ASSERT_TRUE(::GetLastInputInfo(&before));
  // Waits for the tick count to pass the first reading. A key pressed within the same tick would
  // leave both times equal and fail the strict comparison.
  ASSERT_TRUE(WaitUntil([&] { return ::GetTickCount() > before.dwTime; }));
  QTest::keyClick(&widget, Qt::Key_A);
  LASTINPUTINFO after{sizeof(LASTINPUTINFO), 0};
  ::GetLastInputInfo(&after);
  EXPECT_GT(after.dwTime, before.dwTime);
  EXPECT_LE(after.dwTime, ::GetTickCount());
  EXPECT_FALSE(::GetLastInputInfo(nullptr));

  struct Clock : loom::win::IIdleClock {
    DWORD Now() override { return 5000; }
    DWORD LastInput() override { return 1234; }
  } clock;
  loom::win::IIdleClock* previous = loom::win::SetIdleClock(&clock);
  ::GetLastInputInfo(&after);
  EXPECT_EQ(after.dwTime, 1234u);
  EXPECT_EQ(loom::win::IdleClock().Now(), 5000u);
  // The substitute is a local object, so the earlier clock must be back before this test returns.
  loom::win::SetIdleClock(previous);
  EXPECT_NE(&loom::win::IdleClock(), &clock);
}

}  // namespace

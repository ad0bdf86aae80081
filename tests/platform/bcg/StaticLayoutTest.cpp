// The library dialog's anchor layout: where an anchored child goes for each move and size type,
// percentage and growth, and a dialog that places its anchored children on every resize.
#include <gtest/gtest.h>

#include <algorithm>

#include "BCGPDialog.h"
#include "DialogTemplate.h"
#include "UiTest.h"

namespace ui = loom::ui;

namespace {

using L = CBCGPStaticLayout;

// Checks anchoring first as plain arithmetic and then on a live dialog. The table test calls
// AnchoredRect with rectangles alone; the fixture tests create CAnchoredDlg from a registered
// template, resize it and read the children back in client coordinates. What they expect is
// computed from the measured growth of the client area, not from fixed pixels. The order of setup
// matters: the template is registered in SetUp, the layout is enabled in the dialog's constructor,
// and the anchors are added in OnInitDialog.
TEST(StaticLayoutGeometry, ChildMovesAndGrowsByItsShareOfTheGrowth) {
  const CRect initial(10, 20, 110, 70);
  struct Case {
    const char* name;
    // Move type, size type, then the move and size shares in percent as x and y. Rows that leave
    // the shares out expect the full growth.
    L::Anchor anchor;
    CSize growth;
    CRect expected;
  } cases[] = {
      {"kept", {L::e_MoveTypeNone, L::e_SizeTypeNone}, {200, 100}, {10, 20, 110, 70}},
      {"moves right", {L::e_MoveTypeHorz, L::e_SizeTypeNone}, {200, 100}, {210, 20, 310, 70}},
      {"moves down", {L::e_MoveTypeVert, L::e_SizeTypeNone}, {200, 100}, {10, 120, 110, 170}},
      {"moves with the corner", {L::e_MoveTypeBoth, L::e_SizeTypeNone}, {200, 100}, {210, 120, 310, 170}},
      {"grows wider", {L::e_MoveTypeNone, L::e_SizeTypeHorz}, {200, 100}, {10, 20, 310, 70}},
      {"grows taller", {L::e_MoveTypeNone, L::e_SizeTypeVert}, {200, 100}, {10, 20, 110, 170}},
      {"fills", {L::e_MoveTypeNone, L::e_SizeTypeBoth}, {200, 100}, {10, 20, 310, 170}},
      {"moves right and fills", {L::e_MoveTypeHorz, L::e_SizeTypeBoth}, {200, 100}, {210, 20, 510, 170}},
      {"half the move", {L::e_MoveTypeBoth, L::e_SizeTypeNone, {50, 50}}, {200, 100}, {110, 70, 210, 120}},
      {"a quarter and half the size",
       {L::e_MoveTypeNone, L::e_SizeTypeBoth, {100, 100}, {25, 50}},
       {200, 100},
       {10, 20, 160, 120}},
      {"shares round toward the start",
       {L::e_MoveTypeHorz, L::e_SizeTypeHorz, {50, 50}, {50, 50}},
       {7, 0},
       {13, 20, 116, 70}},
      {"smaller than at the start", {L::e_MoveTypeBoth, L::e_SizeTypeBoth}, {-40, -30}, {10, 20, 110, 70}},
      {"narrower but taller", {L::e_MoveTypeHorz, L::e_SizeTypeBoth}, {-300, 30}, {10, 20, 110, 100}},
      {"shares held to 0..100",
       {L::e_MoveTypeBoth, L::e_SizeTypeBoth, {150, -20}, {200, 100}},
       {10, 10},
       {20, 20, 130, 80}},
  };
  for (const Case& c : cases) {
    // A move shifts both edges and a size shifts only the right or bottom one. With growth 7 and
    // both shares 50, each share is cut to 3 on its own: left is 10 + 3 = 13 and right is 110 + 3
    // + 3 = 116, not 117. Negative growth counts as 0 on its own axis, so {-300, 30} still makes
    // the child 30 taller.
    const CRect placed = L::AnchoredRect(initial, c.growth, c.anchor);
    EXPECT_EQ(placed, c.expected) << c.name << ": " << placed.left << "," << placed.top << "," << placed.right << ","
                                  << placed.bottom;
  }
}

// The template, the anchors and the lookups in the tests meet only through these ids, so a change
// has to reach all of them.
constexpr UINT kDialog = 9610;
constexpr int kGrid = 101, kButton = 102, kLabel = 103;

class CAnchoredDlg : public CBCGPDialog {
 public:
  // Without EnableLayout, GetLayout gives null and OnInitDialog adds no anchors; one class thus
  // serves both the anchored and the plain dialog.
  explicit CAnchoredDlg(bool layout) : CBCGPDialog(kDialog) {
    if (layout) EnableLayout();
  }

 protected:
  BOOL OnInitDialog() override {
    CBCGPDialog::OnInitDialog();
    if (CBCGPStaticLayout* layout = GetLayout()) {
      layout->AddAnchor(kGrid, L::e_MoveTypeNone, L::e_SizeTypeBoth);
      layout->AddAnchor(kButton, L::e_MoveTypeBoth, L::e_SizeTypeNone);
      // Half of the horizontal growth, which keeps the label's shift distinct from the button's.
      // The 100 for y has no effect, as the move type is horizontal only.
      layout->AddAnchor(kLabel, L::e_MoveTypeHorz, L::e_SizeTypeNone, CPoint(50, 100));
    }
    return TRUE;
  }
};

class StaticLayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterDialogTemplate(
        {kDialog,
         CString(u"布局"),
         200,
         120,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {ui::LText(u"", kGrid, 5, 5, 120, 80).Style(WS_BORDER), ui::PushButton(u"确定", kButton, 140, 95, 50, 14),
          ui::LText(u"说明", kLabel, 140, 5, 50, 10)}});
  }
  // Client coordinates keep the result independent of where the window stands on the screen. The
  // id must belong to a child, since the pointer is used unchecked.
  static CRect ChildRect(CWnd& dialog, int id) {
    CRect rect;
    dialog.GetDlgItem(id)->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
  }
  static CSize ClientSize(CWnd& dialog) {
    CRect client;
    dialog.GetClientRect(&client);
    return {client.Width(), client.Height()};
  }
  // Gives the dialog the window rectangle and answers the client area's growth.
  static CSize MoveTo(CWnd& dialog, const CRect& window) {
    const CSize before = ClientSize(dialog);
    dialog.MoveWindow(window.left, window.top, window.Width(), window.Height());
    // The resize has to be worked through before the client area and the children are measured.
    PumpEvents();
    const CSize after = ClientSize(dialog);
    return {after.cx - before.cx, after.cy - before.cy};
  }
  static CRect WindowRect(CWnd& dialog) {
    CRect window;
    dialog.GetWindowRect(&window);
    return window;
  }
  // Creates the dialog modeless, so control returns to the test, which must destroy the window
  // itself.
  static bool Show(CAnchoredDlg& dialog) {
    if (!dialog.Create(kDialog)) return false;
    dialog.ShowWindow(SW_SHOW);
    PumpEvents();
    return true;
  }
  // The window made 160 x 90 larger than it is now.
  static CRect Larger(const CRect& window) { return {window.left, window.top, window.right + 160, window.bottom + 90}; }
};

TEST_F(StaticLayoutTest, ResizePlacesEachAnchoredChildFromWhereItStarted) {
  CAnchoredDlg dlg(true);
  ASSERT_TRUE(Show(dlg));
  ASSERT_NE(dlg.GetLayout(), nullptr);
  EXPECT_EQ(dlg.GetLayout()->GetAnchorCount(), 3);
  // No child has the id 999, so the anchor is refused; this is also why anchors wait until the
  // children exist.
  EXPECT_FALSE(dlg.GetLayout()->AddAnchor(999, L::e_MoveTypeNone, L::e_SizeTypeNone));
  // Taken before the first resize, as these are the places the layout measures from.
  const CRect grid = ChildRect(dlg, kGrid), button = ChildRect(dlg, kButton), label = ChildRect(dlg, kLabel);
  const CSize client = ClientSize(dlg);
  const CRect start = WindowRect(dlg);
  // Larger, then smaller than at the start: growth is measured from the start, and a dialog
  // smaller than that leaves its children at their start places.
  for (const CRect& window : {Larger(start), CRect(start.left, start.top, start.right - 40, start.bottom - 20)}) {
    MoveTo(dlg, window);
    // Read again because MoveTo answers the growth since the previous step, while the expected
    // places need the growth since the start.
    const CSize now = ClientSize(dlg);
    // If the window kept its size, dx and dy would be 0 and the checks below would pass without
    // testing anything.
    ASSERT_NE(now.cx, client.cx);
    ASSERT_NE(now.cy, client.cy);
    const int dx = std::max(0, now.cx - client.cx), dy = std::max(0, now.cy - client.cy);
    EXPECT_EQ(ChildRect(dlg, kGrid), CRect(grid.left, grid.top, grid.right + dx, grid.bottom + dy)) << dx << "," << dy;
    EXPECT_EQ(ChildRect(dlg, kButton), CRect(button.left + dx, button.top + dy, button.right + dx, button.bottom + dy));
    // If the client area grows by 160, the label moves by 80 and keeps its width; its top and
    // bottom stay, unlike the button's.
    EXPECT_EQ(ChildRect(dlg, kLabel), CRect(label.left + dx / 2, label.top, label.right + dx / 2, label.bottom));
  }
  dlg.DestroyWindow();
}

TEST_F(StaticLayoutTest, WithoutTheLayoutChildrenStayWhereTheyAre) {
  CAnchoredDlg dlg(false);
  ASSERT_TRUE(Show(dlg));
  EXPECT_EQ(dlg.GetLayout(), nullptr);
  const CRect button = ChildRect(dlg, kButton);
  const CRect start = WindowRect(dlg);
  // Proves that the client area did grow, so the unmoved button below means something.
  EXPECT_GT(MoveTo(dlg, Larger(start)).cx, 0);
  EXPECT_EQ(ChildRect(dlg, kButton), button);
  dlg.DestroyWindow();
}

}  // namespace

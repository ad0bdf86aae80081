// A window's own scroll bars: range, page, position, the user's moves as
// WM_VSCROLL, the client area they leave, and what a repaint of the window
// paints of them.
#include <QEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "Controls.h"
#include "UiTest.h"

namespace {

class CScrolledWnd : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> m_scrolls;
  int m_lastCx = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    EXPECT_EQ(nullptr, bar);
    m_scrolls.emplace_back(code, pos);
  }
  afx_msg void OnSize(UINT, int cx, int) { m_lastCx = cx; }
};
BEGIN_MESSAGE_MAP(CScrolledWnd, CWnd)
  ON_WM_VSCROLL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

class ScrollBarsTest : public UiTest {
 protected:
  // The range both bars get: 1,000 units, a page of 100.
  static SCROLLINFO LongRange() { return {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0}; }
  // A 300 x 200 window with both bars of LongRange shown.
  void ShowBothBars(CScrolledWnd& wnd) {
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"滚动", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    SCROLLINFO si = LongRange();
    ASSERT_TRUE(wnd.SetScrollInfo(SB_VERT, &si));
    ASSERT_TRUE(wnd.SetScrollInfo(SB_HORZ, &si));
    PumpEvents();
  }
};

TEST_F(ScrollBarsTest, RangePagePositionAndTheUsersMoves) {
  CScrolledWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"滚动", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(300, client.Width());

  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0};
  ASSERT_TRUE(wnd.SetScrollInfo(SB_VERT, &si));
  wnd.GetClientRect(&client);
  EXPECT_LT(client.Width(), 300);  // the bar takes its strip
  EXPECT_EQ(client.Width(), wnd.m_lastCx);
  EXPECT_EQ(900, wnd.GetScrollLimit(SB_VERT));
  EXPECT_EQ(0, wnd.SetScrollPos(SB_VERT, 5000));
  EXPECT_EQ(900, wnd.GetScrollPos(SB_VERT));  // no further than a page from the end

  auto bars = wnd.GetWidget()->findChildren<QScrollBar*>();
  ASSERT_EQ(1, bars.size());
  wnd.SetScrollPos(SB_VERT, 100);
  bars[0]->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(1u, wnd.m_scrolls.size());
  EXPECT_EQ(static_cast<UINT>(SB_PAGEDOWN), wnd.m_scrolls[0].first);
  EXPECT_EQ(100, wnd.GetScrollPos(SB_VERT));  // the window moves the thumb itself

  CStatic label;
  ASSERT_TRUE(label.Create(u"内容", WS_CHILD | WS_VISIBLE, CRect(10, 50, 100, 70), &wnd));
  wnd.ScrollWindow(0, -30);
  CRect r;
  label.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(20, r.top);

  // A range that fits in one page needs no bar.
  SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 50, 100, 0, 0};
  wnd.SetScrollInfo(SB_VERT, &fits);
  wnd.GetClientRect(&client);
  EXPECT_EQ(300, client.Width());
  wnd.DestroyWindow();
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(ScrollBarsTest, InvalidatingTheWindowRepaintsItsClientAreaAndNotItsBars) {
  CScrolledWnd wnd;
  ASSERT_NO_FATAL_FAILURE(ShowBothBars(wnd));
  SCROLLINFO si = LongRange();
  auto bars = wnd.GetWidget()->findChildren<QScrollBar*>();
  ASSERT_EQ(2, bars.size());
  PaintCounter barPaints, windowPaints;
  for (QScrollBar* bar : bars) bar->installEventFilter(&barPaints);
  wnd.GetWidget()->installEventFilter(&windowPaints);
  struct Case {
    const char* what;
    std::function<void()> invalidate;
  };
  const Case cases[] = {
      {"Invalidate", [&] { wnd.Invalidate(FALSE); }},
      {"InvalidateRect of all", [&] { wnd.InvalidateRect(nullptr, FALSE); }},
      {"RedrawWindow", [&] { wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    barPaints.paints = windowPaints.paints = 0;
    c.invalidate();
    PumpEvents();
    EXPECT_GE(windowPaints.paints, 1);
    EXPECT_EQ(barPaints.paints, 0);
  }
  // A bar whose thumb moves paints itself.
  barPaints.paints = 0;
  wnd.SetScrollPos(SB_VERT, 300);
  PumpEvents();
  EXPECT_GE(barPaints.paints, 1);
  // A bar that appears repaints the whole window, the corner between the bars with it.
  SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 50, 100, 0, 0};
  wnd.SetScrollInfo(SB_HORZ, &fits);
  PumpEvents();
  QRect painted;
  struct RegionRecorder : QObject {
    QRect* into;
    explicit RegionRecorder(QRect* r) : into(r) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *into |= static_cast<QPaintEvent*>(e)->rect();
      return false;
    }
  } recorder(&painted);
  wnd.GetWidget()->installEventFilter(&recorder);
  wnd.SetScrollInfo(SB_HORZ, &si);
  PumpEvents();
  EXPECT_EQ(painted, wnd.GetWidget()->rect());
  wnd.GetWidget()->removeEventFilter(&recorder);
  wnd.DestroyWindow();
}

// A new range of one bar paints that bar alone, the other left as it was; a child made after
// the bars still goes below them.
TEST_F(ScrollBarsTest, ANewRangeOfOneBarLeavesTheOtherUnpaintedAndBothAboveLaterChildren) {
  CScrolledWnd wnd;
  ASSERT_NO_FATAL_FAILURE(ShowBothBars(wnd));
  SCROLLINFO si = LongRange();
  QScrollBar* vertical = nullptr;
  QScrollBar* horizontal = nullptr;
  for (QScrollBar* bar : wnd.GetWidget()->findChildren<QScrollBar*>())
    (bar->orientation() == Qt::Vertical ? vertical : horizontal) = bar;
  ASSERT_TRUE(vertical && horizontal);
  PaintCounter verticalPaints, horizontalPaints;
  vertical->installEventFilter(&verticalPaints);
  horizontal->installEventFilter(&horizontalPaints);
  // Ranges whose thumb is longer than its least length: each shortens it.
  for (const int max : {199, 299, 399}) {
    SCOPED_TRACE(max);
    verticalPaints.paints = horizontalPaints.paints = 0;
    SCROLLINFO longer{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, 100, 0, 0};
    ASSERT_TRUE(wnd.SetScrollInfo(SB_VERT, &longer));
    PumpEvents();
    EXPECT_GE(verticalPaints.paints, 1);
    EXPECT_EQ(horizontalPaints.paints, 0);
  }
  auto* later = new QWidget(wnd.GetWidget());  // owned by the window
  later->setGeometry(wnd.GetWidget()->rect());
  later->show();
  ASSERT_TRUE(wnd.SetScrollInfo(SB_HORZ, &si));
  const QObjectList& children = wnd.GetWidget()->children();
  EXPECT_GT(children.indexOf(vertical), children.indexOf(later));
  EXPECT_GT(children.indexOf(horizontal), children.indexOf(later));
  vertical->removeEventFilter(&verticalPaints);
  horizontal->removeEventFilter(&horizontalPaints);
  wnd.DestroyWindow();
}

// The bar repaints when its look changes: a thumb that moves or changes length, or a bar that
// comes to an end of its range; a list that grows under a thumb at its least length, its
// position kept, leaves the bar as it is.
TEST_F(ScrollBarsTest, ABarRepaintsOnlyWhenItsThumbOrEndsChange) {
  CScrolledWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"滚动", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  const auto range = [&](int max, int pos) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, max, 100, pos, 0};
    ASSERT_TRUE(wnd.SetScrollInfo(SB_VERT, &info));
  };
  range(99999, 0);
  PumpEvents();
  auto bars = wnd.GetWidget()->findChildren<QScrollBar*>();
  ASSERT_EQ(1, bars.size());
  PaintCounter paints;
  bars[0]->installEventFilter(&paints);
  struct Case {
    const char* what;
    int max, pos;
    bool repaints;
  };
  const Case cases[] = {
      {"a longer list, the thumb at its least length and at the top", 100999, 0, false},
      {"longer again", 120999, 0, false},
      {"the thumb moves down", 120999, 60000, true},
      {"a longer list moves the thumb up", 240999, 60000, true},
      {"a step too small to move the thumb", 240999, 60010, false},
      {"to the end", 240999, 240900, true},
      {"a list that fits a few pages lengthens the thumb", 399, 0, true},
      {"the same range again", 399, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paints.paints = 0;
    range(c.max, c.pos);
    PumpEvents();
    EXPECT_EQ(bars[0]->maximum(), std::max(0, c.max - 99));
    EXPECT_EQ(bars[0]->value(), std::min(c.pos, c.max - 99));
    EXPECT_EQ(paints.paints > 0, c.repaints);
  }
  bars[0]->removeEventFilter(&paints);
  wnd.DestroyWindow();
}

}  // namespace

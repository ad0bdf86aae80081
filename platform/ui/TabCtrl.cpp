// Tab controls: tabs over a framed page area, owner-drawn tabs, a change that the
// parent may refuse.
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

#include "ControlsEx.h"
#include "Controls_p.h"
#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace loom::ui {

namespace {

constexpr LRESULT kErr = -1;

// With owner draw, the style draws the tab's shape and the parent is then asked to draw over it.
// Without owner draw, or while the control has no window state, Qt paints the tabs as usual.
class TabBar : public QTabBar {
 public:
  TabBar(bool ownerDraw, QWidget* parent) : QTabBar(parent), m_ownerDraw(ownerDraw) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    WndState* s = StateOfWidget(parentWidget());
    if (!m_ownerDraw || !s || !s->wnd) {
      QTabBar::paintEvent(e);
      return;
    }
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab opt;
      initStyleOption(&opt, i);
      style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &painter, this);
      const UINT state = i == currentIndex() ? static_cast<UINT>(ODS_SELECTED) : 0u;
      // The rectangle is given in the control's coordinates, so it moves by the bar's position and
      // the painter moves back by the same amount. A bar at (0, 4) would report its first tab at y
      // 4 and still paint it at its own y 0.
      const QRect r = tabRect(i).translated(pos());
      painter.save();
      painter.translate(-pos());
      DrawThroughParent(*s, painter, ODT_TAB, static_cast<UINT>(i), ODA_DRAWENTIRE, state, r, 0);
      painter.restore();
    }
  }

 private:
  bool m_ownerDraw;
};

// The control itself: a tab bar along the top and a frame around the page area below. TabAdapter
// changes the bar on messages, and the handler in CreateTabWidget reports the user's changes.
class TabWidget : public QWidget {
 public:
  TabWidget(DWORD style, QWidget* parent) : QWidget(parent) {
    bar = new TabBar((style & TCS_OWNERDRAWFIXED) != 0, this);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->move(0, 0);
  }
  TabBar* bar;
  // Set around changes made by code; while it is true the currentChanged handler returns before it
  // notifies the parent.
  bool quiet = false;

 protected:
  // The bar takes the full width but only the height it asks for, which leaves the rest to the
  // page area.
  void resizeEvent(QResizeEvent*) override { bar->resize(width(), bar->sizeHint().height()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The frame begins on the bar's last pixel row, and the -1 at right and bottom keeps the
    // one-pixel line inside the widget. In a 200 by 100 widget with a bar 24 high, the lines run
    // at y 23 and 99 and at x 0 and 199.
    p.drawRect(rect().adjusted(0, bar->height() - 1, -1, -1));
  }
};

// Carries out the TCM_ messages on the Qt bar. True means that the result is set; false leaves the
// message to the caller.
class TabAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* t = dynamic_cast<TabWidget*>(s.widget);
    if (!t) return false;
    // The signed cast brings back a negative index such as -1, so the range checks below can see
    // it.
    const int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
      case TCM_GETITEMCOUNT:
        result = t->bar->count();
        return true;
      case TCM_GETCURSEL:
        result = t->bar->currentIndex();
        return true;
      case TCM_SETCURSEL: {
        const int old = t->bar->currentIndex();
        // An index out of range leaves the selection alone. With three tabs and tab 0 current,
        // index 2 returns 0, the old tab, and index 3 returns -1.
        if (i < 0 || i >= t->bar->count()) {
          result = kErr;
          return true;
        }
        t->quiet = true;
        t->bar->setCurrentIndex(i);
        t->quiet = false;
        result = old;
        return true;
      }
      case TCM_INSERTITEM: {
        // Quiet, because the first tab put into an empty bar becomes current and Qt signals that
        // as a change.
        t->quiet = true;
        // Qt appends the tab when the index is out of range and returns the real place: index 10
        // in a bar of three tabs gives 3.
        const int at = t->bar->insertTab(i, ToQt(reinterpret_cast<LPCTSTR>(lParam)));
        t->quiet = false;
        // An insertion brings no resize event to the control, so the bar's height is brought up to
        // date here.
        t->bar->resize(t->width(), t->bar->sizeHint().height());
        result = at;
        return true;
      }
      case TCM_DELETEITEM:
        if (i < 0 || i >= t->bar->count()) {
          result = FALSE;
          return true;
        }
        // Quiet, because removing the current tab makes Qt choose another one.
        t->quiet = true;
        t->bar->removeTab(i);
        t->quiet = false;
        result = TRUE;
        return true;
      case TCM_DELETEALLITEMS:
        t->quiet = true;
        while (t->bar->count()) t->bar->removeTab(0);
        t->quiet = false;
        result = TRUE;
        return true;
      case TCM_GETITEMRECT: {
        if (i < 0 || i >= t->bar->count() || !lParam) {
          result = FALSE;
          return true;
        }
        *reinterpret_cast<RECT*>(lParam) = RectFromQRect(t->bar->tabRect(i).translated(t->bar->pos()));
        result = TRUE;
        return true;
      }
      // A nonzero wParam grows a page rectangle to the whole control; zero does the reverse. With
      // a bar 24 high, (0, 0, 200, 100) shrinks to (2, 24, 198, 98), and the larger way restores
      // it. A null rectangle is ignored.
      case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        const int top = t->bar->sizeHint().height();
        if (r) {
          if (wParam) {
            r->top -= top;
            r->left -= 2;
            r->right += 2;
            r->bottom += 2;
          } else {
            r->top += top;
            r->left += 2;
            r->right -= 2;
            r->bottom -= 2;
          }
        }
        result = 0;
        return true;
      }
      default:
        return false;
    }
  }
};

}  // namespace

CreatedControl CreateTabWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* t = new TabWidget(style, parent);
  // TCN_SELCHANGING may keep the old tab: remember it and go back.
  QObject::connect(t->bar, &QTabBar::currentChanged, t, [t](int index) {
    if (t->quiet) return;
    WithState(t, [&](WndState& s) {
      NMHDR changing{};
      changing.code = TCN_SELCHANGING;
      const int old = t->property("loomTab").toInt();
      // Qt has already switched tabs when the signal comes, so a nonzero reply is honoured by
      // switching back, quietly so that the parent is not asked again. The range check covers a
      // remembered tab that has since been removed.
      if (NotifyParent(s, changing) != 0 && old != index && old >= 0 && old < t->bar->count()) {
        t->quiet = true;
        t->bar->setCurrentIndex(old);
        t->quiet = false;
        return;
      }
      NMHDR changed{};
      changed.code = TCN_SELCHANGE;
      NotifyParent(s, changed);
    });
    // Reached after a refusal too, since the return above leaves only the inner lambda; the tab
    // stored is then the restored one.
    t->setProperty("loomTab", t->bar->currentIndex());
  });
  c.widget = t;
  c.adapter = std::make_unique<TabAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::IndexParam;
using loom::ui::ToQt;

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::TabControl, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, IndexParam(nItem), reinterpret_cast<LPARAM>(lpszItem)));
}
BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, IndexParam(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, IndexParam(nItem))); }
// Reads the Qt bar directly, without a message. An index out of range, or a control without a
// widget, gives an empty string.
CString CTabCtrl::GetItemText(int nItem) const {
  auto* t = GetWidget() ? GetWidget()->findChild<QTabBar*>() : nullptr;
  return t ? FromQt(t->tabText(nItem)) : CString();
}
BOOL CTabCtrl::SetItemText(int nItem, LPCTSTR lpszText) {
  auto* t = GetWidget() ? GetWidget()->findChild<QTabBar*>() : nullptr;
  if (!t || nItem < 0 || nItem >= t->count()) return FALSE;
  t->setTabText(nItem, ToQt(lpszText));
  return TRUE;
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, IndexParam(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
  SendMessage(TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect));
}
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
// Reports the item as drawn whatever DrawItem did, and the version above draws nothing.
BOOL CTabCtrl::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  return TRUE;
}

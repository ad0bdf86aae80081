// The common controls over Qt widgets.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ControlsEx.h"
#include "Controls_p.h"
#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace loom::ui {

namespace {

constexpr LRESULT kErr = -1;

QDate DateOf(const COleDateTime& t) { return QDate(t.GetYear(), t.GetMonth(), t.GetDay()); }
QDateTime DateTimeOf(const COleDateTime& t) {
  return QDateTime(DateOf(t), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}
COleDateTime OleOf(const QDateTime& d) {
  return COleDateTime(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                      d.time().second());
}
SYSTEMTIME SystemTimeOf(const QDateTime& d) {
  return SYSTEMTIME{static_cast<WORD>(d.date().year()),   static_cast<WORD>(d.date().month()),
                    static_cast<WORD>(d.date().dayOfWeek() % 7), static_cast<WORD>(d.date().day()),
                    static_cast<WORD>(d.time().hour()),   static_cast<WORD>(d.time().minute()),
                    static_cast<WORD>(d.time().second()), 0};
}

template <class F>
void WithState(QWidget* w, F f) {
  if (WndState* s = StateOfWidget(w); s && s->wnd) f(*s);
}

// ---- tab control ----------------------------------------------------------------------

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

class TabWidget : public QWidget {
 public:
  TabWidget(DWORD style, QWidget* parent) : QWidget(parent) {
    bar = new TabBar((style & TCS_OWNERDRAWFIXED) != 0, this);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->move(0, 0);
  }
  TabBar* bar;
  bool quiet = false;

 protected:
  void resizeEvent(QResizeEvent*) override { bar->resize(width(), bar->sizeHint().height()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, bar->height() - 1, -1, -1));
  }
};

class TabAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* t = dynamic_cast<TabWidget*>(s.widget);
    if (!t) return false;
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
        t->quiet = true;
        const int at = t->bar->insertTab(i, ToQt(reinterpret_cast<LPCTSTR>(lParam)));
        t->quiet = false;
        t->bar->resize(t->width(), t->bar->sizeHint().height());
        result = at;
        return true;
      }
      case TCM_DELETEITEM:
        if (i < 0 || i >= t->bar->count()) {
          result = FALSE;
          return true;
        }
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

CreatedControl CreateTab(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* t = new TabWidget(style, parent);
  // TCN_SELCHANGING may keep the old tab: remember it and go back.
  QObject::connect(t->bar, &QTabBar::currentChanged, t, [t](int index) {
    if (t->quiet) return;
    WithState(t, [&](WndState& s) {
      NMHDR changing{};
      changing.code = TCN_SELCHANGING;
      const int old = t->property("loomTab").toInt();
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
    t->setProperty("loomTab", t->bar->currentIndex());
  });
  c.widget = t;
  c.adapter = std::make_unique<TabAdapter>();
  return c;
}

// ---- date-time picker and month calendar ---------------------------------------------------

class DateTimeWidget : public QDateTimeEdit {
 public:
  DateTimeWidget(DWORD style, QWidget* parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent) {
    const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    setDisplayFormat(time ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(!time && !(style & DTS_UPDOWN));
    none = false;
  }
  bool none;
  bool quiet = false;
};

CreatedControl CreateDateTime(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* d = new DateTimeWidget(style, parent);
  QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d, [d](const QDateTime& value) {
    if (d->quiet) return;
    d->none = false;
    WithState(d, [&](WndState& s) {
      NMDATETIMECHANGE change{};
      change.nmhdr.code = DTN_DATETIMECHANGE;
      change.dwFlags = GDT_VALID;
      change.st = SystemTimeOf(value);
      NotifyParent(s, change.nmhdr);
    });
  });
  c.widget = d;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

CreatedControl CreateMonthCalendar(QWidget* parent) {
  CreatedControl c;
  auto* cal = new QCalendarWidget(parent);
  cal->setGridVisible(false);
  auto notify = [cal](UINT code) {
    if (IsQuiet(cal)) return;
    WithState(cal, [&](WndState& s) {
      NMSELCHANGE change{};
      change.nmhdr.code = code;
      change.stSelStart = change.stSelEnd = SystemTimeOf(QDateTime(cal->selectedDate(), QTime()));
      NotifyParent(s, change.nmhdr);
    });
  };
  QObject::connect(cal, &QCalendarWidget::selectionChanged, cal, [notify] { notify(MCN_SELCHANGE); });
  QObject::connect(cal, &QCalendarWidget::clicked, cal, [notify](QDate) { notify(MCN_SELECT); });
  c.widget = cal;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

// ---- spin --------------------------------------------------------------------------------------

class SpinWidget : public QWidget {
 public:
  SpinWidget(DWORD style, QWidget* parent) : QWidget(parent), style(style) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType((style & UDS_HORZ) ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType((style & UDS_HORZ) ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
      b->setAutoRepeat(true);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      b->setFocusPolicy(Qt::NoFocus);
      layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
  }

  // One step as a click makes it: asks the parent, moves, tells the buddy.
  void Step(int direction) {
    WndState* s = StateOfWidget(this);
    if (!s || !s->wnd) return;
    // The platform counts "up" towards the upper bound, whichever is larger.
    const int delta = lower <= upper ? direction : -direction;
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = pos;
    nm.iDelta = delta;
    HWND self = s->hwnd;
    if (NotifyParent(*s, nm.hdr) != 0 || !IsWindow(self)) return;
    int next = pos + nm.iDelta;
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    if (next < lo) next = (style & UDS_WRAP) ? hi : lo;
    if (next > hi) next = (style & UDS_WRAP) ? lo : hi;
    SetPos(next);
    if (CWnd* parent = s->wnd->GetParent()) {
      const UINT msg = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
      parent->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(self));
    }
  }
  void SetPos(int p) {
    pos = p;
    if ((style & UDS_SETBUDDYINT) && IsWindow(buddy)) {
      QString text = QString::number(pos);
      if (!(style & UDS_NOTHOUSANDS) && std::abs(pos) >= 1000) text = QLocale(QLocale::English).toString(pos);
      CWnd::FromHandle(buddy)->SetWindowText(FromQt(text));
    }
  }

  DWORD style;
  QToolButton* up;
  QToolButton* down;
  int lower = 0;
  int upper = 100;
  int pos = 0;
  HWND buddy = nullptr;
};

class SpinAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* sp = dynamic_cast<SpinWidget*>(s.widget);
    if (!sp) return false;
    switch (message) {
      case UDM_SETRANGE32:
        sp->lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
        sp->upper = static_cast<int>(lParam);
        result = 0;
        return true;
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = sp->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = sp->upper;
        result = 0;
        return true;
      case UDM_SETPOS32: {
        result = sp->pos;
        const int lo = std::min(sp->lower, sp->upper), hi = std::max(sp->lower, sp->upper);
        sp->SetPos(std::clamp(static_cast<int>(lParam), lo, hi));
        return true;
      }
      case UDM_GETPOS32: {
        // With a buddy that shows the number, the buddy's text is the position.
        if ((sp->style & UDS_SETBUDDYINT) && IsWindow(sp->buddy)) {
          CString text;
          CWnd::FromHandle(sp->buddy)->GetWindowText(text);
          bool ok = false;
          const int v = ToQt(text).remove(u',').trimmed().toInt(&ok);
          if (ok) sp->pos = v;
          if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        } else if (lParam) {
          *reinterpret_cast<BOOL*>(lParam) = FALSE;
        }
        result = sp->pos;
        return true;
      }
      default:
        return false;
    }
  }
};

CreatedControl CreateSpin(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* sp = new SpinWidget(style, parent);
  if ((style & UDS_AUTOBUDDY) && parent) {
    // The buddy is the window made just before the spin.
    std::vector<CWnd*> siblings;
    for (QObject* o : parent->children()) {
      if (auto* w = qobject_cast<QWidget*>(o); w && w != sp) {
        if (WndState* s = StateOfWidget(w); s && s->wnd) siblings.push_back(s->wnd);
      }
    }
    if (!siblings.empty()) sp->buddy = siblings.back()->m_hWnd;
  }
  c.widget = sp;
  c.adapter = std::make_unique<SpinAdapter>();
  return c;
}

// ---- progress --------------------------------------------------------------------------------------

class ProgressAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* bar = qobject_cast<QProgressBar*>(s.widget);
    if (!bar) return false;
    switch (message) {
      case PBM_SETPOS:
        result = bar->value();
        bar->setValue(std::clamp(static_cast<int>(wParam), bar->minimum(), bar->maximum()));
        return true;
      case PBM_GETPOS:
        result = bar->value();
        return true;
      case PBM_SETRANGE32:
        result = MAKELRESULT(bar->minimum(), bar->maximum());
        bar->setRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
      case PBM_SETSTEP:
        result = step;
        step = static_cast<int>(wParam);
        return true;
      case PBM_STEPIT: {
        result = bar->value();
        int next = bar->value() + step;
        if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());  // wraps, as the platform's does
        bar->setValue(next);
        return true;
      }
      case PBM_SETMARQUEE:
        if (wParam) {
          bar->setRange(0, 0);
        } else if (bar->maximum() == 0) {
          bar->setRange(0, 100);
        }
        result = TRUE;
        return true;
      default:
        return false;
    }
  }
  int step = 10;
};

CreatedControl CreateProgress(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  if (style & PBS_MARQUEE) bar->setRange(0, 0);
  c.widget = bar;
  c.adapter = std::make_unique<ProgressAdapter>();
  return c;
}

// ---- tree and list view ---------------------------------------------------------------------------

constexpr int kDataRole = Qt::UserRole + 1;

void SendClick(WndState& s, UINT code) {
  NMHDR hdr{};
  hdr.code = code;
  NotifyParent(s, hdr);
}

CreatedControl CreateTree(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
  tree->setProperty("loomChecks", (style & TVS_CHECKBOXES) != 0);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [tree](QTreeWidgetItem* now, QTreeWidgetItem* old) {
    if (IsQuiet(tree)) return;
    WithState(tree, [&](WndState& s) {
      NMTREEVIEW nm{};
      nm.hdr.code = TVN_SELCHANGED;
      nm.itemOld.hItem = reinterpret_cast<HTREEITEM>(old);
      nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(now);
      nm.itemNew.lParam = now ? static_cast<LPARAM>(now->data(0, kDataRole).value<quint64>()) : 0;
      NotifyParent(s, nm.hdr);
    });
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree, [tree](QTreeWidgetItem*, int) {
    WithState(tree, [](WndState& s) { SendClick(s, NM_CLICK); });
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [tree](QTreeWidgetItem*, int) {
    WithState(tree, [](WndState& s) { SendClick(s, NM_DBLCLK); });
  });
  c.widget = tree;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

CreatedControl CreateListView(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setColumnCount(0);
  list->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  auto activate = [list](QTreeWidgetItem* item, int column, UINT code) {
    WithState(list, [&](WndState& s) {
      NMITEMACTIVATE nm{};
      nm.hdr.code = code;
      nm.iItem = item ? list->indexOfTopLevelItem(item) : -1;
      nm.iSubItem = column;
      NotifyParent(s, nm.hdr);
    });
  };
  QObject::connect(list, &QTreeWidget::itemClicked, list,
                   [activate](QTreeWidgetItem* item, int column) { activate(item, column, NM_CLICK); });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                   [activate](QTreeWidgetItem* item, int column) { activate(item, column, NM_DBLCLK); });
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [list] {
    if (IsQuiet(list)) return;
    WithState(list, [&](WndState& s) {
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_ITEMCHANGED;
      nm.iItem = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
      nm.uChanged = LVIF_STATE;
      nm.uNewState = list->currentItem() && list->currentItem()->isSelected() ? LVIS_SELECTED : 0;
      NotifyParent(s, nm.hdr);
    });
  });
  c.widget = list;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

// ---- rich edit ----------------------------------------------------------------------------------------

class RichEditWidget : public QTextBrowser {
 public:
  explicit RichEditWidget(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicked(url); });
  }

  QString plain;  // the text as set, without link markup
  bool links = false;

  void Show() {
    if (!links) {
      setPlainText(plain);
      return;
    }
    // Addresses in the text become links.
    static const QRegularExpression url(QStringLiteral(R"((https?://|www\.|file:)[^\s<>"]+)"));
    QString html;
    qsizetype last = 0;
    auto it = url.globalMatch(plain);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      html += plain.mid(last, m.capturedStart() - last).toHtmlEscaped();
      html += QStringLiteral("<a href=\"link:%1-%2\">%3</a>")
                  .arg(m.capturedStart())
                  .arg(m.capturedEnd())
                  .arg(m.captured().toHtmlEscaped());
      last = m.capturedEnd();
    }
    html += plain.mid(last).toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    setHtml(html);
  }

 private:
  void LinkClicked(const QUrl& url) {
    const QStringList range = url.path().split(u'-');
    WithState(this, [&](WndState& s) {
      ENLINK link{};
      link.nmhdr.code = EN_LINK;
      link.msg = WM_LBUTTONUP;
      link.chrg.cpMin = range.value(0).toInt();
      link.chrg.cpMax = range.value(1).toInt();
      NotifyParent(s, link.nmhdr);
    });
  }
};

class RichEditAdapter : public ControlAdapter {
 public:
  QString Text(const WndState& s) const override {
    auto* r = dynamic_cast<RichEditWidget*>(s.widget);
    return r ? QString(r->plain).replace(u'\n', QStringLiteral("\r\n")) : s.text;
  }
  void SetText(WndState& s, const QString& text) override {
    if (auto* r = dynamic_cast<RichEditWidget*>(s.widget)) {
      r->plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      r->Show();
      NotifyParent(s, EN_CHANGE);
    }
  }
  bool HasOwnContextMenu() const override { return true; }
  bool WantsReturn(const WndState& s) const override { return (s.style & ES_MULTILINE) != 0; }
};

CreatedControl CreateRichEdit(const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* r = new RichEditWidget(parent);
  r->setReadOnly(style & ES_READONLY);
  r->plain = text;
  r->Show();
  c.widget = r;
  c.adapter = std::make_unique<RichEditAdapter>();
  return c;
}

}  // namespace

CreatedControl CreateCommonControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent) {
  switch (cls) {
    case ControlClass::TabControl:
      return CreateTab(style, parent);
    case ControlClass::DateTimePicker:
      return CreateDateTime(style, parent);
    case ControlClass::MonthCalendar:
      return CreateMonthCalendar(parent);
    case ControlClass::Spin:
      return CreateSpin(style, parent);
    case ControlClass::Progress:
      return CreateProgress(style, parent);
    case ControlClass::TreeView:
      return CreateTree(style, parent);
    case ControlClass::ListView:
      return CreateListView(style, parent);
    case ControlClass::RichEdit:
      return CreateRichEdit(text, style, parent);
    default:
      return CreateWindowWidget(style, parent);
  }
}

std::unique_ptr<CWnd> MakeCommonControlStandIn(ControlClass cls) {
  switch (cls) {
    case ControlClass::TabControl:
      return std::make_unique<CTabCtrl>();
    case ControlClass::DateTimePicker:
      return std::make_unique<CDateTimeCtrl>();
    case ControlClass::MonthCalendar:
      return std::make_unique<CMonthCalCtrl>();
    case ControlClass::Spin:
      return std::make_unique<CSpinButtonCtrl>();
    case ControlClass::Progress:
      return std::make_unique<CProgressCtrl>();
    case ControlClass::TreeView:
      return std::make_unique<CTreeCtrl>();
    case ControlClass::ListView:
      return std::make_unique<CListCtrl>();
    case ControlClass::RichEdit:
      return std::make_unique<CRichEditCtrl>();
    default:
      return std::make_unique<CWnd>();
  }
}

}  // namespace loom::ui

using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::ToQt;

namespace {
template <class W>
W* As(const CWnd* wnd) {
  return dynamic_cast<W*>(wnd->GetWidget());
}
}  // namespace
using loom::ui::IndexParam;
using loom::ui::Quietly;

// ---- CTabCtrl ---------------------------------------------------------------------------------------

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
BOOL CTabCtrl::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  return TRUE;
}

// ---- CDateTimeCtrl / CMonthCalCtrl ---------------------------------------------------------------------

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::DateTimePicker, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
DWORD CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return GDT_NONE;
  if (d->none) {
    timeDest.SetStatus(COleDateTime::null);
    return GDT_NONE;
  }
  timeDest = loom::ui::OleOf(d->dateTime());
  return GDT_VALID;
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d || timeNew.GetStatus() != COleDateTime::valid) return FALSE;
  d->quiet = true;
  d->setDateTime(loom::ui::DateTimeOf(timeNew));
  d->quiet = false;
  d->none = false;
  return TRUE;
}
BOOL CDateTimeCtrl::SetTimeNone() {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d || !(GetStyle() & DTS_SHOWNONE)) return FALSE;
  d->none = true;
  return TRUE;
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return FALSE;
  QString f = ToQt(pstrFormat);
  f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
  d->setDisplayFormat(f);
  return TRUE;
}
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return FALSE;
  if (pMinRange && pMinRange->GetStatus() == COleDateTime::valid) d->setMinimumDateTime(loom::ui::DateTimeOf(*pMinRange));
  if (pMaxRange && pMaxRange->GetStatus() == COleDateTime::valid) d->setMaximumDateTime(loom::ui::DateTimeOf(*pMaxRange));
  return TRUE;
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::MonthCalendar, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
  auto* c = As<QCalendarWidget>(this);
  if (!c) return FALSE;
  const QDate d = c->selectedDate();
  refDateTime.SetDate(d.year(), d.month(), d.day());
  return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
  auto* c = As<QCalendarWidget>(this);
  if (!c || refDateTime.GetStatus() != COleDateTime::valid) return FALSE;
  Quietly(c, [&] { c->setSelectedDate(loom::ui::DateOf(refDateTime)); });
  return TRUE;
}
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  auto* c = As<QCalendarWidget>(this);
  if (!c) return FALSE;
  if (pMinRange && pMinRange->GetStatus() == COleDateTime::valid) c->setMinimumDate(loom::ui::DateOf(*pMinRange));
  if (pMaxRange && pMaxRange->GetStatus() == COleDateTime::valid) c->setMaximumDate(loom::ui::DateOf(*pMaxRange));
  return TRUE;
}

// ---- CSpinButtonCtrl ------------------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CreateControl(ControlClass::Spin, nullptr, dwStyle, 0, rect, pParentWnd, nID)) return FALSE;
  if (auto* sp = As<loom::ui::SpinWidget>(this); sp && IsWindow(sp->buddy) && (dwStyle & UDS_ALIGNRIGHT)) {
    SetBuddy(CWnd::FromHandle(sp->buddy));
  }
  return TRUE;
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(nLower)), nUpper);
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const {
  return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  auto* sp = As<loom::ui::SpinWidget>(this);
  if (!sp) return nullptr;
  CWnd* old = CWnd::FromHandle(sp->buddy);
  sp->buddy = pWndBuddy ? pWndBuddy->m_hWnd : nullptr;
  if (pWndBuddy && (sp->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
    // Sits against the buddy's edge, inside its old width.
    QWidget* b = pWndBuddy->GetWidget();
    QRect r = b->geometry();
    const int w = std::max(12, GetWidget()->width() > 0 ? std::min(GetWidget()->width(), 18) : 16);
    if (sp->style & UDS_ALIGNRIGHT) {
      b->setGeometry(r.adjusted(0, 0, -w, 0));
      GetWidget()->setGeometry(QRect(r.right() - w + 1, r.top(), w, r.height()));
    } else {
      b->setGeometry(r.adjusted(w, 0, 0, 0));
      GetWidget()->setGeometry(QRect(r.left(), r.top(), w, r.height()));
    }
  }
  return old;
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  auto* sp = As<loom::ui::SpinWidget>(this);
  return sp ? CWnd::FromHandle(sp->buddy) : nullptr;
}

// ---- CProgressCtrl --------------------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::Progress, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(nLower)), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  auto* bar = As<QProgressBar>(this);
  nLower = bar ? bar->minimum() : 0;
  nUpper = bar ? bar->maximum() : 0;
}
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, IndexParam(nPos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, IndexParam(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
BOOL CProgressCtrl::SetMarquee(BOOL fMarqueeMode, int nInterval) {
  return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, fMarqueeMode, nInterval));
}
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) {
  auto* bar = As<QProgressBar>(this);
  if (!bar) return 0;
  QPalette p = bar->palette();
  const COLORREF old = ColorRefFromQColor(p.color(QPalette::Highlight));
  p.setColor(QPalette::Highlight, QColorFromColorRef(clrBar));
  bar->setPalette(p);
  return old;
}

// ---- CTreeCtrl ----------------------------------------------------------------------------------------

namespace {
QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }
// A handle names an item of this tree (a stale or foreign handle names none).
bool Owns(QTreeWidget* tree, HTREEITEM h) {
  if (!tree || !h || h == TVI_ROOT) return false;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (*it == ItemOf(h)) return true;
  }
  return false;
}
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::TreeView, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return nullptr;
  QTreeWidgetItem* parent = Owns(tree, hParent) ? ItemOf(hParent) : nullptr;
  auto* item = new QTreeWidgetItem(QStringList(ToQt(lpszItem)));
  item->setData(0, loom::ui::kDataRole, QVariant::fromValue<quint64>(0));
  if (tree->property("loomChecks").toBool()) item->setCheckState(0, Qt::Unchecked);
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  int at = count;
  if (hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (hInsertAfter == TVI_SORT) {
    at = 0;
    for (; at < count; ++at) {
      QTreeWidgetItem* other = parent ? parent->child(at) : tree->topLevelItem(at);
      if (other->text(0).compare(item->text(0), Qt::CaseInsensitive) > 0) break;
    }
  } else if (hInsertAfter != TVI_LAST && Owns(tree, hInsertAfter)) {
    QTreeWidgetItem* after = ItemOf(hInsertAfter);
    at = (parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after)) + 1;
    if (at <= 0) at = count;
  }
  Quietly(tree, [&] {
    if (parent) {
      parent->insertChild(at, item);
    } else {
      tree->insertTopLevelItem(at, item);
    }
  });
  return HandleOf(item);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  if (hItem == TVI_ROOT) return DeleteAllItems();
  if (!Owns(tree, hItem)) return FALSE;
  Quietly(tree, [&] { delete ItemOf(hItem); });
  return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return FALSE;
  Quietly(tree, [&] { tree->clear(); });
  return TRUE;
}
UINT CTreeCtrl::GetCount() const {
  auto* tree = As<QTreeWidget>(this);
  UINT n = 0;
  if (tree) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++n;
  }
  return n;
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? FromQt(ItemOf(hItem)->text(0)) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  ItemOf(hItem)->setText(0, ToQt(lpszItem));
  return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? ItemOf(hItem)->data(0, loom::ui::kDataRole).value<quint64>() : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  ItemOf(hItem)->setData(0, loom::ui::kDataRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) && ItemOf(hItem)->checkState(0) == Qt::Checked;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem) || !tree->property("loomChecks").toBool()) return FALSE;
  ItemOf(hItem)->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
  return TRUE;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
  auto* tree = As<QTreeWidget>(this);
  return tree && tree->topLevelItemCount() ? HandleOf(tree->topLevelItem(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  if (hItem == TVI_ROOT || !hItem) return GetRootItem();
  return Owns(tree, hItem) && ItemOf(hItem)->childCount() ? HandleOf(ItemOf(hItem)->child(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return nullptr;
  QTreeWidgetItem* item = ItemOf(hItem);
  QTreeWidgetItem* parent = item->parent();
  const int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  const int n = parent ? parent->childCount() : tree->topLevelItemCount();
  if (i + 1 >= n) return nullptr;
  return HandleOf(parent ? parent->child(i + 1) : tree->topLevelItem(i + 1));
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return nullptr;
  QTreeWidgetItem* item = ItemOf(hItem);
  QTreeWidgetItem* parent = item->parent();
  const int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  if (i <= 0) return nullptr;
  return HandleOf(parent ? parent->child(i - 1) : tree->topLevelItem(i - 1));
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? HandleOf(ItemOf(hItem)->parent()) : nullptr;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) && ItemOf(hItem)->childCount() > 0;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
  auto* tree = As<QTreeWidget>(this);
  return tree ? HandleOf(tree->currentItem()) : nullptr;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return FALSE;
  if (!hItem) {
    tree->setCurrentItem(nullptr);
    return TRUE;
  }
  if (!Owns(tree, hItem)) return FALSE;
  tree->setCurrentItem(ItemOf(hItem));  // sends TVN_SELCHANGED, as the platform does
  return TRUE;
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  QTreeWidgetItem* item = ItemOf(hItem);
  const bool open = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->isExpanded());
  item->setExpanded(open);
  return TRUE;
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return FALSE;
  tree->scrollToItem(ItemOf(hItem));
  return TRUE;
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  auto* tree = As<QTreeWidget>(this);
  QTreeWidgetItem* item = tree ? tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(pt.x, pt.y))) : nullptr;
  if (pFlags) *pFlags = item ? TVHT_ONITEM : TVHT_NOWHERE;
  return HandleOf(item);
}

// ---- CListCtrl ------------------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::ListView, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  QTreeWidgetItem* header = list->headerItem();
  const int n = list->columnCount();
  nCol = std::clamp(nCol, 0, n);
  QStringList titles;
  for (int i = 0; i < n; ++i) titles << header->text(i);
  titles.insert(nCol, ToQt(lpszColumnHeading));
  list->setColumnCount(n + 1);
  list->setHeaderLabels(titles);
  // Texts of later columns move right.
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    for (int c = n; c > nCol; --c) item->setText(c, item->text(c - 1));
    item->setText(nCol, QString());
  }
  const Qt::Alignment align = nFormat == LVCFMT_RIGHT    ? Qt::AlignRight
                              : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
  header->setTextAlignment(nCol, align | Qt::AlignVCenter);
  list->setProperty(("loomAlign" + std::to_string(nCol)).c_str(), static_cast<int>(align));
  if (nWidth >= 0) list->setColumnWidth(nCol, nWidth);
  return nCol;
}
BOOL CListCtrl::DeleteColumn(int nCol) {
  auto* list = As<QTreeWidget>(this);
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  QStringList titles;
  for (int i = 0; i < list->columnCount(); ++i) {
    if (i != nCol) titles << list->headerItem()->text(i);
  }
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    for (int c = nCol; c + 1 < list->columnCount(); ++c) item->setText(c, item->text(c + 1));
  }
  list->setColumnCount(static_cast<int>(titles.size()));
  list->setHeaderLabels(titles);
  return TRUE;
}
int CListCtrl::GetColumnCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->columnCount() : 0;
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  auto* list = As<QTreeWidget>(this);
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  if (cx < 0) {
    list->resizeColumnToContents(nCol);
  } else {
    list->setColumnWidth(nCol, cx);
  }
  return TRUE;
}
int CListCtrl::GetColumnWidth(int nCol) const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->columnWidth(nCol) : 0;
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  nItem = (nItem < 0 || nItem > list->topLevelItemCount()) ? list->topLevelItemCount() : nItem;
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQt(lpszItem));
  item->setData(0, loom::ui::kDataRole, QVariant::fromValue<quint64>(0));
  for (int c = 0; c < list->columnCount(); ++c) {
    item->setTextAlignment(c, Qt::Alignment(list->property(("loomAlign" + std::to_string(c)).c_str()).toInt()) | Qt::AlignVCenter);
  }
  if (m_dwExStyle & LVS_EX_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
  Quietly(list, [&] { list->insertTopLevelItem(nItem, item); });
  return nItem;
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item || nSubItem < 0 || nSubItem >= std::max(1, list->columnCount())) return FALSE;
  item->setText(nSubItem, ToQt(lpszText));
  return TRUE;
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item ? FromQt(item->text(nSubItem)) : CString();
}
int CListCtrl::GetItemCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->topLevelItemCount() : 0;
}
BOOL CListCtrl::DeleteItem(int nItem) {
  auto* list = As<QTreeWidget>(this);
  if (!list || !list->topLevelItem(nItem)) return FALSE;
  Quietly(list, [&] { delete list->takeTopLevelItem(nItem); });
  return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
  auto* list = As<QTreeWidget>(this);
  if (!list) return FALSE;
  Quietly(list, [&] { list->clear(); });
  return TRUE;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  item->setData(0, loom::ui::kDataRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item ? item->data(0, loom::ui::kDataRole).value<quint64>() : 0;
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return FALSE;
  auto apply = [&](QTreeWidgetItem* item) {
    if (nMask & LVIS_SELECTED) item->setSelected(nState & LVIS_SELECTED);
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) {
      list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
  };
  Quietly(list, [&] {
    if (nItem == -1) {
      for (int r = 0; r < list->topLevelItemCount(); ++r) apply(list->topLevelItem(r));
    } else if (QTreeWidgetItem* item = list->topLevelItem(nItem)) {
      apply(item);
    }
  });
  return nItem == -1 || list->topLevelItem(nItem) != nullptr;
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return 0;
  UINT s = 0;
  if (item->isSelected()) s |= LVIS_SELECTED;
  if (list->currentItem() == item) s |= LVIS_FOCUSED;
  return s & nMask;
}
int CListCtrl::GetSelectionMark() const {
  auto* list = As<QTreeWidget>(this);
  return list && list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}
int CListCtrl::SetSelectionMark(int iIndex) {
  const int old = GetSelectionMark();
  auto* list = As<QTreeWidget>(this);
  if (list && list->topLevelItem(iIndex)) {
    Quietly(list, [&] { list->setCurrentItem(list->topLevelItem(iIndex), 0, QItemSelectionModel::NoUpdate); });
  }
  return old;
}
UINT CListCtrl::GetSelectedCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? static_cast<UINT>(list->selectedItems().size()) : 0;
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  for (int r = nItem + 1; r < list->topLevelItemCount(); ++r) {
    if (!(nFlags & LVNI_SELECTED) || list->topLevelItem(r)->isSelected()) return r;
  }
  return -1;
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first + 1));
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int current = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  const int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
  return current;
}
BOOL CListCtrl::GetCheck(int nItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item && item->checkState(0) == Qt::Checked;
}
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item || !(m_dwExStyle & LVS_EX_CHECKBOXES)) return FALSE;
  item->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
  return TRUE;
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  const DWORD old = m_dwExStyle;
  m_dwExStyle = dwNewStyle;
  if (auto* list = As<QTreeWidget>(this)) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);  // report rows select whole
    if ((dwNewStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
      for (int r = 0; r < list->topLevelItemCount(); ++r) list->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
    }
    list->setStyleSheet((dwNewStyle & LVS_EX_GRIDLINES) ? QStringLiteral("QTreeView::item { border: 1px solid #d0d7e5; }")
                                                       : QString());
  }
  return old;
}
DWORD CListCtrl::GetExtendedStyle() const { return m_dwExStyle; }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  list->scrollToItem(item);
  return TRUE;
}

// ---- CRichEditCtrl -------------------------------------------------------------------------------------

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::RichEdit, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  const DWORD old = GetEventMask();
  if (r) {
    r->setProperty("loomEventMask", static_cast<uint>(dwEventMask));
    if (dwEventMask & ENM_LINK) SetAutoURLDetect(TRUE);
  }
  return old;
}
DWORD CRichEditCtrl::GetEventMask() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? r->property("loomEventMask").toUInt() : 0;
}
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL bEnable) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return FALSE;
  r->links = bEnable != FALSE;
  r->Show();
  return TRUE;
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return FALSE;
  r->setReadOnly(bReadOnly);
  return TRUE;
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int length = static_cast<int>(r->plain.size());
  c.setPosition(std::clamp(static_cast<int>(nStartChar), 0, length));
  c.setPosition(nEndChar < 0 ? length : std::clamp(static_cast<int>(nEndChar), 0, length), QTextCursor::KeepAnchor);
  r->setTextCursor(c);
}
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  nStartChar = r ? r->textCursor().selectionStart() : 0;
  nEndChar = r ? r->textCursor().selectionEnd() : 0;
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  r->plain.replace(start, end - start, ToQt(lpszNewText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  r->Show();
}
CString CRichEditCtrl::GetSelText() const {
  long s = 0, e = 0;
  GetSel(s, e);
  return GetTextRange(static_cast<int>(s), static_cast<int>(e));
}
CString CRichEditCtrl::GetTextRange(int nFirst, int nLast) const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return CString();
  if (nLast < 0) nLast = static_cast<int>(r->plain.size());
  return FromQt(r->plain.mid(nFirst, std::max(0, nLast - nFirst)));
}
long CRichEditCtrl::GetTextLength() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? static_cast<long>(r->plain.size()) : 0;
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return 0;
  QPalette p = r->palette();
  const COLORREF old = ColorRefFromQColor(p.color(QPalette::Base));
  p.setColor(QPalette::Base, bSysColor ? QApplication::palette().color(QPalette::Base) : QColorFromColorRef(cr));
  r->setPalette(p);
  return old;
}
void CRichEditCtrl::LimitText(long nChars) { (void)nChars; }
int CRichEditCtrl::GetLineCount() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? static_cast<int>(r->plain.count(u'\n')) + 1 : 0;
}

// ---- CToolTipCtrl ----------------------------------------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateControl(ControlClass::Window, nullptr, (dwStyle & ~WS_VISIBLE) | WS_POPUP, WS_EX_TOOLWINDOW,
                       CRect(0, 0, 0, 0), pParentWnd, 0);
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT, UINT_PTR nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  for (Tool& t : m_tools) {
    if (t.hwnd == pWnd->m_hWnd && t.id == nIDTool) {
      t.text = CString(lpszText ? lpszText : u"");
      Apply();
      return TRUE;
    }
  }
  m_tools.push_back({pWnd->m_hWnd, nIDTool, CString(lpszText ? lpszText : u"")});
  Apply();
  return TRUE;
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  const HWND h = pWnd->m_hWnd;
  std::erase_if(m_tools, [&](const Tool& t) { return t.hwnd == h && t.id == nIDTool; });
  if (QWidget* w = pWnd->GetWidget()) w->setToolTip(QString());
  Apply();
}
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  for (Tool& t : m_tools) {
    if (t.hwnd == pWnd->m_hWnd && t.id == nIDTool) t.text = CString(lpszText ? lpszText : u"");
  }
  Apply();
}
CString CToolTipCtrl::GetToolText(CWnd* pWnd, UINT_PTR nIDTool) const {
  for (const Tool& t : m_tools) {
    if (pWnd && t.hwnd == pWnd->m_hWnd && t.id == nIDTool) return t.text;
  }
  return CString();
}
void CToolTipCtrl::Activate(BOOL bActivate) {
  m_bActive = bActivate;
  Apply();
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  const int old = m_maxWidth;
  m_maxWidth = iWidth;
  return old;
}
void CToolTipCtrl::Apply() {
  for (const Tool& t : m_tools) {
    CWnd* w = CWnd::FromHandle(t.hwnd);
    if (!w || !w->GetWidget()) continue;
    QString text = ToQt(t.text);
    if (m_maxWidth > 0 && !text.isEmpty()) {
      text = QStringLiteral("<p style='max-width:%1px'>%2</p>").arg(m_maxWidth).arg(text.toHtmlEscaped());
    }
    w->GetWidget()->setToolTip(m_bActive ? text : QString());
  }
}

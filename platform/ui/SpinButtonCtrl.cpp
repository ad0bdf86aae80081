// Spin buttons: range, position, wrapping, a buddy that shows the number.
#include <QToolButton>
#include <QVBoxLayout>

#include "ControlsEx.h"
#include "Controls_p.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace loom::ui {

namespace {

// Two buttons and the numbers they change. A click runs Step(), which asks the parent first;
// messages reach the same fields through SpinAdapter. Both set the position with SetPos(), which
// also writes it into the buddy.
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
      // While a button is held down, Qt repeats its click, and each repeat is a full Step() with
      // its notifications.
      b->setAutoRepeat(true);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      // Clicking leaves the keyboard focus where it was, for example in the buddy.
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
    // A result other than 0 refuses the step. The parent's handler may also destroy the spin, so
    // the handle was copied beforehand and is checked before the state is touched again.
    if (NotifyParent(*s, nm.hdr) != 0 || !IsWindow(self)) return;
    // The delta is read back from nm, so a parent that changed it there has set the size of the
    // step.
    int next = pos + nm.iDelta;
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    // Wrapping lands on the opposite bound itself, however far the step overshot: in 0 to 100, 98
    // plus 5 gives 0. Without UDS_WRAP it stops at 100.
    if (next < lo) next = (style & UDS_WRAP) ? hi : lo;
    if (next > hi) next = (style & UDS_WRAP) ? lo : hi;
    SetPos(next);
    if (CWnd* parent = s->wnd->GetParent()) {
      const UINT msg = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
      // Sent after the move, so a handler that asks for the position gets the new one. The message
      // has room for 16 bits of it; UDM_GETPOS32 returns the whole number.
      parent->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(self));
    }
  }
  // Does not check the range; callers bring the number within the bounds first.
  void SetPos(int p) {
    pos = p;
    // The buddy is held by handle, so one that has been destroyed since is noticed here.
    if ((style & UDS_SETBUDDYINT) && IsWindow(buddy)) {
      QString text = QString::number(pos);
      // 1234 shows as "1,234". The locale is fixed to English because UDM_GETPOS32 removes commas
      // when it reads the text back.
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
        // The position is not touched, even if it now lies outside the range; the next click or
        // UDM_SETPOS32 brings it in.
        sp->lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
        sp->upper = static_cast<int>(lParam);
        result = 0;
        return true;
      case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants just one bound.
        if (wParam) *reinterpret_cast<int*>(wParam) = sp->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = sp->upper;
        result = 0;
        return true;
      case UDM_SETPOS32: {
        result = sp->pos;
        // The bounds may be given in falling order, but std::clamp needs the smaller one first.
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
          // Text that is not a number leaves the last position in place and sets the error flag. A
          // number is taken as typed, without a check against the range.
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

}  // namespace

CreatedControl CreateSpinWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* sp = new SpinWidget(style, parent);
  if ((style & UDS_AUTOBUDDY) && parent) {
    // The buddy is the window made just before the spin.
    std::vector<CWnd*> siblings;
    for (QObject* o : parent->children()) {
      // The spin is already a child of the parent and must not become its own buddy. Widgets
      // without a window are passed over.
      if (auto* w = qobject_cast<QWidget*>(o); w && w != sp) {
        if (WndState* s = StateOfWidget(w); s && s->wnd) siblings.push_back(s->wnd);
      }
    }
    // Qt adds new children at the end of the list, so the last one found is the newest.
    if (!siblings.empty()) sp->buddy = siblings.back()->m_hWnd;
  }
  c.widget = sp;
  c.adapter = std::make_unique<SpinAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CreateControl(ControlClass::Spin, nullptr, dwStyle, 0, rect, pParentWnd, nID)) return FALSE;
  // Creation has just noted the automatic buddy. SetBuddy also places the two side by side, which
  // needs this window's widget to exist.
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
    // The spin keeps its own width within 12 to 18: 30 becomes 18 and 8 becomes 12. One that has
    // no width yet gets 16.
    const int w = std::max(12, GetWidget()->width() > 0 ? std::min(GetWidget()->width(), 18) : 16);
    if (sp->style & UDS_ALIGNRIGHT) {
      b->setGeometry(r.adjusted(0, 0, -w, 0));
      // QRect::right() is the last column inside, hence the + 1. A buddy at x 10 with width 100
      // ends at 109; with w 18 it shrinks to 82 and the spin starts at 92.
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

// From Qt events to window messages: the per-window event filter, the
// message being handled, default processing, and the message filter that
// runs PreTranslateMessage before keys and clicks reach a window.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>

#include <glog/logging.h>

#include "Controls_p.h"
#include "UiSetup.h"
#include "WndState_p.h"

namespace loom::ui {

namespace {

// Turns a widget's Qt events into window messages, with the widget's own behaviour serving as
// default processing. An application-wide filter sees keys and clicks first and can swallow them;
// WndState::eventFilter then translates what reaches the widget. For input events it opens a
// MessageScope holding the Qt event, and DefWindowProc finds that scope through g_current and
// hands the event to the widget. A handler that does not call the default therefore keeps the
// widget from acting. g_current is the shared state here, so scopes must end in the reverse order
// of their creation.
MessageContext* g_current = nullptr;  // UI thread only

// Built on first use, so a filter can be stored even while other static objects are still being
// constructed.
std::function<BOOL(MSG*)>& AppMessageFilter() {
  static std::function<BOOL(MSG*)> filter;
  return filter;
}

}  // namespace

// ---- the message being handled -----------------------------------------------------------------

MessageScope::MessageScope(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, QObject* qtObject, QEvent* qtEvent)
    : m_context(std::make_unique<MessageContext>()), m_outer(g_current) {
  m_context->wnd = wnd;
  m_context->msg = MSG{wnd ? wnd->m_hWnd : nullptr, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
  m_context->qtObject = qtObject;
  m_context->qtEvent = qtEvent;
  m_context->qtDone = false;
  m_context->qtDeferred = false;
  m_context->defaulted = false;
  // Published once the context is filled in. A handler that sends another message may open an
  // inner scope; m_outer brings this one back when that scope ends.
  g_current = m_context.get();
}

MessageScope::~MessageScope() { g_current = m_outer; }

MessageContext* MessageScope::Current() { return g_current; }

// ---- state ----------------------------------------------------------------------------------------

WndState::WndState(CWnd* w, QWidget* widget_, ControlClass cls_, DWORD style_, DWORD exStyle_, UINT id_)
    : QObject(widget_), wnd(w), widget(widget_), cls(cls_), style(style_), exStyle(exStyle_), id(id_) {
  // The handle comes first, since the CWnd is given it next. The property is how StateOfWidget
  // gets from a bare widget to this object, and the event filter goes in last, when both links
  // stand.
  hwnd = loom::win::RegisterWindowTarget(w);
  w->m_hWnd = hwnd;
  w->m_pState = this;
  widget->setProperty("loomWndState", QVariant::fromValue(static_cast<void*>(this)));
  widget->installEventFilter(this);
}

WndState::~WndState() {
  // The widget is going (this object is its child). Forget the handle; the
  // C++ object lives on without a window.
  if (wnd) {
    // The CWnd may already be attached to another state; its pointers are then not ours to clear.
    if (wnd->m_pState == this) {
      wnd->m_pState = nullptr;
      wnd->m_hWnd = nullptr;
    }
    loom::win::UnregisterWindowTarget(hwnd);
  }
  // Deleted after the links above are cut, so a CWnd owned here no longer points at a state that
  // is being destroyed.
  ownedWnd.reset();
}

WndState* StateOfWidget(const QWidget* widget) {
  if (!widget) return nullptr;
  QVariant v = widget->property("loomWndState");
  // A widget without the property gives an invalid variant, so null means that no WndState is
  // attached to it.
  return v.isValid() ? static_cast<WndState*>(v.value<void*>()) : nullptr;
}

// False sends the message on to HandleFontMessage and then to the switch in DefWindowProc.
bool ControlAdapter::Handle(WndState&, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

QString WindowTitleFor(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

QString TextOfWindowTitle(const QString& title) { return title == QStringLiteral(" ") ? QString() : title; }

QString ControlAdapter::Text(const WndState& state) const {
  // A top-level window is read from its title, which Qt code can also set directly; a child has
  // only the stored text.
  return state.widget->isWindow() ? TextOfWindowTitle(state.widget->windowTitle()) : state.text;
}

void ControlAdapter::SetText(WndState& state, const QString& text) {
  if (state.widget->isWindow()) state.widget->setWindowTitle(WindowTitleFor(text));
  state.text = text;
  state.widget->update();
}

void NotifyParent(const WndState& state, UINT code) {
  CWnd* parent = state.wnd ? state.wnd->GetParent() : nullptr;
  if (!parent) return;
  // Sent, not posted: the parent has dealt with it when this returns. Control 1001 with code 0x300
  // gives wParam 0x030003E9, so only the low 16 bits of each get through.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(state.id, code), reinterpret_cast<LPARAM>(state.hwnd));
}

LRESULT NotifyParent(const WndState& state, NMHDR& header) {
  CWnd* parent = state.wnd ? state.wnd->GetParent() : nullptr;
  if (!parent) return 0;
  // The caller sets the notification code and the fields of any larger struct; the sender's fields
  // are filled in here. The header goes by address, so the parent can also write answers into it.
  header.hwndFrom = state.hwnd;
  header.idFrom = state.id;
  return parent->SendMessage(WM_NOTIFY, state.id, reinterpret_cast<LPARAM>(&header));
}

// ---- keys -------------------------------------------------------------------------------------------

UINT VirtualKeyFromQt(int key, const QString& text) {
  // Qt gives letters and digits the values of their virtual keys, Key_A being 0x41, so they pass
  // unchanged whether or not Shift is down.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own, while the platform has one Tab key and leaves
    // Shift to be read separately.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return 0xBB;
    default:
      break;
  }
  // A key not listed above is named by the one letter it types: a key typing é gives 0xC9, the
  // code of É.
  if (text.size() == 1 && text[0].isLetterOrNumber()) return text[0].toUpper().unicode();
  return static_cast<UINT>(key & 0xFF);
}

namespace {

WPARAM MouseKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM w = 0;
  if (buttons & Qt::LeftButton) w |= MK_LBUTTON;
  if (buttons & Qt::RightButton) w |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) w |= MK_SHIFT;
  if (mods & Qt::ControlModifier) w |= MK_CONTROL;
  return w;
}

// Any button other than left and right counts as the middle one, and a double click of it arrives
// as a plain button-down.
UINT MouseMessage(const QMouseEvent& e) {
  const bool left = e.button() == Qt::LeftButton;
  const bool right = e.button() == Qt::RightButton;
  switch (e.type()) {
    case QEvent::MouseButtonPress:
      return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    case QEvent::MouseButtonRelease:
      return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
    case QEvent::MouseButtonDblClick:
      return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
    default:
      return WM_MOUSEMOVE;
  }
}

// Packs x into the low word and y into the high word as signed 16-bit values, so points left of or
// above the origin survive: (-5, 10) becomes 0x000AFFFB.
LPARAM PointParam(QPoint p) { return MAKELPARAM(static_cast<short>(p.x()), static_cast<short>(p.y())); }

// Low word is the repeat count, here fixed at 1; the scan code sits in bits 16 to 23. Bit 30 says
// the key was already down and bit 31 that it is going up. Releasing a key with scan code 0x1E
// gives 0xC01E0001.
LPARAM KeyParam(const QKeyEvent& k, bool up) {
  LPARAM l = 1 | (static_cast<LPARAM>(k.nativeScanCode() & 0xFF) << 16);
  if (k.isAutoRepeat()) l |= LPARAM(1) << 30;
  if (up) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  return l;
}

// Runs one message that stands for the Qt event; true when default
// processing ran for it.
bool DispatchFor(WndState& s, UINT message, WPARAM w, LPARAM l, QEvent* e, bool deferQt = false) {
  MessageScope scope(s.wnd, message, w, l, s.widget, e);
  scope.Context().qtDeferred = deferQt;
  s.wnd->WindowProc(message, w, l);
  // Read from the scope and not from s, because a handler may have destroyed the window. False
  // means the message was dealt with without the default, and the caller then accepts the event
  // itself.
  return scope.Context().defaulted || scope.Context().qtDone;
}

// For messages that carry no Qt event: default processing cannot run the widget's event through
// them, so the caller's return value decides whether Qt still delivers it.
void Dispatch(WndState& s, UINT message, WPARAM w, LPARAM l) {
  if (s.wnd) s.wnd->DispatchWindowMessage(message, w, l);
}

// Makes up to two messages of a key press but lets the widget see the event at most once. Typing a
// sends WM_KEYDOWN with 0x41, marked deferred so that its default leaves the widget alone, then
// WM_CHAR with 0x61, whose default feeds the widget. F5 has no text, so its WM_KEYDOWN feeds the
// widget directly. To block a typed character a handler must therefore hold back WM_CHAR; holding
// back WM_KEYDOWN does not stop it.
bool HandleKey(WndState& s, QKeyEvent* k) {
  const bool down = k->type() == QEvent::KeyPress;
  const UINT vk = VirtualKeyFromQt(k->key(), k->text());
  const bool alt = (k->modifiers() & Qt::AltModifier) != 0;
  if (!down) {
    const bool defaulted = DispatchFor(s, alt ? WM_SYSKEYUP : WM_KEYUP, vk, KeyParam(*k, true), k);
    if (!defaulted) k->accept();
    return true;
  }
  QString text = k->text();
  // Delete comes with the text 0x7F, which is no character to type, and Alt combinations send
  // WM_SYSKEYDOWN alone.
  const bool hasChar = !text.isEmpty() && text[0].unicode() != 0x7F && !alt;
  HWND self = s.hwnd;
  bool defaulted = DispatchFor(s, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyParam(*k, false), k, hasChar);
  if (hasChar && s.wnd && loom::win::LookupWindowTarget(self)) {
    defaulted = DispatchFor(s, WM_CHAR, text[0].unicode(), KeyParam(*k, false), k);
  }
  (void)defaulted;
  // Keys stay with the window they were typed in.
  k->accept();
  return true;
}

}  // namespace

void RaiseWindow(QWidget* window) {
  if (!window) return;
  // Only top-level windows are left alone offscreen; child widgets are still raised there.
  if (window->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  window->raise();
}

void TellSize(WndState& s) {
  const QRect client = ClientRectOf(s);
  // The client area is compared, not the widget: a bar appearing in a widget 200 wide leaves 183
  // and sends WM_SIZE although the widget kept its size.
  if (!s.wnd || s.destroying || client.size() == s.lastSize) return;
  // Stored before the dispatch, so a WM_SIZE handler that leads back here does not get the same
  // size again.
  s.lastSize = client.size();
  const UINT type = s.widget->isMaximized() ? SIZE_MAXIMIZED : s.widget->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
  Dispatch(s, WM_SIZE, type, MAKELPARAM(client.width(), client.height()));
}

bool WndState::eventFilter(QObject* watched, QEvent* e) {
  if (watched != widget || !wnd || destroying) return false;
  switch (e->type()) {
    case QEvent::Resize:
      // The bars go first, so that a WM_SIZE handler finds them at the edges of the new size.
      PlaceScrollBars(*this);
      TellSize(*this);
      return false;
    case QEvent::Move: {
      // A top-level window reports its client origin on the screen, a child its position within
      // its parent.
      QPoint p = widget->isWindow() ? widget->mapToGlobal(QPoint(0, 0)) : widget->pos();
      Dispatch(*this, WM_MOVE, 0, PointParam(p));
      return false;
    }
    case QEvent::Show:
      Dispatch(*this, WM_SHOWWINDOW, TRUE, 0);
      return false;
    case QEvent::Hide:
      Dispatch(*this, WM_SHOWWINDOW, FALSE, 0);
      return false;
    case QEvent::Paint:
      return PaintThroughHandlers(*this, e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      const QPoint p = m->position().toPoint();
      // If default processing ran, the widget has already had the event and settled its accepted
      // flag. Otherwise it is accepted here, or Qt would offer the same click to the parent
      // widget. Returning true keeps the widget from getting it twice.
      if (!DispatchFor(*this, MouseMessage(*m), MouseKeyState(m->buttons(), m->modifiers()), PointParam(p), e)) {
        e->accept();
      }
      return true;
    }
    case QEvent::Leave:
      DispatchFor(*this, WM_MOUSELEAVE, 0, 0, e);
      return true;
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      const short delta = static_cast<short>(w->angleDelta().y());
      // The low word holds buttons and modifiers, the high word the signed turn: 120 is stored as
      // 0x0078, -120 as 0xFF88. Unlike the other mouse messages, the point is in screen
      // coordinates.
      const WPARAM wp = MAKEWPARAM(MouseKeyState(w->buttons(), w->modifiers()), static_cast<unsigned short>(delta));
      if (!DispatchFor(*this, WM_MOUSEWHEEL, wp, PointParam(w->globalPosition().toPoint()), e)) e->accept();
      return true;
    }
    case QEvent::ContextMenu: {
      auto* c = static_cast<QContextMenuEvent*>(e);
      // A position of -1 tells the handler that the menu was asked for from the keyboard, so there
      // is no click point.
      const LPARAM where = c->reason() == QContextMenuEvent::Keyboard ? LPARAM(-1) : PointParam(c->globalPos());
      DispatchFor(*this, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), where, e);
      e->accept();
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return HandleKey(*this, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
      Dispatch(*this, WM_SETFOCUS, 0, 0);
      if (wnd && adapter) adapter->FocusChanged(*this, true);
      return false;
    case QEvent::FocusOut:
      Dispatch(*this, WM_KILLFOCUS, 0, 0);
      if (wnd && adapter) adapter->FocusChanged(*this, false);
      return false;
    case QEvent::Close:
      if (widget->isWindow()) {
        // Ignoring the event keeps Qt from closing the widget by itself. The default for WM_CLOSE
        // destroys the window; a handler that returns without calling it keeps the window open.
        e->ignore();  // the window decides through WM_CLOSE
        Dispatch(*this, WM_CLOSE, 0, 0);
        return true;
      }
      return false;
    case QEvent::InputMethod: {
      // The composition (preedit) first reaches the window as WM_IME_COMPOSITION; a commit or
      // a cancel ends it (WM_IME_ENDCOMPOSITION). The widget then takes the event as usual.
      const auto* im = static_cast<QInputMethodEvent*>(e);
      // Stored before the dispatch, so that a handler of the message can already read the new
      // composition.
      imeComposition = im->preeditString();
      Dispatch(*this, imeComposition.isEmpty() ? WM_IME_ENDCOMPOSITION : WM_IME_COMPOSITION, 0, 0);
      return false;
    }
    case QEvent::ActivationChange:
      if (widget->isWindow()) Dispatch(*this, WM_ACTIVATE, widget->isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
      return false;
    default:
      return false;
  }
}

}  // namespace loom::ui

using loom::ui::MessageContext;
using loom::ui::MessageScope;

// Works in stages: a live Qt event goes to the widget and ends the matter; otherwise the adapter,
// the font code and the general switch are asked in turn. Messages sent by program code have no
// event behind them and start at the adapter.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  loom::ui::WndState* s = m_pState;
  if (!s) return 0;
  MessageContext* c = MessageScope::Current();
  // The message number must match as well, or a handler calling the default for some other message
  // would use up the event.
  const bool live = c && c->wnd == this && c->qtEvent && c->msg.message == message;
  if (live) c->defaulted = true;
  // The Qt event behind the message: the widget does what it does with it.
  if (live && !c->qtDone && !c->qtDeferred) {
    // Unless the control has a menu of its own, the request skips the widget and can climb to the
    // parent through the switch below.
    const bool parentMenu = message == WM_CONTEXTMENU && !(s->adapter && s->adapter->HasOwnContextMenu());
    if (!parentMenu) {
      // Set before the call, because the widget may send messages while it works; a second default
      // call for this message then cannot run the event again. Calling event() directly bypasses
      // the event filter that led here.
      c->qtDone = true;
      static_cast<QObject*>(c->qtObject)->event(c->qtEvent);
      return 0;
    }
  }
  if (live && c->qtDeferred) return 0;  // the widget sees the key with WM_CHAR

  LRESULT result = 0;
  if (s->adapter && s->adapter->Handle(*s, message, wParam, lParam, result)) return result;
  if (loom::ui::HandleFontMessage(*s, message, wParam, lParam, result)) return result;

  switch (message) {
    case WM_SETTEXT:
      if (s->adapter) s->adapter->SetText(*s, loom::ui::ToQt(reinterpret_cast<LPCTSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT: {
      // wParam counts the terminator: with 5, Hello is cut to Hell. Zero must be refused first,
      // since left(-1) would return the whole text.
      if (!s->adapter || wParam == 0 || !lParam) return 0;
      return loom::ui::CopyTextOut(s->adapter->Text(*s).left(static_cast<qsizetype>(wParam) - 1), lParam);
    }
    case WM_GETTEXTLENGTH:
      return s->adapter ? s->adapter->Text(*s).size() : 0;
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_SETREDRAW:
      s->widget->setUpdatesEnabled(wParam != 0);
      if (wParam) s->widget->update();
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Unhandled, these go up to the parent window.
      if (!s->widget->isWindow()) {
        if (CWnd* parent = GetParent()) return parent->SendMessage(message, wParam, lParam);
      }
      return 0;
    case WM_NCHITTEST:
      return 1;  // HTCLIENT
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return 0;
  }
}

namespace loom::ui {

namespace {

// Before a key or a click reaches its window: the application's filter, then
// PreTranslateMessage of the window and each parent up to its top level.
class PreTranslateFilter : public QObject {
 public:
  // Sits on the application object, so it sees events for every kind of object. It acts only on
  // those addressed to a QWindow, because Qt delivers the same key or click again to the widget,
  // and the chain would run twice.
  bool eventFilter(QObject* watched, QEvent* e) override {
    const QEvent::Type t = e->type();
    const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
    const bool mouse =
        t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
    if ((!key && !mouse) || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    QWidget* target = nullptr;
    MSG msg{};
    if (key) {
      target = qobject_cast<QWidget*>(window->focusObject());
      auto* k = static_cast<QKeyEvent*>(e);
      const bool alt = (k->modifiers() & Qt::AltModifier) != 0;
      msg.message = t == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      msg.wParam = VirtualKeyFromQt(k->key(), k->text());
      msg.lParam = KeyParam(*k, t == QEvent::KeyRelease);
    } else {
      auto* m = static_cast<QMouseEvent*>(e);
      QPoint global = m->globalPosition().toPoint();
      target = QApplication::widgetAt(global);
      msg.message = MouseMessage(*m);
      msg.wParam = MouseKeyState(m->buttons(), m->modifiers());
      msg.pt = POINT{global.x(), global.y()};
      if (target) msg.lParam = PointParam(target->mapFromGlobal(global));
    }
    CWnd* wnd = CWnd::FromWidget(target);
    if (!wnd) return false;
    msg.hwnd = wnd->m_hWnd;
    msg.time = GetTickCount();
    // Swallowing the event here means that the window gets no message for it at all.
    if (PreTranslateMessageChain(&msg)) return true;
    // The character of a key follows its key-down through the chain, as a translated message does.
    if (key && t == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      const QString text = k->text();
      // The same test as hasChar in HandleKey; the two must agree, or the chain would see
      // characters that the window does not get, or miss some. Swallowing the character also drops
      // the key-down, as both come from one event.
      if ((k->modifiers() & Qt::AltModifier) || text.isEmpty() || text[0].unicode() == 0x7F) return false;
      MSG character = msg;
      character.message = WM_CHAR;
      character.wParam = text[0].unicode();
      return PreTranslateMessageChain(&character);
    }
    return false;
  }
};

}  // namespace

BOOL PreTranslateMessageChain(MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (auto& filter = AppMessageFilter(); filter && filter(pMsg)) return TRUE;
  // Each window may go away while it looks at the message: walk by handle.
  for (HWND h = pMsg->hwnd; h;) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) break;
    QWidget* widget = w->GetWidget();
    // Worked out beforehand, because the widget may be gone once PreTranslateMessage has run.
    const bool top = !widget || widget->isWindow();
    if (w->PreTranslateMessage(pMsg)) return TRUE;
    w = CWnd::FromHandle(h);
    if (top || !w) break;
    CWnd* parent = w->GetParent();
    h = parent ? parent->m_hWnd : nullptr;
  }
  return FALSE;
}

// Returns the previous filter so that the caller can put it back or call it from the new one. An
// empty function turns filtering off.
std::function<BOOL(MSG*)> SetAppMessageFilter(std::function<BOOL(MSG*)> filter) {
  std::function<BOOL(MSG*)> old = std::move(AppMessageFilter());
  AppMessageFilter() = std::move(filter);
  return old;
}

void EnsureUiSetup() {
  static bool done = false;
  // Without a QApplication nothing is marked done, so an early call is harmless and a later one
  // does the work.
  if (done || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  done = true;
  SetUpFonts();
  SetUpTranslations();
  ApplyCurrentTheme();
  static PreTranslateFilter filter;
  qApp->installEventFilter(&filter);
}

}  // namespace loom::ui

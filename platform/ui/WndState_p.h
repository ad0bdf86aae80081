// Internal: what the window layer keeps per window, the per-class behaviour
// of control widgets, and the message being handled. Not for use outside
// platform/ui.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

#include "GdiQt.h"
#include "Wnd.h"

class QEvent;
class QScrollBar;
class QWidget;

namespace loom::ui {

class ControlAdapter;

// One per window; a child object of the window's widget, so it lives exactly
// as long as the widget. It filters the widget's events into messages.
struct WndState : QObject {
  WndState(CWnd* wnd, QWidget* widget, ControlClass cls, DWORD style, DWORD exStyle, UINT id);
  ~WndState() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  CWnd* wnd;  // the object that gets the messages; not owned
  HWND hwnd;
  QWidget* widget;  // the parent of this object
  ControlClass cls;
  DWORD style;
  DWORD exStyle;
  UINT id;
  HWND owner = nullptr;
  std::unique_ptr<ControlAdapter> adapter;
  std::unique_ptr<CFont> font;     // what GetFont hands out
  CMenu* menu = nullptr;           // not owned
  QString text;                    // text of windows that do not show one
  QString imeComposition;          // what an input method is composing in the window now
  std::unique_ptr<CWnd> ownedWnd;  // the stand-in object of a control that no member took over
  bool destroying = false;
  QSize lastSize{-1, -1};  // the client size the last WM_SIZE told
  // A top-level window sized before it had a frame: the whole size asked and the client it was
  // given then, for the frame's margins to come off when it shows.
  QSize askedWindowSize{-1, -1};
  QSize clientBeforeFrame{-1, -1};
  // The window's own scroll bars, children of the widget; null until used.
  QScrollBar* vbar = nullptr;
  QScrollBar* hbar = nullptr;
  SCROLLINFO vinfo{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
  SCROLLINFO hinfo{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
  bool vshown = false;
  bool hshown = false;
};

// Places the window's scroll bars along its edges (after a resize).
void PlaceScrollBars(WndState& state);
// The client rectangle: the widget less the scroll bars shown.
QRect ClientRectOf(const WndState& state);

// Brings a window to the front (a no-op where the platform cannot, offscreen).
void RaiseWindow(QWidget* window);

// The free area (without task bars) of the screen a window of that frame is mostly on, else of
// the screen nearest to it.
QRect ScreenAreaFor(const QRect& frame);

// Sends WM_SIZE when the widget's size differs from the one told last (a
// hidden widget gets no resize event from Qt until it is shown).
void TellSize(WndState& state);

// What a kind of control does by itself: its answers to messages no handler
// took, its text, and the notifications it sends its parent.
class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;
  // The class's own processing of a message; false when it has none.
  virtual bool Handle(WndState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual QString Text(const WndState& state) const;
  virtual void SetText(WndState& state, const QString& text);
  // A style bit changed (read-only, password, visibility ...).
  virtual void StyleChanged(WndState& state, DWORD oldStyle) { (void)state, (void)oldStyle; }
  // Focus moved into or out of the control.
  virtual void FocusChanged(WndState& state, bool in) { (void)state, (void)in; }
  // Whether the widget's own context menu answers WM_CONTEXTMENU.
  virtual bool HasOwnContextMenu() const { return false; }
  // Whether Enter belongs to the control (multi-line edits) rather than to the
  // dialog's default button.
  virtual bool WantsReturn(const WndState& state) const {
    (void)state;
    return false;
  }
};

// Creates the widget of a control class with its adapter.
struct CreatedControl {
  QWidget* widget = nullptr;
  std::unique_ptr<ControlAdapter> adapter;
};
CreatedControl CreateControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent);

// The message being handled, innermost last.
struct MessageContext {
  CWnd* wnd;
  MSG msg;
  QObject* qtObject;  // the widget whose event produced the message, or null
  QEvent* qtEvent;    // that event
  bool qtDone;        // the widget has processed the event
  bool qtDeferred;    // WM_KEYDOWN of a text key: the widget runs on WM_CHAR
  bool defaulted;     // DefWindowProc ran for the message
};
class MessageScope {
 public:
  MessageScope(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, QObject* qtObject = nullptr,
               QEvent* qtEvent = nullptr);
  ~MessageScope();
  MessageContext& Context() { return *m_context; }
  static MessageContext* Current();

 private:
  std::unique_ptr<MessageContext> m_context;
  MessageContext* m_outer;
};

// Sends a control's notification to its parent: WM_COMMAND with the code.
void NotifyParent(const WndState& state, UINT code);

// The title a top-level window is given for its text. An empty text becomes a blank title: for
// an empty one the window system would show the program file's name instead.
QString WindowTitleFor(const QString& text);
// The text back from such a title.
QString TextOfWindowTitle(const QString& title);
// Sends WM_NOTIFY with a bare NMHDR (or a larger struct that starts with one).
LRESULT NotifyParent(const WndState& state, NMHDR& header);

// The state of a widget's own window, or null.
WndState* StateOfWidget(const QWidget* widget);

// Keys: the platform's virtual key of a Qt key, and back.
UINT VirtualKeyFromQt(int qtKey, const QString& text);

// Texts between the two worlds (short names for the drawing layer's).
inline QString ToQt(const CString& s) { return QStringFromCString(s); }
inline QString ToQt(LPCTSTR s, int length = -1) { return QStringFromText(s, length); }
inline CString FromQt(const QString& s) { return CStringFromQString(s); }

// Makes sure fonts, the key filter and the rest are in place (idempotent).
void EnsureUiSetup();

// WM_SETFONT and WM_GETFONT for any window; false for other messages.
bool HandleFontMessage(WndState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Puts the current visual theme into the application palette.
void ApplyCurrentTheme();

// Paints the window through its WM_ERASEBKGND / WM_PAINT handlers; false
// when it has none (the widget paints itself).
bool PaintThroughHandlers(WndState& state, QEvent* paintEvent);

}  // namespace loom::ui

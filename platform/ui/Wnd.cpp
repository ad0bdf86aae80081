// CWnd: handles, family, text, state, geometry, focus and message routing.
#include "Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include <glog/logging.h>

#include "MessageBox.h"
#include "WindowSearch.h"
#include "WndState_p.h"

using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::MessageScope;
using loom::ui::StateOfWidget;
using loom::ui::ToQt;
using loom::ui::WndState;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// MoveAndShrink also fits the client size to the screen's free area, MoveOnly leaves the size as
// it is. The type and the function stand this early because ShowWindow uses them well before the
// definition further down.
enum class Fit { MoveOnly, MoveAndShrink };
void PlaceWindowOnScreen(CWnd& wnd, QWidget* w, QPoint topLeft, QSize size, Fit fit);

// RECT's right and bottom lie one past the last pixel, while QRect::right() is left + width - 1,
// so both conversions go through width and height. {10, 20, 110, 70} becomes QRect(10, 20, 100,
// 50), whose right() is 109, and RectOf gives 110 back.
QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
CRect RectOf(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

// A top-level window's whole rectangle, frame included. A hidden one is given its native window
// first, as a window has its frame from its creation on Windows; a platform that tells the frame
// only once the window shows gives none until then.
QRect FrameRectOf(QWidget* w) {
  if (!w->isWindow() || w->windowType() == Qt::Popup || w->isVisible()) return w->frameGeometry();
  // A widget marked not to show on the screen gets no frame from the platform, so its plain
  // geometry stands for the whole window and no native window is made for it.
  if (w->testAttribute(Qt::WA_DontShowOnScreen)) return w->geometry();
  // frameMargins() is asked of the QWindow, which does not exist before the native window is made.
  // This makes even a read such as GetWindowRect create the native window of a hidden top-level
  // one.
  if (!w->testAttribute(Qt::WA_WState_Created)) w->createWinId();
  const QWindow* native = w->windowHandle();
  return native ? w->geometry().marginsAdded(native->frameMargins()) : w->geometry();
}

// Every window at or below the widget, parents before children.
void CollectWindows(QWidget* widget, std::vector<HWND>& out) {
  // Handles are collected, not pointers, because the caller sends messages while walking the list
  // and a handler may delete a window object. The walk does not stop at top-level widgets, so
  // dialogs parented to this widget are collected too.
  if (WndState* s = StateOfWidget(widget); s && s->wnd) out.push_back(s->hwnd);
  for (QObject* o : widget->children()) {
    if (auto* child = qobject_cast<QWidget*>(o)) CollectWindows(child, out);
  }
}

// The direct child windows of a widget: the nearest windows below it, looking
// through plain Qt containers.
void ChildWindows(const QWidget* widget, std::vector<CWnd*>& out) {
  for (QObject* o : widget->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    // Top-level widgets may be Qt children of their owner, but they are no child windows and are
    // left out with all that lies below them.
    if (!child || child->isWindow()) continue;
    if (WndState* s = StateOfWidget(child); s && s->wnd) {
      // The search stops at the first window on a branch: its own children belong to it. The order
      // is Qt's child order, which runs from the bottom of the stack to the top.
      out.push_back(s->wnd);
    } else {
      ChildWindows(child, out);
    }
  }
}

}  // namespace

// ---- construction -------------------------------------------------------------------------

CWnd::CWnd() { loom::ui::EnsureUiSetup(); }

// Virtual calls made from here reach CWnd's own functions, so handlers for WM_DESTROY and a
// PostNcDestroy override in a derived class do not run. A class that needs them must have its
// window destroyed before its destructor ends.
CWnd::~CWnd() {
  if (m_pState) {
    // The derived parts are gone already; destroy what is left of the window.
    DestroyWindow();
  }
}

// Null for a handle that is not registered, and also for one whose target is not a CWnd; callers
// rely on this to notice windows that have gone.
CWnd* CWnd::FromHandle(HWND hWnd) { return dynamic_cast<CWnd*>(loom::win::LookupWindowTarget(hWnd)); }

QWidget* CWnd::GetWidget() const { return m_pState ? m_pState->widget : nullptr; }

// Climbs from the widget to the nearest one that has a live CWnd, so an inner Qt widget of a
// control gives the control. A null widget gives null, which lets the focus and capture getters
// pass Qt's answer straight in.
CWnd* CWnd::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (WndState* s = StateOfWidget(w); s && s->wnd) return s->wnd;
  }
  return nullptr;
}

bool CWnd::IsTopLevelTarget() const {
  QWidget* w = GetWidget();
  return w && w->isWindow();
}

// Called before the widget is made. An override may change the style, extended style, position and
// size in cs, or return FALSE to give up the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  (void)cs;
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

// The last call made on a window object during DestroyWindow. An object that lives on the heap may
// delete itself here, since nothing touches it afterwards.
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
  (void)pContext;
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, nullptr);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  (void)lpParam;
  ControlClass cls = loom::ui::ControlClassFromName(lpszClassName ? CString(lpszClassName) : CString());
  return CreateControl(cls, lpszWindowName, dwStyle, dwExStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateControl(ControlClass controlClass, LPCTSTR lpszText, DWORD dwStyle, DWORD dwExStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  // One object stands for one window at a time: a second state would leave the first widget
  // without its owner.
  if (m_pState) {
    LOG(WARNING) << "CWnd::Create on a window that exists already";
    return FALSE;
  }
  if (!loom::win::IsUiThread()) {
    LOG(ERROR) << "a window can only be made on the UI thread";
    return FALSE;
  }
  loom::ui::EnsureUiSetup();
  // The structure is filled for PreCreateWindow and sent again with WM_CREATE. Style, extended
  // style, position and size are read back from it; text, parent and id are taken from the
  // arguments, so changes to those fields have no effect on the widget.
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwStyle);
  cs.dwExStyle = dwExStyle;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  cs.lpszName = lpszText;
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
  if (!PreCreateWindow(cs)) return FALSE;
  dwStyle = static_cast<DWORD>(cs.style);
  dwExStyle = cs.dwExStyle;

  const bool child = (dwStyle & WS_CHILD) != 0;
  QWidget* parentWidget = pParentWnd ? pParentWnd->GetWidget() : nullptr;
  // A child has its place inside its parent's widget, so a missing parent, or a parent object
  // without a window yet, fails here before anything is allocated.
  if (child && !parentWidget) {
    LOG(WARNING) << "CWnd::Create: a child window needs a parent window";
    return FALSE;
  }
  auto created = loom::ui::CreateControlWidget(controlClass, ToQt(lpszText), dwStyle, child ? parentWidget : nullptr);
  if (!created.widget) return FALSE;
  if (!child) {
    // A top-level window stays in front of its owner.
    if (parentWidget) {
      created.widget->setParent(parentWidget->window(), created.widget->windowFlags() | Qt::Window);
    }
    // A popup loses its frame unless it has the whole of WS_CAPTION or a part of it: WS_POPUP
    // alone is frameless, WS_POPUP | WS_CAPTION keeps the title bar. The flags are set before the
    // first show because Qt hides a shown window when its flags change.
    if (dwStyle & WS_POPUP) created.widget->setWindowFlag(Qt::FramelessWindowHint, !(dwStyle & WS_CAPTION));
    if (dwExStyle & WS_EX_TOOLWINDOW) created.widget->setWindowFlag(Qt::Tool, true);
    if (dwExStyle & WS_EX_TOPMOST) created.widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  // WS_VISIBLE is kept out of the stored style: GetStyle reads visibility from the widget, and the
  // window is not shown until WM_CREATE has been handled.
  auto* state = new WndState(this, created.widget, controlClass, dwStyle & ~WS_VISIBLE, dwExStyle, nID);
  state->adapter = std::move(created.adapter);
  if (!child && pParentWnd) state->owner = pParentWnd->m_hWnd;
  // A negative width or height, from a rectangle with swapped edges, counts as 0.
  created.widget->setGeometry(QRect(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy)));
  state->text = ToQt(lpszText);
  if (!child) created.widget->setWindowTitle(loom::ui::WindowTitleFor(lpszText ? ToQt(lpszText) : QString()));
  created.widget->setEnabled(!(dwStyle & WS_DISABLED));

  // Handle, geometry, text and enabled state are in place before this, so a handler can already
  // use the window and make children in it. An answer of -1 refuses the creation and the window is
  // destroyed again.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  // The state is tested once more because the WM_CREATE handler may have destroyed the window;
  // creation then reports FALSE and nothing is shown. Showing comes last so that children made in
  // the handler appear together with their parent.
  if (m_pState && (dwStyle & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return m_pState != nullptr;
}

// Gives an existing Qt widget a window state and handle. Unlike CreateControl it calls no
// PreCreateWindow, sends no WM_CREATE and leaves the widget's geometry, text and visibility alone;
// a caller that needs those sees to them itself.
BOOL CWnd::AttachNewWidget(QWidget* widget, ControlClass controlClass, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CWnd* pParentWnd) {
  if (m_pState || !widget) return FALSE;
  auto* state = new WndState(this, widget, controlClass, dwStyle & ~WS_VISIBLE, dwExStyle, nID);
  if (!(dwStyle & WS_CHILD) && pParentWnd) state->owner = pParentWnd->m_hWnd;
  return TRUE;
}

// Moves the window state from the object that has it now to this one; the widget and the handle
// stay the same. It fails when the handle has no window object, when this object already has a
// window, or when both are the same object.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  CWnd* current = FromHandle(hWnd);
  if (!current || m_pState || current == this) return FALSE;
  WndState* state = current->m_pState;
  std::unique_ptr<CWnd> standIn;
  if (state->ownedWnd.get() == current) standIn = std::move(state->ownedWnd);
  current->m_pState = nullptr;
  current->m_hWnd = nullptr;
  state->wnd = this;
  m_pState = state;
  m_hWnd = hWnd;
  // The handle is pointed at this object after both sides have changed over, and PreSubclassWindow
  // runs after that, so an override can already send messages and have them arrive here.
  loom::win::RetargetWindow(hWnd, this);
  PreSubclassWindow();
  return TRUE;  // the stand-in object, if any, goes here
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  if (!item) {
    LOG(WARNING) << "SubclassDlgItem: no control " << nID;
    return FALSE;
  }
  return SubclassWindow(item->m_hWnd);
}

// The reverse of SubclassWindow: the window lives on under the same handle with a plain CWnd that
// its state owns. This object ends without a window, so destroying it later does not destroy the
// widget.
HWND CWnd::UnsubclassWindow() {
  if (!m_pState) return nullptr;
  HWND h = m_hWnd;
  WndState* state = m_pState;
  // A generic stand-in takes the messages from now on.
  auto standIn = std::make_unique<CWnd>();
  standIn->m_pState = state;
  standIn->m_hWnd = h;
  state->wnd = standIn.get();
  loom::win::RetargetWindow(h, standIn.get());
  state->ownedWnd = std::move(standIn);
  m_pState = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::DestroyWindow() {
  // The flag stops a second run: a WM_DESTROY handler that calls DestroyWindow again gets FALSE
  // instead of starting the teardown anew.
  if (!m_pState || m_pState->destroying) return FALSE;
  // The widget is kept in a local variable because PostNcDestroy may delete this object; after the
  // loops the function uses locals and statics, no members.
  QWidget* widget = m_pState->widget;
  std::vector<HWND> windows;
  CollectWindows(widget, windows);
  // The whole tree is marked before the first message goes out, so a parent's WM_DESTROY handler
  // cannot begin a separate teardown of one of its children.
  for (HWND h : windows) {
    if (CWnd* w = FromHandle(h); w && w->m_pState) w->m_pState->destroying = true;
  }
  // WM_DESTROY goes to parents before their children, while all handles still work, so a parent
  // can still read its controls. Each handle is looked up afresh in case an earlier handler
  // removed its object.
  for (HWND h : windows) {
    if (CWnd* w = FromHandle(h)) w->SendMessage(WM_DESTROY);
  }
  // Children first: each loses its handle, then hears that it is gone.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    CWnd* w = FromHandle(*it);
    if (!w) continue;
    w->SendMessage(WM_NCDESTROY);
    // The state is cut off from widget, object and handle before PostNcDestroy. The event filter
    // goes so that later Qt events of the dying widget do not reach it, and a null wnd makes
    // lookups such as FromWidget pass it over.
    if (WndState* s = w->m_pState) {
      s->widget->removeEventFilter(s);
      s->widget->setProperty("loomWndState", QVariant());
      s->wnd = nullptr;
      loom::win::UnregisterWindowTarget(s->hwnd);
    }
    w->m_pState = nullptr;
    w->m_hWnd = nullptr;
    w->PostNcDestroy();  // may delete w
  }
  // A window destroyed at exit, after the application: its widget's platform parts went with the
  // application, and deleting it would free them twice. The ending process takes it along.
  if (!QCoreApplication::instance()) return TRUE;
  // Hidden at once because deleteLater may leave the widget alive until the event loop runs again.
  // Deleting the top widget takes its Qt children with it, so the list needs no deletes of its
  // own.
  widget->hide();
  if (MessageScope::Current()) {
    widget->deleteLater();  // a handler of one of these widgets may be on the stack
  } else {
    delete widget;
  }
  return TRUE;
}

// ---- family ----------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  // A top-level window prefers its recorded owner, which SetOwner can change without touching the
  // Qt parent; the widget's parent serves when no owner is recorded.
  if (w->isWindow()) return m_pState->owner ? FromHandle(m_pState->owner) : FromWidget(w->parentWidget());
  return FromWidget(w->parentWidget());
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  CWnd* old = GetParent();
  QWidget* p = pWndNewParent ? pWndNewParent->GetWidget() : nullptr;
  // isHidden() tells whether the widget itself was hidden, not whether it is on the screen. A
  // child of a parent that is not shown yet therefore counts as shown and is shown again after the
  // change.
  const bool visible = !w->isHidden();
  const QPoint pos = w->pos();
  if (m_pState->style & WS_CHILD) {
    w->setParent(p);
  } else {
    // The Qt parent of a top-level window is the new parent's own top-level widget, and Qt::Window
    // is passed again because setParent with flags replaces the old ones. The owner recorded
    // beside it remains the window that was asked for.
    w->setParent(p ? p->window() : nullptr, w->windowFlags() | Qt::Window);
    m_pState->owner = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
  }
  // Qt hides a widget when its parent changes and may place it anew, so position and visibility
  // are put back.
  w->move(pos);
  if (visible) w->show();
  return old;
}

// A recorded owner comes first, even for a child, where SetOwner may have set one; without it the
// owner is the parent.
CWnd* CWnd::GetOwner() const {
  if (!m_pState) return nullptr;
  if (m_pState->owner) return FromHandle(m_pState->owner);
  return GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
  if (m_pState) m_pState->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  CWnd* top = FromWidget(w->window());
  // A top-level window owned by another is still its own top level.
  return top;
}

// Looks among the nearest child windows, through plain Qt containers but not into other windows: a
// control inside a child dialog is found from that dialog. With a duplicate id the first in child
// order wins.
CWnd* CWnd::GetDlgItem(int nID) const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  std::vector<CWnd*> children;
  ChildWindows(w, children);
  for (CWnd* c : children) {
    if (c->GetDlgCtrlID() == nID) return c;
  }
  return nullptr;
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
  if (!phWnd) return;
  CWnd* c = GetDlgItem(nID);
  *phWnd = c ? c->m_hWnd : nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_pState ? static_cast<int>(m_pState->id) : 0; }

int CWnd::SetDlgCtrlID(int nID) {
  if (!m_pState) return 0;
  int old = static_cast<int>(m_pState->id);
  m_pState->id = static_cast<UINT>(nID);
  return old;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  if (nCmd == GW_OWNER) return m_pState->owner ? FromHandle(m_pState->owner) : nullptr;
  if (nCmd == GW_CHILD) {
    std::vector<CWnd*> children;
    ChildWindows(w, children);
    return children.empty() ? nullptr : children.front();
  }
  CWnd* parent = GetParent();
  // The remaining commands walk the siblings, and a top-level window has none here, even when it
  // has an owner.
  if (!parent || w->isWindow()) return nullptr;
  std::vector<CWnd*> siblings;
  ChildWindows(parent->GetWidget(), siblings);
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return nullptr;
  switch (nCmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // The list has no wrap-around: the last sibling's next and the first one's previous are
      // null, which ends a caller's loop.
      return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *std::prev(it);
    default:
      return nullptr;
  }
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  std::vector<CWnd*> children;
  ChildWindows(w, children);
  std::vector<CWnd*> stops;
  for (CWnd* c : children) {
    // A stop must be a tab stop, visible on the screen and enabled. Both tests take the parents
    // into account, so a dialog that is not shown has no stops and the result is null.
    if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled()) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), pWndCtl);
  if (it == stops.end()) {
    // A control that is no stop itself: the stop after (before) it in the child order.
    const auto at = std::find(children.begin(), children.end(), pWndCtl);
    // A null control, or one that is no child of this window, starts the round: the first stop
    // going forward, the last going back.
    if (at == children.end()) return bPrevious ? stops.back() : stops.front();
    if (bPrevious) {
      // A reverse iterator made from `at` points to the element before it, so the control itself
      // is skipped. With children edit, label, button and the label no stop, going back from the
      // label gives the edit and going forward gives the button.
      for (auto c = std::make_reverse_iterator(at); c != children.rend(); ++c)
        if (std::find(stops.begin(), stops.end(), *c) != stops.end()) return *c;
      return stops.back();
    }
    for (auto c = std::next(at); c != children.end(); ++c)
      if (std::find(stops.begin(), stops.end(), *c) != stops.end()) return *c;
    return stops.front();
  }
  // Among the stops the walk wraps round. A single stop is its own next and previous, so a caller
  // that loops must compare with its starting control.
  if (bPrevious) return it == stops.begin() ? stops.back() : *std::prev(it);
  return std::next(it) == stops.end() ? stops.front() : *std::next(it);
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
  QWidget* w = GetWidget();
  QWidget* other = pWnd ? pWnd->GetWidget() : nullptr;
  // False for the window itself. Qt's isAncestorOf stays within one top-level window, so a dialog
  // owned by this window does not count as its child.
  return w && other && other != w && w->isAncestorOf(other);
}

// The desktop has no window object here, so callers must be ready for null.
CWnd* CWnd::GetDesktopWindow() { return nullptr; }

CWnd* CWnd::WindowFromPoint(POINT point) {
  QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
  return FromWidget(w);
}

CWnd* CWnd::ChildWindowFromPoint(POINT clientPoint) const {
  QWidget* w = GetWidget();
  if (!w) return nullptr;
  std::vector<CWnd*> children;
  ChildWindows(w, children);
  const QPoint p(clientPoint.x, clientPoint.y);
  // Later siblings lie on top, so the walk runs backwards and the topmost visible child under the
  // point is found first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QWidget* c = (*it)->GetWidget();
    // mapTo gives the child's corner in this window's coordinates even when containers lie between
    // them; pos() would be relative to the container.
    if (c->isVisible() && QRect(c->mapTo(w, QPoint(0, 0)), c->size()).contains(p)) return *it;
  }
  // No child hit gives this window itself, also for a point outside its client area, which is not
  // tested.
  return const_cast<CWnd*>(this);
}

// ---- text ---------------------------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString) {
  // The text travels as WM_SETTEXT, so a window with its own handling of that message sees the
  // change. A null pointer is sent as an empty string.
  if (m_pState) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : u""));
}

void CWnd::GetWindowText(CString& rString) const {
  // The adapter is asked, not the text stored at creation, so what the user typed is included. A
  // window without an adapter gives an empty string.
  rString = m_pState && m_pState->adapter ? FromQt(m_pState->adapter->Text(*m_pState)) : CString();
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  if (!lpszStringBuf || nMaxCount <= 0) return 0;
  CString s;
  GetWindowText(s);
  // nMaxCount includes the closing zero. "Hello" with a buffer of 4 copies "Hel" and the zero and
  // returns 3, so a result of nMaxCount - 1 may mean that the text was cut.
  int n = std::min(s.GetLength(), nMaxCount - 1);
  std::copy(s.GetString(), s.GetString() + n, lpszStringBuf);
  lpszStringBuf[n] = 0;
  return n;
}

int CWnd::GetWindowTextLength() const {
  CString s;
  GetWindowText(s);
  return s.GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (CWnd* c = GetDlgItem(nID)) c->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  if (CWnd* c = GetDlgItem(nID)) c->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  CString s = bSigned ? CString(std::to_string(static_cast<int>(nValue))) : CString(std::to_string(nValue));
  SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString s;
  GetDlgItemText(nID, s);
  bool ok = false;
  QString q = ToQt(s).trimmed();
  // Surrounding spaces are allowed, but other characters or a number out of range make the
  // conversion fail. A signed "-5" comes back as 4294967291 and the caller casts it to int.
  // Failure gives 0, which lpTrans tells apart from a real 0.
  UINT value = bSigned ? static_cast<UINT>(q.toInt(&ok)) : q.toUInt(&ok);
  if (lpTrans) *lpTrans = ok ? TRUE : FALSE;
  return ok ? value : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK));
}

// Clears the other buttons of the group itself, so the ids from first to last must form one group.
// Ids without a control are passed over, and a check id outside the range leaves the whole group
// unchecked.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    SendDlgItemMessage(id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
  }
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    if (GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED) return id;
  }
  return 0;
}

// ---- state ------------------------------------------------------------------------------------------

BOOL CWnd::EnableWindow(BOOL bEnable) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  // The result is the former state, not success: TRUE when the window was disabled. Qt also
  // reports a widget as disabled when one of its parents is.
  const BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
  w->setEnabled(bEnable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = GetWidget();
  return w && w->isEnabled();
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  // Read before the switch changes it: this is both the return value and the sign, further down,
  // that the window has just appeared.
  const BOOL wasVisible = w->isHidden() ? FALSE : TRUE;
  switch (nCmdShow) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->showMinimized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // showNormal() concerns window states, which belong to top-level windows; a child is simply
      // shown.
      if (w->isWindow()) {
        w->showNormal();
      } else {
        w->show();
      }
      break;
    default:
      w->show();
      // A plain show also raises and activates a top-level window. SW_SHOWNA and SW_SHOWNOACTIVATE
      // leave the active window alone.
      if (w->isWindow() && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
        loom::ui::RaiseWindow(w);
        w->activateWindow();
      }
      break;
  }
  // Its frame is known once it shows: that goes on the screen too.
  if (!wasVisible && w->isWindow() && w->isVisible() && !w->isMaximized() && !w->isMinimized()) {
    QSize client = w->size();
    // MoveWindow noted this client size when the frame was still unknown. If the size is
    // unchanged, the frame is taken off now: asked 400 x 300 with margins of 16 x 39 gives a
    // client of 384 x 261. If something resized the window meanwhile, the sizes differ and the
    // newer one stays.
    if (m_pState && m_pState->clientBeforeFrame == client) {
      const QSize margins = FrameRectOf(w).size() - client;
      client = (m_pState->askedWindowSize - margins).expandedTo(QSize(0, 0));
    }
    // The note is good for one showing. (-1, -1) matches no real size, so hiding and showing again
    // does not take the frame off twice.
    if (m_pState) m_pState->clientBeforeFrame = QSize(-1, -1);
    PlaceWindowOnScreen(*this, w, FrameRectOf(w).topLeft(), client, Fit::MoveAndShrink);
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* w = GetWidget();
  // True when the window and its parents are shown. GetStyle's WS_VISIBLE tells about the window
  // alone, so the two can differ for a child of a hidden dialog.
  return w && w->isVisible();
}

BOOL CWnd::IsIconic() const {
  QWidget* w = GetWidget();
  return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const {
  QWidget* w = GetWidget();
  return w && w->isMaximized();
}

DWORD CWnd::GetStyle() const {
  if (!m_pState) return 0;
  // The widget holds the truth about visible and disabled, as Qt code may change them directly;
  // the stored bits are masked out and set anew from it.
  DWORD s = m_pState->style & ~(WS_VISIBLE | WS_DISABLED);
  if (!m_pState->widget->isHidden()) s |= WS_VISIBLE;
  if (!m_pState->widget->isEnabled()) s |= WS_DISABLED;
  return s;
}

DWORD CWnd::GetExStyle() const { return m_pState ? m_pState->exStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  (void)nFlags;
  if (!m_pState) return FALSE;
  const DWORD old = GetStyle();
  const DWORD now = (old & ~dwRemove) | dwAdd;
  // FALSE means that no style bit changed, not that the call failed. The widget and the adapter
  // are then left alone.
  if (now == old) return FALSE;
  m_pState->style = now & ~WS_VISIBLE;
  if ((now ^ old) & WS_VISIBLE) m_pState->widget->setVisible(now & WS_VISIBLE);
  if ((now ^ old) & WS_DISABLED) m_pState->widget->setEnabled(!(now & WS_DISABLED));
  // The adapter is told last, with the old style, so it can compare that with the new one already
  // in the state.
  if (m_pState->adapter) m_pState->adapter->StyleChanged(*m_pState, old);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  (void)nFlags;
  if (!m_pState) return FALSE;
  const DWORD old = m_pState->exStyle;
  m_pState->exStyle = (old & ~dwRemove) | dwAdd;
  QWidget* w = m_pState->widget;
  if (w->isWindow() && ((old ^ m_pState->exStyle) & WS_EX_TOPMOST)) {
    // Changing a window flag hides a shown window in Qt, so it is shown again. WS_EX_TOPMOST is
    // the one extended style passed on to the widget here; other bits are just stored.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, (m_pState->exStyle & WS_EX_TOPMOST) != 0);
    if (visible) w->show();
  }
  return old != m_pState->exStyle;
}

// ---- geometry -------------------------------------------------------------------------------------------

namespace {

// Maps a point in the parent window's client coordinates to the widget's
// parent widget (they differ when a plain Qt container sits between them).
QPoint FromParentClient(const CWnd& wnd, QPoint p) {
  QWidget* w = wnd.GetWidget();
  // A top-level window's position is in screen coordinates and needs no mapping.
  if (w->isWindow()) return p;
  CWnd* parent = wnd.GetParent();
  QWidget* pw = parent ? parent->GetWidget() : nullptr;
  if (!pw || pw == w->parentWidget()) return p;
  // With a container at (10, 40) in the parent window, the point (15, 50) becomes (5, 10), which
  // is what the widget's geometry is measured in.
  return w->parentWidget()->mapFrom(pw, p);
}

}  // namespace

namespace loom::ui {

// The frame's centre decides which screen it belongs to. If it lies on none, as after a monitor
// was removed, the nearest screen is taken; with no screens at all the result is an empty
// rectangle, which callers must test for.
QRect ScreenAreaFor(const QRect& frame) {
  QScreen* best = QGuiApplication::screenAt(frame.center());
  if (!best) {
    long long nearest = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect g = screen->geometry();
      const QPoint c = frame.center();
      // The distance along one axis is 0 while the centre is within the screen's range. For a
      // screen from 0 to 1919 a centre at x = 2019 gives 100.
      const long long dx = c.x() < g.left() ? g.left() - c.x() : c.x() > g.right() ? c.x() - g.right() : 0;
      const long long dy = c.y() < g.top() ? g.top() - c.y() : c.y() > g.bottom() ? c.y() - g.bottom() : 0;
      // Squared distances suffice for comparing, and long long keeps them from overflowing. The -1
      // marks that no screen was measured yet, and equal distances keep the earlier screen.
      if (nearest < 0 || dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        best = screen;
      }
    }
  }
  return best ? best->availableGeometry() : QRect();
}

}  // namespace loom::ui

namespace {

// The least size the window takes when it is sized: its answer to WM_GETMINMAXINFO.
QSize MinimumTrackSizeOf(CWnd& wnd) {
  // The fields start at zero, so a window that does not answer the message has no least size.
  MINMAXINFO info{};
  wnd.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return QSize(std::max<int>(0, info.ptMinTrackSize.x), std::max<int>(0, info.ptMinTrackSize.y));
}

// A top-level window goes to `topLeft` with a client of `size`, its frame kept within the screen's
// free area; shrunk to it too unless only its place is asked for. A client that fits the area but
// not with its frame's margins keeps its size, as a window covering the whole screen does, and no
// window is shrunk below its least size.
void PlaceWindowOnScreen(CWnd& wnd, QWidget* w, QPoint topLeft, QSize size, Fit fit) {
  // The margins are what the frame adds around the client; `size` and `client` below are without
  // them. They are zero while the platform does not tell the frame.
  const QSize extra = FrameRectOf(w).size() - w->size();
  const QRect area = loom::ui::ScreenAreaFor(QRect(topLeft, size + extra));
  QSize client = size;
  if (fit == Fit::MoveAndShrink && !area.isEmpty()) {
    // With room 1040 and margin 39, asked 800 stays, as 839 fits. 1020 stays too, since the client
    // alone fits. 1200 becomes 1040. With a least size of 1100 that last result is 1100, but a
    // least size never makes the window larger than was asked.
    auto shrunk = [](int asked, int room, int margin, int least) {
      if (asked + margin <= room) return asked;
      return std::max(std::max(std::min(asked, room), room - margin), std::min(least, asked));
    };
    const QSize least = MinimumTrackSizeOf(wnd);
    client = QSize(shrunk(size.width(), area.width(), extra.width(), least.width()),
                   shrunk(size.height(), area.height(), extra.height(), least.height()));
  }
  QPoint at = topLeft;
  if (!area.isEmpty()) {
    const QSize frame = client + extra;
    // The right and bottom edges are pulled in first, then left and top win. In an area 1920 wide
    // a frame of 500 asked at x = 1700 goes to 1420. A frame wider than the area starts at its
    // left edge, which keeps the title's beginning in sight.
    at = QPoint(std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - frame.width())),
                std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - frame.height())));
  }
  // Qt's move() places a top-level window by its frame's corner, so the margins must not be added
  // here.
  w->move(at);
  if (client != w->size()) w->resize(client);
}

}  // namespace

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  (void)bRepaint;
  QWidget* w = GetWidget();
  if (!w) return;
  const QPoint p = FromParentClient(*this, QPoint(x, y));
  if (w->isWindow()) {
    // The size is the whole window's: its client is what the frame's margins leave. A window
    // without a frame yet has them taken off when it first shows.
    const QSize margins = FrameRectOf(w).size() - w->size();
    const QSize asked(std::max(0, nWidth), std::max(0, nHeight));
    PlaceWindowOnScreen(*this, w, p, (asked - margins).expandedTo(QSize(0, 0)), Fit::MoveAndShrink);
    if (m_pState) {
      // Zero margins on a window not yet shown may mean that the frame is not known rather than
      // absent, so the request is remembered for ShowWindow.
      const bool frameUnknown = margins.isNull() && !w->isVisible();
      m_pState->askedWindowSize = asked;
      // The size the widget really took is noted, which may be smaller than asked if it was fitted
      // to the screen; ShowWindow compares with this value.
      m_pState->clientBeforeFrame = frameUnknown ? w->size() : QSize(-1, -1);
    }
  } else {
    w->setGeometry(QRect(p, QSize(std::max(0, nWidth), std::max(0, nHeight))));
  }
  if (m_pState) loom::ui::TellSize(*m_pState);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect)
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  // A top-level window that is moved alone takes this way round MoveWindow, keeping its client
  // size unchanged even when it is larger than the screen's free area.
  if (!(nFlags & SWP_NOMOVE) && (nFlags & SWP_NOSIZE) && w->isWindow()) {
    // Only moved: the frame must not add to the size.
    PlaceWindowOnScreen(*this, w, FromParentClient(*this, QPoint(x, y)), w->size(), Fit::MoveOnly);
  } else if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
    // MoveWindow needs position and size together, so the half that the flags leave out is filled
    // from the present rectangle. For a child that is turned into the parent's client coordinates,
    // the ones MoveWindow expects.
    CRect now;
    GetWindowRect(&now);
    if (!w->isWindow()) {
      if (CWnd* parent = GetParent()) parent->ScreenToClient(&now);
    }
    const int nx = (nFlags & SWP_NOMOVE) ? now.left : x;
    const int ny = (nFlags & SWP_NOMOVE) ? now.top : y;
    const int ncx = (nFlags & SWP_NOSIZE) ? now.Width() : cx;
    const int ncy = (nFlags & SWP_NOSIZE) ? now.Height() : cy;
    MoveWindow(nx, ny, ncx, ncy, !(nFlags & SWP_NOREDRAW));
  }
  if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter) {
    // The special positions are recognised by the handle value inside the window object; otherwise
    // the window goes directly under the given one. A null pointer leaves the stacking order
    // unchanged.
    HWND after = pWndInsertAfter->m_hWnd;
    if (after == HWND_TOP || after == HWND_TOPMOST) {
      loom::ui::RaiseWindow(w);
    } else if (after == HWND_BOTTOM) {
      w->lower();
    } else if (QWidget* a = pWndInsertAfter->GetWidget()) {
      w->stackUnder(a);
    }
  }
  // Showing comes after placing, so the window appears in its new position. With both flags set
  // the hide comes last and wins.
  if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (!lpRect) return;
  QWidget* w = GetWidget();
  if (!w) {
    *lpRect = CRect();
    return;
  }
  // Both cases give screen coordinates: a top-level window with its frame, a child with its
  // widget's own rectangle. Without a window the result is empty.
  if (w->isWindow()) {
    *lpRect = RectOf(FrameRectOf(w));
  } else {
    *lpRect = RectOf(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  }
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = m_pState ? RectOf(loom::ui::ClientRectOf(*m_pState)) : CRect();
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  QWidget* w = GetWidget();
  if (!w || !lpPoint) return;
  QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x();
  lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  if (!lpRect) return;
  // The rectangle is handled as two points, left with top and right with bottom, so this depends
  // on the order of RECT's four fields.
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  QWidget* w = GetWidget();
  if (!w || !lpPoint) return;
  QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x();
  lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  if (!lpRect) return;
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  for (UINT i = 0; i < nCount; ++i) {
    ClientToScreen(&lpPoint[i]);
    // The points pass through screen coordinates. With a null target they stay there, so the call
    // then works like ClientToScreen.
    if (pwndTo) pwndTo->ScreenToClient(&lpPoint[i]);
  }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  QWidget* w = GetWidget();
  if (!w) return;
  QRect area;
  CWnd* around = pAlternateOwner ? pAlternateOwner : GetOwner();
  if (w->isWindow()) {
    // An owner that is hidden or has no window gives no useful centre; the free area of the
    // window's screen is used instead.
    if (around && around->GetWidget() && around->GetWidget()->isVisible()) {
      CRect r;
      around->GetWindowRect(&r);
      area = QRectOf(r);
    } else if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
      area = screen->availableGeometry();
    }
    QRect frame = FrameRectOf(w);
    // Half the frame is taken off the area's centre: an area of 1000 x 800 at the origin has its
    // centre at (499, 399), so a frame of 400 x 300 starts at (299, 249). Near a screen edge it is
    // then moved inwards.
    PlaceWindowOnScreen(*this, w, area.center() - QPoint(frame.width() / 2, frame.height() / 2), w->size(),
                        Fit::MoveOnly);
  } else if (QWidget* p = w->parentWidget()) {
    // A child is centred in its parent widget, whichever alternate owner was given.
    w->move(p->rect().center() - QPoint(w->width() / 2, w->height() / 2));
  }
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
  QWidget* w = GetWidget();
  if (!w || !lpwndpl) return FALSE;
  *lpwndpl = WINDOWPLACEMENT{};
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  // Visibility is not part of the answer: a hidden window is reported as SW_SHOWNORMAL unless it
  // is minimized or maximized.
  lpwndpl->showCmd = w->isMinimized() ? SW_SHOWMINIMIZED : w->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (w->isWindow()) {
    // For a minimized or maximized window the rectangle to go back to is asked of Qt; if Qt has
    // none, the present geometry stands in.
    QRect normal = (w->isMinimized() || w->isMaximized()) ? w->normalGeometry() : w->geometry();
    if (!normal.isValid()) normal = w->geometry();
    // The present frame's distances are added to the normal client rectangle. With the frame's
    // left edge at 100 and the client's at 108, the normal left edge moves 8 to the left.
    const QRect frame = FrameRectOf(w);
    const QRect inner = w->geometry();
    // The normal rectangle of the frame, as the platform keeps it.
    normal.adjust(frame.left() - inner.left(), frame.top() - inner.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
    lpwndpl->rcNormalPosition = RectOf(normal);
  } else {
    lpwndpl->rcNormalPosition = RectOf(w->geometry());
  }
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
  QWidget* w = GetWidget();
  if (!w || !lpwndpl) return FALSE;
  const RECT& r = lpwndpl->rcNormalPosition;
  // The rectangle includes the frame for a top-level window, as GetWindowPlacement gives it, so a
  // saved placement can be restored. MoveWindow also brings it back onto a screen if the monitors
  // have changed. This comes before maximizing, so the normal size is set first.
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  switch (lpwndpl->showCmd) {
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_SHOWMINIMIZED:
      w->showMinimized();
      break;
    case SW_HIDE:
      break;
    default:
      // A hidden window takes its place but stays hidden; the caller shows it.
      if (w->isVisible()) w->showNormal();
      break;
  }
  return TRUE;
}

void CWnd::BringWindowToTop() {
  if (QWidget* w = GetWidget()) loom::ui::RaiseWindow(w);
}

CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetActiveWindow();
  // Activation belongs to the top-level window, so a child activates the one it lies in. The
  // result is the window that was active before.
  if (QWidget* w = GetWidget()) w->window()->activateWindow();
  return old;
}

BOOL CWnd::SetForegroundWindow() {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  loom::ui::RaiseWindow(w->window());
  w->window()->activateWindow();
  return TRUE;
}

// ---- painting -------------------------------------------------------------------------------------------

// The whole client area, which leaves out the window's own scroll bars: they
// repaint themselves when they change.
void CWnd::Invalidate(BOOL bErase) {
  (void)bErase;
  if (QWidget* w = GetWidget()) w->update(loom::ui::ClientRectOf(*m_pState));
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  QWidget* w = GetWidget();
  if (!w) return;
  if (lpRect) {
    w->update(QRectOf(*lpRect));
  } else {
    Invalidate(bErase);
  }
}

void CWnd::UpdateWindow() {
  QWidget* w = GetWidget();
  // repaint() draws before it returns, while update() in Invalidate waits for the event loop. A
  // window that is not visible is left out.
  if (w && w->isVisible()) w->repaint(loom::ui::ClientRectOf(*m_pState));
}

// The region is not used. RDW_UPDATENOW draws the whole client area at once, even when a smaller
// rectangle was given.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  (void)prgnUpdate;
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  if (flags & (RDW_INVALIDATE | RDW_ERASE)) InvalidateRect(lpRectUpdate);
  if (flags & RDW_UPDATENOW) UpdateWindow();
  return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }

// ---- focus --------------------------------------------------------------------------------------------------

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  if (QWidget* w = GetWidget()) {
    // Keyboard input goes to the focus widget of the active window, so the top-level window is
    // activated before the focus is set within it.
    if (!w->window()->isActiveWindow()) w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
  return old;
}

// Qt may report an inner widget, such as the editor within a combo box; FromWidget climbs to the
// control that has the window object.
CWnd* CWnd::GetFocus() { return FromWidget(QApplication::focusWidget()); }

CWnd* CWnd::GetActiveWindow() { return FromWidget(QApplication::activeWindow()); }

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  if (QWidget* w = GetWidget()) w->grabMouse();
  return old;
}

CWnd* CWnd::GetCapture() { return FromWidget(QWidget::mouseGrabber()); }

BOOL ReleaseCapture() {
  if (QWidget* w = QWidget::mouseGrabber()) w->releaseMouse();
  return TRUE;
}

// ---- messages --------------------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* c = GetDlgItem(nID);
  // A missing control answers 0, which the dialog functions above pass on: an absent button counts
  // as unchecked.
  return c ? c->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
  QWidget* w = GetWidget();
  if (!w) return;
  std::vector<CWnd*> children;
  ChildWindows(w, children);
  // Handles are kept because a handler may destroy a sibling that is still to come; its lookup
  // then fails and it is passed over.
  std::vector<HWND> handles;
  for (CWnd* c : children) handles.push_back(c->m_hWnd);
  for (HWND h : handles) {
    CWnd* c = FromHandle(h);
    if (!c) continue;
    c->SendMessage(message, wParam, lParam);
    if (bDeep) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return m_hWnd ? ::KillTimer(m_hWnd, nIDEvent) : FALSE; }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

const MSG* CWnd::GetCurrentMessage() {
  loom::ui::MessageContext* c = MessageScope::Current();
  // Null outside message handling. The pointer leads into the message's context, so it must not be
  // kept after the handler returns.
  return c ? &c->msg : nullptr;
}

CMenu* CWnd::GetMenu() const { return m_pState ? m_pState->menu : nullptr; }

BOOL CWnd::SetMenu(CMenu* pMenu) {
  if (!m_pState) return FALSE;
  // The pointer alone is stored; the menu stays the caller's and must live as long as the window
  // uses it.
  m_pState->menu = pMenu;
  return TRUE;
}

// ---- dispatch ---------------------------------------------------------------------------------------------------

LRESULT CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The scope keeps the message and its window reachable while the handler runs. Default,
  // GetCurrentMessage and OnCtlColor read it, and DestroyWindow takes it as the sign to delay
  // deleting the widget.
  MessageScope scope(this, message, wParam, lParam);
  return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The message map has the first say; what it does not handle goes to DefWindowProc, whose answer
  // becomes the result.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  if (!pResult) pResult = &dummy;
  // Commands and notifications leave before the map lookup by message number: they are matched by
  // control id and code in OnCommand and OnNotify.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  AFX_MSGCALL call{message, wParam, lParam, 0, nullptr, nullptr, TRUE};
  // The separate colour messages share one handler, so the kind of control is passed along in nID.
  if (IsCtlColorMessage(message)) call.nID = CtlColorTypeOf(message);
  return DispatchToMap(message, 0, 0, call, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the id and the high word the notification code: 0x000103E9 is code 1 from
  // control 1001. lParam holds the control's handle, or 0 for a menu item or accelerator.
  const UINT nID = LOWORD(wParam);
  HWND hCtl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (!hCtl) {
    // A menu item or accelerator: a disabled command does not run.
    nCode = CN_COMMAND;
    CCmdUI state;
    state.m_nID = nID;
    // The update handler is asked at the moment of use, as the state shown in a menu may be old.
    // TRUE here means dealt with: the disabled command is swallowed. Without an update handler the
    // command goes on.
    if (OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr) && !state.m_bEnabled) return TRUE;
  } else if (CWnd* child = FromHandle(hCtl); child && child != this) {
    // The control itself gets the first chance through its reflected entries; if it handles the
    // message, the parent's map is not searched.
    if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (CWnd* child = FromHandle(header->hwndFrom); child && child != this) {
    if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  }
  AFX_MSGCALL call{WM_NOTIFY, wParam, lParam, static_cast<UINT>(header->idFrom), pResult, nullptr, TRUE};
  LRESULT ignored = 0;
  // Handlers may write a result even when the caller wants none, so the call gets a local place
  // for it.
  if (!call.pResult) call.pResult = &ignored;
  // The notification code and the control's id, both from the header, select the entry in the map.
  return DispatchToMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), call);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT ignored = 0;
  if (!pResult) pResult = &ignored;
  if (message == WM_COMMAND) {
    AFX_MSGCALL call{message, wParam, lParam, LOWORD(wParam), pResult, nullptr, TRUE};
    // The reflect codes keep a control's own entries apart from those it has as a parent of other
    // controls. The id is 0 because the control is handling its own message; the sender's id still
    // travels in the call.
    return DispatchToMap(AFX_MSG_REFLECT_COMMAND, HIWORD(wParam), 0, call);
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    AFX_MSGCALL call{message, wParam, lParam, static_cast<UINT>(header->idFrom), pResult, nullptr, TRUE};
    return DispatchToMap(AFX_MSG_REFLECT_NOTIFY, header->code, 0, call);
  }
  if (IsCtlColorMessage(message)) {
    AFX_MSGCALL call{message, wParam, lParam, CtlColorTypeOf(message), pResult, nullptr, TRUE};
    // The handler's answer, a brush, is returned through pResult to the parent's OnCtlColor.
    return DispatchToMap(AFX_MSG_REFLECT_CTLCOLOR, 0, 0, call, pResult);
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
  (void)pMsg;
  // FALSE lets the message go on to its normal dispatch; an override returns TRUE for one it has
  // used up.
  return FALSE;
}

BOOL CWnd::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  (void)lpDrawItemStruct;
  // FALSE tells the parent's OnDrawItem that this control does not draw itself.
  return FALSE;
}

BOOL CWnd::OnReflectMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  (void)lpMeasureItemStruct;
  return FALSE;
}

LRESULT CWnd::Default() {
  loom::ui::MessageContext* c = MessageScope::Current();
  // Outside a message, or when the current one belongs to another window object, there is nothing
  // to pass on and the result is 0.
  if (!c || c->wnd != this) return 0;
  // The message goes on with the parameters it arrived with, so values a handler changed in its
  // own arguments have no effect here.
  return DefWindowProc(c->msg.message, c->msg.wParam, c->msg.lParam);
}

// ---- default handlers ------------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These base handlers leave their unpacked arguments aside and let Default use the original
// message. An override that calls its base handler therefore gets the standard behaviour, and one
// that does not call it suppresses that.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }

// Owner drawing and colours go back to the control first.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct) {
    CWnd* child = FromHandle(lpDrawItemStruct->hwndItem);
    // A TRUE from the control ends the matter; otherwise the parent's default handling follows.
    if (child && child != this && child->OnReflectDrawItem(lpDrawItemStruct)) return;
  }
  Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct) {
    // MEASUREITEMSTRUCT carries no window handle, unlike DRAWITEMSTRUCT, so the control is found
    // by its id.
    CWnd* child = GetDlgItem(nIDCtl);
    if (child && child->OnReflectMeasureItem(lpMeasureItemStruct)) return;
  }
  Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  // The unpacked arguments are not enough to reflect the message, so the original one is fetched.
  // Called outside a message, the function skips the control, and Default gives a null brush.
  const MSG* msg = GetCurrentMessage();
  if (pWnd && pWnd != this && msg) {
    LRESULT r = 0;
    if (pWnd->OnChildNotify(msg->message, msg->wParam, msg->lParam, &r)) return reinterpret_cast<HBRUSH>(r);
  }
  return reinterpret_cast<HBRUSH>(Default());
}

// ---- scroll bar ------------------------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::ScrollBar, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}

// ---- the platform's functions over handles ---------------------------------------------------------------------

HWND GetParent(HWND hWnd) {
  // The functions from here to InvalidateRect look the handle up and call the CWnd method of the
  // same name. Unknown or outdated handles give null, 0 or FALSE instead of failing.
  CWnd* w = CWnd::FromHandle(hWnd);
  CWnd* p = w ? w->GetParent() : nullptr;
  return p ? p->m_hWnd : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  CWnd* w = CWnd::FromHandle(hDlg);
  CWnd* c = w ? w->GetDlgItem(nIDDlgItem) : nullptr;
  return c ? c->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->GetDlgCtrlID() : 0;
}

BOOL IsWindowVisible(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w && w->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w && w->IsWindowEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->ShowWindow(nCmdShow) : FALSE;
}

BOOL DestroyWindow(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->DestroyWindow() : FALSE;
}

HWND SetFocus(HWND hWnd) {
  CWnd* w = CWnd::FromHandle(hWnd);
  // A null or unknown handle does not move the focus; the present focus window is returned.
  CWnd* old = w ? w->SetFocus() : CWnd::GetFocus();
  return old ? old->m_hWnd : nullptr;
}

HWND GetFocus() {
  CWnd* w = CWnd::GetFocus();
  return w ? w->m_hWnd : nullptr;
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpString) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->SetWindowText(lpString);
  return TRUE;
}

int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount) {
  CWnd* w = CWnd::FromHandle(hWnd);
  return w ? w->GetWindowText(lpString, nMaxCount) : 0;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->GetWindowRect(lpRect);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->GetClientRect(lpRect);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w) return FALSE;
  w->InvalidateRect(lpRect, bErase);
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Sizes are those of the primary screen, whichever screen a window is on. Fixed values serve
  // when there is no screen at all.
  const QRect full = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
  const QRect avail = screen ? screen->availableGeometry() : full;
  switch (nIndex) {
    case SM_CXSCREEN:
      return full.width();
    case SM_CYSCREEN:
      return full.height();
    case SM_CXFULLSCREEN:
      return avail.width();
    case SM_CYFULLSCREEN:
      return avail.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    default:
      // An index not listed above gives 0, so a new use of this function may need its own case.
      return 0;
  }
}

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni) {
  (void)uiParam, (void)fWinIni;
  // The work area is the one setting answered here. Other actions, or a null target, give FALSE
  // and write nothing.
  if (uiAction == SPI_GETWORKAREA && pvParam) {
    QScreen* screen = QGuiApplication::primaryScreen();
    *static_cast<RECT*>(pvParam) = RectOf(screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1040));
    return TRUE;
  }
  return FALSE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  QPoint p = QCursor::pos();
  lpPoint->x = p.x();
  lpPoint->y = p.y();
  return TRUE;
}

namespace {

// Carries the wanted title into the callback and the result out. It lives on FindWindow's stack
// and is passed as an LPARAM.
struct FindWindowSearch {
  CString title;
  HWND found = nullptr;
};

BOOL MatchWindowTitle(HWND hWnd, LPARAM lParam) {
  auto* search = reinterpret_cast<FindWindowSearch*>(lParam);
  CWnd* w = CWnd::FromHandle(hWnd);
  if (!w || !w->m_hWnd) return TRUE;
  CString title;
  w->GetWindowText(title);
  // TRUE asks for the next window, FALSE ends the enumeration, so the first match is the one that
  // is kept.
  if (title != search->title) return TRUE;
  search->found = hWnd;
  return FALSE;
}

}  // namespace

HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName) {
  // A null title does not mean any title: without one there is nothing to search for, and the
  // result is null.
  if (lpClassName || !lpWindowName) return nullptr;
  FindWindowSearch search{CString(lpWindowName)};
  EnumWindows(&MatchWindowTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

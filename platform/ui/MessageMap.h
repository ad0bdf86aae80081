// Message maps: per-class static tables of (message, notification code,
// control or command id) -> handler, chained to the base class's table, and
// the command target that searches them. Qt-free.
//
//   // in the class:             DECLARE_MESSAGE_MAP()
//   // in the .cpp:
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//     ON_WM_SIZE()
//     ON_BN_CLICKED(IDC_SAVE, &CMyDlg::OnSave)
//     ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CMyDlg::OnPageParam)
//     ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CMyDlg::OnFileDownload)
//     ON_NOTIFY(NM_CLICK, IDC_TREE, &CMyDlg::OnTreeClick)
//   END_MESSAGE_MAP()
//
// A derived table is searched before its base's; the first entry that
// matches handles the message.
#pragma once

#include <string>

#include "Object.h"
#include "Types.h"
#include "WinTypes.h"

class CCmdTarget;
class CCmdUI;

// What a handler is called with.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;          // command or control id (commands, notifications)
  LRESULT* pResult;  // WM_NOTIFY result (may be null elsewhere)
  CCmdUI* pCmdUI;    // update-UI requests
  BOOL handled;      // an _EX handler sets FALSE to let others handle it
};

typedef LRESULT (*AFX_PMSG_INVOKE)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;            // window message, or one of the kinds below
  UINT nCode;               // notification code (commands, notifications)
  UINT nID;                 // first id
  UINT nLastID;             // last id (same as nID for a single id)
  const UINT* pRegistered;  // registered message: its number, read when dispatching
  AFX_PMSG_INVOKE pfn;      // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Entry kinds beyond plain window messages.
enum : UINT {
  AFX_MSG_REGISTERED = 0xFFFF0001u,        // pRegistered holds the number
  AFX_MSG_REFLECT_COMMAND = 0xFFFF0002u,   // WM_COMMAND reflected to the control
  AFX_MSG_REFLECT_NOTIFY = 0xFFFF0003u,    // WM_NOTIFY reflected to the control
  AFX_MSG_REFLECT_CTLCOLOR = 0xFFFF0004u,  // WM_CTLCOLOR* reflected to the control
  AFX_MSG_UPDATE_COMMAND_UI = 0xFFFF0005u,
  AFX_MSG_CTLCOLOR = 0xFFFF0006u,  // every WM_CTLCOLOR* message
};
// Command code of menu items and accelerators (same as BN_CLICKED).
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;

#define afx_msg

// Enables and checks a command's user-interface item (menu item, tool button).
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bHasText = FALSE;
  BOOL m_bHandled = FALSE;  // some handler answered
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn; }
  virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
  virtual void SetRadio(BOOL bOn = TRUE) {
    m_nCheck = bOn ? 1 : 0;
    m_bRadio = TRUE;
  }
  BOOL m_bRadio = FALSE;  // the check is a radio mark
  virtual void SetText(const char16_t* text);
  const char16_t* GetText() const { return m_text.c_str(); }

 private:
  std::u16string m_text;
};

// Anything that handles commands through a message map.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Searches this object's maps for a command (nCode CN_COMMAND or a control
  // notification) or an update-UI request (pExtra is the CCmdUI). TRUE when a
  // handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry of the maps matching the message (and code and id for
  // commands and notifications), or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  // Calls entries matching the request until one handles it; TRUE when one did.
  BOOL DispatchToMap(UINT nMessage, UINT nCode, UINT nID, AFX_MSGCALL& call, LRESULT* pResult = nullptr);
};

// ---- table macros ---------------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// Casts the target of the call to the class whose table holds the entry.
#define LOOM_THIS(t) static_cast<ThisClass*>(t)
#define LOOM_ENTRY(msg, code, id, lastId, reg, body)               \
  {msg,                                                            \
   code,                                                           \
   static_cast<UINT>(id),                                          \
   static_cast<UINT>(lastId),                                      \
   reg,                                                            \
   +[](CCmdTarget* loomTarget, AFX_MSGCALL& loomCall) -> LRESULT { \
     (void)loomCall;                                               \
     body                                                          \
   }},

// ---- general messages --------------------------------------------------------------
// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                     \
  LOOM_ENTRY(static_cast<UINT>(message), 0, 0, 0, nullptr, \
             return (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.wParam, loomCall.lParam);)
// The message number is a variable set by RegisterWindowMessage.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)     \
  LOOM_ENTRY(AFX_MSG_REGISTERED, 0, 0, 0, &(nMessageVariable), \
             return (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.wParam, loomCall.lParam);)

// ---- commands -------------------------------------------------------------------
// void memberFxn()
#define ON_COMMAND(id, memberFxn) \
  LOOM_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, (LOOM_THIS(loomTarget)->*(memberFxn))(); return 0;)
// void memberFxn(UINT id)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                \
  LOOM_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.nID); \
             return 0;)
// void memberFxn(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                         \
  LOOM_ENTRY(AFX_MSG_UPDATE_COMMAND_UI, 0, id, id, nullptr, (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.pCmdUI); \
             return 0;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)            \
  LOOM_ENTRY(AFX_MSG_UPDATE_COMMAND_UI, 0, id, idLast, nullptr,      \
             (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.pCmdUI); \
             return 0;)

// Control notifications through WM_COMMAND. void memberFxn()
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                     \
  LOOM_ENTRY(WM_COMMAND, static_cast<UINT>(wNotifyCode), id, id, nullptr, (LOOM_THIS(loomTarget)->*(memberFxn))(); \
             return 0;)
// void memberFxn(UINT id)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                  \
  LOOM_ENTRY(WM_COMMAND, static_cast<UINT>(wNotifyCode), id, idLast, nullptr, \
             (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.nID);             \
             return 0;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(CLBN_CHKCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- WM_NOTIFY ------------------------------------------------------------------------
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                    \
  LOOM_ENTRY(WM_NOTIFY, static_cast<UINT>(wNotifyCode), id, id, nullptr,                                         \
             (LOOM_THIS(loomTarget)->*(memberFxn))(reinterpret_cast<NMHDR*>(loomCall.lParam), loomCall.pResult); \
             return 0;)
// void memberFxn(UINT id, NMHDR*, LRESULT*)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                 \
  LOOM_ENTRY(WM_NOTIFY, static_cast<UINT>(wNotifyCode), id, idLast, nullptr,                                \
             (LOOM_THIS(loomTarget)->*(memberFxn))(loomCall.nID, reinterpret_cast<NMHDR*>(loomCall.lParam), \
                                                   loomCall.pResult);                                       \
             return 0;)

// ---- reflected to the control itself -------------------------------------------------------
// void memberFxn()
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                             \
  LOOM_ENTRY(AFX_MSG_REFLECT_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0xFFFFFFFFu, nullptr, \
             (LOOM_THIS(loomTarget)->*(memberFxn))();                                          \
             return 0;)
// BOOL memberFxn(): FALSE lets the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                          \
  LOOM_ENTRY(AFX_MSG_REFLECT_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0xFFFFFFFFu, nullptr, \
             loomCall.handled = (LOOM_THIS(loomTarget)->*(memberFxn))();                       \
             return 0;)
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                \
  LOOM_ENTRY(AFX_MSG_REFLECT_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0xFFFFFFFFu, nullptr,                    \
             (LOOM_THIS(loomTarget)->*(memberFxn))(reinterpret_cast<NMHDR*>(loomCall.lParam), loomCall.pResult); \
             return 0;)
// BOOL memberFxn(NMHDR*, LRESULT*): FALSE lets the parent handle it too.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                 \
  LOOM_ENTRY(AFX_MSG_REFLECT_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0xFFFFFFFFu, nullptr,                        \
             loomCall.handled =                                                                                      \
                 (LOOM_THIS(loomTarget)->*(memberFxn))(reinterpret_cast<NMHDR*>(loomCall.lParam), loomCall.pResult); \
             return 0;)
// HBRUSH CtlColor(CDC*, UINT nCtlColor)
#define ON_WM_CTLCOLOR_REFLECT()                            \
  LOOM_ENTRY(                                               \
      AFX_MSG_REFLECT_CTLCOLOR, 0, 0, 0xFFFFFFFFu, nullptr, \
      return reinterpret_cast<LRESULT>(                     \
          LOOM_THIS(loomTarget)->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(loomCall.wParam)), loomCall.nID));)

// ---- window messages with cracked arguments ------------------------------------------------
#define LOOM_VOID_ENTRY(msg, call) LOOM_ENTRY(msg, 0, 0, 0, nullptr, LOOM_THIS(loomTarget)->call; return 0;)
#define LOOM_POINT_OF(l) CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))
#define LOOM_WND_OF(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// int OnCreate(LPCREATESTRUCT): -1 fails the creation.
#define ON_WM_CREATE()                    \
  LOOM_ENTRY(WM_CREATE, 0, 0, 0, nullptr, \
             return LOOM_THIS(loomTarget)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(loomCall.lParam));)
#define ON_WM_DESTROY() LOOM_VOID_ENTRY(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() LOOM_VOID_ENTRY(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() LOOM_VOID_ENTRY(WM_CLOSE, OnClose())
#define ON_WM_PAINT() LOOM_VOID_ENTRY(WM_PAINT, OnPaint())
#define ON_WM_NCPAINT() LOOM_VOID_ENTRY(WM_NCPAINT, OnNcPaint())
#define ON_WM_SIZE() \
  LOOM_VOID_ENTRY(WM_SIZE, OnSize(static_cast<UINT>(loomCall.wParam), LOWORD(loomCall.lParam), HIWORD(loomCall.lParam)))
#define ON_WM_MOVE() LOOM_VOID_ENTRY(WM_MOVE, OnMove(GET_X_LPARAM(loomCall.lParam), GET_Y_LPARAM(loomCall.lParam)))
#define ON_WM_TIMER() LOOM_VOID_ENTRY(WM_TIMER, OnTimer(static_cast<UINT_PTR>(loomCall.wParam)))
#define ON_WM_SHOWWINDOW() \
  LOOM_VOID_ENTRY(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(loomCall.wParam), static_cast<UINT>(loomCall.lParam)))
#define ON_WM_ERASEBKGND()                    \
  LOOM_ENTRY(WM_ERASEBKGND, 0, 0, 0, nullptr, \
             return LOOM_THIS(loomTarget)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(loomCall.wParam)));)
#define LOOM_MOUSE_ENTRY(msg, fn) \
  LOOM_VOID_ENTRY(msg, fn(static_cast<UINT>(loomCall.wParam), LOOM_POINT_OF(loomCall.lParam)))
#define ON_WM_LBUTTONDOWN() LOOM_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() LOOM_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() LOOM_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() LOOM_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() LOOM_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() LOOM_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MOUSEMOVE() LOOM_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSELEAVE() LOOM_VOID_ENTRY(WM_MOUSELEAVE, OnMouseLeave())
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint screenPoint)
#define ON_WM_MOUSEWHEEL()                                                                            \
  LOOM_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                         \
             return LOOM_THIS(loomTarget)                                                             \
                 ->OnMouseWheel(LOWORD(loomCall.wParam), static_cast<short>(HIWORD(loomCall.wParam)), \
                                LOOM_POINT_OF(loomCall.lParam));)
// void OnContextMenu(CWnd* pWnd, CPoint screenPoint)
#define ON_WM_CONTEXTMENU() \
  LOOM_VOID_ENTRY(WM_CONTEXTMENU, OnContextMenu(LOOM_WND_OF(loomCall.wParam), LOOM_POINT_OF(loomCall.lParam)))
#define LOOM_KEY_ENTRY(msg, fn)                                                        \
  LOOM_VOID_ENTRY(msg, fn(static_cast<UINT>(loomCall.wParam), LOWORD(loomCall.lParam), \
                          static_cast<UINT>(HIWORD(loomCall.lParam))))
#define ON_WM_KEYDOWN() LOOM_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() LOOM_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() LOOM_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() LOOM_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SETFOCUS() LOOM_VOID_ENTRY(WM_SETFOCUS, OnSetFocus(LOOM_WND_OF(loomCall.wParam)))
#define ON_WM_KILLFOCUS() LOOM_VOID_ENTRY(WM_KILLFOCUS, OnKillFocus(LOOM_WND_OF(loomCall.wParam)))
// HBRUSH OnCtlColor(CDC*, CWnd* control, UINT nCtlColor); all WM_CTLCOLOR* messages.
#define ON_WM_CTLCOLOR()                                                                   \
  LOOM_ENTRY(AFX_MSG_CTLCOLOR, 0, 0, 0, nullptr,                                           \
             return reinterpret_cast<LRESULT>(                                             \
                 LOOM_THIS(loomTarget)                                                     \
                     ->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(loomCall.wParam)), \
                                  LOOM_WND_OF(loomCall.lParam), CtlColorTypeOf(loomCall.message)));)
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT)
#define ON_WM_DRAWITEM()       \
  LOOM_VOID_ENTRY(WM_DRAWITEM, \
                  OnDrawItem(static_cast<int>(loomCall.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(loomCall.lParam)))
// void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT)
#define ON_WM_MEASUREITEM()                                                        \
  LOOM_VOID_ENTRY(WM_MEASUREITEM, OnMeasureItem(static_cast<int>(loomCall.wParam), \
                                                reinterpret_cast<LPMEASUREITEMSTRUCT>(loomCall.lParam)))
// void OnGetMinMaxInfo(MINMAXINFO*)
#define ON_WM_GETMINMAXINFO() \
  LOOM_VOID_ENTRY(WM_GETMINMAXINFO, OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(loomCall.lParam)))
// BOOL OnSetCursor(CWnd*, UINT nHitTest, UINT message)
#define ON_WM_SETCURSOR()                    \
  LOOM_ENTRY(WM_SETCURSOR, 0, 0, 0, nullptr, \
             return LOOM_THIS(loomTarget)    \
                 ->OnSetCursor(LOOM_WND_OF(loomCall.wParam), LOWORD(loomCall.lParam), HIWORD(loomCall.lParam));)
#define ON_WM_SYSCOMMAND() \
  LOOM_VOID_ENTRY(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(loomCall.wParam), loomCall.lParam))
// void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
#define ON_WM_VSCROLL()                                                                   \
  LOOM_VOID_ENTRY(WM_VSCROLL, OnVScroll(LOWORD(loomCall.wParam), HIWORD(loomCall.wParam), \
                                        reinterpret_cast<CScrollBar*>(LOOM_WND_OF(loomCall.lParam))))
#define ON_WM_HSCROLL()                                                                   \
  LOOM_VOID_ENTRY(WM_HSCROLL, OnHScroll(LOWORD(loomCall.wParam), HIWORD(loomCall.wParam), \
                                        reinterpret_cast<CScrollBar*>(LOOM_WND_OF(loomCall.lParam))))
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
#define ON_WM_ACTIVATE()       \
  LOOM_VOID_ENTRY(WM_ACTIVATE, \
                  OnActivate(LOWORD(loomCall.wParam), LOOM_WND_OF(loomCall.lParam), HIWORD(loomCall.wParam) != 0))
// int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
#define ON_WM_MOUSEACTIVATE()                    \
  LOOM_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, nullptr, \
             return LOOM_THIS(loomTarget)        \
                 ->OnMouseActivate(LOOM_WND_OF(loomCall.wParam), LOWORD(loomCall.lParam), HIWORD(loomCall.lParam));)
// LRESULT OnNcHitTest(CPoint screenPoint)
#define ON_WM_NCHITTEST() \
  LOOM_ENTRY(WM_NCHITTEST, 0, 0, 0, nullptr, return LOOM_THIS(loomTarget)->OnNcHitTest(LOOM_POINT_OF(loomCall.lParam));)

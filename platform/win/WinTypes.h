// Handle, message and constant types of the window layer. Qt-free and free of
// the class-library core, so every layer (drawing included) can include it.
#pragma once

#include <cstdint>

// ---- scalar types ------------------------------------------------------------
// The same definitions as the class-library core gives, so either may come first.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef unsigned short ATOM;

// ---- handles ------------------------------------------------------------------
// Opaque pointer types whose value is a number from a handle table; never
// dereferenced. Null means "no object", as callers expect.
#define LOOM_DECLARE_HANDLE(name) \
  struct name##__;                \
  typedef name##__* name
LOOM_DECLARE_HANDLE(HWND);
LOOM_DECLARE_HANDLE(HMENU);
LOOM_DECLARE_HANDLE(HDC);
LOOM_DECLARE_HANDLE(HBITMAP);
LOOM_DECLARE_HANDLE(HFONT);
LOOM_DECLARE_HANDLE(HBRUSH);
LOOM_DECLARE_HANDLE(HPEN);
LOOM_DECLARE_HANDLE(HRGN);
LOOM_DECLARE_HANDLE(HPALETTE);
LOOM_DECLARE_HANDLE(HICON);
LOOM_DECLARE_HANDLE(HINSTANCE);
LOOM_DECLARE_HANDLE(HTREEITEM);
#undef LOOM_DECLARE_HANDLE
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef void* HGDIOBJ;

// Numeric value of a handle and back.
template <class H>
inline std::uintptr_t HandleValue(H h) {
  return reinterpret_cast<std::uintptr_t>(h);
}
template <class H>
inline H HandleFromValue(std::uintptr_t v) {
  return reinterpret_cast<H>(v);
}

// ---- packing of message parameters -------------------------------------------
#ifndef LOWORD
#define LOWORD(l) (static_cast<unsigned short>(static_cast<std::uintptr_t>(l) & 0xffff))
#endif
#ifndef HIWORD
#define HIWORD(l) (static_cast<unsigned short>((static_cast<std::uintptr_t>(l) >> 16) & 0xffff))
#endif
#ifndef MAKEWPARAM
#define MAKEWPARAM(lo, hi) \
  (static_cast<WPARAM>((static_cast<std::uint32_t>(lo) & 0xffff) | ((static_cast<std::uint32_t>(hi) & 0xffff) << 16)))
#endif
#ifndef MAKELPARAM
#define MAKELPARAM(lo, hi) \
  (static_cast<LPARAM>((static_cast<std::uint32_t>(lo) & 0xffff) | ((static_cast<std::uint32_t>(hi) & 0xffff) << 16)))
#endif
#ifndef MAKELRESULT
#define MAKELRESULT(lo, hi) (static_cast<LRESULT>(MAKELPARAM(lo, hi)))
#endif
#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#endif
#ifndef GET_Y_LPARAM
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#endif

// ---- window messages ----------------------------------------------------------
enum : UINT {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETREDRAW = 0x000B,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018,
  WM_SETTINGCHANGE = 0x001A,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021,
  WM_GETMINMAXINFO = 0x0024,
  WM_NEXTDLGCTL = 0x0028,
  WM_DRAWITEM = 0x002B,
  WM_MEASUREITEM = 0x002C,
  WM_SETFONT = 0x0030,
  WM_GETFONT = 0x0031,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NOTIFY = 0x004E,
  WM_CONTEXTMENU = 0x007B,
  WM_NCDESTROY = 0x0082,
  WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONUP = 0x00A5,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_IME_ENDCOMPOSITION = 0x010E,
  WM_IME_COMPOSITION = 0x010F,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_CTLCOLORMSGBOX = 0x0132,
  WM_CTLCOLOREDIT = 0x0133,
  WM_CTLCOLORLISTBOX = 0x0134,
  WM_CTLCOLORBTN = 0x0135,
  WM_CTLCOLORDLG = 0x0136,
  WM_CTLCOLORSCROLLBAR = 0x0137,
  WM_CTLCOLORSTATIC = 0x0138,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_DROPFILES = 0x0233,
  WM_MOUSELEAVE = 0x02A3,
  WM_PRINTCLIENT = 0x0318,
  WM_TABLET_QUERYSYSTEMGESTURESTATUS = 0x02CC,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
  // Dialog messages.
  DM_GETDEFID = WM_USER + 0,
  DM_SETDEFID = WM_USER + 1,
};

// First id that RegisterWindowMessage hands out.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// ---- WM_SIZE types, show commands, SetWindowPos flags ---------------------------
enum : UINT {
  SIZE_RESTORED = 0,
  SIZE_MINIMIZED = 1,
  SIZE_MAXIMIZED = 2,
};
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_NORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};
enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
};
// Insert-after values of SetWindowPos.
inline const HWND HWND_TOP = HandleFromValue<HWND>(0);
inline const HWND HWND_BOTTOM = HandleFromValue<HWND>(1);
inline const HWND HWND_TOPMOST = HandleFromValue<HWND>(static_cast<std::uintptr_t>(-1));
inline const HWND HWND_NOTOPMOST = HandleFromValue<HWND>(static_cast<std::uintptr_t>(-2));

// RedrawWindow flags.
enum : UINT {
  RDW_INVALIDATE = 0x0001,
  RDW_ERASE = 0x0004,
  RDW_ALLCHILDREN = 0x0080,
  RDW_UPDATENOW = 0x0100,
  RDW_FRAME = 0x0400,
};

// System commands.
enum : UINT {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_RESTORE = 0xF120,
  SC_CONTEXTHELP = 0xF180,
};

// ---- window styles ------------------------------------------------------------
enum : std::uint32_t {
  WS_OVERLAPPED = 0x00000000u,
  WS_TABSTOP = 0x00010000u,
  WS_GROUP = 0x00020000u,
  WS_THICKFRAME = 0x00040000u,
  WS_SYSMENU = 0x00080000u,
  WS_HSCROLL = 0x00100000u,
  WS_VSCROLL = 0x00200000u,
  WS_DLGFRAME = 0x00400000u,
  WS_BORDER = 0x00800000u,
  WS_CAPTION = 0x00C00000u,
  WS_MAXIMIZE = 0x01000000u,
  WS_CLIPCHILDREN = 0x02000000u,
  WS_CLIPSIBLINGS = 0x04000000u,
  WS_DISABLED = 0x08000000u,
  WS_VISIBLE = 0x10000000u,
  WS_MINIMIZE = 0x20000000u,
  WS_CHILD = 0x40000000u,
  WS_POPUP = 0x80000000u,
  WS_OVERLAPPEDWINDOW = 0x00CF0000u,
};
enum : std::uint32_t {
  WS_EX_DLGMODALFRAME = 0x00000001u,
  WS_EX_TOPMOST = 0x00000008u,
  WS_EX_TRANSPARENT = 0x00000020u,
  WS_EX_TOOLWINDOW = 0x00000080u,
  WS_EX_CLIENTEDGE = 0x00000200u,
  WS_EX_CONTEXTHELP = 0x00000400u,
  WS_EX_STATICEDGE = 0x00020000u,
};

// Control styles (low word of the style).
enum : std::uint32_t {
  // buttons
  BS_PUSHBUTTON = 0x0000,
  BS_DEFPUSHBUTTON = 0x0001,
  BS_CHECKBOX = 0x0002,
  BS_AUTOCHECKBOX = 0x0003,
  BS_RADIOBUTTON = 0x0004,
  BS_3STATE = 0x0005,
  BS_AUTO3STATE = 0x0006,
  BS_GROUPBOX = 0x0007,
  BS_AUTORADIOBUTTON = 0x0009,
  BS_OWNERDRAW = 0x000B,
  BS_TYPEMASK = 0x000F,
  BS_LEFTTEXT = 0x0020,
  BS_PUSHLIKE = 0x1000,
  BS_MULTILINE = 0x2000,
  BS_FLAT = 0x8000,
  // edits
  ES_LEFT = 0x0000,
  ES_CENTER = 0x0001,
  ES_RIGHT = 0x0002,
  ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008,
  ES_LOWERCASE = 0x0010,
  ES_PASSWORD = 0x0020,
  ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080,
  ES_NOHIDESEL = 0x0100,
  ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000,
  ES_NUMBER = 0x2000,
  // statics
  SS_LEFT = 0x0000,
  SS_CENTER = 0x0001,
  SS_RIGHT = 0x0002,
  SS_ICON = 0x0003,
  SS_BLACKRECT = 0x0004,
  SS_WHITERECT = 0x0006,
  SS_OWNERDRAW = 0x000D,
  SS_BITMAP = 0x000E,
  SS_TYPEMASK = 0x001F,
  SS_NOTIFY = 0x0100,
  SS_CENTERIMAGE = 0x0200,
  SS_SUNKEN = 0x1000,
  // combo boxes
  CBS_SIMPLE = 0x0001,
  CBS_DROPDOWN = 0x0002,
  CBS_DROPDOWNLIST = 0x0003,
  CBS_OWNERDRAWFIXED = 0x0010,
  CBS_OWNERDRAWVARIABLE = 0x0020,
  CBS_AUTOHSCROLL = 0x0040,
  CBS_SORT = 0x0100,
  CBS_HASSTRINGS = 0x0200,
  CBS_NOINTEGRALHEIGHT = 0x0400,
  // list boxes
  LBS_NOTIFY = 0x0001,
  LBS_SORT = 0x0002,
  LBS_MULTIPLESEL = 0x0008,
  LBS_OWNERDRAWFIXED = 0x0010,
  LBS_OWNERDRAWVARIABLE = 0x0020,
  LBS_HASSTRINGS = 0x0040,
  LBS_NOINTEGRALHEIGHT = 0x0100,
  LBS_EXTENDEDSEL = 0x0800,
  // trees
  TVS_HASBUTTONS = 0x0001,
  TVS_HASLINES = 0x0002,
  TVS_LINESATROOT = 0x0004,
  TVS_EDITLABELS = 0x0008,
  TVS_SHOWSELALWAYS = 0x0020,
  TVS_CHECKBOXES = 0x0100,
  TVS_FULLROWSELECT = 0x1000,
  // list controls
  LVS_ICON = 0x0000,
  LVS_REPORT = 0x0001,
  LVS_SMALLICON = 0x0002,
  LVS_LIST = 0x0003,
  LVS_SINGLESEL = 0x0004,
  LVS_SHOWSELALWAYS = 0x0008,
  // progress bars
  PBS_SMOOTH = 0x01,
  PBS_VERTICAL = 0x04,
  PBS_MARQUEE = 0x08,
  // spin buttons
  UDS_WRAP = 0x0001,
  UDS_SETBUDDYINT = 0x0002,
  UDS_ALIGNRIGHT = 0x0004,
  UDS_ALIGNLEFT = 0x0008,
  UDS_AUTOBUDDY = 0x0010,
  UDS_ARROWKEYS = 0x0020,
  UDS_HORZ = 0x0040,
  UDS_NOTHOUSANDS = 0x0080,
  // date-time pickers
  DTS_SHORTDATEFORMAT = 0x0000,
  DTS_UPDOWN = 0x0001,
  DTS_SHOWNONE = 0x0002,
  DTS_LONGDATEFORMAT = 0x0004,
  DTS_TIMEFORMAT = 0x0009,
  // tab controls
  TCS_BUTTONS = 0x0100,
  TCS_OWNERDRAWFIXED = 0x2000,
};

// ---- notification codes ---------------------------------------------------------
enum : UINT {
  BN_CLICKED = 0,
  BN_DOUBLECLICKED = 5,
  BN_SETFOCUS = 6,
  BN_KILLFOCUS = 7,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400,
  EN_MAXTEXT = 0x0501,
  CBN_SELCHANGE = 1,
  CBN_DBLCLK = 2,
  CBN_SETFOCUS = 3,
  CBN_KILLFOCUS = 4,
  CBN_EDITCHANGE = 5,
  CBN_EDITUPDATE = 6,
  CBN_DROPDOWN = 7,
  CBN_CLOSEUP = 8,
  CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  LBN_SETFOCUS = 4,
  LBN_KILLFOCUS = 5,
  STN_CLICKED = 0,
  STN_DBLCLK = 1,
  // Check list box: an item's check changed.
  CLBN_CHKCHANGE = 40,
};
// WM_NOTIFY codes are negative numbers in an unsigned field.
enum : UINT {
  NM_CLICK = static_cast<UINT>(-2),
  NM_DBLCLK = static_cast<UINT>(-3),
  NM_RETURN = static_cast<UINT>(-4),
  NM_RCLICK = static_cast<UINT>(-5),
  NM_RDBLCLK = static_cast<UINT>(-6),
  NM_SETFOCUS = static_cast<UINT>(-7),
  NM_KILLFOCUS = static_cast<UINT>(-8),
  NM_CUSTOMDRAW = static_cast<UINT>(-12),
  TCN_SELCHANGE = static_cast<UINT>(-551),
  TCN_SELCHANGING = static_cast<UINT>(-552),
  TVN_SELCHANGED = static_cast<UINT>(-451),
  TVN_ITEMEXPANDED = static_cast<UINT>(-455),
  LVN_ITEMCHANGED = static_cast<UINT>(-101),
  LVN_COLUMNCLICK = static_cast<UINT>(-108),
  DTN_DATETIMECHANGE = static_cast<UINT>(-759),
  MCN_SELCHANGE = static_cast<UINT>(-749),
  MCN_SELECT = static_cast<UINT>(-746),
  UDN_DELTAPOS = static_cast<UINT>(-722),
  EN_LINK = 0x070B,
};

// Header of every WM_NOTIFY; lParam points to it (or to a larger struct that
// starts with it).
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// ---- control messages (sent through SendMessage to controls) --------------------
enum : UINT {
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  BM_GETSTATE = 0x00F2,
  BM_SETSTATE = 0x00F3,
  BM_CLICK = 0x00F5,
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_SCROLLCARET = 0x00B7,
  EM_LIMITTEXT = 0x00C5,
  EM_SETREADONLY = 0x00CF,
  EM_SETMARGINS = 0x00D3,
  CB_GETEDITSEL = 0x0140,
  CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B,
  CB_SETCURSEL = 0x014E,
  CB_SHOWDROPDOWN = 0x014F,
  CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151,
  CB_SETITEMHEIGHT = 0x0153,
  CB_GETDROPPEDSTATE = 0x0157,
  CB_SETMINVISIBLE = 0x1701,
  LB_ADDSTRING = 0x0180,
  LB_INSERTSTRING = 0x0181,
  LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184,
  LB_SETSEL = 0x0185,
  LB_SETCURSEL = 0x0186,
  LB_GETSEL = 0x0187,
  LB_GETCURSEL = 0x0188,
  LB_GETCOUNT = 0x018B,
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,
  LB_GETITEMRECT = 0x0198,
  LB_SETCARETINDEX = 0x019E,
  LB_SETITEMHEIGHT = 0x01A0,
  LB_FINDSTRINGEXACT = 0x01A2,
  TCM_GETCURSEL = 0x130B,
  TCM_SETCURSEL = 0x130C,
  TVM_SELECTITEM = 0x110B,
  PBM_SETPOS = WM_USER + 2,
  PBM_SETRANGE32 = WM_USER + 6,
  PBM_SETMARQUEE = WM_USER + 10,
};

// Check states.
enum : int {
  BST_UNCHECKED = 0,
  BST_CHECKED = 1,
  BST_INDETERMINATE = 2,
};

// List and combo results.
enum : int {
  LB_OKAY = 0,
  LB_ERR = -1,
  CB_OKAY = 0,
  CB_ERR = -1,
};

// ---- message boxes --------------------------------------------------------------
enum : UINT {
  MB_OK = 0x00000000u,
  MB_OKCANCEL = 0x00000001u,
  MB_ABORTRETRYIGNORE = 0x00000002u,
  MB_YESNOCANCEL = 0x00000003u,
  MB_YESNO = 0x00000004u,
  MB_RETRYCANCEL = 0x00000005u,
  MB_TYPEMASK = 0x0000000Fu,
  MB_ICONHAND = 0x00000010u,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONQUESTION = 0x00000020u,
  MB_ICONEXCLAMATION = 0x00000030u,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x00000040u,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0x000000F0u,
  MB_DEFBUTTON1 = 0x00000000u,
  MB_DEFBUTTON2 = 0x00000100u,
  MB_DEFBUTTON3 = 0x00000200u,
  MB_DEFMASK = 0x00000F00u,
  MB_APPLMODAL = 0x00000000u,
  MB_SYSTEMMODAL = 0x00001000u,
  MB_TASKMODAL = 0x00002000u,
  MB_SETFOREGROUND = 0x00010000u,
  MB_TOPMOST = 0x00040000u,
};
// Dialog and message-box results; also the ids of the standard buttons.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDCLOSE = 8,
  IDHELP = 9,
};
// Control id of statics that need no id.
constexpr int IDC_STATIC = -1;

// ---- virtual keys ---------------------------------------------------------------
enum : UINT {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F5 = 0x74,
  VK_F12 = 0x7B,
};
// Key state bits of mouse messages' wParam.
enum : UINT {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
};

// ---- scroll-bar codes -------------------------------------------------------------
enum : UINT {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
  SB_HORZ = 0,
  SB_VERT = 1,
  SB_CTL = 2,
  SB_BOTH = 3,
};

// ---- menus ------------------------------------------------------------------------
enum : UINT {
  MF_STRING = 0x0000,
  MF_ENABLED = 0x0000,
  MF_UNCHECKED = 0x0000,
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_SEPARATOR = 0x0800,
  MF_BYPOSITION = 0x0400,
  TPM_LEFTALIGN = 0x0000,
  TPM_LEFTBUTTON = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010,
  TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100,
};

// ---- system metrics -----------------------------------------------------------------
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXHSCROLL = 21,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
};
enum : UINT {
  SPI_GETWORKAREA = 0x0030,
};

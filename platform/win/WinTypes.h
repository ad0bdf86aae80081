// Handle, message and constant types of the window layer. Qt-free and free of
// the class-library core, so every layer (drawing included) can include it.
#pragma once

#include <cstdint>

// ---- scalar types ------------------------------------------------------------
// The same definitions as the class-library core gives, so either may come first.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// unsigned int rather than unsigned long, which is 64 bits wide on 64-bit Linux: flag words and
// packed values stay at 32 bits.
typedef unsigned int DWORD;
typedef unsigned int UINT;
#ifndef TRUE
// Macros need the guard because a differing second definition is an error; the typedefs do without
// one, since C++ accepts an identical typedef twice.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// Pointer-sized, so a message parameter can carry an address as well as a number. Storing one in a
// UINT on a 64-bit system would cut the address in half.
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
// Signed, so a handler can return -1 codes such as LB_ERR and the caller still sees a negative
// number.
typedef std::intptr_t LRESULT;
// The same type as WPARAM, so a timer id passes through the wParam of WM_TIMER unchanged.
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef unsigned short ATOM;

// ---- handles ------------------------------------------------------------------
// Opaque pointer types whose value is a number from a handle table; never
// dereferenced. Null means "no object", as callers expect.
#define LOOM_DECLARE_HANDLE(name) \
  struct name##__;                \
  typedef name##__* name
// Each use declares its own struct that is never defined. HWND and HDC are therefore unrelated
// pointer types: passing one for the other does not compile, and neither does dereferencing one.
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
// An alias of HICON, as HMODULE is of HINSTANCE: the compiler takes either name for the other, and
// overloads cannot tell them apart.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
// An HBITMAP, HFONT, HBRUSH or HPEN converts to this without a cast. The way back needs one, and
// the compiler cannot check that the kind is right.
typedef void* HGDIOBJ;

// Numeric value of a handle and back.
template <class H>
inline std::uintptr_t HandleValue(H h) {
  // Gives the bits of the pointer itself; the handle table is not consulted, so a stale handle
  // still yields its old number.
  return reinterpret_cast<std::uintptr_t>(h);
}
// H appears in no parameter and cannot be deduced, so the caller names it, as in
// HandleFromValue<HWND>(1). The result is not checked against existing objects.
template <class H>
inline H HandleFromValue(std::uintptr_t v) {
  return reinterpret_cast<H>(v);
}

// ---- packing of message parameters -------------------------------------------
#ifndef LOWORD
#define LOWORD(l) (static_cast<unsigned short>(static_cast<std::uintptr_t>(l) & 0xffff))
#endif
#ifndef HIWORD
// Takes bits 16 to 31 and drops what a 64-bit value holds above them: 0x00030002 gives 3 here and
// 2 from LOWORD. The argument must be a number, as static_cast refuses a pointer.
#define HIWORD(l) (static_cast<unsigned short>((static_cast<std::uintptr_t>(l) >> 16) & 0xffff))
#endif
#ifndef MAKEWPARAM
// Both halves are cut to 16 bits before they are joined; without the mask a lo of -1 would
// overwrite hi as well. MAKEWPARAM(5, 2) is 0x00020005.
#define MAKEWPARAM(lo, hi) \
  (static_cast<WPARAM>((static_cast<std::uint32_t>(lo) & 0xffff) | ((static_cast<std::uint32_t>(hi) & 0xffff) << 16)))
#endif
#ifndef MAKELPARAM
// Joined as an unsigned 32-bit number, so on a 64-bit system the upper half is zero: MAKELPARAM(0,
// -1) is the positive 0xFFFF0000. Signed halves come back through GET_X_LPARAM and GET_Y_LPARAM,
// not by testing the whole value for its sign.
#define MAKELPARAM(lo, hi) \
  (static_cast<LPARAM>((static_cast<std::uint32_t>(lo) & 0xffff) | ((static_cast<std::uint32_t>(hi) & 0xffff) << 16)))
#endif
#ifndef MAKELRESULT
#define MAKELRESULT(lo, hi) (static_cast<LRESULT>(MAKELPARAM(lo, hi)))
#endif
#ifndef GET_X_LPARAM
// The step through short restores the sign: a low word of 0xFFF6 is 65526 from LOWORD but -10
// here. Points left of the origin, as on a second monitor or during a drag out of the window,
// depend on it.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#endif
#ifndef GET_Y_LPARAM
// The same for points above the origin. Coordinates packed this way range from -32768 to 32767;
// MAKELPARAM silently drops the bits beyond.
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#endif

// ---- window messages ----------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
// The numbers are those of the Win32 API, gaps included, so a new message takes its Win32 number
// and not the next free one.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
// In Win32 wParam is one of the SIZE_ codes and lParam packs the new client width (low word) and
// height (high word).
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
// lParam is the address of an NMHDR, usually in the sender's frame, so this belongs in
// SendMessage. PostMessage queues just the number, and the struct may be gone on delivery.
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// Win32 reports keys pressed with Alt held through the SYS pair, so a handler of WM_KEYDOWN alone
// misses them.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
// The seven WM_CTLCOLOR ids are consecutive, 0x0132 to 0x0138, so a range test covers the family
// and subtracting WM_CTLCOLORMSGBOX gives an index from 0 to 6.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
// Left and right follow the same order of down, up and double click, so adding 3 to a left-button
// id gives the right-button one: 0x0201 becomes 0x0204.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// In Win32 the high word of wParam is a signed distance, so the result of HIWORD needs a cast to
// short: 0xFF88 means -120, not 65416.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_TABLET_QUERYSYSTEMGESTURESTATUS = 0x02CC;
// Ids from here up to WM_APP belong to the receiving window's class, and the same number can mean
// different things: 0x0401 is DM_SETDEFID to a dialog, while a progress bar counts its own
// messages from the same base. Know the receiver before sending one.
inline constexpr UINT WM_USER = 0x0400;
// The application's own messages fit between here and 0xBFFF, clear of the WM_USER-based control
// messages below and of the registered ids that start at 0xC000.
inline constexpr UINT WM_APP = 0x8000;
// Dialog messages.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;

// First id that RegisterWindowMessage hands out.
constexpr UINT kFirstRegisteredMessage = 0xC000;

// ---- WM_SIZE types, show commands, SetWindowPos flags ---------------------------
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// A second name for the value of SW_SHOWNORMAL, as SW_MAXIMIZE is for SW_SHOWMAXIMIZED. A switch
// that lists both names of a pair does not compile.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
// The NO flags switch parts of the call off, so leaving them out moves, resizes and restacks the
// window. To change just the frame or visibility, combine the first three, 0x0007, with the flag
// wanted.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Insert-after values of SetWindowPos.
inline const HWND HWND_TOP = HandleFromValue<HWND>(0);
// These are const and not constexpr because HandleFromValue uses reinterpret_cast, which a
// constant expression may not contain.
inline const HWND HWND_BOTTOM = HandleFromValue<HWND>(1);
// The cast of -1 sets all bits of the pointer, and HWND_NOTOPMOST is one less. HWND_TOP is null,
// so as an insert-after value null means the top of the stack and not "no window".
inline const HWND HWND_TOPMOST = HandleFromValue<HWND>(static_cast<std::uintptr_t>(-1));
inline const HWND HWND_NOTOPMOST = HandleFromValue<HWND>(static_cast<std::uintptr_t>(-2));

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
// Win32 honours this together with RDW_INVALIDATE; on its own it has no effect. Invalidate, erase
// and repaint at once is 0x0105.
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_FRAME = 0x0400;

// System commands.
inline constexpr UINT SC_SIZE = 0xF000;
// Win32 uses the low four bits of wParam in WM_SYSCOMMAND itself, so mask before comparing: 0xF012
// & 0xFFF0 is 0xF010, SC_MOVE.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_CONTEXTHELP = 0xF180;
// Hit-test codes of WM_NCHITTEST and the non-client mouse messages.
inline constexpr UINT HTCLIENT = 1;
inline constexpr UINT HTCAPTION = 2;

// ---- window styles ------------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000u;
// The WS_ bits lie in the upper 16 bits and leave the lower 16 to the control's own style:
// WS_CHILD | WS_VISIBLE | BS_GROUPBOX is 0x50000007.
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
inline constexpr DWORD WS_GROUP = 0x00020000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
// WS_BORDER and WS_DLGFRAME together. A window with a plain border already makes style &
// WS_CAPTION nonzero, so test for a caption with (style & WS_CAPTION) == WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_POPUP = 0x80000000u;
// WS_CAPTION, WS_SYSMENU and WS_THICKFRAME plus 0x00030000. Win32 reads those last two bits as the
// minimize and maximize boxes on a top-level window, and as WS_GROUP and WS_TABSTOP on a control.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
// Extended styles are a separate word and reuse the same bits: 0x00020000 is WS_EX_STATICEDGE
// there but WS_GROUP in the ordinary style. Both are DWORD, so the compiler does not notice a
// mix-up.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400u;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;

// Control styles (low word of the style).
// buttons
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
// The button kinds are numbers, not flags. BS_AUTOCHECKBOX is 3 and so contains this bit; mask
// with BS_TYPEMASK and compare the whole value.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
// From here on the bits lie outside BS_TYPEMASK and combine with a kind: BS_AUTORADIOBUTTON |
// BS_PUSHLIKE is 0x1009, and masking gives 9 back.
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_FLAT = 0x8000;
// edits
inline constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT is zero and cannot be tested with &; left alignment is the absence of this bit and of
// ES_RIGHT.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;
// statics
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
// Five bits wide where buttons use four: BS_TYPEMASK would turn SS_ETCHEDHORZ, 0x0010, into 0,
// which is SS_LEFT.
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;
// combo boxes
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// Holds the bits of both CBS_SIMPLE and CBS_DROPDOWN, so style & CBS_DROPDOWN is true for this
// kind too. Compare style & 0x0003 with the kind wanted.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
// Matters for owner-drawn lists: in Win32, without it such a list keeps the value passed to
// CB_ADDSTRING as item data instead of copying a string.
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
// list boxes
inline constexpr DWORD LBS_NOTIFY = 0x0001;
// List boxes and combo boxes number the same ideas differently: sorting is 0x0002 here and 0x0100
// there, and 0x0100 here is LBS_NOINTEGRALHEIGHT.
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
// trees
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_TRACKSELECT = 0x0200;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;
// An item's state, not a style of the tree: 0x0020 is TVIS_EXPANDED for an item but
// TVS_SHOWSELALWAYS for the control.
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
// list controls
inline constexpr DWORD LVS_ICON = 0x0000;
// The view is a number in the low two bits, so LVS_LIST, 3, is not report plus small icons. Mask
// with 0x0003 before comparing; LVS_ICON is what remains when both bits are clear.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
// progress bars
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;
inline constexpr DWORD PBS_MARQUEE = 0x08;
// spin buttons
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
// date-time pickers
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
// Includes the DTS_UPDOWN bit (0x0008 | 0x0001), so a time picker also passes a test for
// DTS_UPDOWN. Compare all the bits of this value to recognise it.
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
// tab controls
inline constexpr DWORD TCS_BUTTONS = 0x0100;
inline constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;

// ---- notification codes ---------------------------------------------------------
inline constexpr UINT BN_CLICKED = 0;
// Codes are unique within one kind of control only: 5 is also CBN_EDITCHANGE and LBN_KILLFOCUS. A
// handler must know which control sent it.
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
// In Win32 WM_COMMAND carries the code in the high word of wParam and the control id in the low
// word: EN_CHANGE from control 100 is 0x03000064.
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
// Win32 sends this when a choice is accepted and CBN_SELENDCANCEL when it is dismissed;
// CBN_CLOSEUP comes in both cases and does not tell them apart.
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
// Not in step with the combo codes: CBN_SETFOCUS is 3, this is 4.
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;
inline constexpr UINT STN_CLICKED = 0;
inline constexpr UINT STN_DBLCLK = 1;
// Check list box: an item's check changed.
inline constexpr UINT CLBN_CHKCHANGE = 40;
// WM_NOTIFY codes are negative numbers in an unsigned field.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
// As a UINT, -3 is 0xFFFFFFFD. Compare NMHDR::code with these names; a test such as code < 0 is
// never true.
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
// Sent before the switch, with TCN_SELCHANGE after it; in Win32 a nonzero answer to this one keeps
// the current tab.
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);
inline constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-455);
// Win32 sends this for each item whose state changes, so moving the selection reports the item
// that loses it as well as the one that gains it.
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
inline constexpr UINT MCN_SELCHANGE = static_cast<UINT>(-749);
inline constexpr UINT MCN_SELECT = static_cast<UINT>(-746);
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// Positive like the other EN_ codes, yet in Win32 it arrives through WM_NOTIFY and not WM_COMMAND.
inline constexpr UINT EN_LINK = 0x070B;

// Header of every WM_NOTIFY; lParam points to it (or to a larger struct that
// starts with it).
struct NMHDR {
  // Larger notification structs begin with these three fields, so adding or reordering one changes
  // the layout of all of them.
  HWND hwndFrom;
  // Pointer-sized, while control ids are often int: -1 converted from int fills all 64 bits, but
  // converted through UINT first it is 0xFFFFFFFF, and the two do not compare equal.
  UINT_PTR idFrom;
  // Tells which struct lParam really points to; check it before casting to a larger one.
  UINT code;
};
typedef NMHDR* LPNMHDR;

// ---- control messages (sent through SendMessage to controls) --------------------
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_SETMARGINS = 0x00D3;
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_SETMINVISIBLE = 0x1701;
// List boxes have their own ids for what combo boxes do, 0x0180 against 0x0143 for adding a
// string, so a helper for both must choose by control kind.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;
inline constexpr UINT TVM_SELECTITEM = 0x110B;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_SETMARQUEE = WM_USER + 10;

// Check states.
inline constexpr int BST_UNCHECKED = 0;
// Three states, not a boolean: BST_INDETERMINATE is 2 and counts as true in a plain if, so compare
// with this value.
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// List and combo results.
inline constexpr int LB_OKAY = 0;
// Index 0 is a valid first item, so test results against this and not against 0. Kept in a UINT it
// turns into 4294967295, and a < 0 test fails.
inline constexpr int LB_ERR = -1;
inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;

// ---- message boxes --------------------------------------------------------------
inline constexpr UINT MB_OK = 0x00000000u;
// Buttons, icon and default button occupy one hex digit each, so pick one value per group and
// combine them: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124. The three masks take them
// apart again.
inline constexpr UINT MB_OKCANCEL = 0x00000001u;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002u;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003u;
inline constexpr UINT MB_YESNO = 0x00000004u;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005u;
inline constexpr UINT MB_TYPEMASK = 0x0000000Fu;
inline constexpr UINT MB_ICONHAND = 0x00000010u;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020u;
// Has the bits of both MB_ICONHAND and MB_ICONQUESTION, so an icon is found by comparing the value
// under MB_ICONMASK, not by testing single bits.
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030u;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040u;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0u;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000u;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100u;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200u;
inline constexpr UINT MB_DEFMASK = 0x00000F00u;
inline constexpr UINT MB_APPLMODAL = 0x00000000u;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000u;
inline constexpr UINT MB_TASKMODAL = 0x00002000u;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000u;
inline constexpr UINT MB_TOPMOST = 0x00040000u;
// Dialog and message-box results; also the ids of the standard buttons.
inline constexpr int IDOK = 1;
// The ids start at 1, which leaves 0 free to mean that no button was chosen.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
// Control id of statics that need no id.
constexpr int IDC_STATIC = -1;

// ---- virtual keys ---------------------------------------------------------------
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// The Alt key. In Win32 its combinations come as WM_SYSKEYDOWN.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
// Key codes are not characters: 0x25 is the left arrow in WM_KEYDOWN but '%' in WM_CHAR, so check
// the message before comparing wParam.
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F2 = 0x71;
inline constexpr UINT VK_F3 = 0x72;
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_F5 = 0x74;
// Function keys are consecutive, so F6 is VK_F1 + 5, 0x75, and this one is VK_F1 + 11.
inline constexpr UINT VK_F12 = 0x7B;
// Key state bits of mouse messages' wParam.
inline constexpr UINT MK_LBUTTON = 0x0001;
// Bits that occur together, unlike the VK_ codes: the left button with Shift is 0x0005. Test them
// with &.
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// ---- scroll-bar codes -------------------------------------------------------------
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
// In Win32 the high word of wParam holds the thumb position for this code and SB_THUMBPOSITION. It
// has 16 bits, so position 70000 arrives as 4464.
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
// Names a bar, not an action, though the numbers overlap with the codes above: 1 is SB_VERT here
// and SB_LINEDOWN in a scroll message.
inline constexpr UINT SB_HORZ = 0;
inline constexpr UINT SB_VERT = 1;
inline constexpr UINT SB_CTL = 2;
inline constexpr UINT SB_BOTH = 3;

// ---- menus ------------------------------------------------------------------------
inline constexpr UINT MF_STRING = 0x0000;
// The zero values stand for the absence of another flag, so flags & MF_ENABLED is always 0. An
// item is enabled when neither MF_GRAYED nor MF_DISABLED is set.
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
// In Win32 the item's id argument is then the submenu's handle as a number, which HandleValue
// gives.
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// Decides how the number passed with it is read. Without this flag, 2 means the command whose id
// is 2; with it, the third item, counting from 0.
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
// In Win32 this makes the menu call return the chosen command id instead of success, and 0 when
// nothing was chosen, so an item with id 0 could not be told from a dismissal.
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// ---- system metrics -----------------------------------------------------------------
inline constexpr int SM_CXSCREEN = 0;
// The SM_ values are indexes for one query each and must not be combined with |.
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
// Not a metric index: in Win32 it goes to SystemParametersInfo and asks for the screen area that
// taskbars leave free.
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

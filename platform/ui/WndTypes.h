// Structures that window messages carry (creation, owner drawing, sizes,
// placement). Qt-free.
#pragma once

#include "Types.h"
#include "WinTypes.h"

struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char16_t* lpszName;
  const char16_t* lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

// Owner drawing.
enum : UINT {
  ODT_MENU = 1,
  ODT_LISTBOX = 2,
  ODT_COMBOBOX = 3,
  ODT_BUTTON = 4,
  ODT_STATIC = 5,
  ODT_TAB = 101,
  ODA_DRAWENTIRE = 0x0001,
  ODA_SELECT = 0x0002,
  ODA_FOCUS = 0x0004,
  ODS_SELECTED = 0x0001,
  ODS_GRAYED = 0x0002,
  ODS_DISABLED = 0x0004,
  ODS_CHECKED = 0x0008,
  ODS_FOCUS = 0x0010,
  ODS_DEFAULT = 0x0020,
  ODS_COMBOBOXEDIT = 0x1000,
  ODS_HOTLIGHT = 0x0040,
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;  // item index, (UINT)-1 for an empty list or combo
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;  // the restored rectangle, screen coordinates
};

// nCtlColor of WM_CTLCOLOR handlers.
enum : UINT {
  CTLCOLOR_MSGBOX = 0,
  CTLCOLOR_EDIT = 1,
  CTLCOLOR_LISTBOX = 2,
  CTLCOLOR_BTN = 3,
  CTLCOLOR_DLG = 4,
  CTLCOLOR_SCROLLBAR = 5,
  CTLCOLOR_STATIC = 6,
};
constexpr UINT CtlColorTypeOf(UINT message) { return message - WM_CTLCOLORMSGBOX; }
constexpr bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// WM_ACTIVATE states.
enum : UINT {
  WA_INACTIVE = 0,
  WA_ACTIVE = 1,
  WA_CLICKACTIVE = 2,
};

// DM_GETDEFID answers a default button id with this in the high word.
constexpr UINT DC_HASDEFID = 0x534B;

// GetWindow relations.
enum : UINT {
  GW_HWNDFIRST = 0,
  GW_HWNDLAST = 1,
  GW_HWNDNEXT = 2,
  GW_HWNDPREV = 3,
  GW_OWNER = 4,
  GW_CHILD = 5,
};

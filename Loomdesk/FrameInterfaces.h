// What the main frame and the parts that fill it (the tab view, the
// navigation drawer) ask of each other, and the messages between them.
#pragma once

#include "CString.h"
#include "OpenFunctionTab.h"
#include "WinTypes.h"

class CWnd;

// Drawer -> main frame, sent: open the navigation entry of a menu id (wParam) after its checks.
inline constexpr UINT UM_OPEN_FUNCTION_CHECKED = WM_USER + 3;
// Main frame -> view, sent: open or activate the page of a function id (wParam) with its extra (lParam).
inline constexpr UINT UM_VIEW_OPEN_TAB = 0x1416;
// Key filter -> main frame -> view, posted: a key press (virtual-key code in wParam) for the active page.
inline constexpr UINT UM_PAGE_NOTIFY = 0x141C;
// To the main frame, posted: show the warning of a code (wParam) at a tip level (lParam).
inline constexpr UINT UM_SHOW_WARNING = 0x1495;
// End of the frame's creation and navigation settings -> main frame: refill the drawer.
inline constexpr UINT UM_REFRESH_NAVIGATION = 0x1485;

// What the frame asks of the view that fills it (the tab view).
class IFrameView {
 public:
  virtual ~IFrameView() = default;
  virtual int GetTabCount() const = 0;
  // The page window of a tab (null when it has none) and its label.
  virtual CWnd* GetTabPage(int index) const = 0;
  virtual CString GetTabLabel(int index) const = 0;
  // 0: the active tab; 1: every tab but the first and the active one; other: every tab but the first.
  virtual void CloseTabs(int nMode) = 0;
};

// What the frame asks of the navigation pane's content (the drawer).
class INavigationPane {
 public:
  virtual ~INavigationPane() = default;
  virtual void RefreshDrawer() = 0;
};

// What a navigation record opens: a page (kind 1) with its function id and
// extra value, or a command (kind 2) by its id.
struct CNavigationTarget {
  int nFeatureID = 0;
  int nKind = 0;
  UINT nFunctionID = 0;
  LPARAM lExtra = 0;
};

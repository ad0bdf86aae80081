// What the view, the drawer and the navigation checks take from the
// application and the main frame: the session's user rights, the lite mode,
// the global simplified-navigation switch and the frame's status pane. The
// application fills it in after the login; an empty member is a service not
// available yet, and its use is logged.
#pragma once

#include <functional>

#include "CString.h"

struct NavigationContext {
  bool bLiteMode = false;
  // CDBPersonInfoData::HasPermission of the current user.
  std::function<bool(int nFeatureId)> hasPermission;
  // The global setting "简化导航".
  std::function<int()> simplifiedNavigation;
  // CLoomdeskApp::RememberRecentMenu.
  std::function<void(const CString& title)> rememberRecentMenu;
  // The current user's duty (cUserDuty).
  std::function<CString()> userDuty;
  // "用户：id（name）" of the current user; empty without one.
  std::function<CString()> userLabel;
  // Status pane 0 of the main frame.
  std::function<void(const CString& text)> setUserPane;
};

// The one context of the process.
NavigationContext& GetNavigationContext();

// The process-wide table of window handles: numeric handles for the objects
// that receive window messages, with their properties. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

// Whatever receives window messages (the widget layer's CWnd). Called on the
// UI thread only.
class IWindowTarget {
 public:
  virtual ~IWindowTarget() = default;
  // Handles one message and returns its result.
  virtual LRESULT DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Whether the window has no parent (EnumWindows lists only those).
  virtual bool IsTopLevelTarget() const = 0;
};

namespace loom::win {

// Gives the target a new handle. Handles are never reused, so a stale handle
// reaches nothing.
HWND RegisterWindowTarget(IWindowTarget* target);  // target not owned
// Forgets the handle, its properties and its timers.
void UnregisterWindowTarget(HWND hWnd);
// Points an existing handle at another target (a control taken over by a
// member object).
void RetargetWindow(HWND hWnd, IWindowTarget* target);
// The target of a handle, or null. For use on the UI thread.
IWindowTarget* LookupWindowTarget(HWND hWnd);
// Every registered handle, in creation order.
std::vector<HWND> AllWindowHandles();

}  // namespace loom::win

// ---- functions under the platform's names ------------------------------------
BOOL IsWindow(HWND hWnd);

// Window properties: a handle-sized value per window and name.
BOOL SetProp(HWND hWnd, const char16_t* name, HANDLE data);
HANDLE GetProp(HWND hWnd, const char16_t* name);
HANDLE RemoveProp(HWND hWnd, const char16_t* name);

// Calls proc for each top-level window until it returns FALSE.
typedef BOOL (*WNDENUMPROC)(HWND hWnd, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

// The mouse cursor: the system cursors by their ids, and the wait cursor
// shown while a command works. Qt-free.
#pragma once

#include "Types.h"
#include "WinTypes.h"

// The system cursors, as LoadCursor(nullptr, ...) names them.
inline const LPCTSTR IDC_ARROW = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32512));
inline const LPCTSTR IDC_IBEAM = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32513));
inline const LPCTSTR IDC_WAIT = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32514));
inline const LPCTSTR IDC_CROSS = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32515));
inline const LPCTSTR IDC_SIZENWSE = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32642));
inline const LPCTSTR IDC_SIZENESW = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32643));
inline const LPCTSTR IDC_SIZEWE = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32644));
inline const LPCTSTR IDC_SIZENS = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32645));
inline const LPCTSTR IDC_SIZEALL = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32646));
inline const LPCTSTR IDC_NO = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32648));
inline const LPCTSTR IDC_HAND = reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(32649));

// A system cursor (the program's own cursors are not kept here: null).
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
// Shows the cursor over the whole program; returns the one it replaces.
// The arrow gives the windows back their own cursors.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();

// The wait cursor for as long as the object lives.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again (after a message box put the arrow back).
  void Restore();

 private:
  HCURSOR m_previous;
};

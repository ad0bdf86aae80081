// Message boxes with the MB_ flags and ID answers, and the tip that pops up
// in the corner of the desktop. Qt-free.
#pragma once

#include "CString.h"
#include "WinTypes.h"

// A modal message box owned by the window (or the active window); returns the
// ID of the button chosen (IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY,
// IDIGNORE). A null caption shows the application's title.
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

namespace loom::ui {

// The title of message boxes without a caption ("Loomdesk" until set).
void SetAppTitle(const CString& title);
CString GetAppTitle();

// The tip in the bottom-right corner of the desktop: the text on a panel
// whose colour follows the level (0 information, 1 warning, other error),
// closing by itself after closeMs (or on a click). Tips stack upwards.
void ShowCornerTip(const CString& text, int level, int closeMs);
// The tips on screen now (for tests), newest last.
int CornerTipCount();

}  // namespace loom::ui

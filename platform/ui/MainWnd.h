// The program's main window: the window that takes the program-wide requests
// (opening a page, an expired session). Set by the main frame when it exists.
#pragma once

class CWnd;

// Null while the program has no main window.
CWnd* AfxGetMainWnd();
// pWnd is not owned; null clears it.
void AfxSetMainWnd(CWnd* pWnd);

/*
 * Sets up the runtime class data and empty message maps of CDocument and CView, and keeps the main
 * window pointer.
 */
#include "View.h"

#include "MainWnd.h"

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()

namespace {
CWnd* g_pMainWnd = nullptr;  // not owned
}

CWnd* AfxGetMainWnd() { return g_pMainWnd; }
void AfxSetMainWnd(CWnd* pWnd) { g_pMainWnd = pWnd; }

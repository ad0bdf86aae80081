#include "OpenFunctionTab.h"

#include <glog/logging.h>

#include "FrameWnd.h"
#include "Wnd.h"

void OpenFunctionTab(WPARAM nFunctionId, LPARAM extra) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) {
    LOG(WARNING) << "no main window to open function " << nFunctionId;
    return;
  }
  // Sent, not posted: the extra may point into the caller's stack.
  main->SendMessage(UM_OPEN_FUNCTION, nFunctionId, extra);
}

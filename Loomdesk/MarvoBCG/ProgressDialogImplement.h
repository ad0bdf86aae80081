// The process-wide wait box of long operations on the UI thread. A dialog
// takes CProgressDialog_Implement as an extra base, shows the box with
// ShowWaitBox, calls CancelWaitBox when its work is done, and answers
// UM_WAIT_BOX_POLL with EndGlobalWaitBox; a small thread sends that message
// every 100 ms until the box is gone. When the poll window is destroyed first,
// the box still closes if a close was asked (or the user cancelled), and a
// box no window polls any more is replaced by the next ShowWaitBox.
#pragma once

#include "BCGPProgressDlg.h"
#include "Wnd.h"

inline constexpr UINT UM_WAIT_BOX_POLL = 0x1447;

class CProgressDialog_Implement {
 public:
  virtual ~CProgressDialog_Implement() = default;
  // Shows the box with the caption and "请稍候..." (parent null: the main
  // window) and starts polling pollWindow; a box already shown is focused
  // instead and keeps its caption, unless its poll window is gone.
  virtual void ShowWaitBox(const CString& strCaption, HWND hPollWindow, CWnd* pParent);
  // Asks the box to close at the next poll.
  virtual void CancelWaitBox();
};

// The poll step: 0 keeps waiting; 1 when the box is gone or has been closed
// now (done non-zero, the user's cancel or CancelWaitBox). lParam is not read.
LRESULT EndGlobalWaitBox(WPARAM done, LPARAM lParam);

// The poll thread's body: sends UM_WAIT_BOX_POLL to the window until it
// answers non-zero or is no longer a window. Returns 0.
UINT WaitBoxPollThread(HWND hPollWindow);

namespace loom::waitbox {
// The box shown (null when none); owned by the wait box.
CBCGPProgressDlg* CurrentBox();
// The close request: 1 asks the box to end, 0 while it is shown.
int CancelFlag();
// The poll threads still running.
int RunningPollThreads();
}  // namespace loom::waitbox

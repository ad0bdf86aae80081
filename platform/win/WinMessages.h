// Sending, posting and registering window messages. Qt-free.
//
// Qt's event loop is the message loop: posted messages are delivered on the
// UI thread (the thread of the application object) in the order posted.
#pragma once

#include <chrono>
#include <functional>

#include "Types.h"
#include "WinTypes.h"

// A message as the message loop sees it, for PreTranslateMessage.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;  // cursor position, screen coordinates
};
typedef MSG* LPMSG;

// Queues the message for the window; safe from any thread. FALSE when the
// handle is not a window or no application object exists. A message whose
// window is gone by the time it is delivered is dropped.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Handles the message and returns its result. On the UI thread the window
// handles it at once. From another thread the call waits until the UI thread
// has handled it; if the UI thread does not pick it up within the send
// pick-up bound (it is blocked and not running events), the message is
// abandoned, never delivered, and the result is 0.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The id of a message known by name, from 0xC000 on; the same name always
// gives the same id in a process. 0 for an empty name.
UINT RegisterWindowMessage(const char16_t* name);

namespace loom::win {

// True on the thread of the application object, and on any thread while no
// application object exists.
bool IsUiThread();

// How long a cross-thread SendMessage (or CallOnUiThread) waits for the UI
// thread to start handling it. Returns the previous bound.
std::chrono::milliseconds SetSendPickupBound(std::chrono::milliseconds bound);

// Runs fn on the UI thread and returns when it has run, as SendMessage does
// (at once on the UI thread). False when the UI thread did not pick it up
// within the bound: fn then never runs.
bool CallOnUiThread(const std::function<void()>& fn);

// Runs fn on the UI thread later, in order with posted messages; false when
// no application object exists.
bool PostToUiThread(std::function<void()> fn);

}  // namespace loom::win

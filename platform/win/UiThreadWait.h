// Waiting on the UI thread without freezing it. Qt-free.
#pragma once

#include <functional>

namespace loom::win {

// Runs work to completion and returns when it is done. Called on the UI
// thread while an application object exists, it runs work on a worker thread
// (kept for the next wait, so a wait starts no thread). Work that ends within a fraction of a millisecond is waited
// for without running events; longer work is waited for in a local event loop that leaves user input queued: posted
// and sent messages, timers and painting go on (a loading dialog keeps drawing), clicks and keys wait until the work
// is done. Anywhere else it just calls work. An exception thrown by work is rethrown here.
void RunBlockingOffUiThread(std::function<void()> work);

// True while the UI thread is inside RunBlockingOffUiThread.
bool IsUiThreadWaiting();

}  // namespace loom::win

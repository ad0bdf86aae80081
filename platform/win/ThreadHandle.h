// Threads named by handles, waited for and closed as the platform's are: the handle of a
// thread stays valid until CloseHandle, whether the thread has ended or not.
#pragma once

#include <functional>

#include "WinTypes.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

namespace loom::win {

// Runs the body on a new thread; its handle, which the caller closes, or null when no thread
// could start.
HANDLE BeginThreadHandle(std::function<void()> body);

}  // namespace loom::win

// WAIT_OBJECT_0 once the handle's thread has ended, WAIT_TIMEOUT when it has not within the
// time, WAIT_FAILED for a handle that names no thread.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Frees the handle; a thread still running goes on without it.
BOOL CloseHandle(HANDLE handle);

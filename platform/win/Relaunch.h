// Starting a program again once a process has ended: a copy started while
// the running one still holds the single-instance lock would only bring that
// one to the front.
#pragma once

#include <sys/types.h>

#include <vector>

#include "CString.h"
#include "Process.h"

namespace loom::win {

// Starts the program with the arguments as soon as process waitFor has
// ended (at once when it is not running). The program's path and arguments
// are handed on as arguments, never as shell text. An empty handle when the
// waiting process could not be started.
ProcessHandle StartProcessWhenEnded(pid_t waitFor, const CString& program, const std::vector<CString>& arguments);

// The running process's id.
pid_t CurrentProcessId();

}  // namespace loom::win

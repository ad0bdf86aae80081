#pragma once
// Starting and ending other programs, the file version of a program, and the event loop of
// a program without windows of its own yet.

#include <sys/types.h>

#include <memory>
#include <utility>
#include <vector>

#include "CString.h"

namespace loom::win {

// A started program; the handle ends the process on Terminate, never on destruction.
struct ProcessHandle {
  pid_t pid = 0;
  explicit operator bool() const { return pid > 0; }
};

// Starts the program with the arguments (no shell is involved); an empty handle on failure.
ProcessHandle StartProcess(const CString& program, const std::vector<CString>& arguments);
// The parent's ends of a started program's standard input and output; closed with the object.
struct ProcessPipes {
  int input = -1;   // write end of the program's standard input
  int output = -1;  // read end of its standard output
  ProcessPipes() = default;
  ProcessPipes(const ProcessPipes&) = delete;
  ProcessPipes& operator=(const ProcessPipes&) = delete;
  ~ProcessPipes();
  void CloseInput();
};
// As above, the program's standard input and output connected to `pipes`.
ProcessHandle StartProcess(const CString& program, const std::vector<CString>& arguments, ProcessPipes& pipes);
// Ends the process (SIGTERM) and waits for it; TRUE when it is gone.
bool TerminateProcess(ProcessHandle& process);
// TRUE while the process runs.
bool IsProcessRunning(ProcessHandle& process);

// Waits for the process to end; its exit code (-1 when it did not end normally or cannot be
// waited for).
int WaitForProcessExit(ProcessHandle& process);

// The file version of a program: the first line of the version file beside it ("<path>.version"),
// trimmed; empty when there is none.
CString GetFileVersionOf(const CString& programPath);
// The named values ("FileVersion", "ProductVersion", ...) of the version file beside a file:
// its "key=value" lines after the first. FALSE when the file has no version file.
bool ReadFileVersionValues(const CString& filePath, std::vector<std::pair<CString, CString>>& values);

// The full path of the running program.
CString GetModuleFileName();

// The process's event loop (created when none exists yet) for the parts that need one before
// any window does: the single-instance socket and the timers. `withWindows` makes it the
// loop of a program with windows; without a display they are drawn offscreen (logged).
class ProcessEventLoop {
 public:
  ProcessEventLoop(int& argc, char** argv, bool withWindows = false);
  ~ProcessEventLoop();
  // Handles what is pending, for at most the milliseconds given.
  void ProcessEvents(int maxMs = 0);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace loom::win

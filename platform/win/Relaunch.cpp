/*
 * Starts a program by way of a small shell script that first waits for another process to end.
 */
#include "Relaunch.h"

#include <unistd.h>

namespace loom::win {

// "relaunch" fills $0 and the pid $1; after the shift, "$@" is the program and its arguments. The
// exec keeps the shell's process id.
ProcessHandle StartProcessWhenEnded(pid_t waitFor, const CString& program, const std::vector<CString>& arguments) {
  // The waiting shell polls the process and then becomes the program.
  std::vector<CString> shellArguments{
      u"-c", u"while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; shift; exec \"$@\"", u"relaunch"};
  CString pid;
  pid.Format(u"%d", static_cast<int>(waitFor));
  shellArguments.push_back(pid);
  shellArguments.push_back(program);
  shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
  return StartProcess(u"/bin/sh", shellArguments);
}

pid_t CurrentProcessId() { return ::getpid(); }

}  // namespace loom::win

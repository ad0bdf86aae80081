#pragma once
// Fatal-signal handling: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT the handler writes a
// dump file (the signal, the faulting address and a backtrace), runs the program's last
// action when it safely can, and ends the process with the signal's default action.

namespace loom::win {

// The dump file is created anew (an older one replaced) at dumpPath, a relative path landing
// in the current folder. lastAction may be null; it runs after the dump is written, under a
// watchdog of a few seconds so that a hanging action cannot keep the process alive.
void InstallCrashHandler(const char* dumpPath, void (*lastAction)());

}  // namespace loom::win

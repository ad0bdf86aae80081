#include "CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace loom::win {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr unsigned kLastActionSeconds = 5;
// Set once by InstallCrashHandler at start-up, before any thread starts; the
// handler only reads them, on whichever thread faults.
char g_dumpPath[4096];
void (*g_lastAction)() = nullptr;
volatile sig_atomic_t g_inHandler = 0;

// Async-signal-safe writes of texts and numbers.
void PutText(int fd, const char* text) {
  const size_t n = std::strlen(text);
  if (n) [[maybe_unused]]
    ssize_t w = write(fd, text, n);
}
void PutNumber(int fd, unsigned long long value, unsigned base) {
  char digits[32];
  int i = sizeof(digits) - 1;
  digits[i] = '\0';
  do {
    digits[--i] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value && i > 0);
  PutText(fd, digits + i);
}

void WriteDump(int sig, const siginfo_t* info) {
  const int fd = open(g_dumpPath, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return;
  PutText(fd, "signal: ");
  PutNumber(fd, static_cast<unsigned>(sig), 10);
  PutText(fd, " (");
  PutText(fd, sigabbrev_np(sig) ? sigabbrev_np(sig) : "?");
  PutText(fd, ")\naddress: 0x");
  PutNumber(fd, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
  PutText(fd, "\npid: ");
  PutNumber(fd, static_cast<unsigned>(getpid()), 10);
  PutText(fd, "\nbacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  if (!g_inHandler) {
    g_inHandler = 1;
    WriteDump(sig, info);
    if (g_lastAction) {
      // A last action that hangs is ended by the alarm's default action.
      signal(SIGALRM, SIG_DFL);
      alarm(kLastActionSeconds);
      g_lastAction();
      alarm(0);
    }
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void InstallCrashHandler(const char* dumpPath, void (*lastAction)()) {
  std::strncpy(g_dumpPath, dumpPath ? dumpPath : "crash.dmp", sizeof(g_dumpPath) - 1);
  g_lastAction = lastAction;
  // backtrace loads its unwinder on first use; do it now, not inside the handler.
  void* warm[1];
  backtrace(warm, 1);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

}  // namespace loom::win

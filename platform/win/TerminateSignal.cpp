/*
 * Turns SIGTERM and SIGINT into a WM_CLOSE for the main window. The signal handler only writes the
 * signal number to a socket pair; a notifier reads it on the event loop, where ordinary code may
 * run.
 */
#include "TerminateSignal.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include <glog/logging.h>

#include "MainWindow.h"
#include "WinMessages.h"

namespace loom::win {

namespace {

// The handler writes to [0] and the notifier reads from [1]; a [0] that is not negative also marks
// the handling as installed.
int g_pipe[2] = {-1, -1};

void OnSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

}  // namespace

void CloseMainWindowOnTerminate() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || g_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) {
    LOG(ERROR) << "no handling of SIGTERM: socketpair failed";
    return;
  }
  auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
    char byte = 0;
    if (::read(g_pipe[1], &byte, 1) != 1) return;
    const int signal = static_cast<unsigned char>(byte);
    const HWND main = GetMainWindowHandle();
    if (!main) {
      // With the default action restored, raise ends the process by the signal itself.
      std::signal(signal, SIG_DFL);
      std::raise(signal);
      return;
    }
    LOG(INFO) << "signal " << signal << ": closing the main window";
    ::PostMessage(main, WM_CLOSE, 0, 0);
  });
  // Installed last, so the handler finds the sockets ready.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace loom::win

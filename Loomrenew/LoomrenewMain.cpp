/*
 * Runs the updater process: points the standard streams at /dev/null, prepares curl and the event
 * loop, and lets CLoomrenewApp decide whether to stay in the loop or leave with 0.
 */
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>

#include "FileHelpers.h"
#include "LoomrenewApp.h"
#include "LoomrenewUi.h"
#include "Process.h"

namespace {

// A resident updater never holds its starter's pipes or terminal.
void StreamsToNull() {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, fd);
  ::close(null);
}

}  // namespace

int LoomrenewMain(int argc, char** argv, const CString& installFolder) {
  StreamsToNull();
  // Done before InitInstance can start the check thread, as curl's global set-up belongs ahead of
  // other threads.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::vector<CString> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  loom::win::ProcessEventLoop loop(argc, argv, true);
  CLoomrenewApp app;
  CLoomrenewUi ui;
  // _Exit ends the process from whichever thread calls it, without running destructors or exit
  // handlers.
  if (!app.InitInstance(installFolder, arguments, ui, [] { std::_Exit(0); })) return 0;
  return QCoreApplication::exec();
}

CString InstallationFolderOfProgram() {
  const CString program = loom::win::GetModuleFileName();
  const int slash = program.ReverseFind(u'/');
  return slash > 0 ? program.Left(slash) : CString(u".");
}

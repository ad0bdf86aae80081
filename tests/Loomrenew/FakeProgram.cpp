// Stands in for the main program on a temporary installation: appends its pid to
// "<its path>.started" and waits until it is ended. With RENEW_FAKE_IGNORES_CLOSE set it ignores
// a request to close (SIGTERM), as a program busy with unsaved work may.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

int main(int, char** argv) {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = '\0';
  if (::getenv("RENEW_FAKE_IGNORES_CLOSE")) ::signal(SIGTERM, SIG_IGN);
  std::ofstream(std::string(path) + ".started", std::ios::app) << ::getpid() << "\n";
  (void)argv;
  for (;;) ::pause();
}

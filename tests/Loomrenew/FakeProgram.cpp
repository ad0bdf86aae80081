// Stands in for the main program on a temporary installation: appends its pid to
// "<its path>.started" and waits until it is ended.
#include <unistd.h>

#include <fstream>
#include <string>

int main(int, char** argv) {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = '\0';
  std::ofstream(std::string(path) + ".started", std::ios::app) << ::getpid() << "\n";
  (void)argv;
  for (;;) ::pause();
}

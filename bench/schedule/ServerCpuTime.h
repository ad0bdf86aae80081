#pragma once
// The CPU time a process has used so far, for the benchmarks that time loomserve's share on a
// shared machine (where the real time also holds the waits for a core).
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

// The process's user and system time so far, in milliseconds (0 when it cannot be read).
inline double ServerCpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // From the state on, utime and stime are the 12th and 13th fields.
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i == 11) user = std::stoull(field);
    if (i == 12) system = std::stoull(field);
  }
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Stands in for the program under scripts/start: each copy notes whether loomserve listens on
// $LOOMSERVE_PORT, starts the updater $LOGOUT_COPY_UPDATER when set (as the program starts its
// updater, left running), then logs out as the program does (a copy that starts once this one
// has ended), until $LOGOUT_COPIES copies have run. The notes go to "<its path>.copies".
// With $LOGOUT_COPY_HOLD set it is a copy outside the run instead: it waits, at most two
// minutes, until that file exists and ends without a note.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Process.h"
#include "Relaunch.h"

namespace {

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

int CountLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

}  // namespace

int main() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return 1;
  path[length] = '\0';
  if (const char* hold = std::getenv("LOGOUT_COPY_HOLD")) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(hold) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
  }
  if (const char* updater = std::getenv("LOGOUT_COPY_UPDATER")) {
    if (!loom::win::StartProcess(CString(updater), {CString(u"600")})) return 1;
  }
  const char* port = std::getenv("LOOMSERVE_PORT");
  const char* copies = std::getenv("LOGOUT_COPIES");
  if (!port || !copies) return 1;
  const std::string notes = std::string(path) + ".copies";
  const int copy = CountLines(notes) + 1;
  std::ofstream(notes, std::ios::app) << copy << (Listening(std::atoi(port)) ? " up" : " down") << "\n";
  if (copy < std::atoi(copies) && !loom::win::StartProcessWhenEnded(loom::win::CurrentProcessId(), CString(path), {}))
    return 1;
  return 0;
}

// scripts/start with a stand-in program that logs out again and again: the loomserve it started
// stays up for every copy and stops once the last copy has ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Process.h"
#include "TempFolder.h"
#include "WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using loom::testing::WaitUntil;

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd >= 0) ::close(fd);
    return 0;
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return connected;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StartScriptTest, TheServiceStaysForEveryLogoutAndStopsAfterTheLastCopy) {
  constexpr int kCopies = 20;
  TempFolder folder;
  const fs::path& root = folder.Path();
  const fs::path build = root / "build";
  fs::create_directories(build / "service");
  fs::create_directories(build / "Loomdesk");
  fs::create_symlink(LOOMSERVE_BINARY, build / "service" / "loomserve");
  const fs::path program = build / "Loomdesk" / "Loomdesk";
  fs::copy_file(LOGOUT_COPY_PROGRAM, program);
  fs::permissions(program, fs::perms::owner_all);
  const int port = FreePort();
  ASSERT_GT(port, 0);
  ::setenv("LOOMDESK_BUILD_DIR", build.c_str(), 1);
  ::setenv("LOOMDESK_DATA_ROOT", (root / "program").c_str(), 1);
  ::setenv("LOOMSERVE_DATA", (root / "data").c_str(), 1);
  ::setenv("LOOMSERVE_PORT", std::to_string(port).c_str(), 1);
  ::setenv("LOGOUT_COPIES", std::to_string(kCopies).c_str(), 1);
  ::setenv("LD_LIBRARY_PATH", LOGOUT_COPY_LIBRARIES, 1);  // the copy is away from its libraries
  loom::win::ProcessHandle script = loom::win::StartProcess(u"/bin/bash", {CString(START_SCRIPT)});
  ASSERT_TRUE(script);
  const fs::path notes = program.string() + ".copies";
  EXPECT_TRUE(WaitUntil([&] { return Lines(notes).size() >= kCopies; }, std::chrono::minutes(1)));
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(script); }, std::chrono::minutes(1)));
  const std::vector<std::string> lines = Lines(notes);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kCopies));
  for (int copy = 1; copy <= kCopies; ++copy)
    EXPECT_EQ(lines[copy - 1], std::to_string(copy) + " up") << "loomserve had stopped";
  EXPECT_TRUE(WaitUntil([&] { return !Listening(port); })) << "loomserve still runs after the last copy";
  if (loom::win::IsProcessRunning(script)) loom::win::TerminateProcess(script);
}

}  // namespace

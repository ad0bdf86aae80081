// A forced crash writes the dump, runs the last action and ends by the signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CrashHandler.h"

namespace fs = std::filesystem;

namespace {

void TouchMarker() {
  const int fd = open("last-action.txt", O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] ssize_t n = write(fd, "logout\n", 7);
    close(fd);
  }
}

// Runs a child in the folder that installs the handler and dies by the signal; its exit status.
int CrashChild(const fs::path& folder, int sig) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(99);
    loom::win::InstallCrashHandler("loomdesk.dmp", TouchMarker);
    if (sig == SIGSEGV) {
      volatile int* volatile bad = reinterpret_cast<int*>(0x10);
      *bad = 1;
    }
    raise(sig);
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string Read(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CrashHandler, ForcedCrashWritesTheDump) {
  const fs::path folder = fs::temp_directory_path() / ("loomdesk-crash-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const int status = CrashChild(folder, SIGSEGV);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const std::string dump = Read(folder / "loomdesk.dmp");
  EXPECT_NE(dump.find("signal: 11 (SEGV)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("address: 0x10\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
  EXPECT_GT(dump.size(), dump.find("backtrace:\n") + 11);  // at least one frame
  EXPECT_EQ(Read(folder / "last-action.txt"), "logout\n");

  // A second crash leaves only its own dump.
  const int again = CrashChild(folder, SIGABRT);
  ASSERT_TRUE(WIFSIGNALED(again));
  EXPECT_EQ(WTERMSIG(again), SIGABRT);
  const std::string second = Read(folder / "loomdesk.dmp");
  EXPECT_NE(second.find("signal: 6 (ABRT)"), std::string::npos) << second;
  EXPECT_EQ(second.find("SEGV"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace

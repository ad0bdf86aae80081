// scripts/start with a stand-in program that logs out again and again: the loomserve it started
// stays up for every copy and stops once the last copy has ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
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
  // The port in the address is still zero here, which lets the kernel pick a free one; getsockname
  // then writes the picked port back into the address.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd >= 0) ::close(fd);
    // Zero stands for failure, and SetUp's ASSERT_GT stops the test on it.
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
  // A completed connect is the proof that somebody listens; a refused one counts as not listening,
  // as does a failed socket.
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

// The program's processes whose program file is `program` (the copies' own updater included).
std::vector<pid_t> ProcessesOf(const fs::path& program) {
  std::vector<pid_t> found;
  std::error_code error;
  // With the error_code overload a /proc that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Process folders have purely numeric names; skipping entries such as "self" or "meminfo" also
    // keeps stoi below from throwing.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    // The link of a process that has just ended or belongs to another user may be unreadable; the
    // result is then an empty path, which does not match.
    if (fs::read_symlink(entry.path() / "exe", unreadable) == program) found.push_back(std::stoi(name));
  }
  return found;
}

// A build folder with loomserve and the stand-in program, and the script's settings.
class StartScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(build / "service");
    fs::create_directories(build / "Loomdesk");
    fs::create_symlink(LOOMSERVE_BINARY, build / "service" / "loomserve");
    fs::copy_file(LOGOUT_COPY_PROGRAM, program);
    fs::permissions(program, fs::perms::owner_all);
    port = FreePort();
    ASSERT_GT(port, 0);
    ::setenv("LOOMDESK_BUILD_DIR", build.c_str(), 1);
    ::setenv("LOOMDESK_DATA_ROOT", (root / "program").c_str(), 1);
    ::setenv("LOOMSERVE_DATA", (root / "data").c_str(), 1);
    ::setenv("LOOMSERVE_PORT", std::to_string(port).c_str(), 1);
    ::setenv("LD_LIBRARY_PATH", LOGOUT_COPY_LIBRARIES, 1);  // the copy is away from its libraries
    ::unsetenv("LOGOUT_COPY_UPDATER");
    ::unsetenv("LOGOUT_COPY_HOLD");
  }
  void TearDown() override {
    // The script is still running here if an assertion left the test early.
    if (script && loom::win::IsProcessRunning(script)) loom::win::TerminateProcess(script);
    // Updaters sleep for 600 s and would outlive the test, so whatever still runs from this
    // folder's updater file is ended.
    for (pid_t pid : ProcessesOf(updater)) ::kill(pid, SIGTERM);
  }
  void StartScript(int copies) {
    ::setenv("LOGOUT_COPIES", std::to_string(copies).c_str(), 1);
    script = loom::win::StartProcess(u"/bin/bash", {CString(START_SCRIPT)});
    ASSERT_TRUE(script);
  }
  std::vector<std::string> Notes() const { return Lines(program.string() + ".copies"); }

  // Members are initialised in the order they are declared, so folder must stay before root, root
  // before build, and build before the two paths under it.
  TempFolder folder;
  const fs::path root = folder.Path();
  const fs::path build = root / "build";
  const fs::path program = build / "Loomdesk" / "Loomdesk";
  const fs::path updater = build / "Loomdesk" / "Loomrenew";
  int port = 0;
  loom::win::ProcessHandle script;
};

TEST_F(StartScriptTest, TheServiceStaysForEveryLogoutAndStopsAfterTheLastCopy) {
  constexpr int kCopies = 20;
  StartScript(kCopies);
  // The wait is for at least kCopies notes, so a surplus copy ends it too and is then caught by
  // the exact count below.
  EXPECT_TRUE(WaitUntil([&] { return Notes().size() >= kCopies; }, std::chrono::minutes(1)));
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(script); }, std::chrono::minutes(1)));
  // Read again after the script has ended, so that a late note is counted as well.
  const std::vector<std::string> lines = Notes();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kCopies));
  // A copy numbers itself by the lines already there plus one, so lines[0] must be "1 up" and
  // lines[19] "20 up".
  for (int copy = 1; copy <= kCopies; ++copy)
    EXPECT_EQ(lines[copy - 1], std::to_string(copy) + " up") << "loomserve had stopped";
  EXPECT_TRUE(WaitUntil([&] { return !Listening(port); })) << "loomserve still runs after the last copy";
}

TEST_F(StartScriptTest, TheUpdatersTheCopiesStartedEndWithTheRun) {
  constexpr int kCopies = 3;
  // The stand-in updater sleeps for as long as it is told (600 s).
  fs::copy_file("/bin/sleep", updater);
  ::setenv("LOGOUT_COPY_UPDATER", updater.c_str(), 1);
  // An updater of another run of the same folder is not this run's to end.
  ::unsetenv("LOGOUT_COPIES");
  // This updater starts while LOGOUT_COPIES is unset and StartScript sets it afterwards, so it
  // runs the same file with the same argument as the run's updaters but in a different
  // environment.
  loom::win::ProcessHandle other = loom::win::StartProcess(CString(updater.string()), {CString(u"600")});
  ASSERT_TRUE(other);
  StartScript(kCopies);
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(script); }, std::chrono::minutes(1)));
  ASSERT_EQ(Notes().size(), static_cast<size_t>(kCopies));
  // The exact list fails both ways: when one of the three updaters of the run is left over, and
  // when the other run's updater was ended with them.
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(updater) == std::vector<pid_t>{other.pid}; }))
      << ProcessesOf(updater).size() << " updaters left after the run";
  EXPECT_TRUE(loom::win::IsProcessRunning(other));
  loom::win::TerminateProcess(other);
}

TEST_F(StartScriptTest, ACopyOfTheProgramOutsideTheRunDoesNotHoldIt) {
  // A copy of the same program file on other data, started apart from the script.
  const fs::path release = root / "release";
  ::setenv("LOGOUT_COPY_HOLD", release.c_str(), 1);
  ::setenv("LOOMDESK_DATA_ROOT", (root / "other").c_str(), 1);
  // The hold file and the other data root apply to this process alone; both are put back before
  // StartScript, or the script's own copies would wait for the file too.
  loom::win::ProcessHandle other = loom::win::StartProcess(CString(program.string()), {});
  ASSERT_TRUE(other);
  ::unsetenv("LOGOUT_COPY_HOLD");
  ::setenv("LOOMDESK_DATA_ROOT", (root / "program").c_str(), 1);
  StartScript(2);
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(script); }, std::chrono::minutes(1)))
      << "the run waits for a copy it did not start";
  // The held copy returns before it reaches the notes, so two lines are the run's own two copies.
  EXPECT_EQ(Notes().size(), 2u);
  EXPECT_TRUE(WaitUntil([&] { return !Listening(port); }));
  EXPECT_TRUE(loom::win::IsProcessRunning(other));
  // The held copy polls for the file's existence every 100 ms, so creating it is enough to let it
  // end.
  std::ofstream(release).put('\n');
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(other); }));
}

}  // namespace

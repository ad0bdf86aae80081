// Starting the program again only once the running copy has ended.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "Process.h"
#include "Relaunch.h"
#include "WaitUntil.h"

namespace {

using loom::testing::WaitUntil;

namespace fs = std::filesystem;

TEST(RelaunchTest, TheNewCopyStartsOnlyAfterTheOldOneEnded) {
  const fs::path root = fs::temp_directory_path() / ("loom_relaunch_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path marker = root / "新 copy's mark";  // blanks and quotes stay one argument
  loom::win::ProcessHandle old = loom::win::StartProcess(u"/bin/sleep", {u"600"});
  ASSERT_TRUE(old);
  const pid_t oldPid = old.pid;
  loom::win::ProcessHandle waiter =
      loom::win::StartProcessWhenEnded(oldPid, u"/usr/bin/touch", {CString(marker.string())});
  ASSERT_TRUE(waiter);
  EXPECT_TRUE(loom::win::IsProcessRunning(waiter));  // the old copy still runs
  EXPECT_FALSE(fs::exists(marker));
  // The old copy ends (and is reaped, so that it is gone, not a zombie).
  EXPECT_TRUE(loom::win::TerminateProcess(old));
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }));
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(waiter); }));

  // A process that has ended already: the program starts at once.
  const fs::path second = root / "second";
  loom::win::ProcessHandle ended = loom::win::StartProcess(u"/bin/true", {});
  ASSERT_TRUE(ended);
  const pid_t endedPid = ended.pid;
  ASSERT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(ended); }));
  loom::win::ProcessHandle now =
      loom::win::StartProcessWhenEnded(endedPid, u"/usr/bin/touch", {CString(second.string())});
  ASSERT_TRUE(now);
  EXPECT_TRUE(WaitUntil([&] { return !loom::win::IsProcessRunning(now); }));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(loom::win::CurrentProcessId(), ::getpid());
  fs::remove_all(root);
}

}  // namespace

// Starting the program again only once the running copy has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "Relaunch.h"

namespace {

namespace fs = std::filesystem;

TEST(RelaunchTest, TheNewCopyStartsOnlyAfterTheOldOneEnded) {
  const fs::path root = fs::temp_directory_path() / ("loom_relaunch_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path marker = root / "新 copy's mark";  // blanks and quotes stay one argument
  loom::win::ProcessHandle old = loom::win::StartProcess(u"/bin/sleep", {u"1"});
  ASSERT_TRUE(old);
  loom::win::ProcessHandle waiter =
      loom::win::StartProcessWhenEnded(old.pid, u"/usr/bin/touch", {CString(marker.string())});
  ASSERT_TRUE(waiter);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(fs::exists(marker));  // the old copy still runs
  // Reap the old copy so that it is gone, not a zombie.
  while (loom::win::IsProcessRunning(old)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 50 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(fs::exists(marker));
  while (loom::win::IsProcessRunning(waiter)) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  // A process that has ended already: the program starts at once.
  const fs::path second = root / "second";
  loom::win::ProcessHandle ended = loom::win::StartProcess(u"/bin/true", {});
  ASSERT_TRUE(ended);
  const pid_t endedPid = ended.pid;
  while (loom::win::IsProcessRunning(ended)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  loom::win::ProcessHandle now = loom::win::StartProcessWhenEnded(endedPid, u"/usr/bin/touch", {CString(second.string())});
  ASSERT_TRUE(now);
  while (loom::win::IsProcessRunning(now)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(loom::win::CurrentProcessId(), ::getpid());
  fs::remove_all(root);
}

}  // namespace

// Starting and ending programs, and their file versions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Process.h"
#include "WaitUntil.h"

namespace fs = std::filesystem;
using namespace loom::win;

TEST(Process, StartTerminateAndFinish) {
  ProcessHandle sleeper = StartProcess(CString("/bin/sleep"), {CString("30")});
  ASSERT_TRUE(sleeper);
  EXPECT_TRUE(IsProcessRunning(sleeper));
  EXPECT_TRUE(TerminateProcess(sleeper));
  // Ending the process also clears the handle passed in, so it then tests as false and counts as
  // not running.
  EXPECT_FALSE(sleeper);
  EXPECT_FALSE(IsProcessRunning(sleeper));

  // Either outcome passes: an empty handle at once, or a child that soon ends by itself.
  ProcessHandle missing = StartProcess(CString("/no/such/program"), {});
  if (missing) {  // posix_spawn may report a missing program only through the child's exit
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return !IsProcessRunning(missing); }));
  }
}

TEST(Process, FileVersionFromTheVersionFile) {
  // The process id in the name keeps test runs at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("loomdesk-proc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const CString program = CString((dir / "Loomrenew").string());
  // Without a version file the result is an empty string.
  EXPECT_EQ(GetFileVersionOf(program), CString());
  // Only the first line counts, and its surrounding spaces are trimmed.
  std::ofstream(dir / "Loomrenew.version") << " 1.0.0.3 \nignored\n";
  EXPECT_EQ(GetFileVersionOf(program), CString("1.0.0.3"));
  fs::remove_all(dir);
  EXPECT_FALSE(GetModuleFileName().IsEmpty());
}

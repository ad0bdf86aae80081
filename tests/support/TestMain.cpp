// The main of every test program. The program works in a temporary folder of its own: TMPDIR
// names it for the program and for everything it starts, so tests running side by side, or beside
// other programs writing into the system's temporary folder, never see each other's files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  std::error_code error;
  std::string folder = (std::filesystem::temp_directory_path(error) / "loom-test-XXXXXX").string();
  if (error || ::mkdtemp(folder.data()) == nullptr || ::setenv("TMPDIR", folder.c_str(), 1) != 0) {
    std::fprintf(stderr, "no temporary folder of the test's own\n");
    return 1;
  }
  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(folder, error);
  // The results are out: the program ends here, without the static destructors of the windows and
  // services its tests left, whose order against the toolkit's own is not the tests' to choose.
  std::fflush(nullptr);
  std::_Exit(result);
}

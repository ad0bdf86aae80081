// The program as ./run starts it: start-up up to the step that exists, a clean end, the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  int status;
  std::string out;
};

ProgramRun RunProgram(const fs::path& dataRoot, const fs::path& cwd, const std::string& args) {
  const char* bin = std::getenv("LOOMDESK_BINARY_DIR");
  const std::string program = std::string(bin ? bin : ".") + "/Loomdesk/Loomdesk";
  const std::string command = "cd '" + cwd.string() + "' && LOOMDESK_DATA_ROOT='" + dataRoot.string() + "' '" +
                              program + "' " + args + " 2>&1";
  ProgramRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  run.status = pclose(pipe);
  return run;
}

std::string ReadAll(const fs::path& folder) {
  std::string all;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file() || e.is_symlink()) continue;
    std::ifstream f(e.path());
    std::stringstream s;
    s << f.rdbuf();
    all += s.str();
  }
  return all;
}

TEST(Program, StartsEndsCleanlyAndKeepsThePasswordOutOfTheLog) {
  const fs::path root = fs::temp_directory_path() / ("loomdesk-prog-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path log = root / "运行库" / "订单模块" / "log";
  fs::create_directories(log / "old");
  fs::create_directories(root / "cwd");

  const ProgramRun run = RunProgram(root, root / "cwd", "--loglevel=info '--parsexml=<type>BF</type><param><passwd>Geheim9</passwd>'");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("login and the main frame are not built yet"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("single-instance guard taken"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(log / "old"));
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("cpuid:"), std::string::npos);
  // The command line is read before logging is up: its entries go to the standard error.
  EXPECT_NE(run.out.find("<passwd>***"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Geheim9"), std::string::npos);
  EXPECT_EQ(text.find("Geheim9"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "cwd" / "loomdesk.dmp"));
  fs::remove_all(root);
}

}  // namespace

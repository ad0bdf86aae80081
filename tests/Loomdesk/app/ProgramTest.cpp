// The program as ./run starts it, against loomserve: start-up, the login (automatic, from a
// saved account), a clean end after the step that exists, the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AccountSecret.h"
#include "Base64.h"
#include "ConfigInfo.h"
#include "ListFile.h"
#include "testing/LoomserveProcess.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  int status;
  std::string out;
};

// A saved account of the seeded administrator that logs in by itself.
void SaveAutoLogin(const fs::path& userData, const loomserve::testing::LoomserveProcess& server) {
  const fs::path folder = userData / "dadudarid" / "roziv";
  fs::create_directories(folder);
  CAccountSecret secret(CString((userData / "dadudarid" / "account.key").string()));
  CConfigInfoList accounts;
  accounts.RecordLogin(secret, u"管理员", CString(server.FactoryCode()), CString(server.AdminUser()),
                       CString(server.AdminPassword()), TRUE, TRUE);
  ASSERT_EQ(SaveListToFile(&accounts, CString((folder / "ConfigSvr.dat").string())), 1);
}

// Runs the program until its main frame is up, then asks it to end as the
// desktop would (SIGTERM closes the main window); what it printed and its status.
ProgramRun RunProgram(const fs::path& dataRoot, const fs::path& cwd, const std::string& args,
                      const loomserve::testing::LoomserveProcess& server, const fs::path& userData) {
  const char* bin = std::getenv("LOOMDESK_BINARY_DIR");
  const std::string program = std::string(bin ? bin : ".") + "/Loomdesk/Loomdesk";
  const std::string out = (cwd / "program.out").string();
  const std::string command =
      "cd '" + cwd.string() + "' && export LOOMDESK_DATA_ROOT='" + dataRoot.string() + "' XDG_DATA_HOME='" +
      userData.string() + "' XDG_CONFIG_HOME='" + userData.string() +
      "/config' LOOMSERVE_PORT=" + std::to_string(server.Port()) + " LOOMSERVE_DATA='" + server.DataDir() + "' && ('" +
      program + "' " + args + " > '" + out +
      "' 2>&1 & p=$!; i=0; while [ $i -lt 300 ] && kill -0 $p 2>/dev/null && "
      "! grep -q 'start-up: main frame shown' '" +
      out +
      "'; do sleep 0.1; i=$((i+1)); done; "
      "kill -TERM $p 2>/dev/null; i=0; while [ $i -lt 100 ] && kill -0 $p 2>/dev/null; do sleep 0.1; i=$((i+1)); done; "
      "kill -KILL $p 2>/dev/null; wait $p; s=$?; cat '" +
      out + "'; exit $s)";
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
  loomserve::testing::LoomserveProcess server;
  SaveAutoLogin(root / "user", server);

  const ProgramRun run =
      RunProgram(root, root / "cwd", "--loglevel=info '--parsexml=<type>BF</type><param><passwd>Geheim9</passwd>'",
                 server, root / "user");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("start-up: single-instance guard taken"), std::string::npos) << run.out;
  // After the login the main frame shows; ended from outside it closes as by its close box.
  EXPECT_NE(run.out.find("start-up: main frame shown"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("主窗口初始化结束"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("closing the main window"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("/order/login/logout"), std::string::npos) << run.out;
  // The registry settings live in the user's settings file.
  std::ifstream registry(root / "user" / "config" / "Loomdesk" / "Loomdesk.ini");
  std::stringstream settings;
  settings << registry.rdbuf();
  EXPECT_NE(settings.str().find("ApplicationLook=241"), std::string::npos) << settings.str();
  EXPECT_FALSE(fs::exists(log / "old"));
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("cpuid:"), std::string::npos);
  EXPECT_NE(text.find("login accepted: user admin of factory DEMO01"), std::string::npos);
  EXPECT_EQ(text.find(server.AdminPassword()), std::string::npos);
  EXPECT_EQ(run.out.find(server.AdminPassword()), std::string::npos);
  const std::string sent = CBase64::EncodeText(CString(server.AdminPassword())).ToUtf8();  // as the login sends it
  EXPECT_EQ(text.find(sent), std::string::npos);
  EXPECT_EQ(run.out.find(sent), std::string::npos);
  // The command line is read before logging is up: its entries go to the standard error.
  EXPECT_NE(run.out.find("<passwd>***"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Geheim9"), std::string::npos);
  EXPECT_EQ(text.find("Geheim9"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "cwd" / "loomdesk.dmp"));
  fs::remove_all(root);
}

}  // namespace

// The program as ./run starts it, against loomserve: start-up, the login (automatic, from a
// saved account), a clean end after the step that exists, the log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AccountSecret.h"
#include "Base64.h"
#include "ConfigInfo.h"
#include "ListFile.h"
#include "WaitUntil.h"
#include "testing/LoomserveProcess.h"

namespace fs = std::filesystem;

namespace {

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

// The updaters the program started for this data root (they outlive it, as on a desk), ended.
void EndUpdatersOf(const std::string& program, const fs::path& dataRoot) {
  const fs::path updater = fs::path(program).parent_path() / "Loomrenew";
  const std::string mark = "LOOMDESK_DATA_ROOT=" + dataRoot.string();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path() / "exe", ignored) != updater || ignored) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(in, variable, '\0');) {
      if (variable == mark) ::kill(std::stoi(entry.path().filename().string()), SIGKILL);
    }
  }
}

// The program as ./run starts it, in the background: its output goes to a file in cwd.
class ProgramProcess {
 public:
  ProgramProcess(const fs::path& dataRoot, const fs::path& cwd, const std::vector<std::string>& args,
                 const loomserve::testing::LoomserveProcess& server, const fs::path& userData)
      : out_(cwd / ("program-" + std::to_string(++started_) + ".out")), dataRoot_(dataRoot) {
    const char* bin = std::getenv("LOOMDESK_BINARY_DIR");
    program_ = std::string(bin ? bin : ".") + "/Loomdesk/Loomdesk";
    const std::string& program = program_;
    const std::map<std::string, std::string> own = {{"LOOMDESK_DATA_ROOT", dataRoot.string()},
                                                    {"XDG_DATA_HOME", userData.string()},
                                                    {"XDG_CONFIG_HOME", (userData / "config").string()},
                                                    {"LOOMSERVE_PORT", std::to_string(server.Port())},
                                                    {"LOOMSERVE_DATA", server.DataDir()}};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!own.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [key, value] : own) env.push_back(key + "=" + value);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      const int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      std::vector<char*> a, e;
      for (auto& x : argv) a.push_back(x.data());
      for (auto& x : env) e.push_back(x.data());
      a.push_back(nullptr);
      e.push_back(nullptr);
      ::execve(program.c_str(), a.data(), e.data());
      ::_exit(127);
    }
  }
  ~ProgramProcess() {
    Stop();
    EndUpdatersOf(program_, dataRoot_);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  std::string Output() const {
    std::ifstream f(out_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // TRUE once the output holds text; FALSE when the program ended or the limit passed first.
  bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
    loom::testing::WaitUntil([&] { return Output().find(text) != std::string::npos || !Running(); }, limit);
    return Output().find(text) != std::string::npos;
  }
  bool Running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
    return pid_ > 0;
  }
  // Waits for the end the program makes itself; its wait status, or -1 when it still runs.
  int WaitEnd(std::chrono::seconds limit = std::chrono::seconds(30)) {
    return loom::testing::WaitUntil([&] { return !Running(); }, limit) ? status_ : -1;
  }
  // Asks it to end as the desktop would (SIGTERM closes the main window); its wait status.
  int Stop() {
    if (!Running()) return status_;
    ::kill(pid_, SIGTERM);
    if (const int status = WaitEnd(std::chrono::seconds(10)); status != -1) return status;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    pid_ = 0;
    return status_;
  }

 private:
  static inline int started_ = 0;
  fs::path out_;
  fs::path dataRoot_;
  std::string program_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// A data root and user folder of their own, with the administrator's saved automatic login.
struct ProgramFolders {
  ProgramFolders(const std::string& name, const loomserve::testing::LoomserveProcess& server)
      : root(fs::temp_directory_path() / ("loomdesk-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "运行库" / "订单模块" / "log" / "old");
    fs::create_directories(root / "cwd");
    SaveAutoLogin(root / "user", server);
  }
  ~ProgramFolders() { fs::remove_all(root); }
  fs::path root;
};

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
  loomserve::testing::LoomserveProcess server;
  const ProgramFolders folders("prog", server);
  const fs::path& root = folders.root;
  const fs::path log = root / "运行库" / "订单模块" / "log";

  ProgramProcess program(root, root / "cwd",
                         {"--loglevel=info", "--parsexml=<type>BF</type><param><passwd>Geheim9</passwd>"}, server,
                         root / "user");
  EXPECT_TRUE(program.WaitFor("start-up: main frame shown")) << program.Output();
  const int status = program.Stop();
  const std::string out = program.Output();
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("start-up: single-instance guard taken"), std::string::npos) << out;
  // After the login the main frame shows; ended from outside it closes as by its close box.
  EXPECT_NE(out.find("start-up: main frame shown"), std::string::npos) << out;
  EXPECT_NE(out.find("主窗口初始化结束"), std::string::npos) << out;
  EXPECT_NE(out.find("closing the main window"), std::string::npos) << out;
  EXPECT_NE(out.find("/order/login/logout"), std::string::npos) << out;
  // The registry settings live in the user's settings file.
  std::ifstream registry(root / "user" / "config" / "Loomdesk" / "Loomdesk.ini");
  std::stringstream settings;
  settings << registry.rdbuf();
  EXPECT_NE(settings.str().find("ApplicationLook=241"), std::string::npos) << settings.str();
  EXPECT_FALSE(fs::exists(log / "old"));
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("cpuid:"), std::string::npos);
  EXPECT_NE(text.find("日志等级0"), std::string::npos);
  EXPECT_NE(text.find("主程序初始化结束"), std::string::npos);
  EXPECT_NE(text.find("login accepted: user admin of factory DEMO01"), std::string::npos);
  EXPECT_EQ(text.find(server.AdminPassword()), std::string::npos);
  EXPECT_EQ(out.find(server.AdminPassword()), std::string::npos);
  const std::string sent = CBase64::EncodeText(CString(server.AdminPassword())).ToUtf8();  // as the login sends it
  EXPECT_EQ(text.find(sent), std::string::npos);
  EXPECT_EQ(out.find(sent), std::string::npos);
  // The command line is read before logging is up: its entries go to the standard error.
  EXPECT_NE(out.find("<passwd>***"), std::string::npos) << out;
  EXPECT_EQ(out.find("Geheim9"), std::string::npos);
  EXPECT_EQ(text.find("Geheim9"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "cwd" / "loomdesk.dmp"));
  // The data folder, outside the build, got the shipped print templates from beside the program.
  EXPECT_TRUE(fs::exists(root / "运行库" / "订单模块" / "Rpts" / "牌仔管理" / "牌仔.repx"));
  EXPECT_TRUE(fs::exists(root / "运行库" / "订单模块" / "Rpts" / "工序收发" / "按款号合并.repx"));
}

// One copy per data folder: a second copy on the same data brings the first to the front and
// ends; a copy on other data (a test run's beside a user's program) runs alongside.
TEST(Program, ASecondCopyOnTheSameDataEndsAndOneOnOtherDataRuns) {
  loomserve::testing::LoomserveProcess server;
  const ProgramFolders mine("inst-a", server);
  const ProgramFolders other("inst-b", server);
  const std::vector<std::string> args = {"--loglevel=info"};

  ProgramProcess first(mine.root, mine.root / "cwd", args, server, mine.root / "user");
  ASSERT_TRUE(first.WaitFor("start-up: main frame shown")) << first.Output();

  ProgramProcess second(mine.root, mine.root / "cwd", args, server, mine.root / "user");
  EXPECT_EQ(second.WaitEnd(), 0) << second.Output();
  EXPECT_NE(second.Output().find("another copy runs"), std::string::npos) << second.Output();
  EXPECT_TRUE(first.WaitFor("a second copy asked this one to the front")) << first.Output();

  ProgramProcess alongside(other.root, other.root / "cwd", args, server, other.root / "user");
  EXPECT_TRUE(alongside.WaitFor("start-up: main frame shown")) << alongside.Output();
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(alongside.Stop(), 0) << alongside.Output();
  EXPECT_EQ(first.Stop(), 0) << first.Output();
}

}  // namespace

// The pages that print from the program's folder ("Rpts\<module>\") find every shipped template
// beside the built program, as they find them beside an installed one.
TEST(Program, EveryShippedTemplateLiesBesideTheProgram) {
  const char* source = std::getenv("LOOMDESK_SOURCE_DIR");
  const char* bin = std::getenv("LOOMDESK_BINARY_DIR");
  ASSERT_TRUE(source && bin);
  const fs::path shipped = fs::path(source) / "Loomdesk" / "print" / "Rpts";
  const fs::path beside = fs::path(bin) / "Loomdesk" / "Rpts";
  int templates = 0;
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    if (entry.path().extension() != ".repx") continue;
    ++templates;
    EXPECT_TRUE(fs::exists(beside / fs::relative(entry.path(), shipped))) << entry.path();
  }
  EXPECT_GT(templates, 10);
}

#pragma once
// A loomserve for tests: starts the built loomserve binary on a free loopback port with a fresh
// data folder and the test-only routes, waits until it listens, and stops it (removing the
// folder) when destroyed.
//
//   loomserve::testing::LoomserveProcess server;            // throws std::runtime_error on failure
//   server.BaseUrl();      // "https://127.0.0.1:<port>"; requests go to BaseUrl() + prefix + path
//   server.CaCertPath();   // the self-signed certificate; give it to libcurl as CAINFO (verification on)
//   server.FactoryCode(), server.AdminUser(), server.AdminPassword()   // the seeded account
//   server.Restart();      // same data folder (and port when it is still free)
//   server.RestartOnCopyOf(folder);  // the same, the data folder replaced by a copy of folder
//
// Login: POST BaseUrl() + "/order/order/login/login/v1?cUCode=DEMO01" with
// {"cUserId":"admin","cPassword":<Base64 of the password>,"cWechatId":""}; the reply's "message" is
// the token for the query key "t" of every other request.
#include <sys/types.h>
#include <string>
#include <vector>

namespace loomserve::testing {

struct LoomserveConfig {
  int tokenTtlSeconds = 0;             // 0: loomserve's default (1800 s idle)
  bool testRoutes = true;              // the /basic/test/... routes (stall, bad replies, echo, items)
  std::vector<std::string> extraArgs;  // further command-line arguments
};

class LoomserveProcess {
 public:
  explicit LoomserveProcess(LoomserveConfig config = {});
  ~LoomserveProcess();
  LoomserveProcess(const LoomserveProcess&) = delete;
  LoomserveProcess& operator=(const LoomserveProcess&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const;
  std::string CaCertPath() const;
  std::string DataDir() const { return root_ + "/data"; }
  std::string FactoryCode() const { return "DEMO01"; }
  std::string AdminUser() const { return "admin"; }
  std::string AdminPassword() const { return "Loom-Test-Pass1"; }

  void Stop();     // SIGTERM, then SIGKILL after 5 s
  void Restart();  // Stop, then start again on the same data folder
  // Stop, the data folder replaced by a copy of `folder` (a stopped loomserve's data folder), and
  // start again; the copy's files are writable whatever the originals are.
  void RestartOnCopyOf(const std::string& folder);
  bool IsRunning() const;
  pid_t Pid() const { return pid_; }  // the running loomserve process
  std::string Output() const;         // what loomserve printed so far

 private:
  void Start(int port);

  LoomserveConfig config_;
  std::string root_;  // temporary folder: data/ and loomserve.log
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace loomserve::testing

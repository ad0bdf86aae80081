// What the end-to-end tests of the request layer share: one loomserve per
// suite, the request layer pointed at it and logged in, a main window double
// that logs in again on UM_SESSION_EXPIRED, a record of the test items, and a
// small HTTPS stub for replies that loomserve never gives.
#pragma once

#include <glog/logging.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DataListMid.h"
#include "DataMid.h"
#include "HttpCheck.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpUrl.h"
#include "HttpsTestItem.h"
#include "LoomserveSuite.h"
#include "TipRecorder.h"
#include "testing/LoomserveProcess.h"

namespace httpstest {

// An HTTPS server on loomserve's certificate that answers every path with a
// text the test sets.
class StubServer {
 public:
  explicit StubServer(const loomserve::testing::LoomserveProcess& server)
      : ssl_((server.DataDir() + "/loomserve-cert.pem").c_str(), (server.DataDir() + "/loomserve-key.pem").c_str()) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      auto it = answers_.find(request.path);
      const std::string& body = it != answers_.end() ? it->second : fallback_;
      response.set_content(body, "application/json; charset=utf-8");
    };
    // One request per connection, so stopping never waits for an idle one.
    ssl_.set_keep_alive_max_count(1);
    ssl_.Get(".*", handler);
    ssl_.Post(".*", handler);
    port_ = ssl_.bind_to_any_port("127.0.0.1");
    // Bound already: connections wait in the backlog until the loop runs.
    thread_ = std::thread([this] { ssl_.listen_after_bind(); });
  }
  ~StubServer() {
    ssl_.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  // The answer to every path without one of its own.
  void AnswerAll(std::string body) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(body);
  }
  // The answer to one URL path (prefix and path, as sent).
  void Answer(std::string urlPath, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[std::move(urlPath)] = std::move(body);
  }

 private:
  httplib::SSLServer ssl_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string fallback_ = "{}";
  std::map<std::string, std::string> answers_;
};

// One loomserve for the suite; each test starts logged in as the administrator.
class HttpsE2eTest : public loom::testing::LoomserveSuite {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Points the request layer at another port of this machine (the stub).
  void UsePort(int port);
  void UseTimeouts(long connectMs, long totalMs);

  // Logs in through the request layer and takes the token; true on success.
  bool Login(const std::string& password);
  // Ends the current session on the service, so the next request meets 401.
  void ExpireSession();
  // The main window double: on UM_SESSION_EXPIRED it logs in again, with the
  // right password when `succeeds`, and sets g_bSessionRenewed on success.
  void InstallMainWindow(bool succeeds);
  int Relogins() const { return relogins_; }

  // A new test item; its id.
  long long InsertItem(const std::string& code, const std::string& name, int qty, double price);

  TipRecorder tips_;
  // An item every test may read: "SEED1".
  static inline long long seedId_ = 0;

 private:
  CHttpSettings savedSettings_;
  CHttpSessionValues savedSession_;
  std::atomic<int> relogins_{0};
};

}  // namespace httpstest

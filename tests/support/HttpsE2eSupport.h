// What the end-to-end tests of the request layer share: one loomserve per
// suite, the request layer pointed at it and logged in, a main window double
// that logs in again on UM_SESSION_EXPIRED, a record of the test items, and a
// small HTTPS stub for replies that loomserve never gives.
#pragma once

#include <glog/logging.h>
#include <gtest/gtest.h>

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
  explicit StubServer(const loomserve::testing::LoomserveProcess& server);
  ~StubServer();
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;
  int Port() const;
  // The answer to every path without one of its own.
  void AnswerAll(std::string body);
  // The answer to one URL path (prefix and path, as sent).
  void Answer(std::string urlPath, std::string body);
  // Requests of the URL path wait for Release (at most 30 s) before they are answered.
  void Hold(std::string urlPath);
  void Release();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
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

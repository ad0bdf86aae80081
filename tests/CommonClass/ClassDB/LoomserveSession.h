// One loomserve per test program, with the request layer pointed at it and
// logged in as the seeded administrator.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpUrl.h"
#include "HttpsTestItem.h"
#include "testing/LoomserveProcess.h"

namespace classdbtest {

class LoomserveSession {
 public:
  LoomserveSession() : server_(std::make_unique<loomserve::testing::LoomserveProcess>()) {}
  // Points the request layer at the service and logs in; true on success.
  bool Connect() {
    CHttpSettings settings;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = server_->Port();
    settings.strCaFile = CString(server_->CaCertPath());
    settings.nConnectTimeoutMs = 5000;
    settings.nTimeoutMs = 5000;
    SetHttpSettings(settings);
    g_serverEnvironment = u"LOCAL";
    CHttpSessionValues session;
    session.strFactoryCode = CString(server_->FactoryCode());
    session.strLocalIp = u"127.0.0.1";
    session.strLocalMac = u"00000000000A0B0C";
    session.strUserId = CString(server_->AdminUser());
    session.strProgramVersion = u"1.0.0.1";
    SetHttpSessionValues(session);
    return httpstest::LoginThroughRequestLayer(server_->AdminUser(), server_->AdminPassword());
  }
  loomserve::testing::LoomserveProcess& Server() { return *server_; }

 private:
  std::unique_ptr<loomserve::testing::LoomserveProcess> server_;
};

// A test suite sharing one service; each test starts logged in.
class LoomserveSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_session = new LoomserveSession; }
  static void TearDownTestSuite() {
    delete s_session;
    s_session = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(s_session->Connect()); }

  inline static LoomserveSession* s_session = nullptr;
};

}  // namespace classdbtest

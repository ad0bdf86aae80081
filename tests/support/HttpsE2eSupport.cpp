/*
 * Runs a scriptable HTTPS stub on its own thread and gives each request-layer test a logged-in
 * starting state. Test code changes the stub's answers and held paths under one mutex, and the
 * request handler reads them under the same mutex. The fixture saves the global settings and
 * session, points them at the suite's loomserve, logs in, and puts the saved values back
 * afterwards. A test turns to the stub by passing its port to UsePort after SetUp.
 */
#include "HttpsE2eSupport.h"

#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <set>

namespace httpstest {

IMPLEMENT_DYNCREATE(CTestItem, CDataMid)

namespace {

// glog: entries to standard error only from warnings on; no files of its own.
struct LoggingSetUp {
  LoggingSetUp() {
    google::InitGoogleLogging("https_e2e_test");
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    FLAGS_stderrthreshold = google::GLOG_WARNING;
  }
};

}  // namespace

struct StubServer::Impl {
  explicit Impl(const loomserve::testing::LoomserveProcess& server)
      : ssl((server.DataDir() + "/loomserve-cert.pem").c_str(), (server.DataDir() + "/loomserve-key.pem").c_str()) {}
  httplib::SSLServer ssl;
  int port = 0;
  std::thread thread;
  // Guards fallback, answers and held. The port needs no lock, since it is set before the thread
  // starts and not changed later.
  std::mutex mutex;
  std::string fallback = "{}";
  std::map<std::string, std::string> answers;
  std::set<std::string> held;
  std::condition_variable released;
};

StubServer::StubServer(const loomserve::testing::LoomserveProcess& server) : d_(std::make_unique<Impl>(server)) {
  auto handler = [impl = d_.get()](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(impl->mutex);
    // Waiting gives up the mutex, so other paths are still answered and the test can still call
    // Answer or Release. After 30 seconds the request goes on even if its path is still held.
    impl->released.wait_for(lock, std::chrono::seconds(30), [&] { return !impl->held.count(request.path); });
    // Looked up after the wait, so an answer set while the request was held is the one sent.
    auto it = impl->answers.find(request.path);
    const std::string& body = it != impl->answers.end() ? it->second : impl->fallback;
    response.set_content(body, "application/json; charset=utf-8");
  };
  // One request per connection, so stopping never waits for an idle one.
  d_->ssl.set_keep_alive_max_count(1);
  d_->ssl.Get(".*", handler);
  d_->ssl.Post(".*", handler);
  d_->port = d_->ssl.bind_to_any_port("127.0.0.1");
  // Bound already: connections wait in the backlog until the loop runs.
  d_->thread = std::thread([impl = d_.get()] { impl->ssl.listen_after_bind(); });
}

StubServer::~StubServer() {
  // Held requests are let go first, or stopping could wait up to 30 seconds for them. The join
  // comes before Impl is destroyed, because the thread and the handler use it.
  Release();
  d_->ssl.stop();
  d_->thread.join();
}

int StubServer::Port() const { return d_->port; }

void StubServer::AnswerAll(std::string body) {
  std::lock_guard lock(d_->mutex);
  d_->fallback = std::move(body);
}

void StubServer::Answer(std::string urlPath, std::string body) {
  std::lock_guard lock(d_->mutex);
  d_->answers[std::move(urlPath)] = std::move(body);
}

void StubServer::Hold(std::string urlPath) {
  std::lock_guard lock(d_->mutex);
  d_->held.insert(std::move(urlPath));
}

void StubServer::Release() {
  {
    std::lock_guard lock(d_->mutex);
    d_->held.clear();
  }
  // Wakes every waiting request, since each checks its own path.
  d_->released.notify_all();
}

void HttpsE2eTest::SetUpTestSuite() {
  // Static, so it runs once per process however many suites use the fixture: glog must not be
  // initialised twice.
  static LoggingSetUp logging;
  // The id belongs to the previous suite's loomserve; zero makes the next SetUp insert the item
  // into the new one.
  seedId_ = 0;
  LoomserveSuite::SetUpTestSuite();
}

void HttpsE2eTest::TearDownTestSuite() { LoomserveSuite::TearDownTestSuite(); }

void HttpsE2eTest::SetUp() {
  savedSettings_ = GetHttpSettings();
  savedSession_ = GetHttpSessionValues();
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
  // Must precede Login, which sends its request with these settings and the factory code of this
  // session.
  SetHttpSessionValues(session);
  HttpResetTimeoutCount();
  g_bSessionRenewed = 0;
  ASSERT_TRUE(Login(server_->AdminPassword()));
  InstallMainWindow(true);
  // Only the first test of a suite inserts the item; later ones find the id set and reuse it.
  if (seedId_ == 0) seedId_ = InsertItem("SEED1", "种子", 7, 2.5);
  ASSERT_GT(seedId_, 0);
  // Drops tips recorded during the preparation, so a test sees just its own.
  tips_.Clear();
}

void HttpsE2eTest::TearDown() {
  // The sender captures this fixture, so it must not outlive the test.
  SetHttpSessionExpiredSender(nullptr);
  SetHttpTransferRunner(nullptr);
  SetHttpSettings(savedSettings_);
  SetHttpSessionValues(savedSession_);
  g_serverEnvironment = u"";
  g_bSessionRenewed = 0;
}

void HttpsE2eTest::UsePort(int port) {
  // Starts from the current settings, so the host, certificate file and timeouts stay as they
  // were.
  CHttpSettings settings = GetHttpSettings();
  settings.nPort = port;
  SetHttpSettings(settings);
}

void HttpsE2eTest::UseTimeouts(long connectMs, long totalMs) {
  CHttpSettings settings = GetHttpSettings();
  settings.nConnectTimeoutMs = connectMs;
  settings.nTimeoutMs = totalMs;
  SetHttpSettings(settings);
}

bool HttpsE2eTest::Login(const std::string& password) {
  return LoginThroughRequestLayer(server_->AdminUser(), password);
}

void HttpsE2eTest::ExpireSession() { HttpPost(u"/order/login/logout", u"", u"", FALSE); }

void HttpsE2eTest::InstallMainWindow(bool succeeds) {
  SetHttpSessionExpiredSender([this, succeeds] {
    // Counts attempts, including refused ones: with `succeeds` false, one expiry gives a count of
    // 1 and g_bSessionRenewed is left alone.
    ++relogins_;
    if (Login(succeeds ? server_->AdminPassword() : std::string("not-the-password"))) g_bSessionRenewed = 1;
  });
}

long long HttpsE2eTest::InsertItem(const std::string& code, const std::string& name, int qty, double price) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("cCode");
  writer.String(code.c_str());
  writer.Key("cName");
  writer.String(name.c_str());
  writer.Key("nQty");
  writer.Int(qty);
  writer.Key("fPrice");
  writer.Double(price);
  writer.EndObject();
  return HttpPostGetData(u"/basic/test/item/insert", CString(buffer.GetString()), u"", TRUE);
}

}  // namespace httpstest

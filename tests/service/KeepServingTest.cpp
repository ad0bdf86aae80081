// loomserve keeps serving: idle, silent and trickling connections don't hold it up, bodies are
// refused before they are read, malformed framing is refused, exact matches use the indexes.
#include "Text.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using loomserve::testing::LoomserveProcess;

namespace {

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the server has closed the connection (read end at EOF or reset).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// A TLS connection that sends exactly the bytes it is given.
class RawTls {
 public:
  RawTls(const LoomserveProcess& server) : ctx_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free) {
    SSL_CTX_load_verify_locations(ctx_.get(), server.CaCertPath().c_str(), nullptr);
    SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_PEER, nullptr);
    fd_ = Connect(server.Port());
    ssl_.reset(SSL_new(ctx_.get()));
    SSL_set_fd(ssl_.get(), fd_);
    ok_ = fd_ >= 0 && SSL_connect(ssl_.get()) == 1;
  }
  ~RawTls() {
    ssl_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return ok_; }
  int Fd() const { return fd_; }
  bool Send(const std::string& bytes) {
    return SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
  }
  // What the server sends until it closes, or pauses for the limit (200 ms once the headers are in).
  std::string Receive(std::chrono::milliseconds limit) {
    std::string out;
    char buffer[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (SSL_pending(ssl_.get()) == 0 && ::poll(&p, 1, static_cast<int>(limit.count())) <= 0) break;
      int n = SSL_read(ssl_.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
      if (out.find("\r\n\r\n") != std::string::npos) limit = std::chrono::milliseconds(200);
    }
    return out;
  }

 private:
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl_{nullptr, SSL_free};
  int fd_ = -1;
  bool ok_ = false;
};

long long StatusKb(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
  return -1;
}

class KeepServingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<LoomserveProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  static inline std::unique_ptr<LoomserveProcess> server_;
};

// More connections than worker threads, none of them sending a request: silent TCP connections,
// TLS connections that trickle header lines, kept-alive clients gone quiet. A real client is
// served meanwhile, long before the service's time-outs would free a thread.
TEST_F(KeepServingTest, IdleAndTricklingConnectionsDontHoldUpARealClient) {
  std::vector<std::unique_ptr<HttpsClient>> quiet;
  for (int i = 0; i < 13; ++i) {
    quiet.push_back(std::make_unique<HttpsClient>(*server_));
    ASSERT_EQ(quiet.back()->Call("POST", "/order/login/heart").status, 401);  // a request, then quiet
  }

  std::vector<int> silent;
  for (int i = 0; i < 14; ++i) silent.push_back(Connect(server_->Port()));
  std::vector<std::unique_ptr<RawTls>> tricklers;
  for (int i = 0; i < 13; ++i) {
    tricklers.push_back(std::make_unique<RawTls>(*server_));
    ASSERT_TRUE(tricklers.back()->Ok());
    tricklers.back()->Send("GET /basic/basic/user/list HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  // One header line from each trickler every 200 ms until told to stop.
  std::mutex stopLock;
  std::condition_variable stopSignal;
  bool stop = false;
  std::thread trickle([&] {
    std::unique_lock lock(stopLock);
    while (!stop) {
      for (auto& t : tricklers) t->Send("X-Slow: 1\r\n");
      stopSignal.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop; });
    }
  });
  const auto start = std::chrono::steady_clock::now();
  HttpsClient real(*server_);
  real.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  HttpReply list = real.Call("GET", "/basic/user/list");
  const auto served = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(list.Ok()) << list.body;
  EXPECT_LT(served, std::chrono::seconds(5)) << "waited for the time-out of an idle connection";
  for (int fd : silent) EXPECT_FALSE(ClosedByServer(fd)) << "the silent ones are still open: they held no one up";
  {
    std::lock_guard lock(stopLock);
    stop = true;
  }
  stopSignal.notify_all();
  trickle.join();

  // The silent ones are closed by the read time-out.
  for (int fd : silent) {
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return ClosedByServer(fd); }));
    ::close(fd);
  }
}

// Bodies that their route refuses (no token, over the JSON limit) are refused from their
// headers: sixteen 50 MB bodies at once leave the service's peak memory where it was.
TEST_F(KeepServingTest, RefusedBodiesAreNeverRead) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  const std::string big(50u << 20, 'x');
  const long long peakBefore = StatusKb(server_->Pid(), "VmHWM");
  ASSERT_GT(peakBefore, 0);
  std::vector<std::thread> senders;
  std::atomic<int> refused{0};
  for (int i = 0; i < 16; ++i)
    senders.emplace_back([&, i] {
      HttpsClient client(*server_);
      if (i % 2) client.token = admin.token;  // a valid session, but far over the JSON limit
      HttpReply reply = client.Call("POST", "/basic/test/item/insert", "", big);
      bool expected = i % 2 ? reply.Code() == "100400" : reply.status == 401;
      if (expected || reply.status == 0) ++refused;  // 0: the service closed before the body was sent
    });
  for (auto& t : senders) t.join();
  EXPECT_EQ(refused, 16);
  const long long growth = StatusKb(server_->Pid(), "VmHWM") - peakBefore;
  EXPECT_LT(growth, 64 * 1024) << "kB; a read 50 MB body would show";
  EXPECT_EQ(admin.Call("GET", "/basic/test/item/count").Data().GetInt(), 0);
}

// Framing the service refuses or does not wait on.
TEST_F(KeepServingTest, MalformedFramingIsRefusedAndMissingBodiesAreNotAwaited) {
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"two different Content-Length headers",
       "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\n{}",
       "HTTP/1.1 400"},
      {"PUT without a body", "PUT /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
      {"PATCH without a body", "PATCH /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
      {"POST without a body", "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawTls tls(*server_);
    ASSERT_TRUE(tls.Ok());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tls.Send(c.request));
    std::string answer = tls.Receive(std::chrono::seconds(20));
    EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for a body";
  }
}

// A total beyond 64 bits is refused as the request's matter, not answered as a fault.
TEST_F(KeepServingTest, ListTotalsBeyondSixtyFourBitsAreRefused) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  std::string ids;
  for (const char* code : {"MAX1", "MAX2"}) {
    HttpReply reply = admin.Call("POST", "/basic/test/item/insert", "",
                                 std::string("{\"cCode\":\"") + code + "\",\"nQty\":9223372036854775807}");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ids += (ids.empty() ? "" : ",") + std::to_string(reply.Data().GetInt64());
  }
  HttpReply list = admin.Call("GET", "/basic/test/item/list", "", "{\"statisticsMap\":{\"nQty\":\"1\"}}");
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.Code(), "100400") << list.body;
  EXPECT_NE(list.Text("mesg").find("合计"), std::string::npos) << list.body;
  HttpReply one = admin.Call("GET", "/basic/test/item/list", "cCode=MAX1", "{\"statisticsMap\":{\"nQty\":\"1\"}}");
  EXPECT_TRUE(one.Ok()) << one.body;
  ASSERT_TRUE(admin.Call("POST", "/basic/test/item/delete", "", "[" + ids + "]").Ok());
}

}  // namespace

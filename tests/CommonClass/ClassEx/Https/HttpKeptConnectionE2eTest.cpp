// Requests on a kept connection that the service closed or dropped while it was idle: sent once
// more on a new connection when no answer came and nothing of the service's can have been done,
// never else; every failed request is logged as an error with its path and cause.
#include <arpa/inet.h>
#include <glog/logging.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpTransport.h"
#include "HttpsE2eSupport.h"

namespace httpstest {
namespace {

// A TLS server on loomserve's certificate that keeps its connections and answers every request
// with an empty success, except what the test sets for the next request on a connection that has
// answered before (a kept one) or on a new one: closed at once, never answered, or a 500.
class KeptConnectionStub {
 public:
  enum class Fate { kAnswer, kClose, kStall, kServerError };

  KeptConnectionStub(const std::string& certFile, const std::string& keyFile)
      : ctx_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
    SSL_CTX_use_certificate_chain_file(ctx_.get(), certFile.c_str());
    SSL_CTX_use_PrivateKey_file(ctx_.get(), keyFile.c_str(), SSL_FILETYPE_PEM);
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~KeptConnectionStub() {
    stop_ = true;
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    ::close(listener_);
  }
  KeptConnectionStub(const KeptConnectionStub&) = delete;
  KeptConnectionStub& operator=(const KeptConnectionStub&) = delete;

  int Port() const { return port_; }
  // What the next request meets on a kept connection, and on a new one; after it, answers again.
  void SetNextKept(Fate fate) { nextKept_ = fate; }
  void SetNextNew(Fate fate) { nextNew_ = fate; }
  // The requests read so far.
  int Requests() const { return requests_; }

 private:
  // Waits until the socket can be read or the stub stops; false when it stops.
  bool WaitReadable(int fd) const {
    while (!stop_) {
      pollfd poll{fd, POLLIN, 0};
      if (::poll(&poll, 1, 20) > 0) return true;
    }
    return false;
  }
  void Accept() {
    while (WaitReadable(listener_)) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  // One request's head and body; false when the peer closed or the stub stops.
  bool ReadRequest(int fd, SSL* ssl) {
    std::string data;
    std::size_t headEnd;
    char buffer[4096];
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (SSL_pending(ssl) == 0 && !WaitReadable(fd)) return false;
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t length = 0;
    const std::size_t header = data.find("Content-Length: ");
    if (header != std::string::npos && header < headEnd) length = std::stoul(data.substr(header + 16));
    while (data.size() < headEnd + 4 + length) {
      if (SSL_pending(ssl) == 0 && !WaitReadable(fd)) return false;
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    ++requests_;
    return true;
  }
  void Serve(int fd) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx_.get()), SSL_free);
    SSL_set_fd(ssl.get(), fd);
    int answered = 0;
    if (SSL_accept(ssl.get()) == 1) {
      while (ReadRequest(fd, ssl.get())) {
        const Fate fate = (answered > 0 ? nextKept_ : nextNew_).exchange(Fate::kAnswer);
        if (fate == Fate::kClose) break;
        if (fate == Fate::kStall) {
          // Nothing comes back until the client gives up and closes; what it still sends is dropped.
          char dropped[256];
          while (WaitReadable(fd) && ::recv(fd, dropped, sizeof dropped, 0) > 0) {
          }
          break;
        }
        const std::string body = R"({"code":"000000","mesg":"成功","data":[]})";
        const std::string status = fate == Fate::kServerError ? "500 Internal Server Error" : "200 OK";
        const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        if (SSL_write(ssl.get(), reply.data(), static_cast<int>(reply.size())) <= 0) break;
        ++answered;
      }
    }
    ::close(fd);
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Fate> nextKept_{Fate::kAnswer};
  std::atomic<Fate> nextNew_{Fate::kAnswer};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// The lines logged as errors.
class ErrorLines : public google::LogSink {
 public:
  ErrorLines() { google::AddLogSink(this); }
  ~ErrorLines() override { google::RemoveLogSink(this); }
  using google::LogSink::send;
  void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
            const char* message, size_t length) override {
    std::lock_guard lock(mutex_);
    if (severity == google::GLOG_ERROR) lines_.emplace_back(message, length);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class HttpKeptConnectionE2eTest : public HttpsE2eTest {};

TEST_F(HttpKeptConnectionE2eTest, AFailureBeforeAnyAnswerOnAKeptConnectionIsSentOnceMoreOnlyWhereItIsSafe) {
  using Fate = KeptConnectionStub::Fate;
  struct Case {
    const char* name;
    bool post;
    Fate kept;  // the second request, on the connection the first one left
    Fate fresh;
    bool answered;
    int requests;  // what the stub read of the second request
  };
  const Case cases[] = {
      {"a GET on a kept connection closed as it came", false, Fate::kClose, Fate::kAnswer, true, 2},
      {"a GET on a kept connection that never answers", false, Fate::kStall, Fate::kAnswer, true, 2},
      {"a POST on a kept connection that never answers: it may have been taken", true, Fate::kStall, Fate::kAnswer,
       false, 1},
      {"a GET on a new connection that never answers", false, Fate::kAnswer, Fate::kStall, false, 1},
  };
  UseTimeouts(2000, 1500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptConnectionStub stub(server_->DataDir() + "/loomserve-cert.pem", server_->DataDir() + "/loomserve-key.pem");
    const std::string url = "https://127.0.0.1:" + std::to_string(stub.Port()) + "/order/kept/path?t=secret";
    const auto send = [&](std::string& reply) {
      return c.post ? HttpSyncPostUtf8(url, "{}", reply) : HttpSyncGetUtf8(url, "", reply);
    };
    std::string reply;
    ASSERT_EQ(send(reply), HTTP_RESULT_OK);
    const int before = stub.Requests();
    if (c.fresh == Fate::kStall) {
      // The second request finds no kept connection: the first went with the stub it was made for.
      KeptConnectionStub other(server_->DataDir() + "/loomserve-cert.pem", server_->DataDir() + "/loomserve-key.pem");
      const std::string otherUrl = "https://127.0.0.1:" + std::to_string(other.Port()) + "/order/kept/path?t=secret";
      other.SetNextNew(Fate::kStall);
      ErrorLines errors;
      EXPECT_NE(HttpSyncGetUtf8(otherUrl, "", reply), HTTP_RESULT_OK);
      EXPECT_EQ(other.Requests(), c.requests);
      ASSERT_FALSE(errors.Lines().empty());
      continue;
    }
    stub.SetNextKept(c.kept);
    ErrorLines errors;
    const int result = send(reply);
    EXPECT_EQ(result == HTTP_RESULT_OK, c.answered) << result;
    EXPECT_EQ(stub.Requests() - before, c.requests);
    if (c.answered) {
      EXPECT_NE(reply.find("000000"), std::string::npos);
      EXPECT_TRUE(errors.Lines().empty());
    } else {
      // The path and the cause, never the token.
      ASSERT_EQ(errors.Lines().size(), 1u);
      const std::string line = errors.Lines().front();
      EXPECT_NE(line.find("/order/kept/path"), std::string::npos) << line;
      EXPECT_NE(line.find("timed out"), std::string::npos) << line;
      EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
  }
}

// A kept connection that dies under a save, time after time (the service closes idle connections
// as the next request comes): every save still reaches the service on a new connection.
TEST_F(HttpKeptConnectionE2eTest, KeptConnectionsDyingUnderSaveAfterSaveNeverFailOne) {
  KeptConnectionStub stub(server_->DataDir() + "/loomserve-cert.pem", server_->DataDir() + "/loomserve-key.pem");
  const std::string url = "https://127.0.0.1:" + std::to_string(stub.Port()) + "/order/kept/save";
  std::string reply;
  ASSERT_EQ(HttpSyncPostUtf8(url, "{}", reply), HTTP_RESULT_OK);
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE(round);
    stub.SetNextKept(KeptConnectionStub::Fate::kClose);
    ErrorLines errors;
    reply.clear();
    EXPECT_EQ(HttpSyncPostUtf8(url, "{}", reply), HTTP_RESULT_OK);
    EXPECT_NE(reply.find("000000"), std::string::npos);
    EXPECT_TRUE(errors.Lines().empty());
  }
}

TEST_F(HttpKeptConnectionE2eTest, AnHttpErrorIsLoggedAsAnErrorWithItsPathAndStatusAndNotSentAgain) {
  KeptConnectionStub stub(server_->DataDir() + "/loomserve-cert.pem", server_->DataDir() + "/loomserve-key.pem");
  std::string reply;
  const std::string url = "https://127.0.0.1:" + std::to_string(stub.Port()) + "/order/failing/path";
  ASSERT_EQ(HttpSyncGetUtf8(url, "", reply), HTTP_RESULT_OK);
  stub.SetNextKept(KeptConnectionStub::Fate::kServerError);
  ErrorLines errors;
  EXPECT_EQ(HttpSyncGetUtf8(url, "", reply), -500);
  EXPECT_EQ(stub.Requests(), 2);
  const std::vector<std::string> lines = errors.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("/order/failing/path"), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("error: HTTP status 500"), std::string::npos) << lines.front();
}

}  // namespace
}  // namespace httpstest

#include "TlsServer.h"

#include "HttpWire.h"

#include <fcntl.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace loomserve {

namespace {
using Clock = std::chrono::steady_clock;

// A TLS record holds up to 16 kB of data: one read takes in a whole request of the usual size.
constexpr size_t kReadBlock = 16 * 1024;
// A reply is sent once it is complete, or as soon as this much of it is waiting.
constexpr size_t kMostHeld = 64 * 1024;
// An idle kept-alive connection checks this often whether the server is stopping.
constexpr auto kStopCheck = std::chrono::milliseconds(100);
// Tries of a transfer that TLS asks to be repeated (records without data) before it gives up.
constexpr int kMostRetries = 1000;
// How long the rest of a refused request is read and dropped before the connection is closed.
constexpr auto kDrainTime = std::chrono::seconds(1);

int Milliseconds(time_t seconds, time_t microseconds) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(seconds) * 1000 + microseconds / 1000, INT_MAX));
}

// >0: ready, 0: timed out, <0: failed.
int Wait(int fd, short events, int milliseconds) {
  pollfd p{fd, events, 0};
  int ready = 0;
  do ready = ::poll(&p, 1, milliseconds);
  while (ready < 0 && errno == EINTR);
  return ready;
}

void SetTimeout(int fd, int option, time_t seconds, time_t microseconds) {
  timeval tv{seconds, static_cast<suseconds_t>(microseconds)};
  ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// The numeric address and port of a socket's end, as cpp-httplib gives them to a request.
void AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) return;
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(raw, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0) ip = host;
  if (address.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// The handshake on the socket made non-blocking, so that it takes at most the time-out per step.
bool Accept(int fd, SSL* ssl, int milliseconds) {
  if (!SetBlocking(fd, false)) return false;
  BIO* bio = BIO_new_socket(fd, BIO_NOCLOSE);
  if (!bio) return false;
  SSL_set_bio(ssl, bio, bio);
  int done = 0;
  while ((done = SSL_accept(ssl)) != 1) {
    const int error = SSL_get_error(ssl, done);
    if (error == SSL_ERROR_WANT_READ && Wait(fd, POLLIN, milliseconds) > 0) continue;
    if (error == SSL_ERROR_WANT_WRITE && Wait(fd, POLLOUT, milliseconds) > 0) continue;
    SSL_shutdown(ssl);
    return false;
  }
  return SetBlocking(fd, true);
}

// The end of the stream follows what was sent, and what the client still sends is read and
// dropped for a moment (never kept).
void Drain(int fd) {
  ::shutdown(fd, SHUT_WR);
  char dropped[16384];
  const auto end = Clock::now() + kDrainTime;
  while (Clock::now() < end) {
    if (Wait(fd, POLLIN, 50) <= 0) continue;
    ssize_t n = ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
  }
}

class TlsStream final : public httplib::Stream {
 public:
  TlsStream(int fd, SSL* ssl, int readMs, int writeMs) : fd_(fd), ssl_(ssl), readMs_(readMs), writeMs_(writeMs) {
    AddressOf(fd, true, remoteIp_, remotePort_);
    AddressOf(fd, false, localIp_, localPort_);
  }

  static TlsStream* Of(const SSL* ssl) { return ssl ? static_cast<TlsStream*>(SSL_get_app_data(ssl)) : nullptr; }

  bool is_readable() const override { return Buffered() || Wait(fd_, POLLIN, readMs_) > 0; }
  bool is_writable() const override { return held_.size() < kMostHeld || Wait(fd_, POLLOUT, writeMs_) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (at_ == read_) {
      if (size >= kReadBlock) return Receive(ptr, size);
      if (!in_) in_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
      const ssize_t n = Receive(in_.get(), kReadBlock);
      at_ = read_ = 0;
      if (n <= 0) return n;
      read_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, read_ - at_);
    std::memcpy(ptr, in_.get() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (held_.size() + size > kMostHeld && !Flush()) return -1;
    if (size <= kMostHeld) {
      held_.append(ptr, size);
    } else {
      for (size_t done = 0; done < size;) {
        const int n = Send(ptr + done, size - done);
        if (n <= 0) return -1;
        done += static_cast<size_t>(n);
      }
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = remoteIp_;
    port = remotePort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = localIp_;
    port = localPort_;
  }
  socket_t socket() const override { return fd_; }

  // Sends what the reply wrote so far.
  bool Flush() {
    bool sent = true;
    for (size_t done = 0; sent && done < held_.size();) {
      const int n = Send(held_.data() + done, held_.size() - done);
      sent = n > 0;
      done += sent ? static_cast<size_t>(n) : 0;
    }
    held_.clear();
    // A large reply's room is given back: the connection may stay idle for long.
    if (held_.capacity() > kReadBlock) held_.shrink_to_fit();
    return sent;
  }

  // Waits up to the keep-alive time for the next request; false when none comes, the connection
  // ended or the server stops.
  bool WaitForRequest(int keepAliveMs, const std::atomic<socket_t>& listener) {
    if (Buffered()) return true;
    const auto end = Clock::now() + std::chrono::milliseconds(keepAliveMs);
    while (listener != INVALID_SOCKET) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return false;
      const int ready = Wait(fd_, POLLIN, static_cast<int>(std::min(left, kStopCheck).count()));
      if (ready < 0) return false;
      if (ready > 0) {
        readable_ = true;
        return true;
      }
      // Quiet for a while: an idle connection keeps no buffer of its own.
      in_.reset();
      held_.shrink_to_fit();
    }
    return false;
  }

  // The bytes read and not taken yet, after reading the next records when none are left; false
  // when the connection failed, timed out or ended.
  bool Unread(std::string_view& bytes) {
    if (at_ == read_) {
      if (!in_) in_ = std::make_unique_for_overwrite<char[]>(kReadBlock);
      const ssize_t n = Receive(in_.get(), kReadBlock);
      at_ = read_ = 0;
      if (n <= 0) return false;
      read_ = static_cast<size_t>(n);
    }
    bytes = std::string_view(in_.get() + at_, read_ - at_);
    return true;
  }
  // Takes `size` of the unread bytes; they stay readable until the next read.
  void Take(size_t size) { at_ += std::min(size, read_ - at_); }

  bool endAfterReply = false;

 private:
  bool Buffered() const { return at_ < read_ || SSL_has_pending(ssl_) == 1; }

  // Reads what the next records hold: >0 bytes, 0 at the end of the stream, <0 on failure or time-out.
  ssize_t Receive(char* into, size_t size) {
    // Whatever waits for this input (a "100 Continue") goes first.
    if (!held_.empty() && !Flush()) return -1;
    for (int tries = 0; tries < kMostRetries; ++tries) {
      if (!readable_ && SSL_has_pending(ssl_) != 1 && Wait(fd_, POLLIN, readMs_) <= 0) return -1;
      readable_ = false;
      const int n = SSL_read(ssl_, into, static_cast<int>(std::min<size_t>(size, INT_MAX)));
      if (n > 0) return n;
      const int error = SSL_get_error(ssl_, n);
      if (error == SSL_ERROR_ZERO_RETURN) return 0;
      if (error != SSL_ERROR_WANT_READ) return -1;
    }
    return -1;
  }

  int Send(const char* data, size_t size) {
    for (int tries = 0; tries < kMostRetries; ++tries) {
      const int n = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(size, INT_MAX)));
      if (n > 0) return n;
      const int error = SSL_get_error(ssl_, n);
      if (error != SSL_ERROR_WANT_WRITE || Wait(fd_, POLLOUT, writeMs_) <= 0) return -1;
    }
    return -1;
  }

  const int fd_;
  SSL* const ssl_;  // not owned
  const int readMs_;
  const int writeMs_;
  std::string remoteIp_, localIp_;
  int remotePort_ = 0, localPort_ = 0;
  std::unique_ptr<char[]> in_;  // the last records read
  size_t read_ = 0;             // their size
  size_t at_ = 0;               // what of them was taken
  std::string held_;            // what the reply wrote, not sent yet
  bool readable_ = false;       // the socket was found readable and not read since
};

// Writes all of `size` bytes, as cpp-httplib writes a reply's parts.
bool WriteAll(httplib::Stream& out, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = out.write(data + done, size - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

void TlsServer::EndAfterReply(const httplib::Request& request) {
  if (TlsStream* connection = TlsStream::Of(request.ssl)) connection->endAfterReply = true;
}

bool TlsServer::process_and_close_socket(socket_t sock) {
  bool served = false;
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ssl_context()), SSL_free);
  const int readMs = Milliseconds(read_timeout_sec_, read_timeout_usec_);
  if (ssl && Accept(sock, ssl.get(), readMs)) {
    SetTimeout(sock, SO_RCVTIMEO, read_timeout_sec_, read_timeout_usec_);
    SetTimeout(sock, SO_SNDTIMEO, write_timeout_sec_, write_timeout_usec_);
    // Every read takes in what has come, not a record's head and then its rest.
    SSL_set_read_ahead(ssl.get(), 1);
    TlsStream connection(sock, ssl.get(), readMs, Milliseconds(write_timeout_sec_, write_timeout_usec_));
    SSL_set_app_data(ssl.get(), &connection);
    const int keepAliveMs = Milliseconds(keep_alive_timeout_sec_, 0);
    for (size_t left = keep_alive_max_count_; left > 0 && connection.WaitForRequest(keepAliveMs, svr_sock_); --left) {
      bool closed = false;
      std::string_view bytes, body;
      httplib::Request common;
      size_t size = 0;
      if (commonRoute_) {
        if (!connection.Unread(bytes)) {
          served = false;
          break;
        }
        size = ReadCommonRequest(bytes, common, body);
      }
      if (size > 0) {
        connection.Take(size);
        common.ssl = ssl.get();
        served = ServeCommon(connection, common, body, left == 1, closed);
      } else {
        served = process_request(connection, left == 1, closed, [&ssl](httplib::Request& req) { req.ssl = ssl.get(); });
      }
      if (!connection.Flush()) served = false;
      if (connection.endAfterReply) {
        Drain(sock);
        served = false;
      }
      if (!served || closed) break;
    }
    SSL_set_app_data(ssl.get(), nullptr);
    if (served) SSL_shutdown(ssl.get());
  }
  ssl.reset();
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

bool TlsServer::ServeCommon(httplib::Stream& connection, httplib::Request& req, std::string_view body, bool lastRequest,
                            bool& closed) {
  // What cpp-httplib adds to a request once its head is read.
  const bool closeAsked = req.get_header_value("Connection") == "close";
  if (closeAsked) closed = true;
  connection.get_remote_ip_and_port(req.remote_addr, req.remote_port);
  req.set_header("REMOTE_ADDR", req.remote_addr);
  req.set_header("REMOTE_PORT", std::to_string(req.remote_port));
  connection.get_local_ip_and_port(req.local_addr, req.local_port);
  req.set_header("LOCAL_ADDR", req.local_addr);
  req.set_header("LOCAL_PORT", std::to_string(req.local_port));

  const httplib::ContentReader reader(
      [body](const httplib::ContentReceiver& receive) { return body.empty() || receive(body.data(), body.size()); },
      // Multipart bodies are read by cpp-httplib.
      [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) { return false; });
  httplib::Response res;
  res.version = "HTTP/1.1";
  commonRoute_(req, res, reader);
  if (res.status == -1) res.status = 200;

  // The headers cpp-httplib adds to a reply.
  if (!res.body.empty()) {
    res.set_header("Content-Length", std::to_string(res.body.size()));
  } else if (res.content_length_ > 0) {
    res.set_header("Content-Length", std::to_string(res.content_length_));
  }
  if (lastRequest || closeAsked) {
    res.set_header("Connection", "close");
  } else {
    res.set_header("Keep-Alive", "timeout=" + std::to_string(keep_alive_timeout_sec_) +
                                     ", max=" + std::to_string(keep_alive_max_count_));
  }
  if (!res.has_header("Content-Type") && (!res.body.empty() || res.content_length_ > 0 || res.content_provider_))
    res.set_header("Content-Type", "text/plain");
  if (!res.has_header("Content-Length") && res.body.empty() && !res.content_length_ && !res.content_provider_)
    res.set_header("Content-Length", "0");

  const std::string head = ReplyHead(res.status, res.headers);
  if (!WriteAll(connection, head.data(), head.size())) return false;
  if (!res.body.empty()) return WriteAll(connection, res.body.data(), res.body.size());
  if (!res.content_provider_) return true;
  // The routes give a provider only with its length; one without is not written here.
  if (res.content_length_ == 0) return false;
  // The provider's parts as cpp-httplib takes them: a provider that answers false ends the reply.
  bool ok = true;
  size_t offset = 0;
  httplib::DataSink sink;
  sink.write = [&](const char* data, size_t size) {
    ok = ok && connection.is_writable() && WriteAll(connection, data, size);
    if (ok) offset += size;
    return ok;
  };
  sink.is_writable = [&] { return ok && connection.is_writable(); };
  while (ok && offset < res.content_length_ && svr_sock_ != INVALID_SOCKET)
    ok = res.content_provider_(offset, res.content_length_ - offset, sink) && ok;
  res.content_provider_success_ = ok;
  return ok;
}

}  // namespace loomserve

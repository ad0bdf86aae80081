/*
 * Opens raw TLS connections to a loomserve and leaves them unfinished, idle or streaming, to
 * observe how the service treats them. RawTls does the handshake and moves bytes over a socket
 * from ConnectLoopback. SlowCrowd opens many of these from parallel threads and, for the trickling
 * kind, feeds them from one more thread, with a mutex guarding the shared list. SendChunked drives
 * a single connection and stops sending once the service speaks or closes. RawTls learns of a
 * close by reading, so checking for one also consumes what has arrived.
 */
#include "SlowClients.h"

#include "LoomserveProcess.h"
#include "OpenFileLimit.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>

namespace loomserve::testing {

namespace {
// Ends without the blank line, so the request stays incomplete and further header lines can
// follow.
constexpr const char* kTrickleRequest = "GET /basic/basic/user/list HTTP/1.1\r\nHost: 127.0.0.1\r\n";
// Answered, so that the connection is kept (a refused request closes it).
constexpr const char* kIdleRequest =
    "POST /basic/basic/test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
constexpr int kOpeners = 64;

// Writing to a socket the peer has closed raises SIGPIPE, which by default ends the process. The
// setting is process-wide, and the static makes it happen once even when many openers connect
// together.
void IgnoreBrokenPipes() {
  static const bool once = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)once;
}
}  // namespace

int ConnectLoopback(int port, std::chrono::milliseconds limit) {
  IgnoreBrokenPipes();
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // 2500 ms becomes 2 s and 500000 us.
  timeval tv{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);  // also bounds connect
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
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

long long ProcessStatus(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The colon keeps a key from matching a longer name that starts with it; stoll skips the padding
  // and stops before a unit such as kB.
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
  return -1;
}

bool ClosedByPeer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  // Peeking leaves the byte for the real reader. Zero is an orderly close and a negative result a
  // reset; unread data counts as open.
  return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// A failed connect or handshake does not throw: ok_ stays false, and Send, Receive and PollNow
// then return at once, so callers check Ok().
RawTls::RawTls(const LoomserveProcess& server, std::chrono::milliseconds limit)
    : ctx_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free) {
  SSL_CTX_load_verify_locations(ctx_.get(), server.CaCertPath().c_str(), nullptr);
  SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_PEER, nullptr);
  fd_ = ConnectLoopback(server.Port(), limit);
  if (fd_ < 0) return;
  ssl_.reset(SSL_new(ctx_.get()));
  SSL_set_fd(ssl_.get(), fd_);
  ok_ = SSL_connect(ssl_.get()) == 1;
}

RawTls::~RawTls() {
  // SSL_set_fd leaves the descriptor with the caller, so freeing the SSL object does not close it.
  ssl_.reset();
  if (fd_ >= 0) ::close(fd_);
}

bool RawTls::Send(const std::string& bytes) {
  return ok_ && SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
}

std::string RawTls::Receive(std::chrono::milliseconds limit) {
  std::string out;
  if (!ok_) return out;
  char buffer[4096];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling without
    // asking SSL_pending first could wait for data already here.
    if (SSL_pending(ssl_.get()) == 0 && ::poll(&p, 1, static_cast<int>(limit.count())) <= 0) break;
    int n = SSL_read(ssl_.get(), buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
    if (out.find("\r\n\r\n") != std::string::npos) limit = std::chrono::milliseconds(200);
  }
  return out;
}

RawTls::Peek RawTls::PollNow(std::string* into) {
  if (!ok_ || closed_) return Peek::kClosed;
  // Non-blocking for this call only; Send and Receive count on the blocking socket with its
  // timeouts. A readable socket may hold only TLS protocol records, so SSL_read itself has to
  // decide whether there is data.
  const int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  Peek result = Peek::kNothing;
  char buffer[4096];
  for (;;) {
    int n = SSL_read(ssl_.get(), buffer, sizeof buffer);
    if (n > 0) {
      if (into) into->append(buffer, static_cast<size_t>(n));
      result = Peek::kData;
      continue;
    }
    const int error = SSL_get_error(ssl_.get(), n);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      closed_ = true;
      // Replaces kData when data and the close arrive together; the data is still in `into`.
      result = Peek::kClosed;
    }
    break;
  }
  ::fcntl(fd_, F_SETFL, flags);
  return result;
}

bool RawTls::Closed() { return PollNow() == Peek::kClosed; }

SlowCrowd::SlowCrowd(const LoomserveProcess& server, Kind kind, int count, std::chrono::milliseconds interval,
                     std::chrono::milliseconds limit) {
  RaiseOpenFileLimit();  // the crowd's sockets are this process's
  // Started before the openers, so that early connections get their header lines while later ones
  // are still being opened.
  if (kind == Kind::kTrickling) trickler_ = std::thread([this, interval] { Trickle(interval); });
  std::vector<std::thread> openers;
  for (int o = 0; o < kOpeners; ++o)
    openers.emplace_back([&, o] {
      // Each thread takes every 64th index: with a count of 1000, thread 0 opens 0, 64, ... 960,
      // and threads 40 to 63 open one fewer.
      for (int i = o; i < count; i += kOpeners) {
        auto tls = std::make_unique<RawTls>(server, limit);
        if (!tls->Ok()) continue;
        if (kind == Kind::kTrickling) {
          if (!tls->Send(kTrickleRequest)) continue;
        } else if (!tls->Send(kIdleRequest) || tls->Receive(limit).rfind("HTTP/1.1 ", 0) != 0) {
          continue;
        }
        // Connecting and the first exchange run outside the lock, so openers do not wait for each
        // other. A connection that failed is dropped without another try, which is why Opened()
        // can be below count.
        std::lock_guard lock(mutex_);
        connections_.push_back(std::move(tls));
      }
    });
  for (auto& t : openers) t.join();
}

SlowCrowd::~SlowCrowd() {
  {
    // Set under the mutex, so the trickler cannot check stop_, miss the notification and sleep on
    // for a whole interval.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopSignal_.notify_all();
  if (trickler_.joinable()) trickler_.join();
}

void SlowCrowd::Trickle(std::chrono::milliseconds interval) {
  std::unique_lock lock(mutex_);
  // The wait gives up the mutex, and a timeout returns false and sends a round. Sending holds the
  // mutex, which keeps StillOpen from using the same SSL object at the same time.
  while (!stopSignal_.wait_for(lock, interval, [this] { return stop_; }))
    for (auto& c : connections_) c->Send("X-Slow: 1\r\n");
}

int SlowCrowd::Opened() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(connections_.size());
}

int SlowCrowd::StillOpen() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(connections_.begin(), connections_.end(), [](auto& c) { return !c->Closed(); }));
}

ChunkedUpload SendChunked(const LoomserveProcess& server, const std::string& method, const std::string& target,
                          size_t total, size_t chunk) {
  ChunkedUpload result;
  RawTls tls(server);
  if (!tls.Send(method + " " + target +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Transfer-Encoding: chunked\r\n\r\n"))
    return result;
  char size[32];
  // A chunk of 65536 gives the size line "10000" in hex. Only whole chunks are sent, so a total of
  // 100000 goes out as 131072 bytes.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk);
  const std::string piece = size + std::string(chunk, 'x') + "\r\n";
  // Looking before each send keeps an early answer and ends the upload there.
  while (result.sent < total && tls.PollNow(&result.answer) == RawTls::Peek::kNothing && tls.Send(piece))
    result.sent += chunk;
  // The ending chunk goes out only after the full body; an upload cut short stays unfinished.
  if (result.sent >= total) tls.Send("0\r\n\r\n");
  result.answer += tls.Receive(std::chrono::seconds(30));
  // The close follows the answer.
  for (int i = 0; i < 50 && !(result.closed = tls.Closed()); ++i) {
    // Wakes early when something arrives; 50 rounds of at most 100 ms bound the wait to about 5 s.
    pollfd p{tls.Fd(), POLLIN, 0};
    ::poll(&p, 1, 100);
  }
  return result;
}

}  // namespace loomserve::testing

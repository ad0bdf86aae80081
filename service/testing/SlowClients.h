#pragma once
// Clients that hold loomserve's connections without finishing a request, and a chunked body
// sender, for the tests and the bench of slow, idle and chunked clients.
//
//   SlowCrowd crowd(server, SlowCrowd::Kind::kTrickling, 1000);  // opened from a few threads
//   crowd.Opened();       // connections that got through the TLS handshake (and, idle, a reply)
//   crowd.StillOpen();    // of those, the ones the service has not closed
//   ChunkedUpload sent = SendChunked(server, "/basic/basic/user/list?t=...", 80u << 20);
#include <openssl/ssl.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loomserve::testing {

class LoomserveProcess;

// A TCP connection to 127.0.0.1:port whose connect, sends and receives give up after `limit`;
// -1 when it cannot be made.
int ConnectLoopback(int port, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A field of /proc/<pid>/status ("VmHWM", "Threads", ...) as a number (kB for sizes); -1 when absent.
long long ProcessStatus(pid_t pid, const std::string& key);

// Whether the peer has closed the connection (read end at EOF or reset).
bool ClosedByPeer(int fd);

// A TLS connection (the service's certificate verified) that sends exactly the bytes it is given.
class RawTls {
 public:
  explicit RawTls(const LoomserveProcess& server, std::chrono::milliseconds limit = std::chrono::seconds(10));
  ~RawTls();
  RawTls(const RawTls&) = delete;
  RawTls& operator=(const RawTls&) = delete;

  bool Ok() const { return ok_; }
  int Fd() const { return fd_; }
  bool Send(const std::string& bytes);
  // What the server sends until it closes, or pauses for the limit (200 ms once the headers are in).
  std::string Receive(std::chrono::milliseconds limit);
  // Without waiting: whether the server has sent something (appended to `into`) or closed.
  enum class Peek { kNothing, kData, kClosed };
  Peek PollNow(std::string* into = nullptr);
  // Whether the server has closed the connection (reads what it sent meanwhile).
  bool Closed();

 private:
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx_;
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl_{nullptr, SSL_free};
  int fd_ = -1;
  bool ok_ = false;
  bool closed_ = false;
};

class SlowCrowd {
 public:
  enum class Kind {
    kTrickling,      // a request line, then one header line every interval, never the blank line
    kIdleKeepAlive,  // one request answered (a test route), then nothing
  };
  // Opens `count` connections from a few threads at once, each given up after `limit`.
  SlowCrowd(const LoomserveProcess& server, Kind kind, int count,
            std::chrono::milliseconds interval = std::chrono::seconds(2),
            std::chrono::milliseconds limit = std::chrono::seconds(10));
  ~SlowCrowd();
  SlowCrowd(const SlowCrowd&) = delete;
  SlowCrowd& operator=(const SlowCrowd&) = delete;

  int Opened() const;
  int StillOpen();

 private:
  void Trickle(std::chrono::milliseconds interval);

  std::vector<std::unique_ptr<RawTls>> connections_;  // the opened ones
  mutable std::mutex mutex_;                          // connections_ and stop_
  std::condition_variable stopSignal_;
  bool stop_ = false;
  std::thread trickler_;
};

struct ChunkedUpload {
  size_t sent = 0;      // body bytes the service took before it closed or answered
  std::string answer;   // what it sent back (headers and body)
  bool closed = false;  // whether it closed the connection
};

// Sends `total` bytes of 'x' as a chunked body in chunks of `chunk` bytes to `target` (path and
// query as they go on the request line), stopping when the service answers or closes.
ChunkedUpload SendChunked(const LoomserveProcess& server, const std::string& method, const std::string& target,
                          size_t total, size_t chunk = 64u << 10);

}  // namespace loomserve::testing

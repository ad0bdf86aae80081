/*
 * Plays an FTP server whose misbehaviour is set by a script. One thread accepts connections and
 * gives each control connection its own handler thread, which reads commands in Converse and hands
 * data commands to Transfer. The mutex guards the socket list and the stored upload bytes, while
 * the counters and the stop flag are atomics. Waits run in short polls that check the stop flag,
 * so the destructor can set it, shut the sockets down and join the threads.
 */
#include "HostileFtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
// The longest single poll, and so roughly how late a waiting thread notices the stop flag.
constexpr std::chrono::milliseconds kStep{50};
constexpr std::size_t kEndlessLines = 1000000;

// A listening socket on 127.0.0.1 and a port of the system's choice; -1 when it cannot be made.
int ListenOnLoopback(int& port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_in address{};
  // The port is left at zero, which lets the system choose one; getsockname reads the choice back.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 8) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket);
    return -1;
  }
  port = ntohs(address.sin_port);
  return socket;
}

bool Say(int socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of a SIGPIPE that would end the test program.
    const ssize_t count = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) {
      if (count < 0 && errno == EINTR) continue;
      return false;
    }
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

// State of one control connection. It lives on the handler thread's stack, so it needs no lock.
struct HostileFtpServer::Control {
  int socket = -1;
  int passive = -1;  // the data listener of the last PASV
  std::string buffer;
};

HostileFtpServer::HostileFtpServer(Script script) : script_(std::move(script)) {
  listener_ = ListenOnLoopback(port_);
  // Without a listener no thread starts and the port stays 0.
  if (listener_ >= 0) acceptor_ = std::thread([this] { Accept(); });
}

HostileFtpServer::~HostileFtpServer() {
  stopping_ = true;
  {
    std::lock_guard guard(lock_);
    // Shutdown wakes a thread blocked on the socket but keeps the descriptor number reserved. The
    // numbers are released only after the joins, so a handler cannot touch a reused one.
    for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
  }
  // Joined first because the acceptor is what adds handlers; after this the list no longer
  // changes.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  for (int socket : sockets_) ::close(socket);
  if (listener_ >= 0) ::close(listener_);
}

std::string HostileFtpServer::Stored() const {
  std::lock_guard guard(lock_);
  return stored_;
}

bool HostileFtpServer::WaitReadable(int socket, Clock::time_point until) const {
  while (!stopping_ && Clock::now() < until) {
    pollfd wait{socket, POLLIN, 0};
    // A hang-up or error also makes poll return a positive count; the caller's recv or accept then
    // finds out which it was.
    if (::poll(&wait, 1, static_cast<int>(kStep.count())) > 0) return true;
  }
  return false;
}

void HostileFtpServer::Accept() {
  // With no time limit, this loop ends only on the stop flag.
  while (WaitReadable(listener_, Clock::time_point::max())) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    std::lock_guard guard(lock_);
    sockets_.push_back(socket);
    handlers_.emplace_back([this, socket] { Serve(socket); });
  }
}

void HostileFtpServer::Stall(int socket) {
  // Set once, so bytes the client sends meanwhile are dropped without prolonging the stall.
  const auto until = Clock::now() + script_.stallBound;
  while (WaitReadable(socket, until)) {
    char byte;
    if (::recv(socket, &byte, 1, 0) <= 0) {
      ++clientLeft_;
      return;
    }
  }
  // A stall cut short by the destructor is not counted as a bound reached.
  if (!stopping_) ++boundReached_;
}

// The result tells whether the control connection still takes replies, not whether the transfer
// succeeded; false ends the conversation.
bool HostileFtpServer::Transfer(Control& control, const std::string& verb) {
  if (control.passive < 0) return Say(control.socket, "425 use PASV first\r\n");
  if (!Say(control.socket, "150 opening data connection\r\n")) return false;
  const int listener = control.passive;
  // One PASV serves one transfer: a second data command without a new PASV gets 425.
  control.passive = -1;
  const bool connected = WaitReadable(listener, Clock::now() + std::chrono::seconds(10));
  const int data = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  ::close(listener);
  if (data < 0) return Say(control.socket, "425 no data connection\r\n");
  {
    std::lock_guard guard(lock_);
    sockets_.push_back(data);
  }
  bool whole = true;
  if (verb == script_.stalledData) {
    Stall(data);
    whole = false;
  } else if (verb == "STOR") {
    char block[8192];
    // The bound starts anew for each block, so a slow upload may last longer than it in total.
    for (ssize_t count;
         WaitReadable(data, Clock::now() + script_.stallBound) && (count = ::recv(data, block, sizeof block, 0)) > 0;) {
      std::lock_guard guard(lock_);
      stored_.append(block, static_cast<std::size_t>(count));
    }
  } else if (verb == "LIST" && script_.listing) {
    std::string chunk;
    for (std::size_t line = 0; whole; ++line) {
      const std::optional<std::string> text = script_.listing(line);
      if (text) chunk += *text;
      // Lines are gathered into blocks of at least 64 KiB to save sends: with 70-byte lines, a
      // block leaves after 937 lines (65590 bytes). The last, smaller block leaves when the
      // listing ends.
      if ((!text || chunk.size() >= 65536) && !chunk.empty()) {
        whole = Say(data, chunk);
        chunk.clear();
      }
      if (!text) break;
    }
    if (!whole) ++clientLeft_;
  } else if (verb == "RETR") {
    whole = Say(data, script_.file);
  }
  ::shutdown(data, SHUT_RDWR);
  return Say(control.socket, whole ? "226 done\r\n" : "426 transfer ended\r\n");
}

void HostileFtpServer::Serve(int socket) {
  Converse(socket);
  ::shutdown(socket, SHUT_RDWR);  // the client sees the end
}

void HostileFtpServer::Converse(int socket) {
  Control control{socket, -1, {}};
  if (script_.silentGreeting) return Stall(socket);
  if (script_.endlessGreeting) {
    // Each line starts with "220-", which marks a reply to be continued, so the client never gets
    // a final line.
    for (std::size_t line = 0; line < kEndlessLines && !stopping_; ++line)
      if (!Say(socket, "220-and there is more to say\r\n")) {
        ++clientLeft_;
        return;
      }
    ++boundReached_;
    return;
  }
  if (!Say(socket, "220 hostile test server\r\n")) return;
  for (;;) {
    // Commands can arrive split or several at once. After "USER a\r\nPA" the USER line is taken
    // out and "PA" waits in the buffer for the rest.
    const std::size_t end = control.buffer.find("\r\n");
    if (end == std::string::npos) {
      if (!WaitReadable(socket, Clock::now() + script_.stallBound)) return;
      char block[512];
      const ssize_t count = ::recv(socket, block, sizeof block, 0);
      if (count <= 0) return;
      control.buffer.append(block, static_cast<std::size_t>(count));
      continue;
    }
    const std::string line = control.buffer.substr(0, end);
    control.buffer.erase(0, end + 2);
    const std::string verb = line.substr(0, line.find(' '));
    // Counted before the silence check, so a PASS that gets no answer is still a login attempt.
    if (verb == "PASS") ++logins_;
    if (verb == script_.silentAfter) return Stall(socket);
    bool said = true;
    if (verb == "USER") {
      said = Say(socket, "331 password please\r\n");
    } else if (verb == "PASS") {
      said = Say(socket, "230 logged in\r\n");
    } else if (verb == "TYPE" || verb == "MKD" || verb == "CWD") {
      said = Say(socket, "250 ok\r\n");
    } else if (verb == "PWD") {
      said = Say(socket, "257 \"/\"\r\n");
    } else if (verb == "SIZE") {
      said = Say(socket,
                 script_.file.empty() ? "550 no such file\r\n" : "213 " + std::to_string(script_.file.size()) + "\r\n");
    } else if (verb == "PASV") {
      int port = 0;
      // A repeated PASV replaces the listener that no transfer has used.
      if (control.passive >= 0) ::close(control.passive);
      control.passive = ListenOnLoopback(port);
      // Only the advertised address changes; the listener stays on 127.0.0.1.
      const std::string address = script_.passiveAddress.empty() ? "127,0,0,1" : script_.passiveAddress;
      // The port goes out as high and low byte: 40001 becomes 156,65, since 156 * 256 + 65 =
      // 40001.
      said = Say(socket, "227 Entering Passive Mode (" + address + "," + std::to_string(port >> 8) + "," +
                             std::to_string(port & 0xFF) + ")\r\n");
    } else if (verb == "LIST" || verb == "NLST" || verb == "RETR" || verb == "STOR") {
      said = Transfer(control, verb);
    } else if (verb == "QUIT") {
      Say(socket, "221 bye\r\n");
      break;
    } else {
      said = Say(socket, "502 not here\r\n");
    }
    if (!said) break;
  }
  if (control.passive >= 0) ::close(control.passive);
}

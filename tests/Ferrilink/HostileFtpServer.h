#pragma once
// A scripted FTP server on 127.0.0.1 for the cases of a server that stalls, says too much or
// names another host: plain answers to every command except where the script says otherwise.
// Each of its own waits is bounded (a stall ends after `stallBound`, an endless reply after a
// number of lines), so a client that never gives up fails its test instead of hanging it.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class HostileFtpServer {
 public:
  struct Script {
    bool silentGreeting = false;   // accepts and never greets
    bool endlessGreeting = false;  // "220-" lines for ever
    std::string silentAfter;       // the command word answered with silence ("PASS")
    std::string stalledData;       // "LIST" or "RETR": its data connection opened, nothing sent
    std::string passiveAddress;    // the address of 227 replies ("127,0,0,2"); the port stays ours
    // The listing's lines by number (CR LF included); nullopt when there are no more.
    std::function<std::optional<std::string>(std::size_t)> listing;
    std::string file;  // what RETR sends; SIZE answers its size
    std::chrono::milliseconds stallBound{10000};
  };

  explicit HostileFtpServer(Script script);
  ~HostileFtpServer();
  HostileFtpServer(const HostileFtpServer&) = delete;
  HostileFtpServer& operator=(const HostileFtpServer&) = delete;

  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  // How often the client hung up while the server stalled or was still talking, and how often
  // the server's own bound ended a stall or an endless reply first.
  int ClientLeft() const { return clientLeft_; }
  int BoundReached() const { return boundReached_; }
  int Logins() const { return logins_; }
  // The bytes of the uploads, in order.
  std::string Stored() const;

 private:
  struct Control;
  void Accept();
  void Serve(int socket);
  void Converse(int socket);
  // Waits until the socket is readable; false when the server stops or the bound passes.
  bool WaitReadable(int socket, std::chrono::steady_clock::time_point until) const;
  // Holds the connection open and silent until the client leaves or the bound passes.
  void Stall(int socket);
  bool Transfer(Control& control, const std::string& verb);

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> clientLeft_{0};
  std::atomic<int> boundReached_{0};
  std::atomic<int> logins_{0};
  mutable std::mutex lock_;
  std::string stored_;
  std::vector<int> sockets_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

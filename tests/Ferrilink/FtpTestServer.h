#pragma once
// The loopback FTP server of the transfer library's tests (ftp_server.py): one user with a
// name and password made per run, a fresh home folder, options by name.

#include <filesystem>
#include <string>
#include <vector>

#include "Process.h"
#include "TempFolder.h"

class FtpTestServer {
 public:
  // Options of the script ("--total-line", ...). Fails the calling test when it cannot start.
  explicit FtpTestServer(std::vector<std::string> options = {});
  ~FtpTestServer();
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  // The account's home on disk.
  const std::filesystem::path& Home() const { return home_.Path(); }
  // The command words the server saw, in order.
  std::vector<std::string> Commands() const;
  // Ends the server (SIGTERM) and waits for it.
  void Stop();

 private:
  TempFolder home_;
  TempFolder scratch_;
  std::string user_;
  std::string password_;
  int port_ = 0;
  loom::win::ProcessHandle process_;
  loom::win::ProcessPipes pipes_;
};

// The descriptors the process has open.
int OpenDescriptorCount();

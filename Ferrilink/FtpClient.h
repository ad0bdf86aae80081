#pragma once
// The FTP client's connection record and the two calls the library keeps to itself.

#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "FerrilinkApi.h"

struct FtpConnection {
  static constexpr int kBufferSize = 8192;
  static constexpr int kResponseSize = 256;
  enum Direction { kControl = 0, kRead = 1, kWrite = 2 };

  int put = 0;  // where received bytes go in the buffer
  int get = 0;  // where the next line is taken from
  int socket = -1;
  int buffered = 0;
  int spaceLeft = 0;
  std::unique_ptr<char[]> buffer;  // control and ASCII data connections only
  int direction = kControl;
  FtpConnection* control = nullptr;  // on a data connection
  FtpConnection* data = nullptr;     // on a control connection
  int mode = FTPLIB_PASSIVE;
  timeval idle{};
  FtpCallback callback = nullptr;
  void* callbackArgument = nullptr;
  int64_t transferred = 0;
  int64_t callbackInterval = 0;
  int64_t sinceCallback = 0;
  bool aborted = false;  // a read stopped by the callback or by an error, not by the end
  // How long a read waits for the server, and when the reply being read must have come.
  std::chrono::milliseconds timeout{30000};
  std::chrono::steady_clock::time_point replyDeadline{};
  char response[kResponseSize] = {};
};

// Replies of more lines than this are refused.
constexpr int kMostReplyLines = 500;
// What every new connection waits for the server before a read fails (30 s unless a test says).
std::chrono::milliseconds FtpReadTimeout();

// Sends one command line and reads its reply; 1 when the reply's class is `expected`.
int FtpSendCmd(const char* command, char expected, FtpConnection* control);
// One whole transfer between a local file (or the standard streams) and the server.
int FtpXfer(const char* localPath, const char* remotePath, FtpConnection* control, int type, char mode);
// A remote path as it goes on the wire: "\" becomes "/" (GBK's trail bytes left alone).
std::string FtpWirePath(const char* path);

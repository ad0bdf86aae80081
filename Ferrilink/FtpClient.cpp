// A small blocking FTP client (RFC 959, client side, IPv4) over one connection record.
#include "FtpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "FileTransPerform.h"

namespace {

// Bounds the whole command on the wire: text, CR, LF and the terminating NUL.
constexpr int kCommandSize = 256;
// Seconds that an active-mode transfer waits for the server to connect back before it is given up.
constexpr int kAcceptWaitSeconds = 30;
// Keeps "USER " or "PASS " plus the value inside FtpLogin's 64-byte buffer: 5 + 57 + NUL is 63.
constexpr int kMaxAccountLength = 57;

// A failed step on standard error: its name and, when the system set one, the error text.
void Report(const char* step) {
  // Saved first, because fprintf may change errno. A zero value means the step failed for a reason
  // that the system did not record, so the name is printed alone.
  const int error = errno;
  if (error != 0)
    std::fprintf(stderr, "%s: %s\n", step, std::strerror(error));
  else
    std::fprintf(stderr, "%s\n", step);
}

// Puts a local failure where callers look for the server's words, so FtpLastResponse shows either.
// Text that is too long is cut. A null control is accepted, since a data connection may have been
// detached from its control connection.
void SetResponse(FtpConnection* control, const char* text) {
  if (!control) return;
  std::snprintf(control->response, sizeof control->response, "%s", text);
}

// The send time-out of every socket we open: two seconds. Set before connect(), it bounds the
// connect as well.
bool SetSendTimeout(int socket) {
  // Two seconds and no microseconds. The option is tried a second time before the socket is given
  // up, and the number in the report tells the tries apart.
  const timeval timeout{2, 0};
  if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0) return true;
  Report("setsockopt:SO_SNDTIMEO 1");
  if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0) return true;
  Report("setsockopt:SO_SNDTIMEO 2");
  return false;
}

// Sends the whole length or fails. send() may take only part of the bytes, so the loop advances by
// what was taken. On failure the caller can't tell how much has already gone out.
bool SendAll(int socket, const char* bytes, int length) {
  while (length > 0) {
    // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error; without it SIGPIPE
    // would by default end the whole process.
    const ssize_t sent = send(socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent <= 0) {
      // Only an interrupted call is repeated. An expired send time-out also arrives as a negative
      // result and ends the loop.
      if (sent < 0 && errno == EINTR) continue;
      return false;
    }
    bytes += sent;
    length -= static_cast<int>(sent);
  }
  return true;
}

// Waits until the socket can be read (or, on a write connection, written). A control connection
// waits until its reply's deadline, a data connection for its time-out since the last bytes,
// calling the callback whenever the idle time passes; false when the time is up (the last
// response says so), on an error, or when the callback gives up.
bool SocketWait(FtpConnection* connection) {
  using Clock = std::chrono::steady_clock;
  const bool control = connection->direction == FtpConnection::kControl;
  // The control deadline is set once per reply by ReadResponse, so a server that trickles out
  // lines cannot extend it. A data connection gets a fresh deadline at each wait.
  const auto deadline = control ? connection->replyDeadline : Clock::now() + connection->timeout;
  const auto idle = std::chrono::milliseconds(connection->idle.tv_sec * 1000 + connection->idle.tv_usec / 1000);
  const bool idleCalls = !control && connection->callback && idle.count() > 0;
  // Messages go to the control connection's response. For a detached data connection this is null,
  // which SetResponse ignores.
  FtpConnection* const reporter = control ? connection : connection->control;
  for (;;) {
    // Rounded up, so that a remainder under one millisecond still waits 1 ms instead of counting
    // as zero and ending early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      SetResponse(reporter, "timed out waiting for the server\n");
      return false;
    }
    // Each poll is cut to the idle time so the callback runs in between. With a 10 s time-out and
    // 3 s idle it runs at about 3, 6 and 9 s; the last wait of 1 s is shorter than the idle time
    // and ends in the time-out without a call.
    const auto wait = idleCalls ? std::min(left, idle) : left;
    pollfd ready{connection->socket,
                 static_cast<short>(connection->direction == FtpConnection::kWrite ? POLLOUT : POLLIN), 0};
    // poll() takes an int, so a very long wait is clamped to 1 << 30 ms; the loop then measures
    // the remaining time again.
    const int count = poll(&ready, 1, static_cast<int>(std::min<long long>(wait.count(), 1 << 30)));
    // An error or hang-up on the socket also makes poll() return a positive count. The caller's
    // next recv or send then reports it.
    if (count > 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      SetResponse(reporter, std::strerror(errno));
      return false;
    }
    if (idleCalls && wait == idle &&
        !connection->callback(connection, connection->transferred, connection->callbackArgument))
      return false;
  }
}

// One line (through its line feed; CR LF given as LF) into `out`, terminated; its length, or
// -1 at an end with nothing read or on a socket error.
int ReadLine(char* out, int size, FtpConnection* connection) {
  if (size <= 0) return 0;
  int length = 0;
  bool ended = false;
  for (;;) {
    // Buffered bytes are used before the socket is touched: get is the next unread byte, buffered
    // the number left, put the end of the received bytes and spaceLeft the room after it. One
    // receive can hold several lines, and the rest stays here for the next call.
    if (connection->buffered > 0) {
      // One byte is kept back for the terminator.
      const int room = size - 1 - length;
      int take = std::min(room, connection->buffered);
      const char* start = connection->buffer.get() + connection->get;
      const void* lineFeed = std::memchr(start, '\n', static_cast<size_t>(take));
      if (lineFeed) take = static_cast<int>(static_cast<const char*>(lineFeed) - start) + 1;
      std::memcpy(out + length, start, static_cast<size_t>(take));
      length += take;
      connection->get += take;
      connection->buffered -= take;
      if (lineFeed) {
        // The test looks at the output, not the receive buffer, so a CR and LF that came in
        // separate receives are still joined. "220 ok" with CR LF is 8 bytes and returns 7.
        if (length >= 2 && out[length - 2] == '\r') {
          out[length - 2] = '\n';
          --length;
        }
        break;
      }
    }
    // The piece read so far is returned without a line feed, and the next call continues with the
    // remainder of the same line.
    if (length >= size - 1) break;  // the line is longer than the buffer
    // Past the copy and the length check the buffer has been drained, so receiving starts again at
    // its beginning with the full space.
    if (connection->buffered == 0) {
      connection->put = connection->get = 0;
      connection->spaceLeft = FtpConnection::kBufferSize;
    }
    // The stream has ended: a last line without a line feed is still returned, and -1 is given
    // only if nothing was read.
    if (ended) {
      if (length == 0) length = -1;
      break;
    }
    // A partly read line is returned with its length even on a time-out, but aborted is set, and
    // FtpRead turns that into a failure.
    if (!SocketWait(connection)) {
      connection->aborted = true;
      if (length == 0) length = -1;
      break;
    }
    const ssize_t received = recv(connection->socket, connection->buffer.get() + connection->put,
                                  static_cast<size_t>(connection->spaceLeft), 0);
    if (received < 0) {
      if (errno == EINTR) continue;
      Report("read");
      // Unlike a time-out, a socket error discards what was read of the line and returns -1.
      connection->aborted = true;
      length = -1;
      break;
    }
    if (received == 0) ended = true;
    connection->buffered += static_cast<int>(received);
    connection->put += static_cast<int>(received);
    connection->spaceLeft -= static_cast<int>(received);
  }
  if (length >= 0) out[length] = '\0';
  return length;
}

// Sends the gathered ASCII bytes, if there are any. The number in `where` only marks the calling
// place in the error output.
bool FlushWriteBuffer(FtpConnection* connection, int where) {
  if (connection->put == 0) return true;
  if (!SocketWait(connection)) return false;
  const int length = connection->put;
  // Emptied before the send, so bytes of a failed send are not sent a second time by a later
  // flush. If the wait above fails, they stay in the buffer.
  connection->put = 0;
  if (!SendAll(connection->socket, connection->buffer.get(), length)) {
    std::fprintf(stderr, "net_write(%d) returned %d, errno = %d\n", where, -1, errno);
    return false;
  }
  return true;
}

// ASCII data out: a lone LF goes as CR LF; bytes are gathered and sent a buffer at a time.
int WriteLines(const char* bytes, int length, FtpConnection* connection) {
  char* buffer = connection->buffer.get();
  char previous = 0;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] == '\n' && previous != '\r') {
      // Both the added CR and the byte itself need room, so each store has its own check; put
      // therefore never passes kBufferSize.
      if (connection->put == FtpConnection::kBufferSize && !FlushWriteBuffer(connection, 1)) return -1;
      buffer[connection->put++] = '\r';
    }
    if (connection->put == FtpConnection::kBufferSize && !FlushWriteBuffer(connection, 2)) return -1;
    buffer[connection->put++] = bytes[i];
    previous = bytes[i];
  }
  // Counts the caller's bytes, not the added CRs: "a", LF, "b" puts 4 bytes in the buffer but
  // returns 3. FtpXfer compares this result with the length it passed.
  return length;
}

// Reads a reply; a multi-line reply is read to its last line, which stays in the response. The
// whole reply comes within the time-out and in at most kMostReplyLines lines.
int ReadResponse(char expected, FtpConnection* control) {
  // Set once, before the first line, so the deadline covers all lines of the reply together.
  control->replyDeadline = std::chrono::steady_clock::now() + control->timeout;
  if (ReadLine(control->response, FtpConnection::kResponseSize, control) == -1) {
    Report("Control socket read failed");
    return 0;
  }
  // A hyphen after the code opens a multi-line reply. After "211-Features" lines are read until
  // one begins with "211 ", the same code and a space; each line overwrites the one before it in
  // the response.
  if (control->response[3] == '-') {
    char match[5] = {};
    std::memcpy(match, control->response, 3);
    match[3] = ' ';
    int lines = 1;
    do {
      if (++lines > kMostReplyLines) {
        SetResponse(control, "reply too long\n");
        Report("Control socket read failed");
        return 0;
      }
      if (ReadLine(control->response, FtpConnection::kResponseSize, control) == -1) {
        Report("Control socket read failed");
        return 0;
      }
    } while (std::strncmp(control->response, match, 4) != 0);
  }
  // Only the first digit decides: with '2' expected, both 200 and 226 succeed. The text stays in
  // the response for the caller.
  return control->response[0] == expected ? 1 : 0;
}

// Turns a number or a TCP service name into a port in network byte order, ready for sin_port. A
// leading digit selects the numeric form.
bool ResolvePort(const char* service, in_port_t& port) {
  if (std::isdigit(static_cast<unsigned char>(service[0]))) {
    port = htons(static_cast<uint16_t>(std::atoi(service)));
    return true;
  }
  servent entry{};
  servent* found = nullptr;
  char scratch[1024];
  errno = 0;
  // The reentrant form keeps its result in the local scratch buffer instead of storage shared
  // between threads.
  if (getservbyname_r(service, "tcp", &entry, scratch, sizeof scratch, &found) != 0 || !found) {
    // The lookup hands back its failure as a return value, so errno is cleared to keep Report from
    // printing an unrelated system error.
    errno = 0;
    Report("getservbyname");
    return false;
  }
  // s_port is already in network byte order, so no htons here.
  port = static_cast<in_port_t>(found->s_port);
  return true;
}

bool ResolveHost(const std::string& host, in_addr& address) {
  // A dotted address is taken directly and needs no name lookup.
  if (inet_aton(host.c_str(), &address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || !result) {
    // getaddrinfo has its own error codes; errno is cleared so that Report does not print a
    // misleading text.
    errno = 0;
    Report("gethostbyname");
    return false;
  }
  // The hints ask for AF_INET only, which makes the cast to sockaddr_in valid. The first address
  // is used, and it must be copied before the list is freed.
  address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
  freeaddrinfo(result);
  return true;
}

// Sends a command with a path argument (the path in wire form); refuses a path over `limit`.
int PathCommand(const char* verb, const char* path, size_t limit, char expected, FtpConnection* control) {
  // FtpWirePath replaces bytes one for one, so the length measured here is also the length sent.
  if (!control || !path || std::strlen(path) > limit) return 0;
  const std::string line = std::string(verb) + " " + FtpWirePath(path);
  return FtpSendCmd(line.c_str(), expected, control);
}

// Opens the data socket (passive: connect to the announced port of the control connection's
// peer, whatever address the reply names; active: listen and PORT).
int OpenDataSocket(FtpConnection* control, char mode, int direction, FtpConnection** data) {
  if (mode != FTPLIB_ASCII && mode != FTPLIB_IMAGE) {
    char text[32];
    std::snprintf(text, sizeof text, "Invalid mode %c\n", mode);
    SetResponse(control, text);
    return -1;
  }
  if (direction != FtpConnection::kRead && direction != FtpConnection::kWrite) {
    char text[32];
    std::snprintf(text, sizeof text, "Invalid direction %d\n", direction);
    SetResponse(control, text);
    return -1;
  }
  sockaddr_in address{};
  socklen_t addressLength = sizeof address;
  if (control->mode == FTPLIB_PASSIVE) {
    if (!FtpSendCmd("PASV", '2', control)) return -1;
    // The six numbers are looked for after the opening parenthesis; a reply without one, or with
    // fewer numbers, fails.
    const char* open = std::strchr(control->response, '(');
    if (!open) return -1;
    unsigned int v[6];
    if (std::sscanf(open + 1, "%u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return -1;
    if (getpeername(control->socket, reinterpret_cast<sockaddr*>(&address), &addressLength) < 0 ||
        address.sin_family != AF_INET) {
      Report("getpeername");
      return -1;
    }
    // The last two numbers are the high and low byte of the port: 19,137 gives 19 * 256 + 137 =
    // 5001.
    address.sin_port = htons(static_cast<uint16_t>((v[4] & 0xFF) << 8 | (v[5] & 0xFF)));
  } else if (getsockname(control->socket, reinterpret_cast<sockaddr*>(&address), &addressLength) < 0) {
    Report("getsockname");
    return -1;
  }
  const int sock = ::socket(PF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (sock < 0) {
    Report("socket");
    return -1;
  }
  const int on = 1;
  // Lingering is off: close() returns at once and the system goes on delivering what is queued.
  const linger noLinger{0, 0};
  if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
    Report("setsockopt:SO_REUSEADDR");
    close(sock);
    return -1;
  }
  if (setsockopt(sock, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger) < 0) {
    Report("setsockopt:SO_LINGER");
    close(sock);
    return -1;
  }
  if (!SetSendTimeout(sock)) {
    close(sock);
    return -1;
  }
  if (control->mode == FTPLIB_PASSIVE) {
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
      Report("connect");
      close(sock);
      return -1;
    }
  } else {
    // The address is the local end of the control connection, one the server already reaches us
    // by. Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    addressLength = sizeof address;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
      Report("bind");
      close(sock);
      return -1;
    }
    // The socket has to be listening before PORT announces it, since the server may connect as
    // soon as it takes the transfer command.
    if (listen(sock, 1) < 0) {
      Report("listen");
      close(sock);
      return -1;
    }
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &addressLength) < 0) {
      Report("getsockname");
      close(sock);
      return -1;
    }
    const uint32_t host = ntohl(address.sin_addr.s_addr);
    const uint16_t port = ntohs(address.sin_port);
    char command[64];
    // Address and port go out as single decimal bytes, high byte first: port 5001 becomes 19,137.
    std::snprintf(command, sizeof command, "PORT %u,%u,%u,%u,%u,%u", host >> 24 & 0xFF, host >> 16 & 0xFF,
                  host >> 8 & 0xFF, host & 0xFF, port >> 8 & 0xFF, port & 0xFF);
    if (!FtpSendCmd(command, '2', control)) {
      close(sock);
      return -1;
    }
  }
  auto connection = std::make_unique<FtpConnection>();
  // Only ASCII connections get a buffer. Its presence is what makes FtpRead, FtpWrite and FtpClose
  // take the line-converting path.
  if (mode == FTPLIB_ASCII) {
    connection->buffer = std::make_unique<char[]>(FtpConnection::kBufferSize);
    connection->spaceLeft = FtpConnection::kBufferSize;
  }
  connection->socket = sock;
  connection->direction = direction;
  // Settings are copied when the connection is opened, so options changed on the control
  // connection later affect only the next transfer.
  connection->idle = control->idle;
  connection->timeout = control->timeout;
  connection->callbackArgument = control->callbackArgument;
  connection->callbackInterval = control->callbackInterval;
  // The callback is passed on only when an idle time or a byte interval says when to call it.
  if (control->idle.tv_sec || control->idle.tv_usec || control->callbackInterval)
    connection->callback = control->callback;
  *data = connection.release();
  return 1;
}

// Active mode: the server's connection to our listening socket, or its refusal on the control one.
bool AcceptData(FtpConnection* data, FtpConnection* control) {
  // Both sockets are watched because a server that cannot connect answers on the control
  // connection instead; waiting on the listener alone would use up the full time.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(control->socket, &set);
  FD_SET(data->socket, &set);
  timeval wait{kAcceptWaitSeconds, 0};
  const int ready = select(std::max(control->socket, data->socket) + 1, &set, nullptr, nullptr, &wait);
  if (ready < 0) {
    SetResponse(control, std::strerror(errno));
    return false;
  }
  if (ready == 0) {
    SetResponse(control, "timed out waiting for connection");
    return false;
  }
  // The data socket is tested first. If both are ready, the connection is accepted and the control
  // reply stays unread until FtpClose reads it.
  if (FD_ISSET(data->socket, &set)) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int accepted = accept(data->socket, reinterpret_cast<sockaddr*>(&peer), &length);
    // Saved before close(), which may change errno.
    const int error = errno;
    // One connection is enough, so the listener is closed and the accepted socket takes its place
    // in the record.
    close(data->socket);
    data->socket = accepted;
    if (accepted < 0) {
      SetResponse(control, std::strerror(error));
      return false;
    }
    return true;
  }
  // Reads the server's reply so that its text is in the response; the transfer has failed whatever
  // the code is.
  ReadResponse('2', control);
  return false;
}

// Adds to the total and calls the callback once more than callbackInterval bytes have gathered.
// With an interval of 1000 and blocks of 600, the call comes after the second block, at 1200; the
// count then restarts at 0, not 200.
void CountTransfer(FtpConnection* data, int count, bool reading) {
  data->transferred += count;
  if (!data->callback || data->callbackInterval <= 0) return;
  data->sinceCallback += count;
  if (data->sinceCallback > data->callbackInterval) {
    const int go = data->callback(data, data->transferred, data->callbackArgument);
    data->sinceCallback = 0;
    // A zero result stops a read through the aborted flag; for a write the result is not used
    // here.
    if (reading && !go) data->aborted = true;
  }
}

}  // namespace

// Read from the hooks at each call. FtpConnect copies the value into the connection, so a change
// affects connections made afterwards.
std::chrono::milliseconds FtpReadTimeout() {
  return std::chrono::milliseconds(ferrilink::Hooks().readTimeoutMs.load());
}

// Turns backslashes into slashes without changing the length, so "dir\file" goes out as
// "dir/file". Null gives an empty path.
std::string FtpWirePath(const char* path) {
  std::string wire = path ? path : "";
  for (size_t i = 0; i < wire.size(); ++i) {
    const auto byte = static_cast<unsigned char>(wire[i]);
    // Skipping the trail byte keeps a two-byte character such as 0x95 0x5C whole; replacing its
    // second byte would name a different file. A lead byte at the very end has no trail byte and
    // is left as it is.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < wire.size())
      ++i;  // a GBK lead byte: its trail byte may be 0x5C
    else if (wire[i] == '\\')
      wire[i] = '/';
  }
  return wire;
}

// Sends one command line and waits for its reply: 1 if the first digit is the expected one,
// otherwise 0. The command must not be null. Refused on data connections, which carry no replies.
int FtpSendCmd(const char* command, char expected, FtpConnection* control) {
  if (!control || control->direction != FtpConnection::kControl) return 0;
  const size_t length = std::strlen(command);
  // CR, LF and NUL must fit too, so the longest command is 253 bytes. A longer one fails before
  // anything is sent, rather than being cut to a different command.
  if (length + 2 > static_cast<size_t>(kCommandSize) - 1) return 0;
  char line[kCommandSize];
  std::snprintf(line, sizeof line, "%s\r\n", command);
  const bool sent = SendAll(control->socket, line, static_cast<int>(length + 2));
  // explicit_bzero is used because the compiler may drop a plain memset on a buffer that is not
  // read again.
  explicit_bzero(line, sizeof line);  // the line may hold the password
  if (!sent) {
    Report("write");
    return 0;
  }
  return ReadResponse(expected, control);
}

extern "C" {

FERRILINK_API int FtpInit(void) { return 0; }

// Accepts "host", "host:2121" or "host:service", and uses the ftp service's port when there is no
// colon. On success the caller owns the record and must end it with FtpQuit or FtpClose; on
// failure the output is left untouched.
FERRILINK_API int FtpConnect(const char* host, FtpConnection** connection) {
  if (!host || !connection) return 0;
  std::string hostPart = host;
  in_port_t port = 0;
  const size_t colon = hostPart.find(':');
  if (colon != std::string::npos) {
    const std::string service = hostPart.substr(colon + 1);
    hostPart.resize(colon);
    if (!ResolvePort(service.c_str(), port)) return 0;
  } else if (!ResolvePort("ftp", port)) {
    return 0;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = port;
  if (!ResolveHost(hostPart, address.sin_addr)) return 0;
  const int sock = ::socket(PF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (sock < 0) {
    Report("socket");
    return 0;
  }
  const int on = 1;
  if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
    Report("setsockopt:SO_REUSEADDR");
    close(sock);
    return 0;
  }
  if (!SetSendTimeout(sock)) {
    close(sock);
    return 0;
  }
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    Report("connect");
    close(sock);
    return 0;
  }
  auto control = std::make_unique<FtpConnection>();
  // The buffer must exist before the greeting is read, because ReadLine receives into it.
  control->buffer = std::make_unique<char[]>(FtpConnection::kBufferSize);
  control->spaceLeft = FtpConnection::kBufferSize;
  control->socket = sock;
  control->timeout = FtpReadTimeout();
  // The server speaks first, and a greeting other than 2xx refuses the session. The record frees
  // itself here, but the socket has to be closed by hand.
  if (!ReadResponse('2', control.get())) {
    close(sock);
    return 0;
  }
  *connection = control.release();
  return 1;
}

// One integer carries every kind of value: a mode, a time, a byte count, or a function or data
// pointer cast to it. An unknown option or connection mode returns 0 and changes nothing.
FERRILINK_API int FtpOptions(int option, intptr_t value, FtpConnection* connection) {
  if (!connection) return 0;
  switch (option) {
    case FTPLIB_CONNMODE:
      if (value != FTPLIB_PASSIVE && value != FTPLIB_PORT) return 0;
      connection->mode = static_cast<int>(value);
      return 1;
    case FTPLIB_CALLBACK:
      connection->callback = reinterpret_cast<FtpCallback>(value);
      return 1;
    case FTPLIB_IDLETIME:
      // The value is in milliseconds: 1500 becomes 1 second and 500000 microseconds.
      connection->idle.tv_sec = static_cast<time_t>(value / 1000);
      connection->idle.tv_usec = static_cast<suseconds_t>(value % 1000 * 1000);
      return 1;
    case FTPLIB_CALLBACKARG:
      connection->callbackArgument = reinterpret_cast<void*>(value);
      return 1;
    case FTPLIB_CALLBACKBYTES:
      connection->callbackInterval = value;
      return 1;
    default:
      return 0;
  }
}

FERRILINK_API int FtpLogin(const char* user, const char* password, FtpConnection* connection) {
  if (!connection || !user || !password) return 0;
  if (std::strlen(user) > kMaxAccountLength || std::strlen(password) > kMaxAccountLength) return 0;
  char command[64];
  std::snprintf(command, sizeof command, "USER %s", user);
  if (!FtpSendCmd(command, '3', connection)) return connection->response[0] == '2' ? 1 : 0;
  std::snprintf(command, sizeof command, "PASS %s", password);
  const int result = FtpSendCmd(command, '2', connection);
  // FtpSendCmd wipes its own copy of the line; this wipes the one built here.
  explicit_bzero(command, sizeof command);
  return result;
}

// The pointer leads into the connection record: the next reply overwrites the text, and it is gone
// once the connection is freed.
FERRILINK_API char* FtpLastResponse(FtpConnection* connection) {
  if (!connection || connection->direction != FtpConnection::kControl) return nullptr;
  return connection->response;
}

FERRILINK_API FtpConnection* FtpClearResponse(FtpConnection* connection) {
  if (connection) connection->response[0] = '\0';
  return connection;
}

// Compares only the beginning, so "550" matches every reply with that code, and an empty text
// matches any reply.
FERRILINK_API int FtpIsResponseMatch(FtpConnection* connection, const char* text) {
  if (!connection || !text) return 0;
  return std::strncmp(connection->response, text, std::strlen(text)) == 0 ? 1 : 0;
}

FERRILINK_API int FtpSite(const char* command, FtpConnection* connection) {
  if (!connection || !command || std::strlen(command) > 249) return 0;
  const std::string line = std::string("SITE ") + command;
  return FtpSendCmd(line.c_str(), '2', connection);
}

FERRILINK_API int FtpSysType(char* buffer, int size, FtpConnection* connection) {
  if (!connection || !buffer || size <= 0 || !FtpSendCmd("SYST", '2', connection)) return 0;
  // Skips the three-digit code and the separator; "215 UNIX Type: L8" gives "UNIX". A word too
  // long for the buffer is cut to size - 1.
  const char* from = connection->response + 4;
  int length = 0;
  while (length < size - 1 && from[length] && from[length] != ' ' && from[length] != '\n') ++length;
  std::memcpy(buffer, from, static_cast<size_t>(length));
  buffer[length] = '\0';
  return 1;
}

FERRILINK_API int FtpMkdir(const char* path, FtpConnection* connection) {
  return PathCommand("MKD", path, 250, '2', connection);
}

FERRILINK_API int FtpChdir(const char* path, FtpConnection* connection) {
  return PathCommand("CWD", path, 250, '2', connection);
}

FERRILINK_API int FtpCDUp(FtpConnection* connection) { return FtpSendCmd("CDUP", '2', connection); }

FERRILINK_API int FtpRmdir(const char* path, FtpConnection* connection) {
  return PathCommand("RMD", path, 250, '2', connection);
}

FERRILINK_API int FtpPwd(char* buffer, int size, FtpConnection* connection) {
  if (!connection || !buffer || size <= 0 || !FtpSendCmd("PWD", '2', connection)) return 0;
  // The directory stands between the first pair of double quotes: 257 "/home" gives /home.
  const char* quote = std::strchr(connection->response, '"');
  if (!quote) return 0;
  const char* from = quote + 1;
  int length = 0;
  while (length < size - 1 && from[length] && from[length] != '"') ++length;
  std::memcpy(buffer, from, static_cast<size_t>(length));
  buffer[length] = '\0';
  return 1;
}

// A null output writes the names to standard output, and a null path sends NLST without an
// argument. Image mode passes the server's line ends through unchanged, whereas FtpDir converts CR
// LF to LF.
FERRILINK_API int FtpNlst(const char* output, const char* path, FtpConnection* connection) {
  return FtpXfer(output, path, connection, FTPLIB_DIR, FTPLIB_IMAGE);
}

FERRILINK_API int FtpDir(const char* output, const char* path, FtpConnection* connection) {
  return FtpXfer(output, path, connection, FTPLIB_DIR_VERBOSE, FTPLIB_ASCII);
}

FERRILINK_API int FtpSize64(const char* path, int64_t* size, char mode, FtpConnection* connection) {
  if (!connection || !path || !size || std::strlen(path) > 249) return 0;
  char type[16];
  // The type is set first because a server may report different sizes for ASCII and image
  // transfers of the same file.
  std::snprintf(type, sizeof type, "TYPE %c", mode);
  if (!FtpSendCmd(type, '2', connection)) return 0;
  if (!PathCommand("SIZE", path, 249, '2', connection)) return 0;
  int code = 0;
  long long value = 0;
  // "213 1048576" gives the code and the size. A reply without a number, or with a negative one,
  // fails and leaves *size unchanged.
  if (std::sscanf(connection->response, "%d %lld", &code, &value) != 2 || value < 0) return 0;
  *size = value;
  return 1;
}

FERRILINK_API int FtpSize(const char* path, int* size, char mode, FtpConnection* connection) {
  int64_t whole = 0;
  if (!size || !FtpSize64(path, &whole, mode, connection)) return 0;
  // A size over 2147483647 does not fit an int and is reported as a failure rather than a wrapped
  // number; FtpSize64 handles such files.
  if (whole > std::numeric_limits<int>::max()) return 0;
  *size = static_cast<int>(whole);
  return 1;
}

FERRILINK_API int FtpModDate(const char* path, char* buffer, int size, FtpConnection* connection) {
  if (!buffer || size <= 0 || !PathCommand("MDTM", path, 249, '2', connection)) return 0;
  // Copies everything after the code and its separator, including the line feed that ReadLine
  // keeps, if it fits.
  std::snprintf(buffer, static_cast<size_t>(size), "%s", connection->response + 4);
  return 1;
}

FERRILINK_API int FtpGet(const char* output, const char* path, char mode, FtpConnection* connection) {
  return FtpXfer(output, path, connection, FTPLIB_FILE_READ, mode);
}

FERRILINK_API int FtpPut(const char* input, const char* path, char mode, FtpConnection* connection) {
  return FtpXfer(input, path, connection, FTPLIB_FILE_WRITE, mode);
}

FERRILINK_API int FtpRename(const char* from, const char* to, FtpConnection* connection) {
  if (!from || !to || std::strlen(from) > 249 || std::strlen(to) > 249) return 0;
  // A 3xx reply means that the server holds the source name and waits for the target. If the
  // source is refused, RNTO is not sent.
  if (!PathCommand("RNFR", from, 249, '3', connection)) return 0;
  return PathCommand("RNTO", to, 249, '2', connection);
}

FERRILINK_API int FtpDelete(const char* path, FtpConnection* connection) {
  return PathCommand("DELE", path, 249, '2', connection);
}

// Ends the session and frees the record, together with a data connection still open on it; neither
// pointer may be used afterwards. The QUIT reply does not matter, since the socket is closed
// either way.
FERRILINK_API void FtpQuit(FtpConnection* connection) {
  if (!connection || connection->direction != FtpConnection::kControl) return;
  if (connection->data) {
    // Detached first, so that FtpClose does not wait for the transfer's final reply or write to
    // this record.
    connection->data->control = nullptr;
    FtpClose(connection->data);
  }
  FtpSendCmd("QUIT", '2', connection);
  close(connection->socket);
  delete connection;
}

FERRILINK_API int FtpAccess(const char* path, int type, char mode, FtpConnection* control, FtpConnection** data) {
  if (!control || !data) return 0;
  if (!path && (type == FTPLIB_FILE_READ || type == FTPLIB_FILE_WRITE)) {
    SetResponse(control, "Missing path argument for file transfer\n");
    return 0;
  }
  char typeCommand[16];
  std::snprintf(typeCommand, sizeof typeCommand, "TYPE %c", mode);
  if (!FtpSendCmd(typeCommand, '2', control)) return 0;
  const char* verb = nullptr;
  int direction = FtpConnection::kRead;
  switch (type) {
    case FTPLIB_DIR:
      verb = "NLST";
      break;
    case FTPLIB_DIR_VERBOSE:
      verb = "LIST";
      break;
    case FTPLIB_FILE_READ:
      verb = "RETR";
      break;
    case FTPLIB_FILE_WRITE:
      verb = "STOR";
      direction = FtpConnection::kWrite;
      break;
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Invalid open type %d\n", type);
      SetResponse(control, text);
      return 0;
    }
  }
  std::string command = verb;
  if (path) command += " " + FtpWirePath(path);
  // Leaves room for CR, LF and NUL, the same bound as in FtpSendCmd, and is checked before a data
  // socket is opened.
  if (command.size() + 3 > static_cast<size_t>(kCommandSize)) return 0;
  FtpConnection* opened = nullptr;
  // The data socket comes before the transfer command: the server uses the connection, or connects
  // back, as soon as it accepts that command.
  if (OpenDataSocket(control, mode, direction, &opened) == -1) return 0;
  // A 1xx reply says that the transfer is starting. Its final 2xx reply comes after the data and
  // is read by FtpClose.
  if (!FtpSendCmd(command.c_str(), '1', control)) {
    FtpClose(opened);
    return 0;
  }
  // Linked only after the server has accepted the command, because FtpClose waits for a final
  // reply whenever the data record has a control connection.
  opened->control = control;
  control->data = opened;
  if (control->mode == FTPLIB_PORT && !AcceptData(opened, control)) {
    // Unlinked again so that FtpClose only releases the socket and the record; after a refusal
    // AcceptData has already read the reply.
    opened->control = nullptr;
    control->data = nullptr;
    FtpClose(opened);
    return 0;
  }
  *data = opened;
  return 1;
}

// Returns the bytes read, or 0 both at the end and on failure; data->aborted tells the two apart.
// An ASCII connection gives at most one line per call, terminated, so at most size - 1 bytes.
FERRILINK_API int FtpRead(void* buffer, int size, FtpConnection* data) {
  if (!data || !buffer || size <= 0 || data->direction != FtpConnection::kRead) return 0;
  int count = 0;
  if (data->buffer) {
    count = ReadLine(static_cast<char*>(buffer), size, data);  // marks its own failures
    if (count < 0) return 0;
  } else {
    if (!SocketWait(data)) {
      data->aborted = true;
      return 0;
    }
    ssize_t received;
    do {
      received = recv(data->socket, buffer, static_cast<size_t>(size), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
      Report("read");
      data->aborted = true;
      return 0;
    }
    count = static_cast<int>(received);
  }
  if (count == 0) return 0;
  CountTransfer(data, count, true);
  // The callback in CountTransfer may just have asked to stop; the block already read is then not
  // handed over.
  return data->aborted ? 0 : count;
}

// Returns the number of the caller's bytes taken, or 0 on failure. On an ASCII connection they may
// still be in the buffer, and FtpClose sends the remainder, so a writer has to end with it.
FERRILINK_API int FtpWrite(const void* buffer, int length, FtpConnection* data) {
  if (!data || !buffer || data->direction != FtpConnection::kWrite) return 0;
  int count = 0;
  if (data->buffer) {
    count = WriteLines(static_cast<const char*>(buffer), length, data);
  } else {
    if (!SocketWait(data)) return 0;
    if (!SendAll(data->socket, static_cast<const char*>(buffer), length)) {
      std::fprintf(stderr, "net_write(3) returned %d, errno = %d\n", -1, errno);
      return 0;
    }
    count = length;
  }
  if (count <= 0) return 0;
  CountTransfer(data, count, false);
  return count;
}

FERRILINK_API int FtpClose(FtpConnection* connection) {
  if (!connection) return 0;
  if (connection->direction == FtpConnection::kControl) {
    if (connection->data) {
      connection->data->control = nullptr;
      FtpClose(connection->data);
    }
    // Closes the control connection without sending QUIT, and returns 0 even though it has been
    // released.
    close(connection->socket);
    delete connection;
    return 0;
  }
  // Sends the last partly filled ASCII buffer while the socket is still open.
  if (connection->direction == FtpConnection::kWrite && connection->buffer) FlushWriteBuffer(connection, 2);
  // On an upload the closed connection is what marks the end of the file. The final reply can come
  // only after that, so reading it before this point would wait until the time-out.
  shutdown(connection->socket, SHUT_RDWR);
  close(connection->socket);
  // Kept in a local because the record is deleted before the reply is read.
  FtpConnection* control = connection->control;
  delete connection;
  if (!control) return 1;
  control->data = nullptr;
  return ReadResponse('2', control);
}

}  // extern "C"

int FtpXfer(const char* localPath, const char* remotePath, FtpConnection* control, int type, char mode) {
  if (!control) return 0;
  FILE* local = nullptr;
  if (localPath) {
    // Builds "r", "w", "rb" or "wb"; in ASCII mode the second character is already the terminator.
    char access[3] = {type == FTPLIB_FILE_WRITE ? 'r' : 'w', mode == FTPLIB_IMAGE ? 'b' : '\0', '\0'};
    // Opened before anything is sent, so an unusable local path fails without starting a transfer
    // on the server.
    local = std::fopen(localPath, access);
    if (!local) {
      SetResponse(control, std::strerror(errno));
      return 0;
    }
  } else {
    local = type == FTPLIB_FILE_WRITE ? stdin : stdout;
  }
  FtpConnection* data = nullptr;
  if (!FtpAccess(remotePath, type, mode, control, &data)) {
    if (localPath) std::fclose(local);
    return 0;
  }
  int result = 1;
  const auto buffer = std::make_unique<char[]>(FtpConnection::kBufferSize);
  if (type == FTPLIB_FILE_WRITE) {
    size_t length;
    while ((length = std::fread(buffer.get(), 1, FtpConnection::kBufferSize, local)) > 0) {
      // A short count means that the connection failed or the callback gave up during a wait.
      if (FtpWrite(buffer.get(), static_cast<int>(length), data) < static_cast<int>(length)) {
        result = 0;
        break;
      }
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(local)) result = 0;
  } else {
    int length;
    while ((length = FtpRead(buffer.get(), FtpConnection::kBufferSize, data)) > 0) {
      if (std::fwrite(buffer.get(), 1, static_cast<size_t>(length), local) != static_cast<size_t>(length)) {
        result = 0;
        break;
      }
    }
    // Must be read before FtpClose, which frees the data record.
    if (data->aborted) result = 0;
  }
  // The last bytes of a download may still be in the stream's buffer, so a full disk can show up
  // only at the flush or the close; both count towards the result. Standard streams are flushed
  // but left open.
  if (std::fflush(local) != 0) result = 0;
  if (localPath && std::fclose(local) != 0) result = 0;
  // A refused or broken transfer's final reply fails the transfer too.
  if (!FtpClose(data)) result = 0;
  return result;
}

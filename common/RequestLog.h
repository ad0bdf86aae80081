// The per-request log lines of the request layer, with secrets masked: the
// session token `t` and password values never reach a log file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a masked value is written as.
inline constexpr std::string_view kMaskedValue = "***";

// Whether a member or query key names a password ("cPassword", "cPasswd",
// "cLoginPassword", "cFtpPwd", ...): the name holds "passw" or "pwd",
// letter case ignored.
bool IsSecretName(std::string_view name);

// The URL with the values of `t` and of every password key of its query
// replaced by the mask.
std::string MaskUrlSecrets(std::string_view url);

// A JSON text (also a broken one) with the value of every password member
// replaced by the mask, at any depth. With maskToken, the members that carry
// a session token in the login reply ("message", "token") are masked too.
// A form text ("&t=...&cPasswd=...", not starting with '{', '[' or '"') has
// the values of `t` and of its password keys masked, as a query has.
std::string MaskJsonSecrets(std::string_view json, bool maskToken = false);

// One request for the log.
struct RequestLogEntry {
  std::string_view method;  // "GET" or "POST"
  std::string_view url;     // as sent
  std::string_view body;    // as sent (UTF-8)
  long status = 0;          // HTTP status, 0 when no answer came
  long long milliseconds = 0;
  int result = 0;           // the transport result (0, -28, -401, ...)
  std::string_view reply;   // the reply text (UTF-8)
  bool withReply = false;   // add the reply text
  bool loginReply = false;  // the reply may carry the session token
};

// At most this many bytes of a reply are logged.
inline constexpr std::size_t kLoggedReplyBytes = 4096;

// "HTTP <method> <url> body: <body> status: <status> time: <ms>ms result:
// <result>", then " reply: <reply>" when asked; every secret masked. A longer
// reply is cut to kLoggedReplyBytes (whole characters) followed by
// "... (<size> bytes)"; a secret that the cut splits is masked whole.
std::string FormatRequestLogLine(const RequestLogEntry& entry);

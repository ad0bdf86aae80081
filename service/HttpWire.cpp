#include "HttpWire.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace loomserve {

namespace {
// cpp-httplib answers a longer request line 414 and a longer header line 400.
constexpr size_t kMostLine = 8192;

bool IsTokenChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != 0 && std::strchr("!#$&'*+-.^_`|~", c) != nullptr);
}

// Printable ASCII but the space, without a fragment mark.
bool IsTargetChar(unsigned char c) { return c > 0x20 && c < 0x7f && c != '#'; }

// cpp-httplib decodes escapes in header values; values with none read the same either way.
bool IsValueChar(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f && c != '%'); }

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

bool Named(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Plain decimal digits without a leading zero, small enough to be a body read from one block.
bool ParseLength(std::string_view text, size_t& length) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  return error == std::errc() && end == text.data() + text.size();
}

// A query part as cpp-httplib decodes it (escapes and pluses), or as it stands without any.
std::string Decoded(std::string_view part) {
  if (part.find_first_of("%+") == std::string_view::npos) return std::string(part);
  return httplib::detail::decode_url(std::string(part), true);
}

// Beyond this many fields the query is left to cpp-httplib's own reader.
constexpr size_t kMostQueryFields = 64;

// The query's fields as cpp-httplib's parse_query_text takes them from a target without spaces:
// empty fields are skipped and a field that repeats one before it is dropped; of a field's parts
// between '=' signs (empty ones skipped) the first is the key and the last the value.
void ReadQuery(std::string_view query, httplib::Params& params) {
  std::array<std::string_view, kMostQueryFields> seen;
  size_t fields = 0;
  for (size_t at = 0; at <= query.size();) {
    const size_t end = std::min(query.find('&', at), query.size());
    const std::string_view field = query.substr(at, end - at);
    at = end + 1;
    if (field.empty()) continue;
    if (fields == seen.size()) {
      params.clear();
      httplib::detail::parse_query_text(std::string(query), params);
      return;
    }
    if (std::find(seen.begin(), seen.begin() + fields, field) != seen.begin() + fields) continue;
    seen[fields++] = field;
    std::string_view key, value;
    for (size_t p = 0; p <= field.size();) {
      const size_t partEnd = std::min(field.find('=', p), field.size());
      const std::string_view part = field.substr(p, partEnd - p);
      p = partEnd + 1;
      if (part.empty()) continue;
      (key.empty() ? key : value) = part;
    }
    if (!key.empty()) params.emplace(Decoded(key), Decoded(value));
  }
}

// "METHOD /path[?query] HTTP/1.1" of GET or POST.
bool ReadRequestLine(std::string_view line, httplib::Request& req) {
  const size_t methodEnd = line.find(' ');
  if (methodEnd == std::string_view::npos) return false;
  const std::string_view method = line.substr(0, methodEnd);
  if (method != "GET" && method != "POST") return false;
  const size_t targetEnd = line.find(' ', methodEnd + 1);
  if (targetEnd == std::string_view::npos || line.substr(targetEnd + 1) != "HTTP/1.1") return false;
  const std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
  if (target.empty() || target[0] != '/') return false;
  size_t question = std::string_view::npos;
  for (size_t i = 0; i < target.size(); ++i) {
    if (!IsTargetChar(static_cast<unsigned char>(target[i]))) return false;
    if (target[i] == '?') {
      if (question != std::string_view::npos) return false;
      question = i;
    }
  }
  const std::string_view path = target.substr(0, question);
  // An escape could decode to a line break, which no route's pattern takes.
  if (path.find('%') != std::string_view::npos) return false;
  req.method = method;
  req.target = target;
  req.version = "HTTP/1.1";
  req.path = path;
  if (question != std::string_view::npos) ReadQuery(target.substr(question + 1), req.params);
  return true;
}

// One "Name: value" line; false for any line that cpp-httplib would read otherwise or that asks
// for its own handling.
bool ReadHeader(std::string_view line, httplib::Request& req, bool& hasLength, size_t& length) {
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  const std::string_view name = line.substr(0, colon);
  for (char c : name)
    if (!IsTokenChar(static_cast<unsigned char>(c))) return false;
  size_t begin = colon + 1, end = line.size();
  while (begin < end && IsSpaceOrTab(line[begin])) ++begin;
  while (end > begin && IsSpaceOrTab(line[end - 1])) --end;
  if (begin == end) return false;  // cpp-httplib drops a header without a value
  const std::string_view value = line.substr(begin, end - begin);
  for (char c : value)
    if (!IsValueChar(static_cast<unsigned char>(c))) return false;
  if (Named(name, "transfer-encoding") || Named(name, "content-encoding") || Named(name, "accept-encoding") ||
      Named(name, "expect") || Named(name, "range"))
    return false;
  if (Named(name, "content-length")) {
    if (hasLength || !ParseLength(value, length)) return false;
    hasLength = true;
  }
  if (Named(name, "content-type") && value.rfind("multipart/", 0) == 0) return false;
  req.headers.emplace(std::string(name), std::string(value));
  return true;
}
}  // namespace

size_t ReadCommonRequest(std::string_view bytes, httplib::Request& req, std::string_view& body) {
  const size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return 0;
  const std::string_view head = bytes.substr(0, headEnd + 2);  // every line with its CRLF
  bool hasLength = false;
  size_t length = 0;
  size_t at = 0;
  for (bool first = true; at < head.size(); first = false) {
    const size_t lineEnd = head.find("\r\n", at);
    const std::string_view line = head.substr(at, lineEnd - at);
    // A bare CR or LF inside a line is a framing cpp-httplib reads its own way.
    if (line.size() + 2 > kMostLine || line.find_first_of("\r\n") != std::string_view::npos) return 0;
    if (first ? !ReadRequestLine(line, req) : !ReadHeader(line, req, hasLength, length)) return 0;
    at = lineEnd + 2;
  }
  const size_t bodyAt = headEnd + 4;
  if (bytes.size() - bodyAt < length) return 0;
  body = bytes.substr(bodyAt, length);
  return bodyAt + length;
}

const char* StatusText(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocol";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choice";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 306:
      return "unused";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "Internal Server Error";
  }
}

std::string ReplyHead(int status, const httplib::Headers& headers) {
  std::string head = "HTTP/1.1 ";
  std::array<char, 16> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), status);
  head.append(digits.data(), error == std::errc() ? end : digits.data());
  head += ' ';
  head += StatusText(status);
  head += "\r\n";
  // cpp-httplib prints each header as C strings: a value ends at its first NUL.
  for (const auto& [name, value] : headers) {
    head.append(name.c_str());
    head += ": ";
    head.append(value.c_str());
    head += "\r\n";
  }
  head += "\r\n";
  return head;
}

}  // namespace loomserve

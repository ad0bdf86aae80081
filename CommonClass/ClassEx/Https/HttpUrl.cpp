/*
 * Builds the request URLs: origin, path prefix, path, common query pairs, then the caller's own
 * pairs. The origin and the common pairs are kept per thread, together with the last URL, and are
 * made again when the version of the settings, the session or the environment has changed. Text
 * reaches a URL through one of three escapers: a strict one for the common values, one for a
 * caller's single values, and a loose one for a finished path or query, which leaves existing
 * escapes alone so that nothing is escaped twice.
 */
#include "HttpUrl.h"

#include <glog/logging.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "HttpSession.h"
#include "HttpSettings.h"

namespace {

// Spelled out as ASCII ranges, so the locale has no say and the bytes of a multi-byte UTF-8
// character are never unreserved.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void AppendEscaped(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// For raw values only: "%" is escaped too, so text that already holds escapes would be escaped a
// second time.
std::string EscapeStrict(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c))
      out.push_back(static_cast<char>(c));
    else
      AppendEscaped(out, c);
  }
  return out;
}

// Appends `text` with what cannot stand in a URL as it is escaped; "%XX"
// escapes and the characters in `keep` stay.
void AppendEscapedLoose(std::string& out, std::string_view text, std::string_view keep) {
  // A table by byte value, so each character costs one lookup. "%" is left out even when `keep`
  // names it, because it may stay only as the start of a valid escape.
  std::array<bool, 256> kept{};
  for (unsigned char c : keep)
    if (c != '%') kept[c] = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsUnreserved(c) || kept[c]) {
      // A "%" that two hex digits do not follow is escaped itself: "50%" becomes "50%25", while
      // "%2f" stays as it is, letter case included.
      out.push_back(static_cast<char>(c));
    } else if (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out.append(text.substr(i, 3));
      i += 2;
    } else {
      AppendEscaped(out, c);
    }
  }
}

// A query value: control bytes, bytes from 0x7F, the blank, "%" and the
// characters that delimit or quote in a URL, as "%xx" in lowercase hex.
bool NeedsValueEscape(unsigned char c) {
  if (c < 0x20 || c >= 0x7F) return true;
  return std::string_view(" \"#$%&+,;<=>?@[\\]^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

// "%" is escaped here as well, so the input must be plain text: "a b&c" gives "a%20b%26c", and
// "%41" gives "%2541". "/" and ":" pass unchanged, but CleanQuery escapes them later when the pair
// goes into a URL: "10:30" ends as "10%3A30".
std::string EscapeValue(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (unsigned char c : text) {
    if (!NeedsValueEscape(c)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      // Both characters were checked as hex digits, so std::stoi cannot throw. A malformed escape
      // is copied as it stands.
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, hence the casts to unsigned
    // char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 4> kPrefixes = {"/basic", "/order", "/file", "/meslog"};

// A prefix counts only as a whole first segment: "/order" and "/order/list" give "/order", but
// "/orders/list" gives an empty view. The result points into kPrefixes, not into `path`, so it
// outlives the argument.
std::string_view PathPrefix(std::string_view path) {
  for (std::string_view prefix : kPrefixes) {
    if (path.substr(0, prefix.size()) == prefix && (path.size() == prefix.size() || path[prefix.size()] == '/'))
      return prefix;
  }
  return {};
}

// The caller's query text, made safe: see HttpBuildUrl.
// `dropped` tells whether a pair was dropped.
template <std::size_t N>
std::string CleanQuery(std::string_view query, const std::array<std::string_view, N>& commonKeys, bool& dropped) {
  std::string out;
  std::size_t pos = 0;
  // The last pair sets `pos` to size + 1, which ends the loop. Empty pairs, as in "a=1&&b=2", are
  // skipped.
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(pos, end - pos);
    pos = end + 1;
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    // The key is compared decoded and without regard to letter case, so "T=1" and "%74=1" are both
    // caught as the common key "t".
    std::string plainKey = PercentDecode(key);
    bool common = false;
    for (std::string_view k : commonKeys) common = common || EqualsNoCase(plainKey, k);
    if (common) {
      LOG(WARNING) << "HttpBuildUrl: query key \"" << plainKey << "\" is a common key; dropped";
      dropped = true;
      continue;
    }
    if (!out.empty()) out.push_back('&');
    AppendEscapedLoose(out, key, "");
    if (eq != std::string_view::npos) {
      out.push_back('=');
      // Only the first "=" splits the pair; later ones belong to the value and are escaped:
      // "a=b=c" becomes "a=b%3Dc".
      AppendEscapedLoose(out, pair.substr(eq + 1), "");
    }
  }
  return out;
}

}  // namespace

CString UrlEscape(CString text) { return CString(EscapeValue(text.ToUtf8())); }

// The leading "&" lets calls be joined one after another; HttpBuildUrlUtf8 removes the first one.
CString HttpQueryParam(CString key, CString value) { return u"&" + UrlEscape(key) + u"=" + UrlEscape(value); }

CString HttpQueryParam(CString key, long long value) {
  // Digits and a minus sign need no escaping.
  return u"&" + UrlEscape(key) + u"=" + CString(std::to_string(value));
}

CString HttpPathPrefix(const CString& path) { return CString(std::string(PathPrefix(path.ToUtf8()))); }

namespace {

// The parts of every URL that follow from the settings, the session values
// and the environment, escaped; kept per thread until one of them changes.
struct CommonUrlParts {
  std::uint64_t settingsVersion = 0;
  std::uint64_t sessionGeneration = 0;
  std::uint64_t environmentVersion = 0;
  // Needed beside the versions, which could match their initial zeros on a thread's first call.
  bool made = false;
  CString environment;
  bool noHost = false;
  std::string origin;       // "https://" host ":" port
  std::string token;        // "t=...&"
  std::string factoryCode;  // "cUCode=...&"
  std::string rest;         // "ip=...&mac=...&cMaker=...&module=0&vv=...&"
  // The last URL built from these parts, and what it was built of; a URL whose query lost a
  // pair (which the log tells each time) is not kept.
  bool urlKept = false;
  CString urlPath;
  CString urlQuery;
  BOOL urlWithFactoryCode = FALSE;
  std::string url;
};

constexpr std::array<std::string_view, 7> kCommonKeysWithCode = {"t", "cUCode", "ip", "mac", "cMaker", "module", "vv"};
// Without "cUCode": when the URL is built without the factory code, a caller's own "cUCode" pair
// gets through.
constexpr std::array<std::string_view, 6> kCommonKeys = {"t", "ip", "mac", "cMaker", "module", "vv"};

// The closing "&" lets the pairs be strung together as they are. An empty value still gives its
// key, as in "t=&".
std::string QueryPair(std::string_view key, const CString& value) {
  std::string pair(key);
  pair += '=';
  pair += EscapeStrict(value.ToUtf8());
  pair += '&';
  return pair;
}

// The reference is to the calling thread's own object, so it needs no lock and must not be handed
// to another thread.
CommonUrlParts& CommonParts() {
  thread_local CommonUrlParts parts;
  // The versions are read before the values: a change in between makes the
  // next call read them again.
  const std::uint64_t settingsVersion = GetHttpSettingsVersion();
  const std::uint64_t sessionGeneration = GetHttpSessionGeneration();
  const std::uint64_t environmentVersion = g_serverEnvironment.Version();
  if (parts.made && parts.settingsVersion == settingsVersion && parts.sessionGeneration == sessionGeneration &&
      parts.environmentVersion == environmentVersion)
    return parts;
  const CHttpSettings settings = GetHttpSettings();
  const CHttpSessionValues session = GetHttpSessionValues();
  parts.environment = g_serverEnvironment;
  const CString host = HttpHostOfEnvironment(settings, parts.environment);
  parts.noHost = host.IsEmpty();
  parts.origin = "https://" + host.ToUtf8() + ":" + std::to_string(settings.nPort);
  parts.token = QueryPair("t", session.strToken);
  CString code = session.strFactoryCode;
  parts.factoryCode = QueryPair("cUCode", code.MakeUpper());
  parts.rest = QueryPair("ip", session.strLocalIp) + QueryPair("mac", session.strLocalMac) +
               QueryPair("cMaker", session.strUserId) + QueryPair("module", u"0") +
               QueryPair("vv", session.strProgramVersion);
  // The kept URL holds the old token and origin; without this, the same path and query would go on
  // returning it after a new login.
  parts.urlKept = false;
  // Stored after the parts are built: if building throws, the old versions stay and the next call
  // builds again.
  parts.settingsVersion = settingsVersion;
  parts.sessionGeneration = sessionGeneration;
  parts.environmentVersion = environmentVersion;
  parts.made = true;
  return parts;
}

}  // namespace

std::string HttpBuildUrlUtf8(const CString& path, const CString& query, BOOL withFactoryCode) {
  CommonUrlParts& common = CommonParts();
  // Comes before the look at the kept URL, so the error is logged on every call. The URL is built
  // all the same, with an empty host.
  if (common.noHost)
    LOG(ERROR) << "HttpBuildUrl: no service host is set for the environment \"" << common.environment.ToUtf8() << "\"";
  // Pages ask for the same URL again and again.
  if (common.urlKept && common.urlWithFactoryCode == withFactoryCode && common.urlPath == path &&
      common.urlQuery == query)
    return common.url;
  const std::string path8 = path.ToUtf8();
  std::string caller = query.ToUtf8();
  if (!caller.empty() && caller.front() == '&') caller.erase(0, 1);
  // Built in the kept string itself, whose memory is used again; the caller gets a copy.
  std::string& url = common.url;
  url.clear();
  // Room for the URL at once: the path and the query escaped in full at most.
  url.reserve(common.origin.size() + 2 * path8.size() * 3 + common.token.size() + common.factoryCode.size() +
              common.rest.size() + caller.size() * 3 + 2);
  url += common.origin;
  // The prefix goes in front of a path that already starts with it, so "/order/list" is sent as
  // "/order/order/list"; a path without a known prefix gets nothing added.
  url += PathPrefix(path8);
  // "?" and "#" are not in the kept set, so a path cannot begin the query or a fragment.
  AppendEscapedLoose(url, path8, "/!$&'()*+,;=:@");
  url += '?';
  url += common.token;
  if (withFactoryCode) url += common.factoryCode;
  url += common.rest;
  bool dropped = false;
  if (!caller.empty())
    url +=
        withFactoryCode ? CleanQuery(caller, kCommonKeysWithCode, dropped) : CleanQuery(caller, kCommonKeys, dropped);
  // With no caller query the URL now ends in "&&"; the loops below cut such endings. A "&" inside
  // a value is already "%26" and is not touched.
  url += '&';

  while (!url.empty() && url.back() == '?') url.pop_back();
  while (!url.empty() && url.back() == '&') url.pop_back();
  common.urlKept = !dropped;
  common.urlPath = path;
  common.urlQuery = query;
  common.urlWithFactoryCode = withFactoryCode;
  return url;
}

CString HttpBuildUrl(CString path, CString query, BOOL withFactoryCode, int /*reserved*/) {
  return CString(HttpBuildUrlUtf8(path, query, withFactoryCode));
}

void HttpBuildUrl(CString& url, CString path, CString query, BOOL withFactoryCode, int reserved) {
  // `path` and `query` are copies, so `url` may be the same string the caller passed for either.
  url = HttpBuildUrl(std::move(path), std::move(query), withFactoryCode, reserved);
}

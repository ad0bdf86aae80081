#include "RequestLog.h"

namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether the text equals a lower-case word, letter case ignored.
bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerAscii(text[i]) != lower[i]) return false;
  return true;
}

// Whether the text holds a lower-case word, letter case ignored.
bool ContainsNoCase(std::string_view text, std::string_view lower) {
  if (lower.size() > text.size()) return false;
  for (std::size_t at = 0; at + lower.size() <= text.size(); ++at)
    if (EqualsNoCase(text.substr(at, lower.size()), lower)) return true;
  return false;
}

bool IsTokenName(std::string_view name) { return EqualsNoCase(name, "message") || EqualsNoCase(name, "token"); }

// The members of a signed upload policy that let anyone upload while it lasts: masked like
// passwords, at any depth.
bool IsUploadPolicyName(std::string_view name) {
  return EqualsNoCase(name, "signature") || EqualsNoCase(name, "policy") || EqualsNoCase(name, "accesskeyid");
}

// Scans the JSON string that starts at s[i] ('"'); returns the index after
// its closing quote (the end of s for an unterminated one). The decoded text,
// when asked for, is only used to match names, so characters beyond ASCII
// become '?'.
std::size_t ScanString(std::string_view s, std::size_t i, std::string* decoded) {
  if (decoded) decoded->clear();
  ++i;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') return i + 1;
    if (c != '\\') {
      if (decoded) decoded->push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) return s.size();
    char e = s[i + 1];
    if (e == 'u' && i + 5 < s.size()) {
      if (decoded) {
        int code = 0;
        bool valid = true;
        for (std::size_t k = i + 2; k < i + 6; ++k) {
          int h = HexValue(s[k]);
          if (h < 0) valid = false;
          code = code * 16 + (h < 0 ? 0 : h);
        }
        decoded->push_back(valid && code < 0x80 ? static_cast<char>(code) : '?');
      }
      i += 6;
      continue;
    }
    if (decoded) decoded->push_back(e);
    i += 2;
  }
  return s.size();
}

// The index after the JSON value that starts at s[i].
std::size_t SkipValue(std::string_view s, std::size_t i) {
  if (i >= s.size()) return i;
  if (s[i] == '"') return ScanString(s, i, nullptr);
  if (s[i] == '{' || s[i] == '[') {
    int depth = 0;
    while (i < s.size()) {
      char c = s[i];
      if (c == '"') {
        i = ScanString(s, i, nullptr);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
      ++i;
    }
    return i;
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !IsJsonSpace(s[i])) ++i;
  return i;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The text's first bytes up to the limit, not splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

bool IsSecretName(std::string_view name) { return ContainsNoCase(name, "passw") || ContainsNoCase(name, "pwd"); }

namespace {

// "k=v&k=v" with the values of `t` and of every password key replaced by the mask.
std::string MaskFormSecrets(std::string_view form) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= form.size()) {
    std::size_t end = form.find('&', pos);
    if (end == std::string_view::npos) end = form.size();
    std::string_view pair = form.substr(pos, end - pos);
    std::size_t eq = pair.find('=');
    const std::string_view rawKey = pair.substr(0, eq);
    const std::string decodedKey = rawKey.find('%') == std::string_view::npos ? std::string() : PercentDecode(rawKey);
    const std::string_view key = rawKey.find('%') == std::string_view::npos ? rawKey : std::string_view(decodedKey);
    if (eq != std::string_view::npos && (key == "t" || IsSecretName(key))) {
      out.append(pair.substr(0, eq + 1));
      out.append(kMaskedValue);
    } else {
      out.append(pair);
    }
    if (end < form.size()) out.push_back('&');
    pos = end + 1;
  }
  return out;
}

}  // namespace

std::string MaskUrlSecrets(std::string_view url) {
  std::size_t query = url.find('?');
  if (query == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, query + 1)) + MaskFormSecrets(url.substr(query + 1));
}

std::string MaskJsonSecrets(std::string_view s, bool maskToken) {
  // Form bodies ("&t=...", the keep-alive's) are masked as a query is.
  std::size_t first = 0;
  while (first < s.size() && IsJsonSpace(s[first])) ++first;
  if (first < s.size() && s[first] != '{' && s[first] != '[' && s[first] != '"' &&
      s.find('=') != std::string_view::npos)
    return MaskFormSecrets(s);
  std::string out;
  out.reserve(s.size());
  std::string name;
  std::size_t i = 0;
  while (i < s.size()) {
    // Everything up to the next string as it is.
    const std::size_t quote = s.find('"', i);
    if (quote == std::string_view::npos) {
      out.append(s.substr(i));
      break;
    }
    out.append(s.substr(i, quote - i));
    i = quote;
    std::size_t end = ScanString(s, i, nullptr);
    const std::string_view text = s.substr(i, end - i);
    out.append(text);
    i = end;
    std::size_t colon = end;
    while (colon < s.size() && IsJsonSpace(s[colon])) ++colon;
    if (colon >= s.size() || s[colon] != ':') continue;
    // A member name: decoded only when it holds an escape.
    std::string_view plain = text.substr(1, text.size() >= 2 && text.back() == '"' ? text.size() - 2 : text.size() - 1);
    if (plain.find('\\') != std::string_view::npos) {
      ScanString(s, quote, &name);
      plain = name;
    }
    if (!IsSecretName(plain) && !IsUploadPolicyName(plain) && !(maskToken && IsTokenName(plain))) continue;
    std::size_t value = colon + 1;
    while (value < s.size() && IsJsonSpace(s[value])) ++value;
    out.append(s.substr(end, value - end));
    std::size_t valueEnd = SkipValue(s, value);
    if (valueEnd > value) {
      out.push_back('"');
      out.append(kMaskedValue);
      out.push_back('"');
    }
    i = valueEnd;
  }
  return out;
}

std::string FormatRequestLogLine(const RequestLogEntry& entry) {
  std::string line;
  line.reserve(64 + entry.url.size() + entry.body.size() + (entry.withReply ? kLoggedReplyBytes + 32 : 0));
  line += "HTTP ";
  line.append(entry.method);
  line += ' ';
  line += MaskUrlSecrets(entry.url);
  line += " body: ";
  line += MaskJsonSecrets(entry.body);
  line += " status: ";
  line += std::to_string(entry.status);
  line += " time: ";
  line += std::to_string(entry.milliseconds);
  line += "ms result: ";
  line += std::to_string(entry.result);
  if (entry.withReply) {
    // Masking reads the text from the start, so the cut part is masked as it
    // would be within the whole; a value running past the cut is masked.
    const std::string_view shown = CutAtCharacter(entry.reply, kLoggedReplyBytes);
    line += " reply: ";
    line += MaskJsonSecrets(shown, entry.loginReply);
    if (shown.size() < entry.reply.size()) line += "... (" + std::to_string(entry.reply.size()) + " bytes)";
  }
  return line;
}

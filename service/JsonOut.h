#pragma once
// JSON appended straight to a reply body, byte for byte as the body writer writes it, without a
// call per character.
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

class JsonOut {
 public:
  explicit JsonOut(std::string& out) : out_(out) {}
  // "name": (a plain name); the first member of an object has no comma before it.
  JsonOut& Key(std::string_view name, bool first = false) {
    out_.append(first ? "\"" : ",\"", first ? 1 : 2).append(name).append("\":", 2);
    return *this;
  }
  // A text up to its first NUL, as a parsed document gives it.
  void Text(const std::string& text) { Text(std::string_view(text.c_str())); }
  // A text as it stands.
  void Text(std::string_view shown) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_ += '"';
    size_t plain = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto c = static_cast<unsigned char>(shown[i]);
      if (!kEscaped[c]) continue;
      out_.append(shown.data() + plain, i - plain);
      plain = i + 1;
      out_ += '\\';
      switch (c) {
        case '"':
        case '\\':
          out_ += static_cast<char>(c);
          break;
        case '\b':
          out_ += 'b';
          break;
        case '\t':
          out_ += 't';
          break;
        case '\n':
          out_ += 'n';
          break;
        case '\f':
          out_ += 'f';
          break;
        case '\r':
          out_ += 'r';
          break;
        default:
          ((out_ += "u00") += kHex[c >> 4]) += kHex[c & 15];
      }
    }
    out_.append(shown.data() + plain, shown.size() - plain);
    out_ += '"';
  }
  void Int(long long value) {
    char digits[24];
    out_.append(digits, rapidjson::internal::i64toa(static_cast<int64_t>(value), digits));
  }
  // A reply's amounts repeat (rates, and the totals of their common counts): each is written from
  // the text it had the last time.
  void Cents(long long cents) { out_.append(CentsText(cents)); }
  // The text Cents writes, valid until the next call.
  std::string_view CentsText(long long cents) {
    if (m_cents.empty()) m_cents.resize(kKeptCents);  // made on first use: most writers write no amounts
    Written& kept = m_cents[static_cast<unsigned long long>(cents) % kKeptCents];
    if (kept.size == 0 || kept.cents != cents) {
      kept.cents = cents;
      kept.size = static_cast<unsigned char>(rapidjson::internal::dtoa(static_cast<double>(cents) / 100.0, kept.text) -
                                             kept.text);
    }
    return {kept.text, kept.size};
  }
  // A finite number as stored.
  void Real(double value) {
    char digits[32];
    out_.append(digits, rapidjson::internal::dtoa(value, digits));
  }

 private:
  // The bytes a text writes escaped: the quote, the backslash and the control characters.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 0x20; ++c) escaped[c] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
  }();
  struct Written {
    long long cents = 0;
    unsigned char size = 0;  // 0: nothing kept
    char text[32];
  };
  static constexpr size_t kKeptCents = 1024;

  std::string& out_;
  std::vector<Written> m_cents;
};

}  // namespace loomserve

/*
 * Builds the escaped copy byte by byte. Escaping the backslash too keeps a real newline distinct
 * from a typed backslash and n.
 */
#include "LogText.h"

#include <cstdio>

std::string EscapedForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test for control
    // characters below.
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

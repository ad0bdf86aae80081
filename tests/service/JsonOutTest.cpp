/*
 * Holds JsonOut to the bytes rapidjson's writer gives for the same value. Two helpers wrap a value
 * as an object of one member, one through each writer, and the tests compare the resulting
 * strings. Amounts in cents go through one JsonOut kept for the whole run, so that what it
 * remembers from earlier amounts is tested too.
 */
#include "JsonOut.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

namespace loomserve {
namespace {

// What rapidjson's writer gives for an object of one member, the text of reference.
template <typename Write>
std::string WrittenByWriter(const char* name, Write write) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key(name);
  write(writer);
  writer.EndObject();
  return buffer.GetString();
}

template <typename Write>
std::string WrittenByJsonOut(const char* name, Write write) {
  // JsonOut appends to the string it is given, so the braces are added here by hand.
  std::string body = "{";
  JsonOut out(body);
  write(out.Key(name, true));
  return body + "}";
}

TEST(JsonOutTest, TextsAreEscapedAsTheWriterEscapesThem) {
  using namespace std::string_literals;
  const std::string texts[] = {"",
                               "PR001",
                               "藏青 米白",
                               "say \"hi\"",
                               "back\\slash/ok",
                               "tab\tnew\nline\rfeed\fbell\b",
                               "\x01\x1f\x7f end",
                               "\xe6\x88\x90\xe5\x8a\x9f"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(WrittenByJsonOut("t", [&](JsonOut& out) { out.Text(std::string_view(text)); }),
              WrittenByWriter("t", [&](auto& w) { w.String(text.data(), static_cast<unsigned>(text.size())); }));
  }
  // A std::string ends at its first NUL, as a parsed document gives it; a view keeps all of its bytes.
  const std::string withNul = "ab\0cd"s;
  // Compared with a literal, since the writer is told a length and would go on past the NUL.
  EXPECT_EQ(WrittenByJsonOut("t", [&](JsonOut& out) { out.Text(withNul); }), R"({"t":"ab"})");
  EXPECT_EQ(WrittenByJsonOut("t", [&](JsonOut& out) { out.Text(std::string_view(withNul)); }),
            WrittenByWriter("t", [&](auto& w) { w.String(withNul.data(), 5); }));
}

TEST(JsonOutTest, NumbersAreWrittenAsTheWriterWritesThem) {
  // The smallest value is written as a subtraction because 9223372036854775808 alone doesn't fit a
  // long long.
  for (const long long value : {0LL, 7LL, -7LL, 10000LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(WrittenByJsonOut("n", [&](JsonOut& out) { out.Int(value); }),
              WrittenByWriter("n", [&](auto& w) { w.Int64(value); }));
  }
  for (const double value : {0.0, -0.0, 3.5, 1.005, 0.1, 12.345678, 1e-7, 123456789.25, -2.37, 1e21}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(WrittenByJsonOut("r", [&](JsonOut& out) { out.Real(value); }),
              WrittenByWriter("r", [&](auto& w) { w.Double(value); }));
  }
  // Amounts in cents, some met again, and two that share one kept slot (1024 apart).
  std::string body;
  JsonOut out(body);
  // 350 and 1024 + 350 = 1374 share a slot: 1374 must give 13.74 and not the 3.5 kept before it,
  // and the 350 that follows must give 3.5 again.
  for (const long long cents : {0LL, 1LL, 101LL, 350LL, -235LL, 1024LL + 350, 350LL, 123456789LL, 1LL}) {
    SCOPED_TRACE(cents);
    // Without this the amount would be appended to the one before.
    body.clear();
    out.Cents(cents);
    // Cents is called without Key, so the name and braces are put around the bare number here.
    EXPECT_EQ("{\"c\":" + body + "}",
              WrittenByWriter("c", [&](auto& w) { w.Double(static_cast<double>(cents) / 100.0); }));
  }
}

}  // namespace
}  // namespace loomserve

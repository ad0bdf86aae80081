// The fixed-point texts of the grid rows: every value as printf's "%.*f" writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "DBListHelpers.h"

namespace {

// The reference text. 512 bytes hold the longest case: the largest double has 309 digits before
// the point, and sign, point and at most 17 places still fit.
std::string Printed(double value, int places) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

TEST(DBFixedText, AwkwardValuesAsPrintfWritesThem) {
  // A null text means the expected value is too long to spell out and is taken from Printed
  // instead.
  const struct {
    const char* name;
    double value;
    int places;
    const char* text;
  } cases[] = {
      {"zero", 0.0, 2, "0.00"},
      {"negative zero", -0.0, 2, "-0.00"},
      {"a negative that rounds to zero", -0.001, 2, "-0.00"},
      {"one cent", 0.01, 2, "0.01"},
      {"minus one cent", -0.01, 2, "-0.01"},
      {"a half cent below a tie", 2.675, 2, "2.67"},
      {"a half cent above a tie", 1.005, 2, "1.00"},
      {"an exact tie rounds to even", 0.125, 2, "0.12"},
      {"cents of a large amount", 123456789012.345678, 2, "123456789012.35"},
      {"no places", 2.5, 0, "2"},
      {"no places, whole", -17.0, 0, "-17"},
      {"four places, just below a tie", 12.34565, 4, "12.3456"},
      {"weights to the gram", 0.0005, 4, "0.0005"},
      {"six places", -1.000001, 6, "-1.000001"},
      {"seven places", 0.1234567, 7, "0.1234567"},
      {"above the whole-number range", 45035996273704.97, 2, "45035996273704.97"},
      {"far above it", 1e22, 2, "10000000000000000000000.00"},
      {"the largest", std::numeric_limits<double>::max(), 0, nullptr},
      {"the smallest", std::numeric_limits<double>::denorm_min(), 2, "0.00"},
      {"infinity", std::numeric_limits<double>::infinity(), 2, "inf"},
      {"minus infinity", -std::numeric_limits<double>::infinity(), 2, "-inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = c.text ? c.text : Printed(c.value, c.places);
    // Holds the literal against the platform's printf first, so a wrong table entry shows up as
    // such and not as an error of DBFixedText.
    EXPECT_EQ(Printed(c.value, c.places), expected) << "the case itself";
    EXPECT_EQ(DBFixedText(c.value, c.places).ToUtf8(), expected);
  }
  EXPECT_EQ(DBMoneyText(-1234.5).ToUtf8(), "-1234.50");
}

// Amounts in cents, halves and quarters, scaled integers and raw bit patterns, at every number of
// places a page uses and beyond.
TEST(DBFixedText, SeededValuesOfEveryKindAsPrintfWritesThem) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(20261220);
  int mismatches = 0;
  // The limit is tested between values, so one bad value can still report all nine of its places.
  for (int i = 0; i < 50000 && mismatches < 10; ++i) {
    double value = 0.0;
    switch (i % 5) {
      case 0:
        // Whole cents from -10,000,000.00 to 10,000,000.00.
        value = static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) / 100.0;
        break;
      case 1:
        // Multiples of half a cent up to 50,000 either way; the odd ones lie at or next to a tie
        // when written with two places.
        value = static_cast<double>(static_cast<std::int64_t>(random() % 20000001) - 10000000) * 0.005;
        break;
      case 2:
        // A 53-bit integer fits a double exactly and ldexp only moves its exponent, so true ties
        // occur too, such as 5 halved to 2.5.
        value = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 64));
        break;
      case 3: {
        // Any bit pattern, copied with memcpy because reading a double through an integer pointer
        // is undefined. Infinities and NaN are replaced by 0.5.
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) value = 0.5;
        break;
      }
      default:
        // A 54-bit number less 2^53 lies within 2^53 either way, so the thousandths reach about 9
        // * 10^12.
        value = static_cast<double>(static_cast<std::int64_t>(random() >> 10) - (std::int64_t{1} << 53)) / 1000.0;
    }
    for (int places = 0; places <= 8; ++places) {
      const std::string expected = Printed(value, places);
      const std::string got = DBFixedText(value, places).ToUtf8();
      if (got != expected) {
        ++mismatches;
        ADD_FAILURE() << "value " << Printed(value, 17) << " places " << places << ": " << got << " not " << expected;
      }
    }
  }
}

}  // namespace

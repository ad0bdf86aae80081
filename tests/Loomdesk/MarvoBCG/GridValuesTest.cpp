// The grid code's number helpers: tolerant real comparison and trimmed decimal texts.
#include <gtest/gtest.h>

#include "GridNumberHelpers.h"

// Runs two number helpers over tables of inputs and expected results, tagging each failure with
// its case; zeros are trimmed only behind a decimal point, so 1200 stays whole while 3.000 loses
// the point as well.
TEST(GridNumberHelpers, TrimTrailingZerosKeepsIntegersAndDropsEmptyDecimals) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"12.500", u"12.5"},  {u"3.000", u"3"},   {u"100", u"100"}, {u"0.0", u"0"},
      {u"-0.250", u"-0.25"}, {u"1200", u"1200"}, {u"", u""},       {u"7.", u"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(TrimTrailingZeros(c.in), CString(c.out));
  }
}

TEST(GridNumberHelpers, RealsAreEqualWithinAMillionth) {
  struct Case {
    double a, b;
    BOOL equal;
  } cases[] = {
      {1.0, 1.0, TRUE}, {0.1 + 0.2, 0.3, TRUE}, {1.0, 1.0000005, TRUE}, {1.0, 1.000002, FALSE}, {-5.0, 5.0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b);
    EXPECT_EQ(IsDoubleEqual(c.a, c.b), c.equal);
    // Narrowing to float must not move a pair across the tolerance, so the same expectation serves
    // both types.
    EXPECT_EQ(IsFloatEqual(static_cast<float>(c.a), static_cast<float>(c.b)), c.equal);
  }
}

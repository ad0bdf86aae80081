// VARIANT values: conversions between types, texts owned by the wrapper,
// refusals of texts that are not numbers or dates.
#include <gtest/gtest.h>

#include "Variant.h"

namespace {

// Turns a variant into text for comparison throughout these tests. They cover printing values,
// parsing texts through VariantChangeType, ownership on copy and move, the type tag each
// constructor picks, and the round trip of decimals. Conversions are checked for their result type
// as well as their value, and failed ones for leaving the target as it was.
CString Text(const _variant_t& v) { return loom::bcg::VariantToText(v); }

struct ToTextCase {
  const char* name;
  _variant_t value;
  const char16_t* text;
};

TEST(VariantTest, ValuesConvertToTheTextsTheProgramReads) {
  DECIMAL dec = loom::bcg::DecimalFromDouble(-1234.5);
  CY cy{123450000};  // 12345.0000
  // A date at midnight prints without a time, and true prints as -1, the value VARIANT_TRUE has.
  // The currency is a count of ten-thousandths: 123450000 / 10000 = 12345.
  const ToTextCase cases[] = {
      {"empty", _variant_t(), u""},
      {"short", _variant_t(static_cast<short>(-7)), u"-7"},
      {"int", _variant_t(42), u"42"},
      {"unsigned", _variant_t(42u), u"42"},
      {"byte", _variant_t(static_cast<BYTE>(200)), u"200"},
      {"bool true is -1", _variant_t(true), u"-1"},
      {"bool false", _variant_t(false), u"0"},
      {"double", _variant_t(3.14159), u"3.14159"},
      {"double integral", _variant_t(100.0), u"100"},
      {"float", _variant_t(2.5f), u"2.5"},
      {"currency", _variant_t(cy), u"12345"},
      {"decimal", _variant_t(dec), u"-1234.5"},
      {"date only", _variant_t(COleDateTime(2024, 5, 1, 0, 0, 0)), u"2024-05-01"},
      {"date and time", _variant_t(COleDateTime(2024, 5, 1, 13, 59, 7)), u"2024-05-01 13:59:07"},
      {"text", _variant_t(CString(u"款号")), u"款号"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.value), CString(c.text));
  }
}

struct FromTextCase {
  const char* name;
  const char16_t* text;
  VARTYPE type;
  bool ok;
  double number;  // the converted value as a double when ok
};

TEST(VariantTest, TextsConvertToNumbersOnlyWhenTheyAreNumbers) {
  // Rounding depends on the target: 2.5 becomes 2 as an integer, and 12.34567 becomes 12.3457 as a
  // currency with its four decimals. Numbers outside the target's range are refused, not wrapped.
  const FromTextCase cases[] = {
      {"integer", u"123", VT_I4, true, 123},
      {"blanks around", u"  -45 ", VT_INT, true, -45},
      {"real rounds half to even", u"2.5", VT_I4, true, 2},
      {"real", u"3.75", VT_R8, true, 3.75},
      {"exponent", u"1e3", VT_R8, true, 1000},
      {"trailing letters", u"12abc", VT_I4, false, 0},
      {"letters", u"abc", VT_R8, false, 0},
      {"empty", u"", VT_I4, false, 0},
      {"full-width digits are not ASCII", u"１２", VT_I4, false, 0},
      {"byte overflow", u"300", VT_UI1, false, 0},
      {"short overflow", u"40000", VT_I2, false, 0},
      {"negative unsigned", u"-1", VT_UINT, false, 0},
      {"bool word", u"True", VT_BOOL, true, -1},
      {"bool number", u"0", VT_BOOL, true, 0},
      {"currency", u"12.34567", VT_CY, true, 12.3457},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _variant_t text{CString(c.text)};
    // A known int value makes any change by a failed conversion show up in the type or the number.
    _variant_t out(7);  // left alone on failure
    const HRESULT hr = VariantChangeType(&out, &text, 0, c.type);
    EXPECT_EQ(SUCCEEDED(hr), c.ok);
    if (c.ok) {
      EXPECT_EQ(out.vt, c.type);
      // Going through double lets one column of expected numbers serve all the target types.
      EXPECT_NEAR(loom::bcg::VariantToDouble(out), c.number, 1e-9);
    } else {
      EXPECT_EQ(out.vt, VT_INT);
      EXPECT_EQ(static_cast<int>(out), 7);
    }
  }
}

TEST(VariantTest, DatesParseFromTheTextsDatesPrintAs) {
  _variant_t text{CString(u"2024-05-01 13:59:00")};
  _variant_t date;
  ASSERT_TRUE(SUCCEEDED(VariantChangeType(&date, &text, 0, VT_DATE)));
  const COleDateTime t(date.date);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetHour(), 13);
  EXPECT_EQ(Text(date), CString(u"2024-05-01 13:59:00"));
  // There is no month 13, so the text is refused although it has the shape of a date.
  _variant_t bad{CString(u"2024-13-45")};
  EXPECT_TRUE(FAILED(VariantChangeType(&date, &bad, 0, VT_DATE)));
  _variant_t null;
  null.vt = VT_NULL;
  // Null is a type mismatch for a text target, unlike the empty variant, which VariantToText gives
  // as an empty text.
  EXPECT_EQ(VariantChangeType(&date, &null, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(VariantTest, TextsAreOwnedAndCopied) {
  _variant_t a{CString(u"颜色")};
  _variant_t b = a;
  // Separate buffers let each wrapper free its own text; the equality that follows must therefore
  // compare contents, not pointers.
  EXPECT_NE(a.bstrVal, b.bstrVal);  // a copy of its own
  EXPECT_EQ(a, b);
  _variant_t c = std::move(a);
  // The moved-from variant is left empty so that only one wrapper still owns the text.
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(Text(c), CString(u"颜色"));
  c = _variant_t(5);
  EXPECT_EQ(c.vt, VT_INT);
  EXPECT_NE(c, b);
  // The copy survives the move of a and the overwriting of c. The length counts UTF-16 units, here
  // 2.
  EXPECT_EQ(SysStringLen(b.bstrVal), 2u);
  // Converting in place frees the old text.
  ASSERT_TRUE(b.ChangeType(VT_BOOL) == FALSE);  // "颜色" is no boolean
  EXPECT_EQ(b.vt, VT_BSTR);
  _variant_t n{CString(u"12")};
  ASSERT_TRUE(n.ChangeType(VT_I2));
  EXPECT_EQ(n.vt, VT_I2);
  EXPECT_EQ(n.iVal, 12);
}

TEST(VariantTest, TypedConstructorsGiveThePlatformTypes) {
  EXPECT_EQ(_variant_t(static_cast<short>(1)).vt, VT_I2);
  EXPECT_EQ(_variant_t(1L).vt, VT_I4);
  // int and long get different tags, so code that switches on vt has to handle both VT_INT and
  // VT_I4.
  EXPECT_EQ(_variant_t(1).vt, VT_INT);
  EXPECT_EQ(_variant_t(1u).vt, VT_UINT);
  EXPECT_EQ(_variant_t(1.0).vt, VT_R8);
  EXPECT_EQ(_variant_t(1.0f).vt, VT_R4);
  EXPECT_EQ(_variant_t(true).vt, VT_BOOL);
  EXPECT_EQ(_variant_t(u"x").vt, VT_BSTR);
  EXPECT_EQ(_variant_t(12.0, VT_DATE).vt, VT_DATE);
  // With an explicit type the constructor converts the value: 3 becomes the text "3".
  EXPECT_EQ(_variant_t(3, VT_BSTR).vt, VT_BSTR);
  EXPECT_EQ(Text(_variant_t(3, VT_BSTR)), CString(u"3"));
}

TEST(VariantTest, DecimalsKeepTheirDigits) {
  const double values[] = {0, 1, -1, 0.1, 123456.789, -0.0001, 1e15};
  for (double v : values) {
    SCOPED_TRACE(v);
    const DECIMAL d = loom::bcg::DecimalFromDouble(v);
    // The relative part scales with the value and the small absolute part keeps the bound above
    // zero for 0. For 0.1 the bound is 1e-15 + 1e-15 = 2e-15.
    EXPECT_NEAR(loom::bcg::DoubleFromDecimal(d), v, std::abs(v) * 1e-14 + 1e-15);
  }
  EXPECT_EQ(Text(_variant_t(loom::bcg::DecimalFromDouble(0.1))), CString(u"0.1"));
}

}  // namespace

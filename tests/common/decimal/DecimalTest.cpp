// Exact money and weights: reading texts and doubles by their shortest decimal form, rounding
// half away from zero, products and sums without drift, and the texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Decimal.h"

namespace {

TEST(DecimalTest, TextsAreReadAndRoundedHalfAwayFromZero) {
  struct Case {
    const char* text;
    int places;
    // Empty where Parse must refuse the text, as it does for an exponent or a lone sign.
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"12", 2, "12.00"},       {" 1.23456 ", 4, "1.2346"}, {"1.23455", 4, "1.2346"},   {"-1.23455", 4, "-1.2346"},
      {".5", 2, "0.50"},        {"-0.004", 2, "0.00"},      {"0.005", 2, "0.01"},       {"+3", 0, "3"},
      {"", 2, std::nullopt},    {"12a", 4, std::nullopt},   {"1.2.3", 2, std::nullopt}, {"-", 2, std::nullopt},
      {"1e5", 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = Decimal::Parse(std::string_view(c.text), c.places);
    ASSERT_EQ(value.has_value(), c.shown.has_value());
    if (value) {
      // "-0.004" at two places rounds to zero and is shown as "0.00", without a minus sign.
      EXPECT_EQ(value->Text(), *c.shown);
    }
  }
}

TEST(DecimalTest, DoublesAreReadByTheirShortestDecimalForm) {
  // 1.15 and 0.12345 are a little below themselves as doubles; 2.675 too.
  const struct {
    double value;
    int places;
    const char* shown;
  } cases[] = {{1.15, 1, "1.2"}, {2.675, 2, "2.68"}, {1.00005, 4, "1.0001"}, {-0.0, 2, "0.00"}, {1e-12, 4, "0.0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The double 1.15 is really slightly less than that, so rounding its binary value to one place
    // would give 1.1. Read as the text "1.15", it is a true half and gives 1.2.
    EXPECT_EQ(Decimal::FromDouble(c.value, c.places).Text(), c.shown);
  }
}

TEST(DecimalTest, ProductsOfPiecesAndUnitValues) {
  const struct {
    long long pieces;
    double unit;
    int places;
    const char* shown;
  } cases[] = {{12, 0.5, 2, "6.00"},   {3, 1.15, 2, "3.45"}, {3, 0.12345, 4, "0.3704"}, {100000, 0.01, 2, "1000.00"},
               {12, 0.2, 4, "2.4000"}, {0, 3.5, 2, "0.00"},  {7, -0.005, 2, "-0.04"},   {1, 0.00005, 4, "0.0001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Rounding comes after the multiplication: 3 x 0.12345 = 0.37035 gives 0.3704, while a unit
    // value rounded first would give 3 x 0.1235 = 0.3705. In the same way 7 x -0.005 = -0.035
    // gives -0.04, not -0.07.
    EXPECT_EQ(DecimalProductText(c.pieces, c.unit, c.places), CString::FromUtf8(c.shown));
  }
}

TEST(DecimalTest, SumsKeepWholeCents) {
  Decimal sum(0, Decimal::kMoneyPlaces);
  // Adding the double 0.01 this often would pile up binary errors. Each addend becomes one whole
  // cent first.
  for (int i = 0; i < 100000; ++i) sum = sum.Plus(Decimal::FromDouble(0.01, Decimal::kMoneyPlaces));
  EXPECT_EQ(sum.Text(), "1000.00");
  // The first argument counts units of the last place, so both sides are 0.5 and compare equal
  // despite their different places.
  EXPECT_EQ(Decimal(5, 1), Decimal(50, 2));
  EXPECT_EQ(Decimal(12345, 4).Rounded(2).Text(), "1.23");
  EXPECT_EQ(Decimal(-12355, 4).Rounded(3).Text(), "-1.236");
  EXPECT_DOUBLE_EQ(Decimal(-250, 2).ToDouble(), -2.5);
  EXPECT_EQ(ExactMoneyText(0.125), CString(u"0.13"));
  EXPECT_EQ(ExactWeightText(-0.00004), CString(u"0.0000"));
  EXPECT_EQ(ExactWeightText(-0.00001), CString(u"0.0000"));
}

TEST(DecimalTest, WeightUnitsAndRoundedMoneyOfDoubles) {
  // The batch pages' weights and money: doubles read by their shortest form, never drifting.
  const struct {
    double value;
    long long weightUnits;
    double money;
  } cases[] = {{0.1 + 0.2, 3000, 0.3}, {1.00005, 10001, 1.0}, {2.675, 26750, 2.68},  {1.005, 10050, 1.01},
               {-0.125, -1250, -0.13}, {-0.00005, -1, 0.0},   {0.12345, 1235, 0.12}, {1000.0, 10000000, 1000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A unit is a ten-thousandth of a kilogram. 1.00005 is 10000.5 units and rounds to 10001, and
    // -0.00005 is half a unit and rounds away from zero to -1.
    EXPECT_EQ(ToWeightUnits(c.value), c.weightUnits);
    EXPECT_DOUBLE_EQ(RoundWeight(c.value), static_cast<double>(c.weightUnits) / kWeightUnitsPerKg);
    EXPECT_DOUBLE_EQ(FromWeightUnits(c.weightUnits), RoundWeight(c.value));
    EXPECT_DOUBLE_EQ(RoundMoney(c.value), c.money);
  }
}

}  // namespace

#include "DBListHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "TextConvert.h"

namespace {

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
// 2^52: a product below it lies within a quarter of the whole number it was rounded to, so the
// value rounded to the places is that number's digits with the point put in.
constexpr double kWholeScaledLimit = 4503599627370496.0;

// The text of a value that is whole once scaled by the places (amounts in cents, as most are),
// written without the general conversion; FALSE for any other value.
bool WholeScaledText(double value, int places, CString& text) {
  if (places < 0 || places >= static_cast<int>(std::size(kPowersOfTen))) return false;
  const double scaled = value * kPowersOfTen[places];
  if (!(std::fabs(scaled) < kWholeScaledLimit) || scaled != std::trunc(scaled)) return false;
  auto units = static_cast<std::uint64_t>(std::fabs(scaled));
  char16_t digits[32];
  char16_t* at = std::end(digits);
  for (int i = 0; i < places; ++i, units /= 10) *--at = static_cast<char16_t>(u'0' + units % 10);
  if (places > 0) *--at = u'.';
  do {
    *--at = static_cast<char16_t>(u'0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (std::signbit(value)) *--at = u'-';  // "-0.00" as printf shows a negative zero
  text.str().assign(at, std::end(digits));
  return true;
}

}  // namespace

CString DBFixedText(double value, int places) {
  if (CString text; WholeScaledText(value, places, text)) return text;
  if (!std::isfinite(value)) {
    CString text;
    text.Format(u"%.*f", places, value);
    return text;
  }
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places).ptr;
  return CString(std::u16string(digits, end));  // widened as it is made, as IntText does
}

void DBRowIdCell(GridRowMap& row, const GridFieldId& field, long long id) {
  GridRowSetCell(row, field, IntText(id), 1, 0);
}

void DBRowTextCell(GridRowMap& row, const GridFieldId& field, const CString& text) { GridRowSetCell(row, field, text); }

void DBRowIntCell(GridRowMap& row, const GridFieldId& field, long long value) {
  GridRowSetCell(row, field, IntText(value));
}

void DBRowMoneyCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCell(row, field, DBMoneyText(value));
}

void DBRowWeightCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCellFormat(row, field, u"%.4f", value);
}

void DBRowFlagCell(GridRowMap& row, const GridFieldId& field, bool value) {
  DBRowTextCell(row, field, value ? CString(u"是") : CString(u"否"));
}

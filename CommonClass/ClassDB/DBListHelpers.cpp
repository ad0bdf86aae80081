/*
 * Turns numbers into fixed-point text and puts ids, texts, counts, amounts and flags into grid
 * rows. DBFixedText passes finite values to DBFixedTextInto, which tries a quick integer route and
 * falls back to std::to_chars when the scaled value is not whole. The row helpers each choose a
 * text form and leave the storing to the GridRowSetCell functions.
 */
#include "DBListHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "TextConvert.h"

namespace {

// "%.*f" of a value whose scaled value value * 10^places comes out a whole number below 2^52:
// the product then lies within a quarter of the exact one, so that whole number is printf's
// rounding, and its digits with the point put in are the text. False for other values.
bool WholeScaledText(double value, int places, char* out, std::size_t& length) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (places < 0 || places > 9) return false;
  const double scaled = std::fabs(value * kScale[places]);
  // Written as a negated comparison so that NaN is turned away too. 12.5 at two places scales to
  // 1250 and goes on; 0.125 scales to 12.5 and is left to the caller's fallback.
  if (!(scaled < 4503599627370496.0) || scaled != std::trunc(scaled)) return false;
  auto whole = static_cast<unsigned long long>(scaled);
  char digits[32];
  char* at = digits + sizeof digits;
  // Digits are written backwards from the end of the buffer. 0.5 at two places is 50: this loop
  // writes "50", then the point, and the do loop runs at least once to supply the 0 of "0.50".
  for (int i = 0; i < places; ++i, whole /= 10) *--at = static_cast<char>('0' + whole % 10);
  if (places > 0) *--at = '.';
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  // The sign was dropped by fabs. signbit also sees negative zero, which printf writes with a
  // minus.
  if (std::signbit(value)) *--at = '-';
  length = static_cast<std::size_t>(digits + sizeof digits - at);
  std::copy(at, digits + sizeof digits, out);
  return true;
}

}  // namespace

// Returns the number of characters written, or 0 when they do not fit. Callers must use that
// length, since finite values get no terminating null.
std::size_t DBFixedTextInto(double value, int places, char* out, std::size_t size) {
  if (!std::isfinite(value)) {
    const int n = std::snprintf(out, size, "%.*f", places, value);
    return n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
  }
  char whole[32];
  std::size_t length = 0;
  if (WholeScaledText(value, places, whole, length)) {
    if (length > size) return 0;
    std::copy(whole, whole + length, out);
    return length;
  }
  const auto [end, failed] = std::to_chars(out, out + size, value, std::chars_format::fixed, places);
  return failed == std::errc() ? static_cast<std::size_t>(end - out) : 0;
}

CString DBFixedText(double value, int places) {
  if (!std::isfinite(value)) {
    CString text;
    text.Format(u"%.*f", places, value);
    return text;
  }
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 places. Beyond that the length is 0 and the text empty.
  char digits[400];
  return AsciiText(digits, DBFixedTextInto(value, places, digits, sizeof digits));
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

// Four places are always shown: 1.5 becomes "1.5000".
void DBRowWeightCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCellFormat(row, field, u"%.4f", value);
}

void DBRowFlagCell(GridRowMap& row, const GridFieldId& field, bool value) {
  DBRowTextCell(row, field, value ? CString(u"是") : CString(u"否"));
}

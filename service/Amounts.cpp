/*
 * Turns amounts into whole cents and refuses entries or sums outside their limits. Conversion
 * works on decimal digits instead of multiplying the double, so a value is rounded as it is
 * written. MoneyCents holds that rule, the Entry functions put a range check before it, and the
 * two caching classes spare repeated work and must give the same cents. Sums and products are
 * checked separately, because values within the entry limits can still add up past a 64-bit
 * integer.
 */
#include "Amounts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <rapidjson/reader.h>

#include "Envelope.h"

namespace loomserve {

namespace {

// Integer members that count pieces or things of one entry (the sums the service keeps, such as
// nSumJianshu, are checked as they are summed).
constexpr std::array<std::string_view, 19> kCountMembers = {
    "nAddNum",           "nChiMaNum",   "nFgNum",    "nJianshu",         "nJianshu_kc",
    "nJianshu_real",     "nMainClrNum", "nNum",      "nNumber",          "nOrderNum",
    "nPaperTubeNum",     "nQty",        "nQuantity", "nQuantityPerPack", "nReceiptNum",
    "nTaxationFormNums", "nunSend",     "nums",      "orderNum"};
// Number members that hold money (piece rates, fUnitGongJia, keep the four places the pay reports
// count in; the routes that set a rate round it to the cent).
constexpr std::array<std::string_view, 21> kMoneyMembers = {
    "JE",         "dPrice",      "fAllAmount",   "fAmount",  "fArrears", "fGongJia",  "fMoney",     "fOpeningArrears",
    "fPaidMoney", "fPrice",      "fPriceSingle", "fSumFHJE", "fSumJE",   "fSumPrice", "fUnitPrice", "fWages",
    "fYuE",       "fstockMoney", "itemJe",       "sfje",     "zgj"};

// The comparison is exact, including case, so a name must be listed as the stored member spells
// it.
bool Listed(const auto& names, std::string_view member) {
  return std::find(names.begin(), names.end(), member) != names.end();
}

[[noreturn]] void OutOfRange(std::string_view member) {
  throw RequestError("字段 " + std::string(member) + " 超出允许范围");
}

}  // namespace

long long MoneyCents(double money) {
  // NaN and infinity quietly become 0 here; callers that must refuse them go through EntryQuantity
  // first.
  if (!std::isfinite(money)) return 0;
  // The shortest decimal form that reads back, so 1.005 is 1.005 and rounds to 1.01.
  char text[64];
  // Fifteen digits are tried first, and seventeen are used only when those do not read back to the
  // same double.
  std::snprintf(text, sizeof text, "%.15g", money);
  double check = 0;
  if (std::sscanf(text, "%lf", &check) != 1 || check != money) std::snprintf(text, sizeof text, "%.17g", money);
  // The digit loop cannot read an exponent, so such texts are multiplied instead: 0.00001 prints
  // as 1e-05 and gives 0.
  if (std::strchr(text, 'e') || std::strchr(text, 'E')) return std::llround(money * 100.0);
  const bool negative = text[0] == '-';
  const char* p = text + (negative ? 1 : 0);
  long long whole = 0, cents = 0;
  for (; *p && *p != '.'; ++p) whole = whole * 10 + (*p - '0');
  int places = 0;
  // The third decimal alone decides, as any digits after it cannot change which side of the half
  // the value lies on. 1.005 gives whole 1, cents 0 and a round up, so 101; 2.3449 gives 234.
  bool roundUp = false;
  if (*p == '.')
    for (++p; *p; ++p, ++places) {
      if (places < 2)
        cents = cents * 10 + (*p - '0');
      else if (places == 2)
        roundUp = *p >= '5';
    }
  // Pads missing places: 44.6 has read cents 6 after one place and needs 60.
  for (; places < 2; ++places) cents *= 10;
  const long long units = whole * 100 + cents + (roundUp ? 1 : 0);
  // The sign is applied after rounding, which makes -1.005 come out as -101, away from zero.
  return negative ? -units : units;
}

long long MoneyCentsMemo::Of(double money) {
  // Keyed by bit pattern because NaN does not equal itself and would never be found again as a
  // double key.
  const auto bits = std::bit_cast<std::uint64_t>(money);
  if (hasLast_ && bits == lastBits_) return lastCents_;
  const auto [at, fresh] = cents_.try_emplace(bits, 0);
  if (fresh) at->second = MoneyCents(money);
  hasLast_ = true;
  lastBits_ = bits;
  lastCents_ = at->second;
  return lastCents_;
}

EntryKind EntryKindOf(std::string_view member, bool integer) {
  // The two lists are never mixed: a money name on an integer member gives Other, and an unlisted
  // number member gives Quantity.
  if (integer) return Listed(kCountMembers, member) ? EntryKind::Count : EntryKind::Other;
  return Listed(kMoneyMembers, member) ? EntryKind::Money : EntryKind::Quantity;
}

long long EntryCount(long long value, std::string_view member) {
  // Both limits are allowed: 10000000 passes and 10000001 throws.
  if (value < -kMaxEntryCount || value > kMaxEntryCount) OutOfRange(member);
  return value;
}

double EntryQuantity(double value, std::string_view member) {
  // NaN needs its own test, since comparing it with the limit is false and would let it through.
  if (!std::isfinite(value) || std::fabs(value) > kMaxEntryAmount) OutOfRange(member);
  return value;
}

long long EntryCents(double value, std::string_view member) { return MoneyCents(EntryQuantity(value, member)); }

double EntryMoney(double value, std::string_view member) {
  return static_cast<double>(EntryCents(value, member)) / 100.0;
}

long long CheckedSum(long long a, long long b) {
  long long sum = 0;
  // The builtin reports overflow without performing it; testing the sum afterwards would be too
  // late, as signed overflow is undefined.
  if (__builtin_add_overflow(a, b, &sum)) throw RequestError("合计超出允许范围");
  return sum;
}

long long CheckedProduct(long long a, long long b) {
  long long product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw RequestError("合计超出允许范围");
  return product;
}

namespace {

// The cents of a JSON number of up to 13 whole digits and 2 places ("12", "-0.5", "44.64"), or
// nullopt for any other text. Its double reads back to the same digits, so MoneyCents gives these.
std::optional<long long> PlainCents(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t whole = 0;
  while (whole < text.size() && digit(text[whole])) ++whole;
  // Thirteen whole digits and two places make fifteen, which a double carries unchanged; that
  // keeps this path equal to MoneyCents. A leading zero as in 007 is not a JSON number.
  if (whole == 0 || whole > 13 || (text[0] == '0' && whole > 1)) return std::nullopt;
  long long units = 0;
  for (std::size_t i = 0; i < whole; ++i) units = units * 10 + (text[i] - '0');
  std::size_t places = 0;
  if (whole < text.size()) {
    if (text[whole] != '.') return std::nullopt;
    places = text.size() - whole - 1;
    if (places < 1 || places > 2) return std::nullopt;
  }
  long long cents = 0;
  // Always two rounds, with 0 for a missing place: -0.5 reads 5, then 0, and gives -50.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t at = whole + 1 + i;
    if (i < places && !digit(text[at])) return std::nullopt;
    cents = cents * 10 + (i < places ? text[at] - '0' : 0);
  }
  units = units * 100 + cents;
  return negative ? -units : units;
}

}  // namespace

long long StoredMoneyCents::Of(std::string_view numberText) {
  if (const auto plain = PlainCents(numberText)) return *plain;
  // Cheaper than the map lookup, which would have to build a string from the view.
  if (last_ && last_->first == numberText) return last_->second;
  const auto [at, fresh] = cents_.try_emplace(std::string(numberText), 0);
  // Map elements keep their address when the table grows, so this pointer survives later inserts.
  last_ = &*at;
  if (!fresh) return at->second;
  // The reader reports a number through a callback chosen by its form, so each one feeds Take.
  // Text in which no number is met leaves value at 0.
  struct Number : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Number> {
    double value = 0;
    bool Int(int i) { return Take(i); }
    bool Uint(unsigned i) { return Take(i); }
    bool Int64(int64_t i) { return Take(static_cast<double>(i)); }
    bool Uint64(uint64_t i) { return Take(static_cast<double>(i)); }
    bool Double(double d) { return Take(d); }
    bool Take(double d) {
      value = d;
      return true;
    }
  } number;
  rapidjson::Reader reader;
  rapidjson::StringStream in(at->first.c_str());
  reader.Parse(in, number);
  // For 44.645 the plain path gives up at three places, and the text is read here to 4465.
  return at->second = MoneyCents(number.value);
}

}  // namespace loomserve

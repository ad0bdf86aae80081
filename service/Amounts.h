#pragma once
// Counts and amounts as they enter the service: each within what a factory can reach (beyond it a
// request is refused with 100400 naming the member), money in whole cents by its decimal text, and
// sums that refuse to overflow.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace loomserve {

inline constexpr long long kMaxEntryCount = 10'000'000;  // pieces, numbers, declared counts of one entry
inline constexpr double kMaxEntryAmount = 1e9;           // money (yuan), weights (kg) of one entry

// Money in whole cents, rounded half away from zero by the shortest decimal text that reads back
// (1.005 is 1.005 and gives 1.01).
long long MoneyCents(double money);

// Money in whole cents of a stored number member's own text (as the stored documents' reader
// takes it): a plain decimal of up to two places by its digits, any other text read once (the
// rates and prices of many lines repeat).
class StoredMoneyCents {
 public:
  StoredMoneyCents() = default;
  StoredMoneyCents(const StoredMoneyCents&) = delete;  // last_ points into its own map
  StoredMoneyCents& operator=(const StoredMoneyCents&) = delete;

  long long Of(std::string_view numberText);

 private:
  std::unordered_map<std::string, long long> cents_;
  const std::pair<const std::string, long long>* last_ = nullptr;  // rows in a row mostly repeat it
};

// MoneyCents of numbers that mostly repeat (the prices of many rows), each number worked out once.
class MoneyCentsMemo {
 public:
  long long Of(double money);

 private:
  std::unordered_map<std::uint64_t, long long> cents_;  // by the number's bits
  std::uint64_t lastBits_ = 0;
  long long lastCents_ = 0;
  bool hasLast_ = false;
};

// What a stored member of that name holds: a count (integer members), money or another quantity
// (number members); Other for every other member.
enum class EntryKind { Other, Count, Money, Quantity };
EntryKind EntryKindOf(std::string_view member, bool integer);

// The value when it is within the entry range, else RequestError (100400) naming the member.
long long EntryCount(long long value, std::string_view member);
double EntryQuantity(double value, std::string_view member);
// Money within the entry range, in whole cents / rounded to them.
long long EntryCents(double value, std::string_view member);
double EntryMoney(double value, std::string_view member);

// a + b and a * b, or RequestError (100400) when they do not fit.
long long CheckedSum(long long a, long long b);
long long CheckedProduct(long long a, long long b);

}  // namespace loomserve

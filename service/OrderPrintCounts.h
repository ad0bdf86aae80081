#pragma once
// The print counts of each order's tickets and labels kept beside them: one row per factory,
// family and order (order_print_counts) with the number of its records and of those printed (an
// nPrint that is a whole number above 0), keyed by the records' nOrderId as it is stored.
// Triggers on the families keep them in the transaction of every write; a store without them
// gets them at start.
#include "Database.h"

#include <string>

namespace loomserve {

inline constexpr const char* kOrderPrintCounts = "order_print_counts";

// The families whose print counts are kept.
inline constexpr const char* kPrintCountedFamilies[] = {"barcode", "label"};

// Makes the count table and its triggers, filling it from the records when new.
void EnsureOrderPrintCounts(Connection& db);

struct PrintCounts {
  long long rows = 0;
  long long printed = 0;
};

// The counts of the order's records of that family in the factory.
PrintCounts OrderPrintCounts(Connection& db, const std::string& factory, const char* family, long long orderId);

}  // namespace loomserve

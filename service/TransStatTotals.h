#pragma once
// The count and totals of 未收回统计 over every group (trans_stat, and trans_stat_merged with the
// sizes merged), kept per factory in table trans_stat_totals by triggers on the groups: the
// number of groups and the pieces sent, received and still out (each group's sent less received,
// none below nothing).
#include "Database.h"

#include <optional>
#include <string>

namespace loomserve {

// Creates the table and its triggers, and fills it from the groups when either is new or changed
// (after EnsureTransStatTable, which makes the groups' tables again when they changed).
void EnsureTransStatTotals(Connection& connection);

struct TransStatTotals {
  long long groups = 0, sent = 0, received = 0, out = 0;
};
// The factory's totals, with the sizes merged or not; none when the table is missing.
std::optional<TransStatTotals> ReadTransStatTotals(Connection& connection, const std::string& factory,
                                                   bool mergedSizes);

}  // namespace loomserve

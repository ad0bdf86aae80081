#pragma once
// The stock document lines' groups kept beside the lines: one row per order, type, colours, size
// and document (sf_line_groups) of the lines that name an order, with the first line's id, the
// number of lines and their pieces, from the lines' stored columns (s_<field>, the names the key
// columns share, each the column's text or "" when it holds none). Triggers on the lines keep
// them in the transaction of every write; a store without them gets them at start.
#include "Database.h"

namespace loomserve {

// The stock document lines' own table.
inline constexpr const char* kSfLineTable = "f_sf_line";
inline constexpr const char* kSfLineGroups = "sf_line_groups";

// Makes the group table and its triggers, filling it from the lines when new.
void EnsureSfLineGroups(Connection& db);

}  // namespace loomserve

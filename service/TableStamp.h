#pragma once
// A stamp of a table's rows: a random number in table table_stamps that triggers on the table draw
// anew at every row written (in the writing statement, so within its transaction, whatever route
// or bulk write it is). Sums kept between requests under the stamp stay valid while it is the
// same, whatever else is written; two stores grown apart from one copy do not share a stamp.
#include "Database.h"

#include <optional>
#include <string>

namespace loomserve {

// Creates the stamp and the table's triggers where missing; a start over a store that has them
// writes nothing.
void EnsureTableStamp(Connection& connection, const std::string& table);

// The table's stamp as the connection's transaction sees it (after EnsureTableStamp); nothing when
// the table has none.
std::optional<long long> TableStamp(Connection& connection, const std::string& table);

}  // namespace loomserve

#pragma once
// The pieces of the stock document lines kept beside them per order, type, colours, size, style,
// document and warehouse (sf_line_done), for the pieces an order's lines hold without reading
// each line: one row per group of the lines that name an order (a text), keyed by the lines'
// stored columns as they are (a missing one as ""), the document's code and the line's own
// warehouse as texts ("" for none), with the number of lines and their whole pieces. Triggers on
// the lines keep them in the transaction of every write; a store without them gets them at start.
#include "Database.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

inline constexpr const char* kSfLineDone = "sf_line_done";

// Makes the table and its triggers, filling it from the lines when new.
void EnsureSfLineDonePieces(Connection& db);

// Each kept group of the factory's lines of the order that match the filters (a field of the
// key and its value; an empty value also matches a line without the field, as the record
// queries match it), as (document, warehouse, pieces).
void EachDoneGroup(
    Connection& db, const std::string& factory, const std::string& order,
    const std::vector<std::pair<const char*, std::string>>& filters,
    const std::function<void(std::string_view document, std::string_view warehouse, long long pieces)>& each);

}  // namespace loomserve

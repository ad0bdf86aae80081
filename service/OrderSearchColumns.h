#pragma once
// The order search's columns of every order, kept at write time by triggers on the orders (so
// within the writing statement's transaction, whatever route writes): per order its factory and
// the members the search page filters, sorts and sums on, as its document holds them
// (order_search_columns). A search over these alone reads no document.
#include "Database.h"
#include "ListQuery.h"
#include "RouteTable.h"

#include <functional>
#include <string>
#include <vector>

namespace loomserve {

// Creates the table and its triggers, and fills it from the orders when either is new or changed.
void EnsureOrderSearchColumns(Connection& connection);

// Whether the kept columns hold the order field (its id and factory among them).
bool IsOrderSearchColumn(const Family& orders, const FieldDef& field);

// The factory's orders meeting every condition of the query (each on a kept column), in no set
// order: the id in column 0 and the fields' values after it, as the store's columns give them.
void EachOrderSearchRow(Connection& connection, const Family& orders, const std::string& factory,
                        const RecordQuery& query, const std::vector<const FieldDef*>& fields,
                        const std::function<void(const Statement&)>& each);

}  // namespace loomserve

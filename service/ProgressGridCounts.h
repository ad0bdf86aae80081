#pragma once
// The counts the production progress grid's rows are made of, kept at write time by triggers on
// the order cells, the orders' process links and the orders (in the writing statement, so within
// its transaction): per factory and order id as the cells and links hold it, in
// progress_grid_order, the number of cells, the number of links at a process (not 0) and whether
// an order of that id is in the factory and not voided; and per process the links of each order
// id in progress_grid_link. A grid row is an order's cell at one of its links.
#include "Database.h"

#include <string>
#include <utility>
#include <vector>

namespace loomserve {

// The tables' names.
const std::vector<std::string>& ProgressGridTables();

// Makes the tables (dropped first).
void CreateProgressGridTables(Connection& connection);

// Fills the made tables from the cells, links and orders.
void FillProgressGridTables(Connection& connection);

// The triggers that keep the tables, by name.
std::vector<std::pair<std::string, std::string>> ProgressGridTriggers();

}  // namespace loomserve

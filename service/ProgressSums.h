#pragma once
// The sums the style schedule is made of, kept at write time by triggers on the order cells and
// the send/receive records (in the writing statement, so within its transaction, whatever route
// writes): for each factory, order and cell text (colour numbers and names, size) the cells'
// pieces, their number and the first cell's id in progress_cell, and for each process the pieces
// sent and received back in progress_step. The cell texts are numbered once in progress_text, and
// each order's record date, style and number are kept in progress_order. The cells and steps are
// summed again by the orders' month and day, style and cell text (progress_month_*, progress_day_*),
// so that a range reads the months it holds whole and the days of its part months. For the
// production progress chart and the process backlog, the records' pieces sent and received and their
// number are kept per order and process in progress_flow, and the orders each write touches are
// logged (ProgressTouches.h); for the progress grid, the counts of ProgressGridCounts.h.
#include "Database.h"
#include "RouteTable.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

// Creates the tables and their triggers and fills them from the rows when either is new or the
// triggers changed; an unchanged store writes nothing.
void EnsureProgressSums(Connection& connection, const RouteTable& table);

// For a bulk write: drops the triggers; EnsureProgressSums then makes the sums again in one pass.
void DropProgressSumTriggers(Connection& connection);

// Each order of the factory: id, record date, style and number, as the order holds them.
void EachProgressOrder(
    Connection& connection, const std::string& factory,
    const std::function<void(long long id, const std::string& day, std::string style, std::string weaveOrder)>& each);

// The kept orders of the factory among `ids` (each once), each with its style and number, and its
// cells' texts with their pieces (cells of the same texts summed).
void EachProgressOrderOf(
    Connection& connection, const std::string& factory, const std::vector<long long>& ids,
    const std::function<void(long long id, std::string style, std::string weaveOrder)>& order,
    const std::function<void(long long id, const std::array<std::string_view, 5>& texts, long long pieces)>& cell);

// The numbered cell texts, by number.
std::vector<std::pair<long long, std::array<std::string, 5>>> ProgressTexts(Connection& connection);

// The kept cells of the factory's orders recorded from `first` to `last` (padded days, "" for no
// bound), summed by style and cell text: style, text number, pieces, least first cell id. A style
// and text can come more than once (once for each month or day summed apart).
void EachProgressSpanCell(
    Connection& connection, const std::string& factory, const std::string& first, const std::string& last,
    const std::function<void(std::string_view style, long long text, long long pieces, long long firstCell)>& each);

// The same for the kept steps: style, text number, process id, pieces sent and received.
void EachProgressSpanStep(Connection& connection, const std::string& factory, const std::string& first,
                          const std::string& last,
                          const std::function<void(std::string_view style, long long text, long long process,
                                                   long long sent, long long received)>& each);

}  // namespace loomserve

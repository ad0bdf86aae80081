#pragma once
// The orders a write touched, for the process backlog and the progress chart kept between
// requests: triggers on the orders, their process links, the send/receive records, the shipping
// lines and documents and the processes (in the writing statement, so within its transaction)
// leave in progress_touch, at rising seq with a random token, the order id (as the row holds it)
// or the order number (as a shipping line holds it) each write may change the figures of; an entry
// of neither stands for every order of its factory (of all factories without one). The newest few
// thousand stay. The triggers are made and dropped with the progress sums (ProgressSums.h).
#include "Database.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

// Creates the log and its triggers where missing or changed (those of tables the store lacks left
// out); then, or with `everyOrder`, leaves an entry for every order. An unchanged store writes
// nothing.
void EnsureProgressTouches(Connection& connection, bool everyOrder);

// For a bulk write: drops the triggers; EnsureProgressTouches makes them again.
void DropProgressTouchTriggers(Connection& connection);

// The newest entry: its seq and token; nothing when there is no log or no entry.
struct ProgressTouchMark {
  long long seq = 0, token = 0;
  bool operator==(const ProgressTouchMark&) const = default;
};
std::optional<ProgressTouchMark> LatestProgressTouch(Connection& connection);

// The ids of the factory's orders touched after `since` (each once, by id; orders of another
// kind of id left out); nothing when every order is to be read afresh: the log no longer holds
// `since`, an entry for every order came after it, or more than `most` are touched.
std::optional<std::vector<long long>> ProgressOrdersTouchedSince(Connection& connection, const std::string& factory,
                                                                 const ProgressTouchMark& since, std::size_t most);

// More touched orders than this are read afresh with all the others.
inline constexpr std::size_t kMostTouchedOrders = 2000;

inline constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

// The kept ids (sorted) walked with the sorted touched ones in id order: `keep(i)` for the kept
// id at i when it is not touched, `make(id, i)` for each touched id (i where it was kept, else
// kNotKept).
void MergeTouched(const std::vector<long long>& kept, const std::vector<long long>& touched,
                  const std::function<void(std::size_t)>& keep,
                  const std::function<void(long long, std::size_t)>& make);

}  // namespace loomserve

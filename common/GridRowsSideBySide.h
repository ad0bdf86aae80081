#pragma once
// The rows of a large table filled side by side: runs of rows are taken in turn by the calling
// thread and a few helpers, each taking the next run not yet taken, so that a helper that gets no
// processor leaves its share to the others. The table's nodes are only ever put or removed on
// the calling thread.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "GridRowCell.h"

// How many threads share `count` rows: one below a few thousand rows, at most eight.
inline std::size_t GridRowThreads(std::size_t count) {
  constexpr std::size_t kRowsPerThread = 4096, kMostThreads = 8;
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(count / kRowsPerThread, 1, std::min(kMostThreads, cores));
}

namespace grid_side_by_side {

// each(index, state) for every index below `count`, in runs that the threads take in turn; each
// thread has a State of its own, made when it starts. When a call throws, no further run is
// begun and the exception is thrown again once every thread is done.
template <class State, class Each>
void EachIndex(std::size_t count, const Each& each) {
  constexpr std::size_t kRunRows = 1024;
  const std::size_t runs = (count + kRunRows - 1) / kRunRows;
  std::atomic<std::size_t> next{0};
  std::mutex failed;
  std::exception_ptr failure;
  const auto eachRun = [&] {
    try {
      State state;
      for (std::size_t run = next.fetch_add(1); run < runs; run = next.fetch_add(1)) {
        const std::size_t end = std::min(count, (run + 1) * kRunRows);
        for (std::size_t i = run * kRunRows; i < end; ++i) each(i, state);
      }
    } catch (...) {
      next.store(runs);
      const std::lock_guard lock(failed);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    const std::size_t threads = GridRowThreads(count);
    helpers.reserve(threads - 1);
    try {
      for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(eachRun);
    } catch (const std::system_error&) {
      // Fewer helpers: the runs are shared among those there are.
    }
    eachRun();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace grid_side_by_side

// each(index, row, state) for every row of the table, the index its place in key order, side by
// side; each thread has a State of its own, made when it starts. each must touch nothing that
// another row's call touches. When a call throws, no further run is begun and the exception is
// thrown again once every thread is done.
template <class State, class Each>
void GridEachRowSideBySideWith(GridTableMap& rows, const Each& each) {
  std::vector<GridRowMap*> inOrder;  // the threads index these instead of walking the tree
  inOrder.reserve(rows.size());
  for (auto& [key, row] : rows) inOrder.push_back(&row);
  grid_side_by_side::EachIndex<State>(inOrder.size(),
                                      [&](std::size_t i, State& state) { each(i, *inOrder[i], state); });
}

namespace grid_side_by_side {

// Empties the table, fills a row for each index below `count` side by side, then puts the rows
// into the table numbered from 0 in index order; with `keepEmpty` false a row left without cells
// is not put. When a fill throws, the table is left empty and the exception is thrown again.
template <class State, class Fill>
void FillRows(GridTableMap& rows, std::size_t count, bool keepEmpty, const Fill& fill) {
  rows.clear();
  std::vector<GridRowMap> made(count);
  EachIndex<State>(count, [&](std::size_t index, State& state) { fill(index, made[index], state); });
  try {
    std::int64_t number = 0;
    for (GridRowMap& row : made)
      if (keepEmpty || !row.empty()) rows.emplace_hint(rows.end(), number++, std::move(row));
  } catch (...) {
    rows.clear();
    throw;
  }
}

}  // namespace grid_side_by_side

// Empties the table, then fills it with rows 0 .. count-1: fill(number, row, state) fills the
// empty row of that number, side by side as GridEachRowSideBySideWith; the rows go into the
// table once all are filled. When a fill throws, the table is left empty and the exception is
// thrown again.
template <class State, class Fill>
void GridFillRowsSideBySideWith(GridTableMap& rows, std::size_t count, const Fill& fill) {
  grid_side_by_side::FillRows<State>(rows, count, true, fill);
}

// The same with no state of a thread's own: each(index, row), fill(number, row).
struct GridNoRowState {};
template <class Each>
void GridEachRowSideBySide(GridTableMap& rows, const Each& each) {
  GridEachRowSideBySideWith<GridNoRowState>(
      rows, [&each](std::size_t index, GridRowMap& row, GridNoRowState&) { each(index, row); });
}
template <class Fill>
void GridFillRowsSideBySide(GridTableMap& rows, std::size_t count, const Fill& fill) {
  GridFillRowsSideBySideWith<GridNoRowState>(
      rows, count, [&fill](std::size_t number, GridRowMap& row, GridNoRowState&) { fill(number, row); });
}

// Empties the table, then fill(index, row) for each index below `count`, side by side: a row
// the fill leaves without cells is skipped, and the rows filled go into the table numbered from
// 0 in index order. So a list's rows are chosen and made in one pass over its records.
template <class Fill>
void GridFillChosenRowsSideBySide(GridTableMap& rows, std::size_t count, const Fill& fill) {
  grid_side_by_side::FillRows<GridNoRowState>(
      rows, count, false, [&fill](std::size_t index, GridRowMap& row, GridNoRowState&) { fill(index, row); });
}

#pragma once
// The rows of a large table filled side by side: the table's nodes are put in order on the calling
// thread, then runs of rows are filled by the calling thread and a few helpers, each taking the
// next run not yet taken, so that a helper that gets no processor leaves its share to the others.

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

// How many threads fill `count` rows: one below a few thousand rows, at most four.
inline std::size_t GridRowFillThreads(std::size_t count) {
  constexpr std::size_t kRowsPerThread = 4096, kMostThreads = 4;
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(count / kRowsPerThread, 1, std::min(kMostThreads, cores));
}

// Empties the table, then fills it with rows 0 .. count-1: fill(number, row) fills the empty row
// of that number. fill must touch nothing that the fill of another row touches. When a fill
// throws, no further run is begun, the table is left empty and the exception is thrown again
// once every thread is done.
template <class Fill>
void GridFillRowsSideBySide(GridTableMap& rows, std::size_t count, const Fill& fill) {
  constexpr std::size_t kRunRows = 1024;
  rows.clear();
  std::vector<GridTableMap::iterator> runs;  // the first row of each run
  runs.reserve((count + kRunRows - 1) / kRunRows);
  for (std::size_t number = 0; number < count; ++number) {
    const auto at = rows.emplace_hint(rows.end(), static_cast<std::int64_t>(number), GridRowMap());
    if (number % kRunRows == 0) runs.push_back(at);
  }
  std::atomic<std::size_t> next{0};
  std::mutex failed;
  std::exception_ptr failure;
  const auto fillRuns = [&] {
    for (std::size_t run = next.fetch_add(1); run < runs.size(); run = next.fetch_add(1)) {
      try {
        auto at = runs[run];
        const std::size_t end = std::min(count, (run + 1) * kRunRows);
        for (std::size_t number = run * kRunRows; number < end; ++number, ++at) fill(number, at->second);
      } catch (...) {
        next.store(runs.size());
        const std::lock_guard lock(failed);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    const std::size_t threads = GridRowFillThreads(count);
    helpers.reserve(threads - 1);
    try {
      for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(fillRuns);
    } catch (const std::system_error&) {
      // Fewer helpers: the runs are shared among those there are.
    }
    fillRuns();
  }
  if (failure) {
    rows.clear();
    std::rethrow_exception(failure);
  }
}

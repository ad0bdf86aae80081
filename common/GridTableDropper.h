#pragma once
// Drops large tables on a thread of its own, so that the thread that lets go of one goes on at
// once instead of freeing every row and text first; a small table is dropped at once.

#include <cstddef>
#include <thread>

#include "GridRowCell.h"

class GridTableDropper {
 public:
  // Tables of fewer rows are dropped on the calling thread.
  static constexpr std::size_t kRowsDroppedAside = 4096;

  GridTableDropper() = default;
  GridTableDropper(const GridTableDropper&) = delete;
  GridTableDropper& operator=(const GridTableDropper&) = delete;
  // Waits for the last drop.
  ~GridTableDropper() = default;

  // The table's rows are dropped, and the table is left empty. Waits for the drop before, if it
  // is still under way. Nothing else may point into the rows.
  void Drop(GridTableMap& table);

 private:
  std::jthread m_thread;  // the last drop
};

// GridTableDrop: frees a grid panel's old tables on a worker thread, off the UI thread. Freeing
// 100,000 rows of cells takes tens of milliseconds that the user would wait for; once a table is
// handed here nothing reads it again. One free runs at a time; the destructor waits for it.
#pragma once

#include <cstddef>
#include <thread>

#include "GridRowCell.h"

class GridTableDrop {
 public:
  GridTableDrop() = default;
  GridTableDrop(const GridTableDrop&) = delete;
  GridTableDrop& operator=(const GridTableDrop&) = delete;
  ~GridTableDrop() { Wait(); }

  // Takes the table over (it is left empty) and frees it on the worker, after the free before it
  // has finished. A small table, or one the worker cannot take, is freed here at once.
  void Drop(GridTableMap& table);
  // Returns once every table handed in is freed.
  void Wait();

  // Tables of fewer rows are freed on the caller's thread: a thread costs more than their free.
  static constexpr std::size_t kWorkerRows = 4096;

 private:
  std::jthread m_worker;
};

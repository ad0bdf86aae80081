#include "GridTableDrop.h"

#include <glog/logging.h>

#include <system_error>
#include <utility>

void GridTableDrop::Wait() {
  if (m_worker.joinable()) m_worker.join();
}

void GridTableDrop::Drop(GridTableMap& table) {
  if (table.empty()) return;
  if (table.size() < kWorkerRows) {
    table.clear();
    return;
  }
  Wait();
  GridTableMap taken;
  taken.swap(table);
  try {
    m_worker = std::jthread([dropped = std::move(taken)]() mutable { dropped.clear(); });
  } catch (const std::system_error& error) {
    // No thread to be had: the worker's function, holding the table, was dropped here, which freed
    // it; what is left of the taken table (nothing, once moved) goes here too.
    LOG(WARNING) << "grid table drop: no worker thread (" << error.what() << "), freeing in place";
    taken.clear();
  }
}

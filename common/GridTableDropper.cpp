#include "GridTableDropper.h"

#include <system_error>
#include <utility>

void GridTableDropper::Drop(GridTableMap& table) {
  if (m_thread.joinable()) m_thread.join();
  if (table.size() < kRowsDroppedAside) {
    table.clear();
    return;
  }
  GridTableMap dropped;
  dropped.swap(table);
  try {
    m_thread = std::jthread([rows = std::move(dropped)]() mutable { rows.clear(); });
  } catch (const std::system_error&) {
    // No thread to be had: the rows went with the task that never ran, dropped on this thread.
  }
}

#pragma once
// A grid row as the record tests compare it.
#include <string>

#include "GridRowCell.h"

// Every cell of a row as "id=text/value type/kind", in the row's order.
inline std::string RowCells(const GridRowMap& row) {
  std::string cells;
  for (const auto& [field, cell] : row)
    cells += field.ToUtf8() + "=" + cell.m_strText.ToUtf8() + "/" + std::to_string(cell.m_byValueType) + "/" +
             std::to_string(cell.m_byCellKind) + " ";
  return cells;
}

// The data of the batch stock page about the entry in work: the sizes with columns, the garment
// sizes of the dictionary in their order, the page's copy of the entry rows with the order's
// quantities each row was built from, and the single-piece weight for new rows. No widgets.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"

class CMultiForStockForChild {
 public:
  // Empties the entry in work; the dictionary's sizes stay.
  void ResetEntry() {
    m_setSizes.clear();
    m_entryRows.clear();
    m_rowOrdered.clear();
    m_dblWeightSingle = 0.0;
  }
  // The dictionary's sizes in their order.
  std::vector<CString> SizeOrder() const {
    std::vector<CString> sizes;
    for (const auto& [number, size] : m_mapSizeOrder) {
      (void)number;
      sizes.push_back(size);
    }
    return sizes;
  }

  std::set<CString> m_setSizes;
  std::map<int, CString> m_mapSizeOrder;  // running number -> size of "成衣尺码"
  GridTableMap m_entryRows;
  // Row number -> the order's quantity per size the row was built from (none for added rows).
  std::map<std::int64_t, std::map<CString, CString>> m_rowOrdered;
  double m_dblWeightSingle = 0.0;  // kg
};

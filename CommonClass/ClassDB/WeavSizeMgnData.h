// The size chart of one order as the order page and the chart editor hold it:
// the scheme's name, the sizes (columns), the measuring positions with their
// remarks (rows) and the measurements.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"
#include "DBWeavSize.h"

class CWeavSizeMgnData {
 public:
  CWeavSizeMgnData() = default;
  CWeavSizeMgnData(const CWeavSizeMgnData&) = delete;
  CWeavSizeMgnData& operator=(const CWeavSizeMgnData&) = delete;

  void Clear();
  void CopyFrom(const CWeavSizeMgnData& source);
  // The "weavSizeDatasList" of the order save body: the measurements of the
  // order's sizes (exact names), each given the order id in the chart too;
  // those of other sizes stay in the chart but not in the text.
  CString GetRowsForSizes(CString& out, const std::vector<CString>& orderSizes, int orderId);

  // Adds one measurement read from the order's detail: the scheme becomes its
  // cScheme, its position and size join the lists when new.
  void AddMeasurement(const CDBWeavSizeDatas& measurement);

  CString m_schemeName;
  std::vector<CString> m_sizes;
  std::vector<std::pair<CString, CString>> m_parts;  // position, remark
  CDBWeavSizeList m_rows;
};

// Empties target, then appends a copy of every record of source (none for null).
void CopyWeavSizeList(CDBWeavSizeList& target, const CDBWeavSizeList* source);

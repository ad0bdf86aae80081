/*
 * Keeps one order's size chart as measurements plus the sizes and positions occurring in them.
 * AddMeasurement builds these lists together, CopyFrom duplicates a chart, and GetRowsForSizes
 * picks the rows for the save body.
 */
#include "WeavSizeMgnData.h"

#include <algorithm>

void CopyWeavSizeList(CDBWeavSizeList& target, const CDBWeavSizeList* source) {
  // Without this check, DeleteAll would delete the records to be copied. A null source still
  // empties the target.
  if (source == &target) return;
  target.DeleteAll();
  if (source == nullptr) return;
  for (POSITION pos = source->GetHeadPosition(); pos != nullptr;)
    if (const auto* record = dynamic_cast<const CDBWeavSizeDatas*>(source->GetNext(pos))) target.AddCopy(*record);
}

void CWeavSizeMgnData::Clear() {
  m_schemeName.Empty();
  m_sizes.clear();
  m_parts.clear();
  m_rows.DeleteAll();
}

void CWeavSizeMgnData::CopyFrom(const CWeavSizeMgnData& source) {
  if (&source == this) return;
  m_schemeName = source.m_schemeName;
  m_sizes = source.m_sizes;
  m_parts = source.m_parts;
  CopyWeavSizeList(m_rows, &source.m_rows);
}

CString CWeavSizeMgnData::GetRowsForSizes(CString& out, const std::vector<CString>& orderSizes, int orderId) {
  CDBWeavSizeList chosen;
  for (POSITION pos = m_rows.GetHeadPosition(); pos != nullptr;) {
    auto* record = dynamic_cast<CDBWeavSizeDatas*>(m_rows.GetNext(pos));
    if (record == nullptr || std::find(orderSizes.begin(), orderSizes.end(), record->cSize) == orderSizes.end())
      continue;
    // Set on the chart's own record before copying, so chart and text carry the same id. For order
    // sizes S and M, an L row keeps its old nWeavID.
    record->nWeavID = orderId;
    chosen.AddCopy(*record);
  }
  out = chosen.ToJson();
  return out;
}

void CWeavSizeMgnData::AddMeasurement(const CDBWeavSizeDatas& measurement) {
  // The last measurement added decides the scheme name.
  m_schemeName = measurement.cScheme;
  m_rows.AddCopy(measurement);
  const bool knownPart = std::any_of(m_parts.begin(), m_parts.end(),
                                     [&](const auto& part) { return part.first == measurement.cPosition; });
  if (!knownPart) m_parts.emplace_back(measurement.cPosition, measurement.cRemark);
  if (std::find(m_sizes.begin(), m_sizes.end(), measurement.cSize) == m_sizes.end())
    m_sizes.push_back(measurement.cSize);
}

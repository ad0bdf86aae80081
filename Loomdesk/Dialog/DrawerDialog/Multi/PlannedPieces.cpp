/*
 * Adds up an order's planned pieces from cells that are fetched on first use and then served from
 * memory. Both public lookups go through RowsOf, so a failed fetch reaches the caller as nullopt,
 * while a row number without cells gives 0.
 */
#include "PlannedPieces.h"

#include "DBWeavingOrderDetail.h"
#include "HttpHelpers.h"

const std::vector<PlannedRow>* PlannedPiecesCache::RowsOf(const CString& order) {
  if (!m_plannedRowCache.count(order)) {
    std::optional<std::vector<PlannedRow>> rows = m_fetch ? m_fetch(order) : std::nullopt;
    if (!rows) return nullptr;
    m_plannedRowCache.emplace(order, std::move(*rows));
  }
  for (const auto& [code, rows] : m_plannedRowCache) {
    // The pointer leads into the cache, where no entry is erased.
    if (code.CompareNoCase(order) == 0) return &rows;
  }
  return nullptr;
}

std::optional<int> PlannedPiecesCache::GetPlannedPieces(const CString& order, int rowNo) {
  int unused = 0;
  return GetPlannedPiecesOfSize(order, rowNo, CString(), unused);
}

std::optional<int> PlannedPiecesCache::GetPlannedPiecesOfSize(const CString& order, int rowNo, const CString& size,
                                                              int& sizePieces) {
  const std::vector<PlannedRow>* rows = RowsOf(order);
  if (!rows) return std::nullopt;
  int pieces = 0;
  for (const PlannedRow& row : *rows) {
    if (row.nRowNo != rowNo) continue;
    pieces += row.nQuantity;
    // Added to the caller's value without a reset. Cells M 20 and L 30 asked for M return 50 and
    // add 20.
    if (row.cChiMa == size) sizePieces += row.nQuantity;
  }
  return pieces;
}

std::optional<std::vector<PlannedRow>> PlannedPiecesCache::FetchFromService(const CString& order) {
  CDBWeavingOrderDetailList cells;
  // A refused reply must not pass as an empty plan, which would be cached.
  if (!cells.RequestDetail2(order, TRUE) || HttpLastReplyRefused()) return std::nullopt;
  std::vector<PlannedRow> rows;
  for (POSITION pos = cells.GetHeadPosition(); pos != nullptr;) {
    if (const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(cells.GetNext(pos)))
      rows.push_back({cell->nRowNo, cell->nQuantity, cell->cChiMa});
  }
  return rows;
}

// The pieces an order plans per colour row (and size), fetched once per order
// and kept for the page's life. A failed fetch is not kept: the next call asks
// again, and the caller learns that this one could not ask.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "CString.h"

struct PlannedRow {
  int nRowNo = 0;
  int nQuantity = 0;
  CString cChiMa;
};

class PlannedPiecesCache {
 public:
  // The order's planned cells, or nothing when the service could not be asked.
  using Fetch = std::function<std::optional<std::vector<PlannedRow>>(const CString& order)>;

  explicit PlannedPiecesCache(Fetch fetch) : m_fetch(std::move(fetch)) {}

  // The row's planned pieces; nothing when the order's cells could not be fetched.
  std::optional<int> GetPlannedPieces(const CString& order, int rowNo);
  // The same, adding the pieces of the row's cells of exactly that size to sizePieces.
  std::optional<int> GetPlannedPiecesOfSize(const CString& order, int rowNo, const CString& size, int& sizePieces);

  // The fetch over the service's order detail.
  static std::optional<std::vector<PlannedRow>> FetchFromService(const CString& order);

 private:
  const std::vector<PlannedRow>* RowsOf(const CString& order);

  Fetch m_fetch;
  std::map<CString, std::vector<PlannedRow>> m_plannedRowCache;
};

// The fill of a statement page's many line rows: each row a copy of one blank row with its texts
// written into its cells, the money texts of a fill each made once, and many rows made in slices
// side by side.
#pragma once

#include <glog/logging.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Decimal.h"
#include "GridRowCell.h"

using StatementRowFields = std::span<const char16_t* const>;

// Rows of one set of cells, without a search or a move of cells per text.
class StatementRowFill {
 public:
  explicit StatementRowFill(StatementRowFields fields) {
    const std::vector<GridFieldId> ids(fields.begin(), fields.end());
    m_blank = GridBlankRow(ids);
    for (const GridFieldId& id : ids) m_places.push_back(m_blank.find(id) - m_blank.begin());
  }
  // Row `number` of the map from the texts, given in the fields' order (the fields after the
  // texts stay empty).
  template <class... Texts>
  void Put(GridTableMap& rows, std::int64_t number, Texts&&... texts) const {
    static_assert(sizeof...(Texts) > 0);
    DCHECK_LE(sizeof...(Texts), m_places.size());
    GridRowMap& row = rows.emplace_hint(rows.end(), number, m_blank)->second;
    std::size_t i = 0;
    ((row.begin()[m_places[i++]].second.m_strText = std::forward<Texts>(texts)), ...);
  }

 private:
  GridRowMap m_blank;
  std::vector<std::ptrdiff_t> m_places;
};

// Money texts by value, each made once for a fill: its rates and amounts repeat.
class StatementMoneyTexts {
 public:
  const CString& Of(double value) {
    const auto [at, fresh] = m_texts.try_emplace(value);
    if (fresh) at->second = ExactMoneyText(value);
    return at->second;
  }

 private:
  std::unordered_map<double, CString> m_texts;
};

// Rows 0 .. count-1, each made by put(rows, number, money): for many rows in slices side by side,
// each slice on a thread of its own with money texts of its own, joined in order; put must touch
// nothing another row's put touches. An exception of a slice is thrown again after all are done.
template <class Put>
GridTableMap PutRowsSideBySide(std::size_t count, const Put& put) {
  constexpr std::size_t kSliceRows = 4096, kMostSlices = 4;
  const std::size_t slices = std::clamp<std::size_t>(count / kSliceRows, 1, kMostSlices);
  std::vector<GridTableMap> made(slices);
  std::vector<std::exception_ptr> failures(slices);
  const auto fill = [&](std::size_t slice) {
    try {
      StatementMoneyTexts money;
      for (std::size_t number = count * slice / slices; number < count * (slice + 1) / slices; ++number)
        put(made[slice], number, money);
    } catch (...) {
      failures[slice] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t slice = 1; slice < slices; ++slice) helpers.emplace_back(fill, slice);
    fill(0);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  GridTableMap rows = std::move(made.front());
  for (std::size_t slice = 1; slice < slices; ++slice)
    while (!made[slice].empty()) rows.insert(rows.end(), made[slice].extract(made[slice].begin()));
  return rows;
}

// The fill of a statement page's many line rows: each row a copy of one blank row with its texts
// written into its cells, and the money texts of a fill each made once.
#pragma once

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <span>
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

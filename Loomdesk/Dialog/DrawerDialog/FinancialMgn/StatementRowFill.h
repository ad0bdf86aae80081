// The fill of a statement page's many line rows: each row's cells made in place with their texts
// moved in, the money texts of a fill each made once, and many rows made side by side.
#pragma once

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "Decimal.h"
#include "GridRowCell.h"
#include "GridRowsSideBySide.h"

using StatementRowFields = std::span<const char16_t* const>;

// Rows of one set of cells, each made in one pass over its cells in key order.
class StatementRowFill {
 public:
  explicit StatementRowFill(StatementRowFields fields)
      : m_plan(std::vector<GridFieldId>(fields.begin(), fields.end())) {
    const std::vector<GridFieldId> ids(fields.begin(), fields.end());
    m_next.assign(ids.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
      for (std::size_t j = i + 1; j < ids.size(); ++j)
        if (ids[j] == ids[i]) {
          m_next[i] = j;
          break;
        }
  }
  // The row from the texts, given in the fields' order (the fields after the texts stay empty; of
  // two equal fields the later text is kept).
  template <class... Texts>
  void Fill(GridRowMap& row, Texts&&... texts) const {
    static_assert(sizeof...(Texts) > 0);
    DCHECK_LE(sizeof...(Texts), m_next.size());
    std::array<CString, sizeof...(Texts)> given{CString(std::forward<Texts>(texts))...};
    row = m_plan.Make([&](std::size_t field, GridRowCell& cell) {
      while (m_next[field] < given.size()) field = m_next[field];
      if (field < given.size()) cell.m_strText = std::move(given[field]);
    });
  }
  // Row `number` of the map, put after the rows there.
  template <class... Texts>
  void Put(GridTableMap& rows, std::int64_t number, Texts&&... texts) const {
    Fill(rows.emplace_hint(rows.end(), number, GridRowMap())->second, std::forward<Texts>(texts)...);
  }

 private:
  GridRowPlan m_plan;
  std::vector<std::size_t> m_next;  // of each field, the next equal one's index (the count when none)
};

// Money texts by value, each made once for a fill: its rates and amounts repeat. Values are found
// by their bits in an open table; a text stays in place while the fill lives.
class StatementMoneyTexts {
 public:
  const CString& Of(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if ((m_texts.size() + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Spread(bits);; i = (i + 1) & mask) {
      Slot& slot = m_slots[i];
      if (slot.text && slot.bits == bits) return *slot.text;
      if (slot.text) continue;
      slot = {bits, &m_texts.emplace_back(ExactMoneyText(value))};
      return *slot.text;
    }
  }

 private:
  struct Slot {
    std::uint64_t bits = 0;
    const CString* text = nullptr;  // in m_texts; null when empty
  };
  // The slot a value starts from: the top bits of its bits' product, which all of them move.
  std::size_t Spread(std::uint64_t bits) const {
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> m_shift);
  }
  void Grow() {
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(256, m_slots.size() * 2)));
    m_shift = 64 - std::countr_zero(m_slots.size());
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.text) continue;
      std::size_t i = Spread(slot.bits);
      while (m_slots[i].text) i = (i + 1) & mask;
      m_slots[i] = slot;
    }
  }

  std::vector<Slot> m_slots;    // a power of two of them, at most half full
  int m_shift = 64;             // 64 less the power
  std::deque<CString> m_texts;  // each stays where it is as more come
};

// Rows 0 .. count-1, each made by put(row, number, money) into its empty row of the table, side
// by side (GridFillRowsSideBySideWith), each thread with money texts of its own; put must touch
// nothing another row's put touches. An exception of a put is thrown again after all are done.
template <class Put>
GridTableMap PutRowsSideBySide(std::size_t count, const Put& put) {
  GridTableMap rows;
  GridFillRowsSideBySideWith<StatementMoneyTexts>(
      rows, count,
      [&put](std::size_t number, GridRowMap& row, StatementMoneyTexts& money) { put(row, number, money); });
  return rows;
}

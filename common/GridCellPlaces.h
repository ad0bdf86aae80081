#pragma once
// Where each cell of a blank row stands among the ids it was made from: rows copied from the
// blank row are then written in one walk over their cells, id by id in the map's order.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "GridRowCell.h"

template <std::size_t N>
std::array<int, N> GridCellPlaces(const GridRowMap& blank, const std::array<GridFieldId, N>& ids) {
  std::array<int, N> places{};
  std::size_t at = 0;
  for (const auto& cell : blank)
    if (at < N) places[at++] = static_cast<int>(std::find(ids.begin(), ids.end(), cell.first) - ids.begin());
  return places;
}

// A fill's blank row made from its cell ids (then changed by `prepare`, as a cell kind or a
// starting text), and each cell's place among the ids in the row map's order.
template <std::size_t N>
struct GridRowLayout {
  template <class Prepare>
  GridRowLayout(const std::array<GridFieldId, N>& ids, Prepare prepare)
      : blank(GridBlankRow(std::vector<GridFieldId>(ids.begin(), ids.end()))) {
    prepare(blank);
    places = GridCellPlaces(blank, ids);
  }
  GridRowMap blank;
  std::array<int, N> places{};
};

// A cell's text made from a fill's record; null where the blank row's text stays.
template <class Record>
using GridCellText = CString (*)(const Record&);

template <class Record>
struct GridCellSource {
  const char16_t* id;
  GridCellText<Record> text;
};

// A fill's layout with each cell's text made from its record, so that a row is written in one
// walk: `Fill` writes a record into a copy of `blank`.
template <class Record, std::size_t N>
struct GridRecordLayout : GridRowLayout<N> {
  template <class Prepare>
  GridRecordLayout(const std::array<GridCellSource<Record>, N>& cells, Prepare prepare)
      : GridRowLayout<N>(IdsOf(cells), prepare) {
    for (std::size_t i = 0; i < N; ++i) texts[i] = cells[i].text;
  }

  void Fill(GridRowMap& row, const Record& record) const {
    auto cell = row.begin();
    for (const int place : this->places) {
      if (texts[place]) cell->second.m_strText = texts[place](record);
      ++cell;
    }
  }

  std::array<GridCellText<Record>, N> texts{};

 private:
  static std::array<GridFieldId, N> IdsOf(const std::array<GridCellSource<Record>, N>& cells) {
    std::array<GridFieldId, N> ids;
    for (std::size_t i = 0; i < N; ++i) ids[i] = cells[i].id;
    return ids;
  }
};

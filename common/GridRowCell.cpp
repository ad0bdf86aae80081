/*
 * Stores a grid row as an array of cells sorted by field name in one pooled block, and keeps a
 * cell's option and number lists in a counted block that copies of the cell can share. Changing a
 * list first goes through Own, which splits a shared block, so other cells keep what they had.
 * GridRowMap moves its cells with Relocate whenever it grows, opens a gap or erases, and its
 * searches rely on the name order. The GridRow functions at the end build cells and put them into
 * rows by way of these two classes.
 */
#include "GridRowCell.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

// ---- GridCellLists ---------------------------------------------------------------

const GridCellLists::Options GridCellLists::kNoOptions;
const GridCellLists::Numbers GridCellLists::kNoNumbers;

// Gives a block that this cell alone holds, making one when there is none or when it is shared.
// Each change to a list must go through here, or it would show in other cells.
GridCellLists::Block& GridCellLists::Own() {
  // A count of 1 means no other cell can reach the block. The acquire pairs with the release in
  // Release, so writes of former holders are visible before the block is changed.
  if (block_ && block_->refs.load(std::memory_order_acquire) == 1) return *block_;
  void* place = record_pool::Allocate(sizeof(Block));
  Block* own = ::new (place) Block;
  if (block_) {
    // Both lists are carried over, although the caller replaces only one, since the other must
    // survive the split.
    own->options = block_->options;
    own->numbers = block_->numbers;
    Release(block_);
  }
  block_ = own;
  return *own;
}

void GridCellLists::DropWhenEmpty() noexcept {
  // A cell without lists holds no block at all. The pointer is cleared before the block is
  // released, so it never points to a freed one.
  if (block_ && !block_->options && !block_->numbers) Release(std::exchange(block_, nullptr));
}

void GridCellLists::Release(Block* block) noexcept {
  // fetch_sub returns the count before the subtraction, so just the last holder sees 1 and goes on
  // to destroy the block.
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::destroy_at(block);
  record_pool::Release(block, sizeof(Block));
}

void GridCellLists::SetOptions(Options options) {
  // Clearing a list that is not there ends here; otherwise Own would allocate or split a block
  // just to store nothing.
  if (!options && !(block_ && block_->options)) return;
  Own().options = std::move(options);
  DropWhenEmpty();
}

void GridCellLists::SetNumbers(Numbers numbers) {
  if (!numbers && !(block_ && block_->numbers)) return;
  Own().numbers = std::move(numbers);
  // Setting null may have removed the last list, and then the block goes as well.
  DropWhenEmpty();
}

namespace {

// A row's cells stand in one pooled block: a 64-cell row fits the pools' largest size.
static_assert(sizeof(GridRowMap::value_type) <= 64);

GridRowCell MakeCell(CString text, BYTE valueType, BYTE cellKind, const std::vector<int>& numbers,
                     const std::vector<CString>& options, int value1, int value2) {
  GridRowCell cell;
  cell.m_strText = std::move(text);
  cell.m_byValueType = valueType;
  cell.m_byCellKind = cellKind;
  // The cell gets its own copy of the caller's vector. An empty vector sets no list, so a plain
  // cell needs no list block.
  if (!numbers.empty()) cell.SetNumbers(std::make_shared<std::vector<int>>(numbers));
  if (!options.empty()) cell.SetOptions(std::make_shared<std::vector<CString>>(options));
  cell.m_nValue1 = value1;
  cell.m_nValue2 = value2;
  return cell;
}

}  // namespace

// ---- GridRowMap -----------------------------------------------------------------

namespace {

// Up to this many cells an id is found by comparing name pointers one by one; beyond, by a
// binary search over the names.
constexpr std::size_t kScannedCells = 16;

// The memory is raw: cells must be constructed in it, and FreeBlock must be given the same cell
// count, because the pool takes the size back on release.
GridRowMap::value_type* NewBlock(std::size_t cells) {
  return static_cast<GridRowMap::value_type*>(record_pool::Allocate(cells * sizeof(GridRowMap::value_type)));
}

void FreeBlock(GridRowMap::value_type* block, std::size_t cells) noexcept {
  record_pool::Release(block, cells * sizeof(GridRowMap::value_type));
}

// Moves `count` cells into the uninitialised place at `to` and ends the moved-from ones.
void Relocate(GridRowMap::value_type* from, std::size_t count, GridRowMap::value_type* to) noexcept {
  // Going upwards lets the target overlap the source when it lies before it, as in erase. With
  // cells 1 and 2 of six removed, cells 3, 4 and 5 go to 1, 2 and 3, and place 3 is already
  // vacated when cell 5 arrives. Moving towards the end this way would overwrite live cells.
  for (std::size_t i = 0; i < count; ++i) {
    ::new (static_cast<void*>(to + i)) GridRowMap::value_type(std::move(from[i]));
    std::destroy_at(from + i);
  }
}

}  // namespace

GridRowMap::GridRowMap(const GridRowMap& other) {
  if (other.size_ == 0) return;
  // The copy is sized by the cells in use, not by the other map's capacity.
  value_type* block = NewBlock(other.size_);
  std::uint32_t made = 0;
  try {
    for (; made < other.size_; ++made) ::new (static_cast<void*>(block + made)) value_type(other.cells_[made]);
  } catch (...) {
    // `made` counts the finished cells, so a throwing copy destroys exactly those. The members are
    // set only after the loop and never refer to a half-filled block.
    std::destroy(block, block + made);
    FreeBlock(block, other.size_);
    throw;
  }
  cells_ = block;
  size_ = other.size_;
  capacity_ = other.size_;
}

GridRowMap& GridRowMap::operator=(const GridRowMap& other) {
  if (this != &other) {
    // Copying first means that an exception leaves this row unchanged; after the swap the old
    // cells are destroyed with `copy`.
    GridRowMap copy(other);
    swap(copy);
  }
  return *this;
}

void GridRowMap::reserve(size_type count) {
  if (count <= capacity_) return;
  if (count > max_size()) throw std::length_error("GridRowMap::reserve");
  // The allocation comes before any change. Relocate cannot throw, so the row is either moved
  // completely or left as it was. Iterators into the old block become invalid.
  value_type* block = NewBlock(count);
  Relocate(cells_, size_, block);
  FreeBlock(cells_, capacity_);
  cells_ = block;
  capacity_ = static_cast<std::uint32_t>(count);
}

// Keeps the block and its capacity for refilling; Drop also gives the block back.
void GridRowMap::clear() noexcept {
  std::destroy(cells_, cells_ + size_);
  size_ = 0;
}

void GridRowMap::Drop() noexcept {
  clear();
  FreeBlock(cells_, capacity_);
  cells_ = nullptr;
  capacity_ = 0;
}

GridRowMap::const_iterator GridRowMap::find(const GridFieldId& field) const noexcept {
  // One id per name: equal names are equal pointers.
  if (size_ <= kScannedCells) {
    for (const_iterator at = begin(); at != end(); ++at)
      if (at->first == field) return at;
    return end();
  }
  // The search runs by text, but the final check compares pointers, which is enough because each
  // name has one id.
  const const_iterator at = LowerBound(field.View());
  return at != end() && at->first == field ? at : end();
}

// Finds the first cell whose name is not below the text. It relies on the cells being sorted by
// name, which each insertion has to preserve.
GridRowMap::const_iterator GridRowMap::LowerBound(std::u16string_view text) const noexcept {
  return std::partition_point(begin(), end(), [text](const value_type& cell) { return cell.first.View() < text; });
}

// Checks the hint against its two neighbours and searches only when it is wrong. With cells "a"
// and "c", the field "b" keeps a hint at "c", but a hint at the end fails because "c" is not below
// "b". If the field is already present, the result is its cell.
GridRowMap::const_iterator GridRowMap::Place(const_iterator hint, const GridFieldId& field) const noexcept {
  const bool afterPrevious = hint == begin() || std::prev(hint)->first < field;
  const bool beforeNext = hint == end() || !(hint->first < field);
  return afterPrevious && beforeNext ? hint : LowerBound(field.View());
}

// Makes room for one cell and counts it in size_ at once, though the place returned is still raw
// memory. The caller must construct a cell there before anything reads or destroys the row.
GridRowMap::iterator GridRowMap::OpenGap(iterator at) {
  // Kept as an index because `at` points into a block that may be freed below.
  const std::size_t place = static_cast<std::size_t>(at - cells_);
  if (size_ == capacity_) {
    if (capacity_ == max_size()) throw std::length_error("GridRowMap");
    // Capacity starts at 8 and doubles to 16, 32 and so on, up to max_size.
    const std::size_t grown = std::min<std::size_t>(max_size(), std::max<std::size_t>(8, std::size_t{capacity_} * 2));
    value_type* block = NewBlock(grown);
    Relocate(cells_, place, block);
    // The tail goes straight to its final position one further on, so no cell moves twice when the
    // block grows.
    Relocate(cells_ + place, size_ - place, block + place + 1);
    FreeBlock(cells_, capacity_);
    cells_ = block;
    capacity_ = static_cast<std::uint32_t>(grown);
  } else {
    // Each cell from the last down to the place moves one on.
    for (std::size_t i = size_; i > place; --i) Relocate(cells_ + i - 1, 1, cells_ + i);
  }
  ++size_;
  return cells_ + place;
}

GridRowMap::iterator GridRowMap::erase(const_iterator first, const_iterator last) noexcept {
  const std::size_t from = static_cast<std::size_t>(first - cells_);
  const std::size_t count = static_cast<std::size_t>(last - first);
  if (count == 0) return cells_ + from;
  // The erased cells must end first, since Relocate constructs into their places as into raw
  // memory.
  std::destroy(cells_ + from, cells_ + from + count);
  Relocate(cells_ + from + count, size_ - from - count, cells_ + from);
  size_ -= static_cast<std::uint32_t>(count);
  return cells_ + from;
}

void GridRowMap::ThrowMissing() { throw std::out_of_range("GridRowMap::at"); }

// Sorts positions instead of the ids, so that from_ can tell where in `ids` each sorted cell came
// from. For "b", "a", "b" the sorted positions are 1, 0, 2; the repeated "b" at 2 is dropped,
// leaving ids_ "a", "b" and from_ 1, 0. The stable sort makes the first of equal ids the one that
// stays.
GridRowPlan::GridRowPlan(const std::vector<GridFieldId>& ids) {
  std::vector<std::size_t> order(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
  order.erase(
      std::unique(order.begin(), order.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] == ids[b]; }),
      order.end());
  ids_.reserve(order.size());
  for (std::size_t i : order) ids_.push_back(ids[i]);
  from_ = std::move(order);
}

// The callback leaves the cells as they are made. An id given twice yields one cell, so the row
// can be shorter than `ids`.
GridRowMap GridBlankRow(const std::vector<GridFieldId>& ids) {
  return GridRowPlan(ids).Make([](std::size_t, GridRowCell&) {});
}

void GridRowSetCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  // One search, none when the ids come in order (as the table rows put them).
  auto at = row.end();
  // When the last name is below the field, the new cell belongs at the end and `at` stays there.
  // std::prev needs a cell to step back to, hence the empty check first.
  if (!row.empty() && !(std::prev(at)->first < field)) {
    at = row.lower_bound(field);
    if (at != row.end() && at->first == field) return;  // the first cell under a field id wins
  }
  // The cell is built only after the duplicate check, so a refused field costs no list copies.
  // `at` serves as the hint and spares a second search.
  row.try_emplace(at, field, MakeCell(std::move(text), valueType, cellKind, numbers, options, value1, value2));
}

void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, value1, value2);
}

void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap* row, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  // A null row is accepted and nothing happens.
  if (row) GridRowSetCell(*row, field, std::move(text), valueType, cellKind, numbers, options, value1, value2);
}

void GridRowSetCell2(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options) {
  // Both values are set to -1 for callers that pass none.
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, -1, -1);
}

void GridRowSetCell3(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options, int value1) {
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, value1, -1);
}

void GridRowReplaceCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType, BYTE cellKind,
                        const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  // Unlike GridRowSetCell, the last call wins: an existing cell is replaced as a whole, with its
  // lists, kinds and values, not just its text.
  row.insert_or_assign(field, MakeCell(std::move(text), valueType, cellKind, numbers, options, value1, value2));
}

// Any value, 0 included, gives each cell a list of one number; only the vector form can remove the
// lists.
void GridRowResetCells(GridRowMap& row, int value) { GridRowResetCells(row, std::vector<int>{value}); }

void GridRowResetCells(GridRowMap& row, const std::vector<int>& numbers) {
  // Each cell gets a list of its own; copies of the cell made before keep the list they had.
  for (auto& [field, cell] : row)
    cell.SetNumbers(numbers.empty() ? nullptr : std::make_shared<std::vector<int>>(numbers));
}

void GridRowAssignList(GridRowCell& cell, std::shared_ptr<std::vector<CString>> options) {
  // The caller's list is handed on without the copy that MakeCell would make. A null pointer
  // removes the options from the cell.
  cell.SetOptions(std::move(options));
}

#pragma once
// The data side of the grids: one cell, a row (field id -> cell) and a table (row key -> row),
// with the helpers that fill them. The grid panel reads these; nothing here draws.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "CString.h"
#include "CheckedFormat.h"
#include "GridFieldId.h"
#include "RecordPool.h"

// The two lists a few cells carry, kept in one block that the copies of a cell share: a copy
// costs a count, and a cell that changes a list first takes a block of its own. The lists
// themselves are shared as the shared pointers share them.
class GridCellLists {
 public:
  using Options = std::shared_ptr<std::vector<CString>>;
  using Numbers = std::shared_ptr<std::vector<int>>;

  GridCellLists() noexcept = default;
  GridCellLists(const GridCellLists& other) noexcept : block_(other.block_) {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  GridCellLists(GridCellLists&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  GridCellLists& operator=(const GridCellLists& other) noexcept {
    GridCellLists copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  GridCellLists& operator=(GridCellLists&& other) noexcept {
    GridCellLists dropped(std::move(*this));
    std::swap(block_, other.block_);
    return *this;
  }
  ~GridCellLists() {
    if (block_) Release(block_);
  }

  const Options& options() const noexcept { return block_ ? block_->options : kNoOptions; }
  const Numbers& numbers() const noexcept { return block_ ? block_->numbers : kNoNumbers; }
  void SetOptions(Options options);
  void SetNumbers(Numbers numbers);

 private:
  struct Block {
    std::atomic<std::uint32_t> refs{1};
    Options options;
    Numbers numbers;
  };
  // The block, of this cell alone; null when both lists are.
  Block& Own();
  void DropWhenEmpty() noexcept;
  static void Release(Block* block) noexcept;

  static const Options kNoOptions;
  static const Numbers kNoNumbers;

  Block* block_ = nullptr;
};

struct GridRowCell {
  // Drop-down options, or the three texts of a ball cell; null when none.
  const std::shared_ptr<std::vector<CString>>& Options() const noexcept { return m_lists.options(); }
  void SetOptions(std::shared_ptr<std::vector<CString>> options) { m_lists.SetOptions(std::move(options)); }
  // Element 0 the background colour (COLORREF); 1 to 3 the colours of a ball cell; null when none.
  const std::shared_ptr<std::vector<int>>& Numbers() const noexcept { return m_lists.numbers(); }
  void SetNumbers(std::shared_ptr<std::vector<int>> numbers) { m_lists.SetNumbers(std::move(numbers)); }

  GridCellLists m_lists;
  CString m_strText;
  // The first two are the percentage and the limit percentage of the percentage cells.
  int m_nValue1 = -1;
  int m_nValue2 = -1;
  int m_nValue3 = -1;
  // 0 text; 1 integer (also the check state of a check box); 2, 3, 4 two, three, four
  // decimals; 6 text; 7 ball update.
  BYTE m_byValueType = 0;
  // 0 plain; 1 check box (checked unless "0"); 4 check box (checked only for "1"); 2 and 5
  // option list; 3 and 14 pop-up cells; 6 button; 7 ball colours; 8 percentage bar; 9 with a
  // limit line; 13 picture (the text is its path); 15 a number that hides zero;
  // kGridCellKindSecret a secret (a password): shown only as kGridSecretMask.
  BYTE m_byCellKind = 0;
  // 0 enables the button, ball and percentage items.
  BYTE m_byDisabled = 0xFF;
};

// The kind of a secret cell: the grids show, copy, filter and sort only the mask; the text
// stays in the row data for the page and is never logged.
inline constexpr BYTE kGridCellKindSecret = 32;
inline constexpr const char16_t* kGridSecretMask = u"******";

// The nodes of the table maps come from the block pools (RecordPool.h): a large table is made
// and dropped without a trip through the general heap for every row.
template <class T>
struct GridNodeAllocator {
  using value_type = T;
  GridNodeAllocator() noexcept = default;
  template <class U>
  GridNodeAllocator(const GridNodeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(record_pool::Allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { record_pool::Release(block, n * sizeof(T)); }
  friend bool operator==(const GridNodeAllocator&, const GridNodeAllocator&) noexcept { return true; }
};

// A row: field id -> cell, ordered by case-sensitive comparison of the ids, read and written as a
// std::map of them. The cells stand side by side in one block from the pools, so a row is one
// allocation however many cells it holds, and a copy is one block copied cell by cell. Unlike a
// map, putting or erasing a cell moves the cells after it: iterators and references into a row
// hold only while no cell is put into or erased from it. The ids share their names
// (GridFieldId.h); find and count with a CString or a text make no id.
class GridRowMap {
 public:
  using key_type = GridFieldId;
  using mapped_type = GridRowCell;
  using value_type = std::pair<const GridFieldId, GridRowCell>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using key_compare = GridFieldLess;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  GridRowMap() noexcept = default;
  GridRowMap(const GridRowMap& other);
  GridRowMap(GridRowMap&& other) noexcept { swap(other); }
  GridRowMap(std::initializer_list<value_type> cells) { insert(cells.begin(), cells.end()); }
  template <class It>
  GridRowMap(It first, It last) {
    insert(first, last);
  }
  GridRowMap& operator=(const GridRowMap& other);
  GridRowMap& operator=(GridRowMap&& other) noexcept {
    GridRowMap dropped(std::move(*this));
    swap(other);
    return *this;
  }
  GridRowMap& operator=(std::initializer_list<value_type> cells) {
    GridRowMap made(cells);
    swap(made);
    return *this;
  }
  ~GridRowMap() { Drop(); }

  void swap(GridRowMap& other) noexcept {
    std::swap(cells_, other.cells_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  friend void swap(GridRowMap& a, GridRowMap& b) noexcept { a.swap(b); }

  iterator begin() noexcept { return cells_; }
  const_iterator begin() const noexcept { return cells_; }
  const_iterator cbegin() const noexcept { return cells_; }
  iterator end() noexcept { return cells_ + size_; }
  const_iterator end() const noexcept { return cells_ + size_; }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator crbegin() const noexcept { return rbegin(); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  const_reverse_iterator crend() const noexcept { return rend(); }

  bool empty() const noexcept { return size_ == 0; }
  size_type size() const noexcept { return size_; }
  size_type max_size() const noexcept { return UINT32_MAX; }
  size_type capacity() const noexcept { return capacity_; }
  // Room for `count` cells in the one block.
  void reserve(size_type count);
  void clear() noexcept;

  // Lookups by id compare the ids' names by pointer; by a text, the texts.
  iterator find(const GridFieldId& field) noexcept { return Mutable(std::as_const(*this).find(field)); }
  const_iterator find(const GridFieldId& field) const noexcept;
  template <class K>
  iterator find(const K& field) {
    return Mutable(std::as_const(*this).find(field));
  }
  template <class K>
  const_iterator find(const K& field) const {
    const std::u16string_view text = GridFieldLess::Text(field);
    const_iterator at = LowerBound(text);
    return at != end() && at->first.View() == text ? at : end();
  }
  template <class K>
  size_type count(const K& field) const {
    return find(field) != end() ? 1 : 0;
  }
  template <class K>
  bool contains(const K& field) const {
    return find(field) != end();
  }
  template <class K>
  iterator lower_bound(const K& field) {
    return Mutable(LowerBound(GridFieldLess::Text(field)));
  }
  template <class K>
  const_iterator lower_bound(const K& field) const {
    return LowerBound(GridFieldLess::Text(field));
  }
  template <class K>
  iterator upper_bound(const K& field) {
    return Mutable(std::as_const(*this).upper_bound(field));
  }
  template <class K>
  const_iterator upper_bound(const K& field) const {
    const_iterator at = lower_bound(field);
    return at != end() && at->first.View() == GridFieldLess::Text(field) ? at + 1 : at;
  }
  template <class K>
  std::pair<iterator, iterator> equal_range(const K& field) {
    return {lower_bound(field), upper_bound(field)};
  }
  template <class K>
  std::pair<const_iterator, const_iterator> equal_range(const K& field) const {
    return {lower_bound(field), upper_bound(field)};
  }
  // Throws std::out_of_range when the row holds no cell under the field.
  template <class K>
  GridRowCell& at(const K& field) {
    return const_cast<GridRowCell&>(std::as_const(*this).at(field));
  }
  template <class K>
  const GridRowCell& at(const K& field) const {
    const const_iterator found = find(field);
    if (found == end()) ThrowMissing();
    return found->second;
  }
  GridRowCell& operator[](const GridFieldId& field) { return try_emplace(field).first->second; }

  template <class... Args>
  std::pair<iterator, bool> try_emplace(const GridFieldId& field, Args&&... args) {
    const iterator at = lower_bound(field);
    if (at != end() && at->first == field) return {at, false};
    return {Put(at, std::piecewise_construct, std::forward_as_tuple(field),
                std::forward_as_tuple(std::forward<Args>(args)...)),
            true};
  }
  template <class... Args>
  iterator try_emplace(const_iterator hint, const GridFieldId& field, Args&&... args) {
    const const_iterator at = Place(hint, field);
    if (at != end() && at->first == field) return Mutable(at);
    return Put(Mutable(at), std::piecewise_construct, std::forward_as_tuple(field),
               std::forward_as_tuple(std::forward<Args>(args)...));
  }
  template <class Cell>
  std::pair<iterator, bool> insert_or_assign(const GridFieldId& field, Cell&& cell) {
    const iterator at = lower_bound(field);
    if (at != end() && at->first == field) {
      at->second = std::forward<Cell>(cell);
      return {at, false};
    }
    return {Put(at, field, std::forward<Cell>(cell)), true};
  }
  template <class Cell>
  iterator insert_or_assign(const_iterator hint, const GridFieldId& field, Cell&& cell) {
    const iterator at = Mutable(Place(hint, field));
    if (at != end() && at->first == field) {
      at->second = std::forward<Cell>(cell);
      return at;
    }
    return Put(at, field, std::forward<Cell>(cell));
  }
  template <class... Args>
  std::pair<iterator, bool> emplace(Args&&... args) {
    value_type made(std::forward<Args>(args)...);
    const iterator at = lower_bound(made.first);
    if (at != end() && at->first == made.first) return {at, false};
    return {Put(at, std::move(made)), true};
  }
  template <class... Args>
  iterator emplace_hint(const_iterator hint, Args&&... args) {
    value_type made(std::forward<Args>(args)...);
    const iterator at = Mutable(Place(hint, made.first));
    if (at != end() && at->first == made.first) return at;
    return Put(at, std::move(made));
  }
  std::pair<iterator, bool> insert(const value_type& cell) { return emplace(cell); }
  std::pair<iterator, bool> insert(value_type&& cell) { return emplace(std::move(cell)); }
  iterator insert(const_iterator hint, const value_type& cell) { return emplace_hint(hint, cell); }
  iterator insert(const_iterator hint, value_type&& cell) { return emplace_hint(hint, std::move(cell)); }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace_hint(end(), *first);
  }
  void insert(std::initializer_list<value_type> cells) { insert(cells.begin(), cells.end()); }

  iterator erase(const_iterator at) noexcept { return erase(at, at + 1); }
  iterator erase(const_iterator first, const_iterator last) noexcept;
  size_type erase(const GridFieldId& field) noexcept {
    const const_iterator found = find(field);
    if (found == end()) return 0;
    erase(found);
    return 1;
  }

 private:
  iterator Mutable(const_iterator at) noexcept { return cells_ + (at - cells_); }
  const_iterator LowerBound(std::u16string_view text) const noexcept;
  // Where a new cell under the field goes: at the hint when it is right, else searched.
  const_iterator Place(const_iterator hint, const GridFieldId& field) const noexcept;
  // A gap at `at` (the cells after it move one place on; the block grows when full).
  iterator OpenGap(iterator at);
  template <class... Args>
  iterator Put(iterator at, Args&&... args) {
    if (at == end() && size_ < capacity_) {
      ::new (static_cast<void*>(at)) value_type(std::forward<Args>(args)...);
      ++size_;
      return at;
    }
    value_type made(std::forward<Args>(args)...);
    at = OpenGap(at);
    ::new (static_cast<void*>(at)) value_type(std::move(made));
    return at;
  }
  [[noreturn]] static void ThrowMissing();
  void Drop() noexcept;

  friend class GridRowPlan;

  value_type* cells_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

// A table: row key (0, 1, 2 ...) -> row, as the grid panel's data map holds it.
using GridTableMap = std::map<std::int64_t, GridRowMap, std::less<std::int64_t>,
                              GridNodeAllocator<std::pair<const std::int64_t, GridRowMap>>>;

// The cells of the rows of one fill: the ids put in key order once (the first of equal ids kept),
// so that each row is one block whose cells are made in place, front to back.
class GridRowPlan {
 public:
  GridRowPlan() = default;
  explicit GridRowPlan(const std::vector<GridFieldId>& ids);

  // The number of cells of a row.
  std::size_t size() const noexcept { return ids_.size(); }
  // A row of plain empty cells, each handed to fill(index of its id among the ids given, cell)
  // as it is made, in key order.
  template <class Fill>
  GridRowMap Make(Fill&& fill) const {
    GridRowMap row;
    row.reserve(ids_.size());
    // The block's lines are asked for all at once, so that their misses overlap instead of each
    // cell's stores waiting for its own line.
    const auto* bytes = reinterpret_cast<const char*>(row.cells_);
    for (std::size_t at = 0; at < ids_.size() * sizeof(GridRowMap::value_type); at += kCacheLine)
      __builtin_prefetch(bytes + at, 1);
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      auto* made = ::new (static_cast<void*>(row.cells_ + i))
          GridRowMap::value_type(std::piecewise_construct, std::forward_as_tuple(ids_[i]), std::forward_as_tuple());
      ++row.size_;
      fill(from_[i], made->second);
    }
    return row;
  }

 private:
  static constexpr std::size_t kCacheLine = 64;

  std::vector<GridFieldId> ids_;   // key order, each once
  std::vector<std::size_t> from_;  // each one's index among the ids given
};

// A row of plain empty cells under the ids (equal ids give one cell).
GridRowMap GridBlankRow(const std::vector<GridFieldId>& ids);

// Puts one cell under the field id. When the row already holds a cell under exactly that id,
// that cell stays and the new one is dropped (the first cell put wins); use GridRowReplaceCell
// to overwrite. The lists are copied into new shared vectors only when they are not empty;
// the third integer stays -1 and m_byDisabled 0xFF.
void GridRowSetCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType = 0, BYTE cellKind = 0,
                    const std::vector<int>& numbers = {}, const std::vector<CString>& options = {}, int value1 = -1,
                    int value2 = -1);
// The same with the field first and the row after the text, by reference or by pointer
// (a null row does nothing).
void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType = 0, BYTE cellKind = 0,
                    const std::vector<int>& numbers = {}, const std::vector<CString>& options = {}, int value1 = -1,
                    int value2 = -1);
void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap* row, BYTE valueType = 0, BYTE cellKind = 0,
                    const std::vector<int>& numbers = {}, const std::vector<CString>& options = {}, int value1 = -1,
                    int value2 = -1);

// GridRowSetCell with all three integers -1.
void GridRowSetCell2(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options);
// GridRowSetCell with the second and third integers -1.
void GridRowSetCell3(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options, int value1);

// As GridRowSetCell, but a cell already under the field id is replaced by the new one.
void GridRowReplaceCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType = 0, BYTE cellKind = 0,
                        const std::vector<int>& numbers = {}, const std::vector<CString>& options = {}, int value1 = -1,
                        int value2 = -1);

// One text cell (flags 0, integers -1, no lists) whose text is formatted printf-style, as
// GridRowSetCell puts it. The format is checked against the values when the program is built:
// it must be a literal, and a finished text is passed as a value ("%s"), never as the format.
template <class... Args>
void GridRowSetCellFormat(GridRowMap& row, const GridFieldId& field,
                          CheckedFormat<std::type_identity_t<Args>...> format, const Args&... values) {
  CString text;
  text.Format(format.Text(), values...);
  GridRowSetCell(row, field, std::move(text));
}
template <class... Args>
void GridRowSetCellFormat(const GridFieldId& field, GridRowMap& row,
                          CheckedFormat<std::type_identity_t<Args>...> format, const Args&... values) {
  GridRowSetCellFormat(row, field, format, values...);
}
// The same with the two flag bytes given (1 for a record-id cell, 2 for money cells).
template <class... Args>
void GridRowSetCellFormat2(const GridFieldId& field, GridRowMap& row, BYTE valueType, BYTE cellKind,
                           CheckedFormat<std::type_identity_t<Args>...> format, const Args&... values) {
  CString text;
  text.Format(format.Text(), values...);
  GridRowSetCell(row, field, std::move(text), valueType, cellKind);
}

// Gives every cell of the row a new one-element int list holding the value (the grid panel
// paints it as the cell's background colour).
void GridRowResetCells(GridRowMap& row, int value);
// Gives every cell of the row that int list; an empty list leaves the cells without one.
void GridRowResetCells(GridRowMap& row, const std::vector<int>& numbers);

// Gives the cell the shared option list; its previous list is released.
void GridRowAssignList(GridRowCell& cell, std::shared_ptr<std::vector<CString>> options);

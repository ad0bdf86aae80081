#pragma once
// The data side of the grids: one cell, a row (field id -> cell) and a table (row key -> row),
// with the helpers that fill them. The grid panel reads these maps; nothing here draws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "CString.h"
#include "CheckedFormat.h"
#include "GridFieldId.h"
#include "RecordPool.h"

struct GridRowCell {
  // Drop-down options, or the three texts of a ball cell; null when none.
  std::shared_ptr<std::vector<CString>> m_spOptions;
  // Element 0 the background colour (COLORREF); 1 to 3 the colours of a ball cell; null when none.
  std::shared_ptr<std::vector<int>> m_spNumbers;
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

// The nodes of the row and table maps come from the block pools (RecordPool.h): a large table
// is made and dropped without a trip through the general heap for every cell.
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

// A row: field id -> cell, ordered by case-sensitive comparison of the ids. The ids share their
// names (GridFieldId.h); find and count with a CString or a text make no id.
using GridRowMap =
    std::map<GridFieldId, GridRowCell, GridFieldLess, GridNodeAllocator<std::pair<const GridFieldId, GridRowCell>>>;
// A table: row key (0, 1, 2 ...) -> row, as the grid panel's data map holds it.
using GridTableMap = std::map<std::int64_t, GridRowMap, std::less<std::int64_t>,
                              GridNodeAllocator<std::pair<const std::int64_t, GridRowMap>>>;

// A row of plain empty cells under the ids (equal ids give one cell): the start of each row of a
// fill, copied and then written in key order. A copy keeps the row's tree as it is, where putting
// cell after cell rebalances it.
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

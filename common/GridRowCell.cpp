#include "GridRowCell.h"

#include <iterator>
#include <utility>

namespace {

GridRowCell MakeCell(CString text, BYTE valueType, BYTE cellKind, const std::vector<int>& numbers,
                     const std::vector<CString>& options, int value1, int value2) {
  GridRowCell cell;
  cell.m_strText = std::move(text);
  cell.m_byValueType = valueType;
  cell.m_byCellKind = cellKind;
  if (!numbers.empty()) cell.m_spNumbers = std::make_shared<std::vector<int>>(numbers);
  if (!options.empty()) cell.m_spOptions = std::make_shared<std::vector<CString>>(options);
  cell.m_nValue1 = value1;
  cell.m_nValue2 = value2;
  return cell;
}

}  // namespace

GridRowMap GridBlankRow(const std::vector<GridFieldId>& ids) {
  GridRowMap row;
  for (const GridFieldId& id : ids) row.try_emplace(id);
  return row;
}

void GridRowSetCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  // One search, none when the ids come in order (as the table rows put them).
  auto at = row.end();
  if (!row.empty() && !(std::prev(at)->first < field)) {
    at = row.lower_bound(field);
    if (at != row.end() && at->first == field) return;  // the first cell under a field id wins
  }
  row.emplace_hint(at, field, MakeCell(std::move(text), valueType, cellKind, numbers, options, value1, value2));
}

void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, value1, value2);
}

void GridRowSetCell(const GridFieldId& field, CString text, GridRowMap* row, BYTE valueType, BYTE cellKind,
                    const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  if (row) GridRowSetCell(*row, field, std::move(text), valueType, cellKind, numbers, options, value1, value2);
}

void GridRowSetCell2(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options) {
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, -1, -1);
}

void GridRowSetCell3(const GridFieldId& field, CString text, GridRowMap& row, BYTE valueType, BYTE cellKind,
                     const std::vector<int>& numbers, const std::vector<CString>& options, int value1) {
  GridRowSetCell(row, field, std::move(text), valueType, cellKind, numbers, options, value1, -1);
}

void GridRowReplaceCell(GridRowMap& row, const GridFieldId& field, CString text, BYTE valueType, BYTE cellKind,
                        const std::vector<int>& numbers, const std::vector<CString>& options, int value1, int value2) {
  row.insert_or_assign(field, MakeCell(std::move(text), valueType, cellKind, numbers, options, value1, value2));
}

void GridRowResetCells(GridRowMap& row, int value) { GridRowResetCells(row, std::vector<int>{value}); }

void GridRowResetCells(GridRowMap& row, const std::vector<int>& numbers) {
  // Each cell gets a list of its own; copies of the cell made before keep the list they had.
  for (auto& [field, cell] : row)
    cell.m_spNumbers = numbers.empty() ? nullptr : std::make_shared<std::vector<int>>(numbers);
}

void GridRowAssignList(GridRowCell& cell, std::shared_ptr<std::vector<CString>> options) {
  cell.m_spOptions = std::move(options);
}

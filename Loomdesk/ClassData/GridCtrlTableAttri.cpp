/*
 * Builds, checks and repairs the columns of a grid table, which are kept in two maps: the records
 * by id and the order by index. AddTableColumn fills both but does not enforce that they agree, so
 * clashing input can leave them out of step. IsTableColumnOrderSound detects that, and
 * RepairTableColumnOrder uses it to decide whether to rebuild the order and write the new indexes
 * back into the records.
 */
#include "GridCtrlTableAttri.h"

#include <algorithm>
#include <set>
#include <vector>

// Values outside the narrow field types wrap without a warning: a show value of 256 is stored as
// 0, which means hidden. Many neighbouring parameters are plain integers, so swapped arguments
// still compile.
tag_GridCtrl_FieldData::tag_GridCtrl_FieldData(const CString& colID, int colIndex, const CString& showName, int show,
                                               int edit, int width, int enableFilter, int lock, int sumType, int font,
                                               int fontWeight, int searchType, const CString& format,
                                               const CString& destribution, const CString& tableID, int batch,
                                               int power)
    : strColID(colID),
      strColShowName(showName),
      strColFormat(format),
      iColWidth(static_cast<SHORT>(width)),
      iColIndex(static_cast<SHORT>(colIndex)),
      iColFont(static_cast<BYTE>(font)),
      IsFontWeight(static_cast<BYTE>(fontWeight)),
      isEnableFilter(static_cast<BYTE>(enableFilter)),
      isShow(static_cast<BYTE>(show)),
      batchEdit(static_cast<BYTE>(batch)),
      isEdit(static_cast<BYTE>(edit)),
      isPower(static_cast<BYTE>(power)),
      iLock(static_cast<BYTE>(lock)),
      enColSumType(static_cast<BYTE>(sumType)),
      enSerchType(static_cast<BYTE>(searchType)),
      strColDestribution(destribution),
      strTableID(tableID) {}

void AddTableColumn(tag_GridCtrl_TableAtrri* attr, int iColIndex, const CString& strColID,
                    const CString& strColShowName, const CString& strColDestribution, const CString& strTableID,
                    int isShow, int isEdit, int iColWidth, int isEnableFilter, int iLock, int enColSumType,
                    int iColFont, int IsFontWeight, int enSerchType, const CString& strColFormat) {
  if (!attr) return;
  const CString& description = strColDestribution.IsEmpty() ? strColShowName : strColDestribution;
  // Narrowed once and used for both maps, so the key and the column's iColIndex start out equal.
  const SHORT index = static_cast<SHORT>(iColIndex);
  // Neither insertion replaces an existing entry. If A and then B are added at index 3, the order
  // keeps A alone while both records exist with index 3; the sizes then differ, and a repair
  // places B after the ordered columns.
  attr->mapColIndex.emplace(index, strColID);
  attr->mapColumns.try_emplace(strColID, strColID, index, strColShowName, isShow, isEdit, iColWidth, isEnableFilter,
                               iLock, enColSumType, iColFont, IsFontWeight, enSerchType, strColFormat, description,
                               strTableID, 0, 1);
}

bool IsTableColumnOrderSound(const tag_GridCtrl_TableAtrri& attr) {
  if (attr.mapColIndex.size() != attr.mapColumns.size()) return false;
  // The map iterates in ascending order, so comparing with a counter finds every gap and any start
  // other than 1. An empty table passes.
  int expected = 1;
  for (const auto& [index, id] : attr.mapColIndex) {
    if (index != expected++) return false;
    auto it = attr.mapColumns.find(id);
    if (it == attr.mapColumns.end() || it->second.iColIndex != index) return false;
  }
  // Same sizes, every entry names a present column with its own index: no id repeats.
  return true;
}

bool RepairTableColumnOrder(tag_GridCtrl_TableAtrri& attr) {
  if (IsTableColumnOrderSound(attr)) return false;
  std::vector<CString> order;
  order.reserve(attr.mapColumns.size());
  std::set<CString> placed;
  for (const auto& [index, id] : attr.mapColIndex) {
    // The insertion into placed succeeds once per id, so the lowest index of a repeated id wins.
    // Order entries whose id has no record are dropped.
    if (attr.mapColumns.count(id) && placed.insert(id).second) order.push_back(id);
  }
  // The pointers lead into mapColumns, which must not lose records until the ids have been copied
  // into order.
  std::vector<const tag_GridCtrl_FieldData*> unplaced;
  for (const auto& [id, column] : attr.mapColumns) {
    if (!placed.count(id)) unplaced.push_back(&column);
  }
  // Columns without a place are sorted by the index they carry, so those still at -1 come first;
  // equal indexes keep the order of their ids.
  std::stable_sort(
      unplaced.begin(), unplaced.end(),
      [](const tag_GridCtrl_FieldData* a, const tag_GridCtrl_FieldData* b) { return a->iColIndex < b->iColIndex; });
  for (const tag_GridCtrl_FieldData* column : unplaced) order.push_back(column->strColID);

  attr.mapColIndex.clear();
  int index = 1;
  // Example: the order 1 A, 3 B, 4 X with records for A, B and C drops X and appends C, giving 1
  // A, 2 B, 3 C. The new index goes into both maps, which restores their agreement.
  for (const CString& id : order) {
    attr.mapColumns[id].iColIndex = static_cast<SHORT>(index);
    attr.mapColIndex.emplace(index++, id);
  }
  return true;
}

CString CStringFromUtf8(const char* utf8) { return utf8 ? CString::FromUtf8(utf8) : CString(); }

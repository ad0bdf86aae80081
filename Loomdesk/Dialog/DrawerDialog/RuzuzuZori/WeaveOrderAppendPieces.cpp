/*
 * Turns the pieces typed for an order into changes of its data. Columns and rows are first
 * prepared for typing, the rows as a copy, so the page's own rows stay as they are until the typed
 * table is applied. ApplyAppendedPieces then adds each count to three places that must agree: the
 * page row, a new appended-pieces record and the loaded cells of that size and those colours. It
 * finds these cells by their texts, in the one-size form that ExpandColorRowsToCells produces.
 */
#include "WeaveOrderAppendPieces.h"

#include <algorithm>
#include <utility>

#include "WeaveOrderMatrix.h"

namespace {

// Matrix field -> the record's colour member.
struct ColourField {
  const char16_t* field;
  CString CDBAddJianshuRecords::*member;
};
const ColourField kColourFields[] = {
    {u"MainColor", &CDBAddJianshuRecords::cMainClrName},
    {u"MainColorNo", &CDBAddJianshuRecords::cMainClrCylinder},
    {u"MainColorInfo", &CDBAddJianshuRecords::cMainClrInfo},
    {u"MatchColor", &CDBAddJianshuRecords::cMatchClrName},
    {u"MatchColorNo", &CDBAddJianshuRecords::cMatchClrCylinder},
    {u"MatchColorInfo", &CDBAddJianshuRecords::cMatchClrInfo},
};

// A cell that differs in one of the six texts, cMainClrCylinder alone for example, belongs to
// another group and must not grow.
bool SameColours(const CDBWeavingOrderDetailData& cell, const CDBAddJianshuRecords& record) {
  return cell.cMainClrName == record.cMainClrName && cell.cMainClrInfo == record.cMainClrInfo &&
         cell.cMainClrCylinder == record.cMainClrCylinder && cell.cMatchClrName == record.cMatchClrName &&
         cell.cMatchClrInfo == record.cMatchClrInfo && cell.cMatchClrCylinder == record.cMatchClrCylinder;
}

CString CountText(int count) {
  CString text;
  text.Format(u"%d", count);
  return text;
}

// The position of the size in the column order; sizes outside it after every listed one.
std::size_t SizeRank(const std::vector<CString>& order, const CString& size) {
  // find returns the end for an unlisted size, so with three listed sizes its rank is 3, behind 0
  // to 2.
  return static_cast<std::size_t>(std::find(order.begin(), order.end(), size) - order.begin());
}

}  // namespace

void PrepareAppendColumns(tag_GridCtrl_TableAtrri& attr) {
  for (auto& [id, column] : attr.mapColumns) {
    if (IsSizeField(id)) column.isEdit = 1;
    column.isShow = id == u"SumNum" ? 0 : 1;
  }
}

GridTableMap PrepareAppendRows(const GridTableMap& rows) {
  GridTableMap prepared = rows;
  for (auto& [key, row] : prepared)
    for (auto& [field, cell] : row)
      if (IsSizeField(field)) {
        cell.m_strText.Empty();
        cell.SetOptions(nullptr);
      }
  return prepared;
}

std::vector<CString> SizeColumnOrder(const tag_GridCtrl_TableAtrri& attr) {
  std::vector<CString> sizes;
  for (const auto& [index, id] : attr.mapColIndex)
    if (IsSizeField(id)) sizes.push_back(id);
  return sizes;
}

int ApplyAppendedPieces(GridTableMap& pageRows, const GridTableMap& typed, const CString& reason,
                        const std::vector<CString>& sizeOrder, CDBAddJianshuRecordsList& records,
                        CDBWeavingOrderDetailList& loadedCells) {
  int appended = 0;
  auto page = pageRows.begin();
  // Rows are paired by position and not by key, so both maps must hold the colour rows in the same
  // order.
  for (auto entry = typed.begin(); entry != typed.end() && page != pageRows.end(); ++entry, ++page) {
    GridRowMap& row = page->second;
    CDBAddJianshuRecords record;
    std::vector<std::pair<CString, int>> counts;  // size -> pieces appended
    const auto total = row.find(u"SumNum");
    // Counts are gathered first and the records made after this loop, because a size may be
    // visited before the colours and the remark its record needs.
    for (const auto& [field, cell] : entry->second) {
      if (field == u"Marks") {
        const auto marks = row.find(u"Marks");
        if (!cell.m_strText.IsEmpty() && marks != row.end()) {
          marks->second.m_strText = cell.m_strText;
          record.cReason = cell.m_strText;
        }
        continue;
      }
      bool colour = false;
      for (const ColourField& c : kColourFields)
        if (field == c.field) {
          record.*c.member = cell.m_strText;
          colour = true;
        }
      if (colour || !IsSizeField(field)) continue;
      const auto target = row.find(field);
      if (target == row.end()) continue;
      target->second.SetOptions(nullptr);
      const int count = LeadingInt(cell.m_strText);
      if (count <= 0) continue;
      counts.emplace_back(field, count);
      // A cell "12/40" with 5 typed becomes "45": the count goes onto the quantity after the
      // slash.
      target->second.m_strText = CountText(LeadingInt(StripCountPrefix(target->second.m_strText)) + count);
      if (total != row.end()) total->second.m_strText = CountText(LeadingInt(total->second.m_strText) + count);
    }
    std::stable_sort(counts.begin(), counts.end(), [&](const auto& a, const auto& b) {
      const std::size_t ra = SizeRank(sizeOrder, a.first), rb = SizeRank(sizeOrder, b.first);
      return ra != rb ? ra < rb : a.first < b.first;
    });
    if (record.cReason.IsEmpty()) record.cReason = reason.IsEmpty() ? CString(u"追加") : reason;
    // The one record serves every size of the row, so both size and count must be set before it is
    // added.
    for (const auto& [size, count] : counts) {
      record.cChiMa = size;
      record.nAddNum = count;
      appended += count;
      records.AddCopy(record);
      for (int i = 0; i < loadedCells.GetCount(); ++i)
        if (CDBWeavingOrderDetailData* cell = loadedCells.GetAtIndex(i);
            cell && cell->cChiMa == size && SameColours(*cell, record))
          cell->nQuantity += count;
    }
  }
  return appended;
}

int ExpandColorRowsToCells(const CDBWeavingOrderDetailList& colorRows, CDBWeavingOrderDetailList& cells) {
  // The target is emptied before the rows are read, so it must not be the same list as colorRows.
  cells.DeleteAll();
  int highest = -1;
  for (int i = 0; i < colorRows.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* row = colorRows.GetAtIndex(i);
    if (!row) continue;
    highest = std::max(highest, row->nRowNo);
    for (const auto& [size, pieces] : row->m_quantities) {
      CDBWeavingOrderDetailData cell;
      // The copy brings the colours and the row number along; the maps of the whole row are then
      // cleared so that the cell stands for one size.
      cell.Copy(*row);
      cell.m_quantities.clear();
      cell.m_progress.clear();
      cell.m_cellIds.clear();
      cell.cChiMa = size;
      cell.nQuantity = LeadingInt(pieces);
      cells.AddCopy(cell);
    }
  }
  return highest;
}

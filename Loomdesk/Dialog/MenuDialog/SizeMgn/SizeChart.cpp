/*
 * Lets the grid read and change the rows of a size scheme or of an order's chart in one way, and
 * supplies the helpers for pasted text, value columns and new parts. Both charts pass their row
 * list to the same templates, which differ by the record type they cast to. A chart object holds
 * only a reference, so changes land directly in the underlying data, which must outlive it.
 */
#include "SizeChart.h"

#include <algorithm>
#include <memory>

#include "CodePage.h"
#include "DBDataDic.h"

namespace {
// With duplicates the first match wins. value is left untouched on FALSE, so callers must test the
// result.
template <class Record, class List>
BOOL FindIn(const List& rows, const CString& part, const CString& size, double& value) {
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    const auto* row = dynamic_cast<const Record*>(rows.GetNext(pos));
    if (row != nullptr && row->cPosition == part && row->cSize == size) {
      value = row->fData;
      return TRUE;
    }
  }
  return FALSE;
}

// part must not refer to the name inside one of these rows: it is compared again after matching
// records are deleted.
template <class Record, class List>
void RemoveIn(List& rows, const CString& part) {
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on, so the node's own position is kept for removal and pos stays valid.
    const POSITION at = pos;
    const auto* row = dynamic_cast<const Record*>(rows.GetNext(pos));
    if (row != nullptr && row->cPosition == part) {
      delete row;
      rows.RemoveAt(at);
    }
  }
}

// Returns copies, so the result outlives later changes to the list. Remarks are not included.
template <class Record, class List>
std::vector<ISizeChart::Row> RowsOf(const List& rows) {
  std::vector<ISizeChart::Row> out;
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;)
    if (const auto* row = dynamic_cast<const Record*>(rows.GetNext(pos)))
      out.push_back({row->cPosition, row->cSize, row->fData});
  return out;
}
}  // namespace

void CSchemeChart::AddRow(const CString& part, const CString& size, double value, const CString& remark) {
  auto row = std::make_unique<CDBSizeSchemeDatas>();
  row->cSchemeName = m_scheme.cName;
  row->cPosition = part;
  row->cSize = size;
  row->fData = value;
  row->cRemark = remark;
  // From here the scheme's list owns the row.
  m_scheme.m_rows.AddTail(row.release());
}

BOOL CSchemeChart::FindValue(const CString& part, const CString& size, double& value) const {
  return FindIn<CDBSizeSchemeDatas>(m_scheme.m_rows, part, size, value);
}

void CSchemeChart::RemovePartRows(const CString& part) { RemoveIn<CDBSizeSchemeDatas>(m_scheme.m_rows, part); }

std::vector<ISizeChart::Row> CSchemeChart::AllRows() const { return RowsOf<CDBSizeSchemeDatas>(m_scheme.m_rows); }

void COrderChart::AddRow(const CString& part, const CString& size, double value, const CString& remark) {
  // A local record is enough here, as AddCopy takes no ownership of it.
  CDBWeavSizeDatas row;
  row.cScheme = m_chart.m_schemeName;
  row.cPosition = part;
  row.cSize = size;
  row.fData = value;
  row.cRemark = remark;
  m_chart.m_rows.AddCopy(row);
}

BOOL COrderChart::FindValue(const CString& part, const CString& size, double& value) const {
  return FindIn<CDBWeavSizeDatas>(m_chart.m_rows, part, size, value);
}

void COrderChart::RemovePartRows(const CString& part) { RemoveIn<CDBWeavSizeDatas>(m_chart.m_rows, part); }

std::vector<ISizeChart::Row> COrderChart::AllRows() const { return RowsOf<CDBWeavSizeDatas>(m_chart.m_rows); }

// "S", TAB, "90", CR LF, "M", TAB, "95" gives four cells, two rows and two columns. The last row
// needs no CR LF, and a closing CR LF adds no extra row. Columns are counted in the first row
// only, so rows of other lengths are possible.
PastedCells SplitPastedText(std::string_view bytes) {
  PastedCells out;
  std::string cell;
  bool firstRow = true;
  int firstRowTabs = 0;
  bool any = false;
  auto addCell = [&] {
    // Cells are cut as bytes and converted whole. In code page 936 the second byte of a character
    // is 0x40 or higher, so it cannot be mistaken for TAB, CR or LF.
    out.cells.emplace_back(CodePageToUtf16(cell, 936));
    cell.clear();
    any = true;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '\t') {
      addCell();
      if (firstRow) ++firstRowTabs;
    } else if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      addCell();
      ++out.rows;
      firstRow = false;
      ++i;
    } else {
      cell.push_back(b);
    }
  }
  if (!cell.empty()) {
    addCell();
    ++out.rows;
  }
  // Empty input gives zero columns instead of the one that the sum below would yield.
  if (!any) return {};
  out.columns = firstRowTabs + 1;
  return out;
}

// Dictionary sizes S, M, L with L, S, XS shown give S, L: XS is not in the dictionary and gets no
// column. Repeated sizes appear once.
std::vector<CString> SizeColumns(const std::vector<CString>& dictSizes, const std::vector<CString>& shownSizes) {
  std::vector<CString> columns;
  for (const CString& size : dictSizes)
    if (std::find(shownSizes.begin(), shownSizes.end(), size) != shownSizes.end() &&
        std::find(columns.begin(), columns.end(), size) == columns.end())
      columns.push_back(size);
  return columns;
}

void NotePastedOrAddedPart(SizeChartState& state, const CString& name) {
  if (PartOrderHas(state.m_partOrder, name)) return;
  if (std::find(state.m_newParts.begin(), state.m_newParts.end(), name) != state.m_newParts.end()) return;
  state.m_newParts.push_back(name);
  // If the largest number so far is 7, the new part gets 8 and sorts last.
  state.m_partOrder.emplace_back(name, PartOrderLargest(state.m_partOrder) + 1);
}

void LoadDictionarySizes(std::vector<CString>& sizes) {
  // Cleared first, so the list is empty when the category cannot be had.
  sizes.clear();
  CDBDicTreeItemList* tree = CDBDicTreeItemList::GetShared();
  const CDBDicTreeItem* category = tree->FindByCategory(kSizeCategory);
  // The request is made only when the category is missing, and the lookup is repeated because the
  // first one gave null.
  if (category == nullptr && tree->RequestCategory(kSizeCategory)) category = tree->FindByCategory(kSizeCategory);
  if (category == nullptr) return;
  for (POSITION pos = category->m_entries.GetHeadPosition(); pos != nullptr;)
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(category->m_entries.GetNext(pos)))
      if (std::find(sizes.begin(), sizes.end(), entry->cTreeName) == sizes.end()) sizes.push_back(entry->cTreeName);
}

// The grid panel's side of service paging: sort, filter-bar and page requests
// to the page, the sort and the filter texts the page sends to the service,
// and the footer timer that follows local filtering.
#include <memory>

#include "BCGPGridCtrlMid.h"
#include "BCGPGridFilter.h"
#include "DlgBCGGrid.h"

namespace {

// Connects the grid's sorting, filter bar and page buttons with the page that fetches the data. In
// service paging the handlers send a page request through RequestPage, and GetSortInfo and
// GetFilterBarTexts give the sort and filter in terms of fields rather than column numbers.
// Without paging, a changed filter only restarts the footer timer. GetVisibleColumns supplies the
// shown column order that the printing and exporting code relies on as well.
BOOL ColumnHasEdit(CBCGPGridCtrl& grid, int column) {
  return grid.GetColumnVisible(column) && grid.GetFilterBarEdit(column) ? TRUE : FALSE;
}

// A column without an edit and one with an empty edit both give an empty text, so callers that
// need the difference must check for the edit first.
CString EditText(CBCGPGridCtrl& grid, int column) {
  CString text;
  if (CBCGPGridFilterEdit* edit = grid.GetFilterBarEdit(column)) edit->GetWindowText(text);
  return text;
}

}  // namespace

// Leaves exactly one text for the column, replacing what was there; an empty text is stored as an
// entry too. The 10 is the list's block size for allocation, not a limit on its length.
BOOL SetColumnValueText(std::map<int, std::unique_ptr<CStringList>>& values, int column, CString text) {
  if (column < 0) return FALSE;
  auto& list = values[column];
  if (!list) list = std::make_unique<CStringList>(10);
  list->RemoveAll();
  list->AddTail(text);
  return TRUE;
}

// Paging mode 1 also has m_bPaging set but counts as false here, so the request handlers below
// stay quiet for it.
BOOL CDlgBCGGrid::IsServicePaging() const { return m_bPaging && m_nPagingMode == 2; }

void CDlgBCGGrid::RequestPage(int nCurPage) {
  // The request works on a copy, so m_pageInfo keeps the current page while the page is asked. The
  // address sent is that of a local and holds only until this method returns; a receiver must not
  // keep it.
  GridPageInfo info = m_pageInfo;
  info.nCurPage = nCurPage;
  SendToPage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&info), static_cast<LPARAM>(Self()));
}

// Counts from the stored page: with nCurPage at 3 it asks for 2, and m_pageInfo itself is not
// changed here.
void CDlgBCGGrid::OnPrevPage() { RequestPage(m_pageInfo.nCurPage - 1); }

void CDlgBCGGrid::OnNextPage() { RequestPage(m_pageInfo.nCurPage + 1); }

// Gives 0 when service paging is off and 1 when it is on, even for a missing or negative column,
// where no request is sent. The request names the current page; the new sort is read through
// GetSortInfo.
LRESULT CDlgBCGGrid::OnHeaderSort(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const GridHeaderSortInfo*>(lParam);
  if (!IsServicePaging()) return 0;
  if (!info || info->nColumn < 0) return 1;
  RequestPage(m_pageInfo.nCurPage);
  return 1;
}

// The request carries no filter text; that is collected with GetFilterBarTexts.
LRESULT CDlgBCGGrid::OnFilterBarEnter(WPARAM, LPARAM) {
  if (IsServicePaging()) RequestPage(m_pageInfo.nCurPage);
  return 0;
}

LRESULT CDlgBCGGrid::OnFilterBarClear(WPARAM, LPARAM) {
  if (IsServicePaging()) RequestPage(m_pageInfo.nCurPage);
  return 0;
}

// Three cases: service paging asks only when the edit has become empty, no paging at all restarts
// the footer timer, and paging mode 1 does nothing.
LRESULT CDlgBCGGrid::OnFilterBarChanged(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGP_FILTER_COLUMN_INFO*>(lParam);
  if (IsServicePaging()) {
    // Typing waits for Enter; an emptied edit asks at once.
    if (info && HasGridWindow() && EditText(*m_pGrid, info->nCol).IsEmpty()) RequestPage(m_pageInfo.nCurPage);
  } else if (!m_bPaging) {
    RestartFooterTimer();
  }
  return 0;
}

// State 1 is ascending and -1 descending; other states count as unsorted. Both outputs are written
// only once the column's field is found, so on FALSE they are unchanged.
BOOL CDlgBCGGrid::GetSortInfo(CString& field, BOOL& bAscending) {
  if (!m_pGrid) return FALSE;
  const CBCGPGridColumnsInfo& info = m_pGrid->GetColumnsInfo();
  const int column = info.GetSortColumn();
  if (column < 0) return FALSE;
  const int state = info.GetColumnState(column);
  if (state != 1 && state != -1) return FALSE;
  const auto found = m_mapColumnField.find(column);
  if (found == m_mapColumnField.end()) return FALSE;
  field = found->second;
  bAscending = state == 1;
  return TRUE;
}

// Uses just the first text of the list. TRUE means the field has a column, not that a text was
// set: a disabled filter bar or a column without an edit gives TRUE as well.
BOOL CDlgBCGGrid::SetFieldFilterText(std::vector<CString>& texts, CString field) {
  if (texts.empty() || !HasGridWindow()) return FALSE;
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end() || column->second < 0) return FALSE;
  if (!m_pGrid->IsFilterBarEnabled()) return TRUE;
  if (m_pGrid->GetFilterBarEdit(column->second)) m_pGrid->SetFilterBarText(column->second, texts.front());
  return TRUE;
}

BOOL CDlgBCGGrid::SetColumnFilterText(const CString& text, const CString& field) {
  if (!HasGridWindow()) return FALSE;
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end() || column->second < 0) return FALSE;
  if (m_pGrid->IsFilterBarEnabled() && m_pGrid->GetFilterBarEdit(column->second))
    m_pGrid->SetFilterBarText(column->second, text);
  return TRUE;
}

// Lists the shown columns from left to right. If the grid's order is 2, 0, 1 and column 0 is
// hidden, the result is 2, 1. Without columns, or when the order can't be read, the list is empty
// and the result still TRUE.
BOOL CDlgBCGGrid::GetVisibleColumns(std::vector<int>& columns) {
  columns.clear();
  if (!m_pGrid) return FALSE;
  const int count = m_pGrid->GetColumnCount();
  if (count <= 0) return TRUE;
  std::vector<int> order(static_cast<size_t>(count), -1);
  if (!m_pGrid->GetColumnOrderArray(order.data(), count)) return TRUE;
  for (int column : order) {
    if (column >= 0 && column < count && m_pGrid->GetColumnVisible(column)) columns.push_back(column);
  }
  return TRUE;
}

// Adds to the map without clearing it, and a field already in it keeps its old entry. Empty edits
// and columns without a field are skipped; a field without a column record gets search type 0.
BOOL CDlgBCGGrid::GetFilterBarTexts(std::map<CString, std::pair<BYTE, CString>>& texts) {
  if (!HasGridWindow()) return FALSE;
  const int count = m_pGrid->GetColumnCount();
  for (int c = 0; c < count; ++c) {
    if (!ColumnHasEdit(*m_pGrid, c)) continue;
    const CString text = EditText(*m_pGrid, c);
    const auto field = m_mapColumnField.find(c);
    if (text.IsEmpty() || field == m_mapColumnField.end()) continue;
    const auto record = m_tableAttr.mapColumns.find(field->second);
    const BYTE type = record == m_tableAttr.mapColumns.end() ? 0 : record->second.enSerchType;
    texts.insert({field->second, {type, text}});
  }
  return texts.empty() ? FALSE : TRUE;
}

// A column without a field gives a caption but no field, so the two lists can differ in length and
// can't be paired by index.
BOOL CDlgBCGGrid::GetVisibleColumnFields(std::vector<CString>& fields, std::vector<CString>& captions) {
  if (!HasGridWindow()) return FALSE;
  captions.clear();
  std::vector<int> columns;
  GetVisibleColumns(columns);
  for (int column : columns) {
    captions.push_back(m_pGrid->GetColumnName(column));
    const auto field = m_mapColumnField.find(column);
    if (field != m_mapColumnField.end()) fields.push_back(field->second);
  }
  return TRUE;
}

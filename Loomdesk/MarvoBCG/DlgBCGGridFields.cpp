// The grid panel's field lists, sum types and cell options, and the row data
// accessors through which pages read the records behind the rows.
#include <glog/logging.h>

#include <algorithm>
#include <memory>

#include "BCGPGridRow.h"
#include "DataMid.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "UiHooks.h"

using namespace loom::gridpanel;

namespace {

// Works out which fields the grid needs and how its columns are summed, and copies row contents
// out for the pages. Field and sum lists come from m_tableAttr; row contents come from the cells
// kept for a row or, in text mode, from the texts in the grid. m_mapFieldColumn and
// m_mapColumnField translate between fields and grid columns, so they must be filled before a cell
// can be reached by its field. ApplyFilterByColumn goes further and changes the table settings
// themselves.
constexpr BYTE kSumTotal = 1;
constexpr BYTE kSumAverage = 3;

}  // namespace

// Adds to types without clearing it, so entries from an earlier call stay. FALSE means that the
// sum bar is off or that no column qualified.
BOOL GetTableAttrSumTypes(const tag_GridCtrl_TableAtrri& attr, std::map<CString, BYTE>& types,
                          CRuntimeClass* pRecordClass) {
  if (!attr.isShowSumBar) return FALSE;
  BOOL inserted = FALSE;
  for (const auto& [id, column] : attr.mapColumns) {
    if (!column.isShow || column.enColSumType == 0) continue;
    // Totals and averages need numbers, so a temporary record of the page's class is asked about
    // the field. Without a class, or when the object is not a CDataMid, the type is accepted
    // unchecked. A refused column is reported and left out while the loop goes on.
    if (pRecordClass && (column.enColSumType == kSumTotal || column.enColSumType == kSumAverage)) {
      std::unique_ptr<CObject> object(pRecordClass->CreateObject());
      const auto* record = dynamic_cast<const CDataMid*>(object.get());
      if (record && !record->IsNumeric(id)) {
        UiHooks::MessageBox(id + u"字段无法求和/求平均值,请重新选择合计方式！", u"操作失败：", MB_OK | MB_ICONWARNING);
        continue;
      }
    }
    types[id] = column.enColSumType;
    inserted = TRUE;
  }
  return inserted;
}

// ---- key fields and shown fields ---------------------------------------------------------------

void CDlgBCGGrid::SetKeyFields(std::vector<CString> fields) { m_vecKeyFields = std::move(fields); }

BOOL CDlgBCGGrid::BuildShownAndKeyFields() {
  m_vecShownAndKeyFields.clear();
  for (const auto& [id, column] : m_tableAttr.mapColumns) {
    if (column.isShow) m_vecShownAndKeyFields.push_back(id);
  }
  // Key fields follow the shown ones without repeats: shown A and C with keys C and K give A, C,
  // K.
  for (const CString& key : m_vecKeyFields) {
    if (std::find(m_vecShownAndKeyFields.begin(), m_vecShownAndKeyFields.end(), key) == m_vecShownAndKeyFields.end())
      m_vecShownAndKeyFields.push_back(key);
  }
  return TRUE;
}

// The list is cached, and an empty list also means "not built yet". Pass bRebuild after columns
// were shown or hidden, or the old list may come back. On FALSE, fields is left as it was.
BOOL CDlgBCGGrid::GetShownAndKeyFields(std::vector<CString>& fields, BOOL bRebuild) {
  if (bRebuild) m_vecShownAndKeyFields.clear();
  if (m_vecShownAndKeyFields.empty()) BuildShownAndKeyFields();
  if (m_vecShownAndKeyFields.empty()) return FALSE;
  fields = m_vecShownAndKeyFields;
  return TRUE;
}

BOOL CDlgBCGGrid::GetColumnSumTypes(std::map<CString, BYTE>& types, CRuntimeClass* pRecordClass) {
  return GetTableAttrSumTypes(m_tableAttr, types, pRecordClass);
}

BOOL CDlgBCGGrid::SetCellOptions(std::vector<CString>& options, int row, CString field) {
  if (!HasGridWindow() || row < 0 || row >= m_pGrid->GetRowCount()) return FALSE;
  // The number is tried as a row id first and as a position only when no row has that id.
  CBCGPGridRow* pRow = FindRowByIdFast(row);
  if (!pRow) pRow = m_pGrid->GetRow(row);
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end()) return FALSE;
  if (CBCGPGridItem* item = pRow ? pRow->GetItem(column->second) : nullptr) {
    item->RemoveAllOptions();
    for (const CString& option : options) item->AddOption(option, TRUE, 0);
    // The options also go into the row's kept cell, so that the data agrees with the grid item. An
    // existing list is refilled in place.
    if (GridRowMap* cells = RowCells(pRow)) {
      const auto cell = cells->find(field);
      if (cell != cells->end()) {
        if (!cell->second.Options()) cell->second.SetOptions(std::make_shared<std::vector<CString>>());
        cell->second.Options()->assign(options.begin(), options.end());
      }
    }
  }
  return TRUE;
}

// ---- row data ----------------------------------------------------------------------------------------

BOOL CDlgBCGGrid::IsGridTextMode() const { return m_bPaging && m_nPagingMode != 2; }

void CDlgBCGGrid::RowFromGridTexts(CBCGPGridRow* pRow, GridRowMap& row) const {
  const int columns = m_pGrid->GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    const auto field = m_mapColumnField.find(c);
    CBCGPGridItem* item = pRow->GetItem(c);
    if (field == m_mapColumnField.end() || !item) continue;
    GridRowCell cell;
    cell.m_strText = item->FormatItem();
    // insert keeps an entry that is already there, so a caller who wants fresh texts must pass an
    // empty map.
    row.insert({field->second, cell});
  }
}

BOOL CDlgBCGGrid::GetCurSelRowData(GridRowMap& row) {
  if (!HasGridWindow()) return FALSE;
  CBCGPGridRow* selected = m_pGrid->GetCurSel();
  if (!selected) return FALSE;
  // In paging mode 1 the row is rebuilt from the grid's texts, which fills m_strText only;
  // otherwise the kept cells are copied whole.
  if (IsGridTextMode() && m_nPagingMode == 1) {
    RowFromGridTexts(selected, row);
    return TRUE;
  }
  const GridRowMap* cells = RowCells(selected);
  if (!cells) return FALSE;
  row = *cells;
  return TRUE;
}

int CDlgBCGGrid::GetCheckedRowsData(DataMap& rows) {
  if (!HasGridWindow()) return 0;
  rows.clear();
  const auto copyRow = [&](CBCGPGridRow* pRow, std::int64_t key) {
    if (IsGridTextMode()) {
      RowFromGridTexts(pRow, rows[key]);
    } else if (const GridRowMap* cells = RowCells(pRow)) {
      rows[key] = *cells;
    } else {
      // A checked row without kept cells still gets an empty entry, so the map's size matches the
      // returned count.
      rows[key];
    }
  };
  int count = 0;
  // The keys differ by branch: checked rows are stored under their position, a single selected row
  // under its row id.
  if (!m_bHasMergedRanges && m_tableAttr.isMultiRowSelect) {
    const int total = m_pGrid->GetRowCount(FALSE);
    for (int i = 0; i < total; ++i) {
      CBCGPGridRow* pRow = m_pGrid->GetRow(i);
      if (!pRow || pRow->GetCheck() != 1) continue;
      ++count;
      copyRow(pRow, i);
    }
  } else if (CBCGPGridRow* selected = m_pGrid->GetCurSel(); selected && selected->GetRowId() >= 0) {
    copyRow(selected, selected->GetRowId());
    count = 1;
  }
  return count;
}

// Returns the number of rows walked, hidden ones included, or -1 without a grid window. The rows
// map is not cleared first, and entries already in it win.
int CDlgBCGGrid::GetVisibleRowsData(DataMap& rows) {
  if (!HasGridWindow()) return -1;
  const int total = m_pGrid->GetRowCount(FALSE);
  for (int i = 0; i < total; ++i) {
    CBCGPGridRow* pRow = m_pGrid->GetRow(i);
    if (!pRow || pRow->m_nVisibleIndex < 0) continue;
    if (const GridRowMap* cells = RowCells(pRow)) rows.insert({i, *cells});
  }
  return total;
}

BOOL CDlgBCGGrid::SetCellReadOnlyByField(int row, CString field) {
  CBCGPGridRow* pRow = m_pGrid ? m_pGrid->GetRow(row) : nullptr;
  if (!pRow) return FALSE;
  // The field's own column: the index map's numbering follows the settings, not the grid's columns.
  const auto column = m_mapFieldColumn.find(field);
  if (column != m_mapFieldColumn.end()) {
    if (CBCGPGridItem* item = pRow->GetItem(column->second)) {
      item->SetReadOnly(TRUE);
      item->Enable(TRUE);
      item->AllowEdit(FALSE);
    }
  }
  m_pGrid->AdjustLayout();
  return TRUE;
}

void CDlgBCGGrid::ApplyFilterByColumn(std::vector<CString> fields, BOOL bShownColumnsOnly) {
  if (!m_pGrid) return;
  // Read before the flag is set below; afterwards it could no longer be told whether the bar is
  // new.
  const BOOL filterBarWasOn = m_tableAttr.isShowSortBar;
  m_pGrid->EnableFilterBar(!m_bHasMergedRanges, u"", 0);
  m_pGrid->SetFilterBarHeight(m_tableAttr.FilterHeight);
  m_tableAttr.isShowSortBar = 1;
  BOOL changed = FALSE;
  for (const CString& field : fields) {
    const auto column = m_tableAttr.mapColumns.find(field);
    if (column == m_tableAttr.mapColumns.end()) {
      LOG(INFO) << "can't find column : " << field;
      continue;
    }
    if (!column->second.isShow) {
      column->second.isShow = 1;
      changed = TRUE;
    }
  }
  // The settings are applied again only when a hidden column was turned on, since that changes the
  // grid's columns.
  if (changed) {
    if (bShownColumnsOnly)
      SetTableAttrEx(m_tableAttr, 2);
    else
      SetTableAttr(m_tableAttr, 2);
  }
  if (!filterBarWasOn) {
    CWnd* owner = GetOwner();
    if (owner && owner->GetSafeHwnd()) owner->PostMessage(UM_GRID_LAYOUT_CHANGED, Self(), 0);
  }
}

// The grid panel's cells after the rows are built: writes that keep the row
// data and the shown item in step, edits in the grid copied into the row
// data, reads, and the column lookups.
#include "BCGPGridItemMid.h"
#include "BCGPGridItems.h"
#include "DateTime.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"

using namespace loom::gridpanel;

namespace {

// "yyyy-mm-dd[ hh:mm:ss]" by position; an empty text gives the zero date, a text that is no
// date an invalid one.
COleDateTime ParseCellDateText(const CString& text) {
  if (text.IsEmpty()) return COleDateTime();
  // A part that reaches past the end of the text counts as 0: "2024-05" is too short for a day, so
  // the day comes out as 0.
  const auto number = [&](int at, int count) {
    return at + count <= text.GetLength() ? _wtoi(text.Mid(at, count)) : 0;
  };
  // With "2024-05-06 07:08" (16 characters) hour and minute are read as 7 and 8, while the seconds
  // would end at position 19 and stay 0.
  const bool withTime = text.GetLength() >= 11;
  return COleDateTime(number(0, 4), number(5, 2), number(8, 2), withTime ? number(11, 2) : 0,
                      withTime ? number(14, 2) : 0, withTime ? number(17, 2) : 0);
}

// The value of a write by the cell's value type (cell writing's table).
void WriteValue(CBCGPGridItem* pItem, const GridRowCell& cell, const CString& text, BOOL bFourDecimalsAnyMid) {
  // Check kinds take a bool, so "2" is stored as TRUE and not as the number 2. The decimal types
  // below do not look at this flag.
  const BOOL check = IsCheckKind(cell.m_byCellKind);
  switch (cell.m_byValueType) {
    case kValueInteger:
      if (check)
        pItem->SetValue(_variant_t(_wtoi(text) != 0), TRUE);
      else
        pItem->SetValue(_variant_t(static_cast<int>(_wtoi(text))), TRUE);
      return;
    case kValueTwoDecimals:
    case kValueThreeDecimals:
    case kValueFourDecimals: {
      const BYTE type = cell.m_byValueType;
      const char16_t* format = type == kValueTwoDecimals ? u"%.2f" : type == kValueThreeDecimals ? u"%.3f" : u"%.4f";
      // bFourDecimalsAnyMid counts only for the four-decimal type; SetCellText passes FALSE and
      // SetCellValue TRUE.
      SetRealFormat(pItem, format, type == kValueFourDecimals && bFourDecimalsAnyMid);
      pItem->SetValue(_variant_t(_wtof(text)), TRUE);
      return;
    }
    default:
      if (check)
        pItem->SetValue(_variant_t(_wtoi(text) != 0), TRUE);
      else
        pItem->SetValue(_variant_t(text), TRUE);
      return;
  }
}

}  // namespace

// The row's data value is a pointer to its GridRowMap, so nothing else may be stored there. The
// result is null for a null row or a row without data, and callers have to test it.
GridRowMap* CDlgBCGGrid::RowCells(const CBCGPGridRow* pRow) {
  return pRow ? reinterpret_cast<GridRowMap*>(pRow->GetData()) : nullptr;
}

// Tries the row standing at place rowId first and accepts it only if its id matches. Once a row
// has moved, say id 7 now at place 3, the row at place 7 has another id and the search by id takes
// over.
CBCGPGridRow* CDlgBCGGrid::FindRowByIdFast(int rowId) const {
  if (!m_pGrid) return nullptr;
  CBCGPGridRow* row = m_pGrid->GetRow(rowId);
  if (row && row->GetRowId() == rowId) return row;
  return m_pGrid->FindRowById(rowId);
}

// Writes the stored text and, where the field has a column, the grid item too. TRUE does not prove
// a write: a missing row, or a missing cell of a field that has a column, also ends in TRUE.
BOOL CDlgBCGGrid::SetCellText(CString text, int rowId, CString field) {
  if (!HasGridWindow() || rowId < 0 || rowId >= m_pGrid->GetRowCount()) return FALSE;
  CBCGPGridRow* row = FindRowByIdFast(rowId);
  GridRowMap* cells = RowCells(row);
  const auto column = m_mapFieldColumn.find(field);
  // A field without a column lives only in the row data, so the text is stored there and no item
  // is touched. Here a missing cell does give FALSE.
  if (column == m_mapFieldColumn.end()) {
    if (!row) return TRUE;
    if (!cells) return FALSE;
    const auto cell = cells->find(field);
    if (cell == cells->end()) return FALSE;
    cell->second.m_strText = text;
    return TRUE;
  }
  if (!row || !cells) return TRUE;
  const auto cell = cells->find(field);
  if (cell == cells->end()) return TRUE;
  // The item is made (when it still waits) from the cell as it was built.
  CBCGPGridItem* item = row->GetItem(column->second);
  cell->second.m_strText = text;
  // A secret cell's item keeps the mask.
  if (item && cell->second.m_byCellKind != kCellKindSecret) WriteValue(item, cell->second, text, FALSE);
  return TRUE;
}

// Unlike SetCellText, this refuses a field without a column, and it treats check and picture cells
// by their kind instead of sending them through WriteValue.
BOOL CDlgBCGGrid::SetCellValue(CString text, int rowId, CString field) {
  if (!HasGridWindow() || rowId < 0 || rowId >= m_pGrid->GetRowCount()) return FALSE;
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end() || column->second < 0 || column->second >= m_pGrid->GetColumnCount())
    return FALSE;
  CBCGPGridRow* row = FindRowByIdFast(rowId);
  GridRowMap* cells = RowCells(row);
  if (!row || !cells) return TRUE;
  const auto found = cells->find(field);
  if (found == cells->end()) return TRUE;
  GridRowCell& cell = found->second;
  CBCGPGridItem* item = row->GetItem(column->second);
  cell.m_strText = text;
  if (cell.m_byCellKind == kCellKindSecret) return TRUE;
  if (cell.m_byCellKind == kCellKindCheck) {
    // Only the exact text "0" clears the box; an empty text checks it. The other check kind falls
    // through to WriteValue, where the text is read as a number and an empty one clears the box.
    if (auto* check = dynamic_cast<CBCGPGridCheckItem*>(item)) check->SetCheck(text == u"0" ? FALSE : TRUE, TRUE);
    return TRUE;
  }
  // A picture cell gets a whole new item, made from the cell after its text was changed above. If
  // none can be made, the old item stays and the new text is kept in the row data.
  if (cell.m_byCellKind == kCellKindPicture) {
    if (CBCGPGridItem* picture = NewDisplayItem(cell, _variant_t()))
      row->ReplaceItem(column->second, picture, TRUE, FALSE);
    return TRUE;
  }
  if (item) WriteValue(item, cell, text, TRUE);
  return TRUE;
}

// Addresses the cell by the row's place and the column's number, not by row id and field, and
// returns FALSE whenever nothing was written.
BOOL CDlgBCGGrid::SetRowCellText(CString text, int rowIndex, int column) {
  if (!HasGridWindow()) return FALSE;
  CBCGPGridRow* row = m_pGrid->GetRow(rowIndex);
  GridRowMap* cells = RowCells(row);
  const auto field = m_mapColumnField.find(column);
  if (!cells || field == m_mapColumnField.end()) return FALSE;
  const auto cell = cells->find(field->second);
  if (cell == cells->end()) return FALSE;
  if (cell->second.m_byCellKind == kCellKindSecret) {
    cell->second.m_strText = text;
    return TRUE;
  }
  // The item goes first: if there is none, the stored text stays as it was and the two cannot
  // drift apart.
  if (!SetItemValueFromText(row->GetItem(column), text)) return FALSE;
  cell->second.m_strText = text;
  return TRUE;
}

// Replaces the whole stored cell, kind and value type included, and then brings the shown item
// into line with the new kind. A missing row or cell still returns TRUE.
BOOL CDlgBCGGrid::UpdateRowCells(const GridRowCell& cell, int rowId, CString field) {
  if (!HasGridWindow() || rowId < 0 || rowId >= m_pGrid->GetRowCount()) return FALSE;
  const auto column = m_mapFieldColumn.find(field);
  if (column == m_mapFieldColumn.end() || column->second < 0 || column->second >= m_pGrid->GetColumnCount())
    return FALSE;
  CBCGPGridRow* row = FindRowByIdFast(rowId);
  GridRowMap* cells = RowCells(row);
  if (!row || !cells) return TRUE;
  const auto found = cells->find(field);
  if (found == cells->end()) return TRUE;
  const int c = column->second;
  // The item keeps the kind it was built with: made (when it still waits) before the cell changes.
  CBCGPGridItem* item = row->GetItem(c);
  found->second = cell;
  if (!item) return TRUE;
  if (cell.m_byCellKind == kCellKindSecret) {
    row->ReplaceItem(c, NewSecretItem(), TRUE, FALSE);
    return TRUE;
  }
  ApplyValueType(row, c, field, cell, kFormatUpdate, TRUE);
  // Fetched again because ApplyValueType works on the row and column, and the pointer from before
  // the call may no longer be the item in place.
  item = row->GetItem(c);
  switch (cell.m_byCellKind) {
    case kCellKindCheck:
    case kCellKindCheckOn1:
      if (auto* check = dynamic_cast<CBCGPGridCheckItem*>(item)) {
        // The two check kinds read the text differently: "2" checks a kCellKindCheck cell but
        // leaves a kCellKindCheckOn1 cell clear, since that one accepts only "1".
        const BOOL on = cell.m_byCellKind == kCellKindCheck ? cell.m_strText != u"0" : cell.m_strText == u"1";
        check->SetCheck(on, TRUE);
      }
      break;
    case kCellKindList:
    case kCellKindListEdit:
      ReplaceOptions(item, cell);
      break;
    case kCellKindButton:
      // An item that is already a button is kept; only another sort of item is exchanged.
      if (!IsButtonItem(item)) {
        if (CBCGPGridItem* button = NewDisplayItem(cell, _variant_t())) row->ReplaceItem(c, button, TRUE, FALSE);
      }
      break;
    case kCellKindBall:
    case kCellKindPercent:
    case kCellKindPercentLimit:
    case kCellKindPicture:
    case kCellKindHideZero:
      // The new item takes over the value the current one holds after ApplyValueType, whereas a
      // button starts from an empty value.
      if (CBCGPGridItem* made = NewDisplayItem(cell, item->GetValue())) row->ReplaceItem(c, made, TRUE, FALSE);
      break;
    default:
      break;
  }
  return TRUE;
}

// The type of the value now in the item decides the conversion, not the cell's m_byValueType.
// "12.5" written to an integer item becomes 12, and an item whose value is still empty takes the
// text itself.
BOOL CDlgBCGGrid::SetItemValueFromText(CBCGPGridItem* pItem, CString text) {
  if (!pItem) return FALSE;
  switch (pItem->GetValue().vt) {
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_BOOL:
    case VT_UI1:
      pItem->SetValue(_variant_t(static_cast<int>(_wtoi(text))), TRUE);
      break;
    case VT_R4:
    case VT_R8:
      pItem->SetValue(_variant_t(_wtof(text)), TRUE);
      break;
    default:
      pItem->SetValue(_variant_t(text), TRUE);
      break;
  }
  return TRUE;
}

LRESULT CDlgBCGGrid::OnItemChanged(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (info && info->nRow >= 0 && info->nCol >= 0 && m_pGrid) {
    const auto field = m_mapColumnField.find(info->nCol);
    CBCGPGridRow* row = m_pGrid->GetRow(info->nRow);
    GridRowMap* cells = RowCells(row);
    if (field != m_mapColumnField.end() && cells) {
      // The notification may come without an item, in which case it is looked up by row and
      // column.
      CBCGPGridItem* item = info->pItem ? info->pItem : row->GetItem(info->nCol);
      const auto cell = cells->find(field->second);
      if (item && cell != cells->end() && cell->second.m_byCellKind != kCellKindSecret) {
        CString text = loom::bcg::VariantToText(item->GetValue());
        // Check cells are stored as "1" or "0" whatever non-zero number the item reports, so -1
        // becomes "1".
        if (IsCheckKind(cell->second.m_byCellKind)) text = _wtoi(text) != 0 ? u"1" : u"0";
        m_strEditedText = text;
        cell->second.m_strText = text;
      }
    }
  }
  // Sent after the row data is updated, so a page that reads the cell while handling the message
  // finds the new text. It goes out even when no cell matched.
  SendToPage(UM_GRID_ITEM_CHANGED, Self(), lParam);
  // With paging on and no column filter set, the footer timer is left alone.
  if (!m_bPaging || (m_pGrid && !m_pGrid->IsColumnFilterEmpty())) RestartFooterTimer();
  return 1;
}

// Reading can also write: when the item shows something other than the stored text, the shown
// value wins and is copied into the row data. A field the row does not have gives an empty text
// and TRUE.
BOOL CDlgBCGGrid::GetCellText(CString& text, int rowId, CString field) {
  text.Empty();
  if (!HasGridWindow() || rowId >= m_pGrid->GetRowCount()) return FALSE;
  CBCGPGridRow* row = FindRowByIdFast(rowId);
  GridRowMap* cells = RowCells(row);
  if (!row || !cells) return FALSE;
  const auto cell = cells->find(field);
  if (cell == cells->end()) return TRUE;
  // A secret is never given out, and its item's mask never overwrites the stored text.
  if (cell->second.m_byCellKind == kCellKindSecret) {
    text = kSecretMask;
    return TRUE;
  }
  text = cell->second.m_strText;
  const auto column = m_mapFieldColumn.find(field);
  if (column != m_mapFieldColumn.end()) {
    if (CBCGPGridItem* item = row->GetItem(column->second)) {
      const CString shown = loom::bcg::VariantToText(item->GetValue());
      if (shown != text) {
        text = shown;
        cell->second.m_strText = shown;
      }
    }
  }
  return TRUE;
}

// Copies the stored cell without consulting the item. An unknown field leaves the caller's cell
// untouched and still returns TRUE, so fill it beforehand if that matters.
BOOL CDlgBCGGrid::GetCellData(GridRowCell& cell, int rowId, CString field) {
  if (!HasGridWindow() || rowId >= m_pGrid->GetRowCount()) return FALSE;
  GridRowMap* cells = RowCells(FindRowByIdFast(rowId));
  if (!cells) return FALSE;
  const auto found = cells->find(field);
  if (found != cells->end()) cell = found->second;
  return TRUE;
}

// Two different misses: a column outside the grid or beyond the size of the lookup map gives
// "ERROR", while one in range without a field gives an empty text.
CString CDlgBCGGrid::GetColumnFieldId(int column) {
  if (!HasGridWindow() || column < 0 || column >= m_pGrid->GetColumnCount() ||
      column >= static_cast<int>(m_mapColumnField.size()))
    return u"ERROR";
  const auto field = m_mapColumnField.find(column);
  return field == m_mapColumnField.end() ? CString() : field->second;
}

// TRUE says only that the column exists in the grid; the field may still be empty.
BOOL CDlgBCGGrid::TryGetColumnFieldId(CString& field, int column) {
  field.Empty();
  if (!HasGridWindow() || column < 0 || column >= m_pGrid->GetColumnCount()) return FALSE;
  const auto found = m_mapColumnField.find(column);
  if (found != m_mapColumnField.end()) field = found->second;
  return TRUE;
}

BOOL CDlgBCGGrid::GetFieldColumn(int& column, CString field) {
  column = -1;
  const auto found = m_mapFieldColumn.find(field);
  if (found == m_mapFieldColumn.end()) return FALSE;
  column = found->second;
  return TRUE;
}

// Converts the text to the type of the sample value. An empty, null or error sample gives an empty
// variant, and so does a date text that cannot be read; an empty date text gives the zero date.
VARIANT TextToVariantOfType(const VARIANT& sample, CString text) {
  _variant_t result;
  switch (sample.vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_ERROR:
      break;
    case VT_I2:
    case VT_I4:
    case VT_INT:
      result = _variant_t(static_cast<int>(_wtoi(text)), VT_INT);
      break;
    case VT_R4:
    case VT_R8:
    case VT_DECIMAL:
      result = _variant_t(_wtof(text));
      break;
    case VT_DATE: {
      const COleDateTime date = ParseCellDateText(text);
      if (date.GetStatus() == COleDateTime::valid) {
        result = _variant_t(date);
        // If the date was taken over as a plain number, this restores the date type.
        if (result.vt != VT_DATE) result.ChangeType(VT_DATE);
      }
      break;
    }
    default:
      result = _variant_t(text);
      break;
  }
  // The local result frees its content on return, so the caller gets a copy of its own and must
  // release it with VariantClear.
  VARIANT out;
  VariantInit(&out);
  VariantCopy(&out, &result);
  return out;
}

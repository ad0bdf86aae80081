// The grid panel's keyboard filter: Ctrl+C copies the selected cells, Ctrl+V
// pastes tab-separated lines from the selected cell on, Shift and Ctrl are
// tracked for the selection, and key-downs reach the page.
#include <glog/logging.h>

#include <vector>

#include "BCGPGridRow.h"
#include "ClipboardHelpers.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "KeyState.h"
#include "StringSplit.h"

using namespace loom::gridpanel;

namespace {

// The values of one pasted line: no empty value between two tabs, one after a closing tab.
std::vector<CString> LineValues(CString line) {
  // Spreadsheets end their lines with CR LF.
  if (!line.IsEmpty() && line[line.GetLength() - 1] == u'\r') line = line.Left(line.GetLength() - 1);
  std::vector<CString> values;
  SplitStringEx(values, line, u"\t");
  if (!line.IsEmpty() && line[line.GetLength() - 1] == u'\t') values.emplace_back();
  return values;
}

BOOL CtrlHeld(BOOL bTracked) { return bTracked || (GetKeyState(VK_CONTROL) & 0x8000) ? TRUE : FALSE; }

}  // namespace

BOOL CDlgBCGGrid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const WPARAM key = pMsg->wParam;
    if (key != VK_ESCAPE) {
      if (key == VK_SHIFT) m_bShiftDown = TRUE;
      if (key == VK_CONTROL) m_bCtrlDown = TRUE;
      if (key == 'C' && CtrlHeld(m_bCtrlDown)) {
        LOG(INFO) << "Do Copy ";
        if (HasGridWindow()) m_pGrid->Copy(2);
      } else if (key == 'V' && CtrlHeld(m_bCtrlDown)) {
        LOG(INFO) << "Do Paste ";
        PasteFromClipboard();
      }
    }
    CWnd* owner = GetOwner();
    if (!owner) owner = GetParent();
    if (owner && owner->GetSafeHwnd()) owner->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
  } else if (pMsg->message == WM_KEYUP) {
    if (pMsg->wParam == VK_SHIFT) m_bShiftDown = FALSE;
    if (pMsg->wParam == VK_CONTROL) m_bCtrlDown = FALSE;
    if (HasGridWindow()) m_pGrid->SendMessage(WM_KEYUP, pMsg->wParam, pMsg->lParam);
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

void CDlgBCGGrid::PasteFromClipboard() {
  if (!HasGridWindow()) return;
  CString text;
  GetClipboardText(text);
  const std::vector<CBCGPGridItem*> selected = m_pGrid->GetSelectedItems();
  if (text.IsEmpty() || selected.empty() || !selected.front()->GetParentRow()) return;
  const int r0 = selected.front()->GetParentRow()->GetRowIndex();
  const int c0 = selected.front()->GetColumnId();
  if (r0 < 0 || c0 < 0) return;
  std::vector<CString> lines;
  SplitStringEx(lines, text, u"\n");
  const int columns = m_pGrid->GetColumnCount();
  for (size_t k = 0; k < lines.size(); ++k) {
    CBCGPGridRow* row = m_pGrid->GetRow(r0 + static_cast<int>(k));
    if (!row) break;
    GridRowMap* cells = RowCells(row);
    int c = c0;
    for (const CString& value : LineValues(lines[k])) {
      while (c < columns && !m_pGrid->GetColumnVisible(c)) ++c;
      if (c >= columns) break;
      CBCGPGridItem* item = row->GetItem(c);
      const auto field = m_mapColumnField.find(c);
      GridRowCell* cell = nullptr;
      if (cells && field != m_mapColumnField.end()) {
        const auto found = cells->find(field->second);
        if (found != cells->end()) cell = &found->second;
      }
      // A secret cell takes nothing: its item holds only the mask.
      const BOOL secret = cell && cell->m_byCellKind == kCellKindSecret;
      if (item && item->IsAllowEdit() && !item->IsReadOnly() && !secret) {
        VARIANT converted = TextToVariantOfType(item->GetValue(), value);
        item->SetValue(_variant_t(converted), TRUE);
        VariantClear(&converted);
        if (cell) cell->m_strText = value;
      }
      ++c;
    }
  }
  m_pGrid->AdjustLayout();
}

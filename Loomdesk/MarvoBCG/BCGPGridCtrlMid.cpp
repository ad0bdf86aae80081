/*
 * Puts the program's rules between the grid base class and the owner window. A sort while paging
 * and a changed filter-bar text are recorded first and then sent to the owner; an answer of 1
 * stops the local work, any other answer lets it go on. m_bPaging and m_nPagingMode are shared by
 * the sort and filter methods and decide how much is done locally. Row heights are computed from
 * the font first and can then be replaced by a fixed height.
 */
#include "BCGPGridCtrlMid.h"

#include <algorithm>
#include <memory>

#include "BCGPGridFilterEditEx.h"
#include "BCGPGridItem.h"
#include "BCGPGridRowMid.h"
#include "BCGPHeaderItemDragWnd.h"
#include "Controls.h"
#include "Cursor.h"
#include "Gdi.h"
#include "RegisteredMessages.h"

CBCGPGridColumnsInfoMid::~CBCGPGridColumnsInfoMid() = default;

IMPLEMENT_DYNCREATE(CBCGPGridCtrlMid, CBCGPGridCtrl)

CBCGPGridCtrlMid::CBCGPGridCtrlMid() { m_columnsInfo.SetOwnerList(this); }

CBCGPGridCtrlMid::~CBCGPGridCtrlMid() = default;

// Rows get this class here so that the cast in GetRowMid succeeds; 10 is the block size.
CBCGPGridRow* CBCGPGridCtrlMid::CreateNewRow() { return new CBCPGridRowMid(0, 0, 10); }

CBCPGridRowMid* CBCGPGridCtrlMid::GetRowMid(int nPos) const { return dynamic_cast<CBCPGridRowMid*>(GetRow(nPos)); }

// ---- sorting -----------------------------------------------------------------------------------

void CBCGPGridCtrlMid::SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) {
  if (GetSafeHwnd() && m_bPaging && GetNotifyTarget()) {
    CWaitCursor wait;
    ClearSelection(FALSE);
    // The mark is set before the owner is asked, so it stays when the answer is 1 and the base
    // call below is skipped.
    GetColumnsInfo().SetSortColumn(nColumn, bAscending, bAdd);
    Invalidate(FALSE);
    GridHeaderSortInfo info;
    info.nColumn = nColumn;
    info.bAscending = bAscending ? 1 : 0;
    if (SendToOwner(BCGM_GRID_HEADER_SORT, reinterpret_cast<LPARAM>(&info)) == 1) return;
  }
  CBCGPGridCtrl::SetSortColumn(nColumn, bAscending, bAdd);
}

BOOL CBCGPGridCtrlMid::HasSortColumn() const {
  if (m_bPaging && m_nPagingMode == 2) return FALSE;
  return CBCGPGridCtrl::HasSortColumn();
}

// ---- filter bar ----------------------------------------------------------------------------------

void CBCGPGridCtrlMid::OnFilterBarTextChanged(int nColumn, const CString& strText) {
  if (!GetSafeHwnd() || nColumn < 0 || nColumn >= GetColumnCount()) return;
  if (!UpdateFilterBarEntry(nColumn, strText)) return;
  BCGP_FILTER_COLUMN_INFO info(nColumn, CString());
  // The text sent is the stored entry, not strText; a column without an entry sends an empty
  // filter.
  for (const BCGP_FILTER_COLUMN_INFO& entry : GetFilterBarEntries())
    if (entry.nCol == nColumn) info.strFilter = entry.strFilter;
  if (SendToOwner(BCGM_GRID_FILTER_BAR_CHANGED, reinterpret_cast<LPARAM>(&info)) == 1) return;
  OnFilterBarUpdate(nColumn);
}

void CBCGPGridCtrlMid::ClearFilterBar() {
  if (!GetSafeHwnd()) return;
  CBCGPGridCtrl::ClearFilterBar();
  NotifyFilterBarClear(-1);
}

CBCGPGridFilterEdit* CBCGPGridCtrlMid::CreateFilterBarEdit(int nColumn, const CString& strPrompt) {
  auto* edit = new CBCGPGridFilterEditEx(this, nColumn);
  edit->m_bDrawButtonImage = m_bFilterEditImage;
  edit->EnableSearchMode(TRUE, strPrompt);
  return edit;
}

void CBCGPGridCtrlMid::NotifyFilterBarClear(int nColumn) {
  CWnd* owner = GetNotifyTarget();
  if (!owner) return;
  // Posted, not sent, so the owner handles it after the current message and the grid gets no
  // answer.
  owner->PostMessage(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN, static_cast<WPARAM>(GetDlgCtrlID()),
                     static_cast<LPARAM>(nColumn));
}

// ---- row filtering ---------------------------------------------------------------------------------

BOOL CBCGPGridCtrlMid::IsRowFiltered(CBCGPGridRow* pRow) {
  if (LocalFilteringOff()) return FALSE;
  // While paging, which at this point means mode 2, the filter bar hides nothing and the callback
  // alone decides.
  if (!m_bPaging && IsRowFilteredByFilterBar(pRow)) return TRUE;
  if (PFNGRIDFILTERCALLBACK callback = GetFilterCallback())
    return callback(reinterpret_cast<WPARAM>(pRow), GetFilterCallbackParam()) != 0 ? TRUE : FALSE;
  return FALSE;
}

BOOL CBCGPGridCtrlMid::IsRowFilteredByFilterBar(CBCGPGridRow* pRow) {
  if (LocalFilteringOff()) return FALSE;
  return CBCGPGridCtrl::IsRowFilteredByFilterBar(pRow);
}

int CBCGPGridCtrlMid::FindFilterBarText(CString strLabel, int nColumn, const CString& strFilter) {
  // The search type is found in two steps, from the column number plus one to a key and from that
  // key to the settings; grid column 0 is looked up as 1.
  const auto index = m_tableAttr.mapColIndex.find(nColumn + 1);
  if (index != m_tableAttr.mapColIndex.end()) {
    const auto column = m_tableAttr.mapColumns.find(index->second);
    if (column != m_tableAttr.mapColumns.end() && column->second.enSerchType == 1) {
      // Exact search: the whole label.
      if (IsFilterBarIgnoreCase()) strLabel.MakeLower();
      // Only the label is lowered, so strFilter must already be in lower case when case is
      // ignored: label "Cash" then matches "cash". The result is like a text position, 0 for a
      // match and -1 for none.
      return strLabel == strFilter ? 0 : -1;
    }
  }
  return CBCGPGridCtrl::FindFilterBarText(std::move(strLabel), nColumn, strFilter);
}

// ---- header and check boxes ---------------------------------------------------------------------------

LRESULT CBCGPGridCtrlMid::OnHeaderCheckBoxClick(int nColumn) {
  if (const LRESULT veto = SendToOwner(BCGM_GRID_HEADERCHECKBOX_CLICK, static_cast<LPARAM>(nColumn))) return veto;
  // Any state but 1 becomes 1. The flip comes before the END notice, so the owner can read the new
  // state there.
  SetHeaderCheckBoxState(GetHeaderCheckBoxState() == 1 ? 0 : 1);
  return SendToOwner(BCGM_GRID_HEADERCHECKBOX_CLICK_END, static_cast<LPARAM>(nColumn));
}

void CBCGPGridCtrlMid::OnRowCheckBoxClick(CBCGPGridRow* pRow) {
  if (!pRow || !GetNotifyTarget()) return;
  pRow->SetCheck(pRow->GetCheck() == 1 ? 0 : 1);  // a partly checked group becomes checked
  // Sent after the check has changed, so the owner sees the new state of the row.
  SendToOwner(BCGM_GRID_ROW_CHECKBOX_CLICK, reinterpret_cast<LPARAM>(pRow));
  InvalidateRow(pRow);
}

BOOL CBCGPGridCtrlMid::HasHeaderMenuButton(int nColumn) const {
  if (!IsFilterEnabled() || nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
  return GetColumnsInfo().GetColumnHeaderFilter(nColumn);
}

// ---- rows, heights, editing ------------------------------------------------------------------------------

CString CBCGPGridCtrlMid::GetRowHeaderText(CBCGPGridRow* pRow) {
  CString text;
  // Row ids count from 0: id 0 with an offset of 50 shows 51. A negative id gives an empty text.
  if (pRow && pRow->GetRowId() >= 0) text.Format(u"%d", pRow->GetRowId() + m_nRowNumberOffset + 1);
  return text;
}

void CBCGPGridCtrlMid::RecalcRowHeight() {
  CBCGPGridCtrl::RecalcRowHeight();
  CDC dc;
  CFont* old = dc.SelectObject(GetGridFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // A text height of 14 gives 18; with a minimum of 24 switched on it becomes 24.
  int height = static_cast<int>(tm.tmHeight) + 2 * 2;
  if (m_bMinRowHeight) height = std::max(height, m_nMinRowHeight);
  m_nRowHeight = m_nLargeRowHeight = m_nBaseHeight = height;
  m_nButtonWidth = m_bSecondHeight ? m_nSecondHeight : height;
  m_nPrintRowHeight = m_nPrintLargeRowHeight = height;
}

void CBCGPGridCtrlMid::ApplyFixedRowHeight(int nHeight) {
  if (nHeight == -1) return;
  // The base height and the button width keep the values RecalcRowHeight computed.
  m_nRowHeight = m_nLargeRowHeight = nHeight;
  m_nPrintRowHeight = m_nPrintLargeRowHeight = nHeight;
}

DWORD CBCGPGridCtrlMid::OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason) {
  // When a typed character starts the edit, selecting everything would let the next character
  // replace it, so that case goes to the base class.
  if (m_bSelectAllOnEdit && !(dwReason & (BeginEdit_Char | BeginEdit_Clear))) return SelMode_SelectAll;
  return CBCGPGridCtrl::OnInplaceEditSetSel(pCurItem, dwReason);
}

BOOL CBCGPGridCtrlMid::OpenListByKey(UINT nKey) {
  CBCGPGridRow* row = GetCurSel();
  if (!row || !row->IsEnabled()) return FALSE;
  // Stored before EditItem, because the selection rule below reads the reason back.
  SetBeginEditReason(BeginEdit_Keyboard | (nKey == VK_DOWN ? BeginEdit_Down : BeginEdit_Right));
  CBCGPGridItem* item = GetCurSelItem(row);
  if (item && (item->GetFlags() & CBCGPGridItem::FlagHasList) && EditItem(row)) {
    item->DoClickButton(CPoint(-1, -1));
    if (auto* edit = dynamic_cast<CEdit*>(GetInPlaceEditWnd())) {
      if (OnInplaceEditSetSel(item, GetBeginEditReason()) & SelMode_SelectAll) edit->SetSel(0, -1);
    }
  }
  // The key counts as taken even if the cell has no list or did not open; only a missing or
  // disabled row lets it through.
  return TRUE;
}

BOOL CBCGPGridCtrlMid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT) &&
      OpenListByKey(static_cast<UINT>(pMsg->wParam)))
    return TRUE;
  const BOOL handled = CBCGPGridCtrl::PreTranslateMessage(pMsg);
  // Enter in the focused filter-bar edit: the owner hears of it, the key goes on.
  const int focused = GetFilterBarFocusedColumn();
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && focused >= 0) {
    CBCGPGridFilterEdit* edit = GetFilterBarEdit(focused);
    if (edit && edit->GetSafeHwnd() == pMsg->hwnd) {
      BCGP_FILTER_COLUMN_INFO info(focused, GetFilterBarText(focused));
      SendToOwner(BCGM_GRID_FILTER_BAR_ENTER_MSG, reinterpret_cast<LPARAM>(&info));
    }
  }
  return handled;
}

CWnd* CBCGPGridCtrlMid::OnCreateHeaderDragWnd(int nColumn, const CRect& screenRect) {
  // The window owns itself from Create on: it deletes itself when the grid destroys it.
  auto floating = std::make_unique<CBCGPHeaderItemDragWnd>();
  if (!floating->Create(this, nColumn)) return nullptr;
  CBCGPHeaderItemDragWnd* window = floating.release();
  window->SetWindowPos(nullptr, screenRect.left, screenRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  window->ShowWindow(SW_SHOWNOACTIVATE);
  return window;
}

#include "BCGPGridCtrlMid.h"

#include <algorithm>

#include "BCGPGridItem.h"
#include "BCGPGridRowMid.h"
#include "Controls.h"
#include "Cursor.h"
#include "Gdi.h"
#include "RegisteredMessages.h"

CBCGPGridColumnsInfoMid::~CBCGPGridColumnsInfoMid() = default;

IMPLEMENT_DYNCREATE(CBCGPGridCtrlMid, CBCGPGridCtrl)

CBCGPGridCtrlMid::CBCGPGridCtrlMid() { m_columnsInfo.SetOwnerList(this); }

CBCGPGridCtrlMid::~CBCGPGridCtrlMid() = default;

CBCGPGridRow* CBCGPGridCtrlMid::CreateNewRow() { return new CBCPGridRowMid(0, 0, 10); }

CBCPGridRowMid* CBCGPGridCtrlMid::GetRowMid(int nPos) const { return dynamic_cast<CBCPGridRowMid*>(GetRow(nPos)); }

// ---- filter bar ----------------------------------------------------------------------------------

void CBCGPGridCtrlMid::EnableFilterBar(BOOL bEnable, BOOL bIgnoreCase) {
  m_bFilterBar = bEnable ? TRUE : FALSE;
  m_bFilterBarIgnoreCase = bIgnoreCase ? TRUE : FALSE;
  if (!m_bFilterBar) m_filterEntries.clear();
  OnFilterBarUpdate(-1);
}

CString CBCGPGridCtrlMid::GetFilterBarText(int nColumn) const {
  for (auto it = m_filterEntries.rbegin(); it != m_filterEntries.rend(); ++it)
    if (it->first == nColumn) return it->second;
  return CString();
}

void CBCGPGridCtrlMid::OnFilterBarTextChanged(int nColumn, const CString& strText) {
  if (!GetSafeHwnd() || nColumn < 0 || nColumn >= GetColumnCount()) return;
  auto entry = std::find_if(m_filterEntries.begin(), m_filterEntries.end(),
                            [nColumn](const auto& e) { return e.first == nColumn; });
  BCGP_FILTER_COLUMN_INFO info;
  info.nCol = nColumn;
  if (strText.IsEmpty()) {
    if (entry == m_filterEntries.end()) return;
    const bool held = !entry->second.IsEmpty();
    m_filterEntries.erase(entry);
    if (!held) return;
  } else {
    CString text = strText;
    if (m_bFilterBarIgnoreCase) text.MakeLower();
    if (entry != m_filterEntries.end()) {
      if (entry->second == text) return;
      entry->second = text;
    } else {
      m_filterEntries.emplace_back(nColumn, text);
    }
    info.strFilter = text;
  }
  if (SendToOwner(BCGM_GRID_FILTER_BAR_CHANGED, reinterpret_cast<LPARAM>(&info)) == 1) return;
  OnFilterBarUpdate(nColumn);
}

void CBCGPGridCtrlMid::OnFilterBarUpdate(int nColumn) {
  (void)nColumn;
  if (!GetSafeHwnd()) return;
  AdjustLayout();
}

void CBCGPGridCtrlMid::ClearFilterBar() {
  if (!GetSafeHwnd()) return;
  m_filterEntries.clear();
  OnFilterBarUpdate(-1);
  SetFocus();
  NotifyFilterBarClear(-1);
}

void CBCGPGridCtrlMid::NotifyFilterBarClear(int nColumn) {
  CWnd* owner = GetNotifyTarget();
  if (!owner) return;
  owner->PostMessage(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN, static_cast<WPARAM>(GetDlgCtrlID()),
                     static_cast<LPARAM>(nColumn));
}

// ---- row filtering ---------------------------------------------------------------------------------

BOOL CBCGPGridCtrlMid::IsRowFiltered(CBCGPGridRow* pRow) {
  if (LocalFilteringOff()) return FALSE;
  if (!m_bPaging && IsRowFilteredByFilterBar(pRow)) return TRUE;
  return IsRowFilteredByColumnFilter(pRow);
}

BOOL CBCGPGridCtrlMid::IsRowFilteredByColumnFilter(CBCGPGridRow* pRow) {
  (void)pRow;
  return FALSE;
}

BOOL CBCGPGridCtrlMid::IsRowFilteredByFilterBar(CBCGPGridRow* pRow) {
  if (!m_bFilterBar || LocalFilteringOff() || !pRow) return FALSE;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const CString text = GetFilterBarText(c);
    if (text.IsEmpty()) continue;
    CBCGPGridItem* item = pRow->GetItem(c);
    if (item && IsItemFilteredByFilterBar(item, c, text)) return TRUE;
  }
  return FALSE;
}

BOOL CBCGPGridCtrlMid::IsItemFilteredByFilterBar(CBCGPGridItem* pItem, int nColumn, const CString& strFilter) {
  CString label = pItem->GetLabel();
  if (m_bFilterBarIgnoreCase) label.MakeLower();
  const auto index = m_tableAttr.mapColIndex.find(nColumn + 1);
  if (index != m_tableAttr.mapColIndex.end()) {
    const auto column = m_tableAttr.mapColumns.find(index->second);
    if (column != m_tableAttr.mapColumns.end() && column->second.enSerchType == 1)
      return label == strFilter ? FALSE : TRUE;
  }
  CString filter = strFilter;
  if (m_bFilterBarIgnoreCase) filter.MakeLower();
  return label.Find(filter.GetString()) < 0 ? TRUE : FALSE;
}

// ---- header and check boxes ---------------------------------------------------------------------------

void CBCGPGridCtrlMid::OnHeaderClick(int nColumn, CPoint pt, int nArea) {
  if (nArea == 3) {
    OnHeaderCheckBoxClick(nColumn);
    return;
  }
  if (nArea == 2) {
    OnHeaderMenuButtonClick(nColumn, CRect());
    return;
  }
  CBCGPGridCtrl::OnHeaderClick(nColumn, pt, nArea);
}

BOOL CBCGPGridCtrlMid::OnHeaderCheckBoxClick(int nColumn) {
  if (const LRESULT veto = SendToOwner(BCGM_GRID_HEADERCHECKBOX_CLICK, static_cast<LPARAM>(nColumn))) return static_cast<BOOL>(veto);
  m_columnsInfo.SetCheckBoxState(m_columnsInfo.GetCheckBoxState() == 1 ? 0 : 1);
  Invalidate(FALSE);
  return static_cast<BOOL>(SendToOwner(BCGM_GRID_HEADERCHECKBOX_CLICK_END, static_cast<LPARAM>(nColumn)));
}

void CBCGPGridCtrlMid::OnRowCheckBoxClick(CBCGPGridRow* pRow) {
  auto* row = dynamic_cast<CBCPGridRowMid*>(pRow);
  if (!row || !GetNotifyTarget()) return;
  row->SetCheck(!row->GetCheck());
  SendToOwner(BCGM_GRID_ROW_CHECKBOX_CLICK, reinterpret_cast<LPARAM>(pRow));
  InvalidateRow(pRow);
}

BOOL CBCGPGridCtrlMid::HasHeaderMenuButton(int nColumn) const {
  if (nColumn < 0 || nColumn >= GetColumnCount()) return FALSE;
  return GetColumnsInfo().GetColumnHeaderFilter(nColumn);
}

// ---- rows, heights, editing ------------------------------------------------------------------------------

CString CBCGPGridCtrlMid::GetRowHeaderText(CBCGPGridRow* pRow) {
  CString text;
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
  int height = static_cast<int>(tm.tmHeight) + 2 * 2;
  if (m_bMinRowHeight) height = std::max(height, m_nMinRowHeight);
  m_nRowHeight = m_nLargeRowHeight = m_nBaseHeight = height;
  m_nButtonWidth = m_bSecondHeight ? m_nSecondHeight : height;
  m_nPrintRowHeight = m_nPrintLargeRowHeight = height;
}

DWORD CBCGPGridCtrlMid::OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason) {
  if (m_bSelectAllOnEdit && !(dwReason & (BeginEdit_Char | BeginEdit_Clear))) return SelMode_SelectAll;
  return CBCGPGridCtrl::OnInplaceEditSetSel(pCurItem, dwReason);
}

BOOL CBCGPGridCtrlMid::OpenListByKey(UINT nKey) {
  CBCGPGridRow* row = GetCurSel();
  if (!row || !row->IsEnabled()) return FALSE;
  SetBeginEditReason(BeginEdit_Keyboard | (nKey == VK_DOWN ? BeginEdit_Down : BeginEdit_Right));
  CBCGPGridItem* item = GetCurSelItem(row);
  if (item && (item->GetFlags() & CBCGPGridItem::FlagHasList) && EditItem(row)) {
    item->DoClickButton(CPoint(-1, -1));
    if (auto* edit = dynamic_cast<CEdit*>(GetInPlaceEditWnd())) {
      if (OnInplaceEditSetSel(item, GetBeginEditReason()) & SelMode_SelectAll) edit->SetSel(0, -1);
    }
  }
  return TRUE;
}

BOOL CBCGPGridCtrlMid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT) &&
      OpenListByKey(static_cast<UINT>(pMsg->wParam)))
    return TRUE;
  return CBCGPGridCtrl::PreTranslateMessage(pMsg);
}

/*
 * Reads and writes grid rows by field key and builds the pop-up cells for them. The key lookups
 * are const but hand the grid on through Self(), which gives the input-grid functions a non-const
 * pointer. The setters test ValueItem first and return FALSE for an unknown key, so a caller can
 * tell a missing field from a written one. The Make functions return a new cell that the caller
 * owns.
 */
#include "MultiInputGrid.h"

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DlgPopupDateTime.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemEx.h"
#include "GridPopupDlgItemUserDlg.h"

// An index without a row, or a row without a key cell, gives an empty key.
CString CMultiInputGrid::KeyOfRow(int row) const {
  CBCGPGridRow* gridRow = GetRow(row);
  CBCGPGridItem* item = gridRow ? gridRow->GetItem(KeyColumn) : nullptr;
  return item ? item->GetLabel() : CString();
}

int CMultiInputGrid::FindRowByKey(const CString& key) const {
  CBCGPGridRow* row = FindInputGridRow(Self(), key);
  return row ? row->GetRowIndex() : -1;
}

BOOL CMultiInputGrid::IsFieldShown(const CString& key) const {
  CBCGPGridRow* row = FindInputGridRow(Self(), key);
  return row && row->IsItemVisible();
}

// Both flags must agree: a cell that allows editing but is read-only counts as not editable, as
// does a missing one.
BOOL CMultiInputGrid::IsFieldEditable(const CString& key) const {
  CBCGPGridItem* item = ValueItem(key);
  return item && item->IsAllowEdit() && !item->IsReadOnly();
}

BOOL CMultiInputGrid::IsFieldRequired(const CString& key) const {
  return IsInputGridRowRequired(FindInputGridRow(Self(), key));
}

CBCGPGridItem* CMultiInputGrid::ValueItem(const CString& key) const { return GetInputGridValueItem(Self(), key); }

CString CMultiInputGrid::GetInputValue(const CString& key) const { return GetInputGridValue(Self(), key); }

BOOL CMultiInputGrid::SetInputValue(const CString& key, const CString& text) {
  if (!ValueItem(key)) return FALSE;
  SetInputGridValue(this, key, text);
  return TRUE;
}

// The comparison is made on the rounded text, so 2.001 over a cell showing "2.00" counts as
// unchanged and returns TRUE without a write.
BOOL CMultiInputGrid::SetInputDouble(const CString& key, double value) {
  CString text;
  text.Format(u"%.2f", value);
  // The same text again changes nothing and draws nothing.
  if (ValueItem(key) && GetInputValue(key) == text) return TRUE;
  return SetInputValue(key, text);
}

BOOL CMultiInputGrid::SetInputOptions(const CString& key, const std::vector<CString>& options) {
  if (!ValueItem(key)) return FALSE;
  SetInputGridOptions(this, key, options);
  return TRUE;
}

std::vector<CString> CMultiInputGrid::GetInputOptions(const CString& key) const {
  std::vector<CString> options;
  CBCGPGridItem* item = ValueItem(key);
  if (!item) return options;
  for (int i = 0; i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
  return options;
}

std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeStaffPopupItem(BOOL manage,
                                                                   std::function<void(UINT_PTR, LPARAM)> onCommand,
                                                                   std::function<int(UINT_PTR, LPARAM)> rowProvider) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879, 1);
  // Row loading is switched off here because the rows come from rowProvider, set below.
  item->m_bLoadRows = FALSE;
  // The same flag goes in twice, so the two options are on or off together.
  item->SetPopupOptions(manage, manage, std::move(onCommand));
  item->SetPopupCallback(std::move(rowProvider));
  return item;
}

// Unlike the staff cell, this one keeps the item's row loading as constructed and sets no
// callback.
std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeOrderPopupItem() {
  return std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), 879, 1);
}

std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeDatePopupItem() {
  return std::make_unique<CBCGPGridPopupDlgItem_Ex1>(CString(), RUNTIME_CLASS(CDlgPopupDateTime), 1202, 0, 0);
}

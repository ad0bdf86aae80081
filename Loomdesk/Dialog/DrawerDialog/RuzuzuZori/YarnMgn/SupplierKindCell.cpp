/*
 * Builds the supplier cell and later reads the pick made in it. The callback fills the pop-up's
 * rows when they are asked for, and the pick comes back as a message whose record points at the
 * cell.
 */
#include "SupplierKindCell.h"

#include "BCGPGridRow.h"
#include "DBSupplierMgn.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"

std::unique_ptr<CGridPopupDlgItemUserDlg> NewSupplierKindCell(const CString& kind) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_Supplier), 879, 1);
  item->SetShowField(u"cSupplierName");
  item->SetKeyField(u"cSupplierName");
  item->m_bLoadRows = FALSE;
  // `kind` is captured by value, so the callback doesn't depend on the caller's string still
  // existing.
  item->SetPopupCallback([kind](UINT_PTR target, LPARAM) {
    auto* rows = reinterpret_cast<GridTableMap*>(target);
    if (!rows) return 0;
    CDBSupplierMgnList::GetShared()->ToTableRows(*rows, kind, 0);
    return static_cast<int>(rows->size());
  });
  return item;
}

BOOL PickedSupplierCode(WPARAM wParam, LPARAM lParam, UINT gridId, const CString& key, CString& code) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!picked || static_cast<UINT>(wParam) != gridId) return FALSE;
  auto* item = dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem);
  CBCGPGridRow* row = item ? item->GetParentRow() : nullptr;
  // The column count is tested before the key cell is fetched; the key comparison ignores case.
  if (!row || row->GetItemCount() <= kInputGridKeyColumn ||
      row->GetItem(kInputGridKeyColumn)->FormatItem().CompareNoCase(key) != 0)
    return FALSE;
  const auto found = item->m_mapPickedRow.find(u"cSupplierCode");
  code = found == item->m_mapPickedRow.end() ? CString() : found->second.m_strText;
  return TRUE;
}

/*
 * Sets up rows of an entry grid: it picks the order dialog for a document kind, builds a header
 * row by its field and makes cells read-only.
 */
#include "StockEntryRows.h"

#include <memory>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBGridFieldSet.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"

CRuntimeClass* StockOrderPicker(int kind) {
  switch (kind) {
    case 1:
      return RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Ck);
    case 2:
      return RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Fahuo);
    case 3:
      return RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Tuihuo);
    // Kind 0 and any unknown kind end here.
    default:
      return RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Rk);
  }
}

void InitStockHeaderRow(CBCGPGridRow* row, const CDBGridFieldSet& field, BOOL loadCustomerRows) {
  // The field's key chooses the branch, not its shown name; any non-zero MustFill makes the row
  // required.
  const CString& key = field.FieldName;
  const BOOL required = field.MustFill != 0;
  if (key == u"cCangKu") {
    const long long category = EnsureInputGridTreeCategory(u"仓库列表");
    InitInputGridDictionaryRow(row, field.ShowName, key, static_cast<int>(category), 0, required);
  } else if (key == u"cCode") {
    InitInputGridRow(row, field.ShowName, key, TRUE, FALSE, required);
  } else if (key == u"cCusCode") {
    auto picker = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_FaDanFang), 879, 1);
    if (loadCustomerRows) picker->m_bLoadRows = TRUE;
    // The unique_ptr owns the picker until release hands over the raw pointer, so its options have
    // to be set before this call.
    InitInputGridTextRow(row, field.ShowName, key, picker.release(), FALSE, TRUE, required);
  } else {
    InitInputGridRow(row, field.ShowName, key, FALSE, TRUE, required);
  }
}

void LockCaptionAndKey(CBCGPGridRow* row) {
  for (int column : {0, kInputGridKeyColumn}) {
    // A row without the cell is skipped.
    if (CBCGPGridItem* item = row->GetItem(column)) {
      item->SetReadOnly(TRUE);
      item->AllowEdit(FALSE);
    }
  }
}

#include "SupplierKindCell.h"

#include "DBSupplierMgn.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"

std::unique_ptr<CGridPopupDlgItemUserDlg> NewSupplierKindCell(const CString& kind) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_Supplier), 879, 1);
  item->SetShowField(u"cSupplierName");
  item->SetKeyField(u"cSupplierName");
  item->m_bLoadRows = FALSE;
  item->SetPopupCallback([kind](UINT_PTR target, LPARAM) {
    auto* rows = reinterpret_cast<GridTableMap*>(target);
    if (!rows) return 0;
    CDBSupplierMgnList::GetShared()->ToTableRows(*rows, kind, 0);
    return static_cast<int>(rows->size());
  });
  return item;
}

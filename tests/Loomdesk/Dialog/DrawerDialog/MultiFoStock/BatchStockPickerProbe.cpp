/*
 * Reads and empties the static filters the order and style pickers keep between openings, and
 * lists the orders a picker's query gives for its filter. It also opens a cell's real pop-up,
 * copies one column and closes it unpicked. The filters are static members, so what one test
 * leaves is still there for the next until ClearBatchStockPickers runs.
 */
#include "BatchStockPickerProbe.h"

#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "EditPopupDlgs.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"
#include "WaitUntil.h"

BatchStockPickerState ReadBatchStockPickers(int kind) {
  BatchStockPickerState state;
  GridTableMap rows;
  CDBWeavingOrderRdList orders;
  if (kind == 1) {
    state.filter = CEditPopupDlg_WeaveOrder_Ck::s_strCangku;
    orders.RequestStockOutPickTableRows(state.filter, rows, CString());
  } else if (kind == 2) {
    state.filter = CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode;
    orders.RequestShipPickTableRows(state.filter, rows, CString());
  } else {
    // Any kind other than 1 or 2 lands here, not just 3.
    state.filter = CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode;
    orders.RequestReturnPickTableRows(state.filter, rows, CString());
  }
  state.styleWarehouse = CEditPopupDlg_MultiKuanhao::s_strCangku;
  // A row without a cWeaveOrder cell is skipped, so orders can be shorter than the row table.
  for (const auto& [number, row] : rows)
    if (const auto cell = row.find(u"cWeaveOrder"); cell != row.end()) state.orders.push_back(cell->second.m_strText);
  return state;
}

void ClearBatchStockPickers() {
  CEditPopupDlg_WeaveOrder_Ck::s_strCangku.Empty();
  CEditPopupDlg_MultiKuanhao::s_strCangku.Empty();
  CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode.Empty();
  CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode.Empty();
}

std::vector<CString> PickCellCandidates(CBCGPGridItem* item, const CString& field) {
  std::vector<CString> texts;
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell) return texts;
  cell->OnClickButton(CRect(loom::grid::PopupButtonArea(*cell)).CenterPoint());
  auto* dlg = dynamic_cast<CEditPopupDlg*>(cell->GetPopupDlg());
  if (!dlg) return texts;
  // Lets events queued by the click run before the rows are read.
  loom::testing::PumpEvents();
  GridTableMap rows;
  if (dlg->GetPanel()) dlg->GetPanel()->GetTableData(rows);
  for (const auto& [key, row] : rows)
    if (const auto found = row.find(field); found != row.end()) texts.push_back(found->second.m_strText);
  dlg->ClosePopup(CString(), FALSE, CString());
  // Returns only once the cell has let go of the pop-up, so that the next click does not meet a
  // closing one.
  loom::testing::WaitUntil([&] { return cell->GetPopupDlg() == nullptr; });
  return texts;
}

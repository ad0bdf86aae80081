#include "BatchStockPickerProbe.h"

#include "DBWeavingOrderRd.h"
#include "EditPopupDlgs.h"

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
    state.filter = CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode;
    orders.RequestReturnPickTableRows(state.filter, rows, CString());
  }
  state.styleWarehouse = CEditPopupDlg_MultiKuanhao::s_strCangku;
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

// The entry grids of the stock documents (kinds 0 入库, 1 出库, 2 发货, 3 退货) that the batch stock
// page and 收发管理 both fill.
#pragma once

#include "WinTypes.h"

class CBCGPGridRow;
class CDBGridFieldSet;
struct CRuntimeClass;

// The order picker of the kind's 加工单号 cell.
CRuntimeClass* StockOrderPicker(int kind);
// A header row of the field: 仓库 from the 仓库列表 dictionary, the document number shown only, the
// customer picked among the customers (their rows loaded on opening when asked), any other typed in.
void InitStockHeaderRow(CBCGPGridRow* row, const CDBGridFieldSet& field, BOOL loadCustomerRows);
// The row's caption and key cannot be edited.
void LockCaptionAndKey(CBCGPGridRow* row);

/*
 * Registers the batch stock page and a handler that opens the board detail dialog modally with the
 * style number from the request.
 */
#include "MultiFoStockPages.h"

#include "AreaWindows.h"
#include "DlgKanBangModeDetail.h"
#include "DlgTabMultiForStock.h"
#include "FunctionPageCache.h"

void RegisterMultiFoStockPages() {
  LOOM_REGISTER_PAGE(CDlgTabMultiForStock);
  // 看板模式明细 of the stock query's cards.
  RegisterAreaWindow<StockBoardDetailWindow>([](CWnd* parent, StockBoardDetailWindow& request) -> INT_PTR {
    CDlgKanBangModeDetail detail(parent);
    detail.m_strStyleNo = request.styleNo;
    return detail.DoModal();
  });
}

// The batch stock page's loads of an order's or a style's colours and sizes, its lookups of
// ordered, booked and stock pieces, the summary line and the entered totals.
#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "DBMultiInput.h"
#include "DBSFMgnRecord.h"
#include "DlgTabMultiForStock.h"
#include "InputGrid.h"
#include "MultiForStockEntry.h"
#include "StandardResult.h"

// ---- loads -------------------------------------------------------------------------------------

namespace {

// Without an answer the entry table stays as it is: said, and FALSE.
BOOL Answered(const CStandardResult* reply) {
  if (reply) return TRUE;
  ShowTipPopup(u"网络异常", 1, 2);
  return FALSE;
}

}  // namespace

void CDlgTabMultiForStock::LoadOrderDetail(const CString& orderCode, int bIncludeZero) {
  if (orderCode.IsEmpty()) return;
  // The order's cells are shown afresh: so are their done counts at the next scan.
  m_doneKept.Forget();
  const std::unique_ptr<CStandardResult> reply = CDBMutltiInputTextData::RequestOrderCells(orderCode, bIncludeZero);
  if (!Answered(reply.get())) return;
  CDBWeavingOrderDetailList rows;
  // The sizes are cleared only after an answer has come, so after a failed request they still
  // match the columns on show.
  m_setSizes.clear();
  // The order total is stored before FillEntryGrid runs, because that call ends by writing the
  // summary line from it.
  m_nOrderTotal = GroupOrderCells(reply.get(), rows, m_setSizes);
  FillEntryGrid(m_setSizes, rows);
}

void CDlgTabMultiForStock::LoadColourSizeList(const CString& styleNo, const CString& warehouse) {
  const std::unique_ptr<CStandardResult> reply = CDBMultiInputColorSizeData::RequestColorSizes(styleNo, warehouse);
  if (!Answered(reply.get())) return;
  CDBWeavingOrderDetailList rows;
  // A style on its own has no ordered count, so the total is set to 0 and the summary does not
  // show the figure of an earlier order.
  m_nOrderTotal = 0;
  m_setSizes.clear();
  StyleColourRows(reply.get(), SizeOrder(), rows, m_setSizes);
  FillEntryGrid(m_setSizes, rows);
}

// Works from m_strCurOrderCode, not from the cCode cell. The line fields are refreshed first, then
// the colour and size table is rebuilt, which discards typed counts.
void CDlgTabMultiForStock::ReloadCurrentOrder(int) {
  ApplyOrderToLineFields(m_strCurOrderCode);
  LoadOrderDetail(m_strCurOrderCode, 1);
}

// ---- lookups -----------------------------------------------------------------------------------

int CDlgTabMultiForStock::GetOrderQuantity(const CString& mainName, const CString& mainInfo, const CString& matchName,
                                           const CString& matchInfo, const CString& size) {
  // The order's cells are requested again on each call and then narrowed to one colour pair and
  // size, so calling this for many cells costs one request each.
  const std::unique_ptr<CStandardResult> reply = CDBMutltiInputTextData::RequestOrderCells(OrderValue(u"cCode"), 0);
  return OrderQuantityOf(reply.get(), {mainName, mainInfo, matchName, matchInfo}, size, m_settings.m_bIgnoreSize);
}

int CDlgTabMultiForStock::GetOrderDoneCount() {
  const CString order = OrderValue(u"cCode");
  // Without an order there is nothing to count, so 0 is returned and no request is made.
  if (order.IsEmpty()) return 0;
  // The order's done count follows the stock: verified lines only.
  const std::unique_ptr<CStandardResult> reply =
      CDBMutltiInputTextData::RequestBookedPieces(order, m_strDocType, CString(), 0);
  return BookedPiecesOf(reply.get(), m_nUnsentTotal);
}

int CDlgTabMultiForStock::GetStockPieces(const CString& mainName, const CString& matchName, const CString& size,
                                         const CString& warehouse, const CString& style) {
  // Document types FH and TH look at stock per warehouse. The same flag shapes the request and the
  // reading of the reply, so the two uses have to change together.
  const BOOL perWarehouse = m_strDocType == u"FH" || m_strDocType == u"TH";
  const std::unique_ptr<CStandardResult> reply =
      CDBMutltiInputTextData::RequestStockPieces(mainName, matchName, size, warehouse, style, perWarehouse ? 1 : 0);
  return StockPiecesOf(reply.get(), perWarehouse);
}

// The results come back through pieces and weight; the return value is 1 in every case and tells
// nothing about the reply. Warehouse, style and order are taken from the input grids at the time
// of the call, so changing those changes the answer.
int CDlgTabMultiForStock::GetDoneCountAndWeight(const CString& mainName, const CString& matchName, const CString& size,
                                                int includeUnchecked, int& pieces, double& weight) {
  CDBMutltiInputTextData::DoneQuery query;
  query.cMainClrName = mainName;
  query.cMatchClrName = matchName;
  query.cChiMa = size;
  query.cCangku = HeaderValue(u"cCangKu");
  query.cKuanhao = OrderValue(u"cKuanhao");
  query.cType = m_strDocType;
  query.cCode = OrderValue(u"cCode");
  query.bIncludeUnCheck = includeUnchecked;
  // Only CK and RK documents ask for the warehouse to be taken into account.
  query.bIncludeCangKu = m_strDocType == u"CK" || m_strDocType == u"RK" ? 1 : 0;
  query.bIgnoreSize = m_settings.m_bIgnoreSize ? 1 : 0;
  const std::unique_ptr<CStandardResult> reply = CDBMutltiInputTextData::RequestDoneWeight(query);
  DoneCountAndWeightOf(reply.get(), pieces, weight);
  return 1;
}

void CDlgTabMultiForStock::UpdateSummaryLine(BOOL withCell, const CString& colour, const CString& size, int stock,
                                             int booked) {
  // The done count is requested on every call, even when only the order part is shown, so each
  // update of the line costs a request.
  const int done = GetOrderDoneCount();
  SetDlgItemText(IDC_STOCK_SUMMARY,
                 StockSummaryLine(m_nOrderTotal, m_strKindWord, done, withCell, colour, size, stock, booked));
}

void CDlgTabMultiForStock::EntryCellSelected(int rowKey, int column) {
  if (!m_gridEntry) return;
  const CString warehouse = HeaderValue(u"cCangKu");
  const CString style = OrderValue(u"cKuanhao");
  // No cell is selected, so the line shows the order's figures without the colour and stock part.
  if (rowKey < 0 || column < 0) {
    UpdateSummaryLine(FALSE, CString(), CString(), 0, 0);
    return;
  }
  const CString field = m_gridEntry->GetColumnFieldId(column);
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  const auto found = rows.find(rowKey);
  if (found == rows.end()) return;
  const CString main = CountCellText(found->second, u"MainColor");
  const CString match = CountCellText(found->second, u"MatchColor");
  CString size;
  CString sizeText;
  if (m_settings.m_bIgnoreSize) {
    // With sizes ignored only the two all-sizes columns have figures to show. Selecting another
    // column leaves the summary as it was.
    if (field.CompareNoCase(u"nAllJianshu") != 0 && field.CompareNoCase(u"fAllWeight") != 0) return;
    sizeText = u"不分尺";
  } else {
    // Either the pieces or the weight column of a size selects that size. A colour column matches
    // none and leaves the line unchanged.
    BOOL matched = FALSE;
    for (const CString& s : m_setSizes) {
      if (field.CompareNoCase(PiecesKey(s)) == 0 || field.CompareNoCase(WeightKey(s)) == 0) {
        size = s;
        matched = TRUE;
        break;
      }
    }
    if (!matched) return;
    sizeText = size;
  }
  const int stock = GetStockPieces(main, match, size, warehouse, style);
  int booked = 0;
  double weight = 0.0;
  // The 0 leaves unchecked records out of the booked figure, unlike the lower limit in
  // EntryCellEdited, which includes them.
  GetDoneCountAndWeight(main, match, size, 0, booked, weight);
  UpdateSummaryLine(TRUE, main, sizeText, stock, booked);
}

LRESULT CDlgTabMultiForStock::OnEntryCellSelectedMsg(WPARAM wParam, LPARAM lParam) {
  if (!m_gridEntry || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_gridEntry.get()) return 0;
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!cell || cell->nRow < 0) {
    // A missing cell or a negative row is passed on as -1, -1, which brings back the plain order
    // summary.
    EntryCellSelected(-1, -1);
    return 0;
  }
  CBCGPGridRow* gridRow = m_gridEntry->GetGrid()->GetRow(cell->nRow);
  // The summary looks rows up by data key, so the shown position is turned into the row's id where
  // a row object exists.
  EntryCellSelected(gridRow ? static_cast<int>(gridRow->GetRowId()) : cell->nRow, cell->nColumn);
  return 0;
}

// Before the grid is made the table counts as empty. The leading :: below is needed to reach the
// free function, since the member of the same name would otherwise hide it.
int CDlgTabMultiForStock::IsEntryTableEmpty() const {
  if (!m_gridEntry) return 1;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  return ::IsEntryTableEmpty(rows, m_setSizes, m_settings.m_bIgnoreSize);
}

// Reads the counts from the grid itself, so cell changes have to be written there first. The total
// is shown on the page even when the amount field is not configured.
void CDlgTabMultiForStock::UpdateEntryTotals() {
  if (!m_gridEntry) return;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  const int total = EntryTotal(rows, m_setSizes, m_settings.m_bIgnoreSize);
  // Money in two places, whatever number kind the field's setting gives the cell.
  const CString amount = EntryAmountText(EntryNumber(OrderValue(u"fPriceSingle")), total);
  if (FindInputGridRow(&m_gridOrder, u"fPrice")) SetInputGridValue(&m_gridOrder, u"fPrice", amount);
  CString text;
  text.Format(u"%d", total);
  SetDlgItemText(IDC_STOCK_TOTAL, text);
}

void CDlgTabMultiForStock::OnBnClickedInputUnstocked() {
  if (OrderValue(u"cCode").IsEmpty()) {
    ShowColoredTip(u"请输入加工单号！", kTipRed, 2);
    return;
  }
  // The pieces go into the count table: the scan list in its place would hide what is saved.
  if (!m_settings.m_bShowJianshu) RunOption(ID_STOCK_SHOW_JIANSHU);
  CDBSFMgnRecordsList unsent;
  unsent.RequestUnsentNum(m_strCurOrderCode, m_strDocType);
  // The unsent pieces go into columns per size, so with sizes ignored there is no column to fill.
  if (m_settings.m_bIgnoreSize || !m_gridEntry) return;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  for (POSITION pos = unsent.GetHeadPosition(); pos != nullptr;) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(unsent.GetNext(pos));
    if (!line) continue;
    for (const auto& [key, row] : rows) {
      // All four colour texts have to be equal for a row to take the line. A line whose colours
      // are not in the table is passed over, and no row is added for it.
      if (CountCellText(row, u"MainColor") != line->cMainClrName ||
          CountCellText(row, u"MainColorInfo") != line->cMainClrInfo ||
          CountCellText(row, u"MatchColor") != line->cMatchClrName ||
          CountCellText(row, u"MatchColorInfo") != line->cMatchClrInfo)
        continue;
      // An order booked beyond its count has nothing left, not a negative count.
      CString text;
      // A remainder of 5 is written as 5, one of -3 as 0.
      text.Format(u"%d", std::max(0, line->nunSend));
      m_gridEntry->SetCellText(text, static_cast<int>(key), PiecesKey(line->cChiMa));
    }
  }
  // One recalculation after all cells are written is enough, as it sums the whole table.
  UpdateEntryTotals();
}

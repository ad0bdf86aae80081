/*
 * Fetches one page of a process's rows from the service and turns rows into grid cells.
 * RunGridRequest joins the orders into a filter, asks for the count and then for the page, and
 * sends the parsed rows to the window. The window's side builds the table from them through
 * TableOf and RowCells. The functions share no state, so everything travels in the request, the
 * reply and the arguments.
 */
#include "FZDGridRows.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "DBProductionProgress.h"
#include "StandardResult.h"
#include "WinMessages.h"

namespace fzdgrid {

// An empty list gives an empty filter, which stands for all orders. The trim removes every
// trailing comma, so an empty last entry leaves no trace.
CString JoinOrders(const std::vector<CString>& orders) {
  CString joined;
  for (const CString& order : orders) joined += order + u",";
  joined.TrimRight(u',');
  return joined;
}

int PageCount(int nCount, int nPageRows) {
  // The guard also prevents a division by zero. Otherwise 30 records at 15 a page give 2 pages,
  // and 31 give 2 + 1 = 3.
  if (nCount <= 0 || nPageRows <= 0) return 1;
  return nCount / nPageRows + (nCount % nPageRows != 0 ? 1 : 0);
}

std::vector<FZDGridRow> ReadRows(CStandardResult* pReply) {
  std::vector<FZDGridRow> rows;
  if (!pReply || !pReply->ParseData()) return rows;
  const int count = pReply->GetDataArray();
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    FZDGridRow row;
    row.cWeaveOrder = pReply->GetItemString(i, u"cWeaveOrder");
    row.cMainClrName = pReply->GetItemString(i, u"cMainClrName");
    row.cMainClrInfo = pReply->GetItemString(i, u"cMainClrInfo");
    row.cMatchClrName = pReply->GetItemString(i, u"cMatchClrName");
    row.cMatchClrInfo = pReply->GetItemString(i, u"cMatchClrInfo");
    row.cChiMa = pReply->GetItemString(i, u"cChiMa");
    row.nQuantity = pReply->GetItemInt(i, u"nQuantity");
    row.nRecv = pReply->GetItemInt(i, u"nRecv");
    row.nTotalQuantity = pReply->GetItemInt(i, u"nTotalQuantity");
    row.nRework = pReply->GetItemInt(i, u"nRework");
    row.nSend = pReply->GetItemInt(i, u"nSend");
    row.cName = pReply->GetItemString(i, u"cName");
    row.cCusName = pReply->GetItemString(i, u"cCusName");
    row.cKuanhao = pReply->GetItemString(i, u"cKuanhao");
    rows.push_back(std::move(row));
  }
  return rows;
}

// With 100 pieces in total, 60 from the previous process, 50 received, 5 reworked and 40 sent,
// WeavPending is 50, UReciveNum is 60 - 45 = 15 and nUnSend is 20.
GridRowMap RowCells(const FZDGridRow& row) {
  const std::vector<int> colour =
      row.nQuantity == 0 ? std::vector<int>{static_cast<int>(kFZDNothingBeforeColour)} : std::vector<int>{};
  GridRowMap cells;
  const auto text = [&](const char16_t* field, const CString& value) {
    GridRowSetCell(cells, field, value, 0, 0, colour);
  };
  const auto number = [&](const char16_t* field, int value) {
    CString formatted;
    formatted.Format(u"%d", value);
    text(field, formatted);
  };
  text(u"cWeaveOrder", row.cWeaveOrder);
  text(u"cMainClrName", row.cMainClrName);
  text(u"cMainClrInfo", row.cMainClrInfo);
  text(u"cMatchClrName", row.cMatchClrName);
  text(u"cMatchClrInfo", row.cMatchClrInfo);
  text(u"Size", row.cChiMa);
  number(u"WeavNum", row.nTotalQuantity);
  number(u"PrevFinish", row.nQuantity);
  number(u"ReciveNum", row.nRecv);
  number(u"WeavPending", row.nTotalQuantity - row.nRecv);
  // Reworked pieces count as not yet received. The inner limit stops a rework above the receipts
  // from inflating the result: 10 finished, 2 received and 5 reworked give 10, not 13. The outer
  // limit gives 0 when more was received than finished.
  number(u"UReciveNum", std::max(0, row.nQuantity - std::max(0, row.nRecv - row.nRework)));
  number(u"nRework", row.nRework);
  number(u"nSend", std::max(0, row.nSend));
  number(u"nUnSend", std::max(0, row.nQuantity - row.nSend));
  text(u"cName", row.cName);
  text(u"cCusName", row.cCusName);
  text(u"cKuanhao", row.cKuanhao);
  return cells;
}

GridTableMap TableOf(const std::vector<FZDGridRow>& rows) {
  GridTableMap table;
  std::int64_t key = 0;
  for (const FZDGridRow& row : rows) table[key++] = RowCells(row);
  return table;
}

void RunGridRequest(const tagFZDGridRequest& request) {
  const CString filter = JoinOrders(request.orders);
  const int process = static_cast<int>(request.nProcessID);
  const std::unique_ptr<CStandardResult> counted = CDBProductionProgress::RequestGridCount(filter, process);
  // A missing or non-numeric count becomes 0, which PageCount turns into one page.
  const int count = counted ? _wtoi(counted->data) : 0;
  tagFZDGridReply reply;
  reply.nPageCount = PageCount(count, request.nPageRows);
  // The process, orders and page are echoed so that the window can tell a late reply from the one
  // it awaits.
  reply.nProcessID = request.nProcessID;
  reply.orders = request.orders;
  reply.nPage = request.nPage;
  reply.rows = ReadRows(CDBProductionProgress::RequestGrid(filter, process, request.nPage, request.nPageRows).get());
  ::SendMessage(request.hPage, UM_FZD_GRID_DATA, request.nMode, reinterpret_cast<LPARAM>(&reply));
}

}  // namespace fzdgrid

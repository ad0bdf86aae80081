// The rows of the production progress grid: one element of the service's reply per order, colour
// group, size and process, the seventeen cells a row shows, and the worker that asks the service
// for one page and hands the page's rows to the page window.
#pragma once

#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "Types.h"
#include "WinTypes.h"

class CStandardResult;

// The page's rows are ready: wParam the mode of the request (1), lParam a tagFZDGridReply* valid
// during the send.
inline constexpr UINT UM_FZD_GRID_DATA = 5225;
inline constexpr WPARAM kFZDGridMode = 1;
inline constexpr COLORREF kFZDNothingBeforeColour = RGB(155, 205, 155);

struct FZDGridRow {
  CString cWeaveOrder;
  CString cMainClrName;
  CString cMainClrInfo;
  CString cMatchClrName;
  CString cMatchClrInfo;
  CString cChiMa;
  int nQuantity = 0;  // pieces finished by the previous process
  int nRecv = 0;
  int nTotalQuantity = 0;
  int nRework = 0;
  int nSend = 0;
  CString cName;
  CString cCusName;
  CString cKuanhao;
};

// One page request, owned by its worker.
struct tagFZDGridRequest {
  HWND hPage = nullptr;
  WPARAM nMode = kFZDGridMode;
  long long nProcessID = 0;
  std::vector<CString> orders;
  int nPage = 1;
  int nPageRows = 15;
};

// What the worker hands over; lives on the worker's stack during the send.
struct tagFZDGridReply {
  int nPageCount = 1;
  std::vector<FZDGridRow> rows;
  long long nProcessID = 0;
  std::vector<CString> orders;
  int nPage = 1;  // the page asked for
};

namespace fzdgrid {
// "A1,A2": each number followed by "," and the last one trimmed.
CString JoinOrders(const std::vector<CString>& orders);
// The count over the rows a page, rounded up; 1 for no rows.
int PageCount(int nCount, int nPageRows);
// The elements of a grid reply in reply order; none without a reply or an array.
std::vector<FZDGridRow> ReadRows(CStandardResult* pReply);
// The seventeen cells of a row; all green when nothing came from the previous process.
GridRowMap RowCells(const FZDGridRow& row);
// The rows numbered 0, 1, 2 ... in their order.
GridTableMap TableOf(const std::vector<FZDGridRow>& rows);
// The worker: count, page, then UM_FZD_GRID_DATA to the page (also after a failure).
void RunGridRequest(const tagFZDGridRequest& request);
}  // namespace fzdgrid

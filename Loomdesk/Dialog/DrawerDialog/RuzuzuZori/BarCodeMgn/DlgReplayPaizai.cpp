/*
 * Re-issues bundle tickets for an order and prints, previews or deletes those already re-issued.
 * GenerateTickets sends the typed counts, reloads the lower grid from the server and, if asked,
 * prints just the new tickets. Each print path ends in PrintRows, which builds the data set and
 * hands it to the print bridge. Rows are recognised by their cBarCode text, both when picking new
 * tickets and when deleting.
 */
#include "DlgReplayPaizai.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PrintLoomreportOperat.h"
#include "TableKeys.h"
#include "TicketDataSet.h"

IMPLEMENT_DYNAMIC(CDlgReplayPaizai, CDlgReplayBase)

namespace {

constexpr CTableKey kTable = tablekey::ReplayPaizai;

}  // namespace

CDlgReplayPaizai::CDlgReplayPaizai(CWnd* pParent)
    : CDlgReplayBase(IDD, u"补打牌仔", u"生成牌仔", u"生成并打印牌仔", false, pParent) {}

// Fetches the order's tickets and keeps those with bd equal to 1. The key counts kept rows only:
// tickets with bd 0, 1, 1 give the keys 0 and 1.
void CDlgReplayPaizai::BuildReissuedTicketRows(GridTableMap& rows) {
  rows.clear();
  CDBBarCodeRdList tickets;
  tickets.RequestListByWeav(m_cWeaveOrder);
  int key = 0;
  for (int i = 0; i < static_cast<int>(tickets.GetCount()); ++i) {
    const auto* ticket = static_cast<const CDBBarCodeRdData*>(tickets.GetAtIndex(i));
    if (ticket == nullptr || ticket->bd != 1) continue;
    GridRowMap& row = rows[key++];
    CString pieces;
    pieces.Format(u"%d", ticket->nQuantity);
    GridRowSetCell(row, u"cBarCode", ticket->cBarCode);
    GridRowSetCell(row, u"cChiMa", ticket->cChiMa);
    GridRowSetCell(row, u"cMainClrName", ticket->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", ticket->cMainClrInfo);
    GridRowSetCell(row, u"cMainClrCylinder", ticket->cMainClrCylinder);
    GridRowSetCell(row, u"cMatchClrName", ticket->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", ticket->cMatchClrInfo);
    GridRowSetCell(row, u"cMatchClrCylinder", ticket->cMatchClrCylinder);
    GridRowSetCell(row, u"nQuantity", pieces);
    GridRowSetCell(row, u"dDate", ticket->dDate);
  }
}

void CDlgReplayPaizai::InitReissuedGrid() {
  GridTableMap rows;
  BuildReissuedTicketRows(rows);
  InitListGrid(kTable, rows);
}

void CDlgReplayPaizai::OnBnClickedGenerate() { GenerateTickets(FALSE); }
void CDlgReplayPaizai::OnBnClickedGenerateAndPrint() { GenerateTickets(TRUE); }

// A negative answer means no usable reply, 0 a refusal and a positive one success. The typed
// counts are cleared only on success, so after the other two the user can try again without
// retyping.
BOOL CDlgReplayPaizai::GenerateTickets(BOOL bPrint) {
  ReplayCounts counts;
  if (!ReadEnteredCounts(counts)) return FALSE;
  std::vector<CString> codes;
  CString message;
  const int answer = CDBBarCodeRdData::RequestAddBdList(m_nWeavID, bPrint ? 1 : 0,
                                                        ReplayTicketBody(counts, m_mapColorGroups), codes, message);
  if (answer < 0) {
    // No answer: the tickets may have been made, so the page reloads; the counts stay.
    m_bTicketsChanged = TRUE;
    // This status belongs to the latest request, so it is read before another one is sent.
    const CString& mesg = HttpLastReplyStatus().strMesg;
    ShowTipPopup(mesg.IsEmpty() ? CString(u"网络异常，请稍后重试！") : mesg, 1, 2);
    return FALSE;
  }
  if (answer == 0) {
    ShowTipPopup(message.IsEmpty() ? CString(u"生成失败！") : message, 1, 2);
    return FALSE;
  }
  m_bTicketsChanged = TRUE;
  // The rows are fetched again because the reply brings only codes, while grid and printout need
  // whole rows.
  GridTableMap rows;
  BuildReissuedTicketRows(rows);
  ReplaceListRows(rows);
  ClearEnteredCounts();
  if (!bPrint) {
    ShowTipPopup(u"生成成功！", 0, 2);
    return TRUE;
  }
  // When the reply names no codes, they are derived from the counts. That still works after
  // ClearEnteredCounts, since counts is a separate copy of what was typed.
  if (codes.empty()) codes = ReissuedTicketCodesGuessed(counts, m_cWeaveOrder);
  GridTableMap fresh;
  int key = 0;
  // Rows holds every re-issued ticket of the order; only those with a new code are printed.
  for (const auto& [index, row] : rows)
    if (std::find(codes.begin(), codes.end(), RowText(row, u"cBarCode")) != codes.end()) fresh[key++] = row;
  ShowTipPopup(u"生成成功！正在打印中...", 0, 2);
  PrintRows(fresh, false);
  return TRUE;
}

// Gives the same text through the parameter and the return value, so PrintRows can test it in one
// expression. The order record, factory and colours are fetched for every run, so the printout
// does not use values from an earlier one.
CString CDlgReplayPaizai::BuildPrintDataSet(CString& text, const GridTableMap& rows) {
  text.Empty();
  CDBViewWeavingOrderData record;
  CDBFactoryListData factory;
  FetchPrintSources(record, factory);
  text = BuildShownDataSet([&] { return BuildReissuedTicketDataSet(m_cWeaveOrder, rows, record, factory); });
  return text;
}

void CDlgReplayPaizai::PrintRows(const GridTableMap& rows, bool preview) {
  // Ends without a message, because CheckedListRows has already shown its box when nothing was
  // checked. An empty data set below likewise already had its tip.
  if (rows.empty()) return;
  CString dataSet;
  if (BuildPrintDataSet(dataSet, rows).IsEmpty()) return;
  CString path = m_strTemplatePath;
  CString printer;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview)
    bridge->PrintPreview(path, dataSet, printer, false, nullptr, nullptr);
  else
    bridge->PrintReport(path, dataSet, printer, false, nullptr, nullptr);
}

void CDlgReplayPaizai::OnBnClickedPrint() { PrintRows(CheckedListRows(u"请勾选数据后打印", MB_OK), false); }
void CDlgReplayPaizai::OnBnClickedPreview() { PrintRows(CheckedListRows(u"请勾选数据后打印", MB_OK), true); }

// The user confirms after the selection is known, and nothing is sent on any answer but yes.
void CDlgReplayPaizai::OnBnClickedDelete() {
  const GridTableMap rows = CheckedListRows(u"请勾选数据后删除！", MB_OK | MB_ICONERROR);
  if (rows.empty()) return;
  CString list;
  for (const auto& [key, row] : rows)
    if (row.count(u"cBarCode")) list += u"'" + RowText(row, u"cBarCode") + u"',";
  list.TrimRight(u',');
  if (ShowPromptBox(u"确定删除选中数据？", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString reply;
  if (CDBBarCodeRdData::RequestDeleteByCodes(list, reply))
    ShowColoredTip(u"删除成功！", kTipBlue, 2);
  else
    ShowColoredTip(reply.IsEmpty() ? CString(u"删除失败！") : u"删除失败！" + reply, kTipRed, 2);
  // Reloaded after a failure as well, so the grid shows what the server holds and not what was
  // expected.
  GridTableMap fresh;
  BuildReissuedTicketRows(fresh);
  ReplaceListRows(fresh);
}

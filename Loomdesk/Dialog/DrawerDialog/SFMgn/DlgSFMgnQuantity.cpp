// The stock document page's answers to the quantity rule: the counts, the stock per warehouse, the
// order's customer and the automatic stock-out asked of the service; the stock-taking state; and
// the withdrawal of an automatic stock-out whose shipment was not saved.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBInventoryRecord.h"
#include "DBMultiInput.h"
#include "DBWeavingOrderDetail.h"
#include "DlgSFMgn.h"
#include "HttpHelpers.h"
#include "PageHost.h"

namespace {

// Keeps three outcomes apart: no reply leaves answered unset, a refusal has answered set but not
// ok, and a success carries the count, which may be 0.
PieceCount SFMgnCountOf(const std::unique_ptr<CStandardResult>& reply) {
  PieceCount count;
  if (!reply) return count;
  count.answered = TRUE;
  count.ok = reply->IsSuccess();
  count.mesg = reply->mesg;
  CString data = reply->data;
  // The count may come with blanks and quotes around it: "15" in quotes gives 15, and empty data
  // gives 0.
  data.Trim();
  data.Trim(u'"');
  count.count = data.IsEmpty() ? 0 : _wtoi64(data);
  return count;
}

CDBMutltiInputTextData::DoneQuery SFMgnDoneQuery(const LineQuantities& line, const CString& type, BOOL oneWarehouse,
                                                 int includeUnchecked) {
  CDBMutltiInputTextData::DoneQuery query;
  query.cMainClrName = line.main;
  query.cMatchClrName = line.match;
  query.cChiMa = line.size;
  // The warehouse and its flag below go together: without oneWarehouse the name stays empty and
  // the flag is 0, so the count is not tied to the line's warehouse.
  query.cCangku = oneWarehouse ? line.warehouse : CString();
  query.cKuanhao = line.style;
  query.cType = type;
  query.cCode = line.order;
  query.bIncludeUnCheck = includeUnchecked;
  query.bIncludeCangKu = oneWarehouse ? 1 : 0;
  query.bIgnoreSize = 0;
  return query;
}

}  // namespace

// TRUE means that booking is blocked, and the user has been told why. SaveEntryLine asks this
// first.
BOOL CDlgSFMgn::StockTakingOpen() {
  const int state = CDBInventoryRecordData::RequestCheckState();
  if (state == 1) {
    ShowTipPopup(u"正在盘点中，不可操作！", 2, 2);
    return TRUE;
  }
  // Without a known state nothing is booked: no answer, or a refusal with its message.
  if (state < 0) {
    ShowTipPopup(u"网络异常！", 2, 2);
    return TRUE;
  }
  // This looks at the last HTTP reply, so no other request may come between it and
  // RequestCheckState.
  if (HttpLastReplyRefused()) {
    const CString mesg = HttpLastReplyStatus().strMesg;
    ShowTipPopup(mesg.IsEmpty() ? CString(u"网络异常！") : mesg, 2, 2);
    return TRUE;
  }
  return FALSE;
}

// Gives the quantity rule its access to the service and to the user, so CheckLineQuantities can
// work without knowing the page. The automatic stock-out holds this pointer, so the result must
// not outlive the dialog.
QuantityServices CDlgSFMgn::MakeQuantityServices() {
  QuantityServices s;
  // Counts one cell of the order, so the dye lots and the size take part along with both colours.
  s.orderPieces = [](const LineQuantities& line) {
    return SFMgnCountOf(CDBWeavingOrderDetailData::RequestCellPiecesReply(line.order, line.main, line.mainLot,
                                                                          line.match, line.matchLot, line.size));
  };
  s.documentPieces = [](const LineQuantities& line, const CString& type, BOOL oneWarehouse, int includeUnchecked) {
    return SFMgnCountOf(
        CDBMutltiInputTextData::RequestDocumentPieces(SFMgnDoneQuery(line, type, oneWarehouse, includeUnchecked)));
  };
  // Asks for the line's own warehouse. The next service leaves the warehouse empty and gets a list
  // with one entry for each warehouse.
  s.stockPieces = [](const LineQuantities& line) {
    return SFMgnCountOf(
        CDBMutltiInputTextData::RequestStockPieces(line.main, line.match, line.size, line.warehouse, line.style, 0));
  };
  s.stockByWarehouse = [](const LineQuantities& line) -> std::optional<std::vector<WarehousePieces>> {
    const std::unique_ptr<CStandardResult> reply =
        CDBMutltiInputTextData::RequestStockPieces(line.main, line.match, line.size, CString(), line.style, 1);
    // No value means that the stock could not be read; an empty list means that the service
    // answered and named no warehouse.
    if (!reply || !reply->IsSuccess() || !reply->ParseData() || !reply->IsDataArray()) return std::nullopt;
    std::vector<WarehousePieces> list;
    for (int i = 0; i < reply->GetDataArray(); ++i)
      list.push_back({reply->GetItemString(i, u"ccangKu"), reply->GetItemInt64(i, u"njianshu")});
    return list;
  };
  s.belongsTo = [](const CString& order, const CString& customer) {
    const int belongs = CDBWeavingOrderRd::RequestCheckBelongTo(order, customer);
    if (belongs > 0) return 1;
    // Tells a real no from a missing answer: a successful or refused reply gives 0, anything else
    // -1. It depends on the last reply, so it must directly follow the request above.
    return HttpLastReplyStatus().kind == HttpReplyKind::Success || HttpLastReplyRefused() ? 0 : -1;
  };
  s.autoStockOut = [this](const LineQuantities& quantities, const CString& warehouse) {
    CDBSFMgnRecordsData line;
    // Copies m_line, so ReadEntryToRecords must have filled it before the quantity check starts.
    // The pieces come from the rule's quantities and not from the copied line.
    line.Copy(m_line);
    line.nJianshu = quantities.pieces;
    const CDBSFMgnRecordsList::AutoStockOutReply reply =
        CDBSFMgnRecordsList::RequestAutoStockOut(line, warehouse, PageHost().m_currentUser.cUserID);
    AutoStockOutMade made;
    made.booked = reply.booked;
    made.lineId = reply.lineId;
    made.documentCode = reply.documentCode;
    made.mesg = reply.mesg;
    // Shown only when the service answered, booked nothing and gave a reason; without an answer
    // nothing is shown here.
    if (!reply.booked && reply.answered && !reply.mesg.IsEmpty()) ShowColoredTip(reply.mesg, kTipRed, 2);
    return made;
  };
  s.setting = [](const CString& name, int defaultValue) { return PageHost().GetGlobalSettingInt(name, defaultValue); };
  s.ask = [](const CString& text, UINT type) { return ShowPromptBox(text, type); };
  s.tip = [](const CString& text) { ShowTipPopup(text, 2, 2); };
  return s;
}

// Undoes a stock-out whose shipment failed by deleting its line, then tells the user which of the
// two outcomes was reached.
void CDlgSFMgn::WithdrawAutoStockOut(const AutoStockOutMade& made, const CString& warehouse, int pieces,
                                     const CString& previousWarehouse) {
  CString id;
  id.Format(u"%lld", made.lineId);
  CString message;
  // Without a document code no request is sent, and the stock-out is treated as still booked.
  const BOOL withdrawn = !made.documentCode.IsEmpty() && CDBSFMgnRecordsList::RequestDeleteLines(
                                                             PageHost().m_currentUser.cUserID, u"撤回自动出库",
                                                             made.documentCode, id, PageHost().g_factoryCode, message);
  if (withdrawn) {
    m_document.cCangKu = previousWarehouse;
    // An empty former warehouse is shown as 本厂仓库, while m_document keeps the empty value.
    SetHeaderValue(u"cCangKu", previousWarehouse.IsEmpty() ? CString(u"本厂仓库") : previousWarehouse);
    ShowPromptBox(u"发货保存失败，本次没有发货，已自动出库的件数已撤回。", MB_OK);
    return;
  }
  CString text;
  // The pieces are still booked out, so the message names the document, the warehouse and the
  // count for the user to settle by hand: 30 pieces stay out until then. The header keeps the
  // stock-out's warehouse.
  text.Format(u"发货保存失败，本次没有发货，但自动出库未能撤回：出库单%s，仓库%s，%d件仍已出库，请到出库记录中处理。",
              made.documentCode.GetString(), warehouse.GetString(), pieces);
  // The log also holds the line ID, which the message to the user leaves out.
  LOG(ERROR) << "CDlgSFMgn: the automatic stock-out " << made.lineId << " of " << made.documentCode.ToUtf8()
             << " stays booked";
  ShowPromptBox(text, MB_OK);
}

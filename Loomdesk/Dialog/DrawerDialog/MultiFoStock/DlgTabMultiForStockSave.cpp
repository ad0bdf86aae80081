// 保存 of the batch stock page: the entry table's lines checked against the order and the stock
// by kind, the automatic stock-out of a shipment (withdrawn again when the shipment is not
// saved), and the document submitted.
#include <glog/logging.h>

#include <map>
#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "DBMultiInput.h"
#include "DBSFMgnRecord.h"
#include "DlgTabMultiForStock.h"
#include "GlobalSettingKeys.h"
#include "InputGrid.h"
#include "MultiForStockDocument.h"
#include "MultiForStockEntry.h"
#include "PageHost.h"
#include "StandardResult.h"

namespace {

constexpr char16_t kCheckCaption[] = u"操作失败：";
// Zero with an order named leaves a shipment to the ordered-minus-booked check in CheckDocument.
// Any other value, or a shipment without an order, goes through the automatic stock-out.
constexpr const auto& kAutoCkGlobalSetting = globalkey::AutoFinishedGoodsStock;

}  // namespace

void CDlgTabMultiForStock::SpeakFailure() { PageHost().SpeakText(u"操作失败", TRUE); }

// The box carries OK and Cancel, but the answer is dropped: the message only informs, and the
// caller refuses either way.
void CDlgTabMultiForStock::CheckMessage(const CString& text) {
  ShowMessageBox(text, kCheckCaption, MB_OKCANCEL | MB_ICONQUESTION);
}

// Passes no order figures to StockOutRefusal, so only the pieces held in the warehouse limit the
// lines. Returns 1 to go on and 0 once the user has seen the refusal; the spoken failure is left
// to the caller.
int CDlgTabMultiForStock::CheckStockPieces(const CDBSFMgnRecordsList& lines, const CString& style,
                                           const CString& warehouse) {
  CDBSFMgnRecordsList stock;
  stock.RequestStockPieces(style, warehouse);
  const CString refusal = StockOutRefusal(lines, stock, nullptr);
  if (refusal.IsEmpty()) return 1;
  CheckMessage(refusal);
  return 0;
}

// Compares the lines with the order's open pieces for the given kind. Without an order the figures
// stay empty and, as OrderRangeRefusal refuses only on a matching figure, the check passes.
int CDlgTabMultiForStock::CheckUnsentRange(const CDBSFMgnRecordsList& lines, const CString& order,
                                           const CString& type) {
  CDBSFMgnRecordsList figures;
  if (!order.IsEmpty()) figures.RequestUnsentNum(order, type);
  const CString refusal = OrderRangeRefusal(lines, figures);
  if (refusal.IsEmpty()) return 1;
  CheckMessage(refusal);
  return 0;
}

// The gate before every submit, used by the entry table and by scanning alike: 1 lets the document
// through, 0 stops it. Both lines and warehouse may be changed here. A return gets a fixed
// warehouse, and an automatic stock-out writes the warehouse it took and the stock-out ids into
// the lines, so callers must submit what comes back and not their earlier copies.
int CDlgTabMultiForStock::CheckDocument(CDBSFMgnRecordsList& lines, const CString& order, CString& warehouse,
                                        const CString& style, const CString& customer) {
  const CString& type = m_strDocType;
  if (type == u"RK" || type == u"CK") {
    if (warehouse.IsEmpty()) {
      CheckMessage(u"请选择仓库！");
      return 0;
    }
    if (type == u"RK") {
      // The test for an empty order comes first, so a receipt without an order is accepted without
      // asking for any figures.
      if (order.IsEmpty() || CheckUnsentRange(lines, order, u"RK")) return 1;
      SpeakFailure();
      return 0;
    }
    // With no order there is no not-yet-out figure to compare, which leaves the stock of the style
    // in the chosen warehouse as the only limit.
    if (order.IsEmpty()) {
      if (CheckStockPieces(lines, style, warehouse)) return 1;
      SpeakFailure();
      return 0;
    }
    // Every line against its own stock row and its own not-yet-out figure.
    CDBSFMgnRecordsList stock;
    stock.RequestStockPieces(style, warehouse);
    CDBSFMgnRecordsList figures;
    figures.RequestUnsentNum(order, type);
    const CString refusal = StockOutRefusal(lines, stock, &figures);
    if (refusal.IsEmpty()) return 1;
    SpeakFailure();
    CheckMessage(refusal);
    return 0;
  }
  if (type == u"FH") {
    if (customer.IsEmpty()) {
      CheckMessage(u"请选择客户！");
      return 0;
    }
    if (PageHost().GetGlobalSettingInt(kAutoCkGlobalSetting, 0) == 0 && !order.IsEmpty()) {
      // The allowance for a line is what was ordered less what is already booked: with 100 ordered
      // and 80 booked, a line of 20 passes and one of 21 is refused. The first line over its
      // allowance ends the check.
      for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
        const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
        const int ordered = GetOrderQuantity(line->cMainClrName, line->cMainClrInfo, line->cMatchClrName,
                                             line->cMatchClrInfo, line->cChiMa);
        int booked = 0;
        double weight = 0.0;
        GetDoneCountAndWeight(line->cMainClrName, line->cMatchClrName, line->cChiMa, 1, booked, weight);
        if (line->nJianshu > ordered - booked) {
          SpeakFailure();
          CString message;
          message.Format(u"尺码%s超出数量", line->cChiMa.GetString());
          CheckMessage(message);
          return 0;
        }
      }
      return 1;
    }
    // Reached when the setting is on, or when the shipment has no order. From here on real
    // stock-outs may be booked, so a later failure has to withdraw them.
    return AutoStockOutLines(lines, order, warehouse, style);
  }
  if (type == u"TH") {
    if (customer.IsEmpty()) {
      CheckMessage(u"请选择客户！");
      return 0;
    }
    if (!CheckUnsentRange(lines, order, u"TH")) {
      SpeakFailure();
      return 0;
    }
    // Replaces whatever warehouse the header named; the caller copies this value into the document
    // header before submitting.
    warehouse = u"本厂仓库";
    return 1;
  }
  // A kind other than the four handled above is refused without any message.
  return 0;
}

// ---- the automatic stock-out of a shipment -----------------------------------------------------

int CDlgTabMultiForStock::AutoStockOutLines(CDBSFMgnRecordsList& lines, const CString& order, CString& warehouse,
                                            const CString& style) {
  // Keeps an empty list away from chosen.back() below, which needs at least one element.
  // SaveEntryLines reports the empty document itself afterwards.
  if (lines.GetCount() == 0) return 1;
  if (!CheckUnsentRange(lines, order, u"FH")) {
    SpeakFailure();
    return 0;
  }
  // The warehouse of every line first: the first offered that holds enough and is taken.
  std::vector<CString> chosen;
  for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
    const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
    // The current warehouse and style go along with the line's colours and size; the reply is an
    // array of warehouses with their pieces.
    const std::unique_ptr<CStandardResult> reply = CDBMutltiInputTextData::RequestStockPieces(
        line->cMainClrName, line->cMatchClrName, line->cChiMa, warehouse, style, 1);
    CString taken;
    if (reply && reply->ParseData() && reply->IsDataArray()) {
      for (int e = 0; e < reply->GetDataArray() && taken.IsEmpty(); ++e) {
        // One warehouse has to cover the whole line, as a line is not split: for 30 pieces, an
        // offer of 20 is passed over and a following one of 30 qualifies.
        if (reply->GetItemInt(e, u"njianshu") < line->nJianshu) continue;
        const CString offered = reply->GetItemString(e, u"ccangKu");
        // A warehouse accepted once is remembered in the member and used again without a question,
        // for later lines as well. Answering no moves on to the next offer, and refusing every
        // offer ends as insufficient stock.
        if (offered != m_strAutoCkCangKu) {
          CString question;
          question.Format(u"是否从%s仓库自动出库？", offered.GetString());
          if (ShowPromptBox(question, MB_YESNO) != IDYES) continue;
          m_strAutoCkCangKu = offered;
        }
        taken = offered;
      }
    }
    // Nothing has been booked by this call yet, so stopping here needs no withdrawal. That is why
    // all the warehouses are settled before the first stock-out is requested.
    if (taken.IsEmpty()) {
      SpeakFailure();
      CheckMessage(u"库存不足");
      return 0;
    }
    chosen.push_back(taken);
  }
  // Then one stock-out per line; a refusal takes back those made before it.
  for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
    CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
    // The first loop pushed exactly one warehouse per line or returned, so the index of the line
    // is also the index of its warehouse.
    const CString& from = chosen[static_cast<size_t>(i)];
    const CDBSFMgnRecordsList::AutoStockOutReply reply =
        CDBSFMgnRecordsList::RequestAutoStockOut(*line, from, PageHost().m_currentUser.cUserName);
    if (!reply.booked) {
      // An answer that refuses brings its own reason; without an answer the text says that the
      // service did not respond.
      const CString why = reply.answered ? reply.mesg : CString(u"服务无应答");
      SpeakFailure();
      WithdrawAutoStockOuts(u"自动出库失败：" + why + u"\r\n本次没有发货，已自动出库的件数已撤回。");
      return 0;
    }
    // Ties the shipment line to the stock-out line made for it, and must be set before the lines
    // are submitted.
    line->nSFRecordsID = static_cast<int>(reply.lineId);
    // Noted straight after each booking, so that a refusal on a later line, or a failed submit,
    // finds everything that has to be taken back. The colours, size and pieces are kept for the
    // message shown when a withdrawal fails.
    m_autoStockOuts.push_back({reply.lineId, reply.documentCode, from, line->cMainClrName, line->cMatchClrName,
                               line->cChiMa, line->nJianshu});
  }
  // The header has room for one warehouse and gets that of the last line, even when earlier lines
  // were taken from others.
  warehouse = chosen.back();
  ShowColoredTip(u"自动出库成功！", kTipRed, 2);
  return 1;
}

// Tries to delete each noted stock-out and carries on past failures, so one that cannot be deleted
// does not keep the rest booked. Returns 1 when all are gone, after showing the given text if
// there is one. Otherwise it returns 0 and lists what is still booked, for the user to settle by
// hand.
int CDlgTabMultiForStock::WithdrawAutoStockOuts(const CString& told) {
  std::vector<AutoStockOutMade> left;
  for (const AutoStockOutMade& made : m_autoStockOuts) {
    CString id;
    id.Format(u"%lld", made.lineId);
    CString message;
    // Without a document code the deletion cannot be addressed, so the request is skipped and the
    // stock-out counts as left.
    if (made.documentCode.IsEmpty() ||
        !CDBSFMgnRecordsList::RequestDeleteLines(PageHost().m_currentUser.cUserID, u"撤回自动出库", made.documentCode,
                                                 id, PageHost().g_factoryCode, message))
      left.push_back(made);
  }
  // Emptied even when some are left: those are handed to the user below, and a later failed save
  // must not report them again.
  m_autoStockOuts.clear();
  if (left.empty()) {
    if (!told.IsEmpty()) ShowMessageBox(told, u"提示", MB_OK | MB_ICONWARNING);
    return 1;
  }
  CString list = u"本次没有发货，但以下自动出库未能撤回，请到出库记录中处理：";
  for (const AutoStockOutMade& made : left) {
    CString row;
    row.Format(u"\r\n主色%s 配色%s 尺码%s：%s仓库 %d件", made.mainColour.GetString(), made.matchColour.GetString(),
               made.size.GetString(), made.warehouse.GetString(), made.pieces);
    list += row;
  }
  LOG(ERROR) << "批量" << m_strKindCode.ToUtf8() << ": " << left.size() << " automatic stock-outs left booked";
  ShowMessageBox(list, u"提示", MB_OK | MB_ICONERROR);
  return 0;
}

// ---- the submit --------------------------------------------------------------------------------

int CDlgTabMultiForStock::SubmitDocument(const CDBSFMgnRecordsList& lines, const CString& warehouse,
                                         const CString& memo) {
  // The header is completed only now, because the check may have replaced the warehouse read from
  // the page.
  m_docHeader.cCangKu = warehouse;
  m_docHeader.cMemo = memo;
  const std::unique_ptr<CStandardResult> reply = lines.RequestSubmit(m_docHeader);
  if (!reply || !reply->IsSuccess()) {
    // A refusal (such as a document another user changed meanwhile) says why.
    ShowColoredTip(reply && !reply->mesg.IsEmpty() ? u"保存失败！" + reply->mesg : CString(u"保存失败！"), kTipRed, 2);
    // A shipment not saved ships nothing: its automatic stock-outs go back.
    if (!m_autoStockOuts.empty()) WithdrawAutoStockOuts(u"保存失败，本次没有发货，已自动出库的件数已撤回。");
    return 0;
  }
  // These stock-outs now belong to a saved shipment. Were they kept, the next failed save would
  // withdraw them too.
  m_autoStockOuts.clear();
  // The lines wait on the saved tab for their verification; only that moves the stock.
  CString tip;
  tip.Format(u"保存成功！明细在【已保存未审核】中，【审核%s】后%s", m_strKindWord.GetString(),
             m_strDocType == u"FH"   ? u"计为已发货"
             : m_strDocType == u"CK" ? u"扣减库存"
                                     : u"计入库存");
  ShowColoredTip(tip, kTipRed, 2);
  m_strCurOrderCode.Empty();
  m_strCurKuanhao.Empty();
  // A scan submits a single line, so the first id is the id of that line; CheckScannedBarcode
  // picks it up right after the submit for its record.
  m_nLastLineId = static_cast<int>(CDBSFMgnRecordsList::FirstSubmittedId(reply->data));
  return 1;
}

// Fills what all lines of a document share; colours, size, pieces and weight are added by the
// callers. The document code and the current order must already be set, since the code is copied
// and the order also selects the cached memo.
void CDlgTabMultiForStock::FillLineModel(CDBSFMgnRecordsData& model) {
  model.ID = 0;
  model.cSFMgnCode = m_strDocCode;
  model.cCode = m_strCurOrderCode;
  model.cCusCode = m_strCusCode;
  model.cType = m_strDocType;
  model.cUCode = PageHost().m_currentUser.cUCode;
  model.cKuanhao = m_strCurKuanhao;
  model.cBarCode = m_strCurBarCode;
  model.cMaker = PageHost().m_currentUser.cUserName;
  model.fPriceSingle = EntryNumber(OrderValue(u"fPriceSingle"));
  // The cache may hold an entry with an empty pointer, so both the entry and its content are
  // tested before the memo is read.
  const auto cached = m_orderCache.find(m_strCurOrderCode);
  if (cached != m_orderCache.end() && cached->second) model.cKuanMemo = cached->second->cKuanMemo;
  CString* userFields[] = {&model.cUserDefine1, &model.cUserDefine2, &model.cUserDefine3, &model.cUserDefine4,
                           &model.cUserDefine5, &model.cUserDefine6, &model.cUserDefine7, &model.cUserDefine8,
                           &model.cUserDefine9, &model.cUserDefine10};
  // Index 0 belongs to cUserDefine1 and index 9 to cUserDefine10, so the array above has to stay
  // in that order. A field without a grid item keeps the value it had.
  for (int i = 0; i < 10; ++i) {
    CString key;
    key.Format(u"cUserDefine%d", i + 1);
    if (CBCGPGridItem* item = m_gridOrder.GetSafeHwnd() ? GetInputGridValueItem(&m_gridOrder, key) : nullptr)
      GetGridItemDateText(item, *userFields[i]);
  }
}

// Saves the entry table in fixed steps: header and model, collecting, checking, submitting, then
// clearing. Returns TRUE only when the document was saved; every earlier exit leaves the table as
// entered.
BOOL CDlgTabMultiForStock::SaveEntryLines(BOOL bClearAfter) {
  CString warehouse = HeaderValue(u"cCangKu");
  const CString memo = HeaderValue(u"cMemo");
  m_docHeader.cMemo = memo;
  m_strDocCode = HeaderValue(u"cCode");
  CDBSFMgnRecordsData model;
  FillLineModel(model);
  GridTableMap rows;
  if (m_gridEntry) m_gridEntry->GetTableData(rows);
  const RecordedLookup recorded = [this](const CString& main, const CString& match, const CString& size) {
    RecordedPieces done;
    GetDoneCountAndWeight(main, match, size, 1, done.pieces, done.weight);
    return done;
  };
  CDBSFMgnRecordsList lines;
  // Input source 2 is set by a booked scan. The cells then include pieces already submitted by
  // scanning, and the lookup lets the collection take them off, so they are not booked twice.
  if (CollectEntryLines(rows, m_setSizes, m_settings.m_bIgnoreSize, model, m_nInputSource == 2 ? &recorded : nullptr,
                        lines) == EntryLinesResult::TooHeavy) {
    ShowPromptBox(u"重量数额过大，请重新检查！", MB_OK);
    return FALSE;
  }
  if (!CheckDocument(lines, m_strCurOrderCode, warehouse, m_strCurKuanhao, m_docHeader.cCusCode)) return FALSE;
  // Takes over the warehouse CheckDocument may have put in.
  m_docHeader.cCangKu = warehouse;
  if (lines.GetCount() == 0) {
    ShowColoredTip(u"当前无数据可保存！", kTipRed, 2);
    return FALSE;
  }
  if (!SubmitDocument(lines, warehouse, memo)) return FALSE;
  // Lines booked from the count table: the cells' counts are asked afresh.
  m_doneKept.Forget();
  // After scanning, the order and the entry table stay on the page even when clearing was asked
  // for.
  if (bClearAfter && m_nInputSource != 2) {
    ClearOrderGrid(TRUE);
    ClearEntryGrid();
  }
  return TRUE;
}

void CDlgTabMultiForStock::OnBnClickedSave() { SaveEntryLines(TRUE); }

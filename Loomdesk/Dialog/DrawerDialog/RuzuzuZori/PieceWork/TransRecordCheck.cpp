/*
 * Builds one send/receive record from the page's state and input cells and decides whether it may
 * be posted. The checks run in a fixed order and stop at the first that does not pass. Order
 * values go in first, input cells replace them, the mode then derives pieces or weight, and for
 * tickets the counts settle the direction. Later steps read what earlier ones wrote into the
 * record, so they cannot be swapped freely. Counts and user questions go through callbacks, and a
 * count without a value refuses the record.
 */
#include "TransRecordCheck.h"

#include <algorithm>

#include "DBBarCodeRd.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderAllData.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

namespace {

// These values leave BuildTransRecord unchanged as its result, so they must keep to the numbers
// its callers are promised.
enum Outcome { kRefused = 0, kPass = 1, kNo = -1 };

bool IsKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

// The record's text field of a user-defined, style or colour key; null for others.
CString* TextFieldOf(CDBTransceiveRecordsData& record, const CString& key) {
  // The keys count from 1 and the array from 0, so i = 0 stands for cUserDefine1. Case is ignored,
  // as in IsKey.
  for (int i = 0; i < 10; ++i) {
    CString name;
    name.Format(u"cUserDefine%d", i + 1);
    if (key.CompareNoCase(name) == 0) {
      CString* fields[] = {&record.cUserDefine1, &record.cUserDefine2, &record.cUserDefine3, &record.cUserDefine4,
                           &record.cUserDefine5, &record.cUserDefine6, &record.cUserDefine7, &record.cUserDefine8,
                           &record.cUserDefine9, &record.cUserDefine10};
      return fields[i];
    }
  }
  if (IsKey(key, u"cKuanhao")) return &record.cKuanhao;
  if (IsKey(key, u"cMainClrName")) return &record.cMainClrName;
  if (IsKey(key, u"cMainClrInfo")) return &record.cMainClrInfo;
  if (IsKey(key, u"cMainClrCylinder")) return &record.cMainClrCylinder;
  if (IsKey(key, u"cMatchClrName")) return &record.cMatchClrName;
  if (IsKey(key, u"cMatchClrInfo")) return &record.cMatchClrInfo;
  if (IsKey(key, u"cMatchClrCylinder")) return &record.cMatchClrCylinder;
  return nullptr;
}

double Real(const CString& text) { return DBLeadingReal(text); }
int Integer(const CString& text) { return DBLeadingInt(text); }

// Holds references only, so the state, the record and the callbacks must outlive Run. The order
// and ticket pointers are used without a null test; BuildTransRecord sets them beforehand.
class Checker {
 public:
  Checker(TransRecordState& state, CDBTransceiveRecordsData& record, const TransRecordCounts& counts,
          const TransRecordFeedback& feedback)
      : s(state), r(record), c(counts), f(feedback) {}

  int Run() {
    if (int o = TypeAndOperation(); o != kPass) return o;
    OrderValues();
    if (int o = HeaderChecks(); o != kPass) return o;
    if (int o = InputRows(); o != kPass) return o;
    if (int o = ByMode(); o != kPass) return o;
    // Only a ticket's direction comes from the counts. It replaces the one taken from the page's
    // check box, and must be settled before OrderTotals chooses between sent and received.
    if (s.nReceiveType == 0)
      if (int o = TicketDecides(); o != kPass) return o;
    // The piece weight is by now the input cell's if there was one, else the order's; 0 skips both
    // checks. A piece weight of 0.5 against a receipt weight of 0.3 asks the user first, and a Yes
    // still leaves the tolerance to be met.
    if (r.fUintWeight != 0.0) {
      if (r.fUintWeight > r.fReceiptWeight && !f.ask(u"收发重量小于单件重量,是否继续保存?")) return kNo;
      const auto& base = s.order->base;
      const double reference = base.fWeightSingleEnable ? base.fWeightSingle : s.order->rd.fPerWeight;
      if (f.tolerance && !f.tolerance(r.fUintWeight, reference)) return kRefused;
    }
    // Without an order there are no planned pieces to hold the record against, so it passes here.
    if (s.strOrderCode.IsEmpty()) return kPass;
    return OrderTotals();
  }

 private:
  int Refuse(const CString& text) {
    f.refuse(text);
    return kRefused;
  }
  int Ask(const CString& text) { return f.ask(text) ? kPass : kNo; }

  int TypeAndOperation() {
    r.nRecordType = s.bReceiveChecked ? 1 : 0;
    switch (s.nReceiveType) {
      case 0:
        r.nOperatype = s.bTicketFromLabel ? kOperaTypeLabel : kOperaTypeTicket;
        r.cOperatype = s.bTicketFromLabel ? u"按条码-烟治" : u"按条码";
        return kPass;
      case 1:
        r.nOperatype = kOperaTypeWeight;
        r.cOperatype = u"按重量";
        return kPass;
      case 2:
        r.nOperatype = kOperaTypePieces;
        r.cOperatype = u"按件数";
        return kPass;
      default:
        if (f.playFail) f.playFail();
        return Refuse(u"操作类型错误！");
    }
  }

  // Runs before InputRows, so that a cell for the piece weight, the waste yarn, the style or a
  // user-defined field replaces the order's value. A field without a row keeps what is set here.
  void OrderValues() {
    const auto& rd = s.order->rd;
    r.cUCode = rd.cUCode;
    CString* defines[] = {&r.cUserDefine1, &r.cUserDefine2, &r.cUserDefine3, &r.cUserDefine4, &r.cUserDefine5,
                          &r.cUserDefine6, &r.cUserDefine7, &r.cUserDefine8, &r.cUserDefine9, &r.cUserDefine10};
    for (int i = 0; i < 10; ++i) *defines[i] = rd.cUserDefine[i];
    r.fUintWeight = rd.fPerWeight;
    r.fWasteYarnWeight = rd.fWasteYarnWeight;
    r.cKuanhao = rd.cKuanhao;
    r.cKuanMemo = rd.cKuanMemo;
    r.nSeZu = s.nColorGroup;
  }

  int HeaderChecks() {
    if (s.nColorGroup < 0 && !s.strOrderCode.IsEmpty()) return Refuse(u"请选择色组！");
    // The order number on the page must still be that of the loaded order, or the values
    // OrderValues has just copied would belong to a different one.
    if (s.strOrderCode != s.order->rd.cWeaveOrder) return Refuse(u"加工单被修改，请重新录入！");
    if (s.strProcessName.IsEmpty()) return Refuse(u"工序不能为空！");
    if (!s.strOrderCode.IsEmpty()) {
      const auto& chain = s.order->processNames;
      if (chain.empty()) return Refuse(u"加工单工序方案为空！");
      if (std::find(chain.begin(), chain.end(), s.strProcessName) == chain.end()) return Refuse(u"加工单没有该工序！");
    }
    if (s.strWorkerID.IsEmpty()) return Refuse(u"工号不能为空！");
    if (!s.process) return Refuse(u"工序错误！");
    r.cProName = s.strProcessName;
    r.nProcessID = s.process->ID;
    return kPass;
  }

  // Only rows that are present are checked. In pieces mode a pieces row of 0 is refused even when
  // it is not required, and the same holds for a weight row in weight mode. In weight mode an
  // optional pieces row may be 0, because ByMode computes the pieces afterwards.
  int InputRows() {
    for (const auto& row : s.rows) {
      const CString& key = row.key;
      if (IsKey(key, u"nReceiptNum")) {
        r.nReceiptNum = Integer(row.text);
        if (r.nReceiptNum <= 0 && (row.required || s.nReceiveType == 2)) return Refuse(u"收发件数不能为0！");
      } else if (IsKey(key, u"fReceiptWeight")) {
        r.fReceiptWeight = Real(row.text);
        if (r.fReceiptWeight <= 0.0 && (s.nReceiveType == 1 || row.required)) return Refuse(u"收发重量不能为0！");
      } else if (IsKey(key, u"fWasteYarnWeight")) {
        r.fWasteYarnWeight = Real(row.text);
      } else if (IsKey(key, u"WeightReceive_fUnitWeight")) {
        r.fUintWeight = Real(row.text);
      } else if (IsKey(key, u"fUnitWeightReal")) {
        r.fUnitWeightReal = Real(row.text);
      } else if (IsKey(key, u"fUnitGongJia")) {
        r.fUnitGongJia = Real(row.text);
      } else if (IsKey(key, u"cChiMa")) {
        r.cChiMa = row.text;
      } else if (IsKey(key, u"cWeaveOrder")) {
        r.cWeaveOrder = row.text;
      } else if (IsKey(key, u"cBarCode")) {
        r.cBarCode = row.text;
      } else if (IsKey(key, u"cJihao")) {
        r.cJihao = row.text;
      } else if (IsKey(key, u"cUserID")) {
        if (int o = Worker(row.text); o != kPass) return o;
      } else if (CString* field = TextFieldOf(r, key)) {
        *field = row.text;
        if (row.required && row.text.IsEmpty()) return Refuse(u"有必填项未填！");
      }
    }
    return kPass;
  }

  // The cell holds a name, not an id. If it is still the page's worker, that id stands; otherwise
  // the names are searched without regard to case and the first match in the map's id order is
  // taken. The match is also written to the state, so the page's worker follows the cell.
  int Worker(const CString& shown) {
    r.cUserID.Empty();
    if (shown == s.strWorkerName) {
      r.cUserID = s.strWorkerID;
    } else if (s.staffNames) {
      for (const auto& [id, name] : *s.staffNames) {
        if (name.CompareNoCase(shown) != 0) continue;
        r.cUserID = s.strWorkerID = id;
        s.strWorkerName = name;
        break;
      }
    }
    if (r.cUserID.IsEmpty()) return Refuse(u"员工不存在！");
    return kPass;
  }

  int ByMode() {
    if (s.nReceiveType == 0) {
      if (r.cBarCode.IsEmpty()) return Refuse(u"条码不能为空！");
      if (r.cWeaveOrder != s.ticket->cWeaveOrder) return Refuse(u"加工单号被修改，请重新录入！");
      // A ticket scanned from a garment label is known by its product code, any other by its bar
      // code, so the cell is compared with the matching one.
      if (r.cBarCode != (s.bTicketFromLabel ? s.ticket->cProductCode : s.ticket->cBarCode))
        return Refuse(u"条码被修改，请重新录入！");
    } else if (s.nReceiveType == 1) {
      if (r.fUintWeight <= 0.0) return Refuse(u"单件重量错误！");
      // The cast drops the fraction: 12.9 at 0.5 a piece is 25.8 and gives 25 pieces. The test
      // above must come first, as it keeps the divisor above 0.
      r.nReceiptNum = static_cast<int>(r.fReceiptWeight / r.fUintWeight);
    } else {
      // The weight always follows from the pieces here, replacing one typed in: 20 pieces at 0.25
      // give 5.0.
      r.fReceiptWeight = r.nReceiptNum * r.fUintWeight;
    }
    return kPass;
  }

  int TicketDecides() {
    const auto sent = c.ticketPieces(r.cBarCode, r.cProName, 0);
    if (!sent) return Refuse(kTransCountFailed);
    // At a process with sending and receiving, a ticket goes through twice: nothing sent yet makes
    // this record a sending, something sent but nothing received makes it a receiving, and both
    // present refuse it. At other processes the record is a receiving at once and may happen a
    // single time.
    if (s.process->bSendReceive) {
      r.nRecordType = 0;
      if (*sent > 0) {
        const auto received = c.ticketPieces(r.cBarCode, r.cProName, 1);
        if (!received) return Refuse(kTransCountFailed);
        if (*received > 0) return Refuse(u"条码已收发！");
        r.nRecordType = 1;
      }
    } else {
      r.nRecordType = 1;
      const auto received = c.ticketPieces(r.cBarCode, r.cProName, 1);
      if (!received) return Refuse(kTransCountFailed);
      if (*received > 0) return Refuse(u"条码已收发！");
    }
    if (s.switches.nScanPrevNotReceivedRule == 0) {
      const auto state = c.ticketReceived(r.cBarCode, r.nProcessID);
      if (!state) return Refuse(kTransCountFailed);
      if (*state == 0) return Refuse(u"此条码上一道工序没有收回，禁止收发！");
    }
    return kPass;
  }

  int OrderTotals() {
    const auto& details = s.order->colorRows;
    if (details.IsEmpty() || r.nSeZu < 0) return Refuse(u"颜色信息与加工单不符，请重新选择色组！");
    const auto* detail = details.FindByRowNo(r.nSeZu);
    if (!detail) return Refuse(u"读取色组信息错误！");
    const auto size = detail->m_quantities.find(r.cChiMa);
    // A size that the colour row does not list counts as 0 planned, so any pieces for it exceed
    // the plan.
    const int planned = size == detail->m_quantities.end() ? 0 : Integer(size->second);
    const auto sent = c.orderPieces(s.strOrderCode, r.nSeZu, r.cChiMa, r.cProName, 0);
    const auto received = c.orderPieces(s.strOrderCode, r.nSeZu, r.cChiMa, r.cProName, 1);
    if (!sent || !received) return Refuse(kTransCountFailed);
    const bool receive = r.nRecordType == 1;
    const int done = receive ? *received : *sent;
    // With 100 planned, 90 done and 15 in this record, the excess is 90 - 100 + 15 = 5. Reaching
    // the plan exactly passes. A Yes to the question does not end the checks; the comparison with
    // the previous process or the sent pieces still follows.
    if (planned < done + r.nReceiptNum) {
      const int excess = done - planned + r.nReceiptNum;
      const CString word = receive ? u"收回" : u"发出";
      CString text;
      if (!s.switches.bAllowOverOrderTotal) {
        text.Format(u"订单总件数(%d),已%s(%d),将超出(%d),禁止操作！", planned, word.GetString(), done, excess);
        return Refuse(text);
      }
      text.Format(u"订单总件数(%d),已%s(%d),将超出(%d),是否继续?", planned, word.GetString(), done, excess);
      if (Ask(text) != kPass) return kNo;
    }
    // Pieces enter a process either by being sent or, where nothing is sent, by being received
    // directly. Both need pieces received back at the process before, except at the first process
    // of the chain, which has none before it.
    if (!receive || !s.process->bSendReceive) {
      const auto& chain = s.order->processNames;
      if (!chain.empty() && chain.front() == r.cProName) return kPass;
      const auto previous = c.previousReceived(s.strOrderCode, r.nSeZu, r.cChiMa, r.cProName);
      if (!previous) return Refuse(kTransCountFailed);
      if (*previous < r.nReceiptNum) {
        CString text;
        if (s.switches.bAllowOverPrevProcess) {
          text.Format(u"当前收发件数超过上道工序收回件数(%d),是否继续？", *previous);
          return Ask(text);
        }
        text.Format(u"当前收发件数超过上道工序收回件数(%d),禁止操作！", *previous);
        return Refuse(text);
      }
    } else if (*sent < *received + r.nReceiptNum) {
      CString text;
      // With 80 sent, 70 received and 15 in this record, 85 would be received against 80 sent.
      // Rule 2 refuses, rule 1 asks, and any other value falls through to a pass.
      if (s.switches.nRecvOverSentRule == 2) {
        text.Format(u"订单已发出件数(%d),已收回件数(%d),当前收发件数(%d),禁止操作！", *sent, *received, r.nReceiptNum);
        return Refuse(text);
      }
      if (s.switches.nRecvOverSentRule == 1) {
        text.Format(u"订单已发出件数(%d),已收回件数(%d),当前收发件数(%d),是否继续？", *sent, *received, r.nReceiptNum);
        return Ask(text);
      }
    }
    return kPass;
  }

  TransRecordState& s;
  CDBTransceiveRecordsData& r;
  const TransRecordCounts& c;
  const TransRecordFeedback& f;
};

// Reads the status of the latest reply, so it must be called directly after the request it judges,
// before another one is made. The plain integer counts need it to tell a failed request from a
// true count.
bool LastRequestAnswered() { return HttpLastReplyStatus().kind == HttpReplyKind::Success; }

}  // namespace

int BuildTransRecord(TransRecordState& state, CDBTransceiveRecordsData& record, const TransRecordCounts& counts,
                     const TransRecordFeedback& feedback) {
  // Empty objects for a page without an order or ticket, so that Checker can read through both
  // pointers.
  const CDBWeavingOrderAllDataInfo noOrder;
  const CDBBarCodeRdData noTicket;
  if (!state.order) state.order = &noOrder;
  if (!state.ticket) state.ticket = &noTicket;
  const int result = Checker(state, record, counts, feedback).Run();
  // These objects end with this function, so the state must not keep their addresses. Pointers the
  // caller set are left alone.
  if (state.order == &noOrder) state.order = nullptr;
  if (state.ticket == &noTicket) state.ticket = nullptr;
  return result;
}

CString OrderStateRefusal(const CDBWeavingOrderRd& header, BOOL bOrderNeedsAudit) {
  // The first reason that applies is the one shown: an order both finished and locked is reported
  // as finished. An unaudited order is refused only when the switch is exactly 1.
  if (!header.isChecked && bOrderNeedsAudit == 1) return u"加工单未审核！";
  if (header.isFinished) return u"加工单已完结！";
  if (header.bInvalid) return u"加工单已作废！";
  if (header.nLock) return u"加工单已锁定！";
  return CString();
}

TransRecordCounts ServiceTransRecordCounts() {
  TransRecordCounts counts;
  counts.ticketPieces = [](const CString& barCode, const CString& process, int type) -> std::optional<int> {
    const int pieces = CDBTransceiveRecordsData::RequestBarCodeTransNum(barCode, process, type);
    if (!LastRequestAnswered()) return std::nullopt;
    return pieces;
  };
  // The whole 64-bit process id goes into the request.
  counts.ticketReceived = [](const CString& barCode, long long processId) {
    return CDBTransceiveRecordsData::RequestBarCodeReceived(barCode, processId);
  };
  counts.orderPieces = [](const CString& order, int group, const CString& size, const CString& process,
                          int type) -> std::optional<int> {
    int pieces = 0;
    if (!CDBTransceiveRecordsData::RequestSendOutPieces(order, group, size, process, type, pieces)) return std::nullopt;
    return pieces;
  };
  counts.previousReceived = [](const CString& order, int group, const CString& size,
                               const CString& process) -> std::optional<int> {
    const int pieces = CDBTransceiveRecordsData::RequestPreProcessRecvNum(order, group, size, process);
    if (!LastRequestAnswered()) return std::nullopt;
    return pieces;
  };
  return counts;
}

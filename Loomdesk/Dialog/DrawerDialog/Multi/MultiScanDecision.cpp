// The stages of a scan's decision on the multi-order page.
#include "MultiScanDecision.h"

#include <algorithm>

#include "TransRefusals.h"

namespace {

// The limit itself is already too heavy: 999.9 passes and 1000 does not.
constexpr double kScanWeightLimit = 1000.0;

// Whether the code holds the part (an empty part is in none).
BOOL CodeHolds(const CString& code, const CString& part) { return !part.IsEmpty() && code.Find(part.GetString()) >= 0; }

ScanRefusal Refused(const CString& tip, const char16_t* word) { return ScanRefusal{tip, word, FALSE}; }

}  // namespace

ScanStartDecision DecideScanStart(const CString& scanText, const ScanContext& context) {
  CString code = scanText;
  // The lookup in the entered tickets is exact, so the code is upper-cased before it.
  code.MakeUpper();
  if (context.lastProcess.IsEmpty() || context.processName.IsEmpty()) return Refused(u"请选择工序！", u"工序错误");
  if (context.workerId.IsEmpty()) return Refused(u"请选择员工！", u"员工错误");
  // Only the scanned code itself can be compared yet. How it relates to other labels of the same
  // ticket is known once the ticket is fetched.
  if (context.refuseDuplicates && context.entered && context.entered->count(code))
    return Refused(u"该条码已扫过！", u"重复扫描");
  return ScanFetch{code};
}

ScanTicketDecision DecideFetchedTicket(BOOL found, const CDBBarCodeRdData& ticket, const CString& currentOrder) {
  if (!found || ticket.cWeaveOrder.IsEmpty()) return Refused(u"条码不存在！", u"条码不存在");
  // Order numbers that differ only in case count as the same order and cause no switch.
  return ScanTicketFound{ticket.cWeaveOrder.CompareNoCase(currentOrder) != 0};
}

// An empty cProductCode means a ticket was scanned; otherwise asPackage chooses between the whole
// ticket and one label. Each branch first looks for conflicts, then sets code and pieces, and the
// ticket's colours and size are copied at the end for all three. With duplicates allowed, a repeat
// sets replace instead of being refused.
ScanEntryDecision DecideAgainstRecorded(const CDBBarCodeRdData& ticket, const std::map<CString, int>& recorded,
                                        const ScanContext& context) {
  const BOOL refuse = context.refuseDuplicates;
  // Stands in for a null entered map, and must live as long as the reference taken on the next
  // line.
  const TicketMap none;
  const TicketMap& entered = context.entered ? *context.entered : none;
  ScanEntry entry;
  ScanRecord& rec = entry.record;
  const BOOL label = !ticket.cProductCode.IsEmpty();
  if (!label) {
    rec.code = ticket.cBarCode;
    rec.pieces = ticket.nQuantity;
    for (const auto& [code, unused] : recorded) {
      // Equality is tested first because a code also holds itself. A repeat of ticket A12 may
      // replace the earlier one, but a recorded label A12-3 refuses the ticket whatever the
      // duplicate switch says.
      if (code == ticket.cBarCode) {
        if (refuse) return Refused(kRepeatedCodeRefused, u"错误牌崽已收发");
        entry.replace = TRUE;
      } else if (CodeHolds(code, ticket.cBarCode)) {
        return Refused(u"该牌仔的烟治已收发！", u"错误烟治已收发");
      }
    }
    entry.askPreviousProcess = context.refuseOpenPreviousProcess;
  } else if (context.asPackage) {
    // Checked before any code is compared, and the only refusal in these stages that asks for the
    // pop-up.
    if (ticket.bd != 0) return ScanRefusal{u"补打烟治不支持按包收发", u"收发错误", TRUE};
    for (const auto& [code, unused] : recorded) {
      // A package would count this label's pieces again, so a recorded label refuses it even when
      // duplicates are allowed.
      if (code == ticket.cProductCode) return Refused(u"该烟治已收发，禁止按包收发！", u"错误烟治已收发");
      if (code == ticket.cBarCode) {
        if (refuse) return Refused(u"该烟治的牌仔已收发！", u"错误牌崽已收发");
        entry.replace = TRUE;
      } else if (CodeHolds(code, ticket.cBarCode)) {
        return Refused(u"该牌仔其他烟治已收发，禁止按包收发！", u"错误其他烟治已收发");
      }
    }
    for (const auto& [code, unused] : entered) {
      if (code == ticket.cProductCode && refuse) return Refused(u"该烟治已收发，禁止重复收发！", u"错误烟治已收发");
      // Covers the entered ticket and any of its labels. Unlike the recorded codes, entered labels
      // can be replaced when duplicates are allowed.
      if (CodeHolds(code, ticket.cBarCode)) {
        if (refuse) return Refused(u"该烟治的牌仔已收发，禁止重复收发！", u"错误牌仔已收发");
        entry.replace = TRUE;
      }
    }
    rec.code = ticket.cBarCode;
    rec.pieces = ticket.nQuantity;
  } else {
    // The recorded codes, then the entered ones; the first match of the label decides.
    const auto lookAt = [&](const auto& codes, BOOL ticketToo) -> std::optional<ScanRefusal> {
      for (const auto& [code, unused] : codes) {
        // Only recorded codes are tested for the whole ticket; an entered ticket does not stop one
        // of its labels here.
        if (ticketToo && code == ticket.cBarCode) return Refused(u"该烟治的牌仔已收发！", u"错误牌崽已收发");
        if (code == ticket.cProductCode) {
          if (refuse) return Refused(u"该烟治已收发，禁止重复收发！", u"错误烟治已收发");
          entry.replace = TRUE;
          break;
        }
      }
      return std::nullopt;
    };
    if (auto refused = lookAt(recorded, TRUE)) return *refused;
    if (auto refused = lookAt(entered, FALSE)) return *refused;
    rec.code = ticket.cProductCode;
    // One label is one piece, whatever quantity its ticket carries.
    rec.pieces = 1;
    rec.labelFlag = 1;
  }
  entry.singleLabel = label && !context.asPackage;
  // A process that sends and receives takes back only what it sent out.
  entry.askSentAtProcess = context.mode == 1 && context.processSendsAndReceives;
  rec.nSeZu = ticket.nSeZu;
  rec.cMainClrName = ticket.cMainClrName;
  rec.cMatchClrName = ticket.cMatchClrName;
  rec.cMainClrInfo = ticket.cMainClrInfo;
  rec.cMatchClrInfo = ticket.cMatchClrInfo;
  rec.cMainClrCylinder = ticket.cMainClrCylinder;
  rec.cMatchClrCylinder = ticket.cMatchClrCylinder;
  rec.cChiMa = ticket.cChiMa;
  return entry;
}

std::optional<ScanRefusal> DecidePreviousProcess(int receivedState) {
  if (receivedState != 0) return std::nullopt;
  return Refused(u"此条码上一道工序没有收回，禁止收发！", u"收发错误");
}

// With only A12-1 sent, ticket or package A12 counts as sent, but single label A12-2 does not. Had
// A12 itself been sent, all of them would.
BOOL WasSentAtProcess(const std::map<CString, int>& sent, const CDBBarCodeRdData& ticket, BOOL singleLabel) {
  return std::any_of(sent.begin(), sent.end(), [&](const auto& element) {
    const CString& code = element.first;
    return code == ticket.cBarCode || (singleLabel ? code == ticket.cProductCode : CodeHolds(code, ticket.cBarCode));
  });
}

std::optional<ScanRefusal> DecideSentAtProcess(const std::map<CString, int>& sent, const CDBBarCodeRdData& ticket,
                                               BOOL singleLabel) {
  if (WasSentAtProcess(sent, ticket, singleLabel)) return std::nullopt;
  return Refused(kNotSentAtProcessRefused, u"收发错误");
}

// A change of worker is considered only when the page shows the on-machine process; a missing or
// identical assignee ends it before the switch matters.
AssigneeStep DecideAssignee(const CString& assignee, const CString& shownWorker, const CString& shownProcess,
                            const CString& machineProcess, BOOL autoChangeAssignee) {
  if (assignee.IsEmpty() || assignee == shownWorker || machineProcess.IsEmpty() || shownProcess != machineProcess)
    return AssigneeStep::KeepWorker;
  return autoChangeAssignee ? AssigneeStep::Take : AssigneeStep::AskFirst;
}

std::optional<ScanRefusal> DecideAssigneeBinding(const CDBPersonInfo_VData* staff, const CString& machineProcess) {
  // An assignee not found in the staff, passed as null, is refused like one without the binding.
  if (staff && std::find(staff->m_vecBindProcess.begin(), staff->m_vecBindProcess.end(), machineProcess) !=
                   staff->m_vecBindProcess.end())
    return std::nullopt;
  return Refused(u"该条码的指派人未绑定上机工序！", u"收发失败！");
}

double WeighingStartWeight(const CDBBarCodeRdData& ticket, BOOL useMachineWeight) {
  // Without the switch, weighing starts from 0 even if the ticket carries a machine weight.
  return useMachineWeight ? ticket.dSJGXWeight : 0.0;
}

BOOL WeightTooHeavy(double weight) { return weight >= kScanWeightLimit; }

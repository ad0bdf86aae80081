// The checks of a scanned ticket and its piece limits, asked through the page's services.
#include "MultiScanRules.h"

#include <utility>

// ---- the codes kept for the open order ------------------------------------------------------

void ScanCodesKept::Take(const ScanCodesKey& key, Codes codes) {
  // One list is held per record type, so a list taken for another order or process overwrites the
  // one there. A pointer that Find returned earlier for that record type then reads the new list.
  m_lists.insert_or_assign(key.recordType, std::make_pair(key, std::move(codes)));
}

const ScanCodesKept::Codes* ScanCodesKept::Find(const ScanCodesKey& key) const {
  const auto list = m_lists.find(key.recordType);
  // The map is searched by record type alone, so the whole key is compared as well; without that,
  // codes of an order left earlier would answer for the open one.
  return list != m_lists.end() && list->second.first == key ? &list->second.second : nullptr;
}

// Pointers returned by Find dangle after this.
void ScanCodesKept::Forget() { m_lists.clear(); }

// ---- the checks of a scan -------------------------------------------------------------------

ScanCheck CheckScannedCode(const CString& scanText, CDBBarCodeRdData& ticket, ScanCodesKept& kept,
                           const ScanServices& services) {
  using Codes = ScanCodesKept::Codes;
  const ScanStartDecision start = DecideScanStart(scanText, services.context());
  // A refusal returns here, before the ticket is requested.
  if (const auto* refusal = std::get_if<ScanRefusal>(&start)) return *refusal;
  const BOOL found = services.fetchTicket(std::get<ScanFetch>(start).code, ticket);
  ScanContext context = services.context();
  const ScanTicketDecision fetched = DecideFetchedTicket(found, ticket, context.currentOrder);
  if (const auto* refusal = std::get_if<ScanRefusal>(&fetched)) return *refusal;
  if (std::get<ScanTicketFound>(fetched).switchOrder) {
    if (!services.selectOrder(ticket.cWeaveOrder)) return ScanEnded{};
    // The lists below are keyed by the current order; the context read before the switch would ask
    // for the codes of the order just left.
    context = services.context();
  }
  // The service's list, kept from now on; null without an answer.
  const auto askAfresh = [&](const ScanCodesKey& key) -> const Codes* {
    // A request without an answer returns before Take, so a list kept earlier stays in place.
    std::optional<Codes> codes = services.listCodes(key);
    if (!codes) return nullptr;
    kept.Take(key, std::move(*codes));
    return kept.Find(key);
  };
  // A named constant rather than a temporary: both branches of the conditional below are then the
  // same kind of object and the recorded list is not copied.
  const Codes none;
  // Kept under the page's mode, so on the receive page (mode 1) this list does not displace the
  // codes sent, which lie under record type 0.
  const Codes* recorded = askAfresh({context.currentOrder, context.processId, context.mode});
  // Without an answer nothing is known recorded; the service's save refuses a repeat.
  const ScanEntryDecision decided = DecideAgainstRecorded(ticket, recorded ? *recorded : none, context);
  if (const auto* refusal = std::get_if<ScanRefusal>(&decided)) return *refusal;
  ScanEntry accepted = std::get<ScanEntry>(decided);
  if (accepted.askPreviousProcess)
    if (const auto refusal = DecidePreviousProcess(services.previousProcessState(ticket.cBarCode))) return *refusal;
  if (accepted.askSentAtProcess) {
    const ScanCodesKey sentKey{context.currentOrder, context.processId, 0};
    // When the kept list already holds the ticket as sent, no request is made.
    const Codes* sent = kept.Find(sentKey);
    // A ticket sent elsewhere since the list was asked is looked for again before it is refused.
    if (!sent || !WasSentAtProcess(*sent, ticket, accepted.singleLabel)) {
      sent = askAfresh(sentKey);
      // Unlike the recorded codes above, a missing answer ends the scan, because an empty list
      // here would read as "never sent".
      if (!sent) return ScanEnded{};
    }
    if (const auto refusal = DecideSentAtProcess(*sent, ticket, accepted.singleLabel)) return *refusal;
  }
  return accepted;
}

// ---- the piece limits before the save -------------------------------------------------------

std::optional<CellCounts> CheckTicketLimits(const ScanRecord& rec, const TicketLimitSettings& settings,
                                            const TicketLimitServices& services) {
  // The counts are asked once and serve all the limits below, so each message shows figures from
  // the same answer.
  const std::optional<CellCounts> counts = services.cellCounts();
  if (!counts) return std::nullopt;
  const int done = settings.mode == 0 ? counts->sent : counts->received;
  const std::optional<PlannedOfTicket> planned = services.planned();
  if (!planned) return std::nullopt;
  const CString match = rec.cMatchClrName.IsEmpty() ? CString(u"无") : rec.cMatchClrName;
  CString label;
  if (settings.ignoreSize)
    label.Format(u"[主:%s 配:%s]", rec.cMainClrName.GetString(), match.GetString());
  else
    label.Format(u"[主:%s 配:%s 码:%s 件数:%d]", rec.cMainClrName.GetString(), match.GetString(),
                 rec.cChiMa.GetString(), planned->size);
  const CString modeWord = settings.mode == 0 ? u"发出" : u"收回";
  const int limit = planned->colourGroup;
  // With 40 pieces done, 15 on the ticket and a limit of 50, after is 55 and the box reports 5 too
  // many. Reaching exactly 50 passes without a question.
  const int after = rec.pieces + done;
  CString text;
  if (after > limit) {
    if (settings.allowOverOrderTotal == 0) {
      text.Format(u"总件数:%d %s,%s(%d),当前(%d),将超出(%d),禁止操作！", limit, label.GetString(), modeWord.GetString(),
                  done, rec.pieces, after - limit);
      services.ask(text, MB_OK | MB_ICONSTOP);
      return std::nullopt;
    }
    text.Format(u"总件数:%d %s,%s(%d),当前(%d),将超出(%d),是否继续？", limit, label.GetString(), modeWord.GetString(),
                done, rec.pieces, after - limit);
    // Yes only gets past this limit; the ones below are still checked.
    if (services.ask(text, MB_YESNO) != IDYES) return std::nullopt;
  }
  // Applies to sending, and to receiving at a process that does not do both; a process that does
  // both compares its receipts with its own sent pieces further down.
  if ((settings.mode == 0 || !settings.processSendsAndReceives) && !settings.firstProcess) {
    const std::optional<int> previous = services.previousReceived();
    if (!previous) return std::nullopt;
    if (after > *previous && settings.refuseOverPrevious) {
      text.Format(u"%s上道收回(%d),发出(%d),将超出(%d),禁止操作！", label.GetString(), *previous, after,
                  after - *previous);
      services.ask(text, MB_OK | MB_ICONSTOP);
      return std::nullopt;
    }
  }
  const int back = rec.pieces + counts->received;
  const int overSent = settings.receiveOverSentMode;
  // With 30 sent, 25 received and 8 on the ticket, back is 33 and the excess is 3: mode 2 refuses,
  // mode 1 asks.
  if (settings.mode == 1 && settings.processSendsAndReceives && back > counts->sent &&
      (overSent == 1 || overSent == 2)) {
    if (overSent == 2) {
      text.Format(u"%s 发出(%d),收回(%d),超出(%d),禁止操作！", label.GetString(), counts->sent, back,
                  back - counts->sent);
      services.ask(text, MB_OK | MB_ICONSTOP);
      return std::nullopt;
    }
    text.Format(u"%s 发出(%d),收回(%d),超出(%d),是否继续？", label.GetString(), counts->sent, back,
                back - counts->sent);
    if (services.ask(text, MB_YESNO) != IDYES) return std::nullopt;
  }
  // These counts do not yet include the ticket; CountsWithTicket adds it.
  return counts;
}

// Works on its own copy, so the caller's counts stay as they were. Sent 40 and received 10 with
// mode 1 and 15 pieces gives 40 and 25.
CellCounts CountsWithTicket(CellCounts before, int mode, int pieces) {
  (mode == 0 ? before.sent : before.received) += pieces;
  return before;
}

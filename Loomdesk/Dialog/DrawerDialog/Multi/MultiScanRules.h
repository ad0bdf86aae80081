// The rules of a scanned ticket on the multi-order page that are not widgets: the checks of a
// scan in their order, the codes sent that the receive page keeps for the open order and
// process, and the three piece limits before the save. The page hands in what it holds and
// asks the service and the user through the services it gives.
//
// Which copy is the rule: a code already recorded at the process and a receive of a code never
// sent there are refused by the service's save for every client (TransRefusals.h); the page's
// checks are early tips that spare the weighing. The codes recorded are asked at every scan, as
// they may have been recorded elsewhere a moment ago under another code of the same ticket,
// which the service does not refuse. The codes sent are kept: one the kept list lacks is looked
// for again, and one sent no longer is refused by the save. The piece limits (the order's
// colour-group total, the previous process, the pieces sent) are the page's alone: the service
// does not check them, so they are counted afresh right before the save.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <variant>

#include "CString.h"
#include "DBBarCodeRd.h"
#include "MultiForChild.h"
#include "MultiScanDecision.h"
#include "WinTypes.h"

// ---- the codes kept for the open order ------------------------------------------------------

// The order, process and record type a list of codes belongs to.
struct ScanCodesKey {
  CString order;
  long long processId = 0;
  int recordType = 0;  // 0 send, 1 receive
  bool operator==(const ScanCodesKey&) const = default;
};

// Lists of codes at a process as the service last gave them, one per record type; a list of
// another order or process is not kept. The receive page keeps the codes sent.
class ScanCodesKept {
 public:
  using Codes = std::map<CString, int>;
  // A list the service gave for the key.
  void Take(const ScanCodesKey& key, Codes codes);
  // The kept list of the key; null when none is kept for it.
  const Codes* Find(const ScanCodesKey& key) const;
  // Every list asked afresh at the next scan: the service knew something the page did not.
  void Forget();

 private:
  std::map<int, std::pair<ScanCodesKey, Codes>> m_lists;  // record type -> its list
};

// ---- the checks of a scan -------------------------------------------------------------------

// What the checks ask of the page and the service.
struct ScanServices {
  // The page as it stands now (after an order switch too).
  std::function<ScanContext()> context;
  // The ticket of the code; FALSE when the service has none.
  std::function<BOOL(const CString& code, CDBBarCodeRdData& ticket)> fetchTicket;
  // Makes the order the current one; FALSE ends the scan (the page has said why).
  std::function<BOOL(const CString& order)> selectOrder;
  // The codes the service lists for the key; nullopt without an answer (the request has said why).
  std::function<std::optional<ScanCodesKept::Codes>(const ScanCodesKey& key)> listCodes;
  // The previous process's state of the ticket: 0 not received.
  std::function<int(const CString& ticketCode)> previousProcessState;
};

// The scan ended with no word of the checks' own: the page or the request layer said why.
struct ScanEnded {};
using ScanCheck = std::variant<ScanRefusal, ScanEntry, ScanEnded>;

// The checks of a scan before its weighing: the page's own, the ticket, the order switch, the
// codes recorded, the previous process and, on the receive page of a process that sends and
// receives, the codes sent (the kept list, asked afresh when it lacks the ticket).
// ticket receives the service's record of the code.
ScanCheck CheckScannedCode(const CString& scanText, CDBBarCodeRdData& ticket, ScanCodesKept& kept,
                           const ScanServices& services);

// ---- the piece limits before the save -------------------------------------------------------

// The pieces of a cell (order, colour group, size) already sent and received at the process.
struct CellCounts {
  int sent = 0;
  int received = 0;
  bool operator==(const CellCounts&) const = default;
};

// The order's planned pieces of the ticket's colour group over all sizes, and of its size.
struct PlannedOfTicket {
  int colourGroup = 0;
  int size = 0;
};

// What the limits read of the page and the factory.
struct TicketLimitSettings {
  int mode = 0;               // 0 send, 1 receive
  BOOL ignoreSize = FALSE;    // 不分尺码: the label names no size
  BOOL firstProcess = FALSE;  // the order's first process: no previous one
  BOOL processSendsAndReceives = FALSE;
  BOOL refuseOverPrevious = FALSE;  // "(扫码)前道工序未收回时" is 0
  int allowOverOrderTotal = 0;      // 0 refuse, other ask
  int receiveOverSentMode = 0;      // 2 refuse, 1 ask, other no check
};

// What the limits ask: the counts and the user.
struct TicketLimitServices {
  // The ticket's cell at the process; nullopt without an answer.
  std::function<std::optional<CellCounts>()> cellCounts;
  // The order's plan; nullopt without one.
  std::function<std::optional<PlannedOfTicket>()> planned;
  // The pieces the previous process received of the cell; nullopt without an answer.
  std::function<std::optional<int>()> previousReceived;
  // A box: MB_OK | MB_ICONSTOP or MB_YESNO; the button pressed.
  std::function<int(const CString& text, UINT type)> ask;
};

// The three limits of a ticket. The counts of its cell as they were asked when it may be saved;
// nullopt when a limit refused, the user declined or a count had no answer.
std::optional<CellCounts> CheckTicketLimits(const ScanRecord& rec, const TicketLimitSettings& settings,
                                            const TicketLimitServices& services);
// The cell's counts once the ticket's record is saved.
CellCounts CountsWithTicket(CellCounts before, int mode, int pieces);

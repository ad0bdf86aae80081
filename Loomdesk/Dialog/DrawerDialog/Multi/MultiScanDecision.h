// What a scan on the multi-order page decides, stage by stage between its requests: the
// checks on the page alone, the fetched ticket, the codes recorded at the process, the
// previous process and the sent codes, the assignee and the weight. No widgets, no requests.
#pragma once

#include <map>
#include <optional>
#include <variant>

#include "CString.h"
#include "DBBarCodeRd.h"
#include "DBPersonInfo.h"
#include "MultiForChild.h"

// A refusal: a red tip (or, with popup, the error-level tip pop-up) and the word spoken.
struct ScanRefusal {
  CString tip;
  CString word;  // empty: nothing spoken
  BOOL popup = FALSE;
  bool operator==(const ScanRefusal&) const = default;
};

// What the page holds when it decides.
struct ScanContext {
  int mode = 0;  // 0 send, 1 receive
  CString currentOrder;
  long long processId = 0;
  CString lastProcess;
  CString processName;
  BOOL processSendsAndReceives = FALSE;
  CString workerId;
  BOOL refuseDuplicates = TRUE;  // the duplicate switch not 0
  BOOL asPackage = FALSE;        // a label stands for its whole ticket
  // "(扫码)前道工序未收回时" is 0: a ticket the previous process has not received is refused.
  BOOL refuseOpenPreviousProcess = FALSE;
  const TicketMap* entered = nullptr;  // the tickets entered for the current order
};

// Ask the service for the ticket of this code (the scan text upper-cased).
struct ScanFetch {
  CString code;
};
using ScanStartDecision = std::variant<ScanRefusal, ScanFetch>;
// A process and a worker are chosen, and the code is not entered while duplicates are refused.
ScanStartDecision DecideScanStart(const CString& scanText, const ScanContext& context);

// The fetched ticket stands; switchOrder: its order is not the current one.
struct ScanTicketFound {
  BOOL switchOrder = FALSE;
};
using ScanTicketDecision = std::variant<ScanRefusal, ScanTicketFound>;
ScanTicketDecision DecideFetchedTicket(BOOL found, const CDBBarCodeRdData& ticket, const CString& currentOrder);

// The scan is to be entered, after the questions it names.
struct ScanEntry {
  ScanRecord record;                // code, pieces, label flag, the ticket's colours and size
  BOOL replace = FALSE;             // a re-scan: the earlier record goes once the new one is saved
  BOOL askPreviousProcess = FALSE;  // whether the previous process received the ticket
  BOOL askSentAtProcess = FALSE;    // whether it was sent at this process (receive page)
  BOOL singleLabel = FALSE;         // a label counted as one piece
};
using ScanEntryDecision = std::variant<ScanRefusal, ScanEntry>;
// The ticket against the codes recorded at the process and the tickets entered: a ticket, a
// label as its package, or a single label.
ScanEntryDecision DecideAgainstRecorded(const CDBBarCodeRdData& ticket, const std::map<CString, int>& recorded,
                                        const ScanContext& context);

// The previous process's state of the ticket (0: not received) under askPreviousProcess.
std::optional<ScanRefusal> DecidePreviousProcess(int receivedState);
// The codes sent at the process: the ticket itself, the single label, or for a ticket or a
// package any of its labels.
BOOL WasSentAtProcess(const std::map<CString, int>& sent, const CDBBarCodeRdData& ticket, BOOL singleLabel);
std::optional<ScanRefusal> DecideSentAtProcess(const std::map<CString, int>& sent, const CDBBarCodeRdData& ticket,
                                               BOOL singleLabel);

// The assignee of the ticket at the on-machine process (empty when there is none).
enum class AssigneeStep {
  KeepWorker,  // no assignee, the same worker, or not at the on-machine process
  AskFirst,    // ask; only a Yes goes on as Take
  Take,
};
AssigneeStep DecideAssignee(const CString& assignee, const CString& shownWorker, const CString& shownProcess,
                            const CString& machineProcess, BOOL autoChangeAssignee);
// The assignee taken must be staff bound to the on-machine process.
std::optional<ScanRefusal> DecideAssigneeBinding(const CDBPersonInfo_VData* staff, const CString& machineProcess);

// The weight the weighing starts from.
double WeighingStartWeight(const CDBBarCodeRdData& ticket, BOOL useMachineWeight);
// 1000 kg or more is refused.
BOOL WeightTooHeavy(double weight);

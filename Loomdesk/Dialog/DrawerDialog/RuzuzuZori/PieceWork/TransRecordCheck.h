// The single-process send/receive entry: the record built from the page's state
// and input cells, checked against the order, the process, the ticket and the
// counts the service holds, before it may be posted.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CDBBarCodeRdData;
class CDBProcessData;
class CDBTransceiveRecordsData;
class CDBWeavingOrderAllDataInfo;
class CDBWeavingOrderRd;

// One input row as the record reads it: its key, its text (a date cell's as
// "%Y-%m-%d") and whether the factory made it required.
struct TransInputRow {
  CString key;
  CString text;
  bool required = false;
};

// The factory's switches that the checks use.
struct TransRecordSwitches {
  int nRecvOverSentRule = 0;          // 2 refuse, 1 ask, else allow
  BOOL bAllowOverPrevProcess = TRUE;  // ask, else refuse
  int nScanPrevNotReceivedRule = 1;   // 0 refuses a ticket not received back at the previous process
  BOOL bAllowOverOrderTotal = FALSE;  // ask, else refuse
};

// The page's state at save.
struct TransRecordState {
  int nReceiveType = 0;  // 0 ticket, 1 weight, 2 pieces
  bool bReceiveChecked = false;
  int nColorGroup = 0;
  CString strOrderCode;
  CString strProcessName;
  CString strWorkerID;                                     // may be changed by a worker found by name
  CString strWorkerName;                                   // likewise
  const std::map<CString, CString>* staffNames = nullptr;  // cUserID -> cUserName
  const CDBWeavingOrderAllDataInfo* order = nullptr;
  const CDBBarCodeRdData* ticket = nullptr;
  bool bTicketFromLabel = false;            // the ticket was scanned from a garment label
  const CDBProcessData* process = nullptr;  // the current process found by name, null when none
  std::vector<TransInputRow> rows;
  TransRecordSwitches switches;
};

// The counts of the service; no value when the count could not be had (the
// request layer has reported why).
struct TransRecordCounts {
  std::function<std::optional<int>(const CString& barCode, const CString& process, int type)> ticketPieces;
  std::function<std::optional<int>(const CString& barCode, long long processId)> ticketReceived;
  std::function<std::optional<int>(const CString& order, int group, const CString& size, const CString& process,
                                   int type)>
      orderPieces;
  std::function<std::optional<int>(const CString& order, int group, const CString& size, const CString& process)>
      previousReceived;
};

// How the checks speak to the user.
struct TransRecordFeedback {
  std::function<void(const CString&)> refuse;  // the red tip
  std::function<bool(const CString&)> ask;     // true for Yes
  // The weight tolerance of actual against reference weight per piece; TRUE accepts.
  std::function<BOOL(double actual, double reference)> tolerance;
  std::function<void()> playFail;  // the fail sound (while sounds are on)
};

inline constexpr char16_t kTransCountFailed[] = u"读取收发数量失败，请重试！";

// 1: the record may be posted; 0: refused (told); -1: the user answered No.
int BuildTransRecord(TransRecordState& state, CDBTransceiveRecordsData& record, const TransRecordCounts& counts,
                     const TransRecordFeedback& feedback);

// The reason an order may not be used, empty when it may.
CString OrderStateRefusal(const CDBWeavingOrderRd& header, BOOL bOrderNeedsAudit);

// The service's counts through the request layer; a failed request gives no value.
TransRecordCounts ServiceTransRecordCounts();

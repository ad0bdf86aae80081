// The data of the multi-order send/receive page: the current order's colour
// groups and sizes, the tickets entered per order, per-order scan totals and
// the input kept per order until it is saved. No widgets.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"

class CDBWeavingOrderAllDataInfo;

// A ticket-map key holding this text is an entry by count (marker + colour
// group + size), not a real ticket.
inline constexpr char16_t countEntryMarker[] = u"4E3B4588-A6AD-4903-928A-36FE5825AC2A";

// One entry of a ticket map.
struct ScanRecord {
  CString code;
  CString cMainClrName;
  CString cMatchClrName;
  CString cChiMa;
  int pieces = 0;
  double weight = 0.0;  // kg
  int nSeZu = 0;
  CString cMainClrInfo;
  CString cMatchClrInfo;
  int labelFlag = 0;  // 1: a single-piece label, always 1 piece
  int orderRecordId = -1;
  long long savedRecordId = 0;
  CString cMainClrCylinder;
  CString cMatchClrCylinder;
  CString extra;
};
using TicketMap = std::map<CString, ScanRecord>;

struct OrderScanTotals {
  int nTotalQuantity = 0;
  int InputPiece = 0;
  int UnReceipt = 0;
  double nTotalWeight = 0.0;
};

struct SizeAmount {
  int pieces = 0;
  double weight = 0.0;
};

struct ColourRowInput {
  std::map<CString, SizeAmount> sizes;  // "" holds the row totals
  double fWeightSingle = 0.0;
  int RowNo = 0;
  CString MainColor, MatchColor, MainColorInfo, MainColorNo, MatchColorInfo, MatchColorNo;
};

// The order header as the multi page edits it: the delivery date of the
// current process besides the header's fields.
class CDBWeavingOrderRdForMulti : public CDBWeavingOrderRd {
 public:
  void Reset() override {
    CDBWeavingOrderRd::Reset();
    cDeliveryDate.Empty();
  }
  void CopyForMulti(const CDBWeavingOrderRdForMulti& other) {
    Copy(other);
    cDeliveryDate = other.cDeliveryDate;
  }
  CString cDeliveryDate;
};

struct OrderInputData {
  std::map<int, ColourRowInput> rows;
  CDBWeavingOrderRdForMulti header;
  TicketMap tickets;

  OrderInputData() = default;
  OrderInputData(const OrderInputData& other) : rows(other.rows), tickets(other.tickets) {
    header.CopyForMulti(other.header);
  }
  OrderInputData& operator=(const OrderInputData& other) {
    rows = other.rows;
    tickets = other.tickets;
    header.CopyForMulti(other.header);
    return *this;
  }
};

struct SizeWeightSum {
  CString cChiMa;
  CString cMainClrName;
  CString cMatchClrName;
  double fWeight = 0.0;
};

// One yarn row kept for an order until saved.
struct YarnRow {
  CString cColorInfo;
  CString cColorCylinder;
  CString cChengfen;
  CString cShazhi;
  CString cLocation;
  double fWeight = 0.0;
  double YarnCurrentStock = 0.0;
  double fPaperTubeWeight = 0.0;
  double fNetWeight = 0.0;
  int nPaperTubeNum = 0;
  double YarnEstimateWeight = 0.0;
};
using YarnRowMap = std::map<CString, YarnRow>;  // colour number -> row

// The sum of the pieces of the entries of colour group `colourGroup` (and of
// `size`, ignoring case, unless allSizes); count entries are skipped.
int CountTicketPieces(const TicketMap& tickets, bool allSizes, int colourGroup, const CString& size);
// Whether the key is an entry by count.
bool IsCountEntryKey(const CString& code);

class CMultiForChild {
 public:
  CMultiForChild() = default;

  // Empties the work in hand; with all also the current order's data, keeping
  // only keepOrder's scan totals.
  void Reset(BOOL all, const CString& keepOrder);
  // The current-order members from a fetched order.
  void LoadOrder(const CDBWeavingOrderAllDataInfo& order);
  // Drops everything held for one order.
  void RemoveOrder(const CString& orderCode);
  void ClearAfterSave();
  // Adds the ticket codes recorded for the order at the process (record type
  // 0 send, 1 receive) to codes, each mapped to 0. Nothing without an order.
  static void LoadTransCodes(std::map<CString, int>& codes, const CString& orderCode, long long processId,
                             int recordType);

  CDBWeavingOrderDetailList colourRows;
  std::set<CString> orderSizes;
  std::vector<CString> orderSizeList;
  TicketMap currentTickets;
  std::vector<SizeWeightSum> sizeWeightSums;
  double unitWeight = 0.0;
  std::vector<std::pair<CString, CString>> scanList;  // (code, order code), in entry order
  std::map<CString, OrderScanTotals> scanTotals;
  std::map<CString, int> recordedCodes;
  std::map<CString, OrderInputData> orderInputs;
  std::map<CString, std::map<CString, YarnRow>> yarnRows;  // order -> colour number -> row
};

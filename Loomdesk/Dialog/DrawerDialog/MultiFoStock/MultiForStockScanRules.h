// The rules of a scan on the batch stock page that are not widgets: what a scanned code is (a
// bundle ticket, a garment label with or without its ticket), whether it is booked, ignored,
// refused or switches the page to its order, and the done counts of the count table's cells that
// the page keeps between scans. The page hands in what it holds and asks the service through the
// services it gives.
//
// Which copy is the rule: a code scanned twice is refused by the page alone (the document's
// lines may hold a code once per scan window); the booking's own checks (warehouse, the order's
// range, the stock) are asked afresh at every scan in CheckDocument, as another client may have
// booked meanwhile. The done counts are the count table's display only: asked for a cell the
// first time, then kept and raised by the page's own bookings.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <variant>

#include "CString.h"
#include "DBBarCodeRd.h"
#include "MultiForStockScan.h"

// ---- what a scanned code is -----------------------------------------------------------------

// A scan refused with its tip (seconds shown) and the word spoken.
struct StockScanRefusal {
  CString tip;
  int seconds = 2;
  CString spoken;
  bool operator==(const StockScanRefusal&) const = default;
};
// The page switches to the order and scans the code again there.
struct StockScanSwitch {
  CString order;
  CString code;
};
// Another order's garment label while an order is current: nothing happens.
struct StockScanIgnored {};
// The item to book, with the barcode the line is booked under.
struct StockScanBooking {
  ScannedTicket item;
  CString barcode;
};
using StockScanDecision = std::variant<StockScanRefusal, StockScanSwitch, StockScanIgnored, StockScanBooking>;

// What the decision reads of the page.
struct StockScanContext {
  CString currentOrder;  // the order the scans are booked for; empty before the first
  BOOL asPackage = FALSE;
  const ScanRecords* scanned = nullptr;
};

// What the decision asks of the service.
struct StockScanServices {
  // The bundle ticket of the code; FALSE when the service has none.
  std::function<BOOL(const CString& code, CDBBarCodeRdData& ticket)> fetchTicket;
  // The code of a garment label's bundle ticket; empty when it has none.
  std::function<CString(const CString& label)> ticketOfLabel;
  // A garment label's colours and size into item; its order, empty when no label has the code.
  std::function<CString(const CString& label, ScannedTicket& item)> readLabel;
};

// The decision on a scanned code. A label's own data is read only when it has no ticket.
StockScanDecision DecideStockScan(const CString& scanned, const StockScanContext& context,
                                  const StockScanServices& services);

// ---- the done counts kept -------------------------------------------------------------------

// A cell of the count table: order, main colour, match colour, size (empty without sizes).
using StockCellKey = std::tuple<CString, CString, CString, CString>;

// The pieces and weight booked of a cell (unverified lines included), as the service last gave
// them and raised by the page's own bookings since.
class StockCellCountsKept {
 public:
  struct Done {
    int pieces = 0;
    double weight = 0.0;
    bool operator==(const Done&) const = default;
  };
  // The cell's counts after a booking of pieces and weight: the kept ones raised by them, or
  // (none kept) the service's, which hold the booking already.
  Done AfterBooking(const StockCellKey& cell, int pieces, double weight, const std::function<Done()>& ask);
  // Every cell asked afresh (the order reloaded, a line deleted or booked elsewhere on the page).
  void Forget() { m_cells.clear(); }

 private:
  std::map<StockCellKey, Done> m_cells;
};

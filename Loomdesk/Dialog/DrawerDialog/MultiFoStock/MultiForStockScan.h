// The scan records of the batch stock page: every ticket scanned into the document with the order
// it was booked for, and each order's counters. Ticket codes are compared without regard to case.
// No widgets.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "CString.h"

struct ScannedTicket {
  CString code;  // as booked (upper case)
  CString mainName, matchName, size, mainInfo, matchInfo, mainCylinder, matchCylinder;
  int pieces = 0;
  double weight = 0.0;
  int lineId = -1;  // the document line the scan made
};

struct OrderScanCounters {
  int total = 0;    // the order's pieces
  int scanned = 0;  // scanned into the document
  int unsent = 0;   // not yet booked, as last asked
  double weight = 0.0;
};

class ScanRecords {
 public:
  // Whether the code (any case) was scanned.
  bool Scanned(const CString& code) const { return m_tickets.count(Key(code)) != 0; }
  // The ticket booked for the order; its counters made with the order's total when missing.
  void Add(const CString& order, int orderTotal, int unsent, const ScannedTicket& ticket);
  // The ticket of the code (any case) taken out with its order's counters lowered; nothing when
  // the code was not scanned.
  std::optional<std::pair<CString, ScannedTicket>> Remove(const CString& code);
  // After a verification: the counters and the total start again; the codes stay scanned.
  void ResetCounters();
  // The style of an order scanned into the document (kept when the page moves to another order).
  void SetOrderStyle(const CString& order, const CString& style) { m_styles[order] = style; }
  const std::map<CString, CString>& Styles() const { return m_styles; }

  int TotalPieces() const { return m_nTotal; }
  const std::vector<std::pair<CString, CString>>& CodeOrders() const { return m_codeOrders; }
  const std::map<CString, OrderScanCounters>& Counters() const { return m_counters; }
  const std::map<CString, ScannedTicket>& Tickets() const { return m_tickets; }
  static CString Key(const CString& code);

 private:
  std::vector<std::pair<CString, CString>> m_codeOrders;  // (code, order) in scan order
  std::map<CString, OrderScanCounters> m_counters;        // by order
  std::map<CString, ScannedTicket> m_tickets;             // by upper-case code
  std::map<CString, CString> m_styles;                    // by order
  int m_nTotal = 0;
};

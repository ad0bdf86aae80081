/*
 * Keeps the scanned tickets, the order each was booked for and the running counts in step. Add and
 * Remove both go through Key, so outer spaces and case do not matter. Test Scanned before Add,
 * because adding a code again counts its pieces twice.
 */
#include "MultiForStockScan.h"

#include <algorithm>

CString ScanRecords::Key(const CString& code) {
  CString key = code;
  key.Trim();
  key.MakeUpper();
  return key;
}

void ScanRecords::Add(const CString& order, int orderTotal, int unsent, const ScannedTicket& ticket) {
  const CString key = Key(ticket.code);
  m_codeOrders.emplace_back(key, order);
  auto [at, added] = m_counters.try_emplace(order);
  // The total is fixed by the order's first ticket, while unsent is replaced at every call.
  if (added) at->second.total = orderTotal;
  at->second.scanned += ticket.pieces;
  at->second.weight += ticket.weight;
  at->second.unsent = unsent;
  m_tickets[key] = ticket;
  m_tickets[key].code = key;
  m_nTotal += ticket.pieces;
}

std::optional<std::pair<CString, ScannedTicket>> ScanRecords::Remove(const CString& code) {
  const CString key = Key(code);
  const auto ticket = m_tickets.find(key);
  if (ticket == m_tickets.end()) return std::nullopt;
  CString order;
  const auto link = std::find_if(m_codeOrders.begin(), m_codeOrders.end(),
                                 [&](const std::pair<CString, CString>& pair) { return pair.first == key; });
  if (link != m_codeOrders.end()) {
    order = link->second;
    m_codeOrders.erase(link);
  }
  if (const auto counters = m_counters.find(order); counters != m_counters.end()) {
    // Held at 0 because ResetCounters clears the counts but keeps the tickets: removing a 5-piece
    // ticket after a reset would otherwise give -5.
    counters->second.scanned = std::max(0, counters->second.scanned - ticket->second.pieces);
    counters->second.weight = std::max(0.0, counters->second.weight - ticket->second.weight);
  }
  m_nTotal = std::max(0, m_nTotal - ticket->second.pieces);
  // Copied before the erase, which invalidates the iterator.
  std::pair<CString, ScannedTicket> removed{order, ticket->second};
  m_tickets.erase(ticket);
  return removed;
}

void ScanRecords::ResetCounters() {
  for (auto& [order, counters] : m_counters) {
    (void)order;
    counters.scanned = 0;
    counters.weight = 0.0;
  }
  m_nTotal = 0;
}

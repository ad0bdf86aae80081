// The production progress asked of the service for a comma list of order numbers (empty for all
// orders): the state of every process, and the rows per order, colour group, size and process, a
// page at a time.
#pragma once

#include <memory>

#include "CString.h"

class CStandardResult;

class CDBProductionProgress {
 public:
  // The replies, read by the page: null when none came or the service refused. The list is sent
  // URL-escaped. Safe on any thread.
  static std::unique_ptr<CStandardResult> RequestChart(const CString& strWeaveOrders);
  // The number of grid rows of a process (0 for all) as the reply's data text.
  static std::unique_ptr<CStandardResult> RequestGridCount(const CString& strWeaveOrders, int nProcessID);
  static std::unique_ptr<CStandardResult> RequestGrid(const CString& strWeaveOrders, int nProcessID, int nPage,
                                                      int nSize);
};

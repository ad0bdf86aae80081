// The production schedule report: the schedule of one order per part and process, and the
// paged details of the schedule with their count. The pages read the replies (no record).
#pragma once

#include <memory>

#include "CString.h"
#include "HttpHelpers.h"

class CDBProductionSchedule {
 public:
  // The schedule rows of the order (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestOrderSchedule(const CString& cCode);
  // The number of detail rows of the search body (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestDetailsCount(const CString& body);
  // One page of detail rows of the search body, handed to `read` whatever its `code`; FALSE
  // when no reply came.
  static BOOL RequestDetails(const CString& body, const HttpReplyCallback& read);
};

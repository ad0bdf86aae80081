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

  // The schedule details by style, colour and size: the number of rows of the count body (-1 when
  // no answer came), and one page handed to `read` whatever its `code` (FALSE when no reply came).
  static int RequestStyleDetailsCount(const CString& body);
  static BOOL RequestStyleDetails(const CString& body, const HttpReplyCallback& read);
  // The declared count of one style, colour and size (the body of the change); TRUE when stored.
  static BOOL RequestModifyTaxationForm(const CString& body);
  // The schedule details by worker, process, order, colour and size: the count (-1 when no
  // answer came) and one page (any reply, null without one).
  static int RequestWorkerDetailsCount(const CString& body);
  static std::unique_ptr<CStandardResult> RequestWorkerDetails(const CString& body);
};

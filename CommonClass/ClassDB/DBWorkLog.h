// The factory's operation log on the service: who wrote what and when, counted and paged by the
// list body of the log page. The page reads the replies (no record).
#pragma once

#include <memory>

#include "CString.h"

class CStandardResult;

class CDBWorkLog {
 public:
  // The number of entries of the count body; -1 when no answer came.
  static int RequestCount(const CString& body);
  // One page of entries of the page body (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestPage(const CString& body);
};

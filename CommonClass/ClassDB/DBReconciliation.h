// The reconciliation reports: per order issuer and per supplier a line over a date range (count,
// then a page), and one issuer's ordered lines by style, colours and size. The service reckons
// them from its records; the pages read the replies (no record).
#pragma once

#include <memory>

#include "CString.h"
#include "HttpHelpers.h"

class CDBReconciliation {
 public:
  // start included, end excluded ("%Y-%m-%d"); both empty: all time. Any reply, null without one.
  static std::unique_ptr<CStandardResult> RequestCustomerCount(const CString& start, const CString& end);
  static std::unique_ptr<CStandardResult> RequestCustomerRecords(const CString& start, const CString& end, int page,
                                                                 int pageSize);
  static std::unique_ptr<CStandardResult> RequestSupplierCount(const CString& start, const CString& end);
  static std::unique_ptr<CStandardResult> RequestSupplierRecords(const CString& start, const CString& end, int page,
                                                                 int pageSize);
  // One issuer's lines of the list-request body (filterItem and nFlag1 included).
  static std::unique_ptr<CStandardResult> RequestStyleOrderingCount(const CString& customerCode, const CString& body);
  // A page of them; the reply's data2 members into the map.
  static std::unique_ptr<CStandardResult> RequestStyleOrderingDetails(const CString& customerCode, int page,
                                                                      int pageSize, const CString& body,
                                                                      HttpData2Map* data2);
  // The number a count reply's data holds; 0 without a reply.
  static int CountOf(const CStandardResult* reply);
};

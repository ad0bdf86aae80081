/*
 * Builds the query strings of the reconciliation reports and hands them to the shared request
 * helpers. A report comes as a pair, a count and a page of records, and both take the same range
 * or the same customer code and body, so the count describes the set being paged. Replies go back
 * unfiltered: a refusal still arrives as an object, and null means no reply. The caller therefore
 * has to look at success itself before trusting the data.
 */
#include "DBReconciliation.h"

#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

namespace {

// The parts are joined without a separator, so this relies on HttpQueryParam supplying its own.
CString Range(const CString& start, const CString& end) {
  return HttpQueryParam(u"sDateStart", start) + HttpQueryParam(u"sDateEnd", end);
}

CString Paging(int page, int pageSize) { return HttpQueryParam(u"nPage", page) + HttpQueryParam(u"nSize", pageSize); }

}  // namespace

std::unique_ptr<CStandardResult> CDBReconciliation::RequestCustomerCount(const CString& start, const CString& end) {
  return DBRequestResult(u"/order/report/client/reconciliation/count", Range(start, end));
}

std::unique_ptr<CStandardResult> CDBReconciliation::RequestCustomerRecords(const CString& start, const CString& end,
                                                                           int page, int pageSize) {
  return DBRequestResult(u"/order/report/client/reconciliation/records", Range(start, end) + Paging(page, pageSize));
}

std::unique_ptr<CStandardResult> CDBReconciliation::RequestSupplierCount(const CString& start, const CString& end) {
  return DBRequestResult(u"/order/report/supplier/reconciliation/count", Range(start, end));
}

std::unique_ptr<CStandardResult> CDBReconciliation::RequestSupplierRecords(const CString& start, const CString& end,
                                                                           int page, int pageSize) {
  return DBRequestResult(u"/order/report/supplier/reconciliation/records", Range(start, end) + Paging(page, pageSize));
}

std::unique_ptr<CStandardResult> CDBReconciliation::RequestStyleOrderingCount(const CString& customerCode,
                                                                              const CString& body) {
  return DBRequestResult(u"/order/report/client/style/ordering/details/count",
                         HttpQueryParam(u"cCusCode", customerCode), body);
}

std::unique_ptr<CStandardResult> CDBReconciliation::RequestStyleOrderingDetails(const CString& customerCode, int page,
                                                                                int pageSize, const CString& body,
                                                                                HttpData2Map* data2) {
  // Goes to the HTTP helper directly because DBRequestResult has no way to pass the data2 map. The
  // raw pointer it returns is owned by the caller from here on.
  return std::unique_ptr<CStandardResult>(
      HttpGetResultWithData2(u"/order/report/client/style/ordering/details", data2,
                             Paging(page, pageSize) + HttpQueryParam(u"cCusCode", customerCode), body));
}

// Success is not checked, so a refusal whose data does not start with a number also reads as 0.
int CDBReconciliation::CountOf(const CStandardResult* reply) { return reply ? DBLeadingInt(reply->data) : 0; }

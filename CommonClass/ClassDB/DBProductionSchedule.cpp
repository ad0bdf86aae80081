/*
 * Sends the requests of the schedule report and one change of a declared count. Search bodies are
 * built by the caller and passed on as they are. A reply comes back as a result object, goes to a
 * callback, or is reduced to a count or a flag. Counts and pages are separate calls without shared
 * state, so both need the same search to agree.
 */
#include "DBProductionSchedule.h"

#include "DBPagedListBody.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

std::unique_ptr<CStandardResult> CDBProductionSchedule::RequestOrderSchedule(const CString& cCode) {
  return DBRequestResult(u"/order/report/production/schedule/order", HttpQueryParam(u"cCode", cCode));
}

std::unique_ptr<CStandardResult> CDBProductionSchedule::RequestDetailsCount(const CString& body) {
  return DBRequestResult(u"/order/report/production/schedule/details/count/3", CString(), body);
}

BOOL CDBProductionSchedule::RequestDetails(const CString& body, const HttpReplyCallback& read) {
  // The query stays empty because the search travels in the body.
  return HttpGetWithCallback(u"/order/report/production/schedule/details/3", read, CString(), TRUE, body);
}

namespace {

constexpr char16_t kStyleDetailsPath[] = u"/order/report/production/schedule/details";
constexpr char16_t kStyleDetailsCountPath[] = u"/order/report/production/schedule/details/count";
constexpr char16_t kWorkerDetailsPath[] = u"/order/report/production/schedule/details2";
constexpr char16_t kWorkerDetailsCountPath[] = u"/order/report/production/schedule/details2/count";
constexpr char16_t kTaxationFormPath[] = u"/order/mgn/modify/TaxationForm";

}  // namespace

int CDBProductionSchedule::RequestStyleDetailsCount(const CString& body) {
  // A caller must test for -1 before working out a number of pages.
  return DBPagedCount(kStyleDetailsCountPath, body);
}

BOOL CDBProductionSchedule::RequestStyleDetails(const CString& body, const HttpReplyCallback& read) {
  return HttpGetWithCallback(kStyleDetailsPath, read, CString(), TRUE, body);
}

BOOL CDBProductionSchedule::RequestModifyTaxationForm(const CString& body) {
  const std::unique_ptr<CStandardResult> result = DBRequestPostResult(kTaxationFormPath, body);
  // The null test comes first, so a missing result and a refusal both end as FALSE and the caller
  // cannot tell them apart.
  return result && result->IsSuccess() ? TRUE : FALSE;
}

int CDBProductionSchedule::RequestWorkerDetailsCount(const CString& body) {
  return DBPagedCount(kWorkerDetailsCountPath, body);
}

std::unique_ptr<CStandardResult> CDBProductionSchedule::RequestWorkerDetails(const CString& body) {
  return DBRequestResult(kWorkerDetailsPath, CString(), body);
}

/*
 * Sends the requests for two payroll reports and hands back the replies for the caller to read.
 * Worker output is a single request; salary details are counted first and then read in pages, with
 * the same query and body for both steps.
 */
#include "DBPayrollReport.h"

#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

namespace {

constexpr char16_t kWorkerOutputPath[] = u"/order/report/worker/output";
constexpr char16_t kSalaryCountPath[] = u"/order/report/employee/salary/details/count";
constexpr char16_t kSalaryRecordsPath[] = u"/order/report/employee/salary/details/records";

// Shared by the count and the records request, so that a new filter added here reaches both and
// the page count keeps matching the rows.
CString SalaryQueryText(const SalaryDetailsQuery& query) {
  return HttpQueryParam(u"sDateStart", query.start) + HttpQueryParam(u"sDateEnd", query.end) +
         HttpQueryParam(u"nMerge", query.merge) + HttpQueryParam(u"sUserID", query.userId);
}

}  // namespace

std::unique_ptr<CStandardResult> RequestWorkerOutput(const CString& start, const CString& end, const CString& process,
                                                     const CString& order) {
  return DBRequestResult(kWorkerOutputPath, HttpQueryParam(u"sDateStart", start) + HttpQueryParam(u"sDateEnd", end) +
                                                HttpQueryParam(u"cProName", process) +
                                                HttpQueryParam(u"cWeaveOrder", order));
}

int RequestSalaryDetailsCount(const SalaryDetailsQuery& query) {
  const std::unique_ptr<CStandardResult> reply = DBRequestResult(kSalaryCountPath, SalaryQueryText(query), query.body);
  // A refused reply also counts as 0, so the caller cannot tell it from a range without records.
  return reply && reply->IsSuccess() ? DBLeadingInt(reply->data) : 0;
}

std::unique_ptr<CStandardResult> RequestSalaryDetailsPage(const SalaryDetailsQuery& query, int page, int size,
                                                          std::map<CString, CString>& totals) {
  // Cleared before the request, so totals of an earlier query do not survive.
  totals.clear();
  HttpData2Map data2;
  // The unique_ptr takes ownership of the raw pointer returned here. data2 is filled during this
  // call, so it can be copied to totals only afterwards.
  std::unique_ptr<CStandardResult> reply(HttpGetResultWithData2(
      kSalaryRecordsPath, &data2,
      SalaryQueryText(query) + HttpQueryParam(u"nPage", page) + HttpQueryParam(u"nSize", size), query.body));
  totals = data2;
  return reply;
}

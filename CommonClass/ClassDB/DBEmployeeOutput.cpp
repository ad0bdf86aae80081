/*
 * Asks the service for the workers' output at a process and turns each item of the reply's data
 * array into one row of the caller's vector.
 */
#include "DBEmployeeOutput.h"

#include <memory>

#include "HttpHelpers.h"
#include "StandardResult.h"

bool RequestEmployeeOutput(long long processId, std::vector<CDBEmployeeOutputData>& rows) {
  rows.clear();
  CString query;
  query.Format(u"&nProcessID=%lld", processId);
  std::unique_ptr<CStandardResult> reply(HttpGetResult(u"/order/report/employee/output", query, TRUE, CString()));
  // The rows were cleared before the request, so a failure here doesn't leave an earlier result
  // behind.
  if (!reply || !reply->ParseData() || reply->code != u"000000") return false;
  const int count = reply->GetDataArray();
  // A negative count would turn into a huge size_t, so it reserves 0; the loop then doesn't run
  // either.
  rows.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) {
    CDBEmployeeOutputData& row = rows.emplace_back();
    row.cPersonName = reply->GetItemString(i, u"cPersonName");
    row.today_send = reply->GetItemInt(i, u"today_send");
    row.today_recv = reply->GetItemInt(i, u"today_recv");
    row.month_send = reply->GetItemInt(i, u"month_send");
    row.month_recv = reply->GetItemInt(i, u"month_recv");
    row.today_output = reply->GetItemDouble(i, u"today_output");
    row.month_output = reply->GetItemDouble(i, u"month_output");
    row.cName = reply->GetItemString(i, u"cName");
  }
  return true;
}

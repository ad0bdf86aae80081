/*
 * Sends the log page's list body to two service paths, one for the count and one for the entries,
 * and reads no entry itself.
 */
#include "DBWorkLog.h"

#include "DBPagedListBody.h"
#include "DBRequests.h"
#include "StandardResult.h"

namespace {

constexpr char16_t kLogCountPath[] = u"/meslog/get/logs/count/v1";
constexpr char16_t kLogPagePath[] = u"/meslog/get/logs/v1";

}  // namespace

int CDBWorkLog::RequestCount(const CString& body) { return DBPagedCount(kLogCountPath, body); }

std::unique_ptr<CStandardResult> CDBWorkLog::RequestPage(const CString& body) {
  return DBRequestResult(kLogPagePath, CString(), body);
}

#include "DBProductionSchedule.h"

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
  return HttpGetWithCallback(u"/order/report/production/schedule/details/3", read, CString(), TRUE, body);
}

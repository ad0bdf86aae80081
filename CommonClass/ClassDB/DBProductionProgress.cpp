/*
 * Builds the query text of three read requests about production progress and passes back the reply
 * from DBRequestAnswer without reading it. The methods share no state.
 */
#include "DBProductionProgress.h"

#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

std::unique_ptr<CStandardResult> CDBProductionProgress::RequestChart(const CString& strWeaveOrders) {
  CString query;
  // The escaped temporary lives until the end of this statement, so the pointer from GetString
  // stays valid while Format copies the text.
  query.Format(u"&cWeaveOrders=%s", UrlEscape(strWeaveOrders).GetString());
  return DBRequestAnswer(u"/order/report/production/progress/chart", query);
}

std::unique_ptr<CStandardResult> CDBProductionProgress::RequestGridCount(const CString& strWeaveOrders,
                                                                         int nProcessID) {
  CString query;
  query.Format(u"&cWeaveOrders=%s&nProcessID=%d", UrlEscape(strWeaveOrders).GetString(), nProcessID);
  return DBRequestAnswer(u"/order/report/production/progress/grid/count", query);
}

std::unique_ptr<CStandardResult> CDBProductionProgress::RequestGrid(const CString& strWeaveOrders, int nProcessID,
                                                                    int nPage, int nSize) {
  CString query;
  // Process 0, page 2 and size 50 end the query with &nProcessID=0&nPage=2&nSize=50.
  query.Format(u"&cWeaveOrders=%s&nProcessID=%d&nPage=%d&nSize=%d", UrlEscape(strWeaveOrders).GetString(), nProcessID,
               nPage, nSize);
  return DBRequestAnswer(u"/order/report/production/progress/grid", query);
}

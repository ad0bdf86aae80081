/*
 * Asks the service for the figures of the home page, one GET per tile. RequestIncome decodes its
 * reply into plain items, while the other requests hand the whole reply to the caller, who owns it
 * and must test it for null. The order list and yarn loss requests get their path from a small
 * function of its own. No state is kept between calls.
 */
#include "DBHomeStatistics.h"

#include "DBRequests.h"
#include "StandardResult.h"

namespace {
constexpr char16_t kIncomeStatisticsPath[] = u"/order/report/homepage/income/statistics";
}  // namespace

std::vector<CDBHomeIncomeItem> CDBHomeStatistics::RequestIncome(int nTimeType, int nShowType) {
  std::vector<CDBHomeIncomeItem> items;
  CString query;
  query.Format(u"&nTimeType=%d&nShowType=%d", nTimeType, nShowType);
  std::unique_ptr<CStandardResult> reply = DBRequestAnswer(kIncomeStatisticsPath, query);
  // A missing reply and one without usable data both end as an empty vector, so the caller sees no
  // difference between a failure and no figures.
  if (!reply || !reply->ParseData()) return items;
  const int count = reply->GetDataArray();
  items.reserve(static_cast<size_t>(count));
  // The braces fill CDBHomeIncomeItem by position, so they must follow the order of its members:
  // fMoney, cShow, nType.
  for (int i = 0; i < count; ++i)
    items.push_back(
        {reply->GetItemDouble(i, u"fMoney"), reply->GetItemString(i, u"cShow"), reply->GetItemInt(i, u"nType")});
  return items;
}

CString CDBHomeStatistics::OrderListPath(int nListType) {
  switch (nListType) {
    case 0:
      return u"/order/report/homepage/close/expire/order";
    case 1:
      return u"/order/report/homepage/new/create/order";
    case 2:
      return u"/order/report/homepage/unscheduled/order";
    default:
      return CString();
  }
}

std::unique_ptr<CStandardResult> CDBHomeStatistics::RequestOrderList(int nListType) {
  const CString path = OrderListPath(nListType);
  // A type outside 0 to 2 has no path; it gives null at once and no request is sent.
  return path.IsEmpty() ? nullptr : DBRequestAnswer(path, CString());
}

std::unique_ptr<CStandardResult> CDBHomeStatistics::RequestOrderOutput(int nTimeType) {
  CString query;
  query.Format(u"&nTimeType=%d", nTimeType);
  return DBRequestAnswer(u"/order/report/homepage/order/statistics", query);
}

std::unique_ptr<CStandardResult> CDBHomeStatistics::RequestProcessStatistics(const CString& strStart,
                                                                             const CString& strEnd) {
  CString query;
  // With both dates empty the keys still go out, as "&sDateStart=&sDateEnd=".
  query.Format(u"&sDateStart=%s&sDateEnd=%s", strStart.GetString(), strEnd.GetString());
  return DBRequestAnswer(u"/order/report/homepage/process/statistics", query);
}

std::unique_ptr<CStandardResult> CDBHomeStatistics::RequestWorkerOutput(long long nProcessID, const CString& strStart,
                                                                        const CString& strEnd) {
  CString query;
  query.Format(u"&nProcessID=%lld&sDateStart=%s&sDateEnd=%s", nProcessID, strStart.GetString(), strEnd.GetString());
  return DBRequestAnswer(u"/order/report/homepage/worker/output/statistics", query);
}

CString CDBHomeStatistics::YarnLossPath(int nView) {
  switch (nView) {
    case 0:
      return u"/order/report/homepage/worker/average/lossrate";
    case 2:
      return u"/order/report/homepage/order/lossrate";
    default:
      // View 1 and any unlisted view end here.
      return u"/order/report/homepage/worker/immediate/lossrate";
  }
}

CString CDBHomeStatistics::YarnLossQuery(int nView, int nTimeType) {
  CString query;
  // Must agree with YarnLossPath: the views that take the default path there send no time type, so
  // view 1 gives an empty query and view 2 with time type 3 gives "&nTimeType=3".
  if (nView == 0 || nView == 2) query.Format(u"&nTimeType=%d", nTimeType);
  return query;
}

std::unique_ptr<CStandardResult> CDBHomeStatistics::RequestYarnLoss(int nView, int nTimeType) {
  return DBRequestAnswer(YarnLossPath(nView), YarnLossQuery(nView, nTimeType));
}

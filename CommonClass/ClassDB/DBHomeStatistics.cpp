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
  if (!reply || !reply->ParseData()) return items;
  const int count = reply->GetDataArray();
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    items.push_back(
        {reply->GetItemDouble(i, u"fMoney"), reply->GetItemString(i, u"cShow"), reply->GetItemInt(i, u"nType")});
  return items;
}

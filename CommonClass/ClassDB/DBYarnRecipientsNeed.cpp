/*
 * Asks the service what yarn an order, or one of its tickets, needs and turns each element of the
 * reply's data array into one entry of the caller's vector.
 */
#include "DBYarnRecipientsNeed.h"

#include <memory>

#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

namespace {
constexpr char16_t kOrderNeedsPath[] = u"/basic/yarn/get/order/yarn/recipients/info";
}  // namespace

BOOL CYarnRecipientsNeed::RequestForOrder(const CString& order, const CString& barcode,
                                          std::vector<CYarnRecipientsNeed>& needs) {
  // Cleared before the request, so a failure cannot leave the figures of an earlier order behind.
  needs.clear();
  const std::unique_ptr<CStandardResult> result(HttpGetResult(
      kOrderNeedsPath, HttpQueryParam(u"cWeaveOrder", order) + HttpQueryParam(u"cBarcode", barcode), TRUE, CString()));
  if (!result || !result->ParseData()) return FALSE;
  for (int i = 0; i < result->GetDataArray(); ++i) {
    CYarnRecipientsNeed need;
    need.cColorName = result->GetItemString(i, u"cColorName");
    need.cColorInfo = result->GetItemString(i, u"cColorInfo");
    need.fWeightAll = result->GetItemDouble(i, u"fWeightAll");
    need.fWeightBarcode = result->GetItemDouble(i, u"fWeightBarcode");
    need.fWeightRecipients = result->GetItemDouble(i, u"fWeightRecipients");
    need.fStockWeight = result->GetItemDouble(i, u"fStockWeight");
    needs.push_back(need);
  }
  // Also reached with no elements: TRUE with an empty vector means nothing is listed.
  return TRUE;
}

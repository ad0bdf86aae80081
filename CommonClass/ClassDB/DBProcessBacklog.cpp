/*
 * Reads the process backlog from the service and turns each element of the reply into a
 * GxBacklogRecord. RequestAll calls RequestPage with rising page numbers and one shared vector, to
 * which each page appends.
 */
#include "DBProcessBacklog.h"

#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

BOOL CDBProcessBacklog::RequestPage(const CString& strWeaveOrders, int nPage, int nSize,
                                    std::vector<GxBacklogRecord>& records) {
  CString query;
  // The order list holds quotes and commas, so it is escaped before it joins the query. The
  // escaped temporary lives until Format returns, which keeps the GetString pointer valid.
  query.Format(u"&cWeaveOrders=%s&nPage=%d&nSize=%d", UrlEscape(strWeaveOrders).GetString(), nPage, nSize);
  std::unique_ptr<CStandardResult> reply = DBRequestAnswer(u"/order/report/gx/expectant", query);
  if (!reply || !reply->ParseData()) return FALSE;
  const int count = reply->GetDataArray();
  for (int i = 0; i < count; ++i) {
    GxBacklogRecord r;
    r.cWeaveOrder = reply->GetItemString(i, u"cWeaveOrder");
    r.cPihao = reply->GetItemString(i, u"cPihao");
    r.cKuanhao = reply->GetItemString(i, u"cKuanhao");
    r.cur_pro_name = reply->GetItemString(i, u"cur_pro_name");
    r.nSendNum = reply->GetItemInt(i, u"nSendNum");
    r.nRecvNum = reply->GetItemInt(i, u"nRecvNum");
    r.nTotalQuantity = reply->GetItemInt(i, u"nTotalQuantity");
    r.nShipNum = reply->GetItemInt(i, u"nShipNum");
    r.dJiaohuoDate = reply->GetItemString(i, u"dJiaohuoDate");
    r.cExpectedDate = reply->GetItemString(i, u"cExpectedDate");
    r.cCusCode = reply->GetItemString(i, u"cCusCode");
    r.cCusName = reply->GetItemString(i, u"cCusName");
    records.push_back(std::move(r));
  }
  return TRUE;
}

std::vector<GxBacklogRecord> CDBProcessBacklog::RequestAll(const CString& strWeaveOrders) {
  std::vector<GxBacklogRecord> records;
  for (int page = 1;; ++page) {
    const size_t before = records.size();
    if (!RequestPage(strWeaveOrders, page, kPageSize, records)) break;
    // The vector's growth is the page's record count. With 450 records, page 3 brings 50 and ends
    // the loop; with exactly 400, page 3 comes empty and ends it.
    if (records.size() - before < static_cast<size_t>(kPageSize)) break;
  }
  return records;
}

#include "DBSFMgnInventory.h"

#include <rapidjson/document.h>

#include <memory>
#include <string_view>

#include "DBListBody.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

namespace {

constexpr const char16_t* kCountPath = u"/order/cy/inv/count";
constexpr const char16_t* kListPath = u"/order/cy/inv/list";

CString StockQuery(const CString& styleNo, const CString& warehouse, int showZero, int bFDF) {
  return HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse) + HttpQueryParam(u"nSort", 0) +
         HttpQueryParam(u"bShowZero", showZero) + HttpQueryParam(u"bFDF", bFDF);
}

bool SameStyleAndColours(const CDBSFMgnInventory& a, const CDBSFMgnInventory& b) {
  return a.cKuanhao == b.cKuanhao && a.cMainClrInfo == b.cMainClrInfo && a.cMainClrName == b.cMainClrName &&
         a.cMatchClrInfo == b.cMatchClrInfo && a.cMatchClrName == b.cMatchClrName;
}

// The reply's stock rows: `data`'s array "sfMgnInventoryDTOList" (exact name) on success.
const rapidjson::Value* StockArray(CStandardResult& result) {
  const rapidjson::Value* data = result.ParseData() ? result.GetData() : nullptr;
  if (!data || !data->IsObject()) return nullptr;
  const auto stock = data->FindMember("sfMgnInventoryDTOList");
  return stock != data->MemberEnd() && stock->value.IsArray() ? &stock->value : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDBSFMgnInventory, CDataMid)

CDBSFMgnInventory::CDBSFMgnInventory() {
  CDBSFMgnInventory::Reset();
  CDBSFMgnInventory::RegisterFields();
}

void CDBSFMgnInventory::Reset() {
  LOOM_RESET_FIELDS(LOOM_SF_INVENTORY_FIELDS);
  cMainPic.Empty();
  mapChiMaJianshu.clear();
}

void CDBSFMgnInventory::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_INVENTORY_FIELDS); }

void CDBSFMgnInventoryList::AddCopy(const CDBSFMgnInventory& record) {
  auto copy = std::make_unique<CDBSFMgnInventory>();
  copy->CopyFrom(&record);
  copy->cMainPic = record.cMainPic;
  copy->mapChiMaJianshu = record.mapChiMaJianshu;
  AddTail(copy.release());
}

int CDBSFMgnInventoryList::RequestCount(const CString& styleNo, const CString& warehouse, int showZero, int bFDF,
                                        const CDBListRequestBody& body) {
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(kCountPath, StockQuery(styleNo, warehouse, showZero, bFDF), TRUE, body.ToJson()));
  return result ? DBLeadingInt(result->data) : 0;
}

void CDBSFMgnInventoryList::RequestWarehouseStockRows(GridTableMap& rows, const CString& warehouse) {
  const int count = RequestCount(CString(), warehouse, 0, 1, CDBListRequestBody());
  const std::unique_ptr<CStandardResult> result(HttpGetResult(
      kListPath, StockQuery(CString(), warehouse, 0, 1) + HttpQueryParam(u"nPage", 1) + HttpQueryParam(u"nSize", count),
      TRUE, CString()));
  if (result) {
    cStyleIDs.Empty();
    if (const rapidjson::Value* stock = StockArray(*result)) {
      CDBSFMgnInventory working;
      for (const rapidjson::Value& element : stock->GetArray()) {
        working.Reset();
        working.FromJson(element, CObjectReflectJson::MissingMember::Reset);
        CDBSFMgnInventory* same = nullptr;
        for (int i = 0; i < static_cast<int>(GetCount()) && !same; ++i) {
          CDBSFMgnInventory* record = GetAtIndex(i);
          if (record && SameStyleAndColours(*record, working)) same = record;
        }
        // A size already in the row keeps the pieces it holds (another dye lot).
        if (same) {
          same->mapChiMaJianshu.emplace(working.cChiMa, working.nJianshu);
        } else {
          working.mapChiMaJianshu.emplace(working.cChiMa, working.nJianshu);
          AddCopy(working);
        }
        const auto styleId = element.IsObject() ? element.FindMember("nStyleID") : element.MemberEnd();
        if (element.IsObject() && styleId != element.MemberEnd() && styleId->value.IsInt64() &&
            styleId->value.GetInt64() != 0)
          cStyleIDs.AppendFormat(u"%lld,", static_cast<long long>(styleId->value.GetInt64()));
      }
    }
    cStyleIDs.TrimRight(u",");
  }
  for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
    const CDBSFMgnInventory* record = GetAtIndex(i);
    if (!record) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(u"cKuanhao", record->cKuanhao, row);
    GridRowSetCell(u"cMainClrInfo", record->cMainClrInfo, row);
    GridRowSetCell(u"cMatchClrInfo", record->cMatchClrInfo, row);
    GridRowSetCell(u"cMainClrName", record->cMainClrName, row);
    GridRowSetCell(u"cMatchClrName", record->cMatchClrName, row);
    for (const auto& [size, pieces] : record->mapChiMaJianshu)
      GridRowSetCellFormat(row, size + u"nJianshu", u"%d", pieces);
  }
}

int CDBSFMgnInventoryList::RequestStyleStockCount(const CString& cKuanhao) {
  return DBRequestCount(u"/order/cy/inv/get/count/style", u"&" + HttpQueryParam(u"cKuanhao", cKuanhao));
}

std::unique_ptr<CStandardResult> CDBSFMgnInventoryList::RequestAutoStockIn(const CString& cWeaveOrder) {
  return DBRequestResult(u"/order/cy/get/auto/rk/weave", HttpQueryParam(u"cWeaveOrder", cWeaveOrder));
}

BOOL CDBSFMgnInventoryList::RequestDeleteAutoStockIn(const CString& cWeaveOrder) {
  return HttpPost(u"/order/cy/delete/auto/rk/weave", CString(), HttpQueryParam(u"cWeaveOrder", cWeaveOrder), TRUE);
}

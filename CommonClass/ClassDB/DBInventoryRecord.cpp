#include "DBInventoryRecord.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBInventoryRecordData, CDataMid)
IMPLEMENT_DYNCREATE(CDBInventoryRecordsData, CDataMid)

CDBInventoryRecordData::CDBInventoryRecordData() {
  CDBInventoryRecordData::Reset();
  CDBInventoryRecordData::RegisterFields();
}

void CDBInventoryRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_INVENTORY_RECORD_FIELDS); }

void CDBInventoryRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_INVENTORY_RECORD_FIELDS); }

int CDBInventoryRecordData::RequestCheckState() {
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/cy/inv/check/state", CString(), TRUE, CString()));
  if (!result) return -1;
  return DBLeadingInt(result->data) != 0 ? 1 : 0;
}

std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestStart() {
  return DBRequestPostResult(u"/order/cy/inv/start/check", CString());
}

std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestEnd(int id) {
  return DBRequestPostResult(u"/order/cy/inv/end/check", CString(), HttpQueryParam(u"Id", id));
}

std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestCancel(int id) {
  return DBRequestPostResult(u"/order/cy/inv/cancel/check", CString(), HttpQueryParam(u"Id", id));
}

void CDBInventoryRecordDataList::RequestList(const CString& /*factoryCode*/) {
  DeleteAll();
  HttpGetList(u"/order/cy/inv/get/main/list", this, RUNTIME_CLASS(CDBInventoryRecordData), CString(), TRUE, CString());
}

void CDBInventoryRecordDataList::ToTableRows(GridTableMap& rows) const {
  rows.clear();
  for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
    const CDBInventoryRecordData* taking = GetAtIndex(i);
    if (!taking) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCellFormat(row, u"ID", u"%d", taking->ID);
    const std::vector<int> open = taking->dDateEnd.IsEmpty() ? std::vector<int>{255} : std::vector<int>{};
    GridRowSetCell(row, u"dDateStart", taking->dDateStart, 0, 0, open);
    DBRowTextCell(row, u"dDateEnd", taking->dDateEnd);
    DBRowTextCell(row, u"cMaker", taking->cMaker);
    DBRowTextCell(row, u"cMemo", taking->cMemo);
    DBRowTextCell(row, u"cUCode", taking->cUCode);
  }
}

CDBInventoryRecordsData::CDBInventoryRecordsData() {
  CDBInventoryRecordsData::Reset();
  CDBInventoryRecordsData::RegisterFields();
}

void CDBInventoryRecordsData::Reset() { LOOM_RESET_FIELDS(LOOM_INVENTORY_RECORDS_FIELDS); }

void CDBInventoryRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_INVENTORY_RECORDS_FIELDS); }

void CDBInventoryRecordsData::Copy(const CDBInventoryRecordsData& other) { CDataMid::CopyFrom(&other); }

void CDBInventoryRecordsDataList::RequestList(int inventoryId) {
  HttpGetList(u"/order/cy/inv/get/child/list", this, RUNTIME_CLASS(CDBInventoryRecordsData),
              HttpQueryParam(u"id", inventoryId), TRUE, CString());
}

CDBInventoryRecordsData* CDBInventoryRecordsDataList::FindByID(int id) const {
  for (int i = 0; i < static_cast<int>(GetCount()); ++i)
    if (CDBInventoryRecordsData* line = GetAtIndex(i); line && line->ID == id) return line;
  return nullptr;
}

void CDBInventoryRecordsDataList::AddCopy(const CDBInventoryRecordsData& line) {
  auto copy = std::make_unique<CDBInventoryRecordsData>();
  copy->Copy(line);
  AddTail(copy.release());
}

void CDBInventoryRecordsDataList::ToTableRows(GridTableMap& rows, bool zeroCounted) const {
  rows.clear();
  std::int64_t key = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* line = dynamic_cast<const CDBInventoryRecordsData*>(GetNext(pos));
    if (!line) continue;
    GridRowMap& row = rows.emplace_hint(rows.end(), key++, GridRowMap())->second;
    GridRowSetCellFormat(row, u"ID", u"%d", line->ID);
    GridRowSetCellFormat(row, u"id_Inventory", u"%d", line->id_Inventory);
    for (const auto& [field, text] :
         {std::pair{u"cKuanhao", &line->cKuanhao}, std::pair{u"cCangKu", &line->cCangKu},
          std::pair{u"cMainClrName", &line->cMainClrName}, std::pair{u"cMainClrInfo", &line->cMainClrInfo},
          std::pair{u"cMatchClrName", &line->cMatchClrName}, std::pair{u"cMatchClrInfo", &line->cMatchClrInfo},
          std::pair{u"cChiMa", &line->cChiMa}, std::pair{u"cReason", &line->cReason}})
      DBRowTextCell(row, field, *text);
    GridRowSetCellFormat(row, u"nJianshu_kc", u"%d", line->nJianshu_kc);
    if (line->nJianshu_real != 0 || zeroCounted)
      GridRowSetCellFormat(row, u"nJianshu_real", u"%d", line->nJianshu_real);
    else
      DBRowTextCell(row, u"nJianshu_real", CString());
  }
}

CString CDBInventoryRecordsDataList::LineJson(const CDBInventoryRecordsData& line) {
  return line.ToJson(CObjectReflectJson::MemberOrder::Registration);
}

void CDBInventoryRecordsDataList::WriteLineJson(JsonTextWriter& writer, const CDBInventoryRecordsData& line) {
  line.WriteJson(writer, nullptr, CObjectReflectJson::MemberOrder::Registration);
}

std::unique_ptr<CStandardResult> CDBInventoryRecordsDataList::RequestSave(int inventoryId, const CString& body) {
  return DBRequestPostResult(u"/order/cy/inv/save/list", body, HttpQueryParam(u"id", inventoryId));
}

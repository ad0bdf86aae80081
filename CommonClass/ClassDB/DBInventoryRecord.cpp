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

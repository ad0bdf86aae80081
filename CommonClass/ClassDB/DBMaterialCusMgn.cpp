#include "DBMaterialCusMgn.h"

#include "DBListHelpers.h"
#include "DBRequests.h"

namespace {
constexpr const char16_t* kListPath = u"/basic/material/cus/get/list";
}  // namespace

IMPLEMENT_DYNCREATE(CDBMaterialCusMgnData, CDataMid)

CDBMaterialCusMgnData::CDBMaterialCusMgnData() {
  CDBMaterialCusMgnData::Reset();
  CDBMaterialCusMgnData::RegisterFields();
}

void CDBMaterialCusMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_MATERIAL_CUS_FIELDS); }

void CDBMaterialCusMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MATERIAL_CUS_FIELDS); }

BOOL CDBMaterialCusMgnData::ToTableRow(const CDBMaterialCusMgnData* customer, GridRowMap& row) {
  if (customer == nullptr) return FALSE;
  DBRowIdCell(row, u"ID", customer->ID);
  DBRowTextCell(row, u"cMaterialCusCode", customer->cMaterialCusCode);
  DBRowTextCell(row, u"cMaterialCusName", customer->cMaterialCusName);
  DBRowTextCell(row, u"cPhone", customer->cPhone);
  DBRowTextCell(row, u"cMemo", customer->cMemo);
  GridRowSetCellFormat2(u"fOpeningArrears", row, 2, 0, u"%.2f", customer->fOpeningArrears);
  DBRowFlagCell(row, u"bInvalid", customer->bInvalid != 0);
  DBRowTextCell(row, u"cAddr", customer->cAddr);
  DBRowTextCell(row, u"cType", customer->cType);
  return TRUE;
}

CDBMaterialCusMgnList* CDBMaterialCusMgnList::GetShared() { return DBSharedList<CDBMaterialCusMgnList>(); }

BOOL CDBMaterialCusMgnList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

void CDBMaterialCusMgnList::ToTableRows(GridTableMap& rows, const CString& kind, int invalid) const {
  rows.clear();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* customer = dynamic_cast<const CDBMaterialCusMgnData*>(GetNext(pos));
    if (customer == nullptr || customer->bInvalid != invalid || (!kind.IsEmpty() && customer->cType != kind)) continue;
    const auto number = static_cast<std::int64_t>(rows.size());
    CDBMaterialCusMgnData::ToTableRow(customer, rows[number]);
  }
}

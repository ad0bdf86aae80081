#include "DBSupplierMgn.h"

#include "DBListHelpers.h"
#include "DBRequests.h"

IMPLEMENT_DYNCREATE(CDBSupplierMgnData, CDataMid)

CDBSupplierMgnData::CDBSupplierMgnData() {
  CDBSupplierMgnData::Reset();
  CDBSupplierMgnData::RegisterFields();
}

void CDBSupplierMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_SUPPLIER_FIELDS); }

void CDBSupplierMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SUPPLIER_FIELDS); }

CDBSupplierMgnList* CDBSupplierMgnList::GetShared() { return DBSharedList<CDBSupplierMgnList>(); }

BOOL CDBSupplierMgnList::RequestList() {
  return DBRequestList(u"/basic/supplier/get/list", this, GetElementClass(), CString());
}

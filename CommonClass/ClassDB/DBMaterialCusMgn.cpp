/*
 * Binds the yarn customer record and its list to the functions common to trading parties. Most
 * methods only add what is particular to this kind: the service path, and through kKeys the
 * members that hold code and name. Loading goes through the shared list, which stays empty until
 * RequestList is called on it.
 */
#include "DBMaterialCusMgn.h"

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "DBTradingParty.h"

IMPLEMENT_DYNCREATE(CDBMaterialCusMgnData, CDataMid)

namespace {
const DBPartyKeys<CDBMaterialCusMgnData> kKeys{u"cMaterialCusCode", &CDBMaterialCusMgnData::cMaterialCusCode,
                                               u"cMaterialCusName", &CDBMaterialCusMgnData::cMaterialCusName};

// Passed as the reload step of RequestSetInvalid. It refills the shared list even when the
// customers were voided through another list.
BOOL ReloadShared() { return CDBMaterialCusMgnList::GetShared()->RequestList(); }
}  // namespace

CDBMaterialCusMgnData::CDBMaterialCusMgnData() {
  CDBMaterialCusMgnData::Reset();
  CDBMaterialCusMgnData::RegisterFields();
}

void CDBMaterialCusMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_MATERIAL_CUS_FIELDS); }

void CDBMaterialCusMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MATERIAL_CUS_FIELDS); }

BOOL CDBMaterialCusMgnData::RequestAdd() { return DBPartyRequestAdd(u"/basic/material/cus/add", *this); }

BOOL CDBMaterialCusMgnData::RequestUpdate() {
  return DBPartyRequestUpdate(u"/basic/material/cus/update", *this, cMaterialCusCode, ID);
}

BOOL CDBMaterialCusMgnData::ToTableRow(const CDBMaterialCusMgnData* customer, GridRowMap& row) {
  return DBPartyToTableRow(customer, row, kKeys);
}

// The null test is made here because the helper takes a reference; ToTableRow hands its pointer on
// and leaves null to the helper.
void CDBMaterialCusMgnData::FromTableRow(CDBMaterialCusMgnData* customer, const GridRowMap& row) {
  if (customer != nullptr) DBPartyFromTableRow(*customer, row, kKeys);
}

CDBMaterialCusMgnList* CDBMaterialCusMgnList::GetShared() { return DBSharedList<CDBMaterialCusMgnList>(); }

BOOL CDBMaterialCusMgnList::RequestList() {
  return DBRequestList(u"/basic/material/cus/get/list", this, GetElementClass(), CString());
}

BOOL CDBMaterialCusMgnList::RequestSetInvalid() {
  return DBPartyRequestSetInvalid(u"/basic/material/cus/invalid", *this, ReloadShared);
}

void CDBMaterialCusMgnList::ToTableRows(GridTableMap& rows, const CString& kind, int invalid) const {
  DBPartyToTableRows(*this, rows, kind, invalid, kKeys);
}

// Placed at the head, the copy comes before an older customer of the same name and kind.
void CDBMaterialCusMgnList::AddCopy(const CDBMaterialCusMgnData& customer) { DBPartyAddCopyAtHead(*this, customer); }

CDBMaterialCusMgnData* CDBMaterialCusMgnList::FindByNameAndType(const CString& name, const CString& kind) const {
  return DBPartyFindByNameAndType(*this, &CDBMaterialCusMgnData::cMaterialCusName, name, kind);
}

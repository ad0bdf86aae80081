/*
 * Exchanges supplier records with the service and converts them to and from grid rows. Adding,
 * updating, voiding and the row conversions are handed to the DBParty helpers, which the
 * conversions tell through kKeys where a supplier keeps its code and name. The existence check has
 * two layers: AskExists returns one of three answers, and RequestExists reduces them to a flag for
 * its callers.
 */
#include "DBSupplierMgn.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "DBTradingParty.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBSupplierMgnData, CDataMid)

namespace {
// Each key stands before the member it belongs to; swapping two members would put codes into the
// name cells and back.
const DBPartyKeys<CDBSupplierMgnData> kKeys{u"cSupplierCode", &CDBSupplierMgnData::cSupplierCode, u"cSupplierName",
                                            &CDBSupplierMgnData::cSupplierName};

// Reloads the shared list, which need not be the list that was posted.
BOOL ReloadShared() { return CDBSupplierMgnList::GetShared()->RequestList(); }
}  // namespace

CDBSupplierMgnData::CDBSupplierMgnData() {
  CDBSupplierMgnData::Reset();
  CDBSupplierMgnData::RegisterFields();
}

void CDBSupplierMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_SUPPLIER_FIELDS); }

void CDBSupplierMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SUPPLIER_FIELDS); }

BOOL CDBSupplierMgnData::RequestAdd() { return DBPartyRequestAdd(u"/basic/supplier/add", *this); }

BOOL CDBSupplierMgnData::RequestUpdate() {
  return DBPartyRequestUpdate(u"/basic/supplier/update", *this, cSupplierCode, ID);
}

BOOL CDBSupplierMgnData::ToTableRow(const CDBSupplierMgnData* supplier, GridRowMap& row) {
  return DBPartyToTableRow(supplier, row, kKeys);
}

void CDBSupplierMgnData::FromTableRow(CDBSupplierMgnData* supplier, const GridRowMap& row) {
  // The helper takes a reference, so null has to be stopped here.
  if (supplier != nullptr) DBPartyFromTableRow(*supplier, row, kKeys);
}

DBExistsAnswer CDBSupplierMgnData::AskExists(const CString& kind, const CString& name) {
  // Both texts are escaped because an ampersand in a supplier name would otherwise start a new
  // parameter.
  const std::unique_ptr<CStandardResult> reply(HttpGetResult(
      u"/basic/supplier/exists", u"type=" + UrlEscape(kind) + u"&SupplierName=" + UrlEscape(name), TRUE, CString()));
  if (!reply || !reply->IsSuccess()) return DBExistsAnswer::CouldNotAsk;
  // Whether data is empty decides alone; its content is not read, so even "0" counts as Yes.
  return reply->data.IsEmpty() ? DBExistsAnswer::No : DBExistsAnswer::Yes;
}

BOOL CDBSupplierMgnData::RequestExists(const CString& kind, const CString& name, const CDBSupplierMgnData* record,
                                       BOOL* couldNotAsk) {
  if (couldNotAsk != nullptr) *couldNotAsk = FALSE;
  // The record is only tested for null; the question consists of kind and name.
  if (record == nullptr) return FALSE;
  const DBExistsAnswer answer = AskExists(kind, name);
  if (couldNotAsk != nullptr) *couldNotAsk = answer == DBExistsAnswer::CouldNotAsk;
  // Return value and *couldNotAsk together: No gives FALSE and FALSE, Yes gives TRUE and FALSE,
  // CouldNotAsk gives TRUE and TRUE.
  return answer == DBExistsAnswer::No ? FALSE : TRUE;
}

CDBSupplierMgnList* CDBSupplierMgnList::GetShared() { return DBSharedList<CDBSupplierMgnList>(); }

BOOL CDBSupplierMgnList::RequestList() {
  return DBRequestList(u"/basic/supplier/get/list", this, GetElementClass(), CString());
}

BOOL CDBSupplierMgnList::RequestSetInvalid() {
  return DBPartyRequestSetInvalid(u"/basic/supplier/invalid", *this, ReloadShared);
}

void CDBSupplierMgnList::ToTableRows(GridTableMap& rows, const CString& kind, int invalid) const {
  DBPartyToTableRows(*this, rows, kind, invalid, kKeys);
}

void CDBSupplierMgnList::AddCopy(const CDBSupplierMgnData& supplier) { DBPartyAddCopyAtHead(*this, supplier); }

CDBSupplierMgnData* CDBSupplierMgnList::FindByNameAndType(const CString& name, const CString& kind) const {
  return DBPartyFindByNameAndType(*this, &CDBSupplierMgnData::cSupplierName, name, kind);
}

CDBSupplierMgnData* CDBSupplierMgnList::FindByCode(const CString& code) const {
  // Blanks around the requested code are dropped first, so " S01 " is looked up as "S01".
  return DBFindByText<CDBSupplierMgnData>(*this, &CDBSupplierMgnData::cSupplierCode, DBTrimmed(code));
}

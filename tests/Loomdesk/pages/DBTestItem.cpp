#include "DBTestItem.h"

#include "DBRequests.h"

IMPLEMENT_DYNCREATE(CDBTestItemData, CDataMid)
IMPLEMENT_DYNCREATE(CDBTestItemList, CDataListMid)

namespace {
constexpr char16_t kPathList[] = u"/basic/test/item/list";
constexpr char16_t kPathSave[] = u"/basic/test/item/save";
}  // namespace

CDBTestItemData::CDBTestItemData() {
  Reset();
  RegisterFields();
}

void CDBTestItemData::Reset() {
  ID = -1;
  cUCode.Empty();
  cCode.Empty();
  cName.Empty();
  nQty = 0;
  fPrice = 0.0;
  bDone = FALSE;
  dDate.Empty();
}

void CDBTestItemData::RegisterFields() {
  RegisterField(&ID, u"ID", u"int");
  RegisterField(&cUCode, u"cUCode", u"string");
  RegisterField(&cCode, u"cCode", u"string");
  RegisterField(&cName, u"cName", u"string");
  RegisterField(&nQty, u"nQty", u"int");
  RegisterField(&fPrice, u"fPrice", u"double");
  RegisterField(&bDone, u"bDone", u"bool");
  RegisterField(&dDate, u"dDate", u"string");
}

BOOL CDBTestItemData::RequestSave() const { return DBRequestSave(CString(kPathSave), *this); }

BOOL CDBTestItemList::RequestList() { return DBRequestList(CString(kPathList), this, GetElementClass(), CString()); }

/*
 * Holds size chart rows and fetches them per order. The field list drives reset and registration,
 * while the two extra texts lie outside it and are handled by hand.
 */
#include "DBWeavSize.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBWeavSizeDatas, CDataMid)

CDBWeavSizeDatas::CDBWeavSizeDatas() {
  CDBWeavSizeDatas::Reset();
  CDBWeavSizeDatas::RegisterFields();
}

void CDBWeavSizeDatas::Reset() {
  LOOM_RESET_FIELDS(LOOM_WEAV_SIZE_FIELDS);
  m_strExtra1.Empty();
  m_strExtra2.Empty();
}

void CDBWeavSizeDatas::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAV_SIZE_FIELDS); }

// Written out member by member, so a field added to the list must be added here too.
void CDBWeavSizeDatas::Copy(const CDBWeavSizeDatas& other) {
  iSort = other.iSort;
  nWeavID = other.nWeavID;
  fData = other.fData;
  cSize = other.cSize;
  cPosition = other.cPosition;
  cScheme = other.cScheme;
  cRemark = other.cRemark;
  m_strExtra1 = other.m_strExtra1;
  m_strExtra2 = other.m_strExtra2;
}

POSITION CDBWeavSizeList::AddCopy(const CDBWeavSizeDatas& record) {
  auto copy = std::make_unique<CDBWeavSizeDatas>();
  copy->Copy(record);
  // The copy is owned here until filled, then release() hands the bare pointer to the list.
  return AddTail(copy.release());
}

BOOL CDBWeavSizeList::RequestList(int nOrderId) {
  return DBRequestList(u"/order/mgn/get/weavsize", this, GetElementClass(), HttpQueryParam(u"nOrderId", nOrderId));
}

CDBWeavSizeList* CDBWeavSizeList::GetShared() { return DBSharedList<CDBWeavSizeList>(); }

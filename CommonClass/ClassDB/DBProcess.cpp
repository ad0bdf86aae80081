#include "DBProcess.h"

#include "DBRequests.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBProcessData, CDataMid)

CDBProcessData::CDBProcessData() {
  CDBProcessData::Reset();
  CDBProcessData::RegisterFields();
}

void CDBProcessData::Reset() { LOOM_RESET_FIELDS(LOOM_PROCESS_FIELDS); }

void CDBProcessData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PROCESS_FIELDS); }

BOOL CDBProcessList::RequestList(int deleted) {
  return DBRequestList(u"/basic/process/list", this, GetElementClass(), HttpQueryParam(u"bDeleted", deleted));
}

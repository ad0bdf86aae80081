#include "DBYarnRecipientsRecord.h"

#include <memory>

#include "HttpHelpers.h"

IMPLEMENT_DYNCREATE(CDBYarnRecipientsRecordData, CDataMid)

CDBYarnRecipientsRecordData::CDBYarnRecipientsRecordData() {
  CDBYarnRecipientsRecordData::Reset();
  CDBYarnRecipientsRecordData::RegisterFields();
}

void CDBYarnRecipientsRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS); }

void CDBYarnRecipientsRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS); }

POSITION CDBYarnRecipientsRecordList::AddCopy(const CDBYarnRecipientsRecordData& record) {
  auto copy = std::make_unique<CDBYarnRecipientsRecordData>();
  copy->Copy(record);
  return AddTail(copy.release());
}

int CDBYarnRecipientsRecordList::RequestAddList(CDBYarnRecipientsRecordList* added, CString* mesg) const {
  return HttpPostGetListWithMesg(u"/basic/yarn/add/recipient/list", ToJson(),
                                 RUNTIME_CLASS(CDBYarnRecipientsRecordData), added, mesg, CString(), TRUE);
}

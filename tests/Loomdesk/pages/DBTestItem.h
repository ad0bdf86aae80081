// Items of the service's test family with their requests, as a record file of
// CommonClass/ClassDB has them: the record with its save, its list with the
// list request. The fields are the test support's record of the family.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "HttpsTestItem.h"

class CDBTestItemData : public httpstest::CTestItem {
  DECLARE_DYNCREATE(CDBTestItemData)

 public:
  // Saves the record: a new one without an id, else the one of its id. TRUE
  // on success; after a refusal HttpLastReplyStatus() holds the service's
  // `mesg` (a code is required and unique within the factory).
  BOOL RequestSave() const;
};

class CDBTestItemList : public CTDataListMid<CDBTestItemList, CDBTestItemData> {
  DECLARE_DYNCREATE(CDBTestItemList)

 public:
  // Empties the list, then fetches the factory's items. TRUE when the request
  // went through (the list stays empty on a refusal).
  BOOL RequestList();
};

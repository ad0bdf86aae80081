// Items of the service's test family, as a page's records: one record class,
// its list, and the request functions that move them to and from the service.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"

class CDBTestItemData : public CDataMid {
  DECLARE_DYNCREATE(CDBTestItemData)

 public:
  CDBTestItemData();
  void Reset() override;
  void RegisterFields() override;

  // Saves the record: a new one without an id, else the one of its id. TRUE
  // on success; after a refusal HttpLastReplyStatus() holds the service's
  // `mesg`.
  BOOL RequestSave() const;

  long long ID;  // given by the service; -1 until saved
  CString cUCode;
  CString cCode;  // unique within the factory, required
  CString cName;
  int nQty;
  double fPrice;
  BOOL bDone;
  CString dDate;
};

class CDBTestItemList : public CTDataListMid<CDBTestItemList, CDBTestItemData> {
  DECLARE_DYNCREATE(CDBTestItemList)

 public:
  // Empties the list, then fetches the factory's items. TRUE when the request
  // went through (the list stays empty on a refusal).
  BOOL RequestList();
};

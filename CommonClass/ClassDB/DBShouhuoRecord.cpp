/*
 * Gives the receipt, receipt-line and stock records their runtime class entries and their blank
 * state, with each constructor calling its own class's Reset by qualified name so that new and
 * reused records start alike; a field added to the header needs a line in the matching Reset, or a
 * reused record keeps its old value.
 */
#include "DBShouhuoRecord.h"

#include <initializer_list>

IMPLEMENT_DYNCREATE(CDBShouhuoRecordData, CDataMid)
IMPLEMENT_DYNCREATE(CDBShouhuoRecords, CDataMid)
IMPLEMENT_DYNCREATE(CDBKuCunData, CDataMid)
IMPLEMENT_DYNCREATE(CDBShouhuoRecordList, CDataListMid)
IMPLEMENT_DYNCREATE(CDBShouhuoRecordsList, CDataListMid)
IMPLEMENT_DYNCREATE(CDBKuCunList, CDataListMid)

CDBShouhuoRecordData::CDBShouhuoRecordData() { CDBShouhuoRecordData::Reset(); }

void CDBShouhuoRecordData::Reset() {
  ID = 0;
  isCheck = 0;
  // The loop runs over pointers so that Empty acts on the members themselves and not on copies.
  for (CString* text : {&cShouHuoCode, &cFactoryID, &cMaker, &dDate, &cEditPerson, &cUCode}) text->Empty();
}

CDBShouhuoRecords::CDBShouhuoRecords() { CDBShouhuoRecords::Reset(); }

void CDBShouhuoRecords::Reset() {
  ID = 0;
  nAmount = 0;
  fWeight = fShouHuoPrice = fPrice = 0.0;
  for (CString* text : {&cShouHuoCode, &cSalesCode, &cWeaveOrder, &cBarCode, &cMainClrName, &cMainClrCylinder,
                        &cMatchClrName, &cMatchClrCylinder, &cChiMa, &cUCode})
    text->Empty();
}

CDBKuCunData::CDBKuCunData() { CDBKuCunData::Reset(); }

void CDBKuCunData::Reset() {
  ID = 0;
  nJianshu = nJianshuIn = nJianshuOut = nJianshuShipped = nJianshuReturned = 0;
  fAllAmount = 0.0;
  for (CString* text : {&cKuanhao, &cCangKu, &cChiMa, &cMainClrName, &cMainClrInfo, &cMainClrCylinder, &cMatchClrName,
                        &cMatchClrInfo, &cMatchClrCylinder, &cCusCode, &dDate, &cUCode})
    text->Empty();
}

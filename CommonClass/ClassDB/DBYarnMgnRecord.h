// Yarn stock-in (入库), stock-out (出库) and sale (销售) records: one weight of one colour number
// and dye lot, the requests that add, change, page, count, read back by id and delete them, and
// the grid rows of a page. The helpers at the end serve the issue and return records too.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_YARN_MGN_FIELDS(F)     \
  F(long long, ID, 0)               \
  F(CString, cWeaveCode, u"")       \
  F(CString, cColorName, u"")       \
  F(CString, cColorCylinder, u"")   \
  F(CString, cYarnFactory, u"")     \
  F(CString, cChengfen, u"")        \
  F(CString, cShazhi, u"")          \
  F(double, fWeight, 0.0)           \
  F(CString, dDate, u"")            \
  F(CString, cMaker, u"")           \
  F(CString, cType, u"")            \
  F(CString, cMemo, u"")            \
  F(CString, cUCode, u"")           \
  F(CString, cColorInfo, u"")       \
  F(CString, cRkPerson, u"")        \
  F(CString, cCkFactory, u"")       \
  F(CString, cMaterialCusName, u"") \
  F(double, fAmount, 0.0)           \
  F(double, fUnitPrice, 0.0)        \
  F(CString, cLocation, u"")        \
  F(CString, cUserDefine01, u"")    \
  F(CString, cUserDefine02, u"")    \
  F(CString, cUserDefine03, u"")    \
  F(CString, cUserDefine04, u"")    \
  F(CString, cUserDefine05, u"")    \
  F(CString, cUserDefine06, u"")    \
  F(CString, cUserDefine07, u"")    \
  F(CString, cUserDefine08, u"")    \
  F(CString, cUserDefine09, u"")    \
  F(CString, cUserDefine10, u"")    \
  F(CString, cYarnFactoryName, u"") \
  F(CString, cKuanhao, u"")         \
  F(double, fPaidMoney, 0.0)

class CDBYarnMgnRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBYarnMgnRecordData)
 public:
  CDBYarnMgnRecordData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBYarnMgnRecordData& other);

  // The stored record (its new ID included) copied into this one; FALSE with the service's
  // message in `mesg` and the record as it was.
  BOOL RequestAdd(CString* mesg);
  // FALSE without a request for a record the service has not stored (ID 0).
  BOOL RequestModify();
  // Reset, then the fields the row carries under their exact names; cUCode and cKuanhao are
  // never taken from a row.
  void FromTableRow(const GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_YARN_MGN_FIELDS)
};

class CDBYarnMgnRecordList : public CTDataListMid<CDBYarnMgnRecordList, CDBYarnMgnRecordData> {
 public:
  void AddCopy(const CDBYarnMgnRecordData& record);
  // The records posted as one array, stored together or not at all; FALSE with the service's
  // message in `mesg` (when given) for a refusal or no reply.
  BOOL RequestAddList(CString* mesg) const;
  BOOL RequestPage(HttpData2Map* statistics, const CString& startDate, const CString& endDate, const CString& filter,
                   int page, int pageSize, const CString& listBody);
  // FALSE when no reply came or the service refused; the count is then as the caller set it.
  static BOOL RequestCount(int* count, const CString& startDate, const CString& endDate, const CString& filter,
                           const CString& listBody);
  // `ids` joined by commas; FALSE without a request for no ids, ids that are not whole numbers
  // or no factory code. A refusal shows the service's `data` text.
  static BOOL RequestDelete(const CString& ids, const CString& maker, const CString& factoryCode);
  // The unit price (to the cent) of the records of the ids, their amounts weight x price on the
  // service; FALSE without a request for no ids.
  static BOOL RequestModifyUnitPrice(const std::vector<long long>& ids, double price);
  // Rows 1, 2, 3 ... of the page; FALSE (rows untouched) on a failed request, FALSE (rows
  // emptied) for an empty page.
  static BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* statistics, const CString& startDate,
                              const CString& endDate, const CString& filter, int page, int pageSize,
                              const CString& listBody);
  // The records of the ids as rows without the supplier-number cell; TRUE also when none came.
  static BOOL RequestRowsByIds(GridTableMap* rows, const CString& ids);
  // The cells of one record; `withSupplierCode` writes the cYarnFactory cell.
  static void FillRow(const CDBYarnMgnRecordData& record, GridRowMap& row, bool withSupplierCode);
};

// ---- shared with the issue and return records --------------------------------------------------

// "&nCurPage=..&nSize=.." (when paged), then startDate, endDate and sFilter when not empty;
// every value escaped.
CString YarnMovementQuery(bool paged, int page, int pageSize, const CString& startDate, const CString& endDate,
                          const CString& filter);
// A count GET: TRUE with the reply's `data` in the count when the service answered success
// with a whole number; FALSE otherwise, the count untouched.
BOOL YarnMovementCount(const CString& path, int* count, const CString& query, const CString& body);
// {"cMaker":..,"cUCode":..,"ids":[..]}; empty when the ids are not a list of whole numbers.
CString YarnMovementDeleteBody(const CString& ids, const CString& maker, const CString& factoryCode);
// The delete POST; on a refusal `refusalText` of the reply (when not empty) is shown with the
// two buttons 是 and 否.
BOOL YarnMovementDelete(const CString& path, const CString& ids, const CString& maker, const CString& factoryCode,
                        const char16_t* refusalMember);
// The id of a row's text (64 bits; 0 when it holds no number).
long long YarnRowId(const CString& text);
// The text of the row's cell under exactly that key; null when there is none.
const CString* YarnRowText(const GridRowMap& row, const char16_t* field);
// "%f".
CString YarnRealText(double value);

// Yarn drawn by a worker (领用) or handed back (退回): order, colour number, dye lot, weights and
// paper tubes, with the requests that add, change, page, count, read back by id and delete them.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_YARN_RECIPIENTS_FIELDS(F) \
  F(long long, ID, 0)                  \
  F(CString, cWeaveOrder, u"")         \
  F(CString, cPersonName, u"")         \
  F(CString, cColorName, u"")          \
  F(CString, cColorInfo, u"")          \
  F(CString, cColorCylinder, u"")      \
  F(double, fWeight, 0.0)              \
  F(CString, dDate, u"")               \
  F(CString, cMaker, u"")              \
  F(CString, cType, u"领用")           \
  F(CString, cMemo, u"")               \
  F(CString, cUCode, u"")              \
  F(CString, cYarnFactory, u"")        \
  F(CString, cYarnFactoryName, u"")    \
  F(CString, cChengfen, u"")           \
  F(CString, cShazhi, u"")             \
  F(double, fUnitPrice, 0.0)           \
  F(double, fPaperTubeWeight, 0.0)     \
  F(int, nPaperTubeNum, 0)             \
  F(double, fNetWeight, 0.0)           \
  F(CString, cLocation, u"")           \
  F(CString, cUserDefine01, u"")       \
  F(CString, cUserDefine02, u"")       \
  F(CString, cUserDefine03, u"")       \
  F(CString, cUserDefine04, u"")       \
  F(CString, cUserDefine05, u"")       \
  F(CString, cUserDefine06, u"")       \
  F(CString, cUserDefine07, u"")       \
  F(CString, cUserDefine08, u"")       \
  F(CString, cUserDefine09, u"")       \
  F(CString, cUserDefine10, u"")       \
  F(CString, cPersonID, u"")           \
  F(CString, cKuanhao, u"")            \
  F(CString, cBarcode, u"")

class CDBYarnRecipientsRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBYarnRecipientsRecordData)
 public:
  CDBYarnRecipientsRecordData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBYarnRecipientsRecordData& other);

  // The stored record (its new ID included) copied into this one; FALSE with the service's
  // message in `mesg` and the record as it was.
  BOOL RequestAdd(CString* mesg);
  // FALSE without a request for a record the service has not stored (ID 0).
  BOOL RequestModify();
  // Reset, then the fields the row carries under their exact names, the type (领用 or 退回)
  // included; dDate, cMaker, cUCode, cPersonID, cKuanhao and cBarcode are never taken.
  void FromTableRow(const GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS)
};

class CDBYarnRecipientsRecordList : public CTDataListMid<CDBYarnRecipientsRecordList, CDBYarnRecipientsRecordData> {
 public:
  POSITION AddCopy(const CDBYarnRecipientsRecordData& record);
  BOOL RequestPage(HttpData2Map* statistics, const CString& startDate, const CString& endDate, const CString& filter,
                   int page, int pageSize, const CString& listBody);
  // FALSE when no reply came or the service refused; the count is then as the caller set it.
  static BOOL RequestCount(int* count, const CString& startDate, const CString& endDate, const CString& filter,
                           const CString& listBody);
  // `ids` joined by commas; FALSE without a request for no ids, ids that are not whole numbers
  // or no factory code. A refusal shows the service's `mesg` when it is not empty.
  static BOOL RequestDelete(const CString& ids, const CString& maker, const CString& factoryCode);
  // The records of the ids as rows 1, 2, 3 ...; FALSE (rows untouched) for no ids or a failed
  // request, TRUE also when none came.
  static BOOL RequestRowsByIds(GridTableMap* rows, const CString& ids);
  // One record's row; an empty row for none.
  static GridRowMap ToTableRow(const CDBYarnRecipientsRecordData* record);
  // The list's records added at once; the records the service answers go into `added`, its
  // `mesg` into `mesg`. As HttpPostGetListWithMesg: non-zero on success.
  int RequestAddList(CDBYarnRecipientsRecordList* added, CString* mesg) const;
};

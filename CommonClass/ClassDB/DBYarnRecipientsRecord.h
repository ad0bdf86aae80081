// Yarn drawn by a worker (领用) or handed back (退回): order, colour number, dye
// lot, weights and paper tubes. Sent to the service as a JSON array.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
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
  F(CString, cType, u"")               \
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
  void Copy(const CDBYarnRecipientsRecordData& other) { CopyFrom(&other); }

  LOOM_DECLARE_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS)
};

class CDBYarnRecipientsRecordList : public CTDataListMid<CDBYarnRecipientsRecordList, CDBYarnRecipientsRecordData> {
 public:
  POSITION AddCopy(const CDBYarnRecipientsRecordData& record);
  // The list's records added at once; the records the service answers go into `added`, its
  // `mesg` into `mesg`. As HttpPostGetListWithMesg: non-zero on success.
  int RequestAddList(CDBYarnRecipientsRecordList* added, CString* mesg) const;
};

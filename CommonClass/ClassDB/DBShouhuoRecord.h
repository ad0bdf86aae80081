// Goods-receipt (收货) documents, their lines and a stock record: declared and creatable by
// runtime class, exchanged with nobody (no field is registered for JSON).
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"

// The goods-receipt tables, one set for the whole program.
inline constexpr const char16_t* kShouHuoRecordTable = u"ShouHuoRecord";
inline constexpr const char16_t* kShouHuoCodeAddNewProc = u"P_ShouhuoCodeAddNew";
inline constexpr const char16_t* kShouHuoRecordsTable = u"ShouHuoRecords";
inline constexpr const char16_t* kShouHuoView = u"V_ShouHuo";
inline constexpr const char16_t* kShouHuoRecordView = u"V_ShouHuoRecord";

class CDBShouhuoRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBShouhuoRecordData)
 public:
  CDBShouhuoRecordData();
  void Reset() override;
  void RegisterFields() override {}

  long long ID = 0;
  CString cShouHuoCode;
  CString cFactoryID;
  CString cMaker;
  CString dDate;
  int isCheck = 0;
  CString cEditPerson;
  CString cUCode;
};

class CDBShouhuoRecords : public CDataMid {
  DECLARE_DYNCREATE(CDBShouhuoRecords)
 public:
  CDBShouhuoRecords();
  void Reset() override;
  void RegisterFields() override {}

  long long ID = 0;
  CString cShouHuoCode;
  CString cSalesCode;
  CString cWeaveOrder;
  CString cBarCode;
  int nAmount = 0;
  double fWeight = 0.0;
  CString cMainClrName;
  CString cMainClrCylinder;
  CString cMatchClrName;
  CString cMatchClrCylinder;
  CString cChiMa;
  CString cUCode;
  double fShouHuoPrice = 0.0;
  double fPrice = 0.0;
};

// A stock record of one style, colours and size in a warehouse with its movements.
class CDBKuCunData : public CDataMid {
  DECLARE_DYNCREATE(CDBKuCunData)
 public:
  CDBKuCunData();
  void Reset() override;
  void RegisterFields() override {}

  long long ID = 0;
  CString cKuanhao;
  CString cCangKu;
  CString cChiMa;
  int nJianshu = 0;
  double fAllAmount = 0.0;
  CString cMainClrName;
  CString cMainClrInfo;
  CString cMainClrCylinder;
  CString cMatchClrName;
  CString cMatchClrInfo;
  CString cMatchClrCylinder;
  CString cCusCode;
  int nJianshuIn = 0;
  int nJianshuOut = 0;
  int nJianshuShipped = 0;
  int nJianshuReturned = 0;
  CString dDate;
  CString cUCode;
};

class CDBShouhuoRecordList : public CDataListMid {
  DECLARE_DYNCREATE(CDBShouhuoRecordList)
};
class CDBShouhuoRecordsList : public CDataListMid {
  DECLARE_DYNCREATE(CDBShouhuoRecordsList)
};
class CDBKuCunList : public CDataListMid {
  DECLARE_DYNCREATE(CDBKuCunList)
};

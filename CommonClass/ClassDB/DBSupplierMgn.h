// Suppliers of yarn and accessories.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_SUPPLIER_FIELDS(F)   \
  F(long long, ID, 0)             \
  F(CString, cSupplierCode, u"")  \
  F(CString, cSupplierName, u"")  \
  F(CString, cPhone, u"")         \
  F(CString, cMemo, u"")          \
  F(double, fOpeningArrears, 0.0) \
  F(CString, cUCode, u"")         \
  F(int, bInvalid, 0)             \
  F(CString, cAddr, u"")          \
  F(CString, cType, u"") /* "纱线厂家" or "辅料厂家" */

class CDBSupplierMgnData : public CDataMid {
  DECLARE_DYNCREATE(CDBSupplierMgnData)
 public:
  CDBSupplierMgnData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_SUPPLIER_FIELDS)
};

class CDBSupplierMgnList : public CTDataListMid<CDBSupplierMgnList, CDBSupplierMgnData> {
 public:
  static CDBSupplierMgnList* GetShared();
  // Every supplier of the factory, voided ones included.
  BOOL RequestList();
};

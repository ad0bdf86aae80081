// Suppliers of yarn and accessories.
#pragma once

#include "CString.h"
#include "DBTradingPartyFields.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

// cType is "纱线厂家" or "辅料厂家".
#define LOOM_SUPPLIER_FIELDS(F) LOOM_TRADING_PARTY_FIELDS(F, cSupplierCode, cSupplierName)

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

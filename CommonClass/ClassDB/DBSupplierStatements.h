// One line of a supplier's statement: its colour numbers and their orders, the yarn and
// accessories bought from it, opening arrears, the orders' yarn weight and what was paid, with
// the account payable the client reckons.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_SUPPLIER_STATEMENT_FIELDS(F) \
  F(CString, cType, u"")                  \
  F(CString, cSupplierCode, u"")          \
  F(CString, cSupplierName, u"")          \
  F(int, nColorTotalNum, 0)               \
  F(int, nColorWeavNum, 0)                \
  F(double, fYarnTotalAmount, 0.0)        \
  F(double, fYarnAmount, 0.0)             \
  F(double, fFuLiaoTotalAmount, 0.0)      \
  F(double, fFuLiaoAmount, 0.0)           \
  F(double, fBeginArrears, 0.0)           \
  F(double, fWeavTotalColorWeight, 0.0)   \
  F(double, fPay, 0.0)

class CDBSupplierStatements : public CDataMid {
  DECLARE_DYNCREATE(CDBSupplierStatements)
 public:
  CDBSupplierStatements();
  void Reset() override;
  void RegisterFields() override;
  // fBeginArrears + fYarnTotalAmount + fFuLiaoTotalAmount - fPay, unrounded.
  void ComputePayable();

  LOOM_DECLARE_FIELDS(LOOM_SUPPLIER_STATEMENT_FIELDS)
  // Not a field: never sent nor read.
  double fPayable = 0.0;
};

class CDBSupplierStatementsList : public CTDataListMid<CDBSupplierStatementsList, CDBSupplierStatements> {
 public:
  // The lines of the supplier (every supplier for an empty code), appended to the list the
  // caller passes empty; each with its fPayable. FALSE when the request failed.
  BOOL RequestList(const CString& supplierCode);
};

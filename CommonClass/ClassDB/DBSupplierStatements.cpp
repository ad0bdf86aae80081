/*
 * Fetches a supplier's statement lines and reckons on the client what is still owed, so fPayable
 * holds a current value once ComputePayable has run over the fetched amounts.
 */
#include "DBSupplierStatements.h"

#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBSupplierStatements, CDataMid)

CDBSupplierStatements::CDBSupplierStatements() {
  CDBSupplierStatements::Reset();
  CDBSupplierStatements::RegisterFields();
}

void CDBSupplierStatements::Reset() { LOOM_RESET_FIELDS(LOOM_SUPPLIER_STATEMENT_FIELDS); }

void CDBSupplierStatements::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SUPPLIER_STATEMENT_FIELDS); }

void CDBSupplierStatements::ComputePayable() {
  // Arrears 100, yarn 500, accessories 50 and 400 paid leave 250; a negative result means
  // overpayment.
  fPayable = fBeginArrears + fYarnTotalAmount + fFuLiaoTotalAmount - fPay;
}

BOOL CDBSupplierStatementsList::RequestList(const CString& supplierCode) {
  // A reply the service refused counts as failure even when the list call succeeded.
  if (!HttpGetList(u"/order/financial/get/supplier/statements", this, GetElementClass(),
                   HttpQueryParam(u"cSupplierCode", supplierCode), TRUE, CString()) ||
      HttpLastReplyRefused())
    return FALSE;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (auto* line = dynamic_cast<CDBSupplierStatements*>(GetNext(pos))) line->ComputePayable();
  return TRUE;
}

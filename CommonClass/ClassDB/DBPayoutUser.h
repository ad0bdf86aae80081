// Payees: whom an expense goes to, as the service assembles them from staff,
// suppliers and order issuers. A payee is known by its cUserID (no ID).
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_PAYEE_FIELDS(F) \
  F(CString, cUserID, u"")   \
  F(CString, cUserName, u"") \
  F(CString, cUserMemo, u"") \
  F(CString, cType, u"")     \
  F(CString[10], cUserDefine, u"")

class CDBPayoutUserInfo : public CDataMid {
  DECLARE_DYNCREATE(CDBPayoutUserInfo)
 public:
  CDBPayoutUserInfo();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_PAYEE_FIELDS)
};

class CDBPayoutUserInfoList : public CTDataListMid<CDBPayoutUserInfoList, CDBPayoutUserInfo> {
  DECLARE_DYNCREATE(CDBPayoutUserInfoList)
 public:
  BOOL RequestList();
  // Fourteen text cells per payee.
  void ToTableRows(GridTableMap& rows) const;
};

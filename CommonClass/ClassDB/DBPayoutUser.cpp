/*
 * Fetches the payees and turns them into grid rows. RequestList fills the list with one record per
 * payee, and ToTableRows then maps the fields of each to cells keyed by field name.
 */
#include "DBPayoutUser.h"

#include "DBListHelpers.h"
#include "DBRequests.h"

IMPLEMENT_DYNCREATE(CDBPayoutUserInfo, CDataMid)
IMPLEMENT_DYNCREATE(CDBPayoutUserInfoList, CDataListMid)

CDBPayoutUserInfo::CDBPayoutUserInfo() {
  CDBPayoutUserInfo::Reset();
  CDBPayoutUserInfo::RegisterFields();
}

void CDBPayoutUserInfo::Reset() { LOOM_RESET_FIELDS(LOOM_PAYEE_FIELDS); }

void CDBPayoutUserInfo::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PAYEE_FIELDS); }

BOOL CDBPayoutUserInfoList::RequestList() {
  return DBRequestList(u"/order/financial/income/payout/user/list", this, GetElementClass(), CString());
}

void CDBPayoutUserInfoList::ToTableRows(GridTableMap& rows) const {
  DBToTableRows<CDBPayoutUserInfo>(*this, rows, [](const CDBPayoutUserInfo& payee, GridRowMap& row) {
    DBRowTextCell(row, u"cType", payee.cType);
    DBRowTextCell(row, u"cUserID", payee.cUserID);
    DBRowTextCell(row, u"cUserName", payee.cUserName);
    DBRowTextCell(row, u"cUserMemo", payee.cUserMemo);
    // The array counts from 0 but the column keys from 1: cUserDefine[0] goes to "cUserDefine1"
    // and cUserDefine[9] to "cUserDefine10".
    for (int i = 0; i < 10; ++i) {
      CString key;
      key.Format(u"cUserDefine%d", i + 1);
      DBRowTextCell(row, key, payee.cUserDefine[i]);
    }
  });
}

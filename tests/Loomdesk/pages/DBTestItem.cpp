/*
 * Ties the test item record and its list to their service paths and passes both requests to the
 * shared request helpers, the list giving its own element class.
 */
#include "DBTestItem.h"

#include "DBRequests.h"

using httpstest::CTestItem;  // the class macros take a plain name

IMPLEMENT_DYNCREATE(CDBTestItemData, CTestItem)
IMPLEMENT_DYNCREATE(CDBTestItemList, CDataListMid)

namespace {
constexpr char16_t kPathList[] = u"/basic/test/item/list";
constexpr char16_t kPathSave[] = u"/basic/test/item/save";
}  // namespace

BOOL CDBTestItemData::RequestSave() const { return DBRequestSave(CString(kPathSave), *this); }

BOOL CDBTestItemList::RequestList() { return DBRequestList(CString(kPathList), this, GetElementClass(), CString()); }

/*
 * Keeps the dictionary's categories in step with the service, through requests and one shared
 * list. EnsureCategory ties the pieces together: it searches the shared list, fetches it again on
 * a miss, and asks for a new root node only when the category is still absent. Deleting starts
 * from a record already in the list, so the list has to be fetched before an id can be deleted.
 */
#include "DBTreeClassSet.h"

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBTreeClassSet, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/treeclass/get/treecateset/list";
}

CDBTreeClassSet::CDBTreeClassSet() {
  CDBTreeClassSet::Reset();
  CDBTreeClassSet::RegisterFields();
}

void CDBTreeClassSet::Reset() { LOOM_RESET_FIELDS(LOOM_TREECLASSSET_FIELDS); }

void CDBTreeClassSet::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_TREECLASSSET_FIELDS); }

BOOL CDBTreeClassSet::RequestByCategory(const CString& category) {
  return DBRequestObject(kListPath, RUNTIME_CLASS(CDBTreeClassSet), HttpQueryParam(u"cTreeCate", category)) ? TRUE
                                                                                                            : FALSE;
}

CString CDBTreeClassSet::AddRootBody(const CString& category, const CString& factoryCode) {
  return u"{\"cTreeCate\":" + DBJsonQuoted(category) + u",\"ctreeName\":" + DBJsonQuoted(category) + u",\"cucode\":" +
         DBJsonQuoted(factoryCode) + u"}";
}

BOOL CDBTreeClassSet::RequestAddRoot(const CString& category, const CString& factoryCode) {
  return HttpPost(u"/basic/treeclass/add/root/node", AddRootBody(category, factoryCode), CString(), TRUE);
}

CDBTreeClassSetList* CDBTreeClassSetList::GetShared() { return DBSharedList<CDBTreeClassSetList>(); }

BOOL CDBTreeClassSetList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

// The whole record found is posted, not just its id, so the fields sent are those of the last
// fetch.
BOOL CDBTreeClassSetList::RequestDeleteRoot(int id) {
  const CDBTreeClassSet* found = FindByID(static_cast<long long>(id));
  if (found == nullptr) return FALSE;
  return DBRequestSave(u"/basic/treeclass/delete/root/node", *found);
}

CDBTreeClassSet* CDBTreeClassSetList::FindByID(long long id) const {
  return DBFindByNumber<CDBTreeClassSet>(*this, &CDBTreeClassSet::ID, id);
}

CDBTreeClassSet* CDBTreeClassSetList::FindByCategory(const CString& category) const {
  return DBFindFirst<CDBTreeClassSet>(*this, [&](const CDBTreeClassSet& set) { return set.cTreeCate == category; });
}

long long CDBTreeClassSetList::EnsureCategory(const CString& category, const CString& factoryCode) {
  CDBTreeClassSetList* settings = GetShared();
  const auto find = [&]() -> long long {
    const CDBTreeClassSet* found = settings->FindByCategory(category);
    return found != nullptr ? found->ID : 0;
  };
  // An ID of 0 counts as not found, so a record that still has its default ID leads to a fetch.
  if (const long long id = find()) return id;
  settings->RequestList();
  if (const long long id = find()) return id;
  // The outcome isn't tested here: after a failed add the last search finds nothing, which gives
  // 0.
  CDBTreeClassSet::RequestAddRoot(category, factoryCode);
  settings->RequestList();
  return find();
}

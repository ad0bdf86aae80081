/*
 * Reads and replaces the bindings between staff and processes and shapes them for pick-lists. The
 * instance requests empty this list and load it again, while the static ones work on a list of
 * their own and hand back only ids or names. Saving goes the other way: InsertBindBody stamps the
 * user id on the list's bindings and RequestInsertBind posts the resulting JSON.
 */
#include "DBUserBindProcess.h"

#include <set>

#include "DBListBody.h"
#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBUserBindProcessData, CDataMid)

namespace {

constexpr char16_t kProcessBindPath[] = u"/basic/user/list/process/bind";
constexpr char16_t kUserBindPath[] = u"/basic/user/user/bind";

}  // namespace

CDBUserBindProcessData::CDBUserBindProcessData() {
  CDBUserBindProcessData::Reset();
  CDBUserBindProcessData::RegisterFields();
}

void CDBUserBindProcessData::Reset() { LOOM_RESET_FIELDS(LOOM_USER_BIND_PROCESS_FIELDS); }

void CDBUserBindProcessData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_USER_BIND_PROCESS_FIELDS); }

void CDBUserBindProcessData::Copy(const CDBUserBindProcessData& other) {
  if (&other != this) CopyFrom(&other);
}

CString CDBUserBindProcessList::FilterBody(const CString& filterText) {
  CDBListRequestBody body;
  // An empty text adds no condition at all, so the body then filters nothing.
  if (!filterText.IsEmpty()) body.AddFuzzy(u"cUserID", filterText).AddFuzzy(u"cUserName", filterText);
  return body.ToJson();
}

int CDBUserBindProcessList::RequestListByProcess(long long nProcessID, const CString& filterText) {
  DeleteAll();
  return HttpPostGetList(kProcessBindPath, FilterBody(filterText), GetElementClass(), this,
                         HttpQueryParam(u"nProcessID", nProcessID), TRUE);
}

int CDBUserBindProcessList::RequestFrBindList(const CString& filterText) {
  DeleteAll();
  return HttpPostGetList(u"/basic/user/list/fr/bind", FilterBody(filterText), GetElementClass(), this, CString(), TRUE);
}

int CDBUserBindProcessList::RequestListByUser(int nUID) {
  DeleteAll();
  return HttpGetList(kUserBindPath, this, GetElementClass(), HttpQueryParam(u"UID", nUID), TRUE, CString());
}

int CDBUserBindProcessList::RequestListByUserID(const CString& cUserID) {
  DeleteAll();
  return HttpGetList(u"/basic/user/user/bind/2", this, GetElementClass(), HttpQueryParam(u"cUserID", cUserID), TRUE,
                     CString());
}

CString CDBUserBindProcessList::InsertBindBody(int nUID) {
  // This changes the bindings held by the list, not copies: after a save they keep the new UID
  // even if the service refused.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (auto* binding = dynamic_cast<CDBUserBindProcessData*>(GetNext(pos))) binding->UID = nUID;
  // The exclusion of `id` is meant for this one body. Without putting the saved names back, later
  // JSON of the same list would lack the id too.
  const std::vector<CString> saved = m_vecExclude;
  AddExcludeField(u"id");
  CString body = ToJson();
  m_vecExclude = saved;
  return body;
}

int CDBUserBindProcessList::RequestInsertBind(int nUID) {
  return HttpPost(u"/basic/user/insert/bind", InsertBindBody(nUID), HttpQueryParam(u"nUID", nUID), TRUE) ? 1 : 0;
}

std::vector<long long> CDBUserBindProcessList::RequestProcessIDsOfUser(long long nUID) {
  std::vector<long long> ids;
  if (nUID <= 0) return ids;
  CDBUserBindProcessList list;
  // A failed request gives the same empty result as a user without bindings; the caller can't tell
  // them apart.
  if (!HttpGetList(kUserBindPath, &list, GetElementClass(), HttpQueryParam(u"UID", nUID), TRUE, CString())) return ids;
  // The set only detects repeats, while the vector keeps the list's order: bindings to processes
  // 5, 3, 5 give 5, 3.
  std::set<long long> seen;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* binding = dynamic_cast<const CDBUserBindProcessData*>(list.GetNext(pos)))
      if (seen.insert(binding->nProcessID).second) ids.push_back(binding->nProcessID);
  return ids;
}

std::map<CString, CString> CDBUserBindProcessList::RequestUserMapOfProcess(long long nProcessID) {
  std::map<CString, CString> staff;
  if (nProcessID <= 0) return staff;
  CDBUserBindProcessList list;
  if (!HttpPostGetList(kProcessBindPath, FilterBody(CString()), GetElementClass(), &list,
                       HttpQueryParam(u"nProcessID", nProcessID), TRUE))
    return staff;
  // try_emplace leaves an existing entry alone, which is why the first name of a staff number
  // stays.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* binding = dynamic_cast<const CDBUserBindProcessData*>(list.GetNext(pos)))
      staff.try_emplace(binding->cUserID, binding->cUserName);
  return staff;
}

CDBUserBindProcessData* CDBUserBindProcessList::FindByUserID(const CString& cUserID) const {
  return DBFindFirst<CDBUserBindProcessData>(
      *this, [&](const CDBUserBindProcessData& binding) { return binding.cUserID == cUserID; });
}

GridTableMap CDBUserBindProcessList::ToTableRows() const {
  GridTableMap rows;
  std::set<CString> seen;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* binding = dynamic_cast<const CDBUserBindProcessData*>(GetNext(pos));
    if (binding == nullptr || !seen.insert(binding->cUserID).second) continue;
    GridRowMap row;
    GridRowSetCell3(u"cUserID", binding->cUserID, row, 0, 0, {}, {}, -1);
    GridRowSetCell3(u"cUserName", binding->cUserName, row, 0, 0, {}, {}, -1);
    GridRowSetCell3(u"cUserMemo", binding->cRemark, row, 0, 0, {}, {}, -1);
    // Numbered by the rows made so far, not by the position in the list, so skipped repeats leave
    // no gap: staff A, A, B give rows 0 and 1.
    const auto number = static_cast<std::int64_t>(rows.size());
    rows.emplace(number, std::move(row));
  }
  return rows;
}

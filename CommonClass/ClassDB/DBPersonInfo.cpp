/*
 * Loads and saves users, answers what a user may do, and keeps lists of users for lookups and
 * grids. CDBPersonInfoData holds the account and its permitted feature ids, which come from a
 * request of their own; CDBPersonInfo_VData adds staff fields and splits its bound processes from
 * a text. The lists are filled by requests and then searched in memory. One state outlives the
 * objects: a short-lived map of assignable users, shared by every call of
 * CDBPersonInfoList::RequestListAssign.
 */
#include "DBPersonInfo.h"

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"
#include "StringSplit.h"

IMPLEMENT_SERIAL(CDBPersonInfoData, CDataMid, 1)
IMPLEMENT_SERIAL(CDBPersonInfo_VData, CDBPersonInfoData, 1)

// ---- CDBPersonInfoData --------------------------------------------------------

CDBPersonInfoData::CDBPersonInfoData() {
  CDBPersonInfoData::Reset();
  CDBPersonInfoData::RegisterFields();
}

void CDBPersonInfoData::Reset() {
  LOOM_RESET_FIELDS(LOOM_PERSON_FIELDS);
  m_vecPermitFeatureIds.clear();
  SetDataType(DataType);
}

void CDBPersonInfoData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PERSON_FIELDS); }

// The permission ids are copied separately from the fields, so a copy answers HasPermission as its
// source does.
void CDBPersonInfoData::Copy(const CDBPersonInfoData& other) {
  CDataMid::CopyFrom(&other);
  m_vecPermitFeatureIds = other.m_vecPermitFeatureIds;
}

// Insert and update both need a factory code and a user name; without either, nothing is sent.
BOOL CDBPersonInfoData::RequestSave(const char16_t* path) const {
  if (cUCode.IsEmpty() || cUserName.IsEmpty()) return FALSE;
  return DBRequestSave(path, *this);
}

// Without newId this is a plain save. With it, the record is posted here directly, because the id
// has to be read from the reply. The same two fields are required on both paths.
BOOL CDBPersonInfoData::RequestAdd(int* newId) const {
  if (!newId) return RequestSave(u"/basic/user/insert");
  *newId = 0;
  if (cUCode.IsEmpty() || cUserName.IsEmpty()) return FALSE;
  const std::unique_ptr<CStandardResult> result = DBRequestPostResult(u"/basic/user/insert", ToJson());
  if (!result || !result->IsSuccess()) return FALSE;
  CString id = result->data;
  id.Trim();
  // Fewer than ten digits means at most 999999999, which fits an int. " 42 " gives 42 after the
  // trim, while "12a" or a ten-digit text leaves *newId at 0. The insert still counts as done, so
  // a caller must be ready for TRUE with an id of 0.
  if (!id.IsEmpty() && id.SpanIncluding(u"0123456789") == id && id.GetLength() < 10) *newId = DBLeadingInt(id);
  return TRUE;
}

BOOL CDBPersonInfoData::RequestUpdate() const { return RequestSave(u"/basic/user/update"); }

BOOL CDBPersonInfoData::RequestModifyPassword() const {
  if (cUserID.IsEmpty() || cPassword.IsEmpty()) return FALSE;
  const CString query = HttpQueryParam(u"cUserID", cUserID) + HttpQueryParam(u"cPasswd", cPassword);
  return HttpPost(u"/basic/user/modify/passwd", CString(), query, TRUE);
}

// Only tells whether the service has such a user: the fetched record is dropped and no field of
// this object changes. RequestByUserId is the one that takes the data over.
BOOL CDBPersonInfoData::RequestInfo(const CString& userId) {
  if (userId.IsEmpty()) return FALSE;
  return DBRequestObject(u"/basic/user/info", RUNTIME_CLASS(CDBPersonInfoData), HttpQueryParam(u"cUserID", userId))
             ? TRUE
             : FALSE;
}

BOOL CDBPersonInfoData::RequestByUserId() {
  if (cUserID.IsEmpty()) return FALSE;
  const auto got =
      DBRequestObject(u"/basic/user/info", RUNTIME_CLASS(CDBPersonInfoData), HttpQueryParam(u"cUserID", cUserID));
  const auto* user = dynamic_cast<const CDBPersonInfoData*>(got.get());
  if (user == nullptr) return FALSE;
  // Reached only with a record in hand, so a failed request keeps the old values. Copy also
  // replaces the permission ids with those of the fetched record, so RequestPermissions belongs
  // after this call, not before it.
  Copy(*user);
  return TRUE;
}

// The old ids go first, so a failed or refused request leaves the user with no listed permission
// and not with outdated ones.
void CDBPersonInfoData::RequestPermissions() {
  m_vecPermitFeatureIds.clear();
  std::vector<int>& ids = m_vecPermitFeatureIds;
  HttpGetWithCallback(
      u"/order/login/list/user/perm",
      [&ids](rapidjson::Document& reply) {
        const rapidjson::Value* code = JsonFindValue(reply, "code");
        const rapidjson::Value* data = JsonFindValue(reply, "data");
        if (code == nullptr || !code->IsString() || std::string_view(code->GetString()) != "000000") return 0;
        if (data == nullptr || !data->IsArray()) return 0;
        // Ids may come as numbers or as texts: 17 and "17" both give 17. A text without leading
        // digits gives 0, which CheckPermission refuses before it searches the ids, so it grants
        // nothing.
        for (const auto& element : data->GetArray()) {
          if (element.IsInt())
            ids.push_back(element.GetInt());
          else if (element.IsString())
            ids.push_back(std::atoi(element.GetString()));
        }
        return 1;
      },
      HttpQueryParam(u"cUserId", cUserID), TRUE, CString());
}

// Any one of three signs is enough: the user id "admin" in whatever case, a duty that contains 管理员
// anywhere, or a nonzero manager flag.
bool CDBPersonInfoData::GrantsAll(const CString& userId, const CString& duty, int isManagerFlag) {
  CString lower = userId;
  lower.MakeLower();
  return lower == u"admin" || duty.Find(u"管理员") >= 0 || isManagerFlag != 0;
}

BOOL CDBPersonInfoData::CheckPermission(const CString& userId, const CString& duty, int isManagerFlag,
                                        const std::vector<int>& permitted, int featureId) {
  // Comes before the test for 0, so a user who is granted everything also passes for feature 0,
  // while it is refused to others.
  if (GrantsAll(userId, duty, isManagerFlag)) return TRUE;
  if (featureId == 0) return FALSE;
  return std::find(permitted.begin(), permitted.end(), featureId) != permitted.end() ? TRUE : FALSE;
}

BOOL CDBPersonInfoData::HasPermission(int featureId) const {
  return CheckPermission(cUserID, cUserDuty, isManager, m_vecPermitFeatureIds, featureId);
}

// Asks the service about one feature and does not look at the ids held here, so RequestPermissions
// need not have run. The two tests ahead of the request match those of CheckPermission and save
// the round trip.
BOOL CDBPersonInfoData::RequestCheckPermission(int featureId) const {
  if (GrantsAll(cUserID, cUserDuty, isManager)) return TRUE;
  if (featureId == 0) return FALSE;
  const CString query = HttpQueryParam(u"cUserId", cUserID) + HttpQueryParam(u"nFeatureId", featureId);
  std::unique_ptr<CStandardResult> result(HttpGetResult(u"/order/login/check/user/perm", query, TRUE, CString()));
  if (!result) return FALSE;
  CString answer = result->data;
  answer.MakeLower();
  // Only the text "true", in any case, grants the feature; an empty or different answer denies it.
  return answer == u"true" ? TRUE : FALSE;
}

// ---- CDBPersonInfo_VData ------------------------------------------------------

CDBPersonInfo_VData::CDBPersonInfo_VData() {
  CDBPersonInfo_VData::Reset();
  CDBPersonInfo_VData::RegisterFields();
}

void CDBPersonInfo_VData::Reset() {
  CDBPersonInfoData::Reset();
  LOOM_RESET_FIELDS(LOOM_STAFF_FIELDS);
  m_vecBindProcess.clear();
}

void CDBPersonInfo_VData::RegisterFields() {
  CDBPersonInfoData::RegisterFields();
  LOOM_REGISTER_FIELDS(LOOM_STAFF_FIELDS);
}

// The base Copy brings the fields and the permission ids; the split processes are no field and are
// added here.
void CDBPersonInfo_VData::Copy(const CDBPersonInfo_VData& other) {
  CDBPersonInfoData::Copy(other);
  m_vecBindProcess = other.m_vecBindProcess;
}

BOOL CDBPersonInfo_VData::FromJson(const rapidjson::Value& object, MissingMember missing) {
  const BOOL read = CDBPersonInfoData::FromJson(object, missing);
  // cbindPro has its text only once the fields are read, so the split has to follow the base call.
  SplitBindProcesses();
  return read;
}

void CDBPersonInfo_VData::SplitBindProcesses() {
  if (cbindPro.IsEmpty()) return;
  SplitStringEx(m_vecBindProcess, cbindPro, u",");
}

// ---- CDBPersonInfoList --------------------------------------------------------

namespace {

// A steady clock never runs backwards, so a change of the system time cannot lengthen or shorten
// the life of the cache.
long long SteadyTickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The last map of assignable users, with the tick at which it was last fetched or handed out from
// the cache. The clock is a member so that SetTickSource can replace it.
struct AssignCache {
  CAssignUserMap map;
  long long tick = 0;
  bool started = false;
  CDBPersonInfoList::TickSource clock = SteadyTickMs;
};

// A local static is built on first use, so the cache is ready whichever caller comes first.
AssignCache& TheAssignCache() {
  static AssignCache cache;
  return cache;
}

constexpr long long kAssignCacheMs = 5000;

}  // namespace

// An empty source puts the steady clock back, so the cache always has a clock it can call.
void CDBPersonInfoList::SetTickSource(TickSource source) {
  TheAssignCache().clock = source ? std::move(source) : TickSource(SteadyTickMs);
}

CDBPersonInfoList* CDBPersonInfoList::GetShared() { return DBSharedList<CDBPersonInfoList>(); }

// Uses the shared list and requests it only while it is empty, so later calls work from memory and
// do not see users added on the service since. When two records have the same user id, emplace
// keeps the first name.
std::map<CString, CString>& CDBPersonInfoList::GetUserNameMap(std::map<CString, CString>& out) {
  CDBPersonInfoList* users = GetShared();
  if (users->IsEmpty()) users->RequestList(0);
  out.clear();
  for (POSITION pos = users->GetHeadPosition(); pos != nullptr;)
    if (const auto* user = dynamic_cast<const CDBPersonInfoData*>(users->GetNext(pos)))
      out.emplace(user->cUserID, user->cUserName);
  return out;
}

BOOL CDBPersonInfoList::RequestList(int includeManager) {
  return DBRequestList(u"/basic/user/list", this, GetElementClass(),
                       HttpQueryParam(u"nIncludeManager", includeManager));
}

// Returns user id to name for the assignable users, from the cache if allowed and recent enough,
// else from the service. Passing FALSE forces a request, and its result still refreshes the cache
// for later callers.
CAssignUserMap CDBPersonInfoList::RequestListAssign(BOOL useCache) {
  AssignCache& cache = TheAssignCache();
  if (!cache.started) {
    cache.started = true;
    cache.tick = cache.clock();
  }
  // An empty map never counts as a hit, so after a failed request or an empty reply the next call
  // asks again at once.
  if (useCache && !cache.map.empty()) {
    const long long elapsed = cache.clock() - cache.tick;
    LOG(INFO) << "time:" << elapsed;
    if (elapsed <= kAssignCacheMs) {
      // Each hit restarts the five seconds, so the limit is on the gap between calls and not on
      // the age of the data. Fetched at 0 ms, the map is served at 4000 and again at 8000; a call
      // at 13001 comes 5001 ms after the last one and fetches anew.
      cache.tick = cache.clock();
      return cache.map;
    }
  }
  CAssignUserMap fresh;
  CDBPersonInfoList users;
  if (DBRequestList(u"/basic/user/list/assign", &users, GetElementClass(), CString())) {
    for (POSITION pos = users.GetHeadPosition(); pos != nullptr;) {
      const auto* user = dynamic_cast<const CDBPersonInfoData*>(users.GetNext(pos));
      if (user != nullptr) fresh.emplace(user->cUserID, user->cUserName);
    }
  }
  // Runs after a failed request too: the old map is then replaced by an empty one, and the caller
  // gets no outdated names.
  cache.map = std::move(fresh);
  cache.tick = cache.clock();
  return cache.map;
}

BOOL CDBPersonInfoList::RequestDelete(const std::vector<CString>& userIds) {
  return DBRequestDelete(u"/basic/user/delete", userIds);
}

// The id is taken by value so that it can be trimmed without touching the caller's text.
CDBPersonInfoData* CDBPersonInfoList::FindByUserID(CString userId) const {
  userId.Trim();
  return DBFindByText<CDBPersonInfoData>(*this, &CDBPersonInfoData::cUserID, userId);
}

CDBPersonInfoData* CDBPersonInfoList::FindByID(int id) const {
  // 0 is the value of a record without an id, so it must not match the first such record.
  if (id == 0) return nullptr;
  return DBFindByNumber<CDBPersonInfoData>(*this, &CDBPersonInfoData::ID, id);
}

// Stores a CDBPersonInfoData whatever is passed in: of a staff record, the staff fields and split
// processes are lost. Later changes to the source do not reach the copy.
void CDBPersonInfoList::AddCopy(const CDBPersonInfoData& record) {
  auto* copy = new CDBPersonInfoData;  // owned by the list
  copy->Copy(record);
  AddTail(copy);
}

void CDBPersonInfoList::ToTableRows(GridTableMap& rows) const {
  DBToTableRows<CDBPersonInfoData>(*this, rows, [](const CDBPersonInfoData& user, GridRowMap& row) {
    DBRowIdCell(row, u"ID", user.ID);
    DBRowTextCell(row, u"cUserID", user.cUserID);
    DBRowTextCell(row, u"cUserName", user.cUserName);
    DBRowTextCell(row, u"cUserPower", user.cUserPower);
    DBRowTextCell(row, u"cUserMemo", user.cUserMemo);
    DBRowTextCell(row, u"cUserDuty", user.cUserDuty);
    DBRowTextCell(row, u"cGroup", user.cGroup);
    DBRowTextCell(row, u"cType", user.cType);
  });
}

// ---- CDBPersonInfo_VList ------------------------------------------------------

namespace {

// Run after both list requests, whether or not they succeeded, so that m_vecBindProcess can be
// read on the records without a further call. Elements of another type are skipped.
void SplitAllBindProcesses(const CDBPersonInfo_VList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    if (auto* staff = dynamic_cast<CDBPersonInfo_VData*>(list.GetNext(pos))) staff->SplitBindProcesses();
  }
}

}  // namespace

CDBPersonInfo_VList* CDBPersonInfo_VList::GetShared() { return DBSharedList<CDBPersonInfo_VList>(); }

BOOL CDBPersonInfo_VList::RequestList(int includeManager) {
  const BOOL ok = DBRequestPostList(u"/basic/user/list/view", CString(), GetElementClass(), this,
                                    HttpQueryParam(u"nIncludeManager", includeManager));
  SplitAllBindProcesses(*this);
  return ok;
}

// The four conditions travel as one JSON object in the request body, and the query text stays
// empty; RequestList above does the reverse, with its flag in the query and an empty body.
BOOL CDBPersonInfo_VList::RequestListAssign(int includeManager, int collarYarn, int flag, const CString& filter) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartObject();
  JsonWriteIntMember(u"nIncludeManager", includeManager, writer);
  JsonWriteIntMember(u"bCollarYarn", collarYarn, writer);
  JsonWriteIntMember(u"nFlag", flag, writer);
  JsonWriteStringMember(u"filter", filter, writer);
  writer.EndObject();
  const BOOL ok =
      DBRequestList(u"/basic/user/list/view/assign", this, GetElementClass(), CString(), JsonWrittenText(buffer));
  SplitAllBindProcesses(*this);
  return ok;
}

CDBPersonInfo_VData* CDBPersonInfo_VList::FindByUserName(const CString& userName) const {
  return DBFindByText<CDBPersonInfo_VData>(*this, &CDBPersonInfo_VData::cUserName, userName);
}

// Adds to the map without clearing it, and emplace never overwrites: a name already present keeps
// its id, and of two staff with the same name the first in the list wins.
void CDBPersonInfo_VList::ToNameIdMap(std::map<CString, CString>& map) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (const auto* staff = dynamic_cast<const CDBPersonInfo_VData*>(GetNext(pos)))
      map.emplace(staff->cUserName, staff->cUserID);
  }
}

void CDBPersonInfo_VList::ToTableRows(GridTableMap& rows) const {
  DBToTableRows<CDBPersonInfo_VData>(*this, rows, [](const CDBPersonInfo_VData& staff, GridRowMap& row) {
    // The cells are plain text, so empty vectors fill the list arguments of GridRowSetCell3.
    const std::vector<int> none;
    const std::vector<CString> noOptions;
    GridRowSetCell3(u"cUserID", staff.cUserID, row, 0, 0, none, noOptions, -1);
    GridRowSetCell3(u"cUserName", staff.cUserName, row, 0, 0, none, noOptions, -1);
    GridRowSetCell3(u"cUserMemo", staff.cUserMemo, row, 0, 0, none, noOptions, -1);
  });
}

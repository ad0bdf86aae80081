/*
 * Loads the navigation entries, saves them back, and marks which of them one scene shows. The list
 * object is the shared state: RequestList fills it, RequestSceneNavigation rewrites bShow on its
 * entries, RequestAdd posts it whole as JSON, and the finders walk it through At. Marks live only
 * in memory until RequestAdd is called, and a later RequestList replaces the entries that carry
 * them.
 */
#include "DBNavigationInfo.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

#include "DBRequests.h"
#include "HttpHelpers.h"

IMPLEMENT_DYNCREATE(CDBNavigationInfoData, CDataMid)
IMPLEMENT_DYNCREATE(CDBNavigationInfoList, CDataListMid)

namespace {
constexpr char16_t kPathList[] = u"/basic/navigation/menu/list/nav";
constexpr char16_t kPathInsert[] = u"/basic/navigation/menu/insert";
constexpr char16_t kPathScene[] = u"/basic/navigation/menu/list/scene/navigation";
}  // namespace

CDBNavigationInfoData::CDBNavigationInfoData() {
  Reset();
  RegisterFields();
}

// The two work members are not in LOOM_NAVIGATION_FIELDS, so the macro does not reach them and
// they are cleared by hand.
void CDBNavigationInfoData::Reset() {
  LOOM_RESET_FIELDS(LOOM_NAVIGATION_FIELDS);
  m_nWorkId = 0;
  m_strWork.Empty();
}

void CDBNavigationInfoData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_NAVIGATION_FIELDS); }

BOOL CDBNavigationInfoList::RequestList() {
  return DBRequestList(CString(kPathList), this, GetElementClass(), CString());
}

BOOL CDBNavigationInfoList::RequestAdd() const { return HttpPost(CString(kPathInsert), ToJson(), CString(), TRUE); }

BOOL CDBNavigationInfoList::RequestSceneNavigation(int nSceneId) {
  // A list that already holds entries is reused, so switching scenes costs one request, not two.
  // If this fill fails the list stays empty and the marking loop has nothing to do.
  if (IsEmpty()) RequestList();
  std::vector<long long> ids;
  CString scene;
  scene.Format(u"//%d", nSceneId);
  const CString path = CString(kPathScene) + scene;
  // The loop below reads ids straight after this call, so the callback must have run before it
  // returns; the lambda also holds ids by reference.
  HttpGetWithCallback(
      path,
      [&ids](rapidjson::Document& reply) {
        const auto code = reply.FindMember("code");
        const auto data = reply.FindMember("data");
        if (code == reply.MemberEnd() || !code->value.IsString() || std::string(code->value.GetString()) != "000000")
          return 0;
        if (data == reply.MemberEnd() || !data->value.IsArray()) return 0;
        for (const auto& id : data->value.GetArray()) {
          // Each id is a 32-bit integer, widened with its sign.
          if (id.IsInt64()) ids.push_back(static_cast<long long>(static_cast<int>(id.GetInt64())));
        }
        return 1;
      },
      CString(), TRUE, CString());
  for (int i = 0; i < GetCount(); ++i) {
    CDBNavigationInfoData* entry = At(i);
    if (!entry) continue;
    bool shown = false;
    for (long long id : ids) shown = shown || entry->menuId == id;
    entry->bShow = shown ? 1 : 0;
  }
  // TRUE even when the scene request was refused, so the result does not tell a failure from a
  // scene without entries.
  return TRUE;
}

CDBNavigationInfoData* CDBNavigationInfoList::At(int index) const {
  return dynamic_cast<CDBNavigationInfoData*>(GetAtIndex(index));
}

// The widening goes through an unsigned type because menuId is 64 bits wide: an argument of -1
// looks for 4294967295. bShow plays no part in the match; a nonzero nOwnFeatureID is what rules
// out groups.
CDBNavigationInfoData* CDBNavigationInfoList::FindShownById(int nMenuId) const {
  const auto wanted = static_cast<long long>(static_cast<std::uint32_t>(nMenuId));
  for (int i = 0; i < GetCount(); ++i) {
    CDBNavigationInfoData* entry = At(i);
    if (entry && entry->nOwnFeatureID != 0 && entry->menuId == wanted) return entry;
  }
  return nullptr;
}

CDBNavigationInfoData* CDBNavigationInfoList::FindByID(int nFeatureId) const {
  for (int i = 0; i < GetCount(); ++i) {
    CDBNavigationInfoData* entry = At(i);
    if (entry && entry->nOwnFeatureID == 0 && entry->nFeatureID == nFeatureId) return entry;
  }
  return nullptr;
}

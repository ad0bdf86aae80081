/*
 * Stores, lists and deletes scenes, and stores the navigation entries and grid field settings that
 * belong to them. The order matters when a scene is saved: RequestAdd on the scene first, because
 * its ID comes with the reply, then SetSceneId on both lists with that ID, then RequestAdd on each
 * list. The two derived record types add just nSceneID to their base, and each of their overrides
 * runs the base's part first.
 */
#include "DBScenes.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBScenesData, CDataMid)
IMPLEMENT_DYNCREATE(CDBSceneNavigationData, CDBNavigationInfoData)
IMPLEMENT_DYNCREATE(CDBSceneGridFieldData, CDBGridFieldSet)

namespace {
// Changes the records in memory only, so it has to run before the list is sent: an entry left out
// keeps the 0 of Reset or the scene id it was copied with. Entries of another type are passed
// over.
template <class Element>
void SetSceneIds(CTObList& list, long long sceneId) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    if (auto* entry = dynamic_cast<Element*>(list.GetNext(pos))) entry->nSceneID = sceneId;
  }
}
}  // namespace

CDBScenesData::CDBScenesData() {
  CDBScenesData::Reset();
  CDBScenesData::RegisterFields();
}

void CDBScenesData::Reset() { LOOM_RESET_FIELDS(LOOM_SCENE_FIELDS); }

void CDBScenesData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SCENE_FIELDS); }

// The reply is read as an object of this record's own class and freed on return. The record is
// overwritten only once that object exists, which is why a failure leaves it untouched.
BOOL CDBScenesData::RequestAdd() {
  const std::unique_ptr<CDataMid> stored(
      HttpPostGetObject(u"/basic/navigation/insert/scene", ToJson(), GetRuntimeClass(), CString(), TRUE));
  if (!stored) return FALSE;
  CopyFrom(stored.get());
  return TRUE;
}

BOOL CDBScenesData::RequestCountByName(const CString& name, int& count) {
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/basic/navigation/count/scene", HttpQueryParam(u"cName", name), FALSE, CString()));
  if (!result || !result->IsSuccess()) return FALSE;
  // Text that does not start with a number counts as 0.
  count = _wtoi(result->data);
  return TRUE;
}

BOOL CDBScenesData::RequestDeleteByName(const CString& name) {
  return HttpPost(u"/basic/navigation/delete/scene", CString(), HttpQueryParam(u"cName", name), FALSE);
}

BOOL CDBScenesData::RequestDeleteById(long long id) {
  // The id goes as a bare query item after the common keys (the factory code among them): the URL
  // ends "&<id>".
  CString query;
  query.Format(u"%lld", id);
  return HttpPost(u"/basic/navigation/delete/scene/id", CString(), query, TRUE);
}

BOOL CDBScenesList::RequestList() {
  return DBRequestList(u"/basic/navigation/menu/list/scene", this, GetElementClass(), CString());
}

CDBScenesData* CDBScenesList::RecordListFindById64(long long id) const {
  return DBFindById64<CDBScenesData>(*this, id);
}

void CDBScenesList::RecordListRemoveById64(long long id) { DBRemoveById64<CDBScenesData>(*this, id); }

CDBSceneNavigationData::CDBSceneNavigationData() {
  CDBSceneNavigationData::Reset();
  CDBSceneNavigationData::RegisterFields();
}

// The base resets its own fields and does not know nSceneID, so both steps are needed;
// RegisterFields below is split the same way.
void CDBSceneNavigationData::Reset() {
  CDBNavigationInfoData::Reset();
  LOOM_RESET_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS);
}

void CDBSceneNavigationData::RegisterFields() {
  CDBNavigationInfoData::RegisterFields();
  LOOM_REGISTER_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS);
}

// The other entry's scene id comes along, so an entry copied for a new scene needs SetSceneId
// after the copy, not before.
void CDBSceneNavigationData::CopyNavigation(const CDBSceneNavigationData& other) {
  CopyFrom(&other);
  nSceneID = other.nSceneID;
}

BOOL CDBSceneNavigationList::RequestAdd() const {
  return HttpPost(u"/basic/navigation/insert/scene/navigation", ToJson(), CString(), TRUE);
}

void CDBSceneNavigationList::SetSceneId(long long sceneId) { SetSceneIds<CDBSceneNavigationData>(*this, sceneId); }

CDBSceneGridFieldData::CDBSceneGridFieldData() {
  CDBSceneGridFieldData::Reset();
  CDBSceneGridFieldData::RegisterFields();
}

void CDBSceneGridFieldData::Reset() {
  CDBGridFieldSet::Reset();
  LOOM_RESET_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS);
}

void CDBSceneGridFieldData::RegisterFields() {
  CDBGridFieldSet::RegisterFields();
  LOOM_REGISTER_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS);
}

// As with CopyNavigation, the scene id is taken over too and has to be set afterwards when the
// setting moves to another scene.
void CDBSceneGridFieldData::Copy(const CDBSceneGridFieldData& other) {
  CDBGridFieldSet::Copy(other);
  nSceneID = other.nSceneID;
}

BOOL CDBSceneGridFieldList::RequestAdd() const {
  return HttpPost(u"/basic/navigation/insert/scene/grid", ToJson(), CString(), TRUE);
}

void CDBSceneGridFieldList::SetSceneId(long long sceneId) { SetSceneIds<CDBSceneGridFieldData>(*this, sceneId); }

// Navigation scenes: named presets of the factory's navigation and grid field
// settings, and the records that tie navigation entries and grid field
// settings to a scene.
#pragma once

#include "CString.h"
#include "DBGridFieldSet.h"
#include "DBNavigationInfo.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_SCENE_FIELDS(F) \
  F(long long, ID, 0)        \
  F(CString, cName, u"")     \
  F(CString, cOssPath, u"")  \
  F(int, bUseSimple, 0, bool)

class CDBScenesData : public CDataMid {
  DECLARE_DYNCREATE(CDBScenesData)
 public:
  CDBScenesData();
  void Reset() override;
  void RegisterFields() override;

  // Stores the scene; on success the record takes the stored scene the reply
  // holds (with its new ID). A refusal shows the service's message; the
  // record stays as it was on every failure.
  BOOL RequestAdd();
  // The number of the factory's scenes of that name into `count`. FALSE, the
  // count untouched, when no reply came or the service refused.
  static BOOL RequestCountByName(const CString& name, int& count);
  // Deletes the scene of that name with its navigation and grid rows.
  static BOOL RequestDeleteByName(const CString& name);
  // Deletes the scene of that ID the same way.
  static BOOL RequestDeleteById(long long id);

  LOOM_DECLARE_FIELDS(LOOM_SCENE_FIELDS)
};

class CDBScenesList : public CTDataListMid<CDBScenesList, CDBScenesData> {
 public:
  BOOL RequestList();
  CDBScenesData* RecordListFindById64(long long id) const;
  void RecordListRemoveById64(long long id);
};

#define LOOM_SCENE_NAVIGATION_FIELDS(F) F(long long, nSceneID, 0)

// A navigation entry of a scene.
class CDBSceneNavigationData : public CDBNavigationInfoData {
  DECLARE_DYNCREATE(CDBSceneNavigationData)
 public:
  CDBSceneNavigationData();
  void Reset() override;
  void RegisterFields() override;
  // The navigation entry, then the scene id.
  void CopyNavigation(const CDBSceneNavigationData& other);

  LOOM_DECLARE_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS)
};

class CDBSceneNavigationList : public CTDataListMid<CDBSceneNavigationList, CDBSceneNavigationData> {
 public:
  // Stores the whole list (each entry names its scene); TRUE on success.
  BOOL RequestAdd() const;
  // Every entry takes the scene id.
  void SetSceneId(long long sceneId);
};

// A grid field setting of a scene.
class CDBSceneGridFieldData : public CDBGridFieldSet {
  DECLARE_DYNCREATE(CDBSceneGridFieldData)
 public:
  CDBSceneGridFieldData();
  void Reset() override;
  void RegisterFields() override;
  // The grid field setting, then the scene id.
  void Copy(const CDBSceneGridFieldData& other);

  LOOM_DECLARE_FIELDS(LOOM_SCENE_NAVIGATION_FIELDS)
};

class CDBSceneGridFieldList : public CTDataListMid<CDBSceneGridFieldList, CDBSceneGridFieldData> {
 public:
  // Stores the whole list (each setting names its scene); TRUE on success.
  BOOL RequestAdd() const;
  // Every setting takes the scene id.
  void SetSceneId(long long sceneId);
};

// Navigation entries of the factory, from the service: the groups and
// functions of the navigation drawer, their names, order, feature ids and
// whether each is shown.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

// A navigation entry's fields, in registration order.
#define LOOM_NAVIGATION_FIELDS(F)                                                          \
  F(long long, menuId, 0)                                                                  \
  F(int, menuClientType, 0)                                                                \
  F(int, nFeatureID, 0)    /* a group's id, or a function's feature (and permission) id */ \
  F(int, nOwnFeatureID, 0) /* 0 for a group; the group's nFeatureID for a function */      \
  F(int, bShow, 0)                                                                         \
  F(int, orderNum, 0)                                                                      \
  F(CString, menuName, u"")                                                                \
  F(CString, menuType, u"")                                                                \
  F(CString, perms, u"")

class CDBNavigationInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBNavigationInfoData)

 public:
  CDBNavigationInfoData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_NAVIGATION_FIELDS)
  long long m_nWorkId = 0;  // not registered
  CString m_strWork;        // not registered
};

class CDBNavigationInfoList : public CTDataListMid<CDBNavigationInfoList, CDBNavigationInfoData> {
  DECLARE_DYNCREATE(CDBNavigationInfoList)

 public:
  // Empties the list, then fetches the factory's entries. TRUE when the
  // request went through (the list stays empty on a refusal).
  BOOL RequestList();
  // Saves the whole list; TRUE on success.
  BOOL RequestAdd() const;
  // Marks the entries that a scene shows (bShow 1, all others 0), filling the
  // list first when it is empty. A failed scene request hides every entry.
  BOOL RequestSceneNavigation(int nSceneId);

  // The first function entry whose menu id, taken as an unsigned 32-bit
  // number, equals the argument; null when none.
  CDBNavigationInfoData* FindShownById(int nMenuId) const;
  // The first group entry with that feature id; null when none.
  CDBNavigationInfoData* FindByID(int nFeatureId) const;
  // The record at an index (null outside the list).
  CDBNavigationInfoData* At(int index) const;
};

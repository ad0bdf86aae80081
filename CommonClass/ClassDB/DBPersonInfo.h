// Users and staff: the user record, the staff record with its bound
// processes, their lists and requests, and the permission test.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

// The user record's fields, in registration order.
#define LOOM_PERSON_FIELDS(F)                                                    \
  F(int, ID, -1)                                                                 \
  F(CString, cUserID, u"")                                                       \
  F(CString, cPassword, u"")                                                     \
  F(CString, cUserName, u"")                                                     \
  F(CString, cUserPower, u"")                                                    \
  F(CString, cUserMemo, u"")                                                     \
  F(CString, cUserDuty, u"")                                                     \
  F(CString, cGroup, u"")                                                        \
  F(int, nLevel, 0)                                                              \
  F(CString, cUCode, u"")                                                        \
  F(int, iCanLogin, 0)                                                           \
  F(CString, cDefaultTabName, u"")                                               \
  F(int, isManager, 0)                                                           \
  F(CString[10], cUserDefine, u"") /* cUserDefine1 .. cUserDefine10 */           \
  F(int, nOperatorPower, 0)                                                      \
  F(CString, cPermissionScheme, u"")                                             \
  F(CString, message, u"") /* the logged-in user keeps the session token here */ \
  F(CString, cType, u"")

// The staff record adds the bound processes, a text of comma-separated names.
#define LOOM_STAFF_FIELDS(F) F(CString, cbindPro, u"")

class CDBPersonInfoData : public CDataMid {
  DECLARE_SERIAL(CDBPersonInfoData)
 public:
  enum { DataType = 10 };

  CDBPersonInfoData();
  ~CDBPersonInfoData() override = default;

  void Reset() override;
  void RegisterFields() override;
  // The registered fields, then the permitted feature ids.
  void Copy(const CDBPersonInfoData& other);

  // POST "/basic/user/insert" / "/basic/user/update"; FALSE without a request
  // when cUCode or cUserName is empty. After a successful insert `newId` gets
  // the id the service answered (0 when the reply carries none).
  BOOL RequestAdd(int* newId = nullptr) const;
  BOOL RequestUpdate() const;
  // POST "/basic/user/modify/passwd" with cUserID and cPasswd in the query;
  // FALSE without a request when either is empty.
  BOOL RequestModifyPassword() const;
  // TRUE when the service knows a user of that login name.
  static BOOL RequestInfo(const CString& userId);
  // This record (fields and permitted ids) replaced by the service's user of
  // this cUserID; FALSE for an empty cUserID or no user.
  BOOL RequestByUserId();
  // The permitted feature ids fetched again (emptied first; left empty when
  // the request fails).
  void RequestPermissions();
  // The local passes first; otherwise asks the service (not cached).
  BOOL RequestCheckPermission(int featureId) const;

  // The permission test on this user's login name, duty, manager flag and
  // permitted feature ids.
  BOOL HasPermission(int featureId) const;
  // 1. login name "admin" (any case), 2. a duty containing "管理员",
  // 3. a non-zero manager flag hold every permission; else 4. feature id 0 is
  // never held; else 5. only a listed id is.
  static BOOL CheckPermission(const CString& userId, const CString& duty, int isManagerFlag,
                              const std::vector<int>& permitted, int featureId);

  LOOM_DECLARE_FIELDS(LOOM_PERSON_FIELDS)
  std::vector<int> m_vecPermitFeatureIds;  // not registered

 private:
  // Steps 1 to 3 of the permission test.
  static bool GrantsAll(const CString& userId, const CString& duty, int isManagerFlag);
  BOOL RequestSave(const char16_t* path) const;
};

class CDBPersonInfo_VData : public CDBPersonInfoData {
  DECLARE_SERIAL(CDBPersonInfo_VData)
 public:
  CDBPersonInfo_VData();
  ~CDBPersonInfo_VData() override = default;

  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBPersonInfo_VData& other);
  // The fields, then SplitBindProcesses. The list requests create their
  // records through the base reader, so they call SplitBindProcesses on each.
  BOOL FromJson(const rapidjson::Value& object, MissingMember missing = MissingMember::Keep);
  // A non-empty cbindPro refills the bound processes: cut at ASCII commas,
  // empty pieces dropped (full-width commas are no separators).
  void SplitBindProcesses();

  LOOM_DECLARE_FIELDS(LOOM_STAFF_FIELDS)
  std::vector<CString> m_vecBindProcess;  // not registered
};

// login name -> person's name
using CAssignUserMap = std::map<CString, CString>;

class CDBPersonInfoList : public CTDataListMid<CDBPersonInfoList, CDBPersonInfoData> {
 public:
  static CDBPersonInfoList* GetShared();

  // GET "/basic/user/list" with nIncludeManager.
  BOOL RequestList(int includeManager);
  // The assignable users; with `useCache` a cache served within 5000 ms of
  // its last fill or use is returned (and kept another 5000 ms).
  static CAssignUserMap RequestListAssign(BOOL useCache);
  // POST "/basic/user/delete" with the login names; FALSE for none.
  static BOOL RequestDelete(const std::vector<CString>& userIds);
  BOOL RequestDeleteUsers(const std::vector<CString>& userIds) const { return RequestDelete(userIds); }

  // cUserID -> cUserName of the shared user list, fetched first (managers left out) while empty.
  static std::map<CString, CString>& GetUserNameMap(std::map<CString, CString>& out);

  CDBPersonInfoData* FindByUserID(CString userId) const;  // trimmed first
  CDBPersonInfoData* FindByID(int id) const;              // 0 finds nothing
  void AddCopy(const CDBPersonInfoData& record);
  // ID ("%d", flags 1 and 0), cUserID, cUserName, cUserPower, cUserMemo,
  // cUserDuty, cGroup, cType.
  void ToTableRows(GridTableMap& rows) const;

  // The millisecond tick the cache reads; tests give their own clock.
  using TickSource = std::function<long long()>;
  static void SetTickSource(TickSource source);
};

class CDBPersonInfo_VList : public CTDataListMid<CDBPersonInfo_VList, CDBPersonInfo_VData> {
 public:
  static CDBPersonInfo_VList* GetShared();

  // POST "/basic/user/list/view"; TRUE only on success (a refusal shows a tip).
  BOOL RequestList(int includeManager);
  // GET "/basic/user/list/view/assign" with the body
  // {nIncludeManager, bCollarYarn, nFlag, filter}.
  BOOL RequestListAssign(int includeManager, int collarYarn, int flag, const CString& filter);

  CDBPersonInfo_VData* FindByUserName(const CString& userName) const;  // exact, not trimmed
  // cUserName -> cUserID in list order; a name keeps its first id.
  void ToNameIdMap(std::map<CString, CString>& map) const;
  // cUserID, cUserName, cUserMemo.
  void ToTableRows(GridTableMap& rows) const;
};

// Roles (the named sets of menu functions staff are bound to) and permission
// schemes, with the requests that list, add, rename and delete roles and read
// and save a role's menu ids.
#pragma once

#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_ROLE_FIELDS(F)   \
  F(int, roleSort, 0)         \
  F(int, roleId, 0)           \
  F(int, status, 0)           \
  F(CString, roleName, u"")   \
  F(CString, createBy, u"")   \
  F(CString, createTime, u"") \
  F(CString, remark, u"")     \
  F(CString, cUCode, u"")

class CDBRoleSchemeData : public CDataMid {
  DECLARE_DYNCREATE(CDBRoleSchemeData)
 public:
  CDBRoleSchemeData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBRoleSchemeData& other);

  // The role's JSON to the add path; TRUE on success.
  BOOL RequestAdd() const;
  // Renames a role: {"roleId": <number>, "roleName": <text>} as UTF-8. TRUE on
  // success; `text` (when given) receives the reply's message for the page.
  static BOOL RequestUpdate(long long roleId, const CString& roleName, CString* text);
  // The role's menu ids in reply order. A negative role id sends nothing and
  // leaves `menuIds` alone; otherwise it is emptied first.
  static void RequestRoleMenus(long long roleId, std::vector<int>& menuIds);
  // Replaces the role's menus: {"roleId": "<id>","menuIds":[<menuIds>]}.
  // `menuIds` is a comma-separated list of numbers (empty for none); any
  // other text is refused without a request.
  static BOOL RequestSaveRoleMenus(long long roleId, const CString& menuIds);

  LOOM_DECLARE_FIELDS(LOOM_ROLE_FIELDS)
};

class CDBRoleSchemeList : public CTDataListMid<CDBRoleSchemeList, CDBRoleSchemeData> {
 public:
  // Empties the list, then the factory's roles; TRUE when the request went through.
  BOOL RequestList();
  // Deletes the roles of a comma-separated id list ("[ids]"); the roles' menus
  // go with them. An empty or non-numeric list sends nothing and gives FALSE.
  static BOOL RequestDelete(const CString& ids);
  // The first role whose id, widened with its sign, equals the argument.
  CDBRoleSchemeData* FindByRoleId(long long roleId) const;
};

// The record a user's cPermissionScheme names; the client sends none.
#define LOOM_PERMISSION_SCHEME_FIELDS(F) \
  F(long long, ID, 0)                    \
  F(CString, cName, u"")                 \
  F(CString, cUCode, u"")                \
  F(CString, cPermission, u"")

class CDBPermissionSchemeData : public CDataMid {
  DECLARE_DYNCREATE(CDBPermissionSchemeData)
 public:
  CDBPermissionSchemeData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBPermissionSchemeData& other);

  LOOM_DECLARE_FIELDS(LOOM_PERMISSION_SCHEME_FIELDS)
};

/*
 * Turns role operations into requests and keeps the field handling of both record types. Listing
 * and adding go through the shared DBRequest helpers, while renaming, deleting and the menu calls
 * build their JSON by hand and use the HTTP helpers directly. Because those bodies are spliced
 * from text, names are quoted and id lists are checked before anything is sent. The field macros
 * drive reset and registration, but copying is written out by hand.
 */
#include "DBRoleScheme.h"

#include <rapidjson/document.h>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBRoleSchemeData, CDataMid)
IMPLEMENT_DYNCREATE(CDBPermissionSchemeData, CDataMid)

CDBRoleSchemeData::CDBRoleSchemeData() {
  CDBRoleSchemeData::Reset();
  CDBRoleSchemeData::RegisterFields();
}

void CDBRoleSchemeData::Reset() { LOOM_RESET_FIELDS(LOOM_ROLE_FIELDS); }

void CDBRoleSchemeData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_ROLE_FIELDS); }

// A field added to LOOM_ROLE_FIELDS is reset and registered through the macro, but is copied here
// only once it gets its own line.
void CDBRoleSchemeData::Copy(const CDBRoleSchemeData& other) {
  roleId = other.roleId;
  roleSort = other.roleSort;
  status = other.status;
  createBy = other.createBy;
  createTime = other.createTime;
  roleName = other.roleName;
  remark = other.remark;
  cUCode = other.cUCode;
}

BOOL CDBRoleSchemeData::RequestAdd() const { return DBRequestSave(u"/basic/role/add", *this); }

BOOL CDBRoleSchemeData::RequestUpdate(long long roleId, const CString& roleName, CString* text) {
  CString body;
  // The name's %s has no quotation marks around it because DBJsonQuoted supplies them: id 7 and
  // name A"B give {"roleId":7,"roleName":"A\"B"}.
  body.Format(u"{\"roleId\":%lld,\"roleName\":%s}", roleId, DBJsonQuoted(roleName));
  CString reply;
  const BOOL ok = HttpPostGetText(u"/basic/role/update", body, &reply, CString(), TRUE);
  if (text != nullptr) *text = reply;
  return ok;
}

void CDBRoleSchemeData::RequestRoleMenus(long long roleId, std::vector<int>& menuIds) {
  if (roleId < 0) return;
  menuIds.clear();
  HttpGetWithCallback(
      u"/basic/menu/get/role/menu",
      [&menuIds](rapidjson::Document& reply) {
        const auto code = reply.FindMember("code");
        const auto data = reply.FindMember("data");
        if (code == reply.MemberEnd() || !code->value.IsString() || std::string(code->value.GetString()) != "000000")
          return 0;
        if (data == reply.MemberEnd() || !data->value.IsArray()) return 0;
        // Elements that are not 32-bit integers are skipped, not converted: [3,"4",5] yields 3 and
        // 5.
        for (const auto& id : data->value.GetArray())
          if (id.IsInt()) menuIds.push_back(id.GetInt());
        return 1;
      },
      HttpQueryParam(u"roleId", roleId), TRUE, CString());
}

BOOL CDBRoleSchemeData::RequestSaveRoleMenus(long long roleId, const CString& menuIds) {
  // The ids enter the JSON array unescaped, so they are checked first; an empty text passes and
  // sends "menuIds":[].
  if (!DBIsNumberList(menuIds)) return FALSE;
  CString body;
  body.Format(u"{\"roleId\": \"%lld\",\"menuIds\":[%s]}", roleId, menuIds);
  return HttpPost(u"/basic/menu/save/role/menu", body, CString(), TRUE);
}

BOOL CDBRoleSchemeList::RequestList() { return DBRequestList(u"/basic/role/list", this, GetElementClass(), CString()); }

BOOL CDBRoleSchemeList::RequestDelete(const CString& ids) {
  CString trimmed = ids;
  trimmed.Trim();
  // DBIsNumberList accepts an empty text, so blank input needs its own test, or "[]" would be
  // posted.
  if (trimmed.IsEmpty() || !DBIsNumberList(ids)) return FALSE;
  return HttpPost(u"/basic/role/del", u"[" + ids + u"]", CString(), TRUE);
}

CDBRoleSchemeData* CDBRoleSchemeList::FindByRoleId(long long roleId) const {
  return DBFindByNumber<CDBRoleSchemeData>(*this, &CDBRoleSchemeData::roleId, roleId);
}

CDBPermissionSchemeData::CDBPermissionSchemeData() {
  CDBPermissionSchemeData::Reset();
  CDBPermissionSchemeData::RegisterFields();
}

void CDBPermissionSchemeData::Reset() { LOOM_RESET_FIELDS(LOOM_PERMISSION_SCHEME_FIELDS); }

void CDBPermissionSchemeData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PERMISSION_SCHEME_FIELDS); }

void CDBPermissionSchemeData::Copy(const CDBPermissionSchemeData& other) {
  ID = other.ID;
  cUCode = other.cUCode;
  cName = other.cName;
  cPermission = other.cPermission;
}

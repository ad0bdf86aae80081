/*
 * Decides from the user's stored record whether a session may use a route, and watches the
 * accounts while users are written. CheckRight loads that record, asks HoldsRight, and when the
 * right is missing falls back on the route's exceptions for a user's own account. HoldsRight
 * settles the cheap cases first and reads the feature ids of the permission scheme only after
 * them. AccountWatch works apart from this: it reads the accounts when constructed, so it has to
 * exist before the handler writes, and Check reads them again to compare.
 */
#include "Rights.h"

#include "RecordHandlers.h"
#include "Service.h"
#include "Text.h"

#include <algorithm>

namespace loomserve {

namespace {

// A missing member and one of another type both read as an empty text; Unchanged relies on this to
// treat an absent text as empty.
std::string TextMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// Booleans read as 1 or 0, so a flag stored as true equals one stored as 1. Texts, doubles and
// missing members read as 0; RapidJSON parses 1.0 as a double, so that gives 0 too.
long long IntMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd()) return 0;
  if (it->value.IsInt64()) return it->value.GetInt64();
  if (it->value.IsBool()) return it->value.GetBool() ? 1 : 0;
  return 0;
}

const Family& UserFamily(const RouteTable& routes) {
  const Family* family = routes.FindFamily("user");
  if (!family) throw std::logic_error("the route table has no user family");
  return *family;
}

// Whether a member of an update leaves the stored value as it is (absent counts as empty).
bool Unchanged(const FieldDef& field, const rapidjson::Value& stored, const rapidjson::Value& given) {
  auto it = stored.FindMember(field.name.c_str());
  const rapidjson::Value* old = it == stored.MemberEnd() ? nullptr : &it->value;
  switch (field.type) {
    case FieldType::String:
      // A given null is no string and so counts as a change, even where the stored text is empty.
      return given.IsString() && TextMember(stored, field.name.c_str()) == given.GetString();
    case FieldType::Int:
    case FieldType::Bool: {
      // A given 1.0 or "1" is a change whatever is stored, while true equals a stored 1.
      if (!given.IsInt64() && !given.IsBool()) return false;
      long long value = given.IsBool() ? (given.GetBool() ? 1 : 0) : given.GetInt64();
      return IntMember(stored, field.name.c_str()) == value;
    }
    case FieldType::Double:
      // Compared exactly, without a tolerance. Sending 0 for a field that was never stored is no
      // change.
      return given.IsNumber() && (old && old->IsNumber() ? old->GetDouble() : 0.0) == given.GetDouble();
  }
  return false;
}

// The first field an update of the session's own record changes outside the route's own
// fields; empty when there is none. "ID" when the record is not the session's own.
std::string ForbiddenChange(Context& c, const rapidjson::Value& stored) {
  const Family& family = *c.route.family;
  const auto& body = c.Json();
  if (!body.IsObject()) throw RequestError("记录必须是 JSON 对象");
  // The id comes from the request body, so it is compared with the session before any field is
  // looked at. CheckRight recognises the returned id field and words its refusal for another
  // account.
  if (RecordIdOf(family, body) != c.session->userId) return family.idField;
  for (const auto& m : body.GetObject()) {
    const FieldDef* field = family.Find(m.name.GetString());
    if (!field) continue;  // refused by the save itself
    // Find ignores case, so from here on the defined spelling is used; the lists of the family and
    // the route hold that spelling and are compared exactly.
    const std::string& name = field->name;
    if (name == family.idField || name == family.factoryField || family.IsTransient(name)) continue;
    bool own = false;
    for (const auto& f : c.route.ownFields) own = own || f == name;
    if (own) continue;
    if (name == family.secretField) {
      // An empty secret means it is left alone; any other one counts as a change without a look at
      // the stored record.
      if (m.value.IsString() && m.value.GetStringLength() == 0) continue;
      return name;
    }
    if (!Unchanged(*field, stored, m.value)) return name;
  }
  return {};
}

}  // namespace

bool IsAdministrator(const rapidjson::Value& user) {
  // The duty is searched, not compared: 车间管理员 makes an administrator as well. The account name
  // matches in any case, and any non-zero isManager will do.
  return AsciiIEquals(TextMember(user, "cUserID"), "admin") ||
         TextMember(user, "cUserDuty").find("管理员") != std::string::npos || IntMember(user, "isManager") != 0;
}

std::string PermissionIdsJson(Connection& db, const RouteTable& routes, const std::string& factory,
                              const std::string& scheme) {
  const Family* roles = routes.FindFamily("role");
  const Family* roleMenus = routes.FindFamily("role_menu");
  if (!roles || !roleMenus) return "[]";
  // The scheme names a role, the role's id selects the role_menu records, and their menuId values
  // are the feature ids. All of it stays within the given factory.
  RecordStore roleStore(db, *roles, factory);
  auto role = FindRecord(roleStore, "roleName", scheme);
  // Deleting or renaming a role therefore moves its users to the default role's features, not to
  // none.
  if (!role) role = FindRecord(roleStore, "roleName", "普通员工");
  if (!role) return "[]";
  RecordStore menus(db, *roleMenus, factory);
  RecordQuery query;
  AddCondition(query, MakeCondition(*roleMenus, "roleId", std::to_string(role->id), false));
  return menus.Values(query, *roleMenus->Find("menuId"));
}

namespace {

// The feature ids of the user's permission scheme.
std::vector<long long> PermittedFeatures(Connection& db, const RouteTable& routes, const std::string& factory,
                                         const rapidjson::Value& user) {
  rapidjson::Document ids;
  std::string text = PermissionIdsJson(db, routes, factory, TextMember(user, "cPermissionScheme"));
  ids.Parse(text.c_str(), text.size());
  std::vector<long long> out;
  // A text that is no array gives no features, so a failure here denies and never grants.
  if (!ids.IsArray()) return out;
  for (const auto& id : ids.GetArray())
    if (id.IsInt64()) out.push_back(id.GetInt64());
  return out;
}

// Knows nothing of the administrators' exemption, which HoldsRight applies first. The features
// must be read beforehand for Feature and Member, and AnyOf judges all its parts by the same list.
bool Holds(const Right& right, const rapidjson::Value& user, const std::vector<long long>& features) {
  switch (right.kind) {
    case RightKind::Login:
      return true;
    case RightKind::Administrator:
      return false;  // administrators are let through before
    case RightKind::Feature:
      return std::find(features.begin(), features.end(), right.feature) != features.end();
    case RightKind::OperatorBit:
      // Here right.feature is a bit and not a feature id: a stored power of 5 (binary 101) holds
      // bit 4 but not bit 2.
      return (IntMember(user, "nOperatorPower") & right.feature) != 0;
    case RightKind::Duty:
      return TextMember(user, "cUserDuty") == right.duty;
    case RightKind::Member:
      return !features.empty();
    case RightKind::AnyOf:
      for (const Right& one : right.anyOf)
        if (Holds(one, user, features)) return true;
      return false;
  }
  return false;
}

// Names the missing right for the refusal. AnyOf joins its parts, so features 5 and 7 give 以下任一：功能
// 5、功能 7.
std::string RightText(const Right& right) {
  switch (right.kind) {
    case RightKind::Login:
      return "登录";
    case RightKind::Administrator:
      return "管理员";
    case RightKind::Feature:
      return "功能 " + std::to_string(right.feature);
    case RightKind::OperatorBit:
      return "操作权限位 " + std::to_string(right.feature);
    case RightKind::Duty:
      return "职务【" + right.duty + "】";
    case RightKind::Member:
      return "任一功能";
    case RightKind::AnyOf: {
      std::string out;
      for (const Right& one : right.anyOf) out += (out.empty() ? "" : "、") + RightText(one);
      return "以下任一：" + out;
    }
  }
  return {};
}

}  // namespace

bool HoldsFeature(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& user,
                  long long feature) {
  return HoldsRight(db, routes, factory, user, Right{RightKind::Feature, feature, {}, {}});
}

bool HoldsRight(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& user,
                const Right& right) {
  // Decided before the administrators' exemption, so an administrator needs the duty too. Within
  // an AnyOf the exemption still applies, as only the outer kind is tested here.
  if (right.kind == RightKind::Duty) return Holds(right, user, {});
  if (right.kind == RightKind::Login || IsAdministrator(user)) return true;
  // Keeps 0 from matching a menuId of 0 in the scheme.
  if (right.kind == RightKind::Feature && right.feature == 0) return false;
  return Holds(right, user, PermittedFeatures(db, routes, factory, user));
}

bool SessionHolds(Context& c, const Right& right) {
  if (!c.session) return false;
  const RouteTable& routes = c.service.Routes();
  RecordStore users(c.db, UserFamily(routes), c.factory);
  auto text = users.StoredDoc(c.session->userId);
  // Stays a JSON null when no record is stored, and the checks below then refuse.
  rapidjson::Document self;
  if (text) self.Parse(text->c_str(), text->size());
  return text && self.IsObject() && HoldsRight(c.db, routes, c.factory, self, right);
}

bool SessionHoldsAnyFeature(Context& c, std::initializer_list<long long> features) {
  // With an empty list only administrators pass.
  Right right{RightKind::AnyOf, 0, {}, {}};
  for (long long feature : features) right.anyOf.push_back(Right{RightKind::Feature, feature, {}, {}});
  return SessionHolds(c, right);
}

void CheckRight(Context& c) {
  const Route& route = c.route;
  // A token route must have its session by now, as it is dereferenced below without a test.
  if (route.auth != AuthKind::Token || route.right.kind == RightKind::Login) return;
  const RouteTable& routes = c.service.Routes();
  RecordStore users(c.db, UserFamily(routes), c.factory);
  auto text = users.StoredDoc(c.session->userId);
  rapidjson::Document self;
  if (text) self.Parse(text->c_str(), text->size());
  if (!text || !self.IsObject()) throw RequestError("账户不存在", kCodeForbidden);

  if (HoldsRight(c.db, routes, c.factory, self, route.right)) return;
  std::string need = "需要" + RightText(route.right) + " 的权限";
  if (route.right.kind == RightKind::Administrator) need = "需要管理员权限";
  // The parameter must equal the session's login name exactly. This branch returns or throws, so a
  // route with ownParam never gets to its ownFields.
  if (!route.ownParam.empty()) {
    const std::string* target = c.Param(route.ownParam);
    if (target && *target == c.session->loginId) return;
    throw RequestError("无权操作其他账户：" + need, kCodeForbidden);
  }
  // Comparing addresses is enough, as both families come from the same route table.
  if (!route.ownFields.empty() && route.family == &UserFamily(routes)) {
    std::string field = ForbiddenChange(c, self);
    if (field.empty()) return;
    if (field == route.family->idField) throw RequestError("无权修改其他账户：" + need, kCodeForbidden);
    throw RequestError("无权修改字段 " + field + "：" + need, kCodeForbidden);
  }
  throw RequestError("无权执行此操作：" + need, kCodeForbidden);
}

AccountWatch::AccountWatch(Context& c, bool writes)
    : active_(writes && c.session && c.route.family == &UserFamily(c.service.Routes())) {
  if (active_) before_ = Read(c);
}

std::vector<AccountWatch::Account> AccountWatch::Read(Context& c) {
  std::vector<Account> out;
  // The family name goes into the SQL text itself, which works because ParseFamily admits only
  // letters, digits and _. The factory is bound as a value.
  auto stmt = c.db.Prepare("SELECT id, doc, secret FROM f_" + c.route.family->name + " WHERE ucode = ? ORDER BY id");
  stmt.Bind(1, c.factory);
  while (stmt.Step()) {
    rapidjson::Document doc;
    std::string text = stmt.Text(1);
    doc.Parse(text.c_str(), text.size());
    // Skipping a damaged record would make the account look deleted to Check, so the whole reading
    // stops.
    if (!doc.IsObject()) throw std::runtime_error("stored user damaged");
    out.push_back({stmt.Int(0), IsAdministrator(doc), IntMember(doc, "iCanLogin") != 0,
                   stmt.IsNull(2) ? std::string() : stmt.Text(2)});
  }
  return out;
}

std::vector<AccountWatch::Ended> AccountWatch::Check(Context& c) const {
  std::vector<Ended> ended;
  if (!active_) return ended;
  std::vector<Account> after = Read(c);
  bool administrator = false;
  // Both flags must meet in one account: a barred administrator beside an ordinary user who can
  // log in is not enough.
  for (const auto& a : after) administrator = administrator || (a.administrator && a.canLogin);
  if (!administrator) throw RequestError("至少要保留一个可登录的管理员", kCodeRefused);
  // Goes through the earlier accounts, so one that was just created is not reported.
  for (const auto& old : before_) {
    const Account* now = nullptr;
    for (const auto& a : after)
      if (a.id == old.id) now = &a;
    // Barring and deletion outrank a new password. If user 7 changes their own password the result
    // is {7, true}; if somebody else changes it, {7, false}.
    if (!now || !now->canLogin)
      ended.push_back({old.id, false});
    else if (now->secret != old.secret)
      ended.push_back({old.id, old.id == c.session->userId});
  }
  return ended;
}

}  // namespace loomserve

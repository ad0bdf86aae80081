/*
 * Holds a table of named checks and runs the one that the request's route names. CheckRouteRule
 * finds the entry; the check reads the body and the caller's stored account, then returns to let
 * the write go on or throws through Refuse. Some checks also write: an insert leaves a row in
 * staff_inserts that the binding check later looks for, and a scheme's rename or delete moves the
 * staff that name it. Because a check runs before the handler, it sees the records as they were
 * before the request.
 */
#include "StaffRules.h"

#include "HandlerSupport.h"
#include "Rights.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

namespace loomserve {

namespace {

constexpr char kAdministratorScheme[] = "管理员";
constexpr char kOrdinaryScheme[] = "普通员工";
// StaffBind lets a holder of this feature pass for any member; its refusal text spells the number
// out, so the two change together.
constexpr int kModifyRight = 141;
// The pages whose staff picker offers 添加员工: 牌仔管理, 工序收发, 次品/返工登记, 领用/退回登记,
// 员工管理, 批量发出 and 批量收回.
constexpr long long kStaffPickerPages[] = {4, 7, 11, 17, 31, 65, 66};

[[noreturn]] void Refuse(const std::string& why) { throw RequestError(why, kCodeRefused); }

// Blanks around the name are cut first, so a padded spelling of a fixed scheme is caught as well.
bool IsSystemScheme(const std::string& name) {
  const std::string trimmed = Trim(name);
  return trimmed == kAdministratorScheme || AsciiIEquals(trimmed, kOrdinaryScheme);
}

// A missing member and one that is no string both read as empty, so callers test only for empty.
std::string Member(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = FindAnyCase(object, name);
  return value && value->IsString() ? std::string(value->GetString()) : std::string();
}

// A boolean counts as 1 or 0. A string or a fraction gives nullopt, just as an absent member does,
// and callers that use value_or(0) see 0 for each of these.
std::optional<long long> IntMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = FindAnyCase(object, name);
  if (!value) return std::nullopt;
  if (value->IsInt64()) return value->GetInt64();
  if (value->IsBool()) return value->GetBool() ? 1 : 0;
  return std::nullopt;
}

// Only ASCII digits and letters pass, and an empty text fails.
bool IsAlphanumeric(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  });
}

// Text that does not parse to an object becomes an empty object, so that the member lookups, which
// need an object, can run on the result.
rapidjson::Document Parsed(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (!doc.IsObject()) doc.SetObject();
  return doc;
}

// The session's own account.
rapidjson::Document SessionUser(Context& c) {
  // The account is read from the store on each call, not taken from the session, so a changed
  // right or scheme counts from the next request.
  RecordStore users = StoreOf(c, "user");
  auto text = users.StoredDoc(c.session->userId);
  if (!text) throw RequestError("账户不存在", kCodeForbidden);
  return Parsed(*text);
}

// An administrator in the wide sense of the staff pages: the rights' administrator or one of the
// scheme 管理员, which grants every menu.
bool IsAdministratorAccount(const rapidjson::Value& user) {
  return IsAdministrator(user) || Trim(Member(user, "cPermissionScheme")) == kAdministratorScheme;
}

// The member as it will be: the stored one with the body's members over it.
rapidjson::Document Merged(const rapidjson::Value* stored, const rapidjson::Value& body) {
  // Names and values are copied with the new document's own allocator, so the result does not
  // depend on `stored` or `body` staying alive. Stored {a:1, b:2} with body {b:3} gives {a:1,
  // b:3}.
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& alloc = doc.GetAllocator();
  if (stored)
    for (const auto& m : stored->GetObject())
      doc.AddMember(rapidjson::Value(m.name, alloc), rapidjson::Value(m.value, alloc), alloc);
  for (const auto& m : body.GetObject()) {
    // AddMember does not look for an existing name. Without the removal both values would stand in
    // the object and a lookup could find the stored one.
    if (auto it = doc.FindMember(m.name); it != doc.MemberEnd()) doc.RemoveMember(it);
    doc.AddMember(rapidjson::Value(m.name, alloc), rapidjson::Value(m.value, alloc), alloc);
  }
  return doc;
}

// No row, a null and an empty secret all count as having no password; the factory in the condition
// keeps another factory's user out.
bool HasStoredSecret(Context& c, long long id) {
  auto stmt = c.db.Prepare("SELECT secret FROM f_user WHERE id = ? AND ucode = ?");
  stmt.Bind(1, id);
  stmt.Bind(2, c.factory);
  return stmt.Step() && !stmt.IsNull(0) && !stmt.Text(0).empty();
}

// One of the pages is enough.
bool HoldsStaffPicker(Context& c, const rapidjson::Value& self) {
  const RouteTable& routes = c.service.Routes();
  return std::any_of(std::begin(kStaffPickerPages), std::end(kStaffPickerPages),
                     [&](long long page) { return HoldsFeature(c.db, routes, c.factory, self, page); });
}

// Nobody hands out a scheme that grants a feature they do not hold.
void CheckSchemeGrant(Context& c, const rapidjson::Value& self, const std::string& scheme) {
  if (IsAdministrator(self)) return;
  const RouteTable& routes = c.service.Routes();
  rapidjson::Document ids;
  const std::string text = PermissionIdsJson(c.db, routes, c.factory, Trim(scheme));
  ids.Parse(text.c_str(), text.size());
  if (!ids.IsArray()) return;
  for (const auto& id : ids.GetArray())
    if (id.IsInt64() && !HoldsFeature(c.db, routes, c.factory, self, id.GetInt64()))
      Refuse("无权授予权限方案“" + Trim(scheme) + "”：它包含您没有的功能 " + std::to_string(id.GetInt64()));
}

// Nobody sets or clears an operator bit (1 audits orders, 2 sees costs) they do not hold.
void CheckOperatorGrant(const rapidjson::Value& self, const rapidjson::Value* stored, const rapidjson::Value& body) {
  // A body without the member leaves the bits as they are, so there is nothing to check.
  const rapidjson::Value* given = FindAnyCase(body, "nOperatorPower");
  if (!given) return;
  // A text would read as 0 further down and look like a request to clear every bit, so it is
  // refused first.
  if (!given->IsInt64() && !given->IsBool()) Refuse("nOperatorPower 必须是整数");
  const long long before = stored ? IntMember(*stored, "nOperatorPower").value_or(0) : 0;
  // The exclusive or leaves just the bits that differ, set or cleared. Stored 1 and given 3 leave
  // 2; stored 3 and given 1 leave 2 as well. For a new member the stored value is 0.
  const long long changed = IntMember(body, "nOperatorPower").value_or(0) ^ before;
  if (changed == 0 || IsAdministrator(self)) return;
  // Of the changed bits, those the caller lacks: changed 2 with a caller holding 1 leaves 2 and is
  // refused, with a caller holding 3 it leaves 0.
  const long long missing = changed & ~IntMember(self, "nOperatorPower").value_or(0);
  if (missing == 0) return;
  // Names a single right even when both are missing: 3 gives the first text. A value with neither
  // bit, such as 4, is shown as its number.
  const std::string name = (missing & 1) ? "审核加工单" : (missing & 2) ? "成本预算" : std::to_string(missing);
  Refuse("无权授予或取消操作权限“" + name + "”：您自己没有该权限");
}

// What an insert and an update both hold to: the login id, the password of a login, who may
// make an administrator and which scheme and operator bits may be given.
void CheckMember(Context& c, const rapidjson::Value& self, const rapidjson::Value* stored, const rapidjson::Value& body,
                 long long id) {
  // An update that leaves the login id out is not held to this; one that sends a value that is no
  // string reads as empty and is refused.
  if (FindAnyCase(body, "cUserID") && !IsAlphanumeric(Member(body, "cUserID"))) Refuse("用户名只允许数字或者字母");
  CheckOperatorGrant(self, stored, body);
  // The rules below judge the outcome, not the body alone: an update that sends only iCanLogin is
  // still checked against the stored scheme.
  const rapidjson::Document after = Merged(stored, body);
  // The stored account is tested beside the merged one, so taking the administrator scheme away
  // needs the same standing as giving it. The member is judged in the wide sense, the caller by
  // IsAdministrator alone.
  if ((IsAdministratorAccount(after) || (stored && IsAdministratorAccount(*stored))) && !IsAdministrator(self))
    Refuse("只有管理员可以添加或修改管理员账户");
  const std::string scheme = Member(after, "cPermissionScheme");
  // An unchanged scheme is not checked again, so a caller can edit other fields of a member whose
  // scheme grants more than the caller holds.
  if (!stored || Member(*stored, "cPermissionScheme") != scheme) CheckSchemeGrant(c, self, scheme);
  // Switching login on needs a password from the body or one already stored. An insert passes id
  // 0, which skips the lookup, so its body has to bring one.
  if (IntMember(after, "iCanLogin").value_or(0) == 1 && Member(body, "cPassword").empty() &&
      (id <= 0 || !HasStoredSecret(c, id)))
    Refuse("密码不能为空!");
}

void StaffInsert(Context& c) {
  const rapidjson::Value& body = NeedObject(c);
  const rapidjson::Document self = SessionUser(c);
  if (!HoldsStaffPicker(c, self)) Refuse("无权添加员工：需要员工管理或带员工选择的功能页的权限");
  // Checked before the row is written below; the null record and id 0 mark a new member.
  CheckMember(c, self, nullptr, body, 0);
  // The bindings that follow the insert are this user's to send.
  c.db.Exec("CREATE TABLE IF NOT EXISTS staff_inserts (ucode TEXT NOT NULL, login TEXT NOT NULL, inserter INTEGER)");
  // The member has no id yet, as the handler has not run, so the row is keyed by the login id,
  // which StaffBind reads back from the stored member.
  auto stmt = c.db.Prepare("INSERT INTO staff_inserts (ucode, login, inserter) VALUES (?, ?, ?)");
  stmt.Bind(1, c.factory);
  stmt.Bind(2, Member(body, "cUserID"));
  stmt.Bind(3, c.session->userId);
  stmt.Run();
}

void StaffUpdate(Context& c) {
  const rapidjson::Value& body = NeedObject(c);
  const long long id = RecordIdOf(FamilyOf(c, "user"), body);
  RecordStore users = StoreOf(c, "user");
  auto text = id > 0 ? users.StoredDoc(id) : std::nullopt;
  if (!text) return;  // the update answers the unknown id itself
  const rapidjson::Document stored = Parsed(*text);
  // The caller's document is a temporary that lives until the call returns, so CheckMember must
  // not keep a reference to it.
  CheckMember(c, SessionUser(c), &stored, body, id);
}

void StaffDelete(Context& c) {
  const rapidjson::Value& body = NeedArray(c);
  const rapidjson::Document self = SessionUser(c);
  // Deleting goes by the duty text in the account, compared exactly, and not by scheme or feature.
  const std::string duty = Member(self, "cUserDuty");
  if (duty != "超级管理员" && duty != "管理员" && duty != "部门主管")
    Refuse("职务为【超级管理员】或【管理员】或【部门主管】才可以操作");
  const std::string own = Member(self, "cUserID");
  // The entries are login ids, not record ids. One barred entry refuses the whole list, since the
  // handler has not deleted anything yet.
  for (const auto& id : body.GetArray()) {
    const std::string login = id.IsString() ? Trim(id.GetString()) : std::string();
    if (AsciiIEquals(login, "admin")) Refuse("不允许删除超级管理员admin！");
    if (AsciiIEquals(login, own)) Refuse("不允许删除自己！");
  }
}

void StaffBind(Context& c) {
  const rapidjson::Document self = SessionUser(c);
  if (HoldsFeature(c.db, c.service.Routes(), c.factory, self, kModifyRight)) return;
  const std::string* uid = c.Param("nUID");
  const auto target = uid ? ParseInteger(Trim(*uid)) : std::nullopt;
  RecordStore users = StoreOf(c, "user");
  auto text = target ? users.StoredDoc(*target) : std::nullopt;
  if (text) {
    const rapidjson::Document member = Parsed(*text);
    // Preparing the query fails when the table does not exist, which is so until a first insert
    // has created it.
    c.db.Exec("CREATE TABLE IF NOT EXISTS staff_inserts (ucode TEXT NOT NULL, login TEXT NOT NULL, inserter INTEGER)");
    auto stmt = c.db.Prepare("SELECT 1 FROM staff_inserts WHERE ucode = ? AND login = ? AND inserter = ?");
    stmt.Bind(1, c.factory);
    stmt.Bind(2, Member(member, "cUserID"));
    stmt.Bind(3, c.session->userId);
    // The row is left in place, so the inserter can send further bindings for the same member.
    if (stmt.Step()) return;
  }
  Refuse("无权修改员工的工序绑定：需要功能 141 的权限");
}

// The staff of a scheme take its new name, or 普通员工 when it goes.
void MoveSchemeStaff(Context& c, const std::string& from, const std::string& to) {
  RecordStore users = StoreOf(c, "user");
  std::vector<long long> ids;
  // The ids are gathered before the write, which changes the very field the rows are selected by.
  for (const auto& row : Rows(users, {{"cPermissionScheme", from}})) ids.push_back(row.id);
  if (!ids.empty()) Change().Set("cPermissionScheme", to).StoreEach(users, ids);
}

// An unknown id and a role without a name both give an empty text, on which the callers stop.
std::string StoredRoleName(Context& c, long long roleId) {
  RecordStore roles = StoreOf(c, "role");
  auto text = roles.StoredDoc(roleId);
  return text ? Member(Parsed(*text), "roleName") : std::string();
}

// Takes the id as a number or as text, so 12 and "12" are the same; what cannot be read as a
// number becomes 0.
long long RoleIdOf(const rapidjson::Value& value) {
  if (value.IsInt64()) return value.GetInt64();
  if (value.IsString()) return ParseInteger(Trim(value.GetString())).value_or(0);
  return 0;
}

void SchemeAdd(Context& c) {
  if (IsSystemScheme(Member(NeedObject(c), "roleName"))) Refuse("禁止添加系统方案名称");
}

void SchemeRename(Context& c) {
  const rapidjson::Value& body = NeedObject(c);
  const rapidjson::Value* id = FindAnyCase(body, "roleId");
  // The old name has to be read here, before the handler overwrites it, or the staff that carry it
  // could no longer be found.
  const std::string from = id ? StoredRoleName(c, RoleIdOf(*id)) : std::string();
  if (from.empty()) return;  // the rename answers the unknown id itself
  if (IsSystemScheme(from)) Refuse("禁止重命名系统方案");
  const std::string to = Trim(Member(body, "roleName"));
  if (IsSystemScheme(to)) Refuse("禁止添加系统方案名称");
  // An empty or unchanged name moves nobody.
  if (!to.empty() && to != from) MoveSchemeStaff(c, from, to);
}

void SchemeDelete(Context& c) {
  for (const auto& id : NeedArray(c).GetArray()) {
    const std::string name = StoredRoleName(c, RoleIdOf(id));
    if (name.empty()) continue;
    // A fixed scheme late in the list refuses after the staff of earlier ones were moved; those
    // moves are undone only because they belong to the request's transaction.
    if (IsSystemScheme(name)) Refuse("禁止删除系统方案");
    MoveSchemeStaff(c, name, kOrdinaryScheme);
  }
}

struct NamedRule {
  std::string_view name;
  void (*check)(Context&);
};

// Both the lookup of known names and the dispatch read this table, so a rule added here is known
// to both.
constexpr NamedRule kRules[] = {
    {"staffInsert", StaffInsert},   {"staffUpdate", StaffUpdate}, {"staffDelete", StaffDelete},
    {"staffBind", StaffBind},       {"schemeAdd", SchemeAdd},     {"schemeRename", SchemeRename},
    {"schemeDelete", SchemeDelete},
};

}  // namespace

bool IsKnownRouteRule(std::string_view rule) {
  return std::any_of(std::begin(kRules), std::end(kRules), [rule](const NamedRule& r) { return r.name == rule; });
}

void CheckRouteRule(Context& c) {
  // The checks use c.session without testing it, so a request without a session must stop here.
  if (c.route.rule.empty() || !c.session) return;
  for (const NamedRule& rule : kRules)
    if (rule.name == c.route.rule) return rule.check(c);
  // A misspelt rule name raises an error here instead of letting the write pass unchecked.
  throw std::logic_error("unknown route rule " + c.route.rule);
}

}  // namespace loomserve

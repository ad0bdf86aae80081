// Roles and their menus, navigation scenes, the style library, income and expense entries and
// the payees: the routes whose rules a generic route does not hold.
#include "../common/GlobalSettingKeys.h"
#include "Amounts.h"
#include "FileRecords.h"
#include "GridFields.h"
#include "HandlerSupport.h"
#include "HomeTileSums.h"
#include "Rights.h"
#include "Seed.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

constexpr long long kStylePageLimit = 10000;

// An id given as a JSON number or as a text holding one.
long long IdOf(const rapidjson::Value& value) {
  std::optional<long long> id;
  if (value.IsInt64()) id = value.GetInt64();
  if (value.IsString()) id = ParseInteger(Trim(value.GetString()));
  if (!id || *id <= 0) throw RequestError("id 应为正整数");
  return *id;
}

Reply TextReply(const std::string& mesg, const std::string& data) {
  rapidjson::Document value;
  value.SetString(data.c_str(), static_cast<rapidjson::SizeType>(data.size()), value.GetAllocator());
  return MakeEnvelope(kCodeOk, mesg, &value);
}

// ---- roles ----------------------------------------------------------------------------------

long long NeedRole(RecordStore& roles, const rapidjson::Value* id) {
  if (!id) throw RequestError("缺少 roleId");
  const long long roleId = IdOf(*id);
  if (!roles.Get(roleId)) throw RequestError("角色不存在: " + std::to_string(roleId), kCodeRefused);
  return roleId;
}

void DeleteRoleMenus(Context& c, long long roleId) {
  RecordStore menus = StoreOf(c, "role_menu");
  for (const auto& row : Rows(menus, {{"roleId", std::to_string(roleId)}})) menus.Delete(row.id);
}

Reply RoleRename(Context& c) {
  const auto& body = NeedObject(c);
  RecordStore roles = StoreOf(c, "role");
  const long long roleId = NeedRole(roles, FindAnyCase(body, "roleId"));
  const std::string name = Trim(NeedText(body, "roleName"));
  Change().Set("roleName", name).Store(roles, c.factory, roleId);
  return TextReply("修改成功", name);
}

Reply RoleDelete(Context& c) {
  const auto& body = NeedArray(c);
  if (body.Empty()) throw RequestError("缺少角色 id");
  RecordStore roles = StoreOf(c, "role");
  for (const auto& id : body.GetArray()) {
    const long long roleId = NeedRole(roles, &id);
    DeleteRoleMenus(c, roleId);
    roles.Delete(roleId);
  }
  return IdReply(body.Size());
}

Reply RoleMenus(Context& c) {
  const auto roleId = ParamInt(c, "roleId");
  if (!roleId) throw RequestError("缺少 roleId");
  RecordStore menus = StoreOf(c, "role_menu");
  RecordQuery query;
  AddCondition(query, MakeCondition(menus.GetFamily(), "roleId", std::to_string(*roleId), false));
  return MakeSuccessRaw(menus.Values(query, *menus.GetFamily().Find("menuId")));
}

// {"roleId": "7", "menuIds": [3, 5]}: the role's menus become those listed.
Reply RoleMenusSave(Context& c) {
  const auto& body = NeedObject(c);
  RecordStore roles = StoreOf(c, "role");
  const long long roleId = NeedRole(roles, FindAnyCase(body, "roleId"));
  const rapidjson::Value* ids = FindAnyCase(body, "menuIds");
  if (!ids || !ids->IsArray()) throw RequestError("menuIds 应为数组");
  std::set<long long> menuIds;
  for (const auto& id : ids->GetArray()) {
    if (!id.IsInt64()) throw RequestError("menuIds 应为整数数组");
    menuIds.insert(id.GetInt64());
  }
  DeleteRoleMenus(c, roleId);
  RecordStore menus = StoreOf(c, "role_menu");
  for (long long menuId : menuIds) Change().Set("roleId", roleId).Set("menuId", menuId).Store(menus, c.factory, 0);
  return IdReply(static_cast<long long>(menuIds.size()));
}

// ---- scenes ---------------------------------------------------------------------------------

// Scenes are written only by the demo factory (--demo-factory, else the seeded one); the route's
// right has already asked for an administrator.
void NeedDemoFactory(Context& c) {
  const std::string& option = c.service.GetOptions().demoFactory;
  if (!AsciiIEquals(c.factory, option.empty() ? SeededFactoryCode() : option))
    throw RequestError("只有演示账户可以修改场景", kCodeRefused);
}

// The record kind's own handling of the request, as if the route were of that kind.
Reply AsRecordRoute(Context& c, HandlerKind kind, std::map<std::string, std::string> params) {
  Route route = c.route;
  route.kind = kind;
  Context inner(c.service, c.request, route, c.db, c.session, c.factory, std::move(params));
  inner.generation = c.generation;
  return HandleRecordRoute(inner);
}

Reply SceneInsert(Context& c) {
  NeedDemoFactory(c);
  return AsRecordRoute(c, HandlerKind::Insert, c.params);
}

constexpr const char* kSimpleNavigationSetting = globalkey::utf8::SimpleNavigation;
constexpr const char* kSceneGridMembers[] = {"ShowName", "bShow",     "bShowWeb", "nSortId",
                                             "TreeCate", "FieldType", "MustFill"};

// The scene's grid field settings replace the factory's of those tables and fields (a field the
// factory lacks is added), and 简化导航 takes the scene's bUseSimple.
void ApplyScene(Context& c, long long sceneId, const rapidjson::Value& scene) {
  RecordStore fields = StoreOf(c, "grid_field");
  // A factory without settings starts from the defaults, as its first listing would.
  if (fields.Count(RecordQuery()) == 0) CopyGridFieldDefaults(c.service, c.db, c.factory, "");
  std::map<std::pair<std::string, std::string>, long long> byField;
  for (const auto& row : Rows(fields, {}))
    byField.emplace(std::make_pair(row.Text("TableName"), row.Text("FieldName")), row.id);
  RecordStore sceneGrid = StoreOf(c, "scene_grid");
  for (const auto& row : Rows(sceneGrid, {{"nSceneID", std::to_string(sceneId)}})) {
    const auto key = std::make_pair(row.Text("TableName"), row.Text("FieldName"));
    if (key.first.empty() || key.second.empty()) continue;
    Change change;
    for (const char* member : kSceneGridMembers) {
      const auto found = row.doc.FindMember(member);
      if (found == row.doc.MemberEnd()) continue;
      if (found->value.IsString())
        change.Set(member, std::string(found->value.GetString(), found->value.GetStringLength()));
      else if (found->value.IsInt64())
        change.Set(member, static_cast<long long>(found->value.GetInt64()));
    }
    const auto stored = byField.find(key);
    if (stored == byField.end()) change.Set("TableName", key.first).Set("FieldName", key.second);
    byField[key] = change.Store(fields, c.factory, stored == byField.end() ? 0 : stored->second);
  }
  const auto simple = scene.FindMember("bUseSimple");
  const bool useSimple = simple != scene.MemberEnd() && ((simple->value.IsBool() && simple->value.GetBool()) ||
                                                         (simple->value.IsInt64() && simple->value.GetInt64() != 0));
  RecordStore settings = StoreOf(c, "global_setting");
  const auto found = Rows(settings, {{"myName", kSimpleNavigationSetting}});
  Change setting;
  setting.Set("myValue", useSimple ? "1" : "0");
  if (found.empty()) setting.Set("myName", kSimpleNavigationSetting).Set("myMemo", "");
  setting.Store(settings, c.factory, found.empty() ? 0 : found.front().id);
}

// The factory's settings; an id naming one of its scenes applies that scene first (an
// administrator only) and then lists every setting.
Reply SettingListOrApplyScene(Context& c) {
  const std::string* id = c.Param("id");
  const std::optional<long long> sceneId = id ? ParseInteger(Trim(*id)) : std::nullopt;
  if (sceneId && *sceneId > 0) {
    RecordStore scenes = StoreOf(c, "scene");
    if (auto text = scenes.StoredDoc(*sceneId)) {
      if (!SessionIsAdministrator(c)) throw RequestError("没有应用场景的权限", kCodeForbidden);
      rapidjson::Document scene;
      scene.Parse(text->c_str(), text->size());
      if (!scene.IsObject()) throw RequestError("场景记录无效", kCodeRefused);
      ApplyScene(c, *sceneId, scene);
      auto params = c.params;
      params.erase("id");
      return AsRecordRoute(c, HandlerKind::List, std::move(params));
    }
  }
  return AsRecordRoute(c, HandlerKind::List, c.params);
}

Reply SceneCount(Context& c) {
  RecordStore scenes = StoreOf(c, "scene");
  return IdReply(static_cast<long long>(Rows(scenes, {{"cName", NeedParam(c, "cName")}}).size()));
}

// The scene with its navigation entries and grid field settings.
void DeleteScene(Context& c, RecordStore& scenes, long long id) {
  const std::string sceneId = std::to_string(id);
  for (const char* family : {"scene_navigation", "scene_grid"}) {
    RecordStore rows = StoreOf(c, family);
    for (const auto& row : Rows(rows, {{"nSceneID", sceneId}})) rows.Delete(row.id);
  }
  scenes.Delete(id);
}

Reply SceneDelete(Context& c) {
  NeedDemoFactory(c);
  const std::string name = NeedParam(c, "cName");
  RecordStore scenes = StoreOf(c, "scene");
  const auto found = Rows(scenes, {{"cName", name}});
  if (found.empty()) throw RequestError("场景不存在: " + name, kCodeRefused);
  DeleteScene(c, scenes, found.front().id);
  return MakeSuccess();
}

// The id comes as a bare query item ("...&7").
Reply SceneDeleteById(Context& c) {
  NeedDemoFactory(c);
  std::optional<long long> id;
  for (const auto& [key, value] : c.params)
    if (value.empty() && !key.empty() &&
        std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      id = ParseInteger(key);
  if (!id) throw RequestError("缺少场景 id");
  RecordStore scenes = StoreOf(c, "scene");
  if (!scenes.Get(*id)) throw RequestError("场景不存在: " + std::to_string(*id), kCodeRefused);
  DeleteScene(c, scenes, *id);
  return MakeSuccess();
}

// Every element names an existing scene by nSceneID.
Reply StoreSceneRows(Context& c, const char* family) {
  NeedDemoFactory(c);
  const auto& body = NeedArray(c);
  RecordStore scenes = StoreOf(c, "scene");
  RecordStore rows = StoreOf(c, family);
  std::set<long long> known;
  for (const auto& element : body.GetArray()) {
    const auto sceneId = IntOf(element, "nSceneID");
    if (!sceneId || (known.count(*sceneId) == 0 && !scenes.Get(*sceneId)))
      throw RequestError("nSceneID 不是已有的场景", kCodeRefused);
    known.insert(*sceneId);
    StoreRecord(rows, element, c.factory, 0);
  }
  return IdReply(body.Size());
}

// The factory's menu becomes the posted entries. Each is matched to a stored one by menuId (0: by
// client type and feature ids) and keeps its menuId, menuType and perms, which the navigation
// dialog sends empty; an unmatched entry gets a fresh menuId.
Reply NavigationMenuInsert(Context& c) {
  const auto& body = NeedArray(c);
  RecordStore menus = StoreOf(c, "navigation");
  const auto stored = Rows(menus, {});
  const auto keyOf = [](long long type, long long feature, long long owner) {
    return std::make_tuple(type, feature, owner);
  };
  std::map<long long, const Row*> byId;
  std::map<std::tuple<long long, long long, long long>, const Row*> byFeature;
  long long nextId = 1;
  for (const auto& row : stored) {
    byId.emplace(row.Int("menuId"), &row);
    byFeature.emplace(keyOf(row.Int("menuClientType"), row.Int("nFeatureID"), row.Int("nOwnFeatureID")), &row);
    nextId = std::max(nextId, row.Int("menuId") + 1);
  }
  std::vector<rapidjson::Document> entries;
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("菜单项应为对象");
    rapidjson::Document entry;
    entry.CopyFrom(element, entry.GetAllocator());
    const long long menuId = IntOf(entry, "menuId").value_or(0);
    const Row* match = nullptr;
    if (menuId != 0) {
      if (const auto it = byId.find(menuId); it != byId.end()) match = it->second;
    } else if (const auto it = byFeature.find(keyOf(IntOf(entry, "menuClientType").value_or(0),
                                                    IntOf(entry, "nFeatureID").value_or(0),
                                                    IntOf(entry, "nOwnFeatureID").value_or(0)));
               it != byFeature.end()) {
      match = it->second;
    }
    const auto set = [&entry](const char* name, rapidjson::Value value) {
      if (auto m = entry.FindMember(name); m != entry.MemberEnd()) entry.RemoveMember(m);
      entry.AddMember(rapidjson::Value(name, entry.GetAllocator()), value, entry.GetAllocator());
    };
    if (match) {
      set("menuId", rapidjson::Value(static_cast<int64_t>(match->Int("menuId"))));
      for (const char* kept : {"menuType", "perms"}) {
        const std::string text = match->Text(kept);
        set(kept, rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), entry.GetAllocator()));
      }
    } else {
      set("menuId", rapidjson::Value(static_cast<int64_t>(nextId++)));
    }
    entries.push_back(std::move(entry));
  }
  menus.DeleteAll();
  for (const auto& entry : entries) StoreRecord(menus, entry, c.factory, 0);
  return MakeSuccessRaw(std::to_string(entries.size()));
}

// The menu ids of the factory's entries that the scene shows, matched by client type and feature
// ids (a package's entries carry menuId 0).
Reply SceneNavigationMenuIds(Context& c) {
  const std::string sceneId = NeedParam(c, "sceneId");
  RecordStore menus = StoreOf(c, "navigation");
  std::map<std::tuple<long long, long long, long long>, long long> byFeature;
  for (const auto& row : Rows(menus, {}))
    byFeature.emplace(std::make_tuple(row.Int("menuClientType"), row.Int("nFeatureID"), row.Int("nOwnFeatureID")),
                      row.Int("menuId"));
  RecordStore entries = StoreOf(c, "scene_navigation");
  std::set<long long> ids;
  std::string json = "[";
  for (const auto& row : Rows(entries, {{"nSceneID", sceneId}})) {
    if (row.Int("bShow") != 1) continue;
    const auto it =
        byFeature.find(std::make_tuple(row.Int("menuClientType"), row.Int("nFeatureID"), row.Int("nOwnFeatureID")));
    if (it == byFeature.end() || !ids.insert(it->second).second) continue;
    json += (json.size() > 1 ? "," : "") + std::to_string(it->second);
  }
  return MakeSuccessRaw(json + "]");
}

Reply SceneNavigationInsert(Context& c) { return StoreSceneRows(c, "scene_navigation"); }
Reply SceneGridInsert(Context& c) { return StoreSceneRows(c, "scene_grid"); }

// ---- styles ---------------------------------------------------------------------------------

// The id is answered as a text. Without an id the style of the body's number is updated, or a
// new style of that number stored (the order page's 保存款式信息).
Reply StyleUpdate(Context& c) {
  const auto& body = NeedObject(c);
  RecordStore styles = StoreOf(c, "style");
  long long id = RecordIdOf(styles.GetFamily(), body);
  if (id <= 0) {
    const auto number = body.FindMember("cStyleNo");
    if (number == body.MemberEnd() || !number->value.IsString() || Trim(number->value.GetString()).empty())
      throw RequestError("款式不存在", kCodeRefused);
    const auto found = FindRecord(styles, "cStyleNo", number->value.GetString());
    return TextReply("成功", std::to_string(StoreRecord(styles, body, c.factory, found ? found->id : 0)));
  }
  if (!styles.Get(id)) throw RequestError("款式不存在", kCodeRefused);
  StoreRecord(styles, body, c.factory, id);
  return TextReply("成功", std::to_string(id));
}

// By ID; a style number given must be the style's too. Its details go with it.
Reply StyleDelete(Context& c) {
  const auto id = ParamInt(c, "ID");
  if (!id) throw RequestError("缺少 ID");
  RecordStore styles = StoreOf(c, "style");
  const auto text = styles.StoredDoc(*id);
  if (!text) throw RequestError("款式不存在", kCodeRefused);
  Row style;
  style.doc.Parse(text->c_str(), text->size());
  const std::string* number = c.Param("cStyleNo");
  if (number && !number->empty() && *number != style.Text("cStyleNo"))
    throw RequestError("款号与 ID 不符", kCodeRefused);
  RecordStore details = StoreOf(c, "style_detail");
  if (!style.Text("cStyleNo").empty())
    for (const auto& row : Rows(details, {{"cStyleNo", style.Text("cStyleNo")}})) details.Delete(row.id);
  styles.Delete(*id);
  return MakeSuccess();
}

void StyleFilter(Context& c, RecordQuery& query) {
  const std::string* number = c.Param("cStyleNo");
  if (number && !Trim(*number).empty())
    AddCondition(query, MakeCondition(FamilyOf(c, "style"), "cStyleNo", Trim(*number), true));
}

// nSort 0 by pieces, 1 by creation, 2 by number of orders, largest or newest first.
Reply StyleListPage(Context& c) {
  RecordStore styles = StoreOf(c, "style");
  RecordQuery query;
  StyleFilter(c, query);
  const long long sort = ParamInt(c, "nSort").value_or(1);
  if (sort < 0 || sort > 2) throw RequestError("nSort 应为 0、1 或 2");
  if (sort == 0) query.sortField = styles.GetFamily().Find("nTotalNum");
  if (sort == 2) query.sortField = styles.GetFamily().Find("nOrderNum");
  query.descending = true;
  const long long page = ParamInt(c, "nPage").value_or(1);
  const long long size = ParamInt(c, "nSize").value_or(kStylePageLimit);
  if (page < 1 || size < 1 || size > kStylePageLimit)
    throw RequestError("nPage 从 1 起，nSize 为 1 到 " + std::to_string(kStylePageLimit));
  query.limit = size;
  query.offset = (page - 1) * size;
  return MakeSuccessWith([&](std::string& out) { styles.AppendSelected(query, out); });
}

Reply StyleCount(Context& c) {
  RecordStore styles = StoreOf(c, "style");
  RecordQuery query;
  StyleFilter(c, query);
  return IdReply(styles.Count(query));
}

// The colour x size rows of one style; none without a style number.
Reply StyleDetails(Context& c) {
  const std::string* number = c.Param("cStyleNo");
  if (!number || Trim(*number).empty()) return MakeSuccessRaw("[]");
  RecordStore details = StoreOf(c, "style_detail");
  return MakeSuccessRaw(RowsJson(Rows(details, {{"cStyleNo", Trim(*number)}})));
}

// `count` styles of the library (test routes only), numbered `prefix` and four digits, each with
// its main picture (kind 59); the first has three pictures, two machine files (kind 60) and the
// details of two colour groups (C01/C05 S 10, M 5; C02 S 7). Numbers held already are skipped.
Reply SeedStyleLibrary(Context& c) {
  const long long count = ParamInt(c, "count").value_or(21);
  if (count < 1 || count > 20000) throw RequestError("count 须在 1 到 20000 之间");
  const std::string* given = c.Param("prefix");
  const std::string prefix = given && !Trim(*given).empty() ? Trim(*given) : "TS-";
  RecordStore styles = StoreOf(c, "style");
  RecordStore details = StoreOf(c, "style_detail");
  const char* needles[] = {"12针", "7针", "14针"};
  const std::string uploaded = NowText();
  long long made = 0;
  for (long long i = 1; i <= count; ++i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04lld", i);
    const std::string number = prefix + digits;
    if (FindRecord(styles, "cStyleNo", number)) continue;
    const std::string folder = "FACTORY/ZUD_IVARIVO_ZEDO/" + c.factory + "/款式库/" + number;
    const std::string picture = number + ".png";
    rapidjson::Document style(rapidjson::kObjectType);
    auto& a = style.GetAllocator();
    style.AddMember("cStyleNo", rapidjson::Value(number.c_str(), a), a);
    style.AddMember("cStyleName", rapidjson::Value(("测试款" + std::string(digits)).c_str(), a), a);
    style.AddMember("cNeedleType", rapidjson::StringRef(needles[i % 3]), a);
    style.AddMember("cMainPic", rapidjson::Value(picture.c_str(), a), a);
    style.AddMember("nTotalNum", static_cast<int64_t>(i * 10), a);
    style.AddMember("nOrderNum", static_cast<int64_t>(i % 7), a);
    const long long id = StoreRecord(styles, style, c.factory, 0);
    ++made;
    std::vector<SeedFile> files = {
        {kOwnerStyle, id, 59, folder + "/图片文件/" + picture, SeedPictureBytes(), uploaded}};
    if (i == 1) {
      for (const char* name : {"side.png", "back.png"})
        files.push_back({kOwnerStyle, id, 59, folder + "/图片文件/" + name, SeedPictureBytes(), uploaded});
      for (const char* name : {"body.cnc", "sleeve.cnc"})
        files.push_back({kOwnerStyle, id, 60, folder + "/其他文件/" + name, std::string("program ") + name, uploaded});
      const struct {
        const char *size, *main, *mainInfo, *match, *matchInfo;
        int pieces;
      } rows[] = {{"S", "C01", "米白", "C05", "藏青", 10},
                  {"M", "C01", "米白", "C05", "藏青", 5},
                  {"S", "C02", "酒红", "", "", 7}};
      for (const auto& row : rows) {
        rapidjson::Document detail(rapidjson::kObjectType);
        auto& d = detail.GetAllocator();
        detail.AddMember("cStyleNo", rapidjson::Value(number.c_str(), d), d);
        detail.AddMember("cChiMa", rapidjson::StringRef(row.size), d);
        detail.AddMember("cMainClrName", rapidjson::StringRef(row.main), d);
        detail.AddMember("cMainClrInfo", rapidjson::StringRef(row.mainInfo), d);
        detail.AddMember("cMatchClrName", rapidjson::StringRef(row.match), d);
        detail.AddMember("cMatchClrInfo", rapidjson::StringRef(row.matchInfo), d);
        detail.AddMember("nums", row.pieces, d);
        StoreRecord(details, detail, c.factory, 0);
      }
    }
    for (const SeedFile& file : files) SeedStoredFile(c.db, c.service.Routes(), c.service.Storage(), c.factory, file);
  }
  return MakeSuccessRaw(std::to_string(made));
}

// ---- income and expense ---------------------------------------------------------------------

std::string SessionUserName(Context& c) {
  RecordStore users = StoreOf(c, "user");
  const auto text = c.session ? users.StoredDoc(c.session->userId) : std::nullopt;
  Row user;
  if (text) user.doc.Parse(text->c_str(), text->size());
  if (!text || !user.doc.IsObject()) throw RequestError("账户不存在", kCodeForbidden);
  const std::string name = user.Text("cUserName");
  return name.empty() ? user.Text("cUserID") : name;
}

// The entry time is the service's; a new entry is never a deleted one.
// Income (nType 0) needs feature 22, expense 23; an amount not 0, a date; the maker is the session's user.
Reply IncomeAdd(Context& c) {
  const auto& body = NeedObject(c);
  const bool income = IntOf(body, "nType").value_or(0) == 0;
  if (c.session) {
    const auto user = StoreOf(c, "user").StoredDoc(c.session->userId);
    rapidjson::Document self;
    if (user) self.Parse(user->c_str(), user->size());
    if (!self.IsObject() || !HoldsFeature(c.db, c.service.Routes(), c.factory, self, income ? 22 : 23))
      throw RequestError(income ? "缺少权限: 添加收入" : "缺少权限: 添加支出", kCodeForbidden);
  }
  const rapidjson::Value* money = FindAnyCase(body, "fMoney");
  if (!money || !money->IsNumber() || std::fabs(money->GetDouble()) <= 1e-6) throw RequestError("金额不能为0");
  if (Trim(TextOf(body, "dPayDate")).empty()) throw RequestError("日期不能为空");
  rapidjson::Document entry;
  entry.CopyFrom(body, entry.GetAllocator());
  for (const char* member : {"dDate", "bDeleted", "cDeletedMemo", "cDeletedMan", "dDeletedDate", "cMaker"}) {
    for (auto it = entry.MemberBegin(); it != entry.MemberEnd();) {
      if (AsciiIEquals(it->name.GetString(), member))
        it = entry.EraseMember(it);
      else
        ++it;
    }
  }
  auto& alloc = entry.GetAllocator();
  const std::string now = NowText();
  entry.AddMember("dDate", rapidjson::Value(now.c_str(), alloc), alloc);
  entry.AddMember("bDeleted", 0, alloc);
  const std::string maker = SessionUserName(c);
  entry.AddMember("cMaker", rapidjson::Value(maker.c_str(), alloc), alloc);
  RecordStore store = StoreOf(c, "income");
  return IdReply(StoreRecord(store, entry, c.factory, 0));
}

// Kept as deleted, with the memo, the session's user and the time.
Reply IncomeDelete(Context& c) {
  const auto& body = NeedObject(c);
  const rapidjson::Value* ids = FindAnyCase(body, "ids");
  if (!ids || !ids->IsArray() || ids->Empty()) throw RequestError("缺少 ids");
  // An empty cucode stands for the session's factory, as earlier clients send it.
  if (const std::string code = Trim(TextOf(body, "cucode")); !code.empty() && code != c.factory)
    throw RequestError("只能删除本厂的收支记录", kCodeRefused);
  const std::string who = SessionUserName(c);
  const std::string memo = TextOf(body, "cmemo");
  const std::string now = NowText();
  RecordStore store = StoreOf(c, "income");
  // Every id is checked before any is changed: all of them or none.
  std::vector<long long> checked;
  for (const auto& value : ids->GetArray()) {
    const long long id = IdOf(value);
    const auto text = store.StoredDoc(id);
    Row entry;
    if (text) entry.doc.Parse(text->c_str(), text->size());
    if (!text || !entry.doc.IsObject() || entry.Int("bDeleted") != 0)
      throw RequestError("收支记录不存在: " + std::to_string(id), kCodeRefused);
    checked.push_back(id);
  }
  for (const long long id : checked) {
    Change()
        .Set("bDeleted", 1)
        .Set("cDeletedMemo", memo)
        .Set("cDeletedMan", who)
        .Set("dDeletedDate", now)
        .Store(store, c.factory, id);
  }
  return IdReply(ids->Size());
}

// The live entries by payment day, the stored documents written as they are.
Reply IncomeDetail(Context& c) {
  std::vector<std::pair<const char*, std::string>> filters;
  if (auto type = ParamInt(c, "nType")) filters.emplace_back("nType", std::to_string(*type));
  if (auto kind = ParamInt(c, "nCusType")) filters.emplace_back("nCusType", std::to_string(*kind));
  if (const std::string* code = c.Param("cCusCode"); code && !code->empty()) filters.emplace_back("cCusCode", *code);
  filters.emplace_back("bDeleted", "0");
  RecordStore store = StoreOf(c, "income");
  const RecordQuery query = FilterQuery(store, filters, "dPayDate");
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(query, out); });
}

// The statistics' sums: per direction (0 income, 1 expense: any other nType) and the group the
// page chose, nType 0 the entry's type, 1 its payer or payee, 2 its payment month ("yyyy-MM"), over
// the live entries whose payment day lies in [dateStart, dateEnd] (either end open when not
// given). Each entry counts in whole cents, so the sums are exact.
struct IncomeSum {
  long long side = 0;
  std::string group, day;
  long long cents = 0;
};

// byDay: one sum per direction, group and payment day, in that order; else one per direction and
// group, the largest first (ties by group). SQLite sums along the covering index's own order (no
// sort of the entries); the few partial sums are then merged per group here.
std::vector<IncomeSum> IncomeSums(Context& c, bool byDay, std::optional<long long> onlySide) {
  const long long grouping = NeedParamInt(c, "nType");
  if (grouping < 0 || grouping > 2) throw RequestError("nType 应为 0、1 或 2");
  const std::string* start = c.Param("dateStart");
  const std::string* end = c.Param("dateEnd");
  const std::string from = start ? Trim(*start).substr(0, 10) : "";
  std::string to = end ? Trim(*end).substr(0, 10) : "";
  if (to.empty()) to = "9999-12-31";
  // The entries' cents kept per pay date, kind and type or payer/payee: no entry is read.
  auto stmt = c.db.Prepare(std::string("SELECT day, kind, grp, cents FROM ") +
                           (grouping == 0 ? kIncomeTypeDays : kIncomePartyDays) +
                           " WHERE ucode = ?1 AND day >= ?2 AND day < ?3");
  // A day's entries with a time of day sort after the day itself and before the next one.
  stmt.Bind(1, c.factory).Bind(2, from).Bind(3, to + "\x7f");
  std::map<std::tuple<long long, std::string, std::string>, long long> cents;  // (side, group, day)
  while (stmt.Step()) {
    const std::string paid = stmt.Text(0);
    const long long side = stmt.Int(1) != 0 ? 1 : 0;
    if (onlySide && side != *onlySide) continue;
    // A kept sum that no longer fits a whole number of cents.
    if (!stmt.IsInteger(3)) throw RequestError("合计超出允许范围");
    std::string group = grouping == 2 ? paid.substr(0, 7) : stmt.Text(2);
    long long& sum = cents[{side, std::move(group), byDay ? paid.substr(0, 10) : std::string()}];
    sum = CheckedSum(sum, stmt.Int(3));
  }
  std::vector<IncomeSum> sums;
  sums.reserve(cents.size());
  for (const auto& [key, sum] : cents) sums.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), sum});
  if (!byDay)
    std::stable_sort(sums.begin(), sums.end(), [](const IncomeSum& a, const IncomeSum& b) {
      return a.cents != b.cents ? a.cents > b.cents : a.group < b.group;
    });
  return sums;
}

std::string IncomeSumsJson(const std::vector<IncomeSum>& sums) {
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const IncomeSum& sum : sums) {
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nType", static_cast<int64_t>(sum.side), alloc);
    row.AddMember("cType", rapidjson::Value(sum.group.c_str(), alloc), alloc);
    row.AddMember("dPayDate", rapidjson::Value(sum.day.c_str(), alloc), alloc);
    row.AddMember("fMoney", static_cast<double>(sum.cents) / 100.0, alloc);
    out.PushBack(row, alloc);
  }
  return ToJsonText(out);
}

Reply IncomeStatisticsGrid(Context& c) { return MakeSuccessRaw(IncomeSumsJson(IncomeSums(c, true, std::nullopt))); }

// nFeeType 0 the income groups, 1 the expense groups.
Reply IncomeStatisticsChart(Context& c) {
  const auto fee = ParamInt(c, "nFeeType");
  if (!fee || (*fee != 0 && *fee != 1)) throw RequestError("nFeeType 应为 0 或 1");
  return MakeSuccessRaw(IncomeSumsJson(IncomeSums(c, false, *fee)));
}

// ---- payees ---------------------------------------------------------------------------------

// Staff, suppliers and order issuers (not the own factory, not the invalidated ones).
Reply PayeeList(Context& c) {
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  auto add = [&](const char* kind, const std::string& id, const std::string& name, const std::string& memo,
                 const Row* defines) {
    rapidjson::Value payee(rapidjson::kObjectType);
    payee.AddMember("cType", rapidjson::Value(kind, alloc), alloc);
    payee.AddMember("cUserID", rapidjson::Value(id.c_str(), alloc), alloc);
    payee.AddMember("cUserName", rapidjson::Value(name.c_str(), alloc), alloc);
    payee.AddMember("cUserMemo", rapidjson::Value(memo.c_str(), alloc), alloc);
    for (int i = 1; i <= 10; ++i) {
      const std::string key = "cUserDefine" + std::to_string(i);
      const std::string text = defines ? defines->Text(key.c_str()) : "";
      payee.AddMember(rapidjson::Value(key.c_str(), alloc), rapidjson::Value(text.c_str(), alloc), alloc);
    }
    out.PushBack(payee, alloc);
  };
  RecordStore users = StoreOf(c, "user");
  for (const auto& user : Rows(users, {}))
    add("员工", user.Text("cUserID"), user.Text("cUserName"), user.Text("cUserMemo"), &user);
  RecordStore suppliers = StoreOf(c, "supplier");
  for (const auto& supplier : Rows(suppliers, {{"bInvalid", "0"}}))
    add("供应商", supplier.Text("cSupplierCode"), supplier.Text("cSupplierName"), supplier.Text("cMemo"), nullptr);
  RecordStore issuers = StoreOf(c, "issuer");
  for (const auto& issuer : Rows(issuers, {{"bDeleted", "0"}, {"bOurFactory", "0"}}))
    add("发单方", issuer.Text("cCusCode"), issuer.Text("cCusName"), issuer.Text("cCusMemo"), nullptr);
  return MakeSuccess(&out);
}

}  // namespace

void RegisterLibraryHandlers(CustomHandlers& handlers) {
  handlers["roleRename"] = {RoleRename, true};
  handlers["roleDelete"] = {RoleDelete, true};
  handlers["roleMenus"] = {RoleMenus, false};
  handlers["roleMenusSave"] = {RoleMenusSave, true};
  handlers["navigationMenuInsert"] = {NavigationMenuInsert, true};
  handlers["sceneCount"] = {SceneCount, false};
  handlers["sceneInsert"] = {SceneInsert, true};
  handlers["settingListOrApplyScene"] = {SettingListOrApplyScene, true};
  handlers["sceneNavigationMenuIds"] = {SceneNavigationMenuIds, false};
  handlers["sceneDeleteById"] = {SceneDeleteById, true};
  handlers["sceneDelete"] = {SceneDelete, true};
  handlers["sceneNavigationInsert"] = {SceneNavigationInsert, true};
  handlers["sceneGridInsert"] = {SceneGridInsert, true};
  handlers["styleUpdate"] = {StyleUpdate, true};
  handlers["styleDelete"] = {StyleDelete, true};
  handlers["styleListPage"] = {StyleListPage, false};
  handlers["styleCount"] = {StyleCount, false};
  handlers["styleDetails"] = {StyleDetails, false};
  handlers["testSeedStyleLibrary"] = {SeedStyleLibrary, true};
  handlers["incomeAdd"] = {IncomeAdd, true};
  handlers["incomeDelete"] = {IncomeDelete, true};
  handlers["incomeDetail"] = {IncomeDetail, false};
  handlers["incomeStatisticsGrid"] = {IncomeStatisticsGrid, false};
  handlers["incomeStatisticsChart"] = {IncomeStatisticsChart, false};
  handlers["payeeList"] = {PayeeList, false};
}

}  // namespace loomserve

/*
 * Fills a new database from the embedded seed files, which are first merged into one JSON
 * document, and can later set a new password for an account of the seeded factory. SeedIfNew does
 * the filling in one transaction: the factory and its administrator come first, then staff, roles
 * and master data, then the orders, stock and files. The mark "seeded" is written near the end,
 * and a later start that finds it does no more than the one-time change of the administrator's
 * duty. Faults of the seed itself are thrown as runtime_error, while refusals the caller can bring
 * about are RequestError.
 */
#include "Seed.h"
#include "../common/GlobalSettingKeys.h"
#include "AccessoryLedger.h"
#include "FgLedger.h"
#include "GridFields.h"

#include "Crypto.h"
#include "EmbeddedData.h"
#include "FileRecords.h"
#include "ObjectStorage.h"
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "SalarySettle.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

namespace {

// A seeded global setting is one of the list the program and the service share
// (GlobalSettingKeys.def): a name it lacks would be a setting nobody reads.
void RequireListedGlobalSetting(const rapidjson::Value& record) {
  const auto name = record.FindMember("myName");
  // A record without a string myName is looked up under an empty name instead of being read as a
  // string.
  const std::string_view text = name != record.MemberEnd() && name->value.IsString() ? name->value.GetString() : "";
  for (const char* listed : globalkey::kAllNames)
    if (text == listed) return;
  // The throw ends the whole seeding before its commit, so a misspelt setting shows at the first
  // start.
  throw std::runtime_error("the seed's global setting \"" + std::string(text) + "\" is not in GlobalSettingKeys.def");
}
// Returns a reference into the service's route table, so it must not outlive the service. A
// missing family is a fault of the program and not of a request, hence the runtime_error.
const Family& NeedFamily(Service& service, const char* name) {
  const Family* family = service.Routes().FindFamily(name);
  if (!family) throw std::runtime_error(std::string("the route table lacks the family ") + name);
  return *family;
}

// For members the seed must have; optional ones are looked up with FindMember where they are used.
// The reference points into seed, and the type of the value is left to the caller.
const rapidjson::Value& Member(const rapidjson::Value& seed, const char* name) {
  auto it = seed.FindMember(name);
  if (it == seed.MemberEnd()) throw std::runtime_error(std::string("the seed lacks ") + name);
  return it->value;
}

// Merges from into into: members of objects joined, arrays appended; any other value given by two
// files is a fault. owners keeps the file that gave each merged path.
void MergeSeedValue(rapidjson::Value& into, const rapidjson::Value& from, const std::string& path,
                    std::string_view file, std::map<std::string, std::string_view>& owners,
                    rapidjson::Document::AllocatorType& allocator) {
  // If one file gives masterData with colours [1] and the next gives masterData with colours [2]
  // and sizes [3], the result has colours [1, 2] and sizes [3]. The first file then owns
  // masterData, and the second owns masterData.sizes.
  for (const auto& member : from.GetObject()) {
    const std::string name = member.name.GetString();
    const std::string at = path.empty() ? name : path + "." + name;
    auto found = into.FindMember(member.name);
    if (found == into.MemberEnd()) {
      // Name and value are copied deeply into the seed's allocator, because the parsed part they
      // come from is gone once its file is merged.
      into.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator), allocator);
      // Only the top of an added value is entered; what lies below it has no entry of its own.
      owners.emplace(at, file);
      continue;
    }
    if (found->value.IsObject() && member.value.IsObject()) {
      MergeSeedValue(found->value, member.value, at, file, owners, allocator);
    } else if (found->value.IsArray() && member.value.IsArray()) {
      // Elements are appended without a look for duplicates, in the order of the files.
      for (const auto& element : member.value.GetArray())
        found->value.PushBack(rapidjson::Value(element, allocator), allocator);
    } else {
      // Cuts the path from the right until an owner is found: for factory.cucode, given as part of
      // factory, the entry of factory names the file.
      std::string owner = at;
      while (!owners.count(owner) && owner.find('.') != std::string::npos) owner.erase(owner.rfind('.'));
      throw std::runtime_error(std::string(file) + ": " + at + " is given by " +
                               std::string(owners.count(owner) ? owners[owner] : "another file") + " too");
    }
  }
}
}  // namespace

rapidjson::Document MergeSeedFiles(std::span<const JsonFile> files) {
  rapidjson::Document seed(rapidjson::kObjectType);
  // The map keeps views of the file names and not copies, which holds because files outlives this
  // call.
  std::map<std::string, std::string_view> owners;
  for (const JsonFile& file : files) {
    rapidjson::Document part;
    // The length is passed, so the text needs no closing zero.
    part.Parse(file.text.data(), file.text.size());
    if (part.HasParseError() || !part.IsObject())
      throw std::runtime_error(std::string(file.name) + " is not a JSON object");
    MergeSeedValue(seed, part, "", file.name, owners, seed.GetAllocator());
  }
  return seed;
}

// Runs inside the caller's transaction and leaves the commit to it. The check for an existing
// factory comes before the first write.
void CreateFactory(Service& service, Connection& connection, const std::string& factory,
                   const rapidjson::Value& factoryDoc, const rapidjson::Value& adminDoc, const std::string& password) {
  RecordStore factories(connection, NeedFamily(service, "factory"), factory);
  if (factories.Count(RecordQuery{}) > 0) throw RequestError("工厂已存在: " + factory, kCodeRefused);
  StoreRecord(factories, factoryDoc, factory, 0);
  RecordStore users(connection, NeedFamily(service, "user"), factory);
  long long adminId = StoreRecord(users, adminDoc, factory, 0);
  std::string hash = HashPassword(password);
  // The record has to be stored first, as its id is needed here. The document is written back as
  // it was, and the hash goes beside it, so the password does not enter the JSON.
  users.Update(adminId, *users.StoredDoc(adminId), &hash);
  // The factory's access key of the signed storage API.
  service.Storage().KeyOfFactory(factory);
}

namespace {

// The objects of the seed, put into the object store as uploads leave them: a picture, a
// template stored as a zip archive of one file, and the program's resources. Those marked
// "record" get the file record that their upload's callback would store.
void SeedObjects(Service& service, Connection& connection, const rapidjson::Value& seed, const std::string& factory) {
  // A seed without objects is valid and stores none.
  auto objects = seed.FindMember("objects");
  if (objects == seed.MemberEnd() || !objects->value.IsArray()) return;
  for (const auto& object : objects->value.GetArray()) {
    const std::string key = Member(object, "key").GetString();
    auto bytes = Base64Decode(Member(object, "base64").GetString());
    auto path = service.Storage().PathOf(key);
    // Both results can be empty, for text that does not decode or a key that gives no path, so
    // they are checked before they are used.
    if (!bytes || !path) throw std::runtime_error("the seed's object " + key + " is faulty");
    std::filesystem::create_directories(path->parent_path());
    // Binary mode keeps the bytes as they are on platforms that translate line ends. An existing
    // file is replaced.
    std::ofstream out(*path, std::ios::binary);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Writes are buffered, so a failure may show only at the flush; a file that could not be
    // opened is caught here as well.
    if (!out.flush()) throw std::runtime_error("cannot write " + path->string());
    // Only a literal true counts; an object without the mark is stored as a bare file.
    if (!object.HasMember("record") || !object["record"].IsTrue()) continue;
    UploadedFile file;
    file.key = key;
    // The digest and the size are those of the decoded bytes, not of the base64 text.
    file.md5 = Md5Hex(*bytes);
    file.kind = Member(object, "itype").GetInt64();
    file.code = Member(object, "code").GetString();
    file.uploader = "admin";
    file.size = static_cast<long long>(bytes->size());
    file.mimeType = ContentTypeOf(key);
    StoreUploadedFile(connection, service.Routes(), factory, file);
  }
}

// The ids below the groups of every client kind of the tree, depth first, each once.
void CollectMenuIds(const rapidjson::Value& entries, std::vector<long long>& ids, std::set<long long>& seen) {
  // This also ends the descent at children that are not an array.
  if (!entries.IsArray()) return;
  for (const auto& entry : entries.GetArray()) {
    // insert tells whether the id is new, so a repeated id is passed over, though its children are
    // still visited. An entry without an id is skipped itself but not its children.
    if (auto id = entry.FindMember("id"); id != entry.MemberEnd() && id->value.IsInt64())
      if (seen.insert(id->value.GetInt64()).second) ids.push_back(id->value.GetInt64());
    if (auto children = entry.FindMember("children"); children != entry.MemberEnd())
      CollectMenuIds(children->value, ids, seen);
  }
}

// The ids of the groups themselves are left out: a group 1 holding item 10 with sub-permission 11
// gives 10 and 11. The set is shared by all client kinds, so an id found under two of them is
// given once.
std::vector<long long> AllMenuIds(const rapidjson::Value& tree) {
  std::vector<long long> ids;
  std::set<long long> seen;
  for (const auto& kind : tree.GetObject())
    if (kind.value.IsArray())
      for (const auto& group : kind.value.GetArray())
        if (auto children = group.FindMember("children"); children != group.MemberEnd())
          CollectMenuIds(children->value, ids, seen);
  return ids;
}

// Takes the ids as the seed lists them, in that order; unlike AllMenuIds it keeps a repeated id.
std::vector<long long> MenuIdList(const rapidjson::Value& list) {
  std::vector<long long> ids;
  if (!list.IsArray()) throw std::runtime_error("the seed's role menus are an array or \"all\"");
  for (const auto& id : list.GetArray()) ids.push_back(id.GetInt64());
  return ids;
}

}  // namespace

// Merges the embedded files anew at each call. The code is put in capitals just as SeedIfNew does
// it, so both name the same factory.
std::string SeededFactoryCode() {
  const rapidjson::Document seed = MergeSeedFiles(EmbeddedSeedFiles());
  return AsciiUpper(Member(Member(seed, "factory"), "cucode").GetString());
}

namespace {

constexpr char kOldAdministratorDuty[] = "管理员";
constexpr char kSuperAdministratorDuty[] = "超级管理员";
// The presence of this mark is what counts; its value is the time it was written.
constexpr char kDutyPromotedMeta[] = "admin_duty_promoted";

// A store seeded while the administrator's duty was 管理员 gets 超级管理员 for it, once: a duty
// set later by hand stays.
void PromoteSeededAdministrator(Service& service, Connection& connection, Transaction& tx) {
  // Nothing has been written at this point, so there is nothing to commit.
  if (ReadMeta(connection, kDutyPromotedMeta)) return;
  RecordStore users(connection, NeedFamily(service, "user"), SeededFactoryCode());
  // If there is no such account, the mark is still written below and the search is not made again.
  if (const auto admin = FindRecord(users, "cUserID", "admin")) {
    rapidjson::Document doc;
    doc.Parse(admin->json.c_str(), admin->json.size());
    if (doc.IsObject() && doc.HasMember("cUserDuty") && doc["cUserDuty"].IsString() &&
        std::string(doc["cUserDuty"].GetString()) == kOldAdministratorDuty) {
      doc["cUserDuty"].SetString(kSuperAdministratorDuty, doc.GetAllocator());
      // The nullptr stands for no new password hash, in contrast to the calls that set a password.
      users.Update(admin->id, ToJsonText(doc), nullptr);
    }
  }
  // Written even when the duty was a different one, for the change is to be tried only once.
  WriteMeta(connection, kDutyPromotedMeta, NowText());
  // This commits the caller's transaction, so the caller must not write through it afterwards.
  tx.Commit();
}

}  // namespace

// Returns the text to show after a first seeding, with any generated passwords in it, and an empty
// string when the store was seeded before.
std::string SeedIfNew(Service& service) {
  auto lease = service.GetDatabase().Acquire();
  // Opened before the mark is read, so that the check and the seeding belong to one transaction.
  Transaction tx(*lease, true);
  if (ReadMeta(*lease, "seeded")) {
    PromoteSeededAdministrator(service, *lease, tx);
    return {};
  }

  // The references taken below, such as factoryDoc and adminDoc, point into this document, so it
  // must live to the end of the function.
  const rapidjson::Document seed = MergeSeedFiles(EmbeddedSeedFiles());
  const auto& factoryDoc = Member(seed, "factory");
  std::string factory = AsciiUpper(Member(factoryDoc, "cucode").GetString());

  bool generated = !service.GetOptions().adminPassword;
  std::string password = generated ? RandomToken(12) : Trim(*service.GetOptions().adminPassword);
  // A given password of nothing but spaces is empty after the trim and is refused here, before
  // anything is stored.
  if (password.empty()) throw std::runtime_error("the administrator's password is empty");
  const auto& adminDoc = Member(seed, "admin");
  CreateFactory(service, *lease, factory, factoryDoc, adminDoc, password);

  // Staff without a password of their own: they are listed and assigned work, not logged in.
  RecordStore users(*lease, NeedFamily(service, "user"), factory);
  if (auto staff = seed.FindMember("staff"); staff != seed.MemberEnd() && staff->value.IsArray()) {
    for (const auto& member : staff->value.GetArray()) StoreRecord(users, member, factory, 0);
  }
  // Demo accounts that log in with a role of their own, each with a random password shown once.
  std::string demoLines;
  if (auto demo = seed.FindMember("demoUsers"); demo != seed.MemberEnd() && demo->value.IsArray()) {
    for (const auto& member : demo->value.GetArray()) {
      const long long id = StoreRecord(users, member, factory, 0);
      const std::string demoPassword = RandomToken(12);
      const std::string hash = HashPassword(demoPassword);
      users.Update(id, *users.StoredDoc(id), &hash);
      demoLines += "loomserve: demo account \"" + std::string(Member(member, "cUserID").GetString()) + "\" (" +
                   Member(member, "cPermissionScheme").GetString() + "), password " + demoPassword +
                   " (shown only now; loomserve --reset-password " + Member(member, "cUserID").GetString() +
                   " sets another)\n";
    }
  }
  RecordStore roles(*lease, NeedFamily(service, "role"), factory);
  RecordStore roleMenus(*lease, NeedFamily(service, "role_menu"), factory);
  const auto& menusByRole = Member(seed, "roleMenus");
  for (const auto& role : Member(seed, "roles").GetArray()) {
    // The role comes before its menus, because each role_menu record needs its id.
    const long long roleId = StoreRecord(roles, role, factory, 0);
    // The functions the role may open, by menu id.
    const auto menus = menusByRole.FindMember(Member(role, "roleName"));
    // A role without an entry in roleMenus is kept, with no menus.
    if (menus == menusByRole.MemberEnd()) continue;
    // "all": every id of the menu tree, items and their sub-permissions of both client kinds.
    const std::vector<long long> ids =
        menus->value.IsString() ? AllMenuIds(Member(seed, "menuTree")) : MenuIdList(menus->value);
    // One record is made for each pair of role and menu.
    for (long long menuId : ids) {
      rapidjson::Document entry(rapidjson::kObjectType);
      entry.AddMember("roleId", static_cast<int64_t>(roleId), entry.GetAllocator());
      entry.AddMember("menuId", static_cast<int64_t>(menuId), entry.GetAllocator());
      StoreRecord(roleMenus, entry, factory, 0);
    }
  }
  RecordStore navigation(*lease, NeedFamily(service, "navigation"), factory);
  for (const auto& entry : Member(seed, "navigation").GetArray()) StoreRecord(navigation, entry, factory, 0);
  WriteMeta(*lease, "menu_tree", ToJsonText(Member(seed, "menuTree")));
  // The master data the pages pick from: family name -> records.
  if (auto master = seed.FindMember("masterData"); master != seed.MemberEnd() && master->value.IsObject()) {
    for (const auto& family : master->value.GetObject()) {
      RecordStore store(*lease, NeedFamily(service, family.name.GetString()), factory);
      // Only this family has a fixed list of names, so it alone is checked; the test is made once
      // for the family and not for each record.
      const bool settings = std::string_view(family.name.GetString()) == "global_setting";
      for (const auto& record : family.value.GetArray()) {
        if (settings) RequireListedGlobalSetting(record);
        StoreRecord(store, record, factory, 0);
      }
    }
  }
  // The accessory stock as its ledger keeps it: from the seeded movements.
  {
    AccessoryLedger accessories(Stores(*lease, service.Routes(), factory));
    accessories.TouchAll();
    accessories.Commit();
  }
  // Stored objects with their file records: a colour, an accessory, a style, the templates.
  if (auto files = seed.FindMember("storedFiles"); files != seed.MemberEnd())
    SeedStoredFiles(*lease, service.Routes(), service.Storage(), factory, files->value);
  // The orders carry the administrator's login id as their maker.
  if (auto orders = seed.FindMember("orders"); orders != seed.MemberEnd())
    SeedOrders(*lease, service.Routes(), factory, orders->value, Member(adminDoc, "cUserID").GetString());
  // The series is older than the seed's own documents: stored first, the store keeps their date order.
  if (auto series = seed.FindMember("stockSeries"); series != seed.MemberEnd())
    SeedStockSeries(*lease, service.Routes(), service.Storage(), factory, series->value);
  if (auto documents = seed.FindMember("stockDocuments"); documents != seed.MemberEnd())
    SeedStockDocuments(*lease, service.Routes(), factory, documents->value);
  {
    // Either part may be missing from the seed; the call is made all the same, with nullptr in its
    // place.
    const auto takings = seed.FindMember("stockTakings"), transfers = seed.FindMember("stockTransfers");
    SeedFgStock(*lease, service.Routes(), factory, takings != seed.MemberEnd() ? &takings->value : nullptr,
                transfers != seed.MemberEnd() ? &transfers->value : nullptr);
  }
  // The piece-rate statements hold the receipts they settled.
  {
    Stores stores(*lease, service.Routes(), factory);
    HoldSeededStatementRecords(stores);
  }
  SeedStaffBindings(*lease, service.Routes(), factory);
  SeedObjects(service, *lease, seed, factory);
  // The factories that keep the public template library.
  if (auto inner = seed.FindMember("innerAccounts"); inner != seed.MemberEnd() && inner->value.IsArray())
    for (const auto& code : inner->value.GetArray()) AllowPublicTemplates(*lease, code.GetString(), true);
  const auto gridFields = seed.FindMember("gridFields");
  SeedGridFields(service, *lease, factory, gridFields != seed.MemberEnd() ? &gridFields->value : nullptr);
  WriteMeta(*lease, "seeded", NowText());
  // The new store already has the duty its seed gives. With this mark the next start returns at
  // once from PromoteSeededAdministrator, so a duty later set by hand to 管理员 is not changed.
  WriteMeta(*lease, kDutyPromotedMeta, NowText());
  // The report is put together only after this, so it names no account whose storing failed.
  tx.Commit();

  std::string loginId = Member(adminDoc, "cUserID").GetString();
  std::string report = "loomserve: created factory " + factory + " with the administrator \"" + loginId + "\"\n";
  // Only a generated password is printed; for a given one the report says where it came from.
  if (generated)
    report +=
        "loomserve: its password is " + password + " (shown only now; loomserve --reset-admin-password sets another)\n";
  else
    report += "loomserve: its password is the one given by --admin-password or LOOMSERVE_ADMIN_PASSWORD\n";
  return report + demoLines;
}

// Sets a new password for an account of the seeded factory and returns the text to show. Any throw
// on the way comes before the commit, so the old password then stays.
std::string ResetPassword(Service& service, const std::string& loginId) {
  auto lease = service.GetDatabase().Acquire();
  Transaction tx(*lease, true);
  const Family& family = NeedFamily(service, "user");
  // The seeded factory is the one of the seed; loomserve keeps no other.
  const std::string factory = SeededFactoryCode();
  RecordStore users(*lease, family, factory);
  auto found = FindRecord(users, "cUserID", loginId);
  if (!found) throw RequestError("账户不存在: " + loginId + " (工厂 " + factory + ")", kCodeRefused);
  rapidjson::Document doc;
  doc.Parse(found->json.c_str(), found->json.size());
  const auto canLogin = doc.IsObject() ? doc.FindMember("iCanLogin") : doc.MemberEnd();
  // Only the integer 1 allows a login. A missing field, a true or a "1" is refused, so listed
  // staff who do not log in are given no password.
  if (canLogin == doc.MemberEnd() || !canLogin->value.IsInt() || canLogin->value.GetInt() != 1)
    throw RequestError("账户 " + loginId + " 不能登录，不设密码", kCodeRefused);

  const auto& options = service.GetOptions();
  // The configured password is meant for the administrator alone, in any letter case. Resetting
  // another account gives a random one even when that option is set.
  const bool chosen = AsciiIEquals(loginId, "admin") && options.adminPassword;
  const std::string password = chosen ? Trim(*options.adminPassword) : RandomToken(12);
  if (password.empty()) throw std::runtime_error("the new password is empty");
  const std::string hash = HashPassword(password);
  // The stored document is written back unchanged; only the hash is new.
  users.Update(found->id, *users.StoredDoc(found->id), &hash);
  tx.Commit();
  if (chosen)
    return "loomserve: the password of \"" + loginId + "\" in factory " + factory +
           " is now the one given by --admin-password or LOOMSERVE_ADMIN_PASSWORD\n";
  // A random password appears just in this text, as the store has no more than its hash.
  return "loomserve: the password of \"" + loginId + "\" in factory " + factory + " is now " + password + "\n";
}

}  // namespace loomserve

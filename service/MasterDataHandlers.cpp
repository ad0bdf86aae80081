// The master data whose writes need more than a generic route: the dictionary tree and its
// categories, global settings, order issuers' state, the own factory and the size charts.
#include "GridFields.h"
#include "HandlerSupport.h"
#include "IdBatch.h"
#include "RecordHandlers.h"
#include "Seed.h"
#include "Service.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

// Serves the master data requests that need checks across several records or change more than one.
// The dictionary is a tree kept flat: an entry's code is its parent's code plus four digits, as
// "00010003" under "0001", so children, parents and subtrees are found by comparing text. The
// dictionary handlers read the category's entries once, make their checks on that list and write
// only afterwards. Settings are found by name or ID. Size measurements belong to their scheme by
// its name, not its ID, and saving or resetting them also renews the scheme's save time.
constexpr size_t kDicCodeStep = 4;

// ---- dictionary -----------------------------------------------------------------------------

bool IsChildCode(const std::string& code, const std::string& parent) {
  return code.size() == parent.size() + kDicCodeStep && code.compare(0, parent.size(), parent) == 0;
}

// The root counts as part of its own subtree, so DicDelete takes the entry along with its
// descendants.
bool IsInSubtree(const std::string& code, const std::string& root) {
  return code.size() >= root.size() && code.compare(0, root.size(), root) == 0;
}

// Only direct children of the same parent are compared, so a name may occur again elsewhere in the
// tree. exceptId leaves out the entry being renamed; DicAddChild passes 0 because its entry does
// not exist yet.
void RefuseSiblingName(const std::vector<Row>& entries, const std::string& parent, const std::string& name,
                       long long exceptId) {
  for (const auto& entry : entries)
    if (entry.id != exceptId && IsChildCode(entry.Text("cTreeCodeNew"), parent) && entry.Text("cTreeName") == name)
      throw RequestError("同级不能存在相同名称: " + name, kCodeRefused);
}

// The pointer leads into the given vector and holds only while that vector lives unchanged.
const Row* FindCode(const std::vector<Row>& entries, const std::string& code) {
  for (const auto& entry : entries)
    if (entry.Text("cTreeCodeNew") == code) return &entry;
  return nullptr;
}

// "00010003" gives "0001"; a top-level code such as "0001" gives "", the parent that IsChildCode
// takes for the top level.
std::string ParentCode(const std::string& code) {
  return code.size() >= kDicCodeStep ? code.substr(0, code.size() - kDicCodeStep) : "";
}

// The names of a "ctreeName" list joined by ",", each trimmed; empty pieces are dropped.
std::vector<std::string> DicNames(const std::string& list) {
  std::vector<std::string> names;
  // The bound is <= because start may equal the size for a last, empty piece. For "a, b," start
  // runs 0, 2, 5 and then 6, which ends the loop; the piece at 5 is empty and dropped.
  for (size_t start = 0; start <= list.size();) {
    // find gives npos, the largest size_t, when no comma is left; min turns that into the end of
    // the list.
    const size_t comma = std::min(list.find(',', start), list.size());
    std::string name = Trim(list.substr(start, comma - start));
    if (!name.empty()) names.push_back(std::move(name));
    start = comma + 1;
  }
  return names;
}

// Every name of the list goes under the parent, or none does: a name its siblings hold, a name
// twice in the list or more children than four digits number refuse the whole request.
Reply DicAddChild(Context& c) {
  const auto& body = NeedObject(c);
  // An empty parent code puts the names at the top level, and the existence check below is skipped
  // for it.
  const std::string parent = TextOf(body, "cparentCode");
  const std::string category = NeedText(body, "ctreeCate");
  const std::vector<std::string> names = DicNames(NeedText(body, "ctreeName"));
  if (names.empty()) throw RequestError("ctreeName 没有名称");
  // RefuseSiblingName sees only stored entries, so a name given twice has to be caught here.
  if (std::set<std::string>(names.begin(), names.end()).size() != names.size())
    throw RequestError("名称重复", kCodeRefused);
  // The client states the length the new codes will have, and it must agree with the parent it
  // sent: under "0001" it has to be 8.
  auto length = IntOf(body, "ntreeCodeLen");
  if (!length || *length != static_cast<long long>(parent.size() + kDicCodeStep))
    throw RequestError("ntreeCodeLen 应为上级编码长度加 " + std::to_string(kDicCodeStep));
  RecordStore categories = StoreOf(c, "dic_category");
  if (Rows(categories, {{"cTreeCate", category}}).empty())
    throw RequestError("字典类别不存在: " + category, kCodeRefused);
  RecordStore store = StoreOf(c, "dic_entry");
  const auto entries = Rows(store, {{"cTreeCate", category}});
  if (!parent.empty() && !FindCode(entries, parent)) throw RequestError("上级节点不存在: " + parent, kCodeRefused);
  for (const std::string& name : names) RefuseSiblingName(entries, parent, name, 0);
  // Numbering goes on after the highest child and does not fill gaps: with children 0001 and 0004
  // the next is 0005. A suffix that is not a number is passed over.
  long long next = 1;
  for (const auto& entry : entries) {
    const std::string code = entry.Text("cTreeCodeNew");
    if (!IsChildCode(code, parent)) continue;
    if (auto number = ParseInteger(code.substr(parent.size()))) next = std::max(next, *number + 1);
  }
  // Tests the last number to be given before anything is stored: from 9998, two names end at 9999
  // and fit, three would need 10000.
  if (next + static_cast<long long>(names.size()) - 1 > 9999) throw RequestError("同级节点已满", kCodeRefused);
  long long firstId = 0;
  for (const std::string& name : names) {
    char digits[24];
    // The zero padding keeps each level at four characters, on which IsChildCode and ParentCode
    // rely, and makes text order equal number order.
    std::snprintf(digits, sizeof digits, "%04lld", next++);
    const std::string code = parent + digits;
    Change entry;
    entry.Set("cTreeCate", category).Set("cTreeName", name).Set("cSysItem", "0");
    // Sort codes start out equal to the tree code; DicMove changes the sort codes alone, so the
    // place in the tree stays fixed.
    entry.Set("cTreeCodeNew", code).Set("cTreeCode", code).Set("cSortCodeNew", code).Set("cSortCode", code);
    const long long id = entry.Store(store, c.factory, 0);
    // The reply carries one ID, that of the first name in the list.
    if (firstId == 0) firstId = id;
  }
  return IdReply(firstId);
}

// Only the name changes; the code stays, so the children keep their parent.
Reply DicRename(Context& c) {
  const auto& body = NeedObject(c);
  const std::string category = NeedText(body, "cTreeCate");
  const std::string code = NeedText(body, "cTreeCode");
  const std::string name = NeedText(body, "cTreeName");
  RecordStore store = StoreOf(c, "dic_entry");
  const auto entries = Rows(store, {{"cTreeCate", category}});
  const Row* entry = FindCode(entries, code);
  if (!entry) throw RequestError("节点不存在: " + code, kCodeRefused);
  // Passing the entry's own ID lets a rename to the name it already has go through.
  RefuseSiblingName(entries, ParentCode(code), name, entry->id);
  return IdReply(Change().Set("cTreeName", name).Store(store, c.factory, entry->id));
}

// Whether a record of the factory outside the settings and the log holds the text as a whole member (a
// document that names a warehouse, an income type, a size ...).
bool RecordsName(Context& c, const std::string& text) {
  // The writer adds the quotes and escapes a JSON document would have, so the search hits whole
  // strings: "M" with its quotes is found in {"cSize":"M"} but not in {"cSize":"XM"}.
  rapidjson::StringBuffer quoted;
  rapidjson::Writer<rapidjson::StringBuffer> writer(quoted);
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  // The dictionary entry holds its own name, so without leaving out dic_entry each entry would
  // count as used.
  static const std::set<std::string, std::less<>> settings = {
      "dic_entry", "dic_category", "grid_field", "grid_field_user", "global_setting", "meslog", "meslog_pending"};
  for (const auto& family : c.service.Routes().Families()) {
    if (family->factoryField.empty() || settings.count(family->name)) continue;
    // SQL cannot bind a table name, so it comes from the route table; the factory and the text are
    // bound. One hit is enough, hence LIMIT 1.
    auto stmt = c.db.Prepare("SELECT 1 FROM f_" + family->name + " WHERE ucode = ? AND instr(doc, ?) > 0 LIMIT 1");
    stmt.Bind(1, c.factory);
    stmt.Bind(2, std::string(quoted.GetString(), quoted.GetSize()));
    if (stmt.Step()) return true;
  }
  return false;
}

// Both bodies: {"ctreeCate","ctreeCode","cucode"} and the entry body. The code may be a list
// joined by "," (the ticked entries of the drop-down); every one must exist, or nothing goes.
Reply DicDelete(Context& c) {
  const auto& body = NeedObject(c);
  const std::string category = NeedText(body, "ctreeCate");
  const std::string codes = NeedText(body, "ctreeCode");
  RecordStore store = StoreOf(c, "dic_entry");
  const auto entries = Rows(store, {{"cTreeCate", category}});
  // A set, because the codes may overlap: "0001,00010002" reaches the second entry twice, yet it
  // is deleted and counted once.
  std::set<long long> doomed;
  for (size_t start = 0; start <= codes.size();) {
    const size_t comma = std::min(codes.find(',', start), codes.size());
    const std::string code = Trim(codes.substr(start, comma - start));
    start = comma + 1;
    // Empty pieces are not dropped as in DicNames but looked up too, so "0001," also asks for an
    // entry with an empty code.
    if (!FindCode(entries, code)) throw RequestError("节点不存在: " + code, kCodeRefused);
    for (const auto& entry : entries) {
      if (!IsInSubtree(entry.Text("cTreeCodeNew"), code)) continue;
      // A system item anywhere below the code refuses the whole request, even if the code itself
      // names an ordinary entry.
      if (entry.Text("cSysItem") == "1") throw RequestError("系统项不能删除: " + entry.Text("cTreeName"), kCodeRefused);
      doomed.insert(entry.id);
    }
  }
  // An entry that stored records name is the administrator's to delete.
  if (!SessionIsAdministrator(c))
    for (const auto& entry : entries)
      if (doomed.count(entry.id) && RecordsName(c, entry.Text("cTreeName")))
        throw RequestError("“" + entry.Text("cTreeName") + "”已被单据使用，只有管理员可以删除", kCodeForbidden);
  // Deleting starts only after the checks have passed for all codes. The count includes
  // descendants: an entry with two children gives 3.
  for (long long id : doomed) store.Delete(id);
  return IdReply(static_cast<long long>(doomed.size()));
}

// Swaps the sort codes of two entries of one category. With sort codes 0001 and 0002 the first
// gets 0002 and the second 0001, while both tree codes stay, so their children remain attached.
Reply DicMove(Context& c) {
  const auto& body = NeedArray(c);
  if (body.Size() != 2) throw RequestError("需要两个节点");
  RecordStore store = StoreOf(c, "dic_entry");
  const std::string category = NeedText(body[0], "cTreeCate");
  if (NeedText(body[1], "cTreeCate") != category) throw RequestError("两个节点不在同一类别", kCodeRefused);
  const auto entries = Rows(store, {{"cTreeCate", category}});
  const Row* first = FindCode(entries, NeedText(body[0], "cTreeCode"));
  const Row* second = FindCode(entries, NeedText(body[1], "cTreeCode"));
  if (!first || !second) throw RequestError("节点不存在", kCodeRefused);
  const std::string firstSort = first->Text("cSortCodeNew"), secondSort = second->Text("cSortCodeNew");
  Change().Set("cSortCodeNew", secondSort).Set("cSortCode", secondSort).Store(store, c.factory, first->id);
  Change().Set("cSortCodeNew", firstSort).Set("cSortCode", firstSort).Store(store, c.factory, second->id);
  return MakeSuccess();
}

Reply DicAddRoot(Context& c) {
  const auto& body = NeedObject(c);
  const std::string category = NeedText(body, "cTreeCate");
  // The shown name is optional and falls back to the category's own key.
  std::string shown = TextOf(body, "ctreeName");
  RecordStore store = StoreOf(c, "dic_category");
  if (!Rows(store, {{"cTreeCate", category}}).empty()) throw RequestError("字典类别已存在: " + category, kCodeRefused);
  // The new category goes behind the highest number in use; the first one of all gets 1.
  long long sort = 0;
  for (const auto& row : Rows(store, {})) sort = std::max(sort, row.Int("nSortId"));
  Change setting;
  setting.Set("cTreeCate", category).Set("cShowName", shown.empty() ? category : shown);
  // bSystem 0 is what lets DicDeleteRoot remove the category later.
  setting.Set("bShow", 1).Set("nSortId", sort + 1).Set("bSystem", 0);
  return IdReply(setting.Store(store, c.factory, 0));
}

Reply DicDeleteRoot(Context& c) {
  const auto& body = NeedObject(c);
  RecordStore store = StoreOf(c, "dic_category");
  std::vector<Row> found;
  // A positive ID wins; without one the category is looked up by its name, which is then required.
  if (auto id = IntOf(body, "ID"); id && *id > 0) {
    for (auto& row : Rows(store, {}))
      if (row.id == *id) found.push_back(std::move(row));
  } else {
    found = Rows(store, {{"cTreeCate", NeedText(body, "cTreeCate")}});
  }
  if (found.empty()) throw RequestError("字典类别不存在", kCodeRefused);
  const Row& setting = found.front();
  if (setting.Int("bSystem") == 1) throw RequestError("系统类别不能删除: " + setting.Text("cTreeCate"), kCodeRefused);
  RecordStore entries = StoreOf(c, "dic_entry");
  // Entries refer to their category by name, so they have to go with it, or they would be left
  // without a category and reappear under a new one of the same name.
  for (const auto& entry : Rows(entries, {{"cTreeCate", setting.Text("cTreeCate")}})) entries.Delete(entry.id);
  store.Delete(setting.id);
  return MakeSuccess();
}

// ---- settings, issuers, own factory ---------------------------------------------------------

// Creates the setting of that name or changes its value (and its note, when one is given).
Reply SettingUpdate(Context& c) {
  const auto& body = NeedObject(c);
  const std::string name = NeedText(body, "myName");
  const std::string memo = TextOf(body, "myMemo");
  RecordStore store = StoreOf(c, "global_setting");
  const auto found = Rows(store, {{"myName", name}});
  Change setting;
  setting.Set("myValue", TextOf(body, "myValue"));
  // An empty note leaves the stored one alone, but a new setting gets the member even when it is
  // empty.
  if (!memo.empty() || found.empty()) setting.Set("myMemo", memo);
  if (found.empty()) setting.Set("myName", name);
  // ID 0 makes Store create a record; any other changes the one found.
  return IdReply(setting.Store(store, c.factory, found.empty() ? 0 : found.front().id));
}

// Creates a setting of a new name; a name the factory holds already is refused.
Reply SettingAdd(Context& c) {
  const auto& body = NeedObject(c);
  const std::string name = NeedText(body, "myName");
  RecordStore store = StoreOf(c, "global_setting");
  if (!Rows(store, {{"myName", name}}).empty()) throw RequestError("配置已存在: " + name, kCodeRefused);
  Change setting;
  setting.Set("myName", name).Set("myValue", TextOf(body, "myValue")).Set("myMemo", TextOf(body, "myMemo"));
  return IdReply(setting.Store(store, c.factory, 0));
}

// Changes the values and memos of the settings of the array by ID; names stay. An unknown or
// foreign ID refuses the whole list.
Reply SettingUpdateList(Context& c) {
  const auto& body = NeedArray(c);
  RecordStore store = StoreOf(c, "global_setting");
  // IDs are collected and checked in a first pass so that no setting is written before all are
  // known. ids[i] belongs to body[i], so the list must keep the order of the body and take in each
  // item.
  std::vector<long long> ids;
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("配置必须是对象");
    ids.push_back(RecordIdOf(store.GetFamily(), item));
  }
  NeedKnownIds(store, ids, "配置不存在: ");
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto& item = body[static_cast<rapidjson::SizeType>(i)];
    Change()
        .Set("myValue", TextOf(item, "myValue"))
        .Set("myMemo", TextOf(item, "myMemo"))
        .Store(store, c.factory, ids[i]);
  }
  return IdReply(static_cast<long long>(ids.size()));
}

// H:MM or HH:MM, with :SS or without, within the day.
bool IsTimeOfDay(const std::string& text) {
  int h = -1, m = -1, s = 0;
  char tail = 0;
  // %2d reads at most two digits, and %c catches anything behind the seconds. "7:30" reads 2
  // fields, "07:30:15" reads 3, and "07:30:15x" reads 4 and is refused.
  const int read = std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail);
  const size_t colons = static_cast<size_t>(std::count(text.begin(), text.end(), ':'));
  // Fields read and colons must fit together: "07:30:" reads 2 fields but has 2 colons, where 1 is
  // expected.
  if (read < 2 || read > 3 || colons != static_cast<size_t>(read - 1)) return false;
  // sscanf skips blanks and takes a sign before a number, so " 7:30" and "+7:30" get this far and
  // are refused here.
  if (text.find_first_not_of("0123456789:") != std::string::npos) return false;
  return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60 && text.size() >= 4;
}

// This text is the key under which the time is stored, not just a label; with another text the
// stored time would no longer be found.
constexpr char kDemoResetSetting[] = "演示数据重置时间";

// Stores the time of day (query cTime) at which the demo data is reset; only the demo factory's
// users may. Nothing is reset here.
Reply SettingResetTime(Context& c) {
  const std::string time = Trim(NeedParam(c, "cTime"));
  if (!IsTimeOfDay(time)) throw RequestError("设置的时间格式错误: " + time);
  const std::string& option = c.service.GetOptions().demoFactory;
  // Without a configured demo factory the one of the seed data counts.
  const std::string demo = option.empty() ? SeededFactoryCode() : option;
  if (!AsciiIEquals(c.factory, demo)) throw RequestError("只有演示账户可以调整演示数据的重置时间", kCodeRefused);
  RecordStore store = StoreOf(c, "global_setting");
  const auto found = Rows(store, {{"myName", kDemoResetSetting}});
  Change setting;
  setting.Set("myValue", time);
  // The name and an empty note are set only when the row is created, so a note added later
  // survives a change of the time.
  if (found.empty()) setting.Set("myName", kDemoResetSetting).Set("myMemo", "");
  setting.Store(store, c.factory, found.empty() ? 0 : found.front().id);
  rapidjson::Document answer;
  const std::string text = "演示数据将于每天 " + time + " 重置";
  answer.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), answer.GetAllocator());
  return MakeSuccess(&answer);
}

// Marks the issuers as deleted or, with 0, brings them back; the records themselves stay.
Reply IssuerInvalid(Context& c) {
  const auto& body = NeedObject(c);
  auto flag = IntOf(body, "bdeleted");
  if (!flag || (*flag != 0 && *flag != 1)) throw RequestError("bdeleted 应为 0 或 1");
  const rapidjson::Value* ids = FindAnyCase(body, "ids");
  if (!ids || !ids->IsArray() || ids->Empty()) throw RequestError("缺少 ids");
  RecordStore store = StoreOf(c, "issuer");
  const std::vector<long long> known = ReadIdBatch(*ids, true);
  // Checked before the write, so one unknown ID leaves the whole batch unchanged.
  NeedKnownIds(store, known, "发单方不存在: ");
  Change().Set("bDeleted", *flag).StoreEach(store, known);
  return MakeSuccess();
}

// At most one row is read, and its stored JSON goes out without being parsed.
Reply FactoryInfo(Context& c) {
  RecordStore store = StoreOf(c, "factory");
  RecordQuery query;
  query.limit = 1;
  auto rows = store.Select(query);
  if (rows.empty()) throw RequestError("工厂资料不存在", kCodeRefused);
  return MakeSuccessRaw(rows.front().json);
}

// As the generic update, with the welcome picture's name only as a plain file name: the client
// makes a local path and an object key of it.
Reply FactoryUpdate(Context& c) {
  const auto& body = NeedObject(c);
  if (const rapidjson::Value* picture = FindAnyCase(body, "cCusWelcomePic"); picture && picture->IsString()) {
    const std::string name = picture->GetString();
    // Path separators, "..", the characters Windows bars from file names and control characters
    // are refused: "logo.png" passes, "a/logo.png" does not. The cast matters where char is
    // signed: the bytes of Chinese characters in UTF-8 would be negative, hence below 0x20, and
    // such names would be refused.
    const bool plain =
        name.find_first_of("/\\:*?\"<>|") == std::string::npos && name.find("..") == std::string::npos &&
        std::none_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    if (!plain) throw RequestError("cCusWelcomePic 应为文件名");
  }
  RecordStore store = StoreOf(c, "factory");
  const long long id = RecordIdOf(store.GetFamily(), body);
  // For StoreRecord ID 0 means a new record, so an update without an ID must stop here.
  if (id <= 0) throw RequestError("缺少 ID");
  return IdReply(StoreRecord(store, body, c.factory, id));
}

// ---- size charts ----------------------------------------------------------------------------

Reply SizePartInsert(Context& c) {
  RecordStore store = StoreOf(c, "size_part");
  const auto& body = NeedArray(c);
  long long added = 0;
  for (const auto& part : body.GetArray()) {
    // A name the factory holds already stays as it is.
    if (!Rows(store, {{"cName", NeedText(part, "cName")}}).empty()) continue;
    StoreRecord(store, part, c.factory, 0);
    ++added;
  }
  // Counts the parts added, not those sent: three parts of which one is known give 2.
  return IdReply(added);
}

Reply SizePartSort(Context& c) {
  RecordStore store = StoreOf(c, "size_part");
  const auto& body = NeedArray(c);
  for (const auto& part : body.GetArray()) {
    const auto found = Rows(store, {{"cName", NeedText(part, "cName")}});
    // iSort is required even for a name the factory does not hold, as this check comes before the
    // skip.
    auto sort = IntOf(part, "iSort");
    if (!sort) throw RequestError("缺少 iSort");
    // A name the factory does not hold has no number to set.
    if (found.empty()) continue;
    Change().Set("iSort", *sort).Store(store, c.factory, found.front().id);
  }
  // Counts the parts sent, the skipped ones included.
  return IdReply(body.Size());
}

// One row per measurement with its scheme's header; a scheme without measurements gives its
// header alone.
Reply SizeSchemeInfo(Context& c) {
  RecordStore schemes = StoreOf(c, "size_scheme");
  RecordStore datas = StoreOf(c, "size_scheme_data");
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const auto& scheme : Rows(schemes, {}, "iSortID")) {
    auto measurements = Rows(datas, {{"cSchemeName", scheme.Text("cName")}}, "iSort");
    // An empty row makes the loop below run once, which yields the line with the header alone; its
    // document is no object, so no members are taken from it.
    if (measurements.empty()) measurements.emplace_back();
    for (auto& m : measurements) {
      rapidjson::Value row(rapidjson::kObjectType);
      if (m.doc.IsObject())
        for (auto& member : m.doc.GetObject()) row.AddMember(member.name, member.value, alloc);
      // The header values are copied for each row, because one scheme document serves all its
      // measurements.
      for (const char* field : {"cName", "dSaveTime", "cMark", "iSortID"}) {
        auto it = scheme.doc.FindMember(field);
        if (it != scheme.doc.MemberEnd())
          row.AddMember(rapidjson::Value(field, alloc), rapidjson::Value(it->value, alloc), alloc);
      }
      // A measurement brings its scheme's name along; the header-only row has none and gets it
      // here, so the client finds the member in both cases.
      if (!row.HasMember("cSchemeName"))
        row.AddMember("cSchemeName", rapidjson::Value(scheme.Text("cName").c_str(), alloc), alloc);
      out.PushBack(row, alloc);
    }
  }
  return MakeSuccess(&out);
}

void NeedScheme(RecordStore& schemes, const std::string& name) {
  if (Rows(schemes, {{"cName", name}}).empty()) throw RequestError("尺码方案不存在: " + name, kCodeRefused);
}

// The time is taken once, so schemes saved in one request carry the same dSaveTime.
void StampSaved(Context& c, RecordStore& schemes, const std::vector<std::string>& names) {
  const std::string now = NowText();
  for (const auto& name : names)
    for (const auto& row : Rows(schemes, {{"cName", name}}))
      Change().Set("dSaveTime", now).Store(schemes, c.factory, row.id);
}

// Each measurement replaces the one of its scheme, part and size, or is added.
Reply SizeSchemeSave(Context& c) {
  RecordStore schemes = StoreOf(c, "size_scheme");
  RecordStore datas = StoreOf(c, "size_scheme_data");
  const auto& body = NeedArray(c);
  std::vector<std::string> names;
  for (const auto& m : body.GetArray()) {
    const std::string scheme = NeedText(m, "cSchemeName");
    NeedScheme(schemes, scheme);
    // Each scheme is listed once, however many measurements name it, so that StampSaved writes it
    // once.
    if (std::find(names.begin(), names.end(), scheme) == names.end()) names.push_back(scheme);
    const auto found =
        Rows(datas, {{"cSchemeName", scheme}, {"cPosition", TextOf(m, "cPosition")}, {"cSize", TextOf(m, "cSize")}});
    // ID 0 adds the measurement; otherwise the first match is overwritten.
    StoreRecord(datas, m, c.factory, found.empty() ? 0 : found.front().id);
  }
  StampSaved(c, schemes, names);
  return IdReply(body.Size());
}

// Every measurement of the factory is replaced by the body's.
Reply SizeSchemeReset(Context& c) {
  RecordStore schemes = StoreOf(c, "size_scheme");
  RecordStore datas = StoreOf(c, "size_scheme_data");
  const auto& body = NeedArray(c);
  std::vector<std::string> names;
  // This pass only checks, each scheme once. It has to end before the deletion below, so that an
  // unknown scheme is refused while the old measurements are still there.
  for (const auto& m : body.GetArray()) {
    const std::string scheme = NeedText(m, "cSchemeName");
    if (std::find(names.begin(), names.end(), scheme) != names.end()) continue;
    NeedScheme(schemes, scheme);
    names.push_back(scheme);
  }
  // Measurements of schemes the body does not mention go as well; those schemes keep their old
  // save time, since only the names from the body are stamped.
  for (const auto& row : Rows(datas, {})) datas.Delete(row.id);
  for (const auto& m : body.GetArray()) StoreRecord(datas, m, c.factory, 0);
  StampSaved(c, schemes, names);
  return IdReply(body.Size());
}

// Changes the remark alone; dSaveTime is not renewed.
Reply SizeSchemeRemark(Context& c) {
  const auto& body = NeedObject(c);
  RecordStore schemes = StoreOf(c, "size_scheme");
  const auto found = Rows(schemes, {{"cName", NeedText(body, "cName")}});
  if (found.empty()) throw RequestError("尺码方案不存在: " + TextOf(body, "cName"), kCodeRefused);
  return IdReply(Change().Set("cMark", TextOf(body, "cMark")).Store(schemes, c.factory, found.front().id));
}

Reply SizeSchemeInsert(Context& c) {
  const std::string name = NeedParam(c, "Name");
  RecordStore schemes = StoreOf(c, "size_scheme");
  // One above the highest number in use, so the new scheme comes last in SizeSchemeInfo: after 1,
  // 2 and 5 it gets 6.
  long long sort = 0;
  for (const auto& row : Rows(schemes, {})) sort = std::max(sort, row.Int("iSortID"));
  Change scheme;
  scheme.Set("cName", name).Set("dSaveTime", NowText()).Set("cMark", "").Set("iSortID", sort + 1);
  return IdReply(scheme.Store(schemes, c.factory, 0));
}

// Works by the scheme's name and does nothing when no measurement carries it.
void DeleteDatas(Context& c, const std::string& name) {
  RecordStore datas = StoreOf(c, "size_scheme_data");
  for (const auto& row : Rows(datas, {{"cSchemeName", name}})) datas.Delete(row.id);
}

Reply SizeSchemeDelete(Context& c) {
  const std::string name = NeedParam(c, "Name");
  RecordStore schemes = StoreOf(c, "size_scheme");
  const auto found = Rows(schemes, {{"cName", name}});
  if (found.empty()) throw RequestError("尺码方案不存在: " + name, kCodeRefused);
  // Measurements know their scheme by name only; left behind, they would show up under a later
  // scheme of the same name.
  DeleteDatas(c, name);
  schemes.Delete(found.front().id);
  return MakeSuccess();
}

// The scheme itself stays, and SizeSchemeInfo then shows its header alone. The name is not checked
// against the schemes.
Reply SizeSchemeDeleteDatas(Context& c) {
  DeleteDatas(c, NeedParam(c, "Name"));
  return MakeSuccess();
}

}  // namespace

// The flag is false for factoryInfo and sizeSchemeInfo, which only read, and true for the handlers
// that write.
void RegisterMasterDataHandlers(CustomHandlers& handlers) {
  handlers["dicAddChild"] = {DicAddChild, true};
  handlers["dicRename"] = {DicRename, true};
  handlers["dicDelete"] = {DicDelete, true};
  handlers["dicMove"] = {DicMove, true};
  handlers["dicAddRoot"] = {DicAddRoot, true};
  handlers["dicDeleteRoot"] = {DicDeleteRoot, true};
  handlers["settingUpdate"] = {SettingUpdate, true};
  handlers["settingAdd"] = {SettingAdd, true};
  handlers["settingUpdateList"] = {SettingUpdateList, true};
  handlers["settingResetTime"] = {SettingResetTime, true};
  handlers["issuerInvalid"] = {IssuerInvalid, true};
  handlers["factoryInfo"] = {FactoryInfo, false};
  handlers["factoryUpdate"] = {FactoryUpdate, true};
  handlers["sizePartInsert"] = {SizePartInsert, true};
  handlers["sizePartSort"] = {SizePartSort, true};
  handlers["sizeSchemeInfo"] = {SizeSchemeInfo, false};
  handlers["sizeSchemeSave"] = {SizeSchemeSave, true};
  handlers["sizeSchemeReset"] = {SizeSchemeReset, true};
  handlers["sizeSchemeRemark"] = {SizeSchemeRemark, true};
  handlers["sizeSchemeInsert"] = {SizeSchemeInsert, true};
  handlers["sizeSchemeDelete"] = {SizeSchemeDelete, true};
  handlers["sizeSchemeDeleteDatas"] = {SizeSchemeDeleteDatas, true};
}

}  // namespace loomserve

/*
 * Turns JSON files that describe record families and routes into a checked table, and finds the
 * route for a request path. Parse goes over the files twice, families first and routes second, and
 * ends with a check of the rights on writing routes. The helpers report a fault by throwing
 * TableFault, to which Parse adds the file's name, so one bad entry stops the whole load. Field
 * names are matched in any case but kept in the spelling of their definition, which lets later
 * code compare them exactly. Once built, the table is only read: Match tries the plain paths
 * before the patterns.
 */
#include "RouteTable.h"

#include "Text.h"

#include <rapidjson/document.h>

#include <stdexcept>

namespace loomserve {

namespace {
using Value = rapidjson::Value;

// A fault of one file; Parse names the file.
struct TableFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a function that has a result, as in ParseSingleRight, and code after
// a failed check may rely on what was checked.
[[noreturn]] void Fail(const std::string& what) { throw TableFault(what); }

// Accepts 1 to 64 ASCII letters, digits or underscores. Family names become part of SQL table
// names, as in AccountWatch::Read, so a quote, blank or dot must not get through.
bool IsIdentifier(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Only a missing member gives the fallback. One that is present with another type, null included,
// is a fault, so a mistyped option can't pass for an absent one.
std::string Text(const Value& object, const char* member, const std::string& where, std::string fallback = {}) {
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return fallback;
  if (!it->value.IsString()) Fail(where + ": \"" + member + "\" must be a text");
  return it->value.GetString();
}

// A missing member is an empty list, which lets the callers loop over an option without asking
// whether it was given.
std::vector<std::string> TextList(const Value& object, const char* member, const std::string& where) {
  std::vector<std::string> out;
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return out;
  if (!it->value.IsArray()) Fail(where + ": \"" + member + "\" must be an array");
  for (const auto& v : it->value.GetArray()) {
    if (!v.IsString()) Fail(where + ": \"" + member + "\" must hold texts");
    out.emplace_back(v.GetString());
  }
  return out;
}

std::map<std::string, std::string> TextMap(const Value& value, const std::string& where) {
  std::map<std::string, std::string> out;
  if (!value.IsObject()) Fail(where + " must be an object");
  for (const auto& m : value.GetObject()) {
    if (!m.value.IsString()) Fail(where + ": values must be texts");
    // A name given twice in the object keeps its last value.
    out[m.name.GetString()] = m.value.GetString();
  }
  return out;
}

// The parameter absent is the answer for a missing member: idIndex is on unless switched off, test
// is off unless switched on.
bool Flag(const Value& object, const char* name, bool absent, const std::string& where) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd()) return absent;
  if (!it->value.IsBool()) Fail(where + ": \"" + name + "\" must be true or false");
  return it->value.GetBool();
}

bool IsTest(const Value& object, const std::string& where) { return Flag(object, "test", false, where); }

// The canonical spelling of a known field, or a failure.
std::string KnownField(const Family& family, const std::string& name, const std::string& where) {
  const FieldDef* field = family.Find(name);
  if (!field) Fail(where + ": family " + family.name + " has no field " + name);
  return field->name;
}

// The order of the steps matters. The fields come first, since the options after them name fields
// and are checked against them; then "secret" goes before "secretMarker", "indexed" before
// "selective", and "stored" before "covering", as each later option is tested against what the
// earlier one has set.
std::unique_ptr<Family> ParseFamily(const std::string& name, const Value& entry) {
  std::string where = "family " + name;
  if (!IsIdentifier(name)) Fail(where + ": the name must be letters, digits and _");
  if (!entry.IsObject()) Fail(where + " must be an object");
  auto family = std::make_unique<Family>();
  family->name = name;
  auto fields = entry.FindMember("fields");
  if (fields == entry.MemberEnd() || !fields->value.IsObject() || fields->value.MemberCount() == 0)
    Fail(where + ": \"fields\" must be a non-empty object");
  for (const auto& m : fields->value.GetObject()) {
    FieldDef def;
    def.name = m.name.GetString();
    if (!IsIdentifier(def.name)) Fail(where + ": bad field name " + def.name);
    // Find ignores case, so Name and name clash here.
    if (family->Find(def.name)) Fail(where + ": field " + def.name + " twice");
    // A type that is not a text becomes empty and ends in the failure below.
    std::string type = m.value.IsString() ? m.value.GetString() : "";
    if (type == "string")
      def.type = FieldType::String;
    else if (type == "int")
      def.type = FieldType::Int;
    else if (type == "double" || type == "float")
      def.type = FieldType::Double;
    else if (type == "bool")
      def.type = FieldType::Bool;
    else
      Fail(where + ": field " + def.name + " has no known type (string, int, double, float, bool)");
    family->fields.push_back(def);
  }
  auto known = [&](const std::string& field) { return KnownField(*family, field, where); };
  // The id may be left out here; a route whose kind needs it is refused in RouteTable::Parse.
  if (std::string id = Text(entry, "id", where); !id.empty()) {
    family->idField = known(id);
    if (family->Find(id)->type != FieldType::Int) Fail(where + ": the id field must be an int");
  }
  if (std::string f = Text(entry, "factory", where); !f.empty()) family->factoryField = known(f);
  if (std::string s = Text(entry, "secret", where); !s.empty()) family->secretField = known(s);
  family->secretMarker = Text(entry, "secretMarker", where);
  if (!family->secretMarker.empty() && family->secretField.empty()) Fail(where + ": secretMarker without secret");
  // Without quotes and backslashes the marker can stand between quotes as it is, with no escaping.
  if (family->secretMarker.find_first_of("'\"\\") != std::string::npos) Fail(where + ": secretMarker needs no quoting");
  for (const auto& f : TextList(entry, "transient", where)) family->transient.push_back(known(f));
  for (const auto& f : TextList(entry, "unique", where)) family->unique.push_back(known(f));
  for (const auto& f : TextList(entry, "required", where)) family->required.push_back(known(f));
  // Loops over the fields instead of using Find, which gives only const access, while the flag has
  // to be set on the definition itself. A name that is unknown still fails, through known.
  for (const auto& f : TextList(entry, "indexed", where))
    for (auto& def : family->fields)
      if (def.name == known(f)) def.indexed = true;
  for (const auto& f : TextList(entry, "compound", where)) family->compound.push_back(known(f));
  for (const auto& f : TextList(entry, "selective", where)) {
    const FieldDef* def = family->Find(known(f));
    // The field has to be listed under "indexed" itself: the unique fields get their index flag
    // only at the end of this function.
    if (!def->indexed) Fail(where + ": selective field " + f + " has no index");
    family->selective.push_back(def->name);
  }
  // The id and factory fields may be listed, but are passed over without the flag.
  for (const auto& f : TextList(entry, "stored", where))
    for (auto& def : family->fields)
      if (def.name == known(f) && def.name != family->idField && def.name != family->factoryField) def.stored = true;
  for (const auto& f : TextList(entry, "descending", where)) family->descending.push_back(known(f));
  family->idIndex = Flag(entry, "idIndex", true, where);
  // Covering indexes hold the row id and stored fields only (columns, not document members).
  if (auto it = entry.FindMember("covering"); it != entry.MemberEnd()) {
    if (!it->value.IsArray()) Fail(where + ": \"covering\" must be an array of field lists");
    for (const auto& list : it->value.GetArray()) {
      std::vector<std::string> fields;
      // An entry that is no array leaves the list empty and is refused with the empty ones.
      if (list.IsArray())
        for (const auto& f : list.GetArray()) {
          if (!f.IsString()) Fail(where + ": \"covering\" must hold lists of field names");
          fields.push_back(known(f.GetString()));
        }
      if (fields.empty()) Fail(where + ": \"covering\" must hold non-empty lists of field names");
      // The id needs no stored flag because it is the row id. The factory field never gets that
      // flag, so it is refused here unless it is also the id.
      for (const auto& name : fields)
        if (name != family->idField && !family->Find(name)->stored)
          Fail(where + ": a covering index holds stored fields only");
      family->covering.push_back(std::move(fields));
    }
  }
  // A unique field gets an index whether or not "indexed" lists it.
  for (const auto& f : family->unique)
    for (auto& def : family->fields)
      if (def.name == f) def.indexed = true;
  return family;
}

// "page" is a second word for List, so the two can't be told apart afterwards. A route without a
// kind arrives here with an empty text and fails as unknown.
HandlerKind ParseKind(const std::string& text, const std::string& where) {
  static const std::map<std::string, HandlerKind> kinds = {
      {"list", HandlerKind::List},     {"page", HandlerKind::List},     {"count", HandlerKind::Count},
      {"get", HandlerKind::Get},       {"insert", HandlerKind::Insert}, {"update", HandlerKind::Update},
      {"save", HandlerKind::Save},     {"delete", HandlerKind::Delete}, {"replace", HandlerKind::Replace},
      {"values", HandlerKind::Values}, {"custom", HandlerKind::Custom}};
  auto it = kinds.find(text);
  if (it == kinds.end()) Fail(where + ": unknown kind \"" + text + "\"");
  return it->second;
}

// Checks a path pattern: it starts with "/", "{*name}" only at the end, no "..".
void CheckPattern(const std::string& path, const std::string& where) {
  if (path.empty() || path[0] != '/') Fail(where + ": a path starts with /");
  if (path.find("..") != std::string::npos) Fail(where + ": a path holds no ..");
  size_t open = path.find('{');
  while (open != std::string::npos) {
    size_t close = path.find('}', open);
    if (close == std::string::npos) Fail(where + ": unclosed {");
    std::string name = path.substr(open + 1, close - open - 1);
    // A leading * marks a placeholder that takes the rest of the path, slashes included. It is cut
    // off before the name is checked, so {*} fails for its empty name.
    bool rest = !name.empty() && name[0] == '*';
    if (rest) name.erase(0, 1);
    if (!IsIdentifier(name)) Fail(where + ": bad placeholder {" + name + "}");
    // Nothing could match after a placeholder that takes everything: /files/{*rest} is accepted,
    // /files/{*rest}/x is not.
    if (rest && close + 1 != path.size()) Fail(where + ": {*" + name + "} must end the path");
    open = path.find('{', close);
  }
}

// One right that is not "login": "admin", a feature id (> 0) or {"operator": bit}.
Right ParseSingleRight(const Value& value, const std::string& where) {
  // Feature ids start at 1, since 0 stands for no feature in HoldsRight.
  if (value.IsInt64() && value.GetInt64() > 0) return Right{RightKind::Feature, value.GetInt64(), {}, {}};
  if (value.IsString() && std::string_view(value.GetString()) == "admin")
    return Right{RightKind::Administrator, 0, {}, {}};
  if (value.IsObject() && value.MemberCount() == 1) {
    auto bit = value.FindMember("operator");
    if (bit != value.MemberEnd() && bit->value.IsInt64()) {
      const long long b = bit->value.GetInt64();
      // b & (b - 1) clears the lowest set bit, so only a single bit leaves 0: 8 & 7 is 0, but 6 &
      // 5 is 4 and is refused. A user needing one of two bits is written as an anyOf.
      if (b > 0 && b <= (1LL << 30) && (b & (b - 1)) == 0) return Right{RightKind::OperatorBit, b, {}, {}};
    }
    auto duty = value.FindMember("duty");
    if (duty != value.MemberEnd() && duty->value.IsString() && duty->value.GetStringLength() > 0)
      return Right{RightKind::Duty, 0, {}, duty->value.GetString()};
  }
  Fail(where + ": a right is \"login\", \"admin\", a feature id, {\"operator\": bit}, {\"duty\": text} or " +
       "{\"anyOf\": [...]}");
}

// Unpacks anyOf and hands each part to ParseSingleRight, which knows neither anyOf nor "login". So
// the lists can't be nested, and no part can quietly open the route to everyone who is logged in.
Right ParseRight(const Value& value, const std::string& where) {
  if (value.IsString() && std::string_view(value.GetString()) == "login") return Right{};
  if (value.IsObject() && value.MemberCount() == 1 && value.HasMember("anyOf")) {
    const Value& list = value["anyOf"];
    if (!list.IsArray() || list.Size() < 2) Fail(where + ": anyOf lists two rights or more");
    Right right{RightKind::AnyOf, 0, {}, {}};
    for (const auto& one : list.GetArray()) right.anyOf.push_back(ParseSingleRight(one, where));
    return right;
  }
  return ParseSingleRight(value, where);
}

// The writes every user makes, which need only a login. Keep this list short: any other write
// names the right of the page that offers it.
constexpr std::string_view kLoginWrites[] = {
    // The dictionary entries that every page's dictionary drop-downs add, rename, move and delete,
    // and the categories the program makes for them at start.
    "/basic/treeclass/add/child/node",
    "/basic/treeclass/update/node/name",
    "/basic/treeclass/delete/child/node",
    "/basic/treeclass/move/node",
    "/basic/treeclass/add/root/node",
    // The field settings dialog every user opens: listing makes the defaults, captions and shown
    // fields are saved (the levels stay the managers').
    "/basic/grid/field/get/list",
    "/basic/grid/field/update",
    "/basic/grid/field/import/list",
    // Every user reads the settings here; an id naming a scene applies it, which the handler
    // allows an administrator only.
    "/basic/global/config/get/list",
    // The template library offers the factory's own templates to every user; the public
    // library's templates are refused by the handlers.
    "/order/file/del/file/repx",
    "/order/file/set/repx/remark",
    // Yarn movements: the right to delete depends on each record's type (stock-in and stock-out
    // records 111 or 113, sales 115 or 117), which the handler checks record by record.
    "/basic/yarn/delete/records",
};

// Matches path against a pattern with placeholders.
bool MatchPattern(std::string_view pattern, std::string_view path, std::map<std::string, std::string>& params) {
  // p walks the pattern and s the path. Values go into params as soon as their placeholder fits,
  // even if a later part then fails, so Match passes a fresh map for each pattern.
  size_t p = 0, s = 0;
  while (p < pattern.size()) {
    if (pattern[p] != '{') {
      if (s >= path.size() || path[s] != pattern[p]) return false;
      ++p;
      ++s;
      continue;
    }
    // CheckPattern has seen to it that the brace is closed and the name is not empty, so neither
    // is tested again.
    size_t close = pattern.find('}', p);
    std::string name(pattern.substr(p + 1, close - p - 1));
    if (name[0] == '*') {
      std::string_view rest = path.substr(s);
      // The rest must hold at least one character: /files/{*rest} does not match /files/.
      if (rest.empty()) return false;
      params[name.substr(1)] = std::string(rest);
      return true;
    }
    // A plain placeholder stays within one segment of the path.
    size_t end = path.find('/', s);
    if (end == std::string_view::npos) end = path.size();
    // the next literal character of the pattern bounds the placeholder too
    if (close + 1 < pattern.size() && pattern[close + 1] != '/') {
      // For /a/{id}.json and /a/12.json the segment ends at 10, but the dot at 5 comes sooner, so
      // id is 12. The first such character decides and no later one is tried: /a/1.2.json gives id
      // 1 and then fails at the 2.
      size_t lit = path.find(pattern[close + 1], s);
      if (lit != std::string_view::npos && lit < end) end = lit;
    }
    // An empty value is no match, so /a/{id} does not take /a/.
    if (end == s) return false;
    params[name] = std::string(path.substr(s, end - s));
    s = end;
    p = close + 1;
  }
  // The pattern is used up here; any path left over means no match.
  return s == path.size();
}
}  // namespace

// Custom counts as not writing, because the kind alone can't tell what its handler does. A new
// kind that changes records has to be added here, or CheckWriteRights will pass over its routes.
bool RecordKindWrites(HandlerKind kind) {
  switch (kind) {
    case HandlerKind::Insert:
    case HandlerKind::Update:
    case HandlerKind::Save:
    case HandlerKind::Delete:
    case HandlerKind::Replace:
      return true;
    default:
      return false;
  }
}

// Ignores case and gives null for an unknown name. The pointer leads into fields, so it must not
// be kept while fields are still being added.
const FieldDef* Family::Find(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (AsciiIEquals(f.name, fieldName)) return &f;
  return nullptr;
}

// Compares exactly, unlike Find, so callers pass the defined spelling, as ForbiddenChange does.
bool Family::IsTransient(std::string_view fieldName) const {
  for (const auto& f : transient)
    if (f == fieldName) return true;
  return false;
}

// Faults in a single text are reported under the name routes.json. The span points at a local,
// which is enough because the table copies what it keeps.
RouteTable RouteTable::Parse(std::string_view json, bool withTestRoutes) {
  const JsonFile file{"routes.json", json};
  return Parse(std::span(&file, 1), withTestRoutes);
}

RouteTable RouteTable::Parse(std::span<const JsonFile> files, bool withTestRoutes) {
  RouteTable table;
  // Outlives the first pass because the second one reads the same parsed documents.
  std::vector<rapidjson::Document> docs(files.size());
  // Runs one step over every file, naming the file in a fault.
  auto eachFile = [&](auto&& step) {
    for (size_t i = 0; i < files.size(); ++i) {
      try {
        step(files[i], docs[i]);
      } catch (const TableFault& fault) {
        // Only table faults get the file's name; other exceptions pass through unchanged.
        throw std::runtime_error(std::string(files[i].name) + ": " + fault.what());
      }
    }
  };
  // The families of every file come first: a route may use a family of another file.
  std::map<std::string, std::string_view> familyFiles;
  eachFile([&](const JsonFile& file, rapidjson::Document& doc) {
    doc.Parse(file.text.data(), file.text.size());
    if (doc.HasParseError() || !doc.IsObject()) Fail("not a JSON object");
    for (const auto& m : doc.GetObject()) {
      const std::string_view member = m.name.GetString();
      // Refusing unknown members catches a misspelling such as "route", which would otherwise drop
      // a whole section in silence.
      if (member != "families" && member != "routes") Fail("unknown member \"" + std::string(member) + "\"");
    }
    if (!doc.HasMember("families") && !doc.HasMember("routes")) Fail("holds neither \"families\" nor \"routes\"");
    auto families = doc.FindMember("families");
    if (families == doc.MemberEnd()) return;
    if (!families->value.IsObject()) Fail("\"families\" must be an object");
    for (const auto& m : families->value.GetObject()) {
      std::string name = m.name.GetString();
      // Names are registered before test families are dropped, so a clash with a test family shows
      // up in either mode. The other file is named only when it is a different one.
      if (auto [it, added] = familyFiles.emplace(name, file.name); !added)
        Fail("family " + name + " twice" +
             (it->second == file.name ? "" : " (also in " + std::string(it->second) + ")"));
      if (IsTest(m.value, "family " + name) && !withTestRoutes) continue;
      table.families_.push_back(ParseFamily(name, m.value));
    }
  });

  std::map<std::string, std::string_view, std::less<>> defined;  // route path -> its file
  eachFile([&](const JsonFile& file, rapidjson::Document& doc) {
    auto routes = doc.FindMember("routes");
    if (routes == doc.MemberEnd()) return;
    if (!routes->value.IsArray()) Fail("\"routes\" must be an array");
    for (const auto& entry : routes->value.GetArray()) {
      if (!entry.IsObject()) Fail("every route must be an object");
      Route route;
      route.path = Text(entry, "path", "route");
      std::string where = "route " + route.path;
      CheckPattern(route.path, where);
      // Test routes too: a path is defined once, whichever routes are kept.
      if (auto [it, added] = defined.emplace(route.path, file.name); !added)
        Fail(where + ": path twice" + (it->second == file.name ? "" : " (also in " + std::string(it->second) + ")"));
      route.source = std::string(file.name);
      route.test = IsTest(entry, where);
      // A dropped test route has had only its path and test flag checked; faults in its other
      // members show up only when test routes are kept.
      if (route.test && !withTestRoutes) continue;
      route.kind = ParseKind(Text(entry, "kind", where), where);
      route.handler = Text(entry, "handler", where);
      // The two sides are equal in just the two wrong cases: custom without a handler (both true)
      // and another kind with one (both false).
      if ((route.kind == HandlerKind::Custom) == route.handler.empty())
        Fail(where + ": \"handler\" goes with the kind custom, and only with it");
      if (std::string f = Text(entry, "family", where); !f.empty()) {
        // The pointer stays good when the table is moved, since each family is held by a
        // unique_ptr. A kept route that names a dropped test family fails here as unknown.
        route.family = table.FindFamily(f);
        if (!route.family) Fail(where + ": unknown family " + f);
      } else if (route.kind != HandlerKind::Custom) {
        Fail(where + ": needs a family");
      }
      // A route that says nothing of auth needs a session token; opening one takes an explicit
      // "none" or "internal".
      std::string auth = Text(entry, "auth", where, "token");
      if (auth == "token")
        route.auth = AuthKind::Token;
      else if (auth == "none")
        route.auth = AuthKind::None;
      else if (auth == "internal")
        route.auth = AuthKind::Internal;
      else
        Fail(where + ": auth is token, none or internal");
      std::string body = Text(entry, "body", where, "list");
      if (body == "list")
        route.body = BodyKind::ListRequest;
      else if (body == "params")
        route.body = BodyKind::Params;
      else if (body == "none")
        route.body = BodyKind::None;
      else if (body == "upload")
        route.body = BodyKind::Upload;
      else
        Fail(where + ": body is list, params, none or upload");

      // Custom routes may come without a family, but then they can't use an option that names
      // fields.
      auto field = [&](const std::string& name) {
        if (!route.family) Fail(where + ": field options need a family");
        return KnownField(*route.family, name, where);
      };
      if (auto it = entry.FindMember("query"); it != entry.MemberEnd())
        for (auto& [param, f] : TextMap(it->value, where + ": query")) route.query[param] = field(f);
      if (auto it = entry.FindMember("fuzzy"); it != entry.MemberEnd()) {
        if (!it->value.IsObject()) Fail(where + ": fuzzy must be an object");
        for (const auto& m : it->value.GetObject()) {
          std::vector<std::string> list;
          if (!m.value.IsArray()) Fail(where + ": fuzzy values are arrays of fields");
          for (const auto& f : m.value.GetArray()) {
            if (!f.IsString()) Fail(where + ": fuzzy values are arrays of fields");
            list.push_back(field(f.GetString()));
          }
          route.fuzzy[m.name.GetString()] = list;
        }
      }
      if (auto it = entry.FindMember("cases"); it != entry.MemberEnd()) {
        if (!it->value.IsObject()) Fail(where + ": cases must be an object");
        for (const auto& param : it->value.GetObject()) {
          if (!param.value.IsObject()) Fail(where + ": cases hold objects");
          for (const auto& value : param.value.GetObject()) {
            // The entry is created even when its object is empty, so a value listed without
            // filters is still recorded as a case.
            auto& filters = route.cases[param.name.GetString()][value.name.GetString()];
            for (auto& [f, v] : TextMap(value.value, where + ": cases")) filters[field(f)] = v;
          }
        }
      }
      for (const auto& p : TextList(entry, "ignore", where)) route.ignore.insert(p);
      if (std::string k = Text(entry, "key", where); !k.empty()) route.key = field(k);
      if (std::string f = Text(entry, "field", where); !f.empty()) route.field = field(f);
      if (std::string o = Text(entry, "order", where); !o.empty()) route.order = field(o);
      route.replyRecord = Text(entry, "reply", where, "id") == "record";
      if (auto it = entry.FindMember("right"); it != entry.MemberEnd()) {
        // Keeps a declared "login" apart from no declaration at all, which CheckWriteRights
        // refuses on a writing route.
        route.rightDeclared = true;
        route.right = ParseRight(it->value, where);
        if (route.auth != AuthKind::Token) Fail(where + ": a right needs a session token");
      }
      for (const auto& f : TextList(entry, "ownFields", where)) route.ownFields.push_back(field(f));
      route.ownParam = Text(entry, "ownParam", where);
      route.rule = Text(entry, "rule", where);
      // The update is the case ForbiddenChange can judge, by comparing the body with the stored
      // record.
      if (!route.ownFields.empty() && route.kind != HandlerKind::Update)
        Fail(where + ": ownFields go with the kind update");
      if (route.kind == HandlerKind::Values && route.field.empty()) Fail(where + ": values need a field");
      // A delete by key does without the id. The family is not null for these kinds, as only
      // custom may lack one.
      bool needsId = route.kind == HandlerKind::Update || route.kind == HandlerKind::Save ||
                     (route.kind == HandlerKind::Delete && route.key.empty());
      if (needsId && route.family->idField.empty()) Fail(where + ": the family has no id field");

      // An index is kept and not a pointer, since routes_ still grows and may move its elements.
      // The line has to stay before the push_back: it uses the size as the coming index and the
      // path before it is moved away.
      if (route.path.find('{') == std::string::npos) table.exact_[route.path] = table.routes_.size();
      table.routes_.push_back(std::move(route));
    }
  });
  // Needs the finished routes and runs outside eachFile, so its messages take the file name from
  // route.source.
  table.CheckWriteRights([](const Route& route) { return RecordKindWrites(route.kind); });
  return table;
}

// Makes a table fail at load when a route that writes asks for too little. What counts as writing
// is up to the predicate, and routes without a session token are left out.
void RouteTable::CheckWriteRights(const std::function<bool(const Route&)>& writes) const {
  for (const auto& route : routes_) {
    if (route.auth != AuthKind::Token || !writes(route)) continue;
    auto fail = [&route](const std::string& what) {
      throw std::runtime_error(route.source + ": route " + route.path + ": " + what);
    };
    if (!route.rightDeclared) fail("a writing route declares its right");
    // Three kinds of route are done once they have declared a right: test routes, those asking for
    // more than a login, and those that carry a rule.
    if (route.test || route.right.kind != RightKind::Login || !route.rule.empty()) continue;
    bool listed = false;
    // The path must stand in kLoginWrites letter by letter, so renaming such a route means
    // changing that list as well.
    for (std::string_view path : kLoginWrites) listed = listed || path == route.path;
    if (!listed) fail("a writing route needs more than a login");
  }
}

// Among the patterns the first that fits wins, in the order of the files and their entries:
// /a/{id} placed before /a/{id}.json takes /a/12.json with id 12.json. The result points into the
// table and is null when nothing fits.
const Route* RouteTable::Match(std::string_view path, std::map<std::string, std::string>& params) const {
  if (auto it = exact_.find(path); it != exact_.end()) return &routes_[it->second];
  for (const auto& route : routes_) {
    // Plain paths were settled by the lookup in exact_.
    if (route.path.find('{') == std::string::npos) continue;
    std::map<std::string, std::string> found;
    if (MatchPattern(route.path, path, found)) {
      // insert keeps names that are already there, so a value the caller put into params stays.
      params.insert(found.begin(), found.end());
      return &route;
    }
  }
  return nullptr;
}

// Compares the name exactly, unlike Family::Find. Callers must expect null, also for a test family
// that was dropped on loading.
const Family* RouteTable::FindFamily(std::string_view name) const {
  for (const auto& f : families_)
    if (f->name == name) return f.get();
  return nullptr;
}

}  // namespace loomserve

#pragma once
// The route table: record families and the routes over them, read from the files routes/<area>.json.
#include "EmbeddedData.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace loomserve {

enum class FieldType { String, Int, Double, Bool };

struct FieldDef {
  std::string name;  // JSON name as the client registers it
  FieldType type = FieldType::String;
  bool indexed = false;
  // Kept in a column of its own ("s_<name>"), copied from the document by triggers on every
  // write, so that scans, groupings and sorts read no JSON.
  bool stored = false;
};

struct StoreTexts;  // the SQL texts a record store makes of a family (RecordStore.h)

// A record family: one table of JSON documents, scoped by factory code.
struct Family {
  std::string name;          // table "f_<name>"
  std::string idField;       // field that carries the row id; empty when the documents have none
  std::string factoryField;  // field that carries the factory code; empty when the documents have none
  std::string secretField;   // stored only as a salted hash, always returned empty
  // When set, a stored secret is answered as this text (never the secret or its hash), an update
  // carrying it keeps the stored secret and an empty value removes it.
  std::string secretMarker;
  std::vector<std::string> transient;  // accepted but never stored (returned empty)
  std::vector<std::string> unique;     // unique within a factory
  std::vector<std::string> required;   // must be present and not empty when a record is stored
  std::vector<FieldDef> fields;
  std::vector<std::string> compound;  // one index over these fields, in this order (a covering index)
  // Indexed fields that pick out a few records of many (an order's records among a year's): a
  // query fixing one to a value reads through its own index.
  std::vector<std::string> selective;
  // Fields with an index in descending order (ties by id ascending): their newest-first pages
  // are read straight off the index, the last one too.
  std::vector<std::string> descending;
  // An index of the factory and the row id; a family never read in id order (the operation log,
  // read by its time) goes without it.
  bool idIndex = true;
  // Further indexes over these stored fields (and the row id) in this order, each named by its
  // fields: a query that fixes the first ones reads the rest from the index alone, and a grouping
  // by a leading part of one, in any order, needs no sort.
  std::vector<std::vector<std::string>> covering;

  // Field by name, case ignored (the client matches JSON names without regard to case).
  const FieldDef* Find(std::string_view name) const;
  bool IsTransient(std::string_view name) const;

  // Made once, by the first record store of the family.
  mutable std::once_flag storeTextsMade;
  mutable std::shared_ptr<const StoreTexts> storeTexts;
};

enum class HandlerKind { List, Count, Get, Insert, Update, Save, Delete, Replace, Values, Custom };
// Whether a generic kind writes records.
bool RecordKindWrites(HandlerKind kind);
enum class AuthKind { Token, None, Internal };
enum class BodyKind { ListRequest, Params, None, Upload };  // Upload: a multipart form up to the upload limit

// What a session must hold to use a route: only a valid login, the administrator (the
// client's rule: the "admin" account, "管理员" in the duty or isManager), a feature id of the
// user's permission scheme, a bit of the user's nOperatorPower, or any one of several of these.
// Administrators hold every feature and every operator bit. A duty right is held only by a user
// whose duty is exactly that text, administrator or not.
enum class RightKind { Login, Administrator, Feature, OperatorBit, AnyOf, Duty };
struct Right {
  RightKind kind = RightKind::Login;
  long long feature = 0;     // Feature: the feature id; OperatorBit: the bit's value (1, 2, 4 ...)
  std::vector<Right> anyOf;  // AnyOf: the alternatives, none of them Login or AnyOf
  std::string duty;          // Duty: the duty text
};

struct Route {
  std::string path;  // literal, or with "{name}" (one segment) and "{*name}" (the rest)
  HandlerKind kind = HandlerKind::Custom;
  std::string handler;             // custom kind: handler name
  const Family* family = nullptr;  // not owned; lives in the table
  AuthKind auth = AuthKind::Token;
  BodyKind body = BodyKind::ListRequest;
  std::map<std::string, std::string> query;               // parameter -> field for an exact filter
  std::map<std::string, std::vector<std::string>> fuzzy;  // parameter -> fields matched partly (any)
  // parameter -> value -> exact filters added when the parameter has that value
  std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> cases;
  std::set<std::string> ignore;  // body parameters accepted without effect
  std::string key;               // delete/get by this field instead of the id
  std::string field;             // values kind: the field returned
  std::string order;             // default sort field (else the row id)
  bool replyRecord = false;      // insert/update/save answer the record instead of its id
  Right right;                   // what the session must hold
  bool rightDeclared = false;    // "right" was given (every writing route must give it)
  bool test = false;             // kept only with the test routes
  // Without the right, a user may still act on their own account: an update of their own
  // record that changes only these fields, or (ownParam) a request whose parameter names
  // their own login id.
  std::vector<std::string> ownFields;
  std::string ownParam;
  // A rule of the service checked after the right (StaffRules.h); a route with one may declare
  // "login" as its right.
  std::string rule;
  std::string source;  // the file that defines the route
};

class RouteTable {
 public:
  // Reads the files as one table: the families of every file first, then the routes in the
  // order of the files. Throws std::runtime_error naming the file and the fault when they do not
  // describe a valid table; a family or a route path that two entries define is such a fault.
  // Families and routes marked "test" are kept only when withTestRoutes is set.
  static RouteTable Parse(std::span<const JsonFile> files, bool withTestRoutes);
  // One text, reported as "routes.json".
  static RouteTable Parse(std::string_view json, bool withTestRoutes);

  // The route for a path; fills params from the pattern's placeholders.
  const Route* Match(std::string_view path, std::map<std::string, std::string>& params) const;
  const Family* FindFamily(std::string_view name) const;
  const std::vector<std::unique_ptr<Family>>& Families() const { return families_; }
  const std::vector<Route>& Routes() const { return routes_; }

  // Throws std::runtime_error naming the route when a route that writes (writes(route)) declares
  // no right, or only "login" without being one of the writes every user makes.
  void CheckWriteRights(const std::function<bool(const Route&)>& writes) const;

 private:
  std::vector<std::unique_ptr<Family>> families_;
  std::vector<Route> routes_;
  std::map<std::string, size_t, std::less<>> exact_;  // literal path -> route index
};

}  // namespace loomserve

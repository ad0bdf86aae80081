#pragma once
// Filters, sort and paging of list requests, checked against a family's fields.
#include "RouteTable.h"

#include <rapidjson/document.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace loomserve {

// How an exact condition compares: equal; not equal (a missing field differs from any value
// but the empty one); on or after / on or before a day "%Y-%m-%d" (the first ten characters);
// at least / below the value as it stands (an index on the field serves these).
// Equal: an empty value (0, "") also matches a missing field; Same: only that value, so that
// the field's index serves the order of the rows.
enum class Compare { Equal, NotEqual, DayFrom, DayTo, AtLeast, Below, Same };

struct Condition {
  const FieldDef* field = nullptr;   // a field of the family (never request text)
  bool fuzzy = false;                // partial text match, else equality
  Compare compare = Compare::Equal;  // exact conditions only
  std::string text;                  // fuzzy: the text; exact string: the value
  long long integer = 0;             // exact int/bool
  double real = 0;                   // exact double
};

struct RecordQuery {
  std::vector<std::vector<Condition>> groups;  // all groups hold; within a group any condition
  const FieldDef* sortField = nullptr;         // null: by row id
  bool descending = false;
  std::optional<long long> limit;
  long long offset = 0;
};

// A JSON text or number as text (reals with 17 significant digits); nothing for other kinds.
std::optional<std::string> ScalarText(const rapidjson::Value& value);

// A condition on a known field; throws RequestError for an unknown field or a value that does
// not fit the field's type.
Condition MakeCondition(const Family& family, std::string_view field, const std::string& value, bool fuzzy);
void AddCondition(RecordQuery& query, Condition condition);

// The SQL of an exact condition on `expr` (the field's column or JSON expression), with one
// parameter for its value. A missing field matches the empty value (0 for numbers); a match on
// any other value is a plain equality, which an index on the expression serves.
std::string ExactMatchSql(const Condition& condition, const std::string& expr);

struct ListBody {
  std::vector<const FieldDef*> statistics;  // fields whose totals go into data2
};

// Reads the list-request body (fuzzymatchMap, exactMatchMap, sortMap, statisticsMap and nFlag1)
// into the query. Values in the maps are texts (numbers are taken as their text). Any other
// member, an unknown field, a bad sort direction or a value of the wrong kind throws RequestError.
ListBody ReadListBody(const rapidjson::Value& body, const Family& family, RecordQuery& query);

// nPage (from 1) and nSize from the query parameters; nothing when both are absent.
void ReadPaging(const std::string* page, const std::string* size, RecordQuery& query);

}  // namespace loomserve

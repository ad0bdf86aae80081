/*
 * Turns the JSON body and paging texts of a list request into a RecordQuery, and renders exact
 * conditions as SQL. Map values become text first, then MakeCondition resolves the field name
 * through the family and parses the text by the field's type. The SQL is built from an expression
 * the caller supplies and a ? placeholder, so request values never enter it. Bad input raises
 * RequestError, which can leave the query partly filled, so a caller should drop it then.
 */
#include "ListQuery.h"

#include "Envelope.h"
#include "Text.h"

#include <cmath>
#include <cstdlib>

namespace loomserve {

namespace {
constexpr long long kMaxPageSize = 100000;

std::string ListMemberText(const rapidjson::Value& value, const std::string& where) {
  if (auto text = ScalarText(value)) return *text;
  throw RequestError(where + " 的值必须是文本");
}

const rapidjson::Value& MapMember(const rapidjson::Value& body, const char* name) {
  // Static because callers get a reference: an absent map reads as an empty object that outlives
  // the call.
  static const rapidjson::Value empty(rapidjson::kObjectType);
  auto it = body.FindMember(name);
  if (it == body.MemberEnd()) return empty;
  if (!it->value.IsObject()) throw RequestError(std::string(name) + " 必须是对象");
  return it->value;
}
}  // namespace

std::optional<std::string> ScalarText(const rapidjson::Value& value) {
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  // Integers go first to keep every digit; as a double, 9007199254740993 would come back as
  // 9007199254740992.
  if (value.IsInt64()) return std::to_string(value.GetInt64());
  if (value.IsNumber()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value.GetDouble());
    return std::string(buffer);
  }
  // true, false, null, arrays and objects end here, so a map value of these kinds is refused.
  return std::nullopt;
}

Condition MakeCondition(const Family& family, std::string_view fieldName, const std::string& value, bool fuzzy) {
  const FieldDef* field = family.Find(fieldName);
  if (!field) throw RequestError("未知字段: " + std::string(fieldName));
  if (field->name == family.secretField) throw RequestError("不能按此字段查询: " + field->name);
  Condition c;
  c.field = field;
  c.fuzzy = fuzzy;
  // A fuzzy condition keeps its raw text even on a number field, so "12" is neither trimmed nor
  // parsed.
  if (fuzzy || field->type == FieldType::String) {
    c.text = value;
    return c;
  }
  std::string trimmed = Trim(value);
  if (field->type == FieldType::Double) {
    char* end = nullptr;
    c.real = std::strtod(trimmed.c_str(), &end);
    // For empty text strtod stops at the terminator, just as after a full parse, hence the
    // separate empty test. "1.5x" fails on the leftover x, and "nan" or "1e999" on the finite
    // test.
    if (trimmed.empty() || *end != '\0' || !std::isfinite(c.real))
      throw RequestError("字段 " + field->name + " 的值无效: " + value);
    return c;
  }
  auto integer = ParseInteger(trimmed);
  if (!integer) throw RequestError("字段 " + field->name + " 的值无效: " + value);
  c.integer = *integer;
  return c;
}

// Each condition gets a group of its own, so it must hold together with the others.
void AddCondition(RecordQuery& query, Condition condition) { query.groups.push_back({std::move(condition)}); }

std::string ExactMatchSql(const Condition& condition, const std::string& expr) {
  switch (condition.compare) {
    case Compare::DayFrom:
      return "substr(CAST(" + expr + " AS TEXT), 1, 10) >= ?";
    case Compare::DayTo:
      // Cutting to ten characters makes the end day inclusive: "2024-03-05 17:20" becomes
      // "2024-03-05", which is <= that day, while the full text would sort after it.
      return "substr(CAST(" + expr + " AS TEXT), 1, 10) <= ?";
    case Compare::NotEqual:
      return "(" + expr + " IS NULL OR " + expr + " <> ?)";
    case Compare::AtLeast:
      return expr + " >= ?";
    case Compare::Below:
      return expr + " < ?";
    case Compare::Same:
      return expr + " = ?";
    case Compare::Equal:
      break;
  }
  bool empty = condition.field->type == FieldType::String   ? condition.text.empty()
               : condition.field->type == FieldType::Double ? condition.real == 0
                                                            : condition.integer == 0;
  // The parentheses keep the OR together when the caller joins this with AND. There is still one
  // placeholder, as in the other forms.
  if (empty) return "(" + expr + " = ? OR " + expr + " IS NULL)";
  return expr + " = ?";
}

ListBody ReadListBody(const rapidjson::Value& body, const Family& family, RecordQuery& query) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  // Unknown members are refused before anything is added to the query.
  for (const auto& m : body.GetObject()) {
    std::string_view name(m.name.GetString(), m.name.GetStringLength());
    if (name == "fuzzymatchMap" || name == "exactMatchMap" || name == "sortMap" || name == "statisticsMap") continue;
    if (name == "nFlag1") {
      if (!m.value.IsInt()) throw RequestError("nFlag1 必须是整数");
      continue;  // a quick filter of some pages; the families here have none
    }
    throw RequestError("未知的请求成员: " + std::string(name));
  }
  for (const auto& m : MapMember(body, "fuzzymatchMap").GetObject()) {
    std::string value = ListMemberText(m.value, m.name.GetString());
    // Empty fuzzy text means no filter, whereas an empty exact value on a string field is kept and
    // matches empty or missing fields.
    if (!value.empty()) AddCondition(query, MakeCondition(family, m.name.GetString(), value, true));
  }
  for (const auto& m : MapMember(body, "exactMatchMap").GetObject())
    AddCondition(query, MakeCondition(family, m.name.GetString(), ListMemberText(m.value, m.name.GetString()), false));

  const auto& sort = MapMember(body, "sortMap");
  // RecordQuery holds a single sort field, so a second member would overwrite the first.
  if (sort.MemberCount() > 1) throw RequestError("sortMap 最多一个成员");
  for (const auto& m : sort.GetObject()) {
    const FieldDef* field = family.Find(m.name.GetString());
    if (!field || field->name == family.secretField) throw RequestError("未知字段: " + std::string(m.name.GetString()));
    std::string direction = AsciiLower(ListMemberText(m.value, m.name.GetString()));
    if (direction != "a" && direction != "d") throw RequestError("排序方向必须是 a 或 d");
    query.sortField = field;
    query.descending = direction == "d";
  }

  ListBody out;
  for (const auto& m : MapMember(body, "statisticsMap").GetObject()) {
    const FieldDef* field = family.Find(m.name.GetString());
    if (!field) throw RequestError("未知字段: " + std::string(m.name.GetString()));
    if (field->type != FieldType::Int && field->type != FieldType::Double)
      throw RequestError("不能统计非数字字段: " + field->name);
    // The sum type number selects how the grid shows the total; every kind is a sum here.
    if (!ParseInteger(Trim(ListMemberText(m.value, field->name))))
      throw RequestError("统计类型必须是数字: " + field->name);
    out.statistics.push_back(field);
  }
  return out;
}

void ReadPaging(const std::string* page, const std::string* size, RecordQuery& query) {
  if (!page && !size) return;
  if (!page || !size) throw RequestError("nPage 与 nSize 须同时给出");
  auto p = ParseInteger(Trim(*page));
  auto s = ParseInteger(Trim(*size));
  if (!p || *p < 1 || *p > 1000000000) throw RequestError("nPage 无效: " + *page);
  if (!s || *s < 1 || *s > kMaxPageSize) throw RequestError("nSize 无效: " + *size);
  query.limit = *s;
  // Page 3 of size 20 skips 40 rows. With both upper bounds checked above, the product stays below
  // 10^14 and cannot overflow.
  query.offset = (*p - 1) * *s;
}

}  // namespace loomserve

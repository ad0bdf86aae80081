/*
 * Turns a request's query parameters into text, integers and flags, all through ParamText, so a
 * value of only blanks counts as absent everywhere.
 */
#include "QueryParams.h"

#include "Envelope.h"
#include "Text.h"

namespace loomserve {

std::string ParamText(Context& c, const char* name) {
  const std::string* value = c.Param(name);
  return value ? Trim(*value) : "";
}

std::string NeedParam(Context& c, const char* name) {
  std::string text = ParamText(c, name);
  if (text.empty()) throw RequestError(std::string("缺少 ") + name);
  return text;
}

std::optional<long long> ParamInt(Context& c, const char* name) {
  const std::string text = ParamText(c, name);
  if (text.empty()) return std::nullopt;
  auto number = ParseInteger(text);
  if (!number) throw RequestError(std::string(name) + " 必须是整数");
  return number;
}

// The fallback stands in only for an absent or blank value; text that is no integer still throws
// from ParamInt.
long long ParamIntOr(Context& c, const char* name, long long fallback) { return ParamInt(c, name).value_or(fallback); }

long long NeedParamInt(Context& c, const char* name) {
  auto value = ParamInt(c, name);
  if (!value) throw RequestError(std::string("缺少 ") + name);
  return *value;
}

// Any nonzero number, -1 included, is on; a word such as "true" throws rather than reading as off.
bool ParamFlag(Context& c, const char* name) { return ParamIntOr(c, name, 0) != 0; }

std::string IntText(long long value) { return std::to_string(value); }

}  // namespace loomserve

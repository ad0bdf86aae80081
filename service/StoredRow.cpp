/*
 * Looks a member up by name and checks its type before reading it, so a wrong type reads like
 * absence: a number stored as text gives 0 from Int.
 */
#include "StoredRow.h"

namespace loomserve {

std::string Row::Text(const char* name) const {
  auto it = doc.FindMember(name);
  return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

long long Row::Int(const char* name) const {
  auto it = doc.FindMember(name);
  return it != doc.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

double Row::Real(const char* name) const {
  auto it = doc.FindMember(name);
  return it != doc.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

}  // namespace loomserve

#pragma once
// Query parameters of a request, read the same way by every handler.
#include "Service.h"

#include <optional>
#include <string>

namespace loomserve {

// A query parameter with blanks trimmed; empty when it is absent.
std::string ParamText(Context& c, const char* name);
// The parameter, RequestError when it is absent or empty.
std::string NeedParam(Context& c, const char* name);
// An integer parameter; nothing when it is absent or empty, RequestError when it is no integer.
std::optional<long long> ParamInt(Context& c, const char* name);
long long ParamIntOr(Context& c, const char* name, long long fallback);
// An integer parameter that must be there.
long long NeedParamInt(Context& c, const char* name);
// An integer parameter read as a switch: absent or 0 is off.
bool ParamFlag(Context& c, const char* name);
std::string IntText(long long value);

}  // namespace loomserve

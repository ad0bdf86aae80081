#pragma once
// The rules of the staff and permission-scheme writes that a right alone does not say, named by
// a route's "rule" and checked after its right, before its handler: who may change whom, which
// scheme a user may hand out, the login id's characters, a login's password, the fixed schemes.
// A refusal is 100409 with its reason and stores nothing.
#include <string_view>

namespace loomserve {

struct Context;

// Whether a route table's "rule" names one of the rules below.
bool IsKnownRouteRule(std::string_view rule);
// Runs the route's rule (none: nothing). A rename or delete of a scheme also moves the staff that
// name it, in the request's transaction.
void CheckRouteRule(Context& c);

}  // namespace loomserve

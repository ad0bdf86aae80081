#pragma once
// The factory's operation log: one entry for every successful write through the route table,
// stored in the request's own transaction, and the routes that count and page it.
#include "Service.h"

namespace loomserve {

// After a writing route succeeded, before its commit: appends the entry of the write (the
// family's caption, the kind of change, the record's code or id, a short description without any
// secret value, the time and the session's login id). Test routes and sessionless requests
// write none.
void AppendOperationLog(Context& c, const Reply& reply);

// The table where the entries wait before they join the log (made when missing).
void EnsureOperationLogTables(Connection& connection);

void RegisterOperationLogHandlers(CustomHandlers& handlers);

}  // namespace loomserve

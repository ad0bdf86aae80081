// The reply check of every request: time-outs in a row, HTTP 400, and the
// session-expired round on HTTP 401.
#pragma once

#include <cstdint>

#include "CString.h"

// Judges a transport result; TRUE when it passes.
//  - A time-out is counted with the time-outs in a row before it. The first
//    three are only logged ("checktkovertime:" and the count) and pass; from
//    the fourth in a row the tip "网络异常-28" is shown and the check fails.
//  - HTTP 400: the tip "服务器异常-400"; fails.
//  - HTTP 401: UM_SESSION_EXPIRED goes to the main window (through the
//    session-expired sender) and the check fails. When the main window
//    renewed the session (it set g_bSessionRenewed), *pbSessionRenewed is set
//    and g_bSessionRenewed cleared.
//  - Any other result resets the count of time-outs and passes.
// "Passes" only means no message: a request whose transport failed fails.
BOOL HttpCheckReply(const CString& reply, int result, BOOL* pbSessionRenewed = nullptr);

// The check as the request helpers run it. `generation` is the session
// generation when the request was sent: a 401 after a renewal that happened
// meanwhile does not renew again, it just asks for the resend. Without
// allowRenewal (the login requests, the resend) a 401 only fails.
BOOL HttpCheckReplyFor(int result, std::uint64_t generation, bool allowRenewal, bool* sessionRenewed);

// The count of time-outs in a row (for tests and diagnostics).
int HttpTimeoutsInRow();
void HttpResetTimeoutCount();

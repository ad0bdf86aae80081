// Requests sent side by side: each waits on the service at the same time as the others, and
// reads its reply on a thread of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

// At most this many of the requests run at once.
inline constexpr std::size_t kHttpSideBySideLimit = 4;

// Runs each request (a call of the request helpers, TRUE when it went through) on a thread of
// its own, at most kHttpSideBySideLimit at once, and returns when every one is done: TRUE when
// all went through. `meanwhile`, when given, runs on the calling thread while they are under way.
// On the UI thread the wait is a transfer's (the window keeps drawing, no input reaches it). The
// tips the requests raise are then shown on the calling thread in the requests' order, and the
// calling thread's last reply status is that of the first request that did not go through, else
// of the last one. An exception of a request, or else of `meanwhile`, is thrown again here.
bool HttpRunSideBySide(std::span<const std::function<bool()>> requests, const std::function<void()>& meanwhile = {});

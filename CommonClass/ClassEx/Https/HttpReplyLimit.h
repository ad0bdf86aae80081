// The largest service reply the request layer takes: a longer one is refused with a clear
// message instead of growing without bound.
#pragma once

#include <cstddef>

inline constexpr std::size_t kHttpMaxReplyBytes = std::size_t{256} << 20;
// The transport result of a reply refused for its size (its text is dropped).
inline constexpr int HTTP_RESULT_REPLY_TOO_LARGE = -23;

// Sets the limit (0: kHttpMaxReplyBytes), for tests.
void SetHttpMaxReplyBytes(std::size_t bytes);

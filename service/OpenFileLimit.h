// Many connections at once need as many descriptors: the soft limit (often 1024) is raised to
// the hard one, which any process may do.
#pragma once

#include <sys/resource.h>

namespace loomserve {

inline void RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace loomserve

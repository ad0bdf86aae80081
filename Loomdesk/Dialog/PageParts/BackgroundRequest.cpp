/*
 * Keeps one atomic counter for the whole program, created on first use.
 */
#include "BackgroundRequest.h"

namespace backgroundrequest {

std::atomic<int>& Running() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace backgroundrequest

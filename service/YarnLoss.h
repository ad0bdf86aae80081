// The yarn loss rate of the loss reports and of the yarn a worker drew for an order.
#pragma once

#include <cmath>

namespace loomserve {

// (drawn - returned - used) / (drawn - returned), as a fraction: the yarn kept after the returns
// that did not come back as pieces. 0 without drawn yarn or with nothing kept.
inline double YarnLossFraction(double drawn, double returned, double used) {
  const double kept = drawn - returned;
  if (drawn <= 0 || std::fabs(kept) < 0.00005) return 0.0;
  return (kept - used) / kept;
}

}  // namespace loomserve

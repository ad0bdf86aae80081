// A factory's year in a loomserve, for the benchmarks that list: the year seed's parts, each the
// query of one POST /basic/test/seed/year, written into a loomserve before its first
// measurement. Seed before logging in: the loomserve may be restarted on the seeded data.
#pragma once

#include <string>
#include <vector>

namespace loomserve::testing {

class LoomserveProcess;

// A mid-size factory's year (30,000 orders, 300,000 send/receive records, 90,000 tickets) in
// three parts of a third each, every part large enough for the seed's bulk load.
// LOOMDESK_BENCH_YEAR_PARTS seeds fewer of them (a smaller year, for short runs).
std::vector<std::string> MidSizeYear();

// Writes the parts into the server's store, in order; throws std::runtime_error naming the part
// that failed and the reply.
void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts);

}  // namespace loomserve::testing

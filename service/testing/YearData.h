// A factory's year in a loomserve, for the benchmarks that list: the year seed's parts, each the
// query of one POST /basic/test/seed/year, written into a loomserve before its first
// measurement. Seed before logging in: the loomserve is restarted on the seeded data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace loomserve::testing {

class LoomserveProcess;

// What a year holds beyond its usual shape.
struct YearShape {
  long long records = 300000;  // send/receive records (500,000 for a busy year)
  bool tickets = true;         // the tickets and their garment labels
};

// A mid-size factory's year (200 workers, 30,000 orders, 300,000 send/receive records, 90,000
// tickets with 300,000 of their labels, 20,000 income entries, 30,000 yarn movements and 10,000
// reworks) in three parts of a third each, every part large enough for the seed's bulk load; the
// workers come with the first part. LOOMDESK_BENCH_YEAR_PARTS seeds fewer of them (a smaller
// year, for short runs).
std::vector<std::string> MidSizeYear(const YearShape& shape = {});

// Writes the parts into the server's store, in order; throws std::runtime_error naming the part
// that failed and the reply.
void SeedYearParts(LoomserveProcess& server, const std::vector<std::string>& parts);

// The parts in the server's store as SeedYearParts writes them into a new loomserve, from a copy
// of its data folder kept under `cacheRoot` by the first program that seeded them today with this
// version of the seed (the server is restarted on the copy). Programs running at once build one
// copy between them; a copy is whole or not there. The server must hold nothing but its start's
// data.
void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts,
                  const std::filesystem::path& cacheRoot);
// The same under bench-years/ of LOOMDESK_BINARY_DIR, or of the build folder without it.
void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts);

}  // namespace loomserve::testing

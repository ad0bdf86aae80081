/*
 * Holds counts under one mutex, all of them belonging to a single generation; both calls compare
 * the caller's generation with the live write counter before they touch the map.
 */
#include "RecordStoreCounts.h"

namespace loomserve {

std::optional<long long> RecordCounts::Find(const std::string& key, std::uint64_t generation) const {
  std::lock_guard lock(mutex_);
  if (generation != generation_ || generation != writes_.load()) return std::nullopt;
  const auto found = counts_.find(key);
  if (found == counts_.end()) return std::nullopt;
  return found->second;
}

// At 256 entries the whole map is emptied, even when the key is already in it.
void RecordCounts::Keep(const std::string& key, std::uint64_t generation, long long count) {
  std::lock_guard lock(mutex_);
  if (generation != writes_.load()) return;
  // Counts of an earlier generation answer nothing any more.
  if (generation != generation_ || counts_.size() >= kMostKept) counts_.clear();
  generation_ = generation;
  counts_.insert_or_assign(key, count);
}

}  // namespace loomserve

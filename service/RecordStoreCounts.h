#pragma once
// The counts of record queries, kept between requests while nothing is written: a page of a
// counted query in its later half is read from the end of its order instead of skipping the
// records before it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace loomserve {

class RecordCounts {
 public:
  // writes: the number of committed writes (Service::WriteGeneration), read on every call.
  explicit RecordCounts(const std::atomic<std::uint64_t>& writes) : writes_(writes) {}
  RecordCounts(const RecordCounts&) = delete;
  RecordCounts& operator=(const RecordCounts&) = delete;

  // The count kept under the key by a request of this generation, while nothing is written.
  std::optional<long long> Find(const std::string& key, std::uint64_t generation) const;
  // Keeps a count a request of this generation made, unless something was written since.
  void Keep(const std::string& key, std::uint64_t generation, long long count);

 private:
  static constexpr std::size_t kMostKept = 256;

  const std::atomic<std::uint64_t>& writes_;
  mutable std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, long long> counts_;
};

}  // namespace loomserve

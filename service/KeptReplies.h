#pragma once
// Replies of reading record routes, kept between requests while nothing is written: the same
// request of the same session is answered again without reading the store. The key holds all
// the reply depends on besides the store (route, parameters, body, session); a write moves the
// generation on, and every kept reply of an earlier one answers nothing any more. So does a
// change of the store's log, which another process's write (a password reset) makes too.
#include "Database.h"
#include "Envelope.h"
#include "Sessions.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace loomserve {

class KeptReplies {
 public:
  // writes: the number of committed writes (Service::WriteGeneration), read on every call.
  explicit KeptReplies(const std::atomic<std::uint64_t>& writes) : writes_(writes) {}
  KeptReplies(const KeptReplies&) = delete;
  KeptReplies& operator=(const KeptReplies&) = delete;

  static std::string KeyOf(std::string_view routePath, const std::map<std::string, std::string>& params,
                           std::string_view body, const Session& session);

  // The reply kept under the key by a request of this generation and log, its time made afresh.
  std::optional<Reply> Find(const std::string& key, std::uint64_t generation, const Database::LogStamp& log) const;
  // Keeps a successful reply a request of this generation made, the log as it found it before
  // reading, unless something was written since.
  void Keep(std::string key, std::uint64_t generation, const Database::LogStamp& log, const Reply& reply);

 private:
  static constexpr std::size_t kMostKept = 512;
  static constexpr std::size_t kMostBytes = 32u << 20;
  static constexpr std::size_t kLargestReply = 1u << 20;

  struct Kept {
    Reply reply;
    std::size_t timeAt = 0;  // the envelope's time text within the body
    std::size_t timeLength = 0;
  };

  const std::atomic<std::uint64_t>& writes_;
  mutable std::mutex mutex_;
  std::uint64_t generation_ = 0;
  Database::LogStamp log_;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const Kept>> kept_;
};

}  // namespace loomserve

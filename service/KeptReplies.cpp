/*
 * Answers repeated reads from memory. Find looks up a key built by KeyOf, and Keep stores a
 * finished reply under such a key. Both compare the caller's generation with writes_, and Find
 * also compares the log stamp, so one committed write makes the whole map stale at once. The map,
 * its byte count and both stamps are touched only under mutex_.
 */
#include "KeptReplies.h"

#include "Text.h"

namespace loomserve {

namespace {
constexpr std::string_view kTimeMember = "\"time\":\"";
// The envelope's head: code, mesg, then time.
constexpr std::size_t kHeadLength = 200;

// Each part is closed by a separator no text of it holds.
void AppendPart(std::string& key, std::string_view part) {
  key += part;
  key += '\0';
}
}  // namespace

std::string KeptReplies::KeyOf(std::string_view routePath, const std::map<std::string, std::string>& params,
                               std::string_view body, const Session& session) {
  std::string key;
  std::size_t size = routePath.size() + body.size() + session.factory.size() + session.loginId.size() + 32;
  for (const auto& [name, value] : params) size += name.size() + value.size() + 2;
  key.reserve(size);
  AppendPart(key, routePath);
  AppendPart(key, std::to_string(session.userId));
  AppendPart(key, session.factory);
  AppendPart(key, session.loginId);
  // The count fixes where the parameters end; without it a body holding NULs could read as further
  // parameters, and two requests could share a key.
  key += std::to_string(params.size());
  key += '\0';
  for (const auto& [name, value] : params) {
    AppendPart(key, name);
    AppendPart(key, value);
  }
  key += body;  // last: it may hold any byte
  return key;
}

std::optional<Reply> KeptReplies::Find(const std::string& key, std::uint64_t generation,
                                       const Database::LogStamp& log) const {
  // The shared pointer keeps the entry alive after unlocking, so the body is copied outside the
  // lock even if Keep clears the map meanwhile.
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || generation != writes_.load() || log != log_) return std::nullopt;
    const auto found = kept_.find(key);
    if (found == kept_.end()) return std::nullopt;
    kept = found->second;
  }
  Reply reply = kept->reply;
  const std::string now = NowText();
  if (now.size() == kept->timeLength)
    reply.body.replace(kept->timeAt, kept->timeLength, now);
  else
    reply.body = reply.body.substr(0, kept->timeAt) + now + reply.body.substr(kept->timeAt + kept->timeLength);
  return reply;
}

void KeptReplies::Keep(std::string key, std::uint64_t generation, const Database::LogStamp& log, const Reply& reply) {
  if (!reply.success || !reply.filePath.empty() || reply.body.size() > kLargestReply) return;
  // Only an envelope whose time can be made afresh.
  const std::size_t member = std::string_view(reply.body).substr(0, kHeadLength).find(kTimeMember);
  if (member == std::string_view::npos) return;
  auto kept = std::make_shared<Kept>();
  kept->timeAt = member + kTimeMember.size();
  const std::size_t end = reply.body.find('"', kept->timeAt);
  if (end == std::string::npos) return;
  kept->timeLength = end - kept->timeAt;
  kept->reply = reply;
  const std::size_t bytes = key.size() + reply.body.size();
  std::lock_guard lock(mutex_);
  // A write committed while the reply was being made may have outdated it.
  if (generation != writes_.load()) return;
  // Replies of an earlier generation answer nothing any more.
  if (generation != generation_ || log != log_ || kept_.size() >= kMostKept || bytes_ + bytes > kMostBytes) {
    // A full map is emptied whole too: a call that finds 512 replies clears them and keeps its own
    // alone.
    kept_.clear();
    bytes_ = 0;
  }
  generation_ = generation;
  log_ = log;
  auto [at, added] = kept_.insert_or_assign(std::move(key), std::move(kept));
  // A key kept again replaces its entry and is counted once.
  if (added) bytes_ += bytes;
}

}  // namespace loomserve

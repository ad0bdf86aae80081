/*
 * Holds login sessions in memory under the SHA-256 of their token, and locks accounts for growing
 * times after repeated failed logins. Open hands out a token, Touch extends it, and Close,
 * CloseUser or expiry ends it. ends_ rises when sessions end, so StillValid can confirm an earlier
 * Touch without taking the mutex.
 */
#include "Sessions.h"

#include "Crypto.h"

#include <algorithm>

namespace loomserve {

std::string Sessions::Open(const Session& session) {
  std::string token = RandomToken(32);
  std::lock_guard lock(mutex_);
  auto now = NowLocked();
  PurgeLocked(now);
  entries_[Sha256Hex(token)] = Entry{session, now + ttl_};
  return token;
}

std::optional<Session> Sessions::Touch(const std::string& token, Stamp* stamp) {
  // Matches the length Open asks for; a change there must be made here too.
  if (token.size() != 32) return std::nullopt;
  std::string key = Sha256Hex(token);
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  auto now = NowLocked();
  if (it->second.expires <= now) {
    entries_.erase(it);
    ++ends_;
    return std::nullopt;
  }
  it->second.expires = now + ttl_;
  if (stamp) *stamp = Stamp{ends_.load(), it->second.expires};
  return it->second.session;
}

// Any ending makes the earlier stamps stale, which costs their holders no more than another Touch.
bool Sessions::StillValid(const Stamp& stamp) {
  // A session that ends counts in ends_ only after it is gone; the clock is moved on likewise.
  return stamp.ends == ends_.load() && NowLocked() < stamp.expires;
}

void Sessions::Close(const std::string& token) {
  std::lock_guard lock(mutex_);
  entries_.erase(Sha256Hex(token));
  ++ends_;
}

void Sessions::CloseUser(const std::string& factory, long long userId, const std::string& keepToken) {
  // An empty keepToken matches no stored key, so all sessions of the user end.
  std::string keep = keepToken.empty() ? std::string() : Sha256Hex(keepToken);
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.session.factory == factory && it->second.session.userId == userId && it->first != keep)
      it = entries_.erase(it);
    else
      ++it;
  }
  ++ends_;
}

void Sessions::AdvanceClock(Clock::duration by) {
  std::lock_guard lock(mutex_);
  shift_ += by.count();
  ++ends_;
}

Sessions::Clock::duration Sessions::ClockShift() {
  std::lock_guard lock(mutex_);
  return Clock::duration(shift_.load());
}

// The caller holds mutex_. Works at most once a minute; Touch refuses an expired session that is
// still waiting here.
void Sessions::PurgeLocked(Clock::time_point now) {
  if (now < nextPurge_) return;
  nextPurge_ = now + std::chrono::minutes(1);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.expires <= now) {
      it = entries_.erase(it);
      ++ends_;
    } else
      ++it;
  }
  // An account that has been quiet for a while starts over.
  for (auto it = failures_.begin(); it != failures_.end();) {
    const Failures& f = it->second;
    if (f.lockedUntil + kLongestLock <= now && f.windowStart + kLoginWindow + kLongestLock <= now)
      it = failures_.erase(it);
    else
      ++it;
  }
}

std::optional<std::chrono::seconds> Sessions::LoginLocked(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(account);
  auto now = NowLocked();
  if (it == failures_.end() || it->second.lockedUntil <= now) return std::nullopt;
  // Rounded up, so 0.2 s left is reported as 1 and not as 0.
  return std::chrono::ceil<std::chrono::seconds>(it->second.lockedUntil - now);
}

void Sessions::LoginFailed(const std::string& account) {
  std::lock_guard lock(mutex_);
  auto now = NowLocked();
  PurgeLocked(now);
  Failures& f = failures_[account];
  if (f.count == 0 || f.windowStart + kLoginWindow <= now) {
    f.count = 0;
    f.windowStart = now;
  }
  if (++f.count < kLoginFailures) return;
  // Each further lock doubles: locks 0 gives kFirstLock, 3 gives eight times that. The shift stops
  // at 10, a factor of 1024, so it cannot overflow, and kLongestLock caps the result.
  auto length = kFirstLock * (1LL << std::min(f.locks, 10));
  f.lockedUntil = now + std::min<std::chrono::seconds>(length, kLongestLock);
  ++f.locks;
  f.count = 0;
}

// Also forgets the number of locks, so the next one starts at kFirstLock again.
void Sessions::LoginSucceeded(const std::string& account) {
  std::lock_guard lock(mutex_);
  failures_.erase(account);
}

}  // namespace loomserve

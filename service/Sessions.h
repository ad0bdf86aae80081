#pragma once
// Session tokens: issued at login, checked on every request, expired after an idle time.
// They live in memory only, so a restart ends every session (the client logs in again on 401).
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace loomserve {

struct Session {
  long long userId = 0;  // row id of the user record
  std::string factory;   // factory code the session is scoped to
  std::string loginId;   // the user's cUserID
};

class Sessions {
 public:
  using Clock = std::chrono::steady_clock;
  using TimeSource = std::function<Clock::time_point()>;
  // Time comes from `now`: the steady clock, or a test's own.
  explicit Sessions(std::chrono::seconds ttl, TimeSource now = Clock::now) : ttl_(ttl), now_(std::move(now)) {}

  // When a session was found valid: it stays valid while no session has ended since and its
  // idle time has not run out.
  struct Stamp {
    unsigned long long ends = 0;
    Clock::time_point expires;
  };

  std::string Open(const Session& session);
  // The session of a valid token, its idle time restarted; nothing for unknown or expired ones.
  std::optional<Session> Touch(const std::string& token, Stamp* stamp = nullptr);
  // Whether the session stamped is valid still, without hashing its token again.
  bool StillValid(const Stamp& stamp);
  void Close(const std::string& token);
  // Ends every session of the user but the one of keepToken (when given).
  void CloseUser(const std::string& factory, long long userId, const std::string& keepToken = {});
  // Moves this table's time on, so that a test can let sessions expire without waiting.
  void AdvanceClock(Clock::duration by);
  // How far AdvanceClock moved time on (other clocks of loomserve follow it).
  Clock::duration ClockShift();

  // Wrong passwords per account: after kLoginFailures within kLoginWindow the account's logins
  // are refused for kFirstLock, twice as long at each further lock, up to kLongestLock.
  static constexpr int kLoginFailures = 5;
  static constexpr std::chrono::seconds kLoginWindow{300};
  static constexpr std::chrono::seconds kFirstLock{30};
  static constexpr std::chrono::seconds kLongestLock{900};
  // How long logins of the account stay refused; nothing when they are not.
  std::optional<std::chrono::seconds> LoginLocked(const std::string& account);
  void LoginFailed(const std::string& account);
  void LoginSucceeded(const std::string& account);

 private:
  struct Entry {
    Session session;
    Clock::time_point expires;
  };
  void PurgeLocked(Clock::time_point now);
  Clock::time_point NowLocked() const { return now_() + Clock::duration(shift_.load()); }

  std::chrono::seconds ttl_;
  TimeSource now_;
  std::mutex mutex_;
  // Changed under mutex_; read without it by StillValid, which every request asks.
  std::atomic<Clock::rep> shift_{0};                // how far AdvanceClock moved time on
  std::atomic<unsigned long long> ends_{0};         // sessions ended (or time moved on) so far
  std::unordered_map<std::string, Entry> entries_;  // key: SHA-256 of the token
  Clock::time_point nextPurge_{};

  struct Failures {
    int count = 0;  // wrong passwords since windowStart
    Clock::time_point windowStart;
    int locks = 0;  // locks so far (each one doubles the next)
    Clock::time_point lockedUntil;
  };
  std::unordered_map<std::string, Failures> failures_;  // key: factory and login id
};

}  // namespace loomserve

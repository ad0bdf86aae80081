#pragma once
// Session tokens: issued at login, checked on every request, expired after an idle time.
// They live in memory only, so a restart ends every session (the client logs in again on 401).
#include <chrono>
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
    explicit Sessions(std::chrono::seconds ttl) : ttl_(ttl) {}

    std::string Open(const Session& session);
    // The session of a valid token, its idle time restarted; nothing for unknown or expired ones.
    std::optional<Session> Touch(const std::string& token);
    void Close(const std::string& token);
    void CloseUser(const std::string& factory, long long userId);

private:
    struct Entry {
        Session session;
        Clock::time_point expires;
    };
    void PurgeLocked(Clock::time_point now);

    std::chrono::seconds ttl_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_; // key: SHA-256 of the token
    Clock::time_point nextPurge_{};
};

} // namespace loomserve

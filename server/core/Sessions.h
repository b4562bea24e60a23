#pragma once
// Login sessions, kept in the database so that they follow the request's transaction and survive a restart. A
// session ends after two hours of the server clock without a request.
#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Clock;
class Database;

class Sessions {
public:
    static constexpr std::int64_t kIdleSeconds = 2 * 3600;
    static constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS sessions (sid TEXT PRIMARY KEY, uid INTEGER NOT NULL, last_seen INTEGER NOT NULL)";

    Sessions(Database& db, Clock& clock) : db_(db), clock_(clock) {}

    // Opens a new session for the user; the user's earlier sessions end.
    std::string open(std::int64_t userId);
    // The session's user when it is live and belongs to `userId`; the session's idle time restarts.
    std::optional<std::int64_t> check(const std::string& sid, std::int64_t userId);
    void close(const std::string& sid);
    // Whether the user has a live session now (its idle time is left as it is).
    bool live(std::int64_t userId);

private:
    Database& db_;
    Clock& clock_;
};

}  // namespace server

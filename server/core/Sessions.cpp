#include "server/core/Sessions.h"

#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Secrets.h"

namespace server {

std::string Sessions::open(std::int64_t userId) {
    db_.prepare("DELETE FROM sessions WHERE uid = ?").bind(1, userId).run();
    std::string sid = newSessionId();
    db_.prepare("INSERT INTO sessions (sid, uid, last_seen) VALUES (?, ?, ?)")
        .bind(1, sid)
        .bind(2, userId)
        .bind(3, clock_.now())
        .run();
    return sid;
}

std::optional<std::int64_t> Sessions::check(const std::string& sid, std::int64_t userId) {
    if (sid.empty()) return std::nullopt;
    Statement find = db_.prepare("SELECT uid, last_seen FROM sessions WHERE sid = ?");
    find.bind(1, sid);
    if (!find.step()) return std::nullopt;
    const std::int64_t uid = find.int64(0);
    const std::int64_t now = clock_.now();
    if (uid != userId) return std::nullopt;
    if (now - find.int64(1) > kIdleSeconds) {
        close(sid);
        return std::nullopt;
    }
    db_.prepare("UPDATE sessions SET last_seen = ? WHERE sid = ?").bind(1, now).bind(2, sid).run();
    return uid;
}

bool Sessions::live(std::int64_t userId) {
    Statement find = db_.prepare("SELECT 1 FROM sessions WHERE uid = ? AND last_seen >= ?");
    find.bind(1, userId).bind(2, clock_.now() - kIdleSeconds);
    return find.step();
}

void Sessions::close(const std::string& sid) { db_.prepare("DELETE FROM sessions WHERE sid = ?").bind(1, sid).run(); }

}  // namespace server

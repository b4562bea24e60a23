// Friends: each friendship is kept both ways, a request from its sender to its addressee. Players see only players
// of their own game server.
#include "Classes/social/FriendWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/shell/Mail.h"
#include "server/social/SocialArea.h"
#include "server/social/Townsfolk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace server::social {

namespace {

constexpr int kResultRefused = 2;
// A player counts as online for 15 minutes after being last seen: 899 seconds ago is online, 900
// is not.
constexpr std::int64_t kOnlineSeconds = 15 * 60;

constexpr const char* kTextNoSuchPlayer = "There is no player with that id.";
constexpr const char* kTextSelf = "You cannot befriend yourself.";
constexpr const char* kTextAlreadyFriends = "You are friends already.";
constexpr const char* kTextAlreadyAsked = "You have asked that player already.";
constexpr const char* kTextListFull = "Your friend list is full.";
constexpr const char* kTextTheirListFull = "That player's friend list is full.";
constexpr const char* kTextNotFriends = "That player is not on your friend list.";
constexpr const char* kTextNoRequest = "That request is no longer there.";
constexpr const char* kFriendLetter = "Meet me at the <b>Ember Gate</b> tonight, I found a way past the lord!";
constexpr const char* kFriendLetterCaption = "About tonight";

// Being noreturn lets callers go on to dereference an optional after the check that refuses an
// empty one.
[[noreturn]] void refuse(const char* text) { throw CommandError{kResultRefused, text}; }

// Looks at one direction only, which is enough because befriend() writes both rows and
// deleteFriend() removes both.
bool areFriends(Database& db, std::int64_t a, std::int64_t b) {
    Statement find = db.prepare("SELECT 1 FROM friends WHERE uid = ? AND friend = ?");
    find.bind(1, a).bind(2, b);
    return find.step();
}

// Requests have a direction: swapping from and to asks about a different request.
bool hasRequest(Database& db, std::int64_t from, std::int64_t to) {
    Statement find = db.prepare("SELECT 1 FROM friend_requests WHERE sender = ? AND target = ?");
    find.bind(1, from).bind(2, to);
    return find.step();
}

int friendCount(Database& db, std::int64_t uid) {
    Statement count = db.prepare("SELECT COUNT(*) FROM friends WHERE uid = ?");
    count.bind(1, uid);
    return count.step() ? count.integer(0) : 0;
}

void dropRequest(Database& db, std::int64_t from, std::int64_t to) {
    db.prepare("DELETE FROM friend_requests WHERE sender = ? AND target = ?").bind(1, from).bind(2, to).run();
}

// The other player of a friendship command: a role on the asker's own server, not the asker.
std::int64_t otherPlayer(Context& c, const char* field) {
    // hasRole has to be asked as well as the server, since serverOfPlayer answers 1 for an id it
    // does not know and would make an unknown player look like one of server 1.
    const auto id = parseId(c.request.getString(field));
    if (!id || !items::hasRole(c.db, *id) || serverOfPlayer(c.db, *id) != serverOfPlayer(c.db, c.userId))
        refuse(kTextNoSuchPlayer);
    if (*id == c.userId) refuse(kTextSelf);
    return *id;
}

// Turns a request into a friendship. Both lists must have room, and both are checked before
// anything is written, so a refusal leaves the request waiting. Requests in both directions are
// dropped, so neither side keeps one from a player who is now a friend.
void makeFriends(Context& c, std::int64_t other) {
    if (friendCount(c.db, c.userId) >= kFriendsMax) refuse(kTextListFull);
    if (friendCount(c.db, other) >= kFriendsMax) refuse(kTextTheirListFull);
    befriend(c.db, c.userId, other);
    dropRequest(c.db, other, c.userId);
    dropRequest(c.db, c.userId, other);
}

void friendList(Context& c) {
    const int type = c.request.getInt(::social::kFieldFriendType);
    // The page size is held between 0 and kFriendsMax, and a negative page becomes page 0. Pages
    // count from 0: page 2 with size 10 skips 20 rows.
    const int size = std::clamp(c.request.getInt(::social::kFieldPageSize, kFriendsMax), 0, kFriendsMax);
    const int page = std::max(0, c.request.getInt(::social::kFieldPageIndex, 0));
    const char* sql = nullptr;
    if (type == ::social::kFriendTypeFriends)
        sql = "SELECT friend FROM friends WHERE uid = ? ORDER BY rowid LIMIT ? OFFSET ?";
    else if (type == ::social::kFriendTypeApplications)
        sql = "SELECT sender FROM friend_requests WHERE target = ? ORDER BY created DESC, rowid LIMIT ? OFFSET ?";
    else
        throw CommandError{kResultBadRequest, kTextBadRequest};
    std::vector<items::RoleRow> players;
    Statement list = c.db.prepare(sql);
    list.bind(1, c.userId).bind(2, size).bind(3, page * size);
    // Ids whose role does not load are left out after the limit is applied, so a page may hold
    // fewer entries than its size.
    while (list.step())
        if (auto role = items::loadRole(c.db, list.int64(0))) players.push_back(std::move(*role));
    const std::int64_t now = c.clock.now();
    c.reply.list(players, [&](const items::RoleRow& p) {
        c.reply.putString(std::to_string(p.uid));
        c.reply.putString(p.name);
        c.reply.putShort(static_cast<std::int16_t>(p.level));
        c.reply.putShort(static_cast<std::int16_t>(type));
        c.reply.putShort(static_cast<std::int16_t>(p.profession));
        // The difference is what lastSeen makes of the player: a townsperson 0 hours away gives 0
        // seconds and shows as online, one 1 hour away gives 3600 and does not.
        c.reply.putInt(now - lastSeen(c.db, p.uid, now) < kOnlineSeconds ? 1 : 0);  // online
        c.reply.putInt(p.sex);
        c.reply.putInt(p.vip);
        c.reply.putInt(p.klass);
    });
}

// Either sends a request or, when the other player has already asked, makes the friendship at
// once. The reply is 0 in both cases, so it does not tell the client which one happened.
void addFriend(Context& c) {
    const std::int64_t other = otherPlayer(c, ::social::kFieldFriendIdAdd);
    if (areFriends(c.db, c.userId, other)) refuse(kTextAlreadyFriends);
    if (hasRequest(c.db, other, c.userId)) {
        makeFriends(c, other);  // both asked: that is a yes
    } else {
        // Refusing a repeat here matters because askFriend() replaces an existing row, which would
        // give the request a new time and move it up the other player's list.
        if (hasRequest(c.db, c.userId, other)) refuse(kTextAlreadyAsked);
        askFriend(c.db, c.userId, other, c.clock.now());
    }
    c.reply.putInt(0);
}

// Ends the friendship for both players with one statement, so neither list keeps half of it. The
// other player is not asked for a role, so a friend whose role is gone can still be removed.
void deleteFriend(Context& c) {
    const auto id = parseId(c.request.getString(::social::kFieldFriendIdAdd));
    if (!id || !areFriends(c.db, c.userId, *id)) refuse(kTextNotFriends);
    c.db.prepare("DELETE FROM friends WHERE (uid = ? AND friend = ?) OR (uid = ? AND friend = ?)")
        .bind(1, c.userId)
        .bind(2, *id)
        .bind(3, *id)
        .bind(4, c.userId)
        .run();
}

void answerRequest(Context& c) {
    const auto id = parseId(c.request.getString(::social::kFieldFriendIdAnswer));
    const int ops = c.request.getInt(::social::kFieldOps);
    if (ops != ::social::kOpsAccept && ops != ::social::kOpsIgnore)
        throw CommandError{kResultBadRequest, kTextBadRequest};
    if (!id || !hasRequest(c.db, *id, c.userId)) refuse(kTextNoRequest);
    // A request is also dropped without a new friendship when the two are friends already or the
    // sender has no role any more; otherwise it would stay in the list for good.
    if (ops == ::social::kOpsIgnore || areFriends(c.db, c.userId, *id) || !items::hasRole(c.db, *id)) {
        dropRequest(c.db, *id, c.userId);
        return;
    }
    makeFriends(c, *id);
}

// Removes the player from both sides of both tables, so other players' lists lose the player as
// well.
void clearPlayer(Database& db, std::int64_t uid) {
    db.prepare("DELETE FROM friends WHERE uid = ? OR friend = ?").bind(1, uid).bind(2, uid).run();
    db.prepare("DELETE FROM friend_requests WHERE sender = ? OR target = ?").bind(1, uid).bind(2, uid).run();
}

// A veteran has four friends and two requests waiting, all made-up players of its server.
void prepareFriends(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    // Clearing comes before the preset is looked at, so preparing a role again starts from nothing
    // under any preset.
    clearPlayer(db, role.uid);
    if (preset != items::RolePreset::Veteran) return;
    const std::vector<std::int64_t> folk = townsfolk(db, serverOfPlayer(db, role.uid));
    // These are positions in the fixed order of townsfolk() and must stay below kTownsfolkCount.
    // None of them repeats in the two requests below, so no requester is already a friend.
    for (int i : {0, 3, 9, 24}) befriend(db, role.uid, folk[static_cast<std::size_t>(i)]);
    // Time 0 puts these two requests behind any that real players send, as the list shows the
    // newest first.
    askFriend(db, folk[12], role.uid, 0);
    askFriend(db, folk[26], role.uid, 0);
    // And a letter from the first friend, who writes the way players do.
    if (const auto writer = items::loadRole(db, folk[0]))
        shell::post(db, role.uid,
                    shell::Letter{shell::kMailFromPlayer, static_cast<std::int32_t>(writer->uid), writer->name,
                                  kFriendLetter, kFriendLetterCaption});
}

}  // namespace

// Writes one row for each direction. OR IGNORE makes a repeated call harmless: a row that exists
// stays as it is. The friend limit is not checked here but in makeFriends().
void befriend(Database& db, std::int64_t a, std::int64_t b) {
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}})
        db.prepare("INSERT OR IGNORE INTO friends (uid, friend) VALUES (?, ?)").bind(1, x).bind(2, y).run();
}

// The key is the pair of target and sender, so asking again replaces the old request with the new
// time instead of adding a second one.
void askFriend(Database& db, std::int64_t from, std::int64_t to, std::int64_t now) {
    db.prepare("INSERT OR REPLACE INTO friend_requests (target, sender, created) VALUES (?, ?, ?)")
        .bind(1, to)
        .bind(2, from)
        .bind(3, now)
        .run();
}

// Sets up the tables and commands, and hands prepareFriends to the role presets. The primary keys
// carry the rule of one row per pair on which the OR IGNORE and OR REPLACE inserts depend.
void registerSocialArea(ServerSetup& setup) {
    addTownsfolkSchema(setup.schema);
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS friends (uid INTEGER NOT NULL, friend INTEGER NOT NULL, "
        "PRIMARY KEY (uid, friend))");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS friend_requests (target INTEGER NOT NULL, sender INTEGER NOT NULL, "
        "created INTEGER NOT NULL, PRIMARY KEY (target, sender))");
    setup.commands.add(::social::kCmdFriendList, friendList);
    setup.commands.add(::social::kCmdAddFriend, addFriend);
    setup.commands.add(::social::kCmdDeleteFriend, deleteFriend);
    setup.commands.add(::social::kCmdAnswerFriend, answerRequest);
    items::setPresetHook("friends", prepareFriends);
    registerLetters(setup);
}

}  // namespace server::social

// The six rankings of a game server (levels, arena, combat power, and one per profession) over its players and its
// made-up players, and the likes that the top three of three of them receive.
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/arena/ArenaArea.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace server::arena {

namespace {

// Each request rebuilds its ranking from the stored roles: playersOf gathers the candidates,
// ranking filters, sorts and numbers them, and only the likes are kept in a table. The list
// command and the like command both go through ranking, so a like is judged by the same order that
// the list shows. A like is paid to the one who gives it, in coins by level, and the table's key
// allows one like for each liker, target and day.
constexpr int kCmdRankList = 1019, kCmdLike = 1018;
constexpr int kResultRefused = 2;
constexpr int kRankings = 6;
// The values are those the client sends as "RankType". The professions must stay consecutive and
// in this order, because ranking works out the profession by subtraction.
enum Ranking { kLevels = 1, kArena = 2, kPower = 3, kWarrior = 4, kMage = 5, kArcher = 6 };
constexpr int kShownRows = 50;
constexpr int kLikeablePlaces = 3;
constexpr int kCoinsPerLevel = 3000;
constexpr int kBadgeCode = 39;  // the mark of a generous patron
constexpr int kBadgeVip = 3;

constexpr const char* kTextNotLikeable = "Only the first three may be liked.";
constexpr const char* kTextLikedToday = "You have liked that player today.";
constexpr const char* kTextSelf = "You cannot like yourself.";

[[noreturn]] void refuse(const char* text) { throw CommandError{kResultRefused, text}; }

struct Entry {
    items::RoleRow role;
    int value = 0;
    int place = 0;  // on the arena's ladder
    int rank = 0;
};

// The asker always counts, also when its account row names no server.
std::vector<std::int64_t> playersOf(Database& db, int server, std::int64_t asker) {
    // The order in which the players are gathered matters: the later sort is stable, so players
    // with equal values keep it.
    std::vector<std::int64_t> uids = social::townsfolk(db, server);
    Statement own = db.prepare("SELECT uid FROM players WHERE server = ?");
    own.bind(1, server);
    while (own.step())
        if (items::hasRole(db, own.int64(0))) uids.push_back(own.int64(0));
    if (std::find(uids.begin(), uids.end(), asker) == uids.end() && items::hasRole(db, asker)) uids.push_back(asker);
    return uids;
}

// Builds the whole ranking, uncut, so that callers can find a player far below the rows that are
// shown.
std::vector<Entry> ranking(Database& db, int server, int which, std::int64_t asker) {
    std::vector<Entry> rows;
    for (std::int64_t uid : playersOf(db, server, asker)) {
        auto role = items::loadRole(db, uid);
        if (!role) continue;
        // Rankings 4, 5 and 6 keep professions 1, 2 and 3: for the mages, 5 - 4 + 1 = 2. The first
        // three rankings take everyone.
        if (which >= kWarrior && role->profession != which - kWarrior + 1) continue;
        Entry e{*role, 0, 0, 0};
        // The arena is ordered by its ladder and shows the power beside the place.
        if (which == kLevels)
            e.value = role->level;
        else
            e.value = powerOf(db, uid);
        // arenaRank puts a newcomer on the ladder, so it is asked for the arena's ranking alone;
        // elsewhere the place stays 0 and is not used.
        e.place = which == kArena ? arenaRank(db, uid) : 0;
        rows.push_back(std::move(e));
    }
    // The arena is ordered by place, best first; the others by the value, highest first.
    std::stable_sort(rows.begin(), rows.end(), [which](const Entry& a, const Entry& b) {
        return which == kArena ? a.place < b.place : a.value > b.value;
    });
    // Ranks run from 1 without gaps or shared places: two players of level 30 at the top get 1 and
    // 2.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i) + 1;
    return rows;
}

// Counts the likes of all days and all likers together, so one liker on three days adds 3.
int likesOf(Database& db, std::int64_t uid) {
    Statement count = db.prepare("SELECT COUNT(*) FROM rank_likes WHERE target = ?");
    count.bind(1, uid);
    return count.step() ? count.integer(0) : 0;
}

void rankList(Context& c) {
    const int which = c.request.getInt("RankType");
    if (which < 1 || which > kRankings) throw CommandError{kResultBadRequest, kTextBadRequest};
    const std::vector<Entry> rows = ranking(c.db, social::serverOfPlayer(c.db, c.userId), which, c.userId);
    // -1 tells the client that the asker is not in this ranking, as when a warrior opens the
    // mages' list. The search covers all rows, so rank 73 is reported though 50 rows are sent.
    int own = -1;
    for (const Entry& e : rows)
        if (e.role.uid == c.userId) own = e.rank;
    // The smaller of the two counts keeps the end iterator inside the vector when there are fewer
    // than 50 rows.
    std::vector<Entry> shown(
        rows.begin(), rows.begin() + std::min<std::ptrdiff_t>(kShownRows, static_cast<std::ptrdiff_t>(rows.size())));
    c.reply.putInt(which);
    c.reply.putInt(own);
    c.reply.list(shown, [&](const Entry& e) {
        // The order and the widths of these fields are the wire format; level goes as a short and
        // sex as a byte, the other numbers as ints.
        c.reply.putInt(e.rank);
        c.reply.putString(std::to_string(e.role.uid));
        c.reply.putString(e.role.name);
        c.reply.putShort(static_cast<std::int16_t>(e.role.level));
        c.reply.putInt(e.value);
        c.reply.putByte(static_cast<std::uint8_t>(e.role.sex));
        c.reply.putInt(e.role.profession);
        c.reply.putInt(e.role.klass);
        c.reply.putInt(likesOf(c.db, e.role.uid));
        c.reply.putInt(e.role.vip >= kBadgeVip ? kBadgeCode : 0);
    });
}

// "Type": 0 levels, 1 combat power, 2 arena.
int rankingOfLike(int type) {
    // These numbers differ from "RankType": 1 is combat power here and the levels there. Any other
    // type, and so the profession rankings, is a bad request.
    if (type == 0) return kLevels;
    if (type == 1) return kPower;
    if (type == 2) return kArena;
    throw CommandError{kResultBadRequest, kTextBadRequest};
}

// All refusals come before the first write, so a refused like neither stores a row nor pays coins.
void like(Context& c) {
    const int which = rankingOfLike(c.request.getInt("Type"));
    const auto parsed = parseId(c.request.getString("UserID"));
    if (!parsed) refuse(kTextNotLikeable);
    const std::int64_t target = *parsed;
    if (target == c.userId) refuse(kTextSelf);
    const std::vector<Entry> rows = ranking(c.db, social::serverOfPlayer(c.db, c.userId), which, c.userId);
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.role.uid == target; });
    // The rows come from the asker's own server, so a player of another server is not found and is
    // refused like one at rank 4.
    if (found == rows.end() || found->rank > kLikeablePlaces) refuse(kTextNotLikeable);
    const std::int64_t day = c.clock.now() / kSecondsPerDay;
    // The ranking is not part of the check: a player who leads both levels and power can be liked
    // once a day by the same liker, not once in each.
    Statement done = c.db.prepare("SELECT 1 FROM rank_likes WHERE liker = ? AND target = ? AND day = ?");
    done.bind(1, c.userId).bind(2, target).bind(3, day);
    if (done.step()) refuse(kTextLikedToday);
    c.db.prepare("INSERT INTO rank_likes (liker, target, day) VALUES (?, ?, ?)")
        .bind(1, c.userId)
        .bind(2, target)
        .bind(3, day)
        .run();
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // The liker is paid, not the target: at level 20 that is 20 * 3000 = 60000 coins.
    role.coins += role.level * kCoinsPerLevel;
    items::saveRole(c.db, role);
    c.reply.putInt(role.coins);
    c.reply.putString(std::to_string(target));
    c.reply.putInt(likesOf(c.db, target));
}

}  // namespace

void registerRankings(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS rank_likes (liker INTEGER NOT NULL, target INTEGER NOT NULL, day INTEGER NOT NULL, "
        "PRIMARY KEY (liker, target, day))");
    setup.commands.add(kCmdRankList, rankList);
    setup.commands.add(kCmdLike, like);
}

}  // namespace server::arena

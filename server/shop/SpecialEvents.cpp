// Three small events of the activity centre, in their exact layouts: taking the hostess (9002), the treasure
// pavilion (3019, 3020) and the lottery (3021, 3022).
//
// The pavilion runs day by day: its score is what the role recharged today, its buys count today's, and every good
// has a discount of the day that its first buy uses up. The lottery is a round a day: tickets are sold until 21:00,
// when one of them is drawn; the made-up players of the server hold the first tickets of every round, and the winner
// takes the whole pool at once.
#include "Classes/shop/events/EventWire.h"
#include "Classes/shop/events/SpecialEventRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventStore.h"
#include "server/shop/EventsArea.h"
#include "server/social/Townsfolk.h"

#include <array>
#include <optional>
#include <random>

namespace server::shop {

namespace {

constexpr int kResultGirlTaken = 41;
constexpr int kResultNeedsVip = 42;
constexpr int kResultNoDiamonds = 43;
constexpr int kResultNoSuchGood = 44;
constexpr int kResultScoreTooLow = 45;
constexpr int kResultDrawOver = 46;
constexpr int kResultHasTicket = 47;

const char* const kTextNoDiamonds = "You do not have enough diamonds.";

// The hostess's state in the role (1008 field 21): taken.
constexpr int kGirlTaken = 1;

// ---- the pavilion

// Each good's discount of the day, in tenths (0: the full price); every day starts with the same offer.
constexpr std::array<int, events::kPavilionGoods> kDayDiscounts = {0, 9, 8, 0, 7, 8};

struct Good {
    int coins = 0;
    std::vector<Reward> items;
};
const std::array<Good, events::kPavilionGoods>& goods() {
    static const std::array<Good, events::kPavilionGoods> list = {{
        {0, {{1100004, 1}, {1100007, 5}}},                // a Golden Key and five Treasure Chests
        {0, {{1100008, 10}}},                             // ten Forge Essence
        {0, {{1100008, 100}}},                            // a hundred Forge Essence
        {250000, {}},                                     // coins
        {0, {{9080004, 1}, {9090004, 1}, {9100004, 1}}},  // the three runes
        {0, {{1100005, 3}}},                              // three Silver Keys
    }};
    return list;
}

struct Stall {
    int buys = 0;
    int discount = 0;
};

// A good's buys and discount today.
Stall stall(Database& db, std::int64_t uid, std::int64_t day, int good) {
    Statement query = db.prepare("SELECT day, buys, discount FROM pavilion_goods WHERE uid = ? AND good = ?");
    query.bind(1, uid).bind(2, good);
    if (query.step() && query.int64(0) == day) return {query.integer(1), query.integer(2)};
    return {0, kDayDiscounts[static_cast<std::size_t>(good)]};
}

void saveStall(Database& db, std::int64_t uid, std::int64_t day, int good, const Stall& s) {
    db.prepare("INSERT OR REPLACE INTO pavilion_goods (uid, good, day, buys, discount) VALUES (?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, good)
        .bind(3, day)
        .bind(4, s.buys)
        .bind(5, s.discount)
        .run();
}

int pavilionScore(Database& db, std::int64_t uid, std::int64_t now) { return payToday(eventRole(db, uid, now), now); }

// ---- the lottery

constexpr std::int64_t kDrawSecond = 21 * 3600;
constexpr int kFirstTicket = 10001;
constexpr int kPoolBase = 1000;
// How many tickets the made-up players hold in a round: the same every day, so that a round reads the same
// whatever the date.
constexpr int kTownsfolkTickets = 27;

int ticketsSold(Database& db, std::int64_t day) {
    Statement query = db.prepare("SELECT COUNT(*) FROM lottery_tickets WHERE day = ?");
    query.bind(1, day);
    return query.step() ? query.integer(0) : 0;
}

int pool(Database& db, std::int64_t day) {
    return kPoolBase + events::kLotteryTicketDiamonds * (kTownsfolkTickets + ticketsSold(db, day));
}

int ownTicket(Database& db, std::int64_t day, std::int64_t uid) {
    Statement query = db.prepare("SELECT number FROM lottery_tickets WHERE day = ? AND uid = ?");
    query.bind(1, day).bind(2, uid);
    return query.step() ? query.integer(0) : 0;
}

struct Draw {
    int number = 0;
    std::int64_t winner = 0;
};

// The round's draw, made at the first look after the draw time; the winner is paid then.
std::optional<Draw> draw(Context& c, std::int64_t day) {
    Statement query = c.db.prepare("SELECT number, winner FROM lottery_draws WHERE day = ?");
    query.bind(1, day);
    if (query.step()) return Draw{query.integer(0), query.int64(1)};
    if (c.clock.now() < day * kSecondsPerDay + kDrawSecond) return std::nullopt;

    const int folk = kTownsfolkTickets;
    const int total = folk + ticketsSold(c.db, day);
    Draw made;
    made.number = kFirstTicket + static_cast<int>(std::uniform_int_distribution<int>(0, total - 1)(c.random));
    Statement owner = c.db.prepare("SELECT uid FROM lottery_tickets WHERE day = ? AND number = ?");
    owner.bind(1, day).bind(2, made.number);
    if (owner.step()) {
        made.winner = owner.int64(0);
    } else {
        const std::vector<std::int64_t> folks = social::townsfolk(c.db, social::serverOfPlayer(c.db, c.userId));
        if (!folks.empty()) made.winner = folks[static_cast<std::size_t>(made.number) % folks.size()];
    }
    if (made.winner != 0) {
        items::RoleRow winner = items::requireRole(c.db, made.winner);
        winner.diamonds += pool(c.db, day);
        items::saveRole(c.db, winner);
    }
    c.db.prepare("INSERT INTO lottery_draws (day, number, winner) VALUES (?, ?, ?)")
        .bind(1, day)
        .bind(2, made.number)
        .bind(3, made.winner)
        .run();
    return made;
}

// ---- the commands

void girlShow(Context& c) {
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.girlState != 0) throw CommandError{kResultGirlTaken, "The hostess is already with you."};
    if (role.vip < events::kGirlShowVip) throw CommandError{kResultNeedsVip, "Only VIP 2 and above can invite her."};
    if (role.diamonds < events::kGirlShowDiamonds) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
    role.diamonds -= events::kGirlShowDiamonds;
    role.girlState = kGirlTaken;
    items::saveRole(c.db, role);
    c.reply.putInt(role.diamonds);
}

void pavilionState(Context& c) {
    const std::int64_t day = dayOf(c.clock.now());
    c.reply.putInt(pavilionScore(c.db, c.userId, c.clock.now()));
    c.reply.putInt(events::kPavilionGoods);
    for (int good = 0; good < events::kPavilionGoods; ++good) {
        const Stall s = stall(c.db, c.userId, day, good);
        c.reply.record([&] {
            c.reply.putInt(s.buys);
            c.reply.putInt(s.discount);
        });
    }
}

void pavilionBuy(Context& c) {
    const int good = c.request.getInt(events::kFieldIndex);
    if (good < 0 || good >= events::kPavilionGoods) throw CommandError{kResultNoSuchGood, "There is no such good."};
    const std::int64_t now = c.clock.now(), day = dayOf(now);
    Stall s = stall(c.db, c.userId, day, good);
    if (s.buys >= events::pavilionBuysAllowed(pavilionScore(c.db, c.userId, now)))
        throw CommandError{kResultScoreTooLow, "Your pavilion score allows no more of that good today."};
    const int price = events::pavilionPrice(good + 1, s.discount);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.diamonds < price) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
    const Good& bought = goods()[static_cast<std::size_t>(good)];
    hand(c.db, role, bought.coins, -price, bought.items);
    ++s.buys;
    s.discount = 0;  // the day's discount is for the first buy
    saveStall(c.db, c.userId, day, good, s);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(role.coins);
    c.reply.putInt(good);
    c.reply.putInt(s.discount);
}

void lotteryState(Context& c) {
    const std::int64_t day = dayOf(c.clock.now());
    const std::optional<Draw> result = draw(c, day);
    c.reply.putInt(pool(c.db, day));
    c.reply.putInt(ownTicket(c.db, day, c.userId));
    if (result && result->winner != 0) {
        const items::RoleRow winner = items::requireRole(c.db, result->winner);
        c.reply.putString(winner.name);
        c.reply.putInt(winner.sex);
        c.reply.putInt(winner.profession);
        c.reply.putInt(winner.klass);
    } else {
        c.reply.putString("");
        c.reply.putInt(0);
        c.reply.putInt(0);
        c.reply.putInt(0);
    }
    c.reply.putInt(result ? result->number : 0);
    c.reply.putInt(items::requireRole(c.db, c.userId).diamonds);
}

void lotteryTicket(Context& c) {
    const std::int64_t day = dayOf(c.clock.now());
    if (draw(c, day)) throw CommandError{kResultDrawOver, "Today's draw is over. A new round starts at midnight."};
    if (ownTicket(c.db, day, c.userId) != 0)
        throw CommandError{kResultHasTicket, "You already hold a ticket for today's draw."};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.diamonds < events::kLotteryTicketDiamonds) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
    role.diamonds -= events::kLotteryTicketDiamonds;
    items::saveRole(c.db, role);
    const int number = kFirstTicket + kTownsfolkTickets + ticketsSold(c.db, day);
    c.db.prepare("INSERT INTO lottery_tickets (day, uid, number) VALUES (?, ?, ?)")
        .bind(1, day)
        .bind(2, c.userId)
        .bind(3, number)
        .run();
    c.reply.putInt(role.diamonds);
    c.reply.putInt(number);
    c.reply.putInt(pool(c.db, day));
}

}  // namespace

void addSpecialEventSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS pavilion_goods (uid INTEGER NOT NULL, good INTEGER NOT NULL, day INTEGER NOT "
        "NULL, buys INTEGER NOT NULL, discount INTEGER NOT NULL, PRIMARY KEY (uid, good))");
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS lottery_tickets (day INTEGER NOT NULL, uid INTEGER NOT NULL, number INTEGER NOT "
        "NULL, PRIMARY KEY (day, uid))");
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS lottery_draws (day INTEGER PRIMARY KEY, number INTEGER NOT NULL, winner INTEGER "
        "NOT NULL)");
}

void registerSpecialEventCommands(CommandTable& commands) {
    commands.add(events::kCmdGirlShow, girlShow);
    commands.add(events::kCmdPavilionState, pavilionState);
    commands.add(events::kCmdPavilionBuy, pavilionBuy);
    commands.add(events::kCmdLotteryState, lotteryState);
    commands.add(events::kCmdLotteryTicket, lotteryTicket);
}

void prepareSpecialEvents(Database& db, std::int64_t uid) {
    db.prepare("DELETE FROM pavilion_goods WHERE uid = ?").bind(1, uid).run();
    db.prepare("DELETE FROM lottery_tickets WHERE uid = ?").bind(1, uid).run();
}

}  // namespace server::shop

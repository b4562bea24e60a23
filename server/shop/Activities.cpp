// The activity list (3012) and the claims of its rewards (3014, and 3015 for the rune packs that are bought), in
// their exact layouts. A reward's state comes from what the role did (its level, its recharges) and what it has
// claimed; a claim is checked against the same rules.
#include "Classes/shop/events/EventWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventStore.h"
#include "server/shop/EventsArea.h"

#include <array>

namespace server::shop {

namespace {

constexpr int kResultNothingToClaim = 21;
constexpr int kResultClaimed = 22;
constexpr int kResultPackNoDiamonds = 23;
constexpr int kResultSoldOut = 24;

// The rune packs 1 to 5: how often each can be bought and its price in diamonds.
constexpr std::array<int, 5> kRunePackLimits = {3, 1, 1, 5, 10};
constexpr std::array<int, 5> kRunePackPrices = {20, 60, 120, 200, 300};  // the panel's tabs name them too
// Pack 3 is sold from this VIP level on, as the panel says.
constexpr int kRoyalPackIndex = 2;
constexpr int kRoyalPackVip = 3;
constexpr int kResultVipTooLow = 25;

// The list ids of the activities that have no reward of their own.
constexpr int kFestivalSevenDays = 50001;
constexpr int kFestivalFishWheel = 120001;
constexpr int kFestivalPavilion = 130001;

// The girl hands out one reward a day, in order, once she has been taken.
constexpr int kGirlRewards = static_cast<int>(sizeof(events::kGirlRewardAmounts) / sizeof(int));

// Today's second daily-pay gift needs this much recharged today.
constexpr int kDailyPaySecondNeeds = 300;

// What the first-pay and daily-pay gifts hold.
constexpr int kFirstPayCoins = 50000;
constexpr int kWeaponLevel20 = 9100105;  // made the profession's own
constexpr int kForgeEssence = 1100008;
constexpr int kAppraisalStone = 1100020;
constexpr int kDailyPayFirstCoins = 20000;
constexpr int kDailyPaySecondDiamonds = 50;

const char* const kTextNothing = "There is nothing to claim there.";
const char* const kTextClaimed = "You have already claimed that reward.";

// What one command works from: the role, its event state and the time. A claim passes the role on
// to hand, which changes it in place, so the reply can read the new totals from here.
struct State {
    items::RoleRow role;
    EventRole events;
    std::int64_t now = 0;
};

// Claimed wins over earned, so a reward that was taken still shows as claimed after its condition
// has lapsed.
int rewardState(bool earned, bool claimed) {
    if (claimed) return events::kStateClaimed;
    return earned ? events::kStateClaimable : events::kStateLocked;
}

// The end is exclusive: the last second inside is started + kFirstThreeDaysSeconds - 1, which is
// the end time the list sends.
bool firstThreeRunning(const State& s) { return s.now < s.events.started + kFirstThreeDaysSeconds; }
bool sevenDaysRunningFor(const State& s) { return s.now < s.events.started + kSevenDaysSeconds; }

// The next girl reward (0-based) and whether it can be taken today; -1 when all are taken or she is not.
int nextGirlReward(Database& db, const State& s, bool& today) {
    // Finds the first reward without a claim; it is due once the one before it was claimed on an
    // earlier day. With rewards 0 and 1 claimed, the latter on day 100, this returns 2, with today
    // false on day 100 and true from day 101. Reward 0 has no predecessor, and the empty claim's
    // lastDay of -1 makes it due at once. A missed day only delays the rest.
    today = false;
    if (s.role.girlState == 0) return -1;
    for (int k = 0; k < kGirlRewards; ++k) {
        if (claim(db, s.role.uid, events::kFestivalGirl + k).times > 0) continue;
        const Claim previous = k == 0 ? Claim{} : claim(db, s.role.uid, events::kFestivalGirl + k - 1);
        today = previous.lastDay < dayOf(s.now);
        return k;
    }
    return -1;
}

// These gifts renew daily, so the claim's last day decides and not its count: a gift taken
// yesterday is open again as soon as today's recharge earns it. Gift 0 needs any recharge today,
// gift 1 needs 300.
int dailyPayState(Database& db, const State& s, int which) {
    const int paid = payToday(s.events, s.now);
    const bool earned = which == 0 ? paid > 0 : paid >= kDailyPaySecondNeeds;
    const bool claimed = claim(db, s.role.uid, events::kFestivalDailyPay + which).lastDay == dayOf(s.now);
    return rewardState(earned, claimed);
}

// The index is 0-based and must already be in range. The count covers the buys of all days: index
// 3 bought twice leaves 5 - 2 = 3.
int runePacksLeft(Database& db, const State& s, int index) {
    return kRunePackLimits[static_cast<std::size_t>(index)] -
           claim(db, s.role.uid, events::kFestivalRunePack + index).times;
}

// ---- the list

struct Listed {
    int kind;
    std::int64_t end;
};

// The reply is the number of activities, their records, and then a second list with the kind and
// end time of each. The count comes first but is known last, so the records are gathered in a body
// of their own. Asking for the list also starts the role's events if this is its first visit,
// through eventRole.
void activityList(Context& c) {
    State s{items::requireRole(c.db, c.userId), eventRole(c.db, c.userId, c.clock.now()), c.clock.now()};
    const std::int64_t week = endOfWeek(s.now);
    std::vector<Listed> listed;
    Reply body;  // the records, counted once they are all written
    // Writes one record and notes its kind and end in the same step, which keeps both lists equal
    // in length and order. Add activities through this, not by writing to the body directly.
    const auto record = [&](int festival, int kind, std::int64_t end, auto&& fields) {
        body.record([&] {
            body.putInt(festival);
            body.putShort(static_cast<std::int16_t>(kind));
            fields();
        });
        listed.push_back(Listed{kind, end});
    };
    // The common record shape: after the id and kind comes one integer, the buys left for a rune
    // pack and 0 for the others, and then the state.
    const auto stateRecord = [&](int festival, int kind, std::int64_t end, int first, int state) {
        record(festival, kind, end, [&] {
            body.putInt(first);
            body.putShort(static_cast<std::int16_t>(state));
        });
    };

    if (firstThreeRunning(s)) {
        // The row ids of this table are the levels themselves, in ascending order. The position in
        // that order gives the festival id, and festivalClaim turns the id back into the same
        // position.
        const std::vector<int> levels = rowIds("FirstThree");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int festival = events::kFestivalFirstThreeDays + static_cast<int>(i);
            stateRecord(festival, events::kKindFirstThreeDays, s.events.started + kFirstThreeDaysSeconds - 1, 0,
                        rewardState(s.role.level >= levels[i], claim(c.db, c.userId, festival).times > 0));
        }
    }
    for (int i = 0; i < static_cast<int>(kRunePackLimits.size()); ++i) {
        // Claimable here means only that buys are left; the VIP level and the price are checked in
        // runePackClaim.
        const int left = runePacksLeft(c.db, s, i);
        stateRecord(events::kFestivalRunePack + i, events::kKindRunePack, week, left,
                    left > 0 ? events::kStateClaimable : events::kStateClaimed);
    }
    // The best streak counts, so a gap in the recharges takes nothing back. Row i needs i + 1
    // days: a best streak of 3 earns rows 0, 1 and 2.
    const int streak = s.events.bestStreak;
    for (std::size_t i = 0; i < rowIds("ContinuePay").size(); ++i) {
        const int festival = events::kFestivalConsecutivePay + static_cast<int>(i);
        stateRecord(festival, events::kKindConsecutivePay, week, 0,
                    rewardState(streak > static_cast<int>(i), claim(c.db, c.userId, festival).times > 0));
    }
    stateRecord(events::kFestivalFirstPay, events::kKindFirstPay, week, 0,
                rewardState(s.role.payTotal > 0, claim(c.db, c.userId, events::kFestivalFirstPay).times > 0));
    if (sevenDaysRunningFor(s))
        stateRecord(kFestivalSevenDays, events::kKindSevenDaysA, s.events.started + kSevenDaysSeconds - 1, 0, 0);
    bool girlToday = false;
    const int girlNext = nextGirlReward(c.db, s, girlToday);
    if (s.role.girlState != 0) {
        for (int k = 0; k < kGirlRewards; ++k) {
            // Rewards before the next one are claimed, as are all of them when there is no next
            // one (-1). The next one is claimable if it is due today, and whatever follows is
            // locked.
            const int state = girlNext < 0 || k < girlNext ? events::kStateClaimed
                              : k == girlNext && girlToday ? events::kStateClaimable
                                                           : events::kStateLocked;
            stateRecord(events::kFestivalGirl + k, events::kKindGirlReward, week, 0, state);
        }
    }
    // A triple bonus still on offer is 0; one that a recharge has used is 1, as the client's claim handling sets it.
    for (int k = 0; k < events::kTripleBonusCount; ++k) {
        const bool used = claim(c.db, c.userId, events::kFestivalTripleBonus + k).times > 0;
        stateRecord(events::kFestivalTripleBonus + k, events::kKindTripleBonus, week, 0, used ? 1 : 0);
    }
    for (int k = 0; k < events::kDailyPayCount; ++k)
        stateRecord(events::kFestivalDailyPay + k, events::kKindDailyPay, week, 0, dailyPayState(c.db, s, k));
    // These two carry no fields beyond the id and the kind.
    record(kFestivalFishWheel, events::kKindFishWheel, week, [] {});
    record(kFestivalPavilion, events::kKindPavilion, week, [] {});

    c.reply.putInt(static_cast<std::int32_t>(listed.size()));
    // The body goes in as bare bytes, because its records are already framed and only the count
    // belongs before them.
    for (char byte : body.payload()) c.reply.putByte(static_cast<std::uint8_t>(byte));
    for (const Listed& l : listed) {
        c.reply.record([&] {
            c.reply.putShort(static_cast<std::int16_t>(l.kind));
            c.reply.putString(Clock::format(l.end));
        });
    }
}

// ---- claims

void claimReply(Context& c, const items::RoleRow& role, int festival) {
    // These are the role's totals after the handout, not the amounts gained, so this must run
    // after hand.
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(festival);
    c.reply.putInt(role.prestige);
}

// A one-time reward: earned and not claimed yet, else a refusal.
void takeOnce(Context& c, int festival, bool earned) {
    // Claimed is tested first, so that a player who took the reward is told so even when it is no
    // longer earned. The claim is recorded here; the caller hands out the reward afterwards.
    if (claim(c.db, c.userId, festival).times > 0) throw CommandError{kResultClaimed, kTextClaimed};
    if (!earned) throw CommandError{kResultNothingToClaim, kTextNothing};
    addClaim(c.db, c.userId, festival, c.clock.now());
}

// The range that the id falls in picks the rules. Each branch refuses by throwing before it writes
// anything, then records the claim, and then hands out the reward. An id outside the ranges is
// refused at the end.
void festivalClaim(Context& c) {
    const int festival = c.request.getInt(events::kFieldFestivalId);
    State s{items::requireRole(c.db, c.userId), eventRole(c.db, c.userId, c.clock.now()), c.clock.now()};
    items::RoleRow& role = s.role;
    // Finds the reward row by the id's distance from the first id of its activity. The ranges
    // below reach up to the next activity's first id, so it is this check that refuses ids beyond
    // the table's last row. It has to come before takeOnce, or a claim would be recorded for a
    // reward that does not exist.
    const auto row = [&](const char* table, int first, bool byProfession) -> std::vector<Reward> {
        const auto rows = rewardRows(table, 3, role.profession, byProfession);
        const int index = festival - first;
        if (index < 0 || index >= static_cast<int>(rows.size()))
            throw CommandError{kResultNothingToClaim, kTextNothing};
        return rows[static_cast<std::size_t>(index)];
    };

    if (festival >= events::kFestivalFirstThreeDays && festival < events::kFestivalRunePack) {
        const std::vector<Reward> rewards = row("FirstThree", events::kFestivalFirstThreeDays, true);
        // The index is in range because row has just checked it against the same table.
        const int level = rowIds("FirstThree")[static_cast<std::size_t>(festival - events::kFestivalFirstThreeDays)];
        takeOnce(c, festival, firstThreeRunning(s) && role.level >= level);
        hand(c.db, role, 0, 0, rewards);
    } else if (festival >= events::kFestivalConsecutivePay && festival < events::kFestivalFirstPay) {
        const std::vector<Reward> rewards = row("ContinuePay", events::kFestivalConsecutivePay, true);
        // The first id has distance 0 and needs a streak of 1, the same rule as in the list.
        takeOnce(c, festival, s.events.bestStreak > festival - events::kFestivalConsecutivePay);
        hand(c.db, role, 0, 0, rewards);
    } else if (festival == events::kFestivalFirstPay) {
        takeOnce(c, festival, role.payTotal > 0);
        hand(c.db, role, kFirstPayCoins, 0,
             {{events::professionItem(kWeaponLevel20, role.profession), 1}, {kForgeEssence, 5}});
    } else if (festival >= events::kFestivalGirl && festival < events::kFestivalGirl + kGirlRewards) {
        if (role.girlState == 0) throw CommandError{kResultNothingToClaim, kTextNothing};
        if (claim(c.db, c.userId, festival).times > 0) throw CommandError{kResultClaimed, kTextClaimed};
        bool today = false;
        // The call on the left sets today before the right side reads it, so keep this order. Both
        // must hold: the reward is the next one in order, and it is due today.
        if (nextGirlReward(c.db, s, today) != festival - events::kFestivalGirl || !today)
            throw CommandError{kResultNothingToClaim, kTextNothing};
        addClaim(c.db, c.userId, festival, s.now);
        hand(c.db, role, 0, events::girlRewardAmount(festival), {});
    } else if (festival >= events::kFestivalDailyPay && festival < events::kFestivalDailyPay + events::kDailyPayCount) {
        const int which = festival - events::kFestivalDailyPay;
        const int state = dailyPayState(c.db, s, which);
        if (state == events::kStateClaimed) throw CommandError{kResultClaimed, kTextClaimed};
        if (state != events::kStateClaimable) throw CommandError{kResultNothingToClaim, kTextNothing};
        // This moves the claim's last day to today, which closes the gift until tomorrow.
        addClaim(c.db, c.userId, festival, s.now);
        if (which == 0)
            hand(c.db, role, kDailyPayFirstCoins, 0, {{kForgeEssence, 2}});
        else
            hand(c.db, role, 0, kDailyPaySecondDiamonds, {{kAppraisalStone, 1}});
    } else {
        throw CommandError{kResultNothingToClaim, kTextNothing};
    }
    claimReply(c, role, festival);
}

// A pack can be bought several times, so the number of buys left takes the place of takeOnce. The
// checks run before the first write, and a refused buy costs nothing.
void runePackClaim(Context& c) {
    const int festival = c.request.getInt(events::kFieldFestivalId);
    State s{items::requireRole(c.db, c.userId), eventRole(c.db, c.userId, c.clock.now()), c.clock.now()};
    const int index = festival - events::kFestivalRunePack;
    const auto rows = rewardRows("NewServer", 5, s.role.profession, false);
    // The index goes into the limits, the prices and the table's rows, so it is held against the
    // table's size as well as the limits'.
    if (index < 0 || index >= static_cast<int>(kRunePackLimits.size()) || index >= static_cast<int>(rows.size()))
        throw CommandError{kResultNothingToClaim, kTextNothing};
    if (index == kRoyalPackIndex && s.role.vip < kRoyalPackVip)
        throw CommandError{kResultVipTooLow, "The Royal Pack opens at VIP 3."};
    if (runePacksLeft(c.db, s, index) <= 0) throw CommandError{kResultSoldOut, "That pack is sold out."};
    const int price = kRunePackPrices[static_cast<std::size_t>(index)];
    if (s.role.diamonds < price) throw CommandError{kResultPackNoDiamonds, "You do not have enough diamonds."};
    addClaim(c.db, c.userId, festival, s.now);
    // The price goes in as negative diamonds, so payment and goods are saved with the role
    // together: 100 diamonds less a pack of 60 leaves 40, plus any diamonds the pack itself holds.
    hand(c.db, s.role, 0, -price, rows[static_cast<std::size_t>(index)]);
    claimReply(c, s.role, festival);
}

}  // namespace

// Asking this counts as a visit: eventRole starts the events of a role that has none running yet,
// and the answer is then true.
bool sevenDaysRunning(Database& db, std::int64_t uid, std::int64_t now) {
    return now < eventRole(db, uid, now).started + kSevenDaysSeconds;
}

void registerActivityCommands(CommandTable& commands) {
    commands.add(events::kCmdActivityList, activityList);
    commands.add(events::kCmdFestivalClaim, festivalClaim);
    commands.add(events::kCmdRunePackClaim, runePackClaim);
}

}  // namespace server::shop

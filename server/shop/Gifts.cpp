// The gift packs and the cumulative-recharge stages (3001, 3007). A pack is listed from a level on and can be claimed
// from another; claimed packs leave the list. The stage record is the first stage not yet claimed; it can be claimed
// once the role's recharge total reaches it.
#include "Classes/shop/events/EventWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/shop/EventStore.h"
#include "server/shop/EventsArea.h"
#include "server/tables/GameTables.h"

#include <optional>

namespace server::shop {

namespace {

constexpr int kResultNoSuchGift = 31;
constexpr int kResultGiftLocked = 32;
constexpr int kResultGiftClaimed = 33;

constexpr int kDailyCrate = 2001;
constexpr int kVeteranChest = 4006;

// One shape for both kinds of reward: the fixed packs listed below and the recharge stages that
// stagePack builds from the table, so giftClaim can hand out either in the same way.
struct Pack {
    int id;
    int listedFrom;     // level
    int claimableFrom;  // level
    bool daily;         // claimable again every day
    int coinsPerLevel;  // coins = level x this (the packs up to 3000 say so in their text)
    int coins;
    int diamonds;
    std::vector<Reward> items;
};

// Built once, on the first call, and constant from then on, so the pointers that findPack returns
// into it stay valid.
const std::vector<Pack>& packs() {
    static const std::vector<Pack> list = {
        {events::kGiftNewbiePack, 1, 1, false, 0, 20000, 50, {{1100008, 5}}},
        {events::kGiftLevelPackA, 12, 13, false, events::kGiftAmountPerLevel, 0, 0, {{1100009, 1}, {1100008, 2}}},
        {kDailyCrate, 5, 5, true, events::kGiftAmountPerLevel, 0, 0, {{1100015, 1}}},
        {4002, 10, 20, false, 0, 0, 100, {{3000201, 1}, {1100009, 1}}},
        {4003, 20, 30, false, 0, 0, 150, {{1100020, 2}, {1100016, 1}}},
        {4004, 40, 50, false, 0, 0, 300, {{1100010, 1}, {1100002, 1}}},
        {4005, 70, 80, false, 0, 0, 500, {{1100011, 1}, {1100021, 1}}},
        {kVeteranChest, 90, 100, false, 0, 0, 1000, {{1100019, 1}}},
    };
    return list;
}

const Pack* findPack(int id) {
    for (const Pack& pack : packs())
        if (pack.id == id) return &pack;
    return nullptr;
}

// A daily pack counts as claimed only while its last claim falls on the day of now, so it opens
// again when the day number changes. For the other packs a single claim at any time closes them
// for good.
bool claimedNow(const Claim& taken, const Pack& pack, std::int64_t now) {
    return pack.daily ? taken.lastDay == dayOf(now) : taken.times > 0;
}

// The first stage not claimed yet; the last one once all are.
int currentStage(Database& db, std::int64_t uid) {
    // The scan runs from kStageFirst + 1 and stops short of kStageFinal, which is returned without
    // a look at its claim. A caller that gets the final stage must still check whether it is
    // taken, as stageClaimable does.
    for (int stage = events::kStageFirst + 1; stage < events::kStageFinal; ++stage)
        if (claim(db, uid, stage).times == 0) return stage;
    return events::kStageFinal;
}

// payTotal is the part that the payment route raises; payExtra counts toward the stages as well.
int rechargeTotal(const items::RoleRow& role) { return role.payTotal + role.payExtra; }

bool stageClaimable(Database& db, const items::RoleRow& role, int stage) {
    return claim(db, role.uid, stage).times == 0 && rechargeTotal(role) >= events::stageThreshold(stage);
}

void giftList(Context& c) {
    const items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    c.reply.putInt(0);
    std::vector<std::pair<int, int>> entries;  // (id, state)
    // A role of level 10 sees pack 4002 with state 0, as it is listed from 10 but opens at 20;
    // pack 4003 is left out until level 20. A daily pack stays in the list after its claim, with
    // state 0 for the rest of the day.
    for (const Pack& pack : packs()) {
        if (role.level < pack.listedFrom) continue;
        const Claim taken = claim(c.db, c.userId, pack.id);
        if (!pack.daily && taken.times > 0) continue;
        entries.emplace_back(pack.id, role.level >= pack.claimableFrom && !claimedNow(taken, pack, now) ? 1 : 0);
    }
    const int stage = currentStage(c.db, c.userId);
    // A stage closes every list, even for a role with no packs left. Once all stages are claimed,
    // the final one remains here with state 0.
    entries.emplace_back(stage, stageClaimable(c.db, role, stage) ? 1 : 0);
    c.reply.list(entries, [&](const std::pair<int, int>& entry) {
        c.reply.putInt(entry.first);
        c.reply.putShort(static_cast<std::int16_t>(entry.second));
    });
}

// The stage's reward from table "cgift": an item (1 = diamonds), its count and coins.
Pack stagePack(int stage) {
    const tables::Table& t = tables::table("cgift");
    const int id = t.column("giftid"), item = t.column("id"), num = t.column("num"), gold = t.column("gold");
    // The first row whose giftid equals the stage supplies the reward. Its gold goes into the flat
    // coins; the per-level coins and the diamonds stay 0, since diamonds come as an item of type
    // 1.
    for (std::size_t row = 0; row < t.size(); ++row) {
        if (t.integer(row, id) != stage) continue;
        return Pack{stage, 0,
                    0,     false,
                    0,     static_cast<int>(t.integer(row, gold)),
                    0,     {{static_cast<int>(t.integer(row, item)), static_cast<int>(t.integer(row, num))}}};
    }
    throw CommandError{kResultNoSuchGift, "There is no such gift."};
}

// The two branches only check the claim and fill in granted; recording and handing out are shared
// below. All the refusals made here, including a stage without a row in the table, come before
// addClaim.
void giftClaim(Context& c) {
    const int id = c.request.getInt(events::kFieldTaskId);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    Pack granted;
    if (events::isStage(id)) {
        // Stages are claimed strictly in order. An id other than the current stage is either an
        // earlier one, already claimed, or a later one, still locked, and the claim count picks
        // the answer between them.
        if (id != currentStage(c.db, c.userId)) {
            const bool taken = claim(c.db, c.userId, id).times > 0;
            throw CommandError{taken ? kResultGiftClaimed : kResultGiftLocked,
                               taken ? "You have already claimed that stage." : "Claim the earlier stages first."};
        }
        // Here id is the current stage, so it can be already claimed only if it is the final one.
        // In the other cases the recharge total is still below the threshold.
        if (!stageClaimable(c.db, role, id)) {
            const bool taken = claim(c.db, c.userId, id).times > 0;
            throw CommandError{taken ? kResultGiftClaimed : kResultGiftLocked,
                               taken ? "You have already claimed that stage." : "Recharge more to reach that stage."};
        }
        granted = stagePack(id);
    } else {
        const Pack* pack = findPack(id);
        // A pack that the role's level does not list yet gets the same answer as an unknown id, in
        // keeping with giftList.
        if (!pack || role.level < pack->listedFrom) throw CommandError{kResultNoSuchGift, "There is no such gift."};
        if (claimedNow(claim(c.db, c.userId, id), *pack, now))
            throw CommandError{kResultGiftClaimed, "You have already claimed that gift."};
        if (role.level < pack->claimableFrom)
            throw CommandError{kResultGiftLocked, "That gift opens at a higher level."};
        granted = *pack;
    }
    addClaim(c.db, c.userId, id, now);
    // The flat and the per-level coins add up, though each listed pack uses at most one of them.
    // The newbie pack gives 20000 at any level; level pack A at level 15 gives 15 times
    // kGiftAmountPerLevel.
    const std::vector<Given> given =
        hand(c.db, role, granted.coins + granted.coinsPerLevel * role.level, granted.diamonds, granted.items);
    // The totals are read from role after the hand-out, so they include the reward.
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.list(given, [&](const Given& g) {
        c.reply.putInt(g.type);
        c.reply.putInt(g.count);
        c.reply.putInt(g.quality);
    });
}

}  // namespace

void registerGiftCommands(CommandTable& commands) {
    commands.add(events::kCmdGiftList, giftList);
    commands.add(events::kCmdGiftClaim, giftClaim);
}

// Single entry point for the area: it adds the tables and the commands of the general events, the
// gifts and the special events.
void registerEventsArea(ServerSetup& setup) {
    addEventSchema(setup.schema);
    registerActivityCommands(setup.commands);
    registerGiftCommands(setup.commands);
    addSpecialEventSchema(setup.schema);
    registerSpecialEventCommands(setup.commands);
}

// The old claims must go before the veteran's are added, or the delete would remove them too.
// Marking the role as not started lets its events begin at its first visit.
void prepareEvents(Database& db, std::int64_t uid, bool veteran) {
    db.prepare("DELETE FROM event_roles WHERE uid = ?").bind(1, uid).run();
    db.prepare("DELETE FROM event_claims WHERE uid = ?").bind(1, uid).run();
    prepareSpecialEvents(db, uid);
    EventRole role;
    role.started = kNotStarted;
    role.veteran = veteran;
    saveEventRole(db, uid, role);
    if (!veteran) return;
    // These packs are not daily, so only the number of claims matters and the time can be 0. The
    // daily crate and pack 4006 are left out and stay open to a veteran of sufficient level.
    for (int id : {events::kGiftNewbiePack, events::kGiftLevelPackA, 4002, 4003, 4004, 4005}) addClaim(db, uid, id, 0);
    // Four stages are marked without a gap, because currentStage stops at the first unclaimed one.
    for (int stage = events::kStageFirst + 1; stage <= events::kStageFirst + 4; ++stage) addClaim(db, uid, stage, 0);
    for (int festival : {events::kFestivalFirstThreeDays, events::kFestivalFirstThreeDays + 1,
                         events::kFestivalConsecutivePay, events::kFestivalRunePack})
        addClaim(db, uid, festival, 0);
}

}  // namespace server::shop

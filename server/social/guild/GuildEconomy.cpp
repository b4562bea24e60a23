// What a guild earns and spends: the exchange paid with contribution, donations into the guild's funds, the academy
// and the shop, the seven guild skills, the guild boss, the guild war's cheer and the world-cup bracket.
#include "Classes/social/guild/GuildWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/guild/GuildStore.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace server::guild {

namespace {

// The checks that throw these texts stand before the first charge in each handler, so a refusal
// with one of them takes no coins, diamonds, contribution or funds. A new check belongs above the
// first subtraction too.
constexpr const char* kTextNoOffer = "That offer is not in the exchange.";
constexpr const char* kTextFewContribution = "Your contribution is too low.";
constexpr const char* kTextFewCoins = "You do not have enough coins.";
constexpr const char* kTextFewDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextLowVip = "Your VIP level is too low for that donation.";
constexpr const char* kTextLeaderOnly = "Only the leader may do that.";
constexpr const char* kTextOfficersOnly = "Only the leader and vice leaders may do that.";
constexpr const char* kTextAcademyCap = "The academy cannot outgrow twice the guild's level.";
constexpr const char* kTextShopCap = "The shop cannot outgrow the guild's level.";
constexpr const char* kTextFewFunds = "The guild's funds are too low.";
constexpr const char* kTextNoSkill = "That guild skill is at its highest level.";
constexpr const char* kTextAcademyLow = "The academy's level is too low for that skill.";
constexpr const char* kTextBossRuns = "The guild boss is already out.";
constexpr const char* kTextNoOpenings = "The guild cannot call the boss again today.";
constexpr const char* kTextNoBoss = "The guild boss is not out.";
constexpr const char* kTextCheerCap = "The guild war's cheers are at their highest.";

// The exchange: the first offers are always there, one more for each shop level.
struct Offer {
    int itemId;
    int count;
    // List price in contribution, before the discount that offersOf takes off.
    int price;
};
// The order matters: offersOf shows a prefix of this list, and buy picks an offer by its place. A
// new offer put in the middle would shift the places of those behind it.
constexpr std::array<Offer, 8> kOffers{{
    {1100015, 1, 120},   // Minor Elixir of Insight
    {3000101, 2, 150},   // Chipped Ruby
    {1100009, 1, 300},   // Socket Drill
    {1100001, 1, 400},   // Small Gem Pouch
    {1100020, 1, 500},   // Appraisal Stone
    {1100016, 1, 800},   // Elixir of Insight
    {1100010, 1, 1200},  // Greater Socket Drill
    {1100002, 1, 1600},  // Large Gem Pouch
}};
constexpr int kOffersAlways = 3;
constexpr int kOffersShown = 6;

// Each shop level makes the goods 5 % cheaper, from 5 % at level 0, as the buildings screen tells.
constexpr int kShopDiscountPerLevel = 5;
// Reached at shop level 9, where 5 * (9 + 1) = 50; higher levels bring no further cut.
constexpr int kShopDiscountMax = 50;

// Builds the offers a guild sees now, with the discount already in the price. Shop level 0 gives 3
// offers at 5 % off, so the 120 offer costs 120 * 95 / 100 = 114; shop level 3 gives 6 offers at
// 20 % off, so it costs 96. Both mall and buy call this, which keeps the listed prices and the
// charged ones the same.
std::vector<Offer> offersOf(const GuildRow& g) {
    const int n = std::clamp(kOffersAlways + g.shop, 0, kOffersShown);
    const int discount = std::min(kShopDiscountMax, kShopDiscountPerLevel * (g.shop + 1));
    std::vector<Offer> out;
    for (int i = 0; i < n; ++i) {
        Offer o = kOffers[static_cast<std::size_t>(i)];
        // An item type the catalogue does not know is left out, and the later offers move up one
        // place. The index in a buy request counts places in this shortened list, not in kOffers.
        if (!items::itemType(o.itemId)) continue;
        // Multiplying before dividing keeps the integer arithmetic exact up to the last step; the
        // remainder is dropped, in the buyer's favour.
        o.price = o.price * (100 - discount) / 100;
        out.push_back(o);
    }
    return out;
}

// What a donation brings to the guild (funds and contribution) and to the donor's prestige.
constexpr std::array<int, ::guild::kDonationKinds> kDonationGain{200, 5000, 400, 2000};
// Indexed by the same kind as kDonationGain and kDonations, so the three tables must keep one
// order.
constexpr std::array<int, ::guild::kDonationKinds> kDonationPrestige{10, 200, 20, 100};

constexpr int kBossHpPerLevel = 1500000;
constexpr int kBossDamagePerLevel = 25;  // each joined member, each second, per role level
constexpr int kBossCheerPercent = 20;
constexpr int kBossFreeOpenings = 11;  // above the guild's level
constexpr int kJoinedVip = 1;          // above this VIP level a member fights the boss without joining

constexpr int kWarCheerCap = 20;
// Must stay 2 to the power of kBracketRounds - 1: the rounds run from 2 to 5, four halvings that
// bring 16 places down to one champion.
constexpr std::size_t kBracketSize = 16;
constexpr int kBracketRounds = 5;

// Loops because one donation can pay for several levels. A guild at level 2 with 6500 exp pays
// 2000 for level 3 and 3000 for level 4, and stops there with 1500 left, short of the 4000 it
// needs next. The caller must save the row.
void levelUp(GuildRow& g) {
    while (g.exp >= expToNext(g.level)) {
        g.exp -= expToNext(g.level);
        ++g.level;
    }
}

// ---- exchange

void mall(Context& c) {
    const Membership m = requireMembership(c);
    const std::vector<Offer> offers = offersOf(m.guild);
    c.reply.list(offers, [&](const Offer& o) {
        c.reply.putInt(o.itemId);
        c.reply.putInt(o.count);
        c.reply.putInt(o.price);
    });
}

// Works out the offers again from the guild's present shop level rather than trusting a price from
// the client, so the price is the one in force at the moment of buying.
void buy(Context& c) {
    Membership m = requireMembership(c);
    const std::vector<Offer> offers = offersOf(m.guild);
    const int index = c.request.getInt(::guild::kFieldItemIndex);
    if (index < 0 || index >= static_cast<int>(offers.size())) throw CommandError{kResultRefused, kTextNoOffer};
    const Offer& o = offers[static_cast<std::size_t>(index)];
    if (m.me.contribution < o.price) throw CommandError{kResultRefused, kTextFewContribution};
    // Only the spendable contribution goes down; totalContribution is left as it was, so buying
    // does not lower a member's place in the order of members().
    m.me.contribution -= o.price;
    saveMember(c.db, m.me);
    items::ItemRow item;
    item.type = o.itemId;
    item.count = o.count;
    items::addItem(c.db, c.userId, item);
    c.reply.putInt(m.me.contribution);
    c.reply.putInt(o.itemId);
    c.reply.putInt(o.count);
}

// ---- donations and buildings

void donate(Context& c) {
    Membership m = requireMembership(c);
    const int ops = c.request.getInt(::guild::kFieldOps);
    // Values 0 to kDonationKinds - 2 pick their own kind; everything else, negative numbers
    // included, falls to kind 3. The index therefore stays inside the tables whatever the request
    // holds.
    const std::size_t kind = ops >= 0 && ops < ::guild::kDonationKinds - 1 ? static_cast<std::size_t>(ops) : 3;
    const ::guild::Donation& d = ::guild::kDonations[kind];
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // A reference into role, so the subtraction below changes the row that saveRole writes. A
    // plain int here would leave the player's balance untouched.
    int& purse = d.diamonds ? role.diamonds : role.coins;
    if (purse < d.price) throw CommandError{kResultRefused, d.diamonds ? kTextFewDiamonds : kTextFewCoins};
    if (role.vip < d.vip) throw CommandError{kResultRefused, kTextLowVip};
    purse -= d.price;
    role.prestige += kDonationPrestige[kind];
    items::saveRole(c.db, role);
    const int gain = kDonationGain[kind];
    // One gain is booked five times: as the guild's funds and exp, and as the donor's
    // contribution, totalContribution and donation. Kind 1 adds 5000 to each of them, and 200
    // prestige to the donor's role.
    m.guild.funds += gain;
    m.guild.exp += gain;
    levelUp(m.guild);
    saveGuild(c.db, m.guild);
    m.me.contribution += gain;
    m.me.totalContribution += gain;
    m.me.donation += gain;
    saveMember(c.db, m.me);
    c.reply.putInt(role.prestige);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(m.guild.funds);
    c.reply.putInt(m.me.totalContribution);
}

// Raises one building by one level, paid from the guild's funds and not from the leader's purse.
// Any type other than kBuildingAcademy means the shop.
void build(Context& c) {
    Membership m = requireMembership(c);
    if (m.me.position != ::guild::kPositionLeader) throw CommandError{kResultRefused, kTextLeaderOnly};
    GuildRow& g = m.guild;
    if (c.request.getInt(::guild::kFieldType) == ::guild::kBuildingAcademy) {
        const int price = ::guild::buildingPrice(::guild::kAcademyPrices, g.academy);
        // Integer division makes the cap exactly twice the guild's level: at guild level 3 an
        // academy of 5 gives 5 / 2 = 2 and may grow to 6, while 6 / 2 = 3 is refused.
        if (g.academy / 2 >= g.level) throw CommandError{kResultRefused, kTextAcademyCap};
        // A negative price means there is no step to buy, so it must be tested apart: funds would
        // never be below it, and subtracting it would add funds.
        if (price < 0 || g.funds < price) throw CommandError{kResultRefused, kTextFewFunds};
        g.funds -= price;
        ++g.academy;
    } else {
        const int price = ::guild::buildingPrice(::guild::kShopPrices, g.shop);
        if (g.shop >= g.level) throw CommandError{kResultRefused, kTextShopCap};
        if (price < 0 || g.funds < price) throw CommandError{kResultRefused, kTextFewFunds};
        g.funds -= price;
        ++g.shop;
    }
    saveGuild(c.db, g);
    c.reply.putInt(g.academy);
    c.reply.putInt(g.shop);
    c.reply.putInt(g.funds);
}

// ---- skills

struct SkillRow {
    // The three numbers are used by upSkill as follows: gongxian is taken from the member's
    // contribution, gold from the role's coins, and xueyuan is the academy level the guild must
    // have reached.
    int gongxian = 0;
    int gold = 0;
    int xueyuan = 0;
};

// Finds a skill level's row by scanning the table for its id, which is family * kSkillFamilyBase +
// level. An id that is not in the table gives nullopt, which upSkill treats as the end of that
// skill.
std::optional<SkillRow> skillRow(int id) {
    const tables::Table& t = tables::table("guildskill");
    const int idColumn = t.column("id"), gongxian = t.column("gongxian"), gold = t.column("gold"),
              xueyuan = t.column("xueyuan");
    for (std::size_t row = 0; row < t.size(); ++row)
        if (t.integer(row, idColumn) == id)
            return SkillRow{static_cast<int>(t.integer(row, gongxian)), static_cast<int>(t.integer(row, gold)),
                            static_cast<int>(t.integer(row, xueyuan))};
    return std::nullopt;
}

void upSkill(Context& c) {
    Membership m = requireMembership(c);
    // The division drops the level part of the id, so the client may send the id of any level in
    // the family. The level that counts is read from guild_skills below.
    const int family = c.request.getInt(::guild::kFieldSkillId) / ::guild::kSkillFamilyBase;
    if (family < 1 || family > ::guild::kSkillSlots) throw CommandError{kResultRefused, kTextNoSkill};
    // A player with no row for the family stands at level 0, so the first upgrade looks up level
    // 1. The inner block ends the reading statement before the writes further down.
    int level = 0;
    {
        Statement q = c.db.prepare("SELECT level FROM guild_skills WHERE uid = ? AND family = ?");
        q.bind(1, c.userId).bind(2, family);
        if (q.step()) level = q.integer(0);
    }
    const auto next = skillRow(family * ::guild::kSkillFamilyBase + level + 1);
    // Must come before next is used: past the last table row it is empty, and the lines below read
    // its fields.
    if (level >= ::guild::kSkillMaxLevel || !next) throw CommandError{kResultRefused, kTextNoSkill};
    if (m.guild.academy < next->xueyuan) throw CommandError{kResultRefused, kTextAcademyLow};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.coins < next->gold) throw CommandError{kResultRefused, kTextFewCoins};
    if (m.me.contribution < next->gongxian) throw CommandError{kResultRefused, kTextFewContribution};
    role.coins -= next->gold;
    items::saveRole(c.db, role);
    m.me.contribution -= next->gongxian;
    saveMember(c.db, m.me);
    c.db.prepare("INSERT OR REPLACE INTO guild_skills (uid, family, level) VALUES (?, ?, ?)")
        .bind(1, c.userId)
        .bind(2, family)
        .bind(3, level + 1)
        .run();
    // The id goes back without a level, as the bare family number times the base; the new level
    // follows as a value of its own.
    c.reply.putInt(family * ::guild::kSkillFamilyBase);
    c.reply.putInt(level + 1);
    c.reply.putInt(family);
    c.reply.putInt(m.me.contribution);
    c.reply.putInt(role.coins);
}

// ---- the boss

void openBoss(Context& c) {
    Membership m = requireMembership(c);
    if (m.me.position == ::guild::kPositionMember) throw CommandError{kResultRefused, kTextOfficersOnly};
    GuildRow& g = m.guild;
    const std::int64_t now = c.clock.now();
    // Settles the earlier boss first. If its health has run out meanwhile, advanceBoss sets
    // bossStart to 0; without this call bossRunning would still see it as out until its time was
    // over.
    advanceBoss(c.db, g, now);
    if (bossRunning(g, now)) throw CommandError{kResultRefused, kTextBossRuns};
    // Tested before the counter goes up: at guild level 3 the limit is 3 + 11 = 14, so a counter
    // of 14 still passes and becomes 15, and 15 is refused.
    if (g.openings > g.level + kBossFreeOpenings) throw CommandError{kResultRefused, kTextNoOpenings};
    ++g.openings;
    g.bossStart = now;
    // The boss is as strong as the count of openings, so each further one is harder: a counter of
    // 2 gives level 2 and 3,000,000 health.
    g.bossLevel = g.openings;
    g.bossMaxHp = kBossHpPerLevel * g.bossLevel;
    g.bossHp = g.bossMaxHp;
    g.cheers = 0;
    saveGuild(c.db, g);
    const items::RoleRow role = items::requireRole(c.db, c.userId);
    // The made-up players send no commands, so they are marked as joined here and fight in every
    // boss of their guild.
    const std::vector<std::int64_t> folk = social::townsfolk(c.db, social::serverOfPlayer(c.db, c.userId));
    for (MemberRow row : members(c.db, g.id)) {
        const bool madeUp = std::find(folk.begin(), folk.end(), row.uid) != folk.end();
        // A member above VIP 1 fights without joining: the client shows such a member as joined and offers no join.
        const int vip = row.uid == c.userId ? role.vip : items::loadRole(c.db, row.uid).value_or(items::RoleRow{}).vip;
        row.bossDamage = 0;
        row.bossJoined = madeUp || vip > kJoinedVip;
        saveMember(c.db, row);
    }
    // The damage clock starts with the boss. advanceBoss counts seconds from this mark, and the
    // primary key on guild keeps it to one row for each guild.
    c.db.prepare("INSERT OR REPLACE INTO guild_boss (guild, last_tick) VALUES (?, ?)").bind(1, g.id).bind(2, now).run();
    c.reply.putInt(role.diamonds);
}

void cheerBoss(Context& c) {
    Membership m = requireMembership(c);
    const std::int64_t now = c.clock.now();
    // The time up to now is charged at the old number of cheers before the new one is added. Were
    // the cheer counted first, its extra 20 % would also apply to seconds already past.
    advanceBoss(c.db, m.guild, now);
    if (!bossRunning(m.guild, now)) throw CommandError{kResultRefused, kTextNoBoss};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.diamonds < ::guild::kBossCheerPrice) throw CommandError{kResultRefused, kTextFewDiamonds};
    role.diamonds -= ::guild::kBossCheerPrice;
    items::saveRole(c.db, role);
    ++m.guild.cheers;
    saveGuild(c.db, m.guild);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(m.guild.cheers);
}

void joinBoss(Context& c) {
    Membership m = requireMembership(c);
    const std::int64_t now = c.clock.now();
    // Brings the boss up to now while this member is still marked as not joined, so the damage
    // counts from the moment of joining and not from the boss's start.
    advanceBoss(c.db, m.guild, now);
    if (!bossRunning(m.guild, now)) throw CommandError{kResultRefused, kTextNoBoss};
    // Read again: the boss's advance may just have added to this member's damage.
    MemberRow me = member(c.db, c.userId).value_or(m.me);
    me.bossJoined = true;
    saveMember(c.db, me);
}

// ---- guild war and world cup

void warCheer(Context& c) {
    Membership m = requireMembership(c);
    if (m.me.position == ::guild::kPositionMember) throw CommandError{kResultRefused, kTextOfficersOnly};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (role.diamonds < ::guild::kWarCheerPrice) throw CommandError{kResultRefused, kTextFewDiamonds};
    if (m.guild.war1 >= kWarCheerCap) throw CommandError{kResultRefused, kTextCheerCap};
    role.diamonds -= ::guild::kWarCheerPrice;
    items::saveRole(c.db, role);
    m.guild.war1 += 1;
    m.guild.war2 += 1;
    saveGuild(c.db, m.guild);
    c.reply.putInt(m.guild.war1);
    c.reply.putInt(m.guild.war2);
    c.reply.putInt(role.diamonds);
}

// The bracket of the server's sixteen strongest guilds: each round the stronger of a pair goes on. An entry's tier
// is the round it reached, 5 for the champion.
void worldCup(Context& c) {
    const int serial = social::serverOfPlayer(c.db, c.userId);
    // Makes sure the made-up guilds exist before the query, so the bracket has entries even on a
    // server where no player has founded a guild.
    ensureMadeUpGuilds(c.db, serial);
    struct Entry {
        GuildRow guild;
        int power = 0;
        int tier = 1;
    };
    std::vector<Entry> entries;
    Statement q = c.db.prepare(std::string("SELECT ") + kGuildColumns + " FROM guilds WHERE server = ? ORDER BY id");
    q.bind(1, serial);
    while (q.step()) entries.push_back({readGuild(q), 0, 1});
    // The strength is worked out once for each guild and kept in the entry, so that the sort does
    // not query the database at each comparison.
    for (Entry& e : entries) e.power = guildPower(c.db, e.guild.id);
    // A stable sort on rows read by id: guilds of equal power keep the lower id first, so the same
    // data gives the same bracket at each call.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.power > b.power; });
    if (entries.size() > kBracketSize) entries.resize(kBracketSize);
    // The bracket's places in order, strongest first; a place without a rival goes on by itself. The client puts
    // entry i in place i, so the pairs are the neighbours 0-1, 2-3, ... and the rounds follow from the places.
    std::vector<int> slots;
    for (std::size_t i = 0; i < entries.size(); ++i) slots.push_back(static_cast<int>(i));
    std::vector<int> alive = slots;
    while (alive.size() < kBracketSize) alive.push_back(-1);
    // With six guilds the places are 0 to 5 and ten empty ones. Round 2 leaves 0, 2, 4; in round
    // 3, 0 beats 2 and 4 goes on alone; in round 4, 0 beats 4; round 5 gives 0 the tier 5. Guild 4
    // ends with tier 3, guild 2 with tier 2, and 1, 3, 5 with tier 1.
    for (int round = 2; round <= kBracketRounds && alive.size() > 1; ++round) {
        std::vector<int> next;
        for (std::size_t i = 0; i + 1 < alive.size(); i += 2) {
            const int a = alive[i], b = alive[i + 1];
            // An empty place is -1 and loses to any guild; two empty places pass on -1. Equal
            // power favours the earlier place.
            const int winner =
                a < 0                                                                                      ? b
                : b < 0                                                                                    ? a
                : entries[static_cast<std::size_t>(a)].power >= entries[static_cast<std::size_t>(b)].power ? a
                                                                                                           : b;
            if (winner >= 0) entries[static_cast<std::size_t>(winner)].tier = round;
            next.push_back(winner);
        }
        alive = std::move(next);
    }
    // Is -1 when the server has no guilds. The reply then carries a default leader, the state -1
    // and an empty list, so its shape stays the same.
    const int champion = alive.empty() ? -1 : alive.front();
    items::RoleRow leader;
    if (champion >= 0) {
        const GuildRow& g = entries[static_cast<std::size_t>(champion)].guild;
        for (const MemberRow& m : members(c.db, g.id))
            if (m.position == ::guild::kPositionLeader) leader = items::loadRole(c.db, m.uid).value_or(leader);
    }
    c.reply.putString(leader.name);
    c.reply.putInt(leader.profession);
    c.reply.putInt(leader.klass);
    c.reply.putInt(leader.sex);
    c.reply.putInt(entries.empty() ? -1 : kBracketRounds - 1);  // the bracket is played out
    c.reply.list(slots, [&](int slot) {
        const Entry& e = entries[static_cast<std::size_t>(slot)];
        // Guild ids are 64-bit and travel as decimal text; parseGuildId turns them back when a
        // command names a guild.
        c.reply.putString(std::to_string(e.guild.id));
        c.reply.putString(e.guild.name);
        c.reply.putShort(static_cast<std::int16_t>(e.tier));
        c.reply.putShort(0);
        c.reply.putInt(e.guild.flag1);
        c.reply.putInt(e.guild.flag2);
    });
}

}  // namespace

// Brings the fight up to now in one step, however long ago the last call was; nothing runs between
// calls. It books the damage of the seconds since last_tick, ends the boss when its health or time
// is gone, and saves guild and members. The caller's g is changed too, so it can be used and saved
// afterwards, but MemberRow copies read before the call are out of date.
void advanceBoss(Database& db, GuildRow& g, std::int64_t now) {
    if (g.bossStart <= 0) return;
    std::int64_t last = g.bossStart;
    {
        Statement q = db.prepare("SELECT last_tick FROM guild_boss WHERE guild = ?");
        q.bind(1, g.id);
        // The later of the two marks wins, so a tick left from an earlier boss cannot add seconds
        // from before this boss's start.
        if (q.step()) last = std::max(last, q.int64(0));
    }
    // Time after the boss's end does no damage, however late the call comes.
    const std::int64_t end = std::min<std::int64_t>(now, g.bossStart + ::guild::kBossSeconds);
    const std::int64_t seconds = end - last;
    if (seconds > 0 && g.bossHp > 0) {
        const long long percent = 100 + static_cast<long long>(kBossCheerPercent) * g.cheers;
        for (MemberRow m : members(db, g.id)) {
            if (!m.bossJoined) continue;
            const int level = items::loadRole(db, m.uid).value_or(items::RoleRow{}).level;
            // Ten seconds at level 20 with 2 cheers make 10 * 20 * 25 * 140 / 100 = 7000. The
            // minimum with the health left keeps bossHp from going below 0, so the members' damage
            // never adds up to more than the boss had. The product is 64-bit because long gaps
            // would not fit an int.
            const long long hit = std::min<long long>(g.bossHp, seconds * level * kBossDamagePerLevel * percent / 100);
            g.bossHp -= static_cast<int>(hit);
            m.bossDamage += static_cast<int>(hit);
            saveMember(db, m);
        }
    }
    // bossStart 0 is the mark for no boss, which the first line and bossRunning both test. The
    // level and health stay in the row.
    if (g.bossHp <= 0 || now - g.bossStart >= ::guild::kBossSeconds) g.bossStart = 0;
    saveGuild(db, g);
    // Moving the mark to end keeps the same seconds from being charged again on the next call.
    db.prepare("INSERT OR REPLACE INTO guild_boss (guild, last_tick) VALUES (?, ?)").bind(1, g.id).bind(2, end).run();
}

void registerEconomy(ServerSetup& setup) {
    // The tick has a table of its own, apart from the columns in kGuildColumns, so only
    // advanceBoss and openBoss deal with it.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS guild_boss (guild INTEGER PRIMARY KEY, last_tick INTEGER NOT NULL)");
    setup.commands.add(::guild::kCmdMall, mall);
    setup.commands.add(::guild::kCmdBuy, buy);
    setup.commands.add(::guild::kCmdDonate, donate);
    setup.commands.add(::guild::kCmdBuild, build);
    setup.commands.add(::guild::kCmdUpSkill, upSkill);
    setup.commands.add(::guild::kCmdOpenBoss, openBoss);
    setup.commands.add(::guild::kCmdCheerBoss, cheerBoss);
    setup.commands.add(::guild::kCmdJoinBoss, joinBoss);
    setup.commands.add(::guild::kCmdWarCheer, warCheer);
    setup.commands.add(::guild::kCmdWorldCup, worldCup);
}

}  // namespace server::guild

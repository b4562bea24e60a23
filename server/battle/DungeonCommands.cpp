// The dungeon of the stand-in server: a chain of 101 stages fought by a party of three heroes (the player's and
// two other players'), the companions that the server proposes, a friend's skill order and the daily treasure hunt.
#include "Classes/battle/BattleCommands.h"
#include "Classes/battle/DungeonRules.h"
#include "Classes/skills/SkillRules.h"
#include "server/battle/BattleArea.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/Catalogue.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"

#include <algorithm>
#include <array>
#include <optional>

namespace server::battle {

namespace {

using items::RoleRow;

constexpr int kResultRefused = 1;
constexpr const char* kTextAllDone = "You have conquered every stage of the dungeon.";
constexpr const char* kTextNotOpen = "That stage is not open yet.";
constexpr const char* kTextLevel = "Your hero's level is too low for this chapter.";
constexpr const char* kTextParty = "The party needs your hero and two other players.";
constexpr const char* kTextNoPlayer = "That player could not be found.";
constexpr const char* kTextNoHunts = "The treasure maps are used up for today. Come back tomorrow.";
constexpr const char* kTextBagFull = "Your bag is full.";

constexpr int kHuntsPerDay = 3;
constexpr int kOffered = 2;  // companions in one proposal
// Any other value of Opt moves on to the next two players; a request without Opt is treated as an
// opening.
constexpr int kOptOnOpen = 1;
constexpr int kArticleBag = 1;

// Foes of a stage: three of the chapter's kind, or its boss alone, growing stronger stage by stage.
constexpr int kMinions = 3;
// The stage's number within its chapter is the multiplier, so the first stage of a chapter has
// foes at 70 + 4 * 1 = 74%.
constexpr int kMinionStrength = 70, kMinionStrengthPerStage = 4;  // % of an unequipped hero of the stage's level
constexpr int kBossStrength = 260, kBossStrengthPerChapter = 10, kFinalBossStrength = 480;
constexpr int kMinionWeight = 3, kBossWeight = 8, kFinalWeight = 15;  // rewards, in foes of the map rule
// Multiplied by the stage number: winning stage 30 pays 60 diamonds.
constexpr int kDiamondsPerStage = 2;                                  // the third gain of a won stage
constexpr int kProfessions = 3;
// A skill id is put together from these steps: 1000000 + 1 * 10000 + 1 * 100 + 1 = 1010101 is the
// first skill in tier 1 of profession 1.
constexpr int kCommonSkillBase = 1000000, kSkillsPerProfession = 10000, kSkillsPerTier = 100;
constexpr std::array<int, 3> kBossSkills = {1010101, 1020101, 1030101};  // the first skill of each profession

// Indexed by chapter - 1, like the two boss arrays below. The last chapter has no entry, because
// foesOf handles the final stage before it reads a name.
constexpr std::array<const char*, dungeon::kChapters - 1> kMinionNames = {
    "Cave Bat",      "Web Spinner",  "Pit Viper",   "Sand Scorpion", "Sewer Rat",
    "Wailing Shade", "Risen Corpse", "Bone Warden", "Marsh Lurker",  "Stone Sentinel"};
// These stand on the boss stage inside a chapter, the second bosses on the stage that closes it.
constexpr std::array<const char*, dungeon::kChapters - 1> kFirstBosses = {
    "Bat Matriarch", "Broodmother",     "Serpent Queen", "Scorpion King",   "Rat Tyrant",
    "Phantom Lord",  "Ghoul Chieftain", "Bone Colossus", "Swamp Leviathan", "Ancient Idol"};
constexpr std::array<const char*, dungeon::kChapters - 1> kSecondBosses = {
    "Vampire Count", "Abyssal Kraken", "Jade Dragon",  "Thunder Lizard", "Dire Wolf King",
    "Lich",          "Troll Warlord",  "Death Knight", "Storm Wyrm",     "Titan of Stone"};
constexpr const char* kFinalBoss = "Demon Lord";

// What a treasure hunt may bring: article, least and most count, weight.
struct Find {
    // The count is drawn evenly from least to most, both included. The weight counts against the
    // sum of all weights.
    int item, least, most, weight;
};
// The weights add up to 100, so each reads as a percentage here, but treasureHunt sums them itself
// and other totals work too.
constexpr std::array<Find, 5> kFinds = {{{1100008, 5, 20, 40},  // forge essence
                                         {1100001, 1, 3, 30},   // small gem pouch
                                         {1100007, 1, 1, 15},   // treasure chest
                                         {1100002, 1, 1, 10},   // large gem pouch
                                         {1100009, 1, 1, 5}}};  // socket drill

constexpr int kStagePrizeItem = 1100008, kStagePrizeCount = 2;  // forge essence after every stage
constexpr int kBossPrizeItem = 1100007;                         // a treasure chest from a boss

// A zero is an empty slot, so an order with a single skill already counts as set and is used as it
// is.
bool isEmptyOrder(const std::array<int, 4>& order) {
    return std::all_of(order.begin(), order.end(), [](int id) { return id == 0; });
}

// The order a hero fights a dungeon with: its boss order, or its farming order while that is empty. A hero who
// never set an order (the made-up players) fights with the first four common skills of its profession, which every
// hero of the dungeon's levels knows.
std::array<int, 4> dungeonOrder(Database& db, std::int64_t uid) {
    const auto orders = items::skillOrders(db, uid);
    const auto& boss = orders[static_cast<std::size_t>(::skills::kOrderBoss)];
    if (!isEmptyOrder(boss)) return boss;
    const auto& farming = orders[static_cast<std::size_t>(::skills::kOrderFarming)];
    if (!isEmptyOrder(farming)) return farming;
    const std::optional<RoleRow> role = items::loadRole(db, uid);
    // Without a usable profession no skill id can be built. The four zeros returned make the hero
    // fight with plain attacks.
    if (!role || role->profession < 1 || role->profession > kProfessions) return {};
    const int common = kCommonSkillBase + role->profession * kSkillsPerProfession;
    // Highest tier first, since the fight walks the order from its start. Profession 2 gets
    // 1020401, 1020301, 1020201 and 1020101.
    return {common + 4 * kSkillsPerTier + 1, common + 3 * kSkillsPerTier + 1, common + 2 * kSkillsPerTier + 1,
            common + kSkillsPerTier + 1};
}

// Empty slots are left out while the order of the rest is kept, so the client gets between zero
// and four ids.
void putSkills(Reply& r, const std::array<int, 4>& order) {
    std::vector<int> skills;
    for (int id : order)
        if (id != 0) skills.push_back(id);
    r.list(skills, [&](int id) { r.putInt(id); });
}

// ---- the stage battle

std::vector<Fighter> foesOf(int stage) {
    // Stages count from 1, hence the step down before dividing: the last stage of a chapter would
    // otherwise fall into the next one.
    const int chapter = (stage - 1) / dungeon::kStagesPerChapter + 1;
    const int inChapter = (stage - 1) % dungeon::kStagesPerChapter + 1;
    // The level rises by one every second stage: stage 1 of a chapter adds 0, stages 2 and 3 add
    // 1, stage 4 adds 2.
    const int level = dungeon::chapterLevel(chapter) + inChapter / 2;
    const int id = dungeon::kFirstMonsterId + stage;
    // Cycles through the three professions: stage 1 gives 2, stage 2 gives 3, stage 3 gives 1.
    const int profession = 1 + stage % 3;
    std::vector<Fighter> foes;
    // Tested before the ordinary bosses, because the name arrays have nothing for the last
    // chapter.
    if (stage == dungeon::kStages) {
        foes.push_back(scaled(id, kFinalBoss, level, kFinalBossStrength, profession));
    } else if (dungeon::isBossStage(stage)) {
        const auto index = static_cast<std::size_t>(chapter - 1);
        const char* name = inChapter == dungeon::kStagesPerChapter ? kSecondBosses[index] : kFirstBosses[index];
        // Chapter 1 has bosses of 270% and, at its end, 300%; chapter 10 has 360% and 390%.
        const int strength = kBossStrength + kBossStrengthPerChapter * chapter +
                             (inChapter == dungeon::kStagesPerChapter ? kBossStrengthPerChapter * 3 : 0);
        foes.push_back(scaled(id, name, level, strength, profession));
    } else {
        for (int i = 0; i < kMinions; ++i) {
            Fighter f = scaled(id, kMinionNames[static_cast<std::size_t>(chapter - 1)], level,
                               kMinionStrength + kMinionStrengthPerStage * inChapter, profession);
            // The minions of a stage share one id, so the position is what tells them apart in the
            // fight's steps.
            f.position = i;
            foes.push_back(f);
        }
    }
    for (Fighter& f : foes) {
        f.side = 1;
        // A lone foe is taken for a boss and gets one skill to repeat. This relies on kMinions
        // being more than 1; a single minion would be armed the same way.
        if (foes.size() == 1) f.skills = {kBossSkills[static_cast<std::size_t>(profession - 1)], 0, 0, 0};
    }
    return foes;
}

// The three user ids of the request: distinct roles, the player's own among them.
std::vector<std::int64_t> partyOfRequest(Context& c) {
    std::vector<std::int64_t> party;
    for (const char* field : {"User1", "User2", "User3"}) {
        const auto id = parseId(c.request.getString(field, ""));
        // An unreadable id and a repeated one get the same refusal. Without the duplicate test one
        // strong hero could fill several places.
        if (!id || std::find(party.begin(), party.end(), *id) != party.end())
            throw CommandError{kResultRefused, kTextParty};
        // Checked here, before stageBattle loads the sheet and the role of each member.
        if (!items::hasRole(c.db, *id)) throw CommandError{kResultRefused, kTextNoPlayer};
        party.push_back(*id);
    }
    // The player may stand in any of the three fields, so this can be tested only after all are
    // read. The order of the fields is kept and becomes the order of the party.
    if (std::find(party.begin(), party.end(), c.userId) == party.end()) throw CommandError{kResultRefused, kTextParty};
    return party;
}

// Holds its own copy of the item type, for the reply that is written after the prize has been
// added.
struct Prize {
    items::ItemType type;
    int count = 0;
};

// Each refusal is thrown before the fight, so a refused request changes nothing. The role is
// loaded once, changed in memory by a win and stored after the fight; the reply then reads its new
// totals from the same copy.
void stageBattle(Context& c) {
    RoleRow role = items::requireRole(c.db, c.userId);
    // The progress is the number of stages won. A negative stored value counts as none.
    const int progress = std::max(0, role.dungeonProgress);
    if (progress >= dungeon::kStages) throw CommandError{kResultRefused, kTextAllDone};
    // Only the very next stage can be fought: after 5 wins the id must be kFirstStageId + 5. Won
    // stages cannot be repeated and none can be skipped.
    if (c.request.getInt("PlotNpcID") != dungeon::kFirstStageId + progress)
        throw CommandError{kResultRefused, kTextNotOpen};
    // Takes the count of stages won, while foesOf below takes the stage number, which is one
    // higher.
    if (role.level < dungeon::chapterLevel(dungeon::chapterOf(progress)))
        throw CommandError{kResultRefused, kTextLevel};
    const std::vector<std::int64_t> party = partyOfRequest(c);

    std::vector<Fighter> ours;
    std::vector<RoleRow> looks;
    for (std::int64_t uid : party) {
        // Just the first fighter is taken; whatever else partyOf returns stays out of the dungeon.
        // Its skills are then replaced, because dungeonOrder also falls back to the farming order
        // and the common skills.
        Fighter hero = partyOf(c.db, uid, ::skills::kOrderBoss).front();
        hero.skills = dungeonOrder(c.db, uid);
        hero.side = 0;
        // The size before the push gives positions 0, 1 and 2 in the order of the request.
        hero.position = static_cast<int>(ours.size());
        ours.push_back(hero);
        // Filled in step with ours, so that entry i of both lists is the same hero.
        looks.push_back(items::requireRole(c.db, uid));
    }
    const int stage = progress + 1;
    std::vector<Fighter> foes = foesOf(stage);
    // The fight gets a generator of its own, seeded by one draw from the context's.
    std::mt19937_64 random(c.random());
    // fight works on copies, so ours and foes still hold their starting values when putFight
    // writes them below.
    const FightResult result = fight(ours, foes, random);

    // These stay zero and the prizes empty after a defeat; the reply carries them all the same.
    int expGain = 0, coinGain = 0, diamondGain = 0;
    std::vector<Prize> prizes;
    if (result.attackersWon) {
        const int level = foes.front().level;
        // The final stage comes first, so its weight of 15 holds whatever isBossStage says of it.
        const int weight = stage == dungeon::kStages     ? kFinalWeight
                           : dungeon::isBossStage(stage) ? kBossWeight
                                                         : kMinionWeight;
        const WinGains gains = payWin(role, level, weight);
        expGain = gains.experience;
        coinGain = gains.coins;
        diamondGain = kDiamondsPerStage * stage;
        role.diamonds += diamondGain;
        // Only a win moves the hero on. After the last stage the value equals kStages, which the
        // first refusal above catches.
        role.dungeonProgress = stage;
        const int prizeItem = dungeon::isBossStage(stage) ? kBossPrizeItem : kStagePrizeItem;
        const int prizeCount = dungeon::isBossStage(stage) ? 1 : kStagePrizeCount;
        // An article that the catalogue does not know is skipped, and the win then shows no prize.
        if (const items::ItemType* type = items::itemType(prizeItem)) {
            items::ItemRow row;
            row.type = type->id;
            row.count = prizeCount;
            items::addItem(c.db, c.userId, row);
            prizes.push_back({*type, prizeCount});
        }
    }
    items::saveRole(c.db, role);

    Reply& r = c.reply;
    // The values go out without names, so their order here is what the client must read: totals
    // first, then prizes, looks and fight, and the gains at the end.
    r.putShort(result.attackersWon ? 1 : 0);
    r.putInt(role.exp);
    r.putInt(role.coins);
    r.list(prizes, [&](const Prize& p) {
        r.putString(p.type.name);
        r.putInt(p.type.id);
        r.putInt(p.count);
    });
    r.list(looks, [&](const RoleRow& look) {
        r.putInt(look.sex);
        r.putInt(look.profession);
        r.putInt(look.klass);
    });
    putFight(r, ours, foes, result.steps);
    r.putInt(coinGain);
    r.putInt(diamondGain);
    r.putInt(expGain);
}

// ---- companions

int offerOffset(Database& db, std::int64_t uid) {
    Statement q = db.prepare("SELECT offset FROM dungeon_offers WHERE uid = ?");
    q.bind(1, uid);
    // A player who has no row yet starts at the nearest companions.
    return q.step() ? q.integer(0) : 0;
}

// Keeps one row for each player: the primary key on uid turns a second insert into an update.
void saveOfferOffset(Database& db, std::int64_t uid, int offset) {
    db.prepare(
          "INSERT INTO dungeon_offers (uid, offset) VALUES (?, ?) ON CONFLICT (uid) DO UPDATE SET offset = "
          "excluded.offset")
        .bind(1, uid)
        .bind(2, offset)
        .run();
}

void putCompanion(Context& c, const RoleRow& role) {
    Reply& r = c.reply;
    // The id goes out as text, the form in which the party and friend requests hand ids back.
    r.putString(std::to_string(role.uid));
    r.putString(role.name);
    r.putShort(static_cast<std::int16_t>(role.level));
    r.putInt(role.profession);
    r.putInt(role.klass);
    r.putInt(role.sex);
    putSkills(r, dungeonOrder(c.db, role.uid));
}

// Opening the screen proposes the two players of the server nearest the hero's level; each change the next two.
void companions(Context& c) {
    const RoleRow me = items::requireRole(c.db, c.userId);
    std::vector<RoleRow> folk;
    for (std::int64_t uid : social::townsfolk(c.db, social::serverOfPlayer(c.db, c.userId)))
        if (uid != c.userId) folk.push_back(items::requireRole(c.db, uid));
    // The sort is stable, so players equally far from the hero's level keep their order and the
    // stored offset goes on pointing at the same ones. For a hero of level 30, levels 28, 35 and
    // 31 become 31, 28, 35.
    std::stable_sort(folk.begin(), folk.end(), [&](const RoleRow& a, const RoleRow& b) {
        return std::abs(a.level - me.level) < std::abs(b.level - me.level);
    });
    int offset = 0;
    // The list is walked as a ring: with 5 players, offset 4 moves on to (4 + 2) % 5 = 1. The test
    // for an empty list also prevents a remainder by zero.
    if (c.request.getInt("Opt", kOptOnOpen) != kOptOnOpen && !folk.empty())
        offset = (offerOffset(c.db, c.userId) + kOffered) % static_cast<int>(folk.size());
    saveOfferOffset(c.db, c.userId, offset);
    std::vector<RoleRow> offered;
    // The second limit keeps a lone player from being offered twice. At the end of the list the
    // pair wraps round: offset 4 of 5 offers entries 4 and 0.
    for (int i = 0; i < kOffered && i < static_cast<int>(folk.size()); ++i)
        offered.push_back(folk[static_cast<std::size_t>((offset + i) % static_cast<int>(folk.size()))]);
    c.reply.list(offered, [&](const RoleRow& role) { putCompanion(c, role); });
}

void friendSkills(Context& c) {
    const auto id = parseId(c.request.getString("UserID", ""));
    if (!id || !items::hasRole(c.db, *id)) throw CommandError{kResultRefused, kTextNoPlayer};
    // Shows the order that this hero would fight a dungeon with, the fallbacks included.
    putSkills(c.reply, dungeonOrder(c.db, *id));
}

// ---- the treasure hunt

void treasureHunt(Context& c) {
    const RoleRow role = items::requireRole(c.db, c.userId);
    // Whole days of the server's clock. A new day finds no row for its number, so the count starts
    // again without any reset.
    const std::int64_t day = c.clock.now() / kSecondsPerDay;
    Statement q = c.db.prepare("SELECT hunts FROM dungeon_hunts WHERE uid = ? AND day = ?");
    q.bind(1, c.userId).bind(2, day);
    const int hunts = q.step() ? q.integer(0) : 0;
    if (hunts >= kHuntsPerDay) throw CommandError{kResultRefused, kTextNoHunts};

    int total = 0;
    for (const Find& f : kFinds) total += f.weight;
    int roll = static_cast<int>(c.random() % static_cast<std::uint64_t>(total));
    // Keeps the pointer valid; the loop always finds an entry, as the roll is below the total.
    const Find* found = &kFinds.front();
    for (const Find& f : kFinds) {
        // Each entry that is passed takes its weight off the roll. A roll of 75 becomes 35, then
        // 5, which is below 15: the treasure chest.
        if (roll < f.weight) {
            found = &f;
            break;
        }
        roll -= f.weight;
    }
    const std::vector<items::ItemRow> articles = items::bagItems(c.db, c.userId, kArticleBag);
    const bool stacked = std::any_of(articles.begin(), articles.end(),
                                     [&](const items::ItemRow& row) { return row.type == found->item; });
    // An article already in the bag is taken to need no new place, so a full bag refuses only a
    // new kind. The refusal comes before the hunt is counted and does not use it up; the next try
    // rolls anew.
    if (!stacked && items::bagCount(c.db, c.userId, kArticleBag) >= role.bagCapacity[kArticleBag])
        throw CommandError{kResultRefused, kTextBagFull};
    // The 1 makes the upper end reachable: 5 to 20 gives a remainder by 16, plus 5.
    const int count =
        found->least + static_cast<int>(c.random() % static_cast<std::uint64_t>(found->most - found->least + 1));
    items::ItemRow row;
    row.type = found->item;
    row.count = count;
    items::addItem(c.db, c.userId, row);
    // The first hunt of a day inserts the row with 1, later ones add to it.
    c.db.prepare(
            "INSERT INTO dungeon_hunts (uid, day, hunts) VALUES (?, ?, 1) ON CONFLICT (uid, day) DO UPDATE SET "
            "hunts = hunts + 1")
        .bind(1, c.userId)
        .bind(2, day)
        .run();
    c.reply.putInt(found->item);
    c.reply.putInt(count);
}

}  // namespace

// Hands over the two tables and the four handlers. The handlers' ON CONFLICT clauses name exactly
// the primary keys declared here, so the two must change together.
void registerDungeonCommands(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS dungeon_offers (uid INTEGER PRIMARY KEY, offset INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS dungeon_hunts (uid INTEGER, day INTEGER, hunts INTEGER NOT NULL, PRIMARY KEY "
        "(uid, day))");
    setup.commands.add(Command::Dungeon, stageBattle);
    setup.commands.add(Command::TreasureHunt, treasureHunt);
    setup.commands.add(Command::Companions, companions);
    setup.commands.add(Command::FriendSkills, friendSkills);
}

}  // namespace server::battle

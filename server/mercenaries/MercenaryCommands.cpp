// The mercenary commands: deployment (1902), common training (1217), special training (1218) and the skill refresh
// (1219). Prices and gates are the game's own rules; the server checks them again and charges.
#include "Classes/items/ItemWire.h"
#include "Classes/mercenaries/MercenaryWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/mercenaries/MercenaryArea.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace server::mercenaries {

namespace {

using namespace ::mercenaries;

// Handlers for the four commands load the player's own mercenary, check the request, write to the
// database and fill the reply; a broken rule leaves by a thrown CommandError. The two trainings
// share one table row per mercenary and need two requests: a paid roll is stored beside the kept
// values with its flag set, and a later save moves it into the kept values and clears the flag.
// Deployment and skill refresh finish in one request and write the mercenaries table directly.
// Registration at the end supplies the table, the handlers and the hook for prepared roles.
constexpr int kResultRefused = 2;
constexpr const char* kTextNoMercenary = "There is no such companion.";
constexpr const char* kTextLocked = "This companion joins you at a higher level.";
constexpr const char* kTextFull = "Withdraw a companion first: no more may fight at once.";
constexpr const char* kTextCoins = "You do not have enough coins.";
constexpr const char* kTextDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextVip = "Your VIP level is too low for this training.";
constexpr const char* kTextNothingToSave = "There is no training result to keep.";
constexpr const char* kTextAllLocked = "Every slot is locked: nothing would change.";
constexpr const char* kTextCapped = "This companion has reached its training limit.";

// The same index reads the count from dailyCounts and raises it through bumpDailyCount, so both
// uses must keep to this constant.
constexpr int kSkillRefreshCounter = 8;  // the day's counter of skill refreshes
// Both ends belong to the range: skillPool keeps an id equal to either.
constexpr int kFirstMercenarySkill = 1040101, kLastMercenarySkill = 1049999;

// What each kind of training rolls for one attribute: the lowest and the highest change.
struct Roll {
    int least;
    int most;
};
// Both bounds can be rolled. Kind 1 moves an attribute by -4 to 6, an average of +1, while kind 4
// falls to the default and starts at 1, so it cannot lower one. commonTraining lets only 1 to 4
// through before it asks.
constexpr Roll rollOf(int bringUp) {
    switch (bringUp) {
        case 1:
            return {-4, 6};
        case 2:
            return {-2, 10};
        case 3:
            return {-1, 16};
        default:
            return {1, 24};
    }
}

// The mercenary of the request, which must be the player's own.
items::MercenaryRow requireMercenary(Context& c) {
    const int generalId = c.request.getInt(kFieldGeneralId);
    // The lookup takes the user's id as well as the requested one, so another player's mercenary
    // is not found. The row comes back as a copy: a handler that changes it must also write it
    // with its own UPDATE.
    const auto m = items::mercenary(c.db, c.userId, generalId);
    if (!m) throw CommandError{kResultRefused, kTextNoMercenary};
    return *m;
}

// Slot k (1-4) opens at hero level 10 + 5k.
bool unlocked(const items::RoleRow& hero, int generalId) {
    // The slot number comes from the id's distance to the first mercenary: the first id gives 10 +
    // 5 * 1 = level 15, the next one level 20.
    return hero.level >= 10 + 5 * (generalId - ::items::kMercenaryFirst + 1);
}

// storeTraining only updates, and an UPDATE without a matching row changes nothing, so both
// trainings call this first. An existing row stays as it is; a new one starts with the table's
// zero defaults.
void ensureTrainingRow(Database& db, std::int64_t uid, int generalId) {
    db.prepare("INSERT OR IGNORE INTO mercenary_training (uid, general) VALUES (?, ?)")
        .bind(1, uid)
        .bind(2, generalId)
        .run();
}

// The training row's columns: what common training added to attributes 13-16 and its roll waiting to be kept, then
// the same for the five special values. A roll's flag column says that one waits.
constexpr std::array<const char*, kTrainedStats> kTrainedColumns{"t13", "t14", "t15", "t16"};
// These hold changes to be added to the trained values, not new totals.
constexpr std::array<const char*, kTrainedStats> kTrainingRollColumns{"p13", "p14", "p15", "p16"};
constexpr std::array<const char*, kSpecialRows> kSpecialColumns{"s1", "s2", "s3", "s4", "s5"};
// Unlike the common roll, these hold complete new values, locked rows included, so that saving
// replaces instead of adding.
constexpr std::array<const char*, kSpecialRows> kSpecialRollColumns{"q1", "q2", "q3", "q4", "q5"};
constexpr const char* kTrainingRolled = "rolled";
constexpr const char* kSpecialRolled = "special_rolled";

// Writes the values into the columns of the mercenary's training row and sets the flag column. Column names are
// the constants above, never text of a request.
template <std::size_t N>
void storeTraining(Database& db, std::int64_t uid, int generalId, const std::array<const char*, N>& columns,
                   const std::array<int, N>& values, const char* flagColumn, bool flag) {
    // For the four trained columns the text becomes "SET t13 = ?, t14 = ?, t15 = ?, t16 = ?,
    // rolled = ? WHERE uid = ? AND general = ?". Each value column brings its own comma, which is
    // why the flag can follow without a special case.
    std::string sql = "UPDATE mercenary_training SET ";
    for (const char* column : columns) sql += std::string(column) + " = ?, ";
    sql += std::string(flagColumn) + " = ? WHERE uid = ? AND general = ?";
    Statement update = db.prepare(sql);
    // Parameters count from 1. With four values they take 1 to 4, and index is left at 5 for the
    // flag, then 6 for uid and 7 for general.
    int index = 1;
    for (int value : values) update.bind(index++, value);
    update.bind(index, flag ? 1 : 0).bind(index + 1, uid).bind(index + 2, generalId).run();
}

// The roll that waits to be kept in the columns, which the flag column marks; refused when there is none.
template <std::size_t N>
std::array<int, N> pendingRoll(Database& db, std::int64_t uid, int generalId, const std::array<const char*, N>& columns,
                               const char* flagColumn) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < N; ++i) sql += std::string(i ? ", " : "") + columns[i];
    // The flag is part of the condition, so a missing row and a row without a waiting roll both
    // end in the same refusal. Reading does not clear the flag; the caller does that when it
    // stores the kept values, or the same roll could be saved again.
    sql += " FROM mercenary_training WHERE uid = ? AND general = ? AND " + std::string(flagColumn) + " = 1";
    Statement pending = db.prepare(sql);
    pending.bind(1, uid).bind(2, generalId);
    if (!pending.step()) throw CommandError{kResultRefused, kTextNothingToSave};
    std::array<int, N> values{};
    // Result columns count from 0, unlike the bound parameters.
    for (std::size_t i = 0; i < N; ++i) values[i] = pending.integer(static_cast<int>(i));
    return values;
}

// A roll's reply: the mode, the purse after the price, then the rolled values.
template <std::size_t N>
void putRolled(Reply& reply, const items::RoleRow& hero, const std::array<int, N>& values) {
    reply.putInt(kModeRolled);
    reply.putInt(hero.coins);
    reply.putInt(hero.diamonds);
    // For common training these are the changes, for special training the full values.
    for (int value : values) reply.putInt(value);
}

// ---- 1902

void deploy(Context& c) {
    items::MercenaryRow m = requireMercenary(c);
    const int ops = c.request.getInt(kFieldOps);
    if (ops != kOpsDeploy && ops != kOpsWithdraw) throw CommandError{kResultBadRequest, kTextBadRequest};
    const items::RoleRow hero = items::requireRole(c.db, c.userId);
    // The gates apply only to a mercenary that is not yet out. Deploying one that already fights
    // passes through and gets the same reply, and withdrawing has no condition.
    if (ops == kOpsDeploy && !m.deployed) {
        if (!unlocked(hero, m.generalId)) throw CommandError{kResultRefused, kTextLocked};
        const auto all = items::mercenaries(c.db, c.userId);
        const auto fighting = std::count_if(all.begin(), all.end(), [](const auto& x) { return x.deployed; });
        // The mercenary being deployed is not in the count yet, so equality already means full:
        // with a capacity of 2 and two fighting, a third is refused.
        if (fighting >= deployCapacity(hero.level, hero.vip)) throw CommandError{kResultRefused, kTextFull};
    }
    m.deployed = ops == kOpsDeploy;
    c.db.prepare("UPDATE mercenaries SET deployed = ? WHERE uid = ? AND general = ?")
        .bind(1, m.deployed ? 1 : 0)
        .bind(2, c.userId)
        .bind(3, m.generalId)
        .run();
    c.reply.putInt(m.generalId);
    c.reply.putInt(m.deployed ? 1 : 0);
}

// ---- 1217

void commonTraining(Context& c) {
    items::MercenaryRow m = requireMercenary(c);
    const int ops = c.request.getInt(kFieldOps);
    items::RoleRow hero = items::requireRole(c.db, c.userId);
    ensureTrainingRow(c.db, c.userId, m.generalId);
    // This must come first for two reasons. It raises m.level to the hero's by reference, and the
    // cap below depends on that: a level 12 mercenary of a level 20 hero gets 20 * 240 - 3360 =
    // 1440 instead of 0. It also fixes the power that the save reply compares with.
    const items::CombatSheet before = sheetOf(c.db, c.userId, m);
    Training t = training(c.db, c.userId, m.generalId);
    if (ops == kOpsTrain) {
        const int bringUp = c.request.getInt(kFieldBringUpType);
        if (bringUp < 1 || bringUp > 4) throw CommandError{kResultBadRequest, kTextBadRequest};
        // Request kinds 2, 3 and 4 map to gate kinds 0, 1 and 2; kind 1 is the general training,
        // which is paid in coins below.
        const int kind = bringUp == 1 ? kGeneral : bringUp - 2;
        const TrainingGate gate = trainingGate(kind);
        // This only compares the purse with the sum; the deductions follow separately, in coins
        // for the general kind and in diamonds for the others.
        if (gate.coinsByLevel && hero.coins < trainingCoins(hero.level)) throw CommandError{kResultRefused, kTextCoins};
        if (hero.vip < gate.vip) throw CommandError{kResultRefused, kTextVip};
        if (kind == kGeneral) {
            if (hero.coins < generalTrainingCoins(hero.level)) throw CommandError{kResultRefused, kTextCoins};
            hero.coins -= static_cast<int>(generalTrainingCoins(hero.level));
        } else {
            if (hero.diamonds < gate.diamonds) throw CommandError{kResultRefused, kTextDiamonds};
            hero.diamonds -= gate.diamonds;
        }
        const int cap = trainingCap(m.level);
        // The cap is 0 up to level 14 and 240 at level 15. The price has so far been taken only
        // from the local hero, so this refusal stores no charge.
        if (cap == 0) throw CommandError{kResultRefused, kTextCapped};
        const Roll roll = rollOf(bringUp);
        std::uniform_int_distribution<int> change(roll.least, roll.most);
        std::array<int, 4> changes{};
        for (std::size_t i = 0; i < changes.size(); ++i) {
            // The total is clamped and the change worked back from it, so the player sees what
            // saving will really add. With 236 trained, a cap of 240 and a roll of 10, next is 240
            // and the change 4; with 2 trained and a roll of -4, the change is -2.
            const int next = std::clamp(t.trained[i] + change(c.random), 0, cap);
            changes[i] = next - t.trained[i];
        }
        items::saveRole(c.db, hero);
        // A new roll overwrites one that still waits, and the kept values stay untouched until a
        // save.
        storeTraining(c.db, c.userId, m.generalId, kTrainingRollColumns, changes, kTrainingRolled, true);
        putRolled(c.reply, hero, changes);
        return;
    }
    if (ops != kOpsSave) throw CommandError{kResultBadRequest, kTextBadRequest};
    const auto changes = pendingRoll(c.db, c.userId, m.generalId, kTrainingRollColumns, kTrainingRolled);
    // The sum needs no second clamp: the roll was limited against these same kept values, which
    // training changes only here, and that clears the flag.
    for (std::size_t i = 0; i < changes.size(); ++i) t.trained[i] += changes[i];
    storeTraining(c.db, c.userId, m.generalId, kTrainedColumns, t.trained, kTrainingRolled, false);
    // sheetOf reads the training back from the database, so the new values must be stored before
    // this call.
    const items::CombatSheet after = sheetOf(c.db, c.userId, m);
    c.reply.putInt(kModeSaved);
    c.reply.putInt(m.generalId);
    for (int stat : after.base) c.reply.putInt(stat);
    // The reply carries the gain in power, which is negative when the roll lowered the mercenary;
    // special training sends the whole power instead.
    c.reply.putInt(after.power - before.power);
}

// ---- 1218

std::array<bool, kSpecialRows> rowLocks(const Request& request) {
    std::array<bool, kSpecialRows> locks{};
    for (std::size_t i = 0; i < locks.size(); ++i) locks[i] = request.getInt(kFieldLock[i], 0) != 0;
    return locks;
}

// Locks matter only when rolling. The waiting roll already contains the locked rows' values, so a
// save ignores the locks sent with it.
void specialTraining(Context& c) {
    items::MercenaryRow m = requireMercenary(c);
    const int ops = c.request.getInt(kFieldOps);
    const auto locks = rowLocks(c.request);
    items::RoleRow hero = items::requireRole(c.db, c.userId);
    ensureTrainingRow(c.db, c.userId, m.generalId);
    // Called for its side effect of raising the mercenary's level to the hero's; the sheet itself
    // is not used.
    sheetOf(c.db, c.userId, m);
    Training t = training(c.db, c.userId, m.generalId);
    if (ops == kOpsTrain) {
        const int locked = static_cast<int>(std::count(locks.begin(), locks.end(), true));
        if (locked == kSpecialRows) throw CommandError{kResultRefused, kTextAllLocked};
        const std::int64_t coins = specialTrainingCoins(hero.level);
        if (hero.coins < coins) throw CommandError{kResultRefused, kTextCoins};
        // Each locked row costs diamonds on top of the coins, so with two locks the price is twice
        // kRowLockDiamonds.
        if (hero.diamonds < kRowLockDiamonds * locked) throw CommandError{kResultRefused, kTextDiamonds};
        hero.coins -= static_cast<int>(coins);
        hero.diamonds -= kRowLockDiamonds * locked;
        items::saveRole(c.db, hero);
        std::uniform_int_distribution<int> value(0, specialCapHundredths(hero.level));
        // Starting from the kept values is what makes a lock work: locked rows carry over the kept
        // value, not that of an earlier unsaved roll. Open rows draw afresh from 0 to the cap,
        // whatever they held.
        std::array<int, kSpecialRows> rolled = t.special;
        for (std::size_t i = 0; i < rolled.size(); ++i)
            if (!locks[i]) rolled[i] = value(c.random);
        storeTraining(c.db, c.userId, m.generalId, kSpecialRollColumns, rolled, kSpecialRolled, true);
        putRolled(c.reply, hero, rolled);
        return;
    }
    if (ops != kOpsSave) throw CommandError{kResultBadRequest, kTextBadRequest};
    t.special = pendingRoll(c.db, c.userId, m.generalId, kSpecialRollColumns, kSpecialRolled);
    storeTraining(c.db, c.userId, m.generalId, kSpecialColumns, t.special, kSpecialRolled, false);
    c.reply.putInt(kModeSaved);
    c.reply.putInt(m.generalId);
    for (int v : t.special) c.reply.putInt(v);
    c.reply.putInt(sheetOf(c.db, c.userId, m).power);
}

// ---- 1219

// The mercenaries' skills of the skill table.
std::vector<int> skillPool() {
    // Ids are taken as the table lists them, without removing duplicates, so distinct slots after
    // a refresh rest on each id being listed once.
    std::vector<int> pool;
    const tables::Table& t = tables::table("skillinfo");
    const int id = t.column("skillid");
    for (std::size_t r = 0; r < t.size(); ++r) {
        const int skill = static_cast<int>(t.integer(r, id));
        if (skill >= kFirstMercenarySkill && skill <= kLastMercenarySkill) pool.push_back(skill);
    }
    return pool;
}

// The new skills apply at once, with no save step. Locked slots keep their skill and count towards
// the price.
void skillRefresh(Context& c) {
    items::MercenaryRow m = requireMercenary(c);
    std::array<bool, kSkillSlots> locks{};
    for (std::size_t i = 0; i < locks.size(); ++i) locks[i] = c.request.getInt(kFieldLock[i], 0) != 0;
    const int locked = static_cast<int>(std::count(locks.begin(), locks.end(), true));
    if (locked == kSkillSlots) throw CommandError{kResultRefused, kTextAllLocked};
    items::RoleRow hero = items::requireRole(c.db, c.userId);
    // One reading of the clock serves both the count and its increase, so a refresh around the
    // change of day is priced and counted on the same day.
    const std::int64_t now = c.clock.now();
    const int today = items::dailyCounts(c.db, c.userId, now)[kSkillRefreshCounter];
    // The price uses the count before this refresh, so the first of the day is priced at 0 earlier
    // ones.
    const int price = skillRefreshPrice(today, locked);
    if (hero.diamonds < price) throw CommandError{kResultRefused, kTextDiamonds};
    hero.diamonds -= price;

    // Each open slot draws a skill that no other slot holds.
    std::vector<int> pool = skillPool();
    // Only locked skills leave the pool; a skill from an open slot may be drawn again, even into
    // the same slot.
    std::erase_if(pool, [&](int id) {
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (locks[i] && m.skills[i] == id) return true;
        return false;
    });
    std::shuffle(pool.begin(), pool.end(), c.random);
    // next advances only for open slots. With slot 0 locked, slot 1 takes pool[0] and slot 2 takes
    // pool[1]; when the pool runs out, the remaining open slots get 0.
    for (std::size_t i = 0, next = 0; i < m.skills.size(); ++i)
        if (!locks[i]) m.skills[i] = next < pool.size() ? pool[next++] : 0;
    c.db.prepare("UPDATE mercenaries SET skill1 = ?, skill2 = ?, skill3 = ? WHERE uid = ? AND general = ?")
        .bind(1, m.skills[0])
        .bind(2, m.skills[1])
        .bind(3, m.skills[2])
        .bind(4, c.userId)
        .bind(5, m.generalId)
        .run();
    items::saveRole(c.db, hero);
    items::bumpDailyCount(c.db, c.userId, now, kSkillRefreshCounter);
    c.reply.putInt(hero.diamonds);
}

// Prepared roles start untrained; a veteran's companions have trained a while.
void prepareTraining(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    // Old rows go for every preset, waiting rolls included. A role without rows reads as
    // untrained, because training() returns zeros when it finds none.
    db.prepare("DELETE FROM mercenary_training WHERE uid = ?").bind(1, role.uid).run();
    if (preset != items::RolePreset::Veteran) return;
    for (const items::MercenaryRow& m : items::mercenaries(db, role.uid))
        db.prepare(
              "INSERT INTO mercenary_training (uid, general, t13, t14, t15, t16, s1, s2, s3, s4, s5) "
              "VALUES (?, ?, 120, 140, 90, 60, 45, 30, 60, 12, 25)")
            .bind(1, role.uid)
            .bind(2, m.generalId)
            .run();
}

}  // namespace

void registerMercenaryArea(ServerSetup& setup) {
    // The column names must match the arrays above, which build the SQL. The primary key is what
    // lets ensureTrainingRow skip an existing row, and the zero defaults mean that a new row has
    // no roll waiting.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS mercenary_training (uid INTEGER NOT NULL, general INTEGER NOT NULL, "
        "t13 INTEGER NOT NULL DEFAULT 0, t14 INTEGER NOT NULL DEFAULT 0, t15 INTEGER NOT NULL DEFAULT 0, "
        "t16 INTEGER NOT NULL DEFAULT 0, p13 INTEGER NOT NULL DEFAULT 0, p14 INTEGER NOT NULL DEFAULT 0, "
        "p15 INTEGER NOT NULL DEFAULT 0, p16 INTEGER NOT NULL DEFAULT 0, rolled INTEGER NOT NULL DEFAULT 0, "
        "s1 INTEGER NOT NULL DEFAULT 0, s2 INTEGER NOT NULL DEFAULT 0, s3 INTEGER NOT NULL DEFAULT 0, "
        "s4 INTEGER NOT NULL DEFAULT 0, s5 INTEGER NOT NULL DEFAULT 0, q1 INTEGER NOT NULL DEFAULT 0, "
        "q2 INTEGER NOT NULL DEFAULT 0, q3 INTEGER NOT NULL DEFAULT 0, q4 INTEGER NOT NULL DEFAULT 0, "
        "q5 INTEGER NOT NULL DEFAULT 0, special_rolled INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (uid, general))");
    setup.commands.add(kCmdDeploy, deploy);
    setup.commands.add(kCmdCommonTraining, commonTraining);
    setup.commands.add(kCmdSpecialTraining, specialTraining);
    setup.commands.add(kCmdSkillRefresh, skillRefresh);
    items::setPresetHook("mercenaries", prepareTraining);
}

}  // namespace server::mercenaries

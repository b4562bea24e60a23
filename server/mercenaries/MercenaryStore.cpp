// The mercenaries' training as the stand-in server keeps it, and the combat sheet that it feeds.
#include "Classes/items/ItemWire.h"
#include "Classes/mercenaries/MercenaryWire.h"
#include "server/core/Database.h"
#include "server/items/RoleStore.h"
#include "server/mercenaries/MercenaryArea.h"

namespace server::mercenaries {

namespace {
// The combat entries of a sheet that the special values feed.
constexpr int kMinDamage = 0, kMaxDamage = 1, kArmour = 2;
}  // namespace

Training training(Database& db, std::int64_t uid, int generalId) {
    Training t;
    Statement query = db.prepare(
        "SELECT t13, t14, t15, t16, s1, s2, s3, s4, s5 FROM mercenary_training WHERE uid = ? AND general = ?");
    query.bind(1, uid).bind(2, generalId);
    if (!query.step()) return t;
    for (int i = 0; i < 4; ++i) t.trained[static_cast<std::size_t>(i)] = query.integer(i);
    for (int i = 0; i < 5; ++i) t.special[static_cast<std::size_t>(i)] = query.integer(4 + i);
    return t;
}

items::CombatSheet sheetOf(Database& db, std::int64_t uid, items::MercenaryRow& m) {
    if (const auto hero = items::loadRole(db, uid); hero && m.level < hero->level) {
        m.level = hero->level;
        db.prepare("UPDATE mercenaries SET level = ? WHERE uid = ? AND general = ?")
            .bind(1, m.level)
            .bind(2, uid)
            .bind(3, m.generalId)
            .run();
    }
    const Training t = training(db, uid, m.generalId);
    items::CombatSheet sheet =
        items::combatSheet(m.profession, m.level, 0, items::wornItems(db, uid, m.generalId), t.trained);
    // Each row turns a primary attribute into a combat one, 100 points at a time; the fifth adds life by level.
    // Rows: 1 strength to damage, 2 stamina to life, 3 agility to armour, 4 intellect to mana, 5 life.
    const auto share = [&](int row, int attribute) {
        return static_cast<int>(
            static_cast<std::int64_t>(attribute) *
            ::mercenaries::specialBonusFigure(row, t.special[static_cast<std::size_t>(row - 1)], m.level) / 100);
    };
    const int damage = share(1, sheet.base[1]);
    sheet.combat[kMinDamage] += damage;
    sheet.combat[kMaxDamage] += damage;
    const int life =
        share(2, sheet.base[0]) + static_cast<int>(::mercenaries::specialBonusFigure(5, t.special[4], m.level));
    const int armour = share(3, sheet.base[2]), mana = share(4, sheet.base[3]);
    sheet.life += life;
    sheet.combat[kArmour] += armour;
    sheet.mana += mana;
    sheet.power += 3 * damage + life / 4 + mana / 10 + armour;
    return sheet;
}

}  // namespace server::mercenaries

// The role summary (1008) and the role detail (1403), in their exact layouts.
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStats.h"
#include "server/items/RoleStore.h"
#include "server/items/WireItems.h"
#include "server/mercenaries/MercenaryArea.h"

namespace server::items {

namespace {

// Shared by both failures of roleDetail: an unknown player and a companion the user does not have.
constexpr int kResultNoSuchRole = 3;
// The names that head a mercenary's detail, as the game's texts name them.
constexpr std::array<const char*, 4> kMercenaryNames = {"Brannoc the Shield", "Lyra Swiftbow", "Orin the Grey",
                                                        "Sela of the Vale"};

// Sends all four slots, the empty ones as 0, so that each id keeps its position in the order.
void putSkillList(Reply& reply, const std::array<int, 4>& ids) {
    reply.list(ids, [&](int id) { reply.putInt(id); });
}

// A list without entries is just its zero count.
void putEmptyList(Reply& reply) { reply.putInt(0); }

// Body fields 1-29, from the role's combat sheet, its special-training values (a mercenary's) and its worn pieces.
void putSheet(Reply& reply, int exp, int level, int profession, int klass, bool deployed,
              const std::vector<ItemRow>& worn, const CombatSheet& sheet, const std::array<int, 5>& special = {}) {
    reply.putInt(exp);
    // Derived from the level on each call; the database holds only the experience gained so far.
    reply.putInt(experienceToNext(level));
    reply.putInt(sheet.power);
    // The base stats go out as 16-bit words, while the combat entries below take a full int each.
    for (int stat : sheet.base) reply.putWord(static_cast<std::uint16_t>(stat));
    reply.putInt(profession);
    reply.putShort(static_cast<std::int16_t>(klass));
    // The two empty strings hold their places in the layout; without them every later field would
    // shift.
    reply.putString("");
    reply.putInt(sheet.life);
    reply.putInt(sheet.mana);
    reply.putShort(static_cast<std::int16_t>(level));
    reply.putString("");
    // Goes out in array order, so the order of the Combat enum in RoleStats.cpp is also the order
    // on the wire.
    for (int stat : sheet.combat) reply.putInt(stat);
    // A hero passes no special training and sends five zeros here.
    for (int value : special) reply.putInt(value);
    reply.putInt(deployed ? 1 : 0);
    reply.list(worn, [&](const ItemRow& piece) { putDetailRecord(reply, piece); });
}

// The order and width of these writes are the format itself: a field that is added, moved or
// widened shifts all that follow it.
void roleSummary(Context& c) {
    const RoleRow role = requireRole(c.db, c.userId);
    Reply& r = c.reply;
    r.putInt(role.mapId);
    // The hero's general id is not stored; it is computed from the profession, here and in
    // heroDetail alike.
    r.putInt(heroGeneralId(role.profession));
    r.putString(role.guildId);
    r.putString(role.name);
    r.putShort(static_cast<std::int16_t>(role.level));
    r.putShort(static_cast<std::int16_t>(role.profession));
    r.putInt(role.sex);
    r.putInt(role.diamonds);
    r.putInt(role.payTotal);
    r.putInt(role.coins);
    r.putInt(role.honour);
    r.putInt(role.prestige);
    r.putInt(role.forgePoints);
    r.putInt(role.gemLuck);
    r.putInt(role.exp);
    r.putInt(experienceToNext(role.level));
    r.putShort(static_cast<std::int16_t>(role.vip));
    r.putInt(role.maxMapIndex);
    r.putInt(role.winRate);
    r.putInt(role.payExtra);
    r.putInt(role.girlState);
    r.putInt(role.monthCardDays);
    r.putInt(role.dungeonProgress);
}

// Text that is no id ends as a bad request, which keeps it apart from a well-formed id that
// belongs to nobody.
std::int64_t parseUserId(const std::string& text) {
    const auto id = parseId(text);
    if (!id) throw CommandError{kResultBadRequest, kTextBadRequest};
    return *id;
}

// Serves the user's own hero and another player's. Everything is read by role.uid and not by
// c.userId, or a foreign detail would show the caller's pieces and skill orders.
void heroDetail(Context& c, const RoleRow& role, bool own) {
    Reply& r = c.reply;
    const int hero = heroGeneralId(role.profession);
    r.putString(role.name);
    r.putInt(hero);
    r.putInt(role.sex);
    const std::vector<ItemRow> worn = wornItems(c.db, role.uid, hero);
    putSheet(r, role.exp, role.level, role.profession, role.klass, false, worn,
             combatSheet(role.profession, role.level, role.klass, worn));
    // Indexed by order type. The first two go before the VIP and peak levels and the third after
    // them, as the layout wants it.
    const auto orders = skillOrders(c.db, role.uid);
    putSkillList(r, orders[0]);
    putSkillList(r, orders[1]);
    r.putInt(role.vip);
    r.putInt(role.peakLevel);
    putSkillList(r, orders[2]);
    if (own) {
        r.putInt(role.godLevel);
        r.putInt(role.demonLevel);
    }
}

// Follows the field order of heroDetail with zeros and empty lists where a mercenary has no value.
// The row is taken by value because sheetOf may raise its level.
void mercenaryDetail(Context& c, MercenaryRow m) {
    Reply& r = c.reply;
    const CombatSheet sheet = mercenaries::sheetOf(c.db, c.userId, m);  // raises the level to the hero's first
    // The names are indexed by the distance from kMercenaryFirst, so this holds for the four ids
    // that start there.
    r.putString(kMercenaryNames[static_cast<std::size_t>(m.generalId - ::items::kMercenaryFirst)]);
    r.putInt(m.generalId);
    // Stands where a hero's sex goes.
    r.putInt(0);
    putSheet(r, 0, m.level, m.profession, 0, m.deployed, wornItems(c.db, c.userId, m.generalId), sheet,
             mercenaries::training(c.db, c.userId, m.generalId).special);
    // Empty skill slots are left out here: 1040101, 1040105, 0 goes out as a list of two.
    std::vector<int> skills;
    for (int id : m.skills)
        if (id != 0) skills.push_back(id);
    r.list(skills, [&](int id) { r.putInt(id); });
    // From here on the places of a hero's second skill order, VIP level, peak level and third
    // skill order are filled.
    putEmptyList(r);
    r.putInt(0);
    r.putInt(0);
    putEmptyList(r);
}

// Picks one of three details: another player's hero, the user's own hero, or one of the user's
// mercenaries.
void roleDetail(Context& c) {
    const int generalId = c.request.getInt(::items::kFieldGeneralId);
    const std::string toUser = c.request.getString(::items::kFieldToUserId, "");
    // A named user takes precedence, and the general id of the request is then not looked at.
    if (!toUser.empty()) {
        const auto other = loadRole(c.db, parseUserId(toUser));
        if (!other) throw CommandError{kResultNoSuchRole, "That player cannot be found."};
        heroDetail(c, *other, false);  // the god and demon levels go only with the own detail
        return;
    }
    const RoleRow role = requireRole(c.db, c.userId);
    if (generalId == heroGeneralId(role.profession)) {
        heroDetail(c, role, true);
        return;
    }
    // The search covers just this user's mercenaries, so any other general id ends in the error
    // below.
    const auto m = mercenary(c.db, c.userId, generalId);
    if (!m) throw CommandError{kResultNoSuchRole, "There is no such companion."};
    mercenaryDetail(c, *m);
}

}  // namespace

void registerRoleCommands(CommandTable& commands) {
    commands.add(::items::kCmdRoleSummary, roleSummary);
    commands.add(::items::kCmdRoleDetail, roleDetail);
}

}  // namespace server::items

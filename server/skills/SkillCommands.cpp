// The skill orders (1506): the server keeps the order that the battles use, and takes only skills that the role may
// use now.
#include "Classes/skills/SkillRules.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/skills/SkillsArea.h"
#include "server/tables/GameTables.h"

#include <algorithm>
#include <map>

namespace server::skills {

namespace {

// This code and the next tell a skill the hero may not use yet (6) apart from a rule or price that
// is not met (7); malformed requests answer with kResultBadRequest instead.
constexpr int kResultSkillLocked = 6;
constexpr int kResultRefused = 7;

constexpr int kCmdClassTransfer = 1402;
constexpr int kFirstTransferLevel = 30, kSecondTransferLevel = 50, kResetVip = 8;
constexpr int kFirstTransferPrice = 50, kSecondTransferPrice = 500, kResetPrice = 10000;
constexpr int kOptTransfer = 0, kOptReset = 1;

// A transfer may take the profession's first classes (2P - 1, 2P) from level 30 and, from level 50, the second class
// of the line already taken (2P + 5 after 2P - 1, 2P + 6 after 2P). A reset goes back to no class.
void classTransfer(Context& c) {
    const int wanted = c.request.getInt("ClassEx");
    const int opt = c.request.getInt("Opt");
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // Clamping keeps the class arithmetic inside 1 to 12 whatever profession is stored: profession
    // 1 has classes 1, 2, 7 and 8, profession 2 has 3, 4, 9 and 10, profession 3 has 5, 6, 11 and
    // 12.
    const int p = std::clamp(role.profession, 1, 3);
    int price = 0;
    if (opt == kOptReset) {
        // A reset must name class 0 and needs a class to give up, so a role without one is not
        // charged for nothing. It has no level condition, only the VIP one.
        if (wanted != 0 || role.klass == 0) throw CommandError{kResultBadRequest, kTextBadRequest};
        if (role.vip < kResetVip) throw CommandError{kResultRefused, "A class reset needs VIP level 8."};
        price = kResetPrice;
    } else if (opt == kOptTransfer) {
        const bool first = role.klass == 0 && (wanted == 2 * p - 1 || wanted == 2 * p);
        // The second class is the first plus 6, so a line cannot be changed here: with profession
        // 2, class 3 leads to 9 and class 4 to 10.
        const bool second =
            (role.klass == 2 * p - 1 && wanted == 2 * p + 5) || (role.klass == 2 * p && wanted == 2 * p + 6);
        if (!first && !second) throw CommandError{kResultBadRequest, kTextBadRequest};
        const int needed = first ? kFirstTransferLevel : kSecondTransferLevel;
        if (role.level < needed)
            throw CommandError{kResultRefused, "Your hero is not experienced enough for this class yet."};
        price = first ? kFirstTransferPrice : kSecondTransferPrice;
    } else {
        throw CommandError{kResultBadRequest, kTextBadRequest};
    }
    // The checks all stand before this point, so a refused transfer leaves the role and its orders
    // as they were.
    if (role.diamonds < price) throw CommandError{kResultRefused, "Not enough diamonds."};
    role.diamonds -= price;
    role.klass = wanted;
    items::saveRole(c.db, role);
    // Branch skills of the other line, or beyond the new stage, leave the orders.
    auto orders = items::skillOrders(c.db, c.userId);
    // The leading :: is needed: inside server::skills a plain skills would name this namespace,
    // not the shared rules.
    for (int type = 0; type < ::skills::kOrderCount; ++type) {
        std::array<int, ::skills::kOrderSlots> kept{};
        for (int id : orders[static_cast<std::size_t>(type)]) {
            const auto opens = openLevel(id);
            // The role already carries its new class here, so the test is made against the class
            // after the change. Ids that the skill table lacks are dropped too.
            if (id != 0 && opens && ::skills::isSkillOpen(id, *opens, role.level, role.profession, role.klass))
                for (int& slot : kept)
                    if (slot == 0) {
                        slot = id;
                        break;
                    }
        }
        if (kept != orders[static_cast<std::size_t>(type)]) items::saveSkillOrder(c.db, c.userId, type, kept);
    }
    c.reply.putInt(role.klass);
    c.reply.putInt(role.diamonds);
}

// Replaces one whole order of the role. The request is judged as a unit: one bad slot refuses it
// all and the stored order stays.
void skillOrder(Context& c) {
    const int type = c.request.getInt(::skills::kFieldOrderType);
    if (!::skills::isOrderType(type)) throw CommandError{kResultBadRequest, kTextBadRequest};
    std::array<int, ::skills::kOrderSlots> ids{};
    for (int slot = 0; slot < ::skills::kOrderSlots; ++slot)
        ids[static_cast<std::size_t>(slot)] =
            c.request.getInt(::skills::kFieldOrderSlots[static_cast<std::size_t>(slot)]);
    // The order must already be in its packed form; it is compared and refused, not quietly
    // repaired, so what is stored is exactly what the client sent.
    if (::skills::packOrder(ids) != ids) throw CommandError{kResultBadRequest, kTextBadRequest};  // gaps or repeats

    const items::RoleRow role = items::requireRole(c.db, c.userId);
    for (int id : ids) {
        if (id == 0) continue;
        const auto opens = openLevel(id);
        // The table lookup comes first because opens is dereferenced in the last test. Divine
        // skills are refused here whatever the role's level.
        if (!opens || ::skills::isDivine(id) ||
            !::skills::isSkillOpen(id, *opens, role.level, role.profession, role.klass))
            throw CommandError{kResultSkillLocked, "That skill is not open to your hero yet."};
    }
    items::saveSkillOrder(c.db, c.userId, type, ids);
    c.reply.putInt(type);
}

// A divine level up: paid in upgrade items, up to level 15. Replies both levels.
void divineUpgrade(Context& c) {
    const int opt = c.request.getInt("Opt");
    if (opt != 0 && opt != 1) throw CommandError{kResultBadRequest, kTextBadRequest};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // A reference into role, so the increment below changes the field that saveRole stores. Opt 0
    // picks godLevel and 1 picks demonLevel.
    int& level = opt == 0 ? role.godLevel : role.demonLevel;
    if (level >= ::skills::kDivineLevelMax) throw CommandError{kResultRefused, "This skill is at its highest level."};
    // The price follows from the level before the increment, so it has to be worked out first.
    const int cost = ::skills::divineCost(level);
    std::optional<items::ItemRow> stack;
    for (const items::ItemRow& item : items::bagItems(c.db, c.userId, 1))
        if (item.type == ::skills::kDivineUpgradeItem) stack = item;
    // Payment comes before the level: when there is no stack or takeItem fails, the throw leaves
    // the level unraised and the role unsaved.
    if (!stack || !items::takeItem(c.db, c.userId, stack->id, cost))
        throw CommandError{kResultRefused, "Not enough Divine Sigils."};
    ++level;
    items::saveRole(c.db, role);
    c.reply.putInt(role.godLevel);
    c.reply.putInt(role.demonLevel);
}

}  // namespace

std::optional<int> openLevel(int skillId) {
    // Built once, on the first call, and kept for the life of the process, so later changes to the
    // table are not picked up. If an id stands in several rows, the last row wins.
    static const std::map<int, int> levels = [] {
        std::map<int, int> map;
        const tables::Table& t = tables::table("skillinfo");
        const int id = t.column("skillid"), openlv = t.column("openlv");
        for (std::size_t row = 0; row < t.size(); ++row)
            map[static_cast<int>(t.integer(row, id))] = static_cast<int>(t.integer(row, openlv));
        return map;
    }();
    const auto found = levels.find(skillId);
    if (found == levels.end()) return std::nullopt;
    return found->second;
}

void registerSkillsArea(ServerSetup& setup) {
    setup.commands.add(::skills::kCmdSkillOrder, skillOrder);
    setup.commands.add(kCmdClassTransfer, classTransfer);
    setup.commands.add(::skills::kCmdDivineUpgrade, divineUpgrade);
}

}  // namespace server::skills

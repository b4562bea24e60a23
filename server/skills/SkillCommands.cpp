// The skill orders (1506): the server keeps the order that the battles use, and takes only skills that the role may
// use now.
#include "Classes/skills/SkillRules.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/RoleStore.h"
#include "server/skills/SkillsArea.h"
#include "server/tables/GameTables.h"

#include <map>

namespace server::skills {

namespace {

constexpr int kResultSkillLocked = 6;

void skillOrder(Context& c) {
    const int type = c.request.getInt(::skills::kFieldOrderType);
    if (!::skills::isOrderType(type)) throw CommandError{kResultBadRequest, kTextBadRequest};
    std::array<int, ::skills::kOrderSlots> ids{};
    for (int slot = 0; slot < ::skills::kOrderSlots; ++slot)
        ids[static_cast<std::size_t>(slot)] =
            c.request.getInt(::skills::kFieldOrderSlots[static_cast<std::size_t>(slot)]);
    if (::skills::packOrder(ids) != ids) throw CommandError{kResultBadRequest, kTextBadRequest};  // gaps or repeats

    const items::RoleRow role = items::requireRole(c.db, c.userId);
    for (int id : ids) {
        if (id == 0) continue;
        const auto opens = openLevel(id);
        if (!opens || ::skills::isDivine(id) ||
            !::skills::isSkillOpen(id, *opens, role.level, role.profession, role.klass))
            throw CommandError{kResultSkillLocked, "That skill is not open to your hero yet."};
    }
    items::saveSkillOrder(c.db, c.userId, type, ids);
    c.reply.putInt(type);
}

}  // namespace

std::optional<int> openLevel(int skillId) {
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

void registerSkillsArea(ServerSetup& setup) { setup.commands.add(::skills::kCmdSkillOrder, skillOrder); }

}  // namespace server::skills

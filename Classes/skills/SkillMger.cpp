/*
 * Keeps the skill table in memory along with the skill orders that the server holds for the role.
 * The first getInstance reads the table; init reads it again if only the built-in rows were found,
 * then registers the reply handler. A new order goes from sendAbility to the server while its ids
 * wait in sendQuence, and onAbility copies them into skillQuence once the server agrees, then
 * emits orderChanged. close removes the handler, so init is needed again after it.
 */
#include "skills/SkillMger.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "ui/TipUi.h"

#include <algorithm>

namespace {
constexpr float kWaitSeconds = 15;
constexpr const char* kBuiltInEffect = "attEffe";
constexpr int kTextPlainAttack = 100117;
// Ids 0 and 1 are the plain attacks, built in whatever the table holds.
constexpr int kPlainAttack = 0;
constexpr int kNamedAttack = 1;
// The divine skills' first ids are listed nowhere among a profession's skills.
constexpr int kGodListed = skills::kGodFirst;
constexpr int kDemonListed = skills::kDemonFirst;

}  // namespace

skillMger* skillMger::getInstance() {
    static skillMger instance;
    return &instance;
}

skillMger::skillMger() { loadTable(); }

void skillMger::loadTable() {
    skillMap.clear();
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM skillinfo");
    c_sql_table* rows = db.create_table();
    while (rows->retrieve_row()) {
        skillInfo info;
        info.skillid = rows->get_integer32(rows->get_index("skillid"));
        info.name = rows->get_text(rows->get_index("name"));
        info.type = rows->get_integer32(rows->get_index("type"));
        info.desc = rows->get_text(rows->get_index("desc"));
        info.mp = rows->get_integer32(rows->get_index("mp"));
        info.openlv = rows->get_integer32(rows->get_index("openlv"));
        info.show = rows->get_integer32(rows->get_index("show")) == 1;
        info.target = rows->get_integer32(rows->get_index("target"));
        info.effect = rows->get_text(rows->get_index("effect"));
        info.cd = rows->get_integer32(rows->get_index("cd"));
        info.type2 = rows->get_integer32(rows->get_index("type2"));
        info.iconName = std::to_string(info.skillid);
        skillMap[info.skillid] = std::move(info);
    }
    db.destroy_table(rows);
    db.end_operation(command);

    // Written after the table rows, so these two replace any table row with id 0 or 1. The named
    // attack starts as a copy of the plain one and so shares its effect and target.
    skillInfo plain;
    plain.effect = kBuiltInEffect;
    plain.target = 1;
    skillMap[kPlainAttack] = plain;
    skillInfo named = plain;
    named.skillid = kNamedAttack;
    named.name = StringMgr::getInstance().getString(kTextPlainAttack);
    named.show = true;
    skillMap[kNamedAttack] = std::move(named);
}

void skillMger::init() {
    // A second call would register the handler again; close resets the flag so that the next world
    // entry can register it.
    if (isInit) return;
    isInit = true;
    // A first use before the game data was open found only the two built-in rows.
    if (skillMap.size() <= 2) loadTable();
    NetClient::getInstance()->register_net_cmd(skills::kCmdSkillOrder, this, &skillMger::onAbility);
}

// The boss order, the mercenaries' skills and the two divine levels stay: the next entry's role replies write them.
void skillMger::close() {
    skillQuence[skills::kOrderFarming].fill(0);
    skillQuence[skills::kOrderArena].fill(0);
    NetClient::getInstance()->unregister_net_cmd(skills::kCmdSkillOrder, this, &skillMger::onAbility);
    isInit = false;
}

// The reference points into skillMap, which loadTable clears, so a caller that keeps a row across
// a reload must copy it.
const skillInfo& skillMger::getSkillData(int id) const {
    static const skillInfo missing;
    const auto found = skillMap.find(id);
    return found == skillMap.end() ? missing : found->second;
}

// An id that the table lacks gets the default row's opening level of 1; outside the divine ranges
// its profession and branch digits still decide.
bool skillMger::isSkillOpen(int id) {
    const roleMger* role = roleMger::getInstance();
    return skills::isSkillOpen(id, getInstance()->getSkillData(id).openlv, role->getAtrr(kAttrLevel),
                               role->getAtrr(kAttrProfession), role->getAtrr(kAttrClass));
}

void skillMger::getSkillArr(int profession, int careerType, std::vector<int>& out, bool byBranch) const {
    const int parity = skills::parityOf(careerType);
    for (const auto& [id, info] : skillMap) {
        // Both ids give profession 0 (1000001 / 10000 = 100, and 100 % 10 = 0), so a query for
        // profession 0 would otherwise list them.
        if (id == kGodListed || id == kDemonListed) continue;
        if (skills::professionOf(id) != profession) continue;
        const int branch = skills::branchOf(id);
        // With byBranch, career type 3 has parity 1 and takes branches 0 and 1, while career type
        // 0 takes only branch 0. Level plays no part, so locked skills are listed too.
        if (!byBranch || branch == 0 || (careerType > 0 && branch == parity)) out.push_back(id);
    }
    std::sort(out.begin(), out.end());
}

int skillMger::getSkillOpenNum() const {
    const roleMger* role = roleMger::getInstance();
    std::vector<int> list;
    // The list holds both branches here; isSkillOpen then drops those that the role's class or
    // level rules out.
    getSkillArr(role->getAtrr(kAttrProfession), skills::careerType(role->getAtrr(kAttrClass)), list, false);
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](int id) { return isSkillOpen(id); }));
}

int skillMger::getSkillQuence(int type, int slot) const {
    if (!skills::isOrderType(type) || !skills::isOrderSlot(slot)) return 0;
    return skillQuence[type][slot];
}

void skillMger::setSkillQuence(int type, int slot, int id) {
    if (!skills::isOrderType(type) || !skills::isOrderSlot(slot)) return;
    skillQuence[type][slot] = id;
}

int skillMger::getSkillQuenceNum(int type) const {
    if (!skills::isOrderType(type)) return 0;
    return static_cast<int>(
        std::count_if(skillQuence[type].begin(), skillQuence[type].end(), [](int id) { return id != 0; }));
}

void skillMger::sendAbility(int type, int id1, int id2, int id3, int id4) {
    if (!skills::isOrderType(type)) return;
    // Packing first keeps the stored ids equal to the sent ones: 11001, 0, 11001, 11002 becomes
    // 11001, 11002, 0, 0. skillQuence is untouched until the reply.
    sendQuence[type] = skills::packOrder({id1, id2, id3, id4});
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(skills::kFieldOrderType, type);
    for (int slot = 0; slot < skills::kOrderSlots; ++slot)
        CNetWriter::writeInt32(skills::kFieldOrderSlots[slot], sendQuence[type][slot]);
    HttpUrl::getInstance()->sendMesg(skills::kCmdSkillOrder, kWaitSeconds);
}

int skillMger::onAbility(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream) || reply->getResult() != 0) {
        TipUi::getInstance()->pushStr(reply->getErrMsg());
        return 0;
    }
    const int type = reply->getInt();
    if (!skills::isOrderType(type)) return 0;  // no such order: nothing to apply
    // Only the order type is read from the reply, so the ids come from the stored request. All
    // four slots are written before the signal, because listeners read the order back from
    // skillQuence.
    for (int slot = 0; slot < skills::kOrderSlots; ++slot) setSkillQuence(type, slot, sendQuence[type][slot]);
    orderChanged.emit(type);
    return 0;
}

const _MerSkill& skillMger::getMerSkill(unsigned generalId) const {
    static const _MerSkill none;
    // The id's distance from the first mercenary id is the array index, so the range check must
    // come before the subtraction.
    return items::isMercenary(generalId) ? merSkill[generalId - items::kMercenaryFirst] : none;
}

void skillMger::setMerSkill(unsigned generalId, int slot, int id) {
    if (!items::isMercenary(generalId) || slot < 0 || slot >= static_cast<int>(_MerSkill{}.ids.size())) return;
    merSkill[generalId - items::kMercenaryFirst].ids[slot] = id;
}

/*
 * Keeps the bull task's node table and the player's progress through it, and sends the sweep of
 * all open nodes. init loads the rows, registers the two replies and asks for the progress;
 * onCowInfo then fills progress_ and states_, which runs parallel to nodes_. The send methods
 * write into the shared CNetWriter, so each resets it first. Both replies end by emitting updated,
 * after the new states are in place.
 */
#include "battle/CowBoy.h"

#include "battle/BattleCommands.h"
#include "battle/BattleTexts.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"

using namespace battle_texts;

namespace {

constexpr float kWait = 15;
constexpr int kTipSize = 14;
constexpr const char* kTipColour = "00ff00";

std::string text(int id) { return StringMgr::getInstance().getString(id); }

void tip(const std::string& markup) { DisplayTipsUi::getInstance()->pushLine(markup, kTipSize, kTipColour); }

}  // namespace

CowBoy* CowBoy::getInstance() {
    static CowBoy manager;
    return &manager;
}

void CowBoy::init() {
    loadData();
    if (!registered_) {
        NetClient::getInstance()->register_net_cmd(Command::BullSweep, this, &CowBoy::onAllSaodang);
        NetClient::getInstance()->register_net_cmd(Command::BullInfo, this, &CowBoy::onCowInfo);
        // The flag follows the client's open state, so an init while it is closed leaves it false
        // and the next init registers again.
        registered_ = NetClient::getInstance()->isOpen();
    }
    sendCowInfo();
}

void CowBoy::shutdown() {
    NetClient::getInstance()->unregister_net_cmd(Command::BullSweep, this, &CowBoy::onAllSaodang);
    NetClient::getInstance()->unregister_net_cmd(Command::BullInfo, this, &CowBoy::onCowInfo);
    registered_ = false;
}

// Every world entry reads the table again, so the list is rebuilt rather than added to.
void CowBoy::loadData() {
    nodes_.clear();
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM BullTask");
    c_sql_table* table = db.create_table();
    while (table->retrieve_row()) {
        _CowNode node;
        node.id = table->get_integer32(table->get_index("id"));
        node.name = table->get_text(table->get_index("name"));
        node.level = table->get_integer32(table->get_index("lvl"));
        node.desc = table->get_text(table->get_index("desc"));
        node.baike = table->get_text(table->get_index("baike"));
        node.icon = table->get_text(table->get_index("icon"));
        node.skill1 = table->get_integer32(table->get_index("skillid1"));
        node.skill2 = table->get_integer32(table->get_index("skillid2"));
        node.skill3 = table->get_integer32(table->get_index("skillid3"));
        nodes_.push_back(std::move(node));
    }
    db.destroy_table(table);
    db.end_operation(command);
    // The states restart at 0, one per row, so each node counts as open until the progress reply
    // arrives.
    states_.assign(nodes_.size(), 0);
}

void CowBoy::sendCowInfo() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::BullInfo, kWait);
}

int CowBoy::getNodeState(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= states_.size()) return 0;
    return states_[static_cast<std::size_t>(index)];
}

// Looks at the indexes below progress_, the reached nodes. With progress 3 and states 1, 1, 0 it
// returns true; with progress 0 the loop does not run and it returns false.
bool CowBoy::canSaodang() const {
    for (int i = 0; i < progress_; ++i) {
        if (static_cast<std::size_t>(i) >= states_.size()) break;
        if (states_[static_cast<std::size_t>(i)] == 0) return true;
    }
    return false;
}

void CowBoy::sendAllSaodang() {
    if (!canSaodang()) {
        TipUi::getInstance()->pushStr(text(kTextBullNoneOpen));
        return;
    }
    if (roleMger::getInstance()->getAtrr(kAttrVip) == 0) {
        TipUi::getInstance()->pushStr(text(kTextBullNoVip));
        return;
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("PlotID", 0);
    HttpUrl::getInstance()->sendMesg(Command::BullSweep, kWait);
}

// The pointer leads into nodes_, so it goes stale when loadData rebuilds the list.
const _CowNode* CowBoy::getCowNode(int id) const {
    static const _CowNode none;
    for (const _CowNode& node : nodes_) {
        if (node.id == id) return &node;
    }
    return nodes_.empty() ? &none : &nodes_.front();
}

std::vector<_CowNode> CowBoy::getNodes(int difficulty) const {
    if (difficulty < 1 || difficulty > kDifficulties) return {};
    // Difficulty 2 gives (2 - 1) * 13 = 13, so its rows are the indexes 13 to 25; a short table
    // ends the copy early.
    const std::size_t first = static_cast<std::size_t>(difficulty - 1) * kNodesPerDifficulty;
    std::vector<_CowNode> rows;
    for (std::size_t i = first; i < first + kNodesPerDifficulty && i < nodes_.size(); ++i) rows.push_back(nodes_[i]);
    return rows;
}

int CowBoy::onCowInfo(CMemoryStream* stream) {
    CNetReader* reader = ui::acceptReplyQuietly(stream);
    if (!reader) return 0;
    // Cleared beforehand so that an empty state list leaves the first node open; other nodes that
    // the list omits keep their state.
    if (!states_.empty()) states_[0] = 0;
    progress_ = reader->getInt();
    roleMger::getInstance()->setAtrr(kAttrPrestige, reader->getInt());
    const int count = reader->getListCount();
    // States beyond the last node have no place.
    for (int i = 0; i < count && reader->bytesLeft() > 0; ++i) {
        reader->recordBegin();
        const int state = reader->getInt();
        reader->recordEnd();
        if (static_cast<std::size_t>(i) < states_.size()) states_[static_cast<std::size_t>(i)] = state;
    }
    updated.emit();
    return 0;
}

int CowBoy::onAllSaodang(CMemoryStream* stream) {
    CNetReader* reader = ui::acceptReplyQuietly(stream);
    if (!reader) return 0;
    roleMger* role = roleMger::getInstance();
    const int gain = reader->getInt();
    // The old prestige has to be read before the new total is stored, since the tip shows the
    // difference: 120 before and 150 after gives 30.
    const int prestigeBefore = role->getAtrr(kAttrPrestige);
    const int prestige = reader->getInt();
    role->setAtrr(kAttrPrestige, prestige);
    // Read to step past a value that is not used, which keeps the fields behind it in place.
    reader->getInt();
    const int itemsA = reader->getInt();
    reader->getInt();
    const int itemsB = reader->getInt();
    if (gain != 0) tip(text(kTextExperience) + std::to_string(gain));
    if (prestige > prestigeBefore) tip(text(kTextPrestige) + std::to_string(prestige - prestigeBefore));
    if (itemsA != 0) tip(text(kTextBullItemA) + "*" + std::to_string(itemsA));
    if (itemsB != 0) tip(text(kTextBullItemB) + "*" + std::to_string(itemsB));
    // The sweep is taken to have finished every reached node, so they are marked here without
    // asking again, and canSaodang turns false.
    for (int i = 0; i < progress_ && static_cast<std::size_t>(i) < states_.size(); ++i)
        states_[static_cast<std::size_t>(i)] = 1;
    updated.emit();
    return 0;
}

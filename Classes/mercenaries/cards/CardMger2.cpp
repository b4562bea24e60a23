/*
 * Keeps the player's own title choice beside the server's raw title value and moves attribute
 * bonuses between the two. The card manager's signals drive it from init until destroy. The fixed
 * title exists on the client alone, so server values are kept from overwriting it until a title is
 * activated. For the change tips the live role block is altered for a moment and then restored
 * from a copy.
 */
#include "mercenaries/cards/CardMger2.h"

#include "foundation/ClientCfg.h"
#include "items/RoleEquipUi.h"
#include "items/RoleMger.h"
#include "mercenaries/CardWire.h"
#include "shell/Login.h"
#include "shell/SeverList.h"
#include "ui/UiTools.h"

#include <array>
#include <utility>

namespace {

constexpr const char* kSection = "RoleTitle";
constexpr const char* kKeyFormat = "title_%d%s";  // no separator: files already stored use it
constexpr int kNoTitle = -1;

// Title 31's bonus.
constexpr std::array<std::pair<roleArrT, int>, 5> kFixedBonus{{
    {static_cast<roleArrT>(24), 21},
    {static_cast<roleArrT>(27), 21},
    {static_cast<roleArrT>(30), 21},
    {static_cast<roleArrT>(25), 50},
    {static_cast<roleArrT>(26), 50},
}};

// The role attribute that a card's bonus code raises.
roleArrT roleAttributeOf(int code) {
    // The position in this table is the code less one: code 1 raises attribute 14, code 10
    // attribute 26. A code outside 1 to 10 falls back to kAttrBaseStat2.
    constexpr std::array<int, 10> kAttributes{14, 15, 16, 13, 22, 27, 24, 25, 30, 26};
    if (code < 1 || code > static_cast<int>(kAttributes.size())) return kAttrBaseStat2;
    return static_cast<roleArrT>(kAttributes[static_cast<std::size_t>(code - 1)]);
}

// A call with -1 takes off exactly what a call with 1 put on.
void addFixed(roleData& block, int sign) {
    for (const auto& [attribute, value] : kFixedBonus) block.attr[static_cast<std::size_t>(attribute)] += sign * value;
}

struct BuiltIn {
    int id;
    const char* name;
    const char* image;
    const char* title;
    int attribute;
};
// The codes 7, 9 and 6 map to attributes 24, 30 and 27. With kBuiltInNum these are the three
// bonuses of 21 in kFixedBonus, so the two tables must change together.
constexpr std::array<BuiltIn, 3> kBuiltIn{{
    {1, "new1", "is00", "ts00", 7},
    {2, "new2", "is01", "ts01", 9},
    {3, "new3", "is02", "ts02", 6},
}};
constexpr int kBuiltInNum = 21;
constexpr const char* kBuiltInGroup = "ps";
constexpr int kBuiltInType = 1;

int generalId() { return roleMger::getInstance()->getAtrr(kAttrGeneralId); }

}  // namespace

CardMger2* CardMger2::getInstance() {
    static CardMger2 instance;
    return &instance;
}

// Built anew at each call from the current server and account, so destroy must run before either
// changes or the title lands under another key.
std::string CardMger2::settingsKey() {
    return FormatStr(kKeyFormat, SeverList::getInstance()->getCurSer().serverId, login::getInstance()->info().userId);
}

void CardMger2::init() {
    titleId = ClientCfg::getInstance().getInt(kSection, settingsKey(), kNoTitle);
    toggledBlock_ = false;
    // The stored title is read again at each init, but the signals are connected once; a second
    // connection could run the handlers twice per reply.
    if (connected_) return;
    connected_ = true;
    CardNews& news = CardMgr::getInstance()->news;
    news.ownTitleRead.connect(this, &CardMger2::onOwnTitle);
    news.ownCardsRead.connect(this, &CardMger2::onOwnCards);
    news.titleActivating.connect(this, &CardMger2::onActivating);
    news.titleActivated.connect(this, &CardMger2::onActivated);
    roleMger::getInstance()->news.ownDetailRead.connect(this, &CardMger2::onOwnDetail);
}

void CardMger2::destroy() {
    ClientCfg::getInstance().setInt(kSection, settingsKey(), titleId);
    if (!connected_) return;
    connected_ = false;
    CardNews& news = CardMgr::getInstance()->news;
    news.ownTitleRead.disconnect(this, &CardMger2::onOwnTitle);
    news.ownCardsRead.disconnect(this, &CardMger2::onOwnCards);
    news.titleActivating.disconnect(this, &CardMger2::onActivating);
    news.titleActivated.disconnect(this, &CardMger2::onActivated);
    roleMger::getInstance()->news.ownDetailRead.disconnect(this, &CardMger2::onOwnDetail);
}

void CardMger2::setTitleId(int title) {
    titleId = title;
    ClientCfg& cfg = ClientCfg::getInstance();
    cfg.setInt(kSection, settingsKey(), title);
    cfg.flush();
}

// The direction follows from titleId, so set that first. With title 31 active and a server value
// of 105, the block loses the fixed bonus and gains the bonuses of group 5; with another title
// active the signs are reversed. Calls in both directions cancel out as long as titleId2 stays the
// same.
void CardMger2::setRoleDate(roleData& block) const {
    const bool fixed = titleId == cards::kTitleFixed;
    addFixed(block, fixed ? -1 : 1);
    // Without a group title there is no group to move, and the fixed part alone has been applied.
    if (titleId2 <= cards::kTitleOffset) return;
    const std::string group = cards::kTitleGroupPrefix + std::to_string(titleId2 - cards::kTitleOffset);
    for (const _cardNode& card : CardMgr::getInstance()->getCards(group))
        block.attr[static_cast<std::size_t>(roleAttributeOf(card.attribute))] += fixed ? card.num : -card.num;
}

void CardMger2::setRoleDate2(roleData& block) const {
    if (titleId == cards::kTitleFixed) addFixed(block, 1);
}

void CardMger2::chooseFixedTitle() {
    setTitleId(cards::kTitleFixed);
    roleMger* role = roleMger::getInstance();
    roleData& live = role->getLpData();
    // The live block already stands for the new state. It is turned back to the state before the
    // title for TipsBgin, then restored for TipsEnd, so that the tips can compare the two. The
    // last restore drops whatever TipsEnd leaves in the block.
    const roleData copy = live;
    setRoleDate(live);
    role->TipsBgin(generalId());
    live = copy;
    role->TipsEnd(generalId());
    live = copy;
}

std::vector<_cardNode> CardMger2::getCards() const {
    std::vector<_cardNode> cards;
    for (const BuiltIn& b : kBuiltIn) {
        _cardNode card;
        card.id = b.id;
        // The game data names them; the built-in names stand in when it does not.
        const _cardNode& row = CardMgr::getInstance()->getCard(b.id);
        // The id is compared because the lookup may return a row that is not the one asked for.
        card.name = row.id == b.id && !row.name.empty() ? row.name : b.name;
        card.image = b.image;
        card.title = b.title;
        card.attribute = b.attribute;
        card.num = kBuiltInNum;
        card.belong = kBuiltInGroup;
        card.type = kBuiltInType;
        card.total = 0;
        card.badge = -1;
        card.held = true;
        cards.push_back(std::move(card));
    }
    return cards;
}

// ---- the card manager's replies

// Every own card list carries the title; the live block takes the toggle once for each detail the server sent, so
// that visits of the card page do not move the attributes again and again.
void CardMger2::onOwnTitle(int value) {
    // Stored before the toggle, since setRoleDate reads it to find the group.
    setTitleId2(value);
    if (toggledBlock_) return;
    toggledBlock_ = true;
    setRoleDate(roleMger::getInstance()->getLpData());
}

void CardMger2::onOwnCards(int value) {
    // A value of 105 becomes title 5. The fixed title stays, since the server's value does not
    // know of it.
    if (titleId != cards::kTitleFixed) setTitleId(value - cards::kTitleOffset);
}

void CardMger2::onActivating() {
    roleMger* role = roleMger::getInstance();
    if (titleId != cards::kTitleFixed) {
        role->TipsBgin(generalId());
        return;
    }
    const int previous = CardMgr::getInstance()->getTitleValue();
    roleData& live = role->getLpData();
    // Leaving the fixed title: titleId must change before setRoleDate to reverse its direction,
    // and titleId2 after it, so that the old group's bonus is the one moved. The copy then
    // restores the block.
    const roleData copy = live;
    setTitleId(previous);
    setRoleDate(live);
    setTitleId2(previous);
    role->TipsBgin(generalId());
    live = copy;
}

void CardMger2::onActivated(int value) {
    // The activated title replaces even the fixed one, and is saved at once.
    setTitleId(value - cards::kTitleOffset);
    RoleEquipUi::showTitle(value - cards::kTitleOffset);
}

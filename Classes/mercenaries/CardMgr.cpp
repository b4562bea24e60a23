/*
 * Keeps the card catalogue from the database, marks which cards the player holds, and turns card
 * replies into signals for the screens. Each collected card exists twice, in an index by id and in
 * its group's list, and markHeld updates both copies. init loads the catalogue and registers the
 * reply handlers, so it must run before any reply is handled. List requests go out one at a time,
 * because a reply is read as the player's own or another's by a flag set when its request was
 * sent.
 */
#include "mercenaries/CardMgr.h"

#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/CountMgr.h"
#include "items/ItemWire.h"
#include "items/ReplyLists.h"
#include "items/RoleMger.h"
#include "mercenaries/CardWire.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "ui/HtmlLabel.h"
#include "ui/NewPlayerGuide.h"
#include "ui/Replies.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {
constexpr float kWaitSeconds = 15;
constexpr int kTextDuplicate = 60103;  // "#": the fragments that the duplicate gives
constexpr const char* kFragmentsMarker = "#";
constexpr int kErrorTipSize = 16;
constexpr const char* kErrorTipColour = "ffffff";
constexpr const char* kPurchaseDraw = "13";

// Draw records of kind 3: the item ids that stand for reward cards.
constexpr std::array<std::pair<int, int>, 7> kItemCards{{
    {1100001, 40009},
    {1100002, 40010},
    {1100004, 40004},
    {1100005, 40005},
    {1100009, 40006},
    {1100010, 40007},
    {1100011, 40008},
}};
// Draw records of kinds 0-2.
constexpr std::array<int, 3> kCurrencyCards{40001, 40002, 40003};
constexpr int kRandomRewards = 10;
// Side card ids run from 30000 to 30290 in steps of 10.
constexpr int kSideCardBase = 30000;
constexpr int kSideCardStep = 10;
constexpr int kSideCards = 30;

// The groups that the collection shows and completes: "p" followed by a number.
bool isCollectedGroup(const std::string& group) {
    const std::string_view prefix = cards::kTitleGroupPrefix;
    // The length test rejects the bare prefix, for which all_of would be true over an empty range.
    // So "p12" passes, while "p" and "p1a" do not.
    if (group.size() <= prefix.size() || group.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(group.begin() + static_cast<std::ptrdiff_t>(prefix.size()), group.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

void refreshStatusBar() {
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
}

}  // namespace

CardMgr* CardMgr::getInstance() {
    static CardMgr instance;
    return &instance;
}

void CardMgr::init() {
    // An answer from the previous visit may never come. A busy flag left set would make
    // sendCoverCard return at once and would leave list requests in the queue with no reply to
    // release them.
    coverBusy = false;
    cardsInFlight = false;
    cardsWaiting.clear();
    // A new visit may be another account's: its held cards and groups come with its own first reply.
    startedGroups.clear();
    completedGroups.clear();
    loadData();
    // init runs on each visit, but the handlers are registered once. shutdown resets the flag, so
    // a later init registers them again.
    if (registered) return;
    registered = true;
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(cards::kCmdGetCards, this, &CardMgr::onGetCards);
    net->register_net_cmd(cards::kCmdDraw, this, &CardMgr::onSmokeCards);
    net->register_net_cmd(cards::kCmdActiveTitle, this, &CardMgr::onActiveCard);
    net->register_net_cmd(cards::kCmdCoverCard, this, &CardMgr::onCoverCard);
}

void CardMgr::shutdown() {
    if (!registered) return;
    registered = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(cards::kCmdGetCards, this, &CardMgr::onGetCards);
    net->unregister_net_cmd(cards::kCmdDraw, this, &CardMgr::onSmokeCards);
    net->unregister_net_cmd(cards::kCmdActiveTitle, this, &CardMgr::onActiveCard);
    net->unregister_net_cmd(cards::kCmdCoverCard, this, &CardMgr::onCoverCard);
}

void CardMgr::loadData() {
    cardsByGroup.clear();
    cardsById.clear();
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM card");
    c_sql_table* rows = db.create_table();
    // Columns are found by name, so their order in the table does not matter.
    const int id = rows->get_index("id");
    const int name = rows->get_index("name");
    const int image = rows->get_index("image");
    const int title = rows->get_index("title");
    const int attribute = rows->get_index("attribute");
    const int num = rows->get_index("num");
    const int belong = rows->get_index("belong");
    const int type = rows->get_index("type");
    const int total = rows->get_index("total");
    const int badge = rows->get_index("case");

    // A group's cards stand on consecutive rows; a group that comes back later keeps its later run only.
    std::string runGroup;
    std::vector<_cardNode> run;
    // Stores the finished run under its group, replacing an earlier run of the same name. Groups
    // that are not collected are dropped here, though their cards stay reachable by id. The clear
    // gives the moved-from vector a known empty state for the next run.
    auto storeRun = [&] {
        if (!run.empty() && isCollectedGroup(runGroup)) cardsByGroup[runGroup] = std::move(run);
        run.clear();
    };
    while (rows->retrieve_row()) {
        _cardNode card;
        card.id = rows->get_integer32(id);
        card.name = rows->get_text(name);
        card.image = rows->get_text(image);
        card.title = rows->get_text(title);
        card.attribute = rows->get_integer32(attribute);
        card.num = rows->get_integer32(num);
        card.belong = rows->get_text(belong);
        card.type = rows->get_integer32(type);
        card.total = rows->get_integer32(total);
        card.badge = rows->get_integer32(badge);
        // The id index takes a copy while the run takes the record by move, so the move has to
        // come last; the group test in between still reads the record.
        cardsById[card.id] = card;
        if (card.belong != runGroup) {
            storeRun();
            runGroup = card.belong;
        }
        run.push_back(std::move(card));
    }
    // No change of group follows the last row, so its run is stored here.
    storeRun();
    db.destroy_table(rows);
    db.end_operation(command);
}

// An unknown id yields the first card of the catalogue, or a blank one when the catalogue is
// empty. The result therefore does not prove that the id exists; onCoverCard checks cardsById for
// that. The reference is good only until loadData rebuilds the maps.
const _cardNode& CardMgr::getCard(int id) const {
    static const _cardNode kBlank;
    const auto it = cardsById.find(id);
    if (it != cardsById.end()) return it->second;
    return cardsById.empty() ? kBlank : cardsById.begin()->second;
}

// Falls back like getCard: an unknown group gives the first stored group, and an empty list comes
// back only when there are no groups. getGroupSize differs and reports 0 for an unknown group.
const std::vector<_cardNode>& CardMgr::getCards(const std::string& group) const {
    static const std::vector<_cardNode> kNone;
    const auto it = cardsByGroup.find(group);
    if (it != cardsByGroup.end()) return it->second;
    return cardsByGroup.empty() ? kNone : cardsByGroup.begin()->second;
}

int CardMgr::getGroupSize(const std::string& group) const {
    const auto it = cardsByGroup.find(group);
    return it == cardsByGroup.end() ? 0 : static_cast<int>(it->second.size());
}

// Marks a card as held and returns the text for a duplicate, or an empty string when there is
// nothing to tell: an unknown id, a card that is new, or a repeated card above the reward floor.
std::string CardMgr::holdCard(int id) {
    const auto it = cardsById.find(id);
    if (it == cardsById.end()) return {};
    _cardNode& card = it->second;
    if (card.held) {
        if (id > cards::kRewardCardFloor) return {};
        return UiTools::replaceStr(StringMgr::getInstance().getString(kTextDuplicate), kFragmentsMarker,
                                   cards::duplicateFragments(card.type));
    }
    markHeld(id);
    return {};
}

void CardMgr::markHeld(int id) {
    const auto it = cardsById.find(id);
    if (it == cardsById.end()) return;
    it->second.held = true;
    // A card outside the collected groups is marked in the id index only and counts towards no
    // group.
    const auto group = cardsByGroup.find(it->second.belong);
    if (group == cardsByGroup.end()) return;
    startedGroups.insert(group->first);
    bool complete = true;
    // Sets the flag on the group's own copy and checks the whole group in the same pass. In a
    // group of three with two held, marking the third finds all three set and completes the group.
    for (_cardNode& card : group->second) {
        if (card.id == id) card.held = true;
        complete = complete && card.held;
    }
    if (complete) completedGroups.insert(group->first);
}

void CardMgr::pickOneCard(int id) {
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // This must be tested before holdCard, which may add the first started group and make the
    // condition false.
    if (startedGroups.empty() && guide->getType() == kGuideCards) {
        guide->hide();
        guide->setType(kGuideCards);
    }
    std::string duplicate = holdCard(id);
    // The prize is a copy taken after holdCard, so it already carries the held mark, and its text
    // does not end up in the catalogue.
    _cardNode prize = getCard(id);
    prize.text = std::move(duplicate);
    news.prizePicked.emit(prize);
    if (id > cards::kRewardCardFloor) {
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(items::kCmdRoleSummary, kWaitSeconds);
    }
}

// Picks two card ids at random. The first is one of the ten reward cards; the second is a side
// card in one case out of ten, where a remainder of 7 gives 30070, and otherwise another reward
// card. Both may be the same id.
std::vector<int> CardMgr::getTwoRandCards() const {
    std::vector<int> ids;
    ids.push_back(cards::kRewardCardFirst + static_cast<int>(lrand48() % kRandomRewards));
    if (lrand48() % kRandomRewards == 1) {
        ids.push_back(kSideCardBase + kSideCardStep * static_cast<int>(lrand48() % kSideCards));
    } else {
        ids.push_back(cards::kRewardCardFirst + static_cast<int>(lrand48() % kRandomRewards));
    }
    return ids;
}

// ---- requests

void CardMgr::sendGetCards(const std::string& userId, bool self) {
    // While a prize is pending the request is dropped, not queued.
    if (prizePending && prizePending()) return;
    if (cardsInFlight) {
        const auto same = [&](const CardsRequest& r) { return r.userId == userId && r.self == self; };
        // The same user and kind wait only once in the queue. The request already under way is not
        // compared, so asking for it again does queue a second one.
        if (std::none_of(cardsWaiting.begin(), cardsWaiting.end(), same)) cardsWaiting.push_back({userId, self});
        return;
    }
    cardsInFlight = true;
    // The handler reads no user id from the reply, so this flag alone tells it which layout to
    // expect. It may change only when no list request is under way.
    lookingAtOther = !self;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(cards::kFieldUserId, userId.c_str());
    HttpUrl::getInstance()->sendMesg(cards::kCmdGetCards, kWaitSeconds);
}

void CardMgr::sendNextCards() {
    cardsInFlight = false;
    // A successful send sets cardsInFlight and ends the loop, so with two waiting, the second
    // stays until the first is answered. A send dropped for a pending prize leaves the flag clear,
    // and the loop moves on to the next entry.
    while (!cardsWaiting.empty() && !cardsInFlight) {
        CardsRequest next = std::move(cardsWaiting.front());
        cardsWaiting.pop_front();
        sendGetCards(next.userId, next.self);
    }
}

void CardMgr::sendActiveCard(int value) {
    CNetWriter::resetDataNoRefCount();
    // Writes the same field as sendCoverCard; only the command number tells the two requests
    // apart.
    CNetWriter::writeInt32(cards::kFieldCoverCardId, value);
    HttpUrl::getInstance()->sendMesg(cards::kCmdActiveTitle, kWaitSeconds);
}

void CardMgr::sendSmokeCards(int opt) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(cards::kFieldOpt, opt);
    HttpUrl::getInstance()->sendMesg(cards::kCmdDraw, kWaitSeconds);
}

void CardMgr::sendCoverCard(int value) {
    // One cover request at a time: further calls are ignored until onCoverCard clears the flag.
    if (coverBusy) return;
    coverBusy = true;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(cards::kFieldCoverCardId, value);
    HttpUrl::getInstance()->sendMesg(cards::kCmdCoverCard, kWaitSeconds);
}

// ---- replies

int CardMgr::onGetCards(CMemoryStream* stream) {
    // cardsInFlight stays set until sendNextCards, so a listener that asks for another list during
    // the signals below is queued and cannot switch this flag halfway through.
    const bool self = !lookingAtOther;
    if (CNetReader* reply = ui::acceptReplyQuietly(stream)) {
        if (self) {
            // Fields are read strictly in wire order: title, luck, cap, card list, fragments.
            // ownTitleRead goes out before the cards are marked, so a listener that needs the held
            // cards has to wait for ownCardsRead.
            titleValue = reply->getInt();
            news.ownTitleRead.emit(titleValue);
            luck = reply->getInt();
            luckCap = cards::luckCapOf(reply->getInt());
            items::forEachRecord(*reply, reply->getListCount(), [&] { holdCard(reply->getInt()); });
            news.ownCardsRead.emit(titleValue);
        } else {
            otherTitleValue = reply->getInt();
            // These two values stand where the own list has luck and its cap. They are read only
            // to reach the card list, whose records are passed over without marking anything as
            // held.
            reply->getInt();
            reply->getInt();
            items::forEachRecord(*reply, reply->getListCount(), [] {});
            news.otherTitleRead.emit(otherTitleValue);
        }
        fragments = reply->getInt();
        news.fragmentsRead.emit(fragments);
    }
    // Runs for a refused reply as well; otherwise cardsInFlight would stay set and the queue would
    // stop.
    sendNextCards();
    return 0;
}

int CardMgr::onActiveCard(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    // Sent while titleValue still holds the old title; titleActivated follows with the new one.
    news.titleActivating.emit();
    titleValue = reply->getInt();
    news.titleActivated.emit(titleValue);
    roleMger* role = roleMger::getInstance();
    role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
    return 0;
}

int CardMgr::onSmokeCards(CMemoryStream* stream) {
    CNetReader* reply = ui::acceptReplyQuietly(stream);
    if (!reply) return 0;
    CountMgr::getInstance()->sendCountRequest();
    roleMger* role = roleMger::getInstance();
    // Has to be read before the reply's balance overwrites it, as the amount spent is the
    // difference: 500 before and 380 after reports 120. A balance that is equal or higher reports
    // no purchase.
    const int diamondsBefore = role->getAtrr(kAttrDiamonds);
    role->setAtrr(kAttrPrestige, reply->getInt());
    role->setAtrr(kAttrCoins, reply->getInt());
    const int diamonds = reply->getInt();
    role->setAtrr(kAttrDiamonds, diamonds);
    if (diamonds < diamondsBefore) {
        const double spent = static_cast<double>(diamondsBefore) - diamonds;
        clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, kPurchaseDraw, 1, spent));
    }
    luck = reply->getInt();
    luckCap = cards::luckCapOf(reply->getInt());
    news.luckRead.emit(luck, luckCap);

    // Gets exactly one entry for each record, in reply order.
    std::vector<_cardNode> revealed;
    items::forEachRecord(*reply, reply->getListCount(), [&] {
        const int kind = reply->getInt();
        const int value = reply->getInt();
        int id = 0;
        // The range test also guards the array index below: kind 1 picks the second entry, 40002.
        if (kind >= cards::kDrawCoins && kind <= cards::kDrawThird) {
            id = kCurrencyCards[static_cast<std::size_t>(kind)];
        } else if (kind == cards::kDrawItem) {
            // An item id listed in the table becomes its card, so 1100004 shows 40004. One that is
            // not listed leaves the id at 0.
            const auto it = std::find_if(kItemCards.begin(), kItemCards.end(),
                                         [&](const auto& pair) { return pair.first == value; });
            if (it != kItemCards.end()) id = it->second;
        } else if (kind == cards::kDrawCard) {
            id = value;
        }
        if (id == 0) {
            revealed.emplace_back();  // a draw that names nothing shows a blank card
            return;
        }
        // Cards are held one by one as they are read, so when one draw brings the same new card
        // twice, the first appears as new and the second carries the duplicate text.
        const std::string duplicate = holdCard(id);
        _cardNode card = getCard(id);
        card.text = kind == cards::kDrawCard ? duplicate : std::string();
        revealed.push_back(std::move(card));
    });
    news.cardsDrawn.emit(revealed);
    refreshStatusBar();
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}

int CardMgr::onCoverCard(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (reply->pushNetStreamEx(stream)) {
        if (reply->getResult() != 0) {
            DisplayTipsUi::getInstance()->push(
                UiTools::getHLStr(HtmlLabel::convertLessSign(reply->getErrMsg()), kErrorTipSize, kErrorTipColour));
        } else {
            const int id = reply->getInt();
            holdCard(id);
            // getCard would return some other card for an unknown id, so the catalogue is checked
            // first and cardMade is sent only for a card that exists.
            if (cardsById.count(id) != 0) {
                markHeld(id);
                news.cardMade.emit(cardsById.at(id));
            }
            fragments = reply->getInt();
            news.fragmentsRead.emit(fragments);
        }
    }
    // Cleared on every path, including an error result or an unreadable reply, as sendCoverCard
    // would otherwise stay blocked until the next init.
    coverBusy = false;
    return 0;
}

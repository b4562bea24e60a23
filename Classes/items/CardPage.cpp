/*
 * Runs the strip of cards opened from a group tile, and holds the small rules about group keys and
 * fragment prices that the bag's card page shares. setCards fills the strip, and a tap on a card
 * not yet held records its slot in selected and may send a request. When a card has been made,
 * runCardAction turns the card in that slot, and onCardN shows its face and moves it next to the
 * held ones. The busy flag covers the turn and blocks further taps until onCardN clears it. The
 * cards vector mirrors the order on screen, so a slot index means the same in every step.
 */
#include "items/CardPage.h"

#include "mercenaries/cards/cardItem.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

enum StripChild { kStripView = 0 };
enum TileChild { kTileEmblem = 0 };

constexpr const char* kCoverFrame = "Card_cover";
constexpr const char* kEmblemFormat = "Backpackui_fi_%s";
constexpr const char* kCardFolder = "Card";
constexpr float kEmblemX = 0.5f, kEmblemY = 0.2f;

constexpr int kStripPriority = -1;
constexpr float kAway = 1.5f;  // times the window size: out of sight
constexpr float kTapSlop = 10;
constexpr float kTurnSeconds = 1.0f, kTurnTo = 180;
constexpr float kSwapSeconds = 0.5f;
constexpr int kCoverOffset = 100;

// The number after the key's first character; 0 when none follows.
int groupNumber(const std::string& key) {
    // Keys shorter than two characters have no number part. Text that does not start with digits
    // also gives 0, as atoi does.
    if (key.size() < 2) return 0;
    return std::atoi(key.c_str() + 1);
}

// Cards of these two groups, and cards of type 0, cannot be made from fragments; a tap on one
// stops before any price is checked.
bool makeable(const _cardNode& card) { return card.belong != "NA" && card.belong != "ps" && card.type != 0; }

}  // namespace

namespace card_page {

// The set hands over its keys in text order, which would put "p10" before "p2"; sorting by number
// gives p1, p2, p10. Keys with equal numbers have no promised order between them.
std::vector<std::string> sortedGroups(const std::set<std::string>& groups) {
    std::vector<std::string> keys(groups.begin(), groups.end());
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return groupNumber(a) < groupNumber(b); });
    return keys;
}

int fragmentsNeeded(int type) {
    switch (type) {
        case 2:
            return 20;
        case 3:
            return 50;
        case 4:
            return 100;
        case 5:
            return 200;
        case 6:
            return 700;
        default:
            // Covers type 1 and any type outside 2 to 6. Type 0 would land here too, but makeable
            // has refused it before touchEnded asks for the price.
            return 10;
    }
}

// Turns a group key into the value sent with a request: "p3" gives 3 + 100 = 103. An empty key
// gives -1, which touchEnded filters out by sending positive values only.
int coverValue(const std::string& belong) {
    if (belong.empty()) return -1;
    return groupNumber(belong) + kCoverOffset;
}

}  // namespace card_page

// ---- the group tile

engine::Ref<pCardItem> pCardItem::create() { return engine::make<pCardItem>(); }

// Meant to be called once on a new tile, as setCard does, because each call adds an emblem child.
// The cover frame goes first: the emblem is placed at fractions of the tile's size, and that size
// is read after the frame is set.
void pCardItem::setBelong(const std::string& key) {
    belong = key;
    if (engine::SpriteFrame* cover = UiTools::GetFrameByName(kCoverFrame, kCardFolder)) setFrame(cover);
    const engine::Size size = contentSize();
    const std::string emblem = FormatStr(kEmblemFormat, key);
    // A group whose emblem is not in the frame cache shows the plain cover.
    if (engine::FrameCache::instance().get(emblem)) {
        auto picture = engine::Sprite::createWithFrameName(emblem);
        picture->setTag(kTileEmblem);
        picture->setPosition(kEmblemX * size.width, kEmblemY * size.height);
        addChild(picture);
    }
}

// ---- the strip

engine::Ref<cardArrNode> cardArrNode::create() { return engine::make<cardArrNode>(); }

engine::ScrollView* cardArrNode::view() const { return dynamic_cast<engine::ScrollView*>(getChildByTag(kStripView)); }

void cardArrNode::onSceneLoaded() {
    if (engine::ScrollView* strip = view()) strip->setContainer(nullptr);
}

void cardArrNode::onEnter() {
    engine::Node::onEnter();
    // Entering the scene starts with no slot chosen and no turn under way, whatever state the
    // strip was left in.
    selected = -1;
    busy = false;
    setTouchHandler(kStripPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void cardArrNode::onExit() {
    stopAllActions();
    clearTouchHandler();
    engine::Node::onExit();
}

void cardArrNode::hideAway() {
    const engine::Size win = engine::Director::instance().winSize();
    setPosition(win.width * kAway, win.height * kAway);
    setVisible(false);
}

// Rebuilds the strip with held cards first and the others after them, each part in the order of
// the group. onCardN counts on this arrangement when it looks for the last held card.
void cardArrNode::setCards(const std::vector<_cardNode>& group) {
    engine::ScrollView* strip = view();
    // A strip rebuilt in mid-turn drops the turn with its cards.
    selected = -1;
    busy = false;
    // These are plain pointers to the container's children, so they are dropped before the
    // children are removed.
    cards.clear();
    if (!strip) return;
    engine::Node* container = strip->container();
    container->removeAllChildren();
    // Points into the caller's group, which has to stay alive until the loop below has copied out
    // the data.
    std::vector<const _cardNode*> order;
    for (const _cardNode& card : group)
        if (card.held) order.push_back(&card);
    for (const _cardNode& card : group)
        if (!card.held) order.push_back(&card);
    float w = 0;
    for (const _cardNode* record : order) {
        engine::Ref<cardItem> card = cardItem::cbCreate();
        if (!card) continue;
        card->setData(*record);
        if (!record->held) {
            card->setState(cardItem::kStateBack);
            card->refBackText();
        }
        const engine::Size size = card->contentSize();
        card->setAnchorPoint({0.5f, 0.5f});
        card->setPosition(w + 0.5f * size.width, 0.5f * size.height);
        // The running left edge is rounded down after each card. With cards 100.5 wide the first
        // is centred at 50.25, the edge becomes 100, and the second is centred at 150.25.
        w = std::floor(w + size.width);
        cards.push_back(card.get());
        container->addChild(card);
    }
    container->setContentSize({w, strip->viewSize().height});
    strip->setContentOffset(strip->maxContainerOffset());
}

// A touch that begins outside the strip, or while it is hidden, puts it away and is not claimed,
// so no touchEnded follows here for it.
bool cardArrNode::touchBegan(engine::Touch& touch) {
    touchStart = touch.location;
    if (isVisible() && UiTools::isTouchOnNodeContent(this, touch, false)) return true;
    hideAway();
    return false;
}

void cardArrNode::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart.x, dy = touch.location.y - touchStart.y;
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    engine::ScrollView* strip = view();
    if (!strip || !UiTools::isTouchOnNodeContent(strip, touch, false)) return;
    CardMgr* manager = CardMgr::getInstance();
    // A turn or a request under way keeps its slot: a second tap must not redirect it.
    if (busy || manager->isCoverBusy()) return;
    for (std::size_t slot = 0; slot < cards.size(); ++slot) {
        cardItem* card = cards[slot];
        // Held cards do not react, as there is nothing left to make.
        if (card->getData().held || !UiTools::isTouchOnNodeContent(card, touch, false)) continue;
        const _cardNode& record = card->getData();
        // Remembered because the made card arrives later through runCardAction, whose argument
        // does not say which slot it belongs to.
        selected = static_cast<int>(slot);
        if (!makeable(record)) return;
        // Having exactly the price is enough: type 3 needs 50, so 49 fragments stop here and 50 go
        // on.
        if (manager->fragments < card_page::fragmentsNeeded(record.type)) return;
        const int value = card_page::coverValue(record.belong);
        if (value > 0) manager->sendCoverCard(value);
        return;
    }
}

// Starts the turn of the card in the selected slot and returns at once; onCardN finishes the work
// a second later. Without a valid slot, for example after setCards has rebuilt the strip, it does
// nothing.
void cardArrNode::runCardAction(const _cardNode& made) {
    if (selected < 0 || selected >= static_cast<int>(cards.size())) return;
    busy = true;
    cardItem* card = cards[static_cast<std::size_t>(selected)];
    // The action belongs to the card and calls back later, so it holds a watch instead of a bare
    // pointer; if the strip has gone by then, get() yields null and the call is skipped.
    engine::Watch<cardArrNode> watch(this);
    card->runAction(engine::sequence(RotateTo3d::create(kTurnSeconds, 0, kTurnTo),
                                     engine::callWithNode([watch](engine::Node* node) {
                                         if (cardArrNode* strip = watch.get()) strip->onCardN(node);
                                     })));
    // The new record goes in at the start while the back stays showing, so the face stays hidden
    // until the turn ends.
    card->setData(made);
    card->setState(cardItem::kStateBack);
}

void cardArrNode::onCardN(engine::Node* node) {
    if (auto* card = dynamic_cast<cardItem*>(node)) {
        // The turn ends at 180 degrees; the rotation and flip are undone so that the face is shown
        // straight and not mirrored.
        card->SetRotateY(0);
        card->setFlipX(false);
        card->setState(cardItem::kStateFace);
        const int s = selected;
        int held = -1;
        // Finds the nearest held card to the left. With slots 0 and 1 held and slot 4 just made,
        // held is 1 and t is 2, so the cards in slots 4 and 2 change places. A card made in slot 2
        // is already next to the held ones and stays.
        for (int slot = s - 1; slot >= 0; --slot) {
            if (cards[static_cast<std::size_t>(slot)]->getData().held) {
                held = slot;
                break;
            }
        }
        const int t = held + 1;
        if (s > 0 && held >= 0 && t != s) {
            cardItem* other = cards[static_cast<std::size_t>(t)];
            const engine::Vec2 here = card->position(), there = other->position();
            // The vector is swapped together with the positions on screen; otherwise a later tap
            // would record a slot that no longer matches the card touched.
            std::swap(cards[static_cast<std::size_t>(s)], cards[static_cast<std::size_t>(t)]);
            card->runAction(engine::moveTo(kSwapSeconds, there));
            other->runAction(engine::moveTo(kSwapSeconds, here));
        }
    }
    // Done even when the node was not a card, since a busy flag left set would make the strip
    // ignore further taps.
    selected = -1;
    busy = false;
}

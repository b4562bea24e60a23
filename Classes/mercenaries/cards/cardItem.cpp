/*
 * Shows one card through tagged child nodes and turns nodes in steps of an action. setData stores
 * the card and setState draws it from that copy, setting or hiding the children one by one; absent
 * children are skipped, so a sprite without its scene children can still be used. The rarity type
 * picks plate, colour and price from parallel tables, with a fallback for unknown types.
 * RotateTo3d fixes its angles when it starts and hands each step for a card to SetRotateY.
 */
#include "mercenaries/cards/cardItem.h"

#include "foundation/StringMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"

#include <array>
#include <cmath>

namespace {

enum Child {
    kRarityPlate = 0,
    kPicture = 1,
    kBonusText = 2,
    kTitlePlate = 3,
    kBadge = 4,
    kGroupPlate = 5,
    kFrame = 6,
    kBackText = 7,
    kName = 8,  // the card's name, on its title ribbon
};
// Last of the run of tags that the back hides in one loop. The back text lies beyond it because it
// has to stay visible there.
constexpr int kLastLookChild = kFrame;

constexpr const char* kFolderKey = "Card";
constexpr const char* kFaceFrame = "Card_01";
constexpr const char* kBackFrame = "Card_back";
constexpr const char* kFrameFrame = "tie";
constexpr const char* kBadgePrefix = "x";
constexpr int kNoBadge = -1;
constexpr int kTypeNone = 0;
constexpr int kTextMakeCost = 100548;  // one integer: the fragments
constexpr int kTextFirstBonus = 100149;
constexpr int kFirstAttribute = 1, kLastAttribute = 10;

// This table, the bonus colours and the prices share the type as index and must keep the same
// length: knownType measures only this one.
constexpr std::array<const char*, 7> kRarityPlates{"tdao", "tba", "tlv", "tla", "tzi", "tch", "tho"};
constexpr std::array<engine::Color3, 7> kBonusColours{{
    {255, 255, 255},
    {255, 255, 255},
    {0, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {255, 140, 38},
    {255, 0, 0},
}};
constexpr std::array<int, 7> kMakePrices{0, 10, 20, 50, 100, 200, 700};
constexpr engine::Color3 kShort{255, 0, 0}, kEnough{0, 255, 0};
constexpr float kBonusOutline = 1;
constexpr engine::Color4 kBonusOutlineColour{200, 206, 224, 255};

bool knownType(int type) { return type >= 0 && type < static_cast<int>(kRarityPlates.size()); }

// Plane rotation into (-360, 360), keeping its sign.
float wrapped(float degrees) { return degrees > 0 ? std::fmod(degrees, 360.f) : std::fmod(degrees, -360.f); }

// The short way round, except for exactly half a turn.
float shortWay(float from, float to) {
    // From 350 to 10 the difference -340 becomes 20. From 0 to -180 it stays -180, so a half turn
    // keeps the direction asked for. One correction is enough for differences of up to 540
    // degrees.
    float by = to - from;
    if (by > 180) by -= 360;
    if (by < -180) by += 360;
    return by;
}

}  // namespace

// An unknown type gets the same plate as type 0.
std::string _getCardType(int type) { return knownType(type) ? kRarityPlates[static_cast<std::size_t>(type)] : "tdao"; }

// Attributes 1 to 10 map to the consecutive texts 100149 to 100158; any other gives an empty
// string.
std::string _getCardAttStr(int attribute) {
    if (attribute < kFirstAttribute || attribute > kLastAttribute) return {};
    return StringMgr::getInstance().getString(kTextFirstBonus + attribute - kFirstAttribute);
}

engine::Color3 cardBonusColour(int type) {
    return knownType(type) ? kBonusColours[static_cast<std::size_t>(type)] : kBonusColours[0];
}

// 0 means no price, and refBackText then shows no text.
int cardMakePrice(int type) { return knownType(type) ? kMakePrices[static_cast<std::size_t>(type)] : 0; }

// ---- the card sprite

engine::Ref<cardItem> cardItem::create() { return engine::make<cardItem>(); }

engine::Ref<cardItem> cardItem::cbCreate() {
    std::set<std::string> sheets;  // not kept: the card folder's pictures stay cached
    engine::Ref<engine::Node> root =
        UiMger::getInstance().readUiFromCCBI("cardItem", {{"cardItem", zunoLoader<cardItem>::loader()}}, sheets);
    return engine::Ref<cardItem>(dynamic_cast<cardItem*>(root.get()));
}

// The order matters: setSpeiteFrame makes the frame child visible, and the switch to the back
// hides it again.
void cardItem::onSceneLoaded() {
    setSpeiteFrame(kFrame, kFrameFrame);
    setState(kStateBack);
}

void cardItem::setData(const _cardNode& shown) {
    // Stored first, since setState reads the card from the member.
    card = shown;
    setState(kStateFace);
    setBackText("");
}

// Draws from the stored card, so going to the back and to the face again brings up the same card.
void cardItem::setState(int state) {
    if (state == kStateFace) {
        if (engine::SpriteFrame* face = UiTools::GetFrameByName(kFaceFrame, kFolderKey)) setFrame(face);
        setSpeiteFrame(kRarityPlate, _getCardType(card.type));
        setSpeiteFrame(kPicture, card.image);
        // Its picture was set once in onSceneLoaded; only the visibility changes here.
        if (engine::Node* frame = getChildByTag(kFrame)) frame->setVisible(true);
        setAtt(card.attribute, card.num, card.type);
        if (auto* name = dynamic_cast<HtmlLabel*>(getChildByTag(kName))) {
            name->setString(card.name);
            name->setVisible(true);
        }
        // A card of type 0 carries its title on the group plate and has neither title plate nor
        // badge. Other types put the title on its own plate and `belong` on the group plate.
        if (card.type == kTypeNone) {
            setSpeiteFrame(kGroupPlate, card.title);
            for (int tag : {kTitlePlate, kBadge})
                if (engine::Node* child = getChildByTag(tag)) child->setVisible(false);
        } else {
            if (card.badge == kNoBadge) {
                if (engine::Node* badge = getChildByTag(kBadge)) badge->setVisible(false);
            } else {
                // A badge of 3 looks up the frame "x3". The call also shows the child again after
                // the back, or a card without a badge, has hidden it.
                setSpeiteFrame(kBadge, kBadgePrefix + std::to_string(card.badge));
            }
            setSpeiteFrame(kTitlePlate, card.title);
            setSpeiteFrame(kGroupPlate, card.belong);
        }
    } else {
        if (engine::SpriteFrame* back = UiTools::GetFrameByName(kBackFrame, kFolderKey)) setFrame(back);
        for (int tag = kRarityPlate; tag <= kLastLookChild; ++tag)
            if (engine::Node* child = getChildByTag(tag)) child->setVisible(false);
        if (engine::Node* name = getChildByTag(kName)) name->setVisible(false);
    }
    // Every change of state empties the back text, so refBackText or setBackText has to be called
    // after it.
    setBackText("");
}

void cardItem::setSpeiteFrame(int tag, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
    if (!sprite) return;
    engine::SpriteFrame* frame = UiTools::GetFrameByName(name, kFolderKey);
    // Hiding the child when the frame is unknown keeps the previous card's picture from staying on
    // this one.
    sprite->setVisible(frame != nullptr);
    if (frame) sprite->setFrame(frame);
}

void cardItem::setAtt(int attribute, int num, int type) {
    auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kBonusText));
    if (!label) return;
    label->setVisible(true);
    // Attribute 0 means no bonus and leaves the line empty; otherwise a `num` of 50 gives the
    // attribute's name followed by " + 50".
    label->setString(attribute == 0 ? std::string() : _getCardAttStr(attribute) + " + " + std::to_string(num));
    label->setColor(cardBonusColour(type));
    // The rarity's colour may be a dark blue: a light edge keeps it readable on the card.
    label->setOutline(kBonusOutline, kBonusOutlineColour);
}

void cardItem::SetRotateY(float degrees) {
    setTilt(0);
    setTurn(degrees);
}

// Works from the stored card's type, so the data must be set first. For type 1, priced at 10, 9
// fragments give red and 10 give green.
void cardItem::refBackText() {
    auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kBackText));
    if (!label) return;
    const int price = cardMakePrice(card.type);
    label->setString(price > 0 ? FormatStr(StringMgr::getInstance().getString(kTextMakeCost), price) : std::string());
    label->setColor(CardMgr::getInstance()->fragments < price ? kShort : kEnough);
}

void cardItem::setBackText(const std::string& text) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kBackText))) label->setString(text);
}

// ---- the turn

engine::Ref<RotateTo3d> RotateTo3d::create(float duration, float angleX, float angleY) {
    return engine::make<RotateTo3d>(duration, angleX, angleY);
}

RotateTo3d::RotateTo3d(float duration, float angleX, float angleY)
    : engine::IntervalAction(duration), toX_(angleX), toY_(angleY) {}

// The changes are worked out here and not in the constructor, because the start angles come from
// the target.
void RotateTo3d::start(engine::Node* target) {
    engine::IntervalAction::start(target);
    // Only the plane rotation is a start: a turn leaves it alone, so every turn starts from the plain view.
    fromX_ = fromY_ = target ? wrapped(target->rotation()) : 0;
    byX_ = shortWay(fromX_, toX_);
    byY_ = shortWay(fromY_, toY_);
}

// `t` is the share of the way done. For a turn from 0 to -180, t = 0.5 gives -90, the card
// edge-on.
void RotateTo3d::update(float t) { setTargetRot(fromX_ + byX_ * t, fromY_ + byY_ * t); }

// The view holds one eye: placed for a turn about the horizontal axis it has no turn about the vertical one, and the
// other way round. Every card turn places it for the vertical axis last.
void RotateTo3d::setTargetRotX(float degrees) {
    if (!target_) return;
    target_->setTurn(0);
    target_->setTilt(degrees);
}

void RotateTo3d::setTargetRotY(float degrees) {
    if (!target_) return;
    // A card turns through its own method; any other node gets the same two steps here, tilt
    // cleared before the turn is set.
    if (auto* card = dynamic_cast<cardItem*>(target_)) {
        card->SetRotateY(degrees);
    } else {
        target_->setTilt(0);
        target_->setTurn(degrees);
    }
}

void RotateTo3d::setTargetRot(float x, float y) {
    setTargetRotX(x);
    setTargetRotY(y);
}

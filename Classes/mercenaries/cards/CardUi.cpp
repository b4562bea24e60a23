/*
 * Runs the pick of one card out of three. A prize from the card manager opens the window;
 * whichever card is tapped turns over to show that prize, then the other two turn together to show
 * random side cards, and the confirm area closes the window and moves the tutorial on. Two members
 * hold the stage: otherIndices is empty until a card is picked, and allShown becomes true when the
 * last card is turned. The static calls reach the layer through the screen manager and do nothing
 * while it is closed.
 */
#include "mercenaries/cards/CardUi.h"

#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "mercenaries/cards/cardItem.h"
#include "shell/SystemUi.h"
#include "shell/jniManager.h"
#include "shop/mall/MallUi.h"
#include "ui/HtmlLabel.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>
#include <array>

namespace {

// The three cards have the tags 0 to 2, the medals 6 to 9 and the caption groups 10 to 13; loops
// below count through these runs.
enum Child {
    kBanner = 4,
    kConfirmArea = 5,
    kFirstMedal = 6,
    kFirstCaptionGroup = 10,
    kLastCaptionGroup = 13,
    kMedalRow = 14,
};
// The hint's tag is given in code, so that reveal can find and remove it again.
enum CardChild { kBonusText = 2, kGroupPlate = 5, kDrawHint = 1000 };
constexpr int kCards = 3;
constexpr int kMedals = 4;

constexpr int kLayerPriority = -20;
constexpr int kButtonPriority = -21;
constexpr float kMedalRowShown = 123.5f, kMedalRowHidden = 205;
constexpr float kMedalSpacing = 80;

constexpr const char* kBannerFrame = "cowCattleUi_s_202";
constexpr float kBannerFrom = 2.0f, kBannerSeconds = 0.2f;
constexpr float kTurnSeconds = 1.0f, kTurnTo = -180;

constexpr int kTipSize = 16;
constexpr int kTextPickFirst = 100138;
constexpr int kTextBubbleBonus = 100546, kTextBubbleGroup = 100547;
// The outer index picks the caption group, the inner one the label in it: group tag 12, label 1
// takes text 1049.
constexpr std::array<std::array<int, 2>, 4> kCaptionTexts{{{1044, 1045}, {1046, 1047}, {1048, 1049}, {1050, 1051}}};

constexpr int kLanguageEnglish = 2;
constexpr const char* kDrawHintText = "draw a card";
constexpr engine::Color3 kDrawHintColour{255, 255, 0};
constexpr int kDrawHintSize = 14;

// The tutorial's first map: below this progress the picked card explains itself.
constexpr int kExplainBelowMap = 2;

// Speech bubbles.
constexpr const char* kBubble = "util_msg_Bubble";
constexpr const char* kBubbleMirrored = "util_msg_Bubble_E";
constexpr engine::Rect kBubbleCentre{{50, 38}, {10, 26}};
constexpr engine::Color3 kBubbleText{100, 100, 0};
constexpr engine::Size kBubbleTextSize{100, 42};
constexpr float kBubblePadX = 70, kBubblePadY = 32;
constexpr float kBubbleOffset = 50;

CardUiLayer* openLayer() { return UiMger::getInstance().getUiNode<CardUiLayer>(kTagCardUi); }

std::string text(int id) { return StringMgr::getInstance().getString(id); }

}  // namespace

// ---- facade

CardUi::CardUi() { CardMgr::getInstance()->news.prizePicked.connect(this, &CardUi::onPrize); }

void CardUi::onPrize(const _cardNode& prize) {
    const int step = NewPlayerGuide::getInstance()->getType();
    const bool shows = step == kGuideCards || step == kGuideNone || step == kGuideSilent42 || step == kGuideNoScreen52;
    UiMger& screens = UiMger::getInstance();
    // While the pick is open a second prize is held but not shown.
    if (!shows || screens.isopenui(kTagCardUi)) return;
    // The window must be open before the calls below, which look the layer up and would otherwise
    // be lost.
    screens.openui(kTagCardUi);
    setCard(prize);
    RunState(true);
    if (step == kGuideCards) showGuide();
}

engine::Ref<engine::Node> CardUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("CardUi",
                                                {{"CardUi", zunoLoader<CardUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"cardItem", zunoLoader<cardItem>::loader()}},
                                                sheets());
}

void CardUi::setCard(const _cardNode& prize) {
    if (CardUiLayer* layer = openLayer()) layer->setCard(prize);
}
void CardUi::RunState(bool run) {
    if (CardUiLayer* layer = openLayer()) layer->RunState(run);
}
void CardUi::showGuide() {
    if (CardUiLayer* layer = openLayer()) layer->showGuide();
}
// An empty rectangle when the window is closed.
engine::Rect CardUi::getCardRect(int tag) {
    CardUiLayer* layer = openLayer();
    return layer ? layer->getCardRect(tag) : engine::Rect{};
}
void CardUi::setXunZhang(bool first, bool second, bool third, bool fourth) {
    if (CardUiLayer* layer = openLayer()) layer->setXunZhang(first, second, third, fourth);
}
void CardUi::hideXunZhang() {
    if (CardUiLayer* layer = openLayer()) layer->hideXunZhang();
}

// ---- the layer

void CardUiLayer::onLoaded() {
    // Back to the stage where no card is picked; touchEnded takes a tap on a card in this state
    // alone.
    otherIndices.clear();
    allShown = false;
    pickedIndex = -1;
    for (int tag = kFirstMedal; tag < kFirstMedal + kMedals; ++tag)
        if (engine::Node* medal = child(tag)) medal->setVisible(false);
    if (engine::Node* banner = child(kBanner)) banner->setVisible(false);
    for (std::size_t g = 0; g < kCaptionTexts.size(); ++g)
        for (std::size_t l = 0; l < 2; ++l)
            setLable(kFirstCaptionGroup + static_cast<int>(g), static_cast<int>(l),
                     StringMgr::getInstance().getString2(kCaptionTexts[g][l]));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    for (int tag = 0; tag < kCards; ++tag)
        VODRA_ASSERT(dynamic_cast<cardItem*>(part(tag)), "Classes/Card: a card of the pick is missing");
}

void CardUiLayer::onEnter() {
    Screen::onEnter();
    // touchBegan claims every touch offered to it, on a card or not, so that screens asked later
    // do not react. The choice is made when the finger lifts.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void CardUiLayer::setCard(const _cardNode& prize) {
    // The prize is kept even when the side cards cannot be had; the side cards then stay as they
    // were.
    prizeCard = prize;
    const std::vector<int> ids = CardMgr::getInstance()->getTwoRandCards();
    VODRA_ASSERT(ids.size() == 2, "Classes/Card: two side cards are wanted");
    if (ids.size() < 2) return;
    sideCard1 = CardMgr::getInstance()->getCard(ids[0]);
    sideCard2 = CardMgr::getInstance()->getCard(ids[1]);
}

void CardUiLayer::RunState(bool run) {
    if (!run) return;
    auto* banner = dynamic_cast<engine::Sprite*>(part(kBanner));
    if (!banner) return;
    // A banner still shrinking is stopped first, so a repeated call starts again from double size.
    banner->stopAllActions();
    banner->setVisible(true);
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kBannerFrame)) banner->setFrame(frame);
    banner->setScale(kBannerFrom);
    banner->setOpacity(255);
    banner->runAction(engine::scaleTo(kBannerSeconds, 1.0f));
}

void CardUiLayer::showGuide() {
    NewPlayerGuide::getInstance()->show(getCardRect(0), getCardRect(1), getCardRect(2), kGuideCards);
    if (jniManager::getLanguage() != kLanguageEnglish) return;
    for (int tag = 0; tag < kCards; ++tag) {
        engine::Node* card = part(tag);
        if (!card) continue;
        // The hint is a child of the card, so it moves and turns with it; it sits at half the
        // card's width and 70 percent of its height.
        auto hint = HtmlLabel::create(kDrawHintText, "", kDrawHintSize);
        hint->setColor(kDrawHintColour);
        hint->setTag(kDrawHint);
        hint->setPosition(0.5f * card->contentSize().width, 0.7f * card->contentSize().height);
        card->addChild(hint);
    }
}

engine::Rect CardUiLayer::getCardRect(int tag) const {
    engine::Node* card = part(tag);
    if (!card) return {};
    // The corner is in world coordinates, but the size is the card's own and takes no account of
    // scaling.
    return {card->convertToWorldSpace({0, 0}), card->contentSize()};
}

void CardUiLayer::setLable(int groupTag, int labelTag, const std::string& value) {
    engine::Node* group = part(groupTag);
    if (auto* label = group ? dynamic_cast<HtmlLabel*>(group->getChildByTag(labelTag)) : nullptr)
        label->setString(value);
}

void CardUiLayer::setXunZhang(bool first, bool second, bool third, bool fourth) {
    const std::array<bool, kMedals> shown{first, second, third, fourth};
    std::vector<engine::Node*> row;
    for (int i = 0; i < kMedals; ++i) {
        engine::Node* medal = part(kFirstMedal + i);
        if (!medal) continue;
        medal->setVisible(shown[static_cast<std::size_t>(i)]);
        if (shown[static_cast<std::size_t>(i)]) row.push_back(medal);
    }
    if (engine::Node* medals = part(kMedalRow)) medals->setPosition(medals->position().x, kMedalRowShown);
    const float middle = engine::Director::instance().winSize().width / 2;
    // The visible medals are centred as a row. With a window 960 wide, two medals stand at 440 and
    // 520, and a single one at 480. With none, size() - 1 wraps round to a huge number, but the
    // loop below then does not run and the value goes unused.
    const float firstX = middle - kMedalSpacing * static_cast<float>(row.size() - 1) / 2;
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->setPosition(firstX + kMedalSpacing * static_cast<float>(i), row[i]->position().y);
}

void CardUiLayer::hideXunZhang() {
    // This call also moves the row to its shown height, so the hidden height has to be set after
    // it.
    setXunZhang(false, false, false, false);
    for (int tag = kFirstCaptionGroup; tag <= kLastCaptionGroup; ++tag)
        if (engine::Node* group = part(tag)) group->setVisible(false);
    if (engine::Node* medals = part(kMedalRow)) medals->setPosition(medals->position().x, kMedalRowHidden);
}

// A part of the window by its tag; null, without a warning, when it is missing.
engine::Node* CardUiLayer::part(int tag) const { return ui::findByTag(const_cast<CardUiLayer*>(this), tag); }

// ---- touches

bool CardUiLayer::touchBegan(engine::Touch&) { return true; }

void CardUiLayer::touchEnded(engine::Touch& touch) {
    // Tested before the pick's own conditions, so that confirming still works once a card has been
    // picked.
    if (UiTools::isTouchOnNodeContent(part(kConfirmArea), touch, false)) {
        confirm();
        return;
    }
    // One pick per window: after the first tap otherIndices is filled, and further taps are
    // dropped even while the card is turning.
    if (!otherIndices.empty() || allShown) return;
    int hit = -1;
    // The search stops at the first hit, so where cards overlap the lowest tag wins.
    for (int tag = 0; tag < kCards && hit < 0; ++tag)
        if (UiTools::isTouchOnNodeContent(part(tag), touch, false)) hit = tag;
    if (hit < 0 || !dynamic_cast<cardItem*>(part(hit))) return;
    pickedIndex = hit;
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // The pointer goes, but the step is set again after hide, because onCardN and confirm still
    // branch on it.
    if (guide->getType() == kGuideCards) {
        guide->hide();
        guide->setType(kGuideCards);
    }
    // Filled in rising order before the turn starts: picking card 1 leaves 0 and 2.
    for (int tag = 0; tag < kCards; ++tag)
        if (tag != pickedIndex) otherIndices.push_back(tag);
    turn(pickedIndex, &CardUiLayer::onCardN);
}

void CardUiLayer::turn(int tag, void (CardUiLayer::*done)(engine::Node*)) {
    auto* card = dynamic_cast<cardItem*>(part(tag));
    if (!card) return;
    // The window may be closed during the second that the turn takes. The callback then gets null
    // from the watch and does not touch the destroyed layer.
    engine::Watch<CardUiLayer> watch(this);
    card->runAction(engine::sequence(RotateTo3d::create(kTurnSeconds, 0, kTurnTo),
                                     engine::callWithNode([watch, done](engine::Node* node) {
                                         if (CardUiLayer* layer = watch.get()) (layer->*done)(node);
                                     })));
}

namespace {
void reveal(engine::Node* node, const _cardNode& shown) {
    auto* card = dynamic_cast<cardItem*>(node);
    if (!card) return;
    // The rotation and the flip are undone before the new data is set, so that the face is not
    // shown mirrored.
    card->SetRotateY(0);
    card->setFlipX(false);
    card->setData(shown);
    card->removeChildByTag(kDrawHint);
}
}  // namespace

void CardUiLayer::onCardN(engine::Node* node) {
    // The prize appears on whichever card was tapped; the tap does not affect what is won.
    reveal(node, prizeCard);
    if (!node) return;
    // Lifts the picked card over its neighbours, so that the bubbles added to it below are not
    // covered by them.
    node->setZOrder(1);
    if (!prizeCard.text.empty()) DisplayTipsUi::getInstance()->pushLine(prizeCard.text, kTipSize, "ff0000");
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideCards) {
        // At map 0 or 1 two bubbles explain the bonus and the group; from map 2 on the guide is
        // closed instead.
        if (roleMger::getInstance()->getAtrr(kAttrMaxMapIndex) < kExplainBelowMap) {
            engine::Node* bonus = node->getChildByTag(kBonusText);
            engine::Node* plate = node->getChildByTag(kGroupPlate);
            // A missing part counts as position 0, 0, and its bubble is still made.
            const engine::Vec2 bonusAt = bonus ? bonus->position() : engine::Vec2{};
            const engine::Vec2 plateAt = plate ? plate->position() : engine::Vec2{};
            const engine::Vec2 right{kBubbleOffset, 0};
            const std::string onBonus = text(kTextBubbleBonus), onPlate = text(kTextBubbleGroup);
            engine::Ref<engine::Node> first, second;
            // The bubbles point to where there is room: to the right of card 0, to the left of
            // card 2, and to both sides of card 1. Where both share a side, the first rises and
            // the second hangs, so that they keep apart.
            if (pickedIndex == 0) {
                first = __createNode(false, onBonus, true);
                first->setPosition(bonusAt + right);
                second = __createNode(false, onPlate, false);
                second->setPosition(plateAt + right);
            } else if (pickedIndex == 1) {
                first = __createNode(false, onBonus, false);
                first->setPosition(bonusAt + right);
                second = __createNode(true, onPlate, false);
                second->setPosition(plateAt - right);
            } else {
                first = __createNode(true, onBonus, true);
                first->setPosition(bonusAt - right);
                second = __createNode(true, onPlate, false);
                second->setPosition(plateAt - right);
            }
            node->addChild(first);
            node->addChild(second);
        } else {
            guide->hide();
        }
    }
    // Both remaining cards start turning at the same time, the lower tag with the first side card.
    if (otherIndices.size() != 2) return;
    turn(otherIndices[0], &CardUiLayer::onCardN1);
    turn(otherIndices[1], &CardUiLayer::onCardN2);
}

void CardUiLayer::onCardN1(engine::Node* node) { reveal(node, sideCard1); }

void CardUiLayer::onCardN2(engine::Node* node) {
    reveal(node, sideCard2);
    // Set by the second of the two callbacks; from here on confirm closes the window.
    allShown = true;
}

void CardUiLayer::confirm() {
    if (!allShown) {
        // The reminder is for a player who has not picked yet. While the cards are still turning,
        // a tap here does nothing.
        if (otherIndices.empty()) DisplayTipsUi::getInstance()->pushLine(text(kTextPickFirst), kTipSize, "ffffff");
        return;
    }
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Read before the window closes. Closing may destroy this layer, so the code after it uses
    // locals and singletons and no member.
    const int step = guide->getType();
    UiMger& screens = UiMger::getInstance();
    screens.closeui(kTagCardUi);
    switch (step) {
        case kGuideCards:
            // This bound must match kExplainBelowMap: at map 2 or above the tutorial ends, below
            // that it leads on to the draw button if the mall is open, else to the button that
            // opens the mall.
            if (roleMger::getInstance()->getAtrr(kAttrMaxMapIndex) > 1) {
                guide->hide();
            } else if (screens.isopenui(kTagMallUi)) {
                guide->show(MallUi::getCardBtnPos(), kGuideCardDraw);
            } else {
                guide->show(systemUi::getMallBtnWinPos(), kGuideMallBtn);
            }
            break;
        case kGuideSilent42:
            guide->show(systemUi::getAttBtnWinPos(), kGuideAttack4);
            break;
        case kGuideNoScreen52:
            guide->show(systemUi::getAttBtnWinPos(), kGuideAttack5);
            break;
        default:
            break;
    }
}

// ---- speech bubbles

engine::Ref<engine::Node> __createNode(bool mirrored, const std::string& value, bool upsideDown) {
    auto node = engine::Node::create();
    auto bubble = engine::NineSlice::create();
    auto label = HtmlLabel::create();
    // The bubble is added before the label so that the text is drawn over it.
    node->addChild(bubble);
    node->addChild(label);
    label->setString(value);
    label->setColor(kBubbleText);
    // The text's dimensions are set before it is measured, since the bubble takes its size from
    // the result.
    label->setDimensions(kBubbleTextSize);
    const engine::Size measured = label->contentSize();
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(mirrored ? kBubbleMirrored : kBubble))
        bubble->setFrame(frame);
    bubble->setCenterRect(kBubbleCentre);
    // A label measured at 100 by 42 gives a bubble of 170 by 74.
    bubble->setContentSize({measured.width + kBubblePadX, measured.height + kBubblePadY});
    // Turned over about its horizontal axis, the bubble hanging from its top edge rises from it instead.
    bubble->setFlipY(upsideDown);
    const float side = mirrored ? -1.f : 1.f;
    // The node's origin is the point the bubble speaks from. A mirrored bubble is held by its
    // right edge and grows to the left; an upside-down one is held by its bottom edge and grows
    // upwards.
    bubble->setAnchorPoint({mirrored ? 1.f : 0.f, upsideDown ? 0.f : 1.f});
    label->setAnchorPoint({mirrored ? 1.f : 0.f, upsideDown ? 0.f : 1.f});
    bubble->setPosition(0, upsideDown ? -10.f : 10.f);
    // The label starts 47 in from the held side, which leaves 23 of the 70 padding on the far
    // side. Vertically it stands 16 inside the held edge (10 + 6), half of the 32 padding, so the
    // text is centred in height either way up.
    label->setPosition(side * 47, upsideDown ? 6.f : -6.f);
    return node;
}

/*
 * Plays a scripted animation as a chain of callbacks. Loading starts the turn of the first card,
 * each finished turn fills its card and starts the next, and the third sends the cards off
 * together; the end of that flight closes the screen and moves the guide on. Cards are looked up
 * by tag at each step, so a missing one is skipped and the chain still reaches its end.
 */
#include "mercenaries/cards/cardGuide.h"

#include "mercenaries/cards/CardMger2.h"
#include "mercenaries/cards/SmokeCardUi.h"
#include "mercenaries/cards/cardItem.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/base/Log.h"

#include <array>

namespace {

enum Child { kTarget = 3 };
constexpr int kCards = 3;
constexpr int kLayerPriority = -5;
constexpr float kTurnSeconds = 1.0f, kTurnTo = -180;
constexpr float kFlightSeconds = 1.0f, kFlightScale = 0.2f;
// Indexed by card tag. The delays must rise with the tag, because onNode3 hangs the ending on the
// highest tag present.
constexpr std::array<float, kCards> kFlightDelays{0, 0.1f, 0.2f};

}  // namespace

engine::Ref<engine::Node> cardGuide::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "cardGuideUi",
        {{"cardGuideUi", zunoLoader<cardGuideUi>::loader()}, {"cardItem", zunoLoader<cardItem>::loader()}}, sheets());
}

void cardGuideUi::onLoaded() {
    for (int tag = 0; tag < kCards; ++tag)
        VODRA_ASSERT(dynamic_cast<cardItem*>(getChildByTag(tag)), "Classes/cardGuide: a card is missing");
    turn(0, &cardGuideUi::onNode1);
    for (int tag = 0; tag < kCards; ++tag)
        if (auto* card = dynamic_cast<cardItem*>(getChildByTag(tag))) card->setBackText("");
}

void cardGuideUi::onEnter() {
    Screen::onEnter();
    blockTouchesBelow(kLayerPriority);
}

// One link of the chain: `done` runs when the turn ends, or at once with null when the child is
// absent or no cardItem.
void cardGuideUi::turn(int tag, void (cardGuideUi::*done)(engine::Node*)) {
    auto* card = dynamic_cast<cardItem*>(getChildByTag(tag));
    if (!card) {
        (this->*done)(nullptr);  // the animation goes on without the missing card
        return;
    }
    // The action's callback goes through the watch, so a layer that is gone by then simply ends
    // the chain.
    engine::Watch<cardGuideUi> watch(this);
    card->runAction(engine::sequence(RotateTo3d::create(kTurnSeconds, 0, kTurnTo),
                                     engine::callWithNode([watch, done](engine::Node* node) {
                                         if (cardGuideUi* layer = watch.get()) (layer->*done)(node);
                                     })));
}

// `index` must lie within getCards(). A null node, passed on for a missing card, changes nothing.
void cardGuideUi::showBuiltIn(engine::Node* node, int index) {
    auto* card = dynamic_cast<cardItem*>(node);
    if (!card) return;
    const std::vector<_cardNode> builtIn = CardMger2::getInstance()->getCards();
    // The turn ended at -180, seen from behind; back to the plain view before the face is filled
    // in.
    card->SetRotateY(0);
    card->setFlipX(false);
    card->setData(builtIn[static_cast<std::size_t>(index)]);
}

void cardGuideUi::onNode1(engine::Node* card) {
    showBuiltIn(card, 0);
    turn(1, &cardGuideUi::onNode2);
}

void cardGuideUi::onNode2(engine::Node* card) {
    showBuiltIn(card, 1);
    turn(2, &cardGuideUi::onNode3);
}

void cardGuideUi::onNode3(engine::Node* card) {
    showBuiltIn(card, 2);
    engine::Node* target = getChildByTag(kTarget);
    const engine::Vec2 point = target ? target->position() : position();
    engine::Watch<cardGuideUi> watch(this);
    bool finishes = false;
    // Counts down so that the first card found is the last to land: card 2 at 0.2 + 1 = 1.2 s,
    // card 1 at 1.1 s, card 0 at 1 s.
    for (int tag = kCards - 1; tag >= 0; --tag) {
        engine::Node* node = getChildByTag(tag);
        if (!dynamic_cast<cardItem*>(node)) continue;
        std::vector<engine::ActionRef> steps{
            engine::delay(kFlightDelays[static_cast<std::size_t>(tag)]),
            engine::parallel(engine::moveTo(kFlightSeconds, point), engine::scaleTo(kFlightSeconds, kFlightScale))};
        // The last card to leave ends the tutorial's animation.
        if (!finishes) {
            finishes = true;
            steps.push_back(engine::call([watch] {
                if (cardGuideUi* layer = watch.get()) layer->onNode4();
            }));
        }
        node->runAction(engine::sequence(std::move(steps)));
    }
    // With no card there is no action to call the ending.
    if (!finishes) onNode4();
}

void cardGuideUi::onNode4() {
    // Nothing after this line touches the layer's own members.
    UiMger::getInstance().closeui(kTagCardGuide);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    guide->hide();
    guide->show(SmokeCardUi::getCloseBtnPos(), kGuideCardClose);
}

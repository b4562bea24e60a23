/*
 * Reveals drawn cards one after another, moving each from the deck to its slot, and lets the
 * player close the screen once the last has been shown. A draw's result opens the screen and fills
 * a queue whose front is the card now on show. Each card's action sequence ends by removing that
 * front and starting the next, until the empty queue sets the flag that the touch handler waits
 * for.
 */
#include "mercenaries/cards/card10Ui.h"

#include "mercenaries/cards/cardItem.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

namespace {

// Card slots are found by using the slot index as the tag, so these tags must stay outside 0 to
// kSlots - 1.
enum Child { kCloseArea = 10, kHint = 11, kDeck = 12, kCentre = 13 };

constexpr int kLayerPriority = -4;
constexpr float kHintFade = 1.5f;
constexpr float kDealtScale = 0.2f, kShownScale = 0.8f, kCentreScale = 1.0f;
constexpr float kToSlot = 0.5f, kToCentre = 0.3f, kRareToSlot = 0.3f, kRareShrink = 0.2f;
constexpr float kPause = 1.0f, kRarePause = 2.0f;
constexpr int kRareAbove = 4;  // card types above this stop in the centre with the effect first
constexpr float kEffectScale = 2.34f;
constexpr engine::Vec2 kEffectAt{0, 23};
constexpr const char* kEffect = "cardGodAnim";
constexpr int kTipSize = 16;
constexpr const char* kTipColour = "ff0000";

card10UiLayer* openLayer() { return UiMger::getInstance().getUiNode<card10UiLayer>(kTagCard10Ui); }

}  // namespace

card10Ui::card10Ui() { CardMgr::getInstance()->news.cardsDrawn.connect(this, &card10Ui::onDrawn); }

void card10Ui::onDrawn(const std::vector<_cardNode>& cards) {
    // The screen must be open before setCard, which finds the layer by its tag and drops the cards
    // if there is none.
    UiMger::getInstance().openui(kTagCard10Ui);
    setCard(cards);
}

engine::Ref<engine::Node> card10Ui::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "card10Ui", {{"card10Ui", zunoLoader<card10UiLayer>::loader()}, {"cardItem", zunoLoader<cardItem>::loader()}},
        sheets());
}

void card10Ui::setCard(const std::vector<_cardNode>& cards) {
    if (card10UiLayer* layer = openLayer()) layer->setCard(cards);
}

void card10UiLayer::onLoaded() {
    done = false;
    if (engine::Node* deck = child(kDeck)) startPos = deck->position();
    if (engine::Node* hint = child(kHint))
        hint->runAction(engine::repeatForever(engine::sequence(engine::fadeIn(kHintFade), engine::fadeOut(kHintFade))));
    // The slot positions are read now, while the cards still lie where the layout put them;
    // setCard later moves them all to the deck.
    for (int slot = 0; slot < kSlots; ++slot)
        if (engine::Node* card = part(slot)) slotPos[static_cast<std::size_t>(slot)] = card->position();
}

// A part of the window by its tag; null, without a warning, when it is missing.
engine::Node* card10UiLayer::part(int tag) const { return ui::findByTag(const_cast<card10UiLayer*>(this), tag); }

void card10UiLayer::onEnter() {
    Screen::onEnter();
    done = false;
    setTouchHandler(kLayerPriority, true,
                    {[](engine::Touch&) { return true; }, nullptr,
                     [this](engine::Touch& touch) {
                         // Touches are accepted from the start, but until done is set they have no
                         // effect, so a reveal can't be cut short.
                         if (done && UiTools::isTouchOnNodeContent(part(kCloseArea), touch, false))
                             UiMger::getInstance().closeui(kTagCard10Ui);
                     },
                     nullptr});
}

void card10UiLayer::setCard(const std::vector<_cardNode>& cards) {
    // A second draw during a reveal starts over: the cards of the first stop where they are.
    pending.clear();
    done = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        engine::Node* node = part(slot);
        if (!node) continue;
        // Stopping the old actions also drops their pending callbacks, which would otherwise
        // remove cards from the new queue.
        node->stopAllActions();
        node->setVisible(false);
        // Slots without a card stay hidden, and cards beyond kSlots are not queued.
        if (slot >= static_cast<int>(cards.size())) continue;
        node->setPosition(startPos);
        node->setScale(kDealtScale);
        // The slot travels with its card, because the queue shrinks and a position in it no longer
        // tells the slot.
        pending.emplace_back(slot, cards[static_cast<std::size_t>(slot)]);
    }
    // Only a draw of one card counts as single. The last card of ten is also alone in the queue by
    // then, but runAnima2 passes false, so it still goes to its slot. An empty draw sets done at
    // once.
    startNext(pending.size() == 1);
}

void card10UiLayer::startNext(bool single) {
    if (pending.empty()) {
        done = true;  // nothing left to show: the close area answers
        return;
    }
    runAnima(pending.front(), single);
}

void card10UiLayer::runAnima(const std::pair<int, _cardNode>& entry, bool single) {
    auto* card = dynamic_cast<cardItem*>(part(entry.first));
    if (!card) {
        // This removes the queue's front, to which entry refers, so entry must not be used
        // afterwards.
        runAnima2();  // a slot that holds no card sprite is passed over
        return;
    }
    card->setVisible(true);
    card->setData(entry.second);

    // The steps run later, so each checks through the watch that the layer still exists.
    engine::Watch<card10UiLayer> watch(this);
    auto later = [watch](void (card10UiLayer::*step)()) {
        return engine::call([watch, step] {
            if (card10UiLayer* layer = watch.get()) (layer->*step)();
        });
    };
    engine::Node* centre = part(kCentre);
    // Without a centre node the card grows at the deck's position instead.
    const engine::Vec2 middle = centre ? centre->position() : startPos;
    const engine::Vec2 place = slotPos[static_cast<std::size_t>(entry.first)];
    engine::ActionRef sequence;
    if (single) {
        // A lone card stays in the centre whatever its type; the next step comes after 0.3 + 1.0 =
        // 1.3 seconds.
        sequence = engine::sequence(
            engine::parallel(engine::moveTo(kToCentre, middle), engine::scaleTo(kToCentre, kCentreScale)),
            later(&card10UiLayer::onTipFunc), engine::delay(kPause), later(&card10UiLayer::runAnima2));
    } else if (entry.second.type <= kRareAbove) {
        // Types up to 4 go straight to their slot and take 0.5 + 1.0 = 1.5 seconds.
        sequence =
            engine::sequence(engine::parallel(engine::moveTo(kToSlot, place), engine::scaleTo(kToSlot, kShownScale)),
                             later(&card10UiLayer::onTipFunc), engine::delay(kPause), later(&card10UiLayer::runAnima2));
    } else {
        // Type 5 and above stop in the centre first. The whole takes 0.3 + 2.0 + 0.3 + 1.0 = 3.6
        // seconds, as the 0.2 second shrink runs within the 0.3 second move.
        sequence = engine::sequence(
            engine::parallel(engine::moveTo(kToCentre, middle), engine::scaleTo(kToCentre, kCentreScale)),
            later(&card10UiLayer::onPls), later(&card10UiLayer::onTipFunc), engine::delay(kRarePause),
            engine::parallel(engine::moveTo(kRareToSlot, place), engine::scaleTo(kRareShrink, kShownScale)),
            engine::delay(kPause), later(&card10UiLayer::runAnima2));
    }
    card->runAction(sequence);
}

void card10UiLayer::runAnima2() {
    if (pending.empty()) return;
    // The front is removed only now, since onTipFunc reads the shown card's text from it during
    // the sequence.
    pending.pop_front();
    startNext(false);
}

void card10UiLayer::onTipFunc() {
    if (pending.empty() || pending.front().second.text.empty()) return;
    DisplayTipsUi::getInstance()->pushLine(pending.front().second.text, kTipSize, kTipColour);
}

void card10UiLayer::onPls() {
    engine::Node* centre = part(kCentre);
    if (!centre) return;
    centre->setZOrder(1);
    // The scale is set on the centre node, not the card, and leaves its position alone, so later
    // cards still find the same middle.
    centre->setScale(kEffectScale);
    AnimationPlayer::getInstance().runAnimInfo(centre, kEffect, kEffectAt, 0);
}

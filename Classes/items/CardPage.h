#pragma once
// The bag's card page: a grid of group tiles and, over it, the strip of one group's cards. Held cards stand face up
// at the left, the others face down with their price in fragments; tapping a face-down card makes a card of that
// group from fragments, and the made card turns over and moves in beside the held ones.
#include "mercenaries/CardMgr.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/widgets/ScrollView.h"

#include <set>
#include <string>
#include <vector>

class cardItem;

// A group tile. The bag layer does its hit tests.
class pCardItem : public engine::Sprite {
public:
    static engine::Ref<pCardItem> create();
    void setBelong(const std::string& key);
    const std::string& getBelong() const { return belong; }

private:
    std::string belong;
};

// The strip of one group's cards; scene child 0 is its horizontal scroll view.
class cardArrNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<cardArrNode> create();
    void onSceneLoaded() override;
    void onEnter() override;
    void onExit() override;

    // Shows the group's cards: the held ones first, each part in list order.
    void setCards(const std::vector<_cardNode>& group);
    void runCardAction(const _cardNode& made);
    void onCardN(engine::Node* card);

    const std::vector<cardItem*>& getCards() const { return cards; }
    int getSelected() const { return selected; }
    bool isBusy() const { return busy; }
    engine::ScrollView* view() const;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void hideAway();

    std::vector<cardItem*> cards;
    int selected = -1;
    engine::Vec2 touchStart;
    bool busy = false;
};

namespace card_page {
// The group keys in the order of the grid: by the number after the first character ("p" first).
std::vector<std::string> sortedGroups(const std::set<std::string>& groups);
// The fragments that a face-down card needs before it may be made.
int fragmentsNeeded(int type);
// What 8004 sends for a group: its number + 100; -1 for a group that cannot be made.
int coverValue(const std::string& belong);
}  // namespace card_page

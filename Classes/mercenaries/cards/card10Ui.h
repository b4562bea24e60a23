#pragma once
// The reveal of a draw (screen tag 70): the drawn cards fly one after the other from the deck to their places, rare
// ones stop in the centre with an effect first, and a card already held floats its duplicate text. A touch on the
// close area closes it once every card has been shown.
#include "mercenaries/CardMgr.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <array>
#include <deque>
#include <utility>
#include <vector>

// Follows the card manager's draws for the whole run: each draw opens the reveal with its cards.
class card10Ui : public UiInterface, public Trackable {
public:
    card10Ui();
    engine::Ref<engine::Node> openUi() override;
    // Starts a reveal on the open screen; nothing while it is closed.
    static void setCard(const std::vector<_cardNode>& cards);

private:
    void onDrawn(const std::vector<_cardNode>& cards);
};

class card10UiLayer : public ui::Screen<card10UiLayer> {
public:
    static constexpr int kSlots = 10;

    void setCard(const std::vector<_cardNode>& cards);
    void runAnima(const std::pair<int, _cardNode>& entry, bool single);
    void runAnima2();
    void onTipFunc();
    void onPls();
    bool isDone() const { return done; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void startNext(bool single);
    engine::Node* part(int tag) const;

    bool done = false;
    engine::Vec2 startPos;
    std::array<engine::Vec2, kSlots> slotPos{};
    std::deque<std::pair<int, _cardNode>> pending;
};

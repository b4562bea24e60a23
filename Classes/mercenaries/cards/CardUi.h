#pragma once
// The card pick after a battle (screen tag 69): three face-down cards; the one the player taps turns and shows the
// prize, then the two others turn and show two other cards; a tap on the confirm area closes it. Up to four medal
// icons show the medals of the map that was fought.
#include "mercenaries/CardMgr.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <vector>

// Follows the card manager's prizes for the whole run: a prize opens the pick unless it is open already or a
// tutorial step that has no room for it is under way.
class CardUi : public UiInterface, public Trackable {
public:
    CardUi();
    engine::Ref<engine::Node> openUi() override;
    int getZOrder() override { return 2; }

    // Each acts on the open screen and does nothing while it is closed.
    static void setCard(const _cardNode& prize);
    static void RunState(bool run);
    static void showGuide();
    static engine::Rect getCardRect(int tag);
    static void setXunZhang(bool first, bool second, bool third, bool fourth);
    static void hideXunZhang();

private:
    void onPrize(const _cardNode& prize);
};

class CardUiLayer : public ui::Screen<CardUiLayer> {
public:
    void setCard(const _cardNode& prize);
    void RunState(bool run);
    void showGuide();
    engine::Rect getCardRect(int tag) const;
    void setXunZhang(bool first, bool second, bool third, bool fourth);
    void hideXunZhang();
    void setLable(int groupTag, int labelTag, const std::string& text);
    void onCardN(engine::Node* card);
    void onCardN1(engine::Node* card);
    void onCardN2(engine::Node* card);

    int picked() const { return pickedIndex; }
    bool isAllShown() const { return allShown; }

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    void confirm();
    void turn(int tag, void (CardUiLayer::*done)(engine::Node*));
    engine::Node* part(int tag) const;

    int pickedIndex = -1;
    std::vector<int> otherIndices;
    bool allShown = false;
    _cardNode prizeCard;
    _cardNode sideCard1;
    _cardNode sideCard2;
};

// A speech bubble with the text, pointing left or (mirrored) right, and turned upside down when asked.
engine::Ref<engine::Node> __createNode(bool mirrored, const std::string& text, bool upsideDown);

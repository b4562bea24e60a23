#pragma once
// The card sprite of every card screen and of the bag's card page: one card, face up or face down, with its rarity
// plate, picture, bonus line, title plate, badge, group plate, frame and a line of text on its back. `RotateTo3d`
// turns a card about its vertical axis; every card turn of the card screens is one.
#include "mercenaries/CardMgr.h"

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

class cardItem : public engine::Sprite, public engine::SceneNodeDelegate {
public:
    enum State { kStateBack = 1, kStateFace = 2 };

    static engine::Ref<cardItem> create();
    // A card sprite from the scene file "cardItem"; null when the file does not yield one.
    static engine::Ref<cardItem> cbCreate();

    // Once the scene file has placed the children: the frame, and the back.
    void onSceneLoaded() override;

    const _cardNode& getData() const { return card; }
    // Shows the card face up; the back text empties.
    void setData(const _cardNode& shown);
    // kStateFace: face up; any other value: the back.
    void setState(int state);
    // The child shows that frame of the card folder and is made visible; hidden when the frame does not exist.
    void setSpeiteFrame(int tag, const std::string& name);
    void setAtt(int attribute, int num, int type);
    // Turns the sprite about its vertical axis: 0 the plain view, 90 edge-on, 180 seen from behind.
    void SetRotateY(float degrees);
    // The back text: what making this card from fragments costs, red while the fragments fall short.
    void refBackText();
    void setBackText(const std::string& text);

private:
    _cardNode card;
};

// The frame of a rarity's plate, the name of a bonus attribute, the bonus colour and the price in fragments of
// making a card of a rarity.
std::string _getCardType(int type);
std::string _getCardAttStr(int attribute);
engine::Color3 cardBonusColour(int type);
int cardMakePrice(int type);

// Turns its target to the angles about X and Y (degrees) in the duration. The start angles are the target's plane
// rotation; the change goes the short way round unless it is exactly half a turn.
class RotateTo3d : public engine::IntervalAction {
public:
    static engine::Ref<RotateTo3d> create(float duration, float angleX, float angleY);
    RotateTo3d(float duration, float angleX, float angleY);

    void start(engine::Node* target) override;
    // The target seen turned about its horizontal axis, or about its vertical one; each view replaces the other.
    // Both do nothing while the action has no target.
    void setTargetRotX(float degrees);
    void setTargetRotY(float degrees);
    // About X, then about Y: the vertical turn is the one that shows.
    void setTargetRot(float x, float y);

protected:
    void update(float t) override;

private:
    float toX_, toY_;
    float fromX_ = 0, fromY_ = 0, byX_ = 0, byY_ = 0;
};

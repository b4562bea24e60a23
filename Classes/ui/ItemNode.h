#pragma once
// The square item icon of every bag, equipment, shop, reward and tooltip screen: the back frame that tells the
// quality, the item's picture, a count, the strengthening level, the gems set into it, a level label the screen
// may show, and the looping glow of artifact equipment. Its origin is the centre of the picture.
//
//   auto icon = ItemNode::create();
//   icon->setData(piece->UserItemID);   // an article or a piece of equipment of the bag, or worn
//   icon->setPosition(60, 700);
//   if (icon->onTouch(touch)) ...
//
// Scene files place it under the class name "ItemNode" (ItemNodeLoader); the string property "Back" names the back
// frame.
#include "items/ItemRecords.h"
#include "ui/HtmlLabel.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

class ItemNode : public engine::Node, public engine::SceneNodeDelegate {
public:
    // The tags of the children.
    enum Child {
        kBackTag = 0,
        kIconTag = 1,
        kCountTag = 2,
        kOwnerLabelTag = 3,  // hidden; left to the screen that shows the icon
        kStrengthenTag = 4,
        kEffectTag = 5,
        kDoubleEffectTag = 7,  // made by the first runAnim2
    };
    static constexpr float kSide = 76;  // the touch area, in points

    static engine::Ref<ItemNode> create();
    ItemNode();

    // A catalogue item: its picture on the common back frame, nothing else.
    void setData(unsigned catalogueId);
    // An article: its picture and count. Nothing for null.
    void setData(ArticleItem* item);
    // A piece of equipment: quality, strengthening, gems and artifact glow. Nothing for null.
    void setData(equipItem* item);
    // The bag item (or worn piece) with that id, by its own kind; an unknown id leaves the icon as it was.
    void setData(const std::string& userItemId);

    // The back frame of a quality (1 white ... 5 orange); appraised equipment of the bag keeps the appraised frame.
    void setQuality(int quality);
    // A non-zero appraisal level shows the appraised back frame; 0 changes nothing.
    void setJianDiangLv(int level);
    void setBackFrame(const char* frameName);
    // Sets and shows the frame of the sprite child with the tag; nothing for a null frame or another kind of child.
    void setSpritFreame(engine::SpriteFrame* frame, int tag);
    // "x" and the count while show is set and the count is not 0; otherwise the count label is emptied.
    void setNum(unsigned count, bool show);
    void setlabel(int tag, const std::string& text);
    void setlabel(int tag, const std::string& text, int number);
    void setLvStr(const std::string& text, engine::Color3 colour);
    void showLevels(bool show);
    // The waiting slot's clock in place of a picture.
    void setClock();
    // Empties the icon: no item, no picture, no labels, gems or glow. The back frame stays.
    void setBare();
    // An empty slot that a tap fills.
    void setBareToBtn();

    // Whether the touch lies on the visible icon.
    bool onTouch(const engine::Touch& touch) const;

    // A flash played once over the icon.
    void runUpAnima();
    // The looping effect sheet `name` of the "Art" folder under folderKey on the effect sprite.
    void runAnim(const std::string& name, const std::string& folderKey, float unused = 0);
    // Up to two looping effects layered in the effect container.
    void runAnim2(const std::string& name1, const std::string& name2);
    void stopAnim();
    void stopAnim2();
    // Ends the artifact glow, both layers.
    void stopGodAnima();
    // The artifact glow for a piece with `kind` artifact entries at appraisal level `level`.
    void runGodAnima(int kind, int level);

    const std::string& itemId() const { return itemId_; }
    int catalogueId() const { return catalogueId_; }
    engine::Node* gemRow() const { return gems_; }
    HtmlLabel* levelLabel() const { return level_; }

    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    HtmlLabel* label(int tag) const;

    std::string itemId_;
    int catalogueId_ = -1;
    engine::Node* touchArea_ = nullptr;
    HtmlLabel* level_ = nullptr;
    engine::Node* gems_ = nullptr;
};

struct ItemNodeLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(ItemNode::create()); };
    }
};

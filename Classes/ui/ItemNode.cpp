/*
 * Draws one item cell: a back frame, a picture, labels for level, count and strengthening, a row
 * of gems and animated glows. The constructor builds these children once, hidden or empty where
 * they have nothing to show, and later calls only refill them. Filling with an item goes through
 * the catalogue overload of setData, which empties the cell first; whatever belongs to the single
 * item, such as its id, count or quality, must therefore be set after it. Only the layered glow
 * gets its node on first use, in runAnim2.
 */
#include "ui/ItemNode.h"

#include "foundation/CFGReader.h"
#include "items/BackpackMager.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr float kFontSize = 14;
constexpr float kLabelOutline = 1.5f;  // the labels lie over the picture
const engine::Color4 kOutlineColour{0, 0, 0, 200};

const engine::Vec2 kLevelPos{0, -32};
const engine::Vec2 kCountPos{29, -16};
const engine::Vec2 kOwnerLabelPos{-47, 32};
const engine::Vec2 kStrengthenPos{29, 26};
constexpr float kGemRowY = -21;
const engine::Color3 kOwnerLabelColour{255, 0, 0};
const engine::Color3 kLevelColour{99, 212, 255};

// The item's picture fills the cell but for a ring, so that the quality frame shows around it.
constexpr float kPictureSide = 64;

constexpr const char* kBackFrames[] = {"util_itemIconBack_0", "util_itemIconBack_1", "util_itemIconBack_2",
                                       "util_itemIconBack_3", "util_itemIconBack_4"};
constexpr const char* kAppraisedBack = "util_itemIconBack_b";
constexpr const char* kEmptySlotBack = "util_itemIconBack_Btn";
constexpr const char* kClockFrame = "util_clock";
constexpr const char* kGemFramePrefix = "util_gem_";
constexpr int kGemSockets = 4;
constexpr int kFirstQualityWithFrame = 2;  // qualities 2 to 5 have frames 1 to 4; the others the plain one
constexpr int kLastQuality = 5;

constexpr const char* kEffectFolderKey = "SkillEf";
constexpr const char* kUpgradeSheet = "itemUpEffe";
constexpr const char* kUpgradePrefix = "itemUpEffe_";
const engine::Vec2 kUpgradePos{1, 2};
constexpr float kEffectFrameSeconds = 0.1f;
constexpr int kFirstEffectFrame = 1;

// The two artifact glows and the ring of the top appraisal level, which is drawn smaller and a little off centre.
constexpr const char* kGlowOneEntry = "shenqi_Effect_1";
constexpr const char* kGlowTwoEntries = "shenqi_Effect_2";
constexpr const char* kTopLevelRing = "doublemain-equip";
constexpr float kRingScale = 0.68f;
const engine::Vec2 kRingPos{-3.2f, -2.2f};
constexpr int kTopAppraisalLevel = 4;

engine::Ref<HtmlLabel> makeLabel(engine::Vec2 anchor, engine::Vec2 position) {
    auto label = HtmlLabel::create("", "", kFontSize);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setOutline(kLabelOutline, kOutlineColour);
    return label;
}

// Quality 2 gives index 1 and quality 5 index 4; 1, 6 or a negative number falls back to the plain
// frame, so the index stays inside the table.
const char* backFrameOf(int quality) {
    if (quality < kFirstQualityWithFrame || quality > kLastQuality) return kBackFrames[0];
    return kBackFrames[quality - kFirstQualityWithFrame + 1];
}

}  // namespace

engine::Ref<ItemNode> ItemNode::create() { return engine::make<ItemNode>(); }

ItemNode::ItemNode() {
    auto back = engine::Sprite::create();
    addChild(back, 0, kBackTag);
    auto icon = engine::Sprite::create();
    icon->setVisible(false);
    addChild(icon, 0, kIconTag);

    // Touches are tested against this fixed square, so the area to hit does not vary with the size
    // of the picture or frame.
    auto area = engine::Node::create();
    area->setContentSize({kSide, kSide});
    area->setAnchorPoint({0.5f, 0.5f});
    touchArea_ = addChild(area);

    auto level = makeLabel({0.5f, 0.5f}, kLevelPos);
    level->setVisible(false);
    level_ = static_cast<HtmlLabel*>(addChild(level));
    addChild(makeLabel({1, 1}, kCountPos), 0, kCountTag);

    auto gems = engine::Node::create();
    gems->setPosition(0, kGemRowY);
    gems->setVisible(false);
    gems_ = addChild(gems);

    auto effect = engine::Sprite::create();
    effect->setVisible(false);
    addChild(effect, 0, kEffectTag);

    auto owner = makeLabel({0, 1}, kOwnerLabelPos);
    owner->setColor(kOwnerLabelColour);
    owner->setVisible(false);
    addChild(owner, 0, kOwnerLabelTag);
    addChild(makeLabel({1, 1}, kStrengthenPos), 0, kStrengthenTag);

    setBackFrame(kBackFrames[0]);
}

// ---- filling

void ItemNode::setData(unsigned catalogueId) {
    // Must come first: it resets catalogueId_ and itemId_ and hides the picture, which then stays
    // hidden if the row's icon has no frame.
    setBare();
    catalogueId_ = static_cast<int>(catalogueId);
    itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(catalogueId);
    if (engine::SpriteFrame* frame = UiTools::getIconFrameByName(row.icon)) {
        setSpritFreame(frame, kIconTag);
        auto* icon = childAs<engine::Sprite>(kIconTag);
        engine::Size size = frame->originalSize();
        // Scales by the longer side, so the picture fits without distortion: 128 by 96 gets a
        // scale of 0.5 and shows as 64 by 48. The check avoids dividing by zero.
        if (size.width > 0 && size.height > 0) icon->setScale(kPictureSide / std::max(size.width, size.height));
    }
    setQuality(kQualityCommon);
    if (auto* effect = getChildByTag(kEffectTag)) effect->setVisible(false);
}

void ItemNode::setData(ArticleItem* item) {
    if (!item) return;
    setData(static_cast<unsigned>(item->itemTypeId));
    itemId_ = item->UserItemID;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // number; setNum shows nothing for 0.
    setNum(static_cast<unsigned>(std::max(item->getNum(), 0)), true);
}

void ItemNode::setData(equipItem* item) {
    if (!item) return;
    setData(static_cast<unsigned>(item->itemTypeId));
    // Has to precede setQuality, which finds the piece by this id to see whether it is appraised.
    itemId_ = item->UserItemID;
    setQuality(item->data.info.quality);

    itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(item->itemTypeId));
    setLvStr(fmt::format("Lv.{}", row.level), kLevelColour);
    // The level text is ready but hidden until a caller asks for it with showLevels(true).
    showLevels(false);

    if (item->data.info.strengthenLevel > 0) setlabel(kStrengthenTag, "+", item->data.info.strengthenLevel);

    if (item->gemNum() > 0) {
        // setBare only hides the row, so the gems of the previous piece are removed here.
        gems_->removeAllChildren();
        gems_->setPosition(0, kGemRowY);
        gems_->setVisible(true);
        float width = 0;
        for (int socket = 0; socket < kGemSockets; ++socket) {
            const int gem = item->getGem(socket);
            if (gem == 0) continue;
            // The hundreds digit of the gem's number picks the frame: 1305 / 100 is 13, and 13 %
            // 10 gives util_gem_3.
            auto sprite = engine::Sprite::createWithFrameName(kGemFramePrefix + std::to_string(gem / 100 % 10));
            const float side = sprite->contentSize().width;
            width += side;
            // Each gem is centred in the stretch it adds. Two gems 20 wide stand at 10 and 30, and
            // moving the row to -20 afterwards centres them on the cell. Empty sockets were
            // skipped and leave no gap.
            sprite->setPosition(width - side / 2, 0);
            gems_->addChild(sprite);
        }
        gems_->setPosition(-width / 2, kGemRowY);
    }

    // Comes after the catalogue overload, whose setBare would clear the glow again.
    if (item->isArtifact()) runGodAnima(item->getGodNum(), item->getJianDingLv());
}

void ItemNode::setData(const std::string& userItemId) {
    s_item* item = BackpackMager::getInstance()->getItem(userItemId, true);
    // By the item's own class: a piece whose catalogue row is missing is still equipment.
    if (auto* piece = dynamic_cast<equipItem*>(item)) {
        setData(piece);
    } else if (auto* article = dynamic_cast<ArticleItem*>(item)) {
        setData(article);
    } else {
        // An unknown id leaves the cell as it was, with its old item still showing.
        return;
    }
    // The overloads clear and refill itemId_ on their way, so the id that was asked for is stored
    // after them.
    itemId_ = userItemId;
}

void ItemNode::setQuality(int quality) {
    // The quality frame goes on first; an appraised piece then replaces it through setJianDiangLv.
    setBackFrame(backFrameOf(quality));
    if (auto* piece = dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(itemId_, true)))
        setJianDiangLv(piece->getJianDingLv());
}

void ItemNode::setJianDiangLv(int level) {
    // Level 0 does not take an appraised frame off again. A caller that may go back to 0 has to
    // set the plain or quality frame first, as setQuality does.
    if (level != 0) setBackFrame(kAppraisedBack);
}

void ItemNode::setBackFrame(const char* frameName) {
    if (!frameName) return;
    setSpritFreame(engine::FrameCache::instance().getOrWarn(frameName), kBackTag);
}

// A null frame or a missing child changes nothing, so the sprite keeps its old picture and
// visibility. A real frame also makes the sprite visible, which is how a picture hidden by setBare
// comes back.
void ItemNode::setSpritFreame(engine::SpriteFrame* frame, int tag) {
    auto* sprite = childAs<engine::Sprite>(tag);
    if (!frame || !sprite) return;
    sprite->setFrame(frame);
    sprite->setVisible(true);
}

void ItemNode::setNum(unsigned count, bool show) {
    // A count of 0 or `show` false clears the label instead of hiding it, so the next count needs
    // no other step.
    setlabel(kCountTag, show && count != 0 ? "x" + std::to_string(count) : std::string());
}

HtmlLabel* ItemNode::label(int tag) const { return childAs<HtmlLabel>(tag); }

void ItemNode::setlabel(int tag, const std::string& text) {
    if (HtmlLabel* shown = label(tag)) shown->setString(text);
}

void ItemNode::setlabel(int tag, const std::string& text, int number) { setlabel(tag, text + std::to_string(number)); }

void ItemNode::setLvStr(const std::string& text, engine::Color3 colour) {
    level_->setString(text);
    level_->setColor(colour);
}

void ItemNode::showLevels(bool show) { level_->setVisible(show); }

void ItemNode::setClock() {
    setSpritFreame(engine::FrameCache::instance().getOrWarn(kClockFrame), kIconTag);
    // Undoes the scale that setData may have left from fitting another picture.
    if (auto* icon = getChildByTag(kIconTag)) icon->setScale(1);
}

// Forgets the item and hides or clears what was drawn for it. The back frame stays, so a caller
// that wants another one sets it itself, as setBareToBtn does.
void ItemNode::setBare() {
    itemId_.clear();
    catalogueId_ = -1;
    if (auto* icon = getChildByTag(kIconTag)) icon->setVisible(false);
    level_->setString("");
    for (int tag : {kCountTag, kOwnerLabelTag, kStrengthenTag}) setlabel(tag, "");
    gems_->setVisible(false);
    if (auto* effect = getChildByTag(kEffectTag)) effect->setVisible(false);
    // The layered glow too, or an emptied icon would go on glowing.
    stopAnim2();
}

void ItemNode::setBareToBtn() {
    setBackFrame(kEmptySlotBack);
    setBare();
}

bool ItemNode::onTouch(const engine::Touch& touch) const {
    return isVisible() && UiTools::isTouchOnNodeContent(touchArea_, touch, false);
}

// ---- effects

void ItemNode::runUpAnima() {
    const std::string folder = CFGReader::instance().get_profile_string("Art", kEffectFolderKey, "");
    // A sprite of its own leaves a running glow undisturbed. It removes itself when the animation
    // has played, so repeated upgrades do not pile up sprites.
    auto flash = engine::Sprite::create();
    flash->setPosition(kUpgradePos);
    flash->runAction(
        engine::sequence(UiTools::createAnima(folder + kUpgradeSheet + ".plist", folder + kUpgradeSheet + ".png",
                                              kUpgradePrefix, kFirstEffectFrame, 0, kEffectFrameSeconds),
                         engine::removeSelf()));
    addChild(flash);
}

void ItemNode::runAnim(const std::string& name, const std::string& folderKey, float) {
    auto* effect = childAs<engine::Sprite>(kEffectTag);
    if (!effect) return;
    // The sprite is reused, so the old animation is stopped before another starts on it.
    effect->stopAllActions();
    effect->setVisible(true);
    const bool ring = name == kTopLevelRing;
    // Scale and position are set for every effect, or a glow that follows the ring would keep the
    // ring's smaller size and offset.
    effect->setScale(ring ? kRingScale : 1.f);
    effect->setPosition(ring ? kRingPos : engine::Vec2{});
    const std::string folder = CFGReader::instance().get_profile_string("Art", folderKey, "");
    effect->runAction(UiTools::createAnimaEx(folder + name, name, kFirstEffectFrame, true, kEffectFrameSeconds));
}

void ItemNode::runAnim2(const std::string& name1, const std::string& name2) {
    engine::Node* layers = getChildByTag(kDoubleEffectTag);
    // Created once and kept; later calls empty it and fill it again.
    if (!layers) layers = addChild(engine::Node::create(), 0, kDoubleEffectTag);
    layers->stopAllActions();
    layers->removeAllChildren();
    layers->setVisible(true);
    auto& player = AnimationPlayer::getInstance();
    if (!name1.empty()) player.runAnimInfoLp(layers, name1, {}, 0, kEffectFrameSeconds, 1.f);
    // The second entry always gets the ring's scale and offset, so the ring has to be passed as
    // name2. An empty name leaves its layer out.
    if (!name2.empty()) player.runAnimInfoLp(layers, name2, kRingPos, 0, kEffectFrameSeconds, kRingScale);
}

void ItemNode::stopAnim() {
    if (auto* effect = getChildByTag(kEffectTag)) {
        effect->stopAllActions();
        effect->setVisible(false);
    }
}

void ItemNode::stopAnim2() {
    if (engine::Node* layers = getChildByTag(kDoubleEffectTag)) {
        layers->stopAllActions();
        // The empty node stays as a child for the next runAnim2.
        layers->removeAllChildren();
    }
}

void ItemNode::stopGodAnima() {
    stopAnim2();
    stopAnim();
}

void ItemNode::runGodAnima(int kind, int level) {
    // At the top level kind 1 shows the ring in place of its glow, while kind 2 shows glow and
    // ring together, which needs the two layers. Other kinds start nothing.
    const bool top = level == kTopAppraisalLevel;
    switch (kind) {
        case 1:
            // runAnim does not touch the layered glow. In setData, setBare has already emptied it;
            // any other caller that switches from two layers to one calls stopGodAnima first.
            runAnim(top ? kTopLevelRing : kGlowOneEntry, kEffectFolderKey);
            break;
        case 2:
            if (top) {
                runAnim2(kGlowTwoEntries, kTopLevelRing);
            } else {
                runAnim(kGlowTwoEntries, kEffectFolderKey);
            }
            break;
        default:
            break;
    }
}

bool ItemNode::onProperty(const std::string& name, const engine::SceneProperty& value) {
    // False tells the caller that the property was not handled here.
    if (name != "Back") return false;
    // The scene file names the frame directly; a later setData replaces it with the quality's.
    setBackFrame(value.text.c_str());
    return true;
}

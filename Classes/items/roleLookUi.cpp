/*
 * Shows another player's role card: texts, portrait, worn pieces and title. An opener requests the
 * role detail, opens the screen and stores the player's id in the facade, which also asks for that
 * player's cards. The replies arrive as signals from roleMger and CardMgr; the detail goes to
 * setData and the title to showTile, in whichever order they come. The detail is taken only when
 * its user id matches the stored one. The layer keeps its own copies of the worn pieces, so a
 * later tap can pass one to the equipment tip.
 */
#include "items/roleLookUi.h"

#include "items/EquipTipUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/CardWire.h"
#include "shell/jniManager.h"
#include "social/FriendMger.h"
#include "ui/ClippingNode.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <cmath>

namespace {

constexpr int kLayerPriority = -2;
constexpr int kMenuPriority = -3;
constexpr float kTapSlop = 10;
constexpr int kLanguageEnglish = 2;
constexpr float kEnglishTitleScale = 0.6f;
constexpr float kTitleFrameDelay = 0.1f;
constexpr int kTitleFrameFirst = 1;
constexpr int kTitleFrameCount = 16;
const engine::Color3 kPeakColour{255, 0, 0};
const engine::Color3 kLevelColour{223, 139, 9};

// The stat lines: label, text (uitext, one %d) and attribute.
struct StatLine {
    int label;
    int text;
    roleArrT attribute;
};
// Labels 5, 6 and 17 are absent because setData fills them without a format: life and mana are
// bare numbers and damage is a range. Each text listed here is formatted with one integer, so a
// new entry needs a text with exactly one %d.
constexpr StatLine kStatLines[] = {
    {4, 1166, kAttrBaseStat2},  {7, 1169, kAttrBaseStat3}, {8, 1170, kAttrStat24},   {9, 1171, roleArrT(28)},
    {10, 1172, kAttrBaseStat4}, {11, 1173, roleArrT(25)},  {12, 1174, roleArrT(29)}, {13, 1175, kAttrBaseStat1},
    {14, 1176, roleArrT(26)},   {15, 1177, roleArrT(27)},  {16, 1178, kAttrStat30},
};
constexpr int kLifeLabel = 5, kManaLabel = 6, kDamageLabel = 17;
constexpr int kTextDamage = 1179;  // uitext, a prefix

// Null while the card is closed, so the static entry points test it and then do nothing.
roleLookUiLayer* shown() { return UiMger::getInstance().getUiNode<roleLookUiLayer>(kTagRoleLookUi); }

}  // namespace

engine::Ref<engine::Node> roleLookUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("roleLookUi",
                                                {{"roleLookUi", zunoLoader<roleLookUiLayer>::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()},
                                                 {"ClippingNode", zunoLoader<ClippingNode>::loader()}},
                                                sheets());
}

void roleLookUi::setRoleID(const std::string& userId) {
    // The id is stored before the request, since onLookUp compares incoming details with it and
    // onAddFriendBtn sends it. The false marks the list as another player's, so CardMgr reports it
    // through otherTitleRead and leaves the own collection alone.
    roleId = userId;
    CardMgr::getInstance()->sendGetCards(roleId, false);
}

void roleLookUi::setData(const roleData& role, std::vector<equipItem>& pieces) {
    if (roleLookUiLayer* layer = shown()) layer->setData(role, pieces);
}

void roleLookUi::showTile(int title) {
    if (roleLookUiLayer* layer = shown()) layer->showTile(title);
}

void roleLookUi::openFor(int profession, const std::string& userId, int openerPriority) {
    // The detail reply is matched against the facade's id, so setRoleID has to run before that
    // reply is handled. The facade is looked up only after openui. With an opener at priority -4
    // the card is given -6.
    roleMger::getInstance()->sendRoleData(items::kHeroGeneralBase + profession, userId);
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagRoleLookUi);
    if (auto* facade = dynamic_cast<roleLookUi*>(screens.getUI(kTagRoleLookUi))) facade->setRoleID(userId);
    setUITouchPriority<roleLookUiLayer>(kTagRoleLookUi, openerPriority - 2, true);
}

// ---- the layer

void roleLookUiLayer::onLoaded() {
    // Without these nodes the card shows nothing of the role; every step that needs one skips it.
    engine::Node* card = getChildByTag(kCard);
    VODRA_ASSERT(card, "the role card's node");
    // Tags are unique only under one parent: the card, its equipment node and the portrait all
    // have tag 0, each one level deeper. Looking a tag up from the wrong parent finds a different
    // node or none.
    equipNode = card ? card->getChildByTag(kEquipNode) : nullptr;
    infoNode = card ? card->getChildByTag(kInfoNode) : nullptr;
    VODRA_ASSERT(equipNode, "the role card's equipment node");
    VODRA_ASSERT(infoNode, "the role card's text node");
    onSelector("onCloseBtn", &roleLookUiLayer::onCloseBtn);
    onSelector("onAddFriendBtn", &roleLookUiLayer::onAddFriendBtn);
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
    // Connected after the node pointers are set, because both handlers lead to code that uses the
    // card's children.
    roleMger::getInstance()->news.lookUpRead.connect(this, &roleLookUiLayer::onLookUp);
    CardMgr::getInstance()->news.otherTitleRead.connect(this, &roleLookUiLayer::onTitle);
}

void roleLookUiLayer::onExit() {
    // The name stays empty until setData has run, so a card closed before its detail arrived
    // removes nothing from the frame cache.
    if (!roleFrameName.empty()) engine::FrameCache::instance().remove(roleFrameName);
    ui::Screen<roleLookUiLayer>::onExit();
}

void roleLookUiLayer::onLookUp(const roleData& role, const std::vector<equipItem>& pieces, const std::string& userId) {
    auto* facade = dynamic_cast<roleLookUi*>(UiMger::getInstance().getUI(kTagRoleLookUi));
    // A detail can also answer a request made for another player. Without this comparison it would
    // overwrite the card on show.
    if (facade && facade->getRoleId() == userId) setData(role, pieces);
}

// The server value is shifted by a fixed offset; a value below the offset turns negative, and
// showTile hides the badge and its effect for it.
void roleLookUiLayer::onTitle(int titleValue) { showTile(titleValue - cards::kTitleOffset); }

void roleLookUiLayer::setLabel(int tag, const std::string& text) {
    if (auto* label = infoNode ? dynamic_cast<HtmlLabel*>(infoNode->getChildByTag(tag)) : nullptr)
        label->setString(text);
}

void roleLookUiLayer::setLabel(int tag, int value) { setLabel(tag, std::to_string(value)); }

void roleLookUiLayer::setData(const roleData& role, const std::vector<equipItem>& pieces) {
    const auto& a = role.attr;
    const int peak = a[kAttrPeakLevel];
    if (auto* level = infoNode ? dynamic_cast<HtmlLabel*>(infoNode->getChildByTag(kLevelLabel)) : nullptr) {
        // A positive peak level is added to the normal one and turns the line red: level 100 with
        // peak 5 reads "Lv.105". With a peak of zero or less the plain level is shown in the usual
        // colour.
        level->setColor(peak > 0 ? kPeakColour : kLevelColour);
        // A name that a player chose: the label shows it as text.
        level->setString("Lv." + std::to_string(a[kAttrLevel] + (peak > 0 ? peak : 0)) + " " + role.detailName);
    }
    StringMgr& texts = StringMgr::getInstance();
    setLabel(kPowerLabel, a[kAttrPower]);
    setLabel(kStatLines[0].label, FormatStr(texts.getString2(kStatLines[0].text), a[kStatLines[0].attribute]));
    setLabel(kLifeLabel, a[kAttrStat19]);
    setLabel(kManaLabel, a[kAttrStat20]);
    for (std::size_t i = 1; i < std::size(kStatLines); ++i)
        setLabel(kStatLines[i].label, FormatStr(texts.getString2(kStatLines[i].text), a[kStatLines[i].attribute]));
    setLabel(kDamageLabel,
             texts.getString2(kTextDamage) + std::to_string(a[kAttrStat22]) + "-" + std::to_string(a[kAttrStat23]));
    setLabel(kVipLabel, a[kAttrVip]);

    // The name joins profession, career type and sex plus one: 1, 2 and 0 give "rs121". It is kept
    // in a member because onExit needs it to drop the frame from the cache.
    roleFrameName = FormatStr("rs%d%d%d", a[kAttrProfession], roleCareer2ToType(a[kAttrClass]), a[kAttrSex] + 1);
    engine::SpriteFrame* frame = UiTools::GetFrameByName(roleFrameName, "RoleSprit");
    auto* portrait = equipNode ? dynamic_cast<engine::Sprite*>(equipNode->getChildByTag(kPortrait)) : nullptr;
    if (frame && portrait) portrait->setFrame(frame);

    if (!equipNode) return;
    // Every cell is emptied first, so a position without a piece in this role does not go on
    // showing the previous one's. It also happens before shownItems is cleared, as the cells were
    // given addresses inside that map.
    for (int position = kPositionFirst; position <= kPositionLast; ++position)
        if (auto* cell = dynamic_cast<ItemNode*>(equipNode->getChildByTag(position))) cell->setBare();
    shownItems.clear();
    for (const equipItem& piece : pieces) {
        const int position = piece.data.info.position;
        // The cell receives the address of the map's copy, not of the caller's vector element,
        // which may be gone after the call. A std::map does not move its elements on insertion, so
        // the address holds until the next clear. If two pieces name the same position, the later
        // one replaces the earlier.
        equipItem& copy = shownItems.insert_or_assign(position, piece).first->second;
        if (auto* cell = dynamic_cast<ItemNode*>(equipNode->getChildByTag(position))) {
            cell->setData(&copy);
            cell->showLevels(true);
            cell->setJianDiangLv(copy.getJianDingLv());
        }
    }
}

engine::Node* roleLookUiLayer::title() const {
    engine::Node* card = getChildByTag(kCard);
    return card ? card->getChildByTag(kTitle) : nullptr;
}

engine::Node* roleLookUiLayer::titleEffect() const {
    engine::Node* card = getChildByTag(kCard);
    return card ? card->getChildByTag(kTitleEffect) : nullptr;
}

void roleLookUiLayer::showTile(int titleNumber) {
    engine::Node* badge = title();
    engine::Node* effect = titleEffect();
    if (titleNumber < 0) {
        if (badge) badge->setVisible(false);
        if (effect) effect->setVisible(false);
        return;
    }
    const std::string base = CFGReader::instance().get_profile_string("Art", "SkillEf", "") + "fumo";
    if (effect) {
        if (jniManager::getLanguage() == kLanguageEnglish) effect->setScale(kEnglishTitleScale);
        // showTile can run again on an open card. Without the stop, a second endless animation
        // would run beside the first.
        effect->stopAllActions();
        effect->setVisible(true);
        engine::ActionRef glow = UiTools::createAnima(base + ".plist", base + ".png", "fumo", kTitleFrameFirst,
                                                      kTitleFrameCount, kTitleFrameDelay);
        // An animation without frames has no length: repeating it would never end a frame.
        if (glow && glow->duration() > 0) effect->runAction(engine::repeatForever(glow));
    }
    if (badge) {
        badge->setVisible(true);
        auto* sprite = dynamic_cast<engine::Sprite*>(badge);
        // Title number 3 looks up "fumoui_p3". When the cache has no such frame, the badge keeps
        // its present picture.
        if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(FormatStr("fumoui_p%d", titleNumber));
            sprite && frame)
            sprite->setFrame(frame);
    }
}

bool roleLookUiLayer::touchBegan(engine::Touch& touch) {
    // The start point is kept so that touchEnded can tell a tap from a drag.
    touchBegin = touch.location;
    return UiTools::isTouchOnNodeContent(this, touch, false);
}

void roleLookUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchBegin.x, dy = touch.location.y - touchBegin.y;
    // A move of 6 by 8 is exactly 10 units and still counts as a tap; anything longer is a drag
    // and opens nothing.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop || !equipNode) return;
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        auto* cell = dynamic_cast<ItemNode*>(equipNode->getChildByTag(position));
        if (!cell || !cell->onTouch(touch)) continue;
        const auto found = shownItems.find(position);
        // The first cell hit ends the search, even when its position holds no piece. The tip gets
        // a priority 2 lower than this layer's current one, the same step that openFor uses.
        if (found != shownItems.end()) EquipTipUi::showReadOnly(found->second, touchPriority() - 2);
        return;
    }
}

void roleLookUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRoleLookUi); }

void roleLookUiLayer::onAddFriendBtn(engine::Node*) {
    if (auto* facade = dynamic_cast<roleLookUi*>(UiMger::getInstance().getUI(kTagRoleLookUi)))
        friendMger::getInstance()->sendAddFriend(facade->getRoleId());
}

/*
 * Runs two windows: the guild war with its rules and cheer figures, and the world cup bracket that
 * opens from it. Both fetch their data through the guild manager and refresh from its news
 * signals, while the static setters on the Ui classes reach an open window and do nothing
 * otherwise. In the bracket, the reply's records are spread over numbered slots by setArr, each
 * slot keeps its record, and a tap on a slot reads that record back for the tooltip. Slot numbers
 * carry the meaning here: the round, the slot's feeders and its advance marker all follow from the
 * tag.
 */
#include "social/guild/GuildWarUi.h"

#include "social/guild/FlagNode.h"
#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

#include <algorithm>
#include <cmath>

namespace {

// ---- the guild war
enum WarChild {
    kRulesPlace1 = 0,
    kRulesPlace2 = 1,
    kCheerButton = 2,
    kStateGroup = 3,
    kCheerText = 4,
    kWarFlag = 5,
    kStateOn = 6,
    kStateOff = 7,
    kWarClose = 8,
    kCupButton = 9,
    kHeading1 = 10,
    kHeading2 = 11
};
constexpr int kTextCheer = 90042, kTextCheerTitle = 100252, kTextCheerAsk = 60128;
constexpr int kTextHeading1 = 1127, kTextHeading2 = 1128;
constexpr int kRules1[] = {1129, 1130, 1131, 1132, 1133, 1134, 1135};
constexpr int kRules2[] = {1136, 1137, 1138, 1139};
constexpr const char* kRulesColour = "ffb680";
constexpr int kRulesSize = 14;
constexpr int kCheerScale = 10;
constexpr int kLayerPriority = -2, kButtonPriority = -3;

// ---- the world cup
enum CupChild {
    // The 31 bracket slots have consecutive tags: 0-15 for the first round, 16-23, 24-27 and 28-29
    // for the next ones, and 30 for the champion. Loops from kFirstSlot to kChampionSlot and the
    // divisions in setArr depend on this numbering.
    kFirstSlot = 0,
    kTier2 = 16,
    kTier3 = 24,
    kTier4 = 28,
    kChampionSlot = 30,
    kCupClose = 31,
    kTooltip = 32,
    kRolePicture = 33,
    kRoleName = 34,
    kRoleCaption = 35,
    kRoleDecoration = 36,
    // The seven stage pictures take tags 37 to 43, directly before kNoStage, so a stage's tag is
    // kFirstStage plus its index.
    kFirstStage = 37,
    kNoStage = 44,
    kCaption1 = 45,
    kCaption2 = 46
};
// Tags inside one slot, separate from the window's own. The flag and the empty picture are added
// in code under these tags, so that hide and setData can find them again.
enum SlotChild { kSlotFlag = 0, kSlotAdvance = 2, kSlotEmpty = 3 };
constexpr int kStages = 7;
constexpr int kTextRole = 1243, kTextCaption1 = 1241, kTextCaption2 = 1242;
constexpr const char* kEmptySlot = "guildNewUi_s_504";
constexpr float kSlotFlagScale = 0.18f;
constexpr float kTapSlop = 10;
constexpr const char* kRoleFolder = "RoleSprit";
constexpr float kTooltipMargin = 8;
constexpr float kTooltipPadding = 12;

GuildStarCraftUiLayer* war() { return UiMger::getInstance().getUiNode<GuildStarCraftUiLayer>(kTagGuildStarCraftUi); }
WorldCupUiLayer* cup() { return UiMger::getInstance().getUiNode<WorldCupUiLayer>(kTagWorldCupUi); }

// Both counts are shown times ten: 3 and 5 put 30 in place of "*" and 50 in place of "#".
std::string cheerText(int first, int second) {
    std::string text = UiTools::replaceStr(guild_ui::text(kTextCheer), "*", first * kCheerScale);
    return UiTools::replaceStr(text, "#", second * kCheerScale);
}

// Joins n texts into one markup string with a break between them and none at the end. n must not
// exceed the length of the id array.
std::string rules(const int* ids, int n) {
    std::string markup;
    for (int i = 0; i < n; ++i) {
        if (i > 0) markup += "<br/>";
        markup += UiTools::getHLStr(guild_ui::uiText(ids[i]), kRulesSize, kRulesColour);
    }
    return markup;
}

// A tag that the scene lacks is skipped, so callers need not check for it.
void setShown(engine::Node* parent, int tag, bool shown) {
    if (engine::Node* node = ui::findByTag(parent, tag)) node->setVisible(shown);
}

// The tier after a slot's, which its guild must reach for the slot's advance marker; 0 for the champion's.
int nextTier(int tag) {
    // Slot 5 gives 2, slot 18 gives 3, slot 25 gives 4 and slot 29 gives 5. The tests run upwards,
    // so each one only needs its upper bound.
    if (tag < kTier2) return 2;
    if (tag < kTier3) return 3;
    if (tag < kTier4) return 4;
    if (tag < kChampionSlot) return 5;
    return 0;
}

}  // namespace

// ---- the guild war

engine::Ref<engine::Node> GuildStarCraftUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("GuildStarCraftUi",
                                                {{"GuildStarCraftUi", zunoLoader<GuildStarCraftUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"FlagNode", zunoLoader<FlagNode>::loader()}},
                                                sheets());
}

void GuildStarCraftUi::setGuWu(int first, int second) {
    if (auto* layer = war()) layer->setGuWu(cheerText(first, second));
}

void GuildStarCraftUiLayer::onLoaded() {
    onTap(kCheerButton, &GuildStarCraftUiLayer::onGuWuBtn);
    onTap(kWarClose, &GuildStarCraftUiLayer::onCloseBtn);
    onTap(kCupButton, &GuildStarCraftUiLayer::onWorldCupBtn);
    engine::RichLabel* first = nullptr;
    engine::RichLabel* second = nullptr;
    engine::Node* place1 = child(kRulesPlace1);
    // The label joins the placeholder's parent, which then keeps it alive; that is why the plain
    // pointer can still be used for the markup further down.
    if (auto label = UiTools::createHTMLLabel(place1)) {
        first = label.get();
        place1->parent()->addChild(label);
    }
    engine::Node* place2 = child(kRulesPlace2);
    if (auto label = UiTools::createHTMLLabel(place2)) {
        second = label.get();
        place2->parent()->addChild(label);
    }
    GuildMgr* guilds = GuildMgr::getInstance();
    if (auto* flag = dynamic_cast<FlagNode*>(ui::findByTag(this, kWarFlag))) flag->setData(guilds->getFlag());
    // The window opens in the not-running state.
    setStarState(false);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    setGuWu(cheerText(guilds->getWarValue1(), guilds->getWarValue2()));
    UiTools::setLableStr(ui::findByTag(this, kHeading1), guild_ui::uiText(kTextHeading1));
    UiTools::setLableStr(ui::findByTag(this, kHeading2), guild_ui::uiText(kTextHeading2));
    if (first) first->setMarkup(rules(kRules1, 7));
    if (second) second->setMarkup(rules(kRules2, 4));
    guilds->news.warCheered.connect(this, &GuildStarCraftUiLayer::onCheered);
}

void GuildStarCraftUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    // Claims every touch that reaches the window, so that nothing served after it reacts.
    setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void GuildStarCraftUiLayer::onCheered(int first, int second) { setGuWu(cheerText(first, second)); }
void GuildStarCraftUiLayer::setGuWu(const std::string& text) {
    UiTools::setLableStr(ui::findByTag(this, kCheerText), text);
}

void GuildStarCraftUiLayer::setStarState(bool running) {
    setShown(this, kStateGroup, running);
    setShown(this, kStateOn, running);
    setShown(this, kStateOff, !running);
}

// Cheering is confirmed first: the box's ok signal leads to onGUWU, which sends the request. The
// figures on screen are not touched here; they change when warCheered arrives.
void GuildStarCraftUiLayer::onGuWuBtn() {
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(guild_ui::text(kTextCheerTitle), guild_ui::text(kTextCheerAsk), false);
    if (!box || !scene) return;
    box->okSignal.connect(this, &GuildStarCraftUiLayer::onGUWU);
    scene->addChild(box, box->zOrder());
}

void GuildStarCraftUiLayer::onGUWU() { GuildMgr::getInstance()->sendGUWU(); }
void GuildStarCraftUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGuildStarCraftUi); }
// Passes this window's current priority, -2 once onEnter has run, so the cup's layer goes to -4
// and its buttons to -5.
void GuildStarCraftUiLayer::onWorldCupBtn() { guild_ui::openAbove(kTagWorldCupUi, touchPriority()); }

// ---- a bracket slot

void WorldCupItem::hide() {
    // The empty picture is made on first need and found by its tag afterwards. setData removes it
    // again, so a slot that is cleared after showing a guild gets a new one.
    auto* empty = dynamic_cast<engine::Sprite*>(getChildByTag(kSlotEmpty));
    if (!empty) {
        auto sprite = engine::Sprite::createWithFrameName(kEmptySlot);
        sprite->setPosition(contentSize().width / 2, contentSize().height / 2);
        empty = sprite.get();
        addChild(sprite, 0, kSlotEmpty);
    }
    empty->setVisible(true);
    if (engine::Node* flag = getChildByTag(kSlotFlag)) flag->setVisible(false);
    if (engine::Node* advance = getChildByTag(kSlotAdvance)) advance->setVisible(false);
}

void WorldCupItem::setData(const _WorldCupR& record) {
    // The record is kept whole because the window reads its key and caption when the slot is
    // touched.
    record_ = record;
    if (engine::Node* empty = getChildByTag(kSlotEmpty)) removeChild(empty);
    auto* flag = dynamic_cast<FlagNode*>(getChildByTag(kSlotFlag));
    // The flag is made once, centred in the slot, and reused by later calls. It may be hidden from
    // an earlier hide, hence setVisible below.
    if (!flag) {
        engine::Ref<FlagNode> made = FlagNode::openUi();
        if (made) {
            made->setPosition(contentSize().width / 2, contentSize().height / 2);
            flag = made.get();
            addChild(made, 0, kSlotFlag);
        }
    }
    if (flag) {
        flag->setVisible(true);
        flag->setData(record.flag);
        flag->setScale(kSlotFlagScale);
    }
    // The marker shows that the guild went on from this slot: in slot 6, which needs tier 2, a
    // guild of tier 1 has it hidden and one of tier 3 has it shown. The champion's slot yields 0
    // and its marker is left as it was.
    const int needs = nextTier(tag());
    if (engine::Node* advance = getChildByTag(kSlotAdvance); advance && needs > 0)
        advance->setVisible(record.tier >= needs);
}

// ---- the world cup

engine::Ref<engine::Node> WorldCupUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("WorldCupUi",
                                                {{"WorldCupUi", zunoLoader<WorldCupUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"FlagNode", zunoLoader<FlagNode>::loader()},
                                                 {"WorldCupItem", zunoLoader<WorldCupItem>::loader()}},
                                                sheets());
}

void WorldCupUi::setArr(const std::vector<_WorldCupR>& records) {
    if (auto* layer = cup()) layer->setArr(records);
}
void WorldCupUi::setState(int stage) {
    if (auto* layer = cup()) layer->setState(stage);
}
void WorldCupUi::setRole(int roleType, int career, int sex, const std::string& name) {
    if (auto* layer = cup()) layer->setRole(roleType, career, sex, name);
}

void WorldCupUiLayer::onLoaded() {
    onTap(kCupClose, &WorldCupUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    for (int tag : {kRolePicture, kRoleName, kRoleCaption, kRoleDecoration}) setShown(this, tag, false);
    // Each slot starts out as empty, so the bracket is presentable until the reply fills it.
    for (int tag = kFirstSlot; tag <= kChampionSlot; ++tag)
        if (auto* slot = dynamic_cast<WorldCupItem*>(ui::findByTag(this, tag))) slot->hide();
    setRole(2, 2, 1, "");
    setState(-1);
    GuildMgr* guilds = GuildMgr::getInstance();
    // Connected before the request goes out, so the handler is in place whenever the reply comes.
    guilds->news.worldCupRead.connect(this, &WorldCupUiLayer::onWorldCup);
    guilds->sendWorldCup();
    UiTools::setLableStr(ui::findByTag(this, kRoleCaption), guild_ui::uiText(kTextRole));
    UiTools::setLableStr(ui::findByTag(this, kCaption1), guild_ui::uiText(kTextCaption1));
    UiTools::setLableStr(ui::findByTag(this, kCaption2), guild_ui::uiText(kTextCaption2));
    setShown(this, kTooltip, false);
}

void WorldCupUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         // The starting point is kept for touchEnded, which compares it with the
                         // end to tell a tap from a drag. Any new touch also puts away the tooltip
                         // of the previous one.
                         touchStart_ = t.location;
                         setShown(this, kTooltip, false);
                         return true;
                     },
                     nullptr, [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void WorldCupUiLayer::onWorldCup(const _WorldCupData& data) {
    // setArr comes before setRole on purpose: a tier 5 record makes it show a fixed role picture,
    // and setRole then puts the champion's own look there or, without a name, hides it.
    setArr(data.entries);
    setState(data.state);
    setRole(data.roleType, data.career, data.sex, data.championName);
}

void WorldCupUiLayer::setData(int tag, const _WorldCupR& record) {
    auto* slot = dynamic_cast<WorldCupItem*>(ui::findByTag(this, tag));
    if (!slot) {
        engine::log::error("the world cup has no slot {}", tag);
        return;
    }
    slot->setData(record);
}

void WorldCupUiLayer::setArr(const std::vector<_WorldCupR>& records) {
    // Clears the whole bracket first, because the loop below only fills slots that a guild reached
    // and would leave flags from an earlier reply in the others.
    for (int tag = kFirstSlot; tag <= kChampionSlot; ++tag)
        if (auto* slot = dynamic_cast<WorldCupItem*>(ui::findByTag(this, tag))) slot->hide();
    // A guild fills one slot for each round it reached. Record 13 with tier 5 goes to 16 + 6 = 22,
    // 24 + 3 = 27, 28 + 1 = 29, the champion's slot 30 and its first slot 13. Neighbours share the
    // next slot, since 12 / 2 and 13 / 2 are both 6; if both claim it, the later record stays.
    // Records after the sixteenth are ignored.
    for (int i = 0; i < 16 && i < static_cast<int>(records.size()); ++i) {
        const _WorldCupR& r = records[static_cast<std::size_t>(i)];
        if (r.tier > 1) setData(kTier2 + i / 2, r);
        if (r.tier > 2) setData(kTier3 + i / 4, r);
        if (r.tier > 3) setData(kTier4 + i / 8, r);
        if (r.tier > 4) {
            setData(kChampionSlot, r);
            auto* picture = dynamic_cast<engine::Sprite*>(ui::findByTag(this, kRolePicture));
            if (engine::SpriteFrame* frame = UiTools::GetFrameByName(FormatStr("rs%d%d%d", 1, 0, 1), kRoleFolder);
                frame && picture)
                picture->setFrame(frame);
            setShown(this, kRolePicture, true);
        }
        setData(kFirstSlot + i, r);
    }
}

void WorldCupUiLayer::setSpriteFrame(int tag, const std::string& frame) {
    auto* sprite = dynamic_cast<engine::Sprite*>(ui::findByTag(this, tag));
    // A frame that is not in the cache leaves the present picture in place.
    if (sprite && engine::FrameCache::instance().get(frame)) sprite->setFrameName(frame);
}

void WorldCupUiLayer::setState(int stage) {
    // Lights one stage and dims the rest: stage 2 sets guildNewUi_s_507_1 on its picture and
    // frames ending in _0 on the other six. Stage -1 dims all seven and shows the kNoStage node
    // instead.
    for (int k = 0; k < kStages; ++k)
        setSpriteFrame(kFirstStage + k, FormatStr("guildNewUi_s_%d_%d", 505 + k, k == stage ? 1 : 0));
    setShown(this, kNoStage, stage == -1);
}

void WorldCupUiLayer::setRole(int roleType, int career, int sex, const std::string& name) {
    // Without a name there is no champion to show, so the whole group is hidden and the other
    // arguments are not used.
    if (name.empty()) {
        for (int tag : {kRoleCaption, kRoleName, kRolePicture, kRoleDecoration}) setShown(this, tag, false);
        return;
    }
    setShown(this, kRoleDecoration, true);
    setShown(this, kRoleCaption, true);
    auto* picture = dynamic_cast<engine::Sprite*>(ui::findByTag(this, kRolePicture));
    // The three numbers form the picture's name: role type 2, a career that maps to 1 and sex 1
    // give "rs212". The sex counts from 0 in the data and from 1 in the name.
    const std::string frameName = FormatStr("rs%d%d%d", roleType, roleCareer2ToType(career), sex + 1);
    if (engine::SpriteFrame* frame = UiTools::GetFrameByName(frameName, kRoleFolder); frame && picture)
        picture->setFrame(frame);
    setShown(this, kRolePicture, true);
    UiTools::setLableStr(ui::findByTag(this, kRoleName), name);
    setShown(this, kRoleName, true);
}

void WorldCupUiLayer::touchEnded(engine::Touch& touch) {
    // Only a tap opens the tooltip. A move of 6 across and 8 up is a distance of exactly 10 and
    // still counts; anything longer is a drag.
    if (std::hypot(touch.location.x - touchStart_.x, touch.location.y - touchStart_.y) > kTapSlop) return;
    for (int tag = kFirstSlot; tag <= kChampionSlot; ++tag) {
        auto* slot = dynamic_cast<WorldCupItem*>(ui::findByTag(this, tag));
        if (!slot || !UiTools::isTouchOnNodeContent(slot, touch, false)) continue;
        // A slot without a key has no guild to tell about. The search ends here, as the touched
        // slot has been found.
        if (slot->getData().key.empty()) return;
        engine::Node* tooltip = ui::findByTag(this, kTooltip);
        if (!tooltip) return;
        // The tooltip is a label, or a box whose label 0 sets its width.
        auto* label = dynamic_cast<HtmlLabel*>(tooltip);
        if (!label) label = dynamic_cast<HtmlLabel*>(tooltip->getChildByTag(0));
        if (!label) return;
        label->setString(slot->getData().caption);
        if (label != tooltip) {
            const engine::Size text = label->contentSize();
            // The box grows with its caption while its height stays: a text 100 wide gives 100 + 2
            // x 12 = 124. The label is then centred again in the new size.
            tooltip->setContentSize({text.width + 2 * kTooltipPadding, tooltip->contentSize().height});
            label->setPosition(tooltip->contentSize().width / 2, tooltip->contentSize().height / 2);
        }
        // Raised over the slot, and kept inside the window for the slots at its edges.
        const float half = tooltip->contentSize().width / 2 + kTooltipMargin;
        // With a tooltip 124 wide, half is 62 + 8 = 70, so in a window 800 wide x stays between 70
        // and 730. The inner max keeps the upper bound from falling below the lower one when the
        // tooltip is wider than the window, which std::clamp does not allow.
        const float x = std::clamp(slot->position().x, half, std::max(half, frameNode()->contentSize().width - half));
        tooltip->setPosition(x, slot->position().y + slot->contentSize().height / 2);
        tooltip->setVisible(true);
        return;
    }
}

void WorldCupUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagWorldCupUi); }

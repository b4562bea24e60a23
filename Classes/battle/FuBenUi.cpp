/*
 * Runs the dungeon screen: the map of chapters and stages, the party of three and the requests for
 * treasure, companions and the fight. One number, the player's progress, drives the map: divided
 * by the stages of a chapter it gives the chapter in progress, and the remainder gives the stage.
 * setIndex draws a chapter and keeps the progress it drew with, which the challenge button later
 * compares with the current one. The party is stored in the slot nodes alone, so replies, touches
 * and the friend picker all change it through a slot's setData, and the challenge reads it back
 * from there.
 */
#include "battle/FuBenUi.h"

#include "battle/BattleCommands.h"
#include "battle/FightingMger.h"
#include "battle/FuBenFriendUi.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "skills/SkillMger.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Tags of the layer's children in the scene. 17 to 19 are left out here because they are the party
// slots, which the code reaches through dungeon::kSlotFirst and kSlotLast.
enum Child {
    kTitle = 0,
    kDescFrame = 1,
    kDescButton = 2,
    kChapterMarker = 3,
    kPrevious = 4,
    kNext = 5,
    kFirstStageNode = 6,  // stage s at s + 5
    kBossOfStage5 = 10,
    kBossOfStage10 = 15,
    kStageMarker = 16,
    kChange = 20,
    kTreasureHunt = 21,
    kChallenge = 22,
    kFinalBoss = 23,
    kMapFrame = 24,  // the chapter map's frame, holding the map (its child 0)
    kFinalOnlyA = 25,
    kFinalOnlyB = 26,
    kChapterOnlyFirst = 27,
    kChapterOnlyLast = 29
};
enum SlotChild { kHead = 0, kName = 1 };
enum MapFrameChild { kMap = 0 };
enum : int { kOptOnOpen = 1, kOptChange = 0 };

constexpr float kWait = 15;
constexpr int kButtonPriority = -1, kLayerPriority = 0;
constexpr float kTapSlop = 10;
// The frame waits 5 seconds and fades for 1, so it is gone at 6. The label does not fade and is
// hidden at 5.8, when the frame is almost invisible.
constexpr float kDescFadeAfter = 5, kDescFadeSeconds = 1, kDescLabelHideAfter = 5.8f;
constexpr float kDescInset = 6, kDescSpacing = 5, kDescGrowth = 9, kDescLeft = 1, kDescTop = 3;
constexpr float kBossMarkerScale = 1.0f, kStageMarkerScale = 0.5f;
constexpr float kHeadScale = 0.8f, kEmptyHeadScale = 1.0f;
constexpr float kSkillStripY = -47, kSkillStripScale = 0.45f;
constexpr int kSkillStripAlignment = 1;  // centred under the head
constexpr int kSkillOrderDungeon = 2;
constexpr int kDescSize = 14, kTipSize = 16, kBoxSize = 14;
constexpr const char* kWhite = "ffffff";
constexpr const char* kRed = "ff0000";
constexpr const char* kGreen = "00ff00";
constexpr const char* kFinalBossHead = "N/NNfb1003";
constexpr const char* kEmptySlotFrame = "FuBenUi_friend";
constexpr const char* kReachedFrame = "FuBenUi_node1";
constexpr const char* kAheadFrame = "FuBenUi_node2";

// Chapter 3 has text 100599 + 3 = 100602.
constexpr int kTextChapterFirst = 100599;  // + chapter
constexpr int kTextFound = 100611, kTextRemove = 100612, kTextLevelNeeded = 100614, kTextNotReached = 100615;
constexpr int kTextRemoveTitle = 100297;

struct MapPos {
    float x, y;
};
constexpr MapPos kChapterMarks[dungeon::kChapters] = {{90, 671},  {140, 661}, {224, 681}, {278, 680},
                                                      {377, 658}, {363, 558}, {250, 522}, {123, 549},
                                                      {175, 604}, {257, 590}, {312, 595}};

std::string text(int id) { return StringMgr::getInstance().getString(id); }
int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }
FuBenUiLayer* layer() { return UiMger::getInstance().getUiNode<FuBenUiLayer>(kTagFuBenUi); }
// A negative progress is read as none at all, so that no stage node outside the ten is looked up.
int progressNow() { return std::max(0, attr(kAttrDungeon)); }
std::string userIdOfPlayer() { return roleMger::getInstance()->getLpUserId(); }

void tip(const std::string& line, const char* colour) {
    DisplayTipsUi::getInstance()->pushLine(line, kTipSize, colour);
}
void levelTip(int need) { tip(UiTools::replaceStr(text(kTextLevelNeeded), "*", need), kRed); }

// The server's own error text, shown as a white floating tip.
void refusalTip(CNetReader& reader) { tip(HtmlLabel::convertLessSign(reader.getErrMsg()), kWhite); }

// Skill records of a reply: place j takes record j, for the first four; the rest are read and dropped.
void readSkills(CNetReader& reader, std::array<int, 4>& skills) {
    skills.fill(0);
    const int count = reader.getListCount();
    // Bounded by the bytes of the enclosing record, not of the whole reply: this list lies inside
    // a companion's record, and what follows it belongs to the next companion.
    for (int j = 0; j < count && reader.recordBytesLeft() > 0; ++j) {
        reader.recordBegin();
        const int id = reader.getInt();
        reader.recordEnd();
        if (j < static_cast<int>(skills.size())) skills[static_cast<std::size_t>(j)] = id;
    }
}

}  // namespace

// ---- facade

FuBenUi::FuBenUi() {
    setType(0);
    roleMger::getInstance()->news.dungeonRead.connect(this, &FuBenUi::onDungeonRead);
}

engine::Ref<engine::Node> FuBenUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("FuBenUi",
                                                {{"FuBenUi", zunoLoader<FuBenUiLayer>::loader()},
                                                 {"FuBenFriendItem", zunoLoader<FuBenFriendItem>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void FuBenUi::refFuBenGuanKa() {
    if (FuBenUiLayer* l = layer()) l->refresh();
}

// Hiding moves the layer one screen width to the right and leaves it open, so the slots keep the
// party while the friend picker is up.
void FuBenUi::setVisible(bool visible) {
    if (FuBenUiLayer* l = layer())
        l->setPosition(visible ? 0.0f : engine::Director::instance().winSize().width, l->position().y);
}

void FuBenUi::setFriend(int slotTag, const _FBFInfo& member) {
    if (FuBenUiLayer* l = layer()) l->setFriend(slotTag, member);
}

std::vector<std::string> FuBenUi::getDuiYou() {
    if (FuBenUiLayer* l = layer()) return l->getDuiYou();
    // With no dungeon screen open nobody counts as a party member, and the picker then leaves no
    // friend out.
    return {};
}

// ---- a slot of the party

void FuBenFriendItem::onSceneLoaded() {
    skills_ = engine::RichLabel::create();
    skills_->setPosition(0, kSkillStripY);
    skills_->setScale(kSkillStripScale);
    skills_->setAnchorPoint({0.5f, 0.5f});
    skills_->setAlignment(kSkillStripAlignment);
    addChild(skills_);
}

void FuBenFriendItem::setData(const _FBFInfo& member) {
    member_ = member;
    auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead));
    // An empty user id means an empty slot: placeholder picture, no skill strip and no name.
    if (member_.userId.empty()) {
        if (head) {
            if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(kEmptySlotFrame)) head->setFrame(frame);
            // Heads are drawn at 0.8 and the placeholder at 1, so both branches set the scale;
            // otherwise a slot would keep the scale of what it showed before.
            head->setScale(kEmptyHeadScale);
        }
        if (skills_) skills_->setMarkup("");
        UiTools::setLableStr(getChildByTag(kName), "");
        return;
    }
    if (head) {
        if (engine::SpriteFrame* frame =
                getRoleIcon(member_.profession, member_.sex, roleCareer2ToType(member_.career), 1))
            head->setFrame(frame);
        head->setScale(kHeadScale);
    }
    setLv(member_.level, member_.name);
    // Places holding 0 add nothing, so the icons close up: skills 12, 0, 7, 0 give two pictures
    // side by side.
    std::string strip;
    for (int skill : member_.skills)
        if (skill != 0) strip += getSkillStr(skill);
    if (skills_) skills_->setMarkup(strip);
}

void FuBenFriendItem::setLv(int level, const std::string& name) {
    UiTools::setLableStr(getChildByTag(kName), fmt::format("{}[Lv{}]", name, level));
}

std::string FuBenFriendItem::getSkillStr(int skillId) {
    if (skillId == 0) return {};
    const std::string& icon = skillMger::getInstance()->getSkillData(skillId).iconName;
    // A skill without an icon name adds no tag; the path would otherwise end in a bare ".png".
    if (icon.empty()) return {};
    return "<img src=\"" + CFGReader::instance().get_profile_string("Art", "skill", "") + icon + ".png\"/>";
}

bool FuBenFriendItem::isTouchIcon(const engine::Touch& touch) const {
    const engine::Node* head = getChildByTag(kHead);
    return head && UiTools::isTouchOnNodeContent(head, touch, false);
}

// Wraps the point in a touch so that it gets the same test as isTouchIcon. A drag needs this for
// the place where the finger went down, which is no longer the touch's own location.
bool FuBenFriendItem::isPointOnIcon(engine::Vec2 world) const {
    engine::Touch touch;
    touch.location = world;
    return isTouchIcon(touch);
}

engine::SpriteFrame* FuBenFriendItem::getIconFrame() const {
    if (member_.userId.empty()) return nullptr;
    const auto* head = dynamic_cast<const engine::Sprite*>(getChildByTag(kHead));
    return head ? head->frame() : nullptr;
}

// ---- the layer

void FuBenUiLayer::onLoaded() {
    chapter_ = 1;
    progress_ = 0;
    dragged_ = nullptr;
    // One sprite serves all drags: it takes the frame of the head being dragged and is hidden
    // between drags.
    dragImage_ = engine::Sprite::create();
    dragImage_->setVisible(false);
    addChild(dragImage_, 10);

    onTap(kDescButton, &FuBenUiLayer::onDescBtn);
    onTap(kPrevious, &FuBenUiLayer::onPrevBtn);
    onTap(kNext, &FuBenUiLayer::onNextBtn);
    onTap(kChange, &FuBenUiLayer::onChangeBtn);
    onTap(kTreasureHunt, &FuBenUiLayer::onXunBaoBox);
    onTap(kChallenge, &FuBenUiLayer::onTiaoZhanBtnBox);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    listen(Command::TreasureHunt, &FuBenUiLayer::onXunBao);
    listen(Command::Companions, &FuBenUiLayer::onHuanRen);

    if (engine::Node* frame = child(kDescFrame)) {
        desc_ = engine::RichLabel::create();
        desc_->setPreferredSize({frame->contentSize().width - kDescInset, frame->contentSize().height - kDescInset});
        desc_->setAnchorPoint({0, 1});
        desc_->setLineSpacing(kDescSpacing);
        addChild(desc_, frame->zOrder() + 1);
        frame->runAction(
            engine::sequence(engine::delay(kDescFadeAfter), engine::fadeOut(kDescFadeSeconds), engine::hide()));
        desc_->runAction(engine::sequence(engine::delay(kDescLabelHideAfter), engine::hide()));
    }
    if (auto* boss = dynamic_cast<engine::Sprite*>(getChildByTag(kFinalBoss)))
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName(kFinalBossHead, "Head")) boss->setFrame(frame);

    roleMger* role = roleMger::getInstance();
    _FBFInfo me;
    me.level = attr(kAttrLevel);
    me.profession = attr(kAttrProfession);
    me.career = attr(kAttrClass);
    me.sex = attr(kAttrSex);
    me.userId = role->getLpUserId();
    me.name = role->getName();
    for (int i = 0; i < static_cast<int>(me.skills.size()); ++i)
        me.skills[static_cast<std::size_t>(i)] = skillMger::getInstance()->getSkillQuence(kSkillOrderDungeon, i);
    // The player starts in the first slot and the other two are emptied; the reply to the
    // companions request sent below can fill them.
    setFriend(dungeon::kSlotFirst, me);
    setFriend(dungeon::kSlotFirst + 1, {});
    setFriend(dungeon::kSlotLast, {});

    // Opens on the chapter in progress: with ten stages to a chapter, progress 23 gives 23 / 10 +
    // 1 = 3.
    chapter_ = progressNow() / dungeon::kStagesPerChapter + 1;
    refresh();
    onGengHuanBox(kOptOnOpen);
}

void FuBenUiLayer::onEnter() {
    ui::Screen<FuBenUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); },
                                         [this](engine::Touch& t) { touchMoved(t); },
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void FuBenUiLayer::onExit() {
    clearTouchHandler();
    ui::Screen<FuBenUiLayer>::onExit();
}

engine::Vec2 FuBenUiLayer::getMapPos(int chapter) {
    // A chapter outside the table gets the first chapter's mark instead of reading past the array.
    const MapPos p = chapter >= 1 && chapter <= dungeon::kChapters ? kChapterMarks[chapter - 1] : kChapterMarks[0];
    return {p.x, p.y};
}

void FuBenUiLayer::setSpritFream(int tag, const std::string& frameName) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
    if (!sprite) return;
    // An unknown frame name leaves the sprite's present picture in place.
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName)) sprite->setFrame(frame);
}

void FuBenUiLayer::setChildVisible(int tag, bool visible) {
    if (engine::Node* node = getChildByTag(tag)) node->setVisible(visible);
}

// Draws a whole chapter. Any chapter can follow any other, so the ordinary and the final branch
// each set the visibility of the nodes that the other one changes; a node set in one branch only
// would keep the state of the chapter shown before.
void FuBenUiLayer::setIndex(int chapter) {
    chapter_ = std::clamp(chapter, 1, dungeon::kChapters);
    const int k = chapter_;
    // Kept for onTiaoZhanBtnBox, which sends nothing once the player's progress has passed the
    // value drawn here.
    progress_ = progressNow();
    // Progress counts from 0, chapters and stages from 1: progress 23 is chapter 3, stage 23 % 10
    // + 1 = 4.
    const int current = progress_ / dungeon::kStagesPerChapter + 1;
    const int stage = progress_ % dungeon::kStagesPerChapter + 1;

    setChildVisible(kNext, k < dungeon::kChapters);
    setChildVisible(kPrevious, k != 1);
    const bool final = k == dungeon::kChapters;
    for (int tag : {kFinalBoss, kFinalOnlyA, kFinalOnlyB}) setChildVisible(tag, final);
    if (engine::Node* mark = getChildByTag(kChapterMarker)) {
        mark->setPosition(getMapPos(k));
        // Comes after setPosition, because the flag's place is worked out from the marker's
        // position.
        placeFlag(mark);
    }
    setSpritFream(kTitle, fmt::format("FuBenUi_title{}", k));

    engine::Node* marker = getChildByTag(kStageMarker);
    if (!final) {
        if (marker) {
            // Only the chapter in progress shows the stage marker; it stands on the node of the
            // current stage, at full size on the boss stages 5 and 10 and at half size on the
            // others.
            marker->setVisible(k == current);
            if (engine::Node* node = getChildByTag(stage + kFirstStageNode - 1); node && k == current) {
                marker->setPosition(node->position());
                marker->setScale(stage == 5 || stage == 10 ? kBossMarkerScale : kStageMarkerScale);
            }
        }
        for (int tag : {kBossOfStage5, kBossOfStage10}) {
            auto* portrait = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
            // Chapter 3 looks for N/NNfb0301 at stage 5 and N/NNfb0302 at stage 10.
            const std::string name = fmt::format("N/NNfb{:02d}{:02d}", k, tag == kBossOfStage5 ? 1 : 2);
            if (engine::SpriteFrame* frame = UiTools::GetFrameByName(name, "Head"); portrait && frame)
                portrait->setFrame(frame);
        }
        // An earlier chapter is reached in full, the current one up to and including the stage in
        // progress, and a later one not at all, as -1 lies below every stage number. With progress
        // 23, chapter 3 shows stages 1 to 4 as reached and 6 to 9 as ahead.
        const int reached = k < current ? dungeon::kStagesPerChapter : k == current ? stage : -1;
        for (int s = 1; s <= dungeon::kStagesPerChapter; ++s) {
            const int tag = s + kFirstStageNode - 1;
            // The two boss nodes carry the portraits set above, which a node frame would replace.
            if (tag != kBossOfStage5 && tag != kBossOfStage10)
                setSpritFream(tag, s <= reached ? kReachedFrame : kAheadFrame);
            setChildVisible(tag, true);
        }
        for (int tag = kChapterOnlyFirst; tag <= kChapterOnlyLast; ++tag) setChildVisible(tag, true);
    } else {
        // The final chapter has a single boss in place of the ten stages, so the marker goes to
        // the boss and the stage nodes are hidden.
        if (marker) {
            if (engine::Node* boss = getChildByTag(kFinalBoss)) marker->setPosition(boss->position());
            marker->setScale(kBossMarkerScale);
            marker->setVisible(k == current);
        }
        for (int tag = kChapterOnlyFirst; tag <= kChapterOnlyLast; ++tag) setChildVisible(tag, false);
        for (int s = 1; s <= dungeon::kStagesPerChapter; ++s) setChildVisible(s + kFirstStageNode - 1, false);
    }
    if (desc_) {
        // The text goes in first, because placeDescription sizes the frame by the height of the
        // label.
        desc_->setMarkup(UiTools::getHLStr(text(kTextChapterFirst + k), kDescSize, kWhite));
        placeDescription();
    }
}

// The map's own points are the marker's on the layout; a shorter design shows the map lower and smaller, and the
// flag that the marker holds stands on the chapter's spot all the same, at the map's scale.
void FuBenUiLayer::placeFlag(engine::Node* marker) {
    engine::Node* frame = getChildByTag(kMapFrame);
    engine::Node* map = frame ? frame->getChildByTag(kMap) : nullptr;
    if (!map || marker->children().empty()) return;
    engine::Node* flag = marker->children().front().get();
    // Reads the marker's position as a point of the map and carries it through world space into
    // this layer. The flag is the marker's child, so the marker's own position is taken off again:
    // a marker at (90, 671) whose spot comes out at (90, 600) puts the flag at (0, -71).
    const engine::Vec2 spot = convertToNodeSpace(map->convertToWorldSpace(marker->position()));
    flag->setPosition(spot.x - marker->position().x, spot.y - marker->position().y);
    flag->setScale(map->scaleX(), map->scaleY());
}

void FuBenUiLayer::placeDescription() {
    engine::Node* frame = getChildByTag(kDescFrame);
    if (!frame || !desc_) return;
    const engine::Size size = frame->contentSize();
    // Only the height follows the text: a label 40 high gives a frame of 49. With a frame 200 wide
    // at x 160, the text then starts at 160 - 100 + 3 + 1 = 64.
    frame->setContentSize({size.width, desc_->contentSize().height + kDescGrowth});
    // The frame hangs from its top centre; the text starts at its top left corner.
    desc_->setPosition(frame->position().x - size.width * 0.5f + kDescInset * 0.5f + kDescLeft,
                       frame->position().y - kDescTop);
}

// ---- the party

FuBenFriendItem* FuBenUiLayer::slot(int slotTag) const {
    // Other tags belong to other children of the layer, so they give null, as does a child that is
    // not a slot. Callers have to test the result.
    if (slotTag < dungeon::kSlotFirst || slotTag > dungeon::kSlotLast) return nullptr;
    return dynamic_cast<FuBenFriendItem*>(getChildByTag(slotTag));
}

void FuBenUiLayer::setFriend(int slotTag, const _FBFInfo& member) {
    if (FuBenFriendItem* s = slot(slotTag)) s->setData(member);
}

// Leaves the player out, unlike the party built in onTiaoZhanBtnBox, where the player takes one of
// the three places.
std::vector<std::string> FuBenUiLayer::getDuiYou() const {
    std::vector<std::string> ids;
    const std::string me = userIdOfPlayer();
    for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag)
        if (FuBenFriendItem* s = slot(tag); s && !s->isEmpty() && s->getData().userId != me)
            ids.push_back(s->getData().userId);
    return ids;
}

void FuBenUiLayer::onTiChu(int slotTag) { setFriend(slotTag, {}); }

void FuBenUiLayer::onYaoQingBox(int slotTag) {
    // The picker has to be open before setIndex, which needs its layer. While it loads it also
    // asks this layer for the party, so this screen is moved aside afterwards and not closed.
    UiMger::getInstance().openui(kTagFuBenFriendUi);
    FuBenFriendUi::setIndex(slotTag);
    FuBenUi::setVisible(false);
}

// ---- buttons

void FuBenUiLayer::onDescBtn() {
    engine::Node* frame = getChildByTag(kDescFrame);
    if (!frame) return;
    // The fade started in onLoaded may still be waiting and would hide the description again after
    // this tap. It may also have run already, so the opacity is put back to full.
    frame->stopAllActions();
    frame->setOpacity(255);
    frame->setVisible(!frame->isVisible());
    if (desc_) {
        desc_->stopAllActions();
        // The label copies the frame's state instead of toggling its own, so the two cannot get
        // out of step.
        desc_->setVisible(frame->isVisible());
    }
}

void FuBenUiLayer::onPrevBtn() { setIndex(std::max(1, chapter_ - 1)); }

void FuBenUiLayer::onNextBtn() {
    // The level is tested before the progress, so a player who lacks both is told the level. With
    // progress 19 the chapter in progress is 2 and chapter 3 is refused; progress 20 opens it.
    const int need = dungeon::chapterLevel(chapter_ + 1);
    if (attr(kAttrLevel) < need) {
        levelTip(need);
    } else if (chapter_ + 1 > progressNow() / dungeon::kStagesPerChapter + 1) {
        tip(text(kTextNotReached), kRed);
    } else {
        setIndex(std::min(dungeon::kChapters, chapter_ + 1));
    }
}

void FuBenUiLayer::onTiaoZhanBtnBox() {
    // The fight is for the stage in progress, whichever chapter is on view, so the level needed is
    // that chapter's.
    const int need = dungeon::chapterLevel(progressNow() / dungeon::kStagesPerChapter + 1);
    if (attr(kAttrLevel) < need) {
        levelTip(need);
        return;
    }
    // The ids are sent in slot order, so swapping two slots by a drag changes the order of the
    // party in the request.
    std::vector<std::string> party;
    for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag)
        if (FuBenFriendItem* s = slot(tag); s && !s->isEmpty()) party.push_back(s->getData().userId);
    // A party that is not full, or progress newer than the chapter shown, sends nothing.
    if (party.size() != 3 || attr(kAttrDungeon) > progress_) return;
    // Progress counts from 0, so progress 0 asks for the first stage id itself.
    FightingMger::getInstance()->attFuBen(progress_ + dungeon::kFirstStageId, party[0], party[1], party[2]);
    UiMger::getInstance().OpenUiToMianUi(kTagFightingUi);
}

void FuBenUiLayer::onXunBaoBox() {
    // The writer is shared by the requests, so it is cleared even though this one adds no field.
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::TreasureHunt, kWait);
}

void FuBenUiLayer::onGengHuanBox(int opt) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("Opt", opt);
    HttpUrl::getInstance()->sendMesg(Command::Companions, kWait);
}

int FuBenUiLayer::onXunBao(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(stream)) return 0;
    if (reader.getResult() != 0) {
        refusalTip(reader);
        return 0;
    }
    const int itemId = reader.getInt();
    const int count = reader.getInt();
    const std::string name = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(itemId)).name;
    // The text is a pattern of the form a#b-c, with the item's name at '#' and the count at '-'.
    // "You got #, - pieces" with Gem and 3 shows "You got Gem, 3 pieces". The dash is looked for
    // only after the '#'. Without a '#' the whole text is a, and the name and the count follow it.
    const std::string found = text(kTextFound);
    const std::size_t hash = found.find('#');
    const std::string a = found.substr(0, hash);
    const std::string rest = hash == std::string::npos ? std::string() : found.substr(hash + 1);
    const std::size_t dash = rest.find('-');
    const std::string b = rest.substr(0, dash);
    const std::string c = dash == std::string::npos ? std::string() : rest.substr(dash + 1);
    DisplayTipsUi::getInstance()->push(
        UiTools::getHLStr(a, kTipSize, kGreen) + UiTools::getHLStr(name, kTipSize, kGreen) +
        UiTools::getHLStr(b, kTipSize, kGreen) + UiTools::getHLStr(count, kTipSize, kGreen) +
        UiTools::getHLStr(c, kTipSize, kGreen));
    return 0;
}

// Takes the offered companions into the slots that do not hold the player. Several records refill
// these slots in order; a single record adds one companion or replaces the last.
int FuBenUiLayer::onHuanRen(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(stream)) return 0;
    if (reader.getResult() != 0) {
        refusalTip(reader);
        return 0;
    }
    const std::string me = userIdOfPlayer();
    const int records = reader.getListCount();
    int read = 0;
    std::vector<_FBFInfo> offered;
    for (; read < records && reader.bytesLeft() > 0; ++read) {
        _FBFInfo member;
        reader.recordBegin();
        // The fields have no names in the reply, so the order and width of these reads are the
        // format: the level is a short, the next three are ints, and the skill list comes last.
        member.userId = reader.getString();
        member.name = reader.getString();
        member.level = reader.getSHORT();
        member.profession = reader.getInt();
        member.career = reader.getInt();
        member.sex = reader.getInt();
        readSkills(reader, member.skills);
        reader.recordEnd();
        if (member.userId != me) offered.push_back(std::move(member));
    }
    if (offered.empty()) return 0;

    // Empty slots are included and the player's is not, wherever a drag has put it, so the reply
    // cannot overwrite the player.
    std::vector<FuBenFriendItem*> others;
    for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag)
        if (FuBenFriendItem* s = slot(tag); s && s->getData().userId != me) others.push_back(s);
    // Tests the records read, not the companions offered. A reply with the player and one
    // companion counts as 2, so the companion goes straight into the first other slot and the
    // second stays as it is.
    if (read >= 2) {
        std::size_t next = 0;
        for (FuBenFriendItem* s : others) {
            if (next == offered.size()) break;
            s->setData(offered[next++]);
        }
        return 0;
    }
    // A companion already in the party changes nothing, so nobody is listed twice. Otherwise the
    // first other slot takes the newcomer if it is empty, and the second if not: beside A and C, a
    // new B replaces C.
    const _FBFInfo& only = offered.front();
    for (FuBenFriendItem* s : others)
        if (s->getData().userId == only.userId) return 0;
    if (others.empty()) return 0;
    if (others[0]->isEmpty()) {
        others[0]->setData(only);
    } else if (others.size() > 1) {
        others[1]->setData(only);
    }
    return 0;
}

// ---- touches

bool FuBenUiLayer::touchBegan(engine::Touch& touch) {
    // A second finger is refused during a drag, so it cannot reset the start point or hide the
    // dragged head.
    if (dragged_) return false;
    touchStart_ = touch.location;
    dragged_ = nullptr;
    if (dragImage_) dragImage_->setVisible(false);
    return true;
}

void FuBenUiLayer::touchMoved(engine::Touch& touch) {
    if (!dragged_) {
        const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
        if (std::sqrt(dx * dx + dy * dy) <= kTapSlop) return;
        // Looks for the slot under the point where the touch began, since the finger may have left
        // the icon by the time it has moved more than 10. An empty slot gives no drag.
        for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag) {
            FuBenFriendItem* s = slot(tag);
            if (!s || !s->isPointOnIcon(touchStart_)) continue;
            if (!s->isEmpty()) {
                dragged_ = s;
                if (engine::SpriteFrame* frame = s->getIconFrame(); frame && dragImage_) dragImage_->setFrame(frame);
                if (dragImage_) dragImage_->setVisible(true);
            }
            break;
        }
    }
    // Also runs in the move that starts the drag, so the head appears under the finger and not
    // where the last drag ended.
    if (dragged_ && dragImage_) dragImage_->setPosition(convertToNodeSpace(touch.location));
}

void FuBenUiLayer::touchEnded(engine::Touch& touch) {
    FuBenFriendItem* dragged = dragged_;
    // Cleared before anything else, because touchBegan refuses every touch while dragged_ is set.
    dragged_ = nullptr;
    if (dragImage_) dragImage_->setVisible(false);
    if (dragged) {
        for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag) {
            FuBenFriendItem* s = slot(tag);
            if (!s || s == dragged || !s->isTouchIcon(touch)) continue;
            // Must be a copy: the next line overwrites the data of the dragged slot. Dropping on
            // an empty slot moves the member, as the empty data goes the other way; a drop outside
            // the other slots changes nothing.
            const _FBFInfo moved = dragged->getData();
            dragged->setData(s->getData());
            s->setData(moved);
            break;
        }
        // Ends here so that a drag brought back to its start is not taken for a tap as well.
        return;
    }
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    for (int tag = dungeon::kSlotFirst; tag <= dungeon::kSlotLast; ++tag) {
        FuBenFriendItem* s = slot(tag);
        if (!s || !s->isTouchIcon(touch)) continue;
        // A tap on an empty slot opens the friend picker and one on a companion asks whether to
        // remove them; the player's own slot does neither.
        if (s->isEmpty()) {
            onYaoQingBox(tag);
        } else if (s->getData().userId != userIdOfPlayer()) {
            askToRemove(s, tag);
        }
        return;
    }
}

void FuBenUiLayer::askToRemove(FuBenFriendItem* s, int slotTag) {
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create(text(kTextRemoveTitle), "", false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    scene->addChild(box, box->zOrder());
    box->setMsg(UiTools::getHLStr(
        UiTools::replaceStr(text(kTextRemove), "*", HtmlLabel::convertLessSign(s->getData().name)), kBoxSize, kWhite));
    // The box hands this tag back to onTiChu when the player confirms, so what gets emptied is the
    // slot; the member's name serves only for the question.
    box->intTag = slotTag;
    box->okIntSignal.connect(this, &FuBenUiLayer::onTiChu);
}

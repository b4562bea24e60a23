/*
 * Builds the team member window and its rows, and turns member records into sprites, labels and a
 * stacked scroll list. Data comes in through the static functions of teamMemberUi, which look up
 * the open layer and drop the call if there is none; the layer then creates one teamMemberItem per
 * member. Control goes the other way: the refresh button and a row's kick button call TeamMgr,
 * whose reply handler later comes back through setMember. The layer has to finish onLoaded before
 * members arrive, since that is where the scroll view gets its container.
 */
#include "social/team/TeamMemberUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "skills/SkillMger.h"
#include "social/team/TeamMgr.h"
#include "social/team/TeamRules.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

namespace {
// These are the tags by which the code finds the children of the two loaded layouts, so a number
// changed here must change in the layout too. The two sets overlap, which is harmless because each
// lookup starts from its own parent.
enum LayerChild { kTitle = 0, kPower = 1, kList = 2, kInfoPlace = 3, kRefresh = 4, kListArea = 5, kCaption = 6 };
enum RowChild { kHead = 0, kLevelName = 1, kRowPower = 2, kSkills = 3, kKick = 4 };

// The three values work together with the layer's touch handler: window buttons are at -1, the
// layer itself at 0 and the row buttons at 1, on the far side of the layer. That is why the
// handler in onEnter has to turn down touches meant for a kick button.
constexpr int kLayerPriority = 0, kButtonPriority = -1, kRowButtonPriority = 1;
constexpr int kFontSize = 14;
constexpr float kSkillScale = 0.5f;
constexpr int kTextRules = 60060, kTextCaptainNote = 60062, kTextMemberNote = 60059;
constexpr int kTextPowerCaption = 100452, kTextTitleSuffix = 100453, kTextRowPower = 100381;
constexpr int kUiTextCaption = 2020;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
}  // namespace

// ---- a row

engine::Ref<teamMemberItem> teamMemberItem::createUi() {
    // Returns null if the layout yields no root or a root of another type, as dynamic_cast passes
    // null through; setMember skips such a row.
    std::set<std::string> sheets;  // the list's own sheets are already held
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "teamMemberItem",
        {{"teamMemberItem", zunoLoader<teamMemberItem>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets);
    return engine::Ref<teamMemberItem>(dynamic_cast<teamMemberItem*>(root.get()));
}

// Runs before setData, which relies on the skill label made here. The label is added as a child,
// and the child list keeps it alive once the local Ref is gone; skillLabel_ is only a plain
// pointer to it.
void teamMemberItem::onSceneLoaded() {
    if (auto* kick = dynamic_cast<SpriteButton*>(getChildByTag(kKick)))
        kick->clicked.connect(this, &teamMemberItem::onKickedOutBtn);
    if (engine::Node* place = getChildByTag(kSkills)) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
        label->setScale(kSkillScale);
        addChild(label);
        skillLabel_ = label.get();
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kRowButtonPriority);
}

// Fills the row from a copy of the record, because the kick button needs the user id long after
// the caller's list is gone.
void teamMemberItem::setData(const _teamMemberInfo& member) {
    member_ = member;
    auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead));
    // Without a frame for this role, sex and career the layout's own picture stays.
    if (engine::SpriteFrame* frame = getRoleIcon(member.roleType, member.sex, roleCareer2ToType(member.career), 1);
        frame && head)
        head->setFrame(frame);
    setLabel(kRowPower, FormatStr("%s%d", text(kTextRowPower), member.power));
    setLabel(kLevelName, FormatStr("Lv.%d %s", member.level, member.name));
    std::string skills;
    // An id of 0 marks an empty skill slot. A member without skills gets empty markup, which also
    // clears what the label showed before.
    for (int id : member.skillIds)
        if (id != 0) skills += getSkillIcon(id);
    if (skillLabel_) skillLabel_->setMarkup(skills);
    auto* kick = dynamic_cast<SpriteButton*>(getChildByTag(kKick));
    VODRA_ASSERT(kick, "a team member row without its kick button");
    if (!kick) return;
    const bool captain = member.captainFlag == 1;
    // The captain can't be kicked, so that row's button is disabled and gets another picture
    // instead of being hidden.
    kick->setEnabled(!captain);
    const char* frame = captain ? "TeamBattlesUi_back_202" : "TeamBattlesUi_btn_201";
    // The frame is looked up first, so a sheet that isn't loaded leaves the button's present
    // picture in place.
    if (engine::FrameCache::instance().get(frame)) kick->setFrameName(frame);
}

void teamMemberItem::setLabel(int tag, const std::string& value) { UiTools::setLableStr(getChildByTag(tag), value); }
void teamMemberItem::setLabel(int tag, int value) { setLabel(tag, FormatStr("%u", static_cast<unsigned>(value))); }

// Yields one table cell for the rich label. Folder and icon name are joined with no separator, so
// the configured folder must end in one: "skill/" and "fire" give "skill/fire.png".
std::string teamMemberItem::getSkillIcon(int skillId) {
    const std::string folder = CFGReader::instance().get_profile_string("Art", "skill", "");
    const std::string path = folder + skillMger::getInstance()->getSkillData(skillId).iconName + ".png";
    return "<td width=\"100%\" height=\"100%\" valign=\"middle\" align=\"center\"><img src=\"" + path + "\"/></td>";
}

void teamMemberItem::hideKickedOutBtn() {
    if (auto* kick = dynamic_cast<SpriteButton*>(getChildByTag(kKick))) {
        kick->setVisible(false);
        kick->setEnabled(false);
    }
}

bool teamMemberItem::isBtnTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kKick), touch, false);
}

// Only sends the request on; TeamMgr checks the price and the captain's role and asks the player
// before anything goes to the server.
void teamMemberItem::onKickedOutBtn(SpriteButton*) {
    engine::Node* kick = getChildByTag(kKick);
    if (kick && kick->isVisible()) TeamMgr::getInstance()->sendKickMember(member_.userId);
}

// ---- the facade

engine::Ref<engine::Node> teamMemberUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "teamMemberUi",
        {{"teamMemberUi", zunoLoader<teamMemberUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

namespace {
// Looks the layer up by its tag on each call, so no pointer to a closed window is kept. The
// callers must test for null.
teamMemberUiLayer* shown() { return UiMger::getInstance().getUiNode<teamMemberUiLayer>(kTagTeamMemberUi); }
}  // namespace

void teamMemberUi::setMember(const TeamMembers& members, bool isCaptain) {
    if (auto* layer = shown()) layer->setMember(members, isCaptain);
}
void teamMemberUi::setZhanLi(unsigned total, int count, int max) {
    if (auto* layer = shown()) layer->setZhanLi(total, count, max);
}
void teamMemberUi::setTitle(const std::string& name) {
    if (auto* layer = shown()) layer->setTitle(name);
}
void teamMemberUi::hideRefBtn() {
    if (auto* layer = shown()) layer->hideRefBtn();
}

// ---- the layer

void teamMemberUiLayer::onLoaded() {
    onTap(kRefresh, &teamMemberUiLayer::onRefBtn);
    memberView_ = dynamic_cast<engine::ScrollView*>(getChildByTag(kList));
    VODRA_ASSERT(memberView_, "the team member list needs its scroll view");
    if (memberView_) {
        // setMember and the touch handler both work on this container, so it has to exist before
        // the request below can be answered.
        memberView_->setContainer(engine::Node::create());
        memberView_->setTouchPriority(kButtonPriority);
    }
    // The list is still empty here, so this doesn't reach the row buttons; they set their own
    // priority when each row loads.
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    if (engine::Node* place = getChildByTag(kInfoPlace)) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
        label->setMarkup(UiTools::getHLStr(text(kTextRules), kFontSize, "83650d") + "<br/>" +
                         UiTools::getHLStr(text(kTextCaptainNote), kFontSize, "5a3d97"));
        addChild(label);
        infoLabel_ = label.get();
    }
    // TeamMgr sends nothing while a battle runs or its results are up. The window then keeps the
    // empty title set below and an empty list.
    TeamMgr::getInstance()->sendGetMember();
    setTitle("");
    UiTools::setLableStr(getChildByTag(kCaption), StringMgr::getInstance().getString2(kUiTextCaption));
}

void teamMemberUiLayer::onEnter() {
    ui::Screen<teamMemberUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         // Rows can be scrolled out of the list area. Claiming touches outside it
                         // first keeps a kick button that is out of view from being hit.
                         if (!UiTools::isTouchOnNodeContent(getChildByTag(kListArea), t, false)) return true;
                         if (memberView_) {
                             for (const auto& child : memberView_->container()->children()) {
                                 auto* row = dynamic_cast<teamMemberItem*>(child.get());
                                 // Returning false leaves the touch to the row's kick button; any
                                 // other touch is claimed by the layer.
                                 if (row && row->isBtnTouch(t)) return false;
                             }
                         }
                         return true;
                     },
                     nullptr, nullptr, nullptr});
}

// Rebuilds the whole list. The captain is moved to the front of a copy, then rows are stacked from
// the back of the list upwards, so the captain ends at the greatest height. With powers 100, 200,
// captain 300 and 400, the order becomes 300, 100, 200, 400, and the 400 row is placed first, at
// height 0.
void teamMemberUiLayer::setMember(const TeamMembers& members, bool isCaptain) {
    if (!memberView_) return;
    engine::Node* container = memberView_->container();
    container->removeAllChildren();
    TeamMembers ordered = members;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        if (it->captainFlag == 1) {
            // Splicing within one list moves the node without copying the record. The loop must
            // stop here, since the iterator now stands at the front.
            ordered.splice(ordered.begin(), ordered, it);
            break;
        }
    }
    float height = 0;
    unsigned total = 0;
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        engine::Ref<teamMemberItem> row = teamMemberItem::createUi();
        if (!row) continue;
        row->setData(*it);
        // Players who aren't captain see no kick buttons, but the captain's row keeps its disabled
        // one for everybody.
        if (!isCaptain && it->captainFlag != 1) row->hideKickedOutBtn();
        row->setPosition(0, height);
        height += row->contentSize().height;
        container->addChild(row);
        total += static_cast<unsigned>(it->power);
    }
    container->setContentSize({memberView_->viewSize().width, height});
    // The offset depends on the content size, so it is set after that, to bring the captain's end
    // of the list into view.
    memberView_->setContentOffset(memberView_->minContainerOffset());
    setZhanLi(total, static_cast<int>(ordered.size()), team_rules::kTeamCap);
}

// A total of 5200 with 3 of 5 members reads "5200(3/5)" after the caption.
void teamMemberUiLayer::setZhanLi(unsigned total, int count, int max) {
    UiTools::setLableStr(getChildByTag(kPower), text(kTextPowerCaption) + FormatStr("%u(%d/%d)", total, count, max));
}

void teamMemberUiLayer::setTitle(const std::string& name) {
    // An empty name clears the title, so the suffix never stands alone.
    UiTools::setLableStr(getChildByTag(kTitle), name.empty() ? std::string() : name + text(kTextTitleSuffix));
}

// Replaces both notes, rules and captain's, with the single member note. Hiding the button is
// enough to stop refreshing, as onRefBtn tests visibility.
void teamMemberUiLayer::hideRefBtn() {
    if (infoLabel_) infoLabel_->setMarkup(UiTools::getHLStr(text(kTextMemberNote), kFontSize, "5a3d97"));
    if (engine::Node* refresh = getChildByTag(kRefresh)) refresh->setVisible(false);
}

void teamMemberUiLayer::onRefBtn() {
    engine::Node* refresh = getChildByTag(kRefresh);
    if (refresh && refresh->isVisible()) TeamMgr::getInstance()->sendGetMember();
}

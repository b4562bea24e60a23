/*
 * Draws one rung of the bull task at a time and turns its buttons into wishes and requests. nanDu_
 * and curIndex_ hold the place shown: the difficulty and the rung within it, both counted from 1.
 * Every route to a new rung ends in setIndex, which reads the row, the state and the progress
 * afresh from CowBoy and sets the texts, arrows and buttons. The cowBoyUi wrapper passes the
 * manager's updated signal to the layer while that is open.
 */
#include "battle/CowBoyUi.h"

#include "battle/CowBoy.h"
#include "battle/FightingMger.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "shell/jniManager.h"
#include "skills/SkillMger.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/Menu.h"

namespace {

enum Child {
    kHead = 0,
    kDifficultyName = 1,
    kNumberLine = 2,
    kNamePlace = 3,
    kSkillsPlace = 4,
    kDescPlace = 5,
    kNotePlace = 6,
    kLorePlace = 8,
    kDifficultyMenu = 9,
    kHiddenNode = 10,
    kChallenge = 11,
    kSweepAll = 12,
    kNext = 13,
    kPrevious = 14
};
constexpr int kButtonPriority = -1, kLayerPriority = 0;
constexpr int kSize = 14;
constexpr int kLanguageWithoutNumber = 2;
constexpr float kIconsScale = 0.5f, kIconsGap = 6, kIconsDrop = 4;
// Each difficulty button works once progress is above its limit: 12 refuses nightmare and 13 opens
// it, as index 13 is the first rung of difficulty 2.
constexpr int kNightmareAfter = 12, kHellAfter = 25;
constexpr int kTextNumberBefore = 100167, kTextNumberAfter = 100168, kTextNameJoin = 100169, kTextLore = 100170,
              kTextDifficultyFirst = 100171;
constexpr int kTextDesc = 1064, kTextSkills = 1065, kTextNote = 1066, kTextNoteBody = 1067;  // uitext

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }
template <class T>
std::string font(const T& value, const char* colour) {
    return UiTools::getHLStr(value, kSize, colour);
}
cowBoyUiLyaer* layer() { return UiMger::getInstance().getUiNode<cowBoyUiLyaer>(kTagCowBoyUi); }

}  // namespace

// The sweep-all reply and a won rung refresh the rung shown.
cowBoyUi::cowBoyUi() {
    setType(0);
    CowBoy::getInstance()->updated.connect(this, &cowBoyUi::onUpdated);
}

engine::Ref<engine::Node> cowBoyUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "cowBoyUi", {{"cowBoyUi", zunoLoader<cowBoyUiLyaer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

// Does nothing while the window has no layer, so the updated signal may arrive at any time.
void cowBoyUi::updateData() {
    if (cowBoyUiLyaer* l = layer()) l->updateData();
}
void cowBoyUi::setBtnState(int state) {
    if (cowBoyUiLyaer* l = layer()) l->setBtnState(state);
}
void cowBoyUi::setShouWeiTongGuan(const std::string& value) {
    if (cowBoyUiLyaer* l = layer()) l->setShouWeiTongGuan(value);
}

void cowBoyUiLyaer::onLoaded() {
    onTap(kChallenge, &cowBoyUiLyaer::onSBtn1);
    onTap(kSweepAll, &cowBoyUiLyaer::onSBtn2);
    onTap(kNext, &cowBoyUiLyaer::onSBtn3R);
    onTap(kPrevious, &cowBoyUiLyaer::onSBtn4L);
    onSelector("onPuTongBtn", &cowBoyUiLyaer::onPuTongBtn);
    onSelector("onEMengBtn", &cowBoyUiLyaer::onEMengBtn);
    onSelector("onDiYuBtn", &cowBoyUiLyaer::onDiYuBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);

    // Lays a rich label over a placeholder child and returns it; the result may be null, hence the
    // tests before each use.
    auto over = [this](int tag) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(child(tag));
        if (label) addChild(label);
        return label;
    };
    nameLabel_ = over(kNamePlace);
    skillCaptionLabel_ = over(kSkillsPlace);
    if (skillCaptionLabel_) skillCaptionLabel_->setMarkup(font(uiText(kTextSkills), "00b0b3"));
    skillIconsLabel_ = over(kSkillsPlace);
    if (skillIconsLabel_ && skillCaptionLabel_) {
        skillIconsLabel_->setScale(kIconsScale);
        // The icons share the caption's placeholder and are moved right by its width, so the
        // caption's markup has to be set first. A caption at x 100 and 60 wide puts them at 166.
        skillIconsLabel_->setPosition(
            skillCaptionLabel_->position().x + skillCaptionLabel_->contentSize().width + kIconsGap,
            skillCaptionLabel_->position().y - kIconsDrop);
    }
    loreLabel_ = over(kLorePlace);
    descLabel_ = over(kDescPlace);
    noteLabel_ = over(kNotePlace);

    // The difficulty comes first, because setIndex takes its rows from nanDu_, and the labels come
    // before both, because setIndex fills them.
    setNanDu(1);
    curIndex_ = 1;
    setIndex(1);
    setLabel(7, "");
    // setIndex returns early when the table is empty, so the buttons get their state here in that
    // case too.
    setBtnState(CowBoy::getInstance()->getNodeState(0) == 0 ? kOpen : kDone);
}

void cowBoyUiLyaer::onEnter() {
    ui::Screen<cowBoyUiLyaer>::onEnter();
    nanDu_ = 1;
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void cowBoyUiLyaer::onExit() {
    clearTouchHandler();
    ui::Screen<cowBoyUiLyaer>::onExit();
}

void cowBoyUiLyaer::setNanDu(int difficulty) {
    if (difficulty < 1 || difficulty > CowBoy::kDifficulties) return;
    setLabel(kDifficultyName, text(kTextDifficultyFirst + difficulty - 1));
    if (engine::Node* menu = child(kDifficultyMenu)) {
        for (int i = 0; i < CowBoy::kDifficulties; ++i)
            if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(i)))
                item->setEnabled(i != difficulty - 1);
    }
    // A change of difficulty returns to the first rung; nothing of the rung is drawn here, so
    // callers follow up with setIndex.
    curIndex_ = 1;
    nanDu_ = difficulty;
}

// The index counts from 1 within the current difficulty. One outside the rows leaves the window
// and curIndex_ as they were.
void cowBoyUiLyaer::setIndex(int index) {
    const std::vector<_CowNode> rows = CowBoy::getInstance()->getNodes(nanDu_);
    if (rows.empty() || index < 1 || index > static_cast<int>(rows.size())) return;
    curIndex_ = index;
    const _CowNode& row = rows[static_cast<std::size_t>(index - 1)];
    setLabel(kNumberLine, jniManager::getLanguage() == kLanguageWithoutNumber
                              ? std::string()
                              : text(kTextNumberBefore) + std::to_string(index) + text(kTextNumberAfter));
    if (nameLabel_)
        nameLabel_->setMarkup(font(index, "00b0d3") + font(text(kTextNameJoin), "00b0d3") + font(row.name, "f7be68"));
    if (loreLabel_) loreLabel_->setMarkup(font(text(kTextLore), "00b0d3") + font(row.baike, "f7be68"));
    if (descLabel_) descLabel_->setMarkup(font(uiText(kTextDesc), "00b0b3") + font(row.desc, "deaf6b"));
    if (noteLabel_) noteLabel_->setMarkup(font(uiText(kTextNote), "00b0b3") + font(uiText(kTextNoteBody), "deaf6b"));
    if (auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead)))
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName("N/" + row.icon, "Head")) head->setFrame(frame);
    setBossSkill(row.skill1, row.skill2, row.skill3);
    if (engine::Node* previous = getChildByTag(kPrevious)) previous->setVisible(index != 1);
    if (engine::Node* next = getChildByTag(kNext)) next->setVisible(index != CowBoy::kNodesPerDifficulty);
    // The ladder number runs over all difficulties and counts from 1: difficulty 2, index 3 is 13
    // + 3 = 16, kept at state index 15.
    const int rung = (nanDu_ - 1) * CowBoy::kNodesPerDifficulty + index;
    CowBoy* event = CowBoy::getInstance();
    if (event->getNodeState(rung - 1) != 0) {
        setBtnState(kDone);
    } else {
        // The rung at index progress is the next to beat and is open too: with progress 15, rung
        // 16 is open and rung 17 locked.
        setBtnState(rung - 1 <= event->getProgress() ? kOpen : kLocked);
    }
}

void cowBoyUiLyaer::setBossSkill(int a, int b, int c) {
    std::string cells;
    const std::string folder = CFGReader::instance().get_profile_string("Art", "skill", "");
    for (int id : {a, b, c}) {
        const std::string& icon = skillMger::getInstance()->getSkillData(id).iconName;
        if (icon.empty()) continue;  // a rung with fewer than three skills
        cells += "<td width=\"50%\" height=\"100%\" valign=\"middle\" align=\"left\">";
        cells += "<img src=\"";
        cells += folder;
        cells += icon;
        cells += ".png\"/>";
        cells += "</td>";
    }
    // Set even when no cell was built, so the icons of the rung shown before disappear.
    if (skillIconsLabel_) skillIconsLabel_->setMarkup(cells);
}

void cowBoyUiLyaer::setBtnState(int state) {
    if (engine::Node* hidden = getChildByTag(kHiddenNode)) hidden->setVisible(false);
    engine::Node* challenge = getChildByTag(kChallenge);
    engine::Node* sweep = getChildByTag(kSweepAll);
    if (challenge) challenge->setVisible(state == kOpen);
    // Sweeping works over all reached rungs, so its button stays on a finished rung, where the
    // challenge is hidden.
    if (sweep) sweep->setVisible(state == kDone || state == kOpen);
}

void cowBoyUiLyaer::setLabel(int tag, const std::string& value) { UiTools::setLableStr(getChildByTag(tag), value); }

void cowBoyUiLyaer::onSBtn1() {
    const std::vector<_CowNode> rows = CowBoy::getInstance()->getNodes(nanDu_);
    if (curIndex_ < 1 || curIndex_ > static_cast<int>(rows.size())) return;
    // This records a wish by node id; the request itself leaves when the fighting cycle next
    // enters its waiting state.
    FightingMger::getInstance()->attBoy(static_cast<unsigned>(rows[static_cast<std::size_t>(curIndex_ - 1)].id));
    UiMger::getInstance().OpenUiToMianUi(kTagFightingUi);
}

void cowBoyUiLyaer::onSBtn2() { CowBoy::getInstance()->sendAllSaodang(); }

void cowBoyUiLyaer::onSBtn3R() {
    const int rows = static_cast<int>(CowBoy::getInstance()->getNodes(nanDu_).size());
    if (curIndex_ + 1 <= rows) ++curIndex_;
    // Redraws even on the last rung, where curIndex_ has not moved.
    setIndex(curIndex_);
}

void cowBoyUiLyaer::onSBtn4L() {
    if (curIndex_ > 1) --curIndex_;
    setIndex(curIndex_);
}

void cowBoyUiLyaer::onPuTongBtn(engine::Node*) {
    setNanDu(1);
    // setNanDu has just put curIndex_ back to 1, so this shows the first rung.
    setIndex(curIndex_);
}

void cowBoyUiLyaer::onEMengBtn(engine::Node*) {
    if (CowBoy::getInstance()->getProgress() <= kNightmareAfter) return;
    setNanDu(2);
    setIndex(curIndex_);
}

void cowBoyUiLyaer::onDiYuBtn(engine::Node*) {
    if (CowBoy::getInstance()->getProgress() <= kHellAfter) return;
    setNanDu(3);
    setIndex(curIndex_);
}

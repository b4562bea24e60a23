/*
 * Runs the tutorial as a small state machine around one overlay node and a current step number.
 * Showing a step may close dialogs, marks the stages it completes, places the overlay over the
 * given control and picks the hint; the new step is stored last, because the hint depends on the
 * step before it. Stages are held for one server and account and are checked against the login
 * whenever the instance is fetched. A separate closing sequence is driven by taps on the overlay.
 */
#include "ui/NewPlayerGuide.h"

#include "foundation/ClientCfg.h"
#include "foundation/StringMgr.h"
#include "net/NetWriter.h"
#include "shell/SeverList.h"
#include "ui/GuideNode.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr const char* kSection = "NewPlayerGuide";
constexpr const char* kSwitchKey = "_isGuid";
constexpr const char* kMainKey = "_isGuid_%d%s";
constexpr const char* kSkillKey = "_isSkill_%d%s";
constexpr int kOverlayZ = 999;

constexpr int kTextAskFirst = 2000;
constexpr int kTextEnd1 = 2049, kTextEnd2 = 2050, kTextEnd3 = 2051;

bool among(int step, std::initializer_list<int> steps) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

// Steps whose first showing clears the dialogs away.
bool closesDialogs(int step) { return among(step, {0, 3, 7, 13, 14, 20, 30, 31, 36, 37, 38, 39, 43, 56}); }

// On these steps the player may still use the rest of the screen.
bool blocks(int step) { return !(step >= 7 && step <= 15) && !among(step, {27, 30, 36, 37, 55}); }

// Pairs a step with the id of its hint. The table is searched by step; a step that is not in it
// has an empty hint.
struct Hint {
    int step;
    int text;  // uitext
};
constexpr Hint kHints[] = {{0, 2000},  {3, 2001},  {7, 2002},  {13, 2003}, {14, 2045}, {18, 2046}, {26, 2047},
                           {30, 2004}, {31, 2007}, {36, 2005}, {37, 2008}, {38, 2006}, {57, 2048}};

std::string text(int id) { return StringMgr::getInstance().getString2(id); }

}  // namespace

NewPlayerGuide* NewPlayerGuide::getInstance() {
    // Never destroyed: the overlay is an engine node that must not outlive the engine at exit.
    static NewPlayerGuide* const guide = new NewPlayerGuide();
    // Runs on every fetch, so a pointer kept across a change of account would miss the switch;
    // fetch the instance anew.
    guide->syncAccount();
    return guide;
}

NewPlayerGuide::NewPlayerGuide() : overlay_(GuideNode::create()) {
    // A missing setting counts as on. It is read once here, and setIsRunGuid keeps the field and
    // the setting in step afterwards.
    enabled_ = ClientCfg::getInstance().getInt(kSection, kSwitchKey, 1) == 1;
}

void NewPlayerGuide::syncAccount() {
    // The user id is the one that the login reply gave and every request carries.
    const int server = SeverList::getInstance()->getCurSer().serverId;
    const CInt64 userId = CNetWriter::getUserID();
    const std::string user = userId.str();
    // Between a logout and the next login nobody is logged in: the stages wait for whoever comes next.
    const bool loggedIn = userId.getValue() != 0;
    // Two cases leave everything alone: the same server and user as before, or nobody logged in
    // while an account is already held. So logging out and back in as the same user on the same
    // server keeps the run's stages.
    if ((server == serverId_ && user == userId_) || (!loggedIn && !userId_.empty())) return;
    // Stored before any stage can be saved, because markStages builds its keys from these two
    // fields.
    serverId_ = server;
    userId_ = user;
    stages_.fill(0);
    ClientCfg& cfg = ClientCfg::getInstance();
    stages_[kStageSkill] = cfg.getInt(kSection, FormatStr(kSkillKey, server, user), 0) == 1;
    stages_[kStageMain] = cfg.getInt(kSection, FormatStr(kMainKey, server, user), 0) == 1;
    hide();  // a step of the previous account means nothing to this one
}

// A stage counts as done when its step is shown, not when the player completes it. setType does
// not come through here, so a step made current silently marks nothing.
void NewPlayerGuide::markStages(int step) {
    auto save = [this](int stage, const char* key) {
        // A stage already done is not written again, so repeated showings cost no further flush.
        if (stages_[stage]) return;
        stages_[stage] = 1;
        ClientCfg& cfg = ClientCfg::getInstance();
        cfg.setInt(kSection, FormatStr(key, serverId_, userId_), 1);
        cfg.flush();
    };
    if (step == 0) stages_[kStageHero] = 1;
    if (step == 3) stages_[kStageAttack] = 1;
    if (step == 7) stages_[kStageSkillBtn] = 1;
    if (step == 13 || step == 14) stages_[kStageMall] = 1;
    if (step == 20) stages_[kStageAttack3] = 1;
    if (step == 30 || step == 31) stages_[kStageGift] = 1;
    if (step == 36 || step == 37) stages_[kStageGuild] = 1;
    // Any one of steps 38 to 41 completes the skill stage.
    if (step >= 38 && step <= 41) save(kStageSkill, kSkillKey);
    if (step == 57) save(kStageMain, kMainKey);
    if (step == 11 || step == 42) stages_[kStageCards] = stages_[kStageCards2] = 1;
}

void NewPlayerGuide::show(const engine::Rect& rect, int step) {
    // A control without width or height has no place to point at. The current step ends too, so
    // showing it again later counts as new and can run its hint.
    if (!enabled_ || rect.size.width <= 0 || rect.size.height <= 0) {
        hide();
        return;
    }
    if (closesDialogs(step)) UiMger::getInstance().closeTGuideUi();
    markStages(step);
    // Without a scene the overlay is not placed, yet the stages are marked and the step still
    // becomes current.
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) {
        if (!overlay_->parent()) scene->addChild(overlay_, kOverlayZ);
        // Placed anew on each call, also for a repeated step, so the overlay follows a control
        // that has moved.
        overlay_->setGuidePos(rect, blocks(step), false);
    }
    showHint(step);
    step_ = step;
}

void NewPlayerGuide::show(const engine::Rect& rect1, const engine::Rect& rect2, const engine::Rect& rect3, int step) {
    if (!enabled_) {
        hide();
        return;
    }
    // A step made current silently (the card step, before its cards are on the screen) is shown all the same.
    if (step == step_ && overlay_->parent()) return;
    if (closesDialogs(step)) UiMger::getInstance().closeTGuideUi();
    markStages(step);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    // The three holes are set for the card step alone; another step passed here gets its stages
    // and hint, but the overlay is neither moved nor attached.
    if (scene && step == kGuideCards) {
        overlay_->setGuidePos(rect1, rect2, rect3, false);
        if (!overlay_->parent()) scene->addChild(overlay_, kOverlayZ);
    }
    showHint(step);
    step_ = step;
}

// Decided against the step that is current before this one.
void NewPlayerGuide::showHint(int step) {
    GuideNode& overlay = *overlay_;
    // A step set through setType beforehand also counts as a repeat, so its hint does not start
    // when it is then shown.
    const bool again = step == step_;
    switch (step) {
        case kGuideHero:
            if (!again) overlay.runAniam(0, text(kTextAskFirst), true);
            break;
        case kGuideAttack:
        case kGuideSkillBtn:
        case kGuideMallBtn:
        case kGuideRoleBtn4:
        case kGuideRoleBtn5:
        case kGuideSkillBtn2:
            // The hint runs on the first showing; showing the same step again stops it and leaves
            // the pointer.
            if (again) {
                overlay.stopAniam();
            } else {
                overlay.runAniam(0, _getPGTPosStr(step), false);
            }
            break;
        case kGuideHero4:
            // Step 31 normally follows 30, whose hint has just run, so a second one is skipped.
            // Coming from 30 the animation stops; coming from 29 the text 2007 runs. Steps 36 and
            // 37 below work the same way.
            if (step_ == kGuideRoleBtn4 || again) {
                overlay.stopAniam();
            } else {
                overlay.runAniam(0, _getPGTPosStr(step), false);
            }
            break;
        case kGuideGuildEntry:
            if (step_ == kGuideRoleBtn5 || again) {
                overlay.stopAniam();
            } else {
                overlay.runAniam(0, _getPGTPosStr(step), false);
            }
            break;
        case kGuideTitleCtrl:
        case kGuideChangeEquip:
        case kGuideArenaEntry:
            // On a repeat the running hint is left as it is, neither restarted nor stopped.
            if (!again) overlay.runAniam(0, _getPGTPosStr(step), false);
            break;
        default:
            overlay.stopAniam();
    }
}

void NewPlayerGuide::hide() {
    clear();
    step_ = kGuideNone;
}

// Leaves step_ alone, unlike hide(), so the next show of the same step is treated as a repeat.
void NewPlayerGuide::clear() {
    if (overlay_->parent()) overlay_->removeFromParent();
}

bool NewPlayerGuide::isShow() const { return overlay_->isVisible(); }

bool NewPlayerGuide::isFinish(int stage) const {
    // The range is checked first, so a negative number never reaches the cast to an unsigned
    // index.
    return stage >= 0 && stage < kStageCount && stages_[static_cast<std::size_t>(stage)] == 1;
}

void NewPlayerGuide::setIsRunGuid(bool on) {
    ClientCfg& cfg = ClientCfg::getInstance();
    cfg.setInt(kSection, kSwitchKey, on ? 1 : 0);
    cfg.flush();
    enabled_ = on;
    if (!on) hide();
}

void NewPlayerGuide::guideEnd() {
    endCount_ = 0;
    // Disconnecting first keeps a second call from connecting twice, which would make one tap
    // advance two lines.
    overlay_->outsideTapped.disconnect(this, &NewPlayerGuide::onGuideEnd);
    overlay_->outsideTapped.connect(this, &NewPlayerGuide::onGuideEnd);
    overlay_->setGuidePosEnd2();
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) {
        if (!overlay_->parent()) scene->addChild(overlay_, kOverlayZ);
    }
    // Called directly to show the first line without a tap. The count then stands at 1, so the
    // taps show the second and third lines and the third tap takes the default branch, which
    // disconnects and hides.
    onGuideEnd();
}

// The closing lines, one a tap; the tap after the last line ends the sequence.
void NewPlayerGuide::onGuideEnd() {
    switch (endCount_++) {
        case 0:
            overlay_->runAniam(0, text(kTextEnd1), false);
            break;
        case 1:
            overlay_->setAniamText(text(kTextEnd2));
            break;
        case 2:
            overlay_->setAniamText(text(kTextEnd3));
            break;
        default:
            overlay_->outsideTapped.disconnect(this, &NewPlayerGuide::onGuideEnd);
            hide();
    }
}

std::string NewPlayerGuide::_getPGTPosStr(int step) {
    for (const Hint& hint : kHints)
        if (hint.step == step) return text(hint.text);
    return {};
}

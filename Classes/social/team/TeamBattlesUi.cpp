/*
 * Runs the team battles' window, which has a main panel with countdown, state text and buttons,
 * and a result panel; setState moves one into view and the other aside. Static calls on
 * TeamBattlesUi are passed to the open layer and dropped when there is none. On loading, the layer
 * starts in the free state, then follows the phase held by TeamMgr and requests the matching data.
 * The last state set for the main panel, kept in state_, decides what the main button does.
 */
#include "social/team/TeamBattlesUi.h"

#include "foundation/StringMgr.h"
#include "social/team/TeamMemberUi.h"
#include "social/team/TeamMgr.h"
#include "social/team/TeamRules.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <array>

namespace {
enum LayerChild { kMainPanel = 0, kResultPanel = 1 };
enum MainChild { kCountdown = 0, kStateText = 1, kClose = 2, kMainButton = 3, kSignUp = 4, kRunning = 5, kRules = 6 };
enum ResultChild { kResultView = 0, kWinner = 1, kResultCaption = 2 };

constexpr int kLayerPriority = -2, kButtonPriority = -1;
constexpr float kPanelAway = 480;
// The main button stands at 170 when the sign-up button shares the row, and at 240, half of
// kPanelAway, when it is alone.
constexpr float kMainBesideX = 170, kMainAloneX = 240;
constexpr int kRulesSize = 14;
// The rules and the captions, by label tag.
constexpr std::array<int, 3> kRuleTexts{1230, 1231, 1232};
// Pairs of a label's tag in the main panel and the id of its text; onLoaded walks them once.
constexpr std::array<std::pair<int, int>, 5> kMainLabels{{{7, 1234}, {8, 1235}, {9, 1236}, {10, 1237}, {11, 1245}}};
constexpr int kUiTextResultCaption = 1244;
constexpr int kTextCreateTitle = 100451, kTextCreateAsk = 60056;
constexpr int kTextMember = 60059, kTextCaptain = 60062, kTextSignedUp = 60063;

// Indexed by the state, from kTeamFree to kTeamSignedUp. The order follows the states and not the
// numbers in the frame names, so sorting it would put wrong pictures on the button.
constexpr std::array<const char*, 4> kMainFrames{"TeamBattlesUi_btn_102", "TeamBattlesUi_btn_104",
                                                 "TeamBattlesUi_btn_105", "TeamBattlesUi_btn_103"};

// Result rows: the blue name, the versus mark, the red name and the result picture.
constexpr float kResultWidth = 380, kResultHeight = 44;
constexpr float kBlueX = 60, kVersusX = 150, kRedX = 238, kResultX = 330;
// The widest a name may be, centred on its column, before it would reach the versus mark or the result picture.
constexpr float kBlueWidth = 2 * kBlueX, kRedWidth = 144;
}  // namespace

// ---- a result row

engine::Ref<teamResultsItem> teamResultsItem::create() {
    // Builds the row in code, without a scene. The tags given to addChild, 0 for blue, 1 for red
    // and 2 for the result, are the ones setdata and setlabel look for; the versus mark never
    // changes and needs none.
    auto row = engine::make<teamResultsItem>();
    row->setContentSize({kResultWidth, kResultHeight});
    const float mid = kResultHeight / 2;
    auto blue = HtmlLabel::create();
    blue->setColor({0, 100, 230});
    blue->setPosition(kBlueX, mid);
    row->addChild(blue, 0, 0);
    auto versus = engine::Sprite::create();
    if (engine::FrameCache::instance().get("TeamBattlesUi_back_107")) versus->setFrameName("TeamBattlesUi_back_107");
    versus->setPosition(kVersusX, mid);
    row->addChild(versus);
    auto red = HtmlLabel::create();
    red->setColor({255, 0, 0});
    red->setPosition(kRedX, mid);
    row->addChild(red, 0, 1);
    // Has no picture until setdata chooses one by the entry's flag.
    auto result = engine::Sprite::create();
    result->setPosition(kResultX, mid);
    row->addChild(result, 0, 2);
    return row;
}

void teamResultsItem::setdata(const _teamResults& entry) {
    setlabel(0, entry.blueName);
    setlabel(1, entry.redName);
    const char* frame = entry.flag ? "TeamBattlesUi_back_106" : "TeamBattlesUi_back_105";
    auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(2));
    if (picture && engine::FrameCache::instance().get(frame)) picture->setFrameName(frame);
}

void teamResultsItem::setlabel(int tag, const std::string& text) {
    auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag));
    if (!label) return;
    label->setString(text);
    // A long team name is drawn smaller rather than over its neighbours.
    const float room = tag == 0 ? kBlueWidth : kRedWidth;
    // Measured after setString, since the width depends on the new text. Blue has room for 120,
    // from 0 to 120 around its centre 60; red has 144, from 166 to 310 around 238. A blue name 160
    // wide is scaled by 120 / 160 = 0.75, and a shorter one goes back to 1.
    const float width = label->contentSize().width;
    label->setScale(width > room ? room / width : 1.0f);
}

// ---- the facade

engine::Ref<engine::Node> TeamBattlesUi::openUi() {
    // The scene's root class is called TeamBattlesUi like the facade, but the loader registered
    // for it creates a TeamBattlesUiLayer.
    return UiMger::getInstance().readUiFromCCBI(
        "TeamBattlesUi",
        {{"TeamBattlesUi", zunoLoader<TeamBattlesUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

namespace {
// Null while the window is not open, so each call below tests it. A caller need not know whether
// the window is showing.
TeamBattlesUiLayer* shown() { return UiMger::getInstance().getUiNode<TeamBattlesUiLayer>(kTagTeamBattlesUi); }
}  // namespace

void TeamBattlesUi::setState(teamBattlesState state) {
    if (auto* layer = shown()) layer->setState(state);
}
void TeamBattlesUi::setTime(int h10, int h1, int m10, int m1, int s10, int s1) {
    if (auto* layer = shown()) layer->setTime(h10, h1, m10, m1, s10, s1);
}
void TeamBattlesUi::setResults(const TeamResults& list) {
    if (auto* layer = shown()) layer->setResults(list);
}
void TeamBattlesUi::setResultsWinName(const std::string& name) {
    if (auto* layer = shown()) layer->setResultsWinName(name);
}

// ---- the layer

void TeamBattlesUiLayer::onLoaded() {
    mainPanel_ = getChildByTag(kMainPanel);
    resultPanel_ = getChildByTag(kResultPanel);
    // Without both panels nothing is connected or requested. One of the two pointers may still be
    // set, which is why setState tests both again.
    if (!mainPanel_ || !resultPanel_) {
        engine::log::warn("the team battles' window lacks a panel");
        return;
    }
    if (auto* b = dynamic_cast<SpriteButton*>(mainPanel_->getChildByTag(kClose)))
        b->clicked.connect(this, &TeamBattlesUiLayer::onCloseTap);
    if (auto* b = dynamic_cast<SpriteButton*>(mainPanel_->getChildByTag(kMainButton)))
        b->clicked.connect(this, &TeamBattlesUiLayer::onMainTap);
    if (auto* b = dynamic_cast<SpriteButton*>(mainPanel_->getChildByTag(kSignUp)))
        b->clicked.connect(this, &TeamBattlesUiLayer::onSignUpTap);
    setResultsWinName("");
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    // Sets state_ and a complete main panel first. The results branch below needs this, because
    // setState(kTeamResults) only moves the panels and leaves state_ alone.
    setState(kTeamFree);
    TeamMgr* team = TeamMgr::getInstance();
    if (team->getPhase() == team_rules::kRunning) {
        setState(kTeamRunning);
    } else if (team->getPhase() == team_rules::kResults) {
        setState(kTeamResults);
        team->sendGetResult();
    } else {
        // Neither running nor results: the player's own team is requested, and the countdown is
        // refreshed so that the clock need not wait for its next change.
        team->sendGetMember();
        team->refreshCountdown();
    }
    resultView_ = dynamic_cast<engine::ScrollView*>(resultPanel_->getChildByTag(kResultView));
    // setResults puts its rows into this container and ignores a list as long as resultView_ is
    // null.
    if (resultView_) resultView_->setContainer(engine::Node::create());
    if (engine::Node* place = mainPanel_->getChildByTag(kRules)) {
        auto rules = HtmlLabel::create();
        // Pinned by its top left corner to the upper edge of its place, so that longer rules grow
        // downwards. The width is that of the place.
        rules->setAnchorPoint({0, 1});
        rules->setPosition(0, place->contentSize().height);
        rules->setPreferredSize({place->contentSize().width, 0});
        rules->setAlignment(0);
        std::string markup;
        for (int id : kRuleTexts)
            markup += UiTools::getHLStr(StringMgr::getInstance().getString2(id), kRulesSize, "ffffff") + "<br/>";
        rules->setMarkup(markup);
        place->addChild(rules);
        // The place owns the label; this is only a plain pointer to it.
        rulesLabel_ = rules.get();
    }
    StringMgr& texts = StringMgr::getInstance();
    for (auto [tag, id] : kMainLabels) UiTools::setLableStr(mainPanel_->getChildByTag(tag), texts.getString2(id));
    UiTools::setLableStr(resultPanel_->getChildByTag(kResultCaption), texts.getString2(kUiTextResultCaption));
}

void TeamBattlesUiLayer::onEnter() {
    ui::Screen<TeamBattlesUiLayer>::onEnter();
    // Declines every touch, so that the buttons and the result list take them.
    setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return false; }, nullptr, nullptr, nullptr});
}

void TeamBattlesUiLayer::setState(int state) {
    if (!mainPanel_ || !resultPanel_) return;
    // Only the x positions change here, and each panel keeps the y of its scene. The main panel
    // retains its buttons and text while it is away.
    if (state == kTeamResults) {
        mainPanel_->setPosition(kPanelAway, mainPanel_->position().y);
        resultPanel_->setPosition(0, resultPanel_->position().y);
        return;
    }
    mainPanel_->setPosition(0, mainPanel_->position().y);
    resultPanel_->setPosition(kPanelAway, resultPanel_->position().y);
    // Hidden first for every state of the main panel; only kTeamFree shows it again further down.
    engine::Node* signUp = mainPanel_->getChildByTag(kSignUp);
    if (signUp) signUp->setVisible(false);
    state_ = state;
    engine::Node* main = mainPanel_->getChildByTag(kMainButton);
    engine::Node* countdown = mainPanel_->getChildByTag(kCountdown);
    engine::Node* running = mainPanel_->getChildByTag(kRunning);
    // The range check also guards the index into kMainFrames, which has one entry for each of
    // these states. A state outside it that is not kTeamRunning changes no button picture.
    if (state >= kTeamFree && state <= kTeamSignedUp) {
        if (running) running->setVisible(false);
        if (countdown) countdown->setVisible(true);
        if (main) {
            main->setVisible(true);
            const char* frame = kMainFrames[static_cast<size_t>(state)];
            if (auto* sprite = dynamic_cast<engine::Sprite*>(main); sprite && engine::FrameCache::instance().get(frame))
                sprite->setFrameName(frame);
        }
        if (state == kTeamFree && signUp) signUp->setVisible(true);
        // Beside the sign-up button, or alone in the middle.
        if (main) main->setPosition(state == kTeamFree ? kMainBesideX : kMainAloneX, main->position().y);
    } else if (state == kTeamRunning) {
        // During the battle the main button and the countdown give way to the running mark. state_
        // is then kTeamRunning, for which onConstrBtn has no branch.
        if (main) main->setVisible(false);
        if (countdown) countdown->setVisible(false);
        if (running) running->setVisible(true);
    }
    setText(state);
}

void TeamBattlesUiLayer::setText(int state) {
    if (!mainPanel_ || state == kTeamResults) return;
    StringMgr& texts = StringMgr::getInstance();
    // Stays empty for the free and running states, which wipes the line left by the state before.
    std::string text;
    if (state == kTeamMember) text = texts.getString(kTextMember);
    if (state == kTeamCaptain) text = texts.getString(kTextCaptain);
    if (state == kTeamSignedUp) text = texts.getString(kTextSignedUp);
    if (auto* label = dynamic_cast<HtmlLabel*>(mainPanel_->getChildByTag(kStateText))) label->setString(text);
}

void TeamBattlesUiLayer::setTime(int h10, int h1, int m10, int m1, int s10, int s1) {
    // The digits go to the countdown's children 1 to 6, from the tens of hours to the single
    // seconds. For 01:23:45 the third digit, 2, goes to tag 3 and shows the frame fightnub_02.
    const std::array<int, 6> digits{h10, h1, m10, m1, s10, s1};
    for (int tag = 1; tag <= 6; ++tag) setTimeSprit(tag, digits[static_cast<size_t>(tag - 1)]);
}

void TeamBattlesUiLayer::setTimeSprit(int digitTag, int digit) {
    // A digit outside 0 to 9 has no frame, so the old picture stays.
    if (digit < 0 || digit > 9 || !mainPanel_) return;
    engine::Node* countdown = mainPanel_->getChildByTag(kCountdown);
    auto* sprite = countdown ? dynamic_cast<engine::Sprite*>(countdown->getChildByTag(digitTag)) : nullptr;
    const std::string frame = FormatStr("fightnub_%02d", digit);
    if (sprite && engine::FrameCache::instance().get(frame)) sprite->setFrameName(frame);
}

void TeamBattlesUiLayer::setResults(const TeamResults& list) {
    if (!resultView_) return;
    engine::Node* container = resultView_->container();
    // Each list replaces the one before; without this the new rows would lie over the old ones.
    container->removeAllChildren();
    float height = 0;
    // Walks from the last entry to the first because the rows are stacked upwards from 0. With
    // three entries the last stands at 0, the second at 44 and the first at 88, which puts the
    // first on top of a content 132 high.
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        auto row = teamResultsItem::create();
        row->setdata(*entry);
        row->setPosition(0, height);
        height += row->contentSize().height;
        container->addChild(row);
    }
    container->setContentSize({resultView_->viewSize().width, height});
    // Set after the content size, from which the least offset follows, so that the view starts at
    // the top rows.
    resultView_->setContentOffset(resultView_->minContainerOffset());
}

void TeamBattlesUiLayer::setResultsWinName(const std::string& name) {
    if (resultPanel_) UiTools::setLableStr(resultPanel_->getChildByTag(kWinner), name);
}

void TeamBattlesUiLayer::onConstrBtn() {
    // Acts on state_ as last set by setState: free offers to create a team, member and captain
    // open the team window, and signed up leaves.
    if (state_ == kTeamFree) {
        StringMgr& texts = StringMgr::getInstance();
        auto box = MsgBoxUi::create(texts.getString(kTextCreateTitle), texts.getString(kTextCreateAsk), false);
        // Nothing is sent until the player confirms; onCreateTeam then makes the request.
        box->okSignal.connect(this, &TeamBattlesUiLayer::onCreateTeam);
        // The box joins the current scene, not this layer. Without a scene it is never shown.
        if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(box);
    } else if (state_ == kTeamMember) {
        // Member and captain open the same window, but only for the member does hideRefBtn follow.
        UiMger::getInstance().OpenUiToMianUi(kTagTeamMemberUi);
        teamMemberUi::hideRefBtn();
    } else if (state_ == kTeamCaptain) {
        UiMger::getInstance().OpenUiToMianUi(kTagTeamMemberUi);
    } else if (state_ == kTeamSignedUp) {
        // Sends the request and leaves state_ as it is; the window changes when setState is next
        // called.
        TeamMgr::getInstance()->sendLeaveTeam();
    }
}

void TeamBattlesUiLayer::onJoinTeamBtn() {
    // Switches at once, without waiting for the reply: the sign-up button disappears, and the main
    // button now leaves the team. A different outcome has to arrive through another setState.
    setState(kTeamSignedUp);
    TeamMgr::getInstance()->sendJoinTeam();
}

// The window is left through the navigation: closing it would leave the main area empty.
void TeamBattlesUiLayer::onCloseBtn() {}

void TeamBattlesUiLayer::onCreateTeam() { TeamMgr::getInstance()->sendCreateTeam(); }

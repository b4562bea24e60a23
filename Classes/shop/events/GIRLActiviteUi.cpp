/*
 * Builds the hostess window and keeps its panels, texts and time line in step with the activity
 * manager. The facade listens to the manager's news and passes them to the layer on screen, if
 * there is one. The layer itself remembers which panel is shown and reads the event data from
 * HuoDongMgr at each redraw. Button presses go through one handler to a method per button, which
 * sends a request, switches the panel or opens the recharge window. A request does not change the
 * window by itself: its reply updates the manager, whose news bring the redraw.
 */
#include "shop/events/GIRLActiviteUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "shop/events/EventWire.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/events/SpecialEventRules.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

enum Child { kBanner = 0, kTakePanel = 1, kGiftPanel = 2, kRebatePanel = 3, kSwitchButton = 10, kTimeLabel = 100 };
enum PanelChild { kPanelButton = 0, kMainText = 1, kTextFrame = 2, kSecondText = 3 };
// The values equal the panel tags 1 to 3 above. setState compares the two directly, so both must
// change together.
enum State { kStateTake = 1, kStateGifts = 2, kStateRebate = 3 };

constexpr int kButtonPriority = -3;
constexpr float kShownX = 0, kParkedX = 480;
constexpr float kBubbleWidth = 190, kBubblePadding = 20;
constexpr engine::Vec2 kTimePos{24, 546};
constexpr float kTimeBelow = 10;  // below the banner's foot
constexpr engine::Color3 kTimeColour{0, 255, 0};
// What getGirlStatex gives once a triple-bonus record has been read, as long as all the bonus
// states are 0.
constexpr int kLaterStage = 2;

constexpr int kTextInvite = 100218;
constexpr int kTextNextGift = 100530;
constexpr int kTextRunning = 100537;
constexpr int kTextEndsAt = 100538;
constexpr int kTextGiftReadyBefore = 100551, kTextGiftReadyAfter = 100552, kTextTapClaim = 100553;
constexpr int kTextNoGift = 100554;
constexpr int kUiTextRebate = 1180, kUiTextFirstPayTitle = 2023, kUiTextFirstPay = 2024;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uiText(int id) { return StringMgr::getInstance().getString2(id); }

GIRLActiviteUiLayer* layer() { return UiMger::getInstance().getUiNode<GIRLActiviteUiLayer>(kTagGirlActiviteUi); }

}  // namespace

GirlGiftText girlGiftText(int shown, const int* states, int level) {
    GirlGiftText out;
    // The flag must be exactly 1. Until then the gift states are not looked at and the claim
    // button stays hidden.
    if (shown != 1) {
        out.main = text(kTextInvite);
        return out;
    }
    // Gifts are handed out in order, so the first one not yet claimed decides the text. With
    // states 2, 1, 0 the loop skips gift 0 and stops at gift 1: id 80002, 450 diamonds, claim
    // button on.
    for (int i = 0; i < events::kGirlGiftsShown; ++i) {
        const int state = states[i];
        if (state == events::kStateClaimed) continue;
        const int diamonds = events::girlRewardAmount(events::kFestivalGirl + i);
        if (state == events::kStateClaimable) {
            out.main = text(kTextGiftReadyBefore) + std::to_string(diamonds) + text(kTextGiftReadyAfter);
            out.second = FormatStr(text(kTextTapClaim), diamonds);
            out.claimable = true;
            return out;
        }
        const int needed = events::girlGiftLevel(i);
        if (state == events::kStateLocked && level < needed) {
            out.main = UiTools::replaceStr(UiTools::replaceStr(text(kTextNextGift), "**", needed), "***", diamonds);
            return out;
        }
        break;  // her next gift waits for the server, not for a level
    }
    out.main = text(kTextNoGift);
    return out;
}

std::string girlTimeLine(const std::string& endTime) {
    const std::vector<std::string> parts = splitStr(endTime, ' ', true);
    if (parts.size() >= 2) {
        const std::vector<std::string> date = splitStr(parts[0], '-', false);
        const std::vector<std::string> clock = splitStr(parts[1], ':', false);
        // A time without its year, month, day or hour is no time at all.
        if (date.size() >= 3 && !clock.empty()) {
            // Runs of one to four asterisks stand for year, month, day and hour. Minutes and
            // seconds are dropped: a clock of 18:30:00 gives 18.
            std::string line = UiTools::replaceStr(text(kTextEndsAt), "*", date[0]);
            line = UiTools::replaceStr(line, "**", date[1]);
            line = UiTools::replaceStr(line, "***", date[2]);
            return UiTools::replaceStr(line, "****", clock[0]);
        }
    }
    return text(kTextRunning);
}

// ---- facade

GIRLActiviteUi::GIRLActiviteUi() {
    ActivityNews& news = HuoDongMgr::getInstance()->news;
    news.girlTaken.connect(this, &GIRLActiviteUi::onTaken);
    news.girlStatesChanged.connect(this, &GIRLActiviteUi::onGifts);
    news.girlClaimed.connect(this, &GIRLActiviteUi::onClaimed);
}

engine::Ref<engine::Node> GIRLActiviteUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MMDActiviteUi",
        {{"MMDActiviteUi", zunoLoader<GIRLActiviteUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void GIRLActiviteUi::onTaken() {
    // The manager sets girlShown to 1 before it emits girlTaken, so the gift texts drawn here
    // already find her invited.
    setState(kStateGifts);
    refZuanShi();
    setQieHuanBtnState();
}

void GIRLActiviteUi::setState(int state) {
    if (GIRLActiviteUiLayer* l = layer()) l->setState(state);
}
void GIRLActiviteUi::refZuanShi() {
    if (GIRLActiviteUiLayer* l = layer()) l->refZuanShi();
}
void GIRLActiviteUi::setQieHuanBtnState() {
    if (GIRLActiviteUiLayer* l = layer()) l->setQieHuanBtnState();
}
void GIRLActiviteUi::refTime() {
    if (GIRLActiviteUiLayer* l = layer()) l->refTime();
}

// ---- layer

void GIRLActiviteUiLayer::onLoaded() {
    if (auto* banner = child<engine::Sprite>(kBanner)) {
        banner->initWithFile(CFGReader::instance().get_profile_string("Art", "HuoDong", "") +
                             "HuoDong_girl.png");  // the scene file anchors it
    } else {
        engine::log::error("the hostess window lacks its banner");
    }
    engine::Node* take = getChildByTag(kTakePanel);
    engine::Node* gifts = getChildByTag(kGiftPanel);
    engine::Node* rebate = getChildByTag(kRebatePanel);
    // Ties a button to its method through handlers_. A missing panel or button is passed over, so
    // the others still get connected.
    const auto connect = [&](engine::Node* panel, int tag, void (GIRLActiviteUiLayer::*handler)()) {
        auto* button = panel ? dynamic_cast<SpriteButton*>(panel->getChildByTag(tag)) : nullptr;
        if (!button) return;
        button->clicked.connect(this, &GIRLActiviteUiLayer::onButton);
        handlers_[button] = handler;
    };
    connect(take, kPanelButton, &GIRLActiviteUiLayer::onLingZou);
    connect(gifts, kPanelButton, &GIRLActiviteUiLayer::onLingQu);
    connect(this, kSwitchButton, &GIRLActiviteUiLayer::onQieHuanGuanJia);

    HuoDongMgr* events = HuoDongMgr::getInstance();
    // In the later stage the window opens on the rebate even if she has been invited; the switch
    // button leads back to the gifts.
    if (events->getGirlStatex() == kLaterStage)
        setState(kStateRebate);
    else
        setState(events->girlShown == 1 ? kStateGifts : kStateTake);
    connect(rebate, kPanelButton, &GIRLActiviteUiLayer::onFanLi);
    refZuanShi();
    setQieHuanBtnState();

    if (rebate) {
        auto* words = dynamic_cast<HtmlLabel*>(rebate->getChildByTag(kMainText));
        if (words) {
            words->setString(uiText(kUiTextRebate));
            // The frame follows the height of the text, so the text is set first: words 60 high
            // get a frame of 190 by 80.
            if (engine::Node* bubble = rebate->getChildByTag(kTextFrame))
                bubble->setContentSize({kBubbleWidth, words->contentSize().height + kBubblePadding});
        } else {
            engine::log::error("the hostess's rebate panel lacks its text");
        }
        if (auto* firstPay = dynamic_cast<HtmlLabel*>(rebate->getChildByTag(kSecondText)))
            firstPay->setString(FormatStr("%s %s", uiText(kUiTextFirstPayTitle), uiText(kUiTextFirstPay)));
    }
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void GIRLActiviteUiLayer::onButton(SpriteButton* button) {
    const auto found = handlers_.find(button);
    if (found != handlers_.end()) (this->*found->second)();
}

void GIRLActiviteUiLayer::setState(int state) {
    state_ = state == kStateGifts || state == kStateRebate ? state : kStateTake;
    // Panels are moved, not hidden: the chosen one goes to x 0 and the other two to x 480, while
    // each keeps the height it had.
    for (int panel : {kTakePanel, kGiftPanel, kRebatePanel})
        if (engine::Node* node = getChildByTag(panel))
            node->setPosition(panel == state_ ? kShownX : kParkedX, node->position().y);
    if (state_ == kStateGifts) refZuanShi();
}

void GIRLActiviteUiLayer::refZuanShi() {
    engine::Node* panel = getChildByTag(kGiftPanel);
    if (!panel) return;
    const HuoDongMgr* events = HuoDongMgr::getInstance();
    // girlGiftText reads the first kGirlGiftsShown entries through this bare pointer, so
    // girlStates must hold at least that many.
    const GirlGiftText words =
        girlGiftText(events->girlShown, events->girlStates.data(), roleMger::getInstance()->getAtrr(kAttrLevel));
    if (auto* main = dynamic_cast<HtmlLabel*>(panel->getChildByTag(kMainText))) main->setString(words.main);
    // An empty second line is written too; it clears a claim prompt left from an earlier state.
    if (auto* second = dynamic_cast<HtmlLabel*>(panel->getChildByTag(kSecondText))) second->setString(words.second);
    if (engine::Node* frame = panel->getChildByTag(kTextFrame)) frame->setVisible(true);
    if (engine::Node* claim = panel->getChildByTag(kPanelButton)) claim->setVisible(words.claimable);
}

void GIRLActiviteUiLayer::setQieHuanBtnState() {
    // The button goes away again once any triple-bonus state is not 0, since getGirlStatex then
    // gives 0.
    if (engine::Node* button = getChildByTag(kSwitchButton))
        button->setVisible(HuoDongMgr::getInstance()->getGirlStatex() == kLaterStage);
}

void GIRLActiviteUiLayer::refTime() {
    auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kTimeLabel));
    // The label is made on first use and kept under its tag, so later calls find it and change
    // only its text.
    if (!label) {
        engine::Ref<HtmlLabel> made = HtmlLabel::create();
        made->setAnchorPoint({0, 0.5f});
        // Under the banner's foot, as the activity centre puts it, wherever and however small a shorter design made
        // the banner, which the scene file may set in a frame of its own.
        const engine::Node* banner = ui::findByTag(this, kBanner);
        // A bounding box is in the coordinates of the banner's parent, so the foot goes from there
        // to the world and then into this layer. Without a banner the foot is 546 + 10, which puts
        // the label at 546.
        const float foot =
            banner ? convertToNodeSpace(banner->parent()->convertToWorldSpace({0, banner->boundingBox().minY()})).y
                   : kTimePos.y + kTimeBelow;
        made->setPosition(kTimePos.x, foot - kTimeBelow);
        made->setColor(kTimeColour);
        label = made.get();
        addChild(made, 1, kTimeLabel);
    }
    const std::string end = HuoDongMgr::getInstance()->getHDTime(kActGirl);
    label->setString(end.empty() || state_ != kStateRebate ? text(kTextRunning) : girlTimeLine(end));
}

// The panel does not change yet: showGirl checks and sends, and onTaken moves to the gifts when
// the server has agreed.
void GIRLActiviteUiLayer::onLingZou() { HuoDongMgr::showGirl(); }

void GIRLActiviteUiLayer::onLingQu() {
    const auto& states = HuoDongMgr::getInstance()->girlStates;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == events::kStateClaimable) {
            // girlGiftText offers a gift only when all those before it are claimed, so the first
            // claimable one found here is the one whose diamonds the panel names. Index 2 is sent
            // as 80003.
            HuoDongMgr::getInstance()->sendGetGift(events::kFestivalGirl + static_cast<int>(i));
            return;
        }
}

void GIRLActiviteUiLayer::onFanLi() {
    // Closing the centre closes this window too; it lives on until this handler has returned.
    UiMger& screens = UiMger::getInstance();
    screens.closeui(kTagHuoDongUi);
    screens.OpenUiToMianUi(kTagRechargeUi);
}

void GIRLActiviteUiLayer::onQieHuanGuanJia() {
    if (HuoDongMgr::getInstance()->getGirlStatex() == 0) return;
    int next = state_;
    // Once she is invited the switch goes between gifts and rebate; before that it goes between
    // the invitation and the rebate.
    if (HuoDongMgr::getInstance()->girlShown == 1) {
        if (state_ == kStateGifts)
            next = kStateRebate;
        else if (state_ == kStateRebate)
            next = kStateGifts;
    } else {
        next = state_ == kStateRebate ? kStateTake : kStateRebate;
    }
    setState(next);
    // This comes after setState, because the time line depends on the panel now shown.
    refTime();
}

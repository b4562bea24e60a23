/*
 * Turns the farming results and the role's attributes into seven lines of text, shows them in a
 * panel, and runs a separate message box. New battle figures go into the facade, which keeps them
 * and asks the panel's layer, if there is one, to redraw. The layer pulls rather than being handed
 * values: it takes a fresh snapshot from the facade and passes it through one formatting function
 * per label, both on loading and on each refresh. The message box works the other way round: its
 * facade forwards every setter straight to the layer and keeps nothing, so those calls take effect
 * only once the box is open.
 */
#include "battle/StatisticsUi.h"

#include "battle/FightingMger.h"
#include "battle/MapMger.h"
#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/Menu.h"

#include <array>
#include <cmath>

namespace {

// The values are also the tags of the label children, and the refresh loop runs from the first to
// the last, so they must stay contiguous and match the layout. Tag 7, next in line, is the frame
// and not a label.
enum Line { kBattles = 0, kWinRate = 1, kExperience = 2, kCycle = 3, kDrops = 4, kCoins = 5, kLevelTime = 6 };
constexpr int kFrame = 7;
constexpr int kLayerPriority = -1;
constexpr float kTapSlop = 10;
constexpr int kNoPeak = 99;  // attribute 44 at 99: the panel shows no rates
constexpr const char* kNone = "--";
constexpr int kTextBattles = 1220, kTextCycle = 1221, kTextWinRate = 1222, kTextDrops = 1223, kTextExperience = 1224,
              kTextCoins = 1225;  // uitext, one %s each
constexpr int kTextSeconds = 100426, kTextPerHour = 100427;
constexpr int kTextLevel = 100430, kTextNeeds = 100431, kTextMore = 100432, kTextDays = 100433, kTextDayHours = 100434,
              kTextDayMinutes = 100435, kTextHours = 100436, kTextHourMinutes = 100437, kTextMinutes = 100438,
              kTextOneMinute = 100439;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uiText(int id, const std::string& value) {
    return FormatStr(StringMgr::getInstance().getString2(id), value);
}
std::string withSuffix(long long value, int suffix) { return std::to_string(value) + text(suffix); }

// Estimates the time to the next level from whole experience per minute. With gainA 100, perHour
// about 100 and rate 0.5, perMinute is 83. A need of 10000 then takes 120 minutes and shows 2
// hours without a minutes part, while 125000 takes 1506 minutes and shows 1 day, 1 hour and 6
// minutes.
std::string levelTime(const StatisticsInput& in, float perHour, float rate) {
    auto perMinute = static_cast<unsigned>(static_cast<float>(in.gainA) * perHour * rate / 60.0f);
    // Slow gains and a win rate of 0 truncate to 0 here; raising that to 1 keeps the division
    // below defined, and the estimate becomes one minute per missing point.
    if (perMinute == 0) perMinute = 1;
    int need = in.expNext - in.exp;
    if (need < 0) need = 0;  // experience above the threshold needs no time
    std::string line =
        text(kTextLevel) + std::to_string(in.level + 1) + text(kTextNeeds) + std::to_string(need) + text(kTextMore);
    const unsigned minutes = static_cast<unsigned>(need) / perMinute;
    const unsigned hours = minutes / 60, rest = minutes % 60;
    if (hours >= 24) {
        line += std::to_string(hours / 24) + text(kTextDays) + std::to_string(hours % 24) + text(kTextDayHours);
        // A remainder of 0 is left out, whereas the hours after the days are written even when
        // they are 0.
        if (rest != 0) line += std::to_string(rest) + text(kTextDayMinutes);
    } else if (hours >= 1) {
        line += std::to_string(hours) + text(kTextHours);
        if (rest != 0) line += std::to_string(rest) + text(kTextHourMinutes);
    } else if (rest != 0) {
        line += std::to_string(rest) + text(kTextMinutes);
    } else {
        // Reached when need is smaller than perMinute, including a need of 0, so the shortest time
        // shown is one minute.
        line += "1" + text(kTextOneMinute);
    }
    return line;
}

StatisticsUi* facade() { return UiMger::getInstance().getUi<StatisticsUi>(kTagStatisticsUi); }

}  // namespace

std::string statisticsLine(const StatisticsInput& in, int tag) {
    // The drop text comes from the map and not from battles, so it is answered before the test
    // that blanks the other lines.
    if (tag == kDrops) return uiText(kTextDrops, in.dropText);
    if ((in.wins == 0 && in.losses == 0) || in.peakLevel == kNoPeak) {
        switch (tag) {
            case kBattles:
                return uiText(kTextBattles, kNone);
            case kCycle:
                return uiText(kTextCycle, kNone);
            case kWinRate:
                return uiText(kTextWinRate, kNone);
            case kExperience:
                return uiText(kTextExperience, kNone);
            case kCoins:
                return uiText(kTextCoins, kNone);
            default:
                // The level line has no template around it, so its blank form is the bare dashes.
                return kNone;
        }
    }
    // The small addend keeps the division finite while the cycle time is still 0, as it is after a
    // reset. A cycle of 7 s gives about 514.28 battles per hour, shown as 514; with gainA 30 and a
    // win rate of 80 the experience line shows 12342.
    const float t = in.cycleSeconds + 0.00001f;
    const float perHour = 3600.0f / t;
    const float rate = static_cast<float>(in.winRate) / 100.0f;
    switch (tag) {
        case kCycle:
            return uiText(kTextCycle, UiTools::detail::toText(static_cast<double>(t)) + text(kTextSeconds));
        case kWinRate:
            return uiText(kTextWinRate, std::to_string(in.winRate) + "%");
        case kExperience:
            return uiText(kTextExperience,
                          withSuffix(static_cast<long long>(std::trunc(static_cast<float>(in.gainA) * perHour * rate)),
                                     kTextPerHour));
        case kCoins:
            return uiText(kTextCoins,
                          withSuffix(static_cast<long long>(std::trunc(static_cast<float>(in.gainB) * perHour * rate)),
                                     kTextPerHour));
        case kBattles:
            return uiText(kTextBattles, withSuffix(static_cast<long long>(std::trunc(perHour)), kTextPerHour));
        default:
            return levelTime(in, perHour, rate);
    }
}

// ---- facade

engine::Ref<engine::Node> StatisticsUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("StatisticsUi",
                                                {{"StatisticsUi", zunoLoader<StatisticsUiLayer>::loader()}}, sheets());
}

void StatisticsUi::setData(float cycleSeconds, int wins, int losses, int gainA, int gainB) {
    cycleSeconds_ = cycleSeconds;
    wins_ = wins;
    losses_ = losses;
    // A battle that gave nothing leaves the last positive gain in place, so a loss does not turn
    // the hourly figures to 0. The cycle time is replaced every time.
    if (gainA > 0) gainA_ = gainA;
    if (gainB > 0) gainB_ = gainB;
    updataData();
}

// Goes back to the fields' initial values, with gainA at 1 and not 0. It does not redraw; the
// labels change at the next updataData.
void StatisticsUi::reset() {
    wins_ = losses_ = gainB_ = 0;
    gainA_ = 1;
    cycleSeconds_ = 0;
}

void StatisticsUi::updataData() {
    // Without a layer nothing is drawn and nothing is lost, because the layer reads the stored
    // values when it loads.
    if (auto* layer = UiMger::getInstance().getUiNode<StatisticsUiLayer>(kTagStatisticsUi)) layer->updataData();
}

// Builds a new snapshot on each call from the stored gains and cycle time, the battle manager, the
// role and the current map, so attribute or map changes show at the next redraw.
StatisticsInput StatisticsUi::input() const {
    StatisticsInput in;
    FightingMger* fights = FightingMger::getInstance();
    in.wins = fights->getWins();
    in.losses = fights->getLosses();
    in.gainA = gainA_;
    in.gainB = gainB_;
    in.cycleSeconds = cycleSeconds_;
    roleMger* role = roleMger::getInstance();
    in.winRate = role->getAtrr(kAttrWinRate);
    in.exp = role->getAtrr(kAttrExp);
    in.expNext = role->getAtrr(kAttrExpNext);
    in.level = role->getAtrr(kAttrLevel);
    in.peakLevel = role->getAtrr(kAttrPeakLevel);
    MapMger* maps = MapMger::getInstance();
    in.dropText = maps->getMapInfo(maps->getCurMapId()).droppro;
    return in;
}

// ---- layer

void StatisticsUiLayer::updataData() {
    StatisticsUi* panel = facade();
    if (!panel) return;
    const StatisticsInput in = panel->input();
    for (int tag = kBattles; tag <= kLevelTime; ++tag) setLableStr(tag, statisticsLine(in, tag));
}

void StatisticsUiLayer::setLableStr(int tag, const std::string& value) {
    // A tag that is missing or belongs to another kind of node is skipped, and the remaining lines
    // are still filled.
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(value);
}

std::string StatisticsUiLayer::getLableStr(int value, const char* suffix) { return std::to_string(value) + suffix; }

void StatisticsUiLayer::onEnter() {
    ui::Screen<StatisticsUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) {
                                             // The start point is kept so that touchEnded can tell
                                             // a tap from a drag.
                                             touchStart_ = t.location;
                                             return true;
                                         },
                                         nullptr, [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void StatisticsUiLayer::onExit() {
    clearTouchHandler();
    ui::Screen<StatisticsUiLayer>::onExit();
}

void StatisticsUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // The limit itself still counts as a tap: a move of 6 by 8 is exactly 10 long and passes, a
    // longer one is a drag and leaves the panel open.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    if (UiTools::isTouchOnNodeContent(getChildByTag(kFrame), touch, false)) return;
    UiMger::getInstance().closeui(kTagStatisticsUi);
}

// ---- the count box

namespace {
enum BoxChild { kMessageArea = 0, kTitle = 1, kGrowA = 2, kGrowB = 3 };
constexpr int kBoxMenuPriority = -3, kBoxPriority = -2;
constexpr float kLineSpacing = 2;
constexpr int kTextNoneLeft = 30024;
// Indexed by the box type, so the order is fixed by the numbers callers pass to setType.
constexpr std::array<const char*, 3> kTitles = {"UiTitle_TiaoZhanNum", "UiTile_FastCombatUi", "UiTile_FastConNumNoUi"};
// Null while the box has no layer, which turns the three setters below into no-ops; open the box
// before filling it.
FightingMsgBoxUiLayer* boxLayer() {
    return UiMger::getInstance().getUiNode<FightingMsgBoxUiLayer>(kTagFightingMsgBoxUi);
}
}  // namespace

engine::Ref<engine::Node> FightingMsgBoxUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("BossNumUi",
                                                {{"BossNumUi", zunoLoader<FightingMsgBoxUiLayer>::loader()}}, sheets());
}

// The box's type is its layer's (which title it shows); the screen's own stays 0, so a tutorial step always
// closes the box.
void FightingMsgBoxUi::setType(int type) {
    if (FightingMsgBoxUiLayer* l = boxLayer()) l->setType(type);
}
void FightingMsgBoxUi::setEna(bool enabled) {
    if (FightingMsgBoxUiLayer* l = boxLayer()) l->setEna(enabled);
}
void FightingMsgBoxUi::setString(const std::string& message) {
    if (FightingMsgBoxUiLayer* l = boxLayer()) l->setString(message);
}

void FightingMsgBoxUiLayer::onLoaded() {
    type_ = -1;
    UiTools::setAllChildernPriority<engine::Menu>(this, kBoxMenuPriority);
    onSelector("onQuXiaoBtn", &FightingMsgBoxUiLayer::onQuXiaoBtn);
    onSelector("onGouMaiBtn", &FightingMsgBoxUiLayer::onGouMaiBtn);
    // Without the area node no label is created, and setString then returns at once.
    if (engine::Node* area = child(kMessageArea)) {
        message_ = UiTools::createHTMLLabel(area);
        message_->setLineSpacing(kLineSpacing);
        addChild(message_, area->zOrder() + 1);
        // The area's size from the layout is the limit setString measures against, so it has to be
        // taken before any message stretches the area.
        areaSize_ = area->contentSize();
    }
    ena_ = true;
}

void FightingMsgBoxUiLayer::onEnter() {
    ui::Screen<FightingMsgBoxUiLayer>::onEnter();
    // Every touch that reaches this handler is accepted and nothing further is done with it, so
    // tapping beside the buttons does not close the box.
    setTouchHandler(kBoxPriority, true,
                    engine::TouchHandler{[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void FightingMsgBoxUiLayer::onExit() {
    clearTouchHandler();
    ui::Screen<FightingMsgBoxUiLayer>::onExit();
}

void FightingMsgBoxUiLayer::setType(int type) {
    type_ = type;
    // The number is stored even when it is outside 0 to 2, but then the title keeps its picture,
    // as it also does when the sprite or the frame is not found.
    if (type < 0 || type >= static_cast<int>(kTitles.size())) return;
    auto* title = dynamic_cast<engine::Sprite*>(getChildByTag(kTitle));
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(kTitles[static_cast<std::size_t>(type)]);
    if (title && frame) title->setFrame(frame);
}

// Sets the text first, because only then is its height known. Text that fits changes no sizes. If
// the area is 80 high and the text 110, the area takes the text's size and both frames become 30
// higher at unchanged width.
void FightingMsgBoxUiLayer::setString(const std::string& markup) {
    if (!message_) return;
    message_->setMarkup(markup);
    const float height = message_->contentSize().height;
    if (height <= areaSize_.height) return;
    const float grow = height - areaSize_.height;
    if (engine::Node* area = getChildByTag(kMessageArea)) area->setContentSize(message_->contentSize());
    for (int tag : {kGrowA, kGrowB}) {
        if (engine::Node* frame = getChildByTag(tag)) {
            const engine::Size size = frame->contentSize();
            frame->setContentSize({size.width, size.height + grow});
        }
    }
}

void FightingMsgBoxUiLayer::onQuXiaoBtn(engine::Node*) { UiMger::getInstance().closeui(kTagFightingMsgBoxUi); }

void FightingMsgBoxUiLayer::onGouMaiBtn(engine::Node*) {
    if (ena_) {
        UiMger::getInstance().closeui(kTagFightingMsgBoxUi);
    } else {
        // With the box disabled the button only shows a tip, and the box stays open.
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextNoneLeft));
    }
}

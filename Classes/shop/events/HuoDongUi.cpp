/*
 * Runs an activity centre screen with a list of activity rows and a notice, and forwards manager
 * news to whichever layer is open. News about one activity only changes its flag or dot, and
 * updateData turns the flags into rows, so a changed flag shows after the next rebuild. Opening a
 * row goes through onHuodong, which opens that activity's window, remembers its tag in opened_,
 * moves both views aside and has setTime write the time line. The value -1 in opened_ means no
 * such window is up, and the tap handling, the row openers and closeOpened rely on it. A tap on
 * the window's banner, a tab change or leaving the screen closes that window again.
 */
#include "shop/events/HuoDongUi.h"

#include "foundation/CFGReader.h"
#include "foundation/PlatformCalls.h"
#include "foundation/StringMgr.h"
#include "shell/Login.h"
#include "shop/events/GIRLActiviteUi.h"
#include "shop/events/GiftMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>

namespace {

enum LayerChild { kIconView = 0, kNoticeView = 1, kTabs = 2 };
enum TabItem { kTabActivities = 0, kTabNotice = 1 };
// An event window shares the banner tag with this file: the daily-pay picture and the reward
// windows' banners also carry 0. Tag 100 is given to the time line by setTime, which finds it
// again by that tag.
enum WindowChild { kEventBanner = 0, kEventTime = 100 };

// The lower number is served first, so buttons and scroll views get a touch before the layer.
// touchBegan accepts every touch, so with the order reversed the layer would take the touches
// meant for them.
constexpr int kChildPriority = -3, kLayerPriority = -2;
constexpr float kTapSlop = 10;
// The list and the notice are switched by moving them, not by hiding them. touchEnded reads the
// list's x to learn whether it is on show, so whatever moves a view must use these two values.
constexpr float kShownX = 16, kParkedX = 960;
constexpr float kNoticeMargin = 20, kNoticeX = 10, kNoticeSpacing = 5;
constexpr engine::Vec2 kTimePos{24, 546};
constexpr float kTimeBelow = 10;  // the end time hangs this far below the foot of the event window's banner
constexpr engine::Vec2 kDotPos{405, 100};
constexpr engine::Vec2 kEnterPos{386, 50};
constexpr engine::Vec2 kNamePos{24, 96};
constexpr float kPictureX = 5;
constexpr int kNameSize = 16;
constexpr const char* kNameColour = "f4ecd8";
constexpr const char* kEnterColour = "3a2a10";
constexpr engine::Color3 kTimeColour{0, 255, 0};

constexpr int kTextRunning = 100537, kTextEndsAt = 100538;
// The text id is this base plus the type, so type 12 reads text 3312. The base itself also serves
// as the tag of a row's name label.
constexpr int kTextFirstName = 3300;  // uitext: the activity names, one a type
constexpr int kTextEnter = 3330;

struct Activity {
    int tag;
    const char* picture;
};
// Indexed by activity type, so the order of the entries is part of the data: type 5 gives tag 68.
// Moving an entry would give types the wrong window and picture while their names, looked up
// separately by type, stayed put.
constexpr std::array<Activity, kActiviteTypeCount> kActivities = {{
    {kTagFirstThreeDaysUi, "HuoDong_KaiFu3Tian"},
    {kTagFuwenChatchUi, "HuoDong_FuWen"},
    {kTagLuopanUi, "HuoDong_MingYunLuoPan"},
    {kTagContinuePayUi, "HuoDong_LianXuChongZhi"},
    {kTagFireStoneUi, "HuoDong_ZhiaKuang"},
    {68, "HuoDong_ShouChong"},
    {80, "HuoDong_7day"},
    {kTagGirlActiviteUi, "HuoDong_girl"},
    {kTagMeiRiHuoDong, "HuoDong_daypay"},
    {kTagFishingActivityUi, "HuoDong_fishActivty"},
    {kTagCangBaoGeUi, "HuoDong_CangBaoGe"},
    {kTagCaipUi, "HuoDong_caip"},
    {92, "HuoDong_Leiji"},
}};

// Guards the indexing of kActivities and of the layer's shown_ and dots_ arrays, which have the
// same length. Types also arrive as plain numbers from the manager's news, so the check comes
// before the index.
bool validType(int type) { return type >= 0 && type < kActiviteTypeCount; }
void placeX(engine::Node* node, float x) {
    if (node) node->setPosition(x, node->position().y);
}
// Looked up on each call and not cached, so the facade holds no pointer to a layer that has since
// closed. The result is null while there is no such layer, and callers test for that.
HuoDongUiLayer* layer() { return UiMger::getInstance().getUiNode<HuoDongUiLayer>(kTagHuoDongUi); }

}  // namespace

int activityWindowTag(int type) { return validType(type) ? kActivities[static_cast<std::size_t>(type)].tag : -1; }

std::string activityPicture(int type) {
    return validType(type) ? kActivities[static_cast<std::size_t>(type)].picture : "";
}

std::string activityEndLine(const std::string& endTime, const std::string& pattern) {
    // The blank separates the date from the clock. Text without both parts gives an empty line,
    // not a half-filled pattern.
    const std::vector<std::string> parts = splitStr(endTime, ' ', true);
    if (parts.size() < 2) return {};
    const std::vector<std::string> date = splitStr(parts[0], '-', false);
    const std::vector<std::string> clock = splitStr(parts[1], ':', true);
    // A time without its year, month, day or hour is no time: the line stays empty.
    if (date.size() < 3 || clock.empty() || clock[0].empty()) return {};
    std::string line = UiTools::replaceStr(pattern, "*", date[0]);
    line = UiTools::replaceStr(line, "**", date[1]);
    line = UiTools::replaceStr(line, "***", date[2]);
    return UiTools::replaceStr(line, "****", clock[0]);
}

// ---- facade

HuoDongUi::HuoDongUi() {
    // The connections are made with the facade and not with the layer, so news is followed whether
    // or not the centre is open. An end time can therefore reach an event window that was opened
    // without the centre.
    ActivityNews& news = HuoDongMgr::getInstance()->news;
    news.iconShown.connect(this, &HuoDongUi::onIconShown);
    news.timeRead.connect(this, &HuoDongUi::onTime);
    news.iconsChanged.connect(this, &HuoDongUi::onIconsChanged);
    news.dotShown.connect(this, &HuoDongUi::onDot);
}

engine::Ref<engine::Node> HuoDongUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("huodongui", {{"HuoDongUiLayer", zunoLoader<HuoDongUiLayer>::loader()}},
                                                sheets());
}

// The news carries plain numbers and the cast does not check them. The range test follows in the
// layer's openActivite, and in setTime for the handler below.
void HuoDongUi::onIconShown(int type, bool shown) { openActivite(static_cast<ActiviteType>(type), shown); }
void HuoDongUi::onTime(int type, const std::string& endTime) { setTime(static_cast<ActiviteType>(type), endTime); }
void HuoDongUi::onIconsChanged() { updateData(); }
void HuoDongUi::onDot(int type, bool shown) { showTiShi(type, shown); }

void HuoDongUi::openActivite(ActiviteType type, bool shown) {
    if (HuoDongUiLayer* l = layer()) l->openActivite(type, shown);
}
void HuoDongUi::showTiShi(int type, bool shown) {
    if (HuoDongUiLayer* l = layer()) l->showTiShi(type, shown);
}
void HuoDongUi::updateData() {
    if (HuoDongUiLayer* l = layer()) l->updateData();
}
void HuoDongUi::ShowUi(int mode, bool flag) {
    if (HuoDongUiLayer* l = layer()) l->ShowUi(mode, flag);
}

void HuoDongUi::setTime(ActiviteType type, const std::string& endTime) {
    // The tests run from type to open to visible, since the label is added to the live window. An
    // end time for a window that is not on show is dropped here; onHuodong asks the manager for it
    // again when it opens one.
    if (!validType(type)) return;
    UiMger& screens = UiMger::getInstance();
    const int tag = activityWindowTag(type);
    engine::Node* window = screens.isopenui(tag) ? screens.getUiNode<engine::Node>(tag) : nullptr;
    if (!window || !window->isVisible()) return;
    // The line goes beside the banner: on the layer, or in the window that a layer centres.
    const engine::Node* banner = ui::findByTag(window, kEventBanner);
    // The label joins the banner's own parent so that both share one coordinate space. With the
    // window as holder, a banner inside a centred inner layer would have a position that means
    // something else there.
    engine::Node* holder = banner ? banner->parent() : window;
    // The line is made once per window and found by tag afterwards, so repeated time news changes
    // the text and does not stack labels.
    auto* label = dynamic_cast<HtmlLabel*>(holder->getChildByTag(kEventTime));
    if (!label) {
        engine::Ref<HtmlLabel> made = HtmlLabel::create();
        made->setAnchorPoint({0, 0.5f});
        // Below the banner's anchor, wherever and however small a shorter design made it: the event windows anchor
        // their banners at the foot, the cumulative recharge at its middle, where the line stands on the banner.
        made->setPosition(kTimePos.x, banner ? banner->position().y - kTimeBelow : kTimePos.y);
        made->setColor(kTimeColour);
        label = made.get();
        holder->addChild(made, 1, kEventTime);
    }
    StringMgr& texts = StringMgr::getInstance();
    // The first group ignores endTime and shows a fixed text. The other types get a line built
    // from endTime, and an empty one clears whatever the label showed before.
    switch (type) {
        case kActFortuneWheel:
        case kActMining:
        case kActDailyPay:
        case kActLottery:
        case kActCumulativePay:
            label->setString(texts.getString(kTextRunning));
            break;
        case kActGirl:
            GIRLActiviteUi::refTime();  // the hostess writes her own line, by the panel she shows
            break;
        default:
            label->setString(endTime.empty() ? std::string() : activityEndLine(endTime, texts.getString(kTextEndsAt)));
    }
}

// ---- row

engine::Ref<HDItemNode> HDItemNode::create() {
    engine::Ref<HDItemNode> row = engine::make<HDItemNode>();
    // The size matters beyond looks: updateData stacks rows by their height, and touchEnded finds
    // the tapped row by its content area.
    row->setContentSize({kWidth, kHeight});
    engine::Ref<engine::Sprite> picture = engine::Sprite::create();
    picture->setAnchorPoint({0, 0});
    picture->setPosition(kPictureX, 0);
    row->picture_ = picture.get();
    row->addChild(picture);

    engine::Ref<engine::Sprite> dot = engine::Sprite::createWithFrameName("util_icon_26");
    dot->setPosition(kDotPos);
    // Hidden until showTiShi is called; updateData does so for each new row from the layer's kept
    // dots.
    dot->setVisible(false);
    row->dot_ = dot.get();
    row->addChild(dot, 2);

    // The button only shows the way in: the centre's touch handling opens the row.
    engine::Ref<engine::MenuItemImage> enter =
        engine::MenuItemImage::create("huodongui_game_att_btn", "huodongui_game_att_btn_h");
    enter->setPosition(kEnterPos);
    // The button takes its touch before the centre does, so it opens the row itself.
    engine::Watch<HDItemNode> watch(row.get());
    // The callback holds a watch, not the row, and tests it before use, so a tap that arrives
    // after a rebuild has removed the row does nothing. A row without an opener is likewise left
    // alone.
    enter->setCallback([watch](engine::Node*) {
        if (HDItemNode* self = watch.get(); self && self->opener_) self->opener_(self->type_);
    });
    engine::Ref<engine::RichLabel> caption = engine::RichLabel::create();
    caption->setMarkup(UiTools::getHLStr(StringMgr::getInstance().getString2(kTextEnter), kNameSize, kEnterColour));
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(enter->contentSize().width / 2, enter->contentSize().height / 2);
    enter->addChild(caption, 1);
    row->enter_ = enter.get();
    engine::Ref<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0, 0);
    // A menu made in code needs its priority set here: onLoaded sets priorities on the children
    // present at that time, and rows are built later.
    menu->setTouchPriority(kChildPriority);
    menu->addChild(enter);
    row->addChild(menu, 1);
    return row;
}

void HDItemNode::onEnter() { engine::Node::onEnter(); }

void HDItemNode::setData(int type) {
    // The type is kept even when it is out of range, but such a row gets no picture and no name.
    type_ = type;
    if (!validType(type)) return;
    const std::string folder = CFGReader::instance().get_profile_string("Art", "HuoDong", "");
    picture_->initWithFile(folder + activityPicture(type) + ".png");
    picture_->setAnchorPoint({0, 0});
    // The name is written only while the row has none, so a row stands for one type. updateData
    // follows this by making new rows instead of refilling old ones.
    if (!getChildByTag(kTextFirstName)) {
        engine::Ref<engine::RichLabel> name = engine::RichLabel::create();
        name->setMarkup(
            UiTools::getHLStr(HtmlLabel::convertLessSign(StringMgr::getInstance().getString2(kTextFirstName + type)),
                              kNameSize, kNameColour));
        name->setAnchorPoint({0, 0.5f});
        name->setPosition(kNamePos);
        name->setOutline(2, {0, 0, 0, 200});
        addChild(name, 1, kTextFirstName);
    }
}

void HDItemNode::showTiShi(bool shown) { dot_->setVisible(shown); }
bool HDItemNode::dotShown() const { return dot_->isVisible(); }

// ---- layer

void HuoDongUiLayer::onLoaded() {
    // Reset first, because selectTab further down ends in closeOpened, which would otherwise act
    // on a remembered tag.
    opened_ = -1;
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kChildPriority);
    onSelector("onCloseBtn", &HuoDongUiLayer::onCloseBtn);
    onSelector("onHuoDongBtn", &HuoDongUiLayer::onHuoDongBtn);
    onSelector("onGongGaoBtn", &HuoDongUiLayer::onGongGaoBtn);

    // Either view may be missing. That is logged and the screen still loads, so later code tests
    // the pointers before using them.
    iconView_ = child<engine::ScrollView>(kIconView);
    noticeView_ = child<engine::ScrollView>(kNoticeView);
    if (!iconView_ || !noticeView_) engine::log::error("the activity centre lacks its icon or notice view");
    if (noticeView_) {
        engine::Ref<HtmlLabel> notice = HtmlLabel::create();
        const engine::Size view = noticeView_->viewSize();
        // The preferred width is the view's width less the margin: a view 450 wide gives text 430
        // wide, which starts 10 in from the left.
        notice->setPreferredSize({view.width - kNoticeMargin, view.height});
        notice->setAnchorPoint({0, 0});
        notice_ = notice.get();
        noticeView_->setContainer(notice);
    }
    if (iconView_) {
        engine::Ref<engine::Node> container = engine::Node::create();
        // The container starts at the view's size and without rows. updateData fills it and sets
        // the real height.
        container->setContentSize(iconView_->viewSize());
        iconView_->setContainer(container);
    }

    // The order decides: the platform test comes last, so its file replaces the one picked by the
    // retail id.
    std::string file = "versionAnd";
    if (login::getInstance()->platformLogin().RetailID == "26") file = "versionuc";
    if (platform_calls::AND_getPlatform() == 2) file = "version";
    if (notice_) {
        // A file that cannot be read gives an empty notice, not a failed load.
        std::string text = engine::Files::instance().readText(file).value_or("");
        const std::string face = "font" + StringMgr::getInstance().languageTag();
        // Font names in the text get the language tag between the word and the size, so a tag of
        // xx turns font14 into fontxx14.
        text = StringMgr::replaceArrStr(text, "font14", face + "14");
        text = StringMgr::replaceArrStr(text, "font16", face + "16");
        notice_->setDefaultSpacing(kNoticeSpacing);
        notice_->setMarkup(text);
        // Placed after the markup is set, because the offset depends on the container's height and
        // so on the finished text. This starts the notice at its top.
        notice_->setPosition(kNoticeX, noticeView_->minContainerOffset().y);
    }
    selectTab(true);

    // These are starting values for the list. No rows are built here: they appear when
    // iconsChanged leads to updateData, and news of single icons may change the flags before that.
    shown_.fill(false);
    HuoDongMgr* events = HuoDongMgr::getInstance();
    shown_[kActPavilion] = events->pavilionListed == 1;
    shown_[kActFishWheel] = events->fishWheelListed == 1;
    for (int always : {kActFortuneWheel, kActMining, kActGirl, kActDailyPay, kActLottery})
        shown_[static_cast<std::size_t>(always)] = true;
    // The cumulative recharge is listed only when the gift manager holds a gift for it; an id of 0
    // counts as none.
    shown_[kActCumulativePay] = GiftMgr::getInstance()->getLeiJi().giftId != 0;
    // Sent last, so that any news the request brings lands on flags that are already set and is
    // not wiped by the fill above.
    HuoDongMgr::sendHDList();
}

void HuoDongUiLayer::onEnter() {
    ui::Screen<HuoDongUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void HuoDongUiLayer::onExit() {
    clearTouchHandler();
    // The event window is a screen of its own in UiMger, not a child of this layer, so it has to
    // be closed explicitly when the centre goes.
    closeOpened();
    ui::Screen<HuoDongUiLayer>::onExit();
}

void HuoDongUiLayer::openActivite(int type, bool shown) {
    // Only the flag changes. The visible rows stay as they are until updateData runs.
    if (validType(type)) shown_[static_cast<std::size_t>(type)] = shown;
}

void HuoDongUiLayer::showTiShi(int type, bool shown) {
    if (!validType(type)) return;
    // Kept for the next rebuild too: a dot stays as long as its reward waits.
    dots_[static_cast<std::size_t>(type)] = shown;
    // A type with no row at the moment is not an error: its dot is remembered above and drawn when
    // a rebuild lists the type.
    for (HDItemNode* row : rows_)
        if (row->type() == type) {
            row->showTiShi(shown);
            return;
        }
}

void HuoDongUiLayer::updateData() {
    // Read from the manager at each rebuild, so for this type the manager's answer replaces any
    // flag set through openActivite.
    shown_[kActSevenDays] = HuoDongMgr::getInstance()->Has7Days() == 1;
    if (!iconView_) return;
    engine::Node* container = iconView_->container();
    // The container holds the rows and rows_ only points at them, so both are emptied together.
    // Pointers left behind would refer to removed rows.
    container->removeAllChildren();
    rows_.clear();
    float total = 0;
    for (int type = 0; type < kActiviteTypeCount; ++type) {
        if (!shown_[static_cast<std::size_t>(type)]) continue;
        engine::Ref<HDItemNode> row = HDItemNode::create();
        engine::Watch<HuoDongUiLayer> watch(this);
        // The test on opened_ keeps a second window from opening over the first. The watch covers
        // a tap that arrives after the layer has gone.
        row->setOpener([watch](int opened) {
            if (HuoDongUiLayer* self = watch.get(); self && self->opened_ == -1) self->onHuodong(opened);
        });
        // The y axis points up, so rows stack from the foot: three of them stand at 0, 125 and
        // 250, and the container becomes 375 high.
        row->setPosition(0, total);
        row->setData(type);
        row->showTiShi(dots_[static_cast<std::size_t>(type)]);
        total += row->contentSize().height;
        container->addChild(row);
        rows_.push_back(row.get());
    }
    // The size has to be set before the offset below is asked for, since that offset is worked out
    // from it.
    container->setContentSize({HDItemNode::kWidth, total});
    // Every rebuild shows the list from its top, where the highest type stands.
    container->setPosition(container->position().x, iconView_->minContainerOffset().y);
}

void HuoDongUiLayer::selectTab(bool activities) {
    // One view is shown and the other parked, and the tab of the shown view is disabled so that it
    // cannot be chosen again. Any event window is closed last, as it would cover the view.
    placeX(iconView_, activities ? kShownX : kParkedX);
    placeX(noticeView_, activities ? kParkedX : kShownX);
    if (engine::Node* tabs = child(kTabs)) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(tabs->getChildByTag(kTabActivities)))
            item->setEnabled(!activities);
        if (auto* item = dynamic_cast<engine::MenuItem*>(tabs->getChildByTag(kTabNotice))) item->setEnabled(activities);
    }
    closeOpened();
}

void HuoDongUiLayer::closeOpened() {
    if (opened_ == -1) return;
    const int tag = opened_;
    // Cleared before the window closes, so that a call back into this layer during closing finds
    // nothing left to close.
    opened_ = -1;
    if (UiMger::getInstance().isopenui(tag)) UiMger::getInstance().closeui(tag);
}

void HuoDongUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagHuoDongUi); }
void HuoDongUiLayer::onHuoDongBtn(engine::Node*) { selectTab(true); }
void HuoDongUiLayer::onGongGaoBtn(engine::Node*) { selectTab(false); }

void HuoDongUiLayer::ShowUi(int mode, bool flag) {
    if (mode != 1 && mode != 2) return;
    // Mode 2 reads the flag the other way round: mode 1 with true and mode 2 with false both show
    // the list. Unlike selectTab, this leaves the tabs' enabled state alone.
    const bool list = mode == 1 ? flag : !flag;
    placeX(iconView_, list ? kShownX : kParkedX);
    placeX(noticeView_, list ? kParkedX : kShownX);
    closeOpened();
}

bool HuoDongUiLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    // Taken at the start because the enter button may open a window before the touch ends. In that
    // case this stays false while opened_ is already set, and touchEnded leaves the new window
    // open.
    openAtTouch_ = opened_ != -1;
    return true;
}

void HuoDongUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A move of 6 across and 8 up is exactly 10 and still counts as a tap; anything longer is a
    // drag.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;  // a scroll
    if (opened_ == -1) {
        // Rows scrolled out of the list take no touch.
        if (!iconView_ || iconView_->position().x != kShownX || !UiTools::isTouchOnNodeContent(iconView_, touch, false))
            return;
        // Loops over a copy, since onHuodong runs code outside this loop that could change rows_.
        // The first hit ends the search.
        for (HDItemNode* row : std::vector<HDItemNode*>(rows_))
            if (UiTools::isTouchOnNodeContent(row, touch, false)) {
                onHuodong(row->type());
                return;
            }
        return;
    }
    if (!openAtTouch_) return;  // the enter button opened the window with this very touch
    UiMger& screens = UiMger::getInstance();
    engine::Node* window = screens.isopenui(opened_) ? screens.getUiNode<engine::Node>(opened_) : nullptr;
    if (!window || !window->isVisible()) return;
    // A tap on the banner is the way back: ShowUi brings the list into view and closes the window.
    if (engine::Node* banner = ui::findByTag(window, kEventBanner);
        banner && UiTools::isTouchOnNodeContent(banner, touch, false))
        ShowUi(1, true);
}

void HuoDongUiLayer::onHuodong(int type) {
    if (!validType(type)) return;
    const int tag = activityWindowTag(type);
    if (!UiMger::getInstance().getUI(tag)) return;  // an event whose window this build does not have
    // The window has to be open before setTime is called, because setTime skips windows that are
    // not open and visible. Both views are parked, as the event window takes their place on the
    // panel.
    UiMger::getInstance().openui(tag);
    opened_ = tag;
    placeX(iconView_, kParkedX);
    placeX(noticeView_, kParkedX);
    HuoDongUi::setTime(static_cast<ActiviteType>(type),
                       HuoDongMgr::getInstance()->getHDTime(static_cast<ActiviteType>(type)));
}

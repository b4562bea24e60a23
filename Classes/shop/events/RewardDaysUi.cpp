/*
 * Builds two reward windows, one counting days and one counting levels, from tables held by the
 * activity manager. Both use the same scene files and the same row and layer code; they differ in
 * table, banner, caption texts and the sums that turn a festival id into a row. Loading a layer
 * runs fill, which reads a row scene per entry and stacks the rows in a scroll list. A row's
 * button sends its festival id, and the claim news comes back through the facade to markClaimed,
 * which finds the row by its step id and marks it spent.
 */
#include "shop/events/RewardDaysUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "shop/events/HuoDongUi.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>

namespace {

enum LayerChild { kBanner = 0, kScroll = 1, kListArea = 2 };
// Rewards use the consecutive tags 2, 3 and 4, which onSceneLoaded and setRewards reach by
// counting up from the first. The name label sits inside each reward icon, not in the row.
enum RowChild { kCaption = 0, kClaimButton = 1, kFirstReward = 2, kNameLabel = 50 };
enum State { kNotEarned = 0, kClaimable = 1, kClaimed = 2 };

// The lower number is served first: the list, then the layer, then the row buttons. The layer has
// to come before the buttons so that touchBegan can stop a touch on one that is scrolled out of
// view.
constexpr int kRowButtonPriority = -2, kLayerPriority = -3, kScrollPriority = -4;
constexpr float kTapSlop = 10;
constexpr unsigned kDiamondsItem = 1;
constexpr int kTipSize = 16;
constexpr const char* kTipColour = "00ff00";
constexpr const char* kRewardBack = "util_itemIconBack_a";
constexpr int kCaptionSize = 16;
constexpr const char* kCaptionColour = "e8c170";
constexpr int kNameSize = 12;
constexpr int kAlignLeft = 0, kAlignCentre = 1;
constexpr const char* kNameColour = "f4ecd8";

constexpr int kTextDayBefore = 100165, kTextDayAfter = 100166;
constexpr int kTextLevelBefore = 100194, kTextLevelAfter = 100195;
// Festival 30003 gives text 60094 here, and festival 10001 gives 60080 with the offset below.
constexpr int kTipConsecutiveOffset = 30091;  // text of a claimed day: its festival id + this
constexpr int kTipFirstThreeOffset = 50079;
constexpr int kConsecutiveBase = 30000;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string artFolder() { return CFGReader::instance().get_profile_string("Art", "HuoDong", ""); }
std::string uiFolder() { return CFGReader::instance().get_profile_string("Art", "UI", ""); }

template <class Row>
engine::Ref<Row> readRow() {
    // Both row types come from the same scene file; binding its root class name to the Row loader
    // decides which type is built. The cast gives null if the root is something else, and fill
    // tests for that.
    engine::SceneReader reader({{"firstthreeDaysItem", zunoLoader<Row>::loader()},
                                {"SpriteButton", SpriteButtonLoader::loader()},
                                {"ItemNode", ItemNodeLoader::loader()}});
    engine::Ref<engine::Node> root = reader.read(uiFolder() + "firstthreeDaysItem.ccbi");
    return engine::Ref<Row>(dynamic_cast<Row*>(root.get()));
}

// Scene files mark where a rich-text label goes with a plain node of the label's tag; the label takes its place.
void adoptLabel(engine::Node* parent, int tag, int alignment) {
    if (!parent) return;
    engine::Node* place = parent->getChildByTag(tag);
    // Skips a place that already holds a rich-text label, so running this twice on a node does no
    // harm.
    if (!place || dynamic_cast<HtmlLabel*>(place)) return;
    engine::Ref<HtmlLabel> label = HtmlLabel::create();
    label->setAnchorPoint(place->anchorPoint());
    label->setPosition(place->position());
    label->setPreferredSize({place->contentSize().width, 0});
    label->setAlignment(alignment);
    // Read before the place is removed, because removal may destroy the node. After that only
    // copied values are used.
    const int z = place->zOrder();
    place->removeFromParent();
    parent->addChild(label, z, tag);
}

}  // namespace

// ---- rows

void RewardDayRow::onSceneLoaded() {
    // The labels have to be in place before the row gets its data: setCaption and setItem look for
    // them by tag, and a plain placeholder fails their casts.
    adoptLabel(this, kCaption, kAlignLeft);
    for (int tag = kFirstReward; tag < kFirstReward + 3; ++tag)
        adoptLabel(getChildByTag(tag), kNameLabel, kAlignCentre);
    if (auto* button = dynamic_cast<SpriteButton*>(getChildByTag(kClaimButton)))
        button->clicked.connect(this, &RewardDayRow::onControlBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kRowButtonPriority);
    // Gives the row a defined look before its entry is known; fill then sets the real state.
    setState(initialState());
}

void RewardDayRow::setState(int state) {
    auto* button = dynamic_cast<SpriteButton*>(getChildByTag(kClaimButton));
    if (!button) return;
    const char* frame = nullptr;
    switch (state) {
        case kNotEarned:
            frame = "huodongui_3_l02";
            break;
        case kClaimable:
            frame = "huodongui_3_l01";
            break;
        case kClaimed:
            frame = "huodongui_3_l03";
            break;
        default:
            // An unknown state changes nothing, so the row keeps its previous look and state_.
            return;
    }
    state_ = state;
    if (engine::SpriteFrame* look = engine::FrameCache::instance().get(frame)) button->setFrame(look);
    // Only a claimable row accepts taps, which keeps onControlBtn from sending a request for a
    // reward that is unearned or already taken.
    button->setEnabled(state == kClaimable);
}

bool RewardDayRow::isTouchBtn(const engine::Touch& touch) const {
    const engine::Node* button = getChildByTag(kClaimButton);
    return button && UiTools::isTouchOnNodeContent(button, touch, false);
}

void RewardDayRow::setItem(int tag, int itemId, int count) {
    auto* icon = dynamic_cast<ItemNode*>(getChildByTag(tag));
    if (!icon) {
        engine::log::error("a reward row lacks its item icon {}", tag);
        return;
    }
    // Item id 0 marks an unused reward slot, so a row with fewer than three rewards hides the
    // rest.
    if (itemId == 0) {
        icon->setVisible(false);
        return;
    }
    icon->setVisible(true);
    const auto id = static_cast<unsigned>(itemId);
    icon->setData(id);
    icon->setBackFrame(kRewardBack);
    // A negative count becomes 0 before the cast, since as an unsigned number it would turn into a
    // huge amount.
    const auto amount = static_cast<unsigned>(count < 0 ? 0 : count);
    // Diamonds carry their amount in the name below the icon, as the name followed by *50 for
    // fifty. Other items show it on the icon, and only when it is more than one.
    if (id != kDiamondsItem) icon->setNum(amount, amount > 1);
    auto* name = dynamic_cast<HtmlLabel*>(icon->getChildByTag(kNameLabel));
    if (!name) {
        engine::log::error("a reward icon lacks its name label");
        return;
    }
    std::string caption = BackpackMager::getInstance()->getItemTypeDate(id).name;
    if (id == kDiamondsItem) caption = FormatStr("%s*%u", caption, amount);
    name->setMarkup(UiTools::getHLStr(HtmlLabel::convertLessSign(caption), kNameSize, kNameColour));
}

void RewardDayRow::setCaption(int before, int number, int after) {
    if (auto* label = dynamic_cast<engine::RichLabel*>(getChildByTag(kCaption)))
        label->setMarkup(
            UiTools::getHLStr(text(before) + std::to_string(number) + text(after), kCaptionSize, kCaptionColour));
}

void RewardDayRow::setRewards(int id, int item1, int num1, int item2, int num2, int item3, int num3) {
    // The step id is the key that rowOf searches by when a claim is confirmed, so it has to be the
    // table row's id and not the festival id.
    step_ = id;
    setItem(kFirstReward, item1, num1);
    setItem(kFirstReward + 1, item2, num2);
    setItem(kFirstReward + 2, item3, num3);
}

// Sends the festival id that fill stored in the row. The look does not change here but in
// markClaimed, once the claim news arrives.
void RewardDayRow::onControlBtn(SpriteButton*) { HuoDongMgr::getInstance()->sendGetGift(festival_); }

engine::Ref<continuePayUiItem> continuePayUiItem::openui() { return readRow<continuePayUiItem>(); }
// The table id does double duty: it is the step that a claim is matched against and the day number
// in the caption.
void continuePayUiItem::setData(const _huodongNode& row) {
    setRewards(row.id, row.item1, row.num1, row.item2, row.num2, row.item3, row.num3);
    setDays(row.id);
}
void continuePayUiItem::setDays(int day) { setCaption(kTextDayBefore, day, kTextDayAfter); }

engine::Ref<firstthreeDaysItem> firstthreeDaysItem::openui() { return readRow<firstthreeDaysItem>(); }
// Here the same id is shown as a level.
void firstthreeDaysItem::setData(const _huodongNode2& row) {
    setRewards(row.id, row.item1, row.num1, row.item2, row.num2, row.item3, row.num3);
    setLv(row.id);
}
void firstthreeDaysItem::setLv(int level) { setCaption(kTextLevelBefore, level, kTextLevelAfter); }

// ---- layers

void RewardDaysLayer::build(const char* banner) {
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(kBanner))) {
        picture->initWithFile(artFolder() + banner + ".png");  // the scene file anchors it
    } else {
        engine::log::error("a reward window lacks its banner");
    }
    // Without a list scroll_ stays null, and addRow and finishList then do nothing; the window
    // opens with its banner alone.
    scroll_ = dynamic_cast<engine::ScrollView*>(getChildByTag(kScroll));
    if (!scroll_) {
        engine::log::error("a reward window lacks its list");
        return;
    }
    scroll_->setContainer(engine::Node::create());
    scroll_->setTouchPriority(kScrollPriority);
}

void RewardDaysLayer::addRow(const engine::Ref<RewardDayRow>& row) {
    if (!row || !scroll_) return;
    // Each row goes on top of the ones before it, with total_ as the running height. The container
    // holds the row, and rows_ keeps a plain pointer for lookups and touch tests.
    row->setPosition(0, total_);
    total_ += row->contentSize().height;
    scroll_->container()->addChild(row);
    rows_.push_back(row.get());
}

void RewardDaysLayer::finishList() {
    if (!scroll_) return;
    // The content height has to be set before minContainerOffset is asked for, as the offset
    // depends on it. Using that offset opens the list at its top.
    scroll_->container()->setContentSize({scroll_->viewSize().width, total_});
    scroll_->container()->setPosition(0, scroll_->minContainerOffset().y);
}

RewardDayRow* RewardDaysLayer::rowOf(int stepId) const {
    for (RewardDayRow* row : rows_)
        if (row->stepId() == stepId) return row;
    return nullptr;
}

void RewardDaysLayer::markClaimed(int stepId, int tipText) {
    // A claim for a step that is not listed shows neither a new state nor a tip.
    RewardDayRow* row = rowOf(stepId);
    if (!row) return;
    row->setState(kClaimed);
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(tipText), kTipSize, kTipColour));
}

void RewardDaysLayer::onEnter() {
    engine::Layer::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void RewardDaysLayer::onExit() {
    // The handlers hold a pointer to this layer, so they are removed before it leaves the scene.
    clearTouchHandler();
    engine::Layer::onExit();
}

bool RewardDaysLayer::touchBegan(engine::Touch& touch) {
    touchStart_ = touch.location;
    const engine::Node* area = getChildByTag(kListArea);
    // Returning false passes the touch on. Accepting it here would keep it from the row buttons,
    // which come after the layer.
    if (area && UiTools::isTouchOnNodeContent(area, touch, false)) return false;  // the rows and the list take it
    // A button scrolled out of the list is dead: its touch stops here. The banner's tap is the activity centre's.
    for (RewardDayRow* row : rows_)
        if (row->isTouchBtn(touch)) return true;
    return false;
}

void RewardDaysLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // Reached only for touches that touchBegan accepted, those that began on a row button outside
    // the list area. A short tap that ends on the banner leads back to the centre's list, which
    // also closes this window.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    const engine::Node* banner = getChildByTag(kBanner);
    if (banner && UiTools::isTouchOnNodeContent(banner, touch, false)) HuoDongUi::ShowUi(1, true);
}

template <class Row, class Entry>
void RewardDaysLayer::fill(const char* banner, const std::vector<Entry>& table) {
    build(banner);
    // Walks the table backwards because addRow stacks upwards: the last entry lands at the foot
    // and the first one at the top.
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
        engine::Ref<Row> row = Row::openui();
        if (!row) {
            engine::log::error("a reward row could not be built");
            // Every row comes from the same scene file, so a failure would repeat for the rest.
            // The rows built so far are still laid out by finishList.
            break;
        }
        row->setData(*entry);
        row->setFestival(entry->serverId);
        // Set after the data, replacing the state the row took on loading. An entry with an
        // unknown state keeps that earlier one.
        row->setState(entry->state);
        addRow(row);
    }
    finishList();
}

void continuePayUiLayer::onSceneLoaded() {
    fill<continuePayUiItem>("HuoDong_LianXuChongZhi", HuoDongMgr::getInstance()->continuePayRows);
}

void continuePayUiLayer::GetGift(int festivalId) {
    // Festival ids run from the base by day: 30003 is day 3, so it marks the row with step id 3.
    markClaimed(festivalId - kConsecutiveBase, festivalId + kTipConsecutiveOffset);
}

void firstthreeDaysUiLayer::onSceneLoaded() {
    fill<firstthreeDaysItem>("HuoDong_KaiFu3Tian", HuoDongMgr::getInstance()->firstThreeRows);
}

void firstthreeDaysUiLayer::GetGift(int festivalId) {
    // The steps lie five levels apart: festival 10000 gives 5 and 10001 gives 10, which are the
    // ids the rows hold.
    markClaimed(5 * festivalId - 49995, festivalId + kTipFirstThreeOffset);
}

// ---- facades

continuePayUi::continuePayUi() {
    // Connected with the facade, so the news is heard even while the window is closed; GetGift
    // then finds no layer and drops it. Rows built later take their state from the manager's
    // table.
    HuoDongMgr::getInstance()->news.consecutiveClaimed.connect(this, &continuePayUi::onClaimed);
}
engine::Ref<engine::Node> continuePayUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("huodongui_0",
                                                {{"huodongui_0", zunoLoader<continuePayUiLayer>::loader()}}, sheets());
}
void continuePayUi::GetGift(int festivalId) {
    if (auto* layer = UiMger::getInstance().getUiNode<continuePayUiLayer>(kTagContinuePayUi))
        layer->GetGift(festivalId);
}

firstthreeDaysUi::firstthreeDaysUi() {
    HuoDongMgr::getInstance()->news.firstThreeClaimed.connect(this, &firstthreeDaysUi::onClaimed);
}
engine::Ref<engine::Node> firstthreeDaysUi::openUi() {
    // The two windows share a scene file; the loader name picks the layer.
    return UiMger::getInstance().readUiFromCCBI(
        "huodongui_0", {{"huodongui_0", zunoLoader<firstthreeDaysUiLayer>::loader()}}, sheets());
}
void firstthreeDaysUi::GetGift(int festivalId) {
    // Asks for this window's tag and layer type, so a claim for one reward window cannot mark a
    // row in the other, although both share a scene file.
    if (auto* layer = UiMger::getInstance().getUiNode<firstthreeDaysUiLayer>(kTagFirstThreeDaysUi))
        layer->GetGift(festivalId);
}

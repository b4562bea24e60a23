/*
 * Builds the rankings panel from two scenes, one for the panel and one for each row, and fills the
 * rows from RankingMgr. On loading, the layer adds a row per ranking, shows what the manager
 * already holds and then requests each ranking anew. Replies come back through
 * RankUi::setTypeData, which looks up the open layer by its tag and does nothing when there is
 * none. A row needs its type before its data, because the type picks its texts and title. Taps on
 * heads are handled by the layer, while a row's look button opens the full list.
 */
#include "social/ranks/RankUi.h"

#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "items/roleLookUi.h"
#include "social/ranks/RankLookUi.h"
#include "social/ranks/RankingMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <array>
#include <cmath>

namespace {
enum LayerChild { kList = 0, kListArea = 1, kCaption = 2 };
// These tags must match the children in the row's scene. A child that is absent or of another
// class fails the cast and is skipped, so a wrong number shows up only as a part that never
// changes.
enum RowChild { kHead = 0, kIcon = 1, kName = 2, kValue = 3, kLook = 4, kTitle = 5 };

// The layer sits at -2, the list at -3 and the row buttons at -1. The layer is asked before the
// buttons, so it has to decline a touch meant for one of them.
constexpr int kLayerPriority = -2, kMenuPriority = -3;
constexpr float kTapSlop = 10;
constexpr int kUiTextCaption = 1198;
constexpr engine::Color3 kValueColour{112, 112, 197};
constexpr engine::Color3 kNameColour{183, 169, 123};

struct RankLook {
    const char* icon;
    int namePrefix;
    int valuePrefix;
    const char* title;  // of the first place; the arena's depends on sex
};
// Indexed by rankType, so the order must follow the enum. A new ranking needs its entry here too:
// a shorter list still compiles and leaves null names and zero text ids at the end.
constexpr std::array<RankLook, kRankTypeCount> kLooks{{{"rankui_levels", 100386, 100384, "ch02"},
                                                       {"rankui_jingji", 100387, 100385, nullptr},
                                                       {"rankui_zhanli", 100388, 100385, "ch03"},
                                                       {"rankui_zhanshi", 100389, 100385, "ch09"},
                                                       {"rankui_fashi", 100390, 100385, "ch04"},
                                                       {"rankui_gongshou", 100391, 100385, "ch01"}}};

// For the arena, sex 0 gives ch07 and sex 1 gives ch06; any other value gives null, and setData
// then hides the title.
const char* firstPlaceTitle(rankType type, int sex) {
    if (type == kRankArena) return sex == 0 ? "ch07" : sex == 1 ? "ch06" : nullptr;
    return kLooks[static_cast<size_t>(type)].title;
}

// A profession ranking of another profession has no own place to show.
bool ownProfession(rankType type) {
    // With profession 2 the mage ranking passes and the warrior and archer ones do not. Levels,
    // arena and power pass for every profession.
    const int profession = roleMger::getInstance()->getAtrr(kAttrProfession);
    if (type == kRankWarrior) return profession == 1;
    if (type == kRankMage) return profession == 2;
    if (type == kRankArcher) return profession == 3;
    return true;
}
}  // namespace

// ---- a row

engine::Ref<RankItemUi> RankItemUi::openUi() {
    std::set<std::string> sheets;
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "rankItemui",
        {{"RankItemUi", zunoLoader<RankItemUi>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}}, sheets);
    // The result is empty when the scene's root is not a RankItemUi, which addItem checks. The new
    // reference is taken while root still holds the node, so the row outlives this function.
    return engine::Ref<RankItemUi>(dynamic_cast<RankItemUi*>(root.get()));
}

void RankItemUi::onSceneLoaded() {
    if (auto* look = dynamic_cast<SpriteButton*>(getChildByTag(kLook)))
        look->clicked.connect(this, &RankItemUi::onLookArrBtn);
    // Only a starting value: addItem later moves the look button to -1 through
    // setBtnTouchPriority.
    UiTools::setAllChildernPriority<SpriteButton>(this, 1);
}

void RankItemUi::setType(rankType type) {
    type_ = type;
    setIndexIcon(kIcon, kLooks[static_cast<size_t>(type)].icon);
}

void RankItemUi::setData(const rankInfo& info) {
    // The copy is kept because a tap on the head later reads the user id and role type from it.
    info_ = info;
    StringMgr& texts = StringMgr::getInstance();
    const RankLook& look = kLooks[static_cast<size_t>(type_)];
    setLable(kValue, texts.getString(look.valuePrefix) + std::to_string(info.value), kValueColour);
    // An empty first place has no look of its own: it shows the common head.
    if (engine::SpriteFrame* frame = getRoleIcon(info.roleType, info.sex, roleCareer2ToType(info.career), 1))
        if (auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead))) head->setFrame(frame);
    setLable(kName, texts.getString(look.namePrefix) + info.name, kNameColour);
    // The title shows only for rank 1 with a frame that can be found. The default row of an empty
    // ranking has rank 0, so a title left from earlier data is hidden again.
    auto* title = dynamic_cast<engine::Sprite*>(getChildByTag(kTitle));
    if (!title) return;
    const char* name = info.rank == 1 ? firstPlaceTitle(type_, info.sex) : nullptr;
    engine::SpriteFrame* frame = name ? UiTools::GetFrameByName(name, "ch") : nullptr;
    if (frame) title->setFrame(frame);
    title->setVisible(frame != nullptr);
}

void RankItemUi::setLable(int tag, const std::string& text, engine::Color3 colour) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) {
        label->setString(text);  // a label, not markup: a name shows as it is
        label->setColor(colour);
    }
}

void RankItemUi::setIndexIcon(int tag, const std::string& frame) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
    // The frame is looked up first, so an unknown name leaves the current picture in place.
    if (sprite && engine::FrameCache::instance().get(frame)) sprite->setFrameName(frame);
}

void RankItemUi::setBtnTouchPriority(int priority) {
    if (auto* look = dynamic_cast<SpriteButton*>(getChildByTag(kLook))) look->setTouchPriority(priority);
}

bool RankItemUi::isBtnTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kLook), touch, false);
}

bool RankItemUi::onTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kHead), touch, false);
}

// Opens the full list with the own place known so far, then requests the ranking again; the reply
// ends in RankLookUi::updataData. A player of profession 1 who opens the mage or archer list gets
// showMyRank(false).
void RankItemUi::onLookArrBtn(SpriteButton*) {
    UiMger::getInstance().openui(kTagRankLookUi);
    RankLookUi::setType(type_, true);
    RankLookUi::showBack(false);
    RankLookUi::setMyRank(RankingMgr::getInstance()->myRankOf(type_));
    if (!ownProfession(type_)) RankLookUi::showMyRank(false);
    RankingMgr::getInstance()->sendRankList(type_);
}

// ---- the facade

engine::Ref<engine::Node> RankUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("rankui",
                                                {{"RankUiLayer", zunoLoader<RankUiLayer>::loader()},
                                                 {"RankItemUi", zunoLoader<RankItemUi>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()}},
                                                sheets());
}

void RankUi::setTypeData(rankType type, const rankInfo& info) {
    if (auto* layer = UiMger::getInstance().getUiNode<RankUiLayer>(kTagRankUi)) layer->setTypeData(type, info);
}

// ---- the layer

void RankUiLayer::onLoaded() {
    onSelector("onCloseBtn", &RankUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    listView_ = dynamic_cast<engine::ScrollView*>(ui::findByTag(this, kList));
    if (listView_) {
        listView_->setContainer(engine::Node::create());
        listView_->setTouchPriority(kLayerPriority - 1);
    }
    // Runs backwards because updateHeight places later rows higher: the archers, added first, end
    // at the bottom and the levels at the top.
    for (int t = kRankTypeCount - 1; t >= 0; --t) addItem(static_cast<rankType>(t));
    RankingMgr* ranks = RankingMgr::getInstance();
    for (int t = 0; t < kRankTypeCount; ++t) {
        // Stored data goes in before the request, so a reopened panel is filled at once and keeps
        // its rows if the request fails. The rows must already exist, as setTypeData only updates
        // those it finds.
        setTypeData(static_cast<rankType>(t), ranks->getRankOen(static_cast<rankType>(t)));
        ranks->sendRankList(static_cast<rankType>(t));
    }
    UiTools::setLableStr(ui::findByTag(this, kCaption), StringMgr::getInstance().getString2(kUiTextCaption));
}

void RankUiLayer::onEnter() {
    ui::Screen<RankUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         touchStart_ = t.location;
                         // Rows scrolled out of the list area still have a position. A touch
                         // outside the area is therefore claimed before any row's button is
                         // tested.
                         if (!UiTools::isTouchOnNodeContent(ui::findByTag(this, kListArea), t, false)) return true;
                         for (RankItemUi* row : rows_)
                             if (row->isBtnTouch(t)) return false;  // the look button takes it
                         return true;
                     },
                     nullptr,
                     [this](engine::Touch& t) {
                         // Tells a tap from a scroll by the distance between start and end. A move
                         // of 6 across and 8 up is exactly 10 and still counts as a tap; 9 and 9,
                         // about 12.7, does not.
                         if (std::hypot(t.location.x - touchStart_.x, t.location.y - touchStart_.y) > kTapSlop) return;
                         if (!UiTools::isTouchOnNodeContent(ui::findByTag(this, kListArea), t, false)) return;
                         for (RankItemUi* row : rows_) {
                             if (!row->onTouch(t)) continue;
                             // A ranking without a first place has nobody to look up.
                             if (!row->info().userId.empty())
                                 roleLookUi::openFor(row->info().roleType, row->info().userId, touchPriority());
                             return;
                         }
                     },
                     nullptr});
}

void RankUiLayer::addItem(rankType type) {
    engine::Ref<RankItemUi> row = RankItemUi::openUi();
    if (!row || !listView_) return;
    row->setBtnTouchPriority(kLayerPriority + 1);
    row->setType(type);
    // The tag carries the ranking, and setTypeData finds the row by it.
    row->setTag(type);
    listView_->container()->addChild(row);
    // The container owns the row; rows_ keeps plain pointers, valid only as long as the rows stay
    // in the container.
    rows_.push_back(row.get());
    updateHeight();
}

void RankUiLayer::updateHeight() {
    if (!listView_) return;
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setPosition(0, static_cast<float>(i + 1) * RankItemUi::get_Height());
    // Six rows of 120 make a height of 720. Row i stands at (i + 1) * 120, so the last one added
    // lies at the upper edge, and the offset set next brings that end into view.
    listView_->container()->setContentSize(
        {listView_->viewSize().width, static_cast<float>(rows_.size()) * RankItemUi::get_Height()});
    listView_->setContentOffset(listView_->minContainerOffset());
}

void RankUiLayer::setTypeData(rankType type, const rankInfo& info) {
    for (RankItemUi* row : rows_)
        if (row->tag() == type) row->setData(info);
}

void RankUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRankUi); }

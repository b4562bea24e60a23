/*
 * Draws one ranking at a time from the lists that RankingMgr holds. setType picks the ranking and
 * its heading, and updataData rebuilds all rows, the player's own place and the scroll area from
 * the manager's list. A tap on a row's head opens that player's details, and a like goes out from
 * the row but its reply comes back to the layer, which updates the coins and the matching row's
 * count. Plain row pointers are kept beside the container that owns the rows, so both are always
 * emptied together.
 */
#include "social/ranks/RankLookUi.h"

#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "items/roleLookUi.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "social/ranks/RankingMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <array>
#include <cmath>

namespace {
enum LayerChild { kPanel = 0, kBack = 3 };
enum PanelChild { kTitlePicture = 0, kCaption = 1, kList = 2, kListArea = 3, kMyRankPlace = 4 };
enum RowChild { kHead = 0, kLevel = 1, kPlaceBadge = 3, kInfoPlace = 4, kLike = 5, kLikes = 6, kTitle = 7, kBadge = 8 };

constexpr int kCmdLike = 1018;
constexpr float kWaitSeconds = 15;
// Lower numbers are served first, so the buttons and the list at -5 get a touch before the layer
// at -4.
constexpr int kLayerPriority = -4, kMenuPriority = -5;
constexpr float kTapSlop = 10;
constexpr float kInfoSpacing = 8;
constexpr int kFontSize = 14, kMyRankSize = 16;
constexpr int kUiTextCaption = 1196, kUiTextMyRank = 1197;
constexpr int kTextNotRanked = 100376, kTextName = 100383, kTextRank = 60001, kTextLiked = 30021;
constexpr int kCoinsPerLevel = 3000;
constexpr engine::Vec2 kBadgePosition{71, -11};  // on the head frame's corner: the row hangs below its origin
constexpr float kBadgeScale = 0.9f;

// This table and the two below are indexed by rankType, so their order has to follow the enum's,
// and a new ranking needs an entry in each.
constexpr std::array<int, kRankTypeCount> kValueCaption{100377, 100378, 100379, 100378, 100381, 100382};
constexpr std::array<const char*, kRankTypeCount> kPanelTitle{"rank_levels_title",   "rankui_jingji_title",
                                                              "rankui_zhanli_title", "rankui_zhanshi_title",
                                                              "rankui_fashi_title",  "rankui_gongshou_title"};
constexpr std::array<const char*, kRankTypeCount> kFirstTitle{"ch02", nullptr, "ch03", "ch09", "ch04", "ch01"};
// The like "Type" the server expects, by ranking; the profession rankings are never liked.
constexpr std::array<int, 3> kLikeType{0, 2, 1};

// Also guards kLikeType, which has only three entries: onZan asks here before it uses the type as
// an index.
bool likeable(rankType type) { return type == kRankLevels || type == kRankArena || type == kRankPower; }

std::string hl(const std::string& text, const char* colour) { return UiTools::getHLStr(text, kFontSize, colour); }

// Gives the title picture's name, or null for none. In the arena places 1 to 20 have one, chosen
// by sex: place 7 with sex 1 gives "ch05", place 21 gives null. In the other rankings only the
// first place has one.
const char* titleFor(rankType type, const rankInfo& row) {
    if (type == kRankArena) {
        if (row.rank < 1 || row.rank > 20) return nullptr;
        return row.sex == 0 ? "ch08" : row.sex == 1 ? "ch05" : nullptr;
    }
    return row.rank == 1 ? kFirstTitle[static_cast<size_t>(type)] : nullptr;
}
}  // namespace

// ---- a row

engine::Ref<RankLookItemUi> RankLookItemUi::open() {
    std::set<std::string> sheets;
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "rankLookItem",
        {{"RankLookItemUi", zunoLoader<RankLookItemUi>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets);
    // Null when the scene's root is missing or is no row; updataData skips such an entry.
    return engine::Ref<RankLookItemUi>(dynamic_cast<RankLookItemUi*>(root.get()));
}

void RankLookItemUi::onSceneLoaded() {
    if (engine::Node* place = getChildByTag(kInfoPlace)) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
        label->setLineSpacing(kInfoSpacing);
        // The row owns the label as a child, and this plain pointer serves setdata, which leaves
        // the text out when it is null.
        infoLabel_ = label.get();
        addChild(label);
    }
    if (auto* like = dynamic_cast<SpriteButton*>(getChildByTag(kLike)))
        like->clicked.connect(this, &RankLookItemUi::onZan);
    // Rows are made after the layer has set its own priorities, so each has to set its buttons
    // itself.
    UiTools::setAllChildernPriority<SpriteButton>(this, kMenuPriority);
}

// Fills the whole row from one record and keeps a copy, which the like button and the tap on the
// head read later. Calling it again on the same row is allowed for: pictures are hidden or removed
// when the new record doesn't have them.
void RankLookItemUi::setdata(rankType type, const rankInfo& row) {
    type_ = type;
    info_ = row;
    setLabel(kLevel, FormatStr("Lv.%d", row.level));
    // Only the first three places of a likeable ranking show the button and its count; at place 4
    // both are hidden.
    showZanBtn(likeable(type) && row.rank <= 3);
    StringMgr& texts = StringMgr::getInstance();
    if (infoLabel_) {
        infoLabel_->setMarkup(hl(texts.getString(kTextName), "b7a97b") +
                              hl(HtmlLabel::convertLessSign(row.name), "b7a97b") + "<br/>" +
                              hl(texts.getString(kTextRank), "7070c5") + hl(std::to_string(row.rank), "7070c5") +
                              "<br/>" + hl(texts.getString(kValueCaption[static_cast<size_t>(type)]), "7070c5") +
                              hl(std::to_string(row.value), "7070c5"));
    }
    setRankSprit(row.rank);
    setZanNum(row.likes);
    auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead));
    if (engine::SpriteFrame* frame = getRoleIcon(row.roleType, row.sex, roleCareer2ToType(row.career), 1);
        frame && head)
        head->setFrame(frame);
    const char* title = titleFor(type, row);
    // Null hides the title. updataData may replace it afterwards for the arena's best.
    setTilte(title ? UiTools::GetFrameByName(title, "ch") : nullptr);
    if (row.extraBadge) {
        auto* badge = dynamic_cast<engine::Sprite*>(getChildByTag(kBadge));
        // The sprite isn't there until a record needs it. It is added under its own tag, so a
        // second call finds it and doesn't stack another.
        if (!badge) {
            engine::Ref<engine::Sprite> made = engine::Sprite::create();
            made->setPosition(kBadgePosition);
            made->setScale(kBadgeScale);
            addChild(made, 0, kBadge);
            badge = made.get();
        }
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName("chx", "ch")) badge->setFrame(frame);
    } else if (engine::Node* badge = getChildByTag(kBadge)) {
        // A record without the badge must take away the one an earlier record left on this row.
        badge->removeFromParent();
    }
}

void RankLookItemUi::setLabel(int tag, const std::string& text) { UiTools::setLableStr(getChildByTag(tag), text); }

void RankLookItemUi::setRankSprit(int place) {
    // The sheet draws "rankui_NumberThree" as the second place and "rankui_NumberTwo" as the third.
    static constexpr std::array<const char*, 3> kBadges{"rankui_NumberOne", "rankui_NumberThree", "rankui_NumberTwo"};
    auto* badge = dynamic_cast<engine::Sprite*>(getChildByTag(kPlaceBadge));
    if (!badge) return;
    // The range is checked before place - 1 is used as an index: place 3 reads entry 2, while 0 or
    // 4 only hides the badge.
    if (place >= 1 && place <= 3 && engine::FrameCache::instance().get(kBadges[static_cast<size_t>(place - 1)])) {
        badge->setFrameName(kBadges[static_cast<size_t>(place - 1)]);
        badge->setVisible(true);
    } else {
        badge->setVisible(false);
    }
}

void RankLookItemUi::setZanNum(int likes) { setLabel(kLikes, FormatStr("%d", likes)); }

void RankLookItemUi::showZanBtn(bool shown) {
    if (engine::Node* like = getChildByTag(kLike)) like->setVisible(shown);
    if (engine::Node* count = getChildByTag(kLikes)) count->setVisible(shown);
}

// A null frame hides the title and a real one shows it, so no separate call for the visibility is
// needed.
void RankLookItemUi::setTilte(engine::SpriteFrame* frame) {
    auto* title = dynamic_cast<engine::Sprite*>(getChildByTag(kTitle));
    if (!title) return;
    if (frame) title->setFrame(frame);
    title->setVisible(frame != nullptr);
}

bool RankLookItemUi::onTouch(const engine::Touch& touch) const {
    // Only the head reacts, not the whole row.
    return UiTools::isTouchOnNodeContent(getChildByTag(kHead), touch, false);
}

void RankLookItemUi::onZan(SpriteButton*) {
    if (!likeable(type_)) return;  // a like button scrolled out of the list takes no touch
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("Type", kLikeType[static_cast<size_t>(type_)]);
    CNetWriter::writeString("UserID", info_.userId.c_str());
    HttpUrl::getInstance()->sendMesg(kCmdLike, kWaitSeconds);
}

// ---- the facade

engine::Ref<engine::Node> RankLookUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "ranklookui",
        {{"RankLookUiLayer", zunoLoader<RankLookUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

namespace {
RankLookUiLayer* shown() { return UiMger::getInstance().getUiNode<RankLookUiLayer>(kTagRankLookUi); }
}  // namespace

// Like the other calls of the facade, it has no effect while the window is closed, so callers open
// the window first.
void RankLookUi::setType(rankType type, bool refresh) {
    if (auto* layer = shown()) layer->setType(type, refresh);
}
void RankLookUi::showBack(bool shownFlag) {
    if (auto* layer = shown()) layer->showBack(shownFlag);
}
void RankLookUi::setPosY(float y) {
    if (auto* layer = shown()) layer->setPosY(y);
}
void RankLookUi::showMyRank(bool shownFlag) {
    if (auto* layer = shown()) layer->showMyRank(shownFlag);
}
void RankLookUi::setMyRank(int rank) {
    if (auto* layer = shown()) layer->setMyRank(rank);
}
void RankLookUi::updataData() {
    if (auto* layer = shown()) layer->updataData();
}

// ---- the layer

void RankLookUiLayer::onLoaded() {
    // No ranking is chosen yet. Until setType runs, updataData sees -1 and returns before it can
    // index a table.
    type_ = -1;
    onSelector("onCloseBtn", &RankLookUiLayer::onCloseBtn);
    listen(kCmdLike, &RankLookUiLayer::onGetZan);
    panel_ = getChildByTag(kPanel);
    if (panel_) {
        listView_ = dynamic_cast<engine::ScrollView*>(panel_->getChildByTag(kList));
        if (listView_) {
            // The rows get an empty container of their own, which updataData clears and fills.
            listView_->setContainer(engine::Node::create());
            listView_->setTouchPriority(kMenuPriority);
        }
        UiTools::setLableStr(panel_->getChildByTag(kCaption), StringMgr::getInstance().getString2(kUiTextCaption));
        if (engine::Node* place = panel_->getChildByTag(kMyRankPlace)) {
            engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
            panel_->addChild(label);
            myRankLabel_ = label.get();
        }
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
}

void RankLookUiLayer::onEnter() {
    ui::Screen<RankLookUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         touchStart_ = t.location;
                         return true;
                     },
                     nullptr,
                     [this](engine::Touch& t) {
                         // Rows scrolled out of view still have a position, so the touch has to
                         // end inside the visible list area before any row is asked.
                         if (!panel_ || !UiTools::isTouchOnNodeContent(panel_->getChildByTag(kListArea), t, false))
                             return;
                         // A move of 10 or more is a drag: 6 by 8 gives exactly 10 and opens
                         // nothing.
                         if (std::hypot(t.location.x - touchStart_.x, t.location.y - touchStart_.y) >= kTapSlop) return;
                         for (RankLookItemUi* row : rows_) {
                             if (!row->onTouch(t)) continue;
                             // A record without a user id has nobody to look up. The touch still
                             // ends at this row.
                             if (!row->info().userId.empty())
                                 roleLookUi::openFor(row->info().roleType, row->info().userId, touchPriority());
                             return;
                         }
                     },
                     nullptr});
}

// Switches the heading picture at once, but the rows change only with refresh set. Without it the
// old ranking's rows stay until updataData is called.
void RankLookUiLayer::setType(rankType type, bool refresh) {
    type_ = type;
    if (panel_) {
        auto* title = dynamic_cast<engine::Sprite*>(panel_->getChildByTag(kTitlePicture));
        const char* frame = kPanelTitle[static_cast<size_t>(type)];
        if (title && engine::FrameCache::instance().get(frame)) title->setFrameName(frame);
    }
    if (refresh) updataData();
}

void RankLookUiLayer::showBack(bool shownFlag) {
    if (engine::Node* back = getChildByTag(kBack)) back->setVisible(shownFlag);
}

void RankLookUiLayer::setPosY(float y) {
    if (panel_) panel_->setPosition(panel_->position().x, y);
}

void RankLookUiLayer::showMyRank(bool) {
    if (myRankLabel_) myRankLabel_->setVisible(false);  // the next ranking shows it again
}

void RankLookUiLayer::setMyRank(int rank) {
    if (!myRankLabel_) return;
    StringMgr& texts = StringMgr::getInstance();
    // A negative place stands for a player who isn't ranked and is shown as a text.
    const std::string place = rank < 0 ? texts.getString(kTextNotRanked) : std::to_string(rank);
    myRankLabel_->setMarkup(UiTools::getHLStr(texts.getString2(kUiTextMyRank), kMyRankSize, "ffffff") +
                            UiTools::getHLStr(place, kMyRankSize, "00fe00"));
    // Undoes showMyRank, which hides the label until the next place is set.
    myRankLabel_->setVisible(true);
}

// Rebuilds the list from nothing. It is called again whenever new data arrives or the ranking
// changes, and it asks the manager rather than taking the records as an argument.
void RankLookUiLayer::updataData() {
    if (type_ < 0 || type_ >= kRankTypeCount || !listView_) return;
    const rankType type = static_cast<rankType>(type_);
    RankingMgr* ranks = RankingMgr::getInstance();
    setMyRank(ranks->myRankOf(type));
    engine::Node* container = listView_->container();
    container->removeAllChildren();
    // Removing the children may destroy the rows, so the pointers to them go at once; the touch
    // handler and onGetZan walk this list.
    rows_.clear();
    const std::vector<rankInfo> list = ranks->getRankList(type);
    // The arena's best place of each sex gets the champion's title.
    int best0 = -1, best1 = -1;
    // Relies on the list being sorted best first. The front entry is the best of its sex, and the
    // first later entry of the other sex is the best of that one. With sexes 1, 1, 0 at places 1,
    // 2, 3, best1 is 1 and best0 is 3. If only one sex is listed, the other value stays -1.
    if (type == kRankArena && !list.empty()) {
        const int firstSex = list.front().sex;
        if (firstSex == 0 || firstSex == 1) {
            (firstSex == 0 ? best0 : best1) = list.front().rank;
            for (size_t i = 1; i < list.size(); ++i) {
                if (list[i].sex == 1 - firstSex) {
                    (firstSex == 0 ? best1 : best0) = list[i].rank;
                    break;
                }
            }
        }
    }
    float y = 0;
    // Runs from the last place to the first, because y grows upwards and each row hangs below its
    // position. With three rows of height 100, place 3 is at 100, place 2 at 200 and place 1 at
    // 300, on top.
    for (auto row = list.rbegin(); row != list.rend(); ++row) {
        engine::Ref<RankLookItemUi> item = RankLookItemUi::open();
        // A row that couldn't be made takes up no height, so it leaves no gap.
        if (!item) continue;
        y += RankLookItemUi::getHeight();
        item->setPosition(0, y);
        item->setdata(type, *row);
        container->addChild(item);
        rows_.push_back(item.get());
        // Has to follow setdata, which has just set the ordinary arena title that the champion's
        // replaces.
        if (type == kRankArena) {
            if (row->rank == best0)
                item->setTilte(UiTools::GetFrameByName("ch07", "ch"));
            else if (row->rank == best1)
                item->setTilte(UiTools::GetFrameByName("ch06", "ch"));
        }
    }
    container->setContentSize({listView_->viewSize().width, y});
    // Set after the content size, since the lowest offset follows from it.
    listView_->setContentOffset(listView_->minContainerOffset());
}

// Handles the answer to a like: the new coin total, the liked player's id and that player's new
// like count, read in this order. A refused reply changes nothing.
int RankLookUiLayer::onGetZan(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    roleMger* roles = roleMger::getInstance();
    roles->setAtrr(kAttrCoins, reply->getInt());
    const std::string liked = reply->getString();
    const int likes = reply->getInt();
    // The sum in the tip is worked out here from the player's level, not read from the reply:
    // level 20 gives 20 * 3000 = 60000.
    const std::string tip =
        StringMgr::getInstance().getString(kTextLiked) + std::to_string(roles->getAtrr(kAttrLevel) * kCoinsPerLevel);
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(tip, kFontSize, "00ff00"));
    // The main screen shows values of the role, so it is told to redraw once the coins are stored.
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    for (RankLookItemUi* row : rows_) {
        // The row is found by user id because the list may have been rebuilt since the like was
        // sent. If the player is no longer listed, no count changes.
        if (row->info().userId == liked) {
            row->setZanNum(likes);
            break;
        }
    }
    return 0;
}

void RankLookUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagRankLookUi); }

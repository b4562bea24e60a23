/*
 * Builds the list of opened maps and turns taps on its rows into battles, map changes and chest
 * dialogs. Manager signals reach the facade, which looks up the open layer by tag, so no manager
 * keeps a pointer to a row. The layer keeps plain row pointers while the scroll container owns the
 * rows. With the day's dares spent, a boss tap goes through a ticket: the row stores the pending
 * boss in the map manager, the bag uses the ticket, and a signal leads back to force(). Battle
 * handlers close this screen, so they use the row's fields before that.
 */
#include "battle/MapUi.h"

#include "battle/BattleCommands.h"
#include "battle/BattleHooks.h"
#include "battle/ChestMsgBoxUi.h"
#include "battle/FightingMger.h"
#include "battle/MapMger.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/SystemUi.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxEx.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ScrollView.h"

#include <array>
#include <cmath>

namespace {

enum LayerChild { kTopText = 0, kDareText = 1, kScroll = 2 };
// Tags by which a row finds its children. kChestEffect is also the tag that setChestState gives to
// an emitter it creates, so that later calls find that one again.
enum RowChild {
    kBossArea = 0,
    kPicture = 1,
    kName = 2,
    kLevel = 3,
    kMarker = 4,
    kEnterArea = 6,
    kMedals = 11,
    kChestButton = 12,
    kChestEffect = 13
};
enum : int { kCmdBuyDare = 4009 };

constexpr float kWait = 15;
constexpr int kMenuPriority = -1, kScrollPriority = -1, kButtonPriority = -1, kLayerPriority = 0;
// Farthest distance, in points, between the start and the end of a touch that still counts as a
// tap and not as a scroll of the list.
constexpr float kTapSlop = 10;
constexpr float kListWidth = 480;
constexpr int kMedalCount = 4;
constexpr float kMedalGap = 40;
constexpr float kPictureScale = 0.8f;
constexpr float kEffectDrop = 18;
// Rows count from 0 and map ids from 1, so this is 54, the row of map 55.
constexpr int kLastMapIndex = MapMger::kMapCount - 1;
// Dares a day. The screen shows this number less the dares counted so far: one spent leaves 2.
constexpr int kBossDares = 3;
constexpr int kBossTicket = 1100003;
constexpr int kPlotSweep = 2;
constexpr int kFontSize = 16;
constexpr const char* kTopColour = "00fa00";
constexpr const char* kDareCaptionColour = "bea355";
constexpr const char* kDareCountColour = "00fe00";
constexpr const char* kFrameChestClosed = "MapUi_btn_201";
constexpr const char* kFrameChestOpened = "MapUi_btn_202";
constexpr const char* kChestEffectFile = "ChestPartcle.particle";
constexpr const char* kPurchaseCode = "9";

constexpr int kTextTop = 1149, kTextDares = 1150;  // uitext
constexpr int kTextLevel = 100291, kTextNoTicket = 100292, kTextTicketTitle = 100293, kTextUseTicket = 30116;
constexpr int kTextBuyTitle = 100290, kTextBuyDare = 30112;

// Tutorial steps around the boss dialog: the step at which a tap opens it, and the step that points at its fight
// button.
constexpr std::array<std::pair<int, int>, 4> kGuideBossSteps = {{{5, 6}, {22, 23}, {45, 46}, {49, 50}}};
// Compared with the tutorial step read before the pointer moves on, so it matches the 22 of the
// {22, 23} pair above.
constexpr int kGuideRemindersStep = 22;
constexpr int kGuideTicketStep = 49, kGuideTicketOk = 51, kGuideAfterTicket = 51, kGuideFightAfterTicket = 50;
// The first and third values are pointers out of kGuideBossSteps (6 and 23): onFight finds them as
// the current step when the fight button was the tutorial's target, and moves on to 7 or 24.
constexpr int kGuideSkills = 6, kGuideSkillsNext = 7, kGuideRole = 23, kGuideRoleNext = 24;
constexpr int kGuideHideA = 46, kGuideHideB = 50, kGuideDeclineStep = 5;
constexpr int kGuideBoxZ = 998;

// Indexed by the purchases already made today, so entry 0 is the price of the first one. From the
// eleventh purchase on, kDarePriceAfter holds.
constexpr std::array<int, 10> kDarePrices = {50, 100, 100, 200, 200, 200, 400, 400, 400, 400};
constexpr int kDarePriceAfter = 800;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }
MapUiLayer* layer() { return UiMger::getInstance().getUiNode<MapUiLayer>(kTagMapUi); }
NewPlayerGuide* guide() { return NewPlayerGuide::getInstance(); }

// Tests visibility too, because a hidden button still has a place and a size and would otherwise
// take the tap.
bool endsOn(const engine::Node* node, const engine::Touch& touch) {
    return node && node->isVisible() && UiTools::isTouchOnNodeContent(node, touch, false);
}

}  // namespace

// With 3 purchases made the price is entry 3, 200, or 100 during the event. With 10 made the index
// is past the table and the price is 800, or 400.
int darePrice(int purchasesToday, bool sevenDayEvent) {
    const auto bought = static_cast<unsigned>(purchasesToday);  // a negative count is taken as a large one
    const int price = bought < kDarePrices.size() ? kDarePrices[bought] : kDarePriceAfter;
    return sevenDayEvent ? price / 2 : price;
}

// ---- facade

MapUi::MapUi() {
    // The connections belong to the facade and not to the layer, so they hold while the screen is
    // opened and closed. The static functions overload on behaviour only, hence the private member
    // wrappers that a signal can be connected to.
    MapMger* maps = MapMger::getInstance();
    maps->mapShown.connect(this, &MapUi::onMapShown);
    maps->chestOpened.connect(this, &MapUi::setChestStateOf);
    maps->bossReady.connect(this, &MapUi::forceRow);
    CountMgr::getInstance()->countsChanged.connect(this, &MapUi::onCountsChanged);
    BackpackMager::getInstance()->news.bossTicketUsed.connect(this, &MapUi::onTicketUsed);
}

engine::Ref<engine::Node> MapUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MapUi", {{"MapUiLayer", zunoLoader<MapUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void MapUi::onMapShown(int mapId) { setMapStatus(mapId, MapItemUi::kCurrent); }
void MapUi::setChestStateOf(int mapId) { setChestState(mapId); }
void MapUi::forceRow(int mapId) { force(mapId); }
// The counter holds dares spent, while the label shows dares left.
void MapUi::onCountsChanged() { setDareNum(kBossDares - CountMgr::getInstance()->getSpeCount(kCountBossDares)); }
// Second half of the ticket path: the bag has used the ticket, and sendCache acts on the map
// stored by askForTicket. The manager's bossReady signal then opens the dialog through forceRow.
void MapUi::onTicketUsed() { MapMger::getInstance()->sendCache(); }

void MapUi::updataData() {
    if (MapUiLayer* l = layer()) l->updataData();
}
void MapUi::setDareNum(int remaining) {
    if (MapUiLayer* l = layer()) l->setDareNum(remaining);
}
void MapUi::setMapStatus(int mapId, int status) {
    if (MapUiLayer* l = layer()) l->setMapStatus(mapId, status);
}
void MapUi::setChestState(int mapId) {
    if (MapUiLayer* l = layer()) l->setChestState(mapId);
}
void MapUi::force(int mapId) {
    if (MapUiLayer* l = layer()) l->force(mapId);
}

engine::Rect MapUi::getMapItemWinPos(int mapId) {
    MapUiLayer* l = layer();
    MapItemUi* row = l ? l->getMapItem(mapId) : nullptr;
    if (!row) return {};
    // A square of the row's height over the boss button: the tutorial's next tap opens the boss's fight there.
    const float height = row->getHeight();
    // If the row has no boss button, the square falls back to the left end of the row. For a row
    // 120 high it is then centred 60 points from the row's left and bottom edges.
    engine::Node* boss = row->getChildByTag(kBossArea);
    const engine::Vec2 centre =
        boss ? boss->convertToWorldSpace({boss->contentSize().width / 2, boss->contentSize().height / 2})
             : row->convertToWorldSpace({height / 2, height / 2});
    return {{centre.x - height / 2, centre.y - height / 2}, {height, height}};
}

// ---- layer

void MapUiLayer::onLoaded() {
    // The order matters here: the scroll view needs its container before updataData can add rows,
    // and vip_ must be read before updataData hands it to setVip. The marker and the dare number
    // come after the rows and labels they change.
    UiTools::setAllChildernPriority<engine::Menu>(this, kMenuPriority);
    markedMap_ = 1;
    vip_ = attr(kAttrVip) != 0;
    onSelector("onGouMaiBtn", &MapUiLayer::onGouMaiBtn);
    listen(kCmdBuyDare, &MapUiLayer::onGoumai);

    if (engine::Node* place = child(kTopText)) {
        topLabel_ = UiTools::createHTMLLabel(place);
        topLabel_->setMarkup(UiTools::getHLStr(StringMgr::getInstance().getString2(kTextTop), kFontSize, kTopColour));
        addChild(topLabel_, place->zOrder());
    }
    if (engine::Node* place = child(kDareText)) {
        dareLabel_ = UiTools::createHTMLLabel(place);
        addChild(dareLabel_, place->zOrder());
    }
    scroll_ = child<engine::ScrollView>(kScroll);
    if (!scroll_) {
        engine::log::error("the map screen has no scroll view");  // the list stays empty; the rest works
    } else {
        // updataData places rows in this node and sets its size, so it starts empty.
        scroll_->setContainer(engine::Node::create());
        scroll_->setTouchPriority(kScrollPriority);
    }
    updataData();
    setMapStatus(MapMger::getInstance()->getCurMapId(), MapItemUi::kCurrent);
    setDareNum(kBossDares - CountMgr::getInstance()->getSpeCount(kCountBossDares));
    FightingMger::getInstance()->sendXunzhangList();
}

void MapUiLayer::onEnter() {
    ui::Screen<MapUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void MapUiLayer::onExit() {
    // The handler captures this layer, so it is removed before the base class finishes leaving the
    // scene.
    clearTouchHandler();
    ui::Screen<MapUiLayer>::onExit();
}

// Can be called again while the screen is open: existing rows only get fresh data, and rows are
// added for newly opened maps. Rows are not removed. The story is set once, when a row is made.
void MapUiLayer::updataData() {
    if (!scroll_) return;
    const std::vector<mapInfo> maps = MapMger::getInstance()->getMapList();
    const int highest = attr(kAttrMaxMapIndex);
    engine::Node* container = scroll_->container();
    // The attribute is an index and the bound is inclusive: a value of 4 gives five rows, 0 to 4.
    // The second test keeps a value beyond the table from reading past its end.
    for (int i = 0; i <= highest && i < static_cast<int>(maps.size()); ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index < rows_.size()) {
            rows_[index]->setData(maps[index].mapid);
            continue;
        }
        engine::Ref<MapItemUi> row = MapItemUi::createUi();
        if (!row) return;
        row->setData(maps[index].mapid);
        const _story story = MapMger::getInstance()->getStory(i);
        row->setStory(story.name, story.context);
        container->addChild(row);
        // The container's reference keeps the row alive from here on, since the local one ends
        // with this pass of the loop.
        rows_.push_back(row.get());
    }
    // The first map at the top; rows are placed by their top left corners.
    float total = 0;
    // The y axis points up, so the walk goes from the last row to the first. With three rows 100
    // high, the last gets y = 100, the second 200 and the first 300, which is also the container's
    // height.
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
        total += (*row)->getHeight();
        (*row)->setPosition(0, total);
    }
    container->setContentSize({kListWidth, total});
    const float view = scroll_->viewSize().height;
    // A list shorter than the view is lifted to its top edge: a view of 600 and rows totalling 240
    // give y = 360. A longer list is put at 0, which shows its lower end, the latest maps.
    container->setPosition(0, view > total ? view - total : 0);
    // The current map is marked after the last row, so that it wins when both are the same row.
    if (rows_.size() >= 2) setMapStatus(rows_.back()->get_id(), MapItemUi::kLast);
    setMapStatus(MapMger::getInstance()->getCurMapId(), MapItemUi::kCurrent);
    setVip(vip_);
}

// Moves the marker: the row marked before is reset first, then the new one is set. That order also
// makes it work when both are the same row. An id above 55 is taken as 55, and an id without a row
// leaves the old marker in place.
void MapUiLayer::setMapStatus(int mapId, int status) {
    MapItemUi* row = getMapItem(mapId > MapMger::kMapCount ? MapMger::kMapCount : mapId);
    if (!row) return;
    if (markedMap_ != -1) {
        // rows_.back() is valid here because a row was found above, so the list is not empty.
        if (MapItemUi* marked = getMapItem(markedMap_))
            marked->setStatus(marked == rows_.back() ? MapItemUi::kLast : MapItemUi::kOther);
    }
    markedMap_ = row->get_id();
    row->setStatus(status);
}

void MapUiLayer::setVip(bool vip) {
    vip_ = vip;
    if (rows_.empty()) return;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The newest map can only be fought, unless it is the final one. With 10 rows a VIP role
        // can sweep rows 0 to 8 but not row 9; with all 55 open, row 54 can be swept as well.
        const bool last = i + 1 == rows_.size() && i != static_cast<std::size_t>(kLastMapIndex);
        rows_[i]->setBossState(vip && !last ? MapItemUi::kSweepToo : MapItemUi::kFightOnly);
    }
}

void MapUiLayer::setChestState(int mapId) {
    // Map ids start at 1 and chest states at 0, so map 7 reads state 6.
    if (MapItemUi* row = getMapItem(mapId)) row->setChestState(MapMger::getInstance()->getChestState(mapId - 1));
}

void MapUiLayer::force(int mapId) {
    if (MapItemUi* row = getMapItem(mapId)) row->force();
}

// Searches from the newest map back and gives null for a map that has no row, which callers must
// check.
MapItemUi* MapUiLayer::getMapItem(int mapId) const {
    for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
        if ((*row)->get_id() == mapId) return *row;
    return nullptr;
}

void MapUiLayer::setDareNum(int remaining) {
    if (!dareLabel_) return;
    dareLabel_->setMarkup(
        UiTools::getHLStr(StringMgr::getInstance().getString2(kTextDares), kFontSize, kDareCaptionColour) +
        UiTools::getHLStr(remaining, kFontSize, kDareCountColour));
}

// Only notes where the touch began. Nothing is decided until it ends, since it may still become a
// scroll.
bool MapUiLayer::touchBegan(engine::Touch& touch) {
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    touchStart_ = touch.location;
    return true;
}

void MapUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A move of (6, 8) is exactly 10 long and still a tap; (7, 8) is about 10.6 and is ignored.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    // Rows scrolled out of the list take no touch.
    if (!scroll_ || !UiTools::isTouchOnNodeContent(scroll_, touch, false)) return;
    // A row's handler may close the screen: the rows are walked from a copy.
    const std::vector<MapItemUi*> rows = rows_;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if ((*row)->onTouch(touch)) return;
}

void MapUiLayer::onGouMaiBtn(engine::Node*) {
    // Only quotes the price for the question. The amount reported as spent is worked out from the
    // balance in the reply.
    const int price = darePrice(CountMgr::getInstance()->getSpeCount(kCountDarePurchases),
                                HuoDongMgr::getInstance()->Has7Days() == 1);
    auto box = MsgBoxUi::create(text(kTextBuyTitle), UiTools::replaceStr(text(kTextBuyDare), "*", price), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->okSignal.connect(this, &MapUiLayer::onGM);
    scene->addChild(box, box->zOrder());
}

void MapUiLayer::onGM() {
    // Nothing is written after the reset, so the request carries only its command.
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdBuyDare, kWait);
}

int MapUiLayer::onGoumai(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    const int diamonds = reply->getInt();
    roleMger* role = roleMger::getInstance();
    // The reply holds the new balance, not the price, so the difference must be taken before the
    // attribute is overwritten: 500 before and 400 in the reply means 100 spent.
    const int spent = role->getAtrr(kAttrDiamonds) - diamonds;
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, kPurchaseCode, 1, spent));
    role->setAtrr(kAttrDiamonds, diamonds);
    BackpackMager::getInstance()->set_GoldNum(diamonds);
    battle::hooks().refreshStatusBar();
    battle::hooks().refreshEquipPage();
    // The reply brings only the balance, so the counters are asked for again; the dares left and
    // the next price are both derived from them.
    CountMgr::getInstance()->sendCountRequest();
    return 0;
}

// ---- rows

engine::Ref<MapItemUi> MapItemUi::createUi() {
    engine::SceneReader reader(
        {{"MapItemUi", zunoLoader<MapItemUi>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}});
    engine::Ref<engine::Node> root =
        reader.read(CFGReader::instance().get_profile_string("Art", "UI", "") + "MapItemUi.ccbi");
    // A null root or a root of another type gives a null reference, and updataData then stops
    // adding rows.
    return engine::Ref<MapItemUi>(dynamic_cast<MapItemUi*>(root.get()));
}

void MapItemUi::setData(int mapId) {
    mapId_ = mapId;
    const mapInfo row = MapMger::getInstance()->getMapInfo(mapId);
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(kPicture))) {
        const std::string path = CFGReader::instance().get_profile_string("Art", "MAP", "") + row.filename + ".jpg";
        // A refresh with the same picture skips the load. The path is kept only after a successful
        // load, so onExit drops a texture this row did load, and a failed load is tried again at
        // the next refresh.
        if (path != picturePath_ && picture->initWithFile(path)) picturePath_ = path;
        picture->setScale(kPictureScale);
    }
    UiTools::setLableStr(getChildByTag(kName), row.name);
    UiTools::setLableStr(getChildByTag(kLevel), text(kTextLevel) + std::to_string(row.maplvl));
    if (engine::Node* group = getChildByTag(kMedals)) {
        std::array<bool, kMedalCount> shown{};
        FightingMger::getInstance()->getXunzhang(mapId - 1, shown[0], shown[1], shown[2], shown[3]);
        // Counts the medals shown so far, which closes the gaps: if only medals 0 and 2 are
        // earned, they stand at x = 0 and x = 40.
        int placed = 0;
        for (int i = 0; i < kMedalCount; ++i) {
            engine::Node* medal = group->getChildByTag(i);
            if (!medal) continue;
            medal->setVisible(shown[static_cast<std::size_t>(i)]);
            if (shown[static_cast<std::size_t>(i)])
                medal->setPosition(kMedalGap * static_cast<float>(placed++), medal->position().y);
        }
    }
    if (auto* chest = dynamic_cast<SpriteButton*>(getChildByTag(kChestButton))) {
        // setData runs again on existing rows, so the old connection is dropped first and one
        // click opens one dialog.
        chest->clicked.disconnect(this, &MapItemUi::onOpenChest);
        chest->clicked.connect(this, &MapItemUi::onOpenChest);
    }
    setChestState(MapMger::getInstance()->getChestState(mapId - 1));
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void MapItemUi::setStory(const std::string& name, const std::string& story) {
    storyName_ = name;
    storyText_ = story;
}

void MapItemUi::setStatus(int status) {
    if (engine::Node* marker = getChildByTag(kMarker)) marker->setVisible(status == kCurrent);
}

// State 1 plays the particle effect, state 2 shows the opened frame and disables the button, and
// any other value shows a closed chest without the effect. The button stays enabled in every state
// but 2.
void MapItemUi::setChestState(int state) {
    auto* chest = dynamic_cast<SpriteButton*>(getChildByTag(kChestButton));
    if (!chest) return;
    auto* effect = dynamic_cast<engine::ParticleEmitter*>(getChildByTag(kChestEffect));
    const bool opened = state == MapMger::kChestOpened;
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(opened ? kFrameChestOpened : kFrameChestClosed))
        chest->setFrame(frame);
    chest->setEnabled(!opened);
    constexpr int kReady = 1;
    if (state == kReady) {
        if (effect) {
            // The emitter is kept after stop(), so a chest that becomes ready again reuses it
            // instead of adding a second one.
            effect->restart();
        } else {
            auto made = engine::ParticleEmitter::create(CFGReader::instance().get_profile_string("Art", "UI", "") +
                                                        kChestEffectFile);
            if (made) {
                made->setAnchorPoint({0.5f, 0});
                made->setPosition(chest->position().x, chest->position().y - kEffectDrop);
                made->setTag(kChestEffect);
                addChild(made);
            }
        }
    } else if (effect) {
        effect->stop();
    }
}

// The boss button is tested before the enter button. A true result ends the layer's walk over the
// rows, so one tap acts on one row.
bool MapItemUi::onTouch(const engine::Touch& touch) {
    if (endsOn(getChildByTag(kBossArea), touch)) {
        if (CountMgr::getInstance()->getSpeCount(kCountBossDares) == kBossDares) {
            askForTicket();
        } else {
            showBossDialog(false);
        }
        return true;
    }
    if (endsOn(getChildByTag(kEnterArea), touch)) {
        MapMger::getInstance()->sendCurMapId(mapId_, false);
        return true;
    }
    return false;
}

void MapItemUi::askForTicket() {
    const int tickets = BackpackMager::getInstance()->getItemNum(kBagArticle, kBossTicket);
    if (tickets == 0) {
        TipUi::getInstance()->pushStr(text(kTextNoTicket));
        return;
    }
    // Stored before the question is shown, because the answer comes back through the bag and the
    // map manager, which do not know this row. Declining leaves it stored, and the next ticket
    // question overwrites it.
    MapMger::getInstance()->setPendingBoss(mapId_, bossState_);
    auto box = MsgBoxUi::create(text(kTextTicketTitle), UiTools::replaceStr(text(kTextUseTicket), "*", tickets), false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    box->okSignal.connect(this, &MapItemUi::onUseBoss);
    box->cancelSignal.connect(this, &MapItemUi::onUseBossNo);
    // At this tutorial step the box is drawn at a fixed high order, its No button is disabled and
    // the pointer is put on OK.
    const bool guided = guide()->getType() == kGuideTicketStep;
    scene->addChild(box, guided ? kGuideBoxZ : box->zOrder());
    if (guided) {
        box->setNoEnabled(false);
        guide()->show(box->getOkBtnWinPos(), kGuideTicketOk);
    }
}

void MapItemUi::force() { showBossDialog(true); }

// Opens the shared dialog and binds its buttons to this row. The sweep button is shown only for a
// row that setVip allowed to sweep. fromTicket matters only to the tutorial, which has its own
// step after a ticket.
void MapItemUi::showBossDialog(bool fromTicket) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagMsgBoxEx);
    auto* dialog = screens.getUiNode<MsgBoxExLayer>(kTagMsgBoxEx);
    if (!dialog) return;
    if (bossState_ == kSweepToo) {
        MsgBoxEx::showBtn(true, kMsgBtnSweep);
        dialog->connect(this, &MapItemUi::onSaoDang, kMsgBtnSweep);
    }
    MsgBoxEx::showBtn(true, kMsgBtnFight);
    MsgBoxEx::showBtn(true, kMsgBtnHardFight);
    dialog->connect(this, &MapItemUi::onFight, kMsgBtnFight);
    dialog->connect(this, &MapItemUi::onSuanSi, kMsgBtnHardFight);
    MsgBoxEx::setTitle(storyName_);
    MsgBoxEx::setMsg(storyText_);

    // Read once before the pointer is moved. Step 22 from a tap gives next = 23, and step 51 after
    // a ticket gives 50; any other step leaves -1 and the dialog behaves normally.
    const int step = guide()->getType();
    int next = -1;
    if (fromTicket) {
        if (step == kGuideAfterTicket) next = kGuideFightAfterTicket;
    } else {
        for (const auto& [at, pointer] : kGuideBossSteps)
            if (step == at) next = pointer;
    }
    if (next == -1) return;
    // While the pointer is on the fight button, a touch outside must not close the dialog and the
    // hard fight is disabled, so the tutorial cannot be left halfway.
    MsgBoxEx::setTouchClose(false);
    MsgBoxEx::setBtnEnabled(kMsgBtnHardFight, false);
    guide()->show(MsgBoxEx::getBtn2Rect(), next);
    if (!fromTicket && step == kGuideRemindersStep) {
        BackpackMager* bag = BackpackMager::getInstance();
        std::vector<s_item*> pieces;
        bag->getBag(kBagEquip, pieces);
        std::vector<std::string> ids;
        ids.reserve(pieces.size());
        for (const s_item* piece : pieces) ids.push_back(piece->UserItemID);
        bag->showTiShi(ids);
        bag->HideTiShi();
    }
}

// Closes the screen this row belongs to, so callers must not touch the row's members afterwards.
void MapItemUi::leaveForBattle() {
    UiMger::getInstance().closeui(kTagMapUi);
    UiMger::getInstance().OpenUiToMianUi(kTagFightingUi);
}

void MapItemUi::onSaoDang() {
    // The plot id joins map and kind of battle: the map id times the plots per map, plus 2 for a
    // sweep.
    FightingMger::getInstance()->sendSaodang(mapId_ * battle::kPlotPerMap + kPlotSweep);
    leaveForBattle();
}

void MapItemUi::onFight() {
    FightingMger::getInstance()->attBoss(static_cast<unsigned>(mapId_), 0);
    // Taken before the screens change. The code below uses only this local value and the global
    // guide, not the row.
    const int step = guide()->getType();
    leaveForBattle();
    if (step == kGuideSkills) {
        guide()->show(systemUi::getSkllBtnWinPos(), kGuideSkillsNext);
    } else if (step == kGuideRole) {
        guide()->show(systemUi::getRoleBtnWinPos(), kGuideRoleNext);
    } else if (step == kGuideHideA || step == kGuideHideB) {
        guide()->hide();
    }
}

void MapItemUi::onSuanSi() {
    FightingMger::getInstance()->attBoss(static_cast<unsigned>(mapId_), 1);
    leaveForBattle();
}

void MapItemUi::onUseBoss() {
    BackpackMager* bag = BackpackMager::getInstance();
    s_item* ticket = bag->getItem(static_cast<unsigned>(kBossTicket), kBagArticle);
    // The ticket may have gone between the question and the answer; nothing is sent then.
    if (!ticket) return;
    bag->sendUseItem(ticket->UserItemID, 0);
    bag->bossTicketPending = true;
}

void MapItemUi::onUseBossNo() {
    if (guide()->getType() == kGuideDeclineStep && guide()->isShow()) guide()->hide();
}

void MapItemUi::onOpenChest(SpriteButton*) {
    UiMger::getInstance().openui(kTagChestMsgBoxUi);
    ChestMsgBoxUi::setId(mapId_);
}

void MapItemUi::onExit() {
    // Frees the picture's cache entry when the row leaves the scene; a row whose picture never
    // loaded has an empty path and nothing to drop.
    if (!picturePath_.empty()) engine::TextureCache::instance().remove(picturePath_);
    engine::Node::onExit();
}

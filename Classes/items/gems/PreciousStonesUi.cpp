/*
 * Shows the four gem sockets of one piece of equipment and lets the player open them, fill them
 * and empty them all. The screen keeps only the piece's UserItemID and looks the piece up in the
 * bag again whenever it needs it. setData turns the piece into a state for each socket, and a tap
 * acts on that state: a shut socket leads to a price question, an open one to the gem picker. Taps
 * change nothing on the screen themselves; they send requests, and the bag's news signals lead to
 * the redraw.
 */
#include "items/gems/PreciousStonesUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/gems/GemFilterUi.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <cstdlib>

namespace {

// The sockets are the children with tags 3 to 6, in order.
enum Child { kTitle = 0, kNameLabel = 1, kPieceIcon = 2, kFirstSocket = 3 };
enum SocketChild { kSocketIcon = 0, kSocketName = 1, kSocketBonus = 2 };

constexpr int kSockets = 4;
constexpr int kLayerPriority = -2;
constexpr int kPickerAbove = 2;  // the gem picker claims touches this much before the sockets
constexpr int kMsgSize = 14;
constexpr const char* kMsgColour = "7070c5";

constexpr int kTextTitle = 1194;  // uitext
constexpr int kTextShut = 100374;
constexpr int kTextOpen = 100375;
constexpr int kTextPunchTitle = 60012;
constexpr int kTextFirstPrice = 60014;  // then the price, then text 100372
constexpr int kTextFirstPriceAfter = 100372;
constexpr int kTextToolPrice = 100373;  // then the tool's name
constexpr int kTextInOrder = 100580;
constexpr int kToolBefore = 1100008;  // socket i takes tool 1100008 + i

std::string text(int id) { return StringMgr::getInstance().getString(id); }

PreciousStonesUiLayer* shown() { return UiMger::getInstance().getUiNode<PreciousStonesUiLayer>(kTagPreciousStonesUi); }

// Null when the bag has no such item or when it is not equipment, so callers must test the result.
equipItem* findPiece(const std::string& UserItemID) {
    return dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(UserItemID, true));
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> PreciousStonesUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "PreciousStonesUi",
        {{"PreciousStonesUi", zunoLoader<PreciousStonesUiLayer>::loader()},
         {"PreciousStonesItem", [] { return engine::Ref<engine::Node>(PreciousStonesItem::create()); }},
         {"ItemNode", ItemNodeLoader::loader()}},
        sheets());
}

void PreciousStonesUi::setData(const std::string& UserItemID) {
    if (PreciousStonesUiLayer* layer = shown()) layer->setData(UserItemID);
}

// Does nothing when another piece is shown, so it can be called for any changed piece.
void PreciousStonesUi::Refresh(const std::string& UserItemID) {
    if (PreciousStonesUiLayer* layer = shown(); layer && layer->itemId() == UserItemID) layer->setData(UserItemID);
}

// Empty while the screen is closed.
std::string PreciousStonesUi::getItemId() {
    PreciousStonesUiLayer* layer = shown();
    return layer ? layer->itemId() : std::string();
}

void PreciousStonesUi::openFromTip(const std::string& UserItemID, int openerPriority) {
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagPreciousStonesUi);
    PreciousStonesUiLayer* layer = shown();
    // When the screen did not open, the tip stays as it is; it is closed only at the end, once the
    // sockets are set up.
    if (!layer) return;
    layer->setData(UserItemID);
    // The sockets take over the touch priority of the opener in place of the default -2.
    layer->setPriority(openerPriority);
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
    screens.closeui(kTagEquipTipUi);
}

// ---- a socket

void PreciousStonesItem::setData(unsigned gemId) {
    const int id = static_cast<int>(gemId);
    const int kindText = gemKindText(id);
    // A gem without a known kind text leaves the name empty, so the line shows just "+" and the
    // bonus.
    setLabel(kSocketBonus,
             FormatStr("%s+%d", kindText ? text(kindText) : std::string(), items::gemBonusByLevel(gemLevel(id))));
    setLabel(kSocketName, BackpackMager::getInstance()->getItemTypeDate(gemId).name);
    if (auto* icon = dynamic_cast<ItemNode*>(getChildByTag(kSocketIcon))) icon->setData(gemId);
    state_ = kHoldsGem;
}

// For a socket without a gem: any non-zero value means open, 0 means shut. The bonus line is
// emptied first, since it may still show a gem that has been taken out.
void PreciousStonesItem::PunchStatus(int punched) {
    setLabel(kSocketBonus, "");
    auto* icon = dynamic_cast<ItemNode*>(getChildByTag(kSocketIcon));
    if (punched) {
        state_ = kOpen;
        setLabel(kSocketName, text(kTextOpen));
        if (icon) icon->setBareToBtn();
    } else {
        state_ = kShut;
        setLabel(kSocketName, text(kTextShut));
        if (icon) icon->setClock();
    }
}

// Only the icon reacts; a touch on the name or the bonus does not count.
bool PreciousStonesItem::isTouch(const engine::Touch& touch) const {
    const auto* icon = dynamic_cast<const ItemNode*>(getChildByTag(kSocketIcon));
    return icon && icon->onTouch(touch);
}

void PreciousStonesItem::setLabel(int tag, const std::string& line) {
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(line);
}

// ---- the screen

void PreciousStonesUiLayer::onLoaded() {
    if (auto* title = child<HtmlLabel>(kTitle)) title->setString(StringMgr::getInstance().getString2(kTextTitle));
    UiTools::setAllChildernPriority<engine::Menu>(this, kLayerPriority - 1);
    onSelector("onCloseBtn", &PreciousStonesUiLayer::onCloseBtn);
    // The strings must match the selector names in the layout. This button takes out all gems of
    // the piece.
    onSelector("onXieXiaBtn", &PreciousStonesUiLayer::onExciseBtn);
    BagNews& news = BackpackMager::getInstance()->news;
    news.socketOpened.connect(this, &PreciousStonesUiLayer::onSocketOpened);
    news.gemsChanged.connect(this, &PreciousStonesUiLayer::onGemsChanged);
    // The gems live in the article bag.
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
}

void PreciousStonesUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(priority_);
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void PreciousStonesUiLayer::onExit() {
    clearTouchHandler();
    Screen::onExit();
}

// Kept for onEnter, which registers the handler with it, and applied at once to a screen already
// shown.
void PreciousStonesUiLayer::setPriority(int priority) {
    priority_ = priority;
    ui::setLayerTouchPriority(*this, priority, true);
}

// The range test keeps a wrong index from reaching children that are not sockets: index -1 would
// be tag 2, the piece's icon.
PreciousStonesItem* PreciousStonesUiLayer::socket(int index) const {
    return index >= 0 && index < kSockets ? child<PreciousStonesItem>(kFirstSocket + index) : nullptr;
}

void PreciousStonesUiLayer::setData(const std::string& UserItemID) {
    // Stored before the lookup: when the bag does not have the piece yet, the old contents stay,
    // and a later gemsChanged for this id can still fill the screen.
    itemId_ = UserItemID;
    equipItem* piece = findPiece(UserItemID);
    if (!piece) return;
    if (auto* icon = child<ItemNode>(kPieceIcon)) icon->setData(UserItemID);
    const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
    if (auto* name = child<HtmlLabel>(kNameLabel)) {
        name->setString(FormatStr("LV%d %s", row.level, row.name));
        name->setColor(QUALITY_COLOR_C(piece->data.info.quality));
    }
    for (int i = 0; i < kSockets; ++i) {
        PreciousStonesItem* line = socket(i);
        if (!line) continue;
        // A gem decides first, the number of opened sockets second. With holes = 2 and a gem in
        // socket 0 only, socket 0 shows the gem, socket 1 is open, and 2 and 3 are shut.
        if (const int gem = piece->getGem(i)) {
            line->setData(static_cast<unsigned>(gem));
        } else {
            line->PunchStatus(i < piece->data.holes ? 1 : 0);
        }
    }
}

void PreciousStonesUiLayer::onGemsChanged(const std::string& UserItemID) {
    // The signal names the changed piece, and news of other pieces must not replace the one shown.
    if (UserItemID == itemId_) setData(UserItemID);
}

bool PreciousStonesUiLayer::touchBegan(engine::Touch& touch) {
    return UiTools::isTouchOnNodeContent(frameNode(), touch, false);
}

// The place where the finger lifts decides the socket; where it started matters only for
// touchBegan, which accepts the whole frame.
void PreciousStonesUiLayer::touchEnded(engine::Touch& touch) {
    for (int i = 0; i < kSockets; ++i) {
        PreciousStonesItem* row = socket(i);
        if (row && row->isTouch(touch)) {
            onSocket(i);
            return;
        }
    }
}

// Acts on the state that setData gave the socket. Shut asks for the price and sends nothing before
// the OK; open shows the picker; a socket holding a gem ignores the tap, as gems are taken out
// with the button for all of them.
void PreciousStonesUiLayer::onSocket(int index) {
    PreciousStonesItem* row = socket(index);
    if (!row) return;
    equipItem* piece = findPiece(itemId_);
    if (row->state() == PreciousStonesItem::kShut) {
        if (!piece) return;
        // Sockets open strictly in order: only the one just past the open ones.
        if (piece->data.holes < index) {
            // With one socket open, a tap on socket 1 goes on to the price, while sockets 2 and 3
            // end here.
            TipUi::getInstance()->pushStr(text(kTextInOrder));
            return;
        }
        BackpackMager* bag = BackpackMager::getInstance();
        std::string price;
        // The first socket costs coins, and the amount is the number at the start of the piece
        // type's desc2; atoi gives 0 when there is none. Sockets 1 to 3 cost a tool, ids 1100009
        // to 1100011, shown by name.
        if (index == 0) {
            const itemTypeData type = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
            price =
                FormatStr("%s%d%s", text(kTextFirstPrice), std::atoi(type.desc2.c_str()), text(kTextFirstPriceAfter));
        } else {
            price = text(kTextToolPrice) + bag->getItemTypeDate(static_cast<unsigned>(kToolBefore + index)).name;
        }
        engine::Node* scene = UiMger::getInstance().getCurScene();
        auto box = MsgBoxUi::create(text(kTextPunchTitle), "", false);
        if (!scene || !box) return;
        box->setMsg(UiTools::getHLStr(price, kMsgSize, kMsgColour));
        // The connection ends with this screen: an OK after it closed does nothing.
        box->okSignal.connect(this, &PreciousStonesUiLayer::onPunch);
        scene->addChild(box, box->zOrder());
        return;
    }
    // From here on the socket must be open and empty.
    if (row->state() != PreciousStonesItem::kOpen) return;
    UiMger& screens = UiMger::getInstance();
    screens.openui(kTagGemFilterUi);
    auto* picker = screens.getUiNode<GemFilterUiLayer>(kTagGemFilterUi);
    if (!picker) return;
    // Connected before the picker can be touched, so that no choice is lost.
    picker->choice.connect(this, &PreciousStonesUiLayer::onMosaic);
    GemFilterUi::setIndex(index);
    // The gems already set hide their kinds in the picker. Without a piece four zeros are passed,
    // which hide none.
    GemFilterUi::setMask(piece ? piece->data.gems : std::array<unsigned, 4>{});
    GemFilterUi::updataData();
    // A lower number is served first: with the sockets at -2 the picker gets -4 and takes the
    // touches above them.
    picker->setPriority(touchPriority() - kPickerAbove);
}

// The request names only the piece. No socket index is needed, because the next one in order is
// the only one that can be opened.
void PreciousStonesUiLayer::onPunch() { BackpackMager::getInstance()->sendPunch(itemId_); }

// The gem is named by its catalogue id, not by the UserItemID of one item in the bag.
void PreciousStonesUiLayer::onMosaic(int socketIndex, unsigned gemId) {
    BackpackMager::getInstance()->sendPreciousStones(itemId_, socketIndex, static_cast<int>(gemId));
}

void PreciousStonesUiLayer::onExciseBtn(engine::Node*) {
    BackpackMager* bag = BackpackMager::getInstance();
    // Gem id 0 stands for taking the gem out. The request goes out for all four sockets, whether
    // or not they hold one, and the article bag, where the gems are kept, is requested once
    // afterwards.
    for (int i = 0; i < kSockets; ++i) bag->sendPreciousStones(itemId_, i, 0);
    bag->sendPackEquip(kBagArticle, true);
}

void PreciousStonesUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagPreciousStonesUi); }

/*
 * Shows one rune pack at a time, sends the claim for it and keeps the counter and buy button in
 * step with the activity manager's table. The menu passes a pack number to setSelectIndex, which
 * swaps the title, badge and panel and fills the item cells from the pack's row. A claim goes out
 * through the manager, whose signal comes back to the facade and from there to GetGift of the open
 * layer. The counter, the buy button, the claim and the rune tips all depend on selected_, so it
 * has to be set before anything is redrawn.
 */
#include "shop/games/fuwenChatchUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "shop/events/EventWire.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/ItemTipUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <array>
#include <cmath>

namespace {

enum Child {
    kBanner = 0,
    kMenu = 1,
    kTitle = 2,
    kBadge = 3,
    kLeftLabel = 9,
    kBuyButton = 10,
    kItemPanel = 11,
    kPackThreePanel = 12
};
enum CellChild { kCellName = 50, kCellMark = 51 };
// Cell k + 3 holds item k of a row, so cells 4 to 8 take items 1 to 5. The cells from 6 on are
// those that glow and answer taps in pack 2.
constexpr int kFirstCell = 4, kLastCell = 8, kFirstGlowCell = 6;

// The two panels change places by their x position alone. Both stay visible as nodes, so isVisible
// does not tell which one is on show.
constexpr float kShownX = 240, kParkedX = 1000;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
constexpr float kTapSlop = 10;
constexpr unsigned kCoins = 1;
constexpr int kPackThreeVip = 3;
constexpr int kGlowKind = 1, kGlowLevel = 0;
constexpr int kTipQuality = 5;

constexpr int kTextLeft = 1142;      // uitext: one int
constexpr int kTextClaimed = 60085;  // + the pack: 60086 to 60090
constexpr int kTextNeedsVip = 100201;
constexpr int kTextTipButton = 100473;
constexpr int kTipSize = 16, kTipBodySize = 14, kNameSize = 12;
constexpr const char* kTipGood = "00ff00";
constexpr const char* kTipBad = "ff0000";
constexpr const char* kNameColour = "f4ecd8";

constexpr const char* kBannerPicture = "HuoDong_FuWen.png";
constexpr const char* kBuyFrame = "huodongui_1_buy";
constexpr const char* kBuyOffFrame = "huodongui_1_buy_d";
constexpr const char* kLimitedBadge = "huodongui_1_xiangou";
constexpr const char* kUnlimitedBadge = "huodongui_1_nXiangou";
constexpr const char* kCellBack = "util_itemIconBack_a";

// The tips of pack 2's three runes: title, the two texts around the level bonus, and the red last line.
struct RuneTip {
    int itemTypeId;
    int title, before, after, last;
};
constexpr std::array<RuneTip, 3> kRuneTips = {{{9080004, 100210, 100211, 100212, 100213},
                                               {9100004, 100202, 100203, 100204, 100205},
                                               {9090004, 100206, 100207, 100208, 100209}}};
constexpr int kRuneTipBonus = 4;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
// Also false for -1, the value of selected_ before the first choice.
bool validPack(int pack) { return pack >= 1 && pack <= fuwenChatchUiLayer::kPacks; }
bool limited(int pack) { return pack == 2 || pack == 3; }

// Only x changes; the height stays as the layout set it, and a null node is ignored.
void placeX(engine::Node* node, float x) {
    if (node) node->setPosition(x, node->position().y);
}

// The cache is asked first, so a name without a frame leaves the node's present picture in place
// and returns false.
bool setFrame(engine::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !engine::FrameCache::instance().get(name)) return false;
    sprite->setFrameName(name);
    return true;
}

// Null is a normal answer here: GetGift takes it as a closed panel and does nothing.
fuwenChatchUiLayer* layer() { return UiMger::getInstance().getUiNode<fuwenChatchUiLayer>(kTagFuwenChatchUi); }

}  // namespace

// ---- facade

fuwenChatchUi::fuwenChatchUi() {
    // The facade listens in place of the layer and looks the layer up when the signal comes, so a
    // claim answered after the panel has closed finds nothing to redraw.
    HuoDongMgr::getInstance()->news.runePackClaimed.connect(this, &fuwenChatchUi::onClaimed);
}

engine::Ref<engine::Node> fuwenChatchUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("huodongui_1",
                                                {{"huodongui_1", zunoLoader<fuwenChatchUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()}},
                                                sheets());
}

void fuwenChatchUi::GetGift(int festivalId) {
    if (fuwenChatchUiLayer* l = layer()) l->GetGift(festivalId);
}

// ---- layer

void fuwenChatchUiLayer::onLoaded() {
    // Must come before the first setSelectIndex, which returns at once for a pack that is already
    // selected and would then draw nothing.
    selected_ = -1;
    // Fetched before the first selection, because setMenuEnabled goes through this pointer;
    // without a menu it does nothing.
    menu_ = child<engine::Menu>(kMenu);
    onTap(kBuyButton, &fuwenChatchUiLayer::onChatchBtn);
    onSelector("onContolBtn", &fuwenChatchUiLayer::onContolBtn);

    auto* banner = child<engine::Sprite>(kBanner);
    VODRA_ASSERT(banner, "the rune-catching panel has no banner sprite");
    if (banner) {
        const std::string folder = CFGReader::instance().get_profile_string("Art", "HuoDong", "");
        if (engine::Texture* picture = engine::TextureCache::instance().get(folder + kBannerPicture))
            banner->setTexture(picture);
    }
    VODRA_ASSERT(dynamic_cast<engine::Sprite*>(getChildByTag(kTitle)), "the rune-catching panel has no title sprite");
    VODRA_ASSERT(dynamic_cast<engine::Sprite*>(getChildByTag(kBadge)), "the rune-catching panel has no badge sprite");
    engine::Node* panel = ui::findByTag(this, kItemPanel);
    // The cells are checked once here, since setItem passes over a missing one in silence.
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
        engine::Node* icon = panel ? panel->getChildByTag(cell) : nullptr;
        VODRA_ASSERT(dynamic_cast<ItemNode*>(icon) && icon->getChildByTag(kCellName) && icon->getChildByTag(kCellMark),
                     "a rune-catching item cell, its caption or its mark is missing");
    }

    // The panel opens on pack 3, whose branch fills no cells; they keep their layout contents,
    // parked out of the way, until another pack is chosen.
    setSelectIndex(kPackWithPanel);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
}

void fuwenChatchUiLayer::onEnter() {
    ui::Screen<fuwenChatchUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    engine::TouchHandler{[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                                         [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void fuwenChatchUiLayer::onExit() {
    // The touch callbacks captured this layer and have to go when it leaves the scene.
    clearTouchHandler();
    ui::Screen<fuwenChatchUiLayer>::onExit();
}

const _huodongNode3* fuwenChatchUiLayer::rowAt(int pack) {
    const auto& rows = HuoDongMgr::getInstance()->newServerRows;
    // Both ends: a pack outside 1 to 5, or past a short table, has no row.
    if (!validPack(pack) || pack > static_cast<int>(rows.size())) return nullptr;
    // Points into the manager's own table, so use it at once and do not keep it across a reply
    // that may change the rows.
    return &rows[static_cast<std::size_t>(pack - 1)];
}

void fuwenChatchUiLayer::drawCount() {
    const _huodongNode3* row = rowAt(selected_);
    setNum(row ? row->count : 0);
    // The button depends on the row and its claimed state, not on the count: a row with 0 left and
    // no claim still leaves it on.
    setBuyBtnEnabled(row && row->state != events::kStateClaimed);
}

void fuwenChatchUiLayer::setSelectIndex(int pack) {
    // A repeated choice or a tag outside 1 to 5 leaves the panel as it is.
    if (pack == selected_ || !validPack(pack)) return;
    // The old entry is enabled again while selected_ still names it; after the assignment its
    // number would be lost and the entry would stay disabled. On the first call there is no old
    // entry.
    if (validPack(selected_)) setMenuEnabled(selected_, true);
    selected_ = pack;
    setMenuEnabled(pack, false);
    // Pack 2 gives the frame name huodongui_1_s02.
    setFrame(getChildByTag(kTitle), FormatStr("huodongui_1_s%02d", pack));
    setFrame(getChildByTag(kBadge), limited(pack) ? kLimitedBadge : kUnlimitedBadge);
    drawCount();

    engine::Node* items = ui::findByTag(this, kItemPanel);
    engine::Node* own = ui::findByTag(this, kPackThreePanel);
    if (pack == kPackWithPanel) {
        placeX(own, kShownX);
        placeX(items, kParkedX);
        return;
    }
    placeX(own, kParkedX);
    placeX(items, kShownX);
    // The items are found by the row's id, whereas drawCount goes by its place. Both describe the
    // same pack as long as row k - 1 carries id k.
    const _huodongNode3* row = nullptr;
    for (const _huodongNode3& candidate : HuoDongMgr::getInstance()->newServerRows)
        if (candidate.id == pack) {
            row = &candidate;
            break;
        }
    if (!row) {
        // No row for the pack: no items either, rather than the last pack's.
        for (int cell = kFirstCell; cell <= kLastCell; ++cell) setItem(cell, 0, 0, false, false);
        return;
    }
    // Pack 1 marks all five cells; pack 2 glows in the last three only.
    const bool marked = pack == 1, glowing = pack == kGlowingPack;
    setItem(4, row->item1, row->num1, marked, false);
    setItem(5, row->item2, row->num2, marked, false);
    setItem(6, row->item3, row->num3, marked, glowing);
    setItem(7, row->item4, row->num4, marked, glowing);
    setItem(8, row->item5, row->num5, marked, glowing);
}

void fuwenChatchUiLayer::setItem(int cell, int itemTypeId, int count, bool mark, bool glow) {
    engine::Node* panel = ui::findByTag(this, kItemPanel);
    auto* icon = panel ? dynamic_cast<ItemNode*>(panel->getChildByTag(cell)) : nullptr;
    if (!icon) return;  // reported when the panel was loaded
    // Type 0 stands for an empty cell. Its glow is stopped as well, so that no animation runs on
    // in a hidden node.
    if (itemTypeId == 0) {
        icon->stopGodAnima();
        icon->setVisible(false);
        return;
    }
    icon->setVisible(true);
    const auto id = static_cast<unsigned>(itemTypeId);
    // A negative count becomes 0 before the cast, as -1 would turn into 4294967295.
    const auto amount = static_cast<unsigned>(count < 0 ? 0 : count);
    icon->setData(id);
    // Coins carry their amount in the caption instead, as the name followed by *5000 for 5000
    // coins.
    if (id != kCoins) icon->setNum(amount, amount > 1);
    icon->setBackFrame(kCellBack);
    std::string name = BackpackMager::getInstance()->getItemTypeDate(id).name;
    if (id == kCoins) name = FormatStr("%s*%u", name, amount);
    // The caption is read as markup, so the name is converted before the colour and size are put
    // around it.
    if (auto* caption = dynamic_cast<HtmlLabel*>(icon->getChildByTag(kCellName)))
        caption->setMarkup(UiTools::getHLStr(HtmlLabel::convertLessSign(name), kNameSize, kNameColour));
    // The cells are reused from pack to pack, so a cell that glowed for pack 2 has to be stopped
    // when another pack fills it.
    if (glow)
        icon->runGodAnima(kGlowKind, kGlowLevel);
    else
        icon->stopGodAnima();
    if (engine::Node* marker = icon->getChildByTag(kCellMark)) marker->setVisible(mark);
}

void fuwenChatchUiLayer::setNum(int left) {
    UiTools::setLableStr(getChildByTag(kLeftLabel), FormatStr(StringMgr::getInstance().getString2(kTextLeft), left));
}

void fuwenChatchUiLayer::setBuyBtnEnabled(bool on) {
    auto* button = dynamic_cast<SpriteButton*>(ui::findByTag(this, kBuyButton));
    if (!button) return;
    button->setEnabled(on);
    setFrame(button, on ? kBuyFrame : kBuyOffFrame);
}

// The entry of the pack on show is the disabled one; the others stay open to a tap.
void fuwenChatchUiLayer::setMenuEnabled(int pack, bool on) {
    if (!menu_) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(pack))) item->setEnabled(on);
}

void fuwenChatchUiLayer::onContolBtn(engine::Node* sender) {
    // The tags of the menu's entries are the pack numbers themselves.
    if (sender) setSelectIndex(sender->tag());
}

void fuwenChatchUiLayer::onChatchBtn(SpriteButton*) {
    if (!validPack(selected_)) return;
    // Below VIP 3 the claim for pack 3 stops here with a red tip and nothing is sent; the other
    // packs have no such check.
    if (selected_ == kPackWithPanel && roleMger::getInstance()->getAtrr(kAttrVip) < kPackThreeVip) {
        DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextNeedsVip), kTipSize, kTipBad));
        return;
    }
    // Pack 1 has the festival id kFestivalRunePack and the rest follow it, so pack 3 is sent as
    // 20003.
    HuoDongMgr::getInstance()->sendGetGift2(events::kFestivalRunePack - 1 + selected_);
}

void fuwenChatchUiLayer::GetGift(int festivalId) {
    // The reverse of the sum in onChatchBtn: 20003 gives 3. An id of another festival falls
    // outside 1 to 5 and is dropped.
    const int pack = festivalId - (events::kFestivalRunePack - 1);
    if (!validPack(pack)) return;
    DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextClaimed + pack), kTipSize, kTipGood));
    // The player may have chosen another pack while the claim was out: the counter belongs to the one on show.
    drawCount();
}

// ---- the runes' tips

bool fuwenChatchUiLayer::touchBegan(engine::Touch& touch) {
    // Stored for touchEnded, which needs the start to tell a tap from a drag.
    touchStart_ = touch.location;
    const engine::Node* panel = ui::findByTag(this, kItemPanel);
    return panel && UiTools::isTouchOnNodeContent(panel, touch, false);
}

void fuwenChatchUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A finger that moved 6 across and 8 down has gone exactly 10 and still taps; 8 and 8 make
    // about 11.3 and do not.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop || selected_ != kGlowingPack) return;
    engine::Node* panel = ui::findByTag(this, kItemPanel);
    if (!panel) return;
    for (int cell = kFirstGlowCell; cell <= kLastCell; ++cell) {
        auto* icon = dynamic_cast<ItemNode*>(panel->getChildByTag(cell));
        // Hidden cells are passed over, and the first cell that is hit ends the search, so one tap
        // opens one tip at most.
        if (icon && icon->isVisible() && icon->onTouch(touch)) {
            showRuneTip(icon->catalogueId());
            return;
        }
    }
}

void fuwenChatchUiLayer::showRuneTip(int itemTypeId) {
    UiMger::getInstance().openui(kTagItemTipUi);
    const RuneTip* tip = nullptr;
    // The three item types differ, so at most one entry matches and the loop needs no early end.
    for (const RuneTip& candidate : kRuneTips)
        if (candidate.itemTypeId == itemTypeId) tip = &candidate;
    if (!tip) return;  // another item in a glowing cell: the card opens unfilled
    ItemTipUi::hideLBtn();
    ItemTipUi::setBtnText(text(kTextTipButton));
    ItemTipUi::setTile(text(tip->title));
    ItemTipUi::setItem(static_cast<unsigned>(itemTypeId), static_cast<EquipQuality>(kTipQuality));
    const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(itemTypeId));
    // One quality colours the whole body apart from the last line, which is always red.
    const std::string colour = QUALITY_COLOR(kTipQuality);
    std::string body =
        UiTools::getHLStr(HtmlLabel::convertLessSign(FormatStr("LV:%d %s", item.level, item.name)), kTipSize, colour) +
        "<br/>";
    body += UiTools::getHLStr(HtmlLabel::convertLessSign(item.attr), kTipBodySize, colour) + "<br/>";
    // The bonus stands between its two texts, so the line reads as the first text, 4 and the
    // second text.
    body += UiTools::getHLStr(FormatStr("%s%d%s", text(tip->before), kRuneTipBonus, text(tip->after)), kTipBodySize,
                              colour) +
            "<br/>";
    body += UiTools::getHLStr(text(tip->last), kTipBodySize, kTipBad);
    ItemTipUi::setData(body);
}

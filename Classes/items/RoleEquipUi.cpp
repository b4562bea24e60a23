/*
 * Draws the hero's equipment page and turns taps on slots, title rows and buttons into other
 * screens or server requests. The facade looks up the open layer and forwards calls to it, doing
 * nothing on screen when there is none, but it holds the reminder flags itself. The layer reads
 * the hero from roleMger: entering the page asks for a fresh record, and the signal for that
 * answer leads back to updataData, which redraws. The title list is a child panel that the layer
 * fills and that switches the wear-best button off while it is up. Many handlers also advance or
 * hide the tutorial, depending on the step NewPlayerGuide is at.
 */
#include "items/RoleEquipUi.h"

#include "battle/FightingUi.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipSelectionUi.h"
#include "items/EquipTipUi.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "items/dianfengUi.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/MorePropertiesUi.h"
#include "mercenaries/cards/CardMger2.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shell/SystemUi.h"
#include "shell/jniManager.h"
#include "ui/HtmlLabel.h"
#include "ui/InputUi.h"
#include "ui/ItemNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// Tags of the page's direct children. The equipment slots have no entry here because their tag is
// the equip position itself.
enum Child { kFigure = 0, kTitleList = 34, kInfoPanel = 35, kWearBestButton = 36 };
// These hang under the info panel, so code that looks them up goes through infoPanel_ and not
// through the page.
enum PanelChild { kTitleButton = 31, kTitleEffect = 32, kTitleImage = 33, kPeakButton = 37 };
// Labels inside the info panel. Tags 18 and 20 to 28 are missing here because kStatLines drives
// them; 19 has its own name since its text joins two attributes.
enum Label {
    kLevelLabel = 11,
    kVipLabel = 12,
    kDiamondsLabel = 13,
    kCoinsLabel = 14,
    kWinRateLabel = 15,
    kLifeLabel = 16,
    kManaLabel = 17,
    kStatDamageLabel = 19,
    kNameLabel = 29,
    kPowerLabel = 30,
};
enum TitleChild { kTitleView = 0, kCurrentBox = 1, kListFrame = 2, kListLabel = 3 };
enum CurrentBoxChild { kCurrentImage = 0, kCurrentLabel = 1 };
// The reminder mark inside each slot, switched by updataData and showEquipReminder.
constexpr int kSlotMark = 100;

// The comparison is strict: level 9 gets no appraisal, level 10 does.
constexpr int kAppraisableAbove = 9;  // pieces above this catalogue level may be appraised
// Pieces of these two qualities open their tip with the refine flag off.
constexpr int kQualityNoRefine1 = 1, kQualityNoRefine2 = 2;

constexpr int kCmdRename = 1023;
constexpr const char* kFieldNickName = "NickName";
constexpr float kWaitSeconds = 15;
constexpr int kLayerPriority = 0;
// The page's widgets get a number one below the layer's own, and the screens opened from a slot
// get two below it, so the three tiers never share a priority.
constexpr int kChildPriority = -1;
// Longest distance between touch down and touch up that still counts as a tap. A move of (6, 8)
// measures exactly 10 and passes; anything longer is ignored as a drag.
constexpr float kTapSlop = 10;
// Titles 0 to 30 are owned by completing a card group; 31 is the own title, which is always listed
// as owned.
constexpr int kFirstTitle = 0, kLastCardTitle = 30, kOwnTitle = 31;
// Title 5, for example, is sent as card 105.
constexpr int kCardIdBase = 100;  // a title is activated as the card of its id plus this
constexpr int kClassTitleFirst = 24, kClassTitleLast = 29;
constexpr float kGuideSquare = 76;
constexpr float kEnglishTitleScale = 0.6f;
constexpr int kLanguageEnglish = 2;
constexpr const char* kRowBack = "serverui_itemback";
// With kGreyed appended this names the picture of a title not owned: title 7 uses fumoui_p7 when
// owned and fumoui_p7s when not.
constexpr const char* kTitleFrame = "fumoui_p{}";
constexpr const char* kGreyed = "s";
constexpr const char* kTitleEffectName = "fumo";
constexpr float kEffectFrameSeconds = 0.1f;
// On frames of ratio 1.45 to 1.5 the info panel, whose origin lies 20 points above the layout's top, hangs from the
// top of the visible design.
constexpr float kBandFrom = 1.45f, kBandTo = 1.5f, kBandPanelY = 950;
// Goes only into the purchase report after a rename; the balance shown comes from the server's
// reply.
constexpr int kRenameDiamonds = 200;
constexpr const char* kRenameReport = "4";

constexpr int kTextWinRate = 100398;
constexpr int kTextRenameTitle = 100399;
constexpr int kTextListHint = 1205;      // UI text
constexpr int kTextCurrentTitle = 1204;  // UI text
constexpr int kTextDamage = 1179;        // UI text, a prefix

// The stat labels 18-28: the UI text that formats each, and the attribute it shows.
struct StatLine {
    int label;
    int format;
    roleArrT attribute;
};
// Each entry names its own label, so the order of entries does not matter. The first one puts
// attribute 13 through UI text 1175 into label 27. The casts are needed for attributes 26 to 29,
// which have no name in roleArrT.
constexpr std::array<StatLine, 10> kStatLines = {{{27, 1175, static_cast<roleArrT>(13)},
                                                  {18, 1166, static_cast<roleArrT>(14)},
                                                  {21, 1169, static_cast<roleArrT>(15)},
                                                  {24, 1172, static_cast<roleArrT>(16)},
                                                  {22, 1170, static_cast<roleArrT>(24)},
                                                  {25, 1176, static_cast<roleArrT>(26)},
                                                  {20, 1177, static_cast<roleArrT>(27)},
                                                  {28, 1171, static_cast<roleArrT>(28)},
                                                  {23, 1174, static_cast<roleArrT>(29)},
                                                  {26, 1178, static_cast<roleArrT>(30)}}};
// The two ends of the damage range, shown in one label as low-high.
constexpr roleArrT kAttrDamageLow = static_cast<roleArrT>(22);
constexpr roleArrT kAttrDamageHigh = static_cast<roleArrT>(23);

// Callers must test the result for null; that test is what makes the facade's calls harmless while
// the page is not open.
RoleEquipUiLayer* openLayer() { return UiMger::getInstance().getUiNode<RoleEquipUiLayer>(kTagRoleEquipUi); }

StringMgr& texts() { return StringMgr::getInstance(); }

// A null node yields a default rectangle, so callers may pass a failed lookup straight in.
engine::Rect worldRect(const engine::Node* node) {
    return node ? engine::Rect{node->convertToWorldSpace({0, 0}), node->contentSize()} : engine::Rect{};
}

int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

int activeTitle() { return CardMger2::getInstance()->getTitleId(); }

std::string titleFrame(int titleId, bool owned) {
    return fmt::format(fmt::runtime(kTitleFrame), titleId) + (owned ? "" : kGreyed);
}

}  // namespace

// Filters the rows without changing their order: every ordinary title stays, and of the six class
// titles only the hero's own is kept. Career 2 with class type 4 gives 24 + 2 + 1 = 27.
std::vector<fumoTitle> visibleTitles(const std::vector<fumoTitle>& rows, int career, int classType) {
    // The class titles of career c: 24 + 2 (c - 1) for class type 3, one more for type 4.
    constexpr int kFirstAdvancedType = 3, kSecondAdvancedType = 4;
    // Stays -1 for any other class type or for a career outside 1 to 3. No row in the class range
    // can equal it, so all six class titles are then left out.
    int classTitle = -1;
    if ((classType == kFirstAdvancedType || classType == kSecondAdvancedType) && career >= 1 && career <= 3)
        classTitle = kClassTitleFirst + 2 * (career - 1) + (classType - kFirstAdvancedType);
    std::vector<fumoTitle> shown;
    for (const fumoTitle& row : rows) {
        const bool classRow = row.titleId >= kClassTitleFirst && row.titleId <= kClassTitleLast;
        if (!classRow || row.titleId == classTitle) shown.push_back(row);
    }
    return shown;
}

// ---- facade

RoleEquipUi::RoleEquipUi() { BackpackMager::getInstance()->news.tipsDue.connect(this, &RoleEquipUi::onBagTips); }

RoleEquipUi* RoleEquipUi::facade() { return UiMger::getInstance().getUi<RoleEquipUi>(kTagRoleEquipUi); }

// After the hub has raised and lowered the reminders of the new pieces.
void RoleEquipUi::onBagTips(const std::vector<std::string>&) { showNewPlayerGuide(); }

// The table pairs class names used in the layout with what creates them. The page later finds its
// slots, buttons and title list by dynamic_cast, so these entries must keep producing the types
// those casts expect.
engine::Ref<engine::Node> RoleEquipUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "RoleEquipUi",
        {{"RoleEquipUi", zunoLoader<RoleEquipUiLayer>::loader()},
         {"ItemNode", ItemNodeLoader::loader()},
         {"SpriteButton", SpriteButtonLoader::loader()},
         {"TitleNode", [] { return engine::Ref<engine::Node>(TitleNode::create()); }}},
        sheets());
}

void RoleEquipUi::updataData() {
    if (RoleEquipUiLayer* layer = openLayer()) layer->updataData();
}

// Only stores the flag and leaves the open page alone; updataData draws the marks from these
// flags. Positions outside the equip range are ignored, which keeps the array index in bounds.
void RoleEquipUi::setEquipReminder(int position, bool on) {
    if (isEquipPosition(position)) reminders_[static_cast<std::size_t>(position)] = on ? 1 : 0;
}

bool RoleEquipUi::isEquipReminder(int position) const {
    return isEquipPosition(position) && reminders_[static_cast<std::size_t>(position)] == 1;
}

// Changes the visible mark and the stored flag together, so the next updataData does not undo what
// is on screen.
void RoleEquipUi::showEquipReminder(int position, bool on) {
    if (!isEquipPosition(position)) return;
    if (RoleEquipUiLayer* layer = openLayer()) layer->showEquipReminder(position, on);
    setEquipReminder(position, on);
}

void RoleEquipUi::setGHBtnVisible(bool visible) {
    if (RoleEquipUiLayer* layer = openLayer()) layer->setGHBtnVisible(visible);
}
void RoleEquipUi::showTitle(int titleId) {
    if (RoleEquipUiLayer* layer = openLayer()) layer->showTitle(titleId);
}
void RoleEquipUi::showNewPlayerGuide() {
    if (RoleEquipUiLayer* layer = openLayer()) layer->showNewPlayerGuide();
}
void RoleEquipUi::showNewPGQiangHua() {
    if (RoleEquipUiLayer* layer = openLayer()) layer->showNewPGQiangHua();
}
void RoleEquipUi::showGuideTitle() {
    if (RoleEquipUiLayer* layer = openLayer()) layer->showGuideTitle();
}
void RoleEquipUi::showGuideHuanZhuang() {
    if (RoleEquipUiLayer* layer = openLayer()) layer->showGuideHuanZhuang();
}

// ---- the title list

void TitleNode::onSceneLoaded() {
    scroll_ = dynamic_cast<engine::ScrollView*>(getChildByTag(kTitleView));
    // The list starts hidden; the title button brings it up through showUi.
    hide();
    if (scroll_) scroll_->setContainer(nullptr);
    if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(kListLabel)))
        label->setString(texts().getString2(kTextListHint));
    engine::Node* box = getChildByTag(kCurrentBox);
    if (auto* label = dynamic_cast<HtmlLabel*>(box ? box->getChildByTag(kCurrentLabel) : nullptr))
        label->setString(texts().getString2(kTextCurrentTitle));
}

// Rebuilds the whole list from the given rows after filtering them for the hero's career and class
// type.
void TitleNode::setTitleArr(const std::vector<fumoTitle>& rows) {
    if (!scroll_) return;
    engine::Node* container = scroll_->container();
    container->removeAllChildren(true);
    const int career = attr(kAttrProfession);
    const int classType = roleCareer2ToType(attr(kAttrClass));
    engine::SpriteFrame* back = engine::FrameCache::instance().get(kRowBack);
    if (!back) VODRA_ASSERT(false, "Classes/RoleEquipUi setTitleArr: the row background is missing");
    const std::vector<fumoTitle> shown = visibleTitles(rows, career, classType);
    float y = 0;
    // Rows are stacked upwards from y = 0, so they are placed last to first. That leaves the first
    // row, the own title when refTitle supplies the rows, at the top.
    for (auto row = shown.rbegin(); row != shown.rend(); ++row) {
        auto sprite = back ? engine::Sprite::createWithFrame(back) : engine::Sprite::create();
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, y);
        // The tag is what onTouch returns. A title not owned carries -1, so tapping it looks the
        // same as tapping no row, and it can never be activated from here.
        sprite->setTag(row->owned ? row->titleId : -1);
        if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(titleFrame(row->titleId, row->owned))) {
            auto image = engine::Sprite::createWithFrame(frame);
            image->setPosition(sprite->contentSize().width / 2, sprite->contentSize().height / 2);
            sprite->addChild(image);
        }
        y += sprite->contentSize().height;
        container->addChild(sprite);
    }
    container->setContentSize({scroll_->viewSize().width, y});
    // The content was just resized to the summed row heights, so the offset has to be set after
    // that. The lowest offset brings the top of the list into view.
    scroll_->setContentOffset(scroll_->minContainerOffset());
}

// Brings the panel back to the middle of the window from where hide left it, and blocks the
// wear-best button until hide runs again.
void TitleNode::showUi() {
    setPosition(engine::Director::instance().winSize().width / 2, position().y);
    setVisible(true);
    shown_ = true;
    if (auto* page = dynamic_cast<RoleEquipUiLayer*>(parent())) page->setGHBtnEnabled(false);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() != kGuideTitleCtrl) return;
    // Finds the own title's row by its tag, which works because that row is always owned and so
    // keeps its id as tag.
    engine::Node* row = scroll_ ? scroll_->container()->getChildByTag(kOwnTitle) : nullptr;
    if (row) {
        guide->show(worldRect(row), kGuideTitleEntry);
    } else {
        guide->hide();
        // The step is set again after hide() so that the tutorial is certain to remain at the
        // title step and can point at the row another time.
        guide->setType(kGuideTitleCtrl);
    }
}

// Besides being made invisible, the panel is moved to twice the window's width, clear of the page.
// It also runs while the layout loads, when there may be no parent page yet, hence the cast and
// test.
void TitleNode::hide() {
    setPosition(engine::Director::instance().winSize().width * 2, position().y);
    setVisible(false);
    shown_ = false;
    if (auto* page = dynamic_cast<RoleEquipUiLayer*>(parent())) page->setGHBtnEnabled(true);
}

int TitleNode::onTouch(const engine::Touch& touch) const {
    // The visible window is tested first because rows scrolled out of it still have a position and
    // could otherwise be hit outside the list.
    if (!scroll_ || !UiTools::isTouchOnNodeContent(scroll_, touch, false)) return -1;
    for (const auto& row : scroll_->container()->children()) {
        if (UiTools::isTouchOnNodeContent(row.get(), touch, false)) return row->tag();
    }
    return -1;
}

// Tells a tap inside the list's frame from one beside it; the page closes the list on the latter.
bool TitleNode::isTouchNode(const engine::Touch& touch) const {
    const engine::Node* frame = getChildByTag(kListFrame);
    return frame && UiTools::isTouchOnNodeContent(frame, touch, false);
}

void TitleNode::setCurTitle(int titleId) {
    engine::Node* box = getChildByTag(kCurrentBox);
    auto* image = dynamic_cast<engine::Sprite*>(box ? box->getChildByTag(kCurrentImage) : nullptr);
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(titleFrame(titleId, true));
    // If the picture is not in the cache, the one already in the box stays.
    if (image && frame) image->setFrame(frame);
}

// ---- the page

void RoleEquipUiLayer::onLoaded() {
    // Must come first: setLabel and showTitle reach their nodes through infoPanel_ and would
    // silently do nothing while it is null.
    infoPanel_ = child(kInfoPanel);
    onTap(kTitleButton, &RoleEquipUiLayer::onTitleBtn);
    onTap(kPeakButton, &RoleEquipUiLayer::onDianFengBtn);
    onSelector("onLookBtn", &RoleEquipUiLayer::onLookBtn);
    onSelector("onRenamedBtn", &RoleEquipUiLayer::onRenamedBtn);
    // The attribute is a whole percentage and setShengLv takes a fraction, so 50 goes in as 0.5.
    setShengLv(static_cast<float>(attr(kAttrWinRate)) / 100.0f);
    updataData();
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    UiTools::setAllChildernPriority<SpriteButton>(this, kChildPriority);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, kChildPriority);
    refTitle();
    showTitle(activeTitle());
    const engine::Size frame = UiMger::getInstance().getFrameSize();
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    // Ratio is height over width: a 640 by 960 frame gives exactly 1.5 and is moved, while 640 by
    // 1136 gives 1.775 and keeps the layout's place. A frame of no width counts as 0.
    if (infoPanel_ && ratio >= kBandFrom && ratio <= kBandTo) {
        infoPanel_->setPosition(infoPanel_->position().x, UiMger::getInstance().screenOffset().height + kBandPanelY);
    }
    onTap(kWearBestButton, &RoleEquipUiLayer::onHZBtn);
    setGHBtnVisible(BackpackMager::getInstance()->isShowHzBtn());
    listen(kCmdRename, &RoleEquipUiLayer::onRename);
}

// The server confirmed a title: the title holder has stored it already.
void RoleEquipUiLayer::onTitleActivated(int) { showTitle(activeTitle()); }

void RoleEquipUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
    // While on stage only: a closed page may outlive its removal until the frame ends.
    roleMger::getInstance()->news.ownDetailRead.connect(this, &RoleEquipUiLayer::updataData);
    CardMgr::getInstance()->news.titleActivated.connect(this, &RoleEquipUiLayer::onTitleActivated);
    // Sent after the signals are connected, so the answer finds the page listening and redraws it
    // through updataData.
    roleMger::getInstance()->sendRoleData(attr(kAttrGeneralId), "");
}

void RoleEquipUiLayer::onExit() {
    // Drops the hero's picture from the frame cache on leaving; setRoleSprit fetches it again by
    // name at the next visit.
    engine::FrameCache::instance().remove(figureFrame());
    roleMger::getInstance()->news.ownDetailRead.disconnect(this, &RoleEquipUiLayer::updataData);
    CardMgr::getInstance()->news.titleActivated.disconnect(this, &RoleEquipUiLayer::onTitleActivated);
    Screen::onExit();
    roleUi::showEquipReminder(1, false);
    RoleEquipUi* facade = RoleEquipUi::facade();
    BackpackMager* bag = BackpackMager::getInstance();
    // Flags and recommended pieces are cleared as a pair, so the next visit starts with neither a
    // mark nor a piece left over for the wear-best button.
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        if (facade) facade->setEquipReminder(position, false);
        bag->recommendIds[static_cast<std::size_t>(position)].clear();
    }
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Both steps point at the weapon slot, which goes away with the page. Other steps are left
    // running.
    if (guide->getType() == kGuideEquipSlot || guide->getType() == kGuideEquipSlot2) guide->hide();
}

// Career, class type, then sex plus one: career 2, type 3, sex 0 gives rs231. setRoleSprit builds
// its name in the same order, and the two must stay alike or onExit would remove the wrong frame.
std::string RoleEquipUiLayer::figureFrame() const {
    return fmt::format("rs{}{}{}", attr(kAttrProfession), roleCareer2ToType(attr(kAttrClass)), attr(kAttrSex) + 1);
}

void RoleEquipUiLayer::updataData() {
    // This has to be a copy. getLpData gives access to the stored record, as onRename uses it, so
    // with a reference each redraw would add the title's bonus to that record once more.
    roleData role = roleMger::getInstance()->getLpData();
    // The own title's bonus shows on the page only; the stored record keeps none.
    CardMger2::getInstance()->setRoleDate2(role);
    const auto& a = role.attr;
    setRoleSprit(a[kAttrProfession], a[kAttrSex], roleCareer2ToType(a[kAttrClass]));
    StringMgr& t = texts();
    setLabel(kVipLabel, a[kAttrVip]);
    setLabel(kPowerLabel, a[kAttrPower]);
    setLabel(kDiamondsLabel, a[kAttrDiamonds]);
    setLabel(kCoinsLabel, a[kAttrCoins]);
    setLabel(kNameLabel, role.name);
    for (const StatLine& line : kStatLines)
        setLabel(line.label, FormatStr(t.getString2(line.format), a[line.attribute]));
    setLabel(kLifeLabel, a[kAttrStat19]);
    setLabel(kManaLabel, a[kAttrStat20]);
    const int peak = a[kAttrPeakLevel];
    // Peak levels are added on top of the ordinary level and the sum is shown in red: level 100
    // with peak 5 reads 105. Without peak levels the plain level is shown.
    setLabel(kLevelLabel, peak > 0 ? a[kAttrLevel] + peak : a[kAttrLevel], peak > 0);
    setLabel(kStatDamageLabel,
             t.getString2(kTextDamage) + std::to_string(a[kAttrDamageLow]) + "-" + std::to_string(a[kAttrDamageHigh]));
    RoleEquipUi* facade = RoleEquipUi::facade();
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        engine::Node* slotNode = child(position);
        auto* slot = dynamic_cast<ItemNode*>(slotNode);
        if (!slot) continue;
        if (engine::Node* mark = slot->getChildByTag(kSlotMark))
            mark->setVisible(facade && facade->isEquipReminder(position));
        // A null piece means nothing is worn at this position.
        if (equipItem* piece = roleMger::getInstance()->getLPPosEq(position)) {
            slot->setData(piece->UserItemID);
            slot->setQuality(piece->data.info.quality);
            slot->showLevels(true);
        } else {
            slot->setBareToBtn();
        }
    }
}

void RoleEquipUiLayer::setRoleSprit(int career, int sex, int classType) {
    const std::string name = fmt::format("rs{}{}{}", career, classType, sex + 1);
    engine::SpriteFrame* frame = UiTools::GetFrameByName(name, "RoleSprit");
    auto* figure = dynamic_cast<engine::Sprite*>(getChildByTag(kFigure));
    // Without the frame the figure stays as it was, neither changed nor made visible.
    if (frame && figure) {
        figure->setFrame(frame);
        figure->setVisible(true);
    }
}

// A tag that is not found, or is not an HtmlLabel, is skipped, so a layout may leave labels out.
void RoleEquipUiLayer::setLabel(int tag, const std::string& text, bool red) {
    auto* label = dynamic_cast<HtmlLabel*>(infoPanel_ ? ui::findByTag(infoPanel_, tag) : nullptr);
    if (!label) return;
    label->setString(text);
    if (red) label->setColor({255, 0, 0});
}
void RoleEquipUiLayer::setLabel(int tag, unsigned value, bool red) { setLabel(tag, std::to_string(value), red); }
void RoleEquipUiLayer::setLabel(int tag, int value, bool red) { setLabel(tag, std::to_string(value), red); }

void RoleEquipUiLayer::setShengLv(float rate) {
    setLabel(kWinRateLabel, texts().getString(kTextWinRate) + UiTools::detail::toText(double(rate * 100)) + "%");
}

void RoleEquipUiLayer::showEquipReminder(int position, bool on) {
    // The range check comes before the lookup because slots share the tag space with the page's
    // other children: 35, say, would find the info panel.
    engine::Node* slot = isEquipPosition(position) ? getChildByTag(position) : nullptr;
    if (engine::Node* mark = slot ? slot->getChildByTag(kSlotMark) : nullptr) mark->setVisible(on);
}

void RoleEquipUiLayer::setGHBtnVisible(bool visible) {
    if (engine::Node* button = getChildByTag(kWearBestButton)) button->setVisible(visible);
}

void RoleEquipUiLayer::setGHBtnEnabled(bool enabled) {
    if (auto* button = dynamic_cast<SpriteButton*>(getChildByTag(kWearBestButton))) button->setEnabled(enabled);
}

TitleNode* RoleEquipUiLayer::titleNode() const { return dynamic_cast<TitleNode*>(getChildByTag(kTitleList)); }

// Builds 32 rows: the own title first, then 0 to 30, each owned if the completed groups contain
// its name, such as p7 for title 7. After visibleTitles 26 or 27 remain, depending on whether the
// hero has a class title.
void RoleEquipUiLayer::refTitle() {
    const std::set<std::string>& completed = CardMgr::getInstance()->getGroupsActive();
    std::vector<fumoTitle> rows{{kOwnTitle, true}};
    for (int id = kFirstTitle; id <= kLastCardTitle; ++id)
        rows.push_back({id, completed.count(fmt::format("p{}", id)) != 0});
    if (TitleNode* titles = titleNode()) titles->setTitleArr(rows);
}

// Shows the title's picture and its looping effect on the info panel, and the same picture in the
// list's box. A negative id means no title and hides both nodes on the panel.
void RoleEquipUiLayer::showTitle(int titleId) {
    engine::Node* effect = infoPanel_ ? infoPanel_->getChildByTag(kTitleEffect) : nullptr;
    auto* image = dynamic_cast<engine::Sprite*>(infoPanel_ ? infoPanel_->getChildByTag(kTitleImage) : nullptr);
    if (titleId < 0) {
        if (effect) effect->setVisible(false);
        if (image) image->setVisible(false);
        return;
    }
    const std::string frameName = titleFrame(titleId, true);
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(frameName);
    if (TitleNode* titles = titleNode(); titles && frame) titles->setCurTitle(titleId);
    if (effect) {
        // Ends the loop started by an earlier call; otherwise every change of title would add
        // another one to the same node.
        effect->stopAllActions();
        effect->setVisible(true);
        if (jniManager::getLanguage() == kLanguageEnglish) effect->setScale(kEnglishTitleScale);
        const std::string folder = CFGReader::instance().get_profile_string("Art", "SkillEf", "");
        if (engine::ActionRef loop =
                UiTools::createAnima(folder + kTitleEffectName + ".plist", folder + kTitleEffectName + ".png",
                                     kTitleEffectName, 1, 0, kEffectFrameSeconds))
            effect->runAction(engine::repeatForever(loop));
    }
    if (image) {
        image->setVisible(true);
        if (frame) image->setFrame(frame);
    }
}

// ---- touches

bool RoleEquipUiLayer::touchBegan(engine::Touch& touch) {
    if (!UiTools::isTouchOnNodeContent(this, touch, false)) return false;
    touchStart_ = touch.location;
    return true;
}

void RoleEquipUiLayer::touchEnded(engine::Touch& touch) {
    // Measured from the point touchBegan stored.
    if (std::hypot(touch.location.x - touchStart_.x, touch.location.y - touchStart_.y) > kTapSlop) return;
    // An open title list takes the tap entirely, so slots lying under it do not react.
    if (TitleNode* titles = titleNode(); titles && titles->isShow()) {
        onTitleTapped(*titles, touch);
        return;
    }
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        auto* slot = dynamic_cast<ItemNode*>(getChildByTag(position));
        if (slot && slot->onTouch(touch)) {
            onSlotTapped(position);
            return;
        }
    }
}

// A tap beside the frame closes the list. A tap on a gap, on a title not owned or on the title
// already active leaves it open. Any other owned title is activated and the list closes.
void RoleEquipUiLayer::onTitleTapped(TitleNode& titles, const engine::Touch& touch) {
    if (!titles.isTouchNode(touch)) {
        titles.hide();
        return;
    }
    const int titleId = titles.onTouch(touch);
    if (titleId < 0) return;
    if (titleId != activeTitle()) {
        if (titleId == kOwnTitle) {
            // No request: the title holder moves the bonuses and shows what changed.
            CardMger2::getInstance()->chooseFixedTitle();
            updataData();
        } else {
            // Only titles other than the own one need the server; its confirmation comes back
            // through onTitleActivated.
            CardMgr::getInstance()->sendActiveCard(titleId + kCardIdBase);
        }
        // Shows the choice at once, for a card title before the server has answered.
        // onTitleActivated later redraws whichever title is then the active one.
        showTitle(titleId);
        titles.hide();
    }
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // Runs for any owned row, even the title already active, so the tutorial cannot get stuck on
    // this step.
    if (guide->getType() == kGuideTitleEntry) guide->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn3);
}

// A filled slot opens the piece's tip, an empty one the selection for that position. Either way
// the slot's reminder and recommended piece are dropped afterwards, since the player has now
// looked at it.
void RoleEquipUiLayer::onSlotTapped(int position) {
    auto* slot = dynamic_cast<ItemNode*>(getChildByTag(position));
    const std::string id = slot ? slot->itemId() : std::string();
    BackpackMager* bag = BackpackMager::getInstance();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    UiMger& screens = UiMger::getInstance();
    const int heroId = attr(kAttrGeneralId);
    if (!id.empty()) {
        // The slot only holds an id. If the bag of worn pieces no longer has it, no screen opens,
        // but the reminder is still cleared below.
        if (auto* piece = dynamic_cast<equipItem*>(bag->getItem(kBagWorn, id))) {
            screens.openui(kTagEquipTipUi);
            EquipTipUi::setRoleId(static_cast<unsigned>(heroId));
            EquipTipUi::setData(piece);
            const itemTypeData row = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
            EquipTipUi::setBtnStatus3(row.level > kAppraisableAbove);
            EquipTipUi::setLock(piece->isLock());
            const int quality = piece->data.info.quality;
            const bool refine = quality != kQualityNoRefine1 && quality != kQualityNoRefine2;
            if (piece->isLock()) {
                EquipTipUi::setBtnStatus2(false, false);
                // Compared with an unlocked piece, a locked one turns off the fifth and seventh
                // flags; the refine flag depends on quality alone in both cases.
                EquipTipUi::setBtnStatus(true, false, false, true, false, refine, false);
            } else {
                if (piece->isArtifact()) EquipTipUi::setBtnStatus2(true, true);
                EquipTipUi::setBtnStatus(true, false, false, true, true, refine, true);
            }
            // The tutorial goes on into the tip only for an unlocked weapon at the matching step;
            // any other running step is hidden.
            if (!piece->isLock() && position == kPositionWeapon && guide->getType() == kGuideEquipSlot2) {
                EquipTipUi::showNewPGQiangHua();
            } else if (guide->getType() != kGuideNone) {
                guide->hide();
            }
            // Two below the page's own priority, and so also below the -1 given to the page's
            // widgets.
            setUITouchPriority<EquipTipUiLayer>(kTagEquipTipUi, touchPriority() - 2, true);
        }
    } else {
        screens.openui(kTagEquipSelectionUi);
        EquipSelectionUi::setCuerEquip(heroId, nullptr);
        EquipSelectionUi::setData(position, attr(kAttrProfession));
        setUITouchPriority<EquipSelectionUiLayer>(kTagEquipSelectionUi, touchPriority() - 2, true);
        if (position == kPositionWeapon && guide->getType() == kGuideEquipSlot) {
            guide->show(EquipSelectionUi::getSleBtnPos(), kGuideSelectEquip);
        } else {
            guide->hide();
        }
    }
    if (RoleEquipUi* facade = RoleEquipUi::facade()) facade->showEquipReminder(position, false);
    bag->recommendIds[static_cast<std::size_t>(position)].clear();
    // Asked last, after this slot's recommendation is gone, so that the button reflects the state
    // without it.
    setGHBtnVisible(bag->isShowHzBtn());
}

// ---- buttons

void RoleEquipUiLayer::onHZBtn() {
    BackpackMager* bag = BackpackMager::getInstance();
    for (int position = kPositionFirst; position <= kPositionLast; ++position) {
        std::string& id = bag->recommendIds[static_cast<std::size_t>(position)];
        if (id.empty()) continue;
        // The recommendation was noted earlier and the piece may have left the bag since; a stale
        // id is cleared instead of being sent. Each piece still present gets its own request.
        if (bag->getItem(kBagEquip, id)) {
            bag->sendWearEquipOps(static_cast<unsigned>(attr(kAttrGeneralId)), id, items::kWearOn);
        } else {
            id.clear();
        }
    }
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideEquipSlot) {
        FightingUi::showChatUi(false);
        guide->show(systemUi::getAttBtnWinPos(), kGuideAttack);
    } else if (guide->getType() == kGuideChangeEquip) {
        guide->hide();
        // The type is set after hide() so that the silent step is the one that remains.
        guide->setType(kGuideSilent42);
    }
}

void RoleEquipUiLayer::onDianFengBtn() { dianfengUi::onPeakButton(); }

void RoleEquipUiLayer::onTitleBtn() {
    if (TitleNode* titles = titleNode()) titles->showUi();
}

void RoleEquipUiLayer::onLookBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagMorePropertiesUi);
    std::vector<equipItem> pieces;
    roleMger* role = roleMger::getInstance();
    role->getLpEquipArr(pieces);
    // Passes the record as stored, without the title bonus that updataData adds to its own copy.
    MorePropertiesUi::setData(role->getLpData(), pieces);
}

void RoleEquipUiLayer::onRenamedBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagInputUi);
    inputUi::setTitle(texts().getString(kTextRenameTitle));
    // The input screen has to be open before its signal can be connected; the name typed there
    // arrives in onRenamed.
    if (auto* input = UiMger::getInstance().getUiNode<inputUiLayer>(kTagInputUi))
        input->textSignal.connect(this, &RoleEquipUiLayer::onRenamed);
}

// The server checks the name and the diamonds; its refusal is shown as a toast.
void RoleEquipUiLayer::onRenamed(const std::string& name) {
    // The writer is shared by all requests, so it is emptied before this one's field is written.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(kFieldNickName, name.c_str());
    HttpUrl::getInstance()->sendMesg(kCmdRename, kWaitSeconds);
    // Kept until the reply, from which onRename reads only the diamonds and not the name.
    pendingName_ = name;
}

int RoleEquipUiLayer::onRename(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    // A reply that is not accepted leaves the name and the diamonds as they were.
    if (!reply) return 0;
    roleMger* role = roleMger::getInstance();
    // The reply carries the new balance, not the price, so it replaces the stored value. The
    // record is updated before the main bar and the page redraw from it.
    role->setAtrr(kAttrDiamonds, reply->getInt());
    role->getLpData().name = pendingName_;
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    updataData();
    setLabel(kNameLabel, pendingName_);
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, kRenameReport, 1, kRenameDiamonds));
    return 0;
}

// ---- tutorial steps

void RoleEquipUiLayer::showNewPlayerGuide() {
    RoleEquipUi* facade = RoleEquipUi::facade();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    engine::Node* slot = getChildByTag(kPositionWeapon);
    // Starts the step only when the tutorial is at the hero step and the weapon slot has a
    // reminder, so there is a recommended weapon to point out.
    if (!facade || !facade->isEquipReminder(kPositionWeapon) || guide->getType() != kGuideHero || !slot) return;
    // The square is centred on the slot's origin, reaching 38 points to each side.
    const engine::Vec2 corner = slot->convertToWorldSpace({-kGuideSquare / 2, -kGuideSquare / 2});
    guide->show({corner, {kGuideSquare, kGuideSquare}}, kGuideEquipSlot);
}

// Points at the weapon slot like showNewPlayerGuide, but whatever the current step or reminder;
// without a slot the guide is hidden.
void RoleEquipUiLayer::showNewPGQiangHua() {
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    engine::Node* slot = getChildByTag(kPositionWeapon);
    if (!slot) {
        guide->hide();
        return;
    }
    const engine::Vec2 corner = slot->convertToWorldSpace({-kGuideSquare / 2, -kGuideSquare / 2});
    guide->show({corner, {kGuideSquare, kGuideSquare}}, kGuideEquipSlot2);
}

void RoleEquipUiLayer::showGuideTitle() {
    engine::Node* button = infoPanel_ ? infoPanel_->getChildByTag(kTitleButton) : nullptr;
    NewPlayerGuide::getInstance()->show(worldRect(button), kGuideTitleCtrl);
}

void RoleEquipUiLayer::showGuideHuanZhuang() {
    engine::Node* button = getChildByTag(kWearBestButton);
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    // The button is hidden when there is nothing better to wear, and the guide must not point at a
    // hidden button.
    if (button && button->isVisible()) {
        guide->show(worldRect(button), kGuideChangeEquip);
    } else {
        guide->hide();
    }
}

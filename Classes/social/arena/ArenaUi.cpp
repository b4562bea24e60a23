/*
 * Runs the arena screen. ArenaUiLayer asks for the opponent list when it is loaded, and onGetList
 * turns the reply into three opponent rows and the player's own row, with reward amounts worked
 * out locally from the ranks. A row handles its own challenge button, while head taps reach it
 * through the layer's touch handler. A purchase runs from onGouMaiCiShuBtn through a confirmation
 * box to sendBuy and onBuy. remaining_ governs the label and the purchase; a challenge is checked
 * against the count held by CountMgr instead.
 */
#include "social/arena/ArenaUi.h"

#include "battle/FightingMger.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "items/roleLookUi.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "shell/SystemUi.h"
#include "social/arena/ArenaRules.h"
#include "social/ranks/RankLookUi.h"
#include "social/ranks/RankingMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>

namespace {
// Opponents take tags 0 to 2, so kOpponentRows is both their number and the first tag after them,
// which the own row uses.
enum LayerChild { kFirstOpponent = 0, kOpponentRows = 3, kOwnRow = 3, kScroll = 4, kRemainingLabel = 5 };
enum RowChild { kHead = 0, kLevel = 1, kInfoPlace = 2, kChallenge = 7 };

constexpr int kCmdList = 5101, kCmdBuy = 5104;
constexpr float kWaitSeconds = 15;
constexpr int kLayerPriority = 0, kButtonPriority = -1;
constexpr float kTapSlop = 10;
constexpr float kRankingPanelY = 159;
constexpr float kRowSpacing = 5;
constexpr int kRowFontSize = 14;

constexpr int kUiTextRemaining = 1001;
constexpr int kTextNameCaption = 100124, kTextRank = 60001, kTextPower = 100125, kTextRewards = 60002;
constexpr int kTextReward1 = 60003, kTextReward2 = 60004, kTextReward3 = 60005;
constexpr int kTextNoChallenges = 30026, kTextFullChallenges = 100122;
constexpr int kTextBuyTitle = 100123, kTextBuyAsk = 30027;
constexpr unsigned kCurrencyDiamonds = 2;
constexpr const char* kPurchaseChallenge = "14";

constexpr const char* kNameColour = "b7a97b";
constexpr const char* kRankColour = "7070c5";
constexpr const char* kRewardColour = "2ac4e6";

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string hl(const std::string& s, const char* colour) { return UiTools::getHLStr(s, kRowFontSize, colour); }
}  // namespace

// ---- a row

engine::Ref<ArenaItemUi> ArenaItemUi::createUi() {
    std::set<std::string> sheets;
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "ArenaItemUi", {{"ArenaItemUi", zunoLoader<ArenaItemUi>::loader()}}, sheets);
    return engine::Ref<ArenaItemUi>(dynamic_cast<ArenaItemUi*>(root.get()));
}

// Binds the one selector a row knows; another name gets an empty function. The handler holds a
// watch rather than the bare row, so a click that arrives after the row is gone does nothing.
std::function<void(engine::Node*)> ArenaItemUi::resolveSelector(std::string_view name) {
    if (name != "onTiaoZhan") return {};
    engine::Watch<ArenaItemUi> watch(this);
    return [watch](engine::Node* sender) {
        if (ArenaItemUi* row = watch.get()) row->onTiaoZhan(sender);
    };
}

void ArenaItemUi::onSceneLoaded() {
    if (engine::Node* place = getChildByTag(kInfoPlace)) {
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(place);
        label->setLineSpacing(kRowSpacing);
        label->setMarkup(UiTools::getHLStr("--", kRowFontSize, "ffffff"));
        label_ = label.get();
        addChild(label);
    }
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
}

// Keeps a copy of the node, which onTouch and onTiaoZhan later read for the target. The amounts
// must already be filled in, because the row does not derive them from the rank: for rank 3 the
// caller passes 450, 500 and 500.
void ArenaItemUi::setData(const _RoleNode& node) {
    node_ = node;
    StringMgr& texts = StringMgr::getInstance();
    std::string markup;
    // Other players' names are theirs to choose: shown as they are, never read as markup.
    markup +=
        hl(text(kTextNameCaption), kNameColour) + hl(HtmlLabel::convertLessSign(node.name), kNameColour) + "<br/>";
    markup += hl(text(kTextRank), kRankColour) + hl(std::to_string(node.rank), kRankColour) +
              hl(FormatStr(" %s", text(kTextPower)), kRankColour) + hl(std::to_string(node.power), kRankColour) +
              "<br/>";
    markup += hl(text(kTextRewards), kRewardColour) +
              hl(FormatStr("%s*%d ", texts.getString(kTextReward1), node.rankAmount1), kRewardColour) +
              hl(FormatStr("%s*%d ", texts.getString(kTextReward2), node.rankAmount2), kRewardColour) +
              hl(FormatStr("%s*%d ", texts.getString(kTextReward3), node.rankAmount3), kRewardColour) + "<br/>";
    if (label_) label_->setMarkup(markup);
    UiTools::setLableStr(getChildByTag(kLevel), FormatStr("Lv.%d", node.level));
    if (engine::Node* challenge = getChildByTag(kChallenge)) challenge->setVisible(!node.id.empty());  // not oneself
    auto* head = dynamic_cast<engine::Sprite*>(getChildByTag(kHead));
    if (engine::SpriteFrame* frame = getRoleIcon(node.roleType, node.sex, roleCareer2ToType(node.career), 1);
        frame && head)
        head->setFrame(frame);
}

// Returns true when the head was hit, which ends the layer's search through the rows. The player's
// window is opened with the layer's touch priority, or with the default when the row has another
// parent.
bool ArenaItemUi::onTouch(const engine::Touch& touch) {
    if (!names() || !UiTools::isTouchOnNodeContent(getChildByTag(kHead), touch, false)) return false;
    int priority = kLayerPriority;
    if (auto* layer = dynamic_cast<ArenaUiLayer*>(parent())) priority = layer->touchPriority();
    roleLookUi::openFor(node_.roleType, node_.id, priority);
    return true;
}

engine::Rect ArenaItemUi::getBtnRect() const {
    const engine::Node* button = getChildByTag(kChallenge);
    if (!button) return {};
    return {button->convertToWorldSpace({0, 0}), button->contentSize()};
}

bool ArenaItemUi::isBtnTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kChallenge), touch, false);
}

void ArenaItemUi::onTiaoZhan(engine::Node*) {
    if (!names()) return;  // the own row and a row not filled yet challenge nobody
    // The count is of challenges already used: 4 still lets the fifth through, 5 brings the tip.
    if (CountMgr::getInstance()->getSpeCount(kCountArenaChallenges) < arena_rules::kDailyChallenges) {
        FightingMger::getInstance()->challengeSports(node_.id);
        UiMger::getInstance().OpenUiToMianUi(kTagFightingUi);
    } else {
        TipUi::getInstance()->pushStr(text(kTextNoChallenges));
    }
    // Runs after either branch, so the tutorial moves on to its next step even when no challenge
    // is left.
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideArenaChallenge) guide->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn7);
}

// ---- the facade

engine::Ref<engine::Node> ArenaUi::openUi() {
    // Both classes need their loader here, since the rows are part of the screen's scene and row()
    // finds them by casting to ArenaItemUi.
    return UiMger::getInstance().readUiFromCCBI(
        "ArenaUi",
        {{"ArenaUi", zunoLoader<ArenaUiLayer>::loader()}, {"ArenaItemUi", zunoLoader<ArenaItemUi>::loader()}},
        sheets());
}

void ArenaUi::setArenaNum(int remaining) {
    // The number is dropped when the arena is not open, so it has to be sent again once the screen
    // exists.
    if (auto* layer = UiMger::getInstance().getUiNode<ArenaUiLayer>(kTagArenaUi)) layer->setArenaNum(remaining);
}

// ---- the layer

void ArenaUiLayer::onLoaded() {
    onSelector("onHuanBtn", &ArenaUiLayer::onHuanBtn);
    onSelector("onGouMaiCiShuBtn", &ArenaUiLayer::onGouMaiCiShuBtn);
    onSelector("onPaiHangBtn", &ArenaUiLayer::onPaiHangBtn);
    onSelector("onRongYuBtn", &ArenaUiLayer::onRongYuBtn);
    // The handlers are in place before the list request below goes out, so its reply cannot arrive
    // unheard.
    listen(kCmdList, &ArenaUiLayer::onGetList);
    listen(kCmdBuy, &ArenaUiLayer::onBuy);
    if (auto* scroll = dynamic_cast<engine::ScrollView*>(getChildByTag(kScroll)))
        scroll->setContainer(engine::Node::create());
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdList, kWaitSeconds);
    UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
}

void ArenaUiLayer::onEnter() {
    ui::Screen<ArenaUiLayer>::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) {
                         touchStart_ = t.location;
                         return UiTools::isTouchOnNodeContent(this, t, false);
                     },
                     nullptr,
                     [this](engine::Touch& t) {
                         const engine::Vec2 d{t.location.x - touchStart_.x, t.location.y - touchStart_.y};
                         // A move of (6, 8) has length 10 and is still a tap; (8, 8), about 11.3,
                         // is a drag.
                         if (std::hypot(d.x, d.y) > kTapSlop) return;
                         for (int tag = kFirstOpponent; tag < kOpponentRows; ++tag) {
                             if (ArenaItemUi* r = row(tag); r && r->onTouch(t)) return;
                         }
                     },
                     nullptr});
}

void ArenaUiLayer::onExit() {
    clearRoleIcon();
    clearTouchHandler();
    ui::Screen<ArenaUiLayer>::onExit();
}

ArenaItemUi* ArenaUiLayer::row(int tag) const { return dynamic_cast<ArenaItemUi*>(getChildByTag(tag)); }

// Clamps to 0 to 5 before storing, so 7 becomes 5 and -1 becomes 0. The stored value also decides
// whether onGouMaiCiShuBtn offers a purchase.
void ArenaUiLayer::setArenaNum(int remaining) {
    remaining_ = arena_rules::clampRemaining(remaining);
    UiTools::setLableStr(getChildByTag(kRemainingLabel),
                         StringMgr::getInstance().getString2(kUiTextRemaining) + std::to_string(remaining_));
}

// Fills the rows from the list reply. The own row comes from roleMger except for the rank, which
// the server sends. A failed reply still runs to the end: all opponent rows are hidden, and the
// own row shows rank 0 with the amounts 50, 40 and 40 of a rank outside the table.
int ArenaUiLayer::onGetList(CMemoryStream* stream) {
    roleMger* roles = roleMger::getInstance();
    _RoleNode own;
    own.name = roles->getName();
    own.power = roles->getAtrr(kAttrPower);
    own.roleType = roles->getAtrr(kAttrProfession);
    own.career = roles->getAtrr(kAttrClass);
    own.sex = roles->getAtrr(kAttrSex);
    own.level = roles->getAtrr(kAttrLevel);
    int filled = 0;
    if (CNetReader* reply = acceptReply(stream)) {
        // Unused, but it has to be read to reach the rank behind it.
        reply->getInt();
        own.rank = reply->getInt();
        const int count = reply->getInt();
        // The byte check ends the loop when the count promises more records than the reply holds.
        for (int i = 0; i < count && reply->bytesLeft() > 0; ++i) {
            const bool content = reply->recordBegin();
            // Records past the third are opened and closed without being shown. recordEnd runs for
            // these and for empty ones too, so that the next record starts at its place.
            if (content && filled < kOpponentRows) {
                _RoleNode node;
                node.id = reply->getString();
                node.name = reply->getString();
                node.rank = reply->getInt();
                // The fields come in wire order, and the level is a short among ints; reading
                // another width would shift what follows.
                node.level = reply->getSHORT();
                node.roleType = reply->getInt();
                node.career = reply->getInt();
                node.sex = reply->getInt();
                node.power = reply->getInt();
                const arena_rules::RankAmounts amounts = arena_rules::rankAmounts(node.rank);
                node.rankAmount1 = amounts.first;
                node.rankAmount2 = amounts.second;
                node.rankAmount3 = amounts.third;
                if (ArenaItemUi* r = row(filled)) {
                    r->setData(node);
                    r->setVisible(true);
                }
                ++filled;
            }
            reply->recordEnd();
        }
    }
    // With two opponents filled, tag 2 is hidden, and names() then refuses taps on what an earlier
    // list left there.
    for (int tag = filled; tag < kOpponentRows; ++tag)
        if (ArenaItemUi* r = row(tag)) r->setVisible(false);

    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideArenaEntry) {
        // Testing filled keeps the pointer off a hidden row. With no opponent the tutorial skips
        // the challenge step and points at the role button.
        if (ArenaItemUi* first = filled > 0 ? row(kFirstOpponent) : nullptr)
            guide->show(first->getBtnRect(), kGuideArenaChallenge);
        else
            guide->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn7);
    }
    const arena_rules::RankAmounts amounts = arena_rules::rankAmounts(own.rank);
    own.rankAmount1 = amounts.first;
    own.rankAmount2 = amounts.second;
    own.rankAmount3 = amounts.third;
    // own.id was left empty, which makes setData hide the challenge button.
    if (ArenaItemUi* r = row(kOwnRow)) r->setData(own);
    return 0;
}

void ArenaUiLayer::onHuanBtn(engine::Node*) {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdList, kWaitSeconds);
}

void ArenaUiLayer::onGouMaiCiShuBtn(engine::Node*) {
    // remaining_ is at most 5, so this stops a purchase at 5 and lets 4 go on.
    if (remaining_ > arena_rules::kDailyChallenges - 1) {
        TipUi::getInstance()->pushStr(text(kTextFullChallenges));
        return;
    }
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, kCurrencyDiamonds, arena_rules::kChallengePrice)) return;
    auto box = MsgBoxUi::create(text(kTextBuyTitle), text(kTextBuyAsk), false);
    box->okSignal.connect(this, &ArenaUiLayer::sendBuy);
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(box);
}

void ArenaUiLayer::sendBuy() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdBuy, kWaitSeconds);
}

// The reply carries the new diamond total, not the price paid, and it replaces the stored one
// before the main bar is refreshed. The label goes up by one at once, say from 2 to 3, without
// waiting for the count request. A failed reply leaves all of this undone.
int ArenaUiLayer::onBuy(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply) return 0;
    roleMger::getInstance()->setAtrr(kAttrDiamonds, reply->getInt());
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    CountMgr::getInstance()->sendCountRequest();
    setArenaNum(remaining_ + 1);
    clientUpdata::getInstance()->setPurchase(
        __getPuJosnStr(1, kPurchaseChallenge, 1, static_cast<double>(arena_rules::kChallengePrice)));
    return 0;
}

void ArenaUiLayer::onPaiHangBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagRankLookUi);
    RankLookUi::setType(kRankArena, true);
    RankLookUi::showBack(false);
    RankLookUi::setPosY(kRankingPanelY);
    RankingMgr::getInstance()->sendRankList(kRankArena);
}

void ArenaUiLayer::onRongYuBtn(engine::Node*) {
    UiMger::getInstance().openui(kTagHonorStoresUi);
    RankingMgr::getInstance()->sendHonorStores();  // the store has asked for its own offers
}

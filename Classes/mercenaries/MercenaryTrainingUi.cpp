/*
 * Runs the screen on which a mercenary's attributes are trained, with a common and a special tab.
 * The static facade finds the open layer by its UI tag; the layer passes the mercenary's id and
 * the training buttons' presses on to two panels, which check the costs and send the requests.
 * Replies come back to the layer, which reads them in wire order, updates the shared role data and
 * hands rolled values to the panel. A common roll is saved as soon as it arrives, while a special
 * roll stays pending in its rows until it is kept or cancelled. setRoleData has to come first: a
 * training press is dropped unless the panel holds a mercenary's id.
 */
#include "mercenaries/MercenaryTrainingUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "mercenaries/MercenaryWire.h"
#include "net/HttpUrl.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/MainUi.h"
#include "ui/CheckButton.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/Menu.h"

#include <array>
#include <cmath>

namespace {

using namespace mercenaries;

enum LayerChild { kCommonPanel = 0, kSpecialPanel = 1, kTabMenu = 2 };
enum TabItem { kCommonTab = 0, kSpecialTab = 1 };
enum CommonChild { kKinds = 0, kSaveBar = 1, kPortrait = 2, kInfo = 3, kCurrent = 4, kPending = 5, kCost = 7 };
// The five training rows are children of the same panel and carry their row number as tag, so a
// new child here must not take a number from kRow1 to kRow5.
enum SpecialChild { kTrainBar = 6, kKeepBar = 7, kPriceLine = 8, kLockNote = 9 };
enum RowChild { kRowIcon = 0, kRowBonus = 1, kLossBar = 2, kGainBar = 3, kBaseBar = 4, kValueLine = 5, kRowLock = 6 };
// Panels and button bars are hidden by moving them to x 480, not by making them invisible; x 0
// brings them back.
constexpr float kShownX = 0, kAsideX = 480;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
constexpr float kInfoSpacing = 5, kListSpacing = 12;
constexpr float kBonusScale = 0.8f;
constexpr int kValueLineZ = 10;
constexpr float kWaitSeconds = 15;

// The captions of the four kinds' buttons, and of the lock note.
constexpr int kTextKindsFirst = 1161, kTextLockNote = 1160, kTextPriceLine = 1158, kTextCoins = 100320;
// The common tab's texts.
constexpr int kTextSpeciality = 100313, kTextLimit = 2018, kTextCost = 100314;
// These ids are indexed by the position in kShownOrder, not by the attribute's number. Position 0
// is kAttrBaseStat2 with text 100315 in the current list, and position 3 is kAttrBaseStat1 with
// 100318. Changing the order of kShownOrder needs the texts changed too.
constexpr int kTextCurrentFirst = 100315, kTextPendingFirst = 100305, kTextSavedFirst = 100298;
constexpr int kTextMercenaryFirst = 100309;
constexpr int kTextVip = 30028;
constexpr char kVipMarker[] = "*";
// The special tab's row texts.
constexpr int kTextRowTitle = 100320, kTextEvery = 100334, kTextPoints = 100335, kTextPrimaryFirst = 100325;
// Rows 1 to 4 add their number to the "First" ids: row 1 reads 100326 and 100330, row 4 reads
// 100329 and 100333. Row 5 has a sentence of its own and takes 100325 with nothing added.
constexpr int kTextGives = 100336, kTextSpace = 100337, kTextDerivedFirst = 100329;
constexpr int kTextAtLevel = 100338, kTextLevelGives = 100339, kTextLife = 100340;
constexpr char kPurchaseCommon[] = "6", kPurchaseSpecial[] = "7";

// The trained attributes in the order the screen lists them.
constexpr std::array<roleArrT, 4> kShownOrder = {kAttrBaseStat2, kAttrBaseStat3, kAttrBaseStat4, kAttrBaseStat1};

// Reads the hero's own attribute. The mercenary's values come from getMercenaryAtrr instead, and
// the two levels must not be mixed up: training prices and the special cap are checked against the
// hero's.
int player(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }
std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string uitext(int id) { return StringMgr::getInstance().getString2(id); }
std::string run(const std::string& value, int size, const char* colour) {
    return UiTools::getHLStr(value, size, colour);
}
template <class T>
std::string run(const T& value, int size, const char* colour) {
    return UiTools::getHLStr(value, size, colour);
}

// Null while the screen is not open. Each facade call below tests for that, so other code may call
// them at any time and they then do nothing.
MercenaryTrainingUiLayer* shown() {
    return UiMger::getInstance().getUiNode<MercenaryTrainingUiLayer>(kTagMercenaryTrainingUi);
}

// Keeps the y from the layout and accepts null, so a child that the layout lacks is skipped.
void moveX(engine::Node* node, float x) {
    if (node) node->setPosition(x, node->position().y);
}

// A rich-text label in the place of a placeholder child, which it replaces.
engine::RichLabel* replacePlaceholder(engine::Node* parent, int tag, float spacing) {
    engine::Node* placeholder = parent->getChildByTag(tag);
    if (!placeholder) return nullptr;
    engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(placeholder);
    if (!label) return nullptr;
    label->setLineSpacing(spacing);
    label->setTag(tag);
    // The label has been built from the placeholder and has taken its tag by now, so the
    // placeholder can go; later lookups by tag then find the label.
    placeholder->removeFromParent();
    // From here the parent's reference keeps the label alive, since the local one ends with the
    // function. The raw pointer handed back is good for as long as the label stays a child of this
    // parent.
    parent->addChild(label);
    return label.get();
}

// Updates the role's currencies from a training reply, reports the diamonds spent, and refreshes the bar.
void takeCurrencies(CNetReader& reply, const char* purchase) {
    // The reader has a position, so coins must be read before diamonds, and both before whatever
    // the caller reads next.
    const int coins = reply.getInt(), diamonds = reply.getInt();
    roleMger* roles = roleMger::getInstance();
    // Has to be worked out before setAtrr overwrites the old balance: 500 diamonds stored and 480
    // in the reply make 20 spent. A training paid in coins reports 0.
    const double spent = static_cast<double>(roles->getAtrr(kAttrDiamonds)) - diamonds;
    clientUpdata::getInstance()->setPurchase(__getPuJosnStr(1, purchase, 1, spent));
    roles->setAtrr(kAttrCoins, coins);
    roles->setAtrr(kAttrDiamonds, diamonds);
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> MercenaryTrainingUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MercenaryTrainingUi",
        {{"MercenaryTrainingUi", zunoLoader<MercenaryTrainingUiLayer>::loader()},
         {"CommonTraining", zunoLoader<CommonTraining>::loader()},
         {"SpeciaTraining", zunoLoader<SpeciaTraining>::loader()},
         {"SpeciaTrainingItem", zunoLoader<SpeciaTrainingItem>::loader()},
         {"CheckButton", CheckButtonLoader::loader()}},
        sheets());
}

void MercenaryTrainingUi::setRoleData(unsigned generalId) {
    if (auto* layer = shown()) layer->setRoleData(generalId);
}
// The parameters follow the display order 14, 15, 16, 13, the same order in which the panel keeps
// its pending values.
void MercenaryTrainingUi::setAttr(int a14, int a15, int a16, int a13) {
    if (auto* layer = shown(); layer && layer->common()) layer->common()->setAttr(a14, a15, a16, a13);
}
void MercenaryTrainingUi::setSpeGoin(unsigned coins) {
    if (auto* layer = shown(); layer && layer->special()) layer->special()->setSpeGoin(coins);
}
// The value is already in hundredths, as the rows keep it, and a fraction is dropped. The cap in
// setTheDenominator comes in whole units instead and is converted there.
void MercenaryTrainingUi::setBonusAttr(STEnum row, float value, bool result) {
    if (auto* layer = shown(); layer && layer->special())
        layer->special()->setBonusAttr(row, static_cast<int>(value), result);
}
bool MercenaryTrainingUi::isLock(STEnum row) {
    auto* layer = shown();
    return layer && layer->special() && layer->special()->isLock(row);
}
void MercenaryTrainingUi::setTheDenominator(float cap) {
    // A cap of 2.5 becomes 250. Rounding keeps a product that floating point leaves just under a
    // whole number from losing one hundredth.
    if (auto* layer = shown(); layer && layer->special())
        layer->special()->setTheDenominator(static_cast<int>(std::lround(cap * 100)));
}

// ---- the screen

void MercenaryTrainingUiLayer::onLoaded() {
    // Either pointer is null when the layout has no such child or one of another class, which is
    // why the methods below test them before use.
    common_ = dynamic_cast<CommonTraining*>(getChildByTag(kCommonPanel));
    special_ = dynamic_cast<SpeciaTraining*>(getChildByTag(kSpecialPanel));
    moveX(common_, kShownX);
    moveX(special_, kAsideX);
    UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    UiTools::setAllChildernPriority<CheckButton>(this, kButtonPriority);

    onSelector("onCloseBtn", [](MercenaryTrainingUiLayer*) { UiMger::getInstance().closeui(kTagMercenaryTrainingUi); });
    onSelector("onGeneralBtn", [](MercenaryTrainingUiLayer* s) { s->train(kGeneral); });
    onSelector("onSeniorBtn", [](MercenaryTrainingUiLayer* s) { s->train(kSenior); });
    onSelector("onPlatinumBtn", [](MercenaryTrainingUiLayer* s) { s->train(kPlatinum); });
    onSelector("onExtremeBtn", [](MercenaryTrainingUiLayer* s) { s->train(kExtreme); });
    // The panels' buttons are wired through the layer as well. Their handlers ignore the sender,
    // so null is passed for it.
    onSelector("onSaveBtn", [](MercenaryTrainingUiLayer* s) {
        if (s->common_) s->common_->onSaveBtn(nullptr);
    });
    onSelector("onQuXiaoBtn", [](MercenaryTrainingUiLayer* s) {
        if (s->common_) s->common_->onQuXiaoBtn(nullptr);
    });
    onSelector("onCommonTrainingBtn", [](MercenaryTrainingUiLayer* s) { s->showTab(true); });
    onSelector("onSpeciaTrainingBtn", [](MercenaryTrainingUiLayer* s) { s->showTab(false); });
    onSelector("onTrainingBtn", [](MercenaryTrainingUiLayer* s) {
        if (s->special_) s->special_->onTrainingBtn(nullptr);
    });
    onSelector("onSpSaveBtn", [](MercenaryTrainingUiLayer* s) {
        if (s->special_) s->special_->onSpSaveBtn(nullptr);
    });
    onSelector("onSpQuXiaoBtn", [](MercenaryTrainingUiLayer* s) {
        if (s->special_) s->special_->onSpQuXiaoBtn(nullptr);
    });
    listen(kCmdCommonTraining, &MercenaryTrainingUiLayer::onCommonTrain);
    listen(kCmdSpecialTraining, &MercenaryTrainingUiLayer::onSpecTrain);
}

void MercenaryTrainingUiLayer::onSelector(std::string name, void (*handler)(MercenaryTrainingUiLayer*)) {
    // The stored callback holds a watch instead of a bare `this`: once the layer is gone,
    // watch.get() gives null and a late press does nothing.
    engine::Watch<MercenaryTrainingUiLayer> watch(this);
    addSelector(std::move(name), [watch, handler](engine::Node*) {
        if (MercenaryTrainingUiLayer* self = watch.get()) handler(self);
    });
}

void MercenaryTrainingUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

// Fills both tabs whichever is in view, so switching needs no reload. The special tab's price is
// the exception; showTab writes it.
void MercenaryTrainingUiLayer::setRoleData(unsigned generalId) {
    generalId_ = generalId;
    if (common_) common_->setRoleData(generalId);
    if (special_) special_->setRoleData(generalId);
}

void MercenaryTrainingUiLayer::showTab(bool common) {
    if (auto* menu = getChildByTag(kTabMenu)) {
        // The item of the open tab is disabled and the other enabled, so the tab in view cannot be
        // chosen again.
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kCommonTab))) item->setEnabled(!common);
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kSpecialTab))) item->setEnabled(common);
    }
    moveX(common_, common ? kShownX : kAsideX);
    moveX(special_, common ? kAsideX : kShownX);
    // The price depends on the hero's level, so it is worked out afresh each time the special tab
    // opens.
    if (!common && special_) special_->setSpeGoin(static_cast<unsigned>(specialTrainingCoins(player(kAttrLevel))));
}

// Checks what the kind demands beyond its own price: for some kinds coins by the hero's level,
// then the VIP level. The kind's diamonds are checked later, in onTraining. Coins come first, so a
// player who lacks both is stopped there and gets no VIP tip from here.
bool MercenaryTrainingUiLayer::passesGate(int kind) {
    const TrainingGate gate = trainingGate(kind);
    const int level = player(kAttrLevel);
    if (gate.coinsByLevel &&
        !BackpackMager::getInstance()->isRequire(kBagWorn, 1, static_cast<int>(trainingCoins(level))))
        return false;
    if (player(kAttrVip) < gate.vip) {
        TipUi::getInstance()->pushStr(UiTools::replaceStr(text(kTextVip), kVipMarker, gate.vip));
        return false;
    }
    return true;
}

void MercenaryTrainingUiLayer::train(int kind) {
    // Tested before the gate, so that no tip about coins or VIP appears while no mercenary is set.
    if (!common_ || !items::isMercenary(common_->generalId())) return;
    if (passesGate(kind)) common_->onTraining(kind);
}

// Answers both requests of the common tab; the first number tells a roll from a save. A roll leads
// to onSaveBtn, whose own reply comes back here and takes the second half.
int MercenaryTrainingUiLayer::onCommonTrain(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply || !common_) return 0;
    const unsigned id = common_->generalId();
    if (reply->getInt() == kModeRolled) {
        takeCurrencies(*reply, kPurchaseCommon);
        std::array<int, 4> change{};  // attributes 13, 14, 15, 16
        for (int& c : change) c = reply->getInt();
        roleData mercenary;
        roleMger::getInstance()->getMercenaryAtrr(id, mercenary);
        const auto& a = mercenary.attr;
        // The reply holds changes, not totals, in the order 13, 14, 15, 16, hence the shifted
        // indices. Attribute 14 at 100 with a change of -3 goes in as 97. This call must precede
        // the save, which lists the pending values it stores.
        common_->setAttr(a[14] + change[1], a[15] + change[2], a[16] + change[3], a[13] + change[0]);
        common_->onSaveBtn(nullptr);  // a common training is kept at once
        return 0;
    }
    for (int i = 0; i < 6; ++i) reply->getInt();  // the saved values, which the detail brings again
    const auto& pending = common_->pending();
    for (std::size_t k = 0; k < kShownOrder.size(); ++k)
        roleMger::getInstance()->setMerAttr(id, kShownOrder[k], pending[k]);
    // The pending values are already in the role data, so they can be read at once; this request
    // then fetches the mercenary's detail from the server.
    roleMger::getInstance()->sendRoleData(static_cast<int>(id), "");
    return 0;
}

int MercenaryTrainingUiLayer::onSpecTrain(CMemoryStream* stream) {
    CNetReader* reply = acceptReply(stream);
    if (!reply || !special_) return 0;
    if (reply->getInt() == kModeRolled) {
        takeCurrencies(*reply, kPurchaseSpecial);
        // Unlike the common reply, this one brings the new values themselves, in hundredths and in
        // row order. Passing true marks them as a roll, so each row shows them against its saved
        // value and keeps that value.
        for (int r = kRow1; r <= kRow5; ++r) special_->setBonusAttr(static_cast<STEnum>(r), reply->getInt(), true);
        return 0;
    }
    for (int i = 0; i < 7; ++i) reply->getInt();  // the kept values, which the detail brings again
    const unsigned id = special_->generalId();
    for (int r = kRow1; r <= kRow5; ++r)
        roleMger::getInstance()->setMerAttr(id, static_cast<roleArrT>(kAttrTraining1 + r - 1), special_->getVal(r));
    // Turns the rolled values into the rows' saved ones. A row that showed "1.20->1.50" now shows
    // 1.50 over the cap.
    special_->save(true);
    roleMger::getInstance()->sendRoleData(static_cast<int>(id), "");
    return 0;
}

// ---- common training

void CommonTraining::onSceneLoaded() {
    pending_ = {};
    info_ = replacePlaceholder(this, kInfo, kInfoSpacing);
    current_ = replacePlaceholder(this, kCurrent, kListSpacing);
    pendingLabel_ = replacePlaceholder(this, kPending, kListSpacing);
    moveX(getChildByTag(kSaveBar), kAsideX);
    UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    cost_ = replacePlaceholder(this, kCost, 0);
    if (engine::Node* kinds = getChildByTag(kKinds))
        for (int k = 0; k < 4; ++k) UiTools::setLableStr(kinds->getChildByTag(k), uitext(kTextKindsFirst + k));
}

void CommonTraining::setRoleData(unsigned generalId) {
    generalId_ = generalId;
    roleData mercenary;
    const bool known = items::isMercenary(generalId) && roleMger::getInstance()->getMercenaryAtrr(generalId, mercenary);
    const int level = mercenary.attr[kAttrLevel];
    if (known) {
        // The last digit of the id picks the text: 30001 gives 0 and text 100309, 30004 gives 3
        // and text 100312.
        const int i = static_cast<int>(generalId % 10) - 1;
        if (info_) {
            // The limit grows by 240 with each level of the mercenary: 240 * 20 - 3360 = 1440 at
            // level 20, and 240 * 30 - 3360 = 3840 at level 30.
            info_->setMarkup(
                run(FormatStr("Lv.%d %s", level, HtmlLabel::convertLessSign(mercenary.name)), 16, "b7a97b") + "<br/>" +
                run(text(kTextSpeciality), 16, "dca90a") + run(text(kTextMercenaryFirst + i), 16, "dca90a") + "<br/>" +
                run(uitext(kTextLimit), 14, "ff2600") + run(240 * level - 3360, 14, "ff2600"));
        }
        // Removes the roll shown for the mercenary that was here before.
        if (pendingLabel_) pendingLabel_->setMarkup("");
    }
    // The portrait is the mercenary's own even before its detail has come.
    if (items::isMercenary(generalId)) {
        auto* portrait = dynamic_cast<engine::Sprite*>(getChildByTag(kPortrait));
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName(FormatStr("F/rs_mer%u", generalId % 10), "Head");
            frame && portrait)
            portrait->setFrame(frame);
    }
    if (cost_) {
        // The cost shown is half the fourth power of the mercenary's level: 5000 at level 10.
        // Starting with 0.5 makes the whole product a double, so it cannot wrap on the way; the
        // result fits 32 bits up to level 304.
        const auto l = static_cast<std::uint32_t>(level);
        cost_->setMarkup(run(text(kTextCost), 14, "ff0000") +
                         run(static_cast<std::uint32_t>(0.5 * l * l * l * l), 14, "00ff00"));
    }
    RefreshAttr();
}

void CommonTraining::RefreshAttr() {
    roleData mercenary;
    // Without the mercenary's data the list stays as it is.
    if (!current_ || !roleMger::getInstance()->getMercenaryAtrr(generalId_, mercenary)) return;
    std::string markup;
    for (std::size_t k = 0; k < kShownOrder.size(); ++k)
        markup += run(text(kTextCurrentFirst + static_cast<int>(k)), 16, "dca90a") +
                  run(mercenary.attr[kShownOrder[k]], 16, "ffffff") + "<br/>";
    current_->setMarkup(markup);
}

void CommonTraining::setAttr(int a14, int a15, int a16, int a13) {
    // Stored before the lookup that may return early, because the save's reply takes the values
    // from here.
    pending_ = {a14, a15, a16, a13};
    roleData mercenary;
    if (!roleMger::getInstance()->getMercenaryAtrr(generalId_, mercenary)) return;
    std::string now, next;
    for (std::size_t k = 0; k < kShownOrder.size(); ++k) {
        const std::string name = run(text(kTextPendingFirst + static_cast<int>(k)), 16, "dca90a");
        // A change is written behind the new value. With 100 now, 105 gives "105 (+5)" in green
        // and 97 gives "97 (-3)" in red, where the minus comes with the number itself; an equal
        // value stands alone in white.
        const int current = mercenary.attr[kShownOrder[k]], value = pending_[k], d = value - current;
        now += name + run(current, 16, "ffffff") + "<br/>";
        next += name +
                (d > 0   ? run(FormatStr("%d (+%d)", value, d), 16, "00ff00")
                 : d < 0 ? run(FormatStr("%d (%d)", value, d), 16, "ff0000")
                         : run(value, 16, "ffffff")) +
                "<br/>";
    }
    if (current_) current_->setMarkup(now);
    if (pendingLabel_) pendingLabel_->setMarkup(next);
}

void CommonTraining::onTraining(int kind) {
    if (!items::isMercenary(generalId_)) return;
    BackpackMager* bag = BackpackMager::getInstance();
    const int level = player(kAttrLevel);
    // The general kind costs coins by the hero's level and skips the check when that price is 0;
    // the other kinds cost diamonds. Nothing is deducted here: the balances change when the reply
    // arrives, in takeCurrencies.
    if (kind == kGeneral) {
        const auto coins = static_cast<int>(generalTrainingCoins(level));
        if (coins != 0 && !bag->isRequire(kBagEquip, 1, coins)) return;
    } else if (!bag->isRequire(kBagEquip, 2, trainingGate(kind).diamonds)) {
        return;
    }
    // The writer is static state shared by the requests, so the reset, the fields and the send
    // belong together in this order.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldOps, kOpsTrain);
    CNetWriter::writeInt32(kFieldGeneralId, static_cast<int>(generalId_));
    CNetWriter::writeInt32(kFieldBringUpType, bringUpType(kind));
    HttpUrl::getInstance()->sendMesg(kCmdCommonTraining, kWaitSeconds);
}

// Runs both from the button and straight after a roll. The list shows the pending values before
// the server has answered; the role data takes them over only with the reply.
void CommonTraining::onSaveBtn(engine::Node*) {
    if (current_) {
        std::string markup;
        for (std::size_t k = 0; k < pending_.size(); ++k)
            markup += run(text(kTextSavedFirst + static_cast<int>(k)), 16, "dca90a") + run(pending_[k], 16, "ffffff") +
                      "<br/>";
        current_->setMarkup(markup);
    }
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldOps, kOpsSave);
    // The request names the mercenary but not the values.
    CNetWriter::writeInt32(kFieldGeneralId, static_cast<int>(generalId_));
    CNetWriter::writeInt32(kFieldBringUpType, 0);
    HttpUrl::getInstance()->sendMesg(kCmdCommonTraining, kWaitSeconds);
}

// Cancelling is local: no request goes out. The roll's text disappears, while pending_ keeps its
// numbers until the next setAttr.
void CommonTraining::onQuXiaoBtn(engine::Node*) {
    moveX(getChildByTag(kKinds), kShownX);
    moveX(getChildByTag(kSaveBar), kAsideX);
    if (pendingLabel_) pendingLabel_->setMarkup("");
}

// ---- special training: a row

void SpeciaTrainingItem::onSceneLoaded() {
    // A cap of 1.00 until the panel sets the real one, so that the bars have a divisor other than
    // zero from the start.
    capHundredths_ = 100;
    const auto bar = [this](std::unique_ptr<ProgressBar>& slot, int tag) {
        slot = std::make_unique<ProgressBar>();
        slot->initWithSprite(dynamic_cast<engine::Sprite*>(getChildByTag(tag)), true, false);
        slot->addToParent(this);
    };
    bar(loss_, kLossBar);
    bar(gain_, kGainBar);
    bar(base_, kBaseBar);
    bonus_ = replacePlaceholder(this, kRowBonus, 0);
    if (bonus_) bonus_->setScale(kBonusScale);
    if (auto* lock = dynamic_cast<CheckButton*>(getChildByTag(kRowLock))) lock->setCheck(false, false);
    // The bars are added after the layout's own children, so the number line is raised to stay
    // readable above them.
    if (engine::Node* line = getChildByTag(kValueLine)) line->setZOrder(kValueLineZ);
}

void SpeciaTrainingItem::setIndex(int row, int v) {
    row_ = row;
    auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kRowIcon));
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(FormatStr("MercenaryTrainingUi_%d", row));
        frame && icon)
        icon->setFrame(frame);
    // Drawn as a saved value, so v also becomes the base that later rolls are compared with.
    setProgress(v, false);
}

// Draws one value in hundredths. With result false, v is the saved value and replaces saved_; with
// result true it is a roll, and only pending_ takes it. A saved 150 under a cap of 400 reads
// "1.50/4.00"; a roll equal to the saved value is drawn the same way.
void SpeciaTrainingItem::setProgress(int v, bool result) {
    pending_ = v;
    const int m = capHundredths_;
    const auto empty = [](std::unique_ptr<ProgressBar>& bar) {
        if (bar) bar->setProgress(0, 1);
    };
    const auto show = [m](std::unique_ptr<ProgressBar>& bar, int value) {
        if (bar) bar->setProgress(value, m);
    };
    if (!result || v == saved_) {
        show(base_, v);
        empty(gain_);
        empty(loss_);
        setExpLabel(v / 100.f, m / 100.f, "/");
        if (!result) saved_ = v;
        return;
    }
    // The base bar gets the smaller of the two values and the coloured bar the larger, so the
    // stretch between them is the change. With 120 saved, a roll of 150 sets base 120 and gain
    // 150; a roll of 90 sets base 90 and loss 120.
    if (v > saved_) {
        show(base_, saved_);
        show(gain_, v);
        empty(loss_);
    } else {
        show(base_, v);
        empty(gain_);
        show(loss_, saved_);
    }
    setExpLabel(saved_ / 100.f, v / 100.f, "->");
}

// Writes the sentence about what the row gives. Rows 1 to 4 state the figure per 100 points of an
// attribute; the remaining row states it for the mercenary's level.
void SpeciaTrainingItem::setBonusAttr(long long figure) {
    if (!bonus_) return;
    const int row = tag();
    if (row >= kRow1 && row <= kRow4) {
        bonus_->setMarkup(run(text(kTextRowTitle + row), 16, "ffffff") +
                          run(text(kTextEvery) + "100" + text(kTextPoints) + text(kTextPrimaryFirst + row) +
                                  text(kTextGives) + std::to_string(figure) + text(kTextSpace) +
                                  text(kTextDerivedFirst + row),
                              14, "e4e596"));
        return;
    }
    std::string markup = run(text(kTextPrimaryFirst), 16, "ffffff");
    roleData mercenary;
    // The row does not know its mercenary and asks the panel, so it must be a direct child of it.
    // Without the panel or the mercenary's data, the line ends after its title.
    auto* panel = dynamic_cast<SpeciaTraining*>(parent());
    if (panel && roleMger::getInstance()->getMercenaryAtrr(panel->generalId(), mercenary))
        markup += run(text(kTextAtLevel) + std::to_string(mercenary.attr[kAttrLevel]) + text(kTextLevelGives) +
                          std::to_string(figure) + text(kTextLife),
                      14, "e4e596");
    bonus_->setMarkup(markup);
}

void SpeciaTrainingItem::setExpLabel(float a, float b, const std::string& separator) {
    UiTools::setLableStr(getChildByTag(kValueLine), FormatStr("%.2f%s%.2f", a, separator, b));
}

bool SpeciaTrainingItem::isCheck() const {
    auto* lock = dynamic_cast<CheckButton*>(getChildByTag(kRowLock));
    return lock && lock->isCheck();
}

// Ends a roll: with keep the pending value becomes the saved one, otherwise it is dropped. With
// 120 saved and 150 pending, the row goes on with 150 or 120. setProgress then makes pending and
// saved equal again, and the bonus text is rebuilt because the roll had changed it.
void SpeciaTrainingItem::save(bool keep) {
    if (keep) saved_ = pending_;
    setProgress(saved_, false);
    if (auto* panel = dynamic_cast<SpeciaTraining*>(parent()))
        setBonusAttr(panel->getData(static_cast<STEnum>(tag()), saved_));
}

// ---- special training: the panel

void SpeciaTraining::onSceneLoaded() {
    moveX(getChildByTag(kKeepBar), kAsideX);
    moveX(getChildByTag(kTrainBar), kShownX);
    UiTools::setLableStr(getChildByTag(kLockNote), uitext(kTextLockNote));
}

// Null for a row that the layout lacks; callers pass over it.
SpeciaTrainingItem* SpeciaTraining::row(int r) const { return dynamic_cast<SpeciaTrainingItem*>(getChildByTag(r)); }

void SpeciaTraining::setRoleData(unsigned generalId) {
    generalId_ = generalId;
    // The cap goes first, because the bars and the "value/cap" text drawn in the loop are scaled
    // by it. It depends on the hero's level, not the mercenary's.
    setTheDenominator(specialCapHundredths(player(kAttrLevel)));
    roleData mercenary;
    roleMger::getInstance()->getMercenaryAtrr(generalId, mercenary);
    for (int r = kRow1; r <= kRow5; ++r) {
        SpeciaTrainingItem* item = row(r);
        if (!item) continue;
        const int v = mercenary.attr[kAttrTraining1 + r - 1];
        item->setIndex(r, v);
        item->setBonusAttr(getData(static_cast<STEnum>(r), v));
        item->setProgress(v, false);
    }
}

// Here it is the mercenary's level that counts, unlike for the cap and the price.
long long SpeciaTraining::getData(STEnum r, int v) const {
    roleData mercenary;
    roleMger::getInstance()->getMercenaryAtrr(generalId_, mercenary);
    return specialBonusFigure(r, v, mercenary.attr[kAttrLevel]);
}

// Gives the pending value, which equals the saved one unless a roll is open; 0 for a missing row.
int SpeciaTraining::getVal(int r) const {
    SpeciaTrainingItem* item = row(r);
    return item ? item->pendingValue() : 0;
}

bool SpeciaTraining::isLock(STEnum r) const {
    SpeciaTrainingItem* item = row(r);
    return item && item->isCheck();
}

void SpeciaTraining::setBonusAttr(STEnum r, int v, bool result) {
    SpeciaTrainingItem* item = row(r);
    if (!item) return;
    // The sentence already shows the figure for v, even when v is a roll that may still be
    // cancelled; save(false) brings the old figure back.
    item->setBonusAttr(getData(r, v));
    item->setProgress(v, result);
}

void SpeciaTraining::setTheDenominator(int capHundredths) {
    for (int r = kRow1; r <= kRow5; ++r)
        if (SpeciaTrainingItem* item = row(r)) item->setTheDenominator(capHundredths);
}

void SpeciaTraining::setSpeGoin(unsigned coins) {
    UiTools::setLableStr(getChildByTag(kPriceLine), uitext(kTextPriceLine) + std::to_string(coins) + text(kTextCoins));
}

void SpeciaTraining::save(bool keep) {
    for (int r = kRow1; r <= kRow5; ++r)
        if (SpeciaTrainingItem* item = row(r)) item->save(keep);
}

// Training and keeping send the same layout, with the lock of every row as 1 or 0; only the
// operation differs. Row 1's flag goes into the field at index 0.
void SpeciaTraining::sendLocks(int ops) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldOps, ops);
    CNetWriter::writeInt32(kFieldGeneralId, static_cast<int>(generalId_));
    for (int r = kRow1; r <= kRow5; ++r)
        CNetWriter::writeInt32(kFieldLock[r - 1], isLock(static_cast<STEnum>(r)) ? 1 : 0);
    HttpUrl::getInstance()->sendMesg(kCmdSpecialTraining, kWaitSeconds);
}

void SpeciaTraining::onTrainingBtn(engine::Node*) {
    if (!items::isMercenary(generalId_)) return;
    int locked = 0;
    for (int r = kRow1; r <= kRow5; ++r) locked += isLock(static_cast<STEnum>(r)) ? 1 : 0;
    BackpackMager* bag = BackpackMager::getInstance();
    if (!bag->isRequire(kBagArticle, 1, static_cast<int>(specialTrainingCoins(player(kAttrLevel))))) return;
    // Each locked row adds kRowLockDiamonds to the price, so two locks need twice that amount.
    // With no lock, diamonds are not checked at all.
    if (locked > 0 && !bag->isRequire(kBagArticle, 2, kRowLockDiamonds * locked)) return;
    // The bars change places as the request goes out, so keep and cancel stand where the train
    // button was until one of them is pressed.
    moveX(getChildByTag(kKeepBar), kShownX);
    moveX(getChildByTag(kTrainBar), kAsideX);
    sendLocks(kOpsTrain);
}

void SpeciaTraining::onSpSaveBtn(engine::Node*) {
    moveX(getChildByTag(kKeepBar), kAsideX);
    moveX(getChildByTag(kTrainBar), kShownX);
    // The rows and the role data stay unchanged until the reply, where onSpecTrain stores the
    // values and calls save(true).
    sendLocks(kOpsSave);
}

void SpeciaTraining::onSpQuXiaoBtn(engine::Node*) {
    moveX(getChildByTag(kKeepBar), kAsideX);
    moveX(getChildByTag(kTrainBar), kShownX);
    // No request is needed to cancel: the rows fall back to their saved values on the client
    // alone.
    save(false);
}

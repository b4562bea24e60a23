/*
 * Shows the forge's current common-build offer and sends the player's refresh and build requests.
 * Opening the screen asks the bag manager for an offer; its replies come back through the static
 * functions, which look up the shown layer by its tag and pass the data on. The layer keeps the
 * last offer and the number of free refreshes, and the two buttons decide by these before they
 * send anything. A build is followed by a new offer request from the bag manager, so the screen is
 * refilled by the same path.
 */
#include "items/build/CommonBuildUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/EquipText.h"
#include "items/RoleMger.h"
#include "items/build/BuildRules.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/widgets/Menu.h"

#include <algorithm>

namespace {

enum Child { kIcon = 0, kPositionName = 2, kPropertyPlace = 3, kFreeLine = 5, kValueLine = 6, kNote = 8 };

constexpr int kLayerPriority = 0;
constexpr int kChildPriority = -1;
constexpr int kTextSize = 14;
constexpr int kCostDiamonds = 2;  // the cost check's type of diamonds
constexpr int kArtifactKind = 1;  // the god attribute of a special offer

constexpr int kTextNote = 1053;           // uitext
constexpr int kTextFreeRefreshes = 1055;  // uitext, one %d
constexpr int kTextWantAndOwn = 1056;     // uitext, %d wanted, %d owned
constexpr int kTextSpecialOffer = 100163;
constexpr int kTextTooLittle = 100164;
constexpr engine::Color3 kNoteColour{90, 144, 190}, kGreen{0, 255, 0}, kRed{255, 0, 0};

// Null while the screen is closed, so a reply that arrives late is dropped by the callers' null
// checks.
CommonBuildUiLayer* shown() { return UiMger::getInstance().getUiNode<CommonBuildUiLayer>(kTagCommonBuildUi); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> CommonBuildUi::openUi() {
    // The offer comes with the reply; the screen shows it once both are there.
    BackpackMager::getInstance()->sendGetCommonBuild(0);
    return UiMger::getInstance().readUiFromCCBI(
        "CommonBuildUi",
        {{"CommonBuildUi", zunoLoader<CommonBuildUiLayer>::loader()}, {"ItemNode", ItemNodeLoader::loader()}},
        sheets());
}

void CommonBuildUi::setData(const comBuildInfo& offer) {
    if (CommonBuildUiLayer* layer = shown()) layer->setData(offer);
}

void CommonBuildUi::setNowAndWantValue(int want, int now) {
    if (CommonBuildUiLayer* layer = shown()) layer->setNowAndWantValue(want, now);
}

void CommonBuildUi::setTodayValue(int freeRefreshes) {
    if (CommonBuildUiLayer* layer = shown()) layer->setTodayValue(freeRefreshes);
}

// Counts 0, 1, 2 and 3 give 2, 1, 0 and 0. The result must not fall below 0 for a larger count:
// onRefreshBtn tests for exactly 0 before it checks the diamonds.
int CommonBuildUi::freeRefreshesLeft(int refreshedToday) {
    return refreshedToday > items::kFreeBuildRefreshes ? 0 : items::kFreeBuildRefreshes - refreshedToday;
}

// ---- the screen

void CommonBuildUiLayer::onLoaded() {
    if (auto label = UiTools::createHTMLLabel(child(kPropertyPlace))) {
        // The raw pointer stays valid because addChild keeps the label in this layer; it stays
        // null when the scene has no place for the label, and setData then skips the text.
        propertyLabel_ = label.get();
        addChild(label);
    }
    UiTools::setAllChildernPriority<engine::Menu>(this, kChildPriority);
    if (auto* note = child<HtmlLabel>(kNote)) {
        note->setColor(kNoteColour);
        note->setString(StringMgr::getInstance().getString2(kTextNote));
    }
    onSelector("onCloseBtn", &CommonBuildUiLayer::onCloseBtn);
    onSelector("onRefreshBtn", &CommonBuildUiLayer::onRefreshBtn);
    onSelector("onBuildBtn", &CommonBuildUiLayer::onBuildBtn);
    // What the smelting screen sets when it opens the forge, so that the line is right from any opener.
    setTodayValue(CommonBuildUi::freeRefreshesLeft(CountMgr::getInstance()->getSpeCount(kCountBuildRefreshes)));
}

void CommonBuildUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

void CommonBuildUiLayer::onExit() {
    // The handler captures this, so it goes before the layer leaves the stage.
    clearTouchHandler();
    Screen::onExit();
}

void CommonBuildUiLayer::setData(const comBuildInfo& offer) {
    // Stored before the type lookup, so onBuildBtn compares with the new wantValue even when the
    // type is unknown and nothing is redrawn.
    offer_ = offer;
    const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(offer.itemTypeId));
    if (row.itemid == -1) return;
    auto* icon = child<ItemNode>(kIcon);
    if (icon) {
        // The same icon serves one offer after another; without the stop, a special offer's
        // animation would run on over a plain one that follows.
        icon->stopGodAnima();
        icon->setData(static_cast<unsigned>(offer.itemTypeId));
        icon->setQuality(offer.quality);
    }
    if (auto* name = child<HtmlLabel>(kPositionName)) name->setString(getEquipPos(row.position));
    std::string godName, desc1, desc2;
    if (offer.specialFlag) {
        getGodItem(row.position, kArtifactKind, godName, desc1, desc2, true, 1);
        if (icon) icon->runGodAnima(1, 0);
    }
    const std::array<int, 4>& stats = offer.extraStats;
    const int career = roleMger::getInstance()->getAtrr(kAttrProfession);
    // The second argument is twice the sum of the four extra stats: 3, 5, 0 and 2 give 20. godName
    // is still empty here for an offer without the special flag.
    std::string markup =
        getBasicProperty(offer, 2 * (stats[0] + stats[1] + stats[2] + stats[3]), godName, career, false, kPosNone);
    if (offer.specialFlag) {
        markup += UiTools::getHLStr(StringMgr::getInstance().getString(kTextSpecialOffer), kTextSize, "ff0000") +
                  "<br/>" + UiTools::getHLStr(FormatStr("[%s]", desc1), kTextSize, "ff0000") + "<br/>";
    }
    if (propertyLabel_) propertyLabel_->setMarkup(markup);
}

void CommonBuildUiLayer::setNowAndWantValue(int want, int now) {
    auto* line = child<HtmlLabel>(kValueLine);
    if (!line) return;
    line->setString(FormatStr(StringMgr::getInstance().getString2(kTextWantAndOwn), want, now));
    // Owning exactly the wanted value counts as enough, as it does in onBuildBtn.
    line->setColor(want <= now ? kGreen : kRed);
}

void CommonBuildUiLayer::setTodayValue(int freeRefreshes) {
    freeRefreshes_ = freeRefreshes;
    if (auto* line = child<HtmlLabel>(kFreeLine))
        line->setString(FormatStr(StringMgr::getInstance().getString2(kTextFreeRefreshes), freeRefreshes));
}

void CommonBuildUiLayer::onRefreshBtn(engine::Node*) {
    BackpackMager* bag = BackpackMager::getInstance();
    // The diamonds are checked only when no free refresh is left. Starting from 2, two presses go
    // through unchecked and the third needs 20 diamonds.
    if (freeRefreshes_ == 0 && !bag->isRequire(kBagArticle, kCostDiamonds, items::kBuildRefreshDiamonds)) return;
    bag->sendGetCommonBuild(1);
    // Counted down at once, without waiting for the reply; onRefreshBuild then requests the day's
    // counters from the server, whether or not the refresh was accepted.
    setTodayValue(std::max(0, freeRefreshes_ - 1));
}

void CommonBuildUiLayer::onBuildBtn(engine::Node*) {
    // An offer of quality 4 without the special flag, other than a socket tool, wants 500: with
    // 499 owned the tip appears and nothing is sent, with 500 the build goes out.
    if (roleMger::getInstance()->getAtrr(kAttrBuildValue) >= offer_.wantValue) {
        BackpackMager::getInstance()->sendCommonBuild();
    } else {
        TipUi::getInstance()->pushStr(StringMgr::getInstance().getString(kTextTooLittle));
    }
}

void CommonBuildUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().OpenUiToMianUi(kTagMeltingUi); }

/*
 * Fills six prepared rows with the goods the guild manager announces and keeps the contribution
 * line beside them current. Loading hides the rows, shows the contribution the manager already
 * holds, connects to its mallRead news and then asks for the goods; the answer comes back through
 * onMall. A buy compares the row's price with the manager's contribution and hands the good's
 * index to the manager. The static functions find the window by its tag and do nothing when there
 * is none.
 */
#include "social/guild/GuildExchangeUi.h"

#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"

namespace {
enum Child { kContributionPlace = 0, kFirstRow = 1, kLastRow = 6, kClose = 7, kCaption = 8 };
constexpr int kTextPrice = 100225, kTextTooLow = 60038;
constexpr int kTextContribution = 1104, kTextCaption = 1105;
constexpr engine::Color3 kNameColour{63, 255, 254};
constexpr int kLayerPriority = -2, kButtonPriority = -3;
constexpr int kSize = 16;

guildExchangeUiLayer* shown() { return UiMger::getInstance().getUiNode<guildExchangeUiLayer>(kTagGuildExchangeUi); }
}  // namespace

// ---- a row

void guildExchangeItem::onSceneLoaded() {
    if (auto* buy = dynamic_cast<SpriteButton*>(getChildByTag(kBuyButton)))
        buy->clicked.connect(this, &guildExchangeItem::forwardBuy);
    // Gives the price line its full wording with 0 before a good has been set.
    setPrice(0);
    if (auto* name = dynamic_cast<HtmlLabel*>(getChildByTag(kName))) name->setColor(kNameColour);
}

void guildExchangeItem::setPrice(int price) { setlabel(kPrice, FormatStr(guild_ui::text(kTextPrice), price)); }

void guildExchangeItem::onBuyBtn(SpriteButton*) {
    // A hidden row may still hold the good of an earlier, longer list, which must not be bought
    // from here.
    if (!isVisible()) return;
    // The contribution is read from the manager at the moment of the tap, not from the label.
    // Having exactly the price is enough: 100 buys at 100, while 99 brings the message.
    if (GuildMgr::getInstance()->getMyGuildData().contribution < info_.price) {
        TipUi::getInstance()->pushStr(guild_ui::text(kTextTooLow));
        return;
    }
    GuildMgr::getInstance()->buyGood(info_.index);
}

// ---- facade

engine::Ref<engine::Node> guildExchangeUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("guildExchangeUi",
                                                {{"guildExchangeUi", zunoLoader<guildExchangeUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"HonorStoresItem", zunoLoader<guildExchangeItem>::loader()}},
                                                sheets());
}

void guildExchangeUi::updateData(const std::vector<HonorStInfo>& list) {
    if (auto* layer = shown()) layer->updateData(list);
}
void guildExchangeUi::setContributionValue(int spendable, int second) {
    if (auto* layer = shown()) layer->setContributionValue(spendable, second);
}

// ---- the window

void guildExchangeUiLayer::onLoaded() {
    engine::Node* place = child(kContributionPlace);
    if (auto label = UiTools::createHTMLLabel(place)) {
        // Only a plain pointer is kept; the label lives as a child of the place's parent, beside
        // the place.
        contribution_ = label.get();
        place->parent()->addChild(label);
    }
    for (int tag = kFirstRow; tag <= kLastRow; ++tag)
        if (auto* row = dynamic_cast<guildExchangeItem*>(ui::findByTag(this, tag))) row->setVisible(false);
    onTap(kClose, &guildExchangeUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    GuildMgr* guilds = GuildMgr::getInstance();
    const _myGuildData& g = guilds->getMyGuildData();
    setContributionValue(g.contribution, g.totalContribution);
    // Connected before the request, so that even an immediate answer reaches onMall.
    guilds->news.mallRead.connect(this, &guildExchangeUiLayer::onMall);
    guilds->getMallItems();
    UiTools::setLableStr(ui::findByTag(this, kCaption), guild_ui::uiText(kTextCaption));
}

void guildExchangeUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void guildExchangeUiLayer::onMall(const std::vector<HonorStInfo>& list, int spendable, int second) {
    updateData(list);
    setContributionValue(spendable, second);
}

void guildExchangeUiLayer::updateData(const std::vector<HonorStInfo>& list) {
    for (int tag = kFirstRow; tag <= kLastRow; ++tag) {
        auto* row = dynamic_cast<guildExchangeItem*>(ui::findByTag(this, tag));
        if (!row) continue;
        const auto k = static_cast<std::size_t>(tag - kFirstRow);
        // Tag 1 shows list[0]. With four goods, tags 1 to 4 show and 5 and 6 are hidden; goods
        // after the sixth have no row.
        row->setVisible(k < list.size());
        if (k < list.size()) row->setData(list[k]);
    }
}

void guildExchangeUiLayer::setContributionValue(int spendable, int second) {
    if (contribution_)
        contribution_->setMarkup(
            UiTools::getHLStr(guild_ui::uiText(kTextContribution), kSize, "e2d4a4") +
            UiTools::getHLStr(FormatStr("%u/%u", static_cast<unsigned>(spendable), static_cast<unsigned>(second)),
                              kSize, "50fefe"));
}

void guildExchangeUiLayer::onCloseBtn(SpriteButton*) { UiMger::getInstance().closeui(kTagGuildExchangeUi); }

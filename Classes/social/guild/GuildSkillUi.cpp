/*
 * Builds the skill window from the guild manager's skill values and sends the player's upgrade
 * requests back to it. updateSkill turns each value into the table row to show and notes in
 * offersNext_ whether it can still be learned; setSkillArr then rebuilds the list from both. A tap
 * on a row's button asks for confirmation with the prices, and the confirmed id goes to the
 * manager, whose skillUpgraded signal leads back to updateSkill.
 */
#include "social/guild/GuildSkillUi.h"

#include "social/guild/GuildMgr.h"
#include "social/guild/GuildScreens.h"
#include "social/guild/GuildWire.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/widgets/ScrollView.h"

namespace {
enum Child { kScroll = 1, kFrame = 2, kFreeArea = 3, kClose = 4 };
enum RowChild { kUpButton = 0, kName = 1, kDescription = 2 };
constexpr int kTextAsk = 90043, kTextTitle = 100251;
// Lower numbers are served first, so buttons at -4 come before the window at -3. A row's own
// default of -2 would come after the window, which is why setSkillArr raises it.
constexpr int kLayerPriority = -3, kButtonPriority = -4, kRowButtonPriority = -2;
// The last decimal digit of a skill value is its level, so 30004 is at level 4.
constexpr int kLevelDigits = 10;

guildSkillUiLayer* shown() { return UiMger::getInstance().getUiNode<guildSkillUiLayer>(kTagGuildSkillUi); }
}  // namespace

engine::Ref<engine::Node> guildSkillUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "guildSkillUi",
        {{"guildSkillUi", zunoLoader<guildSkillUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void guildSkillUi::updateSkill() {
    // Does nothing while the window is closed; onLoaded reads the current values when it opens.
    if (auto* layer = shown()) layer->updateSkill();
}

// ---- a row

engine::Ref<guildSkillItem> guildSkillItem::createUi() {
    std::set<std::string> sheets;
    engine::Ref<engine::Node> root = UiMger::getInstance().readUiFromCCBI(
        "guildSkillItem",
        {{"guildSkillItem", zunoLoader<guildSkillItem>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets);
    // Null when the scene could not be read or its root is not a guildSkillItem; setSkillArr skips
    // such a row.
    return engine::Ref<guildSkillItem>(dynamic_cast<guildSkillItem*>(root.get()));
}

void guildSkillItem::onSceneLoaded() {
    if (auto* up = dynamic_cast<SpriteButton*>(getChildByTag(kUpButton)))
        up->clicked.connect(this, &guildSkillItem::onUpSkill);
    UiTools::setAllChildernPriority<SpriteButton>(this, kRowButtonPriority);
}

void guildSkillItem::setData(const _SkillInfo& info) {
    id_ = info.id;
    name_ = info.name;
    description_ = info.description;
    setLabel(kName, name_);
    setLabel(kDescription, description_);
}

void guildSkillItem::setLabel(int tag, const std::string& text) { UiTools::setLableStr(getChildByTag(tag), text); }

void guildSkillItem::showBtn(bool shown) {
    if (engine::Node* up = getChildByTag(kUpButton)) up->setVisible(shown);
}

bool guildSkillItem::isBtnTouch(const engine::Touch& touch) const {
    return UiTools::isTouchOnNodeContent(getChildByTag(kUpButton), touch, false);
}

void guildSkillItem::onUpSkill(SpriteButton*) {
    // id_ is the row on offer, normally the next level, so the prices shown and the id sent belong
    // to the level being bought.
    const _GuildSkill row = GuildMgr::getInstance()->getSkill(id_);
    std::string message = UiTools::replaceStr(guild_ui::text(kTextAsk), "*", row.gold);
    message = UiTools::replaceStr(message, "#", row.gongxian);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    auto box = MsgBoxUi::create(guild_ui::text(kTextTitle), message, false);
    if (!box || !scene) return;
    // The row's id goes with the box: every upgrade reply rebuilds the rows, this one among them.
    box->intTag = id_;
    // The confirmed id goes straight to the manager and not through this row, so the answer still
    // works once the row is gone.
    box->okIntSignal.connect(GuildMgr::getInstance(), &GuildMgr::sendUpSkill);
    scene->addChild(box, box->zOrder());
}

void guildSkillItem::onUp() { GuildMgr::getInstance()->sendUpSkill(id_); }

// ---- the window

void guildSkillUiLayer::onLoaded() {
    onTap(kClose, &guildSkillUiLayer::onCloseBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    scroll_ = dynamic_cast<engine::ScrollView*>(ui::findByTag(this, kScroll));
    if (scroll_) {
        scroll_->setContainer(engine::Node::create());
        // The list is served before the window's own touch, which claims what the list declines.
        scroll_->setTouchPriority(kButtonPriority);
    }
    // The signal keeps the list current while the window is open; the direct call after it fills
    // the list from the values already held.
    GuildMgr::getInstance()->news.skillUpgraded.connect(this, &guildSkillUiLayer::updateSkill);
    updateSkill();
}

void guildSkillUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

void guildSkillUiLayer::updateSkill() {
    GuildMgr* guilds = GuildMgr::getInstance();
    const std::vector<int>& values = guilds->getSkillValues();
    std::vector<_SkillInfo> entries;
    offersNext_.clear();
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(guild::kSkillSlots); ++i) {
        const int v = values[i];
        // Below the maximum the next level's row is shown: with a maximum above 4, value 30004
        // looks up 30005 and offers it. At the maximum the value's own row is shown, without a
        // button.
        const bool atTop = v % kLevelDigits > guild::kSkillMaxLevel - 1;
        const _GuildSkill row = guilds->getSkill(atTop ? v : v + 1);
        // Id 0 means that the table has no next row. Skipping it before both push_backs keeps
        // entries and offersNext_ in step, index for index.
        if (!atTop && row.id == 0) continue;
        entries.push_back({row.id, row.name, row.context});
        offersNext_.push_back(!atTop);
    }
    setSkillArr(entries);
}

void guildSkillUiLayer::setSkillArr(const std::vector<_SkillInfo>& entries) {
    if (!scroll_) return;
    engine::Node* container = scroll_->container();
    container->removeAllChildren();
    float height = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto row = guildSkillItem::createUi();
        if (!row) continue;
        row->setData(entries[i]);
        // offersNext_ is filled by updateSkill, not here, so the bound check covers a list passed
        // in directly that is longer; its extra rows show no button.
        row->showBtn(i < offersNext_.size() && offersNext_[i]);
        // Served before the window, which claims every touch that nothing on it takes.
        UiTools::setAllChildernPriority<SpriteButton>(row.get(), kButtonPriority);
        row->setPosition(0, height);
        // Each row starts where the previous ones end. A row that failed to load adds no height,
        // so it leaves no gap.
        height += row->contentSize().height;
        container->addChild(row);
    }
    // The new size goes in before the offset is asked for, so that the offset fits the rebuilt
    // list and not the previous one.
    container->setContentSize({scroll_->viewSize().width, height});
    scroll_->setContentOffset(scroll_->minContainerOffset());
}

// The window stays modal: what the list does not take, the window claims.
bool guildSkillUiLayer::touchBegan(engine::Touch&) { return true; }

void guildSkillUiLayer::onCloseBtn() { UiMger::getInstance().closeui(kTagGuildSkillUi); }

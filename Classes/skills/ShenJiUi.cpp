/*
 * Shows a god or demon skill with its present and next values, and upgrades it for a cost paid in
 * a bag item. setSkillId fills the window from the level held by the skill manager and remembers
 * the id, which the upgrade request and its reply both use. A successful reply stores the new
 * levels, redraws through setSkillId with the upgrade flag set, and then the bag is asked for
 * again. Until that answer comes, the owned count is corrected by the cost last shown.
 */
#include "skills/ShenJiUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "skills/SkillMger.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"

namespace {

// The name, now and next boxes must keep consecutive tags: onLoaded walks them as kNameBox + i.
enum Child { kIcon = 0, kNameBox = 1, kNowBox = 2, kNextBox = 3, kCostLabel = 4, kCloseButton = 5, kUpButton = 6 };
enum Kind { kGod = 1, kDemon = 2 };
constexpr int kPriority = -2;
constexpr float kWaitSeconds = 15;
// Shown as the cost until a skill is set.
constexpr int kFirstCost = 100;
constexpr int kNameSpacing = 3, kValueSpacing = 12;
constexpr int kSize = 14, kTipSize = 16;
constexpr std::array<int, 5> kGodLines = {2029, 2030, 2031, 2032, 2033};
constexpr std::array<int, 5> kDemonLines = {2034, 2035, 2036, 2037, 2038};
// The first three value texts differ between god and demon; the fourth and fifth are shared.
constexpr std::array<int, 3> kGodValues = {100616, 100617, 100618};
constexpr std::array<int, 3> kDemonValues = {100619, 100620, 100621};
constexpr int kTextValue4 = 100622, kTextValue5 = 100623, kTextCost = 100613, kTextUpgraded = 100250;

// One unsigned comparison checks both ends: an id below the first becomes a huge number and fails
// like one past the end.
bool isGod(int id) { return static_cast<unsigned>(id - skills::kGodFirst) < skills::kDivineLevelMax; }
bool isDemon(int id) { return static_cast<unsigned>(id - skills::kDemonFirst) < skills::kDivineLevelMax; }

ShenJiUiLayer* shown() { return UiMger::getInstance().getUiNode<ShenJiUiLayer>(kTagShenJiUi); }

}  // namespace

// The level is unsigned, so a negative one passed in becomes huge and is caught by the same test
// as one above the maximum; both are looked up as -1.
std::array<std::string, 5> getShenJiValues(unsigned level, int kind) {
    StringMgr& texts = StringMgr::getInstance();
    const std::array<int, 5> values =
        skills::divineValues(level > skills::kDivineLevelMax ? -1 : static_cast<int>(level));
    // Any kind other than kGod gets the demon texts.
    const std::array<int, 3>& first = kind == kGod ? kGodValues : kDemonValues;
    const std::array<int, 5> templates = {first[0], first[1], first[2], kTextValue4, kTextValue5};
    std::array<std::string, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = UiTools::replaceStr(texts.getString(templates[i]), "*", values[i]);
    return lines;
}

engine::Ref<engine::Node> ShenJiUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "ShenJiUi", {{"ShenJiUi", zunoLoader<ShenJiUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void ShenJiUi::setSkillId(int id) {
    // The false means nothing was just paid, so the owned count is shown as the bag reports it.
    if (ShenJiUiLayer* layer = shown()) layer->setSkillId(id, false);
}
void ShenJiUi::setZuanShi(int cost) {
    if (ShenJiUiLayer* layer = shown()) layer->setZuanShi(cost, false);
}

void ShenJiUiLayer::onLoaded() {
    onTap(kCloseButton, &ShenJiUiLayer::onCloseBtn);
    onTap(kUpButton, &ShenJiUiLayer::onShengJiBtn);
    for (int i = 0; i < 3; ++i) {
        engine::Node* box = child<engine::Node>(kNameBox + i);
        engine::Ref<engine::RichLabel> label = UiTools::createHTMLLabel(box);
        if (!label) continue;
        label->setLineSpacing(i == 0 ? kNameSpacing : kValueSpacing);
        // A plain pointer; the box's parent owns the label once it is added below.
        labels_[static_cast<std::size_t>(i)] = label.get();
        box->parent()->addChild(label);  // beside its place, in the window
    }
    // The buttons get -3, one below the -2 at which onEnter blocks touches for what lies
    // underneath.
    UiTools::setAllChildernPriority<SpriteButton>(this, kPriority - 1);
    listen(skills::kCmdDivineUpgrade, &ShenJiUiLayer::onShengJi);
    setZuanShi(kFirstCost, false);
}

void ShenJiUiLayer::onEnter() {
    Screen::onEnter();
    blockTouchesBelow(kPriority);
}

void ShenJiUiLayer::setSkillId(int id, bool afterUpgrade) {
    // Stored before anything can return early, because onShengJiBox and onShengJi decide by it
    // which of the two is upgraded.
    shownId_ = id;
    auto* icon = child<engine::Sprite>(kIcon);
    const skillInfo record = skillMger::getInstance()->getSkillData(id);
    const auto show = [&](const std::string& picture) {
        // The old picture stays if the frame is not found or the window has no icon.
        if (engine::SpriteFrame* frame = UiTools::GetFrameByName(picture, "skill"); frame && icon)
            icon->setFrame(frame);
    };
    const auto setText = [this](std::size_t i, const std::string& markup) {
        if (labels_[i]) labels_[i]->setMarkup(markup);
    };
    // Any other skill shows just its icon with an empty name box; the values, the cost and the
    // button are not touched.
    if (!isGod(id) && !isDemon(id)) {
        show(record.iconName);
        setText(0, "");
        return;
    }
    const int kind = isGod(id) ? kGod : kDemon;
    // The level belongs to the whole kind, not to the id: every god id shows the same level.
    const int level = kind == kGod ? skillMger::getInstance()->getTianShenlv() : skillMger::getInstance()->getEMolv();
    show(kind == kGod ? "tianshens" : "emos");
    StringMgr& texts = StringMgr::getInstance();
    std::string name = UiTools::getHLStr(record.name, kSize, "ffffff") +
                       UiTools::getHLStr(FormatStr("[Lv.%d]", level), kSize, "ffffff") + "<br/>" +
                       UiTools::getHLStr(record.desc, kSize, "8FD8BD") + "<br/>";
    for (int text : kind == kGod ? kGodLines : kDemonLines)
        name += UiTools::getHLStr(texts.getString2(text), kSize, "f2d3a1") + "<br/>";
    const auto valueLines = [kind](int at) {
        std::string markup;
        for (const std::string& line : getShenJiValues(static_cast<unsigned>(at), kind))
            markup += UiTools::getHLStr(line, kSize, "c8cfa6") + "<br/>";
        return markup;
    };
    setText(1, valueLines(level));
    // One level below the maximum there is still a next step. At the maximum the next values are
    // emptied and the upgrade button is hidden.
    const bool more = level <= skills::kDivineLevelMax - 1;
    setText(2, more ? valueLines(level + 1) : "");
    if (engine::Node* up = child<engine::Node>(kUpButton)) up->setVisible(more);
    // The cost depends on the level just read. The flag passes through so that setZuanShi can take
    // off the cost of the upgrade already paid.
    setZuanShi(skills::divineCost(level), afterUpgrade);
    setText(0, name);
}

void ShenJiUiLayer::setZuanShi(int cost, bool afterUpgrade) {
    // The old cost must be read before the next line overwrites it. If 100 was paid, the bag still
    // says 250 and the next cost is 120, the window shows 150 owned.
    const int previous = afterUpgrade ? shownCost_ : 0;
    shownCost_ = cost;
    auto* label = child<HtmlLabel>(kCostLabel);
    if (!label) return;
    std::string text = UiTools::replaceStr(StringMgr::getInstance().getString(kTextCost), "*", cost);
    int owned = BackpackMager::getInstance()->getItemNum(kBagArticle, skills::kDivineUpgradeItem);
    // Redrawn after an upgrade before the bag is asked for again: it still counts what was just paid.
    if (previous != 0) owned -= previous;
    text = UiTools::replaceStr(text, "#", owned);
    // Without a text for this id the bare number is shown, so the cost is still readable.
    if (text.empty()) text = FormatStr("%d", cost);
    label->setString(text);
    // Owning exactly the cost is enough and shows green.
    label->setColor(owned >= cost ? engine::Color3{0, 255, 0} : engine::Color3{255, 0, 0});
}

void ShenJiUiLayer::onShengJiBtn(SpriteButton*) {
    // Tests against the cost on display, so shownCost_ must be current when the button is pressed;
    // if the bag falls short, no request is sent.
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, skills::kDivineUpgradeItem, shownCost_)) return;
    onShengJiBox();
}

void ShenJiUiLayer::onShengJiBox() {
    int opt = -1;
    // The request names a kind, 0 for god and 1 for demon, not a skill id. With another skill
    // shown opt stays -1 and nothing is sent.
    if (isGod(shownId_)) opt = 0;
    if (isDemon(shownId_)) opt = 1;
    if (opt < 0) return;
    // The writer is shared, so it is cleared before the new field goes in.
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("Opt", opt);
    HttpUrl::getInstance()->sendMesg(skills::kCmdDivineUpgrade, kWaitSeconds);
}

int ShenJiUiLayer::onShengJi(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    // A reply that can't be opened changes nothing and skips the bag request too.
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) {
        // The server's text goes into markup: a "<" of its own must not open an element.
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(HtmlLabel::convertLessSign(reply->getErrMsg()), kTipSize, "ffffff"));
    } else {
        // Fields are read in the order they arrive, god level first and demon level second. Both
        // must be stored before setSkillId below, which takes the level from the manager.
        skillMger::getInstance()->setTianShenlv(reply->getInt());
        skillMger::getInstance()->setEMolv(reply->getInt());
        if (isGod(shownId_))
            setSkillId(skills::kGodFirst, true);
        else if (isDemon(shownId_))
            setSkillId(skills::kDemonFirst, true);
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(StringMgr::getInstance().getString(kTextUpgraded), kSize, "00ff00"));
    }
    // Asked for after a refusal as well as a success. It has to follow the redraw above, whose
    // correction assumes the bag still holds the old count.
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
    return 0;
}

void ShenJiUiLayer::onCloseBtn(SpriteButton*) {
    engine::Ref<engine::Node> keep(this);  // the button's handler is still running
    UiMger::getInstance().closeui(kTagShenJiUi);
}

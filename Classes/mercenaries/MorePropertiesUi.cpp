/*
 * Builds one string of rich text markup from a role record and its worn pieces, then shows it in a
 * label inside a scroll view. The derived figures are worked out here from the record's attributes
 * and are display text; nothing is written back to the record. The builder is static and touches
 * no node, while the layer creates its label once on loading and refills it at each setData. A
 * call that finds no label or no scroll view leaves without effect.
 */
#include "mercenaries/MorePropertiesUi.h"

#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipText.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>
#include <cstdint>

namespace {

enum Child { kScroll = 0, kTitle = 6 };
constexpr int kLayerPriority = -2, kScrollPriority = -3;
constexpr float kLabelInset = 5;

constexpr int kBodySize = 14, kTitleSize = 16;
constexpr char kWhite[] = "ffffff", kBlue[] = "40b7df", kGold[] = "ca8923", kGrey[] = "887698", kGreen[] = "00ff00",
               kRed[] = "ff0000";

// Texts of the table "string".
constexpr int kTextSubtitle = 100344, kTextPrimary = 100345, kTextCombat = 100346, kTextArtifacts = 100350;
constexpr int kTextColon = 100519, kTextShare = 100512, kTextCritical = 100520, kTextAgainstEquals = 100516;
constexpr int kTextCriticalHits = 100517, kTextCriticalDamage = 100518;
constexpr int kTextMainDamage = 100524, kTextMainLife = 100525;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// The value may already hold markup: the header line sets a finished blue piece inside a white
// one.
std::string piece(const std::string& value, const char* colour, int size = kBodySize) {
    return UiTools::getHLStr(value, size, colour);
}
template <class T>
std::string number(T value) {
    return UiTools::getHLStr(value, kBodySize, kGreen);
}

// A whole share of a 64-bit quotient; 0 when the denominator is 0.
std::int64_t quotient(std::int64_t top, std::int64_t bottom) { return bottom == 0 ? 0 : top / bottom; }

std::string lineHead(int labelId) { return piece(FormatStr("%s%s ", text(labelId), text(kTextColon)), kGrey); }

// "[ first +u second +v (main attribute's two) ]"
std::string bonusTail(int first, long long u, int second, long long v, bool main, int a) {
    // Each figure follows its caption directly ("Block+101"); the figure's own blank parts it from the next one.
    std::string tail = piece(FormatStr("[ %s", text(first)), kGrey) + number(FormatStr("+%d ", u)) +
                       piece(FormatStr("%s", text(second)), kGrey) + number(FormatStr("+%d ", v));
    // An attribute of 101 adds +55 damage (101 x 0.5 + 5 = 55.5, the fraction dropped) and +111
    // life.
    if (main) {
        const auto damage = static_cast<long long>(static_cast<double>(static_cast<float>(a)) * 0.5 + 5.0);
        const auto life = static_cast<long long>(static_cast<float>(a) + 10.0f);
        tail += piece(FormatStr("%s", text(kTextMainDamage)), kGrey) + number(FormatStr("+%d ", damage)) +
                piece(FormatStr("%s", text(kTextMainLife)), kGrey) + number(FormatStr("+%d ", life));
    }
    return tail + piece("]", kGrey);
}

// The share's type decides its precision: quotient hands over whole percents, blockShare a double
// that is not rounded here.
template <class T>
std::string percentTail(const T& share, int closing) {
    return piece(FormatStr(" [ %s ", text(kTextShare)), kGrey) + number(share) + number("%") +
           piece(FormatStr("%s ]", text(closing)), kGrey);
}

// 100a / (1.05a + 50L + 50), in double precision; 0 when that divides by 0.
double blockShare(int a, int level) {
    // An attribute of 100 at level 60 gives 10000 / (105 + 3000 + 50), about 3.17 percent; the
    // same attribute is worth less as the level grows. The LL factors widen both products before
    // they could overflow an int.
    const double bottom = 1.05 * a + static_cast<double>(50LL * level) + 50;
    return bottom == 0 ? 0 : static_cast<double>(100LL * a) / bottom;
}

// The cast cuts towards zero, so 60.6 becomes 60.
long long truncated(double value) { return static_cast<long long>(value); }

}  // namespace

// ---- facade

engine::Ref<engine::Node> MorePropertiesUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "MorePropertiesUi", {{"MorePropertiesUi", zunoLoader<MorePropertiesUiLayer>::loader()}}, sheets());
}

void MorePropertiesUi::setData(const roleData& role, const std::vector<equipItem>& equipment) {
    if (auto* layer = UiMger::getInstance().getUiNode<MorePropertiesUiLayer>(kTagMorePropertiesUi))
        layer->setData(role, equipment);
}

std::string MorePropertiesUi::sheetMarkup(const roleData& role, const std::vector<equipItem>& equipment) {
    const auto& at = role.attr;
    const int level = at[kAttrLevel], profession = at[kAttrProfession];
    // This paragraph stays open until the return statement closes it, so whatever is appended in
    // between must close its own tags.
    std::string s = "<p style=\"text-align:left;margin:3px;padding:3px\">";

    // The header: level, name and profession, and the subtitle.
    s += piece(FormatStr("LV.%d ", level), kBlue);
    const std::string career = piece(getRoleProStr(profession, at[kAttrClass]), kBlue);
    // The name is free text set among tags, which is why it goes through convertLessSign first.
    s += piece(FormatStr("%s [%s]", HtmlLabel::convertLessSign(role.name), career), kWhite);
    s += "<br/>" + piece(text(kTextSubtitle), kGold) + "<br/><br/>";

    // The primary attributes and what each feeds; the profession's main attribute feeds two more.
    s += piece(text(kTextPrimary), kWhite, kTitleSize) + "<br/>";
    // The record holds these from index 13 on as stamina, strength, agility, intellect, while the
    // sheet prints stamina last.
    const int strength = at[14], agility = at[15], intellect = at[16], stamina = at[13];
    const auto floatTimes = [](int a, double k) { return truncated(static_cast<double>(static_cast<float>(a)) * k); };
    // A strength of 101 feeds +101 of the first figure and 101 x 0.6 = 60.6, shown as +60, of the
    // second. Profession 1 also gets the two main attribute figures.
    s += lineHead(100496) + number(FormatStr("%d ", strength)) +
         bonusTail(100500, strength, 100501, floatTimes(strength, 0.6), profession == 1, strength) + "<br/>";
    s += lineHead(100497) + number(FormatStr("%d ", agility)) +
         bonusTail(100502, agility, 100503, floatTimes(agility, 0.2), profession == 3, agility) + "<br/>";
    // A negative intellect counts as 0, since its square root would be NaN and have no valid
    // integer value. An intellect of 150 gives 12.2, shown as +12.
    const long long root = intellect < 0 ? 0 : truncated(std::sqrt(static_cast<float>(intellect)));
    s += lineHead(100498) + number(FormatStr("%d ", intellect)) +
         bonusTail(100504, intellect, 100505, root, profession == 2, intellect) + "<br/>";
    // Stamina is no profession's main attribute here, so the flag is false and the last argument
    // goes unused. 120 points show as +1200 and +120.
    s += lineHead(100499) + number(FormatStr("%d ", stamina)) +
         bonusTail(100506, 10LL * stamina, 100507, stamina, false, stamina) + "<br/>";
    s += lineHead(100508) + number(static_cast<unsigned>(at[19])) + "<br/>";
    s += lineHead(100509) + number(static_cast<unsigned>(at[20])) + "<br/><br/>";

    // The combat attributes, with their shares at this level.
    s += piece(text(kTextCombat), kWhite, kTitleSize) + "<br/>";
    s += lineHead(100510) + number(static_cast<unsigned>(at[22])) + "<br/>";
    s += lineHead(100511) + number(static_cast<unsigned>(at[23])) + "<br/>";
    // The level is widened so that its squares below are taken in 64 bits.
    const std::int64_t l = level;
    const int armour = at[24], block = at[25], resistance = at[26], critical = at[27];
    // At level 10 an armour of 500 gives 50000 / (400 + 30 + 500 + 10) = 53 percent, cut to a
    // whole number. The armour also stands in the divisor, so the share approaches 100 without
    // reaching it.
    s += lineHead(100523) + number(armour) +
         percentTail(quotient(100LL * armour, 4 * l * l + 3 * l + armour + 10), 100513) + "<br/>";
    // The captions of these lines are the ids that the primary attributes' tails use, so a changed
    // table text shows in both places.
    s += lineHead(100500) + number(block) + percentTail(blockShare(block, level), 100514) + "<br/>";
    s += lineHead(100504) + number(resistance) + percentTail(blockShare(resistance, level), 100515) + "<br/>";
    // At level 10 a critical value of 120 makes this 330 + 120 + 50 = 500, which gives 24 percent
    // for the first share and 12 for the second.
    const std::int64_t d = 3 * l * (l + 1) + critical + 50;
    // Two shares and a fixed 180% stand in one bracket, so the line is put together by hand
    // instead of with percentTail.
    s += lineHead(100502) + number(critical) + piece(FormatStr(" [ %s ", text(kTextCritical)), kGrey) +
         number(quotient(100LL * critical, d)) + number("%") +
         piece(FormatStr("/%s", text(kTextAgainstEquals)), kGrey) + number(quotient(50LL * critical, d)) +
         number("% ") + piece(text(kTextCriticalHits), kGrey) + number("180%") +
         piece(text(kTextCriticalDamage), kGrey) + " ]<br/>";
    s += lineHead(100501) + number(static_cast<unsigned>(at[28])) + piece(text(100347), kGrey) + "<br/>";
    s += lineHead(100503) + number(static_cast<unsigned>(at[29])) + piece(text(100348), kGrey) + "<br/>";
    s += lineHead(100507) + number(static_cast<unsigned>(at[30])) + piece(text(100349), kGrey) + "<br/><br/>";

    // The artifact powers of the worn pieces, in the order they are worn and were forged.
    s += piece(text(kTextArtifacts), kWhite, kTitleSize) + "<br/>";
    for (const equipItem& worn : equipment) {
        // Looked up once per piece, because its artifacts share the position that picks their
        // text. A piece without artifacts adds no line.
        const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(worn.itemTypeId));
        for (const ArtifactInfo& artifact : worn.data.artifacts) {
            std::string name, first, second;
            getGodItem(row.position, getGodToType(artifact.kind), name, first, second, true, artifact.level);
            // getGodItem is handed three strings to fill, and the sheet prints the second argument
            // of them, not the name.
            s += piece(first, kRed) + "<br/>";
        }
    }
    return s + "</p>";
}

// ---- the sheet

void MorePropertiesUiLayer::onLoaded() {
    scroll_ = child<engine::ScrollView>(kScroll);
    onSelector("onCloseBtn", &MorePropertiesUiLayer::onCloseBtn);
    // Without the scroll view no label is made, and setData then finds a null sheet_ and returns.
    if (scroll_) {
        auto label = engine::RichLabel::create();
        const engine::Size view = scroll_->viewSize();
        // The casts cut the size to whole units: a view 300.5 wide less the inset of 5 gives 295.
        label->setPreferredSize({static_cast<float>(static_cast<std::int16_t>(view.width - kLabelInset)),
                                 static_cast<float>(static_cast<std::int16_t>(view.height))});
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        // sheet_ does not own the label; it is good as long as the scroll view keeps its
        // container.
        sheet_ = label.get();
        scroll_->setContainer(label);
        scroll_->setTouchPriority(kScrollPriority);
    }
    // The layer claims touches on its whole content at -2, so the buttons and the scroll view
    // stand at -3 to get theirs first.
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kScrollPriority);
}

void MorePropertiesUiLayer::onEnter() {
    Screen::onEnter();
    // A touch that begins on the sheet is claimed and then ignored; one outside it is declined.
    setTouchHandler(kLayerPriority, true,
                    {[this](engine::Touch& t) { return UiTools::isTouchOnNodeContent(this, t, false); }, nullptr,
                     nullptr, nullptr});
}

void MorePropertiesUiLayer::setData(const roleData& role, const std::vector<equipItem>& equipment) {
    if (!sheet_ || !scroll_) return;
    sheet_->setMarkup(MorePropertiesUi::sheetMarkup(role, equipment));
    // The size is read after the markup is set, since the new text decides it.
    engine::Size size = sheet_->contentSize();
    const engine::Size view = scroll_->viewSize();
    // A short text is stretched to the view, so the container is not smaller than the window it
    // scrolls in.
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    sheet_->setContentSize(size);
    // Read after the new size is set, because the offset depends on it. The label hangs on its
    // lower left corner: one 900 high in a view of 300 needs y = -600 to show its first line.
    sheet_->setPosition(sheet_->position().x, scroll_->minContainerOffset().y);
}

void MorePropertiesUiLayer::setTile(eskillTile tile) {
    // A tile other than these two gives an empty name, and the title keeps the frame it has.
    const char* name = tile == kTileArena ? "UiTile_Skill_JingJi" : tile == kTileFarming ? "UiTile_Skill_ShuaTu" : "";
    engine::SpriteFrame* frame = *name ? engine::FrameCache::instance().get(name) : nullptr;
    auto* title = child<engine::Sprite>(kTitle);
    if (frame && title) title->setFrame(frame);
}

void MorePropertiesUiLayer::onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagMorePropertiesUi); }

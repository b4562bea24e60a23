/*
 * Shows and edits one skill order as a scrolling list: the first openT rows are the order, a
 * divider follows, and the role's other skills come below. setType picks the order, updataHeight
 * rebuilds the rows from skillMger and upHeight places them. Taps change only itemList and openT;
 * after a change of the list refIndex and then upHeight must run, since layout and taps go by the
 * rows' stored indices. applyOrder sends the first openT ids to the server, and the accepted reply
 * comes back through orderChanged and rebuilds the list.
 */
#include "skills/SkillSetUi.h"

#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "shell/SystemUi.h"
#include "shell/jniManager.h"
#include "ui/HtmlLabel.h"
#include "ui/NewPlayerGuide.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"

#include <algorithm>
#include <cmath>

namespace {

enum Child { kTitle = 0, kScroll = 1, kProfession = 2, kCloseButton = 3, kDefaultButton = 4, kApplyButton = 5 };
enum RowChild { kIcon = 0, kName = 1, kMp = 2, kDesc = 3, kUpButton = 4, kLock = 5, kHighlight = 6 };
enum LockChild { kLockLabel = 0 };
constexpr int kDividerTag = 0;
constexpr const char* kDivider = "skillUi_21";
constexpr const char* kUpFirst = "skillUi_First";
constexpr const char* kUpTop = "skillUi_UpTop";
constexpr const char* kTitleFarming = "UiTile_Skill_ShuaTu";
constexpr const char* kTitleArena = "UiTile_Skill_JingJi";
constexpr int kTextMp = 1212, kTextOpensLevel = 100407;
constexpr int kTextProfession[] = {100404, 100405, 100406};
constexpr int kLanguageWithLevelMark = 2;
constexpr int kPriority = -2;
constexpr float kTapSlop = 10;
constexpr float kBlink = 0.5f;
constexpr int kBlinks = 3;

skillSetUiLayer* shown() { return UiMger::getInstance().getUiNode<skillSetUiLayer>(kTagSkillSetUi); }
int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

// Corner to corner, so that the box is the one drawn when a shorter design scales the window down.
engine::Rect worldRect(const engine::Node* node) {
    if (!node) return {};
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
    return {low, {high.x - low.x, high.y - low.y}};
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> skillSetUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "skillSetUpUi",
        {{"skillSetUi", zunoLoader<skillSetUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void skillSetUi::setType(AbilityType type) {
    if (skillSetUiLayer* layer = shown()) layer->setType(type);
}
void skillSetUi::updataHeight() {
    if (skillSetUiLayer* layer = shown()) layer->updataHeight();
}
skillSetUpItem* skillSetUi::getItem(int skillId) {
    skillSetUiLayer* layer = shown();
    return layer ? layer->getItem(skillId) : nullptr;
}

// ---- a row

void skillSetUpItem::setSkillId(unsigned id) {
    skillId_ = id;
    const skillInfo record = skillMger::getInstance()->getSkillData(static_cast<int>(id));
    StringMgr& texts = StringMgr::getInstance();
    setLabel(kName, record.name);
    setLabel(kMp, FormatStr("%s%d", texts.getString2(kTextMp), record.mp));
    setLabel(kDesc, record.desc);
    const bool open = skillMger::isSkillOpen(static_cast<int>(id));
    // A locked skill uses the frame named "a" plus the id, such as a11001. If the frame is
    // missing, the sprite keeps the picture it has.
    if (auto* icon = dynamic_cast<engine::Sprite*>(getChildByTag(kIcon)))
        if (engine::SpriteFrame* frame =
                UiTools::GetFrameByName(open ? record.iconName : "a" + record.iconName, "skill"))
            icon->setFrame(frame);
    setIsOpen(open);
    if (engine::Node* lock = getChildByTag(kLock)) {
        const std::string mark = jniManager::getLanguage() == kLanguageWithLevelMark ? "Lv." : "";
        UiTools::setLableStr(lock->getChildByTag(kLockLabel),
                             mark + std::to_string(record.openlv) + texts.getString(kTextOpensLevel));
    }
}

void skillSetUpItem::setIndex(int index, int openCount) {
    index_ = index;
    auto* up = dynamic_cast<engine::Sprite*>(getChildByTag(kUpButton));
    // Row 0 gets its own picture only while the order has a skill. With an empty order it shows
    // the common one, since a tap on it then adds the skill.
    const char* name = index == 0 && openCount != 0 ? kUpFirst : kUpTop;
    if (up && engine::FrameCache::instance().get(name)) up->setFrameName(name);
}

void skillSetUpItem::setIsOpen(bool open) {
    if (engine::Node* up = getChildByTag(kUpButton)) up->setVisible(open);
    if (engine::Node* lock = getChildByTag(kLock)) lock->setVisible(!open);
}

// Openness is read back from the lock's visibility, so setIsOpen must have run before taps are
// judged. A row without a lock node counts as locked and takes no taps.
bool skillSetUpItem::isOpen() const {
    const engine::Node* lock = getChildByTag(kLock);
    return lock && !lock->isVisible();
}

bool skillSetUpItem::isUp(const engine::Touch& touch) const {
    return isOpen() && UiTools::isTouchOnNodeContent(getChildByTag(kUpButton), touch, false);
}

bool skillSetUpItem::isRemove(const engine::Touch& touch) const {
    return isOpen() && UiTools::isTouchOnNodeContent(getChildByTag(kIcon), touch, false);
}

void skillSetUpItem::runAnima() {
    engine::Node* light = getChildByTag(kHighlight);
    if (!light) return;
    // Running actions are stopped first, so that repeated taps do not stack blinks. Three blinks
    // of 0.5 s in and 0.5 s out take 3 s, and the last fade makes it 3.5 s before the light hides.
    light->stopAllActions();
    light->setVisible(true);
    light->runAction(
        engine::sequence(engine::repeat(engine::sequence(engine::fadeIn(kBlink), engine::fadeOut(kBlink)), kBlinks),
                         engine::fadeOut(kBlink), engine::hide()));
}

void skillSetUpItem::stopAnima() {
    if (engine::Node* light = getChildByTag(kHighlight)) {
        light->stopAllActions();
        light->setVisible(false);
    }
}

engine::Rect skillSetUpItem::getUpBtnRect() const { return worldRect(getChildByTag(kUpButton)); }

void skillSetUpItem::setLabel(int tag, const std::string& text) {
    if (engine::Node* label = getChildByTag(tag)) UiTools::setLableStr(label, text);
}

bool skillsort(const skillSetUpItem* a, const skillSetUpItem* b) { return a->getSkillId() < b->getSkillId(); }

// ---- the editor

void skillSetUiLayer::onLoaded() {
    onTap(kCloseButton, &skillSetUiLayer::onCloseBtn);
    onTap(kDefaultButton, &skillSetUiLayer::onMoRenBtn);
    onTap(kApplyButton, &skillSetUiLayer::onSetSkillBtn);
    scrollView_ = child<engine::ScrollView>(kScroll);
    VODRA_ASSERT(scrollView_, "the order editor has no scroll view");
    // Rows and divider live in this container, and the methods below use it without checking it
    // for null, so it must exist before setType runs.
    if (scrollView_) scrollView_->setContainer(engine::Node::create());
    openT = 0;
    const int profession = attr(kAttrProfession);
    // The range check guards the three-element array: profession 2 reads index 1, and a value
    // outside 1-3 gives an empty label.
    UiTools::setLableStr(child<engine::Node>(kProfession),
                         profession >= 1 && profession <= 3
                             ? StringMgr::getInstance().getString(kTextProfession[profession - 1])
                             : std::string());
    UiTools::setAllChildernPriority<SpriteButton>(this, kPriority - 1);
    skillMger::getInstance()->orderChanged.connect(this, &skillSetUiLayer::onOrderChanged);
}

void skillSetUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(priority_, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

// The children stay one step below the layer's own priority, as onLoaded sets up for the buttons:
// a priority of -10 gives them -11.
void skillSetUiLayer::raiseTo(int priority) {
    priority_ = priority;
    setTouchPriority(priority);
    UiTools::setAllChildernPriority<engine::Menu>(this, priority - 1);
    UiTools::setAllChildernPriority<engine::ControlButton>(this, priority - 1);
    UiTools::setAllChildernPriority<SpriteButton>(this, priority - 1);
    UiTools::setAllChildernPriority<engine::ScrollView>(this, priority - 1);
}

void skillSetUiLayer::onOrderChanged(int type) {
    if (type == type_) updataHeight();
}

void skillSetUiLayer::setType(AbilityType type) {
    type_ = type;
    openT = skillMger::getInstance()->getSkillQuenceNum(type);
    if (auto* title = child<engine::Sprite>(kTitle)) {
        if (type == skills::kOrderFarming) title->setFrameName(kTitleFarming);
        if (type == skills::kOrderArena) title->setFrameName(kTitleArena);
    }
    updataHeight();
    runAnima();
}

void skillSetUiLayer::updataHeight() {
    if (!scrollView_) return;
    // itemList holds plain pointers to rows that the container keeps alive, so both are emptied
    // together. The divider goes too, and setOpenT below puts a new one in.
    scrollView_->container()->removeAllChildren();
    itemList.clear();
    skillMger* skills = skillMger::getInstance();
    setOpenT(skills->getSkillQuenceNum(type_));

    std::vector<int> known;
    skills->getSkillArr(attr(kAttrProfession), roleCareer2ToType(attr(kAttrClass)), known, true);
    std::vector<int> list;
    bool repeated = false;
    for (int slot = 0; slot < skills::kOrderSlots; ++slot) {
        const int id = skills->getSkillQuence(type_, slot);
        if (id == 0) continue;
        if (std::find(list.begin(), list.end(), id) != list.end())
            repeated = true;
        else
            list.push_back(id);
    }
    // An order with a repeat, such as 11001, 11001, 11002, 0, is not shown. It is sent back as
    // 11001, 11002, 0, 0, and the accepted reply calls this method again through onOrderChanged;
    // the list stays empty until then.
    if (repeated) {
        list.resize(skills::kOrderSlots, 0);
        skills->sendAbility(type_, list[0], list[1], list[2], list[3]);
        return;
    }
    for (int id : known)
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);

    for (int id : list) {
        std::set<std::string> sheets;
        auto node = UiMger::getInstance().readUiFromCCBI(
            "skillSetUpItem", {{"skillSetUpItem", zunoLoader<skillSetUpItem>::loader()}}, sheets);
        auto* row = dynamic_cast<skillSetUpItem*>(node.get());
        VODRA_ASSERT(row, "a skill row did not build");
        if (!row) continue;  // a row that fails to build is left out
        row->setSkillId(static_cast<unsigned>(id));
        // The index counts the rows built so far, not the loop's steps, so a row left out makes no
        // gap.
        row->setIndex(static_cast<int>(itemList.size()), openT);
        scrollView_->container()->addChild(node);
        itemList.push_back(row);
    }
    upHeight(true);
}

void skillSetUiLayer::setOpenT(int count) {
    openT = count;
    if (!scrollView_ || scrollView_->container()->getChildByTag(kDividerTag)) return;
    if (!engine::FrameCache::instance().get(kDivider)) return;
    auto divider = engine::Sprite::createWithFrameName(kDivider);
    divider->setAnchorPoint({0.5f, 0});
    divider->setPosition(scrollView_->viewSize().width / 2, 0);
    scrollView_->container()->addChild(divider, 0, kDividerTag);
}

// Places the rows from the bottom up, so the last row is at 0 and row 0 on top. The divider goes
// above the row with index openT, the first one outside the order. With four rows of 100, openT 2
// and a divider of 20, rows 3 and 2 stand at 0 and 100, the divider at 200, rows 1 and 0 at 220
// and 320, and the content is 420 high.
void skillSetUiLayer::upHeight(bool toTop) {
    if (!scrollView_) return;
    engine::Node* container = scrollView_->container();
    engine::Node* divider = container->getChildByTag(kDividerTag);
    const float half = scrollView_->viewSize().width / 2;
    int y = 0;
    for (auto row = itemList.rbegin(); row != itemList.rend(); ++row) {
        (*row)->setPosition((*row)->position().x, static_cast<float>(y));
        y += (*row)->getHeight();
        if ((*row)->index() == openT && divider) {
            divider->setPosition(half, static_cast<float>(y));
            y = static_cast<int>(static_cast<float>(y) + divider->contentSize().height);
        }
    }
    container->setContentSize({scrollView_->viewSize().width, static_cast<float>(y)});
    if (toTop) scrollView_->setContentOffset(scrollView_->minContainerOffset());
}

void skillSetUiLayer::refIndex() {
    for (std::size_t i = 0; i < itemList.size(); ++i) itemList[i]->setIndex(static_cast<int>(i), openT);
}

void skillSetUiLayer::popItem(skillSetUpItem* row) { std::erase(itemList, row); }

// The row is taken out first, so position counts in the list without it: moving C to 1 in A, B, C,
// D gives A, C, B, D. A position past the end means the end, and a negative one changes nothing.
void skillSetUiLayer::insert(int position, skillSetUpItem* row) {
    if (position < 0) return;
    popItem(row);
    const auto at = std::min(static_cast<std::size_t>(position), itemList.size());
    itemList.insert(itemList.begin() + static_cast<std::ptrdiff_t>(at), row);
    refIndex();
}

skillSetUpItem* skillSetUiLayer::getItem(int skillId) const {
    for (skillSetUpItem* row : itemList)
        if (row->getSkillId() == static_cast<unsigned>(skillId)) return row;
    return nullptr;
}

void skillSetUiLayer::runAnima() {
    for (skillSetUpItem* row : itemList) {
        if (row->index() < openT)
            row->runAnima();
        else
            row->stopAnima();
    }
}

bool skillSetUiLayer::touchBegan(engine::Touch& touch) {
    touchBeginPos = touch.location;
    return UiTools::isTouchOnNodeContent(this, touch, false);
}

void skillSetUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchBeginPos.x, dy = touch.location.y - touchBeginPos.y;
    // A finger that moved more than 10 was not tapping. A move of 6 by 8 is exactly 10 and still
    // counts as a tap.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop) return;
    // Rows scrolled out of the list's window take no taps.
    if (!scrollView_ || !UiTools::isTouchOnNodeContent(scrollView_, touch, false)) return;
    // Both branches return after handling a row, and must, because insert changes itemList and
    // would break the running loop.
    for (skillSetUpItem* row : itemList) {
        if (row->isUp(touch)) {
            NewPlayerGuide* guide = NewPlayerGuide::getInstance();
            if (guide->getType() == kGuideSkillUp && row == itemList.front())
                guide->show(worldRect(child<engine::Node>(kApplyButton)), kGuideSkillOrder);
            // The first row below the divider joins the order where it stands; only the count
            // grows. Other rows move up one place. With openT 4, a tap on row 4 therefore swaps it
            // with row 3, which drops out, so a full order stays at four.
            if (row->index() == openT && openT < skills::kOrderSlots) {
                setOpenT(openT + 1);
                if (row->index() == 0) row->setIndex(0, openT);
            } else if (row->index() > 0) {
                insert(row->index() - 1, row);
            }
            runAnima();
            upHeight(false);
            return;
        }
        if (row->isRemove(touch)) {
            if (row->index() < openT) {
                // openT drops first, so that it already names the first place below the divider.
                // With A, B, C in the order and D outside, a tap on A's icon gives B, C in the
                // order, then A, D.
                setOpenT(openT - 1);
                insert(openT, row);
                upHeight(false);
                row->stopAnima();
            }
            runAnima();
            return;
        }
    }
}

void skillSetUiLayer::applyOrder() {
    std::array<int, skills::kOrderSlots> ids{};
    // Slots past openT stay 0, so an empty order is sent as four zeros.
    for (int i = 0; i < openT && i < static_cast<int>(itemList.size()) && i < skills::kOrderSlots; ++i)
        ids[static_cast<std::size_t>(i)] = static_cast<int>(itemList[static_cast<std::size_t>(i)]->getSkillId());
    // The order itself changes when the server agrees, so that a refusal leaves the order the server holds.
    skillMger::getInstance()->sendAbility(type_, ids[0], ids[1], ids[2], ids[3]);
}

void skillSetUiLayer::onSetSkillBtn(SpriteButton*) {
    engine::Ref<engine::Node> keep(this);  // the button's handler is still running
    // Closing the editor afterwards does not lose the request: skillMger, not this layer, handles
    // the reply.
    applyOrder();
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    if (guide->getType() == kGuideSkillOrder) guide->show(systemUi::getAttBtnWinPos(), kGuideAttack5);
    UiMger::getInstance().closeui(kTagSkillSetUi);
}

// Fills the order with the lowest skill ids in the list, as many as the role has open but at most
// four: two open skills give openT 2, six give 4. It sends the order at once and leaves the editor
// open.
void skillSetUiLayer::onMoRenBtn(SpriteButton*) {
    std::sort(itemList.begin(), itemList.end(), skillsort);
    refIndex();
    setOpenT(std::min(skillMger::getInstance()->getSkillOpenNum(), skills::kOrderSlots));
    upHeight(true);
    applyOrder();
}

// Moves that were not applied live only in itemList and openT, so closing here drops them.
void skillSetUiLayer::onCloseBtn(SpriteButton*) {
    engine::Ref<engine::Node> keep(this);
    UiMger::getInstance().closeui(kTagSkillSetUi);
}

/*
 * Lets the player pick a hero, see its description, pictures and ability stars, name it and send
 * it for creation. The layer holds a chooser and a panel that change places by sliding: a hero
 * button's tag becomes hero_ and fills the panel through setType, and the back button undoes the
 * choice. A name typed, shortened or drawn at random goes through setName, which keeps name_ and
 * the field equal. onCreateBtn finally hands hero and name to the NewRole controller.
 */
#include "shell/CreateUi.h"

#include "foundation/StringMgr.h"
#include "shell/NewRole.h"
#include "shell/RoleNames.h"
#include "shell/jniManager.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <array>
#include <cmath>

namespace {

enum LayerChild { kChooser = 0, kPanel = 1 };
enum PanelChild { kNameBox = 0, kHeroSprite = 2, kDescription = 3, kStars = 4, kLeftPicture = 5, kRightPicture = 6 };

constexpr float kShown = 0, kAway = 960;  // off the right edge, also on the widest screens
// The buttons get the lower number and so take touches before the layer, which accepts every touch
// that reaches it.
constexpr int kButtonPriority = -1;
constexpr int kTouchPriority = 0;
constexpr float kTapSlop = 10;
constexpr int kNameFontSize = 16;
constexpr int kEnglish = 2;
constexpr float kEnglishStarsX = 159;  // the English captions are wider
constexpr float kStarGap = 5, kRowGap = 12;

constexpr const char* kStarFrame = "createui_XingXing";
constexpr const char* kHeroFolder = "RoleSprit";

struct Hero {
    const char* picture;
    const char* left;
    const char* right;
};
// Indexed by hero number, so the order has to match the tags of the hero buttons: tag 2 shows
// "rs201".
constexpr std::array<Hero, heroes::kCount> kHeroes = {{
    {"rs101", "createui_L_zhan_0", "createui_R_zhan_0"},
    {"rs102", "createui_L_zhan_1", "createui_R_zhan_1"},
    {"rs201", "createui_L_fa_0", "createui_R_fa_0"},
    {"rs202", "createui_L_fa_1", "createui_R_fa_1"},
    {"rs301", "createui_L_gong_0", "createui_R_gong_0"},
    {"rs302", "createui_L_gong_1", "createui_R_gong_1"},
}};
constexpr std::array<int, 3> kDescriptions = {10001, 10002, 10003};
// Stars in the four ability rows of each career.
constexpr std::array<std::array<int, 4>, 3> kStarRows = {{{3, 1, 1, 2}, {2, 3, 3, 2}, {2, 1, 1, 3}}};

bool validHero(int hero) { return hero >= 0 && hero < heroes::kCount; }
// Careers count from 1 and the tables from 0: career 3 reads entry 2, the last of kDescriptions
// and kStarRows.
int careerIndex(int hero) { return heroes::career(hero) - 1; }

bool hasFrame(const char* name) { return engine::FrameCache::instance().get(name) != nullptr; }

void slide(engine::Node* node, float x) {
    if (node) node->setPosition(x, node->position().y);
}

}  // namespace

// ---- facade

engine::Ref<engine::Node> CreateUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "createui",
        {{"CreateUiLayer", zunoLoader<CreateUiLayer>::loader()}, {"CreateEnd", zunoLoader<CreateNewRole>::loader()}},
        sheets());
}

// ---- the panel

void CreateNewRole::onSceneLoaded() {
    engine::Node* place = getChildByTag(kDescription);
    if (!place) {
        engine::log::warn("the role-creation panel has no description place");
        return;
    }
    description_ = UiTools::createHTMLLabel(place);
    addChild(description_);
}

void CreateNewRole::setType(int hero) {
    // The setters below index the tables without checks of their own, so this test has to stay in
    // front of them.
    if (!validHero(hero)) return;
    setDoc(hero);
    setHeroSprit(hero);
    setHeroZhuan(hero);
    setHeroNengLi(hero);
}

void CreateNewRole::setDoc(int hero) {
    if (description_) description_->setMarkup(StringMgr::getInstance().getString(kDescriptions[careerIndex(hero)]));
}

void CreateNewRole::setHeroSprit(int hero) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(kHeroSprite));
    engine::SpriteFrame* frame = UiTools::GetFrameByName(kHeroes[hero].picture, kHeroFolder);
    // A missing picture leaves the previous one in place.
    if (sprite && frame) sprite->setFrame(frame);
}

void CreateNewRole::setHeroZhuan(int hero) {
    auto* left = dynamic_cast<engine::Sprite*>(getChildByTag(kLeftPicture));
    auto* right = dynamic_cast<engine::Sprite*>(getChildByTag(kRightPicture));
    engine::FrameCache& frames = engine::FrameCache::instance();
    engine::SpriteFrame* leftFrame = frames.get(kHeroes[hero].left);
    engine::SpriteFrame* rightFrame = frames.get(kHeroes[hero].right);
    // Both pictures change or neither does, so the left and right halves do not end up showing
    // different heroes.
    if (!left || !right || !leftFrame || !rightFrame) return;
    left->setFrame(leftFrame);
    right->setFrame(rightFrame);
}

void CreateNewRole::setHeroNengLi(int hero) {
    engine::Node* stars = getChildByTag(kStars);
    if (!stars) return;
    if (jniManager::getLanguage() == kEnglish) stars->setPosition(kEnglishStarsX, stars->position().y);
    // The stars of the hero shown before go first; otherwise each new choice would add its stars
    // on top of the old ones.
    stars->removeAllChildren();
    if (!hasFrame(kStarFrame)) return;
    const std::array<int, 4>& rows = kStarRows[static_cast<std::size_t>(careerIndex(hero))];
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (int i = 0; i < rows[k]; ++i) {
            auto star = engine::Sprite::createWithFrameName(kStarFrame);
            const engine::Size size = star->contentSize();
            // Columns step right by half a star's width plus 5, rows step down by half its height
            // plus 12. With a star of 30 by 30, the third star of the first row (i = 2, k = 0)
            // lies at x = 40, y = 0, and the first star of the fourth row (i = 0, k = 3) at x = 0,
            // y = -81.
            star->setPosition(float(i) * (size.width / 2 + kStarGap), -float(k) * (size.height / 2 + kRowGap));
            stars->addChild(star);
        }
    }
}

// ---- the layer

void CreateUiLayer::onLoaded() {
    UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
    // Registered before the panel is looked up, so the buttons have their handlers even when the
    // panel is missing.
    onSelector("onCreateTypeBtn", &CreateUiLayer::onCreateTypeBtn);
    onSelector("onCreateBtn", &CreateUiLayer::onCreateBtn);
    onSelector("onRotBtn", &CreateUiLayer::onRotBtn);
    onSelector("onBackBtn", &CreateUiLayer::onBackBtn);
    panel_ = child<CreateNewRole>(kPanel);  // a missing panel has been reported; its uses are skipped
    hero_ = heroes::kNone;
    if (!panel_) return;
    engine::Node* box = panel_->getChildByTag(kNameBox);
    field_ = UiTools::createInputWithContent(box, kNameFontSize, true, "");
    if (!field_) {
        engine::log::warn("the role-creation panel has no name box");
        return;
    }
    panel_->addChild(field_);
    field_->setDelegate(this);
}

void CreateUiLayer::onEnter() {
    Screen::onEnter();
    setTouchHandler(kTouchPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr,
                     [this](engine::Touch& t) { touchEnded(t); }, nullptr});
}

void CreateUiLayer::onExit() {
    if (field_) {
        // The keyboard is closed while the layer is still the delegate; the pointer is cleared
        // afterwards, so that the field cannot call a layer that has left the scene.
        field_->detachWithIME();
        field_->setDelegate(nullptr);
    }
    Screen::onExit();
}

engine::Node* CreateUiLayer::chooser() const { return getChildByTag(kChooser); }

bool CreateUiLayer::touchBegan(engine::Touch& touch) {
    // Each touch is accepted, wherever it starts, because touchEnded needs its end to tell a tap
    // from a drag.
    touchStart_ = touch.location;
    return true;
}

void CreateUiLayer::touchEnded(engine::Touch& touch) {
    const float dx = touch.location.x - touchStart_.x, dy = touch.location.y - touchStart_.y;
    // A finger that moved 6 across and 8 up has gone exactly 10 and still counts as a tap; 8 and 8
    // make about 11.3 and are ignored, leaving the keyboard as it was.
    if (std::sqrt(dx * dx + dy * dy) > kTapSlop || !field_) return;
    engine::Node* box = panel_ ? panel_->getChildByTag(kNameBox) : nullptr;
    // A tap outside the name box closes the keyboard, wherever else on the layer it lands.
    if (UiTools::isTouchOnNodeContent(box, touch, false))
        field_->attachWithIME();
    else
        field_->detachWithIME();
}

void CreateUiLayer::onCreateTypeBtn(engine::Node* sender) {
    // The button's tag is the hero number. A tag outside the table changes nothing, so the chooser
    // stays on screen.
    if (!sender || !validHero(sender->tag())) return;
    slide(panel_, kShown);
    slide(chooser(), kAway);
    if (panel_) panel_->setType(sender->tag());
    hero_ = sender->tag();
}

void CreateUiLayer::onBackBtn(engine::Node*) {
    // With no hero chosen, onCreateBtn refuses to send until another one is picked.
    hero_ = heroes::kNone;
    slide(panel_, kAway);
    slide(chooser(), kShown);
}

std::string CreateUiLayer::randomName(int hero) {
    // The English names depend on the hero's sex, passed on as sex plus 1; in the other languages
    // the hero plays no part.
    if (jniManager::getLanguage() == kEnglish) return role_names::__rotName2(heroes::sex(hero) + 1);
    return role_names::rotWholeName();
}

// Hero 0 stands in when none is chosen, since the English names need a valid hero to take the sex
// from.
void CreateUiLayer::onRotBtn(engine::Node*) { setName(randomName(hero_ < 0 ? 0 : hero_)); }

void CreateUiLayer::onCreateBtn(engine::Node*) {
    NewRole* controller = NewRole::getInstance();
    // While the controller is busy, further presses send nothing, so one role is not requested
    // twice.
    if (controller->isBusy() || hero_ == heroes::kNone) return;
    std::string name = field_ ? field_->getString() : std::string();
    if (name.empty()) {
        // An empty field does not stop the creation: a name is made up and kept in name_. Pressing
        // again with the field still empty sends that same name instead of drawing another.
        if (name_.empty()) name_ = role_names::__rotName();
        name = name_;
    }
    controller->sendCreate(hero_, name);
}

void CreateUiLayer::setName(const std::string& name) {
    name_ = name;
    if (field_) field_->setString(name);
}

bool CreateUiLayer::onTextFieldInsertText(HtmlTextField* field, const char* text, int length) {
    bool enter = false;
    const std::string typed = typedText(text, length, enter);
    // typedText reports through enter whether the input held the Enter key, which closes the
    // keyboard.
    if (enter && field) field->detachWithIME();
    // An empty text clips to an empty name.
    setName(__getStrLen(typed, kNameWidth));
    return true;
}

bool CreateUiLayer::onTextFieldDeleteBackward(HtmlTextField* field, const char*, int length) {
    // The shortened text is worked out from what the field holds and goes back through setName, so
    // name_ follows the deletion as well.
    if (field) setName(withoutLast(field->getString(), length));
    return true;
}

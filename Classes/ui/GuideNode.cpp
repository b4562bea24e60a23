/*
 * Darkens the window around the control to press, points a hand at it and decides which touches
 * reach the screen below. A setGuidePos call fixes the layout: it sets mode_, holes_ and the
 * hands, and gives the masks their rectangles or hides them; touchBegan later tests touches
 * against holes_ through passesThrough. runAniam comes after it, since the panel's side depends on
 * where the first hand stands. With answers, runAniam also starts onRefTime, which arranges its
 * own next call through MyHandler until an answer, the end of the count or leaving the stage stops
 * it.
 */
#include "ui/GuideNode.h"

#include "foundation/CFGReader.h"
#include "foundation/MyHandler.h"
#include "foundation/StringMgr.h"
#include "shell/jniManager.h"
#include "ui/NewPlayerGuide.h"
#include "ui/SpriteButton.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>

namespace {

constexpr int kTextQuestion = 2009, kTextNo = 2010, kTextYes = 2011;  // uitext
constexpr const char* kMaskPicture = "player_guide_mask.png";
constexpr const char* kPanelPicture = "tipBack.png";
constexpr const char* kCharacterPicture = "guide_character";
constexpr const char* kHandSheet = "ccbResources/guidepoint";
constexpr const char* kHandPrefix = "guide_point/";
constexpr const char* kHandStill = "guide_point/1";
constexpr float kHandFrameSeconds = 0.15f;
constexpr float kHandTravelSeconds = 2.0f;
constexpr engine::Vec2 kHandAnchor{0.45f, 0.55f};

// The mask's texture: the left half is drawn over the hole, the right half is the dark; the half-texel insets keep
// the two apart.
constexpr float kHoleU1 = 0.496875f, kBandU0 = 0.503125f;

constexpr float kPanelHeight = 122;
constexpr float kPanelGap = 42;  // between the window's middle and the panel
constexpr float kPanelMiddle = 78;
constexpr float kPanelWidthFactor = 1.1f;
constexpr engine::Rect kPanelCentre{{15, 12}, {15, 22}};
constexpr float kCharacterY = 71, kCharacterScale = 0.7f, kCharacterRestX = -15;
constexpr float kSlideSeconds = 0.5f;
constexpr int kLanguageEnglish = 2;
constexpr float kTextOffsetEnglish = -65, kTextOffsetOther = 15;  // from the window's middle
constexpr float kTextMargin = 12;                                 // kept free at the window's right edge
constexpr float kQuestionY = 20, kAnswerY = -25, kYesX = 100;
constexpr engine::Color3 kNoColour{255, 182, 128}, kYesColour{113, 176, 247};
constexpr int kAnswerFontSize = 16;
constexpr int kCountFontSize = 16;
constexpr const char* kCountColour = "ffffff";
constexpr std::size_t kClosingTagLength = 4;  // the question ends in "</p>"

std::string uiFolder() { return CFGReader::instance().get_profile_string("Art", "UI", ""); }

engine::Size window() { return engine::Director::instance().winSize(); }

// Clamps the edges one by one, so a hole outside the area shrinks to nothing on the border instead
// of getting a negative size: x from 900 to 1000 in an area that ends at 800 becomes 800 to 800.
// The area's own size must not be negative, as std::clamp needs its lower bound first.
engine::Rect clampInto(const engine::Rect& hole, const engine::Rect& area) {
    float x0 = std::clamp(hole.minX(), area.minX(), area.maxX());
    float x1 = std::clamp(hole.maxX(), area.minX(), area.maxX());
    float y0 = std::clamp(hole.minY(), area.minY(), area.maxY());
    float y1 = std::clamp(hole.maxY(), area.minY(), area.maxY());
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

// ---- mask

engine::Ref<ScreenMaskNode> ScreenMaskNode::create() {
    auto mask = engine::make<ScreenMaskNode>();
    mask->setTexture(engine::TextureCache::instance().get(uiFolder() + kMaskPicture));
    return mask;
}

// Only stores the rectangles: the conversion to node space waits for layout, so the mask may get
// its hole before it is placed. Moving the node later does not mark the quads out of date.
void ScreenMaskNode::setSpaceRect(const engine::Rect& hole, const engine::Rect& area) {
    hole_ = hole;
    area_ = area;
    dirty_ = true;
}

void ScreenMaskNode::layout() {
    if (!dirty_) return;
    dirty_ = false;
    // Only the origins are converted and the sizes are taken over, so the mask must not be scaled
    // or turned against the world.
    const engine::Rect area{convertToNodeSpace(area_.origin), area_.size};
    const engine::Rect hole = clampInto({convertToNodeSpace(hole_.origin), hole_.size}, area);
    const float x0 = hole.minX(), x1 = hole.maxX(), y0 = hole.minY(), y1 = hole.maxY();
    auto band = [](float left, float bottom, float right, float top) {
        return Quad{{{left, bottom}, {right - left, top - bottom}}, {kBandU0, 0}, {1, 1}, {}};
    };
    // The side bands take the full height, the top and bottom ones only the hole's width, so no
    // spot is darkened twice. For an area of 800 by 600 and a hole from (300, 200) to (400, 260),
    // the left band is 300 wide, the right one 400, the top one 340 high and the bottom one 200.
    std::vector<Quad> quads{
        band(area.minX(), area.minY(), x0, area.maxY()),  // left
        band(x1, area.minY(), area.maxX(), area.maxY()),  // right
        band(x0, y1, x1, area.maxY()),                    // top
        band(x0, area.minY(), x1, y0),                    // bottom
        Quad{hole, {0, 0}, {kHoleU1, 1}, {}},             // the hole's own picture
    };
    setQuads(std::move(quads));
}

void ScreenMaskNode::draw(engine::DrawContext& context, const engine::Transform& toWorld) {
    layout();
    TexturedQuads::draw(context, toWorld);
}

// ---- overlay

engine::Ref<GuideNode> GuideNode::create() {
    auto node = engine::make<GuideNode>();
    node->init();
    return node;
}

GuideNode::GuideNode() = default;

GuideNode::~GuideNode() {
    MyHandler::getInstance()->cancel(this);
    engine::FrameCache::instance().removeSheet(uiFolder() + kHandSheet + ".plist");
}

// Builds the masks, the hands and the panel once, hidden; the layouts then only show, hide and
// move them, and use masks_ and hands_ without a null check.
void GuideNode::init() {
    const engine::Size win = window();
    setContentSize(win);
    for (auto& mask : masks_) {
        mask = ScreenMaskNode::create();
        mask->setVisible(false);
        addChild(mask);
    }
    for (auto& hand : hands_) {
        hand = engine::Sprite::create();
        hand->setAnchorPoint(kHandAnchor);
        hand->setVisible(false);
        addChild(hand);
    }

    panel_ = engine::Node::create();
    panel_->setContentSize({win.width, kPanelHeight});
    panel_->setVisible(false);
    addChild(panel_);

    auto background = engine::NineSlice::createWithFile(uiFolder() + kPanelPicture);
    background->setCenterRect(kPanelCentre);
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(win.width * 0.5f, kPanelMiddle);
    background->setContentSize({win.width * kPanelWidthFactor, kPanelHeight});
    panel_->addChild(background, 0, kBackground);

    // Without the picture the panel simply has no character, which is why runAniam looks the child
    // up before moving it.
    if (engine::SpriteFrame* frame = UiTools::GetFrameByName(kCharacterPicture, "UI")) {
        auto character = engine::Sprite::createWithFrame(frame);
        character->setAnchorPoint({0, 0.5f});
        character->setPosition(0, kCharacterY);
        character->setScale(kCharacterScale);
        panel_->addChild(character, 0, kCharacter);
    }

    auto container = engine::Node::create();
    container->setPosition(0, kPanelMiddle);
    auto label = engine::RichLabel::create();
    label->setAnchorPoint({0, 0.5f});
    container->addChild(label, 0, kHintLabel);
    panel_->addChild(container, 0, kTextContainer);

    setTouchHandler(kTouchPriority, true,
                    {[this](engine::Touch& t) { return touchBegan(t); }, nullptr, nullptr, nullptr});
}

engine::RichLabel* GuideNode::hintLabel() const {
    engine::Node* container = panel_ ? panel_->getChildByTag(kTextContainer) : nullptr;
    return container ? container->childAs<engine::RichLabel>(kHintLabel) : nullptr;
}

engine::ActionRef GuideNode::createHand() {
    return UiTools::createAnimaEx(uiFolder() + kHandSheet, kHandPrefix, 1, true, kHandFrameSeconds);
}

void GuideNode::placeHand(int index, const engine::Rect& rect, bool flipY) {
    engine::Sprite* hand = hands_[index].get();
    // Matters after the two-hole layout, whose endless travel would otherwise go on pulling the
    // hand away from the hole.
    hand->stopAllActions();
    hand->setPosition(rect.center());
    hand->runAction(createHand());
    hand->setFlipY(flipY);
    hand->setVisible(true);
}

void GuideNode::setGuidePos(const engine::Rect& rect, bool blocking, bool flipY) {
    const engine::Size win = window();
    mode_ = kModeOneHole;
    // The same rectangle goes to holes_, tested in node space, and to the mask, which takes world
    // coordinates, so the overlay must lie unscaled at the window's origin.
    holes_[0] = rect;
    masks_[0]->setSpaceRect(rect, {{0, 0}, win});
    masks_[0]->setVisible(true);
    placeHand(0, rect, flipY);
    for (int i : {1, 2}) {
        masks_[i]->setVisible(false);
        hands_[i]->stopAllActions();
        hands_[i]->setVisible(false);
    }
    blocking_ = blocking;
}

void GuideNode::setGuidePos(const engine::Rect& rect1, const engine::Rect& rect2, const engine::Rect& rect3,
                            bool blocking) {
    mode_ = kModeThreeHoles;
    holes_ = {rect1, rect2, rect3};
    blocking_ = blocking;
    for (int i = 0; i < 3; ++i) {
        placeHand(i, holes_[i], false);
        masks_[i]->setVisible(false);
    }
}

void GuideNode::setGuidePos(const engine::Rect& rect1, const engine::Rect& rect2) {
    const engine::Size win = window();
    const float w = win.width, h = win.height;
    // With the mode of one hole, passesThrough tests only rect1: while the overlay blocks, a drag
    // has to begin there. blocking_ itself keeps the value of the layout before.
    mode_ = kModeOneHole;
    holes_[0] = rect1;
    holes_[1] = rect2;
    VODRA_ASSERT(!rect1.intersects(rect2), "the two holes of the tutorial overlap");
    engine::Rect area1, area2;
    // The holes count as stacked when a side edge of rect1 falls within rect2's horizontal span;
    // otherwise a vertical line splits the window. Each mask darkens only its own part, so neither
    // covers the other's hole.
    const bool leftInside = rect1.minX() >= rect2.minX() && rect1.minX() <= rect2.maxX();
    const bool rightInside = rect1.maxX() >= rect2.minX() && rect1.maxX() <= rect2.maxX();
    if (leftInside || rightInside) {
        // One above the other: split the window by a horizontal line between them.
        if (rect2.midY() > rect1.midY()) {
            // With rect1 from y 100 to 150 and rect2 from 250 to 300, the line lies at (150 + 250)
            // / 2 = 200, halfway across the gap.
            const float b = (rect1.maxY() + rect2.minY()) / 2;
            area1 = {{0, 0}, {w, b}};
            area2 = {{0, b}, {w, h - b}};
        } else {
            const float b = (rect1.minY() + rect2.maxY()) / 2;
            area1 = {{0, b}, {w, h - b}};
            area2 = {{0, 0}, {w, b}};
        }
    } else if (rect1.midX() < rect2.midX()) {
        const float b = (rect1.maxX() + rect2.minX()) / 2;
        area1 = {{0, 0}, {b, h}};
        area2 = {{b, 0}, {w - b, h}};
    } else {
        const float b = (rect1.minX() + rect2.maxX()) / 2;
        area1 = {{b, 0}, {w - b, h}};
        area2 = {{0, 0}, {b, h}};
    }
    masks_[0]->setSpaceRect(rect1, area1);
    masks_[1]->setSpaceRect(rect2, area2);
    masks_[0]->setVisible(true);
    masks_[1]->setVisible(true);
    masks_[2]->setVisible(false);

    engine::Sprite* hand = hands_[0].get();
    hand->stopAllActions();
    engine::FrameCache& frames = engine::FrameCache::instance();
    // The still frame must be in the cache before it is set by name, so the sheet is loaded when
    // the frame is not there yet.
    if (!frames.get(kHandStill)) frames.addSheet(uiFolder() + kHandSheet + ".plist");
    hand->setFrameName(kHandStill);
    hand->setFlipY(false);
    hand->setVisible(true);
    // Each round first puts the hand back on rect1; without that the second moveTo would start at
    // rect2 and stand still.
    hand->runAction(engine::repeatForever(
        engine::sequence(engine::place(rect1.center()), engine::moveTo(kHandTravelSeconds, rect2.center()))));
    for (int i : {1, 2}) {
        hands_[i]->stopAllActions();
        hands_[i]->setVisible(false);
    }
}

void GuideNode::setGuidePosEnd2() {
    mode_ = kModeClosing;
    holes_[0] = {};
    for (int i = 0; i < 3; ++i) {
        masks_[i]->setVisible(false);
        hands_[i]->stopAllActions();
        hands_[i]->setVisible(false);
    }
    blocking_ = true;
}

bool GuideNode::passesThrough(engine::Vec2 world) const {
    // A step that does not block lets everything by, so outsideTapped is not emitted for it
    // either.
    if (!blocking_) return true;
    const engine::Vec2 point = convertToNodeSpace(world);
    if (mode_ == kModeThreeHoles) return is_rectPos(point) || is_rectPos2(point) || is_rectPos3(point);
    // A closing layout's hole is empty, but a point on its corner must not slip through.
    return mode_ != kModeClosing && is_rectPos(point);
}

bool GuideNode::touchBegan(engine::Touch& touch) {
    if (passesThrough(touch.location)) return false;
    engine::Ref<GuideNode> keep(this);  // a listener may take the overlay off the stage
    outsideTapped.emit();
    return true;
}

void GuideNode::runAniam(float, const std::string& text, bool withAnswers) {
    if (!panel_) return;
    const engine::Size win = window();
    const float middle = win.height * 0.5f;
    // The panel keeps to the half of the window away from the hand. In a window 640 high, a hand
    // above the middle at 320 puts the panel's lower edge at 320 - 122 - 42 = 156, otherwise it is
    // at 320 + 42 = 362.
    panel_->setPosition(0, hands_[0]->position().y > middle ? middle - kPanelHeight - kPanelGap : middle + kPanelGap);
    panel_->setVisible(true);

    engine::Node* container = panel_->getChildByTag(kTextContainer);
    // In a window 960 wide the text comes to rest at 415 for English and at 495 otherwise, which
    // leaves it 533 or 453 of width after the margin.
    const float textX =
        win.width * 0.5f + (jniManager::getLanguage() == kLanguageEnglish ? kTextOffsetEnglish : kTextOffsetOther);
    container->stopAllActions();
    container->setPosition(win.width, container->position().y);
    container->runAction(engine::moveTo(kSlideSeconds, {textX, container->position().y}));
    if (engine::RichLabel* label = hintLabel()) {
        label->setPreferredSize({std::max(0.f, win.width - textX - kTextMargin), 0});
        label->setMarkup(text);
        label->setPosition(0, 0);
    }
    if (engine::Node* character = panel_->getChildByTag(kCharacter)) {
        character->stopAllActions();
        character->setPosition(-character->contentSize().width, character->position().y);
        character->runAction(engine::moveTo(kSlideSeconds, {kCharacterRestX, character->position().y}));
    }
    if (!withAnswers) {
        removeAnswers();
        return;
    }

    StringMgr& texts = StringMgr::getInstance();
    auto answer = [&](int tag, int textId, float x, engine::Color3 colour,
                      void (GuideNode::*handler)(TouchLabel*, bool)) {
        // A second call while the answers still show must not add the labels or connect their
        // handlers twice.
        if (container->getChildByTag(tag)) return;
        auto label = TouchLabel::create();
        label->setFontSize(kAnswerFontSize);
        label->setString(texts.getString2(textId));
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x, kAnswerY);
        label->setColor(colour);
        label->setTouchPriority(kAnswerPriority);
        label->tapped.connect(this, handler);
        container->addChild(label, 0, tag);
    };
    answer(kNoLabel, kTextNo, 0, kNoColour, &GuideNode::onTouchNO);
    answer(kOkLabel, kTextYes, kYesX, kYesColour, &GuideNode::onTouchOK);
    // Replaces the hint set above with the question at once. Without a parent onRefTime returns
    // immediately, so the overlay must already be on the stage for the count to start.
    onRefTime(kCountdownSeconds);
}

void GuideNode::setAniamText(const std::string& text) {
    if (!panel_) return;
    panel_->setVisible(true);
    if (engine::RichLabel* label = hintLabel()) label->setMarkup(text);
}

void GuideNode::stopAniam() {
    if (panel_) panel_->setVisible(false);
}

void GuideNode::removeAnswers() {
    engine::Node* container = panel_ ? panel_->getChildByTag(kTextContainer) : nullptr;
    if (!container) return;
    container->removeChildByTag(kNoLabel);
    container->removeChildByTag(kOkLabel);
}

void GuideNode::onRefTime(int seconds) {
    if (!parent()) return;
    engine::RichLabel* label = hintLabel();
    if (!label) return;
    std::string question = StringMgr::getInstance().getString2(kTextQuestion);
    // The count goes just before the closing tag and so inside the paragraph: a question of 30
    // characters gets it at 26. A text shorter than the tag gets it at the front, since the
    // unsigned subtraction would wrap.
    const std::size_t at = question.size() >= kClosingTagLength ? question.size() - kClosingTagLength : 0;
    question.insert(at, UiTools::getHLStr("(" + std::to_string(seconds) + ")", kCountFontSize, kCountColour));
    label->setMarkup(question);
    label->setPosition(0, kQuestionY);
    // When time runs out the step's hint replaces the question and the answers go, but
    // setIsRunGuid is not called, so this method leaves the guide's choice as it was.
    if (seconds < 1) {
        label->setMarkup(NewPlayerGuide::_getPGTPosStr(NewPlayerGuide::getInstance()->getType()));
        removeAnswers();
        label->setPosition(0, 0);
        return;
    }
    // The count travels in the argument, not in a field: from 10 the method runs eleven times, the
    // last time with 0.
    MyHandler::getInstance()->connect(this, &GuideNode::onRefTime, seconds - 1, 1.0f);
}

void GuideNode::onTouchOK(TouchLabel*, bool) {
    NewPlayerGuide* guide = NewPlayerGuide::getInstance();
    guide->setIsRunGuid(true);
    removeAnswers();
    // Otherwise the waiting call would write the question back over the hint.
    MyHandler::getInstance()->disconnect(this, &GuideNode::onRefTime);
    if (engine::RichLabel* label = hintLabel()) {
        label->setMarkup(NewPlayerGuide::_getPGTPosStr(guide->getType()));
        label->setPosition(0, 0);
    }
}

// The countdown needs no stop of its own here: leaving the stage runs onExit, which ends it.
void GuideNode::onTouchNO(TouchLabel*, bool) {
    engine::Ref<GuideNode> keep(this);
    NewPlayerGuide::getInstance()->setIsRunGuid(false);  // takes the overlay off the stage
    removeAnswers();
    if (engine::RichLabel* label = hintLabel()) label->setPosition(0, 0);
}

// An overlay off the stage may still be held by a Ref, so its waiting countdown call is dropped
// here and not left to the destructor.
void GuideNode::onExit() {
    Node::onExit();
    MyHandler::getInstance()->disconnect(this, &GuideNode::onRefTime);
}

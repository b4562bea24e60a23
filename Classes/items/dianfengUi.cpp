/*
 * Draws the peak-level points held by DFLevel and turns button taps into requests to it. A press
 * of the peak button opens the screen, slides it in and asks for the counts; DFLevel's changed
 * signal then runs refData, which rewrites the labels and decides which add buttons work. The add
 * and reset taps change no number here: they send, and the picture follows when DFLevel reports a
 * change. Closing is a slide out during which leaving_ blocks further taps, and the screen is
 * removed at its end.
 */
#include "items/dianfengUi.h"

#include "foundation/StringMgr.h"
#include "items/DFLevel.h"
#include "items/PeakRules.h"
#include "items/RoleMger.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kLayerPriority = -2;
constexpr int kButtonPriority = -3;
constexpr float kSlideInSeconds = 0.3f;
constexpr float kSlideOutSeconds = 0.2f;

constexpr int kTextUsed = 100591;  // "*" is the points spent
constexpr int kTextLeft = 100592;  // "*" is the points left
constexpr int kTextResetTitle = 100123;
constexpr int kTextResetQuestion = 2015;   // uitext; "*" is the price
constexpr int kTextNothingToReset = 2025;  // uitext
// In category order, the same index that getPoints, sendAddPt and the child tags use; reordering
// one without the others puts a caption beside the wrong count.
constexpr int kCaptionTexts[peak::kCategoryCount] = {100518, 100508, 100593, 100155};

constexpr const char* kFrameOff = "dianfeng_btn1";
constexpr const char* kFrameOn = "dianfeng_btn2";

dianfengUiLayer* shown() { return UiMger::getInstance().getUiNode<dianfengUiLayer>(kTagDianfengUi); }

}  // namespace

engine::Ref<engine::Node> dianfengUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "dianfengUi",
        {{"dianfengUi", zunoLoader<dianfengUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void dianfengUi::refData() {
    if (dianfengUiLayer* layer = shown()) layer->refData();
}

void dianfengUi::runAnim() {
    if (dianfengUiLayer* layer = shown()) layer->runAnim();
}

void dianfengUi::onPeakButton() {
    constexpr int kPeakOpenLevel = 100;
    constexpr int kTipSize = 16;
    constexpr int kTextPeakClosed = 100594;
    if (roleMger::getInstance()->getAtrr(kAttrLevel) < kPeakOpenLevel) {
        DisplayTipsUi::getInstance()->push(
            UiTools::getHLStr(StringMgr::getInstance().getString(kTextPeakClosed), kTipSize, "ff0000"));
        return;
    }
    UiMger& screens = UiMger::getInstance();
    if (!screens.isopenui(kTagDianfengUi)) {
        screens.openui(kTagDianfengUi);
        runAnim();
    }
    // Sent after the opening, so that a new layer is already connected to changed when the answer
    // comes.
    DFLevel::getInstance()->sendDFLevel();
}

void dianfengUiLayer::onLoaded() {
    onTap(kAddDamage, &dianfengUiLayer::onAddShangHai);
    onTap(kAddDamage + 1, &dianfengUiLayer::onAddHp);
    onTap(kAddDamage + 2, &dianfengUiLayer::onAddBaoShang);
    onTap(kAddDamage + 3, &dianfengUiLayer::onAddHuJia);
    onTap(kReset, &dianfengUiLayer::onReSet);
    onTap(kClose, &dianfengUiLayer::onClose);
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
    // Off until refData has run: before the counts are drawn no tap may spend a point.
    for (int i = 0; i < peak::kCategoryCount; ++i) setBtnEnabled(kAddDamage + i, false);
    for (int i = 0; i < peak::kCategoryCount; ++i) {
        // The captions stand in a column: a blank that a shared text carries for a sentence it also ends (the damage
        // text closes the attribute sheet's critical line) is not shown here.
        std::string caption = StringMgr::getInstance().getString(kCaptionTexts[i]);
        caption.erase(0, caption.find_first_not_of(' '));
        setLabel(kCaptionLabel + i, caption);
    }
    // Modal: every touch that begins is the screen's.
    setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    DFLevel::getInstance()->changed.connect(this, &dianfengUiLayer::refData);
}

void dianfengUiLayer::refData() {
    const DFLevel* peakLevels = DFLevel::getInstance();
    int used = 0;
    for (int i = 0; i < peak::kCategoryCount; ++i) used += peakLevels->getPoints(i);
    // Each level is worth one point. At level 30 with 10, 5, 0 and 5 points placed, used is 20 and
    // left is 10.
    const int left = peakLevels->getLevel() - used;
    StringMgr& texts = StringMgr::getInstance();
    setLabel(kUsedLabel, UiTools::replaceStr(texts.getString(kTextUsed), "*", used));
    setLabel(kLeftLabel, UiTools::replaceStr(texts.getString(kTextLeft), "*", left));
    setLabel(kBonusLabel, peakLevels->getPt1Str());
    setLabel(kBonusLabel + 1, peakLevels->getPt2Str());
    setLabel(kBonusLabel + 2, peakLevels->getPt3Str());
    setLabel(kBonusLabel + 3, peakLevels->getPt4Str());
    for (int i = 0; i < peak::kCategoryCount; ++i) {
        const int points = peakLevels->getPoints(i);
        setLabel(kCountLabel + i, FormatStr("%d/99", points));
        // A button needs both a point to spend and room in its own category; with left at 0 all of
        // them go off.
        setBtnEnabled(kAddDamage + i, left > 0 && points < peak::kPointsPerCategoryMax);
    }
}

void dianfengUiLayer::setBtnEnabled(int tag, bool enabled) {
    auto* button = child<SpriteButton>(tag);
    if (!button) return;
    // When the cache has no such frame the old picture stays, and the button is switched all the
    // same.
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().get(enabled ? kFrameOn : kFrameOff))
        button->setFrame(frame);
    button->setEnabled(enabled);
}

void dianfengUiLayer::setLabel(int tag, const std::string& text) {
    if (auto* label = child<HtmlLabel>(tag)) label->setString(text);
}

// Takes the place where the layer stands as the goal, moves it to x = window width and lets it
// slide back. Call it while the layer is at rest: in the middle of a slide the goal would be
// wherever the layer happened to be.
void dianfengUiLayer::runAnim() {
    const engine::Vec2 target = position();
    setPosition(engine::Director::instance().winSize().width, target.y);
    runAction(engine::moveTo(kSlideInSeconds, target));
}

void dianfengUiLayer::onAddShangHai(SpriteButton*) {
    // The argument is the category index, the one thing in which the four add handlers differ. The
    // test keeps a tap during the slide out from spending a point.
    if (!leaving_) DFLevel::getInstance()->sendAddPt(0);
}
void dianfengUiLayer::onAddHp(SpriteButton*) {
    if (!leaving_) DFLevel::getInstance()->sendAddPt(1);
}
void dianfengUiLayer::onAddBaoShang(SpriteButton*) {
    if (!leaving_) DFLevel::getInstance()->sendAddPt(2);
}
void dianfengUiLayer::onAddHuJia(SpriteButton*) {
    if (!leaving_) DFLevel::getInstance()->sendAddPt(3);
}

void dianfengUiLayer::onReSet(SpriteButton*) {
    if (leaving_) return;
    const DFLevel* peakLevels = DFLevel::getInstance();
    int used = 0;
    for (int i = 0; i < peak::kCategoryCount; ++i) used += peakLevels->getPoints(i);
    StringMgr& texts = StringMgr::getInstance();
    // With no points spent the price would be 0, so a tip takes the place of the question.
    if (used == 0) {
        TipUi::getInstance()->pushStr(texts.getString2(kTextNothingToReset));
        return;
    }
    const std::string question =
        UiTools::replaceStr(texts.getString2(kTextResetQuestion), "*", used * peak::kResetDiamondsPerPoint);
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create(texts.getString(kTextResetTitle), question, false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    if (!box || !scene) return;
    // The connection ends with this layer: an OK after it closed does nothing.
    box->okSignal.connect(this, &dianfengUiLayer::onResetPT);
    scene->addChild(box, box->zOrder());
}

void dianfengUiLayer::onResetPT() {
    // The box can be answered while the layer is already sliding out, so leaving_ is tested again
    // here.
    if (!leaving_) DFLevel::getInstance()->resetPt();
}

void dianfengUiLayer::onClose(SpriteButton*) {
    if (leaving_) return;
    // Set before the slide starts, so that a second tap cannot start another.
    leaving_ = true;
    // The closure holds a watch instead of the bare pointer: if the layer is gone when the last
    // step runs, get() gives null and nothing is closed.
    engine::Watch<dianfengUiLayer> watch(this);
    runAction(engine::sequence(
        {engine::moveTo(kSlideOutSeconds, {engine::Director::instance().winSize().width, position().y}),
         engine::call([watch] {
             if (dianfengUiLayer* self = watch.get()) self->onclose();
         })}));
}

void dianfengUiLayer::onclose() { UiMger::getInstance().closeui(kTagDianfengUi); }

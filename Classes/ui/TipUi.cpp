/*
 * Shows short messages in two ways. TipUi shows one toast at a time in a reused label, and
 * updataData counts down the front of its queue and moves on to the next. DisplayTipsUi gives each
 * tip a label of its own that rises as newer ones arrive, and the labels' own actions drive its
 * queue, so it needs no tick. In both queues the front entry is the one on show or just started,
 * so a push displays at once only when the queue is empty.
 */
#include "ui/TipUi.h"

#include "foundation/CFGReader.h"
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/NineSlice.h"

#include <algorithm>

namespace {

enum Child { kLabel = 0, kBackground = 1 };
constexpr int kToastZ = 10000;
constexpr int kTipsZ = 1000;
constexpr engine::Size kBoxSize{108, 39};
constexpr float kWrapWidth = 432;
constexpr float kTipStartScale = 5;
constexpr float kTipRise = 5;
// Floating tips pass over pictures and bright buttons: a dark outline keeps their coloured text readable.
constexpr float kTipOutline = 1.5f;
constexpr engine::Color4 kTipOutlineColor{16, 18, 30, 255};
constexpr engine::Size kPlatePadding{12, 3};
constexpr uint8_t kPlateOpacity = 200;

}  // namespace

// ---- toast

TipUi* TipUi::getInstance() {
    static TipUi tips;
    return &tips;
}

TipUi::TipUi() {
    root_ = engine::Node::create();
    std::string picture = CFGReader::instance().get_profile_string("Art", "UI", "") + "tipBack.png";
    auto background = engine::NineSlice::createWithFile(picture);
    if (background) {
        background->setCenterRect(
            {{0.4f * kBoxSize.width, 0.4f * kBoxSize.height}, {0.6f * kBoxSize.width, 0.6f * kBoxSize.height}});
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPreferredSize({480, 850});
        background_ = background.get();
        root_->addChild(background, 0, kBackground);
    }
    auto label = HtmlLabel::create("", "", kFontSize, {kWrapWidth, 850}, 1);
    label->setFontFamily("CN");
    label_ = label.get();
    root_->addChild(label, 1, kLabel);
    root_->setVisible(false);
}

void TipUi::pushStr(const std::string& text, int fontSize, engine::Color3 color, float seconds) {
    if (text.empty()) return;
    // A text already on show or waiting is dropped, so repeated failures give one toast; the first
    // one's time, size and colour stay.
    if (std::any_of(queue_.begin(), queue_.end(), [&](const tipData& t) { return t.text == text; })) return;
    tipData tip{fontSize, seconds, color, text};
    if (queue_.empty()) show(tip);
    queue_.push_back(std::move(tip));
}

void TipUi::show(const tipData& tip) {
    engine::Director& director = engine::Director::instance();
    // The root is attached only while it has no parent, so a toast shown after its scene has let
    // go of it joins the running scene.
    if (!root_->parent() && director.runningScene()) director.runningScene()->addChild(root_, kToastZ);
    root_->setPosition(director.winSize().width / 2, director.winSize().height / 2);
    root_->setVisible(true);
    label_->setFontSize(float(tip.fontSize));
    label_->setColor(tip.color);
    label_->setString(tip.text);
    engine::Size size = label_->contentSize();
    if (background_) {
        // The box follows the text but keeps a least size on each axis: a 200 by 30 label gives
        // 208 by 45, an 80 by 20 one gives 108 by 39.
        background_->setPreferredSize({size.width > 100 ? size.width + 8 : kBoxSize.width,
                                       size.height > 24 ? size.height + 15 : kBoxSize.height});
    }
}

void TipUi::updataData(float dt) {
    if (queue_.empty()) return;
    // Only the front toast loses time; those waiting keep their full seconds until they are shown.
    queue_.front().secondsLeft -= dt;
    if (queue_.front().secondsLeft > 0) return;
    queue_.pop_front();
    if (!queue_.empty())
        show(queue_.front());
    else
        root_->setVisible(false);
}

// ---- floating tips

DisplayTipsUi* DisplayTipsUi::getInstance() {
    static engine::Ref<DisplayTipsUi> tips = engine::make<DisplayTipsUi>();
    return tips.get();
}

DisplayTipsUi::DisplayTipsUi() {
    container_ = engine::Node::create();
    engine::Size win = engine::Director::instance().winSize();
    container_->setPosition(win.width * 0.5f, win.height * 0.4f);
}

void DisplayTipsUi::push(const std::string& markup) {
    bool idle = queue_.empty();
    // The entry stays queued after it is shown, until step removes it, so tips pushed in one burst
    // wait their turn instead of landing on each other.
    queue_.push_back({markup});
    if (idle) show(markup);
}

void DisplayTipsUi::pushLine(const std::string& text, int size, const std::string& colour) {
    push(UiTools::getHLStr(text, size, colour));
}

void DisplayTipsUi::show(const std::string& markup) {
    auto label = engine::RichLabel::create(markup);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setOutline(kTipOutline, kTipOutlineColor);
    // A dark plate behind the words, drawn before them: over a bright wheel or picture the outline alone is not
    // enough.
    const std::string plate = CFGReader::instance().get_profile_string("Art", "UI", "") + "tipBack.png";
    if (auto back = engine::NineSlice::createWithFile(plate)) {
        // The plate is a child of the label, so it scales and moves with the words. Text of 100 by
        // 20 gets a plate of 124 by 26 centred at (50, 10).
        const engine::Size text = label->contentSize();
        back->setCenterRect(
            {{0.4f * kBoxSize.width, 0.4f * kBoxSize.height}, {0.6f * kBoxSize.width, 0.6f * kBoxSize.height}});
        back->setPreferredSize({text.width + 2 * kPlatePadding.width, text.height + 2 * kPlatePadding.height});
        back->setAnchorPoint({0.5f, 0.5f});
        back->setPosition(text.width / 2, text.height / 2);
        back->setOpacity(kPlateOpacity);
        label->addChild(back, -1);
    }
    label->setScale(kTipStartScale);
    // Uses the unscaled height, so the large starting scale does not widen the gap: a label 20
    // high lifts the others by 25.
    float rise = label->contentSize().height + kTipRise;
    // Earlier tips move up before the new one is added, which leaves the new one at the
    // container's origin.
    for (const auto& earlier : container_->children()) {
        earlier->setPosition(earlier->position().x, earlier->position().y + rise);
    }
    engine::Node* tip = container_->addChild(label);
    engine::Watch<DisplayTipsUi> self(this);
    // The tip shrinks to normal size in 0.15 seconds while step is called after 0.1, so queued
    // tips follow each other at about that interval. It then stays for 4 more seconds and removes
    // itself.
    tip->runAction(engine::sequence(
        engine::parallel(engine::scaleTo(0.15f, 1), engine::sequence(engine::delay(0.1f), engine::call([self] {
                                                                         if (self) self->step();
                                                                     }))),
        engine::delay(1.5f), engine::delay(2.5f), engine::removeSelf()));
    if (!container_->parent()) {
        if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(container_, kTipsZ);
    }
}

void DisplayTipsUi::step() {
    if (queue_.empty()) return;
    queue_.pop_front();
    if (!queue_.empty()) show(queue_.front().text);
}

// The queue must be emptied along with the labels: an entry left behind would have no label to
// call step, and later pushes would wait behind it.
void DisplayTipsUi::closeStr() {
    container_->removeAllChildren(true);
    queue_.clear();
}

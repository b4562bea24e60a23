/*
 * Runs the game without a window and lets a script act on it and look at it. The constructor wires
 * the log, the files, an offscreen back end and the process-wide Director together, and the
 * destructor takes them apart in an order that leaves no dangling pointer. Time passes only
 * through frames(), which tap, drag and launch use too. Looking at the screen goes through walk,
 * which visits texts in drawing order with their clipped boxes. Warnings gather in a log shared
 * with the sink until takeWarnings fetches them.
 */
#include "driver/Session.h"

#include "desktop/Screenshot.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Texture.h"
#include "engine/res/Files.h"
#include "engine/res/Package.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextHolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace drive {
namespace {

constexpr int kFinger = 0;
constexpr int kDragMoves = 10;  // one a frame: a third of a second, as a quick swipe

bool isEmpty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// Far beyond any frame: the clip of a node that no ancestor clips.
constexpr float kFar = 1e6f;
constexpr engine::Rect kUnclipped{{-kFar, -kFar}, {2 * kFar, 2 * kFar}};
// A text may overhang the window by a point: glyph boxes are rounded to whole pixels.
constexpr float kSlack = 1;

// Blanks of any kind and length read as one space; none at the ends.
std::string normalised(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank is only remembered here and written ahead of the next character, so a
            // leading run is dropped and a trailing one never comes out: "  a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace

// Lives behind a shared_ptr so that the sink can hold it weakly. The mutex guards pending, which
// the sink fills and takeWarnings empties.
struct Session::Log {
    std::mutex mutex;
    std::vector<std::string> pending;
    engine::log::Sink previous;
};

Session::Session(SessionOptions options) : options_(std::move(options)), log_(std::make_shared<Log>()) {
    // The sink holds no strong reference: should it be called after the session is gone, lock()
    // gives null and the line is only printed.
    std::weak_ptr<Log> weak = log_;
    log_->previous = engine::log::setSink([weak](engine::log::Level level, std::string_view line) {
        static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
        // Debug lines are dropped, info lines are printed, and only warnings and errors are kept
        // for the script to judge. kNames is indexed by the level, so its order must follow the
        // enumeration.
        if (level == engine::log::Level::Debug) return;
        std::fprintf(stderr, "[%s] %.*s\n", kNames[int(level)], int(line.size()), line.data());
        if (level < engine::log::Level::Warning) return;
        if (auto log = weak.lock()) {
            std::lock_guard lock(log->mutex);
            log->pending.emplace_back(line);
        }
    });

    // A package that lacks its settings has warned; its pictures then show one pixel a point.
    engine::openPackage(options_.package.string());
    engine::Files::instance().setWritablePath(options_.data.string());
    backend_ = engine::SdlBackend::offscreen(int(options_.frame.width), int(options_.frame.height));
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.setBackend(backend_.get());
    director.setFrameSize(int(options_.frame.width), int(options_.frame.height));
}

// The Director was given bare pointers to the application and the back end, so it must let go of
// both before they are destroyed. The log sink is restored last, so lines logged during the
// teardown still pass through this session's sink.
Session::~Session() {
    engine::Director& director = engine::Director::instance();
    if (app_) director.exit();
    director.reset();
    director.setAppDelegate(nullptr);
    director.setBackend(nullptr);
    app_.reset();
    engine::Audio::instance().close();
    // Pictures that outlive this back end must not hand their handles back to it.
    engine::Texture::forgetUploads();
    backend_.reset();
    engine::log::setSink(std::move(log_->previous));
}

bool Session::launch() {
    // A second launch changes nothing and returns false. When the factory yields null, app_ stays
    // empty, so launch may be tried again.
    if (app_ || !factory_) return false;
    app_ = factory_();
    if (!app_) return false;
    engine::Director::instance().setAppDelegate(app_.get());
    engine::Director::instance().launch();
    frames(1);
    return true;
}

// ---- the clock

void Session::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // The replies first: a request that the last frame sent is answered by the time it was sent at.
        if (beforeFrame_) beforeFrame_();
        if (everyFrame_) everyFrame_();
        engine::Director::instance().tick(kFrameSeconds);
    }
}

void Session::advance(float seconds) {
    // A little slack, so that 1.5 s is 45 frames and not 46 by rounding.
    constexpr float kRoundingSlack = 1e-3f;
    // A part of a frame counts as a whole one: 0.05 s is 1.5 frames and runs 2. Zero seconds run
    // none.
    frames(int(std::ceil(seconds / kFrameSeconds - kRoundingSlack)));
}

// ---- the screen

std::vector<VisibleText> Session::visibleTexts() const {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    return scene ? visibleTextsOf(*scene) : std::vector<VisibleText>{};
}

std::vector<VisibleText> Session::visibleTextsOf(const engine::Node& root) {
    std::vector<VisibleText> texts;
    const engine::Rect window{{0, 0}, engine::Director::instance().winSize()};
    walk(root, kUnclipped, [&](const engine::Node& node, std::string text, const engine::Rect& box) {
        // walk does not know the window, so the box is cut to it here. textsBeyondWindow leaves
        // this cut out, as it needs the part that sticks out.
        const engine::Rect seen = box.intersection(window);
        if (!isEmpty(seen)) texts.push_back({std::move(text), seen, node.numberOfRunningActions() > 0});
    });
    return texts;
}

std::vector<VisibleText> Session::textsBeyondWindow() const {
    std::vector<VisibleText> texts;
    const engine::Director& director = engine::Director::instance();
    const engine::Scene* scene = director.runningScene();
    if (!scene) return texts;
    const engine::Rect window{{0, 0}, director.winSize()};
    walk(*scene, kUnclipped, [&](const engine::Node& node, std::string text, const engine::Rect& box) {
        // A text on the move (an announcement running across, a number floating up) is judged where it stops.
        if (node.numberOfRunningActions() > 0) return;
        // With a window 480 wide, a box from 480 to 600 is parked and one from 470 to 600 is
        // reported. Only the sides count: a text wholly above or below is reported as well.
        const bool parked = box.minX() >= window.maxX() || box.maxX() <= window.minX();
        const bool inside = box.minX() >= window.minX() - kSlack && box.maxX() <= window.maxX() + kSlack &&
                            box.minY() >= window.minY() - kSlack && box.maxY() <= window.maxY() + kSlack;
        if (!parked && !inside) texts.push_back({std::move(text), box, false});
    });
    return texts;
}

bool Session::showsAnything(const engine::Node& root) {
    const engine::Director& director = engine::Director::instance();
    const engine::Rect window{{0, 0}, director.winSize()};
    bool text = false;
    walk(root, kUnclipped, [&](const engine::Node&, const std::string&, const engine::Rect& box) {
        // The visitor cannot stop the walk, so a hit is kept while the remaining texts are
        // visited.
        text = text || !isEmpty(box.intersection(window));
    });
    if (text) return true;
    // A picture: a sprite with a frame, on show and inside the window.
    std::function<bool(const engine::Node&)> picture = [&](const engine::Node& node) {
        if (!node.isVisible() || node.opacity() == 0) return false;
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && sprite->frame()) {
            // Only the window bounds a picture here; clip rectangles of its ancestors play no
            // part, unlike for texts.
            const engine::Rect box = node.nodeToWorldTransform().bounds({{0, 0}, node.contentSize()});
            if (!isEmpty(box.intersection(window))) return true;
        }
        for (const auto& child : node.children())
            if (picture(*child)) return true;
        return false;
    };
    return picture(root);
}

void Session::walk(const engine::Node& node, const engine::Rect& clip, const TextVisitor& visit) {
    // A hidden or fully transparent node takes its whole subtree with it.
    if (!node.isVisible() || node.opacity() == 0) return;
    const engine::Transform world = node.nodeToWorldTransform();
    engine::Rect inner = clip;
    if (const engine::Rect* own = node.clipRect()) {
        // The clip is given in the node's own coordinates. Its world bounds narrow what the
        // ancestors left, and once nothing is left no descendant can show, so the walk stops
        // there.
        inner = inner.intersection(world.bounds(*own));
        if (isEmpty(inner)) return;
    }
    // The order of drawing: children below zero, the node, the rest; equal z in the order of adding.
    std::vector<const engine::Node*> children;
    children.reserve(node.children().size());
    for (const auto& child : node.children()) children.push_back(child.get());
    // The sort works on a list of pointers, so the scene keeps its own order. It must be stable,
    // as findText takes the last text visited for the topmost one.
    std::stable_sort(children.begin(), children.end(),
                     [](const engine::Node* a, const engine::Node* b) { return a->zOrder() < b->zOrder(); });
    auto child = children.begin();
    // The iterator stops at the first child of z 0 or more, and the loop after the node's own text
    // goes on from there.
    for (; child != children.end() && (*child)->zOrder() < 0; ++child) walk(**child, inner, visit);
    if (const auto* holder = dynamic_cast<const engine::TextHolder*>(&node)) {
        std::string text = holder->visibleText();
        engine::Rect box = world.bounds({{0, 0}, node.contentSize()}).intersection(inner);
        // A text of blanks alone is skipped, but the visitor gets the text as it was written, not
        // its normalised form.
        if (!normalised(text).empty() && !isEmpty(box)) visit(node, std::move(text), box);
    }
    for (; child != children.end(); ++child) walk(**child, inner, visit);
}

std::optional<VisibleText> Session::findText(std::string_view wanted) const {
    const std::string target = normalised(wanted);
    // An empty target would be found in any text, so it counts as not found.
    if (target.empty()) return std::nullopt;
    std::vector<VisibleText> texts = visibleTexts();
    std::optional<VisibleText> containing;
    // Goes from the topmost text down. An exact match wins even when a text that merely contains
    // the words lies above it: "Sell" finds the button Sell under a dialog that reads "Sell all?".
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        std::string seen = normalised(it->text);
        if (seen == target) return *it;
        if (!containing && seen.find(target) != std::string::npos) containing = *it;
    }
    return containing;
}

// ---- the finger

engine::Vec2 Session::toFramePixels(engine::Vec2 point) const {
    const engine::Director& director = engine::Director::instance();
    const engine::PixelRect viewport = director.viewport();
    const float scale = director.scaleX();
    // The y axis turns over, since design points count from the bottom and frame pixels from the
    // top. With a viewport at 0,0, a scale of 1 and a height of 850, the point 10,50 becomes
    // 10,800. The x scale serves both axes.
    return {float(viewport.x) + point.x * scale, float(viewport.y) + (director.winSize().height - point.y) * scale};
}

void Session::tap(engine::Vec2 point) {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 at = toFramePixels(point);
    director.touchesBegan({kFinger}, {at.x}, {at.y});
    // Press and release fall in different frames, so the game gets a tick with the finger down;
    // the second frame lets it act on the release.
    frames(1);
    director.touchesEnded({kFinger}, {at.x}, {at.y});
    frames(1);
}

void Session::drag(engine::Vec2 from, engine::Vec2 to) {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 at = toFramePixels(from);
    director.touchesBegan({kFinger}, {at.x}, {at.y});
    frames(1);
    for (int i = 1; i <= kDragMoves; ++i) {
        // The moves are even and the last one lands on the target: a drag of 100 points moves by
        // 10 in each step. With the frames for press and release, a drag takes 12 frames.
        at = toFramePixels(from + (to - from) * (float(i) / kDragMoves));
        director.touchesMoved({kFinger}, {at.x}, {at.y});
        frames(1);
    }
    director.touchesEnded({kFinger}, {at.x}, {at.y});
    frames(1);
}

// ---- pictures and the log

std::filesystem::path Session::galleryPath(std::string_view name) const {
    // Only the last part of the name is kept, so a shot cannot land outside the gallery folder
    // through a path in its name.
    std::filesystem::path file = std::filesystem::path(name).filename();
    if (!file.has_extension()) file += ".png";
    return options_.gallery / file;
}

std::optional<std::filesystem::path> Session::shot(std::string_view name) {
    std::filesystem::path path = galleryPath(name);
    if (!backend_ || !desktop::saveFrame(*backend_, path)) return std::nullopt;
    return path;
}

std::optional<std::uint32_t> Session::colourAt(engine::Vec2 point) const {
    std::vector<uint8_t> rgba;
    if (!backend_ || !backend_->readPixels(rgba)) return std::nullopt;
    const engine::Vec2 at = toFramePixels(point);
    const int width = backend_->pixelWidth(), height = backend_->pixelHeight();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    // A point outside the picture gives no colour, rather than that of the nearest edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // Guards against a buffer shorter than the stated size. With a width of 480, the pixel at x 2,
    // y 1 starts at byte (480 + 2) * 4 = 1928.
    if (i + 2 >= rgba.size()) return std::nullopt;
    return std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
}

std::vector<std::string> Session::takeWarnings() {
    std::lock_guard lock(log_->mutex);
    // The list is emptied in the same locked step that reads it, so a line logged meanwhile is
    // neither lost nor handed out twice.
    return std::exchange(log_->pending, {});
}

bool Session::acceptExpectedWarning(std::string_view warning) {
    auto it = std::find_if(expected_.begin(), expected_.end(), [&](const ExpectedWarning& e) {
        return warning.find(e.fragment) != std::string_view::npos;
    });
    if (it == expected_.end()) return false;
    // An announcement is used up by the warning it excuses, so two equal warnings need two
    // announcements.
    expected_.erase(it);
    return true;
}

std::optional<std::pair<int, std::string>> Session::unmetWarning() const {
    if (expected_.empty()) return std::nullopt;
    return std::make_pair(expected_.front().line, expected_.front().fragment);
}

}  // namespace drive

#pragma once
// What a journey plays against: the game in the real engine, drawn by the software renderer into memory (no window),
// on a clock that moves only when the script says so, 1/30 s a frame.
#include "engine/app/Director.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class SdlBackend;
}

namespace drive {

struct SessionOptions {
    std::filesystem::path data;     // the game's writable folder
    std::filesystem::path package;  // the package folder
    std::filesystem::path gallery;  // where shots and pictures of failures go
    engine::Size frame{480, 850};   // pixels
};

// A text as a person sees it: the part of its node's box that is not clipped away, in design points.
struct VisibleText {
    std::string text;
    engine::Rect rect;
    bool moving = false;  // the text runs an action: it scrolls across, floats up or fades
};

class Session {
public:
    static constexpr float kFrameSeconds = 1.f / 30;

    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ready() const { return backend_ != nullptr; }
    const SessionOptions& options() const { return options_; }

    // The fit check's record of what each screen showed at 480 x 850: written there, compared with at other frames.
    struct FitSettings {
        std::filesystem::path record;
        bool strict = false;  // a difference from the record fails the step, rather than being printed
    };
    void setFit(FitSettings fit) { fit_ = std::move(fit); }
    const FitSettings& fit() const { return fit_; }

    // The application: made and launched by "start".
    using AppFactory = std::function<std::unique_ptr<engine::AppDelegate>()>;
    void setAppFactory(AppFactory factory) { factory_ = std::move(factory); }
    bool launch();
    bool launched() const { return app_ != nullptr; }

    // The clock. beforeFrame runs ahead of every frame: it lets the replies that are due arrive.
    void frames(int count);
    void advance(float seconds);
    void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
    // Runs ahead of every frame too, after beforeFrame, whatever that is: a clock of the journey's that moves with
    // the frames.
    void setEveryFrame(std::function<void()> hook) { everyFrame_ = std::move(hook); }

    // The screen, in drawing order (what is drawn last lies on top).
    std::vector<VisibleText> visibleTexts() const;
    // The same for one subtree, such as one screen's layer.
    static std::vector<VisibleText> visibleTextsOf(const engine::Node& root);
    // The topmost text that reads as wanted, or else the topmost that contains it; blanks count as one space.
    std::optional<VisibleText> findText(std::string_view wanted) const;
    // Texts on show that the window cuts: the rect is the whole text as its clips leave it. A text wholly to the left
    // or right of the window counts as parked there (panels slide in and out that way), not as cut; a text on the
    // move is judged where it stops.
    std::vector<VisibleText> textsBeyondWindow() const;
    // Whether anything of the subtree shows inside the window: a text or a picture.
    static bool showsAnything(const engine::Node& root);

    // The finger, in design points (origin at the lower left).
    void tap(engine::Vec2 point);
    void drag(engine::Vec2 from, engine::Vec2 to);
    engine::Vec2 toFramePixels(engine::Vec2 point) const;

    // Pictures. A shot keeps only the file name of what it is given and lands in the gallery.
    std::optional<std::filesystem::path> shot(std::string_view name);
    std::filesystem::path galleryPath(std::string_view name) const;
    // The colour of the last frame at a design point (origin at the lower left), as 0xRRGGBB.
    std::optional<std::uint32_t> colourAt(engine::Vec2 point) const;

    // The requests sent so far, one line each; the game's network layer provides them.
    void setRequestLister(std::function<std::vector<std::string>()> lister) { requests_ = std::move(lister); }
    std::vector<std::string> requests() const { return requests_ ? requests_() : std::vector<std::string>{}; }

    // Warnings and errors logged since the last call.
    std::vector<std::string> takeWarnings();
    // A warning that the script announced: the next one that contains fragment is no failure.
    void expectWarning(std::string fragment, int line) { expected_.push_back({std::move(fragment), line}); }
    bool acceptExpectedWarning(std::string_view warning);
    // The line of the first announced warning that never came, if any, and its fragment.
    std::optional<std::pair<int, std::string>> unmetWarning() const;

private:
    // Each text on show in drawing order, with its box as the clips of its ancestors leave it; the window is not
    // one of them.
    using TextVisitor = std::function<void(const engine::Node&, std::string, const engine::Rect&)>;
    static void walk(const engine::Node& node, const engine::Rect& clip, const TextVisitor& visit);

    SessionOptions options_;
    FitSettings fit_;
    std::unique_ptr<engine::SdlBackend> backend_;
    AppFactory factory_;
    std::unique_ptr<engine::AppDelegate> app_;
    std::function<void()> beforeFrame_;
    std::function<void()> everyFrame_;
    std::function<std::vector<std::string>()> requests_;
    struct Log;
    std::shared_ptr<Log> log_;
    struct ExpectedWarning {
        std::string fragment;
        int line;
    };
    std::vector<ExpectedWarning> expected_;
};

}  // namespace drive

/*
 * Opens an SDL window and runs the director in it, turning SDL's events into touches, keys, text
 * and background changes. Opening checks for a display, then makes the window and its renderer;
 * running connects these to the director, launches the application and loops until a flag is
 * cleared. Each round waits for events until the next frame is due, handles the ones queued, and
 * then ticks the director at most once. The mouse and the wheel share one finger, so a flag keeps
 * their touches from overlapping. On closing, the director lets go of the renderer before the
 * renderer, the window and SDL itself are taken down.
 */
#include "desktop/DesktopHost.h"

#include "desktop/Options.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFinger = 0;                     // the one touch that the mouse makes
constexpr float kWheelNotchPoints = 48;        // design points that one turn of the wheel scrolls
constexpr int kWheelDragSteps = 4;             // moves in between, so that the drag reads as one
constexpr int kMinimisedWaitMs = 250;          // nothing is drawn; only events are waited for
constexpr float kLongestFrameSeconds = 0.25f;  // after a stall the game moves on, it does not race to catch up
constexpr float kScreenRoomPoints = 64;        // left free for the window's title bar and the desktop's panels
constexpr const char* kTitle = "Vodra";

std::vector<int> finger() { return {kFinger}; }

// SDL falls back to drawing into memory when it finds no display; that is no window anybody can see, unless it was
// asked for by name.
bool hasDisplay() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set.
    bool named = asked && *asked;
    if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // On success SDL stays initialised, and open() relies on that to make its window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log::debug("SDL: {}", SDL_GetError());
        return false;
    }
    std::string_view driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver == "offscreen" || driver == "dummy";
    return SDL_GetNumVideoDisplays() > 0 && (named || !invisible);
}

}  // namespace

// Scales each axis by pixels per point: in a window of 800 by 600 points with a frame of 1600 by
// 1200 pixels, (100, 50) becomes (200, 100). A window without width or height returns the point
// unchanged, which avoids dividing by zero.
engine::Vec2 windowToFramePixels(engine::Vec2 windowPoint, engine::Size windowPoints, engine::Size framePixels) {
    if (windowPoints.width <= 0 || windowPoints.height <= 0) return windowPoint;
    return {windowPoint.x * framePixels.width / windowPoints.width,
            windowPoint.y * framePixels.height / windowPoints.height};
}

// With 48 pixels per notch, one notch up from (400, 300) ends at (400, 348), and one notch to the
// right ends at (352, 300).
engine::Vec2 wheelDragEnd(engine::Vec2 start, float wheelX, float wheelY, float pixelsPerNotch) {
    return {start.x - wheelX * pixelsPerNotch, start.y + wheelY * pixelsPerNotch};
}

// Holds the window, the renderer and the loop's flags. The destructor also serves an open() that
// gave up halfway, so it must cope with a missing window or renderer.
struct DesktopHost::Impl {
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::SdlBackend> backend;
    bool running = true;
    bool minimised = false;
    bool fingerDown = false;

    ~Impl() {
        // Pictures that outlive the renderer must not hand their handles back to it.
        engine::Texture::forgetUploads();
        // The renderer draws into the window, so it goes first.
        backend.reset();
        if (window) SDL_DestroyWindow(window);
        // The mixer must let go of the device before SDL shuts down.
        engine::Audio::instance().close();
        SDL_Quit();
    }

    engine::Director& director() { return engine::Director::instance(); }
    engine::Size framePixels() const { return {float(backend->pixelWidth()), float(backend->pixelHeight())}; }
    engine::Size windowPoints() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {float(w), float(h)};
    }
    engine::Vec2 toFrame(int x, int y) const {
        return windowToFramePixels({float(x), float(y)}, windowPoints(), framePixels());
    }
    void updateFrameSize() { director().setFrameSize(backend->pixelWidth(), backend->pixelHeight()); }

    void touch(void (engine::Director::*phase)(const std::vector<int>&, const std::vector<float>&,
                                               const std::vector<float>&),
               engine::Vec2 at) {
        (director().*phase)(finger(), {at.x}, {at.y});
    }

    void handle(const SDL_Event& event);
    void handleWindow(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void scroll(const SDL_MouseWheelEvent& event);
    void toBackground() {
        // Minimising and hiding can both be reported for one change; the flag lets the director
        // hear of it once. toForeground() does the same for restoring, maximising and showing, and
        // so ignores the window's first appearance.
        if (minimised) return;
        minimised = true;
        fingerDown = false;  // the director cancels every touch in progress
        director().enterBackground();
    }
    void toForeground() {
        if (!minimised) return;
        minimised = false;
        director().enterForeground();
    }
};

void DesktopHost::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Testing the flag on press, move and release keeps each touch in the order began,
            // moved, ended.
            if (event.button.button == SDL_BUTTON_LEFT && !fingerDown) {
                fingerDown = true;
                touch(&engine::Director::touchesBegan, toFrame(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown) touch(&engine::Director::touchesMoved, toFrame(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // When a lost focus or the background has already ended the touch, the flag is clear
            // and the late release is dropped.
            if (event.button.button == SDL_BUTTON_LEFT && fingerDown) {
                fingerDown = false;
                touch(&engine::Director::touchesEnded, toFrame(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            scroll(event.wheel);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            director().textInput().typeCharacters(event.text.text);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures; they are uploaded again on their next draw.
            engine::Texture::forgetUploads();
            break;
        default:
            break;
    }
}

void DesktopHost::Impl::handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            toBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            toForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A drag that the window no longer sees the end of is cancelled, not left hanging.
            if (fingerDown) {
                fingerDown = false;
                int x = 0, y = 0;
                // The focus event carries no position, so the mouse is asked for it.
                SDL_GetMouseState(&x, &y);
                touch(&engine::Director::touchesCancelled, toFrame(x, y));
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            running = false;
            break;
        default:
            break;
    }
}

void DesktopHost::Impl::handleKey(const SDL_KeyboardEvent& event) {
    engine::TextInput& input = director().textInput();
    switch (event.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            // Holding the key down sends repeats; only the first press counts as back.
            if (event.repeat == 0) director().keyBack();
            break;
        case SDLK_BACKSPACE:
            // Repeats are let through here, so holding the key deletes on and on, while Enter
            // below counts once per press.
            if (SDL_IsTextInputActive()) input.pressBackspace();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (SDL_IsTextInputActive() && event.repeat == 0) input.pressEnter();
            break;
        default:
            break;
    }
}

// Plays a whole touch, from began to ended, within one call. It does nothing while the button is
// held, because both would use the same finger number and the director would see two touches mixed
// together.
void DesktopHost::Impl::scroll(const SDL_MouseWheelEvent& event) {
    if (fingerDown || (event.x == 0 && event.y == 0)) return;
    // SDL reports the amounts with the opposite sign when the system's scrolling is flipped;
    // multiplying by -1 turns them back.
    float flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    engine::Vec2 start = toFrame(x, y);
    engine::Vec2 end =
        wheelDragEnd(start, flip * float(event.x), flip * float(event.y), kWheelNotchPoints * director().scaleX());
    touch(&engine::Director::touchesBegan, start);
    for (int step = 1; step <= kWheelDragSteps; ++step) {
        // t takes the values 0.25, 0.5, 0.75 and 1. A drag of 48 pixels thus moves to 12, 24, 36
        // and 48, and the finger lifts where the last move left it.
        float t = float(step) / kWheelDragSteps;
        touch(&engine::Director::touchesMoved, start + (end - start) * t);
    }
    touch(&engine::Director::touchesEnded, end);
}

// ---- leaving

void DesktopHost::askToLeave() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Leave"},
    };
    const SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, impl_->window, kTitle, "Leave Vodra? Your hero fights on while you are away.",
        SDL_arraysize(buttons),     buttons,       nullptr};
    // Only the "Leave" button's number, 1, ends the game. A box that cannot be shown, or is closed
    // without a choice, keeps it running.
    int chosen = 0;
    // This only clears the flag; the loop in run() sees it and leaves in its own time, so the call
    // may come from inside a frame.
    if (SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1) impl_->running = false;
}

// ---- the window

std::unique_ptr<DesktopHost> DesktopHost::open(engine::Size windowPoints, bool fitToScreen) {
    // An idle game is watched, not played: let the screen saver and the monitor's sleep go on as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!hasDisplay()) {
        std::fputs("no display: vodra needs a graphical session; the tests run without one\n", stderr);
        // hasDisplay() may have started SDL before it said no.
        SDL_Quit();
        return nullptr;
    }
    // From here on the Impl's destructor shuts SDL down, so the early returns below need no
    // clean-up of their own.
    auto impl = std::make_unique<Impl>();
    // If the display's usable area cannot be read, the size asked for stands. A usable height of
    // 1080 leaves 1016 for the window.
    if (SDL_Rect usable; fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        windowPoints = fitInto(windowPoints, {float(usable.w), float(usable.h) - kScreenRoomPoints});
    }
    impl->window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(windowPoints.width),
                                    int(windowPoints.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        engine::log::error("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    impl->backend = engine::SdlBackend::forWindow(impl->window);
    if (!impl->backend) return nullptr;
    return std::unique_ptr<DesktopHost>(new DesktopHost(std::move(impl)));
}

DesktopHost::DesktopHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopHost::~DesktopHost() {
    engine::Director& director = engine::Director::instance();
    // The body runs before impl_ is destroyed, so the director drops its scene, application and
    // renderer pointers while the renderer still exists.
    director.reset();
    director.setAppDelegate(nullptr);
    director.setBackend(nullptr);
    director.textInput().setKeyboardHandler(nullptr);
}

int DesktopHost::run(engine::AppDelegate& app, const std::function<void()>& betweenFrames) {
    Impl& host = *impl_;
    engine::Director& director = host.director();
    // The renderer and the frame size must be in place before launch(), where the application sets
    // up its first scene.
    director.setBackend(host.backend.get());
    host.updateFrameSize();
    director.setAppDelegate(&app);
    // SDL starts with text input on; the keyboard opens only for a text field.
    SDL_StopTextInput();
    director.textInput().setKeyboardHandler([](bool open) { open ? SDL_StartTextInput() : SDL_StopTextInput(); });
    engine::Audio::instance().open();
    director.launch();

    // The first frame is due at once.
    Clock::time_point last = Clock::now(), next = last;
    while (host.running) {
        // The cast drops part of a millisecond, so the wait can end slightly early; the check
        // against next below then sends the loop round again until the frame is due.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        int waitMs = host.minimised ? kMinimisedWaitMs : int(std::max<decltype(wait)>(0, wait));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMs)) {
            host.handle(event);
            while (host.running && SDL_PollEvent(&event)) host.handle(event);
        }
        // No frame runs while minimised, and last stays where it was. After ten seconds away the
        // first step would be ten seconds long, but the cap makes it 0.25.
        if (!host.running || host.minimised) continue;
        Clock::time_point now = Clock::now();
        if (now < next) continue;
        float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrameSeconds);
        last = now;
        if (betweenFrames) betweenFrames();
        director.tick(dt);
        // Read anew after each tick, so a changed interval counts from the next frame on.
        auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(director.animationInterval()));
        // Counting from the planned time, not from now, keeps small delays from adding up. If a
        // frame planned for 100 ms runs at 250 with an interval of 33, next would be 133, already
        // past, so it becomes 283.
        next += interval;
        if (next < now) next = now + interval;  // frames that were missed are dropped, not made up
    }
    director.exit();
    return 0;
}

}  // namespace desktop

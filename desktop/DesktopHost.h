#pragma once
// The desktop's window: a resizable, HiDPI-aware SDL window in which the game runs as on a phone. The mouse is the
// finger, the wheel scrolls, Escape is the back key (which asks whether to leave), minimising and restoring are the
// background and the foreground, and the keyboard types into the text field that has it. It sleeps between frames.
#include "engine/app/Director.h"
#include "engine/base/Geometry.h"

#include <functional>
#include <memory>

namespace desktop {

// SDL reports the mouse in window points; the frame has pixels, more than one per point on a HiDPI screen.
engine::Vec2 windowToFramePixels(engine::Vec2 windowPoint, engine::Size windowPoints, engine::Size framePixels);

// Where the short drag that a turn of the wheel makes ends, from start (frame pixels, y down). A turn up or to the
// left moves the finger down or to the right, as a thumb would to see what lies above or before.
engine::Vec2 wheelDragEnd(engine::Vec2 start, float wheelX, float wheelY, float pixelsPerNotch);

class DesktopHost {
public:
    // Opens a window of windowPoints (made smaller, keeping its shape, when fitToScreen and it does not fit). Nothing
    // when there is no display; the reason has been printed.
    static std::unique_ptr<DesktopHost> open(engine::Size windowPoints, bool fitToScreen);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Launches the application and runs it until the window is closed; returns the exit status. betweenFrames runs
    // on this thread before every frame (the platform side's calls into the game).
    int run(engine::AppDelegate& app, const std::function<void()>& betweenFrames = {});

    // What the back key does on the desktop, as a phone's own side would: asks whether to leave, and closes the
    // window when the player says so.
    void askToLeave();

private:
    struct Impl;
    explicit DesktopHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop

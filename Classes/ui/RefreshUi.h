#pragma once
// The wait spinner. While a request is out it covers the screen: invisible for the first second, so that quick
// replies cause no flicker, then shown with a turning wheel and taking every touch until the reply comes or the
// wait is over. The request service opens it and asks it to close; the game driver ticks it every frame.
// Overlapping requests share the one spinner: each open restarts the wait, and the first reply closes it.
#include "engine/scene/Node.h"

#include <atomic>

class RefreshUi {
public:
    static RefreshUi* getInstance();
    // Makes the spinner the request service's; it is built when the first request opens it.
    static void install();

    // Engine's thread: (re)starts the wait for that many seconds.
    void open(float seconds);
    // Any thread: the next frame closes the spinner.
    void occlude();
    void close();
    void updata(float dt);

    bool isOpen() const { return open_; }
    // Whether the spinner shows, and so takes every touch.
    bool isShowing() const;

private:
    RefreshUi();

    engine::Ref<engine::Node> layer_;  // null when its scene file cannot be read
    engine::Node* wheel_ = nullptr;    // held by the layer
    float elapsed_ = 0;
    float limit_ = 1;
    bool open_ = false;
    std::atomic<bool> closeRequested_{false};
};

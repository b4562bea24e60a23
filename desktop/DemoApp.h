#pragma once
// A stand-in for the game's application object until the game has one: a panel on the night-blue ground that
// follows taps, with the package's music and tap sound. It shows that the window, touches, drawing and sound work
// end to end.
#include "engine/app/Director.h"

#include <memory>

namespace desktop {

class DemoApp final : public engine::AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The game's application object, or the demo while the game makes none.
std::unique_ptr<engine::AppDelegate> gameOrDemo();

}  // namespace desktop

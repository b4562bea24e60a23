#pragma once
// A fixture for the kit's own screens: the game's screen table registered, a picture and a button under the
// screens so that a test can tell whether a touch got through, and everything closed again afterwards.
#include "support/GameFixture.h"
#include "support/Nodes.h"

#include "ui/SpriteButton.h"

#include "engine/scene/TextHolder.h"

#include <stdexcept>
#include <string>

namespace testing_support {

class KitScreens : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Counts the taps that reach the button under everything, at the bottom left of the screen.
    void onBelowTapped(SpriteButton*) { ++belowTaps; }
    void tapBelow() { tap(centreOf(*below_)); }
    int belowTaps = 0;

    // The first visible node under the root that shows exactly the text; null when none does.
    static engine::Node* findText(engine::Node* root, const std::string& text);
    static std::string shownText(const engine::Node* node);

private:
    SpriteButton* below_ = nullptr;
};

}  // namespace testing_support

#pragma once
// A picture of the window's size, into which a node (a whole scene, or one bar) is drawn as it stands on screen.
// The picture can be shown by a sprite, read as pixels, or saved for a screenshot.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class RenderTexture : public Object {
public:
    // As many pixels as the design area has on the frame; null without a back end that can draw into a picture.
    static Ref<RenderTexture> create();

    // Draws the node and its children where they are in the world, over a picture cleared to `clear`.
    bool render(Node* node, Color4 clear = {0, 0, 0, 0});
    Texture* texture() const { return texture_.get(); }  // shows at the window's size in points
    // RGBA rows, top row first.
    const std::vector<uint8_t>& pixels() const { return texture_->pixels(); }
    int pixelWidth() const { return texture_->pixelWidth(); }
    int pixelHeight() const { return texture_->pixelHeight(); }
    // A ".png" or ".jpg" file, by the name's ending; false, with a warning, when it cannot be written.
    bool save(const std::string& path) const;

private:
    Ref<Texture> texture_;
};

}  // namespace engine

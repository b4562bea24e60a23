#pragma once
// Rectangles of one texture, each with texture coordinates of its own.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class TexturedQuads : public Node {
public:
    struct Quad {
        Rect rect;  // node points
        // Texture coordinates (0..1) of the rectangle's top left corner and bottom right corner: u grows to the
        // right, v downwards.
        Vec2 uvTopLeft, uvBottomRight{1, 1};
        Color4 color;
    };

    static Ref<TexturedQuads> create(Texture* texture = nullptr);
    static Ref<TexturedQuads> createWithFile(const std::string& file);  // no texture, with a warning, when missing

    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* texture() const { return texture_.get(); }
    void setQuads(std::vector<Quad> quads);
    std::vector<Quad>& quads() { return quads_; }  // may be edited in place
    const std::vector<Quad>& quads() const { return quads_; }

    void draw(DrawContext& context, const Transform& toWorld) override;

private:
    Ref<Texture> texture_;
    std::vector<Quad> quads_;
};

}  // namespace engine

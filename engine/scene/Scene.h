#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of what is on stage. It spans the design area.
class Scene : public Node {
public:
    static Ref<Scene> create() { return make<Scene>(); }
    Scene();
};

// A node that spans the window by default; screens derive from it.
class Layer : public Node {
public:
    static Ref<Layer> create() { return make<Layer>(); }
    Layer();
};

// A layer of plain colour.
class ColorLayer : public Layer {
public:
    static Ref<ColorLayer> create(Color4 color);
    static Ref<ColorLayer> create(Color4 color, Size size);
    explicit ColorLayer(Color4 color);
    void draw(DrawContext& context, const Transform& toWorld) override;
};

}  // namespace engine

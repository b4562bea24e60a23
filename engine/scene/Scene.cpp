/*
 * Sizes scenes and layers from the director when they are built, and draws a colour layer as one
 * filled rectangle.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"
#include "engine/render/DrawContext.h"

namespace engine {

Scene::Scene() { setContentSize(Director::instance().winSize()); }

Layer::Layer() { setContentSize(Director::instance().layoutSize()); }

ColorLayer::ColorLayer(Color4 color) {
    setColor({color.r, color.g, color.b});
    // The colour's alpha becomes the node's opacity, so that draw can combine it with the opacity
    // of the ancestors.
    setOpacity(color.a);
}

Ref<ColorLayer> ColorLayer::create(Color4 color) { return make<ColorLayer>(color); }

Ref<ColorLayer> ColorLayer::create(Color4 color, Size size) {
    auto layer = make<ColorLayer>(color);
    layer->setContentSize(size);
    return layer;
}

void ColorLayer::draw(DrawContext& context, const Transform& toWorld) {
    context.fill(toWorld, {{0, 0}, contentSize()}, Color4::from(color(), displayedOpacity()));
}

}  // namespace engine

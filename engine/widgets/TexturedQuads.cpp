#include "engine/widgets/TexturedQuads.h"

#include "engine/render/DrawContext.h"
#include "engine/scene/Sprite.h"

namespace engine {

Ref<TexturedQuads> TexturedQuads::create(Texture* texture) {
    auto quads = make<TexturedQuads>();
    quads->setTexture(texture);
    return quads;
}

Ref<TexturedQuads> TexturedQuads::createWithFile(const std::string& file) {
    return create(TextureCache::instance().get(file));
}

void TexturedQuads::setQuads(std::vector<Quad> quads) { quads_ = std::move(quads); }

void TexturedQuads::draw(DrawContext& context, const Transform& toWorld) {
    if (!texture_) return;
    uint8_t opacity = displayedOpacity();
    for (const Quad& q : quads_) {
        Color4 c = q.color;
        c.a = uint8_t(c.a * opacity / 255);
        Vec2 bl = toWorld.apply(q.rect.origin), br = toWorld.apply({q.rect.maxX(), q.rect.minY()});
        Vec2 tl = toWorld.apply({q.rect.minX(), q.rect.maxY()}), tr = toWorld.apply({q.rect.maxX(), q.rect.maxY()});
        float u0 = q.uvTopLeft.x, v0 = q.uvTopLeft.y, u1 = q.uvBottomRight.x, v1 = q.uvBottomRight.y;
        Vertex v[6] = {{bl, {u0, v1}, c}, {br, {u1, v1}, c}, {tl, {u0, v0}, c},
                       {tl, {u0, v0}, c}, {br, {u1, v1}, c}, {tr, {u1, v0}, c}};
        context.triangles(texture_.get(), v, 6);
    }
}

}  // namespace engine

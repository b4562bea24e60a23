/*
 * Defines small value types that compare member by member and whose operations return new values
 * instead of changing their operands. Rectangles store an origin and a size and derive their
 * edges, on which the overlap tests work. Transforms combine by multiplication, are undone by
 * inverse and carry rectangles through bounds.
 */
#pragma once
// Points, sizes, rectangles, colours and 2D transforms. Origin at the lower left, y up, in points.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::hypot(x, y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    // The tests below expect a size that is not negative: a negative width puts maxX below minX,
    // and contains is then false for every point.
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr Vec2 center() const { return {midX(), midY()}; }
    // All edges are inclusive, so a point on the border of two adjoining rectangles lies in both.
    constexpr bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    constexpr bool intersects(const Rect& o) const {
        // Touching counts: spans 0 to 10 and 10 to 20 intersect, though their intersection has no
        // width.
        return !(o.minX() > maxX() || o.maxX() < minX() || o.minY() > maxY() || o.maxY() < minY());
    }
    // Without overlap the size is clamped to 0 but the origin is still the larger minimum: x spans
    // 0 to 10 and 20 to 30 give x 20, width 0.
    constexpr Rect intersection(const Rect& o) const {
        float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        return {{x0, y0}, {std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)}};
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
    // 0xRRGGBB; any byte above the low three is ignored, so a colour written without alpha is opaque.
    static constexpr Color3 fromRgb(uint32_t rgb) {
        // For example, 0xFF8000 gives 255, 128, 0.
        return {uint8_t(rgb >> 16 & 0xff), uint8_t(rgb >> 8 & 0xff), uint8_t(rgb & 0xff)};
    }
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
    static constexpr Color4 fromRgba(uint32_t rgba) {
        // Alpha is the lowest byte: 0xFF800040 gives 255, 128, 0 with alpha 64.
        return {uint8_t(rgba >> 24), uint8_t(rgba >> 16 & 0xff), uint8_t(rgba >> 8 & 0xff), uint8_t(rgba & 0xff)};
    }
    static constexpr Color4 from(Color3 c, uint8_t a = 255) { return {c.r, c.g, c.b, a}; }
};

// x' = a x + c y + tx, y' = b x + d y + ty
struct Transform {
    // The defaults are the identity, which leaves points where they are.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: first other, then this.
    constexpr Transform operator*(const Transform& o) const {
        // Order matters: a scale by 2 times a shift by 3 has tx 6, while the shift times the scale
        // has tx 3.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Transform inverse() const {
        float det = a * d - b * c;
        // A zero determinant flattens the plane and cannot be undone, so the result is the
        // identity.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset goes through the inverted scale and rotation, negated: scale 2 with tx 6
        // inverts to scale 0.5 with tx -3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect bounds(const Rect& r) const;  // the bounding box of the transformed rectangle
    constexpr bool operator==(const Transform&) const = default;
};

inline Rect Transform::bounds(const Rect& r) const {
    // Any corner may become an extreme, so all four are needed: a quarter turn (a 0, b 1, c -1, d
    // 0) takes a 4 by 2 rectangle at the origin to x -2 to 0, y 0 to 4.
    Vec2 p[4] = {apply(r.origin), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace engine

/*
 * Parses and blends colours, and issues the cairo calls for shapes, gradients and centred glyphs.
 * The rectangle and the star only append a path, and the gradient and the glow only set the
 * source, so the caller still has to fill or stroke. drawGlyph paints by itself and puts the
 * context's state back before it returns.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pack {

// Writes `out` only after every digit has been read, so a refused text leaves it as it was.
// "ff8000" gives 1, 128/255 = 0.502, 0 and the preset alpha of 1.
bool parseColour(std::string_view text, Rgba& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    double parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = text[2 * i + k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        parts[i] = value / 255.0;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba withAlpha(Rgba colour, double alpha) {
    colour.a *= alpha;
    return colour;
}

void setColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Arcs wider than half a side would overlap: a 10 x 40 box asked for radius 8 gets 5.
    radius = std::min({radius, w / 2, h / 2});
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // cairo_arc draws a line from the current point to its start, which supplies the straight
    // sides.
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, pattern);
    // The context holds its own reference since cairo_set_source; this releases ours.
    cairo_pattern_destroy(pattern);
}

void radialGlow(cairo_t* cr, double x, double y, double radius, const Rgba& inner, double hold) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, std::max(radius, 0.01));
    cairo_pattern_add_color_stop_rgba(pattern, 0, inner.r, inner.g, inner.b, inner.a);
    // Full colour reaches out to hold * radius, 20 for a hold of 0.5 and radius 40. The cap of
    // 0.99 keeps this stop ahead of the transparent one.
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(hold, 0.0, 0.99), inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, inner.r, inner.g, inner.b, 0);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void star(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        // Tips and notches alternate, pi / points apart. With y pointing down, the last term turns
        // the first tip straight up.
        const double angle = turn + i * std::numbers::pi / points - std::numbers::pi / 2;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, x + r * std::cos(angle), y + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void drawGlyph(cairo_t* cr, cairo_font_face_t* face, unsigned glyph, double x, double y, double size, const Rgba& fill,
               const Rgba& outline, double outlineWidth) {
    constexpr double kProbeSize = 100;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, kProbeSize);
    cairo_glyph_t probe{glyph, 0, 0};
    cairo_text_extents_t ink{};
    cairo_glyph_extents(cr, &probe, 1, &ink);
    const double larger = std::max(ink.width, ink.height);
    // A glyph without ink, such as a space, would divide by zero below.
    if (larger <= 0) {
        cairo_restore(cr);
        return;
    }
    // Ink scales with the font size: 50 x 80 at the probe size, wanted at 40, gives font size 50
    // and k = 0.5.
    const double fontSize = kProbeSize * size / larger;
    const double k = fontSize / kProbeSize;
    cairo_set_font_size(cr, fontSize);
    cairo_glyph_t placed{glyph, x - (ink.x_bearing + ink.width / 2) * k, y - (ink.y_bearing + ink.height / 2) * k};
    if (outline.a > 0 && outlineWidth > 0) {
        cairo_glyph_path(cr, &placed, 1);
        setColour(cr, outline);
        // A stroke is centred on its path and the fill covers the inner half, so twice the width
        // leaves outlineWidth visible.
        cairo_set_line_width(cr, 2 * outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    setColour(cr, fill);
    cairo_show_glyphs(cr, &placed, 1);
    cairo_restore(cr);
}

}  // namespace pack

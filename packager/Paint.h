#pragma once
// Drawing helpers shared by the art kinds: colours, shapes and glyphs, all in points.
#include "Diagnostics.h"

#include <cairo.h>

#include <string>
#include <string_view>

namespace pack {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// "rrggbb" or "rrggbbaa".
bool parseColour(std::string_view text, Rgba& out);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba withAlpha(Rgba colour, double alpha);

void setColour(cairo_t* cr, const Rgba& colour);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A vertical gradient from `top` at y0 to `bottom` at y1, made the source.
void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
// A radial glow: `inner` at the centre fading to transparent at `radius`, made the source.
void radialGlow(cairo_t* cr, double x, double y, double radius, const Rgba& inner, double hold = 0);
void star(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn);

// Draws one glyph of a font so that its ink box is centred on (x, y) and its larger side is `size` points.
// Colour fonts keep their colours; others are filled with `fill` and outlined with `outline` when its alpha
// is above 0.
void drawGlyph(cairo_t* cr, cairo_font_face_t* face, unsigned glyph, double x, double y, double size, const Rgba& fill,
               const Rgba& outline, double outlineWidth);

}  // namespace pack

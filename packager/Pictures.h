#pragma once
// Pictures in memory (cairo image surfaces), their encodings, and sprite sheets packed from them.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace pack {

// Every picture of the package is drawn at this many pixels per point.
constexpr int kPixelsPerPoint = 2;

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroyer>;

struct ContextDestroyer {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Context = std::unique_ptr<cairo_t, ContextDestroyer>;

// A transparent ARGB picture of w x h points, and a context on it that draws in points.
Surface makeSurface(double widthPoints, double heightPoints);
Context drawOn(cairo_surface_t* surface);

std::string encodePng(cairo_surface_t* surface);
// JPEG has no alpha: the picture is laid on black first.
bool encodeJpeg(cairo_surface_t* surface, int quality, std::string& out);

struct SheetFrame {
    std::string name;
    Surface picture;
};

// Packs the frames into one texture: trims their transparent borders, places them on shelves with a gap, and
// writes the sheet file (which names the texture by its file name) and the texture's PNG.
bool packSheet(std::vector<SheetFrame>& frames, const std::string& textureName, std::string& sheet,
               std::string& texture, std::string& error);

}  // namespace pack

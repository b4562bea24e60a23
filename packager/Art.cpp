/*
 * Turns lines of art recipes into pictures for the package, first by planning and then by drawing.
 * planArt looks up each recipe's kind in the table, checks its options into a Values, and
 * registers the names of the pictures it will make in the catalogue. A recipe named as a .png or
 * .jpg becomes a package entry of its own, while a frame joins the sheet last named above it in
 * the same file. The drawing itself sits in callbacks given to the package, which run the kind's
 * painter on the checked values and encode or pack what it returns. Since names are registered
 * before anything is painted, the suffixes that are planned and those that the painters return
 * must agree. Bitmap fonts and particles go to their own planners, particles after all the rest.
 */
#include "Art.h"

#include "Fonts.h"
#include "Glyphs.h"
#include "Heroes.h"
#include "Paint.h"
#include "Particles.h"
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

namespace pack {

namespace {

constexpr int kJpegQuality = 88;
constexpr std::string_view kEmojiFont = "NotoColorEmoji.ttf";
constexpr std::string_view kLetterFont = "Lato-Bold.ttf";
constexpr double kPi = std::numbers::pi;

// The type picks the test that checkValue applies to an option. OptionalColour differs from Colour
// only in that it also takes "none", which Values::has() then reports as absent.
enum class Type { Number, Size, Colour, OptionalColour, Colours, Text, Glyph, Flag };

// One option that a kind accepts. The views point at string literals in the table, so they stay
// valid for the whole run.
struct Param {
    std::string_view key;
    Type type;
    std::string_view fallback;  // empty and not a flag: the option must be given
};

// A recipe's options, checked against its kind's parameters when the recipe is read, so that drawing cannot
// fail on them later.
class Values {
public:
    // After readValues succeeds this holds each parameter of the kind, as written or by default,
    // except that a flag is there only if it was given. The transparent comparison lets find()
    // take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> raw;

    // The result of parseNumber is dropped because checkValue has already accepted the text. A key
    // that the kind does not have reads as the empty string, so call this only for the kind's own
    // options.
    double number(std::string_view key) const {
        double out = 0;
        parseNumber(get(key), out);
        return out;
    }
    double width() const { return sizePart(0); }
    double height() const { return sizePart(1); }
    // A missing key, an empty value and "none" all count as not there, so painters need just this
    // one test before they use an optional part.
    bool has(std::string_view key) const { return !get(key).empty() && get(key) != "none"; }
    bool flag(std::string_view key) const { return get(key) == "1"; }
    Rgba colour(std::string_view key) const {
        Rgba out;
        parseColour(get(key), out);
        return out;
    }
    // Each part gets its slot in the list before it is parsed into it, so the list has one entry
    // per part, in the order written.
    std::vector<Rgba> colours(std::string_view key) const {
        std::vector<Rgba> out;
        for (const std::string& part : splitList(get(key), ',')) parseColour(part, out.emplace_back());
        return out;
    }
    const std::string& text(std::string_view key) const { return get(key); }

private:
    // Returns a reference, so a missing key needs a string that outlives the call: the static one.
    const std::string& get(std::string_view key) const {
        static const std::string empty;
        auto it = raw.find(key);
        return it == raw.end() ? empty : it->second;
    }
    // With size=240x80, part 0 is 240 and part 1 is 80. The size is split again on each call,
    // which is why painters keep the width and height in locals.
    double sizePart(int i) const {
        const std::vector<std::string> parts = splitList(get("size"), 'x');
        double out = 0;
        if (parts.size() == 2) parseNumber(parts[static_cast<std::size_t>(i)], out);
        return out;
    }
};

// One finished picture of a recipe. A recipe may make several, told apart by their suffixes.
struct Image {
    std::string suffix;  // added to the recipe's name: "_down", "01", ...
    Surface picture;
};

using Painter = std::vector<Image> (*)(const Values&);

// A row of the recipe table: the word that starts the recipe, the options it takes, and the
// function that draws it. A painter may count on values that have passed readValues for the same
// kind.
struct Kind {
    std::string_view name;
    std::vector<Param> params;
    Painter paint;
};

// The font of a glyph: the one named, else Lato for a letter and the colour emoji font for anything else.
std::string glyphFontName(const std::map<std::string, std::string, std::less<>>& raw) {
    // The limit is 0x80, so more than letters go to the letter font: "7" is 0x37 and is drawn in
    // Lato, while "é" is 0xE9 and is looked up in the emoji font unless the recipe names another
    // with font=.
    const auto font = raw.find("font"), glyph = raw.find("glyph");
    if (font != raw.end() && font->second != "none") return font->second;
    return glyph != raw.end() && firstCodePoint(glyph->second) < 0x80 ? std::string(kLetterFont)
                                                                      : std::string(kEmojiFont);
}

cairo_font_face_t* glyphFace(const Values& values) {
    Diagnostics ignored;  // the face was found when the recipe was checked
    return fontFace(glyphFontName(values.raw), {}, ignored);
}

// Draws the recipe's glyph centred on x, y. Without a glyph it does nothing, so a painter can call
// it for a recipe that has none.
void paintGlyph(cairo_t* cr, const Values& values, double x, double y, double size) {
    if (!values.has("glyph")) return;
    cairo_font_face_t* face = glyphFace(values);
    if (!face) return;
    drawGlyph(cr, face, glyphIndex(face, firstCodePoint(values.text("glyph"))), x, y, size,
              values.colour("glyphColour"), values.colour("glyphOutline"), values.number("glyphOutlineWidth"));
}

Image single(Surface picture) { return {"", std::move(picture)}; }

// Where the topmost ink of the glyph lies, from the centre it is drawn on, in points: the tip of a pointing finger.
// The centre itself for a glyph that leaves no ink.
std::pair<double, double> glyphTip(const Values& values, double size) {
    // The probe is wide enough for a glyph that reaches a full size from its centre, plus two
    // points on each side. For size 48 it is 100 points square with the centre at 50.
    const double side = 2 * size + 4, centre = side / 2;
    Surface probe = makeSurface(side, side);
    paintGlyph(drawOn(probe.get()).get(), values, centre, centre, size);
    // Cairo may hold back drawing, so the surface has to be flushed before its pixels are read
    // directly.
    cairo_surface_flush(probe.get());
    const unsigned char* data = cairo_image_surface_get_data(probe.get());
    const int width = cairo_image_surface_get_width(probe.get()), height = cairo_image_surface_get_height(probe.get());
    const int stride = cairo_image_surface_get_stride(probe.get());
    constexpr std::uint32_t kInk = 128;            // alpha of a pixel that counts as ink
    // At least one row, else a probe under 50 pixels high would have an empty tip. A probe 200
    // pixels high uses 4 rows.
    const int tipRows = std::max(1, height / 50);  // the tip: the few rows below the topmost ink
    int top = -1;
    double sumX = 0;
    int count = 0;
    // Runs down to the first row with ink and then through the tip rows only: with top at 10 and 4
    // tip rows it reads rows 10 to 13. Wider parts further down would pull the mean x away from
    // the tip.
    for (int y = 0; y < height && (top < 0 || y < top + tipRows); ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;  // ARGB32 in the machine's order: alpha is the top byte
            std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
            // Faint antialiased pixels are skipped, so that a soft fringe does not count as the
            // top.
            if ((pixel >> 24) < kInk) continue;
            if (top < 0) top = y;
            // Half a pixel is added because the middle of pixel x lies at x + 0.5.
            sumX += x + 0.5;
            ++count;
        }
    }
    if (count == 0) return {0, 0};
    // x is the mean of the ink in the tip rows, y the upper side of the first one, both turned
    // from pixels to points and made relative to the centre. With the centre at 50 and 2 pixels to
    // a point, a top row of 20 gives 10 - 50 = -40, which is 40 points above the centre.
    return {sumX / count / kPixelsPerPoint - centre, double(top) / kPixelsPerPoint - centre};
}

// A rounded night-blue panel with an edge and, optionally, a gold frame inside it. Stretched as a nine-slice.
std::vector<Image> paintPanel(const Values& v) {
    const double w = v.width(), h = v.height(), r = v.number("radius"), edge = v.number("edgeWidth");
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    // A stroke lies half on each side of its path, so the path is moved in by half the edge. With
    // w = 100 and an edge of 1.5 it runs from 0.75 to 99.25 and the stroke covers 0 to 100 without
    // being cut.
    roundedRect(cr.get(), edge / 2, edge / 2, w - edge, h - edge, r);
    verticalGradient(cr.get(), 0, h, v.colour("top"), v.colour("bottom"));
    // Keeps the path for the stroke that follows; a plain cairo_fill would clear it.
    cairo_fill_preserve(cr.get());
    setColour(cr.get(), v.colour("edge"));
    cairo_set_line_width(cr.get(), edge);
    cairo_stroke(cr.get());
    // A faint light along the top edge gives the panel some depth.
    roundedRect(cr.get(), edge * 1.5, edge * 1.5, w - 3 * edge, h - 3 * edge, std::max(0.0, r - edge));
    // The gradient is the source of a stroke here, not of a fill. It fades out within three radii
    // of the top, so the sides lose the light further down.
    verticalGradient(cr.get(), 0, std::min(h, 3 * r), Rgba{1, 1, 1, 0.06}, Rgba{1, 1, 1, 0});
    cairo_set_line_width(cr.get(), 1);
    cairo_stroke(cr.get());
    if (v.has("frame")) {
        // Leaves one point between the edge and the frame. With an edge of 1.5 and a frame 2 wide
        // the inset is 3.5, and the frame covers 2.5 to 4.5.
        const double inset = edge + v.number("frameWidth") / 2 + 1;
        roundedRect(cr.get(), inset, inset, w - 2 * inset, h - 2 * inset, std::max(0.0, r - inset));
        setColour(cr.get(), v.colour("frame"));
        cairo_set_line_width(cr.get(), v.number("frameWidth"));
        cairo_stroke(cr.get());
    }
    // The vector is filled with push_back because a braced list would copy its elements, while
    // this moves the picture in.
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

struct ButtonLook {
    Rgba top, bottom, edge, shine;
};

// Any look other than "gold" and "red" gets the night colours. kChoices refuses unknown looks
// earlier, so a new look needs an entry there as well as a branch here.
ButtonLook buttonLook(const std::string& look) {
    Rgba top, bottom, edge;
    if (look == "gold") {
        parseColour("f5d58e", top), parseColour("d9a548", bottom), parseColour("8a6424", edge);
        return {top, bottom, edge, Rgba{1, 1, 1, 0.35}};
    }
    if (look == "red") {
        parseColour("a83a48", top), parseColour("7a2432", bottom), parseColour("e8c170", edge);
        return {top, bottom, edge, Rgba{1, 1, 1, 0.18}};
    }
    parseColour("454d82", top), parseColour("2f3560", bottom), parseColour("6a74b0", edge);
    return {top, bottom, edge, Rgba{1, 1, 1, 0.12}};
}

// Paints one state over the whole picture. The states differ only in the colours passed in, so
// their outlines match exactly when one replaces another on screen.
void paintButtonState(cairo_t* cr, double w, double h, double r, const ButtonLook& look) {
    constexpr double kEdge = 1.5;
    roundedRect(cr, kEdge / 2, kEdge / 2, w - kEdge, h - kEdge, r);
    verticalGradient(cr, 0, h, look.top, look.bottom);
    cairo_fill_preserve(cr);
    setColour(cr, look.edge);
    cairo_set_line_width(cr, kEdge);
    cairo_stroke(cr);
    // The glossy upper half.
    roundedRect(cr, kEdge + 1, kEdge + 1, w - 2 * kEdge - 2, h / 2 - kEdge, std::max(0.0, r - 2));
    verticalGradient(cr, 0, h / 2, look.shine, withAlpha(look.shine, 0.1));
    cairo_fill(cr);
}

// A button in three states: as it is, pressed (darker) and disabled (greyed).
std::vector<Image> paintButton(const Values& v) {
    const double w = v.width(), h = v.height(), r = v.number("radius");
    const ButtonLook look = buttonLook(v.text("look"));
    const Rgba shade{0, 0, 0, 1}, grey{0.33, 0.35, 0.42, 1};
    // The top is darkened more than the bottom and the shine is weakened, which flattens the
    // button. The edge keeps its colour.
    const ButtonLook pressed{mix(look.top, shade, 0.22), mix(look.bottom, shade, 0.12), look.edge,
                             withAlpha(look.shine, 0.4)};
    const ButtonLook disabled{mix(look.top, grey, 0.75), mix(look.bottom, grey, 0.8), mix(look.edge, grey, 0.7),
                              withAlpha(look.shine, 0.3)};
    std::vector<Image> out;
    // The suffixes and their order must match those that suffixes() gives for a button. The first
    // element spells out std::pair so that the type of the list can be deduced; the others are
    // converted to it.
    for (const auto& [suffix, state] : {std::pair{"", &look}, {"_down", &pressed}, {"_off", &disabled}}) {
        Surface picture = makeSurface(w, h);
        // The temporary context lives to the end of this statement, so it has been let go before
        // the picture is moved into the list.
        paintButtonState(drawOn(picture.get()).get(), w, h, r, *state);
        out.push_back({suffix, std::move(picture)});
    }
    return out;
}

// A square cell: a coloured ground, an optional quality frame, and a glyph (an emoji or a letter) on top.
std::vector<Image> paintTile(const Values& v) {
    const double w = v.width(), h = v.height(), r = v.number("radius");
    // Without a frame colour the width counts as 0, whatever frameWidth says, and the ground then
    // reaches almost to the picture's edge.
    const double frame = v.has("frame") ? v.number("frameWidth") : 0;
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    // Half the frame plus half a point: a frame of 2.5 gives 1.75, so its stroke covers 0.5 to 3
    // and its smoothed outer side is not cut off.
    const double inset = frame / 2 + 0.5;
    if (v.has("ground")) {
        const Rgba ground = v.colour("ground");
        // With one ground colour the lower end of the gradient is the same colour darkened.
        const Rgba ground2 = v.has("ground2") ? v.colour("ground2") : mix(ground, Rgba{0, 0, 0, 1}, 0.3);
        roundedRect(cr.get(), inset, inset, w - 2 * inset, h - 2 * inset, r);
        verticalGradient(cr.get(), 0, h, ground, ground2);
        cairo_fill(cr.get());
    }
    if (frame > 0) {
        const Rgba colour = v.colour("frame");
        if (v.flag("shine")) {  // light from the frame spilling inwards
            cairo_save(cr.get());
            // The clip keeps the wide, soft strokes within the tile's outline. It is undone by
            // cairo_restore, or it would also crop the outer half of the frame and any part of the
            // glyph that reaches over it.
            roundedRect(cr.get(), inset, inset, w - 2 * inset, h - 2 * inset, r);
            cairo_clip(cr.get());
            // Four rings 1.5 points apart, each 3 wide, so neighbours overlap and blend. Their
            // opacity falls inwards: 0.13, 0.10, 0.07, 0.04.
            for (int i = 1; i <= 4; ++i) {
                roundedRect(cr.get(), inset + i * 1.5, inset + i * 1.5, w - 2 * (inset + i * 1.5),
                            h - 2 * (inset + i * 1.5), std::max(0.0, r - i * 1.5));
                setColour(cr.get(), withAlpha(colour, 0.16 - i * 0.03));
                cairo_set_line_width(cr.get(), 3);
                cairo_stroke(cr.get());
            }
            cairo_restore(cr.get());
        }
        roundedRect(cr.get(), inset, inset, w - 2 * inset, h - 2 * inset, r);
        setColour(cr.get(), colour);
        cairo_set_line_width(cr.get(), frame);
        cairo_stroke(cr.get());
    }
    // Drawn last, so it lies over the frame. The size is a share of the shorter side: an 80x60
    // tile with a scale of 0.72 gets a glyph of 43.2 points. glyphY moves only the height of its
    // centre, 0.5 being the middle.
    paintGlyph(cr.get(), v, w / 2, h * v.number("glyphY"), std::min(w, h) * v.number("glyphScale"));
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// A round badge, such as the red dot that marks news.
std::vector<Image> paintDisc(const Values& v) {
    const double w = v.width(), h = v.height(), edge = v.has("edge") ? v.number("edgeWidth") : 0;
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    // Leaves a quarter of a point free outside the edge. A 20x20 disc with an edge of 1.5 gets
    // radius 9, and its stroke ends at 9.75 of the 10 available.
    const double radius = std::min(w, h) / 2 - edge / 2 - 0.25;
    const Rgba colour = v.colour("colour");
    cairo_arc(cr.get(), w / 2, h / 2, radius, 0, 2 * kPi);
    verticalGradient(cr.get(), h / 2 - radius, h / 2 + radius, mix(colour, Rgba{1, 1, 1, 1}, 0.25),
                     mix(colour, Rgba{0, 0, 0, 1}, 0.15));
    cairo_fill_preserve(cr.get());
    if (edge > 0) {
        setColour(cr.get(), v.colour("edge"));
        cairo_set_line_width(cr.get(), edge);
        cairo_stroke(cr.get());
    }
    // Without an edge the disc's path is still in place after the preserving fill. It has to go,
    // or the highlight's fill would cover the disc again.
    cairo_new_path(cr.get());
    cairo_arc(cr.get(), w / 2 - radius * 0.3, h / 2 - radius * 0.35, radius * 0.35, 0, 2 * kPi);
    radialGlow(cr.get(), w / 2 - radius * 0.3, h / 2 - radius * 0.35, radius * 0.35, Rgba{1, 1, 1, 0.55});
    cairo_fill(cr.get());
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// A cut gem seen from above: an octagon with lighter facets towards the top left.
std::vector<Image> paintGem(const Values& v) {
    const double w = v.width(), h = v.height();
    const Rgba colour = v.colour("colour");
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    // The 0.75 leaves room for the outer half of the 0.8 outline. The inner octagon, the gem's
    // flat top, has half the radius.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 0.75, inner = r * 0.5;
    // The corners start at 22.5 degrees, which gives flat sides at the top, bottom, left and
    // right. The new sub-path has no current point, so the first line_to only sets the start.
    auto octagon = [&](double radius) {
        cairo_new_sub_path(cr.get());
        for (int i = 0; i < 8; ++i)
            cairo_line_to(cr.get(), cx + radius * std::cos(kPi / 8 + i * kPi / 4),
                          cy + radius * std::sin(kPi / 8 + i * kPi / 4));
        cairo_close_path(cr.get());
    };
    octagon(r);
    setColour(cr.get(), mix(colour, Rgba{0, 0, 0, 1}, 0.25));
    cairo_fill_preserve(cr.get());
    setColour(cr.get(), mix(colour, Rgba{0, 0, 0, 1}, 0.55));
    cairo_set_line_width(cr.get(), 0.8);
    cairo_stroke(cr.get());
    for (int i = 0; i < 8; ++i) {  // facets between the outer and the inner octagon
        // The same angles as the octagon's corners, so the facets meet both octagons exactly.
        const double a0 = kPi / 8 + i * kPi / 4, a1 = a0 + kPi / 4;
        cairo_move_to(cr.get(), cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr.get(), cx + r * std::cos(a1), cy + r * std::sin(a1));
        cairo_line_to(cr.get(), cx + inner * std::cos(a1), cy + inner * std::sin(a1));
        cairo_line_to(cr.get(), cx + inner * std::cos(a0), cy + inner * std::sin(a0));
        cairo_close_path(cr.get());
        // The light is strongest for a facet that faces 225 degrees, which is the top left because
        // y runs down. Facet 4 has its middle at 225, so its light is 1 and it takes 45% white;
        // facet 0 has its middle at 45, so its light is 0 and it keeps the plain colour.
        const double light = 0.5 + 0.5 * std::cos((a0 + kPi / 8) - 5 * kPi / 4);
        setColour(cr.get(), mix(colour, Rgba{1, 1, 1, 1}, 0.45 * light));
        cairo_fill(cr.get());
    }
    octagon(inner);
    setColour(cr.get(), mix(colour, Rgba{1, 1, 1, 1}, 0.3));
    cairo_fill(cr.get());
    cairo_arc(cr.get(), cx - inner * 0.35, cy - inner * 0.35, inner * 0.35, 0, 2 * kPi);
    setColour(cr.get(), Rgba{1, 1, 1, 0.8});
    cairo_fill(cr.get());
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// A soft round spot, the texture of particles.
std::vector<Image> paintGlow(const Values& v) {
    const double w = v.width(), h = v.height();
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    cairo_rectangle(cr.get(), 0, 0, w, h);
    // The radius is half the shorter side, so the spot stays round in a picture that is not
    // square: 60x40 gives a radius of 20.
    radialGlow(cr.get(), w / 2, h / 2, std::min(w, h) / 2, v.colour("colour"), 0.15);
    cairo_fill(cr.get());
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// Vertical bands of equal width, one per colour (the tutorial's mask: a clear hole and the dark).
std::vector<Image> paintBands(const Values& v) {
    const double w = v.width(), h = v.height();
    const std::vector<Rgba> colours = v.colours("colours");
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    // Two colours over a width of 8 give bands of 4. The width is divided by the number of
    // colours, so the list must not be empty.
    const double band = w / static_cast<double>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        cairo_rectangle(cr.get(), band * static_cast<double>(i), 0, band, h);
        setColour(cr.get(), colours[i]);
        // The source operator replaces what is there, alpha included, instead of blending over it.
        // That is how a fully clear colour makes a hole.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr.get());
    }
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// The wait wheel: spokes round a centre, fading towards the tail, so that turning it reads as motion.
std::vector<Image> paintWheel(const Values& v) {
    const double w = v.width(), h = v.height(), r = std::min(w, h) / 2;
    // Cut to a whole number. With 0 spokes the loop does not run, so nothing is divided by zero
    // and the picture stays blank.
    const int spokes = static_cast<int>(v.number("spokes"));
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    // The round caps add half the line's width to each end: the spokes end at 0.85 r and their
    // caps at 0.94 r, still inside the picture.
    cairo_set_line_width(cr.get(), r * 0.18);
    for (int i = 0; i < spokes; ++i) {
        // Spoke 0 points up and the rest follow clockwise, since y runs down. Opacity rises with
        // i: with 12 spokes the first has about 0.22 and the last 1.
        const double angle = 2 * kPi * i / spokes - kPi / 2;
        cairo_move_to(cr.get(), w / 2 + r * 0.45 * std::cos(angle), h / 2 + r * 0.45 * std::sin(angle));
        cairo_line_to(cr.get(), w / 2 + r * 0.85 * std::cos(angle), h / 2 + r * 0.85 * std::sin(angle));
        setColour(cr.get(), withAlpha(v.colour("colour"), 0.15 + 0.85 * (i + 1) / spokes));
        cairo_stroke(cr.get());
    }
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// One sector of a prize wheel, pointing up from the centre of a square picture: the wheel is the same picture
// turned once per sector. Light at the rim, darker at the hub; the highlight of a sector is a bright one of these.
std::vector<Image> paintSector(const Values& v) {
    const double w = v.width(), h = v.height(), cx = w / 2, cy = h / 2;
    // The one point left outside is half of the default edge width of 2, so that edge is not cut
    // at the rim. The hub is given as a fraction of the outer radius.
    const double outer = std::min(w, h) / 2 - 1, inner = outer * v.number("hub");
    // Half the sector's angle in radians: 60 degrees give pi/6 on each side of straight up.
    const double half = v.number("angle") * kPi / 360;
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    const double up = -kPi / 2;
    cairo_new_path(cr.get());
    cairo_arc(cr.get(), cx, cy, outer, up - half, up + half);
    // Runs back along the hub in the other direction. Cairo joins the two arcs with a straight
    // line and close_path adds the other side, which makes a ring sector.
    cairo_arc_negative(cr.get(), cx, cy, inner, up + half, up - half);
    cairo_close_path(cr.get());
    // The gradient starts at the hub's radius, not at the centre, so both colours are reached in
    // full within the sector.
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx, cy, inner, cx, cy, outer);
    const Rgba hub = v.colour("colour2"), rim = v.colour("colour");
    cairo_pattern_add_color_stop_rgba(fill, 0, hub.r, hub.g, hub.b, hub.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, rim.r, rim.g, rim.b, rim.a);
    cairo_set_source(cr.get(), fill);
    cairo_fill_preserve(cr.get());
    cairo_pattern_destroy(fill);
    if (v.has("edge")) {
        setColour(cr.get(), v.colour("edge"));
        cairo_set_line_width(cr.get(), v.number("edgeWidth"));
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr.get());
    }
    cairo_new_path(cr.get());
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// Small deterministic random numbers, so that a landscape looks the same on every run.
class Random {
public:
    // Unsigned arithmetic wraps by definition, so a seed gives the same numbers on every machine.
    // The added 1 keeps seed 0 from starting in state 0.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Uses the upper 24 bits, because the low bits of such a generator repeat after short
        // periods. The largest result is 16777215 / 16777216, so 1 is never returned.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    std::uint32_t state_;
};

// x is the middle of the trunk and ground the y of its foot. All other measures are fractions of
// size, and both sorts of tree stand about 1.1 sizes high.
void paintTree(cairo_t* cr, double x, double ground, double size, bool pine, const Rgba& leaves) {
    const Rgba trunk{0.36, 0.25, 0.17, 1}, dark = mix(leaves, Rgba{0, 0, 0, 1}, 0.3);
    if (pine) {
        cairo_rectangle(cr, x - size * 0.06, ground - size * 0.25, size * 0.12, size * 0.25);
        setColour(cr, trunk);
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {  // three tiers, narrower upwards
            // From the lowest tier up, so each one covers the tip of the tier below. The bases lie
            // at 0.18, 0.43 and 0.68 sizes above the ground, with half widths of 0.34, 0.26 and
            // 0.18.
            const double base = ground - size * (0.18 + 0.25 * i), half = size * (0.34 - 0.08 * i);
            cairo_move_to(cr, x - half, base);
            cairo_line_to(cr, x + half, base);
            cairo_line_to(cr, x, base - size * 0.42);
            cairo_close_path(cr);
            verticalGradient(cr, base - size * 0.42, base, leaves, dark);
            cairo_fill(cr);
        }
        return;
    }
    cairo_rectangle(cr, x - size * 0.07, ground - size * 0.45, size * 0.14, size * 0.45);
    setColour(cr, trunk);
    cairo_fill(cr);
    const double crown = ground - size * 0.65;
    // Each row is an offset in x, an offset in y and a radius, in sizes from the middle of the
    // crown.
    const double blobs[4][3] = {{0, 0, 0.36}, {-0.22, 0.08, 0.24}, {0.22, 0.08, 0.24}, {0, -0.2, 0.24}};
    for (const auto& blob : blobs) {
        // Starts a fresh sub-path, so that no line joins one circle to the next. The four are then
        // filled as one shape, with a single gradient across the crown and no seams where they
        // overlap.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + blob[0] * size, crown + blob[1] * size, blob[2] * size, 0, 2 * kPi);
    }
    verticalGradient(cr, crown - size * 0.45, crown + size * 0.35, mix(leaves, Rgba{1, 1, 1, 1}, 0.15), dark);
    cairo_fill(cr);
    cairo_arc(cr, x - size * 0.1, crown - size * 0.12, size * 0.12, 0, 2 * kPi);
    setColour(cr, Rgba{1, 1, 1, 0.12});
    cairo_fill(cr);
}

// Sky, layers of rolling hills from the back to the front, and trees standing on them.
std::vector<Image> paintLandscape(const Values& v) {
    const double w = v.width(), h = v.height();
    // The landscape depends on the order of the draws from this generator. Adding, dropping or
    // moving one changes everything that is drawn after it, for every seed.
    Random random(static_cast<std::uint32_t>(v.number("seed")));
    Surface picture = makeSurface(w, h);
    Context cr = drawOn(picture.get());
    const std::vector<Rgba> sky = v.colours("sky");
    cairo_rectangle(cr.get(), 0, 0, w, h);
    // Only the first and the last sky colour are used, so one colour gives a plain sky. front()
    // and back() need a list that is not empty.
    verticalGradient(cr.get(), 0, h * 0.7, sky.front(), sky.back());
    cairo_fill(cr.get());
    if (v.has("sun")) {
        cairo_rectangle(cr.get(), 0, 0, w, h);
        radialGlow(cr.get(), w * 0.7, h * 0.25, h * 0.45, withAlpha(v.colour("sun"), 0.55));
        cairo_fill(cr.get());
    }
    const std::vector<Rgba> hills = v.colours("hills");
    const bool pine = v.text("trees") == "pine";
    const int trees = v.text("trees") == "none" ? 0 : static_cast<int>(v.number("treeCount"));
    for (std::size_t layer = 0; layer < hills.size(); ++layer) {
        // 0 for the hindmost layer and 1 for the front one; a single layer counts as the front,
        // which avoids dividing by zero. Three layers have depths 0, 0.5 and 1, and so base lines
        // at 0.35, 0.5 and 0.65 of the height.
        const double depth = hills.size() > 1 ? static_cast<double>(layer) / static_cast<double>(hills.size() - 1) : 1;
        const double base = h * (0.35 + 0.3 * depth);
        const double amplitude = h * (0.08 - 0.03 * depth);
        const double phase = random.between(0, 2 * kPi), phase2 = random.between(0, 2 * kPi);
        const double waves = random.between(1.2, 2.2);
        // The height of the hill's outline at x, used for the hill and again to stand trees on it.
        // The two waves together rise at most 1.4 amplitudes above the base, which is where the
        // hill's gradient begins.
        auto ridge = [&](double x) {
            return base -
                   amplitude * (std::sin(x / w * kPi * waves + phase) + 0.4 * std::sin(x / w * kPi * 3.7 + phase2));
        };
        cairo_move_to(cr.get(), 0, h);
        // Goes past the right edge, so the outline covers the full width even when that is no
        // multiple of 4: for w = 10 the points are 0, 4, 8 and 12.
        for (double x = 0; x <= w + 4; x += 4) cairo_line_to(cr.get(), x, ridge(x));
        cairo_line_to(cr.get(), w, h);
        cairo_close_path(cr.get());
        verticalGradient(cr.get(), base - amplitude * 1.4, h, mix(hills[layer], Rgba{1, 1, 1, 1}, 0.12), hills[layer]);
        cairo_fill(cr.get());
        // Nearer layers get more trees: 10 trees over three layers give 2, 4 and 6. The product
        // comes before the whole-number division, and the added 1 gives each layer at least one
        // tree; the loop's second condition cancels that one when there are to be none.
        const int count = trees * static_cast<int>(layer + 1) / static_cast<int>(hills.size() * 2) + 1;
        for (int i = 0; i < count && trees > 0; ++i) {
            const double x = random.between(0, w);
            const double size = h * (0.07 + 0.08 * depth) * random.between(0.8, 1.2);
            // The foot is sunk a tenth of the size below the outline, so that a trunk on a slope
            // does not hang in the air. Trees are drawn before the next layer, whose hill can then
            // hide them.
            paintTree(cr.get(), x, ridge(x) + size * 0.1, size, pine,
                      mix(hills[layer], Rgba{0.1, 0.45, 0.15, 1}, pine ? 0.3 : 0.5));
        }
    }
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// One frame of an effect at time t (0 to 1 over the sequence).
void paintEffectFrame(cairo_t* cr, const Values& v, double t, double w, double h) {
    const double cx = w / 2, cy = h / 2, half = std::min(w, h) / 2;
    const Rgba colour = v.colour("colour"), colour2 = v.colour("colour2");
    const std::string& style = v.text("style");
    if (style == "burst") {  // plays once: a star flash that grows and fades
        // Size grows from 0.35 to 1, quickly at first. The flash keeps its full strength until t =
        // 0.4 and then fades evenly: 0.5 at t = 0.7 and 0 at the end.
        const double grow = 0.35 + 0.65 * std::sqrt(t), fade = t < 0.4 ? 1 : 1 - (t - 0.4) / 0.6;
        cairo_rectangle(cr, 0, 0, w, h);
        radialGlow(cr, cx, cy, half * grow, withAlpha(colour, 0.7 * fade));
        cairo_fill(cr);
        star(cr, cx, cy, half * 0.95 * grow, half * 0.22 * grow, 8, t * 0.6);
        radialGlow(cr, cx, cy, half * 0.95 * grow, withAlpha(colour2, fade), 0.2);
        cairo_fill(cr);
        for (int i = 0; i < 8; ++i) {  // sparks thrown outwards
            // The sparks travel from 0.3 to 0.95 of the half size while their radius shrinks from
            // 0.06 to 0.01, so they stay within the frame.
            const double angle = i * kPi / 4 + 0.3, distance = half * (0.3 + 0.65 * t);
            cairo_arc(cr, cx + distance * std::cos(angle), cy + distance * std::sin(angle), half * 0.05 * (1.2 - t), 0,
                      2 * kPi);
            setColour(cr, withAlpha(colour2, fade));
            cairo_fill(cr);
        }
    } else if (style == "pulse") {  // loops: a breathing glow
        // One full sine over the sequence: the value at t = 1 equals that at t = 0, so the step
        // from the last frame back to the first is like any other.
        const double beat = 0.5 + 0.5 * std::sin(2 * kPi * t);
        cairo_rectangle(cr, 0, 0, w, h);
        radialGlow(cr, cx, cy, half * (0.75 + 0.2 * beat), withAlpha(colour, 0.35 + 0.4 * beat), 0.45);
        cairo_fill(cr);
    } else if (style == "ring") {  // plays once: a ring that widens and fades
        cairo_arc(cr, cx, cy, half * (0.2 + 0.72 * t), 0, 2 * kPi);
        setColour(cr, withAlpha(colour, 1 - t));
        cairo_set_line_width(cr, half * 0.12 * (1 - t) + 0.5);
        cairo_stroke(cr);
    } else if (style == "sparkle") {  // loops: stars circling and twinkling
        constexpr int kStars = 6;
        for (int i = 0; i < kStars; ++i) {
            const double angle = 2 * kPi * (t / kStars * 2 + static_cast<double>(i) / kStars);
            const double twinkle = 0.5 + 0.5 * std::sin(2 * kPi * (t * 2 + static_cast<double>(i) / 3));
            const double x = cx + half * 0.78 * std::cos(angle), y = cy + half * 0.78 * std::sin(angle);
            const double size = half * (0.08 + 0.1 * twinkle);
            // The square just encloses the glow, whose radius is twice the star's size, so each
            // star fills only its own surroundings.
            cairo_rectangle(cr, x - size * 2, y - size * 2, size * 4, size * 4);
            radialGlow(cr, x, y, size * 2, withAlpha(colour, 0.5 * twinkle));
            cairo_fill(cr);
            star(cr, x, y, size, size * 0.25, 4, 0);
            setColour(cr, withAlpha(colour2, 0.4 + 0.6 * twinkle));
            cairo_fill(cr);
        }
    } else if (style == "tap") {
        // Loops: a pointing glyph whose tip presses on the touch point, and a ring that widens from that point. The
        // touch point is given as a sprite's anchor (from the lower left), so that the sprite stands it on its target.
        const double tx = w * v.number("touchX"), ty = h * (1 - v.number("touchY"));
        // Goes from 0 to 1 and back: the finger is fully down at t = 0.5 and lifted at both ends
        // of the loop.
        const double press = 0.5 - 0.5 * std::cos(2 * kPi * t);
        const double size = std::min(w, h) * 0.48;
        // Measured at the size that is drawn below, because the tip's offset from the centre
        // depends on it.
        const auto [tipX, tipY] = glyphTip(v, size);
        // Moves the glyph's centre so that its tip falls on the touch point. While lifted it lies
        // up to 0.06 of the half size lower, and at t = 0.5 the tip is exactly on the point.
        paintGlyph(cr, v, tx - tipX, ty - tipY + (1 - press) * half * 0.06, size);
        cairo_arc(cr, tx, ty, half * (0.15 + 0.3 * t), 0, 2 * kPi);
        setColour(cr, withAlpha(colour, 0.9 * (1 - t) + 0.1));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

std::vector<Image> paintEffect(const Values& v) {
    const double w = v.width(), h = v.height();
    const int frames = static_cast<int>(v.number("frames"));
    // A looping style that is missing here would be timed as a one-shot and show its first state
    // twice in a row. Keep it in step with the branches of paintEffectFrame.
    const bool loops = v.text("style") == "pulse" || v.text("style") == "sparkle" || v.text("style") == "tap";
    std::vector<Image> out;
    for (int i = 0; i < frames; ++i) {
        // A loop never repeats its first frame at the end; a one-shot ends on its last state.
        const double t = loops        ? static_cast<double>(i) / frames
                         : frames > 1 ? static_cast<double>(i) / (frames - 1)
                                      : 1;
        Surface picture = makeSurface(w, h);
        paintEffectFrame(drawOn(picture.get()).get(), v, t, w, h);
        // Numbered from 01 with two digits, as suffixes() plans them.
        out.push_back({fmt::format("{:02}", i + 1), std::move(picture)});
    }
    return out;
}

// Copies the checked options into the look that paintHero takes. Any sex other than "female" and
// any view other than "bust" would pass as the default, so kChoices has to refuse misspellings.
std::vector<Image> paintHeroes(const Values& v) {
    HeroLook look;
    look.career = v.text("career");
    look.female = v.text("sex") == "female";
    look.bust = v.text("view") == "bust";
    look.rank = static_cast<int>(v.number("rank"));
    look.armour = v.colour("armour");
    look.cloth = v.colour("cloth");
    look.trim = v.colour("trim");
    look.skin = v.colour("skin");
    look.hair = v.colour("hair");
    look.glow = v.colour("glow");
    look.ground = v.colour("ground");
    look.ground2 = v.colour("ground2");
    look.frame = v.colour("frame");
    Surface picture = makeSurface(v.width(), v.height());
    paintHero(drawOn(picture.get()).get(), look, v.width(), v.height());
    std::vector<Image> out;
    out.push_back(single(std::move(picture)));
    return out;
}

// The options of paintGlyph, shared by the kinds that can carry a glyph. Their defaults mean no
// glyph and a clear outline of no width.
const std::vector<Param> kGlyphParams = {{"glyph", Type::Glyph, "none"},
                                         {"font", Type::Text, "none"},
                                         {"glyphScale", Type::Number, "0.72"},
                                         {"glyphColour", Type::Colour, "f4ecd8"},
                                         {"glyphOutline", Type::Colour, "00000000"},
                                         {"glyphOutlineWidth", Type::Number, "0"}};

std::vector<Param> withGlyph(std::vector<Param> params) {
    params.insert(params.end(), kGlyphParams.begin(), kGlyphParams.end());
    return params;
}

// The one place that ties a recipe's name to its options, defaults and painter. It is built on the
// first call and not changed afterwards, so pointers to its rows, which the drawings keep, stay
// valid.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table = {
        {"panel",
         {{"size", Type::Size, ""},
          {"radius", Type::Number, "12"},
          {"top", Type::Colour, "262b45"},
          {"bottom", Type::Colour, "1a1d30"},
          {"edge", Type::Colour, "454c73"},
          {"edgeWidth", Type::Number, "1.5"},
          {"frame", Type::OptionalColour, "none"},
          {"frameWidth", Type::Number, "2"}},
         paintPanel},
        {"button",
         {{"size", Type::Size, ""}, {"look", Type::Text, "night"}, {"radius", Type::Number, "10"}},
         paintButton},
        {"tile",
         withGlyph({{"size", Type::Size, ""},
                    {"ground", Type::OptionalColour, "262b45"},
                    {"ground2", Type::OptionalColour, "none"},
                    {"frame", Type::OptionalColour, "none"},
                    {"frameWidth", Type::Number, "2.5"},
                    {"radius", Type::Number, "10"},
                    {"shine", Type::Flag, ""},
                    {"glyphY", Type::Number, "0.5"}}),
         paintTile},
        {"disc",
         {{"size", Type::Size, ""},
          {"colour", Type::Colour, ""},
          {"edge", Type::OptionalColour, "none"},
          {"edgeWidth", Type::Number, "1.5"}},
         paintDisc},
        {"gem", {{"size", Type::Size, ""}, {"colour", Type::Colour, ""}}, paintGem},
        {"glow", {{"size", Type::Size, ""}, {"colour", Type::Colour, "ffffff"}}, paintGlow},
        {"bands", {{"size", Type::Size, ""}, {"colours", Type::Colours, ""}}, paintBands},
        {"wheel",
         {{"size", Type::Size, ""}, {"colour", Type::Colour, "e8c170"}, {"spokes", Type::Number, "12"}},
         paintWheel},
        {"sector",
         {{"size", Type::Size, ""},
          {"angle", Type::Number, "60"},
          {"hub", Type::Number, "0.3"},
          {"colour", Type::Colour, "3a4270"},
          {"colour2", Type::Colour, "1a1d30"},
          {"edge", Type::OptionalColour, "none"},
          {"edgeWidth", Type::Number, "2"}},
         paintSector},
        {"landscape",
         {{"size", Type::Size, ""},
          {"sky", Type::Colours, "8fbde6,dff0f4"},
          {"hills", Type::Colours, "7fae6a,5d9450,467a3c"},
          {"trees", Type::Text, "round"},
          {"treeCount", Type::Number, "10"},
          {"seed", Type::Number, "1"},
          {"sun", Type::OptionalColour, "none"}},
         paintLandscape},
        {"effect",
         withGlyph({{"size", Type::Size, ""},
                    {"frames", Type::Number, "8"},
                    {"style", Type::Text, ""},
                    {"colour", Type::Colour, "ffd070"},
                    {"colour2", Type::Colour, "ffffff"},
                    {"touchX", Type::Number, "0.5"},
                    {"touchY", Type::Number, "0.5"}}),
         paintEffect},
        {"hero",
         {{"size", Type::Size, ""},
          {"career", Type::Text, ""},
          {"sex", Type::Text, "male"},
          {"view", Type::Text, "full"},
          {"rank", Type::Number, "0"},
          {"armour", Type::Colour, "8c99b3"},
          {"cloth", Type::Colour, "8a2a2a"},
          {"trim", Type::Colour, "e8c170"},
          {"skin", Type::Colour, "f5cca8"},
          {"hair", Type::Colour, "5a3820"},
          {"glow", Type::Colour, "7fc8ff"},
          {"ground", Type::Colour, "2b3050"},
          {"ground2", Type::Colour, "1a1d30"},
          {"frame", Type::Colour, "454c73"}},
         paintHeroes},
    };
    return table;
}

const Kind* findKind(std::string_view name) {
    for (const Kind& kind : kinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

// The words that certain text options accept. They go by the option's name and not by kind, so a
// new kind with an option called "style" is held to this same list. A text option that is not
// listed, such as font, takes anything.
const std::map<std::string_view, std::vector<std::string_view>> kChoices = {
    {"look", {"gold", "night", "red"}},
    {"trees", {"round", "pine", "none"}},
    {"style", {"burst", "pulse", "ring", "sparkle", "tap"}},
    {"career", {"warrior", "mage", "ranger"}},
    {"sex", {"male", "female"}},
    {"view", {"full", "bust"}},
};

// Tests one value by its parameter's type, reporting what is wrong and returning false. values
// must already hold the font and the glyph, because a glyph can be checked only against the font
// that it will be drawn with.
bool checkValue(const Param& param, const std::string& value, Values& values, const Place& place, Diagnostics& diag) {
    double number = 0;
    Rgba colour;
    switch (param.type) {
        case Type::Number:
            // Written as two comparisons that must hold, which also refuses a NaN, as it fails
            // both.
            if (parseNumber(value, number) && number >= 0 && number <= 4096) return true;
            diag.error(place, "{}={} is not a number from 0 to 4096", param.key, value);
            return false;
        case Type::Size: {
            const std::vector<std::string> parts = splitList(value, 'x');
            double w = 0, h = 0;
            // The count is tested first, so parts[0] and parts[1] exist when they are read.
            if (parts.size() == 2 && parseNumber(parts[0], w) && parseNumber(parts[1], h) && w >= 1 && h >= 1 &&
                w <= 2048 && h <= 2048)
                return true;
            diag.error(place, "size={} is not WxH in points", value);
            return false;
        }
        case Type::OptionalColour:
            if (value == "none") return true;
            [[fallthrough]];
        case Type::Colour:
            if (parseColour(value, colour)) return true;
            diag.error(place, "{}={} is not a colour rrggbb or rrggbbaa", param.key, value);
            return false;
        case Type::Colours:
            for (const std::string& part : splitList(value, ','))
                if (!parseColour(part, colour)) {
                    diag.error(place, "{}: \"{}\" is not a colour rrggbb or rrggbbaa", param.key, part);
                    return false;
                }
            if (!value.empty()) return true;
            diag.error(place, "{} lists no colour", param.key);
            return false;
        case Type::Glyph: {
            if (value == "none") return true;
            const std::string name = glyphFontName(values.raw);
            cairo_font_face_t* face = fontFace(name, place, diag);
            if (!face) return false;
            // Index 0 stands for a glyph that the font lacks. Finding this out here means that the
            // drawing later has both a face and a glyph.
            if (glyphIndex(face, firstCodePoint(value))) return true;
            diag.error(place, "the font {} has no glyph for \"{}\"", name, value);
            return false;
        }
        case Type::Flag:
        case Type::Text:
            break;
    }
    // Only text gets this far with a value to test, because the other types have returned above
    // and readValues does not pass flags in.
    if (auto choice = kChoices.find(param.key);
        choice != kChoices.end() &&
        std::find(choice->second.begin(), choice->second.end(), value) == choice->second.end()) {
        diag.error(place, "{}={} is not one of: {}", param.key, value, fmt::join(choice->second, ", "));
        return false;
    }
    return true;
}

// Works in three passes: take the written options, add the defaults, then check every value. An
// unknown or repeated option ends it at once, while missing options and bad values are collected,
// so that one run reports all of them.
bool readValues(const Kind& kind, const Recipe& recipe, Values& values, Diagnostics& diag) {
    for (const auto& [key, value] : recipe.options) {
        const auto param = std::find_if(kind.params.begin(), kind.params.end(),
                                        [&wanted = key](const Param& p) { return p.key == wanted; });
        if (param == kind.params.end()) {
            diag.error(recipe.place, "{} takes no option {}", kind.name, key);
            return false;
        }
        if (values.raw.count(key)) {
            diag.error(recipe.place, "the option {} is given twice", key);
            return false;
        }
        // A flag is stored as "1" whatever was written after it, which is the one value that
        // Values::flag looks for.
        values.raw[key] = param->type == Type::Flag ? "1" : value;
    }
    bool ok = true;
    for (const Param& param : kind.params) {  // fill in the defaults first: checking a glyph needs its font
        if (values.raw.count(param.key)) continue;
        if (param.type == Type::Flag) continue;
        if (param.fallback.empty()) {
            diag.error(recipe.place, "{} needs {}=", kind.name, param.key);
            ok = false;
            continue;
        }
        values.raw[std::string(param.key)] = std::string(param.fallback);
    }
    // Stops before the values are checked, since those checks need the full set of options.
    if (!ok) return false;
    // Defaults go through the same checks as written values, so a bad default in the table is
    // reported as well.
    for (const Param& param : kind.params) {
        auto it = values.raw.find(param.key);
        if (it != values.raw.end() && param.type != Type::Flag &&
            !checkValue(param, it->second, values, recipe.place, diag))
            ok = false;
    }
    // The rules from here on join several options or narrow a range. Apart from this one they go
    // by the option's name, so they hold for any kind that has such an option.
    if (kind.name == "effect" && values.text("style") == "tap" && !values.has("glyph")) {
        diag.error(recipe.place, "a tap effect needs glyph=");
        ok = false;
    }
    if (values.has("rank") && values.number("rank") > 4) {
        diag.error(recipe.place, "a hero's rank is 0 to 4");
        ok = false;
    }
    for (const char* key : {"touchX", "touchY"}) {
        if (values.has(key) && values.number(key) > 1) {
            diag.error(recipe.place, "{} is a fraction of the frame, 0 to 1", key);
            ok = false;
        }
    }
    // At least one frame, and at most 99 because the suffix has two digits. A fraction passes, and
    // both suffixes() and paintEffect cut it to the same whole number.
    if (values.has("frames") && (values.number("frames") < 1 || values.number("frames") > 99)) {
        diag.error(recipe.place, "an effect has 1 to 99 frames");
        ok = false;
    }
    return ok;
}

// The ending decides whether a recipe makes a picture file or a frame of a sheet. It is
// case-sensitive, so "x.PNG" counts as a frame's name.
bool isLoose(const std::string& name) { return name.ends_with(".png") || name.ends_with(".jpg"); }

// "Art/UI/x.png" with the suffix "_down" is "Art/UI/x_down.png"; a frame name just gets the suffix.
std::string nameWith(const std::string& name, const std::string& suffix) {
    if (!isLoose(name)) return name + suffix;
    // Both endings have four characters, dot included, which is what the 4 relies on.
    return name.substr(0, name.size() - 4) + suffix + name.substr(name.size() - 4);
}

// How many pictures a recipe makes, by their suffixes, known before anything is drawn.
std::vector<std::string> suffixes(const Kind& kind, const Values& values) {
    // Must give the same suffixes as the kind's painter. The catalogue learns the names from here,
    // but the files and frames are named after the painter's images, so a difference would leave
    // registered names without a picture.
    if (kind.name == "button") return {"", "_down", "_off"};
    if (kind.name == "effect") {
        std::vector<std::string> out;
        for (int i = 1; i <= static_cast<int>(values.number("frames")); ++i) out.push_back(fmt::format("{:02}", i));
        return out;
    }
    return {""};
}

// A checked recipe waiting to be drawn. The kind points into the table of kinds() and is not
// owned.
struct Drawing {
    const Kind* kind;
    Values values;
    Place place;
    std::string name;
};

// A sheet while its frames are gathered. The key takes in each accepted recipe in turn, so it
// depends on their order too.
struct Sheet {
    std::string path;  // without the ending
    Place place;
    std::vector<Drawing> drawings;
    Hasher key;
};

// Puts the identity of the font file into the key, so that another font changes the key even when
// the recipe stays the same. Empty without a glyph or when the font is not found.
std::string fontKeys(const Values& values) {
    if (!values.has("glyph")) return {};
    const auto path = findFont(glyphFontName(values.raw));
    return path ? fontIdentity(*path) : std::string();
}

void planLoose(Drawing drawing, const std::vector<std::string>& names, Package& package) {
    const std::string key = drawing.name + fontKeys(drawing.values);
    Hasher hash;
    hash.add(key);
    // The map is sorted and already holds the defaults. The order in which options are written
    // therefore does not alter the hash, but a changed default in the table does. In the braced
    // list below, the place and the hash are read before the drawing moves into the callback, as
    // such a list is evaluated from left to right.
    for (const auto& [k, v] : drawing.values.raw) hash.add(k).add(v);
    package.add({"pictures", drawing.place, names, hash.value(), [drawing = std::move(drawing)](Diagnostics& diag) {
                     std::vector<Output> out;
                     for (Image& image : drawing.kind->paint(drawing.values)) {
                         const std::string path = nameWith(drawing.name, image.suffix);
                         std::string bytes;
                         if (path.ends_with(".png"))
                             bytes = encodePng(image.picture.get());
                         else if (!encodeJpeg(image.picture.get(), kJpegQuality, bytes))
                             diag.error(drawing.place, "cannot encode {}", path);
                         out.push_back({path, std::move(bytes)});
                     }
                     return out;
                 }});
}

void planSheet(Sheet sheet, Package& package) {
    // These names are taken before the sheet is moved away below, which may leave its path empty.
    const std::string plist = sheet.path + ".plist", png = sheet.path + ".png";
    // The texture is named without its folder: for the sheet Art/UI/main it is main.png.
    const std::string textureName = fs::path(png).filename().string();
    auto shared = std::make_shared<Sheet>(std::move(sheet));
    package.add({"sheets",
                 shared->place,
                 {plist, png},
                 shared->key.value(),
                 [shared, plist, png, textureName](Diagnostics& diag) {
                     std::vector<SheetFrame> frames;
                     for (const Drawing& drawing : shared->drawings)
                         for (Image& image : drawing.kind->paint(drawing.values))
                             frames.push_back({nameWith(drawing.name, image.suffix), std::move(image.picture)});
                     // Two outputs in the order in which they were announced: the plist, then the
                     // picture. packSheet fills in the bytes of both.
                     std::vector<Output> out(2);
                     out[0].path = plist;
                     out[1].path = png;
                     std::string error;
                     if (!packSheet(frames, textureName, out[0].bytes, out[1].bytes, error))
                         diag.error(shared->place, "{}", error);
                     return out;
                 }});
}

}  // namespace

void planArt(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    // A map's entries stay where they are when others are added, so the pointer to the current
    // sheet remains valid through the loop.
    std::map<std::string, Sheet> sheets;
    std::vector<Recipe> particles;
    for (const SourceFile& file : readSources(assets, "art", ".art", diag)) {
        // Starts empty for each file, so frames at the top of one file cannot slip into the last
        // sheet of the file before.
        Sheet* sheet = nullptr;
        for (const Recipe& written : parseRecipes(file, diag)) {
            if (!written.body.empty()) {  // its options would be lost without a word
                diag.error(written.body.front().first, "an art recipe is one line: write all its options there");
                continue;
            }
            if (written.kind == "sheet") {
                if (written.name.empty() || !written.name.starts_with("Art/") ||
                    written.name.find('.') != std::string::npos || !written.options.empty()) {
                    diag.error(written.place, "write sheet Art/<folder>/<name>, without an ending");
                    continue;
                }
                // Naming a sheet again, even in another file, goes on with the same one. Its two
                // files are registered only the first time, or the second mention would clash with
                // the first.
                auto [it, added] = sheets.try_emplace(written.name);
                if (added) {
                    it->second.path = written.name;
                    it->second.place = written.place;
                    catalogue.addFile(written.name + ".plist", written.place, diag);
                    catalogue.addFile(written.name + ".png", written.place, diag);
                }
                sheet = &it->second;
                continue;
            }
            // One written line can stand for several recipes. From here on each is handled by
            // itself, so an error in one does not stop the others.
            for (const Recipe& recipe : expandFamily(written, diag)) {
                if (recipe.kind == "font") {
                    planBitmapFont(recipe, catalogue, package, diag);
                    continue;
                }
                if (recipe.kind == "particle") {
                    particles.push_back(recipe);
                    continue;
                }
                const Kind* kind = findKind(recipe.kind);
                if (!kind) {
                    diag.error(
                        recipe.place,
                        "unknown recipe \"{}\" (sheet, panel, button, tile, disc, gem, glow, bands, wheel, landscape, "
                        "effect, hero, font, particle)",
                        recipe.kind);
                    continue;
                }
                Drawing drawing{kind, {}, recipe.place, recipe.name};
                if (recipe.name.empty()) {
                    diag.error(recipe.place, "{} needs a name: a frame, or a picture Art/<folder>/<name>.png or .jpg",
                               recipe.kind);
                    continue;
                }
                if (!readValues(*kind, recipe, drawing.values, diag)) continue;
                std::vector<std::string> names;
                for (const std::string& suffix : suffixes(*kind, drawing.values))
                    names.push_back(nameWith(recipe.name, suffix));
                if (isLoose(recipe.name)) {
                    if (!recipe.name.starts_with("Art/")) {
                        diag.error(recipe.place, "a picture lies under Art/: {}", recipe.name);
                        continue;
                    }
                    bool ok = true;
                    // addFile stands before ok in the condition, so it runs for every name and all
                    // clashes are reported, not just the first. The frames below do the same.
                    for (const std::string& name : names) ok = catalogue.addFile(name, recipe.place, diag) && ok;
                    if (ok) planLoose(std::move(drawing), names, package);
                    continue;
                }
                if (!sheet) {
                    diag.error(recipe.place, "a frame needs a sheet line above it (or name a picture file)");
                    continue;
                }
                bool ok = true;
                for (const std::string& name : names)
                    ok = catalogue.addFrame(name, sheet->path + ".plist", recipe.place, diag) && ok;
                if (!ok) continue;
                // Reached only when all of the recipe's names were accepted, so a refused recipe
                // leaves no mark on the sheet's key or its drawings.
                sheet->key.add(recipe.text).add(fontKeys(drawing.values));
                sheet->drawings.push_back(std::move(drawing));
            }
        }
    }
    // Sheets are planned only after all files are read, because a later file may still add frames
    // to one. They go to the package sorted by path.
    for (auto& [path, sheet] : sheets) {
        if (sheet.drawings.empty()) {
            diag.error(sheet.place, "the sheet {} has no frames", path);
            continue;
        }
        planSheet(std::move(sheet), package);
    }
    // Particles name their textures, which may be drawn by any recipe above.
    for (const Recipe& recipe : particles) planParticle(recipe, catalogue, package, diag);
}

}  // namespace pack

/*
 * Draws characters into a texture, each with an outline and a vertical gradient, in one of two
 * layouts: rows packed by ink size with an XML table of the cells, or one row of equal square
 * cells without a table. planBitmapFont checks the recipe, claims the output names and adds an
 * entry whose callback later runs buildFont or buildCharMap on a copy of the settings. Settings
 * are in points and drawing is in pixels, with kPixelsPerPoint between them.
 */
#include "Fonts.h"

#include "Glyphs.h"
#include "Paint.h"
#include "Pictures.h"

#include <tinyxml2.h>

#include <cmath>

namespace pack {

namespace {

// Even on purpose: with even cell sizes it keeps every cell's x and y even too.
constexpr int kGap = 2;  // pixels between glyphs in the texture

constexpr int kMaxRowPixels = 1024;

// Rounds up, then adds the low bit: 12.2 becomes 13 and then 14, while 12.0 stays 12.
int evenPixels(double pixels) {
    const int whole = static_cast<int>(std::ceil(pixels));
    return whole + (whole & 1);
}

// Settings of one font statement, filled and checked by planBitmapFont. The build callback holds
// its own copy, so building does not need the recipe. Sizes are in points.
struct FontSpec {
    Place place;
    std::string path;  // without the ending
    std::string face;
    double size = 24, outlineWidth = 2;
    Rgba top, bottom, outline;
    std::u32string chars;
    double cell = 0;  // points; above 0, a character map: one square cell a character, in one row, no .fnt
};

// Steps through UTF-8 by the encoded length of each decoded value: U+00E9 is below 0x800, so the
// index moves by 2. One undecodable position discards the whole result, so the caller sees bad
// text and empty text alike as an empty string.
std::u32string decode(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = firstCodePoint(text.substr(i, 4));
        if (!cp) return {};
        out += cp;
        i += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    return out;
}

// Converts to points rounded to hundredths; the g format drops trailing zeros, so 12.346 is
// written 12.35 and 12.50 is written 12.5.
std::string points(double pixels) { return fmt::format("{:g}", std::round(pixels / kPixelsPerPoint * 100) / 100); }

// Works in two passes: the first measures the glyphs and assigns cells, which settles the texture
// size, and the second draws into those cells. The table is written from the same cells and
// measurements.
std::vector<Output> buildFont(const FontSpec& definition, Diagnostics& diag) {
    std::vector<Output> out(2);
    out[0].path = definition.path + ".fnt";
    out[1].path = definition.path + ".png";
    cairo_font_face_t* face = fontFace(definition.face, definition.place, diag);
    if (!face) return out;

    // Measure in pixels on a scratch surface.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    Context measure(cairo_create(scratch.get()));
    // The pad leaves room on each side for the outline, rounded up, plus a pixel for soft edges:
    // an outline of 3.2 pixels gives a pad of 5.
    const double pixelSize = definition.size * kPixelsPerPoint,
                 pad = std::ceil(definition.outlineWidth * kPixelsPerPoint) + 1;
    cairo_set_font_face(measure.get(), face);
    cairo_set_font_size(measure.get(), pixelSize);
    cairo_font_extents_t font{};
    cairo_font_extents(measure.get(), &font);

    // The ink box is relative to the pen position on the baseline; x, y, w and h are the cell in
    // the texture, pad included.
    struct Glyph {
        char32_t cp;
        unsigned index;
        cairo_text_extents_t ink;
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Glyph> glyphs;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (char32_t cp : definition.chars) {
        Glyph glyph{cp, glyphIndex(face, cp), {}};
        cairo_glyph_t probe{glyph.index, 0, 0};
        cairo_glyph_extents(measure.get(), &probe, 1, &glyph.ink);
        // Cells of even pixels on even pixels: the texture held at half its resolution still has whole cells.
        glyph.w = evenPixels(glyph.ink.width + 2 * pad);
        glyph.h = evenPixels(glyph.ink.height + 2 * pad);
        // Starts a new row when the cell and its gap would pass the limit. At x 1000 a cell 22
        // wide ends at 1024 and stays; one 24 wide would end at 1026 and wraps.
        if (x + glyph.w + kGap > kMaxRowPixels) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        glyph.x = x, glyph.y = y;
        x += glyph.w + kGap;
        rowHeight = std::max(rowHeight, glyph.h);
        // Here x already includes the gap after the glyph, so the widest row brings its right
        // margin with it.
        width = std::max(width, x);
        glyphs.push_back(glyph);
    }
    // The last row is never closed by a wrap, so its height and the bottom gap are added here: a
    // single row 40 high gives 2 + 40 + 2 = 44.
    const int height = y + rowHeight + kGap;
    Surface texture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Context cr(cairo_create(texture.get()));
    cairo_set_font_face(cr.get(), face);
    cairo_set_font_size(cr.get(), pixelSize);
    // Round joins keep sharp corners within the outline width; mitred ones could spike out past
    // the pad.
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    for (const Glyph& glyph : glyphs) {
        // The pen sits so that the ink box starts `pad` inside the glyph's cell.
        const double penX = glyph.x + pad - glyph.ink.x_bearing, baseline = glyph.y + pad - glyph.ink.y_bearing;
        cairo_glyph_t placed{glyph.index, penX, baseline};
        cairo_glyph_path(cr.get(), &placed, 1);
        setColour(cr.get(), definition.outline);
        // A stroke is centred on the contour, so only half of it lies outside; hence the doubled
        // width. The fill must come after, as it covers the inner half. Stroking also clears the
        // path, so the next glyph starts with an empty one.
        cairo_set_line_width(cr.get(), 2 * definition.outlineWidth * kPixelsPerPoint);
        cairo_stroke(cr.get());
        // The same gradient on every glyph: from the cap height down to the baseline.
        verticalGradient(cr.get(), baseline - font.ascent * 0.75, baseline, definition.top, definition.bottom);
        cairo_show_glyphs(cr.get(), &placed, 1);
    }
    cairo_surface_flush(texture.get());
    out[1].bytes = encodePng(texture.get());

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("font");
    // The bare file name is enough to name the texture, as both outputs share one folder.
    root->SetAttribute("texture", fs::path(out[1].path).filename().string().c_str());
    root->SetAttribute("lineHeight", points(font.height).c_str());
    root->SetAttribute("base", points(font.ascent).c_str());
    document.InsertEndChild(root);
    // Cells are written in texture pixels, offsets and advance in points. The offsets lead to the
    // cell's corner, not the ink's, from the pen horizontally and from the top of the line
    // vertically: with ascent 40, y_bearing -30 and pad 5, the cell starts 5 pixels down.
    for (const Glyph& glyph : glyphs) {
        tinyxml2::XMLElement* element = document.NewElement("glyph");
        element->SetAttribute("char", static_cast<unsigned>(glyph.cp));
        element->SetAttribute("x", glyph.x);
        element->SetAttribute("y", glyph.y);
        element->SetAttribute("w", glyph.w);
        element->SetAttribute("h", glyph.h);
        element->SetAttribute("offsetX", points(glyph.ink.x_bearing - pad).c_str());
        element->SetAttribute("offsetY", points(font.ascent + glyph.ink.y_bearing - pad).c_str());
        // One outline width is added to the font's own advance, because the outlines of neighbours
        // spread towards each other.
        element->SetAttribute("advance",
                              points(glyph.ink.x_advance + definition.outlineWidth * kPixelsPerPoint).c_str());
        root->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    out[0].bytes = printer.CStr();
    return out;
}

// A character map: the characters side by side, each centred on its baseline in a cell of the same size.
std::vector<Output> buildCharMap(const FontSpec& definition, Diagnostics& diag) {
    std::vector<Output> out(1);
    out[0].path = definition.path + ".png";
    cairo_font_face_t* face = fontFace(definition.face, definition.place, diag);
    if (!face) return out;
    // Rounded to whole pixels before use, so character i starts exactly at i * cell. Ten
    // characters in cells of 64 pixels give a texture of 640 by 64, without gaps.
    const int cell = static_cast<int>(std::lround(definition.cell * kPixelsPerPoint));
    Surface texture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * static_cast<int>(definition.chars.size()), cell));
    Context cr(cairo_create(texture.get()));
    cairo_set_font_face(cr.get(), face);
    cairo_set_font_size(cr.get(), definition.size * kPixelsPerPoint);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    // The ascent sets the shared baseline so that characters 0.72 of it high are centred: with
    // cell 100 and ascent 50 they are 36 high, the baseline is at 68, and 32 pixels stay free
    // above and below.
    cairo_font_extents_t font{};
    cairo_font_extents(cr.get(), &font);
    // One baseline for all, so that the digits of a number line up.
    const double baseline = (cell + font.ascent * 0.72) / 2;
    for (std::size_t i = 0; i < definition.chars.size(); ++i) {
        const unsigned index = glyphIndex(face, definition.chars[i]);
        cairo_glyph_t probe{index, 0, 0};
        cairo_text_extents_t ink{};
        cairo_glyph_extents(cr.get(), &probe, 1, &ink);
        // Centres the advance, not the ink: for i 2, cell 64 and advance 30 the pen is at 128 + 17
        // = 145.
        const double penX = static_cast<double>(i) * cell + (cell - ink.x_advance) / 2;
        cairo_glyph_t placed{index, penX, baseline};
        cairo_glyph_path(cr.get(), &placed, 1);
        setColour(cr.get(), definition.outline);
        cairo_set_line_width(cr.get(), 2 * definition.outlineWidth * kPixelsPerPoint);
        cairo_stroke(cr.get());
        verticalGradient(cr.get(), baseline - font.ascent * 0.75, baseline, definition.top, definition.bottom);
        cairo_show_glyphs(cr.get(), &placed, 1);
    }
    cairo_surface_flush(texture.get());
    out[0].bytes = encodePng(texture.get());
    return out;
}

}  // namespace

void planBitmapFont(const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    FontSpec definition;
    definition.place = recipe.place;
    definition.path = recipe.name;
    Options options(recipe, diag);
    definition.face = options.text("face", "Lato-Bold.ttf");
    definition.size = options.number("size", 24);
    definition.outlineWidth = options.number("outlineWidth", 2);
    const std::string chars = options.text("chars", "0123456789");
    const std::string top = options.text("top", "ffe9a0"), bottom = options.text("bottom", "e8a030");
    const std::string outline = options.text("outline", "4a2600");
    definition.cell = options.number("cell", 0);
    options.finish();
    // The endings are appended below, so a dot anywhere in the path is refused.
    if (!definition.path.starts_with("Art/") || definition.path.find('.') != std::string::npos) {
        diag.error(recipe.place, "write font Art/<folder>/<name>, without an ending");
        return;
    }
    if (!parseColour(top, definition.top) || !parseColour(bottom, definition.bottom) ||
        !parseColour(outline, definition.outline)) {
        diag.error(recipe.place, "top, bottom and outline are colours rrggbb or rrggbbaa");
        return;
    }
    if (definition.size < 4 || definition.size > 128 || definition.outlineWidth < 0 || definition.outlineWidth > 8) {
        diag.error(recipe.place, "size is 4 to 128 points and outlineWidth 0 to 8");
        return;
    }
    definition.chars = decode(chars);
    if (definition.chars.empty()) {
        diag.error(recipe.place, "chars must be some UTF-8 text");
        return;
    }
    // The face is loaded during planning just to look up each character. Index 0 means the font
    // lacks it, and the builders draw whatever index they get without checking.
    cairo_font_face_t* face = fontFace(definition.face, recipe.place, diag);
    if (!face) return;
    for (char32_t cp : definition.chars)
        if (!glyphIndex(face, cp)) {
            diag.error(recipe.place, "the font {} has no glyph U+{:04X}", definition.face, static_cast<unsigned>(cp));
            return;
        }
    // As size is at least 4 by now, a cell that is not 0 is too: size 24 refuses cell 20 and
    // accepts 24.
    if (definition.cell < 0 || definition.cell > 128 || (definition.cell > 0 && definition.cell < definition.size)) {
        diag.error(recipe.place, "cell is 0 (a font) or 4 to 128 points, at least the size");
        return;
    }
    const std::string fnt = definition.path + ".fnt", png = definition.path + ".png";
    if (definition.cell > 0) {
        if (!catalogue.addFile(png, recipe.place, diag)) return;
        Hasher key;
        // The recipe text covers every setting, and the font's identity is added so that another
        // font behind the same face name changes the key.
        key.add(recipe.text);
        if (auto path = findFont(definition.face)) key.add(fontIdentity(*path));
        package.add({"fonts", recipe.place, {png}, key.value(), [definition](Diagnostics& buildDiag) {
                         return buildCharMap(definition, buildDiag);
                     }});
        return;
    }
    // Both names must be claimed before the entry is added; they are listed in the order buildFont
    // returns them.
    if (!catalogue.addFile(fnt, recipe.place, diag) || !catalogue.addFile(png, recipe.place, diag)) return;
    Hasher key;
    key.add(recipe.text);
    if (auto path = findFont(definition.face)) key.add(fontIdentity(*path));
    package.add({"fonts", recipe.place, {fnt, png}, key.value(), [definition](Diagnostics& buildDiag) {
                     // Captured by value, since the local definition is gone when the callback
                     // runs.
                     return buildFont(definition, buildDiag);
                 }});
}

}  // namespace pack

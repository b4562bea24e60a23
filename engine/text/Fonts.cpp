/*
 * Turns a font id and a character into an advance in points and a coverage image in the glyph
 * atlas. Characters are resolved to a face and a glyph on first use and remembered per font;
 * images are rasterised on demand and remembered by face, glyph, pixel size and outline. Font ids
 * and face indexes are positions in vectors that only grow until the registry is cleared, so both
 * survive the adding of fonts. Adding a font drops the remembered characters but keeps the images,
 * while a restart of the atlas drops the images but keeps the characters.
 */
#include "engine/text/Fonts.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_SIZES_H
#include FT_STROKER_H

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine::text {
namespace {

constexpr FontId kDefaultFontId = 0;
constexpr int kAsciiCount = 128;
constexpr long kFixedOne = 64;  // FreeType's 26.6 fixed point
constexpr long kMinPixelSize = 1 * kFixedOne;
constexpr long kMaxPixelSize = 256 * kFixedOne;
constexpr long kMaxOutline = 16 * kFixedOne;
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// Transparent hashing lets the alias map be searched with a string_view, without building a
// std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Which face draws a character for a font, and how far it moves the pen.
struct Resolved {
    // Tells an unused slot of the ASCII table from a character that was looked up and found in no
    // face, which is not searched for again.
    bool known = false;
    int face = -1;
    FT_UInt glyph = 0;
    float advance = 0;
};

struct Font {
    std::string alias;
    FontSpec definition;
    int face = -1;
    LineMetrics metrics;
    std::array<Resolved, kAsciiCount> ascii{};
    std::unordered_map<char32_t, Resolved> others;
};

// Fonts that share a face and come to the same pixel size share one image, as the alias is not
// part of the key. Both sizes are in 26.6 pixels, and an outline of 0 means the plain glyph.
struct GlyphKey {
    int face;
    FT_UInt glyph;
    long pixelSize;
    long outline;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        size_t h = std::hash<long long>{}(static_cast<long long>(k.face) << 32 | k.glyph);
        h ^= std::hash<long>{}(k.pixelSize * 1031 + k.outline) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

struct CachedGlyph {
    bool drawable = false;
    GlyphImage image;
};

}  // namespace

struct Fonts::Impl {
    struct Face {
        std::string key;
        Bytes bytes;  // FreeType reads the face from here for as long as it lives, unless it reads it from a file
        FT_Face face = nullptr;
        std::unordered_map<long, FT_Size> sizes;
        float unitsPerEm = 1;
    };

    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<Font> fonts;
    std::unordered_map<std::string, FontId, StringHash, std::equal_to<>> aliases;
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> glyphs;
    GlyphAtlas atlas;
    int atlasGeneration = 0;
    std::vector<uint8_t> scratch;

    Impl() {
        if (FT_Init_FreeType(&library) != 0) {
            log::error("rich text: FreeType could not start");
            library = nullptr;
        } else if (FT_Stroker_New(library, &stroker) != 0) {
            stroker = nullptr;
        }
        resetFonts();
    }

    ~Impl() {
        faces.clear();
        if (stroker) FT_Stroker_Done(stroker);
        if (library) FT_Done_FreeType(library);
    }

    // Each face is closed in FreeType before the bytes it reads are freed with its entry. The
    // default font is put back at once, without a face, so that id 0 is a valid index before any
    // file is loaded. The cached glyphs go too, because new faces will reuse the old face indexes.
    void resetFonts() {
        for (auto& face : faces) FT_Done_Face(face->face);
        faces.clear();
        fonts.clear();
        aliases.clear();
        fonts.push_back({std::string(kDefaultFont), {}, -1, {}, {}, {}});
        aliases.emplace(std::string(kDefaultFont), kDefaultFontId);
        glyphs.clear();
        atlas.clear();
        atlasGeneration = atlas.generation();
    }

    // Returns the index of the face, or -1. The key joins file and face index, as in "a.ttf#0", so
    // asking twice gives the same entry. An index stays good until resetFonts, and a face whose
    // alias was replaced still serves as a fallback in resolve.
    int loadFace(const std::string& file, int index) {
        std::string key = file + "#" + std::to_string(index);
        for (size_t i = 0; i < faces.size(); ++i) {
            if (faces[i]->key == key) return static_cast<int>(i);
        }
        if (!library) return -1;
        auto face = std::make_unique<Face>();
        face->key = std::move(key);
        FT_Error error = 0;
        // A font on disk is read as its glyphs are needed: a big fallback font need not sit in memory whole.
        if (const std::string path = Files::instance().diskPath(file); !path.empty()) {
            error = FT_New_Face(library, path.c_str(), index, &face->face);
        } else {
            auto bytes = Files::instance().read(file);
            if (!bytes || bytes->empty()) {
                log::warn("rich text: cannot read the font \"{}\"", file);
                return -1;
            }
            face->bytes = std::move(*bytes);
            error = FT_New_Memory_Face(library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), index,
                                       &face->face);
        }
        if (error != 0 || !FT_IS_SCALABLE(face->face)) {
            if (face->face) FT_Done_Face(face->face);
            log::warn("rich text: \"{}\" (face {}) is not a scalable font", file, index);
            return -1;
        }
        face->unitsPerEm = std::max<float>(1, face->face->units_per_EM);
        faces.push_back(std::move(face));
        return static_cast<int>(faces.size() - 1);
    }

    // FreeType gives the descender as a negative number; here it becomes a positive distance. With
    // 1000 units per em, an ascender of 800, a descender of -200, a height of 1200 and a size of
    // 20, the scale is 0.02 and the result is 16, 4 and 24. The line height is at least ascent
    // plus descent.
    LineMetrics metricsOf(int faceIndex, float size) const {
        if (faceIndex < 0) return {};
        const Face& face = *faces[faceIndex];
        float scale = size / face.unitsPerEm;
        float ascent = face.face->ascender * scale;
        float descent = -face.face->descender * scale;
        if (ascent <= 0) ascent = face.face->bbox.yMax * scale;
        if (descent < 0) descent = 0;
        float height = std::max(face.face->height * scale, ascent + descent);
        return {ascent, descent, height};
    }

    Resolved resolve(const Font& font, char32_t c) const {
        Resolved r{true, -1, 0, 0};
        auto tryFace = [&](int face) {
            if (face < 0 || r.face >= 0) return;
            if (FT_UInt glyph = FT_Get_Char_Index(faces[face]->face, c)) r.face = face, r.glyph = glyph;
        };
        // The font's own face, then the default one, then any other: a Latin face given a CJK character borrows it.
        tryFace(font.face);
        tryFace(fonts[kDefaultFontId].face);
        for (size_t i = 0; i < faces.size(); ++i) tryFace(static_cast<int>(i));
        // No face has the character, so glyph 0 of the font's own face, the missing-glyph shape,
        // stands in for it.
        if (r.face < 0) r.face = font.face >= 0 ? font.face : fonts[kDefaultFontId].face;
        if (r.face < 0) return r;
        FT_Fixed units = 0;
        // The unscaled advance is in font units, which keeps the layout independent of the
        // window's pixel scale: 500 units out of 1000 per em at size 14 give 7 points.
        if (FT_Get_Advance(faces[r.face]->face, r.glyph, FT_LOAD_NO_SCALE, &units) == 0) {
            r.advance = static_cast<float>(units) * font.definition.size / faces[r.face]->unitsPerEm;
        }
        return r;
    }

    // The reference leads into the font's own tables, so it must not be kept across createFont or
    // clear.
    const Resolved& resolved(FontId id, char32_t c) {
        Font& font = fonts[id];
        if (c < kAsciiCount) {
            Resolved& r = font.ascii[c];
            if (!r.known) r = resolve(font, c);
            return r;
        }
        auto it = font.others.find(c);
        if (it == font.others.end()) it = font.others.emplace(c, resolve(font, c)).first;
        return it->second;
    }

    // Each pixel size of a face keeps its own FT_Size, so going back to a size does not scale the
    // font anew. FT_Set_Char_Size works on the active size, hence the activation before it; at 72
    // dpi a point is a pixel, and the 26.6 pixel size goes in as it is.
    bool activateSize(Face& face, long pixelSize) {
        auto it = face.sizes.find(pixelSize);
        if (it == face.sizes.end()) {
            FT_Size size = nullptr;
            if (FT_New_Size(face.face, &size) != 0) return false;
            FT_Activate_Size(size);
            if (FT_Set_Char_Size(face.face, 0, pixelSize, 72, 72) != 0) {
                FT_Done_Size(size);
                return false;
            }
            it = face.sizes.emplace(pixelSize, size).first;
        }
        return FT_Activate_Size(it->second) == 0;
    }

    CachedGlyph rasterize(const GlyphKey& key) {
        CachedGlyph out;
        Face& face = *faces[key.face];
        if (!activateSize(face, key.pixelSize) || FT_Load_Glyph(face.face, key.glyph, kLoadFlags) != 0) return out;
        FT_GlyphSlot slot = face.face->glyph;
        if (key.outline > 0 && stroker && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The stroker works on a copy taken out of the slot. Its outside border, once filled,
            // is the letter grown by the outline's width, body included. Both conversions free the
            // glyph they replace when they succeed, so the one FT_Done_Glyph below serves success
            // and failure alike.
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(slot, &glyph) != 0) return out;
            FT_Stroker_Set(stroker, key.outline, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            if (FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0 &&
                FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
                auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                out = store(bitmap->bitmap, bitmap->left, bitmap->top);
            }
            FT_Done_Glyph(glyph);
            return out;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
        return store(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }

    CachedGlyph store(const FT_Bitmap& bitmap, int left, int top) {
        CachedGlyph out;
        int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
        if (width == 0 || rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
        const uint8_t* first = bitmap.buffer;
        // With a negative pitch the buffer begins with the bottom row. For a pitch of -8 and 3
        // rows the pointer moves 16 bytes ahead to the top row, and adding the pitch then steps
        // one row down.
        if (bitmap.pitch < 0) first -= static_cast<ptrdiff_t>(bitmap.pitch) * (rows - 1);
        auto region = atlas.add(width, rows, first, bitmap.pitch);
        if (!region) return out;
        out.drawable = true;
        out.image = {*region, static_cast<float>(left), static_cast<float>(top)};
        return out;
    }
};

Fonts& Fonts::instance() {
    static Fonts fonts;
    return fonts;
}

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

void Fonts::setLanguage(std::string_view tag) {
    if (tag == "EN" || tag == "CN") {
        language_ = std::string(tag);
    } else {
        log::warn("rich text: unknown language \"{}\", using EN", tag);
        language_ = "EN";
    }
}

bool Fonts::setDefaultFont(std::string_view file, float size, int faceIndex) {
    FontSpec definition;
    definition.file = std::string(file);
    definition.size = size;
    definition.faceIndex = faceIndex;
    return createFont(kDefaultFont, definition);
}

bool Fonts::createFont(std::string_view alias, const FontSpec& definition) {
    // The negated comparison refuses NaN along with zero and negative sizes.
    if (alias.empty() || !(definition.size > 0) || !std::isfinite(definition.size)) {
        log::warn("rich text: font \"{}\" needs a name and a size", alias);
        return false;
    }
    int face = impl_->loadFace(definition.file, definition.faceIndex);
    // Nothing has changed yet, so a failed load leaves the font already behind this alias in
    // place.
    if (face < 0) return false;
    Font font{std::string(alias), definition, face, impl_->metricsOf(face, definition.size), {}, {}};
    auto it = impl_->aliases.find(alias);
    if (it != impl_->aliases.end()) {
        // Replacing in place keeps the id, so callers that hold it get the new font.
        impl_->fonts[it->second] = std::move(font);
    } else {
        impl_->fonts.push_back(std::move(font));
        impl_->aliases.emplace(std::string(alias), static_cast<FontId>(impl_->fonts.size() - 1));
    }
    // A new face may supply characters that other fonts lacked.
    for (auto& f : impl_->fonts) {
        f.ascii = {};
        f.others.clear();
    }
    ++generation_;
    return true;
}

bool Fonts::hasFont(std::string_view alias) const {
    auto it = impl_->aliases.find(alias);
    return it != impl_->aliases.end() && impl_->fonts[it->second].face >= 0;
}

void Fonts::clear() {
    impl_->resetFonts();
    ++generation_;
}

FontId Fonts::find(std::string_view alias) const {
    auto it = impl_->aliases.find(alias);
    return it == impl_->aliases.end() ? kDefaultFontId : it->second;
}

// The id is not checked: it must have been given out since the last clear. The reference must not
// be kept while fonts are added, as the vector may move them.
const FontSpec& Fonts::definition(FontId font) const { return impl_->fonts[static_cast<size_t>(font)].definition; }

LineMetrics Fonts::lineMetrics(FontId font) const { return impl_->fonts[static_cast<size_t>(font)].metrics; }

float Fonts::advance(FontId font, char32_t c) { return impl_->resolved(font, c).advance; }

const GlyphImage* Fonts::glyph(FontId font, char32_t c, float pixelScale, float outlineWidth) {
    const Resolved& r = impl_->resolved(font, c);
    if (r.face < 0 || !(pixelScale > 0)) return nullptr;
    // A size of 14 points at a scale of 1.5 is 21 pixels, or 1344 in 26.6, and an outline of 1
    // point is 96. The clamps keep the size within 1 to 256 pixels and turn a negative outline
    // into none.
    auto fixed = [](float v) { return std::isfinite(v) ? std::lround(v * kFixedOne) : 0L; };
    GlyphKey key{r.face, r.glyph,
                 std::clamp(fixed(impl_->fonts[static_cast<size_t>(font)].definition.size * pixelScale), kMinPixelSize,
                            kMaxPixelSize),
                 std::clamp(fixed(outlineWidth * pixelScale), 0L, kMaxOutline)};
    // The atlas can also be cleared through atlas(), so the generations are compared before the
    // lookup; a stale entry would point at pixels that now belong to another glyph.
    if (impl_->atlasGeneration != impl_->atlas.generation()) {
        impl_->glyphs.clear();
        impl_->atlasGeneration = impl_->atlas.generation();
    }
    auto it = impl_->glyphs.find(key);
    if (it == impl_->glyphs.end()) {
        CachedGlyph glyph = impl_->rasterize(key);
        // Packing it may have started the atlas again; what the cache held is gone with it.
        if (impl_->atlasGeneration != impl_->atlas.generation()) {
            impl_->glyphs.clear();
            impl_->atlasGeneration = impl_->atlas.generation();
        }
        it = impl_->glyphs.emplace(key, glyph).first;
    }
    // The pointer leads into the cache and is good until the cache is emptied, which a later call
    // may do when the atlas restarts.
    return it->second.drawable ? &it->second.image : nullptr;
}

GlyphAtlas& Fonts::atlas() { return impl_->atlas; }

}  // namespace engine::text

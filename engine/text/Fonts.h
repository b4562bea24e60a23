#pragma once
// The font registry: fonts by alias over FreeType, the language tag, and the glyphs rasterised at the real pixel
// size of the window. Every alias that is not known falls back to "default".
#include "engine/base/Geometry.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Layout.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine::text {

inline constexpr std::string_view kDefaultFont = "default";

struct FontSpec {
    std::string file;  // a packaged name or an absolute path
    float size = 14;   // points
    Color4 fill{255, 255, 255, 255};
    int style = 0;          // accepted for the callers' sake; text is drawn plain
    float strokeWidth = 0;  // accepted as well, and not drawn: see outlineWidth
    Color4 strokeColor{0, 0, 0, 255};
    int faceIndex = 0;       // for font collections
    float pixelDensity = 1;  // accepted; glyphs follow the window's pixel scale instead
    float outlineWidth = 0;  // points; an outline under every glyph, for text over pictures
    Color4 outlineColor{0, 0, 0, 255};
};

// A glyph as the atlas holds it. The bearing places the image relative to the pen on the baseline, in pixels, y up.
struct GlyphImage {
    AtlasRegion region;
    float left = 0, top = 0;
};

class Fonts {
public:
    static Fonts& instance();
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // "EN" or "CN"; anything else is taken as "EN".
    void setLanguage(std::string_view tag);
    const std::string& language() const { return language_; }
    // The alias of a base name in the current language: "font" gives "fontEN".
    std::string aliasOf(std::string_view base) const { return std::string(base) + language_; }

    // The font behind "default" and every unknown alias. False (with a warning) when the file is unreadable.
    bool setDefaultFont(std::string_view file, float size = FontSpec{}.size, int faceIndex = 0);
    bool createFont(std::string_view alias, const FontSpec& definition);
    bool hasFont(std::string_view alias) const;
    void clear();  // forgets every font and glyph

    FontId find(std::string_view alias) const;
    const FontSpec& definition(FontId font) const;
    LineMetrics lineMetrics(FontId font) const;
    float advance(FontId font, char32_t c);

    // Rasterises on first use; null for a glyph that draws nothing (a space, a font that lacks it everywhere).
    const GlyphImage* glyph(FontId font, char32_t c, float pixelScale, float outlineWidth = 0);
    GlyphAtlas& atlas();

    // Changes whenever fonts are added or replaced, so that laid-out text can tell that it is stale.
    int generation() const { return generation_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string language_ = "EN";
    int generation_ = 0;
};

}  // namespace engine::text

#pragma once
// Shared by the rich-text tests: a metrics stand-in with round numbers, the fonts to test with, and a log catcher.
#include "engine/text/Layout.h"
#include "engine/text/Utf8.h"
#include "support/Package.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace texttest {

using namespace engine::text;

// Latin characters are 10 wide, CJK ones 20, a space 5; the font "big" doubles everything. Line heights 10 and 20.
// A picture named "WxH.png" is W by H points; any other name is missing.
class FakeMetrics : public LayoutMetrics {
public:
    static constexpr FontId kSmall = 0, kBig = 1;

    FontId font(std::string_view face) override { return face == "big" ? kBig : kSmall; }
    LineMetrics lineMetrics(FontId font) override {
        return font == kBig ? LineMetrics{16, 4, 20} : LineMetrics{8, 2, 10};
    }
    float advance(FontId font, char32_t c) override {
        float w = c == U' ' ? 5.f : isCjk(c) ? 20.f : 10.f;
        return font == kBig ? 2 * w : w;
    }
    engine::Color4 fillColor(FontId) override { return {255, 255, 255, 255}; }
    std::optional<engine::Size> objectSize(int, const ObjectSpec& source) override {
        const char* first = source.src.data();
        const char* last = first + source.src.size();
        int w = 0, h = 0;
        auto [x, e1] = std::from_chars(first, last, w);
        if (e1 != std::errc{} || x == last || *x != 'x') return std::nullopt;
        auto [rest, e2] = std::from_chars(x + 1, last, h);
        if (e2 != std::errc{} || std::string_view(rest, last - rest) != ".png") return std::nullopt;
        return engine::Size{float(w), float(h)};
    }
};

inline TextLayout lay(std::string_view markup, float wrapWidth = 0, LayoutOptions options = {}) {
    FakeMetrics metrics;
    options.wrapWidth = wrapWidth;
    TextLayout out;
    layoutDocument(parseMarkup(markup), metrics, options, out);
    return out;
}

// The drawn characters of a layout, line by line, joined by "|".
inline std::string drawnText(const TextLayout& layout) {
    std::string out;
    int line = 0;
    for (auto& g : layout.glyphs) {
        for (; line < g.line; ++line) out += '|';
        appendUtf8(out, g.c);
    }
    return out;
}

// The packaged font when the package has been built, else the system copy that the packager starts from.
inline std::string findFont(const char* packaged, std::initializer_list<const char*> systemPaths) {
    const std::string inPackage = testing_support::packageFolder() + "/" + packaged;
    if (std::filesystem::exists(inPackage)) return inPackage;
    for (const char* path : systemPaths) {
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

inline std::string latinFont() { return findFont("yuan.ttf", {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf"}); }

inline std::string cjkFont() { return findFont("yuanCN.ttf", {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}); }

}  // namespace texttest

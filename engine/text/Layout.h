#pragma once
// Lays out a parsed document: pure code over a metrics interface, so that it runs (and is tested) without a window.
// Positions are in points, measured from the top left corner of the text block with y growing downwards; the label
// turns them into node space.
#include "engine/text/Markup.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine::text {

using FontId = int;

struct LineMetrics {
    float ascent = 0;      // above the baseline
    float descent = 0;     // below the baseline, positive
    float lineHeight = 0;  // from one baseline to the next; at least ascent + descent
};

class LayoutMetrics {
public:
    virtual ~LayoutMetrics() = default;
    // An empty or unknown face gives the default font.
    virtual FontId font(std::string_view face) = 0;
    virtual LineMetrics lineMetrics(FontId font) = 0;
    virtual float advance(FontId font, char32_t c) = 0;
    virtual Color4 fillColor(FontId font) = 0;
    // The size of a picture or an embedded scene; none when it cannot be shown (it then takes no room).
    virtual std::optional<Size> objectSize(int object, const ObjectSpec& source) = 0;
};

struct LayoutOptions {
    float wrapWidth = 0;          // 0: lines break only where the markup breaks them
    std::string_view face;        // the font of text outside any font element, and of font elements without a face
    std::optional<Color4> color;  // the colour of text without one; none: the font's fill colour
    Align align = Align::Left;
    float lineSpacing = 0;  // added between two lines
    float margin = 0;       // around the whole text
};

struct PlacedGlyph {
    FontId font = 0;
    char32_t c = 0;
    float x = 0, baseline = 0;
    Color4 color;
    int line = 0;
};

struct PlacedObject {
    int object = 0;  // index into Document::objects
    Rect rect;
    int line = 0;
};

struct ButtonArea {
    int button = 0;  // index into Document::buttons
    Rect rect;
    int line = 0;
};

struct PlacedLine {
    float top = 0, height = 0;
    float width = 0;  // what the line holds, its paragraph's insets included
    Align align = Align::Left;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces are not listed
    std::vector<PlacedObject> objects;
    std::vector<ButtonArea> buttons;  // one rectangle for each stretch of a button on a line
    std::vector<PlacedLine> lines;
    Size size;  // the extent of the laid-out text, margins included

    void clear();
    // The button under a point of the block, or -1.
    int buttonAt(Vec2 point) const;
};

// Reuses the storage of `out`.
void layoutDocument(const Document& doc, LayoutMetrics& metrics, const LayoutOptions& options, TextLayout& out);

// How far a line moves right when its block is `extra` points wider than the laid-out text.
inline float alignmentShift(Align align, float extra) {
    return align == Align::Right ? extra : align == Align::Center ? extra / 2 : 0;
}

}  // namespace engine::text

#pragma once
// The rich-text markup, parsed into a flat list of spans. The parser is tolerant: it accepts any bytes, never fails,
// and leaves a balanced document (every opened paragraph and cell is closed, cells do not nest).
//
// Elements: font (face, color "#rrggbb" or "#rrggbbaa"), br, p (style "text-align:...; margin:Npx; padding:Npx"),
// img (src), td (width, height, valign, align), button (id, name, value, bgcolor), ccb (src, play, anim).
// Unknown elements are dropped and their content kept. "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&nbsp;" and
// numeric references are decoded; a bare "&" or ">" is text. A line feed in the text breaks the line, except the
// one that directly follows a paragraph opener.
#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

enum class Align : uint8_t { Left = 0, Center = 1, Right = 2 };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// What a font element sets; nested elements inherit what they do not set.
struct TextStyle {
    std::string face;             // a font alias; empty: the label's own font
    std::optional<Color4> color;  // none: the label's default colour
};

struct ButtonSpec {
    int id = 0;
    std::string name;
    std::string value;
    Color4 background{0, 0, 0, 0};
};

struct ParagraphSpec {
    std::optional<Align> align;  // none: the label's alignment
    float margin = 0;
    float padding = 0;
};

struct CellSpec {
    std::string width, height;  // kept as written; a cell is as wide as its content
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    std::optional<Align> align;
};

// A picture (img) or an embedded animated scene (ccb).
struct ObjectSpec {
    enum class Kind : uint8_t { Picture, Scene };
    Kind kind = Kind::Picture;
    std::string src;  // always a safe name inside the package
    std::string anim;
    std::string play;
};

struct Span {
    enum class Kind : uint8_t { Text, LineBreak, ParagraphOpen, ParagraphClose, CellOpen, CellClose, Object };
    Kind kind = Kind::Text;
    int style = 0;    // index into Document::styles: the style in effect
    int button = -1;  // index into Document::buttons, or -1 outside a button
    int detail = -1;  // ParagraphOpen: paragraphs; CellOpen: cells; Object: objects
    std::u32string text;
};

struct Document {
    std::vector<Span> spans;
    std::vector<TextStyle> styles{TextStyle{}};  // styles[0]: the label's defaults
    std::vector<ButtonSpec> buttons;
    std::vector<ParagraphSpec> paragraphs;
    std::vector<CellSpec> cells;
    std::vector<ObjectSpec> objects;

    void clear();  // keeps the storage for the next parse
};

void parseMarkup(std::string_view markup, Document& out);
Document parseMarkup(std::string_view markup);

// "#rrggbb", "#rrggbbaa" (the "#" may be left out); none when the text is not a colour.
std::optional<Color4> parseColor(std::string_view text);

}  // namespace engine::text

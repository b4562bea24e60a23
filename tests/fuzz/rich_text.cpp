// The rich-text markup: parsed, checked for the balanced document that the parser promises, and laid out over
// made-up metrics (no fonts needed) at a width and alignment that the input chooses.
//
// Input: one control byte (bits 0-5: the wrap width in steps of 8 points, 0 for none; bits 6-7: the alignment), then
// the markup.
#include "FuzzSupport.h"

#include "engine/res/Files.h"
#include "engine/text/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine::text;

// Two faces of different sizes, glyphs whose width depends on the character, and objects that are sometimes missing.
class Metrics : public LayoutMetrics {
public:
    // No face gives font 0, an even-length name 1 and an odd-length one 2, so "serif" is font 2.
    FontId font(std::string_view face) override { return face.empty() ? 0 : 1 + static_cast<int>(face.size() % 2); }
    // Fonts 0, 1 and 2 have sizes 12, 16 and 20, so lines that mix faces must cope with unequal
    // heights.
    LineMetrics lineMetrics(FontId font) override {
        const float size = 12.f + 4.f * static_cast<float>(font);
        return {size * 0.8f, size * 0.2f, size * 1.2f};
    }
    // Zero advances occur for ordinary characters too: 'B' is 66, a multiple of 11, and has no
    // width in font 0.
    float advance(FontId font, char32_t c) override {
        return c == U'\u200B' ? 0.f : static_cast<float>(c % 11 + 2 * font);
    }
    engine::Color4 fillColor(FontId) override { return {244, 236, 216, 255}; }
    // A source whose length is a multiple of three, the empty one included, counts as missing.
    // Five characters give a side of 20: a scene is 20 by 0, any other object 20 by 10.
    std::optional<engine::Size> objectSize(int, const ObjectSpec& source) override {
        if (source.src.size() % 3 == 0) return std::nullopt;
        const auto side = static_cast<float>(source.src.size() * 4);
        return engine::Size{side, source.kind == ObjectSpec::Kind::Scene ? 0.f : side / 2};
    }
};

bool finiteNonNegative(float v) { return std::isfinite(v) && v >= 0; }

void checkDocument(const Document& doc) {
    // The open containers: every close matches the innermost one, a paragraph never sits directly in another and a
    // cell never in another.
    std::vector<Span::Kind> open;
    // Searches the whole stack, because a paragraph may stand between an inner cell and the outer
    // one.
    const auto inCell = [&] { return std::find(open.begin(), open.end(), Span::Kind::CellOpen) != open.end(); };
    for (const Span& span : doc.spans) {
        FUZZ_CHECK(span.style >= 0 && static_cast<size_t>(span.style) < doc.styles.size());
        // -1 marks a span outside any button.
        FUZZ_CHECK(span.button >= -1 && span.button < static_cast<int>(doc.buttons.size()));
        switch (span.kind) {
            case Span::Kind::ParagraphOpen:
                FUZZ_CHECK(span.detail >= 0 && static_cast<size_t>(span.detail) < doc.paragraphs.size());
                // Looks at the innermost container only: a paragraph inside a cell inside a
                // paragraph is allowed.
                FUZZ_CHECK(open.empty() || open.back() != Span::Kind::ParagraphOpen);
                open.push_back(span.kind);
                break;
            case Span::Kind::CellOpen:
                FUZZ_CHECK(span.detail >= 0 && static_cast<size_t>(span.detail) < doc.cells.size());
                FUZZ_CHECK(!inCell());
                open.push_back(span.kind);
                break;
            case Span::Kind::ParagraphClose:
            case Span::Kind::CellClose:
                // Must come before back(), which is undefined on an empty vector.
                FUZZ_CHECK(!open.empty());
                FUZZ_CHECK(open.back() ==
                           (span.kind == Span::Kind::CellClose ? Span::Kind::CellOpen : Span::Kind::ParagraphOpen));
                open.pop_back();
                break;
            case Span::Kind::Object:
                FUZZ_CHECK(span.detail >= 0 && static_cast<size_t>(span.detail) < doc.objects.size());
                break;
            case Span::Kind::Text:
                FUZZ_CHECK(!span.text.empty());
                // Tabs and line feeds lie below 0x20, so neither may stay in a text span.
                for (char32_t c : span.text) FUZZ_CHECK(c >= 0x20 && c <= 0x10FFFF && c != 0x7F);
                break;
            case Span::Kind::LineBreak:
                break;
        }
    }
    // A container left open at the end of the markup would still be on the stack here.
    FUZZ_CHECK(open.empty());
    for (const ObjectSpec& object : doc.objects) FUZZ_CHECK(engine::Files::isSafePackageName(object.src));
}

void checkLayout(const Document& doc, const TextLayout& layout) {
    FUZZ_CHECK(finiteNonNegative(layout.size.width) && finiteNonNegative(layout.size.height));
    const auto lines = static_cast<int>(layout.lines.size());
    // With no lines the range is empty, so a single glyph or object then fails the check.
    for (const PlacedGlyph& glyph : layout.glyphs) {
        FUZZ_CHECK(glyph.line >= 0 && glyph.line < lines);
        FUZZ_CHECK(std::isfinite(glyph.x) && std::isfinite(glyph.baseline));
    }
    for (const PlacedObject& object : layout.objects) {
        FUZZ_CHECK(object.object >= 0 && static_cast<size_t>(object.object) < doc.objects.size());
        FUZZ_CHECK(object.line >= 0 && object.line < lines);
    }
    for (const ButtonArea& area : layout.buttons) {
        FUZZ_CHECK(area.button >= 0 && static_cast<size_t>(area.button) < doc.buttons.size());
        FUZZ_CHECK(area.line >= 0 && area.line < lines);
        const int hit = layout.buttonAt(
            {area.rect.origin.x + area.rect.size.width / 2, area.rect.origin.y + area.rect.size.height / 2});
        // Accepts any valid button or -1; the hit need not be the area's own button.
        FUZZ_CHECK(hit >= -1 && hit < static_cast<int>(doc.buttons.size()));
    }
    for (const PlacedLine& line : layout.lines) {
        // The top may be negative, unlike the height and width.
        FUZZ_CHECK(finiteNonNegative(line.height) && finiteNonNegative(line.width) && std::isfinite(line.top));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    fuzz::Input input(data, size);
    const uint8_t control = input.byte();
    const std::string_view markup = input.rest();

    Document doc;
    parseMarkup(markup, doc);
    checkDocument(doc);

    Metrics metrics;
    LayoutOptions options;
    options.wrapWidth = static_cast<float>((control & 0x3F) * 8);
    // Two bits give 0 to 3 and the remainder folds 3 onto 0, which keeps the value to three
    // alignments.
    options.align = static_cast<Align>((control >> 6) % 3);
    // Bit 7 also feeds the alignment, so the two are tied: 0x80 gives alignment 2 with "serif",
    // 0xC0 alignment 0 with "serif", and alignment 1 comes only with the empty face.
    options.face = control & 0x80 ? "serif" : "";
    options.lineSpacing = 2;
    options.margin = 4;
    TextLayout layout;
    layoutDocument(doc, metrics, options, layout);
    checkLayout(doc, layout);

    // Parsing and laying out again into the same storage gives the same result.
    const engine::Size first = layout.size;
    // Taken before the second pass, which overwrites both objects. Spans or glyphs left over from
    // the first pass would show up as larger counts.
    const size_t glyphs = layout.glyphs.size(), spans = doc.spans.size();
    parseMarkup(markup, doc);
    layoutDocument(doc, metrics, options, layout);
    FUZZ_CHECK(doc.spans.size() == spans && layout.glyphs.size() == glyphs);
    // Exact float comparison is meant: the same input through the same arithmetic must give
    // identical sizes.
    FUZZ_CHECK(layout.size.width == first.width && layout.size.height == first.height);
    return 0;
}

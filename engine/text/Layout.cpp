/*
 * Arranges a document's spans into placed glyphs, objects, button areas and lines. Each character,
 * object or cell becomes an atom on the pending line; when the next one does not fit, the line is
 * broken and finished, which turns its atoms into positions and moves down the page. A cell is
 * first laid out by a nested Layouter and then enters the line as a single box. Lines are placed
 * from the left edge and shifted to their alignment only at the end, when the widest one is known.
 */
#include "engine/text/Layout.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::text {
namespace {

// Rounding in the sums of advances must not push a line that exactly fits onto two.
constexpr float kFitTolerance = 0.01f;
// Stands for a picture or a cell in the break rules, as in the text it replaces.
constexpr char32_t kObjectCharacter = 0xFFFC;
// Nothing comes before: the block or paragraph has just begun, and no break is allowed ahead of
// its first atom.
constexpr char32_t kNoCharacter = 0;

float finite(float v) { return std::isfinite(v) ? v : 0.f; }

struct Atom {
    enum class Kind : uint8_t { Glyph, Space, Object, Cell };
    Kind kind = Kind::Glyph;
    bool breakBefore = false;  // a line may break before this atom
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    char32_t c = 0;
    FontId font = 0;
    int button = -1;
    int index = -1;  // Object: the document's object; Cell: the laid-out cell
    float advance = 0;
    float ascent = 0, descent = 0, lineHeight = 0;  // what sits on the baseline
    float boxHeight = 0;                            // a cell
    Color4 color;
};

// The order of the tests matters. A space allows a break after it whatever follows, except another
// space, while the no-break rules override the free breaks around CJK characters and objects. In
// "ab cd" the only break is before the c.
bool mayBreakBetween(char32_t before, char32_t after) {
    if (before == kNoCharacter || after == U' ') return false;
    if (before == U' ') return true;
    if (isNoBreakBefore(after) || isNoBreakAfter(before)) return false;
    return before == kObjectCharacter || after == kObjectCharacter || isCjk(before) || isCjk(after);
}

class Layouter {
public:
    Layouter(const Document& doc, LayoutMetrics& metrics, const LayoutOptions& options, TextLayout& out)
        : doc_(doc),
          metrics_(metrics),
          options_(options),
          out_(out),
          styleFonts_(doc.styles.size(), -1),
          styleColors_(doc.styles.size()) {
        margin_ = std::max(0.f, finite(options.margin));
        wrapping_ = options.wrapWidth > 0 && std::isfinite(options.wrapWidth);
        y_ = margin_;
    }

    // The style supplies a font before the first span is read. The last step shifts everything
    // placed in the output, so a Layouter runs only once.
    void run(size_t first, size_t last, int style) {
        font_ = fontOf(style);
        for (size_t i = first; i < last; ++i) {
            const Span& span = doc_.spans[i];
            font_ = fontOf(span.style);
            switch (span.kind) {
                case Span::Kind::Text:
                    addText(span);
                    break;
                case Span::Kind::LineBreak:
                    finishLine(true);
                    break;
                case Span::Kind::ParagraphOpen:
                    openParagraph(doc_.paragraphs[span.detail]);
                    break;
                case Span::Kind::ParagraphClose:
                    closeParagraph();
                    break;
                case Span::Kind::Object:
                    addObject(span);
                    break;
                case Span::Kind::CellOpen:
                    // Jumps to the closing span, as the nested Layouter has handled those in
                    // between.
                    i = addCell(i, last);
                    break;
                case Span::Kind::CellClose:
                    break;
            }
        }
        finishLine(false);
        align();
    }

private:
    // Looks each style up once; -1 marks one not yet asked for. The colour is stored along with
    // the font, so styleColors_ may be read only after this call. It comes from the style, else
    // from the options, else from the font's own fill.
    FontId fontOf(int style) {
        if (styleFonts_[style] < 0) {
            const TextStyle& s = doc_.styles[style];
            FontId font = metrics_.font(s.face.empty() ? options_.face : std::string_view(s.face));
            styleFonts_[style] = font;
            styleColors_[style] = s.color ? *s.color : options_.color ? *options_.color : metrics_.fillColor(font);
        }
        return styleFonts_[style];
    }

    // A wrap width of 200 with a margin of 10 and a paragraph inset of 5 leaves 170.
    float available() const {
        if (!wrapping_) return std::numeric_limits<float>::infinity();
        return options_.wrapWidth - 2 * margin_ - 2 * paragraphInset_;
    }

    void addText(const Span& span) {
        FontId font = fontOf(span.style);
        Color4 color = styleColors_[span.style];
        LineMetrics lm = metrics_.lineMetrics(font);
        for (char32_t c : span.text) {
            Atom atom;
            atom.kind = c == U' ' ? Atom::Kind::Space : Atom::Kind::Glyph;
            atom.c = c;
            atom.font = font;
            atom.color = color;
            atom.button = span.button;
            atom.advance = std::max(0.f, finite(metrics_.advance(font, c)));
            atom.ascent = lm.ascent, atom.descent = lm.descent, atom.lineHeight = lm.lineHeight;
            add(atom, c);
        }
    }

    void addObject(const Span& span) {
        auto size = metrics_.objectSize(span.detail, doc_.objects[span.detail]);
        if (!size) return;
        Atom atom;
        atom.kind = Atom::Kind::Object;
        atom.index = span.detail;
        atom.button = span.button;
        atom.advance = std::max(0.f, finite(size->width));
        atom.ascent = atom.lineHeight = std::max(0.f, finite(size->height));
        add(atom, kObjectCharacter);
    }

    // Lays out the cell's content as a block of its own; returns the index of its closing span.
    size_t addCell(size_t open, size_t last) {
        // The first closing span ends the cell; without one it runs to the end of the range.
        size_t close = open + 1;
        while (close < last && doc_.spans[close].kind != Span::Kind::CellClose) ++close;
        const Span& span = doc_.spans[open];
        const CellSpec& cell = doc_.cells[span.detail];
        LayoutOptions inner = options_;
        // A wrap width of 0 would mean no wrapping, so a cell with no room left gets a tiny
        // positive width instead.
        inner.wrapWidth = wrapping_ ? std::max(available(), kFitTolerance) : 0;
        inner.align = cell.align.value_or(Align::Left);
        inner.margin = 0;
        cells_.emplace_back();
        Layouter(doc_, metrics_, inner, cells_.back()).run(open + 1, close, span.style);
        Atom atom;
        atom.kind = Atom::Kind::Cell;
        atom.index = static_cast<int>(cells_.size() - 1);
        atom.button = span.button;
        atom.verticalAlign = cell.verticalAlign;
        atom.advance = cells_.back().size.width;
        atom.boxHeight = cells_.back().size.height;
        add(atom, kObjectCharacter);
        return close;
    }

    // previous_ carries over from span to span, so a change of style inside a word gives no break
    // opportunity. A space never starts a wrap. With room for 50 and atoms 10 wide, "abc def"
    // overflows at the e: the line ends before the d with a width of 30, and the d is carried
    // over. The test is repeated because the carried atoms may still leave no room for the new
    // one.
    void add(Atom atom, char32_t c) {
        atom.breakBefore = mayBreakBetween(previous_, c);
        previous_ = c;
        while (atom.kind != Atom::Kind::Space && !line_.empty() &&
               lineWidth_ + atom.advance > available() + kFitTolerance) {
            if (!breakLine(atom)) break;
        }
        line_.push_back(atom);
        lineWidth_ += atom.advance;
    }

    // Ends the line at its last break opportunity, or before `next` when it holds none; false when nothing can move.
    bool breakLine(const Atom& next) {
        size_t at = line_.size();
        if (!next.breakBefore) {
            // The scan stops at index 1, since a break before the first atom would leave the line
            // empty.
            for (size_t i = line_.size(); i-- > 1;) {
                if (line_[i].breakBefore) {
                    at = i;
                    break;
                }
            }
        }
        // The break falls right before the new atom, because it is allowed there or for want of
        // another place, which cuts a long word. A line of nothing but spaces is not ended here:
        // the atom joins them, however wide it is.
        if (at == line_.size()) {
            bool anyContent =
                std::any_of(line_.begin(), line_.end(), [](const Atom& a) { return a.kind != Atom::Kind::Space; });
            if (!anyContent) return false;
        }
        // finishLine reads lineWidth_ and empties line_, so the carried atoms are set aside and
        // the width is summed anew before the call.
        carry_.assign(line_.begin() + static_cast<std::ptrdiff_t>(at), line_.end());
        line_.resize(at);
        // The ended line is as wide as what stays on it: the carried start of a word counts on the next line only.
        lineWidth_ = 0;
        for (auto& a : line_) lineWidth_ += a.advance;
        finishLine(false, true);
        line_.swap(carry_);
        lineWidth_ = 0;
        for (auto& a : line_) lineWidth_ += a.advance;
        return true;
    }

    void openParagraph(const ParagraphSpec& paragraph) {
        // The pending line must be finished before the inset and the alignment change, as it still
        // belongs to what came before.
        finishLine(false);
        paragraphInset_ = std::max(0.f, paragraph.margin + paragraph.padding);
        paragraphAlign_ = paragraph.align.value_or(options_.align);
        inParagraph_ = true;
        paragraphHasLines_ = false;
        previous_ = kNoCharacter;
    }

    void closeParagraph() {
        finishLine(false);
        // The top inset is added with the paragraph's first line and the bottom one here, so a
        // paragraph without lines takes no height.
        if (inParagraph_ && paragraphHasLines_) y_ += paragraphInset_;
        inParagraph_ = false;
        paragraphInset_ = 0;
        previous_ = kNoCharacter;
    }

    // `forced`: a break in the markup, which ends even an empty line. A wrapped line leaves its last spaces hanging
    // outside its width; a line that the markup ends keeps them.
    void finishLine(bool forced, bool wrapped = false) {
        if (line_.empty() && !forced) return;
        float width = lineWidth_;
        if (wrapped) {
            for (size_t i = line_.size(); i-- > 0 && line_[i].kind == Atom::Kind::Space;) width -= line_[i].advance;
        }

        float ascent = 0, descent = 0, textHeight = 0, cellHeight = 0;
        bool anyText = false;
        for (auto& a : line_) {
            if (a.kind == Atom::Kind::Cell) {
                cellHeight = std::max(cellHeight, a.boxHeight);
                continue;
            }
            anyText = true;
            ascent = std::max(ascent, a.ascent);
            descent = std::max(descent, a.descent);
            textHeight = std::max(textHeight, a.lineHeight);
        }
        if (line_.empty()) {
            // An empty line is as high as text in the font of the span being read, so a break's
            // own style sets its height.
            LineMetrics lm = metrics_.lineMetrics(font_);
            ascent = lm.ascent, descent = lm.descent, textHeight = lm.lineHeight;
            anyText = true;
        }
        if (anyText) textHeight = std::max(textHeight, ascent + descent);
        float height = std::max(textHeight, cellHeight);

        int lineIndex = static_cast<int>(out_.lines.size());
        if (lineIndex > 0) y_ += std::max(0.f, finite(options_.lineSpacing));
        if (inParagraph_ && !paragraphHasLines_) y_ += paragraphInset_;
        if (inParagraph_) paragraphHasLines_ = true;
        float top = y_;
        // The text is centred in a line that a cell makes taller, and ascent plus descent are
        // centred in the text height. With ascent 12, descent 4, line height 20 and a cell of 40,
        // the baseline is 10 + 2 + 12 = 24 below the top.
        float baseline = top + (height - textHeight) / 2 + (textHeight - ascent - descent) / 2 + ascent;

        float x = margin_ + paragraphInset_;
        int button = -1;
        float buttonStart = 0;
        // Neighbouring atoms of one button share an area as high as the line; a button that wraps
        // gets an area on each of its lines.
        auto closeButton = [&](float end) {
            if (button >= 0)
                out_.buttons.push_back({button, {{buttonStart, top}, {end - buttonStart, height}}, lineIndex});
        };
        for (auto& a : line_) {
            if (a.button != button) {
                closeButton(x);
                button = a.button;
                buttonStart = x;
            }
            switch (a.kind) {
                case Atom::Kind::Glyph:
                    out_.glyphs.push_back({a.font, a.c, x, baseline, a.color, lineIndex});
                    break;
                case Atom::Kind::Space:
                    break;
                case Atom::Kind::Object:
                    out_.objects.push_back({a.index, {{x, baseline - a.ascent}, {a.advance, a.ascent}}, lineIndex});
                    break;
                case Atom::Kind::Cell:
                    placeCell(a, x, top, height, lineIndex);
                    break;
            }
            x += a.advance;
        }
        closeButton(x);

        out_.lines.push_back(
            {top, height, width + 2 * paragraphInset_, inParagraph_ ? paragraphAlign_ : options_.align});
        y_ = top + height;
        line_.clear();
        lineWidth_ = 0;
    }

    // Moves the cell's content from its own origin to its place in the line. It takes the number
    // of the outer line, so that align shifts it along with that line.
    void placeCell(const Atom& a, float x, float top, float height, int line) {
        const TextLayout& cell = cells_[a.index];
        float y = top;
        if (a.verticalAlign == VerticalAlign::Middle) y += (height - a.boxHeight) / 2;
        if (a.verticalAlign == VerticalAlign::Bottom) y += height - a.boxHeight;
        for (auto g : cell.glyphs) {
            g.x += x, g.baseline += y, g.line = line;
            out_.glyphs.push_back(g);
        }
        for (auto o : cell.objects) {
            o.rect.origin = o.rect.origin + Vec2{x, y}, o.line = line;
            out_.objects.push_back(o);
        }
        for (auto b : cell.buttons) {
            b.rect.origin = b.rect.origin + Vec2{x, y}, b.line = line;
            out_.buttons.push_back(b);
        }
    }

    // Lines are aligned within the widest one, which is the width of the block.
    void align() {
        float inner = 0;
        for (auto& line : out_.lines) inner = std::max(inner, line.width);
        auto shift = [&](int line) {
            const PlacedLine& l = out_.lines[line];
            return alignmentShift(l.align, inner - l.width);
        };
        // The shifts depend on each line's own width, so they are applied before those widths are
        // overwritten below.
        for (auto& g : out_.glyphs) g.x += shift(g.line);
        for (auto& o : out_.objects) o.rect.origin.x += shift(o.line);
        for (auto& b : out_.buttons) b.rect.origin.x += shift(b.line);
        for (auto& line : out_.lines) line.width = inner;  // now the width each line is aligned in
        // Without lines the block has no size, not even its margins.
        if (out_.lines.empty()) {
            out_.size = {};
        } else {
            out_.size = {inner + 2 * margin_, y_ + margin_};
        }
    }

    const Document& doc_;
    LayoutMetrics& metrics_;
    const LayoutOptions& options_;
    TextLayout& out_;
    std::vector<FontId> styleFonts_;
    std::vector<Color4> styleColors_;
    std::vector<TextLayout> cells_;
    std::vector<Atom> line_, carry_;
    float lineWidth_ = 0;
    float margin_ = 0;
    float y_ = 0;
    bool wrapping_ = false;
    bool inParagraph_ = false;
    bool paragraphHasLines_ = false;
    float paragraphInset_ = 0;
    Align paragraphAlign_ = Align::Left;
    FontId font_ = 0;
    char32_t previous_ = kNoCharacter;
};

}  // namespace

void TextLayout::clear() {
    glyphs.clear();
    objects.clear();
    buttons.clear();
    lines.clear();
    size = {};
}

// The areas of buttons inside a cell are added before that of a button around the cell, so the
// first hit is the inner one. The result is -1 where there is no button.
int TextLayout::buttonAt(Vec2 point) const {
    for (auto& area : buttons) {
        if (area.rect.contains(point)) return area.button;
    }
    return -1;
}

// Style 0 is the starting style and must exist even in a document without spans, as run looks it
// up first.
void layoutDocument(const Document& doc, LayoutMetrics& metrics, const LayoutOptions& options, TextLayout& out) {
    out.clear();
    Layouter(doc, metrics, options, out).run(0, doc.spans.size(), 0);
}

}  // namespace engine::text

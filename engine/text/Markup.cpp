/*
 * Turns markup bytes into a flat span list in one forward pass, with no tree in between. At each
 * position the parser tries a tag, then an entity, then a line feed, and whatever reads as none of
 * these becomes one character of text. Open fonts, open containers and the current button are the
 * parser's running state, and each new span is stamped with the style and button in effect.
 * Details go into the document's tables first and the span then carries their index. Containers
 * still open at the end are closed, which is what keeps the list balanced.
 */
#include "engine/text/Markup.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/text/Utf8.h"

#include <charconv>
#include <utility>

namespace engine::text {
namespace {

// Deeper font nesting than this reuses the innermost style: no real text nests so deep, and a hostile one must not
// grow the style table without bound.
constexpr size_t kMaxStyleDepth = 64;
// Counts what stands between "&" and ";". The longest numeric forms that fit are nine decimal
// digits or eight hex digits, so the number read below cannot overflow 32 bits.
constexpr size_t kMaxEntityLength = 10;
constexpr int kMaxTagNameLength = 16;

// These helpers know ASCII only and ignore the locale. Bytes of a multi-byte UTF-8 character
// therefore never count as a space or a letter, and cannot end a name by accident.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isAlpha(c) || (c >= '0' && c <= '9'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The result is a view into the same storage as the argument, so it must not outlive the string it
// was cut from.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "&name;" or "&#NNN;" / "&#xHH;" at `pos` (which holds the "&"). Moves `pos` past it on success.
std::optional<char32_t> parseEntity(std::string_view s, size_t& pos) {
    size_t end = s.find(';', pos + 1);
    // A missing ";", a name that is too long and an empty "&;" all leave `pos` alone, and the
    // callers then take the "&" as an ordinary character.
    if (end == std::string_view::npos || end - pos - 1 > kMaxEntityLength || end == pos + 1) return std::nullopt;
    std::string_view name = s.substr(pos + 1, end - pos - 1);
    std::optional<char32_t> c;
    if (name.front() == '#') {
        std::string_view digits = name.substr(1);
        int base = 10;
        if (!digits.empty() && lower(digits.front()) == 'x') base = 16, digits.remove_prefix(1);
        uint32_t value = 0;
        auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        // The whole rest of the name has to be digits: "&#65;" gives "A", while "&#65x;" and
        // "&#x;" stay text.
        if (digits.empty() || error != std::errc{} || rest != digits.data() + digits.size()) return std::nullopt;
        // A well-formed number that is no character (zero, a surrogate such as "&#xD800;", or
        // beyond 0x10FFFF) is consumed and replaced, not left as text. This keeps such values out
        // of the spans and out of the UTF-8 encoder.
        bool valid = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        c = valid ? static_cast<char32_t>(value) : kReplacementCharacter;
    } else {
        static constexpr std::pair<std::string_view, char32_t> kNames[] = {
            {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}};
        for (auto& [entity, value] : kNames) {
            if (equalsIgnoringCase(name, entity)) c = value;
        }
    }
    if (c) pos = end + 1;
    return c;
}

std::string decodeAttribute(std::string_view raw) {
    std::string out;
    // Decoding cannot make the value longer: the shortest entity takes four bytes, and a character
    // takes at most four in UTF-8.
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] == '&') {
            if (auto c = parseEntity(raw, i)) {
                appendUtf8(out, *c);
                continue;
            }
        }
        out.push_back(raw[i++]);
    }
    return out;
}

// The name is a view into the markup; the value is a string of its own, because decoding its
// entities can change it.
struct Attribute {
    std::string_view name;
    std::string value;
};

struct Tag {
    std::string_view name;
    bool closing = false;
    std::vector<Attribute> attributes;

    const std::string* find(std::string_view attribute) const {
        // When an attribute is repeated the first one wins. The pointer holds until the tag is
        // parsed into again.
        for (auto& a : attributes) {
            if (equalsIgnoringCase(a.name, attribute)) return &a.value;
        }
        return nullptr;
    }
};

// A tag at `pos` (which holds the "<"). Anything that does not read as a whole tag is left to be shown as text.
bool parseTag(std::string_view s, size_t& pos, Tag& tag) {
    // Works on a copy of the position and writes `pos` back only at the end, so a failure consumes
    // nothing. The fields of `tag` may already be overwritten by then and mean nothing after a
    // false result.
    size_t i = pos + 1;
    tag.closing = i < s.size() && s[i] == '/';
    if (tag.closing) ++i;
    size_t nameStart = i;
    // A letter must follow "<" or "</" at once, which is why "a < b" and "<3" remain text.
    if (i >= s.size() || !isAlpha(s[i])) return false;
    while (i < s.size() && isAlnum(s[i])) ++i;
    if (i - nameStart > kMaxTagNameLength) return false;
    tag.name = s.substr(nameStart, i - nameStart);
    tag.attributes.clear();
    while (true) {
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) return false;
        if (s[i] == '>') break;
        // A slash is skipped wherever an attribute could start, so "<br/>" reads like "<br>". It
        // does not close the element: "<p/>" opens a paragraph just as "<p>" does.
        if (s[i] == '/') {
            ++i;
            continue;
        }
        size_t attributeStart = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
        std::string_view name = s.substr(attributeStart, i - attributeStart);
        while (i < s.size() && isSpace(s[i])) ++i;
        std::string_view raw;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && isSpace(s[i])) ++i;
            if (i >= s.size()) return false;
            if (s[i] == '"' || s[i] == '\'') {
                // The search runs to the same kind of quote, so a ">" or the other quote inside
                // the value is part of it. Without a closing quote the whole tag is refused.
                size_t close = s.find(s[i], i + 1);
                if (close == std::string_view::npos) return false;
                raw = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t valueStart = i;
                while (i < s.size() && !isSpace(s[i]) && s[i] != '>') ++i;
                raw = s.substr(valueStart, i - valueStart);
            }
        }
        // The name is empty when a stray "=" comes first; its value is read and dropped. Stepping
        // over that "=" is also what keeps the loop moving.
        if (!name.empty()) tag.attributes.push_back({name, decodeAttribute(raw)});
    }
    pos = i + 1;
    return true;
}

std::optional<Align> parseAlign(std::string_view text) {
    text = trim(text);
    if (equalsIgnoringCase(text, "left")) return Align::Left;
    if (equalsIgnoringCase(text, "center") || equalsIgnoringCase(text, "centre") || equalsIgnoringCase(text, "middle"))
        return Align::Center;
    if (equalsIgnoringCase(text, "right")) return Align::Right;
    return std::nullopt;
}

// "3px", "3", " 3 px": the leading number, in points. Anything else is 0.
float parseLength(std::string_view text) {
    text = trim(text);
    float value = 0;
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The comparison is negated so that it also catches NaN, which from_chars accepts; infinity
    // fails the upper bound. A length over 1000 becomes 0 and is not clamped.
    if (error != std::errc{} || !(value >= 0) || value > 1000) return 0;
    return value;
}

ParagraphSpec parseParagraph(const Tag& tag) {
    ParagraphSpec result;
    // Read before the style, whose text-align overrides it: align="left" with "text-align:right"
    // gives right. A text-align that cannot be read leaves the earlier value, and of repeated
    // declarations the last readable one counts.
    if (auto* align = tag.find("align")) result.align = parseAlign(*align);
    if (auto* style = tag.find("style")) {
        std::string_view rest = *style;
        while (!rest.empty()) {
            size_t end = rest.find(';');
            std::string_view declaration = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            size_t colon = declaration.find(':');
            // A piece without a colon is skipped, such as the blank one after a final ";". `rest`
            // has already moved on, so the loop still ends.
            if (colon == std::string_view::npos) continue;
            std::string_view property = trim(declaration.substr(0, colon));
            std::string_view value = declaration.substr(colon + 1);
            if (equalsIgnoringCase(property, "text-align")) {
                if (auto align = parseAlign(value)) result.align = align;
            } else if (equalsIgnoringCase(property, "margin")) {
                result.margin = parseLength(value);
            } else if (equalsIgnoringCase(property, "padding")) {
                result.padding = parseLength(value);
            }
        }
    }
    return result;
}

CellSpec parseCell(const Tag& tag) {
    CellSpec result;
    if (auto* width = tag.find("width")) result.width = *width;
    if (auto* height = tag.find("height")) result.height = *height;
    if (auto* align = tag.find("align")) result.align = parseAlign(*align);
    if (auto* valign = tag.find("valign")) {
        std::string_view v = trim(*valign);
        // Values other than these two keep the default, the middle.
        if (equalsIgnoringCase(v, "top")) result.verticalAlign = VerticalAlign::Top;
        if (equalsIgnoringCase(v, "bottom")) result.verticalAlign = VerticalAlign::Bottom;
    }
    return result;
}

int parseInt(std::string_view text) {
    text = trim(text);
    int value = 0;
    // The result of the conversion is not checked because failure leaves the 0 in place: "abc" and
    // a number too large for int both give 0, while "12abc" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class Parser {
public:
    Parser(std::string_view markup, Document& out) : s_(markup), doc_(out) {}

    void run() {
        // The bottom entry is the label's own style. It needs styles[0] to exist, which
        // Document::clear() sees to, and closeFont() does not pop it, so style() has something to
        // return throughout.
        styles_.push_back(0);
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            // A refused tag leaves `pos_` on the "<", which then falls through to the last line
            // and is shown as a character. Scanning resumes right after it, so a real tag further
            // on is still found.
            if (c == '<' && readTag()) continue;
            if (c == '&') {
                if (auto entity = parseEntity(s_, pos_)) {
                    addChar(*entity);
                    continue;
                }
            }
            // Breaks the line only for a line feed in the markup itself. One written as "&#10;"
            // goes through addChar(), which drops it as a control character.
            if (c == '\n') {
                ++pos_;
                lineBreak();
                continue;
            }
            addChar(decodeNext(s_, pos_));
        }
        closeContainersDownTo(0);
    }

private:
    enum class Container : uint8_t { Paragraph, Cell };

    int style() const { return styles_.back(); }

    void addChar(char32_t c) {
        // Dropping the carriage return makes "\r\n" break a line once, by its line feed.
        if (c == U'\r') return;
        if (c == U'\t') c = U' ';
        if (c < 0x20 || c == 0x7F) return;  // other control characters draw nothing
        auto& spans = doc_.spans;
        // Text joins the last span while style and button stay the same, so a comment or an
        // unknown element in the middle of a word does not split it. Styles are compared by index:
        // two font elements with equal settings still give two spans.
        if (spans.empty() || spans.back().kind != Span::Kind::Text || spans.back().style != style() ||
            spans.back().button != button_) {
            spans.push_back({Span::Kind::Text, style(), button_, -1, {}});
        }
        spans.back().text.push_back(c);
    }

    void add(Span::Kind kind, int detail = -1) { doc_.spans.push_back({kind, style(), button_, detail, {}}); }

    void lineBreak() { add(Span::Kind::LineBreak); }

    bool readTag() {
        size_t start = pos_;
        // Tried before parseTag(), which would refuse the "!". A comment without an end is not a
        // comment, and its "<" is shown.
        if (s_.compare(pos_, 4, "<!--") == 0) {
            size_t end = s_.find("-->", pos_ + 4);
            if (end == std::string_view::npos) return false;
            pos_ = end + 3;
            return true;
        }
        if (!parseTag(s_, pos_, tag_)) {
            pos_ = start;
            return false;
        }
        std::string_view name = tag_.name;
        // A whole tag that matches no branch is swallowed while its content goes on as text. The
        // br branch does not look at `closing`, so "</br>" breaks the line too.
        if (equalsIgnoringCase(name, "font")) {
            tag_.closing ? closeFont() : openFont();
        } else if (equalsIgnoringCase(name, "br")) {
            lineBreak();
        } else if (equalsIgnoringCase(name, "p")) {
            tag_.closing ? closeParagraph() : openParagraph();
        } else if (equalsIgnoringCase(name, "td")) {
            tag_.closing ? closeCell() : openCell();
        } else if (equalsIgnoringCase(name, "button")) {
            tag_.closing ? void(button_ = -1) : openButton();
        } else if (equalsIgnoringCase(name, "img") && !tag_.closing) {
            addObject(ObjectSpec::Kind::Picture);
        } else if (equalsIgnoringCase(name, "ccb") && !tag_.closing) {
            addObject(ObjectSpec::Kind::Scene);
        }
        return true;
    }

    void openFont() {
        if (styles_.size() >= kMaxStyleDepth) {
            // Repeats the index in place of adding a style, so that each closing tag still has an
            // entry of its own to pop and the outer styles come back at the right places.
            styles_.push_back(style());
            return;
        }
        // A copy, since the push_back below may move the table. Starting from the style in effect
        // is what makes nested elements inherit; an unreadable colour keeps the inherited one.
        TextStyle next = doc_.styles[style()];
        if (auto* face = tag_.find("face")) next.face = std::string(trim(*face));
        if (auto* color = tag_.find("color")) {
            if (auto parsed = parseColor(*color)) next.color = parsed;
        }
        doc_.styles.push_back(std::move(next));
        styles_.push_back(static_cast<int>(doc_.styles.size() - 1));
    }

    void closeFont() {
        // A closing tag without an opener is ignored.
        if (styles_.size() > 1) styles_.pop_back();
    }

    // Paragraphs do not nest: a new one closes the open one (inside the same cell).
    void openParagraph() {
        // Looking at the innermost container is enough. With a paragraph, a cell and a paragraph
        // open, in that order, the inner paragraph is closed and the outer one stays open around
        // the cell.
        if (!containers_.empty() && containers_.back() == Container::Paragraph)
            closeContainersDownTo(containers_.size() - 1);
        doc_.paragraphs.push_back(parseParagraph(tag_));
        add(Span::Kind::ParagraphOpen, static_cast<int>(doc_.paragraphs.size() - 1));
        containers_.push_back(Container::Paragraph);
        // The line feed that follows the opener only makes the markup readable.
        if (s_.compare(pos_, 2, "\r\n") == 0)
            pos_ += 2;
        else if (pos_ < s_.size() && s_[pos_] == '\n')
            ++pos_;
    }

    void closeParagraph() {
        for (size_t i = containers_.size(); i-- > 0;) {
            if (containers_[i] == Container::Cell) return;  // a paragraph outside the cell stays open
            if (containers_[i] == Container::Paragraph) return closeContainersDownTo(i);
        }
    }

    // Cells do not nest: a new one closes the open one and whatever was opened inside it.
    void openCell() {
        // A paragraph opened outside the old cell is not touched, so two cells in a row can share
        // it.
        closeCell();
        doc_.cells.push_back(parseCell(tag_));
        add(Span::Kind::CellOpen, static_cast<int>(doc_.cells.size() - 1));
        containers_.push_back(Container::Cell);
    }

    void closeCell() {
        for (size_t i = containers_.size(); i-- > 0;) {
            // Paragraphs opened inside the cell are closed with it. Without an open cell the loop
            // finds nothing, and a stray "</td>" has no effect.
            if (containers_[i] == Container::Cell) return closeContainersDownTo(i);
        }
    }

    void closeContainersDownTo(size_t depth) {
        // Goes from the innermost outwards, so that the closing spans mirror the opening ones.
        while (containers_.size() > depth) {
            add(containers_.back() == Container::Cell ? Span::Kind::CellClose : Span::Kind::ParagraphClose);
            containers_.pop_back();
        }
    }

    // A button produces no span of its own; it marks the spans added until it is closed. Buttons
    // do not nest: a second opener takes over, and the closing tag then ends both.
    void openButton() {
        ButtonSpec result;
        if (auto* id = tag_.find("id")) result.id = parseInt(*id);
        if (auto* name = tag_.find("name")) result.name = *name;
        if (auto* value = tag_.find("value")) result.value = *value;
        if (auto* color = tag_.find("bgcolor")) result.background = parseColor(*color).value_or(Color4{0, 0, 0, 0});
        doc_.buttons.push_back(std::move(result));
        button_ = static_cast<int>(doc_.buttons.size() - 1);
    }

    void addObject(ObjectSpec::Kind kind) {
        const std::string* src = tag_.find("src");
        if (!src || src->empty()) return;
        // Checked before anything is stored, so a refused name reaches neither the objects nor the
        // spans and the text runs on as if the element were absent.
        if (!Files::isSafePackageName(*src)) {
            log::warn("rich text: refused \"{}\", which is not a file of the package", *src);
            return;
        }
        ObjectSpec result{kind, *src, {}, {}};
        if (auto* anim = tag_.find("anim")) result.anim = *anim;
        if (auto* play = tag_.find("play")) result.play = *play;
        doc_.objects.push_back(std::move(result));
        add(Span::Kind::Object, static_cast<int>(doc_.objects.size() - 1));
    }

    std::string_view s_;
    Document& doc_;
    size_t pos_ = 0;
    Tag tag_;
    std::vector<int> styles_;
    std::vector<Container> containers_;
    int button_ = -1;
};

}  // namespace

// Sizing the styles to one and resetting that entry restores the label's defaults even when the
// table was empty.
void Document::clear() {
    spans.clear();
    styles.resize(1);
    styles[0] = {};
    buttons.clear();
    paragraphs.clear();
    cells.clear();
    objects.clear();
}

void parseMarkup(std::string_view markup, Document& out) {
    // Clears before reading, so `markup` must not point into a string that `out` holds.
    out.clear();
    Parser(markup, out).run();
}

Document parseMarkup(std::string_view markup) {
    Document doc;
    parseMarkup(markup, doc);
    return doc;
}

std::optional<Color4> parseColor(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Besides the format, this guarantees an even number of digits, which the pairwise reading
    // below relies on.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "#ff8000" gives 255, 8 * 16 + 0 = 128 and 0, with the alpha left at 255. Eight digits
        // overwrite the alpha as well.
        bytes[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    return Color4{bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace engine::text

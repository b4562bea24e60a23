/*
 * Loads glyph tables from XML and turns strings into textured rectangles. A new text is decoded,
 * handed to the subclass's placing method, and the resulting rectangles and size are stored;
 * drawing then just repeats them. Placing needs the font or picture to be set already, so a change
 * of font has to lay the text out again. Loaded fonts are shared through one cache that keeps them
 * alive until it is cleared.
 */
#include "engine/widgets/BitmapLabel.h"

#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Values.h"

#include <tinyxml2.h>

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Invalid bytes become U+FFFD, one each, so that broken text shows where it breaks.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The leading bits give the length: 0xC3 shifted by 5 is 6, so two bytes follow the 110
        // pattern. A continuation byte or one from 0xF8 up gets 0 and counts as invalid.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // Settled before the loop, so that no byte past the end is read.
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // The partly built value is dropped and only one byte skipped, so the bytes after it
            // are tried again as leads.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(length);
    }
    return out;
}

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::map<std::string, Ref<BitmapFont>, std::less<>>& fonts() {
    static std::map<std::string, Ref<BitmapFont>, std::less<>> cache;
    return cache;
}

}  // namespace

// ---- fonts

Ref<BitmapFont> BitmapFont::load(const std::string& file) {
    // Only complete fonts get into the cache; a file that failed is read, and reported, again on
    // the next call.
    if (auto found = fonts().find(file); found != fonts().end()) return found->second;
    auto text = Files::instance().readText(file);
    if (!text) {
        log::warn("{}: no such bitmap font", file);
        return nullptr;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
        log::warn("{}:{}: {}", file, document.ErrorLineNum(), xml::describeError(document));
        return nullptr;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("font");
    if (!root) {
        log::warn("{}: not a bitmap font (no <font>)", file);
        return nullptr;
    }
    Ref<BitmapFont> font = make<BitmapFont>();
    font->file_ = file;
    xml::Attributes head(*root);
    std::string picture = head.required("texture");
    font->lineHeight_ = head.number("lineHeight");
    font->base_ = head.number("base");
    if (!head.ok()) {
        log::warn("{}:{}: {}", file, head.line(), head.fault());
        return nullptr;
    }
    // The picture's path is relative to the font file: "fonts/a.fnt" gives "fonts/". Without a
    // slash rfind returns npos, and npos + 1 wraps to 0, which leaves an empty prefix.
    font->texture_ = TextureCache::instance().get(file.substr(0, file.rfind('/') + 1) + picture);
    // Glyph checks and placing use the texture without a null test, so a font must not exist
    // without one.
    if (!font->texture_) return nullptr;
    for (auto* e = root->FirstChildElement("glyph"); e; e = e->NextSiblingElement("glyph")) {
        xml::Attributes a(*e);
        int code = a.integer("char", -1);
        Glyph glyph{{{a.number("x"), a.number("y")}, {a.number("w"), a.number("h")}},
                    {a.number("offsetX"), a.number("offsetY")},
                    a.number("advance")};
        const Rect& r = glyph.source;
        // A glyph may touch the picture's edge: x 240 with width 16 passes in a picture 256 wide.
        // One bad glyph rejects the whole font. A missing "char" arrives here as -1.
        if (a.ok() && (code < 0 || r.minX() < 0 || r.minY() < 0 || r.maxX() > float(font->texture_->pixelWidth()) ||
                       r.maxY() > float(font->texture_->pixelHeight())))
            a.fail("char", "a glyph without a character or outside the picture");
        if (!a.ok()) {
            log::warn("{}:{}: {}", file, a.line(), a.fault());
            return nullptr;
        }
        // When a character is listed twice, the later entry wins.
        font->glyphs_[char32_t(code)] = glyph;
    }
    fonts().emplace(file, font);
    return font;
}

// Drops the cache's references only; a label keeps the font it holds, while the next load reads
// the file anew.
void BitmapFont::clearCache() { fonts().clear(); }

// The pointer leads into the font's own map, which is filled only during loading, so it holds as
// long as the font lives.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t c) {
    if (auto found = glyphs_.find(c); found != glyphs_.end()) return &found->second;
    if (reported_.insert(c).second) log::warn("{}: no glyph for U+{:04X}", file_, uint32_t(c));
    return nullptr;
}

// ---- the run of glyphs

GlyphRun::GlyphRun() { setAnchorPoint({0.5f, 0.5f}); }

// An equal text returns before any layout, so a subclass that changes its font must call
// relayout() itself.
void GlyphRun::setString(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
}

// The list is emptied first because place() appends to it.
void GlyphRun::relayout() {
    glyphs_.clear();
    setContentSize(place(decodeUtf8(text_), glyphs_));
}

// The tint is made afresh on each draw, so a change of colour or opacity needs no new layout.
void GlyphRun::draw(DrawContext& context, const Transform& toWorld) {
    Texture* picture = texture();
    if (!picture || glyphs_.empty()) return;
    Color3 c = color();
    Color4 tint{c.r, c.g, c.b, displayedOpacity()};
    for (const Placed& glyph : glyphs_) context.quad(picture, glyph.source, toWorld, glyph.local, tint);
}

// ---- bitmap-font labels

Ref<BitmapLabel> BitmapLabel::create(const std::string& fontFile, std::string text) {
    auto label = make<BitmapLabel>();
    label->setFont(fontFile);
    label->setString(std::move(text));
    return label;
}

// A failed load also replaces the old font: the label then shows nothing, but its text stays and
// reappears with the next good font.
bool BitmapLabel::setFont(const std::string& fontFile) {
    font_ = BitmapFont::load(fontFile);
    relayout();
    return font_ != nullptr;
}

Texture* BitmapLabel::texture() const { return font_ ? font_->texture() : nullptr; }

// Lines are stacked downwards from the top, with y pointing up. Two lines of height 20 give a
// height of 40 and tops at 40 and 20; a glyph 12 points high with offset 4 on the first line has
// its bottom at 24. A line feed at the end adds an empty line, and empty text still has the height
// of one.
Size BitmapLabel::place(const std::u32string& text, std::vector<Placed>& out) {
    if (!font_) return {};
    float scale = font_->texture()->pixelsPerPoint();
    float lineHeight = font_->lineHeight();
    int lines = 1 + int(std::count(text.begin(), text.end(), U'\n'));
    float height = float(lines) * lineHeight;
    float pen = 0, width = 0, top = height;
    for (char32_t c : text) {
        if (c == U'\n') {
            pen = 0;
            top -= lineHeight;
            continue;
        }
        const BitmapFont::Glyph* glyph = font_->glyph(c);
        // A character the font lacks takes no room.
        if (!glyph) continue;
        Size size{glyph->source.size.width / scale, glyph->source.size.height / scale};
        float glyphTop = top - glyph->offset.y;
        // A glyph without a picture area, such as a space, still moves the pen.
        if (size.width > 0 && size.height > 0)
            out.push_back({{{pen + glyph->offset.x, glyphTop - size.height}, size}, glyph->source});
        pen += glyph->advance;
        width = std::max(width, pen);
    }
    return {width, height};
}

// ---- character maps

Ref<CharMapLabel> CharMapLabel::create(std::string text, const std::string& file, int cellWidth, int cellHeight,
                                       char32_t first) {
    auto label = make<CharMapLabel>();
    label->texture_ = TextureCache::instance().get(file);
    label->file_ = file;
    // Negative sizes become 0, which place() turns away before it divides by them. All fields must
    // be set before setString(), which may place the text at once.
    label->cellWidth_ = std::max(0, cellWidth);
    label->cellHeight_ = std::max(0, cellHeight);
    label->first_ = first;
    label->setString(std::move(text));
    return label;
}

Size CharMapLabel::place(const std::u32string& text, std::vector<Placed>& out) {
    if (!texture_ || cellWidth_ == 0 || cellHeight_ == 0) return {};
    // Whole cells only: a picture 100 pixels wide with cells of 16 has 6 columns.
    int columns = texture_->pixelWidth() / cellWidth_, rows = texture_->pixelHeight() / cellHeight_;
    float scale = texture_->pixelsPerPoint();
    Size cell{float(cellWidth_) / scale, float(cellHeight_) / scale};
    float pen = 0;
    for (char32_t c : text) {
        // Signed, so that a character before the first cell gives a negative index and not a huge
        // one.
        long index = long(c) - long(first_);
        if (index < 0 || index >= long(columns) * rows) {
            if (reported_.insert(c).second) log::warn("{}: no cell for U+{:04X}", file_, uint32_t(c));
            // An unknown character leaves a gap of one cell. A line feed gets no special
            // treatment: the text stays on one line.
            pen += cell.width;
            continue;
        }
        const long column = index % columns, line = index / columns;
        Rect source{{float(column * cellWidth_), float(line * cellHeight_)}, {float(cellWidth_), float(cellHeight_)}};
        out.push_back({{{pen, 0}, cell}, source});
        pen += cell.width;
    }
    return {pen, cell.height};
}

}  // namespace engine

#pragma once
// Labels drawn from pictures of their characters: a bitmap font (".fnt" beside its picture), or a character map, a
// picture of equal cells holding consecutive characters. The glyphs are placed when the text changes, not per frame.
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextHolder.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class BitmapFont : public Object {
public:
    struct Glyph {
        Rect source;        // texture pixels, y down
        Vec2 offset;        // points: from the pen to the glyph's left edge, and from the line's top down to its top
        float advance = 0;  // points
    };

    // Parsed once per file; null, with one line naming the file and the fault, when missing or malformed.
    static Ref<BitmapFont> load(const std::string& file);
    static void clearCache();

    Texture* texture() const { return texture_.get(); }
    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    // Null, with one warning per font and character, when the font lacks it.
    const Glyph* glyph(char32_t c);

private:
    std::string file_;
    Ref<Texture> texture_;
    float lineHeight_ = 0, base_ = 0;
    std::map<char32_t, Glyph> glyphs_;
    std::set<char32_t> reported_;
};

// What both labels draw: one textured rectangle per character. What they show is their text.
class GlyphRun : public Node, public TextHolder {
public:
    GlyphRun();
    void setString(std::string text);
    const std::string& string() const { return text_; }
    std::string visibleText() const override { return text_; }
    void draw(DrawContext& context, const Transform& toWorld) override;

protected:
    struct Placed {
        Rect local;
        Rect source;
    };
    // Places the glyphs of the text and returns the label's size.
    virtual Size place(const std::u32string& text, std::vector<Placed>& out) = 0;
    virtual Texture* texture() const = 0;
    void relayout();

private:
    std::string text_;
    std::vector<Placed> glyphs_;
};

class BitmapLabel : public GlyphRun {
public:
    static Ref<BitmapLabel> create(const std::string& fontFile, std::string text = {});
    bool setFont(const std::string& fontFile);
    BitmapFont* font() const { return font_.get(); }

protected:
    Size place(const std::u32string& text, std::vector<Placed>& out) override;
    Texture* texture() const override;

private:
    Ref<BitmapFont> font_;
};

class CharMapLabel : public GlyphRun {
public:
    // cellWidth and cellHeight in pixels of the picture; `first` is the character of the first cell.
    static Ref<CharMapLabel> create(std::string text, const std::string& file, int cellWidth, int cellHeight,
                                    char32_t first);

protected:
    Size place(const std::u32string& text, std::vector<Placed>& out) override;
    Texture* texture() const override { return texture_.get(); }

private:
    Ref<Texture> texture_;
    std::string file_;
    int cellWidth_ = 0, cellHeight_ = 0;
    char32_t first_ = 0;
    std::set<char32_t> reported_;
};

}  // namespace engine

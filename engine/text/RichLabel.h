#pragma once
// A node that shows rich-text markup. Its content size is the extent of the laid-out text from the moment the markup
// is set; a caller may set another size afterwards (the text then keeps to the top, and its lines align within the
// new width) until the next change lays the text out again. Layout happens in the setters; drawing repeats quads
// built once, so a frame in which nothing changed neither lays out nor allocates.
#include "engine/scene/Node.h"
#include "engine/scene/TextHolder.h"
#include "engine/text/Fonts.h"
#include "engine/text/Layout.h"
#include "engine/text/Markup.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class RichLabel : public Node, public TextHolder {
public:
    // Called for a tap on a button element, with its id.
    using ClickHandler = std::function<void(Touch& touch, int id)>;
    // Makes the node of an embedded scene ("ccb" element); installed by the scene reader.
    using SceneFactory = std::function<Ref<Node>(const std::string& src, const std::string& anim)>;

    static Ref<RichLabel> create() { return make<RichLabel>(); }
    static Ref<RichLabel> create(std::string_view markup, Size preferredSize = {},
                                 std::string_view font = text::kDefaultFont);
    RichLabel();
    ~RichLabel() override;

    virtual void setMarkup(std::string_view markup);
    const std::string& markup() const { return markup_; }

    // Whole points; the width is the wrap width (0: no wrap). The height is kept for callers: text is never clipped.
    void setPreferredSize(Size size);
    Size preferredSize() const { return {float(preferredWidth_), float(preferredHeight_)}; }
    // The font of text that names none.
    void setFont(std::string_view alias);
    const std::string& font() const { return font_; }

    // Defaults for text that does not set its own; they may be set before or after the markup.
    void setDefaultColor(Color3 color);
    void setDefaultColor(uint32_t rgb) { setDefaultColor(Color3::fromRgb(rgb)); }  // 0xRRGGBB, always opaque
    Color3 defaultColor() const { return defaultColor_; }
    void setLineSpacing(float points);  // 0 to 12
    float lineSpacing() const { return lineSpacing_; }
    void setInnerMargin(float points);
    float innerMargin() const { return margin_; }
    void setAlignment(int alignment);  // 0 left, 1 centre, 2 right
    int alignment() const { return static_cast<int>(align_); }
    // An outline under every glyph, for text over pictures; width 0 leaves it to the fonts.
    void setOutline(float width, Color4 color);
    // A ring under the glyphs of dark colours (blue, purple, black) that no outline covers, so that a text whose
    // colour is fixed stays readable on a dark ground; width 0 draws none. Labels start with the default ring,
    // which is none until an application sets one.
    void setDarkHalo(float width, Color4 color);
    static void setDefaultDarkHalo(float width, Color4 color);

    // Button elements answer taps once a handler is set. The label claims only touches that begin on a button and
    // does not swallow them by default, so that a scroll view under it still sees drags.
    void setClickHandler(ClickHandler handler, int touchPriority = 0, bool swallow = false);
    static void setSceneFactory(SceneFactory factory);

    void setContentSize(Size size) override;
    void draw(DrawContext& context, const Transform& toWorld) override;

    // The text as a reader sees it: no markup, a line feed for each break.
    std::string visibleText() const override;

    // What the last layout produced, for hit tests and for tests.
    const text::TextLayout& textLayout() const { return layout_; }
    const text::Document& document() const { return document_; }
    // The button element under a world point: its index in document().buttons, or -1.
    int buttonAt(Vec2 world) const;

protected:
    void relayout();

private:
    struct Quad {
        int page;  // atlas page, or -1 for a picture
        Texture* picture;
        Rect source;  // pixels
        Rect local;   // node points
        Color4 color;
    };
    struct Embed {
        std::string key;  // source and animation, to reuse the node when the same one comes again
        Ref<Node> node;
    };
    class Metrics;
    friend class Metrics;

    void rebuildQuads(float pixelScale);
    void placeEmbeds();
    Rect toNodeSpace(const Rect& layoutRect, int line) const;
    void addGlyphQuads(float pixelScale, bool outlines);

    std::string markup_;
    std::string font_{text::kDefaultFont};
    int preferredWidth_ = 0, preferredHeight_ = 0;
    Color3 defaultColor_;
    bool hasDefaultColor_ = false;
    float lineSpacing_ = 0, margin_ = 0;
    text::Align align_ = text::Align::Left;
    float outlineWidth_ = 0;
    Color4 outlineColor_{0, 0, 0, 255};
    float haloWidth_ = 0;
    Color4 haloColor_{255, 255, 255, 255};

    text::Document document_;
    text::TextLayout layout_;
    std::vector<Ref<Texture>> pictures_;  // by object index
    std::vector<Embed> embeds_;           // by object index
    int fontsGeneration_ = -1;

    std::vector<Quad> quads_;
    bool quadsDirty_ = true;
    float quadScale_ = 0;
    int atlasGeneration_ = -1;

    ClickHandler onClick_;
    int pressed_ = -1;
};

}  // namespace engine

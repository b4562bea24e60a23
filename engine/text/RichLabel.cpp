/*
 * Shows marked-up text as a scene node, in three stages that are redone only as far as a change
 * requires. New markup is parsed into a document; relayout() places its glyphs, pictures, scenes
 * and buttons; draw() turns the placement into quads when they are out of date and submits them.
 * Embedded scenes are not quads but child nodes, moved to their places after each layout. Drawing,
 * child placement and hit testing all go through toNodeSpace(), so what is seen and what can be
 * tapped agree.
 */
#include "engine/text/RichLabel.h"

#include "engine/base/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMaxLineSpacing = 12;
constexpr float kTapSlop = 10;  // a touch that wandered further is a drag, not a tap

// One factory for all labels, built on first use so that it does not depend on the order in which
// static objects are initialised.
RichLabel::SceneFactory& sceneFactory() {
    static RichLabel::SceneFactory factory;
    return factory;
}

struct Halo {
    float width = 0;
    Color4 color{255, 255, 255, 255};
};
// The constructor copies this value, so a change reaches the labels made afterwards and leaves
// existing ones as they are.
Halo& defaultHalo() {
    static Halo halo;
    return halo;
}
float nonNegative(float v) { return std::isfinite(v) ? std::max(0.f, v) : 0.f; }

// The separator keeps different pairs apart: without it "ab" with "c" and "a" with "bc" would
// share a key. `play` is not part of it.
std::string embedKey(const text::ObjectSpec& source) { return source.src + '\n' + source.anim; }

// Treats both bytes as fractions of 255. The added 127 rounds to the nearest value, and 255 leaves
// the other factor unchanged: (255 * 200 + 127) / 255 = 200.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color4 tinted(Color4 c, Color3 tint, uint8_t opacity) {
    return {multiply(c.r, tint.r), multiply(c.g, tint.g), multiply(c.b, tint.b), multiply(c.a, opacity)};
}

// Rounds to whole device pixels and back to points: 10.3 at scale 2 is 20.6 pixels, rounded to 21,
// or 10.5 points. The scale must not be zero.
float snap(float v, float scale) { return std::round(v * scale) / scale; }

// Dark enough to vanish on a dark ground: a luminance (with a gamma of 2, near enough to that of sRGB) below that at
// which a text stands out from a night blue ground by a contrast of 3 to 1.
bool isDark(Color4 c) {
    constexpr float kDarkBelow = 0.17f;
    auto linear = [](uint8_t v) { return (v / 255.f) * (v / 255.f); };
    // The weights add up to 1, so a grey of 105 (about 0.1696) counts as dark and one of 106
    // (about 0.1728) does not. Alpha plays no part.
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b) < kDarkBelow;
}

// The atlas pages as textures, uploaded where they changed since the last draw.
class GlyphPages {
public:
    // Never destroyed: at exit its textures would otherwise outlive the registry of textures that they leave.
    static GlyphPages& instance() {
        static GlyphPages& pages = *new GlyphPages;
        return pages;
    }

    Texture* texture(text::GlyphAtlas& atlas, int page) {
        // Pages get their textures when first drawn. The resize comes before the reference below
        // is taken, because it may move the vector's elements.
        if (page >= static_cast<int>(textures_.size())) textures_.resize(static_cast<size_t>(page) + 1);
        int size = atlas.pageSize();
        Ref<Texture>& texture = textures_[static_cast<size_t>(page)];
        if (!texture || texture->pixelWidth() != size) texture = Texture::fromPixels(size, size, nullptr);
        text::GlyphAtlas::Rows rows = atlas.takeChangedRows(page);
        // The range excludes `last`; an empty one means there is nothing to upload.
        if (rows.last > rows.first) {
            // White, with the coverage as alpha: the vertex colour tints it.
            size_t count = static_cast<size_t>(rows.last - rows.first) * static_cast<size_t>(size);
            rgba_.resize(count * 4);
            // The atlas holds one byte for each pixel, so whole rows are skipped by their width.
            // On a page 512 wide with rows 10 to 14 changed, the copy starts at byte 5120 and
            // covers 2048 pixels.
            const uint8_t* coverage = atlas.pixels(page) + static_cast<size_t>(rows.first) * static_cast<size_t>(size);
            for (size_t i = 0; i < count; ++i) {
                rgba_[4 * i] = rgba_[4 * i + 1] = rgba_[4 * i + 2] = 255;
                rgba_[4 * i + 3] = coverage[i];
            }
            texture->update(0, rows.first, size, rows.last - rows.first, rgba_.data());
        }
        return texture.get();
    }

private:
    std::vector<Ref<Texture>> textures_;
    // A scratch buffer, kept between uploads to save allocating it each time.
    std::vector<uint8_t> rgba_;
};

}  // namespace

// What the layout asks of fonts, pictures and embedded scenes, on behalf of one label.
class RichLabel::Metrics final : public text::LayoutMetrics {
public:
    // Holds references to the label and to a local list of relayout(), so it must not outlive that
    // call.
    Metrics(RichLabel& label, std::vector<Embed>& reusable) : label_(label), reusable_(reusable) {}

    text::FontId font(std::string_view face) override { return fonts_.find(face); }
    text::LineMetrics lineMetrics(text::FontId font) override { return fonts_.lineMetrics(font); }
    float advance(text::FontId font, char32_t c) override { return fonts_.advance(font, c); }
    Color4 fillColor(text::FontId font) override { return fonts_.definition(font).fill; }

    // Does more than measure: it stores the picture or node in the slot of its object, where
    // drawing and placeEmbeds() look for it. relayout() must have sized both vectors first. A slot
    // left empty marks an object that cannot be shown.
    std::optional<Size> objectSize(int object, const text::ObjectSpec& source) override {
        if (source.kind == text::ObjectSpec::Kind::Picture) {
            Texture* texture = TextureCache::instance().get(source.src);  // warns once about a missing one
            if (!texture) return std::nullopt;
            label_.pictures_[static_cast<size_t>(object)] = texture;
            return texture->size();
        }
        Ref<Node> node = takeReusable(source);
        if (!node) {
            if (!sceneFactory()) {
                log::warn("rich text: no scene reader to show \"{}\"", source.src);
                return std::nullopt;
            }
            node = sceneFactory()(source.src, source.anim);
            if (!node) return std::nullopt;
        }
        Size size = node->boundingBox().size;
        label_.embeds_[static_cast<size_t>(object)] = {embedKey(source), std::move(node)};
        return size;
    }

private:
    // A chat that is set again keeps its running emoticons rather than making new ones.
    Ref<Node> takeReusable(const text::ObjectSpec& source) {
        std::string key = embedKey(source);
        for (auto& embed : reusable_) {
            // Moving the node out has to leave the entry null. That keeps two equal emoticons from
            // getting the same node, and tells relayout() which nodes are left over.
            if (embed.node && embed.key == key) return std::move(embed.node);
        }
        return nullptr;
    }

    RichLabel& label_;
    std::vector<Embed>& reusable_;
    text::Fonts& fonts_ = text::Fonts::instance();
};

Ref<RichLabel> RichLabel::create(std::string_view markup, Size preferredSize, std::string_view font) {
    Ref<RichLabel> label = make<RichLabel>();
    // The fields are set directly, not through the setters, so that the first layout is not
    // repeated for each of them.
    label->font_ = std::string(font);
    label->preferredWidth_ = static_cast<int>(std::lround(preferredSize.width));
    label->preferredHeight_ = static_cast<int>(std::lround(preferredSize.height));
    label->setMarkup(markup);
    return label;
}

RichLabel::RichLabel() : haloWidth_(defaultHalo().width), haloColor_(defaultHalo().color) {}
RichLabel::~RichLabel() = default;

std::string RichLabel::visibleText() const {
    std::string text;
    for (const text::Span& span : document_.spans) {
        if (span.kind == text::Span::Kind::Text) {
            // Text and line ends are all that is written; pictures, scenes and cells leave no
            // trace in the result.
            for (char32_t c : span.text) text::appendUtf8(text, c);
        } else if (span.kind == text::Span::Kind::LineBreak || span.kind == text::Span::Kind::ParagraphClose) {
            text += '\n';
        }
    }
    return text;
}

void RichLabel::setSceneFactory(SceneFactory factory) { sceneFactory() = std::move(factory); }

void RichLabel::setMarkup(std::string_view markup) {
    // Font changes matter as well: the same markup has to be laid out again when the fonts'
    // generation has moved on since the last layout.
    if (markup == markup_ && fontsGeneration_ == text::Fonts::instance().generation()) {
        setContentSize(layout_.size);  // undoes a size set by the caller, as a new text would
        return;
    }
    markup_.assign(markup);
    // Reads the label's own copy, so the caller's string is no longer needed once it has been
    // assigned.
    text::parseMarkup(markup_, document_);
    relayout();
}

void RichLabel::setPreferredSize(Size size) {
    // Rounding before the comparison means that a width wavering between 200.2 and 200.4 does not
    // cause a new layout each time.
    int width = static_cast<int>(std::lround(std::max(0.f, size.width)));
    int height = static_cast<int>(std::lround(std::max(0.f, size.height)));
    if (width == preferredWidth_ && height == preferredHeight_) return;
    bool rewrap = width != preferredWidth_;
    preferredWidth_ = width, preferredHeight_ = height;
    // The height does not enter the layout options, so a change of height alone is just
    // remembered.
    if (rewrap) relayout();
}

void RichLabel::setFont(std::string_view alias) {
    if (alias == font_) return;
    font_ = std::string(alias);
    relayout();
}

void RichLabel::setDefaultColor(Color3 color) {
    // The flag is needed because a first call may pass the very value the field already holds.
    // Colours are written into the placed glyphs, hence the new layout.
    if (hasDefaultColor_ && color == defaultColor_) return;
    defaultColor_ = color;
    hasDefaultColor_ = true;
    relayout();
}

void RichLabel::setLineSpacing(float points) {
    // Finiteness is tested first because clamping would let a NaN through, and a NaN never equals
    // the stored value.
    points = std::isfinite(points) ? std::clamp(points, 0.f, kMaxLineSpacing) : 0.f;
    if (points == lineSpacing_) return;
    lineSpacing_ = points;
    relayout();
}

void RichLabel::setInnerMargin(float points) {
    points = std::isfinite(points) ? std::max(0.f, points) : 0.f;
    if (points == margin_) return;
    margin_ = points;
    relayout();
}

void RichLabel::setAlignment(int alignment) {
    text::Align align = alignment == 1 ? text::Align::Center : alignment == 2 ? text::Align::Right : text::Align::Left;
    if (align == align_) return;
    align_ = align;
    relayout();
}

void RichLabel::setOutline(float width, Color4 color) {
    // Width 0 hands the choice back to the font's own outline. Outlines do not take part in the
    // layout, so rebuilding the quads is enough.
    outlineWidth_ = std::isfinite(width) ? std::max(0.f, width) : 0.f;
    outlineColor_ = color;
    quadsDirty_ = true;
}

void RichLabel::setDarkHalo(float width, Color4 color) {
    haloWidth_ = nonNegative(width);
    haloColor_ = color;
    quadsDirty_ = true;
}

void RichLabel::setDefaultDarkHalo(float width, Color4 color) { defaultHalo() = {nonNegative(width), color}; }

void RichLabel::relayout() {
    text::Fonts& fonts = text::Fonts::instance();
    fontsGeneration_ = fonts.generation();
    std::vector<Embed> reusable;
    for (auto& embed : embeds_) {
        // Nodes are moved aside before the slots are reset, while remaining children of the label.
        // One that is picked up again therefore never leaves the scene.
        if (embed.node) reusable.push_back(std::move(embed));
    }
    embeds_.assign(document_.objects.size(), {});
    pictures_.assign(document_.objects.size(), nullptr);

    text::LayoutOptions options;
    options.wrapWidth = static_cast<float>(preferredWidth_);
    options.face = font_;
    if (hasDefaultColor_) options.color = Color4::from(defaultColor_);
    options.align = align_;
    options.lineSpacing = lineSpacing_;
    options.margin = margin_;
    Metrics metrics(*this, reusable);
    text::layoutDocument(document_, metrics, options, layout_);

    // What still has a node here was not asked for by the new document. A scene that was measured
    // but never placed has no parent, hence the check.
    for (auto& old : reusable) {
        if (old.node && old.node->parent() == this) removeChild(old.node.get());
    }
    // Calls the base version on purpose: the label's own override would place the embeds and mark
    // the quads a second time.
    Node::setContentSize(layout_.size);
    placeEmbeds();
    quadsDirty_ = true;
}

// Changes the box without wrapping the text again. The text stays at the top, and its lines shift
// by their alignment if the box is wider than the text.
void RichLabel::setContentSize(Size size) {
    Node::setContentSize(size);
    placeEmbeds();
    quadsDirty_ = true;
}

Rect RichLabel::toNodeSpace(const Rect& rect, int line) const {
    Size box = contentSize();
    float shift = 0;
    if (line >= 0 && line < static_cast<int>(layout_.lines.size())) {
        shift = text::alignmentShift(layout_.lines[static_cast<size_t>(line)].align,
                                     std::max(0.f, box.width - layout_.size.width));
    }
    // Flips the y axis: in a box 100 high, a rectangle from 10 to 30 below the top gets its lower
    // edge at 70. For a text 120 wide in a box of 200, a centred line also moves right by 40; a
    // narrower box shifts nothing.
    return {{rect.minX() + shift, box.height - rect.maxY()}, rect.size};
}

void RichLabel::placeEmbeds() {
    for (auto& placed : layout_.objects) {
        Node* node = static_cast<size_t>(placed.object) < embeds_.size()
                         ? embeds_[static_cast<size_t>(placed.object)].node.get()
                         : nullptr;
        if (!node) continue;
        Rect rect = toNodeSpace(placed.rect, placed.line);
        Rect bounds = node->boundingBox();
        // With the node at (5, 5) and its lower left corner at (-3, 1) the offset is (8, 4). To
        // bring that corner to (40, 20) the node goes to (48, 24), wherever its anchor lies.
        Vec2 offset = node->position() - bounds.origin;  // from the lower left corner to where the node is placed
        node->setPosition(rect.origin + offset);
        // A reused node is already a child and must not be added twice.
        if (node->parent() != this) addChild(node);
    }
}

int RichLabel::buttonAt(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    for (auto& area : layout_.buttons) {
        if (toNodeSpace(area.rect, area.line).contains(p)) return area.button;
    }
    return -1;
}

void RichLabel::setClickHandler(ClickHandler handler, int touchPriority, bool swallow) {
    onClick_ = std::move(handler);
    // An index remembered under the old handler must not fire the new one.
    pressed_ = -1;
    if (!onClick_) {
        clearTouchHandler();
        return;
    }
    TouchHandler touch;
    touch.began = [this](Touch& t) {
        // Claims the touch only when it starts on a visible, unclipped button; otherwise `began`
        // returns false.
        pressed_ = isVisibleInTree() && !isClippedAt(t.location) ? buttonAt(t.location) : -1;
        return pressed_ >= 0;
    };
    touch.ended = [this](Touch& t) {
        int pressed = std::exchange(pressed_, -1);
        // Requires the finger to lift on the button it pressed. The comparison also guards the
        // lookup below: if the markup changed in between, an index found in the present layout is
        // valid in the present document.
        if (pressed < 0 || t.location.distance(t.startLocation) > kTapSlop || buttonAt(t.location) != pressed) return;
        // The handler may set new markup or drop this label; neither may pull the ground from under the call.
        Ref<RichLabel> keep(this);
        // A copy, because the handler may call setClickHandler() and so replace the function that
        // is running. The id is read beforehand for the same reason: the document may change
        // during the call.
        ClickHandler call = onClick_;
        int id = document_.buttons[static_cast<size_t>(pressed)].id;
        if (call) call(t, id);
    };
    touch.cancelled = [this](Touch&) { pressed_ = -1; };
    setTouchHandler(touchPriority, swallow, std::move(touch));
}

void RichLabel::addGlyphQuads(float scale, bool outlines) {
    text::Fonts& fonts = text::Fonts::instance();
    for (auto& g : layout_.glyphs) {
        const text::FontSpec& face = fonts.definition(g.font);
        // The label's outline comes before the font's, and the halo steps in for dark glyphs that
        // have neither.
        float width = outlineWidth_ > 0 ? outlineWidth_ : face.outlineWidth;
        Color4 outline = outlineWidth_ > 0 ? outlineColor_ : face.outlineColor;
        if (width <= 0 && haloWidth_ > 0 && isDark(g.color)) {
            width = haloWidth_;
            outline = haloColor_;
        }
        if (outlines && width <= 0) continue;
        // The width is part of the request, so the outlined image and the plain one are asked for
        // separately. A glyph without an image is skipped.
        const text::GlyphImage* image = fonts.glyph(g.font, g.c, scale, outlines ? width : 0);
        if (!image) continue;
        const text::AtlasRegion& r = image->region;
        Rect rect = toNodeSpace({{g.x, g.baseline}, {0, 0}}, g.line);
        // Pen and baseline on whole device pixels keep the glyph's pixels on the frame's.
        Vec2 pen{snap(rect.minX(), scale), snap(rect.minY(), scale)};
        // The image's offsets are in device pixels. At scale 2 with left 3, top 20 and height 24,
        // the quad starts 1.5 points right of the pen and 2 points below the baseline.
        Rect local{{pen.x + image->left / scale, pen.y + (image->top - r.height) / scale},
                   {r.width / scale, r.height / scale}};
        Color4 color = g.color;
        // Takes on the glyph's alpha too, so that translucent text does not keep a solid outline.
        if (outlines) color = {outline.r, outline.g, outline.b, multiply(outline.a, g.color.a)};
        quads_.push_back(
            {r.page, nullptr, {{float(r.x), float(r.y)}, {float(r.width), float(r.height)}}, local, color});
    }
}

void RichLabel::rebuildQuads(float scale) {
    text::GlyphAtlas& atlas = text::Fonts::instance().atlas();
    // Packing glyphs may start the atlas again, which leaves the quads made before it pointing at nothing: one
    // more pass then finds every glyph in the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int generation = atlas.generation();
        quads_.clear();
        // Quads are painted in the order they are added: button backgrounds, pictures, outlines,
        // then faces. All outlines come before the first face, so that an outline cannot cover the
        // letter next to it.
        for (auto& area : layout_.buttons) {
            Color4 background = document_.buttons[static_cast<size_t>(area.button)].background;
            // Page -1 without a picture stands for a plain fill, which is how draw() tells the
            // three kinds apart.
            if (background.a > 0) quads_.push_back({-1, nullptr, {}, toNodeSpace(area.rect, area.line), background});
        }
        for (auto& placed : layout_.objects) {
            Texture* picture = pictures_[static_cast<size_t>(placed.object)].get();
            if (!picture) continue;
            Rect source{{0, 0}, {float(picture->pixelWidth()), float(picture->pixelHeight())}};
            quads_.push_back({-1, picture, source, toNodeSpace(placed.rect, placed.line), {255, 255, 255, 255}});
        }
        addGlyphQuads(scale, true);
        addGlyphQuads(scale, false);
        if (atlas.generation() == generation) break;
    }
    // The atlas is shared, so another label may start it again later. draw() compares this number
    // to notice that its regions have gone stale.
    atlasGeneration_ = atlas.generation();
    quadScale_ = scale;
    quadsDirty_ = false;
}

void RichLabel::draw(DrawContext& context, const Transform& toWorld) {
    text::Fonts& fonts = text::Fonts::instance();
    // Has to come before the check of the quads, because a new layout marks them dirty.
    if (fontsGeneration_ != fonts.generation()) relayout();
    float scale = context.pixelScale();
    // Written so that NaN is refused along with zero; the scale is a divisor from here on.
    if (!(scale > 0)) return;
    if (quadsDirty_ || scale != quadScale_ || atlasGeneration_ != fonts.atlas().generation()) rebuildQuads(scale);
    if (quads_.empty()) return;

    Transform t = toWorld;
    // The pens were snapped relative to the node, which helps only if the node itself sits on
    // whole pixels. Under rotation or scaling there is no pixel grid to keep, and the transform is
    // left alone.
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) t.tx = snap(t.tx, scale), t.ty = snap(t.ty, scale);
    Color3 tint = color();
    uint8_t opacity = displayedOpacity();
    int page = -1;
    Texture* pageTexture = nullptr;
    for (auto& q : quads_) {
        // Tint and opacity are applied at each draw and not stored in the quads, so fading a label
        // does not rebuild them.
        Color4 c = tinted(q.color, tint, opacity);
        if (q.picture) {
            context.quad(q.picture, q.source, t, q.local, c);
        } else if (q.page < 0) {
            context.fill(t, q.local, c);
        } else {
            // Asks for the texture when the page changes, not for each glyph. The call also
            // uploads changed rows, so it has to precede the quads that use them.
            if (q.page != page) pageTexture = GlyphPages::instance().texture(fonts.atlas(), page = q.page);
            context.quad(pageTexture, q.source, t, q.local, c);
        }
    }
}

}  // namespace engine

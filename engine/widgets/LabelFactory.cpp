#include "engine/widgets/LabelFactory.h"

#include <algorithm>

namespace engine {
namespace {

// Rough glyph proportions of the stand-in: half as wide as tall.
constexpr float kPlainAdvance = 0.5f;

LabelFactory& factory() {
    static LabelFactory hooks;
    return hooks;
}

}  // namespace

PlainLabel::PlainLabel() { setAnchorPoint({0.5f, 0.5f}); }

void PlainLabel::setStyle(const LabelStyle& style) {
    style_ = style;
    size_t lines = 1, longest = 0, current = 0;
    for (char c : style.text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count characters, not UTF-8 bytes
            longest = std::max(longest, ++current);
        }
    }
    float width = style.dimensions.width > 0 ? style.dimensions.width : float(longest) * style.fontSize * kPlainAdvance;
    float height = std::max(style.dimensions.height, float(lines) * style.fontSize);
    setContentSize({width, height});
    if (style.color) setColor(*style.color);
}

void setLabelFactory(LabelFactory hooks) { factory() = std::move(hooks); }

Ref<Node> makeEmptyLabel() {
    if (factory().create) {
        if (Ref<Node> label = factory().create()) return label;
    }
    return PlainLabel::create();
}

void applyLabelStyle(Node& label, const LabelStyle& style) {
    if (auto* plain = dynamic_cast<PlainLabel*>(&label)) {
        plain->setStyle(style);
    } else if (factory().apply) {
        factory().apply(label, style);
    }
}

Ref<Node> makeLabel(const LabelStyle& style) {
    Ref<Node> label = makeEmptyLabel();
    applyLabelStyle(*label, style);
    return label;
}

}  // namespace engine

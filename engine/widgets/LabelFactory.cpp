/*
 * Creates and styles labels through two replaceable hooks, using RichLabel for whichever job has
 * no hook. makeLabel() chains the two jobs, while a caller that keeps its label creates it once
 * and applies a style whenever that changes.
 */
#include "engine/widgets/LabelFactory.h"

#include "engine/text/RichLabel.h"

namespace engine {
namespace {

LabelFactory& factory() {
    // Built on first use, so hooks can be installed at any time, even during static
    // initialisation.
    static LabelFactory hooks;
    return hooks;
}

// The text is shown as it stands: markup characters in it are not markup.
std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is handled once, so the ampersands added here are not escaped again.
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '\n')
            out += "<br/>";
        else
            out += c;
    }
    return out;
}

void applyToRichLabel(Node& node, const LabelStyle& style) {
    auto* label = dynamic_cast<RichLabel*>(&node);
    // A node that is not a RichLabel is left as it is.
    if (!label) return;
    if (!style.font.empty()) label->setFont(style.font);
    label->setPreferredSize(style.dimensions);
    label->setAlignment(static_cast<int>(style.align));
    if (style.color) label->setDefaultColor(*style.color);
    label->setMarkup(escapeMarkup(style.text));
}

}  // namespace

void setLabelFactory(LabelFactory hooks) { factory() = std::move(hooks); }

Ref<Node> makeEmptyLabel() {
    if (factory().create) {
        // A hook that returns null also falls back to the engine's label.
        if (Ref<Node> label = factory().create()) return label;
    }
    auto label = RichLabel::create();
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

void applyLabelStyle(Node& label, const LabelStyle& style) {
    if (factory().apply)
        factory().apply(label, style);
    else
        applyToRichLabel(label, style);
}

Ref<Node> makeLabel(const LabelStyle& style) {
    Ref<Node> label = makeEmptyLabel();
    applyLabelStyle(*label, style);
    return label;
}

}  // namespace engine

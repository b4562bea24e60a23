#pragma once
// Every text label that the engine makes (the labels of scene files, the titles of control buttons) comes from one
// hook, so that the game decides what a label is. Without one, labels are the engine's rich-text labels showing the
// text as it stands.
#include "engine/scene/Node.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
enum class TextVerticalAlign { Top = 0, Center = 1, Bottom = 2 };

struct LabelStyle {
    std::string text;
    float fontSize = 14;
    Size dimensions;  // width 0: no wrap; height 0: as tall as the text
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    std::optional<Color3> color;  // none: the label's own default
    std::string font;             // empty: the default face

    bool operator==(const LabelStyle&) const = default;
};

struct LabelFactory {
    std::function<Ref<Node>()> create;  // an empty label
    // Sets the text and style of a label that `create` made, or of a node of a class derived from it.
    std::function<void(Node& label, const LabelStyle& style)> apply;
};

// An empty member restores the engine's own for that job.
void setLabelFactory(LabelFactory factory);
Ref<Node> makeLabel(const LabelStyle& style);
Ref<Node> makeEmptyLabel();
void applyLabelStyle(Node& label, const LabelStyle& style);

}  // namespace engine

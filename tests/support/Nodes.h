#pragma once
// Small helpers that screen tests use to reach into a built scene.
#include "engine/scene/Node.h"
#include "engine/scene/TextHolder.h"

#include <stdexcept>
#include <string>

namespace testing_support {

// The node a test cannot go on without; its absence fails the test.
template <class T>
T& must(T* node, const char* what = "node") {
    if (!node) throw std::runtime_error(std::string("missing ") + what);
    return *node;
}

// What a label or button shows, without its trailing line breaks; empty for a node that shows no text.
inline std::string textOf(const engine::Node* node) {
    auto* holder = dynamic_cast<const engine::TextHolder*>(node);
    std::string shown = holder ? holder->visibleText() : "";
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
}

}  // namespace testing_support

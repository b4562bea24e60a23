#pragma once
// A node that shows text says what it shows, as a reader would read it (no markup). Tools that look at the screen
// as a person does (the journey driver, a screen reader) find texts through this.
#include <string>

namespace engine {

class TextHolder {
public:
    virtual ~TextHolder() = default;
    virtual std::string visibleText() const = 0;
};

}  // namespace engine

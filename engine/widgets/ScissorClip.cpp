#include "engine/widgets/ScissorClip.h"

namespace engine {

const Rect* ScissorClip::clipRect() const {
    if (!clipping_) return nullptr;
    current_ = custom_ ? *custom_ : Rect{{0, 0}, contentSize()};
    return &current_;
}

}  // namespace engine

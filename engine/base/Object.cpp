#include "engine/base/Object.h"

#include <vector>

namespace engine {
namespace {
std::vector<Ref<Object>>& frameObjects() {
    static std::vector<Ref<Object>> objects;
    return objects;
}
}  // namespace

Object::~Object() = default;

std::weak_ptr<void> Object::lifetime() const {
    if (!alive_) alive_ = std::make_shared<char>(0);
    return alive_;
}

void keepUntilFrameEnd(Object* object) {
    if (object) frameObjects().emplace_back(object);
}

void releaseFrameObjects() {
    // Releasing may destroy objects that keep others in turn; take the list first.
    while (!frameObjects().empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(frameObjects());
    }
}

}  // namespace engine

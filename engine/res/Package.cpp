/*
 * Points the file layer at a folder, reads package.ini there and hands a valid scale line on to
 * the texture cache.
 */
#include "engine/res/Package.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"

#include <charconv>
#include <string_view>

namespace engine {

bool openPackage(const std::string& root) {
    Files::instance().setPackageRoot(root);
    auto ini = Files::instance().readText("package.ini");
    if (!ini) {
        log::warn("{} holds no package (no package.ini)", root);
        return false;
    }
    std::string_view text = *ini;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.starts_with("scale=")) {
            float scale = 1;
            auto value = line.substr(6);
            // Parsing stops at the first character that cannot belong to the number, so a trailing
            // carriage return is ignored. An unreadable, zero or negative value leaves the scale
            // as it was.
            if (std::from_chars(value.data(), value.data() + value.size(), scale).ec == std::errc{} && scale > 0) {
                TextureCache::instance().setPackageScale(scale);
            }
        }
    }
    return true;
}

}  // namespace engine

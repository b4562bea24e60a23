#pragma once
// Values in the attributes of the package's XML files (scene files, fonts, particles), read in the "C" locale
// whatever the process's locale is.
#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace engine::xml {

std::optional<float> toFloat(std::string_view text);
std::optional<int> toInt(std::string_view text);
std::optional<bool> toBool(std::string_view text);    // 0/1, false/true
std::optional<Color3> toRgb(std::string_view text);   // rrggbb
std::optional<Color4> toRgba(std::string_view text);  // rrggbbaa
// Numbers separated by commas; exactly `count` of them.
std::optional<std::vector<float>> toFloats(std::string_view text, size_t count);

// Why a document did not parse, in words (its line is the document's ErrorLineNum).
std::string describeError(const tinyxml2::XMLDocument& document);

// Reads the attributes of one element. The first fault is kept, as "attribute: reason", and later reads give their
// fallbacks; the caller reports it once with the file and the line.
class Attributes {
public:
    explicit Attributes(const tinyxml2::XMLElement& element) : element_(element) {}

    bool has(const char* name) const;
    std::string text(const char* name, std::string fallback = {});
    std::string required(const char* name);
    float number(const char* name, float fallback = 0);
    int integer(const char* name, int fallback = 0);
    bool flag(const char* name, bool fallback = false);
    Color3 rgb(const char* name, Color3 fallback = {});
    Color4 rgba(const char* name, Color4 fallback = {});
    Vec2 pair(const char* name, Vec2 fallback = {});

    void fail(const char* name, std::string_view reason);
    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }
    int line() const;

private:
    const char* raw(const char* name) const;
    template <class T, class Parse>
    T read(const char* name, T fallback, Parse parse, std::string_view expected);

    const tinyxml2::XMLElement& element_;
    std::string fault_;
};

}  // namespace engine::xml

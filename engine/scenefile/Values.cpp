/*
 * Turns the attribute text of scene-file XML into typed values and puts parse failures into words.
 * The free converters return nullopt for text they cannot use in full, and the Attributes getters
 * pass them to one shared read step. There an absent attribute quietly yields the fallback, while
 * a malformed one yields the fallback and records a fault. Reading therefore carries on after a
 * bad value, and the caller has to look at the fault afterwards to learn of it.
 */
#include "engine/scenefile/Values.h"

#include <tinyxml2.h>

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine::xml {
namespace {

// Strips spaces and tabs but no line breaks, so a value with a newline at either end fails to
// convert. The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<uint32_t> toHex(std::string_view text, size_t digits) {
    text = trim(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The exact length rejects short forms such as "fff" and keeps the value within 32 bits, as at
    // most 8 digits are asked for. "#ff8000" with digits 6 gives 0xff8000.
    if (text.size() != digits) return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x456".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> toFloat(std::string_view text) {
    text = trim(text);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan"; isfinite keeps them out of positions and sizes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> toInt(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.5" stops at the point and is refused rather than cut to 3; a number too large for int
    // comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> toBool(std::string_view text) {
    text = trim(text);
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

std::optional<Color3> toRgb(std::string_view text) {
    auto value = toHex(text, 6);
    if (!value) return std::nullopt;
    return Color3::fromRgb(*value);
}

std::optional<Color4> toRgba(std::string_view text) {
    auto value = toHex(text, 8);
    if (!value) return std::nullopt;
    return Color4::fromRgba(*value);
}

std::optional<std::vector<float>> toFloats(std::string_view text, size_t count) {
    std::vector<float> values;
    while (true) {
        size_t comma = text.find(',');
        // With no comma left, substr(0, npos) takes the whole rest. Each piece is trimmed by
        // toFloat, so "1, 2" gives 1 and 2, while "1,,2" and "1,2," fail on their empty piece.
        auto value = toFloat(text.substr(0, comma));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// Meant for a document whose parse has failed: the default branch words any other state, success
// included, as malformed.
std::string describeError(const tinyxml2::XMLDocument& document) {
    switch (document.ErrorID()) {
        case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
            return "the file is empty";
        case tinyxml2::XML_ERROR_PARSING_ELEMENT:
            return "an element that is not well formed or not closed";
        case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
            return "an attribute that is not well formed";
        case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
            return "an end tag that does not match its start tag";
        case tinyxml2::XML_ERROR_PARSING_TEXT:
            return "text that is not well formed";
        case tinyxml2::XML_ERROR_PARSING_COMMENT:
            return "a comment that is not closed";
        default:
            return fmt::format("malformed XML ({})", document.ErrorName());
    }
}

// ---- attributes

const char* Attributes::raw(const char* name) const { return element_.Attribute(name); }
bool Attributes::has(const char* name) const { return raw(name) != nullptr; }
int Attributes::line() const { return element_.GetLineNum(); }

void Attributes::fail(const char* name, std::string_view reason) {
    // The first fault is kept and later ones are dropped, so one element reports one reason.
    if (fault_.empty()) fault_ = std::string(name) + ": " + std::string(reason);
}

std::string Attributes::text(const char* name, std::string fallback) {
    const char* value = raw(name);
    return value ? std::string(value) : std::move(fallback);
}

std::string Attributes::required(const char* name) {
    const char* value = raw(name);
    // An empty value counts as missing here, whereas text() returns it as it stands.
    if (!value || !*value) {
        fail(name, "missing");
        return {};
    }
    return value;
}

// T comes from the fallback, and parse must return an optional of something convertible to it. For
// x="abc" read as a number, the fault becomes: x: "abc" is not a number.
template <class T, class Parse>
T Attributes::read(const char* name, T fallback, Parse parse, std::string_view expected) {
    const char* value = raw(name);
    if (!value) return fallback;
    auto parsed = parse(std::string_view(value));
    if (!parsed) {
        fail(name, "\"" + std::string(value) + "\" is not " + std::string(expected));
        return fallback;
    }
    return *parsed;
}

float Attributes::number(const char* name, float fallback) { return read(name, fallback, toFloat, "a number"); }
int Attributes::integer(const char* name, int fallback) { return read(name, fallback, toInt, "a whole number"); }
bool Attributes::flag(const char* name, bool fallback) { return read(name, fallback, toBool, "0 or 1"); }
Color3 Attributes::rgb(const char* name, Color3 fallback) { return read(name, fallback, toRgb, "a colour rrggbb"); }
Color4 Attributes::rgba(const char* name, Color4 fallback) { return read(name, fallback, toRgba, "a colour rrggbbaa"); }

Vec2 Attributes::pair(const char* name, Vec2 fallback) {
    auto parse = [](std::string_view text) -> std::optional<Vec2> {
        auto values = toFloats(text, 2);
        if (!values) return std::nullopt;
        return Vec2{(*values)[0], (*values)[1]};
    };
    return read(name, fallback, parse, "a pair x,y");
}

}  // namespace engine::xml

/*
 * Turns one recipe into a small XML file of emitter settings. The settings table drives the work:
 * each entry is read from the recipe or takes its fallback, is checked as text and is written as
 * an attribute, so the file states them all. The name and the texture are checked next, and the
 * finished bytes go to the package in a closure. The first error ends the recipe with nothing
 * added.
 */
#include "Particles.h"

#include "Paint.h"

#include <tinyxml2.h>

namespace pack {

namespace {

enum class Kind { Number, Pair, Colour, Blend };

struct Setting {
    const char* name;
    Kind kind;
    // Kept as text because it takes the same path as a value from the recipe: checked by valid,
    // then written unchanged.
    const char* fallback;
};

// In the order in which the file lists them.
constexpr Setting kSettings[] = {
    {"maxParticles", Kind::Number, "60"},   {"rate", Kind::Number, "30"},
    {"duration", Kind::Number, "-1"},       {"life", Kind::Number, "0.8"},
    {"lifeVar", Kind::Number, "0.2"},       {"angle", Kind::Number, "90"},
    {"angleVar", Kind::Number, "30"},       {"speed", Kind::Number, "60"},
    {"speedVar", Kind::Number, "20"},       {"gravity", Kind::Pair, "0,0"},
    {"posVar", Kind::Pair, "0,0"},          {"startSize", Kind::Number, "16"},
    {"endSize", Kind::Number, "4"},         {"startColor", Kind::Colour, "ffffffff"},
    {"endColor", Kind::Colour, "ffffff00"}, {"blend", Kind::Blend, "additive"},
};

// Answers only yes or no; the parsed numbers are dropped and the recipe's own spelling reaches the
// file.
bool valid(const Setting& setting, const std::string& value) {
    double number = 0;
    Rgba colour;
    switch (setting.kind) {
        case Kind::Number:
            return parseNumber(value, number);
        case Kind::Pair: {
            const std::vector<std::string> parts = splitList(value, ',');
            double y = 0;
            return parts.size() == 2 && parseNumber(parts[0], number) && parseNumber(parts[1], y);
        }
        case Kind::Colour:
            // parseColour also takes six digits, so the length is tested first: "ffffff" is
            // refused here, "ffffffff" passes.
            return value.size() == 8 && parseColour(value, colour);
        case Kind::Blend:
            return value == "additive" || value == "normal";
    }
    return false;
}

}  // namespace

void planParticle(const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    Options options(recipe, diag);
    const std::string texture = options.text("texture");
    std::vector<std::pair<std::string, std::string>> values;
    for (const Setting& setting : kSettings) {
        const std::string value = options.text(setting.name, setting.fallback);
        if (!valid(setting, value)) {
            diag.error(recipe.place, "{}={} is not {}", setting.name, value,
                       setting.kind == Kind::Number   ? "a number"
                       : setting.kind == Kind::Pair   ? "a pair x,y"
                       : setting.kind == Kind::Colour ? "a colour rrggbbaa"
                                                      : "additive or normal");
            return;
        }
        values.emplace_back(setting.name, value);
    }
    options.finish();
    if (!recipe.name.starts_with("Art/") || !recipe.name.ends_with(".particle")) {
        diag.error(recipe.place, "write particle Art/<folder>/<name>.particle");
        return;
    }
    // Looks in the catalogue as it stands now, so whatever supplies the texture must have been
    // registered before this call.
    if (texture.empty() || !catalogue.files.count(texture)) {
        diag.error(recipe.place, "texture={} names no picture of the package", texture);
        return;
    }
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("particle");
    root->SetAttribute("texture", texture.c_str());
    // `values` follows the order of kSettings, which thus fixes the order of attributes and keeps
    // the bytes, and their hash, stable.
    for (const auto& [name, value] : values) root->SetAttribute(name.c_str(), value.c_str());
    document.InsertEndChild(root);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // Copied because the printer's buffer ends with this function, while the closure below keeps
    // the bytes.
    std::string bytes = printer.CStr();
    // Last of the checks, so a recipe refused above does not register its name.
    if (!catalogue.addFile(recipe.name, recipe.place, diag)) return;
    package.add({"particles",
                 recipe.place,
                 {recipe.name},
                 Hasher().add(bytes).value(),
                 [path = recipe.name, bytes](Diagnostics&) {
                     return std::vector<Output>{{path, bytes}};
                 }});
}

}  // namespace pack

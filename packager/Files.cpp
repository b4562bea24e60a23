/*
 * Turns the copy statements of files.list into package entries whose bytes come unchanged from one
 * source file. Planning checks a statement, resolves its source, hashes that into a key and claims
 * the package path in the catalogue. The bytes to be packed are read later, by the build callback,
 * which reports into its own Diagnostics.
 */
#include "Files.h"

#include "Glyphs.h"

#include <tinyxml2.h>

namespace pack {

namespace {

constexpr std::string_view kListName = "files.list";

void planCopy(const fs::path& assets, const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    Options options(recipe, diag);
    const std::string from = options.text("from");
    const std::string font = options.text("font");
    options.finish();
    // Equal emptiness means both sources or neither were given; exactly one is allowed.
    if (recipe.name.empty() || from.empty() == font.empty()) {
        diag.error(recipe.place, "write copy <package path> from=<file under assets> or font=<font file>");
        return;
    }
    fs::path source;
    Hasher key;
    if (!font.empty()) {
        const auto found = findFont(font);
        if (!found) {
            diag.error(recipe.place, "the font {} is not installed", font);
            return;
        }
        source = *found;
        // A font is keyed by its identity, a file under assets by its content.
        key.add(fontIdentity(source));
    } else {
        source = assets / from;
        const auto bytes = readFile(source);
        if (!bytes) {
            diag.error(recipe.place, "no file {}", source.string());
            return;
        }
        // XML is parsed only to report a syntax error with its line during planning; the document
        // is then dropped and the bytes are copied as they stand.
        if (source.extension() == ".xml") {
            tinyxml2::XMLDocument document;
            if (document.Parse(bytes->data(), bytes->size()) != tinyxml2::XML_SUCCESS) {
                diag.error({source.string(), document.ErrorLineNum()}, "{}", document.ErrorStr());
                return;
            }
        }
        key.add(*bytes);
    }
    // Comes after the source checks, so a statement they reject claims no path.
    if (!catalogue.addFile(recipe.name, recipe.place, diag)) return;
    package.add({"files",
                 recipe.place,
                 {recipe.name},
                 key.value(),
                 [source, path = recipe.name, place = recipe.place](Diagnostics& buildDiag) {
                     std::vector<Output> out;
                     if (auto bytes = readFile(source))
                         out.push_back({path, std::move(*bytes)});
                     else
                         buildDiag.error(place, "cannot read {}", source.string());
                     return out;
                 }});
}

}  // namespace

void planFiles(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    const fs::path list = assets / kListName;
    const auto text = readFile(list);
    // The list is optional: if it cannot be read, nothing is planned or reported.
    if (!text) return;
    const SourceFile file{std::string(kListName), list.string(), *text};
    for (const Recipe& recipe : parseRecipes(file, diag)) {
        if (recipe.kind == "copy")
            planCopy(assets, recipe, catalogue, package, diag);
        else
            diag.error(recipe.place, "unknown statement \"{}\" (copy)", recipe.kind);
    }
}

}  // namespace pack

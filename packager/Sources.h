#pragma once
// Reading the asset sources: files, hashes of inputs, and the line-based recipe syntax shared by art and sounds.
#include "Diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

namespace fs = std::filesystem;

struct SourceFile {
    std::string rel;      // path under the assets folder, with "/" separators
    std::string display;  // the path to print in a diagnostic
    std::string text;
};

std::optional<std::string> readFile(const fs::path& path);

// Every file under assets/dir whose name ends with ext, sorted by path. A folder that does not exist gives none.
std::vector<SourceFile> readSources(const fs::path& assets, std::string_view dir, std::string_view ext,
                                    Diagnostics& diag);

// FNV-1a, 64 bits: stable across runs and machines, which std::hash is not. Used only to notice changes.
class Hasher {
public:
    Hasher& add(std::string_view bytes);
    Hasher& add(std::uint64_t value);
    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 14695981039346656037ull;
};

// One recipe: a head line "kind name word word ..." and the indented lines that follow it. A word is
// key=value or a bare flag; a value may be quoted ("two words"). A '#' that starts a word starts a comment, so
// "F#3" is a note.
struct Recipe {
    Place place;
    std::string kind;
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;  // in order; a flag has an empty value
    std::vector<std::pair<Place, std::string>> body;           // the indented lines, comments removed
    std::string text;                                          // the whole block as written, for hashing
};

std::vector<Recipe> parseRecipes(const SourceFile& file, Diagnostics& diag);

// Expands a family "name{0..4}" or "name{a,b,c}" into one recipe per member; an option value holding a list
// "{x,y,z}" gives member i its i-th entry. A recipe without braces comes back alone.
std::vector<Recipe> expandFamily(const Recipe& recipe, Diagnostics& diag);

// Typed access to a recipe's options; any option never asked for is refused by finish().
class Options {
public:
    Options(const Recipe& recipe, Diagnostics& diag);

    std::string text(std::string_view key, std::string_view fallback = {});
    double number(std::string_view key, double fallback);

    void finish();

private:
    const std::string* find(std::string_view key);

    const Recipe& recipe_;
    Diagnostics& diag_;
    std::map<std::string, bool, std::less<>> used_;
};

std::vector<std::string> splitList(std::string_view text, char separator);
bool parseNumber(std::string_view text, double& out);
bool parseInteger(std::string_view text, long long& out);

}  // namespace pack

/*
 * Turns asset files into the pieces that the art and sound code works on. readSources gathers
 * files in a fixed order, parseRecipes cuts the text of one into recipes, and expandFamily
 * multiplies a recipe whose name holds braces. Options then answers typed questions about one
 * recipe, and its finish() must come after the last question, since it reports whatever was not
 * asked for. Mistakes in the input go to Diagnostics with their place, and reading goes on where
 * it can. Recipe text is kept free of comments and outer blanks, so that hashing it ignores such
 * edits.
 */
#include "Sources.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace pack {

// Binary mode keeps the bytes as they are on disk, line endings included. An empty file gives an
// empty string, not nullopt: copying nothing sets the fail bit of the output stream only, and the
// test looks at the input's bad bit.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

std::vector<SourceFile> readSources(const fs::path& assets, std::string_view dir, std::string_view ext,
                                    Diagnostics& diag) {
    std::vector<SourceFile> files;
    const fs::path root = assets / dir;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return files;
    // The error_code forms make a failed listing end the loop instead of throwing; ec is then
    // reported once below, and the files found so far are still returned.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        // The size test leaves out a file whose whole name is the extension, such as ".tsv", which
        // would have an empty stem.
        if (name.size() <= ext.size() || !name.ends_with(ext)) continue;
        SourceFile file;
        file.rel = it->path().lexically_relative(assets).generic_string();
        file.display = it->path().string();
        if (auto text = readFile(it->path())) {
            file.text = std::move(*text);
            files.push_back(std::move(file));
        } else {
            diag.error({file.display, 0}, "cannot read the file");
        }
    }
    if (ec) diag.error({root.string(), 0}, "cannot list the folder: {}", ec.message());
    // Directory order is unspecified, so without this sort the order of hashing and of messages
    // could differ between machines.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.rel < b.rel; });
    return files;
}

Hasher& Hasher::add(std::string_view bytes) {
    // Hashing the length first keeps neighbouring strings apart: "ab" then "c" gives another byte
    // sequence than "a" then "bc".
    add(static_cast<std::uint64_t>(bytes.size()));
    for (unsigned char c : bytes) {
        state_ ^= c;
        state_ *= 1099511628211ull;
    }
    return *this;
}

// Takes the lowest byte first by shifting, so the result does not depend on the byte order of the
// machine.
Hasher& Hasher::add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        state_ ^= (value >> (8 * i)) & 0xff;
        state_ *= 1099511628211ull;
    }
    return *this;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into words, honouring quotes and cutting a comment. Returns false on an open quote.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
    // Quotes may open inside a word and are dropped: key="two words" gives the single word key=two
    // words. A pair "" alone still sets inWord and so gives an empty word.
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#' && !inWord) break;
        if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return !quoted;
}

// Applies the same comment rule as splitWords but keeps the quotes, because body lines are stored
// as text. A '#' counts only outside quotes and at the start or after a blank: "F#3 # high"
// becomes "F#3".
std::string stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        // Shortening line also ends the loop, as i is then no longer below its size.
        if (line[i] == '#' && !quoted && (i == 0 || isBlank(line[i - 1]))) line = line.substr(0, i);
    }
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    return std::string(line);
}

// Splits at the first '=' only, so "a=b=c" gives the key "a" and the value "b=c".
void addWords(Recipe& recipe, const std::vector<std::string>& words, std::size_t from) {
    for (std::size_t i = from; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos)
            recipe.options.emplace_back(words[i], "");
        else
            recipe.options.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
}

}  // namespace

std::vector<Recipe> parseRecipes(const SourceFile& file, Diagnostics& diag) {
    std::vector<Recipe> recipes;
    std::istringstream in(file.text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const Place place{file.display, number};
        // Must be read from the raw line, since stripComment removes the leading blanks that tell
        // a body line from a head line.
        const bool indented = !line.empty() && isBlank(line.front());
        const std::string content = stripComment(line);
        // Blank and comment lines are skipped without ending a recipe, so its body may go on after
        // them.
        if (content.empty()) continue;
        std::vector<std::string> words;
        if (!splitWords(content, words)) {
            diag.error(place, "a quote is not closed");
            continue;
        }
        if (indented) {
            if (recipes.empty()) {
                diag.error(place, "an indented line belongs to no recipe");
                continue;
            }
            recipes.back().body.emplace_back(place, content);
            // The newline keeps body lines distinct in the hashed text.
            recipes.back().text += "\n" + content;
            continue;
        }
        Recipe recipe;
        recipe.place = place;
        // words has at least one entry here: content is not empty and starts with neither a blank
        // nor a comment.
        recipe.kind = words[0];
        if (words.size() > 1) recipe.name = words[1];
        addWords(recipe, words, 2);
        recipe.text = content;
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

namespace {

// The members of the first "{...}" in text: "{0..4}" counts, "{a,b}" lists. Empty when there is none.
bool familyMembers(const std::string& text, std::size_t& open, std::size_t& close, std::vector<std::string>& out) {
    // Returns false only for a malformed list. Without a brace it returns true and leaves out
    // empty, which callers read as "nothing to expand"; close is then not set.
    open = text.find('{');
    if (open == std::string::npos) return true;
    close = text.find('}', open);
    if (close == std::string::npos) return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    const auto dots = inner.find("..");
    if (dots != std::string::npos) {
        long long from = 0, to = 0;
        // Both ends are inclusive and the difference may reach 999, so a range has at most 1000
        // members. "{4..0}" is refused.
        if (!parseInteger(inner.substr(0, dots), from) || !parseInteger(inner.substr(dots + 2), to) || to < from ||
            to - from > 999)
            return false;
        const std::size_t width = inner.substr(0, dots).size();  // "{01..12}" keeps two digits
        for (long long i = from; i <= to; ++i) {
            std::string digits = std::to_string(i);
            // The width comes from the first number: "{08..10}" gives 08, 09, 10, while "{8..10}"
            // gives 8, 9, 10.
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            out.push_back(digits);
        }
        return true;
    }
    out = splitList(inner, ',');
    // "{}" ends here with no entries and is an error, unlike a text without braces.
    return !out.empty();
}

}  // namespace

std::vector<Recipe> expandFamily(const Recipe& recipe, Diagnostics& diag) {
    std::size_t open = 0, close = 0;
    std::vector<std::string> members;
    if (!familyMembers(recipe.name, open, close, members)) {
        diag.error(recipe.place, "bad family in the name \"{}\"", recipe.name);
        return {};
    }
    // Without a family in the name, the recipe keeps its text as written and its option values are
    // not searched for lists.
    if (members.empty()) return {recipe};
    // Every member starts as a full copy, so option k has the same index in each. For "gem{0..2}
    // tint={red,green,blue}", member 1 becomes gem1 with tint=green.
    std::vector<Recipe> out(members.size(), recipe);
    for (std::size_t i = 0; i < members.size(); ++i)
        out[i].name = recipe.name.substr(0, open) + members[i] + recipe.name.substr(close + 1);
    for (std::size_t k = 0; k < recipe.options.size(); ++k) {
        const std::string& value = recipe.options[k].second;
        std::size_t vOpen = 0, vClose = 0;
        std::vector<std::string> values;
        if (!familyMembers(value, vOpen, vClose, values)) {
            diag.error(recipe.place, "bad list in the option {}", recipe.options[k].first);
            return {};
        }
        // A value without braces is shared by all members.
        if (values.empty()) continue;
        if (values.size() != members.size()) {
            diag.error(recipe.place, "the option {} lists {} values for {} members", recipe.options[k].first,
                       values.size(), members.size());
            return {};
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            out[i].options[k].second = value.substr(0, vOpen) + values[i] + value.substr(vClose + 1);
    }
    // Each member hashes as its own expanded line, so that editing one colour redraws only what it changed.
    for (Recipe& member : out) {
        member.text = member.kind + " " + member.name;
        for (const auto& [key, value] : member.options) member.text += " " + key + "=" + value;
        for (const auto& line : member.body) member.text += "\n" + line.second;
    }
    return out;
}

// Keeps references to the recipe and the diagnostics, so both must outlive this object.
Options::Options(const Recipe& recipe, Diagnostics& diag) : recipe_(recipe), diag_(diag) {
    for (const auto& option : recipe.options) {
        // A repeated option is reported here, and find() goes on to return its first value.
        if (used_.count(option.first)) diag_.error(recipe.place, "the option {} is given twice", option.first);
        used_[option.first] = false;
    }
}

const std::string* Options::find(std::string_view key) {
    auto it = used_.find(key);
    if (it == used_.end()) return nullptr;
    // Asking is what marks an option as used, whether or not its value then parses; finish()
    // relies on this.
    it->second = true;
    for (const auto& option : recipe_.options)
        if (option.first == key) return &option.second;
    return nullptr;
}

std::string Options::text(std::string_view key, std::string_view fallback) {
    const std::string* value = find(key);
    return value ? *value : std::string(fallback);
}

// The fallback serves both a missing option and a bad value, but only the latter is an error. A
// bare flag has an empty value and so is not a number.
double Options::number(std::string_view key, double fallback) {
    const std::string* value = find(key);
    if (!value) return fallback;
    double out = 0;
    if (!parseNumber(*value, out)) {
        diag_.error(recipe_.place, "{}={} is not a number", key, *value);
        return fallback;
    }
    return out;
}

void Options::finish() {
    for (const auto& [key, used] : used_)
        if (!used) diag_.error(recipe_.place, "{} takes no option {}", recipe_.kind, key);
}

// Empty text gives no entries, but empty entries inside a text are kept: "a,,b" gives three and
// "a," gives two. Table rows need this for their empty cells.
std::vector<std::string> splitList(std::string_view text, char separator) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// from_chars does not accept a leading '+', so it is removed first. The whole text must be
// consumed: "12px" fails although 12 was read, so out is meaningful only when true is returned.
bool parseNumber(std::string_view text, double& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parseInteger(std::string_view text, long long& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace pack

/*
 * Keeps the client's settings in memory and stores them as a text file of bracketed sections with
 * key=value lines. CFGReader2 handles the format and the lookups; ClientCfg wraps one such table,
 * converts numbers, and seals password values before they enter it. Setters change only memory and
 * mark it dirty; the file is written by flush, which the destructor also calls if changes are
 * left. The sealing key is fetched the first time a password needs it and wiped on reload and at
 * exit.
 */
#include "foundation/ClientCfg.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr const char* kFileName = "playerClient.cfg";
constexpr const char* kKeyFileName = "playerClient.key";

// Splits at every delimiter, skipping empty pieces: runs of delimiters count as one.
std::vector<std::string_view> split(std::string_view text, char delimiter) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

struct Escape {
    char byte;
    std::string_view code;
};
// These are the characters the parser splits at, plus the percent sign itself. Coding the percent
// sign keeps a literal "%5b" intact: it is written as "%255b" and reads back as "%5b". The codes
// must be lower case, since sameCode lowers only the text.
constexpr Escape kEscapes[] = {{'[', "%5b"}, {']', "%5d"}, {'=', "%3d"}, {'\n', "%0a"}, {'%', "%25"}};

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        bool escaped = false;
        for (const Escape& e : kEscapes) {
            if (c == e.byte) {
                out += e.code;
                escaped = true;
                break;
            }
        }
        if (!escaped) out += c;
    }
    return out;
}

bool sameCode(std::string_view text, std::string_view code) {
    // Tests for a prefix; a text shorter than the code, such as a lone "%" at the end, is refused
    // before it is indexed.
    if (text.size() < code.size()) return false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != code[i]) return false;
    }
    return true;
}

// Only the five codes that `escape` writes are undone; any other "%" stays as it is.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A single pass that never looks again at what it has produced: "%255b" yields "%" and then
    // the plain characters "5b", not "[".
    for (size_t i = 0; i < text.size();) {
        bool undone = false;
        if (text[i] == '%') {
            for (const Escape& e : kEscapes) {
                if (sameCode(text.substr(i), e.code)) {
                    out += e.byte;
                    i += e.code.size();
                    undone = true;
                    break;
                }
            }
        }
        if (!undone) out += text[i++];
    }
    return out;
}

// Passwords are never kept in the clear.
bool isSecretKey(std::string_view key) {
    // "_Prase_1" counts as a password key, but "_Praser" does not. Reading and writing both ask
    // here, so a change to the rule also changes how values already stored are read.
    return key == "_Prase" || key.starts_with("_Prase_") || key == "_gamePassword";
}

template <class Number>
Number clampTo(long long value) {
    // Saturates instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647.
    if (value < static_cast<long long>(std::numeric_limits<Number>::min())) return std::numeric_limits<Number>::min();
    if (value > static_cast<long long>(std::numeric_limits<Number>::max())) return std::numeric_limits<Number>::max();
    return static_cast<Number>(value);
}

}  // namespace

CFGReader2::CFGReader2(const std::string& path) {
    // A file that cannot be read leaves the table empty, so every lookup gives its fallback.
    if (auto bytes = engine::Files::readFile(path)) {
        *this = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
}

CFGReader2 CFGReader2::parse(std::string_view text) {
    CFGReader2 reader;
    // Splitting comes before unescaping, because brackets, line ends and equals signs inside names
    // or values are still coded at this point. Unescaping first would cut them apart.
    for (std::string_view piece : split(text, '[')) {
        std::vector<std::string_view> parts = split(piece, ']');
        // A piece without a name and a body (text before the first section) is no section.
        if (parts.size() < 2) continue;
        Section section;
        for (std::string_view line : split(parts[1], '\n')) {
            // The shortest line that can hold a key and a value has three characters, as in "a=b".
            if (line.size() <= 2) continue;
            std::vector<std::string_view> pair = split(line, '=');
            // "name=" splits into a single piece and is dropped, so after loading that key gives
            // its fallback.
            if (pair.size() < 2) continue;
            section[unescape(pair[0])] = unescape(pair[1]);
        }
        // If a section name occurs twice, the later body replaces the earlier one; the two are not
        // merged.
        reader.sections_[unescape(parts[0])] = std::move(section);
    }
    return reader;
}

// Returns a pointer so that callers can tell an absent key from an empty value. It points into the
// table and must not be used after the entry is removed or the table replaced.
const std::string* CFGReader2::find(const std::string& section, const std::string& key) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::string CFGReader2::get_profile_string(const std::string& section, const std::string& key,
                                           const std::string& fallback) const {
    const std::string* value = find(section, key);
    return value ? *value : fallback;
}

void CFGReader2::set_profile_string(const std::string& section, const std::string& key, const std::string& value) {
    sections_[section][key] = value;
}

void CFGReader2::remove_profile_string(const std::string& section, const std::string& key) {
    // Looks the section up first so that removing an unknown key does not create one. A section
    // left without keys stays and is still written as a header.
    auto s = sections_.find(section);
    if (s != sections_.end()) s->second.erase(key);
}

std::string CFGReader2::text() const {
    std::string out;
    // The maps iterate in sorted order, so equal contents always give the same text.
    for (const auto& [name, section] : sections_) {
        out += '[';
        out += escape(name);
        out += "]\n";
        for (const auto& [key, value] : section) {
            out += escape(key);
            out += '=';
            out += escape(value);
            out += '\n';
        }
    }
    return out;
}

bool CFGReader2::write(const std::string& path) const {
    // An empty table counts as success and leaves whatever is on disk untouched.
    if (sections_.empty()) return true;
    return engine::Files::writeFileAtomically(path, text(), /*ownerOnly=*/true);
}

ClientCfg& ClientCfg::getInstance() {
    static ClientCfg settings;
    return settings;
}

ClientCfg::ClientCfg() {
    // The log must outlive the final flush at exit, so it is set up before this object is complete.
    engine::log::debug("settings: loading");
    reload();
}

ClientCfg::~ClientCfg() {
    if (dirty_) flush();
    // OPENSSL_cleanse is used because a plain memset just before the object dies may be optimised
    // away.
    if (key_) OPENSSL_cleanse(key_->data(), key_->size());
}

// Starts again from the file: changes not yet flushed are dropped. The key's bytes are wiped
// before reset, which would only release them, and the key is fetched again later because its path
// depends on the folder.
void ClientCfg::reload() {
    folder_ = engine::Files::instance().writablePath();
    file_ = folder_.empty() ? CFGReader2() : CFGReader2(filePath());
    dirty_ = false;
    if (key_) OPENSSL_cleanse(key_->data(), key_->size());
    key_.reset();
    keyLoaded_ = false;
}

std::string ClientCfg::filePath() const { return folder_ + kFileName; }

const stored_secret::Key* ClientCfg::secretKey() {
    if (!keyLoaded_ && !folder_.empty()) {
        key_ = stored_secret::deviceKey(folder_ + kKeyFileName);
        // Set whatever deviceKey returned, so the key is asked for once per reload. Without a
        // folder it stays false and the result is null.
        keyLoaded_ = true;
    }
    return key_ ? &*key_ : nullptr;
}

std::string ClientCfg::getString(const std::string& section, const std::string& key, const std::string& fallback) {
    const std::string* value = file_.find(section, key);
    if (!value) return fallback;
    // Empty passwords are stored unsealed by setString, so they are returned without being opened.
    if (!isSecretKey(key) || value->empty()) return *value;
    const stored_secret::Key* secret = secretKey();
    std::optional<std::string> plain = secret ? stored_secret::open(*value, *secret) : std::nullopt;
    if (!plain) {
        engine::log::warn("the remembered password {} cannot be read and is ignored", key);
        return fallback;
    }
    return *plain;
}

int ClientCfg::getInt(const std::string& section, const std::string& key, int fallback) {
    const std::string* value = file_.find(section, key);
    // Parsing takes the leading digits: "12abc" gives 12, and text without a number gives 0. The
    // fallback is used only when the key is absent.
    return value ? clampTo<int>(std::strtoll(value->c_str(), nullptr, 10)) : fallback;
}

long long ClientCfg::getInt64(const std::string& section, const std::string& key, long long fallback) {
    const std::string* value = file_.find(section, key);
    return value ? std::strtoll(value->c_str(), nullptr, 10) : fallback;
}

unsigned long ClientCfg::getDWORD(const std::string& section, const std::string& key, unsigned long fallback) {
    const std::string* value = file_.find(section, key);
    return value ? static_cast<unsigned long>(std::strtol(value->c_str(), nullptr, 10)) : fallback;
}

void ClientCfg::setString(const std::string& section, const std::string& key, const std::string& value) {
    // Set before the branches because each of them may change the table, including the one that
    // removes the entry.
    dirty_ = true;
    if (!isSecretKey(key) || value.empty()) {
        file_.set_profile_string(section, key, value);
        return;
    }
    const stored_secret::Key* secret = secretKey();
    std::string sealed = secret ? stored_secret::seal(value, *secret) : std::string();
    if (sealed.empty()) {
        // Never fall back to the clear text; the password is simply not remembered.
        engine::log::warn("the password {} cannot be sealed and is not remembered", key);
        // Removing the entry also keeps an earlier password from being returned in place of the
        // one that failed to seal.
        file_.remove_profile_string(section, key);
        return;
    }
    file_.set_profile_string(section, key, sealed);
}

void ClientCfg::setInt(const std::string& section, const std::string& key, int value) {
    // Numbers are stored as decimal text through setString, which also marks the settings dirty.
    setString(section, key, std::to_string(value));
}

void ClientCfg::setInt64(const std::string& section, const std::string& key, long long value) {
    setString(section, key, std::to_string(value));
}

void ClientCfg::setDWORD(const std::string& section, const std::string& key, unsigned long value) {
    setString(section, key, std::to_string(value));
}

void ClientCfg::removeKey(const std::string& section, const std::string& key) {
    file_.remove_profile_string(section, key);
    dirty_ = true;
}

bool ClientCfg::flush() {
    if (folder_.empty()) {
        engine::log::warn("settings: there is no writable folder to write them to");
        return false;
    }
    bool written = file_.write(filePath());
    // After a failure the dirty mark stays, so a later flush or the destructor tries again.
    if (written) dirty_ = false;
    return written;
}

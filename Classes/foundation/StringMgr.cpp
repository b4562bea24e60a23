/*
 * Finds texts by id in the database and converts between UTF-8 and UTF-16. Both getters go through
 * lookUp, which answers from the map of its table, queries the database on a miss and then puts
 * the language into the font names. Cached texts therefore carry the language already, and
 * setLanguageTag has to empty both maps when the tag changes. The converters are free functions
 * and share no state with the class.
 */
#include "foundation/StringMgr.h"

#include "foundation/Database.h"
#include "foundation/OpkArchive.h"

#include <cstring>

namespace {

constexpr uint16_t kReplacement = '?';
constexpr const char* kFaceBase = "font";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

StringMgr& StringMgr::getInstance() {
    static StringMgr strings;
    return strings;
}

std::string StringMgr::getString(int id) { return lookUp("string", id, strings_); }

std::string StringMgr::getString2(int id) { return lookUp("uitext", id, uiTexts_); }

void StringMgr::setLanguageTag(const std::string& tag) {
    if (tag == languageTag_) return;
    languageTag_ = tag;
    strings_.clear();
    uiTexts_.clear();
}

std::string StringMgr::lookUp(const char* table, int id, std::map<int, std::string>& cache) {
    if (auto cached = cache.find(id); cached != cache.end()) return cached->second;

    // Stays empty when the id has no row, and is cached even then, so the query is not repeated.
    // Of several rows the last one wins.
    std::string text;
    c_db_manager& db = c_db_manager::getSingleton();
    // SQL cannot bind a table name, so it is joined into the statement, while the id is bound.
    c_sql_command* command = db.begin_operation(std::string("SELECT * FROM ") + table + " WHERE id = ?1");
    command->set_integer32(1, id);
    c_sql_table* rows = db.create_table();
    while (rows->retrieve_row()) text = rows->get_text(rows->get_index("context"));
    db.destroy_table(rows);
    db.end_operation(command);

    if (!text.empty()) {
        std::string face = kFaceBase + languageTag_;
        text = replaceArrStr(text, "font14", face + "14");
        text = replaceArrStr(text, "font16", face + "16");
    }
    return cache.emplace(id, std::move(text)).first->second;
}

std::string StringMgr::replaceArrStr(const std::string& source, const std::string& pattern,
                                     const std::string& replacement) {
    // An empty pattern would match everywhere without moving `at` on, and the loop would not end.
    if (source.empty() || pattern.empty()) return {};
    std::string out;
    out.reserve(source.size());
    for (size_t at = 0; at < source.size();) {
        // Near the end, compare takes only the characters left, so a shorter tail is simply
        // unequal.
        if (source.compare(at, pattern.size(), pattern) == 0) {
            out += replacement;
            at += pattern.size();
        } else {
            out += source[at++];
        }
    }
    return out;
}

unsigned Utf8ToUtf16(const char* source, uint16_t* target, unsigned capacity, unsigned length) {
    if (!source || !target) return 0;
    if (length == 0) length = static_cast<unsigned>(std::strlen(source));
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    unsigned read = 0;
    unsigned written = 0;
    while (read < length && written < capacity) {
        unsigned char lead = bytes[read];
        unsigned width = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The bytes of this sequence that are really there; a stray continuation byte (width 0) stands alone.
        unsigned present = 1;
        while (width > 1 && present < width && read + present < length && isContinuation(bytes[read + present])) {
            ++present;
        }
        // Stays "?" for a four-byte character, which would need two UTF-16 units, and for an
        // incomplete sequence.
        uint16_t unit = kReplacement;
        if (width == 1) {
            unit = lead;
        } else if (width == 2 && present == 2) {
            // The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
            unit = static_cast<uint16_t>((lead & 0x1F) << 6 | (bytes[read + 1] & 0x3F));
        } else if (width == 3 && present == 3) {
            unit =
                static_cast<uint16_t>((lead & 0x0F) << 12 | (bytes[read + 1] & 0x3F) << 6 | (bytes[read + 2] & 0x3F));
        }
        target[written++] = unit;
        // At least 1, so the loop always advances; a cut sequence is skipped as a whole.
        read += present;
    }
    return written;
}

unsigned Utf16ToUtf8(const uint16_t* source, char* target, unsigned capacity, unsigned length) {
    return static_cast<unsigned>(Utf16ToUtf8_(source, target, capacity, length));  // the pack's encoder, the same rule
}

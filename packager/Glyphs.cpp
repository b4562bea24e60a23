/*
 * Finds installed font files and opens them as cairo faces backed by FreeType; it also looks up
 * glyph indices and decodes the start of UTF-8 text. A request passes from fontFace through the
 * cache in the single FontLibrary to findFont and FreeType. The FreeType face then travels with
 * the cairo face as user data, where glyphIndex picks it up. The cache has no lock, so units that
 * reach it must not run on threads.
 */
#include "Glyphs.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace pack {

namespace fs = std::filesystem;

namespace {

// The order here is the search order of findFont, so a system font wins over a user's font with
// the same file name. An unset variable just leaves its folder out.
std::vector<fs::path> fontFolders() {
    std::vector<fs::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* data = std::getenv("XDG_DATA_HOME")) folders.emplace_back(fs::path(data) / "fonts");
    if (const char* home = std::getenv("HOME")) folders.emplace_back(fs::path(home) / ".local/share/fonts");
    return folders;
}

// FreeType and every face opened live until the packager exits; cairo keeps references to them.
struct FontLibrary {
    FT_Library library = nullptr;
    std::map<std::string, cairo_font_face_t*> faces;

    FontLibrary() { FT_Init_FreeType(&library); }
    ~FontLibrary() {
        for (auto& [name, face] : faces) cairo_font_face_destroy(face);
        cairo_debug_reset_static_data();  // empties cairo's font cache, which closes the FreeType faces first
        FT_Done_FreeType(library);
    }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
};

FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

// Cairo tells user data apart by the address of the key, not by its contents.
const cairo_user_data_key_t kFaceKey{};

}  // namespace

std::optional<fs::path> findFont(const std::string& fileName) {
    for (const fs::path& folder : fontFolders()) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().filename() == fileName) return it->path();
    }
    return std::nullopt;
}

std::string fontIdentity(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    return path.string() + ":" + std::to_string(size) + ":" + std::to_string(time);
}

cairo_font_face_t* fontFace(const std::string& fileName, const Place& place, Diagnostics& diag) {
    FontLibrary& library = fonts();
    // Only faces that loaded are kept, so a font that fails is searched for and reported again on
    // each call.
    if (auto it = library.faces.find(fileName); it != library.faces.end()) return it->second;
    const auto path = findFont(fileName);
    if (!path) {
        diag.error(place, "the font {} is not installed", fileName);
        return nullptr;
    }
    FT_Face face = nullptr;
    if (!library.library || FT_New_Face(library.library, path->c_str(), 0, &face) != 0) {
        diag.error(place, "cannot read the font {}", path->string());
        return nullptr;
    }
    // Colour emoji fonts hold bitmaps; FT_LOAD_COLOR lets cairo draw them in colour and scale them.
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_COLOR);
    // Cairo reads from the FreeType face as long as the cairo face lives, so closing it is tied to
    // the end of the cairo face.
    cairo_font_face_set_user_data(cairoFace, &kFaceKey, face,
                                  [](void* data) { FT_Done_Face(static_cast<FT_Face>(data)); });
    library.faces[fileName] = cairoFace;
    return cairoFace;
}

unsigned glyphIndex(cairo_font_face_t* face, char32_t codePoint) {
    auto* ftFace = static_cast<FT_Face>(cairo_font_face_get_user_data(face, &kFaceKey));
    return ftFace ? FT_Get_Char_Index(ftFace, codePoint) : 0;
}

// The lead byte gives the length and the top bits, and each later byte adds six more. C3 A9 has
// length 2: 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9. Empty text, a stray continuation byte in
// front or a sequence cut short gives 0.
char32_t firstCodePoint(const std::string& text) {
    if (text.empty()) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (s[0] < 0x80) return s[0];
    const int length = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || n < static_cast<std::size_t>(length)) return 0;
    char32_t cp = s[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp;
}

}  // namespace pack

#pragma once
// Installed fonts: finding a font file by name, and faces that cairo draws with (colour emoji included).
#include "Diagnostics.h"

#include <cairo.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pack {

// Looks for a font file by its file name in the system's and the user's font folders.
std::optional<std::filesystem::path> findFont(const std::string& fileName);

// A key that changes when the font file does (its path, size and time), for the keys of units.
std::string fontIdentity(const std::filesystem::path& path);

// A face kept for the whole run, or null (with a diagnostic) when the file cannot be found or read.
cairo_font_face_t* fontFace(const std::string& fileName, const Place& place, Diagnostics& diag);

// The glyph index of a code point in that face's font, 0 when the font has none.
unsigned glyphIndex(cairo_font_face_t* face, char32_t codePoint);

// The first code point of UTF-8 text, or 0.
char32_t firstCodePoint(const std::string& text);

}  // namespace pack
